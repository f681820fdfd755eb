// Palette, pixel, selection-mask and alpha-plane operations of the image
// object. Coordinates are in bitmap order: y = 0 is the bottom row.
#include "image/Image.h"

#include <cstdlib>
#include <cstring>

namespace {

// Bytes of a width x height plane (selection mask, alpha), 0 when the image
// has no bitmap or the plane would exceed the buffer limit.
size_t PlaneBytes(const CPxImage& image)
{
    if (!image.HasPixels() || image.Width() <= 0 || image.Height() <= 0)
        return 0;
    // Multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, which a 32-bit product would wrap to
    // a small size that passes the limit.
    const uint64_t bytes = static_cast<uint64_t>(image.Width()) * static_cast<uint64_t>(image.Height());
    return bytes > kPxMaxImageBytes ? 0 : static_cast<size_t>(bytes);
}

// Red, green, blue, the order in which LoadStandardPalette hands the three values to
// SetPaletteColour.
const uint8_t kStandard16[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Red, green, blue. Twenty fixed system colours at both ends, eighteen hues
// of twelve entries each, then a grey ramp.
const uint8_t kStandard256[256][3] = {
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {192, 220, 192}, {166, 202, 240}, {255, 240, 212}, {255, 226, 177}, {255, 212, 142}, {255, 198, 107}, {255, 184, 72}, {255, 170, 37},
    {255, 170, 0}, {220, 146, 0}, {185, 122, 0}, {150, 98, 0}, {115, 74, 0}, {80, 50, 0}, {255, 227, 212}, {255, 199, 177},
    {255, 171, 142}, {255, 143, 107}, {255, 115, 72}, {255, 87, 37}, {255, 85, 0}, {220, 73, 0}, {185, 61, 0}, {150, 49, 0},
    {115, 37, 0}, {80, 25, 0}, {255, 212, 212}, {255, 177, 177}, {255, 142, 142}, {255, 107, 107}, {255, 72, 72}, {255, 37, 37},
    {254, 0, 0}, {220, 0, 0}, {185, 0, 0}, {150, 0, 0}, {115, 0, 0}, {80, 0, 0}, {255, 212, 227}, {255, 177, 199},
    {255, 142, 171}, {255, 107, 143}, {255, 72, 115}, {255, 37, 87}, {255, 0, 85}, {220, 0, 73}, {185, 0, 61}, {150, 0, 49},
    {115, 0, 37}, {80, 0, 25}, {255, 212, 240}, {255, 177, 226}, {255, 142, 212}, {255, 107, 198}, {255, 72, 184}, {255, 37, 170},
    {255, 0, 170}, {220, 0, 146}, {185, 0, 122}, {150, 0, 98}, {115, 0, 74}, {80, 0, 50}, {255, 212, 255}, {255, 177, 255},
    {255, 142, 255}, {255, 107, 255}, {255, 72, 255}, {255, 37, 255}, {254, 0, 254}, {220, 0, 220}, {185, 0, 185}, {150, 0, 150},
    {115, 0, 115}, {80, 0, 80}, {240, 212, 255}, {226, 177, 255}, {212, 142, 255}, {198, 107, 255}, {184, 72, 255}, {170, 37, 255},
    {170, 0, 255}, {146, 0, 220}, {122, 0, 185}, {98, 0, 150}, {74, 0, 115}, {50, 0, 80}, {227, 212, 255}, {199, 177, 255},
    {171, 142, 255}, {143, 107, 255}, {115, 72, 255}, {87, 37, 255}, {85, 0, 255}, {73, 0, 220}, {61, 0, 185}, {49, 0, 150},
    {37, 0, 115}, {25, 0, 80}, {212, 212, 255}, {177, 177, 255}, {142, 142, 255}, {107, 107, 255}, {72, 72, 255}, {37, 37, 255},
    {0, 0, 254}, {0, 0, 220}, {0, 0, 185}, {0, 0, 150}, {0, 0, 115}, {0, 0, 80}, {212, 227, 255}, {177, 199, 255},
    {142, 171, 255}, {107, 143, 255}, {72, 115, 255}, {37, 87, 255}, {0, 85, 255}, {0, 73, 220}, {0, 61, 185}, {0, 49, 150},
    {0, 37, 115}, {0, 25, 80}, {212, 240, 255}, {177, 226, 255}, {142, 212, 255}, {107, 198, 255}, {72, 184, 255}, {37, 170, 255},
    {0, 170, 255}, {0, 146, 220}, {0, 122, 185}, {0, 98, 150}, {0, 74, 115}, {0, 50, 80}, {212, 255, 255}, {177, 255, 255},
    {142, 255, 255}, {107, 255, 255}, {72, 255, 255}, {37, 255, 255}, {0, 254, 254}, {0, 220, 220}, {0, 185, 185}, {0, 150, 150},
    {0, 115, 115}, {0, 80, 80}, {212, 255, 240}, {177, 255, 226}, {142, 255, 212}, {107, 255, 198}, {72, 255, 184}, {37, 255, 170},
    {0, 255, 170}, {0, 220, 146}, {0, 185, 122}, {0, 150, 98}, {0, 115, 74}, {0, 80, 50}, {212, 255, 227}, {177, 255, 199},
    {142, 255, 171}, {107, 255, 143}, {72, 255, 115}, {37, 255, 87}, {0, 255, 85}, {0, 220, 73}, {0, 185, 61}, {0, 150, 49},
    {0, 115, 37}, {0, 80, 25}, {212, 255, 212}, {177, 255, 177}, {142, 255, 142}, {107, 255, 107}, {72, 255, 72}, {37, 255, 37},
    {0, 254, 0}, {0, 220, 0}, {0, 185, 0}, {0, 150, 0}, {0, 115, 0}, {0, 80, 0}, {227, 255, 212}, {199, 255, 177},
    {171, 255, 142}, {143, 255, 107}, {115, 255, 72}, {87, 255, 37}, {85, 255, 0}, {73, 220, 0}, {61, 185, 0}, {49, 150, 0},
    {37, 115, 0}, {25, 80, 0}, {240, 255, 212}, {226, 255, 177}, {212, 255, 142}, {198, 255, 107}, {184, 255, 72}, {170, 255, 37},
    {170, 255, 0}, {146, 220, 0}, {122, 185, 0}, {98, 150, 0}, {74, 115, 0}, {50, 80, 0}, {255, 255, 212}, {255, 255, 177},
    {255, 255, 142}, {255, 255, 107}, {255, 255, 72}, {255, 255, 37}, {254, 254, 0}, {220, 220, 0}, {185, 185, 0}, {150, 150, 0},
    {115, 115, 0}, {80, 80, 0}, {242, 242, 242}, {230, 230, 230}, {218, 218, 218}, {206, 206, 206}, {194, 194, 194}, {182, 182, 182},
    {170, 170, 170}, {158, 158, 158}, {146, 146, 146}, {134, 134, 134}, {122, 122, 122}, {110, 110, 110}, {98, 98, 98}, {86, 86, 86},
    {74, 74, 74}, {62, 62, 62}, {50, 50, 50}, {38, 38, 38}, {26, 26, 26}, {14, 14, 14}, {255, 251, 240}, {160, 160, 164},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

}  // namespace

// Comparison in the form qsort takes, over colours stored as blue, green, red bytes; darker sorts
// first. The weights add up to 1024, so the shift by 10 brings the sum back to 0 to 255. Pure red
// gives 255 * 306 >> 10 = 76 and pure green 149, so red against green returns -73. Different
// colours of equal luminance compare as equal.
int32_t CompareLuminance(const void* first, const void* second)
{
    const uint8_t* a = static_cast<const uint8_t*>(first);
    const uint8_t* b = static_cast<const uint8_t*>(second);
    const int32_t la = (a[1] * 601 + a[2] * 306 + a[0] * 117) >> 10;
    const int32_t lb = (b[1] * 601 + b[2] * 306 + b[0] * 117) >> 10;
    return la - lb;
}

// ---- Palette ----

uint32_t CPxImage::PaletteBytes() const
{
    // Four bytes an entry; 0 for an image without a palette.
    return m_header.biClrUsed * 4;
}

// The palette lies in the bitmap block directly behind the header, so the pointer is good just as
// long as m_dib is. Null stands for "no palette" and is what the methods below test before they
// touch an entry.
PxRGBQuad* CPxImage::PaletteEntries() const
{
    if (!m_dib || m_header.biClrUsed == 0)
        return nullptr;
    return reinterpret_cast<PxRGBQuad*>(m_dib + m_header.biSize);
}

// An index past the entries in use gives black with a zero reserved byte, so the caller cannot
// tell it from a real black; PaletteColourParts reports that case.
PxRGBQuad CPxImage::PaletteColour(uint8_t index) const
{
    PxRGBQuad colour = {0, 0, 0, 0};
    const PxRGBQuad* palette = PaletteEntries();
    if (palette && index < m_header.biClrUsed)
        colour = palette[index];
    return colour;
}

// Null may be passed for a part that is not wanted. On false the outputs are left as they were.
bool CPxImage::PaletteColourParts(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    const PxRGBQuad* palette = PaletteEntries();
    if (!palette || index >= m_header.biClrUsed)
        return false;
    if (red)
        *red = palette[index].rgbRed;
    if (green)
        *green = palette[index].rgbGreen;
    if (blue)
        *blue = palette[index].rgbBlue;
    return true;
}

void CPxImage::SetPaletteColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved)
{
    PxRGBQuad colour;
    colour.rgbBlue = blue;
    colour.rgbGreen = green;
    colour.rgbRed = red;
    colour.rgbReserved = reserved;
    // Goes through SetPaletteQuad for its range check and for dropping the cached match.
    SetPaletteQuad(index, colour);
}

void CPxImage::SetPaletteQuad(uint8_t index, PxRGBQuad colour)
{
    PxRGBQuad* palette = PaletteEntries();
    if (!palette || index >= m_header.biClrUsed)
        return;
    palette[index] = colour;
    // NearestPaletteIndex remembers its last answer. A changed entry can make that answer wrong,
    // so code that writes to the palette has to clear this flag.
    m_info.nearestValid = 0;
}

void CPxImage::SetPaletteEntries(const PxRGBQuad* entries, uint32_t count)
{
    PxRGBQuad* palette = PaletteEntries();
    if (!palette || !entries)
        return;
    // 64 bits, because a count of 0x40000000 times 4 would wrap to 0 and copy nothing. Surplus
    // entries are dropped, and a short list leaves the rest of the palette alone.
    const uint64_t bytes = static_cast<uint64_t>(count) * 4;
    memcpy(palette, entries, bytes < PaletteBytes() ? static_cast<size_t>(bytes) : PaletteBytes());
    m_info.nearestValid = 0;
}

void CPxImage::SetPaletteFromTriples(const uint8_t* rgb, uint32_t count)
{
    PxRGBQuad* palette = PaletteEntries();
    if (!palette || !rgb)
        return;
    const uint32_t n = count < m_header.biClrUsed ? count : m_header.biClrUsed;
    for (uint32_t i = 0; i < n; ++i) {
        // The triples come red first, while the entry's fourth byte, rgbReserved, keeps its value.
        // SetPaletteFromChannels clears it instead.
        palette[i].rgbRed = rgb[i * 3];
        palette[i].rgbGreen = rgb[i * 3 + 1];
        palette[i].rgbBlue = rgb[i * 3 + 2];
    }
    m_info.nearestValid = 0;
}

void CPxImage::SetPaletteFromChannels(uint32_t count, const uint8_t* reds, const uint8_t* greens, const uint8_t* blues)
{
    PxRGBQuad* palette = PaletteEntries();
    if (!palette || !reds)
        return;
    // A missing channel takes the one before it, and the order of the two tests matters: with reds
    // alone, greens becomes reds and blues then becomes the same, which gives a grey palette.
    if (!greens)
        greens = reds;
    if (!blues)
        blues = greens;
    const uint32_t n = count < m_header.biClrUsed ? count : m_header.biClrUsed;
    for (uint32_t i = 0; i < n; ++i) {
        palette[i].rgbRed = reds[i];
        palette[i].rgbGreen = greens[i];
        palette[i].rgbBlue = blues[i];
        palette[i].rgbReserved = 0;
    }
    m_info.nearestValid = 0;
}

void CPxImage::SetGreyPalette()
{
    PxRGBQuad* palette = PaletteEntries();
    const uint32_t n = m_header.biClrUsed;
    // Fewer than two entries would make the division below divide by zero.
    if (!palette || n < 2)
        return;
    // Whole steps: 2 entries give 0 and 255, 16 entries go up by 17 to 255, 256 go up by 1. Where
    // n - 1 does not divide 255 the ramp stops short of white; 200 entries end at 199.
    const uint32_t step = 255 / (n - 1);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t level = static_cast<uint8_t>(i * step);
        palette[i].rgbBlue = level;
        palette[i].rgbGreen = level;
        palette[i].rgbRed = level;
    }
    m_info.nearestValid = 0;
}

// Asks whether entry i is exactly level i, so that a pixel's index can be used as its grey value.
// A 16-entry ramp from SetGreyPalette fails, since its entry 1 is 17; its 256-entry ramp passes.
bool CPxImage::HasGreyPalette() const
{
    const PxRGBQuad* palette = PaletteEntries();
    if (!palette)
        return false;
    for (uint32_t i = 0; i < m_header.biClrUsed; ++i) {
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
            return false;
    }
    return true;
}

// The reserved byte of an entry serves as its alpha; one value other than 0 is enough.
bool CPxImage::PaletteHasAlpha() const
{
    const PxRGBQuad* palette = PaletteEntries();
    if (!palette)
        return false;
    for (uint32_t i = 0; i < m_header.biClrUsed; ++i) {
        if (palette[i].rgbReserved != 0)
            return true;
    }
    return false;
}

// Limits how many leading entries NearestPaletteIndex searches. The count is cut to what the bit
// depth can address, so 5 on a 1-bit image becomes 2. A count of 0 or above 256 stores 0, which
// the search reads as "use biClrUsed".
void CPxImage::SetImportantColours(uint32_t count)
{
    if (!m_dib)
        return;
    uint32_t important;
    if (count == 0 || count > 256) {
        important = 0;
    } else {
        switch (m_header.biBitCount) {
        case 1: important = count < 2 ? count : 2; break;
        case 4: important = count < 16 ? count : 16; break;
        case 8: important = count; break;
        // Other depths keep their header unchanged for a count of 1 to 256.
        default: return;
        }
    }
    m_header.biClrImportant = important;
    // The header exists twice, in m_header and at the start of the bitmap block, and the two must
    // agree.
    reinterpret_cast<PxBitmapInfoHeader*>(m_dib)->biClrImportant = important;
    // The cached match may lie outside the new search range.
    m_info.nearestValid = 0;
}

// Exchanges two entries and renumbers the pixels that use them, so the picture looks the same
// afterwards. It visits the whole bitmap, whatever the number of pixels affected.
void CPxImage::SwapPaletteIndices(uint8_t a, uint8_t b)
{
    PxRGBQuad* palette = PaletteEntries();
    if (!palette || a >= m_header.biClrUsed || b >= m_header.biClrUsed || a == b)
        return;
    const PxRGBQuad colourA = palette[a];
    palette[a] = palette[b];
    palette[b] = colourA;
    m_info.nearestValid = 0;

    const int32_t width = Width();
    const int32_t height = Height();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t index = PeekPixelIndex(x, y);
            // One pass with an else: two separate replacements would turn a into b and then back
            // again.
            if (index == a)
                WritePixelIndex(x, y, b);
            else if (index == b)
                WritePixelIndex(x, y, a);
        }
    }
}

// Acts on full palettes of 16 entries at 4 bits or 256 at 8 bits; other images are left alone. The
// pixels are not remapped, so their colours change with the table.
void CPxImage::LoadStandardPalette()
{
    if (!m_dib)
        return;
    if (m_header.biBitCount == 4 && m_header.biClrUsed == 16) {
        for (uint8_t i = 0; i < 16; ++i)
            SetPaletteColour(i, kStandard16[i][0], kStandard16[i][1], kStandard16[i][2], 0);
    } else if (m_header.biBitCount == 8 && m_header.biClrUsed == 256) {
        // The counter is wider than a byte because a uint8_t could never reach 256 and the loop
        // would not end.
        for (uint32_t i = 0; i < 256; ++i) {
            SetPaletteColour(static_cast<uint8_t>(i), kStandard256[i][0], kStandard256[i][1], kStandard256[i][2], 0);
        }
    }
}

// Finds the entry with the smallest squared distance in red, green and blue; of equal distances
// the lowest index wins. The last colour asked for is remembered with its answer, which saves the
// search when neighbouring pixels share a colour. That cache lives in m_info, so the method cannot
// be const.
uint8_t CPxImage::NearestPaletteIndex(PxRGBQuad colour)
{
    const PxRGBQuad* palette = PaletteEntries();
    if (!palette)
        return 0;
    // The reserved byte is part of the key although the distance below ignores it, so a differing
    // one just costs a new search.
    if (m_info.nearestValid && m_info.nearestColour.rgbBlue == colour.rgbBlue &&
        m_info.nearestColour.rgbGreen == colour.rgbGreen && m_info.nearestColour.rgbRed == colour.rgbRed &&
        m_info.nearestColour.rgbReserved == colour.rgbReserved)
        return m_info.nearestIndex;
    m_info.nearestColour = colour;
    m_info.nearestValid = 1;

    // An important count of 0 means no limit. The clamp after it keeps the search within the
    // entries that exist.
    uint32_t n = m_header.biClrImportant != 0 ? m_header.biClrImportant : m_header.biClrUsed;
    if (n > m_header.biClrUsed)
        n = m_header.biClrUsed;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
    // taken.
    int32_t best = 200000;
    uint8_t bestIndex = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t dr = palette[i].rgbRed - colour.rgbRed;
        const int32_t dg = palette[i].rgbGreen - colour.rgbGreen;
        const int32_t db = palette[i].rgbBlue - colour.rgbBlue;
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<uint8_t>(i);
            // Nothing can beat an exact match.
            if (distance == 0)
                break;
        }
    }
    m_info.nearestIndex = bestIndex;
    return bestIndex;
}

// ---- Pixels ----

uint8_t CPxImage::ReadPixelIndex(int32_t x, int32_t y) const
{
    if (!m_dib || m_header.biClrUsed == 0)
        return 0;
    if (!IsInside(x, y)) {
        // A backgroundIndex of -1 means that none is set.
        if (m_info.backgroundIndex != -1)
            return static_cast<uint8_t>(m_info.backgroundIndex);
        return *RowPointer(0);
    }
    switch (m_header.biBitCount) {
    case 1:
    case 4:
    case 8: return PeekPixelIndex(x, y);
    default: return 0;
    }
}

// Makes no checks, so the caller must have a bitmap and keep x and y inside it. Pixels are packed
// from the high bits down: at 4 bits, x = 4 is the high half of byte 2 and x = 5 the low half. At
// 1 bit, x = 10 is in byte 1, shifted right by 7 - 2 = 5.
uint8_t CPxImage::PeekPixelIndex(int32_t x, int32_t y) const
{
    const uint8_t* row = m_info.bits + static_cast<size_t>(y) * m_info.rowStride;
    switch (m_header.biBitCount) {
    case 8: return row[x];
    case 4: {
        const uint8_t byte = row[x >> 1];
        return (x & 1) ? (byte & 0x0F) : (byte >> 4);
    }
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
    }
}

// Ignores a missing palette or a point outside. Pixels sharing the byte are preserved, and an
// index too large for the depth loses its upper bits: 17 written at 4 bits is stored as 1.
void CPxImage::WritePixelIndex(int32_t x, int32_t y, uint8_t index)
{
    if (!m_dib || m_header.biClrUsed == 0 || !IsInside(x, y))
        return;
    uint8_t* row = m_info.bits + static_cast<size_t>(y) * m_info.rowStride;
    switch (m_header.biBitCount) {
    case 8: row[x] = index; break;
    case 4: {
        uint8_t& byte = row[x >> 1];
        if (x & 1)
            byte = static_cast<uint8_t>((byte & 0xF0) | (index & 0x0F));
        else
            byte = static_cast<uint8_t>((byte & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        // The leftmost pixel is the top bit; x = 10 gives 0x80 >> 2 = 0x20 in byte 1.
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
        uint8_t& byte = row[x >> 3];
        byte = (index & 1) ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        break;
    }
    default: break;
    }
}

PxRGBQuad CPxImage::ReadPixelColor(int32_t x, int32_t y, bool withAlpha) const
{
    PxRGBQuad colour = m_info.backgroundColour;
    if (!m_dib || !IsInside(x, y)) {
        // With no background index set, a point outside takes the colour of pixel (0, 0), the
        // bottom left corner, along with its alpha whatever withAlpha says.
        if (m_info.backgroundIndex == -1) {
            if (m_dib)
                return ReadPixelColor(0, 0, true);
            return colour;
        }
        if (m_header.biBitCount < 24)
            return BackgroundColour();
        return colour;
    }
    // Whether an image is paletted is decided by its entry count here, not by its bit depth.
    if (m_header.biClrUsed != 0) {
        colour = PaletteColour(ReadPixelIndex(x, y));
    } else {
        const uint8_t* pixel = m_info.bits + static_cast<size_t>(y) * m_info.rowStride + static_cast<size_t>(x) * 3;
        colour.rgbBlue = pixel[0];
        colour.rgbGreen = pixel[1];
        colour.rgbRed = pixel[2];
    }
    // The alpha plane, where there is one, replaces the reserved byte that came with the colour.
    if (withAlpha && m_alpha)
        colour.rgbReserved = PeekAlpha(x, y);
    return colour;
}

// The unchecked form for loops that already know x and y are inside. Unlike ReadPixelColor, a
// paletted image gives its entry as it stands, with the entry's own reserved byte even when an
// alpha plane exists. The pixel's index must be one the palette has.
PxRGBQuad CPxImage::PeekPixelColor(int32_t x, int32_t y) const
{
    if (m_header.biClrUsed != 0)
        return PaletteEntries()[PeekPixelIndex(x, y)];
    const uint8_t* pixel = m_info.bits + static_cast<size_t>(y) * m_info.rowStride + static_cast<size_t>(x) * 3;
    PxRGBQuad colour;
    colour.rgbBlue = pixel[0];
    colour.rgbGreen = pixel[1];
    colour.rgbRed = pixel[2];
    colour.rgbReserved = m_alpha ? PeekAlpha(x, y) : 0;
    return colour;
}

// Points outside are ignored. A paletted image gets the closest entry instead of the colour
// itself, and since that branch returns early, setAlpha has no effect there.
void CPxImage::WritePixelColor(int32_t x, int32_t y, PxRGBQuad colour, bool setAlpha)
{
    if (!m_dib || !IsInside(x, y))
        return;
    if (m_header.biClrUsed != 0) {
        WritePixelIndex(x, y, NearestPaletteIndex(colour));
        return;
    }
    uint8_t* pixel = m_info.bits + static_cast<size_t>(y) * m_info.rowStride + static_cast<size_t>(x) * 3;
    pixel[0] = colour.rgbBlue;
    pixel[1] = colour.rgbGreen;
    pixel[2] = colour.rgbRed;
    if (setAlpha)
        WriteAlpha(x, y, colour.rgbReserved);
}

void CPxImage::WritePixelColor(int32_t x, int32_t y, uint32_t colorref)
{
    // The false leaves the alpha plane untouched.
    WritePixelColor(x, y, PxQuadFromColorRef(colorref), false);
}

// Address of the blue byte of a three-byte pixel, and null for a paletted image. x and y are not
// checked, so the caller must keep them inside.
uint8_t* CPxImage::PixelPointer(int32_t x, int32_t y) const
{
    if (!m_dib || m_header.biClrUsed != 0)
        return nullptr;
    return m_info.bits + static_cast<size_t>(y) * m_info.rowStride + static_cast<size_t>(x) * 3;
}

// Exchanges the first and third byte of each whole triple, in a buffer of at most one row. With a
// length of 8, the triples at 0 and 3 are swapped and bytes 6 and 7 stay as they are. Running it
// twice restores the buffer.
void CPxImage::SwapRedBlue(uint8_t* buffer, uint32_t length) const
{
    if (!buffer || m_header.biBitCount != 24)
        return;
    const uint32_t n = length < m_info.rowStride ? length : m_info.rowStride;
    for (uint32_t i = 0; i + 2 < n; i += 3) {
        const uint8_t first = buffer[i];
        buffer[i] = buffer[i + 2];
        buffer[i + 2] = first;
    }
}

// ---- Selection ----

void CPxImage::SelectionBounds(PxRect* bounds) const
{
    if (bounds)
        *bounds = m_info.selectionBox;
}

bool CPxImage::CreateSelection()
{
    if (!m_dib)
        return false;
    // Drops an old mask first, so a second call starts again from nothing selected. If the
    // allocation then fails there is no mask at all, which IsSelected takes as everything
    // selected.
    ClearSelection();
    const size_t bytes = PlaneBytes(*this);
    if (bytes == 0)
        return false;
    // Zeroed memory: no pixel is selected until ExtendSelection marks some.
    m_selection = static_cast<uint8_t*>(calloc(bytes, 1));
    return m_selection != nullptr;
}

bool CPxImage::ClearSelection()
{
    free(m_selection);
    m_selection = nullptr;
    // An inside-out box, left at the full width and right at 0, stands for empty. ExtendSelection
    // can then grow it by plain comparisons, and its first rectangle replaces all four sides.
    // bottom is the low y and top the high one, as rows count upwards.
    m_info.selectionBox.left = Width();
    m_info.selectionBox.bottom = Height();
    m_info.selectionBox.right = 0;
    m_info.selectionBox.top = 0;
    return true;
}

bool CPxImage::IsSelected(int32_t x, int32_t y) const
{
    if (!IsInside(x, y))
        return false;
    // Without a mask the whole image counts as selected.
    if (!m_selection)
        return true;
    return m_selection[static_cast<size_t>(y) * Width() + x] != 0;
}

// high itself is allowed because the values are exclusive edges: a right edge equal to the width
// takes in the last column.
static int32_t ClampTo(int32_t value, int32_t high)
{
    return value < 0 ? 0 : (value > high ? high : value);
}

// Adds a rectangle to the mask, creating the mask when missing; what was selected before stays
// selected. The corners may come in any order, and the high edges are exclusive. On a 100 x 50
// image, (10, 40, 30, 5) marks columns 10 to 29 of rows 5 to 39.
bool CPxImage::ExtendSelection(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!m_selection && !CreateSelection())
        return false;

    int32_t xmin = left < right ? left : right;
    int32_t xmax = left < right ? right : left;
    int32_t ymin = top < bottom ? top : bottom;
    int32_t ymax = top < bottom ? bottom : top;
    const int32_t width = Width();
    const int32_t height = Height();

    // The box is widened, never narrowed, so that it also covers the rectangles added earlier.
    PxRect& box = m_info.selectionBox;
    if (box.top < ymax)
        box.top = ClampTo(ymax, height);
    if (box.left > xmin)
        box.left = ClampTo(xmin, width);
    if (box.right < xmax)
        box.right = ClampTo(xmax, width);
    if (box.bottom > ymin)
        box.bottom = ClampTo(ymin, height);

    // Clamped before the loop, because these values index the mask directly.
    xmin = ClampTo(xmin, width);
    xmax = ClampTo(xmax, width);
    ymin = ClampTo(ymin, height);
    ymax = ClampTo(ymax, height);
    for (int32_t y = ymin; y < ymax; ++y) {
        uint8_t* row = m_selection + static_cast<size_t>(y) * width;
        // A rectangle beyond the left or right edge has both of its sides clamped to the same
        // column and marks nothing.
        if (xmax > xmin)
            memset(row + xmin, 255, static_cast<size_t>(xmax - xmin));
    }
    return true;
}

// Copies a width x height plane into `plane`, allocating it when missing.
static bool CopyPlane(uint8_t** plane, const uint8_t* from, size_t bytes)
{
    if (bytes == 0)
        return false;
    // A plane that exists is reused without a size check, so it must already hold at least `bytes`
    // bytes.
    if (!*plane) {
        *plane = static_cast<uint8_t*>(malloc(bytes));
        if (!*plane)
            return false;
    }
    memcpy(*plane, from, bytes);
    return true;
}

bool CPxImage::CopySelection(const CPxImage& source)
{
    // Equal dimensions are required because the byte count comes from this image alone, yet it is
    // read from the source's plane.
    if (!source.m_selection || source.Width() != Width() || source.Height() != Height())
        return false;
    if (!CopyPlane(&m_selection, source.m_selection, PlaneBytes(*this)))
        return false;
    // The box follows once the mask is in place, so a failed copy leaves it as it was.
    m_info.selectionBox = source.m_info.selectionBox;
    return true;
}

// ---- Alpha plane ----

bool CPxImage::CreateAlpha()
{
    // An existing plane is kept with its values; it is not reset to opaque.
    if (m_alpha)
        return true;
    const size_t bytes = PlaneBytes(*this);
    if (bytes == 0)
        return false;
    m_alpha = static_cast<uint8_t*>(malloc(bytes));
    if (!m_alpha)
        return false;
    // 255 is opaque, so adding a plane does not change how the picture looks.
    memset(m_alpha, 255, bytes);
    return true;
}

void CPxImage::DeleteAlpha()
{
    free(m_alpha);
    // A null m_alpha is how the other methods know that there is no alpha plane. free accepts
    // null, so deleting twice does no harm.
    m_alpha = nullptr;
}

bool CPxImage::CopyAlpha(const CPxImage& source)
{
    // The same size rule as in CopySelection: the count comes from this image, the bytes from the
    // source.
    if (!source.m_alpha || source.Width() != Width() || source.Height() != Height())
        return false;
    if (!CopyPlane(&m_alpha, source.m_alpha, PlaneBytes(*this)))
        return false;
    // alphaMax goes with the plane, taken over once the copy has succeeded.
    m_info.alphaMax = source.m_info.alphaMax;
    return true;
}

// Without a plane the value is dropped; none is created here. A caller that wants alpha kept has
// to call CreateAlpha first.
void CPxImage::WriteAlpha(int32_t x, int32_t y, uint8_t value)
{
    if (m_alpha && IsInside(x, y))
        m_alpha[static_cast<size_t>(y) * Width() + x] = value;
}

// 0 also stands for "no plane" and "outside", so a caller that must tell these from a transparent
// pixel can use AlphaPointer, which gives null for both.
uint8_t CPxImage::ReadAlpha(int32_t x, int32_t y) const
{
    if (!m_alpha || !IsInside(x, y))
        return 0;
    return m_alpha[static_cast<size_t>(y) * Width() + x];
}

// The address goes stale when the plane is freed or replaced, which DeleteAlpha, FlipAlpha and
// MirrorAlpha do.
uint8_t* CPxImage::AlphaPointer(int32_t x, int32_t y) const
{
    if (!m_alpha || !IsInside(x, y))
        return nullptr;
    return m_alpha + static_cast<size_t>(y) * Width() + x;
}

// Without checks: the plane must exist and the point must be inside. ReadPixelColor and
// PeekPixelColor test m_alpha before they call it.
uint8_t CPxImage::PeekAlpha(int32_t x, int32_t y) const
{
    return m_alpha[static_cast<size_t>(y) * Width() + x];
}

// Builds a reordered copy of the alpha plane: rows reversed, or each row
// reversed. False without a plane or memory, leaving the plane as it was.
static bool ReorderPlane(uint8_t** plane, size_t width, size_t height, bool mirrorRows)
{
    if (!*plane || width == 0 || height == 0)
        return false;
    // Built in a second buffer, so both planes exist for a moment and the memory needed doubles.
    uint8_t* reordered = static_cast<uint8_t*>(malloc(width * height));
    if (!reordered)
        return false;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* from = *plane + y * width;
        if (mirrorRows) {
            uint8_t* to = reordered + y * width;
            // With a width of 4, to[0] comes from from[3] and to[3] from from[0]; a middle column
            // of an odd width stays in place.
            for (size_t x = 0; x < width; ++x)
                to[x] = from[width - 1 - x];
        } else {
            // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
            memcpy(reordered + (height - 1 - y) * width, from, width);
        }
    }
    // The old plane is released after the copy is complete, which is what lets a failed allocation
    // leave it intact.
    free(*plane);
    *plane = reordered;
    return true;
}

// Reverses the row order of the alpha plane alone; the pixels and the selection mask are not
// touched. PlaneBytes comes first because it refuses sizes of 0 or less, which must not reach the
// casts to size_t, and those over the buffer limit.
bool CPxImage::FlipAlpha()
{
    return PlaneBytes(*this) != 0 && ReorderPlane(&m_alpha, static_cast<size_t>(Width()), static_cast<size_t>(Height()), false);
}

// Reverses the columns of the alpha plane under the same conditions as FlipAlpha, again without
// moving the pixels.
bool CPxImage::MirrorAlpha()
{
    return PlaneBytes(*this) != 0 && ReorderPlane(&m_alpha, static_cast<size_t>(Width()), static_cast<size_t>(Height()), true);
}
