// The editor benchmark's program: one editing operation on a large picture,
// timed either as the image library's call alone or along the editor's own
// path in the real editor frame (bench/editor_bench.py runs both and
// ImageMagick, and makes the table).
//
//   wine64 orvane_editorbench.exe.so library <op> <repeats> Z:\path\photo.jpg
//   wine64 orvane_editorbench.exe.so editor <op> <repeats> Z:\path\photo.jpg
//   wine64 orvane_editorbench.exe.so paint <op> <repeats> Z:\path\photo.jpg
//     (the cost of one paint of the view; <op> only names the line, see RunPaint)
//
// <op> is one of the names of kOps below. Each mode writes one line, to the
// file named by ORVANE_BENCH_OUT or else to standard output, "<mode> <op>"
// followed by name/value pairs:
//   ms, cpu_ms    medians over <repeats> timed runs after one warm-up run
//                 (wall time, and CPU time: the calling thread's for the
//                 library, the whole process's for the editor)
//   out           the result's size; hash: FNV-1a of its pixel rows, so the
//                 driver can check that the editor's result is the library's
//   peak_mb       the process's peak resident size (VmHWM) at the end
// for the library, also:
//   copy_ms       one copy of the picture into a new image (the editor
//                 makes two when a run starts: working copy and undo step)
// and, for the editor:
//   start_ms      of ms, until StartEffect (or the command) returned: the
//                 working copy, the undo step, the worker's start
//   worker_ms     from there until the run's final report reached the view:
//                 the operation with the progress reports and their paints
//   end_ms        the handling of the final report and its paint
//   reports       progress reports the view handled in the last run
//   undo_ok       1 when Undo gave the original pixels back after every run
//   escape_ms     from the Escape key, posted when a further run of the same
//                 operation reports 30 % (escape_by report; without progress
//                 reports, at 30 % of the timed runs' median: escape_by
//                 clock), to the restored image painted
//   escape_state  restored: the original pixels are back, the history empty
//                 and the image unmodified; finished: the run had ended
//                 before the key was handled; failed: anything else
//
// The library mode loads the picture into a CAppImage and calls the
// operation with a destination holding a copy of the picture (made before
// the clock starts), as the effect worker calls it, without a progress
// callback.
//
// The editor mode starts as the program does on a file (the application
// object's start-up, the editor frame, the view opening the file), puts the
// frame at 0,0 in 1280x1024 and then, from a thread timer, runs the
// operation as its command does after its dialog's OK: the parameter block
// is filled with the values the dialog would give and StartEffect (command,
// final, not from a dialog: the working copy is made from the displayed
// picture, as the dialog's snapshot would have been) is called; the direct
// command Rotate 90 is sent as WM_COMMAND. Progress is on (off with
// ORVANE_BENCH_PROGRESS=0). The clock runs from there until the view has
// handled the run's final report (100, 100) and painted what that report
// invalidated. After each run Undo (WM_COMMAND) puts the picture back.
// Escape reaches the view as a posted WM_KEYDOWN, through the application's
// message loop and the view's PreTranslateMessage, as a key press does.
// The process ends itself; nothing is saved.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectCommand.h"
#include "editor/EffectParams.h"
#include "editor/EffectWorker.h"
#include "image/AppImage.h"
#include "image/Interpolation.h"
#include "image/Levels.h"
#include "image/PxTypes.h"
#include "res/editor_ids.h"

namespace {

// ---- The operations ----

// The Levels dialog's values: input 20..235, output 0..255, gamma 1.2,
// all channels.
const int kLevelsInBlack = 20;
const int kLevelsInWhite = 235;
const float kLevelsGamma = 1.2f;

struct BenchOp
{
    const char* name;
    UINT command;
    // The slots P0..P5 that the command's dialog gives (Resize's size is
    // filled in from the picture).
    float slots[6];
};

const BenchOp kOps[] = {
    // Image Size: 50 % with "Bicubic" (mode 2).
    {"resize50", ID_IMAGE_SIZE, {0, 0, 2, 0, 0, 0}},
    {"rotate90", ID_IMAGE_ROTATE_CW, {}},
    // Free Angle: 30 degrees (hundredths), "Good Quality", "Using Color",
    // size not kept, colour 0 (the dialog's start).
    {"rotate30", ID_IMAGE_FREE_ROTATE, {3000, 1, 0, 0, 0, 0}},
    // Gaussian Blur at slider position 10: radius trunc(100 x 0.06) = 5.
    {"gaussian", ID_EFFECT_GAUSSIAN_BLUR, {100, 0, 0, 0, 0, 0}},
    // Levels: the table is built as the Levels command builds it.
    {"levels", ID_EFFECT_LEVELS, {0, 0, 1, 0, 0, 0}},
    // Brightness +20, contrast +15.
    {"brightness", ID_EFFECT_BRIGHTNESS, {20, 15, 0, 0, 0, 0}},
};

const BenchOp* FindOp(const std::string& name)
{
    for (const BenchOp& op : kOps)
        if (name == op.name)
            return &op;
    return nullptr;
}

LevelsTable* NewLevelsTable()
{
    LevelsTable* table = new LevelsTable;
    const float gammas[3] = {kLevelsGamma, kLevelsGamma, kLevelsGamma};
    table->Build(PackedGrey(kLevelsInBlack), PackedGrey(kLevelsInWhite), gammas, PackedGrey(0), PackedGrey(255));
    return table;
}

// The library call with the arguments the effect worker derives from the
// op's slots.
bool RunLibraryCall(const BenchOp& op, CAppImage& source, CAppImage& destination, const LevelsTable& table)
{
    switch (op.command) {
    case ID_IMAGE_SIZE:
        return source.Resize(source.Width() / 2, source.Height() / 2, 2, &destination);
    case ID_IMAGE_ROTATE_CW:
        return source.Rotate90Cw(&destination);
    case ID_IMAGE_FREE_ROTATE: {
        const PxRGBQuad black = PxQuadFromColorRef(0);
        return source.RotateFreeAngle(30.0f, &destination, SampleFilterBilinear, EdgeRuleBackground, &black, 1, 0);
    }
    case ID_EFFECT_GAUSSIAN_BLUR:
        return source.GaussianBlur(5, &destination);
    case ID_EFFECT_LEVELS:
        return source.ApplyLevels(&table, 0, &destination);
    case ID_EFFECT_BRIGHTNESS:
        return source.BrightnessContrast(20, 15, &destination);
    default:
        return false;
    }
}

// ---- Output, clocks, memory, hashes ----


double WallMs() { return NowMs(CLOCK_MONOTONIC); }

// FNV-1a over size, depth and the used bytes of every row (not the row
// padding).
uint64_t PixelHash(const CPxImage& image)
{
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    const int32_t header[3] = {image.Width(), image.Height(), image.BitsPerPixel()};
    add(reinterpret_cast<const uint8_t*>(header), sizeof header);
    if (!image.HasPixels())
        return hash;
    const size_t rowBytes = (static_cast<size_t>(image.Width()) * image.BitsPerPixel() + 7) / 8;
    for (int32_t row = 0; row < image.Height(); ++row)
        add(image.RowPointer(row), rowBytes);
    return hash;
}

// The command line's words; double quotes group a path with spaces.
std::vector<std::string> SplitWords(const char* line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char* p = line ? line : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && (*p == ' ' || *p == '\t')) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// ---- Library mode ----

int RunLibrary(const BenchOp& op, int repeats, const std::string& path)
{
    CAppImage source;
    if (!source.LoadByExtension(path.c_str())) {
        fprintf(Out(), "library %s failed load %s\n", op.name, source.LastError());
        return 1;
    }
    source.m_progressProc = nullptr;
    const std::unique_ptr<LevelsTable> table(NewLevelsTable());
    std::vector<double> walls, cpus;
    uint64_t hash = 0;
    int32_t outWidth = 0, outHeight = 0;
    bool ok = true;
    for (int run = 0; run <= repeats; ++run) {
        CAppImage destination;
        destination.CopyFrom(source, true, true, true);
        destination.m_progressProc = nullptr;
        const double cpu0 = NowMs(CLOCK_THREAD_CPUTIME_ID);
        const double wall0 = WallMs();
        ok = RunLibraryCall(op, source, destination, *table) && ok;
        const double wall1 = WallMs();
        const double cpu1 = NowMs(CLOCK_THREAD_CPUTIME_ID);
        if (run > 0) {
            walls.push_back(wall1 - wall0);
            cpus.push_back(cpu1 - cpu0);
        }
        if (run == repeats) {
            hash = PixelHash(destination);
            outWidth = destination.Width();
            outHeight = destination.Height();
        }
    }
    // What the editor adds per copy of the picture (its working copy and
    // its undo step): one copy into a new image.
    std::vector<double> copies;
    for (int run = 0; run <= repeats; ++run) {
        const double wall0 = WallMs();
        {
            CAppImage copy;
            copy.CopyFrom(source, true, true, true);
            if (run > 0)
                copies.push_back(WallMs() - wall0);
        }
    }
    fprintf(Out(), "library %s ms %.2f cpu_ms %.2f copy_ms %.2f out %dx%d hash %016llx ok %d peak_mb %.1f\n", op.name,
            Median(walls), Median(cpus), Median(copies), outWidth, outHeight, static_cast<unsigned long long>(hash),
            ok ? 1 : 0, PeakMb());
    fflush(Out());
    return ok ? 0 : 1;
}

// ---- Paint mode ----

// What one paint of the view costs on this display: the picture stretched
// by StretchDIBits (COLORONCOLOR) into a screen-compatible memory bitmap of
// the fitted size, as the view's paint does, for the whole picture and for
// a strip of 10 rows (one progress report's new rows), from the 24-bit
// picture and from a 32-bit copy of it.
int RunPaint(const BenchOp& op, int repeats, const std::string& path)
{
    CAppImage picture;
    if (!picture.LoadByExtension(path.c_str())) {
        fprintf(Out(), "paint %s failed load %s\n", op.name, picture.LastError());
        return 1;
    }
    const int32_t w = picture.Width(), h = picture.Height();
    // The size the editor's view fits the picture to in the 1280x1024 frame
    // (30.33 %).
    const int32_t fitW = 1213 * w / 4000, fitH = 910 * h / 3000;
    std::vector<uint8_t> bits32(static_cast<size_t>(w) * h * 4);
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* from = picture.RowPointer(row);
        uint8_t* to = &bits32[static_cast<size_t>(row) * w * 4];
        for (int32_t x = 0; x < w; ++x) {
            to[4 * x] = from[3 * x];
            to[4 * x + 1] = from[3 * x + 1];
            to[4 * x + 2] = from[3 * x + 2];
            to[4 * x + 3] = 0;
        }
    }
    BITMAPINFO info32 = {};
    info32.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info32.bmiHeader.biWidth = w;
    info32.bmiHeader.biHeight = h;
    info32.bmiHeader.biPlanes = 1;
    info32.bmiHeader.biBitCount = 32;
    info32.bmiHeader.biCompression = BI_RGB;

    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, fitW, fitH);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetStretchBltMode(memory, COLORONCOLOR);
    struct Case
    {
        const char* name;
        bool bits32;
        int32_t sourceRows;
    } cases[] = {{"full24", false, h}, {"full32", true, h}, {"strip24", false, 10}, {"strip32", true, 10}};
    fprintf(Out(), "paint %s", op.name);
    for (const Case& c : cases) {
        std::vector<double> walls;
        const int32_t destRows = std::max<int32_t>(1, c.sourceRows * fitH / h);
        for (int run = 0; run <= repeats; ++run) {
            const double wall0 = WallMs();
            if (c.bits32)
                ::StretchDIBits(memory, 0, 0, fitW, destRows, 0, 0, w, c.sourceRows, bits32.data(), &info32,
                                DIB_RGB_COLORS, SRCCOPY);
            else
                picture.StretchPartToDc(memory, 0, 0, fitW, destRows, 0, 0, w, c.sourceRows, SRCCOPY);
            ::GdiFlush();
            if (run > 0)
                walls.push_back(WallMs() - wall0);
        }
        fprintf(Out(), " %s_ms %.2f", c.name, Median(walls));
    }
    fprintf(Out(), " fit %dx%d\n", fitW, fitH);
    fflush(Out());
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return 0;
}

// ---- Editor mode ----

enum class Phase { WaitForView, Settle, StartRun, Running, AfterRun, StartEscape, EscapeRunning, WaitRestore, Done };

struct EditorDriver
{
    const BenchOp* op = nullptr;
    int repeats = 1;
    CEditImageWnd* view = nullptr;
    HWND viewWnd = nullptr;
    WNDPROC viewProc = nullptr;
    Phase phase = Phase::WaitForView;
    int run = 0;
    int settleTicks = 0;
    uint64_t originalHash = 0;
    int32_t originalWidth = 0;
    int32_t originalHeight = 0;

    // One run.
    double wall0 = 0.0, cpu0 = 0.0;
    bool finalSeen = false;     // the (100, 100) report has been handled
    bool ended = false;         // ... and what it invalidated is painted
    double wallEnd = 0.0, cpuEnd = 0.0;
    double wallStarted = 0.0;   // StartEffect (or the command) returned
    double wallFinalIn = 0.0;   // the final report reached the view
    int reports = 0;
    int lastReports = 0;
    std::vector<double> starts, workers, ends;
    std::vector<double> walls, cpus;
    uint64_t resultHash = 0;
    int32_t resultWidth = 0, resultHeight = 0;
    bool undoOk = true;

    // The Escape run.
    bool escapePosted = false;
    bool escapeByClock = false;
    double escapeWall = 0.0;
    double restoredWall = 0.0;
    int escapePercent = -1;
    int waitTicks = 0;
};

EditorDriver g_driver;

void PostEscape(int percent)
{
    EditorDriver& d = g_driver;
    d.escapePosted = true;
    d.escapePercent = percent;
    d.escapeWall = WallMs();
    ::PostMessageA(d.viewWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(d.viewWnd, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

// Wraps the view's window procedure: sees the run's reports and the paints
// after them, whether sent or dispatched.
LRESULT CALLBACK ViewProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditorDriver& d = g_driver;
    if (message == WM_EFFECT_PROGRESS && wParam == 100 && lParam == 100 && d.phase == Phase::Running)
        d.wallFinalIn = WallMs();
    const LRESULT result = ::CallWindowProcA(d.viewProc, wnd, message, wParam, lParam);
    if (message == WM_EFFECT_PROGRESS) {
        const bool final = wParam == 100 && lParam == 100;
        if (d.phase == Phase::Running) {
            ++d.reports;
            if (final) {
                d.finalSeen = true;
                RECT pending;
                if (!::GetUpdateRect(wnd, &pending, FALSE)) {
                    d.wallEnd = WallMs();
                    d.cpuEnd = NowMs(CLOCK_PROCESS_CPUTIME_ID);
                    d.ended = true;
                }
            }
        } else if (d.phase == Phase::EscapeRunning && !d.escapePosted && !final) {
            const int percent = EffectProgressPercent(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
            if (percent >= 30)
                PostEscape(percent);
        }
    } else if (message == WM_PAINT) {
        if (d.phase == Phase::Running && d.finalSeen && !d.ended) {
            d.wallEnd = WallMs();
            d.cpuEnd = NowMs(CLOCK_PROCESS_CPUTIME_ID);
            d.ended = true;
        } else if (d.phase == Phase::EscapeRunning && d.escapePosted && d.restoredWall == 0.0 &&
                   !d.view->IsEffectRunning() && d.view->m_history.Count() == 0) {
            d.restoredWall = WallMs();
        }
    }
    return result;
}

CEditImageWnd* FindView()
{
    HWND wnd = GetEffectView();
    if (!wnd || !::IsWindow(wnd))
        return nullptr;
    return dynamic_cast<CEditImageWnd*>(CWnd::FromHandlePermanent(wnd));
}

void StartOneRun()
{
    EditorDriver& d = g_driver;
    EffectParams& params = g_effectParams;
    for (int i = 0; i < 6; ++i)
        params.slot[i] = d.op->slots[i];
    params.levels = nullptr;
    if (d.op->command == ID_IMAGE_SIZE) {
        params.slot[0] = static_cast<float>(d.view->GetImage().Width() / 2);
        params.slot[1] = static_cast<float>(d.view->GetImage().Height() / 2);
    }
    if (d.op->command == ID_EFFECT_LEVELS)
        params.levels = NewLevelsTable();  // P2 = 1: the run deletes it
    d.finalSeen = false;
    d.ended = false;
    d.reports = 0;
    d.cpu0 = NowMs(CLOCK_PROCESS_CPUTIME_ID);
    d.wall0 = WallMs();
    if (d.op->command == ID_IMAGE_ROTATE_CW)
        d.view->SendMessage(WM_COMMAND, ID_IMAGE_ROTATE_CW, 0);
    else
        d.view->StartEffect(d.op->command, TRUE, FALSE);
    d.wallStarted = WallMs();
}

void Finish(const char* state)
{
    EditorDriver& d = g_driver;
    fprintf(Out(), "editor %s ms %.2f cpu_ms %.2f start_ms %.2f worker_ms %.2f end_ms %.2f out %dx%d hash %016llx "
           "reports %d undo_ok %d escape_ms %.2f escape_at %d escape_by %s escape_state %s peak_mb %.1f\n",
           d.op->name, Median(d.walls), Median(d.cpus), Median(d.starts), Median(d.workers), Median(d.ends),
           d.resultWidth, d.resultHeight, static_cast<unsigned long long>(d.resultHash), d.lastReports,
           d.undoOk ? 1 : 0,
           d.restoredWall > 0.0 ? d.restoredWall - d.escapeWall : -1.0, d.escapePercent,
           d.escapeByClock ? "clock" : "report", state, PeakMb());
    fflush(Out());
    ::TerminateProcess(::GetCurrentProcess(), 0);
}

void Fail(const char* why)
{
    fprintf(Out(), "editor %s failed %s\n", g_driver.op->name, why);
    fflush(Out());
    ::TerminateProcess(::GetCurrentProcess(), 1);
}

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    EditorDriver& d = g_driver;
    switch (d.phase) {
    case Phase::WaitForView: {
        if (++d.waitTicks > 3000)
            Fail("no-view");
        CEditImageWnd* view = FindView();
        if (!view || !view->GetImage().HasPixels() || view->IsEffectRunning() || !::IsWindowVisible(view->m_hWnd))
            return;
        d.view = view;
        d.viewWnd = view->m_hWnd;
        if (CWnd* frame = AfxGetMainWnd())
            frame->SetWindowPos(nullptr, 0, 0, 1280, 1024, SWP_NOZORDER);
        d.viewProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(d.viewWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ViewProc)));
        ::SetFocus(d.viewWnd);
        d.originalHash = PixelHash(view->GetImage());
        d.originalWidth = view->GetImage().Width();
        d.originalHeight = view->GetImage().Height();
        d.phase = Phase::Settle;
        d.waitTicks = 0;
        return;
    }
    case Phase::Settle:
        // A few ticks for the new placement's paint.
        if (++d.settleTicks < 10)
            return;
        d.phase = Phase::StartRun;
        return;
    case Phase::StartRun:
        d.phase = Phase::Running;
        d.waitTicks = 0;
        StartOneRun();
        return;
    case Phase::Running:
        if (!d.ended) {
            if (++d.waitTicks > 60000 / 10)
                Fail("run-timeout");
            return;
        }
        if (d.run > 0) {
            d.walls.push_back(d.wallEnd - d.wall0);
            d.cpus.push_back(d.cpuEnd - d.cpu0);
            d.starts.push_back(d.wallStarted - d.wall0);
            d.workers.push_back(d.wallFinalIn - d.wallStarted);
            d.ends.push_back(d.wallEnd - d.wallFinalIn);
        }
        d.lastReports = d.reports;
        if (d.run == d.repeats) {
            d.resultHash = PixelHash(d.view->GetImage());
            d.resultWidth = d.view->GetImage().Width();
            d.resultHeight = d.view->GetImage().Height();
        }
        d.phase = Phase::AfterRun;
        return;
    case Phase::AfterRun:
        d.view->SendMessage(WM_COMMAND, ID_EDITOR_UNDO, 0);
        if (d.run == d.repeats || d.run == 0)
            d.undoOk = d.undoOk && PixelHash(d.view->GetImage()) == d.originalHash;
        ++d.run;
        d.phase = d.run <= d.repeats ? Phase::StartRun : Phase::StartEscape;
        return;
    case Phase::StartEscape:
        d.phase = Phase::EscapeRunning;
        d.waitTicks = 0;
        d.escapePosted = false;
        d.restoredWall = 0.0;
        StartOneRun();
        return;
    case Phase::EscapeRunning:
        // Timer messages come when the queue is empty: a posted Escape has
        // been handled by the time a tick sees the run over.
        if (++d.waitTicks > 60000 / 10)
            Fail("escape-timeout");
        // Without progress reports the key goes at 30 % of the timed runs'
        // median, by the clock.
        if (!d.escapePosted && (!AppSettings().m_showProgress ||
                                EffectProgressRuleOf(d.op->command) == EffectProgressRule::None)) {
            if (WallMs() - d.wall0 >= 0.3 * Median(d.walls)) {
                d.escapeByClock = true;
                PostEscape(30);
            }
            return;
        }
        if (!d.escapePosted || d.view->IsEffectRunning() || d.view->IsBusy())
            return;
        if (d.view->m_history.Count() != 0)
            Finish("finished");
        if (d.restoredWall == 0.0) {
            // Nothing was left to paint after the restore.
            d.view->UpdateWindow();
            if (d.restoredWall == 0.0)
                d.restoredWall = WallMs();
        }
        Finish(PixelHash(d.view->GetImage()) == d.originalHash && !d.view->IsModified() ? "restored" : "failed");
        return;
    default:
        return;
    }
}

}  // namespace

class CEditorBenchApp : public CViewerApp
{
public:
    BOOL InitInstance() override;

private:
    std::string m_pathWord;
};

CEditorBenchApp theApp;

BOOL CEditorBenchApp::InitInstance()
{
    const std::vector<std::string> words = SplitWords(m_lpCmdLine);
    const BenchOp* op = words.size() == 4 ? FindOp(words[1]) : nullptr;
    const int repeats = words.size() == 4 ? atoi(words[2].c_str()) : 0;
    if (!op || repeats < 1 || (words[0] != "library" && words[0] != "editor" && words[0] != "paint")) {
        fprintf(Out(), "usage: library|editor|paint <op> <repeats> <picture>\n");
        fflush(Out());
        return FALSE;
    }
    if (words[0] == "library") {
        RunLibrary(*op, repeats, words[3]);
        return FALSE;
    }
    if (words[0] == "paint") {
        RunPaint(*op, repeats, words[3]);
        return FALSE;
    }

    g_driver.op = op;
    g_driver.repeats = repeats;
    // The program's start-up on the picture, as "Orvane <picture>" does.
    m_pathWord = "\"" + words[3] + "\"";
    m_lpCmdLine = &m_pathWord[0];
    if (!StartUp())
        return FALSE;
    // ORVANE_BENCH_PROGRESS=0 runs the same path with progress off.
    const char* progress = getenv("ORVANE_BENCH_PROGRESS");
    AppSettings().m_showProgress = progress && strcmp(progress, "0") == 0 ? 0 : 1;
    AppSettings().m_escapeCloses = 0;
    ::SetTimer(nullptr, 0, 10, &Drive);
    return TRUE;
}
