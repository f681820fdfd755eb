// JP2 and JPEG 2000 code streams: read what OpenJPEG's tools write, write
// what they read, components as frames, and the refusals of the encoder.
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

// The search resumes behind the inserted value, so a value that itself contains the key is not
// expanded again and the loop ends. The key must not be empty, since an empty one is found at
// every position.
std::string Expand(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Runs a command template with {in} and {out} quoted in.
::testing::AssertionResult RunTool(const std::string& command, const std::string& in, const std::string& out)
{
    // Only the two paths are quoted. The template goes to the shell as written, which is why
    // callers may put pipes and redirections in it but leave {in} and {out} bare.
    const std::string expanded = Expand(Expand(command, "{in}", testutil::Quote(in)), "{out}", testutil::Quote(out));
    std::string output;
    if (testutil::RunCommand(expanded, &output) != 0)
        return ::testing::AssertionFailure() << expanded << ": " << output;
    return ::testing::AssertionSuccess();
}

// The outcome comes back through ok, and the reason for a failure stays in image.LastError(). The
// bytes are returned even after a failure, so a test can check that a refused image wrote nothing.
std::vector<uint8_t> Encode(CPxImage& image, uint32_t format, bool* ok)
{
    CPxMemoryStream stream;
    stream.OpenGrowable();
    *ok = image.WriteStream(&stream, format);
    const int32_t length = stream.Length();
    const uint8_t* data = stream.TakeBuffer(false);
    // The bytes are copied out while the stream still exists. A length of zero or less becomes an
    // empty range, so data is not read in that case.
    return std::vector<uint8_t>(data, data + (length > 0 ? length : 0));
}

// bytes is taken by value because the stream gets a writable pointer, and the caller's vector has
// to stay as it is for further decodes. The copy dies on return, so the decoded pixels must not
// refer to it.
bool Decode(std::vector<uint8_t> bytes, uint32_t format, CPxImageJasPer* image)
{
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return image->Decode(&stream, format);
}

// ---- Files OpenJPEG writes ----

struct ReadCase {
    const char* name;
    const char* source;    // "ppm", "pgm" or "pgm16": how the pattern is handed to opj_compress
    const char* compress;  // opj_compress arguments besides -i and -o
    const char* file;      // file name (its extension picks JP2 or J2K)
    // Bits per pixel expected after loading, not those in the file: the 16-bit grey case expects
    // 8.
    uint16_t depth;
    int tolerance;  // against the original pattern, -1 for none (opj_decompress is compared exactly)
};

class ReadsOpenJpegFiles : public ::testing::TestWithParam<ReadCase> {};

// Each file is decoded twice, by opj_decompress and by CAppImage, and the results are compared.
// The loss in a lossy file happens while compressing, so even there the two decoders have to
// agree.
TEST_P(ReadsOpenJpegFiles, PixelsMatchOpjDecompress)
{
    const ReadCase& c = GetParam();
    testutil::TempDir dir;
    const std::string pattern = dir.File("pattern.ppm");
    ASSERT_TRUE(testutil::WritePnm(pattern, testutil::MakePattern(37, 21, false), false));
    // opj_compress keeps its six resolution levels unless told: 21 rows allow five.
    std::string source = pattern;
    const std::string kind = c.source;
    if (kind == "pgm") {
        source = dir.File("pattern.pgm");
        ASSERT_TRUE(RunTool("ppmtopgm {in} > {out}", pattern, source));
    } else if (kind == "pgm16") {
        source = dir.File("pattern16.pgm");
        ASSERT_TRUE(RunTool("ppmtopgm {in} | pamdepth 65535 > {out}", pattern, source));
    }
    const std::string file = dir.File(c.file);
    // Five resolution levels mean four halvings, and 2^4 = 16 fits both the 21 rows and the 16 by
    // 16 tiles of one case. A sixth level would need 32.
    ASSERT_TRUE(RunTool(std::string("opj_compress -n 5 -i {in} -o {out} ") + c.compress, source, file));
    // opj_decompress chooses its output format by the extension, so grey files need .pgm to come
    // back as a single component.
    const std::string decoded = dir.File(kind == "ppm" ? "decoded.ppm" : "decoded.pgm");
    ASSERT_TRUE(RunTool("opj_decompress -i {in} -o {out}", file, decoded));
    RgbaImage expected, original;
    std::string error;
    ASSERT_TRUE(testutil::ReadPnm(decoded, &expected, &error)) << error;
    // The original is the file handed to opj_compress, not the colour pattern, so grey cases are
    // compared with grey pixels.
    ASSERT_TRUE(testutil::ReadPnm(source, &original, &error)) << error;

    CAppImage image;
    ASSERT_TRUE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_JP2)) << c.name << ": " << image.LastError();
    EXPECT_EQ(c.depth, image.BitsPerPixel()) << c.name;
    // The type is the one asked for in LoadFromFile, so the bare .j2k code streams report
    // IMAGE_TYPE_JP2 too.
    EXPECT_EQ(IMAGE_TYPE_JP2, image.Type()) << c.name;
    const RgbaImage ours = testutil::ToRgba(image);
    // CompareRgba gives an empty string when the images agree. The 16-bit case may differ by one
    // step, because its samples are reduced to 8 bits and that can round either way.
    EXPECT_EQ("", testutil::CompareRgba(expected, ours, kind == "pgm16" ? 1 : 0, false)) << c.name;
    if (c.tolerance >= 0)
        EXPECT_EQ("", testutil::CompareRgba(original, ours, c.tolerance, false)) << c.name << " against the original";
}

// "-r 8 -I" compresses 8 to 1 with the irreversible transform, so that case has no tolerance
// against the original. "-r 20,5,1" makes three quality layers, the last of them lossless, hence
// 0. Its 16 by 16 tiles cut 37 by 21 pixels into 3 by 2 tiles, with partial ones at the right and
// bottom.
INSTANTIATE_TEST_SUITE_P(
    Tools, ReadsOpenJpegFiles,
    ::testing::Values(ReadCase{"jp2_rgb_lossless", "ppm", "", "a.jp2", 24, 0},
                      ReadCase{"j2k_rgb_lossless", "ppm", "", "a.j2k", 24, 0},
                      ReadCase{"jp2_grey_lossless", "pgm", "", "a.jp2", 8, 0},
                      ReadCase{"j2k_grey_lossless", "pgm", "", "a.j2k", 8, 0},
                      ReadCase{"jp2_rgb_lossy", "ppm", "-r 8 -I", "a.jp2", 24, -1},
                      ReadCase{"j2k_tiles_and_layers", "ppm", "-t 16,16 -r 20,5,1", "a.j2k", 24, 0},
                      ReadCase{"jp2_sixteen_bit_grey_scaled", "pgm16", "", "a.jp2", 8, 1}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Jpeg2000Read, ComponentsOtherThanThreeAreFrames)
{
    testutil::TempDir dir;
    const std::string pam = dir.File("rgba.pam");
    const std::string file = dir.File("rgba.jp2");
    const RgbaImage pattern = testutil::MakePattern(19, 11, true);
    ASSERT_TRUE(testutil::WritePnm(pam, pattern, true));
    ASSERT_TRUE(RunTool("opj_compress -n 3 -i {in} -o {out}", pam, file));

    // The frame has to be selected before loading, as it decides which component is decoded. Each
    // of the four components arrives as an 8-bit image of its own.
    for (int32_t frame = 0; frame < 4; ++frame) {
        CAppImage image;
        image.SelectFrame(frame);
        ASSERT_TRUE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_JP2)) << image.LastError();
        EXPECT_EQ(4, image.FrameCount());
        EXPECT_EQ(8, image.BitsPerPixel());
        // The pattern counts rows from the top and PeekPixelColor from the bottom, so row 0 is
        // found at 10 and row 10 at 0. Red stands for the grey level of the pixel.
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 19; ++x)
                ASSERT_EQ(pattern.At(x, y)[frame], image.PeekPixelColor(x, 10 - y).rgbRed)
                    << "frame " << frame << " pixel " << x << "," << y;
    }
    // Four components allow frames 0 to 3, so these are the nearest wrong numbers on both sides.
    for (int32_t frame : {4, -1}) {
        CAppImage image;
        image.SelectFrame(frame);
        EXPECT_FALSE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_JP2));
        EXPECT_STREQ("wrong frame!", image.LastError()) << "frame " << frame;
    }
}

// ---- Files we write ----

struct WriteCase {
    const char* name;
    uint32_t format;
    bool grey;
    // 100 stores without loss; below that it is the percentage of the raw size to keep.
    uint8_t quality;
    int32_t width, height;
    // Largest difference accepted between the image saved and what opj_decompress sees; 0 demands
    // equal pixels.
    int tolerance;
};

class WritesFilesOpenJpegReads : public ::testing::TestWithParam<WriteCase> {};

// The written file is first judged by opj_decompress and only then by our own reader, so a mistake
// shared by our writer and reader cannot hide.
TEST_P(WritesFilesOpenJpegReads, PixelsSurvive)
{
    const WriteCase& c = GetParam();
    testutil::TempDir dir;
    CAppImage image;
    if (c.grey) {
        ASSERT_TRUE(image.AllocateDib(c.width, c.height, 8, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        // An 8-bit image is accepted by the encoder only with a grey palette; a colour palette is
        // refused, as RefusesWhatItCannotStore checks.
        image.SetGreyPalette();
    } else {
        ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(c.width, c.height, false), &image));
    }
    image.SetSaveQuality(c.quality);
    const std::string file = dir.File(c.format == IMAGE_TYPE_JP2 ? "out.jp2" : "out.j2k");
    ASSERT_TRUE(image.SaveToFile(file.c_str(), c.format)) << c.name << ": " << image.LastError();

    const std::string decoded = dir.File(c.grey ? "seen.pgm" : "seen.ppm");
    ASSERT_TRUE(RunTool("opj_decompress -i {in} -o {out}", file, decoded));
    RgbaImage seen;
    std::string error;
    ASSERT_TRUE(testutil::ReadPnm(decoded, &seen, &error)) << error;
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), seen, c.tolerance, false)) << c.name;

    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(file.c_str(), c.format)) << again.LastError();
    // The tolerance is 0 even for lossy cases, as this compares two decoders of the same file and
    // not the file with its source.
    EXPECT_EQ("", testutil::CompareRgba(seen, testutil::ToRgba(again), 0, false)) << c.name << " read back";
}

// The small sizes test the limits: a single pixel, a single row and a column two pixels wide. The
// 3 by 2 grey image is 6 bytes raw, so quality 50 asks for just 3 bytes, and its tolerance is
// wide.
INSTANTIATE_TEST_SUITE_P(
    Formats, WritesFilesOpenJpegReads,
    ::testing::Values(WriteCase{"jp2_rgb_lossless", IMAGE_TYPE_JP2, false, 100, 45, 31, 0},
                      WriteCase{"jpc_rgb_lossless", IMAGE_TYPE_JPC, false, 100, 45, 31, 0},
                      WriteCase{"jp2_grey_lossless", IMAGE_TYPE_JP2, true, 100, 45, 31, 0},
                      WriteCase{"jpc_grey_lossless", IMAGE_TYPE_JPC, true, 100, 45, 31, 0},
                      WriteCase{"jp2_rgb_rate_ninety", IMAGE_TYPE_JP2, false, 90, 45, 31, 8},
                      WriteCase{"jp2_rgb_rate_twenty", IMAGE_TYPE_JP2, false, 20, 64, 64, 80},
                      WriteCase{"jp2_one_pixel", IMAGE_TYPE_JP2, false, 100, 1, 1, 0},
                      WriteCase{"jpc_one_row", IMAGE_TYPE_JPC, false, 100, 40, 1, 0},
                      WriteCase{"jp2_three_by_two_lossy", IMAGE_TYPE_JP2, true, 50, 3, 2, 40},
                      WriteCase{"jpc_narrow_column", IMAGE_TYPE_JPC, true, 100, 2, 70, 0}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(Jpeg2000Write, QualityIsTheShareOfTheUncompressedSizeKept)
{
    // Noise, so that no rate below 1 can be met without loss.
    CAppImage image;
    ASSERT_TRUE(image.AllocateDib(96, 96, 24, IMAGE_TYPE_UNKNOWN));
    // A fixed seed gives the same noise on every run. The multiplication wraps at 32 bits, which
    // is well defined for unsigned numbers, and the byte is taken from bit 16 up because the low
    // bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    for (int32_t y = 0; y < 96; ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t i = 0; i < 96 * 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = static_cast<uint8_t>(seed >> 16);
        }
    }
    const double raw = 96.0 * 96 * 3;
    size_t previous = 0;
    // The qualities must stay in rising order, since each size is compared with the one before.
    // Starting from 0, the first one only has to write something.
    for (uint8_t quality : {5, 30, 60, 100}) {
        image.SetSaveQuality(quality);
        bool ok = false;
        const std::vector<uint8_t> bytes = Encode(image, IMAGE_TYPE_JP2, &ok);
        ASSERT_TRUE(ok) << "quality " << int(quality) << ": " << image.LastError();
        EXPECT_GT(bytes.size(), previous) << "quality " << int(quality);
        // The raw size is 27648 bytes, so quality 30 may take 8294.4 + 1024 = 9318.4 bytes, the
        // 1024 being room for headers. Quality 100 has no limit, because noise stored without loss
        // can grow beyond its raw size.
        if (quality < 100)
            EXPECT_LE(bytes.size(), raw * quality / 100 + 1024) << "quality " << int(quality);
        previous = bytes.size();
    }
}

TEST(Jpeg2000Write, RefusesWhatItCannotStore)
{
    struct Case {
        const char* name;
        uint32_t depth;
        bool greyRamp;
        uint32_t format;
        const char* message;
    };
    const Case cases[] = {
        {"black_and_white_as_jp2", 1, true, IMAGE_TYPE_JP2, "JasPer can save only RGB or GrayScale images"},
        {"sixteen_greys_as_jpc", 4, true, IMAGE_TYPE_JPC, "JasPer can save only RGB or GrayScale images"},
        {"colour_palette_as_pnm", 8, false, IMAGE_TYPE_PNM, "JasPer can save only RGB or GrayScale images"},
        {"colour_as_pgx", 24, false, IMAGE_TYPE_PGX, "PGX can save only GrayScale images"},
    };
    // The refusal has to come before the first byte is written, so besides the message the stream
    // is checked to be empty.
    for (const Case& c : cases) {
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(8, 4, c.depth, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        if (c.greyRamp)
            image.SetGreyPalette();
        bool ok = true;
        const std::vector<uint8_t> bytes = Encode(image, c.format, &ok);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_STREQ(c.message, image.LastError()) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name << " wrote " << bytes.size() << " bytes";
    }
    // The codec is called directly with a format it does not encode. The 24-bit source is one it
    // can otherwise save, so the format alone causes the failure. The expected message includes
    // its line break.
    CPxImageJasPer codec;
    CAppImage source;
    ASSERT_TRUE(source.AllocateDib(2, 2, 24, IMAGE_TYPE_UNKNOWN));
    codec.ShareFrom(&source);
    CPxMemoryStream stream;
    stream.OpenGrowable();
    EXPECT_FALSE(codec.Encode(&stream, IMAGE_TYPE_PSD));
    EXPECT_STREQ("error: cannot encode image\n", codec.LastError());
}

// ---- Finding the format ----

TEST(Jpeg2000Read, FormatIsFoundWhateverTypeIsAsked)
{
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(9, 7, false), &image));
    image.SetSaveQuality(100);
    for (uint32_t written : {IMAGE_TYPE_JP2, IMAGE_TYPE_JPC}) {
        bool ok = false;
        const std::vector<uint8_t> bytes = Encode(image, written, &ok);
        ASSERT_TRUE(ok) << image.LastError();
        // The asked type is no hint, a possibly right one and a wrong one. All must decode the
        // same pixels, so the format has to be found from the bytes.
        for (uint32_t asked : {IMAGE_TYPE_UNKNOWN, IMAGE_TYPE_JP2, IMAGE_TYPE_PNM}) {
            CPxImageJasPer decoded;
            ASSERT_TRUE(Decode(bytes, asked, &decoded)) << written << " as " << asked << ": " << decoded.LastError();
            EXPECT_EQ(asked, decoded.Type()) << "the asked type becomes the image's";
            EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(decoded), 0, false));
        }
    }
}

TEST(Jpeg2000Read, CodeStreamInsideAStreamIsProbedAtItsPosition)
{
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(9, 7, false), &image));
    image.SetSaveQuality(100);
    CPxMemoryStream stream;
    ASSERT_TRUE(stream.OpenGrowable());
    // Eight bytes that are no image come first, so the code stream starts at offset 8. Probing
    // from the start of the stream instead of its current position would meet these and fail.
    stream.WriteItems("garbage!", 1, 8);
    ASSERT_TRUE(image.WriteStream(&stream, IMAGE_TYPE_JPC)) << image.LastError();
    ASSERT_TRUE(stream.SeekTo(8, 0));
    CAppImage read;
    ASSERT_TRUE(read.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << read.LastError();
    // Unlike CPxImageJasPer::Decode, which keeps IMAGE_TYPE_UNKNOWN when asked for it, ReadStream
    // reports the type it found.
    EXPECT_EQ(IMAGE_TYPE_JPC, read.Type());
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(read), 0, false));
}

TEST(Jpeg2000Read, DamagedFilesFailWithTheirMessage)
{
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(30, 20, false), &image));
    image.SetSaveQuality(100);
    bool ok = false;
    const std::vector<uint8_t> jp2 = Encode(image, IMAGE_TYPE_JP2, &ok);
    ASSERT_TRUE(ok);
    const std::vector<uint8_t> jpc = Encode(image, IMAGE_TYPE_JPC, &ok);
    ASSERT_TRUE(ok);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The code stream opens with the SOC marker (2 bytes), the SIZ marker (2), the segment length
    // (2) and the capabilities (2), which puts the four bytes of the width at offsets 8 to 11.
    std::vector<uint8_t> badSize = jpc;
    // SIZ: image width 0.
    for (int i = 8; i < 12; ++i)
        badSize[i] = 0;
    // The signature box of a JP2 file is exactly 12 bytes long. In the code stream, eight 4-byte
    // size and offset fields follow the first 8 bytes, so a cut at 40 keeps them all and loses the
    // component count behind them.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not_a_family_file", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"jp2_signature_only", std::vector<uint8_t>(jp2.begin(), jp2.begin() + 12)},
        {"jp2_cut_in_the_header", std::vector<uint8_t>(jp2.begin(), jp2.begin() + 60)},
        {"code_stream_cut_after_the_size", std::vector<uint8_t>(jpc.begin(), jpc.begin() + 40)},
        {"code_stream_of_zero_width", badSize},
    };
    // Whatever stage fails, the caller sees the same message, and no half-decoded pixels may be
    // left in the image.
    for (const Case& c : cases) {
        CPxImageJasPer decoded;
        EXPECT_FALSE(Decode(c.bytes, IMAGE_TYPE_JP2, &decoded)) << c.name;
        EXPECT_STREQ("error: cannot load image data", decoded.LastError()) << c.name;
        EXPECT_FALSE(decoded.HasPixels()) << c.name;
    }
}

}  // namespace
