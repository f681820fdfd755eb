// A mnemonic's underline lies under the character it marks, wherever that
// character stands in the text: read back from pixels drawn in the menus'
// font, against the ink of the marked character drawn alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/frame/MnemonicText.h"

namespace {

const int kWidth = 320;
const int kHeight = 30;

// A white 32-bit surface in the menus' font, black text.
class Surface
{
public:
    Surface()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof(metrics);
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        m_font = ::CreateFontIndirectA(&metrics.lfMenuFont);
        m_oldFont = ::SelectObject(m_dc, m_font);
        ::SetBkMode(m_dc, TRANSPARENT);
        ::SetTextColor(m_dc, RGB(0, 0, 0));
        Clear();
    }
    ~Surface()
    {
        ::SelectObject(m_dc, m_oldFont);
        ::SelectObject(m_dc, m_oldBitmap);
        ::DeleteObject(m_font);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    void Clear()
    {
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(m_dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        ::GdiFlush();
    }
    // Ink: any pixel darker than mid-grey.
    std::vector<bool> Ink()
    {
        ::GdiFlush();
        std::vector<bool> ink(kWidth * kHeight);
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const DWORD p = m_bits[i];
            ink[i] = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 128;
        }
        return ink;
    }
    // The text with no marker, drawn as the function draws it.
    std::vector<bool> PlainInk(const std::string& text, const RECT& rect, UINT format)
    {
        std::string escaped;
        for (char c : text)
            escaped += c == '&' ? std::string("&&") : std::string(1, c);
        Clear();
        DrawMnemonicText(m_dc, escaped.c_str(), rect, format);
        return Ink();
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    DWORD* m_bits = nullptr;
};

bool Column(const std::vector<bool>& ink, int x)
{
    for (int y = 0; y < kHeight; ++y)
        if (ink[y * kWidth + x])
            return true;
    return false;
}

TEST(MnemonicText, TheUnderlineLiesUnderTheMarkedCharacter)
{
    struct Case
    {
        const char* text;
        std::string plain;   // as shown
        int marked;          // the marked character's place in it
        UINT format;
    } cases[] = {
        {"Office 200&3", "Office 2003", 10, DT_LEFT},
        {"&Windows XP", "Windows XP", 0, DT_LEFT},
        {"Office &XP", "Office XP", 7, DT_LEFT},
        {"Visual Studio 200&5", "Visual Studio 2005", 17, DT_CENTER},
        {"Black && &White", "Black & White", 8, DT_RIGHT},
    };
    Surface surface;
    const RECT rect = {4, 2, kWidth - 4, kHeight - 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UINT format = c.format | DT_SINGLELINE | DT_VCENTER;
        surface.Clear();
        DrawMnemonicText(surface.Dc(), c.text, rect, format);
        const std::vector<bool> drawn = surface.Ink();
        const std::vector<bool> text = surface.PlainInk(c.plain, rect, format);
        // The text itself is drawn as it is without a marker.
        int missing = 0;
        for (size_t i = 0; i < text.size(); ++i)
            missing += text[i] && !drawn[i];
        EXPECT_EQ(missing, 0) << "pixels of the text not drawn";

        // The underline: what is drawn besides the text.
        int left = kWidth, right = -1, rows = 0, lastRow = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (drawn[y * kWidth + x] && !text[y * kWidth + x]) {
                    left = (std::min)(left, x);
                    right = (std::max)(right, x);
                    if (y != lastRow) {
                        rows++;
                        lastRow = y;
                    }
                }
        ASSERT_GE(right, 0) << "no underline";
        EXPECT_LE(rows, 2) << "the underline is a line";

        // The marked character's ink, from pixels: the columns that the
        // text up to it inks and the text before it does not, drawn from
        // the left; then moved by as much as the alignment moved the text.
        const RECT fromLeft = rect;
        const UINT leftFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
        const std::vector<bool> before = surface.PlainInk(c.plain.substr(0, c.marked), fromLeft, leftFormat);
        const std::vector<bool> through = surface.PlainInk(c.plain.substr(0, c.marked + 1), fromLeft, leftFormat);
        const std::vector<bool> leftAligned = surface.PlainInk(c.plain, fromLeft, leftFormat);
        int shift = 0;
        for (int x = 0; x < kWidth; ++x)
            if (Column(text, x)) {
                for (int l = 0; l < kWidth; ++l)
                    if (Column(leftAligned, l)) {
                        shift = x - l;
                        break;
                    }
                break;
            }
        int inkLeft = kWidth, inkRight = -1;
        for (int x = 0; x < kWidth; ++x)
            if (Column(through, x) && !Column(before, x)) {
                inkLeft = (std::min)(inkLeft, x + shift);
                inkRight = (std::max)(inkRight, x + shift);
            }
        ASSERT_GE(inkRight, 0) << "the marked character has no ink";
        EXPECT_GE(left, inkLeft - 2) << "the underline starts left of the character " << inkLeft << ".." << inkRight
                                     << ", underline " << left << ".." << right;
        EXPECT_LE(right, inkRight + 2) << "the underline goes on right of the character " << inkLeft << ".."
                                       << inkRight << ", underline " << left << ".." << right;
        EXPECT_GE(right - left, (inkRight - inkLeft) / 2) << "the underline is shorter than half the character";
    }
}

} // namespace
