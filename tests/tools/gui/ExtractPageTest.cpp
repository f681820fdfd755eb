// The extract-frames page in a wizard sheet with real clicks: the frame
// thumbnails of a six-page TIFF made by ImageMagick, choosing frames by
// their check boxes, Next filling the task (then the job writing exactly
// those frames), the double-click rules and "No frame selected!", and
// Cancel with the thumbnail thread held at a frame.
#include "tests/tools/BatchTestSupport.h"
#include "tests/tools/gui/BatchPageTestSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/PropertySheet.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "res/batch_progress_ids.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/CurrentTask.h"
#include "tools/ExtractFramesTask.h"
#include "tools/gui/BatchProgressDlg.h"
#include "tools/gui/ExtractPage.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/PropertySheet.h"

namespace {

using batchtest::Magick;
using batchtest::Quote;
using batchtest::RunShell;
using batchtest::ScratchDir;
using batchpages::SaveShotInto;
using batchpages::WaitFor;

const char kShots[] = "/tmp/shots19/batch1";
const char kSheetCaption[] = "Extract Frames Test";
const int kNextButton = 0x3024;

class CSheetApp : public CWinApp, public CUIWorkspace
{
public:
    CSheetApp() : CWinApp("OrvaneExtractPageTest"), CUIWorkspace(TRUE) {}
};

void SaveShot(HWND window, const std::string& name) { SaveShotInto(kShots, window, name); }

// Input from the player thread, while the test's thread runs the sheet,
// goes through the X server (xdotool): the pointer's move and the presses
// then reach the sheet's thread as X events, in order. Input sent with
// SendInput moves the pointer by a warp whose motion event X hands back to
// the window's thread later, and that thread turns it into a move of its
// own: a late one from an earlier click can come between a batch's move
// and its presses and put them where the pointer was before. The caller
// waits for what the click did, as the sheet shows it.
bool ClickAt(CPoint screen, bool twice = false)
{
    char command[160];
    snprintf(command, sizeof command, "xdotool mousemove %ld %ld click --repeat %d --delay 40 1",
             (long)screen.x, (long)screen.y, twice ? 2 : 1);
    return std::system(command) == 0;
}

bool ClickWindow(HWND window) { return ClickAt(batchpages::CentreOf(window)); }

// Whether the X server shows a top-level window of that caption.
bool XShows(const std::string& caption)
{
    const std::string command = "xdotool search --onlyvisible --name " + Quote("^" + caption + "$") + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string Caption(HWND window)
{
    char caption[128] = "";
    ::GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

// True once the top-level window is the active one here and the X server,
// where the clicks go, shows it; false when that did not come in time.
bool ShownAndActive(HWND window)
{
    const std::string caption = Caption(window);
    return WaitFor([&] { return ::IsWindowVisible(window) && ::GetForegroundWindow() == window; }, 30000) &&
           WaitFor([&] { return XShows(caption); }, 30000);
}

// The window as the screen shows it once it has painted, for the eye.
void SaveShownShot(HWND window, const std::string& name)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveShot(window, name);
}

// A screen point of the list where its hit test gives `item` with all of
// `flags` (item -1: nowhere on an item); false when there is none.
bool FindListPoint(HWND list, int item, UINT flags, CPoint* screen)
{
    RECT area;
    if (item >= 0) {
        ListView_EnsureVisible(list, item, FALSE);
        area.left = LVIR_BOUNDS;
        if (!::SendMessageA(list, LVM_GETITEMRECT, (WPARAM)item, (LPARAM)&area))
            return false;
    } else {
        ::GetClientRect(list, &area);
    }
    RECT client;
    ::GetClientRect(list, &client);
    for (int y = (std::max)(area.top, client.top); y < (std::min)(area.bottom, client.bottom); y += 2)
        for (int x = (std::max)(area.left, client.left); x < (std::min)(area.right, client.right); x += 2) {
            LVHITTESTINFO hit = {};
            hit.pt.x = x;
            hit.pt.y = y;
            const int found = (int)::SendMessageA(list, LVM_HITTEST, 0, (LPARAM)&hit);
            if (found == item && (item < 0 ? hit.flags == LVHT_NOWHERE : (hit.flags & flags) == flags)) {
                POINT p = {x, y};
                ::ClientToScreen(list, &p);
                *screen = CPoint(p.x, p.y);
                return true;
            }
        }
    return false;
}

std::vector<bool> Checks(HWND list)
{
    std::vector<bool> checks;
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i)
        checks.push_back(ListView_GetCheckState(list, i) != 0);
    return checks;
}

// The top-level message box of this process other than the sheet, if any.
struct BoxSearch {
    HWND sheet;
    HWND box;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM parameter)
{
    BoxSearch* s = reinterpret_cast<BoxSearch*>(parameter);
    char cls[32] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    if (window != s->sheet && std::string(cls) == "#32770" && ::IsWindowVisible(window) &&
        ::GetDlgItem(window, 0xFFFF)) {
        s->box = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindBox(HWND sheet, std::string* text)
{
    BoxSearch search = {sheet, nullptr};
    ::EnumThreadWindows(::GetWindowThreadProcessId(sheet, nullptr), FindBoxProc, (LPARAM)&search);
    if (search.box && text) {
        char buffer[256] = "";
        ::GetDlgItemTextA(search.box, 0xFFFF, buffer, sizeof buffer);
        *text = buffer;
    }
    return search.box;
}

// The page in a two-page wizard (a plain second page stands for the
// format page); `play` runs on its own thread while the sheet is modal. A
// sheet that `play` left open, or a message box over it, is closed by
// force and fails the test, so that the test never waits on it.
template <class Play>
void RunWizard(CExtractPage& page, Play play)
{
    CUIPropertySheet sheet(kSheetCaption);
    CPropertyPage next(IDD_EXTRACT_PAGE);
    sheet.AddPage(&page);
    sheet.AddPage(&next);
    sheet.SetWizardMode();
    struct Player {
        Play& play;
        CUIPropertySheet& sheet;
        bool leftOpen;
        bool shown;
        static DWORD WINAPI Main(LPVOID parameter)
        {
            Player* self = static_cast<Player*>(parameter);
            WaitFor([&] { return self->sheet.GetSafeHwnd() != nullptr; }, 30000);
            self->shown = ShownAndActive(self->sheet.GetSafeHwnd());
            if (self->shown)
                self->play();
            batchpages::CancelLeftOverBoxes();
            while (!WaitFor([&] { return !::IsWindow(self->sheet.GetSafeHwnd()); }, 30000)) {
                self->leftOpen = true;
                batchpages::CancelLeftOverBoxes();
                ::PostMessageA(self->sheet.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
            }
            return 0;
        }
    } player{play, sheet, false, false};
    HANDLE thread = ::CreateThread(nullptr, 0, &Player::Main, &player, 0, nullptr);
    sheet.DoModal();
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    EXPECT_TRUE(player.shown) << "the sheet was not shown and active";
    EXPECT_FALSE(player.leftOpen) << "the sheet was left open and cancelled by force";
}

// Six frames of distinct colours.
const char* const kFrameColours[] = {"red", "lime", "blue", "yellow", "cyan", "magenta"};
const COLORREF kFrameRgb[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255),
                              RGB(255, 0, 255)};

std::string MakeSixPageTiff(const ScratchDir& dir, const char* size, const char* name)
{
    std::string command = std::string("/usr/bin/convert -size ") + size;
    for (const char* colour : kFrameColours)
        command += std::string(" xc:") + colour;
    command += " -compress lzw " + Quote(dir.Unix(name));
    Magick(command);
    return dir.Win(name);
}

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 10 && abs(GetGValue(a) - GetGValue(b)) <= 10 &&
           abs(GetBValue(a) - GetBValue(b)) <= 10;
}

// Pixel (x, y) of picture `index` of the image list, drawn on black.
COLORREF ThumbPixel(HIMAGELIST images, int index, int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, CExtractPage::kThumbSize, CExtractPage::kThumbSize);
    HGDIOBJ old = ::SelectObject(memory, canvas);
    RECT all = {0, 0, CExtractPage::kThumbSize, CExtractPage::kThumbSize};
    ::FillRect(memory, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    ImageList_Draw(images, index, memory, 0, 0, ILD_NORMAL);
    const COLORREF pixel = ::GetPixel(memory, x, y);
    ::SelectObject(memory, old);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixel;
}

TEST(ExtractPage, ThumbnailsOfASixPageTiffAndFramesOneThreeFour)
{
    CSheetApp app;
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    batchtest::MakeFolder(dir.Unix("out"));
    const std::string source = MakeSixPageTiff(dir, "240x180", "six.tif");

    CExtractPage* page = new CExtractPage;
    page->m_sourcePath = source.c_str();
    CExtractFramesTask* task = dynamic_cast<CExtractFramesTask*>(g_pCurrentTask);
    ASSERT_NE(nullptr, task) << "the page made no extract task current";

    struct Seen {
        bool finished = false;
        std::vector<std::string> texts;
        std::vector<bool> checksAtEnd;
        bool progressHidden = false;
        int progressPos = -1;
        int images = 0;
        std::vector<COLORREF> centres;
        COLORREF margin = 0;
        std::vector<bool> checksAfterClicks;
        bool movedOn = false;
    } seen;
    RunWizard(*page, [&] {
        if (!WaitFor([&] { return page->ThumbnailsFinished(); }, 60000))
            return;
        seen.finished = true;
        const HWND list = page->m_list.GetSafeHwnd();
        const HWND sheet = page->m_sheetWnd;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            char text[64] = "";
            ListView_GetItemTextA(list, i, 0, text, sizeof text);
            seen.texts.push_back(text);
        }
        seen.checksAtEnd = Checks(list);
        seen.progressHidden = !::IsWindowVisible(page->m_progress.GetSafeHwnd());
        seen.progressPos = (int)::SendMessageA(page->m_progress.GetSafeHwnd(), PBM_GETPOS, 0, 0);
        seen.images = ImageList_GetImageCount(page->m_images.GetSafeHandle());
        for (int i = 0; i < seen.images; ++i)
            seen.centres.push_back(ThumbPixel(page->m_images.GetSafeHandle(), i, 80, 80));
        // 240 x 180 fits the cell as 160 x 120: white above and below.
        seen.margin = ThumbPixel(page->m_images.GetSafeHandle(), 0, 80, 6);
        SaveShownShot(sheet, "extract-page-thumbnails");

        // Frames 1, 3 and 4 stay chosen: clear the boxes of 2, 5 and 6.
        for (int item : {1, 4, 5}) {
            CPoint box;
            if (FindListPoint(list, item, LVHT_ONITEMSTATEICON, &box) && ClickAt(box))
                WaitFor([&] { return !ListView_GetCheckState(list, item); }, 30000);
        }
        seen.checksAfterClicks = Checks(list);
        ListView_EnsureVisible(list, 0, FALSE);
        SaveShownShot(sheet, "extract-page-frames-1-3-4");
        ClickWindow(::GetDlgItem(sheet, kNextButton));
        seen.movedOn = WaitFor(
            [&] { return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) != page->GetSafeHwnd(); }, 30000);
        ClickWindow(::GetDlgItem(sheet, IDCANCEL));
    });

    ASSERT_TRUE(seen.finished) << "the thumbnails never finished";
    EXPECT_EQ((std::vector<std::string>{"Frame 1", "Frame 2", "Frame 3", "Frame 4", "Frame 5", "Frame 6"}), seen.texts);
    EXPECT_EQ(std::vector<bool>(6, true), seen.checksAtEnd);
    EXPECT_TRUE(seen.progressHidden);
    EXPECT_EQ(83, seen.progressPos);  // frame 6 of 6 is number 5
    ASSERT_EQ(6, seen.images);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(kFrameRgb[i], seen.centres[(size_t)i]))
            << "thumbnail " << i + 1 << " is " << std::hex << seen.centres[(size_t)i];
    EXPECT_TRUE(Near(RGB(255, 255, 255), seen.margin)) << std::hex << seen.margin;
    EXPECT_EQ((std::vector<bool>{true, false, true, true, false, false}), seen.checksAfterClicks);
    EXPECT_TRUE(seen.movedOn) << "Next did not leave the page";

    // Next gave the task the chosen frames and the source, once.
    ASSERT_EQ(task, g_pCurrentTask);
    ASSERT_EQ(3, (int)task->m_frames.GetSize());
    EXPECT_EQ(0, task->m_frames[0]);
    EXPECT_EQ(2, task->m_frames[1]);
    EXPECT_EQ(3, task->m_frames[2]);
    ASSERT_EQ(1, (int)task->m_files.GetCount());
    EXPECT_EQ(source, std::string((LPCSTR)task->m_files.GetHead()));

    // The job writes exactly those frames, numbered from 1.
    task->m_outputType = IMAGE_TYPE_PNG;
    task->m_nameMode = 2;
    task->m_prefix = "frame";
    task->m_numberWidth = 2;
    task->m_outputFolder = dir.Win("out").c_str();
    {
        CBatchProgressDlg progress;
        progress.DoModal();
    }
    const std::vector<std::string> written = batchtest::ListFolder(dir.Unix("out"));
    ASSERT_EQ(3u, written.size());
    const int chosen[] = {0, 2, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(0u, written[i].find("frame0" + std::to_string(i + 1))) << written[i];
        const batchtest::Rgb picture = batchtest::ReadRgb(dir.Unix("out/" + written[i]));
        ASSERT_EQ(240, picture.width);
        const uint8_t* p = picture.At(120, 90);
        EXPECT_EQ(kFrameRgb[chosen[i]], RGB(p[0], p[1], p[2])) << written[i];
    }

    delete page;
    EXPECT_EQ(nullptr, g_pCurrentTask);
}

TEST(ExtractPage, DoubleClicksAllFramesAndNothingChosen)
{
    CSheetApp app;
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string source = MakeSixPageTiff(dir, "120x90", "six.tif");
    CExtractPage page;
    page.m_sourcePath = source.c_str();

    struct Step {
        const char* name;
        std::vector<bool> checks;
        bool allFrames;
    };
    // Each step's state differs from the one before, so that waiting for it
    // cannot end before the step's click was taken.
    const Step expected[] = {
        {"opened", std::vector<bool>(6, true), true},
        {"double-click on checked frame 2", {true, false, true, true, true, true}, false},
        {"double-click on unchecked frame 2", std::vector<bool>(6, true), false},
        {"double-click on no item", std::vector<bool>(6, false), false},
        {"All Frames", std::vector<bool>(6, true), true},
    };
    std::vector<Step> steps;
    std::string boxText;
    bool boxShown = false;
    bool stayedAfterNothing = false;
    RunWizard(page, [&] {
        if (!WaitFor([&] { return page.ThumbnailsFinished(); }, 60000))
            return;
        const HWND list = page.m_list.GetSafeHwnd();
        const HWND sheet = page.m_sheetWnd;
        const HWND all = ::GetDlgItem(page.GetSafeHwnd(), IDC_EXTRACT_ALL);
        // The state as the page shows it once it is the next step's (or
        // the time ran out).
        auto note = [&] {
            const Step& want = expected[steps.size()];
            auto now = [&] {
                return Step{want.name, Checks(list), ::SendMessageA(all, BM_GETCHECK, 0, 0) == BST_CHECKED};
            };
            WaitFor([&] {
                const Step seen = now();
                return seen.checks == want.checks && seen.allFrames == want.allFrames;
            }, 30000);
            steps.push_back(now());
        };
        note();
        CPoint point;
        if (FindListPoint(list, 1, LVHT_ONITEMLABEL, &point))
            ClickAt(point, true);
        note();
        if (FindListPoint(list, 1, LVHT_ONITEMLABEL, &point))
            ClickAt(point, true);
        note();
        ListView_EnsureVisible(list, 0, FALSE);
        if (FindListPoint(list, -1, 0, &point))
            ClickAt(point, true);
        note();
        // Next with nothing chosen: the box, and the page stays.
        ClickWindow(::GetDlgItem(sheet, kNextButton));
        HWND box = nullptr;
        WaitFor([&] { return (box = FindBox(sheet, &boxText)) != nullptr; }, 30000);
        if (box && (boxShown = ShownAndActive(box))) {
            const std::string caption = Caption(box);
            SaveShownShot(box, "extract-no-frame-box");
            ClickWindow(::GetDlgItem(box, IDOK));
            WaitFor([&] { return !::IsWindow(box); }, 30000);
            WaitFor([&] { return !XShows(caption); }, 30000);
        }
        stayedAfterNothing = (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == page.GetSafeHwnd();
        ClickWindow(all);
        note();
        ClickWindow(::GetDlgItem(sheet, IDCANCEL));
    });

    ASSERT_EQ(sizeof expected / sizeof expected[0], steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(expected[i].checks, steps[i].checks) << expected[i].name;
        EXPECT_EQ(expected[i].allFrames, steps[i].allFrames) << expected[i].name;
    }
    EXPECT_EQ("No frame selected!", boxText);
    EXPECT_TRUE(boxShown) << "the box was not shown and active";
    EXPECT_TRUE(stayedAfterNothing);
    CExtractFramesTask* task = dynamic_cast<CExtractFramesTask*>(g_pCurrentTask);
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(0, (int)task->m_frames.GetSize());
    EXPECT_EQ(0, (int)task->m_files.GetCount());
}

// Counts the items put into a list after it is installed on it; the
// list's window procedure runs on the sheet's thread.
struct ListInsertCounter {
    static std::atomic<int> inserts;
    static WNDPROC original;

    static void Install(HWND list)
    {
        inserts = 0;
        original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(list, GWLP_WNDPROC));
        ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == LVM_INSERTITEMA || message == LVM_INSERTITEMW)
            ++inserts;
        return ::CallWindowProcA(original, window, message, wParam, lParam);
    }
};
std::atomic<int> ListInsertCounter::inserts{0};
WNDPROC ListInsertCounter::original = nullptr;

// Cancel with the thumbnail thread held as one frame begins: Next is
// refused meanwhile, the stop reaches the frame in hand, the sheet waits
// for the thread and then closes, and no later frame is begun or listed.
TEST(ExtractPage, CancelWhileThumbnailsAreMadeClosesPromptly)
{
    CSheetApp app;
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string source = MakeSixPageTiff(dir, "120x90", "six.tif");

    // The first frame, a middle one, and the last (where a cancel that went
    // unheard would end like a finished run).
    for (const int32_t heldAt : {0, 3, 5}) {
        SCOPED_TRACE("held as frame " + std::to_string(heldAt + 1) + " of 6 begins");
        HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_TRUE(held && release);
        std::atomic<int32_t> lastBegun{-1};
        std::atomic<const CAppImage*> inHand{nullptr};
        HANDLE worker = nullptr;

        CExtractPage page;
        page.m_sourcePath = source.c_str();
        CExtractFramesTask* task = dynamic_cast<CExtractFramesTask*>(g_pCurrentTask);
        ASSERT_NE(nullptr, task);
        page.m_beforeThumbnail = [&](int32_t number, const CAppImage& image) {
            lastBegun = number;
            if (number != heldAt)
                return;
            ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &worker,
                              SYNCHRONIZE, FALSE, 0);
            inHand = &image;
            ::SetEvent(held);
            ::WaitForSingleObject(release, 120000);
        };

        struct Seen {
            bool held = false;
            int itemsHeld = -1;
            bool barShown = false;
            bool stopReachedFrame = false;
            bool windowsKept = false;
        } seen;
        RunWizard(page, [&] {
            seen.held = ::WaitForSingleObject(held, 60000) == WAIT_OBJECT_0;
            const HWND sheet = page.m_sheetWnd;
            if (seen.held) {
                const HWND pageWnd = page.GetSafeHwnd();
                const HWND list = page.m_list.GetSafeHwnd();
                seen.itemsHeld = ListView_GetItemCount(list);
                seen.barShown = ::IsWindowVisible(page.m_progress.GetSafeHwnd()) != FALSE;
                if (heldAt == 3)
                    SaveShot(sheet, "extract-thumbnails-mid-run");
                ListInsertCounter::Install(list);
                ClickWindow(::GetDlgItem(sheet, kNextButton));
                ClickWindow(::GetDlgItem(sheet, IDCANCEL));
                seen.stopReachedFrame = WaitFor([&] { return inHand.load()->IsAborted(); }, 30000);
                seen.windowsKept = ::IsWindow(pageWnd) && ::IsWindow(list);
            }
            ::SetEvent(release);
            // A cancel that went unheard: close the sheet once the thread is
            // done, so that the failures are reported rather than waited on.
            if (!seen.stopReachedFrame && WaitFor([&] { return page.ThumbnailsFinished(); }, 60000) &&
                ::IsWindow(sheet))
                ClickWindow(::GetDlgItem(sheet, IDCANCEL));
        });

        ASSERT_TRUE(seen.held) << "the thumbnail thread never reached the frame";
        EXPECT_EQ(heldAt, seen.itemsHeld) << "items listed before the frame in hand";
        EXPECT_TRUE(seen.barShown) << "no progress while the thumbnails were made";
        EXPECT_EQ(0, (int)task->m_files.GetCount()) << "Next left the page before the thumbnails were done";
        EXPECT_TRUE(seen.stopReachedFrame) << "Cancel did not stop the decode of the frame in hand";
        EXPECT_TRUE(seen.windowsKept) << "the page's windows went before the thread ended";
        EXPECT_EQ(heldAt, lastBegun.load()) << "the thread began another frame after the cancel";
        EXPECT_EQ(0, ListInsertCounter::inserts.load()) << "a frame was listed after the cancel";
        EXPECT_TRUE(page.ThumbnailsFinished()) << "the sheet closed before the thread ended";
        ASSERT_NE(nullptr, worker);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker, 0)) << "the thread still ran after the sheet closed";
        ::CloseHandle(worker);
        ::CloseHandle(held);
        ::CloseHandle(release);
    }
}

// A page whose codec the decoder does not know: its frame still has an
// item, with a white cell, between the pictures of its neighbours.
TEST(ExtractPage, UndecodableFrameGetsAWhiteCell)
{
    CSheetApp app;
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    Magick("/usr/bin/convert -size 120x90 xc:red xc:lime xc:blue -compress lzw " + Quote(dir.Unix("three.tif")));
    // The second page's compression tag (259) names no codec.
    const char* script =
        "import struct,sys\n"
        "d=bytearray(open(sys.argv[1],'rb').read())\n"
        "bo='<' if d[:2]==b'II' else '>'\n"
        "off=struct.unpack(bo+'I',d[4:8])[0]\n"
        "n=0\n"
        "while off:\n"
        "    cnt=struct.unpack(bo+'H',d[off:off+2])[0]\n"
        "    for i in range(cnt):\n"
        "        e=off+2+12*i\n"
        "        if n==1 and struct.unpack(bo+'H',d[e:e+2])[0]==259: d[e+8:e+10]=struct.pack(bo+'H',0x7abc)\n"
        "    off=struct.unpack(bo+'I',d[off+2+12*cnt:off+6+12*cnt])[0]\n"
        "    n+=1\n"
        "open(sys.argv[1],'wb').write(d)\n";
    std::string out;
    ASSERT_EQ(0, RunShell("python3 -c " + Quote(script) + " " + Quote(dir.Unix("three.tif")), &out)) << out;

    CExtractPage page;
    page.m_sourcePath = dir.Win("three.tif").c_str();
    std::vector<std::string> texts;
    std::vector<COLORREF> centres;
    RunWizard(page, [&] {
        if (!WaitFor([&] { return page.ThumbnailsFinished(); }, 60000))
            return;
        const HWND list = page.m_list.GetSafeHwnd();
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            char text[64] = "";
            ListView_GetItemTextA(list, i, 0, text, sizeof text);
            texts.push_back(text);
            LVITEMA item = {};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            ListView_GetItem(list, &item);
            centres.push_back(ThumbPixel(page.m_images.GetSafeHandle(), item.iImage, 80, 80));
        }
        SaveShot(page.m_sheetWnd, "extract-undecodable-frame");
        ClickWindow(::GetDlgItem(page.m_sheetWnd, IDCANCEL));
    });
    ASSERT_EQ((std::vector<std::string>{"Frame 1", "Frame 2", "Frame 3"}), texts);
    EXPECT_TRUE(Near(RGB(255, 0, 0), centres[0])) << std::hex << centres[0];
    EXPECT_TRUE(Near(RGB(255, 255, 255), centres[1])) << std::hex << centres[1];
    EXPECT_TRUE(Near(RGB(0, 0, 255), centres[2])) << std::hex << centres[2];
}

}  // namespace
