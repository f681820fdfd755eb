// The menu bar on the test frame: its state per menu in the registry, value
// by value; the customised bar coming back after a restart; the rebuild and
// the reset message when the menu resource changed (resource smart update)
// or the state is missing; the reset to the resources, which hands the new
// menu to the frame and its helper; a double click on a title that shows a
// personalised menu whole; a screenshot with a popup and its sub-menu; and
// the help box at the bar's right end, left of a maximised window's
// buttons, which shows its prompt, takes a typed question and keeps its
// prompt in the stored state.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <stdlib.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include "framework/DocTemplate.h"
#include "framework/File.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/HelpComboBox.h"
#include "ui/frame/MenuBarButtons.h"
#include "ui/frame/Registry.h"

using namespace uitest;

namespace {

class MenuBarTest : public RegistryFixture
{
protected:
    MenuBarTest() : RegistryFixture("MenuBarTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        workspace = new CUIWorkspace(TRUE);
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuTestFrame;
        frame->helpBoxCommand = helpBoxCommand;
        frame->helpBoxWidth = kHelpBoxWidth;
        frame->helpBoxPrompt = kHelpBoxPrompt;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        // The frame is the application's main window, as in the program.
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
    }
    void TearDown() override
    {
        CloseAfterInput(frame);
        g_menuBarFileCache.CloseAll();
        AfxDeleteTempMaps();
        delete workspace;
        RegistryFixture::TearDown();
    }

    CUIMenuBar& Bar() { return frame->menuBar; }
    // "Software\<title>\UIMenuBar\ORToolBar-<bar id><sub-id 0>".
    std::string StateKey() const
    {
        char key[64];
        snprintf(key, sizeof(key), "\\UIMenuBar\\ORToolBar-%d0", (int)CUIMenuBar::kDefaultBarId);
        return Base() + key;
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < Bar().GetButtonCount(); i++)
            titles.push_back((LPCSTR)Bar().GetButton(i)->m_strText);
        return titles;
    }
    // The user takes Help off the bar, and the state is saved.
    void CustomiseAndSave()
    {
        ASSERT_TRUE(Bar().RemoveButton(3));
        ASSERT_TRUE(Bar().SaveState());

    }

    static constexpr int kHelpBoxWidth = 160;
    static constexpr const char* kHelpBoxPrompt = "Type a question";
    UINT helpBoxCommand = 0;  // none unless a fixture asks
    CUIWorkspace* workspace = nullptr;
    CMenuTestFrame* frame = nullptr;
};

const std::vector<std::string> kAllTitles = {"&File", "&Edit", "&View", "&Help"};
const std::vector<std::string> kCustomised = {"&File", "&Edit", "&View"};

TEST_F(MenuBarTest, SavedStateHoldsNameItemsAndOriginalItemsOfTheMenu)
{
    CustomiseAndSave();
    const std::string key = StateKey();
    ASSERT_TRUE(KeyExists(key)) << key;
    EXPECT_EQ(CountValues(key), 3u) << "Name, Buttons and OriginalItems, nothing else";

    const RawValue name = ReadRaw(key, "Name");
    ASSERT_TRUE(name.found);
    EXPECT_EQ(name.type, (DWORD)REG_SZ);
    EXPECT_STREQ((const char*)name.bytes.data(), "Menu Bar");

    const RawValue buttons = ReadRaw(key, "Buttons");
    ASSERT_TRUE(buttons.found);
    EXPECT_EQ(buttons.type, (DWORD)REG_BINARY);
    EXPECT_GT(buttons.bytes.size(), 16u);

    // The menu resource's top-level entries, without texts: what a later
    // run compares its resource with.
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(registry->OpenKey(CString("SOFTWARE\\") + (key.c_str() + strlen("Software\\"))));
    CObList original;
    ASSERT_TRUE(registry->ReadObjectList("OriginalItems", original));
    ASSERT_EQ(original.GetCount(), 4) << "all four titles, Help included";
    for (POSITION pos = original.GetHeadPosition(); pos;) {
        CObject* item = original.GetNext(pos);
        EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)));
        EXPECT_EQ(static_cast<CUIToolbarButton*>(item)->m_nID, 0u);
        EXPECT_TRUE(static_cast<CUIToolbarButton*>(item)->m_strText.IsEmpty());
        delete item;
    }
}

TEST_F(MenuBarTest, StateComesBackOrIsRebuiltAfterARestart)
{
    struct Case
    {
        const char* what;
        BOOL smartUpdate;
        UINT resourceAtLoad;
        std::vector<std::string> titles;
        std::vector<WPARAM> resets;
    } cases[] = {
        // The toolbar keeps its modified mark until a load compares again:
        // the case that compares nothing comes first.
        {"changed resource without smart update", FALSE, IDR_MENU_TEST_CHANGED, kCustomised, {}},
        {"unchanged resource", TRUE, IDR_MENU_TEST_FRAME, kCustomised, {}},
        {"changed resource", TRUE, IDR_MENU_TEST_CHANGED, kAllTitles, {IDR_MENU_TEST_CHANGED}},
    };
    for (const Case& c : cases) {
        workspace->resourceSmartUpdate = TRUE;
        Bar().SetDefaultMenuResourceId(IDR_MENU_TEST_FRAME);
        Bar().CreateFromMenu(Bar().GetDefaultMenu(), TRUE, TRUE);
        CustomiseAndSave();
        // A restart: the bar built from the menu with nothing cached, then
        // the load.
        Bar().CreateFromMenu(Bar().GetDefaultMenu(), TRUE, TRUE);
        g_menuBarFileCache.CloseAll();
        ASSERT_EQ(Titles(), kAllTitles);
        workspace->resourceSmartUpdate = c.smartUpdate;
        Bar().SetDefaultMenuResourceId(c.resourceAtLoad);
        frame->resetMenuMessages.clear();
        EXPECT_TRUE(Bar().LoadState());
        EXPECT_EQ(Titles(), c.titles) << c.what;
        EXPECT_EQ(frame->resetMenuMessages, c.resets) << c.what;
        EXPECT_EQ(frame->helpHitTests, 0) << c.what;
        EXPECT_EQ(Bar().GetCurrentMenu(), Bar().GetDefaultMenu()) << c.what;
    }
}

TEST_F(MenuBarTest, MissingStateRebuildsTheBarAndSendsOnlyTheResetMessage)
{
    for (UINT resourceId : {(UINT)IDR_MENU_TEST_FRAME, 0u}) {
        DeleteTree(Base());
        ASSERT_TRUE(Bar().RemoveButton(3));
        Bar().SetDefaultMenuResourceId(resourceId);
        frame->resetMenuMessages.clear();
        frame->helpHitTests = 0;
        EXPECT_TRUE(Bar().LoadState());
        EXPECT_EQ(Titles(), kAllTitles) << "resource " << resourceId;
        EXPECT_EQ(frame->resetMenuMessages, std::vector<WPARAM>{resourceId}) << "resource " << resourceId;
        EXPECT_EQ(frame->helpHitTests, 0) << "no help hit test for resource " << resourceId;
    }
}

TEST_F(MenuBarTest, ResetToTheResourcesRebuildsAndHandsTheNewMenuToFrameAndHelper)
{
    ASSERT_TRUE(Bar().RemoveButton(3));
    const HMENU old = Bar().GetDefaultMenu();
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(frame->Helper().defaultMenu, old);
    Bar().EnableCustomizeButton(TRUE, 32770, "Customize...");
    ASSERT_NE(Bar().GetOptionsButton(), nullptr);

    EXPECT_TRUE(Bar().ReloadFromResource());
    // The options item comes back after the titles, the last item.
    CCustomizeButton* options = Bar().GetOptionsButton();
    ASSERT_NE(options, nullptr) << "the options item survives the reset";
    EXPECT_EQ(Bar().GetButton(Bar().GetButtonCount() - 1), options);
    Bar().EnableCustomizeButton(FALSE, 0, nullptr);
    EXPECT_EQ(Titles(), kAllTitles);
    const HMENU fresh = Bar().GetDefaultMenu();
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(::IsMenu(fresh));
    EXPECT_FALSE(::IsMenu(old)) << "the old menu was destroyed";
    EXPECT_EQ(Bar().GetCurrentMenu(), fresh);
    EXPECT_EQ(frame->Helper().defaultMenu, fresh) << "the helper of a frame that is no MDI frame too";
    EXPECT_EQ(frame->m_hMenuDefault, fresh);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr) << "still no Windows menu";

    // The rebuilt bar works: File opens with its commands.
    CUIToolbarMenuButton* file = dynamic_cast<CUIToolbarMenuButton*>(Bar().GetButton(0));
    ASSERT_NE(file, nullptr);
    Click(ScreenCentre(Bar(), file->m_rect));
    ASSERT_TRUE(Alive(file->GetPopup()));
    EXPECT_GE(file->GetPopup()->GetItemsBar()->FindCommandIndex(ID_T_SAVE), 0);
}

// A multi-document template's shared menu keeps a state of its own beside
// the default menu's (sub-id: the template's resource id): built and
// announced when missing, saved, restored after a restart, and reloaded
// with the default menu on a reset.
TEST_F(MenuBarTest, TemplateMenusKeepTheirOwnStates)
{
    CMultiDocTemplate* docTemplate = new CMultiDocTemplate(IDR_MENU_TEST_CHANGED, nullptr, nullptr, nullptr);
    m_app.AddDocTemplate(docTemplate);
    const HMENU templateMenu = docTemplate->m_hMenuShared;
    ASSERT_NE(templateMenu, nullptr);
    Bar().SetDefaultMenuResourceId(IDR_MENU_TEST_FRAME);
    const HMENU defaultMenu = Bar().GetDefaultMenu();

    DeleteTree(Base());
    frame->resetMenuMessages.clear();
    EXPECT_TRUE(Bar().LoadState());
    EXPECT_EQ(frame->resetMenuMessages, (std::vector<WPARAM>{IDR_MENU_TEST_CHANGED, IDR_MENU_TEST_FRAME}));
    EXPECT_EQ(Bar().GetCurrentMenu(), defaultMenu);

    // The user takes Help off the template's menu only, and the state is
    // saved: one key per menu.
    const std::vector<std::string> templateTitles = {"&File", "&Edit", "&View", "&Help", "E&xtra!"};
    const std::vector<std::string> templateCustomised = {"&File", "&Edit", "&View", "E&xtra!"};
    Bar().CreateFromMenu(templateMenu, FALSE, FALSE);
    ASSERT_EQ(Titles(), templateTitles);
    ASSERT_TRUE(Bar().RemoveButton(3));
    Bar().CreateFromMenu(defaultMenu, TRUE, FALSE);
    EXPECT_EQ(Titles(), kAllTitles);
    ASSERT_TRUE(Bar().SaveState());
    char templateKey[64];
    // The sub-id follows the bar id in hexadecimal.
    snprintf(templateKey, sizeof(templateKey), "\\UIMenuBar\\ORToolBar-%d%x", (int)CUIMenuBar::kDefaultBarId,
             (unsigned)IDR_MENU_TEST_CHANGED);
    EXPECT_TRUE(KeyExists(Base() + templateKey));
    EXPECT_TRUE(KeyExists(StateKey()));

    // A restart: nothing cached, both states read back unannounced.
    g_menuBarFileCache.CloseAll();
    Bar().CreateFromMenu(defaultMenu, TRUE, TRUE);
    frame->resetMenuMessages.clear();
    EXPECT_TRUE(Bar().LoadState());
    EXPECT_TRUE(frame->resetMenuMessages.empty());
    EXPECT_EQ(Titles(), kAllTitles);
    Bar().CreateFromMenu(templateMenu, FALSE, FALSE);
    EXPECT_EQ(Titles(), templateCustomised) << "the template's menu comes back customised";

    // A reset reloads the template's menu from its resource as well.
    Bar().CreateFromMenu(defaultMenu, TRUE, FALSE);
    EXPECT_TRUE(Bar().ReloadFromResource());
    const HMENU fresh = docTemplate->m_hMenuShared;
    EXPECT_NE(fresh, templateMenu);
    EXPECT_TRUE(::IsMenu(fresh));
    EXPECT_FALSE(::IsMenu(templateMenu)) << "the old shared menu was destroyed";
    Bar().CreateFromMenu(fresh, FALSE, FALSE);
    EXPECT_EQ(Titles(), templateTitles);
}

TEST_F(MenuBarTest, ItemTextsComeFromTheCurrentMenuDepthFirst)
{
    struct Case
    {
        UINT command;
        const char* text;
    } cases[] = {{ID_T_SAVE, "Sa&ve\tCtrl+S"}, {ID_T_ZOOM_OUT, "Zoom &Out"}, {ID_T_ABOUT, "&About"}};
    for (const Case& c : cases) {
        CUIToolbarButton item(c.command, -1, "");
        EXPECT_TRUE(Bar().SetTextFromResource(&item));
        EXPECT_STREQ(item.m_strText, c.text);
    }
}

TEST_F(MenuBarTest, MenuBarCannotBeClosedAndMenuTitlesHaveNoTooltip)
{
    EXPECT_FALSE(Bar().CanClose());
    EXPECT_FALSE(Bar().AllowsTextLabels());
    EXPECT_EQ(Bar().IsAtFullSize(), 0xFFFF);
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(Bar().HitTestForTooltip(Bar().GetButton(1)->m_rect.CenterPoint(), &info), -1);
}

TEST_F(MenuBarTest, ScreenshotOfTheFrameWithAPopupAndItsSubMenu)
{
    CUIToolbarMenuButton* view = dynamic_cast<CUIToolbarMenuButton*>(Bar().GetButton(2));
    ASSERT_NE(view, nullptr);
    Click(ScreenCentre(Bar(), view->m_rect));
    CUIPopupMenu* popup = view->GetPopup();
    ASSERT_TRUE(Alive(popup));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    MoveTo(ScreenCentre(*items, items->GetButton(items->FindCommandIndex((UINT)-1))->m_rect));
    CUIToolbarMenuButton* zoom = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (zoom = popup->GetHighlightedMenuItem()) != nullptr && Alive(zoom->GetPopup()); }, 30000))
        << "the sub-menu opened";
    CUIPopupMenuBar* subItems = zoom->GetPopup()->GetItemsBar();
    MoveTo(ScreenCentre(*subItems, subItems->GetButton(subItems->FindCommandIndex(ID_T_ZOOM_OUT))->m_rect));
    Pump(200);
    EXPECT_NE(items->GetButtonStyle(items->FindCommandIndex(ID_T_RULER)) & UITB_CHECKED, 0u) << "Ruler checked";
    // The screenshot is taken from outside (import -window root) while the
    // test waits ORVANE_SHOT_WAIT milliseconds.
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
}

// Last: the basic commands stay registered for the rest of the process.
TEST_F(MenuBarTest, DoubleClickOnATitleShowsItsPersonalisedMenuWhole)
{
    CUIToolBar::AddBasicCommand(ID_T_NEW);
    CUIToolBar::AddBasicCommand(ID_T_UNDO);
    CUIToolbarMenuButton* file = dynamic_cast<CUIToolbarMenuButton*>(Bar().GetButton(0));
    ASSERT_NE(file, nullptr);
    MoveTo(ScreenCentre(Bar(), file->m_rect));
    SplitDoubleClick presses;
    presses.First();
    ASSERT_TRUE(Alive(file->GetPopup()));
    EXPECT_FALSE(file->GetPopup()->GetItemsBar()->AreAllItemsShown()) << "rarely used commands left out";
    EXPECT_LT(file->GetPopup()->GetItemsBar()->FindCommandIndex(ID_T_SAVE), 0);

    presses.Second();
    CUIPopupMenu* whole = file->GetPopup();
    ASSERT_TRUE(Alive(whole)) << "the double click reopened File";
    EXPECT_TRUE(CUIPopupMenu::s_showAllMode);
    EXPECT_TRUE(whole->GetItemsBar()->AreAllItemsShown());
    EXPECT_GE(whole->GetItemsBar()->FindCommandIndex(ID_T_SAVE), 0) << "with every command";
    Key(VK_ESCAPE);
    EXPECT_FALSE(Alive(whole));
    MoveTo(ScreenCentre(Bar(), Bar().GetButton(2)->m_rect));
    EXPECT_FALSE(CUIPopupMenu::s_showAllMode) << "a new selection with no menu open ends show-all mode";
}

// ---- The help box ----

class MenuBarHelpBoxTest : public MenuBarTest
{
protected:
    MenuBarHelpBoxTest() { helpBoxCommand = ID_T_EXTRA; }

    CHelpComboBoxButton* HelpBox() { return dynamic_cast<CHelpComboBoxButton*>(Bar().GetHelpCombo()); }
    CRect BarClient()
    {
        CRect client;
        Bar().GetClientRect(&client);
        return client;
    }
};

TEST_F(MenuBarHelpBoxTest, HelpBoxLiesAtTheRightEndLeftOfTheWindowButtons)
{
    CHelpComboBoxButton* box = HelpBox();
    ASSERT_NE(box, nullptr) << "the bar built from the menu ends with the help box";
    EXPECT_EQ(Bar().GetButton(Bar().GetButtonCount() - 1), box);
    EXPECT_STREQ(box->GetPrompt(), kHelpBoxPrompt);
    EXPECT_EQ(box->GetComboStyle() & 3, (DWORD)CBS_DROPDOWN);
    const CRect client = BarClient();
    EXPECT_EQ(box->m_rect.right, client.right);
    EXPECT_EQ(box->m_rect.Width(), kHelpBoxWidth);
    EXPECT_GT(box->m_rect.Height(), 0);
    const CRect help = Bar().GetButton(3)->m_rect;
    EXPECT_LE(help.right, box->m_rect.left) << "the menu titles keep their places";
    EXPECT_EQ(help.left, Bar().GetButton(2)->m_rect.right);

    // Nothing dropped in customise mode lands past the box.
    CRect mark;
    const int boxIndex = Bar().FindCommandIndex(ID_T_EXTRA);
    EXPECT_EQ(Bar().FindInsertionPoint(CPoint(client.right - 2, box->m_rect.CenterPoint().y), mark), boxIndex);
    EXPECT_EQ(Bar().FindInsertionPoint(CPoint(help.left + 2, help.CenterPoint().y), mark), 3);

    // A document window maximised: its buttons take the right end, the box
    // moves left of them; restored, the box is back at the end.
    HWND child = ::CreateWindowExA(0, "STATIC", "Picture",
                                   WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                                   10, 90, 300, 200, frame->GetSafeHwnd(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    Bar().SetMaximizedChild(TRUE, CWnd::FromHandle(child), TRUE);
    Pump(30);
    ASSERT_EQ(Bar().GetChildButtonCount(), 3);
    CUIToolbarMenuButtonsButton* minimise =
        dynamic_cast<CUIToolbarMenuButtonsButton*>(Bar().GetButton(Bar().GetButtonCount() - 3));
    ASSERT_NE(minimise, nullptr);
    EXPECT_EQ(minimise->GetSystemCommand(), (UINT)SC_MINIMIZE);
    EXPECT_EQ(Bar().GetButton(Bar().GetButtonCount() - 4), HelpBox()) << "the box comes before the window buttons";
    EXPECT_EQ(HelpBox()->m_rect.right, minimise->m_rect.left);
    EXPECT_EQ(HelpBox()->m_rect.Width(), kHelpBoxWidth);
    const CRect nearEnd(BarClient().right - 2, HelpBox()->m_rect.CenterPoint().y, 0, 0);
    EXPECT_EQ(Bar().FindInsertionPoint(nearEnd.TopLeft(), mark), Bar().FindCommandIndex(ID_T_EXTRA));
    if (::getenv("ORVANE_SHOTS") != nullptr) {
        Pump(100);
        SaveScreenArea(frame->GetSafeHwnd(), "/tmp/h-help-box-maximised.bmp");
    }

    Bar().SetMaximizedChild(FALSE, nullptr, TRUE);
    ::DestroyWindow(child);
    Pump(30);
    EXPECT_EQ(HelpBox()->m_rect.right, BarClient().right);
}

TEST_F(MenuBarHelpBoxTest, HelpBoxShowsItsPromptAndSendsTheTypedQuestion)
{
    CHelpComboBoxButton* box = HelpBox();
    ASSERT_NE(box, nullptr);
    Pump(50);
    const CRect area = box->m_rect;
    CWnd* edit = box->GetEditWindow();
    ASSERT_TRUE(Alive(edit));
    const COLORREF promptInk = GetGlobalData().colorGrayText;
    // Smoothed, the prompt's letters have few pixels of exactly its colour:
    // the box holds letters, none of them darker than the prompt's grey.
    const ClientShot prompt(*edit);
    EXPECT_LT(prompt.Darkest(CRect(0, 0, prompt.width, prompt.height)), 255 - 40)
        << "the prompt is painted in the empty box";
    EXPECT_GE(prompt.Darkest(CRect(0, 0, prompt.width, prompt.height)), Brightest(promptInk)) << "the prompt is not grey";
    if (::getenv("ORVANE_SHOTS") != nullptr)
        SaveScreenArea(frame->GetSafeHwnd(), "/tmp/h-help-box.bmp");

    Click(ScreenCentre(Bar(), CRect(area.left + 4, area.top, area.left + 40, area.bottom)));
    Pump(50);
    TypeText("zoom");
    Key(VK_RETURN);
    EXPECT_TRUE(PumpUntil(
        [&] { return std::find(frame->commands.begin(), frame->commands.end(), (UINT)ID_T_EXTRA) != frame->commands.end(); },
        5000))
        << "Enter sends the box's command to the frame";
    EXPECT_STREQ(box->GetText(), "zoom");
    if (::getenv("ORVANE_SHOTS") != nullptr)
        SaveScreenArea(frame->GetSafeHwnd(), "/tmp/h-help-box-typed.bmp");
    EXPECT_EQ(ClientShot(*edit).Count(promptInk), 0) << "no prompt over the typed text";
}

TEST_F(MenuBarHelpBoxTest, HelpBoxKeepsItsPromptInTheStoredState)
{
    CHelpComboBoxButton* box = HelpBox();
    ASSERT_NE(box, nullptr);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        box->ArchiveState(ar);
        ar.Close();
    }
    file.SeekToBegin();
    Bytes stored((size_t)file.GetLength());
    file.Read(stored.data(), (UINT)stored.size());
    // The combo item's form, then the prompt as a string (length, text).
    const std::string prompt = kHelpBoxPrompt;
    Bytes tail;
    tail.push_back((BYTE)prompt.size());
    tail.insert(tail.end(), prompt.begin(), prompt.end());
    ASSERT_GT(stored.size(), tail.size());
    EXPECT_EQ(Bytes(stored.end() - (ptrdiff_t)tail.size(), stored.end()), tail) << Hex(stored);

    CObject* made = RUNTIME_CLASS(CHelpComboBoxButton)->CreateObject();
    std::unique_ptr<CHelpComboBoxButton> loaded(dynamic_cast<CHelpComboBoxButton*>(made));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nID, 0u);
    EXPECT_EQ(loaded->GetComboStyle() & 3, (DWORD)CBS_DROPDOWN);
    EXPECT_STREQ(loaded->GetPrompt(), "");
    CMemFile in(stored.data(), (UINT)stored.size());
    {
        CArchive ar(&in, CArchive::load);
        loaded->ArchiveState(ar);
    }
    EXPECT_EQ(loaded->m_nID, (UINT)ID_T_EXTRA);
    EXPECT_EQ(loaded->GetWidth(), kHelpBoxWidth);
    EXPECT_STREQ(loaded->GetPrompt(), kHelpBoxPrompt);

    // Through the registry: the bar comes back with the box and its prompt.
    ASSERT_TRUE(Bar().SaveState());
    Bar().RemoveAllButtons();
    ASSERT_TRUE(Bar().LoadState());
    ASSERT_NE(HelpBox(), nullptr);
    EXPECT_STREQ(HelpBox()->GetPrompt(), kHelpBoxPrompt);
    EXPECT_EQ(HelpBox()->m_rect.right, BarClient().right);
}

} // namespace
