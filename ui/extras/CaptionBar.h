// The caption bar (a message strip under the menus), as the looks see it:
// its background colour.
#pragma once

#include "ui/frame/ControlBar.h"

class CUICaptionBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUICaptionBar)
public:
    CUICaptionBar() = default;
    // -1: the look's bar shadow.
    COLORREF backColor = (COLORREF)-1;
};
