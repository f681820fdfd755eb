// CPxImage::StampText: a text label, optionally on a rounded box, drawn
// into the image's pixels through GDI.
#define NOMINMAX
#include <windows.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/Image.h"
#include "image/TextStamp.h"

// Draws the label white on black into an off-screen 24-bit bitmap, then uses that as a mask for
// setting image pixels. StampText measures the text first, derives box, margin and corner radius
// from that size, and paints the box before the text so that the text stays on top. Image rows
// count from the bottom while y counts from the top; baseRow holds the converted position. The
// record's font is copied bytewise into a LOGFONTA, which needs the equal sizes checked here.
static_assert(sizeof(PxLogFont) == sizeof(LOGFONTA), "font record layouts differ");

namespace {

// Corner inset of box column i (of n) for radius r: the rows left out at the
// top and at the bottom of that column.
int32_t CornerInset(int32_t i, int32_t n, int32_t r)
{
    double d;
    if (i <= r)
        d = i - r;
    else if (i >= n - r - 1)
        d = n - i - r - 1;
    else
        return 0;
    // For r = 10, column 0 has d = -10 and inset 10, column 5 gives 10.5 - 8.66, cut to 1, and
    // column 10 gives 0. The right side mirrors this.
    return int32_t(r + 0.5 - sqrt(double(r) * r - d * d));
}

// The label in UTF-16. GDI's A text functions would read its bytes in the
// code page of the font's character set (Windows-1252 for a Western font),
// not in the process's code page that the text is written in.
std::vector<WCHAR> LabelUnits(const char* text, int length)
{
    std::vector<WCHAR> units;
    // This first call only counts the units; the API rejects a zero length, so an empty label
    // skips it.
    const int count = length > 0 ? MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0) : 0;
    if (count > 0) {
        units.resize(count);
        MultiByteToWideChar(CP_ACP, 0, text, length, units.data(), count);
    }
    return units;
}

}  // namespace

int32_t CPxImage::StampText(HDC dc, int32_t x, int32_t y, TextStampRecord* record, bool setAlpha)
{
    if (!m_dib || !record) return -1;
    HDC screen = nullptr;
    if (!dc) dc = screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(dc);

    LOGFONTA logFont;
    memcpy(&logFont, &record->font, sizeof(logFont));
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    HFONT font = CreateFontIndirectA(&logFont);
    HFONT useFont = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const PxRGBQuad textColour = PxQuadFromColorRef(record->textColour);
    const PxRGBQuad boxColour = PxQuadFromColorRef(record->boxColour);

    // These corrections are written into the caller's record and remain after the call.
    if (record->alignment < 0 || record->alignment > 2) record->alignment = 1;
    if (record->cornerPercent > 50) record->cornerPercent = 10;
    // The negated comparison also catches NaN, which a plain test for below zero would let
    // through.
    if (!(record->opacity >= 0.0f) || record->opacity > 1.0f) record->opacity = 0.0f;

    HGDIOBJ oldFont = SelectObject(memory, useFont);
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, OPAQUE);
    const int textLength = int(strnlen(record->text, sizeof(record->text)));
    const std::vector<WCHAR> label = LabelUnits(record->text, textLength);
    int32_t lines = 1;
    for (int i = 0; i < textLength; ++i)
        if (record->text[i] == '\r') ++lines;
    RECT measure = {0, 0, 0, 0};
    DrawTextW(memory, label.data(), int(label.size()), &measure, DT_NOPREFIX | DT_CALCRECT);
    int32_t tw = measure.right - measure.left;
    const int32_t th = measure.bottom - measure.top;
    // Slanted glyphs can lean past the measured width, so half a line's height is added: 10 for th
    // = 40 and 2 lines.
    if (logFont.lfItalic) tw += th / 2 / lines;

    int32_t r = 0, m = 0;
    if (record->hasBackground) {
        // With 20-pixel lines and 50 percent, r is 10, m is 2 and the width grows by 6.
        r = (th / lines) * record->cornerPercent / 100;
        m = int32_t(r * 0.29289);
        tw += th / lines / 3;
    }
    const int32_t n = tw + 2 * m;
    const int32_t h = th + 2 * m;

    CPxImage stamp(IMAGE_TYPE_UNKNOWN);
    if (n > 0 && h > 0) {
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = n;
        info.biHeight = h;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP section =
            CreateDIBSection(memory, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section) {
            // DIB rows are padded to 4 bytes: n = 101 needs 303 bytes and takes 304.
            memset(bits, 0, size_t((uint32_t(n) * 3 + 3) & ~3u) * size_t(h));
            HGDIOBJ oldBitmap = SelectObject(memory, section);
            RECT area = {0, 0, tw, th};
            DrawTextW(memory, label.data(), int(label.size()), &area, UINT(record->alignment) | DT_NOPREFIX);
            // GDI may batch drawing calls, so they are completed before the bitmap's bits are
            // read.
            GdiFlush();
            SelectObject(memory, oldBitmap);
            stamp.CreateFromHBitmap(section, nullptr);
            DeleteObject(section);
        }
    }

    int32_t left = x;
    if (record->alignment == 1) left -= n / 2;
    if (record->alignment == 2) left -= n;
    if (left < 0) left = 0;
    // y names the label's lowest row: with height 100 and y = 90 it starts at row 9 from the
    // bottom and extends upwards.
    const int32_t baseRow = Height() - y - 1;

    if (record->hasBackground) {
        const float opacity = record->opacity;
        const bool blend = opacity > 0.0f && opacity < 1.0f;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t inset = CornerInset(i, n, r);
            for (int32_t j = inset; j < h - inset; ++j) {
                const int32_t px = left + i, py = baseRow + j;
                if (!IsInside(px, py)) continue;
                PxRGBQuad colour = boxColour;
                if (blend) {
                    const PxRGBQuad old = ReadPixelColor(px, py, false);
                    // Opacity 0.25 with old value 200 and box value 100 gives 50 + 75 = 125.
                    colour.rgbBlue = uint8_t(old.rgbBlue * opacity + boxColour.rgbBlue * (1.0f - opacity));
                    colour.rgbGreen = uint8_t(old.rgbGreen * opacity + boxColour.rgbGreen * (1.0f - opacity));
                    colour.rgbRed = uint8_t(old.rgbRed * opacity + boxColour.rgbRed * (1.0f - opacity));
                }
                WritePixelColor(px, py, colour, setAlpha);
            }
        }
    }

    if (stamp.HasPixels()) {
        for (int32_t j = 0; j < stamp.Height(); ++j) {
            const uint8_t* row = stamp.RowPointer(j);
            // The text fills the top th rows of the stamp, so it begins at j = 2m; subtracting m
            // leaves a margin of m below it. Any non-zero blue byte counts as text, so smoothed
            // edges get the full colour.
            for (int32_t i = 0; i < stamp.Width(); ++i)
                if (row[3 * i] != 0) WritePixelColor(left + m + i, baseRow - m + j, textColour, setAlpha);
        }
    }

    SelectObject(memory, oldFont);
    // Deleted only after the old font is selected back; the stock fallback is not ours to delete.
    if (font) DeleteObject(font);
    DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
    return 1;
}
