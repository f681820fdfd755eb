// Edits with a browse button, one of each mode in a toolkit dialog, driven
// with real input: the button's width and place, the characters a
// calculator edit takes, the custom action on a click and Alt+Down, a
// press that arrives without the hover capture, the calculator popup
// ("3,5" in, "=" writes back and closes), the file dialog and the folder
// picker (answered or cancelled with keys from another thread).
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <commctrl.h>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Wnd.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/extras/Calculator.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/UIDialog.h"

using namespace uitest;

namespace {

// Resources of BrowseButtonEditTest.rc.
const UINT kTemplate = 27401;
const int kFirstEdit = 27411;
const int kNoHoverEdit = 27417;
enum EditIndex
{
    kNone,
    kCustom,
    kCalculator,
    kFile,
    kFolder,
    kEditCount
};

class CBrowseApp : public CWinApp, public CUIWorkspace
{
public:
    explicit CBrowseApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

// Counts the browse actions and notes whether the button was ever drawn
// pressed.
class CCountingEdit : public CUIBrowseButtonEdit
{
public:
    int runs = 0;
    BOOL sawPressed = FALSE;
    void RunBrowseAction() override
    {
        runs++;
        CUIBrowseButtonEdit::RunBrowseAction();
    }
    void PaintBrowseButton(CDC* dc, const CRect& rect, BOOL pressed, BOOL hot) override
    {
        sawPressed = sawPressed || pressed;
        CUIBrowseButtonEdit::PaintBrowseButton(dc, rect, pressed, hot);
    }
    CString Text() const
    {
        CString text;
        GetWindowText(text);
        return text;
    }
};

// An edit whose pointer moves all went elsewhere (to a popup that was
// over it): it never takes the hover capture, so a press on its button
// comes as a non-client press with HTCAPTION.
class CNoHoverEdit : public CCountingEdit
{
public:
    afx_msg void OnNcMouseMove(UINT, CPoint) { Default(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoHoverEdit, CCountingEdit)
    ON_WM_NCMOUSEMOVE()
END_MESSAGE_MAP()

struct Note
{
    int id;
    int code;
    HWND from;
};

class CBrowseDialog : public CUIDialog
{
public:
    CBrowseDialog() : CUIDialog(kTemplate) {}

    CCountingEdit edits[kEditCount];
    CNoHoverEdit noHover;
    std::vector<Note> notes;

    BOOL OnInitDialog() override
    {
        CUIDialog::OnInitDialog();
        for (int i = 0; i < kEditCount; ++i)
            edits[i].SubclassDlgItem(kFirstEdit + i, this);
        edits[kCustom].SetBrowseMode(TRUE, "...");
        edits[kCalculator].UseCalculatorBrowse();
        edits[kFile].UseFileBrowse("ini", "Settings (*.ini)|*.ini|All files (*.*)|*.*||");
        edits[kFolder].UseFolderBrowse();
        noHover.SubclassDlgItem(kNoHoverEdit, this);
        noHover.SetBrowseMode(TRUE, "...");
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int code = HIWORD(wParam);
        if (code == EN_CHANGE || code == EN_UPDATE)
            notes.push_back({LOWORD(wParam), code, (HWND)lParam});
        return CUIDialog::OnCommand(wParam, lParam);
    }
};

// A dialog that another window of this thread owns, as a common dialog
// is: found by a helper thread, which then types into it.
struct DialogWatch
{
    HWND owner = nullptr;
    std::string typed;   // then Enter; empty: Escape
    bool seen = false;
    HWND found = nullptr;
    // A file dialog's folder and name as it opened.
    std::string folder, name;
};

BOOL CALLBACK FindOwned(HWND hwnd, LPARAM param)
{
    DialogWatch* watch = reinterpret_cast<DialogWatch*>(param);
    char cls[16] = "";
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    if (::IsWindowVisible(hwnd) && lstrcmpA(cls, "#32770") == 0 && ::GetWindow(hwnd, GW_OWNER) == watch->owner) {
        watch->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void SendKey(WORD vk, BOOL down)
{
    INPUT in = KeyInput(vk, down);
    ::SendInput(1, &in, sizeof(in));
    ::Sleep(30);
}

DWORD WINAPI AnswerDialog(LPVOID param)
{
    DialogWatch* watch = static_cast<DialogWatch*>(param);
    for (int i = 0; i < 200 && watch->found == nullptr; ++i) {
        ::Sleep(50);
        ::EnumWindows(FindOwned, (LPARAM)watch);
    }
    if (watch->found == nullptr)
        return 0;
    watch->seen = true;
    ::Sleep(600);
    char folder[MAX_PATH] = "";
    if (::SendMessageA(watch->found, CDM_GETFOLDERPATH, sizeof(folder), (LPARAM)folder) > 0)
        watch->folder = folder;
    char name[MAX_PATH] = "";
    if (::SendMessageA(watch->found, CDM_GETSPEC, sizeof(name), (LPARAM)name) > 0)
        watch->name = name;
    for (char ch : watch->typed) {
        const SHORT vk = ::VkKeyScanA(ch);
        if (vk & 0x100)
            SendKey(VK_SHIFT, TRUE);
        SendKey(LOBYTE(vk), TRUE);
        SendKey(LOBYTE(vk), FALSE);
        if (vk & 0x100)
            SendKey(VK_SHIFT, FALSE);
    }
    const WORD last = watch->typed.empty() ? VK_ESCAPE : VK_RETURN;
    SendKey(last, TRUE);
    SendKey(last, FALSE);
    return 0;
}

// Runs `proc` on a thread of its own while this one pumps (and may sit in
// a modal loop: a common dialog, a window-move loop) until it ends.
void RunBesidePump(LPTHREAD_START_ROUTINE proc, void* param, DWORD beforePump = 0)
{
    HANDLE thread = ::CreateThread(nullptr, 0, proc, param, 0, nullptr);
    ::Sleep(beforePump);
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, 15000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        Pump(0);
    ::CloseHandle(thread);
    Pump(150);
}

class BrowseButtonEditTest : public ::testing::Test
{
protected:
    BrowseButtonEditTest() : m_title(UniqueTitle("OrvaneBrowseEdit")), app(m_title.c_str()) {}

    void SetUp() override
    {
        app.SetRegistryKey("");
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
        dialog.SetWindowPos(nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        dialog.SetForegroundWindow();
        Pump(150);
    }
    void TearDown() override
    {
        if (Alive(&dialog))
            dialog.DestroyWindow();
        Pump(50);
        DeleteTree("Software\\" + m_title);
    }

    CCountingEdit& Edit(int index) { return dialog.edits[index]; }
    CPoint ButtonCentre(int index) { return ScreenCentre(Edit(index), Edit(index).GetButtonRect()); }
    CPoint TextPoint(int index)
    {
        CRect client;
        Edit(index).GetClientRect(&client);
        return ScreenCentre(Edit(index), CRect(client.left, client.top, client.left + 20, client.bottom));
    }
    // A click on the button with a helper thread answering the dialog it
    // opens; whether a dialog came up.
    bool ClickAndAnswer(int index, const std::string& typed, DialogWatch* seen = nullptr)
    {
        DialogWatch local;
        DialogWatch& watch = seen != nullptr ? *seen : local;
        watch.owner = dialog.GetSafeHwnd();
        watch.typed = typed;
        std::vector<INPUT> click = {MouseMoveInput(ButtonCentre(index)), ButtonInput(TRUE), ButtonInput(FALSE)};
        HANDLE clicker = ::CreateThread(nullptr, 0, PlayInput, &click, 0, nullptr);
        RunBesidePump(AnswerDialog, &watch);
        ::WaitForSingleObject(clicker, 5000);
        ::CloseHandle(clicker);
        return watch.seen;
    }
    bool NotifiedChange(int index)
    {
        const int id = kFirstEdit + index;
        const size_t n = dialog.notes.size();
        return n >= 2 && dialog.notes[n - 2].id == id && dialog.notes[n - 2].code == EN_CHANGE &&
               dialog.notes[n - 1].id == id && dialog.notes[n - 1].code == EN_UPDATE &&
               dialog.notes[n - 1].from == Edit(index).GetSafeHwnd();
    }

    std::string m_title;
    CBrowseApp app;
    CBrowseDialog dialog;
};

} // namespace

// ---- Button geometry ----

TEST(BrowseButtonWidth, ImagesOfTwelvePixelsOrMoreWidenTheButton)
{
    struct Case
    {
        int image;
        int width;
    } cases[] = {{0, 20}, {10, 20}, {11, 20}, {12, 20}, {16, 24}, {20, 28}};
    for (const Case& c : cases)
        EXPECT_EQ(c.width, CUIBrowseButtonEdit::ButtonWidthFor(c.image)) << c.image;
}

TEST_F(BrowseButtonEditTest, ButtonTakesItsWidthFromTheClientArea)
{
    CRect plain;
    Edit(kNone).GetClientRect(&plain);
    EXPECT_TRUE(Edit(kNone).GetButtonRect().IsRectEmpty()) << "no mode, no button";

    struct Case
    {
        int index;
        int button;
        const char* what;
    } cases[] = {
        {kCustom, 20, "text button"},
        {kCalculator, 24, "16-pixel default images"},
    };
    for (const Case& c : cases) {
        CRect client, window;
        Edit(c.index).GetClientRect(&client);
        Edit(c.index).GetWindowRect(&window);
        Edit(c.index).ScreenToClient(&window);
        EXPECT_EQ(c.button, Edit(c.index).GetButtonWidth()) << c.what;
        EXPECT_EQ(plain.Width() - c.button, client.Width()) << c.what;
        const CRect button = Edit(c.index).GetButtonRect();
        EXPECT_EQ(client.right, button.left) << c.what << ": just right of the client area";
        EXPECT_EQ(c.button, button.Width()) << c.what;
        EXPECT_LE(button.right, window.right) << c.what;
        EXPECT_EQ(client.Height(), button.Height()) << c.what;
    }

    // A caller's 12-pixel image makes a 20-pixel button; mode 0 gives the
    // full width back.
    HIMAGELIST twelve = ImageList_Create(12, 12, ILC_COLOR24 | ILC_MASK, 1, 0);
    Edit(kCalculator).SetBrowseButtonImage(twelve);
    EXPECT_EQ(20, Edit(kCalculator).GetButtonWidth());
    Edit(kCalculator).SetBrowseMode(FALSE);
    CRect client;
    Edit(kCalculator).GetClientRect(&client);
    EXPECT_EQ(plain.Width(), client.Width());
    EXPECT_TRUE(Edit(kCalculator).GetButtonRect().IsRectEmpty());
}

// ---- Keys ----

TEST_F(BrowseButtonEditTest, CalculatorEditTakesOnlyNumberCharacters)
{
    struct Case
    {
        const char* text;
        int selStart;
        UINT ch;
        BOOL allowed;
    } cases[] = {
        {"", 0, '5', TRUE},      {"3", 1, ',', TRUE},     {"3", 1, '.', TRUE},    {"3,5", 3, '.', FALSE},
        {"3.5", 3, ',', FALSE},  {"3,5", 3, ',', FALSE},  {"", 0, '-', TRUE},     {"3", 0, '-', TRUE},
        {"3", 1, '-', FALSE},    {"-3", 0, '-', FALSE},   {"", 0, 'a', FALSE},    {"", 0, ' ', FALSE},
        {"", 0, '+', FALSE},     {"12", 2, '\b', TRUE},   {"", 0, 3, TRUE},
    };
    CCountingEdit& edit = Edit(kCalculator);
    for (const Case& c : cases) {
        edit.SetWindowText(c.text);
        edit.SetSel(c.selStart, c.selStart);
        EXPECT_EQ(c.allowed, edit.IsCharAllowed(c.ch)) << "'" << (char)c.ch << "' into \"" << c.text << "\"";
    }

    // Typed for real: the second separator and a late minus go nowhere.
    edit.SetWindowText("");
    Click(TextPoint(kCalculator));
    TypeText("3,5.,x-");
    EXPECT_EQ("3,5", std::string(edit.Text()));
    Key(VK_HOME);
    TypeText("-");
    EXPECT_EQ("-3,5", std::string(edit.Text()));
    // Other modes take any character.
    Click(TextPoint(kCustom));
    TypeText("a.b.");
    EXPECT_EQ("a.b.", std::string(Edit(kCustom).Text()));
}

// ---- Custom mode ----

TEST_F(BrowseButtonEditTest, CustomActionRunsOnClickAndAltArrowsOnly)
{
    CCountingEdit& edit = Edit(kCustom);
    Click(ButtonCentre(kCustom));
    EXPECT_EQ(1, edit.runs);
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    EXPECT_TRUE(edit.sawPressed);
    EXPECT_NE(1, edit.GetButtonState()) << "released";

    // Pressed on the button, released outside it: nothing.
    MoveTo(ButtonCentre(kCustom));
    Button(TRUE);
    MoveTo(ButtonCentre(kCustom) + CSize(0, 60));
    EXPECT_TRUE(edit.sawPressed);
    EXPECT_NE(1, edit.GetButtonState()) << "the pressed look follows the pointer";
    Button(FALSE);
    EXPECT_EQ(1, edit.runs);
    EXPECT_NE(::GetCapture(), edit.GetSafeHwnd());

    Chord(VK_MENU, VK_DOWN);
    Chord(VK_MENU, VK_RIGHT);
    EXPECT_EQ(3, edit.runs);
    Chord(VK_MENU, VK_LEFT);
    EXPECT_EQ(3, edit.runs);

    // No mode: no button and no Alt+Down.
    Click(TextPoint(kNone));
    Chord(VK_MENU, VK_DOWN);
    EXPECT_EQ(0, Edit(kNone).runs);
}

TEST_F(BrowseButtonEditTest, PressWithoutHoverCaptureIsTheButtonsPress)
{
    CNoHoverEdit& edit = dialog.noHover;
    CRect window;
    edit.GetWindowRect(&window);
    const CPoint button = ScreenCentre(edit, edit.GetButtonRect());
    MoveTo(button);
    ASSERT_EQ(0, edit.GetButtonState());
    ASSERT_NE(::GetCapture(), edit.GetSafeHwnd());
    ASSERT_EQ(HTCAPTION, (int)edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y)));

    // Pressed, dragged away (the pressed look goes) and back, released. A
    // press left to the default handling would move the edit with the drag.
    const CPoint away = button + CSize(60, 40);
    std::vector<INPUT> steps = {MouseButtonInput(MOUSEEVENTF_LEFTDOWN), Pause(), MouseMoveInput(away), Pause(),
                                MouseMoveInput(button), Pause(), MouseButtonInput(MOUSEEVENTF_LEFTUP)};
    RunBesidePump(PlayInput, &steps);
    CRect after;
    edit.GetWindowRect(&after);
    EXPECT_EQ(window, after) << "the edit was moved inside its dialog";
    EXPECT_TRUE(edit.sawPressed);
    EXPECT_EQ(1, edit.runs);
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    EXPECT_NE(::GetCapture(), edit.GetSafeHwnd());
    EXPECT_EQ(0, edit.GetButtonState());

    // Released away from the button: no action.
    steps = {MouseButtonInput(MOUSEEVENTF_LEFTDOWN), Pause(), MouseMoveInput(away), Pause(),
             MouseButtonInput(MOUSEEVENTF_LEFTUP)};
    MoveTo(button);
    RunBesidePump(PlayInput, &steps);
    EXPECT_EQ(1, edit.runs);
    edit.GetWindowRect(&after);
    EXPECT_EQ(window, after);
}

TEST_F(BrowseButtonEditTest, QuickSecondClickIsASecondPress)
{
    // Two clicks within the double-click time: the second arrives as a
    // double click and presses the button again.
    CCountingEdit& edit = Edit(kCustom);
    DoubleClick(ButtonCentre(kCustom));
    EXPECT_EQ(2, edit.runs);
}

// ---- Calculator mode ----

TEST_F(BrowseButtonEditTest, CalculatorPopupStartsFromTheTextAndEqualsWritesBack)
{
    CCountingEdit& edit = Edit(kCalculator);
    Click(TextPoint(kCalculator));
    TypeText("3,5");
    Chord(VK_MENU, VK_DOWN);
    CUICalculatorPopup* popup = edit.GetCalculatorPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(Alive(popup));
    CUICalculator& calculator = popup->GetCalculator();
    EXPECT_EQ(3.5, calculator.GetValue());
    EXPECT_EQ("3.5", std::string(calculator.GetDisplayText()));
    EXPECT_EQ(::GetFocus(), calculator.GetSafeHwnd());
    CRect window, shown;
    edit.GetWindowRect(&window);
    popup->GetWindowRect(&shown);
    EXPECT_EQ(window.left, shown.left);
    EXPECT_EQ(window.bottom, shown.top) << "below the edit";

    TypeText("*2");
    Pump(100);
    ::CreateDirectoryA("/tmp", nullptr);
    SaveScreenArea(::GetDesktopWindow(), "/tmp/e-calculator.bmp");
    CCalculatorButton* equals = calculator.FindKey(CalcEquals);
    ASSERT_NE(nullptr, equals);
    dialog.notes.clear();
    Click(ScreenCentre(calculator, equals->GetRect()));
    EXPECT_EQ(nullptr, edit.GetCalculatorPopup()) << "\"=\" closes the popup";
    EXPECT_EQ("7", std::string(edit.Text()));
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    Pump(100);
    EXPECT_TRUE(NotifiedChange(kCalculator));
    SaveScreenArea(dialog.GetSafeHwnd(), "/tmp/e-browse-edits.bmp");

    // Escape closes without writing; the button toggles the popup.
    Click(ButtonCentre(kCalculator));
    ASSERT_NE(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ(7.0, edit.GetCalculatorPopup()->GetCalculator().GetValue());
    TypeText("9");
    Key(VK_ESCAPE);
    EXPECT_EQ(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ("7", std::string(edit.Text()));
    Click(ButtonCentre(kCalculator));
    ASSERT_NE(nullptr, edit.GetCalculatorPopup());
    Click(ButtonCentre(kCalculator));
    EXPECT_EQ(nullptr, edit.GetCalculatorPopup()) << "pressing the button again closes it";
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    EXPECT_EQ("7", std::string(edit.Text()));

    // Enter is "="; an error is not written back.
    Click(ButtonCentre(kCalculator));
    ASSERT_NE(nullptr, edit.GetCalculatorPopup());
    TypeText("/0");
    Key(VK_RETURN);
    ASSERT_NE(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ("Error", std::string(edit.GetCalculatorPopup()->GetCalculator().GetDisplayText()));
    Key(VK_DELETE);
    TypeText("+4");
    Key(VK_RETURN);
    EXPECT_EQ(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ("4", std::string(edit.Text()));
}

TEST_F(BrowseButtonEditTest, NonNumericTextOpensTheCalculatorAtZero)
{
    CCountingEdit& edit = Edit(kCalculator);
    edit.SetWindowText("abc");
    Click(ButtonCentre(kCalculator));
    ASSERT_NE(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ(0.0, edit.GetCalculatorPopup()->GetCalculator().GetValue());
    // A click outside the calculator closes it.
    Click(TextPoint(kNone));
    EXPECT_EQ(nullptr, edit.GetCalculatorPopup());
    EXPECT_EQ("abc", std::string(edit.Text()));
}

// ---- File and folder modes ----

TEST_F(BrowseButtonEditTest, FileDialogWritesTheChosenPathOrIsCancelled)
{
    CCountingEdit& edit = Edit(kFile);
    edit.SetWindowText("start.ini");
    ASSERT_TRUE(ClickAndAnswer(kFile, ""));
    EXPECT_EQ("start.ini", std::string(edit.Text())) << "cancelled";
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());

    dialog.notes.clear();
    ASSERT_TRUE(ClickAndAnswer(kFile, "C:\\windows\\win.ini"));
    EXPECT_EQ(0, lstrcmpiA("C:\\windows\\win.ini", edit.Text())) << edit.Text();
    EXPECT_TRUE(NotifiedChange(kFile));
    EXPECT_EQ(2, edit.runs);
}

TEST_F(BrowseButtonEditTest, FileDialogStartsOnAFileTypedInAnyForm)
{
    // A Linux user's host path, or forward slashes: the dialog opens in the
    // file's folder with its name, as for the drive path.
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    char full[MAX_PATH];
    ::GetLongPathNameA(temp, full, sizeof(full));
    const std::string folder = std::string(full) + "orvane browse " + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::string file = folder + "\\typed.ini";
    ::CloseHandle(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    typedef char*(CDECL * ToUnixName)(LPCWSTR);
    const ToUnixName toUnix =
        (ToUnixName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    ASSERT_NE(nullptr, toUnix);
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
    char* hostFile = toUnix(wide);
    ASSERT_NE(nullptr, hostFile);
    std::string slashed = file;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    for (const std::string& typed : {file, std::string(hostFile), slashed}) {
        Edit(kFile).SetWindowText(typed.c_str());
        DialogWatch watch;
        ASSERT_TRUE(ClickAndAnswer(kFile, "", &watch)) << typed;
        EXPECT_EQ(0, lstrcmpiA(folder.c_str(), watch.folder.c_str())) << typed << " opened in " << watch.folder;
        EXPECT_EQ("typed.ini", watch.name) << typed;
    }
    ::HeapFree(::GetProcessHeap(), 0, hostFile);
    ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST_F(BrowseButtonEditTest, FolderPickerNeedsTheShellHelperAndCanBeCancelled)
{
    CCountingEdit& edit = Edit(kFolder);
    edit.SetWindowText("C:\\windows");
    if (g_shellHelper == nullptr) {
        // Without the shell helper no picker comes up.
        DialogWatch watch;
        watch.owner = dialog.GetSafeHwnd();
        Click(ButtonCentre(kFolder));
        Pump(600);
        ::EnumWindows(FindOwned, (LPARAM)&watch);
        EXPECT_EQ(nullptr, watch.found);
        EXPECT_EQ(1, edit.runs);
    }
    ASSERT_NE(nullptr, app.GetShellHelper());
    ASSERT_TRUE(ClickAndAnswer(kFolder, ""));
    EXPECT_EQ("C:\\windows", std::string(edit.Text()));
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
}
