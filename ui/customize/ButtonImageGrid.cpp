/*
 * Shows toolbar buttons as a grid of image cells that scrolls by rows and in which one cell can be
 * selected. LayOut runs after a change of the buttons or the size: it takes the cell rectangles
 * from LayOutImageGrid, stores them in the buttons and sets up the scroll bar. Those rectangles
 * are unscrolled, so drawing subtracts m_scrollOffset and HitTest adds it. A click or a key goes
 * through SelectButton, which scrolls the cell into view, and then NotifyParent; selecting from
 * code does not notify. Images have to be set before buttons are added, because SetImages empties
 * the grid.
 */
#include "ui/customize/ButtonImageGrid.h"

#include <algorithm>

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolbarButton.h"

IMPLEMENT_DYNAMIC(CUIButtonImageGrid, CButton)

// ---- Layout and scrolling, free of any window ----

ImageGridLayout LayOutImageGrid(const CRect& client, CSize cell, int count, int scrollBarWidth)
{
    ImageGridLayout layout;
    const int rowStep = cell.cy + kImageGridGapY;
    // Cells are placed as if the scroll bar were there: whether it is
    // needed is known only after the placing.
    layout.area = CRect(client.left + kImageGridGapX, client.top + kImageGridGapY,
                        client.right - scrollBarWidth - kImageGridGapX, client.bottom - kImageGridGapY);
    // A client area narrower than the bar and the gaps would give a negative width; 0 keeps the
    // cells from turning inside out.
    const int rowWidth = std::max(0, (int)layout.area.Width());
    int x = layout.area.left;
    int y = layout.area.top;
    for (int i = 0; i < count; i++) {
        const int width = std::min((int)cell.cx, rowWidth);
        // The first cell of a row never wraps, so an area narrower than a cell still gets one cell
        // per row, cut to the row's width.
        if (x > layout.area.left && x + width > layout.area.right) {
            x = layout.area.left;
            y += rowStep;
        }
        layout.cells.push_back(CRect(x, y, x + width, y + cell.cy));
        x += width + kImageGridGapX;
    }
    layout.rows = count > 0 ? (y - layout.area.top) / rowStep + 1 : 0;
    // The last visible row needs no gap below it, so one gap is added before dividing. At least
    // one row counts as visible, even when the area is lower than a cell.
    layout.visibleRows = rowStep > 0 ? std::max(1, (int)(layout.area.Height() + kImageGridGapY) / rowStep) : 1;
    if (layout.rows > layout.visibleRows) {
        // The offset at which the last row is in view: 7 rows with 4 visible and a row step of 30
        // give 90.
        layout.scrollTotal = (layout.rows - layout.visibleRows) * rowStep;
        layout.pageRows = layout.visibleRows;
    }
    return layout;
}

// Computes the new offset for a scroll bar code without touching the control. The result is kept
// between 0 and total, so paging past an end stops there.
int ImageGridScrollTo(int code, int thumb, int offset, int rowStep, int pageRows, int total)
{
    switch (code) {
    case SB_LINEUP: offset -= rowStep; break;
    case SB_LINEDOWN: offset += rowStep; break;
    case SB_PAGEUP: offset -= rowStep * std::max(1, pageRows); break;
    case SB_PAGEDOWN: offset += rowStep * std::max(1, pageRows); break;
    case SB_THUMBPOSITION:
        // Rounds a dropped thumb to the nearest row: with a row step of 30, 44 becomes 30 and 45
        // becomes 60.
        offset = rowStep > 0 ? (thumb + rowStep / 2) / rowStep * rowStep : thumb;
        break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = total; break;
    default: break;  // thumb tracking and the end of a scroll change nothing
    }
    return std::max(0, std::min(offset, total));
}

// Returns the offset that brings a cell into view, moving no further than needed; a cell already
// in view leaves the offset as it is. top and bottom are unscrolled, visibleTop and visibleBottom
// are in the window.
int ImageGridOffsetToShow(int top, int bottom, int offset, int visibleTop, int visibleBottom, int rowStep, int total)
{
    // Whole rows: the offset stays a multiple of the row step.
    rowStep = std::max(1, rowStep);
    // Going up rounds down and going down rounds up, so the cell is not left partly hidden. With a
    // view from 5 to 95 and a row step of 30, a bottom at 130 needs 35 and gets 60; a top at 65
    // seen from offset 90 gets 60 and lands at 5.
    if (top - offset < visibleTop)
        offset = std::max(0, top - visibleTop) / rowStep * rowStep;
    else if (bottom - offset > visibleBottom)
        offset = (bottom - visibleBottom + rowStep - 1) / rowStep * rowStep;
    return std::max(0, std::min(offset, total));
}

// ---- The control ----

BEGIN_MESSAGE_MAP(CUIButtonImageGrid, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CUIButtonImageGrid::CUIButtonImageGrid()
    : m_strip(nullptr), m_cellSize(0, 0), m_laidOut(FALSE), m_focused(FALSE), m_selected(nullptr), m_scrollOffset(0),
      m_scrollTotal(0), m_pageRows(0), m_dragEnabled(FALSE)
{
}

CUIButtonImageGrid::~CUIButtonImageGrid() {}

void CUIButtonImageGrid::SetImages(CUIImageStrip* strip)
{
    m_strip = strip;
    if (strip != nullptr) {
        const CSize image = strip->GetImageSize();
        // Leaves room around the image for the button's edges: a 16 by 15 image makes a cell of 22
        // by 22. A null strip keeps the previous cell size.
        m_cellSize = CSize(image.cx + 6, image.cy + 7);
    }
    RemoveAll();
}

void CUIButtonImageGrid::AddButton(CUIToolbarButton* button)
{
    if (button == nullptr)
        return;
    m_buttons.push_back(button);
    button->AttachToToolbar(this);
    LayOut();
    // A button may bring a control window of its own. It is disabled so that it takes no input
    // inside the grid, where a cell is only there to be picked.
    if (HWND control = button->GetControlWindow())
        ::EnableWindow(control, FALSE);
}

// Drops the pointers without deleting the buttons. The selection goes with them, since m_selected
// points to one of them.
void CUIButtonImageGrid::RemoveAll()
{
    m_buttons.clear();
    m_selected = nullptr;
    m_scrollOffset = 0;
    LayOut();
}

CUIToolbarButton* CUIButtonImageGrid::GetButton(int index) const
{
    return index >= 0 && index < (int)m_buttons.size() ? m_buttons[index] : nullptr;
}

int CUIButtonImageGrid::IndexOf(const CUIToolbarButton* button) const
{
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), button);
    return found != m_buttons.end() ? (int)(found - m_buttons.begin()) : -1;
}

CRect CUIButtonImageGrid::GetButtonRect(int index) const
{
    CUIToolbarButton* button = GetButton(index);
    if (button == nullptr)
        return CRect(0, 0, 0, 0);
    CRect rect = button->m_rect;
    rect.OffsetRect(0, -m_scrollOffset);
    return rect;
}

void CUIButtonImageGrid::LayOut()
{
    // Without a window there is no client area to lay out in, and the buttons keep their old
    // rectangles.
    if (!::IsWindow(m_hWnd)) {
        m_laidOut = FALSE;
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The extra pixel, with the inset of barRect, keeps the bar inside the frame line that
    // DrawItem draws around the grid.
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL) + 1;
    const ImageGridLayout layout = LayOutImageGrid(client, m_cellSize, (int)m_buttons.size(), barWidth);
    for (size_t i = 0; i < m_buttons.size(); i++)
        m_buttons[i]->SetRect(layout.cells[i]);
    m_scrollTotal = layout.scrollTotal;
    m_pageRows = layout.pageRows;
    m_laidOut = TRUE;

    if (m_scrollTotal > 0) {
        const CRect barRect(client.right - barWidth + 1, client.top + 1, client.right - 1, client.bottom - 1);
        if (!HasScrollBar())
            m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, barRect, this, 1);
        else
            m_scrollBar.MoveWindow(&barRect);
        m_scrollBar.ShowWindow(SW_SHOW);
        SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE};
        info.nMin = 0;
        info.nMax = m_scrollTotal;
        // With a page of 1 the thumb can reach nMax itself; a larger page would lower the highest
        // position and put the last rows out of reach.
        info.nPage = 1;
        ::SetScrollInfo(m_scrollBar.GetSafeHwnd(), SB_CTL, &info, TRUE);
        ::EnableWindow(m_scrollBar.GetSafeHwnd(), IsWindowEnabled());
    } else if (HasScrollBar()) {
        m_scrollBar.ShowWindow(SW_HIDE);
    }
    // Clamps the old offset to the new total: after the window grows and the total drops from 90
    // to 30, an offset of 60 becomes 30. It also moves the thumb and repaints.
    SetScrollOffset(m_scrollOffset);
}

void CUIButtonImageGrid::SetScrollOffset(int offset)
{
    offset = std::max(0, std::min(offset, m_scrollTotal));
    m_scrollOffset = offset;
    if (HasScrollBar())
        ::SetScrollPos(m_scrollBar.GetSafeHwnd(), SB_CTL, offset, TRUE);
    if (::IsWindow(m_hWnd))
        Invalidate();
}

void CUIButtonImageGrid::SelectButton(CUIToolbarButton* button)
{
    const int index = IndexOf(button);
    // A button that is not in the grid, or null, clears the selection, so m_selected is null or
    // one of m_buttons.
    m_selected = index >= 0 ? button : nullptr;
    if (m_selected != nullptr && ::IsWindow(m_hWnd)) {
        CRect client;
        GetClientRect(&client);
        const CRect cell = m_selected->m_rect;
        SetScrollOffset(ImageGridOffsetToShow(cell.top, cell.bottom, m_scrollOffset, client.top + kImageGridGapY,
                                              client.bottom - kImageGridGapY, m_cellSize.cy + kImageGridGapY,
                                              m_scrollTotal));
    }
    if (::IsWindow(m_hWnd))
        Invalidate();
}

// Selects the first button with the given image. The value -1 clears the selection and counts as
// success; an image that is not found leaves the selection as it was.
BOOL CUIButtonImageGrid::SelectByImage(int image)
{
    if (image == -1) {
        SelectButton(nullptr);
        return TRUE;
    }
    for (CUIToolbarButton* button : m_buttons)
        if (button->GetImage() == image) {
            SelectButton(button);
            return TRUE;
        }
    return FALSE;
}

// The notification code 0 is BN_CLICKED, so the parent handles the grid like a pushed button. The
// message is sent, so the handler has finished when this returns.
void CUIButtonImageGrid::NotifyParent()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), (LPARAM)m_hWnd);
}

int CUIButtonImageGrid::HitTest(CPoint point) const
{
    point.y += m_scrollOffset;
    for (size_t i = 0; i < m_buttons.size(); i++)
        if (m_buttons[i]->m_rect.PtInRect(point))
            return (int)i;
    return -1;
}

void CUIButtonImageGrid::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    CGlobalUIData& data = GetGlobalData();
    CRect client;
    GetClientRect(&client);
    const int saved = dc->SaveDC();
    // The bar is a child window that paints itself; excluding it keeps the fill below from drawing
    // over it.
    if (HasScrollBar() && m_scrollBar.IsWindowVisible()) {
        CRect bar;
        m_scrollBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        dc->ExcludeClipRect(&bar);
    }
    dc->FillSolidRect(&client, data.colorButtonFace);

    const BOOL enabled = IsWindowEnabled();
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc->IntersectClipRect(inner.left, inner.top, inner.right, inner.bottom);
    ImageStripDrawState state;
    // EndDraw must follow only a BeginDraw that succeeded, so the result is kept. Otherwise the
    // buttons are painted without a strip.
    const BOOL drawing = m_strip != nullptr && m_strip->GetBitmap() != nullptr && m_strip->BeginDraw(state);
    for (size_t i = 0; i < m_buttons.size(); i++) {
        CUIToolbarButton* button = m_buttons[i];
        CRect cell = button->m_rect;
        cell.OffsetRect(0, -m_scrollOffset);
        if (cell.bottom < client.top || cell.top > client.bottom)
            continue;
        // The disabled bit is set only for this painting; the saved style is put back right after
        // it, so the button's own state is not changed.
        const UINT style = button->m_nStyle;
        if (!enabled)
            button->m_nStyle |= UITB_DISABLED;
        button->m_showImage = TRUE;
        button->m_showText = FALSE;
        button->Paint(dc, cell, drawing ? m_strip : nullptr, TRUE, FALSE, FALSE, TRUE, TRUE);
        button->m_nStyle = style;
        dc->Draw3dRect(&cell, data.colorButtonHighlight, data.colorButtonShadow);

        // The mark lies outside the cell, in the gap. With the focus it is a double 3D frame,
        // without it two dotted rectangles, and a disabled grid shows none.
        if (button == m_selected && enabled) {
            CRect mark = cell;
            mark.InflateRect(2, 2);
            if (m_focused) {
                dc->Draw3dRect(&mark, data.colorButtonShadow, data.colorButtonHighlight);
                mark.DeflateRect(1, 1);
                dc->Draw3dRect(&mark, data.colorButtonDarkShadow, data.colorButtonLight);
            } else {
                dc->DrawFocusRect(&mark);
                mark.InflateRect(1, 1);
                dc->DrawFocusRect(&mark);
            }
        }
    }
    if (drawing)
        m_strip->EndDraw(state);
    // Lifts the clip, which had left out the outermost pixel, so that the frame can be drawn
    // there.
    dc->RestoreDC(saved);
    dc->Draw3dRect(&client, data.colorButtonShadow, data.colorButtonHighlight);
}

// The grid paints itself rather than through its parent's WM_DRAWITEM, so
// that it draws in any parent, a plain window as well as a dialog.
void CUIButtonImageGrid::OnPaint()
{
    CPaintDC dc(this);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    GetClientRect(&dis.rcItem);
    DrawItem(&dis);
}

// DrawItem fills the whole background itself, so erasing first would only add flicker.
BOOL CUIButtonImageGrid::OnEraseBkgnd(CDC*) { return TRUE; }

void CUIButtonImageGrid::OnSize(UINT, int, int) { LayOut(); }

void CUIButtonImageGrid::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    const int index = HitTest(point);
    // A click in a gap takes the focus but keeps the selection and tells the parent nothing.
    if (index < 0)
        return;
    SelectButton(m_buttons[index]);
    NotifyParent();
}

// The second of two quick clicks arrives as a double click and is treated as one more press.
void CUIButtonImageGrid::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

// Without this a dialog would use the arrow keys to move the focus to another control.
UINT CUIButtonImageGrid::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CUIButtonImageGrid::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int count = (int)m_buttons.size();
    const int current = IndexOf(m_selected);
    int next = -2;
    switch (nChar) {
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_LEFT:
    // Up and Down step by one button, just as Left and Right do, not by a row. Without a
    // selection, an arrow picks the first button.
    case VK_UP: next = current < 0 ? 0 : current - 1; break;
    case VK_RIGHT:
    case VK_DOWN: next = current < 0 ? 0 : current + 1; break;
    default: CButton::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
    // Stepping past either end does nothing: Left on button 0 gives -1 and the selection stays,
    // with no notification.
    if (count == 0 || next < 0 || next >= count)
        return;
    SelectButton(m_buttons[next]);
    NotifyParent();
}

void CUIButtonImageGrid::OnSetFocus(CWnd*)
{
    m_focused = TRUE;
    Invalidate();
}

void CUIButtonImageGrid::OnKillFocus(CWnd*)
{
    m_focused = FALSE;
    Invalidate();
}

void CUIButtonImageGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    SetScrollOffset(ImageGridScrollTo((int)nSBCode, (int)nPos, m_scrollOffset, m_cellSize.cy + kImageGridGapY,
                                      m_pageRows, m_scrollTotal));
}

BOOL CUIButtonImageGrid::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One message scrolls one row, whatever the size of zDelta.
    if (m_scrollTotal > 0)
        OnVScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    return TRUE;
}
