/*
 * Reads a bitmap file, or a packed bitmap without a file header, into the image's
 * device-independent bitmap, and writes that bitmap back as a file. Decode drives the reading: it
 * checks the header through ReadInfoHeader, allocates the target, loads the colour table or masks,
 * seeks to the pixels and picks a pixel path by depth and compression. Those paths are a plain
 * read, run-length decoding, conversion to 24 bits, or a row-by-row reduction. They share the
 * stream position, so the steps must run in this order. Setting the escape code beforehand makes
 * Decode stop once it knows the dimensions.
 */
#include "image/ImageBMP.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/AreaShrink.h"
#include "image/Stream.h"

namespace {

// Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 =
// 4 words, so 16 bytes for 15 bytes of pixels. The 64-bit width keeps the product from wrapping.
uint64_t StoredRowBytes(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// Clears the lowest set bit on each pass, so the loop runs once per set bit: 0x7E0 takes six
// passes and zero takes none.
int CountBits(uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

// Positive shifts go left, negative ones right; masks whose fields are wider
// than a byte would otherwise shift by a negative count.
uint32_t ShiftBy(uint32_t v, int s) { return s >= 0 ? (s >= 32 ? 0 : v << s) : (s <= -32 ? 0 : v >> -s); }

// Moves the stream by a 64-bit distance; false when it does not fit.
bool SkipBytes(CPxStream* stream, uint64_t count)
{
    // A zero distance succeeds without touching the stream. The limit below exists because SeekTo
    // takes a signed 32-bit offset, and a larger count would turn negative in the cast.
    if (count == 0) return true;
    if (count > INT32_MAX) return false;
    return stream->SeekTo(static_cast<int32_t>(count), 1);
}

// Positions are computed in 64 bits from header fields, so one that is negative or too large for
// SeekTo is refused here instead of being truncated to some other place in the stream.
bool SeekAbsolute(CPxStream* stream, int64_t position)
{
    if (position < 0 || position > INT32_MAX) return false;
    return stream->SeekTo(static_cast<int32_t>(position), 0);
}

// The true-colour pixels of a width x height file, from the stream's
// position, into `image`, whose bitmap already has the reduced size. Every
// stored row goes through the area kernel, so the small picture is the
// average of the whole one, read once, a row at a time. Null on success,
// else the failure message.
const char* ReadReduced(CPxStream* stream, int32_t width, int32_t height, uint16_t bits, bool topDown,
                        CPxImage& image)
{
    const uint64_t fileStride = StoredRowBytes(uint32_t(width), bits);
    // The row length comes from the file's width, so it is checked before it decides the size of
    // the row buffer.
    if (fileStride > kPxMaxImageBytes) return image.SetTooLargeError(uint32_t(width), uint32_t(height));
    CPxAreaShrink shrink(width, height, image, topDown, false);
    if (!shrink.Ready()) return "Can't allocate memory";
    std::vector<uint8_t> row;
    std::vector<uint8_t> triples;
    try {
        row.resize(size_t(fileStride));
        if (bits == 32) triples.resize(size_t(width) * 3);
    } catch (...) {
        return "Can't allocate memory";
    }
    for (int32_t r = 0; r < height; ++r) {
        // Unlike a short file, which still counts as success, an abort returns a message and so
        // makes Decode give up the picture.
        if (image.IsAborted()) return "Cancelled";
        // A file cut short keeps the rows that arrived.
        if (stream->ReadItems(row.data(), 1, row.size()) != row.size()) break;
        const uint8_t* bgr = row.data();
        // The kernel is fed three bytes per pixel, so 32-bit rows are packed first and their
        // fourth byte is dropped; 24-bit rows go in as they were read.
        if (bits == 32) {
            const uint8_t* s = row.data();
            uint8_t* d = triples.data();
            for (int32_t x = 0; x < width; ++x, s += 4, d += 3) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            bgr = triples.data();
        }
        shrink.AddRow(bgr);
        image.ReportRowProgress(r, height);
    }
    // Also reached after a short read, so the rows gathered so far are still completed into the
    // small picture.
    shrink.Finish();
    return nullptr;
}

}  // namespace

CPxImageBMP::CPxImageBMP() : CPxImage(IMAGE_TYPE_BMP) {}

CPxImageBMP::~CPxImageBMP() {}

// Normalises the header variants to the 40-byte form and leaves the stream just behind the stored
// header. Work is done on local copies, so header and extras stay untouched on failure, though the
// stream has moved by then. On success biSizeImage is filled in if it was zero, and so is
// biClrUsed for palette depths. The extras pointer may be null.
bool CPxImageBMP::ReadInfoHeader(CPxStream* stream, PxBitmapInfoHeader* header,
                                 BmpHeaderExtras* extras)
{
    BmpHeaderExtras ex = {};
    uint8_t raw[52];
    if (!stream || !header || stream->ReadItems(raw, 1, 4) != 4) return false;
    uint32_t size = PxLe32(raw);
    ex.storedSize = size;
    PxBitmapInfoHeader h = {};
    if (size == 12) {
        // OS/2 core header: 16-bit width and height, 3-byte palette entries.
        if (stream->ReadItems(raw + 4, 1, 8) != 8) return false;
        // The stored size of 12 survives in extras, where Decode needs it to choose 3-byte palette
        // entries; the normalised header no longer shows it.
        h.biSize = 40;
        h.biWidth = PxLe16(raw + 4);
        h.biHeight = PxLe16(raw + 6);
        h.biPlanes = PxLe16(raw + 8);
        h.biBitCount = PxLe16(raw + 10);
    } else {
        // The size field already sits in the first four bytes of raw, so 36 more complete the 40
        // that are copied below.
        if (size < 40 || stream->ReadItems(raw + 4, 1, 36) != 36) return false;
        memcpy(&h, raw, 40);
        uint64_t rest = size - 40;
        if (size == 40 || size == 64) {
            // Windows 3 header, or OS/2 2.x whose extra fields are not used.
        } else if (size == 52 || size == 56 || size == 108 || size == 124) {
            // Windows V2 to V5 headers carry the colour masks themselves.
            if (stream->ReadItems(raw + 40, 1, 12) != 12) return false;
            // The masks count as part of the header's tail, so they come off what is skipped
            // later: a 124-byte header has 84 bytes after the first 40, and 72 remain.
            rest -= 12;
            ex.hasMasks = 1;
            ex.redMask = PxLe32(raw + 40);
            ex.greenMask = PxLe32(raw + 44);
            ex.blueMask = PxLe32(raw + 48);
        } else {
            // A header of unfamiliar length is accepted only if its fields agree with each other.
            // For 100 x 50 at 24 bits, a row is (2400 + 31) / 32 * 4 = 300 bytes, so biSizeImage
            // must be exactly 15000.
            uint64_t expected = (uint64_t(h.biBitCount) * uint64_t(uint32_t(h.biWidth)) + 31) / 32 *
                                uint64_t(uint32_t(h.biHeight)) * 4;
            if (size <= 40 || h.biSizeImage != expected || h.biPlanes != 1 ||
                h.biCompression != 0 || h.biClrUsed != 0)
                return false;
        }
        if (!SkipBytes(stream, rest)) return false;
    }
    uint16_t bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // INT32_MIN is refused because Decode negates a negative height, and that value has no
    // positive counterpart in 32 bits.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    if (h.biSizeImage == 0) {
        uint64_t bytes = StoredRowBytes(uint32_t(h.biWidth), bits) *
                         uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
        if (bytes > UINT32_MAX) return false;
        h.biSizeImage = static_cast<uint32_t>(bytes);
    }
    // Zero stands for a full table, so 4 bits give 16 entries and 8 bits give 256. Deeper pixels
    // keep zero, which makes their table empty.
    if (h.biClrUsed == 0) h.biClrUsed = bits <= 8 ? (1u << bits) : 0;
    *header = h;
    if (extras) *extras = ex;
    return true;
}

// Data comes in byte pairs. A non-zero first byte repeats the second; a zero first byte makes the
// second a command: 0 ends the line, 1 ends the picture, 2 moves the position, and anything larger
// announces that many literal pixels. Running out of data just ends the decoding, and the pixels
// not reached keep what the caller put there.
void CPxImageBMP::DecodeRunLength(CPxStream* stream, CPxImage* image, uint32_t compression)
{
    const int64_t height = image->Height();
    const int64_t stride = image->RowStride();
    const bool nibbles = compression == 2;
    // Columns count bytes for 8-bit runs and pixels (nibbles) for 4-bit runs.
    const int64_t columns = nibbles ? stride * 2 : stride;
    int64_t col = 0, line = 0;
    // The one place that writes pixels. Moves and line ends can carry the position outside the
    // bitmap, so the bounds are tested here for each pixel and anything outside is dropped while
    // the decoding goes on.
    auto put = [&](int64_t c, uint8_t v) {
        if (line < 0 || line >= height || c < 0 || c >= columns) return;
        uint8_t* row = image->RowPointer(static_cast<int32_t>(line));
        if (!nibbles) {
            row[c] = v;
        } else if ((c & 1) == 0) {
            // An even column replaces the whole byte and clears its right neighbour, so the pixels
            // of a pair must be written left to right; the odd column then merges into the low
            // half.
            row[c / 2] = static_cast<uint8_t>(v << 4);
        } else {
            row[c / 2] = static_cast<uint8_t>((row[c / 2] & 0xF0) | (v & 0x0F));
        }
    };
    for (;;) {
        int count = stream->GetByte();
        int value = stream->GetByte();
        if (count < 0 || value < 0) return;
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // An 8-bit run that passes the end of the row ends the decoding, whereas a 4-bit
                // run goes on and put drops the excess.
                if (!nibbles && col >= stride) return;
                // The two halves of the value alternate, high half first: count 5 with value 0x3A
                // gives 3, A, 3, A, 3.
                put(col, nibbles ? static_cast<uint8_t>((i & 1) ? (value & 0x0F) : (value >> 4))
                                 : static_cast<uint8_t>(value));
                ++col;
            }
            continue;
        }
        if (value == 0) {
            col = 0;
            ++line;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            int dx = stream->GetByte();
            int dy = stream->GetByte();
            if (dx < 0 || dy < 0) return;
            col += dx;
            line += dy;
        } else {
            int n = value;
            int bytes = nibbles ? (n + 1) / 2 : n;
            for (int i = 0; i < bytes; ++i) {
                int b = stream->GetByte();
                if (b < 0) return;
                if (!nibbles) {
                    put(col++, static_cast<uint8_t>(b));
                } else {
                    put(col++, static_cast<uint8_t>(b >> 4));
                    // With an odd pixel count the low half of the last byte is filler: n = 5 reads
                    // three bytes, and at i = 2 the test 5 < 5 fails, so no sixth pixel is
                    // written.
                    if (2 * i + 1 < n) put(col++, static_cast<uint8_t>(b & 0x0F));
                }
            }
            // Literal data is padded to an even number of bytes; without this read the next pair
            // would start one byte early.
            if (bytes & 1) stream->GetByte();
        }
    }
}

// Converts packed 16- or 32-bit rows to blue, green, red bytes in this image, which must already
// hold a 24-bit bitmap; otherwise it returns without doing anything. The masks matter for 16-bit
// sources only. Source rows must be padded to four bytes, and for 16 bits the source may be the
// image's own pixel buffer.
void CPxImage::BitfieldsToRgb(const uint8_t* source, uint16_t redMask, uint16_t greenMask,
                              uint16_t blueMask, uint8_t sourceDepth)
{
    if (!m_dib || !source || m_header.biBitCount != 24) return;
    if (sourceDepth != 16 && sourceDepth != 32) return;
    const int32_t width = m_header.biWidth;
    const int32_t height = m_header.biHeight;
    const size_t srcStride =
        sourceDepth == 16 ? size_t((width + 1) / 2) * 4 : size_t(width) * 4;
    const size_t dstStride = m_info.rowStride;
    const int r = CountBits(redMask), g = CountBits(greenMask), b = CountBits(blueMask);
    // Each source row goes through a copy, so a row may overwrite itself.
    // When the target rows are at least as long as the source rows (16 bits)
    // the last row is converted first, otherwise the first: either way no
    // target row reaches a source row that is still to be read.
    std::vector<uint8_t> row(srcStride);
    // For example, 5 pixels take 12 bytes at 16 bits and 16 bytes at 24 bits. Row 3 is then
    // written to bytes 48 to 63, while the unread rows 0 to 2 lie in bytes 0 to 35.
    const bool lastFirst = dstStride >= srcStride;
    int32_t step = m_progressStep > 0 ? m_progressStep : 1;
    for (int32_t i = 0; i < height; ++i) {
        if (IsAborted()) break;
        int32_t y = lastFirst ? height - 1 - i : i;
        memcpy(row.data(), source + size_t(y) * srcStride, srcStride);
        uint8_t* dst = m_info.bits + size_t(y) * dstStride;
        if (sourceDepth == 16) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t w = PxLe16(row.data() + 2 * size_t(x));
                // The shifts bring each field to the top of its byte, counting fields from blue at
                // the bottom. With 5-5-5 masks blue moves left by 3, green right by 2 and red
                // right by 7, so a full field becomes 0xF8 and the low bits stay zero.
                dst[3 * x] = static_cast<uint8_t>(ShiftBy(w & blueMask, 8 - r));
                dst[3 * x + 1] = static_cast<uint8_t>(ShiftBy(w & greenMask, -(r + g - 8)));
                dst[3 * x + 2] = static_cast<uint8_t>(ShiftBy(w & redMask, -(r + g + b - 8)));
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                dst[3 * x] = row[4 * size_t(x)];
                dst[3 * x + 1] = row[4 * size_t(x) + 1];
                dst[3 * x + 2] = row[4 * size_t(x) + 2];
            }
        }
        if (y % step == 0) ReportProgress(height - y, height);
    }
}

// Failures leave the one-pass loop by break with a message set, and the code after the loop
// records it. File offsets are taken relative to the stream position at entry, so a bitmap may lie
// inside a larger stream.
bool CPxImageBMP::Decode(CPxStream* stream)
{
    const char* message = nullptr;
    // With the escape code set, a stop after a valid header is the success
    // the caller asked for; a stream that holds no bitmap header still fails,
    // or the listing would take every unknown file for a 0 x 0 bitmap.
    bool headerRead = false;
    do {
        if (!stream) {
            message = "Not a BMP";
            break;
        }
        const int64_t start = stream->Position();
        uint8_t fileHeader[14];
        if (start < 0 || stream->ReadItems(fileHeader, 1, 14) != 14) {
            message = "Not a BMP";
            break;
        }
        uint32_t offBits = 0;
        // The letters BM read as a little-endian word. Without them the stream goes back to the
        // start and is taken as a packed bitmap; offBits then stays zero, which later means that
        // the pixels follow the colour table.
        if (PxLe16(fileHeader) == 0x4D42) {
            offBits = PxLe32(fileHeader + 10);
        } else if (!stream->SeekTo(static_cast<int32_t>(start), 0)) {
            message = "Not a BMP";
            break;
        }
        PxBitmapInfoHeader bih;
        BmpHeaderExtras ex;
        if (!ReadInfoHeader(stream, &bih, &ex)) {
            message = "Error reading BMP info";
            break;
        }
        headerRead = true;
        const bool os2 = ex.storedSize == 12;
        const bool topDown = bih.biHeight < 0;
        const int32_t width = bih.biWidth;
        const int32_t height = topDown ? -bih.biHeight : bih.biHeight;
        const uint16_t bits = bih.biBitCount;

        // Leaves before any allocation, with just the dimensions and depth in the header. The text
        // set here is still stored as the last error although the call returns true.
        if (m_info.escape) {
            m_header.biWidth = width;
            m_header.biHeight = height;
            m_header.biBitCount = bits;
            message = "output dimensions returned";
            break;
        }

        // Whatever the decode scale: a reduced read holds a small bitmap,
        // but of a picture the full read refuses.
        if (!FitsSizeCap(uint32_t(width), uint32_t(height), bits)) {
            message = LastError();
            break;
        }
        int32_t outWidth = width, outHeight = height;
        uint8_t scale = 1;
        if (bits == 24 || bits == 32) scale = ReducedDecodeSize(width, height, &outWidth, &outHeight);
        if (!AllocateDib(uint32_t(outWidth), outHeight, bits, IMAGE_TYPE_BMP)) {
            message = LastError();
            break;
        }
        // Pixels that the data never reaches (short files, run-length gaps)
        // come out as zero rather than as whatever the heap held.
        memset(m_info.bits, 0, m_header.biSizeImage);
        m_header.biXPelsPerMeter = bih.biXPelsPerMeter;
        m_header.biYPelsPerMeter = bih.biYPelsPerMeter;
        // Converts pixels per metre to dots per inch, rounded: 2835 * 0.0254 is 72.009 and becomes
        // 72. A zero or negative value leaves the current resolution alone.
        if (bih.biXPelsPerMeter > 0) m_info.xDpi = int32_t(floor(bih.biXPelsPerMeter * 0.0254 + 0.5));
        if (bih.biYPelsPerMeter > 0) m_info.yDpi = int32_t(floor(bih.biYPelsPerMeter * 0.0254 + 0.5));
        // The bitmap block carries its own copy of the header, which has to be refreshed after
        // m_header changes.
        memcpy(m_dib, &m_header, sizeof(m_header));
        if (m_info.escape) {
            message = "Cancelled";
            break;
        }

        // A colour table longer than the depth allows is read only as far as
        // the palette goes; the pixels are found through the file offset, or
        // for a packed bitmap right after the whole table.
        const uint32_t entrySize = os2 ? 3 : 4;
        // Kept in 64 bits because biClrUsed comes straight from the file and its product with the
        // entry size can exceed 32 bits.
        uint64_t tableBytes = uint64_t(bih.biClrUsed) * entrySize;
        // A header without masks of its own has them as three words right behind it. They are
        // consumed at 32 bits too, although unused there, because a packed bitmap's table and
        // pixels are located by the stream position.
        const uint32_t maskBytes =
            (bih.biCompression == 3 && !ex.hasMasks && (bits == 16 || bits == 32)) ? 12 : 0;
        uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
        if (bits == 16 && bih.biCompression == 3 && ex.hasMasks) {
            masks[0] = ex.redMask;
            masks[1] = ex.greenMask;
            masks[2] = ex.blueMask;
        }
        if (maskBytes) {
            uint8_t raw[12];
            if (stream->ReadItems(raw, 1, 12) != 12) {
                message = "Error reading BMP info";
                break;
            }
            if (bits == 16) {
                masks[0] = PxLe32(raw);
                masks[1] = PxLe32(raw + 4);
                masks[2] = PxLe32(raw + 8);
            }
        }
        if (bits <= 8) {
            uint32_t kept = bih.biClrUsed < PaletteEntryCount() ? bih.biClrUsed : PaletteEntryCount();
            PxRGBQuad* pal = PaletteEntries();
            std::vector<uint8_t> raw(size_t(kept) * entrySize);
            if (stream->ReadItems(raw.data(), 1, raw.size()) != raw.size()) {
                message = "Error reading BMP info";
                break;
            }
            for (uint32_t i = 0; i < kept; ++i) {
                pal[i].rgbBlue = raw[i * entrySize];
                pal[i].rgbGreen = raw[i * entrySize + 1];
                pal[i].rgbRed = raw[i * entrySize + 2];
                pal[i].rgbReserved = 0;
            }
            // What stays is the part of the table still to be skipped: 300 entries at 8 bits keep
            // 256 and leave 44 * 4 = 176 bytes.
            tableBytes -= uint64_t(kept) * entrySize;
        }
        if (offBits == 0 && !SkipBytes(stream, tableBytes)) {
            message = "Error reading BMP info";
            break;
        }
        if (m_info.escape) {
            message = "Cancelled";
            break;
        }
        const int64_t pixelStart = offBits ? start + offBits : stream->Position();
        if (!SeekAbsolute(stream, pixelStart)) {
            message = "Error reading BMP info";
            break;
        }

        const uint32_t stride = m_info.rowStride;
        const size_t imageBytes = size_t(stride) * size_t(outHeight);
        if (bits <= 8) {
            if (bih.biCompression == 0) {
                // The byte count is deliberately not a condition: a short file keeps the rows that
                // arrived and the rest stay zero.
                stream->ReadItems(m_info.bits, 1, imageBytes);
            } else if ((bih.biCompression == 1 && bits == 8) ||
                       (bih.biCompression == 2 && bits == 4)) {
                DecodeRunLength(stream, this, bih.biCompression);
            } else {
                message = "compression type not supported";
                break;
            }
        } else if (bits == 16) {
            if (bih.biCompression != 0 && bih.biCompression != 3) {
                message = "unknown compression";
                break;
            }
            size_t srcBytes = size_t((width + 1) / 2) * 4 * size_t(height);
            // The 16-bit rows are read packed into the start of the pixel buffer and then widened
            // in place, which works because BitfieldsToRgb starts from the last row.
            stream->ReadItems(m_info.bits, 1, srcBytes);
            BitfieldsToRgb(m_info.bits, uint16_t(masks[0]), uint16_t(masks[1]), uint16_t(masks[2]), 16);
        } else {
            if (bih.biCompression != 0 && !(bits == 32 && bih.biCompression == 3)) {
                message = "unknown compression";
                break;
            }
            if (scale < 2 && bits == 24) {
                stream->ReadItems(m_info.bits, 1, imageBytes);
            } else if (scale < 2) {
                // Rows of four bytes per pixel do not fit into the 24-bit target, so this path
                // needs a buffer of its own, checked against the size limit before it is
                // allocated.
                uint64_t srcBytes = uint64_t(width) * 4 * uint64_t(height);
                std::vector<uint8_t> src;
                if (srcBytes > kPxMaxImageBytes) {
                    message = SetTooLargeError(uint32_t(width), uint32_t(height));
                    break;
                }
                try {
                    src.assign(size_t(srcBytes), 0);
                } catch (...) {
                    message = "can't allocate memory";
                    break;
                }
                stream->ReadItems(src.data(), 1, src.size());
                BitfieldsToRgb(src.data(), 0, 0, 0, 32);
            } else {
                message = ReadReduced(stream, width, height, bits, topDown, *this);
                if (message) break;
                // Returns ahead of the flip below, since the row order was already handed to the
                // shrink kernel through topDown.
                return true;
            }
        }
        if (topDown) FlipVertically();
        return true;
    } while (false);

    SetLastError(message);
    // True after an escape once the header was read, even where the message says the decode was
    // cancelled; without the escape code, reaching this point is a failure.
    return m_info.escape != 0 && headerRead;
}

// Writes the 14-byte file header and then the bitmap block in one piece, so header, palette and
// pixels must lie in it back to back. A failed write may leave part of the file in the stream.
bool CPxImageBMP::Encode(CPxStream* stream)
{
    if (EncodeCheck(stream)) return false;
    uint8_t fileHeader[14] = {'B', 'M'};
    PxPutLe32(fileHeader + 2, DibSize() + 14);
    PxPutLe16(fileHeader + 6, 0);
    PxPutLe16(fileHeader + 8, 0);
    // The pixels start after both headers and the palette: with 1024 palette bytes the offset is
    // 14 + 40 + 1024 = 1078.
    PxPutLe32(fileHeader + 10, 14 + 40 + PaletteBytes());
    // The block is written out as it is, so changes made in m_header since the last copy would be
    // lost without this step.
    memcpy(m_dib, &m_header, sizeof(m_header));
    if (stream->WriteItems(fileHeader, 1, 14) != 14 ||
        stream->WriteItems(m_dib, 1, DibSize()) != DibSize()) {
        SetLastError("Error writing BMP");
        return false;
    }
    return true;
}
