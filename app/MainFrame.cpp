/*
 * Builds and runs the browser's main window: menu bar, toolbar, status bar, the browser child and
 * three docked panes. OnCreate makes them and then publishes the window and its basket pane to the
 * rest of the program, which OnDestroy and the destructor partly undo. Choosing a folder goes
 * through the Browse pane's tree if it exists, otherwise straight to OnFolderSelected, which keeps
 * the folder and renews the title. Commands are offered to the browser before the frame. Look and
 * default toolbar sizes are shared by the process, so the frame sets its own again when shown or
 * activated.
 */
#include "app/MainFrame.h"
#include "ui/looks/ApplyLook.h"

#include <shlobj.h>
#include "app/MenuResource.h"
#include "app/SharedInstanceData.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CMainFrame, CUIFrameWnd)

CStringList BackHistory(10);
CStringList ForwardHistory(10);

namespace {

const char kDirectorySection[] = "Directory";
const char kLastDirectoryEntry[] = "Last Directory";

// Entry 0 is the stretch pane. The array takes its size from StatusPaneCount, so the list and that
// count must change together.
const UINT kIndicators[CMainFrame::StatusPaneCount] = {0, 128, 61207, 61208, 61209, 59137, 59138, 59139};
// Widths of panes 1 to 4: entry i belongs to pane i + 1, because pane 0 stretches.
const int kPaneWidths[] = {100, 100, 150, 180};

BOOL IsExistingFolder(LPCSTR path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    // The value for a missing path has all its bits set and would pass the directory test, so it
    // is ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CString MyPicturesFolder()
{
    char path[MAX_PATH] = "";
    // With FALSE the folder is not created when it is missing; a failure gives an empty string.
    if (!::SHGetSpecialFolderPathA(::GetDesktopWindow(), path, CSIDL_MYPICTURES, FALSE))
        return CString();
    return CString(path);
}

// A string resource, or FALSE when it does not load.
BOOL LoadResourceString(UINT id, CString& text)
{
    char buffer[256] = "";
    if (::LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer) <= 0)
        return FALSE;
    text = buffer;
    return TRUE;
}

void TitleFromString(CWnd& wnd, UINT id)
{
    CString text;
    // When the window does not exist or the string does not load, the present title stays.
    if (::IsWindow(wnd.GetSafeHwnd()) && LoadResourceString(id, text))
        wnd.SetWindowText(text);
}

// The Customize entry's text as the bars' menu (131) gives it.
CString CustomizeCommandText()
{
    // This text stands when the bars' menu cannot be copied. The copy belongs to this function,
    // which destroys it after reading the entry.
    char text[64] = "&Customize...";
    if (HMENU bars = CopyFirstSubmenu(IDR_BARS_MENU)) {
        ::GetMenuStringA(bars, ID_UI_CUSTOMIZE, text, sizeof text, MF_BYCOMMAND);
        ::DestroyMenu(bars);
    }
    return CString(text);
}

} // namespace

// The folder test is passed in, so the choice itself does not depend on the disk. A remembered
// folder that is gone gives way to the pictures folder; a fixed start folder that is gone gives
// way to the last folder, which is returned without a test.
CString ChooseStartFolder(BOOL startInLastFolder, const CString& startFolder, const CString& lastFolder,
                          const CString& pictures, BOOL (*isFolder)(LPCSTR))
{
    if (startInLastFolder)
        return isFolder(lastFolder) ? lastFolder : pictures;
    return isFolder(startFolder) ? startFolder : lastFolder;
}

CString FolderTitleText(const CString& folder, BOOL fullPath)
{
    if (fullPath)
        return folder;
    CString trimmed = folder;
    // Trailing backslashes go, but three characters are kept so that a drive root stays whole:
    // "C:\Photos\Trip\" ends as "Trip", while "C:\" has nothing after its backslash and is
    // returned as it came.
    while (trimmed.GetLength() > 3 && trimmed[trimmed.GetLength() - 1] == '\\')
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    const int backslash = trimmed.ReverseFind('\\');
    if (backslash >= 0 && backslash + 1 < trimmed.GetLength())
        return trimmed.Mid(backslash + 1);
    return folder;
}

// A zero button size means that the toolbar has not been measured yet; OnActivate tests for it.
CMainFrame::CMainFrame() : m_buttonSize(0, 0), m_imageSize(0, 0), m_lookId(ReadStoredLook())
{
}

CMainFrame::~CMainFrame()
{
    // Withdraws the host only if it is still this frame, so one set later by another frame is
    // kept.
    if (CBrowserWnd::GetHost() == this)
        CBrowserWnd::SetHost(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CUIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Keeps the frame from painting over the areas its child windows cover.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIFrameWnd::OnCreate(cs) == -1)
        return -1;
    const HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    if (icon != nullptr)
        SetIcon(icon, TRUE);
    ApplyLook(m_lookId);

    // The host is set before the browser window is created, so it is already in place for whatever
    // runs during that creation.
    CBrowserWnd::SetHost(this);
    // Answering -1 from here makes the window creation fail, and Windows then destroys the frame.
    if (!m_browser.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, ClientId))
        return -1;
    if (!CreateBars() || !CreatePanes())
        return -1;

    // The basket pane and the window are made known only now, when everything above has been
    // created.
    g_basketPane = &m_basketPane;
    OpenSourceManager(m_hWnd);
    SharedInstanceData::SetBrowserWindow(m_hWnd);
    return 0;
}

BOOL CMainFrame::CreateBars()
{
    if (!m_menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                       CBRS_HIDE_INPLACE, MenuBarId))
        return FALSE;
    CUIToolBar::SetMenuSizes(CSize(22, 22), CSize(16, 16));
    m_menuBar.SetBarStyle(m_menuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC);

    if (!m_toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                       CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, ToolBarId))
        return FALSE;
    ToolbarImageIds images;
    images.main = IDB_STANDARD_TOOLBAR;
    images.menu = IDB_STANDARD_TOOLBAR;
    images.cold = IDB_STANDARD_TOOLBAR;
    // Not locked: the user customises it (Customize, drags, text labels)
    // and its buttons are kept with the frame's state.
    if (!m_toolBar.LoadFromResource(IDR_MAINFRAME, images, FALSE))
        return FALSE;
    m_toolBar.SetTextLabels(FALSE);
    TitleFromString(m_toolBar, IDS_STANDARD_TOOLBAR);
    // The options button at the bar's end: the buttons that do not fit, "Add
    // or Remove Buttons" and Customize, named as in the bars' menu.
    m_toolBar.EnableCustomizeButton(TRUE, ID_UI_CUSTOMIZE, CustomizeCommandText());

    // Read after the toolbar has loaded its images; OnActivate later puts these sizes back as the
    // shared defaults.
    m_buttonSize = m_toolBar.GetCurrentButtonSize();
    m_imageSize = m_toolBar.GetCurrentImageSize();

    if (!m_statusBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, StatusBarId))
        return FALSE;
    if (!m_statusBar.SetIndicators(kIndicators, StatusPaneCount))
        return FALSE;
    // The toolkit starts the stretch pane at a quarter of the screen, which
    // in a window of the default width pushes the key panes past the right
    // edge: it starts narrow and takes only what the others leave.
    m_statusBar.SetPaneWidth(0, 40);
    // The sizing texts only size: the panes start empty until the browser
    // window writes into them.
    for (int i = 0; i < 4; i++) {
        m_statusBar.SetPaneWidth(i + 1, kPaneWidths[i]);
        m_statusBar.SetPaneText(i + 1, "", FALSE);
    }
    return TRUE;
}

BOOL CMainFrame::CreatePanes()
{
    const DWORD paneStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_FLOAT_MULTI;
    if (!m_previewPane.CreatePane("Preview", this, CRect(0, 0, 150, 150), TRUE, IDC_PREVIEW_PANE, paneStyle, 0x20,
                                  0x0F))
        return FALSE;
    // The panes' small icons: 0 a folder, 2 a basket.
    const BOOL icons = m_paneIcons.Create(IDB_PANE_ICONS, 16, 0, RGB(255, 0, 255));
    if (!m_browsePane.CreatePane("Browse", this, CRect(0, 0, 200, 200), TRUE, IDC_BROWSE_PANE,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_LEFT |
                                     CBRS_FLOAT_MULTI,
                                 0x20, 0x0F))
        return FALSE;
    // The icons are optional: if the image strip does not load, the panes go without them, whereas
    // a pane that cannot be created makes the whole call fail.
    if (icons)
        m_browsePane.SetIcon(m_paneIcons.ExtractIcon(0), FALSE);
    if (!m_basketPane.CreatePane("Image Basket", this, CRect(0, 0, 150, 150), TRUE, IDC_BASKET_PANE, paneStyle,
                                 0x20, 0x0F))
        return FALSE;
    if (icons)
        m_basketPane.SetIcon(m_paneIcons.ExtractIcon(2), FALSE);

    TitleFromString(m_browsePane, IDS_BROWSE_PANE);
    // Replaces the title CreateBars gave the toolbar, provided this string loads.
    TitleFromString(m_toolBar, IDS_STANDARD_TITLE);
    TitleFromString(m_basketPane, IDS_BASKET_PANE);
    TitleFromString(m_previewPane, IDS_PREVIEW_PANE);

    m_menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    m_toolBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    m_browsePane.SetEnabledAlignment(CBRS_ALIGN_ANY);
    m_basketPane.SetEnabledAlignment(CBRS_ALIGN_ANY);
    m_previewPane.SetEnabledAlignment(CBRS_ALIGN_ANY);
    EnableDockingSides(CBRS_ALIGN_ANY);
    DockBar(&m_menuBar);
    DockBar(&m_toolBar);
    DockBar(&m_browsePane);
    DockBar(&m_basketPane);
    DockBar(&m_previewPane);
    // The Preview pane is first docked like the others and then moved to the bottom side of the
    // Browse pane, which must therefore have its place already.
    m_previewPane.DockBesidePane(&m_browsePane, CBRS_ALIGN_BOTTOM, nullptr);
    return TRUE;
}

void CMainFrame::OnDestroy()
{
    CUIFrameWnd::OnDestroy();
    CloseSourceManager();
    // Cleared only if it still points to this frame's pane, so that no pointer to it outlasts the
    // window.
    if (g_basketPane == &m_basketPane)
        g_basketPane = nullptr;
}

void CMainFrame::OnSetFocus(CWnd*)
{
    // Focus may arrive while there is no browser window. Otherwise the frame passes it on and has
    // the browser look for changed files each time.
    if (!::IsWindow(m_browser.GetSafeHwnd()))
        return;
    m_browser.SetFocus();
    m_browser.RefreshModifiedFiles();
}

void CMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CUIFrameWnd::OnActivate(state, other, minimized);
    // Another toolbar window in the process may have changed the shared defaults in the meantime.
    // The width test skips activations that come before CreateBars has measured the toolbar.
    if (state != WA_INACTIVE && m_buttonSize.cx > 0)
        CUIToolBar::SetDefaultSizes(m_buttonSize, m_imageSize);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The browser is asked first, so a command both could handle goes to it.
    if (::IsWindow(m_browser.GetSafeHwnd()) && m_browser.OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return CUIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // The scanner interface gets each message first; one it has consumed must not be processed any
    // further.
    if (FilterTwainMessage(msg))
        return TRUE;
    // Only a plain F5 counts: GetKeyState is negative while a key is down, so Ctrl, Shift and Alt
    // must all be up. The window test leaves F5 alone when it is meant for a window outside this
    // frame.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5 && ::GetKeyState(VK_CONTROL) >= 0 &&
        ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_MENU) >= 0 && ::IsWindow(m_browser.GetSafeHwnd()) &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        m_browser.RereadFolder();
        if (::IsWindow(m_browsePane.GetSafeHwnd()))
            m_browsePane.RelistExpandedFolders();
        return TRUE;
    }
    return CUIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::SelectStartFolder(LPCSTR folder)
{
    // A folder the tree cannot take (the Browse pane has said why) leaves
    // the browser where it starts without one.
    if (folder != nullptr && SelectFolder(folder, FALSE))
        return;
    // Reached without a folder or when the given one was refused.
    SelectFolder(ChosenStartFolder(), FALSE);
}

void CMainFrame::ListStartFolderAhead(LPCSTR folder)
{
    // The string from ChosenStartFolder is a temporary that lives to the end of this statement, so
    // the pointer is good only during the call.
    m_browser.GetList().ListAhead(folder != nullptr ? folder : (LPCSTR)ChosenStartFolder());
}

CString CMainFrame::ChosenStartFolder() const
{
    const CString pictures = MyPicturesFolder();
    // The pictures folder is the default, so it also serves as the last folder when none has been
    // stored.
    const CString last = AfxGetApp()->GetProfileString(kDirectorySection, kLastDirectoryEntry, pictures);
    const CEnvManager& settings = AppSettings();
    return ChooseStartFolder(settings.m_startInLastFolder, settings.m_startFolder, last, pictures,
                             IsExistingFolder);
}

BOOL CMainFrame::SelectFolder(LPCSTR folder, BOOL record)
{
    // With the pane present the tree decides and its answer is returned. Without it the folder is
    // taken unchecked and record has no effect.
    if (::IsWindow(m_browsePane.GetSafeHwnd()))
        return m_browsePane.SelectPath(folder != nullptr ? folder : "", record);
    OnFolderSelected(folder);
    return TRUE;
}

void CMainFrame::OnFolderSelected(LPCSTR folder)
{
    // Null becomes an empty folder, for which UpdateTitle shows the program's name alone.
    m_folder = folder != nullptr ? folder : "";
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    const CString shown = FolderTitleText(m_folder, AppSettings().m_showFullPath);
    CString title = AfxGetAppName();
    if (!shown.IsEmpty())
        title += " - " + shown;
    // The frame's stored title is set even before the window exists; the caption itself needs the
    // window.
    SetTitle(title);
    if (m_hWnd != nullptr)
        SetWindowText(title);
}

BOOL CMainFrame::ShowPreview(LPCSTR path)
{
    if (!::IsWindow(m_previewPane.GetSafeHwnd()))
        return FALSE;
    m_previewPane.ShowImage(path);
    return TRUE;
}

void CMainFrame::SetStatusText(int pane, LPCSTR text)
{
    if (!::IsWindow(m_statusBar.GetSafeHwnd()))
        return;
    m_statusBar.SetPaneText(pane, text, TRUE);
    // Repaints at once, so the text is seen even if a long operation keeps the message loop
    // waiting.
    m_statusBar.UpdateWindow();
}

void CMainFrame::SaveFrameState()
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace != nullptr)
        workspace->SaveState(nullptr, &m_helper);
}

void CMainFrame::HideBrowserFrame()
{
    ShowWindow(SW_HIDE);
}

void CMainFrame::RelistBrowseFolder(LPCSTR folder)
{
    if (::IsWindow(m_browsePane.GetSafeHwnd()))
        m_browsePane.RelistFolder(folder);
}

void CMainFrame::CollapseBrowseSelection()
{
    // A moved sub-folder must not stay behind as a child item of the tree.
    if (!::IsWindow(m_browsePane.GetSafeHwnd()))
        return;
    CUIShellTree& tree = m_browsePane.GetTree();
    const HTREEITEM selected = ::IsWindow(tree.GetSafeHwnd()) ? tree.GetSelectedItem() : nullptr;
    // Together the two flags close the item and also remove its children, so they are not simply
    // shown again from the old list.
    if (selected != nullptr)
        tree.Expand(selected, TVE_COLLAPSE | TVE_COLLAPSERESET);
}

void CMainFrame::OnShowWindow(BOOL show, UINT status)
{
    CUIFrameWnd::OnShowWindow(show, status);
    // The look is process-wide: an editor opened from here selected its own,
    // and the browser shown again takes back the one it keeps.
    if (show && GetAppliedLook() != m_lookId)
        ApplyLook(m_lookId);
}

void CMainFrame::ApplyLook(UINT lookId)
{
    // The leading colons call the free function and not this method again. Before the window
    // exists it receives null. Only a look that was applied is remembered, so after a failure
    // OnShowWindow still goes back to the earlier one.
    if (::ApplyLook(m_hWnd != nullptr ? this : nullptr, lookId))
        m_lookId = lookId;
}
