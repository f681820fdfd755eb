// The menu item and the popup rules that need no window: the round trip
// between sub-items and a menu handle (with a tear-off id pool), the archive
// bytes at each stored version, the menu show delay and the placement of a
// popup on the screen.
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"

#include <map>
#include <string>
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// A pool of range 100-102 that counts uses and embeds ids as "\1<id>\1".
class CTestTearOffPool : public CUITearOffIdSource
{
public:
    // Looking up an id that was never used inserts a count of 0, so the tests can read uses[...]
    // for any id without checking that it exists.
    std::map<UINT, int> uses;
    // Ids outside 100-102, including the 0 that stands for no tear-off, are ignored. A release at
    // 0 stays at 0, so the count never goes negative.
    void AdjustIdUse(UINT id, BOOL add) override
    {
        if (id < 100 || id > 102)
            return;
        int& n = uses[id];
        n = add ? n + 1 : (n > 0 ? n - 1 : 0);
    }
    // With id 100 and "&View" the text becomes "\1100\1&View". It is built in a second string
    // because the old text is also an argument of Format.
    void EmbedIdInText(UINT id, CString& text) override
    {
        CString s;
        s.Format("\1%u\1%s", id, (LPCSTR)text);
        text = s;
    }
    // Reverses EmbedIdInText: in "\1100\1&View" the closing mark is at index 4, so Mid(1, 3) gives
    // "100" and the text left is "&View". If either mark is absent it returns 0 and leaves the
    // text as it was. The range is not checked here, only in AdjustIdUse.
    UINT ExtractIdFromText(CString& text) override
    {
        if (text.IsEmpty() || text[0] != '\1')
            return 0;
        const int end = text.Find('\1', 1);
        if (end < 0)
            return 0;
        const UINT id = (UINT)atoi(text.Mid(1, end - 1));
        text = text.Mid(end + 1);
        return id;
    }
};

// One line per entry: id, text, and B (MF_MENUBREAK), T (MF_MENUBARBREAK),
// D (default), C (checked), G (grayed); sub-menus indented in braces.
std::string Describe(HMENU menu)
{
    std::string s;
    // GMDI_USEDISABLED also reports a default item that is disabled. Without a default the result
    // is (UINT)-1.
    const UINT def = ::GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED);
    for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
        char text[128] = "";
        ::GetMenuStringA(menu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        // For a sub-menu the high byte holds its item count and only the low byte holds flags. The
        // flags tested below all lie in the low byte, so the count cannot disturb them.
        const UINT state = ::GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        // A sub-menu has no id here and gives (UINT)-1, printed as -1; a separator gives 0.
        const UINT id = ::GetMenuItemID(menu, i);
        std::string line = std::to_string((int)id) + ":" + text;
        // The tear-off marks are unprintable, so "\1100\1&View" is shown as "|100|&View" in the
        // expected strings.
        for (char& c : line)
            if (c == '\1')
                c = '|';
        if (state & MF_MENUBREAK)
            line += " B";
        if (state & MF_MENUBARBREAK)
            line += " T";
        // A sub-menu's id and a missing default are both (UINT)-1, so without the first test every
        // sub-menu would be marked D in a menu that has no default.
        if (id != (UINT)-1 && id == def)
            line += " D";
        if (state & MF_CHECKED)
            line += " C";
        if ((state & MF_GRAYED) && id != 0)   // the system greys separators itself
            line += " G";
        s += line;
        if (HMENU sub = ::GetSubMenu(menu, i))
            s += "{" + Describe(sub) + "}";
        s += ";";
    }
    return s;
}

// The caller owns the returned menu. Once appended with MF_POPUP, the sub-menu belongs to it, and
// one DestroyMenu on the outer menu frees both.
HMENU SampleMenu(const char* tearOffText)
{
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, 201, "&Small");
    ::AppendMenuA(sub, MF_STRING | MF_CHECKED, 202, "&Large");
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 101, "&Open\tCtrl+O");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, tearOffText);
    ::AppendMenuA(menu, MF_STRING | MF_MENUBREAK | MF_GRAYED, 103, "&Close");
    ::SetMenuDefaultItem(menu, 101, FALSE);
    return menu;
}

Bytes Store(CUIToolbarButton& item)
{
    // The cast selects the archive's operator for object pointers, which writes the class record
    // in front of the item's own fields. Load needs that record to know what to create.
    return archivebytes::Store([&](CArchive& ar) { ar << static_cast<CObject*>(&item); });
}

// Returns a new object that the caller must delete.
CObject* Load(const Bytes& bytes)
{
    // CMemFile works directly on a writable buffer, so it gets a private copy. The copy is
    // declared first and therefore outlives the file and the archive that use it.
    Bytes copy = bytes;
    CMemFile file(copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    CObject* object = nullptr;
    ar >> object;
    return object;
}

// Lowest byte first: 3 becomes 03 00 00 00, and (UINT)-1 becomes four FF bytes.
void Put32(Bytes& b, UINT v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((BYTE)(v >> (8 * i)));
}
// Lowest byte first, so the class tag 0x8001 becomes 01 80.
void Put16(Bytes& b, UINT v)
{
    b.push_back((BYTE)v);
    b.push_back((BYTE)(v >> 8));
}
// One length byte and then the characters, with no terminator: "M" becomes 01 4D. This form suits
// only short texts, as the length has to fit the single byte.
void PutText(Bytes& b, const char* s)
{
    b.push_back((BYTE)strlen(s));
    b.insert(b.end(), s, s + strlen(s));
}
// The class name in a new class record has a 16-bit length instead: "CUIToolbarMenuButton" has 20
// characters and starts with 14 00.
void PutText16(Bytes& b, const char* s)
{
    Put16(b, (UINT)strlen(s));
    b.insert(b.end(), s, s + strlen(s));
}
// The base item's fields of an item without image.
void PutItem(Bytes& b, UINT id, const char* text, BOOL userImage, BOOL showText, BOOL showImage, bool visibleField)
{
    // The order of these writes is the stored layout. With a text of one character the item takes
    // 30 bytes, or 34 with the visible flag.
    Put32(b, id);
    Put32(b, 0);             // style
    Put32(b, (UINT)-1);      // image
    PutText(b, text);
    Put32(b, userImage);
    Put32(b, 0);             // dragged from the collection
    Put32(b, showText);
    Put32(b, showImage);
    if (visibleField)
        Put32(b, 1);
}

// The pool is a member, so it outlives the items a test body creates as locals: their releases
// reach it before TearDown puts the previous source back and before the pool itself is destroyed.
class MenuItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image map is shared between tests, so it is emptied on both sides to keep one test's
        // entries out of the next.
        GetCommandImageMap()->Clear();
        previous = SetTearOffIdSource(&pool);
    }
    void TearDown() override
    {
        SetTearOffIdSource(previous);
        GetCommandImageMap()->Clear();
    }
    CTestTearOffPool pool;
    CUITearOffIdSource* previous = nullptr;
    // Supplies the data version that the archive test changes for each case.
    CUIWorkspace workspace;
};

TEST_F(MenuItemTest, MenuRoundTripKeepsIdsTextsSeparatorsDefaultColumnBreaksAndTearOffMarks)
{
    // An octal escape takes at most three digits, so "\001100" is the mark \001 followed by the
    // text "100".
    HMENU original = SampleMenu("\001100\001&View");
    CUIToolbarMenuButton item(0, original, -1, "&File");
    // The four are Open, the separator, the View sub-menu and Close. Small and Large belong to
    // View and are not counted here.
    ASSERT_EQ(item.GetSubItems().GetCount(), 4);
    EXPECT_EQ(pool.uses[100], 1) << "the sub-menu's tear-off id is in use once";

    HMENU rebuilt = item.BuildMenuHandle();
    ASSERT_NE(rebuilt, nullptr);
    // SampleMenu checks 202 and greys 103, yet no C or G is expected. The |100| shows that the id,
    // taken out of the text when the item was read, is embedded again on building.
    EXPECT_EQ(Describe(rebuilt), "101:&Open\tCtrl+O D;0:;-1:|100|&View T{201:&Small;202:&Large;};103:&Close B;")
        << "check and enable states are not kept, everything else is";
    // And once more through items built from the rebuilt menu.
    CUIToolbarMenuButton again(0, rebuilt, -1, "&File");
    EXPECT_TRUE(again.IsSameButton(item));
    HMENU third = again.BuildMenuHandle();
    EXPECT_EQ(Describe(third), Describe(rebuilt));
    // One use is held by item and one by again. Building the two menu handles adds none.
    EXPECT_EQ(pool.uses[100], 2);
    ::DestroyMenu(third);
    ::DestroyMenu(rebuilt);
    ::DestroyMenu(original);
}

// Follows the counts for 101 and 102 through reading, copying, changing and clearing an id, and
// finally through destroying the items. The inner block exists so that both items are gone before
// the last check.
TEST_F(MenuItemTest, TearOffIdUsesFollowTheItemsThatCarryThem)
{
    HMENU menu = SampleMenu("\001101\001&View");
    {
        CUIToolbarMenuButton item(0, menu, -1, "&File");
        EXPECT_EQ(pool.uses[101], 1);
        CUIToolbarMenuButton copy;
        copy.AssignFrom(item);
        EXPECT_EQ(pool.uses[101], 2) << "a copy holds its own use";
        CUIToolbarMenuButton* sub = nullptr;
        // GetNext returns the current entry and moves pos on. Only the View entry carries a
        // tear-off id, so sub ends up as the copy's View and not the one in item.
        for (POSITION pos = copy.GetSubItems().GetHeadPosition(); pos;) {
            CUIToolbarMenuButton* candidate = static_cast<CUIToolbarMenuButton*>(copy.GetSubItems().GetNext(pos));
            if (candidate->IsTearOff())
                sub = candidate;
        }
        ASSERT_NE(sub, nullptr);
        // The change gives up the copy's use of 101, leaving the one held by item, and takes a
        // first use of 102.
        sub->SetTearOffId(102);
        EXPECT_EQ(pool.uses[101], 1);
        EXPECT_EQ(pool.uses[102], 1);
        // Zero means no tear-off id: the use of 102 ends and no new one begins.
        sub->SetTearOffId(0);
        EXPECT_EQ(pool.uses[102], 0);
    }
    EXPECT_EQ(pool.uses[101], 0) << "deleting the items releases their uses";
    ::DestroyMenu(menu);
}

// An item without sub-items gives a null handle, but with m_menuOnly set it gives a valid menu
// with no entries, which the caller has to destroy.
TEST_F(MenuItemTest, PlainCommandBuildsNoMenuUnlessMenuOnly)
{
    CUIToolbarMenuButton command(300, nullptr, -1, "Go");
    EXPECT_EQ(command.BuildMenuHandle(), nullptr);
    command.m_menuOnly = TRUE;
    HMENU empty = command.BuildMenuHandle();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(::GetMenuItemCount(empty), 0);
    ::DestroyMenu(empty);
}

TEST_F(MenuItemTest, SameButtonComparesSubItemsInOrder)
{
    HMENU menu = SampleMenu("&View");
    CUIToolbarMenuButton a(0, menu, -1, "&File");
    CUIToolbarMenuButton b(0, nullptr, -1, "&File");
    // Ids and captions are equal, so the sub-items alone must make the difference. Both directions
    // are tried because a comparison that walks only its own list would miss it from the side that
    // is empty.
    EXPECT_FALSE(a.IsSameButton(b)) << "only one has sub-items";
    EXPECT_FALSE(b.IsSameButton(a));
    b.AssignFrom(a);
    EXPECT_TRUE(a.IsSameButton(b));
    ::DestroyMenu(menu);
}

TEST_F(MenuItemTest, ArchiveHoldsPaletteFieldsOnlyFromVersion6_52)
{
    struct Case
    {
        int major, minor;
        bool palette;   // the 6.52 stamp also stores the base item's visible flag
    } cases[] = {
        {2, 20, false},   // what this program writes
        {6, 52, true},    // 0x60520
        {-1, -1, false},  // no stamp
    };
    // The version is set on the workspace and does not appear in the bytes, so Store and Load must
    // run under the same setting within a case.
    for (const Case& c : cases) {
        workspace.dataVersionMajor = c.major;
        workspace.dataVersionMinor = c.minor;
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING, 200, "A");
        CUIToolbarMenuButton item((UINT)-1, menu, -1, "M");
        ::DestroyMenu(menu);
        // Both values differ from the defaults FALSE and 1, so the loaded item shows whether they
        // went through the archive.
        item.m_paletteMode = TRUE;
        item.m_paletteRows = 3;

        Bytes expected;
        // From here the expected bytes are assembled by hand in stored order: class record, base
        // fields, tear-off id, optional palette fields, then the sub-item count and each sub-item
        // in the same form.
        Put16(expected, 0xFFFF);            // new class
        Put16(expected, 1);                 // schema
        PutText16(expected, "CUIToolbarMenuButton");
        // Made with no image: a standard item showing its text.
        PutItem(expected, (UINT)-1, "M", FALSE, TRUE, FALSE, c.palette);
        Put32(expected, 0);                 // tear-off id
        if (c.palette) {
            Put32(expected, 1);
            Put32(expected, 3);
        }
        Put16(expected, 1);                 // one sub-item
        // The high bit marks a reference to a known class and the 1 is its index in the archive,
        // so the name is not written a second time.
        Put16(expected, 0x8001);            // class already written: its tag
        // Read from the menu: the item's defaults with id and text.
        PutItem(expected, 200, "A", FALSE, FALSE, TRUE, c.palette);
        Put32(expected, 0);
        if (c.palette) {
            Put32(expected, 0);
            Put32(expected, 1);
        }
        // The sub-item ends with its own sub-item count, which is 0.
        Put16(expected, 0);
        const Bytes bytes = Store(item);
        EXPECT_EQ(Hex(bytes), Hex(expected)) << "version " << c.major << "." << c.minor;

        CObject* object = Load(bytes);
        CUIToolbarMenuButton* back = dynamic_cast<CUIToolbarMenuButton*>(object);
        ASSERT_NE(back, nullptr);
        // This must hold even where the palette fields were not stored and differ between the two
        // items, so the comparison does not take them into account.
        EXPECT_TRUE(back->IsSameButton(item));
        EXPECT_EQ(back->m_paletteMode, c.palette ? TRUE : FALSE);
        EXPECT_EQ(back->m_paletteRows, c.palette ? 3 : 1);
        delete object;
    }
}

// ---- Menu show delay ----

TEST(MenuShowDelay, RegistryTextIsCappedAndDefaults)
{
    // The cap applies from above 5000, a negative number also ends at the cap and not at 0, and a
    // missing value gives 500.
    struct Case
    {
        const char* value;
        int delay;
    } cases[] = {
        {"7000", 5000}, {nullptr, 500}, {"0", 0}, {"-5", 5000}, {"400", 400}, {"5000", 5000}, {"5001", 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMenuShowDelay(c.value), c.delay) << (c.value ? c.value : "(missing)");
}

TEST(MenuShowDelay, FreshPrefixGivesItsOwnValue)
{
    // Drops any delay remembered earlier, so the getter has to work it out again.
    CUIPopupMenuBar::ResetMenuShowDelay();
    char value[32] = "";
    DWORD size = sizeof(value);
    // Reads the user's own setting, so the expected value fits whatever machine runs the test.
    // Only a string value is accepted; on any failure the default of 500 is expected.
    const LONG rc = ::RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "MenuShowDelay", RRF_RT_REG_SZ,
                                   nullptr, value, &size);
    const int expected = rc == ERROR_SUCCESS ? ParseMenuShowDelay(value) : 500;
    EXPECT_EQ(CUIPopupMenuBar::GetMenuShowDelay(), expected);
}

// ---- Placement ----

TEST(PopupPlacementRules, FlipsPushesRaisesAndCutsToTheWorkArea)
{
    const CRect work(0, 0, 1000, 700);
    struct Case
    {
        const char* what;
        PopupPlacementInput in;
        CPoint anchor;
        int height;
        int code;
        BOOL scrollable;
    };
    std::vector<Case> cases;
    {
        // Members not named in the braces start out empty, so scrollable is FALSE in each case
        // that does not set it.
        Case c{"sub-menu at the right edge flips to the parent's left"};
        c.in.workArea = work;
        c.in.anchor = CPoint(950, 100);
        c.in.size = CSize(150, 200);
        c.in.code = PopupPlaceRight;
        c.in.subMenu = TRUE;
        c.in.parentPopup = CRect(800, 80, 949, 400);
        // From 950 the popup would reach 950 + 150 = 1100, past 1000. On the other side it starts
        // at the parent's left edge less its width: 800 - 150 = 650.
        c.anchor = CPoint(650, 100);
        c.height = 200;
        c.code = PopupPlaceLeft;
        cases.push_back(c);
    }
    {
        Case c{"top-level popup at the right edge is pushed inside"};
        c.in.workArea = work;
        c.in.anchor = CPoint(900, 30);
        c.in.size = CSize(150, 200);
        c.in.code = PopupPlaceBelow;
        c.in.barItem = TRUE;
        c.in.item = CRect(900, 10, 950, 30);
        // 900 + 150 = 1050 is too far right. The result is 1000 - 150 - 1 = 849, which keeps one
        // pixel free at the edge.
        c.anchor = CPoint(849, 30);
        c.height = 200;
        c.code = PopupPlaceFree;
        cases.push_back(c);
    }
    {
        Case c{"menu bar item near the bottom opens above it"};
        c.in.workArea = work;
        c.in.anchor = CPoint(100, 660);
        c.in.size = CSize(150, 200);
        c.in.code = PopupPlaceBelow;
        c.in.barItem = TRUE;
        c.in.horizontalMenuBarItem = TRUE;
        c.in.item = CRect(100, 640, 150, 660);
        // Below the item the popup would end at 660 + 200 = 860, past 700. Above, it ends at the
        // item's top: 640 - 200 = 440.
        c.anchor = CPoint(100, 440);
        c.height = 200;
        c.code = PopupPlaceAbove;
        cases.push_back(c);
    }
    {
        Case c{"taller than the work area: cut and scrollable"};
        c.in.workArea = work;
        c.in.anchor = CPoint(100, 30);
        c.in.size = CSize(150, 900);
        c.in.code = PopupPlaceBelow;
        c.in.barItem = TRUE;
        c.in.item = CRect(100, 10, 150, 30);
        c.anchor = CPoint(100, 30);
        // The top stays at 30 and the height is cut to what remains below it: 700 - 30 = 670.
        c.height = 670;
        c.code = PopupPlaceBelow;
        c.scrollable = TRUE;
        cases.push_back(c);
    }
    {
        Case c{"right-to-left sub-menu at the left edge flips to the parent's right"};
        c.in.workArea = work;
        c.in.anchor = CPoint(60, 100);
        c.in.size = CSize(150, 200);
        c.in.code = PopupPlaceLeft;
        c.in.rightToLeft = TRUE;
        c.in.subMenu = TRUE;
        c.in.parentPopup = CRect(61, 80, 200, 400);
        // Right to left, the anchor is the popup's right edge: 60 - 150 = -90 lies outside. Beside
        // the parent's right edge it becomes 200 + 150 = 350, still a right edge, so the code
        // remains PopupPlaceLeft.
        c.anchor = CPoint(350, 100);
        c.height = 200;
        c.code = PopupPlaceLeft;
        cases.push_back(c);
    }
    {
        Case c{"sub-menu near the bottom lines its last row up with the parent item"};
        c.in.workArea = work;
        c.in.anchor = CPoint(300, 600);
        c.in.size = CSize(150, 200);
        c.in.code = PopupPlaceRight;
        c.in.subMenu = TRUE;
        c.in.parentPopup = CRect(150, 500, 299, 650);
        c.in.rowHeight = 22;
        c.in.border = 2;
        // 600 + 200 = 800 is too low. The bottom goes to one row and two borders below the wanted
        // top, 600 + 22 + 2 * 2 = 626, so the top is 626 - 200 = 426.
        c.anchor = CPoint(300, 426);
        c.height = 200;
        c.code = PopupPlaceRight;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const PopupPlacement p = PlacePopup(c.in);
        EXPECT_EQ(p.anchor, c.anchor) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
        EXPECT_EQ(p.code, c.code) << c.what;
        EXPECT_EQ(p.scrollable, c.scrollable) << c.what;
    }
}

} // namespace
