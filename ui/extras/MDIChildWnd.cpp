/*
 * Runs a document window that has its own dock manager, and keeps its bars, view and document tab
 * in step with the MDI frame around it. Size changes and layout requests go to the dock manager
 * first, and the view then fills the rectangle it leaves free. Changes of title, icon and
 * activation go to the frame's client area, which updates the tabs. The WS_SYSMENU style is the
 * switch between the captioned and the tabbed look: losing it stores the window's place and covers
 * the MDI client, regaining it restores both. Much of this depends on m_mdiFrame, which is set
 * during creation and stays null under another kind of frame.
 */
#include "ui/extras/MDIChildWnd.h"

#include <vector>
#include "framework/Document.h"
#include "framework/PreviewState.h"
#include "framework/Splitter.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/extras/FullScreen.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/PopupMenu.h"

IMPLEMENT_DYNCREATE(CUIMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CUIMDIChildWnd, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_DESTROY()
    ON_WM_GETMINMAXINFO()
    ON_WM_STYLECHANGED()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_SETICON, OnSetIcon)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

namespace {

// Set while a child handles its activation: the client area's selection of
// the tab activates children in turn.
BOOL g_inChildActivation = FALSE;

// Only gathers the handles, so that OnDestroy destroys windows after the enumeration has ended.
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectChildWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

CUIMDIChildWnd::CUIMDIChildWnd()
    : tabGroup(nullptr), closing(FALSE), normalRect(0, 0, 0, 0), m_mdiFrame(nullptr), m_maximized(FALSE),
      m_minimized(FALSE), m_inRecalc(FALSE)
{
}

CUIMDIChildWnd::~CUIMDIChildWnd() {}

// ---- Dock manager ----

BOOL CUIMDIChildWnd::RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail)
{
    return dockManager.RegisterControlBar(bar, addAtTail, FALSE);
}

BOOL CUIMDIChildWnd::RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after)
{
    return dockManager.RegisterControlBarBeside(bar, neighbour, after);
}

void CUIMDIChildWnd::UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy, BOOL relayout)
{
    dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
}

CUIBaseControlBar* CUIMDIChildWnd::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass)
{
    return dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, nullptr);
}

BOOL CUIMDIChildWnd::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
{
    return dockManager.HitTestDockEdge(point, alignment, outerEdge);
}

BOOL CUIMDIChildWnd::DockBar(CUIBaseControlBar* bar, UINT dockBarId)
{
    if (bar == nullptr)
        return FALSE;
    // The answer is taken before the flag is cleared, so a bar that could float still takes the
    // docking branch below even if it cannot resize.
    const BOOL canFloat = bar->CanFloat();
    if (canFloat)
        bar->SetBehaviourFlags(bar->GetBehaviourFlags() & ~(DWORD)UIBAR_CAN_FLOAT);
    if (canFloat || bar->CanResize()) {
        bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        return dockManager.DockBarToEdge(bar, dockBarId, nullptr);
    }
    return RegisterControlBar(bar, TRUE);
}

void CUIMDIChildWnd::SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate)
{
    ::SetBarVisible(bar, show, delay, activate);
}

BOOL CUIMDIChildWnd::OnBarCheck(UINT id) { return HandleBarToggleCommand(dockManager, id); }

void CUIMDIChildWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) { UpdateBarToggleCommand(dockManager, cmdUI); }

BOOL CUIMDIChildWnd::FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId)
{
    // The menu is filled by the helper of the surrounding MDI frame, not by the child. Without a
    // helper the popup stays as it was, and the answer is still TRUE.
    if (CFrameHelper* helper = FindFrameHelper(m_mdiFrame))
        helper->FillAddRemoveButtonsMenu(popup, resourceId);
    return TRUE;
}

// ---- Virtual operations ----

void CUIMDIChildWnd::AdjustDockingLayout(HDWP hdwp)
{
    // A call that arrives while the dock manager is arranging is dropped, which keeps the layout
    // from nesting. Otherwise the bars are arranged before PlaceView, which reads the resulting
    // clientRect.
    if (dockManager.arranging)
        return;
    dockManager.ArrangeDockingLayout(hdwp);
    PlaceView();
}

BOOL CUIMDIChildWnd::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame)
{
    return dockManager.ClampFloatingFrame(miniFrame);
}

BOOL CUIMDIChildWnd::GetButtonTooltipHook(CUIToolbarButton*, CString&) { return FALSE; }

CString CUIMDIChildWnd::GetFrameText()
{
    CString text;
    // Before the window exists, or after it is gone, the label is empty.
    if (m_hWnd != nullptr)
        GetWindowText(text);
    return text;
}

HICON CUIMDIChildWnd::GetFrameIcon()
{
    if (m_hWnd == nullptr)
        return nullptr;
    HICON icon = (HICON)::SendMessageA(m_hWnd, WM_GETICON, ICON_SMALL, 0);
    if (icon == nullptr)
        icon = (HICON)::GetClassLongPtrA(m_hWnd, GCLP_HICONSM);
    return icon;
}

BOOL CUIMDIChildWnd::CanShowOnTab() { return TRUE; }

BOOL CUIMDIChildWnd::IsExcludedFromSave() { return FALSE; }

CString CUIMDIChildWnd::GetDocumentName(CObject** state)
{
    if (state != nullptr)
        *state = nullptr;
    CDocument* document = GetActiveDocument();
    return document != nullptr ? document->GetPathName() : CString();
}

// ---- Placement ----

BOOL CUIMDIChildWnd::UsesTabGroups() const
{
    return m_mdiFrame != nullptr && m_mdiFrame->GetClientArea().IsTabGroupsMode();
}

void CUIMDIChildWnd::PlaceView()
{
    CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (view == nullptr || view->GetSafeHwnd() == nullptr)
        return;
    // The clip styles are only added. A splitter does not get WS_CLIPCHILDREN here, other views
    // do.
    const DWORD clip = view->IsKindOf(RUNTIME_CLASS(CSplitterWnd)) ? WS_CLIPSIBLINGS : WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    view->ModifyStyle(0, clip);
    // The border space is taken off each side: a clientRect of (0, 30, 400, 300) with borders of 2
    // gives (2, 32, 398, 298). HWND_BOTTOM then keeps the view beneath its sibling bars.
    CRect rect = dockManager.clientRect;
    rect.left += m_rectBorder.left;
    rect.top += m_rectBorder.top;
    rect.right -= m_rectBorder.right;
    rect.bottom -= m_rectBorder.bottom;
    ::SetWindowPos(view->GetSafeHwnd(), HWND_BOTTOM, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
}

void CUIMDIChildWnd::CoverClient()
{
    HWND client = ::GetParent(m_hWnd);
    if (client == nullptr)
        return;
    CRect area;
    ::GetClientRect(client, &area);
    CRect window;
    CRect inside;
    GetWindowRect(&window);
    GetClientRect(&inside);
    ClientToScreen(&inside);
    // The area grows by the child's own borders, so that they fall outside the MDI client. With a
    // client 400 wide and borders of 8, the left edge goes from 0 to -8 and the right from 400 to
    // 408: a window 416 wide whose inside is exactly 400.
    area.left -= inside.left - window.left;
    area.top -= inside.top - window.top;
    area.right += window.right - inside.right;
    area.bottom += window.bottom - inside.bottom;
    SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMDIChildWnd::RefreshTabs()
{
    // Titles and icons can change while there is no toolkit frame or its client area has no
    // window; there are no tabs to refresh then.
    if (m_mdiFrame == nullptr)
        return;
    CUIMainClientAreaWnd& clientArea = m_mdiFrame->GetClientArea();
    if (clientArea.GetSafeHwnd() == nullptr)
        return;
    if (clientArea.IsTabGroupsMode())
        clientArea.UpdateTabGroups(FALSE);
    else
        clientArea.UpdateDocumentTabs(FALSE);
}

// ---- Creation ----

BOOL CUIMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // This runs before the window is created, so the dock manager knows its frame by the time the
    // first window messages arrive.
    dockManager.AttachToFrame(this);
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CUIMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // An MDI child's parent is the MDI client, and the frame is the parent of that.
    // FromHandlePermanent finds only objects already attached to a handle and makes no temporary
    // one, so the class test sees the real frame.
    HWND client = ::GetParent(m_hWnd);
    CWnd* frame = client != nullptr ? CWnd::FromHandlePermanent(::GetParent(client)) : nullptr;
    m_mdiFrame = frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CUIMDIFrameWnd)) ? static_cast<CUIMDIFrameWnd*>(frame)
                                                                                  : nullptr;
    // A child created without a system menu starts in the tabbed look. Its requested place is
    // stored before CoverClient overwrites it: x 20, y 30, 300 by 200 becomes (20, 30, 320, 230).
    // Redrawing of the client is off meanwhile, so the jump does not show.
    if ((lpcs->style & WS_SYSMENU) == 0 && client != nullptr) {
        ::SendMessageA(client, WM_SETREDRAW, FALSE, 0);
        normalRect.SetRect(lpcs->x, lpcs->y, lpcs->x + lpcs->cx, lpcs->y + lpcs->cy);
        if (m_mdiFrame != nullptr && !UsesTabGroups())
            CoverClient();
        ::SendMessageA(client, WM_SETREDRAW, TRUE, 0);
    }
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    return 0;
}

// ---- Activation and titles ----

void CUIMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated)
{
    // This stands before the guard, so floating frames follow nested activations as well.
    dockManager.ShowFloatingFramesOnActivation(activate);
    // Selecting a tab below can activate children again. The flag is shared by the children, so
    // such a nested call ends here and does not select a tab in turn.
    if (g_inChildActivation)
        return;
    g_inChildActivation = TRUE;
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (activate && m_mdiFrame != nullptr && activated != nullptr) {
        CUIMainClientAreaWnd& clientArea = m_mdiFrame->GetClientArea();
        if (clientArea.GetSafeHwnd() != nullptr)
            clientArea.SelectChildTab(activated->GetSafeHwnd());
    }
    g_inChildActivation = FALSE;
}

void CUIMDIChildWnd::ActivateFrame(int showCommand)
{
    // The order matters: a child without a system menu would be maximised, but tab-groups mode
    // overrides that with a normal show, since the groups place the window.
    if ((GetStyle() & WS_SYSMENU) == 0)
        showCommand = SW_SHOWMAXIMIZED;
    if (UsesTabGroups())
        showCommand = SW_SHOWNORMAL;
    CMDIChildWnd::ActivateFrame(showCommand);
}

LRESULT CUIMDIChildWnd::OnSetText(WPARAM, LPARAM)
{
    // Default stores the new text first, because the refreshed tab takes its label from the
    // window's text.
    const LRESULT result = Default();
    RefreshTabs();
    return result;
}

LRESULT CUIMDIChildWnd::OnSetIcon(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    RefreshTabs();
    return result;
}

void CUIMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    RefreshTabs();
}

BOOL CUIMDIChildWnd::PreTranslateMessage(MSG* msg)
{
    // While a popup menu is open, FALSE lets key messages pass on untranslated, so the base class
    // cannot use them up as accelerators.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_mdiFrame != nullptr &&
        IsLiveWindow(ActivePopupMenu))
        return FALSE;
    // Escape during a mouse capture by the tab window asks that window to cancel. The key itself
    // still goes on to the base class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && tabGroup != nullptr &&
        tabGroup->GetSafeHwnd() != nullptr && ::GetCapture() == tabGroup->GetSafeHwnd()) {
        tabGroup->PostMessage(WM_CANCELMODE);
    }
    return CMDIChildWnd::PreTranslateMessage(msg);
}

// ---- Size and layout ----

void CUIMDIChildWnd::OnSize(UINT type, int cx, int cy)
{
    if (closing)
        return;
    m_minimized = type == SIZE_MINIMIZED;
    // m_maximized still holds the previous state here. When a maximised child is restored, the
    // type is SIZE_RESTORED and the flag is TRUE, so the layout is redone and the flag then
    // cleared; the next plain resize takes the path below.
    if (m_minimized || type == SIZE_MAXIMIZED || m_maximized) {
        CMDIChildWnd::OnSize(type, cx, cy);
        if (type == SIZE_MAXIMIZED || (type == SIZE_RESTORED && m_maximized))
            RecalcLayout(TRUE);
        m_maximized = type == SIZE_MAXIMIZED;
        return;
    }
    dockManager.inSize = TRUE;
    CMDIChildWnd::OnSize(type, cx, cy);
    AdjustDockingLayout(nullptr);
    dockManager.inSize = FALSE;
}

void CUIMDIChildWnd::OnSizing(UINT side, LPRECT rect)
{
    CMDIChildWnd::OnSizing(side, rect);
    CRect current;
    GetWindowRect(&current);
    // The proposed rectangle is compared with the current window by size only, so a drag step that
    // changes neither width nor height costs no layout.
    if (rect != nullptr &&
        (rect->right - rect->left != current.Width() || rect->bottom - rect->top != current.Height()))
        AdjustDockingLayout(nullptr);
}

void CUIMDIChildWnd::RecalcLayout(BOOL notify)
{
    // Placing bars and the view can ask for a layout again, so both this class's flag and the
    // framework's stop a nested run. m_inRecalc has to be cleared on both ways out, or later calls
    // would do nothing.
    if (m_inRecalc || m_bInRecalcLayout || GetSafeHwnd() == nullptr || IsIconic())
        return;
    m_inRecalc = TRUE;
    if (dockManager.printPreview) {
        if (!PlacePrintPreviewView(this, dockManager, notify))
            CMDIChildWnd::RecalcLayout(notify);
        m_inRecalc = FALSE;
        return;
    }
    dockManager.RecalcBarLayouts(notify);
    PlaceView();
    m_inRecalc = FALSE;
}

void CUIMDIChildWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state)
{
    dockManager.SwitchPreviewMode(preview, state);
    // The states are copied after the dock manager has handled the switch and put back after the
    // base class, so whatever the base class does to dwStates does not last.
    const DWORD states = state != nullptr ? state->dwStates : 0;
    CMDIChildWnd::OnSetPreviewMode(preview, state);
    if (state != nullptr)
        state->dwStates = states;
    AdjustDockingLayout(nullptr);
    RecalcLayout(TRUE);
}

void CUIMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // With document tabs or tab groups the client area sizes the windows
    // itself: they never take the full-screen size.
    CFrameHelper* helper = FindFrameHelper(m_mdiFrame);
    CUIFullScreenMode* fullScreen = helper != nullptr ? helper->fullScreen : nullptr;
    const BOOL tabbed = m_mdiFrame != nullptr && (m_mdiFrame->GetClientArea().IsDocumentTabsMode() ||
                                                  m_mdiFrame->GetClientArea().IsTabGroupsMode());
    // The test for tabs comes before ApplyMinMaxInfo, so a tabbed child leaves info untouched
    // until the base class fills it.
    if (fullScreen == nullptr || tabbed || !fullScreen->ApplyMinMaxInfo(info))
        CMDIChildWnd::OnGetMinMaxInfo(info);
}

// ---- The tabbed look ----

void CUIMDIChildWnd::OnStyleChanged(int styleType, LPSTYLESTRUCT style)
{
    Default();
    // The exclusive or keeps the bits that differ between old and new style; unless WS_SYSMENU is
    // one of them, the look has not changed.
    if (styleType != GWL_STYLE || style == nullptr || ((style->styleOld ^ style->styleNew) & WS_SYSMENU) == 0)
        return;
    HWND client = ::GetParent(m_hWnd);
    if (client == nullptr)
        return;
    // Windows applies changed border styles only after SWP_FRAMECHANGED. The other flags leave
    // place, size, order and activation alone.
    const UINT frameChanged = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (style->styleNew & WS_SYSMENU) {
        // In tab-groups mode the window stays where its group put it, and the client keeps its
        // present edge.
        if (m_mdiFrame == nullptr || UsesTabGroups())
            return;
        ::SetWindowLongA(client, GWL_EXSTYLE, ::GetWindowLongA(client, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        ::SetWindowPos(client, nullptr, 0, 0, 0, 0, frameChanged);
        SetWindowPos(nullptr, normalRect.left, normalRect.top, normalRect.Width(), normalRect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Only a normal window's place is worth returning to, so a maximised or minimised one keeps
    // the earlier normalRect. The screen rectangle is mapped to client coordinates because
    // SetWindowPos expects those for a child window.
    if ((style->styleNew & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) {
        CRect window;
        GetWindowRect(&window);
        ::MapWindowPoints(nullptr, client, reinterpret_cast<LPPOINT>(&window), 2);
        normalRect = window;
    }
    ::SetWindowLongA(client, GWL_EXSTYLE, ::GetWindowLongA(client, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    ::SetWindowPos(client, nullptr, 0, 0, 0, 0, frameChanged);
    // The client edge is removed first, so CoverClient measures the client area at its final size.
    if (m_mdiFrame != nullptr && !UsesTabGroups())
        CoverClient();
}

// ---- Destruction and idle ----

void CUIMDIChildWnd::OnDestroy()
{
    // The loop walks a copy, since destroying a mini frame may change the manager's own list. Each
    // pointer is tested for a live window before use, as an earlier destruction may have taken it
    // along.
    const std::vector<CUIMiniFrameWnd*> miniFrames = dockManager.GetMiniFrames();
    for (CUIMiniFrameWnd* miniFrame : miniFrames) {
        if (IsLiveWindow(miniFrame) && miniFrame->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd)))
            miniFrame->DestroyWindow();
    }
    std::vector<HWND> windows;
    ::EnumChildWindows(m_hWnd, CollectChildWindow, reinterpret_cast<LPARAM>(&windows));
    // The enumeration also returns nested windows. Only direct children are destroyed here, and
    // their descendants go with them; IsWindow skips handles that have already gone.
    for (HWND window : windows) {
        if (::IsWindow(window) && ::GetParent(window) == m_hWnd)
            ::DestroyWindow(window);
    }
    tabGroup = nullptr;
    CMDIChildWnd::OnDestroy();
}

LRESULT CUIMDIChildWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // The mini frames get the idle update from here, so that buttons on floating bars are
    // refreshed along with the child's own.
    dockManager.BroadcastToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    return CMDIChildWnd::OnIdleUpdateCmdUI(wParam, lParam);
}
