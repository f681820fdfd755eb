// The mouse manager: view registration, double-click assignments and the
// "Mouse" value the workspace saves and loads, checked byte by byte.
#include "UiTestSupport.h"
#include "CustomizePageInput.h"

#include <map>

#include "ui/customize/MouseManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Exercises the mouse manager's table from view ids to command ids, in memory and through the
// registry. The registry tests go round the manager on one side: they write with it and inspect
// the raw bytes, or store raw bytes and read them with it. The stored form is a 32-bit count
// followed by a view and command pair for each entry, low byte first. Cases share one registry
// base, so the table-driven tests delete that tree before each case.
class MouseManagerTest : public RegistryFixture
{
protected:
    MouseManagerTest() : RegistryFixture("OrvaneMouseTest") {}
    // The section path the workspace would pass: used unchanged.
    std::string Section() const { return Base() + "\\Browser\\"; }
};

// The caller must make sure that four bytes are there. The top byte is cast before the shift
// because 0x80 and above would not fit a signed int: 01 00 00 80 gives 0x80000001.
UINT Le32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((UINT)b[at + 3] << 24);
}

TEST(MouseManager, BecomesTheProcessManagerWhileAlive)
{
    {
        CUIMouseManager manager;
        EXPECT_EQ(&manager, g_mouseManager);
    }
    EXPECT_EQ(nullptr, g_mouseManager);
}

TEST(MouseManager, ViewsAndCommands)
{
    CUIMouseManager manager;
    manager.AddView(7, "Thumbnails", 130);
    manager.AddView(9, "Image", 0);
    EXPECT_EQ(7, manager.GetViewIdByName("Thumbnails"));
    EXPECT_EQ(-1, manager.GetViewIdByName("Folders"));
    EXPECT_EQ(130u, manager.GetViewIconId(7));
    EXPECT_EQ(0u, manager.GetViewIconId(9));
    CStringList names;
    // The final count of 2 can only come out if GetViewNames empties the list before filling it.
    names.AddTail("stale");
    manager.GetViewNames(names);
    EXPECT_EQ(2, names.GetCount());
    EXPECT_NE(nullptr, names.Find("Image"));
    EXPECT_NE(nullptr, names.Find("Thumbnails"));

    EXPECT_EQ(0u, manager.CommandForView(7));
    manager.SetCommandForView(7, 32771);
    EXPECT_EQ(32771u, manager.CommandForView(7));
    // Command 0 removes the entry instead of storing a zero, which the count of 0 below confirms.
    manager.SetCommandForView(7, 0);
    EXPECT_EQ(0u, manager.CommandForView(7));
    EXPECT_EQ(0, manager.GetCommandCount());
}

TEST_F(MouseManagerTest, WritesCountThenViewAndCommandPairs)
{
    struct Case
    {
        const char* name;
        std::map<UINT, UINT> commands;
    };
    const Case cases[] = {
        {"none", {}},
        {"one", {{7, 32771}}},
        {"three", {{7, 32771}, {9, 0xE103}, {0x80000001u, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(Base());
        CUIMouseManager manager;
        for (const auto& entry : c.commands)
            manager.SetCommandForView(entry.first, entry.second);
        ASSERT_TRUE(manager.WriteToRegistry(Section().c_str()));
        RawValue raw = ReadRaw(Section(), "Mouse");
        ASSERT_TRUE(raw.found);
        EXPECT_EQ((DWORD)REG_BINARY, raw.type);
        // Three entries make 4 + 24 = 28 bytes. A wrong size ends the test here, before Le32 would
        // index past the end.
        ASSERT_EQ(4 + 8 * c.commands.size(), raw.bytes.size()) << Hex(raw.bytes);
        EXPECT_EQ(c.commands.size(), Le32(raw.bytes, 0));
        // Pairs follow the map's own order: compare as a set of pairs.
        std::map<UINT, UINT> stored;
        // The pair at index 1 has its view at offset 12 and its command at 16.
        for (size_t i = 0; i < c.commands.size(); i++)
            stored[Le32(raw.bytes, 4 + 8 * i)] = Le32(raw.bytes, 8 + 8 * i);
        EXPECT_EQ(c.commands, stored);
    }
}

TEST_F(MouseManagerTest, ReadsStoredValue)
{
    struct Case
    {
        const char* name;
        bool write;
        Bytes value;
        BOOL result;
        std::map<UINT, UINT> after; // starting from {5 -> 100, 6 -> 200}
    };
    // A value is accepted only if its size matches its count exactly. A count of 3 needs 28 bytes
    // and gets 16; a count of 1 needs 12 and gets 16. The count 0x7FFFFFFF would need over 17
    // billion bytes, more than 32-bit arithmetic can hold.
    const Case cases[] = {
        {"N = 0 empties", true, Le32s({0}), TRUE, {}},
        {"two entries replace", true, Le32s({2, 7, 32771, 9, 57603}), TRUE, {{7, 32771}, {9, 57603}}},
        {"short value changes nothing", true, Le32s({3, 7, 32771, 9}), FALSE, {{5, 100}, {6, 200}}},
        {"junk after the pairs changes nothing", true, Le32s({1, 7, 32771, 0}), FALSE, {{5, 100}, {6, 200}}},
        {"a count no table reaches changes nothing", true, Le32s({0x7FFFFFFF, 7, 32771}), FALSE,
         {{5, 100}, {6, 200}}},
        {"missing value changes nothing", false, {}, FALSE, {{5, 100}, {6, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(Base());
        if (c.write)
            ASSERT_TRUE(WriteRaw(Section(), "Mouse", REG_BINARY, c.value));
        CUIMouseManager manager;
        // Filled before reading, so that a refused value can be seen to leave both entries alone
        // and an accepted one to replace them.
        manager.SetCommandForView(5, 100);
        manager.SetCommandForView(6, 200);
        EXPECT_EQ(c.result, manager.ReadFromRegistry(Section().c_str()));
        // The size is compared as well, since the lookups below would not notice an old entry left
        // beside the new ones.
        EXPECT_EQ((int)c.after.size(), manager.GetCommandCount());
        for (const auto& entry : c.after)
            EXPECT_EQ(entry.second, manager.CommandForView(entry.first)) << "view " << entry.first;
    }
}

TEST_F(MouseManagerTest, EmptySectionUsesTheManagersOwnKeyAndRoundTrips)
{
    CUIMouseManager first;
    first.SetCommandForView(3, 40001);
    first.SetCommandForView(4, 40002);
    ASSERT_TRUE(first.WriteToRegistry(""));
    RawValue raw = ReadRaw(Base() + "\\UIMouseManager", "Mouse");
    ASSERT_TRUE(raw.found);
    // Two entries: 4 + 2 * 8 bytes.
    EXPECT_EQ(20u, raw.bytes.size());

    // Empties the table, so the commands found after reading can only have come from the registry.
    first.SetCommandForView(3, 0);
    first.SetCommandForView(4, 0);
    // Written with an empty section and read with a null one: both must lead to the same key.
    ASSERT_TRUE(first.ReadFromRegistry(nullptr));
    EXPECT_EQ(40001u, first.CommandForView(3));
    EXPECT_EQ(40002u, first.CommandForView(4));
    EXPECT_EQ(2, first.GetCommandCount());
}

} // namespace
