// The customise sheet in its frame, driven with real input: the frame's
// command opens it with its pages, "Close" and the help button; everything
// but the toolbars and the menu bar is disabled and customise mode is on
// while it is open, and all comes back when Close (or Escape) ends it; a
// tools list the sheet refuses keeps it open on the Tools page; the help
// button asks the frame; and closing the frame with the sheet open ends the
// sheet before the state is saved, so the Menu page's last choice is saved
// and customise mode is not.
#include "CustomizeTestApp.h"

#include <algorithm>
#include <string>
#include <vector>
#include "res/customize_menu_ids.h"
#include "ui/customize/MenuPage.h"
#include "ui/customize/UserToolsPage.h"

using namespace uitest;

namespace {

// Opens the sheet over a loaded frame, works it with clicks and keys at screen positions, and
// pumps messages until the effect can be seen. What is checked is the frame's recorded messages,
// the enabled state of its windows and the customise mode, which is shared by all toolbars. Each
// test saves the sheet's window handle while it is open, because after closing only the handle can
// still be asked about. Load comes first in each test, as the sheet needs the frame.
class CustomizeSheetWindowTest : public CustomizeTestApp
{
protected:
    CustomizeSheetWindowTest() : CustomizeTestApp("CustomizeSheetWindowTest") {}

    // The screen centre of a control of the sheet.
    static CPoint ControlCentre(HWND control)
    {
        RECT rect;
        ::GetWindowRect(control, &rect);
        return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    std::vector<std::string> TabTexts(CUIToolbarCustomize* sheet)
    {
        std::vector<std::string> texts;
        HWND tabs = reinterpret_cast<HWND>(sheet->SendMessage(PSM_GETTABCONTROL));
        for (int i = 0; i < TabCtrl_GetItemCount(tabs); i++) {
            // Cleared for each tab, so a text that cannot be read shows up as an empty entry and
            // not as the previous tab's.
            char text[64] = {};
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            ::SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
            texts.push_back(text);
        }
        return texts;
    }
    // Which of the frame's windows are enabled: view, status bar, toolbars,
    // menu bar.
    std::vector<BOOL> Enabled() const
    {
        // The order is fixed, as the tests compare the whole vector: with the sheet open the first
        // two are FALSE and the three bars TRUE.
        return {frame->view.IsWindowEnabled(), frame->statusBar.IsWindowEnabled(), frame->toolBar.IsWindowEnabled(),
                frame->secondBar.IsWindowEnabled(), frame->menuBar.IsWindowEnabled()};
    }
};

// A sheet whose tools check refuses.
class CRefusingSheet : public CUIToolbarCustomize
{
public:
    explicit CRefusingSheet(CFrameWnd* frame) : CUIToolbarCustomize(frame, TRUE, 0) {}
    BOOL CheckToolsValidity(const CObList&) override
    {
        // Counted before answering, so a test can tell a refusal from a check that was never made.
        checks++;
        return refuse ? FALSE : TRUE;
    }
    int checks = 0;
    BOOL refuse = TRUE;
};

TEST_F(CustomizeSheetWindowTest, OpensOverTheFrameAndCloseGivesEverythingBack)
{
    Load();
    // Taken once, before the first opening, and compared after both rounds. The second round uses
    // the same frame, so it also shows that the sheet can be opened again.
    const std::vector<BOOL> before = Enabled();
    EXPECT_EQ(before, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, TRUE}));

    struct Case
    {
        const char* name;
        WORD closingKey;  // 0: a click on Close
    } cases[] = {{"Close clicked", 0}, {"Escape pressed", VK_ESCAPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the last message read below belongs to this round.
        frame->customizeMessages.clear();
        CUIToolbarCustomize* sheet = OpenCustomize();
        ASSERT_NE(sheet, nullptr);
        HWND window = sheet->GetSafeHwnd();
        ASSERT_TRUE(::IsWindowVisible(window));
        EXPECT_EQ(::GetWindow(window, GW_OWNER), frame->GetSafeHwnd());
        CString title;
        sheet->GetWindowText(title);
        EXPECT_STREQ(title, "Customize");
        EXPECT_EQ(TabTexts(sheet),
                  (std::vector<std::string>{"Commands", "Toolbars", "Tools", "Keyboard", "Menu", "Mouse", "Options"}));
        EXPECT_TRUE(CUIToolBar::IsCustomizeMode());
        EXPECT_EQ(Enabled(), (std::vector<BOOL>{FALSE, FALSE, TRUE, TRUE, TRUE}))
            << "view and status bar off, toolbars and menu bar live";
        ASSERT_FALSE(frame->customizeMessages.empty());
        EXPECT_EQ(frame->customizeMessages.back(), std::make_pair(GetToolbarMessage(UITBM_CUSTOMIZE), (WPARAM)TRUE));

        HWND close = ::GetDlgItem(window, IDCANCEL);
        ASSERT_NE(close, nullptr);
        char text[32] = {};
        ::GetWindowTextA(close, text, sizeof(text));
        EXPECT_STREQ(text, "Close");
        EXPECT_TRUE(::IsWindowVisible(close));
        HWND ok = ::GetDlgItem(window, IDOK);
        // Both a missing and a hidden OK button are accepted.
        EXPECT_TRUE(ok == nullptr || !::IsWindowVisible(ok)) << "only Close ends the sheet";
        HWND help = ::GetDlgItem(window, CUIToolbarCustomize::kHelpButtonId);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(::IsWindowVisible(help) && ::IsWindowEnabled(help));
        RECT closeRect, helpRect, tabRect;
        ::GetWindowRect(close, &closeRect);
        ::GetWindowRect(help, &helpRect);
        ::GetWindowRect(reinterpret_cast<HWND>(sheet->SendMessage(PSM_GETTABCONTROL)), &tabRect);
        EXPECT_GE(closeRect.top, tabRect.bottom) << "below the tabs";
        EXPECT_EQ(closeRect.right, tabRect.right) << "Close at the right";
        EXPECT_EQ(helpRect.left, tabRect.left) << "help at the left";
        if (c.closingKey == 0) {
            // Every page, for the eye.
            for (int page = sheet->GetPageCount() - 1; page >= 0; page--) {
                // Runs down to page 0, so the sheet is back on its first page before Close is
                // clicked. The pictures are not compared with anything.
                sheet->SetActivePage(page);
                Pump(60);
                SaveScreenArea(window, "/tmp/a-customize-page" + std::to_string(page) + ".bmp");
            }
        }

        if (c.closingKey == 0) {
            Click(ControlCentre(close));
        } else {
            ::SetForegroundWindow(window);
            // A key goes to the window in front, so the sheet has to be there before Escape is
            // sent.
            PumpUntil([&] { return ::GetForegroundWindow() == window; });
            Key(c.closingKey);
        }
        PumpUntil([&] { return !::IsWindow(window); });
        // PumpUntil's result is not used, so this is the line that fails if the sheet stays open.
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(ActiveCustomizeSheet, nullptr);
        EXPECT_FALSE(CUIToolBar::IsCustomizeMode());
        EXPECT_EQ(Enabled(), before);
        ASSERT_FALSE(frame->customizeMessages.empty());
        EXPECT_EQ(frame->customizeMessages.back(), std::make_pair(GetToolbarMessage(UITBM_CUSTOMIZE), (WPARAM)FALSE));
    }
}

TEST_F(CustomizeSheetWindowTest, RefusedToolsKeepTheSheetOnTheToolsPage)
{
    Load();
    // Created directly, since the test needs this class and access to its refuse switch.
    CRefusingSheet* sheet = new CRefusingSheet(frame);
    ASSERT_TRUE(sheet->Create());
    Pump(80);
    HWND window = sheet->GetSafeHwnd();
    // Starting on page 0 makes the later check mean something: the refused Close must have moved
    // the sheet to the Tools page.
    ASSERT_EQ(sheet->GetActiveIndex(), 0);

    Click(ControlCentre(::GetDlgItem(window, IDCANCEL)));
    // There is no closing to wait for here, so the pump only runs until the click has been dealt
    // with.
    PumpUntilInputHandled();
    ASSERT_TRUE(::IsWindow(window)) << "refused: still open";
    EXPECT_GE(sheet->checks, 1);
    EXPECT_EQ(sheet->GetActivePage(), static_cast<CPropertyPage*>(sheet->GetToolsPage()));
    EXPECT_TRUE(CUIToolBar::IsCustomizeMode());

    // The same sheet now accepts its tools, so a second click on the same button must close it.
    sheet->refuse = FALSE;
    Click(ControlCentre(::GetDlgItem(window, IDCANCEL)));
    PumpUntil([&] { return !::IsWindow(window); });
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(CUIToolBar::IsCustomizeMode());
}

TEST_F(CustomizeSheetWindowTest, HelpButtonAsksTheFrameAndCanBeHidden)
{
    Load();
    struct Case
    {
        const char* name;
        UINT options;
        BOOL helpShown;
    } cases[] = {{"help", 0, TRUE}, {"no help by option", UICUST_NO_HELP, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->customizeMessages.clear();
        CUIToolbarCustomize* sheet = new CUIToolbarCustomize(frame, TRUE, c.options);
        ASSERT_TRUE(sheet->Create());
        Pump(80);
        HWND window = sheet->GetSafeHwnd();
        HWND help = ::GetDlgItem(window, CUIToolbarCustomize::kHelpButtonId);
        // Without help the button may be missing or just hidden; both give FALSE.
        EXPECT_EQ(help != nullptr && ::IsWindowVisible(help), c.helpShown);
        if (c.helpShown) {
            // Page 1 and not 0, so the index sent to the frame cannot be mistaken for a default of
            // zero.
            sheet->SetActivePage(1);
            Pump(30);
            Click(ControlCentre(help));
            Pump(80);
            const std::pair<UINT, WPARAM> asked(GetToolbarMessage(UITBM_CUSTOMIZEHELP), 1);
            // Counted over the whole list, because opening the sheet leaves other messages in it.
            // The pair must match in both message and index, and occur exactly once.
            EXPECT_EQ(std::count(frame->customizeMessages.begin(), frame->customizeMessages.end(), asked), 1)
                << "the frame is asked with the active page's index";
        }
        sheet->DestroyWindow();
        Pump(30);
        EXPECT_EQ(ActiveCustomizeSheet, nullptr);
    }
}

TEST_F(CustomizeSheetWindowTest, ClosingTheFrameEndsTheSheetBeforeSaving)
{
    Load();
    // Sets a known start: the box must open checked, so that one click turns it off.
    CUIToolBar::s_menuShadows = TRUE;
    CUIToolbarCustomize* sheet = OpenCustomize();
    ASSERT_NE(sheet, nullptr);
    HWND window = sheet->GetSafeHwnd();
    // A property page gets its window when it is first shown, so the check box can only be looked
    // up after this.
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetMenuPage()));
    Pump(80);
    HWND shadows = ::GetDlgItem(sheet->GetMenuPage()->GetSafeHwnd(), IDC_UI_MENU_SHADOWS);
    ASSERT_NE(shadows, nullptr);
    ASSERT_EQ(::SendMessageA(shadows, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(ControlCentre(shadows));
    Pump(80);
    ASSERT_EQ(::SendMessageA(shadows, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // From here on only the save made by closing the frame is counted.
    workspace.saves = 0;
    frame->SendMessage(WM_CLOSE);
    Pump(50);
    // The frame deleted itself with its window; clearing the fixture's pointer keeps later code
    // from using it.
    frame = nullptr;
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(workspace.saves, 1);
    EXPECT_FALSE(workspace.savedWithSheetOpen) << "the sheet went first";
    EXPECT_FALSE(workspace.savedWhileCustomising);
    EXPECT_EQ(workspace.savedShadows, FALSE) << "the Menu page's choice, applied as it went, is what was saved";
    EXPECT_FALSE(CUIToolBar::IsCustomizeMode());
    // The setting is static and outlives this test, so it is put back for the next one.
    CUIToolBar::s_menuShadows = TRUE;
}

} // namespace
