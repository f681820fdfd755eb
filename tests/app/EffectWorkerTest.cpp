// The effect worker on a real thread, reporting to a hidden window: a run
// that finishes delivers the library's result and row reports; Wait stops
// a long run, serves its last message and leaves no abort byte set; waits
// and starts from inside that wait's pump are refused; a failed final run
// is taken back with the library's reason. The settling of a run's end with
// the undo history and the progress arithmetic are tables.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/EffectWorker.h"
#include "editor/UndoHistory.h"
#include "image/AppImage.h"
#include "image/Levels.h"
#include "res/editor_ids.h"

namespace {

struct ViewRecord {
    std::vector<std::pair<int32_t, int32_t>> reports;  // (done, total), the end excluded
    int ends = 0;
    std::function<void()> onApp;
    std::function<void()> onEnd;
    CEffectWorker* worker = nullptr;
};
ViewRecord g_view;

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EFFECT_PROGRESS) {
        // Some operations report (100, 100) themselves when they are done;
        // the worker's own end comes after its busy flag dropped.
        if (wParam == 100 && lParam == 100 && !g_view.worker->IsBusy()) {
            ++g_view.ends;
            if (g_view.onEnd)
                g_view.onEnd();
        } else {
            g_view.reports.push_back(std::make_pair((int32_t)wParam, (int32_t)lParam));
        }
        return 0;
    }
    if (message == WM_APP) {
        if (g_view.onApp)
            g_view.onApp();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

class EffectWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_view = ViewRecord();
        g_view.worker = &worker;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ViewProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "EffectWorkerTestView";
        ::RegisterClassA(&wc);
        view = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        ASSERT_NE(nullptr, view);
        PublishEffectView(view);
    }

    void TearDown() override
    {
        ReleaseEffectRun();
        worker.Wait();
        delete work;
        delete shown;
        PublishEffectView(nullptr);
        ::DestroyWindow(view);
    }

    // Dispatches this thread's messages until the run's end has arrived.
    bool PumpUntilEnd(DWORD timeoutMs)
    {
        const DWORD start = ::GetTickCount();
        while (g_view.ends == 0) {
            if (::GetTickCount() - start > timeoutMs)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
        }
        return true;
    }

    void PumpUntilFirstReport()
    {
        const DWORD start = ::GetTickCount();
        while (g_view.reports.empty() && g_view.ends == 0 && ::GetTickCount() - start < 60000) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
        }
    }

    HWND view = nullptr;
    // Owned like the view's working copy and displayed image.
    CAppImage* work = new CAppImage();
    CAppImage* shown = new CAppImage();
    CEffectWorker worker;
};

void MakePicture(CAppImage& image, int32_t width, int32_t height)
{
    image.AllocateDib((uint32_t)width, height, 24, 0);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = (uint8_t)(x * 7 + y);
            row[3 * x + 1] = (uint8_t)((x ^ y) * 3);
            row[3 * x + 2] = (uint8_t)(y * 5);
        }
    }
}

bool SamePicture(const CAppImage& a, const CAppImage& b)
{
    return a.HasPixels() && b.HasPixels() && a.DibSize() == b.DibSize() &&
           std::memcmp(a.PackedDib(), b.PackedDib(), a.DibSize()) == 0;
}

EffectParams Params(float p0, float p1 = 0, float p2 = 0)
{
    EffectParams params;
    params.slot[0] = p0;
    params.slot[1] = p1;
    params.slot[2] = p2;
    return params;
}

TEST_F(EffectWorkerTest, AFinishedRunDeliversTheResultAndItsRowReports)
{
    // Tall enough for several row reports per percent.
    CAppImage picture;
    MakePicture(picture, 60, 1500);
    work->CopyFrom(picture, true, true, true);
    shown->CopyFrom(picture, true, true, true);
    work->m_progressProc = &EffectProgressCallback;
    shown->m_progressProc = &EffectProgressCallback;

    EffectParams params = Params(50);  // Gaussian blur, radius 2
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));
    ASSERT_TRUE(PumpUntilEnd(20000));

    EXPECT_EQ(1, g_view.ends);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(CEffectWorker::OutcomeFinished, worker.TakeOutcome());
    EXPECT_EQ(CEffectWorker::OutcomeNone, worker.TakeOutcome()) << "an end handled twice acted twice";

    CAppImage expectSource, expected;
    expectSource.CopyFrom(picture, true, true, true);
    expected.CopyFrom(picture, true, true, true);
    expectSource.GaussianBlur(2, &expected);
    EXPECT_TRUE(SamePicture(expected, *shown));

    // Only a report that moves the percentage reaches the view, and the
    // last row.
    ASSERT_FALSE(g_view.reports.empty());
    int32_t last = -1;
    for (const auto& report : g_view.reports) {
        EXPECT_TRUE(ShouldSendEffectProgress(report.first, report.second))
            << report.first << "/" << report.second << " should not have been sent";
        const int32_t percent = EffectProgressPercent(report.first, report.second);
        if (report.first < report.second - 1)
            EXPECT_GT(percent, last) << report.first << "/" << report.second << " repeats the percentage";
        last = percent;
    }
    EXPECT_LE(g_view.reports.size(), 102u);
    EXPECT_TRUE(worker.Wait());
}

// Every row report the worker makes, in order; only the worker thread
// appends, and the test reads while the worker is held or after it ended.
std::vector<std::pair<int32_t, int32_t>> g_reportedRows;
int32_t RecordingProgress(int32_t done, int32_t total)
{
    g_reportedRows.push_back(std::make_pair(done, total));
    return EffectProgressCallback(done, total);
}

// A wait during a long run stops it at its next row: the worker is held at
// a row report, the wait asks the stop and lets it go, and no row after the
// held one is reported: only the run's end, (100, 100).
TEST_F(EffectWorkerTest, WaitStopsALongRunAndServesItsLastMessage)
{
    MakePicture(*work, 3000, 2000);
    shown->CopyFrom(*work, true, true, true);
    g_reportedRows.clear();
    work->m_progressProc = &RecordingProgress;
    work->m_progressStep = 1;

    HoldEffectRunAt(10);
    EffectParams params = Params(134);  // radius 8: seconds of work
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));
    EffectParams second = Params(0);
    EXPECT_FALSE(worker.Start(view, ID_IMAGE_FLIP_HORZ, second, &work, &shown))
        << "a second run started beside the first";
    const DWORD start = ::GetTickCount();
    while (!IsEffectRunHeld() && g_view.ends == 0 && ::GetTickCount() - start < 60000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    ASSERT_TRUE(IsEffectRunHeld()) << "the worker was not held";
    ASSERT_EQ(0, g_view.ends) << "the run ended before it could be stopped";
    const size_t heldAt = g_reportedRows.size();
    const int32_t heldRow = g_reportedRows.back().first;

    EXPECT_TRUE(worker.Wait());
    std::string after;
    for (size_t i = heldAt; i < g_reportedRows.size() && i < heldAt + 4; ++i)
        after += " " + std::to_string(g_reportedRows[i].first) + "/" + std::to_string(g_reportedRows[i].second);
    EXPECT_LE(g_reportedRows.size(), heldAt + 1)
        << "the run did not stop at its next row; reports after row " << heldRow << ":" << after;
    if (g_reportedRows.size() > heldAt)
        EXPECT_EQ(std::make_pair(100, 100), g_reportedRows[heldAt]) << "a row after " << heldRow << " was reported";

    EXPECT_EQ(1, g_view.ends) << "the worker's last message was not served inside the wait";
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_EQ(CEffectWorker::OutcomeAborted, worker.TakeOutcome());
    EXPECT_EQ(0, work->m_abort.load());
    EXPECT_EQ(0, shown->m_abort.load());
}

// The hold keeps the worker at its first report of at least the armed
// percentage, once the view has had that report, until it is let go; a
// wait for the run lets it go too, and stops the run.
TEST_F(EffectWorkerTest, TheHoldKeepsTheWorkerAtAReportUntilReleasedOrStopped)
{
    auto percent = [](const std::pair<int32_t, int32_t>& report) {
        return EffectProgressPercent(report.first, report.second);
    };
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped by a wait" : "released");
        g_view.reports.clear();
        g_view.ends = 0;
        MakePicture(*work, 60, 1500);
        shown->CopyFrom(*work, true, true, true);
        work->m_progressProc = &EffectProgressCallback;
        shown->m_progressProc = &EffectProgressCallback;

        HoldEffectRunAt(40);
        EffectParams params = Params(50);
        ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));
        const DWORD start = ::GetTickCount();
        while (!IsEffectRunHeld() && g_view.ends == 0 && ::GetTickCount() - start < 60000) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
        }
        ASSERT_TRUE(IsEffectRunHeld()) << "the worker was not held";
        // Whatever is pending now is served, and brings nothing from the
        // held worker.
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ASSERT_FALSE(g_view.reports.empty());
        EXPECT_GE(percent(g_view.reports.back()), 40);
        if (g_view.reports.size() > 1)
            EXPECT_LT(percent(g_view.reports[g_view.reports.size() - 2]), 40) << "held past the first report";
        EXPECT_EQ(0, g_view.ends);
        EXPECT_TRUE(worker.IsBusy());

        if (stop) {
            EXPECT_TRUE(worker.Wait());
            EXPECT_EQ(1, g_view.ends);
            EXPECT_EQ(CEffectWorker::OutcomeAborted, worker.TakeOutcome());
        } else {
            ReleaseEffectRun();
            ASSERT_TRUE(PumpUntilEnd(20000));
            EXPECT_EQ(100, percent(g_view.reports.back()));
            EXPECT_EQ(CEffectWorker::OutcomeFinished, worker.TakeOutcome());
            EXPECT_TRUE(worker.Wait());
        }
    }
}

// The end of a run handled inside the wait may replace the displayed image
// (a failed run taken back): the wait then clears the abort byte of the
// image shown now and never touches the one that is gone.
TEST_F(EffectWorkerTest, WaitClearsTheAbortBytesOfTheImagesHeldAfterIt)
{
    MakePicture(*work, 3000, 2000);
    shown->CopyFrom(*work, true, true, true);
    work->m_progressProc = &EffectProgressCallback;
    EffectParams params = Params(134);
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));
    PumpUntilFirstReport();

    CAppImage* replacement = new CAppImage();
    replacement->AllocateDib(4, 4, 24, 0);
    replacement->m_abort.store(1);
    g_view.onEnd = [&] {
        delete shown;
        shown = replacement;
    };
    EXPECT_TRUE(worker.Wait());
    EXPECT_EQ(shown, replacement) << "the run's end was not handled inside the wait";
    EXPECT_EQ(0, shown->m_abort.load());
    EXPECT_EQ(0, work->m_abort.load());
}

TEST_F(EffectWorkerTest, WaitsAndStartsFromInsideTheWaitsPumpAreRefused)
{
    MakePicture(*work, 3000, 2000);
    shown->CopyFrom(*work, true, true, true);
    EffectParams params = Params(134);
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));

    bool innerWait = true, innerStart = true, ran = false;
    EffectParams levels = Params(0, 0, 1);
    levels.levels = new LevelsTable();
    g_view.onApp = [&] {
        ran = true;
        innerWait = worker.Wait();
        innerStart = worker.Start(view, ID_EFFECT_LEVELS, levels, &work, &shown);
    };
    ::PostMessageA(view, WM_APP, 0, 0);
    EXPECT_TRUE(worker.Wait());

    ASSERT_TRUE(ran) << "the wait did not dispatch the posted message";
    EXPECT_FALSE(innerWait);
    EXPECT_FALSE(innerStart);
    EXPECT_EQ(nullptr, levels.levels) << "a refused run left its table to the caller";
    EXPECT_FALSE(worker.IsRunning());
}

// A final run started from an effect dialog fails: the picture from before
// the dialog comes back (not the last preview), its step goes, the flag is
// as before, and the library's reason is kept.
TEST_F(EffectWorkerTest, AFailedFinalRunIsTakenBackWithTheLibrarysReason)
{
    CAppImage picture;
    MakePicture(picture, 64, 48);
    work->CopyFrom(picture, true, true, true);
    shown->CopyFrom(picture, true, true, true);
    shown->FlipVertically();  // the last preview

    CUndoHistory history;
    ASSERT_TRUE(history.RecordRun(*work, shown->HasPixels()));
    EffectParams params = Params(0);  // gamma 0
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAMMA, params, &work, &shown));
    ASSERT_TRUE(PumpUntilEnd(10000));

    const CEffectWorker::Outcome outcome = worker.TakeOutcome();
    EXPECT_EQ(CEffectWorker::OutcomeFailed, outcome);
    EXPECT_STREQ("Gamma must be a positive number", worker.Reason());
    EXPECT_EQ(RunEnd::StepTakenBack, SettleEffectRun(outcome, history, shown));
    EXPECT_TRUE(SamePicture(picture, *shown));
    EXPECT_EQ(0, history.Count());
    EXPECT_FALSE(history.IsModified());
}

// Escape while a long effect runs: the run stops, and taking it back
// shows the picture from before the command, with the steps and the flag
// as they were.
TEST_F(EffectWorkerTest, CancelDuringARunRestoresPictureStepsAndFlag)
{
    CAppImage picture;
    MakePicture(picture, 3000, 2000);
    shown->CopyFrom(picture, true, true, true);

    CUndoHistory history;
    history.RecordRun(*shown, true);  // an earlier command
    history.EndRun();
    ASSERT_EQ(1, history.Count());

    work->CopyFrom(*shown, true, true, true);
    history.RecordRun(*shown, shown->HasPixels());
    work->m_progressProc = &EffectProgressCallback;
    EffectParams params = Params(134);
    ASSERT_TRUE(worker.Start(view, ID_EFFECT_GAUSSIAN_BLUR, params, &work, &shown));
    PumpUntilFirstReport();
    ASSERT_TRUE(worker.IsRunning()) << "the run ended before it could be cancelled";

    ASSERT_TRUE(worker.Wait());
    EXPECT_EQ(RunEnd::Kept, SettleEffectRun(worker.TakeOutcome(), history, shown));
    EXPECT_TRUE(history.RevertRun(shown));
    EXPECT_TRUE(SamePicture(picture, *shown));
    EXPECT_EQ(1, history.Count());
    EXPECT_TRUE(history.IsModified());
    EXPECT_FALSE(history.CanRedo());
}

TEST(EffectRunEndTest, SettlingFollowsTheOutcomeAndTheKindOfRun)
{
    enum Kind { Final, FinalOnEmpty, Preview };
    struct SettleCase {
        const char* name;
        CEffectWorker::Outcome outcome;
        Kind kind;
        RunEnd expected;
        int marker;        // the shown picture after settling, -1 without pixels
        int count;         // undo steps after settling
        bool cancellable;  // a later take-back still restores the picture
    };
    const SettleCase cases[] = {
        {"finished final run", CEffectWorker::OutcomeFinished, Final, RunEnd::Kept, 2, 1, false},
        {"aborted final run stays open for the cancel", CEffectWorker::OutcomeAborted, Final, RunEnd::Kept, 2, 1,
         true},
        {"failed final run", CEffectWorker::OutcomeFailed, Final, RunEnd::StepTakenBack, 1, 0, false},
        {"failed final run on an empty image", CEffectWorker::OutcomeFailed, FinalOnEmpty, RunEnd::Emptied, -1, 0,
         false},
        {"failed preview", CEffectWorker::OutcomeFailed, Preview, RunEnd::RestoreSnapshot, 2, 0, false},
        {"no outcome", CEffectWorker::OutcomeNone, Final, RunEnd::None, 2, 1, true},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoHistory history;
        CAppImage* shown = new CAppImage();
        if (c.kind != FinalOnEmpty) {
            shown->AllocateDib(2, 1, 24, 0);
            shown->FillBits(1);
        }
        if (c.kind != Preview)
            history.RecordRun(*shown, shown->HasPixels());
        shown->AllocateDib(2, 1, 24, 0);
        shown->FillBits(2);  // what the run left

        EXPECT_EQ(c.expected, SettleEffectRun(c.outcome, history, shown));
        EXPECT_EQ(c.marker, shown->HasPixels() ? shown->RowPointer(0)[0] : -1);
        EXPECT_EQ(c.count, history.Count());
        EXPECT_EQ(c.cancellable, history.RevertRun(shown));
        delete shown;
    }
}

// A sequence of row reports through the gate, at given clock readings.
TEST(EffectProgressTest, TheGateSendsWhatThePaneCanShow)
{
    struct GateCase {
        const char* name;
        std::vector<std::pair<int32_t, uint32_t>> reports;  // (done of 1000, ms)
        std::vector<bool> sent;
    };
    const GateCase cases[] = {
        {"the first report goes at once", {{10, 5}}, {true}},
        {"odd rows never go", {{11, 5}, {12, 5}}, {false, true}},
        {"the same percentage stays back however late", {{10, 0}, {12, 500}, {14, 900}}, {true, false, false}},
        {"a new percentage waits for the interval",
         {{10, 100}, {20, 110}, {30, 129}, {40, 130}, {50, 140}},
         {true, false, false, true, false}},
        {"the last rows always go", {{10, 100}, {998, 101}, {999, 102}, {1000, 103}}, {true, false, true, true}},
        {"a percentage falling back starts a new run", {{900, 100}, {20, 101}, {40, 102}}, {true, true, false}},
        {"a clock that wraps", {{10, 0xFFFFFFF0u}, {40, 0x0000000Fu}}, {true, true}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectProgressGate gate;
        ASSERT_EQ(c.reports.size(), c.sent.size());
        for (size_t i = 0; i < c.reports.size(); ++i)
            EXPECT_EQ(c.sent[i], gate.Pass(c.reports[i].first, 1000, c.reports[i].second)) << "report " << i;
    }
}

TEST(EffectProgressTest, ReportsAndPercentages)
{
    struct ProgressCase {
        int32_t done, total;
        bool sent;
        int32_t percent;
    };
    const ProgressCase cases[] = {
        {0, 150, false, 0},    {1, 150, false, 1},   {2, 150, true, 1},     {75, 150, false, 50},
        {148, 150, true, 99},  {149, 150, true, 99}, {199, 200, true, 100}, {100, 100, true, 100},
        {1, 3, false, 33},     {2, 3, true, 67},     {5, 0, true, -1},      {-2, 10, false, -20},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        EXPECT_EQ(c.sent, ShouldSendEffectProgress(c.done, c.total));
        EXPECT_EQ(c.percent, EffectProgressPercent(c.done, c.total));
    }
}

}  // namespace
