// The "Print" dialog driven by real clicks and keys: without a printer (no
// crash, "&Print" off, the range message), with the test printer (its
// papers read through the driver, the contact-sheet pages, the driver's own
// settings on a copy of the device mode, a failed printer context, the font
// height through the printer's resolution) and what "&Print" hands the job.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <functional>
#include <vector>

#include "tests/tools/gui/PrintTestSupport.h"

#include "app/ThumbnailItem.h"
#include "image/AppImage.h"
#include "framework/App.h"
#include "res/print_ids.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"

namespace {

using testprint::Items;

// A thread of the Win32 kind (a plain std::thread has no Wine thread block,
// and Win32 calls from it fail), running a function object; joined by join()
// or at destruction.
class WinThread
{
public:
    WinThread() = default;
    template <class F>
    explicit WinThread(F f) : m_body(new std::function<void()>(f))
    {
        m_handle = ::CreateThread(nullptr, 0, &WinThread::Entry, m_body, 0, nullptr);
    }
    ~WinThread() { join(); }
    WinThread(const WinThread&) = delete;
    WinThread& operator=(const WinThread&) = delete;
    void join()
    {
        if (m_handle != nullptr) {
            ::WaitForSingleObject(m_handle, INFINITE);
            ::CloseHandle(m_handle);
            m_handle = nullptr;
        }
        delete m_body;
        m_body = nullptr;
    }

private:
    static DWORD WINAPI Entry(LPVOID param)
    {
        (*static_cast<std::function<void()>*>(param))();
        return 0;
    }
    std::function<void()>* m_body = nullptr;
    HANDLE m_handle = nullptr;
};

const char kShots[] = "/tmp/shots19/print1";

class PrintApp : public CWinApp
{
public:
    PrintApp() : CWinApp("OrvanePrintImagesDlgTest") {}
};

std::string Text(HWND window)
{
    char text[1024] = "";
    ::SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
}

std::string ControlText(HWND dialog, int id) { return Text(::GetDlgItem(dialog, id)); }

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

std::string ComboText(HWND dialog, int id)
{
    const HWND box = ::GetDlgItem(dialog, id);
    const int selected = (int)::SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return "";
    char text[256] = "";
    ::SendMessageA(box, CB_GETLBTEXT, selected, (LPARAM)text);
    return text;
}

// The index of the combo box item with this text; -1 when none.
int ComboIndexOf(HWND dialog, int id, const std::string& text)
{
    return (int)::SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
}

void Shell(const std::string& command)
{
    const int rc = system(command.c_str());
    (void)rc;
}

// Screenshots are grabbed as BMP by any thread and turned into PNG by the
// test's own thread (no process is started from a player thread).
void GrabShot(HWND window, const std::string& name)
{
    ::CreateDirectoryA("/tmp/shots19", nullptr);
    ::CreateDirectoryA(kShots, nullptr);
    uitest::SaveScreenArea(window, std::string(kShots) + "/" + name + ".bmp");
}

void ConvertShots()
{
    Shell(std::string("cd ") + kShots + " && for f in *.bmp; do [ -e \"$f\" ] && /usr/bin/convert \"$f\" \"${f%.bmp}.png\" && rm -f \"$f\"; done");
}

void SaveShot(HWND window, const std::string& name)
{
    GrabShot(window, name);
    ConvertShots();
}

POINT CentreOfControl(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A real click; from the test's own thread the messages are pumped after it.
void ClickAt(POINT at)
{
    uitest::Send(uitest::MouseMoveInput(CPoint(at.x - 3, at.y)));
    ::Sleep(20);
    uitest::Send(uitest::MouseMoveInput(CPoint(at.x, at.y)));
    ::Sleep(20);
    uitest::Send(uitest::ButtonInput(TRUE));
    ::Sleep(30);
    uitest::Send(uitest::ButtonInput(FALSE));
}

void ClickControl(HWND dialog, int id) { ClickAt(CentreOfControl(dialog, id)); }

void PressKey(WORD vk)
{
    uitest::Send(uitest::KeyInput(vk, TRUE));
    ::Sleep(20);
    uitest::Send(uitest::KeyInput(vk, FALSE));
}

void Type(const char* text) { uitest::TypeText(text); }

// Lets the input sent so far arrive: the test's own thread pumps its
// messages, a player thread waits for the dialog's thread to take them.
void Settle(bool testThread, DWORD ms)
{
    if (testThread)
        uitest::Pump(ms);
    else
        ::Sleep(ms);
}

// Clicks into an edit, empties it with the keyboard and types the text.
void RetypeEdit(HWND dialog, int id, const char* text, bool testThread = true)
{
    ClickControl(dialog, id);
    Settle(testThread, 150);
    PressKey(VK_END);
    for (int i = 0; i < 6; ++i)
        PressKey(VK_BACK);
    Settle(testThread, 100);
    Type(text);
}

struct WindowSearch
{
    const char* title;
    HWND except;
    HWND found;
};

BOOL CALLBACK MatchOwnWindow(HWND window, LPARAM param)
{
    WindowSearch* s = (WindowSearch*)param;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid != ::GetCurrentProcessId() || window == s->except || !::IsWindowVisible(window))
        return TRUE;
    if (s->title != nullptr && s->title[0] != '\0' && Text(window) != s->title)
        return TRUE;
    s->found = window;
    return FALSE;
}

// The visible top-level window of this process with the title (any title
// for null or ""), other than `except`; null when none.
HWND FindOwnWindow(const char* title, HWND except = nullptr)
{
    WindowSearch search = {title, except, nullptr};
    ::EnumWindows(MatchOwnWindow, (LPARAM)&search);
    return search.found;
}

// The text of a message box: its static texts joined.
std::string MessageBoxText(HWND box)
{
    std::string all;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = "";
        ::GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0)
            all += Text(child);
    }
    return all;
}

// Answers popups from another thread while the test's thread is held in
// their modal loops: for each expected title, in order, waits for it, keeps
// its text and a screenshot, and presses the key.
class PopupAnswerer
{
public:
    struct Step
    {
        std::string title;
        WORD key;
        std::string shot;  // screenshot name, empty for none
        // Keys pressed before the answering one: a virtual key, with Alt
        // held when its high bit is set.
        std::vector<WORD> before = {};
    };
    PopupAnswerer(HWND except, std::vector<Step> steps) : m_except(except), m_steps(std::move(steps))
    {
        m_thread.reset(new WinThread([this] { Run(); }));
    }
    ~PopupAnswerer()
    {
        m_stop = true;
        m_thread.reset();
        ConvertShots();
    }
    std::vector<std::string> texts;  // one per answered step
    std::vector<std::string> seenTitles;

private:
    void Run()
    {
        for (const Step& step : m_steps) {
            HWND popup = nullptr;
            const DWORD end = ::GetTickCount() + 15000;
            while (!m_stop && (int)(::GetTickCount() - end) < 0) {
                popup = FindOwnWindow(step.title.c_str(), m_except);
                if (popup != nullptr && ::IsWindowEnabled(popup))
                    break;
                popup = nullptr;
                ::Sleep(50);
            }
            if (popup == nullptr)
                return;
            ::Sleep(300);
            seenTitles.push_back(Text(popup));
            texts.push_back(MessageBoxText(popup));
            if (!step.shot.empty())
                GrabShot(popup, step.shot);
            ::SetForegroundWindow(popup);
            ::Sleep(100);
            for (WORD key : step.before) {
                if (key & 0x8000)
                    uitest::Chord(VK_MENU, key & 0x7FFF);
                else
                    PressKey(key);
                ::Sleep(150);
            }
            PressKey(step.key);
            const DWORD gone = ::GetTickCount() + 5000;
            while (::IsWindow(popup) && ::IsWindowVisible(popup) && (int)(::GetTickCount() - gone) < 0)
                ::Sleep(50);
        }
    }

    HWND m_except;
    std::vector<Step> m_steps;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<WinThread> m_thread;
};

// A modeless dialog on the screen, for checks between clicks.
struct OpenDialog
{
    explicit OpenDialog(CPrintImagesDlg& dialog) : dlg(dialog)
    {
        created = dlg.Create(CPrintImagesDlg::IDD, nullptr) != FALSE;
        if (created) {
            hwnd = dlg.GetSafeHwnd();
            ::SetWindowPos(hwnd, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
            ::SetForegroundWindow(hwnd);
            uitest::Pump(300);
        }
    }
    ~OpenDialog()
    {
        if (created && ::IsWindow(hwnd))
            dlg.DestroyWindow();
        uitest::Pump(50);
    }
    void Click(int id)
    {
        ClickControl(hwnd, id);
        uitest::Pump(250);
    }
    CPrintImagesDlg& dlg;
    bool created = false;
    HWND hwnd = nullptr;
};

std::string WriteSampleBmp(const char* name, int width, int height, COLORREF colour)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + name;
    return apptest::WriteBmp(path, width, height, colour) ? path : std::string();
}

int PrinterIndexOf(const CPrintImagesDlg& dlg, const std::string& name)
{
    for (int i = 0; i < dlg.m_printerCount; ++i)
        if (std::string((LPCSTR)dlg.PrinterName(i)) == name)
            return i;
    return -1;
}

// ---- Without a printer ----

class PrintImagesDialogWithoutPrinter : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(testprint::RemoveAllPrinters(), std::vector<std::string>()); }
};

TEST_F(PrintImagesDialogWithoutPrinter, OpensEmptyAndCannotPrint)
{
    PrintApp app;
    const std::string image = WriteSampleBmp("print1-red.bmp", 60, 40, RGB(200, 0, 0));
    Items items(image, 3);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;

    EXPECT_EQ(0, (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(-1, (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(nullptr, dlg.PrinterRecord(-1));
    EXPECT_EQ(nullptr, dlg.PrinterRecord(0));
    // Nothing to choose, and the dialog says why.
    EXPECT_EQ("No printer is installed", ControlText(h, IDC_PRINT_STATUS));
    EXPECT_EQ("", ControlText(h, IDC_PRINT_PAPER));
    EXPECT_EQ(0, dlg.m_paperWidth);
    EXPECT_EQ(0, dlg.m_paperHeight);
    EXPECT_FALSE(Enabled(h, IDOK));
    EXPECT_FALSE(Enabled(h, IDC_PRINT_PROPERTY)) << "no printer's settings to show";
    SaveShot(h, "no-printer");

    // Neither a click on the disabled "&Print" nor "Property" does anything.
    open.Click(IDOK);
    open.Click(IDC_PRINT_PROPERTY);
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_EQ(nullptr, FindOwnWindow("Error", h));
    uitest::Pump(300);  // a paint after the clicks keeps it off
    EXPECT_FALSE(Enabled(h, IDOK));
    // Choosing printer item "none" by keyboard changes nothing either.
    ClickControl(h, IDC_PRINT_PRINTER);
    uitest::Pump(200);
    PressKey(VK_ESCAPE);
    uitest::Pump(200);
    EXPECT_TRUE(::IsWindow(h));
}

// A printer installed while the program runs is listed, chosen and ready the
// next time the dialog opens; the notice is gone.
TEST_F(PrintImagesDialogWithoutPrinter, PrinterGainedMeanwhileIsThereAtTheNextOpening)
{
    PrintApp app;
    const std::string image = WriteSampleBmp("print1-red.bmp", 60, 40, RGB(200, 0, 0));
    Items items(image, 2);
    {
        CPrintImagesDlg dlg;
        dlg.m_items = &items.list;
        OpenDialog open(dlg);
        ASSERT_TRUE(open.created);
        EXPECT_EQ(0, (int)::SendDlgItemMessageA(open.hwnd, IDC_PRINT_PRINTER, CB_GETCOUNT, 0, 0));
        EXPECT_FALSE(Enabled(open.hwnd, IDOK));
    }
    testprint::TestPrinter printer;
    ASSERT_TRUE(printer.Installed());
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;
    EXPECT_EQ(1, (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(printer.Name(), ComboText(h, IDC_PRINT_PRINTER));
    EXPECT_EQ("Ready", ControlText(h, IDC_PRINT_STATUS));
    EXPECT_TRUE(Enabled(h, IDC_PRINT_PROPERTY));
    uitest::Pump(300);
    EXPECT_TRUE(Enabled(h, IDOK));
    SaveShot(h, "printer-gained");
    dlg.FreePrinterList();
}

TEST_F(PrintImagesDialogWithoutPrinter, NavigatesImagesAndSheets)
{
    PrintApp app;
    const std::string image = WriteSampleBmp("print1-red.bmp", 60, 40, RGB(200, 0, 0));
    Items items(image, 3);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;

    struct Expect
    {
        int click;  // 0: as opened
        const char* label;
        bool back, forward;
    };
    const Expect fullImage[] = {
        {0, "Page 1 of 3", false, true},
        {IDC_PRINT_NEXT, "Page 2 of 3", true, true},
        {IDC_PRINT_LAST, "Page 3 of 3", true, false},
        {IDC_PRINT_PREV, "Page 2 of 3", true, true},
        {IDC_PRINT_FIRST, "Page 1 of 3", false, true},
    };
    for (const Expect& e : fullImage) {
        if (e.click != 0)
            open.Click(e.click);
        EXPECT_EQ(e.label, ControlText(h, IDC_PRINT_PAGE_LABEL)) << e.click;
        EXPECT_EQ(e.back, Enabled(h, IDC_PRINT_FIRST)) << e.click;
        EXPECT_EQ(e.back, Enabled(h, IDC_PRINT_PREV)) << e.click;
        EXPECT_EQ(e.forward, Enabled(h, IDC_PRINT_NEXT)) << e.click;
        EXPECT_EQ(e.forward, Enabled(h, IDC_PRINT_LAST)) << e.click;
    }
    EXPECT_EQ("1", ControlText(h, IDC_PRINT_FROM));
    EXPECT_EQ("3", ControlText(h, IDC_PRINT_TO));
    EXPECT_FALSE(Enabled(h, IDC_PRINT_FROM));
    EXPECT_FALSE(Enabled(h, IDC_PRINT_ROWS));
    EXPECT_TRUE(Enabled(h, IDC_PRINT_STRETCH));

    // Three items on 3 x 3: one sheet, every button off.
    open.Click(IDC_PRINT_CONTACT_SHEET);
    EXPECT_EQ("Page 1 of 1", ControlText(h, IDC_PRINT_PAGE_LABEL));
    for (int id : {IDC_PRINT_FIRST, IDC_PRINT_PREV, IDC_PRINT_NEXT, IDC_PRINT_LAST})
        EXPECT_FALSE(Enabled(h, id)) << id;
    EXPECT_TRUE(Enabled(h, IDC_PRINT_ROWS));
    EXPECT_FALSE(Enabled(h, IDC_PRINT_STRETCH));
    EXPECT_FALSE(Enabled(h, IDC_PRINT_IMAGE_ALIGN));
    EXPECT_EQ("1", ControlText(h, IDC_PRINT_TO));
    EXPECT_EQ("3 Rows", ControlText(h, IDC_PRINT_ROWS_LABEL));
    EXPECT_EQ("3 Columns", ControlText(h, IDC_PRINT_COLUMNS_LABEL));

    // One item: all four buttons off in Full Image mode too.
    Items one(image, 1);
    CPrintImagesDlg single;
    single.m_items = &one.list;
    OpenDialog openSingle(single);
    ASSERT_TRUE(openSingle.created);
    for (int id : {IDC_PRINT_FIRST, IDC_PRINT_PREV, IDC_PRINT_NEXT, IDC_PRINT_LAST})
        EXPECT_FALSE(Enabled(openSingle.hwnd, id)) << id;
    EXPECT_EQ("Page 1 of 1", ControlText(openSingle.hwnd, IDC_PRINT_PAGE_LABEL));
}

TEST_F(PrintImagesDialogWithoutPrinter, RangeAboveTheItemsIsToldAndLowered)
{
    PrintApp app;
    const std::string image = WriteSampleBmp("print1-red.bmp", 60, 40, RGB(200, 0, 0));
    Items items(image, 3);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;

    open.Click(IDC_PRINT_PAGES_FROM);
    EXPECT_TRUE(Enabled(h, IDC_PRINT_TO));
    {
        PopupAnswerer answerer(h, {{"", VK_RETURN, "range-message"}});
        RetypeEdit(h, IDC_PRINT_TO, "5");
        uitest::PumpUntil([&] { return !answerer.texts.empty() && FindOwnWindow(nullptr, h) == nullptr; }, 30000);
        uitest::Pump(300);
        ASSERT_EQ(1u, answerer.texts.size());
        EXPECT_EQ("Please enter an integer between 1 and 3.", answerer.texts[0]);
    }
    EXPECT_EQ("3", ControlText(h, IDC_PRINT_TO));
    EXPECT_EQ(3, dlg.m_toPage);

    // From above to: lowered to to, quietly.
    RetypeEdit(h, IDC_PRINT_FROM, "3");
    uitest::Pump(200);
    RetypeEdit(h, IDC_PRINT_TO, "2");
    uitest::Pump(300);
    EXPECT_EQ("2", ControlText(h, IDC_PRINT_TO));
    EXPECT_EQ("2", ControlText(h, IDC_PRINT_FROM));
    EXPECT_EQ(nullptr, FindOwnWindow(nullptr, h));
}

// Tags read the file's creation date through the file system (local time)
// and the image's own facts.
TEST_F(PrintImagesDialogWithoutPrinter, TagsComeFromTheFileAndTheImage)
{
    const std::string path = WriteSampleBmp("print1-tags.bmp", 33, 21, RGB(10, 20, 30));
    ASSERT_FALSE(path.empty());
    // Created at noon UTC: the same day in any time zone. (Wine on Linux
    // keeps no birth time apart from the write time, so both are set.)
    SYSTEMTIME created = {2024, 3, 4, 7, 12, 0, 0, 0};
    FILETIME createdTime;
    ::SystemTimeToFileTime(&created, &createdTime);
    HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(::SetFileTime(file, &createdTime, nullptr, &createdTime));
    ::CloseHandle(file);

    CAppImage image;
    ASSERT_TRUE(image.LoadByExtension(path.c_str()));
    const CString name = path.substr(path.find_last_of('\\') + 1).c_str();
    ASSERT_EQ(CString("print1-tags.bmp"), name);

    const struct
    {
        const char* text;
        const CPxImage* image;
        const char* path;
        const char* expected;
    } cases[] = {
        {"<FileDate>", &image, path.c_str(), "03/07/24"},
        {"<FileTitle> <ImageWidth>x<ImageHeight> <ImageBpp> <ImageType>", &image, path.c_str(),
         "print1-tags 33x21 24 BMP"},
        {"<FileName>", nullptr, path.c_str(), "print1-tags.bmp"},
        {"<FileDate>|<ImageWidth>", nullptr, "C:\\no\\such\\pic.png", "<FileDate>|<ImageWidth>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.expected),
                  std::string((LPCSTR)CPrintImagesDlg::ExpandTags(c.text, c.path, c.image)))
            << c.text;
    EXPECT_EQ(std::string("2 / 3"),
              std::string((LPCSTR)CPrintImagesDlg::ExpandPageTags("<PageNumber> / <PageCount>", 2, 3)));
}

// ---- With the test printer ----

class PrintImagesDialogWithPrinter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.Installed());
        image = WriteSampleBmp("print1-blue.bmp", 120, 80, RGB(0, 60, 200));
        ASSERT_FALSE(image.empty());
    }
    PrintApp app;
    testprint::TestPrinter printer;
    std::string image;
};

TEST_F(PrintImagesDialogWithPrinter, PapersAndPageAreaComeFromTheDriver)
{
    CPrintImagesDlg dlg;  // no window: the services alone
    ASSERT_TRUE(dlg.EnumeratePrinters());
    const int index = PrinterIndexOf(dlg, printer.Name());
    ASSERT_GE(index, 0);
    EXPECT_EQ(index, dlg.DefaultPrinterIndex());
    PRINTER_INFO_2A* record = dlg.PrinterRecord(index);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->pDevMode);
    EXPECT_EQ("Ready", std::string((LPCSTR)CPrintImagesDlg::PrinterStatusText(record->Status)));

    HDC printerDc = ::CreateDCA(record->pDriverName, record->pPrinterName, nullptr, record->pDevMode);
    ASSERT_NE(nullptr, printerDc);
    ASSERT_EQ(600, ::GetDeviceCaps(printerDc, LOGPIXELSX));

    struct Case
    {
        short paper, orientation;
        const char* name;
        int width, height, printableWidth, printableHeight;
    };
    const Case cases[] = {
        {DMPAPER_LETTER, DMORIENT_PORTRAIT, "US Letter", 5100, 6600, 4500, 6000},
        {DMPAPER_LETTER, DMORIENT_LANDSCAPE, "US Letter", 6600, 5100, 6000, 4500},
        {DMPAPER_A4, DMORIENT_PORTRAIT, "A4", 4958, 7015, 4358, 6415},
        {DMPAPER_LEGAL, DMORIENT_PORTRAIT, "", 0, 0, -600, -600},  // not in the driver's list
    };
    const DEVMODEA saved = *record->pDevMode;
    for (const Case& c : cases) {
        record->pDevMode->dmPaperSize = c.paper;
        record->pDevMode->dmOrientation = c.orientation;
        EXPECT_EQ(c.name, std::string((LPCSTR)dlg.PaperName(index))) << c.paper;
        dlg.ComputePageArea(index, printerDc);
        EXPECT_EQ(c.width, dlg.m_paperWidth) << c.paper << " " << c.orientation;
        EXPECT_EQ(c.height, dlg.m_paperHeight) << c.paper << " " << c.orientation;
        EXPECT_EQ(c.printableWidth, dlg.m_printableWidth) << c.paper << " " << c.orientation;
        EXPECT_EQ(c.printableHeight, dlg.m_printableHeight) << c.paper << " " << c.orientation;
        EXPECT_FLOAT_EQ(300.0f, dlg.m_marginPixels[0]);
        EXPECT_FLOAT_EQ(300.0f, dlg.m_marginPixels[3]);
    }
    *record->pDevMode = saved;
    ::DeleteDC(printerDc);

    // A record without a device mode has no paper and no page.
    DEVMODEA* devMode = record->pDevMode;
    record->pDevMode = nullptr;
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ("", std::string((LPCSTR)dlg.PaperName(index)));
    dlg.ComputePageArea(index, screen);
    EXPECT_EQ(0, dlg.m_paperWidth);
    EXPECT_EQ(0, dlg.m_paperHeight);
    record->pDevMode = devMode;
    ::ReleaseDC(nullptr, screen);
    dlg.FreePrinterList();
    EXPECT_EQ(nullptr, dlg.PrinterRecord(0));
}

TEST_F(PrintImagesDialogWithPrinter, OpensOnTheDefaultPrinterAndPagesContactSheets)
{
    Items items(image, 20);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;

    EXPECT_EQ(printer.Name(), ComboText(h, IDC_PRINT_PRINTER));
    const int selected = (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    EXPECT_EQ((DWORD_PTR)dlg.PrinterRecord(selected),
              (DWORD_PTR)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETITEMDATA, selected, 0));
    EXPECT_EQ("Ready", ControlText(h, IDC_PRINT_STATUS));
    EXPECT_EQ("US Letter", ControlText(h, IDC_PRINT_PAPER));
    EXPECT_EQ("1", ControlText(h, IDC_PRINT_COPIES));
    // In the printer's pixels, which the preview lays its page out in.
    EXPECT_EQ(5100, dlg.m_paperWidth);
    EXPECT_TRUE(Enabled(h, IDOK));
    EXPECT_EQ("Page 1 of 20", ControlText(h, IDC_PRINT_PAGE_LABEL));
    SaveShot(h, "full-image");

    // 20 items on 3 x 3: three sheets; at the last one, rows to 20 leave one.
    open.Click(IDC_PRINT_CONTACT_SHEET);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(h, IDC_PRINT_CONTACT_SHEET));
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(h, IDC_PRINT_FULL_IMAGE));
    EXPECT_EQ("Page 1 of 3", ControlText(h, IDC_PRINT_PAGE_LABEL));
    EXPECT_EQ("3", ControlText(h, IDC_PRINT_TO));
    open.Click(IDC_PRINT_LAST);
    EXPECT_EQ("Page 3 of 3", ControlText(h, IDC_PRINT_PAGE_LABEL));
    EXPECT_EQ(3, dlg.m_currentSheet);
    SaveShot(h, "contact-sheet");
    ClickControl(h, IDC_PRINT_ROWS);
    uitest::Pump(150);
    PressKey(VK_END);
    uitest::Pump(300);
    EXPECT_EQ("20 Rows", ControlText(h, IDC_PRINT_ROWS_LABEL));
    EXPECT_EQ("Page 1 of 1", ControlText(h, IDC_PRINT_PAGE_LABEL));
    EXPECT_EQ(1, dlg.m_currentSheet);
    EXPECT_EQ(1, dlg.m_sheetCount);
    EXPECT_FALSE(Enabled(h, IDC_PRINT_LAST));
    // Columns down to 1 by keyboard: 20 x 1 holds all 20 again.
    ClickControl(h, IDC_PRINT_COLUMNS);
    uitest::Pump(150);
    PressKey(VK_HOME);
    uitest::Pump(300);
    EXPECT_EQ("1 Columns", ControlText(h, IDC_PRINT_COLUMNS_LABEL));
    EXPECT_EQ("Page 1 of 1", ControlText(h, IDC_PRINT_PAGE_LABEL));
    EXPECT_TRUE(Enabled(h, IDOK));
}

TEST_F(PrintImagesDialogWithPrinter, ChoosingAnotherPrinterShowsItsPaper)
{
    testprint::TestPrinter second("Orvane A4 Printer");  // now the default
    ASSERT_TRUE(second.Installed());
    ASSERT_TRUE(testprint::SetPrinterPaper(second.Name(), DMPAPER_A4));
    Items items(image, 2);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;
    const int first = ComboIndexOf(h, IDC_PRINT_PRINTER, printer.Name());
    ASSERT_GE(first, 0) << "both test printers are listed";
    ASSERT_GE(ComboIndexOf(h, IDC_PRINT_PRINTER, second.Name()), 0);
    EXPECT_EQ(testprint::PrinterNames().size(), (size_t)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCOUNT, 0, 0))
        << "each printer once";
    EXPECT_EQ(second.Name(), ComboText(h, IDC_PRINT_PRINTER));
    EXPECT_EQ("A4", ControlText(h, IDC_PRINT_PAPER));
    const int a4Height = dlg.m_paperHeight;

    // The other one, picked from the drop-down list with the keyboard.
    const int selected = (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    open.Click(IDC_PRINT_PRINTER);
    for (int step = selected; step != first; step += first > selected ? 1 : -1)
        PressKey(first > selected ? VK_DOWN : VK_UP);
    PressKey(VK_RETURN);
    uitest::Pump(400);
    EXPECT_EQ(printer.Name(), ComboText(h, IDC_PRINT_PRINTER));
    EXPECT_EQ("US Letter", ControlText(h, IDC_PRINT_PAPER));
    EXPECT_EQ("Ready", ControlText(h, IDC_PRINT_STATUS));
    EXPECT_LT(dlg.m_paperHeight, a4Height);  // Letter is shorter than A4
    EXPECT_TRUE(Enabled(h, IDOK));
}

TEST_F(PrintImagesDialogWithPrinter, CellsWithoutRoomDisablePrintUntilFullImage)
{
    Items items(image, 4);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    // A header taller than the page leaves the contact sheet no room.
    dlg.m_headerBlock.enabled = 1;
    dlg.m_headerBlock.text = "Header";
    dlg.m_headerBlock.font.lfHeight = -3000;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;
    EXPECT_TRUE(Enabled(h, IDOK));
    open.Click(IDC_PRINT_CONTACT_SHEET);
    uitest::Pump(300);
    EXPECT_FALSE(Enabled(h, IDOK));
    SaveShot(h, "valid-values");
    open.Click(IDC_PRINT_FULL_IMAGE);
    uitest::Pump(300);
    EXPECT_TRUE(Enabled(h, IDOK));
}

TEST_F(PrintImagesDialogWithPrinter, PropertyLetsTheDriverChangeACopyWithTheCopies)
{
    Items items(image, 2);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;
    const int selected = (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    ASSERT_GE(selected, 0);
    PRINTER_INFO_2A* record = dlg.PrinterRecord(selected);
    const BYTE* blockStart = (const BYTE*)dlg.m_printers;
    const BYTE* blockEnd = blockStart + ::GlobalSize(dlg.m_printers);

    RetypeEdit(h, IDC_PRINT_COPIES, "3");
    uitest::Pump(200);
    {
        // In the driver's own dialog: the next paper (A4) and landscape.
        PopupAnswerer answerer(h, {{std::string(), VK_RETURN, "driver-properties", {VK_DOWN, 0x8000 | 'L'}}});
        ClickControl(h, IDC_PRINT_PROPERTY);
        uitest::PumpUntil([&] { return !answerer.seenTitles.empty() && FindOwnWindow(nullptr, h) == nullptr; },
                          20000);
        uitest::Pump(300);
        ASSERT_EQ(1u, answerer.seenTitles.size()) << "the driver's dialog did not show";
    }
    ASSERT_NE(nullptr, record->pDevMode);
    const BYTE* devMode = (const BYTE*)record->pDevMode;
    EXPECT_TRUE(devMode < blockStart || devMode >= blockEnd) << "the enumerated block was written";
    EXPECT_EQ(3, record->pDevMode->dmCopies);
    EXPECT_EQ("3", ControlText(h, IDC_PRINT_COPIES));
    EXPECT_EQ(DMPAPER_A4, record->pDevMode->dmPaperSize);
    EXPECT_EQ(DMORIENT_LANDSCAPE, record->pDevMode->dmOrientation);
    // The dialog shows the driver's choice at once: paper and page area.
    EXPECT_EQ("A4", ControlText(h, IDC_PRINT_PAPER));
    EXPECT_GT(dlg.m_paperWidth, dlg.m_paperHeight);
    EXPECT_EQ(dlg.m_paperWidth - (int)(dlg.m_marginPixels[0] + dlg.m_marginPixels[1]), dlg.m_printableWidth);

    // A job context made from the changed device mode sees the copies.
    HDC dc = ::CreateDCA(record->pDriverName, record->pPrinterName, nullptr, record->pDevMode);
    EXPECT_NE(nullptr, dc);
    if (dc != nullptr)
        ::DeleteDC(dc);
}

TEST_F(PrintImagesDialogWithPrinter, FontHeightsGoThroughThePrinterResolution)
{
    Items items(image, 1);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;
    OpenDialog open(dlg);
    ASSERT_TRUE(open.created);
    const HWND h = open.hwnd;

    open.Click(IDC_PRINT_USE_TEXT);
    ASSERT_TRUE(Enabled(h, IDC_PRINT_FONT));
    {
        PopupAnswerer answerer(h, {{"Font", VK_RETURN, "font-dialog"}});
        ClickControl(h, IDC_PRINT_FONT);
        uitest::PumpUntil([&] { return !answerer.seenTitles.empty() && FindOwnWindow(nullptr, h) == nullptr; },
                          20000);
        uitest::Pump(300);
        ASSERT_EQ(1u, answerer.seenTitles.size()) << "no font dialog";
    }
    // -9 at 96 dpi is 6.75 points on the 600 dpi printer too: the dialog,
    // which knows the face (Arial stands for DejaVu Sans in the test
    // prefixes), opens at that size and gives it back as a 96 dpi height,
    // not a printer-pixel one (-56) nor its point size read at 96 dpi.
    EXPECT_LE(dlg.m_captionBlock.font.lfHeight, -8);
    EXPECT_GE(dlg.m_captionBlock.font.lfHeight, -10);

    // A printer whose context cannot be made: the last-error box, then the
    // font dialog on the screen's context.
    const int selected = (int)::SendDlgItemMessageA(h, IDC_PRINT_PRINTER, CB_GETCURSEL, 0, 0);
    PRINTER_INFO_2A* record = dlg.PrinterRecord(selected);
    ASSERT_NE(nullptr, record);
    char missing[] = "Orvane Missing Printer";
    char noDriver[] = "Orvane Missing Driver";
    LPSTR name = record->pPrinterName, driver = record->pDriverName;
    record->pPrinterName = missing;
    record->pDriverName = noDriver;
    {
        PopupAnswerer answerer(h, {{"Error", VK_RETURN, "font-error"}, {"Font", VK_ESCAPE, ""}});
        ClickControl(h, IDC_PRINT_FONT);
        uitest::PumpUntil([&] { return answerer.seenTitles.size() == 2 && FindOwnWindow(nullptr, h) == nullptr; },
                          20000);
        uitest::Pump(300);
        ASSERT_EQ(2u, answerer.seenTitles.size());
        EXPECT_EQ("Error", answerer.seenTitles[0]);
        EXPECT_FALSE(answerer.texts[0].empty());
    }
    record->pPrinterName = name;
    record->pDriverName = driver;
}

// What "&Print" hands the job, chosen with clicks and keys in the modal dialog.
TEST_F(PrintImagesDialogWithPrinter, PrintTakesTheChosenSettings)
{
    Items items(image, 5);
    CPrintImagesDlg dlg;
    dlg.m_items = &items.list;

    std::atomic<bool> done(false);
    std::string headerAlignment, headerText, captionText, captionAfter;
    WinThread player([&] {
        HWND h = nullptr;
        for (int i = 0; i < 300 && h == nullptr; ++i) {
            ::Sleep(50);
            h = FindOwnWindow("Print");
        }
        if (h == nullptr) {
            done = true;
            return;
        }
        ::Sleep(400);
        ::SetForegroundWindow(h);
        ClickControl(h, IDC_PRINT_PAGES_FROM);
        ::Sleep(200);
        RetypeEdit(h, IDC_PRINT_TO, "3", false);
        ::Sleep(200);
        RetypeEdit(h, IDC_PRINT_FROM, "2", false);
        ::Sleep(200);
        // Caption: on, left-aligned, with a tag from the Insert menu.
        ClickControl(h, IDC_PRINT_USE_TEXT);
        ::Sleep(200);
        ClickControl(h, IDC_PRINT_TEXT_ALIGN);
        ::Sleep(300);
        PressKey(VK_HOME);
        PressKey(VK_RETURN);
        ::Sleep(200);
        ClickControl(h, IDC_PRINT_INSERT);
        ::Sleep(400);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ::Sleep(300);
        captionText = ControlText(h, IDC_PRINT_TEXT);
        // Header: its own alignment and text, the page tags' menu.
        ClickControl(h, IDC_PRINT_HEADER);
        ::Sleep(300);
        headerAlignment = ComboText(h, IDC_PRINT_TEXT_ALIGN);
        headerText = ControlText(h, IDC_PRINT_TEXT);
        ClickControl(h, IDC_PRINT_USE_TEXT);
        ::Sleep(200);
        ClickControl(h, IDC_PRINT_INSERT);
        ::Sleep(400);
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ::Sleep(300);
        ClickControl(h, IDC_PRINT_CAPTION);
        ::Sleep(300);
        captionAfter = ControlText(h, IDC_PRINT_TEXT);
        ClickControl(h, IDC_PRINT_IMAGE_ALIGN);
        ::Sleep(300);
        PressKey(VK_END);
        PressKey(VK_RETURN);
        ::Sleep(300);
        GrabShot(h, "before-print");
        ClickControl(h, IDOK);
        done = true;
    });
    const INT_PTR result = dlg.DoModal();
    player.join();
    ConvertShots();
    ASSERT_EQ(IDOK, (int)result);

    EXPECT_EQ("<FileName>", captionText);
    EXPECT_EQ("Center", headerAlignment);
    EXPECT_EQ("", headerText);
    EXPECT_EQ("<FileName>", captionAfter);
    EXPECT_EQ(1, g_printContinue);
    const int index = PrinterIndexOf(dlg, printer.Name());
    EXPECT_EQ(index, dlg.m_printerIndex);
    EXPECT_EQ(dlg.PrinterRecord(index), dlg.m_printer);
    EXPECT_EQ(2, dlg.m_fromPage);
    EXPECT_EQ(3, dlg.m_toPage);
    EXPECT_EQ(0, (int)dlg.m_printAll);
    EXPECT_EQ(1, (int)dlg.m_fullImage);
    EXPECT_EQ(8, dlg.m_alignment);
    EXPECT_EQ(3, dlg.m_rows);
    EXPECT_EQ(3, dlg.m_columns);
    ASSERT_NE(nullptr, dlg.m_printer);
    ASSERT_NE(nullptr, dlg.m_printer->pDevMode);
    EXPECT_EQ(dlg.m_printer->pDevMode->dmCopies, dlg.m_copies);  // the printer's own copies
    EXPECT_EQ(1, (int)dlg.m_captionBlock.enabled);
    EXPECT_EQ(0, dlg.m_captionBlock.alignment);
    EXPECT_EQ("<FileName>", std::string((LPCSTR)dlg.m_captionBlock.text));
    EXPECT_EQ(1, (int)dlg.m_headerBlock.enabled);
    EXPECT_EQ(1, dlg.m_headerBlock.alignment);
    EXPECT_EQ("<PageCount>", std::string((LPCSTR)dlg.m_headerBlock.text));
    EXPECT_EQ(0, (int)dlg.m_footerBlock.enabled);
    dlg.FreePrinterList();

    // Print All on a contact sheet takes every sheet.
    CPrintImagesDlg sheet;
    sheet.m_items = &items.list;
    WinThread player2([&] {
        HWND h = nullptr;
        for (int i = 0; i < 300 && h == nullptr; ++i) {
            ::Sleep(50);
            h = FindOwnWindow("Print");
        }
        if (h == nullptr)
            return;
        ::Sleep(400);
        ::SetForegroundWindow(h);
        ClickControl(h, IDC_PRINT_CONTACT_SHEET);
        ::Sleep(200);
        ClickControl(h, IDC_PRINT_COLUMNS);  // focus, then down to 1 column
        ::Sleep(200);
        PressKey(VK_HOME);
        ::Sleep(200);
        ClickControl(h, IDOK);
    });
    ASSERT_EQ(IDOK, (int)sheet.DoModal());
    player2.join();
    EXPECT_EQ(0, (int)sheet.m_fullImage);
    EXPECT_EQ(1, sheet.m_columns);
    EXPECT_EQ(2, sheet.m_sheetCount);  // 5 items on 3 x 1
    EXPECT_EQ(1, sheet.m_fromPage);
    EXPECT_EQ(2, sheet.m_toPage);
    sheet.FreePrinterList();
}

}  // namespace
