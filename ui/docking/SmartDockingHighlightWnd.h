// The window that shows where a dragged pane would go: translucent where
// layered windows exist above 8 bits per pixel, an inverted area otherwise.
#pragma once

#include <windows.h>
#include "framework/Wnd.h"

class CUISmartDockingHighlightWnd : public CWnd
{
public:
    CUISmartDockingHighlightWnd();

    BOOL CreateHighlight(CWnd* pFrame);
    // Screen rectangle.
    void ShowRect(const CRect& rect);
    // Screen body and a tab below it (screen coordinates too).
    void ShowTab(const CRect& body, const CRect& tab);
    void Hide();

    void SetSecondWindow(CWnd* pWnd) { secondWindow = pWnd; }
    BOOL IsShaped() const { return shaped; }
    BOOL IsHighlightVisible() const { return visible; }
    BOOL IsLayered() const { return layered; }
    CRect GetRect() const { return rect; }
    CRect GetTabRect() const { return tabRect; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    CWnd* ownerFrame;
    CWnd* secondWindow;
    CRect rect;
    CRect tabRect;
    BOOL shaped;
    BOOL visible;
    BOOL layered;
};
