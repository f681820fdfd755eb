/*
 * Runs a tab window whose page buttons are stacked bars, placed above and below the active page
 * or, in the navigation pane layout, under it with a splitter and a small toolbar.
 * LayoutOutlookWnd computes rectangles from plain input; LayoutTabs feeds it the window's state
 * and applies the result to the tab entries, pages, arrows and toolbar. Page switches, arrow
 * changes and splitter drags set their members first and then lay out again, because the layout
 * reads them. The parent outlook bar, when there is one, decides the layout mode and answers the
 * arrow buttons.
 */
#include "ui/extras/OutlookWnd.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "res/frame_ids.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/OutlookOptionsDialog.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/OutlookBarPane.h"
#include "ui/looks/OutlookButton.h"

IMPLEMENT_DYNCREATE(CUIOutlookWnd, CUIBaseTabWnd)

BEGIN_MESSAGE_MAP(CUIOutlookWnd, CUIBaseTabWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_UPDATE_COMMAND_UI(ID_UI_OUTLOOK_MORE_BUTTONS, OnUpdateMoreButtons)
    ON_UPDATE_COMMAND_UI(ID_UI_OUTLOOK_FEWER_BUTTONS, OnUpdateFewerButtons)
    ON_UPDATE_COMMAND_UI_RANGE(ID_UI_OUTLOOK_PAGE_FIRST, ID_UI_OUTLOOK_PAGE_LAST, OnUpdatePageButton)
END_MESSAGE_MAP()

BOOL CUIOutlookWnd::s_animation = FALSE;

namespace {

// Pixels a sliding button moves each step, and the pause between steps.
const int kSlideStep = 30;
const DWORD kSlidePause = 10;
// The splitter's height above the large buttons.
const int kSplitterHeight = 8;
// Glyphs of the arrow buttons.
const int kUpGlyph = CMenuGlyphs::TriangleUpWide;
const int kDownGlyph = CMenuGlyphs::TriangleDownWide;
const int kArrowRepeatDelay = 100;
const UINT kToolBarId = 0xE800;

// The pause reads the toolkit's clock, so that a test can run the slide
// without waiting.
void WaitSlidePause()
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFE to 8 is 10, which
    // ends the pause.
    const DWORD start = ReadPopupClock();
    while (ReadPopupClock() - start < kSlidePause)
        ::Sleep(1);
}

int Min(int a, int b) { return a < b ? a : b; }
int Max(int a, int b) { return a > b ? a : b; }

} // namespace

// ---- Geometry ----

OutlookWndLayout LayoutOutlookWnd(const OutlookWndLayoutInput& in)
{
    // Pure geometry: it touches no window, and its results go back to LayoutTabs. Hidden pages,
    // and navigation pages without a large button, keep the empty rectangle assigned here.
    OutlookWndLayout out;
    const CRect& client = in.client;
    const int h = in.buttonHeight;
    out.pageArea = client;
    out.buttons.assign(in.visible.size(), CRect(0, 0, 0, 0));
    out.largeButtonLimit = in.largeButtonLimit;
    int visibleCount = 0;
    for (BOOL v : in.visible)
        visibleCount += v ? 1 : 0;
    // A lone page with hideSingleTab set gets no button. Outside the navigation layout its page
    // area is then the whole client rectangle.
    const BOOL buttonsShown = visibleCount > 1 || !in.hideSingleTab;

    int y = client.top;
    if (in.navigationPane) {
        int& limit = out.largeButtonLimit;
        // A negative limit stands for no limit. The corrected value goes back to the caller, so
        // later steps up or down start from a real count.
        if (limit < 0 || limit > visibleCount)
            limit = visibleCount;
        // Large buttons may take about half the height. With a client height of 400 and both
        // button and toolbar 28 high, (400 - 28 - 28) / 56 gives 6, which is then capped at the
        // number of visible pages.
        int fit = h > 0 ? (client.Height() - h - in.toolbarHeight) / (2 * h) : 0;
        fit = Max(0, Min(fit, visibleCount));
        out.fit = fit;
        // The limit itself is not lowered to what fits, so a window that shrinks and grows again
        // gets its large buttons back.
        out.shown = Min(fit, limit);
        out.caption = CRect(client.left, client.top + 3, client.right, client.top + 2 * 4 + in.textHeight);
        // The button block ends at the toolbar. With height 400, toolbar 28 and two buttons of 28,
        // d is 316, the splitter covers 308 to 316 and the page area ends at 308.
        const int d = client.bottom - in.toolbarHeight - out.shown * h;
        out.splitter = CRect(client.left, d - kSplitterHeight, client.right, d);
        out.pageArea = CRect(client.left, out.caption.bottom, client.right, d - kSplitterHeight);
        out.toolbar = CRect(client.left, client.bottom - in.toolbarHeight, client.right, client.bottom);
        y = d;
    } else if (buttonsShown) {
        out.pageArea.top++;
        out.pageArea.bottom--;
    }
    if (!buttonsShown)
        return out;

    const int toolbarTop = client.bottom - in.toolbarHeight;
    int active = in.active;
    // A missing or hidden active page is replaced by the first visible one for this layout. With
    // no visible page it stays -1, and the arrows are not placed.
    if (active < 0 || active >= (int)in.visible.size() || !in.visible[(size_t)active]) {
        active = -1;
        for (size_t i = 0; i < in.visible.size() && active < 0; i++)
            if (in.visible[i])
                active = (int)i;
    }
    int following = 0;   // visible pages after the active one
    int next = -1;       // the first of them
    for (int i = active + 1; i < (int)in.visible.size(); i++)
        if (in.visible[(size_t)i]) {
            following++;
            if (next < 0)
                next = i;
        }
    const BOOL arrows = in.arrows && !in.navigationPane;

    for (int i = 0; i < (int)in.visible.size(); i++) {
        if (!in.visible[(size_t)i])
            continue;
        if (in.navigationPane) {
            // The block holds exactly the shown buttons before it reaches the toolbar. With y
            // starting at 316, height 28 and the toolbar at 372, pages get rows at 316 and 344,
            // and a third gets none.
            if (y < toolbarTop)
                out.buttons[(size_t)i] = CRect(client.left, y, client.right + 1, y + h);
            y += h;
            continue;
        }
        out.buttons[(size_t)i] = CRect(client.left, y, client.right + 1, y + h);
        y += h;
        // The page opens below the active button, and the following buttons are pushed to the
        // bottom edge. With client 0 to 300, height 20, four pages and page 1 active, buttons sit
        // at 0, 20, 260 and 280, and the page area runs from 41 to 259.
        if (i == active) {
            int bottom = client.bottom - following * h;
            // With no button after the active one, a row is still kept free at the bottom for the
            // down arrow to sit in.
            if (arrows && next < 0)
                bottom -= h;
            out.pageArea.top = y + 1;
            out.pageArea.bottom = bottom - 1;
            y = bottom;
        }
    }
    if (arrows && active >= 0) {
        CRect& activeButton = out.buttons[(size_t)active];
        // The arrows are squares cut from the right end of the active button and of the next one,
        // so those two buttons become narrower by one button height.
        activeButton.right -= h;
        out.upArrow = CRect(activeButton.right, activeButton.top, activeButton.right + h, activeButton.bottom);
        if (next >= 0) {
            CRect& nextButton = out.buttons[(size_t)next];
            nextButton.right -= h;
            out.downArrow = CRect(nextButton.right, nextButton.top, nextButton.right + h, nextButton.bottom);
        } else {
            out.downArrow = CRect(client.right + 1 - h, client.bottom - h, client.right + 1, client.bottom);
        }
    }
    return out;
}

// Turns a splitter drag into whole buttons; upward adds. With limit 2, splitter top 300, cursor
// 240 and height 28, 60 / 28 gives 2 steps and a limit of 4, or 3 when just three pages are
// visible. The division truncates towards zero, so less than one button height either way changes
// nothing.
int OutlookSplitterLimit(int limit, int splitterTop, int cursorY, int buttonHeight, int visiblePages)
{
    if (buttonHeight <= 0)
        return limit;
    const int steps = (splitterTop - cursorY) / buttonHeight;
    if (steps == 0)
        return limit;
    return Max(0, Min(limit + steps, visiblePages));
}

// ---- Creation ----

CUIOutlookWnd::CUIOutlookWnd()
{
    // A page button acts when it is released; pages keep their order.
    activateOnRelease = TRUE;
    tabMovingAllowed = FALSE;
    pageToolBar.SetOutlookWnd(this);
}

CUIOutlookWnd::~CUIOutlookWnd() {}

BOOL CUIOutlookWnd::Create(const CRect& rect, CWnd* pParent, UINT id)
{
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, id))
        return FALSE;
    // LayoutTabs returns early while the button height is 0, so the height has to be set before a
    // layout can place anything.
    RecalcButtonHeight();
    hotTracking = TRUE;
    return TRUE;
}

int CUIOutlookWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseTabWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CRect none(0, 0, 0, 0);
    // Both arrows have the same id, which is why OnCommand tells them apart by window handle.
    if (!upArrow.Create("", WS_CHILD | BS_PUSHBUTTON, none, this, (UINT)-1) ||
        !downArrow.Create("", WS_CHILD | BS_PUSHBUTTON, none, this, (UINT)-1))
        return -1;
    upArrow.UseStandardGlyph(kUpGlyph, CMenuGlyphs::Black);
    downArrow.UseStandardGlyph(kDownGlyph, CMenuGlyphs::Black);
    upArrow.SetRepeatDelay(kArrowRepeatDelay);
    downArrow.SetRepeatDelay(kArrowRepeatDelay);

    if (!pageToolBar.CreateBarEx(this, 0x800, 0x50402808, CRect(0, 0, 0, 0), kToolBarId))
        return -1;
    pageToolBar.SetOwner(this);
    pageToolBar.SetBarStyle(pageToolBar.GetBarStyle() & 0xFFBFF0FF);
    return 0;
}

void CUIOutlookWnd::RecalcButtonHeight()
{
    const CSize image = GetImageSize();
    // The taller of image and text decides, with its margin. An image of 24 and text of 13 give
    // 31; without images the same text gives 18.
    buttonHeight = Max(image.cy + 7, GetGlobalData().textHeight + 5);
}

// Null when the window stands in some other parent. Callers test for that and then do without the
// navigation layout, the caption updates and the page scrolling.
CUIOutlookBar* CUIOutlookWnd::GetOutlookBar() const
{
    CWnd* parent = GetParent();
    return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIOutlookBar)) ? static_cast<CUIOutlookBar*>(parent)
                                                                               : nullptr;
}

BOOL CUIOutlookWnd::IsNavigationPaneLayout() const
{
    CUIOutlookBar* bar = GetOutlookBar();
    return bar != nullptr && bar->IsNavigationPaneMode();
}

CFont* CUIOutlookWnd::LabelFont() const
{
    if (CUIOutlookBar* bar = GetOutlookBar())
        if (HFONT font = bar->GetCaptionFont())
            return CFont::FromHandle(font);
    return &GetGlobalData().fontRegular;
}

// ---- Layout ----

void CUIOutlookWnd::LayoutTabs()
{
    if (m_hWnd == nullptr || buttonHeight == 0)
        return;
    const BOOL navigation = IsNavigationPaneLayout();
    OutlookWndLayoutInput in;
    if (navigation) {
        // Small images 16 high give 28, the same height that is used when there are none.
        in.toolbarHeight = smallImageSize.cy > 0 ? smallImageSize.cy + 12 : 28;
        // This layout has no arrows, so a press still held on one is ended here.
        if (upArrow.GetSafeHwnd() != nullptr)
            upArrow.SendMessage(WM_CANCELMODE);
        if (downArrow.GetSafeHwnd() != nullptr)
            downArrow.SendMessage(WM_CANCELMODE);
    }
    GetClientRect(&in.client);
    in.client.DeflateRect(border + 1, border + 1);
    for (const CUITabEntry* entry : tabs)
        in.visible.push_back(entry->visible);
    in.active = activeTab;
    in.buttonHeight = buttonHeight;
    in.textHeight = GetGlobalData().textHeight;
    in.navigationPane = navigation;
    in.hideSingleTab = hideSingleTab;
    in.arrows = arrowsShown && !navigation;
    in.largeButtonLimit = largeButtonLimit;
    const OutlookWndLayout layout = LayoutOutlookWnd(in);

    pageArea = layout.pageArea;
    captionRect = layout.caption;
    splitterRect = layout.splitter;
    if (navigation) {
        // These two values feed CanShowMoreButtons and CanShowFewerButtons, which are therefore as
        // current as the last navigation layout.
        largeButtonLimit = layout.largeButtonLimit;
        largeButtonsFit = layout.fit;
    }
    for (size_t i = 0; i < tabs.size(); i++)
        tabs[i]->rect = layout.buttons[i];
    if (in.arrows) {
        upArrow.SetWindowPos(nullptr, layout.upArrow.left, layout.upArrow.top, layout.upArrow.Width(),
                             layout.upArrow.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        downArrow.SetWindowPos(nullptr, layout.downArrow.left, layout.downArrow.top, layout.downArrow.Width(),
                               layout.downArrow.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // All visible pages get the page area, not just the active one. The relayout flag of a pane is
    // on during this one size change, and then only when the layout came through
    // LayoutWithResizing.
    for (CUITabEntry* entry : tabs) {
        HWND page = entry->window != nullptr ? entry->window->GetSafeHwnd() : nullptr;
        if (!entry->visible || page == nullptr)
            continue;
        CUIOutlookBarPane* pane = dynamic_cast<CUIOutlookBarPane*>(entry->window);
        if (pane != nullptr)
            pane->SetRelayoutOnSize(resizing);
        ::SetWindowPos(page, nullptr, pageArea.left, pageArea.top, pageArea.Width(), pageArea.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (pane != nullptr)
            pane->SetRelayoutOnSize(FALSE);
    }

    // With no visible page in the plain layout the window hides itself. The navigation layout
    // stays up even then, because its toolbar remains.
    if (VisibleTabCount() > 0 || navigation) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE |
                                                      RDW_UPDATENOW);
        if (navigation && pageToolBar.GetSafeHwnd() != nullptr) {
            pageToolBar.SetWindowPos(nullptr, layout.toolbar.left, layout.toolbar.top, layout.toolbar.Width(),
                                     layout.toolbar.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            pageToolBar.Rebuild();
            return;
        }
    } else {
        ShowWindow(SW_HIDE);
    }
    if (pageToolBar.GetSafeHwnd() != nullptr)
        pageToolBar.ShowWindow(SW_HIDE);
    if (upArrow.GetSafeHwnd() != nullptr) {
        upArrow.RedrawWindow();
        downArrow.RedrawWindow();
    }
    if (CWnd* parent = GetParent())
        parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// The flag has to cover the whole of LayoutTabs, which passes it to the panes while it sizes them.
// It is for changes made inside the window, such as the number of large buttons; OnSize lays out
// without it.
void CUIOutlookWnd::LayoutWithResizing()
{
    resizing = TRUE;
    LayoutTabs();
    resizing = FALSE;
}

void CUIOutlookWnd::EnableArrowButtons(BOOL show, BOOL upEnabled, BOOL downEnabled)
{
    if (IsNavigationPaneLayout())
        show = FALSE;
    const BOOL changed = show != arrowsShown;
    // Recorded even before the arrows exist, and before LayoutTabs runs, since the layout takes
    // the arrow space from this member. A mere change of the enabled state moves nothing and skips
    // the layout.
    arrowsShown = show;
    if (upArrow.GetSafeHwnd() == nullptr)
        return;
    if (show) {
        upArrow.UseStandardGlyph(kUpGlyph, upEnabled ? CMenuGlyphs::Black : CMenuGlyphs::Gray);
        downArrow.UseStandardGlyph(kDownGlyph, downEnabled ? CMenuGlyphs::Black : CMenuGlyphs::Gray);
        upArrow.EnableWindow(upEnabled);
        downArrow.EnableWindow(downEnabled);
        upArrow.ShowWindow(SW_SHOWNOACTIVATE);
        downArrow.ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        upArrow.ShowWindow(SW_HIDE);
        downArrow.ShowWindow(SW_HIDE);
    }
    upArrow.RedrawWindow();
    downArrow.RedrawWindow();
    if (changed)
        LayoutTabs();
}

// Splits the buttons into the run above the page and the run below it, in screen coordinates. A
// button that doesn't start where the first run ends opens the second: 0-20, 20-40 and 260-280
// give 0-40 and 260-280. Empty rectangles are skipped, so in the navigation layout the buttons
// form one run.
void CUIOutlookWnd::GetTabAreaRects(CRect& top, CRect& bottom) const
{
    top.SetRectEmpty();
    bottom.SetRectEmpty();
    BOOL inSecond = FALSE;
    for (const CUITabEntry* entry : tabs) {
        const CRect& rect = entry->rect;
        if (rect.IsRectEmpty())
            continue;
        if (!inSecond) {
            if (top.IsRectEmpty()) {
                top = rect;
                continue;
            }
            if (rect.top == top.bottom) {
                top.UnionRect(&top, &rect);
                continue;
            }
            inSecond = TRUE;
        }
        if (bottom.IsRectEmpty())
            bottom = rect;
        else
            bottom.UnionRect(&bottom, &rect);
    }
    if (m_hWnd != nullptr) {
        if (!top.IsRectEmpty())
            ClientToScreen(&top);
        if (!bottom.IsRectEmpty())
            ClientToScreen(&bottom);
    }
}

BOOL CUIOutlookWnd::IsPtInTabArea(int x, int y) const
{
    CRect top, bottom;
    GetTabAreaRects(top, bottom);
    // The point comes in client coordinates and the areas in screen coordinates, so it is
    // converted before the test.
    CPoint screen(x, y);
    if (m_hWnd != nullptr)
        ClientToScreen(&screen);
    return top.PtInRect(screen) || bottom.PtInRect(screen);
}

// Null keeps a click on a visible page button here; a click elsewhere goes to the parent.
CWnd* CUIOutlookWnd::GetClickForwardTarget(CPoint point) const
{
    for (const CUITabEntry* entry : tabs)
        if (entry->visible && entry->rect.PtInRect(point))
            return nullptr;
    return GetParent();
}

BOOL CUIOutlookWnd::CanTearOffTab(int index) const
{
    return IsNavigationPaneLayout() ? FALSE : CUIBaseTabWnd::CanTearOffTab(index);
}

// An index of -1 stands for the page button being pressed.
int CUIOutlookWnd::ResolveTabIndex(int index) const
{
    return index == -1 ? pressedTab : index;
}

void CUIOutlookWnd::OnTabsChanged()
{
    // The next navigation layout turns -1 into the number of visible pages, so after a change of
    // pages as many large buttons appear as fit.
    largeButtonLimit = -1;
}

// ---- Large buttons ----

void CUIOutlookWnd::ShowMoreButtons()
{
    largeButtonLimit++;
    LayoutWithResizing();
}

// Call this only after CanShowFewerButtons agrees. From 0 the limit would become -1, which the
// layout reads as no limit, and every button that fits would come back.
void CUIOutlookWnd::ShowFewerButtons()
{
    largeButtonLimit--;
    LayoutWithResizing();
}

BOOL CUIOutlookWnd::CanShowMoreButtons() const
{
    return largeButtonLimit < largeButtonsFit;
}

BOOL CUIOutlookWnd::CanShowFewerButtons() const
{
    return largeButtonLimit > 0;
}

void CUIOutlookWnd::ShowOptionsDialog()
{
    CNavigationPaneOptionsDlg dialog(this, this);
    // The dialog has already applied visibility and order to the tabs when it returns IDOK; what
    // remains is to place the pages again.
    if (dialog.DoModal() == IDOK)
        LayoutWithResizing();
}

void CUIOutlookWnd::OnUpdateMoreButtons(CCmdUI* pCmdUI) { pCmdUI->Enable(CanShowMoreButtons()); }

void CUIOutlookWnd::OnUpdateFewerButtons(CCmdUI* pCmdUI) { pCmdUI->Enable(CanShowFewerButtons()); }

// The small page buttons have no handler of their own: their click switches
// the page in the toolbar, so they stay enabled.
void CUIOutlookWnd::OnUpdatePageButton(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    const int button = pageToolBar.FindCommandIndex(pCmdUI->m_nID);
    // A command without a button in the toolbar gives a negative index and stays unchecked.
    pCmdUI->SetCheck(button >= 0 && pageToolBar.PageOfButton(button) == activeTab);
}

BOOL CUIOutlookWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND from = (HWND)lParam;
    // The null test matters: menu commands carry no window, and before creation the arrow handles
    // are null too, so the two would compare equal.
    if (from != nullptr && (from == upArrow.GetSafeHwnd() || from == downArrow.GetSafeHwnd())) {
        const BOOL down = from == downArrow.GetSafeHwnd();
        if (CUIOutlookBar* bar = GetOutlookBar())
            bar->OnScrollPage(down);
        // Scrolling can disable the arrow just clicked, for instance at the last page. Focus then
        // moves to this window instead of staying on a disabled button.
        if (!::IsWindowEnabled(from))
            SetFocus();
        return TRUE;
    }
    switch (LOWORD(wParam)) {
    // The limits are tested again because a command can arrive without its button having been
    // updated. It counts as handled even when nothing changes.
    case ID_UI_OUTLOOK_MORE_BUTTONS:
        if (CanShowMoreButtons())
            ShowMoreButtons();
        return TRUE;
    case ID_UI_OUTLOOK_FEWER_BUTTONS:
        if (CanShowFewerButtons())
            ShowFewerButtons();
        return TRUE;
    case ID_UI_OUTLOOK_OPTIONS:
        ShowOptionsDialog();
        return TRUE;
    default:
        break;
    }
    return CUIBaseTabWnd::OnCommand(wParam, lParam);
}

// ---- Page switching ----

BOOL CUIOutlookWnd::ShouldAnimate(int index) const
{
    // A slide needs a page button that is both pressed and under the mouse, so page changes made
    // from code switch at once. Animation is also skipped in the navigation layout and in remote
    // sessions.
    if (hotTab < 0 || hotTab != pressedTab || !s_animation || IsNavigationPaneLayout())
        return FALSE;
    CUIOutlookBar* bar = GetOutlookBar();
    if (bar == nullptr || !bar->CanAnimatePage(index))
        return FALSE;
    return ::GetSystemMetrics(SM_REMOTESESSION) == 0;
}

// Switches the page by sliding or by a plain swap, then updates the caption and the focus. An
// index out of range gives FALSE; the page already active gives TRUE with nothing done.
BOOL CUIOutlookWnd::ActivateTab(int index)
{
    if (index < 0 || index >= TabCount())
        return FALSE;
    if (index == activeTab)
        return TRUE;
    const BOOL animate = ShouldAnimate(index);
    const BOOL firstActivation = activeTab < 0;
    const int oldIndex = activeTab;
    // Fetched before activeTab changes, since the old page still has to be hidden or slid away.
    // The layouts below need the new index, so it is set ahead of them.
    CWnd* oldWindow = GetTabWindow(activeTab);
    CWnd* newWindow = GetTabWindow(index);
    activeTab = index;
    if (newWindow == nullptr || newWindow->GetSafeHwnd() == nullptr)
        return FALSE;
    const BOOL oldLive = oldWindow != nullptr && oldWindow->GetSafeHwnd() != nullptr;

    if (animate && oldLive) {
        SlidePages(oldIndex, index, oldWindow);
    } else {
        if (oldLive)
            oldWindow->ShowWindow(SW_HIDE);
        LayoutTabs();
        ::SetWindowPos(newWindow->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // Sized one pixel wider first, so that the page lays itself out even
        // when its size did not change; the docking layout stays as it is.
        const BOOL wasLocked = BarStateLoading;
        BarStateLoading = TRUE;
        newWindow->SetWindowPos(nullptr, pageArea.left, pageArea.top, pageArea.Width() + 1, pageArea.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
        newWindow->SetWindowPos(nullptr, pageArea.left, pageArea.top, pageArea.Width(), pageArea.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
        // The former value is put back rather than FALSE, so a caller that had already set the
        // flag keeps it.
        BarStateLoading = wasLocked;
    }

    if (CUIOutlookBar* bar = GetOutlookBar()) {
        if (bar->IsCaptionFollowingActiveTab()) {
            CString label;
            GetTabLabel(index, label);
            bar->SetWindowText(label);
            CWnd* framed = bar;
            // The caption may be drawn by the floating frame around the bar. SWP_FRAMECHANGED
            // makes that window redraw its border and title although it neither moves nor resizes.
            if (CWnd* mini = bar->GetParentMiniFrame())
                framed = mini;
            framed->SetWindowPos(nullptr, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // The first page to become active, or a switch in a hidden window, leaves the focus alone. A
    // view is activated through its frame, so that the frame's active view follows the page.
    if (!firstActivation && ::IsWindowVisible(m_hWnd)) {
        CFrameWnd* frame = GetParentFrame();
        if (newWindow->IsKindOf(RUNTIME_CLASS(CView)) && frame != nullptr)
            frame->SetActiveView(static_cast<CView*>(newWindow));
        else
            newWindow->SetFocus();
    }
    return TRUE;
}

// Moves the buttons between the two pages step by step while the old page shrinks, then lets
// LayoutTabs set the final places. ActivateTab has already made the new page active, which that
// last layout depends on.
void CUIOutlookWnd::SlidePages(int oldIndex, int newIndex, CWnd* oldWindow)
{
    CRect oldRect;
    oldWindow->GetWindowRect(&oldRect);
    ScreenToClient(&oldRect);
    // Whole steps only: a page 200 high gives 6 steps, or 180 pixels, and the final layout covers
    // the remaining 20.
    const int steps = oldRect.Height() / kSlideStep;
    // The buttons between the two pages move towards the old page's place.
    const BOOL down = newIndex < oldIndex;
    // Going from page 1 to 3 moves buttons 2 and 3 up; going back from 3 to 1 moves the same two
    // down. The button of the upper page stays put.
    const int first = down ? newIndex + 1 : oldIndex + 1;
    const int last = down ? oldIndex : newIndex;

    const BOOL hadArrows = arrowsShown;
    const BOOL upEnabled = upArrow.GetSafeHwnd() != nullptr && upArrow.IsWindowEnabled();
    const BOOL downEnabled = downArrow.GetSafeHwnd() != nullptr && downArrow.IsWindowEnabled();
    if (hadArrows) {
        upArrow.ShowWindow(SW_HIDE);
        downArrow.ShowWindow(SW_HIDE);
    }
    const DWORD style = GetStyle();
    // Buttons are drawn straight into the client area over places child windows may cover, so
    // child clipping is off during the slide. It is restored below if the window had it.
    ModifyStyle(WS_CLIPCHILDREN, 0);
    const BOOL wasLocked = BarStateLoading;
    BarStateLoading = TRUE;
    OnBeforeSlide();

    {
        CClientDC dc(this);
        CFont* font = LabelFont();
        HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), font->GetSafeHandle());
        dc.SetBkMode(TRANSPARENT);
        CGlobalUIData& data = GetGlobalData();
        for (int step = 0; step < steps; step++) {
            const int dy = down ? kSlideStep : -kSlideStep;
            CRect block(0, 0, 0, 0);
            for (int i = first; i <= last && i < TabCount(); i++) {
                CUITabEntry* entry = EntryAt(i);
                if (entry == nullptr || entry->rect.IsRectEmpty())
                    continue;
                // Collected before the offset, so the block is where the buttons stood before this
                // step; the strip to clear is derived from it.
                block.UnionRect(&block, &entry->rect);
                entry->rect.OffsetRect(0, dy);
            }
            // The old page gives way on the side the buttons come from: its top when they move
            // down, its bottom when they move up.
            if (down)
                oldRect.top += kSlideStep;
            else
                oldRect.bottom -= kSlideStep;
            oldWindow->SetWindowPos(nullptr, oldRect.left, oldRect.top, oldRect.Width(), Max(0, oldRect.Height()),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
            for (int i = first; i <= last && i < TabCount(); i++)
                PaintPageButton(&dc, i, FALSE);
            if (!block.IsRectEmpty()) {
                // Only the edge the buttons have just left needs filling. A block from 100 to 160
                // moving down now starts at 130, so 100 to 130 is cleared; moving up, it is 130 to
                // 160.
                const CRect strip = down ? CRect(block.left, block.top, block.right, block.top + kSlideStep)
                                         : CRect(block.left, block.bottom - kSlideStep, block.right, block.bottom);
                ::FillRect(dc.GetSafeHdc(), &strip, (HBRUSH)data.brushBarFace.GetSafeHandle());
            }
            ::GdiFlush();
            // The flush above sends this step's drawing to the screen before the pause, otherwise
            // batched steps could appear together.
            WaitSlidePause();
        }
        ::SelectObject(dc.GetSafeHdc(), oldFont);
    }

    OnAfterSlide();
    BarStateLoading = wasLocked;
    if (style & WS_CLIPCHILDREN)
        ModifyStyle(0, WS_CLIPCHILDREN);

    oldWindow->ShowWindow(SW_HIDE);
    // Replaces the shifted button rectangles with computed ones. It runs after the lock and the
    // clip style are back to their former values.
    LayoutTabs();
    if (CUIOutlookBar* bar = GetOutlookBar())
        bar->OnPageAnimated(newIndex);
    if (CWnd* newWindow = GetTabWindow(newIndex)) {
        ::SetWindowPos(newWindow->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
        newWindow->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // The arrow windows were just hidden for the slide, with arrowsShown left as it was. This
    // shows them again with the enabled states they had at the start.
    if (hadArrows)
        EnableArrowButtons(TRUE, upEnabled, downEnabled);
}

// ---- Dragging data over the page buttons ----

DROPEFFECT CUIOutlookWnd::OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragOverData(data, keyState, point);
}

DROPEFFECT CUIOutlookWnd::OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (data == nullptr)
        return DROPEFFECT_NONE;
    // A button is built from the data just to learn its class and is deleted at once; the pointer
    // must not be used after that.
    CUIToolbarButton* dragged = CUIToolbarButton::CreateFromDataObject(*data);
    const BOOL outlookButton = dragged != nullptr && dragged->IsKindOf(RUNTIME_CLASS(CUIOutlookButton));
    delete dragged;
    if (!outlookButton)
        return DROPEFFECT_NONE;
    const int tab = TabFromPoint(point);
    // Hovering over another page's button opens that page, so a drag can go on to a page that was
    // not showing. The effect returned depends on the Ctrl key and not on the button under the
    // cursor.
    if (tab >= 0 && tab != activeTab)
        ActivateTab(tab);
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// ---- Messages ----

void CUIOutlookWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    LayoutTabs();
}

BOOL CUIOutlookWnd::OnEraseBkgnd(CDC*)
{
    // TRUE reports the background as done, so Windows doesn't fill it before the window paints.
    return TRUE;
}

// TRUE means the message was used up, and WindowProc then keeps it from the tab code. Outside a
// drag, moves and releases fall through.
BOOL CUIOutlookWnd::HandleSplitterMouse(UINT message, CPoint point)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (splitterRect.IsRectEmpty() || !splitterRect.PtInRect(point))
            return FALSE;
        splitterDragging = TRUE;
        SetCapture();
        return TRUE;
    case WM_MOUSEMOVE: {
        if (!splitterDragging)
            return FALSE;
        const int limit = OutlookSplitterLimit(largeButtonLimit, splitterRect.top, point.y, buttonHeight,
                                               VisibleTabCount());
        if (limit != largeButtonLimit) {
            largeButtonLimit = limit;
            LayoutWithResizing();
            // The pointer is put on the splitter's new place so that the next step is measured
            // from there. The centre lies 4 pixels below the top, which counts as 0 steps, so the
            // mouse move this causes changes nothing.
            CPoint centre(point.x, splitterRect.CenterPoint().y);
            ClientToScreen(&centre);
            ::SetCursorPos(centre.x, centre.y);
        }
        return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
        if (!splitterDragging)
            return FALSE;
        // Cleared before the capture is released, so messages sent by the release find the drag
        // over. WM_CANCELMODE returns FALSE so that the base class can end its own tracking as
        // well.
        splitterDragging = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return message == WM_LBUTTONUP;
    default:
        return FALSE;
    }
}

LRESULT CUIOutlookWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CANCELMODE: {
        // The casts to short keep coordinates signed: with the mouse captured, a drag can leave
        // the window to the left or top and give negative values. WM_CANCELMODE carries no point,
        // and its branch doesn't read one.
        const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
        if (HandleSplitterMouse(message, point))
            return 0;
        break;
    }
    default:
        break;
    }
    return CUIBaseTabWnd::WindowProc(message, wParam, lParam);
}

BOOL CUIOutlookWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The drag flag is tested first, so the sizing cursor stays while the pointer runs ahead of
    // the splitter.
    if (splitterDragging || (!splitterRect.IsRectEmpty() && splitterRect.PtInRect(point))) {
        ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_SIZENS));
        return TRUE;
    }
    // When the hand cursor can't be set, the base class chooses the cursor.
    if (TabFromPoint(point) >= 0 && SetOutlookHandCursor())
        return TRUE;
    return CUIBaseTabWnd::OnSetCursor(pWnd, nHitTest, message);
}
