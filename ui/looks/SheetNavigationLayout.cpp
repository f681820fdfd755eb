/*
 * Works out, from measures passed in and without touching a window, where the sheet's parts go
 * around the navigation control and which way a pane must scroll.
 */
#include "ui/looks/SheetNavigationLayout.h"

CSize ComputeSideNavigationWindowSize(CSize window, const CRect& firstTab, int navigationWidth)
{
    return CSize(window.cx + navigationWidth, window.cy - firstTab.Height() + 10);
}

SideNavigationRects ComputeSideNavigationRects(const CRect& client, const CRect& firstTab, int navigationWidth)
{
    SideNavigationRects rects;
    // A first tab from 5 to 25 gives -20 - 5 = -25. With a client height of 252 the tab control
    // then ends at -25 + 252 - 10 = 217.
    const int top = (firstTab.top - firstTab.bottom) - 5;
    rects.tabControl = CRect(navigationWidth, top, navigationWidth + client.right, top + client.bottom - 10);
    rects.navigation =
        CRect(client.left, client.top, client.left + navigationWidth, rects.tabControl.bottom);
    rects.navigation.DeflateRect(1, 1);
    return rects;
}

std::vector<CRect> PlaceSheetButtons(const std::vector<CRect>& buttons, CSize client)
{
    std::vector<CRect> placed = buttons;
    if (placed.empty())
        return placed;
    for (CRect& button : placed)
        button.OffsetRect(0, (client.cy - 5) - button.bottom);
    // With a client width of 500 and the last button ending at 390, all move by 105, which keeps
    // the gaps between them.
    const int shift = client.cx - placed.back().right - 5;
    for (CRect& button : placed)
        button.OffsetRect(shift, 0);
    return placed;
}

CRect ComputeTabWindowRect(const CRect& tabControl)
{
    CRect rect = tabControl;
    rect.InflateRect(2, 0);
    return rect;
}

int PaneScrollDirection(const CRect& button, const CRect& paneClient)
{
    if (button.Height() > paneClient.Height())
        return 0;
    if (button.top < paneClient.top)
        return -1;
    if (button.bottom > paneClient.bottom)
        return 1;
    return 0;
}
