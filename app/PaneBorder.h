// Painting shared by the browser frame's panes.
#pragma once

#include "framework/Gdi.h"
#include "framework/Wnd.h"

// The one-pixel shadow line the pane draws around its child control.
inline void PaintChildBorder(CWnd& pane, CDC& dc, CWnd& child)
{
    if (!::IsWindow(child.GetSafeHwnd()))
        return;
    CRect rect;
    child.GetWindowRect(rect);
    pane.ScreenToClient(rect);
    rect.InflateRect(1, 1);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(rect, shadow, shadow);
}
