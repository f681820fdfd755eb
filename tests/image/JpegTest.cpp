// JPEG codec: decoding checked pixel for pixel against djpeg (the same
// libjpeg, so the same settings must give the same samples), encoding
// checked against cjpeg, plus the codec's own rules (sizes, resolution,
// palettes, refusals).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImageJPG.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::RgbaImage;
using Bytes = std::vector<uint8_t>;

// The redirection is appended to the text, so the command should be one simple program call; in a
// list or pipeline it would silence just the last part. The result is true for status 0 alone.
bool RunQuiet(const std::string& command)
{
    return testutil::RunCommand(command + " >/dev/null 2>&1") == 0;
}

// The result of the read is not passed on, so a test judges success from the bytes themselves,
// with empty() or FrameComponents.
Bytes ReadFile(const std::string& path)
{
    Bytes bytes;
    testutil::ReadFileBytes(path, &bytes);
    return bytes;
}

// The shared pattern, made grey (red copied to green and blue) when asked.
RgbaImage Pattern(int width, int height, bool grey)
{
    RgbaImage r = testutil::MakePattern(width, height, false);
    if (grey)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = r.At(x, y);
                // Green and blue get the red sample, flipped with 0x55 in every second cell of a 4
                // by 4 pixel checkerboard. At x = 4, y = 0 the cell sum is 1, so a red of 0x10
                // becomes 0x45; at x = 4, y = 4 the sum is 2 and 0x10 stays. Red must be replaced
                // last, because it is the source here.
                p[1] = p[2] = static_cast<uint8_t>(p[0] ^ ((x / 4 + y / 4) & 1 ? 0x55 : 0));
                p[0] = p[1];
            }
    return r;
}

// An 8-bit grey-ramp image (grey patterns) or a 24-bit one.
bool FillImage(const RgbaImage& r, bool grey, CPxImage* image)
{
    // A colour pattern becomes a 24-bit image. The grey path below builds 8-bit pixels by hand,
    // reading red alone because Pattern has made the three channels equal.
    if (!grey)
        return testutil::FromRgba(r, image);
    if (!image->AllocateDib(r.width, r.height, 8, IMAGE_TYPE_UNKNOWN))
        return false;
    // The encoder accepts 8-bit images just when their palette is the grey ramp, so without this
    // call the grey encoding case would be refused.
    image->SetGreyPalette();
    // Image rows are stored bottom-up while the pattern runs top-down, hence the flipped row
    // index: with a height of 29, pattern row 0 goes to image row 28.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            image->RowPointer(r.height - 1 - y)[x] = r.At(x, y)[0];
    return true;
}

// Largest channel difference (alpha aside), or -1 for different sizes.
int MaxDifference(const RgbaImage& a, const RgbaImage& b)
{
    // A difference lies between 0 and 255, so -1 cannot be mistaken for one. Callers must test for
    // it before comparing errors.
    if (a.width != b.width || a.height != b.height)
        return -1;
    int worst = 0;
    // Pixels are four bytes each, so indexes 3, 7, 11 and so on hold alpha and are passed over.
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
}

// The stream reads from a local copy that is gone when this returns. Whatever a test looks at
// afterwards, pixels or Exif thumbnail, therefore has to live in memory the image keeps.
bool Decode(const Bytes& file, CPxImageJPG* image)
{
    Bytes copy = file;
    // An empty vector may return any pointer from data(), so empty input is passed as an explicit
    // null with length 0.
    CPxMemoryStream stream(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(copy.size()));
    return image->Decode(&stream);
}

// Encodes through a separate codec object that shares the source's image, and collects the file in
// a growable memory stream.
bool Encode(CPxImage* source, Bytes* out)
{
    CPxImageJPG codec;
    codec.ShareFrom(source);
    CPxMemoryStream stream;
    if (!stream.OpenGrowable())
        return false;
    if (!codec.Encode(&stream)) {
        // The message is set on the local codec, which is about to be destroyed. Copying it to the
        // source lets the tests print image.LastError() after a failure.
        source->SetLastError(codec.LastError());
        return false;
    }
    // The bytes are copied into the result while the stream still exists; the pointer is not kept
    // past this function.
    const uint8_t* data = stream.TakeBuffer(false);
    out->assign(data, data + stream.Length());
    return true;
}

// Number of components in the file's frame header, or -1.
int FrameComponents(const Bytes& f, int* sofMarker = nullptr)
{
    // Starts behind the two-byte start marker. The component count sits at offset 9 of a frame
    // header: marker 2, length 2, precision 1, height 2, width 2. The bound keeps that byte
    // readable, and an empty or very short file falls through to -1.
    for (size_t i = 2; i + 9 < f.size();) {
        // Each segment has to begin with 0xFF. Anything else means the walk has lost its place, so
        // it gives up instead of reading a random length.
        if (f[i] != 0xFF)
            return -1;
        const int m = f[i + 1];
        // The length is big-endian and counts its own two bytes but not the marker, which is why
        // the step below adds 2. A JFIF segment at offset 2 with length 16 leads to offset 20.
        const size_t len = (size_t(f[i + 2]) << 8) | f[i + 3];
        // Markers 0xC0 to 0xCF are frame headers except for three: 0xC4 holds Huffman tables, 0xC8
        // is reserved, and 0xCC holds arithmetic coding conditions. Taking those for frames would
        // return a byte of table data as the component count.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            if (sofMarker)
                *sofMarker = m;
            return f[i + 9];
        }
        i += 2 + len;
    }
    return -1;
}

// gtest creates a new fixture object for each test, so each has its own TempDir. Within a test the
// helpers reuse fixed file names, and a later call overwrites the files of an earlier one;
// MakeJpeg therefore returns the bytes, not a path.
class JpegTest : public ::testing::Test {
protected:
    testutil::TempDir dir;

    std::string Path(const std::string& name) const { return dir.File(name); }

    // A JPEG made by cjpeg from the pattern; empty on failure.
    Bytes MakeJpeg(int width, int height, int channels, const std::string& cjpegArgs = "")
    {
        const std::string src = Path("src.ppm");
        const std::string out = Path("made.jpg");
        if (!testutil::WritePnm(src, Pattern(width, height, channels == 1), false))
            return {};
        const std::string grey = channels == 1 ? " -grayscale" : "";
        // Leaving here on failure matters because made.jpg from an earlier call may still be there
        // and would be read back as if it were the new file.
        if (!RunQuiet("cjpeg " + cjpegArgs + grey + " -outfile " + out + " " + src))
            return {};
        return ReadFile(out);
    }

    // djpeg's decode of the file with the given switches.
    bool Djpeg(const Bytes& file, const std::string& args, RgbaImage* out)
    {
        // The && chain stops at the first failure, so a djpeg.pnm left by an earlier call is not
        // read in place of a result that was never written.
        const std::string in = Path("in.jpg");
        const std::string pnm = Path("djpeg.pnm");
        return testutil::WriteFileBytes(in, file) && RunQuiet("djpeg -pnm " + args + " -outfile " + pnm + " " + in) &&
            testutil::ReadPnm(pnm, out);
    }
};

TEST_F(JpegTest, DecodeMatchesDjpegSampleForSample)
{
    struct Case {
        const char* name;
        int width, height, channels;
        const char* cjpegArgs;
        uint8_t scale;
        uint32_t options;
        // Has two meanings: with JPEG_OPTION_QUANTIZE the codec takes it as the number of colours,
        // so 16 here pairs with -colors 16 in djpeg's switches. The other rows leave it at 90.
        uint8_t quality;
        const char* djpegArgs;
        int depth;
    };
    // Each row states the same settings twice, once for the codec and once as djpeg switches, and
    // the two must be changed together. The depth is 8 where the output is grey or quantised,
    // otherwise 24.
    const Case cases[] = {
        {"colour baseline, odd size", 37, 23, 3, "-quality 85", 0, 0, 90, "", 24},
        {"colour progressive", 64, 48, 3, "-progressive", 1, 0, 90, "", 24},
        {"colour 4:4:4", 33, 17, 3, "-sample 1x1", 0, 0, 90, "", 24},
        {"colour arithmetic-coded", 40, 40, 3, "-arithmetic", 0, 0, 90, "", 24},
        {"greyscale file", 50, 20, 1, "", 0, 0, 90, "", 8},
        {"scale 2 is one half", 101, 75, 3, "", 2, 0, 90, "-scale 1/2", 24},
        {"scale 3 is one half too", 101, 75, 3, "", 3, 0, 90, "-scale 1/2", 24},
        {"scale 5 is one quarter", 101, 75, 3, "", 5, 0, 90, "-scale 1/4", 24},
        {"scale 20 is one eighth", 101, 75, 3, "", 20, 0, 90, "-scale 1/8", 24},
        {"grey output of a colour file", 40, 24, 3, "", 0, JPEG_OPTION_GREY_OUTPUT, 90, "-grayscale", 8},
        {"no fancy upsampling", 40, 24, 3, "", 0, JPEG_OPTION_NO_FANCY_UPSAMPLING, 90, "-nosmooth", 24},
        {"quantised to 16 colours", 48, 32, 3, "", 0, JPEG_OPTION_QUANTIZE, 16, "-colors 16", 8},
        {"quantised in one pass", 48, 32, 3, "", 0, JPEG_OPTION_QUANTIZE | JPEG_OPTION_ONE_PASS, 27,
            "-colors 27 -onepass", 8},
        {"quantised grey output", 48, 32, 3, "", 0, JPEG_OPTION_QUANTIZE | JPEG_OPTION_GREY_OUTPUT, 8,
            "-grayscale -colors 8", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeJpeg(c.width, c.height, c.channels, c.cjpegArgs);
        ASSERT_FALSE(file.empty()) << "cjpeg could not make the fixture";
        RgbaImage expected;
        ASSERT_TRUE(Djpeg(file, c.djpegArgs, &expected)) << "djpeg could not decode the fixture";

        CPxImageJPG image;
        // Scale, options and quality steer the decode itself, so they have to be in place before
        // Decode is called.
        image.SetDecodeScale(c.scale);
        image.SetFormatOption(c.options, IMAGE_TYPE_JPG);
        image.SetSaveQuality(c.quality);
        ASSERT_TRUE(Decode(file, &image)) << image.LastError();
        EXPECT_EQ(image.BitsPerPixel(), c.depth);
        EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false), "")
            << "decoded pixels differ from djpeg's";
        EXPECT_EQ(image.Type(), IMAGE_TYPE_JPG);
    }
}

TEST_F(JpegTest, QuantisedDecodeIsPalettedWithAtMostTheRequestedColours)
{
    const Bytes file = MakeJpeg(48, 32, 3);
    ASSERT_FALSE(file.empty());
    CPxImageJPG image;
    image.SetFormatOption(JPEG_OPTION_QUANTIZE, IMAGE_TYPE_JPG);
    image.SetSaveQuality(12);
    ASSERT_TRUE(Decode(file, &image)) << image.LastError();
    EXPECT_EQ(image.BitsPerPixel(), 8);
    EXPECT_EQ(image.PaletteEntryCount(), 256u) << "8-bit images always carry 256 entries";
    int highest = 0;
    // The pixels are palette indexes, so the largest one bounds the colours in use: 12 colours
    // allow indexes 0 to 11. The palette size cannot show this, since it stays at 256.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            highest = std::max(highest, int(image.RowPointer(y)[x]));
    EXPECT_LT(highest, 12) << "an index beyond the 12 colours asked for";
}

TEST_F(JpegTest, GreyscaleFileDecodesToEightBitsWithGreyRamp)
{
    const Bytes file = MakeJpeg(30, 10, 1);
    ASSERT_FALSE(file.empty());
    CPxImageJPG image;
    ASSERT_TRUE(Decode(file, &image)) << image.LastError();
    EXPECT_EQ(image.BitsPerPixel(), 8);
    // An 8-bit image is seen through its palette, so the depth alone does not prove that the
    // samples come out as greys.
    EXPECT_TRUE(image.HasGreyPalette());
}

// A colour channel comes from the product of two stored inks divided by 255. For 103 and 200 that
// is 80.78, which rounds to 81 but truncates to 80, so the comparison allows a difference of one
// level.
TEST_F(JpegTest, CmykFileDecodesThroughInvertedInk)
{
    const std::string path = Path("cmyk.jpg");
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 40x30 gradient:red-blue -colorspace CMYK " + path));
    const Bytes file = ReadFile(path);
    // Stops the test if the converter wrote a three-component file, which would decode without
    // touching the CMYK path and pass for the wrong reason.
    ASSERT_EQ(FrameComponents(file), 4) << "the fixture is not a four-component file";
    RgbaImage expected;
    ASSERT_TRUE(Djpeg(file, "", &expected));
    CPxImageJPG image;
    ASSERT_TRUE(Decode(file, &image)) << image.LastError();
    EXPECT_EQ(image.BitsPerPixel(), 24);
    // djpeg rounds the product, the codec truncates it.
    EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(image), 1, false), "");
}

TEST_F(JpegTest, ScaledDecodeSizesRoundUpAndUsePowersOfTwo)
{
    const Bytes big = MakeJpeg(1600, 1200, 3);
    const Bytes odd = MakeJpeg(101, 75, 3);
    ASSERT_FALSE(big.empty());
    ASSERT_FALSE(odd.empty());
    struct Case {
        const Bytes* file;
        uint8_t scale;
        int width, height;
    };
    // The scale drops to the nearest power of two, at most 8: 3 acts as 2, 7 as 4, and 9 and 255
    // both as 8, while 0 and 1 mean full size. Sizes round up: 101 / 2 = 50.5 gives 51, and 75 / 8
    // = 9.4 gives 10.
    const Case cases[] = {
        {&big, 0, 1600, 1200},
        {&big, 1, 1600, 1200},
        {&big, 3, 800, 600},
        {&big, 4, 400, 300},
        {&big, 7, 400, 300},
        {&big, 9, 200, 150},
        {&big, 255, 200, 150},
        {&odd, 2, 51, 38},
        {&odd, 8, 13, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("decode scale " + std::to_string(c.scale) + " of " + std::to_string(c.file == &big ? 1600 : 101));
        // The dimension-only read and the full decode agree on the size.
        for (int escape = 1; escape >= 0; --escape) {
            // A new image for each pass, so that the size found by the dimension-only read cannot
            // stand in for one the full decode failed to set.
            CPxImageJPG image;
            image.SetDecodeScale(c.scale);
            image.SetEscapeCode(escape);
            ASSERT_TRUE(Decode(*c.file, &image)) << image.LastError();
            EXPECT_EQ(image.Width(), c.width) << (escape ? "dimension-only read" : "decode");
            EXPECT_EQ(image.Height(), c.height) << (escape ? "dimension-only read" : "decode");
            EXPECT_EQ(image.HasPixels(), escape == 0);
        }
    }
}

TEST_F(JpegTest, DimensionOnlyReadReportsDepthWithoutPixels)
{
    struct Case {
        int channels;
        uint32_t options;
        int depth;
    };
    // The depth reported is that of the output and not of the file: the third row is a colour
    // file, yet grey output makes it 8. It has to be known from header and options alone, as no
    // pixels are read.
    const Case cases[] = {{3, 0, 24}, {1, 0, 8}, {3, JPEG_OPTION_GREY_OUTPUT, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("channels " + std::to_string(c.channels) + " options " + std::to_string(c.options));
        const Bytes file = MakeJpeg(21, 13, c.channels);
        ASSERT_FALSE(file.empty());
        CPxImageJPG image;
        image.SetEscapeCode(1);
        image.SetFormatOption(c.options, IMAGE_TYPE_JPG);
        ASSERT_TRUE(Decode(file, &image)) << image.LastError();
        EXPECT_EQ(image.Width(), 21);
        EXPECT_EQ(image.Height(), 13);
        EXPECT_EQ(image.BitsPerPixel(), c.depth);
        EXPECT_FALSE(image.HasPixels());
    }
}

TEST_F(JpegTest, ResolutionComesFromExifElseFromJfif)
{
    const Bytes plain = MakeJpeg(16, 16, 3);
    ASSERT_FALSE(plain.empty());
    // The loop below patches bytes by fixed position, so the layout is confirmed first. The
    // identifier starts at 6, after the start marker, segment marker and length. The explicit
    // length 5 keeps the closing zero byte in the comparison.
    ASSERT_EQ(std::string(plain.begin() + 6, plain.begin() + 11), std::string("JFIF\0", 5));
    struct Case {
        const char* name;
        int unit, xDensity, yDensity;
        const char* exiftoolArgs;  // empty: no Exif block
        int xDpi, yDpi;
    };
    // Densities per centimetre are multiplied by 2.54: 28 gives 71.12, stored as 71, and 100 gives
    // 254. An aspect ratio or a zero density is no resolution, so 96 is expected. Rows with
    // unequal values also catch swapped axes.
    const Case cases[] = {
        {"JFIF dots per inch", 1, 72, 150, "", 72, 150},
        {"JFIF dots per centimetre", 2, 28, 28, "", 71, 71},
        {"JFIF aspect ratio only", 0, 1, 1, "", 96, 96},
        {"JFIF zero density", 1, 0, 0, "", 96, 96},
        {"Exif inches win over JFIF", 1, 72, 72,
            "-EXIF:XResolution=300 -EXIF:YResolution=200 -EXIF:ResolutionUnit=inches", 300, 200},
        {"Exif centimetres", 1, 72, 72, "-EXIF:XResolution=100 -EXIF:YResolution=100 -EXIF:ResolutionUnit=cm", 254,
            254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = plain;
        // JFIF APP0 fields right after SOI, marker, length, "JFIF\0" and version.
        file[13] = static_cast<uint8_t>(c.unit);
        // The density fields are big-endian 16-bit numbers, high byte first: 150 is written as
        // 0x00, 0x96.
        file[14] = static_cast<uint8_t>(c.xDensity >> 8);
        file[15] = static_cast<uint8_t>(c.xDensity);
        file[16] = static_cast<uint8_t>(c.yDensity >> 8);
        file[17] = static_cast<uint8_t>(c.yDensity);
        if (*c.exiftoolArgs) {
            const std::string path = Path("res.jpg");
            ASSERT_TRUE(testutil::WriteFileBytes(path, file));
            // The tool rewrites the file in place, so the same path is read back to get the
            // version with the Exif block.
            ASSERT_TRUE(RunQuiet("exiftool -q -overwrite_original " + std::string(c.exiftoolArgs) + " " + path));
            file = ReadFile(path);
        }
        CPxImageJPG image;
        image.SetHorizontalDpi(600);  // a value left from an earlier image must not survive
        ASSERT_TRUE(Decode(file, &image)) << image.LastError();
        EXPECT_EQ(image.HorizontalDpi(), c.xDpi);
        EXPECT_EQ(image.VerticalDpi(), c.yDpi);
        // The Exif flag must be set exactly for the rows that added a block, which shows that the
        // JFIF rows really took their numbers from JFIF.
        EXPECT_EQ(*c.exiftoolArgs != 0, image.m_exif.isExif != 0);
    }
}

TEST_F(JpegTest, ExifRecordAndThumbnailSurviveTheDecode)
{
    const std::string thumb = Path("thumb.jpg");
    const std::string path = Path("exif.jpg");
    ASSERT_TRUE(testutil::WriteFileBytes(thumb, MakeJpeg(8, 8, 3)));
    ASSERT_TRUE(testutil::WriteFileBytes(path, MakeJpeg(24, 16, 3)));
    // The single quotes keep the shell from treating the < in the thumbnail argument as a
    // redirection.
    ASSERT_TRUE(RunQuiet("exiftool -q -overwrite_original -Make=Orvane '-ThumbnailImage<=" + thumb + "' " + path));
    const Bytes thumbBytes = ReadFile(thumb);
    CPxImageJPG image;
    // The file bytes are a temporary that is gone after this statement, so a thumbnail pointer
    // into the input would dangle in the checks below.
    ASSERT_TRUE(Decode(ReadFile(path), &image)) << image.LastError();
    EXPECT_STREQ(image.m_exif.cameraMake, "Orvane");
    // Must stop the test on a mismatch, because the next check reads that many bytes from the
    // thumbnail pointer.
    ASSERT_EQ(image.m_exif.thumbnailSize, thumbBytes.size());
    EXPECT_EQ(Bytes(image.m_exif.thumbnail, image.m_exif.thumbnail + thumbBytes.size()), thumbBytes)
        << "the thumbnail no longer points at the kept Exif section";
}

TEST_F(JpegTest, EncodedPixelsMatchCjpegWithTheSameSettings)
{
    struct Case {
        const char* name;
        int channels;
        uint8_t quality;
        uint32_t options;
        const char* cjpegArgs;
        int components;
        int sof;
    };
    // The last column is the frame marker: 0xC0 baseline, 0xC2 progressive, 0xC9 arithmetic.
    // Quality 5 scales the standard tables by 5000 / 5 = 1000 %, so an entry of 99 would become
    // 990; the baseline option holds entries to 255, which a 0xC0 frame requires.
    const Case cases[] = {
        {"colour, default quality", 3, 90, 0, "-quality 90", 3, 0xC0},
        {"colour, quality 30", 3, 30, 0, "-quality 30", 3, 0xC0},
        {"colour, quality 100", 3, 100, 0, "-quality 100", 3, 0xC0},
        {"colour, progressive", 3, 75, JPEG_OPTION_PROGRESSIVE, "-quality 75 -progressive", 3, 0xC2},
        {"colour, optimised", 3, 75, JPEG_OPTION_OPTIMIZE, "-quality 75 -optimize", 3, 0xC0},
        {"colour, arithmetic", 3, 75, JPEG_OPTION_ARITHMETIC, "-quality 75 -arithmetic", 3, 0xC9},
        {"colour written as grey", 3, 80, JPEG_OPTION_GREYSCALE, "-quality 80 -grayscale", 1, 0xC0},
        {"low quality, baseline tables", 3, 5, JPEG_OPTION_BASELINE, "-quality 5 -baseline", 3, 0xC0},
        {"grey ramp image", 1, 90, 0, "-quality 90", 1, 0xC0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image;
        // Neither 45 nor 29 is a multiple of 8, so the blocks at the right and bottom edges have
        // to be padded, and that padding must match cjpeg's too.
        ASSERT_TRUE(FillImage(Pattern(45, 29, c.channels == 1), c.channels == 1, &image));
        image.SetSaveQuality(c.quality);
        image.SetFormatOption(c.options, IMAGE_TYPE_JPG);
        Bytes ours;
        ASSERT_TRUE(Encode(&image, &ours)) << image.LastError();
        int sof = 0;
        EXPECT_EQ(FrameComponents(ours, &sof), c.components);
        EXPECT_EQ(sof, c.sof);

        const Bytes theirs = MakeJpeg(45, 29, c.channels, c.cjpegArgs);
        ASSERT_FALSE(theirs.empty());
        RgbaImage a, b;
        // Both files go through the same decoder, so a difference can come from the encoders
        // alone. The compressed bytes themselves are not compared.
        ASSERT_TRUE(Djpeg(ours, "", &a)) << "djpeg rejects the encoded file";
        ASSERT_TRUE(Djpeg(theirs, "", &b));
        EXPECT_EQ(testutil::CompareRgba(b, a, 0, false), "") << "pixels differ from cjpeg's with the same settings";
    }
}

TEST_F(JpegTest, LowerQualityGivesSmallerFileAndLargerError)
{
    const RgbaImage pattern = Pattern(64, 64, false);
    CPxImage image;
    ASSERT_TRUE(FillImage(pattern, false, &image));
    // The starting values let the first round pass: no file reaches SIZE_MAX, and no difference is
    // below -1.
    size_t previousSize = SIZE_MAX;
    int previousError = -1;
    for (uint8_t quality : {100, 75, 20}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        image.SetSaveQuality(quality);
        Bytes file;
        ASSERT_TRUE(Encode(&image, &file)) << image.LastError();
        CPxImageJPG back;
        ASSERT_TRUE(Decode(file, &back)) << back.LastError();
        const int error = MaxDifference(testutil::ToRgba(back), pattern);
        // Without this stop, a changed size would give -1 and still satisfy the comparison with
        // the initial previousError of -1.
        ASSERT_GE(error, 0) << "round trip changed the shape";
        EXPECT_LT(file.size(), previousSize);
        // Equal errors are allowed, unlike equal sizes: this is the single worst channel
        // difference, which need not grow at each step.
        EXPECT_GE(error, previousError);
        previousSize = file.size();
        previousError = error;
    }
}

TEST_F(JpegTest, EncodeWritesResolutionAsJfifDotsPerInch)
{
    CPxImage image;
    ASSERT_TRUE(FillImage(Pattern(8, 8, false), false, &image));
    // 300 is 0x012C and so needs both bytes of the density field. A different vertical value shows
    // up exchanged axes.
    image.SetHorizontalDpi(300);
    image.SetVerticalDpi(150);
    Bytes file;
    ASSERT_TRUE(Encode(&image, &file)) << image.LastError();
    CPxImageJPG back;
    ASSERT_TRUE(Decode(file, &back)) << back.LastError();
    EXPECT_EQ(back.HorizontalDpi(), 300);
    EXPECT_EQ(back.VerticalDpi(), 150);
}

TEST_F(JpegTest, EncodeRefusesEverythingButTrueColourAndTheEightBitGreyRamp)
{
    struct Case {
        const char* name;
        uint32_t bits;
        bool greyLooking;  // entry i is (i, i, i)
        bool accepted;
    };
    // Grey-looking entries are not enough: the 1-bit and 4-bit rows have them and are refused. Of
    // the palette images, just the 8-bit one with the full ramp passes.
    const Case cases[] = {
        {"1-bit with entries (0,0,0) (1,1,1)", 1, true, false},
        {"4-bit with entries (i,i,i)", 4, true, false},
        {"4-bit colour", 4, false, false},
        {"8-bit colour", 8, false, false},
        {"8-bit grey ramp", 8, true, true},
        {"24-bit", 24, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image;
        ASSERT_TRUE(image.AllocateDib(19, 7, c.bits, IMAGE_TYPE_UNKNOWN));
        image.FillBits(0x5A);
        for (uint32_t i = 0; i < image.PaletteEntryCount(); ++i) {
            const uint8_t v = static_cast<uint8_t>(i);
            if (c.greyLooking)
                image.SetPaletteColour(v, v, v, v);
            else
                image.SetPaletteColour(v, v, static_cast<uint8_t>(255 - v), 0);
        }
        // Calls the codec directly and not through Encode, because the stream's length after a
        // refusal is part of the check.
        CPxImageJPG codec;
        codec.ShareFrom(&image);
        CPxMemoryStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        EXPECT_EQ(codec.Encode(&stream), c.accepted) << codec.LastError();
        if (!c.accepted) {
            EXPECT_STREQ(codec.LastError(), "JPEG can save only RGB or GreyScale images");
            EXPECT_EQ(stream.Length(), 0) << "a refused image still wrote bytes";
        }
    }
}

// A stream that stops taking bytes after the first hundred, as a full disk
// would.
class ShortWriteStream : public CPxMemoryStream {
public:
    size_t WriteItems(const void* buffer, size_t itemSize, size_t itemCount) override
    {
        // A request that would pass 100 bytes is refused whole, with 0 items reported: after 60
        // bytes, a write of 50 stores nothing. The codec has to notice the short count.
        if (Length() + itemSize * itemCount > 100)
            return 0;
        return CPxMemoryStream::WriteItems(buffer, itemSize, itemCount);
    }
};

TEST_F(JpegTest, EncodeFailuresLeaveTheirMessage)
{
    enum StreamKind { NONE, GROWABLE, SHORT_WRITE };
    struct Case {
        const char* name;
        bool withPixels;
        StreamKind stream;
        const char* message;
    };
    // Each row has one fault and is otherwise complete, so the message can be traced to it: the
    // row without a stream has pixels, and the row without pixels has a working stream.
    const Case cases[] = {
        {"image without pixels", false, GROWABLE, "null image!!!"},
        {"no stream", true, NONE, "null file handler"},
        {"stream stops taking bytes", true, SHORT_WRITE, "Output file write error --- out of disk space?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image;
        if (c.withPixels)
            ASSERT_TRUE(FillImage(Pattern(64, 64, false), false, &image));
        CPxImageJPG codec;
        codec.ShareFrom(&image);
        ShortWriteStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        CPxMemoryStream growable;
        ASSERT_TRUE(growable.OpenGrowable());
        CPxStream* target = c.stream == NONE ? nullptr : c.stream == GROWABLE ? &growable : &stream;
        EXPECT_FALSE(codec.Encode(target));
        EXPECT_STREQ(codec.LastError(), c.message);
    }
}

TEST_F(JpegTest, BrokenInputFailsWithLibjpegMessage)
{
    const Bytes good = MakeJpeg(16, 16, 3);
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // An empty message means that any text will do. The PNG row names the file's first two bytes,
    // 0x50 being 'P'. In the last row the start marker and JFIF segment fill 20 bytes, so a cut at
    // 40 falls inside the segment after them.
    const Case cases[] = {
        {"empty input", {}, "Empty input file"},
        {"PNG signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "Not a JPEG file: starts with 0x89 0x50"},
        {"only the start marker", {0xFF, 0xD8}, ""},
        {"header cut inside the tables", Bytes(good.begin(), good.begin() + 40), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImageJPG image;
        EXPECT_FALSE(Decode(c.file, &image));
        if (*c.message)
            EXPECT_STREQ(image.LastError(), c.message);
        else
            EXPECT_STRNE(image.LastError(), "") << "failure without a message";
        // A failed decode must not leave a partly filled image that a caller could take for a
        // result.
        EXPECT_FALSE(image.HasPixels());
    }
}

TEST_F(JpegTest, TruncatedScanDecodesWhatIsThere)
{
    const Bytes good = MakeJpeg(64, 64, 3);
    ASSERT_FALSE(good.empty());
    // Looks for the start-of-scan marker, 0xFF 0xDA, so that the cut can fall in the compressed
    // data with the headers whole. If the scan began at 600 of 1600 bytes, 600 + 500 = 1100 would
    // be kept.
    size_t scan = 2;
    while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 1, good.size()) << "no start of scan in the fixture";
    const Bytes cut(good.begin(), good.begin() + scan + (good.size() - scan) / 2);
    CPxImageJPG image;
    // A premature end inside the scan is a warning to libjpeg, not an error, so the decode
    // succeeds, unlike one cut in the headers.
    ASSERT_TRUE(Decode(cut, &image)) << image.LastError();
    CPxImageJPG whole;
    ASSERT_TRUE(Decode(good, &whole)) << whole.LastError();
    // The sizes are settled first, because the memcmp below reads a full row from both images. It
    // takes the last row index, which is the top of the picture and the part of the scan stored
    // first.
    ASSERT_EQ(image.Width(), 64);
    ASSERT_EQ(image.Height(), 64);
    // The rows that were in the file are the same as from the whole file.
    const int top = image.Height() - 1;
    EXPECT_EQ(memcmp(image.RowPointer(top), whole.RowPointer(top), image.RowStride()), 0)
        << "the top row of a truncated file differs from the complete file's";
}

TEST_F(JpegTest, AbortStopsDecodeWithTooFewScanlines)
{
    const Bytes file = MakeJpeg(32, 32, 3);
    ASSERT_FALSE(file.empty());
    CPxImageJPG image;
    // Set before the call, so the flag already stands when the first row is due. The decoder is
    // then finished with rows outstanding, and libjpeg reports that as an error.
    image.m_abort = 1;
    EXPECT_FALSE(Decode(file, &image));
    EXPECT_STREQ(image.LastError(), "Application transferred too few scanlines");
}

TEST_F(JpegTest, StreamPositionInsideABlockIsWhereDecodingStarts)
{
    const Bytes file = MakeJpeg(12, 9, 3);
    ASSERT_FALSE(file.empty());
    // Seven bytes that cannot begin a JPEG: a decoder that went back to offset 0 would meet 0xAB
    // and fail.
    Bytes padded(7, 0xAB);
    padded.insert(padded.end(), file.begin(), file.end());
    CPxMemoryStream stream(padded.data(), static_cast<uint32_t>(padded.size()));
    ASSERT_TRUE(stream.SeekTo(7, 0));
    CPxImageJPG image;
    ASSERT_TRUE(image.Decode(&stream)) << image.LastError();
    EXPECT_EQ(image.Width(), 12);
}

}  // namespace
