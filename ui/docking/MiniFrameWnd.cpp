#include "ui/docking/MiniFrameWnd.h"

#include <algorithm>

#include "ui/docking/DockManager.h"
#include "ui/docking/DockBar.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameKind.h"
#include "ui/docking/DockBar.h"

UINT GetCheckEmptyMiniFrameMessage()
{
    static UINT message = ::RegisterWindowMessageA("UIMSG_CHECKEMPTYMINIFRAME");
    return message;
}

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

std::vector<CUIMiniFrameWnd*>& MiniFrames()
{
    static std::vector<CUIMiniFrameWnd*> frames;
    return frames;
}

struct FloatingEntry
{
    UINT id;
    CUIBaseControlBar* bar;
};

std::vector<FloatingEntry>& FloatingBars()
{
    static std::vector<FloatingEntry> bars;
    return bars;
}

CUIControlBar* AsControlBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pWnd)
                                                                           : nullptr;
}


} // namespace

IMPLEMENT_DYNCREATE(CUIMiniFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CUIMiniFrameWnd, CMiniFrameWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUIMiniFrameWnd::CUIMiniFrameWnd()
    : ownerFrame(nullptr), dockingHighlight(0), pinState(0), rememberedRect(0, 0, 0, 0), beingMoved(FALSE),
      dragOrigin(0, 0), captionHeight(0), barWindow(nullptr), lastMoveCursor(0, 0)
{
}

CUIMiniFrameWnd::~CUIMiniFrameWnd()
{
    EraseValue(MiniFrames(), this);
}

BOOL CUIMiniFrameWnd::CreateFloating(const CRect& rect, CWnd* pOwnerFrame)
{
    ownerFrame = pOwnerFrame != nullptr ? pOwnerFrame->GetSafeHwnd() : nullptr;
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1));
    if (!CreateEx(WS_EX_TOOLWINDOW, className, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, rect,
                  pOwnerFrame, 0))
        return FALSE;
    captionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
    GetWindowRect(&rememberedRect);
    MiniFrames().push_back(this);
    if (CUIFrameDockManager* pManager = GetOwnerDockManager())
        pManager->AddMiniFrame(this);
    return TRUE;
}

CUIFrameDockManager* CUIMiniFrameWnd::GetOwnerDockManager() const
{
    return CUIFrameDockManager::FromFrame(CWnd::FromHandlePermanent(ownerFrame));
}

LRESULT CUIMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetCheckEmptyMiniFrameMessage())
        return OnCheckEmptyMiniFrame(wParam, lParam);
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

void CUIMiniFrameWnd::BeginMove(BOOL)
{
    SetCapture();
    ::GetCursorPos(&lastMoveCursor);
    dragOrigin = lastMoveCursor;
    beingMoved = TRUE;
}

void CUIMiniFrameWnd::EndMove()
{
    if (!beingMoved)
        return;
    beingMoved = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    GetWindowRect(&rememberedRect);
    if (CUIFrameDockManager* pManager = GetOwnerDockManager())
        pManager->ClampFloatingFrame(this);
}

BOOL CUIMiniFrameWnd::CanCloseFrame()
{
    // The frame it floats over may keep it open.
    CUIFrameKind* frame = FindFrameKind(CWnd::FromHandlePermanent(ownerFrame));
    return frame == nullptr || frame->OnCloseMiniFrame(this);
}

void CUIMiniFrameWnd::CloseFrame()
{
    if (CWnd* pBar = GetBar())
        pBar->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}

void CUIMiniFrameWnd::DockBarBack()
{
    CUIControlBar* pBar = AsControlBar(GetBar());
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0)
        return;
    pBar->DockAt(pBar->GetRecentPlacement().recentDockBar, nullptr, UIDM_RECENT);
}

int CUIMiniFrameWnd::GetBarCount() const
{
    return barWindow != nullptr && ::IsWindow(barWindow) ? 1 : 0;
}

CWnd* CUIMiniFrameWnd::GetBar() const
{
    return barWindow != nullptr ? CWnd::FromHandlePermanent(barWindow) : nullptr;
}

void CUIMiniFrameWnd::RecalcFrameLayout()
{
    CWnd* pHeld = GetBar();
    if (pHeld == nullptr || m_hWnd == nullptr)
        return;
    CSize size(0, 0);
    if (pHeld->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))) {
        CUIBaseControlBar* pBar = static_cast<CUIBaseControlBar*>(pHeld);
        size = pBar->CalcLayoutSize(FALSE, pBar->IsHorizontal());
    }
    if (size.cx <= 0 || size.cy <= 0) {
        CRect window;
        pHeld->GetWindowRect(&window);
        size = window.Size();
    }
    if (size.cx > 0 && size.cy > 0) {
        CRect frameRect(0, 0, size.cx, size.cy);
        ::AdjustWindowRectEx(&frameRect, GetStyle(), FALSE, GetExStyle());
        SetWindowPos(nullptr, 0, 0, frameRect.Width(), frameRect.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcLayout();
    GetWindowRect(&rememberedRect);
}

void CUIMiniFrameWnd::RecalcLayout(BOOL)
{
    CWnd* pHeld = GetBar();
    if (pHeld == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    pHeld->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMiniFrameWnd::RecordBarPosition()
{
    if (CUIBaseControlBar* pBar = AsControlBar(GetBar()))
        pBar->RecordCurrentPosition();
    RecalcFrameLayout();
}

void CUIMiniFrameWnd::RedrawAllMiniFrames()
{
    for (CUIMiniFrameWnd* pFrame : MiniFrames()) {
        if (pFrame->GetSafeHwnd() != nullptr && ::IsWindow(pFrame->m_hWnd))
            pFrame->RedrawWindow(nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

void CUIMiniFrameWnd::RemoveDockedBar(CUIBaseControlBar* pBar, BOOL, BOOL delay)
{
    if (pBar == nullptr || pBar->m_hWnd != barWindow)
        return;
    barWindow = nullptr;
    UpdateFloatingBarIndex(pBar, FALSE);
    SetWindowText("");
    if (delay) {
        // Left behind by a drag that goes on; whoever drags destroys it.
        ShowWindow(SW_HIDE);
        return;
    }
    // Closed once the current message is over: the frame may be the
    // window that is handling it.
    PostMessage(GetCheckEmptyMiniFrameMessage());
}

void CUIMiniFrameWnd::SetDockedBar(CUIBaseControlBar* pBar)
{
    if (pBar == nullptr)
        return;
    barWindow = pBar->m_hWnd;
    CString title;
    pBar->GetWindowText(title);
    SetWindowText(title);
    UpdateFloatingBarIndex(pBar, TRUE);
    RecalcLayout();
}

BOOL CUIMiniFrameWnd::TrackTearOffPlacement(CWnd*)
{
    return TRUE;
}

void CUIMiniFrameWnd::UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add)
{
    if (pBar == nullptr)
        return;
    auto& index = FloatingBars();
    index.erase(std::remove_if(index.begin(), index.end(), [pBar](const FloatingEntry& e) { return e.bar == pBar; }),
                index.end());
    if (add && pBar->GetSafeHwnd() != nullptr)
        index.push_back(FloatingEntry{(UINT)pBar->GetDlgCtrlID(), pBar});
}

CUIBaseControlBar* CUIMiniFrameWnd::FindFloatingBar(UINT id)
{
    for (const FloatingEntry& entry : FloatingBars()) {
        if (entry.id == id)
            return entry.bar;
    }
    return nullptr;
}

const std::vector<CUIMiniFrameWnd*>& CUIMiniFrameWnd::GetAllMiniFrames()
{
    return MiniFrames();
}

void CUIMiniFrameWnd::OnMouseMove(UINT, CPoint)
{
    if (!beingMoved || ::GetCapture() != m_hWnd) {
        Default();
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(cursor.x - lastMoveCursor.x, cursor.y - lastMoveCursor.y);
    lastMoveCursor = cursor;
    SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    CUIControlBar* pBar = AsControlBar(GetBar());
    if (pBar == nullptr)
        return;
    CUIDockBar* pTarget = nullptr;
    if (pBar->MoveWithCursor(CUIFrameDockManager::GetDockSensitivity(), pTarget) == 1 && pTarget != nullptr)
        pBar->DockAt(pTarget, nullptr, UIDM_MOUSE);
}

void CUIMiniFrameWnd::OnLButtonDown(UINT, CPoint)
{
    BeginMove();
}

void CUIMiniFrameWnd::OnLButtonUp(UINT, CPoint)
{
    EndMove();
}

void CUIMiniFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION) {
        SetActiveWindow();
        BeginMove();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CUIMiniFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION) {
        EndMove();
        DockBarBack();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void CUIMiniFrameWnd::OnCancelMode()
{
    EndMove();
    Default();
}

void CUIMiniFrameWnd::OnClose()
{
    if (CanCloseFrame())
        CloseFrame();
}

void CUIMiniFrameWnd::OnDestroy()
{
    if (CUIFrameDockManager* pManager = GetOwnerDockManager())
        pManager->RemoveMiniFrame(this);
    EraseValue(MiniFrames(), this);
    CMiniFrameWnd::OnDestroy();
}

void CUIMiniFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

LRESULT CUIMiniFrameWnd::OnCheckEmptyMiniFrame(WPARAM, LPARAM)
{
    if (GetBarCount() == 0) {
        DestroyWindow();
        return 0;
    }
    CWnd* pBar = GetBar();
    if (pBar != nullptr && (pBar->GetStyle() & WS_VISIBLE) == 0)
        ShowWindow(SW_HIDE);
    return 0;
}
