// A pane of the outlook bar: a toolbar that paints its own background.
#pragma once

#include "ui/frame/ToolBar.h"

class CUIOutlookBarPane : public CUIToolBar
{
    DECLARE_DYNCREATE(CUIOutlookBarPane)
public:
    CUIOutlookBarPane() = default;
    // Called by the look instead of its own fill. The pane's background
    // (colour or picture) is the outlook bar's; a plain pane shows the
    // bar shadow.
    virtual void PaintPaneBackground(CDC* dc, CRect client);
};
