/*
 * Draws a header control entirely through the visual manager and keeps the sort marks, the hot
 * item and the pressed state that the drawing needs. OnPaint works off screen when it can and
 * hands over to PaintItems, which calls DrawItem for each column and once more for the empty rest.
 * The mouse handlers change the state and repaint, then let the base control do its own work. Sort
 * marks live in a map from column to 1 or -1, and a column without an entry is unsorted.
 */
#include "ui/looks/HeaderCtrl.h"

#include <algorithm>
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNAMIC(CUIHeaderCtrl, CHeaderCtrl)

namespace {

// Single line, vertically centred, no prefix, end ellipsis; plus the
// alignment.
const UINT kTextLeft = 0x8824;
const UINT kTextCenter = 0x8825;
const UINT kTextRight = 0x8826;

} // namespace

// For an item 0,0,100,20 the mark is first a square 85,5,95,15, so the text ends at 84. The inset
// is 1 (10 * 0.134, truncated), which leaves the arrow 85,6,95,14. Pressed, the right and bottom
// edges move out by one while the text limit stays.
HeaderSortMark ComputeHeaderSortMark(const CRect& item, BOOL pressed)
{
    CRect mark = item;
    mark.DeflateRect(5, 5);
    mark.left = mark.right - mark.Height();
    if (pressed) {
        mark.right++;
        mark.bottom++;
    }
    HeaderSortMark result;
    result.textRight = mark.left - 1;
    const int inset = (int)(mark.Width() * 0.134);
    mark.DeflateRect(0, inset);
    result.arrow = mark;
    return result;
}

BEGIN_MESSAGE_MAP(CUIHeaderCtrl, CHeaderCtrl)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
    ON_WM_CANCELMODE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

CUIHeaderCtrl::CUIHeaderCtrl()
    : pressed(FALSE), severalColumns(FALSE), arrowUp(TRUE), hotItem(-1), leaveTracking(FALSE),
      useButtonColors(FALSE), font(nullptr)
{
}

CUIHeaderCtrl::~CUIHeaderCtrl() = default;

// ---- Sort marks ----

void CUIHeaderCtrl::SetSortColumn(int column, BOOL ascending, BOOL add)
{
    // A negative column removes all marks.
    if (column < 0) {
        sortMarks.RemoveAll();
    } else {
        // The add argument counts only in several-columns mode; otherwise the new mark replaces
        // the old ones.
        if (!(add && severalColumns))
            sortMarks.RemoveAll();
        sortMarks[column] = ascending ? 1 : -1;
    }
    // Marks may be set before the window exists; they are then just stored for the first paint.
    if (GetSafeHwnd() != nullptr)
        RedrawWindow();
}

int CUIHeaderCtrl::GetColumnState(int column) const
{
    int state = 0;
    return sortMarks.Lookup(column, state) ? state : 0;
}

int CUIHeaderCtrl::SortedColumn() const
{
    // Several columns may be marked in this mode, so no single answer is given.
    if (severalColumns)
        return -1;
    const int count = GetItemCount();
    for (int i = 0; i < count; i++) {
        if (GetColumnState(i) != 0)
            return i;
    }
    return -1;
}

int CUIHeaderCtrl::IsSortAscending() const
{
    if (severalColumns)
        return -1;
    const int count = GetItemCount();
    if (count <= 0)
        return 0;
    for (int i = 0; i < count; i++) {
        const int state = GetColumnState(i);
        if (state != 0)
            return state > 0;
    }
    return count;
}

// ---- Creation ----

BOOL CUIHeaderCtrl::HasDialogAncestor(HWND hWnd)
{
    for (HWND w = ::GetParent(hWnd); w != nullptr; w = ::GetParent(w)) {
        // A longer class name is cut to 15 characters, which cannot produce a false match with the
        // six of the dialog class.
        char className[16] = "";
        ::GetClassNameA(w, className, sizeof(className));
        if (lstrcmpiA(className, "#32770") == 0)
            return TRUE;
        // Catches dialogs registered under a class name of their own. The permanent lookup creates
        // no temporary wrapper for foreign windows.
        CWnd* wnd = CWnd::FromHandlePermanent(w);
        if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CDialog)))
            return TRUE;
    }
    return FALSE;
}

void CUIHeaderCtrl::PreSubclassWindow()
{
    CHeaderCtrl::PreSubclassWindow();
    // A control attached to an existing window gets no WM_CREATE here, so the ancestor is looked
    // up at this point too.
    useButtonColors = HasDialogAncestor(m_hWnd);
}

int CUIHeaderCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CHeaderCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    useButtonColors = HasDialogAncestor(m_hWnd);
    return 0;
}

LRESULT CUIHeaderCtrl::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The handle is only borrowed: nothing here deletes it, so the caller must keep the font alive
    // while the header uses it.
    font = (HFONT)wParam;
    // The control lays its height out by the font too.
    const LRESULT result = Default();
    if (lParam)
        RedrawWindow();
    return result;
}

// ---- Painting ----

BOOL CUIHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because PaintItems fills it; erasing here as well would
    // flicker.
    return TRUE;
}

void CUIHeaderCtrl::OnPaint()
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CDC memoryDC;
    CBitmap bitmap;
    // If buffering is off, the client area is empty or a GDI object cannot be created, the items
    // are painted straight to the window.
    const BOOL offScreen = CUIToolBar::s_doubleBuffer && client.Width() > 0 && client.Height() > 0 &&
                           memoryDC.CreateCompatibleDC(&paintDC) &&
                           bitmap.CreateCompatibleBitmap(&paintDC, client.Width(), client.Height());
    if (!offScreen) {
        PaintItems(&paintDC);
        return;
    }
    CBitmap* oldBitmap = memoryDC.SelectObject(&bitmap);
    PaintItems(&memoryDC);
    CRect clip;
    paintDC.GetClipBox(&clip);
    paintDC.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memoryDC, clip.left, clip.top, SRCCOPY);
    // The bitmap is destroyed before memoryDC, being declared after it, and GDI does not delete a
    // bitmap still selected in a device context.
    memoryDC.SelectObject(oldBitmap);
}

void CUIHeaderCtrl::PaintItems(CDC* dc)
{
    HDC hdc = dc->GetSafeHdc();
    CRect client;
    GetClientRect(&client);
    FillBackground(dc);

    CGlobalUIData& d = GetGlobalData();
    // A font set through WM_SETFONT comes first, then the stock GUI font below a dialog, then the
    // toolkit's regular font.
    HFONT chosen = font != nullptr         ? font
                   : useButtonColors ? (HFONT)::GetStockObject(DEFAULT_GUI_FONT)
                                     : (HFONT)d.fontRegular.GetSafeHandle();
    const HGDIOBJ oldFont = ::SelectObject(hdc, chosen);
    const COLORREF oldColor = ::SetTextColor(hdc, d.colorButtonText);
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);

    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // A paint message carries no mouse position, so the cursor is read here; the pressed item is
    // drawn pressed only while the cursor is over it.
    const int underCursor = ItemAt(cursor);

    const int count = GetItemCount();
    int lastRight = client.left;
    for (int i = 0; i < count; i++) {
        CRect item;
        if (!GetItemRect(i, &item))
            continue;
        // The largest right edge is kept, not that of the last index, because columns can be
        // displayed in an order other than their indexes.
        lastRight = std::max(lastRight, (int)item.right);
        // Clipping stops long text or a wide image from running into the next column.
        // SelectClipRgn works on a copy, so the region can be deleted straight after.
        HRGN clip = ::CreateRectRgnIndirect(&item);
        ::SelectClipRgn(hdc, clip);
        DrawItem(dc, i, item, pressed && underCursor == i, i == hotItem);
        ::SelectClipRgn(hdc, nullptr);
        ::DeleteObject(clip);
    }
    CRect rest = client;
    if (count > 0) {
        // With columns ending at 180 in a client 250 wide, the rest runs from 180 to 251. With no
        // columns it is the whole client area.
        rest.left = lastRight;
        rest.right = client.right + 1;
    }
    if (rest.Width() > 0)
        DrawItem(dc, -1, rest, FALSE, FALSE);

    ::SetBkMode(hdc, oldMode);
    ::SetTextColor(hdc, oldColor);
    ::SelectObject(hdc, oldFont);
}

void CUIHeaderCtrl::FillBackground(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    GetVisualManager()->PaintHeaderBackground(this, dc, client);
}

void CUIHeaderCtrl::DrawSortArrow(CDC* dc, CRect rect)
{
    GetVisualManager()->PaintHeaderSortArrow(this, dc, rect, arrowUp);
}

void CUIHeaderCtrl::DrawItem(CDC* dc, int index, CRect rect, BOOL pressedItem, BOOL highlighted)
{
    GetVisualManager()->PaintHeaderItemBorder(this, dc, rect, pressedItem, highlighted);
    // Index -1 is the empty rest, which gets a border but no content.
    if (index < 0)
        return;
    const int state = GetColumnState(index);
    if (state != 0) {
        const HeaderSortMark mark = ComputeHeaderSortMark(rect, pressedItem);
        rect.right = mark.textRight;
        // DrawSortArrow takes the direction from this member, so it must be set before the call.
        arrowUp = state > 0;
        DrawSortArrow(dc, mark.arrow);
    }

    char text[256] = "";
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    if (!GetItem(index, &item))
        return;
    text[sizeof(text) - 1] = '\0';
    HDC hdc = dc->GetSafeHdc();

    HIMAGELIST images = (HIMAGELIST)SendMessage(HDM_GETIMAGELIST);
    if ((item.fmt & HDF_IMAGE) && item.iImage >= 0 && images != nullptr) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(images, &cx, &cy);
        ::ImageList_Draw(images, item.iImage, hdc, rect.left + 1, rect.top + (rect.Height() - cy) / 2, ILD_NORMAL);
        // Each part drawn narrows the rectangle, so the bitmap and then the text are laid out in
        // what remains.
        rect.left += cx;
    }
    BITMAP bm = {};
    if ((item.fmt & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT)) && item.hbm != nullptr &&
        ::GetObjectA(item.hbm, sizeof(bm), &bm)) {
        // A bitmap taller than the item starts at the top edge: 30 high in an item 20 high would
        // otherwise start at -5.
        const int y = std::max((int)rect.top, (int)rect.top + (rect.Height() - bm.bmHeight) / 2);
        int x;
        if (item.fmt & HDF_BITMAP_ON_RIGHT) {
            x = rect.right - 1 - bm.bmWidth;
            rect.right = x;
        } else {
            x = rect.left + 1;
            rect.left = x + bm.bmWidth;
        }
        ::DrawStateA(hdc, nullptr, nullptr, (LPARAM)item.hbm, 0, x, y, bm.bmWidth, bm.bmHeight, DST_BITMAP);
    }
    if (item.fmt & HDF_STRING) {
        CRect textRect = rect;
        textRect.DeflateRect(5, 0);
        UINT flags = kTextLeft;
        if ((item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            flags = kTextCenter;
        else if ((item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            flags = kTextRight;
        AfxDrawText(hdc, text, -1, &textRect, flags);
    }
}

// ---- Mouse ----

int CUIHeaderCtrl::ItemAt(CPoint point) const
{
    HDHITTESTINFO hit = {};
    hit.pt = point;
    const int item = (int)SendMessage(HDM_HITTEST, 0, (LPARAM)&hit);
    // Only the body of an item counts; on a divider or outside the header the result is -1.
    return (hit.flags & HHT_ONHEADER) ? item : -1;
}

void CUIHeaderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Set before the base handler runs, so a repaint it causes already sees the pressed state.
    pressed = TRUE;
    CHeaderCtrl::OnLButtonDown(nFlags, point);
}

void CUIHeaderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    pressed = FALSE;
    CHeaderCtrl::OnLButtonUp(nFlags, point);
}

void CUIHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // While the left button is held the hot item stays as it was, so dragging does not move the
    // highlight.
    if (!(nFlags & MK_LBUTTON)) {
        const int item = ItemAt(point);
        // Leave tracking is requested once per visit. WM_MOUSELEAVE ends it and clears the flag,
        // so the next move asks again.
        if (!leaveTracking)
            leaveTracking = RequestMouseLeave(m_hWnd) != 0;
        if (item != hotItem) {
            hotItem = item;
            RedrawWindow();
        }
    }
    CHeaderCtrl::OnMouseMove(nFlags, point);
}

LRESULT CUIHeaderCtrl::OnMouseLeaveMessage(WPARAM, LPARAM)
{
    leaveTracking = FALSE;
    if (hotItem >= 0) {
        hotItem = -1;
        RedrawWindow();
    }
    return Default();
}

void CUIHeaderCtrl::OnCancelMode()
{
    CHeaderCtrl::OnCancelMode();
    // Losing the mouse mode also removes the highlight, since the pointer may be elsewhere by
    // then.
    if (hotItem >= 0) {
        hotItem = -1;
        RedrawWindow();
    }
}
