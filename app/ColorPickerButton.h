// CSwatchButton: a button showing a colour in a sunken well with a small
// drop-down arrow. Pressing it opens a topmost palette under it (the 6 x 6 x 6
// colour cube, a column of greys, a preview with the hex text and a button for
// the system colour dialog); while the palette is open the mouse is an
// eyedropper over the whole screen, and releasing picks the colour under it.
// A new colour reaches the parent as WM_COMMAND with the button's id.
//
// The palette's state lives in process globals: one palette at a time.
#pragma once

#include <windows.h>
#include <vector>

#include "framework/Controls.h"
#include "framework/Geometry.h"

// Messages between the button and its palette.
#define WM_SWATCH_SETCOLOR (WM_USER + 1)   // to the palette: wParam the colour
#define WM_SWATCH_CUSTOM (WM_USER + 2)     // to the button: open the colour dialog

enum {
    SwatchPaletteWidth = 191,
    SwatchPaletteHeight = 150,
    SwatchColumns = 19,
    SwatchRows = 12,
    SwatchCellCount = SwatchColumns * SwatchRows,
    SwatchCustomButtonId = 100,
};

// ---- Geometry and colours, free of any window ----

// The colour of palette cell `index` (row-major, 19 columns): column 0 the
// greys, columns 1-18 the colour cube.
COLORREF SwatchCellColor(int index);
// The cell under a point measured from the palette window's outer corner,
// or -1 on a grid line or outside the grid.
int SwatchCellAt(int dx, int dy);
// A cell's rectangle in palette client coordinates.
CRect SwatchCellRect(int index);
// The palette's screen position for a button at buttonScreen on a screen of
// the given size: under the button, kept on screen, above it near the bottom.
CPoint SwatchPalettePlacement(const CRect& buttonScreen, int screenWidth, int screenHeight);
// "#RRGGBB".
void SwatchColorText(COLORREF color, char* text, size_t size);
// The eyedropper's AND and XOR masks for a monochrome cursor of cx x cy
// (cx a multiple of 16), the 16 x 16 pattern at the top left.
void SwatchEyedropperMasks(int cx, int cy, std::vector<BYTE>& andMask, std::vector<BYTE>& xorMask);

class CSwatchButton : public CButton
{
    DECLARE_DYNAMIC(CSwatchButton)
public:
    CSwatchButton();
    ~CSwatchButton() override;

    // Also notifies the parent, so callers initialising the button cause a
    // WM_COMMAND too.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

    BOOL IsPaletteOpen() const { return m_paletteOpen; }
    HWND GetPaletteWindow() const { return m_palette; }
    HCURSOR GetEyedropperCursor() const { return m_eyedropper; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg LRESULT OnPaletteCursor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCustomColor(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ClosePalette();
    // Whether a WM_LBUTTONUP now handled is the palette's report of a pick,
    // and forgets it.
    static BOOL TakePaletteReport();

    COLORREF m_color;
    HWND m_palette;
    BOOL m_paletteOpen;
    HCURSOR m_eyedropper;
};
