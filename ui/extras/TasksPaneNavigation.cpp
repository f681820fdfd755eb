// The tasks pane's page navigation: the history with Back, Forward and
// Home, the page menu, the title, the caption buttons of the docked pane,
// and the navigation toolbar with its items.
#include "ui/extras/TasksPaneNavigation.h"

#include <commctrl.h>
#include <algorithm>
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/extras/TaskPaneMiniFrameWnd.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/PopupMenu.h"

// Moves the tasks pane between its pages and keeps the controls that show or start such a move in
// step with it. Page changes start from SetActivePage, GoBack, GoForward or GoToHistoryEntry,
// which move m_nHistoryPos within m_arrHistory and then hand the old and new page to ChangePage.
// ChangePage clears away the old page, then refreshes the title, page menu, caption buttons and
// toolbar before laying out again. The toolbar and its items hold a pointer to the pane, read
// their states and names from it and send their commands to it.
IMPLEMENT_SERIAL(CTasksPaneToolBar, CUIToolBar, 1)
IMPLEMENT_SERIAL(CTasksPaneNavigateButton, CUIToolbarButton, 1)
IMPLEMENT_SERIAL(CTasksPaneMenuButton, CUIToolbarMenuButton, 1)
IMPLEMENT_SERIAL(CTasksPaneHistoryButton, CUIToolbarMenuButton, 1)

namespace {

// The page menu: one item per page, the current one checked.
HMENU MakePagesMenu(const CUITasksPane& pane, UINT firstId, BOOL sameId)
{
    // The caller owns the returned menu: BuildPagesMenu attaches it to m_menuPages,
    // OnPressOtherTaskPane destroys it after use.
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    // Items stand in page order, so an item's position is its page index even when all share one
    // id. With firstId 1 and sameId FALSE, page 2 gets id 3. The check mark is set by position for
    // the same reason, since a shared id could not single out one item.
    for (int i = 0; i < pane.GetPageCount(); i++)
        ::AppendMenuA(menu, MF_STRING, sameId ? firstId : firstId + (UINT)i, pane.GetPageName(i));
    ::CheckMenuItem(menu, (UINT)pane.GetActivePage(), MF_BYPOSITION | MF_CHECKED);
    return menu;
}

} // namespace

// The header must belong to one of the two text requests: whatever is not TTN_NEEDTEXTA is taken
// as the wide structure, so a caller has to test the code first, as OnNotify does.
void AnswerTooltipText(NMHDR* header, LPCSTR text)
{
    if (header->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        // Copies at most the buffer's size less one character and ends the text with a null, so a
        // longer string is cut, not overrun.
        lstrcpynA(info->szText, text, (int)sizeof(info->szText));
        // Pointing at the request's own buffer lets the caller's string go away as soon as this
        // returns.
        info->lpszText = info->szText;
    } else {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, info->szText, (int)(sizeof(info->szText) / sizeof(info->szText[0])));
        // MultiByteToWideChar writes no terminator when the text does not fit, so the last element
        // is forced to zero and a long text ends there.
        info->szText[sizeof(info->szText) / sizeof(info->szText[0]) - 1] = 0;
        info->lpszText = info->szText;
    }
}

// ---- History ----

void CUITasksPane::PushHistory(int page)
{
    // Pushing the page already shown would add a Back step that changes nothing.
    if (page == GetActivePage())
        return;
    // A new visit made after going back drops the entries ahead. With history {0, 1, 2} at
    // position 0, pushing 3 leaves {0, 3}.
    if (m_nHistoryPos + 1 < (int)m_arrHistory.size())
        m_arrHistory.erase(m_arrHistory.begin() + m_nHistoryPos + 1, m_arrHistory.end());
    // At the limit the oldest visit makes room, and the position moves down with the entries that
    // shifted. With a limit of 3, {0, 1, 2} at position 2 becomes {1, 2} at position 1, then {1,
    // 2, 3} after the push.
    if ((int)m_arrHistory.size() >= m_nMaxHistory) {
        m_arrHistory.erase(m_arrHistory.begin());
        m_nHistoryPos = std::max(0, m_nHistoryPos - 1);
    }
    // The position still names the old page here; SetActivePage moves it to the new entry.
    m_arrHistory.push_back(page);
}

// The entry point for a fresh visit, as opposed to a move inside the history. An index out of
// range or the current page leaves both history and display untouched.
void CUITasksPane::SetActivePage(int page)
{
    if (page < 0 || page >= GetPageCount() || page == GetActivePage())
        return;
    // Read before the history changes, because the active page follows from m_nHistoryPos and
    // ChangePage needs to know what to clear away.
    const int old = GetActivePage();
    PushHistory(page);
    m_nHistoryPos = (int)m_arrHistory.size() - 1;
    ChangePage(old, page);
}

// Steps within the history without removing entries, so GoForward can return to the page just
// left. At position 0 there is nothing earlier and the call does nothing.
void CUITasksPane::GoBack()
{
    if (m_nHistoryPos <= 0)
        return;
    const int old = GetActivePage();
    m_nHistoryPos--;
    ChangePage(old, GetActivePage());
}

void CUITasksPane::GoForward()
{
    if (!CanGoForward())
        return;
    const int old = GetActivePage();
    m_nHistoryPos++;
    ChangePage(old, GetActivePage());
}

// Jumps several steps at once and keeps the whole list. From position 3, entry 1 leaves one entry
// behind for Back and the later ones for Forward.
void CUITasksPane::GoToHistoryEntry(int entry)
{
    if (entry < 0 || entry >= (int)m_arrHistory.size() || entry == m_nHistoryPos)
        return;
    const int old = GetActivePage();
    m_nHistoryPos = entry;
    ChangePage(old, GetActivePage());
}

// Home is page 0, reached as a new visit: it is appended to the history, Back returns to the page
// left, and entries ahead of the position are dropped.
void CUITasksPane::GoHome()
{
    if (GetActivePage() != 0)
        SetActivePage(0);
}

// Expects m_nHistoryPos to be moved already, since the title and the Back and Forward states are
// read from it here.
void CUITasksPane::ChangePage(int oldPage, int newPage)
{
    if (oldPage == newPage)
        return;
    // Without a window there is nothing to hide, title or lay out; only the activation hook and
    // the page menu are brought up to date.
    if (m_hWnd == nullptr) {
        OnActivatePage(newPage);
        BuildPagesMenu();
        return;
    }
    // An old index that is no longer a valid page gives null in place of an access outside
    // m_lstPages.
    CObject* old = oldPage >= 0 && oldPage < GetPageCount() ? m_lstPages[oldPage] : nullptr;
    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage != old)
            continue;
        // Child windows hosted by tasks are real windows and would stay on screen over the new
        // page, so they are hidden one by one. The IsWindow test skips handles whose window has
        // been destroyed meanwhile.
        for (CUITask* task : group->m_lstTasks) {
            if (task->m_hwndChild != nullptr && ::IsWindow(task->m_hwndChild))
                ::ShowWindow(task->m_hwndChild, SW_HIDE);
        }
        ForgetGroup(group);
    }
    RefreshTitle();
    OnActivatePage(newPage);
    BuildPagesMenu();
    EnableCaptionButton(kHitBack, CanGoBack());
    EnableCaptionButton(kHitForward, CanGoForward());
    // The toolbar's states follow at once, not at the frame's next idle
    // update: Back must never look usable on the first visit.
    if (m_wndToolBar.GetSafeHwnd() != nullptr)
        m_wndToolBar.RefreshCommandUI(nullptr, TRUE);
    // The scroll offset belonged to the old page; the new one starts at its top, and the layout
    // below must already see the zero.
    m_nScrollPos = 0;
    RecalcLayoutAndRedraw();
}

void CUITasksPane::BuildPagesMenu()
{
    // The old menu goes before a new handle is attached, otherwise that handle would be lost. The
    // menu is rebuilt on each page change because its check mark shows the active page.
    m_menuPages.DestroyMenu();
    m_menuPages.Attach(MakePagesMenu(*this, ID_TASKS_OTHER, TRUE));
}

// ---- Title ----

BOOL CUITasksPane::NeedsNavigationToolBar() const
{
    // With one page there is nowhere to navigate, whatever the pane is docked in.
    if (GetPageCount() < 2)
        return FALSE;
    if (IsTabbed())
        return TRUE;
    // A docked pane has no mini frame and uses its own caption buttons; a CUITaskPaneMiniFrameWnd
    // carries the drop button in its caption. Another kind of mini frame leaves the toolbar as the
    // place to navigate.
    CUIMiniFrameWnd* frame = GetParentMiniFrame();
    return frame != nullptr && !frame->IsKindOf(RUNTIME_CLASS(CUITaskPaneMiniFrameWnd));
}

void CUITasksPane::SetCaption(LPCSTR text)
{
    // A null text counts as an empty caption. The window text set next may be replaced at once, as
    // RefreshTitle can prefer the page's name.
    m_strCaption = text ? text : "";
    SetWindowText(m_strCaption);
    RefreshTitle();
}

void CUITasksPane::RefreshTitle()
{
    if (m_hWnd == nullptr)
        return;
    CUIMiniFrameWnd* frame = GetParentMiniFrame();
    // The page's name becomes the title only for a pane with fewer than two pages that is not
    // tabbed and is docked or in its own kind of mini frame. Otherwise the title is m_strCaption,
    // and the toolbar's menu item shows the page name.
    const BOOL ownCaption = !IsTabbed() && GetPageCount() < 2 &&
                            (frame == nullptr || frame->IsKindOf(RUNTIME_CLASS(CUITaskPaneMiniFrameWnd)));
    const CString pageName = GetPageName(GetActivePage());
    const CString title = ownCaption && !pageName.IsEmpty() ? pageName : m_strCaption;
    CString current;
    GetWindowText(current);
    // Setting the text only when it differs spares needless window text messages.
    if (current != title)
        SetWindowText(title);
    if (m_wndToolBar.GetSafeHwnd() != nullptr)
        m_wndToolBar.SetPageName(pageName);
    // The caption belongs to the mini frame when there is one. SWP_FRAMECHANGED makes Windows send
    // WM_NCCALCSIZE though size and place stay the same, which for the pane itself also runs
    // MarkNavigationButtons.
    CWnd* redraw = frame != nullptr ? static_cast<CWnd*>(frame) : this;
    redraw->SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// ---- The page menu ----

void CUITasksPane::OnPressOtherTaskPane()
{
    // The menu opens under the drop button of whichever caption carries it.
    CWnd* owner = this;
    CUIPaneCaptionDropButton* button = nullptr;
    if (CUITaskPaneMiniFrameWnd* frame = DYNAMIC_DOWNCAST(CUITaskPaneMiniFrameWnd, GetParentMiniFrame())) {
        owner = frame;
        button = dynamic_cast<CUIPaneCaptionDropButton*>(frame->GetCaptionButton(kHitOtherPanes));
    } else {
        button = dynamic_cast<CUIPaneCaptionDropButton*>(FindCaptionButton(kHitOtherPanes));
    }
    // Without a drop button there is no place to open the menu, so none is built.
    if (button == nullptr)
        return;
    // Each page answers with its own id so that the choice names the page.
    HMENU menu = MakePagesMenu(*this, 1, FALSE);
    if (menu == nullptr)
        return;
    button->TrackDropMenu(menu, owner);
    ::DestroyMenu(menu);
    // Ids run from 1 to the page count, so id 3 means page index 2. A value outside that range
    // changes no page.
    const int chosen = button->chosenCommand;
    if (chosen >= 1 && chosen <= GetPageCount())
        SetActivePage(chosen - 1);
}

// ---- Caption buttons of the docked pane ----

void CUITasksPane::CreateCaptionButtons()
{
    // The base's own buttons come first in the list. OnNotify maps tool numbers to places in this
    // list, so tips and buttons depend on the same order.
    CUIDockingControlBar::CreateCaptionButtons();
    // Right-aligned buttons line up leftwards in list order: Back, Forward
    // and the page menu read from the left.
    CUIPaneCaptionDropButton* drop = new CUIPaneCaptionDropButton(kHitOtherPanes, FALSE);
    drop->plainMenu = FALSE;
    captionButtons.push_back(drop);
    captionButtons.push_back(new CUIPaneCaptionButton(kHitForward, FALSE));
    captionButtons.push_back(new CUIPaneCaptionButton(kHitBack, FALSE));
}

void CUITasksPane::MarkNavigationButtons()
{
    // The buttons in this list serve the docked pane's caption, so a floating pane leaves them as
    // they are.
    if (IsFloating())
        return;
    const BOOL hidden = GetPageCount() < 2;
    for (CUIPaneCaptionButton* button : captionButtons) {
        const int code = button->GetHitCode();
        // The range test relies on the navigation hit codes lying together between kHitBack and
        // kHitOtherPanes; the base's other buttons are skipped.
        if (code < kHitBack || code > kHitOtherPanes)
            continue;
        button->hidden = hidden;
        if (code == kHitBack)
            button->enabled = CanGoBack();
        else if (code == kHitForward)
            button->enabled = CanGoForward();
    }
}

void CUITasksPane::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The base calculates first, then the buttons are shown or hidden, and the tip areas come last
    // so that they match the buttons' new state.
    CUIDockingControlBar::OnNcCalcSize(calcValidRects, lpncsp);
    MarkNavigationButtons();
    RepositionCaptionButtonTips();
}

void CUITasksPane::PaintCaption(CDC* pDC, CRect caption)
{
    // Recomputed at every paint: a page added after the first paint brings
    // the buttons back.
    MarkNavigationButtons();
    RepositionCaptionButtonTips();
    CUIDockingControlBar::PaintCaption(pDC, caption);
}

void CUITasksPane::OnCaptionButtonClick(int hitCode)
{
    switch (hitCode) {
    case kHitBack:
        GoBack();
        break;
    case kHitForward:
        GoForward();
        break;
    case kHitOtherPanes:
        // The flag covers the whole time the menu is open. While it is set, hover tracking and
        // state resets are held back, so the drop button keeps its look under the menu.
        m_bMenuShown = TRUE;
        OnPressOtherTaskPane();
        m_bMenuShown = FALSE;
        break;
    default:
        CUIDockingControlBar::OnCaptionButtonClick(hitCode);
        break;
    }
}

void CUITasksPane::TrackCaptionButtonHover(CPoint point)
{
    if (!m_bMenuShown)
        CUIDockingControlBar::TrackCaptionButtonHover(point);
}

// Does nothing while the page menu is open, for the same reason as the hover tracking.
void CUITasksPane::ResetCaptionButtonStates()
{
    if (!m_bMenuShown)
        CUIDockingControlBar::ResetCaptionButtonStates();
}

BOOL CUITasksPane::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // The second handle test matters when no tooltip window exists: a null sender would otherwise
    // equal the null handle.
    if (header != nullptr && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) &&
        header->hwndFrom == toolTip.GetSafeHwnd() && toolTip.GetSafeHwnd() != nullptr) {
        // Tool n belongs to the n-th caption button.
        const CString* text = nullptr;
        // Tool 1 gives index 0. An id of 0 wraps round to the largest size_t, fails the bounds
        // test and leaves the code at 0.
        const size_t index = (size_t)header->idFrom - 1;
        const int code = index < captionButtons.size() ? captionButtons[index]->GetHitCode() : 0;
        if (code == kHitBack)
            text = &m_strBack;
        else if (code == kHitForward)
            text = &m_strForward;
        else if (code == kHitOtherPanes)
            text = &m_strOtherPanes;
        if (text != nullptr) {
            AnswerTooltipText(header, *text);
            *pResult = 0;
            return TRUE;
        }
    }
    // Tips of buttons other than the three navigation ones, and all other notifications, are
    // answered by the base.
    return CUIDockingControlBar::OnNotify(wParam, lParam, pResult);
}

// ---- Floating ----

BOOL CUITasksPane::ConfirmFloat(CRect rect, int dockMethod)
{
    // The frame class has to be set before the base call that floats the pane. The choice matters
    // later: RefreshTitle and NeedsNavigationToolBar test the parent frame for
    // CUITaskPaneMiniFrameWnd.
    SetMiniFrameClass((GetBarStyle() & CBRS_FLOAT_MULTI) ? RUNTIME_CLASS(CUIMultiMiniFrameWnd)
                                                         : RUNTIME_CLASS(CUITaskPaneMiniFrameWnd));
    return CUIDockingControlBar::ConfirmFloat(rect, dockMethod);
}

// ---- The navigation toolbar ----

BEGIN_MESSAGE_MAP(CTasksPaneToolBar, CUIToolBar)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CTasksPaneToolBar::CTasksPaneToolBar() : m_pPane(nullptr), m_nReserved1(0), m_nReserved2(0) {}

BOOL CTasksPaneToolBar::CreateNavigation(CUITasksPane* pane)
{
    // Set before the bar is created, because AdjustLayout and RefreshCommandUI may use the pane
    // and do nothing while it is null.
    m_pPane = pane;
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY |
                        CBRS_HIDE_INPLACE;
    if (!CreateBarEx(pane, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), 1))
        return FALSE;
    // Commands go to the pane and not to the frame, as the pane is what carries out Back, Forward
    // and Home.
    SetOwner(pane);
    SetCommandsToFrame(FALSE);
    SetLockedSizes(CSize(16, 16), CSize(12, 12));
    LoadImagesById(IDB_UI_TASKS_NAVIGATION, 0, 0, TRUE);

    CString text;
    text.LoadString(ID_TASKS_BACK);
    InsertButton(new CTasksPaneNavigateButton(ID_TASKS_BACK, 0, text));
    text.LoadString(ID_TASKS_FORWARD);
    InsertButton(new CTasksPaneNavigateButton(ID_TASKS_FORWARD, 1, text));
    text.LoadString(ID_TASKS_HOME);
    InsertButton(new CTasksPaneNavigateButton(ID_TASKS_HOME, 2, text));
    // The separator stands between the three navigation buttons and the page menu.
    CUIToolbarButton* separator = new CUIToolbarButton;
    separator->m_nStyle = UITB_SEPARATOR;
    InsertButton(separator);
    // The item starts with the pane's caption; SetPageName later puts in the current page's name.
    InsertButton(new CTasksPaneMenuButton(pane, pane->GetCaption()));
    text.LoadString(ID_TASKS_CLOSE);
    InsertButton(new CTasksPaneNavigateButton(ID_TASKS_CLOSE, 3, text));
    RefreshCommandUI(nullptr, TRUE);
    // The bar is created with WS_VISIBLE but starts hidden, until the pane has a use for it.
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CTasksPaneToolBar::SetPageName(LPCSTR name)
{
    // Items are found by class, not by index, so the name still reaches them if the order of the
    // items changes.
    for (int i = 0; i < GetButtonCount(); i++) {
        CTasksPaneMenuButton* item = DYNAMIC_DOWNCAST(CTasksPaneMenuButton, GetButton(i));
        if (item != nullptr && item->m_strText != name) {
            item->m_strText = name;
            InvalidateButton(i);
        }
    }
}

void CTasksPaneToolBar::LayoutButtons()
{
    // The base places all items first; the loop then only adjusts the rectangles it has set.
    CUIToolBar::LayoutButtons();
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < GetButtonCount(); i++) {
        CUIToolbarButton* item = GetButton(i);
        if (item->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton))) {
            CRect rect = item->GetRect();
            // The item reaches to one pixel before the right edge but is at least three times as
            // wide as it is high. With left 80 and height 20, a client width of 200 gives a right
            // edge of 199; a width of 100 gives 140, past the edge.
            rect.right = std::max((int)client.right - 1, (int)rect.left + 3 * rect.Height());
            item->SetRect(rect);
        } else if (item->m_nID == ID_TASKS_CLOSE && !item->IsHidden()) {
            item->m_hidden = TRUE;
            item->ShowControl(FALSE);
        }
    }
}

void CTasksPaneToolBar::AdjustLayout()
{
    CUIToolBar::AdjustLayout();
    // The window test covers a layout that runs before the bar has a pane or when the pane's
    // window no longer exists.
    if (m_pPane != nullptr && ::IsWindow(m_pPane->GetSafeHwnd()))
        m_pPane->RecalcLayoutAndRedraw();
}

BOOL CTasksPaneToolBar::AskFrameForTooltip(CUIToolbarButton* item, CString& text) const
{
    // This item's text is the name of the current page, so its tip is a fixed string that tells
    // what the item is for.
    if (item->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton))) {
        text.LoadString(ID_TASKS_OTHER);
        return TRUE;
    }
    if (item->IsKindOf(RUNTIME_CLASS(CTasksPaneNavigateButton)) ||
        item->IsKindOf(RUNTIME_CLASS(CTasksPaneHistoryButton))) {
        text = item->m_strText;
        return TRUE;
    }
    return CUIToolBar::AskFrameForTooltip(item, text);
}

// Both parameters are ignored. Items other than Back, Forward and Close, such as Home and the page
// menu, keep their style.
void CTasksPaneToolBar::RefreshCommandUI(CFrameWnd*, BOOL)
{
    // The pane answers its own commands: the states come from it.
    if (m_pPane == nullptr)
        return;
    for (int i = 0; i < GetButtonCount(); i++) {
        CUIToolbarButton* item = GetButton(i);
        BOOL enabled = TRUE;
        if (item->m_nID == ID_TASKS_BACK)
            enabled = m_pPane->CanGoBack();
        else if (item->m_nID == ID_TASKS_FORWARD)
            enabled = m_pPane->CanGoForward();
        else if (item->m_nID == ID_TASKS_CLOSE)
            enabled = m_pPane->CanClose();
        else
            continue;
        // Only the disabled bit changes, and the style is set only when it differs, so repeated
        // idle updates do not touch items whose state stays the same.
        const UINT old = GetButtonStyle(i);
        const UINT style = enabled ? (old & ~(UINT)UITB_DISABLED) : (old | UITB_DISABLED);
        if (style != old)
            SetButtonStyle(i, style);
    }
}

LRESULT CTasksPaneToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A hidden bar skips idle updates; ChangePage refreshes the states directly, visible or not.
    if (IsWindowVisible())
        RefreshCommandUI(nullptr, (BOOL)wParam);
    return 0;
}

// ---- Toolbar items ----

CTasksPaneMenuButton::CTasksPaneMenuButton(CUITasksPane* pane, LPCSTR text)
    : CUIToolbarMenuButton(0, nullptr, -1, text), m_pPane(pane)
{
    // The item is drawn as text alone, in keeping with the image index of -1 given to the base.
    m_showText = TRUE;
    m_showImage = FALSE;
}

HMENU CTasksPaneMenuButton::BuildMenuHandle() const
{
    // Built afresh from the pane on each call, so added pages and the current check mark are
    // included. All items share ID_TASKS_OTHER.
    return m_pPane != nullptr ? MakePagesMenu(*m_pPane, ID_TASKS_OTHER, TRUE) : nullptr;
}

CUIPopupMenu* CTasksPaneMenuButton::NewPopupMenu()
{
    CUIPopupMenu* popup = new CUIPopupMenu;
    popup->SetRightAligned(TRUE);
    // The chosen page goes to the pane, not to the frame.
    popup->SetMessageWindow(m_pPane);
    return popup;
}

// ---- History buttons ----

CTasksPaneHistoryButton::CTasksPaneHistoryButton(CUITasksPane* pane, UINT command, int image, LPCSTR text)
    : CUIToolbarMenuButton(command, nullptr, image, text), m_pPane(pane)
{
    // The face's command goes to the pane, like the choices from the popup made in NewPopupMenu.
    m_messageWindow = pane;
}

void CTasksPaneHistoryButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarMenuButton::AttachToToolbar(parent);
    // The face runs the command, the arrow opens the list; its entries are
    // made only when it opens.
    if (parent != nullptr && !m_menuMode)
        m_arrow = TRUE;
}

void CTasksPaneHistoryButton::CollectNames() const
{
    // The list is mutable so that the const menu builder can refill it; old names go first, and
    // without a pane it stays empty.
    m_lstNames.RemoveAll();
    if (m_pPane == nullptr)
        return;
    const std::vector<int>& history = m_pPane->GetHistory();
    const int pos = m_pPane->GetHistoryPos();
    // Both directions start next to the current position, so the n-th name is n steps away. For
    // pages {0, 3, 1, 2} at position 2, Back lists pages 3 and 0, Forward lists page 2.
    if (IsBack()) {
        for (int i = pos - 1; i >= 0; i--)
            m_lstNames.AddTail(m_pPane->GetPageName(history[i]));
    } else {
        for (int i = pos + 1; i < (int)history.size(); i++)
            m_lstNames.AddTail(m_pPane->GetPageName(history[i]));
    }
}

HMENU CTasksPaneHistoryButton::BuildMenuHandle() const
{
    CollectNames();
    // With no visits in this direction there is no menu at all, rather than an empty one.
    if (m_lstNames.IsEmpty())
        return nullptr;
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    // All entries carry the same command, so an entry is told apart by its place in the menu,
    // which equals its distance from the current page.
    const UINT command = m_nID == ID_TASKS_BACK ? ID_TASKS_HISTORY_BACK : ID_TASKS_HISTORY_FORWARD;
    for (POSITION pos = m_lstNames.GetHeadPosition(); pos != nullptr;)
        ::AppendMenuA(menu, MF_STRING, command, m_lstNames.GetNext(pos));
    return menu;
}

CUIPopupMenu* CTasksPaneHistoryButton::NewPopupMenu()
{
    CUIPopupMenu* popup = new CUIPopupMenu;
    popup->SetMessageWindow(m_pPane);
    return popup;
}
