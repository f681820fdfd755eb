// Texts, comparisons and placement of the browser list that need no window.
#include "app/BrowserListCtrl.h"

#include <cstring>

CString ShortenLabel(const CString& name, int maxWidth, const std::function<int(const CString&)>& width)
{
    const int dot = name.ReverseFind('.');
    if (dot < 0)
        return ".." + name;
    CString text = name.Left(dot) + ".." + name.Mid(dot);
    // The last '.' now sits two places further right; the character before
    // the three dots is the last one kept, the one before it goes.
    int last = dot + 2;
    while (width(text) > maxWidth) {
        const int remove = last - 4;
        if (remove < 0)
            break;
        text.Delete(remove, 1);
        --last;
    }
    return text;
}

CString BreakLabel(const CString& name, int perLine)
{
    if (perLine < 1)
        perLine = 1;
    CString text;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (i > 0 && i % perLine == 0)
            text += ' ';
        text += name[i];
    }
    return text;
}

static CString FormatSize(uint32_t size, LPCSTR megabytes)
{
    CString text;
    if (size < 1024)
        text.Format("%d Bytes", static_cast<int>(size));
    else if (size < 1048576)
        text.Format("%.2f KB", size / 1024.0);
    else
        text.Format(megabytes, size / 1048576.0);
    return text;
}

CString FormatSizeColumn(uint32_t size)
{
    return FormatSize(size, "%.2f MBs");
}

CString FormatSizeTip(uint32_t size)
{
    return FormatSize(size, "%.2f MB");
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
    line.Format("Creation Date : %s ", static_cast<LPCSTR>(item.createdText));
    text += line;
    return text;
}

template <typename T>
static int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBrowserItems(const ThumbnailItem& first, const ThumbnailItem& second, int column)
{
    switch (column) {
    case 0:
        return strcmp(second.name, first.name);
    case 1:
        return Order<uint32_t>(second.fileSize, first.fileSize);
    case 2:
        return strcmp(second.typeName, first.typeName);
    case 3:
        return Order<uint32_t>(static_cast<uint32_t>(second.width), static_cast<uint32_t>(first.width));
    case 4:
        return Order<int32_t>(second.frameCount, first.frameCount);
    case 5:
        // By the time itself: the date text's order is its day name's.
        return Order<int32_t>(second.creationTime, first.creationTime);
    default:
        return 0;
    }
}

CRect PlaceThumbnail(const CRect& cell, int captionHeight, int margin, int width, int height)
{
    if (width <= 0 || height <= 0)
        return CRect();
    const int usable = cell.Height() - captionHeight;
    int x = cell.left + (cell.Width() - width) / 2;
    int y = cell.top + (usable - height) / 2;
    if (y < cell.top) {
        const int fitted = usable - 2 * margin;
        width = static_cast<int>(static_cast<float>(width) * fitted / height);
        height = fitted;
        x = cell.left + (cell.Width() - width) / 2;
        y = cell.top + margin;
    }
    if (x < cell.left) {
        const int fitted = cell.Width() - 2 * margin;
        height = static_cast<int>(static_cast<float>(height) * fitted / width);
        width = fitted;
        x = cell.left + margin;
        y = cell.top + (usable - height) / 2;
    }
    if (width <= 0 || height <= 0)
        return CRect();
    return CRect(x, y, x + width, y + height);
}
