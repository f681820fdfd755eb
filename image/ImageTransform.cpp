// Geometric operations that keep the pixel grid: grey conversion, flips,
// crop, shear, circular distortions and mosaic.
#include "image/Image.h"

#include <cmath>
#include <cstring>

#include "image/Interpolation.h"
#include "image/ResultTarget.h"

namespace {

// The weights add up to 1024, so the shift by 10 divides by their sum: white stays 255, and pure
// red gives 306 * 255 >> 10 = 76. The result is rounded down and cannot leave 0 to 255.
inline uint8_t LibraryGrey(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint8_t>((306 * red + 601 * green + 117 * blue) >> 10);
}

// Far or non-finite positions are outside any image; this keeps the integer
// conversions defined.
inline int32_t TruncateCoordinate(double v)
{
    const double limit = 1.0e9;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here and becomes -1000000000.
    if (!(v > -limit))
        return -static_cast<int32_t>(limit);
    if (v >= limit)
        return static_cast<int32_t>(limit);
    // The cast drops the fraction towards zero, so -0.5 becomes 0 and still hits the first column
    // or row, while -1.0 stays outside the image.
    return static_cast<int32_t>(v);
}

// Target (x, y) takes source (sx, sy), which may lie outside the source:
// the checked reads then give the background and alpha 0.
void CopyPixel(const CPxImage& source, CPxImage& target, int32_t x, int32_t y, int32_t sx, int32_t sy)
{
    // A paletted pixel moves as its index, which keeps the exact palette entry. Alpha lives in a
    // plane of its own and is written separately for both kinds of image.
    if (source.IsPaletted())
        target.WritePixelIndex(x, y, source.ReadPixelIndex(sx, sy));
    else
        target.WritePixelColor(x, y, source.ReadPixelColor(sx, sy, true), false);
    target.WriteAlpha(x, y, source.ReadAlpha(sx, sy));
}

// Both flips write into a copy shaped like the source; the selection does
// not follow the pixels and is dropped.
bool Flip(CPxImage& source, CPxImage* destination, bool vertical)
{
    if (!source.HasPixels())
        return false;
    // The loop reads source rows whose mirror positions have already been written, so the target
    // has to be an image apart from the source until Deliver.
    CPxResultTarget result(source, destination);
    if (!result.CopyOfSource(false, false))
        return false;
    CPxImage& target = result.Image();
    target.ClearSelection();

    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const uint32_t depth = source.BitsPerPixel();
    const size_t stride = source.RowStride();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* dst = target.RowPointer(y);
        if (vertical) {
            // Whole rows trade places, so the bytes inside a row, padding included, can be copied
            // as they are at any depth.
            memcpy(dst, source.RowPointer(height - 1 - y), stride);
        } else if (depth == 24) {
            // Reads backwards from the last pixel while writing forwards. The three bytes of a
            // pixel keep their order; reversing the row bytewise would swap blue and red.
            const uint8_t* p = source.RowPointer(y) + 3 * static_cast<size_t>(width - 1);
            uint8_t* q = dst;
            for (int32_t x = 0; x < width; ++x, p -= 3, q += 3) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
            // After the loop q stands just behind the last pixel, so this zeroes exactly the row's
            // padding. A width of 5 with a stride of 16 leaves one byte to clear.
            memset(q, 0, stride - 3 * static_cast<size_t>(width));
        } else if (depth == 8) {
            const uint8_t* src = source.RowPointer(y);
            for (int32_t x = 0; x < width; ++x)
                dst[x] = src[width - 1 - x];
            memset(dst + width, 0, stride - static_cast<size_t>(width));
        } else {
            // Several pixels share a byte at these depths, so the row is cleared first, spare bits
            // and padding included, and then built one index at a time.
            memset(dst, 0, stride);
            for (int32_t x = 0; x < width; ++x)
                target.WritePixelIndex(x, y, source.PeekPixelIndex(width - 1 - x, y));
        }
        source.ReportRowProgress(y, height);
    }
    // The row loop moves only the colour data. The alpha plane has to be turned the same way here,
    // or the transparency would stay behind at its old position.
    if (vertical)
        target.FlipAlpha();
    else
        target.MirrorAlpha();
    return result.Deliver();
}

}  // namespace

// Produces an 8-bit picture whose index is the grey value itself. Paletted sources go through a
// table with one grey value per palette entry, and 24-bit pixels are converted directly.
bool CPxImage::ToGrayscale(CPxImage* destination)
{
    if (!m_dib)
        return false;
    const int32_t width = Width();
    const int32_t height = Height();
    const uint32_t depth = BitsPerPixel();
    CPxResultTarget result(*this, destination);
    CPxImage& target = result.Image();

    // Indices beyond the palette keep the table's initial 0 and turn black. The table is filled
    // from this image's palette before the target gets its grey one.
    uint8_t grey[256] = {};
    const uint32_t entries = PaletteEntryCount() < 256 ? PaletteEntryCount() : 256;
    const PxRGBQuad* palette = PaletteEntries();
    for (uint32_t i = 0; i < entries; ++i)
        grey[i] = LibraryGrey(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);

    if (depth == 8) {
        target.CopyFrom(*this, true, true, true);
        if (!target.HasPixels())
            return result.Fail(target.LastError());
        // Padding bytes go through the table too; they carry no pixel.
        const uint32_t stride = target.RowStride();
        for (int32_t y = 0; y < height && !m_abort; ++y) {
            uint8_t* row = target.RowPointer(y);
            for (uint32_t i = 0; i < stride; ++i)
                row[i] = grey[row[i]];
        }
        target.SetGreyPalette();
    } else {
        if (!result.Allocate(width, height, 8, 0))
            return false;
        target.SetGreyPalette();
        // The target was newly allocated at another depth, so selection and alpha have to be
        // brought over separately; the 8-bit branch starts from a copy instead.
        target.CopySelection(*this);
        target.CopyAlpha(*this);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* dst = target.RowPointer(y);
            if (depth == 24) {
                // Pixels are stored as blue, green, red, which is why src[2] is passed as the red
                // value.
                const uint8_t* src = RowPointer(y);
                for (int32_t x = 0; x < width; ++x, src += 3)
                    dst[x] = LibraryGrey(src[2], src[1], src[0]);
            } else {
                for (int32_t x = 0; x < width; ++x)
                    dst[x] = grey[PeekPixelIndex(x, y)];
            }
        }
    }
    // A background index refers to the old palette and must pass through the same table as the
    // pixels: if entry 3 was pure red, index 3 becomes 76. The value -1 means that no index is set
    // and stays as it is.
    if (depth != 24 && m_info.backgroundIndex != -1)
        target.m_info.backgroundIndex = grey[static_cast<uint8_t>(m_info.backgroundIndex)];
    target.m_info.nearestValid = 0;
    return result.Deliver();
}

bool CPxImage::FlipVertically(CPxImage* destination)
{
    return Flip(*this, destination, true);
}

bool CPxImage::FlipHorizontally(CPxImage* destination)
{
    return Flip(*this, destination, false);
}

// Takes edges counted from the top left of the picture, with right and bottom exclusive. Edges
// beyond the image are clamped, and swapped pairs are accepted. The source is only read; pixels
// and alpha are copied into a new target.
bool CPxImage::Crop(int32_t left, int32_t top, int32_t right, int32_t bottom, CPxImage* destination)
{
    if (!m_dib)
        return false;
    const int32_t width = Width();
    const int32_t height = Height();
    auto clamp = [](int32_t v, int32_t size) { return v < 0 ? 0 : (v > size ? size : v); };
    left = clamp(left, width);
    right = clamp(right, width);
    top = clamp(top, height);
    bottom = clamp(bottom, height);
    // Checked after clamping, so a rectangle wholly outside the image is refused as well: with a
    // width of 200, edges 250 and 300 both become 200.
    if (left == right || top == bottom)
        return false;
    if (left > right) {
        const int32_t t = left;
        left = right;
        right = t;
    }

    // Picture rows count from the top, stored rows from the bottom.
    const int32_t first = height - (top > bottom ? top : bottom);
    // With a height of 100, top 10 and bottom 30 give first = 70 and to = 90, that is stored rows
    // 70 to 89. Taking the larger and the smaller edge makes a swapped pair give the same rows.
    const int32_t to = height - (top < bottom ? top : bottom);
    const int32_t newWidth = right - left;
    const int32_t newHeight = to - first;
    const uint32_t depth = BitsPerPixel();

    CPxResultTarget result(*this, destination);
    if (!result.Allocate(newWidth, newHeight, depth, PaletteEntryCount()))
        return false;
    CPxImage& target = result.Image();
    target.m_info.backgroundIndex = m_info.backgroundIndex;
    target.m_info.backgroundColour = m_info.backgroundColour;

    // The left edge may fall inside a byte at these depths, so rows cannot be copied bytewise and
    // each index is moved by itself.
    if (depth == 1 || depth == 4) {
        for (int32_t m = first; m < to; ++m) {
            // The 64-bit factor keeps the product from overflowing int32 on very tall images.
            m_info.progress = static_cast<int32_t>(100LL * m / to);
            for (int32_t x = left; x < right; ++x)
                target.WritePixelIndex(x - left, m - first, PeekPixelIndex(x, m));
            ReportRowProgress(m, to);
        }
    } else {
        // Pixels fill whole bytes here, so the divisions leave no remainder: at 24 bits, left = 10
        // starts at byte 30 and 20 columns take 60 bytes.
        const size_t offset = static_cast<size_t>(left) * depth / 8;
        const size_t bytes = static_cast<size_t>(newWidth) * depth / 8;
        for (int32_t i = first; i < to && !m_abort; ++i) {
            m_info.progress = static_cast<int32_t>(100LL * i / to);
            memcpy(target.RowPointer(i - first), RowPointer(i) + offset, bytes);
            ReportRowProgress(i, to);
        }
    }

    if (m_alpha) {
        if (!target.CreateAlpha())
            return result.Fail("Can't allocate memory");
        for (int32_t i = first; i < to; ++i) {
            // The alpha plane holds one byte per pixel without row padding, so its rows are
            // newWidth and width bytes apart, not a row stride.
            memcpy(target.m_alpha + static_cast<size_t>(i - first) * newWidth,
                   m_alpha + static_cast<size_t>(i) * width + left, static_cast<size_t>(newWidth));
            ReportRowProgress(i, to);
        }
    }
    return result.Deliver();
}

// Works backwards from each target pixel to the source position it shows, so no target pixel is
// left out. With xGain 0.5 and pivotY 10, row 14 reads two columns further right, which moves its
// content two columns left. The size stays the same, and what is pushed over an edge is lost.
bool CPxImage::Skew(float xGain, float yGain, int32_t pivotX, int32_t pivotY, uint8_t interpolate,
                    CPxImage* destination)
{
    if (!m_dib)
        return false;
    CPxResultTarget result(*this, destination);
    if (!result.CopyOfSource(true, true))
        return false;
    CPxImage& target = result.Image();

    const int32_t width = Width();
    const int32_t height = Height();
    // Guards the modulo below against a step of zero.
    const int32_t step = m_progressStep > 0 ? m_progressStep : 1;
    for (int32_t y = 0; y < height; ++y) {
        m_info.progress = static_cast<int32_t>(100LL * y / height);
        if (m_info.escape)
            break;
        for (int32_t x = 0; x < width; ++x) {
            const float nx = x + xGain * static_cast<float>(y - pivotY);
            const float ny = y + yGain * static_cast<float>(x - pivotX);
            if (interpolate) {
                const PxRGBQuad colour = SampleInterpolated(nx, ny, SampleFilterBilinear, EdgeRuleBackground, nullptr);
                target.WritePixelColor(x, y, colour, false);
                // The sampled colour brings its alpha along in rgbReserved.
                target.WriteAlpha(x, y, colour.rgbReserved);
                continue;
            }
            CopyPixel(*this, target, x, y, TruncateCoordinate(nx), TruncateCoordinate(ny));
        }
        if (y % step == 0)
            ReportProgress(y, height);
    }

    const bool delivered = result.Deliver();
    // The loop's last report is for a row below height, so completion is announced separately.
    ReportProgress(100, 100);
    return delivered;
}

// Distorts the part of the picture within a radius around the centre of the image, or of the
// selection box if there is a selection. Each selected target pixel works out the source position
// it shows, and CopyPixel fetches it. The type picks the mapping, and factor matters for type 2
// alone.
bool CPxImage::CircleWarp(int32_t type, int32_t radius, float factor, CPxImage* destination)
{
    if (!m_dib || type < 0 || type > 4)
        return false;
    CPxResultTarget result(*this, destination);
    if (!result.CopyOfSource(true, true))
        return false;
    CPxImage& target = result.Image();

    const int32_t width = Width();
    const int32_t height = Height();
    int32_t left = 0, right = width, bottom = 0, top = height;
    if (m_selection) {
        left = m_info.selectionBox.left;
        right = m_info.selectionBox.right;
        bottom = m_info.selectionBox.bottom;
        top = m_info.selectionBox.top;
    }
    const int32_t xc = (left + right) / 2;
    const int32_t yc = (bottom + top) / 2;
    double maxRadius = radius;
    // A radius of 0 stands for the distance from the centre to a corner of the area: 80 x 60
    // pixels give sqrt(40 * 40 + 30 * 30) = 50.
    if (radius == 0) {
        const double ex = xc - left;
        const double ey = yc - bottom;
        maxRadius = static_cast<double>(static_cast<int64_t>(std::sqrt(ex * ex + ey * ey)));
    }
    // The factor becomes a divisor, so 0 is replaced by 1.
    const double k = factor == 0.0f ? 1.0 : static_cast<double>(factor);
    const int32_t step = m_progressStep > 0 ? m_progressStep : 1;

    for (int32_t y = bottom; y < top; ++y) {
        m_info.progress = static_cast<int32_t>(100LL * y / height);
        if (m_info.escape)
            break;
        for (int32_t x = left; x < right; ++x) {
            if (!IsSelected(x, y))
                continue;
            const double dx = xc - x;
            const double dy = yc - y;
            const double r = std::sqrt(dx * dx + dy * dy);
            // Pixels at or beyond the radius keep this position outside the image, so CopyPixel
            // gives them the background and alpha 0.
            int32_t sx = -1, sy = -1;
            // As r is never negative, passing this test means that maxRadius is above 0, which the
            // divisions below rely on.
            if (r < maxRadius) {
                double a = std::atan2(dy, dx);
                if (type == 3) {
                    // The angle runs from -pi to pi. Its absolute value sends both halves of the
                    // circle to the same columns, from 0 to about half of right, while the radius
                    // picks the row.
                    sx = TruncateCoordinate(std::fabs(a * right * 0.15915494580678602));
                    sy = TruncateCoordinate(std::fabs(top * r / maxRadius));
                } else if (type == 4) {
                    // The offset runs from -16 to 15 within each group of 32 columns, so
                    // neighbouring pixels read two columns apart: x = 32 reads 16, 33 reads 18 and
                    // 63 reads 78.
                    sx = x + (x % 32) - 16;
                    sy = y;
                } else {
                    double rr = r;
                    // With maxRadius 100 and r 50, type 0 reads at distance 25 and enlarges the
                    // middle, and type 1 reads at about 70.7 and shrinks it. Both give rr = r at
                    // the rim, so the distortion fades out there. Type 2 keeps the distance and
                    // turns the angle further the larger r is.
                    if (type == 0)
                        rr = r * r / maxRadius;
                    else if (type == 1)
                        rr = std::sqrt(maxRadius * r);
                    else
                        a += r / k;
                    // (dx, dy) points from the pixel to the centre, so the
                    // source lies at the new distance on the same side.
                    sx = xc - TruncateCoordinate(rr * std::cos(a));
                    sy = yc - TruncateCoordinate(rr * std::sin(a));
                }
            }
            CopyPixel(*this, target, x, y, sx, sy);
        }
        if (y % step == 0)
            ReportProgress(y, top);
    }

    const bool delivered = result.Deliver();
    ReportProgress(100, 100);
    return delivered;
}

// Fills each block with the pixel at its top left corner in the picture. Samples come from this
// image and not from the target, and only selected pixels are replaced, though the sampled one
// need not be selected.
bool CPxImage::Mosaic(int32_t blockSize, CPxImage* destination)
{
    if (!m_dib || blockSize < 2)
        return false;
    CPxResultTarget result(*this, destination);
    CPxImage& target = result.Image();
    target.CopyFrom(*this, true, true, true);
    if (!target.HasPixels())
        return result.Fail(target.LastError());

    const int32_t width = Width();
    const int32_t height = Height();
    const bool paletted = IsPaletted();
    const int32_t step = m_progressStep > 0 ? m_progressStep : 1;
    // Blocks start at the top row of the picture, so a partial block falls
    // at the bottom.
    for (int32_t b = height - 1; b >= 0 && !m_abort; b -= blockSize) {
        // With a height of 10 and blocks of 4, b takes the stored rows 9, 5 and 1, and the last
        // block has only rows 1 and 0.
        for (int32_t y = b; y > b - blockSize && y >= 0; --y) {
            for (int32_t x0 = 0; x0 < width && !m_abort; x0 += blockSize) {
                const uint8_t index = paletted ? PeekPixelIndex(x0, b) : 0;
                const PxRGBQuad colour = ReadPixelColor(x0, b, true);
                for (int32_t x = x0; x < x0 + blockSize && x < width; ++x) {
                    if (!IsSelected(x, y))
                        continue;
                    if (paletted) {
                        target.WritePixelIndex(x, y, index);
                        target.WriteAlpha(x, y, colour.rgbReserved);
                    } else {
                        target.WritePixelColor(x, y, colour, true);
                    }
                }
            }
        }
        // Counts the picture rows finished from the top: for height 10 and blocks of 4, the first
        // two blocks give 4 and 8.
        const int32_t done = height - (b - blockSize) - 1;
        if (done % step == 0)
            ReportProgress(done, height);
    }

    const bool delivered = result.Deliver();
    ReportProgress(100, 100);
    return delivered;
}
