// The marker slider: geometry, state and input; painting at the end.
#include "app/MarkerSlider.h"

#include "app/FlickerFreeDC.h"
#include "framework/Gdi.h"

namespace {

// Every slider made with Create shares one window class for the process
// (the framework caches the name per style).
LPCSTR g_markerSliderClass = nullptr;

// Pixels kept free at each end of the track, half the width of a 12-pixel pointer, so that a
// pointer at either limit still fits. The hit test and the painting code write the matching 6, 12
// and 13 as literals and have to change with it.
const int kTrackInset = 6;

// Pulls a client x onto the track. At width 212 the result lies between 6 and 206, so a press in
// the margin counts as one at the nearest limit.
int LimitX(int x, int width)
{
    if (x < kTrackInset)
        return kTrackInset;
    if (x > width - kTrackInset)
        return width - kTrackInset;
    return x;
}

} // namespace

// The result counts from the start of the track, not from the client edge. With limits 0 to 255
// and width 212, value 128 gives 200 * 128 / 255 = 100, which lies at client x 106. Because a
// pointer is centred 6 pixels further right, the offset also serves as the pointer's left edge.
// Multiplying before dividing keeps the precision.
int MarkerSliderOffset(int value, int minimum, int maximum, int width)
{
    // Equal limits are the caller's mistake; they draw at the left rather
    // than divide by zero.
    if (maximum == minimum)
        return 0;
    return (width - 2 * kTrackInset) * (value - minimum) / (maximum - minimum);
}

// Goes the other way, from a client x to a value. Both directions truncate, so a round trip can
// lose a step: with limits 0 to 255 and width 212, value 128 lies at x 106, and x 106 gives 255 *
// 100 / 200 = 127.
int MarkerSliderValueAt(int x, int minimum, int maximum, int width)
{
    const int track = width - 2 * kTrackInset;
    // A control 12 pixels wide or less has no track, and the division below would fail or change
    // sign.
    if (track <= 0)
        return minimum;
    return minimum + (maximum - minimum) * (LimitX(x, width) - kTrackInset) / track;
}

// Blends each channel separately. The differences may be negative, which MulDiv handles, and it
// rounds to the nearest value. At width 212 the span is 200, so column 100 between red 0 and red
// 255 gets 128. PaintMarkers calls this only when the span is at least 2.
COLORREF MarkerSliderGradientColor(int column, COLORREF first, COLORREF second, int width)
{
    const int span = width - 2 * kTrackInset;
    const int r = GetRValue(first) + ::MulDiv(column, GetRValue(second) - GetRValue(first), span);
    const int g = GetGValue(first) + ::MulDiv(column, GetGValue(second) - GetGValue(first), span);
    const int b = GetBValue(first) + ::MulDiv(column, GetBValue(second) - GetBValue(first), span);
    return RGB(r, g, b);
}

// Expects the positions in ascending list order. With 0, 128 and 255, moving the last marker to
// 100 stops it at 128, and moving the middle one to 300 stops it at 255. Markers may meet on the
// same value but not pass each other.
int MarkerSliderLimitByNeighbours(const int* positions, int count, int selected, int proposed)
{
    // Nearest neighbours first: searched from the list's start, a white
    // marker dragged down would stop at the black one and jump the middle.
    int position = proposed;
    for (int i = selected - 1; i >= 0; --i) {
        if (positions[i] >= position) {
            position = positions[i];
            break;
        }
    }
    for (int i = selected + 1; i < count; ++i) {
        if (positions[i] <= position) {
            position = positions[i];
            break;
        }
    }
    return position;
}

IMPLEMENT_DYNAMIC(_CMySlider, CWnd)

BEGIN_MESSAGE_MAP(_CMySlider, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

_CMySlider::_CMySlider()
{
    // No background brush is given, so the system does not erase the window before painting;
    // OnPaint fills the whole client area itself.
    if (g_markerSliderClass == nullptr)
        g_markerSliderClass = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), nullptr, nullptr);
}

_CMySlider::~_CMySlider()
{
    // While the object is still whole, so that the closing messages find it.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // The slider owns its markers: AddMarker allocates them and they are freed here.
    for (INT_PTR i = 0; i < m_markers.GetSize(); ++i)
        delete MarkerAt((int)i);
    m_markers.RemoveAll();
}

BOOL _CMySlider::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(g_markerSliderClass, nullptr, style, rect, parent, id, nullptr);
}

// Accepts the limits in either order, so 255 and 0 become 0 to 255. Markers already in the list
// are not touched; SetMarkerPos clamps to the limits in force when it is called, so set the limits
// first.
void _CMySlider::SetLimits(int a, int b)
{
    m_minimum = a < b ? a : b;
    m_maximum = a < b ? b : a;
}

void _CMySlider::SetGradient(COLORREF first, COLORREF second)
{
    m_gradientFirst = first;
    m_gradientSecond = second;
    // Colours may be set before the window exists; the first paint then uses them.
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

int _CMySlider::SetMarkerMode(int look)
{
    const int previous = m_look;
    m_look = look;
    return previous;
}

// The position is stored as given. The order of adding is the list order on which the neighbour
// limit relies, so add markers from the lowest position to the highest.
void _CMySlider::AddMarker(int id, int position, COLORREF colour)
{
    m_markers.Add(new Marker{0, id, position, colour});
}

// Clamps to the limits but not to the neighbours, and neither repaints nor notifies the parent.
// The clamped value is returned even when no marker has this id.
int _CMySlider::SetMarkerPos(int id, int value)
{
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    for (int i = 0; i < GetMarkerCount(); ++i) {
        if (MarkerAt(i)->id == id) {
            MarkerAt(i)->position = value;
            break;
        }
    }
    return value;
}

int _CMySlider::GetMarkerPos(int id) const
{
    for (int i = 0; i < GetMarkerCount(); ++i) {
        if (MarkerAt(i)->id == id)
            return MarkerAt(i)->position;
    }
    // Tells an unknown id apart only while the limits do not go below zero.
    return -1;
}

int _CMySlider::ClientWidth() const
{
    CRect client;
    GetClientRect(&client);
    return client.Width();
}

int _CMySlider::ValueAt(int x) const
{
    return MarkerSliderValueAt(x, m_minimum, m_maximum, ClientWidth());
}

// Copies the positions into a plain array for the shared function. Callers check first that
// m_selected is not negative.
int _CMySlider::LimitSelected(int proposed) const
{
    const int count = GetMarkerCount();
    CArray<int, int> positions;
    positions.SetSize(count);
    for (int i = 0; i < count; ++i)
        positions[i] = MarkerAt(i)->position;
    return MarkerSliderLimitByNeighbours(positions.GetData(), count, m_selected, proposed);
}

// Reports the way a horizontal trackbar does, with the code in the low word and the position in
// the high word, so only 16 bits of the position travel. SendMessage returns after the parent has
// handled it, so whatever the parent may read back must be stored before this call.
void _CMySlider::Notify(int code)
{
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(code, m_position), (LPARAM)m_hWnd);
}

// Paints before returning, so the pointer keeps up with a drag; a plain Invalidate would wait
// until the message queue is otherwise empty.
void _CMySlider::RedrawNow()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void _CMySlider::OnLButtonDown(UINT, CPoint point)
{
    m_pressPoint = point;
    m_dragging = 1;
    // Capture brings moves and the button release here even when the pointer has left the window.
    SetCapture();
    // Keys move the selected marker, so a press takes the focus as a
    // trackbar's does.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    const int width = ClientWidth();
    const int x = LimitX(point.x, width);
    m_grabbed = 0;
    m_pressHit = 0;

    if (m_look == LookMarkers) {
        // Recovers the selected index from the marker flags, so that a press beside the markers
        // still has a marker to act on.
        for (int i = 0; i < GetMarkerCount(); ++i) {
            if (MarkerAt(i)->selected) {
                m_selected = i;
                break;
            }
        }
        for (int i = 0; i < GetMarkerCount(); ++i) {
            const int f = MarkerSliderOffset(MarkerAt(i)->position, m_minimum, m_maximum, width);
            // The offset is the left edge of a 12-pixel hit zone. At the minimum the zone is 0 to
            // 11 and the limited x is at least 6, so a press in the outer margin still hits a
            // marker standing at the limit. Where zones overlap, the marker earlier in the list
            // wins.
            if (x >= f && x < f + 12) {
                for (int j = 0; j < GetMarkerCount(); ++j)
                    MarkerAt(j)->selected = 0;
                MarkerAt(i)->selected = 1;
                m_selected = i;
                m_pressHit = 1;
                break;
            }
        }
        // With nothing hit and nothing selected, m_grabbed stays 0, which keeps later moves and
        // the release from changing or reporting anything.
        if (!m_pressHit && m_selected < 0) {
            Invalidate(FALSE);
            return;
        }
        m_position = ValueAt(x);
        // A press on a marker is not reported, since nothing has moved yet. A press beside the
        // markers reports the value there; the selected marker itself follows on a move or on the
        // release.
        if (!m_pressHit)
            Notify(SB_THUMBPOSITION);
        m_grabbed = 1;
    } else {
        const int value = ValueAt(x);
        // The looks without markers follow the press at once, but report it only if the value
        // differs.
        if (value != m_position) {
            m_position = value;
            Notify(SB_THUMBPOSITION);
        }
    }
    Invalidate(FALSE);
    Default();
}

void _CMySlider::OnMouseMove(UINT flags, CPoint point)
{
    // Only real movement drags: the system may repeat the press point as a
    // move when the capture changes.
    if (m_dragging && (flags & MK_LBUTTON) && point != m_pressPoint) {
        m_position = ValueAt(point.x);
        const bool markers = m_look == LookMarkers;
        if (markers && m_selected >= 0 && m_grabbed) {
            // The limited value replaces m_position as well, so the parent hears where the marker
            // really stopped and not where the mouse is.
            m_position = LimitSelected(m_position);
            MarkerAt(m_selected)->position = m_position;
        }
        if (!markers || m_grabbed) {
            // SB_THUMBTRACK marks an intermediate value of a drag; the release sends
            // SB_THUMBPOSITION with the final one.
            Notify(SB_THUMBTRACK);
            RedrawNow();
        }
    }
    Default();
}

void _CMySlider::OnLButtonUp(UINT, CPoint point)
{
    // The flag is copied before it is cleared. It is already 0 when the focus was lost during the
    // drag, and the release then reports nothing.
    const BOOL wasDragging = m_dragging;
    m_dragging = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!wasDragging) {
        Default();
        return;
    }
    // The final report uses m_position as the press or the last move left it; the release point is
    // not converted to a value again.
    if (m_look != LookMarkers) {
        Notify(SB_THUMBPOSITION);
        RedrawNow();
    } else if (m_selected >= 0 && m_grabbed) {
        // A click on a marker that did not move leaves it alone; a click
        // beside the markers brings the selected one there.
        if (m_pressHit && point == m_pressPoint) {
            Default();
            return;
        }
        // The marker is stored before the parent hears of it, since the
        // parent reads the markers back.
        m_position = LimitSelected(m_position);
        MarkerAt(m_selected)->position = m_position;
        Notify(SB_THUMBPOSITION);
        RedrawNow();
    }
    Default();
}

void _CMySlider::OnKeyDown(UINT key, UINT, UINT)
{
    int step;
    switch (key) {
    case VK_LEFT: case VK_DOWN: step = -1; break;
    case VK_UP: case VK_RIGHT: step = 1; break;
    default: Default(); return;
    }
    // Arrow keys move the selected marker one unit and report it as a finished change. With the
    // next marker on the same value, 128, a step up proposes 129 and the neighbour limit returns
    // it to 128; the report is sent all the same.
    if (m_look == LookMarkers && m_selected >= 0) {
        // From the marker itself, within the limits and its neighbours, so
        // that a key never puts a marker where a drag could not.
        int value = MarkerAt(m_selected)->position + step;
        if (value < m_minimum)
            value = m_minimum;
        if (value > m_maximum)
            value = m_maximum;
        m_position = LimitSelected(value);
        MarkerAt(m_selected)->position = m_position;
        Notify(SB_THUMBPOSITION);
        Invalidate(FALSE);
        Default();
        return;
    }
    // The other looks show the new value at their next repaint.
    m_position += step;
}

// Losing the focus ends a drag where it stands, without a final report. Clearing m_dragging makes
// later moves and the release do nothing further.
void _CMySlider::OnKillFocus(CWnd* newWnd)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_dragging = 0;
    CWnd::OnKillFocus(newWnd);
}

UINT _CMySlider::OnGetDlgCode()
{
    // Without this a dialog would use the arrow keys to move between its controls, and OnKeyDown
    // would not get them.
    return DLGC_WANTARROWS;
}

// ---- Painting ----

void _CMySlider::OnPaint()
{
    CPaintDC paint(this);
    // Built on the paint context, so it must be declared after it: C++ destroys locals in reverse
    // order, and the buffer goes while its target still exists.
    CFlickerFreeDC dc(&paint);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    const int w = client.Width(), h = client.Height();
    switch (m_look) {
    case LookRuler: PaintRuler(&dc, w, h); break;
    case LookMarkers: PaintMarkers(&dc, w, h); break;
    case LookGroove: PaintGroove(&dc, w, h); break;
    default: break;
    }
}

void _CMySlider::PaintRuler(CDC* dc, int w, int h)
{
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(6, 0);
    dc->LineTo(6, h - 6);
    dc->LineTo(w - 6, h - 6);
    dc->MoveTo(w - 6, 0);
    dc->LineTo(w - 6, h - 6);
    dc->MoveTo(w / 2, 0);
    dc->LineTo(w / 2, h - 6);
    // The value lies at client x f + 6, the tip of the pointer. The outline runs from f to f + 12
    // below the tip, and the first point is repeated at the end because Polyline does not close a
    // figure.
    const int f = MarkerSliderOffset(m_position, m_minimum, m_maximum, w);
    const POINT pointer[4] = {{f + 6, h - 7}, {f, h - 1}, {f + 12, h - 1}, {f + 6, h - 7}};
    dc->Polyline(pointer, 4);
    dc->SelectObject(oldPen);
}

void _CMySlider::PaintGroove(CDC* dc, int w, int h)
{
    CRect groove(0, 3, w, h - 3);
    ::DrawEdge(dc->GetSafeHdc(), &groove, EDGE_SUNKEN, BF_RECT);
    const int f = MarkerSliderOffset(m_position, m_minimum, m_maximum, w);
    // Six pixels wide and centred on f + 6. It reaches 3 pixels beyond the client at top and
    // bottom, so the horizontal edges are clipped away and only the raised sides show.
    CRect thumb(f + 3, -3, f + 9, h + 3);
    dc->FillSolidRect(&thumb, ::GetSysColor(COLOR_BTNFACE));
    ::DrawEdge(dc->GetSafeHdc(), &thumb, EDGE_RAISED, BF_RECT);
}

void _CMySlider::PaintMarkers(CDC* dc, int w, int h)
{
    dc->Draw3dRect(CRect(6, 0, w - 6, h - 7), RGB(0, 0, 0), RGB(255, 255, 255));
    // One filled column per pixel. At width 212 this makes 199 columns, from x 6 to x 204, just
    // short of the frame's right border at 205. The height h - 9 starting at y 1 stops above its
    // bottom border.
    for (int n = 1; n <= w - 13; ++n) {
        const int x = 5 + n;
        dc->FillSolidRect(x, 1, 1, h - 9, MarkerSliderGradientColor(n, m_gradientFirst, m_gradientSecond, w));
    }
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    for (int i = 0; i < GetMarkerCount(); ++i) {
        const Marker* marker = MarkerAt(i);
        const int f = MarkerSliderOffset(marker->position, m_minimum, m_maximum, w);
        CBrush fill(marker->selected ? RGB(0, 0, 255) : marker->colour);
        // The brush lives for one pass of the loop and must be out of the device context before it
        // is destroyed, so the old one is selected back each time.
        CBrush* oldBrush = dc->SelectObject(&fill);
        // Three points are enough here, since Polygon closes and fills the figure itself.
        const POINT triangle[3] = {{f + 5, h - 7}, {f - 1, h - 1}, {f + 11, h - 1}};
        dc->Polygon(triangle, 3);
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(oldPen);
}
