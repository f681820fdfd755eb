// The address bar: its history through the bar's list type (the rules and
// the stored bytes run natively); then the bar in a small owner window
// driven by the real keyboard and mouse: a typed folder or file with Enter,
// a bad path, long paths taken whole and told apart from missing ones, a
// pick from the drop-down list, and the history carried from one bar to the
// next through the registry.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "app/AddressBar.h"
#include "app/PathAccess.h"
#include "app/PathFitting.h"
#include "tests/SampleNames.h"
#include "tests/ui/DrawnTextSupport.h"
#include "tests/app/BarLookSupport.h"
#include "framework/App.h"
#include "tests/app/LongPathSupport.h"
#include "ui/frame/GlobalUIData.h"

using namespace uitest;

namespace {

void Fill(CStringList& list, const std::vector<std::string>& entries)
{
    list.RemoveAll();
    for (const std::string& e : entries)
        list.AddTail(e.c_str());
}

Bytes StoredOf(const std::vector<std::string>& entries)
{
    CStringList list;
    Fill(list, entries);
    return StoreAddressHistory(list);
}

std::vector<std::string> Entries(const CStringList& list)
{
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back((LPCSTR)list.GetNext(pos));
    return out;
}

std::vector<std::string> Reversed(std::vector<std::string> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// ---- The history through the bar's list type ----

// The rules and the bytes run natively (tests/app-core); here, what the
// list wrappers add: entries carried both ways, a wide entry in the process
// code page, the dropped tail, the existence probe.
// Whether the text is UTF-8 throughout: no letter cut in two.
bool WholeLetters(const CString& text)
{
    return text.IsEmpty() ||
           ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, text.GetLength(), nullptr, 0) > 0;
}

// Long paths of each script shortened for the status bar (to a width, "..."
// in the middle) and for a message box (in lines): each shortened text is
// whole letters, its start and end those of the path, and the lines of so
// many letters, not bytes.
TEST(ShortenedPaths, LettersOfEveryScriptStayWhole)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    for (const SampleName& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        std::string path = "C:";
        for (int i = 0; i < 8; ++i)
            path += std::string("\\") + sample.text + sample.text;
        int widestLetter = 0;
        const std::vector<WCHAR> letters = uitest::Utf16Of(path);
        for (size_t i = 0; i < letters.size(); ++i) {
            const bool pair = letters[i] >= 0xD800 && letters[i] <= 0xDBFF && i + 1 < letters.size();
            SIZE letter = {};
            ::GetTextExtentPoint32W(dc, &letters[i], pair ? 2 : 1, &letter);
            widestLetter = std::max(widestLetter, (int)letter.cx);
            i += pair ? 1 : 0;
        }
        for (int width : {60, 97, 150, 211}) {
            const CString fitted = FitPathToWidth(dc, path.c_str(), width);
            EXPECT_TRUE(WholeLetters(fitted)) << (LPCSTR)fitted << " in " << width;
            ASSERT_NE(-1, fitted.Find("...")) << (LPCSTR)fitted;
            const std::string text = (LPCSTR)fitted;
            const std::string head = text.substr(0, text.find("...")), tail = text.substr(text.find("...") + 3);
            EXPECT_EQ(0u, path.find(head)) << text;
            EXPECT_EQ(path.size() - tail.size(), path.rfind(tail)) << text;
            // What the user reads is the text drawn in UTF-16: it fits, and
            // with one more letter of the path it would not (a letter's
            // width measured on its bytes in another code page takes out
            // too many).
            const std::vector<WCHAR> units = uitest::Utf16Of(text);
            SIZE drawn = {};
            ::GetTextExtentPoint32W(dc, units.data(), (int)units.size(), &drawn);
            EXPECT_LE(drawn.cx, width) << text;
            EXPECT_GT(drawn.cx + widestLetter, width) << text;
        }
        for (int width : {5, 11, 40}) {
            const CString wrapped = WrappedPath(path.c_str(), width);
            EXPECT_TRUE(WholeLetters(wrapped)) << (LPCSTR)wrapped;
            const std::string text = (LPCSTR)wrapped;
            for (size_t at = 0; at <= text.size();) {
                const size_t end = std::min(text.find('\n', at), text.size());
                const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data() + at, (int)(end - at), nullptr, 0);
                std::vector<WCHAR> wide((size_t)units + 1, 0);
                ::MultiByteToWideChar(CP_UTF8, 0, text.data() + at, (int)(end - at), wide.data(), units);
                // Characters: a surrogate pair is one.
                int letters = 0;
                for (int i = 0; i < units; ++i)
                    letters += !(wide[i] >= 0xDC00 && wide[i] <= 0xDFFF);
                EXPECT_LE(letters, width) << text.substr(at, end - at);
                at = end + 1;
            }
        }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

TEST(AddressHistory, TheListFunctionsCarryTheEntries)
{
    CStringList history;
    const Bytes stored = StoredOf({"C:\\new", "D:\\old"});
    ASSERT_TRUE(LoadAddressHistory(stored.data(), (UINT)stored.size(), history));
    EXPECT_EQ((std::vector<std::string>{"C:\\new", "D:\\old"}), Entries(history));

    const Bytes wide = {0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x03, 'C', 0x00, ':', 0x00, '\\', 0x00};
    ASSERT_TRUE(LoadAddressHistory(wide.data(), (UINT)wide.size(), history));
    EXPECT_EQ(std::vector<std::string>{"C:\\"}, Entries(history));

    const Bytes cut(stored.begin(), stored.end() - 1);
    EXPECT_FALSE(LoadAddressHistory(cut.data(), (UINT)cut.size(), history));
    EXPECT_TRUE(history.IsEmpty());

    CString dropped = "untouched";
    for (int i = 1; i <= 10; i++)
        EXPECT_TRUE(RecordAddress(history, ("C:\\Folder " + std::to_string(i)).c_str(), &dropped));
    EXPECT_STREQ("untouched", (LPCSTR)dropped) << "nothing leaves while there is room";
    EXPECT_FALSE(RecordAddress(history, "c:\\FOLDER 3", &dropped));
    EXPECT_TRUE(RecordAddress(history, "C:\\gone", &dropped));
    EXPECT_STREQ("C:\\Folder 1", (LPCSTR)dropped);
    EXPECT_EQ("C:\\gone", Entries(history).front());

    DropVanishedAddresses(history, [](LPCSTR path) -> BOOL { return strstr(path, "gone") == nullptr; });
    EXPECT_EQ(9, history.GetCount());
    EXPECT_EQ("C:\\Folder 10", Entries(history).front());
}

// ---- In a small owner window, with the real keyboard and mouse ----

// The owner stands where the Browse pane will: it hears what the bar asks
// it to select.
struct Selection
{
    std::string path;
    BOOL record;
};

class RecordingSelector : public CPathSelector
{
public:
    BOOL SelectPath(LPCSTR path, BOOL record) override
    {
        calls.push_back({path, record});
        return TRUE;
    }
    void SelectShownFile(LPCSTR path) override { shownFiles.push_back(path); }
    std::vector<Selection> calls;
    std::vector<std::string> shownFiles;
};

const CPoint kOwnerOrigin(60, 60);
const int kOwnerWidth = 560;

// Texts of the message boxes that came up, and whether one is up now.
std::vector<std::string> g_boxTexts;

BOOL CALLBACK CollectStatic(HWND child, LPARAM texts)
{
    char cls[32] = {}, text[4096] = {};
    ::GetClassNameA(child, cls, sizeof(cls));
    if (lstrcmpiA(cls, "Static") == 0 && ::GetWindowTextA(child, text, sizeof(text)) > 0)
        reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND wnd, LPARAM found)
{
    char cls[16] = {};
    ::GetClassNameA(wnd, cls, sizeof(cls));
    if (strcmp(cls, "#32770") == 0 && ::IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(found) = wnd;
        return FALSE;
    }
    return TRUE;
}

// Waits for a message box of the user-interface thread, keeps its text and
// answers it with the Enter key, as a user would.
DWORD WINAPI AnswerMessageBox(LPVOID uiThread)
{
    for (int i = 0; i < 200; i++) {
        HWND box = nullptr;
        ::EnumThreadWindows((DWORD)(UINT_PTR)uiThread, FindDialog, (LPARAM)&box);
        if (box != nullptr) {
            ::Sleep(150);
            ::EnumChildWindows(box, CollectStatic, (LPARAM)&g_boxTexts);
            ::SetForegroundWindow(box);
            INPUT keys[2] = {KeyInput(VK_RETURN, TRUE), KeyInput(VK_RETURN, FALSE)};
            ::SendInput(2, keys, sizeof(INPUT));
            return 0;
        }
        ::Sleep(25);
    }
    return 1;
}

// Answers every message box of the user-interface thread with Enter, its
// text kept, until the object goes: for a step that should show none.
class BoxWatch
{
public:
    BoxWatch() : m_uiThread(::GetCurrentThreadId()) { m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~BoxWatch()
    {
        m_stop = true;
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
    }

private:
    static DWORD WINAPI Run(LPVOID param)
    {
        BoxWatch* self = static_cast<BoxWatch*>(param);
        while (!self->m_stop) {
            HWND box = nullptr;
            ::EnumThreadWindows(self->m_uiThread, FindDialog, (LPARAM)&box);
            if (box != nullptr && ::IsWindowVisible(box)) {
                ::EnumChildWindows(box, CollectStatic, (LPARAM)&g_boxTexts);
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                while (::IsWindow(box) && ::IsWindowVisible(box) && !self->m_stop)
                    ::Sleep(25);
            }
            ::Sleep(25);
        }
        return 0;
    }

    DWORD m_uiThread;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
};

void TypeText(const std::string& text)
{
    for (char ch : text) {
        INPUT in[2] = {};
        for (int i = 0; i < 2; i++) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wScan = (WORD)(BYTE)ch;
            in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        ::SendInput(2, in, sizeof(INPUT));
        Pump(5);
    }
    Pump(50);
}

int s_closeRequests = 0;

LRESULT CALLBACK CountCloseRequests(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        ++s_closeRequests;
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class AddressBarWindow : public RegistryFixture
{
protected:
    AddressBarWindow() : RegistryFixture("OrvaneAddressBar") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));

        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        m_root = std::string(temp) + "orvane-address-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_root.c_str(), nullptr);
        for (int i = 1; i <= 12; i++) {
            m_folders.push_back(m_root + "\\Folder " + std::to_string(i));
            ::CreateDirectoryA(m_folders.back().c_str(), nullptr);
        }
        m_file = m_root + "\\picture.bmp";
        HANDLE f = ::CreateFileA(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(f);

        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = "OrvaneAddressOwner";
        ::RegisterClassA(&wc);
        m_owner = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, kOwnerOrigin.x,
                                    kOwnerOrigin.y, kOwnerWidth, 260, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(m_owner != nullptr);
        ::SetForegroundWindow(m_owner);
        CAddressBar::SetPathSelector(&m_selector);
        Pump(50);
    }

    void TearDown() override
    {
        CAddressBar::SetPathSelector(nullptr);
        delete m_bar;
        m_bar = nullptr;
        ::DestroyWindow(m_owner);
        Pump(20);
        ::DeleteFileA(m_file.c_str());
        for (const std::string& f : m_folders)
            ::RemoveDirectoryA(f.c_str());
        ::RemoveDirectoryA(m_root.c_str());
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // A bar as the browser window makes it: a child of id 125 across the
    // top, 30 high.
    void MakeBar()
    {
        m_bar = new CAddressBar;
        ASSERT_TRUE(m_bar->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, kOwnerWidth, 30), CWnd::FromHandle(m_owner),
                                  CAddressBar::BrowserBarId));
        ::UpdateWindow(m_owner);
        Pump(100);
    }
    void DestroyBar()
    {
        delete m_bar;
        m_bar = nullptr;
        Pump(20);
    }

    Bytes StoredValue()
    {
        return ReadRaw(Base() + "\\Recent Visited Path", "Visited Path").bytes;
    }

    // The items' texts as the list shows them (in UTF-16: whole however
    // many bytes they take in UTF-8).
    std::vector<std::string> ComboItems()
    {
        std::vector<std::string> out;
        const int count = m_bar->GetCombo().GetCount();
        for (int i = 0; i < count; i++) {
            WCHAR text[MAX_PATH] = {};
            COMBOBOXEXITEMW item = {};
            item.mask = CBEIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            item.cchTextMax = MAX_PATH;
            m_bar->GetCombo().SendMessage(CBEM_GETITEMW, 0, (LPARAM)&item);
            out.push_back((LPCSTR)CString(text));
        }
        return out;
    }

    std::string EditText()
    {
        char text[MAX_PATH] = {};
        ::GetWindowTextA(m_bar->GetCombo().GetEditCtrl(), text, sizeof(text));
        return text;
    }

    // Empties the edit field, clicks into it and types the text.
    void TypeIntoEdit(const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(ClickIntoEmptyEdit());
        TypeText(text);
    }

    void ClickIntoEmptyEdit()
    {
        HWND edit = m_bar->GetCombo().GetEditCtrl();
        ::SetWindowTextA(edit, "");
        CRect r;
        ::GetWindowRect(edit, &r);
        Click(r.CenterPoint());
        ASSERT_EQ(edit, ::GetFocus());
    }

    // Empties the edit field, clicks into it and pastes the text (as
    // UTF-16, the clipboard's text a paste takes), as a user pastes a path
    // copied elsewhere.
    void PasteIntoEdit(const std::string& text)
    {
        HWND edit = m_bar->GetCombo().GetEditCtrl();
        ASSERT_NO_FATAL_FAILURE(ClickIntoEmptyEdit());
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(WCHAR) * (size_t)units);
        ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, static_cast<WCHAR*>(::GlobalLock(block)), units);
        ::GlobalUnlock(block);
        ASSERT_TRUE(::OpenClipboard(m_owner));
        ::EmptyClipboard();
        ::SetClipboardData(CF_UNICODETEXT, block);
        ::CloseClipboard();
        Chord(VK_CONTROL, 'V');
        ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(edit) == units - 1; }, 30000))
            << "the field holds " << ::GetWindowTextLengthW(edit) << " of " << units - 1 << " characters";
    }

    std::vector<std::string> Folders(int first, int last)
    {
        // Newest first: the folders last down to first.
        std::vector<std::string> out;
        for (int i = last; i >= first; i--)
            out.push_back(m_folders[i - 1]);
        return out;
    }

    std::string m_root, m_file;
    std::vector<std::string> m_folders;
    HWND m_owner = nullptr;
    CAddressBar* m_bar = nullptr;
    RecordingSelector m_selector;
};

TEST_F(AddressBarWindow, EnterOnAnExistingPathSelectsItAndRecordsIt)
{
    MakeBar();
    ASSERT_EQ(m_bar, CAddressBar::GetBrowserAddressBar());
    m_bar->SetPath(m_folders[0].c_str());
    EXPECT_EQ(m_folders[0], EditText());

    std::string otherCase = m_folders[0];
    for (char& ch : otherCase)
        ch = (char)toupper((unsigned char)ch);
    const struct
    {
        const char* what;
        std::string typed;
        std::string selected; // the folder the selector is asked for
        std::vector<std::string> shownFiles;
        std::vector<std::string> history;
    } cases[] = {
        {"a folder", m_folders[1], m_folders[1], {}, {m_folders[1], m_folders[0]}},
        {"a picture", m_file, m_root, {m_file}, {m_root, m_folders[1], m_folders[0]}},
        {"a known folder in capitals", otherCase, otherCase, {}, {m_root, m_folders[1], m_folders[0]}},
    };
    for (const auto& c : cases) {
        m_selector.calls.clear();
        m_selector.shownFiles.clear();
        TypeIntoEdit(c.typed);
        EXPECT_TRUE(m_selector.calls.empty()) << c.what << ": typing alone selects nothing";
        Key(VK_RETURN);
        ASSERT_EQ(1u, m_selector.calls.size()) << c.what;
        EXPECT_EQ(c.selected, m_selector.calls[0].path) << c.what;
        EXPECT_TRUE(m_selector.calls[0].record) << c.what;
        // The picture is selected once the bar has done with the Enter.
        EXPECT_TRUE(PumpUntilPostedHandled(m_bar->GetSafeHwnd())) << c.what;
        EXPECT_EQ(c.shownFiles, m_selector.shownFiles) << c.what;
        EXPECT_EQ(c.history, Entries(m_bar->GetHistory())) << c.what;
        EXPECT_EQ(c.history, ComboItems()) << c.what << ": the list shows the history newest first";
    }
    EXPECT_TRUE(g_boxTexts.empty());

    // Shown as the Browse pane gives it, recorded once.
    m_bar->SetPath(otherCase.c_str());
    EXPECT_EQ(otherCase, EditText());
    EXPECT_EQ(cases[2].history, Entries(m_bar->GetHistory()));
    // A folder of the history as written is shown as its item, icon and all
    // (as after a restart in the last folder).
    m_bar->SetPath(m_folders[1].c_str());
    EXPECT_EQ(m_folders[1], EditText());
    EXPECT_EQ(1, m_bar->GetCombo().GetCurSel());
}

TEST_F(AddressBarWindow, EnterOnAPathThatDoesNotExistComplainsAndChangesNothing)
{
    MakeBar();
    m_bar->SetPath(m_folders[0].c_str());
    for (const std::string& bad : {m_root + "\\No Such Folder", std::string("Q:\\nowhere at all")}) {
        m_selector.calls.clear();
        g_boxTexts.clear();
        TypeIntoEdit(bad);
        HANDLE answer = ::CreateThread(nullptr, 0, AnswerMessageBox, (LPVOID)(UINT_PTR)::GetCurrentThreadId(), 0,
                                       nullptr);
        Key(VK_RETURN);
        for (int i = 0; i < 100 && ::WaitForSingleObject(answer, 0) == WAIT_TIMEOUT; i++)
            Pump(20);
        DWORD code = 1;
        ::GetExitCodeThread(answer, &code);
        ::CloseHandle(answer);
        Pump(100);
        EXPECT_EQ(0u, code) << bad << ": no message box came up";
        ASSERT_EQ(1u, g_boxTexts.size()) << bad;
        // The path may be broken across lines to fit the box.
        std::string unwrapped;
        for (char ch : g_boxTexts[0])
            if (ch != '\n')
                unwrapped += ch;
        EXPECT_NE(std::string::npos, unwrapped.find("Please enter a valid path. This one does not exist:" + bad))
            << g_boxTexts[0];
        EXPECT_TRUE(m_selector.calls.empty()) << bad;
        EXPECT_EQ(std::vector<std::string>{m_folders[0]}, Entries(m_bar->GetHistory())) << bad;
        EXPECT_EQ(std::vector<std::string>{m_folders[0]}, ComboItems()) << bad;
        // The folder shown comes back in place of the bad text, as its item
        // with its icon.
        EXPECT_TRUE(PumpUntil([&] { return EditText() == m_folders[0]; }, 30000)) << bad << ": " << EditText();
        EXPECT_EQ(0, m_bar->GetCombo().GetCurSel()) << bad;
    }
}

TEST_F(AddressBarWindow, ALongPathIsTakenWholeAndToldApartFromAPathThatDoesNotExist)
{
    longpath::ScratchFolder scratch("orvane-address-long");
    ASSERT_TRUE(scratch.Made());
    // The longest folder path the shell takes; a deeper one whose first 259
    // characters are that folder (cut there, it would name it); a deeper
    // one still; a long path that names nothing; a folder reached through
    // more symbolic links than the system follows.
    const std::string longest = longpath::FolderOfLength(scratch.Path() + "\\p", 'p', 259);
    const std::string deeper = longpath::FolderOfLength(longest, 'q', 290);
    const std::string deepest = longpath::FolderOfLength(deeper, 'r', 343);
    const std::string nowhere = scratch.Path() + "\\" + std::string(300 - scratch.Path().size() - 1, 's');
    const std::string looped = scratch.Path() + "\\looped";
    ASSERT_TRUE(longpath::MakeFolders(looped) && longpath::PutLoopLink(looped));
    ASSERT_EQ(259u, longest.size());
    ASSERT_EQ(290u, deeper.size());
    ASSERT_EQ(343u, deepest.size());
    ASSERT_EQ(longest, deeper.substr(0, 259));

    MakeBar();
    m_bar->SetPath(m_folders[0].c_str());
    const struct
    {
        const char* what;
        std::string typed;
        bool selected;
        const char* message; // a piece of the message box's text; null: none
    } cases[] = {
        {"259 characters", longest, true, nullptr},
        {"290 characters whose first 259 name a folder", deeper, false, "too long"},
        {"343 characters", deepest, false, "too long"},
        {"300 characters naming nothing", nowhere, false, "Please enter a valid path"},
        {"a folder 40 links deep in a loop", longpath::ThroughLoop(looped, 40), false, "symbolic links"},
        {"a folder 30 links deep in a loop", longpath::ThroughLoop(looped, 30), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_selector.calls.clear();
        g_boxTexts.clear();
        const std::vector<std::string> before = Entries(m_bar->GetHistory());
        TypeIntoEdit(c.typed);
        char typed[2048] = {};
        ::GetWindowTextA(m_bar->GetCombo().GetEditCtrl(), typed, sizeof(typed));
        ASSERT_EQ(c.typed, typed) << "the field took the whole path";
        HANDLE answer = nullptr;
        if (c.message != nullptr)
            answer = ::CreateThread(nullptr, 0, AnswerMessageBox, (LPVOID)(UINT_PTR)::GetCurrentThreadId(), 0,
                                    nullptr);
        Key(VK_RETURN);
        if (answer != nullptr) {
            for (int i = 0; i < 100 && ::WaitForSingleObject(answer, 0) == WAIT_TIMEOUT; i++)
                Pump(20);
            ::CloseHandle(answer);
        }
        Pump(100);
        if (c.selected) {
            ASSERT_EQ(1u, m_selector.calls.size());
            EXPECT_EQ(c.typed, m_selector.calls[0].path) << "the whole path goes to the tree";
            EXPECT_EQ(c.typed, Entries(m_bar->GetHistory()).front());
            EXPECT_TRUE(g_boxTexts.empty());
        } else {
            EXPECT_TRUE(m_selector.calls.empty()) << "nothing else is selected in its place";
            EXPECT_EQ(before, Entries(m_bar->GetHistory()));
            ASSERT_FALSE(g_boxTexts.empty()) << "no message";
            std::string text;
            for (const std::string& t : g_boxTexts)
                text += t;
            EXPECT_NE(std::string::npos, text.find(c.message)) << text;
        }
    }
}

// Paths of Japanese letters, three bytes each in UTF-8, pasted into the
// field: one of fewer characters than the shell takes is taken whole,
// though it has more bytes than the edit's notification carries, and a
// pick of it from the drop-down list selects it whole; one of more
// characters than the shell takes is too long, counted in characters.
TEST_F(AddressBarWindow, PathsAreCountedInCharactersNotBytes)
{
    longpath::ScratchFolder scratch("orvane-address-names");
    ASSERT_TRUE(scratch.Made());
    const std::string name = LongJapaneseName(); // 40 characters, 120 bytes
    const std::string fits = scratch.Path() + "\\" + name + "\\" + name + "\\北京图片";
    // Its names begin with a letter of one byte: the message's lines, of so
    // many characters, would break inside a Japanese letter if they counted
    // bytes.
    std::string tooLong = scratch.Path();
    for (int i = 0; i < 6; ++i)
        tooLong += "\\a" + name;
    ASSERT_TRUE(longpath::MakeFolders(fits) && longpath::MakeFolders(tooLong));
    const int fitsLength = (int)scratch.Path().size() + 2 * 41 + 5;
    const int tooLongLength = (int)scratch.Path().size() + 6 * 42;
    ASSERT_GT(fits.size(), (size_t)MAX_PATH) << "more bytes than MAX_PATH";
    ASSERT_LT(fitsLength, MAX_PATH);
    ASSERT_GT(tooLongLength, MAX_PATH);

    MakeBar();
    m_bar->SetPath(m_folders[0].c_str());
    {
        SCOPED_TRACE("fewer characters than the shell takes");
        m_selector.calls.clear();
        g_boxTexts.clear();
        PasteIntoEdit(fits);
        {
            BoxWatch watch;
            Key(VK_RETURN);
            PumpUntilPostedHandled(m_bar->GetSafeHwnd());
        }
        ASSERT_EQ(1u, m_selector.calls.size()) << (g_boxTexts.empty() ? std::string() : g_boxTexts[0]);
        EXPECT_EQ(fits, m_selector.calls[0].path) << "the whole path goes to the tree";
        EXPECT_EQ((std::vector<std::string>{fits, m_folders[0]}), Entries(m_bar->GetHistory()));
        EXPECT_EQ((std::vector<std::string>{fits, m_folders[0]}), ComboItems());
        EXPECT_TRUE(g_boxTexts.empty());
    }
    {
        SCOPED_TRACE("picked from the drop-down list");
        m_bar->SetPath(m_folders[1].c_str());
        ASSERT_EQ((std::vector<std::string>{m_folders[1], fits, m_folders[0]}), ComboItems());
        m_selector.calls.clear();
        HWND combo = m_bar->GetCombo().GetComboBoxCtrl();
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
        CPoint arrow = CRect(info.rcButton).CenterPoint();
        ::ClientToScreen(combo, &arrow);
        Click(arrow);
        ASSERT_TRUE(PumpUntil([&] { return ::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 30000));
        CRect item;
        ::SendMessageA(info.hwndList, LB_GETITEMRECT, 1, (LPARAM)&item);
        CPoint target = item.CenterPoint();
        ::ClientToScreen(info.hwndList, &target);
        Click(target);
        ASSERT_TRUE(PumpUntil([&] { return !m_selector.calls.empty(); }, 30000));
        EXPECT_EQ(fits, m_selector.calls.back().path);
    }
    {
        SCOPED_TRACE("more characters than the shell takes");
        m_selector.calls.clear();
        g_boxTexts.clear();
        PasteIntoEdit(tooLong);
        HANDLE answer = ::CreateThread(nullptr, 0, AnswerMessageBox, (LPVOID)(UINT_PTR)::GetCurrentThreadId(), 0,
                                       nullptr);
        Key(VK_RETURN);
        PumpUntil([&] { return ::WaitForSingleObject(answer, 0) == WAIT_OBJECT_0; }, 30000);
        ::CloseHandle(answer);
        EXPECT_TRUE(m_selector.calls.empty());
        ASSERT_EQ(1u, g_boxTexts.size()) << "no message";
        const std::string expected = "it has " + std::to_string(tooLongLength) + " characters";
        EXPECT_NE(std::string::npos, g_boxTexts[0].find(expected)) << g_boxTexts[0];
        EXPECT_EQ(std::string::npos, g_boxTexts[0].find("\xEF\xBF\xBD")) << "a letter cut in the message: "
                                                                            << g_boxTexts[0];
    }
}

TEST_F(AddressBarWindow, PickingFromTheDropDownListSelectsThatFolder)
{
    MakeBar();
    for (int i = 0; i < 4; i++)
        m_bar->SetPath(m_folders[i].c_str());
    ASSERT_EQ(Folders(1, 4), ComboItems());

    // The owner counts the close requests instead of closing.
    ::SetWindowLongPtrA(m_owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountCloseRequests));

    HWND combo = m_bar->GetCombo().GetComboBoxCtrl();
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
    // Each round opens the list with the arrow and clicks an entry.
    for (int index : {2, 3, 0}) {
        m_selector.calls.clear();
        CPoint arrow = CRect(info.rcButton).CenterPoint();
        ::ClientToScreen(combo, &arrow);
        Click(arrow);
        Pump(100);
        ASSERT_TRUE(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the list did not open";
        CRect item;
        ::SendMessageA(info.hwndList, LB_GETITEMRECT, index, (LPARAM)&item);
        CPoint target = item.CenterPoint();
        ::ClientToScreen(info.hwndList, &target);
        Click(target);
        Pump(100);
        EXPECT_FALSE(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        const std::string picked = Folders(1, 4)[index];
        ASSERT_FALSE(m_selector.calls.empty()) << "item " << index;
        EXPECT_EQ(picked, m_selector.calls.back().path) << "item " << index;
        EXPECT_TRUE(m_selector.calls.back().record);
        EXPECT_EQ(picked, EditText());
        // The keyboard still works after the pick: Alt+F4 reaches the window.
        s_closeRequests = 0;
        Chord(VK_MENU, VK_F4);
        Pump(50);
        EXPECT_EQ(1, s_closeRequests) << "Alt+F4 after picking item " << index;
    }
    EXPECT_EQ(Folders(1, 4), Entries(m_bar->GetHistory())) << "a pick records nothing by itself";

    // Around the combo the strip shows the look's bar colours (every look
    // present paints its bar face).
    const ClientShot strip(*m_bar);
    EXPECT_EQ(GetGlobalData().colorBarFace, strip.At(3, 15));
    EXPECT_EQ(GetGlobalData().colorBarFace, strip.At(kOwnerWidth - 4, 2));

    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : ".") + "/address_bar.bmp";
    CPoint arrow = CRect(info.rcButton).CenterPoint();
    ::ClientToScreen(combo, &arrow);
    Click(arrow);
    Pump(150);
    EXPECT_TRUE(SaveScreenArea(m_owner, shot));
    Key(VK_ESCAPE);
}

// Left of the address box and above it the bar shows the look's bar
// gradient: light at the top, dark at the bottom under the looks that have
// one, the bar face under the others.
TEST_F(AddressBarWindow, TheBarAroundTheBoxRunsTheLooksGradient)
{
    MakeBar();
    for (const apptest::BarLookCase& c : apptest::BarLookCases()) {
        COLORREF top = 0, bottom = 0;
        if (apptest::SelectBarLook(c.look, top, bottom))
            ASSERT_NE(top, bottom) << c.name << ": the look's pair is one colour here";
        m_bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(50);
        ClientShot shot(*m_bar);
        EXPECT_EQ(top, shot.At(4, 0)) << c.name;
        EXPECT_LE(apptest::ChannelDistance(bottom, shot.At(4, shot.height - 1)), 6)
            << c.name << std::hex << ": bottom " << shot.At(4, shot.height - 1) << " not near " << bottom;
    }
    CUIVisualManager::SelectLook(nullptr);
}

TEST_F(AddressBarWindow, TheHistoryOutlivesTheBar)
{
    // Eleven folders as the Browse pane shows them: the first one leaves.
    MakeBar();
    for (int i = 0; i < 11; i++)
        m_bar->SetPath(m_folders[i].c_str());
    EXPECT_EQ(Folders(2, 11), ComboItems());
    DestroyBar();
    EXPECT_EQ(nullptr, CAddressBar::GetBrowserAddressBar());

    Bytes stored = StoredValue();
    ASSERT_FALSE(stored.empty()) << "nothing stored";
    EXPECT_EQ(Hex(StoredOf(Folders(2, 11))), Hex(stored));
    EXPECT_EQ(0x0A, stored[0]);
    EXPECT_EQ(0x00, stored[1]);

    // A folder deleted between two runs is not shown and is gone from the
    // value stored at the next end.
    ::RemoveDirectoryA(m_folders[5].c_str());
    MakeBar();
    std::vector<std::string> expected = Folders(2, 11);
    expected.erase(std::find(expected.begin(), expected.end(), m_folders[5]));
    EXPECT_EQ(expected, Entries(m_bar->GetHistory()));
    // Loaded entries go in on top one after the other: the oldest ends first.
    EXPECT_EQ(Reversed(expected), ComboItems());
    DestroyBar();
    EXPECT_EQ(Hex(StoredOf(expected)), Hex(StoredValue()));

    // A damaged value gives an empty bar, which stores an empty history.
    ASSERT_TRUE(WriteRaw(Base() + "\\Recent Visited Path", "Visited Path", REG_BINARY, {0x05, 0x00, 0x09, 'C'}));
    MakeBar();
    EXPECT_TRUE(m_bar->GetHistory().IsEmpty());
    EXPECT_TRUE(ComboItems().empty());
    DestroyBar();
    EXPECT_EQ(Hex({0x00, 0x00}), Hex(StoredValue()));
}

TEST_F(AddressBarWindow, AnOverlongStoredHistoryKeepsItsNewestTen)
{
    std::vector<std::string> twelve = Folders(1, 12);
    ASSERT_TRUE(WriteRaw(Base() + "\\Recent Visited Path", "Visited Path", REG_BINARY,
                         StoredOf(twelve)));
    MakeBar();
    const std::vector<std::string> ten(twelve.begin(), twelve.begin() + 10);
    EXPECT_EQ(ten, Entries(m_bar->GetHistory()));
    EXPECT_EQ(Reversed(ten), ComboItems());
    // The next visit still drops exactly the oldest, from the list too.
    m_bar->SetPath(m_file.c_str());
    std::vector<std::string> after = {m_file};
    after.insert(after.end(), ten.begin(), ten.begin() + 9);
    EXPECT_EQ(after, Entries(m_bar->GetHistory()));
    std::vector<std::string> listed = Reversed(std::vector<std::string>(ten.begin(), ten.begin() + 9));
    listed.insert(listed.begin(), m_file);
    EXPECT_EQ(listed, ComboItems());
}

} // namespace
