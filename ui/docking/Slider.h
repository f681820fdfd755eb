// The splitter between docked bars. The looks read its current alignment
// (the side of the frame its bars dock at) to draw the edge facing them.
#pragma once

#include "ui/frame/BaseControlBar.h"

class CUISlider : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUISlider)
public:
    CUISlider() = default;
};
