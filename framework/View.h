// CView: a frame's pane that shows a document, gets commands first while
// active and paints through OnDraw.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Wnd.h"

class CFrameWnd;
class CDocument;
class CPrintInfo;
class CPreviewView;
struct CPrintPreviewState;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    // The document shown; null for a view made without one.
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC) = 0;
    // Once, after the frame has made its views: calls OnUpdate(0, 0, 0).
    virtual void OnInitialUpdate();
    // The document changed (UpdateAllViews); the default repaints the view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // Before OnDraw and before each printed page; pInfo is null on screen.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    // The view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    CFrameWnd* GetParentFrame() const { return CWnd::GetParentFrame(); }

    // ---- Printing and print preview (framework/ViewPrint.cpp) ----
    // Fills pInfo (page range, preview or not); FALSE cancels.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    // The printer: the default one without a dialog in preview, else the
    // print dialog; FALSE when there is none or the user cancelled.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
    BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                        CPrintPreviewState* pState);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMsg(WPARAM wParam, LPARAM lParam);

    // Set by the document's AddView/RemoveView.
    CDocument* m_pDocument = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};
