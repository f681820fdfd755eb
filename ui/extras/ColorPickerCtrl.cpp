/*
 * Shows one of several colour faces, picked by m_nType, and lets the mouse and arrow keys change
 * the colour on them. The colour is held twice, as hue, luminance and saturation and as
 * m_colorCurrent. TrackPoint and OnKeyDown update it, invalidate the marker and lead to a
 * BN_CLICKED for the parent. Painting enters through DrawItem, which buffers the output, and
 * DrawFace then picks the drawing method. The field bitmap and the cell list are caches that must
 * be dropped when what they were built from changes.
 */
#include "ui/extras/ColorPickerCtrl.h"

#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"

using namespace colorpicker;

IMPLEMENT_DYNAMIC(CColorPickerCtrl, CButton)

BEGIN_MESSAGE_MAP(CColorPickerCtrl, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_GETDLGCODE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

namespace {

// A GDI object selected into a DC for one scope.
class ScopedSelect
{
public:
    // A null object selects nothing and leaves m_old null, so the destructor then has nothing to
    // put back.
    ScopedSelect(HDC dc, HGDIOBJ obj) : m_dc(dc), m_old(obj ? ::SelectObject(dc, obj) : nullptr) {}
    ~ScopedSelect()
    {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Owns a GDI object for one scope. Declare it before the ScopedSelect that uses it: locals are
// destroyed in reverse order, so the object leaves the DC before it is deleted.
class ScopedObject
{
public:
    explicit ScopedObject(HGDIOBJ obj) : m_obj(obj) {}
    ~ScopedObject()
    {
        if (m_obj)
            ::DeleteObject(m_obj);
    }
    HGDIOBJ Get() const { return m_obj; }

private:
    HGDIOBJ m_obj;
};

// Polyline does not close a figure, so the seventh point repeats the first to draw the last side.
// Nothing is filled.
void OutlineHexagon(HDC dc, int x, int y, int size, int penWidth, COLORREF color)
{
    POINT pts[7];
    HexagonVertices(x, y, size, pts);
    pts[6] = pts[0];
    ScopedObject pen(::CreatePen(PS_SOLID, penWidth, color));
    ScopedSelect sel(dc, pen.Get());
    ::Polyline(dc, pts, 7);
}

// An opaque ExtTextOut without text fills the rectangle with the background colour and needs no
// brush. The right and bottom edges are exclusive, and the DC keeps `c` as its background colour
// afterwards.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    RECT rc = {l, t, r, b};
    ::SetBkColor(dc, c);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

} // namespace

// The -1 in m_cellsType marks that no cells are built yet.
CColorPickerCtrl::CColorPickerCtrl()
    : m_nType(FaceField), m_dblLum(0.5), m_dblSat(0), m_dblHue(0), m_colorCurrent(0), m_colorSecond(0),
      m_nLumBarWidth(20), m_pPalette(nullptr), m_fieldSize(0, 0), m_cellsSize(0, 0), m_cellsType(-1)
{
}

CColorPickerCtrl::~CColorPickerCtrl() {}

BOOL CColorPickerCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // BS_DEFPUSHBUTTON lives in the type bits, so taking the owner-draw type drops it.
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

// Handles a button created elsewhere, such as from a dialog template, and then subclassed:
// PreCreateWindow does not run for it. Without the owner-draw type, Windows would not ask for the
// drawing that DrawItem does.
void CColorPickerCtrl::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ::SendMessageA(m_hWnd, BM_SETSTYLE, (GetStyle() & ~BS_TYPEMASK & 0xFFFF) | BS_OWNERDRAW, FALSE);
}

// The cells belong to one face and are dropped. The field bitmap does not depend on the type, so
// it stays.
void CColorPickerCtrl::SetType(int nType)
{
    m_nType = nType;
    m_cells.clear();
    m_cellsType = -1;
    if (m_hWnd)
        Invalidate();
}

// Both caches may hold colours mapped through the previous palette, so both are dropped. Only the
// pointer is kept, so the palette must live as long as the control uses it.
void CColorPickerCtrl::SetPalette(CPalette* pPalette)
{
    m_pPalette = pPalette;
    m_bmpField.DeleteObject();
    m_cells.clear();
    m_cellsType = -1;
    if (m_hWnd)
        Invalidate();
}

void CColorPickerCtrl::SetColor(COLORREF color)
{
    CDrawHelper::RgbToHls(color, &m_dblHue, &m_dblSat, &m_dblLum);
    m_colorCurrent = color;
    if (m_hWnd)
        Invalidate();
}

// Does the same as SetColor, but the repaint is finished before the call returns.
void CColorPickerCtrl::SetRGB(BYTE red, BYTE green, BYTE blue)
{
    const COLORREF color = RGB(red, green, blue);
    CDrawHelper::RgbToHls(color, &m_dblHue, &m_dblSat, &m_dblLum);
    m_colorCurrent = color;
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

// A component of -1 keeps its stored value, so SetHLS(-1, 0.3, -1) changes the luminance alone.
// m_colorCurrent is not recomputed here.
void CColorPickerCtrl::SetHLS(double hue, double lum, double sat, BOOL bInvalidate)
{
    if (hue != -1)
        m_dblHue = hue;
    if (lum != -1)
        m_dblLum = lum;
    if (sat != -1)
        m_dblSat = sat;
    if (bInvalidate && m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void CColorPickerCtrl::GetHLS(double* hue, double* lum, double* sat) const
{
    if (hue)
        *hue = m_dblHue;
    if (lum)
        *lum = m_dblLum;
    if (sat)
        *sat = m_dblSat;
}

// Once there is a window, the strip may take at most three quarters of its width: asking for 40 in
// a control 40 pixels wide gives 30. Before that there is nothing to measure, and the width is
// stored as given.
void CColorPickerCtrl::SetLumBarWidth(int nWidth)
{
    if (m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        const int limit = rc.Width() * 3 / 4;
        if (nWidth > limit)
            nWidth = limit;
    }
    m_nLumBarWidth = nWidth;
    if (m_hWnd)
        Invalidate();
}

// A PALETTEINDEX value names a palette entry, not an RGB colour, so it only makes sense in a DC
// where m_pPalette is selected. In other cases the colour comes back unchanged, which BuildCells
// relies on.
COLORREF CColorPickerCtrl::DrawColorOf(COLORREF color) const
{
    if (m_pPalette && m_pPalette->GetSafeHandle() && GetGlobalData().bitsPerPixel <= 8)
        return PALETTEINDEX(::GetNearestPaletteIndex((HPALETTE)m_pPalette->GetSafeHandle(), color));
    return color;
}

// The HLS values stay as they are. At luminance 0 the colour is black whatever the hue, yet hue
// and saturation survive, so raising the luminance brings the old colour back.
void CColorPickerCtrl::UpdateColorFromHls()
{
    m_colorCurrent = CDrawHelper::HlsToRgb(m_dblHue, m_dblLum, m_dblSat);
}

// ---- Painting ----

void CColorPickerCtrl::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // The face is composed in a memory bitmap and copied in one step, so background, face and
    // marker do not flicker.
    HDC target = lpDIS->hDC;
    const CRect rect(lpDIS->rcItem);
    HPALETTE pal = m_pPalette ? (HPALETTE)m_pPalette->GetSafeHandle() : nullptr;
    HPALETTE oldPal = nullptr;
    if (pal) {
        oldPal = ::SelectPalette(target, pal, FALSE);
        ::RealizePalette(target);
    }

    HDC mem = ::CreateCompatibleDC(target);
    HBITMAP bmp = mem ? ::CreateCompatibleBitmap(target, rect.Width(), rect.Height()) : nullptr;
    if (mem && bmp) {
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        // The memory DC needs the palette as well, because palette indexes are resolved in the DC
        // being drawn to.
        HPALETTE memOld = pal ? ::SelectPalette(mem, pal, FALSE) : nullptr;
        if (pal)
            ::RealizePalette(mem);
        ::SetWindowOrgEx(mem, rect.left, rect.top, nullptr);
        // The shifted origin lets DrawFace use the item's own coordinates: with rect.left at 10, x
        // = 10 lands in column 0 of the bitmap. The origin returns to 0 before the copy, which
        // subtracts rect.left itself.
        DrawFace(CDC::FromHandle(mem), rect);
        ::SetWindowOrgEx(mem, 0, 0, nullptr);
        RECT clip;
        // Only the clipped part is copied; if the clip box cannot be read, the whole item is.
        if (::GetClipBox(target, &clip) == ERROR)
            clip = rect;
        ::BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem,
                 clip.left - rect.left, clip.top - rect.top, SRCCOPY);
        if (pal)
            ::SelectPalette(mem, memOld, FALSE);
        ::SelectObject(mem, oldBmp);
    } else {
        // Without a memory DC or bitmap the face is drawn straight to the target.
        DrawFace(CDC::FromHandle(target), rect);
    }
    if (bmp)
        ::DeleteObject(bmp);
    if (mem)
        ::DeleteDC(mem);
    if (pal)
        ::SelectPalette(target, oldPal, FALSE);
}

void CColorPickerCtrl::DrawFace(CDC* pDC, const CRect& rect)
{
    // The background comes first because a face need not cover the whole rectangle; the luminance
    // strip, for one, is only m_nLumBarWidth wide.
    Fill(pDC->GetSafeHdc(), rect.left, rect.top, rect.right, rect.bottom, ::GetSysColor(COLOR_BTNFACE));
    // A themed page paints its tab body behind the control: show that, not the plain face.
    if (m_hWnd)
        GetGlobalData().PaintParentBackground(this, pDC);
    switch (m_nType) {
    case FacePreview:
        DrawPreview(pDC, rect);
        break;
    case FaceLuminance:
        DrawLuminanceBar(pDC, rect);
        break;
    case FaceField:
        DrawField(pDC, rect);
        break;
    case FaceHexagon:
    case FaceGrey:
        DrawCells(pDC, rect);
        break;
    }
}

// The current colour is on top and the second one below. An odd height leaves one row over, which
// the frame covers: at 41, h is 20, the fills end at row 39 and the frame's bottom edge is row 40.
void CColorPickerCtrl::DrawPreview(CDC* pDC, const CRect& rect)
{
    HDC dc = pDC->GetSafeHdc();
    const int h = rect.Height() / 2;
    Fill(dc, rect.left, rect.top, rect.right, rect.top + h, DrawColorOf(m_colorCurrent));
    Fill(dc, rect.left, rect.top + h, rect.right, rect.top + 2 * h, DrawColorOf(m_colorSecond));
    const COLORREF frame = ::GetSysColor(COLOR_3DDKSHADOW);
    pDC->Draw3dRect(&rect, frame, frame);
}

void CColorPickerCtrl::DrawLuminanceBar(CDC* pDC, const CRect& rect)
{
    int t, b;
    // t and b are rows within the face, both inclusive, so rect.top is added only when drawing. If
    // no rows are available, neither strip nor marker appears.
    if (!LuminanceRows(rect.Height(), &t, &b))
        return;
    HDC dc = pDC->GetSafeHdc();
    for (int y = t; y <= b; y++) {
        const COLORREF c = CDrawHelper::HlsToRgb(m_dblHue, LuminanceAtRow(y, t, b), m_dblSat);
        Fill(dc, rect.left, rect.top + y, rect.left + m_nLumBarWidth, rect.top + y + 1, DrawColorOf(c));
    }
    CRect marker(MarkerRect(LuminanceMarker(m_nLumBarWidth, t, b, m_dblLum), FaceLuminance));
    marker.OffsetRect(rect.left, rect.top);
    // The tip points left, towards the strip. The outline runs through the points themselves, so
    // right and bottom are reduced by one to stay inside the marker rectangle.
    POINT tri[3] = {{marker.left, marker.top + marker.Height() / 2},
                    {marker.right - 1, marker.top},
                    {marker.right - 1, marker.bottom - 1}};
    const BOOL focus = ::GetFocus() == m_hWnd;
    ScopedObject pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT)));
    ScopedObject brush(::CreateSolidBrush(::GetSysColor(focus ? COLOR_BTNTEXT : COLOR_BTNSHADOW)));
    ScopedSelect selPen(dc, pen.Get());
    ScopedSelect selBrush(dc, brush.Get());
    ::Polygon(dc, tri, 3);
}

void CColorPickerCtrl::DrawField(CDC* pDC, const CRect& rect)
{
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    HDC dc = pDC->GetSafeHdc();
    // Filling the field takes many colour conversions, so the bitmap is kept until the size
    // changes or SetPalette drops it. If it could not be created, the handle stays null and the
    // next paint tries again.
    if (!m_bmpField.GetSafeHandle() || m_fieldSize != CSize(w, h)) {
        m_bmpField.DeleteObject();
        m_fieldSize = CSize(w, h);
        HDC mem = ::CreateCompatibleDC(dc);
        if (GetGlobalData().bitsPerPixel > 8) {
            DWORD* bits = nullptr;
            // Hue grows to the right and saturation upwards, at a fixed luminance of 0.5. In a 200
            // by 100 field, x = 50 and k = 25 give a hue of 0.25 and a saturation of 0.25.
            HBITMAP bmp = CDrawHelper::CreateDib32(dc, w, h, &bits);
            if (bmp) {
                // Bottom-up rows: row k of the array is k pixels above the bottom.
                for (int k = 0; k < h; k++)
                    for (int x = 0; x < w; x++)
                        bits[(size_t)k * w + x] =
                            CDrawHelper::ColorToDibPixel(CDrawHelper::HlsToRgb((double)x / w, 0.5, (double)k / h));
                m_bmpField.Attach(bmp);
            }
        } else {
            HBITMAP bmp = ::CreateCompatibleBitmap(dc, w, h);
            if (bmp) {
                HGDIOBJ old = ::SelectObject(mem, bmp);
                HPALETTE pal = m_pPalette ? (HPALETTE)m_pPalette->GetSafeHandle() : nullptr;
                HPALETTE oldPal = pal ? ::SelectPalette(mem, pal, FALSE) : nullptr;
                if (pal)
                    ::RealizePalette(mem);
                // Here one conversion serves a block of 4 by 4 pixels. k counts from the bottom,
                // so a block spans h - k - 4 to h - k; with h = 10 and k = 8 that is -2 to 2, and
                // GDI clips the part above the bitmap.
                for (int k = 0; k < h; k += 4)
                    for (int x = 0; x < w; x += 4) {
                        const COLORREF c = CDrawHelper::HlsToRgb((double)x / w, 0.5, (double)k / h);
                        Fill(mem, x, h - k - 4, x + 4, h - k, DrawColorOf(c));
                    }
                if (pal)
                    ::SelectPalette(mem, oldPal, FALSE);
                ::SelectObject(mem, old);
                m_bmpField.Attach(bmp);
            }
        }
        ::DeleteDC(mem);
    }
    if (m_bmpField.GetSafeHandle()) {
        HDC mem = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem, m_bmpField.GetSafeHandle());
        ::BitBlt(dc, rect.left, rect.top, w, h, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    CRect m(MarkerRect(FieldMarker(w, h, m_dblHue, m_dblSat), FaceField));
    m.OffsetRect(rect.left, rect.top);
    // The marker is black with the focus and white without it, so both focus handlers repaint.
    const COLORREF tick = ::GetFocus() == m_hWnd ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // Four arms, each 3 pixels thick and 5 long, reach inwards from the middle of each side of the
    // marker rectangle.
    const int mx = m.left + m.Width() / 2, my = m.top + m.Height() / 2;
    Fill(dc, mx - 1, m.top, mx + 2, m.top + 5, tick);
    Fill(dc, mx - 1, m.bottom - 5, mx + 2, m.bottom, tick);
    Fill(dc, m.left, my - 1, m.left + 5, my + 2, tick);
    Fill(dc, m.right - 5, my - 1, m.right, my + 2, tick);
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Painting and hit testing both come through here, so a click is tested against the same cells
// that are drawn. The palette is not part of the check; SetPalette resets m_cellsType instead.
void CColorPickerCtrl::BuildCells(const CRect& rect)
{
    const CSize size(rect.Width(), rect.Height());
    if (m_cellsType == m_nType && m_cellsSize == size)
        return;
    m_cells = m_nType == FaceHexagon ? BuildHexagonCells(size.cx, size.cy) : BuildGreyCells(size.cx, size.cy);
    // On palette displays a cell paints in the palette entry nearest to its
    // colour before snapping.
    for (size_t i = 0; i < m_cells.size(); i++) {
        CColorPickerCell& cell = m_cells[i];
        COLORREF raw = cell.m_color;
        // The first and last grey cells keep their own colour. Between them the level falls by 15
        // per cell: cell 1 gives 240, cell 2 gives 225.
        if (m_nType == FaceGrey && i > 0 && i + 1 < m_cells.size()) {
            const int level = 240 - 15 * (int)(i - 1);
            raw = RGB(level, level, level);
        }
        cell.m_colorDraw = DrawColorOf(raw);
        // An unchanged value means that no palette mapping took place, so the cell is painted in
        // its own m_color.
        if (cell.m_colorDraw == raw)
            cell.m_colorDraw = cell.m_color;
    }
    m_cellsType = m_nType;
    m_cellsSize = size;
}

void CColorPickerCtrl::DrawCells(CDC* pDC, const CRect& rect)
{
    BuildCells(rect);
    HDC dc = pDC->GetSafeHdc();
    const POINT org = {rect.left, rect.top};
    for (const CColorPickerCell& cell : m_cells) {
        POINT pts[6];
        for (int i = 0; i < 6; i++) {
            pts[i].x = cell.m_points[i].x + org.x;
            pts[i].y = cell.m_points[i].y + org.y;
        }
        // Pen and brush share one colour, so no cell gets a visible edge from the DC's default
        // pen.
        ScopedObject pen(::CreatePen(PS_SOLID, 1, cell.m_colorDraw));
        ScopedObject brush(::CreateSolidBrush(cell.m_colorDraw));
        ScopedSelect selPen(dc, pen.Get());
        ScopedSelect selBrush(dc, brush.Get());
        ::Polygon(dc, pts, 6);
    }
    // The outlines are drawn after the cells so that no neighbour paints over them. A negative
    // index means that no cell is marked.
    const int sel = SelectedCell(m_cells, m_colorCurrent);
    if (sel >= 0) {
        const CColorPickerCell& cell = m_cells[sel];
        ScopedSelect noBrush(dc, ::GetStockObject(NULL_BRUSH));
        const int x = cell.m_x + org.x, y = cell.m_y + org.y;
        OutlineHexagon(dc, x, y - 1, cell.m_size + 2, 2, RGB(255, 255, 255));
        OutlineHexagon(dc, x, y, cell.m_size + 2, 1, RGB(0, 0, 0));
        OutlineHexagon(dc, x, y, cell.m_size - 1, 1, RGB(0, 0, 0));
    }
}

// DrawFace fills the whole rectangle itself, so a separate erase would only add flicker.
BOOL CColorPickerCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// ---- Input ----

CRect CColorPickerCtrl::CurrentMarkerRect() const
{
    // The result is in client coordinates. A strip without usable rows gives an empty rectangle,
    // and a face without a marker of its own gives the whole client area.
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    if (m_nType == FaceLuminance) {
        int t, b;
        if (!LuminanceRows(rc.Height(), &t, &b))
            return CRect(0, 0, 0, 0);
        return CRect(MarkerRect(LuminanceMarker(m_nLumBarWidth, t, b, m_dblLum), FaceLuminance));
    }
    if (m_nType == FaceField)
        return CRect(MarkerRect(FieldMarker(rc.Width(), rc.Height(), m_dblHue, m_dblSat), FaceField));
    return rc;
}

// Call this before the HLS values change and again afterwards: the first call covers the old
// marker position, the second the new one.
void CColorPickerCtrl::InvalidateMarker()
{
    if (m_nType == FaceLuminance) {
        // The strip's colours follow the luminance too.
        Invalidate(FALSE);
        return;
    }
    CRect r = CurrentMarkerRect();
    r.InflateRect(1, 1);
    InvalidateRect(&r, FALSE);
}

// The message has the form of a button's own notification, and SendMessage returns only after the
// parent has handled it.
void CColorPickerCtrl::NotifyParent(UINT code)
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

// Turns a client point into a colour and returns TRUE if one was set, even if it equals the old
// one. During a drag the captured mouse can leave the window, so the point is first clamped to the
// client area: (-12, 30) becomes (0, 30).
BOOL CColorPickerCtrl::TrackPoint(CPoint point, UINT nFlags)
{
    CRect rc;
    GetClientRect(&rc);
    if (point.x < 0) point.x = 0;
    if (point.y < 0) point.y = 0;
    if (point.x > rc.right) point.x = rc.right;
    if (point.y > rc.bottom) point.y = rc.bottom;

    switch (m_nType) {
    case FaceLuminance: {
        int t, b;
        if (!LuminanceRows(rc.Height(), &t, &b))
            return FALSE;
        InvalidateMarker();
        m_dblLum = LuminanceAtRow(point.y, t, b);
        UpdateColorFromHls();
        InvalidateMarker();
        return TRUE;
    }
    case FaceField: {
        const POINT marker = FieldMarker(rc.Width(), rc.Height(), m_dblHue, m_dblSat);
        // Ctrl holds the point in the marker's column and so keeps the hue; Shift holds its row
        // and keeps the saturation.
        if (nFlags & MK_CONTROL)
            point.x = marker.x;
        if (nFlags & MK_SHIFT)
            point.y = marker.y;
        double hue, sat;
        if (!FieldHueSat(point.x, point.y, rc.Width(), rc.Height(), &hue, &sat))
            return FALSE;
        InvalidateMarker();
        m_dblHue = hue;
        m_dblSat = sat;
        UpdateColorFromHls();
        InvalidateMarker();
        return TRUE;
    }
    case FaceHexagon:
    case FaceGrey: {
        BuildCells(rc);
        const int hit = HitTestCells(m_cells, point);
        if (hit < 0)
            return FALSE;
        // This takes m_color, not m_colorDraw, so a palette display does not round the chosen
        // colour.
        SetColor(m_cells[hit].m_color);
        return TRUE;
    }
    }
    return FALSE;
}

// The capture has to come before the call to OnMouseMove, which ignores moves without it. That
// call makes a plain click pick a colour. CButton's handler is not called, so the click is
// reported only through NotifyParent.
void CColorPickerCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetCapture();
    SetFocus();
    OnMouseMove(nFlags, point);
}

void CColorPickerCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    if (TrackPoint(point, nFlags)) {
        // The parent hears of the change before the repaint, so whatever it alters in this control
        // in response is drawn at the same time.
        NotifyParent(BN_CLICKED);
        UpdateWindow();
    }
}

void CColorPickerCtrl::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// The first click of the pair has already picked the colour through OnLButtonDown, so these faces
// only report the double click.
void CColorPickerCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_nType == FaceField || m_nType == FaceHexagon || m_nType == FaceGrey) {
        NotifyParent(BN_DOUBLECLICKED);
        return;
    }
    CButton::OnLButtonDblClk(nFlags, point);
}

// `value` points at the one component that the key moves, in steps of 0.05 held to 0..1: 0.98 goes
// up to 1. A key press at the limit changes nothing and sends no notification.
void CColorPickerCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    double* value = nullptr;
    double delta = 0;
    if (m_nType == FaceLuminance && (nChar == VK_UP || nChar == VK_DOWN)) {
        value = &m_dblLum;
        delta = nChar == VK_UP ? 0.05 : -0.05;
    } else if (m_nType == FaceField) {
        switch (nChar) {
        case VK_LEFT: value = &m_dblHue; delta = -0.05; break;
        case VK_RIGHT: value = &m_dblHue; delta = 0.05; break;
        case VK_UP: value = &m_dblSat; delta = 0.05; break;
        case VK_DOWN: value = &m_dblSat; delta = -0.05; break;
        }
    }
    if (value) {
        double v = *value + delta;
        if (v < 0) v = 0;
        if (v > 1) v = 1;
        if (v != *value) {
            InvalidateMarker();
            *value = v;
            UpdateColorFromHls();
            InvalidateMarker();
            NotifyParent(BN_CLICKED);
            UpdateWindow();
        }
    }
    // The base class gets the key whether or not it moved a value.
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CColorPickerCtrl::OnGetDlgCode()
{
    // Not a push button to the dialog: Enter on a focused face presses the
    // dialog's default button instead of "clicking" the face.
    UINT code = (UINT)Default() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    // Without this flag the dialog would use the arrow keys to move between controls and OnKeyDown
    // would not see them. The other faces leave the arrows to the dialog.
    if (m_nType == FaceLuminance || m_nType == FaceField)
        code |= DLGC_WANTARROWS;
    return code;
}

void CColorPickerCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CButton::OnSetFocus(pOldWnd);
    Invalidate(FALSE);
}

void CColorPickerCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    Invalidate(FALSE);
}

BOOL CColorPickerCtrl::OnQueryNewPalette()
{
    // DrawItem selects and realizes the palette, so a repaint is enough to bring it into use.
    Invalidate(FALSE);
    return CButton::OnQueryNewPalette();
}

void CColorPickerCtrl::OnPaletteChanged(CWnd* pFocusWnd)
{
    CButton::OnPaletteChanged(pFocusWnd);
    // A change caused by this window is skipped: repainting would realize the palette again and
    // could set off another round.
    if (pFocusWnd && pFocusWnd->GetSafeHwnd() != m_hWnd)
        Invalidate(FALSE);
}
