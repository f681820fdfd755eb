/*
 * Keeps one process-wide set of system colours, brushes, pens, fonts and metrics, plus the library
 * entry points that drawing code shares. GetGlobalData builds the object on its first call, and
 * the constructor reads colours, then fonts, then the icon size and system version.
 * RefreshSystemColors and UpdateFonts can run again and replace what they built, so a raw handle
 * taken from a field earlier must not be kept across such a run. The overrides are file-level
 * values, read later by the method that needs them. ShutdownUILibrary releases the shared
 * resources, and the destructor runs CleanUp once more.
 */
#include "ui/frame/GlobalUIData.h"

#include <string.h>
#include <shellapi.h>
#include <commctrl.h>
#include <objbase.h>
#include "framework/App.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/MenuSound.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/MiniFrameWnd.h"

namespace {

// Set by the constructor and cleared by the destructor, so code can ask whether the object exists
// without building it through GetGlobalData.
CGlobalUIData* g_globalData = nullptr;
int g_bitsPerPixelOverride = 0;
BOOL g_allowTahoma = TRUE;
// Only the pointer is kept, so a name passed to OverrideThemeLibraryName must stay valid for as
// long as it may be read.
LPCSTR g_themeLibraryName = "UxTheme.dll";

// NONCLIENTMETRICS without the padded-border field that newer headers add:
// the size every system version accepts.
const UINT kNonClientMetricsSize = 340;

typedef HRESULT(WINAPI* DrawThemeParentBackgroundProc)(HWND, HDC, const RECT*);

// Pairs GetDC with ReleaseDC by scope. Do not copy one: both copies would release the same DC.
class CScreenDC
{
public:
    CScreenDC() : m_hdc(::GetDC(nullptr)) {}
    ~CScreenDC() { ::ReleaseDC(nullptr, m_hdc); }
    operator HDC() const { return m_hdc; }

private:
    HDC m_hdc;
};

int CALLBACK FindTahomaProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    // The comparison ignores case. Returning 0 ends the enumeration at the first match; returning
    // 1 asks for the next family.
    if (::lstrcmpiA(lf->lfFaceName, "Tahoma") == 0) {
        *reinterpret_cast<BOOL*>(lParam) = TRUE;
        return 0;
    }
    return 1;
}

// Measures the full cell height (ascent plus descent) by selecting the font for a moment. A font
// without a handle is not selected, so the result is then the height of whatever font the DC
// already holds.
int FontTextHeight(HDC hdc, const CFont& font)
{
    HGDIOBJ old = font.GetSafeHandle() != nullptr ? ::SelectObject(hdc, font.GetSafeHandle()) : nullptr;
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hdc, &tm);
    // The font must not stay selected: UpdateFonts measures two fonts on one DC and deletes them
    // on its next run.
    if (old != nullptr)
        ::SelectObject(hdc, old);
    return tm.tmHeight;
}

void SetFace(LOGFONTA& lf, LPCSTR face)
{
    // Cuts a longer name to 31 characters and always ends it with a null, so the fixed array
    // cannot overflow.
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
}

// The frame that owns a floating mini frame, as the mini frame records it
// (else its owner window).
HWND FloatingFrameOwner(CUIMiniFrameWnd* floating)
{
    if (floating->ownerFrame != nullptr)
        return floating->ownerFrame;
    return ::GetWindow(floating->GetSafeHwnd(), GW_OWNER);
}

} // namespace

CGlobalUIData& GetGlobalData()
{
    // Built on first use, not at static initialisation: it calls GDI, the
    // shell and COM. Destroyed with the other function statics at exit.
    static CGlobalUIData data;
    return data;
}

BOOL IsGlobalDataCreated()
{
    return g_globalData != nullptr;
}

void CGlobalUIData::OverrideBitsPerPixel(int bits)
{
    // Takes effect at the next RefreshSystemColors; the depth and halftone brush in use stay as
    // they are until then.
    g_bitsPerPixelOverride = bits;
}

void CGlobalUIData::AllowTahoma(BOOL allow)
{
    g_allowTahoma = allow;
}

void CGlobalUIData::OverrideThemeLibraryName(LPCSTR name)
{
    g_themeLibraryName = name;
}

CGlobalUIData::CGlobalUIData()
    : sysBrushButtonHighlight(nullptr), sysBrushButtonShadow(nullptr), sysBrushWindow(nullptr),
      colorButtonFace(0), colorButtonShadow(0), colorButtonHighlight(0), colorButtonText(0), colorWindowFrame(0),
      colorButtonDarkShadow(0), colorButtonLight(0), colorGrayText(0), colorHighlight(0), colorHighlightText(0),
      colorHotText(0), colorWindowAlt(0), colorBarFace(0), colorBarShadow(0), colorBarHighlight(0),
      colorBarDarkShadow(0), colorBarLight(0), colorBarText(0), colorBarWindow(0), colorWindowText(0),
      colorCaptionText(0), colorMenuText(0), colorActiveCaption(0), colorInactiveCaption(0),
      colorInactiveCaptionText(0), colorActiveBorder(0), colorInactiveBorder(0), cursorDragA(nullptr),
      cursorDragB(nullptr), cursorHand(nullptr), cursorSizeAll(nullptr), cursorExtraA(nullptr), cursorExtraB(nullptr),
      iconExtra(nullptr), smallIconWidth(16), smallIconHeight(16), isNT4OrEarlier(FALSE), isWin9x(FALSE),
      bitsPerPixel(0), isRemoteSession(FALSE), hasLayeredWindows(FALSE), dragOutlineWidthFloating(4),
      dragOutlineWidthDocking(3), dockRowSpacing(14), autoHideMargin(4), maxDockedSharePercent(50),
      maxTooltipWidth(-1), textHeight(0), verticalTextHeight(0), themeLibrary(nullptr), user32Library(nullptr),
      setLayeredWindowAttributes(nullptr)
{
    // Set before the rest of the work, so IsGlobalDataCreated already answers TRUE while the
    // constructor is still running. The depth starts at 0, so the first refresh finds a different
    // one and steps the colour generation from 0 to 1.
    g_globalData = this;
    RefreshSystemColors();
    UpdateFonts();

    // The shell's own small-icon size, which can differ from the metrics.
    HRESULT hrCom = ::CoInitialize(nullptr);
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    // With SHGFI_USEFILEATTRIBUTES the shell answers from the directory attribute alone and does
    // not look at the disk. The list returned is the system's own and must not be destroyed here.
    HIMAGELIST list = (HIMAGELIST)::SHGetFileInfoA(
        "", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
        SHGFI_SYSICONINDEX | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
    int cx = 0, cy = 0;
    // Both sizes must be positive; otherwise the pair comes from the system metrics, never one
    // value from each source.
    if (list != nullptr && ::ImageList_GetIconSize(list, &cx, &cy) && cx > 0 && cy > 0) {
        smallIconWidth = cx;
        smallIconHeight = cy;
    } else {
        smallIconWidth = ::GetSystemMetrics(SM_CXSMICON);
        smallIconHeight = ::GetSystemMetrics(SM_CYSMICON);
    }
    // S_FALSE (COM already initialised on this thread) counts as success and needs its own
    // CoUninitialize. A failed CoInitialize must not be balanced, or it would undo someone else's.
    if (SUCCEEDED(hrCom))
        ::CoUninitialize();

    OSVERSIONINFOA version;
    memset(&version, 0, sizeof(version));
    // GetVersionExA rejects a structure whose size field is not set. If the call fails, the zeroed
    // fields make every fact below come out FALSE.
    version.dwOSVersionInfoSize = sizeof(version);
    ::GetVersionExA(&version);
    BOOL isNT = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    isWin9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    isNT4OrEarlier = isNT && version.dwMajorVersion < 5;
    // NT 4.0 is ruled out by the first test. Of the others, version 4.0 gives FALSE, while 4.10
    // passes on its minor number and 5.0 on its major number.
    hasLayeredWindows = !isNT4OrEarlier && (version.dwMajorVersion > 4 ||
                                            (version.dwMajorVersion == 4 && version.dwMinorVersion != 0));
    isRemoteSession = isNT && version.dwMajorVersion >= 5 ? ::GetSystemMetrics(SM_REMOTESESSION) != 0 : FALSE;

    if (hasLayeredWindows) {
        // Holds a reference to the library for as long as the entry point is kept. If the export
        // is absent the pointer stays null and SetLayeredAttributes returns FALSE.
        user32Library = ::LoadLibraryA("USER32.DLL");
        if (user32Library != nullptr)
            setLayeredWindowAttributes = (SetLayeredWindowAttributesProc)(void*)::GetProcAddress(
                user32Library, "SetLayeredWindowAttributes");
    }
}

CGlobalUIData::~CGlobalUIData()
{
    CleanUp();
    if (g_globalData == this)
        g_globalData = nullptr;
}

COLORREF CGlobalUIData::HalftoneColor(COLORREF face, COLORREF highlight)
{
    // Works in int because the difference may be negative, and the halving rounds toward the first
    // colour. From 212 to 255 it gives 212 + 21 = 233; from 255 to 212 it gives 255 - 21 = 234.
    auto mid = [](int f, int h) { return f + (h - f) / 2; };
    return RGB(mid(GetRValue(face), GetRValue(highlight)), mid(GetGValue(face), GetGValue(highlight)),
               mid(GetBValue(face), GetBValue(highlight)));
}

void CGlobalUIData::RefreshSystemColors()
{
    // Taken before the fields are overwritten, in the same order as the second array below, since
    // the two are compared byte by byte.
    const COLORREF mapped[] = {colorButtonFace, colorButtonShadow, colorButtonHighlight, colorButtonText};
    const int oldBitsPerPixel = bitsPerPixel;
    colorButtonFace = ::GetSysColor(COLOR_BTNFACE);
    colorButtonShadow = ::GetSysColor(COLOR_BTNSHADOW);
    colorButtonHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    colorButtonText = ::GetSysColor(COLOR_BTNTEXT);
    colorWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    colorButtonDarkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    colorButtonLight = ::GetSysColor(COLOR_3DLIGHT);
    colorGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    colorHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    colorHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    colorHotText = RGB(0, 0, 255);
    colorWindowAlt = ::GetSysColor(COLOR_WINDOW);
    // The bar set is reset to the button set on every refresh, so a tint written into these fields
    // has to be applied again afterwards.
    colorBarFace = colorButtonFace;
    colorBarShadow = colorButtonShadow;
    colorBarHighlight = colorButtonHighlight;
    colorBarDarkShadow = colorButtonDarkShadow;
    colorBarLight = colorButtonLight;
    colorBarText = colorButtonText;
    colorBarWindow = ::GetSysColor(COLOR_WINDOW);
    colorWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    colorCaptionText = ::GetSysColor(COLOR_CAPTIONTEXT);
    colorMenuText = ::GetSysColor(COLOR_MENUTEXT);
    colorActiveCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    colorInactiveCaption = ::GetSysColor(COLOR_INACTIVECAPTION);
    colorInactiveCaptionText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    colorActiveBorder = ::GetSysColor(COLOR_ACTIVEBORDER);
    colorInactiveBorder = ::GetSysColor(COLOR_INACTIVEBORDER);
    sysBrushButtonHighlight = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    sysBrushButtonShadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
    sysBrushWindow = ::GetSysColorBrush(COLOR_WINDOW);

    // Colours are copied into this table, so it must come after the fields above have been read.
    struct { CBrush* brush; COLORREF color; } brushes[] = {
        {&brushButtonFace, colorButtonFace},       {&brushBarFace, colorBarFace},
        {&brushActiveCaption, colorActiveCaption}, {&brushInactiveCaption, colorInactiveCaption},
        {&brushHighlight, colorHighlight},         {&brushDarkShadow, colorButtonDarkShadow},
        {&brushWindow, colorBarWindow},
    };
    for (auto& b : brushes) {
        // Frees the previous handle before a new one is made; without this each refresh would
        // leave a GDI object behind.
        b.brush->DeleteObject();
        b.brush->CreateSolidBrush(b.color);
    }
    struct { CPen* pen; COLORREF color; } pens[] = {
        {&penHighlight, colorHighlight}, {&penBarFace, colorBarFace}, {&penBarShadow, colorBarShadow},
    };
    for (auto& p : pens) {
        p.pen->DeleteObject();
        p.pen->CreatePen(PS_SOLID, 1, p.color);
    }

    if (g_bitsPerPixelOverride > 0) {
        bitsPerPixel = g_bitsPerPixelOverride;
    } else {
        CScreenDC screen;
        // Depth is the product of both values: 32 bits on 1 plane is 32, and 1 bit on 4 planes is
        // 4.
        bitsPerPixel = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    }
    // Needs the new button colours and the new depth, so it cannot move further up.
    BuildHalftoneBrush();
    const COLORREF now[] = {colorButtonFace, colorButtonShadow, colorButtonHighlight, colorButtonText};
    // Only the four button colours and the depth count here. A change to the caption colours alone
    // leaves the generation as it was.
    if (memcmp(mapped, now, sizeof(now)) != 0 || bitsPerPixel != oldBitsPerPixel)
        m_colorGeneration++;

    CMenuGlyphs::CleanUp();
    DockingColorsChanged = TRUE;
}

void CGlobalUIData::BuildHalftoneBrush()
{
    brushHalftone.DeleteObject();
    if (bitsPerPixel > 8) {
        brushHalftone.CreateSolidBrush(HalftoneColor(colorButtonFace, colorButtonHighlight));
        return;
    }
    // An 8 x 8 one-bit bitmap, bottom-up, each row padded to 32 bits; the
    // first stored (bottom) row is 0xAA.
    struct
    {
        // Header, colour table and bits must follow one another without a gap, because
        // CreateDIBPatternBrushPt reads them as one packed block: 40 + 8 + 32 bytes.
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
        uint32_t rows[8];
    } dib;
    memset(&dib, 0, sizeof(dib));
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 1;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 2;
    COLORREF one = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // RGBQUAD stores blue first and COLORREF red first, so the channels are placed one by one.
    dib.colors[0] = {GetBValue(colorButtonFace), GetGValue(colorButtonFace), GetRValue(colorButtonFace), 0};
    dib.colors[1] = {GetBValue(one), GetGValue(one), GetRValue(one), 0};
    // The low byte comes first in memory and holds the eight pixels; the other three are padding.
    // 0xAA is 10101010 and 0x55 is 01010101, so neighbouring rows are shifted by one pixel and
    // form the checkerboard.
    for (int row = 0; row < 8; row++)
        dib.rows[row] = (row % 2 == 0) ? 0xAA : 0x55;
    brushHalftone.Attach(::CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS));
}

CString CGlobalUIData::ChooseFaceName(BYTE menuCharSet, LPCSTR menuFace, BOOL tahomaInstalled)
{
    // Any other character set keeps the menu font's own face, which can show that script: a
    // SHIFTJIS_CHARSET menu in "MS UI Gothic" stays in "MS UI Gothic".
    if (menuCharSet == ANSI_CHARSET || menuCharSet == DEFAULT_CHARSET || menuCharSet == SYMBOL_CHARSET)
        return tahomaInstalled ? CString("Tahoma") : CString("MS Sans Serif");
    return CString(menuFace != nullptr ? menuFace : "");
}

BOOL CGlobalUIData::IsTahomaInstalled()
{
    if (!g_allowTahoma)
        return FALSE;
    // Written by FindTahomaProc through the lParam pointer; it stays FALSE when the enumeration
    // ends without a match.
    BOOL found = FALSE;
    CScreenDC screen;
    ::EnumFontFamiliesA(screen, nullptr, (FONTENUMPROCA)FindTahomaProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CGlobalUIData::UpdateFonts()
{
    CFont* fonts[] = {&fontRegular,      &fontStatusStyle, &fontBold,
                      &fontGuiBold,      &fontUnderline,   &fontGuiUnderline,
                      &fontVertical,     &fontVerticalCaption, &fontMarlett};
    for (CFont* f : fonts)
        f->DeleteObject();

    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    // The system checks this size. A structure of 344 bytes, with the padded border, is passed as
    // 340; the shorter one already has that size.
    metrics.cbSize = sizeof(metrics) < kNonClientMetricsSize ? sizeof(metrics) : kNonClientMetricsSize;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    const LOGFONTA& menu = metrics.lfMenuFont;

    CScreenDC screen;
    // One description is reused for five fonts, and each step changes only what differs from the
    // font before. Reordering the steps would carry a weight, slant or underline into the wrong
    // font.
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = menu.lfHeight;
    lf.lfItalic = menu.lfItalic;
    lf.lfWeight = menu.lfWeight;
    // The screen's character set, not the menu font's.
    lf.lfCharSet = (BYTE)::GetTextCharsetInfo(screen, nullptr, 0);
    SetFace(lf, ChooseFaceName(menu.lfCharSet, menu.lfFaceName, IsTahomaInstalled()));

    fontRegular.CreateFontIndirect(&lf);

    lf.lfItalic = metrics.lfStatusFont.lfItalic;
    lf.lfWeight = metrics.lfStatusFont.lfWeight;
    fontStatusStyle.CreateFontIndirect(&lf);

    // Undoes the status font's slant and weight before the underlined font is made.
    lf.lfItalic = menu.lfItalic;
    lf.lfWeight = menu.lfWeight;
    lf.lfUnderline = TRUE;
    fontUnderline.CreateFontIndirect(&lf);

    lf.lfUnderline = FALSE;
    lf.lfWeight = FW_BOLD;
    fontBold.CreateFontIndirect(&lf);

    BYTE charSet = lf.lfCharSet;
    // Marlett is a symbol font, and the font mapper may pick another face if asked for it under a
    // text character set.
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfWeight = 0;
    // A positive height asks for a cell height, so the glyph cell is one pixel lower than the menu
    // check mark: 15 gives 14.
    lf.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK) - 1;
    SetFace(lf, "Marlett");
    fontMarlett.CreateFontIndirect(&lf);
    lf.lfCharSet = charSet;

    HGDIOBJ guiFont = ::GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTA gui;
    memset(&gui, 0, sizeof(gui));
    // If the stock font cannot be read, the two vertical and the two GUI fonts are left without
    // handles.
    if (guiFont != nullptr && ::GetObjectA(guiFont, sizeof(gui), &gui) != 0) {
        LOGFONTA vertical = gui;
        vertical.lfWeight = menu.lfWeight;
        vertical.lfItalic = menu.lfItalic;
        vertical.lfHeight = menu.lfHeight;
        // Escapement counts tenths of a degree anticlockwise: 2700 makes text run downwards, and
        // the 900 set below makes it run upwards. Arial is used because an outline font can be
        // rotated.
        vertical.lfEscapement = 2700;
        vertical.lfOrientation = 900;
        SetFace(vertical, "Arial");
        fontVertical.CreateFontIndirect(&vertical);
        vertical.lfEscapement = 900;
        fontVerticalCaption.CreateFontIndirect(&vertical);

        gui.lfUnderline = TRUE;
        fontGuiUnderline.CreateFontIndirect(&gui);
        gui.lfUnderline = FALSE;
        gui.lfWeight = FW_BOLD;
        fontGuiBold.CreateFontIndirect(&gui);
    }

    // Both fonts must exist by now. A cell height of 13 is stored as 15.
    textHeight = FontTextHeight(screen, fontRegular) + 2;
    verticalTextHeight = FontTextHeight(screen, fontVertical) + 2;

    // Toolbars come last, so that a button reading the shared fonts or heights during its refresh
    // finds the new ones. Toolbars without a live window are passed over.
    for (CUIToolBar* toolbar : CUIToolBar::GetAllToolbars()) {
        if (toolbar != nullptr && ::IsWindow(toolbar->GetSafeHwnd()))
            toolbar->RefreshButtonFonts();
    }

}

COLORREF CGlobalUIData::GetColor(int index) const
{
    // COLOR_3DFACE and similar names share the values of the button indexes and so hit the cache
    // too. COLOR_HOTLIGHT is not listed, so it returns the system's colour and not colorHotText.
    switch (index) {
    case COLOR_BTNFACE: return colorButtonFace;
    case COLOR_BTNSHADOW: return colorButtonShadow;
    case COLOR_BTNHIGHLIGHT: return colorButtonHighlight;
    case COLOR_BTNTEXT: return colorButtonText;
    case COLOR_WINDOWFRAME: return colorWindowFrame;
    case COLOR_3DDKSHADOW: return colorButtonDarkShadow;
    case COLOR_3DLIGHT: return colorButtonLight;
    case COLOR_GRAYTEXT: return colorGrayText;
    case COLOR_HIGHLIGHT: return colorHighlight;
    case COLOR_HIGHLIGHTTEXT: return colorHighlightText;
    case COLOR_WINDOW: return colorBarWindow;
    case COLOR_WINDOWTEXT: return colorWindowText;
    case COLOR_CAPTIONTEXT: return colorCaptionText;
    case COLOR_MENUTEXT: return colorMenuText;
    case COLOR_ACTIVECAPTION: return colorActiveCaption;
    case COLOR_INACTIVECAPTION: return colorInactiveCaption;
    case COLOR_INACTIVECAPTIONTEXT: return colorInactiveCaptionText;
    case COLOR_ACTIVEBORDER: return colorActiveBorder;
    case COLOR_INACTIVEBORDER: return colorInactiveBorder;
    default: return ::GetSysColor(index);
    }
}

BOOL CGlobalUIData::PaintParentBackground(CWnd* control, CDC* dc, LPRECT clip)
{
    if (control == nullptr || control->GetSafeHwnd() == nullptr || dc == nullptr)
        return FALSE;
    HDC hdc = dc->GetSafeHdc();
    HWND hwnd = control->GetSafeHwnd();
    HRGN region = nullptr;
    if (clip != nullptr) {
        // SelectClipRgn works on a copy of the region, so this one still belongs to the method and
        // is deleted at the end.
        region = ::CreateRectRgnIndirect(clip);
        ::SelectClipRgn(hdc, region);
    }

    // Loaded on first need and held until CleanUp. A null name skips the theme route altogether.
    if (themeLibrary == nullptr && g_themeLibraryName != nullptr)
        themeLibrary = ::LoadLibraryA(g_themeLibraryName);
    DrawThemeParentBackgroundProc drawParent = nullptr;
    if (themeLibrary != nullptr)
        drawParent = (DrawThemeParentBackgroundProc)(void*)::GetProcAddress(themeLibrary, "DrawThemeParentBackground");

    BOOL result;
    // Any result other than S_OK falls through to asking the parent directly.
    if (drawParent != nullptr && drawParent(hwnd, hdc, clip) == S_OK) {
        result = TRUE;
    } else {
        HWND parent = ::GetParent(hwnd);
        // Finds where the control's corner lies in the parent. For a control at (30, 40) the
        // window origin moves by (30, 40), so what the parent draws at that point lands on the
        // control's (0, 0).
        POINT origin = {0, 0};
        ::MapWindowPoints(hwnd, parent, &origin, 1);
        POINT oldOrigin;
        ::OffsetWindowOrgEx(hdc, origin.x, origin.y, &oldOrigin);
        // The parent erases into the control's DC, and its answer becomes the result: nonzero
        // means it did the erasing. The origin is put back afterwards so the control can go on
        // drawing in its own coordinates.
        result = (BOOL)::SendMessageA(parent, WM_ERASEBKGND, (WPARAM)hdc, 0);
        ::SetWindowOrgEx(hdc, oldOrigin.x, oldOrigin.y, nullptr);
    }

    if (region != nullptr) {
        ::SelectClipRgn(hdc, nullptr);
        ::DeleteObject(region);
    }
    return result;
}

BOOL CGlobalUIData::SetLayeredAttributes(HWND hwnd, COLORREF colorKey, BYTE alpha, DWORD flags)
{
    if (setLayeredWindowAttributes == nullptr)
        return FALSE;
    return setLayeredWindowAttributes(hwnd, colorKey, alpha, flags);
}

HCURSOR CGlobalUIData::GetHandCursor()
{
    // A failed load leaves the field null, so the next call tries again.
    if (cursorHand == nullptr)
        cursorHand = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_HAND));
    return cursorHand;
}

void CGlobalUIData::CleanUp()
{
    brushHalftone.DeleteObject();
    CFont* fonts[] = {&fontRegular, &fontStatusStyle, &fontBold, &fontUnderline, &fontVertical, &fontVerticalCaption};
    for (CFont* f : fonts)
        f->DeleteObject();
    if (themeLibrary != nullptr) {
        ::FreeLibrary(themeLibrary);
        // Clearing the handle keeps a second CleanUp from freeing the library twice, and lets
        // PaintParentBackground load it again if it is called later.
        themeLibrary = nullptr;
    }
    if (user32Library != nullptr) {
        ::FreeLibrary(user32Library);
        user32Library = nullptr;
    }
    // The pointer is dropped along with the library reference. Only the constructor looks it up,
    // so SetLayeredAttributes returns FALSE from here on.
    setLayeredWindowAttributes = nullptr;
}

CFrameWnd* GetOwnerFrame(CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    CWnd* step = pWnd;
    while (step != nullptr) {
        if (step->IsFrameWnd()) {
            // A mini frame is a frame window too, but it is not the answer. For a toolbar floating
            // in one, the walk goes from toolbar to mini frame to its owner, and ends there if
            // that is an ordinary frame.
            if (!step->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd)))
                return static_cast<CFrameWnd*>(step);
            HWND owner = FloatingFrameOwner(static_cast<CUIMiniFrameWnd*>(step));
            step = owner != nullptr ? CWnd::FromHandle(owner) : nullptr;
        } else {
            step = step->GetParent();
        }
    }
    return nullptr;
}

void ShutdownUILibrary()
{
    // Tests the pointer instead of calling GetGlobalData, which would build the whole object just
    // to clean it up.
    if (g_globalData != nullptr)
        g_globalData->CleanUp();
    CUIToolBar::CleanUpImages();
    CMenuGlyphs::CleanUp();
    CUIImageStrip::ReleaseSharedResources();
    GetCommandImageMap()->ReleaseTables();
    ReleaseAutoCreatedLook();
    g_menuBarFileCache.CloseAll();
    CUIAccelManager::FreeAcceleratorCopies();
    // Long enough for a sound being played to end; the thread purges it.
    StopMenuSoundThread(2000);
}
