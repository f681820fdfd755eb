// The print dialog's page, paper and tag computations.
#include "tools/core/PrintPageSetup.h"

#include <cctype>
#include <cstdio>

PrintPageView FullImagePageView(int32_t itemCount, int32_t currentImage)
{
    PrintPageView view;
    view.current = currentImage + 1;
    view.pageCount = itemCount;
    view.canGoBack = currentImage != 0;
    // The item count is tested as well because with no items 0 + 1 differs from 0 and would enable
    // the forward buttons.
    view.canGoForward = currentImage + 1 != itemCount && itemCount > 0;
    return view;
}

int32_t ContactSheetCount(int32_t itemCount, int32_t rows, int32_t columns)
{
    if (rows < 1)
        rows = 1;
    if (columns < 1)
        columns = 1;
    // The product is formed in 64 bits, since two large int32_t factors could overflow.
    const int64_t perSheet = (int64_t)rows * columns;
    const int64_t n = itemCount < 0 ? 0 : itemCount;
    // On a 3 x 4 grid 12 items need 1 sheet, 13 need 2 and 0 need none.
    return (int32_t)(n % perSheet == 0 ? n / perSheet : n / perSheet + 1);
}

PrintPageView ContactSheetPageView(int32_t itemCount, int32_t rows, int32_t columns, int32_t currentSheet)
{
    PrintPageView view;
    view.pageCount = ContactSheetCount(itemCount, rows, columns);
    // With no items a positive sheet number drops to 0. The page count test then disables going
    // back, and 0 equal to 0 disables going forward.
    view.current = currentSheet > view.pageCount ? view.pageCount : currentSheet;
    view.canGoBack = view.current != 1 && view.pageCount > 0;
    view.canGoForward = view.current != view.pageCount;
    return view;
}

const char* PrinterStatusName(uint32_t status)
{
    // A text's position is its bit number, so the order must not change: status 16 is bit 4, "Out
    // of paper".
    static const char* const names[] = {
        "Paused", "Error state", "Deleting...", "Paper jammed", "Out of paper", "Manual feed",
        "Paper problem", "Offline", "Active", "Busy", "Printing...", "Output bin is full",
        "Not avaliable", "Waiting...", "Processing...", "Initializing...", "Warming up...",
        "Low on toner", "Out of toner", "Cannot print current page", "Need user intervention",
        "Out of memory", "The door is open", "Unknown", "Power save mode",
    };
    for (uint32_t bit = 0; bit < sizeof(names) / sizeof(names[0]); ++bit) {
        if (status == (1u << bit))
            return names[bit];
    }
    return "Ready";
}

PrintPixelSize PaperPixels(int32_t widthTenthsMm, int32_t heightTenthsMm, bool portrait, int32_t dpiX, int32_t dpiY)
{
    // The sides are swapped before the resolutions are applied, so dpiX always goes with the
    // resulting width and dpiY with the height.
    const int32_t w = portrait ? widthTenthsMm : heightTenthsMm;
    const int32_t h = portrait ? heightTenthsMm : widthTenthsMm;
    // Inches in a tenth of a millimetre, 1 / 254. A side of 2100 at 600 dpi gives 4960.6,
    // truncated to 4960.
    const double perTenth = 0.003937007874015748;
    PrintPixelSize size;
    size.width = (int32_t)((double)w * dpiX * perTenth);
    size.height = (int32_t)((double)h * dpiY * perTenth);
    return size;
}

PrintPageArea ComputePrintPageArea(int32_t paperWidth, int32_t paperHeight, const float marginInches[4],
                                   int32_t dpiX, int32_t dpiY)
{
    PrintPageArea area;
    area.marginPixels[0] = marginInches[0] * (float)dpiX;
    area.marginPixels[1] = marginInches[1] * (float)dpiX;
    area.marginPixels[2] = marginInches[2] * (float)dpiY;
    area.marginPixels[3] = marginInches[3] * (float)dpiY;
    // Left and right margins were scaled by dpiX, top and bottom by dpiY. A 4960 pixel width with
    // half-inch margins at 600 dpi leaves 4960 - 600 = 4360.
    area.printableWidth = (int32_t)((double)paperWidth - ((double)area.marginPixels[1] + area.marginPixels[0]));
    area.printableHeight = (int32_t)((double)paperHeight - ((double)area.marginPixels[3] + area.marginPixels[2]));
    return area;
}

std::string ReplaceTag(const std::string& text, const std::string& tag, const std::string& value)
{
    // An empty tag would be found at the same position again and again, and the loop below would
    // not end.
    if (tag.empty())
        return text;
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(tag, from);
        if (at == std::string::npos)
            break;
        out.append(text, from, at - from);
        out += value;
        // The search goes on in the original text behind the tag, so a value that contains the tag
        // itself is not expanded again.
        from = at + tag.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

namespace {

std::string Decimal(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", (int)value);
    return buffer;
}

}  // namespace

std::string ExpandPrintPageTags(const std::string& text, int32_t pageNumber, int32_t pageCount)
{
    std::string out = ReplaceTag(text, "<PageNumber>", Decimal(pageNumber));
    return ReplaceTag(out, "<PageCount>", Decimal(pageCount));
}

std::string ExpandPrintFileTags(const std::string& text, const PrintFileFacts& facts)
{
    // Both separators count. "C:\pics\a.b.jpg" gives the name "a.b.jpg", the title "a.b" and,
    // after upper-casing, the type "JPG"; a name without a dot is its own title and has an empty
    // type.
    const size_t slash = facts.path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? facts.path : facts.path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    std::string type = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : type)
        c = (char)std::toupper((unsigned char)c);

    // Each pass works on the result of the one before, so the order of the calls is part of the
    // outcome.
    std::string out = ReplaceTag(text, "<FileName>", name);
    out = ReplaceTag(out, "<FileTitle>", title);
    if (facts.hasDate)
        out = ReplaceTag(out, "<FileDate>", facts.dateText);
    if (facts.hasImage) {
        out = ReplaceTag(out, "<ImageBpp>", Decimal(facts.bitsPerPixel));
        out = ReplaceTag(out, "<ImageWidth>", Decimal(facts.width));
        out = ReplaceTag(out, "<ImageHeight>", Decimal(facts.height));
    }
    // The type comes from the path's extension, so this tag is replaced even when there are no
    // image facts.
    return ReplaceTag(out, "<ImageType>", type);
}
