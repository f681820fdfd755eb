/*
 * Turns a marker index from 0 to 8 into a position, an image, a bitmap or an alignment bit by
 * plain arithmetic and small tables. Side markers 0 to 3 are placed in the docking area, while 4
 * to 8 get offsets inside the group window. The lookups and the hit search share this numbering,
 * so a new or moved index has to be changed in all of them together.
 */
#include "ui/docking/SmartDockingGeometry.h"

#include "res/frame_ids.h"

CPoint SmartSideMarkerOrigin(int side, const CRect& area, int width, int height)
{
    // The two halves are rounded separately, which can differ by a pixel from SmartCentredOrigin:
    // with left + right = 100 and width 31 this gives 50 - 15 = 35, there 69 >> 1 = 34.
    const int middleX = SmartDockingHalf(area.left + area.right) - SmartDockingHalf(width);
    const int middleY = SmartDockingHalf(area.top + area.bottom) - SmartDockingHalf(height);
    switch (side) {
    case 0:
        return CPoint(area.left + 16, middleY);
    case 1:
        return CPoint(area.right - width - 16, middleY);
    case 2:
        return CPoint(middleX, area.top + 16);
    case 3:
        return CPoint(middleX, area.bottom - height - 16);
    default:
        return CPoint(area.left, area.top);
    }
}

CPoint SmartCentralMarkerOffset(int kind, int groupWidth, int groupHeight, int imageWidth, int imageHeight)
{
    const int b = groupWidth - imageWidth;
    const int d = groupHeight - imageHeight;
    switch (kind) {
    case 4:
        return CPoint(0, SmartDockingHalf(d));
    case 5:
        return CPoint(b, SmartDockingHalf(d));
    case 6:
        return CPoint(SmartDockingHalf(b), 0);
    case 7:
        return CPoint(SmartDockingHalf(b), d);
    case 8:
        return CPoint(SmartDockingHalf(b), SmartDockingHalf(d));
    default:
        return CPoint(0, 0);
    }
}

CPoint SmartCentredOrigin(const CRect& rect, int width, int height)
{
    return CPoint(SmartDockingHalf(rect.left + rect.right - width), SmartDockingHalf(rect.top + rect.bottom - height));
}

int SmartMarkerImageIndex(int marker)
{
    if (marker < 0 || marker > 8)
        return -1;
    // Outer and inner markers of one direction share an image: 2 and 6 both give 2. The centre
    // needs its own case because 8 % 4 would give the left image.
    return marker == 8 ? 4 : marker % 4;
}

UINT SmartMarkerBitmapId(int imageIndex)
{
    static const UINT ids[5] = {IDB_UI_DOCK_MARKER_LEFT, IDB_UI_DOCK_MARKER_RIGHT, IDB_UI_DOCK_MARKER_TOP,
                                IDB_UI_DOCK_MARKER_BOTTOM, IDB_UI_DOCK_MARKER_CENTRE};
    return imageIndex >= 0 && imageIndex < 5 ? ids[imageIndex] : 0;
}

DWORD SmartMarkerAlignment(int marker)
{
    // In marker order, not in bit order: marker 5 gives entry 1, the right bit 0x4000.
    static const DWORD bits[4] = {0x1000, 0x4000, 0x2000, 0x8000};
    return marker >= 0 && marker < 8 ? bits[marker % 4] : 0;
}

int SmartFindHitMarker(BOOL centreShown, SmartMarkerHitProc hit, void* context)
{
    // Counting down lets the central group win where it overlaps a side marker.
    for (int marker = 8; marker >= 0; --marker) {
        if (marker == 8 && !centreShown)
            continue;
        if (hit(marker, context))
            return marker;
    }
    return -1;
}

COLORREF SmartScaleColor(COLORREF color, int percent)
{
    auto scale = [percent](int channel) {
        // Integer division drops the fraction: 241 at 105 percent gives 253, while 250 gives 262
        // and is capped.
        const int v = channel * percent / 100;
        return v > 255 ? 255 : v;
    };
    return RGB(scale(GetRValue(color)), scale(GetGValue(color)), scale(GetBValue(color)));
}
