// Size changes of the image object: resize by three methods, thumbnails,
// canvas margins. These run for every thumbnail of a folder, so the pixel
// loops work on row pointers and precomputed column tables.
#include "image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "image/AreaShrink.h"
#include "image/Interpolation.h"
#include "image/ResultTarget.h"

namespace {

// Holds a coordinate inside 0 to size - 1, so positions that rounding or a filter's reach push
// past an edge repeat the edge pixel. The size must be at least 1; for size 10, -2 gives 0 and 12
// gives 9.
inline int32_t ClampIndex(int32_t v, int32_t size)
{
    if (v < 0)
        return 0;
    return v >= size ? size - 1 : v;
}

// One source column per target column, truncating pos = x * scale.
std::vector<int32_t> TruncatedColumns(int32_t count, float scale, int32_t limit)
{
    // Computed once per image rather than per row, because the columns don't depend on y. For 100
    // source columns shrunk to 40 the scale is 2.5, so target column 39 reads 97.5, truncated to
    // 97. The clamp covers a product that float rounding carries up to limit.
    std::vector<int32_t> columns(static_cast<size_t>(count));
    for (int32_t x = 0; x < count; ++x)
        columns[x] = ClampIndex(static_cast<int32_t>(static_cast<float>(x) * scale), limit);
    return columns;
}

// The prologue of every resize row: false when the abort byte or the escape
// code ends the work.
bool RowStart(CPxImage& source, int32_t y, int32_t total)
{
    if (source.m_abort)
        return false;
    // The multiplication is done in 64 bits because 100 * y would overflow 32 bits beyond about 21
    // million rows. As y stays below total, the value set here stops at 99.
    source.m_info.progress = static_cast<int32_t>(100LL * y / total);
    return source.m_info.escape == 0;
}

// Copies the single source pixel at the truncated position, so no new colours arise and a palette
// image keeps its exact indices. Cancelling leaves the remaining rows unwritten and returns
// normally; Resize then carries on to its delivery step.
void ResizeNearest(CPxImage& source, CPxImage& target, float xScale, float yScale)
{
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const int32_t newWidth = target.Width();
    const int32_t newHeight = target.Height();
    const std::vector<int32_t> columns = TruncatedColumns(newWidth, xScale, width);
    const bool trueColour = source.BitsPerPixel() == 24;

    for (int32_t y = 0; y < newHeight; ++y) {
        if (!RowStart(source, y, newHeight))
            break;
        // Rows follow the same truncation rule as the column table, and the alpha pass in Resize
        // repeats both, so in this mode colour and alpha come from the same source pixel.
        const int32_t sy = ClampIndex(static_cast<int32_t>(static_cast<float>(y) * yScale), height);
        if (trueColour) {
            const uint8_t* src = source.RowPointer(sy);
            uint8_t* dst = target.RowPointer(y);
            for (int32_t x = 0; x < newWidth && !source.m_abort; ++x) {
                // The table holds pixel columns, not byte offsets, hence the factor of 3 for
                // 24-bit pixels. Widening before the multiplication keeps the offset out of 32-bit
                // overflow.
                const uint8_t* p = src + 3 * static_cast<size_t>(columns[x]);
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
                dst += 3;
            }
        } else {
            // Same palette on both sides, so the index carries the colour.
            for (int32_t x = 0; x < newWidth && !source.m_abort; ++x)
                target.WritePixelIndex(x, y, source.PeekPixelIndex(columns[x], sy));
        }
        source.ReportRowProgress(y, newHeight);
    }
}

// Blends the four source pixels around each target position, weighted by how near they are.
// Columns and horizontal fractions are prepared once, the vertical ones once per row. However
// strong the shrink, no more than four pixels are read per target pixel, which is why Resize
// prefers the area average for true-colour shrinks.
void ResizeBilinear(CPxImage& source, CPxImage& target, float xScale, float yScale)
{
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const int32_t newWidth = target.Width();
    const int32_t newHeight = target.Height();
    const bool trueColour = source.BitsPerPixel() == 24;

    std::vector<int32_t> x0(static_cast<size_t>(newWidth)), x1(static_cast<size_t>(newWidth));
    std::vector<float> fracX(static_cast<size_t>(newWidth));
    for (int32_t x = 0; x < newWidth; ++x) {
        const float fx = static_cast<float>(x) * xScale;
        const int32_t ix = ClampIndex(static_cast<int32_t>(fx), width);
        x0[x] = ix;
        // At the right edge both columns become the last one, so the blend returns that pixel
        // unchanged. Widening 2 columns to 4 gives a scale of 0.5: x = 1 lies at 0.5 and mixes
        // columns 0 and 1 equally, while x = 3 lies at 1.5 and takes column 1 twice.
        x1[x] = ix + 1 < width ? ix + 1 : width - 1;
        fracX[x] = fx - static_cast<float>(ix);
    }

    for (int32_t y = 0; y < newHeight; ++y) {
        if (!RowStart(source, y, newHeight))
            break;
        const float fy = static_cast<float>(y) * yScale;
        const int32_t iy = ClampIndex(static_cast<int32_t>(fy), height);
        // The row below the blend is clamped like the columns, so the last source row is paired
        // with itself instead of reading past the bitmap.
        const int32_t iy1 = iy + 1 < height ? iy + 1 : height - 1;
        const float dy = fy - static_cast<float>(iy);
        const float ey = 1.0f - dy;

        if (trueColour) {
            const uint8_t* row0 = source.RowPointer(iy);
            const uint8_t* row1 = source.RowPointer(iy1);
            uint8_t* dst = target.RowPointer(y);
            for (int32_t x = 0; x < newWidth && !source.m_abort; ++x) {
                const size_t a = 3 * static_cast<size_t>(x0[x]);
                const size_t b = 3 * static_cast<size_t>(x1[x]);
                const float dx = fracX[x];
                const float ex = 1.0f - dx;
                for (int c = 0; c < 3; ++c) {
                    // The four weights ex * ey, ex * dy, dx * ey and dx * dy add up to 1, so a
                    // flat area keeps its colour. With dx = 0.25 and dy = 0.5 they are 0.375,
                    // 0.375, 0.125 and 0.125.
                    const float v = ex * (row0[a + c] * ey + row1[a + c] * dy) + dx * (row0[b + c] * ey + row1[b + c] * dy);
                    dst[c] = RoundToByte(v);
                }
                dst += 3;
            }
        } else {
            for (int32_t x = 0; x < newWidth && !source.m_abort; ++x) {
                // Colours are looked up before blending because index numbers carry no order of
                // colour: the mean of indices 2 and 4 is 3, which may be an entry of any colour.
                const PxRGBQuad p00 = source.PaletteColour(source.PeekPixelIndex(x0[x], iy));
                const PxRGBQuad p10 = source.PaletteColour(source.PeekPixelIndex(x1[x], iy));
                const PxRGBQuad p01 = source.PaletteColour(source.PeekPixelIndex(x0[x], iy1));
                const PxRGBQuad p11 = source.PaletteColour(source.PeekPixelIndex(x1[x], iy1));
                const float dx = fracX[x];
                const float ex = 1.0f - dx;
                PxRGBQuad out;
                out.rgbBlue = RoundToByte(ex * (p00.rgbBlue * ey + p01.rgbBlue * dy) +
                                          dx * (p10.rgbBlue * ey + p11.rgbBlue * dy));
                out.rgbGreen = RoundToByte(ex * (p00.rgbGreen * ey + p01.rgbGreen * dy) +
                                           dx * (p10.rgbGreen * ey + p11.rgbGreen * dy));
                out.rgbRed = RoundToByte(ex * (p00.rgbRed * ey + p01.rgbRed * dy) +
                                         dx * (p10.rgbRed * ey + p11.rgbRed * dy));
                out.rgbReserved = 0;
                target.WritePixelColor(x, y, out, false);
            }
        }
        source.ReportRowProgress(y, newHeight);
    }
}

// Weighs a 4 x 4 neighbourhood of source pixels for each target pixel. The weight is the product
// of a row factor and a column factor, so just four of each are needed and the column ones are
// shared by all rows.
void ResizeBSpline(CPxImage& source, CPxImage& target, float xScale, float yScale)
{
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    const int32_t newWidth = target.Width();
    const int32_t newHeight = target.Height();
    const bool trueColour = source.BitsPerPixel() == 24;

    // Four clamped source columns and their weights per target column.
    std::vector<int32_t> columns(4 * static_cast<size_t>(newWidth));
    std::vector<float> columnWeights(4 * static_cast<size_t>(newWidth));
    for (int32_t x = 0; x < newWidth; ++x) {
        // The position is shifted back by half a pixel and can therefore be negative, which is why
        // floor is used and not a cast. With a scale of 0.5, x = 0 gives -0.5: floor yields -1 and
        // a fraction of 0.5, while a cast would yield 0 and a negative fraction.
        const float fx = static_cast<float>(x) * xScale - 0.5f;
        const float ix = std::floor(fx);
        const float b = fx - ix;
        for (int32_t n = -1; n <= 2; ++n) {
            // Slot 4 * x + n + 1 maps n from -1..2 to 0..3. For ix = -1 the columns -2, -1, 0 and
            // 1 clamp to 0, 0, 0 and 1, so the edge pixel takes the weight of those outside it.
            columns[4 * x + n + 1] = ClampIndex(static_cast<int32_t>(ix) + n, width);
            columnWeights[4 * x + n + 1] = BSplineWeight(b - static_cast<float>(n));
        }
    }

    for (int32_t y = 0; y < newHeight; ++y) {
        if (!RowStart(source, y, newHeight))
            break;
        const float fy = static_cast<float>(y) * yScale - 0.5f;
        const float iy = std::floor(fy);
        const float a = fy - iy;
        const uint8_t* rows[4];
        int32_t rowIndex[4];
        float rowWeights[4];
        for (int32_t m = -1; m <= 2; ++m) {
            rowIndex[m + 1] = ClampIndex(static_cast<int32_t>(iy) + m, height);
            // Row pointers serve the 24-bit branch, while rowIndex serves the palette branch,
            // which fetches pixels by coordinate. Both are set from the same clamped row so the
            // two branches sample alike.
            rows[m + 1] = source.RowPointer(rowIndex[m + 1]);
            rowWeights[m + 1] = BSplineWeight(static_cast<float>(m) - a);
        }

        uint8_t* dst = target.RowPointer(y);
        for (int32_t x = 0; x < newWidth && !source.m_abort; ++x) {
            const int32_t* cols = &columns[4 * static_cast<size_t>(x)];
            const float* cw = &columnWeights[4 * static_cast<size_t>(x)];
            // Sums stay in float until all 16 products are in; rounding to bytes on the way would
            // add up an error from every term.
            float blue = 0.0f, green = 0.0f, red = 0.0f;
            for (int m = 0; m < 4; ++m) {
                for (int n = 0; n < 4; ++n) {
                    const float w = rowWeights[m] * cw[n];
                    if (trueColour) {
                        const uint8_t* p = rows[m] + 3 * static_cast<size_t>(cols[n]);
                        blue += w * p[0];
                        green += w * p[1];
                        red += w * p[2];
                    } else {
                        const PxRGBQuad q = source.PaletteColour(source.PeekPixelIndex(cols[n], rowIndex[m]));
                        blue += w * q.rgbBlue;
                        green += w * q.rgbGreen;
                        red += w * q.rgbRed;
                    }
                }
            }
            if (trueColour) {
                dst[0] = RoundToByte(blue);
                dst[1] = RoundToByte(green);
                dst[2] = RoundToByte(red);
                dst += 3;
            } else {
                const PxRGBQuad out = {RoundToByte(blue), RoundToByte(green), RoundToByte(red), 0};
                target.WritePixelColor(x, y, out, false);
            }
        }
        source.ReportRowProgress(y, newHeight);
    }
}

// Box-filter shrink of a 24-bit image through the library's area kernel,
// the bitmap's rows fed from the bottom as they are stored.
void ResizeAreaAverage(CPxImage& source, CPxImage& target)
{
    // Progress and cancelling count source rows here, not target rows as in the other methods,
    // since the kernel is fed the whole source once. Finish must follow the last row, and a
    // cancelled run leaves without calling it.
    const int32_t height = source.Height();
    // The kernel has no error return, so a failed set-up is raised as bad_alloc, which Resize
    // catches and turns into its memory error.
    CPxAreaShrink shrink(source.Width(), height, target, false, false);
    if (!shrink.Ready())
        throw std::bad_alloc();
    for (int32_t y = 0; y < height; ++y) {
        if (!RowStart(source, y, height))
            return;
        shrink.AddRow(source.RowPointer(y));
        source.ReportRowProgress(y, height);
    }
    shrink.Finish();
}

// Shrinks a paletted or grey picture into a 24-bit target of width x height
// by area average over its colours: averaging indices or mapping averages
// back to the palette aliases badly. Transparency (alpha plane, alpha
// palette or transparent index) becomes the target's alpha plane.
bool ShrinkToTrueColour(CPxImage& source, int32_t width, int32_t height, CPxImage& target)
{
    // The settings are copied first and then corrected: a 24-bit target has no palette, so the
    // transparent index and the palette alpha flag taken from the source must be switched off.
    target.CopyInfoFrom(source);
    if (!target.AllocateDib(static_cast<uint32_t>(width), height, 24, source.Type()))
        return false;
    target.m_info.backgroundIndex = -1;
    target.m_info.alphaPaletteEnabled = 0;

    // Four bytes per entry in blue, green, red order, the fourth left at zero. Both tables cover
    // all 256 byte values, so an index beyond the real palette reads black and opaque rather than
    // stray memory.
    uint8_t palette[256 * 4] = {};
    uint8_t alphaOfIndex[256];
    std::memset(alphaOfIndex, 255, sizeof(alphaOfIndex));
    const uint32_t entries = std::min<uint32_t>(source.PaletteEntryCount(), 256);
    const PxRGBQuad* quads = source.PaletteEntries();
    for (uint32_t i = 0; i < entries && quads; ++i) {
        palette[4 * i] = quads[i].rgbBlue;
        palette[4 * i + 1] = quads[i].rgbGreen;
        palette[4 * i + 2] = quads[i].rgbRed;
        if (source.m_info.alphaPaletteEnabled)
            alphaOfIndex[i] = quads[i].rgbReserved;
    }
    const int32_t transparent = source.m_info.backgroundIndex;
    // Applied after the palette loop so that the transparent index ends with alpha 0 even when the
    // palette gives that entry another value.
    if (transparent >= 0 && transparent < 256)
        alphaOfIndex[transparent] = 0;
    const bool plane = source.HasAlpha();
    // An alpha plane takes precedence: when there is one, palette alpha and the transparent index
    // are ignored. With none of the three, the target gets no alpha plane at all.
    const bool indexAlpha = !plane && (source.m_info.alphaPaletteEnabled || (transparent >= 0 && transparent < 256));
    if ((plane || indexAlpha) && !target.CreateAlpha())
        return false;

    const int32_t sourceWidth = source.Width();
    const int32_t sourceHeight = source.Height();
    CPxAreaShrink shrink(sourceWidth, sourceHeight, target, false, plane || indexAlpha);
    std::vector<uint8_t> indices(static_cast<size_t>(sourceWidth));
    // Expanded colours are needed just for the alpha plane case, where AddRow takes colours and
    // alpha side by side. Otherwise the indices go to the kernel with the tables, and this buffer
    // stays empty.
    std::vector<uint8_t> colours(plane ? 3 * static_cast<size_t>(sourceWidth) : 0);
    if (!shrink.Ready()) {
        target.SetLastError("Can't allocate memory");
        return false;
    }
    const uint32_t bits = source.BitsPerPixel();
    // This arithmetic needs a depth that divides 8; MakeThumbnail lets in paletted images of at
    // most 8 bits.
    const uint32_t perByte = 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t y = 0; y < sourceHeight; ++y) {
        // Cancelling is not a failure: it returns true without calling Finish, and MakeThumbnail
        // goes on to centre and deliver the target.
        if (!RowStart(source, y, sourceHeight))
            return true;
        const uint8_t* row = source.RowPointer(y);
        if (bits == 8) {
            // Copies one byte per pixel and leaves out the padding at the end of the stored row.
            std::memcpy(indices.data(), row, indices.size());
        } else {
            for (int32_t x = 0; x < sourceWidth; ++x) {
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 5 is in
                // byte 2 with shift 8 - 4 * 2 = 0, the low half; at 1 bit, x = 10 is in byte 1
                // with shift 5.
                const uint32_t shift = 8 - bits * (static_cast<uint32_t>(x) % perByte + 1);
                indices[x] = static_cast<uint8_t>((row[x / perByte] >> shift) & mask);
            }
        }
        if (plane) {
            for (int32_t x = 0; x < sourceWidth; ++x)
                std::memcpy(&colours[3 * static_cast<size_t>(x)], &palette[4 * indices[x]], 3);
            shrink.AddRow(colours.data(), source.AlphaPointer(0, y));
        } else {
            shrink.AddIndexedRow(indices.data(), palette, indexAlpha ? alphaOfIndex : nullptr);
        }
        source.ReportRowProgress(y, sourceHeight);
    }
    shrink.Finish();
    return true;
}

}  // namespace

// Chooses the method and writes into a separate target, which is delivered at the end. Mode 1 is
// nearest pixel and mode 2 the spline; any other value means the area average for a true-colour
// shrink on both axes and bilinear for the rest.
bool CPxImage::Resize(int32_t newWidth, int32_t newHeight, int32_t mode, CPxImage* destination)
{
    // Naming the image itself means the same as naming none. Without this, the equal-size case
    // below would copy the image onto itself.
    if (destination == this)
        destination = nullptr;
    if (!m_dib || newWidth <= 0 || newHeight <= 0)
        return false;

    const int32_t width = Width();
    const int32_t height = Height();
    if (newWidth == width && newHeight == height) {
        if (destination)
            destination->CopyFrom(*this, true, true, true);
        return true;
    }

    // Source pixels per target pixel, above 1 when shrinking: 1000 columns to 250 gives 4. Each
    // axis has its own factor, so the proportions may change.
    const float xScale = static_cast<float>(width) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(height) / static_cast<float>(newHeight);

    CPxResultTarget result(*this, destination);
    if (!result.Allocate(newWidth, newHeight, BitsPerPixel(), 256))
        return false;
    CPxImage* target = &result.Image();

    const bool trueColour = BitsPerPixel() == 24;
    // The column tables are as long as a target row; a very wide target may
    // not get them, and no exception may leave the library.
    try {
        if (mode == 1)
            ResizeNearest(*this, *target, xScale, yScale);
        else if (mode == 2)
            ResizeBSpline(*this, *target, xScale, yScale);
        else if (newWidth < width && newHeight < height && trueColour)
            ResizeAreaAverage(*this, *target);
        else
            ResizeBilinear(*this, *target, xScale, yScale);

        // Alpha is taken from the nearest pixel whatever the mode, even where colours are blended.
        // The plane holds one byte per pixel with no row padding, so rows are addressed by width
        // and not by the bitmap's stride.
        if (m_alpha && target->CreateAlpha()) {
            const std::vector<int32_t> columns = TruncatedColumns(newWidth, xScale, width);
            for (int32_t y = 0; y < newHeight && !m_abort; ++y) {
                const int32_t sy = ClampIndex(static_cast<int32_t>(static_cast<float>(y) * yScale), height);
                const uint8_t* src = m_alpha + static_cast<size_t>(sy) * width;
                uint8_t* dst = target->m_alpha + static_cast<size_t>(y) * newWidth;
                for (int32_t x = 0; x < newWidth; ++x)
                    dst[x] = src[columns[x]];
            }
        }
    } catch (const std::bad_alloc&) {
        return result.Fail("Can't allocate memory");
    }
    return result.Deliver();
}

// Fits the picture into the box with its proportions kept, then fills the rest of the box with the
// canvas colour. A picture that already fits is centred at its own size, never enlarged.
bool CPxImage::MakeThumbnail(int32_t width, int32_t height, PxRGBQuad canvasColour, CPxImage* destination)
{
    if (destination == this)
        destination = nullptr;
    if (!m_dib || width <= 0 || height <= 0)
        return false;

    // The work image must be a different object from this one, because it is emptied while this
    // image is still to be read.
    CPxResultTarget result(*this, destination);
    CPxImage* work = &result.Image();
    // Emptied so that it takes this image's settings along with the pixels.
    if (!work->FreeAll())
        return false;

    const int32_t imageWidth = Width();
    const int32_t imageHeight = Height();
    bool made;
    if (imageWidth > width || imageHeight > height) {
        // The side that meets the box is taken exactly; the other is scaled
        // in double precision so no rounding of the factor loses a pixel.
        const double aspect = static_cast<double>(width) / height;
        int32_t fitWidth, fitHeight;
        // True when the picture is narrower in shape than the box, so height is the limit. For a
        // 600 x 800 picture in a 160 x 120 box, 1.33 * 800 exceeds 600: the height becomes 120 and
        // the width 600 * 120 / 800 = 90, leaving 35 columns on either side.
        if (aspect * imageHeight > imageWidth) {
            fitHeight = height;
            fitWidth = static_cast<int32_t>(static_cast<double>(imageWidth) * height / imageHeight);
        } else {
            fitWidth = width;
            fitHeight = static_cast<int32_t>(static_cast<double>(imageHeight) * width / imageWidth);
        }
        // A sliver of a picture still shows as one row or column.
        if (fitWidth < 1)
            fitWidth = 1;
        // For example, 4000 x 10 in a 100 x 100 box gives a height of 0.25, which truncates to 0,
        // and Resize would refuse that size.
        if (fitHeight < 1)
            fitHeight = 1;
        // Shrinks straight from this image: the thumbnail lists call this for
        // every file, and a full-size copy first would double the work.
        if (IsPaletted() && BitsPerPixel() <= 8) {
            // The shrink's row buffers can throw, and unlike Resize it doesn't catch that itself.
            // The error text is put on the work image because the failure path below reads it from
            // there.
            try {
                made = ShrinkToTrueColour(*this, fitWidth, fitHeight, *work);
            } catch (const std::bad_alloc&) {
                work->SetLastError("Can't allocate memory");
                made = false;
            }
        } else {
            made = Resize(fitWidth, fitHeight, 0, work);
        }
        if (made)
            work->CentreOnCanvas(width, height, canvasColour, nullptr);
    } else {
        // ExpandCanvas sets little beyond size, pixels and background on its target, so the other
        // settings are copied over beforehand.
        work->CopyInfoFrom(*this);
        made = CentreOnCanvas(width, height, canvasColour, work);
    }
    if (!made)
        return result.Fail(work->LastError());
    work->m_progressProc = m_progressProc;
    return result.Deliver();
}

// Splits the spare space evenly and refuses a canvas smaller than the picture. An odd pixel goes
// to the right or bottom: 9 spare columns become 4 on the left and 5 on the right.
bool CPxImage::CentreOnCanvas(int32_t width, int32_t height, PxRGBQuad canvasColour, CPxImage* destination)
{
    if (!m_dib || width < Width() || height < Height())
        return false;
    const int32_t left = (width - Width()) / 2;
    const int32_t top = (height - Height()) / 2;
    const int32_t right = width - Width() - left;
    const int32_t bottom = height - Height() - top;
    return ExpandCanvas(left, top, right, bottom, canvasColour, destination);
}

// Adds margins around the picture without scaling it. Rows are stored from the bottom up, so
// source row k lands on target row bottom + k, and the top margin shows up just in the total
// height.
bool CPxImage::ExpandCanvas(int32_t left, int32_t top, int32_t right, int32_t bottom, PxRGBQuad canvasColour,
                            CPxImage* destination)
{
    if (!m_dib || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;

    const int32_t width = Width();
    const int32_t height = Height();
    // Summed in 64 bits, since a picture and two large margins can exceed the 32-bit range; the
    // check then rejects the size before it is narrowed.
    const int64_t newWidth64 = static_cast<int64_t>(width) + left + right;
    const int64_t newHeight64 = static_cast<int64_t>(height) + top + bottom;
    if (newWidth64 > INT32_MAX || newHeight64 > INT32_MAX) {
        SetLastError("Can't allocate memory");
        return false;
    }
    const int32_t newWidth = static_cast<int32_t>(newWidth64);
    const int32_t newHeight = static_cast<int32_t>(newHeight64);
    const uint32_t depth = BitsPerPixel();

    // The result keeps resolution, quality and format options when it
    // replaces this image.
    CPxResultTarget result(*this, destination);
    if (!result.Allocate(newWidth, newHeight, depth, PaletteEntryCount()))
        return false;
    CPxImage* target = &result.Image();
    target->m_info.backgroundIndex = m_info.backgroundIndex;
    target->m_info.backgroundColour = m_info.backgroundColour;

    // Several pixels share a byte at these depths, so a left margin of, say, 3 pixels at 1 bit
    // would shift every byte of the row. Pixels are therefore moved singly instead of by memcpy.
    if (depth == 1 || depth == 4) {
        const uint8_t canvasIndex = target->NearestPaletteIndex(canvasColour);
        for (int32_t y = 0; y < newHeight; ++y) {
            m_info.progress = static_cast<int32_t>(100LL * y / newHeight);
            const bool sourceRow = y >= bottom && y < bottom + height;
            for (int32_t x = 0; x < newWidth; ++x) {
                const bool inside = sourceRow && x >= left && x < left + width;
                target->WritePixelIndex(x, y, inside ? PeekPixelIndex(x - left, y - bottom) : canvasIndex);
            }
        }
    } else {
        const size_t pixelBytes = depth / 8;
        if (depth == 8) {
            const uint8_t canvasIndex = target->NearestPaletteIndex(canvasColour);
            // One fill covers all rows including their padding; the picture's rows are then copied
            // over it.
            memset(target->RowPointer(0), canvasIndex, target->m_header.biSizeImage);
        } else {
            for (int32_t y = 0; y < newHeight; ++y) {
                uint8_t* dst = target->RowPointer(y);
                for (int32_t x = 0; x < newWidth; ++x, dst += 3) {
                    dst[0] = canvasColour.rgbBlue;
                    dst[1] = canvasColour.rgbGreen;
                    dst[2] = canvasColour.rgbRed;
                }
            }
        }
        for (int32_t k = 0; k < height; ++k) {
            m_info.progress = static_cast<int32_t>(100LL * (bottom + k) / newHeight);
            // Copies the picture's own bytes and not its row padding, which would otherwise
            // overwrite the start of the right margin.
            memcpy(target->RowPointer(bottom + k) + left * pixelBytes, RowPointer(k), width * pixelBytes);
        }
    }

    // The picture keeps its transparency; the canvas around it is opaque.
    if (m_alpha && target->CreateAlpha()) {
        // Writes just the picture's rectangle; the margins keep the value CreateAlpha gave the new
        // plane.
        for (int32_t k = 0; k < height; ++k)
            memcpy(target->m_alpha + (static_cast<size_t>(bottom + k) * newWidth + left),
                   m_alpha + static_cast<size_t>(k) * width, static_cast<size_t>(width));
    }
    return result.Deliver();
}
