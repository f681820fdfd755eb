// Sub-pixel sampling of the image object with the numbered filters and edge
// rules. The free rotation calls the sampler once per target pixel, so taps
// that lie inside a true-colour image are read straight from the rows.
#include "image/Image.h"

#include <cmath>

#include "image/Interpolation.h"

namespace {

// Colour for positions that have no pixel: the caller's if one is given, otherwise white with a
// reserved byte of 0, which counts as fully transparent in an image with an alpha plane.
PxRGBQuad DefaultReplacement(const PxRGBQuad* replacement)
{
    if (replacement)
        return *replacement;
    const PxRGBQuad white = {255, 255, 255, 0};
    return white;
}

// Keeps far-away or non-finite positions inside the range where the integer
// conversions below are defined; such positions are outside any image.
inline float SaneCoordinate(float v)
{
    // 1.0e9 is well below the int32_t maximum of 2147483647, so adding 0.5 or a few taps to a
    // clamped position cannot overflow the integer.
    const float limit = 1.0e9f;
    // Written as a negation so that NaN, which fails every comparison, also ends up at -limit.
    if (!(v > -limit))
        return -limit;
    return v < limit ? v : limit;
}

}  // namespace

// If either coordinate is outside, both go through the mapping, the one that was in range
// included.
void CPxImage::MapOutsideCoordinates(int32_t& x, int32_t& y, int32_t edgeRule) const
{
    if (IsInside(x, y))
        return;
    x = static_cast<int32_t>(MapOutsideCoordinate(static_cast<int64_t>(x), Width(), edgeRule));
    y = static_cast<int32_t>(MapOutsideCoordinate(static_cast<int64_t>(y), Height(), edgeRule));
}

// Overwrites x and y without an inside test, so a caller that has already taken their floor must
// take it again.
void CPxImage::MapOutsideCoordinates(float& x, float& y, int32_t edgeRule) const
{
    x = MapOutsideCoordinate(x, Width(), edgeRule);
    y = MapOutsideCoordinate(y, Height(), edgeRule);
}

PxRGBQuad CPxImage::SampleWithEdge(int32_t x, int32_t y, int32_t edgeRule, const PxRGBQuad* replacement) const
{
    // A paletted pixel's reserved byte is the palette's; with an alpha plane
    // the plane holds the pixel's opacity instead.
    auto pixel = [this](int32_t px, int32_t py) {
        PxRGBQuad q = PeekPixelColor(px, py);
        if (m_alpha && IsPaletted())
            q.rgbReserved = PeekAlpha(px, py);
        return q;
    };
    if (m_dib && IsInside(x, y))
        return pixel(x, y);

    PxRGBQuad colour = DefaultReplacement(replacement);
    // With no pixels there is nothing to map onto, so an empty image gives the replacement under
    // every rule, the background rule included.
    if (!m_dib || Width() <= 0 || Height() <= 0)
        return colour;

    switch (edgeRule) {
    case EdgeRuleBackground:
        // Index -1 means that no background is set. Below 24 bits the index picks a palette entry;
        // at 24 bits it only signals that backgroundColour applies.
        if (m_info.backgroundIndex != -1) {
            if (BitsPerPixel() < 24)
                return PaletteColour(static_cast<uint8_t>(m_info.backgroundIndex));
            return m_info.backgroundColour;
        }
        return colour;
    case EdgeRuleTransparent:
        // With an alpha plane the replacement keeps its colour and loses its opacity. Without one,
        // the background colour stands in if there is one.
        if (m_alpha) {
            colour.rgbReserved = 0;
            return colour;
        }
        if (m_info.backgroundIndex >= 0)
            return BackgroundColour();
        return colour;
    case EdgeRuleWrap:
    case EdgeRuleRepeat:
    case EdgeRuleMirror:
        MapOutsideCoordinates(x, y, edgeRule);
        return pixel(x, y);
    default:
        return colour;
    }
}

// Works from the cheapest case to the dearest: nearest, then bilinear, then the wider kernels.
// Whole coordinates fall on pixels, so x = 2.25 lies a quarter of the way from column 2 to column
// 3.
PxRGBQuad CPxImage::SampleInterpolated(float x, float y, int32_t filter, int32_t edgeRule,
                                       const PxRGBQuad* replacement) const
{
    filter = NormaliseSampleFilter(filter);
    edgeRule = NormaliseEdgeRule(edgeRule);
    x = SaneCoordinate(x);
    y = SaneCoordinate(y);
    const int32_t width = Width();
    const int32_t height = Height();
    // These rules fold an outside position back onto the picture. The others give one constant
    // colour outside, which allows the early returns below.
    const bool mappingRule = edgeRule == EdgeRuleWrap || edgeRule == EdgeRuleRepeat || edgeRule == EdgeRuleMirror;

    // Adding 0.5 before the cast picks the closer pixel: 2.6 becomes 3.1 and then 3.
    // SampleWithEdge handles a missing bitmap itself, so this can precede the m_dib test.
    if (filter == SampleFilterNearest)
        return SampleWithEdge(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f), edgeRule, replacement);
    if (!m_dib)
        return DefaultReplacement(replacement);

    int32_t xi = SampleFloor(x);
    int32_t yi = SampleFloor(y);

    if (filter == SampleFilterBilinear) {
        // Floor -1 is still accepted because its right-hand tap is column 0. Beyond these limits
        // all four taps are outside.
        if (xi < -1 || xi >= width || yi < -1 || yi >= height) {
            // (-999, -999) is outside any image, so one lookup yields the colour that all four
            // taps would share.
            if (!mappingRule)
                return SampleWithEdge(-999, -999, edgeRule, replacement);
            MapOutsideCoordinates(x, y, edgeRule);
            xi = SampleFloor(x);
            yi = SampleFloor(y);
        }
        // Direct reads need all four taps inside and three-byte pixels without a palette.
        if (xi >= 0 && xi + 1 < width && yi >= 0 && yi + 1 < height && m_header.biClrUsed == 0) {
            // 8 fraction bits; the four weights add up to exactly 256.
            const uint32_t t1 = static_cast<uint16_t>((x - static_cast<float>(xi)) * 256.0f);
            const uint32_t t2 = static_cast<uint16_t>((y - static_cast<float>(yi)) * 256.0f);
            // Fractions 0.5 and 0.25 give t1 = 128 and t2 = 64, hence d = 32, b = 96, c = 32 and a
            // = 96, together 256. Deriving a by subtraction keeps that sum despite the truncated
            // shift.
            const uint32_t d = (t1 * t2) >> 8;
            const uint32_t b = t1 - d;
            const uint32_t c = t2 - d;
            const uint32_t a = 256 - t1 - c;
            const uint8_t* p0 = RowPointer(yi) + 3 * static_cast<size_t>(xi);
            const uint8_t* p1 = p0 + m_info.rowStride;
            PxRGBQuad out;
            // Weights totalling 256 keep the shifted sum within 255 and reproduce a flat area
            // exactly. Offset 3 is the same channel of the next pixel.
            out.rgbBlue = static_cast<uint8_t>((a * p0[0] + b * p0[3] + c * p1[0] + d * p1[3]) >> 8);
            out.rgbGreen = static_cast<uint8_t>((a * p0[1] + b * p0[4] + c * p1[1] + d * p1[4]) >> 8);
            out.rgbRed = static_cast<uint8_t>((a * p0[2] + b * p0[5] + c * p1[2] + d * p1[5]) >> 8);
            out.rgbReserved = 0;
            if (m_alpha) {
                const uint8_t* a0 = m_alpha + static_cast<size_t>(yi) * width + xi;
                // Alpha rows are exactly width bytes apart, while colour rows are rowStride apart.
                const uint8_t* a1 = a0 + width;
                out.rgbReserved = static_cast<uint8_t>((a * a0[0] + b * a0[1] + c * a1[0] + d * a1[1]) >> 8);
            }
            return out;
        }
        // Taken at the borders and for palettes, where colours have to be blended, not indices. At
        // x = -0.25, xi is -1 and t1 is 0.75, so the outside tap weighs 0.25 and column 0 weighs
        // 0.75.
        const float t1 = x - static_cast<float>(xi);
        const float t2 = y - static_cast<float>(yi);
        const float d = t1 * t2;
        const float b = t1 - d;
        const float c = t2 - d;
        const float a = 1.0f - t1 - c;
        const PxRGBQuad c00 = SampleWithEdge(xi, yi, edgeRule, replacement);
        const PxRGBQuad c10 = SampleWithEdge(xi + 1, yi, edgeRule, replacement);
        const PxRGBQuad c01 = SampleWithEdge(xi, yi + 1, edgeRule, replacement);
        const PxRGBQuad c11 = SampleWithEdge(xi + 1, yi + 1, edgeRule, replacement);
        PxRGBQuad out;
        out.rgbBlue = RoundToByte(a * c00.rgbBlue + b * c10.rgbBlue + c * c01.rgbBlue + d * c11.rgbBlue);
        out.rgbGreen = RoundToByte(a * c00.rgbGreen + b * c10.rgbGreen + c * c01.rgbGreen + d * c11.rgbGreen);
        out.rgbRed = RoundToByte(a * c00.rgbRed + b * c10.rgbRed + c * c01.rgbRed + d * c11.rgbRed);
        out.rgbReserved = m_alpha ? RoundToByte(a * c00.rgbReserved + b * c10.rgbReserved + c * c01.rgbReserved +
                                                d * c11.rgbReserved)
                                  : 0;
        return out;
    }

    // 4 x 4 taps, or 12 x 12 for Lanczos.
    const int32_t taps = SampleFilterTaps(filter);
    // Taps to the left of the floor: four taps cover xi - 1 to xi + 2, twelve cover xi - 5 to xi +
    // 6.
    const int32_t before = taps == 12 ? 5 : 1;
    // True only if the whole kernel misses the picture. With four taps, xi = -2 still reaches
    // column 0, but xi = -3 ends at column -1.
    if (xi + (taps - before - 1) < 0 || xi - before >= width || yi + (taps - before - 1) < 0 || yi - before >= height) {
        if (!mappingRule)
            return SampleWithEdge(-999, -999, edgeRule, replacement);
        MapOutsideCoordinates(x, y, edgeRule);
        xi = SampleFloor(x);
        yi = SampleFloor(y);
    }

    float wx[12];
    float wy[12];
    // The kernel is separable, so one weight list per axis is enough. The first tap may be
    // negative when the kernel overhangs an edge.
    const int32_t firstX = FilterTapWeights(filter, x, wx);
    const int32_t firstY = FilterTapWeights(filter, y, wy);

    float blue = 0.0f, green = 0.0f, red = 0.0f, alpha = 0.0f;
    if (firstX >= 0 && firstX + taps <= width && firstY >= 0 && firstY + taps <= height && !IsPaletted()) {
        for (int32_t j = 0; j < taps; ++j) {
            const uint8_t* row = RowPointer(firstY + j) + 3 * static_cast<size_t>(firstX);
            const uint8_t* alphaRow = m_alpha ? m_alpha + static_cast<size_t>(firstY + j) * width + firstX : nullptr;
            // Each row is summed with the x weights first and then scaled once by its y weight,
            // which saves a multiplication per tap.
            float rowBlue = 0.0f, rowGreen = 0.0f, rowRed = 0.0f, rowAlpha = 0.0f;
            for (int32_t i = 0; i < taps; ++i, row += 3) {
                rowBlue += wx[i] * row[0];
                rowGreen += wx[i] * row[1];
                rowRed += wx[i] * row[2];
                if (alphaRow)
                    rowAlpha += wx[i] * alphaRow[i];
            }
            blue += wy[j] * rowBlue;
            green += wy[j] * rowGreen;
            red += wy[j] * rowRed;
            alpha += wy[j] * rowAlpha;
        }
    } else {
        // The same weighted sum for palettes and overhanging kernels, with the edge rule supplying
        // each tap outside.
        for (int32_t j = 0; j < taps; ++j) {
            for (int32_t i = 0; i < taps; ++i) {
                const float w = wy[j] * wx[i];
                const PxRGBQuad c = SampleWithEdge(firstX + i, firstY + j, edgeRule, replacement);
                blue += w * c.rgbBlue;
                green += w * c.rgbGreen;
                red += w * c.rgbRed;
                alpha += w * c.rgbReserved;
            }
        }
    }

    PxRGBQuad out;
    // Sums stay in float until here, so that a partial sum outside 0..255 can still be balanced by
    // later taps.
    out.rgbBlue = RoundToByte(blue);
    out.rgbGreen = RoundToByte(green);
    out.rgbRed = RoundToByte(red);
    // Without an alpha plane the summed reserved bytes, which may come from the replacement, are
    // dropped.
    out.rgbReserved = m_alpha ? RoundToByte(alpha) : 0;
    return out;
}
