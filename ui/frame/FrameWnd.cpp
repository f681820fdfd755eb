#include "ui/frame/FrameWnd.h"

#include "framework/App.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/DialogMenuSupport.h"

IMPLEMENT_DYNCREATE(CUIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CUIFrameWnd, CFrameWnd)
    ON_WM_MENUCHAR()
    ON_WM_ACTIVATE()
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

BOOL IsLive(const CWnd* wnd) { return wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()); }

CUIPopupMenu* LivePopup()
{
    CUIPopupMenu* popup = ActivePopupMenu;
    return IsLive(popup) ? popup : nullptr;
}

} // namespace

CUIFrameWnd::CUIFrameWnd()
    : m_helper(this), m_inContextHelp(FALSE), m_wasMaximized(FALSE), m_isMinimized(FALSE), m_inRecalc(FALSE)
{
    m_dockManager.Create(this);
    m_helper.dockManager = &m_dockManager;
    if (GetTearOffIdSource() == nullptr)
        SetTearOffIdSource(&g_tearOffPoolSource);
    if (GetMenuLayoutSource() == nullptr)
        SetMenuLayoutSource(&g_menuCacheLayoutSource);
}

CUIFrameWnd::~CUIFrameWnd()
{
    if (ActivePopupMenu != nullptr && !IsLive(ActivePopupMenu))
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
    return m_dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, exclude);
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
}

void CUIFrameWnd::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame) { m_dockManager.ClampFloatingFrame(miniFrame); }

void CUIFrameWnd::PositionClientWindow()
{
    CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (view == nullptr)
        return;
    CRect rect = m_dockManager.clientRect;
    view->ModifyStyle(0, WS_CLIPSIBLINGS);
    ::SetWindowPos(view->GetSafeHwnd(), HWND_BOTTOM, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOACTIVATE);
}

void CUIFrameWnd::RecalcLayout(BOOL)
{
    if (m_inRecalc || GetSafeHwnd() == nullptr || IsIconic())
        return;
    m_inRecalc = TRUE;
    m_dockManager.ArrangeDockingLayout(nullptr);
    PositionClientWindow();
    m_inRecalc = FALSE;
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

// ---- Creation ----

BOOL CUIFrameWnd::LoadFrameResources(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_helper.frameResourceId = resourceId;
    return CFrameWnd::LoadFrame(resourceId, style, parent, context);
}

// ---- Commands ----

BOOL CUIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (lParam == 0 && HIWORD(wParam) == 1) {
        CUIToolBar::RecordCommandUse(id);
        if (LivePopup() != nullptr) {
            m_helper.ProcessKeyDown(VK_ESCAPE, nullptr);
            return TRUE;
        }
        if (g_userToolsManager != nullptr && g_userToolsManager->InvokeTool(id))
            return TRUE;
    }
    if (CUIToolBar::IsCustomizeMode())
        return FALSE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CUIFrameWnd::OnBarCheck(UINT id) { return HandleBarToggleCommand(m_dockManager, id); }

void CUIFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) { UpdateBarToggleCommand(m_dockManager, cmdUI); }

// ---- Menus ----

void CUIFrameWnd::OnUpdateFrameMenu(HMENU menu)
{
    CFrameWnd::OnUpdateFrameMenu(menu);
    CUIMenuBar* menuBar = m_helper.menuBar;
    if (IsLive(menuBar) && menuBar->IsWindowVisible()) {
        CWnd* item = GetInPlaceActiveItem();
        ::SetMenu(m_hWnd, item != nullptr && item->GetSafeHwnd() != nullptr ? menu : nullptr);
    }
}

// ---- Messages ----

LRESULT CUIFrameWnd::OnMenuChar(UINT character, UINT, CMenu*)
{
    if (m_helper.ProcessMnemonicKey(character))
        return (LRESULT)(DWORD)0xFFFF0002;
    return Default();
}

void CUIFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CFrameWnd::OnActivate(state, other, minimized);
    if (state == WA_CLICKACTIVE)
        UpdateWindow();
    else if (state == WA_INACTIVE && !CUIToolBar::IsCustomizeMode())
        m_helper.HandleDeactivate();
}

CUIFrameWnd::PreprocessResult CUIFrameWnd::PreprocessMessage(MSG* msg)
{
    CUIMenuBar* menuBar = IsLive(m_helper.menuBar) ? m_helper.menuBar : nullptr;
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (CUIPopupMenu* popup = LivePopup()) {
            if (msg->wParam == VK_MENU) {
                popup->SendMessage(WM_CLOSE);
                return preprocessConsumed;
            }
        }
        return m_helper.ProcessKeyDown((UINT)msg->wParam, nullptr) ? preprocessConsumed : preprocessPass;
    case WM_CONTEXTMENU:
        // The popup that holds the keyboard takes the request.
        return LivePopup() != nullptr ? preprocessConsumed : preprocessPass;

    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        return m_helper.ProcessMouseClick(msg->message, (short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam),
                                          CWnd::FromHandle(msg->hwnd))
                   ? preprocessConsumed
                   : preprocessPass;

    case WM_KEYDOWN: {
        if (CFrameHelper::IsPlainHelpKey(msg))
            return preprocessPass;
        BOOL translate = TRUE;
        if (m_helper.ProcessKeyDown((UINT)msg->wParam, &translate))
            return preprocessConsumed;
        if (msg->wParam == VK_ESCAPE)
            m_dockManager.GetSmartDockingController()->CancelDrag();
        return translate ? preprocessPass : preprocessNoTranslate;
    }

    case WM_SYSKEYUP:
        if (menuBar && (msg->wParam == VK_MENU || msg->wParam == VK_F10)) {
            if (::GetFocus() != menuBar->GetSafeHwnd()) {
                if ((msg->lParam & 0x20000000) == 0)
                    menuBar->SetFocus();
            } else {
                SetFocus();
            }
            return preprocessConsumed;
        }
        return LivePopup() != nullptr ? preprocessConsumed : preprocessPass;

    case WM_MOUSEMOVE: {
        CPoint point((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
        ::ClientToScreen(msg->hwnd, &point);
        return CUIDialogMenuSupport::IsClickOutsideOpenPopup(point.x, point.y) ? preprocessConsumed : preprocessPass;
    }

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        CPoint point((short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam));
        ::ClientToScreen(msg->hwnd, &point);
        if (m_helper.ProcessMouseClick(msg->message, point.x, point.y, CWnd::FromHandle(msg->hwnd)) ||
            !::IsWindow(msg->hwnd))
            return preprocessConsumed;
        return preprocessPass;
    }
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
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && lParam != ' ' && IsLive(m_helper.menuBar))
        return 0;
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
        return CFrameWnd::PreTranslateMessage(msg);
    }
}
