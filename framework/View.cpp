/*
 * Ties a view's window to its document and its frame. WM_CREATE joins the view to the document
 * named in the creation context, and WM_DESTROY undoes this before PostNcDestroy frees the object.
 * In between, painting runs OnPrepareDC then OnDraw, and a click makes the view its frame's active
 * one.
 */
#include "framework/View.h"
#include "framework/App.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

// ---- CView -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
    {
        AfxRegisterFrameworkClasses();
        cs.lpszClass = AFX_WND_CLASS;
    }
    // A bordered view gets the sunken client edge instead of a flat line.
    if (cs.style & WS_BORDER)
    {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The frame's context names the document the view shows.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    // The cast above is unchecked, so whoever creates a view must pass a CCreateContext or null as
    // the creation parameter.
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame must drop its pointer now, since the object is deleted once the window is gone.
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    // Leaving may close a document left without views.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
    CWnd::OnDestroy();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view first, then the document it shows.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy()
{
    // Views must therefore come from new. CreateEx also gets here when creation fails, so the
    // pointer is dead after a failed Create.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A click that must not activate the window leaves the frame's active view alone;
    // MA_ACTIVATEANDEAT still switches it.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr)
        pFrame->SetActiveView(this);
    return nResult;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // A view that sends the update is not repainted by it; the null sender from OnInitialUpdate
    // repaints.
    if (pSender != this && m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*)
{
}

void CView::OnActivateView(BOOL, CView*, CView*)
{
}
