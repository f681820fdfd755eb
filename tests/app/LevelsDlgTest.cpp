// The Levels dialog in a real editor: opened with the Levels command, used
// from a helper thread with the real mouse and keyboard while the dialog's
// modal loop runs, and judged by what the user sees: the histogram's
// columns read back as pixels, the boxes after a drag of the mid marker,
// the picture after Auto, OK and Cancel, and the undo history.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/MarkerSlider.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectWorker.h"
#include "image/ImageType.h"
#include "image/Levels.h"
#include "res/editor_ids.h"
#include "tests/app/EditorTestSupport.h"
#include "tests/app/EffectDialogTestSupport.h"

using namespace uitest;

namespace {

const int kEditUndo = 57643;

// A grey picture of 100 x 60 whose levels have known counts: 3000 pixels
// of 50, 1500 of 100, 1469 of 150, 30 of 200 and one of 10.
const struct {
    int level, pixels;
} kGreyCounts[] = {{50, 3000}, {100, 1500}, {200, 30}, {10, 1}, {150, 1469}};

bool WriteGreyPicture(const std::string& path)
{
    CAppImage image;
    const int32_t width = 100, height = 60;
    if (!image.AllocateDib(width, height, 24, IMAGE_TYPE_BMP))
        return false;
    int k = 0;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        for (int32_t x = 0; x < width; ++x, ++k) {
            int level = 0, first = 0;
            for (const auto& c : kGreyCounts) {
                if (k >= first && k < first + c.pixels)
                    level = c.level;
                first += c.pixels;
            }
            p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = (uint8_t)level;
        }
    }
    return image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP);
}

// Red from 20 to 230 across, green and blue over the whole range.
bool WriteNarrowRedPicture(const std::string& path)
{
    CAppImage image;
    const int32_t width = 211, height = 64;
    if (!image.AllocateDib(width, height, 24, IMAGE_TYPE_BMP))
        return false;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        for (int32_t x = 0; x < width; ++x) {
            p[3 * x] = (uint8_t)(row * 4);
            p[3 * x + 1] = (uint8_t)((x * 255) / 210);
            // Weighted toward the dark end, so the gamma is not 1.
            p[3 * x + 2] = (uint8_t)(20 + (x * x) / 210);
        }
    }
    return image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP);
}

bool SamePicture(const CPxImage& a, const CPxImage& b)
{
    return a.HasPixels() && b.HasPixels() && a.Width() == b.Width() && a.Height() == b.Height() &&
           a.DibSize() == b.DibSize() && std::memcmp(a.PackedDib(), b.PackedDib(), a.DibSize()) == 0;
}

// ---- The user's hand, on a helper thread while the dialog runs ----

// Each event is sent once the dialog's thread has taken the one before,
// and what a helper reads or sends next finds it handled (a message sent to
// the dialog is handled before queued input).
void HandMove(CPoint p)
{
    INPUT in = MouseMoveInput(p);
    ::SendInput(1, &in, sizeof in);
    ::Sleep(60);
    ForegroundInputTaken();
}

void HandButton(bool down)
{
    INPUT in = ButtonInput(down ? TRUE : FALSE);
    ::SendInput(1, &in, sizeof in);
    ::Sleep(80);
    ForegroundInputTaken();
}

void HandClick(CPoint p)
{
    HandMove(CPoint(p.x - 2, p.y));
    HandMove(p);
    HandButton(true);
    HandButton(false);
    ::Sleep(100);
}

void HandDrag(CPoint from, CPoint to)
{
    HandMove(from);
    HandButton(true);
    for (int step = 1; step <= 4; ++step)
        HandMove(CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4));
    HandButton(false);
}

void HandKey(WORD vk)
{
    INPUT in[2] = {KeyInput(vk, TRUE), KeyInput(vk, FALSE)};
    ::SendInput(2, in, sizeof in[0]);
    ::Sleep(80);
    ForegroundInputTaken();
}

// A control's rectangle on the screen.
CRect ControlOnScreen(HWND dialog, int id)
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return r;
}

std::string BoxText(HWND dialog, int id)
{
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Types into a box as a user does: click into it, select what it holds,
// type the characters.
void TypeInto(HWND dialog, int id, const char* text)
{
    HandClick(ControlOnScreen(dialog, id).CenterPoint());
    ::SendMessageA(::GetDlgItem(dialog, id), EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c)
        HandKey((WORD)(unsigned char)*c);
}

// The screen x of a marker's tip on a marker slider of the dialog.
CPoint MarkerTip(HWND dialog, int sliderId, int value)
{
    const CRect r = ControlOnScreen(dialog, sliderId);
    return CPoint(r.left + MarkerSliderOffset(value, 0, 255, r.Width()) + 6, r.bottom - 3);
}

// Waits until the dialog has no deferred preview to come and the view no
// run going: what the input before asked for shows.
void SettleView(const CEditImageWnd* view)
{
    dialogtest::WaitForPreviewsSettled(view);
}

struct BoxSearch
{
    HWND dialog;
    std::string text;
};

BOOL CALLBACK FindOtherBox(HWND w, LPARAM p)
{
    BoxSearch* s = (BoxSearch*)p;
    char cls[32] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (w != s->dialog && ::IsWindowVisible(w) && strcmp(cls, "#32770") == 0) {
        char text[512] = "";
        ::GetDlgItemTextA(w, 0xFFFF, text, sizeof text);
        s->text = text[0] ? text : "(a box)";
        ::PostMessageA(w, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    return TRUE;
}

// A message box of the dialog's thread other than the dialog: its text, or
// "". The box is answered.
std::string OtherMessageBox(HWND dialog)
{
    BoxSearch search{dialog, ""};
    ::EnumThreadWindows(::GetWindowThreadProcessId(dialog, nullptr), FindOtherBox, (LPARAM)&search);
    return search.text;
}

// Runs `script` on a helper thread as soon as the effect dialog shows; the
// script ends the dialog itself (OK or Cancel).
class DialogHand
{
public:
    explicit DialogHand(std::function<void(HWND)> script) : m_script(std::move(script))
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogHand() { Join(); }
    bool Join()
    {
        if (m_thread != nullptr) {
            ::WaitForSingleObject(m_thread, 300000);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_found;
    }

private:
    static DWORD WINAPI Run(LPVOID param)
    {
        DialogHand* self = static_cast<DialogHand*>(param);
        // Shown in front and taking input (a bound only a hang reaches).
        const DWORD end = ::GetTickCount() + 60000;
        while ((int)(::GetTickCount() - end) < 0) {
            const HWND dialog = GetEffectDialog();
            if (dialog != nullptr && ::IsWindowVisible(dialog) && ::GetForegroundWindow() == dialog) {
                InputTaken::Wait(dialog);
                self->m_found = true;
                self->m_script(dialog);
                return 0;
            }
            ::Sleep(10);
        }
        return 1;
    }

    std::function<void(HWND)> m_script;
    HANDLE m_thread = nullptr;
    bool m_found = false;
};

class LevelsDialogTest : public edittest::EditorFixture
{
protected:
    // Opens the editor on the picture and keeps a copy of what it shows.
    void OpenOn(const std::string& path)
    {
        ASSERT_TRUE(OpenEditor({path}, 0));
        original.CopyFrom(view->GetImage(), true, true, true);
        stepsBefore = view->m_history.Count();
    }

    // The Levels command, with the hand working the dialog meanwhile.
    void RunLevels(std::function<void(HWND)> script)
    {
        DialogHand hand(std::move(script));
        ASSERT_TRUE(Command(ID_EFFECT_LEVELS));
        ASSERT_TRUE(hand.Join()) << "the Levels dialog did not show";
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(nullptr, GetEffectDialog()) << "a closed dialog stays published";
    }

    CAppImage original;
    int32_t stepsBefore = 0;
};

TEST_F(LevelsDialogTest, HistogramColumnsAsPixels)
{
    ASSERT_TRUE(WriteGreyPicture(File("grey.bmp")));
    OpenOn(File("grey.bmp"));

    CRect frame;
    std::vector<DWORD> pixels;
    RunLevels([&](HWND dialog) {
        const HWND marker = ::GetDlgItem(dialog, IDC_LEVELS_HISTOGRAM);
        ::GetWindowRect(marker, &frame);
        ::MapWindowPoints(nullptr, dialog, (POINT*)&frame, 2);
        pixels = ReadPixels(dialog, frame.left, frame.top, frame.Width(), frame.Height());
        edittest::EditorScreenshot(dialog, "levels-dialog.bmp");
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });
    ASSERT_EQ(258, frame.Width()) << "256 levels between two edge pixels";
    ASSERT_EQ((size_t)frame.Width() * frame.Height(), pixels.size());

    // Black pixels in the column of a level, the frame's bottom edge included.
    auto column = [&](int level) {
        int black = 0;
        for (int y = 0; y < frame.Height(); ++y)
            black += (pixels[(size_t)y * frame.Width() + 1 + level] & 0xFFFFFF) == 0;
        return black;
    };
    const int inner = frame.Height() - 2;
    EXPECT_EQ(inner - 1, column(50)) << "the largest count fills the inner height less one";
    EXPECT_EQ(1, column(10)) << "a single pixel still shows";
    EXPECT_NEAR(inner / 2, column(100), 1) << "half the largest count, half the height";
    EXPECT_NEAR((inner - 2) * 1469 / 3000 + 1, column(150), 1);
    for (int level : {0, 49, 51, 255})
        EXPECT_EQ(0, column(level)) << "no pixels of level " << level;

    EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Cancel changed the picture";
    EXPECT_EQ(stepsBefore, view->m_history.Count());
    EXPECT_FALSE(view->IsModified());
}

TEST_F(LevelsDialogTest, TypedInputBlackPreviewsAndOkAppliesOnce)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    std::string typed;
    bool previewShown = false;
    RunLevels([&](HWND dialog) {
        TypeInto(dialog, IDC_LEVELS_INPUT_BLACK, "50");
        SettleView(view);
        typed = BoxText(dialog, IDC_LEVELS_INPUT_BLACK);
        previewShown = !SamePicture(original, view->GetImage());
        HandClick(ControlOnScreen(dialog, IDOK).CenterPoint());
    });
    EXPECT_EQ("50", typed);
    EXPECT_TRUE(previewShown) << "typing previews at once";

    CAppImage expected;
    expected.CopyFrom(original, true, true, true);
    LevelsTable table;
    BuildUniformLevels(table, 50, 255, 1.0f, 0, 255);
    ASSERT_TRUE(expected.ApplyLevels(&table, 0));
    EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "the final run is the library's levels, once";
    EXPECT_EQ(stepsBefore + 1, view->m_history.Count()) << "one undo step";
    EXPECT_TRUE(view->IsModified());

    ASSERT_TRUE(Command(kEditUndo));
    EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Undo gives the picture back";
}

TEST_F(LevelsDialogTest, CancelAfterPreviewsLeavesPictureAndHistory)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    std::string inputBlack;
    bool previewShown = false;
    RunLevels([&](HWND dialog) {
        // The input slider's black marker dragged to about 80: a drag
        // previews 500 ms after it stops.
        HandDrag(MarkerTip(dialog, IDC_LEVELS_INPUT_SLIDER, 0), MarkerTip(dialog, IDC_LEVELS_INPUT_SLIDER, 80));
        SettleView(view);
        inputBlack = BoxText(dialog, IDC_LEVELS_INPUT_BLACK);
        previewShown = !SamePicture(original, view->GetImage());
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });
    EXPECT_NEAR(80, atoi(inputBlack.c_str()), 2) << "the box follows the marker";
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Cancel shows the picture from before";
    EXPECT_EQ(stepsBefore, view->m_history.Count());
    EXPECT_FALSE(view->IsModified());
}

TEST_F(LevelsDialogTest, MidMarkerAtTheEndsGivesGammaLimits)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    std::string atStart, atWhite, atBlack;
    RunLevels([&](HWND dialog) {
        atStart = BoxText(dialog, IDC_LEVELS_GAMMA);
        // The mid marker starts at 127; beyond the window the capture keeps
        // the drag and the neighbours stop it.
        const CRect slider = ControlOnScreen(dialog, IDC_LEVELS_OUTPUT_SLIDER);
        HandDrag(MarkerTip(dialog, IDC_LEVELS_OUTPUT_SLIDER, 127), CPoint(slider.right + 60, slider.bottom - 3));
        SettleView(view);
        atWhite = BoxText(dialog, IDC_LEVELS_GAMMA);
        HandDrag(MarkerTip(dialog, IDC_LEVELS_OUTPUT_SLIDER, 255), CPoint(slider.left - 60, slider.bottom - 3));
        SettleView(view);
        atBlack = BoxText(dialog, IDC_LEVELS_GAMMA);
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });
    EXPECT_EQ(1.0, atof(atStart.c_str()));
    EXPECT_FLOAT_EQ(0.1f, (float)atof(atWhite.c_str())) << atWhite;
    EXPECT_FLOAT_EQ(10.0f, (float)atof(atBlack.c_str())) << atBlack;
    EXPECT_TRUE(SamePicture(original, view->GetImage()));
    EXPECT_EQ(stepsBefore, view->m_history.Count());
}

TEST_F(LevelsDialogTest, AutoPreviewsThePerChannelTable)
{
    ASSERT_TRUE(WriteNarrowRedPicture(File("narrow.bmp")));
    OpenOn(File("narrow.bmp"));

    std::string boxes[5];
    CAppImage preview;
    RunLevels([&](HWND dialog) {
        HandClick(ControlOnScreen(dialog, IDC_LEVELS_AUTO).CenterPoint());
        SettleView(view);
        const int ids[5] = {IDC_LEVELS_INPUT_BLACK, IDC_LEVELS_INPUT_WHITE, IDC_LEVELS_GAMMA,
                            IDC_LEVELS_OUTPUT_BLACK, IDC_LEVELS_OUTPUT_WHITE};
        for (int i = 0; i < 5; ++i)
            boxes[i] = BoxText(dialog, ids[i]);
        preview.CopyFrom(view->GetImage(), true, true, true);
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });

    int32_t red[256], green[256], blue[256];
    ASSERT_GT(original.ComputeHistogram(red, green, blue, nullptr, 0), 0);
    const AutoLevelPoints points = FindAutoLevelPoints(red, green, blue);
    EXPECT_GE(PackedChannel(points.low, 0), 20);
    EXPECT_LE(PackedChannel(points.high, 0), 230);
    LevelsTable table;
    table.BuildAuto(points.low, points.mean, points.high);
    ASSERT_EQ(1, table.valid);
    CAppImage expected;
    expected.CopyFrom(original, true, true, true);
    ASSERT_TRUE(expected.ApplyLevels(&table, 0));
    EXPECT_TRUE(SamePicture(expected, preview)) << "the preview applies each channel's own points";
    // The boxes show one value for all: the average of the channels' points.
    EXPECT_EQ(AverageNonZeroBytes(points.low), atoi(boxes[0].c_str()));
    EXPECT_EQ(AverageNonZeroBytes(points.high), atoi(boxes[1].c_str()));
    EXPECT_NEAR(AverageMaskedGamma(table.gamma, 0xFFFFFF), atof(boxes[2].c_str()), 0.001);
    EXPECT_EQ("0", boxes[3]);
    EXPECT_EQ("255", boxes[4]);
    EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Cancel after Auto";
}

TEST_F(LevelsDialogTest, RefusedNumbersPreviewNothing)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    bool validShown = false, refusedShown = true;
    std::string boxDuringPreview;
    RunLevels([&](HWND dialog) {
        TypeInto(dialog, IDC_LEVELS_INPUT_BLACK, "10");
        SettleView(view);
        validShown = !SamePicture(original, view->GetImage());
        // Input white down to the input black: the table is refused.
        TypeInto(dialog, IDC_LEVELS_INPUT_WHITE, "10");
        SettleView(view);
        boxDuringPreview = OtherMessageBox(dialog);
        refusedShown = !SamePicture(original, view->GetImage());
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });
    EXPECT_TRUE(validShown);
    EXPECT_EQ("", boxDuringPreview) << "a refused table is no error to report";
    EXPECT_FALSE(refusedShown) << "a refused table leaves no levels applied";
    EXPECT_TRUE(SamePicture(original, view->GetImage()));
    EXPECT_EQ(stepsBefore, view->m_history.Count());
}

TEST_F(LevelsDialogTest, OkWithRefusedNumbersLeavesPictureAndHistory)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    RunLevels([&](HWND dialog) {
        TypeInto(dialog, IDC_LEVELS_INPUT_BLACK, "200");
        TypeInto(dialog, IDC_LEVELS_INPUT_WHITE, "100");
        SettleView(view);
        HandClick(ControlOnScreen(dialog, IDOK).CenterPoint());
        // The failed run may explain itself; answer it.
        for (int i = 0; i < 20; ++i) {
            ::Sleep(100);
            if (!OtherMessageBox(dialog).empty())
                break;
        }
    });
    EXPECT_TRUE(SamePicture(original, view->GetImage()));
    EXPECT_EQ(stepsBefore, view->m_history.Count()) << "a refused table records no step";
    EXPECT_FALSE(view->IsModified());
}

TEST_F(LevelsDialogTest, ChannelChoiceAndResetPutTheDefaultsBack)
{
    ASSERT_TRUE(edittest::WritePicture(File("ramp.bmp"), 256, 120, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    OpenOn(File("ramp.bmp"));

    std::string afterReset[3], afterChannel[3];
    COLORREF inputRightEnd = 0, outputRightEnd = 0;
    bool snapshotAfterReset = false;
    RunLevels([&](HWND dialog) {
        const int ids[3] = {IDC_LEVELS_INPUT_BLACK, IDC_LEVELS_GAMMA, IDC_LEVELS_OUTPUT_WHITE};
        TypeInto(dialog, IDC_LEVELS_INPUT_BLACK, "60");
        TypeInto(dialog, IDC_LEVELS_OUTPUT_WHITE, "200");
        SettleView(view);
        HandClick(ControlOnScreen(dialog, IDC_EFFECT_RESET).CenterPoint());
        SettleView(view);
        for (int i = 0; i < 3; ++i)
            afterReset[i] = BoxText(dialog, ids[i]);
        snapshotAfterReset = SamePicture(original, view->GetImage());

        // A new value, then "Green" chosen with the keyboard in the combo.
        TypeInto(dialog, IDC_LEVELS_INPUT_BLACK, "60");
        SettleView(view);
        HandClick(ControlOnScreen(dialog, IDC_LEVELS_CHANNEL).CenterPoint());
        HandKey(VK_DOWN);
        HandKey(VK_DOWN);
        HandKey(VK_RETURN);
        SettleView(view);
        for (int i = 0; i < 3; ++i)
            afterChannel[i] = BoxText(dialog, ids[i]);
        // The sliders' gradients now end in green.
        for (auto [id, colour] : {std::pair<int, COLORREF*>{IDC_LEVELS_INPUT_SLIDER, &inputRightEnd},
                                  std::pair<int, COLORREF*>{IDC_LEVELS_OUTPUT_SLIDER, &outputRightEnd}}) {
            const HWND slider = ::GetDlgItem(dialog, id);
            CRect client;
            ::GetClientRect(slider, &client);
            const std::vector<DWORD> px = ReadPixels(slider, client.right - 9, 3, 1, 1);
            *colour = RGB((px[0] >> 16) & 0xFF, (px[0] >> 8) & 0xFF, px[0] & 0xFF);
        }
        HandClick(ControlOnScreen(dialog, IDCANCEL).CenterPoint());
    });
    EXPECT_EQ("0", afterReset[0]);
    EXPECT_EQ("1", afterReset[1]);
    EXPECT_EQ("255", afterReset[2]);
    EXPECT_TRUE(snapshotAfterReset) << "Reset shows the picture from before";
    EXPECT_EQ("0", afterChannel[0]) << "a channel change resets the values";
    EXPECT_EQ("255", afterChannel[2]);
    EXPECT_EQ(0, GetRValue(inputRightEnd));
    EXPECT_GE(GetGValue(inputRightEnd), 250);
    EXPECT_EQ(0, GetBValue(inputRightEnd));
    EXPECT_EQ(0, GetRValue(outputRightEnd));
    EXPECT_GE(GetGValue(outputRightEnd), 250);
    EXPECT_TRUE(SamePicture(original, view->GetImage()));
    EXPECT_EQ(stepsBefore, view->m_history.Count());
}

} // namespace
