// Printing and print preview of the framework: the page description, the
// preview DC's mapping of printer pixels onto a screen page, the page
// layout of the preview, choosing the printer with and without one
// installed, printing every page to the test printer, and a preview in a
// plain frame driven by real clicks on its bar and Escape.
#include <gtest/gtest.h>

#include <string>

#include "../tools/gui/PrintTestSupport.h"
#include "../ui/InputSupport.h"
#include "RecordingApp.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Preview.h"

using namespace uitest;

namespace {

// A view with three pages that writes "Page n" on each.
class CThreePageView : public CView
{
    DECLARE_DYNCREATE(CThreePageView)
public:
    std::vector<UINT> printedPages;
    BOOL prepared = FALSE;

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(3);
        pInfo->m_bDirect = TRUE;
        prepared = DoPreparePrinting(pInfo);
        return prepared;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        printedPages.push_back(pInfo->m_nCurPage);
        char text[32];
        snprintf(text, sizeof text, "Page %u", pInfo->m_nCurPage);
        const int inch = pDC->GetDeviceCaps(LOGPIXELSX);
        ::Rectangle(*pDC, inch, inch, inch * 3, inch * 2);
        ::TextOutA(*pDC, inch, inch * 3, text, (int)strlen(text));
    }
    void OnDraw(CDC* pDC) override { ::TextOutA(*pDC, 2, 2, "screen", 6); }

protected:
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CThreePageView, CView)
BEGIN_MESSAGE_MAP(CThreePageView, CView)
    ON_COMMAND(57607, OnFilePrint)
    ON_COMMAND(57609, OnFilePrintPreview)
END_MESSAGE_MAP()

TEST(PreviewPageTextTest, DescriptionIsSplitAtTheNewlineByPagesShown)
{
    const struct
    {
        const char* description;
        UINT page, shown;
        BOOL ok;
        const char* text;
    } cases[] = {
        {"Page %u\nPages %u-%u", 1, 1, TRUE, "Page 1"},
        {"Page %u\nPages %u-%u", 3, 1, TRUE, "Page 3"},
        {"Page %u\nPages %u-%u", 1, 2, TRUE, "Pages 1-2"},
        {"Page %u\nPages %u-%u", 2, 2, TRUE, "Pages 2-3"},
        {"Page %u", 1, 2, FALSE, ""},           // no second part
        {"\nPages %u-%u", 1, 1, FALSE, ""},     // empty first part
        {"", 1, 1, FALSE, ""},
        {nullptr, 1, 1, FALSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description ? c.description : "(null)") + " page " + std::to_string(c.page));
        CString text("stale");
        EXPECT_EQ(AfxFormatPageDescription(c.description, c.page, c.shown, text), c.ok);
        EXPECT_STREQ((LPCSTR)text, c.text);
    }
}

TEST(PreviewLayoutTest, PagesFitThePaneAndZoomGrowsOnePage)
{
    const CSize letter(5100, 6600);  // 8.5 x 11 in at 600 dpi
    const CSize ppi600(600, 600), ppi96(96, 96);
    CRect rects[2];
    CSize total;

    CPreviewView::CalcPageRects(CSize(600, 400), letter, ppi600, ppi96, 1, CPreviewView::ZOOM_OUT, rects, &total);
    EXPECT_EQ(total, CSize(600, 400));
    EXPECT_TRUE(rects[1].IsRectEmpty());
    EXPECT_LE(rects[0].bottom, 400);
    EXPECT_GE(rects[0].top, 0);
    EXPECT_NEAR((double)rects[0].Width() / rects[0].Height(), 8.5 / 11, 0.01) << "the paper's shape";
    EXPECT_NEAR(rects[0].left + rects[0].Width() / 2, 300, 3) << "centred";
    const CRect one = rects[0];

    CPreviewView::CalcPageRects(CSize(600, 400), letter, ppi600, ppi96, 2, CPreviewView::ZOOM_OUT, rects, &total);
    EXPECT_FALSE(rects[1].IsRectEmpty());
    EXPECT_EQ(rects[0].Size(), rects[1].Size());
    EXPECT_GT(rects[1].left, rects[0].right) << "side by side";
    EXPECT_EQ(rects[0].top, rects[1].top);

    CPreviewView::CalcPageRects(CSize(600, 400), letter, ppi600, ppi96, 2, CPreviewView::ZOOM_MIDDLE, rects, &total);
    EXPECT_TRUE(rects[1].IsRectEmpty()) << "zoomed shows one page";
    EXPECT_EQ(rects[0].Height(), one.Height() * 2);
    EXPECT_GT(total.cy, 400) << "larger than the pane: it scrolls";
    CPreviewView::CalcPageRects(CSize(600, 400), letter, ppi600, ppi96, 1, CPreviewView::ZOOM_IN, rects, &total);
    EXPECT_EQ(rects[0].Height(), one.Height() * 4);

    // A printer reporting no paper or resolution lays out nothing.
    CPreviewView::CalcPageRects(CSize(600, 400), CSize(0, 0), ppi600, ppi96, 1, 0, rects, &total);
    EXPECT_TRUE(rects[0].IsRectEmpty());
    CPreviewView::CalcPageRects(CSize(600, 400), letter, CSize(0, 600), ppi96, 1, 0, rects, &total);
    EXPECT_TRUE(rects[0].IsRectEmpty());
}

// A memory DC standing in for the printer (its resolution is the screen's)
// and a 200 x 240 screen bitmap the page is drawn into.
TEST(PreviewDCTest, PrinterPixelsAreScaledOntoThePageRectangle)
{
    HDC printer = ::CreateCompatibleDC(nullptr);
    HDC screen = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(200, 240, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(screen, bitmap);
    ::PatBlt(screen, 0, 0, 200, 240, WHITENESS);
    const CSize paper(::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
    ASSERT_GT(paper.cx, 0);

    {
        CPreviewDC dc;
        dc.SetAttribDC(printer);
        dc.SetOutputDC(screen);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetPrinterPageSize(), paper);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), paper.cx) << "queries answer as the printer";
        const CRect page(10, 20, 110, 220);
        dc.SetScaleRect(page);
        EXPECT_EQ(dc.PrinterToScreen(CPoint(0, 0)), CPoint(10, 20));
        EXPECT_EQ(dc.PrinterToScreen(CPoint(paper.cx, paper.cy)), CPoint(110, 220));
        EXPECT_EQ(dc.PrinterToScreen(CPoint(paper.cx / 2, paper.cy / 2)), CPoint(60, 120));

        // The printer's left half, drawn in printer pixels, covers the
        // page's left half on the screen and nothing outside the page.
        ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
        ::SelectObject(dc, ::GetStockObject(NULL_PEN));
        ::Rectangle(dc, 0, 0, paper.cx / 2 + 1, paper.cy + 1);
        dc.ReleaseOutputDC();
    }
    ::SetMapMode(screen, MM_TEXT);
    ::SetViewportOrgEx(screen, 0, 0, nullptr);
    ::SetWindowOrgEx(screen, 0, 0, nullptr);
    const struct
    {
        int x, y;
        bool black;
    } probes[] = {{12, 22, true}, {58, 218, true}, {62, 120, false}, {8, 120, false}, {30, 18, false}, {30, 222, false}};
    for (const auto& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(::GetPixel(screen, p.x, p.y) == RGB(0, 0, 0), p.black);
    }
    ::SelectObject(screen, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(screen);
    ::DeleteDC(printer);
}

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
    }
    // A plain frame with a menu, accelerators and the three-page view.
    void CreateFrame()
    {
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CThreePageView);
        ASSERT_TRUE(frame->Create(nullptr, "Preview test", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480), nullptr,
                                  nullptr, 0, &context));
        menu = ::CreateMenu();
        ::AppendMenuA(menu, MF_STRING, 57607, "&Print");
        ::SetMenu(frame->GetSafeHwnd(), menu);
        ACCEL accel = {FVIRTKEY | FCONTROL, 'P', 57607};
        accelerators = ::CreateAcceleratorTableA(&accel, 1);
        frame->m_hAccelTable = accelerators;
        view = static_cast<CThreePageView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
        ASSERT_NE(view, nullptr);
        frame->SetActiveView(view);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        view->SetFocus();
        Pump(100);
    }
    CPreviewView* Preview() const
    {
        CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
        return pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? static_cast<CPreviewView*>(pane)
                                                                              : nullptr;
    }
    // The message loop's idle time updates the bar's buttons before a click.
    void ClickBarButton(UINT id)
    {
        m_app.OnIdle(0);
        CWnd* bar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
        ASSERT_NE(bar, nullptr);
        CWnd* button = bar->GetDlgItem((int)id);
        ASSERT_NE(button, nullptr);
        CRect rect;
        button->GetWindowRect(&rect);
        Click(rect.CenterPoint());
        Pump(150);
    }

    CRecordingApp m_app{"OrvanePreviewTest"};
    CFrameWnd* frame = nullptr;
    CThreePageView* view = nullptr;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
};

TEST_F(PreviewTest, WithoutPrinterPreparingFailsWithAMessageAndThePreviewDoesNotOpen)
{
    ASSERT_EQ(testprint::RemoveAllPrinters(), std::vector<std::string>());
    CreateFrame();
    for (BOOL preview : {TRUE, FALSE}) {
        SCOPED_TRACE(preview ? "preview" : "direct print");
        m_app.m_prompts.clear();
        CPrintInfo info;
        info.m_bPreview = preview;
        info.m_bDirect = !preview;
        EXPECT_FALSE(view->DoPreparePrinting(&info));
        ASSERT_EQ(m_app.m_prompts.size(), 1u);
        EXPECT_NE(m_app.m_prompts[0].find("No printers"), std::string::npos) << m_app.m_prompts[0];
    }
    view->OnFilePrintPreview();
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), menu) << "the frame is as it was";
    EXPECT_EQ(frame->m_hAccelTable, accelerators);
}

TEST_F(PreviewTest, TestPrinterIsChosenWithoutDialogAndPrintingWritesEveryPage)
{
    testprint::TestPrinter printer;
    ASSERT_TRUE(printer.Installed());
    CreateFrame();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    ASSERT_TRUE(view->DoPreparePrinting(&info));
    EXPECT_NE(info.m_pPD->m_pd.hDC, nullptr);
    EXPECT_STREQ((LPCSTR)info.m_strPageDesc, "Page %u\nPages %u-%u");
    EXPECT_STREQ((LPCSTR)info.m_pPD->GetDeviceName(), printer.Name().c_str());

    view->OnFilePrint();
    testprint::PrintJobFile job;
    ASSERT_TRUE(printer.WaitForJob(job)) << printer.JobSummary();
    EXPECT_EQ(job.pageCount, 3);
    EXPECT_EQ(view->printedPages, (std::vector<UINT>{1, 2, 3}));
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(job.TextsOnPage(page), std::vector<std::string>{"Page " + std::to_string(page)});
}

TEST_F(PreviewTest, PreviewReplacesTheViewAndItsBarPagesAndEscapeGivesEverythingBack)
{
    testprint::TestPrinter printer;
    ASSERT_TRUE(printer.Installed());
    CreateFrame();
    view->SendMessage(WM_COMMAND, 57609);
    Pump(100);
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(frame->GetActiveView(), preview);
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_SAVE);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    CWnd* bar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    CRect barRect, paneRect;
    bar->GetWindowRect(&barRect);
    preview->GetWindowRect(&paneRect);
    EXPECT_EQ(paneRect.top, barRect.bottom) << "the bar on top, the pages below";
    EXPECT_FALSE(preview->GetPageRect(0).IsRectEmpty());
    EXPECT_EQ(preview->GetCurrentPage(), 1u);

    // The bar's buttons follow the pages: no previous page on the first.
    Pump(50);
    m_app.OnIdle(0);
    EXPECT_FALSE(bar->GetDlgItem(AFX_ID_PREVIEW_PREV)->IsWindowEnabled());
    ClickBarButton(AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    ClickBarButton(AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_FALSE(preview->GetPageRect(1).IsRectEmpty());
    m_app.OnIdle(0);
    EXPECT_FALSE(bar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->IsWindowEnabled()) << "pages 2-3 show the last page";
    ClickBarButton(AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    ClickBarButton(AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), (int)CPreviewView::ZOOM_MIDDLE);
    ClickBarButton(AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoomState(), (int)CPreviewView::ZOOM_OUT);
    EXPECT_GE(view->printedPages.size(), 3u) << "the pages were drawn through OnPrint";

    preview->SetFocus();
    Key(VK_ESCAPE);
    Pump(150);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), menu);
    EXPECT_EQ(frame->m_hAccelTable, accelerators);
}

} // namespace
