// The look of the docking markers: sizes, colours and custom bitmaps. One
// object for the process; changes take effect when the markers are rebuilt.
#pragma once

#include <windows.h>
#include "framework/Core.h"

class CUISmartDockingParams : public CObject
{
public:
    CUISmartDockingParams();

    static CUISmartDockingParams& Get();

    int centralGroupWidth;
    int centralGroupHeight;
    int margin;
    COLORREF transparentColor;
    // Recolouring of custom bitmaps from source to highlight; -1 unset.
    // For the built-in bitmaps the highlight -1 means the look's colour.
    COLORREF sourceColor;
    COLORREF highlightColor;
    // Custom bitmap per image index (left, right, top, bottom, centre); 0
    // the built-in one.
    UINT bitmapIds[5];
    int reserved[5];
    // -1: the look's smart-docking colours.
    COLORREF fillColor;
    COLORREF borderColor;
};
