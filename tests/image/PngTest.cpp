// PNG codec against ImageMagick and pngcheck: files of every colour type,
// bit depth and interlacing in both directions, the transparency rules, and
// damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "image/Image.h"
#include "image/ImagePNG.h"
#include "image/Stream.h"

using namespace testutil;

namespace {

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
};

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Chunk name -> data of its first occurrence.
std::map<std::string, std::vector<uint8_t>> ReadChunks(const std::string& path)
{
    std::map<std::string, std::vector<uint8_t>> chunks;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.size() < 8)
        return chunks;
    size_t pos = 8;
    while (pos + 12 <= bytes.size()) {
        const uint32_t length = BigEndian32(&bytes[pos]);
        if (pos + 12 + uint64_t(length) > bytes.size())
            break;
        const std::string name(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        if (!chunks.count(name))
            chunks[name] = std::vector<uint8_t>(bytes.begin() + pos + 8, bytes.begin() + pos + 8 + length);
        pos += 12 + length;
    }
    return chunks;
}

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
    RgbaImage out = ToRgba(image);
    if (!image.IsPaletted())
        return out;
    const PxRGBQuad* palette = image.PaletteEntries();
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            const uint8_t index = image.PeekPixelIndex(x, out.height - 1 - y);
            uint8_t* p = out.At(x, y);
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
    RgbaImage out(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = out.At(x, y);
            if (levels > 0) {
                const int v = ((x + 2 * y) % levels) * 255 / (levels - 1);
                p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
            } else if (colours > 0) {
                const int k = (x * 3 + y) % colours;
                p[0] = static_cast<uint8_t>(k * 53);
                p[1] = static_cast<uint8_t>(255 - k * 29);
                p[2] = static_cast<uint8_t>((k * 97) & 0xFF);
            } else {
                p[0] = static_cast<uint8_t>(x * 11);
                p[1] = static_cast<uint8_t>(y * 13);
                p[2] = static_cast<uint8_t>((x * y) & 0xFF);
            }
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
    const std::string pnm = path + ".src.pam";
    if (!WritePnm(pnm, source, withAlpha))
        return false;
    const std::string command = std::string(kConvert) + " " + Quote(pnm) + " " + options +
                                " -define png:exclude-chunk=bKGD " + Quote("png:" + path);
    return RunCommand(command, error) == 0;
}

}  // namespace

// ---- Reading what ImageMagick writes ----

TEST(PngDecode, EveryColourTypeAndDepthGivesImageMagicksPixels)
{
    const int grey192[3] = {192, 192, 192};
    const int black[3] = {0, 0, 0};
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
        {"grey+alpha8", 256, 0, BINARY_ALPHA, "-define png:color-type=4 -define png:bit-depth=8", 4, 8, 0, 8, false,
         black},
        {"grey+alpha16", 256, 0, RAMP_ALPHA, "-define png:color-type=4 -define png:bit-depth=16", 4, 16, 0, 24, true,
         nullptr},
        {"rgba8", 0, 0, RAMP_ALPHA, "-define png:color-type=6 -define png:bit-depth=8", 6, 8, 0, 24, true, nullptr},
        {"rgba16", 0, 0, BINARY_ALPHA, "-define png:color-type=6 -define png:bit-depth=16", 6, 16, 0, 24, true,
         grey192},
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
        const RgbaImage source = MakeSource(23, 17, c.levels, c.colours, c.alpha);
        const std::string path = dir.File(std::string(c.name) + ".png");
        std::string error;
        ASSERT_TRUE(MakeOracleFile(source, c.alpha != OPAQUE, c.options, path, &error)) << error;
        const PngHeader header = ReadHeader(path);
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
        ASSERT_TRUE(InsertChunk(&bytes, "tRNS", c.alphas));
        const std::string path = dir.File("trns.png");
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        ASSERT_EQ(0, RunCommand("pngcheck -q " + Quote(path))) << "crafted fixture is not a valid PNG";

        CPxImage image;
        ASSERT_TRUE(Load(path, &image)) << image.LastError();
        EXPECT_EQ(c.expectedIndex, image.BackgroundIndex());
        EXPECT_EQ(c.expectedAlphaPalette, image.m_info.alphaPaletteEnabled != 0);
        if (c.expectedAlphaPalette) {
            for (uint32_t i = 0; i < image.PaletteEntryCount(); ++i) {
                const uint8_t expected = i < c.alphas.size() ? c.alphas[i] : 255;
                EXPECT_EQ(expected, image.PaletteColour(static_cast<uint8_t>(i)).rgbReserved) << "entry " << i;
            }
        }
    }
}

TEST(PngDecode, BackgroundChunkIsCompositedOrKept)
{
    TempDir dir;
    const RgbaImage source = MakeSource(6, 5, 0, 0, BINARY_ALPHA);
    const std::string srcPath = dir.File("src.pam");
    ASSERT_TRUE(WritePnm(srcPath, source, true));

    // 16-bit RGBA is composited against the file's bKGD (its alpha plane is
    // then opaque); 8-bit RGBA keeps its alpha and takes bKGD as the
    // background colour.
    const std::string rgba16 = dir.File("rgba16.png");
    ASSERT_EQ(0, RunCommand(std::string(kConvert) + " " + Quote(srcPath) +
                            " -background 'rgb(10,200,30)' -define png:color-type=6 -define png:bit-depth=16 " +
                            Quote("png:" + rgba16)));
    ASSERT_TRUE(ReadChunks(rgba16).count("bKGD")) << "fixture lacks bKGD";
    CPxImage composited;
    ASSERT_TRUE(Load(rgba16, &composited)) << composited.LastError();
    const int green[3] = {10, 200, 30};
    RgbaImage oracle;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(rgba16, &oracle, &error)) << error;
    EXPECT_EQ("", CompareVisible(oracle, Visible(composited), green));

    const std::string rgba8 = dir.File("rgba8.png");
    ASSERT_EQ(0, RunCommand(std::string(kConvert) + " " + Quote(srcPath) +
                            " -background 'rgb(10,200,30)' -define png:color-type=6 -define png:bit-depth=8 " +
                            Quote("png:" + rgba8)));
    CPxImage kept;
    ASSERT_TRUE(Load(rgba8, &kept)) << kept.LastError();
    EXPECT_TRUE(kept.HasAlpha());
    EXPECT_EQ(10, kept.m_info.backgroundColour.rgbRed);
    EXPECT_EQ(200, kept.m_info.backgroundColour.rgbGreen);
    EXPECT_EQ(30, kept.m_info.backgroundColour.rgbBlue);
}

TEST(PngDecode, TransparentColourOfTrueColourFileIsComposited)
{
    struct Case {
        const char* name;
        const char* options;
        int expected[3];
    };
    const Case cases[] = {
        {"without bKGD: grey 192", "-define png:exclude-chunk=bKGD", {192, 192, 192}},
        {"with bKGD: its colour", "-background 'rgb(10,200,30)'", {10, 200, 30}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage source = MakeSource(7, 5, 0, 0, OPAQUE);
        uint8_t* key = source.At(3, 2);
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
        const RgbaImage ours = ToRgba(image);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const uint8_t* s = source.At(x, y);
                const bool keyed = s[0] == keyColour[1] && s[1] == keyColour[3] && s[2] == keyColour[5];
                const uint8_t* p = ours.At(x, y);
                const int want[3] = {keyed ? c.expected[0] : s[0], keyed ? c.expected[1] : s[1],
                                     keyed ? c.expected[2] : s[2]};
                EXPECT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2])
                    << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                    << ", expected " << want[0] << "," << want[1] << "," << want[2];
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
    cases.push_back({"cut inside the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), "Read Error"});
    cases.push_back(
        {"cut inside the pixel data", std::vector<uint8_t>(bytes.begin(), bytes.begin() + idat + 20), "Read Error"});
    {
        std::vector<uint8_t> b = bytes;
        b[29] ^= 0xFF;
        cases.push_back({"header CRC", b, "CRC"});
    }
    {
        std::vector<uint8_t> b = bytes;
        b[idat + 10] ^= 0xFF;
        cases.push_back({"damaged compressed data", b, "IDAT"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxMemoryStream stream(const_cast<uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()));
        CPxImage image;
        EXPECT_FALSE(image.ReadStream(&stream, IMAGE_TYPE_PNG));
        EXPECT_FALSE(image.HasPixels());
        EXPECT_STRNE("", image.LastError()) << "a failed read must say why";
        EXPECT_NE(nullptr, strstr(image.LastError(), c.messagePart)) << image.LastError();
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
    const RgbaImage before = ToRgba(image);
    const PxRGBQuad colour5 = image.PaletteColour(5);
    const PxRGBQuad colour0 = image.PaletteColour(0);

    const std::string path = dir.File("t.png");
    ASSERT_TRUE(Save(image, path)) << image.LastError();
    EXPECT_EQ(0, RunCommand("pngcheck -q " + Quote(path)));

    EXPECT_EQ(0, image.BackgroundIndex()) << "the image keeps the exchange";
    EXPECT_EQ("", CompareRgba(before, ToRgba(image), 0, false)) << "the exchange changed the picture";
    EXPECT_TRUE(PxQuadEqual(colour5, image.PaletteColour(0)));
    EXPECT_TRUE(PxQuadEqual(colour0, image.PaletteColour(5)));

    auto chunks = ReadChunks(path);
    ASSERT_TRUE(chunks.count("tRNS"));
    EXPECT_EQ(std::vector<uint8_t>({0}), chunks["tRNS"]);

    RgbaImage oracle;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
    for (int32_t y = 0; y < oracle.height; ++y)
        for (int32_t x = 0; x < oracle.width; ++x) {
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
    const Case cases[] = {{100, 4}, {300, 16}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(c.side), c.side, 4, IMAGE_TYPE_PNG));
        FillPattern(&image);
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
        image.SetBackgroundColour(static_cast<uint32_t>(key[0]) | (key[1] << 8) | (key[2] << 16));
        if (c.transparentColour)
            image.SetBackgroundIndex(0);
        if (c.alphaPlane) {
            ASSERT_TRUE(image.CreateAlpha());
            image.WriteAlpha(1, 1, 100);
        }
        image.m_info.alphaMax = c.alphaMax;
        const PxRGBQuad keyColour = image.PeekPixelColor(4, 2);
        const std::string path = dir.File("a.png");
        ASSERT_TRUE(Save(image, path)) << image.LastError();
        EXPECT_EQ(c.alphaPlane, image.HasAlpha()) << "saving must not leave an alpha plane behind";
        EXPECT_EQ(6, ReadHeader(path).colourType);

        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 9; ++x) {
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
    image.m_info.alphaPaletteEnabled = 1;
    const std::string path = dir.File("ap.png");
    ASSERT_TRUE(Save(image, path)) << image.LastError();
    EXPECT_EQ(0, RunCommand("pngcheck -q " + Quote(path)));
    auto chunks = ReadChunks(path);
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
    EXPECT_STREQ("null image!!!", empty.LastError());

    CPxImage image(IMAGE_TYPE_PNG);
    ASSERT_TRUE(image.AllocateDib(static_cast<uint32_t>(64), 64, 8, IMAGE_TYPE_PNG));
    FillPattern(&image);
    EXPECT_FALSE(image.WriteStream(nullptr, IMAGE_TYPE_PNG));
    EXPECT_STREQ("null file handler", image.LastError());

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
    ASSERT_TRUE(out.SeekTo(0, 0));
    CPxImage back;
    ASSERT_TRUE(back.ReadStream(&out, IMAGE_TYPE_UNKNOWN)) << back.LastError();
    EXPECT_EQ(static_cast<uint32_t>(IMAGE_TYPE_PNG), back.Type());
    EXPECT_EQ("", CompareRgba(ToRgba(image), ToRgba(back), 0, true));
    EXPECT_EQ(300, back.HorizontalDpi());
    EXPECT_EQ(72, back.VerticalDpi());
}
