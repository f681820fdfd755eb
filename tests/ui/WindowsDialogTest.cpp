// The Windows dialog over an MDI frame as a user drives it: which buttons a
// selection allows, a double click that activates, closing that stops at the
// window refusing to close, tiling part of the windows, saving, minimising,
// Help reaching the main window, and screenshots in two looks.
#include "UiTestSupport.h"
#include "MDITestFrame.h"

#include <stdlib.h>
#include <functional>
#include <string>
#include <vector>

#include "res/windows_dialog_ids.h"
#include "ui/extras/WindowsDialog.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

namespace {

// Calls the button rule directly with made-up selections, so the rule is checked without a dialog
// or a window. ButtonStatesFollowWhatIsSelected below checks the same rule through clicks.
TEST(WindowsDialogButtonsTest, StatesFollowTheSelection)
{
    // The first flag says whether the window can close, the second whether it is left out of
    // saving. These initialisers rely on that field order.
    const WindowsDialogSelection plain{TRUE, FALSE};
    const WindowsDialogSelection excluded{TRUE, TRUE};
    const WindowsDialogSelection stuck{FALSE, FALSE};
    const WindowsDialogSelection stuckExcluded{FALSE, TRUE};
    struct Case
    {
        const char* what;
        std::vector<WindowsDialogSelection> selected;
        // Describes the whole list rather than the selection: in the last case both selected
        // windows are plain, yet Cascade, Tile and Minimize go off.
        BOOL allMinimizable;
        WindowsDialogButtons expected;  // activate, save, close, cascade/tile, minimize
    } cases[] = {
        {"nothing selected", {}, TRUE, {FALSE, FALSE, FALSE, FALSE, FALSE}},
        {"one window", {plain}, TRUE, {TRUE, TRUE, TRUE, FALSE, TRUE}},
        {"two windows", {plain, plain}, TRUE, {FALSE, TRUE, TRUE, TRUE, TRUE}},
        {"one excluded from saving", {excluded}, TRUE, {TRUE, FALSE, TRUE, FALSE, TRUE}},
        {"one that cannot close", {stuck}, TRUE, {TRUE, TRUE, FALSE, FALSE, TRUE}},
        // Save looks past a window that cannot close.
        {"a savable one after one that cannot close", {stuckExcluded, plain}, TRUE, {FALSE, TRUE, FALSE, TRUE, TRUE}},
        {"a window without system menu listed", {plain, plain}, FALSE, {FALSE, TRUE, TRUE, FALSE, FALSE}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's text
    // tells which row failed.
    for (const Case& c : cases) {
        // For {stuckExcluded, plain}, two windows turn Activate off and Cascade on, the plain one
        // is enough for Save, and the stuck one is enough to turn Close off.
        const WindowsDialogButtons b = ComputeWindowsDialogButtons(c.selected, c.allMinimizable);
        EXPECT_EQ(b.activate, c.expected.activate) << c.what << ": Activate";
        EXPECT_EQ(b.save, c.expected.save) << c.what << ": Save";
        EXPECT_EQ(b.close, c.expected.close) << c.what << ": Close";
        EXPECT_EQ(b.cascade, c.expected.cascade) << c.what << ": Cascade and Tile";
        EXPECT_EQ(b.minimize, c.expected.minimize) << c.what << ": Minimize";
    }
}

// A document window the Windows dialog leaves out when it saves.
class CExcludedChildFrame : public CTestChildFrame
{
    // The document template creates its frame from the runtime class, which needs this macro and
    // its IMPLEMENT counterpart.
    DECLARE_DYNCREATE(CExcludedChildFrame)
public:
    BOOL IsExcludedFromSave() override { return TRUE; }
};
IMPLEMENT_DYNCREATE(CExcludedChildFrame, CTestChildFrame)

// Steps run one a tick inside the dialog's own modal loop, so that the
// input they send goes through that loop. A step answering false runs
// again at the next tick; when the time runs out the dialog is cancelled.
struct ModalScript
{
    // Steps capture locals of the test by reference, so those locals must live until RunDialog
    // returns.
    std::vector<std::function<bool()>> steps;
    // Stays put while a step answers false, so after a timeout it names the step that got stuck.
    size_t next = 0;
    DWORD deadline = 0;
    CDialog* dialog = nullptr;
    bool timedOut = false;
    bool running = false;  // a step pumps messages: no tick may start another
};
// A timer callback takes no user pointer, so the running script is reached through this global.
// RunDialog sets it and clears it again, which rules out two scripts at once.
ModalScript* g_script = nullptr;

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD)
{
    // The local copy matters when a step pumps messages: a nested tick may time out and clear
    // g_script while the outer tick still has to write to the script.
    ModalScript* script = g_script;
    // The timer starts before DoModal creates the window, so early ticks find no window and do
    // nothing.
    if (script == nullptr || script->dialog == nullptr || !::IsWindow(script->dialog->GetSafeHwnd()))
        return;
    // The signed difference survives the wrap of the tick counter: with a deadline of 0x10 and a
    // count of 0xFFFFFFF0 it is -32, so not yet due. The test comes before the running check, so a
    // step stuck in its own message pump is cut off too.
    if ((int)(::GetTickCount() - script->deadline) > 0) {
        script->timedOut = true;
        // Cleared before the dialog ends, so that later ticks return at once instead of ending it
        // again.
        g_script = nullptr;
        script->dialog->EndDialog(IDCANCEL);
        return;
    }
    // The modal loop shows the dialog only once its queue is idle: a click
    // sent before then lands on the frame below.
    if (script->running || script->next >= script->steps.size() || !script->dialog->IsWindowVisible())
        return;
    script->running = true;
    // At most one step runs per tick, which lets the modal loop handle the input of one step
    // before the next looks at the result.
    if (script->steps[script->next]())
        script->next++;
    script->running = false;
}

// Catches "WINDOW_HELP" at the main window, in front of its window procedure.
struct HelpCatcher
{
    // Static because a window procedure is a plain function with no object behind it. It must hold
    // the frame's old procedure before Proc gets its first message.
    static WNDPROC previous;
    static std::vector<LPARAM> received;
    static LRESULT CALLBACK Proc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == UIM_WINDOW_HELP && wParam == 0)
            received.push_back(lParam);
        // Every message is passed on, the caught one included, so the frame goes on working while
        // the catcher is in place. What SetWindowLongPtr returned may be a handle rather than a
        // real address, hence CallWindowProc instead of a direct call.
        return ::CallWindowProcA(previous, wnd, message, wParam, lParam);
    }
};
WNDPROC HelpCatcher::previous = nullptr;
std::vector<LPARAM> HelpCatcher::received;

class WindowsDialogTest : public ::testing::Test
{
protected:
    CMDITestApp app;
    CTestMDIFrame* frame = nullptr;
    // Stays null until a test first opens an excluded document.
    CMultiDocTemplate* excludedTemplate = nullptr;

    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs, which is why TearDown
        // copes with a null frame.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = CreateMDITestFrame(app);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // A document still set to refuse would hold up the closing of the frame, so the refusal is
        // lifted from each one first.
        for (CTestChildFrame* child : frame != nullptr ? frame->Children() : std::vector<CTestChildFrame*>())
            if (CTestDocument* doc = child->GetTestDocument())
                doc->refuseClose = FALSE;
        CloseMDITestFrame(app, frame);
        // MFC normally frees its temporary wrappers, such as those GetDlgItem returns, in idle
        // time. Here they are dropped by hand so that none carries over to the next test.
        AfxDeleteTempMaps();
    }

    // Documents "Doc 1".."Doc n", each in its own window, cascaded.
    std::vector<CTestChildFrame*> OpenDocs(int count)
    {
        std::vector<CTestChildFrame*> children;
        for (int i = 1; i <= count; i++) {
            CTestChildFrame* child = frame->OpenDoc(("C:\\Doc " + std::to_string(i)).c_str());
            EXPECT_NE(child, nullptr);
            if (child != nullptr) {
                // The title is set explicitly because the list test compares it. children[0] is
                // "Doc 1", so an index is one less than the number in the title.
                child->GetActiveDocument()->SetTitle(("Doc " + std::to_string(i)).c_str());
                children.push_back(child);
            }
        }
        // Cascading gives the windows a known overlapping start, and the pump lets the resulting
        // messages be handled before a dialog opens.
        frame->MDICascade();
        Pump(50);
        return children;
    }

    CTestChildFrame* OpenExcludedDoc(LPCSTR name)
    {
        if (excludedTemplate == nullptr) {
            // Same document and view classes, but another child frame class. That is the way to
            // get an excluded window, since the template decides which frame is created.
            excludedTemplate = new CMultiDocTemplate(IDR_MDI_TEST_DOC, RUNTIME_CLASS(CTestDocument),
                                                     RUNTIME_CLASS(CExcludedChildFrame), RUNTIME_CLASS(CTestView));
            // The application owns the template from here on and deletes it, so the fixture does
            // not.
            app.AddDocTemplate(excludedTemplate);
        }
        CDocument* doc = excludedTemplate->OpenDocumentFile(name, TRUE);
        if (doc == nullptr)
            return nullptr;
        // FALSE keeps the name out of the recent file list.
        doc->SetPathName(name, FALSE);
        // A document does not know its frame, so the way there goes through its first view to that
        // view's parent frame. The cast gives null if the frame is of another class.
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        return dynamic_cast<CTestChildFrame*>(view->GetParentFrame());
    }

    // Runs the dialog with the script; returns its result.
    INT_PTR RunDialog(CUIWindowsDialog& dialog, ModalScript& script, DWORD timeoutMs = kHangMs)
    {
        script.dialog = &dialog;
        // The time allowed covers the whole script, not a single step.
        script.deadline = ::GetTickCount() + timeoutMs;
        g_script = &script;
        // A timer without a window is delivered by whatever loop is dispatching messages, so it
        // keeps ticking inside DoModal. The id passed in is ignored, and the returned one is
        // needed to stop it.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 60, ScriptTick);
        const INT_PTR result = dialog.DoModal();
        ::KillTimer(nullptr, timer);
        // KillTimer leaves timer messages that are already queued. With the pointer cleared, one
        // that surfaces in the Pump below does nothing, even though the script is about to go out
        // of scope.
        g_script = nullptr;
        EXPECT_FALSE(script.timedOut) << "the script stopped at step " << script.next;
        Pump(50);
        return result;
    }

    // ---- Steps ----
    static CPoint ItemCentre(CUIWindowsDialog& dialog, int index)
    {
        // GetItemRect answers in the list's client coordinates, while Click is given screen
        // coordinates, hence the conversion.
        CListBox* list = static_cast<CListBox*>(dialog.GetDlgItem(IDC_UI_WINDOWS_LIST));
        CRect rect;
        list->GetItemRect(index, &rect);
        list->ClientToScreen(&rect);
        return rect.CenterPoint();
    }
    static CPoint ButtonCentre(CUIWindowsDialog& dialog, UINT id)
    {
        CRect rect;
        // Already in screen coordinates, so no conversion as in ItemCentre.
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    static int IndexOf(CUIWindowsDialog& dialog, CWnd* window)
    {
        // The index serves as a row number in ItemCentre, so the order of GetListedWindows has to
        // match the rows of the list box.
        const std::vector<HWND> listed = dialog.GetListedWindows();
        for (size_t i = 0; i < listed.size(); i++)
            if (listed[i] == window->GetSafeHwnd())
                return (int)i;
        // Callers turn this into a step answering false, so a window not listed yet is looked for
        // again at the next tick.
        return -1;
    }
    // Selects exactly these windows with clicks and Ctrl+clicks.
    static std::function<bool()> SelectStep(CUIWindowsDialog& dialog, std::vector<CWnd*> windows)
    {
        // The windows are copied into the step because callers pass temporary lists that are gone
        // by the time it runs. The dialog outlives the script and is held by reference.
        return [&dialog, windows] {
            for (size_t i = 0; i < windows.size(); i++) {
                const int index = IndexOf(dialog, windows[i]);
                if (index < 0)
                    return false;
                // The first click goes without Ctrl and so drops the selection the dialog opened
                // with; the later ones add to it. A rerun after a false answer therefore starts
                // afresh.
                if (i > 0)
                    HoldCtrl(TRUE);
                Click(ItemCentre(dialog, index));
                // Released after each click, so that a button clicked by a later step does not get
                // Ctrl as well.
                if (i > 0)
                    HoldCtrl(FALSE);
            }
            return true;
        };
    }
    static std::function<bool()> WaitForSelection(CUIWindowsDialog& dialog, size_t count)
    {
        // Compares the number, not which windows. It belongs between selecting and using a button,
        // because the button states depend on clicks the dialog may not have handled yet.
        return [&dialog, count] { return dialog.GetSelectedWindows().size() == count; };
    }
    static std::function<bool()> ClickStep(CUIWindowsDialog& dialog, UINT id)
    {
        // Answers true without waiting for any effect. Tests that need the effect add a polling
        // step after it.
        return [&dialog, id] {
            Click(ButtonCentre(dialog, id));
            return true;
        };
    }
    static std::function<bool()> EndStep(CUIWindowsDialog& dialog)
    {
        // Needed at the end of a script that does not close the dialog by other means; otherwise
        // DoModal would run on until the timeout fails the test.
        return [&dialog] {
            dialog.EndDialog(IDCANCEL);
            return true;
        };
    }
    static BOOL Enabled(CUIWindowsDialog& dialog, UINT id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
};

TEST_F(WindowsDialogTest, ListsTheDocumentWindowsWithTheActiveOneSelected)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    // Activating the middle document makes the expected order differ from the order of opening.
    frame->MDIActivate(children[1]);
    Pump(30);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    // Filled inside the modal loop and checked after it, because the dialog's window no longer
    // exists once DoModal returns.
    std::vector<HWND> listed, selected;
    std::vector<std::string> texts;
    ModalScript script;
    script.steps = {[&] {
                        listed = dialog.GetListedWindows();
                        selected = dialog.GetSelectedWindows();
                        CListBox* list = static_cast<CListBox*>(dialog.GetDlgItem(IDC_UI_WINDOWS_LIST));
                        for (int i = 0; i < list->GetCount(); i++) {
                            CString text;
                            list->GetText(i, text);
                            texts.push_back((LPCSTR)text);
                        }
                        return true;
                    },
                    EndStep(dialog)};
    RunDialog(dialog, script);
    // Z order: the active window first, then the others as they were stacked.
    std::vector<HWND> zOrder;
    for (CTestChildFrame* child : frame->Children())
        zOrder.push_back(child->GetSafeHwnd());
    EXPECT_EQ(listed, zOrder);
    EXPECT_EQ(selected, std::vector<HWND>{children[1]->GetSafeHwnd()});
    // ASSERT, since indexing an empty vector on the next line would crash the run.
    ASSERT_EQ(texts.size(), 3u);
    // children[1] carries the title "Doc 2" and was activated, so it heads the list.
    EXPECT_EQ(texts[0], "Doc 2");
}

TEST_F(WindowsDialogTest, DoubleClickActivatesAndRestoresTheWindow)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    // Minimised and then left inactive, so the double click has two separate things to achieve:
    // activating and restoring.
    children[0]->ShowWindow(SW_MINIMIZE);
    frame->MDIActivate(children[2]);
    Pump(50);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    ModalScript script;
    // No EndStep follows, as the double click itself must end the dialog. If it did not, the
    // timeout would cancel it and the result would not be IDOK.
    script.steps = {[&] {
        const int index = IndexOf(dialog, children[0]);
        if (index < 0)
            return false;
        DoubleClick(ItemCentre(dialog, index));
        return true;
    }};
    EXPECT_EQ(RunDialog(dialog, script), IDOK);
    EXPECT_EQ(frame->MDIGetActive(), children[0]);
    EXPECT_FALSE(children[0]->IsIconic());
}

TEST_F(WindowsDialogTest, ButtonStatesFollowWhatIsSelected)
{
    std::vector<CTestChildFrame*> children = OpenDocs(2);
    CTestChildFrame* excluded = OpenExcludedDoc("C:\\Excluded");
    ASSERT_NE(excluded, nullptr);
    // Its Close command is greyed in the system menu, which is what makes the dialog count it as a
    // window that cannot close.
    CTestChildFrame* stuck = children[1];
    ::EnableMenuItem(::GetSystemMenu(stuck->GetSafeHwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    Pump(30);
    struct Case
    {
        const char* what;
        std::vector<CWnd*> selected;
        // One value, tile, stands for three buttons: both Tile buttons and Cascade are compared
        // with it.
        BOOL activate, save, close, tile, minimize;
    } cases[] = {
        {"one window", {children[0]}, TRUE, TRUE, TRUE, FALSE, TRUE},
        {"two windows", {children[0], excluded}, FALSE, TRUE, TRUE, TRUE, TRUE},
        {"the one excluded from saving", {excluded}, TRUE, FALSE, TRUE, FALSE, TRUE},
        {"with one that cannot close", {excluded, stuck}, FALSE, TRUE, FALSE, TRUE, TRUE},
    };
    // In the last case Save stays on because the stuck window can still be saved, while Close goes
    // off because one of the two cannot close.
    for (const Case& c : cases) {
        // A new dialog per case, so no selection carries over from the case before.
        CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
        BOOL activate = FALSE, save = FALSE, close = FALSE, tileH = FALSE, tileV = FALSE, cascade = FALSE,
             minimize = FALSE;
        ModalScript script;
        script.steps = {SelectStep(dialog, c.selected), WaitForSelection(dialog, c.selected.size()),
                        [&] {
                            activate = Enabled(dialog, IDC_UI_WINDOWS_ACTIVATE);
                            save = Enabled(dialog, IDC_UI_WINDOWS_SAVE);
                            close = Enabled(dialog, IDC_UI_WINDOWS_CLOSE);
                            tileH = Enabled(dialog, IDC_UI_WINDOWS_TILE_HORZ);
                            tileV = Enabled(dialog, IDC_UI_WINDOWS_TILE_VERT);
                            cascade = Enabled(dialog, IDC_UI_WINDOWS_CASCADE);
                            minimize = Enabled(dialog, IDC_UI_WINDOWS_MINIMIZE);
                            return true;
                        },
                        EndStep(dialog)};
        RunDialog(dialog, script);
        EXPECT_EQ(activate, c.activate) << c.what << ": Activate";
        EXPECT_EQ(save, c.save) << c.what << ": Save";
        EXPECT_EQ(close, c.close) << c.what << ": Close";
        EXPECT_EQ(tileH, c.tile) << c.what << ": Tile Horizontally";
        EXPECT_EQ(tileV, c.tile) << c.what << ": Tile Vertically";
        EXPECT_EQ(cascade, c.tile) << c.what << ": Cascade";
        EXPECT_EQ(minimize, c.minimize) << c.what << ": Minimize";
    }
}

TEST_F(WindowsDialogTest, AChildWithoutSystemMenuDisablesTileCascadeAndMinimize)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    // The changed window is not among those selected below, which shows that one listed window is
    // enough to switch the buttons off. SWP_FRAMECHANGED makes Windows apply the new style to the
    // frame at once.
    children[2]->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
    Pump(30);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    BOOL allMinimizable = TRUE;
    std::vector<BOOL> states;
    ModalScript script;
    script.steps = {SelectStep(dialog, {children[0], children[1]}), WaitForSelection(dialog, 2),
                    [&] {
                        allMinimizable = dialog.AllMinimizable();
                        // The order of these ids has to match the expected values after the
                        // dialog.
                        for (UINT id : {IDC_UI_WINDOWS_CASCADE, IDC_UI_WINDOWS_TILE_HORZ, IDC_UI_WINDOWS_TILE_VERT,
                                        IDC_UI_WINDOWS_MINIMIZE, IDC_UI_WINDOWS_CLOSE})
                            states.push_back(Enabled(dialog, id));
                        return true;
                    },
                    EndStep(dialog)};
    RunDialog(dialog, script);
    EXPECT_FALSE(allMinimizable);
    // The extra parentheses keep the macro from taking the commas inside the braces as separate
    // arguments.
    EXPECT_EQ(states, (std::vector<BOOL>{FALSE, FALSE, FALSE, FALSE, TRUE}))
        << "Cascade, Tile Horizontally, Tile Vertically and Minimize off; Close still on";
}

TEST_F(WindowsDialogTest, ClosingStopsAtTheFirstWindowThatRefuses)
{
    std::vector<CTestChildFrame*> children = OpenDocs(4);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    // Filled by the first step, because which windows come last is read from the dialog's own
    // list.
    std::vector<CWnd*> selected;
    HWND refusing = nullptr;
    std::vector<HWND> listedAfter;
    ModalScript script;
    script.steps = {[&] {
                        // The last three listed; the middle one refuses.
                        const std::vector<HWND> listed = dialog.GetListedWindows();
                        // Checked before anything is added to the selection, so a retry does not
                        // enter windows twice.
                        if (listed.size() != 4)
                            return false;
                        for (size_t i = 1; i < 4; i++)
                            selected.push_back(CWnd::FromHandlePermanent(listed[i]));
                        // Rows 1, 2 and 3 are selected and closing runs from the bottom: row 3
                        // closes, row 2 refuses, row 1 is not reached. Of four windows three
                        // remain.
                        refusing = listed[2];
                        static_cast<CTestChildFrame*>(selected[1])->GetTestDocument()->refuseClose = TRUE;
                        // Built and called on the spot, since the windows to click were not known
                        // when the script was put together.
                        return SelectStep(dialog, selected)();
                    },
                    WaitForSelection(dialog, 3), ClickStep(dialog, IDC_UI_WINDOWS_CLOSE),
                    [&] { return dialog.GetListedWindows().size() == 3; },
                    [&] {
                        listedAfter = dialog.GetListedWindows();
                        return true;
                    },
                    EndStep(dialog)};
    RunDialog(dialog, script);
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_FALSE(::IsWindow(selected[2]->GetSafeHwnd())) << "the last selected window closes first";
    EXPECT_TRUE(::IsWindow(refusing)) << "the refusing window stays";
    EXPECT_TRUE(::IsWindow(selected[0]->GetSafeHwnd())) << "closing went on past the refusing window";
    EXPECT_EQ(frame->Children().size(), 3u);
    EXPECT_EQ(listedAfter.size(), 3u) << "the list was not filled again";
}

TEST_F(WindowsDialogTest, TilingTwoOfFourMinimisesTheOthers)
{
    std::vector<CTestChildFrame*> children = OpenDocs(4);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    ModalScript script;
    // Leaving out children[1] and children[3] makes the selection skip rows, so tiling cannot pass
    // by taking neighbours.
    script.steps = {SelectStep(dialog, {children[0], children[2]}), WaitForSelection(dialog, 2),
                    ClickStep(dialog, IDC_UI_WINDOWS_TILE_VERT),
                    [&] { return children[1]->IsIconic() && children[3]->IsIconic(); }, EndStep(dialog)};
    RunDialog(dialog, script);
    EXPECT_FALSE(children[0]->IsIconic());
    EXPECT_FALSE(children[2]->IsIconic());
    EXPECT_TRUE(children[1]->IsIconic());
    EXPECT_TRUE(children[3]->IsIconic());
    // Tiled vertically: side by side, splitting the client's width.
    CRect a, c, client;
    children[0]->GetWindowRect(&a);
    children[2]->GetWindowRect(&c);
    ::GetClientRect(frame->m_hWndMDIClient, &client);
    EXPECT_EQ(a.top, c.top);
    EXPECT_TRUE(a.right <= c.left || c.right <= a.left) << "the two windows overlap";
    // Only widths are compared, as the window rectangles are in screen coordinates and the client
    // rectangle is not. The tolerance covers rounding: a client 801 wide split into 400 and 400 is
    // off by one.
    EXPECT_NEAR(a.Width() + c.Width(), client.Width(), 2);
}

TEST_F(WindowsDialogTest, SaveSkipsWindowsExcludedFromSaving)
{
    std::vector<CTestChildFrame*> children = OpenDocs(2);
    CTestChildFrame* excluded = OpenExcludedDoc("C:\\Excluded");
    ASSERT_NE(excluded, nullptr);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    ModalScript script;
    // Save is enabled for this pair because one of the two can be saved, so the click goes through
    // and the skipping is left to the save itself.
    script.steps = {SelectStep(dialog, {children[0], excluded}), WaitForSelection(dialog, 2),
                    ClickStep(dialog, IDC_UI_WINDOWS_SAVE),
                    [&] { return children[0]->GetTestDocument()->saves > 0; }, EndStep(dialog)};
    RunDialog(dialog, script);
    // Exactly one, so saving the same document twice would fail as well.
    EXPECT_EQ(children[0]->GetTestDocument()->saves, 1);
    EXPECT_EQ(children[1]->GetTestDocument()->saves, 0) << "a window that was not selected was saved";
    EXPECT_EQ(excluded->GetTestDocument()->saves, 0) << "the excluded window was saved";
}

TEST_F(WindowsDialogTest, MinimizeMinimisesTheSelection)
{
    std::vector<CTestChildFrame*> children = OpenDocs(3);
    CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
    ModalScript script;
    // children[2] is left unselected to show that Minimize spares the rest.
    script.steps = {SelectStep(dialog, {children[0], children[1]}), WaitForSelection(dialog, 2),
                    ClickStep(dialog, IDC_UI_WINDOWS_MINIMIZE),
                    [&] { return children[0]->IsIconic() && children[1]->IsIconic(); }, EndStep(dialog)};
    RunDialog(dialog, script);
    EXPECT_TRUE(children[0]->IsIconic());
    EXPECT_TRUE(children[1]->IsIconic());
    EXPECT_FALSE(children[2]->IsIconic());
}

TEST_F(WindowsDialogTest, HelpSendsWindowHelpToTheMainWindow)
{
    OpenDocs(1);
    struct Case
    {
        const char* what;
        // Runs inside the modal loop as the first step, with the dialog already visible.
        std::function<void(CUIWindowsDialog&)> ask;
    } cases[] = {
        {"the Help button", [](CUIWindowsDialog& d) { Click(ButtonCentre(d, IDC_UI_WINDOWS_HELP)); }},
        {"F1", [](CUIWindowsDialog& d) {
             // The focus is put on a control of the dialog first, so that F1 is typed into the
             // dialog and not elsewhere.
             d.GetDlgItem(IDC_UI_WINDOWS_LIST)->SetFocus();
             Key(VK_F1);
         }},
    };
    // The old procedure is kept both for forwarding and for putting it back after the loop, before
    // TearDown closes the frame.
    HelpCatcher::previous =
        (WNDPROC)::SetWindowLongPtrA(frame->GetSafeHwnd(), GWLP_WNDPROC, (LONG_PTR)HelpCatcher::Proc);
    for (const Case& c : cases) {
        // Without this the second case would find the message of the first, and its wait would end
        // before F1 had any effect.
        HelpCatcher::received.clear();
        CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
        ModalScript script;
        script.steps = {[&] {
                            c.ask(dialog);
                            return true;
                        },
                        [&] { return !HelpCatcher::received.empty(); }, EndStep(dialog)};
        RunDialog(dialog, script);
        // Expects a single message carrying the address of this very dialog; a second one would
        // make the lists differ.
        EXPECT_EQ(HelpCatcher::received, std::vector<LPARAM>{(LPARAM)&dialog}) << c.what;
    }
    ::SetWindowLongPtrA(frame->GetSafeHwnd(), GWLP_WNDPROC, (LONG_PTR)HelpCatcher::previous);
}

TEST_F(WindowsDialogTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    std::vector<CTestChildFrame*> children = OpenDocs(4);
    struct Look
    {
        UINT command;
        const char* file;
    } looks[] = {{32833, "windows-dialog-base.bmp"}, {32835, "windows-dialog-office2003.bmp"}};
    // May be null when the variable is not set; the path below then falls back to /tmp.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        // Applied before the dialog is built, so the dialog is created under the new look.
        ApplyLook(frame, look.command);
        Pump(50);
        CUIWindowsDialog dialog(frame->m_hWndMDIClient, frame);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        bool saved = false;
        ModalScript script;
        script.steps = {SelectStep(dialog, {children[0], children[2]}), WaitForSelection(dialog, 2),
                        [&] {
                            // Paints the dialog and its controls before returning, so the picture
                            // does not catch areas still waiting for a paint message.
                            dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                            saved = SaveScreenArea(dialog.GetSafeHwnd(), path);
                            return true;
                        },
                        EndStep(dialog)};
        RunDialog(dialog, script);
        // Checks that the picture was written; its content is not compared with anything.
        EXPECT_TRUE(saved) << path;
    }
}

} // namespace
