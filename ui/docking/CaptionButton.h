// The caption buttons of docking panes and mini frames (close, pin, menu):
// the record the look paints from.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CUICaptionButton : public CObject
{
public:
    CUICaptionButton() = default;
    explicit CUICaptionButton(UINT hitTest) : hitTest(hitTest) {}
    ~CUICaptionButton() override = default;

    // Index of the button's shape among the menu glyphs; -1 draws nothing.
    virtual int GetIconID(BOOL horizontal, BOOL maximised = FALSE) const;

    // Space kept around every caption button, on each side.
    static int s_buttonMargin;

    UINT hitTest = 0;
    CPoint position{0, 0};
    BOOL hidden = FALSE;
    BOOL pushed = FALSE;
    BOOL hot = FALSE;
    BOOL droppedDown = FALSE;
    COLORREF glyphColor = (COLORREF)-1;  // -1: the look's own colour
};
