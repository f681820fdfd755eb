// The slide show: fitting to the screen, every transition between memory
// contexts with an injected wait (run out; stopped after some steps), the
// full-screen window with real keys and mouse, and the options dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/EnvManager.h"
#include "app/SlideShowOptionsDlg.h"
#include "app/SlideShowTransitions.h"
#include "app/SlideShowWnd.h"
#include "app/ViewerApp.h"
#include "res/slideprops_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace apptest;

namespace {

// A row gives a picture size, a screen size, whether to enlarge, and the size expected. With fit
// on, the tighter side decides: 600x800 on 1024x768 fills the height, and 768 * 600 / 800 = 576 is
// the width. With fit off, a small picture keeps its size, but a larger one is still reduced:
// 2048x768 becomes 1024x384. No side falls below 1, which 10000x1 and the empty 0x0 picture check.
TEST(SlideFit, SizesOnTheScreen)
{
    struct Case
    {
        int w, h, W, H;
        bool fit;
        LONG cx, cy;
    } cases[] = {
        {800, 600, 1024, 768, true, 1024, 768},
        {600, 800, 1024, 768, true, 576, 768},
        {1024, 768, 1024, 768, true, 1024, 768},
        {100, 50, 1024, 768, false, 100, 50},
        {100, 50, 1024, 768, true, 1024, 512},
        {2048, 768, 1024, 768, false, 1024, 384},
        {1000, 2000, 1024, 768, false, 384, 768},
        {10000, 1, 1024, 768, true, 1024, 1},
        {1, 10000, 1024, 768, true, 1, 768},
        {0, 0, 1024, 768, true, 1, 1},
    };
    for (const Case& c : cases) {
        SIZE size = FitSlideSize(c.w, c.h, c.W, c.H, c.fit);
        EXPECT_EQ(c.cx, size.cx) << c.w << "x" << c.h;
        EXPECT_EQ(c.cy, size.cy) << c.w << "x" << c.h;
    }
    // A colour of -1 stands for the default and comes out as black; a real colour passes through
    // unchanged.
    EXPECT_EQ(RGB(0, 0, 0), SlideBackColor(static_cast<COLORREF>(-1)));
    EXPECT_EQ(RGB(10, 20, 30), SlideBackColor(RGB(10, 20, 30)));
}

// A 32-bit DIB section selected into its own memory context.
struct Surface
{
    Surface(int width, int height) : w(width), h(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // The negative height makes the rows run from the top down, so that At(x, y) can index
        // from the top-left corner. At 32 bits a pixel the rows have no padding, and the stride is
        // exactly w.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // The previous object is kept because the destructor must select it back: a bitmap still
        // selected into a context cannot be deleted.
        old = ::SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    DWORD& At(int x, int y) { return bits[y * w + x]; }
    // Returns a copy, so a snapshot stays as it was while drawing goes on. GDI may batch its
    // calls, and without the flush the bits could lack the latest drawing.
    std::vector<DWORD> Pixels()
    {
        ::GdiFlush();
        return std::vector<DWORD>(bits, bits + w * h);
    }
    int w, h;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // Owned by the DIB section: the pointer ends with DeleteObject on the bitmap and is not freed
    // by itself.
    DWORD* bits = nullptr;
};

// What CountingWait saw during one transition. The snapshot in atStop is taken at the moment of
// the stop, so a later comparison with the destination shows whether anything was drawn
// afterwards. It stays empty when the stop was not reached.
struct WaitLog
{
    int calls = 0;
    int stopAt = 0;  // 0: never
    int callsAfterStop = 0;
    std::vector<int> delays;
    Surface* destination = nullptr;
    std::vector<DWORD> atStop;
};
// The wait procedure takes only a delay, so its log has to be reached through a global.
// TransitionRun sets and clears it.
WaitLog* g_log = nullptr;

// Replaces the real wait: it returns at once and records the call, so that transitions run at full
// speed. It needs g_log to be set.
void CountingWait(int milliseconds)
{
    // A call made although the stop is already set is counted apart; the tests expect none, which
    // means the code under test checks the flag before it calls the procedure.
    if (g_slideStop.load()) {
        ++g_log->callsAfterStop;
        return;
    }
    ++g_log->calls;
    g_log->delays.push_back(milliseconds);
    // calls is at least 1 here, so a stopAt of 0 matches no call and the transition runs out.
    if (g_log->calls == g_log->stopAt) {
        g_slideStop.store(1);
        g_log->atStop = g_log->destination->Pixels();
    }
}

const int kSourceW = 120, kSourceH = 80;
// The offsets into source and destination all differ, so mixing up x and y or leaving one out
// gives wrong pixels. The image lies inside both surfaces with room to spare: 3 + 97 = 100 of 120
// across the source, and 17 + 97 = 114 of 140 across the destination.
const int kSx = 3, kSy = 2;
const int kX = 17, kY = 11, kW = 97, kH = 61;
const DWORD kMarker = 0x00123456;

// Makes a pixel that depends on its position, so that a shifted copy is noticed. SourcePixel(3, 2)
// is 22 | 7 << 8 | 5 << 16 = 0x050716, expected at (17, 11) of the destination. No source pixel
// equals kMarker: that needs x + y = 18 and x * 7 + 1 = 86, which no whole x gives. Thus a pixel
// that still holds the marker was not drawn.
DWORD SourcePixel(int x, int y)
{
    return static_cast<DWORD>((x * 7 + 1) | ((y * 3 + 1) << 8) | (((x + y) & 0xFF) << 16));
}

// One transition's surfaces together with the global hooks it needs. Only one may live at a time,
// as the destructor clears the hooks whoever set them, and it must not be copied, as log points at
// its own destination.
struct TransitionRun
{
    Surface source{kSourceW, kSourceH};
    Surface destination{140, 100};
    WaitLog log;

    explicit TransitionRun(int stopAt)
    {
        for (int y = 0; y < kSourceH; ++y)
            for (int x = 0; x < kSourceW; ++x)
                source.At(x, y) = SourcePixel(x, y);
        for (int y = 0; y < destination.h; ++y)
            for (int x = 0; x < destination.w; ++x)
                destination.At(x, y) = kMarker;
        log.stopAt = stopAt;
        log.destination = &destination;
        g_log = &log;
        g_slideStop.store(0);
        // Installed last, since CountingWait uses g_log without checking it.
        g_slideWaitProc.store(CountingWait);
    }
    ~TransitionRun()
    {
        // The procedure goes before the log it writes to, and the stop flag is cleared so that the
        // next test does not begin stopped.
        g_slideWaitProc.store(nullptr);
        g_slideStop.store(0);
        g_log = nullptr;
    }
    // Pixels of the destination that differ from a finished transition.
    int WrongPixels()
    {
        int wrong = 0;
        std::vector<DWORD> pixels = destination.Pixels();
        for (int y = 0; y < destination.h; ++y)
            for (int x = 0; x < destination.w; ++x) {
                // Inside the rectangle the source is expected, shifted by both offsets; outside it
                // the marker must have survived. The comparison masks the top byte, which carries
                // no colour and which GDI may change.
                bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
                DWORD expected = inside ? SourcePixel(x - kX + kSx, y - kY + kSy) : kMarker;
                if ((pixels[y * destination.w + x] & 0xFFFFFF) != expected)
                    ++wrong;
            }
        return wrong;
    }
    // The weaker check for a transition that was stopped: its image may be incomplete, but the
    // border around it must still be the marker.
    bool OutsideUntouched()
    {
        std::vector<DWORD> pixels = destination.Pixels();
        for (int y = 0; y < destination.h; ++y)
            for (int x = 0; x < destination.w; ++x) {
                bool inside = x >= kX && x < kX + kW && y >= kY && y < kY + kH;
                if (!inside && (pixels[y * destination.w + x] & 0xFFFFFF) != kMarker)
                    return false;
            }
        return true;
    }
};

TEST(SlideTransitions, EachRunsOutToTheImageAndTouchesNothingElse)
{
    // Steps of the transitions whose count does not depend on rand(); -1
    // for the random ones. Image 97 x 61, step 10.
    const int steps[] = {20, 20, 10, 10, -1, -1, -1, -1, 7, 10, 10, 10, 7, 7, 9, 9, 6, 6, 9, 9};
    // Goes one past the range at both ends: -1 and kSlideTransitionCount must behave like
    // transition 0, with its 20 steps and its delay of 50. The steps table needs an entry for each
    // index below kSlideTransitionCount, so a new transition needs a new entry.
    for (int index = -1; index <= kSlideTransitionCount; ++index) {
        TransitionRun run(0);
        RunSlideTransition(index, run.source.dc, kSx, kSy, run.destination.dc, kX, kY, kW, kH, 10, 10);
        EXPECT_EQ(0, run.WrongPixels()) << "transition " << index;
        int known = index >= 0 && index < kSlideTransitionCount ? steps[index] : steps[0];
        if (known >= 0)
            EXPECT_EQ(known, run.log.calls) << "transition " << index;
        else
            EXPECT_GT(run.log.calls, 0) << "transition " << index;
        // Transitions 0 and 1 and the indexes out of range wait 50 a step whatever was asked; the
        // others use the 10 passed in.
        int expectedDelay = (index <= 1 || index >= kSlideTransitionCount) ? 50 : 10;
        for (int delay : run.log.delays)
            ASSERT_EQ(expectedDelay, delay) << "transition " << index;
    }
}

TEST(SlideTransitions, StoppedMidwayDrawNothingMore)
{
    for (int index = 0; index < kSlideTransitionCount; ++index) {
        // The stop comes during the third wait, so each transition must have at least three.
        TransitionRun run(3);
        RunSlideTransition(index, run.source.dc, kSx, kSy, run.destination.dc, kX, kY, kW, kH, 10, 10);
        ASSERT_EQ(3, run.log.calls) << "transition " << index;
        EXPECT_EQ(0, run.log.callsAfterStop) << "transition " << index;
        EXPECT_TRUE(run.OutsideUntouched()) << "transition " << index;
        // These two draw the rest of their image when stopped, so the finished picture is expected
        // instead of the snapshot.
        if (index == 12 || index == 13)
            EXPECT_EQ(0, run.WrongPixels()) << "transition " << index << " finishes its image";
        else
            EXPECT_TRUE(run.log.atStop == run.destination.Pixels()) << "transition " << index;
    }
    // A stop before the start draws nothing at all.
    TransitionRun run(0);
    // Must follow the construction of run, which clears the flag.
    g_slideStop.store(1);
    std::vector<DWORD> before = run.destination.Pixels();
    RunSlideTransition(2, run.source.dc, kSx, kSy, run.destination.dc, kX, kY, kW, kH, 10, 10);
    EXPECT_TRUE(before == run.destination.Pixels());
    EXPECT_EQ(0, run.log.calls);
}

// Each transition stopped halfway has drawn part of the image, not none and
// not all of it. The halfway frames go side by side into one picture to look at.
TEST(SlideTransitions, HalfwayEachShowsPartOfTheImage)
{
    const int tileW = kW + 8, tileH = kH + 8, across = 5;
    // Rounds the number of rows up: 21 transitions at five across would need (21 + 4) / 5 = 5
    // rows. The 8 added to each tile leave a white border of 4 pixels on every side.
    Surface sheet(tileW * across, tileH * ((kSlideTransitionCount + across - 1) / across));
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x)
            sheet.At(x, y) = 0x00FFFFFF;
    for (int index = 0; index < kSlideTransitionCount; ++index) {
        int steps = 0;
        {
            // A full run first, only to count its waits. The block ends its life before the next
            // run is made; otherwise its destructor would take away the hooks of the second one.
            TransitionRun whole(0);
            RunSlideTransition(index, whole.source.dc, kSx, kSy, whole.destination.dc, kX, kY, kW, kH, 10, 10);
            steps = whole.log.calls;
        }
        // With a single step, steps / 2 would be 0, which means no stop and leaves no snapshot.
        ASSERT_GT(steps, 1) << "transition " << index;
        TransitionRun run(steps / 2);
        RunSlideTransition(index, run.source.dc, kSx, kSy, run.destination.dc, kX, kY, kW, kH, 10, 10);
        const std::vector<DWORD> halfway = run.log.atStop;
        // Fails when the second run ended before the stop, which may happen to a transition whose
        // step count depends on rand().
        ASSERT_EQ(static_cast<size_t>(run.destination.w * run.destination.h), halfway.size()) << index;
        int drawn = 0;
        for (int y = kY; y < kY + kH; ++y)
            for (int x = kX; x < kX + kW; ++x)
                drawn += (halfway[y * run.destination.w + x] & 0xFFFFFF) != kMarker;
        EXPECT_GT(drawn, 0) << "transition " << index << " drew nothing by step " << steps / 2 << " of " << steps;
        EXPECT_LT(drawn, kW * kH) << "transition " << index << " was done by step " << steps / 2 << " of "
                                  << steps;
        // The tile's place in the sheet: index 7 goes to column 2 of row 1, its corner at (2 * 105
        // + 4, 69 + 4) = (214, 73).
        const int left = (index % across) * tileW + 4, top = (index / across) * tileH + 4;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                sheet.At(left + x, top + y) = halfway[(kY + y) * run.destination.w + kX + x];
    }
    // Top-down 32-bit BMP.
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = sheet.w;
    info.biHeight = -sheet.h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, 14 + 40 = 54 bytes into the file.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + sheet.w * sheet.h * 4;
    const std::vector<DWORD> pixels = sheet.Pixels();
    // The picture is only for looking at, so a file that cannot be opened does not fail the test.
    if (FILE* f = fopen("slide_transitions_halfway.bmp", "wb")) {
        fwrite(&file, sizeof(file), 1, f);
        fwrite(&info, sizeof(info), 1, f);
        fwrite(pixels.data(), 4, pixels.size(), f);
        fclose(f);
    }
}

TEST(SlideWait, ReturnsAtOnceWhenStoppedOrZero)
{
    TransitionRun run(0);
    SlideWait(0);
    EXPECT_EQ(0, run.log.calls);
    SlideWait(40);
    EXPECT_EQ(1, run.log.calls);
    // From here to the end the flag stays set, also for the thread below, which has to be finished
    // before run goes and clears it.
    g_slideStop.store(1);
    SlideWait(40);
    EXPECT_EQ(1, run.log.calls);
    EXPECT_EQ(0, run.log.callsAfterStop);
    // Without an installed wait the time passes while stopped: none. A wait
    // of some 24 days that still ends within the deadline returned at once.
    g_slideWaitProc.store(nullptr);
    struct Waiter
    {
        static DWORD WINAPI Run(LPVOID)
        {
            SlideWait(0x7FFFFFFF);
            return 0;
        }
    };
    // The real wait runs on a thread of its own, so that one which does not return fails the test
    // at the deadline instead of hanging it.
    HANDLE waiter = ::CreateThread(nullptr, 0, &Waiter::Run, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, waiter);
    const DWORD waited = ::WaitForSingleObject(waiter, 30000);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "the wait went on while stopped";
    if (waited != WAIT_OBJECT_0)
        ::TerminateThread(waiter, 1);
    ::CloseHandle(waiter);
}

// ---- The window ----

struct ShowFolder
{
    // The damaged picture lies among the good ones, so a show over paths must also get past a file
    // it cannot decode. Tests declare this object before the window, so that the window goes first
    // and the files are deleted last.
    ShowFolder()
    {
        folder = MakeTempFolder("slides");
        const char* files[] = {"photo320x240.jpg", "wide64x48.bmp", "corrupt.jpg"};
        for (const char* file : files) {
            std::string target = folder + "\\" + file;
            ::CopyFileA(FixturePath(file).c_str(), target.c_str(), FALSE);
            paths.push_back(target.c_str());
        }
        std::string sub = folder + "\\sub";
        ::CreateDirectoryA(sub.c_str(), nullptr);
        folders.push_back(sub.c_str());
    }
    ~ShowFolder() { RemoveTree(folder); }
    std::string folder;
    std::vector<CString> paths;
    std::vector<CString> folders;
};

// The settings belong to the whole program and outlast a test, so all four are set each time. Call
// it before the window or the dialog that is to use them.
void SetShow(int delay, int repeat, int transitions, COLORREF back)
{
    CEnvManager& settings = AppSettings();
    settings.m_slideDelay = delay;
    settings.m_slideRepeat = repeat;
    settings.m_slideTransitions = transitions;
    settings.m_slideBackColor = back;
}

// Non-black pixels across the middle row of the window.
int LitPixels(HWND window)
{
    std::vector<DWORD> pixels = uitest::ReadPixels(window, 0, ::GetSystemMetrics(SM_CYSCREEN) / 2,
                                                   ::GetSystemMetrics(SM_CXSCREEN), 1);
    int lit = 0;
    for (DWORD p : pixels)
        if ((p & 0xFFFFFF) != 0)
            ++lit;
    return lit;
}

TEST(SlideShowWindow, PlaysFullScreenAndEscapeEndsItMidTransition)
{
    ShowFolder files;
    SetShow(5, 1, 1, static_cast<COLORREF>(-1));
    CSlideShowWnd show;
    show.SetPaths(files.paths);
    // A minute a step: the first picture's transition is still running when
    // Escape comes, however slowly the test runs, and it would last far
    // beyond the deadline below if Escape waited for it.
    show.m_stepDelay = 60000;
    ASSERT_TRUE(show.Start());
    HWND window = show.GetSafeHwnd();
    CRect rect;
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), rect);
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof(className));
    EXPECT_STREQ("Slider Show Window Class", className);
    EXPECT_EQ(static_cast<COLORREF>(0), show.m_backColor);

    ::SetForegroundWindow(window);
    // Part of the first picture reaches the screen while its transition runs.
    // Its first step may draw away from the middle row, so the whole screen
    // is looked at.
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    // The background is black here, so any other colour on the window comes from the picture.
    auto anyLit = [&] {
        for (DWORD p : uitest::ReadPixels(window, 0, 0, screenW, screenH))
            if ((p & 0xFFFFFF) != 0)
                return true;
        return false;
    };
    ASSERT_TRUE(uitest::PumpUntil(anyLit, 30000));
    // A repaint of the window (another window uncovering it) keeps what the
    // drawing thread has put there instead of erasing it.
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
    EXPECT_TRUE(anyLit());
    uitest::SaveScreenArea(window, "slideshow_midway.bmp");
    EXPECT_FALSE(show.IsThreadDone());
    uitest::Key(VK_ESCAPE);
    // The handle was saved earlier, because the window object can no longer be asked for it once
    // the window is gone.
    ASSERT_TRUE(uitest::PumpUntil([&] { return !::IsWindow(window); }, 30000));
    // The window must not go before its drawing thread has ended, and the stop flag is left set.
    EXPECT_TRUE(show.IsThreadDone());
    EXPECT_EQ(1, g_slideStop.load());
}

// The cursor hides once the window's 3-second timer fires, and every move
// shows it and starts the timer again. The periods asked for are recorded,
// so that the check does not depend on when the timer's message comes.
TEST(SlideShowWindow, CursorHidesAfterThreeSecondsAndReturnsOnAMove)
{
    // Static, so that the hook can use it without a capture; cleared because a repeated run would
    // find the earlier entries.
    static std::vector<UINT> periods;
    periods.clear();
    // Takes the hook away also when an ASSERT leaves the test early. Declared before the window,
    // it outlives it.
    struct HookScope
    {
        HookScope() { CSlideShowWnd::s_cursorTimerHook = [](UINT elapse) { periods.push_back(elapse); }; }
        ~HookScope() { CSlideShowWnd::s_cursorTimerHook = nullptr; }
    } hook;
    ShowFolder files;
    SetShow(60, 1, 0, RGB(0, 0, 0));
    CSlideShowWnd show;
    show.SetPaths(files.paths);
    // A known place to begin with, so that the later moves really change the position.
    uitest::MoveTo(CPoint(300, 300));
    ASSERT_TRUE(show.Start());
    HWND window = show.GetSafeHwnd();
    ::SetForegroundWindow(window);
    ASSERT_FALSE(periods.empty()) << "the window started no timer";
    // A move shows the cursor and starts the timer again.
    uitest::MoveTo(CPoint(310, 300));
    ASSERT_TRUE(uitest::PumpUntil([&] { return periods.size() >= 2; }, 30000)) << "a move started no timer";

    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetCursor() == nullptr; }, 30000)) << "the cursor stayed";
    // Counted before the move, so that only a timer started by it or after it satisfies the wait
    // below.
    const size_t started = periods.size();
    uitest::MoveTo(CPoint(330, 320));
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetCursor() == show.m_cursor && periods.size() > started; }, 30000))
        << "a move did not bring the cursor back and start the timer again";
    // Every start, also those of moves the window's appearance causes, asks
    // for 3 seconds.
    EXPECT_EQ(periods.size(), (size_t)std::count(periods.begin(), periods.end(), 3000u));
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    // SendMessage returns after the close was handled, so the window and its thread must be
    // finished here without any pumping.
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(show.IsThreadDone());
}

TEST(SlideShowWindow, DelayZeroAndRepeatOffPlaysEachOnceThenCloses)
{
    ShowFolder files;
    // With repeat off the show closes by itself after one pass, without a key.
    SetShow(0, 0, 0, RGB(0, 0, 0));
    CSlideShowWnd show;
    show.SetPaths(files.paths);
    ASSERT_TRUE(show.Start());
    HWND window = show.GetSafeHwnd();
    EXPECT_TRUE(uitest::PumpUntil([&] { return !::IsWindow(window); }, 30000));
    EXPECT_TRUE(show.IsThreadDone());
}

TEST(SlideShowWindow, OnlyFoldersKeepsRunningQuietlyUntilEscape)
{
    ShowFolder files;
    SetShow(0, 1, 1, RGB(0, 0, 0));
    CSlideShowWnd show;
    show.SetPaths(files.folders);
    ASSERT_TRUE(show.Start());
    HWND window = show.GetSafeHwnd();
    ::SetForegroundWindow(window);
    // A pass over folders shows nothing and then waits a second. Over the
    // two seconds held here a waiting thread makes at most a few passes (a
    // slow machine fewer); one that spins makes thousands.
    ASSERT_TRUE(uitest::PumpUntil([&] { return show.m_passCount.load() >= 1; }, 30000))
        << "the drawing thread never finished a pass";
    const uint32_t before = show.m_passCount.load();
    uitest::Pump(2000);
    const uint32_t passes = show.m_passCount.load() - before;
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(show.IsThreadDone());
    EXPECT_EQ(0, LitPixels(window));
    // At a second a pass, two seconds give two or three; 10 leaves room for timing and is still
    // far below what a thread without a wait would reach.
    EXPECT_LE(passes, 10u) << "the drawing thread spins";
    uitest::Key(VK_ESCAPE);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !::IsWindow(window); }, 30000));
}

// ---- Options dialog ----

struct DialogScript
{
    // A timer callback gets no pointer of the caller's, so it finds its script here.
    static DialogScript* s_current;
    CSlideShowOptionsDlg* dialog;
    void (*act)(CSlideShowOptionsDlg&);
    bool done = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        DialogScript* script = s_current;
        HWND hwnd = script->dialog->GetSafeHwnd();
        // The timer may fire before the dialog is on the screen; such ticks are passed over and
        // the next one tries again.
        if (script->done || !hwnd || !::IsWindowVisible(hwnd))
            return;
        // Set before act, which may open a message box that dispatches further ticks; a second
        // tick must not run the script again.
        script->done = true;
        ::KillTimer(nullptr, id);
        ::SetForegroundWindow(hwnd);
        script->act(*script->dialog);
    }
    INT_PTR Run()
    {
        s_current = this;
        ::SetTimer(nullptr, 0, 200, Tick);
        return dialog->DoModal();
    }
};
DialogScript* DialogScript::s_current = nullptr;

// A real click at the control's middle, in screen coordinates, so the dialog has to be visible and
// uncovered. The id must exist in the dialog.
void ClickControl(CSlideShowOptionsDlg& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    CRect rect;
    control->GetWindowRect(&rect);
    uitest::Click(rect.CenterPoint());
}

TEST(SlideShowOptions, OkPlayAndCancel)
{
    struct Case
    {
        const char* what;
        void (*act)(CSlideShowOptionsDlg&);
        INT_PTR result;
        int delay, repeat, transitions;
        COLORREF back;
    } cases[] = {
        {"cancel stores nothing",
         [](CSlideShowOptionsDlg& d) {
             ClickControl(d, IDC_SLIDE_REPEAT);
             ClickControl(d, IDCANCEL);
         },
         IDCANCEL, 4, 0, 1, RGB(1, 2, 3)},
        {"ok stores the ticks and delay",
         [](CSlideShowOptionsDlg& d) {
             ClickControl(d, IDC_SLIDE_REPEAT);
             ClickControl(d, IDC_SLIDE_TRANSITIONS);
             d.GetDlgItem(IDC_SLIDE_DELAY)->SetFocus();
             // One backspace is enough, since SetShow left a single digit: "4" is removed and "12"
             // typed in its place.
             uitest::Key(VK_END);
             uitest::Key(VK_BACK);
             uitest::TypeText("12");
             ClickControl(d, IDOK);
         },
         IDOK, 12, 1, 0, RGB(1, 2, 3)},
        {"default colour is stored black",
         [](CSlideShowOptionsDlg& d) {
             // What the button holds after its "Default" entry was chosen.
             d.m_colorButton.ApplyColor(static_cast<COLORREF>(-1));
             ClickControl(d, IDC_SLIDE_PLAY);
         },
         CSlideShowOptionsDlg::kPlayResult, 4, 0, 1, RGB(0, 0, 0)},
        {"enter plays",
         [](CSlideShowOptionsDlg&) { uitest::Key(VK_RETURN); },
         CSlideShowOptionsDlg::kPlayResult, 4, 0, 1, RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        // Each case starts from the same values, so a row that expects 4, 0, 1 and the colour (1,
        // 2, 3) shows that nothing was stored or changed.
        SetShow(4, 0, 1, RGB(1, 2, 3));
        CSlideShowOptionsDlg dialog;
        DialogScript script;
        script.dialog = &dialog;
        script.act = c.act;
        EXPECT_EQ(c.result, script.Run()) << c.what;
        const CEnvManager& settings = AppSettings();
        EXPECT_EQ(c.delay, settings.m_slideDelay) << c.what;
        EXPECT_EQ(c.repeat, settings.m_slideRepeat) << c.what;
        EXPECT_EQ(c.transitions, settings.m_slideTransitions) << c.what;
        EXPECT_EQ(c.back, settings.m_slideBackColor) << c.what;
    }
}

TEST(SlideShowOptions, DelayOutOfRangeIsRefused)
{
    SetShow(4, 0, 1, RGB(1, 2, 3));
    CSlideShowOptionsDlg dialog;
    DialogScript script;
    script.dialog = &dialog;
    script.act = [](CSlideShowOptionsDlg& d) {
        d.SetDlgItemText(IDC_SLIDE_DELAY, "2000001");
        // The refusal's message box holds this thread: another one dismisses
        // it, then leaves the dialog with Cancel.
        static HWND s_dialog;
        // Static, because the thread's function cannot capture the dialog's handle.
        s_dialog = d.GetSafeHwnd();
        struct Closer
        {
            static DWORD WINAPI Run(LPVOID)
            {
                ::Sleep(800);
                // The first pause gives the message box time to appear, so that Enter reaches it
                // and not the dialog, where it would press Play.
                uitest::Key(VK_RETURN);
                ::Sleep(400);
                ::PostMessageA(s_dialog, WM_COMMAND, IDCANCEL, 0);
                return 0;
            }
        };
        ::CloseHandle(::CreateThread(nullptr, 0, Closer::Run, nullptr, 0, nullptr));
        ClickControl(d, IDOK);
    };
    // IDCANCEL shows that OK did not close the dialog; had the delay been accepted, the result
    // would be IDOK. The stored delay must still be 4.
    EXPECT_EQ(IDCANCEL, script.Run());
    EXPECT_EQ(4, AppSettings().m_slideDelay);
}

}  // namespace
