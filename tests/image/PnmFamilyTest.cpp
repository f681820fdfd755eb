// PNM, PGX and Sun raster through the JPEG 2000 family codec: read what
// netpbm and ImageMagick write, write what they read, and crafted files for
// the corners of each header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/Image.h"
#include "image/ImageJasPer.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

using testutil::RgbaImage;

namespace {

// Replaces each occurrence of key in text. The search resumes at + value.size(), past the inserted
// text, so a path that happens to contain the key is not expanded again. The key must not be
// empty: find would then match at each position and the loop would go on inserting.
std::string Expand(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Runs the codec directly on bytes in memory, without going through CAppImage. The vector is taken
// by value, so the stream reads from a private buffer that lives until the decode has returned.
// The verdict is the return value; the message stays in the image, where callers read it with
// LastError().
bool Decode(std::vector<uint8_t> bytes, uint32_t format, CPxImageJasPer* image)
{
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return image->Decode(&stream, format);
}

// Copies the characters without a terminating NUL, so a crafted text file ends exactly at its last
// visible character. "PG ML + 8 1 1" relies on this to be a header with nothing after it.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Joins a text header and its binary samples. The samples are kept apart from the string because
// Bytes() takes a string literal, which would stop at the first zero byte.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A Sun raster header: magic, width, height, depth, length, type, map type,
// map length, all big-endian.
std::vector<uint8_t> RasHeader(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, uint32_t mapType = 0,
                               uint32_t mapLength = 0)
{
    // The length field is left at 0, so files built here do not announce their data size, and a
    // comparison with a written header has to blank that field first.
    const uint32_t fields[8] = {0x59A66A95, width, height, depth, 0, type, mapType, mapLength};
    std::vector<uint8_t> out;
    // Shifting by 24, 16, 8 and 0 puts the high byte first whatever the host's byte order:
    // 0x59A66A95 becomes 59 A6 6A 95. Eight fields give a header of 32 bytes.
    for (uint32_t v : fields)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    return out;
}

// ---- Files the tools write ----

struct ReadCase {
    const char* name;
    const char* make;    // {ppm} the pattern, {file} the file to make
    const char* oracle;  // {file} to {pnm}: how the expected pixels are read
    const char* file;
    // Bits per pixel expected after loading, not the depth stored in the file: a grey map with
    // maxval 65535 is expected to load as 8 bits, one with maxval 15 as 4.
    uint16_t depth;
    int tolerance;
};

// For netpbm files the made file is itself the expected picture: testutil::ReadPnm reads it
// independently of the codec under test.
const char kSameFile[] = "cp {file} {pnm}";
const char kRasOracle[] = "rasttopnm {file} > {pnm}";
// Reduces the samples to 8 bits, so that the oracle's picture can be compared byte for byte with
// the loaded one.
const char kMagickOracle[] = "/usr/bin/convert {file} -depth 8 pam:{pnm}";
const char kToBilevel[] = "ppmtopgm {ppm} | pamthreshold | pamtopnm";

class ReadsToolFiles : public ::testing::TestWithParam<ReadCase> {};

// Two shell commands prepare each case: make turns the pattern into the file under test, then
// oracle turns that same file into a PNM that testutil::ReadPnm can read. Only after that does the
// codec load the file, so a failing tool stops the case at its own assertion, with the command and
// its error text shown.
TEST_P(ReadsToolFiles, PixelsMatchTheOracle)
{
    const ReadCase& c = GetParam();
    testutil::TempDir dir;
    const std::string ppm = dir.File("pattern.ppm");
    const std::string file = dir.File(c.file);
    const std::string pnm = dir.File("expected.pnm");
    // 37 is odd and no multiple of 8, so the row ends matter: a bilevel row takes 5 bytes with 3
    // unused bits, and an 8-bit Sun raster row takes 37 bytes plus one of padding.
    ASSERT_TRUE(testutil::WritePnm(ppm, testutil::MakePattern(37, 23, false), false));
    std::string error;
    // The paths are quoted before they are put in, because the result is handed over as a command
    // line.
    const std::string make = Expand(Expand(c.make, "{ppm}", testutil::Quote(ppm)), "{file}", testutil::Quote(file));
    ASSERT_EQ(0, testutil::RunCommand("(" + make + ")", &error)) << make << ": " << error;
    // In parentheses: the tools' messages must not join the redirected output.
    const std::string oracle =
        "(" + Expand(Expand(c.oracle, "{file}", testutil::Quote(file)), "{pnm}", testutil::Quote(pnm)) + ")";
    ASSERT_EQ(0, testutil::RunCommand(oracle, &error)) << oracle << ": " << error;
    RgbaImage expected;
    ASSERT_TRUE(testutil::ReadPnm(pnm, &expected, &error)) << error;

    CAppImage image;
    // The type passed is PNM for the .ras and .pgx files as well, so the codec has to tell the
    // members of the family apart by their content.
    ASSERT_TRUE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_PNM)) << c.name << ": " << image.LastError();
    EXPECT_EQ(c.depth, image.BitsPerPixel()) << c.name;
    EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), c.tolerance, false)) << c.name;
}

// The tolerance is 0 throughout, which makes rounding part of the contract: for maxval 100 or
// 65535 the codec must scale to exactly the value that the oracle side gets. ras_grey expects 24
// bits, unlike the crafted 8-bit rasters without a colour map below, which load as 8. The name of
// each case becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, ReadsToolFiles,
    ::testing::Values(
        ReadCase{"pbm_raw", "ppmtopgm {ppm} | pamthreshold | pamtopnm > {file}", kSameFile, "a.pbm", 1, 0},
        ReadCase{"pbm_plain", "ppmtopgm {ppm} | pamthreshold | pamtopnm | pnmtoplainpnm > {file}", kSameFile, "a.pbm", 1,
                 0},
        ReadCase{"pgm_raw", "ppmtopgm {ppm} > {file}", kSameFile, "a.pgm", 8, 0},
        ReadCase{"pgm_plain", "ppmtopgm {ppm} | pnmtoplainpnm > {file}", kSameFile, "a.pgm", 8, 0},
        ReadCase{"pgm_maxval_100", "ppmtopgm {ppm} | pamdepth 100 > {file}", kSameFile, "a.pgm", 8, 0},
        ReadCase{"pgm_sixteen_levels", "ppmtopgm {ppm} | pamdepth 15 > {file}", kSameFile, "a.pgm", 4, 0},
        ReadCase{"pgm_sixteen_bits", "ppmtopgm {ppm} | pamdepth 65535 > {file}", kSameFile, "a.pgm", 8, 0},
        ReadCase{"ppm_raw", "cp {ppm} {file}", kSameFile, "a.ppm", 24, 0},
        ReadCase{"ppm_plain", "pnmtoplainpnm {ppm} > {file}", kSameFile, "a.ppm", 24, 0},
        ReadCase{"ppm_sixteen_bits", "pamdepth 65535 {ppm} > {file}", kSameFile, "a.ppm", 24, 0},
        ReadCase{"ppm_imagemagick", "/usr/bin/convert {ppm} ppm:{file}", kSameFile, "a.ppm", 24, 0},
        ReadCase{"ras_run_length", "pnmtorast -rle {ppm} > {file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"ras_standard", "pnmtorast -standard {ppm} > {file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"ras_colour_map", "pnmquant 30 {ppm} | pnmtorast -standard > {file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"ras_colour_map_run_length", "pnmquant 30 {ppm} | pnmtorast -rle > {file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"ras_grey", "ppmtopgm {ppm} | pnmtorast -standard > {file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"ras_bilevel", "ppmtopgm {ppm} | pamthreshold | pamtopnm | pnmtorast -standard > {file}", kRasOracle,
                 "a.ras", 1, 0},
        ReadCase{"ras_imagemagick", "/usr/bin/convert {ppm} sun:{file}", kRasOracle, "a.ras", 24, 0},
        ReadCase{"pgx_imagemagick", "/usr/bin/convert {ppm} -colorspace Gray -depth 8 pgx:{file}", kMagickOracle,
                 "a.pgx", 8, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---- Files we write ----

struct WriteCase {
    const char* name;
    uint32_t format;
    // Chooses the source picture: an 8-bit image with a grey palette when true, a colour image
    // otherwise.
    bool grey;
    const char* oracle;  // {file} to {pnm}
};

class WritesFilesToolsRead : public ::testing::TestWithParam<WriteCase> {};

// The written file is judged twice, first by an outside tool and then by our own reader. The
// second check alone would not do: a writer and a reader that share the same mistake, such as
// swapped red and blue, would still agree with each other.
TEST_P(WritesFilesToolsRead, PixelsSurvive)
{
    const WriteCase& c = GetParam();
    testutil::TempDir dir;
    CAppImage image;
    // Odd widths make Sun raster rows need their padding byte.
    if (c.grey) {
        ASSERT_TRUE(image.AllocateDib(37, 13, 8, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        image.SetGreyPalette();
    } else {
        ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(37, 13, false), &image));
    }
    const std::string file = dir.File("out.bin");
    const std::string pnm = dir.File("seen.pnm");
    ASSERT_TRUE(image.SaveToFile(file.c_str(), c.format)) << c.name << ": " << image.LastError();
    std::string error;
    // In parentheses: the tools' messages must not join the redirected output.
    const std::string oracle =
        "(" + Expand(Expand(c.oracle, "{file}", testutil::Quote(file)), "{pnm}", testutil::Quote(pnm)) + ")";
    ASSERT_EQ(0, testutil::RunCommand(oracle, &error)) << oracle << ": " << error;
    RgbaImage seen;
    ASSERT_TRUE(testutil::ReadPnm(pnm, &seen, &error)) << error;
    // The picture in memory is the reference here and the tool's reading is what is tested, the
    // reverse of the reading test.
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), seen, 0, false)) << c.name;

    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(file.c_str(), c.format)) << again.LastError();
    // A typed load must also record the type it was given, besides restoring the pixels.
    EXPECT_EQ(c.format, again.Type());
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(again), 0, false)) << c.name;
}

// The file is called out.bin, so its name tells ImageMagick nothing about the format; the sun: and
// pgx: prefixes in the commands supply it. PGX appears with a grey picture only.
INSTANTIATE_TEST_SUITE_P(
    Formats, WritesFilesToolsRead,
    ::testing::Values(WriteCase{"pnm_grey", IMAGE_TYPE_PNM, true, kSameFile},
                      WriteCase{"pnm_colour", IMAGE_TYPE_PNM, false, kSameFile},
                      WriteCase{"pnm_colour_imagemagick", IMAGE_TYPE_PNM, false, "/usr/bin/convert {file} pam:{pnm}"},
                      WriteCase{"ras_grey", IMAGE_TYPE_RAS, true, kRasOracle},
                      WriteCase{"ras_colour", IMAGE_TYPE_RAS, false, kRasOracle},
                      WriteCase{"ras_colour_imagemagick", IMAGE_TYPE_RAS, false, "/usr/bin/convert sun:{file} pam:{pnm}"},
                      WriteCase{"pgx_grey", IMAGE_TYPE_PGX, true, "/usr/bin/convert pgx:{file} pam:{pnm}"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Pins the exact header bytes and the total size of a 3 x 2 grey picture in each format, which the
// round trips above would not notice changing.
TEST(PnmFamilyWrite, HeadersAreTheFormatsOwn)
{
    CAppImage grey;
    ASSERT_TRUE(grey.AllocateDib(3, 2, 8, IMAGE_TYPE_UNKNOWN));
    grey.SetGreyPalette();
    // Fills the picture with a nonzero value, so that a sample can be told from a padding byte at
    // the end of the file.
    grey.FillBits(7);
    struct Case {
        uint32_t format;
        std::vector<uint8_t> start;
        size_t size;
    };
    // The sizes are header plus samples. "P5\n3 2\n255\n" has 3 + 4 + 4 = 11 characters and the
    // PGX line has 14, each followed by 3 x 2 = 6 samples. The Sun raster has 32 header bytes and
    // two rows of 4.
    const Case cases[] = {
        {IMAGE_TYPE_PNM, Bytes("P5\n3 2\n255\n"), 11 + 6},
        {IMAGE_TYPE_PGX, Bytes("PG ML + 8 3 2\n"), 14 + 6},
        // Rows of three bytes padded to four.
        {IMAGE_TYPE_RAS, RasHeader(3, 2, 8, 1), 32 + 8},
    };
    for (const Case& c : cases) {
        CPxMemoryStream stream;
        stream.OpenGrowable();
        ASSERT_TRUE(grey.WriteStream(&stream, c.format)) << grey.LastError();
        const int32_t length = stream.Length();
        const uint8_t* data = stream.TakeBuffer(false);
        std::vector<uint8_t> bytes(data, data + length);
        // This must be an ASSERT: the lines below take the header's length from the front and
        // index size() - 2, which needs a file of the full size.
        ASSERT_EQ(c.size, bytes.size()) << "format " << c.format;
        std::vector<uint8_t> start(bytes.begin(), bytes.begin() + c.start.size());
        // The length is the fifth field, at bytes 16 to 19. RasHeader() writes 0 there, so the
        // written value is blanked and not checked.
        if (c.format == IMAGE_TYPE_RAS)
            start[16] = start[17] = start[18] = start[19] = 0;  // the length field
        EXPECT_EQ(c.start, start) << "format " << c.format;
        // A Sun raster row is 7 7 7 0, so the file ends in padding and the last sample is the byte
        // before it. The other two formats end in the sample itself.
        EXPECT_EQ(7, bytes.back() == 0 ? bytes[bytes.size() - 2] : bytes.back()) << "format " << c.format;
    }
}

// ---- Crafted files ----

struct CraftedCase {
    const char* name;
    std::vector<uint8_t> file;
    int32_t width, height;
    uint16_t depth;
    // Needs at least width * height entries, because the checking loop indexes it by pixel number
    // without a bounds check.
    std::vector<std::vector<uint8_t>> pixels;  // red, green, blue, top row first
};

TEST(PnmFamilyCrafted, SampleLayoutsDecodeToTheirColours)
{
    // Signed PGX samples are offset by 128: 0x80 is -128 and gives 0, 0x7F gives 255. Wider
    // samples scale to 8 bits: 0x0800 of 0x0FFF gives 128. With maxval 10, 5 scales to 127.5 and
    // rounds up to 128, while 99 clamps to 10 and gives 255. In run-length rasters 0x80, 3, 9
    // means 3 + 1 = 4 nines, here filling two rows of two, and 0x80, 0 is a single literal 0x80.
    // Raster type 3 stores red first, type 1 blue first, and 32-bit pixels begin with a byte that
    // is skipped.
    const std::vector<CraftedCase> cases = {
        {"pgx_signed_bytes", Concat(Bytes("PG ML - 8 3 1\n"), {0x80, 0x00, 0x7F}), 3, 1, 8,
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
        {"pgx_sixteen_bits_little_endian", Concat(Bytes("PG LM +16 2 1\n"), {0xFF, 0xFF, 0x00, 0x80}), 2, 1, 8,
         {{255, 255, 255}, {128, 128, 128}}},
        {"pgx_twelve_bits_big_endian", Concat(Bytes("PG ML + 12 2 1\n"), {0x0F, 0xFF, 0x08, 0x00}), 2, 1, 8,
         {{255, 255, 255}, {128, 128, 128}}},
        {"pnm_comments_in_the_header", Concat(Bytes("P6 # a\n# b\n2 # c\n1\n255\n"), {1, 2, 3, 4, 5, 6}), 2, 1, 24,
         {{1, 2, 3}, {4, 5, 6}}},
        {"pnm_samples_above_maxval_clamp", Bytes("P2 2 1 10 5 99\n"), 2, 1, 8, {{128, 128, 128}, {255, 255, 255}}},
        {"pbm_set_bit_is_black", Bytes("P1 3 1 1 0 1"), 3, 1, 1, {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}}},
        {"ras_bilevel_set_bit_is_black", Concat(RasHeader(3, 1, 1, 1), {0xA0, 0x00}), 3, 1, 1,
         {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}}},
        {"ras_rgb_order", Concat(RasHeader(1, 1, 24, 3), {10, 20, 30, 0}), 1, 1, 24, {{10, 20, 30}}},
        {"ras_bgr_order", Concat(RasHeader(1, 1, 24, 1), {10, 20, 30, 0}), 1, 1, 24, {{30, 20, 10}}},
        {"ras_thirty_two_bits", Concat(RasHeader(2, 1, 32, 1), {0, 10, 20, 30, 0, 40, 50, 60}), 2, 1, 24,
         {{30, 20, 10}, {60, 50, 40}}},
        {"ras_run_crossing_rows", Concat(RasHeader(2, 2, 8, 2), {0x80, 3, 9}), 2, 2, 8,
         {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}},
        {"ras_escaped_run_byte", Concat(RasHeader(2, 1, 8, 2), {0x80, 0, 5}), 2, 1, 8,
         {{128, 128, 128}, {5, 5, 5}}},
    };
    for (const CraftedCase& c : cases) {
        CPxImageJasPer image;
        ASSERT_TRUE(Decode(c.file, IMAGE_TYPE_PNM, &image)) << c.name << ": " << image.LastError();
        // Width and height are asserted, not just expected, because the loop below uses the
        // expected size to address pixels in the decoded picture.
        ASSERT_EQ(c.width, image.Width()) << c.name;
        ASSERT_EQ(c.height, image.Height()) << c.name;
        EXPECT_EQ(c.depth, image.BitsPerPixel()) << c.name;
        const RgbaImage seen = testutil::ToRgba(image);
        for (int32_t i = 0; i < c.width * c.height; ++i) {
            // Turns the running number into column and row: with a width of 2, pixel 3 is column 1
            // of row 1.
            const uint8_t* p = seen.At(i % c.width, i / c.width);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(c.pixels[i][k], p[k]) << c.name << ", pixel " << i << ", channel " << k;
        }
    }
}

// Each file must be refused with a message and leave the image without pixels, so that a caller
// never sees a half-filled picture.
TEST(PnmFamilyCrafted, DamagedFilesFailWithoutPixels)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Most cases break one rule each. "P5 4 4" needs 16 samples and has 5; a map length of 4
    // cannot be split into equal red, green and blue parts; 0x80, 3 announces a run but lacks its
    // value. The huge pictures hold only three data bytes, and their pixel counts, 10,000,000,000
    // and 3,600,000,000, do not fit a signed 32-bit integer.
    const std::vector<Case> cases = {
        {"pnm_rows_missing", Concat(Bytes("P5 4 4 255\n"), {1, 2, 3, 4, 5})},
        {"pnm_maxval_zero", Concat(Bytes("P5 1 1 0\n"), {0})},
        {"pnm_maxval_too_large", Concat(Bytes("P5 1 1 70000\n"), {0, 0})},
        {"pnm_zero_width", Bytes("P5 0 1 255\n")},
        {"pnm_huge_size_little_data", Concat(Bytes("P6 100000 100000 255\n"), {1, 2, 3})},
        {"pnm_plain_letter_in_data", Bytes("P2 2 1 255 1 x")},
        {"pnm_plain_bit_out_of_range", Bytes("P1 2 1 0 2")},
        {"pgx_unknown_byte_order", Concat(Bytes("PG XY + 8 1 1\n"), {0})},
        {"pgx_precision_seventeen", Concat(Bytes("PG ML + 17 1 1\n"), {0, 0, 0, 0})},
        {"pgx_rows_missing", Concat(Bytes("PG ML + 8 4 4\n"), {1, 2, 3})},
        {"pgx_header_without_end", Bytes("PG ML + 8 1 1")},
        {"ras_depth_sixteen", Concat(RasHeader(1, 1, 16, 1), {0, 0})},
        {"ras_unknown_type", Concat(RasHeader(1, 1, 8, 9), {0, 0})},
        {"ras_rows_missing", Concat(RasHeader(4, 4, 8, 1), {1, 2, 3})},
        {"ras_run_cut_short", Concat(RasHeader(4, 1, 8, 2), {0x80, 3})},
        {"ras_map_not_in_threes", Concat(RasHeader(1, 1, 8, 1, 1, 4), {0, 0, 0, 0, 0, 0})},
        {"ras_huge_size_little_data", Concat(RasHeader(60000, 60000, 24, 2), {0x80, 255, 1})},
    };
    for (const Case& c : cases) {
        CPxImageJasPer image;
        EXPECT_FALSE(Decode(c.file, IMAGE_TYPE_PNM, &image)) << c.name;
        // A size no picture could have is named before the missing data.
        const std::string name = c.name;
        // The general message for damaged data; only the two huge pictures expect another. The
        // limit quoted there is 1024 MB at three bytes a pixel: 1,073,741,824 / 3 is about 357.9
        // million.
        const char* expected = "error: cannot load image data";
        if (name == "pnm_huge_size_little_data")
            expected = "The picture is too large: 100000 x 100000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)";
        else if (name == "ras_huge_size_little_data")
            expected = "The picture is too large: 60000 x 60000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)";
        EXPECT_STREQ(expected, image.LastError()) << c.name;
        EXPECT_FALSE(image.HasPixels()) << c.name;
    }
}

// Writes each picture to memory and reads it back with an unknown type, so the format can come
// only from the bytes. The probe must find the format, record it, and lose no pixel.
TEST(PnmFamilyRead, ProbingFindsEachFormatAndRecordsIt)
{
    CAppImage grey;
    ASSERT_TRUE(grey.AllocateDib(11, 5, 8, IMAGE_TYPE_UNKNOWN));
    testutil::FillPattern(&grey);
    grey.SetGreyPalette();
    CAppImage colour;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(11, 5, false), &colour));
    struct Case {
        CAppImage* image;
        uint32_t format;
    };
    for (const Case c : {Case{&grey, IMAGE_TYPE_PGX}, Case{&grey, IMAGE_TYPE_PNM}, Case{&colour, IMAGE_TYPE_PNM},
                         Case{&grey, IMAGE_TYPE_RAS}, Case{&colour, IMAGE_TYPE_RAS}}) {
        CPxMemoryStream stream;
        stream.OpenGrowable();
        ASSERT_TRUE(c.image->WriteStream(&stream, c.format)) << c.image->LastError();
        // Writing leaves the stream at its end, so it has to go back to the start before the read.
        ASSERT_TRUE(stream.SeekTo(0, 0));
        CAppImage read;
        ASSERT_TRUE(read.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << "format " << c.format << ": " << read.LastError();
        EXPECT_EQ(c.format, read.Type()) << "the probe did not record the format it read";
        EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(*c.image), testutil::ToRgba(read), 0, false))
            << "format " << c.format;
    }
}

// Goes through files on disk and LoadFromFile, where the type passed by the caller decides what is
// recorded: an unknown or out-of-range type is replaced by the format found, while a valid one is
// kept.
TEST(PnmFamilyRead, FilesLoadedWithoutATypeRecordTheFormatRead)
{
    const std::vector<uint8_t> ppm = Concat(Bytes("P6 2 1 255\n"), {255, 0, 0, 0, 0, 255});
    const std::vector<uint8_t> pgm = Concat(Bytes("P5\n# grey\n3 1\n255\n"), {0, 128, 255});
    const std::vector<uint8_t> pbm = Bytes("P1 4 1 0 1 1 0");
    const std::vector<uint8_t> pgx = Concat(Bytes("PG ML + 8 2 1\n"), {7, 9});
    const std::vector<uint8_t> ras = Concat(RasHeader(2, 1, 8, 1), {10, 20});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t given;  // the type the caller passes
        uint32_t recorded;
        int32_t width;
    };
    // In the last case the bytes are a Sun raster, yet PNM is recorded, because the load succeeds
    // within the family and the caller's type stands.
    const Case cases[] = {
        {"colour.ppm", ppm, IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_PNM, 2},
        {"grey.pgm", pgm, IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_PNM, 3},
        {"bits.pbm", pbm, IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_PNM, 4},
        {"samples.pgx", pgx, IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_PGX, 2},
        {"sun.ras", ras, IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_RAS, 2},
        // A type outside the table probes too.
        {"grey-any.pgm", pgm, 0xFFFFFFFFu, IMAGE_TYPE_PNM, 3},
        // The caller's type names another member of the family: it is the
        // type the caller asked for.
        {"sun-named.pnm", ras, IMAGE_TYPE_PNM, IMAGE_TYPE_PNM, 2},
    };
    testutil::TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir.File(c.name);
        ASSERT_TRUE(testutil::WriteFileBytes(file, c.file));
        CAppImage image;
        ASSERT_TRUE(image.LoadFromFile(file.c_str(), c.given)) << c.name << ": " << image.LastError();
        EXPECT_EQ(c.recorded, image.Type()) << c.name;
        // The width comes from the file's own header, so it shows that the right header was parsed
        // and not merely that a type was recorded.
        EXPECT_EQ(c.width, image.Width()) << c.name;
    }
}

// The header promises 4 x 4 = 16 samples and 2 follow. The text expected is the one the codec
// itself gives for missing rows in the damaged-file test, so CAppImage must pass it on and not
// replace it with a message of its own.
TEST(PnmFamilyRead, TypedLoadFailureKeepsTheCodecsMessage)
{
    testutil::TempDir dir;
    const std::string file = dir.File("broken.bin");
    ASSERT_TRUE(testutil::WriteFileBytes(file, Concat(Bytes("P5 4 4 255\n"), {1, 2})));
    CAppImage image;
    EXPECT_FALSE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_PNM));
    EXPECT_STREQ("error: cannot load image data", image.LastError());
}

}  // namespace
