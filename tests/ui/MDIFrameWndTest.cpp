// The toolkit's MDI frame as a user drives it: the menu bar stands in for
// the Windows menu and follows the active document's menu; the Window popup
// lists the document windows once, after one separator, the active one
// checked, and picking an entry by key activates that window; with ten
// windows the system's entry for more windows is copied, or replaced by the
// frame's windows item, which opens the Windows dialog; a maximised
// document puts its buttons on the menu bar; a new window on a maximised
// document is maximised too; Ctrl+F6 goes to the next window; a size message while the frame is closing leaves the
// docking alone; context help picks a toolbar button's help without running its command; and screenshots in two
// looks.
#include "UiTestSupport.h"
#include "HelpModeSupport.h"
#include "MDITestFrame.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

namespace {

class MDIFrameWndTest : public MDITestFrameFixture
{
protected:
    void TearDown() override
    {
        // The popup goes first, while the frame it was opened from still exists.
        CloseOpenPopup();
        MDITestFrameFixture::TearDown();
    }

    static CUIPopupMenu* OpenPopup()
    {
        // A pointer whose window is no longer live counts as no popup, so callers need only
        // compare with null.
        CUIPopupMenu* popup = ActivePopupMenu;
        return IsLiveWindow(popup) ? popup : nullptr;
    }
    static void CloseOpenPopup()
    {
        // Three Escapes at most, so a popup that refuses to close can't keep the test here
        // forever.
        for (int i = 0; i < 3 && OpenPopup() != nullptr; i++) {
            Key(VK_ESCAPE);
            Pump(60);
        }
    }

    // The menu bar's top-level item with that text, or null.
    CUIToolbarButton* MenuBarItem(LPCSTR text)
    {
        for (int i = 0; i < frame->menuBar.GetButtonCount(); i++) {
            CUIToolbarButton* item = frame->menuBar.GetButton(i);
            // The text is compared with its ampersand, so callers must pass "&Window" and not
            // "Window".
            if (item != nullptr && item->m_strText == text)
                return item;
        }
        return nullptr;
    }

    // Opens the Window popup with a real click on the menu bar.
    CUIPopupMenu* OpenWindowPopup()
    {
        CUIToolbarButton* item = MenuBarItem("&Window");
        if (item == nullptr)
            return nullptr;
        Click(ScreenCentre(frame->menuBar, item->m_rect));
        // The result of the wait is not checked here; if no popup came up, the return below gives
        // null and the caller's assertion fails.
        PumpUntil([] { return OpenPopup() != nullptr; });
        Pump(50);
        return OpenPopup();
    }

    // What one opening of the popup showed. The texts are copies, so the list can still be read
    // after the popup has closed.
    struct WindowList
    {
        int separatorsBefore = 0;   // separators right before the first entry
        std::vector<UINT> ids;      // entries of 65280 and up, the windows item included
        std::vector<std::string> texts;
        std::vector<UINT> checked;
    };
    WindowList ReadWindowList(CUIPopupMenu* popup, UINT windowsCommand = 0)
    {
        WindowList list;
        for (int i = 0; i < popup->GetItemCount(); i++) {
            CUIToolbarButton* item = popup->GetItem(i);
            if (item->IsSeparator())
                continue;
            // Window entries have ids from AFX_IDM_FIRST_MDICHILD up. The frame's windows item has
            // an ordinary command id below that, so it is counted only when the caller names it; 0
            // means none is expected.
            if (item->m_nID < AFX_IDM_FIRST_MDICHILD && (windowsCommand == 0 || item->m_nID != windowsCommand))
                continue;
            if (list.ids.empty()) {
                // Done for the first entry only: it walks back over adjacent separators and stops
                // at the first other item. Command, separator, entry gives 1; a separator added
                // twice would give 2.
                for (int j = i - 1; j >= 0 && popup->GetItem(j)->IsSeparator(); j--)
                    list.separatorsBefore++;
            }
            list.ids.push_back(item->m_nID);
            list.texts.push_back((LPCSTR)item->m_strText);
            if (item->m_nStyle & UITB_CHECKED)
                list.checked.push_back(item->m_nID);
        }
        return list;
    }

    std::vector<CTestChildFrame*> OpenDocs(int count)
    {
        // The children are returned in opening order, so the last element is the window opened
        // last, titled from "Picture 1" upwards.
        std::vector<CTestChildFrame*> children;
        for (int i = 0; i < count; i++) {
            CString name;
            name.Format("Picture %d", i + 1);
            children.push_back(frame->OpenDoc(name));
        }
        Pump(50);
        return children;
    }

    CMDIChildWnd* Active(BOOL* maximized = nullptr) { return frame->MDIGetActive(maximized); }
};

TEST_F(MDIFrameWndTest, MenuBarTakesTheFrameMenuAndTheDocumentMenu)
{
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr) << "no Windows menu beside the menu bar";
    EXPECT_NE(MenuBarItem("&Window"), nullptr);
    ASSERT_NE(MenuBarItem("&File"), nullptr);

    ASSERT_NE(frame->OpenDoc("Alpha"), nullptr);
    Pump(50);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr) << "the document's menu went to the menu bar too";
    // The menu bar must hold the very menu handle that the document template shares among its
    // windows, not merely one with the same items.
    EXPECT_EQ(frame->menuBar.GetCurrentMenu(), app.docTemplate->m_hMenuShared);
    EXPECT_NE(frame->GetWindowMenu(), nullptr) << "the frame knows the Window popup of the current menu";
}

TEST_F(MDIFrameWndTest, WindowPopupListsEachDocumentOnceWithTheActiveOneChecked)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    ASSERT_EQ(frame->Children().size(), 3u);
    // The popup is opened twice because a list that is appended at each opening without removing
    // the old one would only show its duplicates the second time.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "first opening" : "second opening");
        CUIPopupMenu* popup = OpenWindowPopup();
        ASSERT_NE(popup, nullptr);
        WindowList list = ReadWindowList(popup);
        const std::vector<UINT> expected = {AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 1,
                                            AFX_IDM_FIRST_MDICHILD + 2};
        EXPECT_EQ(list.ids, expected);
        EXPECT_EQ(list.separatorsBefore, 1);
        ASSERT_EQ(list.checked.size(), 1u);
        // The active window is the last one opened.
        CString activeTitle;
        Active()->GetWindowText(activeTitle);
        // The ids were just found to run without gaps from the first one, so the difference is the
        // index into the texts: with 65282 checked it is texts[2].
        const std::string checkedText = list.texts[list.checked[0] - AFX_IDM_FIRST_MDICHILD];
        // A search rather than a comparison, since an entry's text may hold more than the window
        // title, such as its number.
        EXPECT_NE(checkedText.find((LPCSTR)activeTitle), std::string::npos) << checkedText;
        CloseOpenPopup();
    }

    // Down to the first window entry and Enter: that window becomes active.
    CUIPopupMenu* popup = OpenWindowPopup();
    ASSERT_NE(popup, nullptr);
    WindowList list = ReadWindowList(popup);
    ASSERT_FALSE(list.texts.empty());
    // Counts the items before the first window entry that the keyboard can stop on; separators are
    // left out because the arrow keys skip them.
    int steps = 0;
    for (int i = 0; i < popup->GetItemCount(); i++) {
        if (popup->GetItem(i)->m_nID == AFX_IDM_FIRST_MDICHILD)
            break;
        if (!popup->GetItem(i)->IsSeparator())
            steps++;
    }
    // One Down more than steps, since the first Down only selects the first item: with 4 items
    // before the entry, 5 presses reach it.
    for (int i = 0; i <= steps; i++)
        Key(VK_DOWN);
    Key(VK_RETURN);
    Pump(150);
    EXPECT_EQ(OpenPopup(), nullptr);
    CString title;
    Active()->GetWindowText(title);
    // The popup is closed by now, but the list holds its own copy of the entry's text.
    EXPECT_NE(list.texts[0].find((LPCSTR)title), std::string::npos) << list.texts[0] << " vs " << (LPCSTR)title;
}

TEST_F(MDIFrameWndTest, PopupWithoutWindowCommandsGetsNoList)
{
    // Documents are open here, so an empty list below means that this popup was left alone, not
    // that there was nothing to list.
    OpenDocs(2);
    CUIToolbarButton* file = MenuBarItem("&File");
    ASSERT_NE(file, nullptr);
    Click(ScreenCentre(frame->menuBar, file->m_rect));
    ASSERT_TRUE(PumpUntil([] { return OpenPopup() != nullptr; }));
    Pump(50);
    WindowList list = ReadWindowList(OpenPopup());
    EXPECT_TRUE(list.ids.empty());
    EXPECT_EQ(list.separatorsBefore, 0);
}

TEST_F(MDIFrameWndTest, TenDocumentsCopyOrReplaceTheEntryForMoreWindows)
{
    OpenDocs(10);
    ASSERT_EQ(frame->Children().size(), 10u);
    struct Case
    {
        const char* name;
        UINT windowsCommand;
        BOOL alwaysShow;
        std::vector<UINT> tail;   // the last entries of the list
        // The list holds nine windows, 65280 to 65288, plus one entry for the rest, which makes 10
        // in both cases; only the id of that last entry differs.
        size_t count;
    } cases[] = {
        {"no windows command: the system's entry is copied", 0, FALSE, {65288, UI_IDM_MORE_WINDOWS}, 10},
        {"windows command: it replaces the system's entry", ID_MDI_TEST_WINDOWS, FALSE, {65288, ID_MDI_TEST_WINDOWS}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the popup opens, and the popup is closed at the end of each pass, so every
        // case reads a freshly opened popup.
        frame->SetWindowsCommand(c.windowsCommand, "&Windows...", c.alwaysShow);
        CUIPopupMenu* popup = OpenWindowPopup();
        ASSERT_NE(popup, nullptr);
        WindowList list = ReadWindowList(popup, c.windowsCommand);
        // A fatal check, because the next line steps back two from the end and needs at least two
        // entries.
        ASSERT_EQ(list.ids.size(), c.count);
        EXPECT_EQ(std::vector<UINT>(list.ids.end() - 2, list.ids.end()), c.tail);
        if (c.windowsCommand != 0)
            EXPECT_EQ(list.texts.back(), "&Windows...");
        CloseOpenPopup();
    }
}

TEST_F(MDIFrameWndTest, WindowsItemAlwaysShownWhenAsked)
{
    OpenDocs(2);
    struct Case
    {
        BOOL alwaysShow;
        size_t entries;
    } cases[] = {{FALSE, 2}, {TRUE, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alwaysShow ? "always" : "only when truncated");
        frame->SetWindowsCommand(ID_MDI_TEST_WINDOWS, "&Windows...", c.alwaysShow);
        CUIPopupMenu* popup = OpenWindowPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ReadWindowList(popup, ID_MDI_TEST_WINDOWS).ids.size(), c.entries);
        CloseOpenPopup();
    }
}

// Closes the Windows dialog once it shows, noting that it did.
HWND g_windowsDialog = nullptr;
// The dialog is modal and runs its own message loop, so the test body can't go on while it is
// open. A timer callback still gets called from that loop and can close it.
void CALLBACK CloseWindowsDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    // "#32770" is the window class of standard Windows dialogs. While none with this title exists,
    // the timer is left running and looks again at its next tick.
    HWND dialog = ::FindWindowA("#32770", "Windows");
    if (dialog == nullptr)
        return;
    // The handle is kept after the dialog closes, so that the test can check both that it appeared
    // and that it is gone.
    g_windowsDialog = dialog;
    ::KillTimer(nullptr, id);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(MDIFrameWndTest, WindowsItemOpensTheWindowsDialog)
{
    OpenDocs(2);
    frame->SetWindowsCommand(ID_MDI_TEST_WINDOWS, "&Windows...", TRUE);
    CUIPopupMenu* popup = OpenWindowPopup();
    ASSERT_NE(popup, nullptr);
    // Counts every item the keyboard can stop on. The windows item is the last in the popup, as
    // asserted below, so exactly this many Downs end on it.
    int steps = 0;
    for (int i = 0; i < popup->GetItemCount(); i++) {
        if (!popup->GetItem(i)->IsSeparator())
            steps++;
    }
    ASSERT_EQ(popup->GetItem(popup->GetItemCount() - 1)->m_nID, (UINT)ID_MDI_TEST_WINDOWS);
    g_windowsDialog = nullptr;
    // Started before the keys, since Enter may not return control until the dialog has closed.
    // Without a window the system picks the timer's id, so the returned one is needed to stop it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CloseWindowsDialog);
    for (int i = 0; i < steps; i++)
        Key(VK_DOWN);
    Key(VK_RETURN);
    // The timer is stopped after the wait as well, in case no dialog came and the callback never
    // stopped it itself.
    PumpUntil([] { return g_windowsDialog != nullptr; });
    ::KillTimer(nullptr, timer);
    Pump(100);
    EXPECT_NE(g_windowsDialog, nullptr) << "choosing the windows item opened the Windows dialog";
    // IsWindow is false for a null handle too, so this says that the dialog closed only together
    // with the check before it.
    EXPECT_FALSE(::IsWindow(g_windowsDialog));
}

TEST_F(MDIFrameWndTest, MaximisedDocumentPutsItsButtonsOnTheMenuBar)
{
    std::vector<CTestChildFrame*> children = OpenDocs(2);
    // Two restored documents show no buttons, so the later ones come from maximising and not from
    // having documents open.
    EXPECT_FALSE(frame->menuBar.AreChildButtonsShown());
    CTestChildFrame* child = children[1];
    frame->MDIMaximize(child);
    ASSERT_TRUE(PumpUntil([&] { return child->IsZoomed() != FALSE; }));
    Pump(50);
    EXPECT_TRUE(frame->menuBar.AreChildButtonsShown());
    EXPECT_GT(frame->menuBar.GetChildButtonCount(), 0);

    frame->MDIRestore(child);
    Pump(50);
    EXPECT_FALSE(frame->menuBar.AreChildButtonsShown());
}

TEST_F(MDIFrameWndTest, NewWindowOfAMaximisedDocumentIsMaximised)
{
    std::vector<CTestChildFrame*> children = OpenDocs(1);
    frame->MDIMaximize(children[0]);
    Pump(50);
    BOOL maximized = FALSE;
    ASSERT_EQ(Active(&maximized), children[0]);
    ASSERT_TRUE(maximized);

    // Window, New Window (its first item) by keys.
    ASSERT_NE(OpenWindowPopup(), nullptr);
    // One Down selects the first item of the popup, so New Window has to stay first in the test
    // menu.
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return frame->Children().size() == 2; })) << "a second window opened";
    Pump(50);
    CMDIChildWnd* created = Active(&maximized);
    EXPECT_NE(created, children[0]);
    EXPECT_TRUE(maximized) << "the new window is maximised as the old one was";
    EXPECT_TRUE(frame->menuBar.AreChildButtonsShown());
    // Both windows must share one document; a command that opened a new document would also have
    // given two children.
    EXPECT_EQ(created->GetActiveDocument(), children[0]->GetActiveDocument());
}

TEST_F(MDIFrameWndTest, CtrlF6GoesToTheNextDocument)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    ASSERT_EQ(Active(), children[2]);
    // The order in which the windows are visited is not fixed here, only that the steps form a
    // cycle: the first leaves the start, the first two differ, and the third is back.
    std::vector<CMDIChildWnd*> seen;
    for (int i = 0; i < 3; i++) {
        Chord(VK_CONTROL, VK_F6);
        Pump(80);
        seen.push_back(Active());
    }
    EXPECT_NE(seen[0], children[2]) << "the first Ctrl+F6 left the active window";
    EXPECT_EQ(seen[2], children[2]) << "three steps through three windows come back";
    EXPECT_NE(seen[0], seen[1]);
}

// A frame counting its docking arrangements, whose document refuses to
// close and resizes the frame while asked.
class CCountingFrame : public CTestMDIFrame
{
public:
    int arrangements = 0;
    // The base class still does the arranging, so the frame behaves as usual while it is counted.
    void AdjustDockingLayout(HDWP hdwp) override
    {
        arrangements++;
        CTestMDIFrame::AdjustDockingLayout(hdwp);
    }
};

class CResizingDocument : public CTestDocument
{
    DECLARE_DYNCREATE(CResizingDocument)
public:
    BOOL refuse = TRUE;
    // Stays -1 if SaveModified is never asked, so the expected 0 can't come from a close that
    // skipped the document.
    int arrangementsDuringClose = -1;
    BOOL SaveModified() override
    {
        if (!refuse)
            return TRUE;
        auto* frame = static_cast<CCountingFrame*>(AfxGetMainWnd());
        // Only the difference is kept, so arrangements made earlier don't matter. SendMessage
        // returns after the size message has been handled, so the count is complete on the line
        // after it.
        const int before = frame->arrangements;
        frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
        arrangementsDuringClose = frame->arrangements - before;
        // FALSE refuses the close, which keeps the frame alive for the checks that follow it.
        return FALSE;
    }
};
IMPLEMENT_DYNCREATE(CResizingDocument, CTestDocument)

TEST(MDIFrameWndCloseTest, SizeMessageWhileClosingLeavesTheDocking)
{
    CMDITestApp app;
    // The test program doesn't start through MFC's own WinMain, so MFC is initialised by hand
    // before any window is made.
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CCountingFrame* frame = new CCountingFrame;
    ASSERT_TRUE(LoadMDITestFrame(app, frame));
    // Documents that refuse closing and resize the frame from inside the close.
    CMultiDocTemplate* resizing = new CMultiDocTemplate(IDR_MDI_TEST_DOC, RUNTIME_CLASS(CResizingDocument),
                                                        RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView));
    // From here on the application object owns the template and deletes it.
    app.AddDocTemplate(resizing);
    auto* document = dynamic_cast<CResizingDocument*>(resizing->OpenDocumentFile("Kept", TRUE));
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(TRUE);
    Pump(30);

    // Opening the document may already have arranged the bars, so the count starts again from
    // zero.
    frame->arrangements = 0;
    // The comparison case: the same kind of message outside closing must arrange something, or the
    // zero during closing would prove nothing.
    frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    EXPECT_GT(frame->arrangements, 0) << "a size message outside closing arranges the bars";

    frame->SendMessage(WM_CLOSE);
    Pump(30);
    ASSERT_TRUE(::IsWindow(frame->GetSafeHwnd())) << "the document refused";
    EXPECT_EQ(document->arrangementsDuringClose, 0);
    EXPECT_FALSE(frame->IsClosing()) << "a refused close leaves the frame as it was";

    // From now on SaveModified agrees, so the frame can really be closed at the end; otherwise it
    // would be refused again.
    document->refuse = FALSE;
    document->SetModifiedFlag(FALSE);
    CTestMDIFrame* base = frame;
    CloseMDITestFrame(app, base);
    AfxDeleteTempMaps();
}

// ---- Context help ----

const UINT kRotateCommand = ID_MDI_TEST_ROTATE;

// A frame that records the help it is asked for instead of opening a help
// file, and counts the rotate command its toolbar sends.
class CHelpRecordingFrame : public CTestMDIFrame
{
public:
    struct HelpRequest
    {
        DWORD_PTR data;
        UINT command;
    };
    std::vector<HelpRequest> helpRequests;
    int rotations = 0;

    void WinHelp(DWORD_PTR data, UINT command) override { helpRequests.push_back({data, command}); }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Everything else, including other codes for the same command, goes on to the base class.
        // TRUE ends the routing, so no other handler sees the rotate command.
        if (id == kRotateCommand && code == CN_COMMAND) {
            // Asked only whether it has a handler (the toolbar enables
            // the button): it has.
            if (info != nullptr)
                info->pTarget = this;
            else
                rotations++;
            return TRUE;
        }
        return CTestMDIFrame::OnCmdMsg(id, code, extra, info);
    }
};

class MDIContextHelpTest : public ::testing::Test
{
protected:
    // Declared before the bar: members are destroyed in reverse order, so the application object
    // outlives the toolbar.
    CMDITestApp app;
    CHelpRecordingFrame* frame = nullptr;
    CUIToolBar bar;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Nothing may reach the system's help engine, which waits for a
        // help file that is not there.
        app.m_pszHelpFilePath = "";
        frame = new CHelpRecordingFrame;
        ASSERT_TRUE(LoadMDITestFrame(app, frame));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE803));
        for (UINT id : {(UINT)ID_CONTEXT_HELP, kRotateCommand}) {
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, id == ID_CONTEXT_HELP ? "Help" : "Rotate");
            // The buttons are made with -1 as their image, so their text is what shows on them.
            item->m_showText = TRUE;
            ASSERT_GE(bar.InsertButton(item), 0);
        }
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->DockBar(&bar);
        frame->RecalcLayout();
        // Moves the pointer to a fixed place before each test, so no test depends on where the
        // previous one left it.
        MoveTo(CPoint(900, 700));
        Pump(100);
    }
    void TearDown() override
    {
        // Takes the hook away even if an assertion ended a test in the middle of help mode, so it
        // can't reach into the next one.
        CUIToolBar::SetHelpModeHook(FALSE);
        CTestMDIFrame* base = frame;
        CloseMDITestFrame(app, base);
        AfxDeleteTempMaps();
    }

    // The position is looked up at each call, so it follows the current layout. The id must be one
    // of the two that SetUp inserted.
    CPoint ButtonPoint(UINT id) { return ScreenCentre(bar, bar.GetButton(bar.FindCommandIndex(id))->m_rect); }
};

TEST_F(MDIContextHelpTest, PickingAButtonGivesItsHelpWithoutRunningItAndEscapeGivesNone)
{
    // Shows first that a click at this point really runs the command; without that, a count that
    // stays at 1 in help mode would say nothing.
    Click(ButtonPoint(kRotateCommand));
    ASSERT_TRUE(PumpUntil([&] { return frame->rotations == 1; })) << "outside help mode the button runs";

    struct Case
    {
        const char* name;
        bool pickRotate;    // else Escape
        size_t helpShown;   // requests for the rotate button's help
    } cases[] = {
        {"a click on the rotate button", true, 1},
        {"Escape", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->helpRequests.clear();
        // The whole input is prepared beforehand and played in one go, because the picking has to
        // happen while the frame is still in help mode.
        std::vector<INPUT> steps;
        AddClick(steps, ButtonPoint(ID_CONTEXT_HELP));
        // Gives the click on the help button time to start help mode before the next input
        // arrives.
        steps.push_back(Pause());
        if (c.pickRotate) {
            AddClick(steps, ButtonPoint(kRotateCommand));
        } else {
            steps.push_back(KeyInput(VK_ESCAPE, TRUE));
            steps.push_back(KeyInput(VK_ESCAPE, FALSE));
        }
        const HelpModeWatch watch = PlayWatchingHelpMode(frame, steps);

        EXPECT_FALSE(watch.endedByWatch) << "help mode ended by itself";
        EXPECT_TRUE(watch.sawHelpMode) << "the frame was in help mode with the toolbars' hook while the user picked";
        // Both the frame's flag and the toolbars' hook must be cleared again, whether the user
        // picked a button or pressed Escape.
        EXPECT_FALSE(frame->m_bHelpMode);
        EXPECT_FALSE(CUIToolBar::IsHelpModeHookInstalled());
        ASSERT_EQ(frame->helpRequests.size(), c.helpShown);
        // After Escape the list is empty, so its first element may be read only in the other case.
        if (c.helpShown != 0) {
            // MFC forms the help context of a command by adding 0x10000 to its id.
            EXPECT_EQ(frame->helpRequests[0].data, (DWORD_PTR)(0x10000 + kRotateCommand)) << "the picked button's help";
            EXPECT_EQ(frame->helpRequests[0].command, (UINT)HELP_CONTEXT);
        }
        // The one rotation is the click before the loop, so the expected count is the same for
        // both cases.
        EXPECT_EQ(frame->rotations, 1) << "nothing ran in help mode";
    }

    // The count going from 1 to 2 shows that leaving help mode gave the button its normal click
    // back.
    Click(ButtonPoint(kRotateCommand));
    EXPECT_TRUE(PumpUntil([&] { return frame->rotations == 2; })) << "after help mode the button runs again";
}

TEST_F(MDIFrameWndTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    frame->MDICascade();
    struct Look
    {
        UINT command;
        const char* file;
    } looks[] = {{32833, "mdi-frame-base.bmp"}, {32835, "mdi-frame-office2003.bmp"}};
    // The variable may be unset, in which case the pictures go to /tmp. They are not compared with
    // anything; the test only checks that each one could be saved.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        ApplyLook(frame, look.command);
        // The popup stays open during the shot so that the picture shows its look too. It is
        // closed before the next look is applied and then opened anew.
        ASSERT_NE(OpenWindowPopup(), nullptr);
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        CloseOpenPopup();
    }
}

} // namespace
