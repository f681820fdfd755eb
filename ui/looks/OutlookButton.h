// CUIOutlookButton: one large button of an outlook pane: an image from the
// panes' shared strip with its label under it (or beside it when the pane is
// laid out horizontally). It can only be dropped on outlook panes.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/frame/ToolbarButton.h"

class CUIOutlookBarPane;

// The size rule of a button in the pane's column: the label, measured with
// word breaks, is labelSize; available is the width and image height the
// pane offers. labelFits receives whether the label is no wider than that
// width (a fitting label is drawn centred).
CSize CalcOutlookButtonSize(CSize available, CSize imageSize, BOOL labels, CSize labelSize, BOOL& labelFits);

class CUIOutlookButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIOutlookButton)
public:
    CUIOutlookButton();

    // ---- Replaced operations of the toolbar item ----
    BOOL CanDropOn(CUIToolBar* target) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& available, BOOL horizontal) override;
    void AttachToToolbar(CWnd* parent) override;
    // The index only: the panes' strip is not the command image map's.
    void SetImage(int image) override;

    CUIOutlookBarPane* GetPane() const { return m_pane; }
    BOOL LabelFits() const { return m_labelFits; }

    // Fields after the item's, in order.
    CUIOutlookBarPane* m_pane;   // null unless on an outlook pane
    int m_imageWidth;
    int m_imageHeight;
    BOOL m_labelFits;
};
