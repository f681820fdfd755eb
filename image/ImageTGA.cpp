/*
 * Reads TGA pictures into a bitmap whose row 0 is the bottom one, and writes them back
 * uncompressed. Decode checks the header, allocates, loads any palette and hands each file row to
 * the raw or run-length reader, both of which store through StorePixel. Rows must be read in file
 * order, because a packet cut off at a row's end is carried into the next call. Colour rows go
 * straight to their final place, while alpha is kept by file row and flipped at the end. Failures
 * inside Decode are thrown as texts and become the last error.
 */
#include "image/ImageTGA.h"

#include <cstring>
#include <new>

#include "image/Stream.h"

namespace {

// Builds the value from single bytes, so the host's byte order does not matter: 0x34, 0x12 gives
// 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutLe16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Cannot clash with a real remainder: at least one pixel of a split packet has been used, so a
// leftover run header is at most 254 and a leftover raw one at most 126.
const uint8_t kNoLeftover = 255;

// Bytes of one stored pixel of a depth the header allows.
uint32_t StoredPixelBytes(uint32_t depth)
{
    switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    default: return 4;
    }
}

}  // namespace

CPxImageTGA::CPxImageTGA() : CPxImage(IMAGE_TYPE_TGA) {}

// One stored pixel into the bitmap; 32-bit pixels also set the alpha of
// (x, fileRow): alpha goes by file row and is turned upright afterwards.
static void StorePixel(CPxImage* image, const uint8_t* in, uint8_t* out, uint32_t depth, int32_t x,
                       int32_t fileRow)
{
    switch (depth) {
    case 8:
        out[0] = in[0];
        break;
    case 15:
    case 16: {
        // Five bits per channel, moved to the top of each byte. 0x7C00 gives red 248 and nothing
        // else; the highest bit is masked away, and full intensity is 248, not 255.
        const uint16_t v = Le16(in);
        out[0] = static_cast<uint8_t>((v << 3) & 0xFF);
        out[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
        out[2] = static_cast<uint8_t>((v >> 7) & 0xF8);
        break;
    }
    case 24:
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        break;
    default:
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        image->WriteAlpha(x, fileRow, in[3]);
        break;
    }
}

// destination already points at the first pixel to fill; x serves only to place alpha.
void CPxImageTGA::ReadRawPixels(CPxStream* stream, uint8_t* destination, int32_t count, int32_t x,
                                int32_t fileRow, uint32_t depth)
{
    const uint32_t inBytes = StoredPixelBytes(depth);
    // Every depth above 8 is stored as three bytes; the fourth byte of a 32-bit pixel goes to the
    // alpha plane.
    const uint32_t outBytes = depth == 8 ? 1 : 3;
    uint8_t pixel[4];
    for (int32_t i = 0; i < count; ++i) {
        // Cleared for each pixel, so that a short read yields zeros instead of repeating the
        // previous pixel.
        memset(pixel, 0, sizeof(pixel));
        stream->ReadItems(pixel, 1, inBytes);
        StorePixel(this, pixel, destination + static_cast<size_t>(i) * outBytes, depth, x + i, fileRow);
    }
}

// Expands one row of run-length packets. A packet that crosses the end of
// the row leaves a header for its remaining pixels, which the next row reads
// first; a run's value is read again by seeking back to it.
uint8_t CPxImageTGA::ReadCompressedRow(CPxStream* stream, uint8_t* destination, int32_t width,
                                       int32_t fileRow, uint32_t depth, uint8_t leftover)
{
    const uint32_t inBytes = StoredPixelBytes(depth);
    const uint32_t outBytes = depth == 8 ? 1 : 3;
    int32_t x = 0;
    while (x < width) {
        int32_t header;
        // A header carried over from the previous row comes before any new byte of the stream.
        if (leftover != kNoLeftover) {
            header = leftover;
            leftover = kNoLeftover;
        } else {
            header = stream->GetByte();
            // At the end of the data the rest of the row keeps what it held, which is black after
            // Decode's FillBits.
            if (header < 0)
                break;
        }
        int32_t count;
        if (header >= 128) {
            // Headers 128 to 255 stand for runs of 1 to 128 pixels.
            count = header - 127;
            int32_t valuePosition = -1;
            if (x + count > width) {
                // With width 10, x = 8 and header 132 (five pixels), two are stored here and 130,
                // a run of three, is left for the next row.
                leftover = static_cast<uint8_t>(header + x - width);
                // Must be taken before the value is read, since the seek below returns here for
                // the next row.
                valuePosition = stream->Position();
                count = width - x;
            }
            uint8_t value[4] = {0, 0, 0, 0};
            stream->ReadItems(value, 1, inBytes);
            for (int32_t i = 0; i < count; ++i)
                StorePixel(this, value, destination + static_cast<size_t>(x + i) * outBytes, depth, x + i,
                           fileRow);
            if (valuePosition >= 0)
                stream->SeekTo(valuePosition, 0);
        } else {
            count = header + 1;
            if (x + count > width) {
                // Header 4 at x = 8 of 10 reads two pixels and leaves 2, meaning three more. No
                // seek is needed, as those pixels are still unread.
                leftover = static_cast<uint8_t>(header + x - width);
                count = width - x;
            }
            ReadRawPixels(stream, destination + static_cast<size_t>(x) * outBytes, count, x, fileRow, depth);
        }
        // count is at least 1 on both paths, so the loop always advances.
        x += count;
    }
    return leftover;
}

// Returns true with a picture, or with the dimensions alone if escape was set beforehand;
// otherwise false with the last error set.
bool CPxImageTGA::Decode(CPxStream* stream)
{
    try {
        uint8_t header[18];
        if (!stream || stream->ReadItems(header, 1, sizeof(header)) != sizeof(header))
            throw "Not a TGA";
        const uint8_t idLength = header[0];
        const uint8_t mapType = header[1];
        const uint8_t imageType = header[2];
        const uint16_t mapLength = Le16(header + 5);
        const int32_t width = Le16(header + 12);
        const int32_t height = Le16(header + 14);
        const uint32_t depth = header[16];
        const uint8_t descriptor = header[17];

        // Run-length types are the plain ones plus 8, so 9, 10 and 11 reduce to 1, 2 and 3.
        const bool runLength = imageType >= 9;
        const uint8_t baseType = runLength ? imageType - 8 : imageType;
        if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 &&
            imageType != 11)
            throw "Unknown TGA image type";
        // The limit of 256 entries also keeps the palette read below within its 768-byte buffer.
        if (width == 0 || height == 0 || mapLength > 256 ||
            (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32))
            throw "bad TGA header";
        // The identification field lies between header and palette, so it is skipped relative to
        // the current position.
        if (idLength)
            stream->SeekTo(idLength, 1);

        // Dimension query: no bitmap is allocated, and the bit count is the file's own, such as 15
        // or 32.
        if (m_info.escape) {
            m_header.biWidth = width;
            m_header.biHeight = height;
            m_header.biBitCount = static_cast<uint16_t>(depth);
            return true;
        }

        if (!AllocateDib(width, height, depth, IMAGE_TYPE_TGA))
            throw LastError();
        // Rows a damaged file never reaches stay black rather than undefined.
        FillBits(0);
        // The plane has to exist before the rows are read, because StorePixel writes alpha as it
        // goes.
        if (depth == 32 && !CreateAlpha())
            throw "TGA Create failed";
        // The dimension query has already returned, so an escape seen from here on is a
        // cancellation.
        if (m_info.escape)
            throw "Cancelled";

        if (mapType) {
            // Entries are read as three bytes whatever size the header names.
            uint8_t map[256 * 3];
            memset(map, 0, sizeof(map));
            // Read even if the bitmap has no palette to fill, because the pixel data starts after
            // it. Entries missing from a short file stay black.
            stream->ReadItems(map, 1, static_cast<size_t>(mapLength) * 3);
            const uint32_t entries = PaletteEntryCount();
            for (uint32_t i = 0; i < mapLength && i < entries; ++i)
                SetPaletteColour(static_cast<uint8_t>(i), map[i * 3 + 2], map[i * 3 + 1], map[i * 3]);
        }
        if (baseType == 3)
            SetGreyPalette();

        // Bit 0x20 says the top row comes first; such rows are stored from height - 1 downwards.
        const bool topDown = (descriptor & 0x20) != 0;
        uint8_t leftover = kNoLeftover;
        for (int32_t y = 0; y < height; ++y) {
            if (m_info.escape || IsAborted())
                throw "Cancelled";
            // Checked only between rows, so raw data that ends inside the last row still gives a
            // picture, padded with zeros.
            if (stream->AtEnd())
                throw "corrupted TGA";
            uint8_t* row = RowPointer(topDown ? height - 1 - y : y);
            if (runLength)
                leftover = ReadCompressedRow(stream, row, width, y, depth, leftover);
            else
                ReadRawPixels(stream, row, width, 0, y, depth);
            ReportRowProgress(y, height);
        }

        if (descriptor & 0x10)
            FlipHorizontally();
        // Only alpha needs turning, as the colour rows were placed upright while being read.
        if (topDown && depth == 32)
            FlipAlpha();
        return true;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError("Can't allocate memory");
    }
    return false;
}

bool CPxImageTGA::Encode(CPxStream* stream)
{
    if (EncodeCheck(stream))
        return false;
    const uint32_t bits = BitsPerPixel();
    // Pixels below 8 bits are packed several to a byte, which the row writing here does not
    // unpack.
    if (bits < 8) {
        SetLastError("Bit depth must be 8 or 24");
        return false;
    }
    const bool paletted = bits == 8;
    const bool withAlpha = bits == 24 && HasAlpha();
    const int32_t width = Width();
    const int32_t height = Height();

    uint8_t header[18];
    // Fields left at zero have meaning too: no identification field, and a descriptor that Decode
    // reads as bottom row first, matching the write loops from row 0.
    memset(header, 0, sizeof(header));
    header[1] = IsPaletted() ? 1 : 0;
    header[2] = paletted ? 1 : 2;
    PutLe16(header + 5, paletted ? 256 : 0);
    header[7] = paletted ? 24 : 0;
    PutLe16(header + 12, static_cast<uint32_t>(width));
    PutLe16(header + 14, static_cast<uint32_t>(height));
    header[16] = static_cast<uint8_t>(paletted ? 8 : (withAlpha ? 32 : 24));
    stream->WriteItems(header, 1, sizeof(header));

    if (paletted) {
        // The header promises 256 entries, so all are written, with black for those the palette
        // lacks.
        uint8_t map[256 * 3];
        memset(map, 0, sizeof(map));
        const uint32_t entries = PaletteEntryCount();
        const PxRGBQuad* palette = PaletteEntries();
        for (uint32_t i = 0; i < entries && i < 256; ++i) {
            map[i * 3] = palette[i].rgbBlue;
            map[i * 3 + 1] = palette[i].rgbGreen;
            map[i * 3 + 2] = palette[i].rgbRed;
        }
        stream->WriteItems(map, 1, sizeof(map));
    }

    if (withAlpha) {
        // The nothrow form is used because this method has no handler for bad_alloc.
        uint8_t* line = new (std::nothrow) uint8_t[static_cast<size_t>(width) * 4];
        if (!line) {
            SetLastError("Can't allocate memory");
            return false;
        }
        const uint32_t alphaMax = m_info.alphaMax;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = RowPointer(y);
            for (int32_t x = 0; x < width; ++x) {
                line[x * 4] = row[x * 3];
                line[x * 4 + 1] = row[x * 3 + 1];
                line[x * 4 + 2] = row[x * 3 + 2];
                // Scales opacity by the image-wide maximum: 200 with alphaMax 128 gives 25600 /
                // 255 = 100, while 255 changes nothing.
                line[x * 4 + 3] = static_cast<uint8_t>(ReadAlpha(x, y) * alphaMax / 255);
            }
            stream->WriteItems(line, 1, static_cast<size_t>(width) * 4);
        }
        delete[] line;
    } else {
        // Counts pixel bytes only, so bitmap row padding stays out of the file: five 24-bit pixels
        // write 15 bytes.
        const size_t lineBytes = static_cast<size_t>(width) * (bits / 8);
        for (int32_t y = 0; y < height; ++y)
            stream->WriteItems(RowPointer(y), 1, lineBytes);
    }
    return true;
}
