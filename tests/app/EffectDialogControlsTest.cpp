// The effect dialogs' own controls on a real editor, used from a helper
// thread: which dialogs preview their starting values when they open and
// which when reset, Threshold's Reset, the skew trackbars' ranges and slots, Centered
// previewing at once, and the free rotation's fill colour from the colour
// button, and typed values reaching the slots and their trackbars.
#include "tests/app/EditorTestSupport.h"

#include <windows.h>
#include <string>
#include <vector>

#include "editor/EffectParams.h"
#include "res/editor_ids.h"
#include "tests/app/EffectDialogTestSupport.h"

using namespace edittest;
using namespace dialogtest;

namespace {

using EffectDialogControlsTest = PhotoEditorFixture<640, 480>;

TEST_F(EffectDialogControlsTest, OnlyThresholdSwirlAndEmbossPreviewWhenTheyOpen)
{
    struct Case
    {
        UINT command;
        bool previews;
    } const cases[] = {
        {ID_EFFECT_THRESHOLD, true},   // starts at 50
        {ID_EFFECT_SWIRL, true},       // starts at 50
        {ID_EFFECT_EMBOSS, true},      // the angle 0, forced by a change stamp
        {ID_EFFECT_MOTION_BLUR, false},  // all slots 0: nothing differs from the last sent
        {ID_EFFECT_RADIAL_BLUR, false},
        {ID_EFFECT_GAUSSIAN_BLUR, false},
        {ID_EFFECT_GAMMA, false},
        {ID_EFFECT_OIL_PAINT, false},
        {ID_EFFECT_BRIGHTNESS, false},
    };
    for (const Case& c : cases) {
        bool changed = false;
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr || !WaitForPreviewsSettled(view))
                return;
            changed = Pixels(view->GetImage()) != original;
            const std::string shot = "editor_effect_dialog_" + std::to_string(c.command) + ".bmp";
            EditorScreenshot(dlg, shot.c_str());
            HelperClickControl(dlg, IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, c.command);
        helper.Join();
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(c.previews, changed) << "command " << c.command;
        EXPECT_EQ(original, Pixels(view->GetImage())) << "command " << c.command << ": Cancel shows the snapshot";
    }
    EXPECT_FALSE(view->m_history.CanUndo());
}

TEST_F(EffectDialogControlsTest, ThresholdResetShowsTheSnapshotAndTheSliderAtZeroWithoutAPreview)
{
    bool previewed = false, snapshotAfterReset = false, previewAfterReset = true;
    LRESULT positionAfterReset = -1;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr || !WaitForPreviewsSettled(view))
            return;
        previewed = Pixels(view->GetImage()) != original;
        // Reset does its work in the click's handler, which has run once
        // the click has been taken.
        HelperClickControl(dlg, IDC_EFFECT_RESET);
        snapshotAfterReset = Pixels(view->GetImage()) == original;
        positionAfterReset = ::SendMessageA(::GetDlgItem(dlg, IDC_EFFECT_VALUE), TBM_GETPOS, 0, 0);
        previewAfterReset = view->IsEffectRunning() || Pixels(view->GetImage()) != original;
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_THRESHOLD);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_TRUE(previewed);
    EXPECT_TRUE(snapshotAfterReset);
    EXPECT_EQ(0, positionAfterReset);
    EXPECT_FALSE(previewAfterReset) << "Reset previews nothing";
}

TEST_F(EffectDialogControlsTest, ResetPreviewsOnlyWhereTheDialogAsksForIt)
{
    struct Case
    {
        UINT command;
        bool previews;
    } const cases[] = {
        {ID_EFFECT_EMBOSS, true},     // the angle 0 again
        {ID_EFFECT_OIL_PAINT, true},  // brush 1, smoothness 3 again
        {ID_EFFECT_GAMMA, false},
        {ID_EFFECT_BRIGHTNESS, false},
        {ID_EFFECT_MOTION_BLUR, false},
        {ID_EFFECT_RADIAL_BLUR, false},
    };
    for (const Case& c : cases) {
        bool previewed = false;
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr)
                return;
            // Past any preview of the opening.
            WaitForPreviewsSettled(view);
            // A preview writes every slot of the block, in the handler of
            // the Reset click, which has run once the click has been taken.
            for (float& slot : g_effectParams.slot)
                slot = -7.0f;
            HelperClickControl(dlg, IDC_EFFECT_RESET);
            previewed = g_effectParams.slot[0] != -7.0f;
            WaitFor([&] { return !view->IsEffectRunning(); }, 60000);
            HelperClickControl(dlg, IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, c.command);
        helper.Join();
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(c.previews, previewed) << "command " << c.command;
        EXPECT_EQ(original, Pixels(view->GetImage())) << "command " << c.command;
    }
}

TEST_F(EffectDialogControlsTest, SkewTrackbarsSpanTheImageAndTheEndKeyPreviewsAFullSkew)
{
    LRESULT xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    float slots[6] = {};
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        const HWND x = ::GetDlgItem(dlg, IDC_SKEW_X);
        const HWND y = ::GetDlgItem(dlg, IDC_SKEW_Y);
        xMin = ::SendMessageA(x, TBM_GETRANGEMIN, 0, 0);
        xMax = ::SendMessageA(x, TBM_GETRANGEMAX, 0, 0);
        yMin = ::SendMessageA(y, TBM_GETRANGEMIN, 0, 0);
        yMax = ::SendMessageA(y, TBM_GETRANGEMAX, 0, 0);
        // The thumb of X, pressed and released where it stands, takes the
        // focus and changes nothing; End then moves it to the right end.
        RECT thumb;
        ::SendMessageA(x, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
        POINT at = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ::ClientToScreen(x, &at);
        HelperClick(at);
        HelperPress(VK_END);
        WaitFor([&] { return !view->IsEffectRunning() && Pixels(view->GetImage()) != original; }, 60000);
        for (int i = 0; i < 6; ++i)
            slots[i] = g_effectParams.slot[i];
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_SKEW);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(-640, xMin);
    EXPECT_EQ(640, xMax);
    EXPECT_EQ(-480, yMin);
    EXPECT_EQ(480, yMax);
    EXPECT_EQ(1.0f, slots[0]) << "interpolation on";
    EXPECT_EQ(1.0f, slots[1]) << "x gain 640 / 640";
    EXPECT_EQ(0.0f, slots[2]);
    EXPECT_EQ(320.0f, slots[3]) << "pivot at the centre";
    EXPECT_EQ(240.0f, slots[4]);
    EXPECT_EQ(original, Pixels(view->GetImage()));
}

TEST_F(EffectDialogControlsTest, ClickingCenteredPreviewsTheNewStateAtOnce)
{
    float centred = -1, stamp = 0;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        g_effectParams.slot[5] = 0.0f;
        // Taken, the click has run its handler.
        HelperClickControl(dlg, IDC_CENTERED);
        centred = g_effectParams.slot[2];
        stamp = g_effectParams.slot[5];
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_MOTION_BLUR);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(1.0f, centred) << "the click itself sent the preview's parameters";
    EXPECT_NE(0.0f, stamp);
}

// The colour button's popup: the visible top-level window of the dialog's
// thread hanging at the button's bottom-left corner.
struct PopupSearch
{
    RECT button;
    HWND found;
};

BOOL CALLBACK FindColourPopup(HWND window, LPARAM param)
{
    PopupSearch* s = reinterpret_cast<PopupSearch*>(param);
    RECT r;
    if (!::IsWindowVisible(window) || !::GetWindowRect(window, &r))
        return TRUE;
    if (r.left == s->button.left && r.top >= s->button.bottom - 1 && r.top <= s->button.bottom + 4) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForColourPopup(HWND dialog, int id)
{
    PopupSearch search = {};
    ::GetWindowRect(::GetDlgItem(dialog, id), &search.button);
    WaitFor([&] {
        search.found = nullptr;
        ::EnumThreadWindows(::GetWindowThreadProcessId(dialog, nullptr), FindColourPopup,
                            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, 60000);
    return search.found;
}

// Where the popup shows that colour on the screen, as the user finds it:
// the middle of the pixels of that colour.
bool FindColourOnScreen(HWND popup, COLORREF colour, POINT& at)
{
    RECT r;
    ::GetWindowRect(popup, &r);
    HDC screen = ::GetDC(nullptr);
    long sx = 0, sy = 0, n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (::GetPixel(screen, x, y) == colour) {
                sx += x;
                sy += y;
                ++n;
            }
    ::ReleaseDC(nullptr, screen);
    if (n < 9)
        return false;
    at = POINT{(int)(sx / n), (int)(sy / n)};
    return true;
}

TEST_F(EffectDialogControlsTest, TheFillColourIsBlackUntilPickedAndDefaultSendsMinusOne)
{
    // What the user does in the colour button's popup: keys pressed in it,
    // then, when set, a click on the cell of that colour.
    const COLORREF kNoCell = static_cast<COLORREF>(-2);
    struct Case
    {
        std::vector<WORD> keys;
        COLORREF cell;
        float fill;
        const char* what;
    } const cases[] = {
        {{}, kNoCell, 0.0f, "nothing picked"},
        {{VK_DOWN, VK_RETURN}, kNoCell, -1.0f, "Default, the popup's first entry"},
        {{}, RGB(128, 128, 0), float(RGB(128, 128, 0)), "the olive cell clicked"},
        {{VK_ESCAPE}, kNoCell, 0.0f, "the popup closed without a pick"},
    };
    for (const Case& c : cases) {
        bool popupSeen = false;
        bool cellSeen = false;
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr)
                return;
            // A quarter turn on the dial, so that OK applies.
            const HWND dial = ::GetDlgItem(dlg, IDC_ROTATE_DIAL);
            RECT r;
            ::GetClientRect(dial, &r);
            POINT below = {(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 12};
            ::ClientToScreen(dial, &below);
            HelperClick(below);
            if (!c.keys.empty() || c.cell != kNoCell) {
                HelperClickControl(dlg, IDC_ROTATE_COLOR);
                const HWND popup = WaitForColourPopup(dlg, IDC_ROTATE_COLOR);
                popupSeen = popup != nullptr;
                ::Sleep(200);
                if (popup != nullptr)
                    EditorScreenshot(popup, "editor_rotate_colour_popup.bmp");
                for (WORD key : c.keys)
                    HelperPress(key);
                POINT at;
                if (popup != nullptr && c.cell != kNoCell && FindColourOnScreen(popup, c.cell, at)) {
                    cellSeen = true;
                    HelperClick(at);
                }
                ::Sleep(200);
            }
            WaitFor([&] { return !view->IsEffectRunning(); }, 60000);
            HelperClickControl(dlg, IDOK);
        });
        frame->SendMessage(WM_COMMAND, ID_IMAGE_FREE_ROTATE);
        helper.Join();
        ASSERT_TRUE(WaitForIdle());
        if (!c.keys.empty() || c.cell != kNoCell)
            EXPECT_TRUE(popupSeen) << c.what << ": the button opens its popup under itself";
        if (c.cell != kNoCell)
            EXPECT_TRUE(cellSeen) << c.what << ": the popup shows the cell";
        EXPECT_EQ(c.fill, g_effectParams.slot[4]) << c.what;
        EXPECT_EQ(0.0f, g_effectParams.slot[2]) << c.what << ": new pixels use the colour";
        EXPECT_EQ(9000.0f, g_effectParams.slot[0]) << c.what;
        ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    }
}

TEST_F(EffectDialogControlsTest, TypedValuesMoveTheirTrackbarAndArePreviewedAfterTheLastKeystroke)
{
    struct Case
    {
        UINT command;
        int box;
        const char* typed;
        int trackbar;  // 0: the box has none (an angle dial)
        int position;
        int slot;
        float value;
    } const cases[] = {
        {ID_EFFECT_OIL_PAINT, IDC_BRUSH_EDIT, "5", IDC_BRUSH_SLIDER, 5, 0, 5.0f},
        {ID_EFFECT_OIL_PAINT, IDC_SMOOTHNESS_EDIT, "50", IDC_SMOOTHNESS_SLIDER, 50, 1, 50.0f},
        {ID_EFFECT_MOTION_BLUR, IDC_DISTANCE_EDIT, "40", IDC_DISTANCE_SLIDER, 40, 1, 40.0f},
        {ID_EFFECT_MOTION_BLUR, IDC_ANGLE_EDIT, "45", 0, 0, 0, 4500.0f},   // hundredths of a degree
        {ID_EFFECT_EMBOSS, IDC_ANGLE_EDIT, "45", 0, 0, 0, 45.0f},          // degrees
        {ID_EFFECT_RADIAL_BLUR, IDC_ANGLE_EDIT, "12.5", 0, 0, 0, 1250.0f},
        {ID_IMAGE_FREE_ROTATE, IDC_ANGLE_EDIT, "30", 0, 0, 0, 3000.0f},
    };
    for (const Case& c : cases) {
        LRESULT position = -1;
        float soon = -1, later = -1;
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr)
                return;
            // Whatever opening previewed is over before the typing starts.
            WaitForPreviewsSettled(view);
            g_effectParams.slot[c.slot] = -1.0f;
            const uint32_t refreshesBefore = EffectRefreshCount();
            HelperTypeInto(dlg, c.box, c.typed);
            if (c.trackbar != 0)
                position = ::SendMessageA(::GetDlgItem(dlg, c.trackbar), TBM_GETPOS, 0, 0);
            // Judged only while the deferred preview has not come: a
            // helper held back longer than its delay reads too late.
            const float typed = g_effectParams.slot[c.slot];
            if (EffectRefreshCount() == refreshesBefore)
                soon = typed;
            WaitForPreviewsSettled(view);
            later = g_effectParams.slot[c.slot];
            HelperClickControl(dlg, IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, c.command);
        helper.Join();
        ASSERT_TRUE(WaitForIdle());
        if (c.trackbar != 0)
            EXPECT_EQ(c.position, position) << c.typed << " in box " << c.box;
        EXPECT_EQ(-1.0f, soon) << c.typed << " in box " << c.box << ": previewed before the timer";
        EXPECT_EQ(c.value, later) << c.typed << " in box " << c.box;
        EXPECT_EQ(original, Pixels(view->GetImage()));
    }
}

} // namespace
