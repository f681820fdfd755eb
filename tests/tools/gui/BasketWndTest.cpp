// The Image Basket window as the user works it: its buttons follow the
// basket's content and any running tool, Remove (with a selection, or all
// after the question), the tool tip under the mouse, the drawn cells, Print
// and the Process menu's wizards over all of the basket's images.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/ThumbnailItem.h"
#include "framework/PropertySheet.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tools/BatchTask.h"
#include "tools/CurrentTask.h"
#include "tools/RotateTask.h"
#include "tools/gui/BasketWnd.h"
#include "tools/gui/BatchWizard.h"
#include "tools/gui/ExtractPage.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/ToolRunScope.h"

using namespace uitest;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

std::string ShotDir()
{
    // Without the variable the result is an empty string, which the tests take as a request to
    // save no pictures.
    const char* dir = getenv("ORVANE_SHOT_DIR");
    return dir ? dir : "";
}

// The caption of a dialog template of the program's resources.
std::string TemplateCaption(LPCSTR name)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    // A missing template gives an empty caption, which then shows up as a mismatch in the list of
    // page titles.
    if (!resource)
        return "";
    const WORD* p = static_cast<const WORD*>(::LockResource(::LoadResource(module, resource)));
    // An extended template has 0xFFFF as its second word and a header of 13 words; the plain form
    // has 9. After the header both go on with menu, class and caption.
    p += p[1] == 0xFFFF ? 13 : 9;
    // Steps over one variable field of the template: a single 0 word when it is absent, 0xFFFF
    // followed by a number, or a string with its closing zero.
    auto skip = [&p] {
        if (*p == 0)
            ++p;
        else if (*p == 0xFFFF)
            p += 2;
        else {
            while (*p)
                ++p;
            ++p;
        }
    };
    skip(); // menu
    skip(); // class
    std::string caption;
    // Each 16-bit character is cut to one byte, which is enough for the plain ASCII captions
    // compared in these tests.
    while (*p)
        caption += static_cast<char>(*p++);
    return caption;
}

// Carries the class name into the enumeration callback and the matches out of it, as the callback
// has just one parameter for both.
struct WindowSearch
{
    const char* cls;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOfClass(HWND window, LPARAM param)
{
    WindowSearch* s = reinterpret_cast<WindowSearch*>(param);
    char cls[64] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    if (::IsWindowVisible(window) && strcmp(cls, s->cls) == 0)
        s->found.push_back(window);
    // Going on after a match gathers all windows of the class, in contrast to FindMessageBox,
    // which ends at its first.
    return TRUE;
}

// Visible top-level windows of this thread of a class.
std::vector<HWND> ThreadWindows(const char* className)
{
    WindowSearch search = {className, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible message box (a dialog with a text of id 0xFFFF) of this process.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM param)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    char cls[32] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    // The process id is compared because EnumWindows also lists the windows of other programs. The
    // text control with id 0xFFFF tells a message box from other dialogs, which share the class
    // #32770.
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0 &&
        ::GetDlgItem(window, 0xFFFF)) {
        *reinterpret_cast<HWND*>(param) = window;
        // FALSE ends the enumeration. When no box matches, the caller's handle keeps the null it
        // started with.
        return FALSE;
    }
    return TRUE;
}

// Runs `step` every 100 ms on this thread, in whatever modal loop runs, until
// it returns true or the time is up.
class TimerSteps
{
public:
    // The timer has no window, so its ticks arrive through whatever message loop of this thread is
    // running, including that of a menu or a modal dialog. Create the object before the call that
    // opens the dialog, and keep no more than one alive, since the callback finds it through a
    // single static pointer.
    explicit TimerSteps(std::function<bool()> step) : m_step(std::move(step))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 100, &TimerSteps::Tick);
    }
    ~TimerSteps()
    {
        ::KillTimer(nullptr, m_timer);
        // A tick that is still in the queue after the timer is gone then finds no object and
        // returns.
        s_current = nullptr;
    }
    bool Done() const { return m_done; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TimerSteps* self = s_current;
        // The busy flag stops a second entry: a step that handles messages itself could otherwise
        // be called again by the next tick while it is still at work. Once done, later ticks do
        // nothing.
        if (!self || self->m_done || self->m_busy)
            return;
        self->m_busy = true;
        self->m_done = self->m_step();
        self->m_busy = false;
    }
    // A timer callback gets no pointer of the caller's, so the running object is kept here.
    static TimerSteps* s_current;
    std::function<bool()> m_step;
    UINT_PTR m_timer = 0;
    bool m_done = false;
    bool m_busy = false;
};
TimerSteps* TimerSteps::s_current = nullptr;

// A thread that waits for a visible message box of this process, keeps its
// text and presses a key on it.
class BoxAnswer
{
public:
    // Works on a thread of its own because the test's thread is held inside the message box. The
    // thread starts in the constructor's body, when the other members are already initialised, so
    // Run finds the flags set.
    explicit BoxAnswer(WORD key) : m_key(key) { m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~BoxAnswer()
    {
        // The thread uses this object and must have ended before it goes away. The flag ends the
        // search early; the wait of 20 seconds is longer than the 15 seconds a search can take.
        m_stop = true;
        ::WaitForSingleObject(m_thread, 20000);
        ::CloseHandle(m_thread);
    }
    bool Answered() const { return m_answered.load(); }
    // Read this after Answered() has returned true. The string has no lock of its own; it is
    // complete because the thread sets the atomic flag after writing it.
    std::string Text() const { return m_text; }

private:
    static DWORD WINAPI Run(LPVOID param)
    {
        BoxAnswer* self = static_cast<BoxAnswer*>(param);
        const DWORD end = ::GetTickCount() + 15000;
        HWND box = nullptr;
        // The signed difference keeps the deadline right even when the tick counter wraps round to
        // zero.
        while (!box && !self->m_stop && (int)(::GetTickCount() - end) < 0) {
            ::EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&box));
            ::Sleep(50);
        }
        if (!box)
            return 0;
        char text[512] = "";
        ::GetWindowTextA(::GetDlgItem(box, 0xFFFF), text, sizeof text);
        // The text is taken before the key is pressed, as the box is gone afterwards.
        self->m_text = text;
        ::Sleep(200);
        ::SetForegroundWindow(box);
        // The pause and the move to the foreground come first so that the box, and not another
        // window, has the keyboard when the key arrives.
        apptest::Key(self->m_key);
        self->m_answered = true;
        return 0;
    }
    WORD m_key;
    HANDLE m_thread;
    std::string m_text;
    std::atomic<bool> m_answered{false};
    std::atomic<bool> m_stop{false};
};

// The wizard sheet (of the framework's sheets) among this thread's windows.
CPropertySheet* ShownSheet()
{
    // FromHandlePermanent gives null for windows that the framework did not create, such as a
    // message box, and the cast of a null pointer stays null, so those are passed over.
    for (HWND window : ThreadWindows("#32770"))
        if (CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window)))
            return sheet;
    return nullptr;
}

std::vector<std::string> PageCaptions(CPropertySheet* sheet)
{
    std::vector<std::string> pages;
    // Titles come from the templates and not from windows, so pages that have not been shown yet
    // are listed too.
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        pages.push_back(TemplateCaption(sheet->GetPage(i)->m_psp.pszTemplate));
    return pages;
}

// Cancel, as the user would.
void ClickCancel(HWND sheet)
{
    HWND cancel = ::GetDlgItem(sheet, IDCANCEL);
    // Uses a real mouse click when the button can take one. Otherwise the command is posted, not
    // sent, so that the calling timer step can return before the sheet handles it.
    if (cancel && ::IsWindowVisible(cancel) && ::IsWindowEnabled(cancel)) {
        RECT r;
        ::GetWindowRect(cancel, &r);
        Click(CRect(r).CenterPoint());
    } else {
        ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    }
}

// Puts a real basket window into a plain host window on the screen, because the tests work with
// real mouse and keyboard input and read the drawn pixels. RegistryFixture is set up first and
// torn down last.
class BasketWndTest : public RegistryFixture
{
protected:
    BasketWndTest() : RegistryFixture("BasketWndTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        root = apptest::MakeTempFolder("basketwnd");
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Image Basket", WS_POPUP | WS_VISIBLE | WS_BORDER, 30, 30, 620, 420,
                                  nullptr, nullptr));
        ASSERT_TRUE(basket.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &host, 112));
        list = basket.GetBasketList();
        ::SetForegroundWindow(host.GetSafeHwnd());
        // Lets the new windows handle their pending messages, so that they are drawn before a test
        // clicks or takes a picture.
        Pump(100);
    }
    void TearDown() override
    {
        // One test destroys the basket itself, hence the check. Both windows go before the records
        // are deleted and the folder is removed, so nothing on screen can still refer to them.
        if (::IsWindow(basket.GetSafeHwnd()))
            basket.DestroyWindow();
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        for (ThumbnailItem* item : sources)
            delete item;
        apptest::RemoveTree(root);
        RegistryFixture::TearDown();
    }

    // A record as the browser has it, without thumbnail.
    ThumbnailItem* Source(const std::string& path)
    {
        // The record belongs to the fixture, which deletes it in TearDown; tests must not. The
        // file need not exist, since the values here are merely filled in.
        ThumbnailItem* item = new ThumbnailItem;
        item->path = path.c_str();
        // For a path without a backslash the search gives npos, and npos + 1 is 0, so the whole
        // path becomes the name.
        item->name = path.substr(path.find_last_of('\\') + 1).c_str();
        item->width = 64;
        item->height = 48;
        item->bitsPerPixel = 24;
        item->frameCount = 1;
        item->imageType = static_cast<uint8_t>(ImageTypeFromExtension(path.c_str()));
        sources.push_back(item);
        return item;
    }
    // A record with a thumbnail of one colour.
    ThumbnailItem* Coloured(const std::string& path, int width, int height, COLORREF colour)
    {
        ThumbnailItem* item = Source(path);
        item->thumbnail.AllocateDib(width, height, 24, IMAGE_TYPE_BMP);
        // The quad is filled in the order blue, green, red, the reverse of the arguments of RGB.
        const PxRGBQuad quad = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                item->thumbnail.WritePixelColor(x, y, quad);
        item->thumbWidth = width;
        item->thumbHeight = height;
        // Set after the pixels and their size, so the record says it is ready when the thumbnail
        // is complete.
        item->thumbReady = 1;
        return item;
    }
    // Real image files whose thumbnails the basket's loader makes.
    void AddFiles(int count, int width, int height)
    {
        // The loader is stopped while records are added and started once the list is complete, so
        // one run deals with all the new files.
        list->StopLoader();
        for (int i = 0; i < count; ++i) {
            const std::string path = root + "\\file" + std::to_string(i) + ".bmp";
            // The red part grows by 20 per file, which keeps the pictures different: 0, 20, 40 and
            // so on. It stays within a byte for up to 13 files.
            ASSERT_TRUE(apptest::WriteBmp(path, width, height, RGB(20 * i, 90, 200)));
            ThumbnailItem* record = Source(path);
            // Replaces the sample values that Source filled in with those read from the written
            // file.
            ASSERT_EQ(1, ReadImageFileInfo(path.c_str(), record));
            ASSERT_GE(list->AddItem(record), 0);
        }
        list->StartLoader();
    }
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // A row without a record gives "?", so a broken link between row and record shows as a
            // wrong path instead of a crash.
            ThumbnailItem* item = list->ItemOfRow(row);
            paths.push_back(item ? static_cast<LPCSTR>(item->path) : "?");
        }
        return paths;
    }
    std::vector<std::string> ButtonStates()
    {
        std::vector<std::string> states;
        // The order is Remove, Print, Process; the constants kAllOn and kAllOff rely on these
        // three places.
        for (CWnd* button : {static_cast<CWnd*>(&basket.GetRemoveButton()), static_cast<CWnd*>(&basket.GetPrintButton()),
                             static_cast<CWnd*>(&basket.GetProcessButton())})
            states.push_back(button->IsWindowEnabled() ? "on" : "off");
        return states;
    }
    CPoint ScreenCentreOf(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    CPoint ItemPoint(int row)
    {
        CRect icon;
        // The rectangle is in the list's own coordinates and is turned into a screen point, which
        // is what the mouse functions take.
        list->GetItemRect(row, &icon, LVIR_ICON);
        return ScreenCentre(*list, icon);
    }
    void ClickButton(CWnd& button)
    {
        // A menu, question or wizard opened by the button runs inside this call, which returns
        // when it has closed. Whatever is to answer it, a BoxAnswer or a TimerSteps, must
        // therefore exist beforehand.
        Click(ScreenCentreOf(button));
        Pump(150);
    }

    CWnd host;
    CBasketWnd basket;
    CBasketListCtrl* list = nullptr;
    std::string root;
    // Owns the records made by Source and Coloured until TearDown.
    std::vector<ThumbnailItem*> sources;
};

const std::vector<std::string> kAllOn = {"on", "on", "on"};
const std::vector<std::string> kAllOff = {"off", "off", "off"};

TEST_F(BasketWndTest, TheButtonsFollowTheContentAndAPathIsKeptOnceWhateverItsCase)
{
    const std::vector<std::string> texts = {"&Remove", "&Print", "&Process"};
    std::vector<std::string> shown;
    for (CWnd* button : {static_cast<CWnd*>(&basket.GetRemoveButton()), static_cast<CWnd*>(&basket.GetPrintButton()),
                         static_cast<CWnd*>(&basket.GetProcessButton())}) {
        CString text;
        button->GetWindowText(text);
        shown.push_back(static_cast<LPCSTR>(text));
    }
    EXPECT_EQ(texts, shown);
    EXPECT_EQ(kAllOff, ButtonStates()) << "an empty basket";

    // The empty basket's text, centred near the top, goes with the first
    // image.
    auto textInk = [&] {
        // Forces a complete repaint at once, so the shot does not show the state before the last
        // change.
        list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(50);
        ClientShot shot(*list);
        const int cx = shot.width / 2;
        // Counts the pixels that are not white in a strip of 120 x 22 around the middle, rows 8 to
        // 29. That strip holds the empty basket's text and, with a single image, nothing.
        int ink = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = cx - 60; x < cx + 60; ++x)
                ink += shot.At(x, y) != kWhite;
        return ink;
    };
    EXPECT_GT(textInk(), 30) << "\"Thers is no item(s) to display \"";

    // AddItem returns the new row, or -1 when the path is already there. The comparison ignores
    // case: the second path differs from the first in capital letters alone, and the count stays
    // 1.
    EXPECT_EQ(0, list->AddItem(Source("c:\\a\\x.jpg")));
    Pump(50);
    EXPECT_EQ(kAllOn, ButtonStates());
    EXPECT_EQ(-1, list->AddItem(Source("C:\\a\\X.JPG")));
    EXPECT_EQ(1, list->GetItemCount());
    EXPECT_EQ(1, list->ItemCount());
    EXPECT_EQ(0, textInk());

    // Removing the last image with the mouse switches them off again.
    Click(ItemPoint(0));
    Pump(100);
    ClickButton(basket.GetRemoveButton());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(kAllOff, ButtonStates());
    EXPECT_GT(textInk(), 30);
}

TEST_F(BasketWndTest, RemovingTheSecondAndFourthOfFiveWhileTheLoaderRunsLeavesTheOthersInOrder)
{
    // Large files keep the loader busy while the user selects and removes.
    AddFiles(5, 2400, 1800);
    // Taken before the removal, so the expected order does not depend on the order in which the
    // rows were added.
    const std::vector<std::string> before = Paths();
    ASSERT_EQ(5u, before.size());

    Click(ItemPoint(1));
    Pump(50);
    ASSERT_TRUE(HoldCtrl(TRUE));
    Click(ItemPoint(3));
    Pump(50);
    // Ctrl has to be up again before the button is clicked, or it would count as held for that
    // click as well.
    HoldCtrl(FALSE);
    Pump(50);
    ASSERT_EQ(2u, list->GetSelectedCount());
    // Whether the loader is still busy depends on the machine's speed, so this is not checked; it
    // goes into the message of a later failure.
    const bool loaderWasRunning = list->IsLoaderRunning();
    ClickButton(basket.GetRemoveButton());

    // Rows 1 and 3 go, so the records at 0, 2 and 4 stay and move up to rows 0, 1 and 2.
    const std::vector<std::string> expected = {before[0], before[2], before[4]};
    EXPECT_EQ(expected, Paths());
    // The paths above were read by way of the rows. Here the record array is checked as well,
    // since the two could drift apart after a removal from the middle.
    ASSERT_EQ(3, list->ItemCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expected[i], static_cast<LPCSTR>(list->ItemAt(i)->path)) << "record array in list order";
    EXPECT_EQ(kAllOn, ButtonStates());

    // The loader goes on with what is left and makes every thumbnail.
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The loader's thread fills these records, so they are read under the list's lock.
            // Returning from the lambda frees it, and the loader can go on between two looks.
            CSingleLock lock(&list->ItemLock(), TRUE);
            for (ThumbnailItem* item : list->m_items)
                if (!item->thumbReady || !item->thumbnail.HasPixels())
                    return false;
            return true;
        },
        60000))
        << "loader running at the removal: " << loaderWasRunning;
}

TEST_F(BasketWndTest, RemoveWithoutSelectionAsksBeforeEmptyingTheBasket)
{
    // Nothing happens on an empty basket (the button is off; the handler
    // itself asks nothing either).
    basket.SendMessage(WM_COMMAND, MAKEWPARAM(CBasketWnd::kRemoveId, BN_CLICKED),
                       (LPARAM)basket.GetRemoveButton().GetSafeHwnd());

    AddFiles(3, 40, 30);
    ASSERT_EQ(3, list->GetItemCount());
    // Without a selection the button means all the images, which is the case that must ask first.
    ASSERT_EQ(0u, list->GetSelectedCount());

    const struct
    {
        WORD key;
        int left;
        // The answer N comes first because it leaves the three images for the second round; Y then
        // empties the basket, and that switches the buttons off.
        std::vector<std::string> buttons;
    } answers[] = {{'N', 3, kAllOn}, {'Y', 0, kAllOff}};
    for (const auto& answer : answers) {
        // Must exist before the click, as the click does not return until the question has been
        // answered.
        BoxAnswer box(answer.key);
        ClickButton(basket.GetRemoveButton());
        // Also makes sure that the text is complete before it is compared below.
        EXPECT_TRUE(PumpUntil([&] { return box.Answered(); }, 30000));
        Pump(200);
        EXPECT_EQ("Do you want to delete all the items ?", box.Text());
        EXPECT_EQ(answer.left, list->GetItemCount()) << "answer " << (char)answer.key;
        EXPECT_EQ(answer.left, list->ItemCount());
        EXPECT_EQ(answer.buttons, ButtonStates());
    }
}

TEST_F(BasketWndTest, TheToolTipUnderTheMouseGivesTheImagesFacts)
{
    ThumbnailItem* record = Coloured(root + "\\photo.jpg", 40, 30, RGB(0, 0, 255));
    record->width = 1024;
    record->height = 768;
    record->bitsPerPixel = 24;
    record->frameCount = 1;
    // 1572864 is 1.5 * 1048576, shown as 1.50 MB in the expected text.
    record->fileSize = 1572864;
    // The date ends in a line break, as ctime writes it. That is why the expected tip has a break
    // after the year and then one more space.
    record->createdText = "Sun Dec 13 10:00:00 2026\n";
    ASSERT_EQ(0, list->AddItem(record));
    Pump(100);

    const std::string expected = "File Name     : photo.jpg \n"
                                 "Resolution    : 1024 x 768 x 24 bits \n"
                                 "File Size     : 1.50 MB \n"
                                 "Frames        : 1 \n"
                                 "Creation Date : Sun Dec 13 10:00:00 2026\n ";
    // The tip appears after the mouse has moved over the item and then rested, so the pointer goes
    // first to a point 5 pixels to the left and then to the centre.
    MoveTo(ItemPoint(0) + CPoint(-5, 0));
    Pump(100);
    MoveTo(ItemPoint(0));
    std::string shown;
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The thread can have several tool tip windows, and some may be empty, so the one that
            // has a text is taken.
            for (HWND tip : ThreadWindows("tooltips_class32")) {
                char text[1024] = "";
                ::SendMessageA(tip, WM_GETTEXT, sizeof text, (LPARAM)text);
                if (*text)
                    shown = text;
            }
            return !shown.empty();
        },
        8000));
    EXPECT_EQ(expected, shown);

    // The size's units by its range.
    const struct
    {
        // The values sit at the borders of the units. 1048575 is one byte short of a megabyte, so
        // it stays in KB, and 1023.999 rounds to 1024.00.
        uint64_t size;
        const char* text;
    } sizes[] = {{0, "0 Bytes"}, {1023, "1023 Bytes"}, {1024, "1.00 KB"}, {1048575, "1024.00 KB"},
                 {1048576, "1.00 MB"}, {1572864, "1.50 MB"}};
    for (const auto& size : sizes)
        EXPECT_EQ(size.text, std::string(BasketSizeText(size.size)));
    CString none;
    // Row 1 lies behind the only item and -1 before it; both give 0, meaning no text.
    EXPECT_EQ(0, list->GetTipText(1, none));
    EXPECT_EQ(0, list->GetTipText(-1, none));
}

TEST_F(BasketWndTest, CellsShowTheThumbnailCentredInARedFrameOrTheShellIcon)
{
    // A wide picture larger than the box, a small one, a file without
    // thumbnail.
    ASSERT_EQ(0, list->AddItem(Coloured(root + "\\wide.bmp", 200, 100, RGB(0, 0, 255))));
    ASSERT_EQ(1, list->AddItem(Coloured(root + "\\small.bmp", 20, 10, RGB(0, 160, 0))));
    const std::string plain = root + "\\plain.jpg";
    ASSERT_TRUE(::CopyFileA(apptest::FixturePath("photo320x240.jpg").c_str(), plain.c_str(), FALSE));
    ASSERT_EQ(2, list->AddItem(Source(plain)));
    list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(200);
    // One shot serves all three cells, so it is taken after the repaint and the pause.
    ClientShot shot(*list);
    if (!ShotDir().empty())
        SaveScreenArea(host.GetSafeHwnd(), ShotDir() + "/basket-cells.bmp");

    struct Cell
    {
        COLORREF colour;
        // The -1 of the first cell is not compared: its size follows from the width of the box,
        // which depends on the list's icon size.
        int width, height; // as drawn
    };
    CRect icon;
    const Cell cells[] = {{RGB(0, 0, 255), -1, -1}, {RGB(0, 160, 0), 20, 10}};
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(list->GetItemRect(row, &icon, LVIR_ICON));
        // Both rectangles come from the icon area: the red outline runs 1 pixel inside it, and the
        // box for the picture begins 11 pixels inside.
        CRect cell = icon, box = icon;
        cell.DeflateRect(1, 1);
        box.DeflateRect(11, 11);
        // The cell's outline is red on all four sides.
        EXPECT_EQ(kRed, shot.At(cell.left, cell.CenterPoint().y)) << row;
        // The right and bottom edges of a CRect lie just outside it, so the last drawn pixel is at
        // right - 1.
        EXPECT_EQ(kRed, shot.At(cell.right - 1, cell.CenterPoint().y)) << row;
        EXPECT_EQ(kRed, shot.At(cell.CenterPoint().x, cell.top)) << row;
        EXPECT_EQ(kRed, shot.At(cell.CenterPoint().x, cell.bottom - 1)) << row;

        // The picture: its colour's extent along the box's middle lines.
        const Cell& c = cells[row];
        // The picture's extent is found by its colour along the two middle lines of the box. This
        // works because each thumbnail has a single colour that differs from frame and background.
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
        for (int x = box.left; x < box.right; ++x)
            if (shot.At(x, box.CenterPoint().y) == c.colour) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        for (int y = box.top; y < box.bottom; ++y)
            if (shot.At(box.CenterPoint().x, y) == c.colour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        const int width = right - left + 1, height = bottom - top + 1;
        if (row == 0) {
            // Scaled to the box's width, half as high.
            EXPECT_EQ(box.Width(), width);
            // The picture is 200 x 100, so at the full width of the box its height is half that
            // width.
            EXPECT_EQ(box.Width() / 2, height);
        } else {
            // A picture smaller than the box keeps its own 20 x 10 pixels.
            EXPECT_EQ(c.width, width);
            EXPECT_EQ(c.height, height);
        }
        // Centred (integer halves), with a red frame 2 pixels outside.
        EXPECT_EQ(box.left + (box.Width() - width) / 2, left) << row;
        EXPECT_EQ(box.top + (box.Height() - height) / 2, top) << row;
        // The frame runs 2 pixels outside the picture. The last check of this loop looks at the
        // pixel between them, which must not be red, so a frame touching the picture would fail.
        EXPECT_EQ(kRed, shot.At(left - 2, top + height / 2)) << row;
        EXPECT_EQ(kRed, shot.At(left + width / 2, top - 2)) << row;
        EXPECT_NE(kRed, shot.At(left - 1, top + height / 2)) << row;
    }

    // Without a thumbnail: the shell's 32 x 32 icon in the middle of the box,
    // white around it.
    ASSERT_TRUE(list->GetItemRect(2, &icon, LVIR_ICON));
    CRect box = icon;
    box.DeflateRect(11, 11);
    // The same integer halving as for the pictures places the 32 x 32 icon; rounding differently
    // here would move the area by a pixel.
    const CRect iconArea(box.left + (box.Width() - 32) / 2, box.top + (box.Height() - 32) / 2,
                         box.left + (box.Width() - 32) / 2 + 32, box.top + (box.Height() - 32) / 2 + 32);
    int inside = 0;
    for (int y = iconArea.top; y < iconArea.bottom; ++y)
        for (int x = iconArea.left; x < iconArea.right; ++x)
            inside += shot.At(x, y) != kWhite;
    // The icon has transparent parts and its look depends on the system, so 100 of its 1024 pixels
    // are enough.
    EXPECT_GT(inside, 100) << "the shell's icon";
    int around = 0;
    // Counts coloured pixels in the box but outside the icon. There must be none, which also rules
    // out a red picture frame around an icon.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            around += !iconArea.PtInRect(CPoint(x, y)) && shot.At(x, y) != kWhite;
    EXPECT_EQ(0, around);
}

// What a wizard opened from the Process menu showed.
struct WizardSeen
{
    std::vector<std::string> pages;
    // The paths are joined with "|". Rotate items get the prefix "item:", which shows which of the
    // two lists they came from.
    std::string taskFiles;  // the current task's files, or its rotate items
    std::vector<std::string> buttons;
};

TEST_F(BasketWndTest, EachProcessEntryOpensItsWizardOverTheBasketsImages)
{
    AddFiles(2, 40, 30);
    const std::vector<std::string> paths = Paths();
    const std::string files = paths[0] + "|" + paths[1];

    const std::vector<std::string> twoPages = {"Format Options", "Output Options"};
    const struct
    {
        const char* text;
        // Position 1 is the separator, so the entries after it begin at 2.
        int position; // in the menu
        std::vector<std::string> pages;
        const char* task;
    } entries[] = {
        {"Resize Images...", 2, twoPages, "files"},
        {"Convert...", 3, twoPages, "files"},
        {"Watermark...", 4, {"Water Mark", "Format Options", "Output Options"}, "files"},
        {"Rotate...", 5, {"Batch Rotate", "Format Options", "Output Options"}, "items"},
        {"Auto Levels...", 6, twoPages, "files"},
        {"Email to Friends...", 0, {"E-Mail Image Wizard", "E-Mail Image Wizard", "E-Mail Image Wizard"}, ""},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.text);
        WizardSeen seen;
        bool menuClicked = false;
        DWORD start = ::GetTickCount();
        // Works in two phases over many ticks: first it waits for the menu and chooses the entry
        // by keyboard, then it waits for the sheet, notes what it shows and cancels it. It runs
        // inside the loops that the click below starts.
        TimerSteps steps([&]() -> bool {
            if (!menuClicked) {
                std::vector<HWND> menus = ThreadWindows("#32768");
                // There is no time limit in this phase. If the menu never opens, the click returns
                // and the PumpUntil after it gives up after 20 seconds.
                if (menus.empty())
                    return false;
                char text[64] = "";
                ::GetMenuStringA(basket.GetProcessButton().menu, entry.position, text, sizeof text, MF_BYPOSITION);
                EXPECT_STREQ(entry.text, text);
                // Down to the entry (the separator is skipped), then Enter.
                const int downs = entry.position == 0 ? 1 : entry.position;
                for (int i = 0; i < downs; ++i) {
                    Send(KeyInput(VK_DOWN, TRUE));
                    Send(KeyInput(VK_DOWN, FALSE));
                }
                Send(KeyInput(VK_RETURN, TRUE));
                Send(KeyInput(VK_RETURN, FALSE));
                menuClicked = true;
                // The wait for the wizard is counted from here, so a slow menu does not use up its
                // 15 seconds.
                start = ::GetTickCount();
                return false;
            }
            if (CPropertySheet* sheet = ShownSheet()) {
                seen.pages = PageCaptions(sheet);
                // Asked first because the rotate task keeps its images as items, while the other
                // tasks are read through m_files.
                if (CRotateTask* rotate = dynamic_cast<CRotateTask*>(g_pCurrentTask)) {
                    for (INT_PTR i = 0; i < rotate->m_items.GetSize(); ++i)
                        seen.taskFiles += std::string(i ? "|" : "") + "item:" +
                                          static_cast<LPCSTR>(rotate->m_items[i]->path);
                } else if (g_pCurrentTask) {
                    for (POSITION pos = g_pCurrentTask->m_files.GetHeadPosition(); pos;)
                        seen.taskFiles += std::string(seen.taskFiles.empty() ? "" : "|") +
                                          static_cast<LPCSTR>(g_pCurrentTask->m_files.GetNext(pos));
                }
                // Has to be read before the sheet is cancelled, as the buttons come back on once
                // the wizard has ended.
                seen.buttons = ButtonStates();
                if (!ShotDir().empty() && entry.position == 4)
                    SaveScreenArea(sheet->GetSafeHwnd(), ShotDir() + "/basket-watermark-wizard.bmp");
                ClickCancel(sheet->GetSafeHwnd());
                return true;
            }
            // A wizard that never shows fails the test instead of hanging.
            return (int)(::GetTickCount() - start) > 15000;
        });
        ClickButton(basket.GetProcessButton());
        EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }, 20000));
        Pump(300);
        // Cancel may leave a question box of a page; none is expected.
        EXPECT_TRUE(ThreadWindows("#32770").empty());

        // When the sheet never appeared the step still ends by its time limit, but the page list
        // is then empty and this comparison fails.
        EXPECT_EQ(entry.pages, seen.pages);
        if (std::string(entry.task) == "files")
            EXPECT_EQ(files, seen.taskFiles);
        else if (std::string(entry.task) == "items")
            EXPECT_EQ("item:" + paths[0] + "|item:" + paths[1], seen.taskFiles);
        // The state noted inside the timer step, not the present one, which is checked two lines
        // further down.
        EXPECT_EQ(kAllOff, seen.buttons) << "while the wizard runs";
        EXPECT_EQ(nullptr, g_pCurrentTask) << "the wizard's task is gone";
        EXPECT_EQ(kAllOn, ButtonStates()) << "after it";
        EXPECT_EQ(2, list->GetItemCount()) << "the basket keeps its images";
    }
}

TEST_F(BasketWndTest, PrintOpensThePrintDialogOverEveryImageOfTheBasket)
{
    AddFiles(3, 40, 30);
    // Selects one of the three images, so the list of printed paths would be too short if the
    // dialog took the selection.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<std::string> printed;
    std::vector<std::string> buttons;
    const DWORD start = ::GetTickCount();
    TimerSteps steps([&]() -> bool {
        for (HWND window : ThreadWindows("#32770")) {
            // Other dialogs of the thread give a null pointer here and are passed over.
            CPrintImagesDlg* dialog = dynamic_cast<CPrintImagesDlg*>(CWnd::FromHandlePermanent(window));
            if (!dialog)
                continue;
            if (dialog->m_items)
                for (const ThumbnailItem* item : *dialog->m_items)
                    printed.push_back(static_cast<LPCSTR>(item->path));
            // Noted while the dialog is still open; the cancel comes last, because it ends that
            // state.
            buttons = ButtonStates();
            ClickCancel(window);
            return true;
        }
        return (int)(::GetTickCount() - start) > 15000;
    });
    ClickButton(basket.GetPrintButton());
    EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }, 20000));
    Pump(300);
    EXPECT_TRUE(ThreadWindows("#32770").empty());
    // All images, not only the selected one, in the basket's order.
    EXPECT_EQ(Paths(), printed);
    EXPECT_EQ(kAllOff, buttons) << "while the dialog is open";
    EXPECT_EQ(kAllOn, ButtonStates());
    EXPECT_EQ(3, list->GetItemCount()) << "printed images stay in the basket";
}

TEST_F(BasketWndTest, TheFrameExtractionWizardHasItsThreePagesOverTheFile)
{
    const std::string path = root + "\\three-pages.tif";
    ASSERT_TRUE(::CopyFileA(apptest::FixturePath("three-pages.tif").c_str(), path.c_str(), FALSE));
    std::vector<std::string> pages;
    std::string source;
    std::vector<std::string> buttons;
    // The basket needs an image so that its buttons are on to begin with. The wizard itself works
    // on the TIFF file, which is not in the basket.
    AddFiles(1, 40, 30);
    TimerSteps steps([&]() -> bool {
        CPropertySheet* sheet = ShownSheet();
        if (!sheet)
            return false;
        pages = PageCaptions(sheet);
        // The first page holds the path of the file to take apart. If it is a page of another
        // kind, the source stays empty and the comparison below fails.
        if (CExtractPage* extract = dynamic_cast<CExtractPage*>(sheet->GetPage(0)))
            source = static_cast<LPCSTR>(extract->m_sourcePath);
        buttons = ButtonStates();
        ClickCancel(sheet->GetSafeHwnd());
        return true;
    });
    // Returns when the wizard has closed, so Done() can be checked right after it without pumping
    // messages.
    RunExtractFramesWizard(path.c_str(), &basket);
    EXPECT_TRUE(steps.Done());
    const std::vector<std::string> expected = {"Extract Frames", "Format Options", "Output Options"};
    EXPECT_EQ(expected, pages);
    EXPECT_EQ(path, source);
    EXPECT_EQ(kAllOff, buttons) << "the basket waits while the wizard runs";
    EXPECT_EQ(nullptr, g_pCurrentTask);
    // Lets pending messages be handled before the buttons are looked at again.
    Pump(100);
    EXPECT_EQ(kAllOn, ButtonStates());
}

TEST_F(BasketWndTest, WhileAToolRunsTheButtonsAreOffAndTheOpenersDoNothing)
{
    AddFiles(2, 40, 30);
    ASSERT_EQ(kAllOn, ButtonStates());
    {
        // Stands for a running tool: the buttons go off when the scope begins and come back when
        // the block ends.
        CToolRunScope scope;
        EXPECT_EQ(kAllOff, ButtonStates());
        // A new image does not switch them on meanwhile.
        ASSERT_GE(list->AddItem(Source(root + "\\late.jpg")), 0);
        EXPECT_EQ(kAllOff, ButtonStates());

        // A click on the menu button opens no menu; the openers return.
        bool sheetSeen = false;
        // Watches for a menu or dialog throughout the block and therefore never reports that it is
        // done. It closes what it finds, so that an opener which does open something fails the
        // test instead of blocking it.
        TimerSteps guard([&]() -> bool {
            for (HWND window : ThreadWindows("#32768")) {
                sheetSeen = true;
                ::PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
            }
            for (HWND window : ThreadWindows("#32770")) {
                sheetSeen = true;
                ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            }
            return false;
        });
        ClickButton(basket.GetProcessButton());
        Pump(300);
        const std::vector<CString> paths = {CString(Paths()[0].c_str())};
        // Calls the openers directly, past the disabled buttons. Each has to return at once
        // because of the scope above; the pause that follows gives a late window time to be
        // noticed.
        for (UINT command : {32970u, 33039u, 32971u, 32973u, 32974u})
            RunBatchWizard(command, paths, &basket);
        RunExtractFramesWizard(paths[0], &basket);
        Pump(300);
        EXPECT_FALSE(sheetSeen);
        // No task may be left behind by an opener that did nothing.
        EXPECT_EQ(nullptr, g_pCurrentTask);
    }
    EXPECT_EQ(kAllOn, ButtonStates()) << "on again once the tool has ended";

    // The basket window gone, the end of a tool touches nothing of it.
    basket.DestroyWindow();
    {
        // The scope begins and ends without a basket window. Reaching the end of the test without
        // a crash is the whole check.
        CToolRunScope scope;
    }
}

TEST_F(BasketWndTest, AScreenshotOfTheBasketWithImages)
{
    if (ShotDir().empty())
        GTEST_SKIP() << "ORVANE_SHOT_DIR not set";
    // One file per format, so the picture shows thumbnails of different shapes, with a palette and
    // with transparency.
    const char* fixtures[] = {"photo320x240.jpg", "page300x200.tif", "wide64x48.bmp", "palette40x30.gif",
                              "alpha24x16.png"};
    list->StopLoader();
    for (const char* name : fixtures) {
        const std::string path = root + "\\" + name;
        ASSERT_TRUE(::CopyFileA(apptest::FixturePath(name).c_str(), path.c_str(), FALSE));
        ThumbnailItem* record = Source(path);
        ASSERT_EQ(1, ReadImageFileInfo(path.c_str(), record));
        list->AddItem(record);
    }
    list->StartLoader();
    // Waits until the loader has ended, because a picture taken earlier could show icons in place
    // of thumbnails.
    ASSERT_TRUE(PumpUntil([&] { return !list->IsLoaderRunning(); }, 30000));
    // Selects the second image so that the picture also shows how a selected cell looks.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump(300);
    EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), ShotDir() + "/basket.bmp"));
}

} // namespace
