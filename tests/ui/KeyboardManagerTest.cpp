// The keyboard manager on the menu test frame: the stored "Accelerators"
// records (6 bytes per entry) going out and coming back, shortcut texts in
// the keyboard driver's key names, replacing and emptying a frame's table
// (the keys then typed through the message loop run the new commands and
// the removed ones nothing), and the mnemonic key rules.
#include "UiTestSupport.h"
#include "DamagedValues.h"
#include "MenuTestFrame.h"

#include <stdio.h>
#include <string>
#include <vector>

#include "ui/customize/KeyboardManager.h"
#include "ui/customize/KeyboardServices.h"
#include "ui/frame/Registry.h"
#include "framework/DocTemplate.h"

using namespace uitest;

namespace {

// The driver's own name of a key, as the formatter asks for it.
std::string DriverKeyName(UINT vk)
{
    LONG param = (LONG)((::MapVirtualKeyA(vk, 0) << 16) + 1);
    if (vk >= VK_PRIOR && vk <= VK_HELP)
        param |= 1 << 24;
    char name[50] = {};
    ::GetKeyNameTextA(param, name, (int)sizeof(name));
    return name;
}

// Texts compared as the driver spells them, ignoring letter case (the
// formatter capitalises only the first letter of a name).
void ExpectSameKeys(const CString& actual, const std::string& expected, const char* what)
{
    EXPECT_EQ(::lstrcmpiA(actual, expected.c_str()), 0) << what << ": \"" << (LPCSTR)actual << "\" vs \""
                                                        << expected << "\"";
    if (!actual.IsEmpty() && ::IsCharAlphaA(actual[0]))
        EXPECT_TRUE(::IsCharUpperA(actual[0])) << what << ": a name starts upper-case";
}

std::string CtrlPlus(const std::string& key) { return DriverKeyName(VK_CONTROL) + "+" + key; }

std::vector<ACCEL> Entries(HACCEL table) { return CUIAccelManager::CopyEntries(table); }

bool SameEntries(const std::vector<ACCEL>& a, const std::vector<ACCEL>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd)
            return false;
    return true;
}

class KeyboardManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        section = "SOFTWARE\\OrvaneTests\\" + UniqueTitle("Keyboard") + "\\";
        DeleteTree(section.substr(0, section.size() - 1));
        frame = NewFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        for (CMenuTestFrame* f : frames)
            CloseAfterInput(f);
        AfxDeleteTempMaps();
        DeleteTree(section.substr(0, section.size() - 1));
        CUIAccelManager::FreeAcceleratorCopies();
    }
    CMenuTestFrame* NewFrame()
    {
        CMenuTestFrame* f = new CMenuTestFrame;
        if (!f->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW))
            return nullptr;
        frames.push_back(f);
        return f;
    }
    std::string StoredKey() const { return section + "ORKeyboard-0"; }

    CUIAccelManager keyboard;
    std::string section;
    CMenuTestFrame* frame = nullptr;
    std::vector<CMenuTestFrame*> frames;
};

TEST_F(KeyboardManagerTest, StoredRecordsAreSixBytesPerEntryAndComeBackInOrder)
{
    const std::vector<ACCEL> three = {{FVIRTKEY | FCONTROL | FSHIFT, VK_F5, ID_T_ZOOM_IN},
                                      {0, 'a', 0x1234},
                                      {FVIRTKEY | FALT, VK_DELETE, ID_T_EXIT}};
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, three.data(), 3, frame));
    ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), frame));

    RawValue raw = ReadRaw(StoredKey(), "Accelerators");
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.type, (DWORD)REG_BINARY);
    EXPECT_EQ(Hex(raw.bytes), Hex(Bytes{0x0D, 0, 0x74, 0, 0x13, 0x7B,   // Ctrl+Shift+F5, 31507
                                        0x00, 0, 0x61, 0, 0x34, 0x12,   // 'a', 0x1234
                                        0x11, 0, 0x2E, 0, 0x15, 0x7B}));  // Alt+Delete, 31509

    // A later frame loaded from the resources takes the stored table.
    CMenuTestFrame* next = NewFrame();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Entries(next->m_hAccelTable).size(), 3u) << "the resource table before the load";
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), next));
    EXPECT_TRUE(SameEntries(Entries(next->m_hAccelTable), three));
}

TEST_F(KeyboardManagerTest, LoadTakesWholeTablesOnlyAndZeroesForbiddenCommands)
{
    const UINT forbidden = 0x7F01;
    CUIToolBar::AddNonCustomizableCommand(forbidden);
    const Bytes three = {0x09, 0, 'B', 0, 0x01, 0x7B, 0x09, 0, 'C', 0, 0x01, 0x7F, 0x00, 0, 'x', 0, 0x0F, 0x7B};
    auto changed = [&](size_t at, BYTE to) {
        Bytes b = three;
        b[at] = to;
        return b;
    };
    Bytes tooMany;
    for (UINT i = 0; i <= CUIRegistry::maxStoredEntries; i++)
        tooMany.insert(tooMany.end(), {0x09, 0, 'B', 0, 0x01, 0x7B});
    struct Case
    {
        std::string what;
        DWORD type;
        Bytes stored;
        std::vector<ACCEL> loaded; // empty: the resource table stays
    };
    std::vector<Case> cases = {
        {"18 bytes", REG_BINARY, three, {{0x09, 'B', 0x7B01}, {0x09, 'C', 0}, {0x00, 'x', 0x7B0F}}},
        {"a flag no entry has", REG_BINARY, changed(6, 0x49), {}},
        {"a non-zero second byte", REG_BINARY, changed(1, 0x20), {}},
        {"a character key beyond a byte", REG_BINARY, changed(15, 0x01), {}},
        {"more entries than any table", REG_BINARY, tooMany, {}},
    };
    for (const DamagedForm& form : DamagedForms(three))
        cases.push_back({form.what, form.type, form.bytes, {}});
    for (const Case& c : cases) {
        CMenuTestFrame* f = NewFrame();
        ASSERT_NE(f, nullptr);
        const std::vector<ACCEL> resource = Entries(f->m_hAccelTable);
        ASSERT_TRUE(WriteRaw(StoredKey(), "Accelerators", c.type, c.stored)) << c.what;
        EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), f)) << c.what;
        EXPECT_TRUE(SameEntries(Entries(f->m_hAccelTable), c.loaded.empty() ? resource : c.loaded)) << c.what;
        // The next save writes the table the frame has over the damage.
        ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), f)) << c.what;
        RawValue raw = ReadRaw(StoredKey(), "Accelerators");
        EXPECT_EQ(raw.type, (DWORD)REG_BINARY) << c.what;
        EXPECT_EQ(raw.bytes.size(), (c.loaded.empty() ? resource.size() : c.loaded.size()) * 6) << c.what;
    }
}

TEST_F(KeyboardManagerTest, NoStoredValueKeepsTheResourceTable)
{
    const std::vector<ACCEL> resource = Entries(frame->m_hAccelTable);
    ASSERT_EQ(resource.size(), 3u);
    const HACCEL before = frame->m_hAccelTable;
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), frame));
    EXPECT_EQ(frame->m_hAccelTable, before);
    EXPECT_FALSE(KeyExists(StoredKey()));
}

TEST_F(KeyboardManagerTest, ShortcutTextShowsTheFirstOfTwoUnlessAllAreListed)
{
    const std::vector<ACCEL> two = {{FVIRTKEY | FCONTROL, 'O', ID_T_OPEN}, {FVIRTKEY, VK_F3, ID_T_OPEN}};
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, two.data(), 2, frame));
    CString text;
    EXPECT_TRUE(keyboard.FindShortcutText(ID_T_OPEN, text, frame, TRUE));
    ExpectSameKeys(text, CtrlPlus(DriverKeyName('O')), "first only");

    CUIAccelManager::SetListAllShortcuts(TRUE);
    EXPECT_TRUE(keyboard.FindShortcutText(ID_T_OPEN, text, frame, FALSE));
    CUIAccelManager::SetListAllShortcuts(FALSE);
    ExpectSameKeys(text, CtrlPlus(DriverKeyName('O')) + "; " + DriverKeyName(VK_F3), "all listed");

    EXPECT_FALSE(keyboard.FindShortcutText(ID_T_SAVE, text, frame, TRUE));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(keyboard.FindShortcutText(ID_T_OPEN, text, nullptr, TRUE));
}

TEST_F(KeyboardManagerTest, FormatterNamesModifiersAndKeysAsTheDriverDoes)
{
    // Delete shares its scan code with the keypad's decimal point: the
    // extended bit picks the navigation key's name.
    const std::string ctrl = DriverKeyName(VK_CONTROL), shift = DriverKeyName(VK_SHIFT),
                      alt = DriverKeyName(VK_MENU);
    ASSERT_FALSE(ctrl.empty() || shift.empty() || alt.empty() || DriverKeyName(VK_DELETE).empty())
        << "the driver names the keys";
    char padName[50] = {};
    ::GetKeyNameTextA((LONG)((::MapVirtualKeyA(VK_DELETE, 0) << 16) + 1), padName, (int)sizeof(padName));
    ASSERT_NE(DriverKeyName(VK_DELETE), std::string(padName)) << "without the extended bit: the keypad's key";
    struct Case
    {
        ACCEL entry;
        std::string expected;
    } cases[] = {
        {{FCONTROL, 'A', 1}, ctrl + "+A"},
        {{FCONTROL | FSHIFT, 27, 1}, ctrl + "+" + shift + "+"},
        {{0, 27, 1}, ""},
        {{FVIRTKEY, VK_DELETE, 1}, DriverKeyName(VK_DELETE)},
        {{FVIRTKEY | FCONTROL | FSHIFT | FALT, VK_F5, 1}, ctrl + "+" + shift + "+" + alt + "+" + DriverKeyName(VK_F5)},
    };
    for (const Case& c : cases) {
        CString text = "old";
        CUIAccelKeyFormatter(&c.entry).ToText(text);
        ExpectSameKeys(text, c.expected, c.expected.c_str());
    }
    CString text = "old";
    CUIAccelKeyFormatter().ToText(text);
    EXPECT_TRUE(text.IsEmpty()) << "no entry, no text";
}

// A frame that had no table: the new one is installed and stays usable,
// and a handle reused by the next table never shows the old copy's keys.
TEST_F(KeyboardManagerTest, SetAcceleratorsInstallsIntoAFrameWithoutATable)
{
    ::DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = nullptr;
    const std::vector<ACCEL> first = {{FVIRTKEY | FCONTROL, 'N', ID_T_NEW}};
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, first.data(), 1, frame));
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    EXPECT_TRUE(SameEntries(Entries(frame->m_hAccelTable), first)) << "the installed handle is alive";
    CString text;
    EXPECT_TRUE(keyboard.FindShortcutText(ID_T_NEW, text, frame, TRUE));
    EXPECT_TRUE(IsKeyInFrameTable('N', FVIRTKEY | FCONTROL, frame, TRUE));

    for (int round = 0; round < 3; round++) {
        const std::vector<ACCEL> next = {{(BYTE)(FVIRTKEY | FCONTROL | FSHIFT), (WORD)('N' + round), ID_T_NEW}};
        ASSERT_TRUE(keyboard.SetAccelerators(nullptr, next.data(), 1, frame));
        EXPECT_TRUE(keyboard.FindShortcutText(ID_T_NEW, text, frame, TRUE));
        ExpectSameKeys(text, CtrlPlus(DriverKeyName(VK_SHIFT) + "+" + DriverKeyName('N' + round)), "replaced");
        EXPECT_FALSE(IsKeyInFrameTable('N', FVIRTKEY | FCONTROL, frame, TRUE)) << "round " << round;
        EXPECT_TRUE(IsKeyInFrameTable('N' + round, FVIRTKEY | FCONTROL | FSHIFT, frame, TRUE)) << "round " << round;
    }
}

// The keys the user types reach the frame through the message loop.
TEST_F(KeyboardManagerTest, ChangedAndRemovedShortcutsActOnTypedKeys)
{
    ShowForInput(frame);
    Chord(VK_CONTROL, 'N');
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_NEW}) << "the resource table runs Ctrl+N";

    const std::vector<ACCEL> moved = {{FVIRTKEY | FCONTROL, 'N', ID_T_ABOUT}};
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, moved.data(), 1, frame));
    frame->commands.clear();
    Chord(VK_CONTROL, 'N');
    Chord(VK_CONTROL, 'S');
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_ABOUT}) << "Ctrl+N changed, Ctrl+S gone";

    EXPECT_TRUE(keyboard.SetAccelerators(nullptr, nullptr, 0, frame)) << "the last shortcut removed";
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    frame->commands.clear();
    Chord(VK_CONTROL, 'N');
    EXPECT_TRUE(frame->commands.empty()) << "an emptied table runs nothing";
}

// A table emptied of its last shortcut is saved as an empty value, and a
// later frame loads it as no shortcuts at all; a reset brings the resource
// table back.
TEST_F(KeyboardManagerTest, EmptiedTableIsSavedAndLoadedAsNoShortcuts)
{
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, nullptr, 0, frame));
    EXPECT_FALSE(IsKeyInFrameTable('N', FVIRTKEY | FCONTROL, frame, TRUE));
    CString text;
    EXPECT_FALSE(keyboard.FindShortcutText(ID_T_NEW, text, frame, TRUE));
    ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), frame));
    RawValue raw = ReadRaw(StoredKey(), "Accelerators");
    ASSERT_TRUE(raw.found) << "an emptied table is written";
    EXPECT_EQ(raw.type, (DWORD)REG_BINARY);
    EXPECT_EQ(raw.bytes.size(), 0u);

    CMenuTestFrame* next = NewFrame();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->m_hAccelTable, nullptr);
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), next));
    EXPECT_EQ(next->m_hAccelTable, nullptr) << "the empty value removes the resource shortcuts";
    // Saved again, the frame stays empty rather than silent.
    DeleteTree(StoredKey());
    EXPECT_TRUE(keyboard.StoreShortcuts(section.c_str(), next));
    EXPECT_TRUE(ReadRaw(StoredKey(), "Accelerators").found);

    CWinApp app(UniqueTitle("OrvaneKeyboard").c_str());
    app.m_pMainWnd = next;
    keyboard.ResetAll();
    app.m_pMainWnd = nullptr;
    ASSERT_NE(next->m_hAccelTable, nullptr);
    EXPECT_EQ(Entries(next->m_hAccelTable).size(), 3u) << "the resource table is back";
    EXPECT_TRUE(keyboard.FindShortcutText(ID_T_SAVE, text, next, TRUE));
    ExpectSameKeys(text, CtrlPlus(DriverKeyName('S')), "after the reset");
}

// A multi-document template's table is kept under its own resource id
// beside the frame's: changed, emptied and reset like the frame's, and a
// template of another kind has no table to change.
TEST_F(KeyboardManagerTest, TemplateTablesAreStoredUnderTheirResourceIds)
{
    CWinApp app(UniqueTitle("OrvaneKeyboardTemplates").c_str());
    CMultiDocTemplate* multi = new CMultiDocTemplate(IDR_MENU_TEST_FRAME, nullptr, nullptr, nullptr);
    app.AddDocTemplate(multi);
    struct SingleTemplate : CDocTemplate
    {
        SingleTemplate() : CDocTemplate(IDR_MENU_TEST_FRAME, nullptr, nullptr, nullptr) {}
        POSITION GetFirstDocPosition() const override { return nullptr; }
        CDocument* GetNextDoc(POSITION&) const override { return nullptr; }
        CDocument* OpenDocumentFile(LPCSTR, BOOL) override { return nullptr; }
        void SetDefaultTitle(CDocument*) override {}
    } plain;
    ASSERT_NE(multi->m_hAccelTable, nullptr) << "the template loads the resource table";
    ASSERT_EQ(Entries(multi->m_hAccelTable).size(), 3u);

    const std::vector<ACCEL> two = {{FVIRTKEY | FCONTROL, 'Q', ID_T_EXIT}, {FVIRTKEY, VK_F2, ID_T_NEW}};
    EXPECT_FALSE(keyboard.SetAccelerators(&plain, two.data(), 2, frame)) << "no table of its own";
    ASSERT_TRUE(keyboard.SetAccelerators(multi, two.data(), 2, frame));
    EXPECT_TRUE(SameEntries(Entries(multi->m_hAccelTable), two));
    EXPECT_EQ(Entries(frame->m_hAccelTable).size(), 3u) << "the frame keeps its own table";

    ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), frame));
    const std::string templateKey = section + "ORKeyboard-" + std::to_string(IDR_MENU_TEST_FRAME);
    RawValue raw = ReadRaw(templateKey, "Accelerators");
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.bytes.size(), 12u);
    EXPECT_EQ(ReadRaw(StoredKey(), "Accelerators").bytes.size(), 18u) << "and the frame's beside it";

    keyboard.ResetAll();
    EXPECT_EQ(Entries(multi->m_hAccelTable).size(), 3u) << "a reset reloads the resource table";
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), frame));
    EXPECT_TRUE(SameEntries(Entries(multi->m_hAccelTable), two)) << "the stored table comes back";

    // Emptied: written as an empty value and loaded back as no shortcuts.
    ASSERT_TRUE(keyboard.SetAccelerators(multi, nullptr, 0, frame));
    EXPECT_EQ(multi->m_hAccelTable, nullptr);
    ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), frame));
    raw = ReadRaw(templateKey, "Accelerators");
    ASSERT_TRUE(raw.found);
    EXPECT_EQ(raw.bytes.size(), 0u);
    keyboard.ResetAll();
    ASSERT_NE(multi->m_hAccelTable, nullptr);
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), frame));
    EXPECT_EQ(multi->m_hAccelTable, nullptr);
}

// X11 gives the number-pad digits no scan code, so the driver has no name
// for them: the formatter names them itself, and a pad digit with a
// modifier never reads as the modifier alone.
TEST_F(KeyboardManagerTest, NumberPadDigitsAreNamedWhenTheDriverIsNot)
{
    CString ctrlPrefix;
    const ACCEL ctrlOnly = {FCONTROL, 27, 1};
    CUIAccelKeyFormatter(&ctrlOnly).ToText(ctrlPrefix);
    ASSERT_FALSE(ctrlPrefix.IsEmpty());
    for (UINT vk = VK_NUMPAD0; vk <= VK_NUMPAD9; vk++) {
        const std::string driver = ::MapVirtualKeyA(vk, 0) != 0 ? DriverKeyName(vk) : std::string();
        char fallback[8];
        snprintf(fallback, sizeof(fallback), "Num %u", vk - VK_NUMPAD0);
        const std::string name = driver.empty() ? fallback : driver;

        CString text;
        const ACCEL plain = {FVIRTKEY, (WORD)vk, 1};
        CUIAccelKeyFormatter(&plain).ToText(text);
        ExpectSameKeys(text, name, fallback);

        const ACCEL withCtrl = {FVIRTKEY | FCONTROL, (WORD)vk, 1};
        CUIAccelKeyFormatter(&withCtrl).ToText(text);
        ExpectSameKeys(text, std::string(ctrlPrefix) + name, fallback);
        EXPECT_NE(text.Right(1), CString("+")) << fallback << ": \"" << (LPCSTR)text << "\"";
    }
}

// Reset All puts back the table of the frame it is given, not the main
// window's; and a frame whose user removed every shortcut, in this run or
// an earlier one, still counts as having a table and gets it back.
TEST_F(KeyboardManagerTest, ResetAllReloadsTheGivenFrameEvenWhenEmptied)
{
    CMenuTestFrame* other = NewFrame();
    ASSERT_NE(other, nullptr);
    CWinApp app(UniqueTitle("OrvaneKeyboardReset").c_str());
    app.m_pMainWnd = frame;
    const std::vector<ACCEL> mainKeys = {{FVIRTKEY | FALT, 'M', ID_T_ABOUT}};
    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, mainKeys.data(), 1, frame));

    ASSERT_TRUE(keyboard.SetAccelerators(nullptr, nullptr, 0, other)) << "the last shortcut removed";
    ASSERT_TRUE(keyboard.StoreShortcuts(section.c_str(), other));
    CMenuTestFrame* restarted = NewFrame();
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(keyboard.RestoreShortcuts(section.c_str(), restarted));
    EXPECT_EQ(restarted->m_hAccelTable, nullptr) << "the next run starts without shortcuts";

    struct Case
    {
        const char* what;
        CMenuTestFrame* target;
    } cases[] = {{"emptied in this run", other}, {"emptied in an earlier run", restarted}};
    for (const Case& c : cases) {
        EXPECT_TRUE(CUIAccelManager::FrameHasAccelerators(c.target)) << c.what;
        keyboard.ResetAll(c.target);
        EXPECT_EQ(Entries(c.target->m_hAccelTable).size(), 3u) << c.what;
        EXPECT_TRUE(SameEntries(Entries(frame->m_hAccelTable), mainKeys)) << c.what << ": the main window's stays";
    }
    app.m_pMainWnd = nullptr;

    struct NoTableFrame : CFrameWnd
    {
    } bare;
    EXPECT_FALSE(CUIAccelManager::FrameHasAccelerators(&bare)) << "no table, no resource id";
    EXPECT_FALSE(CUIAccelManager::FrameHasAccelerators(nullptr));
}

TEST_F(KeyboardManagerTest, MnemonicCharactersOfKeys)
{
    struct Case
    {
        UINT key;
        char expected;
    } cases[] = {{'1', '1'}, {'Q', 'Q'}, {VK_NUMPAD0, '0'}, {VK_NUMPAD7, '7'}, {0x61 /* pad 1 */, '1'}};
    for (const Case& c : cases)
        EXPECT_EQ(CUIAccelManager::KeyToMnemonicChar(c.key), c.expected) << "key " << c.key;
    EXPECT_TRUE(CUIAccelManager::KeyYieldsCharacter('A'));
    EXPECT_FALSE(CUIAccelManager::KeyYieldsCharacter(VK_F5));
}

} // namespace
