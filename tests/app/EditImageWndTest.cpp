// The editor's image view in a frame on the display: fitting and centring,
// the zoom pane, every image pixel painted (the last row and column too), a
// failed open that changes nothing, the file size texts, multi-frame files
// with their caption and frame commands, and the scroll bar driven with the
// mouse.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditImageWnd.h"
#include "framework/Frame.h"
#include "image/ImageType.h"
#include "res/editor_ids.h"
#include "tests/app/AppTestSupport.h"
#include "ui/frame/DrawHelper.h"

using namespace uitest;
using namespace apptest;

namespace {

// Pictures with a known fill and edge colour are written once for the whole suite, and each
// fixture test then shows them in a newly created frame and view. Open sets the zoom mode, loads a
// file and pumps messages, so that a test can next compare the view's own figures, the frame's
// caption or pixels read back from the window. Expected rectangles and zoom fractions are worked
// out for a client of 790 x 590, which SetUp arranges. The last test needs no window: it paints
// one picture into memory bitmaps in three ways and compares them pixel by pixel.
const COLORREF kBack = RGB(40, 40, 40);
const COLORREF kFill = RGB(230, 20, 20);
const COLORREF kEdge = RGB(20, 20, 230);

// a: a colour; b: a pixel read back (0x00RRGGBB).
bool Near(COLORREF a, DWORD pixel, int tolerance = 24)
{
    // A COLORREF keeps red in its low byte while the pixel keeps blue there, so the channels are
    // swapped before comparing. Pixel 0x00E61414 becomes RGB(230, 20, 20), which is kFill.
    const COLORREF b = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    // Each channel must lie within the tolerance by itself. With 24, a red of 230 accepts 206 and
    // above.
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A lossless picture filled with kFill whose last column and last row are
// kEdge.
bool MakePicture(const std::string& path, int32_t width, int32_t height, uint32_t type)
{
    CAppImage image;
    if (!image.AllocateDib((uint32_t)width, height, 24, type))
        return false;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        for (int32_t x = 0; x < width; ++x) {
            // Row 0 is the bottom row.
            const COLORREF c = row == 0 || x == width - 1 ? kEdge : kFill;
            // The bytes of a 24-bit pixel lie in the order blue, green, red.
            p[3 * x] = GetBValue(c);
            p[3 * x + 1] = GetGValue(c);
            p[3 * x + 2] = GetRValue(c);
        }
    }
    return image.SaveToFile(path.c_str(), type);
}

// Pads a file with zero bytes up to size.
bool PadFile(const std::string& path, DWORD size)
{
    // OPEN_EXISTING makes a missing file a failure, so padding can't create an empty file that
    // passes for a picture.
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD now = ::GetFileSize(file, nullptr);
    // A file already longer than size is refused rather than cut. A failed GetFileSize returns
    // 0xFFFFFFFF, which exceeds the sizes used here and so ends in false as well.
    bool ok = now <= size;
    if (ok && now < size) {
        std::vector<char> zeros(size - now, 0);
        DWORD written = 0;
        ::SetFilePointer(file, 0, nullptr, FILE_END);
        // A short write counts as failure, because the size texts are tested at exact byte counts.
        ok = ::WriteFile(file, zeros.data(), (DWORD)zeros.size(), &written, nullptr) && written == zeros.size();
    }
    ::CloseHandle(file);
    return ok;
}

void Screenshot(HWND window, const char* name)
{
    // Without the environment variable the picture goes to the current directory.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    SaveScreenArea(window, std::string(dir ? dir : ".") + "/" + name);
}

std::string Caption(const CWnd& wnd)
{
    // A caption longer than 511 characters would come back cut, since the last byte holds the
    // terminator.
    char text[512] = {};
    ::GetWindowTextA(wnd.GetSafeHwnd(), text, sizeof text);
    return text;
}

class EditImageWndTest : public ::testing::Test
{
protected:
    // The framework builds a new fixture object for each test, so the folder's path lives in a
    // function's static variable, which the static suite functions and the tests all reach.
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
    static std::string File(const char* name) { return Folder() + "\\" + name; }

    static void SetUpTestSuite()
    {
        Folder() = MakeTempFolder("EditView");
        ASSERT_TRUE(MakePicture(File("small.png"), 200, 100, IMAGE_TYPE_PNG));
        ASSERT_TRUE(MakePicture(File("large.png"), 4000, 3000, IMAGE_TYPE_PNG));
        const struct
        {
            const char* name;
            DWORD size;
        } padded[] = {{"b1023.bmp", 1023}, {"b1024.bmp", 1024}, {"b1048576.bmp", 1048576}};
        for (const auto& p : padded) {
            // The 8 x 8 bitmap is far smaller than 1023 bytes, so PadFile has something to add for
            // each of the three sizes.
            ASSERT_TRUE(MakePicture(File(p.name), 8, 8, IMAGE_TYPE_BMP));
            ASSERT_TRUE(PadFile(File(p.name), p.size)) << p.name;
        }
    }
    static void TearDownTestSuite() { RemoveTree(Folder()); }

    void SetUp() override
    {
        // Settings are put in place before the view exists. The back colour is the one the pixel
        // test expects beside the image, and with the full path off the captions hold the bare
        // file name.
        AppSettings().m_viewBackColor = kBack;
        AppSettings().m_showFullPath = 0;
        // A frame whose client (the view) is exactly 790 x 590.
        CRect outer(0, 0, 790, 590);
        ::AdjustWindowRectEx(&outer, WS_POPUP | WS_CAPTION, FALSE, 0);
        // A frame deletes itself when its window goes.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "View host", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                 CRect(40, 40, 40 + outer.Width(), 40 + outer.Height())));
        CRect client;
        frame->GetClientRect(&client);
        // AFX_IDW_PANE_FIRST is the id by which an MFC frame finds the pane that fills its client,
        // so the frame's layout keeps the view at the frame's client size.
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_BORDER, client, frame,
                                AFX_IDW_PANE_FIRST));
        Pump(50);
    }
    void TearDown() override
    {
        // The view is a member of the fixture, so its window is destroyed before the frame's and
        // the object itself goes with the fixture.
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        if (frame != nullptr && frame->GetSafeHwnd())
            frame->DestroyWindow();
        // The frame object has deleted itself by now, so the pointer is only cleared. Deleting it
        // here would free it twice.
        frame = nullptr;
        Pump(20);
    }

    void Open(const std::string& path, int mode)
    {
        // The mode is set before the file is opened, so the new image is laid out under it at
        // once. Besides the kZoomMode constants a plain percentage is accepted, such as 1600 for
        // sixteenfold.
        view.SetZoomMode(mode);
        ASSERT_TRUE(view.OpenImageFile(path.c_str(), -1)) << path;
        view.UpdateWindow();
        Pump(50);
    }

    // Declared before the view, the application object is constructed before it and outlives it.
    CWinApp app{"OrvaneEditImageView"};
    CFrameWnd* frame = nullptr;
    CEditImageWnd view;
};

}  // namespace

TEST_F(EditImageWndTest, FitImageCentresSmallImagesAtFullSizeAndReducesLargeOnes)
{
    // The fit keeps 10 pixels free in each direction. For 4000 x 3000 the width would allow
    // 780/4000 = 0.195 and the height 580/3000 = 0.1933, so the smaller one, the height's, wins.
    // The image is then 773 x 580 pixels, at left (790 - 773) / 2 = 8 and top (590 - 580) / 2 = 5.
    // Right and bottom are the last pixels inside: 8 + 773 - 1 = 780. The small picture would fit
    // enlarged, but stays at 1/1.
    struct Case
    {
        const char* file;
        ZoomFraction zoom;
        const char* pane;
        CRect imageRect;
    } cases[] = {
        {"small.png", {1, 1}, "100.00%", CRect(295, 245, 494, 344)},
        {"large.png", {580, 3000}, "19.33%", CRect(8, 5, 780, 584)},
    };
    for (const Case& c : cases) {
        Open(File(c.file), kZoomModeFitImage);
        CRect client;
        view.GetClientRect(&client);
        ASSERT_EQ(CRect(0, 0, 790, 590), client) << "the frame's client is the view's";
        // Numerator and denominator are compared separately, so the fraction has to stay
        // unreduced: 580/3000, not 29/150.
        EXPECT_EQ(c.zoom.num, view.GetZoom().num) << c.file;
        EXPECT_EQ(c.zoom.den, view.GetZoom().den) << c.file;
        EXPECT_STREQ(c.pane, view.GetStatusText(CEditImageWnd::kPaneZoom)) << c.file;
        EXPECT_EQ(c.imageRect, view.ImageRectInView()) << c.file;
        // Fitted images leave no scroll bars and no scroll position.
        EXPECT_EQ(0, view.GetScrollPos(SB_HORZ)) << c.file;
        EXPECT_EQ(0, view.GetScrollPos(SB_VERT)) << c.file;
    }
    Screenshot(frame->GetSafeHwnd(), "editor_view_fitted.bmp");
    // The caption follows the case opened last, so large.png has to stay at the end of the table.
    EXPECT_EQ("Orvane Editor - large.png", Caption(*frame));
}

TEST_F(EditImageWndTest, EveryImagePixelIsPaintedAtFullSizeIncludingTheLastRowAndColumn)
{
    Open(File("small.png"), kZoomModeFullSize);
    const CRect r = view.ImageRectInView();
    // The inside, the last column, the last row, and the background beside.
    const std::vector<DWORD> inside = ReadPixels(view.GetSafeHwnd(), r.left, r.top, 1, 1);
    // ImageRectInView includes its right and bottom, so r.right is the column of the last image
    // pixel and shows kEdge. One pixel further, at r.right + 1, the background begins.
    const std::vector<DWORD> lastColumn = ReadPixels(view.GetSafeHwnd(), r.right, r.top, 1, 1);
    const std::vector<DWORD> lastRow = ReadPixels(view.GetSafeHwnd(), r.left, r.bottom, 1, 1);
    const std::vector<DWORD> beyond = ReadPixels(view.GetSafeHwnd(), r.right + 1, r.bottom + 1, 1, 1);
    ASSERT_EQ(1u, inside.size());
    EXPECT_TRUE(Near(kFill, inside[0])) << std::hex << inside[0];
    EXPECT_TRUE(Near(kEdge, lastColumn[0])) << std::hex << lastColumn[0];
    EXPECT_TRUE(Near(kEdge, lastRow[0])) << std::hex << lastRow[0];
    EXPECT_TRUE(Near(kBack, beyond[0])) << std::hex << beyond[0];
    Screenshot(frame->GetSafeHwnd(), "editor_view_small.bmp");
}

TEST_F(EditImageWndTest, AFailedOpenLeavesImagePathTextsAndCaptionAsTheyWere)
{
    Open(File("small.png"), kZoomModeFitImage);
    // The texts are copied before the failures, to be compared with what the view reports
    // afterwards.
    const CString path = view.GetPath();
    const CString info = view.GetStatusText(CEditImageWnd::kPaneInfo);
    const std::string caption = Caption(*frame);

    // Tried without the message box the commands show; the reason is kept.
    EXPECT_EQ(CEditImageWnd::OpenOutcome::Failed, view.TryOpenImageFile(FixturePath("corrupt.jpg").c_str(), -1));
    EXPECT_FALSE(view.LastOpenFailure().IsEmpty());
    // The second failure must replace the reason and path the first one left, while the image
    // opened before them stays.
    EXPECT_EQ(CEditImageWnd::OpenOutcome::Failed, view.TryOpenImageFile(File("missing.png").c_str(), -1));
    EXPECT_STREQ("The file does not exist.", view.LastOpenFailure());
    EXPECT_EQ(File("missing.png"), (LPCSTR)view.LastFailedPath());
    EXPECT_STREQ(path, view.GetPath());
    EXPECT_TRUE(view.GetImage().HasPixels());
    EXPECT_EQ(200, view.GetImage().Width());
    EXPECT_EQ(100, view.GetImage().Height());
    EXPECT_STREQ(info, view.GetStatusText(CEditImageWnd::kPaneInfo));
    EXPECT_EQ(caption, Caption(*frame));
}

TEST_F(EditImageWndTest, FileSizeAndImageTextsFollowTheOpenFile)
{
    // The sizes sit on the borders between units: 1023 is the last count given in bytes, 1024 the
    // first in KB, and 1024 * 1024 = 1048576 the first in MB, not 1024.00 KB.
    const struct
    {
        const char* name;
        const char* size;
    } cases[] = {{"b1023.bmp", "1023 Bytes"}, {"b1024.bmp", "1.00 KB"}, {"b1048576.bmp", "1.00 MB"}};
    for (const auto& c : cases) {
        Open(File(c.name), kZoomModeFitImage);
        EXPECT_STREQ(c.size, view.GetStatusText(CEditImageWnd::kPaneSize)) << c.name;
        // The text gives width, height and bits per pixel, then the type. The padding changes the
        // file size alone.
        EXPECT_STREQ("8x8x24 bmp", view.GetStatusText(CEditImageWnd::kPaneInfo)) << c.name;
        // The creation time in the C library's layout, ending in a line feed.
        const CString date = view.GetStatusText(CEditImageWnd::kPaneDate);
        // The C library's layout, as in "Thu Jan 01 00:00:00 1970", has 24 characters, and the
        // line feed makes 25.
        EXPECT_EQ(25, date.GetLength()) << (LPCSTR)date;
        // An empty text yields 0 here, which fails the check without reading before the string's
        // start.
        EXPECT_EQ('\n', date.GetLength() > 0 ? ((LPCSTR)date)[date.GetLength() - 1] : 0);
    }
}

TEST_F(EditImageWndTest, MultiFrameFilesShowTheirFrameInTheCaptionAndStepThroughIt)
{
    Open(FixturePath("three-pages.tif"), kZoomModeFitImage);
    ASSERT_EQ(3, view.GetFrameCount());
    EXPECT_EQ("Orvane Editor - three-pages.tif : 1", Caption(*frame));

    // Stepping stops at both ends instead of wrapping: the third "next" stays on index 2, and
    // "previous" on index 0 stays there.
    const struct
    {
        UINT command;
        int frame;
    } steps[] = {{ID_NEXT_FRAME, 1}, {ID_NEXT_FRAME, 2}, {ID_NEXT_FRAME, 2}, {ID_FIRST_FRAME, 0},
                 {ID_PREVIOUS_FRAME, 0}, {ID_LAST_FRAME, 2}, {ID_PREVIOUS_FRAME, 1}};
    for (const auto& s : steps) {
        // SendMessage returns only after the command has been handled, so the frame index can be
        // read straight away.
        view.SendMessage(WM_COMMAND, s.command, 0);
        EXPECT_EQ(s.frame, view.GetFrameIndex()) << "after command " << s.command;
        EXPECT_EQ(3, view.GetFrameCount()) << "a frame keeps the count";
        // The index counts from 0 and the caption from 1, so index 2 reads ": 3".
        EXPECT_EQ("Orvane Editor - three-pages.tif : " + std::to_string(s.frame + 1), Caption(*frame));
    }

    // A file with a single frame must drop the frame number from the caption.
    Open(File("small.png"), kZoomModeFitImage);
    EXPECT_EQ(1, view.GetFrameCount());
    EXPECT_EQ("Orvane Editor - small.png", Caption(*frame));
}

TEST_F(EditImageWndTest, ZoomedImageScrollsToItsCentreAndTheArrowStepsAHundredth)
{
    // At 1600 percent the image measures 4000 * 16 = 64000 by 3000 * 16 = 48000 pixels, the two
    // ranges checked below.
    Open(File("large.png"), 1600);
    SCROLLINFO info = {sizeof info, SIF_ALL};
    ASSERT_TRUE(view.GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(48000, info.nMax) << "the range is the zoomed height";
    // The bars now take their share of the client.
    CRect client;
    view.GetClientRect(&client);
    // Half the range less half the client puts the image's middle in the middle of the view.
    // Adding the half client back gives 24000, and 24000 / 16 = 1500 is the image row expected
    // there.
    EXPECT_EQ(48000 / 2 - client.Height() / 2, info.nPos);
    SCROLLINFO horz = {sizeof horz, SIF_ALL};
    ASSERT_TRUE(view.GetScrollInfo(SB_HORZ, &horz));
    EXPECT_EQ(64000, horz.nMax);
    EXPECT_EQ(64000 / 2 - client.Width() / 2, horz.nPos);
    const CPoint centre = view.ViewToImage(client.CenterPoint());
    EXPECT_EQ(2000, centre.x);
    EXPECT_EQ(1500, centre.y);

    // A click on the vertical bar's down arrow, as a user does it.
    CRect window;
    view.GetWindowRect(&window);
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    // The arrow lies above the corner that the horizontal bar takes up. With bars and arrows of 17
    // pixels, the point is 1 + 8 = 9 left of the window's right side and 1 + 17 + 8 = 26 above its
    // bottom.
    const CPoint downArrow(window.right - 1 - bar / 2, window.bottom - 1 - ::GetSystemMetrics(SM_CYHSCROLL) - arrow / 2);
    // The bar tracks the button in a modal loop of its own, so the input
    // comes from another thread.
    std::vector<INPUT> steps = {MouseMoveInput(CPoint(downArrow.x - 3, downArrow.y)), MouseMoveInput(downArrow),
                                ButtonInput(TRUE), ButtonInput(FALSE)};
    // The thread gets the address of the local vector, so this function must not return before the
    // thread has ended.
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
    ASSERT_NE(nullptr, player);
    // This thread keeps handling messages meanwhile, since the view's window belongs to it and
    // could not take the click otherwise.
    const bool played = PumpUntil([&] { return ::WaitForSingleObject(player, 0) == WAIT_OBJECT_0; }, 30000);
    ::WaitForSingleObject(player, INFINITE);
    ::CloseHandle(player);
    // Checked only after the thread has ended and its handle is closed, because a failed ASSERT
    // returns at once and would take the vector away from a running thread.
    ASSERT_TRUE(played);
    Pump(100);
    // One arrow step is a hundredth of the range: 48000 / 100 = 480.
    EXPECT_EQ(info.nPos + 480, view.GetScrollPos(SB_VERT));
    Screenshot(frame->GetSafeHwnd(), "editor_view_1600.bmp");
}

TEST_F(EditImageWndTest, ACropRectangleTintsTheImageAroundItAndShowsItsSize)
{
    Open(File("small.png"), kZoomModeFullSize);
    // The rectangle is in image pixels. At full size an image point is found in the view by adding
    // the image's left-top, as the reads below do.
    view.m_cropRect = CRect(50, 20, 150, 80);
    // Writing the member directly paints nothing, so the view is invalidated by hand.
    view.Invalidate();
    view.UpdateWindow();
    Pump(50);
    const CRect r = view.ImageRectInView();
    const HWND hwnd = view.GetSafeHwnd();
    // Inside the crop (clear of the label and the tracker's outline) the
    // image is untouched; outside it, green shows through.
    const DWORD inside = ReadPixels(hwnd, r.left + 120, r.top + 60, 1, 1)[0];
    const DWORD outside = ReadPixels(hwnd, r.left + 10, r.top + 10, 1, 1)[0];
    EXPECT_TRUE(Near(kFill, inside)) << std::hex << inside;
    EXPECT_FALSE(Near(kFill, outside)) << std::hex << outside;
    // The fill has a green of only 20, so a value above 50 must come from the tint.
    EXPECT_GT((outside >> 8) & 0xFF, 20u + 30u) << "green added: " << std::hex << outside;
    // The size label sits on a white box at the crop's left-top corner.
    const DWORD label = ReadPixels(hwnd, r.left + 51, r.top + 21, 1, 1)[0];
    EXPECT_EQ(0xFFFFFFu, label & 0xFFFFFF) << std::hex << label;
    Screenshot(frame->GetSafeHwnd(), "editor_view_crop.bmp");
}

TEST_F(EditImageWndTest, ViewMenuModesApplyAndAResizeReappliesTheMode)
{
    Open(File("large.png"), kZoomModeFullSize);
    struct Case
    {
        UINT command;
        int mode;
        ZoomFraction zoom;          // in the 790 x 590 client (no bars when fitted)
        // The same margin of 10 applies after the resize: 400 - 10 = 390 for the width and 300 -
        // 10 = 290 for the height. Fit image again takes the height, as 290/3000 is less than
        // 390/4000.
        ZoomFraction afterResize;   // in a 400 x 300 client
    } cases[] = {
        {ID_ZOOM_FIT_IMAGE, kZoomModeFitImage, {580, 3000}, {290, 3000}},
        {ID_ZOOM_FIT_WIDTH, kZoomModeFitWidth, {780, 4000}, {390, 4000}},
        {ID_ZOOM_FIT_HEIGHT, kZoomModeFitHeight, {580, 3000}, {290, 3000}},
        {ID_ZOOM_FULL_SIZE, kZoomModeFullSize, {80, 80}, {80, 80}},
    };
    for (const Case& c : cases) {
        // The case before left the window at 400 x 300, so the size is restored first; the
        // expected zoom holds for 790 x 590.
        view.SetWindowPos(nullptr, 0, 0, 790, 590, SWP_NOZORDER | SWP_NOMOVE);
        view.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(c.mode, view.GetZoomMode()) << c.command;
        EXPECT_EQ(c.zoom.num, view.GetZoom().num) << c.command;
        EXPECT_EQ(c.zoom.den, view.GetZoom().den) << c.command;
        view.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE);
        Pump(20);
        EXPECT_EQ(c.afterResize.num, view.GetZoom().num) << c.command << " after the resize";
        EXPECT_EQ(c.afterResize.den, view.GetZoom().den) << c.command << " after the resize";
        // Every mode change and resize centres the image.
        CRect client;
        view.GetClientRect(&client);
        const CPoint centre = view.ViewToImage(client.CenterPoint());
        // At 290/3000 one view pixel covers about 10 image pixels, so rounding to whole pixels can
        // move the centre by several of them.
        EXPECT_NEAR(2000, centre.x, 8) << c.command;
        EXPECT_NEAR(1500, centre.y, 8) << c.command;
    }
}

// The view stretches a 24-bit picture from 32-bit rows of its own: for
// parts shrunk, enlarged, at full size and cut at every edge, what it
// draws is pixel for pixel what the picture's own stretch draws. The rows
// it keeps over a run do the same after the run has rewritten the rows it
// had not finished when they were first painted.
TEST(EditImagePaintTest, WidenedRowsStretchAsThePictureItself)
{
    const int32_t width = 1501, height = 1103;
    CAppImage picture;
    ASSERT_TRUE(picture.AllocateDib(width, height, 24, IMAGE_TYPE_BMP));
    // Rewrites the rows from fromRow up to the top one, as row 0 is the bottom row. The colours
    // depend on the position, so a shifted row or column shows up as a difference. The seed alters
    // blue and green, which makes rewritten rows differ from stale ones.
    auto fill = [&](int32_t fromRow, int32_t seed) {
        for (int32_t row = fromRow; row < height; ++row) {
            uint8_t* p = picture.RowPointer(row);
            for (int32_t x = 0; x < width; ++x) {
                p[3 * x] = (uint8_t)(x * 7 + row + seed);
                p[3 * x + 1] = (uint8_t)((x ^ row) + seed);
                p[3 * x + 2] = (uint8_t)(row * 3 + (x >> 3));
            }
        }
    };
    struct PartCase {
        const char* name;
        // Both rectangles count from the top with right and bottom excluded, unlike the stored
        // rows.
        ViewRect dst, src;
    };
    const PartCase cases[] = {
        {"the whole picture shrunk", {3, 5, 790, 585}, {0, 0, width, height}},
        {"a middle part at full size", {0, 0, 700, 500}, {400, 300, 1100, 800}},
        {"a band of rows at the bottom", {10, 400, 760, 420}, {0, 1050, width, 1103}},
        {"the top left corner enlarged", {0, 0, 600, 450}, {0, 0, 200, 150}},
        {"the last column and row enlarged by three", {100, 100, 400, 400}, {1401, 1003, 1501, 1103}},
        {"two fifths", {0, 0, 600, 441}, {0, 0, 1500, 1103}},
    };
    const int viewWidth = 800, viewHeight = 600;
    // kWays is the number of ways and sizes the array. The loop's extra pass at -1 prepares the
    // kept rows and is not recorded.
    enum Way { PictureItself, Widened, KeptOverRun, kWays };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left its upper rows filled with seed 101, so the whole picture is
        // reset.
        fill(0, 0);
        std::vector<DWORD> drawn[kWays];
        CWidenedRows kept;
        kept.Hold(&picture);
        // The pass at -1 has to come first. It paints from the half-finished picture and then
        // completes it, so that the three ways after it all draw the same final pixels.
        for (int way = -1; way < kWays; ++way) {
            BITMAPINFO info = CDrawHelper::Dib32Header(viewWidth, -viewHeight);
            void* bits = nullptr;
            HDC dc = ::CreateCompatibleDC(nullptr);
            HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(nullptr, bitmap);
            HGDIOBJ old = ::SelectObject(dc, bitmap);
            ::SetStretchBltMode(dc, COLORONCOLOR);
            if (way < 0) {
                // A report's paint while the lower half of the stored rows
                // is done; then the run writes the rest.
                EXPECT_TRUE(kept.Stretch(dc, {0, 0, 400, 300}, {0, 0, width, height}, height / 2));
                // Rows 551 to 1102 change after kept has painted once. If it reused what it had
                // read of them, its later output would differ from the picture's own.
                fill(height / 2, 101);
            } else if (way == Widened) {
                std::vector<uint32_t> buffer;
                EXPECT_TRUE(StretchWidened(dc, picture, c.dst, c.src, buffer));
            } else if (way == KeptOverRun) {
                EXPECT_TRUE(kept.Stretch(dc, c.dst, c.src, height));
            } else {
                // The reference drawing. Its source position counts from the bottom, hence height
                // - bottom: the band from 1050 to 1103 starts at stored row 0.
                picture.StretchPartToDc(dc, c.dst.left, c.dst.top, c.dst.right - c.dst.left, c.dst.bottom - c.dst.top,
                                        c.src.left, height - c.src.bottom, c.src.right - c.src.left,
                                        c.src.bottom - c.src.top, SRCCOPY);
            }
            ::GdiFlush();
            // The pixels belong to the bitmap and are copied out before it is deleted. GdiFlush
            // comes first because GDI may still hold drawing calls in a batch.
            const DWORD* p = static_cast<const DWORD*>(bits);
            if (way >= 0)
                drawn[way].assign(p, p + viewWidth * viewHeight);
            ::SelectObject(dc, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(dc);
        }
        for (int way = Widened; way < kWays; ++way) {
            SCOPED_TRACE(way == Widened ? "widened for the paint" : "kept over a run");
            size_t differing = 0, painted = 0;
            for (size_t i = 0; i < drawn[PictureItself].size(); ++i) {
                differing += drawn[PictureItself][i] != drawn[way][i];
                // Two blank bitmaps would also compare equal, so the pixels that are not zero are
                // counted too. Even the smallest target, 750 x 20, covers 15000 pixels, well above
                // the 1000 asked for.
                painted += drawn[way][i] != 0;
            }
            EXPECT_EQ(0u, differing) << "pixels differ";
            EXPECT_GT(painted, 1000u) << "nothing was drawn";
        }
    }
}
