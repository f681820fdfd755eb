/*
 * Converts colours between RGB, HLS and HSV and paints effects on a device context: lightening,
 * greying, mirroring, gradients, rings and shadows. The effects that work on single pixels copy
 * the area into a 32-bit bitmap through DibCopy, change it in memory and write it back with
 * Commit; if no copy can be made they leave the target as it was. Gradients are made of 64 solid
 * bands coloured by GradientBandColor. The state shared between calls is one bitmap per thread,
 * which DibCopy lends to a single copy at a time.
 */
#include "ui/frame/DrawHelper.h"

#include <math.h>
#include <string.h>

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

namespace {

inline DWORD ToPixel(COLORREF c)
{
    return CDrawHelper::ColorToDibPixel(c);
}
inline COLORREF FromPixel(DWORD p)
{
    return CDrawHelper::DibPixelToColor(p);
}

inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Each thread keeps the DIB section of its last copy for the next copy of
// the same size. Wine maps the memory of every DIB section it makes and
// unmaps it when it is deleted, and an unmapping stops every core to flush
// its address cache: a list paints a shadow per thumbnail, all of one size,
// and a fresh section each time was most of what a step of the selection
// cost. Large areas are not kept, so the memory kept stays small.
struct ScratchDib
{
    HBITMAP dib;
    DWORD* bits;
    int width;
    int height;
    // True while a DibCopy uses the section. A second copy alive on the same thread then makes a
    // section of its own instead of overwriting the first one's pixels.
    bool lent;
};
thread_local ScratchDib t_scratchDib = {nullptr, nullptr, 0, 0, false};
// 262144 pixels of 4 bytes, so a thread keeps at most 1 MiB.
const int kScratchDibMaxPixels = 512 * 512;

// A 32-bit bottom-up copy of an area of a DC: pixel (x, y) of the area is
// at Row(y)[x]. Releases its DC and DIB on every path.
class DibCopy
{
public:
    // Each failure returns early with m_bits still null, which Ok() reports. The destructor
    // releases whatever was made up to that point.
    DibCopy(CDC* target, int x, int y, int width, int height)
        : m_target(target), m_x(x), m_y(y), m_width(width), m_height(height)
    {
        m_dc = ::CreateCompatibleDC(target->GetSafeHdc());
        if (!m_dc)
            return;
        DWORD* bits = nullptr;
        Borrow(target->GetSafeHdc(), &bits);
        if (!m_dib || !bits)
            return;
        m_old = ::SelectObject(m_dc, m_dib);
        // Set once the section is selected, so Ok() means that both the DC and the pixels can be
        // used. The flush after the copy matters because GDI may batch its drawing, and the pixels
        // are read straight from memory next.
        m_bits = bits;
        ::BitBlt(m_dc, 0, 0, width, height, target->GetSafeHdc(), x, y, SRCCOPY);
        ::GdiFlush();
    }
    // The section is deselected first, since GDI does not delete a bitmap that is selected into a
    // DC. A borrowed section is only marked free for the next copy. Nothing is written back here:
    // changes without a Commit are dropped.
    ~DibCopy()
    {
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_borrowed)
            t_scratchDib.lent = false;
        else if (m_dib)
            ::DeleteObject(m_dib);
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    DibCopy(const DibCopy&) = delete;
    DibCopy& operator=(const DibCopy&) = delete;

    bool Ok() const { return m_bits != nullptr; }
    DWORD* Bits() const { return m_bits; }
    // y counts from the top while memory starts with the bottom row: in a copy 10 high, row 0
    // begins at m_bits + 9 * m_width. 32-bit rows need no padding, so the width is also the
    // stride.
    DWORD* Row(int y) const { return m_bits + (size_t)(m_height - 1 - y) * (size_t)m_width; }
    HDC Dc() const { return m_dc; }
    void Commit()
    {
        ::GdiFlush();
        ::BitBlt(m_target->GetSafeHdc(), m_x, m_y, m_width, m_height, m_dc, 0, 0, SRCCOPY);
    }

private:
    // Sets m_dib: the thread's kept section when it is free (of this size,
    // or made anew at this size), else one of the copy's own. A kept
    // section is cleared first, as a new one comes: the copy reads back
    // nothing where the target has no pixels.
    void Borrow(HDC target, DWORD** bits)
    {
        *bits = nullptr;
        ScratchDib& scratch = t_scratchDib;
        // The product is taken in 64 bits so that a huge area cannot overflow and pass for a small
        // one.
        const bool keep = !scratch.lent && m_width > 0 && m_height > 0 &&
                          (long long)m_width * m_height <= kScratchDibMaxPixels;
        if (!keep) {
            m_dib = CDrawHelper::CreateDib32(target, m_width, m_height, bits);
            return;
        }
        // One section is kept, so a copy of another size replaces it. Two sizes used in turn make
        // a new section each time.
        if (!scratch.dib || scratch.width != m_width || scratch.height != m_height) {
            if (scratch.dib)
                ::DeleteObject(scratch.dib);
            scratch.bits = nullptr;
            scratch.dib = CDrawHelper::CreateDib32(target, m_width, m_height, &scratch.bits);
            if (!scratch.dib || !scratch.bits) {
                if (scratch.dib)
                    ::DeleteObject(scratch.dib);
                // Back to the empty state, so that the next copy tries afresh. m_dib stays null
                // and this copy is not Ok.
                scratch = ScratchDib{nullptr, nullptr, 0, 0, false};
                return;
            }
            scratch.width = m_width;
            scratch.height = m_height;
        } else {
            ::GdiFlush();
            memset(scratch.bits, 0, (size_t)m_width * (size_t)m_height * sizeof(DWORD));
        }
        scratch.lent = true;
        m_borrowed = true;
        m_dib = scratch.dib;
        *bits = scratch.bits;
    }

    CDC* m_target;
    int m_x, m_y, m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_dib = nullptr;
    // The bitmap the DC came with, put back before the DC is deleted. Null means the section was
    // never selected.
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    // Tells the destructor to hand the section back to the thread rather than delete it.
    bool m_borrowed = false;
};

void FillWithColor(CDC* dc, const CRect& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc->GetSafeHdc(), &rect, brush);
    ::DeleteObject(brush);
}

// With a tolerance each of the three channels must differ by less than it: at 10 a difference of 9
// matches and 10 does not. Zero or less asks for equality of the whole value, so the caller masks
// off the pixel's top byte beforehand.
bool MatchesTransparent(DWORD pixel, DWORD transparent, int tolerance)
{
    if (tolerance <= 0)
        return pixel == transparent;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = (int)((pixel >> shift) & 0xFF);
        int b = (int)((transparent >> shift) & 0xFF);
        if (abs(a - b) >= tolerance)
            return false;
    }
    return true;
}

// One channel of an HLS colour: it climbs from m1 to m2 over the first sixth of the circle, stays
// at m2 up to a half, falls back by two thirds and is m1 for the rest. At h = 1/12 it is midway
// between the two. The loops bring h back into 0..1, since callers pass the hue shifted by a third
// either way.
double HueToChannel(double m1, double m2, double h)
{
    while (h < 0)
        h += 1.0;
    while (h > 1.0)
        h -= 1.0;
    if (h < 1.0 / 6)
        return m1 + (m2 - m1) * 6 * h;
    if (h < 0.5)
        return m2;
    if (h < 2.0 / 3)
        return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

} // namespace

// ---- Statics ----

BITMAPINFO CDrawHelper::Dib32Header(int width, int height)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A positive height makes the bitmap bottom-up, which DibCopy::Row and SetDibPixel count on.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = (DWORD)width * (DWORD)height * 4;
    return bmi;
}

// The caller owns the bitmap and has to delete it. When creation fails the answer is null and
// *bits is null too, as p starts out null. Pass null for bits when the pixels are not needed.
HBITMAP CDrawHelper::CreateDib32(HDC dc, int width, int height, DWORD** bits)
{
    BITMAPINFO bmi = Dib32Header(width, height);
    void* p = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (bits)
        *bits = static_cast<DWORD*>(p);
    return dib;
}

// Integer arithmetic that drops the fraction and caps at 255: a channel of 200 at 150 percent
// would be 300 and becomes 255.
COLORREF CDrawHelper::ScaleColorByPercent(COLORREF color, int percent)
{
    return RGB(Clamp255(GetRValue(color) * percent / 100), Clamp255(GetGValue(color) * percent / 100),
               Clamp255(GetBValue(color) * percent / 100));
}

COLORREF CDrawHelper::ScaleColorChannels(COLORREF color, double redFactor, double greenFactor, double blueFactor)
{
    return RGB(Clamp255((int)(GetRValue(color) * redFactor)), Clamp255((int)(GetGValue(color) * greenFactor)),
               Clamp255((int)(GetBValue(color) * blueFactor)));
}

// percent is the share of the first colour: channels 200 and 100 at 25 give (5000 + 7500) / 100 =
// 125. Nothing is clamped, so percent has to stay within 0..100.
COLORREF CDrawHelper::MixColors(COLORREF first, COLORREF second, int percent)
{
    return RGB((GetRValue(first) * percent + GetRValue(second) * (100 - percent)) / 100,
               (GetGValue(first) * percent + GetGValue(second) * (100 - percent)) / 100,
               (GetBValue(first) * percent + GetBValue(second) * (100 - percent)) / 100);
}

// Points outside the bitmap are ignored, which lets DrawGradientRing plot its outline without
// checking each point. Rows are bottom-up, as in DibCopy::Row.
void CDrawHelper::SetDibPixel(LPBYTE pixels, int width, int height, int x, int y, COLORREF color)
{
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return;
    DWORD* p = reinterpret_cast<DWORD*>(pixels) + (size_t)(height - 1 - y) * (size_t)width + x;
    *p = ToPixel(color);
}

namespace {

// A colour's channels scaled to 0..1 with their largest and smallest.
struct UnitChannels
{
    double r, g, b, mx, mn;
    explicit UnitChannels(COLORREF c)
        : r(GetRValue(c) / 255.0), g(GetGValue(c) / 255.0), b(GetBValue(c) / 255.0)
    {
        Bounds();
    }
    // Scaled by the rounded reciprocal instead of divided, as the HLS
    // conversion has always done: greys such as 180 come back from HlsToRgb
    // one lower, which the Colors dialog's grey cells show.
    UnitChannels(COLORREF c, double scale) : r(GetRValue(c) * scale), g(GetGValue(c) * scale), b(GetBValue(c) * scale)
    {
        Bounds();
    }
    void Bounds()
    {
        mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
        mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    }
    // The hue in sixths of the circle, 0..6, from the largest channel;
    // 0 for a grey.
    double HueSixths() const
    {
        // A grey has no largest channel to measure from, and d below would be zero.
        if (mx == mn)
            return 0;
        const double d = mx - mn;
        double h = r == mx ? (g - b) / d : (g == mx ? 2 + (b - r) / d : 4 + (r - g) / d);
        // Reds that lean towards blue come out negative: RGB(255, 0, 51) gives -0.2, which becomes
        // 5.8.
        return h < 0 ? h + 6 : h;
    }
};

} // namespace

// All three results lie in 0..1, the hue as a fraction of the circle. Any of the output pointers
// may be null.
void CDrawHelper::RgbToHls(COLORREF color, double* hue, double* saturation, double* luminance)
{
    const UnitChannels c(color, 0.00392156862745098);
    const double l = (c.mx + c.mn) / 2;
    double s = 0;
    // Saturation is the spread of the channels relative to the largest spread possible at this
    // luminance. Skipping greys also keeps both divisors away from zero, for black as well as
    // white.
    if (c.mx != c.mn)
        s = l < 0.5 ? (c.mx - c.mn) / (c.mx + c.mn) : (c.mx - c.mn) / (2 - c.mx - c.mn);
    if (hue)
        *hue = c.HueSixths() / 6;
    if (saturation)
        *saturation = s;
    if (luminance)
        *luminance = l;
}

// Takes luminance before saturation, while RgbToHls returns saturation before luminance; mind the
// order when passing values from one to the other. Channels are cut to whole numbers here, whereas
// HsvToRgb rounds.
COLORREF CDrawHelper::HlsToRgb(double hue, double luminance, double saturation)
{
    if (saturation == 0) {
        BYTE v = (BYTE)Clamp255((int)(luminance * 255));
        return RGB(v, v, v);
    }
    // m2 and m1 are the highest and lowest channel, with the luminance midway between them:
    // luminance 0.4 and saturation 0.5 give 0.6 and 0.2. Red, green and blue then read the same
    // curve a third of the circle apart.
    double m2 = luminance <= 0.5 ? luminance * (1 + saturation) : luminance + saturation - luminance * saturation;
    double m1 = 2 * luminance - m2;
    return RGB(Clamp255((int)(HueToChannel(m1, m2, hue + 1.0 / 3) * 255)),
               Clamp255((int)(HueToChannel(m1, m2, hue) * 255)),
               Clamp255((int)(HueToChannel(m1, m2, hue - 1.0 / 3) * 255)));
}

COLORREF CDrawHelper::HlsDegreesToRgb(double hue, double luminance, double saturation)
{
    return HlsToRgb(hue / 360.0, luminance, saturation);
}

// The hue is in degrees, from 0 up to but not including 360, with -1 for black and 0 for other
// greys. Saturation and value are in 0..1, and any output pointer may be null.
void CDrawHelper::RgbToHsv(COLORREF color, double* hue, double* saturation, double* value)
{
    const UnitChannels c(color);
    double h = -1, s = 0; // no hue for black
    if (c.mx != 0) {
        s = (c.mx - c.mn) / c.mx;
        h = c.HueSixths() * 60;
        if (h >= 360)
            h -= 360;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = s;
    if (value)
        *value = c.mx;
}

COLORREF CDrawHelper::HsvToRgb(double hue, double saturation, double value)
{
    // A negative hue is what RgbToHsv gives for black, so such a colour is made from its value
    // alone.
    if (saturation == 0 || hue < 0) {
        BYTE v = (BYTE)Clamp255((int)(value * 255 + 0.5));
        return RGB(v, v, v);
    }
    // A hue of 360 or more is taken as 0, not wrapped round: 400 gives the same colour as 0.
    double h = hue >= 360 ? 0 : hue / 60;
    int sector = (int)floor(h);
    double f = h - sector;
    // p is the lowest channel, q falls and t rises across the sector. Hue 90 at full saturation
    // and value is sector 1 with f = 0.5, so q is 0.5 and p is 0, and the result is RGB(128, 255,
    // 0).
    double p = value * (1 - saturation);
    double q = value * (1 - saturation * f);
    double t = value * (1 - saturation * (1 - f));
    double r, g, b;
    switch (sector) {
    case 0: r = value; g = t; b = p; break;
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    default: r = value; g = p; b = q; break;
    }
    return RGB(Clamp255((int)(r * 255 + 0.5)), Clamp255((int)(g * 255 + 0.5)), Clamp255((int)(b * 255 + 0.5)));
}

// The result takes its hue from the weighted average of both colours and its value from the second
// colour alone. The luminance factor is applied last, in HLS. Weights that add up to zero give
// black.
COLORREF CDrawHelper::BlendColors(COLORREF first, COLORREF second, double luminanceFactor, int firstWeight,
                                  int secondWeight)
{
    int total = firstWeight + secondWeight;
    if (total == 0)
        return RGB(0, 0, 0);
    COLORREF average = RGB((GetRValue(first) * firstWeight + GetRValue(second) * secondWeight) / total,
                           (GetGValue(first) * firstWeight + GetGValue(second) * secondWeight) / total,
                           (GetBValue(first) * firstWeight + GetBValue(second) * secondWeight) / total);
    double h1, s1, v1, h2, s2, v2;
    RgbToHsv(average, &h1, &s1, &v1);
    RgbToHsv(second, &h2, &s2, &v2);
    // The second colour's saturation is mixed with that of the average, not of the first colour:
    // 0.4 and 0.8 at weights 1 and 3 give (0.4 + 2.4) / 4 = 0.7.
    double s = (s1 * firstWeight + s2 * secondWeight) / total;
    COLORREF result = HsvToRgb(h1, s, v2);
    if (luminanceFactor != 1.0) {
        double h, l, sat;
        RgbToHls(result, &h, &sat, &l);
        l *= luminanceFactor;
        // HlsToRgb expects a luminance of at most 1, and a factor above 1 can go past that.
        if (l > 1.0)
            l = 1.0;
        result = HlsToRgb(h, l, sat);
    }
    return result;
}

// Bands run from 0 to 63. Band 0 is exactly start, but band 63 is one step short of finish: from 0
// to 255 it gives 63 * 255 / 64 = 251.
COLORREF CDrawHelper::GradientBandColor(COLORREF start, COLORREF finish, int band)
{
    int r = (64 * GetRValue(start) + band * ((int)GetRValue(finish) - (int)GetRValue(start))) / 64;
    int g = (64 * GetGValue(start) + band * ((int)GetGValue(finish) - (int)GetGValue(start))) / 64;
    int b = (64 * GetBValue(start) + band * ((int)GetBValue(finish) - (int)GetBValue(start))) / 64;
    return RGB(r, g, b);
}

// ---- Pixel operations ----

namespace {

// The frame both lightening and greying share: nothing for an empty
// rectangle, the light brush at 8 bits or fewer, otherwise every pixel of
// a 32-bit copy that is not transparent goes through change().
template <class Change>
BOOL ChangePixels(CDC* dc, const CRect& rect, COLORREF transparentColor, int tolerance, Change change)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return TRUE;
    CGlobalUIData& data = GetGlobalData();
    // At such depths the whole rectangle is filled with the brush; the transparent colour and
    // change() play no part.
    if (data.bitsPerPixel <= 8) {
        ::FillRect(dc->GetSafeHdc(), &rect, (HBRUSH)data.brushHalftone.GetSafeHandle());
        return TRUE;
    }
    DibCopy copy(dc, rect.left, rect.top, rect.Width(), rect.Height());
    if (!copy.Ok())
        return FALSE;
    const DWORD transparent = ToPixel(transparentColor);
    const size_t n = (size_t)rect.Width() * (size_t)rect.Height();
    DWORD* p = copy.Bits();
    for (size_t i = 0; i < n; i++) {
        // The top byte of a 32-bit pixel is no part of its colour and would upset the comparison
        // with the transparent one.
        const DWORD px = p[i] & 0xFFFFFF;
        // A transparent colour of -1 means that there is none, and all pixels are changed.
        if (transparentColor != (COLORREF)-1 && MatchesTransparent(px, transparent, tolerance))
            continue;
        p[i] = ToPixel(change(FromPixel(px)));
    }
    copy.Commit();
    return TRUE;
}

} // namespace

// A percentage of 100 changes nothing and returns at once. -1 mixes one part of the system's
// highlight colour with two parts of the pixel: 255 over 100 gives (255 + 200) / 3 = 151. Other
// values scale the channels, so 120 multiplies them by 1.2.
BOOL CDrawHelper::HighlightRect(CRect rect, int percentage, COLORREF transparentColor, int tolerance)
{
    if (percentage == 100)
        return TRUE;
    const COLORREF hl = GetGlobalData().colorButtonHighlight;
    const double factor = percentage * 0.01;
    return ChangePixels(m_dc, rect, transparentColor, tolerance, [&](COLORREF c) {
        if (percentage == -1)
            return RGB((GetRValue(hl) + 2 * GetRValue(c)) / 3, (GetGValue(hl) + 2 * GetGValue(c)) / 3,
                       (GetBValue(hl) + 2 * GetBValue(c)) / 3);
        return ScaleColorChannels(c, factor, factor, factor);
    });
}

// Each pixel becomes the grey of its own HLS luminance. With -1 that grey then moves halfway to
// the highlight colour: 100 towards 255 gives 100 + 77 = 177. Other percentages scale the grey.
// The transparent colour must match exactly, as the tolerance passed is 0.
BOOL CDrawHelper::GrayRect(CRect rect, int percentage, COLORREF transparentColor)
{
    const COLORREF hl = GetGlobalData().colorButtonHighlight;
    const double factor = percentage * 0.01;
    return ChangePixels(m_dc, rect, transparentColor, 0, [&](COLORREF c) {
        double h, s, l;
        RgbToHls(c, &h, &s, &l);
        const COLORREF grey = HlsToRgb(h, l, 0);
        if (percentage != -1)
            return ScaleColorChannels(grey, factor, factor, factor);
        const int g = GetRValue(grey);
        return RGB(Clamp255(g + (GetRValue(hl) - g) / 2), Clamp255(g + (GetGValue(hl) - g) / 2),
                   Clamp255(g + (GetBValue(hl) - g) / 2));
    });
}

void CDrawHelper::MirrorRect(CRect rect, BOOL horizontal)
{
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    DibCopy copy(m_dc, rect.left, rect.top, w, h);
    if (!copy.Ok())
        return;
    if (horizontal) {
        for (int y = 0; y < h; y++) {
            DWORD* row = copy.Row(y);
            // Stopping at half the width keeps each pair from being swapped back. With 5 columns,
            // 0 and 4 change places, then 1 and 3, and column 2 stays.
            for (int i = 0; i < w / 2; i++) {
                DWORD t = row[i];
                row[i] = row[w - 1 - i];
                row[w - 1 - i] = t;
            }
        }
    } else {
        for (int r = 0; r < h / 2; r++) {
            DWORD* a = copy.Row(r);
            DWORD* b = copy.Row(h - 1 - r);
            for (int x = 0; x < w; x++) {
                DWORD t = a[x];
                a[x] = b[x];
                b[x] = t;
            }
        }
    }
    copy.Commit();
}

// With horizontalBands the colours run from start at the bottom to finish at the top, otherwise
// from start at the left to finish at the right. The flat strips are painted first and cut off
// rect, and the bands fill what remains.
void CDrawHelper::FillGradient(CRect rect, COLORREF start, COLORREF finish, BOOL horizontalBands,
                               int startFlatPercent, int endFlatPercent)
{
    if (start == finish) {
        FillWithColor(m_dc, rect, start);
        return;
    }
    // This strip lies at the top or the left. At the top it meets the finish end of the gradient,
    // hence the finish colour there.
    if (startFlatPercent > 0) {
        CRect flat = rect;
        if (horizontalBands) {
            flat.bottom = rect.top + rect.Height() * startFlatPercent / 100;
            FillWithColor(m_dc, flat, finish);
            rect.top = flat.bottom;
        } else {
            flat.right = rect.left + rect.Width() * startFlatPercent / 100;
            FillWithColor(m_dc, flat, start);
            rect.left = flat.right;
        }
    }
    if (endFlatPercent > 0) {
        CRect flat = rect;
        if (horizontalBands) {
            // rect has already lost the first strip, so the percentage applies to what is left: at
            // a height of 100 with 20 and 20, the first strip takes 20 rows and this one 80 * 20 /
            // 100 = 16.
            flat.top = rect.bottom - rect.Height() * endFlatPercent / 100;
            FillWithColor(m_dc, flat, start);
            rect.bottom = flat.top;
        } else {
            flat.left = rect.right - rect.Width() * endFlatPercent / 100;
            FillWithColor(m_dc, flat, finish);
            rect.right = flat.left;
        }
    }
    if (startFlatPercent + endFlatPercent > 100)
        return;
    const int w = rect.Width(), h = rect.Height();
    // Neighbouring bands work out their common edge with the same formula, so rounding leaves no
    // gap. At a height of 100, band 0 covers 1 row and band 1 covers 2. Below 64 some bands come
    // out empty and are skipped.
    for (int i = 0; i < 64; i++) {
        CRect band = rect;
        if (horizontalBands) {
            band.top = rect.bottom - ((h * (i + 1)) >> 6);
            band.bottom = rect.bottom - ((h * i) >> 6);
        } else {
            band.left = rect.left + ((w * i) >> 6);
            band.right = rect.left + ((w * (i + 1)) >> 6);
        }
        if (band.Width() <= 0 || band.Height() <= 0)
            continue;
        FillWithColor(m_dc, band, GradientBandColor(start, finish, i));
    }
}

// Right angles go to FillGradient, with the colours swapped for 180 and 270. Any other angle is
// painted as 64 slanted bands in a memory bitmap, which reaches the target in a single copy.
void CDrawHelper::FillGradientAtAngle(CRect rect, COLORREF start, COLORREF finish, int angle)
{
    if (start == finish) {
        FillWithColor(m_dc, rect, start);
        return;
    }
    switch (angle) {
    case 0:
    case 360: FillGradient(rect, start, finish, FALSE); return;
    case 90: FillGradient(rect, start, finish, TRUE); return;
    case 180: FillGradient(rect, finish, start, FALSE); return;
    case 270: FillGradient(rect, finish, start, TRUE); return;
    default: break;
    }
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    HDC target = m_dc->GetSafeHdc();
    HDC mem = ::CreateCompatibleDC(target);
    HBITMAP bitmap = mem ? ::CreateCompatibleBitmap(target, w, h) : nullptr;
    if (!bitmap) {
        if (mem)
            ::DeleteDC(mem);
        return;
    }
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    HGDIOBJ oldPen = ::SelectObject(mem, ::GetStockObject(NULL_PEN));
    // dx is how far a band shifts sideways between the top and the bottom edge. At 45 degrees and
    // a height of 100 it is -70, so the bands span w + 70 from 0 at the top and end at w at the
    // bottom. For a positive dx they begin at -dx instead. Either way both edges are covered.
    const int dx = (int)(cos((angle + 180) * 3.1415926 / 180) * h);
    const int span = abs(dx) + w;
    const int origin = dx < 1 ? 0 : -dx;
    for (int i = 0; i < 64; i++) {
        int x0 = origin + span * i / 64;
        int x1 = origin + span * (i + 1) / 64;
        if (x1 <= x0)
            continue;
        POINT pts[4] = {{x0, 0}, {x1, 0}, {x1 + dx, h}, {x0 + dx, h}};
        HBRUSH brush = ::CreateSolidBrush(GradientBandColor(start, finish, i));
        HGDIOBJ oldBrush = ::SelectObject(mem, brush);
        ::Polygon(mem, pts, 4);
        ::SelectObject(mem, oldBrush);
        ::DeleteObject(brush);
    }
    ::BitBlt(target, rect.left, rect.top, w, h, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldPen);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
}

// Draws one closed outline per pass, each a pixel further in, so width is the number of outlines.
// A square rectangle gives a circle; a longer one gives two half circles joined by straight runs.
// Returns FALSE without drawing when a side is 4 or less.
BOOL CDrawHelper::DrawGradientRing(CRect rect, COLORREF start, COLORREF finish, COLORREF border, int startAngle,
                                   int width, COLORREF face)
{
    if (rect.Width() <= 4 || rect.Height() <= 4)
        return FALSE;
    const int W = rect.Width(), H = rect.Height();
    DibCopy copy(m_dc, rect.left, rect.top, W, H);
    if (!copy.Ok())
        return FALSE;
    LPBYTE bits = reinterpret_cast<LPBYTE>(copy.Bits());
    CRect ring(0, 0, W, H);
    const double startRad = startAngle * 3.1415926 / 180;
    for (int pass = 0; pass < width; pass++) {
        ring.DeflateRect(1, 1);
        const int w = ring.Width(), h = ring.Height();
        if (w <= 0 || h <= 0)
            break;
        const int radius = (w < h ? w : h) / 2;
        const int cx = ring.left + w / 2, cy = ring.top + h / 2;
        // Half of what the longer side has over the shorter; points are pushed outwards by this
        // much. In a 100 by 40 rectangle the first ring is 98 by 38 with radius 19 and surplusX
        // 30, so its leftmost point is 50 - 19 - 30 = 1.
        const int surplusX = w > h ? (w - h) / 2 : 0;
        const int surplusY = h > w ? (h - w) / 2 : 0;
        // The face is filled in the first pass, before any outline, so the rings lie over it. A
        // long shape is made of two ellipses and a rectangle between them. The flush at the end is
        // needed because the outline is written directly to memory.
        if (pass == 0 && face != (COLORREF)-1) {
            HBRUSH brush = ::CreateSolidBrush(face);
            HGDIOBJ oldBrush = ::SelectObject(copy.Dc(), brush);
            HGDIOBJ oldPen = ::SelectObject(copy.Dc(), ::GetStockObject(NULL_PEN));
            if (surplusX == 0 && surplusY == 0) {
                ::Ellipse(copy.Dc(), cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
            } else {
                ::Ellipse(copy.Dc(), cx - surplusX - radius, cy - surplusY - radius, cx - surplusX + radius + 1,
                          cy - surplusY + radius + 1);
                ::Ellipse(copy.Dc(), cx + surplusX - radius, cy + surplusY - radius, cx + surplusX + radius + 1,
                          cy + surplusY + radius + 1);
                ::Rectangle(copy.Dc(), cx - surplusX - (surplusY ? radius : 0), cy - surplusY - (surplusX ? radius : 0),
                            cx + surplusX + (surplusY ? radius : 0) + 2, cy + surplusY + (surplusX ? radius : 0) + 2);
            }
            ::SelectObject(copy.Dc(), oldPen);
            ::SelectObject(copy.Dc(), oldBrush);
            ::DeleteObject(brush);
            ::GdiFlush();
        }
        bool havePrev = false;
        int prevX = 0, prevY = 0;
        for (int k = 0; k < 360; k++) {
            // One step is a degree. Angles grow counter-clockwise on the screen, since y is
            // subtracted from the centre below.
            double a = startRad + k * 0.017453292;
            // Climbs to 180 and comes back, so the colour goes from start to finish over one half
            // of the ring and returns over the other, and the ends meet without a jump. At k = 270
            // it is 90, about midway.
            int K = k < 180 ? k : 360 - k;
            COLORREF color;
            if (pass == 0 && border != (COLORREF)-1) {
                color = border;
            } else {
                int r = (int)(GetRValue(start) + K * ((int)GetRValue(finish) - (int)GetRValue(start) + 0.5) / 180 + 0.5);
                int g = (int)(GetGValue(start) + K * ((int)GetGValue(finish) - (int)GetGValue(start) + 0.5) / 180 + 0.5);
                int b = (int)(GetBValue(start) + K * ((int)GetBValue(finish) - (int)GetBValue(start) + 0.5) / 180 + 0.5);
                color = RGB(Clamp255(r), Clamp255(g), Clamp255(b));
            }
            int x = cx + (int)(radius * cos(a));
            int y = cy - (int)(radius * sin(a));
            if (surplusX)
                x += x < cx ? -surplusX : surplusX;
            if (surplusY)
                y += y < cy ? -surplusY : surplusY;
            CDrawHelper::SetDibPixel(bits, W, H, x, y, color);
            // The straight runs of a stadium: fill what the shift opened up.
            if (havePrev && surplusX && y == prevY && abs(x - prevX) > 1) {
                for (int fx = (x < prevX ? x : prevX) + 1; fx < (x < prevX ? prevX : x); fx++)
                    CDrawHelper::SetDibPixel(bits, W, H, fx, y, color);
            }
            if (havePrev && surplusY && x == prevX && abs(y - prevY) > 1) {
                for (int fy = (y < prevY ? y : prevY) + 1; fy < (y < prevY ? prevY : y); fy++)
                    CDrawHelper::SetDibPixel(bits, W, H, x, fy, color);
            }
            havePrev = true;
            prevX = x;
            prevY = y;
        }
    }
    copy.Commit();
    return TRUE;
}

// Darkens a strip beside rect and one below it, both depth pixels wide. The two caches are
// optional: a first call fills them from the finished picture and later calls paint them back.
// rightSide chooses the right or the left side.
BOOL CDrawHelper::DrawShadow(CRect rect, int depth, int minBrightness, int maxBrightness, CBitmap* sideCache,
                             CBitmap* bottomCache, COLORREF baseColor, BOOL rightSide)
{
    const int W = rect.Width(), H = rect.Height(), D = depth;
    if (D == 0 || W <= 0 || H <= 0)
        return TRUE;
    HDC target = m_dc->GetSafeHdc();
    // Cached pictures are drawn as they are, with no new calculation, so they have to come from a
    // call with the same size, depth, side and colours.
    if (sideCache && bottomCache && sideCache->GetSafeHandle() && bottomCache->GetSafeHandle()) {
        int sideX = rightSide ? rect.right : rect.left - D;
        int bottomX = rightSide ? rect.left : rect.left - D;
        ::DrawStateA(target, nullptr, nullptr, (LPARAM)sideCache->GetSafeHandle(), 0, sideX, rect.top, D, H + D,
                     DST_BITMAP);
        ::DrawStateA(target, nullptr, nullptr, (LPARAM)bottomCache->GetSafeHandle(), 0, bottomX, rect.bottom,
                     W + D, D, DST_BITMAP);
        return TRUE;
    }
    const int areaX = rightSide ? rect.left : rect.left - D;
    const int areaW = W + D, areaH = H + D;
    DibCopy copy(m_dc, areaX, rect.top, areaW, areaH);
    if (!copy.Ok())
        return FALSE;
    // The change of brightness per pixel of depth, in whole percent. It is negative when
    // minBrightness is the larger: 100 and 50 at depth 5 give -10.
    const int s = (maxBrightness - minBrightness) / D;
    auto darken = [&](int col, int row, int percent) {
        // Callers give columns as for a shadow on the right; for the left side they are mirrored
        // here. Positions that fall outside the copy are dropped, which small rectangles rely on.
        int x = rightSide ? col : W + D - col;
        if (x < 0 || x >= areaW || row < 0 || row >= areaH)
            return;
        DWORD* p = copy.Row(row) + x;
        COLORREF c = ScaleColorByPercent(FromPixel(*p), percent);
        // The base colour makes up a quarter of the result: a channel of 200 at 50 percent is 100,
        // and with a base of 20 it becomes (20 + 300) / 4 = 80.
        if (baseColor != (COLORREF)-1)
            c = RGB((GetRValue(baseColor) + 3 * GetRValue(c)) / 4, (GetGValue(baseColor) + 3 * GetGValue(c)) / 4,
                    (GetBValue(baseColor) + 3 * GetBValue(c)) / 4);
        *p = ToPixel(c);
    };
    // The four runs are the near bottom corner, the bottom strip, the side strip and the top
    // corner. With 100, 50 and depth 5 the strips go from 50 percent next to rect to 90 at the
    // outer edge. The runs do not overlap when both sides of rect are at least twice the depth, so
    // no pixel is darkened twice.
    for (int k = 0; k < D; k++) {
        for (int row = H - 1; row <= H + D - 2 - k; row++)
            darken(D + k, row, maxBrightness - (D - k) * s);
        for (int col = 2 * D - k; col <= W + k - 1; col++)
            darken(col, H - 1 + k, maxBrightness - k * s);
        for (int row = 2 * D - 1 - k; row <= H - 1 + k; row++)
            darken(W + k, row, maxBrightness - k * s);
        for (int col = W; col <= W + D - 1 - k; col++)
            darken(col, D - 1 + k, maxBrightness - (D - k) * s);
    }
    copy.Commit();
    // Taken from the target after Commit, so the pictures hold the shadow together with the
    // background under it.
    if (sideCache && bottomCache) {
        int sideX = rightSide ? rect.right : rect.left - D;
        int bottomX = rightSide ? rect.left : rect.left - D;
        HDC mem = ::CreateCompatibleDC(target);
        if (mem) {
            // The old bitmaps are released before new ones are attached. If one cannot be made its
            // cache stays empty, and the next call calculates the shadow again.
            sideCache->DeleteObject();
            bottomCache->DeleteObject();
            HBITMAP side = ::CreateCompatibleBitmap(target, D + 1, H + D);
            HBITMAP bottom = ::CreateCompatibleBitmap(target, W + D, D + 1);
            if (side) {
                HGDIOBJ old = ::SelectObject(mem, side);
                ::BitBlt(mem, 0, 0, D + 1, H + D, target, sideX, rect.top, SRCCOPY);
                ::SelectObject(mem, old);
                sideCache->Attach(side);
            }
            if (bottom) {
                HGDIOBJ old = ::SelectObject(mem, bottom);
                ::BitBlt(mem, 0, 0, W + D, D + 1, target, bottomX, rect.bottom, SRCCOPY);
                ::SelectObject(mem, old);
                bottomCache->Attach(bottom);
            }
            ::DeleteDC(mem);
        }
    }
    return TRUE;
}
