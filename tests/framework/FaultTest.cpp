// A fault the program does not handle ends it with a report: a fault in a
// window's message handler (posted, painting, sent from inside a system
// call), in a dialog's set-up, in a worker thread, an exception raised by
// the platform with no handler of its own around it, an exception of the
// program that no handler catches. The report (what, where, which thread and message) goes to the
// log in the application data folder and, unless the environment says
// otherwise, into a message box whose OK ends the process; the exit code is
// the exception's. Several threads faulting at once make one report. A fault
// that the platform handles inside its own call, and memory refused to a
// handler, leave the program running. FaultProgram.cpp is the program that
// fails, in a process of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/app/ProgramSession.h"

namespace {

using apptest::WaitUntil;

const DWORD kAccessViolation = 0xC0000005;
const DWORD kCppException = 0xE06D7363;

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

// Runs the failing program on the scenario, without the message box and
// from an empty log, to its end; its exit code, or STILL_ACTIVE when it did
// not start or did not end within the time.
DWORD RunToEnd(const char* scenario)
{
    ::DeleteFileA(LogPath().c_str());
    apptest::ScopedVariable noBox("ORVANE_NO_FAULT_BOX", "1");
    apptest::ProgramProcess run(scenario, HelperPath());
    return run.Started() && run.WaitForEnd() ? run.ExitCode() : STILL_ACTIVE;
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
    // A paint that faults would come back in the box's own loop; a worker's
    // box shows while the user-interface thread does not pump.
    const struct
    {
        const char* scenario;
        const char* thread;
    } cases[] = {
        {"paint", "in the user-interface thread, handling message 0x000F"},
        {"worker", "in a worker thread ("},
    };
    for (const auto& c : cases) {
        ::DeleteFileA(LogPath().c_str());
        apptest::ScopedVariable withBox("ORVANE_NO_FAULT_BOX", nullptr);
        apptest::ProgramProcess run(c.scenario, HelperPath());
        ASSERT_TRUE(run.Started()) << HelperPath();
        std::string text;
        const HWND box = apptest::WaitForMessageBox(run, &text);
        ASSERT_NE(box, nullptr) << c.scenario << ": no message box; the program "
                                << (run.HasEnded() ? "ended" : "still runs");
        EXPECT_EQ(apptest::Title(box), kAppName) << c.scenario;
        EXPECT_EQ(text.rfind(kHeadline, 0), 0u) << c.scenario << ": the box says\n" << text;
        EXPECT_NE(text.find("Access violation writing address 0x0"), std::string::npos) << text;
        EXPECT_NE(text.find(c.thread), std::string::npos) << text;
        EXPECT_NE(text.find("This report was also written to " + LogPath() + "."), std::string::npos) << text;
        EXPECT_FALSE(run.HasEnded()) << c.scenario << ": the program ended before the box was answered";

        ASSERT_TRUE(apptest::PressEnterOn(box)) << c.scenario << ": the box never took the keyboard";
        ASSERT_TRUE(run.WaitForEnd()) << c.scenario << ": Enter on the box did not end the program";
        EXPECT_EQ(run.ExitCode(), kAccessViolation) << c.scenario;
        EXPECT_EQ(CountOf(ReadLog(), kHeadline), 1) << c.scenario << ": the log holds\n" << ReadLog();
    }
    ::DeleteFileA(LogPath().c_str());
}

} // namespace
