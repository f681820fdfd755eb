// CUIShowAllButton: the double-chevron row at the end of a personalised
// popup menu; clicking it (or resting on it when the toolkit's option says
// so) shows the commands left out as rarely used.
#pragma once

#include "ui/frame/MenuButton.h"

class CUIShowAllButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CUIShowAllButton)
public:
    CUIShowAllButton() = default;

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    BOOL HandleClick(CWnd* bar, BOOL delay = TRUE) override;
    BOOL OpenPopupMenu(CWnd* window = nullptr) override;
};
