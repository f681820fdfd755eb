// The dock bar's class record: the strip along a frame edge that holds
// docked framework control bars. Frames test a bar's parent for it; the
// program's bars dock through the toolkit, so there is no behaviour here.
// The layer has no control-bar base class, so it derives from CWnd.
#pragma once

#include "framework/Core.h"
#include "framework/Wnd.h"

class CDockBar : public CWnd
{
    DECLARE_DYNAMIC(CDockBar)
public:
    CDockBar() = default;
};
