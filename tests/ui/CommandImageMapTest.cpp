// The command image map (which image a command has, which commands show
// text only, and the registry form of that list) and the command usage
// counter (what is counted, when a command is frequent, its archive bytes).
#include "UiTestSupport.h"

#include <string.h>

#include "tests/framework/ArchiveBytes.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"

using namespace uitest;

namespace {

// Checks the command image map and the usage counter by what they return and by the exact bytes
// they store. The registry tests write or read raw values under a test key, so loading and saving
// are each compared with bytes built by hand with AppendLE32, low byte first, rather than only
// with each other. Most tests work on a local map or counter. Those that touch shared state,
// namely the single image map, the installed filter and the toolbars' own counter, put the filter
// back or clear what they filled, because other tests in the same process see it too.
void AppendLE32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((BYTE)(v >> (8 * i)));
}

// Copies the list in its own order, so that comparing the vectors checks order and duplicates as
// well as membership. GetNext returns the id at pos and moves pos on, which ends the loop with a
// null position; an empty list gives an empty vector.
std::vector<UINT> TextOnlyIds(const CCommandImageMap& map)
{
    std::vector<UINT> ids;
    const CCommandIdList& list = map.GetTextOnlyCommands();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        ids.push_back(list.GetNext(pos));
    return ids;
}

// ---- Images ---------------------------------------------------------------------

TEST(CommandImageMap, ACommandHasAnImageInOneMapOnly)
{
    CCommandImageMap map;
    map.SetCommandImage(100, 3, FALSE);
    map.SetCommandImage(200, 7, TRUE);

    // The rows run in order on one map, and each sees what the earlier ones left. Command 100
    // still has standard image 3 after the refused user image 9, and only the third row turns it
    // into 4. Moving a row changes what the later ones must expect.
    struct Case
    {
        const char* what;
        UINT command;
        int image;
        BOOL user;
        int expectStandard;
        int expectUser;
    } cases[] = {
        {"user image over a standard one is refused", 100, 9, TRUE, 3, -1},
        {"standard image over a user one is refused", 200, 9, FALSE, -1, 7},
        {"standard image is replaced", 100, 4, FALSE, 4, -1},
        {"user image is replaced", 200, 8, TRUE, -1, 8},
        {"command 0 is ignored", 0, 1, FALSE, -1, -1},
        {"command -1 is ignored", (UINT)-1, 1, TRUE, -1, -1},
        {"a new standard image", 300, 0, FALSE, 0, -1},
    };
    for (const Case& c : cases) {
        map.SetCommandImage(c.command, c.image, c.user);
        EXPECT_EQ(map.GetCommandImage(c.command, FALSE), c.expectStandard) << c.what;
        EXPECT_EQ(map.GetCommandImage(c.command, TRUE), c.expectUser) << c.what;
    }

    // Command 200 holds user image 8 by now. Clearing it is what lets the standard image 5 in,
    // which the second row above was refused.
    map.ClearUserImage(200);
    EXPECT_EQ(map.GetCommandImage(200, TRUE), -1) << "ClearUserImage left the user image";
    map.SetCommandImage(200, 5, FALSE);
    EXPECT_EQ(map.GetCommandImage(200, FALSE), 5) << "a cleared user image still blocks a standard one";

    map.Clear();
    EXPECT_EQ(map.GetStandardImageCount() + map.GetUserImageCount(), 0);
}

TEST(CommandImageMap, GlobalLookupAnswersThroughTheSingleInstance)
{
    CCommandImageMap* map = GetCommandImageMap();
    ASSERT_EQ(map, GetCommandImageMap());
    // The instance outlives this test. An image of the other kind left for 40001 or 40002 would
    // make the calls below be refused, so the map is emptied first, and again at the end for the
    // tests that follow.
    map->Clear();
    map->SetCommandImage(40001, 12, FALSE);
    map->SetCommandImage(40002, 2, TRUE);
    EXPECT_EQ(CommandToImage(40001, FALSE), 12);
    EXPECT_EQ(CommandToImage(40002, TRUE), 2);
    // -1 answers both for a command whose image is of the other kind and for one that has no image
    // at all.
    EXPECT_EQ(CommandToImage(40002, FALSE), -1);
    EXPECT_EQ(CommandToImage(40003, FALSE), -1);
    map->Clear();
}

TEST(CommandImageMap, TextOnlyListKeepsOrderAndNoDuplicates)
{
    CCommandImageMap map;
    map.SetTextOnly(5);
    map.SetTextOnly(3);
    // Adding 5 again neither repeats it nor moves it to the end: the list reads 5, 3, 9.
    map.SetTextOnly(5);
    map.SetTextOnly(9);
    EXPECT_EQ(TextOnlyIds(map), (std::vector<UINT>{5, 3, 9}));
    // With TRUE as the second argument the call takes the command off the list.
    map.SetTextOnly(3, TRUE);
    map.SetTextOnly(42, TRUE); // absent: nothing
    EXPECT_EQ(TextOnlyIds(map), (std::vector<UINT>{5, 9}));
    EXPECT_TRUE(map.IsTextOnly(9));
    EXPECT_FALSE(map.IsTextOnly(3));
}

// ---- Registry state -------------------------------------------------------------

class CommandImageMapState : public RegistryFixture
{
protected:
    CommandImageMapState() : RegistryFixture("OrvaneCommandMapTest") {}
    CString Profile() const { return BuildRegistryKeyPath("Browser", nullptr); }
    // Spelled out by hand, so that the raw reads and writes do not depend on how the map itself
    // builds its path.
    std::string RawKey() const { return Base() + "\\Browser\\ORCommandManager"; }
};

TEST_F(CommandImageMapState, TextOnlyListIsStoredAsCountedIds)
{
    CCommandImageMap map;
    map.SetTextOnly(17020);
    map.SetTextOnly(0x12345678);
    ASSERT_TRUE(map.SaveState(Profile()));
    RawValue raw = ReadRaw(RawKey(), "CommandsWithoutImages");
    ASSERT_TRUE(raw.found) << "not written to <profile>ORCommandManager";
    EXPECT_EQ(raw.type, (DWORD)REG_BINARY);
    // The count comes first in two bytes, then each id in four, low byte first. 17020 is 0x427C
    // and so is stored as 7C 42 00 00.
    EXPECT_EQ(raw.bytes, (Bytes{0x02, 0x00, 0x7C, 0x42, 0, 0, 0x78, 0x56, 0x34, 0x12})) << Hex(raw.bytes);

    CCommandImageMap loaded;
    // A load that appended to the list would leave this 1 in front of the two stored ids.
    loaded.SetTextOnly(1);
    ASSERT_TRUE(loaded.LoadState(Profile()));
    EXPECT_EQ(TextOnlyIds(loaded), (std::vector<UINT>{17020, 0x12345678})) << "the old list was not replaced";
}

TEST_F(CommandImageMapState, WithoutAProfileTheToolbarSectionIsUsed)
{
    CCommandImageMap map;
    map.SetTextOnly(7);
    ASSERT_TRUE(map.SaveState());
    EXPECT_TRUE(ReadRaw(Base() + "\\ORToolBars\\ORCommandManager", "CommandsWithoutImages").found);
}

TEST_F(CommandImageMapState, FailedLoadsKeepOrEmptyTheListAsDocumented)
{
    // Count 3 but only one id.
    Bytes damaged = {0x03, 0x00, 0x01, 0, 0, 0};
    struct Case
    {
        const char* what;
        bool writeKey;
        Bytes value;
        BOOL result;
        std::vector<UINT> after;
    } cases[] = {
        {"missing key keeps the list", false, {}, FALSE, {11, 12}},
        {"damaged value empties the list", true, damaged, FALSE, {}},
        {"empty list loads", true, {0x00, 0x00}, TRUE, {}},
    };
    for (const Case& c : cases) {
        // Each row starts without a stored value, so the missing key is really missing and no row
        // reads what another wrote.
        DeleteTree(Base());
        if (c.writeKey) {
            ASSERT_TRUE(WriteRaw(RawKey(), "CommandsWithoutImages", REG_BINARY, c.value));
        }
        CCommandImageMap map;
        map.SetTextOnly(11);
        map.SetTextOnly(12);
        EXPECT_EQ(map.LoadState(Profile()), c.result) << c.what;
        EXPECT_EQ(TextOnlyIds(map), c.after) << c.what;
    }
}

// A list as long as the bound of stored tables loads and is saved back byte
// for byte; a longer one (here in the escaped count form) is damage: the
// load fails and empties the list, and the next save writes what the
// program has.
TEST_F(CommandImageMapState, ListsBeyondAnyRealTableAreDamaged)
{
    struct Case
    {
        uint32_t count;
        bool escaped;
        BOOL loads;
    } cases[] = {
        {CUIRegistry::maxStoredEntries, false, TRUE},
        {CUIRegistry::maxStoredEntries + 1, false, FALSE},
        {0xFFFF, true, FALSE},
    };
    for (const Case& c : cases) {
        Bytes value;
        // A count is normally two bytes, but FF FF there announces a four-byte count behind it.
        // 0xFFFF itself therefore has to take the long form, FF FF FF FF 00 00.
        if (c.escaped) {
            value = {0xFF, 0xFF};
            AppendLE32(value, c.count);
        } else {
            value = {(BYTE)c.count, (BYTE)(c.count >> 8)};
        }
        // Every announced id is really written, so a refused load is due to the size of the count
        // and not to bytes that run out.
        for (uint32_t i = 0; i < c.count; i++)
            AppendLE32(value, 1000 + i);
        DeleteTree(Base());
        ASSERT_TRUE(WriteRaw(RawKey(), "CommandsWithoutImages", REG_BINARY, value));

        CCommandImageMap map;
        // Makes emptying visible: after a failed load the count must be 0, where an untouched list
        // would give 1.
        map.SetTextOnly(7);
        EXPECT_EQ(map.LoadState(Profile()), c.loads) << c.count;
        EXPECT_EQ(map.GetTextOnlyCommands().GetCount(), c.loads ? (INT_PTR)c.count : 0) << c.count;
        ASSERT_TRUE(map.SaveState(Profile()));
        RawValue raw = ReadRaw(RawKey(), "CommandsWithoutImages");
        if (c.loads)
            EXPECT_TRUE(raw.bytes == value) << "the saved list differs from the loaded one: " << Hex(raw.bytes);
        else
            EXPECT_EQ(Hex(raw.bytes), Hex(Bytes{0x00, 0x00})) << c.count;
    }
}

// ---- Usage counter ----------------------------------------------------------------

TEST(CommandUsageStats, OnlyOrdinaryCommandsAreCounted)
{
    // Most rows sit at the edges of the excluded ranges: 0xE11F is left out and 0xE120 counted,
    // 0xF1EF left out and 0xF1F0 counted, 0xFEFF counted and 0xFF00 left out. There is no plain
    // upper limit, as (UINT)-102 is 0xFFFFFF9A and counts while 0x7FFFFFFF does not.
    struct Case
    {
        UINT command;
        bool counted;
    } cases[] = {
        {0, false},          {(UINT)-1, false},   {0xE110, false}, {0xE11F, false}, {0xE120, true},
        {0xF000, false},     {0xF060, false},     {0xF1EF, false}, {0xF1F0, true},  {0xFF00, false},
        {0x7FFFFFFF, false}, {0xFEFF, true},      {0xE210, false}, {0xE21F, false}, {0xE20F, true},
        {(UINT)-102, true},  {33000, true},
    };
    for (const Case& c : cases) {
        CCommandUsageStats stats;
        stats.AddUse(c.command);
        EXPECT_EQ(stats.GetUseCount(c.command), c.counted ? 1u : 0u) << "command 0x" << std::hex << c.command;
        EXPECT_EQ(stats.GetTotal(), c.counted ? 1u : 0u) << "command 0x" << std::hex << c.command;
    }
}

// A filter answers TRUE for a command that must not be counted.
BOOL RefuseCommand500(UINT commandId)
{
    return commandId == 500;
}

TEST(CommandUsageStats, TheInstalledFilterRemovesCommandsFromCounting)
{
    // The call hands back the filter installed before. It has to be kept and set again at the end,
    // or command 500 would stay uncounted in later tests.
    CommandUseFilter old = SetCommandUseFilter(RefuseCommand500);
    CCommandUsageStats stats;
    stats.AddUse(500);
    stats.AddUse(501);
    EXPECT_EQ(stats.GetUseCount(500), 0u) << "a command the filter excludes was counted";
    EXPECT_EQ(stats.GetUseCount(501), 1u);
    SetCommandUseFilter(old);
}

TEST(CommandUsageStats, ToolsMenuCommandIsLeftOutWhileTheToolsManagerExists)
{
    // Installed before the tools manager is made, so that the block below shows the manager's own
    // rule working together with an earlier filter instead of replacing it.
    CommandUseFilter old = SetCommandUseFilter(RefuseCommand500);
    CCommandUsageStats stats;
    {
        // The inner block sets the manager's lifetime. Its end must undo the manager's rule and
        // leave the earlier filter in force, which the uses added after the block check.
        CUserToolsManager tools(41001, 41003);
        tools.SetPlaceholderCommand(41010);
        for (UINT command : {41010u, 41001u, 500u})
            stats.AddUse(command);
        EXPECT_EQ(stats.GetUseCount(41010), 0u) << "the tools menu command was counted";
        EXPECT_EQ(stats.GetUseCount(41001), 1u) << "a tool's own command counts";
        EXPECT_EQ(stats.GetUseCount(500), 0u) << "the filter installed before still applies";
    }
    stats.AddUse(41010);
    stats.AddUse(500);
    EXPECT_EQ(stats.GetUseCount(41010), 1u) << "without the manager the command is an ordinary one";
    EXPECT_EQ(stats.GetUseCount(500), 0u) << "the earlier filter is back";
    SetCommandUseFilter(old);
}

TEST(CommandUsageStats, ToolbarBasicCommandsAreNotCounted)
{
    CUIToolBar::AddBasicCommand(4321);
    CCommandUsageStats stats;
    stats.AddUse(4321);
    stats.AddUse(4322);
    EXPECT_EQ(stats.GetUseCount(4321), 0u) << "a toolbar basic command was counted";
    EXPECT_EQ(stats.GetUseCount(4322), 1u) << "an ordinary command next to a basic one was not counted";
    EXPECT_EQ(stats.GetTotal(), 1u);

    // The toolbars record uses through this entry point.
    CUIToolBar::GetUsageStats().Reset();
    // This counter is shared by the toolbars, hence the reset before and after: uses recorded
    // elsewhere would spoil the expected 0 and 1.
    CUIToolBar::RecordCommandUse(4321);
    CUIToolBar::RecordCommandUse(4322);
    EXPECT_EQ(CUIToolBar::GetUsageStats().GetUseCount(4321), 0u) << "RecordCommandUse counted a basic command";
    EXPECT_EQ(CUIToolBar::GetUsageStats().GetUseCount(4322), 1u);
    CUIToolBar::GetUsageStats().Reset();
}

TEST(CommandUsageStats, FrequentMeansMoreThanFivePercent)
{
    // The rows fit a percentage cut to a whole number and then compared with 5. One use of 19 is
    // 5.26 percent, cut to 5, and not frequent; one of 16 is 6.25, cut to 6, and frequent. With no
    // uses at all the answer is FALSE, so a total of 0 must not be divided by.
    struct Case
    {
        UINT uses;
        UINT total;
        bool frequent;
    } cases[] = {
        {5, 100, false}, {6, 100, true}, {1, 21, false}, {1, 19, false}, {1, 16, true}, {0, 0, false}, {3, 3, true},
    };
    for (const Case& c : cases) {
        CCommandUsageStats stats;
        for (UINT i = 0; i < c.uses; i++)
            stats.AddUse(1000);
        // Command 2000 only fills the total up: 6 of 100 means 6 uses of 1000 and 94 of 2000.
        for (UINT i = c.uses; i < c.total; i++)
            stats.AddUse(2000);
        EXPECT_EQ(stats.IsFrequentlyUsed(1000) != FALSE, c.frequent) << c.uses << " of " << c.total;
        EXPECT_TRUE(stats.HasEnoughData());
    }
}

TEST(CommandUsageStats, ArchiveHoldsTotalThenEntriesInBucketOrder)
{
    CCommandUsageStats stats;
    // Buckets are (id / 16) mod 17: 0x20 -> 2, 0x10 -> 1, 0x120 -> 1 (the
    // newer key first within a bucket).
    stats.AddUse(0x20);
    stats.AddUse(0x10);
    stats.AddUse(0x10);
    stats.AddUse(0x120);
    // The total 4 takes four bytes and the number of entries, 3, takes two. Pairs of id and count
    // follow, four bytes each, which makes 30 bytes.
    Bytes expected = {4, 0, 0, 0, 3, 0};
    for (uint32_t v : {0x120u, 1u, 0x10u, 2u, 0x20u, 1u})
        AppendLE32(expected, v);
    Bytes bytes = archivebytes::Store([&](CArchive& ar) { stats.ArchiveState(ar); });
    EXPECT_EQ(bytes, expected) << Hex(bytes);

    CCommandUsageStats loaded;
    loaded.AddUse(0x999);
    ASSERT_EQ(archivebytes::Load(expected, [&](CArchive& ar) { loaded.ArchiveState(ar); }), CArchiveException::none);
    EXPECT_EQ(loaded.GetTotal(), 4u);
    EXPECT_EQ(loaded.GetUseCount(0x10), 2u);
    EXPECT_EQ(loaded.GetUseCount(0x120), 1u);
    EXPECT_EQ(loaded.GetUseCount(0x999), 0u) << "counts from before the load survived it";

    // Leaves 24 of the 30 bytes: two whole entries and half of the third id. The end is thus met
    // after entries have been read, and the counter must still hold its former counts.
    Bytes truncated(expected.begin(), expected.end() - 6);
    EXPECT_EQ(archivebytes::Load(truncated, [&](CArchive& ar) { loaded.ArchiveState(ar); }), CArchiveException::endOfFile);
    EXPECT_EQ(loaded.GetTotal(), 4u) << "a damaged archive changed the counter";
    EXPECT_EQ(loaded.GetUseCount(0x10), 2u) << "a damaged archive changed the counter";

    loaded.Reset();
    EXPECT_EQ(loaded.GetTotal(), 0u);
    EXPECT_EQ(loaded.GetUseCount(0x10), 0u);
}

} // namespace
