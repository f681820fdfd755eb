// The real program made to fault as a bug would, in a window's message
// handler (on the user-interface thread) and in a worker thread, through its
// test seam (ORVANE_FAULT_SEAM, framework/Fault.h), and aborted from outside
// as "kill -ABRT" does: it says in a message box that it met an internal
// fault and must close, with what and where, writes the same report to
// fault.log in the user's application data folder, and ends when the user
// answers the box, with the exception's code, instead of leaving its window
// on the screen answering nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const char kHeadline[] = "Orvane met an internal fault and must close.";

// The program's box shows the report with `parts`, stays until Enter on it
// ends the program with `code`, and the log holds the same report, once.
// The box is saved as `shot`.bmp under ORVANE_SCREENSHOT_DIR when that is
// set.
void ExpectTheBoxThenTheEnd(Program& program, const std::vector<std::string>& parts, DWORD code, const std::string& shot)
{
    std::string text;
    const HWND box = WaitForFaultBox(program, "Orvane", &text);
    EXPECT_NE(box, nullptr) << "no message box; the program " << (program.HasEnded() ? "ended" : "still runs");
    if (box == nullptr)
        return;
    EXPECT_EQ(Title(box), "Orvane");
    EXPECT_EQ(text.rfind(kHeadline, 0), 0u) << "the box says\n" << text;
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in\n" << text;
    EXPECT_NE(text.find("This report was also written to " + FaultLogPath("Orvane") + "."), std::string::npos)
        << text;
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR"))
        if (WaitForStillScreen(box))
            SaveScreen(ScreenRect(box), (std::string(dir) + "/" + shot + ".bmp").c_str());
    EXPECT_FALSE(program.HasEnded()) << "the program ended before the box was answered";

    ASSERT_EQ(AnswerFaultBox(box), "");
    EXPECT_TRUE(program.WaitForEnd(kFaultBoxTimeoutMs)) << "Enter on the box did not end the program";
    EXPECT_EQ(program.ExitCode(), code);
    const std::string log = FaultLogText("Orvane");
    EXPECT_EQ(log.find(kHeadline), log.rfind(kHeadline)) << "more than one report:\n" << log;
    EXPECT_NE(log.find(text.substr(0, text.find("\r\n\r\nThis report"))), std::string::npos)
        << "the log does not hold what the box said:\n" << log;
}

TEST(ProgramFault, AFaultShowsTheBoxWritesTheLogAndEndsTheProgram)
{
    const struct
    {
        WPARAM seam;  // 0: the window's handler faults; 1: a worker thread does
        const char* thread;
    } cases[] = {
        {0, "in the user-interface thread, handling message 0x"},
        {1, "in a worker thread ("},
    };
    const UINT seamMessage = ::RegisterWindowMessageA("OrvaneFaultSeam");
    const std::string folder = MakeTempFolder("orvane-fault");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        ::DeleteFileA(FaultLogPath("Orvane").c_str());
        ScopedVariable seam("ORVANE_FAULT_SEAM", "1");
        ScopedVariable withBox("ORVANE_NO_FAULT_BOX", nullptr);
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        const HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << "no browser";
        ASSERT_TRUE(::PostMessageA(frame, seamMessage, c.seam, 0));

        ExpectTheBoxThenTheEnd(program,
                               {"Access violation writing address 0x0 (exception 0xC0000005)", "\r\nat Orvane.exe.so+0x",
                                c.thread},
                               0xC0000005u, "fault-box-" + std::to_string(c.seam));
    }
    ::DeleteFileA(FaultLogPath("Orvane").c_str());
    RemoveTree(folder);
}

// The Unix process whose command line holds `mark` (a name only that
// program was given), other than this one; 0 when there is none.
pid_t UnixProcessWith(const std::string& mark)
{
    pid_t found = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return 0;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = (pid_t)atoi(entry->d_name);
        if (pid <= 0 || pid == getpid())
            continue;
        char path[64];
        snprintf(path, sizeof(path), "/proc/%d/cmdline", (int)pid);
        FILE* f = fopen(path, "rb");
        if (f == nullptr)
            continue;
        std::string line;
        char chunk[1024];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0)
            line.append(chunk, got);
        fclose(f);
        if (line.find(mark) != std::string::npos)
            found = pid;
    }
    closedir(proc);
    return found;
}

// "kill -ABRT" of the browser and of the editor waiting for input: Wine
// raises the abort on the thread the signal lands on, inside the system
// call it waits in.
TEST(ProgramFault, AnAbortFromOutsideShowsTheBoxAndEndsTheProgram)
{
    const std::string folder = MakeTempFolder("orvane-abort");
    ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    const struct
    {
        const char* frame;
        std::string arguments;
        std::string caption;
    } cases[] = {
        {"browser", "\"" + folder + "\"", "Orvane - " + folder},
        {"editor", "\"" + folder + "\\a.bmp\"", "Orvane Editor - " + folder + "\\a.bmp"},
    };
    const std::string mark = folder.substr(folder.find_last_of('\\') + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ::DeleteFileA(FaultLogPath("Orvane").c_str());
        ScopedVariable withBox("ORVANE_NO_FAULT_BOX", nullptr);
        Program program(c.arguments);
        ASSERT_TRUE(program.Started()) << ProgramPath();
        const HWND frame = WaitForCaption(program, c.caption);
        ASSERT_NE(frame, nullptr) << "no window titled " << c.caption;
        ASSERT_TRUE(Answers(frame)) << "the program does not come back to its message loop";
        const pid_t pid = UnixProcessWith(mark);
        ASSERT_NE(pid, 0) << "no process started on " << mark;
        ASSERT_EQ(kill(pid, SIGABRT), 0);

        ExpectTheBoxThenTheEnd(program, {"The program aborted (abort or a failed assertion) (exception 0x80000101)"},
                               0x80000101u, std::string("abort-box-") + c.frame);
    }
    ::DeleteFileA(FaultLogPath("Orvane").c_str());
    RemoveTree(folder);
}

} // namespace
