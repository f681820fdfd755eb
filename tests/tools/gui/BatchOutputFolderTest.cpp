// The output page's Finish with the folder typed as the user types it: a
// folder in any form the system takes is made, checked and written to as
// one path; one no job could write into is refused with its name and the
// system's reason before any file is tried, the user kept there with the
// folder box to mend; files that fail during the job are reported with the
// system's reason; a job whose thread is held at its end leaves the
// windows answering; and Browse... opens on the folder typed.
#include "BatchPageTestSupport.h"

#include <algorithm>
#include <ctype.h>
#include <errno.h>
#include <string.h>
#include <atomic>
#include <string>
#include <vector>

#include "res/batch_pages_ids.h"
#include "res/batch_progress_ids.h"
#include "tests/SampleNames.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/tools/BatchTestSupport.h"
#include "tools/ConvertTask.h"
#include "tools/CurrentTask.h"
#include "tools/gui/OutputOptionPage.h"

using namespace batchpages;

namespace {

class BatchOutputFolder : public RegistryFixture
{
protected:
    BatchOutputFolder() : RegistryFixture("OrvaneOutputFolder") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        MoveTo(CPoint(5, 5));
        m_temp = apptest::MakeTempFolder("orvane-output-folder");
    }
    void TearDown() override
    {
        g_pCurrentTask = nullptr;
        apptest::RemoveTree(m_temp);
        RegistryFixture::TearDown();
    }
    std::string m_temp;
};

// The system's text for a Win32 error code, as a refusal gives it.
std::string SystemText(DWORD error)
{
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                     sizeof text, nullptr);
    std::string result = text;
    while (!result.empty() && isspace(static_cast<unsigned char>(result.back())))
        result.pop_back();
    return result;
}

TEST_F(BatchOutputFolder, AFolderThatCannotBeWrittenIsRefusedWithItsNameAndTheReason)
{
    const std::string input = m_temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    // A regular file where a folder level has to be: no one can make it,
    // not even an administrator, on any host.
    const std::string file = m_temp + "\\notes.txt";
    ASSERT_TRUE(apptest::WriteBmp(file, 2, 2, RGB(0, 0, 0)));
    // The kernel's own folders: there, and no one can put a file in them.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA("Z:\\sys\\kernel"))
        << "the kernel's folders are not where Linux keeps them";
    // The current folder the test's own, on the prefix's drive: a name read
    // against it, or against its drive's root, makes nothing elsewhere.
    char before[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(::SetCurrentDirectoryA(m_temp.c_str()));
    char current[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof current, current);
    ASSERT_EQ(0, ::lstrcmpiA(std::string(current).substr(0, 2).c_str(), "C:")) << current << " is not the prefix's";
    const std::string relative = std::string(current) + "\\orvane-relative-output";
    const struct {
        const char* name;
        std::string typed;
        std::string named;  // the folder as the message names it
        std::string says;   // what the message must say besides, "" for a reason of any words
        std::string notMade;
    } cases[] = {
        {"a file in the way", file + "\\out", file + "\\out", "", ""},
        {"a file in the way, two levels down", file + "\\out\\deeper", file + "\\out\\deeper", "", ""},
        {"a folder that takes no files", "Z:\\sys\\kernel", "Z:\\sys\\kernel", SystemText(ERROR_ACCESS_DENIED), ""},
        {"a folder that takes no files, typed as the host names it", " /sys/kernel/ ", "Z:\\sys\\kernel",
         SystemText(ERROR_ACCESS_DENIED), ""},
        {"a folder that cannot be made", "/sys/orvane-output", "Z:\\sys\\orvane-output",
         SystemText(ERROR_ACCESS_DENIED), "Z:\\sys\\orvane-output"},
        // Read against whatever the program's current folder is.
        {"a relative name", "orvane-relative-output", "orvane-relative-output", "full path", relative},
        // Read against whatever the program's current drive is.
        {"a name under the current drive's root", "\\orvane-rooted-output", "\\orvane-rooted-output", "full path",
         std::string(current).substr(0, 2) + "\\orvane-rooted-output"},
        // A device, no folder.
        {"the system's device namespace", "\\\\.\\orvane-device", "\\\\.\\orvane-device", "full path", ""},
        // The system would make "out", and the job write there.
        {"a name ending in a dot", m_temp + "\\out.", m_temp + "\\out.", "end in a dot", m_temp + "\\out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConvertTask task;
        task.m_files.AddTail(input.c_str());
        task.m_outputType = 1;
        g_pCurrentTask = &task;
        std::string message;
        bool focusBack = false, stayed = false;
        COutputOptionPage page;
        RunWizard({&page}, [&](HWND sheet) {
            SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), c.typed.c_str());
            ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
            HWND box = WaitForMessageBox(sheet, 200);
            if (box == nullptr)
                return;
            message = MessageText(box);
            Key(VK_RETURN);
            // The refusal ends with the folder box focused for mending.
            focusBack = WaitFor(
                [&] {
                    GUITHREADINFO info = {sizeof info};
                    ::GetGUIThreadInfo(::GetWindowThreadProcessId(sheet, nullptr), &info);
                    return info.hwndFocus == PageItem(sheet, IDC_OUT_FOLDER);
                },
                10000);
            stayed = ::IsWindow(sheet) && ::IsWindowVisible(sheet) && PageIndex(sheet) == 0;
        });
        // A box breaks a path longer than its width over lines.
        std::string joined = message;
        joined.erase(std::remove_if(joined.begin(), joined.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                     joined.end());
        const size_t after = joined.find(c.named);
        EXPECT_NE(std::string::npos, after) << "the folder is not named: " << message;
        if (c.says.empty()) {
            // The system's reason follows the folder's name.
            EXPECT_TRUE(after != std::string::npos &&
                        joined.find_first_not_of(" ", after + c.named.size()) != std::string::npos)
                << "no reason: " << message;
        } else {
            EXPECT_NE(std::string::npos, message.find(c.says)) << message;
        }
        if (!c.notMade.empty())
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(c.notMade.c_str())) << "made although refused";
        EXPECT_TRUE(focusBack);
        EXPECT_TRUE(stayed);
        EXPECT_STREQ("", task.m_outputFolder) << "the job was given the folder";
        EXPECT_TRUE(task.Failures().empty()) << "the job tried the files";
        g_pCurrentTask = nullptr;
    }
    ::RemoveDirectoryA(relative.c_str());
    ::RemoveDirectoryA((std::string(current).substr(0, 2) + "\\orvane-rooted-output").c_str());
    ::RemoveDirectoryA((m_temp + "\\out").c_str());
    ::SetCurrentDirectoryA(before);
}

// Every form the system takes for a folder, typed into the box: the folder
// is made once, where the path says, the job writes into it, and no message
// says otherwise. The folders are the test's own, on the host's side, so
// that the host's own path of each is known.
TEST_F(BatchOutputFolder, EveryFormOfAFolderIsMadeCheckedAndWrittenToAsOnePath)
{
    batchtest::ScratchDir scratch;
    ASSERT_TRUE(scratch.Ok());
    const std::string input = m_temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    std::string slashed = scratch.Win("slashed/out");
    for (char& ch : slashed)
        if (ch == '\\')
            ch = '/';
    batchtest::MakeFolder(scratch.Unix("there"));
    const struct {
        const char* name;
        std::string typed;
        std::string folder;  // the folder meant, under the scratch folder
    } cases[] = {
        {"the host's own path", scratch.Unix("host/out"), "host/out"},
        {"the host's own path with a trailing slash", scratch.Unix("host trailing/out/"), "host trailing/out"},
        {"forward slashes", slashed + "/", "slashed/out"},
        {"blanks around it and a trailing separator", "  " + scratch.Win("blank/out") + "\\  ", "blank/out"},
        {"in quotes", "\"" + scratch.Win("quoted out") + "\"", "quoted out"},
        {"a folder already there, as the host names it", scratch.Unix("there"), "there"},
        {"in the system's namespace", "\\\\?\\" + scratch.Win("namespace/out"), "namespace/out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConvertTask task;
        task.m_files.AddTail(input.c_str());
        task.m_outputType = 1;
        g_pCurrentTask = &task;
        std::string message;
        bool closed = false;
        COutputOptionPage page;
        RunWizard({&page}, [&](HWND sheet) {
            SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), c.typed.c_str());
            ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
            // The job runs and the wizard closes, or a box says why not.
            HWND box = nullptr;
            WaitFor([&] { return !::IsWindow(sheet) || (box = FindMessageBox(&message)) != nullptr; }, 60000);
            closed = !::IsWindow(sheet);
            if (box != nullptr)
                Key(VK_RETURN);
        });
        EXPECT_EQ("", message);
        EXPECT_TRUE(closed) << "the wizard stayed open";
        const std::string drivePath = scratch.Win(c.folder);
        EXPECT_EQ(0, lstrcmpiA(drivePath.c_str(), task.m_outputFolder)) << "the job got " << (LPCSTR)task.m_outputFolder;
        EXPECT_TRUE(task.Failures().empty());
        // The output, and nothing else, in the folder the path names.
        EXPECT_EQ(std::vector<std::string>{"in.bmp"}, batchtest::ListFolder(scratch.Unix(c.folder)));
        g_pCurrentTask = nullptr;
    }
    // Nothing beside them: no folder made under another reading of a path,
    // no file whose name holds a separator.
    EXPECT_EQ((std::vector<std::string>{"blank", "host", "host trailing", "namespace", "quoted out", "slashed", "there"}),
              batchtest::ListFolder(scratch.Path()));
}

// Puts the text on the clipboard, as a user's copy does.
bool CopyText(const std::string& text)
{
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block != nullptr) {
        memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
        ::GlobalUnlock(block);
        if (::SetClipboardData(CF_TEXT, block) == nullptr)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return block != nullptr;
}

// A folder of hundreds or thousands of letters pasted into the box and
// refused: the box that says so, naming the folder by its start and its
// end, stands on the screen with its OK button, and a click on that button
// closes it.
TEST_F(BatchOutputFolder, ARefusedLongFolderIsNamedInABoxThatFitsTheScreen)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    for (size_t length : {307, 5000}) {
        SCOPED_TRACE(length);
        // Names as long as a disk takes: a box breaks a line at blanks and
        // separators, never inside a name.
        std::string name;
        while (name.size() < 250)
            name += "abcdefghijklmnopqrstuvwxyz";
        name.resize(250);
        std::string folder = m_temp;
        while (folder.size() < length)
            folder += "\\" + name;
        folder.resize(length);
        std::string message;
        RECT box = {}, ok = {};
        bool closed = false;
        COutputOptionPage page;
        RunWizard({&page}, [&](HWND sheet) {
            if (!CopyText(folder))
                return;
            HWND edit = PageItem(sheet, IDC_OUT_FOLDER);
            ClickWindow(edit);
            Key(VK_HOME);
            Chord(VK_SHIFT, VK_END);
            Chord(VK_CONTROL, 'V');
            WaitFor([&] { return ::GetWindowTextLengthA(edit) == (int)folder.size(); }, 30000);
            ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
            HWND shown = WaitForMessageBox(sheet, 200);
            if (shown == nullptr)
                return;
            message = MessageText(shown);
            ::GetWindowRect(shown, &box);
            ::GetWindowRect(::GetDlgItem(shown, IDOK), &ok);
            SaveShotInto(ShotPath("paths"), ::GetDesktopWindow(), "batch-long-folder-" + std::to_string(length));
            // Clicked where the user sees the button; a box off the screen
            // is closed by its command so that the test goes on.
            MoveTo(CPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
            Press(MOUSEEVENTF_LEFTDOWN);
            Press(MOUSEEVENTF_LEFTUP);
            closed = WaitFor([&] { return !::IsWindow(shown); }, 30000);
            if (!closed)
                ::PostMessageA(shown, WM_COMMAND, IDOK, 0);
        });
        ASSERT_NE(0, box.bottom) << "no message box";
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= screenWidth && box.bottom <= screenHeight)
            << "the box stands at " << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
        EXPECT_TRUE(ok.right > ok.left && ok.left >= 0 && ok.top >= 0 && ok.right <= screenWidth &&
                    ok.bottom <= screenHeight)
            << "the OK button stands at " << ok.left << "," << ok.top << " - " << ok.right << "," << ok.bottom;
        EXPECT_TRUE(closed) << "a click on the OK button did not close the box";
        std::string unwrapped;
        for (char ch : message)
            if (ch != '\n' && ch != '\r')
                unwrapped += ch;
        EXPECT_NE(std::string::npos, unwrapped.find(folder.substr(0, 40))) << message;
        EXPECT_NE(std::string::npos, unwrapped.find(folder.substr(folder.size() - 40))) << message;
    }
}

// Browse... opens the picker on the folder typed into the box, also on one
// the page has not read yet and one never read since it changed, and its
// OK keeps that folder in the box; for a folder still to be made it opens
// on the nearest one above it that is there.
TEST_F(BatchOutputFolder, BrowseOpensOnTheTypedFolderAndItsOkKeepsIt)
{
    // As the program's start-up does: without OLE the picker lists nothing.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    const std::string there = m_temp + "\\out\\pictures";
    ASSERT_TRUE(::CreateDirectoryA((m_temp + "\\out").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(there.c_str(), nullptr));
    const struct {
        const char* name;
        std::string typed;
        std::string kept;  // what the box reads after the picker's OK
    } cases[] = {
        {"a folder there", there, there},
        {"a folder to be made under it", there + "\\new\\deeper", there},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string picked, kept;
        bool pickerShown = false, pickerClosed = false;
        COutputOptionPage page;
        RunWizard({&page}, [&](HWND sheet) {
            SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), c.typed.c_str());
            ClickPageControl(sheet, IDC_OUT_BROWSE);
            HWND picker = nullptr;
            const DWORD thread = ::GetWindowThreadProcessId(sheet, nullptr);
            pickerShown = WaitFor([&] { return (picker = FindFolderPicker(thread)) != nullptr; }, 30000);
            if (picker == nullptr)
                return;
            // It shows before it has selected its start folder.
            WaitFor([&] { return PickedFolderName(picker) == "pictures"; }, 30000);
            picked = PickedFolderName(picker);
            SaveShotInto(ShotPath("paths"), picker, "browse-picker");
            ClickWindow(::GetDlgItem(picker, IDOK));
            pickerClosed = WaitFor([&] { return !::IsWindow(picker); }, 30000);
            kept = ItemText(sheet, IDC_OUT_FOLDER);
        });
        ASSERT_TRUE(pickerShown) << "no folder picker came up";
        EXPECT_EQ("pictures", picked) << "the picker did not open on the typed folder";
        EXPECT_TRUE(pickerClosed);
        EXPECT_EQ(0, lstrcmpiA(c.kept.c_str(), kept.c_str())) << "the box reads " << kept;
    }
    ::OleUninitialize();
}

// The report box of a finished job on the sheet's thread: captioned with
// the task's name, its text in the static a message box keeps it in.
HWND FindReportBox(HWND sheet, const char* caption)
{
    struct Search {
        const char* caption;
        HWND found;
        static BOOL CALLBACK Find(HWND w, LPARAM param)
        {
            Search* s = reinterpret_cast<Search*>(param);
            char title[128] = "";
            ::GetWindowTextA(w, title, sizeof title);
            if (::IsWindowVisible(w) && strcmp(title, s->caption) == 0 && ::GetDlgItem(w, 0xFFFF) != nullptr) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        }
    } search{caption, nullptr};
    ::EnumThreadWindows(::GetWindowThreadProcessId(sheet, nullptr), Search::Find, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The whole text of a message box, however long.
std::string WholeMessage(HWND box)
{
    HWND text = ::GetDlgItem(box, 0xFFFF);
    std::string all(static_cast<size_t>(::GetWindowTextLengthA(text)) + 1, '\0');
    all.resize(static_cast<size_t>(::GetWindowTextA(text, &all[0], static_cast<int>(all.size()))));
    return all;
}

// A folder that takes files, but where each output's name is taken by a
// folder: every file fails at its write. The report names each file with
// the reason and where it was to go, and stays on the screen however many
// files failed.
TEST_F(BatchOutputFolder, FilesThatCannotBeWrittenAreReportedWithTheReasonAndTheTarget)
{
    const std::string out = m_temp + "\\out";
    const int kFiles = 30;
    CConvertTask task;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "picture" + std::to_string(i);
        ASSERT_TRUE(apptest::WriteBmp(m_temp + "\\" + name + ".bmp", 8, 6, RGB(10, 20 + i, 30)));
        task.m_files.AddTail((m_temp + "\\" + name + ".bmp").c_str());
        ASSERT_TRUE(::CreateDirectoryA((out).c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CreateDirectoryA((out + "\\" + name + ".bmp").c_str(), nullptr));
    }
    task.m_outputType = 1;
    g_pCurrentTask = &task;
    std::string report;
    RECT boxRect = {};
    COutputOptionPage page;
    RunWizard({&page}, [&](HWND sheet) {
        SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), out.c_str());
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        HWND box = nullptr;
        WaitFor([&] { return (box = FindReportBox(sheet, "Convert Images")) != nullptr; }, 60000);
        if (box == nullptr)
            return;
        report = WholeMessage(box);
        ::GetWindowRect(box, &boxRect);
        Key(VK_RETURN);
        WaitFor([&] { return !::IsWindow(box); }, 30000);
    });
    ASSERT_FALSE(report.empty()) << "no report";
    EXPECT_EQ(0u, report.find("30 of 30 files were not processed:")) << report;
    // Each listed line: the file (its folder perhaps shortened), the reason,
    // and in brackets where it was to go.
    int listed = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "picture" + std::to_string(i) + ".bmp";
        const size_t at = report.find("\\" + name + ": ");
        if (at == std::string::npos)
            break;
        ++listed;
        const size_t end = report.find('\n', at);
        const std::string rest = report.substr(at + name.size() + 3, end == std::string::npos ? std::string::npos : end - at - name.size() - 3);
        EXPECT_NE(std::string::npos, rest.find("\\" + name + ")")) << "no target: " << rest;
        EXPECT_NE(0u, rest.find(" (")) << "no reason: " << rest;
        // The system's words: a folder has the output's name.
        EXPECT_NE(std::string::npos, rest.find(strerror(EISDIR))) << "not the system's reason: " << rest;
    }
    EXPECT_GE(listed, 3) << report;
    EXPECT_NE(std::string::npos, report.find("and " + std::to_string(kFiles - listed) + " more")) << report;
    // The whole box on the screen.
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(boxRect.top, work.top);
    EXPECT_LE(boxRect.bottom, work.bottom) << "the report is taller than the screen";
    for (int i = 0; i < kFiles; ++i)
        ::RemoveDirectoryA((out + "\\picture" + std::to_string(i) + ".bmp").c_str());
}

// A name longer than the disk's 255 bytes, which Wine would cut with its
// extension: an input's full name with the output's extension, a title
// with a longer extension, a long prefix before the number. The job (here
// without the page, which refuses such a naming first) records each with
// the reason and writes nothing; a name that fits is written whole.
TEST_F(BatchOutputFolder, OutputNamesTooLongForTheDiskAreRecordedNotCut)
{
    ASSERT_EQ(::GetACP(), (UINT)CP_UTF8) << "the names are UTF-8, the program's code page";
    const std::string title83 = Repeated("東京の写真", 16) + "東京の";  // 249 bytes
    const std::string title251 = title83 + "ab";
    const struct {
        const char* what;
        std::string input;
        int32_t mode;
        int32_t type;
        std::string prefix;
        std::string written;  // the output's name, "" when refused
        const char* says;
    } cases[] = {
        {"a full name and an extension", title83 + ".bmp", 1, 3, "", "", "257 bytes"},
        {"a title and a longer extension", title251 + ".bmp", 0, 9, "", "", "256 bytes"},
        {"a long prefix and a number", "short.bmp", 2, 3, title83 + "x", "", "258 bytes"},
        {"a title and an extension that fit", title83 + ".bmp", 0, 3, "", title83 + ".jpg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        batchtest::ScratchDir scratch;
        ASSERT_TRUE(scratch.Ok());
        batchtest::MakeFolder(scratch.Unix("out"));
        const std::string input = scratch.Win(c.input);
        ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
        CConvertTask task;
        task.m_files.AddTail(input.c_str());
        task.m_outputFolder = scratch.Win("out").c_str();
        task.m_nameMode = c.mode;
        task.m_outputType = c.type;
        task.m_prefix = c.prefix.c_str();
        task.m_numberWidth = 4;
        ASSERT_TRUE(task.StartWorker());
        task.WaitForWorker();
        if (c.written.empty()) {
            ASSERT_EQ(1u, task.Failures().size());
            const std::string reason = (LPCSTR)task.Failures()[0].reason;
            EXPECT_NE(std::string::npos, reason.find("too long for the disk")) << reason;
            EXPECT_NE(std::string::npos, reason.find(c.says)) << reason;
            EXPECT_EQ(std::vector<std::string>{}, batchtest::ListFolder(scratch.Unix("out"))) << "a cut name was written";
        } else {
            EXPECT_TRUE(task.Failures().empty());
            EXPECT_EQ(std::vector<std::string>{c.written}, batchtest::ListFolder(scratch.Unix("out")));
        }
    }
}

// The worker of a convert job that, its job done and reported, is held
// before its thread ends (as a network folder that does not answer, or the
// loader, may hold a thread's last steps) until the test lets it go.
HANDLE g_releaseWorker = nullptr;
std::atomic<bool> g_workerHeld(false);

void ConvertThenHold(CBatchTask* task)
{
    ConvertWorker(task);
    g_workerHeld = true;
    ::WaitForSingleObject(g_releaseWorker, INFINITE);
}

// The progress dialog: the sheet thread's window that holds the counter
// (shown or not yet: a job this short may end before it first shows).
HWND FindProgressDialog(HWND sheet)
{
    struct Search {
        HWND found;
        static BOOL CALLBACK Find(HWND w, LPARAM param)
        {
            if (::GetDlgItem(w, IDC_BATCH_COUNTER) != nullptr) {
                reinterpret_cast<Search*>(param)->found = w;
                return FALSE;
            }
            return TRUE;
        }
    } search{nullptr};
    ::EnumThreadWindows(::GetWindowThreadProcessId(sheet, nullptr), Search::Find, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(BatchOutputFolder, AJobWhoseThreadIsHeldAfterItsEndLeavesTheWindowsAnswering)
{
    const std::string input = m_temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    const std::string out = m_temp + "\\held";
    g_releaseWorker = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, g_releaseWorker);
    g_workerHeld = false;
    CConvertTask task;
    task.m_workerProc = &ConvertThenHold;
    task.m_files.AddTail(input.c_str());
    task.m_outputType = 1;
    g_pCurrentTask = &task;
    bool held = false, answered = false, closed = false;
    std::string counter;
    std::string message;
    COutputOptionPage page;
    RunWizard({&page}, [&](HWND sheet) {
        SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), out.c_str());
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        held = WaitFor([&] { return g_workerHeld.load(); }, 60000);
        // What the progress dialog shows, asked of its thread as any window
        // asks: a thread stuck in a wait that handles no messages never
        // answers, one that goes on dispatching does at once.
        HWND progress = FindProgressDialog(sheet);
        char text[64] = "";
        DWORD_PTR length = 0;
        answered = progress != nullptr &&
                   ::SendMessageTimeoutA(::GetDlgItem(progress, IDC_BATCH_COUNTER), WM_GETTEXT, sizeof text,
                                         reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000, &length) != 0 &&
                   ::SendMessageTimeoutA(sheet, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &length) != 0;
        counter = text;
        ::SetEvent(g_releaseWorker);
        WaitFor([&] { return !::IsWindow(sheet) || FindMessageBox(&message) != nullptr; }, 60000);
        closed = !::IsWindow(sheet);
    });
    EXPECT_TRUE(held) << "the job did not end";
    EXPECT_TRUE(answered) << "the windows did not answer while the worker's thread was held";
    EXPECT_EQ("1 / 1", counter);
    EXPECT_TRUE(closed) << "the wizard did not close once the worker had ended";
    EXPECT_EQ("", message);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((out + "\\in.bmp").c_str())) << "the job wrote nothing";
    g_pCurrentTask = nullptr;
    ::CloseHandle(g_releaseWorker);
    g_releaseWorker = nullptr;
}

}  // namespace
