/*
 * Gives an object server that is active in place a dock manager in the container's window and
 * turns the room its docked bars need into border space taken from the container. A change of bars
 * or of window size reaches AdjustDockingLayout, which starts the document's resize-border step
 * while the document is UI active. That step comes back through RepositionServerBars, which keeps
 * the offered rectangle, arranges the bars and answers a query with the room left over. The stored
 * rectangle also feeds GetServerBarArea, and m_adjusting stops the round trip from starting again
 * inside itself.
 */
#include "ui/extras/OleCntrFrameWnd.h"

#include <algorithm>
#include <vector>
#include "framework/OleServer.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/PrintPreviewView.h"
#include "ui/frame/BaseControlBar.h"

IMPLEMENT_DYNAMIC(CUIOleCntrFrameWnd, COleCntrFrameWnd)

BEGIN_MESSAGE_MAP(CUIOleCntrFrameWnd, COleCntrFrameWnd)
    ON_WM_SIZE()
    ON_WM_SIZING()
END_MESSAGE_MAP()

CUIOleCntrFrameWnd::CUIOleCntrFrameWnd(COleIPFrameWnd* inPlaceFrame)
    : COleCntrFrameWnd(inPlaceFrame), m_adjusting(FALSE), m_offeredArea(0, 0, 0, 0)
{
    // There is no window yet at this point; the in-place frame attaches the manager again once
    // this object holds the container's handle.
    m_dockManager.AttachToFrame(this);
}

CUIOleCntrFrameWnd::~CUIOleCntrFrameWnd()
{
    // The container's window is not ours: of its children only the server's
    // floating frames and the bars docked here go, and only while they are
    // still there.
    std::vector<HWND> windows;
    // The handles are copied first, so that no window is destroyed while the manager's own lists
    // are being walked.
    for (CUIMiniFrameWnd* miniFrame : m_dockManager.GetMiniFrames())
        windows.push_back(miniFrame->GetSafeHwnd());
    for (CUIBaseControlBar* bar : m_dockManager.GetBars())
        windows.push_back(bar->GetSafeHwnd());
    // Each handle is tested just before its turn, because destroying a floating frame also
    // destroys the bars inside it. A bar whose parent is neither this window nor owned by it is
    // left to that parent.
    for (HWND window : windows) {
        if (window != nullptr && ::IsWindow(window) &&
            (::GetParent(window) == m_hWnd || ::GetWindow(window, GW_OWNER) == m_hWnd))
            ::DestroyWindow(window);
    }
}

// ---- Dock manager ----

BOOL CUIOleCntrFrameWnd::RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail)
{
    return m_dockManager.RegisterControlBar(bar, addAtTail, FALSE);
}

BOOL CUIOleCntrFrameWnd::RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after)
{
    return m_dockManager.RegisterControlBarBeside(bar, neighbour, after);
}

void CUIOleCntrFrameWnd::UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy, BOOL relayout)
{
    m_dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
    // Runs even with relayout FALSE: that argument governs the manager's own step, not the border
    // space.
    AdjustDockingLayout(nullptr);
}

BOOL CUIOleCntrFrameWnd::DockBar(CUIBaseControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    // The result is kept across the renegotiation, which runs whether or not the bar was docked.
    const BOOL docked = m_dockManager.DockBarToEdge(bar, dockBarId, rect);
    AdjustDockingLayout(nullptr);
    return docked;
}

CUIBaseControlBar* CUIOleCntrFrameWnd::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact,
                                                      CRuntimeClass* barClass)
{
    return m_dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, nullptr);
}

BOOL CUIOleCntrFrameWnd::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
{
    return m_dockManager.HitTestDockEdge(point, alignment, outerEdge);
}

void CUIOleCntrFrameWnd::ShowAllBars(BOOL show)
{
    m_dockManager.ShowAllBars(show);
    AdjustDockingLayout(nullptr);
}

// The deferred-position handle is ignored. Without an in-place frame, a server document or UI
// activation the call does nothing, so the bar operations may call it at any time.
void CUIOleCntrFrameWnd::AdjustDockingLayout(HDWP)
{
    COleServerDoc* document = m_pInPlaceFrame != nullptr ? m_pInPlaceFrame->GetServerDoc() : nullptr;
    if (m_adjusting || document == nullptr || !document->IsUIActive())
        return;
    // The step places the bars through RepositionServerBars, which lays
    // out the docking area; it must not come back here.
    m_adjusting = TRUE;
    // The last argument is TRUE unless this object is the in-place frame's document-level frame,
    // in which case the step is for the document window.
    document->OnResizeBorder(nullptr, GetUIWindow(), m_pInPlaceFrame->m_pDocFrame != this);
    m_adjusting = FALSE;
}

BOOL CUIOleCntrFrameWnd::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame)
{
    return m_dockManager.ClampFloatingFrame(miniFrame);
}

// ---- Layout ----

BOOL CUIOleCntrFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    m_dockManager.AttachToFrame(this);
    return COleCntrFrameWnd::PreCreateWindow(cs);
}

void CUIOleCntrFrameWnd::RecalcLayout(BOOL notify)
{
    // Covers a layout asked for from within this one, and an object not yet attached to a window.
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    m_bInRecalcLayout = TRUE;
    // The border space comes first because it can change the offered rectangle the bars are
    // arranged in. The arrangement is then repeated explicitly, since the negotiation is skipped
    // when the document is not UI active.
    AdjustDockingLayout(nullptr);
    m_dockManager.ArrangeDockingLayout(nullptr);
    m_dockManager.RecalcBarLayouts(notify);
    CView* view = GetActiveView();
    if (m_dockManager.printPreview && view != nullptr && view->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView))) {
        const CRect& area = m_dockManager.GetInnerDockingArea();
        view->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The flag is lowered before the in-place frame lays itself out; that frame guards its own
    // pass with its own flag.
    m_bInRecalcLayout = FALSE;
    if (m_pInPlaceFrame != nullptr && m_pInPlaceFrame->GetSafeHwnd() != nullptr)
        m_pInPlaceFrame->RecalcLayout(notify);
}

CRect CUIOleCntrFrameWnd::GetServerBarArea() const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        ::GetClientRect(m_hWnd, &client);
    CRect area = m_offeredArea.IsRectEmpty() ? client : m_offeredArea;
    // If the margin were 20, a client 400 high offered in full would give a bottom of 380, while
    // an offer ending at 350 would keep 350.
    area.bottom = std::min(area.bottom, std::max(client.top, client.bottom - CUIFrameDockManager::containerMargin));
    // An offer that starts below that limit, say at 390 against 380, becomes an area of no height
    // instead of a negative one.
    area.bottom = std::max(area.top, area.bottom);
    return area;
}

void CUIOleCntrFrameWnd::RepositionServerBars(UINT flag, LPRECT rectParam, LPCRECT rectBorder)
{
    // A call without a border leaves the last offered rectangle in force.
    if (rectBorder != nullptr)
        m_offeredArea = *rectBorder;
    // The bars are placed whatever the flag; a query needs this first, as the inner area read
    // below results from it.
    m_dockManager.ArrangeDockingLayout(nullptr);
    if (flag != reposQuery || rectParam == nullptr)
        return;
    const CRect area = GetServerBarArea();
    const CRect& inner = m_dockManager.GetInnerDockingArea();
    // Only what the bars take is subtracted, measured against the area and not the border. With a
    // border of 800 by 600, an area ending at 580 and a toolbar 30 high on top, the rest runs from
    // 30 to 600: the free strip is not charged to the server.
    CRect rest = rectBorder != nullptr ? CRect(*rectBorder) : area;
    rest.left += std::max(0, (int)(inner.left - area.left));
    rest.top += std::max(0, (int)(inner.top - area.top));
    rest.right -= std::max(0, (int)(area.right - inner.right));
    rest.bottom -= std::max(0, (int)(area.bottom - inner.bottom));
    *rectParam = rest;
}

void CUIOleCntrFrameWnd::ShowServerBars(BOOL show)
{
    COleCntrFrameWnd::ShowServerBars(show);
    // Only the frame-level container does this, not a document-level one. The message leads the
    // in-place frame to take or give back the toolkit's top-level frame.
    if (m_pInPlaceFrame != nullptr && m_pInPlaceFrame->m_pMainFrame == this &&
        ::IsWindow(m_pInPlaceFrame->GetSafeHwnd()))
        m_pInPlaceFrame->SendMessage(WM_ACTIVATE, show ? WA_ACTIVE : WA_INACTIVE, 0);
}

// ---- Messages of the container's window ----

void CUIOleCntrFrameWnd::OnSize(UINT type, int cx, int cy)
{
    COleCntrFrameWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED)
        AdjustDockingLayout(nullptr);
}

void CUIOleCntrFrameWnd::OnSizing(UINT side, LPRECT rect)
{
    COleCntrFrameWnd::OnSizing(side, rect);
    CRect window;
    GetWindowRect(&window);
    // The message arrives before the window takes the proposed size, so a difference from the
    // present size means a real change; an equal size starts no negotiation.
    if (rect != nullptr && (rect->right - rect->left != window.Width() || rect->bottom - rect->top != window.Height()))
        AdjustDockingLayout(nullptr);
}

LRESULT CUIOleCntrFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    COleCntrFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    m_dockManager.BroadcastToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    // The server's bars update their buttons from the in-place frame's
    // commands, whatever the container does with its own idle time.
    for (CUIBaseControlBar* bar : m_dockManager.GetBars()) {
        if (IsLiveWindow(bar)) {
            // TRUE disables buttons whose command has no handler. The descendants are sent the
            // message separately, because a bar's child windows do not receive the bar's own.
            bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            bar->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    return 0;
}
