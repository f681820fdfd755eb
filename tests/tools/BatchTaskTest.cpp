// The batch task model on real files made and checked by ImageMagick:
// numbering and progress of every kind (with a file that cannot be decoded),
// the records of failed loads, failed saves and taken output names, the
// overwrite mode keeping the input's format, depths for JPEG and GIF, the
// resize sizes and the fit-in-box canvas, the folder helpers and the check
// of an output folder, a cancel at random points that always ends with the
// worker joined, and a task deleted while its worker's thread is held.
#include "tools/AutoLevelsTask.h"
#include "tools/BatchTask.h"
#include "tools/ConvertTask.h"
#include "tools/ExtractFramesTask.h"
#include "tools/RotateTask.h"
#include "tools/WatermarkTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/AppImage.h"

using namespace batchtest;

namespace {

// The callbacks carry no context: one recorder for the running test.
struct ProgressLog {
    // The three callbacks hold this while they write. The tests read the fields without it, which
    // works because they do so after RunJob has waited for the worker.
    std::mutex lock;
    std::vector<std::pair<int32_t, int32_t>> calls;
    std::vector<std::string> paths;
    int starts = 0;
    int finishes = 0;
    uint8_t runningAtFinish = 0;
};
// Points at a log on the running test's stack. Attach sets it before the worker starts, and the
// log has to live until that worker has ended.
ProgressLog* g_log = nullptr;

void OnStart(CBatchTask*)
{
    std::lock_guard<std::mutex> hold(g_log->lock);
    ++g_log->starts;
}

// Records number and total as one pair, so that a test can compare the whole sequence of calls
// with a list such as {1, 3}, {2, 3}.
int32_t OnFile(int32_t number, int32_t total, const char* path)
{
    std::lock_guard<std::mutex> hold(g_log->lock);
    g_log->calls.emplace_back(number, total);
    g_log->paths.push_back(path);
    return 0;
}

// Keeps the running flag as it stands inside the callback. The tests expect 1 here and IsRunning()
// false after the wait, so the flag has to fall after this call and not before it.
void OnFinish(CBatchTask* task)
{
    std::lock_guard<std::mutex> hold(g_log->lock);
    ++g_log->finishes;
    g_log->runningAtFinish = task->m_running;
}

// Must come before StartWorker, since a job could otherwise begin without its callbacks. A loop
// that makes a new log for each case has to attach again for each case.
void Attach(CBatchTask& task, ProgressLog& log)
{
    g_log = &log;
    task.m_onStart = &OnStart;
    task.m_onFileProgress = &OnFile;
    task.m_onFinish = &OnFinish;
}

void SetOutput(CBatchTask& task, const ScratchDir& dir, const std::string& folder, int32_t mode, int32_t type)
{
    task.m_outputFolder = dir.Win(folder).c_str();
    task.m_nameMode = mode;
    task.m_prefix = "NewImage";
    // Pads the number with zeros to four digits: file 1 becomes NewImage0001.
    task.m_numberWidth = 4;
    task.m_outputType = type;
    // Resizing is off and the quality is 90 after this call, so a test that wants other values has
    // to set them afterwards or they are lost.
    task.m_resize = 0;
    task.m_jpegQuality = 90;
}

// The system's text for a Win32 error code, as a refusal names it.
std::string SystemText(DWORD error)
{
    // Starts empty so that a failed FormatMessageA gives an empty string and not stray bytes.
    // Inserts are ignored because no arguments are passed for them.
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                     sizeof text, nullptr);
    std::string result = text;
    // System messages end in a line break, which would keep the text from being found inside a
    // longer reason. The cast is needed because isspace is undefined for negative char values.
    while (!result.empty() && isspace(static_cast<unsigned char>(result.back())))
        result.pop_back();
    return result;
}

// Runs the job on its own worker thread, as the progress dialog does.
void RunJob(CBatchTask& task)
{
    // A failed ASSERT leaves this helper and not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(task.StartWorker());
    // After this wait the worker no longer writes, so the task's state and the log can be read
    // without a lock.
    task.WaitForWorker();
    EXPECT_FALSE(task.IsRunning());
    EXPECT_TRUE(task.IsFinished());
}

// Gives each test its own scratch folder with two good pictures and, between them, a file that
// cannot be decoded. The order of members and set-up steps matters: dir is built first, the
// constructor makes "in", then SetUp writes into it.
class BatchFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        Magick("/usr/bin/convert -size 64x48 gradient:red-blue " + Quote(dir.Unix("in/one.png")));
        Magick("/usr/bin/convert -size 40x30 -seed 3 plasma:fractal " + Quote(dir.Unix("in/three.bmp")));
        // The name says JPEG and the content is plain text, so the path is accepted as an input
        // and it is the decoding that fails.
        FILE* bad = fopen(dir.Unix("in/two.jpg").c_str(), "wb");
        ASSERT_NE(nullptr, bad);
        fputs("not a picture at all", bad);
        fclose(bad);
        MakeFolder(dir.Unix("out"));
    }
    static void SetUpTestSuite() {}

    // The order decides the numbers in the tests: the undecodable file is second of three, so that
    // a gap or a shift in the numbering behind it shows.
    std::vector<std::string> Inputs() const
    {
        return {dir.Win("in/one.png"), dir.Win("in/two.jpg"), dir.Win("in/three.bmp")};
    }
    ScratchDir dir;

public:
    // Runs before SetUp, whose first pictures already go into this folder.
    BatchFiles() { MakeFolder(dir.Unix("in")); }
};

// Convert, auto levels and watermark count the files that loaded, so three.bmp becomes number 2
// after two.jpg fails. Rotate counts by position in its list, so the same file stays number 3 and
// number 2 is left out. The total is 3 in both schemes.
TEST_F(BatchFiles, NumbersAndProgressOfEachKindWithAnUndecodableFile)
{
    struct Case {
        const char* kind;
        std::vector<std::string> saved;
        std::vector<std::pair<int32_t, int32_t>> progress;
    };
    const Case cases[] = {
        {"convert", {"NewImage0001.png", "NewImage0002.png"}, {{1, 3}, {2, 3}}},
        {"rotate", {"NewImage0001.png", "NewImage0003.png"}, {{1, 3}, {3, 3}}},
        {"auto levels", {"NewImage0001.png", "NewImage0002.png"}, {{1, 3}, {2, 3}}},
        {"watermark", {"NewImage0001.png", "NewImage0002.png"}, {{1, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Empties the folder between kinds, because the check below compares its whole listing
        // with the names of one kind.
        RemoveAll(dir.Unix("out"));
        MakeFolder(dir.Unix("out"));
        std::unique_ptr<CBatchTask> task;
        const std::string kind = c.kind;
        if (kind == "convert")
            task.reset(new CConvertTask);
        else if (kind == "auto levels")
            task.reset(new CAutoLevelsTask);
        else if (kind == "watermark")
            task.reset(new CWatermarkTask);
        else {
            // Kept under its own type until the items are in, because m_items is filled through
            // CRotateTask and not through the base pointer. The items are not deleted here.
            CRotateTask* rotate = new CRotateTask;
            for (const std::string& input : Inputs()) {
                RotateItem* item = new RotateItem;
                item->path = input.c_str();
                rotate->m_items.Add(item);
            }
            task.reset(rotate);
        }
        // Rotate has its paths in m_items already; the other kinds read them from m_files.
        if (kind != "rotate")
            for (const std::string& input : Inputs())
                task->m_files.AddTail(input.c_str());
        SetOutput(*task, dir, "out", 2, 4);
        ProgressLog log;
        Attach(*task, log);
        RunJob(*task);

        EXPECT_EQ(c.progress, log.calls);
        EXPECT_EQ(1, log.starts);
        EXPECT_EQ(1, log.finishes);
        // The finish callback saw the task still running, while RunJob has just checked that it no
        // longer is.
        EXPECT_EQ(1, log.runningAtFinish);
        EXPECT_EQ(c.saved, ListFolder(dir.Unix("out")));
        // One record for the file that failed to load. Its output stays empty because no save was
        // tried; failed saves and refused names carry the output path instead.
        ASSERT_EQ(1u, task->Failures().size());
        EXPECT_STREQ(Inputs()[1].c_str(), task->Failures()[0].path);
        EXPECT_TRUE(task->Failures()[0].output.IsEmpty());
        EXPECT_FALSE(task->Failures()[0].reason.IsEmpty());
    }
}

// The frame list decides which pages are written and in what order. Outputs are numbered by
// position in that list and not by page: page index 5 becomes NewImage0003.png.
TEST_F(BatchFiles, ExtractsChosenPagesEachEqualToItsPage)
{
    std::string pages;
    // Every page gets its own colour and its own place for the white mark, so a wrong page cannot
    // pass as the right one. Page 5, for example, is rgb(200,100,50) with the mark at columns 20
    // to 23 of 32.
    for (int i = 0; i < 6; ++i)
        pages += " \\( -size 32x24 'xc:rgb(" + std::to_string(40 * i) + ",100," + std::to_string(250 - 40 * i) +
                 ")' -fill white -draw 'rectangle " + std::to_string(i * 4) + ",2 " + std::to_string(i * 4 + 3) +
                 ",5' \\)";
    Magick("/usr/bin/convert" + pages + " -compress none " + Quote(dir.Unix("in/pages.tif")));
    CExtractFramesTask task;
    task.m_files.AddTail(dir.Win("in/pages.tif").c_str());
    // Indices count from 0, as in ImageMagick's pages.tif[5], which is the sixth page.
    for (int32_t frame : {0, 2, 5})
        task.m_frames.Add(frame);
    SetOutput(task, dir, "out", 2, 4);
    ProgressLog log;
    Attach(task, log);
    RunJob(task);

    // The total is the number of chosen frames, 3, although the job has a single source file.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(expected, log.calls);
    const int frames[] = {0, 2, 5};
    for (int i = 0; i < 3; ++i) {
        const std::string output = dir.Unix("out/NewImage000" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(0, DifferentPixels(output, dir.Unix("in/pages.tif[" + std::to_string(frames[i]) + "]")))
            << "output " << i + 1 << " is not page " << frames[i];
    }
    EXPECT_TRUE(task.Failures().empty());
}

// With no frames chosen there is nothing to do, with or without a source file. The job must still
// run through to its finish callback, since a caller waiting for that call would otherwise wait
// for good.
TEST_F(BatchFiles, EmptyExtractJobEndsAtOnce)
{
    for (bool withSource : {false, true}) {
        CExtractFramesTask task;
        if (withSource)
            task.m_files.AddTail(dir.Win("in/one.png").c_str());
        SetOutput(task, dir, "out", 2, 4);
        ProgressLog log;
        Attach(task, log);
        RunJob(task);
        EXPECT_TRUE(log.calls.empty()) << "with source " << withSource;
        EXPECT_EQ(1, log.finishes) << "with source " << withSource;
        EXPECT_TRUE(ListFolder(dir.Unix("out")).empty()) << "with source " << withSource;
    }
}

// A name counts as taken when an earlier file of the same job has it or when it is an input
// itself. In the first case a.bmp is saved as out/a.jpg, then a.png wants the same name and is
// refused.
TEST_F(BatchFiles, TakenOutputNamesAreRecordedNotOverwritten)
{
    struct Case {
        const char* what;
        std::vector<std::string> inputs;  // created as PNG pictures of distinct colours
        std::string folder;
        int32_t mode;
        int32_t type;
        std::vector<bool> saved;
    };
    // In the second case c.jpg would replace itself and is refused, while d.bmp becomes a new
    // d.jpg. The last case names the input folder in other letters and with a trailing dot, so
    // comparing the paths as plain text would not find the clash.
    const Case cases[] = {
        {"two titles alike", {"a.bmp", "a.png"}, "out", 0, 3, {true, false}},
        {"output folder is the input folder", {"c.jpg", "d.bmp"}, "in", 0, 3, {false, true}},
        {"full names into the input folder", {"e.png"}, "in", 1, 4, {true}},
        {"input folder spelled another way", {"f.jpg"}, "IN/.", 0, 3, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CConvertTask task;
        std::vector<std::string> before;
        // Shades rise by 80 for each input (10, 90), so two pictures of a case differ in content
        // as well as in name.
        int shade = 10;
        for (const std::string& name : c.inputs) {
            Magick("/usr/bin/convert -size 8x8  'xc:rgb(" + std::to_string(shade) + ",0,0)' " + Quote(dir.Unix("in/" + name)));
            shade += 80;
            task.m_files.AddTail(dir.Win("in/" + name).c_str());
            // The checksum is taken before the job and again after it; equal sums show that the
            // input's bytes were left alone, whether its save went through or was refused.
            std::string bytes;
            RunShell("md5sum " + Quote(dir.Unix("in/" + name)), &bytes);
            before.push_back(bytes);
        }
        SetOutput(task, dir, c.folder, c.mode, c.type);
        RunJob(task);
        size_t refused = 0;
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            std::string bytes;
            RunShell("md5sum " + Quote(dir.Unix("in/" + c.inputs[i])), &bytes);
            EXPECT_EQ(before[i], bytes) << c.inputs[i] << " was replaced";
            // Each input marked as not saved must account for one failure record, so the count
            // catches both a refusal too few and one too many.
            if (!c.saved[i])
                ++refused;
        }
        ASSERT_EQ(refused, task.Failures().size());
        for (const BatchFailure& failure : task.Failures())
            EXPECT_FALSE(failure.output.IsEmpty());
    }
}

// Mode 3 ignores both the output folder and the output type. The job asks for type 3 and "out",
// yet the PNG and the GIF keep their formats in place and "out" stays empty.
TEST_F(BatchFiles, OverwriteKeepsTheInputsFormat)
{
    Magick("/usr/bin/convert -size 80x60 gradient:white-green " + Quote(dir.Unix("in/photo.png")));
    Magick("/usr/bin/convert -size 80x60 gradient:white-green -type Palette " + Quote(dir.Unix("in/anim.gif")));
    // Photoshop files decode but cannot be written: the save fails and the
    // file stays as it was.
    Magick("/usr/bin/convert -size 80x60 gradient:white-green " + Quote(dir.Unix("in/layers.psd")));
    std::string before;
    RunShell("md5sum " + Quote(dir.Unix("in/layers.psd")), &before);
    CConvertTask task;
    task.m_files.AddTail(dir.Win("in/photo.png").c_str());
    task.m_files.AddTail(dir.Win("in/anim.gif").c_str());
    task.m_files.AddTail(dir.Win("in/layers.psd").c_str());
    SetOutput(task, dir, "out", 3, 3);
    task.m_resize = 1;
    // A negative colour means no canvas: the output is just the scaled picture. At width 40 an 80
    // x 60 picture becomes 40 x 30.
    task.m_backColor = -1;
    task.m_byWidth = 1;
    task.m_width = 40;
    task.m_resampleMode = 4;
    RunJob(task);
    ASSERT_EQ(1u, task.Failures().size());
    // In this mode the output path of a failed save is the input's own path.
    EXPECT_STREQ(dir.Win("in/layers.psd").c_str(), task.Failures()[0].output);
    std::string after;
    RunShell("md5sum " + Quote(dir.Unix("in/layers.psd")), &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ("PNG 40 30", Identify(dir.Unix("in/photo.png"), "%m %w %h"));
    EXPECT_EQ("GIF 40 30", Identify(dir.Unix("in/anim.gif"), "%m %w %h"));
    EXPECT_TRUE(ListFolder(dir.Unix("out")).empty());
}

// Each save that fails says what the system said stopped it, whatever the
// folder: the same words for every file would not tell a missing folder
// from one without rights.
TEST_F(BatchFiles, FailedSavesAreRecordedWithTheSystemsReason)
{
    // Puts a folder where the job wants its file: one.png saved with type 3 in mode 0 would be
    // taken\one.jpg.
    MakeFolder(dir.Unix("taken/one.jpg"));
    const struct {
        const char* name;
        std::string folder;  // the job's output folder, Windows form
        std::string output;
        // The first two cases expect the text of a Win32 error; the last expects the C library's
        // text for a path that is a folder.
        std::string says;  // the system's words for what stopped the write
    } cases[] = {
        {"a folder that does not exist", dir.Win("missing/deeper"), dir.Win("missing/deeper/one.jpg"),
         SystemText(ERROR_PATH_NOT_FOUND)},
        // The kernel's own folders take no new files, whoever asks.
        {"a folder that refuses new files", "Z:\\sys\\kernel", "Z:\\sys\\kernel\\one.jpg",
         SystemText(ERROR_ACCESS_DENIED)},
        {"the output name taken by a folder", dir.Win("taken"), dir.Win("taken/one.jpg"), strerror(EISDIR)},
    };
    // Without this folder the second case would fail for a path that is not there, and its check
    // for denied access would say nothing about rights.
    ASSERT_TRUE(IsDirectory("/sys/kernel")) << "the kernel's folders are not where Linux keeps them";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConvertTask task;
        task.m_files.AddTail(dir.Win("in/one.png").c_str());
        SetOutput(task, dir, "", 0, 3);
        // Set after SetOutput and over its value, because the cases hold complete Windows paths,
        // one of them outside the scratch folder that SetOutput builds its paths from.
        task.m_outputFolder = c.folder.c_str();
        ProgressLog log;
        Attach(task, log);
        RunJob(task);
        ASSERT_EQ(1u, task.Failures().size());
        EXPECT_STREQ(c.output.c_str(), task.Failures()[0].output);
        const std::string reason = (LPCSTR)task.Failures()[0].reason;
        // Searched for and not compared as a whole, so the reason may have other words around the
        // system's.
        EXPECT_NE(std::string::npos, reason.find(c.says)) << reason;
        // The file was loaded: its progress is still reported.
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 1}};
        EXPECT_EQ(expected, log.calls);
    }
    // A job does not make its output folder; CheckOutputFolder does that ahead of it.
    EXPECT_FALSE(Exists(dir.Unix("missing"))) << "the job made the folder it was refused";
}

// A JPEG comes out with 24 bits even from a palette picture. A GIF has at most 8: a true colour
// input is reduced to 8, and a 4-bit input keeps its 4.
TEST_F(BatchFiles, DepthFollowsTheOutputFormat)
{
    Magick("/usr/bin/convert -size 50x40 gradient:red-yellow -type Palette -colors 200 BMP3:" +
           Quote(dir.Unix("in/eight.bmp")));
    Magick("/usr/bin/convert -size 50x40 -seed 5 plasma:fractal -type TrueColor " + Quote(dir.Unix("in/true.png")));
    Magick("/usr/bin/convert -size 50x40 gradient:red-yellow -colors 12 -type Palette -depth 4 BMP3:" +
           Quote(dir.Unix("in/four.bmp")));
    struct Case {
        const char* input;
        int32_t type;
        const char* output;
        int expectedBits;  // as the library reads the output back
    };
    const Case cases[] = {
        {"eight.bmp", 3, "eight.jpg", 24},
        {"true.png", 2, "true.gif", 8},
        {"four.bmp", 2, "four.gif", 4},
    };
    for (const Case& c : cases) {
        // Shows that the input can be decoded, and gives the depth it had for the message of a
        // failed check.
        CAppImage source;
        ASSERT_TRUE(source.LoadByExtension(dir.Win(std::string("in/") + c.input).c_str())) << c.input;
        CConvertTask task;
        task.m_files.AddTail(dir.Win(std::string("in/") + c.input).c_str());
        SetOutput(task, dir, "out", 0, c.type);
        RunJob(task);
        CAppImage output;
        ASSERT_TRUE(output.LoadByExtension(dir.Win(std::string("out/") + c.output).c_str())) << c.output;
        EXPECT_EQ(c.expectedBits, output.BitsPerPixel()) << c.input << " (was " << source.BitsPerPixel() << ")";
        std::string colours = Identify(dir.Unix(std::string("out/") + c.output), "%k");
        // The number of distinct colours must fit the format: 256 for a GIF. The bound for the
        // JPEG is the number of 24-bit colours there are.
        EXPECT_LE(atoi(colours.c_str()), c.type == 2 ? 256 : 1 << 24) << c.output;
    }
}

// Without a canvas one side is given and the other follows the picture's shape: 400 x 300 at width
// 120 gives 90 rows, at height 120 gives 160 columns. A side never falls to 0: 1000 x 1 at width
// 100 would have 0.1 rows and gets 1.
TEST_F(BatchFiles, ResizeSizesAndFitInBoxCanvas)
{
    struct Case {
        int32_t width, height;  // the picture
        // With 1 the width is the given side, with 0 the height. The cases without a canvas leave
        // the other box side at 0.
        uint8_t byWidth;
        int32_t boxWidth, boxHeight;
        // Negative for no canvas, else a colour with red in the lowest byte: 0x0000FF is pure red.
        // With a colour the output has the full size of the box.
        int32_t backColor;
        const char* expected;  // "w h" of the output
    };
    const Case cases[] = {
        {400, 300, 1, 120, 0, -1, "120 90"},
        {400, 300, 0, 0, 120, -1, "160 120"},
        {1000, 333, 1, 100, 0, -1, "100 33"},
        {1000, 1, 1, 100, 0, -1, "100 1"},
        {400, 300, 1, 200, 200, 0, "200 200"},
        {400, 300, 1, 200, 200, 0x0000FF, "200 200"},
    };
    for (const Case& c : cases) {
        // Four of the cases share p400x300.png, so a job has to replace the output that an earlier
        // job left; if it were refused, the size read back would be the old one.
        const std::string name = "p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        Magick("/usr/bin/convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
               " gradient:white-gray " + Quote(dir.Unix("in/" + name)));
        CConvertTask task;
        task.m_files.AddTail(dir.Win("in/" + name).c_str());
        SetOutput(task, dir, "out", 0, 4);
        task.m_resize = 1;
        task.m_byWidth = c.byWidth;
        task.m_width = c.boxWidth;
        task.m_height = c.boxHeight;
        task.m_backColor = c.backColor;
        task.m_resampleMode = 4;
        RunJob(task);
        const std::string output = dir.Unix("out/" + name);
        EXPECT_EQ(c.expected, Identify(output, "%w %h")) << name << " back " << c.backColor;
        if (c.backColor >= 0) {
            // A 400 x 300 picture in a 200 x 200 box: 200 x 150 centred, bands
            // of 25 rows in the colour above and below.
            const Rgb pixels = ReadRgb(output);
            ASSERT_FALSE(pixels.bytes.empty());
            // First and last row of each band: the upper one covers rows 0 to 24, the picture rows
            // 25 to 174, and the lower band rows 175 to 199. Column 100 is the middle of the box.
            for (int y : {0, 24, 175, 199}) {
                const uint8_t* p = pixels.At(100, y);
                EXPECT_EQ(c.backColor & 0xFF, p[0]) << "row " << y;
                EXPECT_EQ((c.backColor >> 8) & 0xFF, p[1]) << "row " << y;
                EXPECT_EQ((c.backColor >> 16) & 0xFF, p[2]) << "row " << y;
            }
            // The gradient is white at its top, so the picture's first rows are bright, against a
            // red value of 0 in the black band above them.
            EXPECT_GT(pixels.At(100, 26)[0], 200) << "the picture starts at row 25";
        }
    }
}

// The save options must reach the encoder when m_resize is 0 too, which is how SetOutput leaves
// it.
TEST_F(BatchFiles, QualityAndCodecOptionsApplyWithoutResize)
{
    Magick("/usr/bin/convert -size 64x64 -seed 9 plasma:fractal " + Quote(dir.Unix("in/q.png")));
    CConvertTask task;
    task.m_files.AddTail(dir.Win("in/q.png").c_str());
    SetOutput(task, dir, "out", 0, 3);
    // Differs from the 90 that SetOutput gives, so reading 37 back shows that this setting was the
    // one used.
    task.m_jpegQuality = 37;
    task.m_formatOptions[2] = 16;  // progressive
    RunJob(task);
    EXPECT_EQ("JPEG 37", Identify(dir.Unix("out/q.jpg"), "%m %Q"));
    // ImageMagick names a progressive JPEG's interlace "JPEG" (else "None").
    EXPECT_EQ("JPEG", Identify(dir.Unix("out/q.jpg"), "%[interlace]"));
}

TEST(BatchFolders, FolderExistsAndCreateFolderPath)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("have"));
    FILE* file = fopen(dir.Unix("plain").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fclose(file);

    struct ExistsCase {
        std::string path;
        bool expected;
    };
    // A file is not a folder, a drive's root counts in either letter case, and an empty path does
    // not count. The names with * and ? would match "have" in a wildcard search, so such a pattern
    // must not pass as an existing folder.
    const ExistsCase exists[] = {
        {dir.Win("have"), true}, {dir.Win("plain"), false}, {dir.Win("none"), false},
        {"Z:\\", true},          {"z:\\", true},            {"Q:\\", false},
        {"", false},             {dir.Win("ha*"), false},   {dir.Win("hav?"), false},
    };
    for (const ExistsCase& c : exists)
        EXPECT_EQ(c.expected, FolderExists(c.path.c_str())) << c.path;

    struct CreateCase {
        std::string path;
        bool expected;
        std::string made;  // Unix path that must exist afterwards, "" for none
    };
    // A folder that exists already is a success, several levels are made in one call, and a
    // trailing backslash is accepted. A name without a root, a drive that is not there and a path
    // leading through a plain file are refused.
    const CreateCase creates[] = {
        {"abc", false, ""},
        {dir.Win("have"), true, dir.Unix("have")},
        {dir.Win("new\\deeper\\deepest"), true, dir.Unix("new/deeper/deepest")},
        {dir.Win("trail\\"), true, dir.Unix("trail")},
        {"Q:\\new\\dir", false, ""},
        {dir.Win("plain\\under"), false, ""},
    };
    for (const CreateCase& c : creates) {
        EXPECT_EQ(c.expected, CreateFolderPath(c.path.c_str())) << c.path;
        if (!c.made.empty())
            EXPECT_TRUE(IsDirectory(c.made)) << c.made;
    }
    // The refused relative name must not have been made in the current folder either.
    EXPECT_FALSE(Exists("abc"));
}

// The check a job's output folder passes before the job starts: made when
// missing, and refused, with the system's reason, when no file can go into
// it; nothing is left behind, and nothing is made where it was refused.
TEST(BatchFolders, CheckOutputFolderMakesTheFolderOrSaysWhyNoFileCanGoThere)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("have"));
    FILE* file = fopen(dir.Unix("plain").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fclose(file);
    ASSERT_TRUE(IsDirectory("/sys/kernel")) << "the kernel's folders are not where Linux keeps them";
    // The process id keeps test programs running side by side in one folder from using the same
    // name.
    const std::string relative = "orvane-relative-" + std::to_string(::GetCurrentProcessId());

    const struct {
        std::string path;
        bool writable;
        std::string reason;     // the whole reason when refused, "" for any
        std::string unixPath;   // the folder on disk, "" when none is to be looked at
    } cases[] = {
        {dir.Win("have"), true, "", dir.Unix("have")},
        {dir.Win("new\\deeper"), true, "", dir.Unix("new/deeper")},
        {"Z:\\", true, "", ""},
        // A folder of the kernel's: there, and no file can be made in it.
        {"Z:\\sys\\kernel", false, SystemText(ERROR_ACCESS_DENIED), ""},
        {"Z:\\sys\\orvane-output", false, SystemText(ERROR_ACCESS_DENIED), "/sys/orvane-output"},
        {dir.Win("plain\\under"), false, "", dir.Unix("plain/under")},
        {"Q:\\output", false, "", ""},
        // A relative name would be read against the current folder.
        {relative, false, "", relative},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // The brackets make the empty path visible in a failure's trace.
        SCOPED_TRACE("[" + c.path + "]");
        CString reason;
        EXPECT_EQ(c.writable, CheckOutputFolder(c.path.c_str(), &reason)) << (LPCSTR)reason;
        if (c.writable) {
            // The drive's root is left out here: it is not empty to begin with, so its listing
            // could not show what the check left.
            if (!c.unixPath.empty()) {
                EXPECT_TRUE(IsDirectory(c.unixPath));
                EXPECT_TRUE(ListFolder(c.unixPath).empty()) << "the check left a file behind";
            }
            continue;
        }
        EXPECT_FALSE(reason.IsEmpty());
        if (!c.reason.empty())
            EXPECT_EQ(c.reason, (LPCSTR)reason);
        if (!c.unixPath.empty())
            EXPECT_FALSE(Exists(c.unixPath)) << "made although refused";
    }
    // Tidies up the current folder in case the check did make the relative folder. When it did
    // not, the call fails and nothing changes.
    rmdir(relative.c_str());
}

// ---- Cancel ----

std::atomic<int> g_filesDone{0};

// The counter is atomic because the job raises it while the test's own thread may read it.
int32_t CountFile(int32_t, int32_t, const char*)
{
    ++g_filesDone;
    return 0;
}

// The performance counter resolves far less than a millisecond, which the random delays below
// need; tick counts and Sleep move in steps of several milliseconds.
double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The folders the stress tasks read and write: one picture in, none out.
void MakeStressFolders(const ScratchDir& dir)
{
    MakeFolder(dir.Unix("in"));
    MakeFolder(dir.Unix("out"));
    Magick("/usr/bin/convert -size 300x200 -seed 4 plasma:fractal " + Quote(dir.Unix("in/a.png")));
}

// Builds one of three kinds of job, with the same picture queued four times and no callbacks but
// the file counter. Numbered names keep the four outputs apart, and the run number in the prefix
// (r12_) keeps those of different runs apart.
std::unique_ptr<CBatchTask> StressTask(int kind, const ScratchDir& dir, int run)
{
    std::unique_ptr<CBatchTask> task;
    switch (kind) {
    case 0:
        task.reset(new CConvertTask);
        break;
    case 1:
        task.reset(new CAutoLevelsTask);
        break;
    default:
        task.reset(new CWatermarkTask);
        break;
    }
    for (int i = 0; i < 4; ++i)
        task->m_files.AddTail(dir.Win("in/a.png").c_str());
    task->m_outputFolder = dir.Win("out").c_str();
    task->m_nameMode = 2;
    task->m_prefix = ("r" + std::to_string(run) + "_").c_str();
    task->m_outputType = 1;
    task->m_resize = 1;
    task->m_backColor = -1;
    task->m_width = 150;
    task->m_resampleMode = 4;
    task->m_onFileProgress = &CountFile;
    return task;
}

// Cancels the task the file callback belongs to once g_cancelAfter files
// are done: a cancel that reaches the worker at a known point of its job.
CBatchTask* g_cancelling = nullptr;
// At -1 no count can match, since g_filesDone starts at 0 and is raised before it is compared.
int g_cancelAfter = -1;

int32_t CountFileAndCancel(int32_t, int32_t, const char*)
{
    // Compares the raised value for equality, so Cancel is called once per job. It is called from
    // inside the job's own callback: a Cancel that waited for the job to end would never return.
    if (++g_filesDone == g_cancelAfter)
        g_cancelling->Cancel();
    return 0;
}

// The state a task must be in after WaitForWorker, however it was cancelled: not running, marked
// finished, no picture still held, and no failure recorded for the file it was stopped in.
void ExpectEndedJoined(CBatchTask& task, const std::string& what)
{
    EXPECT_EQ(0, task.m_running.load()) << what;
    EXPECT_EQ(1, task.m_finished.load()) << what;
    EXPECT_EQ(nullptr, task.m_image) << what;
    EXPECT_TRUE(task.Failures().empty()) << what << ": a cancel is no failure";
}

TEST(BatchCancel, CancelBeforeDuringAndAfterAJobStopsItAtOnceAndEndsJoined)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeStressFolders(dir);
    // Goes up with every task of the test, so no job meets output names of an earlier one.
    int run = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const std::string name = "kind " + std::to_string(kind);
        // Before the worker begins: no file is touched.
        {
            std::unique_ptr<CBatchTask> task = StressTask(kind, dir, run++);
            g_filesDone = 0;
            // The start must not clear this request. StartWorker still succeeds, and the worker
            // ends in the usual finished state without having touched a file.
            task->Cancel();
            ASSERT_TRUE(task->StartWorker());
            task->WaitForWorker();
            ExpectEndedJoined(*task, name + ", cancelled before the start");
            EXPECT_EQ(0, g_filesDone.load()) << name;
        }
        // After the k-th file: no later file is begun.
        for (int after = 1; after <= 4; ++after) {
            std::unique_ptr<CBatchTask> task = StressTask(kind, dir, run++);
            g_filesDone = 0;
            // Set before the start because the callback reads both variables without a lock.
            g_cancelling = task.get();
            g_cancelAfter = after;
            // Takes the place of the plain counter that StressTask set; this one counts as well.
            task->m_onFileProgress = &CountFileAndCancel;
            ASSERT_TRUE(task->StartWorker());
            task->WaitForWorker();
            ExpectEndedJoined(*task, name + ", cancelled after file " + std::to_string(after));
            // A cancel in the callback of file 2 must leave the count at 2. With 4 the request
            // comes on the last file, when no other is left to stop.
            EXPECT_EQ(after, g_filesDone.load()) << name;
        }
        // After the job's end: nothing changes.
        {
            std::unique_ptr<CBatchTask> task = StressTask(kind, dir, run++);
            g_filesDone = 0;
            ASSERT_TRUE(task->StartWorker());
            task->WaitForWorker();
            task->Cancel();
            ExpectEndedJoined(*task, name + ", cancelled after the end");
            EXPECT_EQ(4, g_filesDone.load()) << name;
        }
    }
    // The task it pointed to has been deleted, so nothing may be left to cancel through it.
    g_cancelling = nullptr;
    g_cancelAfter = -1;
}

// Cancels at whatever point a busy wait of random length reaches, so that
// some fall inside a file: every one ends joined, however fast the machine.
TEST(BatchCancel, CancelAtRandomPointsAlwaysEndsJoined)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeStressFolders(dir);
    // The longest of one full job of each kind sets the scale for the delays, so that they fit the
    // speed of the machine.
    double longest = 0.0;
    for (int kind = 0; kind < 3; ++kind) {
        // Numbers from 1000 up keep these outputs apart from those of runs 0 to 299 below.
        std::unique_ptr<CBatchTask> task = StressTask(kind, dir, 1000 + kind);
        const double start = Seconds();
        ASSERT_TRUE(task->StartWorker());
        task->WaitForWorker();
        longest = std::max(longest, Seconds() - start);
    }
    // A fixed seed repeats the same sequence of fractions from run to run; the delays themselves
    // still scale with the measured time.
    std::mt19937 random(17);
    // Reaches a fifth beyond the longest job, so that some cancels can also come after the end.
    std::uniform_real_distribution<double> delay(0.0, longest * 1.2);
    for (int run = 0; run < 300; ++run) {
        std::unique_ptr<CBatchTask> task = StressTask(run % 3, dir, run);
        ASSERT_TRUE(task->StartWorker());
        const double until = Seconds() + delay(random);
        // Spins because Sleep would round the short delays to the system's timer steps and leave
        // most points of a job untried.
        while (Seconds() < until) {
        }
        task->Cancel();
        task->WaitForWorker();
        ASSERT_EQ(0, task->m_running.load()) << "run " << run;
        ASSERT_EQ(1, task->m_finished.load()) << "run " << run;
        ASSERT_EQ(nullptr, task->m_image) << "run " << run;
        EXPECT_TRUE(task->Failures().empty()) << "run " << run << ": a cancel is no failure";
    }
}

TEST(BatchCancel, DeletingARunningTaskStopsItsWorkerFirst)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("in"));
    Magick("/usr/bin/convert -size 400x300 -seed 8 plasma:fractal " + Quote(dir.Unix("in/a.png")));
    for (int run = 0; run < 20; ++run) {
        // A bare pointer, because the delete below is what the test is about.
        CRotateTask* task = new CRotateTask;
        for (int i = 0; i < 5; ++i) {
            RotateItem* item = new RotateItem;
            item->path = dir.Win("in/a.png").c_str();
            item->angle = 33.0f;
            task->m_items.Add(item);
        }
        // The outputs go beside the input, but their prefix keeps them off a.png, which every run
        // reads again.
        task->m_outputFolder = dir.Win("in").c_str();
        task->m_nameMode = 2;
        task->m_prefix = "gone";
        task->m_outputType = 4;
        ASSERT_TRUE(task->StartWorker());
        // Waits of 0 to 4 milliseconds let the delete meet the worker at different stages, from
        // hardly begun to well into the items.
        Sleep(run % 5);
        delete task;  // must cancel and join before the items go
    }
}

// A worker that has reported its end but whose thread goes on, held (as
// by a network folder that does not answer, or a loader that does not let
// the thread end) until the test lets it go.
HANDLE g_releaseWorker = nullptr;
// 0 before the worker has come this far, 1 once it has reported its end and is held, 2 once it has
// been let go.
std::atomic<int> g_heldStage{0};

void HeldWorker(CBatchTask* task)
{
    // These two calls leave the task looking finished while its thread is still alive. A
    // destructor that trusted the finished flag would return too early; it has to wait for the
    // thread.
    task->BeginRun();
    task->EndRun();
    // Nothing of the task is touched from here on.
    g_heldStage = 1;
    ::WaitForSingleObject(g_releaseWorker, INFINITE);
    g_heldStage = 2;
}

// Shared by the test and the probing thread. The window and the thread id are filled in before
// that thread starts, and its three results are read after it has ended; "deleting" is the one
// field that changes hands in between, hence atomic.
struct HeldProbe {
    HWND window;
    DWORD deleter;
    std::atomic<bool> deleting{false};
    bool answered = false;
    std::string text;
    bool heldWhileAnswering = false;
};

// Watches from a third thread, since the deleting thread is inside delete and the worker is held.
// It must release the worker whatever the probe finds, or the delete would never return.
DWORD WINAPI ProbeWhileHeld(LPVOID parameter)
{
    HeldProbe* probe = static_cast<HeldProbe*>(parameter);
    // Gives up after 30 seconds. The signed difference below still works when the tick count
    // wraps: at 4294967000 with an end of 100 it is -396, so the wait goes on.
    const DWORD end = ::GetTickCount() + 30000;
    while ((!probe->deleting || g_heldStage != 1) && static_cast<int>(::GetTickCount() - end) < 0)
        ::Sleep(5);
    // A thread whose windows answer serves this within moments; one stuck
    // in a wait that handles no messages never does.
    char text[64] = "";
    DWORD_PTR length = 0;
    // A message sent to another thread's window is served only when that thread handles messages.
    // If it does not do so within 10 seconds the call returns 0, and the test fails instead of
    // hanging.
    probe->answered = ::SendMessageTimeoutA(probe->window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                            SMTO_NORMAL, 10000, &length) != 0;
    probe->text = text;
    // Read before the worker is released, which proves that the answer came during the wait. The
    // quit is posted before the release too, so that it arrives while the delete is still waiting.
    probe->heldWhileAnswering = g_heldStage == 1;
    // The program is closed meanwhile.
    ::PostThreadMessageA(probe->deleter, WM_QUIT, 7, 0);
    ::SetEvent(g_releaseWorker);
    return 0;
}

TEST(BatchCancel, DeletingATaskWhoseWorkerIsHeldKeepsItsThreadsWindowsAnswering)
{
    // A manual-reset event, not set at first: once set it stays set, so the release is not lost
    // even if the worker has not reached its wait yet.
    g_releaseWorker = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, g_releaseWorker);
    g_heldStage = 0;
    HeldProbe probe;
    // Belongs to the thread that creates it, which is also the thread that will delete the task.
    // It is made without the visible style and so does not appear on screen.
    probe.window = ::CreateWindowA("STATIC", "still answering", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, probe.window);
    probe.deleter = ::GetCurrentThreadId();
    HANDLE prober = ::CreateThread(nullptr, 0, &ProbeWhileHeld, &probe, 0, nullptr);
    ASSERT_NE(nullptr, prober);

    CConvertTask* task = new CConvertTask;
    // Replaces the job's normal worker, so this task needs neither input files nor an output
    // folder.
    task->m_workerProc = &HeldWorker;
    ASSERT_TRUE(task->StartWorker());
    // Set just ahead of the delete. A probe sent in the moment between is not lost: it waits until
    // this thread handles messages inside the delete.
    probe.deleting = true;
    delete task;
    // Read straight after the delete, before anything else waits, so that a 2 shows the worker was
    // past its hold by the time the delete returned.
    const int stageAfterDelete = g_heldStage;

    ::WaitForSingleObject(prober, INFINITE);
    ::CloseHandle(prober);
    EXPECT_TRUE(probe.answered) << "the deleting thread's window did not answer while the worker was held";
    EXPECT_EQ("still answering", probe.text);
    EXPECT_TRUE(probe.heldWhileAnswering);
    EXPECT_EQ(2, stageAfterDelete) << "the delete returned while the worker's thread went on";
    // A wait that handles messages must not swallow a quit meant for the main loop. The value 7
    // shows it is the one the prober posted, and taking it out keeps it from reaching a later test
    // on this thread.
    MSG quit;
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && quit.wParam == 7)
        << "the quit that came during the wait was lost";
    ::DestroyWindow(probe.window);
    ::CloseHandle(g_releaseWorker);
    g_releaseWorker = nullptr;
}

// The same early cancel with the callbacks attached. RunJob still expects a finished task, yet no
// progress is reported, no failure is recorded and no file is written.
TEST(BatchCancel, CancelBeforeTheWorkerStartsIsNotLost)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    MakeFolder(dir.Unix("in"));
    Magick("/usr/bin/convert -size 16x16 xc:red " + Quote(dir.Unix("in/a.png")));
    CConvertTask task;
    task.m_files.AddTail(dir.Win("in/a.png").c_str());
    task.m_outputFolder = dir.Win("in").c_str();
    task.m_nameMode = 0;
    // In mode 0 with this type a.png would become a.bmp in the same folder, the file looked for at
    // the end.
    task.m_outputType = 1;
    task.Cancel();
    ProgressLog log;
    Attach(task, log);
    RunJob(task);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(task.Failures().empty());
    EXPECT_FALSE(Exists(dir.Unix("in/a.bmp")));
}

}  // namespace
