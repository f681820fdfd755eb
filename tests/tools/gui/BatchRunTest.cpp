// Batch jobs from start to end as a person runs them in the real program:
// pictures made by ImageMagick, put into the Image Basket from the
// browser's thumbnail menu (or, for frame extraction, the thumbnail menu
// alone), the wizard's pages filled in with clicks and keys, Finish, the
// progress dialog, and the files written checked with identify and compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/SampleNames.h"
#include "tests/tools/gui/ToolProgramSupport.h"

using namespace tooltest;

namespace {

// Wizard buttons of the system's property sheet.
const int kWizardNext = 0x3024;
const int kWizardFinish = 0x3025;
// The basket window's list and Process button.
const int kBasketListId = 110;
const int kProcessButton = 121;
// Controls of the pages.
const int kFormatCombo = 1003;
const int kResizeCheck = 1012;
const int kWidthEdit = 1005;
const int kHeightEdit = 1006;
const int kOutputFolderEdit = 1016;
const int kOutputByTitle = 1018;
const int kOutputByName = 1019;
const int kOutputBySequence = 1020;
const int kOutputPrefix = 1021;
const int kRotateAll = 1120;
const int kRotate90Cw = 1123;
const int kRotate180Cw = 1124;
const int kRotate90Ccw = 1125;
const int kRotateNext = 1073;

// The Process menu: "Email to Friends...", separator, "Resize Images...",
// "Convert...", "Watermark...", "Rotate...", "Auto Levels..."; the number
// of Downs that reach the entry from the freshly opened menu.
enum ProcessEntry { kResize = 2, kConvert = 3, kWatermark = 4, kRotate = 5, kAutoLevels = 6 };
const int kExtractList = 1115;

struct TopSearch
{
    DWORD pid;
    HWND frame;
    int id;
    HWND found;
};

BOOL CALLBACK MatchTopWithControl(HWND window, LPARAM param)
{
    TopSearch* s = reinterpret_cast<TopSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == s->pid && window != s->frame && ::IsWindowVisible(window) && FindDescendant(window, s->id)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// The program's top-level window (not the frame) that shows the control,
// once it shows: a wizard's first page has taken a starved machine more
// than ten seconds.
HWND WaitForWindowWithControl(const Program& program, HWND frame, int id, DWORD timeoutMs = 2 * kTimeoutMs)
{
    TopSearch search{program.Id(), frame, id, nullptr};
    WaitUntil([&] {
        search.found = nullptr;
        ::EnumWindows(MatchTopWithControl, (LPARAM)&search);
        return search.found != nullptr || program.HasEnded();
    }, timeoutMs);
    return search.found;
}

void ClickControl(HWND parent, int id)
{
    HWND control = FindDescendant(parent, id);
    if (control != nullptr)
        Click(CentreOf(ScreenRect(control)));
    ::Sleep(150);
}

// On the format page: PNG, the first format whose text starts with P (the
// page opens on the format chosen last time).
void ChoosePng(HWND sheet)
{
    ClickControl(sheet, kFormatCombo);
    Key(VK_ESCAPE);
    Key(VK_HOME);
    Key('P');
}

// Replaces a single-line edit's text as typed.
void TypeInto(HWND parent, int id, const std::string& text)
{
    ClickControl(parent, id);
    Key(VK_END);
    KeyEvent(VK_SHIFT, true);
    Key(VK_HOME);
    KeyEvent(VK_SHIFT, false);
    Key(VK_DELETE);
    uitest::TypeText(text.c_str());
}

// Scrolls the list with the wheel until the item shows, then double-clicks
// it.
void DoubleClickListItem(const Program& program, HWND list, int item)
{
    RECT shown = ScreenRect(list);
    RECT cell = {};
    for (int attempt = 0; attempt < 12; ++attempt) {
        RemoteBlock block(program.Id());
        cell = RECT{LVIR_ICON, 0, 0, 0};
        block.Send(list, LVM_GETITEMRECT, item, cell, &cell);
        ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
        if (cell.top >= shown.top && cell.bottom <= shown.bottom)
            break;
        MoveTo(CentreOf(shown));
        INPUT wheel = {};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = (DWORD)(cell.top < shown.top ? WHEEL_DELTA : -WHEEL_DELTA);
        SendOne(wheel);
        ::Sleep(200);
    }
    DoubleClick(CentreOf(cell));
    ::Sleep(300);
}

std::string ReadText(HWND control)
{
    char text[1024] = "";
    if (control)
        ::SendMessageA(control, WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
}

class BatchRunTest : public ToolProgramTest
{
protected:
    void SetUp() override
    {
        ToolProgramTest::SetUp();
        output = unixFolder + "-out";
        ASSERT_TRUE(RunQuiet("mkdir -p '" + output + "'"));
    }
    void TearDown() override
    {
        RunQuiet("rm -rf '" + output + "'");
        ToolProgramTest::TearDown();
    }

    // Selects all `count` thumbnails of the folder and puts them into the
    // basket from the thumbnail menu ("Add to Basket" is its second item).
    void AddToBasket(const Program& program, HWND frame, int count)
    {
        MenuOnEveryThumbnail(program, frame);
        SaveShot(frame, "basket-menu");
        Keys({VK_DOWN, VK_DOWN, VK_RETURN});
        HWND basket = FindDescendant(frame, kBasketListId);
        EXPECT_NE(basket, nullptr) << "no basket list";
        EXPECT_TRUE(WaitUntil([&] { return basket && ::SendMessageA(basket, LVM_GETITEMCOUNT, 0, 0) == count; }, 30000))
            << "the basket holds " << (basket ? ::SendMessageA(basket, LVM_GETITEMCOUNT, 0, 0) : -1) << " images";
        SaveShot(frame, "basket-filled");
    }

    // Opens the Process menu of the basket and picks an entry; the wizard
    // sheet once it shows the control of its first page.
    HWND StartProcess(const Program& program, HWND frame, ProcessEntry entry, int firstPageControl)
    {
        HWND process = FindDescendant(frame, kProcessButton);
        EXPECT_NE(process, nullptr) << "no Process button in the basket";
        if (process == nullptr)
            return nullptr;
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(process) != FALSE; }, 30000))
            << "Process stays off with images in the basket";
        Click(CentreOf(ScreenRect(process)));
        // The button drops the system's menu: keys sent before it shows
        // reach the basket instead.
        EXPECT_TRUE(WaitUntil([&] { return program.WindowOfClass("#32768") != nullptr; }, 30000))
            << "the Process menu did not open";
        // Down from no item reaches the first; the separator is skipped.
        for (int i = 0; i < entry; ++i)
            Key(VK_DOWN);
        Key(VK_RETURN);
        return WaitForWindowWithControl(program, frame, firstPageControl);
    }

    // Next until the output page shows; false when it did not.
    static bool ToOutputPage(HWND sheet)
    {
        const auto currentPage = [&] { return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); };
        for (int page = 0; page < 3 && !FindDescendant(sheet, kOutputFolderEdit); ++page) {
            const HWND shown = currentPage();
            ClickControl(sheet, kWizardNext);
            WaitUntil([&] { return currentPage() != shown; }, 30000);
        }
        return FindDescendant(sheet, kOutputFolderEdit) != nullptr;
    }

    // Next until the output page shows, its folder set to ours, Finish; then
    // waits for the wizard and the job to end.
    void FinishIntoOutput(const Program& program, HWND frame, HWND sheet, const char* shot,
                          const std::function<void(HWND)>& onOutputPage = nullptr)
    {
        ASSERT_TRUE(ToOutputPage(sheet)) << shot << ": no output page";
        TypeInto(sheet, kOutputFolderEdit, WindowsPathOf(output));
        EXPECT_TRUE(WaitUntil([&] { return ReadText(FindDescendant(sheet, kOutputFolderEdit)) == WindowsPathOf(output); }))
            << shot << ": " << ReadText(FindDescendant(sheet, kOutputFolderEdit));
        if (onOutputPage)
            onOutputPage(sheet);
        SaveShot(sheet, std::string(shot) + "-output-page");
        ClickControl(sheet, kWizardFinish);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(sheet) || !::IsWindowVisible(sheet); }, 30000))
            << shot << ": the wizard stayed open";
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }, 30000))
            << shot << ": the frame stayed disabled";
        EXPECT_TRUE(program.OtherWindows(frame).empty())
            << shot << ": left open " << ::testing::PrintToString(program.OtherWindows(frame));
    }

    std::string output;
};

TEST_F(BatchRunTest, ConvertWithResizeFromTheBasketWritesSmallerPngs)
{
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/a.png"));
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/b.png"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    AddToBasket(program, frame, 2);
    HWND sheet = StartProcess(program, frame, kConvert, kFormatCombo);
    ASSERT_NE(sheet, nullptr) << "no format page after Convert...";
    // While the wizard runs the basket opens no second tool.
    EXPECT_FALSE(::IsWindowEnabled(FindDescendant(frame, kProcessButton)));
    ChoosePng(sheet);
    ClickControl(sheet, kResizeCheck);
    TypeInto(sheet, kWidthEdit, "20");
    TypeInto(sheet, kHeightEdit, "15");
    SaveShot(sheet, "convert-format-page");
    FinishIntoOutput(program, frame, sheet, "convert");
    EXPECT_EQ((std::vector<std::string>{"a.png", "b.png"}), FilesIn(output));
    for (const char* name : {"a.png", "b.png"}) {
        const std::string result = output + "/" + name;
        EXPECT_EQ("PNG 20x15", Identify(result)) << name;
        // The quadrants stay where they were: red top left, yellow bottom right.
        EXPECT_EQ("255,0,0", PixelAt(result, 2, 2)) << name;
        EXPECT_EQ("255,255,0", PixelAt(result, 17, 12)) << name;
    }
    // The inputs are untouched.
    EXPECT_EQ("PNG 40x30", Identify(unixFolder + "/a.png"));
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// Pictures named in any language go into the basket and convert under
// their own names; numbered in sequence, their new names begin with a
// prefix in another language, set in the page's prefix box.
TEST_F(BatchRunTest, ConvertKeepsNamesInAnyLanguageAndNumbersUnderAPrefixInAnyLanguage)
{
    std::vector<std::string> titled;
    for (const SampleName& sample : kSampleNames) {
        ASSERT_TRUE(MakeQuadrants(unixFolder + "/" + sample.text + ".bmp"));
        titled.push_back(std::string(sample.text) + ".png");
    }
    std::sort(titled.begin(), titled.end());
    const int count = (int)std::size(kSampleNames);
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    AddToBasket(program, frame, count);

    HWND sheet = StartProcess(program, frame, kConvert, kFormatCombo);
    ASSERT_NE(sheet, nullptr) << "no format page after Convert...";
    ChoosePng(sheet);
    FinishIntoOutput(program, frame, sheet, "convert-names");
    EXPECT_EQ(titled, FilesIn(output));
    for (const std::string& name : titled)
        EXPECT_EQ("PNG 40x30", Identify(output + "/" + name)) << name;

    const std::string prefix = std::string(kSampleNames[2].text) + " " + kSampleNames[7].text + "-";
    const std::string titledOutput = output;
    output = unixFolder + "-numbered";
    ASSERT_TRUE(RunQuiet("mkdir -p '" + output + "'"));
    sheet = StartProcess(program, frame, kConvert, kFormatCombo);
    ASSERT_NE(sheet, nullptr) << "no format page after Convert...";
    ChoosePng(sheet);
    FinishIntoOutput(program, frame, sheet, "convert-sequence", [&](HWND page) {
        ClickControl(page, kOutputBySequence);
        ::SendMessageA(FindDescendant(page, kOutputPrefix), WM_SETTEXT, 0, (LPARAM)prefix.c_str());
    });
    const std::vector<std::string> numbered = FilesIn(output);
    EXPECT_EQ((size_t)count, numbered.size()) << ::testing::PrintToString(numbered);
    for (const std::string& name : numbered) {
        EXPECT_EQ(0u, name.find(prefix)) << name;
        EXPECT_EQ("PNG 40x30", Identify(output + "/" + name)) << name;
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
    RunQuiet("rm -rf '" + titledOutput + "'");
}

// Names the disk cannot hold, in fewer letters than the system's checks
// count: a prefix of 126 Greek letters before the number, or a picture's
// whole name of 83 Japanese letters and its extension before the output's.
// Finish refuses each with the reason while the naming can be changed, the
// wizard staying on its page, and nothing is written; named by their
// titles, which fit, the pictures are written whole.
TEST_F(BatchRunTest, ConvertRefusesOnItsPageNamesTooLongForTheDisk)
{
    const std::string title = Repeated("東京の写真", 16) + "東京の";
    const std::string prefix = Repeated("Ελλάδα", 21);
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/a.bmp"));
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/" + title + ".bmp"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    AddToBasket(program, frame, 2);
    HWND sheet = StartProcess(program, frame, kConvert, kFormatCombo);
    ASSERT_NE(sheet, nullptr) << "no format page after Convert...";
    ChoosePng(sheet);
    ASSERT_TRUE(ToOutputPage(sheet)) << "no output page";
    TypeInto(sheet, kOutputFolderEdit, WindowsPathOf(output));

    const struct
    {
        const char* what;
        int mode;           // the naming's radio button
        std::string says;   // in the message besides the disk's limit
    } cases[] = {
        {"a long prefix", kOutputBySequence, "260 bytes"},
        {"a long name and the output's extension", kOutputByName, "257 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickControl(sheet, c.mode);
        if (c.mode == kOutputBySequence)
            ::SendMessageA(FindDescendant(sheet, kOutputPrefix), WM_SETTEXT, 0, (LPARAM)prefix.c_str());
        ClickControl(sheet, kWizardFinish);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND window : program.Windows()) {
                char cls[32] = "";
                ::GetClassNameA(window, cls, sizeof cls);
                if (window != sheet && strcmp(cls, "#32770") == 0 && ::GetDlgItem(window, 0xFFFF) != nullptr)
                    box = window;
            }
            return box != nullptr || !::IsWindowVisible(sheet);
        }, kTimeoutMs));
        ASSERT_NE(nullptr, box) << "the job ran; it wrote " << ::testing::PrintToString(FilesIn(output));
        const std::string text = ReadText(::GetDlgItem(box, 0xFFFF));
        EXPECT_NE(std::string::npos, text.find("too long for the disk")) << text;
        EXPECT_NE(std::string::npos, text.find(c.says)) << text;
        SaveShot(box, std::string("names-too-long-") + (c.mode == kOutputBySequence ? "prefix" : "name"));
        ::SetForegroundWindow(box);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, kTimeoutMs));
        Key(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, kTimeoutMs));
        EXPECT_TRUE(::IsWindowVisible(sheet)) << "the wizard closed";
        EXPECT_NE(nullptr, FindDescendant(sheet, kOutputFolderEdit)) << "the wizard left its output page";
        EXPECT_TRUE(FilesIn(output).empty()) << ::testing::PrintToString(FilesIn(output));
    }

    ClickControl(sheet, kOutputByTitle);
    ClickControl(sheet, kWizardFinish);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(sheet) || !::IsWindowVisible(sheet); }, 30000))
        << "the wizard stayed open";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }, 30000));
    std::vector<std::string> expected = {"a.png", title + ".png"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, FilesIn(output));
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(BatchRunTest, WatermarkStampsTheTextAndLeavesTheRestOfThePicture)
{
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 160x120 xc:'rgb(90,90,90)' PNG24:'" + unixFolder + "/grey.png'"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    AddToBasket(program, frame, 1);
    // The watermark page opens on the stored text ("Copyright" at first) in
    // the top left corner.
    HWND sheet = StartProcess(program, frame, kWatermark, 1067);
    ASSERT_NE(sheet, nullptr) << "no watermark page after Watermark...";
    SaveShot(sheet, "watermark-page");
    FinishIntoOutput(program, frame, sheet, "watermark");
    const std::vector<std::string> files = FilesIn(output);
    ASSERT_EQ(1u, files.size()) << ::testing::PrintToString(files);
    const std::string result = output + "/" + files[0];
    EXPECT_NE(std::string::npos, Identify(result).find("160x120")) << Identify(result);
    // Text pixels in the top band, none in the bottom half.
    EXPECT_EQ("1", Measure(result, "%[fx:standard_deviation>0.001?1:0]", "160x30+0+0")) << "no watermark drawn";
    EXPECT_EQ("0", Measure(result, "%[fx:standard_deviation>0.001?1:0]", "160x60+0+60")) << "the lower half changed";
    EXPECT_EQ("90,90,90", PixelAt(result, 150, 110));
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(BatchRunTest, RotatePerFileAndForAllMatchesImageMagick)
{
    for (const char* name : {"1.png", "2.png"})
        ASSERT_TRUE(MakeQuadrants(unixFolder + "/" + name));
    // The page shows the angle the preview turns the outline by (clockwise
    // for "90 CW"); the job turns each file the same way.
    const struct
    {
        const char* what;
        bool forAll;
        std::vector<int> buttons;  // pressed in order; kRotateNext moves on
        int angles[2];             // the page's angle per file
    } cases[] = {
        {"per file", false, {kRotate90Cw, kRotateNext, kRotate180Cw}, {90, 180}},
        {"for all", true, {kRotate90Ccw}, {-90, -90}},
    };
    for (const auto& c : cases) {
        RunQuiet("rm -f '" + output + "'/*");
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenBrowser(program);
        ASSERT_NE(frame, nullptr);
        AddToBasket(program, frame, 2);
        HWND sheet = StartProcess(program, frame, kRotate, kRotate90Cw);
        ASSERT_NE(sheet, nullptr) << c.what << ": no rotate page after Rotate...";
        for (int button : c.buttons)
            ClickControl(sheet, button);
        // The box takes the shown angle as the one for all files.
        if (c.forAll)
            ClickControl(sheet, kRotateAll);
        SaveShot(sheet, std::string("rotate-page-") + (c.forAll ? "all" : "each"));
        // PNG keeps the pixels for the comparison.
        ClickControl(sheet, kWizardNext);
        HWND format = WaitForWindowWithControl(program, frame, kFormatCombo);
        ASSERT_EQ(sheet, format) << c.what;
        ChoosePng(sheet);
        FinishIntoOutput(program, frame, sheet, c.what);
        for (int i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "1" : "2";
            const std::string oracle = expected + "/" + name + "-" + (c.forAll ? "all" : "each") + ".png";
            const std::string turn = "-rotate " + std::to_string(c.angles[i]);
            ASSERT_TRUE(RunQuiet("/usr/bin/convert '" + unixFolder + "/" + name + ".png' " + turn + " PNG24:'" +
                                 oracle + "'"));
            const std::string result = output + "/" + name + ".png";
            EXPECT_EQ("identical", ComparePixels(result, oracle))
                << c.what << ", file " << name << " against convert " << turn << ": " << Identify(result)
                << ", top left " << PixelAt(result, 0, 0) << ", centre " << PixelAt(result, 15, 20) << "; written "
                << ::testing::PrintToString(FilesIn(output));
        }
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
}

TEST_F(BatchRunTest, AutoLevelsStretchesALowContrastPicture)
{
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 64x48 gradient:'rgb(100,100,100)-rgb(150,150,150)' PNG24:'" +
                         unixFolder + "/flat.png'"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    AddToBasket(program, frame, 1);
    HWND sheet = StartProcess(program, frame, kAutoLevels, kFormatCombo);
    ASSERT_NE(sheet, nullptr) << "no format page after Auto Levels...";
    ChoosePng(sheet);
    FinishIntoOutput(program, frame, sheet, "auto-levels");
    ASSERT_EQ((std::vector<std::string>{"flat.png"}), FilesIn(output));
    const std::string result = output + "/flat.png";
    EXPECT_EQ("PNG 64x48", Identify(result));
    // The input spans 100..150; the levelled output reaches far beyond both.
    const int low = atoi(Measure(result, "%[fx:int(255*minima)]").c_str());
    const int high = atoi(Measure(result, "%[fx:int(255*maxima)]").c_str());
    EXPECT_LT(low, 60) << "darkest " << low;
    EXPECT_GT(high, 200) << "lightest " << high;
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(BatchRunTest, ExtractFramesOneThreeAndFourOfASixPageTiff)
{
    const char* colours[] = {"red", "lime", "blue", "yellow", "cyan", "magenta"};
    std::string command = "/usr/bin/convert -size 40x30";
    for (const char* colour : colours)
        command += std::string(" xc:") + colour;
    ASSERT_TRUE(RunQuiet(command + " '" + unixFolder + "/pages.tif'"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    // The command is on once the list knows the file's frames.
    ASSERT_TRUE(WaitUntil([&] { return ItemText(program, frame, 0, 4) == "6"; }, 30000))
        << "frames column: " << ItemText(program, frame, 0, 4);
    // "&Extract Frames..." is the fourth item from the end of the menu.
    ThumbnailMenu(program, frame, 0);
    Keys({VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN});
    HWND sheet = WaitForWindowWithControl(program, frame, kExtractList);
    ASSERT_NE(sheet, nullptr) << "no extract page";
    // All six frames come checked once their thumbnails are made; a double
    // click unchecks one.
    HWND frames = FindDescendant(sheet, kExtractList);
    ASSERT_NE(frames, nullptr);
    auto checked = [&](int item) {
        return ((UINT)::SendMessageA(frames, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    ASSERT_TRUE(WaitUntil([&] {
        if (::SendMessageA(frames, LVM_GETITEMCOUNT, 0, 0) != 6)
            return false;
        for (int item = 0; item < 6; ++item)
            if (!checked(item))
                return false;
        return true;
    }, 30000)) << "the frame thumbnails never all came";
    for (int item : {1, 4, 5})
        DoubleClickListItem(program, frames, item);
    const auto kept = [](int item) { return item == 0 || item == 2 || item == 3; };
    WaitUntil([&] {
        for (int item = 0; item < 6; ++item)
            if (checked(item) != kept(item))
                return false;
        return true;
    });
    for (int item = 0; item < 6; ++item)
        EXPECT_EQ(kept(item), checked(item)) << "frame " << item + 1;
    SaveShot(sheet, "extract-page");
    // PNG on the format page.
    ClickControl(sheet, kWizardNext);
    ASSERT_NE(WaitForWindowWithControl(program, frame, kFormatCombo), nullptr);
    ChoosePng(sheet);
    FinishIntoOutput(program, frame, sheet, "extract");
    const std::vector<std::string> files = FilesIn(output);
    ASSERT_EQ(3u, files.size()) << ::testing::PrintToString(files);
    const char* wanted[] = {"red", "blue", "yellow"};
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string oracle = expected + "/frame" + std::to_string(i) + ".png";
        ASSERT_TRUE(RunQuiet(std::string("/usr/bin/convert -size 40x30 xc:") + wanted[i] + " PNG24:'" + oracle + "'"));
        EXPECT_EQ("identical", ComparePixels(output + "/" + files[i], oracle))
            << files[i] << " should be the " << wanted[i] << " page";
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
