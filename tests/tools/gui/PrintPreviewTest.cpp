// The print dialog's page preview drawn into a bitmap: the sheet's place
// and scale in the frame, the frame alone for a paper of 0 x 0, the
// contact sheet's validity (and Full Image making "&Print" possible again),
// the cells of a later sheet, the outline of an image that cannot be loaded
// and the first row right under the header.
#include "tests/tools/BatchTestSupport.h"
#include "tests/tools/gui/PrintTestSupport.h"

#include <string>
#include <vector>

#include "framework/App.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"
#include "tools/gui/PrintPreview.h"

namespace {

using batchtest::Magick;
using batchtest::Quote;
using batchtest::RunShell;
using batchtest::ScratchDir;

const char kShots[] = "/tmp/shots19/print2";

class PreviewApp : public CWinApp
{
public:
    PreviewApp() : CWinApp("OrvanePrintPreviewTest") {}
};

// A 400 x 520 grey 32-bit bitmap to draw the preview into.
class Canvas
{
public:
    Canvas()
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, (void**)&m_bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, kWidth, kHeight};
        HBRUSH grey = ::CreateSolidBrush(RGB(128, 128, 128));
        ::FillRect(m_dc, &all, grey);
        ::DeleteObject(grey);
    }
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const uint32_t p = m_bits[y * kWidth + x];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    // Bounding box of the pixels the predicate accepts; left -1 when none.
    template <typename Pred>
    RECT BoxOf(Pred pred) const
    {
        return testprint::BoundingBox(kWidth, kHeight, [&](int x, int y) { return pred(At(x, y)); });
    }
    void Save(const std::string& name) const
    {
        ::GdiFlush();
        RunShell(std::string("mkdir -p ") + kShots);
        const std::string rgba = std::string(kShots) + "/" + name + ".bgra";
        FILE* f = fopen(rgba.c_str(), "wb");
        if (f == nullptr)
            return;
        fwrite(m_bits, 4, (size_t)kWidth * kHeight, f);
        fclose(f);
        RunShell("/usr/bin/convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                 " -depth 8 bgra:" + Quote(rgba) + " -alpha off " + Quote(std::string(kShots) + "/" + name + ".png") +
                 " && rm -f " + Quote(rgba));
    }

    static const int kWidth = 400;
    static const int kHeight = 520;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

bool IsWhite(COLORREF c) { return c == RGB(255, 255, 255); }
bool IsRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }
bool IsBlack(COLORREF c) { return c == RGB(0, 0, 0); }

const RECT kFrame = {10, 10, 340, 490};  // 330 x 480

// Height of "ABCDEFG" in a block's own font.
int LineHeight(HDC dc, const PrintTextBlock& block)
{
    HFONT font = ::CreateFontIndirectA(&block.font);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, "ABCDEFG", 7, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return size.cy;
}

// A4 on a 96 dpi screen with half-inch margins.
PrintPreviewState A4State(const PrintTextBlock* caption, const PrintTextBlock* header, const PrintTextBlock* footer)
{
    PrintPreviewState st;
    st.paperWidth = 793;
    st.paperHeight = 1122;
    for (int& m : st.marginPixels)
        m = 48;
    st.printableWidth = 793 - 96;
    st.printableHeight = 1122 - 96;
    st.caption = caption;
    st.header = header;
    st.footer = footer;
    return st;
}

class PrintPreviewTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearPrintImageCache(); }
    PreviewApp m_app;
    PrintTextBlock m_caption, m_header, m_footer;
};

TEST_F(PrintPreviewTest, A4SheetIsScaledIntoTheFrameAndCentred)
{
    Canvas canvas;
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    EXPECT_TRUE(DrawPrintPreview(st, canvas.Dc(), kFrame));
    canvas.Save("preview-a4");
    // s = 793 / 330: the sheet spans the frame's width, 466 high, centred.
    const RECT white = canvas.BoxOf(IsWhite);
    EXPECT_NEAR(10, white.left, 1);
    EXPECT_NEAR(340, white.right, 1);
    EXPECT_EQ(10 + 7, white.top);
    EXPECT_EQ(10 + 7 + 466, white.bottom);
    // The dotted margin outline sits 48 / s = 19 pixels inside the sheet.
    const RECT black = canvas.BoxOf(IsBlack);
    EXPECT_NEAR(10 + 19, black.left, 1);
    EXPECT_NEAR(17 + 19, black.top, 1);
    EXPECT_NEAR(17 + 466 - 19, black.bottom, 1);
}

TEST_F(PrintPreviewTest, ZeroPaperDrawsTheFrameOnlyAndForbidsPrinting)
{
    Canvas canvas;
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    st.paperWidth = 0;
    st.paperHeight = 0;
    st.printableWidth = -96;
    st.printableHeight = -96;
    m_header.enabled = 1;
    m_header.text = "Header";
    EXPECT_FALSE(DrawPrintPreview(st, canvas.Dc(), kFrame));
    EXPECT_EQ(-1, canvas.BoxOf(IsWhite).left);
    const RECT black = canvas.BoxOf(IsBlack);
    EXPECT_EQ(kFrame.left, black.left);
    EXPECT_EQ(kFrame.top, black.top);
    EXPECT_EQ(kFrame.right, black.right);
    EXPECT_EQ(kFrame.bottom, black.bottom);
}

TEST_F(PrintPreviewTest, InvalidContactSheetForbidsPrintingUntilFullImage)
{
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    st.fullImage = false;
    struct Step {
        bool fullImage;
        int rows;
        bool allowed;
    } steps[] = {{false, 3, true}, {false, 200, false}, {true, 200, true}, {false, 200, false}, {false, 4, true}};
    for (const Step& s : steps) {
        Canvas canvas;
        st.fullImage = s.fullImage;
        st.rows = s.rows;
        EXPECT_EQ(s.allowed, DrawPrintPreview(st, canvas.Dc(), kFrame))
            << (s.fullImage ? "full image" : "contact sheet") << " rows " << s.rows;
        if (!s.fullImage && !s.allowed) {
            // "Please enter valid values!" is written at the top of the margins.
            const RECT black = canvas.BoxOf(IsBlack);
            EXPECT_LT(black.top, 17 + 19 + 2);
            canvas.Save("preview-invalid-contact");
        }
    }
}

TEST_F(PrintPreviewTest, SecondContactSheetOfTenShowsOneCellTopLeft)
{
    ScratchDir dir;
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "c" + std::to_string(i) + ".png";
        Magick("/usr/bin/convert -size 90x60 xc:red " + Quote(dir.Unix(name)));
        st.paths.push_back(dir.Win(name).c_str());
    }
    st.fullImage = false;
    st.sheetCount = 2;
    struct Case {
        bool header;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        m_header.enabled = c.header;
        m_header.text = "Head";
        Canvas canvas;
        st.currentSheet = 2;
        EXPECT_TRUE(DrawPrintPreview(st, canvas.Dc(), kFrame));
        canvas.Save(c.header ? "preview-contact-page2-header" : "preview-contact-page2");
        const double s = 793.0 / 330.0;
        const int hh = c.header ? LineHeight(canvas.Dc(), m_header) : 0;
        const int hc = LineHeight(canvas.Dc(), m_caption);  // the caption's room is kept
        const int cw = (697 - 18) / 3;
        const int ch = (1026 - hh - 18) / 3;
        const int cellLeft = 10 + (int)(48 / s);
        const int cellTop = 17 + (int)((48 + hh) / s);
        const int cellWidth = (int)(cw / s);
        const int cellHeight = (int)(ch / s);
        const RECT red = canvas.BoxOf(IsRed);
        ASSERT_GE(red.left, 0) << "header " << c.header;
        // One image, centred in the top-left cell above the caption's room;
        // with a header the rows start right below it.
        EXPECT_NEAR(cellLeft + cellWidth / 2, (red.left + red.right) / 2, 2) << "header " << c.header;
        EXPECT_NEAR(cellTop + (cellHeight - (int)(hc / s)) / 2, (red.top + red.bottom) / 2, 2) << "header " << c.header;
        EXPECT_LE(red.right, cellLeft + cellWidth);
    }
}

TEST_F(PrintPreviewTest, UnloadableImageShowsItsOutline)
{
    ScratchDir dir;
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    st.paths.push_back(dir.Win("missing.png").c_str());
    st.fullImage = true;
    st.alignment = 0;
    Canvas canvas;
    EXPECT_TRUE(DrawPrintPreview(st, canvas.Dc(), kFrame));
    canvas.Save("preview-unloadable");
    const double s = 793.0 / 330.0;
    const int left = 10 + (int)(48 / s);
    const int top = 17 + (int)(48 / s);
    // 300 x 400 page units from the margins' corner: its right and bottom
    // edges are black inside the sheet.
    const int right = left + (int)(300 / s);
    const int bottom = top + (int)(400 / s);
    EXPECT_TRUE(IsBlack(canvas.At(right - 1, top + 40)));
    EXPECT_TRUE(IsBlack(canvas.At(left + 40, bottom - 1)));
    EXPECT_TRUE(IsWhite(canvas.At(right + 3, top + 40)));
    EXPECT_TRUE(IsWhite(canvas.At(left + 40, bottom + 3)));
}

TEST_F(PrintPreviewTest, StretchedCaptionTakesItsLineFromTheImage)
{
    ScratchDir dir;
    Magick("/usr/bin/convert -size 400x300 xc:red " + Quote(dir.Unix("wide.png")));
    PrintPreviewState st = A4State(&m_caption, &m_header, &m_footer);
    st.paths.push_back(dir.Win("wide.png").c_str());
    st.stretch = true;
    RECT red[2];
    for (int withCaption = 0; withCaption < 2; ++withCaption) {
        m_caption.enabled = withCaption;
        m_caption.text = "Caption";
        Canvas canvas;
        EXPECT_TRUE(DrawPrintPreview(st, canvas.Dc(), kFrame));
        red[withCaption] = canvas.BoxOf(IsRed);
        if (withCaption) {
            canvas.Save("preview-stretch-caption");
            // The caption's text sits in the line right under the image,
            // which is as wide as the margins either way.
            const double s = 793.0 / 330.0;
            const int line = (int)(LineHeight(canvas.Dc(), m_caption) / s);
            bool text = false;
            for (int y = red[1].bottom; y < red[1].bottom + line + 1; ++y)
                for (int x = red[1].left; x < red[1].right; ++x)
                    text = text || IsBlack(canvas.At(x, y));
            EXPECT_TRUE(text);
        }
    }
    EXPECT_NEAR(red[0].right - red[0].left, red[1].right - red[1].left, 1);
    EXPECT_EQ(red[0].top, red[1].top);
}

}  // namespace
