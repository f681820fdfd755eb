// The effect dialogs on a real editor, driven by a user's input from a
// helper thread while the dialog's modal loop runs on the test's thread: a
// drag previews once, 500 ms after its last movement, and a click on the
// track at once; Preview off shows the snapshot and on again previews the
// same values; Cancel leaves image and history as they were; OK applies the
// previewed command once, and Cancel during a preview waits for it;
// Threshold opens previewing level 127; free rotation by 0 acts as Cancel.
#include "tests/app/EditorTestSupport.h"

#include <windows.h>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "editor/EffectWorker.h"
#include "editor/GammaDlg.h"
#include "res/editor_ids.h"
#include "tests/app/EffectDialogTestSupport.h"

using namespace edittest;
using namespace dialogtest;

namespace {

// A gamma dialog that notes each run of the view that ends, each firing of
// the deferred preview's timer, and what it answered for each scroll.
class CountingGammaDlg : public CGammaDlg
{
public:
    explicit CountingGammaDlg(CWnd* view) : CGammaDlg(view) {}
    // The count goes up before the base class acts on the end of the run, so a helper thread that
    // sees the new number may still be ahead of the dialog's own handling.
    void OnEffectDone() override
    {
        done.fetch_add(1);
        CGammaDlg::OnEffectDone();
    }
    // The base class decides and its answer is passed on unchanged, so the dialog behaves as a
    // plain CGammaDlg would. Each answer lands in exactly one of four counters: a deferred
    // SB_THUMBTRACK adds to tracksDeferred, while a scroll with another code that is not deferred
    // adds to othersAtOnce.
    bool DeferRefresh(int scrollCode) override
    {
        const bool deferred = CGammaDlg::DeferRefresh(scrollCode);
        (scrollCode == SB_THUMBTRACK ? (deferred ? tracksDeferred : tracksAtOnce)
                                     : (deferred ? othersDeferred : othersAtOnce))
            .fetch_add(1);
        return deferred;
    }
    // A firing is counted before the base class handles it. A preview started by that firing
    // therefore cannot show up in done ahead of its entry in fires, which is what lets the test
    // read done <= fires as "each preview had a firing".
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kRefreshTimer)
            fires.fetch_add(1);
        return CGammaDlg::WindowProc(message, wParam, lParam);
    }
    // The counters are atomic because the dialog's thread raises them while the helper thread
    // polls them.
    std::atomic<int> done{0};
    std::atomic<int> fires{0};
    std::atomic<int> tracksDeferred{0}, tracksAtOnce{0}, othersDeferred{0}, othersAtOnce{0};
};

using EffectDialogPreviewTest = PhotoEditorFixture<240, 160>;

// Whatever the machine's speed: every thumb movement is left to the timer
// and every preview of the drag comes from a firing of it, and a page step
// previews with no firing between the click and its preview.
TEST_F(EffectDialogPreviewTest, ADragPreviewsWhenItsTimerFiresAndATrackClickAtOnce)
{
    CountingGammaDlg dialog(view);
    int doneAfterDrag = -1, firesAfterDrag = -1;
    int doneAfterTrackClick = -1, firesAfterTrackClick = -1;
    // The helper has to be started before DoModal, which keeps this thread until the dialog
    // closes. It waits for the dialog to appear and is then the one that closes it.
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        const HWND slider = ::GetDlgItem(dlg, IDC_GAMMA_SLIDER);
        RECT thumb;
        ::SendMessageA(slider, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
        // The trackbar reports its rectangles in its own client coordinates, while the mouse input
        // needs screen coordinates, hence the conversion after each such point.
        POINT at = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
        ::ClientToScreen(slider, &at);
        HelperMoveTo(at);
        HelperButton(true);
        // A drag of twenty steps, as a hand makes them.
        for (int step = 1; step <= 20; ++step) {
            // The steps are 3 pixels and 100 ms apart, so the last lies 60 pixels right of the
            // start after about two seconds. Each pause is shorter than the 500 ms delay. On a
            // slow machine the timer may still fire in mid-drag, which is why the checks compare
            // counters and do not demand exactly one preview.
            HelperMoveTo(POINT{at.x + step * 3, at.y});
            ::Sleep(100);
        }
        HelperButton(false);
        // The timer of the last movement fires and its preview ends.
        WaitFor([&] { return dialog.done.load() >= 1 && dialog.done.load() <= dialog.fires.load(); }, 30000);
        // These two values are the baseline for the track click. If the drag ended with 2 previews
        // and 2 firings, the click must bring them to 3 and 2.
        doneAfterDrag = dialog.done.load();
        firesAfterDrag = dialog.fires.load();

        // A click on the track right of the thumb: a page step.
        RECT channel;
        ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        // The thumb's rectangle dates from before the drag, but only its vertical middle is used
        // here, and a horizontal drag leaves that alone.
        POINT trackPoint = {channel.right - 4, (thumb.top + thumb.bottom) / 2};
        ::ClientToScreen(slider, &trackPoint);
        HelperClick(trackPoint);
        WaitFor([&] { return dialog.done.load() > doneAfterDrag; }, 30000);
        doneAfterTrackClick = dialog.done.load();
        firesAfterTrackClick = dialog.fires.load();
        HelperClickControl(dlg, IDCANCEL);
    });
    dialog.DoModal();
    helper.Join();

    // Without this check the next one would also pass if the mouse had never caught the thumb,
    // since no movement would have been counted at all.
    EXPECT_GT(dialog.tracksDeferred.load(), 0) << "the drag moved the thumb";
    EXPECT_EQ(0, dialog.tracksAtOnce.load()) << "a thumb movement previewed at once";
    EXPECT_GE(doneAfterDrag, 1) << "the drag never previewed";
    // A preview made at once would raise done with no firing behind it, giving for example 1
    // against 0. Fewer previews than firings is accepted.
    EXPECT_LE(doneAfterDrag, firesAfterDrag) << "the drag previewed without the timer";
    EXPECT_EQ(doneAfterDrag + 1, doneAfterTrackClick) << "the page step previews once";
    EXPECT_EQ(firesAfterDrag, firesAfterTrackClick) << "the page step waited for the timer";
    EXPECT_GT(dialog.othersAtOnce.load(), 0) << "the page step was not previewed at once";
    EXPECT_EQ(0, dialog.othersDeferred.load());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(original, Pixels(view->GetImage())) << "Cancel shows the snapshot";
    EXPECT_FALSE(view->m_history.CanUndo());
    EXPECT_FALSE(view->IsModified());
}

TEST_F(EffectDialogPreviewTest, PreviewOffShowsTheSnapshotOnAgainPreviewsAndOkAppliesTheCommandOnce)
{
    // The helper fills these and the test reads them only after Join. They stay empty if the
    // dialog never came, which the first assertion after the wait catches.
    std::vector<uint8_t> preview, whileOff, previewAgain;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        // A click on the brightness track right of the thumb.
        const HWND slider = ::GetDlgItem(dlg, IDC_BRIGHTNESS_SLIDER);
        RECT channel;
        ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        POINT trackPoint = {channel.right - 4, (channel.top + channel.bottom) / 2};
        ::ClientToScreen(slider, &trackPoint);
        HelperClick(trackPoint);
        // Both conditions are needed: before the preview starts nothing is running either, and
        // only the changed pixels show that its result has arrived.
        WaitFor([&] { return !view->IsEffectRunning() && Pixels(view->GetImage()) != original; }, 60000);
        preview = Pixels(view->GetImage());
        HelperClickControl(dlg, IDC_EFFECT_PREVIEW);
        WaitFor([&] { return Pixels(view->GetImage()) == original; }, 60000);
        whileOff = Pixels(view->GetImage());
        HelperClickControl(dlg, IDC_EFFECT_PREVIEW);
        // If the second preview came out different, this wait would run into its timeout and the
        // comparison of preview with previewAgain would report it.
        WaitFor([&] { return !view->IsEffectRunning() && Pixels(view->GetImage()) == preview; }, 60000);
        previewAgain = Pixels(view->GetImage());
        HelperClickControl(dlg, IDOK);
    });
    // SendMessage returns only after the command's handler has, and that handler spans the
    // dialog's whole modal loop. The helper must already be running by then.
    frame->SendMessage(WM_COMMAND, ID_EFFECT_BRIGHTNESS);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    ASSERT_FALSE(preview.empty());
    EXPECT_NE(original, preview) << "the track click previews";
    EXPECT_EQ(original, whileOff) << "Preview off shows the snapshot";
    EXPECT_EQ(preview, previewAgain) << "Preview on previews the unchanged values again";
    EXPECT_EQ(preview, Pixels(view->GetImage())) << "OK applies what was previewed, to the snapshot";
    EXPECT_TRUE(view->IsModified());
    ASSERT_TRUE(view->m_history.CanUndo());
    ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    EXPECT_EQ(original, Pixels(view->GetImage()));
    // The two previews before OK must not have left steps of their own, so a single Undo has to
    // empty the history.
    EXPECT_FALSE(view->m_history.CanUndo()) << "one undo step";
}

TEST_F(EffectDialogPreviewTest, CancelAfterSeveralPreviewsLeavesImageAndHistoryAsTheyWere)
{
    int previews = 0;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        const HWND slider = ::GetDlgItem(dlg, IDC_CONTRAST_SLIDER);
        RECT channel;
        ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        // Each result is compared with the one before it and not with the original, otherwise the
        // second and third click would count as previewed on the strength of the first.
        std::vector<uint8_t> last = original;
        for (int i = 0; i < 3; ++i) {
            // The same point serves all three clicks as long as the thumb has not reached it,
            // because each page step moves the thumb towards it.
            POINT trackPoint = {channel.right - 4, (channel.top + channel.bottom) / 2};
            ::ClientToScreen(slider, &trackPoint);
            HelperClick(trackPoint);
            if (WaitFor([&] { return !view->IsEffectRunning() && Pixels(view->GetImage()) != last; }, 60000))
                ++previews;
            last = Pixels(view->GetImage());
        }
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_BRIGHTNESS);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(3, previews);
    EXPECT_EQ(original, Pixels(view->GetImage()));
    EXPECT_FALSE(view->m_history.CanUndo());
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(nullptr, GetEffectDialog()) << "a closed dialog is no longer published";
}

TEST_F(EffectDialogPreviewTest, ThresholdOpensPreviewingLevel127AndOkKeepsIt)
{
    CAppImage expected;
    // The reference is computed on a copy before the dialog opens, while the view still holds the
    // untouched picture.
    expected.CopyFrom(view->GetImage(), true, true, true);
    ASSERT_TRUE(expected.Threshold(127));
    std::vector<uint8_t> shown;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        // No control is touched here, so a change in the pixels can only come from the preview the
        // dialog starts by itself.
        WaitFor([&] { return !view->IsEffectRunning() && Pixels(view->GetImage()) != original; }, 60000);
        shown = Pixels(view->GetImage());
        HelperClickControl(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_THRESHOLD);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(Pixels(expected), shown) << "the preview 500 ms after opening";
    EXPECT_EQ(Pixels(expected), Pixels(view->GetImage()));
    ASSERT_TRUE(view->m_history.CanUndo());
}

TEST_F(EffectDialogPreviewTest, FreeRotationOkAtZeroDegreesActsAsCancel)
{
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        ::Sleep(300);
        EditorScreenshot(dlg, "editor_dialog_rotate.bmp");
        HelperClickControl(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_FREE_ROTATE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(nullptr, GetEffectDialog()) << "the dialog closed";
    EXPECT_EQ(original, Pixels(view->GetImage()));
    EXPECT_FALSE(view->m_history.CanUndo()) << "no undo step";
    EXPECT_FALSE(view->IsModified());
}

TEST_F(EffectDialogPreviewTest, FreeRotationByTheDialRotatesOnceWithTheChosenQuality)
{
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        // A click on the dial straight below its centre: 90 degrees.
        const HWND dial = ::GetDlgItem(dlg, IDC_ROTATE_DIAL);
        RECT r;
        ::GetClientRect(dial, &r);
        // Screen y grows downwards, so adding 12 to the vertical middle gives a point straight
        // below the centre, with no sideways offset to tilt the angle.
        POINT below = {(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 12};
        ::ClientToScreen(dial, &below);
        HelperClick(below);
        // The picture is 240 by 160, so a quarter turn makes it about 160 wide. The limit of 200
        // lies midway and leaves room for a few pixels of rounding at the edges.
        WaitFor([&] { return !view->IsEffectRunning() && view->GetImage().Width() < 200; }, 60000);
        HelperClickControl(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_FREE_ROTATE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_LT(view->GetImage().Width(), view->GetImage().Height()) << "a quarter turn stands the picture up";
    ASSERT_TRUE(view->m_history.CanUndo());
    ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    EXPECT_FALSE(view->m_history.CanUndo()) << "one undo step";
    EXPECT_EQ(original, Pixels(view->GetImage()));
}

TEST_F(EffectDialogPreviewTest, CancelWhileAPreviewRunsWaitsForItAndShowsTheSnapshot)
{
    ASSERT_TRUE(WritePicture(File("large.png"), 3000, 2000, RGB(40, 90, 140), IMAGE_TYPE_PNG, true));
    ASSERT_TRUE(OpenEditor({File("large.png")}, 0));
    // The fixture's original belongs to the small picture, so the large one needs its own snapshot
    // to compare with.
    const std::vector<uint8_t> large = Pixels(view->GetImage());
    bool runningAtCancel = false;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        // A page step of the slider: radius 11, previewed at once.
        const HWND slider = ::GetDlgItem(dlg, IDC_EFFECT_VALUE);
        RECT channel;
        ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        POINT trackPoint = {channel.right - 4, (channel.top + channel.bottom) / 2};
        ::ClientToScreen(slider, &trackPoint);
        // The preview is held before its end, whatever the machine's speed,
        // until the cancel stops it.
        HoldEffectRunAt(100);
        HelperClick(trackPoint);
        // Escape may be pressed only once the run is known to be held, or the cancel could arrive
        // before the preview had begun.
        WaitFor([&] { return IsEffectRunHeld(); }, 20000);
        runningAtCancel = view->IsEffectRunning() != FALSE;
        HelperPress(VK_ESCAPE);
    });
    frame->SendMessage(WM_COMMAND, ID_EFFECT_GAUSSIAN_BLUR);
    helper.Join();
    // The hold is lifted only after Join, so it was still in force while the dialog was being
    // cancelled, and it does not linger into later runs.
    ReleaseEffectRun();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_TRUE(runningAtCancel) << "the preview was still running when the dialog was cancelled";
    EXPECT_EQ(large, Pixels(view->GetImage()));
    EXPECT_FALSE(view->m_history.CanUndo());
    EXPECT_FALSE(view->IsModified());
}

TEST_F(EffectDialogPreviewTest, WithoutAnEditorViewTheDialogStillOpensAndClosesAndPreviewsNothing)
{
    CloseEditor();
    PublishEffectView(nullptr);
    // The value -7 marks the slots as untouched: a preview would overwrite them with its
    // parameters.
    for (float& slot : g_effectParams.slot)
        slot = -7.0f;
    CGammaDlg dialog(nullptr);
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        const HWND slider = ::GetDlgItem(dlg, IDC_GAMMA_SLIDER);
        RECT channel;
        ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        POINT trackPoint = {channel.right - 4, (channel.top + channel.bottom) / 2};
        ::ClientToScreen(slider, &trackPoint);
        HelperClick(trackPoint);
        // The dialog is closed only when no refresh is pending any more, so a preview would have
        // had its chance to write the slots.
        WaitFor([] { return !IsEffectRefreshDue(); }, 60000);
        HelperClickControl(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    helper.Join();
    // This shows that the click really reached the slider. Otherwise the untouched slot below
    // would prove nothing, as a dialog that ignored the input would leave it alone too.
    EXPECT_GT(dialog.m_params[0], 1000.0f) << "the page step raised the gamma";
    EXPECT_EQ(-7.0f, g_effectParams.slot[0]) << "nothing was previewed";
}

} // namespace
