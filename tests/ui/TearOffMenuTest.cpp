// Tear-off ids and the menu-layout cache: the id a popup item carries in its
// text, the pool that hands ids out of a range and marks menus with them,
// and the temporary files that keep each menu's customised bar layout.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <string>
#include "framework/String.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Reads by position because a popup item has no command id to look it up with. The raw text comes
// back, embedded id included, cut at 127 characters; the zeroed buffer makes a failed read come
// back as an empty string.
std::string MenuText(HMENU menu, int pos)
{
    char text[128] = {};
    ::GetMenuStringA(menu, (UINT)pos, text, (int)sizeof(text), MF_BYPOSITION);
    return text;
}

TEST(TearOffText, ExtractTakesTheIdAndLeavesTheVisibleText)
{
    // The literals are split after each "\x01" because a hex escape takes every hex digit that
    // follows it: "\x0112" would be one escape, and the "A" and "B" in the third row would be
    // swallowed the same way.
    struct Case
    {
        const char* what;
        const char* text;
        UINT id;
        const char* left;
    } cases[] = {
        {"id between two marks", "\x01" "12" "\x01" "&Tools", 12, "&Tools"},
        {"no closing mark keeps digits", "\x01" "12&Tools", 12, "12&Tools"},
        {"everything after the last mark", "\x01" "7" "\x01" "A" "\x01" "B", 7, "B"},
        {"only the mark", "\x01", 0, ""},
        {"plain text", "&Tools", 0, "&Tools"},
        {"mark not first", "&Tools\x01" "5" "\x01", 0, "&Tools\x01" "5" "\x01"},
        {"empty", "", 0, ""},
    };
    // The visible text is what follows the last mark, while the id is read right after the first.
    // In the third row 7 is the id, "A" is dropped and "B" stays. With a single mark the digits
    // serve both purposes, so 12 is returned and "12&Tools" is left.
    for (const Case& c : cases) {
        CString text(c.text);
        // The call returns the id and also rewrites the string it is given, so the text has to be
        // checked after it.
        EXPECT_EQ(CUITearOffIdPool::ExtractIdFromText(text), c.id) << c.what;
        EXPECT_STREQ((LPCSTR)text, c.left) << c.what;
    }
}

TEST(TearOffText, EmbeddedIdComesBackOut)
{
    CString text("&View");
    CUITearOffIdPool::EmbedIdInText(100, text);
    EXPECT_STREQ((LPCSTR)text, "\x01" "100" "\x01" "&View");
    EXPECT_EQ(CUITearOffIdPool::ExtractIdFromText(text), 100u);
    EXPECT_STREQ((LPCSTR)text, "&View");
}

TEST(TearOffPool, AllocateGivesTheLowestFreeIdUntilTheRangeIsExhausted)
{
    // Both ends belong to the range, so this pool has exactly three ids: 100, 101 and 102.
    CUITearOffIdPool pool(100, 102);
    pool.AdjustIdUse(100, TRUE);
    pool.AdjustIdUse(101, TRUE);
    // Allocating also counts the id as used. That is why the next call finds nothing free and
    // answers 0, the value that means no id.
    EXPECT_EQ(pool.AllocateId(), 102u);
    EXPECT_EQ(pool.AllocateId(), 0u) << "all three in use";
    pool.AdjustIdUse(101, FALSE);
    EXPECT_EQ(pool.AllocateId(), 101u) << "a released id is handed out again";

    // A range with 0 at either end, or with its first id above its last, holds no ids at all. An
    // id of 0 could not be told apart from the answer for an exhausted pool.
    struct Range
    {
        UINT first;
        UINT last;
    } empty[] = {{0, 102}, {100, 0}, {102, 100}};
    for (const Range& r : empty)
        EXPECT_EQ(CUITearOffIdPool(r.first, r.last).AllocateId(), 0u) << r.first << "-" << r.last;
}

TEST(TearOffPool, UseCountsNeverFallBelowZeroAndIgnoreIdsOutsideTheRange)
{
    CUITearOffIdPool pool(100, 102);
    // Releasing an unused id must leave its count at 0. If it went to -1, the two uses added next
    // would give 1 instead of 2.
    pool.AdjustIdUse(100, FALSE);
    EXPECT_EQ(pool.GetUseCount(100), 0);
    pool.AdjustIdUse(100, TRUE);
    pool.AdjustIdUse(100, TRUE);
    EXPECT_EQ(pool.GetUseCount(100), 2);
    // 99 and 103 are the nearest ids outside each end, where an off-by-one in the range check
    // would show.
    pool.AdjustIdUse(99, TRUE);
    pool.AdjustIdUse(103, TRUE);
    EXPECT_EQ(pool.GetUseCount(99), 0);
    EXPECT_EQ(pool.GetUseCount(103), 0);
    // 100 is still used twice, so the lowest free id is 101.
    EXPECT_EQ(pool.AllocateId(), 101u);
}

// Top level: "&File" (marked, with a marked "&Recent" inside and a plain
// "&Send"), "&Edit" (plain), "&View" (marked), "&Help" (marked).
class TearOffMenuTest : public ::testing::Test
{
protected:
    // MF_MENUBARBREAK is the mark that makes an item eligible for an id. Positions in the file
    // popup count the separator: "&Open" is 0, the separator 1, "&Recent" 2 and "&Send" 3.
    void SetUp() override
    {
        menu = ::CreateMenu();
        file = ::CreatePopupMenu();
        recent = ::CreatePopupMenu();
        send = ::CreatePopupMenu();
        edit = ::CreatePopupMenu();
        view = ::CreatePopupMenu();
        help = ::CreatePopupMenu();
        ::AppendMenuA(recent, MF_STRING, 1, "One");
        ::AppendMenuA(send, MF_STRING, 2, "Mail");
        ::AppendMenuA(file, MF_STRING, 3, "&Open");
        ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(file, MF_POPUP | MF_MENUBARBREAK, (UINT_PTR)recent, "&Recent");
        ::AppendMenuA(file, MF_POPUP, (UINT_PTR)send, "&Send");
        ::AppendMenuA(edit, MF_STRING, 4, "&Undo");
        ::AppendMenuA(view, MF_STRING, 5, "&Zoom");
        ::AppendMenuA(help, MF_STRING, 6, "&About");
        ::AppendMenuA(menu, MF_POPUP | MF_MENUBARBREAK, (UINT_PTR)file, "&File");
        ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)edit, "&Edit");
        ::AppendMenuA(menu, MF_POPUP | MF_MENUBARBREAK, (UINT_PTR)view, "&View");
        ::AppendMenuA(menu, MF_POPUP | MF_MENUBARBREAK, (UINT_PTR)help, "&Help");
    }
    // DestroyMenu also destroys the popups attached to a menu, so the top-level handle is the only
    // one to free.
    void TearDown() override { ::DestroyMenu(menu); }

    HMENU menu, file, recent, send, edit, view, help;
};

TEST_F(TearOffMenuTest, MarkedPopupsTakeIdsInOrderUntilTheRangeRunsOut)
{
    CUITearOffIdPool pool(100, 102);
    // The walk gives 100 to "&File", goes down into its popup and gives 101 to "&Recent", then
    // returns to the bar and gives 102 to "&View". Nothing is left for "&Help", whose text stays
    // as it was.
    pool.AssignMenuIds(menu);

    EXPECT_EQ(MenuText(menu, 0), "\x01" "100" "\x01" "&File");
    EXPECT_EQ(MenuText(file, 2), "\x01" "101" "\x01" "&Recent") << "sub-menus are walked before the next item";
    EXPECT_EQ(MenuText(file, 3), "&Send") << "not marked";
    EXPECT_EQ(MenuText(menu, 1), "&Edit") << "not marked";
    EXPECT_EQ(MenuText(menu, 2), "\x01" "102" "\x01" "&View");
    EXPECT_EQ(MenuText(menu, 3), "&Help") << "the range is exhausted";

    EXPECT_EQ(::GetSubMenu(menu, 0), file) << "the item keeps its sub-menu";
    EXPECT_EQ(::GetSubMenu(file, 2), recent);
    // For an item that opens a popup, GetMenuState puts flags in the low byte and the number of
    // popup items in the high byte, so the mark has to be masked out, not compared with the whole
    // value.
    EXPECT_TRUE(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_MENUBARBREAK) << "and its tear-off mark";
    EXPECT_EQ(::GetMenuItemCount(menu), 4);

    pool.ReleaseMenuIds(file);
    EXPECT_EQ(pool.GetUseCount(101), 0) << "the id inside the released menu";
    EXPECT_EQ(pool.GetUseCount(100), 1) << "the menu's own item belongs to its parent";
    EXPECT_EQ(pool.GetUseCount(102), 1);

    // 100 and 102 are still in use at this point, which leaves 101 as the only id to hand out.
    pool.AssignMenuIds(menu);
    EXPECT_EQ(MenuText(menu, 0), "\x01" "100" "\x01" "&File") << "an item with an id keeps it";
    EXPECT_EQ(MenuText(menu, 3), "\x01" "101" "\x01" "&Help") << "the freed id goes to the next marked item";

    // A null menu releases the whole pool, not the ids of one menu.
    pool.ReleaseMenuIds(nullptr);
    for (UINT id = 100; id <= 102; id++)
        EXPECT_EQ(pool.GetUseCount(id), 0) << id;
}

// ---- The menu-layout cache ------------------------------------------------

HANDLE FailToOpen(LPCSTR)
{
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

// The cache under test is one global object, so each test points it at a private folder and
// TearDown puts its settings back. Otherwise a folder, an opener or open files would carry over
// into the next test.
class MenuBarCacheTest : public ::testing::Test
{
protected:
    // As a member it is constructed before SetUp runs, so the application object already exists
    // when AfxWinInit is called.
    CWinApp app{"OrvaneMenuBarCache"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        GetCommandImageMap()->Clear();
        // A stored library version older than the items' visible field.
        workspace.dataVersionMajor = 2;
        // Hidden items still have to come back hidden with 2.20 set here, so a cached layout must
        // not lose that field because of the stored version.
        workspace.dataVersionMinor = 20;
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPath ends its result with a backslash, so none is added. The process id keeps
        // runs at the same time apart, which the exact file counts rely on.
        folder = std::string(temp) + "orvane-cache-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(folder.c_str(), nullptr);
        g_menuBarFileCache.SetTempFolder(folder.c_str());
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(30, 30, 530, 330)));
        menuA = ::CreateMenu();
        menuB = ::CreateMenu();
    }
    void TearDown() override
    {
        // The files have to go first, since RemoveDirectory fails on a folder that is not empty.
        // The two null settings after it restore the default folder and opener.
        g_menuBarFileCache.CloseAll();
        g_menuBarFileCache.SetTempFolder(nullptr);
        g_menuBarFileCache.SetTempFileOpener(nullptr);
        ::RemoveDirectoryA(folder.c_str());
        ::DestroyMenu(menuA);
        ::DestroyMenu(menuB);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    // ids: 0 a separator; a negative id a hidden item.
    void MakeBar(CUIToolBar& bar, std::initializer_list<int> ids)
    {
        // ASSERT_TRUE returns only from this helper, not from the test that called it, and it
        // needs a function returning void.
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        for (int id : ids) {
            if (id == 0) {
                bar.InsertSeparator();
                continue;
            }
            // The sign only says whether the item is shown: -2 makes a hidden item with id 2.
            CUIToolbarButton* item = new CUIToolbarButton((UINT)(id < 0 ? -id : id), -1, "Item");
            item->SetVisible(id > 0);
            bar.InsertButton(item);
        }
    }
    // "1,|,-2": ids, "|" a separator, "-" a hidden item.
    static std::string Layout(CUIToolBar& bar)
    {
        std::string s;
        for (int i = 0; i < bar.GetButtonCount(); i++) {
            CUIToolbarButton* item = bar.GetButton(i);
            if (!s.empty())
                s += ",";
            if (item->IsSeparator())
                s += "|";
            else
                s += (item->IsVisible() ? "" : "-") + std::to_string(item->m_nID);
        }
        return s;
    }
    static int CountCacheFiles(const std::string& dir)
    {
        WIN32_FIND_DATAA data;
        // No match and a missing folder both give an invalid handle, counted as 0. Otherwise the
        // first match is already in data, so the loop counts before it asks for the next one.
        HANDLE find = ::FindFirstFileA((dir + "\\UIT*.tmp").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        int count = 0;
        do
            count++;
        while (::FindNextFileA(find, &data));
        ::FindClose(find);
        return count;
    }
    // Loads into a new bar without items, so whatever the layout string shows came from the cache.
    // An empty layout would give an empty string, distinct from "not loaded".
    std::string Reloaded(HMENU menu)
    {
        CUIToolBar bar;
        MakeBar(bar, {});
        if (!g_menuBarFileCache.LoadMenuBar(menu, &bar))
            return "not loaded";
        std::string layout = Layout(bar);
        bar.DestroyWindow();
        return layout;
    }

    CUIWorkspace workspace;
    CTestDockFrame* frame = nullptr;
    std::string folder;
    HMENU menuA = nullptr;
    HMENU menuB = nullptr;
};

TEST_F(MenuBarCacheTest, LayoutComesBackWithItsHiddenItem)
{
    CUIToolBar bar;
    MakeBar(bar, {1, 0, -2, 3});
    ASSERT_EQ(Layout(bar), "1,|,-2,3");
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &bar));
    EXPECT_FALSE(g_menuBarFileCache.IsArchiving()) << "the flag is set only while archiving";
    EXPECT_EQ(CountCacheFiles(folder), 1);

    EXPECT_EQ(Reloaded(menuA), "1,|,-2,3");
    EXPECT_EQ(Reloaded(menuA), "1,|,-2,3") << "a file can be read again";
    EXPECT_EQ(Reloaded(menuB), "not loaded") << "another menu has no layout";
}

TEST_F(MenuBarCacheTest, FilesGoToTheUsersTemporaryFolderByDefault)
{
    g_menuBarFileCache.SetTempFolder(nullptr);
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // Other programs use this folder too, so the test compares with a starting count and does not
    // expect exactly one file.
    const int before = CountCacheFiles(temp);
    CUIToolBar bar;
    MakeBar(bar, {1});
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &bar));
    EXPECT_EQ(CountCacheFiles(temp), before + 1);
    EXPECT_TRUE(g_menuBarFileCache.RemoveMenu(menuA));
    EXPECT_EQ(CountCacheFiles(temp), before) << "the file goes with its handle";
    EXPECT_FALSE(g_menuBarFileCache.RemoveMenu(menuA)) << "no entry left";
}

TEST_F(MenuBarCacheTest, StoringAgainLeavesOneFileWithTheLaterLayout)
{
    CUIToolBar first, second;
    MakeBar(first, {1, 2, 3});
    MakeBar(second, {3, -1});
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &first));
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &second));
    EXPECT_EQ(CountCacheFiles(folder), 1);
    EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 1);
    EXPECT_EQ(Reloaded(menuA), "3,-1");
}

TEST_F(MenuBarCacheTest, FailedStoresKeepTheEarlierLayout)
{
    CUIToolBar kept;
    MakeBar(kept, {1, -2});
    struct Case
    {
        const char* what;
        const char* folder;   // null: the test folder
        // A null opener selects the cache's own way of opening files.
        CUIMenuBarFileCache::TempFileOpener opener;
        bool emptyBar;
    } cases[] = {
        {"a bar without items", nullptr, nullptr, true},
        {"a folder that does not exist", "C:\\no\\such\\folder", nullptr, false},
        {"a file that cannot be opened", nullptr, FailToOpen, false},
    };
    for (const Case& c : cases) {
        // Every round stores the kept layout again under working settings, so each case starts
        // with one good entry that the failing store could damage.
        ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &kept)) << c.what;
        g_menuBarFileCache.SetTempFolder(c.folder != nullptr ? c.folder : folder.c_str());
        g_menuBarFileCache.SetTempFileOpener(c.opener);
        CUIToolBar later;
        if (c.emptyBar)
            MakeBar(later, {});
        else
            MakeBar(later, {5});
        EXPECT_FALSE(g_menuBarFileCache.StoreMenuBar(menuA, &later)) << c.what;
        // The settings are restored before the checks. The single file counted below is the kept
        // layout's own, so the failed store neither removed it nor added another.
        g_menuBarFileCache.SetTempFolder(folder.c_str());
        g_menuBarFileCache.SetTempFileOpener(nullptr);
        EXPECT_EQ(CountCacheFiles(folder), 1) << c.what << ": no file left behind";
        EXPECT_EQ(Reloaded(menuA), "1,-2") << c.what;
    }
}

TEST_F(MenuBarCacheTest, ShutdownLeavesNoFile)
{
    CUIToolBar bar;
    MakeBar(bar, {1, 2});
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuA, &bar));
    // Entries go by menu handle, so the same bar stored for two menus takes two files.
    ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(menuB, &bar));
    EXPECT_EQ(CountCacheFiles(folder), 2);

    // TearDown calls CloseAll again after this, so closing a cache that is already empty has to be
    // harmless.
    ShutdownUILibrary();
    EXPECT_EQ(CountCacheFiles(folder), 0);
    EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 0);
    EXPECT_EQ(Reloaded(menuA), "not loaded");
}

} // namespace
