// The thumbnail list base in a plain window over folders made for each run
// (the committed fixtures of every format, a hidden file, a text file,
// sub-folders of 0, 2 and 5 images, larger photos made with the image
// library), pumped until "complete preparing data": what is listed, the
// thumbnails made, size changes, one item appearing or changing, and the
// loader threads under stress (sizes, items and folders changing while they
// run, two lists at once, a stop during a large decode).
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/EnvManager.h"
#include "app/FolderEventSink.h"
#include "app/ThumbnailListCtrl.h"
#include "app/ViewerApp.h"
#include "image/RowObserver.h"
#include "tests/app/AppTestSupport.h"

using namespace uitest;

using namespace apptest;

namespace {

// A temporary folder tree, removed at the end.
class TempTree
{
public:
    TempTree()
    {
        root = MakeTempFolder("thumbs");
    }
    ~TempTree() { RemoveTree(root); }

    std::string Folder(const std::string& relative) const
    {
        std::string path = root + "\\" + relative;
        ::CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }
    std::string root;
};

void CopyFixture(const char* fixture, const std::string& folder, const char* as = nullptr)
{
    const std::string target = folder + "\\" + (as ? as : fixture);
    ASSERT_TRUE(::CopyFileA(FixturePath(fixture).c_str(), target.c_str(), FALSE)) << target;
}

void WriteText(const std::string& path, const char* text)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ::WriteFile(file, text, (DWORD)strlen(text), &written, nullptr);
    ::CloseHandle(file);
}

// A picture of width x height with a pattern, saved by the image library.
void MakePicture(const std::string& path, int32_t width, int32_t height, uint32_t type)
{
    CAppImage image;
    ASSERT_TRUE(image.AllocateDib((uint32_t)width, height, 24, type));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = (uint8_t)(x * 7 + y);
            row[3 * x + 1] = (uint8_t)(y * 3);
            row[3 * x + 2] = (uint8_t)((x ^ y) & 0xFF);
        }
    }
    ASSERT_TRUE(image.SaveToFile(path.c_str(), type)) << path;
}

UINT CompleteMessage()
{
    static const UINT message = GetCompletePreparingMessage();
    return message;
}

class CTestThumbList : public CThumbnailListCtrl
{
public:
    int completed = 0;
    int filled = 0;
    int countChanges = 0;
    int foldersShown = 0;
    int entries = 0;
    std::vector<int> tips;

    void FillItemColumns(HWND, int, ThumbnailItem*) override { ++filled; }
    void OnFolderShown() override { ++foldersShown; }
    void OnFolderEntry(int, int) override { ++entries; }
    void OnItemCountChanged() override { ++countChanges; }
    // The reading ahead waits for aheadGate (when there is one) before it
    // reads, and sets aheadRead once it is over; a list about to wait for
    // it opens the gate, as the reading would otherwise never end.
    HANDLE aheadGate = nullptr;
    HANDLE aheadRead = nullptr;
    int joins = 0;
    void OnReadingAhead(BOOL done) override
    {
        if (!done && aheadGate != nullptr)
            ::WaitForSingleObject(aheadGate, INFINITE);
        if (done && aheadRead != nullptr)
            ::SetEvent(aheadRead);
    }
    // Set: called instead of opening the gate when the list is about to
    // wait, so that a test can act while the reading is still held.
    std::function<void()> onJoin;
    void OnJoiningListingAhead() override
    {
        ++joins;
        if (onJoin)
            onJoin();
        else if (aheadGate != nullptr)
            ::SetEvent(aheadGate);
    }
    int GetTipText(int index, CString& text) override
    {
        tips.push_back(index);
        const ThumbnailItem* item = ItemOfRow(index);
        if (item)
            text = item->name;
        else
            text.Format("item %d", index);
        return 1;
    }
    // Set: rows compare by name (the base list leaves ordering to the
    // browser's list).
    bool compareNames = false;
    int CompareRows(LPARAM itemData1, LPARAM itemData2, int column) override
    {
        if (!compareNames)
            return CThumbnailListCtrl::CompareRows(itemData1, itemData2, column);
        return strcmp(reinterpret_cast<ThumbnailItem*>(itemData1)->name,
                      reinterpret_cast<ThumbnailItem*>(itemData2)->name);
    }
    BOOL IsNotifyItemDraw() override { return TRUE; }
    BOOL IsDrawItem(int, UINT, LPARAM) override { return TRUE; }
    BOOL PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam) override
    {
        ThumbnailItem* record = reinterpret_cast<ThumbnailItem*>(lParam);
        CRect cell;
        if (!record || !GetItemRect(item, &cell, LVIR_BOUNDS))
            return TRUE;
        pDC->FillSolidRect(&cell, (state & CDIS_SELECTED) ? RGB(180, 200, 255) : RGB(250, 250, 250));
        CSingleLock lock(&ItemLock(), TRUE);
        if (record->thumbnail.HasPixels()) {
            const int x = cell.left + (cell.Width() - record->thumbWidth) / 2;
            record->thumbnail.DrawAt(pDC->GetSafeHdc(), x, cell.top + g_thumbMargin, record->thumbWidth,
                                     record->thumbHeight);
        }
        pDC->SetBkMode(TRANSPARENT);
        CRect label(cell.left, cell.bottom - 14, cell.right, cell.bottom);
        pDC->DrawText(record->name, &label, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        return TRUE;
    }
    CPxImage* DecodingImage() const { return m_decodingImage; }
    std::string showOnComplete;

protected:
    LRESULT OnComplete(WPARAM, LPARAM)
    {
        ++completed;
        // A handler that shows another folder while the list is still
        // waiting for its worker (the end message arrives during that wait).
        if (!showOnComplete.empty()) {
            const std::string folder = showOnComplete;
            showOnComplete.clear();
            ShowFolder(folder.c_str());
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

static const UINT s_completeMessage = GetCompletePreparingMessage();

BEGIN_MESSAGE_MAP(CTestThumbList, CThumbnailListCtrl)
    ON_REGISTERED_MESSAGE(s_completeMessage, OnComplete)
END_MESSAGE_MAP()

// The list's parent: keeps the folder texts of the watch requests.
class CListHost : public CWnd
{
public:
    std::vector<std::string> watched;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WATCH_FOLDER) {
            watched.push_back(reinterpret_cast<LPCSTR>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ThumbnailListTest : public RegistryFixture
{
protected:
    ThumbnailListTest() : RegistryFixture("ThumbnailListTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        g_thumbWidth = 120;
        g_thumbHeight = 90;
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Thumbnails", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700, 520,
                                  nullptr, nullptr));
        ASSERT_TRUE(CreateList(list, CRect(0, 0, 680, 480), 100));
        ::SetForegroundWindow(host.GetSafeHwnd());
        list.SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        AppSettings().m_folderThumbnails = CEnvManager().m_folderThumbnails;
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        g_thumbWidth = 120;
        g_thumbHeight = 90;
        RegistryFixture::TearDown();
    }
    bool CreateList(CTestThumbList& target, const CRect& rect, UINT id)
    {
        if (!target.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS, rect, &host, id))
            return false;
        return target.SetUpImageLists() == 0;
    }
    bool WaitComplete(CTestThumbList& target, int count = 1, DWORD timeoutMs = 60000)
    {
        return PumpUntil([&] { return target.completed >= count && !target.IsLoaderRunning(); }, timeoutMs);
    }
    ThumbnailItem* Named(CTestThumbList& target, const char* name)
    {
        for (int i = 0; i < target.ItemCount(); ++i)
            if (target.ItemAt(i)->name == name)
                return target.ItemAt(i);
        return nullptr;
    }
    // The sample folder: every committed format, a file of no type, one of
    // no extension, a hidden picture, and sub-folders of 0, 2 and 5 images.
    std::string MakeSample()
    {
        const std::string folder = tree.Folder("sample");
        for (const char* name : {"wide64x48.bmp", "photo320x240.jpg", "one1x1.png", "wide2000x5.png",
                                 "page300x200.tif", "three-pages.tif", "palette40x30.gif", "corrupt.jpg"})
            CopyFixture(name, folder);
        WriteText(folder + "\\notes.txt", "not a picture");
        WriteText(folder + "\\README", "no extension");
        CopyFixture("photo320x240.jpg", folder, "hidden.jpg");
        ::SetFileAttributesA((folder + "\\hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
        tree.Folder("sample\\zero");
        const std::string two = tree.Folder("sample\\two");
        CopyFixture("photo320x240.jpg", two, "a.jpg");
        CopyFixture("wide64x48.bmp", two, "b.bmp");
        const std::string five = tree.Folder("sample\\five");
        for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
            CopyFixture("photo320x240.jpg", five, name);
        return folder;
    }
    // count photos of width x height (JPEG), copies of one encoded picture.
    std::string MakePhotos(const char* relative, int count, int32_t width, int32_t height)
    {
        const std::string folder = tree.Folder(relative);
        const std::string first = folder + "\\photo0000.jpg";
        MakePicture(first, width, height, IMAGE_TYPE_JPG);
        for (int i = 1; i < count; ++i) {
            char name[32];
            snprintf(name, sizeof(name), "\\photo%04d.jpg", i);
            ::CopyFileA(first.c_str(), (folder + name).c_str(), FALSE);
        }
        return folder;
    }

    TempTree tree;
    CListHost host;
    CTestThumbList list;
};

TEST_F(ThumbnailListTest, ListsImagesAndFoldersAndMakesEveryThumbnail)
{
    const std::string folder = MakeSample();
    list.ShowFolder(folder.c_str());

    ASSERT_EQ(1u, host.watched.size());
    EXPECT_EQ(folder, host.watched[0]) << "the parent is asked to watch the shown folder";
    EXPECT_EQ(1, list.foldersShown);
    EXPECT_EQ(16, list.entries) << "every entry of the search is examined, hidden and '.' ones too";
    EXPECT_EQ(list.ItemCount(), list.GetItemCount());
    EXPECT_EQ(list.ItemCount(), list.filled);
    EXPECT_EQ(LVIS_SELECTED, list.GetItemState(0, LVIS_SELECTED)) << "item 0 is selected";

    std::set<std::string> names;
    for (int i = 0; i < list.ItemCount(); ++i)
        names.insert((LPCSTR)list.ItemAt(i)->name);
    const std::set<std::string> expected = {"wide64x48.bmp", "photo320x240.jpg", "one1x1.png", "wide2000x5.png",
                                            "page300x200.tif", "three-pages.tif", "palette40x30.gif", "corrupt.jpg",
                                            "zero", "two", "five"};
    EXPECT_EQ(expected, names) << "no hidden file, no file of no image type";

    ASSERT_TRUE(WaitComplete(list));
    EXPECT_EQ(1, list.completed);
    EXPECT_TRUE(list.IsLoaderFinished());
    EXPECT_STREQ(folder.c_str(), (LPCSTR)list.m_thumbFolder);

    struct Case
    {
        const char* name;
        int32_t thumbWidth, thumbHeight;
        bool pixels;
    } cases[] = {
        {"photo320x240.jpg", 120, 90, true}, {"wide64x48.bmp", 64, 48, true},   {"one1x1.png", 1, 1, true},
        {"wide2000x5.png", 120, 1, true},     {"page300x200.tif", 120, 80, true}, {"three-pages.tif", 90, 60, true},
        {"palette40x30.gif", 40, 30, true},   {"corrupt.jpg", 0, 0, false},       {"zero", 120, 90, true},
        {"two", 120, 90, true},               {"five", 120, 90, true},
    };
    for (const Case& c : cases) {
        ThumbnailItem* item = Named(list, c.name);
        ASSERT_NE(nullptr, item) << c.name;
        EXPECT_EQ(1, item->thumbReady) << c.name << ": tried once, also when it cannot be decoded";
        EXPECT_EQ(c.thumbWidth, item->thumbWidth) << c.name;
        EXPECT_EQ(c.thumbHeight, item->thumbHeight) << c.name;
        EXPECT_EQ(c.pixels, item->thumbnail.HasPixels()) << c.name;
        if (c.pixels) {
            EXPECT_EQ(c.thumbWidth, item->thumbnail.Width()) << c.name;
            EXPECT_EQ(c.thumbHeight, item->thumbnail.Height()) << c.name;
        }
    }
    EXPECT_EQ(3, Named(list, "three-pages.tif")->frameCount);
    EXPECT_EQ(255, Named(list, "five")->imageType);
    EXPECT_EQ(1, Named(list, "five")->isFolder);

    // Picture 0 of a folder thumbnail sits in the top-left cell (45 x 25 at
    // 10, 20); an empty folder shows the bare folder picture there.
    const PxRGBQuad bare = Named(list, "zero")->thumbnail.ReadPixelColor(32, 90 - 1 - 32, false);
    const PxRGBQuad withPictures = Named(list, "two")->thumbnail.ReadPixelColor(32, 90 - 1 - 32, false);
    EXPECT_TRUE(bare.rgbRed != withPictures.rgbRed || bare.rgbGreen != withPictures.rgbGreen ||
                bare.rgbBlue != withPictures.rgbBlue)
        << "the folder's first picture is placed in the first cell";

    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(100);
        const std::string path = std::string(dir) + "/thumbnail-list.bmp";
        EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), path)) << path;
    }
}

// Entries read ahead on a thread of their own are taken by the showing of
// that very folder, with every fact the list's own reading gives, whether
// the reading was over before the showing or the showing had to wait for
// it; the showing of any other folder drops them, and a folder that cannot
// be listed says why as it does when the list reads it itself.
TEST_F(ThumbnailListTest, AFolderReadAheadIsTakenOnlyByItsOwnShowing)
{
    const std::string sample = MakeSample();
    const std::string other = tree.Folder("other");
    CopyFixture("wide64x48.bmp", other);
    const std::string missing = sample + "\\nowhere";

    struct Listing
    {
        std::map<std::string, std::string> facts;
        DWORD error;
        int entries;
        bool operator==(const Listing& o) const
        {
            return facts == o.facts && error == o.error && entries == o.entries;
        }
    };
    auto show = [&](const std::string& folder) {
        const int before = list.entries;
        list.ShowFolder(folder.c_str());
        Listing listing;
        listing.error = list.ListingError();
        listing.entries = list.entries - before;
        for (int i = 0; i < list.ItemCount(); ++i) {
            const ThumbnailItem* item = list.ItemAt(i);
            char text[512];
            snprintf(text, sizeof text, "%s|%u|%dx%dx%d|%d|%s|%d|%d|%s", (LPCSTR)item->path, item->fileSize,
                     item->width, item->height, item->bitsPerPixel, item->frameCount, (LPCSTR)item->typeName,
                     item->iconIndex, item->isFolder, (LPCSTR)item->createdText);
            listing.facts[(LPCSTR)item->name] = text;
        }
        return listing;
    };
    struct Case
    {
        const char* what;
        std::string ahead, shown;
    } cases[] = {
        {"the folder read ahead", sample, sample},
        {"another folder than the one read ahead", sample, other},
        {"a folder that cannot be listed", missing, missing},
    };
    HANDLE gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE read = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(gate != nullptr && read != nullptr);
    list.aheadGate = gate;
    list.aheadRead = read;
    for (const Case& c : cases) {
        for (const bool overFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (overFirst ? ", read before the showing" : ", read while it waits"));
            const Listing own = show(c.shown);
            ::ResetEvent(gate);
            ::ResetEvent(read);
            list.ListAhead(c.ahead.c_str());
            EXPECT_TRUE(list.HasListingAhead());
            if (overFirst) {
                ::SetEvent(gate);
                ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(read, 30000)) << "the reading ahead never ended";
            } else {
                EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(read, 0)) << "the gate did not hold the reading";
            }
            const int joins = list.joins;
            const Listing taken = show(c.shown);
            EXPECT_EQ(joins + 1, list.joins) << "the showing did not wait for the reading ahead";
            EXPECT_FALSE(list.HasListingAhead()) << "a showing leaves nothing read ahead behind";
            EXPECT_TRUE(own == taken) << own.facts.size() << " facts against " << taken.facts.size() << ", error "
                                      << own.error << " against " << taken.error;
            EXPECT_EQ(c.shown == missing, taken.error != ERROR_SUCCESS);
            EXPECT_EQ(c.shown == other ? 1u : c.shown == sample ? 11u : 0u, taken.facts.size());
        }
    }
    list.aheadGate = nullptr;
    list.aheadRead = nullptr;
    ::CloseHandle(gate);
    ::CloseHandle(read);
}

// Another thread asks the list for its count (as a worker or another
// program does) while a showing waits for the folder's reading ahead, held
// meanwhile: the answer comes during the wait, not once the reading ends.
// Both waits are tried: the showing of the folder read ahead, which takes
// the reading, and of another folder, which drops it.
TEST_F(ThumbnailListTest, AListWaitingForItsReadingAheadAnswersWhatOtherThreadsSendIt)
{
    const std::string sample = MakeSample();
    const std::string other = tree.Folder("other");
    CopyFixture("wide64x48.bmp", other);
    struct Case
    {
        const char* what;
        std::string shown;
    } cases[] = {
        {"the showing of the folder read ahead", sample},
        {"the showing of another folder", other},
    };

    // Asks once, with a bound that only a list that stopped answering
    // reaches, then lets the reading go on whatever came.
    struct Asker
    {
        HWND list;
        HANDLE gate;
        BOOL answered = FALSE;
        DWORD_PTR count = 0;
        static DWORD WINAPI Run(LPVOID self)
        {
            Asker* a = static_cast<Asker*>(self);
            a->answered = ::SendMessageTimeoutA(a->list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 30000, &a->count) != 0;
            ::SetEvent(a->gate);
            return 0;
        }
    };

    HANDLE gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(gate != nullptr);
    list.aheadGate = gate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.ShowFolder(sample.c_str());
        const int shownCount = list.GetItemCount();
        ASSERT_GT(shownCount, 0);
        ::ResetEvent(gate);
        list.ListAhead(sample.c_str());
        ASSERT_TRUE(list.HasListingAhead());

        Asker asker{list.GetSafeHwnd(), gate};
        HANDLE thread = nullptr;
        list.onJoin = [&] { thread = ::CreateThread(nullptr, 0, &Asker::Run, &asker, 0, nullptr); };
        list.ShowFolder(c.shown.c_str());
        list.onJoin = nullptr;
        ASSERT_TRUE(thread != nullptr);
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        EXPECT_TRUE(asker.answered) << "the list did not answer while it waited for the reading ahead";
        EXPECT_EQ((DWORD_PTR)shownCount, asker.count) << "the count of the folder shown while it waited";
        EXPECT_FALSE(list.HasListingAhead());
        EXPECT_EQ(list.ItemCount(), list.GetItemCount()) << "the showing went on after the wait";
    }
    list.aheadGate = nullptr;
    ::CloseHandle(gate);
}

TEST_F(ThumbnailListTest, FolderThumbnailsWithoutPicturesWhenTheSettingIsOffOrTheBoxIsTooSmall)
{
    const std::string folder = MakeSample();
    CEnvManager& settings = AppSettings();
    settings.m_folderThumbnails = 0;
    CAppImage off, on, tiny;
    ASSERT_TRUE(list.BuildFolderThumbnail((folder + "\\five").c_str(), 120, 90, off));
    settings.m_folderThumbnails = 1;
    ASSERT_TRUE(list.BuildFolderThumbnail((folder + "\\five").c_str(), 120, 90, on));
    CAppImage bare;
    ASSERT_TRUE(list.BuildFolderThumbnail((folder + "\\zero").c_str(), 120, 90, bare));

    auto same = [](const CAppImage& a, const CAppImage& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int32_t y = 0; y < a.Height(); ++y)
            if (memcmp(a.RowPointer(y), b.RowPointer(y), (size_t)a.Width() * 3) != 0)
                return false;
        return true;
    };
    EXPECT_TRUE(same(off, bare)) << "setting off: the folder picture alone";
    EXPECT_FALSE(same(on, bare)) << "setting on: the folder's pictures on it";

    // TIFF sizes come from TIFF's own header-only read; without a size the
    // picture would be skipped.
    const std::string tiffs = tree.Folder("sample\\tiffs");
    CopyFixture("page300x200.tif", tiffs);
    CAppImage withTiff;
    ASSERT_TRUE(list.BuildFolderThumbnail(tiffs.c_str(), 120, 90, withTiff));
    EXPECT_FALSE(same(withTiff, bare)) << "the TIFF was not placed";

    // Boxes whose picture cells are below 1 x 1 (the smallest slider
    // positions) give the folder picture alone instead of dividing by zero.
    struct Case
    {
        int32_t width, height;
    } boxes[] = {{30, 90}, {120, 41}, {12, 9}, {1, 1}};
    for (const Case& c : boxes) {
        CAppImage tiny, reference;
        ASSERT_TRUE(list.BuildFolderThumbnail((folder + "\\five").c_str(), c.width, c.height, tiny));
        ASSERT_TRUE(list.BuildFolderThumbnail((folder + "\\zero").c_str(), c.width, c.height, reference));
        EXPECT_EQ(c.width, tiny.Width()) << c.width << " x " << c.height;
        EXPECT_EQ(c.height, tiny.Height()) << c.width << " x " << c.height;
        EXPECT_TRUE(same(tiny, reference)) << c.width << " x " << c.height;
    }
}

TEST_F(ThumbnailListTest, EmptyFolderTextEmptiesTheListAndTellsNobody)
{
    list.ShowFolder(MakeSample().c_str());
    ASSERT_TRUE(WaitComplete(list));
    host.watched.clear();
    list.ShowFolder("");
    EXPECT_EQ(0, list.GetItemCount());
    EXPECT_EQ(0, list.ItemCount());
    EXPECT_TRUE(host.watched.empty());
    EXPECT_FALSE(list.IsLoaderRunning());
}

// Where the shell names no type, the Type column reads as Explorer's does
// for an unregistered extension.
TEST(ThumbnailListTypeName, TheShellsNameOrTheExtensionInUpperCaseAndFile)
{
    struct Case
    {
        const char* shell;
        const char* path;
        BOOL folder;
        const char* shown;
    } cases[] = {
        {"JPEG Image", "C:\\a\\b.jpg", FALSE, "JPEG Image"},
        {"", "C:\\a\\b.bmp", FALSE, "BMP File"},
        {nullptr, "C:\\a\\b.tiff", FALSE, "TIFF File"},
        {"", "C:\\a\\B.Ico", FALSE, "ICO File"},
        {"", "C:\\a.b\\noextension", FALSE, "File"},
        {"", "C:\\a\\trailing.", FALSE, "File"},
        {"", "C:\\a\\folder.d", TRUE, ""},
        {"File Folder", "C:\\a\\folder.d", TRUE, "File Folder"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.shown, (LPCSTR)TypeNameOrFallback(c.shell, c.path, c.folder)) << c.path;
}

// Every file listed or added later has a type text, whatever the prefix's
// shell knows of its extension.
TEST_F(ThumbnailListTest, EveryListedFileHasATypeText)
{
    const std::string folder = MakeSample();
    list.ShowFolder(folder.c_str());
    CopyFixture("wide64x48.bmp", folder, "late.bmp");
    ASSERT_GE(list.AddFileItem((folder + "\\late.bmp").c_str()), 0);
    int files = 0;
    for (int i = 0; i < list.ItemCount(); ++i) {
        const ThumbnailItem* item = list.ItemAt(i);
        if (item->isFolder)
            continue;
        ++files;
        EXPECT_FALSE(item->typeName.IsEmpty()) << (LPCSTR)item->name;
    }
    EXPECT_GE(files, 8);
}

TEST_F(ThumbnailListTest, AddFileItemListsOnlyWhatShowFolderLists)
{
    const std::string folder = MakeSample();
    list.ShowFolder(folder.c_str());
    ASSERT_TRUE(WaitComplete(list));
    const int before = list.GetItemCount();

    CopyFixture("photo320x240.jpg", folder, "late.jpg");
    CopyFixture("photo320x240.jpg", folder, "late-hidden.jpg");
    ::SetFileAttributesA((folder + "\\late-hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteText(folder + "\\late.txt", "text");
    const std::string sub = tree.Folder("sample\\late-folder");
    CopyFixture("wide64x48.bmp", sub, "x.bmp");

    struct Case
    {
        const char* name;
        bool listed;
    } cases[] = {
        {"late-hidden.jpg", false}, {"late.txt", false}, {"README", false}, {"missing.jpg", false},
        {"late.jpg", true},         {"late-folder", true},
    };
    int added = 0;
    for (const Case& c : cases) {
        const int index = list.AddFileItem((folder + "\\" + c.name).c_str());
        EXPECT_EQ(c.listed, index >= 0) << c.name;
        if (index < 0)
            continue;
        ++added;
        ThumbnailItem* item = list.ItemOfRow(index);
        ASSERT_NE(nullptr, item) << c.name;
        EXPECT_STREQ(c.name, (LPCSTR)item->name);
        EXPECT_EQ(1, item->thumbReady) << c.name << ": made at once";
        EXPECT_TRUE(item->thumbnail.HasPixels()) << c.name;
        EXPECT_EQ(120, item->thumbWidth) << c.name;
        EXPECT_EQ(90, item->thumbHeight) << c.name;
    }
    EXPECT_EQ(before + added, list.GetItemCount());
    EXPECT_EQ(list.GetItemCount(), list.ItemCount());

    // Items that come and go after the listing are counted again too.
    const int changesBefore = list.countChanges;
    const int late = list.FindItemByPath((folder + "\\late.jpg").c_str());
    ASSERT_GE(late, 0);
    ASSERT_TRUE(list.RemoveFileItem(late));
    EXPECT_EQ(changesBefore + 1, list.countChanges) << "a removal";
    list.countChanges = 0;
    const int rows = list.GetItemCount();
    for (const Case& c : cases)
        list.AddFileItem((folder + "\\" + c.name).c_str());
    EXPECT_EQ(1, list.countChanges) << "one for the item listed again, none for the refused";
    // A path still listed keeps its one item, in any letter case.
    EXPECT_EQ(rows + 1, list.GetItemCount());
    const int folderRow = list.FindItemByPath((folder + "\\late-folder").c_str());
    EXPECT_EQ(folderRow, list.AddFileItem((folder + "\\LATE-FOLDER").c_str()));
    EXPECT_EQ(rows + 1, list.GetItemCount());
    EXPECT_EQ(list.GetItemCount(), list.ItemCount());
}

TEST_F(ThumbnailListTest, RefreshItemRereadsAChangedFileAndAnUndecodableOneShowsWhyInsteadOfItsOldPicture)
{
    const std::string folder = tree.Folder("refresh");
    CopyFixture("one1x1.png", folder, "swap.png");
    list.ShowFolder(folder.c_str());
    ASSERT_TRUE(WaitComplete(list));
    ThumbnailItem* item = Named(list, "swap.png");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, item->width);

    CopyFixture("wide2000x5.png", folder, "swap.png");
    std::string upper = folder + "\\SWAP.PNG";
    list.RefreshItem(upper.c_str());
    EXPECT_EQ(2000, item->width) << "the path matches without regard to case";
    EXPECT_EQ(331u, item->fileSize);
    EXPECT_EQ(120, item->thumbWidth);
    EXPECT_EQ(1, item->thumbHeight);

    EXPECT_TRUE(item->pictureFailure.IsEmpty()) << (LPCSTR)item->pictureFailure;

    WriteText(folder + "\\swap.png", "no longer a picture");
    list.RefreshItem((folder + "\\swap.png").c_str());
    EXPECT_FALSE(item->thumbnail.HasPixels()) << "an undecodable file keeps the picture it no longer holds";
    EXPECT_EQ(0, item->thumbWidth);
    EXPECT_EQ(19u, item->fileSize);
    EXPECT_FALSE(item->pictureFailure.IsEmpty()) << "no reason for the missing picture";

    CopyFixture("one1x1.png", folder, "swap.png");
    list.RefreshItem((folder + "\\swap.png").c_str());
    EXPECT_TRUE(item->thumbnail.HasPixels());
    EXPECT_TRUE(item->pictureFailure.IsEmpty()) << (LPCSTR)item->pictureFailure;
    list.RefreshItem((folder + "\\nothing.png").c_str());
}

TEST_F(ThumbnailListTest, SizeChangesRefitRegenerateOrAreIgnored)
{
    const std::string folder = MakeSample();
    list.ShowFolder(folder.c_str());
    list.SetThumbnailSize(60, 45, TRUE);
    EXPECT_EQ(120, g_thumbWidth) << "ignored while the loader run is unfinished";
    ASSERT_TRUE(WaitComplete(list));

    // Shrinking refits ready thumbnails without decoding; no worker runs.
    list.SetThumbnailSize(60, 45, TRUE);
    EXPECT_FALSE(list.IsLoaderRunning());
    EXPECT_EQ(60, g_thumbWidth);
    EXPECT_EQ(45, g_thumbHeight);
    ThumbnailItem* photo = Named(list, "photo320x240.jpg");
    EXPECT_EQ(60, photo->thumbWidth);
    EXPECT_EQ(45, photo->thumbHeight);
    EXPECT_EQ(120, photo->thumbnail.Width()) << "the picture itself is not remade";
    EXPECT_EQ(60, Named(list, "five")->thumbWidth);
    EXPECT_EQ(list.ItemCount(), list.GetItemCount()) << "every record is listed again";

    // Growing in one direction only starts nothing.
    list.SetThumbnailSize(100, 45, TRUE);
    EXPECT_FALSE(list.IsLoaderRunning());

    // Growing in both with regeneration remakes every thumbnail.
    const int completed = list.completed;
    list.SetThumbnailSize(200, 150, TRUE);
    EXPECT_TRUE(list.IsLoaderRunning() || list.completed > completed);
    ASSERT_TRUE(WaitComplete(list, completed + 1));
    EXPECT_EQ(200, photo->thumbnail.Width());
    EXPECT_EQ(150, photo->thumbnail.Height());
    EXPECT_EQ(200, Named(list, "five")->thumbnail.Width());
    EXPECT_EQ(64, Named(list, "wide64x48.bmp")->thumbWidth);
}

// The decode of a picture of kHeldRows rows, held on the loader's thread at
// kHoldRow until a stop reaches it (or a minute passes, which only a stop
// that never reaches the decode lets happen), then the rows it still reads.
const int32_t kHeldRows = 4000;
const int32_t kHoldRow = 100;
HANDLE g_holdReached = nullptr;
std::atomic<bool> g_stopReachedDecode(false);
std::atomic<int> g_rowsAfterStop(0);

void HoldDecodeUntilStopped(const CPxImage& image, int32_t row, int32_t rowCount)
{
    if (rowCount != kHeldRows)
        return;
    if (row == kHoldRow) {
        ::SetEvent(g_holdReached);
        for (int waited = 0; !image.IsAborted() && waited < 60000; waited += 5)
            ::Sleep(5);
        g_stopReachedDecode = image.IsAborted();
    } else if (row > kHoldRow) {
        ++g_rowsAfterStop;
    }
}

TEST_F(ThumbnailListTest, ShowingAnotherFolderDuringALargeDecodeAbortsIt)
{
    // A 20-megapixel PNG: no scaled decode shortens it, so the stop has to
    // abort the decode itself rather than wait for the rest of its rows.
    const std::string big = tree.Folder("big");
    MakePicture(big + "\\huge.png", 5000, kHeldRows, IMAGE_TYPE_PNG);
    const std::string other = tree.Folder("other");
    CopyFixture("wide64x48.bmp", other);

    g_holdReached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_stopReachedDecode = false;
    g_rowsAfterStop = 0;
    g_pxRowObserver = &HoldDecodeUntilStopped;
    struct Unhook {
        ~Unhook()
        {
            g_pxRowObserver = nullptr;
            ::CloseHandle(g_holdReached);
            g_holdReached = nullptr;
        }
    } unhook;

    list.ShowFolder(big.c_str());
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(g_holdReached, 0) == WAIT_OBJECT_0; }, 60000))
        << "the decode never reached row " << kHoldRow;
    list.ShowFolder(other.c_str());
    EXPECT_TRUE(g_stopReachedDecode) << "the stop did not reach the running decode";
    EXPECT_LE(g_rowsAfterStop.load(), 1) << "the decode went on after the stop";
    ASSERT_TRUE(WaitComplete(list, 2));
    ASSERT_EQ(1, list.ItemCount());
    EXPECT_EQ(1, list.ItemAt(0)->thumbReady);
}

TEST_F(ThumbnailListTest, StoppingOneListLeavesTheOtherListsDecodeAlone)
{
    const std::string big = tree.Folder("big");
    MakePicture(big + "\\huge.png", 5000, 4000, IMAGE_TYPE_PNG);
    const std::string photos = MakePhotos("photos", 20, 800, 600);

    CTestThumbList basket;
    ASSERT_TRUE(CreateList(basket, CRect(0, 300, 680, 480), 101));
    list.ShowFolder(big.c_str());
    ASSERT_TRUE(PumpUntil([&] { return list.DecodingImage() != nullptr; }, 30000));
    // The other list starts and stops its own loader while the first one
    // decodes: only its own decode may be aborted.
    for (int i = 0; i < 5; ++i) {
        basket.ShowFolder(photos.c_str());
        Pump(10);
        basket.StopLoader();
    }
    ASSERT_TRUE(WaitComplete(list));
    ThumbnailItem* huge = Named(list, "huge.png");
    ASSERT_NE(nullptr, huge);
    EXPECT_EQ(1, huge->thumbReady);
    EXPECT_TRUE(huge->thumbnail.HasPixels()) << "the other list's stop aborted this list's decode";
    EXPECT_EQ(112, huge->thumbWidth);

    // A decode aborted by its own list leaves the item to be tried again,
    // never marked ready without a picture.
    for (int i = 0; i < basket.ItemCount(); ++i) {
        ThumbnailItem* item = basket.ItemAt(i);
        if (item->thumbReady)
            EXPECT_TRUE(item->thumbnail.HasPixels()) << (LPCSTR)item->name << " marked ready without a picture";
    }
    basket.m_thumbFolder.Empty();
    basket.StartLoader();
    ASSERT_TRUE(WaitComplete(basket, 6));
    for (int i = 0; i < basket.ItemCount(); ++i)
        EXPECT_TRUE(basket.ItemAt(i)->thumbnail.HasPixels()) << i;
    basket.DestroyWindow();
}

TEST_F(ThumbnailListTest, StartLoaderRefusesWhileAWorkerRunsOrForAStartedFolder)
{
    const std::string photos = MakePhotos("photos", 60, 1600, 1200);
    list.ShowFolder(photos.c_str());
    ASSERT_TRUE(list.IsLoaderRunning());
    const HANDLE running = list.m_hLoaderThread;
    list.m_thumbFolder.Empty();
    list.StartLoader();
    EXPECT_EQ(running, list.m_hLoaderThread) << "a second worker was started beside the first";
    ASSERT_TRUE(WaitComplete(list));
    EXPECT_EQ(nullptr, list.m_hLoaderThread);
    Pump(50);
    EXPECT_EQ(1, list.completed) << "one end message per run";

    list.m_thumbFolder = photos.c_str();
    list.StartLoader();
    EXPECT_FALSE(list.IsLoaderRunning()) << "the folder's thumbnails were started before";
}

TEST_F(ThumbnailListTest, AFolderShownWithoutThumbnailsGetsThemOnceWhenThumbnailsAreTurnedOn)
{
    const std::string sample = MakeSample();
    list.m_thumbnailMode = 0;
    list.ShowFolder(sample.c_str());
    EXPECT_FALSE(list.IsLoaderRunning());
    EXPECT_TRUE(list.m_thumbFolder.IsEmpty());
    Pump(50);
    EXPECT_EQ(0, list.completed);
    EXPECT_EQ(0, list.ItemAt(0)->thumbReady);

    list.m_thumbnailMode = 1;
    list.StartLoader();
    ASSERT_TRUE(WaitComplete(list));
    EXPECT_STREQ(sample.c_str(), (LPCSTR)list.m_thumbFolder);
    for (int i = 0; i < list.ItemCount(); ++i)
        EXPECT_EQ(1, list.ItemAt(i)->thumbReady) << (LPCSTR)list.ItemAt(i)->name;

    list.StartLoader();
    EXPECT_FALSE(list.IsLoaderRunning()) << "started again for the same folder";
    Pump(50);
    EXPECT_EQ(1, list.completed);
}

TEST_F(ThumbnailListTest, AFolderShownDuringTheWaitForTheWorkerIsShownAfterIt)
{
    const std::string photos = MakePhotos("photos", 40, 1600, 1200);
    const std::string sample = MakeSample();
    const std::string last = tree.Folder("last");
    CopyFixture("wide64x48.bmp", last);
    CopyFixture("one1x1.png", last);

    list.ShowFolder(photos.c_str());
    ASSERT_TRUE(list.IsLoaderRunning());
    list.showOnComplete = last;
    list.ShowFolder(sample.c_str());
    EXPECT_EQ(sample, (LPCSTR)list.m_currentFolder) << "the nested request ran inside the outer one";
    EXPECT_EQ(list.ItemCount(), list.GetItemCount());

    ASSERT_TRUE(PumpUntil([&] { return std::string((LPCSTR)list.m_currentFolder) == last; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return !list.IsLoaderRunning(); }, 30000));
    ASSERT_EQ(2, list.ItemCount());
    EXPECT_EQ(2, list.GetItemCount());
    for (int i = 0; i < list.ItemCount(); ++i)
        EXPECT_EQ(1, list.ItemAt(i)->thumbReady) << (LPCSTR)list.ItemAt(i)->name;
}

TEST_F(ThumbnailListTest, StressChangingFoldersSizesAndItemsWhileLoadersRun)
{
    const std::string a = MakePhotos("a", 120, 1600, 1200);
    const std::string b = MakeSample();
    CTestThumbList second;
    ASSERT_TRUE(CreateList(second, CRect(0, 300, 680, 480), 101));

    CopyFixture("photo320x240.jpg", a, "zz-late.jpg");
    for (int round = 0; round < 12; ++round) {
        list.ShowFolder((round % 3 == 2 ? b : a).c_str());
        second.ShowFolder((round % 2 ? a : b).c_str());
        for (int step = 0; step < 8; ++step) {
            Pump(3);
            list.Invalidate(FALSE);
            list.UpdateWindow();
            switch (step) {
            case 0: list.AddFileItem((a + "\\zz-late.jpg").c_str()); break;
            case 1: list.RemoveFileItem(1); break;
            case 2: list.RefreshItem((a + "\\photo0003.jpg").c_str()); break;
            case 3: list.SortByColumn(0, step % 2); break;
            case 4: list.SetThumbnailSize(round % 2 ? 100 : 140, round % 2 ? 75 : 105, TRUE); break;
            case 5: second.RemoveFileItem(0); break;
            case 6: second.StopLoader(); second.m_thumbFolder.Empty(); second.StartLoader(); break;
            default: list.RemoveFileItem(list.GetItemCount() - 1); break;
            }
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return !list.IsLoaderRunning() && !second.IsLoaderRunning(); }, 120000));
    for (CTestThumbList* target : {&list, &second}) {
        ASSERT_EQ(target->ItemCount(), target->GetItemCount());
        std::set<ThumbnailItem*> records;
        for (int i = 0; i < target->ItemCount(); ++i)
            records.insert(target->ItemAt(i));
        for (int row = 0; row < target->GetItemCount(); ++row)
            EXPECT_EQ(1u, records.count(target->ItemOfRow(row))) << "row " << row << " names no live record";
    }
    // The box is the whole process's; only the list whose size changed
    // refits, so only its thumbnails must fit the last box.
    for (int i = 0; i < list.ItemCount(); ++i) {
        ThumbnailItem* item = list.ItemAt(i);
        if (item->thumbReady)
            EXPECT_GE(g_thumbWidth, item->thumbWidth) << (LPCSTR)item->name;
    }
    second.DestroyWindow();
}

TEST_F(ThumbnailListTest, WheelScrollingDuringLoadingServesTheVisibleItemsFirst)
{
    const std::string photos = MakePhotos("photos", 600, 1600, 1200);
    list.ShowFolder(photos.c_str());
    ASSERT_TRUE(list.IsLoaderRunning());
    CRect window;
    list.GetWindowRect(&window);
    MoveTo(window.CenterPoint());
    Pump(20);
    for (int i = 0; i < 6; ++i) {
        INPUT wheel = {};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = (DWORD)(-WHEEL_DELTA);
        Send(wheel);
        Pump(20);
    }
    ASSERT_TRUE(list.IsLoaderRunning()) << "loading ended before the test could scroll";
    const int first = list.m_visibleFirst;
    const int last = list.m_visibleLast;
    EXPECT_GT(first, 0) << "the scroll handler's hit tests moved the visible range";
    EXPECT_GE(last, first);

    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int row = first; row <= last; ++row)
                if (!list.ItemOfRow(row)->thumbReady)
                    return false;
            return true;
        },
        30000));
    EXPECT_EQ(0, list.ItemOfRow(list.GetItemCount() - 1)->thumbReady)
        << "the visible items came before the end of the list";
    ASSERT_TRUE(WaitComplete(list));
}

TEST_F(ThumbnailListTest, CtrlASelectsEveryItemAndNothingInAnEmptyList)
{
    list.ShowFolder(MakeSample().c_str());
    ASSERT_TRUE(WaitComplete(list));
    list.SetFocus();
    Pump(20);
    Chord(VK_CONTROL, 'A');
    Pump(50);
    EXPECT_EQ(list.GetItemCount(), list.GetSelectedCount());

    list.ShowFolder(tree.Folder("empty").c_str());
    ASSERT_TRUE(WaitComplete(list, 2));
    Chord(VK_CONTROL, 'A');
    Pump(50);
    EXPECT_EQ(0, list.GetSelectedCount());
}

// The pointer brought to rest at the point as a hand brings it: a last
// small step onto it.
static void RestPointerAt(CPoint point)
{
    MoveTo(point + CPoint(1, 0));
    Pump(30);
    MoveTo(point);
}

TEST_F(ThumbnailListTest, TooltipTextComesFromTheItemUnderTheMouse)
{
    list.ShowFolder(MakeSample().c_str());
    ASSERT_TRUE(WaitComplete(list));
    CRect item;
    ASSERT_TRUE(list.GetItemRect(2, &item, LVIR_BOUNDS));
    list.ClientToScreen(&item);
    RestPointerAt(item.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return !list.tips.empty(); }, 30000)) << "no tip over an item";
    EXPECT_EQ(2, list.tips.back());

    // Empty space below the items: no tool, no text request.
    list.tips.clear();
    CRect client;
    list.GetClientRect(&client);
    list.ClientToScreen(&client);
    MoveTo(CPoint(client.right - 20, client.bottom - 20));
    Pump(1500);
    EXPECT_TRUE(list.tips.empty());
}

// The thread's tip window and the text it shows, when it shows one.
static bool VisibleTip(std::string& text)
{
    const HWND tip = AfxGetThreadState()->m_hToolTip;
    if (tip == nullptr || !::IsWindowVisible(tip))
        return false;
    char buffer[512] = "";
    ::GetWindowTextA(tip, buffer, sizeof(buffer));
    text = buffer;
    return true;
}

// The pointer rests on an item and its tip shows; End, Home, Page Down or
// a re-sort bring another item under the pointer: the tip shown describes
// that one (or none shows where no item lies), never the item that went.
TEST_F(ThumbnailListTest, TheTipFollowsTheItemUnderARestingPointer)
{
    list.ShowFolder(MakePhotos("many", 80, 64, 48).c_str());
    ASSERT_TRUE(WaitComplete(list));
    list.compareNames = true;
    // 0: the list sorted by name, the other way round from what it shows.
    const WORD keys[] = {VK_END, VK_HOME, VK_NEXT, 0};
    CRect item;
    ASSERT_TRUE(list.GetItemRect(1, &item, LVIR_ICON));
    list.ClientToScreen(&item);
    RestPointerAt(item.CenterPoint());
    const auto nameUnderPointer = [&]() -> std::string {
        CPoint point = item.CenterPoint();
        list.ScreenToClient(&point);
        UINT flags = 0;
        const int index = list.HitTest(point, &flags);
        const ThumbnailItem* record = index >= 0 && (flags & LVHT_ONITEM) ? list.ItemOfRow(index) : nullptr;
        return record ? (LPCSTR)record->name : "";
    };
    std::string shown;
    ASSERT_TRUE(PumpUntil([&] { return VisibleTip(shown) && shown == nameUnderPointer(); }, 30000))
        << "no tip for the item under the pointer (" << nameUnderPointer() << ")";
    for (WORD key : keys) {
        const std::string before = nameUnderPointer();
        list.SetFocus();
        if (key != 0) {
            Key(key);
        } else {
            list.SortByColumn(0, strcmp(list.ItemOfRow(0)->name, list.ItemOfRow(list.GetItemCount() - 1)->name) > 0);
        }
        Pump(50);
        const std::string now = nameUnderPointer();
        ASSERT_NE(before, now) << "key " << key << " left the same item under the pointer";
        const bool followed = PumpUntil(
            [&] {
                std::string text;
                const bool visible = VisibleTip(text);
                shown = visible ? text : "";
                return now.empty() ? !visible : visible && text == now;
            },
            8000);
        EXPECT_TRUE(followed) << "after key " << key << " the tip shows \"" << shown << "\" over \"" << now
                              << "\"";
    }
}

TEST_F(ThumbnailListTest, TheShellsSystemImageListsOutliveTheList)
{
    const HIMAGELIST systemSmall = list.m_systemSmallIcons;
    const HIMAGELIST large = list.m_systemLargeIcons;
    ASSERT_NE(nullptr, systemSmall);
    ASSERT_NE(nullptr, large);
    EXPECT_TRUE(list.GetStyle() & LVS_SHAREIMAGELISTS);
    list.SetImageList(systemSmall, LVSIL_SMALL);
    list.SetImageList(large, LVSIL_NORMAL);
    const int count = ImageList_GetImageCount(systemSmall);
    list.DestroyWindow();
    Pump(20);
    EXPECT_EQ(count, ImageList_GetImageCount(systemSmall)) << "the list destroyed the shell's image list";
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(large, &cx, &cy));
}

// Drags the list's vertical scroll box by its centre until its centre is at
// the screen line y, lets go, and returns once the list's thread has taken
// the drag. The moves and presses go in as one batch: the scroll bar's
// tracking loop takes them in order from the queue, and X's late word on an
// earlier position of the cursor cannot come between them.
void DragScrollBox(CWnd& target, int y)
{
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(::GetScrollBarInfo(target.GetSafeHwnd(), OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const CPoint box(x, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2);
    INPUT steps[] = {MouseMoveInput(box), ButtonInput(TRUE), MouseMoveInput(CPoint(x, box.y + 1)),
                     MouseMoveInput(CPoint(x, y)), ButtonInput(FALSE)};
    ASSERT_EQ(5u, ::SendInput(5, steps, sizeof(INPUT)));
    ASSERT_TRUE(InputTaken::Wait(target.GetSafeHwnd())) << "the drag was not taken";
}

// The list indices whose picture or label reaches into the client area, in
// order. (A cell's bounds also take the empty spacing below its label, where
// nothing of the item is drawn.)
std::vector<int> RowsOnScreen(CThumbnailListCtrl& target)
{
    CRect client;
    target.GetClientRect(&client);
    std::vector<int> rows;
    for (int i = 0; i < target.GetItemCount(); ++i) {
        CRect shown, common;
        if (target.GetItemRect(i, &shown, LVIR_SELECTBOUNDS) && common.IntersectRect(&shown, &client))
            rows.push_back(i);
    }
    return rows;
}

TEST_F(ThumbnailListTest, DraggingTheScrollBoxDuringLoadingServesTheNewScreenBeforeTheRowsPassedOver)
{
    const std::string photos = MakePhotos("dragged", 400, 1600, 1200);
    list.m_thumbnailMode = 0;
    list.ShowFolder(photos.c_str());
    Pump(50);
    const std::vector<int> oldScreen = RowsOnScreen(list);
    ASSERT_FALSE(oldScreen.empty());

    // Icon cells are spaced wider than an item answers a hit test, so some
    // scroll positions put the top line between two rows. Find, before
    // loading, a drop line of the scroll box near the middle that does.
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(::GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &bar));
    const int middle = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
    int dropLine = -1;
    for (int y = middle; y < middle + 20 && dropLine < 0; ++y) {
        ASSERT_NO_FATAL_FAILURE(DragScrollBox(list, bar.rcScrollBar.top));
        ASSERT_EQ(0, list.GetScrollPos(SB_VERT));
        ASSERT_NO_FATAL_FAILURE(DragScrollBox(list, y));
        if (list.HitTest(CPoint(50, 0)) < 0)
            dropLine = y;
    }
    ASSERT_GE(dropLine, 0) << "no drop line puts the top of the client between rows";
    ASSERT_NO_FATAL_FAILURE(DragScrollBox(list, bar.rcScrollBar.top));
    ASSERT_EQ(0, list.GetScrollPos(SB_VERT));

    // The loader is held while the drag goes in, so that what it serves
    // after the drop does not hang on how long this thread took to handle
    // the drag: it takes the item lock for every record it reads or writes,
    // and this thread, holding the lock, still paints and drags (the lock is
    // reentrant).
    list.m_thumbnailMode = 1;
    {
        CSingleLock hold(&list.ItemLock(), TRUE);
        list.StartLoader();
        ASSERT_TRUE(list.IsLoaderRunning());
        ASSERT_NO_FATAL_FAILURE(DragScrollBox(list, dropLine));
    }
    ASSERT_LT(list.HitTest(CPoint(50, 0)), 0) << "the drop did not repeat the position found";
    const std::vector<int> newScreen = RowsOnScreen(list);
    ASSERT_FALSE(newScreen.empty());
    ASSERT_GT(newScreen.front(), oldScreen.back() + 100) << "the drag did not reach the middle";

    auto ready = [&](int row) {
        const ThumbnailItem* item = list.ItemOfRow(row);
        CSingleLock lock(&list.ItemLock(), TRUE);
        return item->thumbReady != 0;
    };
    auto screenReady = [&] {
        for (int row : newScreen)
            if (!ready(row))
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return screenReady() || !list.IsLoaderRunning(); }, 60000));
    // Counted at once: the loader goes on with the list order meanwhile.
    int passedOver = 0, passedOverReady = 0;
    for (int row = oldScreen.back() + 1; row < newScreen.front(); ++row) {
        ++passedOver;
        passedOverReady += ready(row) ? 1 : 0;
    }
    ASSERT_TRUE(screenReady());
    EXPECT_LT(2 * passedOverReady, passedOver)
        << passedOverReady << " of the " << passedOver << " items between the old screen and the new one came before "
        << "the new screen's " << newScreen.size() << " (" << newScreen.front() << ".." << newScreen.back() << ")";
    ASSERT_TRUE(WaitComplete(list));
}

}  // namespace
