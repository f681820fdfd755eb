// The format and size page's values away from its window: what a first use
// loads, how the stored values become the task's settings (interpolation
// codes, format rows, the background colour), the option dialogs' radio
// values, all through the real profile of an application object; and a
// job run with stored codec words, its files read back by ImageMagick.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <string>

#include "framework/App.h"
#include "res/batch_format_ids.h"
#include "tools/ConvertTask.h"
#include "tools/FormatSizeSettings.h"
#include "tests/tools/BatchTestSupport.h"

namespace {

// Follows the format and size settings from the registry profile to the fields of a CConvertTask.
// LoadFormatSizeValues reads the page's values, the four OptionsLoadOrStore functions move codec
// words between the profile and the global g_codecOptions, and ApplyFormatSizeToTask turns both
// into task settings. Tests that touch the profile use the fixture, which clears its key and
// resets that global; the others work on values in memory. One test runs real jobs and asks
// ImageMagick what was saved.
std::string UniqueTitle()
{
    char title[64];
    snprintf(title, sizeof(title), "OrvaneFormatSizeTest-%lu", (unsigned long)::GetCurrentProcessId());
    return title;
}

class FormatSizeProfile : public ::testing::Test
{
protected:
    FormatSizeProfile() : m_title(UniqueTitle()), m_app(m_title.c_str()) {}
    void SetUp() override
    {
        // Has to come before any profile call, so that the values go to the registry under Key()
        // and the deletes in SetUp and TearDown reach them.
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, Key().c_str());
        // The codec options are one global for the whole program, so without this reset a test
        // would start with the words the previous one left.
        g_codecOptions = CodecOptionValues();
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, Key().c_str()); }
    std::string Key() const { return "Software\\" + m_title; }

    // Declared before m_app because the constructor passes this string's characters to it, and
    // members are built in the order of declaration.
    std::string m_title;
    CWinApp m_app;
};

TEST_F(FormatSizeProfile, FirstUseGivesBitmapUnresizedBilinearCentre)
{
    const FormatSizeValues v = LoadFormatSizeValues(&m_app);
    EXPECT_EQ(0, v.format);
    EXPECT_EQ(0, v.resize);
    EXPECT_EQ(120, v.width);
    EXPECT_EQ(120, v.height);
    EXPECT_EQ(0u, v.backColor);
    EXPECT_EQ(0, v.useBackColor);
    EXPECT_EQ(1, v.byWidth);
    EXPECT_EQ(0, v.byHeight);
    // This is a row of the interpolation list, not a resize mode. The task below also gets 2, but
    // only because row 2 happens to map to mode 2; row 3, for example, maps to 4.
    EXPECT_EQ(2, v.algorithm);
    EXPECT_STREQ("Bilinear 2 (pixel center)", InterpolationNames[v.algorithm]);

    GifOptionsLoadOrStore(false, &m_app);
    JpegOptionsLoadOrStore(false, &m_app);
    PngOptionsLoadOrStore(false, &m_app);
    TiffOptionsLoadOrStore(false, &m_app);
    EXPECT_EQ(70, g_codecOptions.jpegQuality);

    CConvertTask task;
    ApplyFormatSizeToTask(v, g_codecOptions, &task);
    EXPECT_EQ(2, task.m_resampleMode);
    EXPECT_EQ(1, task.m_outputType);  // BMP
    // The stored colour is 0, which is black, but useBackColor is 0, so the task gets -1 for no
    // background.
    EXPECT_EQ(-1, task.m_backColor);
    EXPECT_EQ(1, task.m_byWidth);
    EXPECT_EQ(0, task.m_byHeight);
    EXPECT_EQ(0, task.m_resize);
    EXPECT_EQ(120, task.m_width);
    EXPECT_EQ(120, task.m_height);
    EXPECT_EQ(70, task.m_jpegQuality);
}

TEST(FormatSizeValuesTable, InterpolationIndexGivesResizeMode)
{
    const struct {
        // Rows and modes run in different orders, and rows 1 and 2 share mode 2, so a mode cannot
        // be turned back into its row.
        int algorithm, mode;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 5}, {5, 3}, {6, 6}, {7, 8},
                 // a stored value no entry has falls back to the default entry
                 {-1, 2}, {8, 2}, {1000, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.mode, ResampleModeForAlgorithm(c.algorithm)) << c.algorithm;
        FormatSizeValues v;
        v.algorithm = c.algorithm;
        CConvertTask task;
        ApplyFormatSizeToTask(v, CodecOptionValues(), &task);
        EXPECT_EQ(c.mode, task.m_resampleMode) << c.algorithm;
    }
}

// The profile holds a row of the format table, not an image type: row 1 is JPEG with type 3, row 2
// is GIF with type 2. The valid rows are 0 to 11, and a value outside them loads as row 0, so
// indexing kOutputFormatTable with the loaded format stays in range.
TEST_F(FormatSizeProfile, StoredFormatRowGivesImageTypeAndOutputName)
{
    const struct {
        int stored;
        int row;
        int imageType;
        // Set for rows 1 to 4: JPEG, GIF, PNG and TIFF, the formats that have an
        // OptionsLoadOrStore function.
        int hasOptions;
        const char* name;  // of C:\in\photo.bmp, named by its title
    } cases[] = {{0, 0, 1, 0, "D:\\out\\photo.bmp"},    {1, 1, 3, 1, "D:\\out\\photo.jpg"},
                 {2, 2, 2, 1, "D:\\out\\photo.gif"},    {3, 3, 4, 1, "D:\\out\\photo.png"},
                 {4, 4, 6, 1, "D:\\out\\photo.tif"},    {5, 5, 7, 0, "D:\\out\\photo.tga"},
                 {6, 6, 8, 0, "D:\\out\\photo.pcx"},    {7, 7, 9, 0, "D:\\out\\photo.wbmp"},
                 {8, 8, 10, 0, "D:\\out\\photo.wmf"},   {9, 9, 15, 0, "D:\\out\\photo.ras"},
                 {10, 10, 14, 0, "D:\\out\\photo.pnm"}, {11, 11, 13, 0, "D:\\out\\photo.pgx"},
                 // outside the table: the first row, never a type of nothing
                 {12, 0, 1, 0, "D:\\out\\photo.bmp"},   {-1, 0, 1, 0, "D:\\out\\photo.bmp"},
                 {99, 0, 1, 0, "D:\\out\\photo.bmp"}};
    for (const auto& c : cases) {
        m_app.WriteProfileInt("Conversion Options", "Format", c.stored);
        const FormatSizeValues v = LoadFormatSizeValues(&m_app);
        EXPECT_EQ(c.row, v.format) << c.stored;
        EXPECT_EQ(c.hasOptions, kOutputFormatTable[v.format].hasOptions) << c.stored;
        CConvertTask task;
        task.m_outputFolder = "D:\\out";
        // Mode 0 names the output after the source's title, so the number 1 passed to
        // MakeOutputName does not show up in the name.
        task.m_nameMode = 0;
        ApplyFormatSizeToTask(v, CodecOptionValues(), &task);
        EXPECT_EQ(c.imageType, task.m_outputType) << c.stored;
        EXPECT_STREQ(c.name, static_cast<LPCSTR>(task.MakeOutputName("C:\\in\\photo.bmp", 1))) << c.stored;
    }
}

TEST(FormatSizeValuesTable, BackgroundColourOnlyWhenUsed)
{
    const struct {
        int use;
        COLORREF color;
        // -1 cannot clash with a real colour, since RGB leaves the top byte zero: white is
        // 0x00FFFFFF = 16777215, and RGB(10, 20, 30) is 0x001E140A = 1971210. Black is 0 and
        // counts as a colour when use is 1.
        int32_t expected;
    } cases[] = {{0, 0, -1}, {0, RGB(10, 20, 30), -1}, {1, 0, 0}, {1, RGB(10, 20, 30), (int32_t)RGB(10, 20, 30)},
                 {1, RGB(255, 255, 255), (int32_t)RGB(255, 255, 255)}};
    for (const auto& c : cases) {
        FormatSizeValues v;
        v.resize = 1;
        v.useBackColor = c.use;
        v.backColor = c.color;
        CConvertTask task;
        ApplyFormatSizeToTask(v, CodecOptionValues(), &task);
        EXPECT_EQ(c.expected, task.m_backColor) << c.use << " " << c.color;
    }
}

TEST(FormatSizeValuesTable, CodecWordsReachTheTaskInTiffGifJpegPngOrder)
{
    // The four codec words differ from each other, as do width and height, so that a swap of two
    // fields cannot pass unnoticed.
    CodecOptionValues codecs;
    codecs.tif = 32773;
    codecs.gif = 2;
    codecs.jpeg = 16;
    codecs.png = 1;
    codecs.jpegQuality = 70;
    FormatSizeValues v;
    v.format = 1;
    v.resize = 1;
    v.width = 640;
    v.height = 480;
    v.byWidth = 0;
    v.byHeight = 1;
    v.keepAspect = 1;
    CConvertTask task;
    ApplyFormatSizeToTask(v, codecs, &task);
    // The slots of m_formatOptions are fixed by position: 0 TIFF, 1 GIF, 2 JPEG, 3 PNG. The JPEG
    // quality travels in a field of its own.
    EXPECT_EQ(32773, task.m_formatOptions[0]);
    EXPECT_EQ(2, task.m_formatOptions[1]);
    EXPECT_EQ(16, task.m_formatOptions[2]);
    EXPECT_EQ(1, task.m_formatOptions[3]);
    EXPECT_EQ(70, task.m_jpegQuality);
    EXPECT_EQ(3, task.m_outputType);
    EXPECT_EQ(640, task.m_width);
    EXPECT_EQ(480, task.m_height);
    EXPECT_EQ(0, task.m_byWidth);
    EXPECT_EQ(1, task.m_byHeight);
    EXPECT_EQ(1, task.m_keepAspect);
    EXPECT_EQ(1, task.m_resize);

    // No current task: nothing to write, and no crash.
    ApplyFormatSizeToTask(v, codecs, nullptr);
}

TEST_F(FormatSizeProfile, StoredCodecWordsShapeTheSavedFiles)
{
    using namespace batchtest;
    // An array rather than a pointer to the literal, because mkdtemp writes the chosen letters
    // over the XXXXXX in place.
    char folder[] = "/tmp/orvane-format-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string dir = folder;
    Magick("/usr/bin/convert -size 96x64 gradient:red-blue " + Quote(dir + "/in.bmp"));

    const struct {
        int format;
        int tif, jpeg, jpegQuality;
        const char* output;
        const char* facts;  // identify's format
        // The first two rows tell the JPEG words apart: 16 gives a progressive file, which
        // identify reports as "JPEG", and 0 gives "None". In the TIFF rows 32773 is PackBits and 5
        // is LZW.
        const char* expected;
    } cases[] = {
        {1, 0, 16, 70, "/p.jpg", "%Q %[interlace]", "70 JPEG"},
        {1, 0, 0, 35, "/b.jpg", "%Q %[interlace]", "35 None"},
        {4, 32773, 0, 70, "/k.tif", "%C", "RLE"},  // ImageMagick's name for PackBits
        {4, 5, 0, 70, "/l.tif", "%C", "LZW"},
    };
    for (const auto& c : cases) {
        // As the dialogs and the page leave the profile.
        g_codecOptions = CodecOptionValues();
        g_codecOptions.tif = c.tif;
        g_codecOptions.jpeg = c.jpeg;
        g_codecOptions.jpegQuality = c.jpegQuality;
        TiffOptionsLoadOrStore(true, &m_app);
        JpegOptionsLoadOrStore(true, &m_app);
        m_app.WriteProfileInt("Conversion Options", "Format", c.format);
        // Wipes the values just stored, so that what the task receives has to come back from the
        // profile.
        g_codecOptions = CodecOptionValues();
        TiffOptionsLoadOrStore(false, &m_app);
        JpegOptionsLoadOrStore(false, &m_app);

        CConvertTask task;
        ApplyFormatSizeToTask(LoadFormatSizeValues(&m_app), g_codecOptions, &task);
        task.m_files.AddTail(WinPath(dir + "/in.bmp").c_str());
        task.m_outputFolder = WinPath(dir).c_str();
        task.m_nameMode = 2;
        task.m_numberWidth = 1;
        // Takes the text between the slash and the dot: "/p.jpg" has its dot at index 2, so 2 - 0
        // - 1 = 1 character, "p". With a number width of 1 the job then writes p1.jpg.
        task.m_prefix = std::string(c.output + 1, strchr(c.output, '.') - c.output - 1).c_str();
        ASSERT_TRUE(task.StartWorker());
        task.WaitForWorker();
        const std::string saved = dir + "/" + std::string(c.output + 1, strchr(c.output, '.') - c.output - 1) +
                                  "1" + strchr(c.output, '.');
        // When no file was saved, Identify returns a text starting "identify failed", so the
        // comparison fails instead of matching by chance. The folder's entry count in the message
        // helps to see whether the job wrote anything.
        EXPECT_EQ(c.expected, Identify(saved, c.facts)) << c.output << " " << ListFolder(dir).size();
    }
    RemoveAll(dir);
}

// Each format has its own set, so a value may be known in one and not in another: 4 is the fax
// codec for TIFF but checks nothing for GIF. A radio of 0 stands for none checked.
TEST(CodecRadios, ValueChecksItsRadioAndUnknownChecksNone)
{
    const struct {
        CodecRadioSet set;
        int value;
        int radio;  // 0: none checked
    } cases[] = {
        {TiffRadios(), 0, IDC_CODEC_DEFAULT},  {TiffRadios(), 1, IDC_CODEC_NONE},
        {TiffRadios(), 2, IDC_CODEC_RLE},      {TiffRadios(), 4, IDC_CODEC_FAX},
        {TiffRadios(), 32773, IDC_CODEC_PACKBITS}, {TiffRadios(), 7, IDC_CODEC_JPEG},
        {TiffRadios(), 5, IDC_CODEC_LZW},      {TiffRadios(), 3, 0},
        {GifRadios(), 0, IDC_CODEC_DEFAULT},   {GifRadios(), 1, IDC_CODEC_NONE},
        {GifRadios(), 2, IDC_CODEC_RLE},       {GifRadios(), 4, 0},
        {PngRadios(), 0, IDC_CODEC_DEFAULT},   {PngRadios(), 1, IDC_CODEC_INTERLACE},
        {PngRadios(), 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.radio, RadioForValue(c.set, c.value)) << c.value;
        // The way back is tested only where a radio exists. The fallback -7 is not a value in
        // these cases, so a radio missing from the set would show up.
        if (c.radio != 0)
            EXPECT_EQ(c.value, ValueForRadio(c.set, c.radio, -7)) << c.value;
    }
    // Nothing checked: OK keeps the value it had.
    EXPECT_EQ(3, ValueForRadio(TiffRadios(), 0, 3));
}

// JPEG values are tested bit by bit, not looked up whole. 16 is progressive and 8 is optimize; 24
// has both bits, and progressive wins. Other bits are ignored, so 1 gives the default radio and 8
// | 2 = 10 still gives optimize.
TEST(CodecRadios, JpegWordIsReadAsFlags)
{
    const struct {
        int value, radio;
    } cases[] = {{0, IDC_CODEC_DEFAULT},    {16, IDC_CODEC_PROGRESSIVE}, {8, IDC_CODEC_OPTIMIZE},
                 {24, IDC_CODEC_PROGRESSIVE}, {1, IDC_CODEC_DEFAULT},    {8 | 2, IDC_CODEC_OPTIMIZE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.radio, JpegRadioForValue(c.value)) << c.value;
    // In the other direction a radio gives its single flag, so progressive yields 16 and not 24.
    EXPECT_EQ(16, ValueForRadio(JpegRadios(), IDC_CODEC_PROGRESSIVE, 0));
    EXPECT_EQ(8, ValueForRadio(JpegRadios(), IDC_CODEC_OPTIMIZE, 0));
}

TEST_F(FormatSizeProfile, OptionWordsRoundTripThroughTheProfile)
{
    g_codecOptions.gif = 2;
    g_codecOptions.jpeg = 16;
    g_codecOptions.jpegQuality = 35;
    g_codecOptions.png = 1;
    g_codecOptions.tif = 32773;
    GifOptionsLoadOrStore(true, &m_app);
    JpegOptionsLoadOrStore(true, &m_app);
    PngOptionsLoadOrStore(true, &m_app);
    TiffOptionsLoadOrStore(true, &m_app);
    g_codecOptions = CodecOptionValues();
    // A quality no case expects, so the 35 checked below can only have been loaded from the
    // profile.
    g_codecOptions.jpegQuality = -1;

    const struct {
        const char* name;
        int value;
        // Points into the global itself, so it shows what load has just written there. The two
        // JPEG rows share one function, which handles both the word and the quality.
        int* loaded;
        void (*load)(bool, CWinApp*);
    } cases[] = {{"gif", 2, &g_codecOptions.gif, GifOptionsLoadOrStore},
                 {"jpeg", 16, &g_codecOptions.jpeg, JpegOptionsLoadOrStore},
                 {"jpeg quality", 35, &g_codecOptions.jpegQuality, JpegOptionsLoadOrStore},
                 {"png", 1, &g_codecOptions.png, PngOptionsLoadOrStore},
                 {"tif", 32773, &g_codecOptions.tif, TiffOptionsLoadOrStore}};
    for (const auto& c : cases) {
        // The raw entry is checked before loading, which pins down its name and section as well as
        // its value. -99 would mean the entry is missing. 32773 is above the signed 16-bit limit
        // of 32767 and must still come back positive.
        EXPECT_EQ(c.value, (int)m_app.GetProfileInt("Image Options", c.name, -99)) << c.name;
        c.load(false, &m_app);
        EXPECT_EQ(c.value, *c.loaded) << c.name;
    }
}

}  // namespace
