// The batch watermark: the text cut to the stamp record without splitting
// a character (UTF-8's or a double-byte one), the overlay weights, the image mark blended as
// ImageMagick blends it, and where the text, its shadow and its box land
// relative to the text as the font measures it.
#include "tools/Watermark.h"
#include "tools/WatermarkTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <string>

#include "image/AppImage.h"

using namespace batchtest;

namespace {

// Every case checks three things: the returned count, which leaves out the terminator, the zero
// byte right after the copied text, and the bytes before it. At most outSize - 1 bytes of text can
// be copied, and a character that would only partly fit is dropped whole.
TEST(Watermark, StampTextIsCutAtACharacterBoundary)
{
    struct Case {
        const char* what;
        std::string text;
        UINT codePage;
        size_t outSize;
        size_t expected;
    };
    // In code page 932 the byte 82 is a lead byte and A0 its trail byte. In 1252 the same two
    // bytes are two separate characters, so a cut between them is allowed there.
    const std::string kana = "\x82\xa0";  // one Shift-JIS character
    // Worked sizes: 4094 letters plus the two-byte character make 4096 bytes, one more than the
    // 4095 that fit, so 4094 remain. The kanji takes three bytes in UTF-8, so 4092 + 3 = 4095 just
    // fits. Greek letters take two bytes each: a buffer of 6 has room for 5 bytes, which gives two
    // letters, 4 bytes.
    const Case cases[] = {
        {"short text whole", "Copyright", 1252, 4096, 9},
        {"long text cut at 4095 bytes", std::string(5000, 'a'), 1252, 4096, 4095},
        {"double-byte character that does not fit is left out", std::string(4094, 'a') + kana, 932, 4096, 4094},
        {"double-byte character that fits is kept", std::string(4093, 'a') + kana, 932, 4096, 4095},
        {"single-byte code page cuts at the byte", std::string(4094, 'a') + kana, 1252, 4096, 4095},
        {"lone lead byte at the end", "ab\x82", 932, 4096, 3},
        {"small buffer", kana + kana, 932, 4, 2},
        {"one-byte buffer holds only the end", "abc", 1252, 1, 0},
        {"UTF-8 letter that does not fit is left out", std::string(4094, 'a') + "東", CP_UTF8, 4096, 4094},
        {"UTF-8 letter that fits is kept", std::string(4092, 'a') + "東", CP_UTF8, 4096, 4095},
        {"emoji that does not fit is left out", std::string(4092, 'a') + "📷", CP_UTF8, 4096, 4092},
        {"Greek cut between letters", "Ελλάδα", CP_UTF8, 6, 4},
    };
    for (const Case& c : cases) {
        // The buffer starts filled with 0x7f, so a zero found after the text must have been
        // written by the function and cannot be left over from the initialisation.
        std::vector<char> out(c.outSize, '\x7f');
        EXPECT_EQ(c.expected, CopyStampText(c.text.c_str(), out.data(), out.size(), c.codePage)) << c.what;
        EXPECT_EQ('\0', out[c.expected]) << c.what;
        EXPECT_EQ(0, memcmp(out.data(), c.text.data(), c.expected)) << c.what;
    }
}

TEST(Watermark, WeightOfAPercentage)
{
    // The percentage is a transparency: 0 gives the full weight 255 and 100 gives none. The result
    // is cut down, not rounded: 30 % is 255 * 70 / 100 = 178.5, so 178. Values outside 0 to 100
    // count as the nearest end.
    const int32_t cases[][2] = {{0, 255}, {30, 178}, {40, 153}, {100, 0}, {-5, 255}, {150, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], WatermarkWeight(c[0])) << c[0] << " %";
}

// Runs the whole batch task once per case and compares its output file with a composite that
// ImageMagick makes from the same two pictures. Position and weight are thus checked together.
TEST(Watermark, ImageMarkBlendsAsImageMagickDoes)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("in"));
    MakeFolder(dir.Unix("out"));
    // The fixed seed gives the same fractal on each run. A busy background is needed because a
    // flat one would hide errors in how the mark's pixels mix with those below.
    Magick("/usr/bin/convert -size 200x150 -seed 13 plasma:fractal -depth 8 " + Quote(dir.Unix("in/base.png")));
    Magick("/usr/bin/convert -size 40x30 gradient:yellow-navy -depth 8 " + Quote(dir.Unix("mark.png")));
    struct Case {
        int32_t fromRight, fromBottom, x, y, percent;
        int left, top;  // where ImageMagick puts the mark
    };
    // The third case mixes the edges: from the right, 199 - 20 - 40 = 139, while y counts from the
    // top and stays 7. The fourth does the reverse: x stays 3 and y is 149 - 9 - 30 = 110.
    const Case cases[] = {
        {0, 0, 10, 5, 30, 10, 5},
        {1, 1, 0, 0, 30, 159, 119},  // (W - 1) - 0 - 40, (H - 1) - 0 - 30
        {1, 0, 20, 7, 0, 139, 7},
        {0, 1, 3, 9, 60, 3, 110},
    };
    for (const Case& c : cases) {
        // A new task per case, so no file list or setting carries over. The result is read from
        // out/base.png each time, which means a run has to replace the output of the one before.
        CWatermarkTask task;
        task.m_settings.textOn = 0;
        task.m_settings.imageOn = 1;
        task.m_settings.imagePath = dir.Win("mark.png").c_str();
        task.m_settings.imageFromRight = c.fromRight;
        task.m_settings.imageFromBottom = c.fromBottom;
        task.m_settings.imageX = c.x;
        task.m_settings.imageY = c.y;
        task.m_settings.imagePercent = static_cast<uint8_t>(c.percent);
        task.m_files.AddTail(dir.Win("in/base.png").c_str());
        task.m_outputFolder = dir.Win("out").c_str();
        task.m_nameMode = 0;
        task.m_outputType = 4;
        ASSERT_TRUE(task.StartWorker());
        task.WaitForWorker();
        // Looked at after the wait, because until the worker has ended the output file may be
        // incomplete.
        ASSERT_TRUE(task.Failures().empty());
        char blend[64];
        // The reference uses the weight after it was cut to a whole number, not the plain
        // percentage. For 30 % that is 178 * 100 / 255 = 69.803922 instead of 70; with 70 the two
        // pictures would be blended with slightly different weights.
        snprintf(blend, sizeof blend, "%.6f", WatermarkWeight(c.percent) * 100.0 / 255.0);
        Magick("/usr/bin/convert " + Quote(dir.Unix("in/base.png")) + " " + Quote(dir.Unix("mark.png")) + " -geometry +" +
               std::to_string(c.left) + "+" + std::to_string(c.top) + " -compose blend -define compose:args=" + blend +
               " -composite " + Quote(dir.Unix("ref.png")));
        // A difference of one level per channel is allowed for rounding in the two blends.
        EXPECT_LE(PeakDifference(dir.Unix("out/base.png"), dir.Unix("ref.png")), 1)
            << "mark at " << c.left << "," << c.top << " percent " << c.percent;
        // Shows that the mark visibly changed the picture, so the agreement above is not that of
        // two unmarked images.
        EXPECT_GT(PeakDifference(dir.Unix("out/base.png"), dir.Unix("in/base.png")), 10);
    }
}

// ---- Text placement ----

struct Box {
    // The starting values describe an empty box: the first differing pixel replaces all four
    // through min and max. Since a real right edge is at least 0, a right of -1 means that nothing
    // differed.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool Empty() const { return right < 0; }
};

// Pixels (from the top) where two images of one size differ.
Box ChangedArea(const CAppImage& a, const CAppImage& b)
{
    Box box;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            // PeekPixelColor counts rows from the bottom, so the row is turned round to give a box
            // measured from the top. The loops use the size of the first image for both.
            const PxRGBQuad p = a.PeekPixelColor(x, a.Height() - 1 - y);
            const PxRGBQuad q = b.PeekPixelColor(x, b.Height() - 1 - y);
            // The fourth byte of the quad is left out, as it holds no visible colour.
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// Fills the image with one middle grey, against which both dark and light drawing shows up. A
// failed ASSERT here leaves just this helper; the calling function goes on.
void Plain(CAppImage& image, int width, int height)
{
    ASSERT_TRUE(image.AllocateDib(width, height, 24, IMAGE_TYPE_BMP));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.WritePixelColor(x, y, static_cast<uint32_t>(RGB(90, 90, 90)));
}

// The text's size in the settings' font, as a user's screen measures it.
SIZE Measure(const WatermarkSettings& settings)
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontIndirectA(&settings.font);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect = {0, 0, 0, 0};
    // DT_CALCRECT only measures and widens the rectangle, nothing is drawn. DT_NOPREFIX makes an
    // ampersand count as a character instead of an underline mark.
    DrawTextA(dc, settings.text, settings.text.GetLength(), &rect, DT_CALCRECT | DT_NOPREFIX);
    // The old font goes back into the device context first, because a font must not be deleted
    // while it is selected.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    return size;
}

// Marks one of two identical grey images and returns where they differ, which is the area the
// watermark really covered. An empty box means that it drew nothing.
Box Draw(const WatermarkSettings& settings, int width = 640, int height = 480)
{
    CAppImage plain, marked;
    Plain(plain, width, height);
    Plain(marked, width, height);
    HDC dc = GetDC(nullptr);
    ApplyWatermark(settings, &marked, dc);
    ReleaseDC(nullptr, dc);
    return ChangedArea(plain, marked);
}

WatermarkSettings BigText()
{
    WatermarkSettings settings;
    // A negative height asks for characters 24 pixels high without the internal leading; a
    // positive one would mean the whole cell.
    settings.font.lfHeight = -24;
    settings.font.lfWeight = FW_BOLD;
    lstrcpynA(settings.font.lfFaceName, "Tahoma", LF_FACESIZE);
    settings.text = "Copyright 2026";
    return settings;
}

TEST(Watermark, DefaultTextAndShadowSitAtTheTopLeft)
{
    WatermarkSettings settings;
    const SIZE text = Measure(settings);
    ASSERT_GT(text.cx, 0);
    const Box box = Draw(settings);
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.left, 2);
    EXPECT_GE(box.top, 0);
    // The text's last column is text.cx - 1 and the shadow moves it to text.cx, so the limit
    // leaves one more pixel for glyphs that reach past their cell.
    EXPECT_LE(box.right, text.cx + 1);  // the white shadow one pixel right
    EXPECT_LE(box.bottom, text.cy + 1);
    // The lower limit allows for the blank margin after the last glyph, which belongs to the
    // measured width but has no pixels.
    EXPECT_GE(box.right, text.cx - 4);
}

TEST(Watermark, ShadowFollowsItsOffsetsFromTheText)
{
    struct Case {
        int32_t fromRight, fromBottom, dx, dy;
    };
    // The offsets are signed. With (-3, -2) the shadow lies up and to the left, so the joint area
    // grows by 3 on the left and 2 at the top while its right and bottom edges stay.
    const Case cases[] = {{0, 1, 3, 5}, {1, 0, 2, 4}, {0, 0, -3, -2}};
    for (const Case& c : cases) {
        WatermarkSettings settings = BigText();
        settings.textFromRight = c.fromRight;
        settings.textFromBottom = c.fromBottom;
        // The distance of 40 keeps text and shadow inside the picture for all offsets used here. A
        // clipped shadow would make the sums below wrong.
        settings.textX = 40;
        settings.textY = 40;
        settings.shadowOffsetX = c.dx;
        settings.shadowOffsetY = c.dy;
        settings.shadowOn = 0;
        const Box text = Draw(settings);
        settings.shadowOn = 1;
        const Box both = Draw(settings);
        ASSERT_FALSE(text.Empty());
        EXPECT_EQ(text.left + std::min(0, c.dx), both.left) << c.dx << "," << c.dy;
        EXPECT_EQ(text.right + std::max(0, c.dx), both.right) << c.dx << "," << c.dy;
        EXPECT_EQ(text.top + std::min(0, c.dy), both.top) << c.dx << "," << c.dy;
        EXPECT_EQ(text.bottom + std::max(0, c.dy), both.bottom) << c.dx << "," << c.dy;
    }
}

TEST(Watermark, TextFromTheRightEndsAtItsDistanceAndItsBoxLiesUnderIt)
{
    WatermarkSettings settings = BigText();
    settings.textFromRight = 1;
    settings.textX = 10;
    settings.shadowOn = 0;
    const SIZE text = Measure(settings);
    const Box alone = Draw(settings);
    ASSERT_FALSE(alone.Empty());
    // 629 is the last column, 639, minus the distance of 10. The next line allows 4 pixels for the
    // blank margin of the last glyph.
    EXPECT_LE(alone.right, 629);
    EXPECT_GE(alone.right, 629 - 4);
    EXPECT_GE(alone.left, 629 - text.cx - 1);

    // An opaque box: the picture under it changes everywhere.
    settings.backgroundOn = 1;
    settings.backgroundPercent = 0;
    // The shadow itself stays off; its offset still counts for the size of the box, by its
    // absolute value.
    settings.shadowOffsetY = -3;
    const Box boxed = Draw(settings);
    EXPECT_EQ(629 - text.cx, boxed.left);
    EXPECT_EQ(0, boxed.top);
    EXPECT_GE(boxed.right, 629 - 1);
    // The box ends |shadow offset y| + external leading past the text's
    // right edge; a box starting at the anchor would run to the picture's edge.
    EXPECT_LE(boxed.right, 629 + 3 + 4);
    // The box covers text.cy + 3 rows from row 0, so its last row, counted inclusively, is at
    // least text.cy + 2.
    EXPECT_GE(boxed.bottom, text.cy + 3 - 1);
}

TEST(Watermark, BoxOfLeftTextStartsAtTheTextAndGrowsByTheShadowOffset)
{
    // One positive and one negative offset: both must enlarge the box to the right and downwards,
    // while its top left corner stays at the text's position.
    for (int32_t dy : {1, -6}) {
        WatermarkSettings settings = BigText();
        settings.textX = 30;
        settings.textY = 20;
        settings.shadowOn = 0;
        settings.shadowOffsetY = dy;
        settings.backgroundOn = 1;
        settings.backgroundPercent = 0;
        const SIZE text = Measure(settings);
        const Box box = Draw(settings);
        EXPECT_EQ(30, box.left) << dy;
        EXPECT_EQ(20, box.top) << dy;
        // width tw + |dy| + external leading (0 or a few pixels)
        EXPECT_GE(box.right - box.left + 1, text.cx + std::abs(dy)) << dy;
        EXPECT_LE(box.right - box.left + 1, text.cx + std::abs(dy) + 4) << dy;
        EXPECT_GE(box.bottom - box.top + 1, text.cy + std::abs(dy)) << dy;
    }
}

TEST(Watermark, EmptyOrSwitchedOffTextLeavesThePicture)
{
    // Three ways to have nothing to draw. In the first two the background is on, which shows that
    // a box never appears without its text; in the third the mark's file cannot be loaded.
    WatermarkSettings empty = BigText();
    empty.text = "";
    empty.backgroundOn = 1;
    WatermarkSettings off = BigText();
    off.textOn = 0;
    off.backgroundOn = 1;
    WatermarkSettings missingMark = BigText();
    missingMark.textOn = 0;
    missingMark.imageOn = 1;
    missingMark.imagePath = "Z:\\no\\such\\mark.png";
    for (const WatermarkSettings* settings : {&empty, &off, &missingMark})
        EXPECT_TRUE(Draw(*settings).Empty());
    ApplyWatermark(BigText(), nullptr, nullptr);  // no image: nothing happens
}

TEST(Watermark, JobDrawsMarkBoxShadowAndTextIntoEveryFile)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("in"));
    MakeFolder(dir.Unix("out"));
    // The input is a JPEG and the result a PNG, so no second lossy coding alters pixels outside
    // the watermark.
    Magick("/usr/bin/convert -size 320x240 -seed 31 plasma:fractal -depth 8 -quality 92 " + Quote(dir.Unix("in/photo.jpg")));
    Magick("/usr/bin/convert -size 64x48 gradient:white-red -depth 8 " + Quote(dir.Unix("mark.png")));
    CWatermarkTask task;
    // Start from the large bold text and place it at the bottom right, the mark at the top left.
    // The two areas must not meet, since each is checked on its own below.
    task.m_settings = BigText();
    task.m_settings.textFromRight = 1;
    task.m_settings.textFromBottom = 1;
    task.m_settings.textX = 8;
    task.m_settings.textY = 8;
    task.m_settings.backgroundOn = 1;
    task.m_settings.shadowOffsetX = 2;
    task.m_settings.shadowOffsetY = 2;
    task.m_settings.shadowColor = RGB(0, 0, 0);
    task.m_settings.textColor = RGB(255, 255, 255);
    task.m_settings.imageOn = 1;
    task.m_settings.imagePath = dir.Win("mark.png").c_str();
    task.m_settings.imageFromBottom = 0;
    task.m_settings.imageX = 6;
    task.m_settings.imageY = 6;
    task.m_files.AddTail(dir.Win("in/photo.jpg").c_str());
    task.m_outputFolder = dir.Win("out").c_str();
    task.m_nameMode = 0;
    task.m_outputType = 4;
    ASSERT_TRUE(task.StartWorker());
    task.WaitForWorker();
    ASSERT_TRUE(task.Failures().empty());
    const std::string output = dir.Unix("out/photo.png");
    // Compared with the picture without a watermark, changes lie only under
    // the mark (top left) and the text with its box (bottom right).
    Magick("/usr/bin/convert " + Quote(dir.Unix("in/photo.jpg")) + " " + Quote(dir.Unix("plain.png")));
    // Writes a picture that is white where the two differ and black elsewhere. The tool ends with
    // a non-zero code when the images differ, as they do here, hence the "|| true".
    Magick("/usr/bin/compare -metric AE " + Quote(output) + " " + Quote(dir.Unix("plain.png")) +
           " -compose src -highlight-color white -lowlight-color black " + Quote(dir.Unix("diff.png")) + " || true");
    const Rgb diff = ReadRgb(dir.Unix("diff.png"));
    ASSERT_FALSE(diff.bytes.empty());
    const SIZE text = Measure(task.m_settings);
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) {
            if (diff.At(x, y)[0] < 128)
                continue;
            // The mark is 64 x 48 at (6, 6), so it covers columns 6 to 69 and rows 6 to 53.
            const bool underMark = x >= 6 && x < 70 && y >= 6 && y < 54;
            // 311 is 319 - 8 and 231 is 239 - 8, the text's far corner. There is no limit to the
            // right or below, because the box runs past the text by the shadow's offset.
            const bool underText = x >= 311 - text.cx - 1 && y >= 231 - text.cy - 1;
            ASSERT_TRUE(underMark || underText) << "changed pixel at " << x << "," << y;
        }
    // Both probes lie well inside their areas. The second is the middle of the text, where the box
    // changes the pixel even between two letters.
    EXPECT_GT(diff.At(30, 30)[0], 128) << "the mark is missing";
    EXPECT_GT(diff.At(311 - text.cx / 2, 231 - text.cy / 2)[0], 128) << "the text box is missing";
}

TEST(Watermark, VeryLongTextIsDrawnCut)
{
    WatermarkSettings settings;
    // 6000 letters are more than the 4095 bytes that a stamp buffer of 4096 takes. The test asks
    // just that something is still drawn, not how many letters.
    settings.text = CString('W', 6000);
    const Box box = Draw(settings, 300, 60);
    EXPECT_FALSE(box.Empty());
}

}  // namespace
