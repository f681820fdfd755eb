#include "ui/frame/FrameWnd.h"

#include "framework/App.h"
#include "framework/OleClient.h"
#include "framework/PreviewState.h"
#include "framework/Splitter.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/FullScreen.h"
#include "ui/extras/MDIOleSupport.h"
#include "ui/frame/FrameMessages.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ApplyLook.h"
#include "ui/docking/MiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CUIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CUIFrameWnd, CFrameWnd)
    ON_WM_MENUCHAR()
    ON_WM_ACTIVATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZING()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATEAPP()
    ON_COMMAND(ID_UI_CUSTOMIZE, OnCustomize)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

namespace {

// The menus reach the tear-off id pool through this; the pool is created
// by the application or never, so every use checks for it.
class CTearOffPoolSource : public CUITearOffIdSource
{
public:
    void AdjustIdUse(UINT id, BOOL add) override
    {
        if (g_tearOffIdPool != nullptr)
            g_tearOffIdPool->AdjustIdUse(id, add);
    }
    void EmbedIdInText(UINT id, CString& text) override { CUITearOffIdPool::EmbedIdInText(id, text); }
    UINT ExtractIdFromText(CString& text) override { return CUITearOffIdPool::ExtractIdFromText(text); }
};

// Context popups find a customised layout of their menu in the cache.
class CMenuCacheLayoutSource : public CUIMenuLayoutSource
{
public:
    BOOL RestoreMenuBar(HMENU menu, CUIToolBar* bar) override { return g_menuBarFileCache.RestoreMenuBar(menu, bar); }
};

CTearOffPoolSource g_tearOffPoolSource;
CMenuCacheLayoutSource g_menuCacheLayoutSource;

// Alt+F4 closes the top-level window in the default handling of a system
// key, but Wine's tree view and combo box answer every system key
// themselves: with the focus in one of them the key did nothing. The frame
// closes itself for whichever of its children has the focus.
BOOL CloseOnAltF4(const MSG* msg, HWND frame)
{
    const LPARAM altDown = 0x20000000;
    if (msg->message != WM_SYSKEYDOWN || msg->wParam != VK_F4 || (msg->lParam & altDown) == 0)
        return FALSE;
    if (frame == nullptr || ::GetAncestor(msg->hwnd, GA_ROOT) != frame)
        return FALSE;
    if ((::GetClassLongPtrA(frame, GCL_STYLE) & CS_NOCLOSE) == 0)
        ::PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

// The system tells only top-level windows about new system colours or a new
// visual style (or none). The bars, panes and tab windows below keep the
// brushes, images and theme handles of the old ones until they hear of it,
// and the current look must take its colours and theme handles again. A
// look whose theme went away also measures its buttons and captions
// differently, so the frame is laid out and painted as after a change of
// look.
void RefreshAfterSystemChange(CFrameWnd* frame)
{
    frame->SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
    GetGlobalData().RefreshSystemColors();
    GetVisualManager()->RefreshColors();
    RelayoutForLook(frame);
    CUIVisualManager::RedrawAllBars();
}

} // namespace

CUIFrameWnd::CUIFrameWnd()
    : m_helper(this), m_inContextHelp(FALSE), m_wasMaximized(FALSE), m_isMinimized(FALSE), m_inRecalc(FALSE)
{
    m_dockManager.AttachToFrame(this);
    m_helper.dockManager = &m_dockManager;
    if (GetTearOffIdSource() == nullptr)
        SetTearOffIdSource(&g_tearOffPoolSource);
    if (GetMenuLayoutSource() == nullptr)
        SetMenuLayoutSource(&g_menuCacheLayoutSource);
}

CUIFrameWnd::~CUIFrameWnd()
{
    if (ActivePopupMenu != nullptr && !IsLiveWindow(ActivePopupMenu))
        ActivePopupMenu = nullptr;
}

// ---- Dock manager ----

BOOL CUIFrameWnd::RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail)
{
    return m_dockManager.RegisterControlBar(bar, addAtTail, FALSE);
}

BOOL CUIFrameWnd::RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after)
{
    return m_dockManager.RegisterControlBarBeside(bar, neighbour, after);
}

void CUIFrameWnd::UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy, BOOL relayout)
{
    m_dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
}

BOOL CUIFrameWnd::DockBar(CUIBaseControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    return m_dockManager.DockBarToEdge(bar, dockBarId, rect);
}

CUIBaseControlBar* CUIFrameWnd::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass,
                                               const CUIBaseControlBar* exclude)
{
    return m_dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, exclude);
}

BOOL CUIFrameWnd::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
{
    return m_dockManager.HitTestDockEdge(point, alignment, outerEdge);
}

BOOL CUIFrameWnd::EnableDockingSides(DWORD alignment) { return m_dockManager.CreateEdgeDockBars(alignment); }

CUIBaseControlBar* CUIFrameWnd::LookupBar(UINT id) { return m_dockManager.LookupBarById(id, TRUE); }

void CUIFrameWnd::AdjustDockingLayout(HDWP hdwp)
{
    if (m_dockManager.arranging)
        return;
    m_dockManager.ArrangeDockingLayout(hdwp);
    PositionClientWindow();
    if (m_dockManager.allBarsHidden)
        RelayoutFrame(TRUE);
}

BOOL CUIFrameWnd::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame)
{
    return m_dockManager.ClampFloatingFrame(miniFrame);
}

void CUIFrameWnd::PositionClientWindow()
{
    CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (view == nullptr)
        return;
    CRect rect = m_dockManager.clientRect;
    rect.left += m_rectBorder.left;
    rect.top += m_rectBorder.top;
    rect.right -= m_rectBorder.right;
    rect.bottom -= m_rectBorder.bottom;
    ::AdjustWindowRectEx(&rect, view->GetStyle(), FALSE, view->GetExStyle());
    // A splitter clips its own panes; anything else must not paint over
    // the bars it sits among.
    const DWORD clip = view->IsKindOf(RUNTIME_CLASS(CSplitterWnd)) ? WS_CLIPSIBLINGS : WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    view->ModifyStyle(0, clip);
    // Every layout pass places the view: one already in place, at the
    // bottom, is left alone rather than moved onto itself, which costs the
    // messages and window server round trips of a real move.
    const HWND hView = view->GetSafeHwnd();
    CRect current;
    ::GetWindowRect(hView, &current);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&current), 2);
    if (current == rect && ::GetWindow(hView, GW_HWNDNEXT) == nullptr)
        return;
    ::SetWindowPos(hView, HWND_BOTTOM, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
}

void CUIFrameWnd::RelayoutFrame(BOOL notify)
{
    if (m_inRecalc || GetSafeHwnd() == nullptr || IsIconic())
        return;
    m_inRecalc = TRUE;
    if (m_dockManager.printPreview || m_dockManager.allBarsHidden) {
        CView* view = GetActiveView();
        if (view != nullptr && view->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView))) {
            m_dockManager.RecalcBarLayouts(notify);
            const CRect& rect = m_dockManager.clientRect;
            view->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
            m_inRecalc = FALSE;
            return;
        }
        CFrameWnd::RecalcLayout(notify);
    } else {
        m_dockManager.RecalcBarLayouts(notify);
    }
    PositionClientWindow();
    m_inRecalc = FALSE;
}

BOOL CUIFrameWnd::NegotiateBorders(UINT kind, LPRECT rect)
{
    switch (kind) {
    case borderGet:
        CFrameWnd::NegotiateBorderSpace(kind, rect);
        if (rect != nullptr)
            *rect = m_dockManager.clientRect;
        return TRUE;
    case borderSet:
        return CFrameWnd::NegotiateBorderSpace(kind, rect);
    default:
        return TRUE;
    }
}

void CUIFrameWnd::OnSetPreviewMode(BOOL on, CPrintPreviewState* state)
{
    SwitchFramePreview(this, m_dockManager, on, state);
    AdjustDockingLayout(nullptr);
    RelayoutFrame(TRUE);
}

void CUIFrameWnd::ShowAllBars(BOOL show)
{
    m_dockManager.ShowAllBars(show);
    AdjustDockingLayout(nullptr);
}

// ---- Popup hooks ----

BOOL CUIFrameWnd::ShowPopupMenu(CUIPopupMenu* popup)
{
    if (!m_helper.SetActivePopupMenu(popup))
        return FALSE;
    return popup == nullptr || OnShowPopupMenu(popup);
}

BOOL CUIFrameWnd::OnShowPopupMenu(CUIPopupMenu*) { return TRUE; }
BOOL CUIFrameWnd::OnPreparePopupMenu(CUIPopupMenu*, BOOL) { return TRUE; }

void CUIFrameWnd::OnClosePopupMenu(CUIPopupMenu* popup)
{
    if (popup != nullptr && ActivePopupMenu == popup)
        ActivePopupMenu = nullptr;
}

BOOL CUIFrameWnd::OnDrawMenuImage(CDC*, CUIToolbarButton*, const CRect&) { return FALSE; }
BOOL CUIFrameWnd::MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) { return FALSE; }
BOOL CUIFrameWnd::GetToolbarButtonTooltip(CUIToolbarButton*, CString&) { return FALSE; }
void CUIFrameWnd::OnDrawMenuLogo(CDC*, CUIPopupMenu*, const CRect&) {}
BOOL CUIFrameWnd::OnTearOffMenu(CUIPopupMenu*, CUIControlBar*) { return TRUE; }
BOOL CUIFrameWnd::OnCloseMiniFrame(CUIMiniFrameWnd*) { return TRUE; }
BOOL CUIFrameWnd::OnCloseDockingBar(CUIBaseControlBar*) { return TRUE; }

BOOL CUIFrameWnd::FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId)
{
    m_helper.FillAddRemoveButtonsMenu(popup, resourceId);
    return TRUE;
}

CUIFrameKind* FindFrameKind(CWnd* frame) { return dynamic_cast<CUIFrameKind*>(frame); }

// ---- Creation ----

BOOL CUIFrameWnd::PrepareCreate(CREATESTRUCT& cs)
{
    m_dockManager.AttachToFrame(this);
    m_helper.dockManager = &m_dockManager;
    m_helper.ApplySavedPlacement(cs);
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CUIFrameWnd::LoadFrameResources(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_helper.frameResourceId = resourceId;
    CFrameHelper::LoadLargeIconsOption();
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context))
        return FALSE;
    m_helper.LoadFrameState();
    return TRUE;
}

// ---- Commands ----

BOOL CUIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (PrepareFrameCommand(m_helper, wParam, lParam)) {
    case frameCommandHandled:
        return TRUE;
    case frameCommandRefused:
        return FALSE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void CUIFrameWnd::OnContextHelp() { RunFrameContextHelp(this, m_inContextHelp); }

void CUIFrameWnd::ShowHelp(DWORD_PTR data, UINT command)
{
    if (!RepeatContextHelp(this, m_inContextHelp, data))
        CFrameWnd::WinHelp(data, command);
}

BOOL CUIFrameWnd::OnBarCheck(UINT id) { return HandleBarToggleCommand(m_dockManager, id); }

void CUIFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) { UpdateBarToggleCommand(m_dockManager, cmdUI); }

// ---- Menus ----

void CUIFrameWnd::UpdateFrameMenu(HMENU menu)
{
    CFrameWnd::OnUpdateFrameMenu(menu);
    CUIMenuBar* menuBar = m_helper.menuBar;
    if (IsLiveWindow(menuBar) && menuBar->IsWindowVisible()) {
        // The bar shows the frame's menus; the Windows menu is back only
        // for the menu an object active in place shares with the frame.
        COleClientItem* item = GetInPlaceActiveItem();
        ::SetMenu(m_hWnd, item != nullptr && item->GetInPlaceWindow() != nullptr ? menu : nullptr);
    }
}

COleClientItem* CUIFrameWnd::GetInPlaceActiveItem() { return FindInPlaceActiveItem(this); }

void CUIFrameWnd::ScheduleMenuUpdate(HMENU menu)
{
    UpdateFrameMenu(menu);
    m_nIdleFlags |= idleMenu;
}

// ---- Messages ----

LRESULT CUIFrameWnd::OnMenuChar(UINT character, UINT, CMenu*)
{
    LRESULT result = 0;
    return ProcessFrameMenuChar(m_helper, character, result) ? result : Default();
}

void CUIFrameWnd::HandleActivate(UINT state, CWnd* other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    // A click that activates the frame must not leave the bars it uncovers
    // unpainted until the next idle time.
    if (state == WA_CLICKACTIVE)
        UpdateWindow();
    else if (state == WA_INACTIVE && !CUIToolBar::IsCustomizeMode())
        m_helper.HandleDeactivate();
}

void CUIFrameWnd::OnActivateApp(BOOL active, DWORD threadId)
{
    CFrameWnd::OnActivateApp(active, threadId);
    m_dockManager.ShowFloatingFramesOnActivation(active);
}

void CUIFrameWnd::HandleClose()
{
    CloseLiveActivePopupMenu();
    m_helper.SaveStateOnClose();
    CFrameWnd::OnClose();
}

void CUIFrameWnd::HandleDestroy()
{
    DestroyFrameWindows(this, &m_dockManager);
    CFrameWnd::OnDestroy();
}

void CUIFrameWnd::OnSizing(UINT side, LPRECT rect)
{
    CFrameWnd::OnSizing(side, rect);
    AdjustDockingLayout(nullptr);
}

void CUIFrameWnd::HandleSize(UINT type, int cx, int cy)
{
    m_isMinimized = type == SIZE_MINIMIZED;
    m_dockManager.ShowFloatingFramesOnActivation(!m_isMinimized);
    if (m_isMinimized || type == SIZE_MAXIMIZED || m_wasMaximized) {
        CFrameWnd::OnSize(type, cx, cy);
        // Leaving or entering the maximised state changes every edge at
        // once: the whole frame is laid out again, not just the docking.
        if (type == SIZE_MAXIMIZED || (type == SIZE_RESTORED && m_wasMaximized))
            RelayoutFrame(TRUE);
        m_wasMaximized = type == SIZE_MAXIMIZED;
        return;
    }
    m_dockManager.inSize = TRUE;
    CFrameWnd::OnSize(type, cx, cy);
    m_dockManager.inSize = FALSE;
    AdjustDockingLayout(nullptr);
}

void CUIFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CUIFullScreenMode* fullScreen = m_helper.fullScreen;
    if (fullScreen == nullptr || !fullScreen->ApplyMinMaxInfo(info))
        CFrameWnd::OnGetMinMaxInfo(info);
}

LRESULT CUIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    m_dockManager.BroadcastToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    // The framework's idle step still runs its delayed layout and prompt.
    CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    return 0;
}

void CUIFrameWnd::OnCustomize()
{
    CUIToolbarCustomize* sheet = new CUIToolbarCustomize(this, TRUE, 15, nullptr);
    if (!sheet->Create())
        delete sheet;
}

CUIFrameWnd::PreprocessResult CUIFrameWnd::PreprocessMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (CUIPopupMenu* popup = LiveActivePopupMenu()) {
            if (msg->wParam == VK_MENU) {
                popup->SendMessage(WM_CLOSE);
                return preprocessConsumed;
            }
        }
        return m_helper.ProcessKeyDown(msg, nullptr) ? preprocessConsumed : preprocessPass;
    case WM_CONTEXTMENU:
        // The popup that holds the keyboard takes the request.
        return LiveActivePopupMenu() != nullptr ? preprocessConsumed : preprocessPass;

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        return RouteNonClientClick(m_helper, msg) ? preprocessConsumed : preprocessPass;

    case WM_KEYDOWN: {
        BOOL translate = TRUE;
        if (PreprocessFrameKeyDown(this, m_helper, m_dockManager, msg, translate))
            return preprocessConsumed;
        return translate ? preprocessPass : preprocessNoTranslate;
    }

    case WM_SYSKEYUP:
        return PreprocessMenuBarKeyUp(this, m_helper, msg) ? preprocessConsumed : preprocessPass;

    case WM_MOUSEMOVE:
        return IsMoveOutsideOpenPopup(msg) ? preprocessConsumed : preprocessPass;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return RouteClientClick(m_helper, msg) ? preprocessConsumed : preprocessPass;
    default:
        return preprocessPass;
    }
}

LRESULT CUIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system's keyboard menu (Alt or F10 released alone) has nothing to
    // show while the menu bar stands in for the frame's menu. Wine also
    // sends it for an Alt released after Alt with a mnemonic, since the
    // mnemonic's key-down never reached the default handling, and its menu
    // loop would then hold the keyboard. Alt+Space still opens the system
    // menu.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam != ' ' && IsLiveWindow(m_helper.menuBar))
        return 0;
    LRESULT result = 0;
    if (HandleUserToolbarMessage(m_helper, message, lParam, result))
        return result;
    if (message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED) {
        const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        RefreshAfterSystemChange(this);
        return result;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CUIFrameWnd::PreTranslateMessage(MSG* msg)
{
    switch (PreprocessMessage(msg)) {
    case preprocessConsumed:
        return TRUE;
    case preprocessNoTranslate:
        return FALSE;
    default:
        if (CFrameWnd::PreTranslateMessage(msg))
            return TRUE;
        return CloseOnAltF4(msg, m_hWnd);
    }
}
