// Toolkit popup menus over a dialog and over a property page, with real
// input through the message loop: Alt, a caption click, a click on another
// window and an accelerator close the popup; the keys reach it; destroying
// the dialog leaves no hook behind; and the dialog's caption stays drawn
// active while a floating palette has the activation, and only then.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "framework/Frame.h"
#include "framework/Wnd.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/DialogMenuSupport.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/PropertySheet.h"
#include "ui/looks/UIDialog.h"

using namespace uitest;

namespace {

// Resources of DialogMenuTest.rc.
const UINT kDialogTemplate = 27001;
const UINT kPageTemplate = 27002;
// Looked up in both the dialog and the page, so each template needs a control with this id;
// GetDlgItem would otherwise give SetFocus no window to act on.
const int kEditId = 27101;

// kFirst and kSecond are the popup's items. kAccelerated is absent from the menu, so its arrival
// can be told apart from a chosen item.
enum : UINT
{
    kFirst = 401,
    kSecond = 402,
    kAccelerated = 4001,
};

class CMenuApp : public CWinApp, public CUIWorkspace
{
public:
    explicit CMenuApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

// Builds a fresh menu on each call. The order of the items matters, because the key tests count
// Down presses: one reaches kFirst, two reach kSecond.
HMENU MakeMenu()
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kFirst, "&First");
    ::AppendMenuA(menu, MF_STRING, kSecond, "&Second");
    return menu;
}

// Records the commands that reach a toolkit window and keeps the popup's
// items enabled.
template <class TBase>
class CRecording : public TBase
{
public:
    using TBase::TBase;
    // Ids in order of arrival. Tests compare the whole vector, so a repeated or stray command
    // fails them as surely as a missing one.
    std::vector<UINT> commands;

    // Returning TRUE ends the routing for the three test ids. Other ids, and other notification
    // codes for these ids, go on to the base class.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID == kFirst || nID == kSecond || nID == kAccelerated) {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
                static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
                return TRUE;
            }
            if (nCode == (int)CN_COMMAND && pExtra == nullptr) {
                commands.push_back(nID);
                return TRUE;
            }
        }
        return TBase::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A toolkit dialog that translates its own accelerator (Ctrl+K) before
// anything else, as an application's dialog does, and notes how its caption
// was last drawn.
class CHostDialog : public CRecording<CUIDialog>
{
public:
    // FVIRTKEY makes 'K' a virtual key code instead of a character. The system copies the entry,
    // so the local may go out of scope; the table itself belongs to this object until the
    // destructor.
    CHostDialog()
    {
        ACCEL accel = {FVIRTKEY | FCONTROL, 'K', (WORD)kAccelerated};
        m_accel = ::CreateAcceleratorTableA(&accel, 1);
    }
    ~CHostDialog() override { ::DestroyAcceleratorTable(m_accel); }

    // TranslateAcceleratorA sends WM_COMMAND to the dialog before it returns, and TRUE then keeps
    // the key from being dispatched. Ctrl+K therefore becomes a command before the base class sees
    // the key, even with a popup open.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
            ::TranslateAcceleratorA(m_hWnd, m_accel, pMsg))
            return TRUE;
        return CUIDialog::PreTranslateMessage(pMsg);
    }
    // Watches the message where default processing draws the caption, so the value noted is the
    // one passed on for drawing, after any handler that has changed it.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCACTIVATE)
            drawnActive = (BOOL)wParam;

        return CUIDialog::DefWindowProc(message, wParam, lParam);
    }

    // Holds -1 until the first WM_NCACTIVATE, so "not drawn yet" equals neither TRUE nor FALSE.
    int drawnActive = -1;

private:
    HACCEL m_accel;
};

// A top-level window of the same thread that is no frame.
class CPlainWindow : public CWnd
{
public:
    // The rectangle is in screen coordinates, since the window is an unparented popup. WS_VISIBLE
    // shows it at once and may move the activation, so callers bring the dialog back to the
    // foreground afterwards.
    BOOL Make(const CRect& rect)
    {
        return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1)),
                        "Other", WS_POPUP | WS_CAPTION | WS_VISIBLE, rect, nullptr, 0);
    }
};

// Reads state shared by the whole class, not by one dialog, so it also catches an owner left
// behind by a page.
BOOL NoHookLeft()
{
    return CUIDialogMenuSupport::GetHookOwner() == nullptr && !CUIDialogMenuSupport::IsMouseHookInstalled() &&
           CUIDialogMenuSupport::GetOpenPopup() == nullptr;
}

// Input played from another thread while this one may sit in a system loop
// (a caption press starts the window-move loop), then pumped until done.
void PlayAndPump(const std::vector<INPUT>& steps)
{
    PlayWhilePumping(steps);
    PumpUntilInputHandled();
}

class DialogMenuTest : public ::testing::Test
{
protected:
    // app receives a pointer into m_title, and members are built in declaration order, so m_title
    // must stay declared before app.
    DialogMenuTest() : m_title(UniqueTitle("OrvaneDialogMenu")), app(m_title.c_str()) {}

    void SetUp() override
    {
        app.SetRegistryKey("");
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Without animation the tests need no extra wait for a popup to finish appearing.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        ASSERT_TRUE(dialog.Create(kDialogTemplate, nullptr));
        // A fixed origin of (300, 200) lets tests place other windows by plain coordinates. The
        // zero sizes are ignored because of SWP_NOSIZE.
        dialog.SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        dialog.SetForegroundWindow();
        Pump(100);
        // Keys start at a child control, not at the popup, so they have to be routed to an open
        // popup to have an effect there.
        dialog.GetDlgItem(kEditId)->SetFocus();
        Pump(50);
    }
    void TearDown() override
    {
        // A test may already have destroyed the dialog itself.
        if (Alive(&dialog))
            dialog.DestroyWindow();
        Pump(50);
        DeleteTree("Software\\" + m_title);
    }

    // A popup over the owner (its commands go there), below the owner's
    // caption so that the caption stays free to click.
    CUIPopupMenu* OpenPopup(CWnd* owner)
    {
        // The position comes from the dialog even when the owner is a page: with the dialog at
        // (300, 200) the popup opens at (360, 270).
        CRect rect;
        dialog.GetWindowRect(&rect);
        CUIPopupMenu* popup = new CUIPopupMenu;
        if (!popup->CreateAndShow(owner, rect.left + 60, rect.top + 70, MakeMenu(), FALSE, TRUE))
            return nullptr;
        Pump(100);
        return popup;
    }

    std::string m_title;
    CMenuApp app;
    CHostDialog dialog;
};

// ---- Closing ----

TEST_F(DialogMenuTest, OpenPopupRegistersWithTheDialogAndInstallsTheHook)
{
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(dialog.GetOpenPopup(), popup);
    EXPECT_EQ(CUIDialogMenuSupport::GetHookOwner(), &dialog.GetMenuSupport());
    EXPECT_TRUE(CUIDialogMenuSupport::IsMouseHookInstalled());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Alive(popup)) << "Escape reached the popup through the dialog";
    EXPECT_TRUE(NoHookLeft());
    EXPECT_TRUE(dialog.commands.empty());
}

TEST_F(DialogMenuTest, AltClosesThePopup)
{
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    Key(VK_MENU);
    EXPECT_FALSE(Alive(popup));
    EXPECT_TRUE(NoHookLeft());
    EXPECT_TRUE(Alive(&dialog));
}

TEST_F(DialogMenuTest, CaptionClickClosesThePopupWithoutMovingTheDialog)
{
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    CRect before;
    dialog.GetWindowRect(&before);
    // With the dialog at (300, 200) this is x = 340 and y = 206 plus the frame height, above and
    // left of the popup at (360, 270), so the press lands on the caption.
    const CPoint caption(before.left + 40, before.top + ::GetSystemMetrics(SM_CYFRAME) + 6);
    PlayAndPump({MouseMoveInput(caption), MouseButtonInput(MOUSEEVENTF_LEFTDOWN),
                 MouseButtonInput(MOUSEEVENTF_LEFTUP)});
    EXPECT_FALSE(Alive(popup));
    EXPECT_TRUE(NoHookLeft());
    CRect after;
    dialog.GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST_F(DialogMenuTest, ClickOnAnotherWindowClosesThePopupThroughTheHook)
{
    CPlainWindow other;
    // Ends at x = 220, left of the dialog at 300 and the popup at 360, so neither covers the point
    // clicked.
    ASSERT_TRUE(other.Make(CRect(20, 20, 220, 140)));
    dialog.SetForegroundWindow();
    Pump(50);
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    CRect rect;
    other.GetClientRect(&rect);
    Click(ScreenCentre(other, rect));
    EXPECT_FALSE(Alive(popup));
    EXPECT_TRUE(NoHookLeft());
    EXPECT_TRUE(dialog.commands.empty());
    other.DestroyWindow();
}

TEST_F(DialogMenuTest, AcceleratorOnlyClosesThePopup)
{
    // Proves first that Ctrl+K does raise the command; otherwise the empty list expected later
    // would prove nothing.
    Chord(VK_CONTROL, 'K');
    ASSERT_EQ(dialog.commands, std::vector<UINT>{kAccelerated}) << "without a popup the accelerator works";
    dialog.commands.clear();

    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    Chord(VK_CONTROL, 'K');
    Pump(50);
    EXPECT_FALSE(Alive(popup));
    EXPECT_TRUE(dialog.commands.empty()) << "the accelerator's command was swallowed";
    EXPECT_TRUE(NoHookLeft());
}

TEST_F(DialogMenuTest, KeysChooseAnItemAndItsCommandReachesTheDialog)
{
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    // The first Down selects kFirst and the second kSecond, so Return must deliver 402 alone.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump(100);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(dialog.commands, std::vector<UINT>{kSecond});
    EXPECT_TRUE(NoHookLeft());
}

TEST_F(DialogMenuTest, DestroyingTheDialogLeavesNoHookOwner)
{
    CUIPopupMenu* popup = OpenPopup(&dialog);
    ASSERT_TRUE(Alive(popup));
    dialog.DestroyWindow();
    Pump(50);
    EXPECT_TRUE(NoHookLeft());
    EXPECT_FALSE(Alive(popup)) << "its commands would go to a window that is gone";
    // A later press anywhere finds no owner to call.
    Click(CPoint(10, 10));
    EXPECT_TRUE(NoHookLeft());
}

// ---- The caption's active look ----

TEST_F(DialogMenuTest, CaptionStaysActiveForAFloatingPaletteOnly)
{
    // On the heap because an MFC frame window deletes its object when destroyed. The dialog is
    // passed as its parent, which ties the palette to it; the plain window below has no such tie.
    CMiniFrameWnd* palette = new CMiniFrameWnd;
    ASSERT_TRUE(palette->CreateEx(0, nullptr, "Palette", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(40, 300, 200, 400),
                                  &dialog));
    CPlainWindow other;
    ASSERT_TRUE(other.Make(CRect(620, 300, 800, 420)));
    dialog.SetForegroundWindow();
    Pump(50);

    // The steps run in order and build on each other. In the second, the palette is the active
    // window while the dialog's caption must still be drawn active; returning to the dialog then
    // gives the last step a fresh start.
    struct Step
    {
        const char* what;
        CWnd* target;
        BOOL drawnActive;
    } steps[] = {
        {"the dialog is active", &dialog, TRUE},
        {"a floating palette takes the activation", palette, TRUE},
        {"the dialog again", &dialog, TRUE},
        {"an ordinary window takes it", &other, FALSE},
    };
    for (const Step& step : steps) {
        CRect rect;
        step.target->GetClientRect(&rect);
        Click(ScreenCentre(*step.target, rect));
        Pump(100);
        EXPECT_EQ(::GetActiveWindow(), step.target->GetSafeHwnd()) << step.what;
        EXPECT_EQ(dialog.drawnActive, step.drawnActive) << step.what;
        // The flag has to agree with the drawn look, so a caption that is right while the flag is
        // stale still fails.
        EXPECT_EQ((dialog.m_nFlags & WF_STAYACTIVE) != 0, step.drawnActive) << step.what;
    }
    palette->DestroyWindow();
    other.DestroyWindow();
}

// ---- Over a property page ----

TEST_F(DialogMenuTest, PopupOverAPageTakesTheKeysThroughThePage)
{
    // Declared before the sheet, which is given its address, so the page object outlives the sheet
    // object.
    CRecording<CUIPropertyPage> page(kPageTemplate);
    CUIPropertySheet sheet("Sheet");
    sheet.AddSheetPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr));
    sheet.SetForegroundWindow();
    Pump(100);
    page.GetDlgItem(kEditId)->SetFocus();

    CUIPopupMenu* popup = OpenPopup(&page);
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(page.GetOpenPopup(), popup);
    // The page's own support object must hold the hook, not that of the fixture's dialog, which is
    // open as well.
    EXPECT_EQ(CUIDialogMenuSupport::GetHookOwner(), &page.GetMenuSupport());
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump(100);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(page.commands, std::vector<UINT>{kFirst});
    EXPECT_TRUE(NoHookLeft());

    // Opening a second popup over the same page also shows that closing the first left the page
    // able to register again.
    popup = OpenPopup(&page);
    ASSERT_TRUE(Alive(popup));
    Key(VK_MENU);
    EXPECT_FALSE(Alive(popup)) << "Alt closes it";
    EXPECT_TRUE(NoHookLeft());
    // TearDown knows just the dialog, so the sheet's window is destroyed here, while the sheet and
    // page objects still exist.
    sheet.DestroyWindow();
}

} // namespace
