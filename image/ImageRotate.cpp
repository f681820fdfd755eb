// Quarter and half turns and rotation by any angle.
#include "image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/Interpolation.h"
#include "image/ResultTarget.h"

namespace {

// Quarter turns move 64 x 64 blocks so that both the rows read and the rows
// written stay in the processor cache.
const int32_t kBlock = 64;

// A position in pixel units, with y growing upwards. RotateFreeAngle uses it for the picture's
// corners and measures with Distance how close a turned corner comes to where an exact quarter or
// half turn would put it.
struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;
    FloatPoint() = default;
    FloatPoint(float px, float py) : x(px), y(py) {}
    float Distance(const FloatPoint& other) const
    {
        return std::sqrt((x - other.x) * (x - other.x) + (y - other.y) * (y - other.y));
    }
};

// The target of a turn: a fresh bitmap of the new size, and an alpha plane
// when the source has one.
bool PrepareTurnTarget(const CPxImage& source, CPxResultTarget& result, int32_t width, int32_t height)
{
    // The two failures are reported differently: a failed Allocate just returns false, while a
    // missing alpha plane goes through Fail with a message. On success the turn code may write
    // target alpha wherever the source has it, without checking again.
    if (!result.Allocate(width, height, source.BitsPerPixel(), 256))
        return false;
    if (source.HasAlpha() && !result.Image().CreateAlpha())
        return result.Fail("Can't allocate memory");
    return true;
}

// The source pixel that lands on target (X, Y): a clockwise turn takes
// (newHeight - 1 - Y, X), a counter-clockwise one (Y, newWidth - 1 - X).
template <bool Clockwise>
inline void TurnSource(int32_t X, int32_t Y, int32_t newWidth, int32_t newHeight, int32_t& sx, int32_t& sy)
{
    // A 3 x 2 source turned clockwise becomes 2 x 3, and target (0, 0) takes source (2, 0): the
    // bottom right pixel moves to the bottom left, as y counts upwards.
    if (Clockwise) {
        sx = newHeight - 1 - Y;
        sy = X;
    } else {
        sx = Y;
        sy = newWidth - 1 - X;
    }
}

// One block of target pixels at 4, 8 or 24 bits. Along a target row the
// source pixel moves by one source row, so the source address steps by the
// stride.
template <bool Clockwise>
void TurnPixelBlock(const CPxImage& source, CPxImage& target, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const uint32_t depth = source.BitsPerPixel();
    const int32_t newWidth = target.Width();
    const int32_t newHeight = target.Height();
    const uint8_t* sourceBits = source.RowPointer(0);
    // Signed, because the counter-clockwise walk goes down through the source rows and needs a
    // negative step.
    const ptrdiff_t sourceStride = static_cast<ptrdiff_t>(source.RowStride());
    // Clockwise: source row = X, so +1 row per target column; otherwise
    // source row = newWidth - 1 - X, so -1 row.
    const ptrdiff_t rowStep = Clockwise ? sourceStride : -sourceStride;
    for (int32_t Y = y0; Y < y1 && !source.m_abort; ++Y) {
        uint8_t* dst = target.RowPointer(Y);
        int32_t sx, sy;
        // Looked up once per target row for the 8 and 24-bit branches: along the row sx stays
        // fixed and sy changes by one, so adding rowStep replaces further lookups.
        TurnSource<Clockwise>(x0, Y, newWidth, newHeight, sx, sy);
        if (depth == 24) {
            const uint8_t* p = sourceBits + sy * sourceStride + 3 * static_cast<ptrdiff_t>(sx);
            uint8_t* q = dst + 3 * static_cast<size_t>(x0);
            for (int32_t X = x0; X < x1; ++X, p += rowStep, q += 3) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        } else if (depth == 8) {
            const uint8_t* p = sourceBits + sy * sourceStride + sx;
            for (int32_t X = x0; X < x1; ++X, p += rowStep)
                dst[X] = *p;
        } else {
            // Two 4-bit pixels share a byte, so no address step fits, and both positions are
            // worked out pixel by pixel. Images of 1 bit don't come this way; QuarterTurn sends
            // them to TurnBits.
            for (int32_t X = x0; X < x1; ++X) {
                TurnSource<Clockwise>(X, Y, newWidth, newHeight, sx, sy);
                target.WritePixelIndex(X, Y, source.PeekPixelIndex(sx, sy));
            }
        }
    }
}

// Turns the alpha plane by the same mapping as the pixels. Its rows are exactly one byte per pixel
// wide, so they are addressed by width rather than by stride. The target's plane must already
// exist.
template <bool Clockwise>
void TurnAlphaBlock(const CPxImage& source, CPxImage& target, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int32_t sourceWidth = source.Width();
    const int32_t newWidth = target.Width();
    const int32_t newHeight = target.Height();
    for (int32_t Y = y0; Y < y1; ++Y) {
        uint8_t* dst = target.m_alpha + static_cast<size_t>(Y) * newWidth;
        for (int32_t X = x0; X < x1; ++X) {
            int32_t sx, sy;
            TurnSource<Clockwise>(X, Y, newWidth, newHeight, sx, sy);
            dst[X] = source.m_alpha[static_cast<size_t>(sy) * sourceWidth + sx];
        }
    }
}

// 1-bit turn on packed bytes: only set bits are visited, and padding bits
// past the width are never read, so none can stray into the result.
template <bool Clockwise>
void TurnBits(CPxImage& source, CPxImage& target)
{
    // Walks the source instead of the target. Clear bits are skipped and set ones are combined by
    // OR, so the target bitmap has to start out as all zeros.
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const uint32_t targetStride = target.RowStride();
    uint8_t* targetBits = target.RowPointer(0);
    for (int32_t y = 0; y < height && !source.m_abort; ++y) {
        const uint8_t* src = source.RowPointer(y);
        // Source row y becomes target column X; source column x target row
        // x (clockwise: width - 1 - x).
        const int32_t X = Clockwise ? y : height - 1 - y;
        // A whole source row ends up in one target column, so its byte and bit are found once.
        // Column 10 is byte 1 with mask 0x20.
        const size_t byteInRow = static_cast<size_t>(X) >> 3;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (X & 7));
        for (int32_t j = 0; j * 8 < width && !source.m_abort; ++j) {
            const uint8_t bits = src[j];
            if (!bits)
                continue;
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t x = 8 * j + k;
                // In the last byte of a row, bits from the width onwards are padding: for a width
                // of 10, byte 1 holds just the two pixels 8 and 9.
                if (x >= width)
                    break;
                if (bits & (0x80 >> k)) {
                    const int32_t Y = Clockwise ? width - 1 - x : x;
                    targetBits[static_cast<size_t>(Y) * targetStride + byteInRow] |= mask;
                }
            }
        }
        source.ReportRowProgress(y, height);
    }
}

// Common body of both quarter turns. Width and height change places, the target is prepared, and
// the pixels and alpha are moved block by block. An abort ends the loops early but still leads to
// Deliver.
template <bool Clockwise>
bool QuarterTurn(CPxImage& self, CPxImage* destination)
{
    if (!self.HasPixels())
        return false;
    const int32_t newWidth = self.Height();
    const int32_t newHeight = self.Width();
    CPxResultTarget result(self, destination);
    if (!PrepareTurnTarget(self, result, newWidth, newHeight))
        return false;
    CPxImage* target = &result.Image();

    const bool packedBits = self.BitsPerPixel() == 1;
    // Handles all 1-bit pixels in one pass and reports its own progress. The block loop below then
    // moves only alpha for such images.
    if (packedBits)
        TurnBits<Clockwise>(self, *target);
    for (int32_t bandX = 0; bandX < newWidth && !self.m_abort; bandX += kBlock) {
        // The last block is cut to what remains: a width of 100 gives the bands 0 to 64 and 64 to
        // 100.
        const int32_t endX = bandX + kBlock < newWidth ? bandX + kBlock : newWidth;
        for (int32_t bandY = 0; bandY < newHeight && !self.m_abort; bandY += kBlock) {
            const int32_t endY = bandY + kBlock < newHeight ? bandY + kBlock : newHeight;
            if (!packedBits)
                TurnPixelBlock<Clockwise>(self, *target, bandX, endX, bandY, endY);
            if (self.m_alpha)
                TurnAlphaBlock<Clockwise>(self, *target, bandX, endX, bandY, endY);
        }
        if (!packedBits) {
            self.m_info.progress = static_cast<int32_t>(100LL * endX / newWidth);
            // Progress is caught up a band at a time, with one report per target column, because
            // no column is complete until all blocks of its band are done.
            for (int32_t X = bandX; X < endX; ++X)
                self.ReportRowProgress(X, newWidth);
        }
    }
    return result.Deliver();
}

}  // namespace

bool CPxImage::Rotate90Ccw(CPxImage* destination)
{
    return QuarterTurn<false>(*this, destination);
}

bool CPxImage::Rotate90Cw(CPxImage* destination)
{
    return QuarterTurn<true>(*this, destination);
}

// Sends pixel (j, i) to (width - 1 - j, height - 1 - i), so both the row order and the order
// within each row are reversed. The size stays the same, and the separate target keeps source rows
// from being overwritten before they are read.
bool CPxImage::Rotate180(CPxImage* destination)
{
    if (!m_dib)
        return false;
    const int32_t width = Width();
    const int32_t height = Height();
    CPxResultTarget result(*this, destination);
    if (!PrepareTurnTarget(*this, result, width, height))
        return false;
    CPxImage* target = &result.Image();

    const uint32_t depth = BitsPerPixel();
    for (int32_t i = 0; i < height && !m_abort; ++i) {
        m_info.progress = static_cast<int32_t>(100LL * i / height);
        const int32_t ty = height - 1 - i;
        const uint8_t* src = RowPointer(i);
        uint8_t* dst = target->RowPointer(ty);
        if (depth == 24) {
            const uint8_t* p = src;
            // Starts at the last pixel of the target row and steps back while the source pointer
            // steps forward, which mirrors the row.
            uint8_t* q = dst + 3 * static_cast<size_t>(width - 1);
            for (int32_t j = 0; j < width; ++j, p += 3, q -= 3) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
        } else if (depth == 8) {
            for (int32_t j = 0; j < width; ++j)
                dst[width - 1 - j] = src[j];
        } else {
            for (int32_t j = 0; j < width; ++j)
                target->WritePixelIndex(width - 1 - j, ty, PeekPixelIndex(j, i));
        }
        if (m_alpha) {
            const uint8_t* a = m_alpha + static_cast<size_t>(i) * width;
            uint8_t* b = target->m_alpha + static_cast<size_t>(ty) * width;
            for (int32_t j = 0; j < width; ++j)
                b[width - 1 - j] = a[j];
        }
        ReportRowProgress(i, height);
    }
    return result.Deliver();
}

// Works backwards from the target: for each target pixel it computes the source position and
// samples there, so the turned picture has no holes. Without keepSize the result grows to hold the
// whole turned picture; with it, the size stays and the corners are cut off.
bool CPxImage::RotateFreeAngle(float angle, CPxImage* destination, int32_t filter, int32_t edgeRule,
                               const PxRGBQuad* replacement, uint8_t rightAngleShortcut, uint8_t keepSize)
{
    if (destination == this)
        destination = nullptr;
    // An infinite angle or a NaN would run through the sine and cosine into the size and the
    // conversions to integer, so it is refused here.
    if (!m_dib || !std::isfinite(angle))
        return false;
    const int32_t width = Width();
    const int32_t height = Height();

    // Positive angles turn clockwise, and y counts up from the bottom row.
    const float theta = -angle * static_cast<float>(std::acos(0.0)) / 90.0f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);

    // Pixel centres lie on whole numbers, so the picture's outer edges lie half a pixel further
    // out: a width of 100 spans -0.5 to 99.5.
    FloatPoint corners[4] = {FloatPoint(-0.5f, -0.5f), FloatPoint(width - 0.5f, -0.5f), FloatPoint(-0.5f, height - 0.5f),
                             FloatPoint(width - 0.5f, height - 0.5f)};
    const FloatPoint oldP3 = corners[3];
    if (!keepSize) {
        for (FloatPoint& p : corners)
            p = FloatPoint(c * p.x - s * p.y, s * p.x + c * p.y);

        // Angles that come out as exact turns are handed to the methods that move pixels without
        // interpolation. The test is a quarter pixel at the far corner, so larger pictures need a
        // closer angle: at 1000 pixels from the origin it allows about 0.014 degrees. With
        // keepSize the shortcut isn't considered.
        if (rightAngleShortcut) {
            const FloatPoint& p3 = corners[3];
            if (p3.Distance(FloatPoint(height - 0.5f, 0.5f - width)) < 0.25f)
                return Rotate90Cw(destination);
            if (p3.Distance(FloatPoint(0.5f - height, width - 0.5f)) < 0.25f)
                return Rotate90Ccw(destination);
            if (p3.Distance(FloatPoint(0.5f - width, 0.5f - height)) < 0.25f)
                return Rotate180(destination);
            // A full turn or no turn: the picture is copied to the destination, or left as it is
            // when there is none.
            if (p3.Distance(oldP3) < 0.25f) {
                if (destination)
                    destination->CopyFrom(*this, true, true, true);
                return true;
            }
        }
    }

    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const FloatPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The extent of the turned corners, rounded to the nearest pixel. A 100 x 50 picture at 45
    // degrees spans 150 * 0.7071 = 106.07 both ways and becomes 106 x 106.
    const int32_t newWidth = static_cast<int32_t>(std::floor(maxX - minX + 0.5f));
    const int32_t newHeight = static_cast<int32_t>(std::floor(maxY - minY + 0.5f));
    // Places target column 0 so that the target is centred on the turned picture. Unturned corners
    // of a 100-wide picture give (99 - 99) / 2 = 0, so the two grids coincide.
    float sx = ((maxX + minX) - (newWidth - 1)) * 0.5f;
    float sy = ((maxY + minY) - (newHeight - 1)) * 0.5f;
    // Moves the origin to the middle of the picture, and centreX and centreY add the half size
    // back after the turn. At a width of 100, column 50 has fx = 0 and so stays the pivot at any
    // angle.
    if (keepSize) {
        sx -= 0.5f * width;
        sy -= 0.5f * height;
    }

    CPxResultTarget result(*this, destination);
    if (!PrepareTurnTarget(*this, result, newWidth, newHeight))
        return false;
    CPxImage* target = &result.Image();
    const PxRGBQuad white = {255, 255, 255, 0};
    const PxRGBQuad fill = replacement ? *replacement : white;
    const bool paletted = IsPaletted();
    const float centreX = keepSize ? 0.5f * newWidth : 0.0f;
    const float centreY = keepSize ? 0.5f * newHeight : 0.0f;

    for (int32_t Y = 0; Y < newHeight && !m_abort; ++Y) {
        m_info.progress = static_cast<int32_t>(100LL * Y / newHeight);
        if (m_info.escape)
            break;
        const float fy = sy + Y;
        uint8_t* dst = target->RowPointer(Y);
        uint8_t* alpha = target->m_alpha ? target->m_alpha + static_cast<size_t>(Y) * newWidth : nullptr;
        for (int32_t X = 0; X < newWidth && !m_abort; ++X) {
            const float fx = sx + X;
            // The inverse of the turn applied to the corners: the sign of the sine terms is
            // swapped, which leads from a target position back to the source.
            const float ox = fx * c + fy * s + centreX;
            const float oy = fy * c - fx * s + centreY;
            const PxRGBQuad colour = SampleInterpolated(ox, oy, filter, edgeRule, &fill);
            if (paletted) {
                target->WritePixelColor(X, Y, colour, false);
                // The alpha value comes out of the same sample as the colour, in its reserved
                // byte, so both are taken at the same position.
                if (alpha)
                    alpha[X] = colour.rgbReserved;
            } else {
                uint8_t* q = dst + 3 * static_cast<size_t>(X);
                q[0] = colour.rgbBlue;
                q[1] = colour.rgbGreen;
                q[2] = colour.rgbRed;
                if (alpha)
                    alpha[X] = colour.rgbReserved;
            }
        }
        ReportRowProgress(Y, newHeight);
    }

    // The result is kept so that the closing report of 100 percent goes out after delivery,
    // whether or not that succeeded.
    const bool delivered = result.Deliver();
    ReportProgress(100, 100);
    return delivered;
}
