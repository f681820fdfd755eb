// The output options page in a toolkit wizard, driven by the real mouse and
// keyboard: what a first use shows, the example while the number is typed
// (quietly, no box at an empty field), a width out of range and a prefix no
// file name may hold keeping the user on the page, and Finish with overwrite
// on: the folder made level by level, the profile and the task filled, the
// job run to its end and the wizard closed.
#include "BatchPageTestSupport.h"

#include <string>
#include <vector>

#include "res/batch_format_ids.h"
#include "res/batch_pages_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tools/ConvertTask.h"
#include "tools/CurrentTask.h"
#include "tools/gui/ExtractPage.h"
#include "tools/gui/FormatSizePage.h"
#include "tools/gui/OutputOptionPage.h"

using namespace batchpages;

namespace {

// Each test builds its pages on the stack, lets RunWizard show them and drive them through a
// lambda that only records what it sees, and checks the records after the wizard has gone. The
// profile is then read back through the two Stored helpers.
class OutputOptionPageWindow : public RegistryFixture
{
protected:
    OutputOptionPageWindow() : RegistryFixture("OrvaneOutputPage") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        MoveTo(CPoint(5, 5));
    }
    void TearDown() override
    {
        // The tests point this global at a task on their own stack, which has gone by the time
        // TearDown runs. Clearing it keeps the next test from starting with a dangling pointer,
        // also when an ASSERT ended the body early.
        g_pCurrentTask = nullptr;
        RegistryFixture::TearDown();
    }

    // The section name has to match the one the page writes and the one the overwrite test seeds
    // through WriteProfileInt.
    std::string Section() const { return Base() + "\\Conversion Options"; }
    long StoredInt(const char* name) const { return StoredDword(Section(), name); }
    std::string StoredText(const char* name) const { return StoredString(Section(), name); }
};

TEST_F(OutputOptionPageWindow, FirstUseExampleAndRefusedFinishes)
{
    // Filled while the wizard is up and compared only after it has closed, so that a failed
    // expectation does not cut the driving short.
    struct Seen {
        std::string folder, prefix, number, example, exampleSix, exampleEmpty, exampleTooWide;
        bool title = false, prefixOff = false, warningHidden = false, prefixOnInSequence = false;
        bool noBoxWhileTyping = true, rangeBox = false, stayedAfterRange = false;
        std::string prefixMessage;
        bool stayedAfterPrefix = false, shot = false;
    } seen;
    // No current task is set in this test: the page has to show its defaults, the .jpg example
    // among them, without one.
    COutputOptionPage page;
    RunWizard({&page}, [&](HWND sheet) {
        seen.folder = ItemText(sheet, IDC_OUT_FOLDER);
        seen.prefix = ItemText(sheet, IDC_OUT_PREFIX);
        seen.number = ItemText(sheet, IDC_OUT_NUMBER);
        seen.example = ItemText(sheet, IDC_OUT_EXAMPLE);
        seen.title = Checked(sheet, IDC_OUT_BY_TITLE) && !Checked(sheet, IDC_OUT_BY_SEQUENCE);
        // The title mode does not use prefix and number, so both are disabled, though they already
        // hold their defaults.
        seen.prefixOff = !Enabled(sheet, IDC_OUT_PREFIX) && !Enabled(sheet, IDC_OUT_NUMBER);
        seen.warningHidden = !Visible(sheet, IDC_OUT_WARNING);
        seen.shot = SaveScreenArea(sheet, ShotPath("output-first-use.bmp"));

        // The sequence mode enables the prefix and number fields; the typing below needs them
        // enabled.
        ClickPageControl(sheet, IDC_OUT_BY_SEQUENCE);
        seen.prefixOnInSequence = Enabled(sheet, IDC_OUT_PREFIX) && Enabled(sheet, IDC_OUT_NUMBER);
        SelectAllAndType(PageItem(sheet, IDC_OUT_NUMBER), "6");
        seen.exampleSix = ItemText(sheet, IDC_OUT_EXAMPLE);
        // An emptied field gives no width, so the example keeps the last good one: it still reads
        // NewImage000001.jpg, as it did for 6.
        SelectAllAndType(PageItem(sheet, IDC_OUT_NUMBER), "");
        seen.noBoxWhileTyping = WaitForMessageBox(sheet, 6) == nullptr;
        seen.exampleEmpty = ItemText(sheet, IDC_OUT_EXAMPLE);
        // The digits arrive one by one: 2 is taken and shortens the example to NewImage01.jpg,
        // then 25 is refused. An example still at six digits would mean the typing had not been
        // followed.
        SelectAllAndType(PageItem(sheet, IDC_OUT_NUMBER), "25");
        seen.noBoxWhileTyping = seen.noBoxWhileTyping && WaitForMessageBox(sheet, 6) == nullptr;
        seen.exampleTooWide = ItemText(sheet, IDC_OUT_EXAMPLE);

        // What was passed over quietly while typing is refused here: Finish with 25 in the field
        // brings up a box, and Return dismisses it.
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        HWND box = WaitForMessageBox(sheet);
        seen.rangeBox = box != nullptr;
        if (box)
            Key(VK_RETURN);
        ::Sleep(300);
        // The pause before this gives a sheet that is wrongly closing the time to go. IsWindow
        // comes first, so that the page index is asked only of a sheet that still exists.
        seen.stayedAfterRange = ::IsWindow(sheet) && PageIndex(sheet) == 0;

        // A good width goes back in first, so that the colon in the prefix is the only thing left
        // for Finish to refuse.
        SelectAllAndType(PageItem(sheet, IDC_OUT_NUMBER), "5");
        SelectAllAndType(PageItem(sheet, IDC_OUT_PREFIX), "a:b");
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        box = WaitForMessageBox(sheet);
        // Without a box the message stays empty, and the search for its words below fails the
        // test.
        if (box) {
            seen.prefixMessage = MessageText(box);
            Key(VK_RETURN);
        }
        ::Sleep(300);
        seen.stayedAfterPrefix = ::IsWindow(sheet) && PageIndex(sheet) == 0;
    });
    EXPECT_EQ("C:\\ConvImages", seen.folder);
    EXPECT_EQ("NewImage", seen.prefix);
    EXPECT_EQ("4", seen.number);
    EXPECT_EQ("NewImage0001.jpg", seen.example);
    EXPECT_TRUE(seen.title);
    EXPECT_TRUE(seen.prefixOff);
    EXPECT_TRUE(seen.warningHidden);
    EXPECT_TRUE(seen.shot);
    EXPECT_TRUE(seen.prefixOnInSequence);
    EXPECT_EQ("NewImage000001.jpg", seen.exampleSix);
    EXPECT_TRUE(seen.noBoxWhileTyping);
    EXPECT_EQ("NewImage000001.jpg", seen.exampleEmpty);
    // "2" on the way to "25" is a good width; 25 itself keeps it.
    EXPECT_EQ("NewImage01.jpg", seen.exampleTooWide);
    EXPECT_TRUE(seen.rangeBox);
    EXPECT_TRUE(seen.stayedAfterRange);
    EXPECT_NE(std::string::npos, seen.prefixMessage.find("can't contain")) << seen.prefixMessage;
    EXPECT_TRUE(seen.stayedAfterPrefix);
    // Neither refused Finish reached the profile.
    EXPECT_EQ("<absent>", StoredText("Prefix"));
    // Like the text above, this is what reading back gives for a value that was not stored; the 5
    // typed before the second Finish must not be there either.
    EXPECT_EQ(-99999, StoredInt("Number"));
}

TEST_F(OutputOptionPageWindow, FinishWithOverwriteMakesTheFolderFillsTheTaskAndRunsTheJob)
{
    // A stored sequence choice does not survive into a new wizard.
    AfxGetApp()->WriteProfileInt("Conversion Options", "File Name Option", 2);
    const std::string temp = apptest::MakeTempFolder("orvane-output-page");
    const std::string input = temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    // Two levels below the temporary folder, neither made by the test, so Finish has to create a
    // and then b.
    const std::string folder = temp + "\\a\\b";

    CConvertTask task;
    task.m_files.AddTail(input.c_str());
    task.m_outputType = 1;
    g_pCurrentTask = &task;

    bool title = false, warning = false, controlsOff = false, shot = false, closed = false;
    COutputOptionPage page;
    RunWizard({&page}, [&](HWND sheet) {
        title = Checked(sheet, IDC_OUT_BY_TITLE);
        // The folder is typed before overwrite is ticked, because ticking it disables the folder
        // field.
        SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), folder.c_str());
        ClickPageControl(sheet, IDC_OUT_OVERWRITE);
        warning = Visible(sheet, IDC_OUT_WARNING);
        controlsOff = !Enabled(sheet, IDC_OUT_FOLDER) && !Enabled(sheet, IDC_OUT_BROWSE) &&
                      !Enabled(sheet, IDC_OUT_BY_TITLE) && !Enabled(sheet, IDC_OUT_BY_SEQUENCE);
        shot = SaveScreenArea(sheet, ShotPath("output-overwrite.bmp"));
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        // Finish also runs the job, so the sheet gets up to 200 rounds of 50 ms, ten seconds, to
        // close.
        for (int i = 0; i < 200 && ::IsWindow(sheet); i++)
            ::Sleep(50);
        closed = !::IsWindow(sheet);
    });
    EXPECT_TRUE(title);
    EXPECT_TRUE(warning);
    EXPECT_TRUE(controlsOff);
    EXPECT_TRUE(shot);
    EXPECT_TRUE(closed);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(folder.c_str()));
    // Overwrite is a name mode of its own, 3, next to the 2 of the numbered files. The folder
    // typed before its field was disabled still reaches the task.
    EXPECT_EQ(3, task.m_nameMode);
    EXPECT_STREQ(folder.c_str(), task.m_outputFolder);
    EXPECT_EQ(4, task.m_numberWidth);
    EXPECT_STREQ("NewImage", task.m_prefix);
    EXPECT_TRUE(task.IsFinished());
    // The profile does not get the overwrite mode: the task ran with 3, while the stored option is
    // 0 and the 2 seeded at the start is replaced.
    EXPECT_EQ(0, StoredInt("File Name Option"));
    EXPECT_EQ(folder, StoredText("Directory"));
    EXPECT_EQ("NewImage", StoredText("Prefix"));
    EXPECT_EQ(4, StoredInt("Number"));
    apptest::RemoveTree(temp);
}

TEST_F(OutputOptionPageWindow, FrameExtractionAllowsOnlyNumberedFiles)
{
    // The extraction page ahead of the output page is what differs from the first test, where the
    // title mode was ticked at the start.
    CExtractPage extract;
    COutputOptionPage page;
    bool sequence = false, othersOff = false, overwriteOff = false, prefixOn = false, folderOn = false;
    RunWizard({&extract, &page}, [&](HWND sheet) {
        // Straight to the last page: the extract page's own Next needs frames.
        ::SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
        ::Sleep(400);
        sequence = Checked(sheet, IDC_OUT_BY_SEQUENCE) && !Checked(sheet, IDC_OUT_BY_TITLE);
        othersOff = !Enabled(sheet, IDC_OUT_BY_TITLE) && !Enabled(sheet, IDC_OUT_BY_NAME);
        // Overwrite has to be unticked as well as disabled, or the page could still be in that
        // mode with no way for the user to leave it.
        overwriteOff = !Enabled(sheet, IDC_OUT_OVERWRITE) && !Checked(sheet, IDC_OUT_OVERWRITE);
        prefixOn = Enabled(sheet, IDC_OUT_PREFIX) && Enabled(sheet, IDC_OUT_NUMBER);
        folderOn = Enabled(sheet, IDC_OUT_FOLDER);
        ClickPageControl(sheet, IDC_OUT_BY_TITLE);  // disabled: nothing changes
        sequence = sequence && Checked(sheet, IDC_OUT_BY_SEQUENCE);
    });
    EXPECT_TRUE(sequence);
    EXPECT_TRUE(othersOff);
    EXPECT_TRUE(overwriteOff);
    EXPECT_TRUE(prefixOn);
    EXPECT_TRUE(folderOn);
    // Read after the wizard has closed and without a Finish, so the mode has to live in the page
    // object and not in its controls.
    EXPECT_EQ(2, page.GetNameMode());
}

TEST_F(OutputOptionPageWindow, SequenceExampleTakesTheChosenFormatsExtension)
{
    const std::string temp = apptest::MakeTempFolder("orvane-output-example");
    const std::string input = temp + "\\in.bmp";
    ASSERT_TRUE(apptest::WriteBmp(input, 8, 6, RGB(10, 200, 30)));
    const std::string folder = temp + "\\out";

    CConvertTask task;
    task.m_files.AddTail(input.c_str());
    g_pCurrentTask = &task;

    // Rows of the format list and the extension each writes; the last one
    // is the format the job then runs with.
    const struct {
        int row;
        const char* example;
        // The title mode replaces the extension, the file name mode appends to the whole name: for
        // row 3, example.bmp becomes example.png in one and example.bmp.png in the other.
        const char* titleEnd;  // the end of the title mode's label
        const char* nameEnd;   // and of the file name mode's
    } cases[] = {{3, "NewImage0001.png", "Ex: example.png", "Ex: example.bmp.png"},
                 {5, "NewImage0001.tga", "Ex: example.tga", "Ex: example.bmp.tga"},
                 {0, "NewImage0001.bmp", "Ex: example.bmp", "Ex: example.bmp.bmp"},
                 {1, "NewImage0001.jpg", "Ex: example.jpg", "Ex: example.bmp.jpg"},
                 {4, "NewImage0001.tif", "Ex: example.tif", "Ex: example.bmp.tif"}};
    const size_t count = sizeof(cases) / sizeof(cases[0]);
    std::vector<std::string> examples(count), titles(count), names(count);
    bool shot = false, closed = false;
    CFormatSizePage format;
    COutputOptionPage page;
    RunWizard({&format, &page}, [&](HWND sheet) {
        // Each round goes back, picks another format and comes forward again. Neighbouring cases
        // differ in extension, so a text left over from the round before fails.
        for (size_t i = 0; i < count; i++) {
            if (i > 0)
                ClickWindow(::GetDlgItem(sheet, ID_WIZBACK));
            ChooseRow(PageItem(sheet, IDC_FMT_FORMAT), cases[i].row);
            ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
            // The texts are read only once the output page is the current one.
            WaitFor([&] { return PageIndex(sheet) == 1; }, 30000);
            // Chosen in the first round only; the later examples depend on the page keeping the
            // sequence mode across Back and Next.
            if (i == 0)
                ClickPageControl(sheet, IDC_OUT_BY_SEQUENCE);
            examples[i] = ItemText(sheet, IDC_OUT_EXAMPLE);
            titles[i] = ItemText(sheet, IDC_OUT_BY_TITLE);
            names[i] = ItemText(sheet, IDC_OUT_BY_NAME);
        }
        shot = SaveScreenArea(sheet, ShotPath("output-example-tif.bmp"));
        // Typed after the loop, so the job runs once, with the last row's format, and writes
        // NewImage0001.tif into this folder.
        SelectAllAndType(PageItem(sheet, IDC_OUT_FOLDER), folder.c_str());
        ClickWindow(::GetDlgItem(sheet, ID_WIZFINISH));
        WaitFor([&] { return !::IsWindow(sheet); }, 30000);
        closed = !::IsWindow(sheet);
    });
    const auto endsWith = [](const std::string& text, const std::string& end) {
        // The size test has to come first: the subtraction is unsigned and would wrap for a text
        // shorter than the ending, and compare would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (size_t i = 0; i < count; i++) {
        EXPECT_EQ(cases[i].example, examples[i]) << "format row " << cases[i].row;
        EXPECT_TRUE(endsWith(titles[i], cases[i].titleEnd)) << titles[i];
        EXPECT_TRUE(endsWith(names[i], cases[i].nameEnd)) << names[i];
    }
    EXPECT_TRUE(shot);
    EXPECT_TRUE(closed);
    // The file the job wrote has the name the example showed.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((folder + "\\" + examples[count - 1]).c_str()))
        << examples[count - 1];
    apptest::RemoveTree(temp);
}

}  // namespace
