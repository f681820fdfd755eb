// What reaches the web browser. The recording browser of
// ShellRecorderSupport.h (program shell_recorder.exe.so, built beside the
// tests; every start appends its command line to the file named by
// ORVANE_RECORD_FILE) is made the handler of .htm, .html, http and https:
// Help gives it the quoted local page beside the program, or, when the
// shell cannot open that page, the .htm handler's command line gets it all
// the same; Technical Support, Website and the donation page give it their
// addresses. With no handler at all each answers the shell's failure and
// nothing shows. In the program itself, chosen from its Help menu with the
// keyboard and clicked with the mouse: Help, the About box's link and the
// Donate dialog's button.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <string.h>
#include <atomic>
#include <string>
#include <vector>
#include "app/ShellIntegration.h"
#include "res/shell_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellRecorderSupport.h"
#include "tests/ui/InputSupport.h"

namespace {

const char kHelpPage[] = "\\help\\en\\index.html";

std::string Resource(UINT id)
{
    char text[512] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof(text));
    return text;
}

// The program's folder in the build, where its help page is copied.
std::string ProgramFolder()
{
    const std::string program = apptest::ProgramPath();
    return program.substr(0, program.find_last_of('\\'));
}

// The line the recorder writes when started with the target for "%1".
std::string RecordedLine(const std::string& target)
{
    return "\"" + shelltest::RecorderPath() + "\" \"" + target + "\"";
}

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM param)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Visible top-level windows of this process.
std::vector<HWND> OwnWindows()
{
    std::vector<HWND> found;
    ::EnumWindows(CollectOwnWindow, (LPARAM)&found);
    return found;
}

// Closes, and counts, any dialog box of this process while it lives: a
// message box shown by a call would otherwise hold the test in its loop.
class DialogWatch
{
public:
    DialogWatch() { m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~DialogWatch()
    {
        m_stop = true;
        ::WaitForSingleObject(m_thread, 5000);
        ::CloseHandle(m_thread);
    }
    int Seen() const { return m_seen; }
    // Returns once the watch has looked at every window at least once since
    // the call (a look begun before it may have missed a window that came
    // after), pumping this thread's messages meanwhile; false when it did
    // not within the time.
    bool LookedAgain(DWORD timeoutMs = 30000)
    {
        const long after = m_looks.load() + 2;
        return uitest::PumpUntil([&] { return m_looks.load() >= after; }, timeoutMs);
    }

private:
    static DWORD WINAPI Run(LPVOID param)
    {
        DialogWatch* self = static_cast<DialogWatch*>(param);
        for (;; self->m_looks++) {
            if (self->m_stop)
                break;
            for (HWND window : OwnWindows()) {
                char name[16] = "";
                ::GetClassNameA(window, name, sizeof(name));
                if (strcmp(name, "#32770") == 0) {
                    self->m_seen++;
                    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                    ::PostMessageA(window, WM_CLOSE, 0, 0);
                }
            }
            ::Sleep(50);
        }
        return 0;
    }

    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_seen{0};
    std::atomic<long> m_looks{0};
};

struct PageCase
{
    const char* command;
    HINSTANCE (*open)();
    // The program's path Help looks beside (empty: the test's own, for the
    // commands that open an address) and the target the browser must get.
    std::string programPath;
    std::string target;
};

} // namespace

TEST(ShellBrowserHandler, EachCommandReachesTheBrowser)
{
    const std::string support = Resource(IDS_SHELL_SUPPORT_URL);
    const std::string site = Resource(IDS_SHELL_SITE_URL);
    const std::string donate = Resource(IDS_SHELL_DONATE_URL);
    for (const std::string& address : {support, site, donate})
        ASSERT_EQ(0u, address.find("https://")) << address;

    const PageCase cases[] = {
        {"Help beside the built program", OpenHelpPage, ProgramFolder() + "\\Orvane.exe",
         ProgramFolder() + kHelpPage},
        // The page is missing: the shell answers 2 and the .htm handler's
        // command line is run with the quoted path.
        {"Help in a folder without the page", OpenHelpPage, "C:\\no such folder\\Orvane.exe",
         std::string("C:\\no such folder") + kHelpPage},
        {"Technical Support", OpenSupportPage, "", support},
        {"Website", OpenWebsite, "", site},
        {"Donate", OpenDonationPage, "", donate},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.command);
        shelltest::RecordingBrowser browser;
        DialogWatch watch;
        SetShellProgramPath(c.programPath.empty() ? nullptr : c.programPath.c_str());
        const INT_PTR result = (INT_PTR)c.open();
        SetShellProgramPath(nullptr);
        EXPECT_GT(result, 32);
        EXPECT_EQ(0, watch.Seen()) << "a message box showed";
        const std::vector<std::string> lines = browser.WaitForLines(1);
        ASSERT_EQ(1u, lines.size());
        EXPECT_TRUE(SameText(RecordedLine(c.target), lines[0])) << lines[0];
    }
}

TEST(ShellBrowserHandler, WithoutAHandlerTheShellsFailureComesBackQuietly)
{
    shelltest::RecordingBrowser none(false);
    const std::vector<HWND> before = OwnWindows();
    struct Case
    {
        const char* command;
        HINSTANCE (*open)();
        const char* programPath;
    };
    const std::string builtProgram = ProgramFolder() + "\\Orvane.exe";
    const Case cases[] = {
        {"Help, page present", OpenHelpPage, builtProgram.c_str()},
        {"Help, page missing", OpenHelpPage, "C:\\no such folder\\Orvane.exe"},
        {"Technical Support", OpenSupportPage, nullptr},
        {"Website", OpenWebsite, nullptr},
        {"Donate", OpenDonationPage, nullptr},
    };
    // A window of this thread to post a marker to: what the command left
    // queued for the thread is handled before it.
    HWND marker = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, marker);
    for (const Case& c : cases) {
        DialogWatch watch;
        SetShellProgramPath(c.programPath);
        EXPECT_LE((INT_PTR)c.open(), 32) << c.command;
        SetShellProgramPath(nullptr);
        // Looked for once what the command left queued has been handled and
        // the watch has looked at the windows since.
        EXPECT_TRUE(uitest::PumpUntilPostedHandled(marker) && watch.LookedAgain()) << c.command;
        EXPECT_EQ(0, watch.Seen()) << c.command << ": a message box showed";
        EXPECT_TRUE(before == OwnWindows()) << c.command << ": a window showed";
    }
    ::DestroyWindow(marker);
}

namespace {

// The program started on a folder, its browser in front.
class ProgramWithBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        folder = apptest::MakeTempFolder("pages");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        apptest::RemoveTree(folder);
    }

    // The program's visible window with that caption (null after 30 s).
    static HWND WaitForWindow(const apptest::ProgramProcess& program, const std::string& caption)
    {
        HWND found = nullptr;
        uitest::PumpUntil(
            [&] {
                for (HWND window : program.Windows()) {
                    char text[1024] = "";
                    ::GetWindowTextA(window, text, sizeof(text));
                    if (SameText(text, caption))
                        found = window;
                }
                return found != nullptr || program.HasEnded();
            },
            30000);
        return found;
    }

    // The started program's browser on the test's folder, settled; null
    // when the program did not start or show it.
    HWND WaitForBrowser(const apptest::ProgramProcess& program) const
    {
        if (!program.Started())
            return nullptr;
        HWND frame = WaitForWindow(program, "Orvane - " + folder);
        if (frame != nullptr)
            uitest::Pump(500);
        return frame;
    }

    // Closes the browser; false when the program still runs 15 s later.
    static bool CloseProgram(const apptest::ProgramProcess& program, HWND frame)
    {
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        return uitest::PumpUntil([&] { return program.HasEnded(); }, 30000);
    }

    // Help menu of the window, opened with Alt+H, then the keys.
    static void HelpMenu(HWND window, std::initializer_list<WORD> keys)
    {
        ::SetForegroundWindow(window);
        uitest::Pump(200);
        uitest::Chord(VK_MENU, 'H');
        uitest::Pump(300);
        for (WORD key : keys) {
            uitest::Key(key);
            uitest::Pump(100);
        }
    }

    // A real click in the middle of a dialog's control.
    static void ClickItem(HWND dialog, int id)
    {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dialog, id), &r);
        const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        uitest::MoveTo(CPoint(centre.x - 3, centre.y));
        uitest::Pump(50);
        uitest::Click(centre);
        uitest::Pump(100);
    }

    std::string folder;
};

} // namespace

TEST_F(ProgramWithBrowser, HelpAboutLinkAndDonateButtonReachTheBrowser)
{
    shelltest::RecordingBrowser browser;
    apptest::ProgramProcess program("\"" + folder + "\"");
    HWND frame = WaitForBrowser(program);
    ASSERT_NE(nullptr, frame) << "no browser on the folder";

    // Help > Help: the page beside the program, quoted.
    HelpMenu(frame, {'H'});
    std::vector<std::string> lines = browser.WaitForLines(1);
    ASSERT_EQ(1u, lines.size()) << "Help reached no browser";
    EXPECT_TRUE(SameText(RecordedLine(ProgramFolder() + kHelpPage), lines[0])) << lines[0];

    // Help > About...: a click on the link opens the site.
    HelpMenu(frame, {'A'});
    HWND about = WaitForWindow(program, "About Orvane");
    ASSERT_NE(nullptr, about) << "no About box";
    uitest::Pump(300);
    ClickItem(about, IDC_ABOUT_LINK);
    lines = browser.WaitForLines(2);
    ASSERT_EQ(2u, lines.size()) << "the link reached no browser";
    EXPECT_TRUE(SameText(RecordedLine(Resource(IDS_SHELL_SITE_URL)), lines[1])) << lines[1];
    ::SetForegroundWindow(about);
    uitest::Pump(100);
    uitest::Key(VK_ESCAPE);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !::IsWindowVisible(about); }, 30000)) << "the About box stayed";

    // Help > Donate... (up past About, over the separator): its button
    // opens the donation page.
    HelpMenu(frame, {VK_UP, VK_UP, VK_RETURN});
    HWND donate = nullptr;
    uitest::PumpUntil(
        [&] {
            for (HWND window : program.Windows())
                if (window != frame && ::GetDlgItem(window, IDC_DONATE_BUTTON) != nullptr)
                    donate = window;
            return donate != nullptr;
        },
        10000);
    ASSERT_NE(nullptr, donate) << "no Donate dialog";
    uitest::Pump(300);
    ClickItem(donate, IDC_DONATE_BUTTON);
    lines = browser.WaitForLines(3);
    ASSERT_EQ(3u, lines.size()) << "the Donate button reached no browser";
    EXPECT_TRUE(SameText(RecordedLine(Resource(IDS_SHELL_DONATE_URL)), lines[2])) << lines[2];
    ::SetForegroundWindow(donate);
    uitest::Pump(100);
    uitest::Key(VK_ESCAPE);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !::IsWindow(donate) || !::IsWindowVisible(donate); }, 30000));

    // Nothing of this held the program up: it closes as usual.
    EXPECT_TRUE(CloseProgram(program, frame)) << "the program did not close";
}

namespace {

BOOL CALLBACK CollectText(HWND window, LPARAM param)
{
    char text[1024] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    *reinterpret_cast<std::string*>(param) += std::string(text) + "\n";
    return TRUE;
}

// Every text a dialog's controls show, one a line.
std::string DialogTexts(HWND dialog)
{
    std::string texts;
    ::EnumChildWindows(dialog, CollectText, (LPARAM)&texts);
    return texts;
}

} // namespace

// With no program for web pages at all, Help > Help opens nothing: the
// program says so, with the shell's reason, instead of doing nothing.
TEST_F(ProgramWithBrowser, HelpThatOpensNothingSaysWhy)
{
    shelltest::RecordingBrowser none(false);
    // The shell answers the program as it answers this process.
    SetShellProgramPath((ProgramFolder() + "\\Orvane.exe").c_str());
    const HINSTANCE refused = OpenHelpPage();
    SetShellProgramPath(nullptr);
    ASSERT_LE((INT_PTR)refused, 32) << "the shell opened the page without a handler";
    const std::string reason = (LPCSTR)ShellFailureReason(refused);

    apptest::ProgramProcess program("\"" + folder + "\"");
    HWND frame = WaitForBrowser(program);
    ASSERT_NE(nullptr, frame) << "no browser on the folder";

    HelpMenu(frame, {'H'});
    HWND box = nullptr;
    uitest::PumpUntil(
        [&] {
            for (HWND window : program.Windows()) {
                char name[16] = "";
                ::GetClassNameA(window, name, sizeof(name));
                if (window != frame && strcmp(name, "#32770") == 0)
                    box = window;
            }
            return box != nullptr;
        },
        10000);
    ASSERT_NE(nullptr, box) << "Help opened nothing and said nothing";
    const std::string texts = DialogTexts(box);
    EXPECT_NE(std::string::npos, texts.find(Resource(IDS_SHELL_HELP_FAILED))) << texts;
    EXPECT_NE(std::string::npos, texts.find(reason)) << "no reason from the shell in:\n" << texts;

    ::SetForegroundWindow(box);
    uitest::Pump(100);
    uitest::Key(VK_RETURN);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 30000));
    EXPECT_TRUE(CloseProgram(program, frame)) << "the program did not close";
}

TEST(ShellFailureText, EachShellAnswerHasTheSystemsWords)
{
    struct Case
    {
        INT_PTR answer;
        DWORD error;
    } cases[] = {
        {SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
        {SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
        {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
        {SE_ERR_DDEFAIL, ERROR_DDE_FAIL},
        {SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND},
        {0, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        char text[512] = "";
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.error,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
        std::string expected = text;
        while (!expected.empty() && strchr(" \r\n", expected.back()))
            expected.pop_back();
        const std::string reason = (LPCSTR)ShellFailureReason((HINSTANCE)c.answer);
        EXPECT_FALSE(reason.empty()) << c.answer;
        if (!expected.empty())
            EXPECT_EQ(expected, reason) << "shell answer " << c.answer;
    }
}
