// Printing and print preview of a view: CPrintInfo (what one print or
// preview run knows), CPreviewDC (a screen DC that answers like the
// printer and maps printer pixels onto a page drawn on the screen),
// CDialogBar (a child dialog laid out as a top bar) and CPreviewView, the
// pane that replaces a frame's view while the preview shows.
#pragma once

#include <windows.h>
#include "framework/CommonDialogs.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/PreviewState.h"
#include "framework/String.h"
#include "framework/View.h"

// The commands of the preview bar, in the framework's range.
#define AFX_ID_PREVIEW_CLOSE 0xE300    // 58112
#define AFX_ID_PREVIEW_NUMPAGE 0xE301  // 58113 one or two pages
#define AFX_ID_PREVIEW_NEXT 0xE302     // 58114
#define AFX_ID_PREVIEW_PREV 0xE303     // 58115
#define AFX_ID_PREVIEW_PRINT 0xE304    // 58116
#define AFX_ID_PREVIEW_ZOOMIN 0xE305   // 58117
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306  // 58118

// The preview bar's child id in the frame, and the id the replaced view
// wears while it is hidden.
#define AFX_IDW_PREVIEW_BAR 0xE805
#define AFX_IDW_PANE_SAVE AFX_IDW_PANE_SAVE_ID

// Resources of the framework's preview (res/print_preview.rc): the bar's
// dialog template, the page description "Page %u\nPages %u-%u" and the
// message shown when printing finds no printer.
#define AFX_IDD_PREVIEW_TOOLBAR 0xE310
#define AFX_IDS_PREVIEWPAGEDESC 0xE311
#define AFX_IDP_NO_PRINTERS 0xE312

class CPreviewView;

// One print or preview run. Pages are numbered from 1; the range comes from
// the print dialog's record, which the object owns.
class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    // 0xFFFF while the view has not said how many pages it has.
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The chosen range, else the whole document.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;        // owned; its record holds the range and the printer
    BOOL m_bDirect;             // print without asking (the default printer)
    BOOL m_bPreview;            // a preview run
    BOOL m_bContinuePrinting;   // cleared by OnPrepareDC to stop before the range ends
    UINT m_nCurPage;
    UINT m_nNumPreviewPages;    // 1 or 2 pages side by side
    CString m_strPageDesc;      // "Page %u\nPages %u-%u"
    LPVOID m_lpUserData;
    CRect m_rectDraw;           // the page in the printer's logical units
};

// The split page description of the preview: part 0 formatted with the
// page when one page shows, part 1 with the first and last page otherwise.
// FALSE (text empty) when the description has no such part.
BOOL AfxFormatPageDescription(LPCSTR description, UINT page, UINT pagesShown, CString& text);

// A screen DC that a view draws a printed page into: queries (device
// capabilities, text metrics) go to the printer's DC, output to the screen
// DC, and the printer's pixels are mapped onto the page rectangle.
class CPreviewDC : public CDC
{
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC();
    ~CPreviewDC() override;

    // The printer DC that answers queries (not owned).
    void SetAttribDC(HDC hPrinterDC);
    // The screen DC drawn on (not owned); null ends the output.
    void SetOutputDC(HDC hScreenDC);
    void ReleaseOutputDC() { SetOutputDC(nullptr); }
    // The printer's page (its pixels from 0,0) appears in rectPage of the
    // screen DC: the output DC's mapping is set for it.
    void SetScaleRect(const CRect& rectPage);
    // A printer point as it appears on the screen (device pixels).
    CPoint PrinterToScreen(CPoint point) const;
    CSize GetPrinterPageSize() const { return m_sizePrinter; }

private:
    CSize m_sizePrinter;
    CRect m_rectPage;
};

// A control bar made from a dialog template: a child of the frame that
// takes its height off the top of the frame in WM_SIZEPARENT and hands the
// commands of its controls to its owner.
class CDialogBar : public CDialog
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // The height the bar keeps in the layout (the template's height first).
    CSize m_sizeDefault;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
};

// The preview pane: shows one or two pages of the print view scaled to fit
// (or zoomed), pages forward and back, prints, and ends the preview with
// Close or Escape, giving the frame back its bars, menu and view.
class CPreviewView : public CView
{
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    enum ZoomState
    {
        ZOOM_OUT = 0,     // the pages fit the pane
        ZOOM_MIDDLE = 1,  // one page, twice the fitting size
        ZOOM_IN = 2       // one page, four times the fitting size
    };

    // Prepares the run through the print view (which must answer
    // OnPreparePrinting); FALSE when the view refuses or no printer exists.
    virtual BOOL SetPrintView(CView* pPrintView);
    // Writes "Page n" or "Pages n-m" where the frame shows messages.
    virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
    void OnDraw(CDC* pDC) override;

    // The preview's own state, for its bar and the tests.
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    int GetZoomState() const { return m_nZoomState; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
    CView* GetPrintView() const { return m_pPrintView; }
    // The screen rectangle of page slot i (0 or 1) in client coordinates
    // of the current layout; empty when not shown.
    CRect GetPageRect(int i) const;
    // Positions of pages that fit: computes the page rectangles for a pane
    // of clientSize showing pages of printer size paper at zoom.
    static void CalcPageRects(CSize clientSize, CSize paper, CSize printerPPI, CSize screenPPI, UINT nPages,
                              int nZoomState, CRect* rects, CSize* totalSize);

    CDialogBar* m_pToolBar;  // the framework's preview bar, a child of the frame
    CPrintPreviewState* m_pPreviewState;  // owned from DoPrintPreview on

    // Commands of the preview bar.
    afx_msg void OnPreviewClose();
    afx_msg void OnNumPageChange();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnPreviewPrint();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg UINT OnGetDlgCode();

protected:
    DECLARE_MESSAGE_MAP()
    // Recomputes the page rectangles and scroll bars for the pane's size.
    void LayoutPages();
    void SetCurrentPage(UINT nPage);
    void ScrollBy(int bar, int delta);
    // Leaves the preview: the print view ends it, the frame gets its state
    // back and this pane goes.
    void ClosePreview();

    CView* m_pPrintView;
    CPrintInfo* m_pPreviewInfo;
    CPreviewDC* m_pPreviewDC;
    HDC m_hPrinterDC;          // owned
    UINT m_nPages;             // 1 or 2
    UINT m_nCurrentPage;
    int m_nZoomState;
    CSize m_sizePaper;         // printer pixels
    CSize m_sizePrinterPPI;
    CRect m_rectPages[2];
    CSize m_sizeTotal;         // the laid-out area, larger than the pane when zoomed
    CPoint m_ptScroll;
};
