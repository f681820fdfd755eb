/*
 * Keeps a column of outlook buttons for one page: it lays them out, scrolls them and paints them,
 * with two arrow child windows for the buttons out of view. Inserting, removing or scrolling leads
 * to LayoutButtons, which measures the items, lets the pure function LayoutOutlookPane compute the
 * rectangles and stores them in the items; PaintContent draws from those. An arrow press reaches
 * PreprocessMessage, which scrolls at once and starts a timer that repeats the scroll.
 * scrollOffset (pixels) and firstVisible (button index) describe one position and must change
 * together. Scroll steps use the heights of the last layout, so a layout has to come first. The
 * image strip and image size are shared by the panes.
 */
#include "ui/looks/OutlookBarPane.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/OutlookButton.h"

IMPLEMENT_SERIAL(CUIOutlookBarPane, CUIToolBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIOutlookBarPane, CUIToolBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CSize CUIOutlookBarPane::s_imageSize(0, 0);
// While this is TRUE, SetSharedImageSize leaves the common size as it is, so the icon of a newly
// added button cannot change it.
BOOL CUIOutlookBarPane::s_imageSizeLocked = FALSE;

namespace {

// Room the arrows keep from the client edges.
const int kArrowMargin = 5;
// The outlook images are drawn over this colour before they enter the strip.
const COLORREF kDefaultTransparent = RGB(255, 0, 255);

int Min(int a, int b) { return a < b ? a : b; }

// Size of an icon's colour (or mask) bitmap; (0, 0) for no icon.
CSize IconSize(HICON icon)
{
    // GetIconInfo hands out copies of the colour and mask bitmaps, which the caller has to delete.
    // That is why both are freed below whichever of them gave the size.
    ICONINFO info = {};
    if (icon == nullptr || !::GetIconInfo(icon, &info))
        return CSize(0, 0);
    BITMAP bm = {};
    CSize size(0, 0);
    // The colour bitmap has the icon's true height. Only without it is the mask used, where a 32 x
    // 64 mask means a 32 x 32 icon.
    if (info.hbmColor != nullptr && ::GetObjectA(info.hbmColor, sizeof(bm), &bm)) {
        size = CSize(bm.bmWidth, bm.bmHeight);
    } else if (info.hbmMask != nullptr && ::GetObjectA(info.hbmMask, sizeof(bm), &bm)) {
        // A monochrome icon stacks its AND and XOR masks.
        size = CSize(bm.bmWidth, bm.bmHeight / 2);
    }
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    return size;
}

// A memory DC with a bitmap selected, released in reverse order.
class SelectedBitmapDC
{
public:
    // The bitmap stays the caller's; this object owns only the DC. If no DC can be made, nothing
    // is selected, and users must test Get() before drawing.
    SelectedBitmapDC(HDC reference, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(reference))
    {
        if (m_dc != nullptr)
            m_old = ::SelectObject(m_dc, bitmap);
    }
    ~SelectedBitmapDC()
    {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC, and the caller may delete its own right after this.
        if (m_dc != nullptr) {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
    }
    // Not copyable: two copies would both delete the same DC.
    SelectedBitmapDC(const SelectedBitmapDC&) = delete;
    SelectedBitmapDC& operator=(const SelectedBitmapDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

} // namespace

// ---- Pure geometry ----

OutlookPaneLayout LayoutOutlookPane(const CRect& client, const std::vector<CSize>& measured, int spacing,
                                    int scrollOffset, int firstVisible, CSize arrowSize)
{
    OutlookPaneLayout layout;
    // Each arrow needs its own size plus one margin in both directions. In a smaller client
    // neither arrow is shown, though canScrollDown is still reported.
    const BOOL arrowsFit = client.Width() >= arrowSize.cx + kArrowMargin &&
                           client.Height() >= arrowSize.cy + kArrowMargin;
    // The up arrow depends on the index of the first shown button, not on the pixel offset, so the
    // two must be kept in step by the callers.
    if (firstVisible >= 1 && arrowsFit) {
        layout.showUp = TRUE;
        layout.upRect = CRect(CPoint(client.right - arrowSize.cx - kArrowMargin, client.top + kArrowMargin), arrowSize);
    }
    // Scrolled buttons simply start above the client edge: with spacing 5 and an offset of 40 the
    // first one begins 35 pixels above the top.
    int y = client.top + spacing - scrollOffset;
    for (const CSize& size : measured) {
        // Buttons are centred and kept at least one pixel narrower than the client. In a client
        // 100 wide, a 60 wide button starts at 20, and a 120 wide one is cut to 99 and starts at
        // 0.
        const int width = Min(size.cx, client.Width() - 1);
        const int left = client.left + (client.Width() - width) / 2;
        // One rectangle is added per measured size, in the same order; LayoutButtons relies on
        // this when it matches them to its items by index.
        layout.buttons.push_back(CRect(left, y, left + width, y + size.cy));
        y += size.cy + spacing;
    }
    // y now lies one spacing below the last button. In a client from 0 to 100 with spacing 5 and
    // three buttons 30 high, y goes 5, 40, 75 and ends at 110, so there is more to scroll.
    layout.canScrollDown = client.bottom < y;
    if (layout.canScrollDown && arrowsFit) {
        layout.showDown = TRUE;
        layout.downRect = CRect(CPoint(client.right - arrowSize.cx - kArrowMargin,
                                       client.bottom - arrowSize.cy - kArrowMargin),
                                arrowSize);
    }
    return layout;
}

// Moves the position back by one button. At the top, or when offset and index disagree about being
// there, it resets both to zero and returns FALSE. With heights 40, 30, 30 and offset 70 at button
// 2, one step gives offset 40 at button 1 and the next gives 0 at button 0.
BOOL StepOutlookScrollUp(OutlookScrollPosition& position, const std::vector<int>& heights)
{
    if (position.offset <= 0 || position.first <= 0) {
        position = OutlookScrollPosition();
        return FALSE;
    }
    // The step undoes a step down: the button that comes back into view is
    // the one before the first shown.
    position.first--;
    // The index may lie past the end when buttons have gone since the last scroll; such a step
    // counts as height 0.
    const int height = position.first < (int)heights.size() ? heights[(size_t)position.first] : 0;
    position.offset -= height;
    // Reaching button 0 forces the offset to 0, so differences left by heights that changed
    // between the steps do not remain.
    if (position.first == 0 || position.offset < 0)
        position.offset = 0;
    return TRUE;
}

// Moves the position on by the height of the button that leaves the view; the spacing is not part
// of a step in either direction. It refuses when the layout saw nothing below, or when the first
// shown button is already the last, so at least one button stays in the column.
BOOL StepOutlookScrollDown(OutlookScrollPosition& position, const std::vector<int>& heights, BOOL canScrollDown)
{
    if (!canScrollDown || position.first < 0 || position.first + 1 >= (int)heights.size())
        return FALSE;
    position.offset += heights[(size_t)position.first];
    position.first++;
    return TRUE;
}

// How many single steps make up a page: a client 200 high with spacing 5 and a first button 45
// high gives 200 / 50 = 4. The guard also covers a missing button with no spacing, where the
// division would be by zero.
int CountOutlookPageSteps(int clientHeight, int spacing, int firstVisibleHeight)
{
    const int step = spacing + firstVisibleHeight;
    if (step <= 0 || clientHeight <= 0)
        return 0;
    return clientHeight / step;
}

// ---- The record ----

CUIOutlookBarPane::CUIOutlookBarPane()
    : textColor((COLORREF)-1),
      transparentColor(kDefaultTransparent),
      backColor(GetGlobalData().colorBarShadow),
      backImageId(0),
      scrollOffset(0),
      firstVisible(0),
      canScrollDown(FALSE),
      highColorBackground(FALSE),
      buttonSpacing(0),
      sourceBar(nullptr),
      relayoutOnSize(FALSE),
      pageScroll(FALSE)
{
    // The background is the bar shadow, not the bar face: the looks draw
    // outlook labels in the window colour, which the face would swallow.
    // The first pane decides the shared strip's transparent colour.
    static BOOL s_stripReady = FALSE;
    // Runs once for all panes, since the strip is common to them. The initialiser list has already
    // set transparentColor by now.
    if (!s_stripReady) {
        GetSharedImages().SetTransparentColor(transparentColor);
        s_stripReady = TRUE;
    }
}

CUIOutlookBarPane::~CUIOutlookBarPane() {}

CUIImageStrip& CUIOutlookBarPane::GetSharedImages()
{
    // Made on first use: a strip may not be built during static
    // initialisation.
    static CUIImageStrip* s_images = new CUIImageStrip;
    return *s_images;
}

// The glyph plus 3 pixels on each side, the same size OnCreate gives the arrow windows. Change
// both together.
CSize CUIOutlookBarPane::GetArrowSize()
{
    const CSize glyph = CMenuGlyphs::GetSize();
    return CSize(glyph.cx + 6, glyph.cy + 6);
}

// Sets the size for all panes; each one picks it up at its next LayoutButtons. Empty sizes are
// ignored, and the strip's own image size is touched only while the strip holds no images.
void CUIOutlookBarPane::SetSharedImageSize(CSize size)
{
    if (s_imageSizeLocked || size.cx <= 0 || size.cy <= 0)
        return;
    s_imageSize = size;
    CUIImageStrip& strip = GetSharedImages();
    if (strip.GetCount() == 0)
        strip.SetImageSize(size);
}

// ---- Creation ----

BOOL CUIOutlookBarPane::CreatePane(CWnd* pParent, DWORD style, UINT id, DWORD flag)
{
    if (!CreateBar(pParent, style, id))
        return FALSE;
    // Stored only after the bar was created, so a failed call leaves the earlier flags in place.
    behaviourFlags = flag;
    return TRUE;
}

// Returning -1 makes Windows destroy the new window, so a pane does not come up without its
// arrows.
int CUIOutlookBarPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // No borders, no gripper: the pane fills its page.
    SetBarStyle(GetBarStyle() & 0xFFBFF0FF);
    ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    CRect arrow(CPoint(0, 0), CMenuGlyphs::GetSize());
    arrow.InflateRect(3, 3);
    // No WS_VISIBLE: the arrows start hidden and LayoutButtons shows them when needed. Both get
    // the same id, so other code tells them apart by window handle.
    const DWORD arrowStyle = WS_CHILD | BS_PUSHBUTTON;
    if (!scrollUpButton.Create("", arrowStyle, arrow, this, (UINT)-1) ||
        !scrollDownButton.Create("", arrowStyle, arrow, this, (UINT)-1))
        return -1;
    scrollUpButton.UseStandardGlyph(CMenuGlyphs::ArrowUp, 0);
    scrollDownButton.UseStandardGlyph(CMenuGlyphs::ArrowDown, 0);
    return 0;
}

void CUIOutlookBarPane::OnSysColorChange()
{
    CUIToolBar::OnSysColorChange();
    backColor = GetGlobalData().colorBarShadow;
    // LoadBackImage maps the bitmap's greys to the system's 3D colours while loading, so after a
    // colour change the image has to be loaded again. SetBackImage would not do, as it returns
    // early for an unchanged id.
    if (backImageId != 0)
        LoadBackImage();
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// ---- Buttons ----

BOOL CUIOutlookBarPane::AddOutlookButton(HICON icon, LPCSTR label, UINT commandId, int position, BOOL useIcon)
{
    CUIImageStrip& strip = GetSharedImages();
    const CSize size = IconSize(icon);
    // -1 stands for no image and is what the button gets when there is no icon or its size cannot
    // be read.
    int image = -1;
    if (icon != nullptr && size.cx > 0 && size.cy > 0) {
        // Must come before the image is added, because the strip takes a new image size only while
        // it is empty.
        SetSharedImageSize(size);
        if (useIcon) {
            image = strip.AddIcon(icon);
        } else {
            // The icon is flattened onto a 24-bit bitmap filled with the transparent colour, so
            // the places its mask leaves open carry that colour into the strip.
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
            bi.bmiHeader.biWidth = size.cx;
            bi.bmiHeader.biHeight = size.cy;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 24;
            void* bits = nullptr;
            HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bitmap != nullptr) {
                {
                    // The inner block ends the DC, and so deselects the bitmap, before the strip
                    // reads it and before it is deleted.
                    SelectedBitmapDC dc(nullptr, bitmap);
                    if (dc.Get() != nullptr) {
                        HBRUSH brush = ::CreateSolidBrush(transparentColor);
                        RECT all = {0, 0, size.cx, size.cy};
                        ::FillRect(dc.Get(), &all, brush);
                        ::DeleteObject(brush);
                        ::DrawIconEx(dc.Get(), 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
                    }
                }
                image = strip.AddBitmap(bitmap);
                ::DeleteObject(bitmap);
            }
        }
    }
    return InsertOutlookButton(image, label, commandId, position);
}

BOOL CUIOutlookBarPane::InsertOutlookButton(int image, LPCSTR label, UINT commandId, int position)
{
    CUIOutlookButton* button = new CUIOutlookButton;
    button->m_nID = commandId;
    button->m_strText = label != nullptr ? label : "";
    button->SetImage(image);
    button->m_textBelow = m_textLabels;
    // A negative result means the bar did not take the button, so it still belongs to this method
    // and is deleted here.
    if (InsertButton(button, position) < 0) {
        delete button;
        return TRUE;
    }
    AdjustLayout();
    return TRUE;
}

// The scroll position refers to buttons that are now gone, so it is reset before the layout, which
// then hides the up arrow as well.
void CUIOutlookBarPane::RemoveAllButtons()
{
    CUIToolBar::RemoveAllButtons();
    scrollOffset = 0;
    firstVisible = 0;
    LayoutButtons();
}

// ---- Background ----

void CUIOutlookBarPane::SetBackImage(UINT bitmapId)
{
    if (bitmapId == backImageId)
        return;
    backImageId = bitmapId;
    LoadBackImage();
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Clears the old image first, so with id 0 or a bitmap that fails to load the strip stays empty
// and FillBackground uses the plain colour. highColorBackground becomes TRUE only for a loaded
// image on a display with more than 8 bits per pixel.
void CUIOutlookBarPane::LoadBackImage()
{
    backImage.Clear();
    highColorBackground = FALSE;
    if (backImageId == 0)
        return;
    HBITMAP bitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(backImageId), IMAGE_BITMAP, 0,
                                           0, LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (bitmap == nullptr)
        return;
    BITMAP bm = {};
    ::GetObjectA(bitmap, sizeof(bm), &bm);
    backImage.SetImageSize(CSize(bm.bmWidth, bm.bmHeight));
    backImage.AddBitmap(bitmap);
    ::DeleteObject(bitmap);
    highColorBackground = GetGlobalData().bitsPerPixel > 8;
}

void CUIOutlookBarPane::FillBackground(CDC* dc, CRect rect)
{
    const CSize tile = backImage.GetImageSize();
    HBITMAP bitmap = backImage.GetBitmap();
    // Besides a missing image this catches a zero tile size, with which the loops below would not
    // advance.
    if (bitmap == nullptr || tile.cx <= 0 || tile.cy <= 0) {
        dc->FillSolidRect(&rect, backColor);
        return;
    }
    SelectedBitmapDC source(dc->GetSafeHdc(), bitmap);
    if (source.Get() == nullptr) {
        dc->FillSolidRect(&rect, backColor);
        return;
    }
    // Tiles start at the corner of rect, not of the client, and the last row and column are cut to
    // fit: a width of 250 with tiles of 100 is filled by 100, 100 and 50.
    for (int y = rect.top; y < rect.bottom; y += tile.cy)
        for (int x = rect.left; x < rect.right; x += tile.cx)
            ::BitBlt(dc->GetSafeHdc(), x, y, Min(tile.cx, rect.right - x), Min(tile.cy, rect.bottom - y),
                     source.Get(), 0, 0, SRCCOPY);
}

// ---- Layout ----

DWORD CUIOutlookBarPane::GetCurrentAlignment() const
{
    return GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
}

BOOL CUIOutlookBarPane::IsHorizontal() const
{
    // The alignment keeps only the left and right bits, so no top or bottom bit can get through
    // and the pane counts as vertical.
    return (GetCurrentAlignment() & CBRS_ORIENT_HORZ) != 0;
}

// Both arguments are ignored: the pane takes the room its page gives it and reports its present
// client size, or zero without a window.
CSize CUIOutlookBarPane::CalcLayoutSize(BOOL, BOOL)
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    return client.Size();
}

// Recomputes the button rectangles, canScrollDown and the arrows from the current scroll position.
// Call it after each change to the items, the spacing or the position; without a window it does
// nothing.
void CUIOutlookBarPane::LayoutButtons()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize arrowSize = GetArrowSize();

    CSize available(client.Width() - 2, s_imageSize.cy);
    if (UsesButtonExtraSize())
        available.cy += GetVisualManager()->GetButtonExtraSize().cy;
    std::vector<CSize> measured;
    {
        CClientDC dc(this);
        CFont* oldFont = dc.SelectObject(&GetGlobalData().fontRegular);
        // The items are measured in the font PaintContent draws with, and the image size is passed
        // on first because it is shared and may have changed since the last layout.
        for (CUIToolbarButton* item : m_items) {
            item->m_textBelow = m_textLabels;
            if (CUIOutlookButton* button = dynamic_cast<CUIOutlookButton*>(item)) {
                button->m_imageWidth = s_imageSize.cx;
                button->m_imageHeight = s_imageSize.cy;
            }
            measured.push_back(item->MeasureSize(&dc, available, FALSE));
        }
        dc.SelectObject(oldFont);
    }

    const OutlookPaneLayout layout =
        LayoutOutlookPane(client, measured, buttonSpacing, scrollOffset, firstVisible, arrowSize);
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        // Only items whose rectangle changed are told about a move.
        if (item->m_rect != layout.buttons[i]) {
            item->m_rect = layout.buttons[i];
            item->HandleMove();
        }
    }
    canScrollDown = layout.canScrollDown;

    struct Arrow
    {
        CUIButton& button;
        BOOL show;
        CRect rect;
    } arrows[] = {{scrollUpButton, layout.showUp, layout.upRect}, {scrollDownButton, layout.showDown, layout.downRect}};
    for (Arrow& arrow : arrows) {
        HWND hArrow = arrow.button.GetSafeHwnd();
        if (hArrow == nullptr)
            continue;
        if (arrow.show)
            ::SetWindowPos(hArrow, HWND_TOP, arrow.rect.left, arrow.rect.top, arrow.rect.Width(),
                           arrow.rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
        else
            ::ShowWindow(hArrow, SW_HIDE);
        ::RedrawWindow(hArrow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    // Comes last, once the items have their new rectangles.
    RebuildTooltips();
}

void CUIOutlookBarPane::OnSize(UINT nType, int cx, int cy)
{
    if (relayoutOnSize)
        LayoutButtons();
    else
        CUIToolBar::OnSize(nType, cx, cy);
    // A grown pane shows no empty room below its last button while it is
    // scrolled.
    CRect client;
    GetClientRect(&client);
    // Each successful step lowers firstVisible and lays the items out anew, so the condition sees
    // fresh rectangles, and the loop ends at the latest when the first button is back at the top.
    while (scrollOffset > 0 && !m_items.empty() && m_items.back()->m_rect.bottom < client.bottom) {
        if (!StepUp())
            break;
    }
}

// ---- Scrolling ----

std::vector<int> CUIOutlookBarPane::ButtonHeights() const
{
    std::vector<int> heights;
    for (const CUIToolbarButton* item : m_items)
        heights.push_back(item->m_rect.Height());
    return heights;
}

// Scrolls back by one button and stops the repeat timer once nothing moves. A call may return
// FALSE and still change the position: from offset 0 at button 1 both are reset to zero, and the
// layout must run so that the up arrow disappears.
BOOL CUIOutlookBarPane::StepUp()
{
    OutlookScrollPosition position;
    position.offset = scrollOffset;
    position.first = firstVisible;
    const BOOL moved = StepOutlookScrollUp(position, ButtonHeights());
    const BOOL changed = position.offset != scrollOffset || position.first != firstVisible;
    scrollOffset = position.offset;
    firstVisible = position.first;
    if (!moved && m_hWnd != nullptr)
        KillTimer(UIOUTLOOK_TIMER_UP);
    if ((moved || changed) && m_hWnd != nullptr) {
        LayoutButtons();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return moved;
}

// Scrolls on by one button. canScrollDown comes from the last layout, so the layout after each
// step is also what lets a run of steps stop at the end.
BOOL CUIOutlookBarPane::StepDown()
{
    OutlookScrollPosition position;
    position.offset = scrollOffset;
    position.first = firstVisible;
    const BOOL moved = StepOutlookScrollDown(position, ButtonHeights(), canScrollDown);
    scrollOffset = position.offset;
    firstVisible = position.first;
    if (!moved) {
        if (m_hWnd != nullptr)
            KillTimer(UIOUTLOOK_TIMER_DOWN);
        return FALSE;
    }
    if (m_hWnd != nullptr) {
        LayoutButtons();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return TRUE;
}

BOOL CUIOutlookBarPane::ScrollUp() { return StepUp(); }
BOOL CUIOutlookBarPane::ScrollDown() { return StepDown(); }

int CUIOutlookBarPane::PageSteps() const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    const CUIToolbarButton* first = GetButton(firstVisible);
    return CountOutlookPageSteps(client.Height(), buttonSpacing, first ? first->m_rect.Height() : 0);
}

BOOL CUIOutlookBarPane::ScrollPageUp()
{
    // Counted once, before scrolling, from the height of the button shown first at that moment;
    // the loop ends early when a step cannot move.
    const int steps = PageSteps();
    BOOL moved = FALSE;
    for (int i = 0; i < steps && StepUp(); i++)
        moved = TRUE;
    return moved;
}

BOOL CUIOutlookBarPane::ScrollPageDown()
{
    const int steps = PageSteps();
    BOOL moved = FALSE;
    for (int i = 0; i < steps && StepDown(); i++)
        moved = TRUE;
    return moved;
}

// The repeat scrolls only while the button is pressed and the pointer is on it. With the pointer
// dragged off, the timer keeps running without effect and scrolling resumes when the pointer
// returns.
BOOL CUIOutlookBarPane::IsArrowHeld(const CUIButton& arrow) const
{
    return ::IsWindowVisible(arrow.GetSafeHwnd()) && arrow.pushed && arrow.hot;
}

BOOL CUIOutlookBarPane::PreprocessMessage(MSG* pMsg)
{
    const UINT message = pMsg->message;
    // The arrows' window class takes double clicks: a second quick press
    // comes as WM_LBUTTONDBLCLK and scrolls like the first.
    const BOOL press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (message == WM_MOUSEMOVE || press || message == WM_LBUTTONUP) {
        int arrow = 0;
        if (pMsg->hwnd != nullptr && pMsg->hwnd == scrollUpButton.GetSafeHwnd())
            arrow = UIOUTLOOK_TIMER_UP;
        else if (pMsg->hwnd != nullptr && pMsg->hwnd == scrollDownButton.GetSafeHwnd())
            arrow = UIOUTLOOK_TIMER_DOWN;
        // The arrow itself handles the message after this; the pane only
        // adds the scrolling and its repeat.
        if (arrow != 0 && press) {
            // The timer starts before the first scroll on purpose: a step that cannot move kills
            // it, and in the opposite order it would be left running at the end of the column.
            SetTimer(arrow, kOutlookScrollRepeatMs, nullptr);
            if (arrow == UIOUTLOOK_TIMER_UP)
                pageScroll ? ScrollPageUp() : ScrollUp();
            else
                pageScroll ? ScrollPageDown() : ScrollDown();
        } else if (arrow != 0 && message == WM_LBUTTONUP) {
            // Both timers are stopped, whichever arrow gets the release.
            KillTimer(UIOUTLOOK_TIMER_UP);
            KillTimer(UIOUTLOOK_TIMER_DOWN);
        }
    }
    return CUIToolBar::PreprocessMessage(pMsg);
}

// The two arrow timers are handled here completely; other timer ids go on to the toolbar.
void CUIOutlookBarPane::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == UIOUTLOOK_TIMER_UP) {
        if (IsArrowHeld(scrollUpButton))
            pageScroll ? ScrollPageUp() : ScrollUp();
        return;
    }
    if (nIDEvent == UIOUTLOOK_TIMER_DOWN) {
        if (IsArrowHeld(scrollDownButton))
            pageScroll ? ScrollPageDown() : ScrollDown();
        return;
    }
    CUIToolBar::OnTimer(nIDEvent);
}

// Takes a point in client coordinates and returns the arrow's timer id, or 0 when no visible arrow
// is there.
int CUIOutlookBarPane::ArrowAt(CPoint point) const
{
    const struct
    {
        const CUIButton& button;
        int which;
    } arrows[] = {{scrollUpButton, UIOUTLOOK_TIMER_UP}, {scrollDownButton, UIOUTLOOK_TIMER_DOWN}};
    for (const auto& arrow : arrows) {
        HWND hArrow = arrow.button.GetSafeHwnd();
        if (hArrow == nullptr || !::IsWindowVisible(hArrow))
            continue;
        CRect rect;
        ::GetWindowRect(hArrow, &rect);
        // GetWindowRect answers in screen coordinates, so the point is converted to match.
        CPoint screen = point;
        ClientToScreen(&screen);
        if (rect.PtInRect(screen))
            return arrow.which;
    }
    return 0;
}

// ---- Painting ----

void CUIOutlookBarPane::PaintContent(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect client;
    GetClientRect(&client);

    COffscreenDC buffer(pDC, client, s_doubleBuffer);
    CDC* dc = buffer.Target();

    GetVisualManager()->PaintBarBackground(dc, this, client, clip, FALSE);
    // A locked pane behaves normally even in customize mode: it shows no selection frame or
    // insertion mark and keeps its hot and pressed highlights.
    const BOOL customizing = IsCustomizeMode() && !m_locked;
    if (!m_items.empty()) {
        CGlobalUIData& data = GetGlobalData();
        dc->SetTextColor(data.colorButtonText);
        dc->SetBkMode(TRANSPARENT);
        CUIImageStrip& strip = GetSharedImages();
        ImageStripDrawState state;
        // Without a successful BeginDraw the buttons are left out, but the background and the
        // customize marks are still painted.
        if (strip.BeginDraw(state)) {
            CFont* oldFont = dc->SelectObject(&data.fontRegular);
            for (size_t i = 0; i < m_items.size(); i++) {
                CUIToolbarButton* item = m_items[i];
                // Skips buttons scrolled out of the client or outside the area to be repainted.
                if (!CRect().IntersectRect(&item->m_rect, &client) || !dc->RectVisible(&item->m_rect))
                    continue;
                const BOOL highlighted =
                    ((int)i == m_pressedIndex || (int)i == m_hotIndex) && (!IsCustomizeMode() || m_locked);
                item->Paint(dc, item->m_rect, &strip, IsHorizontal(), customizing, highlighted, TRUE, TRUE);
            }
            dc->SelectObject(oldFont);
            strip.EndDraw(state);
        }
    }

    // The selected index is checked against the items before use. The two nested one-pixel
    // rectangles form a frame two pixels thick inside the button's edge.
    if (customizing && GetSelectedToolbar() == this && m_selectedIndex >= 0 &&
        m_selectedIndex < (int)m_items.size()) {
        const COLORREF frameColor = GetGlobalData().colorButtonText;
        CRect frame = m_items[(size_t)m_selectedIndex]->m_rect;
        dc->Draw3dRect(&frame, frameColor, frameColor);
        frame.DeflateRect(1, 1);
        dc->Draw3dRect(&frame, frameColor, frameColor);
    }
    if (customizing && m_insertionIndex >= 0)
        PaintInsertionMark(dc);

}
