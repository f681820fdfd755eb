// CGlobalUIData: what every toolkit window needs to draw in the system's
// current colours and fonts. One object per process, made on first use of
// GetGlobalData() (never during static initialisation: it calls GDI and
// the shell). Other code reads its fields directly; only the operations
// below change them, and the first Part that needs a shared cursor loads it.
//
// Colours are COLORREF (0x00BBGGRR). Brushes, pens and fonts own their
// handles; the three system brushes belong to the system.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Gdi.h"

class CWnd;
class CDC;
class CFrameWnd;

typedef BOOL(WINAPI* SetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD);

class CGlobalUIData
{
public:
    CGlobalUIData();
    // Runs CleanUp again first.
    ~CGlobalUIData();
    CGlobalUIData(const CGlobalUIData&) = delete;
    CGlobalUIData& operator=(const CGlobalUIData&) = delete;

    // Re-reads both colour sets from the system and rebuilds the brushes and
    // pens; discards the cached menu glyphs and raises DockingColorsChanged.
    void RefreshSystemColors();
    // Steps on whenever RefreshSystemColors finds other button colours or
    // another depth than before: images mapped to the old ones are stale.
    UINT GetColorGeneration() const { return m_colorGeneration; }
    // Rebuilds the nine fonts and the text heights, then tells every live
    // toolbar to refresh its button fonts.
    void UpdateFonts();
    // The cached colour for the cached indexes (COLOR_WINDOW answers
    // colorBarWindow), the system's current colour for any other index.
    COLORREF GetColor(int sysColorIndex) const;
    // Paints the part of the parent behind the control into the control's DC.
    BOOL PaintParentBackground(CWnd* control, CDC* dc, LPRECT clip = nullptr);
    // 0 when the system has no layered-window entry point.
    BOOL SetLayeredAttributes(HWND hwnd, COLORREF colorKey, BYTE alpha, DWORD flags);
    // Releases the fonts, the halftone brush and the loaded libraries.
    void CleanUp();
    // The toolkit's hand cursor, loaded once into cursorHand; null when the
    // resources hold none.
    HCURSOR GetHandCursor();

    // ---- System brushes (owned by the system) ----
    HBRUSH sysBrushButtonHighlight;
    HBRUSH sysBrushButtonShadow;
    HBRUSH sysBrushWindow;

    // ---- Colours ----
    COLORREF colorButtonFace;
    COLORREF colorButtonShadow;
    COLORREF colorButtonHighlight;
    COLORREF colorButtonText;
    COLORREF colorWindowFrame;
    COLORREF colorButtonDarkShadow;
    COLORREF colorButtonLight;
    COLORREF colorGrayText;
    COLORREF colorHighlight;
    COLORREF colorHighlightText;
    COLORREF colorHotText;
    COLORREF colorWindowAlt;
    // The bar set: the same system colours as the button set until a look
    // tints bars differently.
    COLORREF colorBarFace;
    COLORREF colorBarShadow;
    COLORREF colorBarHighlight;
    COLORREF colorBarDarkShadow;
    COLORREF colorBarLight;
    COLORREF colorBarText;
    COLORREF colorBarWindow;
    COLORREF colorWindowText;
    COLORREF colorCaptionText;
    COLORREF colorMenuText;
    COLORREF colorActiveCaption;
    COLORREF colorInactiveCaption;
    COLORREF colorInactiveCaptionText;
    COLORREF colorActiveBorder;
    COLORREF colorInactiveBorder;

    // ---- Brushes and pens ----
    CBrush brushButtonFace;
    CBrush brushHighlight;
    // Solid mid colour between face and highlight above 8 bits per pixel,
    // a face/highlight checkerboard at 8 bits or fewer.
    CBrush brushHalftone;
    CBrush brushDarkShadow;
    CBrush brushActiveCaption;
    CBrush brushInactiveCaption;
    CBrush brushWindow;
    CBrush brushBarFace;
    CPen penHighlight;
    CPen penBarFace;
    CPen penBarShadow;

    // ---- Shared cursors and icon (null until a user loads them) ----
    HCURSOR cursorDragA;    // cursor resource 0x7904
    HCURSOR cursorDragB;    // 0x7905
    HCURSOR cursorHand;     // 0x4217
    HCURSOR cursorSizeAll;  // IDC_SIZEALL
    HCURSOR cursorExtraA;   // 0x4297
    HCURSOR cursorExtraB;   // 0x4298
    HICON iconExtra;        // icon resource 0x4223

    // ---- Metrics and facts ----
    int smallIconWidth;
    int smallIconHeight;
    CFont fontRegular;
    CFont fontStatusStyle;
    CFont fontBold;
    CFont fontGuiBold;
    CFont fontUnderline;
    CFont fontGuiUnderline;
    CFont fontVertical;
    CFont fontVerticalCaption;
    CFont fontMarlett;
    BOOL isNT4OrEarlier;
    BOOL isWin9x;
    int bitsPerPixel;
    BOOL isRemoteSession;
    BOOL hasLayeredWindows;
    // Docking defaults.
    int dragOutlineWidthFloating;   // 4
    int dragOutlineWidthDocking;    // 3
    int dockRowSpacing;             // 14: gap a dock row leaves after its bars
    int autoHideMargin;             // 4
    int maxDockedSharePercent;      // 50
    int maxTooltipWidth;            // -1: no limit
    int textHeight;                 // height of fontRegular + 2
    int verticalTextHeight;         // height of fontVertical + 2
    HMODULE themeLibrary;
    HMODULE user32Library;
    SetLayeredWindowAttributesProc setLayeredWindowAttributes;

    // ---- Test seams ----
    // Colour depth that RefreshSystemColors uses instead of the screen's
    // (0: read the screen).
    static void OverrideBitsPerPixel(int bitsPerPixel);
    // Whether UpdateFonts may pick "Tahoma" (TRUE: look for the family).
    static void AllowTahoma(BOOL allow);
    // The theme library PaintParentBackground loads (null: none, as on a
    // system without one).
    static void OverrideThemeLibraryName(LPCSTR name);

    // Pure rules, kept apart so they can be checked without a screen.
    // The halftone brush colour above 8 bits per pixel.
    static COLORREF HalftoneColor(COLORREF face, COLORREF highlight);
    // The face UpdateFonts uses for a menu font of that character set.
    static CString ChooseFaceName(BYTE menuCharSet, LPCSTR menuFace, BOOL tahomaInstalled);

private:
    void BuildHalftoneBrush();
    UINT m_colorGeneration = 0;
    static BOOL IsTahomaInstalled();
};

// The process's global user-interface data, built on the first call.
CGlobalUIData& GetGlobalData();
// TRUE once GetGlobalData() has built the object.
BOOL IsGlobalDataCreated();

// The frame a window belongs to: up the parent chain, passing from a
// floating mini frame to the frame that owns it. Null for null or a window
// without a handle, or when no frame is reached.
CFrameWnd* GetOwnerFrame(CWnd* pWnd);

// The toolkit's clean-up at application exit.
void ShutdownUILibrary();
