// CView's printing and print preview: the printer is chosen, each page is
// prepared and drawn through OnPrint, and the preview replaces the view in
// its frame until it is closed.
#include "framework/View.h"

#include <commdlg.h>

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Preview.h"
#include "framework/PreviewState.h"

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    CPrintDialog* pDialog = pInfo->m_pPD;
    BOOL bChosen;
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // No dialog: the default printer as it is set up.
        bChosen = pDialog->GetDefaults();
        if (!bChosen) {
            AfxMessageBox(AFX_IDP_NO_PRINTERS);
            return FALSE;
        }
    } else {
        pDialog->m_pd.nFromPage = (WORD)pInfo->GetMinPage();
        pDialog->m_pd.nToPage = (WORD)pInfo->GetMaxPage();
        pDialog->m_pParentWnd = GetTopLevelParent();
        if (pDialog->DoModal() != IDOK) {
            // Cancelled, or no printer to choose from: only the latter is told.
            if (::CommDlgExtendedError() == PDERR_NODEFAULTPRN)
                AfxMessageBox(AFX_IDP_NO_PRINTERS);
            return FALSE;
        }
    }
    if (pDialog->m_pd.hDC == nullptr)
        pDialog->m_pd.hDC = pDialog->CreatePrinterDC();
    if (pDialog->m_pd.hDC == nullptr) {
        AfxMessageBox(AFX_IDP_NO_PRINTERS);
        return FALSE;
    }
    pInfo->m_nNumPreviewPages = 1;
    if (pInfo->m_strPageDesc.IsEmpty())
        pInfo->m_strPageDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC);
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    info.m_pPD->m_pd.hDC = nullptr;  // the CDC deletes it
    dc.m_bPrinting = TRUE;

    CString title;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr)
        pFrame->GetWindowText(title);
    DOCINFOA docInfo = {};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title;

    OnBeginPrinting(&dc, &info);
    if (::StartDocA(dc, &docInfo) <= 0) {
        OnEndPrinting(&dc, &info);
        return;
    }
    const UINT from = info.GetFromPage();
    const UINT to = info.GetToPage();
    BOOL bError = FALSE;
    for (info.m_nCurPage = from; info.m_nCurPage <= to && !bError; ++info.m_nCurPage) {
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        info.m_bContinuePrinting = TRUE;
        OnPrepareDC(&dc, &info);
        // A view without a known length ends the run from OnPrepareDC.
        if (!info.m_bContinuePrinting)
            break;
        if (::StartPage(dc) <= 0) {
            bError = TRUE;
            break;
        }
        OnPrint(&dc, &info);
        if (::EndPage(dc) <= 0)
            bError = TRUE;
        if (info.m_nCurPage == 0xFFFF)
            break;
    }
    if (bError)
        ::AbortDoc(dc);
    else
        ::EndDoc(dc);
    OnEndPrinting(&dc, &info);
}

void CView::OnFilePrintPreview()
{
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), pState))
        delete pState;
}

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState)
{
    // The preview takes the place of the main frame's pane: in a frame with
    // document windows that is the client holding them all.
    CFrameWnd* pParent = GetTopLevelFrame();
    if (pParent == nullptr)
        pParent = GetParentFrame();
    if (pParent == nullptr || pPrintView == nullptr || pPreviewViewClass == nullptr || pState == nullptr ||
        !pPreviewViewClass->IsDerivedFrom(RUNTIME_CLASS(CPreviewView)))
        return FALSE;
    CPreviewView* pView = static_cast<CPreviewView*>(pPreviewViewClass->CreateObject());
    if (pView == nullptr)
        return FALSE;
    // The print view prepares first, so that a refusal (no printer) leaves
    // the frame as it was.
    if (!pView->SetPrintView(pPrintView)) {
        delete pView;
        return FALSE;
    }

    pParent->OnSetPreviewMode(TRUE, pState);
    pView->m_pToolBar = new CDialogBar;
    CCreateContext context;
    context.m_pCurrentFrame = pParent;
    context.m_pLastView = pState->pViewActiveOld;
    if (!pView->m_pToolBar->Create(pParent, nIDResource, 0, AFX_IDW_PREVIEW_BAR)) {
        delete pView;
        pParent->OnSetPreviewMode(FALSE, pState);
        return FALSE;
    }
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, AFX_IDW_PANE_FIRST,
                       &context)) {
        // A failed creation has deleted the pane and its bar.
        pParent->OnSetPreviewMode(FALSE, pState);
        pParent->RecalcLayout();
        return FALSE;
    }
    // From here the pane owns the state: it gives it back when it closes.
    pView->m_pPreviewState = pState;
    pParent->SetActiveView(pView);
    pView->SetFocus();
    pParent->RecalcLayout();
    pView->OnDisplayPageNumber(pView->GetCurrentPage(), pView->GetPagesShown());
    pParent->UpdateWindow();
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    OnEndPrinting(pDC, pInfo);
    if (pView == nullptr)
        return;
    CFrameWnd* pParent = pView->GetParentFrame();
    CPrintPreviewState* pState = pView->m_pPreviewState;
    pView->m_pPreviewState = nullptr;
    // The pane and its bars go before the frame gets its view and bars back,
    // so that the view takes its id again with no one else wearing it.
    pView->DestroyWindow();
    if (pParent != nullptr && pState != nullptr) {
        pParent->OnSetPreviewMode(FALSE, pState);
        pParent->RecalcLayout();
        pParent->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }
    delete pState;
    if (GetSafeHwnd() != nullptr && IsWindowVisible())
        SetFocus();
}
