// The editor's Image and Modify commands through the view: each command's
// result equals the image library's operation run on a copy of the picture
// with the arguments the command maps its numbers to, it records exactly
// one undo step and marks the picture modified, and Undo gives the bytes
// back. Dialog commands are confirmed from a helper thread; the colour
// depth check marks follow the picture.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectParams.h"
#include "editor/EffectWorker.h"
#include "image/ImageType.h"
#include "image/Levels.h"
#include "image/PxTypes.h"
#include "res/editor_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EditorTestSupport.h"

using namespace uitest;
using namespace apptest;

namespace {

// A picture with different values in every channel, row and column, so
// that flips, rotations and warps all move bytes.
bool MakePicture(const std::string& path, int32_t width, int32_t height, uint32_t bits)
{
    // Builds the picture in memory and writes it as a BMP. The result is false when the allocation
    // or the save fails, so callers need one check only.
    CAppImage image;
    if (!image.AllocateDib((uint32_t)width, height, bits, IMAGE_TYPE_BMP))
        return false;
    if (bits == 8) {
        // Palette entry i is {255 - i, i / 2, i, 0}, so entry 10 is {245, 5, 10, 0}. The third
        // value is different for each index, so no two entries share a colour and a wrong index
        // shows as a wrong colour.
        for (int i = 0; i < 256; ++i)
            image.SetPaletteQuad((uint8_t)i, PxRGBQuad{(uint8_t)(255 - i), (uint8_t)(i / 2), (uint8_t)i, 0});
    }
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                // The cast keeps the low byte. At x 95, row 63 the sum is 285 + 315 = 600, stored
                // as 88.
                p[x] = (uint8_t)(x * 3 + row * 5);
            } else {
                // The first two channels wrap past 255 and the third does not at 96 by 64: it runs
                // from 200 - 126 = 74 up to 200 + 54 = 254. Columns 0 and 64 have the same first
                // byte, but the second and third still tell them apart.
                p[3 * x] = (uint8_t)(x * 4 + 10);
                p[3 * x + 1] = (uint8_t)(row * 6 + x);
                p[3 * x + 2] = (uint8_t)(200 - row * 2 + (x % 7) * 9);
            }
        }
    }
    return image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP);
}

bool SamePicture(const CPxImage& a, const CPxImage& b)
{
    // The order matters: pixels must exist before the DIBs are read, and the sizes must agree
    // before memcmp runs over both with the length of the first. A picture without pixels equals
    // nothing, not even another empty one.
    return a.HasPixels() && b.HasPixels() && a.Width() == b.Width() && a.Height() == b.Height() &&
           a.BitsPerPixel() == b.BitsPerPixel() && a.DibSize() == b.DibSize() &&
           std::memcmp(a.PackedDib(), b.PackedDib(), a.DibSize()) == 0;
}

int32_t Int(double x)
{
    // The slots are floats while many library arguments are integers. Every such conversion in the
    // table goes through this one call, so all rows round in the same way.
    return TruncSlot(x);
}

// What the helper sets in a dialog before its OK: a box's text, or a
// trackbar's position (reported to the dialog as the end of a drag).
struct DialogEntry
{
    int control;  // 0: nothing
    // Read only when the control is not a trackbar; trackbar entries leave it null.
    const char* text;
    // Read only for a trackbar. It travels in the high word of the scroll message, so it has to
    // fit 16 bits.
    int position;
    int button;   // 0: OK
};

// The window class of the control decides which half of the entry is used, so a row names only the
// control and its value.
void EnterIntoDialog(HWND dialog, const DialogEntry& entry)
{
    const HWND control = ::GetDlgItem(dialog, entry.control);
    char cls[64] = "";
    ::GetClassNameA(control, cls, sizeof cls);
    // TBM_SETPOS moves the thumb without telling the parent. The WM_HSCROLL sent after it is what
    // lets the dialog take over the new value; without it the slider would move and the effect
    // would keep its old number.
    if (lstrcmpiA(cls, TRACKBAR_CLASSA) == 0) {
        ::SendMessageA(control, TBM_SETPOS, TRUE, entry.position);
        ::SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, entry.position), (LPARAM)control);
    } else {
        ::SetDlgItemTextA(dialog, entry.control, entry.text);
    }
}

// Confirms the next effect dialog: waits for it to publish itself, types
// the entry, lets it settle, then presses its OK.
DWORD WINAPI ConfirmEffectDialog(LPVOID param)
{
    // Runs on its own thread, because the test's thread is busy inside the command while the
    // dialog is up. The entry is only borrowed and must outlive the thread.
    const DialogEntry* entry = static_cast<const DialogEntry*>(param);
    // 500 tries with 10 ms between them give the dialog about five seconds, well inside the ten
    // seconds the tests wait for this thread.
    for (int i = 0; i < 500; ++i) {
        const HWND dialog = GetEffectDialog();
        if (dialog != nullptr && ::IsWindowVisible(dialog)) {
            if (entry != nullptr && entry->control != 0)
                EnterIntoDialog(dialog, *entry);
            ::Sleep(150);
            // Entries written with three values leave button at 0, which means OK here; the
            // cancelled case names IDCANCEL itself. The click is posted, so this thread can end
            // without waiting for the dialog to handle it.
            const int button = entry != nullptr && entry->button != 0 ? entry->button : IDOK;
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            // The exit code carries the outcome: 1 when a dialog was found and its button posted,
            // 0 when none appeared in time.
            return 1;
        }
        ::Sleep(10);
    }
    return 0;
}

// The free rotation's interpolation and new-pixel choices as the library's
// sampling filter and edge rule.
const int32_t kRotateFilters[7] = {1, 2, 4, 5, 3, 6, 8};
// Indexed by slot 2, as the filters are by slot 1, so both slots must stay within 0 to 6. The
// first three choices share rule 2; choice 0 differs from the other two by the fill colour passed
// along with it.
const int32_t kRotateEdges[7] = {2, 2, 2, 4, 5, 6, 3};

// The library call a command stands for, on source with result as the
// destination; p are the slots the view handed to the worker.
using Expected = std::function<void(CAppImage& source, CAppImage& result, const float* p)>;

// One row drives one pass of the first test, and the selection test looks rows up by command to
// reuse their library call. A row that leaves out its entry gets zeros there, so its dialog is
// confirmed with the values it came up with.
struct CommandCase
{
    const char* name;
    UINT command;
    bool eightBit;   // the picture starts at 8 bits (else 24)
    bool dialog;     // confirmed in its dialog
    bool random;     // the library draws random numbers: compared by effect only
    // Null in the random rows, so it may be called only when random is false.
    Expected expected;
    DialogEntry entry;
};

const CommandCase kCases[] = {
    {"Black & White", ID_IMAGE_BLACK_WHITE, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.ReduceDepth(1, 0, nullptr, 0, &r); }},
    {"Grayscale", ID_IMAGE_GRAYSCALE, false, false, false, [](CAppImage& s, CAppImage& r, const float*) { s.ToGrayscale(&r); }},
    {"256 Colors", ID_IMAGE_256_COLORS, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.ReduceDepth(8, 0, nullptr, 0, &r); }},
    {"True Colors", ID_IMAGE_TRUE_COLORS, true, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.RaiseDepth(24, &r); }},
    {"Flip Horizontally", ID_IMAGE_FLIP_HORZ, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.FlipHorizontally(&r); }},
    {"Flip Vertically", ID_IMAGE_FLIP_VERT, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.FlipVertically(&r); }},
    {"90 CW", ID_IMAGE_ROTATE_CW, false, false, false, [](CAppImage& s, CAppImage& r, const float*) { s.Rotate90Cw(&r); }},
    {"90 CCW", ID_IMAGE_ROTATE_CCW, false, false, false, [](CAppImage& s, CAppImage& r, const float*) { s.Rotate90Ccw(&r); }},
    {"Pinch", ID_EFFECT_PINCH, false, false, false, [](CAppImage& s, CAppImage& r, const float*) { s.CircleWarp(1, 0, 1.0f, &r); }},
    {"Punch", ID_EFFECT_PUNCH, false, false, false, [](CAppImage& s, CAppImage& r, const float*) { s.CircleWarp(0, 0, 1.0f, &r); }},
    {"Cylinder", ID_EFFECT_CYLINDER, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.CircleWarp(3, 0, 1.0f, &r); }},
    {"Bathroom", ID_EFFECT_BATHROOM, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) { s.CircleWarp(4, 0, 1.0f, &r); }},
    {"Auto Levels", ID_EFFECT_AUTO_LEVELS, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) {
         // Repeats the whole chain on the untouched source: histogram, then the points of each
         // channel, then the table. The histogram has to come first, as the points are found from
         // it.
         int32_t red[256] = {}, green[256] = {}, blue[256] = {};
         s.ComputeHistogram(red, green, blue, nullptr, 0);
         const AutoLevelPoints points = FindAutoLevelPoints(red, green, blue);
         LevelsTable table;
         table.BuildAuto(points.low, points.mean, points.high);
         s.ApplyLevels(&table, 0, &r);
     }},
    {"Sepia", ID_EFFECT_SEPIA, false, false, false,
     [](CAppImage& s, CAppImage& r, const float*) {
         const float gammas[3] = {0.8f, 1.0f, 1.2f};
         LevelsTable table;
         // Input and output both span 0 to 0xFFFFFF, which leaves the three gammas as the only
         // thing that shapes the table.
         table.Build(0, 0xFFFFFF, gammas, 0, 0xFFFFFF);
         s.Sepia(&table, &r);
     }},
    {"Levels", ID_EFFECT_LEVELS, false, true, false,
     [](CAppImage& s, CAppImage& r, const float*) {
         // The shown values after the input black was typed, for all
         // channels.
         const float gammas[3] = {1.0f, 1.0f, 1.0f};
         LevelsTable table;
         // The 30 has to match the text typed by this row's entry. This row reads no slots, so
         // changing one number without the other breaks the comparison.
         table.Build(PackedGrey(30), PackedGrey(255), gammas, PackedGrey(0), PackedGrey(255));
         s.ApplyLevels(&table, 0, &r);
     },
     {IDC_LEVELS_INPUT_BLACK, "30", 0}},
    {"Brightness & Contrast", ID_EFFECT_BRIGHTNESS, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.BrightnessContrast(Int(p[0]), Int(p[1]), &r); },
     {IDC_BRIGHTNESS_SLIDER, nullptr, 30}},
    {"RGB", ID_EFFECT_COLORIZE_RGB, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.AdjustRgb(Int(p[1]), Int(p[2]), Int(p[3]), &r); }},
    {"HSL", ID_EFFECT_COLORIZE_HSL, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.AdjustHsl(Int(p[1]), Int(p[2]), Int(p[3]), &r); }},
    {"Gamma", ID_EFFECT_GAMMA, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.GammaCorrect((float)((double)p[0] * (double)0.001f), &r); },
     {IDC_GAMMA_SLIDER, nullptr, 80}},
    {"Noise", ID_EFFECT_NOISE, false, true, true, nullptr,
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Frosted Glass", ID_EFFECT_FROSTED_GLASS, false, true, true, nullptr,
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Pencil", ID_EFFECT_PENCIL, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         // 0.01f widened to double lies slightly under 0.01, so a slot of 100 gives 0.99999998 and
         // not 1. Writing a plain 0.01 could move a truncated value by one step. The result is an
         // even number and at least 2: a slot of 350 gives 3, then 6.
         s.Pencil(std::max(2, 2 * Int((double)p[0] * (double)0.01f)), &r);
     },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Dilate", ID_EFFECT_DILATE, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         s.Dilate(std::max(2, 2 * Int((double)p[0] * (double)0.01f)), &r);
     },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Mosaic", ID_EFFECT_MOSAIC, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.Mosaic(std::max(2, 2 + Int((double)p[0] * (double)0.1f)), &r); },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Threshold", ID_EFFECT_THRESHOLD, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         // Rounded twice, first to a whole percentage and then to a byte. Slot 500 gives 50, then
         // 127.5, then 127; slot 505 gives 127 too. Folding both steps into one would change the
         // result for such values.
         s.Threshold((uint8_t)Int(Int((double)p[0] * (double)0.1f) * 0.01 * 255.0), &r);
     },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Swirl", ID_EFFECT_SWIRL, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.CircleWarp(2, 0, p[0], &r); },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Gaussian Blur", ID_EFFECT_GAUSSIAN_BLUR, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.GaussianBlur(Int((double)p[0] * (double)0.06f), &r); },
     {IDC_EFFECT_VALUE, nullptr, 40}},
    {"Oil Painting", ID_EFFECT_OIL_PAINT, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.OilPaint(Int(p[0]), Int(p[1]), &r); }},
    {"Motion Blur", ID_EFFECT_MOTION_BLUR, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         // The slots are not in argument order: slot 1 goes first, then slot 0 scaled down by a
         // hundred.
         s.MotionBlur(Int(p[1]), (float)((double)p[0] * (double)0.01f), p[2] == 1.0f ? 1 : 0, &r);
     }},
    {"Emboss", ID_EFFECT_EMBOSS, false, true, false, [](CAppImage& s, CAppImage& r, const float* p) { s.Emboss(p[0], &r); }},
    {"Radial Blur", ID_EFFECT_RADIAL_BLUR, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.RadialBlur((float)((double)p[0] * (double)0.01f), &r); }},
    {"Skew", ID_EFFECT_SKEW, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         // Slot 0 is passed last and counts as on only when it is exactly 1 after conversion.
         s.Skew(p[1], p[2], Int(p[3]), Int(p[4]), Int(p[0]) == 1 ? 1 : 0, &r);
     }},
    {"Image Size", ID_IMAGE_SIZE, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) { s.Resize(Int(p[0]), Int(p[1]), Int(p[2]), &r); },
     {IDC_RESIZE_WIDTH, "48", 0}},
    {"Free Angle", ID_IMAGE_FREE_ROTATE, false, true, false,
     [](CAppImage& s, CAppImage& r, const float* p) {
         const int32_t edge = Int(p[2]);
         // The colour travels through a float slot. A float holds whole numbers exactly up to
         // 2^24, so a 24-bit colour, at most 16777215, comes back unchanged.
         const PxRGBQuad fill = PxQuadFromColorRef((uint32_t)Int(p[4]));
         // Slot 0 holds hundredths, so 3000 stands for an angle of 30. The fill colour is handed
         // over for edge choice 0 only; the other choices pass null.
         s.RotateFreeAngle((float)((double)Int(p[0]) * (double)0.01f), &r, kRotateFilters[Int(p[1])],
                           kRotateEdges[edge], edge == 0 ? &fill : nullptr, 1, p[3] != 0.0f ? 1 : 0);
     },
     {IDC_ANGLE_EDIT, "30", 0}},
};

class EditCommandsTest : public edittest::EditorFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, as the file paths and the editor opened below come from it.
        EditorFixture::SetUp();
        AppSettings().m_showProgress = 1;
        ASSERT_TRUE(MakePicture(File("true.bmp"), 96, 64, 24));
        ASSERT_TRUE(MakePicture(File("palette.bmp"), 96, 64, 8));
        ASSERT_TRUE(OpenEditor({File("true.bmp"), File("palette.bmp")}, 0));
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion stopped SetUp before the editor was open, so the
        // view can still be null.
        if (view != nullptr)
            view->SetModified(FALSE);
        EditorFixture::TearDown();
    }

    void Open(const std::string& path)
    {
        // Drops the modified mark of the previous case, so its edits do not count as unsaved when
        // the next picture replaces them.
        view->SetModified(FALSE);
        ASSERT_TRUE(view->OpenImageFile(path.c_str(), -1)) << path;
        ASSERT_TRUE(WaitForIdle());
    }
};

}  // namespace

TEST_F(EditCommandsTest, EachCommandGivesTheLibrarysResultAsOneUndoStep)
{
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Open(File(c.eightBit ? "palette.bmp" : "true.bmp"));
        CAppImage original;
        original.CopyFrom(view->GetImage(), true, true, true);
        // The counts checked below are absolute, so each row must start from an empty history.
        ASSERT_EQ(0, view->m_history.Count());

        // The helper has to be waiting before the command is sent, since the dialog needs its
        // click before the command can finish. Its entry lies in the static table and so outlives
        // the thread.
        HANDLE helper = nullptr;
        if (c.dialog)
            helper = ::CreateThread(nullptr, 0, &ConfirmEffectDialog, (LPVOID)&c.entry, 0, nullptr);
        ASSERT_TRUE(Command(c.command));
        if (helper != nullptr) {
            EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(helper, 10000));
            DWORD confirmed = 0;
            ::GetExitCodeThread(helper, &confirmed);
            ::CloseHandle(helper);
            ASSERT_EQ(1u, confirmed) << "no dialog came up";
        }

        EXPECT_EQ(1, view->m_history.Count()) << "one undo step";
        EXPECT_TRUE(view->IsModified());
        // Two random runs never promise equal bytes, so these rows check only that the width
        // stayed and that something changed.
        if (c.random) {
            EXPECT_EQ(original.Width(), view->GetImage().Width());
            EXPECT_FALSE(SamePicture(original, view->GetImage())) << "the effect changed nothing";
        } else {
            CAppImage source, expected;
            source.CopyFrom(original, true, true, true);
            expected.CopyFrom(original, true, true, true);
            // The slots are shared global state, still holding this command's numbers. The
            // expected picture must be worked out before another command can overwrite them.
            c.expected(source, expected, g_effectParams.slot);
            EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "the view's result differs from the library's";
        }

        ASSERT_TRUE(Command(ID_EDITOR_UNDO));
        EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Undo does not give the bytes back";
        EXPECT_EQ(0, view->m_history.Count());
        EXPECT_FALSE(view->IsModified());
    }
}

// Exactly one of the four colour-depth commands is checked for a 1-bit
// picture, a grey 8-bit one, a colour 8-bit one and a 24-bit one; a 4-bit
// colour picture checks none.
TEST_F(EditCommandsTest, TheColourDepthCheckMarkFollowsThePicture)
{
    struct DepthCase
    {
        const char* name;
        // Up to 8 bits a palette is filled in; a 24-bit picture gets none, and its grey flag is
        // not read.
        uint32_t bits;
        bool grey;
        // The 0 equals none of the four command ids, so that row expects every check mark to be
        // off.
        UINT checked;  // 0: none
    } cases[] = {
        {"1 bit", 1, false, ID_IMAGE_BLACK_WHITE},
        {"8 bits grey", 8, true, ID_IMAGE_GRAYSCALE},
        {"8 bits colour", 8, false, ID_IMAGE_256_COLORS},
        {"24 bits", 24, false, ID_IMAGE_TRUE_COLORS},
        {"4 bits colour", 4, false, 0},
    };
    const UINT commands[] = {ID_IMAGE_BLACK_WHITE, ID_IMAGE_GRAYSCALE, ID_IMAGE_256_COLORS, ID_IMAGE_TRUE_COLORS};
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAppImage picture;
        ASSERT_TRUE(picture.AllocateDib(16, 16, c.bits, IMAGE_TYPE_BMP));
        // Every pixel becomes 0, so the cases differ only in their depth and palette.
        picture.FillBits(0);
        if (c.bits == 1) {
            picture.SetPaletteQuad(0, PxRGBQuad{0, 0, 0, 0});
            picture.SetPaletteQuad(1, PxRGBQuad{255, 255, 255, 0});
        } else if (c.bits <= 8) {
            const int n = 1 << c.bits;
            for (int i = 0; i < n; ++i) {
                const uint8_t v = (uint8_t)i;
                // Colour entry 10 is {10, 245, 40, 0}. No colour entry has three equal values: at
                // index 40 the middle one is 215. So the colour palettes cannot pass for grey
                // ones.
                picture.SetPaletteQuad(v, c.grey ? PxRGBQuad{v, v, v, 0} : PxRGBQuad{v, (uint8_t)(255 - i), 40, 0});
            }
        }
        const std::string path = File("depth.bmp");
        ASSERT_TRUE(picture.SaveToFile(path.c_str(), IMAGE_TYPE_BMP));
        Open(path);
        // The picture went through a file and back. If loading had changed its depth, the check
        // marks below would be judged against the wrong row.
        ASSERT_EQ(c.bits, view->GetImage().BitsPerPixel());

        // The menu asks through the command routing, as the frame does.
        for (UINT id : commands) {
            // There is no real menu item behind this object, so both overrides are needed: the
            // base versions would look for a menu or control to change.
            struct Probe : CCmdUI
            {
                // Starting at -1 tells a handler that never set the mark from one that cleared it.
                int check = -1;
                void SetCheck(int n) override { check = n; }
                void Enable(BOOL) override {}
            } probe;
            probe.m_nID = id;
            ASSERT_TRUE(frame->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, nullptr));
            EXPECT_EQ(id == c.checked ? 1 : 0, probe.check) << id;
        }
    }
}

// A user's way: Alt+M opens the Modify menu, G runs Grayscale; Ctrl+Z
// takes it back.
TEST_F(EditCommandsTest, GrayscaleFromTheMenuByKeysAndUndoByItsAccelerator)
{
    CAppImage original;
    original.CopyFrom(view->GetImage(), true, true, true);
    // The keys are real input and go to whichever window has the focus, so the view takes it
    // first, and again before Ctrl+Z.
    view->SetFocus();
    Pump(20);

    Chord(VK_MENU, 'M');
    Key('G');
    ASSERT_TRUE(WaitForIdle());
    CAppImage expected;
    expected.CopyFrom(original, true, true, true);
    CAppImage source;
    source.CopyFrom(original, true, true, true);
    source.ToGrayscale(&expected);
    EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "the menu did not run Grayscale";
    EXPECT_EQ(1, view->m_history.Count());
    EXPECT_TRUE(view->IsModified());

    view->SetFocus();
    Chord(VK_CONTROL, 'Z');
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(SamePicture(original, view->GetImage()));
    EXPECT_EQ(0, view->m_history.Count());
    EXPECT_FALSE(view->IsModified());
}

// Free Angle and Threshold with a selection the user dragged: confirmed,
// the selection goes before the run and the whole picture changes;
// cancelled, the selection and its marching ants stay and nothing changes.
TEST_F(EditCommandsTest, FreeAngleAndThresholdDropTheSelectionOnlyWhenConfirmed)
{
    struct SelectionCase
    {
        const char* name;
        UINT command;
        // Replaces the entry of the command's table row, as the button differs from case to case.
        DialogEntry entry;
        bool confirmed;
    } cases[] = {
        {"Threshold confirmed", ID_EFFECT_THRESHOLD, {IDC_EFFECT_VALUE, nullptr, 40, IDOK}, true},
        {"Free Angle confirmed", ID_IMAGE_FREE_ROTATE, {IDC_ANGLE_EDIT, "30", 0, IDOK}, true},
        {"Free Angle cancelled", ID_IMAGE_FREE_ROTATE, {IDC_ANGLE_EDIT, "30", 0, IDCANCEL}, false},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(File("true.bmp"));
        CAppImage original;
        original.CopyFrom(view->GetImage(), true, true, true);

        // The user drags a selection over the middle of the picture.
        ASSERT_TRUE(Command(ID_TOOL_SELECT));
        const CRect shown = view->ImageRectInView();
        // From one quarter to three quarters of each side: a picture shown 96 by 64 at the origin
        // is dragged from (24,16) to (72,48). The points are turned into screen coordinates below
        // because the pointer moves in those.
        CPoint from(shown.left + shown.Width() / 4, shown.top + shown.Height() / 4);
        CPoint to(shown.left + shown.Width() * 3 / 4, shown.top + shown.Height() * 3 / 4);
        view->ClientToScreen(&from);
        view->ClientToScreen(&to);
        MoveTo(from);
        Button(TRUE);
        MoveTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        MoveTo(to);
        Button(FALSE);
        ASSERT_TRUE(WaitForIdle());
        // The selection lives in two places, in the image and as points in the view. Both are
        // checked here and again after a confirmed run, so neither can be left behind alone.
        ASSERT_TRUE(view->GetImage().HasSelection()) << "the drag made no selection";
        ASSERT_FALSE(view->m_selectionPoints.empty());

        HANDLE helper = ::CreateThread(nullptr, 0, &ConfirmEffectDialog, (LPVOID)&c.entry, 0, nullptr);
        ASSERT_TRUE(Command(c.command));
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(helper, 10000));
        ::CloseHandle(helper);
        ASSERT_TRUE(WaitForIdle());

        if (c.confirmed) {
            EXPECT_FALSE(view->GetImage().HasSelection());
            EXPECT_TRUE(view->m_selectionPoints.empty());
            // Borrows the library call of the command's table row. The numbers come from the slots
            // this run has just filled, not from the row's own entry.
            const CommandCase* row = nullptr;
            for (const CommandCase& k : kCases)
                if (k.command == c.command)
                    row = &k;
            ASSERT_NE(nullptr, row);
            CAppImage source, expected;
            // The original was copied before the drag, so the expected result is worked out on a
            // picture that never had this selection.
            source.CopyFrom(original, true, false, true);
            expected.CopyFrom(original, true, false, true);
            row->expected(source, expected, g_effectParams.slot);
            EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "the run did not cover the whole picture";
            EXPECT_EQ(1, view->m_history.Count());
        } else {
            EXPECT_TRUE(view->GetImage().HasSelection());
            EXPECT_EQ(0, view->m_history.Count());
            EXPECT_TRUE(SamePicture(original, view->GetImage()));
            // The ants march on.
            const int32_t phase = view->m_antsPhase;
            // The phase was read after the dialog closed, so only movement from then on counts.
            // Messages are pumped while waiting, which lets the view keep animating.
            EXPECT_TRUE(PumpUntil([&] { return view->m_antsPhase != phase; }, 30000));
        }
        ASSERT_TRUE(Command(ID_TOOL_PAN));
    }
}
