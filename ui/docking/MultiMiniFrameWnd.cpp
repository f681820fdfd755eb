/*
 * Runs a floating frame window that holds several docking panes at once, arranged in a tree owned
 * by containerManager, while barWindow keeps the handle of one held bar. When the manager's list
 * is empty, many methods fall back to the single-bar base frame, which also serves a bar that is
 * no docking pane. Docking, removing or replacing a pane changes the tree first and then the
 * frame's own handles, timer or layout. A frame that loses its last tree pane is not destroyed on
 * the spot: a posted message comes back through WindowProc to CheckEmpty, which hides or destroys
 * the window.
 */
#include "ui/docking/MultiMiniFrameWnd.h"

#include <vector>

#include "framework/Archive.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"

namespace {

// The behaviour flag of a pane whose floating frame rolls up to its caption.
const DWORD kRollUpBehaviour = 0x10;
const UINT_PTR kRollUpTimer = 5;
// SetTimer takes milliseconds, so the roll-up timer ticks about four times a second.
const UINT kRollUpPeriod = 250;

// A layout pass moves this many windows in one deferred batch at first.
const int kDeferredWindows = 20;

// Gives null both for a null pointer and for a bar of another class, so callers need one test to
// choose between the tree and the base frame.
CUIDockingControlBar* AsPane(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))
               ? static_cast<CUIDockingControlBar*>(pWnd)
               : nullptr;
}

} // namespace

// VERSIONABLE_SCHEMA makes MFC pass a record with a different schema number on to Serialize
// instead of rejecting it; new records are stamped with 2.
IMPLEMENT_SERIAL(CUIMultiMiniFrameWnd, CUIMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CUIMultiMiniFrameWnd, CUIMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIMultiMiniFrameWnd::CUIMultiMiniFrameWnd() : lastFocusedPane(nullptr) {}

CUIMultiMiniFrameWnd::~CUIMultiMiniFrameWnd() = default;

// ---- The archive record ----

void CUIMultiMiniFrameWnd::Serialize(CArchive& ar)
{
    // Both directions handle the frame's part before the tree. A change of order on one side has
    // to be made on the other too, or the tree is read from the wrong place in the archive.
    if (ar.IsStoring()) {
        SerializeFrameFields(ar);
        containerManager.Serialize(ar);
        return;
    }
    CUIMiniFrameWnd::Serialize(ar);
    try {
        containerManager.Serialize(ar);
    } catch (...) {
        // The archive deletes this object when the read fails: the window,
        // its inner sliders and the tabbed panes the node records made must
        // not outlive it.
        containerManager.DestroyLoadedWindows();
        DestroyHalfLoadedWindow();
        throw;
    }
}

// ---- The panes the frame holds ----

CUIBaseControlBar* CUIMultiMiniFrameWnd::HeldBar() const
{
    // A pane that docked elsewhere with the rest of the tree is no longer
    // held, whatever the handle says.
    if (barWindow == nullptr || !::IsWindow(barWindow) || ::GetParent(barWindow) != m_hWnd)
        return nullptr;
    return UI_PERMANENT_AS(CUIBaseControlBar, barWindow);
}

// Hidden panes count too. An empty list with a toolbar held through barWindow gives 1, but an
// empty list with a docking pane still named by barWindow gives 0.
int CUIMultiMiniFrameWnd::GetBarCount() const
{
    int count = (int)containerManager.GetBarList().GetCount();
    // A bar that is no docking pane never enters the tree: the frame holds
    // it as a single-bar frame would.
    CUIBaseControlBar* pHeld = HeldBar();
    if (count == 0 && pHeld != nullptr && AsPane(pHeld) == nullptr)
        count = 1;
    return count;
}

// Tests each pane's own WS_VISIBLE style rather than IsWindowVisible, which would also ask the
// parents. Three panes with one hidden therefore give 2 even while the whole frame is hidden.
int CUIMultiMiniFrameWnd::GetVisibleBarCount() const
{
    if (containerManager.GetBarList().IsEmpty())
        return CUIMiniFrameWnd::GetVisibleBarCount();
    int count = 0;
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane) && (pPane->GetStyle() & WS_VISIBLE) != 0)
            count++;
    }
    return count;
}

// Prefers the held bar, then the first visible pane, then the first pane of the tree even if
// hidden. The result is null when none of these has a live window.
CWnd* CUIMultiMiniFrameWnd::GetFirstBar() const
{
    if (CUIBaseControlBar* pHeld = HeldBar())
        return pHeld;
    if (CWnd* pVisible = GetFirstVisibleBar())
        return pVisible;
    CUIDockingControlBar* pFirst = containerManager.GetFirstBar();
    return IsLiveWindow(pFirst) ? pFirst : nullptr;
}

CWnd* CUIMultiMiniFrameWnd::GetFirstVisibleBar() const
{
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane) && (pPane->GetStyle() & WS_VISIBLE) != 0)
            return pPane;
    }
    return nullptr;
}

// With tree panes, the text is the pane's title only while exactly one is visible. With two or
// more it is empty, because the panes then show their own captions.
CString CUIMultiMiniFrameWnd::GetCaptionText() const
{
    CString text;
    if (containerManager.GetBarList().IsEmpty())
        return CUIMiniFrameWnd::GetCaptionText();
    if (GetVisibleBarCount() == 1) {
        if (CWnd* pPane = GetFirstVisibleBar())
            pPane->GetWindowText(text);
    }
    return text;
}

// One live pane is enough, but the consent must be mutual: the pane accepts the target and the
// target accepts the pane. An empty tree gives FALSE.
BOOL CUIMultiMiniFrameWnd::IsDockableTo(CUIBaseControlBar* pTarget) const
{
    if (pTarget == nullptr)
        return FALSE;
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane) && pPane->AcceptsBar(pTarget) && pTarget->AcceptsBar(pPane))
            return TRUE;
    }
    return FALSE;
}

BOOL CUIMultiMiniFrameWnd::CanBarsBeTabbed() const
{
    const std::vector<CUIDockingControlBar*> panes = containerManager.GetBars();
    // An empty tree has to leave here, since the loop below would find no objection and answer
    // TRUE.
    if (panes.empty())
        return CUIMiniFrameWnd::CanBarsBeTabbed();
    for (CUIDockingControlBar* pPane : panes) {
        if (!IsLiveWindow(pPane) || !pPane->AllowsTabbing())
            return FALSE;
    }
    return TRUE;
}

// A null pane clears the title but leaves the icons as they were.
void CUIMultiMiniFrameWnd::TakeTitleFromPane(CWnd* pPane)
{
    CString title;
    if (pPane != nullptr)
        pPane->GetWindowText(title);
    SetWindowText(title);
    if (pPane != nullptr) {
        SetIcon(pPane->GetIcon(TRUE), TRUE);
        SetIcon(pPane->GetIcon(FALSE), FALSE);
    }
}

void CUIMultiMiniFrameWnd::SetDockedBar(CUIBaseControlBar* pBar)
{
    if (pBar == nullptr)
        return;
    // Only the first bar enters through this branch. Once the tree has a pane, a further call just
    // gives the roll-up timer a chance to start.
    if (containerManager.GetBarList().IsEmpty()) {
        if (CUIDockingControlBar* pPane = AsPane(pBar))
            containerManager.AddBar(pPane);
        CUIMiniFrameWnd::SetDockedBar(pBar);
    }
    StartRollUpIfAllowed();
}

void CUIMultiMiniFrameWnd::RemoveDockedBar(CUIBaseControlBar* pBar, BOOL destroyWhenEmpty, BOOL hideWhenEmpty)
{
    if (pBar == nullptr)
        return;
    CUIDockingControlBar* pPane = AsPane(pBar);
    if (pPane == nullptr || containerManager.GetBarList().Find(pPane) == nullptr) {
        CUIMiniFrameWnd::RemoveDockedBar(pBar, destroyWhenEmpty, hideWhenEmpty);
        return;
    }
    containerManager.RemoveBar(pPane);
    // OnSetFocus would otherwise try the handle of a pane that has left.
    if (lastFocusedPane == pPane->m_hWnd)
        lastFocusedPane = nullptr;
    if (containerManager.GetBarList().IsEmpty()) {
        CUIMiniFrameWnd::UpdateFloatingBarIndex(pPane, FALSE);
        if (barWindow == pPane->m_hWnd)
            barWindow = nullptr;
        SetWindowText("");
        // The parameter hides the member of the same name, so this-> is required. CheckEmpty reads
        // the member later, when the posted message arrives.
        this->hideWhenEmpty = hideWhenEmpty;
        if (hideWhenEmpty) {
            // Left behind by a drag that goes on: the drag still needs the
            // window, the check-empty message ends it later.
            ShowWindow(SW_HIDE);
        }
        // Never destroyed inside the call: the frame may be handling the
        // message that took its last pane.
        PostMessage(GetCheckEmptyMiniFrameMessage());
        StopRollUpIfNotAllowed();
        return;
    }
    CUIMiniFrameWnd::UpdateFloatingBarIndex(pPane, FALSE);
    // The handle moves on to the first remaining pane if it named the removed one or no longer
    // names a child of this frame.
    if (barWindow == pPane->m_hWnd || HeldBar() == nullptr)
        barWindow = containerManager.GetFirstBar() != nullptr ? containerManager.GetFirstBar()->m_hWnd : nullptr;
    // Panes remain but none shows. The posted check then only hides the frame, because the list is
    // not empty.
    if (GetVisibleBarCount() == 0)
        PostMessage(GetCheckEmptyMiniFrameMessage());
    UpdatePaneCaptions();
    AdjustLayout();
    SendMessage(WM_NCPAINT);
    StopRollUpIfNotAllowed();
}

void CUIMultiMiniFrameWnd::ReplaceDockedBar(CUIBaseControlBar* pOld, CUIBaseControlBar* pNew)
{
    CUIDockingControlBar* pOldPane = AsPane(pOld);
    CUIDockingControlBar* pNewPane = AsPane(pNew);
    if (pOldPane == nullptr || pNewPane == nullptr) {
        CUIMiniFrameWnd::ReplaceDockedBar(pOld, pNew);
        return;
    }
    containerManager.ReplaceBar(pOldPane, pNewPane);
    CUIMiniFrameWnd::UpdateFloatingBarIndex(pOldPane, FALSE);
    CUIMiniFrameWnd::UpdateFloatingBarIndex(pNewPane, TRUE);
    if (barWindow == pOldPane->m_hWnd || HeldBar() == nullptr)
        barWindow = pNewPane->m_hWnd;
    // Cleared rather than passed to the new pane, so the next focus goes to the first visible
    // pane.
    if (lastFocusedPane == pOldPane->m_hWnd)
        lastFocusedPane = nullptr;
    StartRollUpIfAllowed();
}

void CUIMultiMiniFrameWnd::ValidateDockedBar()
{
    if (CUIBarContainer* pRoot = containerManager.GetRoot())
        pRoot->ForgetDeadBars();
    std::vector<CUIDockingControlBar*> gone;
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        // A live pane with a control id other than -1 stays. One with id -1 stays only if it is a
        // tabbed bar with at least one tab; dead panes and tabbed bars without tabs are collected
        // for removal.
        if (IsLiveWindow(pPane) && pPane->GetDlgCtrlID() != -1)
            continue;
        CUIBaseTabbedBar* pTabbed = IsLiveWindow(pPane) ? UI_PERMANENT_AS(CUIBaseTabbedBar, pPane->m_hWnd) : nullptr;
        if (pTabbed != nullptr && pTabbed->GetTabCount() > 0)
            continue;
        gone.push_back(pPane);
    }
    // Removal waits for this second loop so that the tree does not change while its panes are
    // being walked. FindContainerOfBar sets first to tell which slot of the node to clear.
    for (CUIDockingControlBar* pPane : gone) {
        BOOL first = FALSE;
        if (CUIBarContainer* pNode = containerManager.FindContainerOfBar(pPane, first))
            pNode->SetBar(nullptr, first);
    }
    containerManager.ForgetDeadBars();
    if (HeldBar() == nullptr) {
        CUIDockingControlBar* pFirst = containerManager.GetFirstBar();
        barWindow = IsLiveWindow(pFirst) ? pFirst->m_hWnd : nullptr;
    }
}

BOOL CUIMultiMiniFrameWnd::SaveBarsState(LPCSTR profileName, int index)
{
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane))
            pPane->SaveState(profileName, index, (UINT)-1);
    }
    return TRUE;
}

BOOL CUIMultiMiniFrameWnd::LoadBarsState(LPCSTR profileName, int index)
{
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane))
            pPane->LoadState(profileName, index, (UINT)-1);
    }
    return TRUE;
}

void CUIMultiMiniFrameWnd::RecordPanePlacement(CUIBaseControlBar* pPane)
{
    CUIDockingControlBar* pDocking = AsPane(pPane);
    if (pDocking == nullptr)
        return;
    BOOL first = FALSE;
    CUIBarContainer* pNode = containerManager.FindContainerOfBar(pDocking, first);
    pDocking->GetRecentPlacement().SaveCurrentPlacement(pNode, nullptr);
}

// The node looked up is the one holding pOther, so pPane itself need not be in the tree yet.
void CUIMultiMiniFrameWnd::RecordPanePlacementBeside(CUIBaseControlBar* pPane, CUIBaseControlBar* pOther)
{
    CUIDockingControlBar* pDocking = AsPane(pPane);
    if (pDocking == nullptr || pOther == nullptr)
        return;
    BOOL first = FALSE;
    CUIBarContainer* pNode = containerManager.FindContainerOfBar(pOther, first);
    pDocking->GetRecentPlacement().SaveCurrentPlacement(pNode, pOther);
}

// ---- Captions, layout, showing ----

void CUIMultiMiniFrameWnd::UpdatePaneCaptions()
{
    if (m_hWnd == nullptr || !IsWindowVisible())
        return;
    const std::vector<CUIDockingControlBar*> panes = containerManager.GetBars();
    // With two panes and one hidden, the count is 1: both lose their captions and the frame shows
    // the visible pane's title. Showing the other makes it 2, which brings the captions back and
    // empties the frame's title.
    const BOOL single = GetVisibleBarCount() == 1;
    for (CUIDockingControlBar* pPane : panes) {
        if (IsLiveWindow(pPane))
            pPane->EnableCaption(!single);
    }
    // The frame's own caption names the pane while it is alone.
    SetWindowText(GetCaptionText());
    SendMessage(WM_NCPAINT);
}

void CUIMultiMiniFrameWnd::AdjustLayout()
{
    if (m_hWnd == nullptr)
        return;
    if (containerManager.GetBarList().IsEmpty()) {
        CUIMiniFrameWnd::AdjustLayout();
        return;
    }
    CRect client;
    GetClientRect(&client);
    HDWP hdwp = ::BeginDeferWindowPos(kDeferredWindows);
    // Deferring a window can move the batch to a new handle, so the returned one must replace the
    // old. Null means the batch failed and there is nothing left to end.
    hdwp = containerManager.ResizeBarContainers(client, hdwp);
    if (hdwp != nullptr)
        ::EndDeferWindowPos(hdwp);
}

void CUIMultiMiniFrameWnd::RecalcLayout(BOOL)
{
    AdjustLayout();
}

void CUIMultiMiniFrameWnd::RecalcFrameLayout()
{
    if (containerManager.GetBarList().IsEmpty()) {
        CUIMiniFrameWnd::RecalcFrameLayout();
        return;
    }
    if (m_hWnd == nullptr)
        return;
    containerManager.RefreshSliders();
    UpdatePaneCaptions();
    AdjustLayout();
    GetWindowRect(&rememberedRect);
}

void CUIMultiMiniFrameWnd::OnBarLayoutChanged() {}

// Neither moves nor resizes anything: SWP_FRAMECHANGED alone makes each pane work out its
// non-client area again.
void CUIMultiMiniFrameWnd::RepositionPanes()
{
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane))
            pPane->SetBarWindowPos(nullptr, 0, 0, 0, 0,
                                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

// Each live pane receives the screen rectangle of the whole frame, not of its own part of it.
void CUIMultiMiniFrameWnd::StoreRecentFloatingRect()
{
    GetWindowRect(&rememberedRect);
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        if (IsLiveWindow(pPane))
            pPane->GetRecentPlacement().recentFloatRect = rememberedRect;
    }
}

void CUIMultiMiniFrameWnd::ShowPane(CUIBaseControlBar* pPane, BOOL show)
{
    CUIDockingControlBar* pDocking = AsPane(pPane);
    if (pDocking == nullptr || containerManager.GetBarList().Find(pDocking) == nullptr) {
        CUIMiniFrameWnd::ShowPane(pPane, show);
        return;
    }
    pDocking->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    containerManager.RefreshSliders();
    if (show)
        ShowWindow(SW_SHOWNOACTIVATE);
    else if (!containerManager.HasVisibleBars())
        ShowWindow(SW_HIDE);
    // Must follow the ShowWindow calls above, because UpdatePaneCaptions returns at once while the
    // frame is hidden.
    UpdatePaneCaptions();
    AdjustLayout();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMultiMiniFrameWnd::CloseFrame()
{
    if (containerManager.GetBarList().IsEmpty()) {
        CUIMiniFrameWnd::CloseFrame();
        return;
    }
    // Hiding the frame first keeps the panes from vanishing one after another on screen. The frame
    // is not destroyed here.
    ShowWindow(SW_HIDE);
    containerManager.HideAll();
}

BOOL CUIMultiMiniFrameWnd::AnyPaneRollsUp() const
{
    for (CUIDockingControlBar* pPane : containerManager.GetBars()) {
        // A bit test, so other flags do not matter: 0x13 passes, 0x0F does not.
        if (IsLiveWindow(pPane) && (pPane->GetBehaviourFlags() & kRollUpBehaviour) != 0)
            return TRUE;
    }
    return FALSE;
}

void CUIMultiMiniFrameWnd::StartRollUpIfAllowed()
{
    if (containerManager.GetBarList().IsEmpty()) {
        CUIMiniFrameWnd::StartRollUpIfAllowed();
        return;
    }
    // A nonzero rollUpTimer means the timer already runs. If SetTimer fails it returns 0, so a
    // later call tries again.
    if (m_hWnd == nullptr || !AnyPaneRollsUp() || rollUpTimer != 0)
        return;
    rollUpTimer = ::SetTimer(m_hWnd, kRollUpTimer, kRollUpPeriod, nullptr);
}

void CUIMultiMiniFrameWnd::StopRollUpIfNotAllowed()
{
    // An empty tree has no pane that rolls up, so the base frame is asked to stop in that case as
    // well.
    if (!AnyPaneRollsUp())
        CUIMiniFrameWnd::StopRollUpIfNotAllowed();
}

// ---- Messages ----

LRESULT CUIMultiMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number comes from a call at run time, so it is compared here rather than listed
    // in the message map.
    if (message == GetCheckEmptyMiniFrameMessage())
        return CheckEmpty();
    // Ahead of the base frame: no toolbar snapping here, and the minimum
    // size is the tree's.
    if (message == WM_SIZING)
        return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    }
    return CUIMiniFrameWnd::WindowProc(message, wParam, lParam);
}

int CUIMultiMiniFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Runs only after the base has succeeded; returning -1 above makes Windows abandon the new
    // window.
    containerManager.Create(this, nullptr);
    return 0;
}

void CUIMultiMiniFrameWnd::OnDestroy()
{
    // The inner sliders die with the window; the manager must not keep
    // them after that.
    containerManager.DestroyLoadedWindows();
    CUIMiniFrameWnd::OnDestroy();
}

void CUIMultiMiniFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    // Calls CWnd directly and so skips the base mini frame's size handler. AdjustLayout still
    // reaches the base layout when the tree is empty.
    CWnd::OnSize(nType, cx, cy);
    AdjustLayout();
    LayoutCaptionButtons();
    SendMessage(WM_NCPAINT);
}

void CUIMultiMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    if (pInfo == nullptr)
        return;
    ::DefWindowProcA(m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(pInfo));
    CSize minimum(0, 0);
    // The limit comes from the whole tree, or else from the single held bar. With neither, it
    // stays 0 by 0 when passed to CalcMinTrackSize.
    if (!containerManager.GetBarList().IsEmpty())
        containerManager.GetMinSize(minimum);
    else if (CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstBar()))
        pBar->GetMinSize(minimum);
    CalcMinTrackSize(minimum, pInfo);
}

void CUIMultiMiniFrameWnd::OnLButtonDblClk(UINT, CPoint)
{
    // Also over a caption button: the whole content docks back.
    CancelMove();
    DockToRecentPosition();
}

void CUIMultiMiniFrameWnd::OnSetFocus(CWnd*)
{
    CWnd* pFirst = GetFirstVisibleBar();
    // The remembered handle counts only if it still leads to a pane in this tree; otherwise the
    // first visible pane takes the focus. With nothing remembered, that pane must also agree
    // through CanFocus.
    if (lastFocusedPane != nullptr) {
        CUIDockingControlBar* pLast = UI_PERMANENT_AS(CUIDockingControlBar, lastFocusedPane);
        BOOL first = FALSE;
        if (pLast != nullptr && containerManager.FindContainerOfBar(pLast, first) != nullptr &&
            ::IsWindow(lastFocusedPane))
            pLast->SetFocus();
        else if (IsLiveWindow(pFirst))
            pFirst->SetFocus();
    } else if (CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIBaseControlBar, pFirst)) {
        if (IsLiveWindow(pBar) && pBar->CanFocus())
            pBar->SetFocus();
    }
    // Raises the owner frame in the window order without activating it, so the focus just set
    // stays put.
    if (ownerFrame != nullptr && ::IsWindow(ownerFrame))
        ::SetWindowPos(ownerFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUIMultiMiniFrameWnd::CancelMove()
{
    // The handle test matters: GetCapture returns null when no window has the capture, which would
    // equal a null m_hWnd. SendMessage makes sure the cancel has been handled before this returns.
    if (m_hWnd != nullptr && (beingMoved || ::GetCapture() == m_hWnd))
        SendMessage(WM_CANCELMODE);
}

LRESULT CUIMultiMiniFrameWnd::CheckEmpty()
{
    if (CUIBarContainer* pRoot = containerManager.GetRoot())
        pRoot->CollapseEmpty();
    // Panes that docked elsewhere left the list; the tree may still name
    // them until the frame goes.
    if (containerManager.GetBarList().IsEmpty() && HeldBar() == nullptr) {
        // Both conditions are needed: a frame marked hideWhenEmpty that is no longer being moved
        // goes on to be destroyed below.
        if (hideWhenEmpty && beingMoved) {
            // A drag still runs with this window; it ends the frame itself.
            ShowWindow(SW_HIDE);
            return 0;
        }
        CancelMove();
        DestroyWindow();
        return 0;
    }
    // The frame still holds panes, all hidden, so the window is kept and ShowPane can bring it
    // back.
    if (GetVisibleBarCount() == 0) {
        ShowWindow(SW_HIDE);
        CancelMove();
    }
    return 0;
}
