#include "app/PathFitting.h"

#include "framework/Gdi.h"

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
    // Characters go from the middle, alternately from the end of the kept
    // start and from the beginning of the kept end, until the rest fits.
    const int length = path.GetLength();
    int head = length / 2;
    int tail = length - head;
    bool fromHead = true;
    while (head + tail > 0) {
        if (fromHead ? head > 0 : tail == 0)
            head--;
        else
            tail--;
        fromHead = !fromHead;
        const CString shown = path.Left(head) + "..." + path.Right(tail);
        if (TextWidth(dc, shown) <= width)
            return shown;
    }
    return "...";
}
