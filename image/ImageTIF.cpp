#include "image/ImageTIF.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "image/AreaShrink.h"
#include "image/Stream.h"

namespace {

const char kDimensionsReturned[] = "output dimensions returned";

// Rows handed to the RGBA interface at a time are capped so that a file of
// one huge strip does not need a raster of the whole picture at once.
const uint64_t kRgbaBandBytes = uint64_t(64) << 20;

// ---- Client procedures over CPxStream ----
// Offsets libtiff sees are relative to where the TIFF starts in the stream.

tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* binding = static_cast<CPxImageTIF::StreamBinding*>(handle);
    if (size <= 0)
        return 0;
    return static_cast<tmsize_t>(binding->stream->ReadItems(buffer, 1, static_cast<size_t>(size)));
}

tmsize_t StreamWrite(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* binding = static_cast<CPxImageTIF::StreamBinding*>(handle);
    if (size <= 0)
        return 0;
    return static_cast<tmsize_t>(binding->stream->WriteItems(buffer, 1, static_cast<size_t>(size)));
}

toff_t StreamSeek(thandle_t handle, toff_t offset, int origin)
{
    auto* binding = static_cast<CPxImageTIF::StreamBinding*>(handle);
    const toff_t failed = static_cast<toff_t>(-1);
    if (offset == failed)
        return failed;
    // A relative offset arrives as an unsigned 64-bit value.
    const int64_t delta = static_cast<int64_t>(offset);
    int64_t target;
    switch (origin) {
    case SEEK_SET:
        if (offset > static_cast<toff_t>(INT32_MAX))
            return failed;
        target = binding->base + delta;
        break;
    case SEEK_CUR: target = int64_t(binding->stream->Position()) + delta; break;
    case SEEK_END: target = int64_t(binding->stream->Length()) + delta; break;
    default: return failed;
    }
    if (target < binding->base || target > INT32_MAX)
        return failed;
    if (!binding->stream->SeekTo(static_cast<int32_t>(target), 0))
        return failed;
    return static_cast<toff_t>(target - binding->base);
}

int StreamClose(thandle_t)
{
    return 0;  // the stream belongs to the caller
}

toff_t StreamSize(thandle_t handle)
{
    auto* binding = static_cast<CPxImageTIF::StreamBinding*>(handle);
    const int64_t length = binding->stream->Length();
    return length > binding->base ? static_cast<toff_t>(length - binding->base) : 0;
}

// Files are not mapped, except where libtiff 4.5.0 needs it: its RGBA
// interface fails on uncompressed tiles read through the client procedures
// ("Invalid tile byte count"), and works on a mapped copy of the file.
int StreamMap(thandle_t handle, void** base, toff_t* size)
{
    auto* binding = static_cast<CPxImageTIF::StreamBinding*>(handle);
    if (!binding->mapWhole)
        return 0;
    const toff_t length = StreamSize(handle);
    if (length == 0 || length > kPxMaxImageBytes)
        return 0;
    const int32_t position = binding->stream->Position();
    uint8_t* copy = static_cast<uint8_t*>(malloc(size_t(length)));
    if (!copy)
        return 0;
    const bool read = binding->stream->SeekTo(static_cast<int32_t>(binding->base), 0) &&
                      binding->stream->ReadItems(copy, 1, size_t(length)) == size_t(length);
    binding->stream->SeekTo(position, 0);
    if (!read) {
        free(copy);
        return 0;
    }
    *base = copy;
    *size = length;
    return 1;
}

void StreamUnmap(thandle_t, void* base, toff_t)
{
    free(base);
}

// libtiff's messages would reach stderr from worker threads; the decoders
// report through their own texts instead.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

uint8_t ToByte(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return static_cast<uint8_t>(value);
}

// CIELab (L unsigned, a and b signed) to sRGB under D65.
void LabToRgb(uint8_t lightness, int8_t a, int8_t b, uint8_t* red, uint8_t* green, uint8_t* blue)
{
    // The cube has a straight segment near black; a plain cube would make
    // L = 0 a dark grey rather than black.
    auto inverse = [](double t) { return t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0); };
    const double p = (lightness * 100.0 / 255.0 + 16.0) / 116.0;
    const double y = inverse(p);
    const double x = inverse(a / 500.0 + p) * 0.95047;
    const double z = inverse(p - b / 200.0) * 1.0883;
    double rgb[3] = {3.240479 * x - 1.53715 * y - 0.498535 * z, -0.969256 * x + 1.875992 * y + 0.041556 * z,
                     0.055648 * x - 0.204043 * y + 1.057311 * z};
    for (double& v : rgb) {
        v = v > 0.00304 ? 1.055 * std::pow(v, 0.41667) - 0.055 : 12.92 * v;
        v *= 255.0;
    }
    *red = ToByte(rgb[0]);
    *green = ToByte(rgb[1]);
    *blue = ToByte(rgb[2]);
}

// Frees a libtiff RGBA reader however the decode leaves.
struct RgbaReader {
    TIFFRGBAImage image;
    bool begun = false;
    ~RgbaReader()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

// Whether libtiff can write `compression` for samples of this shape; the
// decode-only schemes (old JPEG, ThunderScan, NeXT) and the float-only
// SGILog never qualify.
bool CanEncode(uint32_t compression, uint16_t bitsPerSample, uint16_t samples, uint16_t photometric)
{
    if (compression > 0xFFFF || !TIFFIsCODECConfigured(static_cast<uint16_t>(compression)))
        return false;
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD: return true;
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        // Fax coding is for black and white: a two-colour palette is lost.
        return bitsPerSample == 1 && samples == 1 && photometric != PHOTOMETRIC_PALETTE;
    case COMPRESSION_JPEG:
        return bitsPerSample == 8 && (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK);
    default: return false;
    }
}

uint16_t DefaultCompression(uint32_t depth)
{
    switch (depth) {
    case 1: return COMPRESSION_CCITTFAX4;
    case 4:
    case 8: return COMPRESSION_LZW;
    case 24:
    case 32: return COMPRESSION_JPEG;
    default: return COMPRESSION_NONE;
    }
}

// Entry i is i x 255 / (entries - 1) grey: what min-is-black means.
bool IsGreyRamp(const CPxImage& image)
{
    const uint32_t entries = image.PaletteEntryCount();
    const PxRGBQuad* palette = image.PaletteEntries();
    if (!palette || entries < 2)
        return false;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t level = i * 255 / (entries - 1);
        if (palette[i].rgbRed != level || palette[i].rgbGreen != level || palette[i].rgbBlue != level)
            return false;
    }
    return true;
}

}  // namespace

void CopyTileToStrip(uint8_t* strip, const uint8_t* tile, uint32_t rows, size_t bytesPerRow,
                     size_t destinationGap, size_t sourceGap)
{
    for (uint32_t r = 0; r < rows; ++r) {
        memcpy(strip, tile, bytesPerRow);
        strip += bytesPerRow + destinationGap;
        tile += bytesPerRow + sourceGap;
    }
}

// How the raw route turns one file row into one image row.
struct CPxImageTIF::RawLayout {
    enum Kind {
        kCopy,        // one sample of the image's own depth: bytes as they are
        kHigh16,      // one 16-bit sample: its high byte
        kUnpack,      // one sample of 1, 2 or 4 bits into a byte
        kIndexAlpha,  // index (or grey) and alpha, 8 or 16 bits each
        kLab,         // CIELab, 8 bits, alpha as a fourth sample
        kRgb          // RGB of 8 or 16 bits and extra samples
    };
    Kind kind;
    uint16_t samples;
    uint16_t bitsPerSample;
    bool scaleGrey;      // unpacked grey levels are spread over 0..255
    bool alphaSample;    // kRgb: the fourth sample is alpha
    bool premultiplied;  // kRgb, kIndexAlpha: colours are stored multiplied by alpha
    // kRgb only: the colour and alpha samples lie in planes of their own,
    // which the full decode interleaves into rows of `samples` samples.
    bool separatePlanes;
    uint64_t lineSize;  // bytes of one file row (as interleaved)
};

CPxImageTIF::CPxImageTIF() : CPxImage(IMAGE_TYPE_TIF), m_tiff(nullptr), m_binding{nullptr, 0, false}, m_multiPage(0), m_pageCount(0)
{
}

CPxImageTIF::~CPxImageTIF()
{
    CloseHandle();
}

TIFF* CPxImageTIF::TiffOpenStream(CPxStream* stream, const char* mode)
{
    m_binding.stream = stream;
    m_binding.base = stream->Position();
    if (m_binding.base < 0)
        m_binding.base = 0;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kPxMaxImageBytes));
    TIFF* handle = TIFFClientOpenExt("TIFF IMAGE", mode, &m_binding, StreamRead, StreamWrite, StreamSeek, StreamClose,
                                     StreamSize, StreamMap, StreamUnmap, options);
    TIFFOpenOptionsFree(options);
    return handle;
}

void CPxImageTIF::CloseHandle()
{
    if (m_tiff) {
        TIFFClose(m_tiff);
        m_tiff = nullptr;
    }
}

bool CPxImageTIF::Decode(CPxStream* stream)
{
    const char* message = nullptr;
    try {
        DecodePage(stream);
    } catch (const char* thrown) {
        message = thrown;
    } catch (const std::bad_alloc&) {
        message = "CPxImageTIF can't allocate memory";
    }
    CloseHandle();
    if (!message)
        return true;
    SetLastError(message);
    // The dimension read ends on its message but has what it was asked for.
    return message == kDimensionsReturned;
}

namespace {

// The routes read at most the colour samples and one alpha sample; a few
// more extra samples (masks saved along with the picture) are skipped.
const uint32_t kMaxExtraSamples = 8;

uint32_t ColourSamples(uint16_t photometric)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_MASK:
    case PHOTOMETRIC_LOGL: return 1;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
    case PHOTOMETRIC_LOGLUV: return 3;
    default: return 4;
    }
}

// The most one stored byte of a strip or tile can decode to, with room to
// spare: a PackBits pair gives at most 128 bytes, a 12-bit LZW code at most
// 4096, Deflate tops out near 1032:1, and a fax row costs at least one bit.
// Zero where the scheme has no ceiling worth using (arithmetic-coded JPEG,
// zstd, LZMA, JBIG, ...).
uint64_t MaxExpansion(uint16_t compression, uint64_t rowBytes)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 128;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 2048;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 16 * std::max<uint64_t>(rowBytes, 1);
    default: return 0;
    }
}

// Strips or tiles a little beyond the file are left to fail where they are
// read; only sizes far beyond it are refused up front.
const uint64_t kSizeSlack = uint64_t(1) << 20;

// False for a directory that no route can read, or whose strips or tiles
// cannot be in a file of fileSize bytes. libtiff accepts absurd sample
// counts with a warning and would clear a strip buffer sized by them for
// every strip, so this runs before any strip buffer exists.
bool StructureFits(TIFF* tif, uint16_t samples, uint16_t photometric, uint16_t compression, uint64_t fileSize)
{
    if (samples == 0 || samples > ColourSamples(photometric) + kMaxExtraSamples)
        return false;
    const uint64_t room = fileSize + kSizeSlack;
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint64_t decoded = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
    const uint64_t rowBytes = tiled ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif);
    if (decoded == 0)
        return false;
    const uint64_t expansion = MaxExpansion(compression, rowBytes);
    if (expansion != 0 && decoded > kSizeSlack && (decoded - kSizeSlack - 1) / expansion >= fileSize)
        return false;
    // Every strip or tile takes at least a table entry of the file.
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0 || count > fileSize)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (TIFFGetStrileByteCount(tif, i) > room)
            return false;
    return true;
}

// A sample of 0..opaque as the nearest of 256 levels, as libtiff's RGBA
// interface takes 16-bit samples to 8 bits.
uint8_t NearestLevel(uint32_t value, uint32_t opaque)
{
    return static_cast<uint8_t>(opaque == 255 ? value : (value * 255 + opaque / 2) / opaque);
}

// A colour stored multiplied by alpha (both of one bit depth, alpha not 0)
// as a plain level, rounded; a colour above its alpha clamps to white.
uint8_t UnpremultipliedLevel(uint32_t colour, uint32_t alpha)
{
    return static_cast<uint8_t>(std::min<uint64_t>(255, (uint64_t(colour) * 255 + alpha / 2) / alpha));
}

// The file rows of a contiguous layout in order: from strips a scanline at
// a time (libtiff decodes a compressed strip only as far as asked, so a
// picture of one strip is never held decoded), from tiles a row of tiles at
// a time.
class FileRows {
public:
    FileRows(TIFF* tif, uint32_t width, uint32_t height, uint64_t lineSize, uint64_t* work)
        : m_tif(tif), m_tiled(TIFFIsTiled(tif) != 0), m_width(width), m_height(height), m_work(work)
    {
        uint64_t bufferBytes;
        if (m_tiled) {
            TIFFGetField(tif, TIFFTAG_TILEWIDTH, &m_tileWidth);
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &m_bandRows);
            m_tileBytes = TIFFTileSize64(tif);
            m_tileRowBytes = TIFFTileRowSize64(tif);
            if (m_tileWidth == 0 || m_bandRows == 0 || m_tileBytes == 0 || m_tileRowBytes == 0)
                throw "Corrupted tiled TIFF file!";
            const uint64_t across = (uint64_t(width) + m_tileWidth - 1) / m_tileWidth;
            m_stride = across * m_tileRowBytes;
            bufferBytes = m_stride * m_bandRows;
            if (m_tileBytes > kPxMaxImageBytes || bufferBytes > kPxMaxImageBytes ||
                m_tileRowBytes * m_bandRows > m_tileBytes)
                throw "CPxImageTIF can't allocate memory";
            *m_work += m_tileBytes;
            m_tile.reset(new (std::nothrow) uint8_t[size_t(m_tileBytes)]);
            if (!m_tile)
                throw "CPxImageTIF can't allocate memory";
        } else {
            m_stride = TIFFScanlineSize64(tif);
            bufferBytes = m_stride;
            if (m_stride == 0)
                throw "Corrupted TIFF file!";
            if (m_stride > kPxMaxImageBytes)
                throw "CPxImageTIF can't allocate memory";
        }
        if (m_stride < lineSize)
            throw "Corrupted TIFF file!";
        *m_work += bufferBytes;
        m_buffer.reset(new (std::nothrow) uint8_t[size_t(bufferBytes)]);
        if (!m_buffer)
            throw "CPxImageTIF can't allocate memory";
        m_bufferBytes = bufferBytes;
    }

    // Rows are asked for from 0 upwards.
    const uint8_t* Row(uint32_t row)
    {
        if (!m_tiled) {
            *m_work += m_stride;
            if (TIFFReadScanline(m_tif, m_buffer.get(), row, 0) < 0)
                throw "Corrupted TIFF file!";
            return m_buffer.get();
        }
        if (row < m_bandTop || row - m_bandTop >= m_bandRows) {
            m_bandTop = row - row % m_bandRows;
            const uint32_t rows = std::min(m_bandRows, m_height - m_bandTop);
            memset(m_buffer.get(), 0, size_t(m_bufferBytes));
            for (uint32_t x = 0, column = 0; x < m_width; x += m_tileWidth, ++column) {
                *m_work += m_tileBytes;
                if (TIFFReadTile(m_tif, m_tile.get(), x, m_bandTop, 0, 0) < 0)
                    throw "Corrupted tiled TIFF file!";
                CopyTileToStrip(m_buffer.get() + size_t(column * m_tileRowBytes), m_tile.get(), rows,
                                size_t(m_tileRowBytes), size_t(m_stride - m_tileRowBytes), 0);
            }
        }
        return m_buffer.get() + size_t(m_stride * (row - m_bandTop));
    }

private:
    TIFF* m_tif;
    bool m_tiled;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_tileWidth = 0;
    uint32_t m_bandRows = 1;
    uint32_t m_bandTop = UINT32_MAX;
    uint64_t m_tileBytes = 0;
    uint64_t m_tileRowBytes = 0;
    uint64_t m_stride = 0;
    uint64_t m_bufferBytes = 0;
    uint64_t* m_work;
    std::unique_ptr<uint8_t[]> m_buffer;
    std::unique_ptr<uint8_t[]> m_tile;
};

}  // namespace

// Hands decoded rows of any depth the decoder produces (1, 4 and 8-bit
// palette indices, or blue-green-red triples) to the shrink kernel.
class CPxImageTIF::ShrinkFeed {
public:
    ShrinkFeed(uint32_t width, uint32_t height, CPxImage& target, bool fromTop, bool withAlpha, uint32_t depth,
               const PxRGBQuad* palette, uint32_t entries)
        : m_shrink(static_cast<int32_t>(width), static_cast<int32_t>(height), target, fromTop, withAlpha),
          m_width(width), m_depth(depth)
    {
        memset(m_palette, 0, sizeof(m_palette));
        if (palette)
            memcpy(m_palette, palette, std::min<uint32_t>(entries, 256) * sizeof(PxRGBQuad));
        if (!m_shrink.Ready())
            throw "CPxImageTIF can't allocate memory";
        if (depth < 24)
            m_indices.resize(width);
        if (depth < 24 && withAlpha)
            m_colours.resize(size_t(width) * 3);
    }

    void Add(const uint8_t* row, const uint8_t* alpha)
    {
        if (m_depth == 24) {
            m_shrink.AddRow(row, alpha);
            return;
        }
        const uint8_t* indices = row;
        if (m_depth == 1 || m_depth == 4) {
            const uint32_t perByte = 8 / m_depth;
            const uint32_t mask = (1u << m_depth) - 1;
            for (uint32_t x = 0; x < m_width; ++x) {
                const uint32_t shift = 8 - m_depth * (x % perByte + 1);
                m_indices[x] = static_cast<uint8_t>((row[x / perByte] >> shift) & mask);
            }
            indices = m_indices.data();
        }
        const uint8_t* palette = reinterpret_cast<const uint8_t*>(m_palette);
        if (!alpha) {
            m_shrink.AddIndexedRow(indices, palette);
            return;
        }
        // Alpha that varies per pixel rather than per index.
        for (uint32_t x = 0; x < m_width; ++x) {
            const PxRGBQuad& entry = m_palette[indices[x]];
            m_colours[3 * x] = entry.rgbBlue;
            m_colours[3 * x + 1] = entry.rgbGreen;
            m_colours[3 * x + 2] = entry.rgbRed;
        }
        m_shrink.AddRow(m_colours.data(), alpha);
    }

    void Finish() { m_shrink.Finish(); }

private:
    CPxAreaShrink m_shrink;
    uint32_t m_width;
    uint32_t m_depth;
    PxRGBQuad m_palette[256];
    std::vector<uint8_t> m_indices;
    std::vector<uint8_t> m_colours;
};

void CPxImageTIF::DecodePage(CPxStream* stream)
{
    m_workBytes = 0;
    if (!stream)
        throw "Error encountered while opening TIFF file";
    m_tiff = TiffOpenStream(stream, "rm");
    if (!m_tiff)
        throw "Error encountered while opening TIFF file";
    TIFF* tif = m_tiff;

    const tdir_t pages = TIFFNumberOfDirectories(tif);
    m_info.frameCount = static_cast<int32_t>(std::min<tdir_t>(pages, 0xFFFF));
    if (m_info.frame < 0 || m_info.frame >= m_info.frameCount ||
        !TIFFSetDirectory(tif, static_cast<tdir_t>(m_info.frame)))
        throw "Error: page not present in TIFF file";

    uint32_t width = 0, height = 0, rowsPerStrip = UINT32_MAX;
    uint16_t samples = 1, bitsPerSample = 1, photometric = 0, orientation = 1;
    uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (width > INT32_MAX || height > INT32_MAX)
        throw SetTooLargeError(width, height);
    if (orientation < 1 || orientation > 8)
        orientation = 1;

    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    float resolution = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution)) {
        double x = resolution;
        if (unit == RESUNIT_CENTIMETER)
            x = x * 2.54 + 0.5;
        SetHorizontalDpi(PxSaturateToInt32(x));
    }
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution)) {
        double y = resolution;
        if (unit == RESUNIT_CENTIMETER)
            y = y * 2.54 + 0.5;
        SetVerticalDpi(PxSaturateToInt32(y));
    }
    float position = 0;
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &position))
        m_info.offsetX = PxSaturateToInt32(position);
    if (TIFFGetField(tif, TIFFTAG_YPOSITION, &position))
        m_info.offsetY = PxSaturateToInt32(position);
    m_info.backgroundIndex = -1;

    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    uint16_t extraAlpha = EXTRASAMPLE_UNSPECIFIED;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes) && extraCount > 0 && extraTypes)
        extraAlpha = extraTypes[0];

    // Bilevel, grey, palette and CIELab of the shapes below are read from
    // the raw samples; everything else goes through the RGBA interface.
    RawLayout layout = {};
    bool raw = false;
    uint32_t depth = 24;
    const bool contiguous = planar == PLANARCONFIG_CONTIG || samples == 1;
    layout.samples = samples;
    layout.bitsPerSample = bitsPerSample;
    layout.lineSize = (uint64_t(samples) * bitsPerSample * width + 7) / 8;
    if ((photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
         photometric == PHOTOMETRIC_PALETTE) &&
        contiguous) {
        const bool palette = photometric == PHOTOMETRIC_PALETTE;
        if (samples == 1) {
            raw = true;
            switch (bitsPerSample) {
            case 1:
                layout.kind = palette ? RawLayout::kUnpack : RawLayout::kCopy;
                depth = palette ? 8 : 1;
                break;
            case 2:
                layout.kind = RawLayout::kUnpack;
                layout.scaleGrey = !palette;
                depth = 8;
                break;
            case 4:
                layout.kind = RawLayout::kCopy;
                depth = 4;
                break;
            case 8:
                layout.kind = RawLayout::kCopy;
                depth = 8;
                break;
            case 16:
                layout.kind = RawLayout::kHigh16;
                depth = 8;
                raw = !palette;
                break;
            default: raw = false;
            }
        } else if (samples == 2 && (bitsPerSample == 8 || (bitsPerSample == 16 && !palette))) {
            raw = true;
            layout.kind = RawLayout::kIndexAlpha;
            layout.premultiplied = photometric == PHOTOMETRIC_MINISBLACK && extraAlpha == EXTRASAMPLE_ASSOCALPHA;
            depth = 8;
        }
    } else if (photometric == PHOTOMETRIC_CIELAB && contiguous && (samples == 3 || samples == 4) &&
               bitsPerSample == 8) {
        raw = true;
        layout.kind = RawLayout::kLab;
        depth = 24;
    }

    if (m_info.escape == -1) {
        // The size as the decode would deliver it, turned when the file
        // asks for a quarter turn, and the depth of a full decode: listings
        // show it beside the size.
        const bool turned = orientation >= 5;
        m_header.biWidth = static_cast<int32_t>(turned ? height : width);
        m_header.biHeight = static_cast<int32_t>(turned ? width : height);
        m_header.biBitCount = static_cast<uint16_t>(depth);
        throw kDimensionsReturned;
    }
    if (m_info.escape != 0)
        throw "Cancelled";

    const bool alpha = raw ? (layout.kind == RawLayout::kIndexAlpha || (layout.kind == RawLayout::kLab && samples == 4))
                           : (extraAlpha == EXTRASAMPLE_ASSOCALPHA || extraAlpha == EXTRASAMPLE_UNASSALPHA);

    // A reduced read goes row by row into the kernel when the rows come in
    // picture order; the other orientations are decoded whole and shrunk.
    int32_t reducedWidth = 0, reducedHeight = 0;
    const bool reduce =
        ReducedDecodeSize(static_cast<int32_t>(width), static_cast<int32_t>(height), &reducedWidth, &reducedHeight) > 1;
    const bool streamed = reduce && orientation == ORIENTATION_TOPLEFT;
    const bool rgbSamples = !raw && photometric == PHOTOMETRIC_RGB && samples >= 3 && compression != COMPRESSION_OJPEG;
    // RGB with alpha is read from its own samples: the RGBA interface would
    // multiply unassociated colours by alpha in 8 bits (the colour of a
    // faint pixel lost) and cut associated ones to 8 bits before they are
    // divided.
    const bool rgbAlpha = rgbSamples && alpha && samples >= 4 && (bitsPerSample == 8 || bitsPerSample == 16);
    // A reduced read of 8-bit RGB need not go through the RGBA interface
    // either, which would hold a whole strip as a raster.
    if (rgbAlpha || (streamed && rgbSamples && bitsPerSample == 8 && planar == PLANARCONFIG_CONTIG)) {
        raw = true;
        layout.kind = RawLayout::kRgb;
        layout.alphaSample = alpha && samples >= 4;
        layout.premultiplied = extraAlpha == EXTRASAMPLE_ASSOCALPHA;
        if (planar == PLANARCONFIG_SEPARATE) {
            layout.separatePlanes = true;
            layout.samples = 4;
            layout.lineSize = uint64_t(4) * (bitsPerSample / 8) * width;
        }
    }

    // A streamed reduced read holds only the small bitmap, but a picture the
    // full read refuses is refused at every scale.
    if (!FitsSizeCap(width, height, depth))
        throw LastError();
    const int64_t streamLength = stream->Length();
    const uint64_t fileSize = streamLength > m_binding.base ? uint64_t(streamLength - m_binding.base) : 0;
    if (!StructureFits(tif, samples, photometric, compression, fileSize))
        throw "Corrupted TIFF file";

    if (!raw && TIFFIsTiled(tif) && compression == COMPRESSION_NONE) {
        // Read again from a mapped copy (see StreamMap).
        CloseHandle();
        if (!stream->SeekTo(static_cast<int32_t>(m_binding.base), 0))
            throw "Error encountered while opening TIFF file";
        m_binding.mapWhole = true;
        m_tiff = TiffOpenStream(stream, "r");
        m_binding.mapWhole = false;
        if (!m_tiff || !TIFFSetDirectory(m_tiff, static_cast<tdir_t>(m_info.frame)))
            throw "Error encountered while opening TIFF file";
        tif = m_tiff;
    }

    if (streamed) {
        if (!AllocateDib(static_cast<uint32_t>(reducedWidth), reducedHeight, 24, IMAGE_TYPE_TIF))
            throw LastError();
        m_workBytes += DibSize();
        // Target rows a damaged file never reaches stay black.
        FillBits(0);
        if (alpha && !CreateAlpha())
            throw "CPxImageTIF can't allocate memory";
        SetFormatOption(compression, IMAGE_TYPE_TIF);
        if (raw) {
            const uint32_t rowDepth = layout.kind == RawLayout::kRgb ? 24 : depth;
            PxRGBQuad palette[256];
            const uint32_t entries = rowDepth <= 8 ? 1u << rowDepth : 0;
            RawPalette(tif, layout, entries, palette);
            ShrinkFeed feed(width, height, *this, true, alpha, rowDepth, palette, entries);
            if (layout.separatePlanes)
                DecodeRaw(layout, width, height, &feed);
            else
                DecodeRowByRow(layout, width, height, &feed);
            feed.Finish();
        } else {
            ShrinkFeed feed(width, height, *this, true, alpha, 24, nullptr, 0);
            DecodeThroughRgba(width, height, alpha ? extraAlpha : 0, &feed);
            feed.Finish();
        }
        return;
    }

    if (!AllocateDib(width, static_cast<int32_t>(height), depth, IMAGE_TYPE_TIF))
        throw LastError();
    m_workBytes += DibSize();
    // Rows a damaged file never reaches stay black rather than undefined.
    FillBits(0);
    if (alpha && !CreateAlpha())
        throw "CPxImageTIF can't allocate memory";
    SetFormatOption(compression, IMAGE_TYPE_TIF);

    // RGB rows, four times the bytes of a palette picture's and up to eight
    // with 16 bits, are not held a whole strip at a time.
    if (raw && layout.kind == RawLayout::kRgb && !layout.separatePlanes)
        DecodeRowByRow(layout, width, height, nullptr);
    else if (raw)
        DecodeRaw(layout, width, height, nullptr);
    else
        DecodeThroughRgba(width, height, alpha ? extraAlpha : 0, nullptr);
    ApplyOrientation(orientation);
    if (reduce) {
        const bool turned = orientation >= 5;
        ShrinkDecodedPicture(turned ? reducedHeight : reducedWidth, turned ? reducedWidth : reducedHeight);
    }
}

void CPxImageTIF::DecodeThroughRgba(uint32_t width, uint32_t height, uint16_t extraAlpha, ShrinkFeed* feed)
{
    TIFF* tif = m_tiff;
    char why[1024];
    RgbaReader reader;
    if (extraAlpha == EXTRASAMPLE_UNASSALPHA) {
        // The interface would multiply unassociated colours by alpha in 8
        // bits, which no division gives back for a faint pixel. Told that
        // alpha is associated, it hands the colours out as stored.
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds) {
            std::vector<uint16_t> told(kinds, kinds + count);
            told[0] = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, told.data());
        }
    }
    // Stops at the first strip or tile that fails: going on would decode
    // (and clear a buffer for) every other one of a damaged file.
    if (!TIFFRGBAImageOK(tif, why) || !TIFFRGBAImageBegin(&reader.image, tif, 1, why))
        throw "Corrupted TIFF file";
    reader.begun = true;
    // Rows come in the file's own order; the orientation is applied to the
    // whole picture afterwards, not band by band.
    reader.image.req_orientation = reader.image.orientation;

    uint32_t band = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &band);
    const uint64_t rowBytes = uint64_t(width) * 4;
    if (rowBytes > kPxMaxImageBytes)
        throw "No space for raster buffer";
    const uint64_t bandLimit = std::max<uint64_t>(1, kRgbaBandBytes / rowBytes);
    if (band == 0 || band > height)
        band = height;
    band = static_cast<uint32_t>(std::min<uint64_t>(band, bandLimit));
    m_workBytes += rowBytes * band;
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[size_t(width) * band]);
    if (!raster)
        throw "No space for raster buffer";
    // A fed row is converted here before the kernel takes it.
    std::vector<uint8_t> fedRow(feed ? size_t(width) * 3 : 0);
    std::vector<uint8_t> fedAlpha(feed ? size_t(width) : 0);

    const bool withAlpha = extraAlpha != 0 && HasAlpha();
    for (uint32_t top = 0; top < height; top += band) {
        if (m_info.escape || IsAborted())
            throw "Cancelled";
        const uint32_t rows = std::min(band, height - top);
        reader.image.row_offset = static_cast<int>(top);
        reader.image.col_offset = 0;
        memset(raster.get(), 0, size_t(width) * rows * 4);
        m_workBytes += rowBytes * rows;
        if (!TIFFRGBAImageGet(&reader.image, raster.get(), width, rows))
            throw "Corrupted TIFF file";
        for (uint32_t k = 0; k < rows; ++k) {
            if (feed && (m_info.escape || IsAborted()))
                throw "Cancelled";
            const int32_t fileRow = static_cast<int32_t>(top + k);
            const int32_t imageRow = static_cast<int32_t>(height) - 1 - fileRow;
            const uint32_t* source = raster.get() + size_t(k) * width;
            uint8_t* target = feed ? fedRow.data() : RowPointer(imageRow);
            uint8_t* alphaRow = !withAlpha ? nullptr : feed ? fedAlpha.data() : AlphaPointer(0, imageRow);
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t pixel = source[x];
                uint32_t red = TIFFGetR(pixel), green = TIFFGetG(pixel), blue = TIFFGetB(pixel);
                if (alphaRow) {
                    const uint32_t a = TIFFGetA(pixel);
                    if (extraAlpha == EXTRASAMPLE_ASSOCALPHA && a != 0) {
                        red = UnpremultipliedLevel(red, a);
                        green = UnpremultipliedLevel(green, a);
                        blue = UnpremultipliedLevel(blue, a);
                    }
                    alphaRow[x] = static_cast<uint8_t>(a);
                }
                target[x * 3] = static_cast<uint8_t>(blue);
                target[x * 3 + 1] = static_cast<uint8_t>(green);
                target[x * 3 + 2] = static_cast<uint8_t>(red);
            }
            if (feed)
                feed->Add(target, alphaRow);
            ReportRowProgress(fileRow, static_cast<int32_t>(height));
        }
    }
}

void CPxImageTIF::RawPalette(TIFF* tif, const RawLayout& layout, uint32_t entries, PxRGBQuad* palette)
{
    memset(palette, 0, sizeof(PxRGBQuad) * 256);
    uint16_t photometric = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (layout.kind == RawLayout::kLab || layout.kind == RawLayout::kRgb)
        return;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *reds = nullptr, *greens = nullptr, *blues = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &reds, &greens, &blues) && reds && greens && blues) {
            const uint32_t mapEntries = std::min<uint32_t>(1u << std::min<uint16_t>(layout.bitsPerSample, 8), 256);
            bool wide = false;
            for (uint32_t i = 0; i < mapEntries; ++i)
                wide = wide || reds[i] > 255 || greens[i] > 255 || blues[i] > 255;
            for (uint32_t i = 0; i < mapEntries; ++i) {
                palette[i].rgbRed = static_cast<uint8_t>(wide ? reds[i] * 255u / 65535u : reds[i]);
                palette[i].rgbGreen = static_cast<uint8_t>(wide ? greens[i] * 255u / 65535u : greens[i]);
                palette[i].rgbBlue = static_cast<uint8_t>(wide ? blues[i] * 255u / 65535u : blues[i]);
            }
        }
    } else if (entries == 2) {
        const uint32_t white = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 0;
        palette[white].rgbRed = palette[white].rgbGreen = palette[white].rgbBlue = 255;
    } else if (entries > 2) {
        const uint8_t flip = photometric == PHOTOMETRIC_MINISWHITE ? 255 : 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t level = static_cast<uint8_t>((i * (255 / (entries - 1))) ^ flip);
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = level;
        }
    }
}

void CPxImageTIF::DecodeRaw(const RawLayout& layout, uint32_t width, uint32_t height, ShrinkFeed* feed)
{
    TIFF* tif = m_tiff;
    const uint32_t entries = PaletteEntryCount();
    PxRGBQuad palette[256];
    RawPalette(tif, layout, entries, palette);
    if (entries)
        SetPaletteEntries(palette, entries);

    // Rows arrive a strip (or a row of tiles) at a time in a band buffer
    // whose rows are `stride` bytes apart; separate planes each have a band
    // of their own, one sample a pixel.
    const bool tiled = TIFFIsTiled(tif) != 0;
    const uint32_t planes = layout.separatePlanes ? layout.samples : 1;
    const uint64_t sampleBytes = layout.bitsPerSample / 8;
    const uint64_t planeLine = layout.separatePlanes ? uint64_t(width) * sampleBytes : layout.lineSize;
    uint32_t bandRows = 0;
    uint64_t stride = 0;
    uint64_t bandBytes = 0;
    uint32_t tileWidth = 0;
    uint64_t tileRowBytes = 0;
    tmsize_t tileBytes = 0;
    if (tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows);
        tileBytes = TIFFTileSize(tif);
        const tmsize_t rowSize = TIFFTileRowSize(tif);
        if (tileWidth == 0 || bandRows == 0 || tileBytes <= 0 || rowSize <= 0)
            throw "Corrupted tiled TIFF file!";
        tileRowBytes = uint64_t(rowSize);
        const uint64_t across = (uint64_t(width) + tileWidth - 1) / tileWidth;
        stride = across * tileRowBytes;
        bandBytes = stride * bandRows;
        if (uint64_t(tileBytes) > kPxMaxImageBytes || bandBytes > kPxMaxImageBytes ||
            tileRowBytes * bandRows > uint64_t(tileBytes))
            throw "CPxImageTIF can't allocate memory";
    } else {
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &bandRows);
        if (bandRows == 0 || bandRows > height)
            bandRows = height;
        const tmsize_t stripBytes = TIFFStripSize(tif);
        stride = planeLine;
        if (stripBytes <= 0)
            throw "Corrupted TIFF file!";
        if (uint64_t(stripBytes) > kPxMaxImageBytes)
            throw "CPxImageTIF can't allocate memory";
        bandBytes = std::max<uint64_t>(uint64_t(stripBytes), stride * bandRows);
        if (bandBytes > kPxMaxImageBytes)
            throw "CPxImageTIF can't allocate memory";
    }
    if (stride < planeLine)
        throw "Corrupted TIFF file!";
    if (bandBytes * planes > kPxMaxImageBytes)
        throw "CPxImageTIF can't allocate memory";
    m_workBytes += bandBytes * planes + (tiled ? uint64_t(tileBytes) : 0);
    std::unique_ptr<uint8_t[]> bandBuffer(new (std::nothrow) uint8_t[size_t(bandBytes * planes)]);
    std::unique_ptr<uint8_t[]> tileBuffer;
    if (tiled)
        tileBuffer.reset(new (std::nothrow) uint8_t[size_t(tileBytes)]);
    std::vector<uint8_t> interleaved(layout.separatePlanes ? size_t(layout.lineSize) : 0);
    // A fed row is converted here before the kernel takes it.
    std::vector<uint8_t> fedRow(feed ? size_t(width) * 3 : 0);
    std::vector<uint8_t> fedAlpha(feed && HasAlpha() ? size_t(width) : 0);
    if (!bandBuffer || (tiled && !tileBuffer))
        throw "CPxImageTIF can't allocate memory";

    for (uint32_t top = 0; top < height; top += bandRows) {
        if (m_info.escape || IsAborted())
            throw "Cancelled";
        const uint32_t rows = std::min(bandRows, height - top);
        memset(bandBuffer.get(), 0, size_t(bandBytes * planes));
        for (uint32_t plane = 0; plane < planes; ++plane) {
            uint8_t* band = bandBuffer.get() + size_t(bandBytes * plane);
            const uint16_t sample = static_cast<uint16_t>(plane);
            if (tiled) {
                for (uint32_t x = 0, column = 0; x < width; x += tileWidth, ++column) {
                    m_workBytes += uint64_t(tileBytes);
                    if (TIFFReadTile(tif, tileBuffer.get(), x, top, 0, sample) < 0)
                        throw "Corrupted tiled TIFF file!";
                    CopyTileToStrip(band + size_t(column * tileRowBytes), tileBuffer.get(), rows,
                                    size_t(tileRowBytes), size_t(stride - tileRowBytes), 0);
                }
            } else {
                m_workBytes += bandBytes;
                if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, sample), band,
                                         static_cast<tmsize_t>(bandBytes)) < 0)
                    throw "Corrupted TIFF file!";
            }
        }
        for (uint32_t k = 0; k < rows; ++k) {
            const int32_t imageRow = static_cast<int32_t>(height - 1 - (top + k));
            const uint8_t* row = bandBuffer.get() + size_t(stride * k);
            if (layout.separatePlanes) {
                for (uint32_t plane = 0; plane < planes; ++plane) {
                    const uint8_t* from = row + size_t(bandBytes * plane);
                    uint8_t* to = interleaved.data() + size_t(plane * sampleBytes);
                    for (uint32_t x = 0; x < width; ++x)
                        memcpy(to + size_t(x * planes * sampleBytes), from + size_t(x * sampleBytes),
                               size_t(sampleBytes));
                }
                row = interleaved.data();
            }
            if (feed) {
                ConvertRawRow(layout, row, width, fedRow.data(), fedRow.size(), HasAlpha() ? fedAlpha.data() : nullptr);
                feed->Add(fedRow.data(), HasAlpha() ? fedAlpha.data() : nullptr);
            } else {
                ConvertRawRow(layout, row, width, RowPointer(imageRow), RowStride(),
                              HasAlpha() ? AlphaPointer(0, imageRow) : nullptr);
            }
            ReportRowProgress(static_cast<int32_t>(top + k), static_cast<int32_t>(height));
        }
    }
}

void CPxImageTIF::DecodeRowByRow(const RawLayout& layout, uint32_t width, uint32_t height, ShrinkFeed* feed)
{
    FileRows rows(m_tiff, width, height, layout.lineSize, &m_workBytes);
    // A converted row: indices packed as the depth packs them, or colours.
    const uint64_t convertedBytes = feed ? std::max<uint64_t>(layout.lineSize, uint64_t(width) * 3) : 0;
    if (convertedBytes > kPxMaxImageBytes)
        throw "CPxImageTIF can't allocate memory";
    std::vector<uint8_t> converted(size_t(convertedBytes), 0);
    std::vector<uint8_t> alpha(feed && HasAlpha() ? width : 0);
    for (uint32_t y = 0; y < height; ++y) {
        if (m_info.escape || IsAborted())
            throw "Cancelled";
        if (feed) {
            uint8_t* alphaRow = HasAlpha() ? alpha.data() : nullptr;
            ConvertRawRow(layout, rows.Row(y), width, converted.data(), converted.size(), alphaRow);
            feed->Add(converted.data(), alphaRow);
        } else {
            const int32_t imageRow = static_cast<int32_t>(height - 1 - y);
            ConvertRawRow(layout, rows.Row(y), width, RowPointer(imageRow), RowStride(),
                          HasAlpha() ? AlphaPointer(0, imageRow) : nullptr);
        }
        ReportRowProgress(static_cast<int32_t>(y), static_cast<int32_t>(height));
    }
}

void CPxImageTIF::ShrinkDecodedPicture(int32_t width, int32_t height)
{
    CPxImage reduced;
    reduced.CopyInfoFrom(*this);
    if (!reduced.AllocateDib(static_cast<uint32_t>(width), height, 24, IMAGE_TYPE_TIF)) {
        SetLastError(reduced.LastError());
        throw LastError();
    }
    reduced.FillBits(0);
    const bool withAlpha = HasAlpha();
    if (withAlpha && !reduced.CreateAlpha())
        throw "CPxImageTIF can't allocate memory";
    const int32_t sourceHeight = Height();
    ShrinkFeed feed(static_cast<uint32_t>(Width()), static_cast<uint32_t>(sourceHeight), reduced, false, withAlpha,
                    BitsPerPixel(), PaletteEntries(), PaletteEntryCount());
    for (int32_t y = 0; y < sourceHeight; ++y) {
        if (m_info.escape || IsAborted())
            throw "Cancelled";
        feed.Add(RowPointer(y), withAlpha ? AlphaPointer(0, y) : nullptr);
    }
    feed.Finish();
    TakeOver(reduced);
}

void CPxImageTIF::ConvertRawRow(const RawLayout& layout, const uint8_t* source, uint32_t width, uint8_t* target,
                                size_t targetBytes, uint8_t* alpha)
{
    switch (layout.kind) {
    case RawLayout::kCopy:
        memcpy(target, source, size_t(std::min<uint64_t>(layout.lineSize, targetBytes)));
        break;
    case RawLayout::kHigh16:
        for (uint32_t x = 0; x < width; ++x) {
            uint16_t sample;
            memcpy(&sample, source + size_t(x) * 2, 2);  // libtiff hands out native order
            target[x] = static_cast<uint8_t>(sample >> 8);
        }
        break;
    case RawLayout::kUnpack: {
        const uint32_t bits = layout.bitsPerSample;
        const uint32_t maxValue = (1u << bits) - 1;
        const uint32_t perByte = 8 / bits;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t byte = source[x / perByte];
            const uint32_t shift = 8 - bits * (x % perByte + 1);
            const uint32_t value = (byte >> shift) & maxValue;
            target[x] = static_cast<uint8_t>(layout.scaleGrey ? value * 255 / maxValue : value);
        }
        break;
    }
    case RawLayout::kIndexAlpha:
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t index, opacity;
            uint32_t grey, a;
            if (layout.bitsPerSample == 16) {
                uint16_t pair[2];
                memcpy(pair, source + size_t(x) * 4, 4);
                grey = pair[0];
                a = pair[1];
                index = static_cast<uint8_t>(pair[0] >> 8);
                opacity = static_cast<uint8_t>(pair[1] >> 8);
            } else {
                index = source[x * 2];
                opacity = source[x * 2 + 1];
                grey = index;
                a = opacity;
            }
            if (layout.premultiplied && a != 0)
                index = UnpremultipliedLevel(grey, a);
            target[x] = index;
            if (alpha)
                alpha[x] = opacity;
        }
        break;
    case RawLayout::kLab: {
        const uint32_t samples = layout.samples;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = source + size_t(x) * samples;
            LabToRgb(pixel[0], static_cast<int8_t>(pixel[1]), static_cast<int8_t>(pixel[2]), &target[x * 3 + 2],
                     &target[x * 3 + 1], &target[x * 3]);
            if (alpha && samples == 4)
                alpha[x] = pixel[3];
        }
        break;
    }
    case RawLayout::kRgb: {
        const uint32_t samples = layout.samples;
        const bool wide = layout.bitsPerSample == 16;
        const uint32_t opaque = wide ? 65535 : 255;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t value[4];
            const uint32_t used = layout.alphaSample ? 4 : 3;
            if (wide) {
                uint16_t stored[4];
                memcpy(stored, source + size_t(x) * samples * 2, used * 2);  // libtiff hands out native order
                for (uint32_t s = 0; s < used; ++s)
                    value[s] = stored[s];
            } else {
                for (uint32_t s = 0; s < used; ++s)
                    value[s] = source[size_t(x) * samples + s];
            }
            const uint32_t a = layout.alphaSample ? value[3] : opaque;
            for (uint32_t s = 0; s < 3; ++s)
                value[s] = layout.premultiplied && a != 0 ? UnpremultipliedLevel(value[s], a)
                                                          : NearestLevel(value[s], opaque);
            if (alpha)
                alpha[x] = NearestLevel(a, opaque);
            target[x * 3] = static_cast<uint8_t>(value[2]);
            target[x * 3 + 1] = static_cast<uint8_t>(value[1]);
            target[x * 3 + 2] = static_cast<uint8_t>(value[0]);
        }
        break;
    }
    }
}

// Turns the picture, stored in the file's row order, upright. Orientation 6
// means row 0 is the right side, so the picture turns clockwise; 8 the
// other way.
void CPxImageTIF::ApplyOrientation(uint16_t orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT: FlipHorizontally(); break;
    case ORIENTATION_BOTRIGHT:
        FlipVertically();
        FlipHorizontally();
        break;
    case ORIENTATION_BOTLEFT: FlipVertically(); break;
    case ORIENTATION_LEFTTOP:
        Rotate90Cw();
        FlipHorizontally();
        break;
    case ORIENTATION_RIGHTTOP: Rotate90Cw(); break;
    case ORIENTATION_RIGHTBOT:
        Rotate90Ccw();
        FlipHorizontally();
        break;
    case ORIENTATION_LEFTBOT: Rotate90Ccw(); break;
    default: break;
    }
    // The turns build their result as a new image of type 0.
    m_info.type = IMAGE_TYPE_TIF;
}

bool CPxImageTIF::Encode(CPxStream* stream)
{
    if (EncodeCheck(stream))
        return false;
    const char* message = nullptr;
    try {
        if (!m_tiff)
            m_tiff = TiffOpenStream(stream, "w");
        if (!m_tiff)
            message = "initialization fail";
        else if (!WritePage(m_tiff) || !TIFFFlush(m_tiff))
            message = "Error saving TIFF file";
    } catch (const std::bad_alloc&) {
        message = "Error saving TIFF file";
    }
    CloseHandle();
    m_multiPage = 0;
    m_pageCount = 0;
    if (message) {
        SetLastError(message);
        return false;
    }
    return true;
}

bool CPxImageTIF::WritePage(TIFF* handle)
{
    if (!handle || !HasPixels())
        return false;
    const uint32_t width = static_cast<uint32_t>(Width());
    const int32_t height = Height();
    const uint32_t bits = BitsPerPixel();
    const bool alpha = HasAlpha() && (bits == 24 || bits == 8);
    const uint16_t samples = bits == 24 ? (alpha ? 4 : 3) : (alpha ? 2 : 1);
    const uint16_t bitsPerSample = bits == 24 ? 8 : static_cast<uint16_t>(bits);
    const uint32_t depth = bits == 24 && alpha ? 32 : bits;

    // A black and white image is written min-is-white; when its entry 0 is
    // the black one every bit is inverted on the way out (the image is the
    // caller's). Any other two colours keep their palette.
    uint16_t photometric;
    bool invertBits = false;
    const PxRGBQuad* palette = PaletteEntries();
    if (bits == 1 && IsBlackAndWhite()) {
        photometric = PHOTOMETRIC_MINISWHITE;
        invertBits = CompareLuminance(&palette[0], &palette[1]) < 0;
    } else if (bits == 1) {
        photometric = PHOTOMETRIC_PALETTE;
    } else if (bits == 4 || bits == 8) {
        photometric = IsGreyRamp(*this) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
    } else {
        photometric = PHOTOMETRIC_RGB;
    }

    TIFFSetField(handle, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(handle, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(handle, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(handle, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(handle, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(handle, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(handle, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(handle, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(handle, TIFFTAG_XRESOLUTION, static_cast<float>(m_info.xDpi));
    TIFFSetField(handle, TIFFTAG_YRESOLUTION, static_cast<float>(m_info.yDpi));
    TIFFSetField(handle, TIFFTAG_SUBFILETYPE, 0);
    if (alpha) {
        // Without it readers take the last sample for a colour.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(handle, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t reds[256] = {}, greens[256] = {}, blues[256] = {};
        const uint32_t entries = std::min<uint32_t>(PaletteEntryCount(), 256);
        for (uint32_t i = 0; i < entries; ++i) {
            reds[i] = static_cast<uint16_t>(palette[i].rgbRed * 257);
            greens[i] = static_cast<uint16_t>(palette[i].rgbGreen * 257);
            blues[i] = static_cast<uint16_t>(palette[i].rgbBlue * 257);
        }
        TIFFSetField(handle, TIFFTAG_COLORMAP, reds, greens, blues);
    }

    // The compression the image was read with, when libtiff can write it
    // for this image; otherwise the depth's own.
    const uint32_t stored = FormatOption(IMAGE_TYPE_TIF);
    uint16_t compression = DefaultCompression(depth);
    if (stored != 0 && CanEncode(stored, bitsPerSample, samples, photometric))
        compression = static_cast<uint16_t>(stored);
    else if (!CanEncode(compression, bitsPerSample, samples, photometric))
        compression = COMPRESSION_LZW;
    TIFFSetField(handle, TIFFTAG_COMPRESSION, compression);
    uint32_t rowsPerStrip = TIFFDefaultStripSize(handle, UINT32_MAX);
    if (compression == COMPRESSION_LZW && bitsPerSample >= 8)
        TIFFSetField(handle, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(handle, TIFFTAG_JPEGQUALITY, static_cast<int>(m_info.quality));
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    }
    TIFFSetField(handle, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    const tmsize_t lineBytes = TIFFScanlineSize(handle);
    const uint64_t needed = (uint64_t(width) * samples * bitsPerSample + 7) / 8;
    if (lineBytes <= 0 || uint64_t(lineBytes) < needed)
        return false;
    std::unique_ptr<uint8_t[]> line(new uint8_t[size_t(lineBytes)]);
    memset(line.get(), 0, size_t(lineBytes));
    for (int32_t y = height - 1, fileRow = 0; y >= 0; --y, ++fileRow) {
        const uint8_t* row = RowPointer(y);
        uint8_t* out = line.get();
        if (samples == 1) {
            memcpy(out, row, size_t(needed));
            if (invertBits)
                for (uint64_t i = 0; i < needed; ++i)
                    out[i] = static_cast<uint8_t>(~out[i]);
        } else if (samples == 2) {
            for (uint32_t x = 0; x < width; ++x) {
                out[x * 2] = row[x];
                out[x * 2 + 1] = ReadAlpha(static_cast<int32_t>(x), y);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* pixel = out + size_t(x) * samples;
                pixel[0] = row[x * 3 + 2];
                pixel[1] = row[x * 3 + 1];
                pixel[2] = row[x * 3];
                if (samples == 4)
                    pixel[3] = ReadAlpha(static_cast<int32_t>(x), y);
            }
        }
        if (TIFFWriteScanline(handle, out, static_cast<uint32_t>(fileRow), 0) < 0)
            return false;
    }
    return true;
}
