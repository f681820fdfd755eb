// The print dialog's computations that need no window: the page count and
// navigation state of both layouts, printer status texts, paper and page
// area in device pixels, and the tag substitution of caption, header and
// footer texts.
#ifndef ORVANE_TOOLS_CORE_PRINTPAGESETUP_H
#define ORVANE_TOOLS_CORE_PRINTPAGESETUP_H

#include <cstdint>
#include <string>

// What the preview's page label and its four navigation buttons show.
struct PrintPageView {
    int32_t current;     // 1-based page shown (image number in Full Image mode)
    int32_t pageCount;   // pages of the layout: the upper end of the range
    bool canGoBack;      // "|<" and "<"
    bool canGoForward;   // ">" and ">|"
};

// Full Image: one page per item; currentImage is 0-based.
PrintPageView FullImagePageView(int32_t itemCount, int32_t currentImage);

// Pages of a contact sheet of rows x columns for itemCount items: a page for
// each full grid and one more for the rest (n / k + 1, or n / k when k
// divides n). A grid below 1 x 1 counts as 1 x 1.
int32_t ContactSheetCount(int32_t itemCount, int32_t rows, int32_t columns);

// Contact Sheet: currentSheet (1-based) is lowered to the page count when
// above it; the returned view carries the lowered value.
PrintPageView ContactSheetPageView(int32_t itemCount, int32_t rows, int32_t columns, int32_t currentSheet);

// The spooler's status word as one text: a word that is exactly one of the
// known bits names it, anything else (0, several bits) reads "Ready".
const char* PrinterStatusName(uint32_t status);

struct PrintPixelSize {
    int32_t width;
    int32_t height;
};

// A paper of widthTenthsMm x heightTenthsMm (portrait) in pixels at the
// given resolutions; landscape swaps the sides first. Truncated toward zero.
PrintPixelSize PaperPixels(int32_t widthTenthsMm, int32_t heightTenthsMm, bool portrait, int32_t dpiX, int32_t dpiY);

// The page area of a paper with margins (inches: left, right, top, bottom).
struct PrintPageArea {
    float marginPixels[4];    // left, right, top, bottom
    int32_t printableWidth;   // paper less left and right margins, truncated
    int32_t printableHeight;  // paper less top and bottom margins, truncated
};
PrintPageArea ComputePrintPageArea(int32_t paperWidth, int32_t paperHeight, const float marginInches[4],
                                   int32_t dpiX, int32_t dpiY);

// Every occurrence of tag in text replaced by value (an empty tag changes nothing).
std::string ReplaceTag(const std::string& text, const std::string& tag, const std::string& value);

// "<PageNumber>" and "<PageCount>".
std::string ExpandPrintPageTags(const std::string& text, int32_t pageNumber, int32_t pageCount);

// What the per-image tags are filled from. A missing date or image leaves
// its tags as they are.
struct PrintFileFacts {
    std::string path;          // full path, '\' or '/' separated
    bool hasDate = false;
    std::string dateText;      // "%m/%d/%y" of the creation date
    bool hasImage = false;
    int32_t bitsPerPixel = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// "<FileName>", "<FileTitle>", "<FileDate>", "<ImageBpp>", "<ImageWidth>",
// "<ImageHeight>", "<ImageType>", in this order.
std::string ExpandPrintFileTags(const std::string& text, const PrintFileFacts& facts);

#endif
