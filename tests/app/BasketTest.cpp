// The Image Basket window and its list: copies taken from the browser's
// records (thumbnail included, one per path, labelled by their place), the
// window's life with a loader still running, and the folder picture that
// folder thumbnails are drawn on (in the record and on screen).
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <string>

#include "tools/gui/BasketWnd.h"
#include "app/BrowserListCtrl.h"
#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "tests/app/AppTestSupport.h"

using namespace uitest;
using namespace apptest;

namespace {

const PxRGBQuad kRed = {0, 0, 255, 0};
const PxRGBQuad kGreen = {0, 255, 0, 0};

// A record as the browser list holds it; with a 4 x 3 thumbnail of one
// colour when a colour is given.
ThumbnailItem* MakeRecord(const std::string& path, const char* name, const PxRGBQuad* colour)
{
    ThumbnailItem* item = new ThumbnailItem;
    item->path = path.c_str();
    item->name = name;
    item->width = 64;
    item->height = 48;
    item->fileSize = 1234;
    item->imageType = static_cast<uint8_t>(ImageTypeFromExtension(name));
    if (colour) {
        item->thumbnail.AllocateDib(4, 3, 24, IMAGE_TYPE_BMP);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                item->thumbnail.WritePixelColor(x, y, *colour);
        item->thumbWidth = 4;
        item->thumbHeight = 3;
        item->thumbReady = 1;
    }
    return item;
}

bool SameColour(PxRGBQuad a, PxRGBQuad b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// The folder picture's own colours: manila yellow, clearly apart from the
// grey and white of the list and from the plain canvas a folder gets
// without the picture.
bool IsManila(COLORREF c)
{
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return r >= 200 && g >= 140 && g <= 225 && b <= 130 && r - b >= 100;
}

class BasketTest : public RegistryFixture
{
protected:
    BasketTest() : RegistryFixture("BasketTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        g_thumbWidth = 120;
        g_thumbHeight = 90;
        root = MakeTempFolder("basket");

        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Basket", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 480,
                                  nullptr, nullptr));
        Pump(50);
    }
    void TearDown() override
    {
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        for (ThumbnailItem* item : sources)
            delete item;
        RemoveTree(root);
        RegistryFixture::TearDown();
    }
    ThumbnailItem* Source(const std::string& path, const char* name, const PxRGBQuad* colour)
    {
        sources.push_back(MakeRecord(path, name, colour));
        return sources.back();
    }
    std::string Label(CBasketListCtrl* list, int row)
    {
        return std::string(static_cast<LPCSTR>(list->GetItemText(row, 0)));
    }

    CWnd host;
    std::string root;
    std::vector<ThumbnailItem*> sources;
};

TEST_F(BasketTest, AddItemCopiesRecordsOncePerPathAndLabelsThemByPlace)
{
    CBasketWnd basket;
    ASSERT_TRUE(basket.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &host, 112));
    CBasketListCtrl* list = basket.GetBasketList();

    ThumbnailItem* red = Source(root + "\\Red.bmp", "Red.bmp", &kRed);
    ThumbnailItem* plain = Source(root + "\\plain.jpg", "plain.jpg", nullptr);
    ThumbnailItem* green = Source(root + "\\green.png", "green.png", &kGreen);
    ThumbnailItem* redOtherCase = Source(root + "\\RED.BMP", "RED.BMP", &kGreen);

    struct Case
    {
        const ThumbnailItem* source;
        int index;          // -1: refused
        const char* label;  // of the new item
        int count;          // items afterwards
    };
    const Case cases[] = {
        {red, 0, "T 00", 1},
        {plain, 1, "T 01", 2},
        {red, -1, nullptr, 2},
        {redOtherCase, -1, nullptr, 2},
        {nullptr, -1, nullptr, 2},
        {green, 2, "T 02", 3},
    };
    for (const Case& c : cases) {
        const int index = list->AddItem(c.source);
        EXPECT_EQ(c.index, index) << (c.source ? (LPCSTR)c.source->path : "null");
        EXPECT_EQ(c.count, list->GetItemCount());
        EXPECT_EQ(c.count, list->ItemCount());
        if (c.label && index >= 0)
            EXPECT_EQ(c.label, Label(list, index));
    }

    // The copies are the basket's own: the source's thumbnail can change or
    // go without touching them.
    ThumbnailItem* copy = list->ItemOfRow(0);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(red, copy);
    EXPECT_EQ(red->path, copy->path);
    EXPECT_EQ(red->name, copy->name);
    EXPECT_EQ(64, copy->width);
    EXPECT_EQ(1234u, copy->fileSize);
    red->thumbnail.FreeAll();
    ASSERT_TRUE(copy->thumbnail.HasPixels());
    EXPECT_EQ(4, copy->thumbnail.Width());
    EXPECT_EQ(3, copy->thumbnail.Height());
    EXPECT_TRUE(SameColour(kRed, copy->thumbnail.ReadPixelColor(3, 2)));
    EXPECT_EQ(1, copy->thumbReady);
    // Without a thumbnail, the basket's own loader makes it.
    ThumbnailItem* plainCopy = list->ItemOfRow(1);
    ASSERT_NE(nullptr, plainCopy);
    EXPECT_EQ(0, plainCopy->thumbReady);
    EXPECT_FALSE(plainCopy->thumbnail.HasPixels());

    // The label names the place, not the file: a rename of the record (as
    // the browser does when the file gets a new name) leaves it.
    copy->name = "renamed.bmp";
    EXPECT_EQ("T 00", Label(list, 0));
}

TEST_F(BasketTest, TheWindowIsTheProcessBasketWhileItLivesAndGoesCleanlyWithItsLoaderRunning)
{
    EXPECT_EQ(nullptr, g_pBasketList);
    {
        CWnd gone;
        CBasketWnd orphan;
        EXPECT_FALSE(orphan.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &gone, 112))
            << "a child window needs its parent";
        EXPECT_EQ(nullptr, g_pBasketList);
    }

    CBasketWnd* basket = new CBasketWnd;
    ASSERT_TRUE(basket->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 112));
    CBasketListCtrl* list = basket->GetBasketList();
    EXPECT_EQ(list, g_pBasketList);
    EXPECT_EQ(basket->GetSafeHwnd(), ::GetParent(list->GetSafeHwnd()));

    // The list fills the window but for the buttons' column, also after
    // the window is resized.
    basket->MoveWindow(0, 0, 420, 260);
    CRect inner;
    list->GetWindowRect(&inner);
    basket->ScreenToClient(&inner);
    EXPECT_EQ(CRect(1, 1, 301, 260), inner);

    // Real files whose thumbnails the basket's loader has to make, as after
    // "Add to Basket" on items the browser had not reached yet.
    const char* fixtures[] = {"photo320x240.jpg", "page300x200.tif", "wide64x48.bmp", "palette40x30.gif"};
    for (const char* name : fixtures) {
        const std::string path = root + "\\" + name;
        ASSERT_TRUE(::CopyFileA(FixturePath(name).c_str(), path.c_str(), FALSE)) << name;
        ThumbnailItem* record = Source(path, name, nullptr);
        ASSERT_EQ(1, ReadImageFileInfo(path.c_str(), record)) << name;
    }
    list->StopLoader();
    list->SuspendRedraw(FALSE);
    for (ThumbnailItem* record : sources)
        EXPECT_GE(list->AddItem(record), 0);
    list->SuspendRedraw(TRUE);
    list->StartLoader();
    EXPECT_TRUE(list->IsLoaderRunning() || list->IsLoaderFinished());

    basket->DestroyWindow();
    EXPECT_EQ(nullptr, g_pBasketList);
    EXPECT_FALSE(list->IsLoaderRunning());
    EXPECT_EQ(nullptr, list->GetSafeHwnd());
    delete basket;
    Pump(100);

    // A second basket takes over.
    CBasketWnd again;
    ASSERT_TRUE(again.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 112));
    EXPECT_EQ(again.GetBasketList(), g_pBasketList);
    again.DestroyWindow();
    EXPECT_EQ(nullptr, g_pBasketList);
}

TEST_F(BasketTest, AFolderThumbnailIsDrawnOnTheFolderPicture)
{
    // The lists load the picture from the program's resources when they set
    // up their image lists.
    CBrowserListCtrl browser;
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS, client,
                               &host, 100));
    ASSERT_EQ(1, browser.SetUpThumbnailLists());
    ASSERT_TRUE(g_folderPicture.HasPixels()) << "PNG resource 190 of type \"PNG\"";
    EXPECT_EQ(120, g_folderPicture.Width());
    EXPECT_EQ(90, g_folderPicture.Height());

    // An empty folder: the picture alone, at the box size.
    const std::string empty = root + "\\empty";
    ASSERT_TRUE(::CreateDirectoryA(empty.c_str(), nullptr));
    CAppImage alone;
    ASSERT_TRUE(browser.BuildFolderThumbnail(empty.c_str(), 120, 90, alone));
    ASSERT_EQ(120, alone.Width());
    ASSERT_EQ(90, alone.Height());
    int differing = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            differing += !SameColour(g_folderPicture.ReadPixelColor(x, y), alone.ReadPixelColor(x, y));
    EXPECT_EQ(0, differing);

    // With an image inside, the image covers part of the front panel and the
    // rest stays the picture.
    const std::string full = root + "\\full";
    ASSERT_TRUE(::CreateDirectoryA(full.c_str(), nullptr));
    ASSERT_TRUE(::CopyFileA(FixturePath("photo320x240.jpg").c_str(), (full + "\\photo.jpg").c_str(), FALSE));
    AppSettings().m_folderThumbnails = 1;
    CAppImage composed;
    ASSERT_TRUE(browser.BuildFolderThumbnail(full.c_str(), 120, 90, composed));
    differing = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            differing += !SameColour(g_folderPicture.ReadPixelColor(x, y), composed.ReadPixelColor(x, y));
    EXPECT_GT(differing, 200) << "the photo is placed on the picture";
    EXPECT_LT(differing, 120 * 90 / 2) << "most of the picture stays";

    // On screen: the browser list paints the folders' cells with it.
    browser.ShowFolder(root.c_str());
    ASSERT_TRUE(PumpUntil([&] { return browser.IsLoaderFinished() && !browser.IsLoaderRunning(); }, 30000));
    Pump(300);
    browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(100);
    ASSERT_EQ(2, browser.GetItemCount());
    for (int row = 0; row < 2; ++row) {
        CRect cell;
        ASSERT_TRUE(browser.GetItemRect(row, &cell, LVIR_BOUNDS));
        ClientShot shot(browser);
        int manila = 0;
        for (int y = cell.top; y < cell.bottom && y < shot.height; ++y)
            for (int x = cell.left; x < cell.right && x < shot.width; ++x)
                manila += IsManila(shot.At(x, y));
        EXPECT_GT(manila, 120 * 90 / 3) << "row " << row;
    }
    if (const char* shots = getenv("ORVANE_SHOT_DIR"))
        SaveScreenArea(host.GetSafeHwnd(), std::string(shots) + "/basket-folder-thumbnails.bmp");
    AppSettings().m_folderThumbnails = CEnvManager().m_folderThumbnails;
}

} // namespace
