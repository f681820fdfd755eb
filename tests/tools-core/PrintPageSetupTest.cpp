// The print dialog's page counts and navigation, status texts, paper and
// page area pixels, and tag substitution.
#include <gtest/gtest.h>

#include "tools/core/PrintPageSetup.h"

namespace {

// currentSheet is the one-based page asked for and expectedCurrent the page the view settles on,
// which is 0 when there are no items.
struct SheetCase {
    int32_t items, rows, columns, currentSheet;
    int32_t expectedCount, expectedCurrent;
    bool back, forward;
};

// The page count is the items divided by rows times columns, rounded up: 9 items on 2 x 2 need 3
// pages. A page beyond the last is pulled back, so 20 items on 20 x 3 asked for page 3 give page 1
// with both directions off.
TEST(PrintPageSetup, ContactSheetPagesAndNavigation)
{
    const SheetCase cases[] = {
        {7, 2, 2, 1, 2, 1, false, true},
        {8, 2, 2, 1, 2, 1, false, true},   // exactly two full grids: no empty third page
        {9, 2, 2, 1, 3, 1, false, true},
        {20, 3, 3, 3, 3, 3, true, false},
        {20, 20, 3, 3, 1, 1, false, false},  // rows raised to 20 on page 3: back to the only page
        {10, 3, 3, 2, 2, 2, true, false},
        {1, 1, 1, 1, 1, 1, false, false},
        {400, 20, 20, 1, 1, 1, false, false},
        {401, 20, 20, 2, 2, 2, true, false},
        {5, 0, 0, 1, 5, 1, false, true},   // a grid below 1 x 1 does not divide by zero
        {0, 3, 3, 1, 0, 0, false, false},
    };
    for (const SheetCase& c : cases) {
        const PrintPageView view = ContactSheetPageView(c.items, c.rows, c.columns, c.currentSheet);
        const std::string label = std::to_string(c.items) + " items " + std::to_string(c.rows) + "x" +
                                  std::to_string(c.columns) + " page " + std::to_string(c.currentSheet);
        EXPECT_EQ(c.expectedCount, view.pageCount) << label;
        EXPECT_EQ(c.expectedCurrent, view.current) << label;
        EXPECT_EQ(c.back, view.canGoBack) << label;
        EXPECT_EQ(c.forward, view.canGoForward) << label;
        // The separate count function must agree with the view, or a caller using one for the
        // total and the other for navigation would see two different page counts.
        EXPECT_EQ(c.expectedCount, ContactSheetCount(c.items, c.rows, c.columns)) << label;
    }
}

// currentImage counts from 0 while the view's current page counts from 1. With 3 items, index 2 is
// page 3 of 3, so only going back is possible.
TEST(PrintPageSetup, FullImageNavigation)
{
    struct Case {
        int32_t items, currentImage;
        bool back, forward;
    };
    const Case cases[] = {
        {1, 0, false, false},  // one item: all four buttons off
        {3, 0, false, true},
        {3, 1, true, true},
        {3, 2, true, false},
    };
    for (const Case& c : cases) {
        const PrintPageView view = FullImagePageView(c.items, c.currentImage);
        EXPECT_EQ(c.currentImage + 1, view.current);
        EXPECT_EQ(c.items, view.pageCount);
        EXPECT_EQ(c.back, view.canGoBack) << c.items << " " << c.currentImage;
        EXPECT_EQ(c.forward, view.canGoForward) << c.items << " " << c.currentImage;
    }
}

// The status has to equal one known bit exactly. Bits 0 and 3 together make 9, which matches no
// single bit and falls back to "Ready", as do bits 25 and 31, which have no text here.
TEST(PrintPageSetup, StatusTextNamesOnlyASingleKnownBit)
{
    const struct {
        uint32_t status;
        const char* text;
    } cases[] = {
        {0, "Ready"},
        {1u << 0, "Paused"},
        {1u << 3, "Paper jammed"},
        {(1u << 0) | (1u << 3), "Ready"},  // paused and jammed together
        {1u << 12, "Not avaliable"},
        {1u << 19, "Cannot print current page"},
        {1u << 24, "Power save mode"},
        {1u << 25, "Ready"},
        {0x80000000u, "Ready"},
    };
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses. The
    // hex switch affects only the failure message.
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, PrinterStatusName(c.status)) << std::hex << c.status;
}

// Paper sides are in tenths of a millimetre, 254 to the inch: 2159 at 600 dpi is 2159 * 600 / 254
// = 5100 pixels. Fractions are dropped, so 2970 at 96 dpi gives 1122 and not 1123. The printable
// side is the paper less both margins, 5100 - 300 - 300 = 4500. It is not held at zero: a paper of
// 0 x 0 gives -600.
TEST(PrintPageSetup, PaperAndPrintableAreaInDevicePixels)
{
    // Margins are in inches, so half an inch at 600 dpi is 300 pixels on each side.
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    struct Case {
        int32_t w, h;
        bool portrait;
        int32_t dpiX, dpiY;
        int32_t paperW, paperH, printableW, printableH;
    };
    const Case cases[] = {
        {2159, 2794, true, 600, 600, 5100, 6600, 4500, 6000},   // Letter at 600 dpi
        {2159, 2794, false, 600, 600, 6600, 5100, 6000, 4500},  // landscape swaps the sides
        {2099, 2970, true, 96, 96, 793, 1122, 697, 1026},      // A4 on a 96 dpi screen
        {2159, 2794, true, 300, 600, 2550, 6600, 2250, 6000},   // each side its own resolution
        {0, 0, true, 600, 600, 0, 0, -600, -600},               // paper the driver did not list
    };
    for (const Case& c : cases) {
        const PrintPixelSize paper = PaperPixels(c.w, c.h, c.portrait, c.dpiX, c.dpiY);
        EXPECT_EQ(c.paperW, paper.width) << c.w << "x" << c.h << " portrait " << c.portrait;
        EXPECT_EQ(c.paperH, paper.height) << c.w << "x" << c.h << " portrait " << c.portrait;
        const PrintPageArea area = ComputePrintPageArea(paper.width, paper.height, half, c.dpiX, c.dpiY);
        EXPECT_EQ(c.printableW, area.printableWidth) << c.w << "x" << c.h;
        EXPECT_EQ(c.printableH, area.printableHeight) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(0.5f * c.dpiX, area.marginPixels[0]);
        EXPECT_FLOAT_EQ(0.5f * c.dpiY, area.marginPixels[3]);
    }
}

// Margins 0 and 1 use the horizontal resolution and come off the width, 600 + 150 = 750; margins 2
// and 3 use the vertical one and come off the height, 600 + 30 = 630. The two resolutions differ
// so that a margin scaled by the wrong one shows up.
TEST(PrintPageSetup, UnevenMarginsGoToTheirOwnSides)
{
    const float margins[4] = {1.0f, 0.25f, 2.0f, 0.1f};
    const PrintPageArea area = ComputePrintPageArea(5100, 6600, margins, 600, 300);
    EXPECT_FLOAT_EQ(600.0f, area.marginPixels[0]);
    EXPECT_FLOAT_EQ(150.0f, area.marginPixels[1]);
    EXPECT_FLOAT_EQ(600.0f, area.marginPixels[2]);
    EXPECT_FLOAT_EQ(30.0f, area.marginPixels[3]);
    EXPECT_EQ(5100 - 750, area.printableWidth);
    EXPECT_EQ(6600 - 630, area.printableHeight);
}

// Tags match by exact case. A fact that could not be read leaves its tag in the text, while a
// missing extension is a known answer and gives an empty string.
TEST(PrintPageSetup, FileTags)
{
    PrintFileFacts image;
    image.path = "C:\\x\\pic.png";
    image.hasDate = true;
    image.dateText = "03/07/26";
    image.hasImage = true;
    image.bitsPerPixel = 24;
    image.width = 640;
    image.height = 480;

    PrintFileFacts bare;  // no date, no image, no extension
    // The dots are in the folder only, so a search for the extension must not reach back past the
    // last backslash.
    bare.path = "C:\\dir.with.dots\\README";

    // Copied after the image's fields are filled in, so only the path differs. It shows that a
    // forward slash also ends the folder part.
    PrintFileFacts unixPath = image;
    unixPath.path = "/tmp/a b.jpg";

    const struct {
        const PrintFileFacts* facts;
        const char* text;
        const char* expected;
    } cases[] = {
        {&image, "<FileTitle>_<FileTitle>", "pic_pic"},
        {&image, "<FileName> <ImageType>", "pic.png PNG"},
        {&image, "<FileDate> <ImageBpp>bpp <ImageWidth>x<ImageHeight>", "03/07/26 24bpp 640x480"},
        {&image, "no tags <filename>", "no tags <filename>"},
        {&bare, "[<ImageType>]", "[]"},
        {&bare, "<FileTitle>", "README"},
        {&bare, "<FileDate>", "<FileDate>"},  // status unreadable: tag kept
        {&bare, "<ImageWidth>", "<ImageWidth>"},
        {&unixPath, "<FileName>|<FileTitle>|<ImageType>", "a b.jpg|a b|JPG"},
        {&image, "<FileName<FileName>>", "<FileNamepic.png>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ExpandPrintFileTags(c.text, *c.facts)) << c.text;
}

// Each occurrence of a tag is replaced. The p10 line, with 10 and 12, fixes the argument order as
// page number, then page count, which the call with two equal values cannot show.
TEST(PrintPageSetup, PageTags)
{
    EXPECT_EQ("2/2 of 2", ExpandPrintPageTags("<PageNumber>/<PageCount> of <PageCount>", 2, 2));
    EXPECT_EQ("-", ExpandPrintPageTags("-", 1, 1));
    EXPECT_EQ("p10", ExpandPrintPageTags("p<PageNumber>", 10, 12));
    // A value holding a tag name is not expanded again.
    EXPECT_EQ("<PageNumber>x", ReplaceTag("<a>x", "<a>", "<PageNumber>"));
}

}  // namespace
