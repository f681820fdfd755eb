// The image preview control: its reduction, fitting and rotation arithmetic
// as tables; then the real control in a window on the display: large files
// decoded at a reduction and drawn where they belong (pixels read back), an
// animated GIF switching frames at its delays, a rotation drag with the
// mouse, switching files while an animation runs, and clients too small to
// divide by.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/ImagePreviewCtrl.h"
#include "framework/Gdi.h"
#include "image/ImageType.h"
#include "tests/SampleNames.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/DrawnTextSupport.h"

using namespace uitest;

using namespace apptest;

namespace {

const COLORREF kBack = RGB(40, 40, 40);
// The quadrants of the large test pictures and the frames of the GIFs.
const COLORREF kQuadrants[4] = {RGB(230, 20, 20), RGB(20, 200, 20), RGB(20, 20, 230), RGB(240, 230, 20)};

bool Near(COLORREF a, COLORREF b, int tolerance = 48)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A picture in four coloured quadrants (left-top, right-top, left-bottom,
// right-bottom), saved by the image library.
bool MakeQuadrants(const std::string& path, int32_t width, int32_t height, uint32_t type)
{
    CAppImage image;
    if (!image.AllocateDib((uint32_t)width, height, 24, type))
        return false;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        // Rows are stored from the bottom.
        const int top = row >= height / 2 ? 0 : 2;
        for (int32_t x = 0; x < width; ++x) {
            const COLORREF c = kQuadrants[top + (x >= width / 2 ? 1 : 0)];
            p[3 * x] = GetBValue(c);
            p[3 * x + 1] = GetGValue(c);
            p[3 * x + 2] = GetRValue(c);
        }
    }
    image.SetSaveQuality(90);
    return image.SaveToFile(path.c_str(), type);
}

// An animated GIF of 40 x 30 whose frames are filled with the colours of
// kQuadrants in turn, every frame with the given delay (hundredths).
void WriteAnimatedGif(const std::string& path, int frames, int delay)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 40, 0, 30, 0, 0x81, 0, 0};
    for (COLORREF c : kQuadrants) {
        out.push_back(GetRValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetBValue(c));
    }
    const uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    out.insert(out.end(), loop, loop + sizeof(loop));
    for (int f = 0; f < frames; ++f) {
        const uint8_t control[] = {0x21, 0xF9, 4, 0x04, (uint8_t)delay, (uint8_t)(delay >> 8), 0, 0};
        out.insert(out.end(), control, control + sizeof(control));
        const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 40, 0, 30, 0, 0};
        out.insert(out.end(), descriptor, descriptor + sizeof(descriptor));
        // LZW with 2-bit pixels: a clear code before every two pixels keeps
        // the codes 3 bits wide.
        std::vector<int> codes;
        for (int i = 0; i < 40 * 30; i += 2) {
            codes.push_back(4);
            codes.push_back(f % 4);
            codes.push_back(f % 4);
        }
        codes.push_back(5);
        std::vector<uint8_t> packed;
        uint32_t bits = 0;
        int count = 0;
        for (int code : codes) {
            bits |= (uint32_t)code << count;
            count += 3;
            while (count >= 8) {
                packed.push_back((uint8_t)bits);
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            packed.push_back((uint8_t)bits);
        out.push_back(2);
        for (size_t at = 0; at < packed.size(); at += 255) {
            const size_t n = std::min<size_t>(255, packed.size() - at);
            out.push_back((uint8_t)n);
            out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    ::WriteFile(file, out.data(), (DWORD)out.size(), &written, nullptr);
    ::CloseHandle(file);
    ASSERT_EQ(out.size(), (size_t)written) << path;
}

// The files of every window test, made once: the folder under the Wine
// prefix's temporary directory, addressed in both path forms.
struct Files
{
    std::string unixDir;
    std::string dir;
    std::string Win(const char* name) const { return dir + "\\" + name; }
};

Files& TestFiles()
{
    static Files files;
    if (files.dir.empty()) {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        char name[64];
        snprintf(name, sizeof(name), "preview-%lu", (unsigned long)::GetCurrentProcessId());
        files.dir = std::string(temp) + name;
    }
    // Again after a suite's tear-down removed it (repeated runs).
    ::CreateDirectoryA(files.dir.c_str(), nullptr);
    return files;
}

void RemoveTestFiles()
{
    const std::string dir = TestFiles().dir;
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((dir + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ::DeleteFileA((dir + "\\" + entry.cFileName).c_str());
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(dir.c_str());
}

// Messages other threads and the test itself leave for the host.
const UINT kPostedToHost = WM_APP + 1;
const UINT kSentToHost = WM_APP + 2;

// A popup holding the control; it keeps what the control sends it and
// counts the messages above.
class CHostWnd : public CWnd
{
public:
    std::vector<LPARAM> rotations;
    int posted = 0;
    int sent = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PREVIEW_ROTATED)
            rotations.push_back(lParam);
        if (message == kPostedToHost)
            ++posted;
        if (message == kSentToHost)
            ++sent;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ImagePreviewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Files& f = TestFiles();
        ASSERT_TRUE(MakeQuadrants(f.Win("large.jpg"), 6000, 4000, IMAGE_TYPE_JPG));
        ASSERT_TRUE(MakeQuadrants(f.Win("pages.tif"), 2400, 1600, IMAGE_TYPE_TIF));
        WriteAnimatedGif(f.Win("delay20.gif"), 3, 20);
        WriteAnimatedGif(f.Win("delay5.gif"), 3, 5);
    }
    static void TearDownTestSuite() { RemoveTestFiles(); }

    void SetUp() override { AppSettings().m_animatePreview = 1; }
    void TearDown() override
    {
        if (preview.GetSafeHwnd())
            preview.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        Pump(20);
    }

    // A host window whose client is exactly the control's size.
    void Open(int width, int height)
    {
        LPCSTR className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        ASSERT_TRUE(host.CreateEx(0, className, "Preview", WS_POPUP | WS_VISIBLE, 60, 60, std::max(width, 1),
                                  std::max(height, 1), nullptr, nullptr));
        ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1001));
        preview.SetBackColor(kBack);
        Pump(100);
    }

    // Loads and waits until the first image is shown and painted.
    void Show(const std::string& path)
    {
        preview.LoadImageFile(path.c_str());
        ASSERT_TRUE(PumpUntil([&] { return preview.GetShownImage() != nullptr; }, 30000)) << path;
        preview.UpdateWindow();
        Pump(50);
    }

    CWinApp app{"OrvaneImagePreview"};
    CHostWnd host;
    CImagePreviewCtrl preview;
};

}  // namespace

// ---- Arithmetic ----

TEST(ImagePreviewGeometry, ReductionIsTheLargerRatioMadeEvenBetweenOneAnd256)
{
    struct Case {
        int w, h, cw, ch, expected;
    } cases[] = {
        {6000, 4000, 300, 200, 20},   // 20 and 20
        {6000, 4000, 700, 500, 8},    // 8 and 8
        {900, 100, 300, 200, 2},      // 3 is odd: 2
        {100, 100, 300, 200, 1},      // smaller than the client
        {300, 200, 300, 200, 1},      // 1 is odd: 0, at least 1
        {1000, 4000, 300, 200, 20},   // the height decides
        {100000, 10, 10, 10, 256},    // capped
        {6000, 4000, 1, 1, 256},
        {6000, 4000, 0, 0, 256},      // a client below 1 x 1 counts as 1 x 1
        {6000, 4000, -4, 200, 256},
        {0, 0, 300, 200, 1},          // a failed size probe
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PreviewReduction(c.w, c.h, c.cw, c.ch))
            << c.w << " x " << c.h << " in " << c.cw << " x " << c.ch;
}

TEST(ImagePreviewGeometry, ImagesKeepTheirSizeWhenSmallerElseFitTheTargetCentred)
{
    const CRect normal = PreviewTargetRect(CRect(0, 0, 300, 200), CImagePreviewCtrl::ModeNormal);
    EXPECT_EQ(CRect(5, 5, 295, 195), normal);
    EXPECT_EQ(CRect(-10, -60, 310, 260), PreviewTargetRect(CRect(0, 0, 300, 200), CImagePreviewCtrl::ModeRotation));

    struct Case {
        int w, h;
        CRect expected;
    } cases[] = {
        {100, 50, CRect(100, 75, 200, 125)},  // own size, centred
        {750, 500, CRect(7, 5, 292, 195)},    // height decides: 190 x 1.5 = 285
        {580, 145, CRect(5, 64, 295, 136)},   // width decides: 290 / 4 = 72.5 -> 72 rows
        {2000, 5, CRect(5, 100, 295, 100)},   // 290 / 400 truncates to no row at all
        {290, 145, CRect(5, 27, 295, 172)},   // as wide as the target: fitted, same size
        {10, 400, CRect(148, 5, 152, 195)},   // 190 x 0.025 = 4.75 -> 4 columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PreviewDrawRect(c.w, c.h, normal)) << c.w << " x " << c.h;
}

TEST(ImagePreviewGeometry, RotationStepsAddClockwiseTurnsAndIgnoreTheCentre)
{
    const CPoint c(200, 200);
    struct Case {
        const char* what;
        float angle;
        CPoint last, point;
        BOOL moved;
        float expected;
    } cases[] = {
        {"quarter clockwise", 0.0f, CPoint(300, 200), CPoint(200, 300), TRUE, 90.0f},
        {"quarter counter-clockwise", 0.0f, CPoint(300, 200), CPoint(200, 100), TRUE, 270.0f},
        {"past 360 wraps", 350.0f, CPoint(300, 200), CPoint(200, 300), TRUE, 80.0f},
        {"small clockwise step", 10.0f, CPoint(300, 200), CPoint(300, 201), TRUE, 10.572f},
        {"onto the centre", 45.0f, CPoint(300, 200), c, FALSE, 45.0f},
        {"from the centre", 45.0f, c, CPoint(300, 200), FALSE, 45.0f},
        {"no move at all", 0.0f, CPoint(300, 200), CPoint(300, 200), FALSE, 0.0f},
    };
    for (const Case& k : cases) {
        float result = k.angle;
        EXPECT_EQ(k.moved, PreviewRotationStep(k.angle, k.last, k.point, c, &result)) << k.what;
        EXPECT_FALSE(std::isnan(result)) << k.what;
        EXPECT_NEAR(k.expected, result, 0.002f) << k.what;
        // Whole thousandths of a degree are kept.
        EXPECT_NEAR(std::round(result * 1000.0f), result * 1000.0f, 0.05f) << k.what;
    }
}

TEST(ImagePreviewGeometry, PointsTurnClockwiseOnTheScreenAndRoundHalvesAway)
{
    const CPoint c(100, 100);
    EXPECT_EQ(CPoint(100, 110), RotatePreviewPoint(CPoint(110, 100), c, 90.0f));
    EXPECT_EQ(CPoint(90, 100), RotatePreviewPoint(CPoint(110, 100), c, 180.0f));
    EXPECT_EQ(CPoint(110, 100), RotatePreviewPoint(CPoint(110, 100), c, 360.0f));
    // 30 degrees of (1, 0): (0.866, 0.5) -> (1, 1); of (-1, 0): (-0.866, -0.5) -> (-1, -1).
    EXPECT_EQ(CPoint(101, 101), RotatePreviewPoint(CPoint(101, 100), c, 30.0f));
    EXPECT_EQ(CPoint(99, 99), RotatePreviewPoint(CPoint(99, 100), c, 30.0f));
}

// ---- The message in place of a picture ----

// What `draw` leaves on a picture of the background, as 32-bit pixels, top
// row first.
template <class Draw>
std::vector<DWORD> DrawnPixels(int width, int height, Draw draw)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return {};
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    const HGDIOBJ oldBitmap = dc.SelectObject(section);
    const CRect area(0, 0, width, height);
    dc.FillSolidRect(&area, kBack);
    draw(dc, area);
    ::GdiFlush();
    const DWORD* top = static_cast<const DWORD*>(bits);
    const std::vector<DWORD> pixels(top, top + width * height);
    dc.SelectObject(oldBitmap);
    dc.DeleteDC();
    ::DeleteObject(section);
    return pixels;
}

// The message shown where the picture would be, holding a name in any
// script: drawn as its letters, the ink that GDI's UTF-16 drawing of them
// leaves in the interface font, not as its bytes read in the font's code
// page.
TEST(ImagePreviewMessage, ANameInAnyScriptIsDrawnAsItsLetters)
{
    ASSERT_EQ(65001u, ::GetACP()) << "the names are UTF-8 in the program's code page";
    const int width = 480, height = 60;
    for (const SampleName& name : kSampleNames) {
        SCOPED_TRACE(name.language);
        const std::vector<DWORD> drawn = DrawnPixels(width, height, [&](CDC& dc, const CRect& area) {
            DrawPreviewMessage(dc, area, name.text, kBack);
        });
        const std::vector<DWORD> letters = DrawnPixels(width, height, [&](CDC& dc, CRect area) {
            const std::vector<WCHAR> units = Utf16Of(name.text);
            dc.SelectStockObject(DEFAULT_GUI_FONT);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(255, 255, 255));
            ::DrawTextW(dc.GetSafeHdc(), units.data(), (int)units.size(), &area, DT_SINGLELINE | DT_NOPREFIX);
        });
        ASSERT_FALSE(drawn.empty());
        ASSERT_FALSE(letters.empty());
        EXPECT_GE(BestPlacedMatch(InkOf(drawn, width, height), TrimmedInk(InkOf(letters, width, height))), 0.9)
            << "the message is not the name's letters";
    }
}

// ---- The control on the display ----

// A large photo is decoded at the reduction (the library's JPEG and TIFF
// scaled decodes stop at 1/8) and drawn fitted and centred; the 5-pixel
// margin shows the background. The TIFF's size probe must read its header
// only, or the reduction would be 1 and the page decoded at full size.
TEST_F(ImagePreviewTest, LargeFilesAreDecodedReducedAndDrawnFittedInTheMargin)
{
    struct Case {
        const char* file;
        int cw, ch;
        int reduction;
        int decodedWidth, decodedHeight;
        CRect drawn;
    } cases[] = {
        {"large.jpg", 300, 200, 20, 750, 500, CRect(7, 5, 292, 195)},
        {"large.jpg", 700, 500, 8, 750, 500, CRect(5, 20, 695, 480)},
        {"pages.tif", 300, 200, 8, 300, 200, CRect(7, 5, 292, 195)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.cw) + " x " + std::to_string(c.ch));
        Open(c.cw, c.ch);
        Show(TestFiles().Win(c.file));
        EXPECT_EQ(c.reduction, preview.GetImage().DecodeScale());
        EXPECT_EQ(c.decodedWidth, preview.GetImage().Width());
        EXPECT_EQ(c.decodedHeight, preview.GetImage().Height());

        ClientShot shot(preview);
        const CRect& r = c.drawn;
        // Each quadrant's middle shows its colour.
        const CPoint middles[4] = {{r.left + r.Width() / 4, r.top + r.Height() / 4},
                                   {r.right - r.Width() / 4, r.top + r.Height() / 4},
                                   {r.left + r.Width() / 4, r.bottom - r.Height() / 4},
                                   {r.right - r.Width() / 4, r.bottom - r.Height() / 4}};
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(Near(kQuadrants[q], shot.At(middles[q].x, middles[q].y))) << "quadrant " << q;
        // The drawn rectangle's edges: image inside, background just outside.
        const int midY = r.CenterPoint().y + r.Height() / 4;
        const int midX = r.CenterPoint().x + r.Width() / 4;
        EXPECT_NE(kBack, shot.At(r.left, midY));
        EXPECT_EQ(kBack, shot.At(r.left - 1, midY));
        EXPECT_NE(kBack, shot.At(r.right - 1, midY));
        EXPECT_EQ(kBack, shot.At(r.right, midY));
        EXPECT_NE(kBack, shot.At(midX, r.top));
        EXPECT_EQ(kBack, shot.At(midX, r.top - 1));
        EXPECT_EQ(kBack, shot.At(midX, r.bottom));
        EXPECT_EQ(kBack, shot.At(2, 2));
        if (std::string(c.file) == "large.jpg" && c.cw == 300)
            SaveScreenArea(host.GetSafeHwnd(), "preview-reduced.bmp");
        preview.DestroyWindow();
        host.DestroyWindow();
        Pump(20);
    }
}

// The animator shows frame after frame in order, each for the file's delay
// but never less than 150 ms; with animation off in the settings the frame
// stays while the thread keeps running. The animator's wait is held by the
// test: each wait records the delay asked for and ends when the test lets it,
// so what is checked is the order and the delays, not how fast they pass.
TEST_F(ImagePreviewTest, AnimatedGifSwitchesFramesAtItsDelay)
{
    static HANDLE step;
    static std::atomic<int> waits;
    static std::atomic<DWORD> delays[64];
    step = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(step, nullptr);
    Open(200, 150);
    struct HookScope
    {
        CImagePreviewCtrl& preview;
        explicit HookScope(CImagePreviewCtrl& p) : preview(p)
        {
            CImagePreviewCtrl::s_frameWaitHook = [](HANDLE wake, DWORD delayMs) {
                const int n = waits.load();
                if (n < 64)
                    delays[n] = delayMs;
                waits = n + 1;
                const HANDLE ends[2] = {step, wake};
                ::WaitForMultipleObjects(2, ends, FALSE, 30000);
            };
        }
        ~HookScope()
        {
            // The animator ends before the hook goes, so that no thread is
            // left inside it.
            preview.StopAnimation();
            CImagePreviewCtrl::s_frameWaitHook = nullptr;
            ::CloseHandle(step);
        }
    } hook(preview);
    // The colour of the frame on the screen, as the index into kQuadrants.
    auto shownFrame = [&]() {
        preview.UpdateWindow();
        const COLORREF c = ClientShot(preview).At(100, 75);
        for (int q = 0; q < 3; ++q)
            if (Near(kQuadrants[q], c, 10))
                return q;
        return -1;
    };
    // Lets the animator's current wait end and waits for its next one.
    auto release = [&](int waitsSoFar) {
        ::SetEvent(step);
        return PumpUntil([&] { return waits.load() > waitsSoFar; }, 30000);
    };

    struct Case {
        const char* file;
        DWORD delayMs;
    } cases[] = {{"delay20.gif", 200}, {"delay5.gif", 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The previous file's animator ends inside the load without waiting
        // again, so the count starts with this file's.
        waits = 0;
        preview.LoadImageFile(TestFiles().Win(c.file).c_str());
        ASSERT_TRUE(PumpUntil([&] { return waits.load() >= 1; }, 30000));
        EXPECT_TRUE(preview.IsAnimating());
        EXPECT_EQ(3, preview.GetFrameCount());

        // Seven frames: twice round and back to the first.
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE("frame " + std::to_string(n));
            ASSERT_EQ(n, waits.load()) << "the animator went on without its wait ending";
            EXPECT_EQ(c.delayMs, delays[n - 1].load());
            EXPECT_EQ((n - 1) % 3, shownFrame());
            ASSERT_TRUE(release(n));
        }
    }

    // Animation off: the animator goes on waiting its delay, the frame stays.
    AppSettings().m_animatePreview = 0;
    const int before = waits.load();
    ASSERT_TRUE(release(before));
    const CAppImage* held = preview.GetShownImage();
    const int heldFrame = shownFrame();
    ASSERT_GE(heldFrame, 0);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(release(before + n));
        EXPECT_EQ(150u, delays[before + n].load());
        EXPECT_EQ(held, preview.GetShownImage()) << "frames changed with animation off";
        EXPECT_EQ(heldFrame, shownFrame());
    }
    EXPECT_TRUE(preview.IsAnimating());
}

// Loading files in quick succession while frames decode and animate ends
// the old threads first: no crash, no old frame on the screen afterwards,
// and a file that cannot be decoded leaves the background (also after a
// resize, which must not bring back the previous file).
TEST_F(ImagePreviewTest, SwitchingFilesWhileAnimatingStopsTheOldThreads)
{
    Open(200, 150);
    const std::string files[] = {TestFiles().Win("delay5.gif"), TestFiles().Win("delay20.gif"),
                                 FixturePath("photo320x240.jpg"), FixturePath("three-pages.tif")};
    for (int round = 0; round < 40; ++round) {
        preview.LoadImageFile(files[round % 4].c_str());
        Pump(round % 5 * 7);
    }
    preview.LoadImageFile(files[1].c_str());
    ASSERT_TRUE(PumpUntil([&] { return preview.IsAnimating(); }, 30000));
    Pump(300);

    preview.LoadImageFile(FixturePath("photo320x240.jpg").c_str());
    EXPECT_FALSE(preview.IsAnimating());
    ASSERT_TRUE(PumpUntil([&] { return !preview.IsDecoding(); }, 30000));
    EXPECT_EQ(0, preview.GetFrameCount());
    EXPECT_EQ(&preview.GetImage(), preview.GetShownImage());
    // For a while the screen shows no GIF frame.
    for (int i = 0; i < 5; ++i) {
        Pump(100);
        preview.UpdateWindow();
        const COLORREF middle = ClientShot(preview).At(100, 75);
        for (int q = 0; q < 3; ++q)
            EXPECT_FALSE(Near(kQuadrants[q], middle, 10)) << "an old frame is still shown";
    }

    preview.LoadImageFile(FixturePath("corrupt.jpg").c_str());
    EXPECT_EQ(nullptr, preview.GetShownImage());
    EXPECT_TRUE(preview.GetPath().IsEmpty());
    // Past the previous file's decoded 320 x 240, which a kept path would
    // bring back.
    host.SetWindowPos(nullptr, 0, 0, 340, 260, SWP_NOMOVE | SWP_NOZORDER);
    preview.SetWindowPos(nullptr, 0, 0, 340, 260, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    EXPECT_EQ(nullptr, preview.GetShownImage());
    // No picture: the background and, in white on it, why. Smoothed
    // letters leave greys between the two; any other colour is left over.
    EXPECT_FALSE(preview.GetFailure().IsEmpty()) << "no reason for the file shown without a picture";
    ClientShot shot(preview);
    EXPECT_GT(shot.Count(RGB(255, 255, 255)), 0) << "the reason is not drawn";
    int leftOver = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const COLORREF c = shot.At(x, y);
            leftOver += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c) || GetRValue(c) < GetRValue(kBack);
        }
    EXPECT_EQ(0, leftOver) << "pixels other than the background and the reason";

    preview.LoadImageFile(files[0].c_str());
    ASSERT_TRUE(PumpUntil([&] { return preview.IsAnimating(); }, 30000));
    preview.StopAnimation();
    EXPECT_FALSE(preview.IsAnimating());
    EXPECT_EQ(0, preview.GetFrameCount());
    EXPECT_EQ(&preview.GetImage(), preview.GetShownImage());
}

// A new file waits for the old file's decoder. The wait answers what other
// threads send, but leaves posted messages (input, a close) to the message
// loop: dispatched inside the load, a close destroyed the frame, and the
// control with it, under the code that had asked for the file.
TEST_F(ImagePreviewTest, WaitingForTheOldDecoderLeavesPostedMessagesQueued)
{
    Open(200, 150);
    // The old decoder is held at its end until another thread has sent the
    // host a message, which only the waiting load can answer.
    static HANDLE release;
    release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct HookScope
    {
        HookScope() { CImagePreviewCtrl::s_decoderEndHook = [] { ::WaitForSingleObject(release, 30000); }; }
        ~HookScope()
        {
            ::SetEvent(release);
            CImagePreviewCtrl::s_decoderEndHook = nullptr;
        }
    } hook;
    preview.LoadImageFile(FixturePath("photo320x240.jpg").c_str());
    ASSERT_TRUE(preview.IsDecoding());

    struct Sender
    {
        static DWORD WINAPI Run(LPVOID window)
        {
            DWORD_PTR result = 0;
            const BOOL answered =
                ::SendMessageTimeoutA(static_cast<HWND>(window), kSentToHost, 0, 0, SMTO_NORMAL, 30000, &result);
            ::SetEvent(release);
            return answered ? 1 : 0;
        }
    };
    host.PostMessage(kPostedToHost);
    HANDLE sender = ::CreateThread(nullptr, 0, &Sender::Run, host.GetSafeHwnd(), 0, nullptr);
    ASSERT_NE(sender, nullptr);
    preview.LoadImageFile(FixturePath("three-pages.tif").c_str());
    EXPECT_EQ(1, host.sent) << "the message sent during the wait was not answered";
    EXPECT_EQ(0, host.posted) << "a posted message was dispatched inside the load";

    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(sender, 30000));
    DWORD answered = 0;
    ::GetExitCodeThread(sender, &answered);
    ::CloseHandle(sender);
    EXPECT_EQ(1u, answered);
    Pump(20);
    EXPECT_EQ(1, host.posted) << "the posted message was lost";
    ASSERT_TRUE(PumpUntil([&] { return !preview.IsDecoding(); }, 30000));
}

// A control destroyed while its GIF animates ends its threads before the
// object goes.
TEST_F(ImagePreviewTest, DeletingAnAnimatingControlEndsItsThreads)
{
    Open(200, 150);
    auto* other = new CImagePreviewCtrl;
    ASSERT_TRUE(other->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1002));
    other->LoadImageFile(TestFiles().Win("delay5.gif").c_str());
    ASSERT_TRUE(PumpUntil([&] { return other->IsAnimating(); }, 30000));
    other->DestroyWindow();
    delete other;
    // A freed control read by a leftover thread would fault within a frame.
    Pump(400);
    EXPECT_TRUE(::IsWindow(host.GetSafeHwnd()));
}

// A control of no size takes the largest reduction; the library's scale byte
// must not wrap to "full size", and painting divides by nothing.
TEST_F(ImagePreviewTest, ATinyClientDecodesAtTheLargestReduction)
{
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        Open(side, side);
        Show(TestFiles().Win("large.jpg"));
        EXPECT_EQ(750, preview.GetImage().Width()) << "decoded at full size";
        preview.Invalidate();
        preview.UpdateWindow();
        preview.SetRotationMode(CImagePreviewCtrl::ModeRotation);
        preview.Invalidate();
        preview.UpdateWindow();
        // Growing past the decoded image reloads at a finer reduction:
        // 7 and 6 for 800 x 600, made even.
        preview.SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
        Pump(50);
        EXPECT_EQ(6, preview.GetImage().DecodeScale());
        EXPECT_EQ(1500, preview.GetImage().Width());
        preview.DestroyWindow();
        host.DestroyWindow();
        Pump(20);
    }
}

// In rotation mode a drag with the mouse around the image's centre turns
// the outline: a quarter turn clockwise reports about 90,000, a drag
// counter-clockwise from 0 starts just under 360,000 and goes down, and a
// move onto the centre is ignored.
TEST_F(ImagePreviewTest, RotationDragWithTheMouseReportsTheAngle)
{
    Open(400, 400);
    preview.SetRotationMode(CImagePreviewCtrl::ModeRotation);
    Show(FixturePath("photo320x240.jpg"));
    host.SetForegroundWindow();
    Pump(50);

    CPoint centre(200, 200);
    preview.ClientToScreen(&centre);
    auto at = [&](double degrees, double radius) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return CPoint(centre.x + (int)std::lround(radius * std::cos(a)),
                      centre.y + (int)std::lround(radius * std::sin(a)));
    };
    auto drag = [&](const std::vector<CPoint>& path) {
        Send(MouseMoveInput(path.front()));
        Pump(30);
        Press(MOUSEEVENTF_LEFTDOWN);
        for (size_t i = 1; i < path.size(); ++i) {
            Send(MouseMoveInput(path[i]));
            Pump(30);
        }
        Press(MOUSEEVENTF_LEFTUP);
    };

    std::vector<CPoint> clockwise;
    for (int d = 0; d <= 90; d += 10)
        clockwise.push_back(at(d, 120));
    drag(clockwise);
    ASSERT_GE(host.rotations.size(), 5u);
    for (size_t i = 1; i < host.rotations.size(); ++i)
        EXPECT_GT(host.rotations[i], host.rotations[i - 1]);
    EXPECT_NEAR(90000, host.rotations.back(), 1500);
    EXPECT_NEAR(90.0f, preview.GetAngle(), 1.5f);
    preview.UpdateWindow();
    SaveScreenArea(host.GetSafeHwnd(), "preview-rotated.bmp");
    ClientShot turned(preview);
    // The red outline: a quarter turn stands it upright, its top edge above
    // the image, where nothing else is drawn.
    EXPECT_GT(turned.Count(CRect(0, 0, 400, 75), RGB(255, 0, 0)), 150);

    preview.SetAngle(0.0f);
    host.rotations.clear();
    std::vector<CPoint> counter;
    for (int d = 0; d >= -40; d -= 10)
        counter.push_back(at(d, 120));
    drag(counter);
    ASSERT_GE(host.rotations.size(), 3u);
    EXPECT_GT(host.rotations.front(), 340000);
    EXPECT_LT(host.rotations.front(), 360000);
    for (size_t i = 1; i < host.rotations.size(); ++i)
        EXPECT_LT(host.rotations[i], host.rotations[i - 1]);
    EXPECT_NEAR(320000, host.rotations.back(), 1500);

    // Onto the centre and off again: nothing for the centre, the angle stays
    // a number, and the drag goes on from the point before it.
    host.rotations.clear();
    const float before = preview.GetAngle();
    drag({at(0, 120), centre});
    EXPECT_TRUE(host.rotations.empty());
    EXPECT_EQ(before, preview.GetAngle());
    EXPECT_FALSE(std::isnan(preview.GetAngle()));
    drag({at(0, 120), centre, at(90, 120)});
    ASSERT_EQ(1u, host.rotations.size());
    EXPECT_NEAR(std::fmod(before + 90.0f, 360.0f) * 1000.0f, host.rotations.back(), 1500);

    // In normal mode a drag turns nothing.
    preview.SetRotationMode(CImagePreviewCtrl::ModeNormal);
    host.rotations.clear();
    drag(clockwise);
    EXPECT_TRUE(host.rotations.empty());
}
