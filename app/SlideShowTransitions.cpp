#include "app/SlideShowTransitions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

std::atomic<uint8_t> g_slideStop(0);
HANDLE g_slideStopEvent = nullptr;
std::atomic<HDC> g_slideDC(nullptr);
HWND g_slideWnd = nullptr;
std::atomic<SlideWaitProc> g_slideWaitProc(nullptr);

void SlideWait(int milliseconds)
{
    if (milliseconds <= 0 || g_slideStop.load())
        return;
    SlideWaitProc proc = g_slideWaitProc.load();
    if (proc) {
        proc(milliseconds);
        return;
    }
    DWORD start = ::GetTickCount();
    while (!g_slideStop.load() && ::GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
        MSG msg;
        if (g_slideWnd && ::PeekMessageW(&msg, g_slideWnd, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } else {
            ::Sleep(1);
        }
    }
}

SIZE FitSlideSize(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight, bool fitToScreen)
{
    SIZE size = {std::max(width, 1), std::max(height, 1)};
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return size;
    if (width > screenWidth || height > screenHeight || fitToScreen) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        if (static_cast<float>(height) / screenHeight >= static_cast<float>(width) / screenWidth) {
            size.cx = static_cast<LONG>(screenHeight * aspect);
            size.cy = screenHeight;
        } else {
            size.cx = screenWidth;
            size.cy = static_cast<LONG>(screenWidth / aspect);
        }
        // A very narrow picture would truncate to no pixels at all.
        size.cx = std::max<LONG>(size.cx, 1);
        size.cy = std::max<LONG>(size.cy, 1);
    }
    return size;
}

COLORREF SlideBackColor(COLORREF stored)
{
    return stored == static_cast<COLORREF>(-1) ? RGB(0, 0, 0) : stored;
}

namespace {

bool Stopped()
{
    return g_slideStop.load() != 0;
}

struct Transition
{
    HDC src;
    int sx, sy;
    HDC dst;
    int x, y, w, h;
    int d, s;

    // Copies the image's part (ix, iy, cw, ch) to the same place on screen.
    void Copy(int ix, int iy, int cw, int ch) const
    {
        if (ix < 0) {
            cw += ix;
            ix = 0;
        }
        if (iy < 0) {
            ch += iy;
            iy = 0;
        }
        cw = std::min(cw, w - ix);
        ch = std::min(ch, h - iy);
        if (cw > 0 && ch > 0)
            ::BitBlt(dst, x + ix, y + iy, cw, ch, src, sx + ix, sy + iy, SRCCOPY);
    }
    // Copies the image's part at (ix, iy) to screen offset (ox, oy).
    void CopyTo(int ox, int oy, int cw, int ch, int ix, int iy) const
    {
        if (cw > 0 && ch > 0)
            ::BitBlt(dst, x + ox, y + oy, cw, ch, src, sx + ix, sy + iy, SRCCOPY);
    }
    void Full() const { Copy(0, 0, w, h); }

    void Lines(bool columns)
    {
        int c = std::max(s, 20);
        for (int i = 0; i < c; ++i) {
            if (Stopped())
                return;
            for (int k = i; k < (columns ? w : h); k += c) {
                if (columns)
                    Copy(k, 0, 1, h);
                else
                    Copy(0, k, w, 1);
            }
            SlideWait(5 * d);
        }
        if (!Stopped())
            Full();
    }

    void Wipe(bool fromLeft)
    {
        for (int k = 0; k < w; k += s) {
            if (Stopped())
                return;
            int strip = std::min(s, w - k);
            Copy(fromLeft ? k : w - k - strip, 0, strip, h);
            SlideWait(d);
        }
        if (!Stopped())
            Full();
    }

    // Bands s wide (vertical: columns growing along the height) each grow
    // by rand() mod 10 pixels a pass until every one is full.
    void Drip(bool vertical, bool forward)
    {
        int across = vertical ? w : h;
        int along = vertical ? h : w;
        int count = across / s + 1;
        std::vector<int> reached(count, 0);
        for (int j = 0; j < count; ++j)
            if (j * s >= across)
                reached[j] = along;
        for (;;) {
            if (Stopped())
                return;
            bool done = true;
            for (int j = 0; j < count; ++j) {
                if (reached[j] >= along)
                    continue;
                int next = std::min(along, reached[j] + rand() % 10);
                int from = forward ? reached[j] : along - next;
                int length = next - reached[j];
                if (vertical)
                    Copy(j * s, from, s, length);
                else
                    Copy(from, j * s, length, s);
                reached[j] = next;
                if (next < along)
                    done = false;
            }
            if (done)
                return;
            SlideWait(d);
        }
    }

    void RandomBlocks()
    {
        int side = std::max(s, 4);
        int nx = w / side + 1, ny = h / side + 1;
        int total = nx * ny;
        for (int n = 0; n < total; ++n) {
            if (Stopped())
                return;
            Copy((rand() % nx) * side, (rand() % ny) * side, side, side);
            if (n % 10 == 9)
                SlideWait(d);
        }
        if (!Stopped())
            Full();
    }

    bool Square(int column, int row, int side)
    {
        if (Stopped())
            return false;
        Copy(column * side, row * side, side, side);
        SlideWait(d);
        return true;
    }

    void Spiral()
    {
        int side = std::max(s, 40);
        int cols = w / side, rows = h / side;
        for (int i = 0; i < (rows + 1) / 2; ++i) {
            for (int c = 0; c <= cols - i; ++c)
                if (!Square(c, i, side))
                    return;
            for (int r = 0; r <= rows - i; ++r)
                if (!Square(cols - i, r, side))
                    return;
            for (int c = cols - i; c >= 0; --c)
                if (!Square(c, rows - i, side))
                    return;
            for (int r = rows - i; r >= 0; --r)
                if (!Square(i, r, side))
                    return;
        }
        if (!Stopped())
            Full();
    }

    // The whole image squeezed into a growing part of the rectangle, drawn
    // over a copy of what the rectangle showed before.
    void Stretch(bool horizontal, bool fromStart, bool finishWhenStopped)
    {
        HDC work = ::CreateCompatibleDC(dst);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dst, w, h);
        HDC before = ::CreateCompatibleDC(dst);
        HBITMAP beforeBitmap = ::CreateCompatibleBitmap(dst, w, h);
        if (work && bitmap && before && beforeBitmap) {
            HGDIOBJ oldWork = ::SelectObject(work, bitmap);
            HGDIOBJ oldBefore = ::SelectObject(before, beforeBitmap);
            ::SetStretchBltMode(work, HALFTONE);
            ::SetBrushOrgEx(work, 0, 0, nullptr);
            ::BitBlt(before, 0, 0, w, h, dst, x, y, SRCCOPY);
            int extent = horizontal ? w : h;
            int steps = extent / s + 1;
            for (int k = 1; k <= steps; ++k) {
                if (Stopped())
                    break;
                int part = std::min(extent, k * s);
                ::BitBlt(work, 0, 0, w, h, before, 0, 0, SRCCOPY);
                int px = horizontal && !fromStart ? w - part : 0;
                int py = !horizontal && !fromStart ? h - part : 0;
                ::StretchBlt(work, px, py, horizontal ? part : w, horizontal ? h : part, src, sx, sy, w, h, SRCCOPY);
                ::BitBlt(dst, x, y, w, h, work, 0, 0, SRCCOPY);
                SlideWait(d);
            }
            ::SelectObject(work, oldWork);
            ::SelectObject(before, oldBefore);
        }
        if (bitmap)
            ::DeleteObject(bitmap);
        if (beforeBitmap)
            ::DeleteObject(beforeBitmap);
        if (work)
            ::DeleteDC(work);
        if (before)
            ::DeleteDC(before);
        if (!Stopped() || finishWhenStopped)
            Full();
    }

    // 14..17: a growing strip at one edge shows the image's far part.
    void SlideIn(int edge)
    {
        bool horizontal = edge < 2;
        int extent = horizontal ? w : h;
        int steps = extent / s;
        for (int step = 1; step <= steps; ++step) {
            if (Stopped())
                return;
            int k = step * s;
            switch (edge) {
            case 0: CopyTo(0, 0, k, h, w - k, 0); break;
            case 1: CopyTo(w - k, 0, k, h, 0, 0); break;
            case 2: CopyTo(0, 0, w, k, 0, h - k); break;
            default: CopyTo(0, h - k, w, k, 0, 0); break;
            }
            SlideWait(d);
        }
        if (!Stopped())
            Full();
    }

    void Corner(bool top)
    {
        for (int k = s; k < std::max(w, h); k += s) {
            if (Stopped())
                return;
            int kw = std::min(w, k), kh = std::min(h, k);
            int ix = std::max(0, w - k);
            if (top)
                CopyTo(0, 0, kw, kh, ix, std::max(0, h - k));
            else
                CopyTo(0, h - kh, kw, kh, ix, 0);
            SlideWait(d);
        }
        if (!Stopped())
            Full();
    }
};

}  // namespace

void RunSlideTransition(int index, HDC source, int sourceX, int sourceY, HDC destination, int x, int y, int width,
                        int height, int stepDelay, int stepSize)
{
    if (width <= 0 || height <= 0 || Stopped())
        return;
    Transition t = {source, sourceX, sourceY, destination, x, y, width, height, stepDelay, std::max(stepSize, 1)};
    switch (index) {
    case 1: t.Lines(false); break;
    case 2: t.Wipe(true); break;
    case 3: t.Wipe(false); break;
    case 4: t.Drip(true, true); break;
    case 5: t.Drip(true, false); break;
    case 6: t.Drip(false, true); break;
    case 7: t.Drip(false, false); break;
    case 8: t.RandomBlocks(); break;
    case 9: t.Spiral(); break;
    case 10: t.Stretch(true, true, false); break;
    case 11: t.Stretch(true, false, false); break;
    case 12: t.Stretch(false, true, true); break;
    case 13: t.Stretch(false, false, true); break;
    case 14: t.SlideIn(0); break;
    case 15: t.SlideIn(1); break;
    case 16: t.SlideIn(2); break;
    case 17: t.SlideIn(3); break;
    case 18: t.Corner(true); break;
    case 19: t.Corner(false); break;
    default: t.Lines(true); break;
    }
}
