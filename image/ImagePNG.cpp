#include "image/ImagePNG.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/AreaShrink.h"
#include "image/Stream.h"

#ifdef PX_WIN32
// winegcc announces Windows, so png.h would give libpng's functions and our
// callbacks the Windows calling convention, while the libpng linked here is
// the system's own. This file includes no Windows header, so __cdecl can
// stay empty to its end.
#undef __cdecl
#define __cdecl
#endif
#include <png.h>

// libpng reports errors by longjmp back to the setjmp of the function that
// drives it. Everything between a setjmp below and the jump is plain C data:
// no object with a destructor lives there (the reduced read's shrink kernel
// is on the heap), and what changes after the setjmp and is needed after the
// jump (the row buffer, the kernel) is held in volatile pointers.

namespace {

// Sides the writer accepts: whatever the image holds.
const png_uint_32 kLargestPngSide = 0x7fffffff;
// libpng keeps two rows of a file (the one being read and the one before it,
// for the filters) at up to 8 bytes a pixel, and every bitmap row takes at
// least 4 bytes: a file wider or taller than this could never fit the
// library's cap on a buffer, so libpng refuses it before allocating a row.
const png_uint_32 kLargestPngWidth = static_cast<png_uint_32>(kPxMaxImageBytes / 16);
const png_uint_32 kLargestPngHeight = static_cast<png_uint_32>(kPxMaxImageBytes / 4);
// The chunks this decoder keeps in memory (PLTE, tRNS, bKGD, pHYs) are a few
// hundred bytes at most, whatever length a file declares for them.
const png_alloc_size_t kLargestKeptChunk = 65536;
// Known ancillary chunks that nothing here reads. libpng would hold each one
// whole in memory, and Debian's build only warns when a declared length is
// over the limit: one chunk claiming a gigabyte would be allocated and cleared
// before the short read shows. Named here, they are treated as unknown and
// skipped as they stream past, as every unknown chunk is. The last three are
// known only to newer libpng versions.
const png_byte kUnusedChunks[] =
    "cHRM\0gAMA\0iCCP\0sBIT\0sRGB\0hIST\0oFFs\0pCAL\0sCAL\0sPLT\0sTER\0tEXt\0zTXt\0iTXt\0tIME\0eXIf\0"
    "cICP\0cLLI\0mDCV";
const int kUnusedChunkCount = static_cast<int>(sizeof(kUnusedChunks) / 5);

CPxImagePNG::ReadHook g_readHook = nullptr;

void PNGCBAPI ReadFromStream(png_structp png, png_bytep data, png_size_t length)
{
    CPxStream* stream = static_cast<CPxStream*>(png_get_io_ptr(png));
    if (stream->ReadItems(data, 1, length) == length)
        return;
    // A chunk whose declared length runs past the end of the file is how
    // damaged and hostile files usually end; naming it says which one.
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_DATA) {
        const png_uint_32 type = png_get_io_chunk_type(png);
        char name[5];
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
            name[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
        }
        name[4] = '\0';
        char message[64];
        snprintf(message, sizeof(message), "Read Error: %s chunk cut short", name);
        png_error(png, message);
    }
    png_error(png, "Read Error");
}

void PNGCBAPI WriteToStream(png_structp png, png_bytep data, png_size_t length)
{
    CPxStream* stream = static_cast<CPxStream*>(png_get_io_ptr(png));
    if (stream->WriteItems(data, 1, length) != length)
        png_error(png, "Write Error");
}

void PNGCBAPI FlushStream(png_structp png)
{
    CPxStream* stream = static_cast<CPxStream*>(png_get_io_ptr(png));
    if (!stream->FlushBuffer())
        png_error(png, "Flush Error");
}

// The error pointer is the image's 256-byte last-error text.
void PNGCBAPI StoreReadError(png_structp png, png_const_charp message)
{
    char* text = static_cast<char*>(png_get_error_ptr(png));
    if (text)
        snprintf(text, 256, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// libpng's default would print to standard error, which a windowed program
// does not have; a warning never stops a read.
void PNGCBAPI IgnoreWarning(png_structp, png_const_charp) {}

// Every read structure gets these before the first chunk is read.
void LimitChunks(png_structp png)
{
    // The sides are checked after the header is read, where the refusal can
    // name the picture's size; libpng itself would only call it invalid.
    png_set_user_limits(png, kLargestPngSide, kLargestPngSide);
    png_set_chunk_malloc_max(png, kLargestKeptChunk);
    // 1 stores none of the text, sPLT and unknown chunks libpng would cache
    // (0 would mean no limit); none of them is wanted.
    png_set_chunk_cache_max(png, 1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);
}

// 2-bit indices to 4-bit ones in place, from the end so that nothing is
// overwritten before it is read.
void Widen2To4(uint8_t* row, uint32_t width)
{
    for (uint32_t x = width; x-- > 0;) {
        const uint8_t index = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        uint8_t& out = row[x >> 1];
        if (x & 1)
            out = static_cast<uint8_t>((out & 0xF0) | index);
        else
            out = static_cast<uint8_t>((out & 0x0F) | (index << 4));
    }
}

// A sample of the file's depth as the decoder stores it: 16-bit samples lose
// their low byte, lower depths are scaled up. False when the value does not
// fit the depth (no pixel can have it).
bool SampleTo8(png_uint_16 value, int bitDepth, uint8_t* out)
{
    if (bitDepth == 16) {
        *out = static_cast<uint8_t>(value >> 8);
        return true;
    }
    const uint32_t largest = (1u << bitDepth) - 1;
    if (value > largest)
        return false;
    *out = static_cast<uint8_t>(value * 255u / largest);
    return true;
}

// The colour of a bKGD or tRNS entry of a grey or true-colour file.
bool FileColour(const png_color_16& entry, int colourType, int bitDepth, PxRGBQuad* colour)
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    if (colourType & PNG_COLOR_MASK_COLOR) {
        if (!SampleTo8(entry.red, bitDepth, &red) || !SampleTo8(entry.green, bitDepth, &green) ||
            !SampleTo8(entry.blue, bitDepth, &blue))
            return false;
    } else {
        if (!SampleTo8(entry.gray, bitDepth, &red))
            return false;
        green = blue = red;
    }
    colour->rgbRed = red;
    colour->rgbGreen = green;
    colour->rgbBlue = blue;
    colour->rgbReserved = 0;
    return true;
}

void StoreResolution(CPxImagePNG& image, png_structp png, png_infop info)
{
    png_uint_32 resX = 0;
    png_uint_32 resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit)) {
        if (unit == PNG_RESOLUTION_UNKNOWN) {
            image.SetHorizontalDpi(static_cast<int32_t>(resX));
            image.SetVerticalDpi(static_cast<int32_t>(resY));
        } else if (unit == PNG_RESOLUTION_METER) {
            image.SetHorizontalDpi(static_cast<int32_t>(floor(resX * 0.0254 + 0.5)));
            image.SetVerticalDpi(static_cast<int32_t>(floor(resY * 0.0254 + 0.5)));
        }
    } else {
        image.SetHorizontalDpi(0);
        image.SetVerticalDpi(0);
    }
}

struct PngLayout {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
    uint32_t pixelDepth;
};

// What a read has allocated outside the image, for the error path to free.
// The members are volatile because they change between the setjmp and a
// longjmp that may follow.
struct ReadBuffers {
    uint8_t* volatile rows = nullptr;
    CPxAreaShrink* volatile shrink = nullptr;
};

// The full-size read: the file's own depth where the bitmap has it,
// anything with transparency as 24 bits with an alpha plane.
bool ReadFullRows(CPxImagePNG& image, png_structp png, png_infop info, const PngLayout& layout,
                  uint32_t targetDepth, bool withAlpha, ReadBuffers& buffers)
{
    const png_uint_32 width = layout.width;
    const png_uint_32 height = layout.height;
    const int bitDepth = layout.bitDepth;
    const int colourType = layout.colourType;

    if (!image.AllocateDib(width, static_cast<int32_t>(height), targetDepth, IMAGE_TYPE_PNG))
        return false;
    StoreResolution(image, png, info);

    if (image.IsPaletted()) {
        png_colorp filepalette = nullptr;
        int paletteCount = 0;
        if (png_get_PLTE(png, info, &filepalette, &paletteCount) && paletteCount > 0) {
            for (int i = 0; i < paletteCount && i < 256; ++i)
                image.SetPaletteColour(static_cast<uint8_t>(i), filepalette[i].red, filepalette[i].green,
                                       filepalette[i].blue, 0);
        } else if (bitDepth == 2) {
            for (int i = 0; i < 4; ++i) {
                const uint8_t level = static_cast<uint8_t>(i * 85);
                image.SetPaletteColour(static_cast<uint8_t>(i), level, level, level, 0);
            }
        } else {
            image.SetGreyPalette();
        }
    }

    // A palette file's tRNS table is a list of alphas, kept with the palette.
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    if (colourType == PNG_COLOR_TYPE_PALETTE && image.IsPaletted() &&
        png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) && transCount > 0 && transAlpha) {
        PxRGBQuad* entries = image.PaletteEntries();
        const uint32_t entryCount = image.PaletteEntryCount();
        const uint32_t listed = static_cast<uint32_t>(transCount) < entryCount ? transCount : entryCount;
        for (uint32_t i = 0; i < listed && !image.IsAborted(); ++i)
            entries[i].rgbReserved = transAlpha[i];
        if (transCount == 1 && entries[0].rgbReserved == 0) {
            image.m_info.backgroundIndex = 0;
        } else {
            image.m_info.alphaPaletteEnabled = 1;
            for (uint32_t i = listed; i < entryCount; ++i)
                entries[i].rgbReserved = 255;
        }
        image.m_info.nearestValid = 0;
    }

    // A grey or true-colour file's tRNS is a colour key: its colour becomes
    // the image's transparent colour (the encoder's rule for 24-bit images),
    // and the alpha plane is 0 exactly where the file's samples match it,
    // which the 8-bit colours alone could not tell for a 16-bit file.
    png_color_16p keyColour = nullptr;
    PxRGBQuad key;
    if (colourType != PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, nullptr, nullptr, &keyColour) &&
        keyColour && FileColour(*keyColour, colourType, bitDepth, &key)) {
        image.m_info.backgroundColour = key;
        image.m_info.backgroundIndex = 0;
    }

    if (withAlpha) {
        if (!(colourType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        // Low grey depths to 8 bits, and the colour key to an alpha channel;
        // libpng compares the key before the 16-bit samples are cut.
        png_set_expand(png);
        png_set_filler(png, 255, PNG_FILLER_AFTER);
        if (!image.CreateAlpha()) {
            image.SetLastError("Can't allocate memory");
            png_longjmp(png, 1);
        }
    }

    if (colourType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);

    if (image.m_info.escape != 0)
        png_longjmp(png, 1);

    const int passes = png_set_interlace_handling(png);
    image.SetFormatOption(passes > 1 ? 1u : 0u, IMAGE_TYPE_PNG);

    // Check that libpng will hand over rows of exactly the layout the loops
    // below expect before any row lands in the buffer.
    png_read_update_info(png, info);
    const uint64_t outBits = withAlpha ? 32 : targetDepth;
    const uint64_t expectedRowBytes = (static_cast<uint64_t>(width) * outBits + 7) / 8;
    if (png_get_rowbytes(png, info) != expectedRowBytes)
        png_error(png, "Unsupported PNG pixel layout");

    // Room for libpng's row and for one row of the bitmap, whichever is wider.
    uint64_t bufferBytes = (static_cast<uint64_t>(layout.pixelDepth) + 7) / 8 * width + 10;
    if (bufferBytes < expectedRowBytes + 10)
        bufferBytes = expectedRowBytes + 10;
    if (bufferBytes < static_cast<uint64_t>(image.RowStride()) + 10)
        bufferBytes = static_cast<uint64_t>(image.RowStride()) + 10;
    buffers.rows = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(bufferBytes)));
    if (!buffers.rows)
        png_error(png, "Can't allocate memory");

    const uint32_t stride = image.RowStride();
    const int32_t rows = static_cast<int32_t>(height);
    for (int pass = 0; pass < passes && !image.IsAborted(); ++pass) {
        for (int32_t y = rows - 1; y >= 0; --y) {
            if (image.IsAborted())
                break;
            if (image.m_info.escape != 0)
                png_longjmp(png, 1);
            uint8_t* row = image.RowPointer(y);
            uint8_t* buffer = buffers.rows;
            if (withAlpha) {
                uint8_t* alpha = image.m_alpha + static_cast<size_t>(y) * width;
                if (pass > 0) {
                    for (png_uint_32 x = 0; x < width; ++x) {
                        buffer[4 * x] = row[3 * x];
                        buffer[4 * x + 1] = row[3 * x + 1];
                        buffer[4 * x + 2] = row[3 * x + 2];
                        buffer[4 * x + 3] = alpha[x];
                    }
                }
                png_read_row(png, buffer, nullptr);
                for (png_uint_32 x = 0; x < width; ++x) {
                    row[3 * x] = buffer[4 * x];
                    row[3 * x + 1] = buffer[4 * x + 1];
                    row[3 * x + 2] = buffer[4 * x + 2];
                    alpha[x] = buffer[4 * x + 3];
                }
            } else {
                if (pass > 0)
                    memcpy(buffer, row, stride);
                png_read_row(png, buffer, nullptr);
                // Until the last pass the image row keeps libpng's 2-bit
                // packing, so that later passes find their neighbours.
                if (bitDepth == 2 && pass == passes - 1)
                    Widen2To4(buffer, width);
                memcpy(row, buffer, stride);
            }
        }
    }

    free(buffers.rows);
    buffers.rows = nullptr;
    if (image.IsAborted())
        return false;
    png_read_end(png, nullptr);
    return true;
}

// The reduced read: rows in file order, expanded to blue, green, red (and
// alpha when the file has any transparency) and area-averaged straight into
// a 24-bit picture of the reduced size, so the full picture is never held.
bool ReadReducedRows(CPxImagePNG& image, png_structp png, png_infop info, const PngLayout& layout,
                     int32_t outWidth, int32_t outHeight, ReadBuffers& buffers)
{
    const png_uint_32 width = layout.width;
    const int32_t height = static_cast<int32_t>(layout.height);
    const bool transparency =
        (layout.colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (!image.AllocateDib(static_cast<uint32_t>(outWidth), outHeight, 24, IMAGE_TYPE_PNG))
        return false;
    StoreResolution(image, png, info);
    if (transparency && !image.CreateAlpha()) {
        image.SetLastError("Can't allocate memory");
        return false;
    }

    // Palette to colours, low grey depths to 8 bits, tRNS to an alpha channel.
    png_set_expand(png);
    if (!(layout.colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    image.SetFormatOption(0, IMAGE_TYPE_PNG);

    png_read_update_info(png, info);
    const uint64_t channels = transparency ? 4 : 3;
    if (png_get_rowbytes(png, info) != static_cast<uint64_t>(width) * channels)
        png_error(png, "Unsupported PNG pixel layout");

    // One libpng row, then the row's alpha behind it.
    buffers.rows = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(width * (channels + 1) + 10)));
    buffers.shrink = new (std::nothrow) CPxAreaShrink(static_cast<int32_t>(width), height, image, true, transparency);
    if (!buffers.rows || !buffers.shrink || !buffers.shrink->Ready())
        png_error(png, "Can't allocate memory");

    uint8_t* const row = buffers.rows;
    uint8_t* const alpha = row + width * channels;
    for (int32_t y = 0; y < height; ++y) {
        if (image.IsAborted())
            break;
        if (image.m_info.escape != 0)
            png_longjmp(png, 1);
        png_read_row(png, row, nullptr);
        if (transparency) {
            // Packs the colours to triples in place; every write lands at or
            // before the byte it copies, and each alpha is taken first.
            for (png_uint_32 x = 0; x < width; ++x) {
                alpha[x] = row[4 * x + 3];
                row[3 * x] = row[4 * x];
                row[3 * x + 1] = row[4 * x + 1];
                row[3 * x + 2] = row[4 * x + 2];
            }
        }
        buffers.shrink->AddRow(row, transparency ? alpha : nullptr);
        image.ReportRowProgress(y, height);
    }

    buffers.shrink->Finish();
    delete buffers.shrink;
    buffers.shrink = nullptr;
    free(buffers.rows);
    buffers.rows = nullptr;
    if (image.IsAborted())
        return false;
    png_read_end(png, nullptr);
    return true;
}

bool ReadPng(CPxImagePNG& image, png_structp png, png_infop info, CPxStream* stream)
{
    ReadBuffers buffers;
    if (setjmp(png_jmpbuf(png))) {
        // A reduced read that fails midway still writes the rows it has
        // summed, as a full read keeps the rows it has read.
        if (buffers.shrink) {
            buffers.shrink->Finish();
            delete buffers.shrink;
        }
        free(buffers.rows);
        return false;
    }

    png_set_read_fn(png, stream, ReadFromStream);
    png_set_error_fn(png, image.m_info.lastError, StoreReadError, IgnoreWarning);
    LimitChunks(png);
    if (g_readHook)
        g_readHook(png);
    png_read_info(png, info);

    PngLayout layout;
    int interlace = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &layout.bitDepth, &layout.colourType, &interlace,
                 nullptr, nullptr);
    layout.pixelDepth = static_cast<uint32_t>(layout.bitDepth) * png_get_channels(png, info);
    const int colourType = layout.colourType;
    if (layout.width > kLargestPngWidth || layout.height > kLargestPngHeight) {
        image.SetTooLargeError(layout.width, layout.height);
        png_longjmp(png, 1);
    }

    // Transparency is kept, never composited: an alpha channel, or the colour
    // key of a grey or true-colour file, makes a 24-bit image with an alpha
    // plane; a palette file keeps its tRNS with the palette. bKGD only
    // names the background colour.
    const bool withAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                           (colourType != PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS) != 0);
    png_color_16p fileBackground = nullptr;
    PxRGBQuad background;
    if (colourType != PNG_COLOR_TYPE_PALETTE && png_get_bKGD(png, info, &fileBackground) && fileBackground &&
        FileColour(*fileBackground, colourType, layout.bitDepth, &background))
        image.m_info.backgroundColour = background;

    if (layout.bitDepth == 16)
        png_set_strip_16(png);

    uint32_t targetDepth = layout.pixelDepth;
    if (withAlpha || layout.pixelDepth > 16)
        targetDepth = 24;
    else if (layout.pixelDepth == 16)
        targetDepth = 8;

    if (image.m_info.escape != 0) {
        image.m_header.biWidth = static_cast<int32_t>(layout.width);
        image.m_header.biHeight = static_cast<int32_t>(layout.height);
        image.m_header.biBitCount = static_cast<uint16_t>(targetDepth);
        return true;
    }

    // A picture the full read refuses is refused at every scale.
    if (!image.FitsSizeCap(layout.width, layout.height, targetDepth))
        png_longjmp(png, 1);
    // Adam7 scatters every row over seven passes, so only plain files can
    // be reduced while they stream past.
    int32_t outWidth = static_cast<int32_t>(layout.width);
    int32_t outHeight = static_cast<int32_t>(layout.height);
    if (image.m_info.decodeScale > 1 && interlace == PNG_INTERLACE_NONE &&
        image.ReducedDecodeSize(outWidth, outHeight, &outWidth, &outHeight) > 1)
        return ReadReducedRows(image, png, info, layout, outWidth, outHeight, buffers);
    return ReadFullRows(image, png, info, layout, targetDepth, withAlpha, buffers);
}

bool WritePng(CPxImagePNG& image, png_structp png, png_infop info, CPxStream* stream)
{
    uint8_t* volatile rowBuffer = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        free(rowBuffer);
        return false;
    }

    png_set_write_fn(png, stream, WriteToStream, FlushStream);
    png_set_user_limits(png, kLargestPngSide, kLargestPngSide);

    const png_uint_32 width = static_cast<png_uint_32>(image.Width());
    const png_uint_32 height = static_cast<png_uint_32>(image.Height());
    const uint32_t bitsPerPixel = image.BitsPerPixel();
    const int channels = bitsPerPixel > 8 ? 3 : 1;
    const int bitDepth = static_cast<int>(bitsPerPixel) / channels;
    const int interlace = image.FormatOption(IMAGE_TYPE_PNG) == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
    const bool paletted = image.IsPaletted();
    // A 24-bit image with a transparent colour is written with an alpha
    // channel made on the fly: 0 where the pixel has that colour.
    const bool colourKey = !paletted && image.HasBackgroundIndex() && !image.HasAlpha();
    const bool rgba = image.HasAlpha() || colourKey;

    png_color_16 background;
    memset(&background, 0, sizeof(background));
    background.red = 255;
    background.green = 255;
    background.blue = 255;
    if (image.HasBackgroundIndex()) {
        background.red = image.m_info.backgroundColour.rgbRed;
        background.green = image.m_info.backgroundColour.rgbGreen;
        background.blue = image.m_info.backgroundColour.rgbBlue;
    }

    int32_t xPels = image.m_header.biXPelsPerMeter;
    int32_t yPels = image.m_header.biYPelsPerMeter;
    png_set_pHYs(png, info, static_cast<png_uint_32>(xPels > 0 ? xPels : 0),
                 static_cast<png_uint_32>(yPels > 0 ? yPels : 0), PNG_RESOLUTION_METER);

    // png_set_PLTE and png_set_tRNS copy these, so stack arrays will do.
    png_color palette[256];
    png_byte transAlpha[256];

    if (rgba) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    } else if (paletted) {
        png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_PALETTE, interlace,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        const uint32_t entryCount = image.PaletteEntryCount();
        int transCount = 0;
        const int32_t transparent = image.BackgroundIndex();
        if (transparent >= 0 && static_cast<uint32_t>(transparent) < entryCount) {
            transAlpha[0] = 0;
            transCount = 1;
            if (transparent != 0) {
                // The transparent entry moves to index 0 (a one-entry tRNS
                // covers index 0 only); the pixels follow, so the picture
                // is unchanged, and the exchange stays in the caller's image.
                image.SwapPaletteIndices(0, static_cast<uint8_t>(transparent));
                CPxImage* owner = image.m_info.ghostOf ? image.m_info.ghostOf : &image;
                owner->SetBackgroundIndex(0);
                owner->m_info.nearestValid = 0;
                image.SetBackgroundIndex(0);
            }
        }

        uint32_t count = entryCount;
        if (count > 2 && static_cast<uint64_t>(width) * height < 65536) {
            uint32_t highest = 0;
            for (png_uint_32 y = 0; y < height; ++y)
                for (png_uint_32 x = 0; x < width; ++x) {
                    const uint32_t index = image.PeekPixelIndex(static_cast<int32_t>(x), static_cast<int32_t>(y));
                    if (index > highest)
                        highest = index;
                }
            count = highest + 1;
        }

        const PxRGBQuad* entries = image.PaletteEntries();
        if (image.m_info.alphaPaletteEnabled) {
            for (uint32_t i = 0; i < count; ++i)
                transAlpha[i] = entries[i].rgbReserved;
            transCount = static_cast<int>(count);
        }
        for (uint32_t i = 0; i < count; ++i) {
            palette[i].red = entries[i].rgbRed;
            palette[i].green = entries[i].rgbGreen;
            palette[i].blue = entries[i].rgbBlue;
        }
        png_set_PLTE(png, info, palette, static_cast<int>(count));
        if (transCount > 0)
            png_set_tRNS(png, info, transAlpha, transCount, nullptr);
    } else {
        png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_RGB, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    }
    png_set_bKGD(png, info, &background);

    const uint32_t stride = image.RowStride();
    const uint64_t bufferBytes = rgba ? static_cast<uint64_t>(width) * 4 + 10 : static_cast<uint64_t>(stride) + 10;
    rowBuffer = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(bufferBytes)));
    if (!rowBuffer)
        png_error(png, "Can't allocate memory");

    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const PxRGBQuad key = image.m_info.backgroundColour;
    const uint32_t alphaMax = image.m_info.alphaMax;
    const PxRGBQuad* entries = image.PaletteEntries();
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = static_cast<int32_t>(height) - 1; y >= 0; --y) {
            const uint8_t* row = image.RowPointer(y);
            uint8_t* buffer = rowBuffer;
            if (rgba) {
                const uint8_t* alpha = image.m_alpha ? image.m_alpha + static_cast<size_t>(y) * width : nullptr;
                for (png_uint_32 x = 0; x < width; ++x) {
                    PxRGBQuad c;
                    if (paletted) {
                        c = entries[image.PeekPixelIndex(static_cast<int32_t>(x), y)];
                    } else {
                        c.rgbBlue = row[3 * x];
                        c.rgbGreen = row[3 * x + 1];
                        c.rgbRed = row[3 * x + 2];
                    }
                    uint32_t a = 255;
                    if (alpha)
                        a = alpha[x];
                    else if (c.rgbRed == key.rgbRed && c.rgbGreen == key.rgbGreen && c.rgbBlue == key.rgbBlue)
                        a = 0;
                    buffer[4 * x] = c.rgbRed;
                    buffer[4 * x + 1] = c.rgbGreen;
                    buffer[4 * x + 2] = c.rgbBlue;
                    buffer[4 * x + 3] = static_cast<uint8_t>(a * alphaMax / 255);
                }
            } else if (paletted) {
                memcpy(buffer, row, stride);
            } else {
                for (png_uint_32 x = 0; x < width; ++x) {
                    buffer[3 * x] = row[3 * x + 2];
                    buffer[3 * x + 1] = row[3 * x + 1];
                    buffer[3 * x + 2] = row[3 * x];
                }
            }
            png_write_row(png, buffer);
        }
    }

    free(rowBuffer);
    rowBuffer = nullptr;
    png_write_end(png, info);
    return true;
}

}  // namespace

void CPxImagePNG::SetReadHook(ReadHook hook)
{
    g_readHook = hook;
}

CPxImagePNG::CPxImagePNG() : CPxImage(IMAGE_TYPE_PNG) {}

CPxImagePNG::~CPxImagePNG() {}

bool CPxImagePNG::Decode(CPxStream* stream)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    const bool ok = ReadPng(*this, png, info, stream);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool CPxImagePNG::Encode(CPxStream* stream)
{
    if (EncodeCheck(stream))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    const bool ok = WritePng(*this, png, info, stream);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        SetLastError("Error saving PNG file");
    return ok;
}
