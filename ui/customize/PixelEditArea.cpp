// The pixel grid of the Edit Button Image dialog: painting, the tools'
// mouse input and the writes into the bitmap.
#include "ui/customize/PixelEditArea.h"

#include <algorithm>

#include "framework/App.h"
#include "res/colors_ids.h"
#include "res/customize_image_ids.h"
#include "ui/extras/ColorBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"

IMPLEMENT_DYNAMIC(CUIPixelEditArea, CButton)

// ---- The grid ----

PixelGrid PixelGrid::Make(CSize clientSize, CSize imageSize)
{
    // The 2 pixels taken off each side length leave room for a 1-pixel frame all round. A client
    // width of 100 and a 16-pixel image give 98 / 16 = 6, so the cells cover 96 pixels and the
    // other 2 stay empty at the right. Negative image sizes count as 0.
    PixelGrid grid;
    grid.image = CSize(std::max(0, (int)imageSize.cx), std::max(0, (int)imageSize.cy));
    const int innerWidth = (int)clientSize.cx - 2;
    const int innerHeight = (int)clientSize.cy - 2;
    // An image wider or taller than the area still gets 1-pixel cells, so
    // that every point maps to a cell.
    grid.cell.cx = grid.image.cx > 0 ? std::max(1, innerWidth / (int)grid.image.cx) : 1;
    grid.cell.cy = grid.image.cy > 0 ? std::max(1, innerHeight / (int)grid.image.cy) : 1;
    return grid;
}

CPoint PixelGrid::CellOfPoint(CPoint point) const
{
    // Taking off 1 skips the frame. With 10-pixel cells, x = 25 gives 24 / 10 = column 2, while
    // points on the frame or beyond the last cell go to the nearest edge cell. Make keeps cells at
    // 1 or more, so the division cannot fail, and an empty image yields cell 0, 0.
    const int column = ((int)point.x - 1) / (int)cell.cx;
    const int row = ((int)point.y - 1) / (int)cell.cy;
    return CPoint(std::max(0, std::min(column, (int)image.cx - 1)), std::max(0, std::min(row, (int)image.cy - 1)));
}

CPoint PixelGrid::CellCentre(CPoint c) const
{
    // With 10-pixel cells, column 2 starts at 21 and has its centre at 20 + 1 + 5 = 26.
    return CPoint(c.x * cell.cx + 1 + cell.cx / 2, c.y * cell.cy + 1 + cell.cy / 2);
}

CRect PixelGrid::GridRect() const
{
    // Right and bottom are exclusive: 16 columns of 10 pixels run from 1 to 161.
    return CRect(1, 1, 1 + image.cx * cell.cx, 1 + image.cy * cell.cy);
}

// ---- The control ----

namespace {

// Cursor resources of the tools, in the tools' order.
const UINT kToolCursors[6] = {
    IDC_UI_IMAGE_PENCIL_CURSOR, IDC_UI_IMAGE_FILL_CURSOR,    IDC_UI_IMAGE_LINE_CURSOR,
    IDC_UI_IMAGE_RECTANGLE_CURSOR, IDC_UI_IMAGE_ELLIPSE_CURSOR, IDC_UI_COLORS_PICK_CURSOR,
};

// The colour a cell shows for a stored pixel: the standard greys and
// black and white stand for the system's button colours.
COLORREF ShownColor(COLORREF stored)
{
    return CUIImageStrip::MapStandardToSysColor(stored);
}

// The way back, used before a drawing colour goes into the bitmap. Comparing or copying colours
// between screen and bitmap without these two mappings would mix the two forms.
COLORREF StoredColor(COLORREF shown)
{
    return CUIImageStrip::MapSysToStandardColor(shown);
}

} // namespace

BEGIN_MESSAGE_MAP(CUIPixelEditArea, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIPixelEditArea::CUIPixelEditArea()
    : m_colorBar(nullptr), m_color(RGB(0, 0, 0)), m_bitmap(nullptr), m_oldBitmap(nullptr), m_imageWidth(0),
      m_imageHeight(0), m_tool(ToolPencil), m_tracking(FALSE)
{
    HINSTANCE module = AfxGetResourceHandle();
    for (int i = 0; i < 6; i++)
    {
        m_cursors[i] = ::LoadCursorA(module, MAKEINTRESOURCEA(kToolCursors[i]));
        // A tool whose cursor resource cannot be loaded gets the system cross, so OnSetCursor can
        // index the array without checking each entry.
        if (m_cursors[i] == nullptr)
            m_cursors[i] = ::LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
    }
    // The empty grid has 1 x 1 cells. It must exist before RecreatePens, which takes the rubber
    // pen's width from the cell size.
    m_grid = PixelGrid::Make(CSize(0, 0), CSize(0, 0));
    RecreatePens();
}

CUIPixelEditArea::~CUIPixelEditArea()
{
    ReleaseBitmap();
}

// Gives the caller's bitmap back without deleting it. Repeated calls are harmless, because the
// second finds no DC; SetBitmap, OnDestroy and the destructor all rely on that.
void CUIPixelEditArea::ReleaseBitmap()
{
    if (m_memDC.GetSafeHdc() != nullptr)
    {
        // GDI lets a bitmap be selected into only one DC at a time, so it is swapped out before
        // the DC goes and can then be used elsewhere.
        if (m_oldBitmap != nullptr)
            m_memDC.SelectObject(m_oldBitmap);
        m_memDC.DeleteDC();
    }
    m_oldBitmap = nullptr;
    m_bitmap = nullptr;
}

void CUIPixelEditArea::SetBitmap(HBITMAP bitmap)
{
    ReleaseBitmap();
    // Cleared before the handle is examined, so a null handle or one that GetObject rejects leaves
    // an empty area rather than the previous image's size.
    m_imageWidth = m_imageHeight = 0;
    BITMAP info = {};
    if (bitmap != nullptr && ::GetObjectA(bitmap, sizeof(info), &info) != 0)
    {
        HDC screen = ::GetDC(nullptr);
        m_memDC.Attach(::CreateCompatibleDC(screen));
        ::ReleaseDC(nullptr, screen);
        // The bitmap must not be selected into another DC at this point, or the selection fails.
        m_oldBitmap = (HBITMAP)m_memDC.SelectObject((HGDIOBJ)bitmap);
        m_bitmap = bitmap;
        m_imageWidth = info.bmWidth;
        m_imageHeight = info.bmHeight;
    }
    UpdateGrid();
}

void CUIPixelEditArea::UpdateGrid()
{
    // Without a window the client size stays 0 and the cells become 1 x 1; OnSize works out the
    // real grid once the window gets its size.
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    m_grid = PixelGrid::Make(client.Size(), CSize(m_imageWidth, m_imageHeight));
    RecreatePens();
}

void CUIPixelEditArea::SetColor(COLORREF color)
{
    m_color = color;
    RecreatePens();
}

// Depends on both the colour and the cell size, so SetColor and UpdateGrid each call it. The
// drawing pen has the stored form of the colour because it draws into the bitmap. The rubber pen
// only draws on screen and is as wide as the smaller cell side: cells of 10 x 8 give 8.
void CUIPixelEditArea::RecreatePens()
{
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, StoredColor(m_color));
    m_rubberPen.DeleteObject();
    m_rubberPen.CreatePen(PS_SOLID, std::min((int)m_grid.cell.cx, (int)m_grid.cell.cy), GetGlobalData().colorButtonText);
}

void CUIPixelEditArea::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    UpdateGrid();
}

void CUIPixelEditArea::OnDestroy()
{
    ReleaseBitmap();
    CButton::OnDestroy();
}

void CUIPixelEditArea::InvalidatePreview()
{
    CWnd* parent = GetParent();
    // An empty preview rectangle means that no part of the parent needs repainting.
    if (parent != nullptr && !m_previewRect.IsRectEmpty())
        parent->InvalidateRect(&m_previewRect, FALSE);
}

void CUIPixelEditArea::Refresh()
{
    Invalidate(FALSE);
    InvalidatePreview();
}

// ---- Painting ----

void CUIPixelEditArea::PaintGrid(HDC dc, const CRect& client)
{
    const CGlobalUIData& global = GetGlobalData();
    ::SetBkColor(dc, global.colorButtonFace);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    if (m_bitmap == nullptr)
        return;

    const CRect grid = m_grid.GridRect();
    CRect frame = grid;
    // The frame lies in the 1-pixel margin that the grid leaves free.
    frame.InflateRect(1, 1);
    CDC* frameDC = CDC::FromHandle(dc);
    frameDC->Draw3dRect(&frame, global.colorButtonShadow, global.colorButtonHighlight);

    // Grid lines only where a cell has room for one beside its colour.
    const int cw = (int)m_grid.cell.cx, ch = (int)m_grid.cell.cy;
    // Must agree with the test in CellRect, which leaves the left and top pixel of a cell free for
    // these lines.
    const BOOL lines = cw > 2 && ch > 2;
    if (lines)
    {
        HPEN pen = ::CreatePen(PS_SOLID, 1, global.colorButtonShadow);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // Starts at 1 because only the lines between cells are drawn; the outer edge belongs to
        // the frame.
        for (int x = 1; x < m_imageWidth; x++)
        {
            ::MoveToEx(dc, grid.left + x * cw, grid.top, nullptr);
            ::LineTo(dc, grid.left + x * cw, grid.bottom);
        }
        for (int y = 1; y < m_imageHeight; y++)
        {
            ::MoveToEx(dc, grid.left, grid.top + y * ch, nullptr);
            ::LineTo(dc, grid.right, grid.top + y * ch);
        }
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }

    const COLORREF background = global.colorButtonFace;
    for (int y = 0; y < m_imageHeight; y++)
    {
        for (int x = 0; x < m_imageWidth; x++)
        {
            const COLORREF shown = ShownColor(::GetPixel(m_memDC.GetSafeHdc(), x, y));
            // The whole area already has this colour, so such cells need no drawing.
            if (shown == background)
                continue;
            CRect cell = CellRect(CPoint(x, y));
            // An image larger than the area makes the grid overflow, so cells are cut to the
            // client and those wholly outside are skipped.
            if (cell.IntersectRect(&cell, &client))
            {
                ::SetBkColor(dc, shown);
                ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
            }
        }
    }
}

CRect CUIPixelEditArea::CellRect(CPoint c) const
{
    const CRect grid = m_grid.GridRect();
    CRect cell(grid.left + c.x * m_grid.cell.cx, grid.top + c.y * m_grid.cell.cy,
               grid.left + (c.x + 1) * m_grid.cell.cx, grid.top + (c.y + 1) * m_grid.cell.cy);
    // With 10-pixel cells, column 2 spans 21 to 31 and its colour starts at 22, beside the grid
    // line at 21.
    if (m_grid.cell.cx > 2 && m_grid.cell.cy > 2)
        cell.DeflateRect(1, 1, 0, 0);
    return cell;
}

void CUIPixelEditArea::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    PaintGrid(lpDrawItemStruct->hDC, CRect(lpDrawItemStruct->rcItem));
}

// ---- Mouse ----

CPoint CUIPixelEditArea::ClampToClient(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // While the mouse is captured, points can lie outside the window or be negative. The client's
    // right and bottom are exclusive, hence the - 1.
    point.x = std::max((int)client.left, std::min((int)point.x, (int)client.right - 1));
    point.y = std::max((int)client.top, std::min((int)point.y, (int)client.bottom - 1));
    return point;
}

void CUIPixelEditArea::OnLButtonDown(UINT, CPoint point)
{
    if (m_bitmap == nullptr)
        return;
    SetFocus();
    const CPoint cell = m_grid.CellOfPoint(point);
    // The pencil draws at once and a shape tool starts a band of no length. Fill and colour
    // picking do their work only when the button is released.
    if (m_tool == ToolPencil)
        SetPixelAt(cell);
    else if (IsShapeTool())
        m_bandStart = m_bandEnd = cell;
    m_tracking = TRUE;
    // Capture keeps moves and the release coming here when the pointer leaves the control, so
    // tracking can end properly.
    SetCapture();
}

void CUIPixelEditArea::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Windows sends the second press of a quick pair as a double click. Treating it as an ordinary
    // press keeps fast pencil clicks from being lost.
    OnLButtonDown(nFlags, point);
}

void CUIPixelEditArea::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bitmap == nullptr || !m_tracking || (nFlags & MK_LBUTTON) == 0)
        return;
    const CPoint cell = m_grid.CellOfPoint(ClampToClient(point));
    if (m_tool == ToolPencil)
        SetPixelAt(cell);
    else if (IsShapeTool() && cell != m_bandEnd)
    {
        // The band is drawn inverted: drawing it again erases it.
        CClientDC dc(this);
        // This call must still see the old m_bandEnd and the next one the new end; otherwise
        // inverted traces stay on the screen.
        DrawRubberBand(dc.GetSafeHdc());
        m_bandEnd = cell;
        DrawRubberBand(dc.GetSafeHdc());
    }
}

// Draws only on the screen, from cell centre to cell centre; the bitmap stays unchanged until
// FinishShape.
void CUIPixelEditArea::DrawRubberBand(HDC dc)
{
    // A band of no length is skipped both when drawn and when erased, so the inverted pairs still
    // match.
    if (m_bandStart == m_bandEnd)
        return;
    const CRect grid = m_grid.GridRect();
    // RestoreDC undoes the clip, raster mode, pen and brush together, which also frees the member
    // pen for RecreatePens. The clip keeps the wide pen off the frame.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, grid.left, grid.top, grid.right, grid.bottom);
    ::SetROP2(dc, R2_NOT);
    ::SelectObject(dc, m_rubberPen.GetSafeHandle());
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const CPoint a = m_grid.CellCentre(m_bandStart);
    const CPoint b = m_grid.CellCentre(m_bandEnd);
    switch (m_tool)
    {
    case ToolLine:
        ::MoveToEx(dc, a.x, a.y, nullptr);
        ::LineTo(dc, b.x, b.y);
        break;
    case ToolRectangle:
        ::Rectangle(dc, a.x, a.y, b.x, b.y);
        break;
    case ToolEllipse:
        ::Ellipse(dc, a.x, a.y, b.x, b.y);
        break;
    default:
        break;
    }
    ::RestoreDC(dc, saved);
}

void CUIPixelEditArea::OnLButtonUp(UINT, CPoint point)
{
    // A release without a press that started here, or after OnCancelMode, does nothing.
    if (!m_tracking)
        return;
    m_tracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bitmap == nullptr)
        return;
    const CPoint cell = m_grid.CellOfPoint(ClampToClient(point));
    HDC mem = m_memDC.GetSafeHdc();
    switch (m_tool)
    {
    case ToolFill:
    {
        // The fill covers the connected cells that share the clicked cell's colour, as
        // FLOODFILLSURFACE spreads for as long as it meets the colour passed in.
        HBRUSH brush = ::CreateSolidBrush(StoredColor(m_color));
        HGDIOBJ oldBrush = ::SelectObject(mem, brush);
        ::ExtFloodFill(mem, cell.x, cell.y, ::GetPixel(mem, cell.x, cell.y), FLOODFILLSURFACE);
        ::SelectObject(mem, oldBrush);
        ::DeleteObject(brush);
        break;
    }
    case ToolLine:
    case ToolRectangle:
    case ToolEllipse:
        // Uses the release point, so the shape ends there even if no move message reported that
        // cell.
        m_bandEnd = cell;
        FinishShape();
        break;
    case ToolPickColor:
    {
        // The bitmap holds the stored form while m_color holds the shown one, so the pixel is
        // mapped before SetColor maps it back for the pen.
        const COLORREF picked = ShownColor(::GetPixel(mem, cell.x, cell.y));
        SetColor(picked);
        if (m_colorBar != nullptr)
        {
            m_colorBar->MarkSelectedColor(picked);
            if (m_colorBar->GetSafeHwnd() != nullptr)
                m_colorBar->Invalidate();
        }
        // Picking works once, and the next press draws with the picked colour.
        m_tool = ToolPencil;
        break;
    }
    default:
        break;
    }
    // Repainting the grid also removes the rubber band, which is not erased separately.
    Refresh();
}

void CUIPixelEditArea::FinishShape()
{
    // A click without a drag sets a single pixel.
    if (m_bandStart == m_bandEnd)
    {
        SetPixelAt(m_bandEnd);
        return;
    }
    HDC mem = m_memDC.GetSafeHdc();
    HGDIOBJ oldPen = ::SelectObject(mem, m_pen.GetSafeHandle());
    HGDIOBJ oldBrush = ::SelectObject(mem, ::GetStockObject(NULL_BRUSH));
    // LineTo leaves out its end point, so the last pixel is set separately.
    if (m_tool == ToolLine)
    {
        ::MoveToEx(mem, m_bandStart.x, m_bandStart.y, nullptr);
        ::LineTo(mem, m_bandEnd.x, m_bandEnd.y);
        ::SetPixel(mem, m_bandEnd.x, m_bandEnd.y, StoredColor(m_color));
    }
    else
    {
        // The outline covers both end cells.
        CRect box(m_bandStart, m_bandEnd);
        // A drag may run in any direction, and GDI leaves out the right and bottom edges. From (5,
        // 6) to (2, 3) the box becomes 2, 3, 5, 6 and then 2, 3, 6, 7, so the outline covers
        // columns 2 to 5 and rows 3 to 6.
        box.NormalizeRect();
        box.right++;
        box.bottom++;
        if (m_tool == ToolRectangle)
            ::Rectangle(mem, box.left, box.top, box.right, box.bottom);
        else
            ::Ellipse(mem, box.left, box.top, box.right, box.bottom);
    }
    ::SelectObject(mem, oldBrush);
    ::SelectObject(mem, oldPen);
}

void CUIPixelEditArea::SetPixelAt(CPoint cell)
{
    if (m_bitmap == nullptr)
        return;
    // The cell is painted directly in the shown colour, so a pencil stroke needs no repaint of the
    // whole grid. The bitmap receives the stored form, and only the preview is invalidated.
    if (GetSafeHwnd() != nullptr)
    {
        CClientDC dc(this);
        CRect rect = CellRect(cell);
        ::SetBkColor(dc.GetSafeHdc(), m_color);
        ::ExtTextOutA(dc.GetSafeHdc(), 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    }
    ::SetPixel(m_memDC.GetSafeHdc(), cell.x, cell.y, StoredColor(m_color));
    InvalidatePreview();
}

void CUIPixelEditArea::OnCancelMode()
{
    CButton::OnCancelMode();
    // Drops an unfinished shape, since nothing of it is in the bitmap yet; pencil pixels already
    // set remain. The refresh clears the band from the screen.
    if (m_tracking)
    {
        m_tracking = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        Refresh();
    }
}

BOOL CUIPixelEditArea::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // SetTool accepts any number, so the range is checked before it indexes the cursors.
    if (nHitTest == HTCLIENT && m_tool >= 0 && m_tool < 6)
    {
        ::SetCursor(m_cursors[m_tool]);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Whole-image operations of the dialog ----

void CUIPixelEditArea::FillImage(COLORREF color)
{
    // Changes only the bitmap; the screen follows when Refresh is called.
    if (m_bitmap == nullptr)
        return;
    CRect all(0, 0, m_imageWidth, m_imageHeight);
    ::SetBkColor(m_memDC.GetSafeHdc(), color);
    ::ExtTextOutA(m_memDC.GetSafeHdc(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
}
