#include "tools/gui/BatchWizard.h"

#include "tools/AutoLevelsTask.h"
#include "tools/ConvertTask.h"
#include "tools/CurrentTask.h"
#include "tools/RotateTask.h"
#include "tools/gui/BatchRotatePage.h"
#include "tools/gui/ExtractPage.h"
#include "tools/gui/FormatSizePage.h"
#include "tools/gui/OutputOptionPage.h"
#include "tools/gui/ToolRunScope.h"
#include "tools/gui/WatermarkPage.h"
#include "ui/looks/PropertySheet.h"

namespace {

// Runs the pages, in order, as a modal wizard.
void RunWizardSheet(const std::vector<CPropertyPage*>& pages, CWnd* parent)
{
    CUIPropertySheet sheet("", parent);
    for (CPropertyPage* page : pages)
        sheet.AddSheetPage(page);
    sheet.SetWizardMode();
    sheet.DoModal();
}

void AddFiles(CBatchTask* task, const std::vector<CString>& paths)
{
    for (const CString& path : paths)
        task->m_files.AddTail(path);
}

// A task of the wizard's own: current while the wizard runs, then taken
// out of the slot and deleted (a job the output page started has ended by
// then: its progress dialog waits for the worker).
void RunOverOwnTask(CBatchTask* task, const std::vector<CString>& paths, CWnd* parent)
{
    AddFiles(task, paths);
    g_pCurrentTask = task;
    {
        CFormatSizePage format;
        COutputOptionPage output;
        RunWizardSheet({&format, &output}, parent);
    }
    if (g_pCurrentTask == task)
        g_pCurrentTask = nullptr;
    delete task;
}

} // namespace

void RunBatchWizard(UINT command, const std::vector<CString>& paths, CWnd* parent)
{
    if (CToolRunScope::IsActive())
        return;
    CToolRunScope scope;
    switch (command) {
    case kBatchConvertCommand:
    case kBatchResizeCommand:
        RunOverOwnTask(new CConvertTask, paths, parent);
        break;
    case kBatchAutoLevelsCommand:
        RunOverOwnTask(new CAutoLevelsTask, paths, parent);
        break;
    case kBatchWatermarkCommand: {
        // The page makes its task current and deletes it when it goes.
        CWatermarkPage watermark;
        if (g_pCurrentTask)
            AddFiles(g_pCurrentTask, paths);
        CFormatSizePage format;
        COutputOptionPage output;
        RunWizardSheet({&watermark, &format, &output}, parent);
        break;
    }
    case kBatchRotateCommand: {
        CBatchRotatePage rotate;
        if (CRotateTask* task = dynamic_cast<CRotateTask*>(g_pCurrentTask)) {
            for (const CString& path : paths) {
                RotateItem* item = new RotateItem;
                item->keepSize = 0;
                item->background = 0xFFFFFF;
                item->angle = 0.0f;
                item->path = path;
                task->m_items.Add(item);
            }
        }
        CFormatSizePage format;
        COutputOptionPage output;
        RunWizardSheet({&rotate, &format, &output}, parent);
        break;
    }
    default:
        break;
    }
}

void RunExtractFramesWizard(const CString& path, CWnd* parent)
{
    if (CToolRunScope::IsActive())
        return;
    CToolRunScope scope;
    CExtractPage extract;
    extract.m_sourcePath = path;
    CFormatSizePage format;
    COutputOptionPage output;
    RunWizardSheet({&extract, &format, &output}, parent);
}
