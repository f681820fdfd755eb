/*
 * Reads one image of a Windows icon or cursor directory into the bitmap and writes the current
 * picture as a one-image icon. Decode goes from directory to entry, bitmap header, colour table
 * and XOR pixels, then turns the AND mask that follows them into transparency. Each part is found
 * by where the previous one ended, so the reads and skips must keep their order. Encode works the
 * other way: it derives the mask from alpha plane, palette or background colour before it writes
 * the first byte.
 */
#include "image/ImageICO.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "image/ImageBMP.h"
#include "image/Stream.h"

namespace {

// The leftmost pixel is the highest bit of a byte: x = 10 tests byte 1 with 0x80 >> 2 = 0x20.
bool MaskBit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

}  // namespace

CPxImageICO::CPxImageICO() : CPxImage(IMAGE_TYPE_ICO) {}

CPxImageICO::~CPxImageICO() {}

bool CPxImageICO::Decode(CPxStream* stream)
{
    if (!stream) return false;
    // Offsets in the directory count from the start of the icon, which need not be the start of
    // the stream.
    const int64_t start = stream->Position();
    uint8_t head[6];
    if (start < 0 || stream->ReadItems(head, 1, 6) != 6) return false;
    // Type 1 is an icon, type 2 a cursor; both share the layout read here.
    const uint16_t kind = PxLe16(head + 2);
    if (PxLe16(head) != 0 || (kind != 1 && kind != 2)) return false;
    const uint16_t count = PxLe16(head + 4);
    // Set before the frame check below, so a caller that asked for a frame out of range can still
    // learn how many there are.
    m_info.frameCount = count;
    std::vector<uint8_t> entries(size_t(count) * 16);
    if (count == 0 || stream->ReadItems(entries.data(), 1, entries.size()) != entries.size())
        return false;
    if (m_info.frame < 0 || m_info.frame >= count) return false;
    const uint8_t* entry = entries.data() + size_t(m_info.frame) * 16;
    // Summed in 64 bits because the entry's offset may use all 32; the check below then makes the
    // cast for SeekTo lossless.
    const int64_t imageAt = start + int64_t(PxLe32(entry + 12));
    if (imageAt > INT32_MAX || !stream->SeekTo(static_cast<int32_t>(imageAt), 0)) return false;

    PxBitmapInfoHeader bih;
    // Icons that hold a PNG instead of a bitmap fail here.
    if (stream->ReadItems(&bih, sizeof(bih), 1) != 1 || bih.biSize < 40 || bih.biSize > 4096)
        return false;
    const uint16_t bits = bih.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // A longer header is skipped to its end so that the next read starts at the colour table.
    if (bih.biSize > 40 && !stream->SeekTo(static_cast<int32_t>(bih.biSize - 40), 1))
        return false;

    const int32_t width = entry[0];
    const int32_t height = entry[1];
    if (!AllocateDib(uint32_t(width), height, bits, IMAGE_TYPE_ICO)) return false;
    memset(m_info.bits, 0, m_header.biSizeImage);

    // The stored colour table may be shorter or longer than the palette of
    // the depth; the XOR bitmap follows the stored table.
    uint32_t stored = bih.biClrUsed ? bih.biClrUsed : (bits <= 8 ? (1u << bits) : 0);
    // With a palette of 256 entries, a stored table of 300 gives 256 kept and 44 * 4 = 176 bytes
    // skipped; a table of 16 is read whole and nothing is skipped.
    uint32_t kept = stored < PaletteEntryCount() ? stored : PaletteEntryCount();
    if (kept && stream->ReadItems(PaletteEntries(), 4, kept) != kept) return false;
    m_info.nearestValid = 0;
    // The size is checked in 64 bits first, since the 32-bit product in the seek could wrap. The
    // subtraction cannot, as kept is never above stored.
    if (uint64_t(stored - kept) * 4 > INT32_MAX ||
        (stored > kept && !stream->SeekTo(static_cast<int32_t>((stored - kept) * 4), 1)))
        return false;

    if (bits == 32) {
        // Four-byte pixels go through a buffer of their own and are split into three colour bytes
        // and the alpha plane. The buffer starts at zero, so pixels missing from a short file end
        // up black with alpha 0.
        std::vector<uint8_t> xorBits(size_t(width) * 4 * size_t(height), 0);
        stream->ReadItems(xorBits.data(), 1, xorBits.size());
        if (!CreateAlpha()) return false;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* src = xorBits.data() + size_t(y) * width * 4;
            uint8_t* dst = RowPointer(y);
            uint8_t* alpha = m_alpha + size_t(y) * width;
            for (int32_t x = 0; x < width; ++x) {
                dst[3 * x] = src[4 * x];
                dst[3 * x + 1] = src[4 * x + 1];
                dst[3 * x + 2] = src[4 * x + 2];
                alpha[x] = src[4 * x + 3];
            }
        }
    } else if (bits == 16) {
        // Rows of two-byte pixels are padded to four bytes: a width of 5 takes 3 * 4 = 12 bytes.
        // The masks below select five bits for each channel.
        std::vector<uint8_t> xorBits(size_t((width + 1) / 2) * 4 * size_t(height), 0);
        stream->ReadItems(xorBits.data(), 1, xorBits.size());
        BitfieldsToRgb(xorBits.data(), 0x7C00, 0x3E0, 0x1F, 16);
    } else {
        // Exactly the rows of the image, whatever the header's size field says.
        stream->ReadItems(m_info.bits, 1, size_t(m_info.rowStride) * size_t(height));
    }

    // One bit a pixel, padded to 32 bits: a width of 33 needs 8 bytes a row.
    const size_t maskStride = size_t((width + 31) / 32) * 4;
    std::vector<uint8_t> mask(maskStride * size_t(height));
    // A missing or short mask is no error: the picture stands with whatever its XOR data gave,
    // including the alpha of a 32-bit image.
    if (stream->ReadItems(mask.data(), 1, mask.size()) != mask.size()) return true;

    bool allSet = true;
    for (uint8_t b : mask)
        if (b != 255) {
            allSet = false;
            break;
        }
    if (allSet) {
        // An icon masked everywhere is shown by inverting the screen under its
        // XOR colours.
        m_info.backgroundIndex = 0;
        Negative();
        return true;
    }

    // Must be asked before CreateAlpha, after which a plane exists in either case. It tells a
    // plane that came from the file from one made only to hold the mask.
    const bool hadAlpha = HasAlpha();
    if (!CreateAlpha()) return true;
    bool anyTransparent = false;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = mask.data() + size_t(y) * maskStride;
        for (int32_t x = 0; x < width; ++x)
            if (MaskBit(row, x)) {
                // The mask overrides the pixel's own alpha. Pixels outside the mask are not
                // touched here and keep what CreateAlpha or the 32-bit branch left.
                m_alpha[size_t(y) * width + x] = 0;
                anyTransparent = true;
            }
    }
    // Nothing was masked, so a plane made just for the mask carries no information.
    if (!anyTransparent && !hadAlpha) DeleteAlpha();

    if (bits == 24 && anyTransparent) {
        // Compares the colours of the masked pixels only. The break leaves the inner loop, and
        // `same` in the outer condition then ends the scan.
        bool first = true, same = true;
        PxRGBQuad colour = {};
        for (int32_t y = 0; y < height && same; ++y) {
            const uint8_t* row = mask.data() + size_t(y) * maskStride;
            const uint8_t* px = RowPointer(y);
            for (int32_t x = 0; x < width; ++x) {
                if (!MaskBit(row, x)) continue;
                PxRGBQuad c = {px[3 * x], px[3 * x + 1], px[3 * x + 2], 0};
                if (first) {
                    colour = c;
                    first = false;
                } else if (!PxQuadEqual(c, colour)) {
                    same = false;
                    break;
                }
            }
        }
        if (same) {
            m_info.backgroundColour = colour;
            m_info.backgroundIndex = 0;
            DeleteAlpha();
        }
    } else if (bits <= 8) {
        // Palette pictures trade the alpha plane for a transparent index if the palette has an
        // entry that no pixel uses. A 16-colour icon using 0 to 14 gets index 15; a two-colour
        // icon using both entries has none free and keeps the plane.
        std::vector<uint8_t> used(256, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) used[PeekPixelIndex(x, y)] = 1;
        int32_t unused = -1;
        for (uint32_t i = 0; i < PaletteEntryCount(); ++i)
            if (!used[i]) {
                unused = int32_t(i);
                break;
            }
        if (unused >= 0) {
            bool changed = false;
            for (int32_t y = 0; y < height; ++y) {
                const uint8_t* row = mask.data() + size_t(y) * maskStride;
                for (int32_t x = 0; x < width; ++x)
                    if (MaskBit(row, x)) {
                        WritePixelIndex(x, y, uint8_t(unused));
                        changed = true;
                    }
            }
            if (changed) m_info.backgroundIndex = unused;
            DeleteAlpha();
        }
    }
    return true;
}

bool CPxImageICO::Encode(CPxStream* stream)
{
    // EncodeCheck answers true when the picture or stream cannot be encoded.
    if (EncodeCheck(stream)) return false;
    const int32_t width = Width(), height = Height();
    // The directory entry has a single byte for each side.
    if (width >= 256 || height >= 256) {
        SetLastError("Can't save this image as icon");
        return false;
    }
    const uint16_t bits = BitsPerPixel();
    // Only true-colour pictures are widened to 32 bits. A palette picture with an alpha plane
    // keeps its depth, and its plane survives only as mask bits where alpha is 0.
    const bool withAlpha = bits == 24 && HasAlpha();
    const uint16_t xorDepth = withAlpha ? 32 : bits;
    const uint32_t xorSize =
        withAlpha ? uint32_t(width) * 4 * uint32_t(height) : m_info.rowStride * uint32_t(height);
    const uint32_t paletteBytes = PaletteBytes();
    const uint32_t maskStride = uint32_t((width + 31) / 32) * 4;
    const uint32_t maskSize = maskStride * uint32_t(height);

    std::vector<uint8_t> mask;
    std::vector<uint8_t> xorBits;
    // Both buffers are taken before any output, so running out of memory leaves the stream
    // unwritten.
    try {
        mask.assign(maskSize, 0);
        if (withAlpha) xorBits.resize(xorSize);
    } catch (const std::bad_alloc&) {
        return false;
    }

    const bool paletteAlpha = IsPaletted() && PaletteHasAlpha();
    const bool byBackground = m_info.backgroundIndex != -1;
    const PxRGBQuad background = BackgroundColour();
    const PxRGBQuad* palette = PaletteEntries();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* maskRow = mask.data() + size_t(y) * maskStride;
        const uint8_t* px = RowPointer(y);
        for (int32_t x = 0; x < width; ++x) {
            PxRGBQuad colour;
            uint8_t index = 0;
            if (IsPaletted()) {
                index = PeekPixelIndex(x, y);
                colour = palette[index];
            } else {
                colour = {px[3 * x], px[3 * x + 1], px[3 * x + 2], 0};
            }
            // An alpha plane says alone which pixels are clear; a palette
            // picture's transparent colour is its index, which another
            // entry of the same colour does not share. Only a true-colour
            // picture without alpha has nothing but the colour to go by.
            bool transparent;
            if (HasAlpha())
                transparent = PeekAlpha(x, y) == 0;
            else if (IsPaletted())
                transparent = (paletteAlpha && colour.rgbReserved == 0) ||
                              (byBackground && int32_t(index) == m_info.backgroundIndex);
            else
                transparent = byBackground && PxQuadEqual(colour, background);
            // Bits are only ever added to a zeroed mask, so the padding at the end of each row
            // stays 0.
            if (transparent) maskRow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            if (withAlpha) {
                uint8_t* out = xorBits.data() + (size_t(y) * width + x) * 4;
                out[0] = colour.rgbBlue;
                out[1] = colour.rgbGreen;
                out[2] = colour.rgbRed;
                out[3] = PeekAlpha(x, y);
            }
        }
    }

    // Six bytes of directory header and one 16-byte entry; the image follows at once, hence the
    // offset 22 stored below.
    uint8_t head[22] = {};
    PxPutLe16(head + 2, 1);
    PxPutLe16(head + 4, 1);
    head[6] = static_cast<uint8_t>(width);
    head[7] = static_cast<uint8_t>(height);
    // The field is one byte wide, so 256 entries are stored as 0.
    head[8] = static_cast<uint8_t>(PaletteEntryCount() & 0xFF);
    PxPutLe16(head + 12, xorDepth);
    // Header, palette, XOR rows and mask together: a 32 x 32 picture of 24 bits without alpha
    // gives 40 + 0 + 3072 + 128 = 3240.
    PxPutLe32(head + 14, xorSize + paletteBytes + maskSize + 40);
    PxPutLe32(head + 18, 22);
    PxBitmapInfoHeader bih = {};
    bih.biSize = 40;
    bih.biWidth = width;
    // The header's height covers the XOR rows and the mask rows: 64 for an icon 32 pixels high.
    bih.biHeight = height * 2;
    bih.biPlanes = 1;
    bih.biBitCount = xorDepth;
    bih.biSizeImage = xorSize;

    const uint8_t* xorData = withAlpha ? xorBits.data() : m_info.bits;
    // The order of the writes is the file layout. The chain stops at the first failure, and what
    // was written until then stays in the stream.
    if (stream->WriteItems(head, 1, sizeof(head)) != sizeof(head) ||
        stream->WriteItems(&bih, sizeof(bih), 1) != 1 ||
        (paletteBytes && stream->WriteItems(PaletteEntries(), 1, paletteBytes) != paletteBytes) ||
        stream->WriteItems(xorData, 1, xorSize) != xorSize ||
        stream->WriteItems(mask.data(), 1, maskSize) != maskSize) {
        SetLastError("Error writing icon");
        return false;
    }
    return true;
}
