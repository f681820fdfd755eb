#include "editor/EditFrameWnd.h"

#include "app/CommandLine.h"
#include "app/HandOff.h"
#include "app/SharedInstanceData.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"

IMPLEMENT_DYNCREATE(CEditFrameWnd, CUIFrameWnd)

BEGIN_MESSAGE_MAP(CEditFrameWnd, CUIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_COPYDATA()
    ON_COMMAND(ID_EDITOR_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CEditFrameWnd::CEditFrameWnd() : m_currentIndex(0), m_returnToPrevious(TRUE), m_previousMainWnd(nullptr)
{
}

CEditFrameWnd::~CEditFrameWnd()
{
    ClearFileList();
}

void CEditFrameWnd::ClearFileList()
{
    for (ThumbnailItem* item : m_fileList)
        delete item;
    m_fileList.clear();
    m_currentIndex = 0;
}

void CEditFrameWnd::SetFileList(const std::vector<CString>& paths, int index)
{
    ClearFileList();
    m_fileList.reserve(paths.size());
    for (const CString& path : paths) {
        ThumbnailItem* item = new ThumbnailItem;
        item->path = path;
        m_fileList.push_back(item);
    }
    m_currentIndex = index >= 0 && index < (int)m_fileList.size() ? index : 0;
    UpdateTitle();
}

void CEditFrameWnd::GoToImage(int index)
{
    if (index < 0 || index >= (int)m_fileList.size())
        return;
    m_currentIndex = index;
    UpdateTitle();
}

CString CEditFrameWnd::CurrentPath() const
{
    if (m_currentIndex < 0 || m_currentIndex >= (int)m_fileList.size())
        return CString();
    return m_fileList[m_currentIndex]->path;
}

void CEditFrameWnd::UpdateTitle()
{
    const CString path = CurrentPath();
    CString title = AfxGetAppName();
    if (!path.IsEmpty())
        title += " - " + path;
    SetTitle(title);
    if (m_hWnd != nullptr)
        SetWindowText(title);
}

int CEditFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIFrameWnd::OnCreate(cs) == -1)
        return -1;
    UpdateTitle();
    CWinApp* app = AfxGetApp();
    if (CViewerApp* viewer = GetViewerApp())
        viewer->SelectRegistryBase(1);
    if (app != nullptr) {
        m_previousMainWnd = app->m_pMainWnd != this ? app->m_pMainWnd : nullptr;
        app->m_pMainWnd = this;
    }
    SharedInstanceData::SetEditorWindow(m_hWnd);
    return 0;
}

void CEditFrameWnd::OnDestroy()
{
    CUIFrameWnd::OnDestroy();
    CViewerApp* viewer = GetViewerApp();
    if (viewer != nullptr) {
        viewer->SelectRegistryBase(0);
        if (viewer->m_editorFrame == this)
            viewer->m_editorFrame = nullptr;
    }
    // The browser this editor was opened from becomes the main window again.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this && m_previousMainWnd != nullptr &&
        ::IsWindow(m_previousMainWnd->GetSafeHwnd()))
        app->m_pMainWnd = m_previousMainWnd;
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this)
        app->m_pMainWnd->ShowWindow(SW_SHOW);
    if (SharedInstanceData::EditorWindow() == m_hWnd)
        SharedInstanceData::SetEditorWindow(nullptr);
}

BOOL CEditFrameWnd::OnCopyData(CWnd*, COPYDATASTRUCT* data)
{
    CString path;
    if (!ReadHandOffPath(path, data))
        return FALSE;
    ShowHandedFile(path);
    return TRUE;
}

void CEditFrameWnd::ShowHandedFile(const CString& path)
{
    CWin32FileProbe files;
    int current = 0;
    const std::vector<CString> list = ListImageFiles(FolderPartOf(path), path, files, &current);
    SetFileList(list, current);
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
}

void CEditFrameWnd::OnFileClose()
{
    SendMessage(WM_CLOSE);
}
