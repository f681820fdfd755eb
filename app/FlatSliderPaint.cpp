// The flat slider's painting: one off-screen buffer and one anti-aliased
// surface per paint, so synchronous repaints while dragging do not flicker.
#include "app/FlatSliderCtrl.h"

#include "app/AntiAliasSurface.h"
#include "app/FlickerFreeDC.h"
#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

namespace {

// Each colour is a COLORREF shifted left eight bits with the alpha in the low byte: RGB(50,50,100)
// is 0x00643232 and becomes 0x643232FF when opaque. A plain COLORREF passed to the surface would
// have its channels misread.
const DWORD kTrackFill = 0xFFFFFFFF;         // white
const DWORD kTrackFillDisabled = 0xDCDCDCFF; // RGB(220,220,220)
const DWORD kOutline = 0x643232FF;           // RGB(50,50,100)
const DWORD kDial = 0xC80000FF;              // RGB(0,0,200)
const DWORD kDialZeroMark = 0xC8000050;      // the dial's blue at alpha 80

} // namespace

// The buffer is declared after the paint DC, so it is destroyed first and copies its picture while
// that DC is still valid. It starts as a copy of the screen, so the background fill is what
// removes the previous thumb or pointer.
void CFlatSliderCtrl::OnPaint()
{
    CPaintDC paint(this);
    CFlickerFreeDC dc(&paint);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (m_look == LookBar)
        PaintBar(&dc, client);
    else if (m_look == LookDial)
        PaintDial(&dc, client);
}

void CFlatSliderCtrl::PaintBar(CDC* dc, const CRect& client)
{
    COLORREF first, second;
    GetBarGradientColors(GetVisualManager(), first, second);
    CDrawHelper(dc).FillGradient(client, first, second, TRUE, 25, 0);

    // One fill serves both track and thumb, so a disabled slider greys them together.
    const DWORD fill = IsWindowEnabled() ? kTrackFill : kTrackFillDisabled;
    CAntiAliasSurface surface;
    surface.Begin(dc, client.left, client.top, client.Width(), client.Height(), 0, 0);

    // A wedge 3 pixels high at the left rising to the track's height.
    surface.BeginPath();
    // With a track from y 20 to 30, the left edge runs from 27 to 30 and the right edge from 20 to
    // 30.
    surface.MoveTo(m_track.left, m_track.bottom - 3);
    surface.LineTo(m_track.right, m_track.top);
    surface.LineTo(m_track.right, m_track.bottom);
    surface.LineTo(m_track.left, m_track.bottom);
    surface.LineTo(m_track.left, m_track.bottom - 3);
    surface.ClosePath();
    surface.FillPath(fill, 0);
    surface.StrokePath(kOutline, 1.0);
    surface.EndPath();

    // A copy is shifted because m_thumb must stay at position 0; moving the member would add up
    // the shifts from paint to paint. It is drawn after the track so that it covers it.
    CRect thumb = m_thumb;
    thumb.OffsetRect(FlatSliderThumbShift(m_position, m_minimum, m_maximum, client.Width()), 0);
    surface.BeginPath();
    surface.AddRoundRect(thumb.left, thumb.top, thumb.right, thumb.bottom, 3.0);
    surface.FillPath(fill, 0);
    surface.StrokePath(kOutline, 1.0);
    surface.EndPath();
    surface.End();
}

void CFlatSliderCtrl::PaintDial(CDC* dc, const CRect& client)
{
    const CPoint centre = DialCentre(client);
    const int radius = FlatSliderDialRadius(client);
    CAntiAliasSurface surface;
    surface.Begin(dc, client.left, client.top, client.Width(), client.Height(), 0, 0);
    surface.DrawEllipse(centre.x, centre.y, radius, radius, 1.0, kDial, 50);
    const CPoint pointer = FlatSliderDialPointer(centre, radius, m_position);
    surface.DrawLine(centre.x, centre.y, pointer.x, pointer.y, 1.0, kDial);
    // At position 0 the pointer itself lies on the zero mark, so the mark is left out there.
    if (m_position != 0)
        surface.DrawLine(centre.x, centre.y, centre.x + radius, centre.y, 1.0, kDialZeroMark);
    surface.End();
}
