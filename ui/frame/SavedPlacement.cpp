/*
 * Turns a rectangle stored at a window's last close into one that can be reached on the monitors
 * present now. The stored top-left corner selects the nearest monitor's work area, and each axis
 * is then fitted to it separately. Frames first pass a check of range and overlap and can be
 * refused; floating windows skip it and are fitted whatever they stored. Nothing is kept between
 * calls, so a monitor change takes effect at the next placement.
 */
#include "ui/frame/SavedPlacement.h"

#include <algorithm>

namespace {

// The window system keeps positions and sizes in 16 bits.
const long long kCoordinateMin = -32768;
const long long kCoordinateMax = 32767;

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // A monitor whose details can't be read is left out, and the enumeration goes on to the next
    // one.
    if (::GetMonitorInfoA(monitor, &info))
        reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back({CRect(info.rcMonitor), CRect(info.rcWork)});
    return TRUE;
}

// One axis of FitRectOnWorkArea, in 64 bits: a stored rectangle may hold
// any 32-bit values.
void FitSpan(long long start, long long end, long long workStart, long long workEnd, long long band,
             long long& placedStart, long long& placedEnd)
{
    // Never negative, since std::clamp below needs an upper bound no smaller than its lower one.
    const long long room = std::max(0LL, workEnd - workStart);
    const long long extent = std::clamp(end - start, 0LL, room);
    if (end - start >= room) {
        placedStart = workStart;
    } else {
        // The band's room is kept even for a window smaller than the band:
        // the system may still grow it to its minimum tracking size.
        const BOOL whollyOutside = start >= workEnd || end <= workStart;
        const long long shown = whollyOutside ? std::max(extent, band) : band;
        // With a work area of 0 to 1920 and a band of 100, a span of 1900 to 2300 moves to 1820 to
        // 2220, while 2000 to 2400 lies wholly outside and moves to 1520 to 1920. The outer max
        // wins when the work area is narrower than the band.
        placedStart = std::max(workStart, std::min(start, workEnd - shown));
    }
    placedEnd = placedStart + extent;
}

} // namespace

CRect DesktopWorkArea()
{
    CRect area(0, 0, 0, 0);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

CRect NearestWorkArea(CPoint point, const std::vector<MonitorArea>& monitors, const CRect& fallback)
{
    const MonitorArea* nearest = nullptr;
    long long best = 0;
    for (const MonitorArea& area : monitors) {
        // Distance from the point to the monitor's rectangle, squared; each
        // axis capped so that a stored point anywhere in 32 bits cannot
        // overflow the sum.
        const long long cap = 1LL << 30;
        // The right edge is exclusive, so x = 1920 is at distance 1 from a monitor spanning 0 to
        // 1920. Two capped axes give at most 2^61.
        const long long dx = std::min(cap, point.x < area.monitor.left    ? (long long)area.monitor.left - point.x
                                           : point.x >= area.monitor.right ? (long long)point.x - area.monitor.right + 1
                                                                          : 0);
        const long long dy = std::min(cap, point.y < area.monitor.top      ? (long long)area.monitor.top - point.y
                                           : point.y >= area.monitor.bottom ? (long long)point.y - area.monitor.bottom + 1
                                                                           : 0);
        const long long distance = dx * dx + dy * dy;
        // On a tie the monitor enumerated first stays.
        if (nearest == nullptr || distance < best) {
            nearest = &area;
            best = distance;
        }
    }
    return nearest != nullptr ? nearest->work : fallback;
}

CRect CurrentWorkAreaNear(CPoint point)
{
    std::vector<MonitorArea> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, (LPARAM)&monitors);
    return NearestWorkArea(point, monitors, DesktopWorkArea());
}

BOOL IsUsableStoredRect(const CRect& rect)
{
    for (long long coordinate : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (coordinate < kCoordinateMin || coordinate > kCoordinateMax)
            return FALSE;
    }
    return rect.right > rect.left && rect.bottom > rect.top;
}

CRect FitRectOnWorkArea(const CRect& rect, const CRect& workArea)
{
    long long left = 0, right = 0, top = 0, bottom = 0;
    FitSpan(rect.left, rect.right, workArea.left, workArea.right, kReachableTopBand.cx, left, right);
    FitSpan(rect.top, rect.bottom, workArea.top, workArea.bottom, kReachableTopBand.cy, top, bottom);
    return CRect((int)left, (int)top, (int)right, (int)bottom);
}

BOOL PlaceSavedFrameRect(const CRect& stored, BOOL maximized, const CRect& workArea, CRect& placed)
{
    // The stored rectangle isn't checked here, so a maximised frame is placed even when its normal
    // rectangle is damaged.
    if (maximized) {
        placed = workArea;
        return TRUE;
    }
    CRect overlap;
    if (!IsUsableStoredRect(stored) || !overlap.IntersectRect(&stored, &workArea))
        return FALSE;
    placed = FitRectOnWorkArea(stored, workArea);
    return TRUE;
}

BOOL PlaceSavedWindowRect(const CRect& stored, BOOL maximized, CRect& placed)
{
    // The stored corner picks the monitor for a maximised frame too.
    return PlaceSavedFrameRect(stored, maximized, CurrentWorkAreaNear(stored.TopLeft()), placed);
}

CRect PlaceSavedFloatingRect(const CRect& stored)
{
    return FitRectOnWorkArea(stored, CurrentWorkAreaNear(stored.TopLeft()));
}

int StoredShowCommand(int stored)
{
    return stored == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

int ChooseStartupShowCommand(int requested, int stored)
{
    switch (requested) {
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        return requested;
    // An ordinary start lands here, which lets a frame closed maximised open maximised again.
    default:
        return StoredShowCommand(stored);
    }
}
