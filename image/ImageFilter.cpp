// Per-pixel and neighbourhood filters of the image object: negative,
// threshold, tone tables, dilation, pencil, RGB shift, noise, frosted glass
// and blending. The histogram lives in ImageHistogram.cpp.
#include "image/Image.h"
#include "image/ImageArea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The noise constants assume the 0..32767 range of the Windows run-time
// library's rand(); glibc's spans 31 bits, so only the low 15 are kept.
int32_t Rand15()
{
    return rand() & 0x7FFF;
}

// Works on its own copy of the colour, so the fourth member passes through unchanged.
PxRGBQuad Inverted(PxRGBQuad c)
{
    c.rgbRed = static_cast<uint8_t>(255 - c.rgbRed);
    c.rgbGreen = static_cast<uint8_t>(255 - c.rgbGreen);
    c.rgbBlue = static_cast<uint8_t>(255 - c.rgbBlue);
    return c;
}

// The table is indexed by raw channel values, so it must hold 256 entries.
PxRGBQuad Mapped(PxRGBQuad c, const uint8_t* table)
{
    c.rgbRed = table[c.rgbRed];
    c.rgbGreen = table[c.rgbGreen];
    c.rgbBlue = table[c.rgbBlue];
    return c;
}

// Dilate writes the largest value of each channel in the window; Pencil writes white minus the
// channel's spread, so flat areas turn white and edges dark.
enum class NeighbourhoodKind { Dilate, Pencil };

// Dilate and Pencil share their window walk over a copy of `source`.
bool RunNeighbourhood(CPxImage& source, CPxImage* destination, int32_t n, NeighbourhoodKind kind)
{
    if (!source.HasPixels())
        return false;
    if (n < 1)
        n = 1;
    // The window is half-open, from x - r1 up to but not including x + r2, and spans exactly n
    // pixels. For n = 3 it covers x-1..x+1; for n = 4 it covers x-2..x+1, so even sizes lean
    // towards lower coordinates. The 64-bit type keeps x + r2 from overflowing for a huge n.
    const int64_t r1 = n / 2;
    const int64_t r2 = n - n / 2;
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const PxLoopRules rules = {true, true, true};
    // Pixels are read from `source` and written to the copy, so a window never sees neighbours
    // that were already filtered. Progress is reported on `source`, not on the copy.
    return RunOnCopy(
        source, destination, rules, false, [&](int32_t y) { source.m_info.progress = PercentOf(y, height); },
        [&](CPxImage& target, int32_t x, int32_t y) {
            // The maxima start at the lowest value and the minima at the highest, so the first
            // colour taken replaces both.
            int32_t maxR = 0, maxG = 0, maxB = 0;
            int32_t minR = 255, minG = 255, minB = 255;
            auto take = [&](PxRGBQuad c) {
                maxR = std::max<int32_t>(maxR, c.rgbRed);
                maxG = std::max<int32_t>(maxG, c.rgbGreen);
                maxB = std::max<int32_t>(maxB, c.rgbBlue);
                minR = std::min<int32_t>(minR, c.rgbRed);
                minG = std::min<int32_t>(minG, c.rgbGreen);
                minB = std::min<int32_t>(minB, c.rgbBlue);
            };
            // Every position outside the picture reads the same background
            // colour, so a window reaching out counts it once and walks only
            // its part inside: a huge window costs no more than the picture.
            const int64_t left = x - r1, right = x + r2, bottom = y - r1, top = y + r2;
            // The upper bounds are exclusive, hence > rather than >=. With width 10 and n = 3, x =
            // 8 gives right = 10 and stays inside, while x = 9 gives 11 and brings in the
            // background.
            if (left < 0 || bottom < 0 || right > width || top > height)
                take(source.ReadPixelColor(-1, -1, true));
            // The window holds at least the pixel itself, since r2 is 1 or more, so the extremes
            // are real colours even for n = 1.
            for (int64_t j = std::max<int64_t>(bottom, 0); j < std::min<int64_t>(top, height); ++j)
                for (int64_t i = std::max<int64_t>(left, 0); i < std::min<int64_t>(right, width); ++i)
                    take(source.PeekPixelColor(static_cast<int32_t>(i), static_cast<int32_t>(j)));
            PxRGBQuad out = {0, 0, 0, 0};
            if (kind == NeighbourhoodKind::Dilate) {
                out.rgbRed = static_cast<uint8_t>(maxR);
                out.rgbGreen = static_cast<uint8_t>(maxG);
                out.rgbBlue = static_cast<uint8_t>(maxB);
            } else {
                // A channel ranging from 50 to 200 within the window gives 255 - 150 = 105. With n
                // = 1 the spread is zero and every pixel becomes white.
                out.rgbRed = static_cast<uint8_t>(255 - (maxR - minR));
                out.rgbGreen = static_cast<uint8_t>(255 - (maxG - minG));
                out.rgbBlue = static_cast<uint8_t>(255 - (maxB - minB));
            }
            target.WritePixelColor(x, y, out, false);
            return true;
        });
}

}  // namespace

// The weights add up to 1024, so the shift by 10 divides them out and white stays 255. The
// fraction is dropped: pure green gives 153255 >> 10 = 149.
uint8_t CPxImage::GreyLevel(PxRGBQuad c)
{
    return static_cast<uint8_t>((306 * c.rgbRed + 601 * c.rgbGreen + 117 * c.rgbBlue) >> 10);
}

void CPxImage::BrightnessContrastTable(int32_t brightness, int32_t contrast, uint8_t table[256])
{
    for (int32_t v = 0; v < 256; ++v) {
        // Contrast is a percentage change of slope around the pivot 128: 0 keeps the slope, -100
        // flattens the curve to 128 + brightness, and lower values invert it. Brightness 10 with
        // contrast 50 turns 0 into 138 - 192 = -54, stored as 0. Converting to double first keeps
        // extreme arguments from overflowing an int.
        const double value = double(brightness) + 128 + (double(contrast) + 100) * 0.01 * (v - 128);
        // Clamp before converting: an out-of-range double has no integer value.
        table[v] = value <= 0.0 ? 0 : value >= 255.0 ? 255 : static_cast<uint8_t>(static_cast<int64_t>(value));
    }
}

bool CPxImage::GammaTable(float gamma, uint8_t table[256])
{
    // Written as a negated comparison so that NaN is rejected too. The table is left untouched on
    // failure.
    if (!(gamma > 0.0f) || std::isinf(gamma))
        return false;
    const double e = 1.0 / gamma;
    // Dividing by k scales the curve so that its top end lands on 255, up to rounding. For gamma
    // 2, e is 0.5 and k about 0.0626, so 64 becomes 8 / 0.0626, stored as 127: gammas above 1
    // brighten the midtones.
    const double k = std::pow(255.0, e) * (1.0 / 255);
    // For tiny gammas 255^e overflows; the same curve is then taken in the
    // form that stays finite.
    const bool overflows = !std::isfinite(k) || k == 0.0;
    for (int32_t v = 0; v < 256; ++v) {
        // In the first form the base never exceeds 1, so the power cannot overflow however large e
        // is.
        const double value =
            overflows ? 255.0 * std::pow(v / 255.0, e) : std::pow(static_cast<double>(v), e) / k;
        table[v] = !(value > 0.0) ? 0 : value >= 255.0 ? 255 : static_cast<uint8_t>(static_cast<int64_t>(value));
    }
    return true;
}

bool CPxImage::Negative(CPxImage* destination)
{
    if (!HasPixels())
        return false;
    // Each pixel is read before it is written, so this image is read even
    // when it is also the target.
    CPxImage* target = InPlaceTarget(*this, destination);
    if (!target)
        return false;

    const PxArea area = ProcessingArea(*this);
    // Three routes: 24-bit images change their pixels, grey palettes change their indices, and
    // other palettes change their colours.
    if (BitsPerPixel() == 24) {
        if (area.masked) {
            for (int32_t y = area.bottom; y < area.top; ++y)
                for (int32_t x = area.left; x < area.right; ++x)
                    if (IsSelected(x, y))
                        target->WritePixelColor(x, y, Inverted(ReadPixelColor(x, y, true)), false);
        } else {
            // With no mask the whole buffer is complemented, row padding included. For a byte, ~b
            // equals 255 - b, so 10 becomes 245.
            const uint8_t* from = m_info.bits;
            uint8_t* to = target->m_info.bits;
            for (uint32_t i = 0; i < m_header.biSizeImage; ++i)
                to[i] = static_cast<uint8_t>(~from[i]);
        }
        target->m_info.backgroundColour = Inverted(BackgroundColour());
    } else if (HasGreyPalette()) {
        // Changing indices instead of palette entries touches single pixels, which lets the
        // selection be honoured.
        for (int32_t y = area.bottom; y < area.top; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                if (!area.masked || IsSelected(x, y))
                    target->WritePixelIndex(x, y, static_cast<uint8_t>(~ReadPixelIndex(x, y)));
    } else {
        // A palette entry is shared by all pixels that use it, so this route affects the whole
        // picture whatever is selected.
        const uint32_t count = target->PaletteEntryCount();
        for (uint32_t i = 0; i < count; ++i)
            target->SetPaletteQuad(static_cast<uint8_t>(i), Inverted(target->PaletteColour(static_cast<uint8_t>(i))));
    }
    return true;
}

bool CPxImage::Threshold(uint8_t level, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    if (BitsPerPixel() == 1)
        return true;
    // Passing this image as its own destination means the same as passing none: the result
    // replaces this image at the end.
    if (destination == this)
        destination = nullptr;

    CPxImage result(static_cast<uint32_t>(Width()), Height(), 1, IMAGE_TYPE_UNKNOWN);
    if (!result.HasPixels()) {
        SetLastError(result.LastError());
        return false;
    }
    // The walk writes only ones, so pixels at or below the level rely on this fill. The comparison
    // is strict: with level 127, grey 127 stays 0 and 128 becomes 1, and level 255 leaves
    // everything 0.
    result.FillBits(0);
    const int32_t height = Height();
    // The area is the full picture with no mask, so a selection does not limit the result.
    const PxArea whole = {0, 0, Width(), height, false};
    const PxLoopRules rules = {false, true, true};
    WalkArea(
        *this, whole, rules, [&](int32_t y) { m_info.progress = PercentOf(y, height); },
        [&](int32_t x, int32_t y) {
            if (GreyLevel(ReadPixelColor(x, y, true)) > level)
                result.WritePixelIndex(x, y, 1);
            return true;
        });
    result.SetPaletteColour(0, 0, 0, 0, 0);
    result.SetPaletteColour(1, 255, 255, 255, 0);
    return destination ? destination->TakeOver(result) : TakeOver(result);
}

bool CPxImage::BrightnessContrast(int32_t brightness, int32_t contrast, CPxImage* destination)
{
    uint8_t table[256];
    // No pixel check is needed here, as ApplyLookupTable makes it before using the table.
    BrightnessContrastTable(brightness, contrast, table);
    return ApplyLookupTable(table, destination);
}

bool CPxImage::GammaCorrect(float gamma, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    uint8_t table[256];
    if (!GammaTable(gamma, table)) {
        SetLastError("Gamma must be a positive number");
        return false;
    }
    return ApplyLookupTable(table, destination);
}

bool CPxImage::ApplyLookupTable(const uint8_t* table, CPxImage* destination)
{
    if (!HasPixels() || !table)
        return false;
    CPxImage* target = InPlaceTarget(*this, destination);
    if (!target)
        return false;

    const bool truecolour = !IsPaletted();
    // The 8-bit grey case with a selection treats the index as the grey level and rewrites single
    // pixels. Other paletted images go through their palette below, where one changed entry
    // recolours every pixel using it.
    if (truecolour || (BitsPerPixel() == 8 && HasGreyPalette() && HasSelection())) {
        const PxArea area = ProcessingArea(*this);
        const PxLoopRules rules = {true, false, true};
        WalkArea(
            *this, area, rules, [&](int32_t y) { m_info.progress = static_cast<int32_t>(y * (100.0 / area.top)); },
            [&](int32_t x, int32_t y) {
                if (truecolour)
                    target->WritePixelColor(x, y, Mapped(ReadPixelColor(x, y, true), table), false);
                else
                    target->WritePixelIndex(x, y, table[ReadPixelIndex(x, y)]);
                return true;
            });
        return true;
    }
    MapPalette(*this, *target, [table](PxRGBQuad c) { return Mapped(c, table); });
    return true;
}

bool CPxImage::Dilate(int32_t windowSize, CPxImage* destination)
{
    return RunNeighbourhood(*this, destination, windowSize, NeighbourhoodKind::Dilate);
}

bool CPxImage::Pencil(int32_t windowSize, CPxImage* destination)
{
    return RunNeighbourhood(*this, destination, windowSize, NeighbourhoodKind::Pencil);
}

bool CPxImage::AdjustRgb(int32_t redOffset, int32_t greenOffset, int32_t blueOffset, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    CPxImage* target = InPlaceTarget(*this, destination);
    if (!target)
        return false;

    // The sums are 64-bit, so an offset near the int limits cannot overflow before ClampToByte
    // narrows the result.
    auto shifted = [&](PxRGBQuad c) {
        c.rgbRed = ClampToByte(int64_t(c.rgbRed) + redOffset);
        c.rgbGreen = ClampToByte(int64_t(c.rgbGreen) + greenOffset);
        c.rgbBlue = ClampToByte(int64_t(c.rgbBlue) + blueOffset);
        return c;
    };

    if (IsPaletted()) {
        MapPalette(*this, *target, shifted);
        return true;
    }
    const PxLoopRules rules = {true, false, true};
    WalkArea(
        *this, ProcessingArea(*this), rules, [](int32_t) {},
        [&](int32_t x, int32_t y) {
            target->WritePixelColor(x, y, shifted(ReadPixelColor(x, y, true)), false);
            return true;
        });
    return true;
}

bool CPxImage::AddNoise(int32_t level, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    CPxImage* target = InPlaceTarget(*this, destination);
    if (!target)
        return false;

    // The scale is about 1/32767, so the random factor runs from -0.5 to 0.5 and the shift covers
    // half of `level` either way: level 20 gives -10 to 10. The cast truncates towards zero, so
    // level 1 changes nothing.
    const float scale = 3.0518509e-5f;
    auto noisy = [&](uint8_t channel) {
        const double shift = (Rand15() * scale - 0.5) * level;
        return ClampToByte(int64_t(channel) + static_cast<int64_t>(shift));
    };

    const PxArea area = ProcessingArea(*this);
    const PxLoopRules rules = {true, false, true};
    WalkArea(
        *this, area, rules, [&](int32_t y) { m_info.progress = PercentOf(y, area.top); },
        [&](int32_t x, int32_t y) {
            PxRGBQuad c = ReadPixelColor(x, y, true);
            // Each channel draws its own random number, so the noise is coloured, not grey.
            c.rgbRed = noisy(c.rgbRed);
            c.rgbGreen = noisy(c.rgbGreen);
            c.rgbBlue = noisy(c.rgbBlue);
            target->WritePixelColor(x, y, c, false);
            return true;
        });
    return true;
}

bool CPxImage::FrostedGlass(int32_t radius, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    // Gives -radius to radius, truncated towards zero. For radius 5 a draw of 0 gives -5 and 32767
    // gives 5; the ends need the extreme draws, while 0 is the likeliest result.
    auto offset = [radius]() { return static_cast<int32_t>((Rand15() / 32767.0 - 0.5) * 2.0 * radius); };
    const int32_t height = Height();
    const bool paletted = IsPaletted();
    const PxLoopRules rules = {true, true, true};
    return RunOnCopy(
        *this, destination, rules, false, [&](int32_t y) { m_info.progress = PercentOf(y, height); },
        [&](CPxImage& target, int32_t x, int32_t y) {
            const int64_t dx = offset();
            const int64_t dy = offset();
            int32_t sx = x, sy = y;
            // If either coordinate falls outside, both offsets are dropped and the pixel keeps its
            // own value. With x = 2 and dx = -4 the vertical shift is ignored as well.
            if (x + dx >= 0 && x + dx < Width() && y + dy >= 0 && y + dy < Height()) {
                sx = static_cast<int32_t>(x + dx);
                sy = static_cast<int32_t>(y + dy);
            }
            if (paletted)
                target.WritePixelIndex(x, y, ReadPixelIndex(sx, sy));
            else
                target.WritePixelColor(x, y, ReadPixelColor(sx, sy, true), false);
            // Alpha comes from the same source pixel as the colour, so the two stay together.
            target.WriteAlpha(x, y, ReadAlpha(sx, sy));
            return true;
        });
}

bool CPxImage::BlendImage(const CPxImage* overlay, int32_t x0, int32_t y0, int32_t opacity, CPxImage* destination)
{
    if (!HasPixels() || !overlay)
        return false;
    if (destination == this)
        destination = nullptr;
    // Blending writes to a copy while reading this image, so the base colours stay original even
    // if `overlay` is this image.
    CPxImage work;
    work.CopyFrom(*this, true, true, true);
    if (!work.HasPixels()) {
        SetLastError("Can't allocate memory");
        return false;
    }

    // Only the low eight bits count: 0 keeps the base, 255 replaces it, and 256 wraps to 0.
    const int32_t o = opacity & 0xFF;
    const int32_t width = Width();
    const int32_t height = Height();
    const int64_t overlayRight = int64_t(x0) + overlay->Width();
    const int64_t overlayBottom = int64_t(y0) + overlay->Height();
    // t counts rows from the top, whereas pixel rows count from the bottom, hence the height - 1 -
    // t conversions. With height 100 and y0 = 10, t = 10 pairs row 89 with the overlay's top row.
    for (int32_t t = 0; t < height; ++t) {
        if (t < y0 || t >= overlayBottom)
            continue;
        for (int32_t x = 0; x < width; ++x) {
            // Negative positions clip the overlay: with x0 = -5, column 0 reads overlay column 5.
            if (x < x0 || x >= overlayRight)
                continue;
            const PxRGBQuad base = ReadPixelColor(x, height - 1 - t, true);
            const PxRGBQuad over = overlay->ReadPixelColor(x - x0, overlay->Height() - 1 - (t - y0), true);
            PxRGBQuad out = base;
            // The weights add up to 255, so the result stays within a byte. With o = 128, base 100
            // and overlay 200 give 38300 / 255 = 150.
            out.rgbRed = static_cast<uint8_t>((base.rgbRed * (255 - o) + over.rgbRed * o) / 255);
            out.rgbGreen = static_cast<uint8_t>((base.rgbGreen * (255 - o) + over.rgbGreen * o) / 255);
            out.rgbBlue = static_cast<uint8_t>((base.rgbBlue * (255 - o) + over.rgbBlue * o) / 255);
            work.WritePixelColor(x, height - 1 - t, out, false);
        }
    }
    return destination ? destination->TakeOver(work) : TakeOver(work);
}
