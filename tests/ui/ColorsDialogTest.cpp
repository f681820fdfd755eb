// The Colors dialog as a user drives it: cells of the Standard page,
// the Custom page's numbers in step, the copied colour, and picking a colour
// from the screen ended by a click, Enter, Escape or the application quitting.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "framework/PropertySheetCtrl.h"
#include "res/colors_ids.h"
#include "ui/extras/ColorsDialog.h"
#include "ui/extras/ColorsDialogCustomPage.h"
#include "ui/extras/ColorsDialogStandardPage.h"
#include "ui/frame/GlobalUIData.h"

using namespace uitest;

namespace {

// Differs from the dialog's opening colour (255, 0, 128) in each channel, so a picked swatch
// cannot pass for the old colour.
const COLORREF kSwatch = RGB(12, 200, 34);

std::string Rgb(COLORREF c)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The handle stays the
// clipboard's property, so it is unlocked but not freed, and the text is copied out before
// CloseClipboard.
std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return text;
    HANDLE h = ::GetClipboardData(CF_TEXT);
    if (h) {
        const char* p = static_cast<const char*>(::GlobalLock(h));
        if (p)
            text = p;
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

// Owns a modeless dialog and a plain window of one colour to pick from. Being modeless, the dialog
// lets the test body run between inputs and read its members directly.
class ColorsDialogTest : public RegistryFixture
{
protected:
    ColorsDialogTest() : RegistryFixture("ColorsDialogTest"), dialog(RGB(255, 0, 128)) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(dialog.Create(IDD_UI_COLORS));
        dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(dialog.GetSafeHwnd());
        // The class brush paints the swatch's background, so its whole face shows kSwatch. The
        // popup has no border, so client (40, 40) is screen (640, 440).
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::CreateSolidBrush(kSwatch));
        ASSERT_TRUE(swatch.CreateEx(WS_EX_TOOLWINDOW, cls, "swatch", WS_POPUP | WS_VISIBLE, 600, 400, 80, 80,
                                    nullptr, nullptr));
        Pump(200);
    }
    void TearDown() override
    {
        if (dialog.GetSafeHwnd())
            dialog.DestroyWindow();
        if (swatch.GetSafeHwnd())
            swatch.DestroyWindow();
        Pump(20);
        RegistryFixture::TearDown();
    }

    CPoint Screen(CWnd& wnd, int x, int y)
    {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return p;
    }
    void ShowPage(int index)
    {
        // TabCtrl_GetItemRect answers in client coordinates of the tab control, so the middle of
        // the tab is turned into screen coordinates before the click. Index 1 is the Custom page.
        HWND tab = dialog.m_pSheet->GetTabControl()->GetSafeHwnd();
        RECT r;
        TabCtrl_GetItemRect(tab, index, &r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(tab, &p);
        Click(CPoint(p));
        Pump(100);
    }
    // Clicks "&Select..." while another thread plays the steps; returns
    // once picking is over.
    void PickWith(std::vector<INPUT> steps)
    {
        // The four leading pauses hold the steps back, because the thread starts before the button
        // is clicked and picking is not running yet.
        std::vector<INPUT> played;
        for (int i = 0; i < 4; i++)
            played.push_back(Pause());
        played.insert(played.end(), steps.begin(), steps.end());
        // The thread must exist before the click: picking keeps this thread busy until it ends, so
        // the steps have to come from another one. That thread reads played from this stack frame,
        // which is why it is waited for before the function returns.
        HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, &played, 0, nullptr);
        CWnd* select = dialog.GetDlgItem(IDC_UI_COLORS_SELECT);
        CRect r;
        select->GetClientRect(&r);
        Click(Screen(*select, r.CenterPoint().x, r.CenterPoint().y));
        ::WaitForSingleObject(thread, 120000);
        ::CloseHandle(thread);
        Pump(50);
    }

    CColorsDialog dialog;
    CWnd swatch;
};

TEST_F(ColorsDialogTest, OpensWithCurrentColourOnBothPagesAndThePreview)
{
    ASSERT_NE(nullptr, dialog.m_pSheet);
    // WS_EX_CONTROLPARENT lets Tab navigation go down into the sheet's children, which the Tab
    // test below depends on.
    EXPECT_TRUE(dialog.m_pSheet->GetExStyle() & WS_EX_CONTROLPARENT);
    EXPECT_TRUE(dialog.m_pSheet->GetStyle() & WS_CHILD);
    EXPECT_EQ(Rgb(RGB(255, 0, 128)), Rgb(dialog.m_wndPreview.m_colorSecond));
    EXPECT_EQ(Rgb(RGB(255, 0, 128)), Rgb(dialog.m_pPageStandard->m_hexpicker.GetColor()));
    EXPECT_EQ(255, dialog.m_pPageCustom->m_nRed);
    EXPECT_EQ(0, dialog.m_pPageCustom->m_nGreen);
    EXPECT_EQ(128, dialog.m_pPageCustom->m_nBlue);
    CRect sheet, placeholder;
    dialog.m_pSheet->GetWindowRect(&sheet);
    dialog.GetDlgItem(IDC_UI_COLORS_PLACEHOLDER)->GetWindowRect(&placeholder);
    EXPECT_EQ(placeholder, sheet);
    SaveScreenArea(dialog.GetSafeHwnd(), "ColorsDialog_standard.bmp");
}

TEST_F(ColorsDialogTest, StandardCellsMakeTheNewColourAndGreysComeOutOneLower)
{
    CColorPickerCtrl& hex = dialog.m_pPageStandard->m_hexpicker;
    CColorPickerCtrl& grey = dialog.m_pPageStandard->m_hexpickerGray;
    CRect hr, gr;
    hex.GetClientRect(&hr);
    grey.GetClientRect(&gr);
    // The cell tables are rebuilt from the controls' real client sizes, because the pixel size of
    // a dialog template depends on its font. The clicks then land on cell centres without fixed
    // coordinates.
    const std::vector<CColorPickerCell> hexCells = colorpicker::BuildHexagonCells(hr.Width(), hr.Height());
    const std::vector<CColorPickerCell> greyCells = colorpicker::BuildGreyCells(gr.Width(), gr.Height());
    // The cases point at fixed indices up to 14, so a short table must stop the test here.
    ASSERT_EQ(17u, greyCells.size());
    // Cell 0 is white, so grey cell 5 is k = 4, level 180. The wanted 179 is what the trip through
    // HLS makes of it, while the two hexagon cells must come out unchanged. Cell 100 belongs to
    // the outermost ring, 91 to 126.
    struct Case
    {
        CColorPickerCtrl* ctrl;
        const CColorPickerCell* cell;
        COLORREF want;
        const char* what;
    } cases[] = {
        {&grey, &greyCells[5], RGB(179, 179, 179), "grey 180"},
        {&grey, &greyCells[11], RGB(89, 89, 89), "grey 90"},
        {&grey, &greyCells[14], RGB(44, 44, 44), "grey 45"},
        {&grey, &greyCells[1], RGB(240, 240, 240), "grey 240"},
        {&hex, &hexCells[1], hexCells[1].m_color, "hexagon next to the centre"},
        {&hex, &hexCells[100], hexCells[100].m_color, "outer hexagon"},
    };
    for (const Case& c : cases) {
        Click(Screen(*c.ctrl, c.cell->m_x, c.cell->m_y));
        Pump(30);
        EXPECT_EQ(Rgb(c.want), Rgb(dialog.GetColor())) << c.what;
        EXPECT_EQ(GetRValue(c.want), dialog.m_pPageCustom->m_nRed) << c.what;
        EXPECT_EQ(GetBValue(c.want), dialog.m_pPageCustom->m_nBlue) << c.what;
        EXPECT_EQ(Rgb(c.want), Rgb(dialog.m_wndPreview.m_colorCurrent)) << c.what;
    }
    // Two members share a name: dialog.m_colorCurrent keeps the opening colour through all these
    // clicks, while m_wndPreview.m_colorCurrent holds the new one.
    EXPECT_EQ(Rgb(RGB(255, 0, 128)), Rgb(dialog.m_colorCurrent));
}

TEST_F(ColorsDialogTest, CustomPageNumbersFollowTheField)
{
    ShowPage(1);
    CColorPage2* page = dialog.m_pPageCustom;
    ASSERT_TRUE(page->GetSafeHwnd() != nullptr);
    EXPECT_TRUE(page->IsWindowVisible());
    char text[16] = "";
    ::GetDlgItemTextA(page->GetSafeHwnd(), IDC_UI_COLORS_RED, text, sizeof(text));
    EXPECT_STREQ("255", text);

    CRect fr;
    page->m_wndField.GetClientRect(&fr);
    // A third across and a quarter down means hue near 1/3 and saturation near 3/4, away from the
    // edges. The exact colour depends on the field's size, so the checks compare the dialog's
    // parts with GetColor and not with constants.
    Click(Screen(page->m_wndField, fr.Width() / 3, fr.Height() / 4));
    Pump(50);
    const COLORREF c = dialog.GetColor();
    EXPECT_EQ(GetRValue(c), page->m_nRed);
    EXPECT_EQ(GetGValue(c), page->m_nGreen);
    ::GetDlgItemTextA(page->GetSafeHwnd(), IDC_UI_COLORS_GREEN, text, sizeof(text));
    EXPECT_EQ(std::to_string(GetGValue(c)), text);
    EXPECT_EQ(Rgb(c), Rgb(dialog.m_pPageStandard->m_hexpicker.GetColor()));
    SaveScreenArea(dialog.GetSafeHwnd(), "ColorsDialog_custom.bmp");
}

TEST_F(ColorsDialogTest, CtrlCCopiesTheColourTheDialogOpenedWith)
{
    Click(Screen(dialog.m_pPageStandard->m_hexpicker, 10, 10));  // anything new
    // The focus sits on a control inside the sheet, so the shortcut has to work from there. It
    // copies the opening colour, not the one just clicked.
    dialog.m_pPageStandard->m_hexpicker.SetFocus();
    Chord(VK_CONTROL, 'C');
    Pump(30);
    EXPECT_EQ("RGB (255, 0, 128)", ClipboardText());
}

TEST_F(ColorsDialogTest, PickingEndsOnClickEnterEscape)
{
    const CPoint onSwatch = Screen(swatch, 40, 40);
    // pagesFollow false means that the pages are not checked after Enter or Escape, not that they
    // must keep their colour. Escape wants the colour from before picking.
    struct Case
    {
        std::vector<INPUT> steps;
        COLORREF want;
        bool pagesFollow;
        const char* what;
    } cases[] = {
        {{MouseMoveInput(onSwatch), Pause(), ButtonInput(TRUE), ButtonInput(FALSE)}, kSwatch, true, "click"},
        {{MouseMoveInput(onSwatch), Pause(), KeyInput(VK_RETURN, TRUE), KeyInput(VK_RETURN, FALSE)}, kSwatch, false,
         "Enter"},
        {{MouseMoveInput(onSwatch), Pause(), KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)},
         RGB(255, 0, 128), false, "Escape"},
    };
    for (const Case& c : cases) {
        // The cases share one dialog, so each sets the start again. The hexagon picker gets (1, 1,
        // 1), which no case wants, so a page that failed to follow the click would show.
        dialog.SetNewColor(RGB(255, 0, 128));
        dialog.m_pPageStandard->m_hexpicker.SetColor(RGB(1, 1, 1));
        PickWith(c.steps);
        EXPECT_FALSE(dialog.IsPicking()) << c.what;
        EXPECT_EQ(Rgb(c.want), Rgb(dialog.GetColor())) << c.what;
        if (c.pagesFollow) {
            EXPECT_EQ(Rgb(c.want), Rgb(dialog.m_pPageStandard->m_hexpicker.GetColor())) << c.what;
            EXPECT_EQ(GetGValue(c.want), dialog.m_pPageCustom->m_nGreen) << c.what;
        }
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
    }
}

// Picking reads what the screen shows, so another process's window gives its
// own pixels; each way of ending behaves as over a window of this process.
TEST_F(ColorsDialogTest, PickingOverAnotherProcessWindow)
{
    NotepadProcess other;
    ASSERT_TRUE(other.Started());
    HWND notepad = other.Window();
    HWND edit = other.Edit();
    // If ShowAt fails the picking cases are skipped, and the last assertion tells whether an edit
    // window was found at all.
    if (other.ShowAt(430, 40, 160, 140)) {
        ::SetForegroundWindow(dialog.GetSafeHwnd());
        Pump(100);
        const CPoint inside = other.InEdit(30, 30);
        const COLORREF shown = ReadPixels(nullptr, inside.x, inside.y, 1, 1)[0] & 0xFFFFFF;
        // The pixel holds red in bits 16 to 23 and blue in the low byte, the reverse of a
        // COLORREF, so GetBValue reads its red: 0x0CC822 turns into RGB(12, 200, 34).
        const COLORREF shownRgb = RGB(GetBValue(shown), GetGValue(shown), GetRValue(shown));
        // The point must really show the other process's window; anything on top would supply its
        // own pixels instead.
        ASSERT_EQ(notepad, ::GetAncestor(::WindowFromPoint(inside), GA_ROOT));
        // Were the shown colour equal to the start colour, accepting and cancelling would look
        // alike.
        ASSERT_NE(Rgb(RGB(255, 0, 128)), Rgb(shownRgb));
        struct Case
        {
            std::vector<INPUT> steps;
            COLORREF want;
            const char* what;
        } cases[] = {
            {{MouseMoveInput(inside), Pause(), ButtonInput(TRUE), ButtonInput(FALSE)}, shownRgb, "click"},
            {{MouseMoveInput(inside), Pause(), KeyInput(VK_RETURN, TRUE), KeyInput(VK_RETURN, FALSE)}, shownRgb,
             "Enter"},
            {{MouseMoveInput(inside), Pause(), KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)},
             RGB(255, 0, 128), "Escape"},
        };
        for (const Case& c : cases) {
            dialog.SetNewColor(RGB(255, 0, 128));
            PickWith(c.steps);
            EXPECT_FALSE(dialog.IsPicking()) << c.what;
            EXPECT_EQ(Rgb(c.want), Rgb(dialog.GetColor())) << c.what;
            EXPECT_TRUE(::IsWindow(notepad)) << c.what << ": the other window got no click";
        }
        // A leaked Enter would have put a line break into the edit window, so a length of 0 shows
        // that picking kept the keys.
        EXPECT_EQ(0, ::GetWindowTextLengthA(edit)) << "nothing reached the other process";
    }
    ASSERT_TRUE(edit != nullptr) << "notepad's window never showed";
}

// The first two fields go in; the thread fills the other two, and the test reads them after
// waiting for it.
struct QuitLater
{
    DWORD threadId;
    const CColorsDialog* dialog;
    BOOL pickingBeforeQuit;
    COLORREF newBeforeQuit;
};

// Posts the quit once picking has followed the mouse onto the swatch (or
// never did, within a bound only a hang reaches).
DWORD WINAPI PostQuitLater(LPVOID param)
{
    QuitLater* q = static_cast<QuitLater*>(param);
    // Waits for both conditions: a quit sent before the mouse reaches the swatch would not show
    // that the colour is put back.
    uitest::SleepUntil([&] { return q->dialog->IsPicking() && q->dialog->GetColor() == kSwatch; });
    // Both values are taken before the quit is posted, because ending the picking resets them. The
    // exit code 7 cannot be confused with the test's initial -1.
    q->pickingBeforeQuit = q->dialog->IsPicking();
    q->newBeforeQuit = q->dialog->GetColor();
    ::PostThreadMessageA(q->threadId, WM_QUIT, 7, 0);
    return 0;
}

TEST_F(ColorsDialogTest, QuitEndsPickingLikeEscapeAndIsPostedAgain)
{
    dialog.SetNewColor(RGB(255, 0, 128));
    // steps and q live in this stack frame while two threads use them, so both threads are waited
    // for before the test ends.
    std::vector<INPUT> steps = {Pause(), Pause(), MouseMoveInput(Screen(swatch, 40, 40))};
    HANDLE mover = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
    QuitLater q = {::GetCurrentThreadId(), &dialog, FALSE, 0};
    HANDLE quitter = ::CreateThread(nullptr, 0, PostQuitLater, &q, 0, nullptr);
    // The application's own loop: it must still see the quit once picking gave it back.
    dialog.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_UI_COLORS_SELECT, BN_CLICKED),
                       (LPARAM)dialog.GetDlgItem(IDC_UI_COLORS_SELECT)->GetSafeHwnd());
    // The command is posted, so this loop dispatches it and picking runs inside that dispatch.
    // Picking sees WM_QUIT first; unless it posts the message again, GetMessage here gets no quit
    // and the test hangs.
    MSG msg;
    int code = -1;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    code = (int)msg.wParam;
    ::WaitForSingleObject(quitter, 30000);
    ::WaitForSingleObject(mover, 30000);
    ::CloseHandle(quitter);
    ::CloseHandle(mover);
    EXPECT_EQ(7, code);
    EXPECT_TRUE(q.pickingBeforeQuit);
    EXPECT_EQ(Rgb(kSwatch), Rgb(q.newBeforeQuit)) << "picking followed the mouse";
    EXPECT_FALSE(dialog.IsPicking());
    EXPECT_EQ(Rgb(RGB(255, 0, 128)), Rgb(dialog.GetColor()));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ColorsDialogTest, TypedHueSaturationLuminanceSetTheRgbNumbers)
{
    ShowPage(1);
    CColorPage2* page = dialog.m_pPageCustom;
    // The cases build on each other: the third types red over the white that the second leaves.
    struct Case
    {
        int edit;
        const char* text;
        COLORREF want;
        const char* what;
    } cases[] = {
        // Number 0 is the double 0.5 / 255: at full saturation the red channel keeps 1.
        {IDC_UI_COLORS_LUM, "0", RGB(1, 0, 0), "luminance 0 is all but black"},
        {IDC_UI_COLORS_LUM, "255", RGB(255, 255, 255), "luminance 255 is white"},
        {IDC_UI_COLORS_RED, "100", RGB(100, 255, 255), "red typed over white"},
    };
    for (const Case& c : cases) {
        HWND edit = ::GetDlgItem(page->GetSafeHwnd(), c.edit);
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        // The old text is selected, so the first digit replaces it. The digits arrive one by one,
        // so "100" passes through 1 and 10.
        TypeText(c.text);
        Pump(30);
        EXPECT_EQ(Rgb(c.want), Rgb(dialog.GetColor())) << c.what;
        EXPECT_EQ(GetRValue(c.want), page->m_nRed) << c.what;
        // No case types into the blue edit, so its text shows that the dialog writes derived
        // numbers back into the controls.
        char text[16] = "";
        ::GetDlgItemTextA(page->GetSafeHwnd(), IDC_UI_COLORS_BLUE, text, sizeof(text));
        EXPECT_EQ(std::to_string(GetBValue(c.want)), text) << c.what;
    }
}

TEST_F(ColorsDialogTest, TabWalksFromTheButtonsIntoThePages)
{
    dialog.GetDlgItem(IDOK)->SetFocus();
    Pump(20);
    Chord(VK_SHIFT, VK_TAB);
    Pump(30);
    HWND focus = ::GetFocus();
    EXPECT_TRUE(::IsChild(dialog.m_pSheet->GetSafeHwnd(), focus)) << "Shift+Tab from OK enters the sheet";
    // From the last control of the page, over the page tabs, out to OK.
    dialog.m_pPageStandard->m_hexpickerGray.SetFocus();
    Pump(20);
    int presses = 0;
    // Ends as soon as the focus leaves the sheet. The bound of 4 stops a focus that circles inside
    // it, and the check after the loop then fails.
    while (presses < 4 && ::IsChild(dialog.m_pSheet->GetSafeHwnd(), ::GetFocus())) {
        Key(VK_TAB);
        Pump(30);
        presses++;
    }
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetSafeHwnd(), ::GetFocus()) << "after " << presses << " Tab presses";
    EXPECT_LE(presses, 2);
}

TEST_F(ColorsDialogTest, ANumberBeyond255IsRefusedAndChangesNothing)
{
    ShowPage(1);
    CColorPage2* page = dialog.m_pPageCustom;
    HWND red = ::GetDlgItem(page->GetSafeHwnd(), IDC_UI_COLORS_RED);
    ASSERT_TRUE(red != nullptr);
    ::SetFocus(red);
    ::SendMessageA(red, EM_SETSEL, 0, -1);
    Pump(30);
    // "3", "30" are taken; "300" brings the range message, which Enter closes.
    std::vector<INPUT> steps = {KeyInput('3', TRUE), KeyInput('3', FALSE), KeyInput('0', TRUE), KeyInput('0', FALSE),
                                KeyInput('0', TRUE), KeyInput('0', FALSE), Pause(), Pause(), Pause(),
                                KeyInput(VK_RETURN, TRUE), KeyInput(VK_RETURN, FALSE), Pause()};
    HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
    // The range message is modal on this thread, so this thread has to keep pumping while the
    // other one types. The zero timeout just polls, and steps stays alive until the typing thread
    // has ended.
    PumpUntil([thread] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 120000);
    ::CloseHandle(thread);
    Pump(50);
    // Red is 30, the last number accepted, and not the opening 255: "3" and "30" have taken
    // effect, and just the digit that made 300 is refused.
    EXPECT_EQ(Rgb(RGB(30, 0, 128)), Rgb(dialog.GetColor()));
    EXPECT_EQ(30, page->m_nRed);
    EXPECT_EQ(Rgb(RGB(30, 0, 128)), Rgb(dialog.m_pPageStandard->m_hexpicker.GetColor()));
}

TEST(ColorsDialogLowColour, BelowEightBitsTheSystemDialogAnswers)
{
    CWinApp app("ColorsDialogLowColour");
    CGlobalUIData::OverrideBitsPerPixel(4);
    GetGlobalData().RefreshSystemColors();
    // The system dialog shows (a dialog of this process that is not ours)
    // and its own loop takes the Escape.
    struct Watcher
    {
        static DWORD WINAPI Run(LPVOID param)
        {
            char* title = static_cast<char*>(param);
            const DWORD end = ::GetTickCount() + 60000;
            // title is both the result and the stop sign: it fills once a matching dialog is in
            // front. The signed difference keeps the 60 second limit right when GetTickCount
            // wraps.
            while (!title[0] && (int)(::GetTickCount() - end) < 0) {
                ::Sleep(50);
                HWND found = ::GetForegroundWindow();
                char cls[16] = "";
                DWORD pid = 0;
                if (found)
                    ::GetWindowThreadProcessId(found, &pid);
                // "#32770" is the window class of system dialogs. The process check leaves out
                // another program's dialog that happens to be in front.
                if (found && ::GetClassNameA(found, cls, sizeof cls) && strcmp(cls, "#32770") == 0 &&
                    pid == ::GetCurrentProcessId() && ::IsWindowVisible(found))
                    ::GetWindowTextA(found, title, 64);
            }
            ForegroundInputTaken();
            // Escape goes out after a timeout too, so a dialog that was not recognised can still
            // close and let DoModal return.
            INPUT keys[2] = {KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)};
            ::SendInput(2, keys, sizeof(INPUT));
            return 0;
        }
    };
    char seen[64] = {};
    HANDLE thread = ::CreateThread(nullptr, 0, Watcher::Run, seen, 0, nullptr);
    CColorsDialog dlg(RGB(10, 20, 30));
    const INT_PTR result = dlg.DoModal();
    ::WaitForSingleObject(thread, 120000);
    ::CloseHandle(thread);
    EXPECT_NE('\0', seen[0]) << "no system colour dialog showed";
    // The application's own dialog is titled "Colors", so another title shows that the system's
    // dialog came up.
    EXPECT_STRNE("Colors", seen);
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(Rgb(RGB(10, 20, 30)), Rgb(dlg.GetColor()));
    EXPECT_EQ(nullptr, dlg.m_pSheet) << "no pages were made";
}

BOOL CALLBACK FindHexagons(HWND hwnd, LPARAM lParam)
{
    // EnumChildWindows also visits children of children and so reaches a control inside a page,
    // where GetDlgItem on the dialog looks at direct children. FALSE ends the walk at the first
    // match.
    if (::GetDlgCtrlID(hwnd) == IDC_UI_COLORS_HEXAGONS) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Waits for the modal dialog's hexagon palette, shown in the foreground
// dialog and its input loop running; false when it never showed (within a
// bound only a hang reaches).
bool WaitForHexagons(RECT* screen)
{
    HWND hex = nullptr, dlg = nullptr;
    const DWORD end = ::GetTickCount() + 60000;
    // hex starts null, so the body runs at least once. The dialog must also be in front, since
    // injected keys go to the foreground window.
    while (!(hex != nullptr && ::IsWindowVisible(hex) && ::GetForegroundWindow() == dlg)) {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        ::Sleep(50);
        dlg = ::FindWindowA(nullptr, "Colors");
        // Reset each round, so a handle found earlier is not kept after its window has gone.
        hex = nullptr;
        if (dlg)
            ::EnumChildWindows(dlg, FindHexagons, (LPARAM)&hex);
    }
    ForegroundInputTaken();
    ::GetWindowRect(hex, screen);
    return true;
}

// Each step sent with a pause after it.
template <size_t N>
void SendSteps(const INPUT (&steps)[N], DWORD pauseMs)
{
    for (INPUT in : steps) {
        ::SendInput(1, &in, sizeof(in));
        ::Sleep(pauseMs);
        ForegroundInputTaken();
    }
}

// Waits for the modal dialog, then double-clicks the middle of its hexagon palette.
DWORD WINAPI DoubleClickWhite(LPVOID)
{
    RECT r;
    // Exit code 1 tells the test that no palette showed; 0 means that the clicks were sent.
    if (!WaitForHexagons(&r))
        return 1;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Aims at the middle of the largest centred square, where cell 0, the white one, lies. In a
    // 140 x 130 face q is 130, and the point is 5 + 65 = 70 from the left.
    const int q = w < h ? w : h;
    const CPoint centre(r.left + (w - q) / 2 + q / 2, r.top + (h - q) / 2 + q / 2);
    INPUT move[] = {MouseMoveInput(centre)};
    SendSteps(move, 30);
    // Both clicks in one batch: stamped alike, they stay one double click
    // however slowly this thread runs.
    INPUT clicks[] = {ButtonInput(TRUE), ButtonInput(FALSE), ButtonInput(TRUE), ButtonInput(FALSE)};
    ::SendInput(4, clicks, sizeof(INPUT));
    return 0;
}

TEST(ColorsDialogModal, ADoubleClickOnACellEndsWithThatColour)
{
    CWinApp app("ColorsDialogModal");
    HANDLE thread = ::CreateThread(nullptr, 0, DoubleClickWhite, nullptr, 0, nullptr);
    CColorsDialog dlg(RGB(10, 20, 30));
    const INT_PTR result = dlg.DoModal();
    // 99 is neither of the thread's results, so an exit code that could not be read shows up.
    DWORD threadResult = 99;
    ::WaitForSingleObject(thread, 120000);
    ::GetExitCodeThread(thread, &threadResult);
    ::CloseHandle(thread);
    EXPECT_EQ(0u, threadResult) << "the dialog showed its hexagons";
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(dlg.GetColor()));
}

// Waits for the modal dialog, clicks into the hexagons, then presses Enter.
DWORD WINAPI EnterFromAPage(LPVOID)
{
    RECT r;
    if (!WaitForHexagons(&r))
        return 1;
    // A corner of the face, beside every cell: focus moves there, nothing is chosen.
    INPUT steps[] = {MouseMoveInput(CPoint(r.left + 2, r.top + 2)), ButtonInput(TRUE), ButtonInput(FALSE),
                     KeyInput(VK_RETURN, TRUE), KeyInput(VK_RETURN, FALSE)};
    SendSteps(steps, 60);
    // A missed Enter must not hang the run: the dialog still there once
    // the Enter has been taken is cancelled.
    HWND dlg = ::FindWindowA(nullptr, "Colors");
    // The cancel makes DoModal return IDCANCEL, so a missed Enter ends as a failed check for IDOK.
    if (dlg != nullptr && ::IsWindow(dlg))
        ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

TEST(ColorsDialogModal, EnterInsideThePagesPressesTheDialogsOK)
{
    CWinApp app("ColorsDialogModalEnter");
    HANDLE thread = ::CreateThread(nullptr, 0, EnterFromAPage, nullptr, 0, nullptr);
    CColorsDialog dlg(RGB(10, 20, 30));
    const INT_PTR result = dlg.DoModal();
    ::WaitForSingleObject(thread, 120000);
    ::CloseHandle(thread);
    EXPECT_EQ(IDOK, result);
    // The corner click chose no cell, so OK hands back the colour given to the constructor.
    EXPECT_EQ(Rgb(RGB(10, 20, 30)), Rgb(dlg.GetColor()));
}

} // namespace
