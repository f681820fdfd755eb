// TGA, PCX and WBMP: read what ImageMagick writes, write what it reads, and
// the corner cases of each format's packing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/Image.h"
#include "image/ImagePCX.h"
#include "image/ImageTGA.h"
#include "image/ImageWBMP.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

using testutil::RgbaImage;

namespace {

// Decodes bytes with a codec; the image is left in `image`.
template <class Codec>
bool DecodeBytes(std::vector<uint8_t> bytes, Codec* image)
{
    // The vector comes in by value, so the stream works on a private buffer that lives until
    // Decode returns. Calling the codec directly keeps the format choice of CAppImage out of the
    // test.
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return image->Decode(&stream);
}

// Runs one codec over the pixels of source and returns what it wrote. The bytes mean something
// only when *ok is true, so callers test that first.
template <class Codec>
std::vector<uint8_t> EncodeToBytes(CPxImage& source, bool* ok)
{
    CPxMemoryStream stream;
    stream.OpenGrowable();
    Codec codec;
    codec.ShareFrom(&source);
    *ok = codec.Encode(&stream);
    // The codec object ends with this function, so its message is copied to source, where the
    // caller can still print it.
    if (!*ok)
        source.SetLastError(codec.LastError());
    const int32_t length = stream.Length();
    const uint8_t* data = stream.TakeBuffer(false);
    // The bytes are copied into the returned vector; a length of zero or less gives an empty one.
    return std::vector<uint8_t>(data, data + (length > 0 ? length : 0));
}

// Builds the 18-byte TGA header with 16-bit fields low byte first: width 300 is stored as 0x2C,
// 0x01. Image type 1 is colour-mapped, 2 true colour, 3 grey, and 8 more means run-length packed.
// Any map and pixel bytes are appended by the test.
std::vector<uint8_t> TgaHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth,
                               uint8_t descriptor, uint8_t mapType = 0, uint16_t mapLength = 0)
{
    std::vector<uint8_t> h(18, 0);
    h[1] = mapType;
    h[2] = imageType;
    h[5] = static_cast<uint8_t>(mapLength);
    h[6] = static_cast<uint8_t>(mapLength >> 8);
    // Map entries are declared as 24 bits, even with no map present; a test that wants another
    // size overwrites this byte.
    h[7] = 24;
    h[12] = static_cast<uint8_t>(width);
    h[13] = static_cast<uint8_t>(width >> 8);
    h[14] = static_cast<uint8_t>(height);
    h[15] = static_cast<uint8_t>(height >> 8);
    h[16] = depth;
    h[17] = descriptor;
    return h;
}

// Builds the 128-byte PCX header. The format stores the last column and row rather than the size,
// so width 640 becomes 639 (0x7F, 0x02); width and height must be at least 1. bytesPerLine counts
// one plane's line. The 16 header colours from byte 16 on stay black unless the test fills them.
std::vector<uint8_t> PcxHeader(int32_t width, int32_t height, uint8_t bits, uint8_t planes, uint16_t bytesPerLine)
{
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;
    h[1] = 5;
    // Encoding 1 is run-length packing: a byte of 0xC0 or more is a count in its low six bits for
    // the byte after it, and a smaller byte stands for itself.
    h[2] = 1;
    h[3] = bits;
    h[8] = static_cast<uint8_t>(width - 1);
    h[9] = static_cast<uint8_t>((width - 1) >> 8);
    h[10] = static_cast<uint8_t>(height - 1);
    h[11] = static_cast<uint8_t>((height - 1) >> 8);
    h[65] = planes;
    h[66] = static_cast<uint8_t>(bytesPerLine);
    h[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    return h;
}

// Replaces every "{key}" of a command template.
std::string Expand(std::string text, const std::string& key, const std::string& value)
{
    // The search goes on behind the inserted text, so a value that contains the key can't make
    // this loop forever.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// TGA and PCX files are read back with netpbm: ImageMagick 6.9.11 stores and
// reads TGA rows upside down against the bottom-left origin its own header
// names, and reads 1-bit PCX files with the colours swapped.
bool ReadWithOracle(const std::string& file, RgbaImage* image, std::string* error)
{
    // Compares the last four characters, so a ".wbmp" name gives "wbmp", matches neither case
    // below and goes to ImageMagick.
    const std::string extension = file.size() > 4 ? file.substr(file.size() - 4) : "";
    const std::string ppm = file + ".ppm";
    if (extension == ".pcx") {
        return testutil::RunCommand("pcxtoppm " + testutil::Quote(file) + " > " + testutil::Quote(ppm), error) == 0 &&
               testutil::ReadPnm(ppm, image, error);
    }
    if (extension != ".tga")
        return testutil::ReadWithImageMagick(file, image, error);
    // Colour and alpha come from two separate runs of tgatoppm and are merged afterwards.
    const std::string pgm = file + ".alpha.pgm";
    if (testutil::RunCommand("tgatoppm " + testutil::Quote(file) + " > " + testutil::Quote(ppm), error) != 0 ||
        !testutil::ReadPnm(ppm, image, error))
        return false;
    // tgatoppm refuses -alphaout for files without alpha; those stay opaque.
    RgbaImage alpha;
    if (testutil::RunCommand("tgatoppm -alphaout=" + testutil::Quote(pgm) + " " + testutil::Quote(file) +
                             " > /dev/null") == 0 &&
        testutil::ReadPnm(pgm, &alpha, error)) {
        // ReadPnm spreads a grey sample over red, green and blue, so channel 0 of the second
        // picture is the alpha value.
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x)
                image->At(x, y)[3] = alpha.At(x, y)[0];
    }
    return true;
}

// One file to be made by an outside tool and then read by the library.
struct OracleCase {
    // Becomes the last part of the test's name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    const char* make;  // shell command: {pnm} is the pattern (P7 with alpha), {file} the file to make
    // The extension decides both the decoder under test and the tool that supplies the expected
    // pixels.
    const char* file;
    // The height is fixed at 23 in the test. An odd width such as 37 doesn't fill whole bytes in
    // 1-bit rows: 37 bits take 5 bytes, with 3 bits to spare.
    int32_t width;
    // Makes the pattern carry alpha and includes alpha in the comparison.
    bool alpha;
};

// Has no state of its own; it carries the parameter and gives the suite its name.
class ReadsOracleFiles : public ::testing::TestWithParam<OracleCase> {};

// The tool makes the file and a tool also decodes it again for the expected pixels. The pattern
// itself is never compared, so conversions that lose colours, such as -monochrome or pnmquant,
// don't disturb an exact match.
TEST_P(ReadsOracleFiles, PixelsMatchTheOracle)
{
    const OracleCase& c = GetParam();
    testutil::TempDir dir;
    const std::string pnm = dir.File("pattern.pnm");
    const std::string file = dir.File(c.file);
    ASSERT_TRUE(testutil::WritePnm(pnm, testutil::MakePattern(c.width, 23, c.alpha), c.alpha));
    std::string error;
    // The parentheses make the redirection added by RunCommand cover the whole pipeline. Without
    // them it would follow "> {file}" and send the last tool's messages into the picture.
    const std::string command =
        "(" + Expand(Expand(c.make, "{pnm}", testutil::Quote(pnm)), "{file}", testutil::Quote(file)) + ")";
    // The status is that of the last command in a pipeline; a failure earlier in it usually
    // surfaces as bad input to the next tool.
    ASSERT_EQ(0, testutil::RunCommand(command, &error)) << command << ": " << error;
    RgbaImage expected;
    ASSERT_TRUE(ReadWithOracle(file, &expected, &error)) << error;

    CAppImage image;
    ASSERT_TRUE(image.LoadFromFile(file.c_str(), ImageTypeFromExtension(file.c_str()))) << image.LastError();
    EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), 0, c.alpha)) << c.name;
}

// The TGA kinds come in pairs, with and without -norle, so raw and run-length data are both read.
// The 300-pixel WBMP needs two bytes for its width, where 37 needs one.
INSTANTIATE_TEST_SUITE_P(
    Oracle, ReadsOracleFiles,
    ::testing::Values(
        OracleCase{"tga24", "pamtotga -rgb -norle {pnm} > {file}", "a.tga", 37, false},
        OracleCase{"tga24rle", "pamtotga -rgb {pnm} > {file}", "a.tga", 37, false},
        OracleCase{"tga32", "pamtotga -norle {pnm} > {file}", "a.tga", 37, true},
        OracleCase{"tga32rle", "pamtotga {pnm} > {file}", "a.tga", 37, true},
        OracleCase{"tga8map", "pnmquant 40 {pnm} | pamtotga -cmap -norle > {file}", "a.tga", 37, false},
        OracleCase{"tga8maprle", "pnmquant 40 {pnm} | pamtotga -cmap > {file}", "a.tga", 37, false},
        OracleCase{"tgagrey", "ppmtopgm {pnm} | pamtotga -norle > {file}", "a.tga", 37, false},
        OracleCase{"tgagreyrle", "ppmtopgm {pnm} | pamtotga > {file}", "a.tga", 37, false},
        OracleCase{"pcx24", "/usr/bin/convert {pnm} {file}", "a.pcx", 37, false},
        OracleCase{"pcx24netpbm", "ppmtopcx -24bit {pnm} > {file}", "a.pcx", 37, false},
        OracleCase{"pcx8", "/usr/bin/convert {pnm} -type Palette -colors 60 {file}", "a.pcx", 37, false},
        OracleCase{"pcx1", "/usr/bin/convert {pnm} -monochrome {file}", "a.pcx", 37, false},
        OracleCase{"pcx16netpbm", "pnmquant 16 {pnm} | ppmtopcx -planes 4 > {file}", "a.pcx", 37, false},
        OracleCase{"wbmp", "/usr/bin/convert {pnm} -monochrome wbmp:{file}", "a.wbmp", 37, false},
        OracleCase{"wbmpwide", "ppmtopgm {pnm} | pamthreshold | pamtopnm | pbmtowbmp > {file}", "a.wbmp", 300, false}),
    [](const ::testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

// One image to be saved by the library and then read by an outside tool.
struct WriteCase {
    const char* name;
    // Must suit the type below: it names the file, and ReadWithOracle goes by it when choosing a
    // tool.
    const char* extension;
    uint32_t type;
    // Depth of the image in memory, where alpha is a separate plane: the tga32 case is therefore
    // 24 bits with alpha set.
    uint32_t depth;
    // Read for 24-bit images; the paletted cases leave it false.
    bool alpha;
};

class WritesFilesOracleReads : public ::testing::TestWithParam<WriteCase> {};

// The saved file is checked twice against the image in memory, first through an outside tool and
// then through the library's own loader. The first check catches an encoder and decoder that agree
// on the same wrong layout.
TEST_P(WritesFilesOracleReads, PixelsSurvive)
{
    const WriteCase& c = GetParam();
    testutil::TempDir dir;
    CAppImage image;
    if (c.depth == 24) {
        ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(41, 17, c.alpha), &image));
        // Makes sure the alpha case really starts with an alpha plane, since an opaque image would
        // pass without testing anything.
        if (c.alpha)
            ASSERT_TRUE(image.HasAlpha());
    } else {
        // 41 is odd and no multiple of 8, so rows end in the middle of a byte at 1 and 4 bits and
        // need a pad byte in 8-bit PCX lines.
        ASSERT_TRUE(image.AllocateDib(41, 17, c.depth, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        const uint32_t entries = image.PaletteEntryCount();
        // Replaces the colours from FillPattern and keeps its indices. With 256 entries the values
        // wrap: entry 24 gets green 255 - 264, stored as 247.
        for (uint32_t i = 0; i < entries; ++i)
            image.SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37),
                                   static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 5));
        // WBMP holds just black and white, and tools read a 1-bit PCX the same way, so other
        // colours could not match here. This has to follow the loop above, which would overwrite
        // the grey palette.
        if (c.depth == 1)
            image.SetGreyPalette();
    }
    const std::string file = dir.File(std::string("out.") + c.extension);
    ASSERT_TRUE(image.SaveToFile(file.c_str(), c.type)) << image.LastError();

    RgbaImage seen;
    std::string error;
    ASSERT_TRUE(ReadWithOracle(file, &seen, &error)) << error;
    // Zero tolerance: none of these formats loses colour at the depths listed.
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), seen, 0, c.alpha)) << c.name;

    // And back through our own decoder.
    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(file.c_str(), c.type)) << again.LastError();
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(again), 0, c.alpha));
}

INSTANTIATE_TEST_SUITE_P(Oracle, WritesFilesOracleReads,
                         ::testing::Values(WriteCase{"tga24", "tga", IMAGE_TYPE_TGA, 24, false},
                                           WriteCase{"tga32", "tga", IMAGE_TYPE_TGA, 24, true},
                                           WriteCase{"tga8", "tga", IMAGE_TYPE_TGA, 8, false},
                                           WriteCase{"pcx24", "pcx", IMAGE_TYPE_PCX, 24, false},
                                           WriteCase{"pcx8", "pcx", IMAGE_TYPE_PCX, 8, false},
                                           WriteCase{"pcx4", "pcx", IMAGE_TYPE_PCX, 4, false},
                                           WriteCase{"pcx1", "pcx", IMAGE_TYPE_PCX, 1, false},
                                           WriteCase{"wbmp", "wbmp", IMAGE_TYPE_WBMP, 1, false}),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(Tga, RunAndRawPacketsContinueOnTheNextRow)
{
    // 3 x 2, 8-bit grey: a run of 4 (crosses into row 2), then a raw packet
    // of 2 whose values continue where the run stopped.
    std::vector<uint8_t> file = TgaHeader(11, 3, 2, 8, 0);
    // The high bit marks a run and the low seven bits hold the count less one: 0x83 is 4 times 50,
    // and 0x01 announces 2 literal values. Together they give the 6 pixels of the picture.
    const uint8_t packets[] = {0x83, 50, 0x01, 60, 70};
    file.insert(file.end(), packets, packets + sizeof(packets));
    CPxImageTGA image;
    ASSERT_TRUE(DecodeBytes(file, &image)) << image.LastError();
    const uint8_t expected[2][3] = {{50, 50, 50}, {50, 60, 70}};  // bitmap rows from the bottom
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], image.PeekPixelIndex(x, y)) << "pixel " << x << "," << y;
}

TEST(Tga, SixteenBitPixelsExpandToFiveBitsAChannel)
{
    std::vector<uint8_t> file = TgaHeader(2, 2, 1, 16, 0);
    // Little-endian words with five bits a channel, blue lowest. 0x7FFF has every channel at 31,
    // and 0x001F has blue alone. The decoder shifts left by three, so 31 becomes 248 and not 255.
    const uint8_t pixels[] = {0xFF, 0x7F, 0x1F, 0x00};
    file.insert(file.end(), pixels, pixels + sizeof(pixels));
    CPxImageTGA image;
    ASSERT_TRUE(DecodeBytes(file, &image)) << image.LastError();
    const PxRGBQuad white = image.PeekPixelColor(0, 0);
    EXPECT_EQ(248, white.rgbRed);
    EXPECT_EQ(248, white.rgbGreen);
    EXPECT_EQ(248, white.rgbBlue);
    const PxRGBQuad blue = image.PeekPixelColor(1, 0);
    EXPECT_EQ(248, blue.rgbBlue);
    EXPECT_EQ(0, blue.rgbGreen);
    EXPECT_EQ(0, blue.rgbRed);
}

TEST(Tga, TopDownMirroredThirtyTwoBitComesOutUpright)
{
    // 2 x 2 stored from the top-right corner: file order is (1,top) (0,top)
    // (1,bottom) (0,bottom); alpha marks each pixel.
    std::vector<uint8_t> file = TgaHeader(2, 2, 2, 32, 0x30);
    // Each pixel is blue, green, red, alpha; the blue values 10 to 40 follow the order in the
    // file.
    const uint8_t pixels[] = {10, 0, 0, 11, 20, 0, 0, 21, 30, 0, 0, 31, 40, 0, 0, 41};
    file.insert(file.end(), pixels, pixels + sizeof(pixels));
    CPxImageTGA image;
    ASSERT_TRUE(DecodeBytes(file, &image)) << image.LastError();
    ASSERT_TRUE(image.HasAlpha());
    // y counts from the bottom, so the first pixel in the file, at the top right, belongs at (1,
    // 1).
    struct { int x, y; uint8_t blue, alpha; } expected[] = {
        {1, 1, 10, 11}, {0, 1, 20, 21}, {1, 0, 30, 31}, {0, 0, 40, 41}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.blue, image.PeekPixelColor(e.x, e.y).rgbBlue) << e.x << "," << e.y;
        EXPECT_EQ(e.alpha, image.ReadAlpha(e.x, e.y)) << e.x << "," << e.y;
    }
}

TEST(Tga, ColourMapOfSixteenBitEntriesIsStillReadAsThreeBytes)
{
    // Image type 1 with a map of 256 entries, the most an 8-bit index can reach.
    std::vector<uint8_t> file = TgaHeader(1, 1, 1, 8, 0, 1, 256);
    // Declares 16-bit entries although three bytes follow for each. A reader that went by this
    // field would take 512 bytes as the map and find a 0 where it expects the pixel.
    file[7] = 16;
    std::vector<uint8_t> map(768, 0);
    map[255 * 3] = 1;      // blue of entry 255
    map[255 * 3 + 2] = 3;  // red of entry 255
    file.insert(file.end(), map.begin(), map.end());
    // The last entry is used because its position, bytes 765 to 767, shows up any error in entry
    // size or map length.
    file.push_back(255);
    CPxImageTGA image;
    ASSERT_TRUE(DecodeBytes(file, &image)) << image.LastError();
    const PxRGBQuad c = image.PeekPixelColor(0, 0);
    EXPECT_EQ(3, c.rgbRed);
    EXPECT_EQ(1, c.rgbBlue);
}

TEST(Pcx, OddWidthEightBitLinesArePaddedToEvenLength)
{
    // Three pixels need three bytes a line, which the encoder must round up to four.
    CAppImage image;
    ASSERT_TRUE(image.AllocateDib(3, 1, 8, IMAGE_TYPE_UNKNOWN));
    uint8_t* row = image.RowPointer(0);
    row[0] = 1;
    row[1] = 2;
    row[2] = 3;
    bool ok = false;
    const std::vector<uint8_t> bytes = EncodeToBytes<CPxImagePCX>(image, &ok);
    ASSERT_TRUE(ok) << image.LastError();
    // 128 header bytes, 4 line bytes, then the signature byte and 256 colours of three bytes, 769
    // in all.
    ASSERT_GE(bytes.size(), 128u + 4 + 769);
    EXPECT_EQ(4, bytes[66] | (bytes[67] << 8)) << "bytes per line must be even";
    // The values differ from each other and lie below 0xC0, so they appear in the file as they
    // are, without count bytes.
    const uint8_t data[] = {1, 2, 3, 0};
    EXPECT_EQ(0, memcmp(&bytes[128], data, 4)) << "line data or pad byte";
    EXPECT_EQ(12, bytes[132]) << "palette signature";
}

TEST(Pcx, WhiteBlackPaletteIsStoredWithInvertedBits)
{
    CAppImage image;
    // Eight pixels fit one byte; the palette set below has white at index 0 and black at index 1,
    // the reverse of the file's meaning.
    ASSERT_TRUE(image.AllocateDib(8, 1, 1, IMAGE_TYPE_UNKNOWN));
    image.SetPaletteColour(0, 255, 255, 255);
    image.SetPaletteColour(1, 0, 0, 0);
    image.RowPointer(0)[0] = 0xF0;  // four black pixels, then four white
    bool ok = false;
    const std::vector<uint8_t> bytes = EncodeToBytes<CPxImagePCX>(image, &ok);
    ASSERT_TRUE(ok) << image.LastError();
    ASSERT_GE(bytes.size(), 129u);
    // 0x0F is below 0xC0 and so takes a single byte. Left uninverted, 0xF0 would need a count byte
    // of 0xC1 in front.
    EXPECT_EQ(0x0F, bytes[128]) << "a set bit must mean white in the file";

    CPxImagePCX decoded;
    // Decoding must undo the inversion in terms of colour: pixel 0 is black again and pixel 7
    // white.
    ASSERT_TRUE(DecodeBytes(bytes, &decoded)) << decoded.LastError();
    EXPECT_EQ(0, decoded.PeekPixelColor(0, 0).rgbRed);
    EXPECT_EQ(255, decoded.PeekPixelColor(7, 0).rgbRed);
}


// Readers take a 1-bit PCX for black and white: a picture of two other
// colours keeps them, for this decoder and for ImageMagick.
TEST(Pcx, TwoColourPictureKeepsItsColours)
{
    testutil::TempDir dir;
    CAppImage image;
    // Nine pixels reach into a second byte of the row.
    ASSERT_TRUE(image.AllocateDib(9, 3, 1, IMAGE_TYPE_UNKNOWN));
    image.SetPaletteColour(0, 200, 30, 30);
    image.SetPaletteColour(1, 20, 40, 220);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x)
            image.WritePixelIndex(x, y, uint8_t((x + y) % 2));
    // An assertion that fails inside the helper ends only the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(testutil::ExpectSavedExactly(image, dir.File("two.pcx"), IMAGE_TYPE_PCX));
}
TEST(Pcx, PlanesOfOneBitCombineIntoIndices)
{
    // Two and three planes are expected to come out as a 1-bit image, four planes as a 4-bit one.
    struct Case { uint8_t planes; uint16_t expectedBits; };
    for (const Case c : {Case{2, 1}, Case{3, 1}, Case{4, 4}}) {
        // 8 pixels; plane p has bit p set for pixel p only, so pixel p has index 1 << p.
        std::vector<uint8_t> file = PcxHeader(8, 1, 1, c.planes, 2);
        // Gives header colour i a red value of i * 16, so a colour looked up later tells which
        // entry was used.
        for (int i = 0; i < 16; ++i)
            file[16 + i * 3] = static_cast<uint8_t>(i * 16);
        for (uint8_t p = 0; p < c.planes; ++p) {
            // All these bytes are at most 0x80, so they stand for themselves. The second byte
            // fills the plane's line to the two bytes the header states.
            file.push_back(static_cast<uint8_t>(0x80 >> p));
            file.push_back(0);
        }
        CPxImagePCX image;
        ASSERT_TRUE(DecodeBytes(file, &image)) << int(c.planes) << " planes: " << image.LastError();
        EXPECT_EQ(c.expectedBits, image.BitsPerPixel()) << int(c.planes) << " planes";
        if (c.planes == 4) {
            for (uint8_t p = 0; p < 4; ++p)
                EXPECT_EQ(1 << p, image.PeekPixelIndex(p, 0)) << "pixel " << int(p);
            // Pixel 3 is set in plane 3 alone, which makes index 8 and a red value of 128.
            EXPECT_EQ(8 * 16, image.PeekPixelColor(3, 0).rgbRed) << "header colour of index 8";
        } else {
            // Pixel 0 is set in plane 0 alone, so its index is 1 with either number of planes.
            EXPECT_EQ(1, image.PeekPixelIndex(0, 0));
        }
    }
}

TEST(Pcx, FourPlanesOfEightBitsGiveColourAndAlpha)
{
    std::vector<uint8_t> file = PcxHeader(2, 1, 8, 4, 2);
    // A line holds its planes one after another: two red bytes, two green, two blue, two alpha.
    // Pixel 1 therefore takes the second byte of each pair.
    const uint8_t planes[] = {10, 11, 20, 21, 30, 31, 40, 41};
    file.insert(file.end(), planes, planes + sizeof(planes));
    CPxImagePCX image;
    ASSERT_TRUE(DecodeBytes(file, &image)) << image.LastError();
    // The fourth plane goes to the alpha plane and doesn't count towards the depth.
    EXPECT_EQ(24, image.BitsPerPixel());
    ASSERT_TRUE(image.HasAlpha());
    const PxRGBQuad c = image.PeekPixelColor(1, 0);
    EXPECT_EQ(11, c.rgbRed);
    EXPECT_EQ(21, c.rgbGreen);
    EXPECT_EQ(31, c.rgbBlue);
    EXPECT_EQ(41, image.ReadAlpha(1, 0));
}

TEST(Wbmp, SizesOfAnyWidthUseMultiByteIntegers)
{
    // The header starts with two zero bytes, then width and height in groups of seven bits, high
    // group first, with the top bit set on all but the last byte. 200 is 1 * 128 + 72, so 0x81
    // 0x48; 300 is 2 * 128 + 44, so 0x82 0x2C.
    struct Case { uint32_t width, height; std::vector<uint8_t> header; };
    const Case cases[] = {
        {100, 1, {0, 0, 100, 1}},
        {200, 3, {0, 0, 0x81, 0x48, 3}},
        {300, 2, {0, 0, 0x82, 0x2C, 2}},
    };
    for (const Case& c : cases) {
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(c.width, c.height, 1, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        // Comes after FillPattern, which sets colours of its own that the format can't store.
        image.SetGreyPalette();
        bool ok = false;
        const std::vector<uint8_t> bytes = EncodeToBytes<CPxImageWBMP>(image, &ok);
        ASSERT_TRUE(ok) << c.width << ": " << image.LastError();
        ASSERT_GE(bytes.size(), c.header.size());
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), bytes.begin())) << "header of width " << c.width;
        // Rows are packed to whole bytes and not compressed: width 300 takes 38 bytes, so two rows
        // and a 5-byte header make 81.
        EXPECT_EQ(c.header.size() + (c.width + 7) / 8 * c.height, bytes.size());

        CPxImageWBMP decoded;
        ASSERT_TRUE(DecodeBytes(bytes, &decoded)) << decoded.LastError();
        EXPECT_EQ(static_cast<int32_t>(c.width), decoded.Width());
        EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(decoded), 0, false));
    }
}

// One damaged file with the error text it must produce.
struct BadFile {
    const char* name;
    uint32_t type;
    std::vector<uint8_t> bytes;
    // Compared literally with LastError, so rewording a codec's message means changing it here
    // too.
    const char* message;
};

TEST(SmallCodecs, DamagedFilesFailWithTheirMessage)
{
    // Four rows of 12 bytes are announced and a single one follows.
    std::vector<uint8_t> tgaTruncated = TgaHeader(2, 4, 4, 24, 0);
    tgaTruncated.resize(tgaTruncated.size() + 3 * 4);  // one row of four
    std::vector<uint8_t> tgaLastRowMissing = TgaHeader(2, 4, 2, 24, 0);
    tgaLastRowMissing.resize(tgaLastRowMissing.size() + 3 * 4);  // one row of two
    // 20 pixels of 8 bits can't fit in lines of 10 bytes.
    std::vector<uint8_t> pcxShortLine = PcxHeader(20, 2, 8, 1, 10);
    std::vector<uint8_t> pcxSpan = PcxHeader(4, 1, 8, 1, 4);
    // 0xC5 announces a run of five, one more than the picture's four pixels.
    pcxSpan.push_back(0xC5);
    pcxSpan.push_back(7);
    std::vector<uint8_t> pcxEnd = PcxHeader(4, 2, 8, 1, 4);
    // One byte of the eight that the two lines need.
    pcxEnd.push_back(1);
    std::vector<uint8_t> pcxMap = PcxHeader(2, 1, 8, 1, 2);
    pcxMap.push_back(1);
    pcxMap.push_back(2);
    // Follows a complete line of two pixels and stands where the palette signature 12 belongs.
    pcxMap.push_back(11);
    // These three headers each name an unsupported layout: five planes, two planes of 8 bits, and
    // two planes of 4 bits. No pixel data follows, so the header alone must cause the error.
    std::vector<uint8_t> pcxPlanes = PcxHeader(2, 1, 8, 5, 2);
    std::vector<uint8_t> pcxPacked = PcxHeader(2, 1, 8, 2, 2);
    std::vector<uint8_t> pcxBits = PcxHeader(2, 1, 4, 2, 2);
    std::vector<uint8_t> pcxEncoding = PcxHeader(2, 1, 8, 1, 2);
    pcxEncoding[2] = 0;

    const BadFile cases[] = {
        {"tga short header", IMAGE_TYPE_TGA, {0, 0, 2}, "Not a TGA"},
        {"tga type", IMAGE_TYPE_TGA, TgaHeader(4, 1, 1, 8, 0), "Unknown TGA image type"},
        {"tga zero width", IMAGE_TYPE_TGA, TgaHeader(2, 0, 1, 24, 0), "bad TGA header"},
        {"tga depth", IMAGE_TYPE_TGA, TgaHeader(2, 1, 1, 12, 0), "bad TGA header"},
        {"tga long map", IMAGE_TYPE_TGA, TgaHeader(1, 1, 1, 8, 0, 1, 257), "bad TGA header"},
        {"tga truncated rows", IMAGE_TYPE_TGA, tgaTruncated, "corrupted TGA"},
        {"tga cut before its last row", IMAGE_TYPE_TGA, tgaLastRowMissing, "corrupted TGA"},
        {"pcx short header", IMAGE_TYPE_PCX, std::vector<uint8_t>(100, 10), "Can't read PCX image"},
        {"pcx manufacturer", IMAGE_TYPE_PCX, std::vector<uint8_t>(128, 0), "Error: Not a PCX file"},
        {"pcx encoding", IMAGE_TYPE_PCX, pcxEncoding, "PCX file has unknown encoding scheme"},
        {"pcx planes", IMAGE_TYPE_PCX, pcxPlanes, "Can't handle image with more than 4 planes"},
        {"pcx line shorter than width", IMAGE_TYPE_PCX, pcxShortLine, "bad PCX header"},
        {"pcx run past the end", IMAGE_TYPE_PCX, pcxSpan, "repeat count spans end of image"},
        {"pcx data ends early", IMAGE_TYPE_PCX, pcxEnd, "corrupted PCX"},
        {"pcx palette signature", IMAGE_TYPE_PCX, pcxMap, "bad color map signature"},
        {"pcx packed planes", IMAGE_TYPE_PCX, pcxPacked, "Can't handle packed pixels with more than 1 plane."},
        {"pcx wide planes", IMAGE_TYPE_PCX, pcxBits, "Can't handle more than 1 bit per pixel"},
        {"wbmp empty", IMAGE_TYPE_WBMP, {}, "Not a WBMP"},
        {"wbmp type", IMAGE_TYPE_WBMP, {1, 0, 1, 1, 0}, "Unsupported WBMP type"},
        {"wbmp zero width", IMAGE_TYPE_WBMP, {0, 0, 0, 1, 0}, "Corrupted WBMP"},
        {"wbmp rows missing", IMAGE_TYPE_WBMP, {0, 0, 16, 4, 0xFF}, "Corrupted WBMP"},
    };
    testutil::TempDir dir;
    // The checks on the results don't end the loop, so one run reports all the cases that fail.
    for (const BadFile& c : cases) {
        // The cases are const, so the stream gets its own copy, which is also written to disk
        // below.
        std::vector<uint8_t> bytes = c.bytes;
        CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CAppImage image;
        EXPECT_FALSE(image.ReadStream(&stream, c.type)) << c.name;
        EXPECT_STREQ(c.message, image.LastError()) << c.name;

        // The same from a file, as the browser reads it.
        const std::string path = dir.File("damaged");
        // Each case overwrites the same file; the empty case leaves a file of zero bytes.
        ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));
        FILE* file = fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        CAppImage fromFile;
        EXPECT_FALSE(fromFile.ReadStdioFile(file, c.type)) << c.name << " from a file";
        EXPECT_STREQ(c.message, fromFile.LastError()) << c.name << " from a file";
        // The test opened the file and also closes it, after ReadStdioFile has returned.
        fclose(file);
    }
}

// The inputs end with their headers, so a successful read shows that no pixel data was asked for.
TEST(SmallCodecs, DimensionReadStopsAfterTheHeader)
{
    struct Case { const char* name; uint32_t type; std::vector<uint8_t> bytes; int32_t w, h; uint16_t bits; };
    const Case cases[] = {
        {"tga", IMAGE_TYPE_TGA, TgaHeader(10, 300, 200, 32, 0), 300, 200, 32},
        {"pcx", IMAGE_TYPE_PCX, PcxHeader(640, 480, 8, 3, 640), 640, 480, 24},
        {"wbmp", IMAGE_TYPE_WBMP, {0, 0, 0x82, 0x2C, 2}, 300, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CAppImage image;
        // Must be set before reading: the decoder then reports size and depth and returns success
        // without allocating pixels, as the checks below expect.
        image.SetEscapeCode(1);
        ASSERT_TRUE(image.ReadStream(&stream, c.type)) << c.name << ": " << image.LastError();
        EXPECT_EQ(c.w, image.Width()) << c.name;
        EXPECT_EQ(c.h, image.Height()) << c.name;
        EXPECT_EQ(c.bits, image.BitsPerPixel()) << c.name;
        EXPECT_FALSE(image.HasPixels()) << c.name;
    }
}

TEST(SmallCodecs, EncodersRefuseDepthsTheFormatCannotHold)
{
    CAppImage fourBit;
    ASSERT_TRUE(fourBit.AllocateDib(4, 4, 4, IMAGE_TYPE_UNKNOWN));
    CAppImage colour;
    ASSERT_TRUE(colour.AllocateDib(4, 4, 24, IMAGE_TYPE_UNKNOWN));
    // Starts as true so that the first check can pass only if the helper stored the encoder's
    // answer.
    bool ok = true;
    EncodeToBytes<CPxImageTGA>(fourBit, &ok);
    EXPECT_FALSE(ok);
    // The message was set on a temporary codec; it is visible here because EncodeToBytes copies it
    // to the source image.
    EXPECT_STREQ("Bit depth must be 8 or 24", fourBit.LastError());
    EncodeToBytes<CPxImageWBMP>(colour, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ("Can't save this image as WBMP", colour.LastError());
}

}  // namespace
