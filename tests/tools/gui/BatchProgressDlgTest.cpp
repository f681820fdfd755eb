// The batch progress dialog running real jobs through its modal loop: the
// per-image bar's row rule, the counter and file bar, Enter and Escape,
// Cancel with real clicks during a job of large files (the dialog closes
// only after the worker, leaving complete files only), and the box that
// lists the files a finished job could not process.
#include "tests/tools/BatchTestSupport.h"
#include "tests/tools/gui/BatchPageTestSupport.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "framework/App.h"
#include "image/ImageType.h"
#include "res/batch_progress_ids.h"
#include "tests/DiskRefusals.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/ConvertTask.h"
#include "tools/CurrentTask.h"
#include "tools/gui/BatchProgressDlg.h"

namespace {

using batchtest::Identify;
using batchtest::ListFolder;
using batchtest::Magick;
using batchtest::Quote;
using batchtest::RunShell;
using batchtest::ScratchDir;
using batchpages::SaveShotInto;
using batchpages::WaitFor;

const char kShots[] = "/tmp/shots19/batch1";

class ProgressApp : public CWinApp
{
public:
    ProgressApp() : CWinApp("OrvaneBatchProgressTest") {}
};

// The open dialog, for the workers and players of the tests.
std::atomic<HWND> g_dialog(nullptr);
// Escape key-ups the dialog's thread has taken: each comes after its
// key-down was handled.
std::atomic<int> g_escapeUps(0);

class CTestProgressDlg : public CBatchProgressDlg
{
public:
    BOOL StartJob() override
    {
        g_dialog = m_hWnd;
        return CBatchProgressDlg::StartJob();
    }
    BOOL PreTranslate(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_ESCAPE)
            ++g_escapeUps;
        return CBatchProgressDlg::PreTranslate(pMsg);
    }
};

std::string ControlText(HWND dialog, int id)
{
    std::vector<char> text(16384, '\0');
    ::SendMessageA(::GetDlgItem(dialog, id), WM_GETTEXT, text.size(), (LPARAM)text.data());
    return text.data();
}

int BarPos(HWND dialog, int id) { return (int)::SendMessageA(::GetDlgItem(dialog, id), PBM_GETPOS, 0, 0); }

// Runs the task in the dialog as the launchers do; the time it returned.
INT_PTR RunDialog(CBatchTask* task, DWORD* returnedAt = nullptr)
{
    g_pCurrentTask = task;
    g_dialog = nullptr;
    CTestProgressDlg dialog;
    const INT_PTR result = dialog.DoModal();
    if (returnedAt)
        *returnedAt = ::GetTickCount();
    g_pCurrentTask = nullptr;
    return result;
}

void SaveShot(HWND window, const std::string& name) { SaveShotInto(kShots, window, name); }

void ClickControl(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    uitest::Send(uitest::MouseMoveInput(CPoint(centre.x - 3, centre.y)));
    ::Sleep(30);
    uitest::Send(uitest::MouseMoveInput(centre));
    ::Sleep(30);
    uitest::Send(uitest::ButtonInput(TRUE));
    ::Sleep(40);
    uitest::Send(uitest::ButtonInput(FALSE));
}

void PressKey(WORD vk)
{
    uitest::Send(uitest::KeyInput(vk, TRUE));
    ::Sleep(30);
    uitest::Send(uitest::KeyInput(vk, FALSE));
}

// ---- The per-image bar's rule, through the callback the dialog installs ----

struct RowCase {
    int rows;
    int row;
    int expected;  // the bar's position afterwards; kUnmoved: left alone
};
const int kUnmoved = 7;  // where the bar is put before each call
std::vector<RowCase> g_rowCases;
std::vector<int> g_rowSeen;
std::string g_nameSeen;

void RowScriptWorker(CBatchTask* task)
{
    task->BeginRun();
    const HWND dialog = g_dialog;
    g_nameSeen = ControlText(dialog, IDC_BATCH_TASK_NAME);
    for (const RowCase& c : g_rowCases) {
        ::SendMessageA(::GetDlgItem(dialog, IDC_BATCH_ROW_BAR), PBM_SETPOS, kUnmoved, 0);
        task->m_onRowProgress(c.row, c.rows);
        g_rowSeen.push_back(BarPos(dialog, IDC_BATCH_ROW_BAR));
    }
    task->EndRun();
}

TEST(BatchProgressDialog, RowBarMovesAtEveryFiftiethAndTheLastRows)
{
    ProgressApp app;
    g_rowCases = {
        // 49 rows: only the last rows move it.
        {49, 10, kUnmoved}, {49, 20, kUnmoved}, {49, 30, kUnmoved}, {49, 40, kUnmoved}, {49, 48, 98}, {49, 49, 100},
        // 120 rows: every fiftieth and the last two.
        {120, 0, kUnmoved}, {120, 10, kUnmoved}, {120, 20, kUnmoved}, {120, 50, 42}, {120, 100, 83},
        {120, 110, kUnmoved}, {120, 119, 99}, {120, 120, 100},
    };
    g_rowSeen.clear();
    CBatchTask task;
    task.m_name = "Row rule";
    task.m_workerProc = &RowScriptWorker;
    const INT_PTR result = RunDialog(&task);
    EXPECT_EQ(IDCANCEL, (int)result);
    EXPECT_TRUE(task.IsFinished());
    EXPECT_EQ("Row rule", g_nameSeen);
    ASSERT_EQ(g_rowCases.size(), g_rowSeen.size());
    for (size_t i = 0; i < g_rowCases.size(); ++i)
        EXPECT_EQ(g_rowCases[i].expected, g_rowSeen[i])
            << "row " << g_rowCases[i].row << " of " << g_rowCases[i].rows;
}

// ---- Jobs with nothing to do close the dialog by themselves ----

// A dialog that stays open waits for the user for ever. Past a deadline
// only that reaches (a minute, for a close that takes one pass of the
// message loop) the watchdog closes the dialog, and any box over it, from
// outside, and says so.
class Watchdog
{
public:
    explicit Watchdog(DWORD deadlineMs)
        : m_deadline(deadlineMs), m_uiThread(::GetCurrentThreadId()), m_done(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = ::CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr);
    }
    ~Watchdog() { Stop(); }
    // Whether it had to close the dialog.
    bool Stop()
    {
        if (m_thread) {
            ::SetEvent(m_done);
            ::WaitForSingleObject(m_thread, INFINITE);
            ::CloseHandle(m_thread);
            ::CloseHandle(m_done);
            m_thread = nullptr;
        }
        return m_fired;
    }

private:
    static DWORD WINAPI Run(LPVOID parameter)
    {
        Watchdog* self = static_cast<Watchdog*>(parameter);
        if (::WaitForSingleObject(self->m_done, self->m_deadline) == WAIT_OBJECT_0)
            return 0;
        self->m_fired = true;
        do {
            ::EnumThreadWindows(self->m_uiThread, &Watchdog::CloseOne, 0);
        } while (::WaitForSingleObject(self->m_done, 500) != WAIT_OBJECT_0);
        return 0;
    }
    static BOOL CALLBACK CloseOne(HWND window, LPARAM)
    {
        ::PostMessageA(window, WM_COMMAND, window == g_dialog.load() ? IDCANCEL : IDOK, 0);
        return TRUE;
    }

    DWORD m_deadline;
    DWORD m_uiThread;
    HANDLE m_done;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_fired{false};
};

TEST(BatchProgressDialog, NothingToRunClosesByItself)
{
    ProgressApp app;
    struct Case {
        const char* name;
        bool withTask;
    };
    const Case cases[] = {{"empty file list", true}, {"no current task", false}};
    for (const Case& c : cases) {
        CConvertTask task;
        Watchdog watchdog(60000);
        EXPECT_EQ(IDCANCEL, (int)RunDialog(c.withTask ? &task : nullptr)) << c.name;
        EXPECT_FALSE(watchdog.Stop()) << c.name << ": the dialog stayed open until it was closed from outside";
        if (c.withTask)
            EXPECT_TRUE(task.IsFinished()) << c.name;
    }
}

// ---- Counter, path and file bar during a real conversion ----

struct FileStep {
    std::string counter;
    std::string path;
    int bar;
};
std::vector<FileStep> g_fileSteps;
BatchFileProgressProc g_dialogFileProgress = nullptr;

int32_t RecordingFileProgress(int32_t number, int32_t total, const char* path)
{
    const int32_t result = g_dialogFileProgress(number, total, path);
    const HWND dialog = g_dialog;
    g_fileSteps.push_back(
        {ControlText(dialog, IDC_BATCH_COUNTER), ControlText(dialog, IDC_BATCH_PATH), BarPos(dialog, IDC_BATCH_FILE_BAR)});
    return result;
}

// The conversion, with a recorder behind the dialog's file callback.
void RecordedConvertWorker(CBatchTask* task)
{
    g_dialogFileProgress = task->m_onFileProgress;
    task->m_onFileProgress = &RecordingFileProgress;
    ConvertWorker(task);
}

TEST(BatchProgressDialog, ThreeFilesShowTheirCounterPathAndBar)
{
    ProgressApp app;
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    batchtest::MakeFolder(dir.Unix("out"));
    const char* colours[] = {"red", "green", "blue"};
    CConvertTask task;
    for (const char* colour : colours) {
        Magick("/usr/bin/convert -size 64x48 xc:" + std::string(colour) + " " + Quote(dir.Unix(std::string(colour) + ".bmp")));
        task.m_files.AddTail(dir.Win(std::string(colour) + ".bmp").c_str());
    }
    task.m_outputType = IMAGE_TYPE_PNG;
    task.m_nameMode = 0;
    task.m_outputFolder = dir.Win("out").c_str();
    task.m_workerProc = &RecordedConvertWorker;
    g_fileSteps.clear();

    EXPECT_EQ(IDCANCEL, (int)RunDialog(&task));
    EXPECT_TRUE(task.IsFinished());

    const FileStep expected[] = {
        {"1 / 3", dir.Win("red.bmp"), 33}, {"2 / 3", dir.Win("green.bmp"), 67}, {"3 / 3", dir.Win("blue.bmp"), 100}};
    ASSERT_EQ(3u, g_fileSteps.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i].counter, g_fileSteps[i].counter);
        EXPECT_EQ(expected[i].path, g_fileSteps[i].path);
        EXPECT_EQ(expected[i].bar, g_fileSteps[i].bar);
    }
    EXPECT_EQ((std::vector<std::string>{"blue.png", "green.png", "red.png"}), ListFolder(dir.Unix("out")));
    EXPECT_EQ("64 48", Identify(dir.Unix("out/green.png"), "%w %h"));
}

// ---- Enter and Escape do nothing; the Cancel button ends the job ----

std::atomic<DWORD> g_workerEndedAt(0);
std::atomic<bool> g_stillOpenAfterKeys(false);
std::atomic<bool> g_keysReached(false);
std::atomic<bool> g_cancelSeen(false);

// A job that runs until it is cancelled, then takes its time to wind up.
void UntilCancelledWorker(CBatchTask* task)
{
    task->BeginRun();
    WaitFor([] { return g_dialog.load() != nullptr && ::IsWindowVisible(g_dialog); }, 30000);
    const HWND dialog = g_dialog;
    WaitFor([dialog] { return ::GetForegroundWindow() == dialog; }, 30000);
    const int ups = g_escapeUps;
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    // Whatever Enter and Escape did is done once Escape's key-up has come.
    g_keysReached = WaitFor([ups] { return g_escapeUps.load() > ups; }, 30000);
    g_stillOpenAfterKeys = ::IsWindow(dialog) && ::IsWindowVisible(dialog) && task->IsRunning();
    ClickControl(dialog, IDCANCEL);
    g_cancelSeen = WaitFor([task] { return !task->IsRunning(); }, 30000);
    if (!g_cancelSeen)
        task->Cancel();  // the test fails; the dialog still ends
    // Winding up takes a while; the dialog must wait for it.
    ::Sleep(700);
    task->NotifyFileProgress(0, 1, "wound up");
    g_workerEndedAt = ::GetTickCount();
    task->EndRun();
}

TEST(BatchProgressDialog, EnterAndEscapeAreSwallowedAndCancelWaitsForTheWorker)
{
    ProgressApp app;
    CBatchTask task;
    task.m_name = "Waiting job";
    task.m_workerProc = &UntilCancelledWorker;
    g_workerEndedAt = 0;
    DWORD returnedAt = 0;
    EXPECT_EQ(IDCANCEL, (int)RunDialog(&task, &returnedAt));
    EXPECT_TRUE(g_keysReached) << "the keys never reached the dialog";
    EXPECT_TRUE(g_stillOpenAfterKeys) << "Enter or Escape closed the dialog or stopped the job";
    EXPECT_TRUE(g_cancelSeen) << "the Cancel button did not stop the job";
    EXPECT_TRUE(task.IsFinished());
    ASSERT_NE(0u, g_workerEndedAt.load()) << "the dialog returned before the worker ended";
    EXPECT_GE((int)(returnedAt - g_workerEndedAt.load()), 0);
}

// ---- Cancel during a job of large files ----

struct CancelCase {
    const char* name;
    int nameMode;  // 0 into the output folder, 3 over the inputs
};

std::atomic<bool> g_boxSeen(false);

// Waits for the counter to reach `after` files, takes a picture, clicks
// Cancel; answers any message box that comes up (none should).
struct CancelPlayer {
    int after;
    std::atomic<bool> clicked{false};
    std::string counterAtClick;
};

DWORD WINAPI PlayCancel(LPVOID parameter)
{
    CancelPlayer* player = static_cast<CancelPlayer*>(parameter);
    if (!WaitFor([] { return g_dialog.load() != nullptr; }, 20000))
        return 0;
    const HWND dialog = g_dialog;
    const std::string target = std::to_string(player->after) + " / ";
    WaitFor([&] { return ControlText(dialog, IDC_BATCH_COUNTER).rfind(target, 0) == 0; }, 120000);
    SaveShot(dialog, "progress-mid-run");
    player->counterAtClick = ControlText(dialog, IDC_BATCH_COUNTER);
    ClickControl(dialog, IDCANCEL);
    player->clicked = true;
    // A box would hold the dialog open: note it and answer it.
    while (::IsWindow(dialog)) {
        HWND box = ::FindWindowA("#32770", "Convert Images");
        if (box && box != dialog) {
            g_boxSeen = true;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        ::Sleep(50);
    }
    return 0;
}

std::string Md5(const std::string& path)
{
    std::string out;
    RunShell("md5sum " + Quote(path), &out);
    return out.substr(0, 32);
}

TEST(BatchProgressDialog, CancelAmongLargeFilesLeavesOnlyCompleteOutputs)
{
    ProgressApp app;
    const int kFiles = 12;
    const CancelCase cases[] = {{"into a folder", 0}, {"over the inputs", 3}};
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        batchtest::MakeFolder(dir.Unix("in"));
        batchtest::MakeFolder(dir.Unix("out"));
        // Twelve-megapixel photographs.
        Magick("/usr/bin/convert -size 4000x3000 gradient:navy-orange -quality 92 " + Quote(dir.Unix("in/p00.jpg")));
        std::map<std::string, std::string> before;
        CConvertTask task;
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            snprintf(name, sizeof name, "p%02d.jpg", i);
            if (i > 0)
                RunShell("cp " + Quote(dir.Unix("in/p00.jpg")) + " " + Quote(dir.Unix(std::string("in/") + name)));
            before[name] = Md5(dir.Unix(std::string("in/") + name));
            task.m_files.AddTail(dir.Win(std::string("in/") + name).c_str());
        }
        task.m_outputType = IMAGE_TYPE_JPG;
        task.m_nameMode = c.nameMode;
        task.m_outputFolder = dir.Win("out").c_str();
        task.m_resize = 1;
        task.m_byWidth = 1;
        task.m_width = 3000;
        task.m_resampleMode = 2;

        CancelPlayer player;
        player.after = 3;
        g_boxSeen = false;
        HANDLE thread = ::CreateThread(nullptr, 0, PlayCancel, &player, 0, nullptr);
        EXPECT_EQ(IDCANCEL, (int)RunDialog(&task));
        ::WaitForSingleObject(thread, 20000);
        ::CloseHandle(thread);

        ASSERT_TRUE(player.clicked) << "the job never reached three files";
        EXPECT_TRUE(task.IsFinished()) << "the dialog returned before the worker ended";
        EXPECT_FALSE(g_boxSeen) << "a cancelled job reported its files";

        // Every file that was written is a complete, resized picture; the
        // rest were left alone; nothing else lies in the folders.
        const std::string outFolder = c.nameMode == 3 ? "in" : "out";
        int written = 0;
        for (const std::string& name : ListFolder(dir.Unix(outFolder))) {
            const std::string path = dir.Unix(outFolder + "/" + name);
            ASSERT_EQ(1u, before.count(name)) << "unexpected file " << name;
            if (c.nameMode == 3 && Md5(path) == before[name])
                continue;
            ++written;
            std::string out;
            EXPECT_EQ(0, RunShell("/usr/bin/identify -regard-warnings -format '%w %h' " + Quote(path), &out))
                << name << ": " << out;
            EXPECT_EQ("3000 2250", out) << name;
        }
        EXPECT_GE(written, 3);
        EXPECT_LT(written, kFiles) << "the job ran to its end: the cancel came too late";
        if (c.nameMode != 3) {
            for (const auto& entry : before)
                EXPECT_EQ(entry.second, Md5(dir.Unix("in/" + entry.first))) << entry.first << " was changed";
            EXPECT_EQ(ListFolder(dir.Unix("in")).size(), before.size());
        }
        // No temporary file in the temporary folder either.
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof temp, temp);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((std::string(temp) + "ov_temp.tmp").c_str()));
    }
}

// ---- The box listing what a finished job could not process ----

struct BoxPlayer {
    std::string caption;
    std::atomic<bool> found{false};
    std::string text;
};

DWORD WINAPI PlayBox(LPVOID parameter)
{
    BoxPlayer* player = static_cast<BoxPlayer*>(parameter);
    HWND box = nullptr;
    WaitFor(
        [&] {
            box = ::FindWindowA("#32770", player->caption.c_str());
            return box != nullptr && ::IsWindowVisible(box) && box != g_dialog;
        },
        60000);
    if (!box || box == g_dialog)
        return 0;
    ::Sleep(200);
    player->text = ControlText(box, 0xFFFF);
    player->found = true;
    SaveShot(box, "failure-box");
    ::SetForegroundWindow(box);
    ::Sleep(100);
    PressKey(VK_RETURN);
    WaitFor([&] { return !::IsWindow(box); }, 30000);
    if (::IsWindow(box))
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Runs a Convert job in the dialog and answers the box listing what it
// could not process; the box's text, empty when no box showed.
std::string RunAndReadFailureBox(CBatchTask* task)
{
    BoxPlayer player;
    player.caption = "Convert Images";
    HANDLE thread = ::CreateThread(nullptr, 0, PlayBox, &player, 0, nullptr);
    EXPECT_EQ(IDCANCEL, (int)RunDialog(task));
    ::WaitForSingleObject(thread, 70000);
    ::CloseHandle(thread);
    return player.found ? player.text : std::string();
}

TEST(BatchProgressDialog, FinishedJobListsTheFilesItCouldNotProcess)
{
    ProgressApp app;
    struct Case {
        const char* name;
        int good;           // decodable pictures, first
        int broken;         // then files that decode as nothing
        int outputType;
        const char* header;
        int listed;
        const char* reason;  // of every listed line; null: any text
        const char* tail;    // last line, or null when every failure is listed
        const char* brokenName = "broken";
    };
    const Case cases[] = {
        {"metafile output", 3, 0, IMAGE_TYPE_WMF, "3 of 3 files were not processed:", 3, "Save WMF not supported",
         nullptr},
        {"more than twenty", 2, 23, IMAGE_TYPE_PNG, "23 of 25 files were not processed:", 20, nullptr, "and 3 more"},
        {"exactly twenty", 1, 20, IMAGE_TYPE_PNG, "20 of 21 files were not processed:", 20, nullptr, nullptr},
        // A name of more bytes than the line has characters, but fewer
        // characters: shown whole, its folder shortened.
        {"a Japanese name", 0, 2, IMAGE_TYPE_PNG, "2 of 2 files were not processed:", 2, nullptr, nullptr,
         "東京の写真東京の写真東京の写真東京"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        batchtest::MakeFolder(dir.Unix("out"));
        CConvertTask task;
        std::vector<std::string> brokenPaths;
        for (int i = 0; i < c.good; ++i) {
            const std::string name = "good" + std::to_string(i) + ".bmp";
            Magick("/usr/bin/convert -size 40x30 xc:teal " + Quote(dir.Unix(name)));
            task.m_files.AddTail(dir.Win(name).c_str());
        }
        for (int i = 0; i < c.broken; ++i) {
            const std::string name = c.brokenName + std::to_string(i) + ".jpg";
            RunShell("echo not a picture > " + Quote(dir.Unix(name)));
            task.m_files.AddTail(dir.Win(name).c_str());
            brokenPaths.push_back(dir.Win(name));
        }
        task.m_outputType = c.outputType;
        task.m_nameMode = 0;
        task.m_outputFolder = dir.Win("out").c_str();

        const std::string text = RunAndReadFailureBox(&task);
        ASSERT_FALSE(text.empty()) << "no box";
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GE(lines.size(), 1u + c.listed) << text;
        EXPECT_EQ(c.header, lines[0]);
        for (int i = 1; i <= c.listed; ++i) {
            const std::string& line = lines[(size_t)i];
            const size_t colon = line.find(": ", 3);  // past the drive's colon
            ASSERT_NE(std::string::npos, colon) << line;
            // The path, its folder perhaps shortened in the middle.
            const std::string path = line.substr(0, colon);
            const std::string full = c.broken == 0 ? dir.Win("good" + std::to_string(i - 1) + ".bmp")
                                                   : brokenPaths[(size_t)i - 1];
            const std::string name = full.substr(full.rfind('\\'));
            EXPECT_EQ(full.substr(0, 3), path.substr(0, 3));
            EXPECT_EQ(name, path.substr(path.size() - (std::min)(path.size(), name.size())));
            if (c.reason)
                EXPECT_EQ(0u, line.substr(colon + 2).find(std::string(c.reason) + " (")) << line;
            if (c.reason)
                EXPECT_NE(std::string::npos, line.find("\\good" + std::to_string(i - 1) + ".wmf)"))
                    << "where the file was to be written: " << line;
            else
                EXPECT_LT(colon + 2, line.size()) << "no reason on " << line;
        }
        EXPECT_EQ(1u + c.listed + (c.tail ? 1u : 0u), lines.size()) << text;
        if (c.tail)
            EXPECT_EQ(c.tail, lines.back());
    }
}

// A job whose output folder lies on a full disk: the line of each file
// gives the system's reason, whatever format was written (the encoders
// themselves saw only that their bytes did not all go).
TEST(BatchProgressDialog, AFullDiskIsTheReasonGivenInEveryFormat)
{
    ProgressApp app;
    diskrefusal::FullDisk disk("64");
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    disk.Fill();
    const struct
    {
        const char* name;
        int outputType;
    } cases[] = {{"BMP", IMAGE_TYPE_BMP}, {"PNG", IMAGE_TYPE_PNG}, {"JPEG", IMAGE_TYPE_JPG},
                 {"GIF", IMAGE_TYPE_GIF}, {"TIFF", IMAGE_TYPE_TIF}};
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    Magick("/usr/bin/convert -size 200x150 plasma:fractal " + Quote(dir.Unix("picture.bmp")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConvertTask task;
        task.m_files.AddTail(dir.Win("picture.bmp").c_str());
        task.m_outputType = c.outputType;
        task.m_nameMode = 0;
        task.m_outputFolder = disk.Windows().c_str();

        const std::string text = RunAndReadFailureBox(&task);
        ASSERT_FALSE(text.empty()) << "no box";
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(2u, lines.size()) << text;
        EXPECT_EQ("1 of 1 files were not processed:", lines[0]);
        EXPECT_NE(std::string::npos, lines[1].find("picture.bmp: ")) << lines[1];
        EXPECT_NE(std::string::npos, lines[1].find("No space left on device")) << lines[1];
        EXPECT_EQ((std::vector<std::string>{".filler"}), ListFolder(disk.Unix())) << "a file cut short is left";
    }
}

}  // namespace
