// The toolkit's print preview of a three-page view in a toolkit frame and
// of a document in an MDI frame with document tabs: its toolbar in place of the framework's bar
// (without the image carrier), the page text in the status bar's stretch
// pane or sent to the frame, next, previous, two pages and zoom by real
// clicks on the toolbar, Close giving back bars, menu bar and view, a
// resize that keeps the toolbar's size without a new layout, the preview
// without its toolbar resource, Print writing three pages to the test
// printer, and screenshots in the base and Office 2003 looks.
#include "MDITestFrame.h"
#include "MenuTestFrame.h"
#include "UiTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../tools/gui/PrintTestSupport.h"
#include "framework/Preview.h"
#include "ui/extras/PrintPreviewView.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

// The framework view's own command ids, bound to handlers in the pages view's message map;
// OpenPreview sends the preview one to the frame as WM_COMMAND.
const UINT kFilePrint = 57607;
const UINT kFilePrintPreview = 57609;

// Three pages, "Page n" on each; the preview it opens is the toolkit's
// (or the class a test sets).
class CPagesView : public CView
{
    DECLARE_DYNCREATE(CPagesView)
public:
    // Page numbers in the order OnPrint ran. The preview draws its pages through OnPrint as well,
    // so a test that checks a print job has to clear this first.
    std::vector<UINT> printedPages;
    // Read when OnPreview runs, so a test must set it before OpenPreview. The class has to support
    // dynamic creation, because the framework builds the preview view from this runtime class.
    CRuntimeClass* previewClass = RUNTIME_CLASS(CUIPrintPreviewView);

    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        // The range has to be set before DoPreparePrinting, which works from the info it is given;
        // it bounds both the preview and the print job to pages 1 to 3.
        info->SetMaxPage(3);
        // Print from the preview goes to the default printer without a dialog.
        info->m_bDirect = TRUE;
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        printedPages.push_back(info->m_nCurPage);
        // Positions are computed in device units per inch, so the page looks the same at any
        // printer resolution. At 300 units per inch the text starts at (300, 300) and the box runs
        // from (300, 600) to (1500, 1800), four inches square.
        const int inch = dc->GetDeviceCaps(LOGPIXELSY);
        CFont font;
        // The size is in tenths of a point, so 480 is 48 points; passing the dc scales the font to
        // that device.
        font.CreatePointFont(480, "Arial", dc);
        // The previous font is kept and selected back below, because a font must not be destroyed
        // while it is still selected into a device context.
        HGDIOBJ old = ::SelectObject(*dc, font);
        char text[32];
        snprintf(text, sizeof text, "Page %u", info->m_nCurPage);
        ::TextOutA(*dc, inch, inch, text, (int)strlen(text));
        ::SelectObject(*dc, old);
        ::Rectangle(*dc, inch, inch * 2, inch * 5, inch * 6);
    }
    void OnDraw(CDC* dc) override { ::TextOutA(*dc, 4, 4, "the view", 8); }
    // The state is allocated on the heap because the preview stays open after DoPrintPreview has
    // returned and goes on using it.
    void OnPreview() { DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, previewClass, new CPrintPreviewState); }

protected:
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(kFilePrintPreview, OnPreview)
    ON_COMMAND(kFilePrint, CView::OnFilePrint)
END_MESSAGE_MAP()

// A preview whose toolbar resource cannot be found: the resource module is
// one without it while the view is created.
class CNoToolbarPreviewView : public CUIPrintPreviewView
{
    DECLARE_DYNCREATE(CNoToolbarPreviewView)
public:
    // Swaps the module that resources are loaded from just for the base class's OnCreate. There is
    // no return between the swap and the restore, so the saved handle comes back whether creation
    // succeeds or gives -1; otherwise later resource loads in the process would fail too.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        HINSTANCE saved = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
        const int result = CUIPrintPreviewView::OnCreate(lpcs);
        AfxSetResourceHandle(saved);
        return result;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CNoToolbarPreviewView, CUIPrintPreviewView)
BEGIN_MESSAGE_MAP(CNoToolbarPreviewView, CUIPrintPreviewView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The menu test frame with a status bar (unless told otherwise) and the
// pages view; it records the message texts it is sent.
class CPreviewTestFrame : public CMenuTestFrame
{
public:
    CUIStatusBar statusBar;
    // OnCreate reads this, so it must be set between constructing the frame and LoadFrame; a later
    // change has no effect.
    BOOL withStatusBar = TRUE;
    // Created in OnCreate. As a CView it deletes itself when its window is destroyed, so the frame
    // must not delete it.
    CPagesView* view = nullptr;
    // Texts that came with WM_SETMESSAGESTRING, oldest first; stays empty while the page text goes
    // to the status bar instead.
    std::vector<std::string> messages;

    // Builds on the base frame, whose bars must exist first, then docks the status bar and makes
    // the view. Each failure gives -1, which makes the window creation, and so LoadFrame, fail.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        if (withStatusBar) {
            // Id 0 makes pane 0 the message pane that StretchText reads; the second pane is the
            // caps lock indicator.
            static const UINT ids[] = {0, ID_INDICATOR_CAPS};
            if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(ids, 2))
                return -1;
            statusBar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
            DockBar(&statusBar);
        }
        view = new CPagesView;
        // The 10 by 10 size is only a start, as the frame's layout sizes the pane. The id matters:
        // it marks the view as the frame's main pane, and Preview() looks up whatever window holds
        // it.
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST))
            return -1;
        // Commands sent to the frame are routed to its active view, so without this the preview
        // command would not reach CPagesView.
        SetActiveView(view);
        return 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // With wParam 0 the text itself is in lParam; otherwise wParam is a string resource id,
        // which is not recorded. The text is copied, since the pointer need not outlive the
        // message, and the message still goes on to the base class.
        if (message == WM_SETMESSAGESTRING && wParam == 0 && lParam != 0)
            messages.push_back(reinterpret_cast<LPCSTR>(lParam));
        return CMenuTestFrame::WindowProc(message, wParam, lParam);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPreviewTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class PrintPreviewViewTest : public RegistryFixture
{
protected:
    PrintPreviewViewTest() : RegistryFixture("PrintPreviewViewTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // A failed assertion here skips the test body, but TearDown still runs, with frame still
        // null.
        ASSERT_TRUE(printer.Installed());
    }
    void TearDown() override
    {
        // The frame is null when SetUp stopped early or the test never called Load.
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd()))
            CloseAfterInput(frame);
        frame = nullptr;
        // The selected look is not tied to the frame, so it is reset here, after the frame has
        // closed, to keep one test's look from reaching the next.
        CUIVisualManager::SelectLook(nullptr);
        RegistryFixture::TearDown();
    }
    // Has to run before any helper that uses frame. Its assertions leave only this function, not
    // the calling test.
    void Load(BOOL withStatusBar = TRUE)
    {
        frame = new CPreviewTestFrame;
        frame->withStatusBar = withStatusBar;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
    }
    // SendMessage returns once the command is handled; the pump then lets posted messages and
    // painting finish. The result is null if no toolkit preview took the main pane, so callers
    // assert on it.
    CUIPrintPreviewView* OpenPreview()
    {
        frame->SendMessage(WM_COMMAND, kFilePrintPreview);
        Pump(100);
        return Preview();
    }
    // While a preview is open, it holds the main pane's id in place of the ordinary view. After
    // Close the id belongs to CPagesView again, the class check fails and the result is null.
    CUIPrintPreviewView* Preview() const
    {
        CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
        return pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView))
                   ? static_cast<CUIPrintPreviewView*>(pane)
                   : nullptr;
    }
    std::string StretchText() const { return (LPCSTR)frame->statusBar.GetPaneText(0); }
    // The idle update the message loop would run, then a real click on the
    // toolbar's button of that command.
    void ClickTool(CUIPrintPreviewView* preview, UINT command)
    {
        // Idle processing refreshes the buttons' enabled state and images, so the click meets a
        // button that matches the current page.
        m_app.OnIdle(0);
        Pump(20);
        CUIPrintPreviewToolBar& bar = preview->GetToolBar();
        const int index = bar.FindCommandIndex(command);
        // Stops only this helper; the test goes on and fails again at its next check of the page.
        ASSERT_GE(index, 0) << command;
        CRect rect;
        // The rectangle is in the bar's client coordinates, while Click takes a screen point,
        // hence the conversion that follows.
        bar.GetButtonRect(index, &rect);
        bar.ClientToScreen(&rect);
        // Close and Print end the preview, which destroys the view and its toolbar, so neither
        // preview nor bar may be used after this click.
        Click(rect.CenterPoint());
        Pump(150);
        // Takes the pointer away from the clicked button, so that later checks and screenshots are
        // not made with it hovering there.
        MoveTo(CPoint(1000, 900));
    }
    void Screenshot(const char* name)
    {
        const std::string path = std::string("/tmp/c-preview-") + name + ".png";
        // A screenshot that cannot be saved fails the test without stopping it.
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    }

    testprint::TestPrinter printer;
    CPreviewTestFrame* frame = nullptr;
};

TEST_F(PrintPreviewViewTest, ToolbarTakesTheBarsPlaceWithoutTheImageCarrierAndShowsPageOne)
{
    Load();
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    CUIPrintPreviewToolBar& bar = preview->GetToolBar();
    ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd()));
    CWnd* frameworkBar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(frameworkBar, nullptr);
    EXPECT_EQ(bar.GetParent(), frameworkBar) << "inside the framework's bar, covering it";
    // All three are filled in screen coordinates, so windows with different parents can be
    // compared directly.
    CRect barRect, toolRect, paneRect;
    frameworkBar->GetWindowRect(&barRect);
    bar.GetWindowRect(&toolRect);
    preview->GetWindowRect(&paneRect);
    EXPECT_EQ(barRect, toolRect);
    EXPECT_GE(paneRect.top, toolRect.bottom) << "the pages below the toolbar";
    // The parent decides where the toolbar sits, the owner who gets its commands; the two differ
    // here, so clicks reach the preview.
    EXPECT_EQ(bar.GetOwner(), preview);

    const UINT expected[] = {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_NEXT, AFX_ID_PREVIEW_PREV,  AFX_ID_PREVIEW_NUMPAGE,
                             AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT, AFX_ID_PREVIEW_CLOSE};
    ASSERT_EQ(bar.GetButtonCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar.GetItemId(i), expected[i]) << i;
    // The carrier button is gone from the bar, but its image index, 7, is kept, so the pages
    // button at index 3 can switch between images 3 and 7.
    EXPECT_EQ(bar.FindCommandIndex(ID_UI_PREVIEW_TWOPAGES_IMAGE), -1);
    EXPECT_EQ(preview->GetPagesButtonIndex(), 3);
    EXPECT_EQ(preview->GetOnePageImage(), 3);
    EXPECT_EQ(preview->GetTwoPagesImage(), 7) << "the carrier's image";
    EXPECT_STREQ((LPCSTR)bar.GetButton(0)->m_strText, "Print");
    EXPECT_STREQ((LPCSTR)bar.GetButton(6)->m_strText, "Close");
    EXPECT_TRUE(bar.GetButton(0)->m_showText);

    EXPECT_EQ(preview->GetStatusBar(), &frame->statusBar);
    EXPECT_EQ(StretchText(), "Page 1");
    EXPECT_TRUE(frame->messages.empty()) << "the status bar got the text, not the frame";
    EXPECT_FALSE(frame->menuBar.IsWindowVisible());
    EXPECT_FALSE(frame->toolBar.IsWindowVisible());
    Pump(100);
    Screenshot("base");
}

// Walks one preview through all its states and then closes it. The steps depend on each other,
// since each starts from the page, page count and zoom the one before left.
TEST_F(PrintPreviewViewTest, ClicksPageTurnToTwoPagesZoomAndCloseGivesEverythingBack)
{
    Load();
    CRect viewBefore;
    frame->view->GetWindowRect(&viewBefore);
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    CUIPrintPreviewToolBar& bar = preview->GetToolBar();
    const int pages = preview->GetPagesButtonIndex();

    m_app.OnIdle(0);
    EXPECT_EQ(bar.GetButton(pages)->GetImage(), preview->GetTwoPagesImage()) << "one page shows: offer two";

    // Next and previous move by one page even when two show, so "Pages 1-2" becomes "Pages 2-3".
    // Zooming in from there names only "Page 2", while the count of pages shown stays 2; zooming
    // out to state 0 brings "Pages 2-3" back.
    const struct
    {
        UINT command;
        const char* text;
        UINT page, shown;
        int zoom;
    } steps[] = {
        {AFX_ID_PREVIEW_NEXT, "Page 2", 2, 1, 0},
        {AFX_ID_PREVIEW_NEXT, "Page 3", 3, 1, 0},
        {AFX_ID_PREVIEW_PREV, "Page 2", 2, 1, 0},
        {AFX_ID_PREVIEW_PREV, "Page 1", 1, 1, 0},
        {AFX_ID_PREVIEW_NUMPAGE, "Pages 1-2", 1, 2, 0},
        {AFX_ID_PREVIEW_NEXT, "Pages 2-3", 2, 2, 0},
        {AFX_ID_PREVIEW_ZOOMIN, "Page 2", 2, 2, 1},
        {AFX_ID_PREVIEW_ZOOMIN, "Page 2", 2, 2, 2},
        {AFX_ID_PREVIEW_ZOOMOUT, "Page 2", 2, 2, 1},
        {AFX_ID_PREVIEW_ZOOMOUT, "Pages 2-3", 2, 2, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.command) + " -> " + s.text);
        ClickTool(preview, s.command);
        EXPECT_EQ(StretchText(), s.text);
        EXPECT_EQ(preview->GetCurrentPage(), s.page);
        EXPECT_EQ(preview->GetPagesShown(), s.shown);
        EXPECT_EQ(preview->GetZoomState(), s.zoom);
    }
    m_app.OnIdle(0);
    EXPECT_EQ(bar.GetButton(pages)->GetImage(), preview->GetOnePageImage()) << "two pages show: offer one";
    // Index 1 is the second page on show, so its rectangle has an area only in the two page
    // layout.
    EXPECT_FALSE(preview->GetPageRect(1).IsRectEmpty());
    Pump(50);
    Screenshot("two-pages");

    // A reference to the dock manager's own list, not a copy, so the search after Close sees the
    // toolbar's removal.
    const std::vector<CUIBaseControlBar*>& registered = frame->GetDockManager()->GetBars();
    // After Close this pointer is only compared with the list's entries, never dereferenced,
    // because the toolbar is gone by then.
    CUIBaseControlBar* toolbar = &bar;
    EXPECT_NE(std::find(registered.begin(), registered.end(), toolbar), registered.end())
        << "the toolbar is known to the frame's dock manager";
    ClickTool(preview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(std::find(registered.begin(), registered.end(), toolbar), registered.end()) << "and leaves it";
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), frame->view);
    EXPECT_EQ(frame->GetActiveView(), frame->view);
    EXPECT_TRUE(frame->view->IsWindowVisible());
    EXPECT_TRUE(frame->menuBar.IsWindowVisible());
    EXPECT_TRUE(frame->toolBar.IsWindowVisible());
    EXPECT_FALSE(frame->GetDockManager()->printPreview);
    EXPECT_EQ(StretchText(), "Ready") << "the preview's text goes with it";
    CRect viewAfter;
    frame->view->GetWindowRect(&viewAfter);
    // Equal screen rectangles show that the layout gave the view back exactly the space it had
    // before the preview.
    EXPECT_EQ(viewAfter, viewBefore);
}

TEST_F(PrintPreviewViewTest, WithoutStatusBarThePageTextGoesToTheFrame)
{
    Load(FALSE);
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetStatusBar(), nullptr);
    // Has to be an assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(frame->messages.empty());
    EXPECT_EQ(frame->messages.back(), "Page 1");
    ClickTool(preview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(frame->messages.back(), "Pages 1-2");
}

TEST_F(PrintPreviewViewTest, ResizeKeepingTheToolbarSizeLaysNothingOutAgain)
{
    Load();
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    // The count after opening is the baseline: at least one layout must have happened, and the
    // resize below must leave the number unchanged.
    const int relayouts = preview->GetToolBarRelayouts();
    EXPECT_GE(relayouts, 1);
    CRect rect;
    frame->GetWindowRect(&rect);
    // Taller only: the toolbar's size stays.
    frame->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height() + 60, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    EXPECT_EQ(preview->GetToolBarRelayouts(), relayouts);
    // Despite its name, client receives the status bar's rectangle; its top edge is where the pane
    // has to end.
    CRect pane, client;
    preview->GetWindowRect(&pane);
    frame->statusBar.GetWindowRect(&client);
    EXPECT_EQ(pane.bottom, client.top) << "the pane still reaches the status bar";
}

TEST_F(PrintPreviewViewTest, WithoutToolbarResourceTheFrameworkBarServes)
{
    Load();
    // Must come before OpenPreview, as the view reads the class when the command arrives.
    frame->view->previewClass = RUNTIME_CLASS(CNoToolbarPreviewView);
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    // The toolbar object is still there as a member of the preview, but it has no window, and so
    // there is no pages button index either.
    EXPECT_EQ(preview->GetToolBar().GetSafeHwnd(), nullptr);
    EXPECT_EQ(preview->GetPagesButtonIndex(), -1);
    CWnd* frameworkBar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(frameworkBar, nullptr);
    EXPECT_TRUE(frameworkBar->IsWindowVisible());
    CRect barRect, paneRect;
    frameworkBar->GetWindowRect(&barRect);
    preview->GetWindowRect(&paneRect);
    EXPECT_GT(barRect.Height(), 0);
    EXPECT_EQ(paneRect.top, barRect.bottom) << "the bar is not covered by the pages";

    // The update of the pages button, a resize and the framework bar's own
    // buttons work without the toolbar.
    m_app.OnIdle(0);
    // SWP_NOMOVE makes the zero position ignored; only the size changes, to 700 by 500.
    frame->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    Pump(100);
    m_app.OnIdle(0);
    CRect next;
    // The framework bar's buttons are child windows, so they are found by id and already give
    // screen coordinates, unlike the toolkit toolbar's buttons.
    frameworkBar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->GetWindowRect(&next);
    Click(next.CenterPoint());
    Pump(150);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_EQ(StretchText(), "Page 2");
    Pump(50);
    Screenshot("no-toolbar");

    // Lets the idle update run before the next click, as ClickTool does; that helper cannot be
    // used here because it needs the toolkit toolbar.
    m_app.OnIdle(0);
    CRect close;
    frameworkBar->GetDlgItem(AFX_ID_PREVIEW_CLOSE)->GetWindowRect(&close);
    Click(close.CenterPoint());
    Pump(150);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_TRUE(frame->view->IsWindowVisible());
}

TEST_F(PrintPreviewViewTest, PrintClosesThePreviewAndWritesThreePages)
{
    Load();
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    // Drops the pages recorded while the preview was drawing, so that only those of the print job
    // are compared below.
    frame->view->printedPages.clear();
    ClickTool(preview, AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_TRUE(frame->menuBar.IsWindowVisible());
    testprint::PrintJobFile job;
    // The job reaches the test printer on its own schedule, so the test waits for it; on failure
    // the job summary goes into the message.
    ASSERT_TRUE(printer.WaitForJob(job)) << printer.JobSummary();
    EXPECT_EQ(job.pageCount, 3);
    // Comparing the whole vector checks the order too, and that no page was printed twice.
    EXPECT_EQ(frame->view->printedPages, (std::vector<UINT>{1, 2, 3}));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(job.HasText("Page " + std::to_string(page))) << page;
}

// The MDI test frame with the toolkit's status bar.
class CStatusMDIFrame : public CTestMDIFrame
{
public:
    CUIStatusBar statusBar;

    // Same order as in the single document test frame: base frame first, then the status bar,
    // whose pane 0 receives the page text. The documents come from OpenDoc, so no view is made
    // here.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CTestMDIFrame::OnCreate(cs) == -1)
            return -1;
        static const UINT ids[] = {0, ID_INDICATOR_CAPS};
        if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(ids, 2))
            return -1;
        statusBar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
        DockBar(&statusBar);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStatusMDIFrame, CTestMDIFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class MDIPrintPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This fixture derives directly from the plain test class, not from RegistryFixture, so it
        // starts MFC itself before any window is made.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(printer.Installed());
        frame = new CStatusMDIFrame;
        ASSERT_TRUE(LoadMDITestFrame(m_app, frame));
    }
    void TearDown() override
    {
        // The closing helper is given a variable of the base frame type, so frame has to be
        // cleared separately afterwards.
        CTestMDIFrame* base = frame;
        CloseMDITestFrame(m_app, base);
        frame = nullptr;
    }

    testprint::TestPrinter printer;
    CMDITestApp m_app;
    CStatusMDIFrame* frame = nullptr;
};

TEST_F(MDIPrintPreviewTest, DocumentPreviewTakesTheClientsPlaceAndCloseGivesEverythingBack)
{
    CTestChildFrame* child = frame->OpenDoc("Report");
    ASSERT_NE(child, nullptr);
    // The tabs are switched on before the preview opens, so that the test can see them hidden
    // during it and shown again afterwards.
    frame->GetClientArea().SetDocumentTabsMode(TRUE, UIMDITabOptions());
    Pump(100);
    CUITabWnd* strip = frame->GetClientArea().GetDocumentStrip();
    ASSERT_TRUE(::IsWindow(strip->GetSafeHwnd()));
    ASSERT_TRUE(strip->IsWindowVisible());
    CTestView* view = child->GetTestView();
    ASSERT_NE(view, nullptr);
    // Kept as a handle because the main pane id passes from the MDI client to the preview; the end
    // of the test checks that the same window holds the id again.
    HWND client = frame->m_hWndMDIClient;
    // Called directly on the document's view, without a menu command; the view is also the one
    // whose pages are printed into the preview.
    ASSERT_TRUE(view->DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, view, RUNTIME_CLASS(CUIPrintPreviewView),
                                     new CPrintPreviewState));
    Pump(100);
    CWnd* pane = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView)));
    CUIPrintPreviewView* preview = static_cast<CUIPrintPreviewView*>(pane);
    EXPECT_FALSE(::IsWindowVisible(client)) << "the document windows step aside";
    EXPECT_FALSE(frame->menuBar.IsWindowVisible());
    EXPECT_FALSE(strip->IsWindowVisible()) << "no document tabs over the preview";
    ASSERT_TRUE(::IsWindow(preview->GetToolBar().GetSafeHwnd()));
    EXPECT_EQ(preview->GetStatusBar(), &frame->statusBar);
    EXPECT_STREQ((LPCSTR)frame->statusBar.GetPaneText(0), "Page 1");
    CRect toolRect, paneRect, statusRect;
    preview->GetToolBar().GetWindowRect(&toolRect);
    preview->GetWindowRect(&paneRect);
    frame->statusBar.GetWindowRect(&statusRect);
    // Together with the next check this pins the preview exactly between the toolbar and the
    // status bar, with no gap or overlap.
    EXPECT_EQ(paneRect.top, toolRect.bottom);
    EXPECT_EQ(paneRect.bottom, statusRect.top);

    // A real click on the toolbar's next button.
    m_app.OnIdle(0);
    CUIPrintPreviewToolBar& bar = preview->GetToolBar();
    CRect next;
    bar.GetButtonRect(bar.FindCommandIndex(AFX_ID_PREVIEW_NEXT), &next);
    bar.ClientToScreen(&next);
    Click(next.CenterPoint());
    Pump(150);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_STREQ((LPCSTR)frame->statusBar.GetPaneText(0), "Page 2");
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), "/tmp/c-preview-mdi.png"));

    // Key input goes to the window with the focus, so the preview needs it before Escape can close
    // it.
    preview->SetFocus();
    Key(VK_ESCAPE);
    Pump(150);
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST)->GetSafeHwnd(), client);
    EXPECT_TRUE(::IsWindowVisible(client));
    EXPECT_TRUE(frame->menuBar.IsWindowVisible());
    EXPECT_TRUE(strip->IsWindowVisible()) << "the document tabs are back";
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_TRUE(view->IsWindowVisible());
    // Beyond being visible, the document's view must again be active in its child frame and hold
    // the keyboard focus, or commands and typing would not reach it.
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(::GetFocus(), view->GetSafeHwnd());
    EXPECT_FALSE(frame->GetDockManager()->printPreview);
}

TEST_F(PrintPreviewViewTest, Office2003LookScreenshot)
{
    // The look is chosen before Load, so the frame, its bars and the preview toolbar are all
    // created under it; TearDown puts the default back.
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManager2003));
    Load();
    CUIPrintPreviewView* preview = OpenPreview();
    ASSERT_NE(preview, nullptr);
    ClickTool(preview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(StretchText(), "Pages 1-2");
    Pump(100);
    Screenshot("office2003");
}

} // namespace
