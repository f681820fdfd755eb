// The browser window's tool commands on the selected files: flips and
// rotations in place (a batch job under the progress dialog), frame
// extraction, e-mail and print. Each does nothing while another tool runs
// (a floating basket could otherwise start a second one over the first).
#include "app/BrowserWnd.h"

#include <memory>

#include "app/ThumbnailItem.h"
#include "tools/CurrentTask.h"
#include "tools/InPlaceTransformTask.h"
#include "tools/gui/BatchProgressDlg.h"
#include "tools/gui/BatchWizard.h"
#include "tools/gui/EmailWizard.h"
#include "tools/gui/PrintCommand.h"
#include "tools/gui/ToolRunScope.h"

namespace {

struct TransformCommand {
    UINT id;
    int32_t operation;
    const char* name;
};

const TransformCommand kTransforms[] = {
    {32936, 1, "Flip Horzontally"},
    {32937, -1, "Flip Vertically"},
    {32932, 90, "Rotate images 90 degree clockwise"},
    {32933, 180, "Rotate images 180 degree"},
    {32934, -90, "Rotate images 90 degree counter-clockwise"},
};

const TransformCommand* FindTransform(UINT id)
{
    for (const TransformCommand& command : kTransforms)
        if (command.id == id)
            return &command;
    return nullptr;
}

} // namespace

std::vector<ThumbnailItem*> CBrowserWnd::GetSelectedFileItems()
{
    std::vector<ThumbnailItem*> items;
    for (int index : GetSelectedIndices()) {
        ThumbnailItem* item = m_list.ItemOfRow(index);
        if (item && !item->isFolder)
            items.push_back(item);
    }
    return items;
}

ThumbnailItem* CBrowserWnd::GetFirstSelectedItem()
{
    if (!::IsWindow(m_list.GetSafeHwnd()))
        return nullptr;
    const int first = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED);
    return first >= 0 ? m_list.ItemOfRow(first) : nullptr;
}

BOOL CBrowserWnd::CanExtractFrames()
{
    const ThumbnailItem* item = GetFirstSelectedItem();
    return item && !item->isFolder && item->frameCount > 1;
}

void CBrowserWnd::RunInPlaceTransform(int32_t operation, LPCSTR name)
{
    if (CToolRunScope::IsActive() || g_pCurrentTask)
        return;
    std::vector<CString> files;
    for (ThumbnailItem* item : GetSelectedFileItems())
        files.push_back(item->path);
    if (files.empty())
        return;

    CToolRunScope scope;
    std::unique_ptr<CInPlaceTransformTask> task(new CInPlaceTransformTask);
    task->m_operation = operation;
    task->m_name = name;
    for (const CString& path : files)
        task->m_files.AddTail(path);
    g_pCurrentTask = task.get();
    {
        CBatchProgressDlg dialog;
        dialog.DoModal();
    }
    // The dialog has joined the worker; the destructor would also stop one
    // that still ran.
    g_pCurrentTask = nullptr;
    task.reset();
}

void CBrowserWnd::OnTransform(UINT id)
{
    if (const TransformCommand* command = FindTransform(id))
        RunInPlaceTransform(command->operation, command->name);
}

void CBrowserWnd::OnUpdateTransform(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!CToolRunScope::IsActive());
}

void CBrowserWnd::OnExtractFrames()
{
    if (CToolRunScope::IsActive() || !CanExtractFrames())
        return;
    const CString path = GetFirstSelectedItem()->path;
    RunExtractFramesWizard(path, this);
}

void CBrowserWnd::OnUpdateExtractFrames(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!CToolRunScope::IsActive() && CanExtractFrames());
}

void CBrowserWnd::OnEmailImages()
{
    if (CToolRunScope::IsActive())
        return;
    // A folder cannot be attached: only the selected files go.
    std::vector<CString> paths;
    for (ThumbnailItem* item : GetSelectedFileItems())
        paths.push_back(item->path);
    if (paths.empty())
        return;
    RunEmailWizard(paths, this);
}

void CBrowserWnd::OnPrintImages()
{
    if (CToolRunScope::IsActive())
        return;
    // The print command copies the paths it needs, so the list may change
    // under the job.
    std::vector<ThumbnailItem*> items = GetSelectedFileItems();
    if (items.empty())
        return;
    RunPrintCommand(this, items);
}

void CBrowserWnd::OnUpdateSelectedFiles(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!CToolRunScope::IsActive() && !GetSelectedFileItems().empty());
}
