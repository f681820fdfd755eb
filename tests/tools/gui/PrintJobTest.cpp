// The print job through Wine's PostScript driver to a test printer: pages,
// document title, header, footer and caption texts read back from the job
// file, a solid image where the layout puts it on a Ghostscript render, page
// ranges, copies, contact sheets, Cancel from the progress window with a
// real click, no printer, the image cache's cap, and DrawImageCell on a
// bitmap.
#include "tests/tools/BatchTestSupport.h"
#include "tests/tools/gui/PrintTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "app/ThumbnailItem.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "res/print_ids.h"
#include "res/print_job_ids.h"
#include "tests/ui/InputSupport.h"
#include "tests/SampleNames.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/gui/PrintCommand.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"
#include "tools/gui/PrintProgressDlg.h"
#include "tools/gui/ToolRunScope.h"

namespace {

using batchtest::Magick;
using batchtest::Quote;
using batchtest::ReadRgb;
using batchtest::Rgb;
using batchtest::RunShell;
using batchtest::ScratchDir;
using testprint::Items;

const char kShots[] = "/tmp/shots19/print2";

class PrintApp : public CWinApp
{
public:
    PrintApp() : CWinApp("OrvanePrintJobTest") {}
};

// Solid PNGs made by ImageMagick: name i is "img<i>.png".
void MakeSolidImages(ScratchDir& dir, Items& items, int count, const char* size = "600x300", int dpi = 300,
                     const char* colour = "red")
{
    for (int i = 1; i <= count; ++i) {
        const std::string file = dir.Unix("img" + std::to_string(i) + ".png");
        // PNG24 keeps the solid picture at 24 bits per pixel, as a photo is.
        Magick("/usr/bin/convert -size " + std::string(size) + " xc:" + colour +
               " -units PixelsPerInch -density " + std::to_string(dpi) + " PNG24:" + Quote(file));
        items.Add(dir.Win("img" + std::to_string(i) + ".png"));
    }
}

// A dialog object filled as "&Print" leaves it, without its window: the
// first printer (the test printer), Letter paper, Full Image, all pages.
void PrepareDialog(CPrintImagesDlg& dlg, Items& items, const std::string& printer)
{
    dlg.m_items = &items.list;
    ASSERT_TRUE(dlg.EnumeratePrinters());
    dlg.m_printerIndex = -1;
    for (int i = 0; i < dlg.m_printerCount; ++i)
        if (printer == (LPCSTR)dlg.PrinterName(i))
            dlg.m_printerIndex = i;
    ASSERT_GE(dlg.m_printerIndex, 0) << printer;
    dlg.m_printer = dlg.PrinterRecord(dlg.m_printerIndex);
    dlg.m_copies = 1;
    dlg.m_fullImage = 1;
    dlg.m_fromPage = 1;
    dlg.m_toPage = (int)items.list.size();
    dlg.m_alignment = 0;
    dlg.m_stretch = 0;
    dlg.m_rows = 3;
    dlg.m_columns = 3;
}

void SetBlock(PrintTextBlock& block, const char* text)
{
    block.enabled = 1;
    block.text = text;
}

// Runs the job thread to its end.
void PrintDirect(CPrintImagesDlg& dlg)
{
    g_printContinue = 1;
    HANDLE thread = ::CreateThread(nullptr, 0, PrintImagesThread, &dlg, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 120000));
    ::CloseHandle(thread);
    EXPECT_EQ(0, g_printContinue);
    EXPECT_EQ(1, g_printDone);
}

class PrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The jobs and their renderings are kept there to look at.
        RunShell(std::string("mkdir -p ") + kShots);
        ASSERT_TRUE(m_printer.Installed());
        ASSERT_TRUE(testprint::SetPrinterPaper(m_printer.Name(), DMPAPER_LETTER));
        m_printer.ClearJob();
    }
    void TearDown() override { ClearPrintImageCache(); }

    PrintApp m_app;
    testprint::TestPrinter m_printer;
};

TEST_F(PrintJobTest, FullImagePagesCarryHeaderFooterAndCaption)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 2);
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    SetBlock(dlg.m_headerBlock, "<FileTitle> <PageNumber>/<PageCount>");
    SetBlock(dlg.m_footerBlock, "<FileName>");
    SetBlock(dlg.m_captionBlock, "<FileTitle>");
    PrintDirect(dlg);

    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job));
    if (FILE* f = fopen((std::string(kShots) + "/full-image-job.ps").c_str(), "wb")) {
        fwrite(job.raw.data(), 1, job.raw.size(), f);
        fclose(f);
    }
    EXPECT_EQ("Velmora printing", job.title);
    EXPECT_EQ(2, job.pageCount);
    EXPECT_EQ(0, job.copiesTicket);
    // Header and footer take the page tags only; the caption the file's.
    EXPECT_EQ((std::vector<std::string>{"<FileTitle> 1/2", "<FileName>", "img1"}), job.TextsOnPage(1));
    EXPECT_EQ((std::vector<std::string>{"<FileTitle> 2/2", "<FileName>", "img2"}), job.TextsOnPage(2));
    // Letter at 600 dpi with half-inch margins.
    EXPECT_EQ(5100, dlg.m_paperWidth);
    EXPECT_EQ(6600, dlg.m_paperHeight);
    EXPECT_EQ(4500, dlg.m_printableWidth);
    // The fonts grew to the printer's resolution: -9 at 96 dpi is -56 at 600.
    EXPECT_EQ(-56, dlg.m_headerBlock.font.lfHeight);
    m_printer.RenderPng(1, std::string(kShots) + "/full-image-page.png", 60);
}

// The texts of a job as Ghostscript reads them back from its glyphs: one
// string for each line of the sheets, trimmed. A letter printed as the
// font's missing-glyph box reads as a zero, taken as a blank.
std::vector<std::string> PrintedLines(const std::string& jobPath)
{
    std::string out;
    EXPECT_EQ(0, RunShell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- " + Quote(jobPath), &out))
        << out;
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        static const char kBlank[] = {' ', '\r', '\0'};
        const std::string blank(kBlank, sizeof kBlank);
        line.erase(0, line.find_first_not_of(blank));
        line.erase(line.find_last_not_of(blank) + 1);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// A printed line as the name it stands for: right-to-left letters come in
// the order they stand on paper and Arabic in the forms a letter takes at
// its place in the word; read back in the order they are written, as the
// letters themselves.
std::string AsWritten(const std::string& printed)
{
    std::vector<WCHAR> units(printed.size() + 1);
    units.resize(::MultiByteToWideChar(CP_UTF8, 0, printed.data(), (int)printed.size(), units.data(), (int)units.size()));
    const bool rightToLeft = std::any_of(units.begin(), units.end(), [](WCHAR c) {
        return (c >= 0x0590 && c < 0x0800) || (c >= 0xFB1D && c < 0xFF00);
    });
    if (rightToLeft)
        std::reverse(units.begin(), units.end());
    std::vector<WCHAR> letters(units.size() * 4 + 8);
    const int n = ::NormalizeString(NormalizationKC, units.data(), (int)units.size(), letters.data(), (int)letters.size());
    letters.resize((std::max)(0, n));
    std::string utf8(letters.size() * 4 + 1, '\0');
    utf8.resize(::WideCharToMultiByte(CP_UTF8, 0, letters.data(), (int)letters.size(), &utf8[0], (int)utf8.size(),
                                      nullptr, nullptr));
    return utf8;
}

// A picture named in each script, printed with its name as the header and
// the footer, typed, and as the caption, from the file's name: the sheet
// carries the name's letters three times. Characters outside the Basic
// Multilingual Plane print as boxes (README.md says why).
TEST_F(PrintJobTest, NamesInEveryScriptPrintTheirLetters)
{
    for (const SampleName& name : kSampleNames) {
        SCOPED_TRACE(name.language);
        ScratchDir dir;
        Items items;
        const std::string file = std::string(name.text) + ".png";
        Magick("/usr/bin/convert -size 600x300 xc:red -units PixelsPerInch -density 300 PNG24:" +
               Quote(dir.Unix(file)));
        items.Add(dir.Win(file));
        CPrintImagesDlg dlg;
        PrepareDialog(dlg, items, m_printer.Name());
        SetBlock(dlg.m_headerBlock, name.text);
        SetBlock(dlg.m_footerBlock, name.text);
        SetBlock(dlg.m_captionBlock, "<FileTitle>");
        m_printer.ClearJob();
        PrintDirect(dlg);

        testprint::PrintJobFile job;
        ASSERT_TRUE(m_printer.WaitForJob(job));
        const std::string shot = std::string(kShots) + "/names-" + name.language;
        if (FILE* f = fopen((shot + ".ps").c_str(), "wb")) {
            fwrite(job.raw.data(), 1, job.raw.size(), f);
            fclose(f);
        }
        m_printer.RenderPng(1, shot + ".png", 60);
        std::string expected = name.text;
        if (expected.size() >= 4 && (unsigned char)expected[expected.size() - 4] >= 0xF0)
            expected = expected.substr(0, expected.size() - 4);
        expected.erase(expected.find_last_not_of(' ') + 1);
        std::vector<std::string> read;
        for (const std::string& line : PrintedLines(m_printer.JobPath()))
            read.push_back(AsWritten(line));
        EXPECT_EQ(std::vector<std::string>(3, expected), read);
    }
}

// The red box of a render: its bounding box in render pixels.
struct Box
{
    int left = -1, top = -1, right = -1, bottom = -1;
};
Box RedBox(const Rgb& image)
{
    const RECT r = testprint::BoundingBox(image.width, image.height, [&](int x, int y) {
        const uint8_t* p = image.At(x, y);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    });
    Box box;
    box.left = r.left;
    box.top = r.top;
    box.right = r.right;
    box.bottom = r.bottom;
    return box;
}

TEST_F(PrintJobTest, SolidImageLandsWhereTheLayoutPutsIt)
{
    // Rendered at 60 dpi, one render pixel is ten printer pixels.
    struct Case {
        int alignment;
        bool stretch;
        Box expected;  // printer pixels / 10
    } cases[] = {
        // 600 x 300 at natural size, centred in 4500 x 6000 at (300, 300).
        {4, false, {225, 315, 285, 345}},
        // bottom-right
        {8, false, {420, 600, 480, 630}},
        // stretched to the width (4500 x 2250), top
        {0, true, {30, 30, 480, 255}},
    };
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 1);
    for (const Case& c : cases) {
        m_printer.ClearJob();
        CPrintImagesDlg dlg;
        PrepareDialog(dlg, items, m_printer.Name());
        dlg.m_alignment = c.alignment;
        dlg.m_stretch = c.stretch;
        PrintDirect(dlg);
        testprint::PrintJobFile job;
        ASSERT_TRUE(m_printer.WaitForJob(job));
        ASSERT_EQ(1, job.pageCount);
        const std::string png = std::string(kShots) + "/solid-a" + std::to_string(c.alignment) + ".png";
        ASSERT_TRUE(m_printer.RenderPng(1, png, 60));
        const Rgb render = ReadRgb(png);
        ASSERT_EQ(510, render.width);
        const Box box = RedBox(render);
        EXPECT_NEAR(c.expected.left, box.left, 1) << "alignment " << c.alignment;
        EXPECT_NEAR(c.expected.top, box.top, 1) << "alignment " << c.alignment;
        EXPECT_NEAR(c.expected.right, box.right, 1) << "alignment " << c.alignment;
        EXPECT_NEAR(c.expected.bottom, box.bottom, 1) << "alignment " << c.alignment;
    }
}

// A real click on a control of a dialog this thread runs, taken before the
// next step.
void ClickDialogControl(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    uitest::Send(uitest::MouseMoveInput(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    uitest::Pump(50);
    uitest::Send(uitest::ButtonInput(TRUE));
    uitest::Send(uitest::ButtonInput(FALSE));
    uitest::Pump(400);
}

// The preview shows the page the job prints: the images at the same places
// of the sheet and at the same size, for a photo larger than a screen's
// A4 page and for a contact sheet of small prints, both under a header and
// above a footer. The preview is read from the screen, the page from a
// Ghostscript render of the job, and the two are put side by side.
TEST_F(PrintJobTest, PreviewShowsThePageTheJobPrints)
{
    const struct {
        const char* name;
        bool contact;
        int count;
        const char* size;
        int dpi;
    } cases[] = {{"full-image", false, 1, "1680x1120", 96}, {"contact-sheet", true, 5, "150x100", 300}};
    ASSERT_TRUE(testprint::SetPrinterPaper(m_printer.Name(), DMPAPER_A4));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_printer.ClearJob();
        ScratchDir dir;
        Items items;
        MakeSolidImages(dir, items, c.count, c.size, c.dpi);
        CPrintImagesDlg dlg;
        dlg.m_items = &items.list;
        SetBlock(dlg.m_headerBlock, "Holiday <PageNumber>");
        SetBlock(dlg.m_footerBlock, "Footer");
        ASSERT_TRUE(dlg.Create(CPrintImagesDlg::IDD, nullptr));
        const HWND h = dlg.GetSafeHwnd();
        ::SetWindowPos(h, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(h);
        uitest::Pump(500);
        if (c.contact)
            ClickDialogControl(h, IDC_PRINT_CONTACT_SHEET);
        ASSERT_EQ(c.contact ? BST_CHECKED : BST_UNCHECKED, ::IsDlgButtonChecked(h, IDC_PRINT_CONTACT_SHEET));
        const std::string base = std::string(kShots) + "/agree-" + c.name;
        ASSERT_TRUE(uitest::SaveScreenArea(::GetDlgItem(h, IDC_PRINT_PREVIEW), base + "-preview.bmp"));
        RunShell("/usr/bin/convert " + Quote(base + "-preview.bmp") + " " + Quote(base + "-preview.png"));
        ClickDialogControl(h, IDOK);  // "&Print" freezes the settings
        EXPECT_FALSE(::IsWindowVisible(h)) << "\"&Print\" did not take the settings";
        PrintDirect(dlg);
        dlg.DestroyWindow();
        testprint::PrintJobFile job;
        ASSERT_TRUE(m_printer.WaitForJob(job)) << m_printer.JobSummary();
        ASSERT_EQ(1, job.pageCount);
        ASSERT_TRUE(m_printer.RenderPng(1, base + "-page.png", 100));

        const Rgb preview = ReadRgb(base + "-preview.png");
        const Rgb page = ReadRgb(base + "-page.png");
        ASSERT_GT(preview.width, 0);
        ASSERT_GT(page.width, 0);
        const RECT sheet = testprint::BoundingBox(preview.width, preview.height, [&](int x, int y) {
            const uint8_t* p = preview.At(x, y);
            return p[0] == 255 && p[1] == 255 && p[2] == 255;
        });
        ASSERT_GE(sheet.left, 0) << "no sheet in the preview";
        const Box shown = RedBox(preview);
        const Box printed = RedBox(page);
        ASSERT_GE(printed.left, 0) << "nothing red on the printed page";
        ASSERT_GE(shown.left, 0) << "nothing red in the preview";
        // The printed box carried onto the preview's sheet.
        const double sx = (double)(sheet.right - sheet.left) / page.width;
        const double sy = (double)(sheet.bottom - sheet.top) / page.height;
        EXPECT_NEAR(sheet.left + printed.left * sx, shown.left, 2);
        EXPECT_NEAR(sheet.top + printed.top * sy, shown.top, 2);
        EXPECT_NEAR(sheet.left + printed.right * sx, shown.right, 2);
        EXPECT_NEAR(sheet.top + printed.bottom * sy, shown.bottom, 2);
        RunShell("/usr/bin/convert " + Quote(base + "-preview.png") + " \\( " + Quote(base + "-page.png") +
                 " -resize x" + std::to_string(preview.height) + " -bordercolor grey -border 1 \\) -gravity center +append " +
                 Quote(base + "-side-by-side.png"));
    }
}

TEST_F(PrintJobTest, PagesTwoToThreeOfFive)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 5, "60x40");
    // Page 3's image is larger: the caption moves, the header does not.
    Magick("/usr/bin/convert -size 900x700 xc:red PNG24:" + Quote(dir.Unix("img3.png")));
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    dlg.m_fromPage = 2;
    dlg.m_toPage = 3;
    SetBlock(dlg.m_headerBlock, "<PageNumber>/<PageCount>");
    SetBlock(dlg.m_captionBlock, "<FileName>");
    PrintDirect(dlg);

    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job));
    EXPECT_EQ(2, job.pageCount);
    EXPECT_EQ((std::vector<std::string>{"2/2", "img2.png"}), job.TextsOnPage(1));
    EXPECT_EQ((std::vector<std::string>{"3/2", "img3.png"}), job.TextsOnPage(2));
    const auto first = job.PointsOnPage(1);
    const auto second = job.PointsOnPage(2);
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(2u, second.size());
    EXPECT_EQ(first[0], second[0]);  // the header
    EXPECT_LT(first[1].second, second[1].second);  // the caption under a taller image
}

TEST_F(PrintJobTest, CopiesArePrintedSheetBySheetWithoutTicket)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 1, "60x40");
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    dlg.m_copies = 2;
    // The record's device mode asks for two as well; the job's context must
    // not, or every sheet would come twice more.
    ASSERT_NE(nullptr, dlg.m_printer->pDevMode);
    dlg.m_printer->pDevMode->dmCopies = 2;
    SetBlock(dlg.m_headerBlock, "Top <PageNumber>");
    SetBlock(dlg.m_footerBlock, "Bottom");
    PrintDirect(dlg);

    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job));
    EXPECT_EQ(2, job.pageCount);
    EXPECT_EQ(0, job.copiesTicket);
    EXPECT_EQ(job.TextsOnPage(1), job.TextsOnPage(2));
    EXPECT_EQ(job.PointsOnPage(1), job.PointsOnPage(2));
    EXPECT_EQ((std::vector<std::string>{"Top 1", "Bottom"}), job.TextsOnPage(1));
}

TEST_F(PrintJobTest, ContactSheetOfTen)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 10, "90x60");
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    dlg.m_fullImage = 0;
    dlg.m_fromPage = 1;
    dlg.m_toPage = 2;
    SetBlock(dlg.m_captionBlock, "<FileTitle>");
    SetBlock(dlg.m_headerBlock, "Sheet <PageNumber>");
    PrintDirect(dlg);

    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job));
    EXPECT_EQ(2, job.pageCount);
    std::vector<std::string> first = {"Sheet 1"};
    for (int i = 1; i <= 9; ++i)
        first.push_back("img" + std::to_string(i));
    EXPECT_EQ(first, job.TextsOnPage(1));
    EXPECT_EQ((std::vector<std::string>{"Sheet 2", "img10"}), job.TextsOnPage(2));
    m_printer.RenderPng(1, std::string(kShots) + "/contact-sheet-page1.png", 60);
}

TEST_F(PrintJobTest, ContactSheetWithoutRoomPrintsNoSheet)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 3, "60x40");
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    dlg.m_fullImage = 0;
    dlg.m_rows = 200;  // 200 gaps of 0.1 inch are taller than the page
    dlg.m_toPage = 1;
    PrintDirect(dlg);
    // The document is ended without a sheet. Wine's spooler copies a job to
    // its port within EndDoc, in the caller's thread, and drops it within
    // AbortDoc: once the job thread has ended, the job file holds all that
    // the job will ever write to it.
    std::string bytes;
    ASSERT_TRUE(testprint::ReadWholeUnixFile(m_printer.JobPath(), bytes));
    testprint::PrintJobFile job;
    job.Parse(bytes);
    EXPECT_EQ("Velmora printing", job.title);
    EXPECT_EQ(0, job.pageCount) << bytes.size() << " bytes";
}

// Clicks Cancel in the progress window once it shows the second image,
// noting what it saw on the way.
struct CancelPlayer
{
    std::string secondPath;
    std::atomic<bool> mainDisabled{false};
    std::atomic<bool> clicked{false};
    HWND main = nullptr;

    static DWORD WINAPI Run(LPVOID param)
    {
        CancelPlayer* self = (CancelPlayer*)param;
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 60000) {
            HWND window = g_hPrintProgressWnd;
            if (window != nullptr) {
                char text[MAX_PATH] = "";
                ::GetDlgItemTextA(window, IDC_PRINT_STATUS_TEXT, text, sizeof text);
                if (self->secondPath == text) {
                    self->mainDisabled = !::IsWindowEnabled(self->main);
                    ::Sleep(300);  // let the window paint for the picture
                    RECT w;
                    ::GetWindowRect(window, &w);
                    char crop[96];
                    snprintf(crop, sizeof crop, "%dx%d+%d+%d", (int)(w.right - w.left), (int)(w.bottom - w.top), (int)w.left,
                             (int)w.top);
                    RunShell("/usr/bin/import -window root -crop " + std::string(crop) + " " +
                             Quote(std::string(kShots) + "/progress.png"));
                    RECT r;
                    ::GetWindowRect(::GetDlgItem(window, IDCANCEL), &r);
                    uitest::Click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                    self->clicked = true;
                    return 0;
                }
            }
            ::Sleep(5);
        }
        return 0;
    }
};

TEST_F(PrintJobTest, CancelAfterASheetLeavesNoFileAndTheMainWindowOn)
{
    ScratchDir dir;
    Items items;
    const int kPages = 30;
    MakeSolidImages(dir, items, kPages, "1600x1200", 300, "green");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    m_app.m_pMainWnd = &main;
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());

    CancelPlayer player;
    player.secondPath = dlg.ItemPath(1);
    player.main = main.GetSafeHwnd();
    HANDLE thread = ::CreateThread(nullptr, 0, CancelPlayer::Run, &player, 0, nullptr);
    g_printContinue = 1;
    RunPrintJob(&dlg, main.GetSafeHwnd());
    ::WaitForSingleObject(thread, 30000);
    ::CloseHandle(thread);

    EXPECT_TRUE(player.clicked);
    EXPECT_TRUE(player.mainDisabled);
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));
    EXPECT_EQ(1, g_printDone);
    EXPECT_EQ(nullptr, g_hPrintProgressWnd);
    // RunPrintJob returns once the job thread has ended, its AbortDoc (or
    // EndDoc) returned: the spooler has dropped the job or written it.
    EXPECT_FALSE(m_printer.JobExists());
    // The job stopped early: the later images were never loaded.
    EXPECT_LT(PrintImageCacheCount(), kPages);
    m_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(PrintJobTest, NoPrinterEndsTheJobQuietly)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 1, "60x40");
    struct Case {
        const char* what;
        int index;
        const char* printerName;  // a record naming an unknown printer
    } cases[] = {{"none chosen", -1, nullptr}, {"unknown printer", 0, "No Such Printer"}};
    for (const Case& c : cases) {
        CPrintImagesDlg dlg;
        PrepareDialog(dlg, items, m_printer.Name());
        dlg.m_printerIndex = c.index;
        PRINTER_INFO_2A fake = *dlg.m_printer;
        if (c.printerName != nullptr) {
            fake.pPrinterName = (LPSTR)c.printerName;
            fake.pDriverName = (LPSTR) "No Such Driver";
            dlg.m_printer = &fake;
        }
        RunPrintJob(&dlg, nullptr);
        EXPECT_EQ(1, g_printDone) << c.what;
        EXPECT_EQ(0, g_printContinue) << c.what;
        EXPECT_FALSE(m_printer.JobExists()) << c.what;
        dlg.m_printer = nullptr;
    }
}

TEST_F(PrintJobTest, CacheStaysWithinItsCapWhilePrintingMany)
{
    // Scaled down: 24 images of 180 kB under a 512 kB cap.
    const unsigned long long kCap = 512 * 1024;
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 24, "300x200", 96, "blue");
    SetPrintImageCacheCap(kCap);
    unsigned long long peak = 0;
    for (ThumbnailItem* item : items.list) {
        CAppImage* image = LoadCachedImage(item->path);
        ASSERT_NE(nullptr, image);
        // The image just returned is whole, whatever was evicted for it.
        EXPECT_EQ(300, image->Width());
        EXPECT_TRUE(image->HasPixels());
        if (PrintImageCacheBytes() > peak)
            peak = PrintImageCacheBytes();
    }
    EXPECT_LE(peak, kCap);
    EXPECT_GE(PrintImageCacheCount(), 2);
    EXPECT_LT(PrintImageCacheCount(), 24);
    // The most recent one is still cached: asking again gives the same object.
    CAppImage* last = LoadCachedImage(items.list.back()->path);
    EXPECT_EQ(last, LoadCachedImage(items.list.back()->path));

    // A whole contact-sheet job under the cap prints every cell's caption.
    ClearPrintImageCache();
    CPrintImagesDlg dlg;
    PrepareDialog(dlg, items, m_printer.Name());
    dlg.m_fullImage = 0;
    dlg.m_rows = 5;
    dlg.m_columns = 5;
    dlg.m_toPage = 1;
    SetBlock(dlg.m_captionBlock, "<FileTitle>");
    PrintDirect(dlg);
    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job, 60000)) << m_printer.JobSummary();
    EXPECT_EQ(24u, job.TextsOnPage(1).size());
    EXPECT_LE(PrintImageCacheBytes(), kCap);

    // An image larger than the cap on its own is kept while it is drawn.
    SetPrintImageCacheCap(1024);
    CAppImage* big = LoadCachedImage(items.list[0]->path);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(1, PrintImageCacheCount());
    EXPECT_EQ(200, big->Height());
    SetPrintImageCacheCap(kPrintImageCacheCap);

    // Failures are not cached.
    EXPECT_EQ(nullptr, LoadCachedImage(dir.Win("missing.png").c_str()));
    EXPECT_EQ(1, PrintImageCacheCount());
}

BOOL CALLBACK FindPrintDialogProc(HWND window, LPARAM param)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    char cls[32] = "", title[64] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    ::GetWindowTextA(window, title, sizeof title);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0 &&
        strcmp(title, "Print") == 0) {
        *(HWND*)param = window;
        return FALSE;
    }
    return TRUE;
}

// The "Print" dialog of this process once it shows (null when it did not
// within the time).
HWND FindPrintDialog(DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    do {
        HWND found = nullptr;
        ::EnumWindows(FindPrintDialogProc, (LPARAM)&found);
        if (found != nullptr)
            return found;
        ::Sleep(20);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Clicks "&Print" once the dialog shows and it is enabled.
struct PrintClicker
{
    std::atomic<bool> clicked{false};
    std::atomic<bool> seen{false};
    DWORD timeoutMs = 20000;
    bool click = true;
    // Before "&Print": turns the caption on and types this into it.
    const char* caption = nullptr;
    // Before "&Print": the caller's own items, renamed under the dialog.
    std::vector<ThumbnailItem*>* callerItems = nullptr;

    static DWORD WINAPI Run(LPVOID param)
    {
        PrintClicker* self = (PrintClicker*)param;
        HWND dialog = FindPrintDialog(self->timeoutMs);
        if (dialog == nullptr)
            return 0;
        self->seen = true;
        HWND print = ::GetDlgItem(dialog, IDOK);
        const DWORD start = ::GetTickCount();
        while (self->click && !::IsWindowEnabled(print) && ::GetTickCount() - start < 5000)
            ::Sleep(20);
        ::Sleep(300);
        if (!self->click) {
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        RECT r;
        if (self->caption != nullptr) {
            ::GetWindowRect(::GetDlgItem(dialog, 1066), &r);  // "Use text"
            uitest::Click(CPoint(r.left + 6, (r.top + r.bottom) / 2));
            ::Sleep(200);
            ::GetWindowRect(::GetDlgItem(dialog, 1067), &r);
            uitest::Click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            ::Sleep(200);
            uitest::TypeText(self->caption);
            ::Sleep(300);
        }
        if (self->callerItems != nullptr)
            for (ThumbnailItem* item : *self->callerItems)
                item->path = "Z:\\nowhere\\gone.png";
        ::GetWindowRect(print, &r);
        uitest::Click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        self->clicked = true;
        return 0;
    }
};

TEST_F(PrintJobTest, PrintCommandPrintsWhatTheDialogChose)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 3, "60x40");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr, 0));
    m_app.m_pMainWnd = &main;

    PrintClicker clicker;
    clicker.caption = "<FileName>";
    // The caller's list changes while the dialog is open (a basket's Remove
    // would free it): the job prints from its own copies.
    clicker.callerItems = &items.list;
    HANDLE thread = ::CreateThread(nullptr, 0, PrintClicker::Run, &clicker, 0, nullptr);
    RunPrintCommand(&main, items.list);
    ::WaitForSingleObject(thread, 30000);
    ::CloseHandle(thread);
    EXPECT_TRUE(clicker.clicked);
    EXPECT_FALSE(CToolRunScope::IsActive());
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));

    testprint::PrintJobFile job;
    ASSERT_TRUE(m_printer.WaitForJob(job)) << m_printer.JobSummary();
    EXPECT_EQ("Velmora printing", job.title);
    EXPECT_EQ(3, job.pageCount);
    EXPECT_EQ((std::vector<std::string>{"img1.png"}), job.TextsOnPage(1));
    EXPECT_EQ((std::vector<std::string>{"img3.png"}), job.TextsOnPage(3));
    m_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(PrintJobTest, PrintCommandDoesNothingWhileAToolRuns)
{
    ScratchDir dir;
    Items items;
    MakeSolidImages(dir, items, 1, "60x40");
    PrintClicker watchdog;  // closes a dialog that should not have opened
    watchdog.click = false;
    watchdog.timeoutMs = 2000;
    HANDLE thread = ::CreateThread(nullptr, 0, PrintClicker::Run, &watchdog, 0, nullptr);
    {
        CToolRunScope running;
        RunPrintCommand(nullptr, items.list);
    }
    // And nothing without items.
    RunPrintCommand(nullptr, std::vector<ThumbnailItem*>());
    ::WaitForSingleObject(thread, 10000);
    ::CloseHandle(thread);
    EXPECT_FALSE(watchdog.seen);
    EXPECT_FALSE(m_printer.JobExists());
}

// The progress dialog class on a thread of its own, as CPrintThread runs
// it: it answers the job's messages and its Cancel stops the job.
struct ThreadRun
{
    CPrintThread* thread = nullptr;
    std::atomic<int> result{-1};
    static DWORD WINAPI Run(LPVOID param)
    {
        ThreadRun* self = (ThreadRun*)param;
        self->result = self->thread->InitInstance() ? 1 : 0;
        return 0;
    }
};

TEST(PrintProgressDialog, ThreadShowsTheJobsProgressAndCancelStopsIt)
{
    PrintApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500), nullptr, 0));
    CObject* made = RUNTIME_CLASS(CPrintThread)->CreateObject();
    ASSERT_NE(nullptr, made);
    ThreadRun run;
    run.thread = (CPrintThread*)made;
    EXPECT_EQ(nullptr, run.thread->m_hParent);
    run.thread->m_hParent = owner.GetSafeHwnd();
    g_hPrintProgressWnd = nullptr;
    g_printContinue = 1;
    HANDLE thread = ::CreateThread(nullptr, 0, ThreadRun::Run, &run, 0, nullptr);
    ASSERT_TRUE(uitest::PumpUntil([] { return g_hPrintProgressWnd != nullptr && ::IsWindowVisible(g_hPrintProgressWnd); }, 30000));
    HWND window = g_hPrintProgressWnd;
    const LONG_PTR ex = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(::GetWindowLongPtrA(window, GWL_STYLE) & WS_POPUP);

    ::SendMessageA(window, WM_PRINT_STATUS_TEXT, 0, (LPARAM) "C:\\photos\\one.jpg");
    ::SendMessageA(window, WM_PRINT_PROGRESS, 40, 0);
    char text[MAX_PATH] = "";
    ::GetDlgItemTextA(window, IDC_PRINT_STATUS_TEXT, text, sizeof text);
    EXPECT_STREQ("C:\\photos\\one.jpg", text);
    EXPECT_EQ(40, (int)::SendDlgItemMessageA(window, IDC_PRINT_PROGRESS_BAR, PBM_GETPOS, 0, 0));
    EXPECT_EQ(100, (int)::SendDlgItemMessageA(window, IDC_PRINT_PROGRESS_BAR, PBM_GETRANGE, FALSE, 0));

    RECT r;
    ::GetWindowRect(::GetDlgItem(window, IDCANCEL), &r);
    uitest::Click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 10000));
    ::CloseHandle(thread);
    EXPECT_EQ(0, g_printContinue);
    EXPECT_EQ(0, run.result);  // the thread ends with its dialog
    EXPECT_FALSE(::IsWindow(window));
    delete made;
    owner.DestroyWindow();
}

// DrawImageCell on a 96 dpi bitmap: the red part of the drawing.
TEST(PrintDrawImageCell, ResolutionAndCaptionRoom)
{
    PrintApp app;
    struct Case {
        int dpi;
        int h, hc;
        bool printing;
        Box expected;
    } cases[] = {
        // 50 x 40 at 0 dpi counts as 96: natural size on a 96 dpi context.
        {0, 200, 0, true, {20 + 75, 10 + 80, 20 + 125, 10 + 120}},
        {-5, 200, 0, true, {20 + 75, 10 + 80, 20 + 125, 10 + 120}},
        // 192 dpi: half size when printing, natural size on the screen.
        {192, 200, 0, true, {20 + 88, 10 + 90, 20 + 113, 10 + 110}},
        {192, 200, 0, false, {20 + 75, 10 + 80, 20 + 125, 10 + 120}},
        // Caption room: centred above it.
        {96, 200, 40, true, {20 + 75, 10 + 60, 20 + 125, 10 + 100}},
        // No room above the caption: no image at all.
        {96, 40, 40, true, {-1, -1, -1, -1}},
        {96, 40, 60, true, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        CAppImage image;
        ASSERT_NE(nullptr, image.AllocateDib(50, 40, 24, 0));
        for (int y = 0; y < 40; ++y) {
            uint8_t* row = image.RowPointer(y);
            for (int x = 0; x < 50; ++x) {
                row[3 * x] = 0;
                row[3 * x + 1] = 0;
                row[3 * x + 2] = 255;
            }
        }
        image.SetHorizontalDpi(c.dpi);
        image.SetVerticalDpi(c.dpi);

        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 300;
        bi.bmiHeader.biHeight = -300;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, dib);
        ::PatBlt(dc, 0, 0, 300, 300, WHITENESS);
        ASSERT_EQ(96, ::GetDeviceCaps(dc, LOGPIXELSX));
        PrintTextBlock caption;  // disabled: no text drawn
        DrawImageCell(&image, dc, 20, 10, 200, c.h, caption, c.hc, c.printing);
        ::GdiFlush();
        Rgb pixels;
        pixels.width = 300;
        pixels.height = 300;
        pixels.bytes.resize(300 * 300 * 3);
        const uint8_t* p = (const uint8_t*)bits;
        for (int i = 0; i < 300 * 300; ++i) {
            pixels.bytes[3 * i] = p[4 * i + 2];
            pixels.bytes[3 * i + 1] = p[4 * i + 1];
            pixels.bytes[3 * i + 2] = p[4 * i];
        }
        const Box box = RedBox(pixels);
        EXPECT_NEAR(c.expected.left, box.left, 1) << "dpi " << c.dpi << " h " << c.h << " hc " << c.hc;
        EXPECT_NEAR(c.expected.top, box.top, 1) << "dpi " << c.dpi << " h " << c.h << " hc " << c.hc;
        EXPECT_NEAR(c.expected.right, box.right, 1) << "dpi " << c.dpi << " h " << c.h << " hc " << c.hc;
        EXPECT_NEAR(c.expected.bottom, box.bottom, 1) << "dpi " << c.dpi << " h " << c.h << " hc " << c.hc;
        ::SelectObject(dc, old);
        ::DeleteObject(dib);
        ::DeleteDC(dc);
    }
}

}  // namespace
