// The real program made to fault as a bug would, in a window's message
// handler (on the user-interface thread) and in a worker thread, through its
// test seam (ORVANE_FAULT_SEAM, framework/Fault.h): it says in a message box
// that it met an internal fault and must close, with what and where, writes
// the same report to fault.log in the user's application data folder, and
// ends when the user answers the box, with the exception's code, instead of
// leaving its window on the screen answering nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const char kHeadline[] = "Orvane met an internal fault and must close.";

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
        ::DeleteFileA(FaultLogPath("Orvane").c_str());
        ScopedVariable seam("ORVANE_FAULT_SEAM", "1");
        ScopedVariable withBox("ORVANE_NO_FAULT_BOX", nullptr);
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        const HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.thread << ": no browser";
        ASSERT_TRUE(::PostMessageA(frame, seamMessage, c.seam, 0));

        std::string text;
        const HWND box = WaitForMessageBox(program, &text);
        ASSERT_NE(box, nullptr) << c.thread << ": no message box; the program "
                                << (program.HasEnded() ? "ended" : "still runs");
        EXPECT_EQ(Title(box), "Orvane");
        EXPECT_EQ(text.rfind(kHeadline, 0), 0u) << "the box says\n" << text;
        EXPECT_NE(text.find("Access violation writing address 0x0 (exception 0xC0000005)"), std::string::npos)
            << text;
        EXPECT_NE(text.find("\r\nat Orvane.exe.so+0x"), std::string::npos) << text;
        EXPECT_NE(text.find(c.thread), std::string::npos) << text;
        EXPECT_NE(text.find("This report was also written to " + FaultLogPath("Orvane") + "."), std::string::npos)
            << text;
        if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR"))
            SaveScreen(ScreenRect(box), (std::string(dir) + "/fault-box-" + std::to_string(c.seam) + ".bmp").c_str());
        EXPECT_FALSE(program.HasEnded()) << "the program ended before the box was answered";

        ASSERT_TRUE(PressEnterOn(box)) << c.thread << ": the box never took the keyboard";
        ASSERT_TRUE(program.WaitForEnd()) << c.thread << ": Enter on the box did not end the program";
        EXPECT_EQ(program.ExitCode(), 0xC0000005u);
        const std::string log = FaultLogText("Orvane");
        EXPECT_EQ(log.find(kHeadline), log.rfind(kHeadline)) << "more than one report:\n" << log;
        EXPECT_NE(log.find(text.substr(0, text.find("\r\n\r\nThis report"))), std::string::npos)
            << "the log does not hold what the box said:\n" << log;
    }
    ::DeleteFileA(FaultLogPath("Orvane").c_str());
    RemoveTree(folder);
}

} // namespace
