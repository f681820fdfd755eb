// Placement arithmetic of the docking markers, kept free of windows so it
// can be checked on its own. Halving is an arithmetic shift (rounds toward
// minus infinity), which differs from division on monitors left of or above
// the primary one.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

// The markers' reference blue in the built-in bitmaps: RGB(61, 123, 241).
const COLORREF UISD_REFERENCE_COLOR = RGB(61, 123, 241);

inline int SmartDockingHalf(int value) { return value >> 1; }

// Top-left corner of side marker 0-3 (left, right, top, bottom) of the given
// size inside the docking area, 16 pixels in from its side.
CPoint SmartSideMarkerOrigin(int side, const CRect& area, int width, int height);

// Offset of central marker 4-8 (left, right, top, bottom, centre) inside a
// group window of groupWidth x groupHeight.
CPoint SmartCentralMarkerOffset(int kind, int groupWidth, int groupHeight, int imageWidth, int imageHeight);

// Top-left corner of a window of that size centred on the rectangle.
CPoint SmartCentredOrigin(const CRect& rect, int width, int height);

// Image index 0-4 of marker 0-8 (left, right, top, bottom, centre), -1 above 8.
int SmartMarkerImageIndex(int marker);
// The built-in bitmap of image index 0-4, 0 for others.
UINT SmartMarkerBitmapId(int imageIndex);
// Alignment bit (0x1000 left, 0x2000 top, 0x4000 right, 0x8000 bottom) a
// side or central direction marker stands for; 0 for the centre.
DWORD SmartMarkerAlignment(int marker);

// The first marker, from 8 down to 0, for which hit answers TRUE; 8 is only
// asked while the centre marker shows. -1 when none.
typedef BOOL (*SmartMarkerHitProc)(int marker, void* context);
int SmartFindHitMarker(BOOL centreShown, SmartMarkerHitProc hit, void* context);

// Each channel scaled by percent and capped at 255.
COLORREF SmartScaleColor(COLORREF color, int percent);
