// Colour-depth changes of the image object: reduction to 1, 4 or 8 bits
// against a palette (optionally with error diffusion) and raising a
// paletted image to 4, 8 or 24 bits.
#include "image/Image.h"
#include "image/ImageArea.h"

namespace {

// Adds the error shares (already divided by 16) to one source pixel. Reads
// and writes through the checked accessors, so positions outside the image
// are skipped.
void SpreadError(CPxImage& image, int32_t x, int32_t y, int32_t eR, int32_t eG, int32_t eB, int32_t weight)
{
    if (!image.IsInside(x, y))
        return;
    PxRGBQuad c = image.ReadPixelColor(x, y, true);
    // The errors arrive whole and are divided here, with the weight counted in sixteenths: an
    // error of 40 at weight 7 adds 280 / 16 = 17. Negative errors darken the pixel, and the clamp
    // keeps the sum within a byte.
    c.rgbRed = ClampToByte(int64_t(c.rgbRed) + eR * weight / 16);
    c.rgbGreen = ClampToByte(int64_t(c.rgbGreen) + eG * weight / 16);
    c.rgbBlue = ClampToByte(int64_t(c.rgbBlue) + eB * weight / 16);
    image.WritePixelColor(x, y, c, false);
}

}  // namespace

// Maps each pixel to the target's palette and, with errorDiffusion, passes the rounding error on
// to its neighbours. The error is carried in this image's own pixels, so diffusion changes the
// source even when a destination is given. A higher target depth than the image has is refused.
bool CPxImage::ReduceDepth(uint32_t bits, uint8_t errorDiffusion, const PxRGBQuad* palette,
                           uint32_t importantColours, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    const uint32_t depth = BitsPerPixel();
    if (depth < bits)
        return false;
    // At equal depth there is no work unless fewer important colours are wanted: with 16 recorded,
    // asking for 32 returns here and asking for 8 goes on. This early success leaves the
    // destination untouched.
    if (depth == bits &&
        (importantColours == 0 || (m_header.biClrImportant != 0 && m_header.biClrImportant < importantColours)))
        return true;
    // Checked before anything is allocated, so a bad request leaves both
    // images as they were.
    if (bits != 1 && bits != 4 && bits != 8)
        return false;

    // The walk below reads this image while it writes the target, so the result is built apart and
    // handed over by Deliver.
    CPxResultTarget result(*this, destination);
    if (!result.Allocate(Width(), Height(), bits, 0))
        return false;
    CPxImage* target = &result.Image();
    if (importantColours != 0)
        target->SetImportantColours(importantColours);
    target->CopySelection(*this);
    target->CopyAlpha(*this);

    if (bits == 1) {
        // The caller's palette must have an entry for each index of the new depth: 2 here, 16 or
        // 256 below.
        if (palette) {
            target->SetPaletteEntries(palette, 2);
        } else {
            target->SetPaletteColour(0, 0, 0, 0, 0);
            target->SetPaletteColour(1, 255, 255, 255, 0);
        }
    } else if (palette) {
        target->SetPaletteEntries(palette, bits == 4 ? 16 : 256);
    } else {
        target->LoadStandardPalette();
    }

    const int32_t height = Height();
    const PxArea whole = {0, 0, Width(), height, false};
    const PxLoopRules rules = {false, true, true};
    WalkArea(
        *this, whole, rules, [&](int32_t y) { m_info.progress = PercentOf(y, height); },
        [&](int32_t x, int32_t y) {
            const PxRGBQuad c = ReadPixelColor(x, y, true);
            target->WritePixelColor(x, y, c, false);
            if (!errorDiffusion)
                return true;
            // Reads back the colour that was really stored, since the error is measured against
            // the palette entry chosen.
            const PxRGBQuad q = target->PaletteColour(target->ReadPixelIndex(x, y));
            const int32_t eR = int32_t(c.rgbRed) - q.rgbRed;
            const int32_t eG = int32_t(c.rgbGreen) - q.rgbGreen;
            const int32_t eB = int32_t(c.rgbBlue) - q.rgbBlue;
            // The error goes right and to the row above in y, which works only if those pixels are
            // visited later. An error of 32 is shared out as 14, 4, 8 and 2; the remaining 2
            // sixteenths are not passed on.
            SpreadError(*this, x + 1, y, eR, eG, eB, 7);
            SpreadError(*this, x - 1, y + 1, eR, eG, eB, 2);
            SpreadError(*this, x, y + 1, eR, eG, eB, 4);
            SpreadError(*this, x + 1, y + 1, eR, eG, eB, 1);
            return true;
        });

    // A 1-bit source gets this far only for a 1-bit target with important colours set. Its palette
    // ends as black and white, even if the caller passed another.
    if (depth == 1) {
        target->SetPaletteColour(0, 0, 0, 0, 0);
        target->SetPaletteColour(1, 255, 255, 255, 0);
    }
    return result.Deliver();
}

// Copies the image into a deeper format. The depth it already has counts as success and leaves the
// destination alone; a lower one is refused.
bool CPxImage::RaiseDepth(uint32_t bits, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    if (bits != 4 && bits != 8 && bits != 24)
        return false;
    const uint32_t depth = BitsPerPixel();
    if (depth == bits)
        return true;
    if (depth > bits)
        return false;

    CPxResultTarget result(*this, destination);
    if (!result.Allocate(Width(), Height(), bits, 0))
        return false;
    CPxImage* target = &result.Image();

    const bool toTrueColour = bits == 24;
    if (toTrueColour) {
        // The 24-bit target is given colours instead of indexes, so the background is kept as the
        // colour its index stood for.
        if (m_info.backgroundIndex >= 0)
            target->m_info.backgroundColour = PaletteColour(static_cast<uint8_t>(m_info.backgroundIndex));
    } else {
        // With the palette copied in order, the indexes can be carried over unchanged: 5 in a
        // 4-bit image is still 5 at 8 bits.
        target->SetPaletteEntries(PaletteEntries(), PaletteEntryCount());
    }
    target->CopySelection(*this);
    target->CopyAlpha(*this);
    // Opacity held in the palette needs a plane of its own in true colour, made before the walk
    // writes pixels. If the image has an alpha plane, CopyAlpha has dealt with it.
    if (toTrueColour && PaletteHasAlpha() && !HasAlpha())
        target->CreateAlpha();

    const PxArea whole = {0, 0, Width(), Height(), false};
    const PxLoopRules rules = {false, true, true};
    WalkArea(*this, whole, rules, [](int32_t) {}, [&](int32_t x, int32_t y) {
        if (toTrueColour)
            target->WritePixelColor(x, y, ReadPixelColor(x, y, true), true);
        else
            target->WritePixelIndex(x, y, ReadPixelIndex(x, y));
        return true;
    });
    return result.Deliver();
}
