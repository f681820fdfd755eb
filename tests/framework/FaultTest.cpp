// A fault the program does not handle ends it with a report: a fault in a
// window's message handler (posted, painting, sent from inside a system
// call), in a dialog's set-up, in a worker thread, an exception raised by
// the platform with no handler of its own around it, an exception of the
// program that no handler catches; an abort that lands on a thread waiting
// in a system call, a stack overflow, a fault while a modal dialog runs,
// while the report's box is up, or in a static destructor at the exit. The
// report (what, where, which thread and message) goes to standard error, to
// the log in the application data folder and, unless the environment says
// otherwise, into a message box whose OK ends the process; the exit code is
// the exception's. Several threads faulting at once make one report. A fault
// that the platform handles inside its own call, and memory refused to a
// handler, leave the program running. FaultProgram.cpp is the program that
// fails, in a process of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/app/ProgramSession.h"

namespace {

using apptest::WaitUntil;

const DWORD kAccessViolation = 0xC0000005;
const DWORD kCppException = 0xE06D7363;
const DWORD kAbort = 0x80000101;

std::string HelperPath()
{
    return apptest::BuiltPath("tests/framework/fault_program.exe.so");
}

const char kAppName[] = "OrvaneFaultProgram";

std::string LogPath()
{
    return apptest::FaultLogPath(kAppName);
}

std::string ReadLog()
{
    return apptest::FaultLogText(kAppName);
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

const char kHeadline[] = "OrvaneFaultProgram met an internal fault and must close.";

// The standard error of the processes started while it points there: a
// Winelib program writes it to the Unix descriptor 2 it inherits (Wine
// hands a new process the standard input and output handles it is given,
// not the error handle), so this process's descriptor 2 is a pipe from the
// object's making until Restore.
class ErrorOutput
{
public:
    ErrorOutput()
    {
        fflush(stderr);
        if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_saved = dup(2);
        dup2(m_pipe[1], 2);
    }
    ~ErrorOutput()
    {
        Restore();
        if (m_pipe[0] >= 0)
            close(m_pipe[0]);
    }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    void Restore()
    {
        if (m_saved >= 0) {
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
        }
        if (m_pipe[1] >= 0) {
            close(m_pipe[1]);
            m_pipe[1] = -1;
        }
    }

    // What is in the pipe now.
    std::string Text() const
    {
        std::string text;
        char chunk[4096];
        ssize_t got;
        while (m_pipe[0] >= 0 && (got = read(m_pipe[0], chunk, sizeof(chunk))) > 0)
            text.append(chunk, (size_t)got);
        return text;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
};

// Runs the failing program on the scenario, without the message box and
// from an empty log, to its end; its exit code, or STILL_ACTIVE when it did
// not start or did not end within the time. `errors`, when given, receives
// what it wrote to its standard error.
DWORD RunToEnd(const char* scenario, std::string* errors = nullptr)
{
    ::DeleteFileA(LogPath().c_str());
    apptest::ScopedVariable noBox("ORVANE_NO_FAULT_BOX", "1");
    ErrorOutput output;
    apptest::ProgramProcess run(scenario, HelperPath());
    output.Restore();
    const DWORD code = run.Started() && run.WaitForEnd(apptest::kFaultBoxTimeoutMs) ? run.ExitCode() : STILL_ACTIVE;
    if (errors != nullptr)
        *errors = output.Text();
    return code;
}

void ExpectParts(const char* scenario, const char* where, const std::string& text,
                 const std::vector<const char*>& parts)
{
    for (const char* part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << scenario << ": no \"" << part << "\" in " << where << "\n"
                                                      << text;
}

// Starts the failing program on the scenario with the message box, from an
// empty log: the box shows the report with its headline, its parts and the
// log's path, and stays until Enter on it ends the program with the code.
void ExpectTheBoxThenTheEnd(const char* scenario, DWORD code, const std::vector<const char*>& parts)
{
    ::DeleteFileA(LogPath().c_str());
    apptest::ScopedVariable withBox("ORVANE_NO_FAULT_BOX", nullptr);
    apptest::ProgramProcess run(scenario, HelperPath());
    ASSERT_TRUE(run.Started()) << HelperPath();
    std::string text;
    const HWND box = apptest::WaitForFaultBox(run, kAppName, &text);
    ASSERT_NE(box, nullptr) << scenario << ": no message box; the program "
                            << (run.HasEnded() ? "ended" : "still runs");
    EXPECT_EQ(apptest::Title(box), kAppName) << scenario;
    EXPECT_EQ(text.rfind(kHeadline, 0), 0u) << scenario << ": the box says\n" << text;
    ExpectParts(scenario, "the box", text, parts);
    EXPECT_NE(text.find("This report was also written to " + LogPath() + "."), std::string::npos) << text;
    EXPECT_FALSE(run.HasEnded()) << scenario << ": the program ended before the box was answered";

    ASSERT_EQ(apptest::AnswerFaultBox(box), "") << scenario;
    ASSERT_TRUE(run.WaitForEnd(apptest::kFaultBoxTimeoutMs)) << scenario << ": Enter on the box did not end the program";
    EXPECT_EQ(run.ExitCode(), code) << scenario;
    EXPECT_EQ(CountOf(ReadLog(), kHeadline), 1) << scenario << ": the log holds\n" << ReadLog();
}

struct EndCase
{
    const char* scenario;
    DWORD code;
    std::vector<const char*> parts;  // what the report says besides its headline
};

TEST(FaultEnd, AFaultEndsTheProgramWithOneReport)
{
    const EndCase cases[] = {
        {"posted", kAccessViolation,
         {"Access violation writing address 0x0 (exception 0xC0000005)", "\r\nat fault_program.exe.so+0x",
          "in the user-interface thread, handling message 0x8000 for a window of class \""}},
        {"paint", kAccessViolation, {"Access violation writing", "handling message 0x000F"}},
        {"sized", kAccessViolation, {"Access violation writing", "handling message 0x0005"}},
        {"dialog", kAccessViolation,
         {"Access violation writing", "handling message 0x0110 for a window of class \"#32770\""}},
        {"worker", kAccessViolation, {"Access violation writing", "at fault_program.exe.so+0x", "in a worker thread ("}},
        {"workers", kAccessViolation, {"Access violation writing", "in a worker thread ("}},
        {"stub", 0x80000100,
         {"Call to shell32.SHUnwritten, which the platform does not implement (exception 0x80000100)",
          "handling message 0x8000"}},
        {"throw", kCppException,
         {"An exception was thrown and not caught: the handler gave up (exception 0xE06D7363)",
          "in the user-interface thread, handling message 0x8000"}},
    };
    for (const EndCase& c : cases) {
        EXPECT_EQ(RunToEnd(c.scenario), c.code) << c.scenario << " (" << HelperPath() << ")";
        const std::string log = ReadLog();
        EXPECT_EQ(CountOf(log, kHeadline), 1) << c.scenario << ": the log holds\n" << log;
        for (const char* part : c.parts)
            EXPECT_NE(log.find(part), std::string::npos) << c.scenario << ": no \"" << part << "\" in\n" << log;
    }
    ::DeleteFileA(LogPath().c_str());
}

TEST(FaultEnd, WhatThePlatformHandlesOrTheFrameworkCatchesLeavesTheProgramRunning)
{
    const struct
    {
        const char* scenario;
        DWORD code;  // what the program quits with when it went on
    } cases[] = {
        {"platform", 42},
        {"memory", 43},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunToEnd(c.scenario), c.code) << c.scenario << " (" << HelperPath() << ")";
        EXPECT_EQ(ReadLog(), "") << c.scenario << ": a fault was reported";
    }
}

TEST(FaultEnd, TheBoxTellsTheUserAndItsOkEndsTheProgram)
{
    // A paint that faults comes back as soon as its thread pumps again; a
    // worker faults while the user-interface thread does not pump.
    const struct
    {
        const char* scenario;
        const char* thread;
    } cases[] = {
        {"paint", "in the user-interface thread, handling message 0x000F"},
        {"worker", "in a worker thread ("},
    };
    for (const auto& c : cases)
        ExpectTheBoxThenTheEnd(c.scenario, kAccessViolation, {"Access violation writing address 0x0", c.thread});
    ::DeleteFileA(LogPath().c_str());
}

// The ways to fail that leave the faulting thread in no state to show a box
// or to run much at all, and the ends that come where the program is not in
// its loop: each ends with the report on standard error and in the log,
// and, with the box, after the box is answered.
TEST(FaultEnd, EveryEndReportsAndEnds)
{
    const EndCase cases[] = {
        // SIGABRT ("kill -ABRT", abort(), a failed assertion) landing while
        // the thread waits in a system call, or paints: Wine raises it from
        // there, with whatever lock the thread holds held for good.
        {"abort-ui", kAbort,
         {"The program aborted (abort or a failed assertion) (exception 0x80000101)", "in the user-interface thread"}},
        {"abort-painting", kAbort,
         {"The program aborted (abort or a failed assertion) (exception 0x80000101)",
          "in the user-interface thread, handling message 0x000F"}},
        {"abort-worker", kAbort, {"The program aborted", "in a worker thread ("}},
        {"overflow", 0xC00000FD,
         {"Stack overflow (exception 0xC00000FD)\r\nat fault_program.exe.so+0x",
          "in the user-interface thread, handling message 0x8000"}},
        // The main window's handler, reached through a modal dialog's loop.
        {"modal", kAccessViolation,
         {"Access violation writing address 0x0", "in the user-interface thread, handling message 0x8000"}},
        // A timer of the faulting thread that faults too once it fires,
        // which it would in a box shown by that thread.
        {"timer-in-box", kAccessViolation, {"Access violation writing address 0x0", "handling message 0x8000"}},
        // A static destructor, after the main window has gone.
        {"exit", kAccessViolation,
         {"Access violation writing address 0x0 (exception 0xC0000005)\r\nat fault_program.exe.so+0x",
          "in the user-interface thread"}},
    };
    for (const EndCase& c : cases) {
        std::string errors;
        EXPECT_EQ(RunToEnd(c.scenario, &errors), c.code) << c.scenario << " (" << HelperPath() << ")";
        const std::string log = ReadLog();
        EXPECT_EQ(CountOf(log, kHeadline), 1) << c.scenario << ": the log holds\n" << log;
        ExpectParts(c.scenario, "the log", log, c.parts);
        EXPECT_EQ(CountOf(errors, kHeadline), 1) << c.scenario << ": the error output holds\n" << errors;
        ExpectParts(c.scenario, "the error output", errors, c.parts);

        ExpectTheBoxThenTheEnd(c.scenario, c.code, c.parts);
    }
    ::DeleteFileA(LogPath().c_str());
}

} // namespace
