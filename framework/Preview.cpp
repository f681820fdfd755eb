/*
 * Shows a view's printed pages on the screen inside a pane, by letting the view's own printing
 * code draw through a device context that measures like the printer and paints on the screen.
 * SetPrintView comes first: it prepares a CPrintInfo, takes over a printer DC and begins the print
 * job. After that LayoutPages computes the page rectangles from the pane size and zoom, and OnDraw
 * runs the print view's OnPrepareDC and OnPrint once for each page shown. The button bar sends its
 * commands to the preview view, which is its owner, and the view's update handlers enable its
 * buttons. ClosePreview ends the job by handing the print view its CPrintInfo and printer DC for
 * the last time.
 */
#include "framework/Preview.h"

#include "framework/App.h"

// ---- CPrintInfo ----------------------------------------------------------

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)), m_bDirect(FALSE),
      m_bPreview(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_nNumPreviewPages(1), m_lpUserData(nullptr)
{
    // The from and to fields start as the whole page range, taken from GetMinPage and GetMaxPage,
    // so they hold usable numbers before a user picks a range.
    m_pPD->m_pd.nFromPage = (WORD)GetMinPage();
    m_pPD->m_pd.nToPage = (WORD)GetMaxPage();
}

CPrintInfo::~CPrintInfo()
{
    delete m_pPD;
}

// The dialog's page numbers count only while PD_PAGENUMS is set, that is, when a page range was
// chosen. For a document of pages 1 to 10, choosing 3 to 5 gives 3 here and 5 from GetToPage;
// without the flag the answers are 1 and 10, whatever the two fields hold.
UINT CPrintInfo::GetFromPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}

// Builds the page text from a description of two format strings parted by a newline, the first for
// one page and the second for several. With "Page %u\nPages %u-%u", page 3 and one page shown give
// "Page 3", and two shown give "Pages 3-4". FALSE, with text left empty, when there is no
// description or its needed half is absent, for example several pages and no newline.
BOOL AfxFormatPageDescription(LPCSTR description, UINT page, UINT pagesShown, CString& text)
{
    text.Empty();
    if (description == nullptr)
        return FALSE;
    const char* newline = strchr(description, '\n');
    CString part;
    if (pagesShown <= 1)
        part = newline != nullptr ? CString(description, (int)(newline - description)) : CString(description);
    else if (newline != nullptr)
        part = newline + 1;
    if (part.IsEmpty())
        return FALSE;
    // The format must match the arguments: the first half gets one UINT, the second half the first
    // and last page shown.
    if (pagesShown <= 1)
        text.Format(part, page);
    else
        text.Format(part, page, page + pagesShown - 1);
    return TRUE;
}

// ---- CPreviewDC ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

CPreviewDC::CPreviewDC() : m_sizePrinter(0, 0)
{
    // Drawing code that asks whether it is printing must take its printer path here too, or the
    // preview would differ from the paper.
    m_bPrinting = TRUE;
}

CPreviewDC::~CPreviewDC()
{
    // Neither DC is ours: the view owns the printer's, the paint the screen's.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

// Information queries go to the printer while output goes to the screen. The printable size in
// printer pixels is kept because it becomes the logical extent of the page in SetScaleRect; a null
// DC resets it to zero, which turns the scaling off.
void CPreviewDC::SetAttribDC(HDC hPrinterDC)
{
    m_hAttribDC = hPrinterDC;
    m_sizePrinter = hPrinterDC != nullptr
                        ? CSize(::GetDeviceCaps(hPrinterDC, HORZRES), ::GetDeviceCaps(hPrinterDC, VERTRES))
                        : CSize(0, 0);
}

void CPreviewDC::SetOutputDC(HDC hScreenDC)
{
    m_hDC = hScreenDC;
}

// Maps the printer's pixel grid onto rectPage, so that logical (0, 0) lands on its upper left
// corner and the printer's full width and height on its far edges. The mapping is set on the
// output DC itself, so SetOutputDC must come first and the caller must save and restore that DC.
void CPreviewDC::SetScaleRect(const CRect& rectPage)
{
    // Kept even when there is no output DC or printer size, since PrinterToScreen reads it.
    m_rectPage = rectPage;
    if (m_hDC == nullptr || m_sizePrinter.cx <= 0 || m_sizePrinter.cy <= 0)
        return;
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowOrgEx(m_hDC, 0, 0, nullptr);
    ::SetWindowExtEx(m_hDC, m_sizePrinter.cx, m_sizePrinter.cy, nullptr);
    ::SetViewportExtEx(m_hDC, rectPage.Width(), rectPage.Height(), nullptr);
    ::SetViewportOrgEx(m_hDC, rectPage.left, rectPage.top, nullptr);
}

// The same mapping as SetScaleRect, worked out without a DC. With a printer of 4800 x 6400 pixels
// and a page rectangle of (204, 12, 588, 524), the point (2400, 3200) becomes (204 + 192, 12 +
// 256) = (396, 268). With no printer size known, every point falls on the page's corner.
CPoint CPreviewDC::PrinterToScreen(CPoint point) const
{
    if (m_sizePrinter.cx <= 0 || m_sizePrinter.cy <= 0)
        return m_rectPage.TopLeft();
    return CPoint(m_rectPage.left + ::MulDiv(point.x, m_rectPage.Width(), m_sizePrinter.cx),
                  m_rectPage.top + ::MulDiv(point.y, m_rectPage.Height(), m_sizePrinter.cy));
}

// ---- CDialogBar ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CDialog)

BEGIN_MESSAGE_MAP(CDialogBar, CDialog)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CDialogBar::CDialogBar() : m_sizeDefault(0, 0)
{
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT, UINT nID)
{
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_pParentWnd = pParentWnd;
    LPCDLGTEMPLATEA lpTemplate = LoadTemplate();
    // Without a template or a parent there is nothing to create; the caller still holds a bar
    // without a window.
    if (lpTemplate == nullptr || pParentWnd == nullptr)
        return FALSE;
    if (!CreateFromTemplate(lpTemplate, pParentWnd->GetSafeHwnd()))
        return FALSE;
    // The template says child and visible; the id is the bar's own.
    ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD | WS_CLIPSIBLINGS);
    SetDlgCtrlID((int)nID);
    // The size the template produced is measured once; its height is what OnSizeParent later
    // claims from the frame.
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CDialogBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // FALSE tells the dialog manager not to move the focus to the first control, so the bar's
    // appearance doesn't take the keyboard from the window that has it.
    return FALSE;
}

void CDialogBar::OnCancel()
{
    // Escape in the bar goes to its owner as the bar's close command would.
    CWnd* pOwner = GetOwner();
    // The base handler is not called, so Escape doesn't end the dialog by itself. In a preview the
    // key arrives at CPreviewView::OnKeyDown, which closes the preview. Nothing is sent while the
    // parent is still the owner.
    if (pOwner != nullptr && pOwner != GetParent())
        pOwner->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = GetOwner();
    if (pOwner == nullptr || pOwner == this)
        return CDialog::OnCommand(wParam, lParam);
    // Clicked buttons report like menu commands: the owner's update handler
    // decides whether they run.
    pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
    // The command just sent may have closed the preview, and CPreviewView::OnDestroy deletes the
    // bar, so no member is touched after the send.
    return TRUE;
}

// Takes a strip from the top of the space the frame has left. With 0 to 600 free and a bar 40
// high, the bar gets 0 to 40, the next window starts at 40, and sizeTotal.cy grows by 40. A hidden
// bar takes nothing, and too little space cuts the strip short.
LRESULT CDialogBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (pLayout == nullptr || !IsWindowVisible())
        return 0;
    CRect rect(pLayout->rect.left, pLayout->rect.top, pLayout->rect.right, pLayout->rect.top + m_sizeDefault.cy);
    if (rect.bottom > pLayout->rect.bottom)
        rect.bottom = pLayout->rect.bottom;
    pLayout->rect.top = rect.bottom;
    pLayout->sizeTotal.cy += rect.Height();
    // No deferred-position handle means the frame is only measuring; the space is counted but the
    // window stays where it is.
    if (pLayout->hDWP != nullptr)
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
    return 0;
}

// Lets the owner's update handlers enable or disable the buttons during idle time; wParam is
// passed on unchanged as the flag for controls that have no handler.
LRESULT CDialogBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    CWnd* pOwner = GetOwner();
    if (pOwner != nullptr && IsWindowVisible())
        UpdateDialogControls(pOwner, (BOOL)wParam);
    return 0;
}

// ---- CPreviewView --------------------------------------------------------

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_GETDLGCODE()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

// Grey space around and between the pages, in screen pixels.
const int kPageGap = 12;
// The shadow each page casts to its lower right.
const int kPageShadow = 3;

} // namespace

CPreviewView::CPreviewView()
    : m_pToolBar(nullptr), m_pPreviewState(nullptr), m_pPrintView(nullptr), m_pPreviewInfo(nullptr),
      m_pPreviewDC(nullptr), m_hPrinterDC(nullptr), m_nPages(1), m_nCurrentPage(1), m_nZoomState(ZOOM_OUT),
      m_sizePaper(0, 0), m_sizePrinterPPI(0, 0), m_sizeTotal(0, 0), m_ptScroll(0, 0)
{
}

CPreviewView::~CPreviewView()
{
    delete m_pPreviewDC;
    delete m_pPreviewInfo;
    delete m_pPreviewState;
    delete m_pToolBar;  // only a bar whose window never came
    if (m_hPrinterDC != nullptr)
        ::DeleteDC(m_hPrinterDC);
}

// Starts the preview of pPrintView. FALSE when the view declines in OnPreparePrinting or no
// printer DC can be had; the members are assigned only after both succeed, so a failed call leaves
// this pane as it was.
BOOL CPreviewView::SetPrintView(CView* pPrintView)
{
    if (pPrintView == nullptr)
        return FALSE;
    CPrintInfo* pInfo = new CPrintInfo;
    // Set before OnPreparePrinting so that the print view can tell a preview from a real print
    // job.
    pInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(pInfo)) {
        delete pInfo;
        return FALSE;
    }
    // A DC that OnPreparePrinting left in the dialog data is taken over, and the field is cleared
    // so that it has one owner; otherwise one is created. From here m_hPrinterDC owns it and the
    // destructor deletes it.
    HDC hPrinterDC = pInfo->m_pPD->m_pd.hDC;
    if (hPrinterDC == nullptr)
        hPrinterDC = pInfo->m_pPD->CreatePrinterDC();
    else
        pInfo->m_pPD->m_pd.hDC = nullptr;  // ours from now on
    if (hPrinterDC == nullptr) {
        delete pInfo;
        return FALSE;
    }
    m_pPrintView = pPrintView;
    m_pPreviewInfo = pInfo;
    m_hPrinterDC = hPrinterDC;
    m_sizePaper = CSize(::GetDeviceCaps(hPrinterDC, HORZRES), ::GetDeviceCaps(hPrinterDC, VERTRES));
    m_sizePrinterPPI = CSize(::GetDeviceCaps(hPrinterDC, LOGPIXELSX), ::GetDeviceCaps(hPrinterDC, LOGPIXELSY));
    m_pPreviewDC = new CPreviewDC;
    m_pPreviewDC->SetAttribDC(hPrinterDC);
    // Just one or two pages can be shown side by side; other requests fall back to one.
    m_nPages = pInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    m_nCurrentPage = pInfo->m_nCurPage;
    if (m_nCurrentPage < pInfo->GetMinPage())
        m_nCurrentPage = pInfo->GetMinPage();
    if (m_nCurrentPage > pInfo->GetMaxPage())
        m_nCurrentPage = pInfo->GetMaxPage();
    CDC attrib;
    attrib.Attach(hPrinterDC);
    attrib.m_bPrinting = TRUE;
    pPrintView->OnBeginPrinting(&attrib, pInfo);
    // The handle is taken back out before attrib goes out of scope, because the preview needs the
    // printer DC for as long as it lives.
    attrib.Detach();
    return TRUE;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // The bar can exist before this view has a window. Making the view its owner here is what
    // routes button clicks and update requests to this message map.
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->SetOwner(this);
    return 0;
}

void CPreviewView::OnDestroy()
{
    // The bar holds this view as its owner, so it goes before the view does. The pointer is
    // cleared because the destructor deletes it too.
    if (m_pToolBar != nullptr) {
        if (m_pToolBar->GetSafeHwnd() != nullptr)
            m_pToolBar->DestroyWindow();
        delete m_pToolBar;
        m_pToolBar = nullptr;
    }
    CView::OnDestroy();
}

// Places one or two pages in the pane, in unscrolled coordinates, and reports the area they need,
// at least the pane itself. Two pages are laid out in ZOOM_OUT only. Rectangles not used stay
// empty, which GetPageRect and OnDraw take as no page; sizes of zero or less, or a pane too small
// for the margins, leave both empty.
void CPreviewView::CalcPageRects(CSize clientSize, CSize paper, CSize printerPPI, CSize screenPPI, UINT nPages,
                                 int nZoomState, CRect* rects, CSize* totalSize)
{
    rects[0].SetRectEmpty();
    rects[1].SetRectEmpty();
    *totalSize = clientSize;
    if (paper.cx <= 0 || paper.cy <= 0 || printerPPI.cx <= 0 || printerPPI.cy <= 0 || screenPPI.cx <= 0 ||
        screenPPI.cy <= 0)
        return;
    if (nZoomState != ZOOM_OUT)
        nPages = 1;
    if (nPages != 2)
        nPages = 1;
    // The page as it would be on the screen at its real size: its shape
    // keeps the printer's resolutions apart.
    const double realWidth = (double)paper.cx * screenPPI.cx / printerPPI.cx;
    const double realHeight = (double)paper.cy * screenPPI.cy / printerPPI.cy;
    // Each page needs its shadow, and there is a gap before, between and after the pages. For one
    // page in a pane of 795 x 539 the room is 795 - 24 - 3 = 768 by 539 - 24 - 3 = 512.
    const double roomWidth = (double)(clientSize.cx - (int)(nPages + 1) * kPageGap - (int)nPages * kPageShadow) / nPages;
    const double roomHeight = (double)(clientSize.cy - 2 * kPageGap - kPageShadow);
    // The tighter direction decides, so the whole page fits. Paper of 4800 x 6400 at 600 dpi is
    // 768 x 1024 on a 96 dpi screen; in a room of 768 x 512 the scales are 1 and 0.5, and the page
    // becomes 384 x 512, at (204, 12) once centred.
    double scale = roomWidth / realWidth;
    if (roomHeight / realHeight < scale)
        scale = roomHeight / realHeight;
    if (scale <= 0)
        return;
    // The zoom steps multiply the fitted size rather than the real one, so they depend on the
    // pane: 384 x 512 becomes 768 x 1024, then 1536 x 2048.
    if (nZoomState == ZOOM_MIDDLE)
        scale *= 2;
    else if (nZoomState == ZOOM_IN)
        scale *= 4;
    const int width = (int)(realWidth * scale + 0.5);
    const int height = (int)(realHeight * scale + 0.5);
    if (width <= 0 || height <= 0)
        return;
    const int usedWidth = (int)nPages * (width + kPageShadow) + (int)(nPages + 1) * kPageGap;
    const int usedHeight = height + kPageShadow + 2 * kPageGap;
    totalSize->cx = usedWidth > clientSize.cx ? usedWidth : clientSize.cx;
    totalSize->cy = usedHeight > clientSize.cy ? usedHeight : clientSize.cy;
    // Centred in whatever is larger, the pane or the pages.
    int x = (totalSize->cx - usedWidth) / 2 + kPageGap;
    const int y = (totalSize->cy - usedHeight) / 2 + kPageGap;
    for (UINT i = 0; i < nPages; ++i) {
        rects[i].SetRect(x, y, x + width, y + height);
        x += width + kPageShadow + kPageGap;
    }
}

// Recomputes the page rectangles and scroll bars; needed after each change of pane size, page
// count or zoom. It doesn't repaint, so the callers invalidate afterwards.
void CPreviewView::LayoutPages()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    HDC hScreen = ::GetDC(m_hWnd);
    const CSize screenPPI(::GetDeviceCaps(hScreen, LOGPIXELSX), ::GetDeviceCaps(hScreen, LOGPIXELSY));
    ::ReleaseDC(m_hWnd, hScreen);
    CalcPageRects(client.Size(), m_sizePaper, m_sizePrinterPPI, screenPPI, m_nPages, m_nZoomState, m_rectPages,
                  &m_sizeTotal);
    // Scroll bars only while the zoomed page is larger than the pane.
    const int bars[2] = {SB_HORZ, SB_VERT};
    const int totals[2] = {m_sizeTotal.cx, m_sizeTotal.cy};
    const int pages[2] = {client.Width(), client.Height()};
    LONG* positions[2] = {&m_ptScroll.x, &m_ptScroll.y};
    for (int i = 0; i < 2; ++i) {
        const int range = totals[i] - pages[i];
        // A position that the new layout no longer reaches is pulled back to its end, or to 0 when
        // everything fits.
        if (*positions[i] > range)
            *positions[i] = range > 0 ? range : 0;
        // The maximum is the last pixel, not the size: with a total of 1051 and a pane of 539 the
        // thumb stops at 1050 - 539 + 1 = 512, exactly the range above.
        SCROLLINFO info = {sizeof info, SIF_ALL, 0, totals[i] - 1, (UINT)pages[i], (int)*positions[i], 0};
        // An empty range hides the bar, and a page size of 0 is the mark by which ScrollBy knows
        // there is nothing to scroll.
        if (range <= 0) {
            info.nMax = 0;
            info.nPage = 0;
            info.nPos = 0;
        }
        ::SetScrollInfo(m_hWnd, bars[i], &info, TRUE);
    }
}

// The rectangle of page slot i (0 or 1) in client coordinates, with the scroll position applied;
// empty when the slot holds no page.
CRect CPreviewView::GetPageRect(int i) const
{
    if (i < 0 || i > 1 || m_rectPages[i].IsRectEmpty())
        return CRect(0, 0, 0, 0);
    CRect rect = m_rectPages[i];
    rect.OffsetRect(-m_ptScroll.x, -m_ptScroll.y);
    return rect;
}

BOOL CPreviewView::OnEraseBkgnd(CDC*)
{
    // OnDraw fills everything.
    return TRUE;
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    if (m_pPrintView == nullptr || m_pPreviewInfo == nullptr || m_pPreviewDC == nullptr)
        return;
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    for (UINT i = 0; i < shown; ++i) {
        const UINT page = m_nCurrentPage + i;
        // With two slots and the last page in the first, the second slot stays grey.
        if (page > m_pPreviewInfo->GetMaxPage())
            break;
        const CRect rect = GetPageRect((int)i);
        if (rect.IsRectEmpty())
            break;
        HDC hdc = pDC->GetSafeHdc();
        CRect shadow = rect;
        shadow.OffsetRect(kPageShadow, kPageShadow);
        ::FillRect(hdc, &shadow, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        ::FillRect(hdc, &rect, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        CRect frame = rect;
        frame.InflateRect(1, 1);
        ::FrameRect(hdc, &frame, (HBRUSH)::GetStockObject(BLACK_BRUSH));

        // The page mapping and the clipping change the paint DC; without the restore, the next
        // page's shadow and background would be drawn in printer units and clipped to this page.
        const int saved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
        m_pPreviewDC->SetOutputDC(hdc);
        m_pPreviewDC->SetScaleRect(rect);
        // The print view learns from the info which page to draw and how large it is in printer
        // pixels. m_bContinuePrinting is set again for each page because OnPrepareDC may clear it,
        // which leaves that page blank.
        m_pPreviewInfo->m_nCurPage = page;
        m_pPreviewInfo->m_bContinuePrinting = TRUE;
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_sizePaper.cx, m_sizePaper.cy);
        m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
        if (m_pPreviewInfo->m_bContinuePrinting)
            m_pPrintView->OnPrint(m_pPreviewDC, m_pPreviewInfo);
        // The preview DC outlives this paint, so it must not keep the screen handle.
        m_pPreviewDC->ReleaseOutputDC();
        ::RestoreDC(hdc, saved);
    }
    // The loop moved m_nCurPage on to the last page drawn; outside painting it matches
    // m_nCurrentPage.
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    LayoutPages();
    Invalidate(FALSE);
}

void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed)
{
    if (m_pPreviewInfo == nullptr)
        return;
    CString text;
    if (!AfxFormatPageDescription(m_pPreviewInfo->m_strPageDesc, nPage, nPagesDisplayed, text))
        return;
    // The top-level frame holds the message bar also when the preview
    // runs inside a document window.
    CFrameWnd* pFrame = GetTopLevelFrame();
    if (pFrame == nullptr)
        pFrame = GetParentFrame();
    // Sent, not posted: the text is a local string and must live until the frame has handled the
    // message.
    if (pFrame != nullptr)
        pFrame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)(LPCSTR)text);
}

// Every page change passes through here. The number is clamped to the document's range, the info
// is kept in step, and the pane and page text are refreshed, so callers may ask for a page past
// the end.
void CPreviewView::SetCurrentPage(UINT nPage)
{
    if (m_pPreviewInfo == nullptr)
        return;
    const UINT last = m_pPreviewInfo->GetMaxPage();
    if (nPage > last)
        nPage = last;
    if (nPage < m_pPreviewInfo->GetMinPage())
        nPage = m_pPreviewInfo->GetMinPage();
    m_nCurrentPage = nPage;
    m_pPreviewInfo->m_nCurPage = nPage;
    Invalidate(FALSE);
    OnDisplayPageNumber(m_nCurrentPage, m_nZoomState == ZOOM_OUT ? m_nPages : 1);
}

// Advances by one page even when two are shown, so pages 1-2 are followed by 2-3.
void CPreviewView::OnNextPage()
{
    SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1);
}

// Switches between one and two pages. It returns to ZOOM_OUT, the one state that shows two, and
// stores the count in the info as well, where the print view can read it.
void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    if (m_pPreviewInfo != nullptr)
        m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
    m_nZoomState = ZOOM_OUT;
    m_ptScroll = CPoint(0, 0);
    LayoutPages();
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState >= ZOOM_IN)
        return;
    ++m_nZoomState;
    // The layout must follow the new zoom before SetCurrentPage invalidates the pane; that call
    // keeps the page but also updates the page text, since the number of pages shown may have
    // changed.
    LayoutPages();
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState <= ZOOM_OUT)
        return;
    --m_nZoomState;
    m_ptScroll = CPoint(0, 0);
    LayoutPages();
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    // Two pages make sense only while more than one page exists.
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nZoomState == ZOOM_OUT &&
                   m_pPreviewInfo->GetMaxPage() > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    // Disabled once the last page is visible: with 5 pages and two shown from page 4, 4 + 2 - 1 =
    // 5 is not below 5.
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nCurrentPage + shown - 1 < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState < ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nZoomState > ZOOM_OUT);
}

UINT CPreviewView::OnGetDlgCode()
{
    // Asks for all keys, so that Escape and the paging keys reach OnKeyDown instead of being used
    // for dialog navigation.
    return DLGC_WANTALLKEYS;
}

// Keys call the handlers directly and bypass the update handlers, so the page limits hold here
// through SetCurrentPage's clamping.
void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ESCAPE:
        OnPreviewClose();
        return;
    case VK_NEXT:
        OnNextPage();
        return;
    case VK_PRIOR:
        OnPrevPage();
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

// Moves one scroll bar by delta pixels, held between 0 and the furthest thumb position, and keeps
// m_ptScroll equal to the bar's position. Does nothing for a bar that LayoutPages switched off.
void CPreviewView::ScrollBy(int bar, int delta)
{
    SCROLLINFO info = {sizeof info, SIF_ALL};
    if (!::GetScrollInfo(m_hWnd, bar, &info) || info.nPage == 0)
        return;
    int pos = info.nPos + delta;
    const int last = info.nMax - (int)info.nPage + 1;
    if (pos > last)
        pos = last;
    if (pos < 0)
        pos = 0;
    if (bar == SB_HORZ)
        m_ptScroll.x = pos;
    else
        m_ptScroll.y = pos;
    ::SetScrollPos(m_hWnd, bar, pos, TRUE);
    Invalidate(FALSE);
}

// Turns a scroll code into a distance for ScrollBy. A thumb position is absolute, so the current
// one is subtracted: from 100, a thumb at 260 gives 160, and ScrollBy arrives at 260 again.
static int ScrollDelta(UINT nSBCode, UINT nPos, int current, int page)
{
    switch (nSBCode) {
    case SB_LINEUP:
        return -16;
    case SB_LINEDOWN:
        return 16;
    case SB_PAGEUP:
        return -page;
    case SB_PAGEDOWN:
        return page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return (int)nPos - current;
    default:
        return 0;
    }
}

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    ScrollBy(SB_HORZ, ScrollDelta(nSBCode, nPos, m_ptScroll.x, client.Width()));
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    ScrollBy(SB_VERT, ScrollDelta(nSBCode, nPos, m_ptScroll.y, client.Height()));
}

void CPreviewView::OnPreviewClose()
{
    ClosePreview();
}

void CPreviewView::OnPreviewPrint()
{
    // Copied first because ClosePreview clears the member.
    CView* pPrintView = m_pPrintView;
    ClosePreview();
    // This pane is gone: only the print view is used from here on.
    if (pPrintView != nullptr)
        pPrintView->OnFilePrint();
}

// Ends the preview once. The print view's OnEndPrintPreview gets the info, the printer DC and this
// pane, and may destroy the pane, so callers must not use its members afterwards.
void CPreviewView::ClosePreview()
{
    if (m_pPrintView == nullptr)
        return;
    CView* pPrintView = m_pPrintView;
    // Cleared before the call, so a second close during it returns at once and a paint in between
    // draws just the grey background.
    m_pPrintView = nullptr;
    CDC attrib;
    attrib.Attach(m_hPrinterDC);
    attrib.m_bPrinting = TRUE;
    pPrintView->OnEndPrintPreview(&attrib, m_pPreviewInfo, CPoint(0, 0), this);
    attrib.Detach();
}
