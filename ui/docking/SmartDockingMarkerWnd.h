// The window of one side marker: paints its bitmap at its own size.
#pragma once

#include <windows.h>
#include "framework/Wnd.h"

// The one class shared by the marker, central group and highlight windows:
// CS_OWNDC | CS_SAVEBITS, no cursor, brush or icon.
LPCSTR SmartDockingWindowClass();

// Gives a marker or central-group window its shape: with layered windows
// the transparent colour is keyed out; otherwise the window gets a copy of
// region moved by (dx, dy) into its own coordinates (the caller keeps its
// region for hit tests). TRUE when the window was made layered.
BOOL ShapeSmartDockingWindow(CWnd& window, HRGN region, int dx, int dy);

class CUISmartDockingMarkerWnd : public CWnd
{
public:
    CUISmartDockingMarkerWnd();

    // A WS_POPUP window owned by the frame over the screen rectangle.
    BOOL CreateMarkerWindow(CWnd* pFrame, const CRect& rect, HBITMAP bitmap);
    void SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return bitmap; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP bitmap;  // not owned
    int drawX;
    int drawY;
    int width;
    int height;
};
