// Exif reader: records from files written by exiftool in both byte orders,
// hand-built blocks for the value rules and for malformed directories, and
// the marker-section walk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/Exif.h"
#include "image/Image.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- A TIFF block builder for hand-made Exif blocks ----

enum Format : uint16_t {
    // The codes go into each directory entry as they stand. WriteDirectory also accepts a bare 8,
    // which it stores like SHORT, and a test writes 13 to get an entry rejected.
    BYTE = 1,
    ASCII = 2,
    SHORT = 3,
    LONG = 4,
    RATIONAL = 5,
    UNDEFINED = 7,
    SRATIONAL = 10,
    DOUBLE = 12
};

// WriteDirectory lays this out as 12 bytes: tag and format in two bytes each, count and value in
// four each. The count is in items, not bytes, so a RATIONAL with count 1 refers to 8 bytes of
// data. Nothing checks that the fields agree, which lets tests write impossible entries.
struct Entry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    uint32_t value;  // inline value, or the offset of the data in the block
};

// A growing byte buffer in which offsets count from the "II" or "MM" mark, not from the start of
// the payload. The usual order is to append data first and use the returned offsets in the
// entries, or to reserve room for the directory, append the data and then fill the directory in.
// Link() comes last.
class TiffBlock {
public:
    explicit TiffBlock(bool motorola) : motorola_(motorola)
    {
        // The mark, the number 42 and the offset 8 make up the 8-byte header. The last two are
        // appended after motorola_ is set, so they already follow the chosen byte order.
        bytes_ = motorola ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
        Append16(42);
        Append32(8);
    }

    bool motorola() const { return motorola_; }
    size_t size() const { return bytes_.size(); }

    // Overwrites two bytes in place and never grows the buffer, so both must already exist. Bits
    // of v above the low 16 are dropped.
    void Put16(size_t at, uint32_t v)
    {
        const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
        bytes_[at] = motorola_ ? hi : lo;
        bytes_[at + 1] = motorola_ ? lo : hi;
    }
    void Put32(size_t at, uint32_t v)
    {
        // i runs from the most significant byte to the least. For 0x11223344 the byte 0x11 goes to
        // at + 0 in Motorola order and to at + 3 in Intel order.
        for (int i = 0; i < 4; ++i)
            bytes_[at + (motorola_ ? i : 3 - i)] = uint8_t(v >> (8 * (3 - i)));
    }
    // Makes room first and then writes through Put16, so byte order is decided in one place. The
    // result is the offset of the new value, not the new size.
    size_t Append16(uint32_t v)
    {
        bytes_.resize(bytes_.size() + 2);
        Put16(bytes_.size() - 2, v);
        return bytes_.size() - 2;
    }
    size_t Append32(uint32_t v)
    {
        bytes_.resize(bytes_.size() + 4);
        Put32(bytes_.size() - 4, v);
        return bytes_.size() - 4;
    }

    // Copies the bytes unchanged in either byte order. Numbers of more than one byte must
    // therefore be put in order by the caller, or be added with the Append methods or Rational().
    // The returned offset can serve directly as Entry::value.
    uint32_t Data(const Bytes& data)
    {
        const size_t at = bytes_.size();
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return uint32_t(at);
    }
    // The terminating zero is stored too, so a matching ASCII count is the text length plus one:
    // "Okay camera" has 11 characters and is entered with count 12.
    uint32_t Text(const std::string& text) { return Data(Bytes(text.c_str(), text.c_str() + text.size() + 1)); }
    // A negative numerator is stored as its two's complement bits, -2 as 0xFFFFFFFE, so one helper
    // serves both RATIONAL and SRATIONAL.
    uint32_t Rational(int32_t num, int32_t den)
    {
        const uint32_t at = uint32_t(bytes_.size());
        Append32(uint32_t(num));
        Append32(uint32_t(den));
        return at;
    }

    // Appends a directory; returns its offset. The next link is 0 until
    // Link() sets it.
    uint32_t Directory(const std::vector<Entry>& entries)
    {
        const uint32_t at = uint32_t(bytes_.size());
        // Two bytes for the entry count, 12 for each entry and four for the next link. One entry
        // takes 18 bytes, so a second directory appended straight after the first starts at 8 + 18
        // = 26. Some tests write such offsets out by hand.
        bytes_.resize(bytes_.size() + 2 + 12 * entries.size() + 4);
        WriteDirectory(at, entries);
        return at;
    }
    // Writes into room that must already exist, which lets a directory sit at offset 8 while the
    // data it refers to follows. It also clears the next link, so a Link() made before this call
    // would be lost.
    void WriteDirectory(size_t at, const std::vector<Entry>& entries)
    {
        Put16(at, uint32_t(entries.size()));
        // The last four bytes of an entry take one of three forms. A single 16-bit value fills the
        // first two bytes in block order. Byte-like data of up to four items is taken from value
        // lowest byte first in either byte order, so 0x00414141 becomes "AAA" and a zero both
        // times. Everything else is written as one 32-bit number, be it a value or an offset.
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            const size_t p = at + 2 + 12 * i;
            Put16(p, e.tag);
            Put16(p + 2, e.format);
            Put32(p + 4, e.count);
            // Short inline values sit in the first bytes of the field.
            if ((e.format == SHORT || e.format == 8) && e.count == 1)
                Put16(p + 8, e.value);
            else if ((e.format == BYTE || e.format == UNDEFINED || e.format == ASCII) && e.count <= 4)
                for (uint32_t k = 0; k < e.count; ++k)
                    bytes_[p + 8 + k] = uint8_t(e.value >> (8 * k));
            else
                Put32(p + 8, e.value);
        }
        // A next link of 0 ends the chain of directories.
        Put32(at + 2 + 12 * entries.size(), 0);
    }
    void Link(uint32_t directory, uint32_t next)
    {
        // The link lies behind the last entry, so the entry count is read back from the block to
        // find it. The directory must already be written and its count must still be the true one.
        const uint32_t n = motorola_ ? (bytes_[directory] << 8 | bytes_[directory + 1])
                                     : (bytes_[directory + 1] << 8 | bytes_[directory]);
        Put32(directory + 2 + 12 * n, next);
    }

    // The section payload: "Exif\0\0" and the block.
    Bytes Payload() const
    {
        // These six bytes come before the block, so block offset 8 is payload offset 14.
        Bytes p = {'E', 'x', 'i', 'f', 0, 0};
        p.insert(p.end(), bytes_.begin(), bytes_.end());
        return p;
    }

    // Writable access, used to reserve room for a directory before its data and to cut a finished
    // block short.
    Bytes& bytes() { return bytes_; }

private:
    bool motorola_;
    Bytes bytes_;
};

// TiffBlock appends directories after the 8-byte header: the first one lands
// at offset 8, where the header's first-directory offset points.
struct ParseResult {
    // The return value of ParseExifBlock. It can be true while error holds text, since a warning
    // does not fail the parse.
    bool ok;
    std::string error;
    ExifRecord record;
};

// Runs one block through a fresh reader and returns copies, so the result stays usable after the
// reader and the payload are gone.
ParseResult Parse(const TiffBlock& block)
{
    ExifRecord record;
    // Fields that no tag sets have to read as 0 or as empty text. Checks such as the one for an
    // unknown resolution unit depend on this.
    memset(&record, 0, sizeof(record));
    CPxExifReader reader(&record);
    Bytes payload = block.Payload();
    ParseResult r;
    // The size passed in is that of a JPEG section, whose length field counts its own two bytes,
    // hence the + 2 although the payload starts behind that field.
    r.ok = reader.ParseExifBlock(payload.data(), uint32_t(payload.size() + 2));
    r.error = reader.Error();
    r.record = record;
    r.record.thumbnail = nullptr;  // points into the payload, gone after return
    return r;
}

// ---- Files for the section walk ----

Bytes Marker(uint8_t marker, const Bytes& body)
{
    // The section length is stored high byte first whatever the byte order of an Exif block
    // inside, and it includes its own two bytes. The 15-byte body of kSof0 gives 17, stored as
    // 0x00 0x11.
    Bytes s = {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)};
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

// Puts finished pieces one after another without adding anything, so raw bytes such as padding or
// a broken length can stand between well-formed sections.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The start marker has no length field, so it is written out here and not built with Marker().
const Bytes kSoi = {0xFF, 0xD8};
// Frame header: precision 8, height 0x0123, width 0x0456, 3 components.
const Bytes kSof0 = Marker(0xC0, {8, 0x01, 0x23, 0x04, 0x56, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
// The walk ends successfully at this section. No picture data follows it in these files, so they
// suit the section walk but cannot be decoded.
const Bytes kSos = Marker(0xDA, {1, 1, 0, 0, 63, 0});

// ---- Helpers for the exiftool fixtures ----

// Oracle commands run with their chatter captured, not printed.
bool RunOracle(const std::string& command)
{
    // The captured text is dropped. A failing command shows up only as a false result, which the
    // callers turn into a test failure.
    std::string output;
    return testutil::RunCommand(command, &output) == 0;
}

bool MakeJpeg(const std::string& path, int width, int height)
{
    // The source picture is written next to the target, and cjpeg runs only if that worked.
    const std::string ppm = path + ".ppm";
    return testutil::WritePnm(ppm, testutil::MakePattern(width, height, false), false) &&
        RunOracle("cjpeg -quality 80 -outfile " + path + " " + ppm);
}

// ---- Tests ----

TEST(ExifFile, ExiftoolTagsReadTheSameInBothByteOrders)
{
    testutil::TempDir dir;
    const std::string thumb = dir.File("thumb.jpg");
    ASSERT_TRUE(MakeJpeg(thumb, 16, 12)) << "cjpeg could not make the thumbnail";
    Bytes thumbBytes;
    // Keeps the exact bytes of the thumbnail, to be compared later with what the reader finds in
    // the file.
    ASSERT_TRUE(testutil::ReadFileBytes(thumb, &thumbBytes));

    // One record for each byte order. Both files are made with the same picture size and the same
    // tags, so the records can be compared as a whole after the loop.
    ExifRecord records[2];
    const char* orders[2] = {"MM", "II"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(std::string("byte order ") + orders[i]);
        const std::string path = dir.File(std::string(orders[i]) + ".jpg");
        ASSERT_TRUE(MakeJpeg(path, 40, 24));
        // A # after a tag name makes exiftool take the raw number and not its text form, so
        // -Orientation#=6 stores 6. The single quotes keep the shell from splitting values at
        // blanks and from treating the < of the thumbnail option as a redirection.
        ASSERT_TRUE(RunOracle(std::string("exiftool -q -overwrite_original -ExifByteOrder=") + orders[i] +
            " -Make=Canon '-Model=PowerShot G9' '-DateTimeOriginal=2021:05:06 07:08:09'"
            " -ExposureTime=1/250 -FNumber=2.8 -ISO=100 -FocalLength=50 -ExifIFD:Flash#=25"
            " -XResolution=300 -YResolution=240 -ResolutionUnit=inches -Orientation#=6"
            " '-UserComment=hello there' -ExposureCompensation=-0.5 -MeteringMode#=5"
            " -LightSource#=4 -ExposureProgram#=2 -FocalPlaneXResolution=4000"
            " -FocalPlaneYResolution=3000 -FocalPlaneResolutionUnit=cm -ExifImageWidth=640"
            " -ExifImageHeight=480 -SubjectDistance=3.5 -BrightnessValue=5"
            " -CompressedBitsPerPixel=4 -ExifVersion=0231 '-ThumbnailImage<=" +
            thumb + "' " + path))
            << "exiftool could not write the fixture";
        Bytes file;
        ASSERT_TRUE(testutil::ReadFileBytes(path, &file));
        CPxMemoryStream stream(file.data(), uint32_t(file.size()));
        // No record is handed in here, so the result is fetched through Record(). It is copied
        // into records[i] before the reader goes out of scope at the end of each pass.
        CPxExifReader reader(nullptr);
        ASSERT_TRUE(reader.ReadJpegSections(&stream, CPxExifReader::kParseExif)) << reader.Error();
        const ExifRecord& r = *reader.Record();
        ASSERT_EQ(r.isExif, 1) << reader.Error();
        // ByteOrder() is 1 for Motorola and 0 for Intel, and orders[] begins with "MM".
        EXPECT_EQ(reader.ByteOrder(), i == 0 ? 1 : 0);
        EXPECT_STREQ(r.cameraMake, "Canon");
        EXPECT_STREQ(r.cameraModel, "PowerShot G9");
        EXPECT_STREQ(r.dateTime, "2021:05:06 07:08:09");
        EXPECT_STREQ(r.version, "0231");
        EXPECT_FLOAT_EQ(r.exposureTime, 0.004f);
        EXPECT_FLOAT_EQ(r.fNumber, 2.8f);
        EXPECT_EQ(r.isoSpeed, 100);
        EXPECT_FLOAT_EQ(r.focalLength, 50.0f);
        // The stored flash value 25 is 0x19. The record keeps only whether the flash fired, not
        // the other bits.
        EXPECT_EQ(r.flashFired, 1);
        EXPECT_FLOAT_EQ(r.xResolution, 300.0f);
        EXPECT_FLOAT_EQ(r.yResolution, 240.0f);
        // Units are held as their length in inches: 1 for inches, and 1 / 2.54 = 0.3937008 for
        // centimetres, as the focal plane unit below shows.
        EXPECT_FLOAT_EQ(r.resolutionUnit, 1.0f);
        EXPECT_EQ(r.orientation, 6);
        EXPECT_STREQ(r.comment, "hello there");
        EXPECT_FLOAT_EQ(r.exposureBias, -0.5f);
        EXPECT_EQ(r.meteringMode, 5);
        EXPECT_EQ(r.lightSource, 4);
        EXPECT_EQ(r.exposureProgram, 2);
        EXPECT_FLOAT_EQ(r.focalPlaneXRes, 4000.0f);
        EXPECT_FLOAT_EQ(r.focalPlaneYRes, 3000.0f);
        EXPECT_FLOAT_EQ(r.focalPlaneUnit, 0.3937008f);
        // The larger Exif image side times the unit, divided by the focal plane resolution: 640 *
        // 0.3937008 / 4000 is about 0.063 inches.
        EXPECT_NEAR(r.sensorWidth, 640 * 0.3937008 / 4000, 1e-6);
        EXPECT_FLOAT_EQ(r.subjectDistance, 3.5f);
        EXPECT_FLOAT_EQ(r.brightness, 5.0f);
        EXPECT_EQ(r.compressedBitsPerPixel, 4);
        // Width and height come from the frame header of the 40 x 24 picture, not from the Exif
        // image size of 640 x 480 written above.
        EXPECT_EQ(r.width, 40);
        EXPECT_EQ(r.height, 24);
        EXPECT_EQ(r.isColour, 1);
        EXPECT_EQ(r.sofMarker, 0xC0);
        // The thumbnail lives in the second directory, reached through the
        // 32-bit next-directory link.
        ASSERT_EQ(r.thumbnailSize, thumbBytes.size()) << "thumbnail in IFD1 not found";
        ASSERT_NE(r.thumbnail, nullptr);
        EXPECT_EQ(Bytes(r.thumbnail, r.thumbnail + r.thumbnailSize), thumbBytes);
        records[i] = r;
        // The two pointers refer to different buffers, so they must be cleared or the byte
        // comparison below would fail on them.
        records[i].thumbnail = nullptr;
    }
    // Comparing raw bytes covers fields that have no check of their own above. Any further pointer
    // added to the record would have to be cleared first as well.
    EXPECT_EQ(memcmp(&records[0], &records[1], sizeof(ExifRecord)), 0) << "the two byte orders give different records";
}

TEST(ExifValues, TagsAreConvertedByTheirRules)
{
    struct Case {
        const char* name;
        // Called twice for each byte order, on two different blocks. It must return the same
        // number of entries each time and take its offsets from the block it is given.
        std::function<std::vector<Entry>(TiffBlock&)> entries;
        std::function<void(const ExifRecord&)> check;
        // The exact text expected from Error(). Every case here must parse successfully, so text
        // in this field stands for a warning.
        const char* error;
    };
    const Case cases[] = {
        {"ISO below 50 is a speed divided by 200",
            [](TiffBlock&) {
                return std::vector<Entry>{{0x8827, SHORT, 1, 1}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.isoSpeed, 200); }, ""},
        {"ISO 100 stays",
            [](TiffBlock&) {
                return std::vector<Entry>{{0x8827, SHORT, 1, 100}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.isoSpeed, 100); }, ""},
        {"shutter speed value gives the exposure time when none is stored",
            [](TiffBlock& b) {
                // The stored value is a base 2 logarithm of the speed: 8 means 2^-8 = 1/256 =
                // 0.00390625 seconds.
                return std::vector<Entry>{{0x9201, SRATIONAL, 1, b.Rational(8, 1)}};
            },
            [](const ExifRecord& r) { EXPECT_FLOAT_EQ(r.exposureTime, 0.00390625f); }, ""},
        {"exposure time wins over the shutter speed value",
            [](TiffBlock& b) {
                // The two values are close but distinct, 0.004 against 0.00390625, so the check
                // can tell which tag was used.
                const uint32_t t = b.Rational(1, 250), s = b.Rational(8, 1);
                return std::vector<Entry>{{0x829A, RATIONAL, 1, t}, {0x9201, SRATIONAL, 1, s}};
            },
            [](const ExifRecord& r) { EXPECT_FLOAT_EQ(r.exposureTime, 0.004f); }, ""},
        {"aperture value gives the f-number",
            [](TiffBlock& b) {
                // The f-number is 2 to the power of half the stored value: 2^(3/2) = 2.828.
                return std::vector<Entry>{{0x9202, RATIONAL, 1, b.Rational(3, 1)}};
            },
            [](const ExifRecord& r) { EXPECT_NEAR(r.fNumber, 2.8284271f, 1e-5); }, ""},
        {"resolution unit 2 is inches",
            [](TiffBlock& b) {
                return std::vector<Entry>{{0x011A, RATIONAL, 1, b.Rational(72, 1)}, {0x0128, SHORT, 1, 2}};
            },
            [](const ExifRecord& r) {
                EXPECT_FLOAT_EQ(r.xResolution, 72.0f);
                EXPECT_FLOAT_EQ(r.resolutionUnit, 1.0f);
            },
            ""},
        {"resolution unit 3 is centimetres",
            [](TiffBlock& b) {
                // 11811 / 100 is 118.11 pixels per centimetre. Dividing by the unit of 0.3937008
                // inches gives 300 pixels per inch, which the check allows to be off by 0.01.
                return std::vector<Entry>{{0x011A, RATIONAL, 1, b.Rational(11811, 100)}, {0x0128, SHORT, 1, 3}};
            },
            [](const ExifRecord& r) {
                EXPECT_FLOAT_EQ(r.resolutionUnit, 0.3937008f);
                EXPECT_NEAR(r.xResolution / r.resolutionUnit, 300.0, 0.01);
            },
            ""},
        {"unknown resolution unit leaves the field",
            [](TiffBlock&) {
                // The record starts zeroed, so 0 here means that the field was not written.
                return std::vector<Entry>{{0x0128, SHORT, 1, 9}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.resolutionUnit, 0.0f); }, ""},
        {"orientation outside 1..8 is recorded as 0 with a warning",
            [](TiffBlock& b) {
                return std::vector<Entry>{{0x010F, ASCII, 12, b.Text("Okay camera")}, {0x0112, SHORT, 1, 9}};
            },
            [](const ExifRecord& r) {
                EXPECT_EQ(r.orientation, 0);
                EXPECT_STREQ(r.cameraMake, "Okay camera");
            },
            "Undefined rotation value"},
        {"user comment after an ASCII code loses the code and trailing blanks",
            [](TiffBlock& b) {
                // The explicit length of 15 is needed because the code contains zero bytes, at
                // which a plain literal would end. It covers 8 bytes of code, 4 of text and 3
                // blanks.
                const std::string v("ASCII\0\0\0word   ", 15);
                return std::vector<Entry>{{0x9286, UNDEFINED, uint32_t(v.size()), b.Data(Bytes(v.begin(), v.end()))}};
            },
            [](const ExifRecord& r) { EXPECT_STREQ(r.comment, "word"); }, ""},
        {"user comment is cut at 199 characters",
            [](TiffBlock& b) {
                // The data has no terminator, so the cut must supply one for strlen to stop at
                // 199.
                const std::string v(300, 'x');
                return std::vector<Entry>{{0x9286, UNDEFINED, 300, b.Data(Bytes(v.begin(), v.end()))}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(strlen(r.comment), 199u); }, ""},
        {"make is cut at 31 characters and stays terminated",
            [](TiffBlock& b) {
                return std::vector<Entry>{{0x010F, ASCII, 41, b.Text(std::string(40, 'M'))}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(strlen(r.cameraMake), 31u); }, ""},
        {"text without terminator is read only within its count",
            [](TiffBlock& b) {
                // The count of 5 ends the text although more letters follow in the block. It is
                // also above 4, which puts the data at an offset and not inside the entry.
                return std::vector<Entry>{{0x0110, ASCII, 5, b.Data({'A', 'B', 'C', 'D', 'E', 'F', 'G', 0})}};
            },
            [](const ExifRecord& r) { EXPECT_STREQ(r.cameraModel, "ABCDE"); }, ""},
        {"flash value with fired bit",
            [](TiffBlock&) {
                return std::vector<Entry>{{0x9209, SHORT, 1, 0x19}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.flashFired, 1); }, ""},
        {"flash value without fired bits",
            [](TiffBlock&) {
                // 0x18 differs from the 0x19 of the case before only in its lowest bit.
                return std::vector<Entry>{{0x9209, SHORT, 1, 0x18}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.flashFired, 0); }, ""},
        {"signed rational exposure bias",
            [](TiffBlock& b) {
                return std::vector<Entry>{{0x9204, SRATIONAL, 1, b.Rational(-2, 3)}};
            },
            [](const ExifRecord& r) { EXPECT_NEAR(r.exposureBias, -0.6666667f, 1e-6); }, ""},
        {"rational with zero denominator is 0",
            [](TiffBlock& b) {
                return std::vector<Entry>{{0x920A, RATIONAL, 1, b.Rational(50, 0)}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.focalLength, 0.0f); }, ""},
        {"double in the machine's order",
            [](TiffBlock& b) {
                // The bytes are copied as this machine holds them, and Data() does not reorder
                // them. Both block orders thus carry the same eight bytes and both must read as
                // 12.5, so the reader must not swap doubles.
                const double v = 12.5;
                Bytes raw(8);
                memcpy(raw.data(), &v, 8);
                return std::vector<Entry>{{0x9206, DOUBLE, 1, b.Data(raw)}};
            },
            [](const ExifRecord& r) { EXPECT_FLOAT_EQ(r.subjectDistance, 12.5f); }, ""},
        {"a numeric field with no items reads as 0",
            [](TiffBlock&) {
                // The offset lies far outside the block. With a count of 0 it must be neither
                // followed nor reported as an error.
                return std::vector<Entry>{{0x920A, RATIONAL, 0, 0x7FFFFFFF}};
            },
            [](const ExifRecord& r) { EXPECT_EQ(r.focalLength, 0.0f); }, ""},
        {"sensor width from the larger Exif image side",
            [](TiffBlock& b) {
                const uint32_t xres = b.Rational(1000, 1);
                // Here the height is the larger side: 1200 pixels at 1000 per inch make 1.2
                // inches. One side is a LONG and the other a SHORT, so both formats must be
                // accepted.
                return std::vector<Entry>{{0xA002, LONG, 1, 800}, {0xA003, SHORT, 1, 1200}, {0xA20E, RATIONAL, 1, xres},
                    {0xA210, SHORT, 1, 2}};
            },
            [](const ExifRecord& r) { EXPECT_FLOAT_EQ(r.sensorWidth, 1.2f); }, ""},
    };
    for (bool motorola : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (motorola ? " (Motorola)" : " (Intel)"));
            // The directory sits right after the header; the values follow it.
            TiffBlock count(motorola);
            // This first call serves only to learn the number of entries. The data it appends goes
            // to the scratch block and is thrown away.
            const size_t entryCount = c.entries(count).size();
            TiffBlock block(motorola);
            block.bytes().resize(8 + 2 + 12 * entryCount + 4);
            // c.entries() runs before WriteDirectory() starts, so the data is appended behind the
            // reserved room. With one entry that room ends at 8 + 2 + 12 + 4 = 26, the offset of
            // the first value.
            block.WriteDirectory(8, c.entries(block));
            const ParseResult r = Parse(block);
            EXPECT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.error, c.error);
            c.check(r.record);
        }
    }
}

TEST(ExifValues, ThumbnailDirectoryKeepsThePictureResolution)
{
    for (bool motorola : {false, true}) {
        SCOPED_TRACE(motorola ? "Motorola" : "Intel");
        TiffBlock block(motorola);
        // Two entries end at offset 38, so the rational for 300 lands there and the directory at 8
        // can be filled in afterwards.
        block.bytes().resize(8 + 2 + 2 * 12 + 4);
        const uint32_t x300 = block.Rational(300, 1);
        block.WriteDirectory(8, {{0x011A, RATIONAL, 1, x300}, {0x0128, SHORT, 1, 2}});
        const uint32_t x72 = block.Rational(72, 1);
        const uint32_t picture = block.Data({0xFF, 0xD8, 0xFF, 0xD9});
        // This directory differs from the first in both resolution and unit, so a value leaking
        // from it would show in either check. Tags 0x0201 and 0x0202 give the offset and the
        // length of the 4-byte picture.
        const uint32_t ifd1 = block.Directory(
            {{0x011A, RATIONAL, 1, x72}, {0x0128, SHORT, 1, 3}, {0x0201, LONG, 1, picture}, {0x0202, LONG, 1, 4}});
        block.Link(8, ifd1);
        const ParseResult r = Parse(block);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FLOAT_EQ(r.record.xResolution, 300.0f) << "the thumbnail's resolution replaced the picture's";
        EXPECT_FLOAT_EQ(r.record.resolutionUnit, 1.0f);
        EXPECT_EQ(r.record.thumbnailSize, 4u);
    }
}

// Malformed directories: each must end (no endless walk, no read outside
// the block) with the stated result.
TEST(ExifMalformed, BrokenDirectoriesEndCleanly)
{
    const Entry make = {0x010F, ASCII, 4, 0x00414141};  // "AAA" inline
    struct Case {
        const char* name;
        // Receives a block holding only the 8-byte header, so the first directory it appends is at
        // offset 8.
        std::function<void(TiffBlock&)> build;
        bool ok;
        const char* error;
        const char* make;  // expected camera make after the walk
    };
    const Case cases[] = {
        {"directory linking to itself", [&](TiffBlock& b) { b.Link(b.Directory({make}), 8); }, true, "", "AAA"},
        {"second directory linking back to the first",
            [&](TiffBlock& b) {
                b.Directory({make});
                // The first directory has one entry and ends at 26, where this one begins. Its
                // link back to 8 closes the loop, which must end the walk without an error.
                const uint32_t second = b.Directory({{0x0110, ASCII, 4, 0x00424242}});
                b.Link(8, second);
                b.Link(second, 8);
            },
            true, "", "AAA"},
        {"Exif sub-directory linking back to its parent",
            [&](TiffBlock& b) {
                // Two entries take 2 + 24 + 4 = 30 bytes, so the sub-directory appended next
                // begins at 38, the value given here.
                b.Directory({make, {0x8769, LONG, 1, 38}});
                b.Link(b.Directory({{0x0110, ASCII, 4, 0x00424242}}), 8);
            },
            true, "", "AAA"},
        {"interoperability sub-directory pointing at itself",
            [&](TiffBlock& b) {
                b.Directory({{0x8769, LONG, 1, 26}});
                // This directory is at 26, and its own 0xA005 entry points to 26 again. Its make
                // must still be read once.
                b.Directory({make, {0xA005, LONG, 1, 26}});
            },
            true, "", "AAA"},
        {"chain deeper than any real file",
            [&](TiffBlock& b) {
                uint32_t previous = b.Directory({make});
                for (int i = 0; i < 40; ++i) {
                    // An empty directory is six bytes, a zero count and a link. The make is in the
                    // first one, so the length of the chain must not cost it or cause an error.
                    const uint32_t d = b.Directory({});
                    b.Link(previous, d);
                    previous = d;
                }
            },
            true, "", "AAA"},
        {"count times size beyond 32 bits",
            [&](TiffBlock& b) {
                // 0x20000001 items of 8 bytes are 0x100000008 bytes. Kept in 32 bits that would
                // shrink to 8 and seem to fit, so the size must be checked without wrapping. The
                // make comes from the entry before the bad one and is kept.
                b.Directory({make, {0x920A, RATIONAL, 0x20000001, 8}});
            },
            false, "Illegal pointer offset value in EXIF.", "AAA"},
        {"huge text count",
            [&](TiffBlock& b) {
                // The offset 8 plus 0xFFFFFFFC bytes would wrap round to 4 in 32 bits and pass a
                // plain comparison with the block size.
                b.Directory({{0x0110, ASCII, 0xFFFFFFFC, 8}});
            },
            false, "Illegal pointer offset value in EXIF.", ""},
        {"offset plus size beyond 32 bits",
            [&](TiffBlock& b) {
                // 0xFFFFFFF8 + 16 wraps round to 8 in 32 bits, so here it is the sum that must not
                // be trusted, although the count is small.
                b.Directory({{0x0110, ASCII, 16, 0xFFFFFFF8}});
            },
            false, "Illegal pointer offset value in EXIF.", ""},
        {"entry count running past the block",
            [&](TiffBlock& b) {
                b.Directory({make});
                // 500 entries would need 6000 bytes, while the block has 26. The expected make is
                // empty: the directory is refused before its one real entry is read.
                b.Put16(8, 500);
            },
            false, "Illegally sized directory", ""},
        {"format code 13",
            [&](TiffBlock& b) {
                b.Directory({make, {0x0110, 13, 1, 0}});
            },
            false, "Illegal format code in EXIF dir", "AAA"},
        {"next link beyond the block", [&](TiffBlock& b) { b.Link(b.Directory({make}), 0x7FFFFFF0); }, false,
            "Illegal subdirectory link", "AAA"},
        {"Exif sub-directory beyond the block",
            [&](TiffBlock& b) {
                b.Directory({make, {0x8769, LONG, 1, 0xFFFFFFFF}});
            },
            false, "Illegal subdirectory link", "AAA"},
        {"block ending before the next link",
            [&](TiffBlock& b) {
                b.Directory({make});
                // Removes the four link bytes. The entries are complete, so this counts as the end
                // of the chain and not as an error.
                b.bytes().resize(b.size() - 4);
            },
            true, "", "AAA"},
    };
    for (bool motorola : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (motorola ? " (Motorola)" : " (Intel)"));
            TiffBlock block(motorola);
            c.build(block);
            const ParseResult r = Parse(block);
            EXPECT_EQ(r.ok, c.ok);
            // The text is compared in the passing cases too, so a loop that ended with a complaint
            // would fail the test.
            EXPECT_EQ(r.error, c.error);
            EXPECT_STREQ(r.record.cameraMake, c.make);
        }
    }
}

// The link loops above expect only a make from the first directory, so a reader that ignored links
// would pass them. Here the model exists in the second directory alone.
TEST(ExifMalformed, SecondDirectoryIsReachedInBothByteOrders)
{
    for (bool motorola : {false, true}) {
        SCOPED_TRACE(motorola ? "Motorola" : "Intel");
        TiffBlock block(motorola);
        const uint32_t first = block.Directory({{0x010F, ASCII, 4, 0x00414141}});
        const uint32_t second = block.Directory({{0x0110, ASCII, 4, 0x00424242}});
        block.Link(first, second);
        const ParseResult r = Parse(block);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_STREQ(r.record.cameraModel, "BBB") << "the next-directory link was not followed";
    }
}

TEST(ExifMalformed, BadBlockHeadersAreRejected)
{
    struct Case {
        const char* name;
        // Written out byte by byte, since TiffBlock can only produce a correct header.
        Bytes payload;
        const char* error;
    };
    const Case cases[] = {
        {"short of the Exif mark", {'E', 'x', 'i', 'f'}, "Incorrect Exif header"},
        {"Exif without the two zero bytes", {'E', 'x', 'i', 'f', ' ', 0, 'I', 'I', 42, 0, 8, 0, 0, 0},
            "Incorrect Exif header"},
        {"unknown byte order", {'E', 'x', 'i', 'f', 0, 0, 'I', 'M', 42, 0, 8, 0, 0, 0},
            "Invalid Exif alignment marker."},
        {"no TIFF header at all", {'E', 'x', 'i', 'f', 0, 0}, "Invalid Exif alignment marker."},
        {"wrong magic number", {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 43, 0, 0, 0, 8}, "Invalid Exif start (1)"},
        {"header cut short", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0}, "Invalid Exif start (1)"},
        {"no room for the first directory", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0},
            "Illegally sized directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxExifReader reader(nullptr);
        Bytes payload = c.payload;
        EXPECT_FALSE(reader.ParseExifBlock(payload.data(), uint32_t(payload.size() + 2)));
        EXPECT_STREQ(reader.Error(), c.error);
    }
}

TEST(ExifSections, WalkStopsAtTheScanAndReportsBrokenFiles)
{
    TiffBlock exif(false);
    exif.Directory({{0x010F, ASCII, 4, 0x00414141}});
    const Bytes app1 = Marker(0xE1, exif.Payload());
    Bytes manySections = kSoi;
    // One section more than the reader holds. The bodies are empty, so each section is only a
    // marker and a length of 2.
    for (int i = 0; i < 21; ++i)
        manySections = Join({manySections, Marker(0xDB, {})});
    manySections = Join({manySections, kSos});

    struct Case {
        const char* name;
        Bytes file;
        // The result of the walk, which is separate from that of the Exif block: a broken block
        // leaves its text in Error() while the walk still succeeds. A file without the start
        // marker fails with no text at all.
        bool ok;
        const char* error;
        // The scan and end-of-image sections are counted along with the others, the start marker
        // is not. JFIF and XMP sections are dropped, so the usual head of a file gives 3: Exif,
        // frame header and scan.
        int sections;
        uint8_t isExif;
    };
    const Case cases[] = {
        {"usual head of a file", Join({kSoi, Marker(0xE0, {'J', 'F', 'I', 'F', 0}), app1, kSof0, kSos}), true, "", 3,
            1},
        {"XMP in APP1 is dropped", Join({kSoi, Marker(0xE1, {'h', 't', 't', 'p', ':', '/', '/'}), kSof0, kSos}), true,
            "", 2, 0},
        {"padding bytes before a marker", Join({kSoi, {0xFF, 0xFF, 0xFF}, kSof0, kSos}), true, "", 2, 0},
        {"not a JPEG", {0x89, 'P', 'N', 'G'}, false, "", 0, 0},
        {"empty", {}, false, "", 0, 0},
        {"21 sections before the scan", manySections, false, "Too many sections in jpg file", 20, 0},
        {"length below 2", Join({kSoi, {0xFF, 0xDB, 0x00, 0x01}}), false, "invalid marker", 0, 0},
        {"section cut short", Join({kSoi, {0xFF, 0xDB, 0x00, 0x40, 1, 2, 3}}), false, "Premature end of file?", 0, 0},
        {"file ends between sections", Join({kSoi, kSof0}), false, "Premature end of file?", 1, 0},
        {"file ends inside the length", Join({kSoi, {0xFF, 0xDB, 0x00}}), false, "Premature end of file?", 0, 0},
        {"end of image before any scan", Join({kSoi, kSof0, {0xFF, 0xD9, 0x00, 0x02}}), false, "No image in jpeg!", 2,
            0},
        {"seven padding bytes", Join({kSoi, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB}}), false,
            "too many padding bytes", 0, 0},
        {"broken Exif block does not stop the walk",
            Join({kSoi, Marker(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'X', 'X'}), kSof0, kSos}), true,
            "Invalid Exif alignment marker.", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.file;
        CPxMemoryStream stream(file.empty() ? nullptr : file.data(), uint32_t(file.size()));
        CPxExifReader reader(nullptr);
        EXPECT_EQ(reader.ReadJpegSections(&stream, CPxExifReader::kParseExif), c.ok);
        EXPECT_STREQ(reader.Error(), c.error);
        EXPECT_EQ(reader.SectionCount(), c.sections);
        EXPECT_EQ(reader.Record()->isExif, c.isExif);
    }
}

// The same two broken files go through the Exif reader and through the image decoder, and neither
// may write to the console.
TEST(ExifSections, BrokenFilesAreReportedWithoutPrinting)
{
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    const Case cases[] = {
        {"seven padding bytes", Join({kSoi, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB}}), "too many padding bytes"},
        {"end of image before any scan", Join({kSoi, kSof0, {0xFF, 0xD9, 0x00, 0x02}}), "No image in jpeg!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From here until the captured text is fetched, only EXPECT checks are used. An ASSERT
        // would return early and leave the capture running. A failing EXPECT prints to standard
        // output itself, so its message would turn up in printed as well.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            Bytes file = c.file;
            CPxMemoryStream stream(file.data(), uint32_t(file.size()));
            CPxExifReader reader(nullptr);
            EXPECT_FALSE(reader.ReadJpegSections(&stream, CPxExifReader::kParseExif));
            EXPECT_STREQ(c.error, reader.Error());
        }
        // The JPEG decoder walks the same sections, with and without a type.
        for (uint32_t type : {uint32_t(IMAGE_TYPE_JPG), uint32_t(IMAGE_TYPE_UNKNOWN)}) {
            // A new stream for each type makes each attempt start at the first byte.
            Bytes file = c.file;
            CPxMemoryStream stream(file.data(), uint32_t(file.size()));
            CPxImage image(0);
            EXPECT_FALSE(image.ReadStream(&stream, type)) << "type " << type;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string printedToErrors = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", printed) << "the library printed to standard output";
        EXPECT_EQ("", printedToErrors) << "the library printed to standard error";
    }
}

TEST(ExifSections, FrameHeaderAndFirstCommentAreRead)
{
    // Covers each rule for comment text: the CR before LF goes, LF and tab stay, and 0x01, 0xE9
    // and the lone CR each become '?'.
    const Bytes comment = {'l', 'i', 'n', 'e', '\r', '\n', 't', 'a', 'b', '\t', 0x01, 0xE9, '\r', 'x'};
    Bytes file = Join({kSoi, Marker(0xFE, comment), Marker(0xFE, {'s', 'e', 'c', 'o', 'n', 'd'}),
        Marker(0xC2, {8, 0, 10, 0, 20, 1, 1, 0x11, 0}), kSos});
    CPxMemoryStream stream(file.data(), uint32_t(file.size()));
    CPxExifReader reader(nullptr);
    ASSERT_TRUE(reader.ReadJpegSections(&stream, CPxExifReader::kParseExif)) << reader.Error();
    const ExifRecord& r = *reader.Record();
    EXPECT_STREQ(r.comment, "line\ntab\t???x") << "only a CR before LF is dropped, others become '?'";
    EXPECT_EQ(r.height, 10);
    EXPECT_EQ(r.width, 20);
    // This frame header lists a single component, against three in kSof0.
    EXPECT_EQ(r.isColour, 0);
    EXPECT_EQ(r.sofMarker, 0xC2);
    // The three are the first comment, the frame header and the scan.
    EXPECT_EQ(reader.SectionCount(), 3) << "the second comment must be dropped";
    ASSERT_NE(reader.Section(0), nullptr);
    EXPECT_EQ(reader.Section(0)->marker, 0xFE);
    // A section's size includes the two length bytes: 14 bytes of comment give 16.
    EXPECT_EQ(reader.Section(0)->size, comment.size() + 2);
}

// The file holds an Exif block and a comment that would both be read with the flag set. Without it
// both stay out of the record, while the walk itself still succeeds.
TEST(ExifSections, WithoutTheExifFlagNothingIsParsed)
{
    TiffBlock exif(false);
    exif.Directory({{0x010F, ASCII, 4, 0x00414141}});
    Bytes file = Join({kSoi, Marker(0xE1, exif.Payload()), Marker(0xFE, {'h', 'i'}), kSof0, kSos});
    CPxMemoryStream stream(file.data(), uint32_t(file.size()));
    CPxExifReader reader(nullptr);
    ASSERT_TRUE(reader.ReadJpegSections(&stream, 0)) << reader.Error();
    EXPECT_EQ(reader.Record()->isExif, 0);
    EXPECT_STREQ(reader.Record()->cameraMake, "");
    EXPECT_STREQ(reader.Record()->comment, "");
    EXPECT_EQ(reader.Record()->width, 0x456) << "the frame header is read regardless";
}

}  // namespace
