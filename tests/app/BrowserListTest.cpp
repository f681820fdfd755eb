// The browser's thumbnail list. Without windows: label shortening, the size
// and tooltip texts, the row comparison and the picture placement. In a
// plain window over folders made for each run, pumped until "complete
// preparing data": the cell pixels read back from the screen, the view
// modes, sorting by a real header click, the context menus chosen with the
// real mouse and keyboard, the window title; screenshots of each mode and
// of a cut item.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/BrowserListCtrl.h"
#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "res/app_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ContextMenuHand.h"

using namespace uitest;

using namespace apptest;

namespace {

// ---------------------------------------------------------------- headless

// The texts and comparisons themselves run natively (tests/app-core); here,
// what the list's wrappers add: the item's fields and the size text in the
// tooltip, and each column reading its own field of the item.
TEST(BrowserListText, LabelAndSizeTextsThroughTheListsStringType)
{
    // One pixel per character, through the list's string type.
    const CString shown = ShortenLabel("abcdefghij.jpg", 10, [](const CString& t) { return t.GetLength(); });
    EXPECT_STREQ("abcj...jpg", (LPCSTR)shown);
    EXPECT_STREQ("abc\ndef", (LPCSTR)WrapLabel("abcdef", 3, [](const CString& t) { return t.GetLength(); }));
    EXPECT_STREQ("1.00 MBs", (LPCSTR)FormatSizeColumn(1048576));
}

TEST(BrowserListText, TooltipOfAFile)
{
    ThumbnailItem item;
    item.name = "photo.jpg";
    item.width = 320;
    item.height = 240;
    item.bitsPerPixel = 24;
    item.fileSize = 1048576;
    item.frameCount = 3;
    item.createdText = "Mon Jan  6 10:00:00 2020\n";
    EXPECT_STREQ("File Name     : photo.jpg \n"
                 "Resolution    : 320 x 240 x 24 bits \n"
                 "File Size     : 1.00 MB \n"
                 "Frames        : 3 \n"
                 "Creation Date : Mon Jan  6 10:00:00 2020\n ",
                 (LPCSTR)FormatItemTip(item));

    // A file that gave no picture says why on a line of its own.
    item.pictureFailure = "The file is empty (0 bytes).";
    item.createdText = "Mon Jan  6 10:00:00 2020";
    EXPECT_STREQ("File Name     : photo.jpg \n"
                 "Resolution    : 320 x 240 x 24 bits \n"
                 "File Size     : 1.00 MB \n"
                 "Frames        : 3 \n"
                 "Creation Date : Mon Jan  6 10:00:00 2020 \n"
                 "Not shown     : The file is empty (0 bytes). ",
                 (LPCSTR)FormatItemTip(item));
}

// Negative when the second item's key is the larger (the toolkit's
// ascending sort runs from the smallest key up); every other field equal,
// so a column reading the wrong field compares equal.
TEST(BrowserListSort, EachColumnComparesItsOwnFieldOfTheItem)
{
    // 2020-01-01 was a Wednesday, 2020-01-06 a Monday: the text order of
    // the dates is the reverse of their time order.
    const auto base = [](ThumbnailItem& item) {
        item.name = "a.jpg";
        item.fileSize = 10;
        item.typeName = "BMP";
        item.width = 100;
        item.frameCount = 1;
        item.creationTime = 1577872800;
        item.createdText = "Wed Jan  1 10:00:00 2020\n";
    };
    // What makes the key of column k larger.
    const std::function<void(ThumbnailItem&)> larger[] = {
        [](ThumbnailItem& item) { item.name = "b.jpg"; },
        [](ThumbnailItem& item) { item.fileSize = 20; },
        [](ThumbnailItem& item) { item.typeName = "JPEG"; },
        [](ThumbnailItem& item) { item.width = 200; },
        [](ThumbnailItem& item) { item.frameCount = 2; },
        [](ThumbnailItem& item) {
            item.creationTime = 1578304800;
            item.createdText = "Mon Jan  6 10:00:00 2020\n";
        },
    };
    const auto sign = [](int result) { return result < 0 ? -1 : (result > 0 ? 1 : 0); };
    for (int changed = 0; changed < 6; ++changed) {
        ThumbnailItem lesser, greater;
        base(lesser);
        base(greater);
        larger[changed](greater);
        for (int column = 0; column < 7; ++column) {
            EXPECT_EQ(column == changed ? -1 : 0, sign(CompareBrowserItems(lesser, greater, column)))
                << "column " << column << ", field of column " << changed << " larger in the second";
            EXPECT_EQ(column == changed ? 1 : 0, sign(CompareBrowserItems(greater, lesser, column)))
                << "column " << column << ", field of column " << changed << " larger in the first";
        }
    }
}

TEST(BrowserListPaint, PicturesAreCentredOrRefittedInsideTheMargin)
{
    // The default cell: 132 x 114 with a caption row of 12 and margin 6.
    const CRect cell(10, 20, 142, 134);
    struct Case
    {
        int caption, width, height;
        CRect placed;
    };
    const Case cases[] = {
        {12, 120, 90, CRect(16, 26, 136, 116)},   // the full box
        {12, 40, 30, CRect(56, 56, 96, 86)},      // small: centred, not enlarged
        {0, 120, 90, CRect(16, 32, 136, 122)},    // no caption row: centred in the whole cell
        {12, 50, 200, CRect(65, 26, 87, 116)},    // too tall: refitted to 102 - 12 high
        {12, 300, 40, CRect(16, 63, 136, 79)},    // too wide: refitted to 132 - 12 wide
        {12, 0, 90, CRect()},
        {12, 120, 0, CRect()},
    };
    for (const Case& c : cases) {
        const CRect placed = PlaceThumbnail(cell, c.caption, 6, c.width, c.height);
        EXPECT_EQ(c.placed, placed) << c.width << " x " << c.height << " caption " << c.caption;
    }
}

// ---------------------------------------------------------------- windows

const COLORREF kBackground = RGB(250, 250, 250);
const COLORREF kYellow = RGB(255, 255, 0);
const char kWideName[] = "MMMMWWWWMMMMWWWWMMMM.bmp";

std::string ShotPath(const char* name)
{
    const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// A solid picture saved as a BMP, so its colour shows exactly.
void MakeSolid(const std::string& path, int32_t width, int32_t height, COLORREF color)
{
    CAppImage image;
    ASSERT_TRUE(image.AllocateDib((uint32_t)width, height, 24, IMAGE_TYPE_BMP));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = GetBValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetRValue(color);
        }
    }
    ASSERT_TRUE(image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP)) << path;
}

class CTestBrowserList : public CBrowserListCtrl
{
public:
    int completed = 0;

protected:
    LRESULT OnComplete(WPARAM wParam, LPARAM lParam)
    {
        ++completed;
        return CBrowserListCtrl::OnCompletePreparing(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

static const UINT s_completeMessage = GetCompletePreparingMessage();

BEGIN_MESSAGE_MAP(CTestBrowserList, CBrowserListCtrl)
    ON_REGISTERED_MESSAGE(s_completeMessage, OnComplete)
END_MESSAGE_MAP()

// The list's parent: records the commands posted to it.
class CListHost : public CWnd
{
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class BrowserListTest : public RegistryFixture
{
protected:
    BrowserListTest() : RegistryFixture("BrowserListTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        g_thumbWidth = 120;
        g_thumbHeight = 90;
        root = MakeTempFolder("browser");

        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 760, 560,
                                  nullptr, nullptr));
        m_app.m_pMainWnd = &host;
        CRect client;
        host.GetClientRect(&client);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                client, &host, 100));
        ASSERT_EQ(1, list.SetUpThumbnailLists());
        const char* titles[] = {"File Name", "Size", "Type", "Resolution", "Frames", "Creation Date"};
        for (int i = 0; i < 6; ++i)
            list.InsertColumn(i, titles[i], LVCFMT_LEFT, i == 0 ? 180 : 100);
        ::SetForegroundWindow(host.GetSafeHwnd());
        list.SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        g_pBasketList = nullptr;
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        AppSettings().CopyValuesFrom(CEnvManager());
        RemoveTree(root);
        RegistryFixture::TearDown();
    }

    std::string Folder(const char* relative)
    {
        const std::string path = root + "\\" + relative;
        ::CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }
    // Two solid pictures, a folder of one picture, and files of three sizes.
    std::string MakeSample()
    {
        const std::string folder = Folder("sample");
        MakeSolid(folder + "\\a-red.bmp", 200, 150, RGB(220, 30, 30));
        MakeSolid(folder + "\\b-blue.bmp", 200, 150, RGB(30, 30, 220));
        MakeSolid(folder + "\\c-small.bmp", 10, 10, RGB(30, 160, 30));
        MakeSolid(folder + "\\d-a-rather-long-name-of-a-picture-to-shorten.bmp", 60, 40, RGB(200, 200, 30));
        const std::string sub = Folder("sample\\pictures");
        MakeSolid(sub + "\\inner.bmp", 40, 30, RGB(220, 30, 30));
        return folder;
    }
    // The sample and a picture named in wide letters without a place to
    // break (kWideName), at the smallest thumbnail size (40 x 30).
    void ShowWideNameAtTheSmallestSize()
    {
        const std::string folder = MakeSample();
        MakeSolid(folder + "\\" + kWideName, 60, 40, RGB(30, 160, 160));
        ASSERT_TRUE(ShowAndWait(folder));
        list.SetThumbnailSize(40, 30, FALSE);
    }
    bool ShowAndWait(const std::string& folder)
    {
        const int before = list.completed;
        list.ShowFolder(folder.c_str());
        return PumpUntil([&] { return list.completed > before && !list.IsLoaderRunning(); }, 30000);
    }
    int RowNamed(const char* name)
    {
        for (int row = 0; row < list.GetItemCount(); ++row) {
            ThumbnailItem* item = list.ItemOfRow(row);
            if (item && item->name == name)
                return row;
        }
        return -1;
    }
    // The cell and the picture of a row as the painter places them.
    CRect Cell(int row)
    {
        CRect icon;
        list.GetItemRect(row, &icon, LVIR_ICON);
        const int width = g_thumbWidth + 2 * g_thumbMargin;
        const int left = icon.left + (icon.Width() - width) / 2;
        return CRect(left, icon.top, left + width, icon.bottom);
    }
    CRect Picture(int row)
    {
        ThumbnailItem* item = list.ItemOfRow(row);
        const int caption = list.m_detailThumbView ? 0 : g_thumbCaptionHeight;
        return PlaceThumbnail(Cell(row), caption, g_thumbMargin, item->thumbWidth, item->thumbHeight);
    }
    void Redraw()
    {
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(100);
    }
    void Screenshot(const char* name) { SaveScreenArea(host.GetSafeHwnd(), ShotPath(name)); }

    std::string root;
    CListHost host;
    CTestBrowserList list;
};

static bool Darker(COLORREF color, COLORREF than)
{
    return GetRValue(color) < GetRValue(than) && GetGValue(color) < GetGValue(than) &&
           GetBValue(color) < GetBValue(than);
}

TEST_F(BrowserListTest, CellPixelsShowBackgroundHighlightYellowLabelPictureAndShadow)
{
    ASSERT_TRUE(ShowAndWait(MakeSample()));
    ASSERT_EQ(5, list.GetItemCount());
    const int red = RowNamed("a-red.bmp");
    const int blue = RowNamed("b-blue.bmp");
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(red, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Redraw();
    Screenshot("browserlist-thumbnails.bmp");

    ClientShot shot(list);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(kBackground, shot.At(client.right - 5, client.bottom - 5)) << "background";

    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const CRect redCell = Cell(red);
    const CRect redPicture = Picture(red);
    ASSERT_FALSE(redPicture.IsRectEmpty());
    EXPECT_EQ(highlight, shot.At(redCell.left + 1, redCell.top + 1)) << "highlight of the selected cell";
    EXPECT_EQ(RGB(220, 30, 30), shot.At(redPicture.CenterPoint().x, redPicture.CenterPoint().y)) << "picture";
    const CRect redLabel(redCell.left, redCell.bottom, redCell.right, redCell.bottom + 30);
    EXPECT_GT(shot.Count(redLabel, kYellow), 5) << "yellow label text on the highlight";
    EXPECT_GT(shot.Count(redLabel, highlight), 20) << "highlight behind the label";

    // The unselected picture: a plain cell, a black label, and the shadow
    // along its right and bottom edges over the list's background.
    const CRect blueCell = Cell(blue);
    const CRect bluePicture = Picture(blue);
    EXPECT_EQ(kBackground, shot.At(blueCell.left + 1, blueCell.top + 1));
    EXPECT_EQ(0, shot.Count(CRect(blueCell.left, blueCell.bottom, blueCell.right, blueCell.bottom + 30), kYellow));
    const CPoint rightShadow(bluePicture.right + 4, bluePicture.CenterPoint().y);
    const CPoint bottomShadow(bluePicture.CenterPoint().x, bluePicture.bottom + 4);
    EXPECT_TRUE(Darker(shot.At(rightShadow.x, rightShadow.y), kBackground)) << std::hex << shot.At(rightShadow.x, rightShadow.y);
    EXPECT_TRUE(Darker(shot.At(bottomShadow.x, bottomShadow.y), kBackground)) << std::hex << shot.At(bottomShadow.x, bottomShadow.y);

    // Without the shadow setting the same places show the background.
    AppSettings().m_thumbShadow = 0;
    Redraw();
    ClientShot flat(list);
    EXPECT_EQ(kBackground, flat.At(rightShadow.x, rightShadow.y));
    EXPECT_EQ(kBackground, flat.At(bottomShadow.x, bottomShadow.y));
}

// The smallest thumbnail size (40 x 30, a cell 52 pixels wide): the label
// of a selected picture is wrapped inside its cell, every line of it on the
// highlight and none cut at the cell's edges or below the fill. Wide letters
// without a place to break are what a count of average characters gets
// wrong.
TEST_F(BrowserListTest, ASelectedLabelAtTheSmallestSizeWrapsInsideItsCell)
{
    ASSERT_NO_FATAL_FAILURE(ShowWideNameAtTheSmallestSize());
    for (const char* name : {kWideName, "d-a-rather-long-name-of-a-picture-to-shorten.bmp"}) {
        SCOPED_TRACE(name);
        const int row = RowNamed(name);
        ASSERT_GE(row, 0);
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.EnsureVisible(row, FALSE);
        Redraw();
        Screenshot(name == kWideName ? "browserlist-smallest-selected-wide.bmp"
                                     : "browserlist-smallest-selected.bmp");

        ClientShot shot(list);
        const CRect cell = Cell(row);
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        // The fill below the cell: as far down as the highlight goes at
        // either edge (a letter may stand anywhere between them).
        int fillBottom = cell.bottom;
        while (fillBottom < shot.height &&
               (shot.At(cell.left, fillBottom) == highlight || shot.At(cell.right - 1, fillBottom) == highlight))
            ++fillBottom;
        ASSERT_GT(fillBottom, cell.bottom) << "the label is filled";
        // The name drawn whole in one line on the highlight: about as many
        // yellow pixels must reach the screen (the smoothing of a letter's
        // edges differs a little with where each line starts); a label cut
        // at the edges loses far more.
        int expected = 0;
        {
            CClientDC screen(&list);
            CDC memory;
            memory.CreateCompatibleDC(&screen);
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(&screen, 400, 40);
            CBitmap* old = memory.SelectObject(&bitmap);
            CFont* oldFont = memory.SelectObject(list.GetLabelFont());
            memory.FillSolidRect(0, 0, 400, 40, highlight);
            memory.SetBkMode(TRANSPARENT);
            memory.SetTextColor(kYellow);
            CRect whole(0, 0, 400, 40);
            memory.DrawText(name, -1, &whole, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 400; ++x)
                    expected += memory.GetPixel(x, y) == kYellow;
            memory.SelectObject(oldFont);
            memory.SelectObject(old);
        }
        ASSERT_GT(expected, 20);
        const int shown = shot.Count(CRect(cell.left, cell.bottom, cell.right, fillBottom), kYellow);
        EXPECT_GE(shown * 10, expected * 9) << "every letter shows inside the cell, on the fill: " << shown << " of "
                                            << expected << " yellow pixels";
        EXPECT_EQ(0, shot.Count(CRect(cell.left - 20, cell.bottom, cell.left, fillBottom + 40), kYellow))
            << "nothing left of the cell";
        EXPECT_EQ(0, shot.Count(CRect(cell.right, cell.bottom, cell.right + 20, fillBottom + 40), kYellow))
            << "nothing right of the cell";
    }
}

// A picture shows its size, depth and all in the cell's bottom row; an
// empty file and a text file under a picture's name have no dimensions to
// show there.
TEST_F(BrowserListTest, OnlyFilesWithDimensionsShowThemUnderTheirPicture)
{
    const std::string folder = Folder("sizes");
    MakeSolid(folder + "\\picture.bmp", 20, 10, RGB(30, 160, 30));
    for (const auto& file : {std::make_pair("empty.jpg", std::string()),
                             std::make_pair("notes.bmp", std::string("Not a picture at all, only words.\r\n"))}) {
        HANDLE h = ::CreateFileA((folder + "\\" + file.first).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                 nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(h, file.second.data(), (DWORD)file.second.size(), &written, nullptr);
        ::CloseHandle(h);
    }
    ASSERT_TRUE(ShowAndWait(folder));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    Redraw();
    Screenshot("browserlist-dimensions.bmp");
    ClientShot shot(list);
    struct Case
    {
        const char* name;
        bool shown;
    } cases[] = {{"picture.bmp", true}, {"empty.jpg", false}, {"notes.bmp", false}};
    for (const Case& c : cases) {
        const int row = RowNamed(c.name);
        ASSERT_GE(row, 0) << c.name;
        const CRect cell = Cell(row);
        const int text = shot.Count(CRect(cell.left, cell.bottom - g_thumbCaptionHeight, cell.right, cell.bottom),
                                    RGB(0, 0, 0));
        if (c.shown)
            EXPECT_GT(text, 10) << c.name << ": no dimensions drawn";
        else
            EXPECT_EQ(text, 0) << c.name << ": dimensions drawn for a file that has none";
    }
}

// A wrapped label taller than the list view's own label, left by a click
// on another picture: the list repaints all of it, with no highlight left
// below the cell.
TEST_F(BrowserListTest, ALabelLeftUnselectedLeavesNoHighlightBehind)
{
    ASSERT_NO_FATAL_FAILURE(ShowWideNameAtTheSmallestSize());
    Redraw();
    auto clickRow = [&](int row) {
        // Never within the double-click time of the last click.
        Pump(::GetDoubleClickTime() + 100);
        CRect icon;
        list.GetItemRect(row, &icon, LVIR_ICON);
        Click(ScreenCentre(list, icon));
        return PumpUntil([&] { return list.GetItemState(row, LVIS_SELECTED) == LVIS_SELECTED &&
                                      list.GetSelectedCount() == 1; }, 30000);
    };
    const int row = RowNamed(kWideName);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(clickRow(row));
    Pump(100);
    const CRect cell = Cell(row);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const CRect below(cell.left, cell.bottom, cell.right, cell.bottom + 120);
    ASSERT_GT(ClientShot(list).Count(below, highlight), 0) << "the label is shown selected";

    ASSERT_TRUE(clickRow(RowNamed("a-red.bmp")));
    Pump(200);
    Screenshot("browserlist-label-left.bmp");
    EXPECT_EQ(0, ClientShot(list).Count(below, highlight)) << "highlight left below the cell";
    EXPECT_EQ(0, ClientShot(list).Count(below, kYellow)) << "selected text left below the cell";
}

// Detail + Thumbnails: a name, shortened or not, starts right of its
// thumbnail, clear of the cell, the picture's borders and its shadow; the
// name column leaves room for a short name whole.
TEST_F(BrowserListTest, InDetailPlusThumbnailsTheNameStartsRightOfTheThumbnail)
{
    ASSERT_TRUE(ShowAndWait(MakeSample()));
    list.SetViewMode(CBrowserListCtrl::kModeDetailThumbnails);
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Redraw();
    Screenshot("browserlist-detail-thumbnails.bmp");
    ClientShot shot(list);
    for (const char* name : {"a-red.bmp", "d-a-rather-long-name-of-a-picture-to-shorten.bmp"}) {
        const int row = RowNamed(name);
        ASSERT_GE(row, 0) << name;
        const CRect cell = Cell(row);
        const CRect picture = Picture(row);
        CRect label;
        ASSERT_TRUE(list.GetItemRect(row, &label, LVIR_LABEL));
        int firstInk = -1;
        for (int x = std::max(0, (int)cell.left); x < label.right && firstInk < 0; ++x)
            for (int y = cell.top; y < cell.bottom; ++y)
                if (shot.At(x, y) == RGB(0, 0, 0)) {
                    firstInk = x;
                    break;
                }
        ASSERT_GE(firstInk, 0) << name << ": the name is drawn";
        EXPECT_GE(firstInk, cell.right) << name << ": starts inside the thumbnail's cell";
        EXPECT_GE(firstInk, picture.right + 8) << name << ": starts under the picture's shadow";
        if (strcmp(name, "a-red.bmp") != 0)
            continue;
        int lastInk = firstInk;
        for (int x = firstInk; x < label.right; ++x)
            for (int y = cell.top; y < cell.bottom; ++y)
                if (shot.At(x, y) == RGB(0, 0, 0))
                    lastInk = x;
        CClientDC dc(&list);
        CFont* old = dc.SelectObject(list.GetLabelFont());
        const int whole = dc.GetTextExtent(name).cx;
        dc.SelectObject(old);
        // Only fully black pixels count: the smoothed edges of the first and
        // last letters may fall short by a few.
        EXPECT_GE(lastInk - firstInk + 5, whole) << name << ": drawn whole, not shortened";
    }
}

TEST_F(BrowserListTest, ACutItemIsDrawnDithered)
{
    ASSERT_TRUE(ShowAndWait(MakeSample()));
    const int blue = RowNamed("b-blue.bmp");
    ASSERT_GE(blue, 0);
    list.SetItemState(-1, 0, LVIS_SELECTED);
    Redraw();
    const CRect picture = Picture(blue);
    ClientShot before(list);
    ASSERT_EQ(RGB(30, 30, 220), before.At(picture.CenterPoint().x, picture.CenterPoint().y));

    list.ItemOfRow(blue)->cutMark = 1;
    Redraw();
    Screenshot("browserlist-cut.bmp");
    ClientShot after(list);
    const int untouched = after.Count(picture, RGB(30, 30, 220));
    EXPECT_LT(untouched, picture.Width() * picture.Height() * 3 / 4) << "the cut picture is overdrawn";
    EXPECT_GT(after.Count(picture, RGB(255, 255, 255)), 0) << "the dither's white";
}

// A row clicked in Details, then the thumbnail modes: the control's dotted
// focus frame goes with the focused item and leaves no trace across the
// first row, whose pixels are then the same with and without the focus.
TEST_F(BrowserListTest, TheFocusFrameFollowsTheFocusedItemOutOfDetails)
{
    ASSERT_TRUE(ShowAndWait(MakeSample()));
    for (int mode : {5, 4}) {
        list.SetViewMode(1);
        // A click on a selected label would start editing it.
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetFocus();
        Redraw();
        CRect third;
        ASSERT_TRUE(list.GetItemRect(2, &third, LVIR_LABEL));
        Click(ScreenCentre(list, third));
        ASSERT_TRUE(InputTaken::Wait(list.GetSafeHwnd())) << mode;
        ASSERT_EQ(2, list.GetNextItem(-1, LVNI_FOCUSED)) << mode;
        ASSERT_EQ(list.GetSafeHwnd(), ::GetFocus()) << mode;

        list.SetViewMode(mode);
        Redraw();
        CRect first;
        ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
        CRect client;
        list.GetClientRect(&client);
        first &= client;
        ClientShot focused(list);
        host.SetFocus();
        Redraw();
        ClientShot unfocused(list);
        int differing = 0;
        for (int y = first.top; y < first.bottom; ++y)
            for (int x = first.left; x < first.right; ++x)
                differing += focused.At(x, y) != unfocused.At(x, y);
        EXPECT_EQ(0, differing) << "mode " << mode << ": a frame is left across the first row";
        if (differing != 0)
            Screenshot("browserlist-stale-focus.bmp");
    }
}

TEST_F(BrowserListTest, TheThreeModesAndTheLoaderStartOnTheFirstSwitchToThumbnails)
{
    const std::string folder = MakeSample();
    // Shown in Details first: no thumbnails are made.
    list.SetViewMode(CBrowserListCtrl::kModeDetails);
    EXPECT_EQ(LVS_REPORT, (int)(list.GetStyle() & LVS_TYPEMASK));
    EXPECT_EQ(CBrowserListCtrl::kModeDetails, list.GetViewMode());
    list.ShowFolder(folder.c_str());
    // A run the folder started, or posted for later, would be under way
    // once what the showing left queued has been handled.
    ASSERT_TRUE(PumpUntilPostedHandled(list.GetSafeHwnd()));
    EXPECT_FALSE(list.IsLoaderRunning());
    EXPECT_EQ(0, list.completed);
    Redraw();
    Screenshot("browserlist-details.bmp");
    const int red = RowNamed("a-red.bmp");
    ASSERT_GE(red, 0);
    EXPECT_STREQ("200 x 150 x 24", (LPCSTR)list.GetItemText(red, 3));
    EXPECT_STREQ("1", (LPCSTR)list.GetItemText(red, 4));
    const int sub = RowNamed("pictures");
    ASSERT_GE(sub, 0);
    EXPECT_STREQ("", (LPCSTR)list.GetItemText(sub, 1)) << "folders have no size";
    EXPECT_STREQ("", (LPCSTR)list.GetItemText(sub, 3));
    CString tip;
    EXPECT_EQ(0, list.GetTipText(sub, tip)) << "no tip for a folder";
    EXPECT_EQ(1, list.GetTipText(red, tip));
    AppSettings().m_infoTips = 0;
    EXPECT_EQ(0, list.GetTipText(red, tip)) << "info tips turned off";

    // The first switch into a thumbnail mode makes the thumbnails.
    list.SetViewMode(CBrowserListCtrl::kModeThumbnails);
    EXPECT_EQ(LVS_ICON, (int)(list.GetStyle() & LVS_TYPEMASK));
    EXPECT_EQ(CBrowserListCtrl::kModeThumbnails, list.GetViewMode());
    ASSERT_TRUE(PumpUntil([&] { return list.completed == 1 && !list.IsLoaderRunning(); }, 30000));
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(1, list.ItemOfRow(row)->thumbReady) << row;

    // Back and forth again: no second run.
    list.SetViewMode(CBrowserListCtrl::kModeDetails);
    list.SetViewMode(CBrowserListCtrl::kModeDetailThumbnails);
    EXPECT_EQ(LVS_REPORT, (int)(list.GetStyle() & LVS_TYPEMASK));
    EXPECT_EQ(CBrowserListCtrl::kModeDetailThumbnails, list.GetViewMode());
    ASSERT_TRUE(PumpUntilPostedHandled(list.GetSafeHwnd()));
    EXPECT_EQ(1, list.completed);
    EXPECT_FALSE(list.IsLoaderRunning());

    // Detail + Thumbnails paints the picture in the row and the columns beside it.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    Redraw();
    Screenshot("browserlist-detail-thumbnails.bmp");
    ClientShot shot(list);
    const int blue = RowNamed("b-blue.bmp");
    const CRect picture = Picture(blue);
    EXPECT_EQ(RGB(30, 30, 220), shot.At(picture.CenterPoint().x, picture.CenterPoint().y));
    CRect row;
    list.GetItemRect(blue, &row, LVIR_BOUNDS);
    EXPECT_GT(shot.Count(CRect(picture.right + 10, row.top, row.right, row.bottom), RGB(0, 0, 0)), 20)
        << "label and column texts";

    // The other modes: style bits only.
    for (int mode : {CBrowserListCtrl::kModeIcon, CBrowserListCtrl::kModeList, CBrowserListCtrl::kModeSmallIcon}) {
        list.SetViewMode(mode);
        EXPECT_EQ(mode, (int)(list.GetStyle() & LVS_TYPEMASK));
        EXPECT_EQ(mode, list.GetViewMode());
        EXPECT_EQ(0, list.m_thumbnailMode);
    }
}

TEST_F(BrowserListTest, AnEmptyFolderShowsItsTextOnlyInThumbnailModes)
{
    const std::string empty = Folder("empty");
    ASSERT_TRUE(ShowAndWait(empty));
    EXPECT_EQ(0, list.GetItemCount());
    Redraw();
    CRect client;
    list.GetClientRect(&client);
    const CRect band(0, 8, client.right, 30);
    ClientShot thumbnails(list);
    EXPECT_GT(thumbnails.Count(band, RGB(0, 0, 0)), 20) << "the empty-folder text";

    list.SetViewMode(CBrowserListCtrl::kModeList);
    Redraw();
    ClientShot plain(list);
    EXPECT_EQ(0, plain.Count(band, RGB(0, 0, 0)));
}

TEST_F(BrowserListTest, HeaderClicksAndTheDirectionsSortAsTheirMarksSay)
{
    // (Wine keeps no creation time of its own on this file system, so the
    // creation-date order is left to the comparison's table above.)
    const std::string folder = MakeSample();
    list.SetViewMode(CBrowserListCtrl::kModeDetails);
    list.ShowFolder(folder.c_str());
    Pump(200);

    auto keys = [&](int column) {
        std::vector<int64_t> values;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            ThumbnailItem* item = list.ItemOfRow(row);
            if (item->isFolder)
                continue;
            values.push_back(column == 1 ? (int64_t)item->fileSize : (int64_t)(uint32_t)item->width);
        }
        return values;
    };
    auto fromSmallest = [](const std::vector<int64_t>& v) {
        return v.size() == 4 && v.front() < v.back() && std::is_sorted(v.begin(), v.end());
    };
    auto fromLargest = [](const std::vector<int64_t>& v) {
        return v.size() == 4 && v.front() > v.back() && std::is_sorted(v.rbegin(), v.rend());
    };
    CUIHeaderCtrl& header = list.GetHeaderCtrl();
    auto clickHeader = [&](int column) {
        // Apart by more than the double-click time: two clicks, not one
        // double click.
        Pump(::GetDoubleClickTime() + 60);
        CRect item;
        ASSERT_TRUE(header.GetItemRect(column, &item));
        header.ClientToScreen(&item);
        Click(item.CenterPoint());
        Pump(300);
    };
    for (int column : {1, 3}) {
        clickHeader(column);
        EXPECT_EQ(column, list.GetSortColumn());
        EXPECT_TRUE(fromSmallest(keys(column))) << "column " << column << ": the first click from the smallest";
        EXPECT_EQ(1, header.GetColumnState(column)) << "column " << column << ": marked ascending";
        EXPECT_TRUE(list.GetSortAscending());

        clickHeader(column);
        EXPECT_TRUE(fromLargest(keys(column))) << "column " << column << ": the second click from the largest";
        EXPECT_EQ(-1, header.GetColumnState(column)) << "column " << column << ": marked descending";
        EXPECT_FALSE(list.GetSortAscending());

        list.SetSortDirection(TRUE);
        EXPECT_TRUE(fromSmallest(keys(column))) << "column " << column << ": Ascending from the smallest";
        EXPECT_EQ(1, header.GetColumnState(column));
        list.SetSortDirection(FALSE);
        EXPECT_TRUE(fromLargest(keys(column))) << "column " << column << ": Descending from the largest";
        EXPECT_EQ(-1, header.GetColumnState(column));
    }
}

TEST_F(BrowserListTest, TheContextMenuFitsTheSelectionAndPostsTheChosenCommand)
{
    CContextMenuManager manager;
    const std::string folder = MakeSample();
    const std::string pages = folder + "\\pages.tif";
    ASSERT_TRUE(::CopyFileA(FixturePath("three-pages.tif").c_str(), pages.c_str(), FALSE));
    ASSERT_TRUE(ShowAndWait(folder));
    const int file = RowNamed("a-red.bmp");
    const int multi = RowNamed("pages.tif");
    const int sub = RowNamed("pictures");
    ASSERT_GE(file, 0);
    ASSERT_GE(multi, 0);
    ASSERT_GE(sub, 0);
    struct Case
    {
        int select;       // the row clicked, -1 empty space
        UINT first;       // the menu's first command, posted to the parent
        int extract;      // "Extract Frames" available (1), unavailable (0), absent (-1)
    };
    const Case cases[] = {
        {file, 32843, 0},   // one image: "View / Edit...", one frame
        {multi, 32843, 1},  // a three-page TIFF
        {sub, 32944, -1},   // a folder: "Browse"
        {-1, 32993, -1},    // nothing selected: "Select All"
    };
    for (const Case& c : cases) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (c.select >= 0)
            list.SetItemState(c.select, LVIS_SELECTED, LVIS_SELECTED);
        Pump(50);
        CRect client;
        list.GetClientRect(&client);
        CPoint at(client.right - 30, client.bottom - 30);
        if (c.select >= 0)
            at = Picture(c.select).CenterPoint();
        list.ClientToScreen(&at);
        host.commands.clear();
        g_menuHand = MenuHand();
        g_menuHand.watched = ID_EXTRACT_FRAMES;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 60, MenuHandTick);
        MoveTo(at);
        // Both halves of the click before any pumping: the list view's
        // button-down handler waits in its own loop for the button-up.
        Send(MouseButtonInput(MOUSEEVENTF_RIGHTDOWN));
        Send(MouseButtonInput(MOUSEEVENTF_RIGHTUP));
        PumpUntil([&] { return !host.commands.empty(); }, 30000);
        ::KillTimer(nullptr, timer);
        Pump(100);
        EXPECT_EQ(c.first, g_menuHand.firstCommand) << "row " << c.select;
        EXPECT_EQ(c.extract, g_menuHand.watchedEnabled) << "row " << c.select;
        ASSERT_EQ(1u, host.commands.size()) << "row " << c.select;
        EXPECT_EQ(c.first, host.commands[0]) << "row " << c.select;
    }
}

// The Image Basket's list as the browser sees it: it takes copies.
class CTestBasketList : public CThumbnailListCtrl
{
public:
    std::vector<std::string> added;
    int AddItem(const ThumbnailItem* source) override
    {
        added.push_back((LPCSTR)source->path);
        return (int)added.size() - 1;
    }
};

TEST_F(BrowserListTest, AddToBasketFromTheContextMenuHandsOverEverySelectedItem)
{
    CContextMenuManager manager;
    CTestBasketList basket;
    ASSERT_TRUE(basket.Create(WS_CHILD | LVS_ICON, CRect(0, 0, 100, 100), &host, 101));
    g_pBasketList = &basket;
    const std::string folder = MakeSample();
    ASSERT_TRUE(ShowAndWait(folder));
    const int red = RowNamed("a-red.bmp");
    const int blue = RowNamed("b-blue.bmp");
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(red, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(blue, LVIS_SELECTED, LVIS_SELECTED);
    Pump(50);

    g_menuHand = MenuHand();
    g_menuHand.click = ID_ADD_TO_BASKET;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 60, MenuHandTick);
    CPoint at = Picture(blue).CenterPoint();
    list.ClientToScreen(&at);
    MoveTo(at);
    Send(MouseButtonInput(MOUSEEVENTF_RIGHTDOWN));
    Send(MouseButtonInput(MOUSEEVENTF_RIGHTUP));
    PumpUntil([&] { return !basket.added.empty(); }, 30000);
    ::KillTimer(nullptr, timer);
    Pump(100);
    g_pBasketList = nullptr;
    const std::vector<std::string> expected = {folder + "\\a-red.bmp", folder + "\\b-blue.bmp"};
    EXPECT_EQ(expected, basket.added);
    EXPECT_TRUE(host.commands.empty()) << "handled by the list, not posted";
}

TEST_F(BrowserListTest, TheTitleNamesTheShownFolderAndTheSizeBarWaitsForTheThumbnails)
{
    // The browser toolbar holding the size slider (child id 124): the
    // slider alone waits.
    CWnd toolbar, slider;
    ASSERT_TRUE(toolbar.Create("STATIC", "", WS_CHILD, CRect(0, 0, 200, 20), &host, 300));
    ASSERT_TRUE(slider.Create("STATIC", "", WS_CHILD, CRect(0, 0, 100, 20), &toolbar, CBrowserListCtrl::kSizeSliderId));
    const std::string folder = MakeSample();
    const int before = list.completed;
    list.ShowFolder(folder.c_str());
    EXPECT_FALSE(slider.IsWindowEnabled()) << "while the thumbnails are made";
    EXPECT_TRUE(toolbar.IsWindowEnabled()) << "the toolbar's other buttons never wait";
    ASSERT_TRUE(PumpUntil([&] { return list.completed > before && !list.IsLoaderRunning(); }, 30000));
    EXPECT_TRUE(slider.IsWindowEnabled()) << "once they are complete";
    char title[MAX_PATH + 32] = "";
    host.GetWindowText(title, sizeof(title));
    EXPECT_EQ("Orvane - " + folder, std::string(title));

    AppSettings().m_showFullPath = 0;
    ASSERT_TRUE(ShowAndWait(folder + "\\pictures"));
    host.GetWindowText(title, sizeof(title));
    EXPECT_STREQ("Orvane - pictures", title);
}

} // namespace
