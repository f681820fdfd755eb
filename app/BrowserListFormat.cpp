// Texts, comparisons and placement of the browser list that need no window.
#include "app/BrowserListCtrl.h"

#include <string>
#include <string_view>

#include "app/core/BrowserListText.h"
#include "app/core/BrowserSort.h"

namespace {

// Supplies the browser list's texts, sort comparison and picture placement without touching a
// window. The label, size and sort functions convert between CString and the standard string types
// and leave the work to appcore. The width callback is wrapped the same way, so the caller's
// measuring code still receives a CString. The tip text and the thumbnail rectangle are worked out
// here.
std::string Text(const CString& text)
{
    return std::string((LPCSTR)text, (size_t)text.GetLength());
}

CString Text(const std::string& text)
{
    return CString(text.data(), (int)text.size());
}

// The view points into the CString's own buffer and copies nothing, so it holds good only while
// that string lives unchanged.
std::string_view View(const CString& text)
{
    return std::string_view((LPCSTR)text, (size_t)text.GetLength());
}

} // namespace

CString ShortenLabel(const CString& name, int maxWidth, const std::function<int(const CString&)>& width)
{
    return Text(appcore::ShortenLabel(Text(name), maxWidth,
                                      [&width](const std::string& text) { return width(Text(text)); }));
}

CString WrapLabel(const CString& name, int maxWidth, const std::function<int(const CString&)>& width)
{
    return Text(appcore::WrapLabel(Text(name), maxWidth,
                                   [&width](const std::string& text) { return width(Text(text)); }));
}

CString FormatSizeColumn(uint32_t size)
{
    return Text(appcore::FormatSizeColumn(size));
}

CString FormatSizeTip(uint32_t size)
{
    return Text(appcore::FormatSizeTip(size));
}

CString FormatItemTip(const ThumbnailItem& item)
{
    CString line, text;
    line.Format("File Name     : %s \n", static_cast<LPCSTR>(item.name));
    text += line;
    line.Format("Resolution    : %d x %d x %d bits \n", item.width, item.height, item.bitsPerPixel);
    text += line;
    line.Format("File Size     : %s \n", static_cast<LPCSTR>(FormatSizeTip(item.fileSize)));
    text += line;
    line.Format("Frames        : %d \n", item.frameCount);
    text += line;
    // This line has no line break at its end. The failure line below brings its own in front, so
    // the tip does not end in an empty line.
    line.Format("Creation Date : %s ", static_cast<LPCSTR>(item.createdText));
    text += line;
    // A file that gave no thumbnail says why where its picture would be.
    if (!item.pictureFailure.IsEmpty()) {
        line.Format("\nNot shown     : %s ", static_cast<LPCSTR>(item.pictureFailure));
        text += line;
    }
    return text;
}

int CompareBrowserItems(const ThumbnailItem& first, const ThumbnailItem& second, int column)
{
    const auto keys = [](const ThumbnailItem& item) {
        appcore::BrowserSortKeys k;
        k.name = View(item.name);
        k.typeName = View(item.typeName);
        k.fileSize = item.fileSize;
        k.width = item.width;
        k.frameCount = item.frameCount;
        k.creationTime = item.creationTime;
        return k;
    };
    return appcore::CompareBrowserKeys(keys(first), keys(second), column);
}

// A picture that fits keeps its own size and is centred above the caption; it is not enlarged. An
// empty rectangle means there is nothing to draw, and PaintItem tests for it.
CRect PlaceThumbnail(const CRect& cell, int captionHeight, int margin, int width, int height)
{
    if (width <= 0 || height <= 0)
        return CRect();
    const int usable = cell.Height() - captionHeight;
    int x = cell.left + (cell.Width() - width) / 2;
    int y = cell.top + (usable - height) / 2;
    // Too high for the space above the caption. With a cell 100 wide and 120 high, a caption of 20
    // and a margin of 5, an 80 x 200 picture becomes 36 x 90, placed 32 from the left and 5 from
    // the top.
    if (y < cell.top) {
        const int fitted = usable - 2 * margin;
        width = static_cast<int>(static_cast<float>(width) * fitted / height);
        height = fitted;
        x = cell.left + (cell.Width() - width) / 2;
        y = cell.top + margin;
    }
    // Tested after the height step because that step may already have narrowed the picture enough.
    // Shrinking to the width lowers the height again, so y is centred anew.
    if (x < cell.left) {
        const int fitted = cell.Width() - 2 * margin;
        height = static_cast<int>(static_cast<float>(height) * fitted / width);
        width = fitted;
        x = cell.left + margin;
        y = cell.top + (usable - height) / 2;
    }
    // Scaling truncates, so a very thin or flat picture can end with a side of 0, and a cell
    // smaller than its margins gives a negative one.
    if (width <= 0 || height <= 0)
        return CRect();
    return CRect(x, y, x + width, y + height);
}
