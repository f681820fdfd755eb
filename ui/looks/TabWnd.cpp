/*
 * Builds the tab strip window, applies its settings and switches tabs. CreateTabWindow turns the
 * style number into flags before the window exists, and OnCreate makes the buttons, scroll bar,
 * tooltip or brush from those flags; ChangeFlatStyle therefore moves only between the flat styles.
 * Setters that affect the layout store their value and lay the tabs out again, some also bringing
 * the embedded scroll bar in line. ActivateTab is the centre: it announces the switch, swaps the
 * windows, moves the focus and reports the new tab, holding back the parent's drawing meanwhile
 * where it can.
 */
#include "ui/looks/TabWnd.h"

#include <algorithm>
#include "framework/Frame.h"
#include "framework/Menu.h"
#include "res/frame_ids.h"
#include "res/looks_ids.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUITabWnd, CUIBaseTabWnd)

UINT UIM_ON_HSCROLL = 0;
UINT UIM_GETDRAGBOUNDS = 0;
UINT UIM_ON_DRAGCOMPLETE = 0;
UINT UIM_ON_TABGROUPMOUSEMOVE = 0;
UINT UIM_ON_CANCELTABMOVE = 0;
UINT UIM_ON_MOVETABCOMPLETE = 0;

void RegisterTabStripMessages()
{
    // The first id doubles as the done mark, since a registered message is never 0. The
    // constructor runs this for each strip, and only the first call has work to do.
    if (UIM_ON_HSCROLL != 0)
        return;
    UIM_ON_HSCROLL = ::RegisterWindowMessageA("UIM_ON_HSCROLL");
    UIM_GETDRAGBOUNDS = ::RegisterWindowMessageA("UIM_GETDRAGBOUNDS");
    UIM_ON_DRAGCOMPLETE = ::RegisterWindowMessageA("UIM_ON_DRAGCOMPLETE");
    UIM_ON_TABGROUPMOUSEMOVE = ::RegisterWindowMessageA("UIM_ON_TABGROUPMOUSEMOVE");
    UIM_ON_CANCELTABMOVE = ::RegisterWindowMessageA("UIM_ON_CANCELTABMOVE");
    UIM_ON_MOVETABCOMPLETE = ::RegisterWindowMessageA("UIM_ON_MOVETABCOMPLETE");
}

BOOL CUITabWnd::s_focusOnActivation = TRUE;

// ---- The strip button ----

CUITabWnd* CUITabStripButton::GetTabWnd() const
{
    // Null before the button has a window, and also when its parent is not a CUITabWnd, so the
    // look must be ready for a null strip.
    return m_hWnd != nullptr ? dynamic_cast<CUITabWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

void CUITabStripButton::PaintBackground(CDC* dc, CRect rect)
{
    GetVisualManager()->PaintTabButtonBackground(dc, rect, this, GetTabWnd());
}

void CUITabStripButton::PaintBorder(CDC* dc, CRect& rect, UINT itemState)
{
    GetVisualManager()->PaintTabButtonBorder(dc, rect, this, itemState, FALSE);
}

// ---- Construction ----

BEGIN_MESSAGE_MAP(CUITabWnd, CUIBaseTabWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETTINGCHANGE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETFOCUS()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CUITabWnd::CUITabWnd()
{
    RegisterTabStripMessages();
    // The strip owns the windows of its tabs unless a host says otherwise.
    autoDestroy = TRUE;
}

CUITabWnd::~CUITabWnd() = default;

BOOL CUITabWnd::CreateTabWindow(int style, const CRect& rect, CWnd* parent, UINT id, int location,
                                BOOL closeShownFlag)
{
    // An unknown style falls back to plain. The flags below must be set before CreateEx, because
    // OnCreate runs inside that call and decides from them which child windows to make.
    if (style < UITAB_STYLE_PLAIN || style > UITAB_STYLE_FLAT_WIDE)
        style = UITAB_STYLE_PLAIN;
    tabStyle = style;
    threeD = IsTabStyle3D(style);
    flatStyle4 = style == UITAB_STYLE_FLAT_HOT;
    flatStyle5 = style == UITAB_STYLE_FLAT_WIDE;
    scrollBarStyle = style == UITAB_STYLE_3D_SCROLL;
    stripButtons = style != UITAB_STYLE_PLAIN;
    closeShown = closeShownFlag;
    if (flatStyle4)
        hotTracking = TRUE;
    this->location = location != 0 ? 1 : 0;
    // Double clicks rename or tear off tabs.
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, AfxArrowCursor(), nullptr);
    return CreateEx(0, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id);
}

int CUITabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseTabWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (stripButtons)
        CreateStripButtons();
    if (scrollBarStyle)
        scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, (UINT)-1);
    // The three-dimensional styles get a brush for the active tab and no tooltip; the others get
    // the tooltip. A tooltip that cannot be created does not fail the window, which is why
    // OnDestroy checks its handle.
    if (threeD) {
        BuildActiveTabBrush();
    } else if (tooltip.Create(this, TTS_ALWAYSTIP)) {
        tooltip.Activate(TRUE);
        if (GetGlobalData().maxTooltipWidth != -1)
            tooltip.SetMaxTipWidth(GetGlobalData().maxTooltipWidth);
    }
    RecalcTabsHeight();
    return 0;
}

void CUITabWnd::OnDestroy()
{
    activeTabBrush.DeleteObject();
    if (tooltip.GetSafeHwnd() != nullptr)
        tooltip.DestroyWindow();
    CUIBaseTabWnd::OnDestroy();
}

// Hands out the member object even when its window was not created, so callers that need a live
// button test GetSafeHwnd() as well. First and last exist only in the three-dimensional styles.
CUITabStripButton* CUITabWnd::GetStripButton(int kind)
{
    if (!stripButtons)
        return nullptr;
    switch (kind) {
    case UITAB_BUTTON_LEFT: return &buttonLeft;
    case UITAB_BUTTON_RIGHT: return &buttonRight;
    case UITAB_BUTTON_CLOSE: return &buttonClose;
    case UITAB_BUTTON_FIRST: return threeD ? &buttonFirst : nullptr;
    case UITAB_BUTTON_LAST: return threeD ? &buttonLast : nullptr;
    default: return nullptr;
    }
}

CScrollBar* CUITabWnd::GetEmbeddedScrollBar()
{
    return scrollBar.GetSafeHwnd() != nullptr ? &scrollBar : nullptr;
}

void CUITabWnd::CreateStripButtons()
{
    const int color = tabStyle == UITAB_STYLE_FLAT ? CMenuGlyphs::DarkGray : CMenuGlyphs::Black;
    const BOOL flat = !threeD;
    const BOOL repeat = !IsTabStyleOverlapping(tabStyle);
    for (int kind : TabStripButtonKinds(tabStyle)) {
        CUITabStripButton* button = GetStripButton(kind);
        // A button that cannot be made is skipped, not fatal. It then has no entry in
        // stripButtonWindows, so that list can be shorter than the list of kinds and must not be
        // indexed by kind.
        if (button == nullptr || !button->Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this,
                                                 (UINT)-1))
            continue;
        button->SetBorderStyle(CUIButton::BorderFlat);
        button->SetDrawFocus(FALSE);
        switch (kind) {
        case UITAB_BUTTON_FIRST:
            button->UseStandardGlyph(CMenuGlyphs::TriangleBarLeft, color, -1);
            break;
        case UITAB_BUTTON_LAST:
            button->UseStandardGlyph(CMenuGlyphs::TriangleBarRight, color, -1);
            break;
        case UITAB_BUTTON_LEFT:
            if (flat)
                button->UseStandardGlyph(CMenuGlyphs::TriangleLargeLeft, color, CMenuGlyphs::TriangleOutlineLeft);
            else
                button->UseStandardGlyph(CMenuGlyphs::TriangleLeft, color, -1);
            break;
        case UITAB_BUTTON_RIGHT:
            if (flat)
                button->UseStandardGlyph(CMenuGlyphs::TriangleLargeRight, color, CMenuGlyphs::TriangleOutlineRight);
            else
                button->UseStandardGlyph(CMenuGlyphs::TriangleRight, color, -1);
            break;
        case UITAB_BUTTON_CLOSE:
            button->UseStandardGlyph(CMenuGlyphs::Close, color, -1);
            break;
        }
        // Only the scroll buttons repeat while held down, and not in the overlapping styles, which
        // scroll a whole tab at a time.
        if (repeat && (kind == UITAB_BUTTON_LEFT || kind == UITAB_BUTTON_RIGHT))
            button->SetRepeatDelay(50);
        if (flat) {
            CString tip;
            if (kind == UITAB_BUTTON_CLOSE && tip.LoadString(IDS_UI_CAPTION_CLOSE))
                button->SetHintText(tip);
            else if (kind == UITAB_BUTTON_LEFT && tip.LoadString(IDS_UI_SCROLL_LEFT))
                button->SetHintText(tip);
            else if (kind == UITAB_BUTTON_RIGHT && tip.LoadString(IDS_UI_SCROLL_RIGHT))
                button->SetHintText(tip);
        }
        stripButtonWindows.push_back(button->GetSafeHwnd());
    }
}

void CUITabWnd::ApplyButtonGlyphs()
{
    if (!stripButtons || m_hWnd == nullptr)
        return;
    const int color = IsTabStyleOverlapping(tabStyle) ? CMenuGlyphs::Black : CMenuGlyphs::DarkGray;
    // No repeat in list mode, where the right button opens a menu instead of scrolling, nor in
    // UITAB_STYLE_FLAT_HOT. Passing 0 also clears a delay left from the previous mode.
    const int delay = flatStyle4 || listMode ? 0 : 50;
    if (buttonLeft.GetSafeHwnd() != nullptr) {
        if (listMode)
            buttonLeft.UseStandardGlyph(CMenuGlyphs::BarOverTriangleDown, color, -1);
        else
            buttonLeft.UseStandardGlyph(CMenuGlyphs::TriangleLargeLeft, color, CMenuGlyphs::TriangleOutlineLeft);
        buttonLeft.SetRepeatDelay(delay);
        buttonLeft.Invalidate();
    }
    if (buttonRight.GetSafeHwnd() != nullptr) {
        if (listMode)
            buttonRight.UseStandardGlyph(CMenuGlyphs::BarOverTriangleDown, color, -1);
        else
            buttonRight.UseStandardGlyph(CMenuGlyphs::TriangleLargeRight, color, CMenuGlyphs::TriangleOutlineRight);
        buttonRight.SetRepeatDelay(delay);
        CString tip;
        // The hint has to follow the mode, because the same button either scrolls or opens the
        // list of tabs.
        if (tip.LoadString(listMode ? IDS_UI_OPEN_FILES : IDS_UI_SCROLL_RIGHT))
            buttonRight.SetHintText(tip);
        buttonRight.Invalidate();
    }
    if (buttonClose.GetSafeHwnd() != nullptr) {
        buttonClose.UseStandardGlyph(CMenuGlyphs::Close, color, -1);
        buttonClose.Invalidate();
    }
}

// ---- Settings ----

BOOL CUITabWnd::ChangeFlatStyle(int style)
{
    if (style != UITAB_STYLE_FLAT && style != UITAB_STYLE_FLAT_HOT && style != UITAB_STYLE_FLAT_WIDE)
        return FALSE;
    // The window must already be flat: a plain strip was created without buttons, and a
    // three-dimensional one with a different set of buttons and its own fonts.
    if (IsTabStyle3D(tabStyle) || tabStyle == UITAB_STYLE_PLAIN)
        return FALSE;
    tabStyle = style;
    flatStyle4 = style == UITAB_STYLE_FLAT_HOT;
    flatStyle5 = style == UITAB_STYLE_FLAT_WIDE;
    // Hot tracking is tied to the style here, so a value set separately beforehand is replaced.
    hotTracking = flatStyle4;
    ApplyButtonGlyphs();
    // Scroll positions belong to the old style's tab widths and overlap, so the new layout starts
    // again from the first tab.
    scrollOffset = 0;
    firstShownTab = 0;
    LayoutTabs();
    return TRUE;
}

void CUITabWnd::EnableOpenFilesList(BOOL on)
{
    listMode = on ? TRUE : FALSE;
    ApplyButtonGlyphs();
    scrollOffset = 0;
    firstShownTab = 0;
    LayoutTabs();
    // Needs the rectangles of the layout just made. With the scroll position reset, the active tab
    // could otherwise be out of view.
    EnsureTabVisible(activeTab);
}

void CUITabWnd::SetHideWhenEmpty(BOOL hide)
{
    hideWhenEmpty = hide ? TRUE : FALSE;
    LayoutTabs();
    SyncScrollBar();
}

void CUITabWnd::SetBoldActiveLabel(BOOL bold)
{
    // Dropped silently in the three-dimensional styles, so IsBoldActiveLabel() answers FALSE there
    // whatever was asked for.
    boldActiveLabel = bold && !threeD;
    LayoutTabs();
    SyncScrollBar();
}

void CUITabWnd::SetHideSingleTab(BOOL hide)
{
    CUIBaseTabWnd::SetHideSingleTab(hide);
    LayoutTabs();
    SyncScrollBar();
}

void CUITabWnd::SetResizeMode(int mode)
{
    resizeMode = mode >= 0 && mode <= 2 ? mode : 0;
    LayoutTabs();
    SyncScrollBar();
}

void CUITabWnd::SetMaxTabWidth(int width)
{
    maxTabWidth = std::max(width, 0);
    LayoutTabs();
}

void CUITabWnd::EnableInPlaceRename(BOOL enable)
{
    renameAllowed = enable && threeD;
}

void CUITabWnd::AdjustRenameEditRect(CRect& rect)
{
    // Keeps the edit box clear of the slanted ends of the tab: with tabsHeight 19 it moves in by
    // 19 / 2 = 9 pixels on the left and on the right, and by 1 at the top and bottom.
    rect.DeflateRect(tabsHeight / 2, 1);
}

BOOL CUITabWnd::AttachImageList(HIMAGELIST hImageList)
{
    if (threeD)
        return FALSE;
    return CUIBaseTabWnd::AttachImageList(hImageList);
}

BOOL CUITabWnd::LoadImageListFromBitmap(UINT bitmapId, int imageWidth, COLORREF maskColor)
{
    if (threeD)
        return FALSE;
    return CUIBaseTabWnd::LoadImageListFromBitmap(bitmapId, imageWidth, maskColor);
}

BOOL CUITabWnd::Is3DStyle() const
{
    return threeD;
}

BOOL CUITabWnd::IsFlatStyle4() const
{
    return flatStyle4;
}

BOOL CUITabWnd::IsFlatStyle5() const
{
    return flatStyle5;
}

BOOL CUITabWnd::IsFrameDrawn() const
{
    return frameDrawn;
}

int CUITabWnd::GetFirstShownTab() const
{
    return firstShownTab;
}

BOOL CUITabWnd::IsMdiTabWindow() const
{
    return m_hWnd != nullptr && UI_PERMANENT_AS(CUIMainClientAreaWnd, ::GetParent(m_hWnd)) != nullptr;
}

// ---- Height and fonts ----

void CUITabWnd::RecalcTabsHeight()
{
    if (!threeD) {
        CUIBaseTabWnd::RecalcTabsHeight();
        return;
    }
    // The strip is as high as a horizontal scroll bar plus two pixels, so a system scroll bar
    // height of 17 gives 19. The fonts come after it because they are fitted to this height.
    tabsHeight = ::GetSystemMetrics(SM_CYHSCROLL) + 2;
    BuildLabelFonts();
}

// Styles 1-2 draw their labels in Arial, as large as the toolkit font but
// no taller than the strip allows.
void CUITabWnd::BuildLabelFonts()
{
    LOGFONTA font = {};
    // Without a usable toolkit font the search below starts from a character height of 11 pixels.
    if (GetGlobalData().fontRegular.GetSafeHandle() == nullptr ||
        ::GetObjectA(GetGlobalData().fontRegular.GetSafeHandle(), sizeof(font), &font) == 0)
        font.lfHeight = -11;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    font.lfWeight = FW_NORMAL;
    HDC screen = ::GetDC(nullptr);
    for (;;) {
        HFONT trial = ::CreateFontIndirectA(&font);
        HGDIOBJ old = ::SelectObject(screen, trial);
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(screen, &metrics);
        ::SelectObject(screen, old);
        ::DeleteObject(trial);
        // With tabsHeight 19 a font whose tmHeight is 18 fails, as 18 + 2 is more than 19, and the
        // next smaller size is tried. The tests for 1 and -1 end the loop when nothing fits.
        if (metrics.tmHeight + 2 <= tabsHeight || font.lfHeight == 1 || font.lfHeight == -1)
            break;
        // A negative lfHeight is a character height and a positive one a cell height, so shrinking
        // means stepping towards zero from either side, for example from -15 to -14.
        font.lfHeight += font.lfHeight < 0 ? 1 : -1;
    }
    ::ReleaseDC(nullptr, screen);
    // The old font goes first, since the same object is filled again whenever the system settings
    // change.
    regularLabelFont.DeleteObject();
    regularLabelFont.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    boldLabelFont.DeleteObject();
    boldLabelFont.CreateFontIndirect(&font);
}

void CUITabWnd::BuildActiveTabBrush()
{
    activeTabBrush.DeleteObject();
    activeTabBrush.CreateSolidBrush(GetActiveTabColor());
}

// ---- Activation ----

void CUITabWnd::ReactivateMdiChild()
{
    CWnd* window = GetActiveWindow();
    CWnd* parent = GetParent();
    if (window == nullptr || window->GetSafeHwnd() == nullptr || parent == nullptr)
        return;
    // The parent is taken to be the MDI client, which is what understands this message;
    // ActivateTab checks IsMdiTabWindow() before coming here.
    parent->SendMessage(WM_MDIACTIVATE, (WPARAM)window->GetSafeHwnd(), 0);
    window->SetFocus();
}

BOOL CUITabWnd::ActivateTab(int index)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    // Choosing the active tab again sends no notifications and changes no windows. For document
    // tabs it still brings the child back to the front, as the focus may have gone elsewhere.
    if (index == activeTab) {
        if (IsMdiTabWindow())
            ReactivateMdiChild();
        return TRUE;
    }
    // The answer does not stop the switch; it only lets the parent prepare.
    NotifyTabActivating(index);

    CWnd* parent = GetParent();
    // MDI frames keep redrawing: suspending them flickers their client area.
    const CFrameWnd* frame = GetOwnerFrame(this);
    const BOOL mdiFrame = frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CUIMDIFrameWnd));
    // Once drawing is off, each way out of this method has to turn it on again, or the parent
    // stays frozen on screen.
    const BOOL suspend = TabCount() > 1 && parent != nullptr && parent->GetSafeHwnd() != nullptr && !mdiFrame;
    if (suspend)
        parent->SetRedraw(FALSE);

    // Taken before activeTab changes; the focus step further down needs to know whether this is
    // the strip's first active tab.
    const BOOL hadActive = activeTab >= 0;
    CWnd* old = GetTabWindow(activeTab);
    // Two tabs may share one window, and then it must not be hidden just before it is shown.
    if (hideInactiveWindows && old != nullptr && old->GetSafeHwnd() != nullptr && old != entry->window)
        old->ShowWindow(SW_HIDE);
    activeTab = index;

    CWnd* window = entry->window;
    // The strip's embedded scroll bar stands in for the window's own horizontal one.
    if (scrollBarStyle && window != nullptr && window->GetSafeHwnd() != nullptr)
        window->ShowScrollBar(SB_HORZ, FALSE);
    // A tab without a live window cannot be shown. Drawing is restored before leaving, activeTab
    // keeps the new index and no activated notification goes out.
    if (window == nullptr || window->GetSafeHwnd() == nullptr) {
        if (suspend)
            parent->SetRedraw(TRUE);
        return FALSE;
    }
    window->ShowWindow(SW_SHOWNOACTIVATE);
    // When inactive windows stay visible they lie on top of each other, so the order alone decides
    // which one is seen.
    if (!hideInactiveWindows)
        ::SetWindowPos(window->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (autoSizeWindows && !windowArea.IsRectEmpty()) {
        // Resized twice so that a window of the same size lays out again.
        window->SetWindowPos(nullptr, windowArea.left, windowArea.top, windowArea.Width() + 1, windowArea.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        window->SetWindowPos(nullptr, windowArea.left, windowArea.top, windowArea.Width(), windowArea.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // In list mode this may move the tab to the front.
    EnsureTabVisible(activeTab);
    if (threeD)
        SyncScrollBar();

    if (CUITabbedControlBar* pane = UI_PERMANENT_AS(CUITabbedControlBar, ::GetParent(m_hWnd))) {
        if (pane->IsCaptionFromTab()) {
            pane->SetWindowText(entry->label);
            CWnd* framed = pane;
            // A floating pane shows its caption on the mini frame, a docked one on itself.
            // SWP_FRAMECHANGED makes that window recalculate and repaint its frame with the new
            // label.
            if (CUIMiniFrameWnd* mini = pane->GetParentMiniFrame())
                framed = mini;
            framed->SetWindowPos(nullptr, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    // The bold label has moved to another tab, and bold text is wider, so the tab widths must be
    // measured again.
    if (boldActiveLabel)
        LayoutTabs();
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

    // A document tab outside the MDI client (the document strip) activates
    // its document itself; nothing else tells the client.
    if ((window->GetExStyle() & WS_EX_MDICHILD) != 0) {
        HWND client = ::GetParent(window->GetSafeHwnd());
        // Asking first avoids activating a child that is already active.
        if ((HWND)::SendMessageA(client, WM_MDIGETACTIVE, 0, 0) != window->GetSafeHwnd())
            ::SendMessageA(client, WM_MDIACTIVATE, (WPARAM)window->GetSafeHwnd(), 0);
    }
    // The first tab to become active does not take the focus, so filling a strip leaves the user
    // where they were. A view is made the active view of its frame; other windows get the focus
    // directly.
    if (hadActive && s_focusOnActivation) {
        CView* view = dynamic_cast<CView*>(window);
        CFrameWnd* owner = GetOwnerFrame(this);
        if (view != nullptr && owner != nullptr)
            owner->SetActiveView(view);
        else if (view == nullptr)
            window->SetFocus();
    }

    if (buttonClose.GetSafeHwnd() != nullptr) {
        // The close button mirrors the window's system menu. A window without such a menu counts
        // as closable; one whose menu lacks SC_CLOSE does not, because GetMenuState then returns
        // -1.
        BOOL closable = TRUE;
        if (CMenu* menu = window->GetSystemMenu(FALSE)) {
            const UINT state = ::GetMenuState(menu->GetSafeHmenu(), SC_CLOSE, MF_BYCOMMAND);
            closable = state != (UINT)-1 && (state & (MF_DISABLED | MF_GRAYED)) == 0;
        }
        buttonClose.EnableWindow(closable);
    }

    // Sent while the parent's drawing is still off, so what a handler changes there appears in the
    // single repaint below.
    NotifyTabActivated(activeTab);

    if (suspend) {
        parent->SetRedraw(TRUE);
        // Turning drawing on does not repaint what was missed. After a mouse click only the
        // strip's own rectangle, in parent coordinates, is redrawn; otherwise the whole parent is.
        if (mouseActivation) {
            CRect mine;
            GetWindowRect(&mine);
            parent->ScreenToClient(&mine);
            parent->RedrawWindow(&mine, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        } else {
            parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
    }
    return TRUE;
}

// ---- Focus and z-order ----

void CUITabWnd::OnSetFocus(CWnd* pOldWnd)
{
    CUIBaseTabWnd::OnSetFocus(pOldWnd);
    CWnd* window = GetActiveWindow();
    // The strip does not keep the focus while its active tab has a live window, so keystrokes
    // reach the content.
    if (window != nullptr && window->GetSafeHwnd() != nullptr)
        window->SetFocus();
}

void CUITabWnd::OnWindowPosChanging(WINDOWPOS* pos)
{
    CUIBaseTabWnd::OnWindowPosChanging(pos);
    // The document tabs stay below the MDI children.
    if (IsMdiTabWindow()) {
        // hwndInsertAfter is ignored while SWP_NOZORDER is set, so the flag is cleared even for a
        // plain move or resize.
        pos->flags &= ~SWP_NOZORDER;
        pos->hwndInsertAfter = HWND_BOTTOM;
    }
}

void CUITabWnd::OnSysColorChange()
{
    CUIBaseTabWnd::OnSysColorChange();
    if (threeD && activeTabTextColor == (COLORREF)-1)
        BuildActiveTabBrush();
}

void CUITabWnd::OnSettingChange(UINT flags, LPCSTR section)
{
    CUIBaseTabWnd::OnSettingChange(flags, section);
    // Only the three-dimensional styles take their height from the scroll bar metric here. The
    // order matters: the layout uses the new height, and the scroll bar is synchronised after the
    // layout.
    if (!threeD)
        return;
    RecalcTabsHeight();
    LayoutTabs();
    SyncScrollBar();
}
