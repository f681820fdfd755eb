/*
 * Paints the pane's whole client rectangle in the bar shadow colour from global data.
 */
#include "ui/extras/OutlookBarPane.h"

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNCREATE(CUIOutlookBarPane, CUIToolBar)

void CUIOutlookBarPane::PaintPaneBackground(CDC* dc, CRect client)
{
    dc->FillSolidRect(&client, GetGlobalData().colorBarShadow);
}
