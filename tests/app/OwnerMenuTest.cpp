// The owner-drawn menu: system codes, the theme test, blending, the menu
// template walk, measures, accelerator padding and mnemonics as arithmetic;
// then a menu loaded from a resource, measured in the menu font, and items
// of both looks painted into a bitmap and read back.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <string>
#include <vector>

#include "OwnerMenuTestIds.h"
#include "app/OwnerMenu.h"
#include "framework/App.h"

using namespace uitest;

namespace {

// ---- Computations ----

TEST(OwnerMenuSystem, Codes)
{
    // The minor version tells the 4.x rows of the first platform apart: 0, 10 and 90 give 2, 3 and
    // 4. Major 3 gives 0, and 5.0 there gives the same 2 as 4.0. On NT, 4.0, 5.0 and 5.1 have
    // codes of their own, while 5.2, 6.1 and 10.0 share 1. The painting tests below force codes
    // from this set.
    const struct
    {
        DWORD platform, major, minor;
        int code;
    } cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 3, 95, 0}, {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 2},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3}, {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 4},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 2},  {VER_PLATFORM_WIN32_NT, 4, 0, 5},
        {VER_PLATFORM_WIN32_NT, 5, 0, 6},       {VER_PLATFORM_WIN32_NT, 5, 1, 7},
        {VER_PLATFORM_WIN32_NT, 5, 2, 1},       {VER_PLATFORM_WIN32_NT, 6, 1, 1},
        {VER_PLATFORM_WIN32_NT, 10, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, OwnerMenuSystemCode(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
}

TEST(OwnerMenuSystem, ClassicThemePath)
{
    // The match ignores case and accepts the bare file name as well as a full path. The tail
    // "Classic.theme" alone is not enough, and an empty or null path counts as not classic.
    const struct
    {
        const char* path;
        BOOL classic;
    } cases[] = {
        {"C:\\WINDOWS\\Resources\\Themes\\Windows Classic.theme", TRUE},
        {"c:\\x\\WINDOWS CLASSIC.THEME", TRUE},
        {"Windows Classic.theme", TRUE},
        {"C:\\WINDOWS\\Resources\\Themes\\Luna.theme", FALSE},
        {"Classic.theme", FALSE},
        {"", FALSE},
        {nullptr, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.classic, IsClassicThemePath(c.path)) << (c.path ? c.path : "(null)");
}

TEST(OwnerMenuSystem, BlendTowardWhite)
{
    // Each channel moves by factor x (255 - channel) and the fraction is dropped: 106 + 0.85 x 149
    // = 232.65 gives 232, and 212 + 0.25 x 43 = 222.75 gives 222. A factor below 0 or above 1
    // returns the colour unchanged instead of being clamped, so 1.5 does not give white.
    const struct
    {
        COLORREF color;
        double factor;
        COLORREF blended;
    } cases[] = {
        {RGB(0, 0, 0), 0.6, RGB(153, 153, 153)},   {RGB(10, 36, 106), 0.85, RGB(218, 222, 232)},
        {RGB(100, 200, 0), 1.0, RGB(255, 255, 255)}, {RGB(100, 200, 0), 0.0, RGB(100, 200, 0)},
        {RGB(100, 200, 0), -0.5, RGB(100, 200, 0)},  {RGB(100, 200, 0), 1.5, RGB(100, 200, 0)},
        {RGB(212, 208, 200), 0.25, RGB(222, 219, 213)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.blended, BlendTowardWhite(c.color, c.factor)) << c.factor;
}

// A standard menu template built item by item.
struct TemplateWriter
{
    // The template header: a version word of 0, then an offset word of 0, so the items start right
    // after these four bytes.
    std::vector<BYTE> bytes = {0, 0, 0, 0};
    // Low byte first, the order in which a menu resource stores its words.
    void Word(UINT w)
    {
        bytes.push_back((BYTE)(w & 0xFF));
        bytes.push_back((BYTE)(w >> 8));
    }
    // The caller has to set MF_END on the last item of each level; the writer does not track
    // nesting.
    void Item(UINT flags, UINT id, const char* text)
    {
        Word(flags);
        // A popup item has no id word in the template, so its text follows the flags directly. The
        // id passed for a popup is dropped.
        if (!(flags & MF_POPUP))
            Word(id);
        // Widens each char to a 16-bit unit by adding a zero byte, which is right for the plain
        // ASCII texts used here.
        for (const char* p = text; *p; ++p)
            Word((BYTE)*p);
        // The terminating zero is written for an empty text too; the walk needs it to find the
        // next item.
        Word(0);
    }
};

TEST(OwnerMenuTemplate, WalksLevelsAndCountsWhatEnds)
{
    // Builds File (Open, separator, Recent (One, Two)) and Edit (Cut). MF_END on a popup marks it
    // as the last of its own level, but that level ends only after the popup's children, so the
    // closing is counted on a later entry.
    TemplateWriter t;
    t.Item(MF_POPUP, 0, "&File");
    t.Item(0, 101, "&Open\tCtrl+O");
    t.Item(0, 0, "");
    t.Item(MF_POPUP | MF_END, 0, "&Recent");
    t.Item(0, 201, "One");
    t.Item(MF_END, 202, "Two");
    t.Item(MF_POPUP | MF_END, 0, "&Edit");
    t.Item(MF_GRAYED | MF_END, 301, "Cu&t");
    std::vector<MenuTemplateEntry> entries;
    ASSERT_TRUE(WalkMenuTemplate(t.bytes.data(), t.bytes.size(), entries));
    // MF_END is stripped from the flags and reported through closes instead. "Two" closes 2
    // levels: Recent's, and File's because Recent was the last item there. "Cu&t" closes Edit's
    // level and the top one. "&Recent" itself closes 0 despite its MF_END.
    const struct
    {
        UINT flags, id;
        const char16_t* text;
        int depth, closes;
    } expected[] = {
        {MF_POPUP, 0, u"&File", 0, 0},  {0, 101, u"&Open\tCtrl+O", 1, 0}, {0, 0, u"", 1, 0},
        {MF_POPUP, 0, u"&Recent", 1, 0}, {0, 201, u"One", 2, 0},           {0, 202, u"Two", 2, 2},
        {MF_POPUP, 0, u"&Edit", 0, 0},  {MF_GRAYED, 301, u"Cu&t", 1, 2},
    };
    // Must stop the test on a mismatch, because the loop indexes expected by the size of entries.
    ASSERT_EQ(sizeof expected / sizeof expected[0], entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(expected[i].flags, entries[i].flags) << i;
        EXPECT_EQ(expected[i].id, entries[i].id) << i;
        EXPECT_TRUE(entries[i].text == expected[i].text) << i;
        EXPECT_EQ(expected[i].depth, entries[i].depth) << i;
        EXPECT_EQ(expected[i].closes, entries[i].closes) << i;
    }
}

TEST(OwnerMenuTemplate, HeaderOffsetAndTruncationAndTrailingBytes)
{
    TemplateWriter t;
    // The offset word counts from the end of the four-byte header, so the first item is at 4 + 4 =
    // 8.
    t.bytes = {0, 0, 4, 0, 0xAA, 0xBB, 0xCC, 0xDD}; // four bytes skipped by the offset word
    t.Item(MF_END, 7, "Only");
    std::vector<MenuTemplateEntry> entries;
    ASSERT_TRUE(WalkMenuTemplate(t.bytes.data(), t.bytes.size(), entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(7u, entries[0].id);

    // Bytes after the last item are not read.
    std::vector<BYTE> longer = t.bytes;
    // The entries vector still holds the previous result; a size of 1 after the second walk shows
    // that the list is replaced, not appended to.
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_TRUE(WalkMenuTemplate(longer.data(), longer.size(), entries));
    EXPECT_EQ(1u, entries.size());

    // Cut anywhere inside, or an offset past the end: refused, nothing kept.
    for (size_t cut = 0; cut < t.bytes.size(); ++cut) {
        // The item takes 14 bytes after the 8 before it, 22 in all. Cuts 0 to 21 therefore include
        // one that loses just the second byte of the text's terminator. At cut 0 the vector still
        // holds an entry from the walk above, so the empty check also proves that a refusal clears
        // it.
        EXPECT_FALSE(WalkMenuTemplate(t.bytes.data(), cut, entries)) << cut;
        EXPECT_TRUE(entries.empty()) << cut;
    }
    std::vector<BYTE> farOffset = t.bytes;
    // Changes the offset from 4 to 255, which points to byte 259 of a 22-byte template.
    farOffset[2] = 0xFF;
    EXPECT_FALSE(WalkMenuTemplate(farOffset.data(), farOffset.size(), entries));
    // A level that never ends runs off the data.
    TemplateWriter open;
    // MF_END on the popup closes the top level, but "a" has none, so the walk looks for another
    // item at depth 1 and finds no data.
    open.Item(MF_POPUP | MF_END, 0, "P");
    open.Item(0, 1, "a");
    EXPECT_FALSE(WalkMenuTemplate(open.bytes.data(), open.bytes.size(), entries));
}

TEST(OwnerMenuMeasure, ItemAndSeparatorSizes)
{
    // The last two arguments below are the image size, 16 x 15. A classic item is at least 15 + 4
    // = 19 high, so a cyMenu of 12 still gives 19, while a separator with cyMenu 30 takes half of
    // that, 15. A separator's width is 0 in both looks.
    const struct
    {
        BOOL separator, flat;
        int textWidth, cyMenu;
        CSize size;
    } cases[] = {
        {TRUE, FALSE, 0, 19, CSize(0, 9)},    // max(19 / 2, (15 + 4) / 2)
        {TRUE, TRUE, 0, 19, CSize(0, 11)},    // (15 + 7) / 2
        {TRUE, FALSE, 0, 30, CSize(0, 15)},
        {FALSE, FALSE, 40, 19, CSize(73, 19)}, // 40 + 2 x 16 + 1
        {FALSE, TRUE, 40, 19, CSize(71, 22)},  // 40 + 16 + 7 + 8; 15 + 7
        {FALSE, FALSE, 40, 12, CSize(73, 19)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, OwnerMenuItemSize(c.separator, c.textWidth, c.flat, c.cyMenu, 16, 15))
            << c.separator << c.flat << c.cyMenu;
}

TEST(OwnerMenuText, AcceleratorsArePaddedToTheWidestTextAndABlank)
{
    // Each character 6 pixels, a blank 3.
    const auto width = [](const CString& s) {
        int w = 0;
        for (int i = 0; i < s.GetLength(); ++i)
            w += s[i] == ' ' ? 3 : 6;
        return w;
    };
    // Covers a short and a wide text with accelerators, one without a tab, an empty one and one
    // with two tabs.
    std::vector<CString> texts = {"&Open\tCtrl+O", "&Save As...\tCtrl+S", "E&xit", "", "Go\tF5\tx"};
    AlignAcceleratorTexts(texts, width);
    // Widest: "&Save As... " = 10 x 6 + 2 x 3 = 66.
    EXPECT_STREQ("&Save As... \tCtrl+S", texts[1]);
    // The literal is split to keep the twelve blanks countable; adjacent literals join into one
    // string.
    EXPECT_STREQ("&Open" "            " "\tCtrl+O", texts[0]); // 30 + 12 x 3 = 66
    // A text without a tab has no accelerator to line up and stays as it was, as does the empty
    // one.
    EXPECT_STREQ("E&xit", texts[2]);
    EXPECT_STREQ("", texts[3]);
    EXPECT_EQ(0, texts[4].Find("Go"));
    // "Go" is 12 wide and needs 18 blanks of 3 to reach 66.
    EXPECT_GE(width(texts[4].Left(texts[4].Find('\t'))), 66);
    // The text is split at its first tab: from there, tab, F and 5 come before the second tab,
    // hence the distance of 3.
    EXPECT_EQ(texts[4].Find('\t') + 3, texts[4].ReverseFind('\t')) << "the accelerator part is kept";
}

TEST(OwnerMenuText, MnemonicsIgnoreCaseAndTakeTheFirstItem)
{
    // Three items answer to t, at positions 1, 2 and 3, and the lowest position wins. "One" has no
    // ampersand, so 'o' finds nothing: a first letter is not taken as a mnemonic.
    const std::vector<CString> texts = {"One", "&Two", "Cu&t", "&tab", "E&xit", ""};
    const struct
    {
        UINT key;
        int position;
    } cases[] = {{'t', 1}, {'T', 1}, {'x', 4}, {'X', 4}, {'o', -1}, {'&', -1}, {'z', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.position, FindMnemonicPosition(texts, c.key)) << (char)c.key;
}

// ---- Loaded and painted ----

class OwnerMenuLoaded : public ::testing::Test
{
protected:
    // Declared before the menu, so it is constructed first and destroyed last; the menu lives
    // entirely within the application object's lifetime.
    CWinApp app{"OrvaneOwnerMenu"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The overrides are static and outlast a single test. Both are set before the menu is
        // loaded, so each test starts from the same state whatever the machine runs; code 1 gives
        // the classic look.
        COwnerMenu::OverrideSystemCode(1);
        COwnerMenu::OverrideClassicTheme(-1);
        ASSERT_TRUE(menu.LoadFromResource(IDR_OWNERMENU_TEST));
    }
    // Puts back the system code only. The tests that change the classic theme override reset it
    // themselves, and SetUp sets it again.
    void TearDown() override { COwnerMenu::OverrideSystemCode(-1); }

    // Goes from the system's submenu handle back to the object that the loaded menu made for it.
    // The permanent lookup creates no temporary wrapper, so the result is null if no such object
    // is registered. The pointer is borrowed; the caller must not delete it.
    COwnerMenu* File() { return dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(menu, 0))); }

    COwnerMenu menu;
};

TEST_F(OwnerMenuLoaded, TopLevelIsPlainAndPopupsAreOwnerDrawn)
{
    ASSERT_EQ(2, ::GetMenuItemCount(menu));
    char text[64] = {};
    ::GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&File", text);
    EXPECT_EQ(0u, ::GetMenuState(menu, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    COwnerMenu* file = File();
    ASSERT_TRUE(file != nullptr);
    EXPECT_TRUE(COwnerMenu::IsOwnPopup(file));
    EXPECT_TRUE(COwnerMenu::IsOwnPopup(::GetSubMenu(*file, 3)));
    EXPECT_FALSE(COwnerMenu::IsOwnPopup((HMENU)menu));
    ASSERT_EQ(4, ::GetMenuItemCount(*file));
    // Asked through GetMenuItemInfo because GetMenuState returns a popup's item count in its high
    // byte, the place of the MF_OWNERDRAW bit (0x100), and item 3 is a popup.
    for (UINT i = 0; i < 4; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoA(*file, i, TRUE, &info));
        EXPECT_NE(0u, info.fType & MFT_OWNERDRAW) << i;
    }
    EXPECT_NE(0u, ::GetMenuState(*file, 2, MF_BYPOSITION) & MF_SEPARATOR);

    // Starts at a value that neither call below should leave: a hit writes the position and a miss
    // writes -1.
    int position = -2;
    // The search starts at the bar and goes down two levels. The position is counted within the
    // menu that is returned, not within the one that was asked.
    COwnerMenu* holder = menu.FindCommand(ID_TEST_TWO, position);
    ASSERT_TRUE(holder != nullptr);
    EXPECT_EQ(1, position);
    EXPECT_EQ(::GetSubMenu(*file, 3), holder->GetSafeHmenu());
    EXPECT_TRUE(menu.FindCommand(999, position) == nullptr);
    EXPECT_EQ(-1, position);

    CString twoText;
    EXPECT_TRUE(menu.GetItemText(ID_TEST_TWO, twoText, MF_BYCOMMAND));
    EXPECT_STREQ("&Two", twoText);
    EXPECT_FALSE(menu.GetItemText(999, twoText, MF_BYCOMMAND));
}

TEST_F(OwnerMenuLoaded, AcceleratorsAlignedInTheMenuFont)
{
    CString open, save;
    ASSERT_TRUE(File()->GetItemText(0, open, MF_BYPOSITION));
    ASSERT_TRUE(File()->GetItemText(1, save, MF_BYPOSITION));
    // The part from the tab on must come through the padding unchanged.
    EXPECT_EQ("\tCtrl+O", open.Mid(open.Find('\t')));
    // The widest text gets exactly one blank before its tab, whatever the font.
    EXPECT_EQ("&Save As... \tCtrl+Shift+S", save);
    // The number of blanks depends on the menu font of the machine, so the test requires three at
    // least rather than an exact count.
    EXPECT_EQ(0, open.Find("&Open   ")) << "padded with blanks: " << (LPCSTR)open;
}

TEST_F(OwnerMenuLoaded, MeasuresInTheMenuFontOnEverySystem)
{
    NONCLIENTMETRICSA metrics = {};
    // The size of the ANSI structure up to and including lfMessageFont, without the
    // iPaddedBorderWidth member that follows it. The call below passes the same number.
    metrics.cbSize = 340;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0));
    HFONT font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    HDC dc = ::GetDC(nullptr);
    // The same text measured twice: in the font a fresh screen DC has, and in the menu font. If
    // both widths were equal, a MeasureItem that forgot to select the menu font would pass
    // unnoticed.
    SIZE plain = {}, inFont = {};
    ::GetTextExtentPoint32A(dc, "&Two", 4, &plain);
    // The old font is kept to be selected back, since a font must not be deleted while a DC still
    // holds it.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextExtentPoint32A(dc, "&Two", 4, &inFont);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    ASSERT_NE(plain.cx, inFont.cx) << "the fonts must differ for this to tell";

    int position = -1;
    COwnerMenu* recent = menu.FindCommand(ID_TEST_TWO, position);
    ASSERT_TRUE(recent != nullptr);
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = ID_TEST_TWO;
    // The item pointer travels in itemData, as it does when the system asks an owner-drawn menu
    // for a size.
    measure.itemData = (ULONG_PTR)recent->GetItem(position);
    for (int code : {0, 1, 6}) {
        COwnerMenu::OverrideSystemCode(code);
        recent->MeasureItem(&measure);
        // The ampersand is part of the measured width, because the expected extent was taken over
        // all four characters of "&Two". The rest is the classic sum: an image width of 16 on both
        // sides and 1.
        EXPECT_EQ((UINT)(inFont.cx + 2 * 16 + 1), measure.itemWidth) << "system code " << code;
        EXPECT_EQ((UINT)std::max(::GetSystemMetrics(SM_CYMENU), 19), measure.itemHeight);
    }
}

TEST_F(OwnerMenuLoaded, MnemonicsAnswerOnlyOwnPopups)
{
    COwnerMenu* file = File();
    // The reply for WM_MENUCHAR: the item's position in the low word and the action in the high
    // word. A result of 0 is MNC_IGNORE, which leaves the key to the system.
    EXPECT_EQ(MAKELRESULT(1, MNC_EXECUTE), menu.FindMenuChar('s', MF_POPUP, file));
    EXPECT_EQ(MAKELRESULT(3, MNC_EXECUTE), menu.FindMenuChar('R', MF_POPUP, file));
    EXPECT_EQ(0, menu.FindMenuChar('q', MF_POPUP, file));
    EXPECT_EQ(0, menu.FindMenuChar('s', 0, file)) << "not a popup";
    // "&File" does have the mnemonic f, so the 0 comes from the menu being the bar and not from a
    // failed search.
    EXPECT_EQ(0, menu.FindMenuChar('f', MF_POPUP, &menu)) << "the bar is not an owned popup";
    // An item added behind the menu's back is found after synchronising.
    ::AppendMenuA(*file, MF_STRING, 150, "&Quit");
    EXPECT_EQ(MAKELRESULT(4, MNC_EXECUTE), menu.FindMenuChar('q', MF_POPUP, file));
    // The lookup has brought the object's own list up to date and has also turned the added string
    // item into an owner-drawn one.
    EXPECT_EQ(5, file->GetItemCount());
    EXPECT_NE(0u, ::GetMenuState(*file, 4, MF_BYPOSITION) & MF_OWNERDRAW);
}

// An item painted into a bitmap: the pixels read back.
struct PaintedItem
{
    // Calls DrawItem directly with a hand-made DRAWITEMSTRUCT, without a window or a menu loop.
    // The pixels are copied out and the GDI objects released before the constructor ends, so the
    // result stays valid after the menu changes.
    PaintedItem(COwnerMenu* owner, int position, UINT state, int width = 160, int height = 20)
        : width(width), height(height)
    {
        HDC screen = ::GetDC(nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so the first row in memory is y 0 and At
        // can index with y * width. At 32 bits a row needs no padding.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, dib);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = ::GetMenuItemID(*owner, position);
        draw.itemState = state;
        // For a menu, hwndItem carries the menu handle instead of a window.
        draw.hwndItem = (HWND)owner->GetSafeHmenu();
        draw.hDC = dc;
        draw.rcItem = CRect(0, 0, width, height);
        draw.itemData = (ULONG_PTR)owner->GetItem(position);
        owner->DrawItem(&draw);
        ::GdiFlush();
        // GDI may batch its drawing, so the flush above has to come before the bits are read. The
        // bits belong to the bitmap and vanish with it, hence the copy.
        const DWORD* p = static_cast<const DWORD*>(bits);
        pixels.assign(p, p + width * height);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(dib);
    }
    // A DIB pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte, so the channels
    // are taken apart and put together again. The coordinates are not checked and must lie inside
    // the image.
    COLORREF At(int x, int y) const
    {
        const DWORD p = pixels[(size_t)y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Exact matches only, with the right and bottom edges left out. Smoothed letter edges are
    // missed, which is why ordinary text is counted with CountInk.
    int Count(COLORREF c, CRect r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
    // Pixels of letters in that colour on that paper, smoothed or not.
    int CountInk(COLORREF ink, COLORREF paper, CRect r) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += uitest::IsInk(At(x, y), ink, paper);
        return n;
    }
    int width, height;
    std::vector<DWORD> pixels;
};

TEST_F(OwnerMenuLoaded, ClassicLookPixels)
{
    COwnerMenu* file = File();
    const COLORREF bg = ::GetSysColor(COLOR_MENU);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const PaintedItem idle(file, 0, 0);
    EXPECT_EQ(bg, idle.At(2, 10));
    EXPECT_EQ(bg, idle.At(150, 2));
    const COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    EXPECT_GT(idle.CountInk(text, bg, CRect(25, 0, 80, 20)), 10) << "text from x 25";
    // Column 24 is left out of the check, which covers x 0 to 23.
    EXPECT_EQ(0, idle.CountInk(text, bg, CRect(0, 0, 24, 20)));
    // The accelerator ends the image width before the right edge.
    EXPECT_GT(idle.CountInk(text, bg, CRect(100, 0, 144, 20)), 5);
    EXPECT_EQ(0, idle.CountInk(text, bg, CRect(145, 0, 160, 20)));

    const PaintedItem selected(file, 0, ODS_SELECTED);
    EXPECT_EQ(highlight, selected.At(1, 10)) << "no image, not checked: all of it";
    // Exact matching still finds more than 10 pixels, as the cores of the letters have the full
    // colour.
    EXPECT_GT(selected.Count(::GetSysColor(COLOR_HIGHLIGHTTEXT), CRect(25, 0, 80, 20)), 10);

    // The same item and selection as before, plus the check: its box keeps the menu background,
    // and the highlight covers the rest.
    const PaintedItem checked(file, 0, ODS_CHECKED | ODS_SELECTED);
    EXPECT_EQ(bg, checked.At(1, 10)) << "the highlight starts after the check box";
    EXPECT_EQ(highlight, checked.At(30, 1));
    // The tick: seven strokes from (5, 6) in the box (1, 4)-(17, 19): the
    // leftmost stroke covers y 8 to 10.
    EXPECT_EQ(::GetSysColor(COLOR_MENUTEXT), checked.At(5, 8));
    EXPECT_EQ(::GetSysColor(COLOR_MENUTEXT), checked.At(5, 10));

    const PaintedItem grayed(file, 0, ODS_GRAYED);
    EXPECT_GT(grayed.Count(::GetSysColor(COLOR_GRAYTEXT), CRect(25, 0, 80, 20)), 5);
    EXPECT_GT(grayed.Count(::GetSysColor(COLOR_BTNHIGHLIGHT), CRect(25, 0, 80, 20)), 5) << "embossed";

    // At a height of 9, the classic separator height for cyMenu 19, the etched line sits in the
    // middle: dark at 9 / 2 = 4 and light right below it.
    const PaintedItem separator(file, 2, 0, 160, 9);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), separator.At(80, 4));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), separator.At(80, 5));
}

TEST_F(OwnerMenuLoaded, FlatLookUnderLunaPixels)
{
    // Both settings are needed for the flat look: the code for NT 5.1 and a theme that is not the
    // classic one.
    COwnerMenu::OverrideSystemCode(7);
    COwnerMenu::OverrideClassicTheme(0);
    ASSERT_TRUE(COwnerMenu::IsFlatLook());
    COwnerMenu* file = File();
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // 22 is the flat item height, 15 + 7.
    const PaintedItem idle(file, 0, 0, 160, 22);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), idle.At(3, 11)) << "the image column";
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), idle.At(150, 11));
    const PaintedItem selected(file, 0, ODS_SELECTED, 160, 22);
    EXPECT_EQ(highlight, selected.At(0, 0)) << "framed";
    EXPECT_EQ(BlendTowardWhite(highlight, 0.7), selected.At(3, 11));
    const PaintedItem grayed(file, 0, ODS_GRAYED | ODS_SELECTED, 160, 22);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), grayed.At(3, 11)) << "a grayed item shows no selection";

    // The same menu object paints in the classic look right after the switch, so the look is
    // decided at each drawing and not stored when the menu is loaded.
    COwnerMenu::OverrideClassicTheme(1);
    EXPECT_FALSE(COwnerMenu::IsFlatLook());
    const PaintedItem classic(file, 0, ODS_SELECTED, 160, 22);
    EXPECT_EQ(highlight, classic.At(3, 11));
    // TearDown does not touch this override.
    COwnerMenu::OverrideClassicTheme(-1);
}

// Waits for the shown popup, moves the highlight with a key, reads what the
// screen shows of it, then closes it with Escape.
struct ShownMenu
{
    // The file name for the saved picture of the popup.
    const char* shot;
    // Stays null if no popup appeared in time; the test checks this before it looks at the pixels.
    HWND window = nullptr;
    std::vector<DWORD> pixels;
    int width = 0, height = 0;
};
// Runs on a thread of its own, because TrackPopupMenu does not return to the test until the menu
// closes. The test reads the structure after waiting for this thread, so the fields need no lock.
DWORD WINAPI ReadShownMenu(LPVOID param)
{
    ShownMenu* shown = static_cast<ShownMenu*>(param);
    // Polls for up to 100 x 50 ms = 5 s. With the two later pauses the thread's own waits stay
    // near 5.5 s, inside the 10 s the test allows.
    for (int i = 0; i < 100 && !shown->window; ++i) {
        ::Sleep(50);
        // "#32768" is the window class the system uses for popup menus.
        HWND menu = ::FindWindowA("#32768", nullptr);
        if (menu && ::IsWindowVisible(menu))
            shown->window = menu;
    }
    if (shown->window) {
        ::Sleep(200);
        // In a freshly opened popup the first Down key highlights the first item.
        INPUT down[2] = {KeyInput(VK_DOWN, TRUE), KeyInput(VK_DOWN, FALSE)};
        ::SendInput(2, down, sizeof(INPUT));
        ::Sleep(300);
        // The rectangle and the pixels are taken while the menu is still open; Escape follows only
        // after that.
        RECT r = {};
        ::GetWindowRect(shown->window, &r);
        shown->width = r.right - r.left;
        shown->height = r.bottom - r.top;
        shown->pixels = ReadPixels(nullptr, r.left, r.top, shown->width, shown->height);
        SaveScreenArea(shown->window, shown->shot);
    }
    // Sent even if no popup was found, so that a menu which opened late does not keep
    // TrackPopupMenu waiting.
    INPUT escape[2] = {KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)};
    ::SendInput(2, escape, sizeof(INPUT));
    return 0;
}

// Through the real menu loop: command images, the tick, a disabled item and
// the highlight, in both looks.
TEST_F(OwnerMenuLoaded, ShownByTheSystemWithImagesTickAndHighlight)
{
    HWND raw = CreateTopmostParent("OrvaneOwnerMenuHost", ::DefWindowProcA, 100, 100, 200, 100);
    ASSERT_TRUE(raw != nullptr);
    CWnd host;
    // The owner window receives WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items, so the raw
    // window has to be attached to a framework object to handle them.
    ASSERT_TRUE(host.SubclassWindow(raw));
    ::SetForegroundWindow(raw);
    Pump(60);
    // The faded red is RGB(255, 76, 76): 0.3 x 255 = 76.5 with the fraction dropped.
    const struct
    {
        int code, classic;
        const char* shot;
        COLORREF idleRed; // the flat look shows idle images faded
    } looks[] = {{1, -1, "owner_menu_classic.bmp", RGB(255, 0, 0)},
                 {7, 0, "owner_menu_flat.bmp", BlendTowardWhite(RGB(255, 0, 0), 0.3)}};
    for (const auto& look : looks) {
        COwnerMenu::OverrideSystemCode(look.code);
        COwnerMenu::OverrideClassicTheme(look.classic);
        // A fresh shared list, as in a process that runs in this look: the
        // flat look keeps faded copies only of images it added itself.
        COwnerMenu::ReleaseSharedImages();
        // Made anew for each look, after the overrides are set and the shared list is released,
        // because the images are added while the items are appended.
        COwnerMenu popup;
        ASSERT_TRUE(popup.AppendItem("&Green", 0, ID_TEST_GREEN, IDR_OWNERMENU_TOOLBAR));
        ASSERT_TRUE(popup.AppendItem("&Red\tCtrl+R", 0, ID_TEST_RED, IDR_OWNERMENU_TOOLBAR));
        // An empty text with id 0 makes a separator.
        ASSERT_TRUE(popup.AppendItem("", 0, 0));
        ASSERT_TRUE(popup.AppendItem("&Blue", MF_GRAYED, ID_TEST_BLUE, IDR_OWNERMENU_TOOLBAR));
        ASSERT_TRUE(popup.AppendItem("&Checked", MF_CHECKED, ID_TEST_OPEN));
        // The pointer away from where the menu opens: the key alone moves
        // the highlight.
        MoveTo(CPoint(700, 560));
        Pump(30);
        ShownMenu shown{look.shot};
        // Started before the menu opens, since the next call blocks.
        HANDLE reader = ::CreateThread(nullptr, 0, ReadShownMenu, &shown, 0, nullptr);
        // With TPM_RETURNCMD the result is the chosen command, or 0 when the menu is cancelled, as
        // it is here by Escape.
        const UINT chosen = (UINT)popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 120, 120, &host);
        ::WaitForSingleObject(reader, 10000);
        ::CloseHandle(reader);
        SCOPED_TRACE(look.shot);
        EXPECT_EQ(0u, chosen);
        ASSERT_TRUE(shown.window != nullptr);
        const auto count = [&](COLORREF color) {
            int n = 0;
            for (DWORD p : shown.pixels)
                n += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == color;
            return n;
        };
        // Green is the first item and therefore the highlighted one. A selected item shows its
        // image unfaded, so full green is expected in both looks, while red stays idle and uses
        // the colour from the table.
        EXPECT_GT(count(RGB(0, 255, 0)), 20) << "the green item's image";
        EXPECT_GT(count(look.idleRed), 20) << "the red item's image";
        EXPECT_EQ(0, count(RGB(0, 0, 255))) << "the disabled item's image is embossed";
        EXPECT_GT(count(::GetSysColor(COLOR_HIGHLIGHT)), 100) << "the first item is highlighted";
        EXPECT_GT(shown.width, 60);
    }
    COwnerMenu::OverrideClassicTheme(-1);
    COwnerMenu::ReleaseSharedImages();
    EXPECT_TRUE(COwnerMenu::GetSharedImages() == nullptr);
    // Gives the window its own procedure back before it is destroyed, so the local object is no
    // longer attached to it.
    host.UnsubclassWindow();
    ::DestroyWindow(raw);
}

TEST(OwnerMenuToolBar, ImageIndexSkipsSeparators)
{
    // Version 1, 16 x 15, four entries: 601, separator, 602, 603.
    const BYTE data[] = {1, 0, 16, 0, 15, 0, 4, 0, 0x59, 2, 0, 0, 0x5A, 2, 0x5B, 2};
    // The index counts buttons, not entries: 602 is the third entry but the second image, so 1. A
    // command of 0 must not match the separator. One byte short of the 8 + 4 x 2 = 16 refuses the
    // whole table, even for 601, whose entry is complete; 6 bytes do not even hold the header.
    const struct
    {
        size_t size;
        UINT command;
        int index;
    } cases[] = {
        {sizeof data, 601, 0}, {sizeof data, 602, 1}, {sizeof data, 603, 2}, {sizeof data, 604, -1},
        {sizeof data, 0, -1},  {sizeof data - 1, 601, -1}, {6, 601, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, ToolBarImageIndex(data, c.size, c.command)) << c.command << " in " << c.size;
}

TEST_F(OwnerMenuLoaded, ToolBarImagesAreSharedAndReplacedPerCommand)
{
    COwnerMenu popup;
    ASSERT_TRUE(popup.AppendItem("Green", 0, ID_TEST_GREEN, IDR_OWNERMENU_TOOLBAR));
    ASSERT_TRUE(popup.AppendItem("Red", 0, ID_TEST_RED, IDR_OWNERMENU_TOOLBAR));
    // An item whose image cannot be found is still appended; it just has no image index.
    ASSERT_TRUE(popup.AppendItem("None", 0, 650, IDR_OWNERMENU_TOOLBAR));
    ASSERT_TRUE(popup.AppendItem("No toolbar", 0, 651, 4999));
    // The indexes are compared with each other rather than with fixed numbers, so images already
    // in the shared list do not matter.
    const int green = popup.GetItem(0)->m_sharedImage;
    const int red = popup.GetItem(1)->m_sharedImage;
    ASSERT_GE(green, 0);
    ASSERT_GE(red, 0);
    EXPECT_NE(green, red);
    EXPECT_EQ(-1, popup.GetItem(2)->m_sharedImage) << "not on the toolbar";
    EXPECT_EQ(-1, popup.GetItem(3)->m_sharedImage) << "no such toolbar";
    const int count = ImageList_GetImageCount(COwnerMenu::GetSharedImages());

    // The same command again replaces its image in place.
    ASSERT_TRUE(popup.AppendItem("Green again", 0, ID_TEST_GREEN, IDR_OWNERMENU_TOOLBAR));
    EXPECT_EQ(green, popup.GetItem(4)->m_sharedImage);
    EXPECT_EQ(count, ImageList_GetImageCount(COwnerMenu::GetSharedImages()));
    // Without an image resource an item finds its command's shared image.
    ASSERT_TRUE(popup.AppendItem("Red by id", 0, ID_TEST_RED));
    // The shared list remembers which command an image belongs to, so the image added with the
    // first red item serves this one.
    EXPECT_EQ(red, popup.GetItem(5)->m_sharedImage);

    // Painted: the image at (left + 2, top + dy + 2) in the classic look.
    const PaintedItem item(&popup, 0, 0, 160, 19);
    // Offsets 8 and 7 are the middle of the 16 x 15 image.
    EXPECT_EQ(RGB(0, 255, 0), item.At(2 + 8, 2 + 7));
    const PaintedItem selected(&popup, 1, ODS_SELECTED, 160, 19);
    EXPECT_EQ(RGB(255, 0, 0), selected.At(2 + 8, 2 + 7));
    EXPECT_EQ(::GetSysColor(COLOR_MENU), selected.At(1, 9)) << "the highlight starts after the image";
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), selected.At(150, 9)) << "to the right edge, past the text";

    // Disabled: embossed, the shadow over the image's pixels and the
    // highlight one pixel right and down.
    const PaintedItem grayed(&popup, 0, ODS_GRAYED, 160, 19);
    EXPECT_EQ(0, grayed.Count(RGB(0, 255, 0), CRect(0, 0, 24, 19)));
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), grayed.At(2 + 8, 2 + 7));
    // The coloured area ends at column 13 and row 12 of the image, so the copy shifted by one ends
    // at (14, 13), a corner that the shadow does not cover.
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), grayed.At(2 + 14, 2 + 13));
    EXPECT_EQ(::GetSysColor(COLOR_MENU), grayed.At(2 + 15, 2 + 7)) << "the strip's grey border is the face";
    EXPECT_EQ(::GetSysColor(COLOR_MENU), grayed.At(2 + 1, 2 + 7));
}

TEST_F(OwnerMenuLoaded, FlatLookKeepsFadedAndShadowCopies)
{
    // Set before the items are appended, because the extra copies are made at the moment an image
    // is added.
    COwnerMenu::OverrideSystemCode(7);
    COwnerMenu::OverrideClassicTheme(0);
    COwnerMenu popup;
    ASSERT_TRUE(popup.AppendItem("Blue", 0, ID_TEST_BLUE, IDR_OWNERMENU_TOOLBAR));
    const int blue = popup.GetItem(0)->m_sharedImage;
    ASSERT_GE(blue, 0);
    // The three images take the indexes blue, blue + 1 and blue + 2 at the end of the list, so the
    // count is blue + 3.
    EXPECT_EQ(blue + 3, ImageList_GetImageCount(COwnerMenu::GetSharedImages())) << "image, faded, shadow";
    // Again: replaced in place, all three.
    ASSERT_TRUE(popup.AppendItem("Blue again", 0, ID_TEST_BLUE, IDR_OWNERMENU_TOOLBAR));
    EXPECT_EQ(blue, popup.GetItem(1)->m_sharedImage);
    EXPECT_EQ(blue + 3, ImageList_GetImageCount(COwnerMenu::GetSharedImages()));

    // Image at (4, 4) in a 22-pixel item; its colour covers 2..13 by 2..12.
    const PaintedItem idle(&popup, 0, 0, 160, 22);
    // Red and green rise from 0 to 76 and blue stays at 255.
    EXPECT_EQ(BlendTowardWhite(RGB(0, 0, 255), 0.3), idle.At(4 + 8, 4 + 7)) << "the faded copy";
    const PaintedItem selected(&popup, 0, ODS_SELECTED, 160, 22);
    // The idle image starts at (4, 4), the raised one at (3, 3).
    EXPECT_EQ(RGB(0, 0, 255), selected.At(3 + 8, 3 + 7)) << "raised one pixel up and left";
    // The shadow starts at (5, 5), so its last coloured pixel is at (18, 17). The raised image's
    // colour ends at (16, 15) and leaves that corner visible.
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), selected.At(5 + 13, 5 + 12)) << "the shadow one down and right";
    COwnerMenu::OverrideClassicTheme(-1);
}

} // namespace
