// Effect runs in the real editor frame: Escape while a Gaussian blur of a
// 12-megapixel picture runs brings back the picture, the history and the
// modified flag (and leaves a preview's history alone); commands are
// disabled and refused while the run goes, also inside the view's pumping
// wait; a run the library refuses restores the picture, drops its step and
// says why; after 17 commands undoing all 16 kept steps leaves the picture
// modified; Escape paints only the picture it gives back.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectCommand.h"
#include "editor/EffectParams.h"
#include "editor/EffectWorker.h"
#include "image/ImageType.h"
#include "res/editor_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EditorTestSupport.h"

using namespace uitest;

namespace {

bool SamePicture(const CPxImage& a, const CPxImage& b)
{
    return a.HasPixels() && b.HasPixels() && a.Width() == b.Width() && a.Height() == b.Height() &&
           a.BitsPerPixel() == b.BitsPerPixel() && a.DibSize() == b.DibSize() &&
           std::memcmp(a.PackedDib(), b.PackedDib(), a.DibSize()) == 0;
}

// Answers what a command's interface update says: enabled, or -1 when no
// handler answered.
int Enabled(CWnd& frame, UINT id)
{
    struct Probe : CCmdUI
    {
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
        void SetCheck(int) override {}
    } probe;
    probe.m_nID = id;
    if (!frame.OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, nullptr))
        return -1;
    return probe.enabled;
}

// Finds the message box a thread shows, reads its text and presses OK.
struct BoxReader
{
    DWORD thread;
    char text[512];
    char caption[128];
    bool found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    char cls[32] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || !::IsWindowVisible(window))
        return TRUE;
    BoxReader* reader = reinterpret_cast<BoxReader*>(param);
    // The message box's text is its static control 0xFFFF.
    ::GetDlgItemTextA(window, 0xFFFF, reader->text, sizeof reader->text);
    ::GetWindowTextA(window, reader->caption, sizeof reader->caption);
    reader->found = true;
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return FALSE;
}

DWORD WINAPI AnswerMessageBox(LPVOID param)
{
    BoxReader* reader = static_cast<BoxReader*>(param);
    for (int i = 0; i < 1000 && !reader->found; ++i) {
        ::EnumThreadWindows(reader->thread, &FindBox, (LPARAM)reader);
        ::Sleep(10);
    }
    return 0;
}

class EditEffectRunTest : public edittest::EffectRunFixture
{
protected:
    // The slots of a Gaussian blur at position 100: 100 x 0.06f is just
    // below 6, so the radius is 5.
    static void BlurParams()
    {
        g_effectParams = EffectParams();
        g_effectParams.slot[0] = 100.0f;
    }

    // A width x height 24-bit picture saved as BMP at path; pixel(x, row,
    // bytes) fills each pixel's blue, green and red bytes (rows as stored).
    template <typename Pixel>
    static bool WriteDrawnPicture(const std::string& path, int32_t width, int32_t height, Pixel&& pixel)
    {
        CAppImage picture;
        if (!picture.AllocateDib(width, height, 24, IMAGE_TYPE_BMP))
            return false;
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* p = picture.RowPointer(row);
            for (int32_t x = 0; x < width; ++x, p += 3)
                pixel(x, row, p);
        }
        return picture.SaveToFile(path.c_str(), IMAGE_TYPE_BMP);
    }

    int Progress() const
    {
        const StatusBarPane* pane = frame->GetStatusBar().GetPane(CEditImageWnd::kPaneProgress);
        return pane != nullptr && pane->progressMax == 100 ? pane->progressValue : -1;
    }

    // Arms the hold for the run about to start: its worker stops at its
    // first report of at least `percent`, so the checks and the keys that
    // follow meet the run still going whatever the machine's load. Escape,
    // a cancel, a wait for the run or the end of the test lets it go.
    void HoldRunAt(int percent)
    {
        HoldEffectRunAt(percent);
        heldAt = percent;
    }
    // Serves messages until the worker is held and the view shows the
    // report it stopped at.
    bool WaitUntilHeld()
    {
        return PumpUntil([&] { return IsEffectRunHeld() && Progress() >= heldAt; }, 20000);
    }

    // A 3000 x 3000 picture of one-pixel black and white columns, opened
    // at full size.
    bool OpenStripesAtFullSize()
    {
        const std::string path = File("stripes.bmp");
        if (!WriteDrawnPicture(path, 3000, 3000,
                               [](int32_t x, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = (x % 2) ? 255 : 0; }) ||
            !OpenEditor({path}, 0, CRect(0, 0, 1260, 760)))
            return false;
        view->SetZoomMode(kZoomModeFullSize);
        view->ApplyZoomMode(kZoomModeFullSize);
        return WaitForIdle();
    }
    // Whether a view row shows stripes: neighbours differ by far.
    bool Striped(int y) const
    {
        const std::vector<DWORD> px = ReadPixels(view->GetSafeHwnd(), 100, y, 40, 1);
        int jumps = 0;
        for (size_t i = 1; i < px.size(); ++i)
            if (std::abs((int)(px[i] & 0xFF) - (int)(px[i - 1] & 0xFF)) > 128)
                ++jumps;
        return jumps > 30;
    }

    int heldAt = 0;
};

}  // namespace

TEST_F(EditEffectRunTest, EscapeDuringABlurOfTwelveMegapixelsGivesBackPictureHistoryAndFlag)
{
    ASSERT_TRUE(edittest::WritePicture(File("large.bmp"), 4000, 3000, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    // Wide enough for every status pane.
    ASSERT_TRUE(OpenEditor({File("large.bmp")}, 0, CRect(0, 0, 1260, 760)));

    struct Case
    {
        const char* name;
        bool stepBefore;  // a flip first: one step, modified
        bool final;       // a command's run (else a dialog's preview)
    } cases[] = {
        {"first command", false, true},
        {"after a step", true, true},
        {"preview", true, false},
    };
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetModified(FALSE);
        ASSERT_TRUE(view->OpenImageFile(File("large.bmp").c_str(), -1));
        ASSERT_TRUE(WaitForIdle());
        if (c.stepBefore)
            ASSERT_TRUE(Command(ID_IMAGE_FLIP_VERT));
        CAppImage before;
        before.CopyFrom(view->GetImage(), true, true, true);
        const int steps = view->m_history.Count();
        const BOOL modified = view->IsModified();

        BlurParams();
        if (!c.final)
            view->TakeSnapshot();
        // The first run goes on a while so that the screenshot shows the bar.
        HoldRunAt(shot ? 1 : 30);
        ASSERT_TRUE(view->StartEffect(ID_EFFECT_GAUSSIAN_BLUR, c.final, !c.final));
        ASSERT_TRUE(WaitUntilHeld()) << "no progress came";
        ASSERT_TRUE(view->IsEffectRunning()) << "the blur ended before Escape";

        if (!shot) {
            edittest::EditorScreenshot(frame->GetSafeHwnd(), "editor_effect_progress.bmp");
            shot = true;
        }
        // While it runs: the commands are off but Exit and the panes, and
        // one that arrives anyway starts nothing.
        EXPECT_EQ(0, Enabled(*frame, ID_IMAGE_FLIP_HORZ));
        EXPECT_EQ(0, Enabled(*frame, ID_EDITOR_UNDO));
        EXPECT_EQ(1, Enabled(*frame, ID_INDICATOR_ZOOM));
        EXPECT_NE(0, Enabled(*frame, ID_EDITOR_EXIT));
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_IMAGE_FLIP_HORZ, 0), 0);

        view->SetFocus();
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitForIdle());

        EXPECT_FALSE(view->IsBusy());
        EXPECT_FALSE(view->IsEffectRunning());
        EXPECT_FALSE(frame->IsProgressShown());
        EXPECT_EQ(steps, view->m_history.Count()) << "the history changed";
        EXPECT_EQ(modified, view->IsModified()) << "the modified flag changed";
        if (c.final)
            EXPECT_TRUE(SamePicture(before, view->GetImage())) << "the picture from before the run is not back";
        else
            EXPECT_TRUE(SamePicture(view->GetSnapshot(), view->GetWorkCopy())) << "the working copy is not the snapshot";
    }
}

TEST_F(EditEffectRunTest, ACommandArrivingInsideTheWaitStartsNoRun)
{
    ASSERT_TRUE(edittest::WritePicture(File("large.bmp"), 4000, 3000, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("large.bmp")}, 0));

    BlurParams();
    HoldRunAt(1);
    ASSERT_TRUE(view->StartEffect(ID_EFFECT_GAUSSIAN_BLUR, TRUE, FALSE));
    ASSERT_TRUE(WaitUntilHeld());
    // Served by the wait's own message pump, while the run still counts.
    view->PostMessage(WM_COMMAND, MAKEWPARAM(ID_IMAGE_FLIP_HORZ, 0), 0);
    view->PostMessage(WM_COMMAND, MAKEWPARAM(ID_EDITOR_UNDO, 0), 0);
    view->WaitForEffect();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(1, view->m_history.Count()) << "only the blur's step";
    EXPECT_FALSE(view->IsBusy());
    EXPECT_NE(ID_IMAGE_FLIP_HORZ, view->GetEffectWorker().CommandId());
}

TEST_F(EditEffectRunTest, AFailedRunRestoresThePictureDropsItsStepAndSaysWhy)
{
    ASSERT_TRUE(edittest::WritePicture(File("small.bmp"), 120, 80, RGB(10, 20, 30), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("small.bmp")}, 0));
    ASSERT_TRUE(Command(ID_IMAGE_FLIP_HORZ));
    CAppImage before;
    before.CopyFrom(view->GetImage(), true, true, true);

    // A size the library cannot hold: it fails and may leave its
    // destination damaged.
    const int32_t width = 200000, height = 200000;
    CAppImage probeSource, probeResult;
    probeSource.CopyFrom(before, true, true, true);
    probeResult.CopyFrom(before, true, true, true);
    ASSERT_FALSE(probeSource.Resize(width, height, 0, &probeResult));
    std::string reason = probeSource.LastError();
    if (reason.empty())
        reason = probeResult.LastError();

    BoxReader reader = {};
    reader.thread = ::GetCurrentThreadId();
    HANDLE helper = ::CreateThread(nullptr, 0, &AnswerMessageBox, &reader, 0, nullptr);
    g_effectParams = EffectParams();
    g_effectParams.slot[0] = (float)width;
    g_effectParams.slot[1] = (float)height;
    view->StartEffect(ID_IMAGE_SIZE, TRUE, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return reader.found; }, 20000)) << "no message came";
    ASSERT_TRUE(WaitForIdle());
    ::WaitForSingleObject(helper, 5000);
    ::CloseHandle(helper);

    EXPECT_TRUE(SamePicture(before, view->GetImage())) << "the picture from before the run is not back";
    EXPECT_EQ(1, view->m_history.Count()) << "the failed run's step stays";
    EXPECT_TRUE(view->IsModified());
    if (!reason.empty())
        EXPECT_STREQ(reason.c_str(), reader.text);
    else
        EXPECT_STRNE("", reader.text);
    EXPECT_STREQ("Orvane Editor", reader.caption);
}

TEST_F(EditEffectRunTest, UndoingAllKeptStepsAfterSeventeenCommandsLeavesThePictureModified)
{
    ASSERT_TRUE(edittest::WritePicture(File("small.bmp"), 120, 80, RGB(10, 20, 30), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("small.bmp")}, 0));
    CAppImage opened, flipped;
    opened.CopyFrom(view->GetImage(), true, true, true);
    flipped.CopyFrom(opened, true, true, true);
    flipped.FlipHorizontally();

    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(Command(ID_IMAGE_FLIP_HORZ));
    EXPECT_EQ(16, view->m_history.Count());
    EXPECT_EQ(0, Enabled(*frame, ID_EDITOR_REDO));

    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    EXPECT_EQ(0, view->m_history.Count());
    EXPECT_EQ(0, Enabled(*frame, ID_EDITOR_UNDO));
    EXPECT_EQ(1, Enabled(*frame, ID_EDITOR_REDO));
    // The oldest kept state is the first command's result, not the file.
    EXPECT_TRUE(SamePicture(flipped, view->GetImage()));
    EXPECT_TRUE(view->IsModified()) << "the first command's change would be dropped unasked";

    // A new command drops the redo states.
    ASSERT_TRUE(Command(ID_IMAGE_FLIP_HORZ));
    EXPECT_TRUE(SamePicture(opened, view->GetImage()));
    EXPECT_EQ(0, Enabled(*frame, ID_EDITOR_REDO));
}

// A run to its end, with progress shown and without: without, no pane
// shows and no rows are reported (the callbacks a run with progress
// installed are gone); with, the pane shows while it runs. Either way the
// result is the library's, the pane is gone at the end and so is the wait
// cursor (a run's end is handled twice: its last row rounds to 100 %).
TEST_F(EditEffectRunTest, ARunToItsEndWithAndWithoutProgress)
{
    ASSERT_TRUE(edittest::WritePicture(File("mid.bmp"), 2000, 1500, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("mid.bmp")}, 0));
    const HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
    for (int showProgress : {0, 1}) {
        SCOPED_TRACE(showProgress ? "progress shown" : "progress off");
        // A run with progress first, which leaves its callback on the image.
        AppSettings().m_showProgress = 1;
        ASSERT_TRUE(Command(ID_IMAGE_FLIP_VERT));
        CAppImage before;
        before.CopyFrom(view->GetImage(), true, true, true);
        const int steps = view->m_history.Count();
        MoveTo(ViewCentre());

        AppSettings().m_showProgress = showProgress;
        BlurParams();
        // Held while it runs: at a report when progress shows, else at the
        // blur's return, since no report comes without progress.
        HoldRunAt(showProgress ? 3 : 100);
        ASSERT_TRUE(view->StartEffect(ID_EFFECT_GAUSSIAN_BLUR, TRUE, FALSE));
        ASSERT_TRUE(PumpUntil([&] { return IsEffectRunHeld() && (showProgress == 0 || Progress() >= heldAt); }, 20000));
        EXPECT_TRUE(view->IsEffectRunning());
        EXPECT_EQ(showProgress != 0, frame->IsProgressShown() != FALSE);
        if (showProgress == 0) {
            EXPECT_EQ(-1, Progress()) << "the pane shows a bar";
            EXPECT_EQ(nullptr, view->m_image->m_progressProc);
            EXPECT_EQ(nullptr, view->m_workCopy->m_progressProc);
        }
        ReleaseEffectRun();
        ASSERT_TRUE(WaitForIdle(60000));

        CAppImage source, expected;
        source.CopyFrom(before, true, true, true);
        expected.CopyFrom(before, true, true, true);
        source.GaussianBlur(5, &expected);
        EXPECT_TRUE(SamePicture(expected, view->GetImage()));
        EXPECT_EQ(steps + 1, view->m_history.Count());
        EXPECT_FALSE(frame->IsProgressShown());
        EXPECT_FALSE(view->IsWaitCursorOn());
        EXPECT_NE(wait, ::GetCursor()) << "the wait cursor stayed";
    }
}

// A free rotation gives the picture a new size at its start: at full size
// the scroll bars take it while the run still goes.
TEST_F(EditEffectRunTest, TheScrollBarsFollowAFreeRotationWhileItRuns)
{
    ASSERT_TRUE(edittest::WritePicture(File("wide.bmp"), 3000, 2000, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("wide.bmp")}, 0));
    view->SetZoomMode(kZoomModeFullSize);
    view->ApplyZoomMode(kZoomModeFullSize);
    Pump(20);
    SCROLLINFO before = {sizeof(SCROLLINFO), SIF_RANGE};
    ASSERT_TRUE(view->GetScrollInfo(SB_VERT, &before));
    EXPECT_EQ(2000, before.nMax);
    CAppImage shown;
    shown.CopyFrom(view->GetImage(), true, true, true);

    // 45 degrees, bicubic, the picture grows.
    g_effectParams = EffectParams();
    g_effectParams.slot[0] = 4500.0f;
    g_effectParams.slot[1] = 6.0f;
    g_effectParams.slot[2] = 1.0f;
    HoldRunAt(3);
    ASSERT_TRUE(view->StartEffect(ID_IMAGE_FREE_ROTATE, TRUE, FALSE));
    ASSERT_TRUE(WaitUntilHeld());
    ASSERT_TRUE(view->IsEffectRunning()) << "the rotation ended before it could be watched";
    SCROLLINFO during = {sizeof(SCROLLINFO), SIF_RANGE};
    ASSERT_TRUE(view->GetScrollInfo(SB_VERT, &during));
    EXPECT_GT(view->GetImage().Height(), 3500);
    EXPECT_EQ(view->GetImage().Height(), during.nMax);

    view->CancelEffect();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(2000, view->GetImage().Height());
    EXPECT_TRUE(SamePicture(shown, view->GetImage())) << "the picture from before the run is not back";
    EXPECT_EQ(0, view->m_history.Count());
}

// Resizing and turning build a bitmap of their own, so their runs read the
// shown picture itself: the result is the library's, Undo gives the
// picture back and Redo the result again, and Escape while one runs gives
// the picture back as it was.
TEST_F(EditEffectRunTest, ARunReadingTheShownPictureUndoesRedoesAndEscapesToTheSamePictures)
{
    const std::string path = File("pattern.bmp");
    ASSERT_TRUE(WriteDrawnPicture(path, 2400, 1800, [](int32_t x, int32_t row, uint8_t* p) {
        p[0] = (uint8_t)(x * 5 + row);
        p[1] = (uint8_t)(x ^ (row * 3));
        p[2] = (uint8_t)(row + (x >> 4));
    }));
    ASSERT_TRUE(OpenEditor({path}, 0));

    struct Case
    {
        const char* name;
        UINT command;
        float slots[6];
        bool escape;  // long enough to be stopped at a report
    } cases[] = {
        {"free rotation by 30 degrees", ID_IMAGE_FREE_ROTATE, {3000, 1, 0, 0, 0, 0}, true},
        {"half size, bicubic", ID_IMAGE_SIZE, {1200, 900, 2, 0, 0, 0}, false},
        {"the same size", ID_IMAGE_SIZE, {2400, 1800, 2, 0, 0, 0}, false},
        {"90 CCW", ID_IMAGE_ROTATE_CCW, {}, false},
    };
    auto params = [](const Case& c) {
        g_effectParams = EffectParams();
        std::memcpy(g_effectParams.slot, c.slots, sizeof(c.slots));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetModified(FALSE);
        ASSERT_TRUE(view->OpenImageFile(path.c_str(), -1));
        ASSERT_TRUE(WaitForIdle());
        CAppImage original, expected;
        original.CopyFrom(view->GetImage(), true, true, true);
        expected.CopyFrom(original, true, true, true);
        params(c);
        {
            CAppImage source;
            source.CopyFrom(original, true, true, true);
            EffectParams copy = g_effectParams;
            ASSERT_TRUE(RunEffectCommand(c.command, copy, source, expected));
        }

        params(c);
        ASSERT_TRUE(view->StartEffect(c.command, TRUE, FALSE));
        ASSERT_TRUE(WaitForIdle());
        ASSERT_FALSE(view->IsEffectRunning());
        EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "the view's result differs from the library's";
        EXPECT_EQ(1, view->m_history.Count());
        EXPECT_TRUE(view->IsModified());
        ASSERT_TRUE(Command(ID_EDITOR_UNDO));
        EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Undo does not give the picture back";
        EXPECT_FALSE(view->IsModified());
        ASSERT_TRUE(Command(ID_EDITOR_REDO));
        EXPECT_TRUE(SamePicture(expected, view->GetImage())) << "Redo does not give the result again";

        if (!c.escape)
            continue;
        ASSERT_TRUE(Command(ID_EDITOR_UNDO));
        params(c);
        HoldRunAt(3);
        ASSERT_TRUE(view->StartEffect(c.command, TRUE, FALSE));
        ASSERT_TRUE(WaitUntilHeld());
        ASSERT_TRUE(view->IsEffectRunning()) << "the run ended before Escape";
        view->SetFocus();
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitForIdle());
        EXPECT_TRUE(SamePicture(original, view->GetImage())) << "Escape does not give the picture back";
        EXPECT_EQ(0, view->m_history.Count());
        EXPECT_FALSE(view->IsModified());
    }
}

// While a run goes, the rows it has finished show on screen and the rest
// still shows the picture from before: a picture of one-pixel stripes at
// full size, blurred; past the middle the lower part of the view is grey,
// the upper part still striped.
TEST_F(EditEffectRunTest, FinishedRowsShowWhileTheRunGoes)
{
    ASSERT_TRUE(OpenStripesAtFullSize());

    CRect client;
    view->GetClientRect(&client);
    const int top = client.top + 5, bottom = client.bottom - 5;
    ASSERT_TRUE(Striped(top));
    ASSERT_TRUE(Striped(bottom));

    BlurParams();
    HoldRunAt(49);
    ASSERT_TRUE(view->StartEffect(ID_EFFECT_GAUSSIAN_BLUR, TRUE, FALSE));
    // The view shows the picture's middle rows, about 1175 to 1825 of 3000
    // from the top; the run goes from the bottom up, so at half of it the
    // view's lower edge is done and its upper edge is not.
    ASSERT_TRUE(WaitUntilHeld());
    ASSERT_LT(Progress(), 58);
    ASSERT_TRUE(view->IsEffectRunning()) << "the blur ended before it could be watched";
    EXPECT_FALSE(Striped(bottom)) << "the finished rows are not shown";
    EXPECT_TRUE(Striped(top)) << "rows not yet done were painted";
    edittest::EditorScreenshot(frame->GetSafeHwnd(), "editor_rows_done.bmp");
    view->CancelEffect();
    ASSERT_TRUE(WaitForIdle());
}

namespace {

// Counts the view's paints that come while it waits for a stopped run.
struct PaintWatch
{
    CEditImageWnd* view = nullptr;
    WNDPROC original = nullptr;
    int insideWait = 0;
    int afterWait = 0;
};
PaintWatch g_paintWatch;

LRESULT CALLBACK WatchPaints(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++(g_paintWatch.view->IsWaitingForEffect() ? g_paintWatch.insideWait : g_paintWatch.afterWait);
    return ::CallWindowProcA(g_paintWatch.original, wnd, message, wParam, lParam);
}

}  // namespace

// Escape shows the picture from before the run with one paint: the stopped
// run's picture is not painted while the view waits for its worker.
TEST_F(EditEffectRunTest, EscapePaintsOnlyThePictureItGivesBack)
{
    ASSERT_TRUE(OpenStripesAtFullSize());
    CAppImage before;
    before.CopyFrom(view->GetImage(), true, true, true);

    CRect client;
    view->GetClientRect(&client);
    const int top = client.top + 5, bottom = client.bottom - 5;

    BlurParams();
    HoldRunAt(49);
    ASSERT_TRUE(view->StartEffect(ID_EFFECT_GAUSSIAN_BLUR, TRUE, FALSE));
    ASSERT_TRUE(WaitUntilHeld());
    ASSERT_TRUE(view->IsEffectRunning()) << "the blur ended before Escape";
    ASSERT_FALSE(Striped(bottom)) << "the finished rows are not shown";

    g_paintWatch = PaintWatch();
    g_paintWatch.view = view;
    g_paintWatch.original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        view->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchPaints)));
    view->SetFocus();
    Key(VK_ESCAPE);
    const bool idle = WaitForIdle();
    ::SetWindowLongPtrA(view->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paintWatch.original));
    ASSERT_TRUE(idle);

    EXPECT_FALSE(view->IsEffectRunning());
    EXPECT_EQ(0, g_paintWatch.insideWait) << "the stopped run's picture was painted before the restore";
    EXPECT_GE(g_paintWatch.afterWait, 1) << "the restored picture was not painted";
    EXPECT_TRUE(SamePicture(before, view->GetImage())) << "the picture from before the run is not back";
    EXPECT_TRUE(Striped(top));
    EXPECT_TRUE(Striped(bottom)) << "the restored picture is not shown";
    edittest::EditorScreenshot(frame->GetSafeHwnd(), "editor_escape_restored.bmp");
}
