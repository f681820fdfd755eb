// The browser's flip and rotate commands as an in-place job on real files:
// every operation against ImageMagick's, the file keeping its format; a
// save that fails and a cancel in the middle of an operation leave the
// input as it was and are reported; a job clears away what saves killed
// mid-write left beside the pictures, and nothing else.
#include "tools/InPlaceTransformTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <signal.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "image/AppImage.h"
#include "image/ImageType.h"
#include "image/PxFile.h"

using namespace batchtest;

namespace {

std::vector<std::pair<int32_t, int32_t>> g_progress;

int32_t RecordProgress(int32_t number, int32_t total, const char*)
{
    g_progress.emplace_back(number, total);
    return 0;
}

std::string Digest(const std::string& path)
{
    std::string out;
    RunShell("md5sum " + Quote(path), &out);
    return out.substr(0, 32);
}

void RunInPlace(CInPlaceTransformTask& task)
{
    g_progress.clear();
    task.m_onFileProgress = &RecordProgress;
    ASSERT_TRUE(task.StartWorker());
    task.WaitForWorker();
    EXPECT_TRUE(task.IsFinished());
}

TEST(InPlaceTransform, EveryOperationMatchesImageMagickAndKeepsTheFormat)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int32_t operation;
        const char* magick;
    };
    const Case cases[] = {
        {1, "-flop"}, {-1, "-flip"}, {90, "-rotate 90"}, {-90, "-rotate -90"}, {180, "-rotate 180"}, {7, ""},
    };
    const char* names[] = {"a.png", "b.bmp", "c.tif"};
    for (const Case& c : cases) {
        CInPlaceTransformTask task;
        task.m_operation = c.operation;
        for (const char* name : names) {
            Magick("/usr/bin/convert -size 50x30 -seed 2 plasma:fractal -type TrueColor -depth 8 " +
                   Quote(dir.Unix(name)));
            Magick("/usr/bin/convert " + Quote(dir.Unix(name)) + " " + c.magick + " " +
                   Quote(dir.Unix(std::string("ref_") + name + ".png")));
            task.m_files.AddTail(dir.Win(name).c_str());
        }
        RunInPlace(task);
        EXPECT_TRUE(task.Failures().empty()) << c.operation;
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 3}, {2, 3}, {3, 3}};
        EXPECT_EQ(expected, g_progress) << c.operation;
        const char* formats[] = {"PNG", "BMP3", "TIFF"};  // the library writes version-3 bitmaps
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(formats[i], Identify(dir.Unix(names[i]), "%m")) << names[i] << " op " << c.operation;
            EXPECT_EQ(0, DifferentPixels(dir.Unix(names[i]), dir.Unix(std::string("ref_") + names[i] + ".png")))
                << names[i] << " op " << c.operation;
        }
        // Nothing is left beside the files: no shared temporary name.
        EXPECT_EQ(6u, ListFolder(dir.Path()).size());
    }
}

TEST(InPlaceTransform, FailedSaveLeavesTheInputAndIsRecorded)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // Photoshop files decode but have no encoder.
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue " + Quote(dir.Unix("p.psd")));
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue -depth 8 " + Quote(dir.Unix("q.png")));
    const std::string before = Digest(dir.Unix("p.psd"));
    CInPlaceTransformTask task;
    task.m_operation = 1;
    task.m_files.AddTail(dir.Win("p.psd").c_str());
    task.m_files.AddTail(dir.Win("q.png").c_str());
    RunInPlace(task);
    EXPECT_EQ(before, Digest(dir.Unix("p.psd")));
    ASSERT_EQ(1u, task.Failures().size());
    EXPECT_STREQ(dir.Win("p.psd").c_str(), task.Failures()[0].path);
    EXPECT_FALSE(task.Failures()[0].reason.IsEmpty());
    // The job went on with the next file.
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue -depth 8 -flop " + Quote(dir.Unix("ref.png")));
    EXPECT_EQ(0, DifferentPixels(dir.Unix("q.png"), dir.Unix("ref.png")));
}

std::atomic<CBatchTask*> g_cancelling{nullptr};

int32_t CancelOnRow(int32_t done, int32_t)
{
    if (done > 0)
        if (CBatchTask* task = g_cancelling.load())
            task->Cancel();
    return 0;
}

TEST(InPlaceTransform, CancelDuringAnOperationLeavesTheFileAndReportsIt)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"x.png", "y.png"})
        Magick("/usr/bin/convert -size 300x200 -seed 6 plasma:fractal -depth 8 " + Quote(dir.Unix(name)));
    const std::string before = Digest(dir.Unix("x.png"));
    const std::string beforeY = Digest(dir.Unix("y.png"));
    for (int32_t operation : {90, -90, 180, 1, -1}) {
        CInPlaceTransformTask task;
        task.m_operation = operation;
        task.m_files.AddTail(dir.Win("x.png").c_str());
        task.m_files.AddTail(dir.Win("y.png").c_str());
        task.m_onRowProgress = &CancelOnRow;
        g_cancelling = &task;
        RunInPlace(task);
        g_cancelling = nullptr;
        EXPECT_EQ(before, Digest(dir.Unix("x.png"))) << operation;
        EXPECT_EQ(beforeY, Digest(dir.Unix("y.png"))) << operation;
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 2}};
        EXPECT_EQ(expected, g_progress) << operation;
        EXPECT_TRUE(task.Failures().empty()) << operation;
    }
}

// ---- Saves killed mid-write ----

// A save begun in a second process and held there: this test program run
// again, limited to InPlaceTransformHeldSave.*, which begins a save of a
// file as the library begins one (its temporary file beside it, 100 KB
// written), reports its Unix process id and then waits until it is let go
// (it then removes its temporary, as a finished save would), its starter
// ends or it is killed.
class HeldSave
{
public:
    explicit HeldSave(const std::string& winTarget)
    {
        static int serial = 0;
        const std::string tag = std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++serial);
        m_report = "/tmp/orvane-held-save-" + tag;
        const std::string readyName = "OrvaneHeldSaveReady_" + tag;
        const std::string releaseName = "OrvaneHeldSaveRelease_" + tag;
        m_ready = ::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        m_release = ::CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
        char module[MAX_PATH] = "";
        if (!m_ready || !m_release || ::GetModuleFileNameA(nullptr, module, sizeof module) == 0)
            return;
        // A Winelib program's module is the launcher script beside the code;
        // the code itself starts as a program of its own.
        std::string program = module;
        if (::GetFileAttributesA((program + ".so").c_str()) != INVALID_FILE_ATTRIBUTES)
            program += ".so";
        std::string command = "\"" + program + "\" --gtest_filter=InPlaceTransformHeldSave.*";
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        const std::pair<const char*, std::string> variables[] = {
            {"ORVANE_HELD_SAVE", winTarget},
            {"ORVANE_HELD_SAVE_REPORT", m_report},
            {"ORVANE_HELD_SAVE_READY", readyName},
            {"ORVANE_HELD_SAVE_RELEASE", releaseName},
            {"ORVANE_HELD_SAVE_STARTER", std::to_string(::GetCurrentProcessId())},
        };
        for (const auto& v : variables)
            ::SetEnvironmentVariableA(v.first, v.second.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        const BOOL started =
            ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        for (const auto& v : variables)
            ::SetEnvironmentVariableA(v.first, nullptr);
        if (!started)
            return;
        ::CloseHandle(pi.hThread);
        m_process = pi.hProcess;
        const HANDLE waits[2] = {m_ready, m_process};
        if (::WaitForMultipleObjects(2, waits, FALSE, 120000) != WAIT_OBJECT_0)
            return;
        if (FILE* report = fopen(m_report.c_str(), "r")) {
            char path[4096] = "";
            long pid = 0;
            if (fscanf(report, "%ld %4095[^\n]", &pid, path) == 2) {
                m_unixPid = static_cast<pid_t>(pid);
                m_temporary = path;
            }
            fclose(report);
        }
    }
    ~HeldSave()
    {
        if (m_release)
            ::SetEvent(m_release);
        if (m_process) {
            ::WaitForSingleObject(m_process, 120000);
            ::CloseHandle(m_process);
        }
        for (HANDLE h : {m_ready, m_release})
            if (h)
                ::CloseHandle(h);
        unlink(m_report.c_str());
    }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    bool Holding() const { return m_unixPid > 0 && !m_temporary.empty(); }
    pid_t UnixPid() const { return m_unixPid; }
    std::string TemporaryName() const { return m_temporary.substr(m_temporary.find_last_of('/') + 1); }

    // kill -9 of the Unix process, as a user would; true once Wine has seen
    // the process end.
    bool KillNine()
    {
        if (m_unixPid <= 0 || kill(m_unixPid, SIGKILL) != 0)
            return false;
        return ::WaitForSingleObject(m_process, 120000) == WAIT_OBJECT_0;
    }

private:
    std::string m_report;
    HANDLE m_ready = nullptr;
    HANDLE m_release = nullptr;
    HANDLE m_process = nullptr;
    pid_t m_unixPid = -1;
    std::string m_temporary;
};

// A variable of the Windows environment, which a child started by Wine gets
// (its C runtime's own environment may not hold it).
std::string WindowsVariable(const char* name)
{
    char value[4096] = "";
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

TEST(InPlaceTransformHeldSave, BeginsASaveAndWaits)
{
    const std::string target = WindowsVariable("ORVANE_HELD_SAVE");
    if (target.empty())
        GTEST_SKIP() << "run by AJobRemovesTheTemporariesOfKilledSavesAndNothingElse";
    std::string nativeTarget;
    ASSERT_TRUE(PxNativePath(target.c_str(), &nativeTarget));
    std::string temporary;
    FILE* file = PxCreateTempFileNear(nativeTarget, &temporary);
    ASSERT_NE(nullptr, file);
    const std::vector<char> part(100000, 'x');
    fwrite(part.data(), 1, part.size(), file);
    fflush(file);
    FILE* report = fopen(WindowsVariable("ORVANE_HELD_SAVE_REPORT").c_str(), "w");
    ASSERT_NE(nullptr, report);
    fprintf(report, "%ld %s\n", static_cast<long>(getpid()), temporary.c_str());
    fclose(report);
    const HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, WindowsVariable("ORVANE_HELD_SAVE_READY").c_str());
    const HANDLE release = ::OpenEventA(SYNCHRONIZE, FALSE, WindowsVariable("ORVANE_HELD_SAVE_RELEASE").c_str());
    const HANDLE starter =
        ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(atol(WindowsVariable("ORVANE_HELD_SAVE_STARTER").c_str())));
    ASSERT_TRUE(ready && release && starter);
    ::SetEvent(ready);
    const HANDLE waits[2] = {release, starter};
    ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    fclose(file);
    PxRemoveFile(temporary);
}

bool WriteText(const std::string& unixPath, const std::string& text)
{
    FILE* file = fopen(unixPath.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}

TEST(InPlaceTransform, AJobRemovesTheTemporariesOfKilledSavesAndNothingElse)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("pictures"));
    MakeFolder(dir.Unix("saved"));
    const std::string pictures = dir.Unix("pictures") + "/";
    for (const char* name : {"p001.png", "p002.jpg"})
        Magick("/usr/bin/convert -size 40x30 -seed 3 plasma:fractal -depth 8 " + Quote(pictures + name));
    HeldSave running(dir.Win("pictures/p002.jpg"));
    HeldSave killed(dir.Win("pictures/p002.jpg"));
    ASSERT_TRUE(running.Holding());
    ASSERT_TRUE(killed.Holding());
    ASSERT_TRUE(Exists(pictures + killed.TemporaryName()));
    ASSERT_TRUE(killed.KillNine());

    const std::string dead = std::to_string(killed.UnixPid());
    const std::string own = std::to_string(getpid());
    // The library's own pattern with the killed process's id: removed.
    const std::vector<std::string> leftovers = {PxTempFileName("p001.png", killed.UnixPid(), PxThisHost(), 4),
                                                PxTempFileName("old name.tif", killed.UnixPid(), PxThisHost(), 0)};
    // Names that merely look alike, and the temporaries of running
    // processes: this one, and another instance saving now.
    const std::vector<std::string> alike = {
        "p002.jpg." + dead + ".1.tmp",  ".p002.jpg." + dead + ".1.temp", ".p002.jpg." + dead + ".tmp",
        ".p002.jpg.0" + dead + ".1.tmp", ".." + dead + ".1.tmp",         ".p002.jpg." + dead + ".1.tmp~",
        ".p001.png." + own + ".9.tmp",
    };
    for (const std::vector<std::string>* names : {&leftovers, &alike})
        for (const std::string& name : *names)
            ASSERT_TRUE(WriteText(pictures + name, "partial")) << name;
    std::vector<std::string> expected = alike;
    for (const char* name : {"p001.png", "p002.jpg"})
        expected.push_back(name);
    expected.push_back(running.TemporaryName());
    std::sort(expected.begin(), expected.end());

    CInPlaceTransformTask task;
    task.m_operation = 180;
    task.m_files.AddTail(dir.Win("pictures/p001.png").c_str());
    task.m_files.AddTail(dir.Win("pictures/p002.jpg").c_str());
    RunInPlace(task);
    EXPECT_TRUE(task.Failures().empty());
    EXPECT_EQ(expected, ListFolder(dir.Unix("pictures")));

    // The next job looks again.
    const std::string later = PxTempFileName("p002.jpg", killed.UnixPid(), PxThisHost(), 77);
    ASSERT_TRUE(WriteText(pictures + later, "partial"));
    CInPlaceTransformTask again;
    again.m_operation = 180;
    again.m_files.AddTail(dir.Win("pictures/p001.png").c_str());
    RunInPlace(again);
    EXPECT_FALSE(Exists(pictures + later));
    EXPECT_EQ(expected, ListFolder(dir.Unix("pictures")));

    // A save outside any job clears the folder it writes to as well.
    const std::string saved = dir.Unix("saved") + "/";
    ASSERT_TRUE(WriteText(saved + PxTempFileName("photo.bmp", killed.UnixPid(), PxThisHost(), 2), "partial"));
    ASSERT_TRUE(WriteText(saved + ".photo.bmp." + own + ".3.tmp", "partial"));
    CAppImage image;
    ASSERT_TRUE(image.LoadByExtension(dir.Win("pictures/p001.png").c_str()));
    ASSERT_TRUE(image.SaveToFile(dir.Win("saved/photo.bmp").c_str(), IMAGE_TYPE_BMP)) << image.LastError();
    EXPECT_EQ((std::vector<std::string>{".photo.bmp." + own + ".3.tmp", "photo.bmp"}), ListFolder(dir.Unix("saved")));
}

}  // namespace
