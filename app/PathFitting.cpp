#include "app/PathFitting.h"

#include <vector>

#include "framework/Gdi.h"
#include "framework/Utf8Text.h"

namespace {

int TextWidth(HDC dc, const CString& text)
{
    SIZE size = {};
    AfxGetTextExtentPoint(dc, text, text.GetLength(), &size);
    return size.cx;
}

} // namespace

CString FitPathToWidth(HDC dc, const CString& path, int width)
{
    if (TextWidth(dc, path) <= width)
        return path;
    // Where each character starts, and the end: a letter of a name may
    // take up to four bytes, and none is cut.
    const char* text = path;
    const size_t bytes = (size_t)path.GetLength();
    std::vector<size_t> starts;
    for (size_t at = 0; at < bytes; at = Utf8NextChar(text, bytes, at))
        starts.push_back(at);
    starts.push_back(bytes);
    // Characters go from the middle, alternately from the end of the kept
    // start and from the beginning of the kept end, until the rest fits.
    const int length = (int)starts.size() - 1;
    int head = length / 2;
    int tail = length - head;
    bool fromHead = true;
    while (head + tail > 0) {
        if (fromHead ? head > 0 : tail == 0)
            head--;
        else
            tail--;
        fromHead = !fromHead;
        const size_t tailStart = starts[(size_t)(length - tail)];
        const CString shown =
            CString(text, (int)starts[(size_t)head]) + "..." + CString(text + tailStart, (int)(bytes - tailStart));
        if (TextWidth(dc, shown) <= width)
            return shown;
    }
    return "...";
}
