// GDI wrappers on a memory DC, checked pixel by pixel; object ownership and
// the temporary wrappers that selection returns.
#include <gtest/gtest.h>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "tests/SampleNames.h"
#include "tests/ui/DrawnTextSupport.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A 32-bit memory bitmap selected into a memory DC, filled with white.
class CCanvas
{
public:
    CCanvas(int cx, int cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        m_bitmap.Attach(::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
        m_dc.CreateCompatibleDC(nullptr);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, kWhite);
    }
    ~CCanvas() { m_dc.SelectObject(m_pOld); }

    std::string Row(int y, int x0, int x1)
    {
        // One letter per pixel: W white, K black, R red, B blue, ? other.
        std::string s;
        for (int x = x0; x < x1; x++)
        {
            COLORREF c = m_dc.GetPixel(x, y);
            s += c == kWhite ? 'W' : c == kBlack ? 'K' : c == kRed ? 'R' : c == kBlue ? 'B' : '?';
        }
        return s;
    }

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

TEST(GdiTest, DrawingCallsColourTheExpectedPixels)
{
    CCanvas canvas(12, 12);
    CDC& dc = canvas.m_dc;
    dc.FillSolidRect(CRect(1, 1, 4, 3), kRed);
    dc.Draw3dRect(CRect(5, 1, 10, 5), kBlue, kBlack);
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush brush(kBlue);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(1, 6, 6, 10);
    dc.MoveTo(7, 7);
    dc.LineTo(11, 7);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    struct Case
    {
        int y;
        const char* row;  // pixels 0..11
    } cases[] = {
        {0, "WWWWWWWWWWWW"},
        {1, "WRRRWBBBBKWW"},  // fill right edge exclusive; 3D frame: top light, right dark
        {2, "WRRRWBWWWKWW"},
        {3, "WWWWWBWWWKWW"},
        {4, "WWWWWKKKKKWW"},  // the dark bottom edge spans the whole width
        {6, "WKKKKKWWWWWW"},
        {7, "WKBBBKWKKKKW"},  // filled interior; the line stops before its end point
        {9, "WKKKKKWWWWWW"},
        {10, "WWWWWWWWWWWW"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.Row(c.y, 0, 12), c.row) << "row " << c.y;
}

TEST(GdiTest, DragRectIsAHalftoneFrameThatUndoesItself)
{
    CCanvas canvas(16, 16);
    CDC& dc = canvas.m_dc;
    CRect rect(2, 2, 14, 14);
    dc.DrawDragRect(&rect, CSize(2, 2), nullptr, CSize(0, 0));

    // In the two-pixel frame every pixel is inverted on a checkerboard:
    // neighbours differ, and half of the frame is black.
    int nBlack = 0, nFrame = 0;
    for (int y = 0; y < 16; y++)
    {
        for (int x = 0; x < 16; x++)
        {
            bool inOuter = rect.PtInRect(CPoint(x, y));
            bool inInner = CRect(4, 4, 12, 12).PtInRect(CPoint(x, y));
            COLORREF c = dc.GetPixel(x, y);
            if (inOuter && !inInner)
            {
                nFrame++;
                nBlack += c == kBlack;
                ASSERT_TRUE(c == kBlack || c == kWhite) << "frame pixel " << x << "," << y << " is not inverted white";
                if (x + 1 < 14 && !CRect(4, 4, 12, 12).PtInRect(CPoint(x + 1, y)))
                    EXPECT_NE(c, dc.GetPixel(x + 1, y)) << "frame is not a checkerboard at " << x << "," << y;
            }
            else
                EXPECT_EQ(c, kWhite) << "pixel " << x << "," << y << " outside the frame changed";
        }
    }
    EXPECT_EQ(nBlack * 2, nFrame) << "the frame is not half inverted";

    // Moving the frame equals erasing the old one and drawing the new one.
    CRect moved(4, 3, 15, 13);
    dc.DrawDragRect(&moved, CSize(2, 2), &rect, CSize(2, 2));
    CCanvas reference(16, 16);
    reference.m_dc.DrawDragRect(&moved, CSize(2, 2), nullptr, CSize(0, 0));
    for (int y = 0; y < 16; y++)
        EXPECT_EQ(canvas.Row(y, 0, 16), reference.Row(y, 0, 16)) << "row " << y << " after moving the frame";

    // Erasing the last frame gives back a white canvas.
    dc.DrawDragRect(nullptr, CSize(0, 0), &moved, CSize(2, 2));
    for (int y = 0; y < 16; y++)
        EXPECT_EQ(canvas.Row(y, 0, 16), std::string(16, 'W')) << "row " << y << " after erasing the frame";
}

TEST(GdiTest, SelectionReturnsWrappersOfTheRightClass)
{
    CCanvas canvas(4, 4);
    CDC& dc = canvas.m_dc;
    CPen pen(PS_SOLID, 1, kRed);
    CGdiObject* pOld = dc.SelectObject(&pen);
    ASSERT_NE(pOld, nullptr);
    EXPECT_TRUE(pOld->IsKindOf(RUNTIME_CLASS(CPen))) << "the previous pen came back as " << pOld->GetRuntimeClass()->m_lpszClassName;
    CPen* pMine = dc.SelectObject(static_cast<CPen*>(pOld));
    EXPECT_EQ(pMine, &pen) << "selecting back did not return our own pen object";

    struct Case
    {
        int stock;
        CRuntimeClass* pClass;
    } cases[] = {
        {BLACK_PEN, RUNTIME_CLASS(CPen)},
        {WHITE_BRUSH, RUNTIME_CLASS(CBrush)},
        {SYSTEM_FONT, RUNTIME_CLASS(CFont)},
        {DEFAULT_PALETTE, RUNTIME_CLASS(CPalette)},
    };
    for (const Case& c : cases)
    {
        CGdiObject* pTemp = CGdiObject::FromHandle(::GetStockObject(c.stock));
        ASSERT_NE(pTemp, nullptr);
        EXPECT_TRUE(pTemp->IsKindOf(c.pClass)) << "stock object " << c.stock << " wrapped as "
                                               << pTemp->GetRuntimeClass()->m_lpszClassName;
    }
    AfxDeleteTempMaps();
    EXPECT_NE(::GetObjectType(::GetStockObject(BLACK_PEN)), 0u) << "deleting a temporary wrapper deleted the object";
}

TEST(GdiTest, OwnedObjectsAreDeletedWithTheirWrapper)
{
    HGDIOBJ hPen, hBrush, hRgn;
    {
        CPen pen(PS_SOLID, 2, kBlue);
        CBrush brush(kRed);
        CRgn rgn;
        ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 5, 5));
        hPen = pen.m_hObject;
        hBrush = brush.m_hObject;
        hRgn = rgn.m_hObject;
        EXPECT_EQ(CGdiObject::FromHandle(hPen), &pen) << "an owned object is not found by its handle";
    }
    EXPECT_EQ(::GetObjectType(hPen), 0u) << "pen leaked";
    EXPECT_EQ(::GetObjectType(hBrush), 0u) << "brush leaked";
    EXPECT_EQ(::GetObjectType(hRgn), 0u) << "region leaked";

    // A detached handle is the caller's.
    CBrush brush(kBlue);
    HGDIOBJ hKept = brush.Detach();
    EXPECT_EQ(brush.m_hObject, nullptr);
    EXPECT_NE(::GetObjectType(hKept), 0u);
    ::DeleteObject(hKept);
}

TEST(GdiTest, WindowDCsAreReleasedAndPaintDCsEndThePaint)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "dc", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    {
        CClientDC dc(&wnd);
        EXPECT_NE(dc.m_hDC, nullptr);
        EXPECT_EQ(dc.GetWindow(), &wnd);
    }
    wnd.Invalidate();
    CRect update;
    EXPECT_TRUE(wnd.GetUpdateRect(&update));
    {
        CPaintDC dc(&wnd);
        EXPECT_NE(dc.m_hDC, nullptr);
    }
    EXPECT_FALSE(wnd.GetUpdateRect(&update)) << "the paint DC did not validate the window";
    wnd.DestroyWindow();
}

// The pixels of a 240 x 24 canvas after `draw` wrote into it with `font`
// selected.
template <class Draw>
std::vector<COLORREF> TextPixels(const LOGFONTA& font, Draw draw)
{
    CCanvas canvas(240, 24);
    CFont selected;
    selected.CreateFontIndirect(&font);
    CFont* old = canvas.m_dc.SelectObject(&selected);
    canvas.m_dc.SetBkMode(TRANSPARENT);
    draw(canvas.m_dc);
    canvas.m_dc.SelectObject(old);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 240; ++x)
            pixels.push_back(canvas.m_dc.GetPixel(x, y));
    return pixels;
}

LOGFONTA TextFont(const char* face, BYTE charset, BYTE quality)
{
    LOGFONTA font = {};
    font.lfHeight = -14;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    font.lfQuality = quality;
    strcpy(font.lfFaceName, face);
    return font;
}

// The program's strings are in its code page (UTF-8, the manifest linked
// into this test too): drawn and measured through the wrappers, a name in
// any script comes out as the same letters drawn from UTF-16, whatever
// character set the selected font has. GDI's own A functions read the bytes
// in the font's code page (1252 here) and drew "ZÃ¼rich".
TEST(GdiTest, TextInTheProcessCodePageIsDrawnAndMeasuredAsItsLetters)
{
    ASSERT_EQ(65001u, ::GetACP()) << "the manifest's code page";
    // The thumbnails' caption font has the default character set; many
    // others a Western one.
    const LOGFONTA fonts[] = {TextFont("Tahoma", DEFAULT_CHARSET, NONANTIALIASED_QUALITY),
                              TextFont("Arial", ANSI_CHARSET, DEFAULT_QUALITY)};
    std::vector<std::string> texts = {"Zürich.jpg"};
    for (const SampleName& name : kSampleNames)
        texts.push_back(name.text);
    for (const LOGFONTA& font : fonts) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(font.lfFaceName) + ": " + text);
            const std::vector<WCHAR> units = uitest::Utf16Of(text);
            const int count = (int)units.size();
            const auto expected =
                TextPixels(font, [&](CDC& dc) { ::TextOutW(dc.GetSafeHdc(), 2, 2, units.data(), count); });
            EXPECT_NE(std::vector<COLORREF>(expected.size(), kWhite), expected) << "nothing drawn";
            EXPECT_EQ(expected, TextPixels(font, [&](CDC& dc) { dc.TextOut(2, 2, text.c_str(), (int)text.size()); }))
                << "TextOut";
            EXPECT_EQ(expected, TextPixels(font, [&](CDC& dc) {
                          CRect at(2, 2, 240, 24);
                          dc.DrawText(CString(text.c_str()), &at, DT_SINGLELINE | DT_NOPREFIX);
                      }))
                << "DrawText";
            EXPECT_EQ(expected, TextPixels(font, [&](CDC& dc) {
                          dc.ExtTextOut(2, 2, 0, nullptr, text.c_str(), (UINT)text.size(), nullptr);
                      }))
                << "ExtTextOut";
            TextPixels(font, [&](CDC& dc) {
                SIZE wide = {};
                ::GetTextExtentPoint32W(dc.GetSafeHdc(), units.data(), count, &wide);
                EXPECT_EQ(wide.cx, dc.GetTextExtent(text.c_str(), (int)text.size()).cx) << "GetTextExtent";
            });
        }
    }
}

// A symbol font's bytes are its glyphs, not letters: bytes that are no
// UTF-8 still draw the glyphs that GDI's A functions draw for them.
TEST(GdiTest, SymbolFontBytesAreDrawnAsGlyphs)
{
    const LOGFONTA font = TextFont("Wingdings", SYMBOL_CHARSET, NONANTIALIASED_QUALITY);
    const std::string glyphs = "\xE0\xE8\xFC";
    const int count = (int)glyphs.size();
    const auto expected =
        TextPixels(font, [&](CDC& dc) { ::TextOutA(dc.GetSafeHdc(), 2, 2, glyphs.c_str(), count); });
    EXPECT_NE(std::vector<COLORREF>(expected.size(), kWhite), expected) << "nothing drawn";
    EXPECT_EQ(expected, TextPixels(font, [&](CDC& dc) { dc.TextOut(2, 2, glyphs.c_str(), count); })) << "TextOut";
    EXPECT_EQ(expected, TextPixels(font, [&](CDC& dc) {
                  CRect at(2, 2, 240, 24);
                  dc.DrawText(glyphs.c_str(), count, &at, DT_SINGLELINE | DT_NOPREFIX);
              }))
        << "DrawText";
    TextPixels(font, [&](CDC& dc) {
        SIZE bytes = {};
        ::GetTextExtentPoint32A(dc.GetSafeHdc(), glyphs.c_str(), count, &bytes);
        EXPECT_EQ(bytes.cx, dc.GetTextExtent(glyphs.c_str(), count).cx) << "GetTextExtent";
    });
}

} // namespace
