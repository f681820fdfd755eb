// A 32-bit memory surface for the look's drawing tests: paint into dc(),
// read pixels back as COLORREF.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <stdint.h>
#include <string.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

namespace looktest {

// Owns a memory DC and the bitmap selected into it. GDI draws through the DC while Set and At go
// straight to the bitmap's memory, so both work on the same pixels. Coordinates are not checked: x
// must stay in 0..Width()-1 and y in 0..Height()-1.
class Surface
{
public:
    Surface(int cx, int cy, COLORREF fill) : m_cx(cx), m_cy(cy)
    {
        BITMAPINFO bi;
        memset(&bi, 0, sizeof(bi));
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down, so pixel (x, y) lies at m_bits[y * m_cx +
        // x]. Rows of 32-bit pixels need no padding.
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_hdc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = ::SelectObject(m_hdc, m_bitmap);
        m_dc.Attach(m_hdc);
        Fill(fill);
    }
    ~Surface()
    {
        // Detached first, since the DC is deleted here by handle. The bitmap must be selected out
        // before it can be deleted.
        m_dc.Detach();
        ::SelectObject(m_hdc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_hdc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    CDC* dc() { return &m_dc; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    void Fill(COLORREF color) { FillRect(0, 0, m_cx, m_cy, color); }
    void FillRect(int x, int y, int cx, int cy, COLORREF color)
    {
        // Right and bottom are exclusive, so exactly cx by cy pixels are filled.
        RECT r = {x, y, x + cx, y + cy};
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRect(m_hdc, &r, brush);
        ::DeleteObject(brush);
        ::GdiFlush();
    }
    void Set(int x, int y, COLORREF color)
    {
        ::GdiFlush();
        // The bitmap keeps red in the high byte and blue in the low one, the reverse of COLORREF:
        // RGB(255, 128, 0) is stored as 0xFF8000.
        m_bits[y * m_cx + x] = ((uint32_t)GetRValue(color) << 16) | ((uint32_t)GetGValue(color) << 8) | GetBValue(color);
    }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        // GDI may batch its drawing; without the flush this could read pixels from before the last
        // call.
        uint32_t v = m_bits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    std::vector<COLORREF> All() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < m_cy; y++)
            for (int x = 0; x < m_cx; x++)
                out.push_back(At(x, y));
        return out;
    }

private:
    int m_cx, m_cy;
    HDC m_hdc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    // Memory of m_bitmap, valid only until that bitmap is deleted.
    uint32_t* m_bits = nullptr;
    CDC m_dc;
};

// "R,G,B", so that a failing comparison reads as a colour.
inline std::string Rgb(COLORREF c)
{
    char text[24];
    snprintf(text, sizeof(text), "%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Tests that read colours exactly: the global data as on a true-colour
// screen, restored afterwards.
class TrueColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the refresh, so that the colours are refreshed under the 32-bit depth.
        CGlobalUIData::OverrideBitsPerPixel(32);
        GetGlobalData().RefreshSystemColors();
    }
    void TearDown() override
    {
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
    }
};

// Each channel is compared by itself: with tolerance 10, (100,100,100) is near (110,90,100) but
// not (111,100,100).
inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs((int)GetRValue(a) - (int)GetRValue(b)) <= tolerance &&
           abs((int)GetGValue(a) - (int)GetGValue(b)) <= tolerance &&
           abs((int)GetBValue(a) - (int)GetBValue(b)) <= tolerance;
}

// A 24-bit BMP of the surface, written through the system's file calls so
// that the path is a Windows path.
inline void SaveBitmap(const Surface& s, const char* path)
{
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 + 1 = 16, width 4 stays at 12
    // because of the outer % 4.
    const int rowBytes = s.Width() * 3 + (4 - s.Width() * 3 % 4) % 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = s.Width();
    info.biHeight = s.Height();
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = rowBytes * s.Height();
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::vector<BYTE> bytes((const BYTE*)&file, (const BYTE*)&file + sizeof(file));
    bytes.insert(bytes.end(), (const BYTE*)&info, (const BYTE*)&info + sizeof(info));
    // The positive biHeight declares a bottom-up image, so the last row is written first.
    for (int y = s.Height() - 1; y >= 0; y--) {
        std::vector<BYTE> row(rowBytes, 0);
        for (int x = 0; x < s.Width(); x++) {
            const COLORREF c = s.At(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    HANDLE h = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT returns from this function only, which must therefore return void; the
    // caller runs on.
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
    DWORD written = 0;
    // EXPECT rather than ASSERT, so that the handle is closed even when writing fails.
    EXPECT_TRUE(::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr));
    ::CloseHandle(h);
}

} // namespace looktest
