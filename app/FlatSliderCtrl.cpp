// The flat slider's state, geometry and mouse input; painting is in
// FlatSliderPaint.cpp.
#include "app/FlatSliderCtrl.h"

#include <math.h>

#include "framework/Gdi.h"
#include "ui/extras/FrameVariants.h"

// Turns mouse presses and drags into one number, m_position, and reports it to the parent by
// WM_HSCROLL. On the bar that number lies between the two limits; on the dial it is an angle in
// hundredths of a degree, clockwise from the right. The free functions convert between pixels and
// positions, and the handlers feed them the current client size. A press on the thumb or dial
// takes the capture, moves then send SB_THUMBTRACK, and the release sends SB_THUMBPOSITION.
// Hovering is tracked apart from dragging and told to the parent by the registered message, 1 on
// entry and 0 on leaving.
const UINT WM_SHOW_THUMBSIZE = ::RegisterWindowMessageA("WM_SHOW_THUMBSIZE");

namespace {

// The window class every slider shares. It stays registered for the
// process: the framework hands out one class per style and caches the name,
// so unregistering it after the last slider would make the next slider's
// creation fail, and would pull it from under any other window of that class.
LPCSTR g_flatSliderClass = nullptr;

// The dial's constants, as single-precision values widened to double.
const double kPi = 3.1415927410125732;
const double kHalfPi = 1.5707963705062866;
const double kThreeHalfPi = 4.71238911151886;
const double kTwoPi = 6.2831854820251465;
// 18000 / kPi: radians to hundredths of a degree.
const double kHundredthsPerRadian = 5729.577791868204;
// 1 / 18000, so an angle is in radians only once it is multiplied by kPi as well.
const double kRadiansPerHundredth = 0.00005555555555555556;

int ClampPosition(int position, int minimum, int maximum)
{
    if (position > maximum)
        position = maximum;
    if (position < minimum)
        position = minimum;
    return position;
}

} // namespace

CRect FlatSliderTrackRect(const CRect& client)
{
    CRect track = client;
    // Halving rounds down: a client 30 high gives a track of 10, one 31 high a track of 11.
    const int inset = (client.Height() - 10) / 2;
    track.top += inset;
    track.bottom -= inset;
    return track;
}

int FlatSliderThumbShift(int position, int minimum, int maximum, int clientWidth)
{
    // Equal limits are the parent's mistake; they keep the thumb at the left
    // rather than divide by zero.
    if (maximum == minimum)
        return 0;
    // The product is taken in double so that a wide range cannot overflow an int. With 200 pixels
    // of travel and limits 0 to 100, position 25 shifts the thumb by 50. A position outside the
    // limits gives a shift outside the travel.
    return (int)((double)(position - minimum) * (double)(clientWidth - CFlatSliderCtrl::ThumbWidth) /
                 (double)(maximum - minimum));
}

// The inverse of FlatSliderThumbShift, but MulDiv rounds to the nearest: with 200 pixels of travel
// and limits 0 to 100, a thumb at 51 gives 26. The clamp takes care of drags past either end, and
// of the -1 MulDiv returns when there is no travel.
int FlatSliderPositionAt(int thumbLeft, int minimum, int maximum, int clientWidth)
{
    const int position =
        minimum + ::MulDiv(thumbLeft, maximum - minimum, clientWidth - CFlatSliderCtrl::ThumbWidth);
    return ClampPosition(position, minimum, maximum);
}

// Screen y grows downwards, so angles run clockwise: right is 0, below is a quarter turn. The axes
// are handled first, as dx of 0 would divide by zero; atan then sees only the absolute slope and
// the signs pick the quadrant. For dx -10, dy 10 the slope gives 45 degrees, taken from kPi:
// 13500.
int FlatSliderDialAngle(int dx, int dy)
{
    double angle;
    if (dx == 0) {
        angle = dy <= 0 ? kThreeHalfPi : kHalfPi;
    } else if (dy == 0) {
        angle = dx <= 0 ? kPi : 0.0;
    } else {
        const double a = atan(fabs((double)dy / (double)dx));
        if (dy > 0 && dx < 0)
            angle = kPi - a;
        else if (dy < 0 && dx < 0)
            angle = kPi + a;
        else if (dy < 0 && dx > 0)
            angle = kTwoPi - a;
        else
            angle = a;
    }
    return (int)fabs(angle * kHundredthsPerRadian);
}

int FlatSliderDialRadius(const CRect& client)
{
    const int width = client.Width();
    const int height = client.Height();
    return (width < height ? width : height) / 2 - 2;
}

CPoint FlatSliderDialPointer(CPoint centre, int radius, int position)
{
    // Position 4500 with radius 40 and centre (50, 50) gives (78, 78), below and right of the
    // centre, as FlatSliderDialAngle measures it.
    const double a = position * kPi * kRadiansPerHundredth;
    return CPoint((int)(cos(a) * radius + centre.x), (int)(sin(a) * radius + centre.y));
}

IMPLEMENT_DYNAMIC(CFlatSliderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CFlatSliderCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CFlatSliderCtrl::CFlatSliderCtrl()
{
    // With class style 0 there is no CS_DBLCLKS, so the second press of a double click arrives as
    // an ordinary WM_LBUTTONDOWN.
    if (g_flatSliderClass == nullptr)
        g_flatSliderClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
}

CFlatSliderCtrl::~CFlatSliderCtrl()
{
    // While the object is still whole, so that the closing messages find it.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CFlatSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(g_flatSliderClass, nullptr, style, rect, parent, id, nullptr);
}

void CFlatSliderCtrl::SetLimits(int a, int b, BOOL redraw)
{
    // Limits may come in either order. The position is not brought inside the new ones.
    m_minimum = a < b ? a : b;
    m_maximum = a < b ? b : a;
    if (GetSafeHwnd() != nullptr && redraw)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFlatSliderCtrl::SetValue(int position)
{
    // Stored unclamped, and the parent is not notified: only mouse input sends WM_HSCROLL.
    m_position = position;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CFlatSliderCtrl::SetLook(int look)
{
    m_look = look;
    // A bar's position means nothing as an angle, so the dial starts at 0.
    if (look == LookDial)
        m_position = 0;
}

void CFlatSliderCtrl::ComputeGeometry()
{
    CRect client;
    GetClientRect(&client);
    m_track = FlatSliderTrackRect(client);
    // The thumb is kept at its leftmost place; whoever needs its real place shifts a copy by
    // FlatSliderThumbShift.
    m_thumb.SetRect(0, client.top, ThumbWidth, client.bottom);
}

CPoint CFlatSliderCtrl::DialCentre(const CRect& client) const
{
    return CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

int CFlatSliderCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    const int result = CWnd::OnCreate(createStruct);
    ComputeGeometry();
    return result;
}

void CFlatSliderCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    ComputeGeometry();
}

void CFlatSliderCtrl::NotifyParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr)
        ::SendMessageA(parent, message, wParam, lParam);
}

void CFlatSliderCtrl::SendScroll(int code)
{
    // Only the low 16 bits of the position fit beside the code: 70000 arrives as 4464, and a dial
    // angle above 32767 turns negative if read as a signed short.
    NotifyParent(WM_HSCROLL, MAKEWPARAM(code, (WORD)(m_position & 0xFFFF)), (LPARAM)m_hWnd);
}

void CFlatSliderCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (m_look == LookBar) {
        CRect thumb = m_thumb;
        thumb.OffsetRect(FlatSliderThumbShift(m_position, m_minimum, m_maximum, client.Width()), 0);
        if (thumb.PtInRect(point)) {
            // Where in the thumb it was grabbed; OnMouseMove subtracts this, so the thumb does not
            // jump under the pointer.
            m_dragOffset = point.x - thumb.left;
            m_dragging = TRUE;
            SetCapture();
        } else {
            // The thumb centres on the click.
            m_position = FlatSliderPositionAt(point.x - ThumbWidth / 2, m_minimum, m_maximum, client.Width());
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            // A click beside the thumb is complete at once: no drag starts, and the release sends
            // nothing more.
            SendScroll(SB_THUMBPOSITION);
        }
    } else if (m_look == LookDial) {
        const CPoint centre = DialCentre(client);
        const int radius = FlatSliderDialRadius(client);
        CRgn dial;
        dial.CreateEllipticRgn(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
        // The exact centre has no direction and would read as straight up, so a press there is
        // ignored.
        if (dial.GetSafeHandle() != nullptr && dial.PtInRegion(point) && point != centre) {
            m_position = FlatSliderDialAngle(point.x - centre.x, point.y - centre.y);
            m_dragging = TRUE;
            Invalidate(TRUE);
            SetCapture();
        }
    }
    CWnd::OnLButtonDown(flags, point);
}

void CFlatSliderCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragging) {
        CRect client;
        GetClientRect(&client);
        if (m_look == LookDial) {
            const CPoint centre = DialCentre(client);
            // No test against the circle here: once started, a drag follows the pointer's
            // direction even outside the dial.
            m_position = FlatSliderDialAngle(point.x - centre.x, point.y - centre.y);
            Invalidate(TRUE);
        } else {
            m_position = FlatSliderPositionAt(point.x - m_dragOffset, m_minimum, m_maximum, client.Width());
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        SendScroll(SB_THUMBTRACK);
    }
    if (!m_hovering) {
        m_hovering = TRUE;
        // Sent once per entry, not per move. OnMouseLeave resets the flag, so without the leave
        // request below the next entry would go unreported.
        NotifyParent(WM_SHOW_THUMBSIZE, 1, 0);
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 0;
        EmulateTrackMouseLeave(&track);
    }
    CWnd::OnMouseMove(flags, point);
}

void CFlatSliderCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragging) {
        m_dragging = FALSE;
        ::ReleaseCapture();
        // Repeats the position of the last press or move; the release point itself is not
        // converted.
        SendScroll(SB_THUMBPOSITION);
    }
    CWnd::OnLButtonUp(flags, point);
}

void CFlatSliderCtrl::OnMouseLeave()
{
    m_hovering = FALSE;
    NotifyParent(WM_SHOW_THUMBSIZE, 0, 0);
}
