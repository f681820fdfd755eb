// CDrawHelper: pixel operations on a borrowed device context (lighten, grey,
// mirror, gradients, rings and drop shadows) plus colour arithmetic.
//
// Every pixel operation copies the area into a 32-bit bottom-up DIB section,
// changes it in memory and copies it back, so it works the same on any
// target depth. Pixels in the DIB are stored blue, green, red, unused;
// callers pass COLORREF values (red in the low byte).
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CBitmap;

class CDrawHelper : public CObject
{
public:
    explicit CDrawHelper(CDC* dc) : m_dc(dc) {}

    // percentage -1: one third of the way to button highlight; 100: no
    // change; other values scale every channel by percentage / 100.
    // transparentColor -1: every pixel changes. tolerance > 0: a pixel is
    // kept when each channel differs from transparentColor by less.
    BOOL HighlightRect(CRect rect, int percentage = -1, COLORREF transparentColor = (COLORREF)-1,
                       int tolerance = 0);
    // Grey of each pixel's own luminance; percentage -1 moves it half-way to
    // button highlight, other values scale it.
    BOOL GrayRect(CRect rect, int percentage = -1, COLORREF transparentColor = (COLORREF)-1);
    void MirrorRect(CRect rect, BOOL horizontal = TRUE);
    // horizontalBands: start colour at the bottom, finish at the top;
    // otherwise start at the left, finish at the right.
    void FillGradient(CRect rect, COLORREF start, COLORREF finish, BOOL horizontalBands = TRUE,
                      int startFlatPercent = 0, int endFlatPercent = 0);
    void FillGradientAtAngle(CRect rect, COLORREF start, COLORREF finish, int angle);
    BOOL DrawGradientRing(CRect rect, COLORREF start, COLORREF finish, COLORREF border, int startAngle,
                          int width, COLORREF face = (COLORREF)-1);
    // The cache bitmaps, when both are given and already hold images, are
    // drawn back instead of computing the shadow again; after computing,
    // they receive what the shadow made of the screen.
    BOOL DrawShadow(CRect rect, int depth, int minBrightness, int maxBrightness,
                    CBitmap* sideCache = nullptr, CBitmap* bottomCache = nullptr,
                    COLORREF baseColor = (COLORREF)-1, BOOL rightSide = TRUE);

    static COLORREF ScaleColorByPercent(COLORREF color, int percent);
    static COLORREF ScaleColorChannels(COLORREF color, double redFactor, double greenFactor, double blueFactor);
    static COLORREF MixColors(COLORREF first, COLORREF second, int percent);
    // Row y of a bottom-up array lives at index height - 1 - y.
    static void SetDibPixel(LPBYTE pixels, int width, int height, int x, int y, COLORREF color);
    static void RgbToHls(COLORREF color, double* hue, double* saturation, double* luminance);
    static COLORREF HlsToRgb(double hue, double luminance, double saturation);
    static COLORREF HlsDegreesToRgb(double hue, double luminance, double saturation);
    // value 0 gives a negative hue (undefined).
    static void RgbToHsv(COLORREF color, double* hue, double* saturation, double* value);
    static COLORREF HsvToRgb(double hue, double saturation, double value);
    static COLORREF BlendColors(COLORREF first, COLORREF second, double luminanceFactor, int firstWeight,
                                int secondWeight);

    // DIB pixels are 0x00RRGGBB, COLORREF values 0x00BBGGRR.
    static DWORD ColorToDibPixel(COLORREF c)
    {
        return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
    }
    static COLORREF DibPixelToColor(DWORD p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
    // Header of a 32-bit bottom-up BI_RGB DIB of w x h.
    static BITMAPINFO Dib32Header(int width, int height);
    // A 32-bit bottom-up DIB section (BI_RGB, image size w x h x 4); null
    // on failure. bits receives its pixels.
    static HBITMAP CreateDib32(HDC dc, int width, int height, DWORD** bits);

    // One gradient band's colour: (64 * start + band * (finish - start)) / 64
    // per channel, band 0..63.
    static COLORREF GradientBandColor(COLORREF start, COLORREF finish, int band);

protected:
    CDC* m_dc;
};
