// The Options page of Customize in the customise test application: real
// clicks on its check boxes switch the toolkit-wide options at once, the
// dependent boxes follow, the workspace stores what was chosen, and the
// usage record is forgotten only on Yes.
#include "CustomizeTestApp.h"

#include <string>
#include <vector>

#include "res/customize_keyboard_ids.h"
#include "ui/customize/OptionsPage.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

namespace {

// The helpers below look controls up through page, so a test has to call OpenPage, and see it
// succeed, before it uses any of them.
class OptionsPageTest : public CustomizeTestApp
{
protected:
    OptionsPageTest() : CustomizeTestApp("OptionsPage") {}

    void SetUp() override
    {
        CustomizeTestApp::SetUp();
        // TearDown reads this list back by index, so the order here and there must match. An entry
        // put in the middle shifts the ones after it.
        saved = {CUIToolBar::s_showTooltips, CUIToolBar::s_showShortcutKeys, CUIToolBar::s_recentlyUsedMenus,
                 CUIToolBar::s_showAllMenusAfterDelay, CUIToolBar::IsLargeIcons()};
        // The options are static and outlive a test. This fixed start lets the check box test
        // assert that a setting is on before its click clears it.
        CUIToolBar::s_showTooltips = TRUE;
        CUIToolBar::s_showShortcutKeys = TRUE;
        CUIToolBar::s_recentlyUsedMenus = TRUE;
        CUIToolBar::s_showAllMenusAfterDelay = TRUE;
        CUIToolBar::SetLargeIcons(FALSE);
    }

    void TearDown() override
    {
        CustomizeTestApp::TearDown();
        CUIToolBar::s_showTooltips = saved[0];
        CUIToolBar::s_showShortcutKeys = saved[1];
        CUIToolBar::s_recentlyUsedMenus = saved[2];
        CUIToolBar::s_showAllMenusAfterDelay = saved[3];
        CUIToolBar::SetLargeIcons(saved[4]);
    }

    // Returns null when the sheet did not open, has no Options page, or has the page object
    // without holding it as a tab (index below 0). The tests turn null into a failed assertion.
    CUIOptionsPage* OpenPage()
    {
        sheet = OpenCustomize();
        if (sheet == nullptr || sheet->GetOptionsPage() == nullptr ||
            sheet->GetPageIndex(sheet->GetOptionsPage()) < 0)
            return nullptr;
        page = sheet->GetOptionsPage();
        sheet->SetActivePage(page);
        Pump(100);
        return page;
    }

    HWND Item(int id) const { return ::GetDlgItem(page->GetSafeHwnd(), id); }
    // IsWindowVisible also asks about the parents, so controls on a page that is not active count
    // as hidden. That is why OpenPage activates the page first.
    BOOL Shown(int id) const { return ::IsWindowVisible(Item(id)); }
    BOOL Enabled(int id) const { return ::IsWindowEnabled(Item(id)); }
    BOOL Checked(int id) const { return ::SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void ClickItem(int id)
    {
        RECT rect;
        ::GetClientRect(Item(id), &rect);
        // The box sits at the left of a check box.
        POINT p = {rect.left + 6, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(Item(id), &p);
        Click(CPoint(p.x, p.y));
    }

    // Clicks the button and answers its question with the key (Y or N)
    // from another thread while the message box holds this one.
    void ClickAndAnswer(int id, WORD answer)
    {
        RECT rect;
        ::GetClientRect(Item(id), &rect);
        POINT p = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(Item(id), &p);
        // The callers pass capital letters because those equal the Windows virtual key codes of
        // the keys. A lower-case 'n' has the code of the keypad's decimal key.
        ClickAndPlay(CPoint(p.x, p.y), {KeyInput(answer, TRUE), KeyInput(answer, FALSE)});
        PumpUntilInputHandled();
    }

    std::vector<BOOL> saved;
    CUIToolbarCustomize* sheet = nullptr;
    CUIOptionsPage* page = nullptr;
};

// Runs first: the basic commands, once added, stay for the process.
TEST_F(OptionsPageTest, ControlsShownFollowTheSheetAndTheBasicCommands)
{
    // Both tests below add a basic command too, so this assertion fails if the test is moved
    // behind them.
    ASSERT_FALSE(CUIToolBar::HasBasicCommands());
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    for (int id : {IDC_UI_OPT_RECENTLY_USED, IDC_UI_OPT_RESET_USAGE, IDC_UI_OPT_PERSONALIZED_LABEL,
                   IDC_UI_OPT_PERSONALIZED_LINE, IDC_UI_OPT_FULL_MENUS, IDC_UI_OPT_VISUALIZATIONS}) {
        EXPECT_FALSE(Shown(id)) << id << ": no basic commands, no personalised menus";
        EXPECT_FALSE(Enabled(id)) << id;
    }
    for (int id : {IDC_UI_OPT_TOOLTIPS, IDC_UI_OPT_SHORTCUT_KEYS, IDC_UI_OPT_LARGE_ICONS})
        EXPECT_TRUE(Shown(id)) << id;
    // Whether this box shows depends on an option of the sheet, so it is compared with that option
    // and not with a fixed answer.
    EXPECT_EQ(Shown(IDC_UI_OPT_LOOK2000), (sheet->GetOptions() & UICUST_LOOK2000) != 0);

    // The sheet is closed and opened again so that the second half looks at controls set up after
    // the basic command was added.
    sheet->DestroyWindow();
    Pump(50);
    CUIToolBar::AddBasicCommand(ID_T_NEW);
    ASSERT_NE(OpenPage(), nullptr);
    for (int id : {IDC_UI_OPT_RECENTLY_USED, IDC_UI_OPT_RESET_USAGE, IDC_UI_OPT_PERSONALIZED_LABEL,
                   IDC_UI_OPT_FULL_MENUS})
        EXPECT_TRUE(Shown(id)) << id << ": the frame has a menu bar and basic commands";
    EXPECT_FALSE(Shown(IDC_UI_OPT_VISUALIZATIONS));

    ::system("import -window root /tmp/c-options-page.png 2>/dev/null");
}

TEST_F(OptionsPageTest, CheckBoxesSwitchTheToolkitAtOnceAndAreStored)
{
    CUIToolBar::AddBasicCommand(ID_T_NEW);
    Load();
    // Read while the icons are still small. It is what the height after the click on the large
    // icons box is compared with.
    const int smallHeight = frame->toolBar.GetButton(0)->GetRect().Height();
    ASSERT_NE(OpenPage(), nullptr);

    // The order of the rows matters. Shortcut keys come before tooltips, and full menus before
    // recently used, because clearing the second of each pair disables the box of the first, which
    // would then ignore its click.
    struct Case
    {
        int id;
        const char* value;
        BOOL* setting;
    } cases[] = {
        {IDC_UI_OPT_SHORTCUT_KEYS, "ShortcutKeys", &CUIToolBar::s_showShortcutKeys},
        {IDC_UI_OPT_TOOLTIPS, "Tooltips", &CUIToolBar::s_showTooltips},
        {IDC_UI_OPT_FULL_MENUS, "ShowAllMenusAfterDelay", &CUIToolBar::s_showAllMenusAfterDelay},
        {IDC_UI_OPT_RECENTLY_USED, "RecentlyUsedMenus", &CUIToolBar::s_recentlyUsedMenus},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(*c.setting) << c.value;
        EXPECT_TRUE(Checked(c.id)) << c.value << ": the box shows the setting";
        ClickItem(c.id);
        EXPECT_FALSE(*c.setting) << c.value << ": cleared at once";
        EXPECT_FALSE(Checked(c.id)) << c.value;
    }
    // Clearing a box disables its dependant and keeps its value.
    EXPECT_FALSE(Enabled(IDC_UI_OPT_SHORTCUT_KEYS));
    EXPECT_FALSE(Enabled(IDC_UI_OPT_FULL_MENUS));
    // Only tooltips are switched on again, so the values saved further down are a mix of ones and
    // zeros and a swapped pair would show.
    ClickItem(IDC_UI_OPT_TOOLTIPS);
    EXPECT_TRUE(CUIToolBar::s_showTooltips);
    EXPECT_TRUE(Enabled(IDC_UI_OPT_SHORTCUT_KEYS));
    EXPECT_FALSE(CUIToolBar::s_showShortcutKeys) << "the dependant kept its value";

    ClickItem(IDC_UI_OPT_LARGE_ICONS);
    EXPECT_TRUE(CUIToolBar::IsLargeIcons());
    EXPECT_TRUE(Checked(IDC_UI_OPT_LARGE_ICONS));
    Pump(100);
    EXPECT_GT(frame->toolBar.GetButton(0)->GetRect().Height(), smallHeight) << "the toolbar shows large icons";

    ::system("import -window root /tmp/c-options-large.png 2>/dev/null");

    ASSERT_TRUE(workspace.SaveState("Browser"));
    const std::string key = Base() + "\\Browser\\ORToolbarParameters";
    struct Stored
    {
        const char* value;
        BYTE expected;
    } stored[] = {{"Tooltips", 1}, {"ShortcutKeys", 0}, {"LargeIcons", 1}, {"RecentlyUsedMenus", 0},
                  {"ShowAllMenusAfterDelay", 0}};
    for (const Stored& s : stored) {
        RawValue raw = ReadRaw(key, s.value);
        ASSERT_TRUE(raw.found) << s.value;
        // An option is stored as four bytes, low byte first, so TRUE is 01 00 00 00. Comparing raw
        // bytes pins the stored form as well as the value.
        EXPECT_EQ(Hex(raw.bytes), Hex(Bytes{s.expected, 0, 0, 0})) << s.value;
    }
}

TEST_F(OptionsPageTest, ResetUsageDataForgetsTheCountsOnlyOnYes)
{
    CUIToolBar::AddBasicCommand(ID_T_NEW);
    Load();
    CCommandUsageStats& usage = CUIToolBar::GetUsageStats();
    // The record is shared by the process, so it is cleared before the two uses are added.
    // Otherwise earlier uses could make the count differ from 2.
    usage.Reset();
    usage.AddUse(ID_T_OPEN);
    usage.AddUse(ID_T_OPEN);
    ASSERT_EQ(usage.GetUseCount(ID_T_OPEN), 2u);
    ASSERT_NE(OpenPage(), nullptr);

    // No has to be tried first. After a Yes the count would be 0 either way, and a No that wrongly
    // cleared it would go unnoticed.
    ClickAndAnswer(IDC_UI_OPT_RESET_USAGE, 'N');
    EXPECT_EQ(usage.GetUseCount(ID_T_OPEN), 2u) << "No keeps the counts";
    ClickAndAnswer(IDC_UI_OPT_RESET_USAGE, 'Y');
    EXPECT_EQ(usage.GetUseCount(ID_T_OPEN), 0u);
    // The total shows that the whole record is gone and not just the count of this one command.
    EXPECT_EQ(usage.GetTotal(), 0u);
}

} // namespace
