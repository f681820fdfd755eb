// Reading text back from what a window drew: the ink of a piece of the
// screen compared with the same text drawn here by GDI in the fonts that the
// program and the system's controls use, and the letters that a font draws
// as its missing-glyph box.
//
// A window of another process cannot lend its font, so the text is drawn in
// each font that such a window takes its font from (the system's interface
// fonts and the browser's caption font, plain and bold) and the best fit
// counts: a name drawn as boxes, or read in another code page, fits in none.
// Ink is compared rather than colours, so that yellow on a selection and
// black on white compare alike.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace uitest {

// Which pixels of a picture are ink: those farther from its background
// (its commonest colour) than 40 % of the farthest pixel.
struct InkMask
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;

    bool At(int x, int y) const { return ink[(size_t)y * width + x] != 0; }
    int Count() const { return (int)std::count(ink.begin(), ink.end(), 1); }
    bool operator==(const InkMask& other) const
    {
        return width == other.width && height == other.height && ink == other.ink;
    }
};

// pixels: 32-bit, top row first (as ReadPixels gives them).
inline InkMask InkOf(const std::vector<DWORD>& pixels, int width, int height)
{
    InkMask mask;
    mask.width = width;
    mask.height = height;
    mask.ink.assign(pixels.size(), 0);
    if (pixels.empty())
        return mask;
    std::map<DWORD, int> counts;
    for (DWORD p : pixels)
        counts[p & 0xFFFFFF]++;
    const DWORD background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    auto distance = [background](DWORD p) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs((int)((p >> shift) & 0xFF) - (int)((background >> shift) & 0xFF));
        return d;
    };
    int farthest = 0;
    for (DWORD p : pixels)
        farthest = (std::max)(farthest, distance(p));
    for (size_t i = 0; i < pixels.size(); ++i)
        mask.ink[i] = farthest > 0 && distance(pixels[i]) * 10 > farthest * 4;
    return mask;
}

// The part of the mask that holds ink (empty when none does).
inline InkMask TrimmedInk(const InkMask& mask)
{
    int left = mask.width, top = mask.height, right = -1, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y)) {
                left = (std::min)(left, x);
                right = (std::max)(right, x);
                top = (std::min)(top, y);
                bottom = (std::max)(bottom, y);
            }
    InkMask trimmed;
    if (right < 0)
        return trimmed;
    trimmed.width = right - left + 1;
    trimmed.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            trimmed.ink.push_back(mask.At(x, y));
    return trimmed;
}

inline std::vector<WCHAR> Utf16Of(const std::string& utf8)
{
    std::vector<WCHAR> units(utf8.size() + 1);
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), units.data(), (int)units.size());
    units.resize((std::max)(0, n));
    return units;
}

// UTF-16 units drawn by GDI in the font, black on white on one line, as
// the ink they leave.
inline InkMask RenderedUnits(const LOGFONTA& font, const WCHAR* units, int count)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HFONT handle = ::CreateFontIndirectA(&font);
    HGDIOBJ oldFont = ::SelectObject(memory, handle);
    RECT need = {0, 0, 0, 0};
    ::DrawTextW(memory, units, count, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int width = need.right + 8, height = need.bottom + 4;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = ::SelectObject(memory, dib);
    RECT all = {0, 0, width, height};
    ::FillRect(memory, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetTextColor(memory, RGB(0, 0, 0));
    ::SetBkMode(memory, TRANSPARENT);
    RECT at = {4, 2, width, height};
    ::DrawTextW(memory, units, count, &at, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    ::GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    const std::vector<DWORD> pixels(p, p + (size_t)width * height);
    ::SelectObject(memory, oldBitmap);
    ::SelectObject(memory, oldFont);
    ::DeleteObject(dib);
    ::DeleteObject(handle);
    ::DeleteDC(memory);
    return TrimmedInk(InkOf(pixels, width, height));
}

inline InkMask RenderedText(const LOGFONTA& font, const std::string& utf8)
{
    const std::vector<WCHAR> units = Utf16Of(utf8);
    return RenderedUnits(font, units.data(), (int)units.size());
}

// The best fit of the text's ink anywhere in the drawn ink, from 0 to 1: at
// each place, the smaller of the share of the text's ink found there and
// the share of the ink there that belongs to the text.
inline double BestPlacedMatch(const InkMask& drawn, const InkMask& text)
{
    const int textInk = text.Count();
    if (textInk == 0 || text.width > drawn.width || text.height > drawn.height)
        return 0.0;
    std::vector<POINT> inked;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.At(x, y))
                inked.push_back(POINT{x, y});
    // Ink of the drawn mask summed over rectangles.
    const int w = drawn.width, h = drawn.height;
    std::vector<int> sums((size_t)(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sums[(size_t)(y + 1) * (w + 1) + x + 1] = drawn.At(x, y) + sums[(size_t)y * (w + 1) + x + 1] +
                                                      sums[(size_t)(y + 1) * (w + 1) + x] - sums[(size_t)y * (w + 1) + x];
    auto inkIn = [&](int x, int y, int cx, int cy) {
        return sums[(size_t)(y + cy) * (w + 1) + x + cx] - sums[(size_t)y * (w + 1) + x + cx] -
               sums[(size_t)(y + cy) * (w + 1) + x] + sums[(size_t)y * (w + 1) + x];
    };
    double best = 0.0;
    for (int top = 0; top + text.height <= h; ++top)
        for (int left = 0; left + text.width <= w; ++left) {
            const int there = inkIn(left, top, text.width, text.height);
            if (there == 0)
                continue;
            int shared = 0;
            for (const POINT& p : inked)
                shared += drawn.At(left + p.x, top + p.y);
            best = (std::max)(best, (std::min)((double)shared / textInk, (double)shared / there));
        }
    return best;
}

// The fonts that windows draw names in: the system's interface fonts (the
// controls' default, the menus', the status bars', the captions', message
// boxes' and icon titles'), the browser's caption font, each plain and bold.
inline std::vector<LOGFONTA> InterfaceFonts()
{
    std::vector<LOGFONTA> fonts;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        for (const LOGFONTA& f : {metrics.lfCaptionFont, metrics.lfSmCaptionFont, metrics.lfMenuFont,
                                  metrics.lfStatusFont, metrics.lfMessageFont})
            fonts.push_back(f);
    LOGFONTA f = {};
    if (::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(f), &f, 0))
        fonts.push_back(f);
    if (::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(f), &f))
        fonts.push_back(f);
    LOGFONTA caption = {};
    caption.lfHeight = -10;
    caption.lfWeight = FW_NORMAL;
    caption.lfCharSet = DEFAULT_CHARSET;
    caption.lfPitchAndFamily = FF_SWISS;
    lstrcpynA(caption.lfFaceName, "Arial", LF_FACESIZE);
    fonts.push_back(caption);
    const size_t plain = fonts.size();
    for (size_t i = 0; i < plain; ++i) {
        LOGFONTA other = fonts[i];
        other.lfWeight = other.lfWeight >= FW_BOLD ? FW_NORMAL : FW_BOLD;
        fonts.push_back(other);
    }
    return fonts;
}

struct TextMatch
{
    double score = 0.0;
    LOGFONTA font = {};
};

// The text's best fit in the pixels over the interface fonts.
inline TextMatch MatchDrawnText(const std::vector<DWORD>& pixels, int width, int height, const std::string& utf8)
{
    const InkMask drawn = InkOf(pixels, width, height);
    TextMatch best;
    for (const LOGFONTA& font : InterfaceFonts()) {
        const double score = BestPlacedMatch(drawn, RenderedText(font, utf8));
        if (score > best.score) {
            best.score = score;
            best.font = font;
        }
    }
    return best;
}

// The letters of the text (UTF-8) that the font draws as it draws a
// character that no font has: its missing-glyph box. Each letter is drawn
// alone; one outside the Basic Multilingual Plane is compared with another
// such character.
inline std::vector<std::string> MissingLetters(const LOGFONTA& font, const std::string& utf8)
{
    static const WCHAR kNoCharacter[] = {0xFFFF};
    static const WCHAR kNoSupplementaryCharacter[] = {0xDBFF, 0xDFFD};
    const InkMask box = RenderedUnits(font, kNoCharacter, 1);
    const InkMask pairBox = RenderedUnits(font, kNoSupplementaryCharacter, 2);
    const std::vector<WCHAR> units = Utf16Of(utf8);
    std::vector<std::string> missing;
    for (size_t i = 0; i < units.size();) {
        const int length = units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size() ? 2 : 1;
        const InkMask letter = RenderedUnits(font, &units[i], length);
        if (letter == (length == 2 ? pairBox : box)) {
            char bytes[8] = "";
            const int n = ::WideCharToMultiByte(CP_UTF8, 0, &units[i], length, bytes, sizeof(bytes) - 1, nullptr,
                                                nullptr);
            missing.push_back(std::string(bytes, (std::max)(0, n)));
        }
        i += length;
    }
    return missing;
}

} // namespace uitest
