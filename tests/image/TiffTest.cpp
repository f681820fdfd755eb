// TIFF: read what libtiff's tools and ImageMagick write, write what they
// read, pages, the dimension read, and crafted files for the damaged cases.
#include <gtest/gtest.h>
#include <malloc.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/Image.h"
#include "image/ImageTIF.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a predefined macro, Clang through __has_feature. The feature
// test sits in its own nested #if because a preprocessor without __has_feature could not parse it
// inside a combined condition. HeapInUse picks its counter by the one macro defined here.
#define ORVANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_TEST_ASAN 1
#endif
#endif
#ifdef ORVANE_TEST_ASAN
// The sanitizer runtime's own counter (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

using testutil::RgbaImage;

namespace {

// Replaces every "{key}" of a command template.
std::string Expand(std::string text, const std::string& key, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that happens to contain the key is
    // not expanded a second time and the loop ends. The key must not be empty, since an empty
    // string is found at every position.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Runs the decoder over an in-memory copy of a file. The copy and the stream are gone when this
// returns, so a caller may use the image just for what Decode has already put into it. A false
// result leaves the reason in the image's LastError, which the damaged-file tests compare.
bool DecodeBytes(std::vector<uint8_t> bytes, CPxImageTIF* image)
{
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return image->Decode(&stream);
}

// A little-endian TIFF of one strip, tag by tag, for files the tools will
// not write.
class TiffBuilder {
public:
    // The values travel as 32-bit numbers whatever the tag's type, and Build cuts them to sixteen
    // bits for this one. Each setter returns the builder, so a crafted case can start from Basic
    // and chain the tags that make it special.
    TiffBuilder& Short(uint16_t tag, std::vector<uint32_t> values) { return Add(tag, 3, values); }
    TiffBuilder& Long(uint16_t tag, std::vector<uint32_t> values) { return Add(tag, 4, values); }
    // The pair is kept as two 32-bit words that Build counts as one value. Its eight bytes never
    // fit into a table entry, so a rational is stored behind the table.
    TiffBuilder& Rational(uint16_t tag, uint32_t numerator, uint32_t denominator)
    {
        return Add(tag, 5, {numerator, denominator});
    }

    // StripOffsets and StripByteCounts follow the strip unless set.
    std::vector<uint8_t> Build(const std::vector<uint8_t>& strip) const
    {
        // The defaults go into a copy, which keeps Build const and the builder reusable. The file
        // comes out as an 8-byte header, the strip, a pad byte if needed, the tag table, and last
        // the values too long for their table entries.
        std::map<uint16_t, Entry> entries = m_entries;
        // The strip starts right behind the 8-byte header. Crafted cases that set their own strip
        // or tile offsets use the same 8 to point at these bytes, so the two must change together.
        const uint32_t stripOffset = 8;
        // A file with tile offsets gets no strip tags, because tiles describe the data instead.
        // Such a case has to supply the tile tags itself, as nothing here fills them in.
        const bool tiled = entries.count(324) != 0;
        if (!tiled && !entries.count(273))
            entries[273] = Entry{4, {stripOffset}};
        if (!tiled && !entries.count(279))
            entries[279] = Entry{4, {static_cast<uint32_t>(strip.size())}};
        // Little-endian mark, the number 42 and four zero bytes that hold the place of the tag
        // table's offset. The offset is known once the strip is in, and Put32 then writes it over
        // bytes 4 to 7.
        std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
        out.insert(out.end(), strip.begin(), strip.end());
        // TIFF wants the tag table at an even offset. A strip of one byte ends at 9, so one zero
        // byte moves the table to 10.
        if (out.size() & 1)
            out.push_back(0);
        const uint32_t ifd = static_cast<uint32_t>(out.size());
        Put32(&out, 4, ifd);
        const uint32_t count = static_cast<uint32_t>(entries.size());
        // The file offset just behind the table: two bytes of entry count, twelve for each entry
        // and four for the link to the next table. Basic(4, 2, 16, 1, 1) with its 16 strip bytes
        // has the table at 24 and nine entries, so long values start at 24 + 2 + 108 + 4 = 138.
        uint32_t extra = ifd + 2 + count * 12 + 4;
        std::vector<uint8_t> table;
        std::vector<uint8_t> tail;
        Append16(&table, static_cast<uint16_t>(count));
        // TIFF requires the entries in ascending tag order, and the map delivers them that way
        // whatever order the setters were called in.
        for (const auto& item : entries) {
            const Entry& e = item.second;
            const uint32_t size = e.type == 3 ? 2 : 4;
            // The count field holds values, not bytes or words, so the two words of a rational
            // count as one.
            const uint32_t n = e.type == 5 ? static_cast<uint32_t>(e.values.size() / 2) : static_cast<uint32_t>(e.values.size());
            Append16(&table, item.first);
            Append16(&table, e.type);
            Append32(&table, n);
            std::vector<uint8_t> data;
            for (uint32_t v : e.values) {
                if (size == 2)
                    Append16(&data, static_cast<uint16_t>(v));
                else
                    Append32(&data, v);
            }
            // Up to four bytes sit in the entry itself, left-aligned and padded with zeros: a
            // single short 8 becomes 08 00 00 00. Three shorts, such as the bits per sample of an
            // RGB picture, take six bytes and go to the tail, with their offset in the entry.
            if (data.size() <= 4) {
                data.resize(4, 0);
                table.insert(table.end(), data.begin(), data.end());
            } else {
                // The offset is taken before this entry's bytes are appended, so it names their
                // first byte. Values are two or four bytes long and the table has an even length,
                // so the offsets stay even as TIFF asks.
                Append32(&table, extra + static_cast<uint32_t>(tail.size()));
                tail.insert(tail.end(), data.begin(), data.end());
            }
        }
        // A zero link ends the chain of tables, so the file has one page.
        Append32(&table, 0);
        out.insert(out.end(), table.begin(), table.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

private:
    // The type is the TIFF field type number that the setters pass in. For rationals the values
    // alternate numerator and denominator.
    struct Entry {
        uint16_t type;
        std::vector<uint32_t> values;
    };
    TiffBuilder& Add(uint16_t tag, uint16_t type, std::vector<uint32_t> values)
    {
        // Setting a tag again replaces its values instead of adding a second entry. The crafted
        // cases rely on this, for example when Short(259, {8}) overrides the 1 that Basic stored.
        m_entries[tag] = Entry{type, values};
        return *this;
    }
    // The bytes are written one by one, low byte first, so that they agree with the little-endian
    // mark in the header on a host of either byte order. Bits above the sixteenth are dropped.
    static void Append16(std::vector<uint8_t>* out, uint16_t v)
    {
        out->push_back(static_cast<uint8_t>(v));
        out->push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Append32(std::vector<uint8_t>* out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Overwrites four bytes that must already exist, unlike the Append helpers, which grow the
    // vector.
    static void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::map<uint16_t, Entry> m_entries;
};

// The usual tags of an uncompressed, upright, single-strip picture.
TiffBuilder Basic(uint32_t width, uint32_t height, uint32_t bitsPerSample, uint32_t samples, uint32_t photometric)
{
    // The bits per sample are repeated once for each sample, so three samples of 8 bits give 8, 8,
    // 8. Rows per strip equals the height, which makes the picture a single strip, and the strip's
    // offset and length are left for Build to fill in.
    TiffBuilder b;
    b.Long(256, {width}).Long(257, {height}).Short(258, std::vector<uint32_t>(samples, bitsPerSample));
    b.Short(259, {1}).Short(262, {photometric}).Short(277, {samples}).Long(278, {height});
    return b;
}

// The picture with alpha kept above one half, so premultiplied storage
// rounds colours by at most one level.
RgbaImage HalfOpaquePattern(int32_t width, int32_t height)
{
    // Halving and adding 128 maps alpha 0 to 128 and 255 to 255, so the range stays varied but
    // never becomes faint. FaintAlphaSurvivesASaveAndALoad covers the low values that this pattern
    // leaves out.
    RgbaImage image = testutil::MakePattern(width, height, true);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.At(x, y)[3] = static_cast<uint8_t>(128 + image.At(x, y)[3] / 2);
    return image;
}

// The exit status is not looked at. Callers search the text for a phrase and print the whole text
// when it is not there, so a failed run shows up as a failed search.
std::string TiffInfo(const std::string& file)
{
    std::string output;
    testutil::RunCommand("tiffinfo " + testutil::Quote(file), &output);
    return output;
}

// ---- Files the tools write ----

struct OracleCase {
    // Also becomes the test's name in the suite, so it must be unique there and made of letters,
    // digits and underscores.
    const char* name;
    // {src} the pattern (PAM with alpha), {base} an ImageMagick TIFF made
    // from it with `base` options, {file} the file to read.
    const char* base;
    // A shell command in which the test replaces {base} and {file} by quoted paths. It turns
    // ImageMagick's file into the compression, strip, tile or plane layout that the case is about.
    const char* make;
    // The difference per channel that CompareRgba is given. It is 0 or 1 for most lossless layouts
    // and larger where the JPEG coder or the CMYK conversion changes the colours.
    int tolerance;
    // Used twice: as the HasAlpha result expected from the reader and as the last argument of the
    // comparison.
    bool alpha;
    // The depth of the decoded image, not of the samples in the file: 16-bit grey is expected as 8
    // and 16-bit RGB as 24.
    uint16_t depth;
    // Colour spaces that ImageMagick would hand out unconverted: compared
    // with the picture ImageMagick converted into that space.
    bool toRgb = false;
};

class ReadsToolFiles : public ::testing::TestWithParam<OracleCase> {};

// ImageMagick makes a plain TIFF from the pattern and tiffcp rewrites it in the layout under test.
// The result is then decoded twice, once by ImageMagick as the reference and once by CAppImage, so
// the expected pixels do not depend on the reader being tested.
TEST_P(ReadsToolFiles, PixelsMatchImageMagick)
{
    const OracleCase& c = GetParam();
    testutil::TempDir dir;
    const std::string source = dir.File("pattern.pam");
    const std::string base = dir.File("base.tif");
    const std::string file = dir.File("file.tif");
    ASSERT_TRUE(testutil::WritePnm(source, HalfOpaquePattern(45, 29), true));
    std::string error;
    const std::string baseCommand =
        std::string(testutil::kConvert) + " " + testutil::Quote(source) + " " + c.base + " " + testutil::Quote(base);
    ASSERT_EQ(0, testutil::RunCommand(baseCommand, &error)) << baseCommand << ": " << error;
    // The paths are quoted before they go into the template, because the expanded text is run as
    // one command line.
    const std::string command = Expand(Expand(c.make, "{base}", testutil::Quote(base)), "{file}", testutil::Quote(file));
    ASSERT_EQ(0, testutil::RunCommand(command, &error)) << command << ": " << error;
    RgbaImage expected;
    if (c.toRgb) {
        // The picture before ImageMagick stored it in that space.
        const std::string rgb = dir.File("source.pam");
        // The same options are applied and then undone by converting back to sRGB. The reference
        // therefore contains the losses of the trip through the other colour space, and the
        // tolerance has to cover just the difference between the two conversions.
        ASSERT_EQ(0, testutil::RunCommand(std::string(testutil::kConvert) + " " + testutil::Quote(source) + " " +
                                              c.base + " -colorspace sRGB " + testutil::Quote("pam:" + rgb),
                                          &error))
            << error;
        ASSERT_TRUE(testutil::ReadPnm(rgb, &expected, &error)) << error;
    } else {
        ASSERT_TRUE(testutil::ReadWithImageMagick(file, &expected, &error)) << error;
    }

    CAppImage image;
    ASSERT_TRUE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << c.name << ": " << image.LastError();
    EXPECT_EQ(c.depth, image.BitsPerPixel()) << c.name;
    EXPECT_EQ(c.alpha, image.HasAlpha()) << c.name;
    EXPECT_EQ(IMAGE_TYPE_TIF, image.Type()) << c.name;
    EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), c.tolerance, c.alpha)) << c.name;
}

// The source picture has an alpha plane, so "-alpha off" is what makes these base files plain
// three-sample, grey, bilevel or palette pictures. The cases that should keep alpha leave the
// option out.
const char kRgb[] = "-alpha off -depth 8";
const char kGrey[] = "-alpha off -colorspace Gray -depth 8";
const char kBilevel[] = "-alpha off -monochrome -depth 1";
// Up to 40 colours are more than four bits can number, which keeps this palette at 8 bits. The
// sixteen-colour case asks for 12 colours at depth 4 instead.
const char kPalette[] = "-alpha off -type Palette -colors 40";

// The 45 x 29 picture divides evenly by none of the layouts. Tiles of 16 leave a last column 13
// pixels wide and a last row 13 high, strips of three rows end with one of two rows, and strips of
// five with one of four. The reader must cut the padding and short ends correctly.
INSTANTIATE_TEST_SUITE_P(
    Tools, ReadsToolFiles,
    ::testing::Values(
        OracleCase{"rgb_none", kRgb, "tiffcp -c none {base} {file}", 0, false, 24},
        OracleCase{"rgb_lzw", kRgb, "tiffcp -c lzw:2 {base} {file}", 0, false, 24},
        OracleCase{"rgb_zip", kRgb, "tiffcp -c zip {base} {file}", 0, false, 24},
        OracleCase{"rgb_packbits", kRgb, "tiffcp -c packbits {base} {file}", 0, false, 24},
        OracleCase{"rgb_jpeg_ycbcr", kRgb, "tiffcp -c jpeg {base} {file}", 6, false, 24},
        OracleCase{"rgb_tiles", kRgb, "tiffcp -c none -t -w 16 -l 16 {base} {file}", 0, false, 24},
        OracleCase{"rgb_three_rows_per_strip", kRgb, "tiffcp -c lzw -r 3 {base} {file}", 0, false, 24},
        OracleCase{"rgb_planes_separate", kRgb, "tiffcp -c none -p separate {base} {file}", 0, false, 24},
        OracleCase{"rgb_sixteen_bits", "-alpha off -depth 16", "tiffcp -c zip {base} {file}", 1, false, 24},
        OracleCase{"rgba_unassociated", "-depth 8", "tiffcp -c lzw {base} {file}", 1, true, 24},
        OracleCase{"rgba_tiles", "-depth 8", "tiffcp -c none -t -w 16 -l 16 {base} {file}", 1, true, 24},
        OracleCase{"cmyk", "-alpha off -colorspace CMYK -depth 8", "tiffcp -c none {base} {file}", 2, false, 24, true},
        OracleCase{"grey_none", kGrey, "tiffcp -c none {base} {file}", 0, false, 8},
        OracleCase{"grey_lzw_tiles", kGrey, "tiffcp -c lzw -t -w 16 -l 32 {base} {file}", 0, false, 8},
        OracleCase{"grey_five_rows_per_strip", kGrey, "tiffcp -c packbits -r 5 {base} {file}", 0, false, 8},
        OracleCase{"grey_jpeg", kGrey, "tiffcp -c jpeg {base} {file}", 4, false, 8},
        // One strip of 16-bit samples: twice the bytes of the 8-bit rows.
        OracleCase{"grey_sixteen_bits_one_strip", "-alpha off -colorspace Gray -depth 16",
                   "tiffcp -c none -r 1000 {base} {file}", 1, false, 8},
        OracleCase{"grey_sixteen_bits_tiles", "-alpha off -colorspace Gray -depth 16",
                   "tiffcp -c zip -t -w 16 -l 16 {base} {file}", 1, false, 8},
        OracleCase{"grey_alpha", "-colorspace Gray -depth 8", "tiffcp -c none {base} {file}", 0, true, 8},
        OracleCase{"palette_lzw", kPalette, "tiffcp -c lzw {base} {file}", 0, false, 8},
        OracleCase{"palette_tiles", kPalette, "tiffcp -c none -t -w 32 -l 16 {base} {file}", 0, false, 8},
        OracleCase{"palette_sixteen_colours", "-alpha off -type Palette -colors 12 -depth 4",
                   "tiffcp -c none {base} {file}", 0, false, 4},
        OracleCase{"bilevel_g4", kBilevel, "tiffcp -c g4 {base} {file}", 0, false, 1},
        OracleCase{"bilevel_g3", kBilevel, "tiffcp -c g3 {base} {file}", 0, false, 1},
        OracleCase{"bilevel_g3_2d", kBilevel, "tiffcp -c g3:2d {base} {file}", 0, false, 1},
        OracleCase{"bilevel_packbits_tiles", kBilevel, "tiffcp -c packbits -t -w 16 -l 16 {base} {file}", 0, false,
                   1}),
    [](const ::testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

// ---- Orientation ----

class TurnsByOrientation : public ::testing::TestWithParam<int> {};

// tiffset writes each orientation value into an otherwise ordinary file, and ImageMagick's
// -auto-orient gives the upright reference. The sides 23 and 14 differ, so a turn in the wrong
// direction or with the sides not exchanged cannot pass unnoticed.
TEST_P(TurnsByOrientation, PictureMatchesImageMagickAutoOrient)
{
    const int orientation = GetParam();
    testutil::TempDir dir;
    const std::string source = dir.File("pattern.pam");
    ASSERT_TRUE(testutil::WritePnm(source, testutil::MakePattern(23, 14, false), false));
    std::string error;
    // Through the raw route (grey) and the RGBA route (colour).
    const char* bases[] = {"-colorspace Gray -depth 8", "-depth 8"};
    for (const char* base : bases) {
        const std::string file = dir.File("turned.tif");
        const std::string upright = dir.File("upright.pam");
        // The three commands are joined with && so that a failure of the first or second also
        // gives a non-zero status. The orientation is set after the file is written, and
        // ImageMagick reads the file again afterwards, so both readers see the tag.
        const std::string make = std::string(testutil::kConvert) + " " + testutil::Quote(source) + " " + base +
                                 " -compress none " + testutil::Quote(file) + " && tiffset -s 274 " +
                                 std::to_string(orientation) + " " + testutil::Quote(file) + " && " +
                                 testutil::kConvert + " " + testutil::Quote(file) + " -auto-orient " +
                                 testutil::Quote("pam:" + upright);
        ASSERT_EQ(0, testutil::RunCommand(make, &error)) << make << ": " << error;
        RgbaImage expected;
        ASSERT_TRUE(testutil::ReadPnm(upright, &expected, &error)) << error;

        CAppImage image;
        ASSERT_TRUE(image.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
        EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false))
            << "orientation " << orientation << " (" << base << ")";

        // A dimension read must report the upright size, although it decodes nothing. With
        // orientation 6 the file stores 23 x 14 and the expected answer is 14 x 23.
        CAppImage measured;
        measured.SetEscapeCode(-1);
        ASSERT_TRUE(measured.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << measured.LastError();
        EXPECT_EQ(expected.width, measured.Width()) << "dimension read, orientation " << orientation;
        EXPECT_EQ(expected.height, measured.Height()) << "dimension read, orientation " << orientation;
    }
}

// Range leaves out its end value, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, TurnsByOrientation, ::testing::Range(1, 9));

// ---- Files we write ----

struct WriteCase {
    const char* name;
    uint32_t depth;  // 1, 4, 8 or 24
    // For 4 and 8 bits this selects a grey palette. For 1 bit it says which entry is black,
    // because the test then sets both palette entries itself.
    bool greyRamp;
    bool alpha;
    // The phrase is searched for in the text that tiffinfo prints, so it has to match that tool's
    // wording exactly.
    const char* photometric;  // as tiffinfo names it
    const char* compression;
    int tolerance;
    // ImageMagick reads JPEG-compressed unassociated alpha as premultiplied
    // colour; such files are decompressed by tiffcp for it first.
    bool viaTiffcp = false;
};

// ASSERT macros leave the function they stand in, which therefore must return void; the picture is
// handed back through the pointer instead.
void MakeImage(const WriteCase& c, CAppImage* image)
{
    if (c.depth == 24) {
        ASSERT_TRUE(testutil::FromRgba(c.alpha ? HalfOpaquePattern(41, 19) : testutil::MakePattern(41, 19, false), image));
        return;
    }
    // A width of 41 fills no whole number of bytes at the low depths: 41 pixels take 5 bytes and 1
    // bit at depth 1, and 20 and a half bytes at depth 4. The encoder has to handle the unfinished
    // last byte of each row.
    ASSERT_TRUE(image->AllocateDib(41, 19, c.depth, IMAGE_TYPE_UNKNOWN));
    testutil::FillPattern(image);
    if (c.greyRamp)
        image->SetGreyPalette();
    if (c.alpha) {
        // The alpha values x * 6 + y run from 0 at the top left to 255 at x 40, y 15. The three
        // rows below wrap around in the last column, where 258 becomes 2, so both ends of the
        // range occur.
        ASSERT_TRUE(image->CreateAlpha());
        for (int32_t y = 0; y < 19; ++y)
            for (int32_t x = 0; x < 41; ++x)
                image->WriteAlpha(x, y, static_cast<uint8_t>(x * 6 + y));
    }
}

class WritesFilesToolsRead : public ::testing::TestWithParam<WriteCase> {};

// The saved file is judged in three ways: tiffinfo for the tags, ImageMagick for the pixels, and
// this library's own reader. A mistake made alike by the writer and the reader would survive the
// last check, but not the second.
TEST_P(WritesFilesToolsRead, PixelsAndTagsSurvive)
{
    const WriteCase& c = GetParam();
    testutil::TempDir dir;
    CAppImage image;
    MakeImage(c, &image);
    // Both 1-bit cases overwrite the two palette entries, so whatever MakeImage left there no
    // longer counts. They hold the same two colours in opposite order and must both be written as
    // min-is-white.
    if (c.depth == 1 && c.greyRamp) {
        // Black as entry 0: the bits must be inverted for min-is-white.
        image.SetPaletteColour(0, 0, 0, 0);
        image.SetPaletteColour(1, 255, 255, 255);
    } else if (c.depth == 1) {
        image.SetPaletteColour(0, 255, 255, 255);
        image.SetPaletteColour(1, 0, 0, 0);
    }
    // Taken before the save, because it serves as the reference for everything below, including
    // the check that the encoder gives the image back unchanged after any reordering or inverting
    // it does for the file.
    const RgbaImage before = testutil::ToRgba(image);
    const std::string file = dir.File("out.tif");
    ASSERT_TRUE(image.SaveToFile(file.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
    EXPECT_EQ("", testutil::CompareRgba(before, testutil::ToRgba(image), 0, true)) << "saving changed the image";

    const std::string info = TiffInfo(file);
    EXPECT_NE(std::string::npos, info.find(std::string("Photometric Interpretation: ") + c.photometric)) << info;
    EXPECT_NE(std::string::npos, info.find(std::string("Compression Scheme: ") + c.compression)) << info;

    RgbaImage seen;
    std::string error;
    std::string oracleFile = file;
    if (c.viaTiffcp) {
        oracleFile = dir.File("plain.tif");
        ASSERT_EQ(0, testutil::RunCommand("tiffcp -c none " + testutil::Quote(file) + " " + testutil::Quote(oracleFile),
                                          &error))
            << error;
    }
    ASSERT_TRUE(testutil::ReadWithImageMagick(oracleFile, &seen, &error)) << error;
    EXPECT_EQ("", testutil::CompareRgba(before, seen, c.tolerance, c.alpha)) << c.name << " as ImageMagick reads it";

    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << again.LastError();
    EXPECT_EQ(c.alpha, again.HasAlpha()) << c.name;
    EXPECT_EQ("", testutil::CompareRgba(before, testutil::ToRgba(again), c.tolerance, c.alpha)) << c.name
                                                                                                   << " read back";

    // A folder listing reads only the header and shows its depth.
    CAppImage header;
    header.SetEscapeCode(-1);
    ASSERT_TRUE(header.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << header.LastError();
    EXPECT_FALSE(header.HasPixels());
    // The depth announced without pixels must equal the depth that a full decode of the same file
    // arrives at, so a listing and an opened picture agree.
    EXPECT_EQ(again.BitsPerPixel(), header.BitsPerPixel()) << c.name << " header-only read";
}

// The 24-bit pictures come out as JPEG and need a tolerance of 12. The palette, grey and bilevel
// pictures use lossless coding and must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Depths, WritesFilesToolsRead,
    ::testing::Values(WriteCase{"rgb", 24, false, false, "RGB color", "JPEG", 12},
                      WriteCase{"rgb_alpha", 24, false, true, "RGB color", "JPEG", 12, true},
                      WriteCase{"grey_ramp", 8, true, false, "min-is-black", "LZW", 0},
                      WriteCase{"palette", 8, false, false, "palette color", "LZW", 0},
                      WriteCase{"palette_alpha", 8, false, true, "palette color", "LZW", 0},
                      WriteCase{"sixteen_greys", 4, true, false, "min-is-black", "LZW", 0},
                      WriteCase{"sixteen_colours", 4, false, false, "palette color", "LZW", 0},
                      WriteCase{"black_first", 1, true, false, "min-is-white", "CCITT Group 4", 0},
                      WriteCase{"white_first", 1, false, false, "min-is-white", "CCITT Group 4", 0}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The library keeps alpha unmultiplied in memory and writes it as
// unassociated samples: a picture with nearly transparent pixels comes back
// exactly, and the file holds the colours as they were.
TEST(TiffWrite, FaintAlphaSurvivesASaveAndALoad)
{
    // Faint alpha is where multiplied storage would lose the colour. A red of 200 at alpha 2 would
    // be stored as 2 and come back as 255, so an exact match in the upper half shows that the
    // colours were not multiplied.
    RgbaImage picture(64, 16);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = static_cast<uint8_t>(x * 4 + y);
            p[1] = static_cast<uint8_t>(255 - x * 3);
            p[2] = static_cast<uint8_t>(y * 16 + x % 7);
            p[3] = static_cast<uint8_t>(y < 8 ? x / 2 : x * 4);  // 0..31 in the upper half
        }
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(picture, &image));
    // A 24-bit picture is written as JPEG when it carries no usable option, and that would change
    // the samples. LZW makes the exact comparisons below possible.
    image.SetFormatOption(COMPRESSION_LZW, IMAGE_TYPE_TIF);
    testutil::TempDir dir;
    const std::string file = dir.File("faint.tif");
    ASSERT_TRUE(image.SaveToFile(file.c_str(), IMAGE_TYPE_TIF)) << image.LastError();

    // The file is opened with libtiff directly, so the stored samples are checked without the
    // library's own decoder, which could hide a conversion that it undoes itself.
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(nullptr, tif);
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    // libtiff returns a pointer into its own storage here, so the array belongs to the open file
    // and must not be freed or used after TIFFClose.
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds));
    ASSERT_EQ(1, count);
    EXPECT_EQ(EXTRASAMPLE_UNASSALPHA, kinds[0]);
    std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)));
    int wrong = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
        ASSERT_GE(TIFFReadScanline(tif, line.data(), uint32_t(y), 0), 0);
        // Stored samples lie in the order red, green, blue, alpha, the same as in the picture, so
        // each pixel is one comparison of four bytes. The failures are counted instead of reported
        // one by one, and the count is checked after the file is closed.
        for (int32_t x = 0; x < picture.width; ++x)
            wrong += memcmp(&line[size_t(x) * 4], picture.At(x, y), 4) != 0;
    }
    TIFFClose(tif);
    EXPECT_EQ(0, wrong) << "stored samples differ from the picture";

    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(file.c_str(), IMAGE_TYPE_TIF)) << again.LastError();
    EXPECT_EQ("", testutil::CompareRgba(picture, testutil::ToRgba(again), 0, true));
}

TEST(TiffWrite, JpegQualityFollowsTheSaveQuality)
{
    testutil::TempDir dir;
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(64, 64, false), &image));
    size_t sizes[2] = {0, 0};
    const uint8_t qualities[2] = {20, 95};
    // The same image is saved twice with nothing but the quality changed, so a difference in
    // length comes from that setting. The test relies on JPEG being the choice for a 24-bit
    // picture without a stored compression.
    for (int i = 0; i < 2; ++i) {
        image.SetSaveQuality(qualities[i]);
        const std::string file = dir.File("q" + std::to_string(qualities[i]) + ".tif");
        ASSERT_TRUE(image.SaveToFile(file.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(testutil::ReadFileBytes(file, &bytes));
        sizes[i] = bytes.size();
    }
    EXPECT_LT(sizes[0], sizes[1]) << "quality 20 should give a smaller file than 95";
}

// ---- The compression kept on re-saving ----

struct ResaveCase {
    const char* name;
    uint32_t depth;
    bool greyRamp;
    uint32_t stored;    // the option word, as a decode leaves it
    uint32_t expected;  // what the file must say
};

class KeepsOnlyEncodableCompression : public ::testing::TestWithParam<ResaveCase> {};

// A wish for a compression is put into the option word, the picture is written, and the decoder
// then reports which compression the file really has. The pixels are compared as well, so a scheme
// that is accepted but garbles the picture also fails.
TEST_P(KeepsOnlyEncodableCompression, CompressionTagOfTheSavedFile)
{
    const ResaveCase& c = GetParam();
    CAppImage image;
    if (c.depth == 24) {
        ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(24, 16, false), &image));
    } else {
        ASSERT_TRUE(image.AllocateDib(24, 16, c.depth, IMAGE_TYPE_UNKNOWN));
        testutil::FillPattern(&image);
        if (c.greyRamp)
            image.SetGreyPalette();
    }
    image.SetFormatOption(c.stored, IMAGE_TYPE_TIF);
    // The stream has no buffer of its own until OpenGrowable; the encoder then extends it as it
    // writes.
    CPxMemoryStream stream;
    stream.OpenGrowable();
    ASSERT_TRUE(image.WriteStream(&stream, IMAGE_TYPE_TIF)) << c.name << ": " << image.LastError();

    const int32_t length = stream.Length();
    // Begin and end of the range come from two separate calls, so TakeBuffer(false) has to return
    // the same pointer both times. The length is read beforehand.
    std::vector<uint8_t> bytes(stream.TakeBuffer(false), stream.TakeBuffer(false) + length);
    CPxImageTIF decoded;
    ASSERT_TRUE(DecodeBytes(bytes, &decoded)) << c.name << ": " << decoded.LastError();
    EXPECT_EQ(c.expected, decoded.FormatOption(IMAGE_TYPE_TIF)) << c.name;
    // 7 is the JPEG result in the table, the one outcome here that changes colours, so it gets the
    // same allowance of 12 as the write tests. Other results must be exact.
    const int tolerance = c.expected == 7 ? 12 : 0;
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(decoded), tolerance, false))
        << c.name;
}

// A compression that suits the depth is kept. Otherwise the picture falls back by depth: 4 for
// bilevel, 5 for four and eight bits, and 7 for 24 bits. Palette pictures show the finer point:
// JPEG stays on a grey ramp but becomes 5 on a real palette, since averaging palette indexes would
// give unrelated colours.
INSTANTIATE_TEST_SUITE_P(
    Table, KeepsOnlyEncodableCompression,
    ::testing::Values(ResaveCase{"fax_on_bilevel", 1, true, 4, 4}, ResaveCase{"g3_on_bilevel", 1, true, 3, 3},
                      ResaveCase{"lzw_on_bilevel", 1, true, 5, 5}, ResaveCase{"fax_on_grey", 8, true, 4, 5},
                      ResaveCase{"fax_on_rgb", 24, false, 4, 7}, ResaveCase{"jpeg_on_grey", 8, true, 7, 7},
                      ResaveCase{"jpeg_on_palette", 8, false, 7, 5}, ResaveCase{"jpeg_on_sixteen_colours", 4, false, 7, 5},
                      ResaveCase{"jpeg_on_bilevel", 1, true, 7, 4}, ResaveCase{"old_jpeg_on_rgb", 24, false, 6, 7},
                      ResaveCase{"thunderscan_on_sixteen_greys", 4, true, 32809, 5},
                      ResaveCase{"next_on_bilevel", 1, true, 32766, 4}, ResaveCase{"sgilog_on_rgb", 24, false, 34676, 7},
                      ResaveCase{"packbits_on_rgb", 24, false, 32773, 32773},
                      ResaveCase{"deflate_on_palette", 8, false, 8, 8}, ResaveCase{"none_on_rgb", 24, false, 1, 1},
                      ResaveCase{"unknown_number_on_rgb", 24, false, 12345, 7}),
    [](const ::testing::TestParamInfo<ResaveCase>& info) { return std::string(info.param.name); });

// No option is set between loading and saving, so the compression can reach the second file just
// by being remembered from the first. Group 4 is lossless, which is why the two files must look
// identical to ImageMagick.
TEST(TiffResave, FaxFileKeepsGroupFourAndMinIsWhite)
{
    testutil::TempDir dir;
    const std::string source = dir.File("pattern.pam");
    const std::string fax = dir.File("fax.tif");
    const std::string again = dir.File("again.tif");
    ASSERT_TRUE(testutil::WritePnm(source, testutil::MakePattern(50, 20, false), false));
    std::string error;
    const std::string make = std::string(testutil::kConvert) + " " + testutil::Quote(source) +
                             " -monochrome -compress Group4 " + testutil::Quote(fax);
    ASSERT_EQ(0, testutil::RunCommand(make, &error)) << error;
    CAppImage image;
    ASSERT_TRUE(image.LoadFromFile(fax.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
    EXPECT_EQ(4u, image.FormatOption(IMAGE_TYPE_TIF));
    ASSERT_TRUE(image.SaveToFile(again.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
    const std::string info = TiffInfo(again);
    EXPECT_NE(std::string::npos, info.find("CCITT Group 4")) << info;
    EXPECT_NE(std::string::npos, info.find("min-is-white")) << info;
    RgbaImage original, resaved;
    ASSERT_TRUE(testutil::ReadWithImageMagick(fax, &original, &error)) << error;
    ASSERT_TRUE(testutil::ReadWithImageMagick(again, &resaved, &error)) << error;
    EXPECT_EQ("", testutil::CompareRgba(original, resaved, 0, false));
}

// A 1-bit picture is black and white only when its palette says so: two
// other colours survive a save, read back here and by ImageMagick, whatever
// compression the picture came with (fax coding included).
TEST(TiffWrite, TwoColourPictureKeepsItsColours)
{
    testutil::TempDir dir;
    const PxRGBQuad colours[2] = {{30, 40, 200, 0}, {20, 180, 240, 0}};  // entry 0 the darker
    // The palette and the remembered compression vary independently, because the danger lies in
    // their combination: fax coding stores no palette, so it would turn these two colours into
    // black and white.
    struct Case {
        const char* name;
        PxRGBQuad first;
        PxRGBQuad second;
        uint32_t compression;  // the option the picture carries, 0 for none
    };
    const Case cases[] = {
        {"two colours", colours[0], colours[1], 0},
        {"two colours read from a fax file", colours[0], colours[1], 4},
        {"two colours, the lighter first", colours[1], colours[0], 5},
        {"white and black", {255, 255, 255, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(9, 5, 1, IMAGE_TYPE_UNKNOWN));
        const PxRGBQuad palette[2] = {c.first, c.second};
        image.SetPaletteEntries(palette, 2);
        // Index 1 lies on a diagonal: columns 0, 3 and 6 in the first row, 1, 4 and 7 in the
        // second. Rows that are shifted, or exchanged with their neighbours, therefore show. Nine
        // pixels also need a second, mostly empty byte.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 9; ++x)
                image.WritePixelIndex(x, y, uint8_t((x + 2 * y) % 3 == 0));
        image.SetFormatOption(c.compression, IMAGE_TYPE_TIF);
        // The helper's own ASSERT would end the helper and nothing more. The wrapper makes a fatal
        // failure inside it stop this test too, and the trace above adds the case's name to the
        // message.
        ASSERT_NO_FATAL_FAILURE(testutil::ExpectSavedExactly(image, dir.File("two.tif"), IMAGE_TYPE_TIF));
    }
}

// ---- Pages and the dimension read ----

class TiffPages : public ::testing::Test {
protected:
    // Several input files on one ImageMagick command line become the pages of one TIFF. The page
    // files stay in the directory as references for the tests. A fatal failure in SetUp makes
    // gtest skip the test body, so the tests can count on m_file being there.
    void SetUp() override
    {
        // Three pages of different sizes.
        const int32_t widths[3] = {20, 31, 17};
        const int32_t heights[3] = {10, 12, 25};
        std::string sources;
        for (int i = 0; i < 3; ++i) {
            const std::string page = m_dir.File("page" + std::to_string(i) + ".pam");
            ASSERT_TRUE(testutil::WritePnm(page, testutil::MakePattern(widths[i], heights[i], false), false));
            sources += testutil::Quote(page) + " ";
        }
        m_file = m_dir.File("pages.tif");
        std::string error;
        ASSERT_EQ(0, testutil::RunCommand(std::string(testutil::kConvert) + " " + sources + "-depth 8 -compress lzw " +
                                              testutil::Quote(m_file),
                                          &error))
            << error;
    }
    testutil::TempDir m_dir;
    std::string m_file;
};

// The frame is chosen before loading and counts from zero. The page count must be 3 whichever page
// is read, so it cannot be derived from the selected frame.
TEST_F(TiffPages, FrameSelectsThePage)
{
    for (int32_t frame = 0; frame < 3; ++frame) {
        RgbaImage expected;
        std::string error;
        const std::string page = m_dir.File("page" + std::to_string(frame) + ".pam");
        ASSERT_TRUE(testutil::ReadPnm(page, &expected, &error)) << error;
        CAppImage image;
        image.SelectFrame(frame);
        ASSERT_TRUE(image.LoadFromFile(m_file.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
        EXPECT_EQ(3, image.FrameCount());
        EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false)) << "page " << frame;
    }
}

// The frames are the first one past the end, a negative one, and one that does not fit in sixteen
// bits. They must fail in the same way, yet the caller still learns how many pages exist and can
// choose again.
TEST_F(TiffPages, MissingPageFailsButReportsThePageCount)
{
    struct Case { int32_t frame; };
    for (const Case c : {Case{3}, Case{-1}, Case{70000}}) {
        CAppImage image;
        image.SelectFrame(c.frame);
        FILE* file = fopen(m_file.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        EXPECT_FALSE(image.ReadStdioFile(file, IMAGE_TYPE_TIF)) << "frame " << c.frame;
        fclose(file);
        EXPECT_STREQ("Error: page not present in TIFF file", image.LastError()) << "frame " << c.frame;
        EXPECT_EQ(3, image.FrameCount()) << "frame " << c.frame;
        EXPECT_FALSE(image.HasPixels());
    }
}

// The sign of the escape code decides: -1 asks for the dimensions and counts as success, although
// LastError then holds a text, while 1 cancels and counts as failure. The page count is filled in
// either way, so it has to be set before the code is acted upon.
TEST_F(TiffPages, EscapeReadsDimensionsOrCancels)
{
    CAppImage measured;
    measured.SelectFrame(1);
    measured.SetEscapeCode(-1);
    ASSERT_TRUE(measured.LoadFromFile(m_file.c_str(), IMAGE_TYPE_TIF)) << measured.LastError();
    EXPECT_EQ(31, measured.Width());
    EXPECT_EQ(12, measured.Height());
    EXPECT_EQ(3, measured.FrameCount());
    EXPECT_FALSE(measured.HasPixels());
    EXPECT_STREQ("output dimensions returned", measured.LastError());

    CAppImage cancelled;
    cancelled.SetEscapeCode(1);
    FILE* file = fopen(m_file.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    EXPECT_FALSE(cancelled.ReadStdioFile(file, IMAGE_TYPE_TIF));
    fclose(file);
    EXPECT_STREQ("Cancelled", cancelled.LastError());
    EXPECT_EQ(3, cancelled.FrameCount());
    EXPECT_FALSE(cancelled.HasPixels());
}

// Asking for the size alone must not skip the check of the file type. The bytes are a complete
// one-pixel PGM, which shows that a valid picture of another format is refused as well.
TEST(TiffDimensions, ANonTiffFailsEvenWhenOnlyTheSizeIsAsked)
{
    std::vector<uint8_t> bytes = {'P', '5', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 0};
    CPxImageTIF image;
    image.SetEscapeCode(-1);
    EXPECT_FALSE(DecodeBytes(bytes, &image));
    EXPECT_STREQ("Error encountered while opening TIFF file", image.LastError());
}

// ---- Crafted files ----

struct CraftedCase {
    const char* name;
    std::vector<uint8_t> file;
    int32_t width;
    int32_t height;
    // The depth after decoding: 2-bit grey and a 1-bit palette both become 8, whereas plain
    // min-is-black bilevel stays at 1.
    uint16_t depth;
    // Expected red, green, blue, alpha of each pixel, top row first.
    std::vector<std::vector<uint8_t>> pixels;
    // One level covers the rounding when samples are scaled to 8 bits. The CIELAB case widens it
    // to 8, because its whole-number coordinates miss the exact colours slightly.
    int tolerance = 1;
};

// Puts the low byte first, to agree with the byte order mark that TiffBuilder writes: 0x8000
// becomes the bytes 00 80.
std::vector<uint8_t> Sixteen(std::initializer_list<uint16_t> samples)
{
    std::vector<uint8_t> out;
    for (uint16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(s >> 8));
    }
    return out;
}

TEST(TiffCrafted, SampleLayoutsDecodeToTheirColours)
{
    // Two strips can be worked out by hand. 0x1B is 00 01 10 11 in binary, the 2-bit samples 0 to
    // 3, which become 0, 85, 170 and 255. 0x40 starts with the bits 0, 1, 0, and since a colour
    // map lists the reds, then the greens, then the blues, entry 0 is red and entry 1 is blue.
    const std::vector<CraftedCase> cases = {
        // Two 16-bit grey rows in one strip of 16 bytes, where the 8-bit
        // image holds 8: the second row comes from the strip's second half.
        {"sixteen_bit_grey_one_strip",
         Basic(4, 2, 16, 1, 1).Build(Sixteen({0x0000, 0xFFFF, 0x0000, 0xFFFF, 0x8000, 0x4000, 0x2000, 0x1000})), 4, 2, 8,
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255},
          {128, 128, 128, 255}, {64, 64, 64, 255}, {32, 32, 32, 255}, {16, 16, 16, 255}}},
        {"sixteen_bit_min_is_white", Basic(2, 1, 16, 1, 0).Build(Sixteen({0x0000, 0xFFFF})), 2, 1, 8,
         {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"two_bit_grey_spreads_over_all_levels", Basic(4, 1, 2, 1, 1).Build({0x1B}), 4, 1, 8,
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        {"one_bit_palette_uses_its_map",
         Basic(3, 1, 1, 1, 3).Short(320, {0xFFFF, 0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF}).Build({0x40}), 3, 1, 8,
         {{255, 0, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}}},
        {"grey_alpha_sixteen_bits", Basic(1, 1, 16, 2, 1).Short(338, {2}).Build(Sixteen({0x8000, 0x4000})), 1, 1, 8,
         {{128, 128, 128, 64}}},
        // White, black, and the published D65 L*a*b* of sRGB red, green and
        // blue (53.2 80.1 67.2; 87.7 -86.2 83.2; 32.3 79.2 -107.9); whole a
        // and b move these gamut corners by a few levels.
        {"cielab_reference_colours",
         Basic(5, 1, 8, 3, 8).Build({255, 0, 0, 0, 0, 0, 136, 80, 67, 224, 256 - 86, 83, 82, 79, 256 - 108}), 5, 1, 24,
         {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}, 8},
        {"min_is_black_bilevel", Basic(8, 1, 1, 1, 1).Build({0xF0}), 8, 1, 1,
         {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
          {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}},
    };
    for (const CraftedCase& c : cases) {
        CPxImageTIF image;
        // A failed decode ends the test here, as do wrong dimensions, because the pixel loop below
        // would otherwise index a picture of another size.
        ASSERT_TRUE(DecodeBytes(c.file, &image)) << c.name << ": " << image.LastError();
        ASSERT_EQ(c.width, image.Width()) << c.name;
        ASSERT_EQ(c.height, image.Height()) << c.name;
        EXPECT_EQ(c.depth, image.BitsPerPixel()) << c.name;
        const RgbaImage seen = testutil::ToRgba(image);
        // The expected pixels are listed row by row, so pixel i lies in column i % width of row i
        // / width. In a picture four wide, pixel 5 is the second pixel of the second row.
        for (int32_t i = 0; i < c.width * c.height; ++i) {
            const uint8_t* p = seen.At(i % c.width, i / c.width);
            const std::vector<uint8_t> actual = {p[0], p[1], p[2], p[3]};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(c.pixels[i][k], actual[k], c.tolerance) << c.name << ", pixel " << i << ", channel " << k;
        }
    }
}

TEST(TiffCrafted, DamagedFilesFailWithTheirMessage)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    };
    std::vector<uint8_t> rgbData(4 * 3 * 3, 100);
    std::vector<uint8_t> truncatedTiles = Basic(4, 4, 8, 1, 1).Build(std::vector<uint8_t>(16, 1));
    // The messages are compared in full, so punctuation counts: the grey strip and tile messages
    // end in an exclamation mark and the RGB one does not. The offset of 100000 lies far behind
    // the end of these small files. A picture of 70000 x 70000 has 4,900,000,000 pixels, more than
    // 32 bits can count, so the limit must be checked in wider arithmetic.
    const std::vector<Case> cases = {
        {"not_a_tiff", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "Error encountered while opening TIFF file"},
        {"empty", {}, "Error encountered while opening TIFF file"},
        {"grey_strip_beyond_the_end", Basic(4, 4, 8, 1, 1).Long(273, {100000}).Build(std::vector<uint8_t>(16, 1)),
         "Corrupted TIFF file!"},
        {"rgb_strip_beyond_the_end", Basic(4, 3, 8, 3, 2).Long(273, {100000}).Build(rgbData), "Corrupted TIFF file"},
        {"grey_tile_beyond_the_end",
         Basic(4, 4, 8, 1, 1).Long(322, {16}).Long(323, {16}).Long(324, {100000}).Long(325, {256}).Build({}),
         "Corrupted tiled TIFF file!"},
        {"larger_than_the_pixel_limit", Basic(70000, 70000, 8, 1, 1).Build(std::vector<uint8_t>(16, 1)),
         "The picture is too large: 70000 x 70000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        {"no_width", Basic(0, 4, 8, 1, 1).Build(std::vector<uint8_t>(16, 1)), "Error encountered while opening TIFF file"},
    };
    for (const Case& c : cases) {
        CPxImageTIF image;
        EXPECT_FALSE(DecodeBytes(c.file, &image)) << c.name;
        EXPECT_STREQ(c.message, image.LastError()) << c.name;
    }
}

// Strips and tiles that declare far more than the file holds; libtiff
// accepts them (with warnings) and would allocate and clear a buffer of the
// declared size for each.
TEST(TiffCrafted, ImpossibleSizesFailAtOnce)
{
    const std::vector<uint8_t> zlibBits = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Every strip of a 500 x 500 picture in 16-row strips points at the
    // same few bytes.
    auto manySamples = [&](uint32_t samples) {
        // A picture of 500 rows in strips of 16 needs 32 strips, hence 32 offsets and lengths,
        // each naming the same eight bytes. With 14849 samples a strip declares 500 * 16 * 14849 =
        // 118,792,000 bytes, and with 65535 samples 524,280,000.
        return TiffBuilder()
            .Long(256, {500}).Long(257, {500}).Short(258, {8}).Short(259, {8}).Short(262, {2})
            .Short(277, {samples}).Long(278, {16})
            .Long(273, std::vector<uint32_t>(32, 8))
            .Long(279, std::vector<uint32_t>(32, static_cast<uint32_t>(zlibBits.size())))
            .Build(zlibBits);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Each case sets a large declared size against eight bytes of data. A tile of 4096 x 4096 with
    // three samples declares 50,331,648 bytes, the LZW strip 512,000,000 and the fax strip
    // 450,000,000. The cases cover different schemes because the ratio that is still believable
    // differs between them.
    const std::vector<Case> cases = {
        {"deflate_strips_of_14849_samples", manySamples(14849)},
        {"deflate_strips_of_65535_samples", manySamples(65535)},
        {"grey_with_forty_extra_samples", Basic(64, 64, 8, 41, 1).Short(259, {8}).Build(zlibBits)},
        {"deflate_tiles_far_beyond_the_file",
         Basic(8192, 8192, 8, 3, 2).Short(259, {8}).Long(322, {4096}).Long(323, {4096})
             .Long(324, {8, 8, 8, 8}).Long(325, std::vector<uint32_t>(4, 8)).Build(zlibBits)},
        {"lzw_strip_far_beyond_the_file",
         Basic(8000, 8000, 16, 4, 2).Short(259, {5}).Short(338, {2}).Build(zlibBits)},
        {"packbits_strip_far_beyond_the_file", Basic(4000, 4000, 8, 1, 1).Short(259, {32773}).Build(zlibBits)},
        {"fax_strip_far_beyond_the_file", Basic(60000, 60000, 1, 1, 0).Short(259, {4}).Build(zlibBits)},
        {"strip_byte_count_beyond_the_file",
         Basic(64, 64, 8, 1, 1).Short(259, {8}).Long(279, {0x7FFFFFF0}).Build(zlibBits)},
    };
    for (const Case& c : cases) {
        // Scale 0 takes the ordinary decode and 4 the reduced one. Both have to refuse the file
        // before starting, with the same message.
        for (uint8_t scale : {0, 4}) {
            CPxImageTIF image;
            image.SetDecodeScale(scale);
            EXPECT_FALSE(DecodeBytes(c.file, &image)) << c.name << ", scale " << int(scale);
            EXPECT_STREQ("Corrupted TIFF file", image.LastError()) << c.name << ", scale " << int(scale);
            // Refused before any buffer, row, strip or tile of the declared
            // size: those cost seconds and hundreds of megabytes.
            EXPECT_EQ(0u, image.DecodeWorkBytes()) << c.name << ", scale " << int(scale);
            EXPECT_FALSE(image.HasPixels()) << c.name << ", scale " << int(scale);
        }
    }
    // The measure sees a decode's work: a sound file of this shape costs
    // at least its picture.
    const std::vector<uint8_t> sound = Basic(4, 4, 8, 1, 1).Build(std::vector<uint8_t>(16, 1));
    for (uint8_t scale : {0, 4}) {
        CPxImageTIF image;
        image.SetDecodeScale(scale);
        ASSERT_TRUE(DecodeBytes(sound, &image)) << image.LastError();
        EXPECT_GE(image.DecodeWorkBytes(), 16u) << "scale " << int(scale);
    }
}

// Flat pictures reach each scheme's highest ratios; the size checks must
// leave them readable.
TEST(TiffCrafted, HighlyCompressedFilesStillRead)
{
    struct Case {
        const char* name;
        uint16_t compression;
        uint16_t bits;
        uint32_t side;
        // Compared with the decoded size divided by the file size. It keeps the test meaningful:
        // if a libtiff compressed worse than expected, the case would fail instead of quietly
        // testing an ordinary file.
        uint64_t leastRatio;  // what the file must reach to be a case at all
    };
    // The side lengths are chosen to reach the ratios. PackBits packs at most 128 equal bytes into
    // two, so a row of 1500 takes 12 runs or 24 bytes, a ratio of 62.5 and just above the 60
    // demanded. The fax picture decodes to 4,500,000 bytes and must fit into 4,500.
    const Case cases[] = {
        {"deflate", COMPRESSION_ADOBE_DEFLATE, 8, 2000, 500},
        {"lzw", COMPRESSION_LZW, 8, 2000, 500},
        {"packbits", COMPRESSION_PACKBITS, 8, 1500, 60},
        {"group_four_fax", COMPRESSION_CCITTFAX4, 1, 6000, 1000},
    };
    testutil::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File(std::string(c.name) + ".tif");
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(nullptr, tif);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, c.side);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, c.side);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
        // Zero means white here, so the rows of zeros written below are a white picture, and the
        // corner pixel is expected to read 255.
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
        // The whole picture forms one strip, which gives the size check the largest declared strip
        // to weigh against the few bytes stored.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.side);
        // The level is a setting of the deflate codec, which libtiff knows about once the
        // compression tag has been set, so it has to come after it.
        if (c.compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 9);
        // The scanline size is computed from the width, the bits and the samples, so the tags must
        // be in place before it is asked for.
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)), 0);
        for (uint32_t y = 0; y < c.side; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, line.data(), y, 0), 0) << c.name;
        // Closing writes out the remaining data and the tag table. The bytes read back below would
        // not be a complete TIFF before this.
        TIFFClose(tif);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));
        const uint64_t decoded = uint64_t(c.side) * c.side * c.bits / 8;
        ASSERT_GE(decoded / bytes.size(), c.leastRatio) << c.name << ": not the compression ratio this case is for";
        for (uint8_t scale : {0, 8}) {
            CPxImageTIF image;
            image.SetDecodeScale(scale);
            ASSERT_TRUE(DecodeBytes(bytes, &image)) << c.name << ", scale " << int(scale) << ": " << image.LastError();
            const PxRGBQuad corner = image.PeekPixelColor(0, 0);
            EXPECT_EQ(255, corner.rgbRed) << c.name << ", scale " << int(scale);
        }
    }
}

TEST(TiffCrafted, ResolutionAndPositionAreRead)
{
    struct Case {
        const char* name;
        uint32_t unit;
        uint32_t numerator, denominator;
        int32_t dpi;
    };
    // 118.11 dots per centimetre times 2.54 is 299.9994, so the reader has to round to get 300
    // rather than cut to 299. A resolution of zero must not reach the image and gives 96 instead.
    const Case cases[] = {{"centimetres", 3, 11811, 100, 300}, {"inches", 2, 72, 1, 72}, {"zero", 2, 0, 1, 96}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = Basic(1, 1, 8, 1, 1)
                                              .Short(296, {c.unit})
                                              .Rational(282, c.numerator, c.denominator)
                                              .Rational(283, c.numerator, c.denominator)
                                              .Rational(286, 5, 1)
                                              .Rational(287, 7, 2)
                                              .Build({0});
        CPxImageTIF image;
        ASSERT_TRUE(DecodeBytes(file, &image)) << c.name << ": " << image.LastError();
        EXPECT_EQ(c.dpi, image.HorizontalDpi()) << c.name;
        EXPECT_EQ(c.dpi, image.VerticalDpi()) << c.name;
        // The positions are taken as plain numbers, the same in each unit: 5/1 gives 5, and 7/2
        // loses its fraction and gives 3.
        EXPECT_EQ(5, image.m_info.offsetX) << c.name;
        EXPECT_EQ(3, image.m_info.offsetY) << c.name;
    }
}

// ---- Reduced-size reading ----

// The full decode shrunk by Resize, the reference for a reduced read.
RgbaImage ShrunkFullDecode(const std::vector<uint8_t>& file, uint8_t scale, CPxImageTIF* full)
{
    // On failure an empty picture is returned, and the caller finds the reason in full's
    // LastError. ReducedRead checks for a width above zero for this purpose.
    if (!DecodeBytes(file, full))
        return RgbaImage();
    int32_t width = 0, height = 0;
    // This image never holds a picture. It carries the scale so that ReducedDecodeSize can be
    // asked for the size, which keeps the rounding rule in one place instead of repeating it in
    // the tests.
    CPxImage sizer;
    sizer.SetDecodeScale(scale);
    sizer.ReducedDecodeSize(full->Width(), full->Height(), &width, &height);
    // Raising to 24 bits first makes Resize average colours; averaging palette indexes would give
    // unrelated ones. The caller's image itself is raised, so after this call full no longer shows
    // the depth the file decoded to.
    if (full->BitsPerPixel() != 24 && !full->RaiseDepth(24))
        return RgbaImage();
    CPxImage shrunk;
    if (!full->Resize(width, height, 0, &shrunk))
        return RgbaImage();
    return testutil::ToRgba(shrunk);
}

// Strips of seven rows do not line up with blocks of two, so every second strip boundary cuts
// through a block. The rows at the end of one strip must be carried over and averaged with the
// first row of the next.
TEST(TiffScale, DecodeScaleAveragesAcrossStripBands)
{
    testutil::TempDir dir;
    const std::string source = dir.File("pattern.pam");
    const std::string file = dir.File("rgb.tif");
    ASSERT_TRUE(testutil::WritePnm(source, testutil::MakePattern(101, 61, false), false));
    std::string error;
    ASSERT_EQ(0, testutil::RunCommand(std::string(testutil::kConvert) + " " + testutil::Quote(source) +
                                          " -depth 8 -define tiff:rows-per-strip=7 " + testutil::Quote(file),
                                      &error))
        << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testutil::ReadFileBytes(file, &bytes));

    struct Case { uint8_t scale; int32_t width, height; };
    // The expected sizes show how a scale is understood: 3 gives the same 50 x 30 as 2, 0 leaves
    // the picture whole, and 200 gives 12 x 7, which is 101 and 61 divided by 8. Remainders are
    // dropped.
    for (const Case c : {Case{2, 50, 30}, Case{3, 50, 30}, Case{0, 101, 61}, Case{200, 12, 7}}) {
        CPxImageTIF full;
        const RgbaImage expected = ShrunkFullDecode(bytes, c.scale, &full);
        CPxImageTIF reduced;
        reduced.SetDecodeScale(c.scale);
        ASSERT_TRUE(DecodeBytes(bytes, &reduced)) << reduced.LastError();
        ASSERT_EQ(c.width, reduced.Width()) << "scale " << int(c.scale);
        ASSERT_EQ(c.height, reduced.Height()) << "scale " << int(c.scale);
        EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(reduced), 1, false)) << "scale " << int(c.scale);
    }
}

// How a file of the reduced-read table is laid out.
struct StoredLayout {
    // Decides which rule StoredSample applies, and whether WriteStoredLayout adds an ink set or a
    // colour map to the file.
    uint16_t photometric;
    uint16_t samples;
    uint16_t bits;
    uint16_t compression;
    uint32_t rowsPerStrip;  // 0: one strip
    uint32_t tileSize;      // 0: strips
    // The last two members have defaults, so most table rows stop before them. A row that sets an
    // orientation without alpha has to write the 0 here.
    uint16_t extra = 0;     // an EXTRASAMPLE_ alpha kind, 0 for none
    uint16_t orientation = ORIENTATION_TOPLEFT;
};

// One stored sample of the picture's pixel at x, y for each layout.
uint32_t StoredSample(const StoredLayout& layout, const RgbaImage& picture, int32_t x, int32_t y, int sample)
{
    // The 8-bit picture value is scaled to the stored depth, so 200 becomes 200 * 65535 / 255 =
    // 51400 in sixteen bits. The colours need not look right for each photometric kind, because
    // the tests compare two decodes of the same file with each other.
    const uint8_t* p = picture.At(x, y);
    const uint32_t maxValue = (1u << layout.bits) - 1;
    switch (layout.photometric) {
    case PHOTOMETRIC_RGB:
        if (sample == 3)
            return p[3] * maxValue / 255;
        // Associated alpha stores colours multiplied by it.
        return (layout.extra == EXTRASAMPLE_ASSOCALPHA ? p[sample] * p[3] / 255 : p[sample]) * maxValue / 255;
    case PHOTOMETRIC_SEPARATED: return 255 - p[sample % 3] / (sample == 3 ? 2 : 1);
    case PHOTOMETRIC_CIELAB: return p[sample];
    // The column number is part of the index so that neighbouring pixels differ, and the mask
    // keeps the result within the palette of the stored depth, 0 to 15 for four bits.
    case PHOTOMETRIC_PALETTE: return (p[0] / 16 + p[1] / 3 + x) & maxValue;
    default: return sample == 1 ? p[3] * maxValue / 255 : (p[0] + p[1] + p[2]) / 3 * maxValue / 255;
    }
}

// Writes the picture with libtiff; false when libtiff refuses a step.
bool WriteStoredLayout(const StoredLayout& layout, const RgbaImage& picture, const std::string& path)
{
    // The tags that define the pixel layout are set first, since the tile and scanline sizes asked
    // for further down are computed from them. The function returns false when the file cannot be
    // opened or a write is refused.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const uint32_t width = static_cast<uint32_t>(picture.width);
    const uint32_t height = static_cast<uint32_t>(picture.height);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, layout.orientation);
    // EXTRASAMPLE_UNSPECIFIED is zero, so a layout that names it gets four samples and no tag from
    // here describing the fourth.
    if (layout.extra) {
        const uint16_t extra = layout.extra;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (layout.photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        // 256 entries serve each depth up to 8 bits, as libtiff takes as many as the bits per
        // sample require. Multiplying by 257 spreads a byte over sixteen bits, 255 becoming 65535.
        // Neighbouring indexes get unlike colours, so averaging indexes instead of colours would
        // show clearly.
        std::vector<uint16_t> reds(256), greens(256), blues(256);
        for (uint32_t i = 0; i < 256; ++i) {
            reds[i] = static_cast<uint16_t>(((i * 37) & 255) * 257);
            greens[i] = static_cast<uint16_t>(((i * 91 + 40) & 255) * 257);
            blues[i] = static_cast<uint16_t>((255 - i) * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, reds.data(), greens.data(), blues.data());
    }
    // Like the deflate level, both JPEG settings belong to the codec and need the compression tag
    // before them. The RGB colour mode makes libtiff accept RGB rows and do the conversion to
    // YCbCr itself.
    if (layout.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
        if (layout.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // Pixels as an RGB picture would give them, packed at the stored depth.
    auto packRow = [&](int32_t y, uint32_t firstColumn, uint32_t columns, uint8_t* out) {
        const uint32_t samples = layout.photometric == PHOTOMETRIC_YCBCR ? 3 : layout.samples;
        uint64_t bit = 0;
        for (uint32_t x = firstColumn; x < firstColumn + columns; ++x)
            for (uint32_t s = 0; s < samples; ++s, bit += layout.bits) {
                // A tile at the right edge reaches past the picture. Those columns are filled with
                // zeros rather than read from the picture, which has no pixels there.
                const uint32_t value = x < width ? StoredSample(layout, picture, static_cast<int32_t>(x), y, int(s)) : 0;
                if (layout.bits == 16) {
                    // libtiff takes 16-bit samples in the byte order of the host, so the value is
                    // copied as it lies in memory.
                    const uint16_t wide = static_cast<uint16_t>(value);
                    memcpy(out + bit / 8, &wide, 2);
                } else if (layout.bits == 8) {
                    out[bit / 8] = static_cast<uint8_t>(value);
                } else {
                    // Samples below eight bits are packed from the high end of the byte: the
                    // second 2-bit sample is shifted by 8 - 2 - 2 = 4. The value is ORed in, so
                    // the row has to be zeroed beforehand, which both writing loops do.
                    out[bit / 8] |= static_cast<uint8_t>(value << (8 - layout.bits - bit % 8));
                }
            }
    };
    bool written = true;
    if (layout.tileSize) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSize);
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
        const size_t rowBytes = size_t(TIFFTileRowSize(tif));
        for (uint32_t ty = 0; ty < height && written; ty += layout.tileSize)
            for (uint32_t tx = 0; tx < width && written; tx += layout.tileSize) {
                // The buffer is reused for each tile. Clearing it serves the OR in packRow and
                // also leaves zeros in the rows below the picture's bottom edge, which are not
                // packed.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t r = 0; r < layout.tileSize && ty + r < height; ++r)
                    packRow(static_cast<int32_t>(ty + r), tx, layout.tileSize, tile.data() + r * rowBytes);
                written = TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
            }
    } else {
        // A zero in the layout becomes the full height, so the picture is a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip ? layout.rowsPerStrip : height);
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)) + 8);
        for (uint32_t y = 0; y < height && written; ++y) {
            std::fill(line.begin(), line.end(), 0);
            packRow(static_cast<int32_t>(y), 0, width, line.data());
            written = TIFFWriteScanline(tif, line.data(), y, 0) >= 0;
        }
    }
    // The file is closed on the failure path as well, because a refused write ends the loops
    // instead of returning from them.
    TIFFClose(tif);
    return written;
}

// The mean of each scale x scale block of the alpha plane, for pictures
// whose sides are whole multiples of the scale.
RgbaImage BoxAveragedAlpha(const CPxImage& full, int32_t scale)
{
    // Fills just the alpha of the result; the colour bytes are not set and should not be compared.
    // At scale 4 a result pixel is the sum of 16 alphas divided by 16 with the fraction dropped,
    // hence the tolerance of one level in the caller.
    const RgbaImage pixels = testutil::ToRgba(full);
    RgbaImage out(pixels.width / scale, pixels.height / scale);
    for (int32_t v = 0; v < out.height; ++v)
        for (int32_t u = 0; u < out.width; ++u) {
            uint32_t sum = 0;
            for (int32_t y = 0; y < scale; ++y)
                for (int32_t x = 0; x < scale; ++x)
                    sum += pixels.At(u * scale + x, v * scale + y)[3];
            out.At(u, v)[3] = static_cast<uint8_t>(sum / uint32_t(scale * scale));
        }
    return out;
}

struct ReducedCase {
    const char* name;
    StoredLayout layout;
    int32_t width;
    int32_t height;
    // The requested scale, which the decoder may round down or limit, so the test works out the
    // real one from the widths.
    uint8_t scale;
};

class ReducedRead : public ::testing::TestWithParam<ReducedCase> {};

// The file is decoded in full and shrunk, then decoded again with the scale set, and the two
// results must agree within one level. Reading in strips, tiles or bands is a matter of memory and
// speed and must not show in the picture.
TEST_P(ReducedRead, EqualsTheFullDecodeShrunk)
{
    const ReducedCase& c = GetParam();
    testutil::TempDir dir;
    const std::string path = dir.File("layout.tif");
    ASSERT_TRUE(WriteStoredLayout(c.layout, HalfOpaquePattern(c.width, c.height), path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));

    CPxImageTIF full;
    // This also raises full to 24 bits if it had another depth, so below it is asked for its size,
    // alpha and pixels but not for its original depth.
    const RgbaImage expected = ShrunkFullDecode(bytes, c.scale, &full);
    ASSERT_GT(expected.width, 0) << "full decode: " << full.LastError();
    CPxImageTIF reduced;
    reduced.SetDecodeScale(c.scale);
    ASSERT_TRUE(DecodeBytes(bytes, &reduced)) << reduced.LastError();
    ASSERT_EQ(expected.width, reduced.Width());
    ASSERT_EQ(expected.height, reduced.Height());
    // A reduced picture holds averages and is expected at 24 bits. Where nothing was reduced, as
    // with scale 1 or a side shorter than the scale, the depth is left open.
    if (reduced.Width() != full.Width() || reduced.Height() != full.Height())
        EXPECT_EQ(24, reduced.BitsPerPixel());
    EXPECT_EQ(IMAGE_TYPE_TIF, reduced.Type());
    // The compression stored in the file must be remembered by a reduced read too.
    EXPECT_EQ(c.layout.compression, reduced.FormatOption(IMAGE_TYPE_TIF));
    const RgbaImage seen = testutil::ToRgba(reduced);
    EXPECT_EQ("", testutil::CompareRgba(expected, seen, 1, false));

    EXPECT_EQ(full.HasAlpha(), reduced.HasAlpha());
    // The factor really applied, which can be smaller than the one asked for: the 50 x 40 picture
    // read at scale 3 comes out 25 wide, so it is 2.
    const int32_t scale = full.Width() / reduced.Width();
    // The alpha comparison needs blocks that tile the picture exactly. With a remainder the
    // decoder's blocks are not squares of whole pixels, and BoxAveragedAlpha would not be the
    // right reference.
    if (full.HasAlpha() && full.Width() == reduced.Width() * scale && full.Height() == reduced.Height() * scale) {
        const RgbaImage alpha = BoxAveragedAlpha(full, scale);
        for (int32_t y = 0; y < alpha.height; ++y)
            for (int32_t x = 0; x < alpha.width; ++x)
                ASSERT_NEAR(alpha.At(x, y)[3], seen.At(x, y)[3], 1) << "alpha at " << x << ", " << y;
    }
}

// One strip is the hardest shape for a reduced read, as the whole picture sits behind a single
// compressed run. The abort and heap tests use this layout as well.
const StoredLayout kRgbLzwOneStrip = {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 0, 0};

// At 37 x 23 neither side is a multiple of 2 or 4, so the last blocks have to absorb a remainder,
// and strips of 3, 5 or 6 rows end inside a block. The cases that name an associated or
// unassociated alpha use 36 x 24 or 48 x 32 instead, so that the exact alpha check in the test
// applies to them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReducedRead,
    ::testing::Values(
        ReducedCase{"rgb_lzw_one_strip", kRgbLzwOneStrip, 37, 23, 4},
        ReducedCase{"rgb_deflate_strips", {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_ADOBE_DEFLATE, 5, 0}, 37, 23, 4},
        ReducedCase{"rgb_lzw_tiles", {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 0, 16}, 50, 40, 3},
        ReducedCase{"rgb_uncompressed_tiles", {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_NONE, 0, 16}, 37, 23, 2},
        ReducedCase{"rgba_unassociated_strips",
                    {PHOTOMETRIC_RGB, 4, 8, COMPRESSION_ADOBE_DEFLATE, 7, 0, EXTRASAMPLE_UNASSALPHA}, 36, 24, 4},
        ReducedCase{"rgba_associated_tiles",
                    {PHOTOMETRIC_RGB, 4, 8, COMPRESSION_LZW, 0, 16, EXTRASAMPLE_ASSOCALPHA}, 48, 32, 4},
        ReducedCase{"rgb_with_unspecified_extra_sample",
                    {PHOTOMETRIC_RGB, 4, 8, COMPRESSION_LZW, 4, 0, EXTRASAMPLE_UNSPECIFIED}, 37, 23, 4},
        ReducedCase{"grey_deflate_one_strip", {PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_ADOBE_DEFLATE, 0, 0}, 37, 23, 4},
        ReducedCase{"grey_lzw_tiles", {PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_LZW, 0, 16}, 37, 23, 2},
        ReducedCase{"grey_sixteen_bits_min_is_white", {PHOTOMETRIC_MINISWHITE, 1, 16, COMPRESSION_LZW, 6, 0}, 37, 23, 4},
        ReducedCase{"grey_two_bits", {PHOTOMETRIC_MINISBLACK, 1, 2, COMPRESSION_NONE, 3, 0}, 37, 23, 4},
        ReducedCase{"grey_alpha_strips",
                    {PHOTOMETRIC_MINISBLACK, 2, 8, COMPRESSION_ADOBE_DEFLATE, 5, 0, EXTRASAMPLE_UNASSALPHA}, 36, 24, 4},
        ReducedCase{"bilevel_g4_one_strip", {PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_CCITTFAX4, 0, 0}, 61, 23, 4},
        ReducedCase{"palette_lzw_strips", {PHOTOMETRIC_PALETTE, 1, 8, COMPRESSION_LZW, 3, 0}, 37, 23, 4},
        ReducedCase{"palette_four_bits_tiles", {PHOTOMETRIC_PALETTE, 1, 4, COMPRESSION_NONE, 0, 16}, 37, 23, 4},
        ReducedCase{"palette_one_bit", {PHOTOMETRIC_PALETTE, 1, 1, COMPRESSION_PACKBITS, 4, 0}, 37, 23, 4},
        ReducedCase{"cielab_with_alpha",
                    {PHOTOMETRIC_CIELAB, 4, 8, COMPRESSION_LZW, 0, 0, EXTRASAMPLE_UNASSALPHA}, 36, 24, 4},
        // Through the RGBA interface, band by band.
        ReducedCase{"rgb_sixteen_bits", {PHOTOMETRIC_RGB, 3, 16, COMPRESSION_ADOBE_DEFLATE, 5, 0}, 37, 23, 4},
        ReducedCase{"ycbcr_jpeg_one_strip", {PHOTOMETRIC_YCBCR, 3, 8, COMPRESSION_JPEG, 0, 0}, 48, 32, 4},
        ReducedCase{"cmyk_tiles", {PHOTOMETRIC_SEPARATED, 4, 8, COMPRESSION_LZW, 0, 16}, 37, 23, 4},
        // Decoded whole, turned, then shrunk.
        ReducedCase{"rgb_turned_clockwise",
                    {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 5, 0, 0, ORIENTATION_RIGHTTOP}, 37, 23, 4},
        ReducedCase{"grey_upside_down", {PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_LZW, 5, 0, 0, ORIENTATION_BOTRIGHT},
                    37, 23, 4},
        ReducedCase{"rgba_mirrored",
                    {PHOTOMETRIC_RGB, 4, 8, COMPRESSION_LZW, 5, 0, EXTRASAMPLE_UNASSALPHA, ORIENTATION_TOPRIGHT}, 36,
                    24, 4},
        // Sides down to one pixel, and pictures too thin to reduce at all.
        ReducedCase{"one_pixel_wide_result", kRgbLzwOneStrip, 4, 41, 4},
        ReducedCase{"one_pixel_wide_source", kRgbLzwOneStrip, 1, 40, 4},
        ReducedCase{"grey_thinner_than_the_scale", {PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_LZW, 0, 0}, 40, 3, 4},
        ReducedCase{"scale_larger_than_the_picture", kRgbLzwOneStrip, 37, 23, 200},
        ReducedCase{"scale_one", kRgbLzwOneStrip, 37, 23, 1}),
    [](const ::testing::TestParamInfo<ReducedCase>& info) { return std::string(info.param.name); });

// The progress hook has no context; the test that installs it names the
// image it stops.
CPxImage* g_stopTarget = nullptr;
// The hook raises the abort flag from this row on.
int32_t g_stopAtRow = 0;
// Counts calls of the hook, including those made after the abort, which is what the test limits.
int32_t g_rowsSeen = 0;

// Sets the image's abort flag and still returns 0, so it is the flag that has to stop the decode
// and not the return value. With no target set, the hook just counts.
int32_t StopAtRow(int32_t done, int32_t)
{
    ++g_rowsSeen;
    if (done >= g_stopAtRow && g_stopTarget)
        g_stopTarget->m_abort = 1;
    return 0;
}

TEST(TiffScale, AbortStopsAReducedReadWithinARow)
{
    // The layouts stand for the different ways a reduced read works: a single strip, tiles, 16-bit
    // colour through the RGBA interface, and a turned picture that is decoded whole first. Each
    // way needs its own check of the abort flag.
    const StoredLayout layouts[] = {
        kRgbLzwOneStrip,
        {PHOTOMETRIC_MINISBLACK, 1, 8, COMPRESSION_LZW, 0, 16},
        {PHOTOMETRIC_RGB, 3, 16, COMPRESSION_LZW, 8, 0},
        {PHOTOMETRIC_RGB, 3, 8, COMPRESSION_LZW, 8, 0, 0, ORIENTATION_LEFTBOT},
    };
    testutil::TempDir dir;
    for (const StoredLayout& layout : layouts) {
        const std::string path = dir.File("abort.tif");
        ASSERT_TRUE(WriteStoredLayout(layout, testutil::MakePattern(64, 64, false), path));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));
        CPxImageTIF image;
        image.SetDecodeScale(4);
        // The row limits below presume a step of 1; a coarser step would call the hook less often
        // and make the count meaningless.
        image.m_progressStep = 1;
        image.m_progressProc = StopAtRow;
        g_stopTarget = &image;
        g_stopAtRow = 20;
        g_rowsSeen = 0;
        EXPECT_FALSE(DecodeBytes(bytes, &image)) << "compression " << layout.compression;
        // The image ends with this pass of the loop, so the global pointer is cleared before it
        // can dangle.
        g_stopTarget = nullptr;
        EXPECT_STREQ("Cancelled", image.LastError()) << "compression " << layout.compression;
        // Counting from row 0, the 21st call reports row 20 and raises the flag. Eight further
        // calls are tolerated; a decode that ran on through its 64 rows would exceed the limit.
        EXPECT_LE(g_rowsSeen, 21 + 8) << "rows read after the abort, compression " << layout.compression;
    }
}

// Heap in use now; the sanitizer's allocator replaces malloc's counters.
uint64_t HeapInUse()
{
#ifdef ORVANE_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The counter covers the whole process, so one reading says little; the test uses the growth from
// this starting value.
uint64_t g_heapAtStart = 0;
uint64_t g_heapPeak = 0;

// Takes a reading at each progress call and keeps the largest. It runs during the decode, while
// the working buffers are still allocated, which a reading after Decode would miss.
int32_t SampleHeap(int32_t, int32_t)
{
    g_heapPeak = std::max(g_heapPeak, HeapInUse());
    return 0;
}

TEST(TiffScale, OneStripReducedReadStaysFarBelowTheFullBitmap)
{
    const int32_t width = 2000, height = 1500;
    testutil::TempDir dir;
    const std::string path = dir.File("large.tif");
    ASSERT_TRUE(WriteStoredLayout(kRgbLzwOneStrip, testutil::MakePattern(width, height, false), path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));
    // The compressed bytes and the stream over them exist before the starting value is taken, so
    // the input itself does not count as growth.
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));

    CPxImageTIF image;
    image.SetDecodeScale(4);
    image.m_progressStep = 1;
    image.m_progressProc = SampleHeap;
    g_heapAtStart = HeapInUse();
    // Starting the peak at the baseline keeps the later subtraction from going below zero, even if
    // no progress call sees a higher value.
    g_heapPeak = g_heapAtStart;
    ASSERT_TRUE(image.Decode(&stream)) << image.LastError();
    ASSERT_EQ(500, image.Width());
    // The full picture would take 2000 * 1500 * 3 = 9,000,000 bytes. The growth may reach a
    // quarter of that, 2,250,000, plus the length of the compressed file, while the 500 x 375
    // result needs 562,500.
    const uint64_t fullBitmap = uint64_t(width) * height * 3;
    const uint64_t grown = g_heapPeak - g_heapAtStart;
    // libtiff reads a compressed strip whole before decoding any of it;
    // beside it only the reduced picture, the kernel's sums and a scanline.
    EXPECT_LT(grown, bytes.size() + fullBitmap / 4)
        << "peak heap growth " << grown << " bytes, compressed file " << bytes.size();
}

// ---- Alpha kinds ----

// Files of every layout that carries an alpha sample, written sample by
// sample, so each decoded pixel can be checked against the file's own
// samples: unassociated colours come out as stored, associated ones are
// divided by their alpha with rounding.
struct AlphaLayout {
    // Names the test in the suite, and therefore has to be unique among the layouts.
    const char* name;
    uint16_t photometric;  // RGB, or min-is-black with one grey sample
    uint16_t extra;        // EXTRASAMPLE_ASSOCALPHA or EXTRASAMPLE_UNASSALPHA
    uint16_t bits;         // 8 or 16
    // Contiguous keeps the samples of a pixel together; separate stores each sample in a plane of
    // its own, so the reader must bring colour and alpha together from different strips or tiles.
    uint16_t planar;
    uint32_t tileSize;  // 0: strips of five rows
    uint16_t compression;
};

// The stored samples of pixel n, colour samples first and alpha last, at
// the layout's depth. Half the pixels are nearly transparent (below 32 of
// 255); associated colours stay within their alpha except every 17th pixel,
// which must clamp.
std::vector<uint32_t> AlphaPixelSamples(const AlphaLayout& layout, uint32_t n)
{
    // The result depends on nothing but the layout and n, so the writer and ExpectedAlphaPixel can
    // each compute it and agree without sharing a buffer. It also means that a failing pixel can
    // be worked out again from its number.
    const uint32_t maxValue = (1u << layout.bits) - 1;
    // Mixes the bits so that neighbouring inputs give unrelated values. It has no state, which
    // keeps the samples the same from run to run.
    auto hash = [](uint32_t v) {
        v ^= v >> 16;
        v *= 0x7FEB352Du;
        v ^= v >> 15;
        v *= 0x846CA68Bu;
        return v ^ (v >> 16);
    };
    const uint32_t colours = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    // Each pixel has five consecutive inputs to itself: n * 5 + 1 for alpha and from n * 5 + 2 on
    // for the colours, so no two samples share one.
    uint32_t alpha = hash(n * 5 + 1) % (maxValue + 1);
    // At 8 bits this leaves alphas 0 to 31, and at 16 bits 0 to 8223. The rule for opaque pixels
    // comes after it and wins, so pixel 4 is opaque although its number is even.
    if (n % 2 == 0)
        alpha = alpha % ((32 * maxValue) / 255);
    if (n % 9 == 4)
        alpha = maxValue;
    std::vector<uint32_t> samples;
    for (uint32_t s = 0; s < colours; ++s) {
        uint32_t colour = hash(n * 5 + 2 + s) % (maxValue + 1);
        // The usual case brings the colour to alpha or below, and to 0 where alpha is 0. The
        // exception picks a value from alpha + 1 up to the maximum, for example 201 to 255 at
        // alpha 200. Its condition excludes full alpha, where there is no larger value and the
        // remainder would be taken by zero.
        if (layout.extra == EXTRASAMPLE_ASSOCALPHA)
            colour = (n % 17 == 5 && alpha > 0 && alpha < maxValue) ? alpha + 1 + colour % (maxValue - alpha)
                                                                     : colour % (alpha + 1);
        samples.push_back(colour);
    }
    samples.push_back(alpha);
    return samples;
}

// Writes the samples with libtiff in the layout's planes, strips or tiles.
bool WriteAlphaLayout(const AlphaLayout& layout, uint32_t width, uint32_t height, const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const uint16_t samples = layout.photometric == PHOTOMETRIC_RGB ? 4 : 2;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    const uint16_t extra = layout.extra;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    const bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    // With separate planes the file is written once per sample, each time with one value per
    // pixel. Contiguous files take a single pass with all the samples side by side, and these two
    // numbers let the same loops serve both.
    const uint32_t planes = separate ? samples : 1;
    const uint32_t perPixel = separate ? 1 : samples;
    const uint32_t bytes = layout.bits / 8;
    // Row y of plane p from column x0 on, `columns` pixels (zero past the
    // picture's right edge).
    auto packRow = [&](uint32_t y, uint32_t plane, uint32_t x0, uint32_t columns, uint8_t* out) {
        for (uint32_t x = x0; x < x0 + columns; ++x) {
            // Columns beyond the right edge get a pixel of zeros. Computing samples for them would
            // use numbers that belong to the next row.
            const std::vector<uint32_t> pixel =
                x < width ? AlphaPixelSamples(layout, y * width + x) : std::vector<uint32_t>(samples, 0);
            for (uint32_t s = 0; s < perPixel; ++s) {
                const uint32_t value = pixel[separate ? plane : s];
                uint8_t* at = out + ((x - x0) * perPixel + s) * bytes;
                if (bytes == 2) {
                    // Sixteen-bit samples are handed to libtiff in the host's byte order, and
                    // memcpy avoids assuming that the byte pointer is aligned for them.
                    const uint16_t wide = static_cast<uint16_t>(value);
                    memcpy(at, &wide, 2);
                } else {
                    *at = static_cast<uint8_t>(value);
                }
            }
        }
    };
    bool written = true;
    if (layout.tileSize) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tileSize);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tileSize);
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
        const size_t rowBytes = size_t(TIFFTileRowSize(tif));
        // The plane is the outermost loop, so one plane is finished before the next begins. After
        // a refused write the inner loops end at once for the remaining planes, and the file is
        // still closed.
        for (uint32_t plane = 0; plane < planes; ++plane)
            for (uint32_t ty = 0; ty < height && written; ty += layout.tileSize)
                for (uint32_t tx = 0; tx < width && written; tx += layout.tileSize) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t r = 0; r < layout.tileSize && ty + r < height; ++r)
                        packRow(ty + r, plane, tx, layout.tileSize, tile.data() + r * rowBytes);
                    written = TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) >= 0;
                }
    } else {
        // Strips of five rows leave three rows for the last strip of the 23-row picture, so a
        // short strip is part of each strip layout.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
        // The line need not be cleared between rows, because packRow assigns each byte of it,
        // unlike the OR packing in WriteStoredLayout.
        std::vector<uint8_t> line(size_t(TIFFScanlineSize(tif)));
        for (uint32_t plane = 0; plane < planes; ++plane)
            for (uint32_t y = 0; y < height && written; ++y) {
                packRow(y, plane, 0, width, line.data());
                written = TIFFWriteScanline(tif, line.data(), y, static_cast<uint16_t>(plane)) >= 0;
            }
    }
    TIFFClose(tif);
    return written;
}

// A sample of `bits` bits as the nearest of 256 levels.
uint32_t NearestLevel(uint32_t value, uint16_t bits)
{
    // Adding half the maximum before dividing rounds to the nearest level: 32768 of 65535 gives
    // 8388607 / 65535, which is 128. Eight-bit values come back unchanged.
    const uint32_t maxValue = (1u << bits) - 1;
    return (value * 255 + maxValue / 2) / maxValue;
}

// Red, green, blue and alpha that pixel n must decode to.
std::vector<uint32_t> ExpectedAlphaPixel(const AlphaLayout& layout, uint32_t n)
{
    // States the decoding rule independently of the decoder, from the same samples that were
    // written to the file.
    const std::vector<uint32_t> samples = AlphaPixelSamples(layout, n);
    const uint32_t alpha = samples.back();
    std::vector<uint32_t> rgba;
    for (size_t s = 0; s + 1 < samples.size(); ++s) {
        uint32_t colour = NearestLevel(samples[s], layout.bits);
        // The division uses the samples at their stored depth. For a 16-bit colour of 300 at alpha
        // 400 it gives 191, whereas reducing both to 8 bits first would leave 1 and 2, and so 128.
        // Colours above their alpha are held at 255, and with alpha 0 there is nothing to divide
        // by, so the stored colour stands.
        if (layout.extra == EXTRASAMPLE_ASSOCALPHA && alpha != 0)
            colour = std::min<uint32_t>(255, (samples[s] * 255 + alpha / 2) / alpha);
        rgba.push_back(colour);
    }
    // A grey layout has one colour sample, which stands for red, green and blue alike. Alpha is
    // appended after this, so it always ends up fourth.
    if (rgba.size() == 1)
        rgba.resize(3, rgba[0]);
    rgba.push_back(NearestLevel(alpha, layout.bits));
    return rgba;
}

class ReadsAlphaKinds : public ::testing::TestWithParam<AlphaLayout> {};

// A full decode is checked against the samples themselves. The reduced read is checked in two
// steps, first against a plain file with the same samples and then against the full decode shrunk.
TEST_P(ReadsAlphaKinds, PixelsEqualTheFilesOwnSamples)
{
    const AlphaLayout& layout = GetParam();
    testutil::TempDir dir;
    const std::string path = dir.File("alpha.tif");
    const uint32_t width = 37, height = 23;
    ASSERT_TRUE(WriteAlphaLayout(layout, width, height, path));

    CAppImage image;
    ASSERT_TRUE(image.LoadFromFile(path.c_str(), IMAGE_TYPE_TIF)) << image.LastError();
    ASSERT_EQ(int32_t(width), image.Width());
    ASSERT_EQ(int32_t(height), image.Height());
    ASSERT_TRUE(image.HasAlpha());
    const RgbaImage seen = testutil::ToRgba(image);
    int wrong = 0;
    // Stops after five wrong pixels, since a layout that is read wrongly would otherwise print up
    // to 851 failures.
    for (uint32_t n = 0; n < width * height && wrong < 5; ++n) {
        const uint8_t* p = seen.At(int32_t(n % width), int32_t(n / width));
        const std::vector<uint32_t> actual = {p[0], p[1], p[2], p[3]};
        const std::vector<uint32_t> expected = ExpectedAlphaPixel(layout, n);
        if (actual != expected) {
            ++wrong;
            ADD_FAILURE() << "pixel " << n % width << ", " << n / width << " is " << actual[0] << " " << actual[1]
                          << " " << actual[2] << " alpha " << actual[3] << ", its samples say " << expected[0] << " "
                          << expected[1] << " " << expected[2] << " alpha " << expected[3];
        }
    }

    // A reduced read takes some layouts other ways: it gives the picture
    // the plain layout of the same samples gives, which is the full decode
    // shrunk.
    AlphaLayout plain = layout;
    // Planes, tiles and compression are reset, while the photometric kind, the alpha kind and the
    // depth stay. AlphaPixelSamples looks at just those three, so both files hold identical
    // samples.
    plain.planar = PLANARCONFIG_CONTIG;
    plain.tileSize = 0;
    plain.compression = COMPRESSION_NONE;
    const std::string plainPath = dir.File("plain.tif");
    ASSERT_TRUE(WriteAlphaLayout(plain, width, height, plainPath));
    RgbaImage reducedPictures[2];
    const std::string* paths[2] = {&path, &plainPath};
    for (int i = 0; i < 2; ++i) {
        CAppImage reduced;
        reduced.SetDecodeScale(2);
        ASSERT_TRUE(reduced.LoadFromFile(paths[i]->c_str(), IMAGE_TYPE_TIF)) << reduced.LastError();
        ASSERT_TRUE(reduced.HasAlpha());
        reducedPictures[i] = testutil::ToRgba(reduced);
    }
    // The tolerance is 0 and alpha is included: the way the samples are arranged in the file may
    // not change even one level of the reduced picture.
    EXPECT_EQ("", testutil::CompareRgba(reducedPictures[1], reducedPictures[0], 0, true)) << "reduced read";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));
    CPxImageTIF full;
    // Resize works from finished 8-bit pixels while the reduced read averages on its own, so one
    // level of rounding is allowed here, and alpha is left out of this comparison.
    EXPECT_EQ("", testutil::CompareRgba(ShrunkFullDecode(bytes, 2, &full), reducedPictures[0], 1, false))
        << "reduced read against the full decode";
}

const uint16_t kAssoc = EXTRASAMPLE_ASSOCALPHA;
const uint16_t kUnassoc = EXTRASAMPLE_UNASSALPHA;
const uint16_t kContig = PLANARCONFIG_CONTIG;
const uint16_t kSeparate = PLANARCONFIG_SEPARATE;

// The RGB rows cover each combination of alpha kind, depth, planes and tiling. Over 37 x 23
// pixels, tiles of 16 leave a last column 5 pixels wide and a last row 7 high, so each tiled
// layout includes partly filled tiles.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadsAlphaKinds,
    ::testing::Values(
        AlphaLayout{"rgb_unassociated_strips", PHOTOMETRIC_RGB, kUnassoc, 8, kContig, 0, COMPRESSION_LZW},
        AlphaLayout{"rgb_unassociated_tiles", PHOTOMETRIC_RGB, kUnassoc, 8, kContig, 16, COMPRESSION_NONE},
        AlphaLayout{"rgb_unassociated_planes", PHOTOMETRIC_RGB, kUnassoc, 8, kSeparate, 0, COMPRESSION_ADOBE_DEFLATE},
        AlphaLayout{"rgb_unassociated_plane_tiles", PHOTOMETRIC_RGB, kUnassoc, 8, kSeparate, 16, COMPRESSION_LZW},
        AlphaLayout{"rgb_unassociated_16_strips", PHOTOMETRIC_RGB, kUnassoc, 16, kContig, 0, COMPRESSION_ADOBE_DEFLATE},
        AlphaLayout{"rgb_unassociated_16_tiles", PHOTOMETRIC_RGB, kUnassoc, 16, kContig, 16, COMPRESSION_LZW},
        AlphaLayout{"rgb_unassociated_16_planes", PHOTOMETRIC_RGB, kUnassoc, 16, kSeparate, 0, COMPRESSION_NONE},
        AlphaLayout{"rgb_unassociated_16_plane_tiles", PHOTOMETRIC_RGB, kUnassoc, 16, kSeparate, 16,
                    COMPRESSION_PACKBITS},
        AlphaLayout{"rgb_associated_strips", PHOTOMETRIC_RGB, kAssoc, 8, kContig, 0, COMPRESSION_NONE},
        AlphaLayout{"rgb_associated_tiles", PHOTOMETRIC_RGB, kAssoc, 8, kContig, 16, COMPRESSION_LZW},
        AlphaLayout{"rgb_associated_planes", PHOTOMETRIC_RGB, kAssoc, 8, kSeparate, 0, COMPRESSION_LZW},
        AlphaLayout{"rgb_associated_plane_tiles", PHOTOMETRIC_RGB, kAssoc, 8, kSeparate, 16, COMPRESSION_NONE},
        AlphaLayout{"rgb_associated_16_strips", PHOTOMETRIC_RGB, kAssoc, 16, kContig, 0, COMPRESSION_LZW},
        AlphaLayout{"rgb_associated_16_tiles", PHOTOMETRIC_RGB, kAssoc, 16, kContig, 16, COMPRESSION_ADOBE_DEFLATE},
        AlphaLayout{"rgb_associated_16_planes", PHOTOMETRIC_RGB, kAssoc, 16, kSeparate, 0, COMPRESSION_ADOBE_DEFLATE},
        AlphaLayout{"rgb_associated_16_plane_tiles", PHOTOMETRIC_RGB, kAssoc, 16, kSeparate, 16, COMPRESSION_NONE},
        AlphaLayout{"grey_unassociated_strips", PHOTOMETRIC_MINISBLACK, kUnassoc, 8, kContig, 0, COMPRESSION_LZW},
        AlphaLayout{"grey_unassociated_planes", PHOTOMETRIC_MINISBLACK, kUnassoc, 8, kSeparate, 0, COMPRESSION_NONE},
        AlphaLayout{"grey_associated_strips", PHOTOMETRIC_MINISBLACK, kAssoc, 8, kContig, 0, COMPRESSION_NONE},
        AlphaLayout{"grey_associated_tiles", PHOTOMETRIC_MINISBLACK, kAssoc, 8, kContig, 16, COMPRESSION_LZW},
        AlphaLayout{"grey_associated_planes", PHOTOMETRIC_MINISBLACK, kAssoc, 8, kSeparate, 16, COMPRESSION_LZW}),
    [](const ::testing::TestParamInfo<AlphaLayout>& info) { return std::string(info.param.name); });

// ---- Streams ----

TEST(TiffStream, FileInsideAStreamReadsAndWritesAtItsPosition)
{
    // TIFF stores absolute offsets counted from the start of the file. With ten bytes in front,
    // both the writer and the reader have to count from the position where they began; otherwise
    // the table offset would miss by ten.
    CAppImage image;
    ASSERT_TRUE(testutil::FromRgba(testutil::MakePattern(13, 9, false), &image));
    // 5 is the lossless choice from the re-saving table. Without it this 24-bit picture would be
    // written as JPEG and could not match exactly.
    image.SetFormatOption(5, IMAGE_TYPE_TIF);
    CPxMemoryStream stream;
    ASSERT_TRUE(stream.OpenGrowable());
    const char prefix[] = "0123456789";
    // Writes the ten digits without the terminating zero, so the TIFF starts at offset 10, the
    // position that the test seeks back to.
    stream.WriteItems(prefix, 1, 10);
    ASSERT_TRUE(image.WriteStream(&stream, IMAGE_TYPE_TIF)) << image.LastError();

    ASSERT_TRUE(stream.SeekTo(10, 0));
    CAppImage read;
    // The type is passed as unknown, so the format has to be recognised from the bytes at the
    // current position, not from those at the start of the stream.
    ASSERT_TRUE(read.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << read.LastError();
    EXPECT_EQ(IMAGE_TYPE_TIF, read.Type());
    EXPECT_EQ("", testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(read), 0, false));
}

// Each half takes away one requirement and meets the other: first a usable stream without pixels,
// then a valid image without a stream. The two distinct messages show which check refused.
TEST(TiffWrite, EncoderRefusesWithoutStreamOrPixels)
{
    CAppImage empty;
    CPxMemoryStream stream;
    stream.OpenGrowable();
    EXPECT_FALSE(empty.WriteStream(&stream, IMAGE_TYPE_TIF));
    EXPECT_STREQ("null image!!!", empty.LastError());
    CAppImage image;
    ASSERT_TRUE(image.AllocateDib(2, 2, 8, IMAGE_TYPE_UNKNOWN));
    EXPECT_FALSE(image.WriteStream(nullptr, IMAGE_TYPE_TIF));
    EXPECT_STREQ("null file handler", image.LastError());
}

}  // namespace
