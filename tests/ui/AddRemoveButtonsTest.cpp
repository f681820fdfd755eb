// The check items of a toolbar's "Add or Remove Buttons" menu: hiding an
// item hides its group's separator with it, putting back an item the bar
// lost moves the items bound after it, the whole menu driven with real
// keys from the toolbar's options button, and a drop-down button of the
// reset state that the menu does not offer.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <string>

#include "res/frame_ids.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/extras/DropDownToolBar.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// The first entry whose text starts with text, or -1.
int FindEntry(CUIPopupMenu* popup, const char* text);

class AddRemoveButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
    }
    void TearDown() override
    {
        CUICustomizeMenuButton::SetTargetToolbar(nullptr);
        entries.DestroyWindow();
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
    }

    // The bar holds `ids` (0 a separator); its reset-state list `resetIds`.
    void Fill(std::initializer_list<UINT> ids, std::initializer_list<UINT> resetIds)
    {
        CUIToolBar& bar = frame->toolBar;
        bar.RemoveAllButtons();
        for (UINT id : ids) {
            if (id == 0)
                bar.InsertSeparator();
            else
                bar.InsertButton(NewItem(id));
        }
        while (!bar.GetResetItems().IsEmpty())
            delete bar.GetResetItems().RemoveHead();
        for (UINT id : resetIds) {
            CUIToolbarButton* item = NewItem(id);
            if (id == 0)
                item->m_nStyle |= UITB_SEPARATOR;
            bar.GetResetItems().AddTail(item);
        }
        frame->RecalcLayout();
    }
    static CUIToolbarButton* NewItem(UINT id)
    {
        CUIToolbarButton* item = new CUIToolbarButton(id, -1, Name(id));
        item->m_showText = TRUE;
        return item;
    }
    static const char* Name(UINT id)
    {
        switch (id) {
        case ID_T_NEW: return "New";
        case ID_T_OPEN: return "Open";
        case ID_T_SAVE: return "Save";
        case ID_T_PRINT: return "Print";
        case ID_T_CUT: return "Cut";
        default: return "";
        }
    }
    // The bar as "New,Open,|,-Save": "|" a separator, "-" a hidden item.
    std::string Items() const
    {
        std::string text;
        CUIToolBar& bar = frame->toolBar;
        for (int i = 0; i < bar.GetButtonCount(); i++) {
            CUIToolbarButton* item = bar.GetButton(i);
            if (dynamic_cast<CCustomizeButton*>(item) != nullptr)
                continue;
            if (!text.empty())
                text += ",";
            if (!item->IsVisible())
                text += "-";
            text += item->IsSeparator() ? "|" : Name(item->m_nID);
        }
        return text;
    }

    // Opens the bar's list of buttons from its options button with real
    // input: the options popup, "&Add or Remove Buttons", the bar's entry.
    void OpenButtonsMenu(CUIPopupMenu*& buttons)
    {
        CUIPopupMenu* optionsPopup = OpenOptionsPopup(*frame);
        ASSERT_NE(optionsPopup, nullptr) << "the options popup did not open";
        // "&Add or Remove Buttons" by its mnemonic, then the bar's entry.
        Key('A');
        Pump(120);
        const int addRemove = FindEntry(optionsPopup, "&Add or Remove Buttons");
        ASSERT_GE(addRemove, 0);
        CUIToolbarMenuButton* addRemoveItem = dynamic_cast<CUIToolbarMenuButton*>(optionsPopup->GetItem(addRemove));
        ASSERT_NE(addRemoveItem, nullptr);
        CUIPopupMenu* bars = addRemoveItem->GetPopup();
        ASSERT_NE(bars, nullptr) << "the mnemonic did not open the list of bars";
        Key(VK_RIGHT);
        Pump(120);
        CUIToolbarMenuButton* barEntry = dynamic_cast<CUIToolbarMenuButton*>(bars->GetItem(0));
        ASSERT_NE(barEntry, nullptr);
        if (barEntry->GetPopup() == nullptr) {
            Key(VK_RETURN);
            Pump(120);
        }
        buttons = barEntry->GetPopup();
        ASSERT_NE(buttons, nullptr) << "the bar's menu did not open";
    }

    CMenuTestFrame* frame = nullptr;
    CUIToolBar entries;  // holds the check items, as the menu's bar would
};

TEST_F(AddRemoveButtonsTest, ChoicesActOnTheBoundItemsAfterReinsertions)
{
    // Open and Cut went from the bar since it was reset.
    Fill({ID_T_NEW, 0, ID_T_SAVE, ID_T_PRINT}, {ID_T_NEW, ID_T_OPEN, 0, ID_T_SAVE, ID_T_CUT, ID_T_PRINT});
    CUIToolBar& bar = frame->toolBar;
    CUICustomizeMenuButton::SetTargetToolbar(&bar);
    ASSERT_TRUE(entries.CreateBar(frame, WS_CHILD | CBRS_ALIGN_TOP, 0xE8F0));
    struct Binding
    {
        UINT id;
        int index;
        BOOL onBar;
    } bindings[] = {{ID_T_NEW, 0, TRUE},
                    {ID_T_SAVE, 2, TRUE},
                    {ID_T_PRINT, 3, TRUE},
                    {ID_T_OPEN, 1, FALSE},
                    {ID_T_CUT, 4, FALSE}};
    for (const Binding& b : bindings) {
        CUICustomizeMenuButton* entry = new CUICustomizeMenuButton(b.id, nullptr, -1, Name(b.id));
        entry->BindToToolbarButton(b.index, b.onBar, FALSE);
        EXPECT_EQ(!!entry->IsChecked(), !!b.onBar) << Name(b.id) << ": check mark of a shown item";
        ASSERT_GE(entries.InsertButton(entry), 0);
    }
    auto entry = [&](UINT id) -> CUICustomizeMenuButton* {
        for (int i = 0; i < entries.GetButtonCount(); i++)
            if (entries.GetButton(i)->m_nID == id)
                return dynamic_cast<CUICustomizeMenuButton*>(entries.GetButton(i));
        return nullptr;
    };

    struct Step
    {
        const char* what;
        UINT chosen;
        const char* items;
        BOOL checked;  // the chosen entry's check mark afterwards
        int printIndex, saveIndex;
    } steps[] = {
        {"Open goes back at its place", ID_T_OPEN, "New,Open,|,Save,Print", TRUE, 4, 3},
        {"Cut goes back before Print", ID_T_CUT, "New,Open,|,Save,Cut,Print", TRUE, 5, 3},
        {"Print is hidden, not Cut", ID_T_PRINT, "New,Open,|,Save,Cut,-Print", FALSE, 5, 3},
        {"New alone: Open follows it", ID_T_NEW, "-New,Open,|,Save,Cut,-Print", FALSE, 5, 3},
        {"Open takes its separator along", ID_T_OPEN, "-New,-Open,-|,Save,Cut,-Print", FALSE, 5, 3},
        {"and brings it back", ID_T_OPEN, "-New,Open,|,Save,Cut,-Print", TRUE, 5, 3},
        {"Save is the last of its group", ID_T_SAVE, "-New,Open,|,-Save,Cut,-Print", FALSE, 5, 3},
    };
    for (const Step& s : steps) {
        CUICustomizeMenuButton* chosen = entry(s.chosen);
        ASSERT_NE(chosen, nullptr) << s.what;
        EXPECT_TRUE(chosen->HandleMenuChoice()) << s.what;
        EXPECT_EQ(Items(), s.items) << s.what;
        EXPECT_EQ(!!chosen->IsChecked(), !!s.checked) << s.what;
        EXPECT_TRUE(chosen->IsOnBar()) << s.what;
        EXPECT_EQ(entry(ID_T_PRINT)->GetBoundIndex(), s.printIndex) << s.what;
        EXPECT_EQ(entry(ID_T_SAVE)->GetBoundIndex(), s.saveIndex) << s.what;
    }
}

TEST_F(AddRemoveButtonsTest, EntryWithoutTextTakesTheCommandsMenuText)
{
    CUICustomizeMenuButton::SetTargetToolbar(&frame->toolBar);
    ASSERT_TRUE(entries.CreateBar(frame, WS_CHILD | CBRS_ALIGN_TOP, 0xE8F0));
    struct Case
    {
        UINT id;
        const char* text;
        const char* expected;
    } cases[] = {
        {ID_T_FIT, "", "Fit"},
        {ID_T_FIT, "Whole\tF4", "Whole"},
        {ID_T_EXTRA, "", ""},
    };
    for (const Case& c : cases) {
        CUICustomizeMenuButton item(c.id, nullptr, -1, c.text);
        item.m_menuMode = TRUE;
        CClientDC dc(&entries);
        const CSize size = item.MeasureSize(&dc, CSize(23, 22), TRUE);
        EXPECT_STREQ((LPCSTR)item.m_strText, c.expected) << c.id << " '" << c.text << "'";
        EXPECT_GT(size.cx, 2 * CUIToolBar::GetMenuImageSize().cx + 50) << "check and image columns";
    }
}

TEST_F(AddRemoveButtonsTest, ResetEntryIsOffForAUserDefinedToolbar)
{
    // The frame's bar has id 0xE800; a user-toolbar range that holds it
    // makes it a user-defined toolbar.
    struct Case
    {
        const char* what;
        int first, last;
        BOOL enabled;
    } cases[] = {
        {"no user toolbars", -1, -1, TRUE},
        {"range without the bar", 0xE900, 0xE910, TRUE},
        {"range with the bar", 0xE800, 0xE810, FALSE},
    };
    CFrameHelper& helper = frame->Helper();
    const int first = helper.firstUserToolbarId, last = helper.lastUserToolbarId;
    CUICustomizeMenuButton::SetTargetToolbar(&frame->toolBar);
    for (const Case& c : cases) {
        helper.firstUserToolbarId = c.first;
        helper.lastUserToolbarId = c.last;
        CUICustomizeMenuButton reset(0, nullptr, -1, "Reset");
        reset.BindToToolbarButton(CUICustomizeMenuButton::kResetToolbarIndex, FALSE, FALSE);
        EXPECT_EQ(reset.IsEnabledEntry(), c.enabled) << c.what;
        EXPECT_EQ((reset.m_nStyle & UITB_DISABLED) == 0, c.enabled != FALSE) << c.what;
        EXPECT_FALSE(reset.IsChecked()) << c.what;
        MSG msg;
        while (::PeekMessageA(&msg, frame->toolBar.GetSafeHwnd(), 0, 0, PM_REMOVE)) {}
        reset.HandleMenuChoice();
        const BOOL asked = ::PeekMessageA(&msg, frame->toolBar.GetSafeHwnd(), GetToolbarMessage(UITBM_RESETPROMPT),
                                          GetToolbarMessage(UITBM_RESETPROMPT), PM_REMOVE);
        EXPECT_EQ(asked != FALSE, c.enabled != FALSE) << c.what << ": the reset prompt";
    }
    helper.firstUserToolbarId = first;
    helper.lastUserToolbarId = last;
}

// The entry of an open popup whose text starts with `text`, or -1.
int FindEntry(CUIPopupMenu* popup, const char* text)
{
    for (int i = 0; popup != nullptr && i < popup->GetItemCount(); i++)
        if (popup->GetItem(i)->m_strText.Find(text) == 0)
            return i;
    return -1;
}

// Moves the popup's highlight to the entry with Down and chooses it with
// Enter.
bool ChooseWithKeys(CUIPopupMenu* popup, int index)
{
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    for (int i = 0; i < 20 && bar->GetHotIndex() != index; i++) {
        Key(VK_DOWN);
        PumpUntilInputHandled();
    }
    if (bar->GetHotIndex() != index)
        return false;
    Key(VK_RETURN);
    PumpUntilInputHandled();
    return true;
}

TEST_F(AddRemoveButtonsTest, OptionsMenuHidesAndPutsBackButtonsUnderTheKeys)
{
    // Print was on the bar after New when it was reset.
    Fill({ID_T_NEW, ID_T_OPEN, 0, ID_T_SAVE}, {ID_T_NEW, ID_T_PRINT, ID_T_OPEN, 0, ID_T_SAVE});
    CUIPopupMenu* buttons = nullptr;
    OpenButtonsMenu(buttons);
    ASSERT_NE(buttons, nullptr);
    ASSERT_GE(FindEntry(buttons, "Print"), 0) << "Print, no longer on the bar, is not offered";

    struct Step
    {
        const char* what;
        const char* entry;
        const char* items;
    } steps[] = {
        {"Open and its separator go", "Open", "New,-Open,-|,Save"},
        {"Print comes back after New", "Print", "New,Print,-Open,-|,Save"},
        {"Open comes back with its separator", "Open", "New,Print,Open,|,Save"},
        {"Save goes", "Save", "New,Print,Open,|,-Save"},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(Alive(buttons)) << s.what << ": the menu closed";
        const int index = FindEntry(buttons, s.entry);
        ASSERT_GE(index, 0) << s.what;
        ASSERT_TRUE(ChooseWithKeys(buttons, index)) << s.what << ": the highlight never reached the entry";
        EXPECT_EQ(Items(), s.items) << s.what;
        EXPECT_TRUE(frame->commands.empty()) << s.what << ": the entry ran its command";
    }
    const int print = FindEntry(buttons, "Print");
    ASSERT_GE(print, 0);
    EXPECT_TRUE(dynamic_cast<CUICustomizeMenuButton*>(buttons->GetItem(print))->IsChecked());
}

TEST_F(AddRemoveButtonsTest, DropDownButtonOfTheResetStateIsNotOffered)
{
    // The reset state had Print and a drop-down button for the zoom bar,
    // which holds the drop-down button's command; the bar has lost both.
    CUIDropDownToolBar zoomBar;
    ASSERT_TRUE(zoomBar.CreateBar(frame, WS_CHILD | CBRS_ALIGN_TOP, 0xE8F4));
    zoomBar.RemoveAllButtons();
    zoomBar.InsertButton(new CUIToolbarButton(ID_T_ZOOM_IN, -1, "Zoom In"));
    zoomBar.InsertButton(new CUIToolbarButton(ID_T_ZOOM_OUT, -1, "Zoom Out"));
    Fill({ID_T_NEW, ID_T_OPEN}, {ID_T_NEW, ID_T_OPEN, ID_T_PRINT});
    CUIDropDownToolbarButton* zoom = new CUIDropDownToolbarButton("Zoom", &zoomBar);
    ASSERT_EQ(zoom->m_nID, (UINT)ID_T_ZOOM_IN);
    frame->toolBar.GetResetItems().AddTail(zoom);

    CUIPopupMenu* buttons = nullptr;
    OpenButtonsMenu(buttons);
    ASSERT_NE(buttons, nullptr);
    EXPECT_GE(FindEntry(buttons, "Print"), 0) << "a plain button the bar lost is offered";
    for (int i = 0; i < buttons->GetItemCount(); i++)
        EXPECT_NE(buttons->GetItem(i)->m_nID, (UINT)ID_T_ZOOM_IN) << "the drop-down button is offered";
    if (Alive(ActivePopupMenu))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    PumpUntil([] { return !Alive(ActivePopupMenu); });
    zoomBar.DestroyWindow();
}

// The frame disables Print's command; its button is on the bar all the same.
// Its entry shows it there (checked, not greyed) even after the popup's
// command-update pass, and a click on it takes the button off the bar.
TEST_F(AddRemoveButtonsTest, AButtonWhoseCommandIsDisabledIsListedByWhetherItIsOnTheBar)
{
    Fill({ID_T_NEW, ID_T_PRINT, ID_T_OPEN}, {ID_T_NEW, ID_T_PRINT, ID_T_OPEN});
    CUIPopupMenu* buttons = nullptr;
    OpenButtonsMenu(buttons);
    ASSERT_NE(buttons, nullptr);
    // The pass the menu's bar runs when the message loop idles, run here
    // so that its outcome is known before the entry is read.
    buttons->GetItemsBar()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    const int print = FindEntry(buttons, "Print");
    ASSERT_GE(print, 0);
    CUICustomizeMenuButton* entry = dynamic_cast<CUICustomizeMenuButton*>(buttons->GetItem(print));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsChecked());
    EXPECT_EQ(entry->m_nStyle & UITB_DISABLED, 0u) << "greyed as its command is";
    EXPECT_NE(entry->m_nStyle & UITB_CHECKED, 0u) << "drawn without its check mark";

    Click(ScreenCentre(*buttons->GetItemsBar(), entry->m_rect));
    EXPECT_TRUE(PumpUntil([&] { return Items() == "New,-Print,Open"; })) << Items();
    EXPECT_TRUE(frame->commands.empty()) << "the entry ran its command";
    if (Alive(ActivePopupMenu))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    PumpUntil([] { return !Alive(ActivePopupMenu); });
}

} // namespace
