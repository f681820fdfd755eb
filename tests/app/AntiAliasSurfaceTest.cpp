// The anti-aliased drawing surface, read back pixel by pixel from a 32-bit
// target: translucent colours blend over the copied target, coverage gives
// intermediate edge values, the filling rules, dashes, caps, the empty
// rectangle, and the buffer in a temporary file when no DIB memory is given.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "app/AntiAliasSurface.h"
#include "framework/Gdi.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// A white 32-bit bitmap in a memory DC whose pixels the test reads directly.
class Target
{
public:
    Target(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_bitmap = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        // Through GDI, as a window's paint code would leave it: alpha bytes 0.
        m_dc.FillSolidRect(0, 0, width, height, kWhite);
        ::GdiFlush();
    }
    ~Target()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
    }

    CDC* dc() { return &m_dc; }
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        const DWORD p = m_bits[y * m_width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    bool IsWhiteEverywhere()
    {
        for (int y = 0; y < m_height; y++)
            for (int x = 0; x < m_width; x++)
                if (At(x, y) != kWhite)
                    return false;
        return true;
    }

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
    int m_width, m_height;
};

bool Near(COLORREF expected, COLORREF actual, int tolerance = 1)
{
    return abs(GetRValue(expected) - GetRValue(actual)) <= tolerance &&
           abs(GetGValue(expected) - GetGValue(actual)) <= tolerance &&
           abs(GetBValue(expected) - GetBValue(actual)) <= tolerance;
}

std::string Text(COLORREF c)
{
    char s[32];
    snprintf(s, sizeof(s), "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return s;
}

void FillRect(CAntiAliasSurface& s, double l, double t, double r, double b, DWORD color, BYTE evenOdd = 0)
{
    s.BeginPath();
    s.MoveTo(l, t);
    s.LineTo(r, t);
    s.LineTo(r, b);
    s.LineTo(l, b);
    s.ClosePath();
    s.FillPath(color, evenOdd);
    s.EndPath();
}

// Closes, from another thread, every "Error" box the test thread opens, and
// remembers what they said.
class ErrorBoxWatch
{
public:
    ErrorBoxWatch() { m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~ErrorBoxWatch() { Stop(); }
    std::vector<std::string> Stop()
    {
        if (m_thread != nullptr) {
            ::InterlockedExchange(&m_stop, 1);
            ::WaitForSingleObject(m_thread, INFINITE);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_texts;
    }

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM param)
    {
        char text[256] = {};
        ::GetWindowTextA(child, text, sizeof(text));
        if (text[0] != '\0')
            static_cast<std::string*>(reinterpret_cast<void*>(param))->append(text).append("|");
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        ErrorBoxWatch* self = static_cast<ErrorBoxWatch*>(param);
        while (!self->m_stop) {
            HWND box = ::FindWindowA(nullptr, "Error");
            DWORD pid = 0;
            if (box != nullptr)
                ::GetWindowThreadProcessId(box, &pid);
            if (box != nullptr && pid == ::GetCurrentProcessId()) {
                std::string text;
                ::EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
                self->m_texts.push_back(text);
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                ::Sleep(200);
            }
            ::Sleep(20);
        }
        return 0;
    }

    HANDLE m_thread = nullptr;
    volatile LONG m_stop = 0;
    std::vector<std::string> m_texts;
};

// ---- Blending ----

TEST(AntiAliasSurfaceBlend, ColourWordsOverTheCopiedTarget)
{
    // Over a copy of a white target, whose alpha bytes are 0.
    struct Case
    {
        const char* what;
        DWORD word;
        COLORREF expected;
    } cases[] = {
        {"red at half alpha is pink", 0x0000FF80, RGB(255, 127, 127)},
        {"alpha 0 changes nothing", 0x0000FF00, kWhite},
        {"alpha 255 replaces exactly", 0xC80000FF, RGB(0, 0, 200)},
        {"green at alpha 100", 0x00FF0064, RGB(155, 255, 155)},
        {"byte order: blue high, red next to alpha", 0x80402040 | 0xFF, RGB(0x20, 0x40, 0x80)},
    };
    for (const Case& c : cases) {
        Target target(20, 20);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
        FillRect(s, 2, 2, 18, 18, c.word);
        s.End();
        EXPECT_TRUE(Near(c.expected, target.At(10, 10))) << c.what << ": " << Text(target.At(10, 10));
        EXPECT_EQ(kWhite, target.At(0, 0)) << c.what << ": outside the shape";
    }
}

TEST(AntiAliasSurfaceBlend, TranslucentShapesBuildUp)
{
    Target target(20, 20);
    CAntiAliasSurface s;
    s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
    FillRect(s, 0, 0, 20, 20, 0x0000FF80);
    FillRect(s, 0, 0, 20, 20, 0x0000FF80);
    s.End();
    // Half of the remaining white again: about a quarter left.
    EXPECT_TRUE(Near(RGB(255, 63, 63), target.At(5, 5), 2)) << Text(target.At(5, 5));
}

TEST(AntiAliasSurfaceBlend, EdgesHaveIntermediateValues)
{
    Target target(20, 20);
    CAntiAliasSurface s;
    s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
    // The right edge halves pixel column 10; the slanted top edge crosses
    // pixels at every fraction.
    s.BeginPath();
    s.MoveTo(2, 2);
    s.LineTo(10.5, 8);
    s.LineTo(10.5, 18);
    s.LineTo(2, 18);
    s.ClosePath();
    s.FillPath(0x000000FF, 0);
    s.EndPath();
    s.End();
    EXPECT_EQ(RGB(0, 0, 0), target.At(5, 15));
    const COLORREF half = target.At(10, 15);
    EXPECT_TRUE(Near(RGB(128, 128, 128), half, 2)) << Text(half);
    EXPECT_EQ(kWhite, target.At(11, 15));
    int partial = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            if (GetRValue(target.At(x, y)) > 10 && GetRValue(target.At(x, y)) < 245)
                partial++;
    EXPECT_GE(partial, 10) << "a slanted edge is anti-aliased";
}

// ---- Begin and End ----

TEST(AntiAliasSurfaceBegin, FillOrCopyAndPlacement)
{
    {
        Target target(40, 40);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 10, 20, 15, 10, RGB(255, 0, 0), 1);
        s.End();
        EXPECT_EQ(RGB(255, 0, 0), target.At(10, 20));
        EXPECT_EQ(RGB(255, 0, 0), target.At(24, 29));
        EXPECT_EQ(kWhite, target.At(9, 20));
        EXPECT_EQ(kWhite, target.At(25, 29));
        EXPECT_EQ(kWhite, target.At(10, 30));
    }
    {
        Target target(40, 40);
        target.dc()->FillSolidRect(12, 22, 2, 2, RGB(0, 90, 0));
        CAntiAliasSurface s;
        s.Begin(target.dc(), 10, 20, 15, 10, RGB(255, 0, 0), 0);
        s.End();
        EXPECT_EQ(RGB(0, 90, 0), target.At(12, 22)) << "the copy keeps the target";
        EXPECT_EQ(kWhite, target.At(10, 20));
    }
    {
        // Surface (0,0) is the rectangle's top-left corner, y downward.
        Target target(40, 40);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 10, 20, 15, 10, 0, 0);
        FillRect(s, 0, 0, 3, 2, 0xFF0000FF);
        s.End();
        EXPECT_EQ(RGB(0, 0, 255), target.At(10, 20));
        EXPECT_EQ(RGB(0, 0, 255), target.At(12, 21));
        EXPECT_EQ(kWhite, target.At(13, 20));
        EXPECT_EQ(kWhite, target.At(10, 22));
        EXPECT_EQ(kWhite, target.At(10, 29));
    }
}

TEST(AntiAliasSurfaceBegin, EmptyRectangleDrawsNothingAndShowsNoBox)
{
    const struct
    {
        int width, height;
    } cases[] = {{0, 10}, {10, 0}, {0, 0}, {-5, 10}};
    for (const auto& c : cases) {
        Target target(20, 20);
        ErrorBoxWatch watch;
        CAntiAliasSurface s;
        EXPECT_TRUE(s.Begin(target.dc(), 2, 2, c.width, c.height, RGB(255, 0, 0), 1));
        EXPECT_FALSE(s.HasBuffer());
        FillRect(s, 0, 0, 20, 20, 0x0000FFFF);
        s.DrawLine(0, 0, 20, 20, 3, 0x0000FFFF);
        s.DrawEllipse(10, 10, 5, 5, 1, 0x0000FFFF, 50);
        EXPECT_TRUE(s.End());
        EXPECT_TRUE(watch.Stop().empty()) << c.width << " x " << c.height;
        EXPECT_TRUE(target.IsWhiteEverywhere()) << c.width << " x " << c.height;
    }
}

// ---- Paths ----

TEST(AntiAliasSurfacePath, FillingRules)
{
    const struct
    {
        BYTE evenOdd;
        COLORREF centre;
    } cases[] = {{1, kWhite}, {0, RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        Target target(30, 30);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 0, 0, 30, 30, 0, 0);
        s.BeginPath();
        // Outer and inner rectangles, both clockwise.
        s.MoveTo(2, 2);
        s.LineTo(28, 2);
        s.LineTo(28, 28);
        s.LineTo(2, 28);
        s.ClosePath();
        s.MoveTo(10, 10);
        s.LineTo(20, 10);
        s.LineTo(20, 20);
        s.LineTo(10, 20);
        s.ClosePath();
        EXPECT_TRUE(s.FillPath(0x000000FF, c.evenOdd));
        s.EndPath();
        s.End();
        EXPECT_EQ(RGB(0, 0, 0), target.At(5, 5)) << "frame, even-odd " << (int)c.evenOdd;
        EXPECT_EQ(c.centre, target.At(15, 15)) << "centre, even-odd " << (int)c.evenOdd;
    }
}

TEST(AntiAliasSurfacePath, EndPathFillsAnUntouchedPathWithTheBackground)
{
    Target target(20, 20);
    ::SetBkColor(*target.dc(), RGB(0, 0, 255));
    CAntiAliasSurface s;
    s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
    s.BeginPath();
    s.MoveTo(2, 2);
    s.LineTo(18, 2);
    s.LineTo(18, 18);
    s.LineTo(2, 18);
    EXPECT_TRUE(s.EndPath());
    // A stroked path is not filled by EndPath.
    s.BeginPath();
    s.MoveTo(0, 19.5);
    s.LineTo(20, 19.5);
    s.StrokePath(0x0000FFFF, 1.0);
    s.EndPath();
    s.End();
    EXPECT_EQ(RGB(0, 0, 255), target.At(10, 10));
    EXPECT_EQ(kWhite, target.At(10, 0));
    EXPECT_EQ(RGB(255, 0, 0), target.At(10, 19));
}

TEST(AntiAliasSurfacePath, NothingIsAddedOutsideAnOpenPath)
{
    Target target(20, 20);
    CAntiAliasSurface s;
    s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
    s.MoveTo(0, 0);
    s.LineTo(20, 0);
    s.LineTo(20, 20);
    s.AddRoundRect(2, 2, 18, 18, 3);
    EXPECT_FALSE(s.FillPath(0x000000FF, 0));
    EXPECT_FALSE(s.EndPath());
    EXPECT_TRUE(s.StrokePath(0x000000FF, 4.0));

    // After EndPath the path is empty: stroking it draws nothing.
    s.BeginPath();
    s.MoveTo(2, 10);
    s.LineTo(18, 10);
    s.EndPath();
    EXPECT_TRUE(s.StrokePath(0x000000FF, 4.0));
    s.End();
    // EndPath filled the two-point path, which has no area.
    EXPECT_TRUE(target.IsWhiteEverywhere());
}

TEST(AntiAliasSurfacePath, RoundRectanglesStartOrContinueASubPath)
{
    // The corners in either order give the same shape.
    {
        Target a(30, 30), b(30, 30);
        for (Target* t : {&a, &b}) {
            CAntiAliasSurface s;
            s.Begin(t->dc(), 0, 0, 30, 30, 0, 0);
            s.BeginPath();
            if (t == &a)
                s.AddRoundRect(4, 4, 26, 20, 6);
            else
                s.AddRoundRect(26, 20, 4, 4, 6);
            s.FillPath(0x000000FF, 0);
            s.EndPath();
            s.End();
        }
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 30; x++)
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
        EXPECT_EQ(RGB(0, 0, 0), a.At(15, 12));
        EXPECT_EQ(kWhite, a.At(4, 4)) << "the corner is rounded";
        EXPECT_EQ(kWhite, a.At(15, 25));
    }
    // After a move-to, a straight segment leads from it to the rectangle.
    for (bool joined : {true, false}) {
        Target target(40, 40);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 0, 0, 40, 40, 0, 0);
        s.BeginPath();
        if (joined)
            s.MoveTo(3, 36);
        s.AddRoundRect(20, 4, 36, 16, 2);
        s.StrokePath(0x000000FF, 2.0);
        s.EndPath();
        s.End();
        int dark = 0;
        for (int y = 26; y < 40; y++)
            for (int x = 0; x < 14; x++)
                if (GetRValue(target.At(x, y)) < 200)
                    dark++;
        if (joined)
            EXPECT_GT(dark, 5) << "the joining segment";
        else
            EXPECT_EQ(0, dark) << "a new sub-path has no segment";
    }
}

// ---- Lines and ellipses ----

TEST(AntiAliasSurfaceLines, CapsOfLinesAndStrokes)
{
    // A line from x 10 to 30, 6 wide: the default pen's round ends reach past
    // x 10, a stroked open path ends flat there.
    for (bool line : {true, false}) {
        Target target(40, 20);
        CAntiAliasSurface s;
        s.Begin(target.dc(), 0, 0, 40, 20, 0, 0);
        if (line) {
            s.DrawLine(10, 10, 30, 10, 6, 0x000000FF);
        } else {
            s.BeginPath();
            s.MoveTo(10, 10);
            s.LineTo(30, 10);
            s.StrokePath(0x000000FF, 6);
            s.EndPath();
        }
        s.End();
        EXPECT_EQ(RGB(0, 0, 0), target.At(20, 9));
        EXPECT_EQ(RGB(0, 0, 0), target.At(20, 11));
        if (line)
            EXPECT_LT(GetRValue(target.At(8, 9)), 50) << "round end";
        else
            EXPECT_EQ(kWhite, target.At(8, 9)) << "flat end";
    }
}

TEST(AntiAliasSurfaceLines, DashedLinesHaveGaps)
{
    for (bool dashed : {true, false}) {
        Target target(60, 10);
        CAntiAliasSurface s;
        if (dashed) {
            CSurfacePen pen;
            pen.m_cap = CSurfacePen::CapFlat;
            pen.AddDash(6, 4);
            s.Pen().Assign(pen);
        }
        s.Begin(target.dc(), 0, 0, 60, 10, 0, 0);
        s.DrawLine(0, 5, 60, 5, 2, 0x000000FF);
        s.End();
        // Runs along row 4: dashes of 6 then gaps of 4.
        int dark = 0, light = 0, changes = 0;
        bool wasDark = GetRValue(target.At(0, 4)) < 128;
        for (int x = 0; x < 60; x++) {
            const bool isDark = GetRValue(target.At(x, 4)) < 128;
            (isDark ? dark : light)++;
            if (isDark != wasDark)
                changes++;
            wasDark = isDark;
        }
        if (dashed) {
            EXPECT_EQ(36, dark);
            EXPECT_EQ(24, light);
            EXPECT_EQ(11, changes);
            EXPECT_EQ(RGB(0, 0, 0), target.At(2, 4));
            EXPECT_EQ(kWhite, target.At(8, 4));
        } else {
            EXPECT_EQ(60, dark);
        }
    }
}

TEST(AntiAliasSurfaceLines, DashOffsetShiftsThePattern)
{
    Target target(40, 10);
    CAntiAliasSurface s;
    CSurfacePen pen;
    pen.m_cap = CSurfacePen::CapFlat;
    pen.m_dashOffset = 6;
    pen.AddDash(6, 4);
    s.Pen().Assign(pen);
    s.Begin(target.dc(), 0, 0, 40, 10, 0, 0);
    s.DrawLine(0, 5, 40, 5, 2, 0x000000FF);
    s.End();
    // Starting 6 into the pattern: a gap first.
    EXPECT_EQ(kWhite, target.At(1, 4));
    EXPECT_EQ(RGB(0, 0, 0), target.At(6, 4));
}

TEST(AntiAliasSurfaceLines, EllipseIsAnOutline)
{
    Target target(60, 60);
    CAntiAliasSurface s;
    s.Begin(target.dc(), 0, 0, 60, 60, 0, 0);
    s.DrawEllipse(30, 30, 20, 20, 2, 0x000000FF, 50);
    s.End();
    for (CPoint p : {CPoint(50, 30), CPoint(10, 30), CPoint(30, 10), CPoint(30, 50)})
        EXPECT_LT(GetRValue(target.At(p.x, p.y)), 128) << p.x << "," << p.y;
    EXPECT_EQ(kWhite, target.At(30, 30)) << "only the outline";
    EXPECT_EQ(kWhite, target.At(2, 2));
}

// ---- The buffer in a temporary file ----

// A surface that the system refuses ordinary DIB memory, and optionally the
// file-mapped buffer too.
class CRefusedSurface : public CAntiAliasSurface
{
public:
    explicit CRefusedSurface(bool refuseMapping) : m_refuseMapping(refuseMapping) {}
    std::string m_fileDuringBegin;
    bool m_fileExisted = false;

protected:
    HBITMAP CreateBufferBitmap(HDC screen, HANDLE section, void** bits) override
    {
        if (section == nullptr || m_refuseMapping)
            return nullptr;
        m_fileDuringBegin = m_tempName;
        m_fileExisted = ::GetFileAttributesA(m_tempName) != INVALID_FILE_ATTRIBUTES;
        return CAntiAliasSurface::CreateBufferBitmap(screen, section, bits);
    }

private:
    bool m_refuseMapping;
};

TEST(AntiAliasSurfaceFallback, DrawsThroughATemporaryFileAndRemovesIt)
{
    Target target(20, 20);
    std::string file;
    {
        CRefusedSurface s(false);
        s.Begin(target.dc(), 0, 0, 20, 20, 0, 0);
        ASSERT_TRUE(s.HasBuffer());
        FillRect(s, 2, 2, 18, 18, 0x0000FF80);
        s.End();
        file = s.m_fileDuringBegin;
        EXPECT_TRUE(s.m_fileExisted);
    }
    EXPECT_NE(std::string::npos, file.find("AAR")) << file;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(file.c_str())) << file << " remains";
    EXPECT_TRUE(Near(RGB(255, 127, 127), target.At(10, 10))) << Text(target.At(10, 10));
}

TEST(AntiAliasSurfaceFallback, NoBufferAtAllIsReportedAndDrawsNothing)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string pattern = std::string(folder) + "AAR*.tmp";
    auto countFiles = [&] {
        int n = 0;
        WIN32_FIND_DATAA data;
        HANDLE find = ::FindFirstFileA(pattern.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do
                n++;
            while (::FindNextFileA(find, &data));
            ::FindClose(find);
        }
        return n;
    };
    const int before = countFiles();

    Target target(20, 20);
    ErrorBoxWatch watch;
    {
        CRefusedSurface s(true);
        EXPECT_TRUE(s.Begin(target.dc(), 0, 0, 20, 20, RGB(255, 0, 0), 1));
        EXPECT_FALSE(s.HasBuffer());
        FillRect(s, 0, 0, 20, 20, 0x0000FFFF);
        s.DrawLine(0, 0, 20, 20, 3, 0x0000FFFF);
        EXPECT_TRUE(s.End());
    }
    const std::vector<std::string> boxes = watch.Stop();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("Create memory bitmap failed")) << boxes[0];
    EXPECT_TRUE(target.IsWhiteEverywhere());
    EXPECT_EQ(before, countFiles()) << "the temporary file is removed";
}

} // namespace
