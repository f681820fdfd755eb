/*
 * Hosts other panes as tabs of a child tab window and manages how they join, leave, hide and
 * float. AddBarAsTab moves a bar, or the tabs of a whole tabbed pane, into the tab window;
 * RemoveTabBar and DetachTab take one out again. A pane that has run empty is not destroyed on the
 * spot but posts itself a message, and OnCheckEmpty looks again before closing it. The derived
 * class adds limits on detaching and a list of live panes, through which changed tab colours and
 * borders reach them all.
 */
#include "ui/docking/TabbedPanes.h"

#include <algorithm>
#include "framework/Archive.h"
#include "framework/Controls.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUIBaseTabbedBar, CUIDockingControlBar)
IMPLEMENT_SERIAL(CUITabbedControlBar, CUIBaseTabbedBar, VERSIONABLE_SCHEMA | 2)

int CUITabbedControlBar::s_tabStyle = 0;
// Read when a pane is created and in ApplyTabLookToAll, so a change reaches existing panes only
// through that call.
BOOL CUITabbedControlBar::s_autoTabColors = FALSE;
std::vector<COLORREF> CUITabbedControlBar::s_autoColorList;

namespace {

// Panes enter at the end of a successful OnCreate and leave in OnDestroy. The list holds plain
// pointers and owns nothing.
std::vector<CUITabbedControlBar*>& TabbedPanes()
{
    static std::vector<CUITabbedControlBar*> list;
    return list;
}

// Does nothing for a pane that is not listed, so OnDestroy and the destructor can both call it.
void ForgetTabbedPane(CUITabbedControlBar* pane)
{
    std::vector<CUITabbedControlBar*>& list = TabbedPanes();
    list.erase(std::remove(list.begin(), list.end(), pane), list.end());
}

} // namespace

namespace {

// Posted to a tabbed pane that lost its last tab; registered on first use
// (the message map reads the variable when a message arrives).
UINT s_emptyCheckMessage = 0;

// Posting must go through here: the variable in the message map is 0 until the first call, and no
// handler would match before that.
UINT EmptyCheckMessage()
{
    if (s_emptyCheckMessage == 0)
        s_emptyCheckMessage = ::RegisterWindowMessageA("UIMSG_CHECKEMPTYTABBEDPANE");
    return s_emptyCheckMessage;
}

} // namespace

BEGIN_MESSAGE_MAP(CUIBaseTabbedBar, CUIDockingControlBar)
    ON_REGISTERED_MESSAGE(s_emptyCheckMessage, OnCheckEmpty)
    ON_REGISTERED_MESSAGE(UIM_ONCHANGE_ACTIVE_TAB, OnChangeActiveTab)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CUIBaseTabbedBar::CUIBaseTabbedBar(BOOL autoDestroy) : autoDestroy(autoDestroy), tabWnd(nullptr)
{
    enabledAlignment = CBRS_ALIGN_ANY;
}

CUIBaseTabbedBar::~CUIBaseTabbedBar()
{
    // The tab window is a child: it goes with the pane's window, before the
    // object that stands for it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete tabWnd;
}

BOOL CUIBaseTabbedBar::CreateTabbed(const CRect& rect, CWnd* pParent, UINT id)
{
    return CreatePane("", pParent, rect, TRUE, id, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UIPANE_TABBED_TABS,
                      UIBAR_CAN_FLOAT);
}

int CUIBaseTabbedBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDockingControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CUITabWnd* strip = new CUITabWnd;
    tabWnd = strip;
    CRect client;
    GetClientRect(&client);
    if (!strip->CreateTabWindow(CUITabbedControlBar::s_tabStyle, CRect(0, 0, client.Width(), client.Height()), this, 101, 0)) {
        // The pointer is cleared as well because the destructor deletes it too. Returning -1 makes
        // the creation of the whole pane fail.
        delete tabWnd;
        tabWnd = nullptr;
        return -1;
    }
    tabWnd->EnableRightClickActivate(TRUE);
    // The panes' windows belong to the panes, not to the tab window.
    tabWnd->SetAutoDestroy(FALSE);
    tabWnd->SetHideSingleTab(TRUE);
    tabWnd->SetTabBorderSize(GetVisualManager()->GetDockingTabBorderSize(), FALSE);
    tabWnd->EnableWrapWindows(TRUE);
    return 0;
}

void CUIBaseTabbedBar::OnSize(UINT nType, int cx, int cy)
{
    CUIDockingControlBar::OnSize(nType, cx, cy);
    // The tab window does not exist until OnCreate has run past its base call, and sizes may
    // arrive earlier.
    if (tabWnd != nullptr && ::IsWindow(tabWnd->GetSafeHwnd())) {
        tabWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        tabWnd->LayoutTabs();
    }
}

BOOL CUIBaseTabbedBar::OnEraseBkgnd(CDC*)
{
    // The tab window is kept as large as the client area, so erasing behind it would only flicker.
    return TRUE;
}

void CUIBaseTabbedBar::OnSetFocus(CWnd* pOldWnd)
{
    CUIDockingControlBar::OnSetFocus(pOldWnd);
    if (tabWnd != nullptr && ::IsWindow(tabWnd->GetSafeHwnd()))
        tabWnd->SetFocus();
}

LRESULT CUIBaseTabbedBar::OnChangeActiveTab(WPARAM wParam, LPARAM)
{
    CString label;
    // The caption follows the active tab only while captionFromTab is set, and an empty label
    // leaves the old caption standing.
    if (captionFromTab && tabWnd != nullptr && tabWnd->GetTabLabel((int)wParam, label) && !label.IsEmpty())
        SetWindowText(label);
    OnActiveTabChanged((int)wParam);
    return 0;
}

void CUIBaseTabbedBar::OnNcDestroy()
{
    // The flag is copied before the base handler runs, and the deletion comes last because no
    // member may be used after it. A pane with this flag must therefore have been made with new.
    const BOOL deleteSelf = autoDestroy;
    CUIDockingControlBar::OnNcDestroy();
    if (deleteSelf)
        delete this;
}

void CUIBaseTabbedBar::ArchiveState(CArchive& ar)
{
    CUIDockingControlBar::ArchiveState(ar);
    // One UINT follows the base class's data. Storing and loading must keep the same order and
    // size, or whatever comes next in the archive is read wrongly.
    if (ar.IsStoring()) {
        ar << (UINT)(autoDestroy ? 1 : 0);
    } else {
        UINT value = 0;
        ar >> value;
        autoDestroy = value != 0;
    }
}

// At most one of the two comes back filled, with the tab strip in screen coordinates. Both stay
// empty when there is no tab window or its strip has no area.
void CUIBaseTabbedBar::GetTabDropAreas(CRect& upper, CRect& lower)
{
    upper.SetRectEmpty();
    lower.SetRectEmpty();
    if (tabWnd == nullptr || tabWnd->GetSafeHwnd() == nullptr)
        return;
    CRect strip;
    tabWnd->TabStripRect(strip);
    if (strip.IsRectEmpty())
        return;
    tabWnd->ClientToScreen(&strip);
    (TabsAtBottom() ? lower : upper) = strip;
}

BOOL CUIBaseTabbedBar::TabsAtBottom()
{
    return tabWnd == nullptr || tabWnd->TabLocation() == 0;
}

BOOL CUIBaseTabbedBar::IsSinglePane() const
{
    return FALSE;
}

// Adds one bar as a tab, or merges another tabbed pane by adding its tabs one by one. FALSE has
// two meanings: the bar was not added, or a tabbed pane was merged and its own window destroyed.
// After passing a tabbed pane the caller must not go on using it, as it may have deleted itself.
BOOL CUIBaseTabbedBar::AddBarAsTab(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable)
{
    if (pBar == nullptr || tabWnd == nullptr)
        return FALSE;
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar))) {
        CUIBaseTabbedBar* pSource = static_cast<CUIBaseTabbedBar*>(pBar);
        CUIBaseTabWnd* pSourceTabs = pSource->GetUnderlyingWindow();
        const BOOL inFrame = GetParentMiniFrame() != nullptr;
        // The tabs are noted as window handles with their two flags at the same index, because the
        // source's list is emptied before the first one moves. A handle that no longer leads to a
        // control bar is skipped.
        std::vector<HWND> moved;
        std::vector<BOOL> shown, loose;
        for (int i = 0; pSourceTabs != nullptr && i < pSourceTabs->TabCount(); i++) {
            moved.push_back(pSourceTabs->GetTabWindow(i)->GetSafeHwnd());
            shown.push_back(pSourceTabs->IsTabVisible(i));
            loose.push_back(pSourceTabs->CanTearOffTab(i));
        }
        // The source forgets its tabs before they move, so that it does not
        // go away with the first one.
        if (pSourceTabs != nullptr && pSourceTabs->TabCount() > 0)
            pSourceTabs->DeleteAllTabs();
        for (size_t i = 0; i < moved.size(); i++) {
            CUIBaseControlBar* pTab = UI_PERMANENT_AS(CUIBaseControlBar, moved[i]);
            if (pTab == nullptr)
                continue;
            pTab->EnableCaption(FALSE);
            // Visibility is passed as the activation flag too, so each visible tab is activated in
            // turn and the last one stays active: with flags 1, 1, 0 that is the second.
            AddBarAsTab(pTab, shown[i], shown[i], loose[i]);
            if (pTab->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
                static_cast<CUIDockingControlBar*>(pTab)->GetRecentPlacement().CopyFrom(
                    inFrame, pSource->GetRecentPlacement());
        }
        pSource->Undock(TRUE);
        pSource->DestroyWindow();
        return FALSE;
    }

    // Read before the bar is detached and reparented, since OnFloatStateChanged needs the parent
    // it came from.
    CWnd* pOldParent = pBar->GetParent();
    pBar->DetachFromDockBar(tabWnd, TRUE);
    pBar->SetParent(tabWnd);
    pBar->OnFloatStateChanged(pOldParent);
    pBar->EnableCaption(FALSE);

    CString label;
    pBar->GetWindowText(label);
    const int index = tabWnd->AppendTab(pBar, label, -1, detachable);
    if (index < 0)
        return FALSE;
    tabWnd->SetTabIcon(index, (HICON)pBar->SendMessage(WM_GETICON, ICON_SMALL, 0));
    // A hidden tab is not activated, even when the caller asked for it.
    if (!visible)
        tabWnd->ShowTab(index, FALSE, TRUE, FALSE);
    else if (activate)
        tabWnd->ActivateTab(index);
    tabWnd->LayoutTabs();
    return TRUE;
}

// TRUE means the bar was removed and the pane stays. FALSE means either that the bar was not found
// or that the last tab went and the pane is due for its empty check.
BOOL CUIBaseTabbedBar::RemoveTabBar(CWnd* pBar)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return FALSE;
    const int index = tabWnd->TabIndexOfWindow(pBar->GetSafeHwnd());
    if (index < 0)
        return FALSE;
    tabWnd->DeleteTab(index, TRUE);
    if (tabWnd->TabCount() > 0)
        return TRUE;
    // A pane that may stay empty only hides its tab window.
    if (!DestroyWhenEmpty()) {
        tabWnd->ShowWindow(SW_HIDE);
        return TRUE;
    }
    // Often called while the tab's window is being destroyed: the pane looks
    // again once that is over, and goes if it is still empty then (a layout
    // being applied may have given it tabs again).
    if (m_hWnd != nullptr)
        PostMessage(EmptyCheckMessage());
    return FALSE;
}

// The pane's own visibility follows its tabs: hiding the only visible one of three leaves a count
// of 0 and hides the pane, while showing one brings it back.
BOOL CUIBaseTabbedBar::ShowTabBar(CWnd* pBar, BOOL show, BOOL delay, BOOL activate)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return FALSE;
    const int index = tabWnd->TabIndexOfWindow(pBar->GetSafeHwnd());
    if (index < 0)
        return FALSE;
    tabWnd->ShowTab(index, show, !delay, activate);
    const int visible = tabWnd->VisibleTabCount();
    // The window is shown without activation, so the focus is not taken from where the user is
    // working.
    if (visible > 0 && m_hWnd != nullptr && !IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    ShowBar(visible > 0, delay, activate);
    return TRUE;
}

// TRUE says that the bar was found and the tear-off requested, not that the tab ended up floating.
BOOL CUIBaseTabbedBar::FloatTab(CWnd* pBar, BOOL flag)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return FALSE;
    const int index = tabWnd->TabIndexOfWindow(pBar->GetSafeHwnd());
    if (index < 0)
        return FALSE;
    tabWnd->TearOffTab(UITAB_TEAROFF_NOCHECK, index, flag);
    return TRUE;
}

CWnd* CUIBaseTabbedBar::FindTabBarById(UINT id) const
{
    for (int i = 0; i < GetTabCount(); i++) {
        CWnd* pTab = tabWnd->GetTabWindow(i);
        if (pTab != nullptr && (UINT)pTab->GetDlgCtrlID() == id)
            return pTab;
    }
    return nullptr;
}

CWnd* CUIBaseTabbedBar::GetTabBar(int index, BOOL unwrap) const
{
    if (tabWnd == nullptr)
        return nullptr;
    return unwrap ? tabWnd->GetTabWindowUnwrapped(index) : tabWnd->GetTabWindow(index);
}

CWnd* CUIBaseTabbedBar::GetFirstVisibleTab(int& index) const
{
    // Set first, so the caller sees -1 when there is no tab window.
    index = -1;
    return tabWnd != nullptr ? tabWnd->FirstVisibleTab(index) : nullptr;
}

// Runs from the queue, after the call that removed the tab has returned. Nothing may touch the
// object after DestroyWindow, because with autoDestroy set OnNcDestroy deletes it during that
// call.
LRESULT CUIBaseTabbedBar::OnCheckEmpty(WPARAM, LPARAM)
{
    if (GetTabCount() > 0)
        return 0;
    ShowWindow(SW_HIDE);
    Undock(FALSE);
    DestroyWindow();
    return 0;
}

void CUIBaseTabbedBar::ApplyRestoredTabs(BOOL flag)
{
    if (tabWnd != nullptr)
        tabWnd->ApplyRestoredTabState(flag);
}

// Takes a tab out and floats its bar. The index and the bar must belong together; a stale index is
// refused before anything changes.
BOOL CUIBaseTabbedBar::DetachTab(CWnd* pBar, int index, int dockMethod, BOOL flag)
{
    if (tabWnd == nullptr || pBar == nullptr || tabWnd->GetTabWindow(index) != pBar)
        return FALSE;
    CString label;
    tabWnd->GetTabLabel(index, label);
    CString text;
    pBar->GetWindowText(text);
    // A bar without text of its own takes over the tab's label, so it still has a caption once it
    // floats. The label has to be read before the tab is deleted.
    if (text.IsEmpty() && !label.IsEmpty())
        pBar->SetWindowText(label);
    tabWnd->DeleteTab(index, TRUE);
    // The tab window gets a button-up so that it sees the press as over before the bar starts to
    // float.
    if (dockMethod == UIDM_MOUSE)
        tabWnd->SendMessage(WM_LBUTTONUP, 0, 0);
    if (!pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)))
        return FALSE;
    CUIControlBar* pControlBar = static_cast<CUIControlBar*>(pBar);
    CUIDockingControlBar* pPane = pControlBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))
                                      ? static_cast<CUIDockingControlBar*>(pControlBar)
                                      : nullptr;
    if (pPane != nullptr)
        pPane->RecordTabbedPosition();
    pControlBar->EnableCaption(TRUE);
    // Only the return to a recent place tries a multi-pane frame, and only for docking bars. When
    // it succeeds FloatBar is skipped, otherwise the bar floats at its recent rectangle.
    const BOOL restored = dockMethod == UIDM_RECENT && pPane != nullptr && ReturnToMultiPaneFrame(pPane);
    if (!restored && !pControlBar->FloatBar(pControlBar->GetRecentPlacement().recentFloatRect, dockMethod, !flag))
        return FALSE;
    // The tab was deleted here directly and not through RemoveTabBar, so the empty check must be
    // posted here too. The window is tested again because floating the bar may have closed it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd) && tabWnd != nullptr && tabWnd->TabCount() == 0)
        PostMessage(EmptyCheckMessage());
    return TRUE;
}

BOOL CUIBaseTabbedBar::ReturnToMultiPaneFrame(CUIDockingControlBar* pPane)
{
    // The frame this pane floats in comes first, then the one the tab last
    // floated in. A frame that finds no place for the tab leaves it where it
    // is (still parented to the tab window): the tab then floats on its own.
    CUIMultiMiniFrameWnd* pFrame = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, GetParentMiniFrame());
    // The answer of the current frame is final: when it finds no place, the recent frame is not
    // tried.
    if (pFrame != nullptr)
        return pFrame->RestorePaneToRecentPlace(pPane);
    // The frame may have been closed since its handle was stored, so the handle is tested before
    // it is looked up.
    const HWND recent = pPane->GetRecentPlacement().recentFloatingFrame;
    pFrame = recent != nullptr && ::IsWindow(recent) ? UI_PERMANENT_AS(CUIMultiMiniFrameWnd, recent) : nullptr;
    return pFrame != nullptr && pFrame->RestorePaneToRecentPlace(pPane);
}

// Puts the one remaining bar in the place of the whole pane, with the pane's rectangle and
// caption. With any other number of tabs, or a last tab that is not a docking bar, nothing
// changes.
void CUIBaseTabbedBar::ReplaceByLastTab()
{
    if (tabWnd == nullptr || tabWnd->TabCount() != 1)
        return;
    CWnd* pLast = tabWnd->GetTabWindow(0);
    if (pLast == nullptr || !pLast->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return;
    CUIDockingControlBar* pBar = static_cast<CUIDockingControlBar*>(pLast);
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    // Place and caption are read before anything moves. The rectangle is converted to the parent's
    // client coordinates, which SetWindowPos expects for a child window.
    CRect rect;
    GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    CString caption;
    GetWindowText(caption);
    // The pane's place in its group or floating frame goes to the bar first;
    // when that is refused the pane keeps its single tab. In a multi-pane
    // floating frame the place is the pane's node in the frame's pane tree.
    if (CUIMultiMiniFrameWnd* pMulti = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, GetParentMiniFrame())) {
        pBar->SetParent(pMulti);
        pMulti->ReplaceDockedBar(this, pBar);
    } else if (!ReplaceWithBar(pBar, 0, TRUE)) {
        return;
    }
    // The tab goes only after the bar has its new place, so a refusal above leaves the pane whole.
    tabWnd->DeleteTab(0, FALSE);
    if (!caption.IsEmpty())
        pBar->SetWindowText(caption);
    pBar->SetParent(pParent);
    pBar->EnableCaption(TRUE);
    pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ShowWindow(SW_HIDE);
    // The pane is now empty and hidden, and the posted check destroys it later, when the callers
    // on the stack are done with it.
    PostMessage(EmptyCheckMessage());
}

BEGIN_MESSAGE_MAP(CUITabbedControlBar, CUIBaseTabbedBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUITabbedControlBar::~CUITabbedControlBar()
{
    // Covers a pane that is deleted without having gone through OnDestroy; otherwise its pointer
    // would stay in the list.
    ForgetTabbedPane(this);
}

int CUITabbedControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseTabbedBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (s_autoTabColors && tabWnd != nullptr) {
        tabWnd->SetAutoTabColors(TRUE);
        tabWnd->ReplaceAutoColorList(s_autoColorList);
    }
    // Comes last, so a pane whose creation failed is not listed.
    TabbedPanes().push_back(this);
    return 0;
}

void CUITabbedControlBar::OnDestroy()
{
    // Leaves the list before the base class tears the window down, so ApplyTabLookToAll no longer
    // visits it.
    ForgetTabbedPane(this);
    CUIBaseTabbedBar::OnDestroy();
}

// Hides the active tab and, when it is the only visible one, first asks the base class to close
// the floating frame. With three visible tabs only the active one disappears and the frame stays.
void CUITabbedControlBar::CloseParentMiniFrame()
{
    if (tabWnd == nullptr)
        return;
    // Closing the frame may destroy the window and delete this object. The handle is therefore
    // kept in a local, and IsWindow must be asked before tabWnd is read.
    HWND self = m_hWnd;
    if (tabWnd->VisibleTabCount() == 1)
        CUIBaseTabbedBar::CloseParentMiniFrame();
    if (!::IsWindow(self) || tabWnd == nullptr)
        return;
    const int active = tabWnd->GetActiveTab();
    if (active >= 0)
        tabWnd->ShowTab(active, FALSE, TRUE, FALSE);
}

BOOL CUITabbedControlBar::DetachTab(CWnd* pBar, int index, int dockMethod, BOOL flag)
{
    // The last tab cannot be detached: with 2 tabs one may go, with 1 the call is refused.
    if (GetTabCount() < 2)
        return FALSE;
    return CUIBaseTabbedBar::DetachTab(pBar, index, dockMethod, flag);
}

BOOL CUITabbedControlBar::FloatTab(CWnd* pBar, BOOL flag)
{
    if (GetTabCount() == 0)
        return FALSE;
    return CUIBaseTabbedBar::FloatTab(pBar, flag);
}

void CUITabbedControlBar::ApplyTabLookToAll()
{
    // Without panes the look is not asked: that would make it before its
    // first real use.
    if (TabbedPanes().empty())
        return;
    const int border = GetVisualManager()->GetDockingTabBorderSize();
    for (CUITabbedControlBar* pane : TabbedPanes()) {
        CUIBaseTabWnd* tabs = pane->GetUnderlyingWindow();
        if (tabs == nullptr || !::IsWindow(tabs->GetSafeHwnd()))
            continue;
        tabs->SetTabBorderSize(border);
        if (s_autoTabColors) {
            tabs->SetAutoTabColors(TRUE);
            tabs->ReplaceAutoColorList(s_autoColorList);
        } else {
            // Existing tabs may still carry colours from an earlier call, so switching off has to
            // reset the flag and clear the list explicitly.
            tabs->SetAutoTabColors(FALSE);
            tabs->ReplaceAutoColorList(std::vector<COLORREF>());
        }
    }
}
