// Metafile reader under GDI: placeable and enhanced metafiles drawn by the
// test itself, decoded and checked at chosen pixels; the size rules, the
// headers that are refused and the empty boxes that must end promptly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#define NOMINMAX
#include <windows.h>

#include "image/Image.h"
#include "image/ImageWMF.h"
#include "image/Stream.h"

namespace {

// Records small red and blue drawings with GDI, copies their bits into byte vectors and checks
// what the metafile reader makes of them. A standard metafile passes through Placeable, which puts
// the header with box, units per inch and checksum in front; an enhanced one is used as recorded.
// Decode feeds the bytes to the reader through a memory stream, and the tests then look at size,
// message and single pixels. Expected sizes derive from the screen's pixels per inch, read by the
// fixture before each test, so they follow the display in use.
typedef std::vector<uint8_t> Bytes;

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// With the null pen Rectangle draws no outline, and GDI then leaves out one more unit at the right
// and bottom edges. That is why the enhanced drawing passes 101 and 61 to fill up to 100 and 60.
void FillBox(HDC dc, COLORREF colour, int left, int top, int right, int bottom)
{
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, left, top, right, bottom);
    // The old pen and brush go back in before the delete, because GDI does not free a brush that
    // is still selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// A standard metafile on a logical space of width x height units: red on
// the left half, blue on the top of the right half, the rest not drawn.
Bytes DrawStandardMetafile(int width, int height)
{
    HDC dc = CreateMetaFileA(nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // The window extent makes the drawing scalable: a player maps width x height logical units
    // onto whatever area it is given. For 2540 x 1270 the red box covers x 0 to 1270 and the blue
    // one x 1270 to 2540, y 0 to 635.
    SetWindowExtEx(dc, width, height, nullptr);
    FillBox(dc, kRed, 0, 0, width / 2, height);
    FillBox(dc, kBlue, width / 2, 0, width, height / 2);
    HMETAFILE metafile = CloseMetaFile(dc);
    // The first call, with no buffer, returns the size needed; the second fills the vector. The
    // handle can be deleted afterwards because the bytes are a copy.
    Bytes bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, UINT(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    return bytes;
}

void PutLe16(Bytes* out, size_t at, uint16_t v)
{
    (*out)[at] = uint8_t(v);
    (*out)[at + 1] = uint8_t(v >> 8);
}

struct Box {
    int16_t left, top, right, bottom;
    uint16_t unitsPerInch;
};

// The 22-byte placeable header in front of a standard metafile.
Bytes Placeable(const Box& box, const Bytes& metafile, bool breakChecksum = false)
{
    // The words at offsets 4, 16 and 18 are not written below, so they keep the zero given here.
    Bytes out(22, 0);
    PutLe16(&out, 0, 0xCDD7);
    PutLe16(&out, 2, 0x9AC6);
    PutLe16(&out, 6, uint16_t(box.left));
    PutLe16(&out, 8, uint16_t(box.top));
    PutLe16(&out, 10, uint16_t(box.right));
    PutLe16(&out, 12, uint16_t(box.bottom));
    PutLe16(&out, 14, box.unitsPerInch);
    // The checksum is the exclusive or of the ten words before it, so it has to be computed after
    // the fields are in place. breakChecksum flips its lowest bit, which leaves the checksum as
    // the single wrong thing in the header.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(out[i] | (out[i + 1] << 8));
    PutLe16(&out, 20, uint16_t(sum ^ (breakChecksum ? 1 : 0)));
    out.insert(out.end(), metafile.begin(), metafile.end());
    return out;
}

// An enhanced metafile drawn in device units of the screen: red from
// (0, 0) to (100, 60), blue from (100, 0) to (200, 30).
Bytes DrawEnhancedMetafile()
{
    // No reference device, file or frame is given, so GDI records in memory against the display
    // and works out the bounds from what is drawn.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    FillBox(dc, kRed, 0, 0, 101, 61);
    FillBox(dc, kBlue, 100, 0, 201, 31);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    Bytes bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(metafile);
    return bytes;
}

int ScreenPixelsPerInch(int axis)
{
    HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return value;
}

// The bytes are taken by value so that callers can pass const or temporary vectors while the
// stream gets a pointer to writable memory. Width and height of 0 leave the size to the file.
bool Decode(Bytes bytes, CPxImageWMF* image, int32_t width = 0, int32_t height = 0)
{
    CPxMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
    return image->Decode(&stream, width, height);
}

// (x, y) from the top, as a COLORREF.
COLORREF PixelAt(const CPxImage& image, int32_t x, int32_t y)
{
    // Rows are addressed from the bottom, so y = 0 at the top becomes Height() - 1.
    const PxRGBQuad q = image.ReadPixelColor(x, image.Height() - 1 - y, false);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

std::string Hex(COLORREF c)
{
    // A COLORREF keeps red in its low byte, so the hex text in a failure reads blue, green, red:
    // kRed prints as 0000ff and kBlue as ff0000.
    char text[16];
    snprintf(text, sizeof(text), "%06lx", static_cast<unsigned long>(c));
    return text;
}

class MetafileReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ppiX = ScreenPixelsPerInch(LOGPIXELSX);
        m_ppiY = ScreenPixelsPerInch(LOGPIXELSY);
        // A fatal failure in SetUp keeps the test body from running, so the tests can divide and
        // scale by these values without checking them again.
        ASSERT_GT(m_ppiX, 0);
        ASSERT_GT(m_ppiY, 0);
    }
    int m_ppiX = 0;
    int m_ppiY = 0;
};

TEST_F(MetafileReader, PlaceableMetafileIsDrawnAtTheBoxSize)
{
    // One inch by half an inch.
    const Bytes file = Placeable({0, 0, 2540, 1270, 2540}, DrawStandardMetafile(2540, 1270));
    CPxImageWMF image;
    ASSERT_TRUE(Decode(file, &image)) << image.LastError();
    // The size must be right before the probes below mean anything. 2540 units at 2540 per inch
    // are one inch and 1270 are half an inch, so a screen of 96 pixels per inch gives 96 x 48.
    ASSERT_EQ(m_ppiX, image.Width());
    ASSERT_EQ(m_ppiY / 2, image.Height());
    EXPECT_EQ(uint32_t(IMAGE_TYPE_WMF), image.Type());
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    struct Probe {
        int32_t x, y;
        COLORREF colour;
        const char* what;
    };
    // The probes near the corners stay two or three pixels inside, away from edges that scaling
    // may round. At 96 x 48 the blue probe is (72, 12) and the undrawn one below it (72, 36),
    // which must show the window colour.
    const Probe probes[] = {
        {w / 4, h / 2, kRed, "left half"},
        {2, h - 3, kRed, "bottom-left corner"},
        {3 * w / 4, h / 4, kBlue, "top of the right half"},
        {3 * w / 4, 3 * h / 4, window, "undrawn area"},
        {w - 2, h - 2, window, "bottom-right corner"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Hex(p.colour), Hex(PixelAt(image, p.x, p.y))) << p.what << " at " << p.x << "," << p.y;
}

TEST_F(MetafileReader, EnhancedMetafileIsDrawnAtItsBounds)
{
    const Bytes file = DrawEnhancedMetafile();
    ENHMETAHEADER header;
    HENHMETAFILE handle = SetEnhMetaFileBits(UINT(file.size()), file.data());
    ASSERT_NE(nullptr, handle);
    // The header is copied out before the handle is deleted; its bounds give the size the reader
    // is expected to produce, right minus left and bottom minus top with nothing added.
    GetEnhMetaFileHeader(handle, sizeof(header), &header);
    DeleteEnhMetaFile(handle);

    CPxImageWMF image;
    ASSERT_TRUE(Decode(file, &image)) << image.LastError();
    EXPECT_EQ(header.rclBounds.right - header.rclBounds.left, image.Width());
    EXPECT_EQ(header.rclBounds.bottom - header.rclBounds.top, image.Height());
    // The probes below use fixed distances from the edges, which hit the intended boxes only if
    // the picture is about as large as the drawing.
    ASSERT_GT(image.Width(), 150);
    ASSERT_GT(image.Height(), 40);
    EXPECT_EQ(Hex(kRed), Hex(PixelAt(image, 10, image.Height() - 10))) << "red box";
    EXPECT_EQ(Hex(kBlue), Hex(PixelAt(image, image.Width() - 10, 5))) << "blue box";
    EXPECT_EQ(Hex(GetSysColor(COLOR_WINDOW)), Hex(PixelAt(image, image.Width() - 10, image.Height() - 5)))
        << "undrawn area";

    // The probe reaches the metafile reader too.
    Bytes copy = file;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    CPxImage probed;
    ASSERT_TRUE(probed.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << probed.LastError();
    EXPECT_EQ(uint32_t(IMAGE_TYPE_WMF), probed.Type());
}

TEST_F(MetafileReader, SizeIsForcedAndLimitedTo4000Pixels)
{
    struct SizeCase {
        const char* name;
        int32_t boxWidthQuarters, boxHeightQuarters;  // in quarter inches
        int32_t forcedWidth, forcedHeight;
        int32_t width, height;
    };
    // Sizes in screen pixels.
    const int32_t q = m_ppiX / 4;
    // One value, m_ppiX, serves for both directions in the cases and in the header, so different
    // resolutions would make the expected heights wrong.
    ASSERT_EQ(m_ppiX, m_ppiY) << "the cases assume square screen pixels";
    // With units per inch equal to the screen's, one box unit is one pixel: at 96, q is 24 and the
    // natural size is 192 x 96. Forcing the width alone leaves the height natural. Past 4000 both
    // sides shrink by the same factor: 8000 x 2000 is halved to 4000 x 1000, and 1000 x 8000 to
    // 500 x 4000.
    const SizeCase cases[] = {
        {"natural", 8, 4, 0, 0, 2 * m_ppiX, m_ppiX},
        {"forced both", 8, 4, 50, 20, 50, 20},
        {"forced width only", 8, 4, 70, 0, 70, m_ppiX},
        {"width over the limit", 8, 4, 8000, 2000, 4000, 1000},
        {"height over the limit", 8, 4, 1000, 8000, 500, 4000},
    };
    for (const SizeCase& c : cases) {
        const int16_t right = int16_t(c.boxWidthQuarters * q);
        const int16_t bottom = int16_t(c.boxHeightQuarters * q);
        const Bytes file =
            Placeable({0, 0, right, bottom, uint16_t(m_ppiX)}, DrawStandardMetafile(right, bottom));
        CPxImageWMF image;
        ASSERT_TRUE(Decode(file, &image, c.forcedWidth, c.forcedHeight)) << c.name << ": " << image.LastError();
        EXPECT_EQ(c.width, image.Width()) << c.name;
        EXPECT_EQ(c.height, image.Height()) << c.name;
        // The left half is red at whatever size, so this pixel shows that the drawing was
        // stretched with the bitmap.
        EXPECT_EQ(Hex(kRed), Hex(PixelAt(image, 1, image.Height() / 2))) << c.name << ": drawing not scaled";
    }
}

// A decode on a thread of its own.
struct DecodeRun {
    Bytes bytes;
    CPxImageWMF image;
    bool decoded = false;
};

// Works on the DecodeRun it is handed and does not free it. The test reads the result after
// waiting for the thread, so the two do not touch it at once.
DWORD WINAPI DecodeOnThread(LPVOID parameter)
{
    DecodeRun* run = static_cast<DecodeRun*>(parameter);
    run->decoded = Decode(run->bytes, &run->image);
    return 0;
}

TEST_F(MetafileReader, RefusedAndEmptyHeadersFailPromptly)
{
    const Bytes drawing = DrawStandardMetafile(1000, 1000);
    Bytes badType = Placeable({0, 0, 1000, 1000, 1000}, drawing);
    // Offset 22 is the first byte after the placeable header, the low byte of the metafile's own
    // type word.
    badType[22] = 3;
    Bytes tooLong = Placeable({0, 0, 1000, 1000, 1000}, drawing);
    // Drops the last word of the file while the metafile's header still states the full length.
    tooLong.resize(tooLong.size() - 2);
    struct FailureCase {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // Two kinds of refusal are told apart by message: headers that break a rule, and valid headers
    // whose box has no pixels. One unit at 2540 per inch is about 0.04 pixel on a 96 pixel screen
    // and comes to 0, and a zero in one direction is enough.
    const FailureCase cases[] = {
        {"wrong checksum", Placeable({0, 0, 1000, 1000, 1000}, drawing, true), "corrupted WMF"},
        {"units per inch 0", Placeable({0, 0, 1000, 1000, 0}, drawing), "corrupted WMF"},
        {"units per inch 2541", Placeable({0, 0, 1000, 1000, 2541}, drawing), "corrupted WMF"},
        {"metafile type 3", badType, "corrupted WMF"},
        {"metafile longer than the file", tooLong, "corrupted WMF"},
        {"no placeable header", drawing, "corrupted WMF"},
        {"random bytes", Bytes(300, 0x5A), "corrupted WMF"},
        {"empty stream", Bytes(), "corrupted WMF"},
        {"zero width box", Placeable({10, 0, 10, 1000, 1000}, drawing), "empty WMF"},
        {"zero height box", Placeable({0, 0, 1000, 0, 1000}, drawing), "empty WMF"},
        {"box turned inside out", Placeable({1000, 1000, 0, 0, 1000}, drawing), "empty WMF"},
        {"box far below a pixel", Placeable({0, 0, 1, 1, 2540}, drawing), "empty WMF"},
        {"box below a pixel in one direction", Placeable({0, 0, 2540, 1, 2540}, drawing), "empty WMF"},
    };
    for (const FailureCase& c : cases) {
        // An empty box scaled up forever never returns: the decode runs on
        // a thread of its own, and one that is not over after a minute (for
        // a refusal that takes microseconds) is stopped and reported.
        DecodeRun* run = new DecodeRun;
        run->bytes = c.bytes;
        HANDLE thread = CreateThread(nullptr, 0, DecodeOnThread, run, 0, nullptr);
        ASSERT_NE(nullptr, thread) << c.name;
        if (WaitForSingleObject(thread, 60000) != WAIT_OBJECT_0) {
            TerminateThread(thread, 1);
            CloseHandle(thread);
            ADD_FAILURE() << c.name << ": the decode never ended";
            continue;  // the stopped thread's image is left as it is
        }
        CloseHandle(thread);
        EXPECT_FALSE(run->decoded) << c.name << ": decoded";
        EXPECT_STREQ(c.message, run->image.LastError()) << c.name;
        EXPECT_FALSE(run->image.HasPixels()) << c.name << ": left a bitmap";
        // Freed here, after the thread has ended and the checks have read the image; the timed-out
        // path above skips this on purpose.
        delete run;
    }
}

TEST_F(MetafileReader, DimensionsOnlyReadReportsNaturalSizeAndScreenDepth)
{
    HDC screen = GetDC(nullptr);
    const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    const Bytes file = Placeable({0, 0, 2540, 1270, 2540}, DrawStandardMetafile(2540, 1270));
    CPxImageWMF image;
    // Escape code 1 asks for the dimensions alone. This reader then returns false with
    // "Cancelled", yet size and depth are already set, so a caller has to look at those and not at
    // the result.
    image.SetEscapeCode(1);
    EXPECT_FALSE(Decode(file, &image));
    EXPECT_STREQ("Cancelled", image.LastError());
    EXPECT_EQ(m_ppiX, image.Width());
    EXPECT_EQ(m_ppiY / 2, image.Height());
    EXPECT_EQ(screenBits, image.BitsPerPixel());
    EXPECT_FALSE(image.HasPixels()) << "a dimensions-only read drew the metafile";
}

TEST_F(MetafileReader, SavingAlwaysFails)
{
    CPxImage image(4, 4, 24, IMAGE_TYPE_BMP);
    CPxMemoryStream stream;
    stream.OpenGrowable();
    EXPECT_FALSE(image.WriteStream(&stream, IMAGE_TYPE_WMF));
    EXPECT_STREQ("Save WMF not supported", image.LastError());
    EXPECT_EQ(0, stream.Length()) << "bytes were written";

    // The codec refuses to encode when called directly too, before a stream matters.
    CPxImageWMF codec;
    EXPECT_FALSE(codec.Encode(nullptr));
}

}  // namespace
