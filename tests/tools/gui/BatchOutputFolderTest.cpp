// The output page's Finish with a folder no job could write into, typed as
// the user types it: the page says which folder and why before any file is
// tried, keeps the user there with the folder box to mend, and runs nothing.
#include "BatchPageTestSupport.h"

#include <string.h>
#include <string>

#include "res/batch_pages_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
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

TEST_F(BatchOutputFolder, AFolderThatCannotBeWrittenIsRefusedWithItsNameAndTheReason)
{
    const std::string input = m_temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    // A regular file where a folder level has to be: no one can make it,
    // not even an administrator, on any host.
    const std::string file = m_temp + "\\notes.txt";
    ASSERT_TRUE(apptest::WriteBmp(file, 2, 2, RGB(0, 0, 0)));
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"a file in the way", file + "\\out"},
        {"a file in the way, two levels down", file + "\\out\\deeper"},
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
            SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), c.folder.c_str());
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
        EXPECT_NE(std::string::npos, message.find(c.folder)) << "the folder is not named: " << message;
        // The system's reason follows the folder's name.
        const size_t after = message.find(c.folder);
        EXPECT_TRUE(after != std::string::npos &&
                    message.find_first_not_of(" \r\n", after + c.folder.size()) != std::string::npos)
            << "no reason: " << message;
        EXPECT_TRUE(focusBack);
        EXPECT_TRUE(stayed);
        EXPECT_STREQ("", task.m_outputFolder) << "the job was given the folder";
        EXPECT_TRUE(task.Failures().empty()) << "the job tried the files";
        g_pCurrentTask = nullptr;
    }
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
        WaitFor([&] { return !::IsWindow(box); }, 10000);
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

}  // namespace
