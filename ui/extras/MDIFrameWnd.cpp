/*
 * Runs a multiple-document frame by giving its helper, its dock manager and its client area first
 * say over messages, and letting the framework's MDI frame take the rest. Layout works from the
 * outside in: the dock manager arranges the bars and leaves an inner rectangle, and the client
 * area is then fitted into it. Flags for closing and for a running layout keep these steps from
 * starting again at a bad moment. The window menu handle, cached when the framework looks it up,
 * later supplies the list of children copied into a popup as it opens.
 */
#include "ui/extras/MDIFrameWnd.h"

#include <vector>
#include "framework/PreviewState.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/extras/FullScreen.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/MDIOleSupport.h"
#include "ui/extras/WindowsDialog.h"
#include "ui/frame/FrameMessages.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUIMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CUIMDIFrameWnd, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_MENUCHAR()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CONTEXTMENU()
    ON_WM_EXITSIZEMOVE()
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

namespace {

// The text of a menu item read by position, with room for twice its length.
CString MenuItemText(HMENU menu, int position)
{
    // With a null buffer the call measures the text. A separator or a missing item gives no length
    // and ends as an empty string.
    const int length = ::GetMenuStringA(menu, position, nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    // The measured length leaves out the terminator: 10 gives a buffer of 22 bytes, and the second
    // call is told that full size, so it can't write past the end.
    std::vector<char> text(2 * length + 2, '\0');
    ::GetMenuStringA(menu, position, text.data(), (int)text.size(), MF_BYPOSITION);
    return CString(text.data());
}

// Recognises a window popup by its contents rather than its title: one item in the framework's
// range of window commands, both ends included, is enough.
BOOL HasWindowCommand(CUIPopupMenu* popup)
{
    for (int i = 0; i < popup->GetItemCount(); i++) {
        CUIToolbarButton* item = popup->GetItem(i);
        if (item != nullptr && item->m_nID >= AFX_IDM_WINDOW_FIRST && item->m_nID <= AFX_IDM_WINDOW_LAST)
            return TRUE;
    }
    return FALSE;
}

} // namespace

CUIMDIFrameWnd::CUIMDIFrameWnd()
    : m_windowMenu(nullptr), m_helper(this), m_inContextHelp(FALSE), m_subclassClient(TRUE), m_windowsCommand(0),
      m_alwaysShowWindowsItem(FALSE), m_maximized(FALSE), m_minimized(FALSE), m_closing(FALSE), m_stateId(0),
      m_inRecalc(FALSE)
{
    // No window exists yet. The helper reaches the docking code through this pointer, so it is set
    // before a bar can be registered.
    dockManager.AttachToFrame(this);
    m_helper.dockManager = &dockManager;
}

// The active popup is shared by the frames, so it is cleared here just when its window is gone; a
// popup still open, perhaps over another frame, stays recorded.
CUIMDIFrameWnd::~CUIMDIFrameWnd()
{
    if (ActivePopupMenu != nullptr && !IsLiveWindow(ActivePopupMenu))
        ActivePopupMenu = nullptr;
}

// ---- Dock manager ----

BOOL CUIMDIFrameWnd::RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail)
{
    return dockManager.RegisterControlBar(bar, addAtTail, FALSE);
}

BOOL CUIMDIFrameWnd::RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after)
{
    return dockManager.RegisterControlBarBeside(bar, neighbour, after);
}

void CUIMDIFrameWnd::UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy, BOOL relayout)
{
    dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
}

BOOL CUIMDIFrameWnd::DockBar(CUIBaseControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    return dockManager.DockBarToEdge(bar, dockBarId, rect);
}

CUIBaseControlBar* CUIMDIFrameWnd::LookupBarById(UINT id) { return dockManager.LookupBarById(id, TRUE); }

CUIBaseControlBar* CUIMDIFrameWnd::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass)
{
    return dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, nullptr);
}

BOOL CUIMDIFrameWnd::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
{
    return dockManager.HitTestDockEdge(point, alignment, outerEdge);
}

// The global qualifier on the call is needed: without it the name would find this method again and
// recurse without end.
void CUIMDIFrameWnd::SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate)
{
    ::SetBarVisible(bar, show, delay, activate);
}

BOOL CUIMDIFrameWnd::OnBarCheck(UINT id) { return HandleBarToggleCommand(dockManager, id); }

void CUIMDIFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) { UpdateBarToggleCommand(dockManager, cmdUI); }

// ---- Virtual operations ----

void CUIMDIFrameWnd::AdjustDockingLayout(HDWP hdwp)
{
    // A call that comes back while bars are being arranged is dropped, so the client area isn't
    // fitted to a half-finished rectangle.
    if (dockManager.arranging)
        return;
    dockManager.ArrangeDockingLayout(hdwp);
    // Has to follow the arrangement, because it reads the inner rectangle from the dock manager.
    PositionClientArea();
    if (dockManager.allBarsHidden)
        RecalcLayout(TRUE);
}

BOOL CUIMDIFrameWnd::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame)
{
    return dockManager.ClampFloatingFrame(miniFrame);
}

BOOL CUIMDIFrameWnd::ShowTabContextMenu(CPoint, DWORD, BOOL) { return FALSE; }

BOOL CUIMDIFrameWnd::TakeMenuIntoMenuBar(HMENU menu)
{
    CUIMenuBar* menuBar = m_helper.menuBar;
    // While an OLE item is in-place active the frame has to show a Windows menu, so the menu bar
    // must not take it over.
    if (GetInPlaceActiveItem() != nullptr || !IsLiveWindow(menuBar))
        return FALSE;
    ::SetMenu(m_hWnd, nullptr);
    // Detaching a menu from a window does not destroy it, so the default menu's handle can still
    // be used here.
    menuBar->CreateFromMenu(menu != nullptr ? menu : m_hMenuDefault, FALSE, FALSE);
    return TRUE;
}

BOOL CUIMDIFrameWnd::OnShowPopupMenuHook(CUIPopupMenu*) { return TRUE; }

BOOL CUIMDIFrameWnd::FillAddRemoveButtonsHook(CUIPopupMenu* popup, UINT toolbarId)
{
    m_helper.FillAddRemoveButtonsMenu(popup, toolbarId);
    return TRUE;
}

void CUIMDIFrameWnd::OnClosePopupMenuHook(CUIPopupMenu* popup)
{
    // Compares first, so the late closing of one popup doesn't erase the record of another that
    // has opened since.
    if (popup != nullptr && ActivePopupMenu == popup)
        ActivePopupMenu = nullptr;
}

BOOL CUIMDIFrameWnd::DrawMenuImageHook(CDC*, CUIToolbarButton*, const CRect&) { return FALSE; }
BOOL CUIMDIFrameWnd::MenuButtonHook(CUIToolbarButton*, TOOLINFOA*) { return FALSE; }
BOOL CUIMDIFrameWnd::GetButtonTooltipHook(CUIToolbarButton*, CString&) { return FALSE; }
BOOL CUIMDIFrameWnd::EraseClientBackgroundHook(CDC*) { return FALSE; }
void CUIMDIFrameWnd::DrawMenuLogoHook(CDC*, CUIPopupMenu*, const CRect&) {}
BOOL CUIMDIFrameWnd::AllowTearOffHook(CUIPopupMenu*, UINT) { return TRUE; }

BOOL CUIMDIFrameWnd::OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar)
{
    return AllowTearOffHook(popup, bar != nullptr ? bar->GetDlgCtrlID() : 0);
}

void CUIMDIFrameWnd::ShowAllBars(BOOL show)
{
    dockManager.ShowAllBars(show);
    AdjustDockingLayout(nullptr);
}

void CUIMDIFrameWnd::PositionClientArea()
{
    // There is no handle before the MDI client is subclassed, or at all when subclassing is
    // switched off.
    if (m_clientArea.GetSafeHwnd() == nullptr)
        return;
    // The border holds widths, not a rectangle: an inner area of (0, 50, 800, 600) with 2 on each
    // side becomes (2, 52, 798, 598).
    CRect rect = dockManager.clientRect;
    rect.left += m_rectBorder.left;
    rect.top += m_rectBorder.top;
    rect.right -= m_rectBorder.right;
    rect.bottom -= m_rectBorder.bottom;
    m_clientArea.CalcWindowRect(&rect, 0);
}

BOOL CUIMDIFrameWnd::MiniFrameHook(CUIMiniFrameWnd*) { return TRUE; }
BOOL CUIMDIFrameWnd::PaneCloseHook(CUIBaseControlBar*) { return TRUE; }

BOOL CUIMDIFrameWnd::LoadMDIState(LPCSTR profileName) { return m_clientArea.LoadState(profileName, (int)m_stateId); }

BOOL CUIMDIFrameWnd::SaveMDIState(LPCSTR profileName) { return m_clientArea.SaveState(profileName, (int)m_stateId); }

CUIMDIChildWnd* CUIMDIFrameWnd::OpenDocumentForState(LPCSTR, CObject*) { return nullptr; }

COleClientItem* CUIMDIFrameWnd::GetInPlaceActiveItem() { return FindInPlaceActiveItem(this); }

// ---- The window list ----

void CUIMDIFrameWnd::SetWindowsCommand(UINT command, LPCSTR text, BOOL alwaysShow)
{
    m_windowsCommand = command;
    m_windowsText = text != nullptr ? text : "";
    m_alwaysShowWindowsItem = alwaysShow;
}

BOOL CUIMDIFrameWnd::PreparePopupMenu(CUIPopupMenu* popup)
{
    // The helper may refuse the popup, and then nothing is added to it. A null popup is still
    // passed on, so the helper learns that none is open.
    if (!m_helper.SetActivePopupMenu(popup))
        return FALSE;
    if (popup == nullptr)
        return TRUE;
    // The list goes in before the hook runs, so an override of the hook sees the popup complete.
    // Customize mode skips both, which keeps open documents out of a menu being edited.
    if (!CUIToolBar::IsCustomizeMode() && m_windowMenu != nullptr)
        AppendWindowList(popup);
    if (CUIToolBar::IsCustomizeMode())
        return TRUE;
    return OnShowPopupMenuHook(popup);
}

void CUIMDIFrameWnd::AppendWindowList(CUIPopupMenu* popup)
{
    if (popup->GetMenuHandle() == nullptr || !HasWindowCommand(popup))
        return;
    BOOL truncated = FALSE;
    BOOL separatorAdded = FALSE;
    const int count = ::GetMenuItemCount(m_windowMenu);
    for (int i = 0; i < count; i++) {
        const UINT id = ::GetMenuItemID(m_windowMenu, i);
        // A submenu reports -1 and a separator 0, so both are skipped along with the ordinary
        // commands. What remains are the child entries at the end of the system's menu.
        if (id == (UINT)-1 || id < AFX_IDM_FIRST_MDICHILD)
            continue;
        // The system numbers nine children from 65280 to 65288 and uses 65289 for its own entry
        // for more. That entry is held back here if a windows command can replace it; otherwise it
        // is copied like a child.
        if (m_windowsCommand != 0 && id == UI_IDM_MORE_WINDOWS) {
            truncated = TRUE;
            continue;
        }
        // Waits for the first entry to copy, so a frame without children doesn't end its popup
        // with a stray separator.
        if (!separatorAdded) {
            popup->InsertSeparator();
            // The system renumbers and rechecks its list first.
            ::SendMessageA(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
            separatorAdded = TRUE;
        }
        // The item keeps the system's id, so choosing it sends the command by which the framework
        // activates that child.
        CUIToolbarMenuButton item(id, nullptr, -1, MenuItemText(m_windowMenu, i));
        if (::GetMenuState(m_windowMenu, i, MF_BYPOSITION) & MF_CHECKED)
            item.m_nStyle |= UITB_CHECKED;
        popup->InsertItem(item);
    }
    // With twelve children, nine are copied and this item follows. With three, it appears just
    // when it was asked for regardless of the count.
    if (m_windowsCommand != 0 && (truncated || m_alwaysShowWindowsItem)) {
        if (CUIToolBar::HasBasicCommands())
            CUIToolBar::AddBasicCommand(m_windowsCommand);
        popup->InsertItem(CUIToolbarMenuButton(m_windowsCommand, nullptr, -1, m_windowsText));
    }
}

void CUIMDIFrameWnd::ShowWindowsDialog()
{
    CUIWindowsDialog dialog(m_hWndMDIClient, this);
    dialog.DoModal();
}

// ---- Creation ----

BOOL CUIMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    dockManager.AttachToFrame(this);
    m_helper.dockManager = &dockManager;
    // The saved placement is written into the creation data, so the window is created in its place
    // instead of jumping there later.
    m_helper.ApplySavedPlacement(cs);
    return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CUIMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Stored before the framework creates the window, because creation handlers run inside that
    // call.
    m_helper.frameResourceId = resourceId;
    CFrameHelper::LoadLargeIconsOption();
    if (!CMDIFrameWnd::LoadFrame(resourceId, style, parent, context))
        return FALSE;
    // The state is loaded once the frame exists, since bars made during creation have to be there
    // to receive it.
    m_helper.LoadFrameState();
    // The framework falls back on its default menu when no child is active, so it has to name the
    // same menu as the menu bar.
    if (IsLiveWindow(m_helper.menuBar) && m_helper.menuBar->GetDefaultMenu() != nullptr)
        m_hMenuDefault = m_helper.menuBar->GetDefaultMenu();
    return TRUE;
}

BOOL CUIMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* context)
{
    if (!CMDIFrameWnd::OnCreateClient(lpcs, context))
        return FALSE;
    // The framework's call above creates the MDI client, so it can't be subclassed sooner.
    // Changing the option after this point has no effect.
    if (m_subclassClient && m_hWndMDIClient != nullptr)
        m_clientArea.SubclassWindow(m_hWndMDIClient);
    return TRUE;
}

int CUIMDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // Attached once more because the frame now has its window handle, which it lacked in the
    // constructor and in PreCreateWindow.
    dockManager.AttachToFrame(this);
    return 0;
}

// Keeps the answer of the latest lookup for AppendWindowList. It can be null when the current menu
// has no window popup, and the list is then left out.
HMENU CUIMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar)
{
    m_windowMenu = CMDIFrameWnd::GetWindowMenuPopup(menuBar);
    return m_windowMenu;
}

// ---- Messages before translation ----

BOOL CUIMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
        if (CUIPopupMenu* popup = LiveActivePopupMenu()) {
            // Alt closes the open popup and is used up by that, so the same key press doesn't go
            // on to activate the menu bar.
            if (msg->wParam == VK_MENU) {
                popup->SendMessage(WM_CLOSE);
                return TRUE;
            }
        }
        if (msg->message == WM_SYSKEYDOWN && m_helper.ProcessKeyDown(msg, nullptr))
            return TRUE;
        break;

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        if (RouteNonClientClick(m_helper, msg))
            return TRUE;
        break;

    case WM_KEYDOWN: {
        BOOL translate = TRUE;
        if (PreprocessFrameKeyDown(this, m_helper, dockManager, msg, translate))
            return TRUE;
        // Returning FALSE here still lets the key reach its window, but bypasses the framework's
        // translation, accelerators included.
        if (!translate)
            return FALSE;
        break;
    }

    case WM_SYSKEYUP:
        if (PreprocessMenuBarKeyUp(this, m_helper, msg))
            return TRUE;
        break;

    case WM_MOUSEMOVE:
        // Swallowed so that windows beneath the pointer don't react to it while a popup is open.
        if (IsMoveOutsideOpenPopup(msg))
            return TRUE;
        break;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (RouteClientClick(m_helper, msg))
            return TRUE;
        // Reached when no popup or bar has claimed the click, and it doesn't consume the message,
        // so the framework still handles it.
        RequestDockBarPopupMenu(this, msg);
        break;
    default:
        break;
    }
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CUIMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (PrepareFrameCommand(m_helper, wParam, lParam)) {
    case frameCommandHandled:
        return TRUE;
    case frameCommandRefused:
        return FALSE;
    default:
        break;
    }
    // A high word of 0 comes from a menu or button and 1 from an accelerator. Larger values are
    // control notifications, such as 768 for an edit change, which may share the id. An unset
    // command of 0 must not match.
    if (m_windowsCommand != 0 && LOWORD(wParam) == m_windowsCommand && HIWORD(wParam) <= 1) {
        ShowWindowsDialog();
        return TRUE;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// ---- Layout ----

void CUIMDIFrameWnd::RecalcLayout(BOOL notify)
{
    // A frame that is closing keeps its bars where they are: the framework's
    // size handling lays out again, and the bars' windows may be half gone.
    if (m_closing || m_inRecalc || m_bInRecalcLayout || GetSafeHwnd() == nullptr || IsIconic())
        return;
    // Moving bars can send size messages that ask for another layout; this flag turns those
    // requests away until the present one is done.
    m_inRecalc = TRUE;
    if (dockManager.printPreview) {
        // When the preview's view can't be placed, the framework's own layout takes over. The bars
        // are not laid out in either case.
        if (!PlacePrintPreviewView(this, dockManager, notify))
            CMDIFrameWnd::RecalcLayout(notify);
        m_inRecalc = FALSE;
        return;
    }
    dockManager.RecalcBarLayouts(notify);
    PositionClientArea();
    m_inRecalc = FALSE;
}

BOOL CUIMDIFrameWnd::NegotiateBorderSpace(UINT kind, LPRECT rect)
{
    switch (kind) {
    // The framework's answer is overwritten with the area left by the docked bars, since that is
    // the room an in-place item can negotiate for.
    case borderGet:
        CMDIFrameWnd::NegotiateBorderSpace(kind, rect);
        if (rect != nullptr)
            *rect = dockManager.clientRect;
        return TRUE;
    // The framework stores the border, which PositionClientArea subtracts at the next layout.
    case borderSet:
        return CMDIFrameWnd::NegotiateBorderSpace(kind, rect);
    default:
        return TRUE;
    }
}

void CUIMDIFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state)
{
    // The tabs are switched before the layout calls below, so the client area is fitted with the
    // right room for them. On the way back they are shown without taking the activation.
    if (m_clientArea.IsDocumentTabsMode()) {
        CUITabWnd* strip = m_clientArea.GetDocumentStrip();
        m_clientArea.SetStripShown(!preview);
        if (strip->GetSafeHwnd() != nullptr)
            strip->ShowWindow(preview ? SW_HIDE : SW_SHOWNOACTIVATE);
    }
    SwitchFramePreview(this, dockManager, preview, state);
    AdjustDockingLayout(nullptr);
    RecalcLayout(TRUE);
}

// ---- Menus ----

void CUIMDIFrameWnd::OnUpdateFrameMenu(HMENU menu)
{
    // The framework may attach a Windows menu in this call, so the menu bar's claim is enforced
    // afterwards: a visible menu bar removes it, unless an in-place item needs it.
    CMDIFrameWnd::OnUpdateFrameMenu(menu);
    CUIMenuBar* menuBar = m_helper.menuBar;
    if (IsLiveWindow(menuBar) && menuBar->IsWindowVisible())
        ::SetMenu(m_hWnd, GetInPlaceActiveItem() != nullptr ? menu : nullptr);
}

LRESULT CUIMDIFrameWnd::OnMenuChar(UINT character, UINT, CMenu*)
{
    LRESULT result = 0;
    // The result counts only if the character was handled; otherwise the system's default answer
    // is returned.
    return ProcessFrameMenuChar(m_helper, character, result) ? result : Default();
}

void CUIMDIFrameWnd::OnWindowPosChanged(WINDOWPOS* pos)
{
    CMDIFrameWnd::OnWindowPosChanged(pos);
    CUIMenuBar* menuBar = m_helper.menuBar;
    if (!IsLiveWindow(menuBar))
        return;
    // A child that is active but not maximized is passed as null, so the menu bar drops its
    // buttons on restore as well as when the last child closes.
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    menuBar->SetMaximizedChild(maximized && child != nullptr, maximized ? child : nullptr, TRUE);
}

// ---- Activation, closing, size ----

void CUIMDIFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CMDIFrameWnd::OnActivate(state, other, minimized);
    // Paints at once, before the mouse click that activated the frame is handled.
    if (state == WA_CLICKACTIVE)
        UpdateWindow();
    else if (state == WA_INACTIVE && !CUIToolBar::IsCustomizeMode())
        m_helper.HandleDeactivate();
}

void CUIMDIFrameWnd::OnActivateApp(BOOL active, DWORD threadId)
{
    CMDIFrameWnd::OnActivateApp(active, threadId);
    // This message marks a switch between applications, so moving among this application's own
    // windows doesn't affect the floating frames here.
    dockManager.ShowFloatingFramesOnActivation(active);
}

void CUIMDIFrameWnd::OnClose()
{
    // Set first, so that layout requests raised during closing are ignored.
    m_closing = TRUE;
    // The item closes before the state is saved, while its view and document still exist. Saving
    // in turn comes before the framework can destroy the bars.
    CloseInPlaceActiveItem(this);
    m_helper.SaveStateOnClose();
    CMDIFrameWnd::OnClose();
    // Still here: closing was refused.
    if (::IsWindow(m_hWnd))
        m_closing = FALSE;
}

void CUIMDIFrameWnd::OnDestroy()
{
    // The MDI client and its documents are the framework's.
    DestroyFrameWindows(this, &dockManager, m_hWndMDIClient);
    CMDIFrameWnd::OnDestroy();
}

void CUIMDIFrameWnd::OnSize(UINT type, int cx, int cy)
{
    // While closing, the bars and floating frames are left alone.
    if (m_closing) {
        CMDIFrameWnd::OnSize(type, cx, cy);
        return;
    }
    m_minimized = type == SIZE_MINIMIZED;
    dockManager.ShowFloatingFramesOnActivation(!m_minimized);
    // The old maximized flag is still needed here. Restoring a maximized frame arrives as
    // SIZE_RESTORED with the flag TRUE, gets a full layout, and then clears it. Minimizing gets no
    // layout here.
    if (m_minimized || type == SIZE_MAXIMIZED || m_maximized) {
        CMDIFrameWnd::OnSize(type, cx, cy);
        if (type == SIZE_MAXIMIZED || (type == SIZE_RESTORED && m_maximized))
            RecalcLayout(TRUE);
        m_maximized = type == SIZE_MAXIMIZED;
        return;
    }
    // Marks an ordinary resize for the docking code, through both the arrangement and the
    // framework's handler.
    dockManager.inSize = TRUE;
    AdjustDockingLayout(nullptr);
    CMDIFrameWnd::OnSize(type, cx, cy);
    dockManager.inSize = FALSE;
    // Starts as TRUE, so a failed query adds no layout. When windows are dragged as outlines, the
    // size changes once at the end, and a full layout then costs little.
    BOOL fullDrag = TRUE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    if (!fullDrag)
        RecalcLayout(TRUE);
}

void CUIMDIFrameWnd::OnSizing(UINT side, LPRECT rect) { CMDIFrameWnd::OnSizing(side, rect); }

void CUIMDIFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CUIFullScreenMode* fullScreen = m_helper.fullScreen;
    // Full screen mode comes first because it needs limits of its own; the framework fills them in
    // when that mode is absent or declines.
    if (fullScreen == nullptr || !fullScreen->ApplyMinMaxInfo(info))
        CMDIFrameWnd::OnGetMinMaxInfo(info);
}

// Runs once when the drag ends, after the lighter arrangements made during it.
void CUIMDIFrameWnd::OnExitSizeMove() { dockManager.RelayoutAllDockBars(); }

LRESULT CUIMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // Floating frames are not children of this frame, so the framework's pass over its descendants
    // would miss their buttons.
    dockManager.BroadcastToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    return CMDIFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

// ---- Commands ----

void CUIMDIFrameWnd::OnWindowNew()
{
    BOOL maximized = FALSE;
    CMDIChildWnd* active = MDIGetActive(&maximized);
    // The old child is restored first and the maximized state carried over to the new one. If none
    // was made, the old child is still active and is maximized again.
    if (active != nullptr && maximized)
        MDIRestore(active);
    CMDIFrameWnd::OnWindowNew();
    if (maximized) {
        if (CMDIChildWnd* created = MDIGetActive())
            MDIMaximize(created);
    }
}

void CUIMDIFrameWnd::OnContextHelp() { RunFrameContextHelp(this, m_inContextHelp); }

void CUIMDIFrameWnd::ShowHelp(DWORD_PTR data, UINT command)
{
    // The base class has to be named in the fallback: a plain WinHelp call would come straight
    // back here.
    if (!RepeatContextHelp(this, m_inContextHelp, data))
        CMDIFrameWnd::WinHelp(data, command);
}

// ---- Context menu over the client area ----

void CUIMDIFrameWnd::OnContextMenu(CWnd* window, CPoint point)
{
    CUITabWnd* strip = m_clientArea.GetDocumentStrip();
    // A held left button suggests a tab drag in progress, and an open popup must not get a second
    // menu on top.
    if (strip->GetSafeHwnd() == nullptr || LiveActivePopupMenu() != nullptr || (::GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        return;
    // Hit testing needs client coordinates, while the menu keeps the screen point. The tab is
    // activated before its menu shows, so commands act on the document under the pointer.
    auto activateTabAt = [&](CUITabWnd* tabs) {
        CPoint client = point;
        tabs->ScreenToClient(&client);
        const int tab = tabs->TabFromPoint(client);
        if (tab < 0)
            return;
        tabs->ActivateTab(tab);
        ShowTabContextMenu(point, (DWORD)m_clientArea.GetGroupCapabilities(), FALSE);
    };
    // Tab groups are looked up by position inside the client area; the document strip is a window
    // of its own and is matched by handle further down.
    if (window != nullptr && window->GetSafeHwnd() == m_clientArea.GetSafeHwnd()) {
        if (CUITabWnd* group = m_clientArea.GroupFromScreenPoint(point)) {
            activateTabAt(group);
            return;
        }
        if (LiveActivePopupMenu() == nullptr)
            ::SendMessageA(m_hWnd, GetToolbarMessage(UITBM_POPUPMENU), (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
        return;
    }
    if (window != nullptr && window->GetSafeHwnd() == strip->GetSafeHwnd())
        activateTabAt(strip);
}

// ---- Registered messages and the system's keyboard menu ----

LRESULT CUIMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing to show for the keyboard menu while the menu bar stands in
    // for the frame's menu (see the single-document frame).
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam != ' ' && IsLiveWindow(m_helper.menuBar))
        return 0;
    // Registered messages get their numbers at run time, so they are tried here ahead of the
    // message map, and the result is used just when one was handled.
    LRESULT result = 0;
    if (HandleUserToolbarMessage(m_helper, message, lParam, result))
        return result;
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
