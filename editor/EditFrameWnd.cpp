// CEditFrameWnd: creation, bars and status panes, command routing, closing
// and destruction. Navigation, auto-play, full screen and the hand-off are
// in EditFrameWndNavigate.cpp.
#include "editor/EditFrameWnd.h"

#include "app/ImagePropertiesDlg.h"
#include "app/MainFrame.h"
#include "app/MenuResource.h"
#include "app/OptionSheet.h"
#include "app/SharedInstanceData.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolbarComboBox.h"
#include "ui/looks/ApplyLook.h"

IMPLEMENT_DYNCREATE(CEditFrameWnd, CUIFrameWnd)

namespace {

const UINT kResetToolbarMessage = ::RegisterWindowMessageA("UITOOLBAR_RESETTOOLBAR");
// Posted by the creation when the first file did not open.
const UINT kShowOpenFailureMessage = WM_APP + 0x157;

const UINT kIndicators[CEditFrameWnd::StatusPaneCount] = {
    0,
    ID_INDICATOR_POSITION,
    ID_INDICATOR_FILE_SIZE,
    ID_INDICATOR_IMAGE_FORMAT,
    ID_INDICATOR_FILE_TIME,
    ID_INDICATOR_PROGRESS,
    ID_INDICATOR_ZOOM,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};
// Widths of panes 1 to 6.
const int kPaneWidths[] = {80, 100, 140, 180, 100, 80};


CString ResourceString(UINT id, LPCSTR fallback)
{
    char buffer[256] = "";
    if (::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer) > 0)
        return CString(buffer);
    return CString(fallback);
}

CUIToolbarComboBoxButton* FindZoomBox()
{
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_ZOOM_RATIO, buttons);
    for (CUIToolbarButton* button : buttons) {
        if (CUIToolbarComboBoxButton* box = dynamic_cast<CUIToolbarComboBoxButton*>(button))
            return box;
    }
    return nullptr;
}

} // namespace

CString PositionPaneText(int index, int count)
{
    if (count <= 0)
        return CString();
    CString text;
    text.Format("%d/%d", index + 1, count);
    return text;
}

BEGIN_MESSAGE_MAP(CEditFrameWnd, CUIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_MESSAGE(kShowOpenFailureMessage, OnShowOpenFailure)
    ON_COMMAND(ID_NEXT_IMAGE, OnNextImage)
    ON_COMMAND(ID_PREVIOUS_IMAGE, OnPreviousImage)
    ON_COMMAND(ID_FIRST_IMAGE, OnFirstImage)
    ON_COMMAND(ID_LAST_IMAGE, OnLastImage)
    ON_UPDATE_COMMAND_UI(ID_NEXT_IMAGE, OnUpdateNextImage)
    ON_UPDATE_COMMAND_UI(ID_PREVIOUS_IMAGE, OnUpdatePreviousImage)
    ON_UPDATE_COMMAND_UI(ID_FIRST_IMAGE, OnUpdateFirstImage)
    ON_UPDATE_COMMAND_UI(ID_LAST_IMAGE, OnUpdateLastImage)
    ON_COMMAND(ID_AUTO_PLAY, OnAutoPlay)
    ON_UPDATE_COMMAND_UI(ID_AUTO_PLAY, OnUpdateAutoPlay)
    ON_COMMAND(ID_FULL_SCREEN, OnFullScreen)
    ON_UPDATE_COMMAND_UI(ID_FULL_SCREEN, OnUpdateFullScreen)
    ON_COMMAND(ID_VIEW_EDIT_TOOLBAR, OnToggleToolbar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_TOOLBAR, OnUpdateToggleToolbar)
    ON_COMMAND(ID_EDITOR_OPTIONS, OnOptions)
    ON_COMMAND(ID_EDITOR_FILE_ASSOCIATION, OnFileAssociation)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_OPTIONS, OnUpdateOptions)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_FILE_ASSOCIATION, OnUpdateOptions)
    ON_COMMAND(ID_EDITOR_PROPERTY, OnProperty)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_PROPERTY, OnUpdateProperty)
END_MESSAGE_MAP()

CEditFrameWnd::CEditFrameWnd()
    : m_currentIndex(0),
      m_returnToPrevious(TRUE),
      m_previousMainWnd(nullptr),
      m_progressShown(FALSE),
      m_autoPlay(FALSE),
      m_fullScreen(FALSE),
      m_savedPlacement(),
      m_fullScreenRect()
{
    m_savedPlacement.length = sizeof m_savedPlacement;
}

CEditFrameWnd::~CEditFrameWnd()
{
    ClearFileList();
}

BOOL CEditFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The saved placement is read while the window is prepared: the base
    // must already be the editor's, also when the browser opens it.
    if (CViewerApp* viewer = GetViewerApp())
        viewer->SelectRegistryBase(1);
    if (!CUIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CEditFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    CWinApp* app = AfxGetApp();
    m_previousMainWnd = app != nullptr ? app->m_pMainWnd : nullptr;
    if (CUIFrameWnd::OnCreate(cs) == -1)
        return -1;
    const HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    if (icon != nullptr)
        SetIcon(icon, TRUE);
    // The look kept under the editor's registry base, Office 2003 at first;
    // the browser takes its own back when it is shown again.
    ApplyLook(this, ReadStoredLook());
    if (!CreateBars())
        return -1;

    if (CUIToolbarComboBoxButton* box = FindZoomBox()) {
        const int row = ZoomBoxRowOfMode(kZoomModeFitImage);
        if (row >= 0)
            box->SelectItem(row, FALSE);
    }
    // Applied once the view runs in the message loop with its final size.
    m_view.PostMessage(WM_COMMAND, ID_ZOOM_RATIO);

    if (m_currentIndex >= 0 && m_currentIndex < (int)m_fileList.size()) {
        // The frame is not shown yet: a failure's box waits until it is.
        if (TryListItem(m_currentIndex) == CEditImageWnd::OpenOutcome::Failed)
            PostMessage(kShowOpenFailureMessage);
        ShowPositionPane();
    }

    if (CViewerApp* viewer = GetViewerApp())
        viewer->SelectRegistryBase(1);
    if (app != nullptr)
        app->m_pMainWnd = this;
    SharedInstanceData::SetEditorWindow(m_hWnd);
    return 0;
}

BOOL CEditFrameWnd::CreateBars()
{
    if (!m_menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                       CBRS_HIDE_INPLACE,
                             MenuBarId))
        return FALSE;
    m_menuBar.SetBarStyle(m_menuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    CUIToolBar::SetMenuSizes(CSize(22, 22), CSize(16, 16));

    if (!m_view.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, ViewId))
        return FALSE;

    if (!m_toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                       CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                             ToolBarId))
        return FALSE;
    ToolbarImageIds images;
    images.main = IDB_EDIT_TOOLBAR;
    images.menu = IDB_EDIT_TOOLBAR;
    images.cold = IDB_EDIT_TOOLBAR;
    if (!m_toolBar.LoadFromResource(IDR_EDITFRAME, images, TRUE))
        return FALSE;
    m_toolBar.SetWindowText("Edit");

    if (!m_statusBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, StatusBarId))
        return FALSE;
    if (!m_statusBar.SetIndicators(kIndicators, StatusPaneCount))
        return FALSE;

    m_menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    m_toolBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    EnableDockingSides(CBRS_ALIGN_ANY);
    DockBar(&m_menuBar);
    DockBar(&m_toolBar);

    // The toolkit starts the stretch pane at a quarter of the screen; the
    // other panes take some 800 pixels, so it starts narrow and takes only
    // what they leave, and the zoom pane stays visible in a window of 900.
    m_statusBar.SetPaneWidth(0, 40);
    // The sizing samples only size: the panes start empty until the view
    // writes into them.
    // The progress pane takes room only while a run shows its progress;
    // otherwise the message pane has it.
    for (int pane = 1; pane <= 6; pane++) {
        m_statusBar.SetPaneWidth(pane, pane == ProgressPane ? 0 : kPaneWidths[pane - 1]);
        if (pane <= ProgressPane) {
            m_statusBar.SetPaneStyle(pane, 0);
            m_statusBar.SetPaneTextColor(pane, RGB(0, 0, 0), TRUE);
        }
        m_statusBar.SetPaneText(pane, "", FALSE);
    }
    return TRUE;
}

LRESULT CEditFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETMESSAGESTRING) {
        // A message longer than its pane is drawn shortened; the pane's tip
        // gives it whole.
        const LRESULT result = CUIFrameWnd::WindowProc(message, wParam, lParam);
        if (::IsWindow(m_statusBar.GetSafeHwnd())) {
            LPCSTR text = m_statusBar.GetPaneText(0);
            m_statusBar.SetTipText(0, text != nullptr ? text : "");
        }
        return result;
    }
    if (message == kResetToolbarMessage) {
        OnToolbarReset(wParam, lParam);
        return CUIFrameWnd::WindowProc(message, wParam, lParam);
    }
    return CUIFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CEditFrameWnd::OnShowOpenFailure(WPARAM, LPARAM)
{
    m_view.ShowOpenFailure();
    return 0;
}

LRESULT CEditFrameWnd::OnToolbarReset(WPARAM wParam, LPARAM)
{
    if (wParam != IDR_EDITFRAME)
        return 0;
    if (HMENU autoPlay = CopyFirstSubmenu(IDR_AUTO_PLAY_MENU)) {
        const CString text = ResourceString(IDS_AUTO_PLAY, "&Auto Play");
        CUIToolbarMenuButton button(ID_AUTO_PLAY, autoPlay, CommandToImage(ID_AUTO_PLAY), text);
        m_toolBar.ReplaceCommandButtons(ID_AUTO_PLAY, button, TRUE);
        ::DestroyMenu(autoPlay);
    }

    CUIToolbarComboBoxButton zoomBox(ID_ZOOM_RATIO, CommandToImage(ID_ZOOM_RATIO), CBS_DROPDOWNLIST, 100);
    zoomBox.SetDropDownHeight(200);
    for (int row = 0; row < kZoomBoxRowCount; row++)
        zoomBox.AddItem(kZoomBoxRows[row].label, (DWORD)kZoomBoxRows[row].mode);
    zoomBox.SelectItem(ZoomBoxRowOfMode(kZoomModeFullSize), TRUE);
    m_toolBar.ReplaceCommandButtons(ID_ZOOM_RATIO, zoomBox, TRUE);
    return 0;
}

void CEditFrameWnd::SelectZoomBoxItem(int row)
{
    if (CUIToolbarComboBoxButton* box = FindZoomBox())
        box->SelectItem(row, TRUE);
}

// ---- Status bar ----

void CEditFrameWnd::SetStatusText(int pane, LPCSTR text)
{
    if (!::IsWindow(m_statusBar.GetSafeHwnd()))
        return;
    // The date text ends in a line feed, which the bar would draw as a box.
    CString shown(text != nullptr ? text : "");
    shown.TrimRight("\r\n");
    m_statusBar.SetPaneText(pane, shown, TRUE);
}

CString CEditFrameWnd::GetStatusText(int pane) const
{
    if (!::IsWindow(m_statusBar.GetSafeHwnd()) || pane < 0 || pane >= m_statusBar.GetPaneCount())
        return CString();
    LPCSTR text = m_statusBar.GetPaneText(pane);
    return CString(text != nullptr ? text : "");
}

void CEditFrameWnd::SetStatusProgress(int pane, int percent)
{
    if (!::IsWindow(m_statusBar.GetSafeHwnd()))
        return;
    if (!m_progressShown) {
        m_statusBar.SetPaneWidth(pane, kPaneWidths[pane - 1]);
        m_statusBar.EnablePaneProgress(pane, 100, FALSE);
    }
    m_statusBar.SetPaneProgress(pane, percent, TRUE);
}

void CEditFrameWnd::ShowProgressPane(BOOL show)
{
    m_progressShown = show;
    if (::IsWindow(m_statusBar.GetSafeHwnd())) {
        m_statusBar.SetPaneWidth(ProgressPane, show ? kPaneWidths[ProgressPane - 1] : 0);
        m_statusBar.EnablePaneProgress(ProgressPane, show ? 100 : -1, FALSE);
    }
}

void CEditFrameWnd::ShowPositionPane()
{
    SetStatusText(CEditImageWnd::kPanePosition, PositionPaneText(m_currentIndex, (int)m_fileList.size()));
}

// ---- Routing ----

BOOL CEditFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (::IsWindow(m_view.GetSafeHwnd()) && m_view.OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (RouteLookCommand(this, id, code, extra))
        return TRUE;
    return CUIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CEditFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The crop tool starts without a selection; any other command ends the
    // crop rectangle unapplied.
    if (::IsWindow(m_view.GetSafeHwnd())) {
        if (LOWORD(wParam) == ID_TOOL_CROP)
            m_view.ClearSelection(true);
        else
            m_view.EndCropTracker(true);
    }
    return CUIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CEditFrameWnd::PreTranslateMessage(MSG* msg)
{
    // While a TWAIN source is enabled it sees every message first.
    if (m_view.FilterTwainMessage(msg))
        return TRUE;
    if (m_fullScreen && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        LeaveFullScreen();
    // A posted close (the session's end, another program) meets the save
    // question here too; a cancelled one never reaches the window.
    if (msg->message == WM_CLOSE && msg->hwnd == m_hWnd && !m_view.QuerySaveChanges()) {
        m_returnToPrevious = TRUE;
        return TRUE;
    }
    return CUIFrameWnd::PreTranslateMessage(msg);
}

BOOL CEditFrameWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CEditFrameWnd::OnSetFocus(CWnd*)
{
    if (::IsWindow(m_view.GetSafeHwnd()))
        m_view.SetFocus();
}

void CEditFrameWnd::OnOptions()
{
    COptionSheet sheet("Application Options", this, kOptionPageViewer);
    if (sheet.DoModal() == IDOK) {
        if (::IsWindow(m_view.GetSafeHwnd()))
            m_view.SettingsChanged();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void CEditFrameWnd::OnFileAssociation()
{
    // The sheet holds every page, the caption's full-path setting too: an OK
    // may change what the editor shows.
    COptionSheet sheet("Application Options", this, kOptionPageFileAssociation);
    if (sheet.DoModal() == IDOK && ::IsWindow(m_view.GetSafeHwnd()))
        m_view.SettingsChanged();
}

void CEditFrameWnd::OnUpdateOptions(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CEditFrameWnd::OnProperty()
{
    CString path = CurrentPath();
    if (!path.IsEmpty())
        ShowImageProperties(path, this);
}

void CEditFrameWnd::OnUpdateProperty(CCmdUI* cmdUI)
{
    cmdUI->Enable(!CurrentPath().IsEmpty());
}

void CEditFrameWnd::OnToggleToolbar()
{
    m_toolBar.ShowBar(!m_toolBar.IsWindowVisible(), FALSE, TRUE);
    RecalcLayout();
}

void CEditFrameWnd::OnUpdateToggleToolbar(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(::IsWindow(m_toolBar.GetSafeHwnd()) && m_toolBar.IsWindowVisible());
}

// ---- Closing ----

void CEditFrameWnd::OnClose()
{
    if (!m_view.QuerySaveChanges()) {
        m_returnToPrevious = TRUE;
        return;
    }
    if (m_autoPlay) {
        KillTimer(AutoPlayTimer);
        m_autoPlay = FALSE;
    }
    CWinApp* app = AfxGetApp();
    CEditFrameWnd* previousEditor = dynamic_cast<CEditFrameWnd*>(m_previousMainWnd);
    if (m_previousMainWnd != nullptr && app != nullptr) {
        if (previousEditor == nullptr || m_returnToPrevious) {
            app->m_pMainWnd = m_previousMainWnd;
        } else {
            // Browse from the editor that started the process: a new browser
            // takes over. The editor's bars and placement are written under
            // "Editor" before the base switches, and not again on the way
            // out.
            m_helper.SaveStateOnClose();
            if (CViewerApp* viewer = GetViewerApp())
                viewer->SelectRegistryBase(0);
            CMainFrame* browser = new CMainFrame;
            if (browser->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
                app->m_pMainWnd = browser;
                ShowWindow(SW_HIDE);
                browser->ShowWindow(SW_SHOW);
                browser->UpdateWindow();
                const CString first = m_fileList.empty() ? CString() : m_fileList.front()->path;
                browser->SelectStartFolder(FolderPartOf(first));
            }
            // A browser that could not be made leaves this frame the main
            // window: closing it ends the process.
            CFrameWnd::OnClose();
            return;
        }
    }
    HandleClose();
}

void CEditFrameWnd::OnDestroy()
{
    if (m_autoPlay)
        KillTimer(AutoPlayTimer);
    m_autoPlay = FALSE;
    HandleDestroy();
    CViewerApp* viewer = GetViewerApp();
    if (viewer != nullptr) {
        viewer->SelectRegistryBase(0);
        if (viewer->m_editorFrame == this)
            viewer->m_editorFrame = nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != this &&
        ::IsWindow(app->m_pMainWnd->GetSafeHwnd()))
        app->m_pMainWnd->ShowWindow(SW_SHOW);
    if (SharedInstanceData::EditorWindow() == m_hWnd)
        SharedInstanceData::SetEditorWindow(nullptr);
}
