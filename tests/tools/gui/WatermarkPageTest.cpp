// The watermark page in a toolkit wizard, driven by the real mouse and
// keyboard: a first opening with an empty profile, the position buttons,
// the quiet distance fields, the text box's groups, Next storing the 27
// profile values one by one and filling the task, a profile read back into
// the page, and dragging right-aligned text in the preview.
#include "BatchPageTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "res/batch_pages_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/ui/DrawnTextSupport.h"
#include "tests/SampleNames.h"
#include "tools/Watermark.h"
#include "tools/CurrentTask.h"
#include "tools/WatermarkProfile.h"
#include "tools/WatermarkTask.h"
#include "tools/gui/OutputOptionPage.h"
#include "tools/gui/WatermarkPage.h"

using namespace batchpages;

namespace {

class WatermarkPageWindow : public RegistryFixture
{
protected:
    WatermarkPageWindow() : RegistryFixture("OrvaneWatermarkPage") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        g_watermarkSettings = WatermarkSettings();
        MoveTo(CPoint(5, 5));
    }

    std::string Section() const { return Base() + "\\watermark"; }

    long StoredInt(const char* name) const { return StoredDword(Section(), name); }
    // A stored string read in UTF-16 and turned into UTF-8 here, so that no
    // code page of this process gets in between.
    static std::string StoredTextAsUtf16(const std::string& key, const char* name)
    {
        WCHAR wideKey[512] = L"", wideName[128] = L"", value[1024] = L"";
        ::MultiByteToWideChar(CP_UTF8, 0, key.c_str(), -1, wideKey, 512);
        ::MultiByteToWideChar(CP_UTF8, 0, name, -1, wideName, 128);
        DWORD size = sizeof value;
        if (::RegGetValueW(HKEY_CURRENT_USER, wideKey, wideName, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return "<none>";
        char text[4096] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, nullptr, nullptr);
        return text;
    }
    std::string StoredText(const char* name) const { return StoredString(Section(), name); }
};

TEST_F(WatermarkPageWindow, FirstOpeningThenNextStoresEveryValueAndFillsTheTask)
{
    struct Seen {
        std::string text, textX, shadowX, shadowY, imagePercent, backPercent, backPercentAtEnd;
        bool textOn = false, shadowOn = false, imageOn = true, topLeft = false;
        bool bottomOnly = false, leftKept = false, noBoxAtMinus = false, shadowOffWithText = false;
        bool backOffWithText = false, shot = false;
        int pageAfterNext = -1;
    } seen;
    CWatermarkPage page;
    COutputOptionPage output;
    CWatermarkTask* task = page.GetTask();
    EXPECT_EQ(task, g_pCurrentTask);
    RunWizard({&page, &output}, [&](HWND sheet) {
        seen.text = ItemText(sheet, IDC_WM_TEXT);
        seen.textX = ItemText(sheet, IDC_WM_TEXT_X);
        seen.shadowX = ItemText(sheet, IDC_WM_SHADOW_X);
        seen.shadowY = ItemText(sheet, IDC_WM_SHADOW_Y);
        seen.imagePercent = ItemText(sheet, IDC_WM_IMAGE_PERCENT);
        seen.backPercent = ItemText(sheet, IDC_WM_BACK_PERCENT);
        seen.textOn = Checked(sheet, IDC_WM_TEXT_ON);
        seen.shadowOn = Checked(sheet, IDC_WM_SHADOW_ON);
        seen.imageOn = Checked(sheet, IDC_WM_IMAGE_ON);
        seen.topLeft = Checked(sheet, IDC_WM_TEXT_TOP) && Checked(sheet, IDC_WM_TEXT_LEFT) &&
                       !Checked(sheet, IDC_WM_TEXT_BOTTOM) && !Checked(sheet, IDC_WM_TEXT_RIGHT);
        seen.shot = SaveScreenArea(sheet, ShotPath("watermark-first-opening.bmp"));

        ClickPageControl(sheet, IDC_WM_TEXT_BOTTOM);
        seen.bottomOnly = Checked(sheet, IDC_WM_TEXT_BOTTOM) && !Checked(sheet, IDC_WM_TEXT_TOP) &&
                          !Checked(sheet, IDC_WM_TEXT_LEFT) && !Checked(sheet, IDC_WM_TEXT_RIGHT);
        seen.leftKept = g_watermarkSettings.textFromRight == 0;

        // A lone minus while typing a negative distance: no box, the last
        // good value stays until the number is complete.
        SelectAllAndType(PageItem(sheet, IDC_WM_TEXT_X), "-");
        seen.noBoxAtMinus = WaitForMessageBox(sheet, 6) == nullptr && g_watermarkSettings.textX == 0;
        TypeText("12");
        ::Sleep(150);

        // Text off takes the shadow and box groups with it, whatever their boxes say.
        ClickPageControl(sheet, IDC_WM_BACK_ON);
        ClickPageControl(sheet, IDC_WM_TEXT_ON);
        seen.shadowOffWithText = !Enabled(sheet, IDC_WM_SHADOW_X) && !Enabled(sheet, IDC_WM_SHADOW_ON);
        seen.backOffWithText = !Enabled(sheet, IDC_WM_BACK_COLOR) && Checked(sheet, IDC_WM_BACK_ON);
        ClickPageControl(sheet, IDC_WM_TEXT_ON);

        // The box's opacity to its end by keyboard: label and value follow.
        ClickPageControl(sheet, IDC_WM_BACK_OPACITY);
        Key(VK_END);
        ::Sleep(150);
        seen.backPercentAtEnd = ItemText(sheet, IDC_WM_BACK_PERCENT);

        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        ::Sleep(300);
        seen.pageAfterNext = PageIndex(sheet);
    });

    EXPECT_EQ("Copyright", seen.text);
    EXPECT_EQ("0", seen.textX);
    EXPECT_EQ("1", seen.shadowX);
    EXPECT_EQ("1", seen.shadowY);
    EXPECT_EQ("30%", seen.imagePercent);
    EXPECT_EQ("40%", seen.backPercent);
    EXPECT_TRUE(seen.textOn);
    EXPECT_TRUE(seen.shadowOn);
    EXPECT_FALSE(seen.imageOn);
    EXPECT_TRUE(seen.topLeft);
    EXPECT_TRUE(seen.shot);
    EXPECT_TRUE(seen.bottomOnly);
    EXPECT_TRUE(seen.leftKept);
    EXPECT_TRUE(seen.noBoxAtMinus);
    EXPECT_TRUE(seen.shadowOffWithText);
    EXPECT_TRUE(seen.backOffWithText);
    EXPECT_EQ("100%", seen.backPercentAtEnd);
    EXPECT_EQ(1, seen.pageAfterNext);

    // The dialog's font at height 22 became the watermark's font.
    const LOGFONTA& font = g_watermarkSettings.font;
    EXPECT_NE('\0', font.lfFaceName[0]);
    EXPECT_EQ(22, font.lfHeight);

    // Every value, by name, as Next wrote it.
    const struct {
        const char* name;
        long value;
    } ints[] = {
        {"hasText", 1},          {"horz align", 0},       {"vert align", 1},
        {"font height", 22},     {"font bold", font.lfWeight},
        {"font italic", font.lfItalic ? 1 : 0},           {"font underline", font.lfUnderline ? 1 : 0},
        {"font strikeout", font.lfStrikeOut ? 1 : 0},     {"text color", 0xA032FF},
        {"hasBackground", 1},    {"opacity", 100},         {"back color", 0x00C800},
        {"has shadow", 1},       {"shadow offset x", 1},  {"shadow offset y", 1},
        {"shadow color", 0xFFFFFF},                       {"text pos x", -12},
        {"text pos y", 0},       {"has image", 0},        {"image horz align", 0},
        {"image vert align", 1}, {"image opacity", 30},   {"image pos x", 0},
        {"image pos y", 0},
    };
    for (const auto& v : ints)
        EXPECT_EQ(v.value, StoredInt(v.name)) << v.name;
    EXPECT_EQ(std::string(font.lfFaceName), StoredText("font name"));
    EXPECT_EQ("Copyright", StoredText("text"));
    EXPECT_EQ("", StoredText("image mark"));
    EXPECT_EQ(27u, CountValues(Section()));

    // The task has its own copy of the whole record.
    EXPECT_EQ(-12, task->m_settings.textX);
    EXPECT_EQ(1, task->m_settings.textFromBottom);
    EXPECT_EQ(1, task->m_settings.backgroundOn);
    EXPECT_STREQ(font.lfFaceName, task->m_settings.font.lfFaceName);
}

TEST_F(WatermarkPageWindow, StoredValuesReachTheirOwnFields)
{
    // A distinct value for each name, so that two crossed fields show.
    WatermarkSettings stored;
    stored.textOn = 0;
    stored.textFromRight = 1;
    stored.textFromBottom = 0;
    strcpy(stored.font.lfFaceName, "Courier New");
    stored.font.lfHeight = -31;
    stored.font.lfWeight = 700;
    stored.font.lfItalic = 1;
    stored.font.lfUnderline = 0;
    stored.font.lfStrikeOut = 1;
    stored.textColor = 0x123456;
    stored.text = "Mine";
    stored.backgroundOn = 1;
    stored.backgroundPercent = 17;
    stored.backgroundColor = 0x010203;
    stored.shadowOn = 0;
    stored.shadowOffsetX = -4;
    stored.shadowOffsetY = 6;
    stored.shadowColor = 0x0A0B0C;
    stored.textX = 51;
    stored.textY = 52;
    stored.imageOn = 1;
    stored.imageFromRight = 1;
    stored.imageFromBottom = 0;
    stored.imagePercent = 88;
    stored.imageX = 61;
    stored.imageY = -62;
    stored.imagePath = "C:\\marks\\logo.png";
    SaveWatermarkProfile(AfxGetApp(), stored);

    std::string textX, imageY, imagePath;
    bool textOff = false, rightPressed = false, imageOn = false;
    CWatermarkPage page;
    COutputOptionPage output;
    RunWizard({&page, &output}, [&](HWND sheet) {
        textX = ItemText(sheet, IDC_WM_TEXT_X);
        imageY = ItemText(sheet, IDC_WM_IMAGE_Y);
        imagePath = ItemText(sheet, IDC_WM_IMAGE_PATH);
        textOff = !Checked(sheet, IDC_WM_TEXT_ON) && !Enabled(sheet, IDC_WM_TEXT);
        rightPressed = Checked(sheet, IDC_WM_TEXT_RIGHT) && Checked(sheet, IDC_WM_IMAGE_RIGHT) &&
                       Checked(sheet, IDC_WM_IMAGE_TOP);
        imageOn = Checked(sheet, IDC_WM_IMAGE_ON) && Enabled(sheet, IDC_WM_IMAGE_PATH);
    });
    EXPECT_EQ("51", textX);
    EXPECT_EQ("-62", imageY);
    EXPECT_EQ("C:\\marks\\logo.png", imagePath);
    EXPECT_TRUE(textOff);
    EXPECT_TRUE(rightPressed);
    EXPECT_TRUE(imageOn);

    const WatermarkSettings& s = g_watermarkSettings;
    EXPECT_EQ(0, s.textOn);
    EXPECT_EQ(1, s.textFromRight);
    EXPECT_EQ(0, s.textFromBottom);
    EXPECT_STREQ("Courier New", s.font.lfFaceName);
    EXPECT_EQ(-31, s.font.lfHeight);
    EXPECT_EQ(700, s.font.lfWeight);
    EXPECT_EQ(1, s.font.lfItalic);
    EXPECT_EQ(0, s.font.lfUnderline);
    EXPECT_EQ(1, s.font.lfStrikeOut);
    EXPECT_EQ(0x123456u, s.textColor);
    EXPECT_STREQ("Mine", s.text);
    EXPECT_EQ(1, s.backgroundOn);
    EXPECT_EQ(17, s.backgroundPercent);
    EXPECT_EQ(0x010203u, s.backgroundColor);
    EXPECT_EQ(0, s.shadowOn);
    EXPECT_EQ(-4, s.shadowOffsetX);
    EXPECT_EQ(6, s.shadowOffsetY);
    EXPECT_EQ(0x0A0B0Cu, s.shadowColor);
    EXPECT_EQ(51, s.textX);
    EXPECT_EQ(52, s.textY);
    EXPECT_EQ(1, s.imageOn);
    EXPECT_EQ(1, s.imageFromRight);
    EXPECT_EQ(0, s.imageFromBottom);
    EXPECT_EQ(88, s.imagePercent);
    EXPECT_EQ(61, s.imageX);
    EXPECT_EQ(-62, s.imageY);
    EXPECT_STREQ("C:\\marks\\logo.png", s.imagePath);
}

TEST_F(WatermarkPageWindow, DraggingRightAlignedTextTenPixelsRightTakesTenOffItsDistance)
{
    WatermarkSettings& s = g_watermarkSettings;
    strcpy(s.font.lfFaceName, "Tahoma");  // a face: the profile is not read
    s.font.lfHeight = 28;
    s.font.lfWeight = 700;
    s.text = "Drag me";
    s.textFromRight = 1;
    s.textX = 40;
    s.textY = 20;
    s.shadowOn = 0;
    s.backgroundOn = 1;
    s.backgroundPercent = 0;
    s.backgroundColor = RGB(255, 255, 0);

    CWatermarkPage page;
    COutputOptionPage output;
    std::string editAfter;
    bool inPreview = false, shotBefore = false, shotAfter = false;
    int textXDuring = -999, modeAfter = -1, whitePixels = 0, totalPixels = 0;
    bool shotPlain = false;
    RunWizard({&page, &output}, [&](HWND sheet) {
        HWND pageWnd = CurrentPage(sheet);
        CRect hit = page.TextHitRect();
        inPreview = !hit.IsRectEmpty() && page.PreviewRect().PtInRect(hit.CenterPoint());
        shotBefore = SaveScreenArea(sheet, ShotPath("watermark-before-drag.bmp"));
        POINT p = {hit.CenterPoint().x, hit.CenterPoint().y};
        ::ClientToScreen(pageWnd, &p);
        MoveTo(CPoint(p.x, p.y));
        ::Sleep(100);
        Press(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(100);
        for (int step = 1; step <= 5; step++) {
            MoveTo(CPoint(p.x + 2 * step, p.y));
            ::Sleep(60);
        }
        textXDuring = g_watermarkSettings.textX;
        Press(MOUSEEVENTF_LEFTUP);
        ::Sleep(300);
        modeAfter = page.GetDragMode();
        editAfter = ItemText(sheet, IDC_WM_TEXT_X);
        shotAfter = SaveScreenArea(sheet, ShotPath("watermark-after-drag.bmp"));

        // Without the sample the preview is white but for the text and its box.
        ClickPageControl(sheet, IDC_WM_SHOW_SAMPLE);
        ::Sleep(300);
        const CRect preview = page.PreviewRect();
        const std::vector<DWORD> pixels =
            ReadPixels(pageWnd, preview.left, preview.top, preview.Width(), preview.Height());
        for (DWORD pixel : pixels)
            whitePixels += (pixel & 0xFFFFFF) == 0xFFFFFF;
        totalPixels = (int)pixels.size();
        shotPlain = SaveScreenArea(sheet, ShotPath("watermark-without-sample.bmp"));
    });
    EXPECT_TRUE(inPreview);
    EXPECT_TRUE(shotBefore);
    EXPECT_TRUE(shotAfter);
    EXPECT_EQ(30, textXDuring);
    EXPECT_EQ(30, g_watermarkSettings.textX);
    EXPECT_EQ(20, g_watermarkSettings.textY);
    EXPECT_EQ("30", editAfter);
    EXPECT_EQ(0, modeAfter);
    EXPECT_TRUE(shotPlain);
    ASSERT_GT(totalPixels, 10000);
    EXPECT_GT(whitePixels, totalPixels * 9 / 10);
}

TEST_F(WatermarkPageWindow, ChosenImageStartsAtItsCornerAndDragsFromTheBottom)
{
    const std::string folder = apptest::MakeTempFolder("orvane-watermark-mark");
    const std::string mark = folder + "\\mark.bmp";
    ASSERT_TRUE(apptest::WriteBmp(mark, 60, 40, RGB(0, 0, 255)));
    WatermarkSettings& s = g_watermarkSettings;
    strcpy(s.font.lfFaceName, "Tahoma");
    s.textOn = 0;
    s.imageOn = 1;
    s.imagePercent = 0;
    s.imageFromBottom = 1;
    s.imageX = 25;
    s.imageY = 15;

    CWatermarkPage page;
    COutputOptionPage output;
    bool dialogShown = false;
    std::string pathShown, xShown, yShown;
    int xAfterChoice = -1, yAfterChoice = -1;
    RunWizard({&page, &output}, [&](HWND sheet) {
        ClickPageControl(sheet, IDC_WM_IMAGE_BROWSE);
        HWND open = nullptr;
        for (int i = 0; i < 60 && open == nullptr; i++) {
            open = ::FindWindowA(nullptr, "Open");
            if (open == nullptr || !::IsWindowVisible(open)) {
                open = nullptr;
                ::Sleep(100);
            }
        }
        dialogShown = open != nullptr;
        if (open == nullptr)
            return;
        ::Sleep(400);
        ::SetForegroundWindow(open);
        TypeText(mark.c_str());
        Key(VK_RETURN);
        for (int i = 0; i < 40 && ::IsWindow(open) && ::IsWindowVisible(open); i++)
            ::Sleep(100);
        ::Sleep(300);
        pathShown = ItemText(sheet, IDC_WM_IMAGE_PATH);
        xAfterChoice = g_watermarkSettings.imageX;
        yAfterChoice = g_watermarkSettings.imageY;

        // The image's place in the preview: left edge, bottom edge.
        const CRect preview = page.PreviewRect();
        POINT p = {preview.left + 30, preview.bottom - 20};
        ::ClientToScreen(CurrentPage(sheet), &p);
        MoveTo(CPoint(p.x, p.y));
        ::Sleep(100);
        Press(MOUSEEVENTF_LEFTDOWN);
        ::Sleep(100);
        MoveTo(CPoint(p.x + 3, p.y - 2));
        ::Sleep(60);
        MoveTo(CPoint(p.x + 6, p.y - 4));
        ::Sleep(60);
        Press(MOUSEEVENTF_LEFTUP);
        ::Sleep(300);
        xShown = ItemText(sheet, IDC_WM_IMAGE_X);
        yShown = ItemText(sheet, IDC_WM_IMAGE_Y);
        SaveScreenArea(sheet, ShotPath("watermark-image.bmp"));
    });
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(mark, pathShown);
    EXPECT_STREQ(mark.c_str(), g_watermarkSettings.imagePath);
    EXPECT_EQ(0, xAfterChoice);
    EXPECT_EQ(0, yAfterChoice);
    // Right 6 from the left edge; up 4 away from the bottom edge.
    EXPECT_EQ(6, g_watermarkSettings.imageX);
    EXPECT_EQ(4, g_watermarkSettings.imageY);
    EXPECT_EQ("6", xShown);
    EXPECT_EQ("4", yShown);
    apptest::RemoveTree(folder);
}

// How well the text stamped with the settings into a grey picture matches
// GDI's own drawing of `text` in the settings' font at its best placing: 1
// when every pixel of ink is where GDI puts it.
double StampFit(WatermarkSettings settings, const char* text)
{
    const int width = 480, height = 80;
    settings.shadowOn = 0;
    settings.backgroundOn = 0;
    settings.textFromRight = 0;
    settings.textFromBottom = 0;
    settings.textX = 10;
    settings.textY = 10;
    CAppImage marked;
    if (!marked.AllocateDib(width, height, 24, IMAGE_TYPE_BMP))
        return 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            marked.WritePixelColor(x, y, static_cast<uint32_t>(RGB(90, 90, 90)));
    HDC dc = ::GetDC(nullptr);
    ApplyWatermark(settings, &marked, dc);
    ::ReleaseDC(nullptr, dc);
    std::vector<DWORD> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const PxRGBQuad p = marked.PeekPixelColor(x, height - 1 - y);
            pixels.push_back((DWORD)p.rgbRed << 16 | (DWORD)p.rgbGreen << 8 | p.rgbBlue);
        }
    return uitest::BestPlacedMatch(uitest::InkOf(pixels, width, height), uitest::RenderedText(settings.font, text));
}

// A font the stamp and GDI draw alike: without smoothing, the stamp keeps
// a letter's pixels whole or leaves them, so the same letters leave the
// same ink.
void UseComparableFont(WatermarkSettings& settings)
{
    settings.font.lfHeight = -24;
    settings.font.lfWeight = FW_BOLD;
    lstrcpynA(settings.font.lfFaceName, "Tahoma", LF_FACESIZE);
    settings.font.lfQuality = NONANTIALIASED_QUALITY;
}

// The watermark's text is in the program's code page (UTF-8): a name in any
// script is stamped as its letters, the same ink as GDI draws them in the
// watermark's font, not as its bytes read in the font's code page.
TEST(WatermarkStamp, TextInAnyScriptIsStampedAsItsLetters)
{
    for (const SampleName& name : kSampleNames) {
        SCOPED_TRACE(name.language);
        WatermarkSettings settings;
        UseComparableFont(settings);
        settings.text = name.text;
        EXPECT_GE(StampFit(settings, name.text), 0.9) << "the stamp is not the name's letters";
    }
}

// Text in any script typed into the page with real keys (each UTF-16 unit
// a key, as an input method sends it), then Next: the page's setting, the
// stored profile value (read in UTF-16) and the task's copy hold its
// letters, and the task stamps those letters into a picture.
TEST_F(WatermarkPageWindow, TextTypedInAnyScriptIsStoredAndStampedAsItsLetters)
{
    for (const SampleName& name : kSampleNames) {
        SCOPED_TRACE(name.language);
        g_watermarkSettings = WatermarkSettings();
        std::string shown;
        int pageAfterNext = -1;
        CWatermarkPage page;
        COutputOptionPage output;
        CWatermarkTask* task = page.GetTask();
        RunWizard({&page, &output}, [&](HWND sheet) {
            HWND field = PageItem(sheet, IDC_WM_TEXT);
            ClickWindow(field);
            Key(VK_HOME);
            Chord(VK_SHIFT, VK_END);
            apptest::Type(name.text);
            WaitFor([&] { return Text(field) == name.text; }, 30000);
            shown = Text(field);
            ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
            WaitFor([&] { return PageIndex(sheet) == 1; }, 30000);
            pageAfterNext = PageIndex(sheet);
        });
        EXPECT_EQ(name.text, shown) << "the field does not hold the letters typed";
        ASSERT_EQ(1, pageAfterNext) << "Next did not take the page";
        EXPECT_STREQ(name.text, g_watermarkSettings.text);
        EXPECT_EQ(name.text, StoredTextAsUtf16(Section(), "text"));
        ASSERT_EQ(task, g_pCurrentTask);
        EXPECT_STREQ(name.text, task->m_settings.text);
        WatermarkSettings stamped = task->m_settings;
        UseComparableFont(stamped);
        EXPECT_GE(StampFit(stamped, name.text), 0.9) << "the stamp is not the typed letters";
    }
}

}  // namespace
