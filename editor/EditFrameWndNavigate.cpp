// CEditFrameWnd: stepping through the file list, auto-play, full screen and
// the file handed over by another process.
#include "editor/EditFrameWnd.h"

#include "app/HandOff.h"
#include "app/ViewerApp.h"
#include "framework/App.h"

CString PassedOverText(int passed, LPCSTR lastName, LPCSTR reason)
{
    CString text;
    if (passed == 1)
        text.Format("\"%s\" did not open: %s", lastName, reason);
    else
        text.Format("%d files did not open; \"%s\": %s", passed, lastName, reason);
    return text;
}

CString NothingOpensText(BOOL forward, LPCSTR lastName, LPCSTR reason)
{
    CString text;
    text.Format("No %s image opens; \"%s\": %s", forward ? "later" : "earlier", lastName, reason);
    return text;
}

std::vector<CString> HandedFileList(const CString& path, CFileProbe& files, int* current)
{
    int index = 0;
    std::vector<CString> list = ListImageFiles(FolderPartOf(path), path, files, &index);
    if (index >= 0 && index < (int)list.size() && list[index].CompareNoCase(path) == 0) {
        *current = index;
        return list;
    }
    // A folder without the file (an unknown extension, a listing that
    // cannot start or holds no image) still shows the file it was given.
    *current = 0;
    return std::vector<CString>(1, path);
}

// ---- The list ----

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
}

CString CEditFrameWnd::CurrentPath() const
{
    if (m_currentIndex < 0 || m_currentIndex >= (int)m_fileList.size())
        return CString();
    return m_fileList[m_currentIndex]->path;
}

CEditImageWnd::OpenOutcome CEditFrameWnd::TryListItem(int index)
{
    if (index < 0 || index >= (int)m_fileList.size() || !::IsWindow(m_view.GetSafeHwnd()))
        return CEditImageWnd::OpenOutcome::Refused;
    const int previous = m_currentIndex;
    m_currentIndex = index;
    // A copy: the view keeps the path while the list may change under it.
    const CString path = m_fileList[index]->path;
    const CEditImageWnd::OpenOutcome outcome = m_view.TryOpenImageFile(path, -1);
    if (outcome != CEditImageWnd::OpenOutcome::Opened)
        m_currentIndex = previous;
    ShowPositionPane();
    return outcome;
}

BOOL CEditFrameWnd::OpenListItem(int index)
{
    const CEditImageWnd::OpenOutcome outcome = TryListItem(index);
    if (outcome == CEditImageWnd::OpenOutcome::Failed)
        m_view.ShowOpenFailure();
    return outcome == CEditImageWnd::OpenOutcome::Opened;
}

BOOL CEditFrameWnd::GoToImage(int index)
{
    return OpenListItem(index);
}

BOOL CEditFrameWnd::StepToOpenableImage(int from, int step)
{
    int passed = 0;
    // The last file passed over; an open that succeeds forgets the view's
    // failure.
    std::string lastName;
    CString lastReason;
    for (int index = from; index >= 0 && index < (int)m_fileList.size(); index += step) {
        const CEditImageWnd::OpenOutcome outcome = TryListItem(index);
        if (outcome == CEditImageWnd::OpenOutcome::Refused)
            return FALSE;
        if (outcome == CEditImageWnd::OpenOutcome::Opened) {
            if (passed > 0)
                SetMessageText(PassedOverText(passed, lastName.c_str(), lastReason));
            return TRUE;
        }
        ++passed;
        lastName = FileNameOfPath((LPCSTR)m_view.LastFailedPath());
        lastReason = m_view.LastOpenFailure();
    }
    if (passed > 0)
        SetMessageText(NothingOpensText(step > 0, lastName.c_str(), lastReason));
    return FALSE;
}

// ---- Navigation commands ----

// First and Last look for the first image that opens from their end of the
// list; Next and Previous from the neighbour on. Files that do not open are
// passed over, so a press never lands on one and the next press never
// retries it.

void CEditFrameWnd::OnNextImage()
{
    const int target = NavigationTarget(Navigate::Next, m_currentIndex, (int)m_fileList.size());
    if (target >= 0)
        StepToOpenableImage(target, +1);
}

void CEditFrameWnd::OnPreviousImage()
{
    const int target = NavigationTarget(Navigate::Previous, m_currentIndex, (int)m_fileList.size());
    if (target >= 0)
        StepToOpenableImage(target, -1);
}

void CEditFrameWnd::OnFirstImage()
{
    const int target = NavigationTarget(Navigate::First, m_currentIndex, (int)m_fileList.size());
    if (target >= 0)
        StepToOpenableImage(target, +1);
}

void CEditFrameWnd::OnLastImage()
{
    const int target = NavigationTarget(Navigate::Last, m_currentIndex, (int)m_fileList.size());
    if (target >= 0)
        StepToOpenableImage(target, -1);
}

void CEditFrameWnd::OnUpdateNextImage(CCmdUI* cmdUI)
{
    cmdUI->Enable(NavigationEnabled(Navigate::Next, m_currentIndex, (int)m_fileList.size(), m_autoPlay != FALSE));
}

void CEditFrameWnd::OnUpdatePreviousImage(CCmdUI* cmdUI)
{
    cmdUI->Enable(
        NavigationEnabled(Navigate::Previous, m_currentIndex, (int)m_fileList.size(), m_autoPlay != FALSE));
}

void CEditFrameWnd::OnUpdateFirstImage(CCmdUI* cmdUI)
{
    cmdUI->Enable(NavigationEnabled(Navigate::First, m_currentIndex, (int)m_fileList.size(), m_autoPlay != FALSE));
}

void CEditFrameWnd::OnUpdateLastImage(CCmdUI* cmdUI)
{
    cmdUI->Enable(NavigationEnabled(Navigate::Last, m_currentIndex, (int)m_fileList.size(), m_autoPlay != FALSE));
}

// ---- Auto-play ----

void CEditFrameWnd::StartAutoPlayTimer()
{
    const int delay = AppSettings().m_autoPlayDelay;
    SetTimer(AutoPlayTimer, delay > 0 ? (UINT)delay * 1000u : 1u, nullptr);
}

void CEditFrameWnd::OnAutoPlay()
{
    if (m_autoPlay)
        KillTimer(AutoPlayTimer);
    else
        StartAutoPlayTimer();
    m_autoPlay = !m_autoPlay;
}

void CEditFrameWnd::OnUpdateAutoPlay(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_autoPlay ? 1 : 0);
}

void CEditFrameWnd::OnTimer(UINT_PTR id)
{
    if (id != AutoPlayTimer) {
        CUIFrameWnd::OnTimer(id);
        return;
    }
    KillTimer(AutoPlayTimer);
    if (!m_autoPlay)
        return;
    // Images that do not open are passed over as Next passes them; with
    // none left that opens (or a cancelled save question) the play ends.
    if (m_currentIndex >= 0 && m_currentIndex < (int)m_fileList.size() - 1 &&
        StepToOpenableImage(m_currentIndex + 1, +1)) {
        StartAutoPlayTimer();
        return;
    }
    m_autoPlay = FALSE;
}

// ---- Full screen ----

void CEditFrameWnd::ShowFrameBars(BOOL show)
{
    CUIBaseControlBar* bars[] = {&m_statusBar, &m_toolBar, &m_menuBar};
    for (CUIBaseControlBar* bar : bars) {
        if (::IsWindow(bar->GetSafeHwnd()))
            bar->ShowBar(show, FALSE, show);
    }
}

void CEditFrameWnd::ToggleFullScreen()
{
    if (m_fullScreen) {
        LeaveFullScreen();
        return;
    }
    ShowFrameBars(FALSE);
    m_savedPlacement.length = sizeof m_savedPlacement;
    GetWindowPlacement(&m_savedPlacement);
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // The menu bar is a control bar, not a window menu: only the caption
    // and the borders go past the screen's edges.
    ::AdjustWindowRectEx(&desktop, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
    m_fullScreenRect = desktop;
    m_fullScreen = TRUE;
    WINDOWPLACEMENT placement = m_savedPlacement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = m_fullScreenRect;
    SetWindowPlacement(&placement);
    // The picture takes the screen as a maximise gives it the larger
    // window; the view also hides its scroll bars in full screen.
    m_view.ApplyZoomMode(m_view.GetZoomMode());
}

void CEditFrameWnd::LeaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = FALSE;
    ShowFrameBars(TRUE);
    SetWindowPlacement(&m_savedPlacement);
    m_view.ApplyZoomMode(m_view.GetZoomMode());
}

void CEditFrameWnd::OnFullScreen()
{
    ToggleFullScreen();
}

void CEditFrameWnd::OnUpdateFullScreen(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(m_fullScreen ? 1 : 0);
}

void CEditFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (m_fullScreen) {
        const LONG width = m_fullScreenRect.right - m_fullScreenRect.left;
        const LONG height = m_fullScreenRect.bottom - m_fullScreenRect.top;
        info->ptMaxSize.x = width;
        info->ptMaxSize.y = height;
        info->ptMaxTrackSize.x = width;
        info->ptMaxTrackSize.y = height;
    }
    CUIFrameWnd::OnGetMinMaxInfo(info);
}

// ---- A file handed over by another process ----

BOOL CEditFrameWnd::OnCopyData(CWnd*, COPYDATASTRUCT* data)
{
    CString path;
    if (!ReadHandOffPath(path, data))
        return FALSE;
    ShowHandedFile(path);
    return TRUE;
}

BOOL CEditFrameWnd::ShowHandedFile(const CString& path)
{
    // The list is built aside and the file opened (after the save question)
    // before anything of the old list goes: a cancelled question or a
    // failed open leaves list, index and image as they were.
    CWin32FileProbe files;
    int current = 0;
    const std::vector<CString> list = HandedFileList(path, files, &current);
    BOOL opened = FALSE;
    if (::IsWindow(m_view.GetSafeHwnd()) && m_view.OpenImageFile(list[current], -1)) {
        SetFileList(list, current);
        ShowPositionPane();
        opened = TRUE;
    }
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    return opened;
}
