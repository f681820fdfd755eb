// PNG codec against ImageMagick and pngcheck: files of every colour type,
// bit depth and interlacing in both directions, the transparency rules,
// damaged input and chunks of hostile sizes, and the reduced read against
// the full read shrunk afterwards.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "image/Image.h"
#include "image/ImagePNG.h"
#include "image/Stream.h"

#ifdef PX_WIN32
// As in the codec: the system's libpng has the Unix calling convention.
#undef __cdecl
#define __cdecl
#endif
#include <png.h>

using namespace testutil;

namespace {

// Checks the PNG codec against independent tools. Input comes from ImageMagick, from libpng called
// directly, or from chunks put together byte by byte; it is decoded, turned into top-down RGBA and
// compared with ImageMagick's reading or with the values it was made from. Output takes the
// opposite way: the codec saves, pngcheck judges the structure, and ImageMagick and the codec both
// read it back. Reduced reads are compared with a full read shrunk afterwards, and time and memory
// are measured in a forked child so that one decode does not blur another's peak.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
};

// PNG stores its integers with the high byte first. The bytes are widened before shifting, so a
// high byte of 0x80 or more does not run into a sign bit. The caller must have four bytes at p.
uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Chunk name -> data of its first occurrence.
std::map<std::string, std::vector<uint8_t>> ReadChunks(const std::string& path)
{
    // The map comes back empty for a file that can't be read or is shorter than the signature, and
    // a damaged tail merely ends the walk, so callers test for the chunk they need. Neither
    // signature nor CRCs are checked here.
    std::map<std::string, std::vector<uint8_t>> chunks;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.size() < 8)
        return chunks;
    size_t pos = 8;
    // Twelve bytes are the smallest chunk: length, name and CRC with no data. IHDR, with 13 bytes
    // of data, starts at 8 and puts the next chunk at 33.
    while (pos + 12 <= bytes.size()) {
        const uint32_t length = BigEndian32(&bytes[pos]);
        // The sum is made in 64 bits so that a length near 4 GB can't wrap round and pass the
        // test.
        if (pos + 12 + uint64_t(length) > bytes.size())
            break;
        const std::string name(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        if (!chunks.count(name))
            chunks[name] = std::vector<uint8_t>(bytes.begin() + pos + 8, bytes.begin() + pos + 8 + length);
        pos += 12 + length;
    }
    return chunks;
}

// Without an IHDR of exactly 13 bytes the result stays all zero. Its bit depth of 0 matches no
// case that checks the depth, so a broken file shows up as a mismatch.
PngHeader ReadHeader(const std::string& path)
{
    PngHeader header;
    auto chunks = ReadChunks(path);
    auto it = chunks.find("IHDR");
    if (it == chunks.end() || it->second.size() != 13)
        return header;
    const uint8_t* d = it->second.data();
    header.width = BigEndian32(d);
    header.height = BigEndian32(d + 4);
    header.bitDepth = d[8];
    header.colourType = d[9];
    header.interlace = d[12];
    return header;
}

bool Load(const std::string& path, CPxImage* image)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const bool ok = image->ReadStdioFile(file, IMAGE_TYPE_PNG);
    fclose(file);
    return ok;
}

// The file is closed first and the codec's result is looked at second: buffered bytes may reach
// the disk only in fclose, so its failure counts as a failed save, and the file is closed after a
// failed write as well.
bool Save(CPxImage& image, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = image.WriteStdioFile(file, IMAGE_TYPE_PNG);
    return fclose(file) == 0 && ok;
}

// The picture as a viewer shows it: alpha from the alpha plane, the alpha
// palette or the transparent index.
RgbaImage Visible(const CPxImage& image)
{
    // Images without a palette are finished here. For paletted ones the loop replaces the alpha
    // according to the palette index of the pixel.
    RgbaImage out = ToRgba(image);
    if (!image.IsPaletted())
        return out;
    const PxRGBQuad* palette = image.PaletteEntries();
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // RgbaImage counts rows from the top and the image from the bottom, hence the flip.
            const uint8_t index = image.PeekPixelIndex(x, out.height - 1 - y);
            uint8_t* p = out.At(x, y);
            // The alpha palette wins over the transparent index. An image without a transparent
            // index reports -1, which no 8-bit index equals, so its pixels keep the alpha from
            // ToRgba.
            if (image.m_info.alphaPaletteEnabled)
                p[3] = palette[index].rgbReserved;
            else if (image.BackgroundIndex() == index)
                p[3] = 0;
        }
    }
    return out;
}

// Where the oracle's pixel is fully transparent only transparency is
// compared (its colour is the encoder's business), unless `composite` names
// the colour that such pixels must have become.
std::string CompareVisible(const RgbaImage& oracle, const RgbaImage& ours, const int* composite)
{
    // Sizes are compared first because the loops below index both pictures with the oracle's
    // dimensions. An empty string means equal; otherwise the text names the first differing pixel.
    if (oracle.width != ours.width || oracle.height != ours.height)
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + ", oracle " +
               std::to_string(oracle.width) + "x" + std::to_string(oracle.height);
    for (int32_t y = 0; y < oracle.height; ++y) {
        for (int32_t x = 0; x < oracle.width; ++x) {
            const uint8_t* e = oracle.At(x, y);
            const uint8_t* a = ours.At(x, y);
            char text[200];
            if (e[3] == 0 && composite) {
                if (a[0] != composite[0] || a[1] != composite[1] || a[2] != composite[2] || a[3] != 255) {
                    snprintf(text, sizeof(text), "pixel %d,%d is %d,%d,%d,%d; transparent pixels should show %d,%d,%d",
                             x, y, a[0], a[1], a[2], a[3], composite[0], composite[1], composite[2]);
                    return text;
                }
                continue;
            }
            const bool same = e[0] == a[0] && e[1] == a[1] && e[2] == a[2] && e[3] == a[3];
            // Two fully transparent pixels count as equal whatever their colours. Alpha 0 against
            // alpha 1 is still a difference.
            if (!same && !(e[3] == 0 && a[3] == 0)) {
                snprintf(text, sizeof(text), "pixel %d,%d is %d,%d,%d,%d, oracle %d,%d,%d,%d", x, y, a[0], a[1], a[2],
                         a[3], e[0], e[1], e[2], e[3]);
                return text;
            }
        }
    }
    return "";
}

// Slips a chunk in right before the first IDAT of a PNG file.
bool InsertChunk(std::vector<uint8_t>* bytes, const char* name, const std::vector<uint8_t>& data)
{
    // Walks from chunk to chunk, so the letters IDAT inside another chunk's data are not taken for
    // the chunk. Returns false, with the bytes untouched, if the walk runs off the end. The place
    // matters: tRNS has to come after PLTE and before the pixel data.
    size_t pos = 8;
    while (pos + 8 <= bytes->size() && memcmp(&(*bytes)[pos + 4], "IDAT", 4) != 0)
        pos += 12 + BigEndian32(&(*bytes)[pos]);
    if (pos + 8 > bytes->size())
        return false;
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> chunk = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                  static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    chunk.insert(chunk.end(), name, name + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    // The CRC covers name and data but not the length, so it starts at byte 4. The inner step
    // works without a branch: 0 minus the low bit is either all ones or zero, which keeps or drops
    // the polynomial.
    for (size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int k = 3; k >= 0; --k)
        chunk.push_back(static_cast<uint8_t>(crc >> (8 * k)));
    bytes->insert(bytes->begin() + static_cast<std::ptrdiff_t>(pos), chunk.begin(), chunk.end());
    return true;
}

enum Alpha { OPAQUE, BINARY_ALPHA, RAMP_ALPHA };

// Pictures whose values survive every bit depth they are written at:
// `levels` grey levels, or `colours` distinct colours.
RgbaImage MakeSource(int32_t width, int32_t height, int levels, int colours, Alpha alpha)
{
    // levels takes precedence over colours, and with both 0 the picture is a gradient. levels has
    // to be 0 or at least 2, since the step divides by levels - 1.
    RgbaImage out(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = out.At(x, y);
            if (levels > 0) {
                // Spreads the levels evenly over 0 to 255: four levels give 0, 85, 170 and 255,
                // the values a 2-bit sample expands to, so nothing is lost at that depth.
                const int v = ((x + 2 * y) % levels) * 255 / (levels - 1);
                p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
            } else if (colours > 0) {
                // The multipliers for red and green are odd, so k * 53 modulo 256 does not repeat
                // for k below 256 and the picture has as many distinct colours as asked for.
                const int k = (x * 3 + y) % colours;
                p[0] = static_cast<uint8_t>(k * 53);
                p[1] = static_cast<uint8_t>(255 - k * 29);
                p[2] = static_cast<uint8_t>((k * 97) & 0xFF);
            } else {
                p[0] = static_cast<uint8_t>(x * 11);
                p[1] = static_cast<uint8_t>(y * 13);
                p[2] = static_cast<uint8_t>((x * y) & 0xFF);
            }
            // Binary alpha makes one pixel in five along each row transparent. The ramp wraps at
            // 256, so it holds intermediate alphas as well as very low ones.
            if (alpha == BINARY_ALPHA)
                p[3] = (x + y) % 5 == 0 ? 0 : 255;
            else if (alpha == RAMP_ALPHA)
                p[3] = static_cast<uint8_t>((x * 11 + y * 7) & 0xFF);
            else
                p[3] = 255;
        }
    }
    return out;
}

bool MakeOracleFile(const RgbaImage& source, bool withAlpha, const std::string& options, const std::string& path,
                    std::string* error)
{
    // The source lies beside the target under a name derived from it, so fixtures in one directory
    // do not overwrite each other's input. If writing it fails, error is left as it was.
    const std::string pnm = path + ".src.pam";
    if (!WritePnm(pnm, source, withAlpha))
        return false;
    // The background chunk is left out so that the transparency tests depend on alpha alone. The
    // png: prefix fixes the output format regardless of the file name.
    const std::string command = std::string(kConvert) + " " + Quote(pnm) + " " + options +
                                " -define png:exclude-chunk=bKGD " + Quote("png:" + path);
    return RunCommand(command, error) == 0;
}


// ---- Files written with libpng itself ----
// ImageMagick picks the colour type and the chunks of what it writes; these
// fixtures pin them: any colour type and depth, a colour key on 16-bit
// samples, chunks of any declared length.

struct Fixture {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool colourKey;  // tRNS naming the colour of pixel (1, 1)
};

int ChannelsOf(int colourType)
{
    // Palette files fall under the default with plain grey: they store one index per pixel, and
    // the three colour components live in PLTE.
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Samples at the file's depth. 16-bit samples are whole multiples of 257
// below 65535, where cutting the low byte (this decoder) and rounding
// (ImageMagick) agree, and where one more is still the same 8-bit level.
uint16_t SampleAt(const Fixture& f, int32_t x, int32_t y, int channel)
{
    // Alpha is the last sample of a pixel: channel 1 for grey with alpha, channel 3 for RGBA. The
    // colour key does not count as a channel.
    const bool alphaChannel = (f.colourType & PNG_COLOR_MASK_ALPHA) && channel == ChannelsOf(f.colourType) - 1;
    uint32_t level;
    if (alphaChannel)
        level = (x + y) % 4 == 0 ? 0 : 1 + (x * 29 + y * 13) % 254;
    else if (f.bitDepth < 8 || f.colourType == PNG_COLOR_TYPE_PALETTE)
        return static_cast<uint16_t>((x * 7 + y * 3 + channel * 5) % (1u << (f.bitDepth < 8 ? f.bitDepth : 8)));
    else
        level = (x * 37 + y * 11 + channel * 71) % 255;
    // Multiplying by 257 puts the level in both bytes: 200 becomes 0xC8C8. The highest level, 254,
    // gives 0xFEFE, and adding one to that still leaves the high byte alone.
    return static_cast<uint16_t>(f.bitDepth == 16 ? level * 257 : level);
}

// The libpng half of WritePngFixture: plain data only between setjmp and
// longjmp.
bool WriteRows(FILE* file, png_uint_32 width, png_uint_32 height, int bitDepth, int colourType, bool interlaced,
               png_bytepp rows, png_color_16* key, const png_color* palette, int paletteCount,
               const png_byte* paletteAlpha)
{
    // libpng reports errors by jumping back to the setjmp below. Such a jump runs no destructors,
    // so objects that own memory, like vectors, must stay in the caller and come in as raw
    // pointers.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers a failure of either creation call; the destroy function accepts a null write struct.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // The header fields, palette and transparency are stored in info first and written together by
    // png_write_info. A palette's alpha table and a colour key both become tRNS, so the caller
    // passes one of them at most.
    png_set_IHDR(png, info, width, height, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette, paletteCount);
    if (paletteAlpha)
        png_set_tRNS(png, info, paletteAlpha, paletteCount, nullptr);
    if (key)
        png_set_tRNS(png, info, nullptr, 0, key);
    png_write_info(png, info);
    // Writes the whole picture from its row pointers and runs the seven Adam7 passes itself when
    // interlacing was chosen.
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A palette file gets 1 << depth (at most 256) colours; with colourKey set
// every third entry is transparent and the others fade.
bool WritePngFixture(const Fixture& f, int32_t width, int32_t height, const std::string& path)
{
    // Samples are first laid out as one 16-bit value each, whatever the depth, so that the key can
    // be picked and altered by pixel before anything is packed into bytes.
    const int channels = ChannelsOf(f.colourType);
    std::vector<std::vector<uint16_t>> samples(static_cast<size_t>(height),
                                               std::vector<uint16_t>(static_cast<size_t>(width) * channels));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                samples[y][static_cast<size_t>(x) * channels + c] = SampleAt(f, x, y, c);

    png_color_16 key;
    memset(&key, 0, sizeof(key));
    const bool paletted = f.colourType == PNG_COLOR_TYPE_PALETTE;
    // The key is taken from pixel (1, 1) and its neighbour (2, 1) is changed, so the picture must
    // be at least three wide and two high.
    if (f.colourKey && !paletted && width > 2 && height > 1) {
        const uint16_t* k = &samples[1][static_cast<size_t>(1) * channels];
        // libpng reads gray for grey files and the three colours for RGB ones, so both sets are
        // filled. For RGB, gray just repeats the red sample.
        key.gray = k[0];
        key.red = k[0];
        key.green = channels > 1 ? k[1] : k[0];
        key.blue = channels > 1 ? k[2] : k[0];
        // One step off the key in every sample: the same 8-bit colour, yet
        // opaque.
        if (f.bitDepth == 16)
            for (int c = 0; c < channels; ++c)
                samples[1][static_cast<size_t>(2) * channels + c] = static_cast<uint16_t>(k[c] + 1);
    }

    // All rows exist before the loop takes pointers to them. Growing this vector inside the loop
    // could move the rows and is avoided by sizing it up front.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    std::vector<png_bytep> rowPointers;
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t>& row = rows[y];
        // Bits are rounded up to whole bytes: 19 pixels of 1 bit need 3 bytes. The zero fill
        // matters because samples below 8 bits are merged in with an or.
        row.assign((static_cast<size_t>(width) * channels * f.bitDepth + 7) / 8, 0);
        for (size_t i = 0; i < samples[y].size(); ++i) {
            const uint16_t v = samples[y][i];
            if (f.bitDepth == 16) {
                // 16-bit samples are stored with the high byte first, whatever the machine's own
                // order.
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            } else if (f.bitDepth == 8) {
                row[i] = static_cast<uint8_t>(v);
            } else {
                // Small samples fill a byte from its high end. At depth 2, sample 1 starts at bit
                // 2 and is shifted left by 8 - 2 - 2 = 4, which puts it in bits 5 and 4.
                const size_t bit = i * f.bitDepth;
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - f.bitDepth - bit % 8));
            }
        }
        rowPointers.push_back(row.data());
    }

    png_color palette[256];
    png_byte paletteAlpha[256];
    const int paletteCount = paletted ? (f.bitDepth < 8 ? 1 << f.bitDepth : 256) : 0;
    for (int i = 0; i < paletteCount; ++i) {
        // The components wrap modulo 256 but stay distinct over 256 entries, because 53, 29 and 97
        // are odd.
        palette[i].red = static_cast<png_byte>(i * 53);
        palette[i].green = static_cast<png_byte>(255 - i * 29);
        palette[i].blue = static_cast<png_byte>(i * 97);
        // Entries 0, 3, 6 and so on are transparent. The rest fall slowly from 255 at entry 1 to
        // 128 at entry 254, so the table mixes full, partial and no opacity.
        paletteAlpha[i] = static_cast<png_byte>(i % 3 == 0 ? 0 : 255 - i / 2);
    }

    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // A null pointer tells WriteRows to leave the chunk out: grey and RGB files get no palette,
    // and tRNS holds either the key or the entry alphas depending on the colour type.
    const bool ok = WriteRows(file, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), f.bitDepth,
                              f.colourType, f.interlaced, rowPointers.data(),
                              f.colourKey && !paletted ? &key : nullptr, paletted ? palette : nullptr, paletteCount,
                              paletted && f.colourKey ? paletteAlpha : nullptr);
    return fclose(file) == 0 && ok;
}

// ---- Crafted chunk streams ----

void AppendBigEndian32(std::vector<uint8_t>* bytes, uint32_t value)
{
    for (int k = 3; k >= 0; --k)
        bytes->push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// A chunk with its CRC; `declared` overrides the length field.
void AppendChunk(std::vector<uint8_t>* bytes, const char* name, const std::vector<uint8_t>& data,
                 int64_t declared = -1)
{
    // A negative declared value means the true size. Otherwise the length field says what the
    // caller wants while the data stays as it is, which is how a 12-byte chunk can claim a
    // gigabyte.
    AppendBigEndian32(bytes, declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(data.size()));
    // Taken after the length has been written, so the CRC covers name and data. It is kept as an
    // offset because the inserts below may move the buffer.
    const size_t start = bytes->size();
    bytes->insert(bytes->end(), name, name + 4);
    bytes->insert(bytes->end(), data.begin(), data.end());
    const uLong crc = crc32(0L, bytes->data() + start, static_cast<uInt>(bytes->size() - start));
    AppendBigEndian32(bytes, static_cast<uint32_t>(crc));
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Gives signature and IHDR, 8 + 25 = 33 bytes, of an 8-bit grey picture without interlacing.
// Callers append further chunks and, for a picture that can be read, finish with AppendGreyPixels.
std::vector<uint8_t> GreyHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    AppendBigEndian32(&ihdr, width);
    AppendBigEndian32(&ihdr, height);
    ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_GRAY, 0, 0, 0});
    AppendChunk(&bytes, "IHDR", ihdr);
    return bytes;
}

// The pixel data and the end of an 8-bit grey picture whose pixel x, y
// (from the top) is x * 16 + y.
void AppendGreyPixels(std::vector<uint8_t>* bytes, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 means the bytes follow unfiltered.
        raw.push_back(0);
        // The value wraps at 256, so wide pictures repeat every 16 columns and compress well.
        for (uint32_t x = 0; x < width; ++x)
            raw.push_back(static_cast<uint8_t>(x * 16 + y));
    }
    // compressBound gives a size that is enough for the worst case. compress then puts the real
    // size into packedSize, and the vector is cut down to it so that no padding ends up in IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    AppendChunk(bytes, "IDAT", packed);
    AppendChunk(bytes, "IEND", {});
}

// ---- Decoding in a child process, to measure it ----

// A guard against a decode that stalls on a huge declared chunk, loose
// enough for a loaded two-core machine; speed itself is the benchmarks'.
const double kSecondsBound = 10.0;

// Crosses the pipe from the child as raw bytes, so it must stay plain data. A std::string would
// send a pointer of no use to the parent, hence the fixed buffer for the message.
struct Measured {
    bool ran = false;
    bool decoded = false;
    int32_t width = 0;
    int32_t height = 0;
    double seconds = 0;
    long peakGrowthKb = 0;  // how far the peak resident size rose
    char error[256] = {};
};

// Decodes the bytes in a forked child, whose peak resident size starts at
// what it shares with this process, so the rise is the decode's own.
Measured DecodeMeasured(const std::vector<uint8_t>& bytes, uint8_t scale)
{
    // ran stays false if the pipe or the fork fails, or if the child dies before it has sent a
    // complete result. Callers check it before they believe the other fields.
    Measured result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Measured m;
        rusage before;
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        {
            // The cast is there because the stream's constructor takes a pointer to writable bytes
            // while this data is const.
            CPxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
            CPxImagePNG image;
            image.SetDecodeScale(scale);
            m.decoded = image.Decode(&stream);
            m.width = image.Width();
            m.height = image.Height();
            snprintf(m.error, sizeof(m.error), "%s", image.LastError());
        }
        // Read after the block has closed, so the time includes freeing the image and the stream.
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage after;
        getrusage(RUSAGE_SELF, &after);
        // The peak never falls, so the difference shows how much higher the decode pushed it, in
        // kilobytes on Linux. Memory that fits below the old peak does not show.
        m.peakGrowthKb = after.ru_maxrss - before.ru_maxrss;
        m.ran = true;
        const bool sent = write(fds[1], &m, sizeof(m)) == static_cast<ssize_t>(sizeof(m));
        // Leaves without running exit handlers or flushing stdio buffers inherited from the
        // parent; a normal exit could print the test output a second time.
        _exit(sent ? 0 : 1);
    }
    // The parent has to give up its own write end. Otherwise read would wait for ever after a
    // child that died without writing, since the pipe would still have a writer.
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &result, sizeof(result)) != static_cast<ssize_t>(sizeof(result)))
            result.ran = false;
        // Collects the child after its result has been read, so that no finished process is left
        // behind in a loop over many cases.
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return result;
}

// ---- Reduced reads ----

bool DecodeBytes(const std::vector<uint8_t>& bytes, uint8_t scale, CPxImage* image)
{
    // A scale of 0 is what the tests pass for a full-size read. The scale is set before
    // ReadStream, since it steers the decode itself.
    CPxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    image->SetDecodeScale(scale);
    return image->ReadStream(&stream, IMAGE_TYPE_PNG);
}

// The full decode shrunk by Resize's area average, through 24 bits.
bool ShrinkLikeResize(const CPxImage& full, int32_t width, int32_t height, CPxImage* shrunk)
{
    // Works on a copy, so full stays as decoded. Paletted copies are raised to 24 bits because a
    // mean can be taken of colours but not of palette indexes.
    CPxImage trueColour(full, true, false, true);
    if (trueColour.IsPaletted() && !trueColour.RaiseDepth(24))
        return false;
    return trueColour.Resize(width, height, 0, shrunk);
}

}  // namespace

// ---- Reading what ImageMagick writes ----

TEST(PngDecode, EveryColourTypeAndDepthGivesImageMagicksPixels)
{
    // levels, colours and alpha shape the source picture and options tells ImageMagick how to
    // store it. colourType, bitDepth and interlace are what the file's header must say; ourDepth
    // and alphaPlane are what the decoded image must have.
    struct Case {
        const char* name;
        int levels;
        int colours;
        Alpha alpha;
        const char* options;
        int colourType;
        int bitDepth;
        int interlace;
        int ourDepth;
        bool alphaPlane;
        const int* composite;
    };
    // The depth of the image differs from the file's in several cases: 2-bit files come out at 4
    // bits, 16-bit grey at 8, and grey with alpha at 24 with an alpha plane. A palette with
    // transparent entries stays at 8 bits and gets no plane.
    const Case cases[] = {
        {"grey1", 2, 0, OPAQUE, "-define png:color-type=0 -define png:bit-depth=1", 0, 1, 0, 1, false, nullptr},
        {"grey2", 4, 0, OPAQUE, "-define png:color-type=0 -define png:bit-depth=2", 0, 2, 0, 4, false, nullptr},
        {"grey4", 16, 0, OPAQUE, "-define png:color-type=0 -define png:bit-depth=4", 0, 4, 0, 4, false, nullptr},
        {"grey8", 256, 0, OPAQUE, "-define png:color-type=0 -define png:bit-depth=8", 0, 8, 0, 8, false, nullptr},
        {"grey16", 256, 0, OPAQUE, "-define png:color-type=0 -define png:bit-depth=16", 0, 16, 0, 8, false, nullptr},
        {"palette1", 0, 2, OPAQUE, "-define png:color-type=3 -define png:bit-depth=1", 3, 1, 0, 1, false, nullptr},
        {"palette2", 0, 4, OPAQUE, "-define png:color-type=3 -define png:bit-depth=2", 3, 2, 0, 4, false, nullptr},
        {"palette4", 0, 11, OPAQUE, "-define png:color-type=3 -define png:bit-depth=4", 3, 4, 0, 4, false, nullptr},
        {"palette8+tRNS", 0, 40, BINARY_ALPHA, "-define png:color-type=3 -define png:bit-depth=8", 3, 8, 0, 8, false,
         nullptr},
        {"rgb8", 0, 0, OPAQUE, "-define png:color-type=2 -define png:bit-depth=8", 2, 8, 0, 24, false, nullptr},
        {"rgb16", 0, 0, OPAQUE, "-define png:color-type=2 -define png:bit-depth=16", 2, 16, 0, 24, false, nullptr},
        {"grey+alpha8", 256, 0, BINARY_ALPHA, "-define png:color-type=4 -define png:bit-depth=8", 4, 8, 0, 24, true,
         nullptr},
        {"grey+alpha16", 256, 0, RAMP_ALPHA, "-define png:color-type=4 -define png:bit-depth=16", 4, 16, 0, 24, true,
         nullptr},
        {"rgba8", 0, 0, RAMP_ALPHA, "-define png:color-type=6 -define png:bit-depth=8", 6, 8, 0, 24, true, nullptr},
        {"rgba16", 0, 0, BINARY_ALPHA, "-define png:color-type=6 -define png:bit-depth=16", 6, 16, 0, 24, true,
         nullptr},
        {"grey1 interlaced", 2, 0, OPAQUE, "-interlace PNG -define png:color-type=0 -define png:bit-depth=1", 0, 1, 1,
         1, false, nullptr},
        {"palette2 interlaced", 0, 4, OPAQUE, "-interlace PNG -define png:color-type=3 -define png:bit-depth=2", 3, 2,
         1, 4, false, nullptr},
        {"rgb8 interlaced", 0, 0, OPAQUE, "-interlace PNG -define png:color-type=2 -define png:bit-depth=8", 2, 8, 1,
         24, false, nullptr},
        {"rgba8 interlaced", 0, 0, RAMP_ALPHA, "-interlace PNG -define png:color-type=6 -define png:bit-depth=8", 6, 8,
         1, 24, true, nullptr},
    };

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An odd width makes rows end inside a byte: 23 samples of 1, 2 and 4 bits take 23, 46 and
        // 92 bits. Neither side is a multiple of 8, so interlaced files have incomplete blocks at
        // the edges.
        const RgbaImage source = MakeSource(23, 17, c.levels, c.colours, c.alpha);
        const std::string path = dir.File(std::string(c.name) + ".png");
        std::string error;
        ASSERT_TRUE(MakeOracleFile(source, c.alpha != OPAQUE, c.options, path, &error)) << error;
        const PngHeader header = ReadHeader(path);
        // ImageMagick may choose another type than the one asked for. Without these checks such a
        // case would pass while testing a path that another case covers already.
        ASSERT_EQ(c.colourType, header.colourType) << "fixture has the wrong colour type";
        ASSERT_EQ(c.bitDepth, header.bitDepth) << "fixture has the wrong bit depth";
        ASSERT_EQ(c.interlace, header.interlace) << "fixture has the wrong interlacing";

        RgbaImage oracle;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;

        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        EXPECT_EQ(c.ourDepth, image.BitsPerPixel());
        EXPECT_EQ(c.alphaPlane, image.HasAlpha());
        EXPECT_EQ(static_cast<uint32_t>(c.interlace), image.FormatOption(IMAGE_TYPE_PNG))
            << "interlacing not remembered for saving";
        // Visible is needed for the palette case, where transparency sits in the index or the
        // palette and not in an alpha plane.
        EXPECT_EQ("", CompareVisible(oracle, Visible(image), c.composite));
    }
}

TEST(PngDecode, TwoBitGreyGetsTheFourLevelGreyPalette)
{
    TempDir dir;
    const std::string path = dir.File("grey2.png");
    std::string error;
    ASSERT_TRUE(MakeOracleFile(MakeSource(9, 5, 4, 0, OPAQUE), false,
                               "-define png:color-type=0 -define png:bit-depth=2", path, &error))
        << error;
    CPxImage image;
    ASSERT_TRUE(Load(path, &image)) << image.LastError();
    // The image has 4 bits per pixel and so 16 entries, although the 2-bit file uses just the
    // first four. Those lie 255 / 3 = 85 apart.
    ASSERT_EQ(16u, image.PaletteEntryCount());
    const uint8_t expected[4] = {0, 85, 170, 255};
    for (int i = 0; i < 4; ++i) {
        const PxRGBQuad q = image.PaletteColour(static_cast<uint8_t>(i));
        EXPECT_EQ(expected[i], q.rgbRed) << "entry " << i;
        EXPECT_EQ(expected[i], q.rgbBlue) << "entry " << i;
    }
}

TEST(PngDecode, TransparencyTableBecomesTransparentIndexOrAlphaPalette)
{
    TempDir dir;
    // A table whose single entry is 0 can be kept as a transparent index. Once an alpha lies
    // between 0 and 255 the whole palette needs alphas, and the index stays at -1.
    struct Case {
        const char* name;
        std::vector<uint8_t> alphas;
        int32_t expectedIndex;
        bool expectedAlphaPalette;
    };
    const Case cases[] = {
        {"one entry of alpha 0", {0}, 0, false},
        {"one entry of alpha 128", {128}, -1, true},
        {"three entries", {255, 0, 64}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 16-colour paletted file of ours with a tRNS chunk slipped in
        // before its pixel data.
        CPxImage source(IMAGE_TYPE_PNG);
    ASSERT_TRUE(source.AllocateDib(static_cast<uint32_t>(8), 4, 4, IMAGE_TYPE_PNG));
        FillPattern(&source);
        source.SetPaletteColour(0, 10, 20, 30);
        const std::string plain = dir.File("plain.png");
        ASSERT_TRUE(Save(source, plain)) << source.LastError();

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(plain, &bytes));
        // The saved file has its PLTE before IDAT, so inserting right before IDAT gives tRNS its
        // required place after the palette.
        ASSERT_TRUE(InsertChunk(&bytes, "tRNS", c.alphas));
        const std::string path = dir.File("trns.png");
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        // Guards the test itself: a mistake in the length or CRC that InsertChunk writes would
        // otherwise look like a decoder failure.
        ASSERT_EQ(0, RunCommand("pngcheck -q " + Quote(path))) << "crafted fixture is not a valid PNG";

        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        EXPECT_EQ(c.expectedIndex, image.BackgroundIndex());
        EXPECT_EQ(c.expectedAlphaPalette, image.m_info.alphaPaletteEnabled != 0);
        if (c.expectedAlphaPalette) {
            for (uint32_t i = 0; i < image.PaletteEntryCount(); ++i) {
                // tRNS may be shorter than the palette; entries beyond its end are opaque. With
                // {255, 0, 64}, entries 3 to 15 must read 255.
                const uint8_t expected = i < c.alphas.size() ? c.alphas[i] : 255;
                EXPECT_EQ(expected, image.PaletteColour(static_cast<uint8_t>(i)).rgbReserved) << "entry " << i;
            }
        }
    }
}

TEST(PngDecode, BackgroundChunkOnlyNamesTheBackgroundColour)
{
    struct Case {
        const char* name;
        int levels;
        const char* options;
        int background[3];
    };
    const Case cases[] = {
        {"rgba16", 0, "-background 'rgb(10,200,30)' -define png:color-type=6 -define png:bit-depth=16", {10, 200, 30}},
        {"rgba8", 0, "-background 'rgb(10,200,30)' -define png:color-type=6 -define png:bit-depth=8", {10, 200, 30}},
        {"grey+alpha8", 256, "-background 'rgb(90,90,90)' -define png:color-type=4 -define png:bit-depth=8",
         {90, 90, 90}},
        {"grey+alpha16", 256, "-background 'rgb(90,90,90)' -define png:color-type=4 -define png:bit-depth=16",
         {90, 90, 90}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string srcPath = dir.File("src.pam");
        ASSERT_TRUE(WritePnm(srcPath, MakeSource(6, 5, c.levels, 0, BINARY_ALPHA), true));
        const std::string path = dir.File("bkgd.png");
        // Runs the converter directly because MakeOracleFile excludes bKGD, the very chunk this
        // test is about.
        ASSERT_EQ(0, RunCommand(std::string(kConvert) + " " + Quote(srcPath) + " " + c.options + " " +
                                Quote("png:" + path)));
        ASSERT_TRUE(ReadChunks(path).count("bKGD")) << "fixture lacks bKGD";

        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        // The background colour is a hint for viewers. The decoder must hand it on as a colour,
        // keep the alpha plane and not treat the colour as transparent, otherwise saving again
        // would lose the transparency.
        EXPECT_TRUE(image.HasAlpha()) << "transparency was composited away";
        EXPECT_FALSE(image.HasBackgroundIndex()) << "bKGD is no transparent colour";
        const PxRGBQuad background = image.BackgroundColour();
        EXPECT_EQ(c.background[0], background.rgbRed);
        EXPECT_EQ(c.background[1], background.rgbGreen);
        EXPECT_EQ(c.background[2], background.rgbBlue);
        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
        EXPECT_EQ("", CompareVisible(oracle, Visible(image), nullptr));
    }
}

TEST(PngDecode, ColourKeyOfTrueColourFileBecomesAlphaAndTransparentColour)
{
    // The key, not bKGD, is the transparent colour, and no pixel takes the
    // background's colour.
    struct Case {
        const char* name;
        const char* options;
    };
    const Case cases[] = {
        {"without bKGD", "-define png:exclude-chunk=bKGD"},
        {"with bKGD", "-background 'rgb(10,200,30)'"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage source = MakeSource(7, 5, 0, 0, OPAQUE);
        uint8_t* key = source.At(3, 2);
        // In a true colour file tRNS holds three 16-bit samples, high byte first, even at 8 bits
        // per sample. Pixel (3, 2) is 33, 26, 6, so the chunk is 0, 33, 0, 26, 0, 6.
        const std::vector<uint8_t> keyColour = {0, key[0], 0, key[1], 0, key[2]};
        const std::string srcPath = dir.File("src.ppm");
        ASSERT_TRUE(WritePnm(srcPath, source, false));
        const std::string plain = dir.File("plain.png");
        ASSERT_EQ(0, RunCommand(std::string(kConvert) + " " + Quote(srcPath) + " " + c.options +
                                " -define png:color-type=2 " + Quote("png:" + plain)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(plain, &bytes));
        ASSERT_TRUE(InsertChunk(&bytes, "tRNS", keyColour));
        const std::string path = dir.File("keyed.png");
        ASSERT_TRUE(WriteFileBytes(path, bytes));

        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        ASSERT_EQ(24, image.BitsPerPixel());
        ASSERT_TRUE(image.HasAlpha()) << "the colour key was composited away";
        // A 24-bit image has no palette, so index 0 merely says that a transparent colour is set;
        // the colour itself comes from BackgroundColour.
        EXPECT_EQ(0, image.BackgroundIndex());
        const PxRGBQuad transparent = image.BackgroundColour();
        EXPECT_TRUE(transparent.rgbRed == key[0] && transparent.rgbGreen == key[1] && transparent.rgbBlue == key[2])
            << "transparent colour " << int(transparent.rgbRed) << "," << int(transparent.rgbGreen) << ","
            << int(transparent.rgbBlue);
        const RgbaImage ours = ToRgba(image);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const uint8_t* s = source.At(x, y);
                // The odd positions are the low bytes of the three samples. The gradient repeats
                // no colour at 7 x 5, so (3, 2) is the one pixel that must turn transparent, and
                // its colour must survive.
                const bool keyed = s[0] == keyColour[1] && s[1] == keyColour[3] && s[2] == keyColour[5];
                const uint8_t* p = ours.At(x, y);
                EXPECT_TRUE(p[0] == s[0] && p[1] == s[1] && p[2] == s[2] && p[3] == (keyed ? 0 : 255))
                    << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                    << "," << int(p[3]) << ", expected " << int(s[0]) << "," << int(s[1]) << "," << int(s[2])
                    << (keyed ? " transparent" : " opaque");
            }
    }
}

TEST(PngDecode, PhysicalResolutionBecomesDpi)
{
    TempDir dir;
    struct Case {
        const char* options;
        int32_t expectedX;
        int32_t expectedY;
    };
    // PNG stores pixels per metre as whole numbers, so the way back has to round: 300 per inch is
    // stored as 11811, which is 299.9994 per inch and would be cut to 299. Unequal values show
    // whether x and y were exchanged.
    const Case cases[] = {
        {"-units PixelsPerInch -density 300x150", 300, 150},
        {"-define png:exclude-chunk=pHYs", 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string path = dir.File("dpi.png");
        std::string error;
        ASSERT_TRUE(MakeOracleFile(MakeSource(4, 4, 0, 0, OPAQUE), false, c.options, path, &error)) << error;
        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        EXPECT_EQ(c.expectedX, image.HorizontalDpi());
        EXPECT_EQ(c.expectedY, image.VerticalDpi());
    }
}

TEST(PngDecode, DimensionOnlyReadGivesSizeAndTargetDepthWithoutPixels)
{
    TempDir dir;
    struct Case {
        const char* options;
        int levels;
        int depth;
    };
    // The depth is the one a full decode would give for the 16-bit files, 24 and 8. The 2-bit
    // palette file reports 2, although its pixels are stored at 4 bits once they are really
    // decoded.
    const Case cases[] = {
        {"-define png:color-type=2 -define png:bit-depth=16", 0, 24},
        {"-define png:color-type=0 -define png:bit-depth=16", 256, 8},
        {"-define png:color-type=3 -define png:bit-depth=2", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string path = dir.File("size.png");
        std::string error;
        ASSERT_TRUE(MakeOracleFile(MakeSource(31, 7, c.levels, c.levels ? 0 : 4, OPAQUE), false, c.options, path,
                                   &error))
            << error;
        CPxImage image;
        image.SetEscapeCode(1);
        // Unlike the metafile reader, a dimensions-only read of a PNG counts as a success.
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        EXPECT_EQ(31, image.Width());
        EXPECT_EQ(7, image.Height());
        EXPECT_EQ(c.depth, image.BitsPerPixel());
        EXPECT_FALSE(image.HasPixels());
    }
}

TEST(PngDecode, DamagedFilesFailWithLibpngsMessage)
{
    TempDir dir;
    CPxImage good(IMAGE_TYPE_PNG);
    ASSERT_TRUE(good.AllocateDib(static_cast<uint32_t>(40), 30, 8, IMAGE_TYPE_PNG));
    FillPattern(&good);
    const std::string goodPath = dir.File("good.png");
    ASSERT_TRUE(Save(good, goodPath)) << good.LastError();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(goodPath, &bytes));
    // Finds the first IDAT so that the damage below lands in the pixel data whatever chunks
    // precede it. The loop relies on the file having one, as the save above has just succeeded.
    size_t idat = 8;
    while (memcmp(&bytes[idat + 4], "IDAT", 4) != 0)
        idat += 12 + BigEndian32(&bytes[idat]);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* messagePart;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = bytes;
        b[1] = 'X';
        cases.push_back({"bad signature", b, "PNG"});
    }
    // IHDR's data takes bytes 16 to 28, so a cut at 20 ends after the width. The next cut keeps
    // the 8 bytes of IDAT's length and name and 12 bytes of its data.
    cases.push_back({"cut inside the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), "Read Error"});
    cases.push_back(
        {"cut inside the pixel data", std::vector<uint8_t>(bytes.begin(), bytes.begin() + idat + 20), "Read Error"});
    {
        std::vector<uint8_t> b = bytes;
        // Byte 29 is the first byte of the header's CRC: 8 for the signature, 8 for length and
        // name, 13 for the data.
        b[29] ^= 0xFF;
        cases.push_back({"header CRC", b, "CRC"});
    }
    {
        std::vector<uint8_t> b = bytes;
        // The third data byte, just past the two-byte zlib header, so the stream starts properly
        // and then goes wrong.
        b[idat + 10] ^= 0xFF;
        cases.push_back({"damaged compressed data", b, "IDAT"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxMemoryStream stream(const_cast<uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()));
        CPxImage image;
        EXPECT_FALSE(image.ReadStream(&stream, IMAGE_TYPE_PNG));
        // After a failure the image must be empty as well, so that a caller who overlooks the
        // result can't show half a picture.
        EXPECT_FALSE(image.HasPixels());
        EXPECT_STRNE("", image.LastError()) << "a failed read must say why";
        EXPECT_NE(nullptr, strstr(image.LastError(), c.messagePart)) << image.LastError();
    }
}

namespace {

void UseDataWhateverItsChecksums(png_structp png)
{
    // Both settings are needed. The first accepts wrong CRCs in critical and ancillary chunks,
    // while the Adler-32 sum inside the compressed stream is checked by zlib and needs its own
    // option.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

// The hook is set on the class and not on an image, so it would carry over into later tests. The
// destructor clears it even when a failed ASSERT leaves the test early.
struct ReadHookScope {
    explicit ReadHookScope(CPxImagePNG::ReadHook hook) { CPxImagePNG::SetReadHook(hook); }
    ~ReadHookScope() { CPxImagePNG::SetReadHook(nullptr); }
};

}  // namespace

// The fuzz harness relies on the hook reaching libpng before the header
// chunk is checked.
TEST(PngDecode, ReadHookSettingsApplyFromTheFirstChunk)
{
    TempDir dir;
    CPxImage good(IMAGE_TYPE_PNG);
    ASSERT_TRUE(good.AllocateDib(static_cast<uint32_t>(40), 30, 8, IMAGE_TYPE_PNG));
    FillPattern(&good);
    const std::string goodPath = dir.File("good.png");
    ASSERT_TRUE(Save(good, goodPath)) << good.LastError();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(goodPath, &bytes));
    size_t idat = 8;
    while (memcmp(&bytes[idat + 4], "IDAT", 4) != 0)
        idat += 12 + BigEndian32(&bytes[idat]);
    // The Adler-32 sum is the last four bytes of the zlib stream: chunk start, 8 for length and
    // name, the data length, less 4. This holds as long as the first IDAT contains the whole
    // stream, as it should for 1200 pixels.
    const size_t adler = idat + 8 + BigEndian32(&bytes[idat]) - 4;

    struct Case {
        const char* name;
        size_t at;
    } cases[] = {{"header CRC", 29}, {"zlib Adler-32", adler}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = bytes;
        // Changing the Adler sum also makes the CRC of IDAT wrong, so that case gets through only
        // if both checks are off.
        damaged[c.at] ^= 0xFF;
        CPxMemoryStream plainStream(damaged.data(), static_cast<uint32_t>(damaged.size()));
        CPxImage plain;
        // Read before the hook is set, to show that the damage is fatal without it; otherwise the
        // second read would prove nothing.
        EXPECT_FALSE(plain.ReadStream(&plainStream, IMAGE_TYPE_PNG));

        ReadHookScope scope(UseDataWhateverItsChecksums);
        CPxMemoryStream stream(damaged.data(), static_cast<uint32_t>(damaged.size()));
        CPxImage image;
        ASSERT_TRUE(image.ReadStream(&stream, IMAGE_TYPE_PNG)) << image.LastError();
        // Only checksums were touched, so the picture has to come out exactly as it was saved.
        EXPECT_EQ("", CompareRgba(ToRgba(good), ToRgba(image), 0, false));
    }
}

// ---- Writing: what ImageMagick and pngcheck see ----

TEST(PngEncode, WrittenFilesPassPngcheckAndShowTheSamePictureInImageMagick)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        uint32_t bits;
        bool alphaPlane;
        bool interlaced;
        int colourType;
        int bitDepth;
    };
    // The three paletted depths are written as colour type 3 and 24 bits as type 2. An alpha plane
    // makes the file type 6 even over a paletted image, since a palette can't hold an alpha for
    // each pixel.
    const Case cases[] = {
        {"1 bit", 13, 7, 1, false, false, 3, 1},
        {"4 bits", 300, 230, 4, false, false, 3, 4},
        {"8 bits", 31, 9, 8, false, false, 3, 8},
        {"24 bits", 17, 11, 24, false, false, 2, 8},
        {"24 bits with alpha", 17, 11, 24, true, false, 6, 8},
        {"8 bits with alpha plane", 10, 10, 8, true, false, 6, 8},
        {"4 bits interlaced", 21, 13, 4, false, true, 3, 4},
        {"24 bits interlaced", 9, 3, 24, false, true, 2, 8},
        {"24 bits with alpha interlaced", 5, 12, 24, true, true, 6, 8},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image(IMAGE_TYPE_PNG);
        ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(c.width), c.height, c.bits, IMAGE_TYPE_PNG));
        FillPattern(&image);
        if (c.alphaPlane) {
            ASSERT_TRUE(image.CreateAlpha());
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    image.WriteAlpha(x, y, static_cast<uint8_t>((x * 40 + y * 3) & 0xFF));
        }
        // The same option the decoder fills in from a file: 1 asks for Adam7, 0 for plain rows.
        image.SetFormatOption(c.interlaced ? 1 : 0, IMAGE_TYPE_PNG);
        const std::string path = dir.File("out.png");
        ASSERT_TRUE(Save(image, path)) << image.LastError();

        std::string output;
        EXPECT_EQ(0, RunCommand("pngcheck " + Quote(path), &output)) << output;
        const PngHeader header = ReadHeader(path);
        EXPECT_EQ(c.colourType, header.colourType);
        EXPECT_EQ(c.bitDepth, header.bitDepth);
        EXPECT_EQ(c.interlaced ? 1 : 0, header.interlace);

        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
        // Taken from the image itself, so the file is judged by what the image shows. Two readers
        // are used because an error shared by our encoder and decoder would cancel out in a round
        // trip.
        const RgbaImage expected = ToRgba(image);
        EXPECT_EQ("", CompareRgba(expected, oracle, 0, true)) << "as ImageMagick reads our file";

        CPxImage back;
        ASSERT_TRUE(Load(path, &back)) << back.LastError();
        EXPECT_EQ("", CompareRgba(expected, ToRgba(back), 0, true)) << "as we read our file";
        EXPECT_EQ(c.interlaced ? 1u : 0u, back.FormatOption(IMAGE_TYPE_PNG));
    }
}

TEST(PngEncode, TransparentIndexMovesToEntryZeroInFileAndImage)
{
    TempDir dir;
    CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(12), 8, 4, IMAGE_TYPE_PNG));
    FillPattern(&image);
    image.SetBackgroundIndex(5);
    // Taken before the save, which reorders the palette of the image itself.
    const RgbaImage before = ToRgba(image);
    const PxRGBQuad colour5 = image.PaletteColour(5);
    const PxRGBQuad colour0 = image.PaletteColour(0);

    const std::string path = dir.File("t.png");
    ASSERT_TRUE(Save(image, path)) << image.LastError();
    EXPECT_EQ(0, RunCommand("pngcheck -q " + Quote(path)));

    EXPECT_EQ(0, image.BackgroundIndex()) << "the image keeps the exchange";
    // Exchanging two palette entries is harmless only if the pixels using 0 and 5 are exchanged as
    // well; the rendered picture shows whether both happened.
    EXPECT_EQ("", CompareRgba(before, ToRgba(image), 0, false)) << "the exchange changed the picture";
    EXPECT_TRUE(PxQuadEqual(colour5, image.PaletteColour(0)));
    EXPECT_TRUE(PxQuadEqual(colour0, image.PaletteColour(5)));

    auto chunks = ReadChunks(path);
    ASSERT_TRUE(chunks.count("tRNS"));
    // tRNS lists alphas from entry 0 upwards. With the transparent entry in first place one byte
    // is enough, where index 5 would take six.
    EXPECT_EQ(std::vector<uint8_t>({0}), chunks["tRNS"]);

    RgbaImage oracle;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
    for (int32_t y = 0; y < oracle.height; ++y)
        for (int32_t x = 0; x < oracle.width; ++x) {
            // Transparent pixels are recognised by colour, because their index has changed since
            // before was taken.
            const bool wasTransparent = before.At(x, y)[0] == colour5.rgbRed &&
                                        before.At(x, y)[1] == colour5.rgbGreen &&
                                        before.At(x, y)[2] == colour5.rgbBlue;
            EXPECT_EQ(wasTransparent ? 0 : 255, oracle.At(x, y)[3]) << "pixel " << x << "," << y;
        }
}

TEST(PngEncode, SmallImagesWriteOnlyThePaletteEntriesTheyUse)
{
    struct Case {
        int32_t side;
        size_t expectedEntries;
    };
    // The two sides lie on either side of the size up to which the encoder trims the palette. Both
    // pictures use indexes 0 to 3: the small one writes 4 entries, 12 bytes of PLTE, and the large
    // one the full 16, 48 bytes.
    const Case cases[] = {{100, 4}, {300, 16}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(c.side), c.side, 4, IMAGE_TYPE_PNG));
        FillPattern(&image);
        // Overwrites the pattern so that the highest index in use is known to be 3.
        for (int32_t y = 0; y < c.side; ++y)
            for (int32_t x = 0; x < c.side; ++x)
                image.WritePixelIndex(x, y, static_cast<uint8_t>((x + y) & 3));
        const std::string path = dir.File("p.png");
        ASSERT_TRUE(Save(image, path)) << image.LastError();
        EXPECT_EQ(0, RunCommand("pngcheck -q " + Quote(path)));
        EXPECT_EQ(c.expectedEntries * 3, ReadChunks(path)["PLTE"].size());
    }
}

TEST(PngEncode, AlphaFromTransparentColourAndAlphaMaximum)
{
    TempDir dir;
    struct Case {
        const char* name;
        bool transparentColour;
        bool alphaPlane;
        uint8_t alphaMax;
    };
    const Case cases[] = {
        {"transparent colour", true, false, 255},
        {"transparent colour at half opacity", true, false, 128},
        {"alpha plane at half opacity", false, true, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image(IMAGE_TYPE_PNG);
        ASSERT_TRUE(image.AllocateDib(9, 6, 24, IMAGE_TYPE_PNG));
        FillPattern(&image);
        const uint8_t* key = image.PixelPointer(4, 2);
        // The bytes of a pixel are blue, green, red, so the value has blue in its low byte.
        image.SetBackgroundColour(static_cast<uint32_t>(key[0]) | (key[1] << 8) | (key[2] << 16));
        // At 24 bits setting the index to 0 is what turns the background colour into a transparent
        // one.
        if (c.transparentColour)
            image.SetBackgroundIndex(0);
        if (c.alphaPlane) {
            ASSERT_TRUE(image.CreateAlpha());
            image.WriteAlpha(1, 1, 100);
        }
        // alphaMax scales the alpha that is written. In the plane case the pixel set to 100 is
        // stored as 100 * 128 / 255 = 50, and an opaque pixel at 128 becomes 128 in the file.
        image.m_info.alphaMax = c.alphaMax;
        const PxRGBQuad keyColour = image.PeekPixelColor(4, 2);
        const std::string path = dir.File("a.png");
        ASSERT_TRUE(Save(image, path)) << image.LastError();
        // To write a transparent colour the encoder needs an alpha for each pixel; the image must
        // not keep a plane it did not have before.
        EXPECT_EQ(c.alphaPlane, image.HasAlpha()) << "saving must not leave an alpha plane behind";
        EXPECT_EQ(6, ReadHeader(path).colourType);

        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                // The image counts its six rows from the bottom and the oracle from the top, hence
                // 5 - y.
                const PxRGBQuad p = image.PeekPixelColor(x, 5 - y);
                int expected = 255;
                if (c.alphaPlane)
                    expected = image.PeekAlpha(x, 5 - y);
                else if (p.rgbRed == keyColour.rgbRed && p.rgbGreen == keyColour.rgbGreen &&
                         p.rgbBlue == keyColour.rgbBlue)
                    expected = 0;
                expected = expected * c.alphaMax / 255;
                EXPECT_EQ(expected, oracle.At(x, y)[3]) << "alpha of pixel " << x << "," << y;
            }
    }
}

TEST(PngEncode, AlphaPaletteIsWrittenAsFullTransparencyTable)
{
    TempDir dir;
    CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(20), 4, 8, IMAGE_TYPE_PNG));
    FillPattern(&image);
    for (int i = 0; i < 256; ++i) {
        PxRGBQuad q = image.PaletteColour(static_cast<uint8_t>(i));
        q.rgbReserved = static_cast<uint8_t>(255 - i);
        image.SetPaletteQuad(static_cast<uint8_t>(i), q);
    }
    // Without this flag the reserved bytes of the palette are just stored values and do not act as
    // alpha.
    image.m_info.alphaPaletteEnabled = 1;
    const std::string path = dir.File("ap.png");
    ASSERT_TRUE(Save(image, path)) << image.LastError();
    EXPECT_EQ(0, RunCommand("pngcheck -q " + Quote(path)));
    auto chunks = ReadChunks(path);
    // Compared with the palette as written and not with 256, because small pictures may be saved
    // with fewer entries. What matters is that each written entry has its alpha.
    const size_t entries = chunks["PLTE"].size() / 3;
    ASSERT_EQ(entries, chunks["tRNS"].size());

    CPxImage back;
    ASSERT_TRUE(Load(path, &back)) << back.LastError();
    EXPECT_EQ("", CompareRgba(Visible(image), Visible(back), 0, true));
    RgbaImage oracle;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
    EXPECT_EQ("", CompareRgba(Visible(image), oracle, 0, true));
}

TEST(PngEncode, EncoderRefusesMissingStreamOrPixelsAndReportsWriteErrors)
{
    CPxImage empty(IMAGE_TYPE_PNG);
    CPxMemoryStream memory;
    ASSERT_TRUE(memory.OpenGrowable());
    EXPECT_FALSE(empty.WriteStream(&memory, IMAGE_TYPE_PNG));
    // An image without pixels is refused before anything is written, with a message of its own, so
    // callers can tell it from a missing stream.
    EXPECT_STREQ("null image!!!", empty.LastError());

    CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(64), 64, 8, IMAGE_TYPE_PNG));
    FillPattern(&image);
    EXPECT_FALSE(image.WriteStream(nullptr, IMAGE_TYPE_PNG));
    EXPECT_STREQ("null file handler", image.LastError());

    // Writing to /dev/full fails as on a full disk. Buffering is switched off so that the error
    // appears during the codec's own writes; with a buffer it might not show before fclose.
    FILE* full = fopen("/dev/full", "wb");
    ASSERT_NE(nullptr, full);
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(image.WriteStdioFile(full, IMAGE_TYPE_PNG));
    EXPECT_STREQ("Error saving PNG file", image.LastError());
    fclose(full);
}

TEST(PngEncode, MemoryRoundTripThroughDispatcherKeepsPixelsAndResolution)
{
    CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(33, 21, 24, IMAGE_TYPE_PNG));
    FillPattern(&image);
    image.SetHorizontalDpi(300);
    image.SetVerticalDpi(72);
    CPxMemoryStream out;
    ASSERT_TRUE(out.OpenGrowable());
    ASSERT_TRUE(image.WriteStream(&out, IMAGE_TYPE_PNG)) << image.LastError();
    // Writing leaves the position at the end of the stream, so without going back the reader would
    // find nothing.
    ASSERT_TRUE(out.SeekTo(0, 0));
    CPxImage back;
    // With the type unknown the dispatcher has to recognise the format from the bytes.
    ASSERT_TRUE(back.ReadStream(&out, IMAGE_TYPE_UNKNOWN)) << back.LastError();
    EXPECT_EQ(static_cast<uint32_t>(IMAGE_TYPE_PNG), back.Type());
    EXPECT_EQ("", CompareRgba(ToRgba(image), ToRgba(back), 0, true));
    EXPECT_EQ(300, back.HorizontalDpi());
    EXPECT_EQ(72, back.VerticalDpi());
}

// ---- Transparency kept for every colour type ----

TEST(PngDecode, TransparencySurvivesLoadSaveLoadForEveryColourTypeAndDepth)
{
    // Colour keys are included at each grey depth and at both RGB depths. Files with one are
    // expected as 24 bits with an alpha plane, even 1-bit grey, since the image then keeps colour
    // and transparency apart.
    const Fixture fixtures[] = {
        {"grey+alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey+alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        {"grey1 key", PNG_COLOR_TYPE_GRAY, 1, false, true},
        {"grey2 key", PNG_COLOR_TYPE_GRAY, 2, false, true},
        {"grey4 key", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey8 key", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey16 key", PNG_COLOR_TYPE_GRAY, 16, false, true},
        {"rgb8 key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb16 key", PNG_COLOR_TYPE_RGB, 16, false, true},
    };
    TempDir dir;
    for (const Fixture& plain : fixtures) {
        for (const bool interlaced : {false, true}) {
            // The fixtures are const and say false for interlacing; a copy is changed so that each
            // one runs both ways.
            Fixture f = plain;
            f.interlaced = interlaced;
            SCOPED_TRACE(std::string(f.name) + (interlaced ? " interlaced" : ""));
            const std::string path = dir.File("fixture.png");
            ASSERT_TRUE(WritePngFixture(f, 19, 11, path));
            RgbaImage oracle;
            std::string error;
            ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;

            CPxImage first;
            ASSERT_TRUE(Load(path, &first)) << first.LastError();
            EXPECT_EQ(24, first.BitsPerPixel());
            ASSERT_TRUE(first.HasAlpha()) << "transparency was composited away";
            EXPECT_EQ(interlaced ? 1u : 0u, first.FormatOption(IMAGE_TYPE_PNG));
            const RgbaImage loaded = ToRgba(first);
            EXPECT_EQ("", CompareVisible(oracle, loaded, nullptr)) << "against ImageMagick";
            if (f.colourKey) {
                // Pixel (1, 1) supplied the key in WritePngFixture, so it must be transparent, and
                // its colour must be what the image reports as its transparent colour.
                EXPECT_EQ(0, loaded.At(1, 1)[3]) << "the key pixel is opaque";
                EXPECT_EQ(0, first.BackgroundIndex()) << "the key is not the transparent colour";
                const PxRGBQuad transparent = first.BackgroundColour();
                const uint8_t* keyPixel = loaded.At(1, 1);
                EXPECT_TRUE(transparent.rgbRed == keyPixel[0] && transparent.rgbGreen == keyPixel[1] &&
                            transparent.rgbBlue == keyPixel[2]);
                // At 16 bits the neighbour (2, 1) differs from the key by one in each sample. Both
                // have the same 8-bit colour, so a decoder that compares after cutting to 8 bits
                // would make it transparent.
                if (f.bitDepth == 16)
                    EXPECT_EQ(255, loaded.At(2, 1)[3]) << "a sample one off the key became transparent";
            }

            const std::string again = dir.File("again.png");
            ASSERT_TRUE(Save(first, again)) << first.LastError();
            CPxImage second;
            ASSERT_TRUE(Load(again, &second)) << second.LastError();
            // Compared with the first load and not with ImageMagick, so this shows loss in saving
            // alone.
            EXPECT_EQ("", CompareRgba(loaded, ToRgba(second), 0, true)) << "after saving and loading again";
        }
    }
}

// ---- Chunk sizes bounded ----

TEST(PngDecode, ChunkDeclaringAGigabyteFailsFastInLittleMemory)
{
    // Signature, header and one chunk claiming 0x3fffffff bytes: 57 bytes.
    const char* names[] = {"pCAL", "sCAL", "tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf",
                           "gAMA", "tRNS", "bKGD", "pHYs", "prVt", "IDAT"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = GreyHeader(4, 4);
        // The length is legal in PNG, whose limit is 2^31 - 1, so the reader can't refuse it as
        // malformed; it has to notice that the stream holds far less. The header's 33 bytes and
        // this chunk's 24 make the 57 below.
        AppendChunk(&bytes, name, std::vector<uint8_t>(12, 'x'), 0x3fffffff);
        ASSERT_EQ(57u, bytes.size());
        const Measured m = DecodeMeasured(bytes, 0);
        ASSERT_TRUE(m.ran) << "the measuring child died";
        EXPECT_FALSE(m.decoded);
        EXPECT_NE(nullptr, strstr(m.error, "cut short")) << m.error;
        // The message has to name the chunk, which also shows that the read failed at this chunk
        // and not at a later one.
        EXPECT_NE(nullptr, strstr(m.error, name)) << m.error;
        EXPECT_LT(m.seconds, kSecondsBound);
        EXPECT_LT(m.peakGrowthKb, 8 * 1024) << "peak memory rose by " << m.peakGrowthKb << " KB";
    }
}

TEST(PngDecode, HugeUnusedChunkIsSkippedAndThePictureStillLoads)
{
    std::vector<uint8_t> plain = GreyHeader(5, 3);
    AppendGreyPixels(&plain, 5, 3);
    CPxImage expected;
    ASSERT_TRUE(DecodeBytes(plain, 0, &expected)) << expected.LastError();

    // Really present in the file and with a correct CRC, unlike the false length of the test
    // before, so the reader must pass over 32 MB and go on.
    const std::vector<uint8_t> payload(32u << 20, 'z');
    for (const char* name : {"pCAL", "tEXt", "iCCP", "prVt"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = GreyHeader(5, 3);
        AppendChunk(&bytes, name, payload);
        AppendGreyPixels(&bytes, 5, 3);
        const Measured m = DecodeMeasured(bytes, 0);
        ASSERT_TRUE(m.ran) << "the measuring child died";
        EXPECT_TRUE(m.decoded) << m.error;
        EXPECT_EQ(5, m.width);
        EXPECT_LT(m.seconds, kSecondsBound);
        // The limit is a quarter of the chunk, so a reader that buffers the data before dropping
        // it goes over. The file itself was in memory before the fork and does not count.
        EXPECT_LT(m.peakGrowthKb, 8 * 1024) << "the 32 MB chunk was held: peak rose by " << m.peakGrowthKb << " KB";

        CPxImage image;
        // Decoded once more in this process, because the child sends back figures and no pixels.
        ASSERT_TRUE(DecodeBytes(bytes, 0, &image)) << image.LastError();
        EXPECT_EQ("", CompareRgba(ToRgba(expected), ToRgba(image), 0, true));
    }
}

// ---- Reduced decode ----

TEST(PngReducedDecode, EqualsTheFullDecodeShrunkByAreaAverage)
{
    const Fixture fixtures[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
        {"palette8 tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgb8 key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"grey4 key", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey+alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    };
    // Reduced sides are rounded down: 37 x 23 at scale 4 gives 9 x 5. Scale 3 is carried out as a
    // halving, so 51 x 31 gives 25 x 15 and not 17 x 10.
    struct Size {
        int32_t width;
        int32_t height;
        uint8_t scale;
        int32_t reducedWidth;
        int32_t reducedHeight;
    };
    // Whole blocks, odd sides, and a scale that leaves a remainder both ways.
    const Size sizes[] = {{36, 24, 4, 9, 6}, {37, 23, 4, 9, 5}, {51, 31, 3, 25, 15}};
    TempDir dir;
    for (const Fixture& f : fixtures) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                         " at 1/" + std::to_string(size.scale));
            const std::string path = dir.File("fixture.png");
            ASSERT_TRUE(WritePngFixture(f, size.width, size.height, path));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadFileBytes(path, &bytes));

            CPxImage full;
            ASSERT_TRUE(DecodeBytes(bytes, 0, &full)) << full.LastError();
            CPxImage reduced;
            ASSERT_TRUE(DecodeBytes(bytes, size.scale, &reduced)) << reduced.LastError();
            // Asserted, since the comparisons and the block arithmetic below rely on these sizes.
            ASSERT_EQ(size.reducedWidth, reduced.Width());
            ASSERT_EQ(size.reducedHeight, reduced.Height());
            EXPECT_EQ(24, reduced.BitsPerPixel());

            CPxImage shrunk;
            ASSERT_TRUE(ShrinkLikeResize(full, size.reducedWidth, size.reducedHeight, &shrunk));
            EXPECT_EQ("", CompareRgba(ToRgba(shrunk), ToRgba(reduced), 1, false)) << "colours";

            // Visible brings palette transparency into the alpha channel. A paletted full image
            // has it in its entries, whereas the reduced one is 24 bits and can hold it only in a
            // plane.
            const RgbaImage source = Visible(full);
            bool transparent = false;
            // Pixels are four bytes with alpha last, so this visits the alpha bytes alone. A plane
            // is expected exactly when one of them is not 255.
            for (size_t i = 3; i < source.pixels.size(); i += 4)
                transparent = transparent || source.pixels[i] != 255;
            ASSERT_EQ(transparent, reduced.HasAlpha()) << "alpha plane";
            if (!transparent)
                continue;
            // Each reduced alpha lies within the alphas of the source pixels
            // its area touches; over whole blocks it is their mean.
            const RgbaImage ours = ToRgba(reduced);
            const bool wholeBlocks = size.width % size.reducedWidth == 0 && size.height % size.reducedHeight == 0;
            // Source pixels per reduced pixel, not whole in general: 37 / 9 is about 4.11.
            const double sx = double(size.width) / size.reducedWidth;
            const double sy = double(size.height) / size.reducedHeight;
            for (int32_t v = 0; v < ours.height; ++v) {
                for (int32_t u = 0; u < ours.width; ++u) {
                    // The area is widened by a pixel on each side to allow for rounding at its
                    // edges, then kept inside the picture. For u = 8 at width 37 the range is 31
                    // to 37.
                    const int32_t left = std::max(0, int32_t(u * sx) - 1);
                    const int32_t right = std::min(size.width, int32_t((u + 1) * sx) + 1);
                    const int32_t top = std::max(0, int32_t(v * sy) - 1);
                    const int32_t bottom = std::min(size.height, int32_t((v + 1) * sy) + 1);
                    int lowest = 255;
                    int highest = 0;
                    for (int32_t y = top; y < bottom; ++y)
                        for (int32_t x = left; x < right; ++x) {
                            lowest = std::min<int>(lowest, source.At(x, y)[3]);
                            highest = std::max<int>(highest, source.At(x, y)[3]);
                        }
                    const int alpha = ours.At(u, v)[3];
                    EXPECT_TRUE(alpha >= lowest && alpha <= highest)
                        << "alpha of " << u << "," << v << " is " << alpha << ", outside " << lowest << ".." << highest;
                    // At 36 x 24 each reduced pixel covers exactly 4 x 4 source pixels, so the
                    // mean of their 16 alphas is known to within one step of rounding. With a
                    // remainder the weights at the edges matter and only the range is checked.
                    if (wholeBlocks) {
                        const int32_t bw = size.width / size.reducedWidth;
                        const int32_t bh = size.height / size.reducedHeight;
                        int sum = 0;
                        for (int32_t y = v * bh; y < (v + 1) * bh; ++y)
                            for (int32_t x = u * bw; x < (u + 1) * bw; ++x)
                                sum += source.At(x, y)[3];
                        EXPECT_NEAR(sum / (bw * bh), alpha, 1) << "alpha of " << u << "," << v;
                    }
                }
            }
        }
    }
}

TEST(PngReducedDecode, FallsBackToFullSizeWhereNoReductionApplies)
{
    struct Case {
        const char* name;
        Fixture fixture;
        int32_t width;
        int32_t height;
        uint8_t scale;
    };
    // Dividing by 4 would leave no pixel in a picture 1 or 3 wide. Adam7 spreads a row over
    // several passes, so rows can't be averaged as they arrive. In such cases the scale must be
    // ignored and not reported as an error.
    const Case cases[] = {
        {"interlaced", {"rgb8", PNG_COLOR_TYPE_RGB, 8, true, false}, 40, 24, 4},
        {"interlaced with alpha", {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false}, 40, 24, 4},
        {"one pixel wide", {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false}, 1, 40, 4},
        {"smaller than the scale", {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false}, 3, 3, 4},
        {"scale 1", {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false}, 12, 12, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("fixture.png");
        ASSERT_TRUE(WritePngFixture(c.fixture, c.width, c.height, path));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(path, &bytes));
        CPxImage full;
        ASSERT_TRUE(DecodeBytes(bytes, 0, &full)) << full.LastError();
        CPxImage scaled;
        ASSERT_TRUE(DecodeBytes(bytes, c.scale, &scaled)) << scaled.LastError();
        // Depth and pixels must equal the plain read; converting to 24 bits without reducing would
        // be noticed here for the grey file.
        EXPECT_EQ(full.BitsPerPixel(), scaled.BitsPerPixel());
        EXPECT_EQ("", CompareRgba(ToRgba(full), ToRgba(scaled), 0, true));
    }

    // A dimension-only read gives the file's own size whatever the scale.
    const std::string path = dir.File("size.png");
    ASSERT_TRUE(WritePngFixture({"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false}, 40, 24, path));
    CPxImage size;
    size.SetEscapeCode(1);
    // Both settings are made before loading, and the escape code takes precedence over the scale.
    size.SetDecodeScale(4);
    ASSERT_TRUE(Load(path, &size)) << size.LastError();
    EXPECT_EQ(40, size.Width());
    EXPECT_EQ(24, size.Height());
}

// The progress callback receives nothing but two numbers, so the image to stop and the count reach
// it through these globals.
CPxImage* g_abortAfterRows = nullptr;
int32_t g_rowsReported = 0;

int32_t AbortAtRowTen(int32_t done, int32_t)
{
    g_rowsReported = done + 1;
    // The pointer is null outside the test that sets it, so a late call merely counts.
    if (done >= 10 && g_abortAfterRows)
        g_abortAfterRows->m_abort = 1;
    return 0;
}

TEST(PngReducedDecode, AbortStopsTheReadAndProgressIsReported)
{
    TempDir dir;
    const std::string path = dir.File("fixture.png");
    ASSERT_TRUE(WritePngFixture({"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false}, 64, 100, path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path, &bytes));

    CPxImagePNG image;
    image.SetDecodeScale(4);
    // A step of 1 asks for the finest progress reports, which the callback needs to see the
    // eleventh one.
    image.m_progressStep = 1;
    image.m_progressProc = AbortAtRowTen;
    g_abortAfterRows = &image;
    g_rowsReported = 0;
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(image.Decode(&stream)) << "an aborted read succeeded";
    // Cleared while image still exists, so that no pointer to a local object remains.
    g_abortAfterRows = nullptr;
    // The abort is set when done reaches 10, which records 11. Staying under 100 shows that the
    // flag was seen before the end of the picture.
    EXPECT_GE(g_rowsReported, 11) << "no progress reported";
    EXPECT_LT(g_rowsReported, 100) << "the read went on after the abort";
}

TEST(PngReducedDecode, DamagedFileFailsAsTheFullDecodeDoes)
{
    TempDir dir;
    const std::string path = dir.File("fixture.png");
    ASSERT_TRUE(WritePngFixture({"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 60, 50, path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path, &bytes));
    size_t idat = 8;
    while (memcmp(&bytes[idat + 4], "IDAT", 4) != 0)
        idat += 12 + BigEndian32(&bytes[idat]);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Both kinds of damage lie behind the start of the compressed data, so each read has begun
    // producing rows or is about to when it fails; the reduced path must clean up its partial
    // result as well.
    cases.push_back({"cut inside the pixel data", std::vector<uint8_t>(bytes.begin(), bytes.begin() + idat + 200)});
    {
        std::vector<uint8_t> b = bytes;
        b[idat + 40] ^= 0xFF;
        cases.push_back({"damaged compressed data", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage full;
        EXPECT_FALSE(DecodeBytes(c.bytes, 0, &full));
        CPxImage reduced;
        EXPECT_FALSE(DecodeBytes(c.bytes, 4, &reduced));
        EXPECT_FALSE(reduced.HasPixels());
        EXPECT_STRNE("", reduced.LastError());
        // Which path was taken must not show in the error text, so the messages are compared with
        // each other and not with a fixed string.
        EXPECT_STREQ(full.LastError(), reduced.LastError());
    }
}

TEST(PngReducedDecode, PeakMemoryIsAboutTheReducedPicture)
{
    // 4096 x 3072 grey: 12 MB at full size, 576 KB at 1/8 in 24 bits.
    const uint32_t width = 4096;
    const uint32_t height = 3072;
    std::vector<uint8_t> bytes = GreyHeader(width, height);
    AppendGreyPixels(&bytes, width, height);

    const Measured full = DecodeMeasured(bytes, 0);
    ASSERT_TRUE(full.ran && full.decoded) << full.error;
    // Proves that the measure works: if the full picture did not show in the figures, the small
    // rise expected of the reduced read would mean nothing.
    EXPECT_GT(full.peakGrowthKb, 10 * 1024) << "the measure does not see a 12 MB picture";

    const Measured reduced = DecodeMeasured(bytes, 8);
    ASSERT_TRUE(reduced.ran && reduced.decoded) << reduced.error;
    EXPECT_EQ(512, reduced.width);
    EXPECT_EQ(384, reduced.height);
    // Half the full picture: well above the reduced one with the sanitizers'
    // shadow memory and allocator slack, well below a full-size row buffer.
    EXPECT_LT(reduced.peakGrowthKb, 6 * 1024) << "peak rose by " << reduced.peakGrowthKb << " KB";
}
