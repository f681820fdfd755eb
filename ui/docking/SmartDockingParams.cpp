/*
 * Gives the shared marker settings their defaults on the first call of Get, with -1 for unset
 * colours and 0 for unset bitmaps.
 */
#include "ui/docking/SmartDockingParams.h"

CUISmartDockingParams::CUISmartDockingParams()
    : centralGroupWidth(93), centralGroupHeight(93), margin(5), transparentColor(RGB(255, 0, 255)),
      sourceColor((COLORREF)-1), highlightColor((COLORREF)-1), bitmapIds{0, 0, 0, 0, 0}, reserved{0, 0, 0, 0, 0},
      fillColor((COLORREF)-1), borderColor((COLORREF)-1)
{
}

CUISmartDockingParams& CUISmartDockingParams::Get()
{
    static CUISmartDockingParams params;
    return params;
}
