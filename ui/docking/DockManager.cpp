#include "ui/docking/DockManager.h"

#include <algorithm>

#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/docking/DockingHelper.h"

// The framework's control ids of the four edge dock bars.
#define UI_IDW_DOCKBAR_TOP 0xE81B
#define UI_IDW_DOCKBAR_LEFT 0xE81C
#define UI_IDW_DOCKBAR_RIGHT 0xE81D
#define UI_IDW_DOCKBAR_BOTTOM 0xE81E

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

struct ManagerEntry
{
    const CWnd* frame;
    CUIFrameDockManager* manager;
};

std::vector<ManagerEntry>& Managers()
{
    static std::vector<ManagerEntry> managers;
    return managers;
}

CUIControlBar* AsControlBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pWnd)
                                                                           : nullptr;
}


} // namespace

// ---- CUIFrameDockManager ----

DWORD CUIFrameDockManager::dockingMode = UIDOCK_MODE_OUTLINE;
int CUIFrameDockManager::dockSensitivity = 15;
BOOL CUIFrameDockManager::restoringLayout = FALSE;
int CUIFrameDockManager::autoHideButtonOption = 0;
int CUIFrameDockManager::paneCaptionMenuButton = 0;

CUIFrameDockManager::CUIFrameDockManager()
    : printPreview(FALSE), allBarsHidden(FALSE), arranging(FALSE), inSize(FALSE), clientRect(0, 0, 0, 0),
      frame(nullptr), inRecalc(FALSE)
{
}

CUIFrameDockManager::~CUIFrameDockManager()
{
    auto& managers = Managers();
    managers.erase(std::remove_if(managers.begin(), managers.end(),
                                  [this](const ManagerEntry& e) { return e.manager == this; }),
                   managers.end());
    for (CUIBaseControlBar* pBar : bars) {
        if (pBar->GetDockRow() != nullptr)
            pBar->SetDockRow(nullptr);
    }
    for (CUIDockBar* pDockBar : dockBars)
        delete pDockBar;
}

BOOL CUIFrameDockManager::Create(CFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        return FALSE;
    frame = pFrame;
    auto& managers = Managers();
    for (ManagerEntry& entry : managers) {
        if (entry.manager == this) {
            entry.frame = pFrame;
            return TRUE;
        }
    }
    managers.push_back(ManagerEntry{pFrame, this});
    return TRUE;
}

CUIFrameDockManager* CUIFrameDockManager::FromFrame(const CWnd* pFrame)
{
    if (pFrame == nullptr)
        return nullptr;
    for (const ManagerEntry& entry : Managers()) {
        if (entry.frame == pFrame)
            return entry.manager;
    }
    return nullptr;
}

void CUIFrameDockManager::SetGlobalDockingMode(DWORD mode)
{
    dockingMode = mode == UIDOCK_MODE_SMART ? (UIDOCK_MODE_SMART | UIDOCK_MODE_IMMEDIATE) : mode;
}


void CUIFrameDockManager::ArrangeDockingLayout(HDWP hdwp)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    arranging = TRUE;
    CRect client;
    frame->GetClientRect(&client);
    for (CUIDockBar* pDockBar : dockBars) {
        if (pDockBar->GetSafeHwnd() == nullptr)
            continue;
        pDockBar->StackRows();
        int thickness = pDockBar->CalcThickness();
        CRect place;
        switch (pDockBar->GetCurrentAlignment()) {
        case CBRS_ALIGN_TOP:
            place = CRect(client.left, client.top, client.right, client.top + thickness);
            client.top += thickness;
            break;
        case CBRS_ALIGN_BOTTOM:
            place = CRect(client.left, client.bottom - thickness, client.right, client.bottom);
            client.bottom -= thickness;
            break;
        case CBRS_ALIGN_LEFT:
            place = CRect(client.left, client.top, client.left + thickness, client.bottom);
            client.left += thickness;
            break;
        default:
            place = CRect(client.right - thickness, client.top, client.right, client.bottom);
            client.right -= thickness;
            break;
        }
        hdwp = pDockBar->MoveBarWindow(place, TRUE, hdwp);
        for (CUIDockBarRow* pRow : pDockBar->GetRows())
            pRow->RelayoutRowBars(nullptr, nullptr);
    }
    clientRect = client;
    arranging = FALSE;
}

void CUIFrameDockManager::AdjustDockingLayout(HDWP hdwp)
{
    if (arranging || inRecalc || frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return;
    inRecalc = TRUE;
    ArrangeDockingLayout(hdwp);
    frame->RecalcLayout();
    inRecalc = FALSE;
}

void CUIFrameDockManager::BroadcastToMiniFrames(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<CUIMiniFrameWnd*> snapshot = miniFrames;
    for (CUIMiniFrameWnd* pFrame : snapshot) {
        if (pFrame->GetSafeHwnd() != nullptr)
            pFrame->SendMessage(message, wParam, lParam);
    }
}

void CUIFrameDockManager::ClampFloatingFrame(CUIMiniFrameWnd* pFrame)
{
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr)
        return;
    CRect rect;
    pFrame->GetWindowRect(&rect);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetMonitorInfoA(::MonitorFromWindow(pFrame->m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
        return;
    CRect fitted = CUIDockingHelper::FitRectToArea(rect, info.rcWork, 0, 0, 0, 0);
    if (fitted != rect)
        pFrame->SetWindowPos(nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CUIFrameDockManager::CreateEdgeDockBars(DWORD alignment)
{
    static const struct
    {
        DWORD side;
        UINT id;
    } sides[] = {
        {CBRS_ALIGN_TOP, UI_IDW_DOCKBAR_TOP},
        {CBRS_ALIGN_BOTTOM, UI_IDW_DOCKBAR_BOTTOM},
        {CBRS_ALIGN_LEFT, UI_IDW_DOCKBAR_LEFT},
        {CBRS_ALIGN_RIGHT, UI_IDW_DOCKBAR_RIGHT},
    };
    if (frame == nullptr)
        return FALSE;
    for (const auto& side : sides) {
        if ((alignment & side.side) == 0 || FindEdgeDockBar(side.side) != nullptr)
            continue;
        CUIDockBar* pDockBar = new CUIDockBar;
        if (!pDockBar->Create(side.side, frame, side.id)) {
            delete pDockBar;
            return FALSE;
        }
        dockBars.push_back(pDockBar);
    }
    return TRUE;
}

BOOL CUIFrameDockManager::DockBarToEdge(CUIBaseControlBar* pBar, UINT dockBarId, LPCRECT lpRect)
{
    if (pBar == nullptr)
        return FALSE;
    RegisterControlBar(pBar, TRUE, FALSE);
    CUIControlBar* pControlBar = AsControlBar(pBar);

    CUIDockBar* pTarget = nullptr;
    if (dockBarId != 0) {
        for (CUIDockBar* pDockBar : dockBars) {
            if (pDockBar->GetDockBarId() == dockBarId)
                pTarget = pDockBar;
        }
    } else {
        // The default place: the side the bar was last docked at, else the
        // first edge that accepts it.
        if (pControlBar != nullptr) {
            CUIDockBar* pRecent = FindEdgeDockBar(pControlBar->GetRecentPlacement().recentAlignment);
            if (pRecent != nullptr && pControlBar->CanDockAt(pRecent))
                pTarget = pRecent;
        }
        for (size_t i = 0; pTarget == nullptr && i < dockBars.size(); i++) {
            if (dockBars[i]->AcceptsBar(pBar) && pBar->CanDockAt(dockBars[i]))
                pTarget = dockBars[i];
        }
    }
    if (pTarget == nullptr || !pTarget->AcceptsBar(pBar))
        return FALSE;

    if (CUIDockBar* pOld = pBar->GetParentDockBar())
        pOld->RemoveBar(pBar);
    if (pControlBar != nullptr)
        return pControlBar->DockAt(pTarget, lpRect, UIDM_RECT);
    pBar->SetParentDockBar(pTarget);
    pTarget->DockBarAt(pBar, UIDM_RECT, lpRect);
    return TRUE;
}

CUIBaseControlBar* CUIFrameDockManager::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact,
                                                       CRuntimeClass* pClass, const CUIBaseControlBar* pExclude)
{
    auto matches = [&](CUIBaseControlBar* pBar) {
        if (pBar == nullptr || pBar == pExclude || pBar->GetSafeHwnd() == nullptr)
            return false;
        if (pClass != nullptr && !pBar->IsKindOf(pClass))
            return false;
        CRect rect;
        pBar->GetWindowRect(&rect);
        if (!exact)
            rect.InflateRect(sensitivity, sensitivity);
        return rect.PtInRect(point) != 0;
    };
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (pFrame->GetSafeHwnd() == nullptr || !pFrame->IsWindowVisible())
            continue;
        CWnd* pHeld = pFrame->GetBar();
        CUIBaseControlBar* pBar = pHeld != nullptr && pHeld->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))
                                      ? static_cast<CUIBaseControlBar*>(pHeld)
                                      : nullptr;
        if (pBar != nullptr && pBar->IsWindowVisible() && matches(pBar))
            return pBar;
    }
    for (CUIBaseControlBar* pBar : bars) {
        if ((pBar->GetStyle() & WS_VISIBLE) != 0 && matches(pBar))
            return pBar;
    }
    for (CUIDockBar* pDockBar : dockBars) {
        if (matches(pDockBar))
            return pDockBar;
    }
    return nullptr;
}

CUIDockBar* CUIFrameDockManager::FindEdgeDockBar(DWORD alignment, BOOL) const
{
    for (CUIDockBar* pDockBar : dockBars) {
        if ((pDockBar->GetCurrentAlignment() & alignment & CBRS_ALIGN_ANY) != 0)
            return pDockBar;
    }
    return nullptr;
}

BOOL CUIFrameDockManager::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge) const
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return FALSE;
    auto nearEdge = [&](CRect area) {
        int s = dockSensitivity;
        CRect outer = area;
        outer.InflateRect(s, s);
        if (!outer.PtInRect(point))
            return false;
        if (point.x < area.left + s)
            alignment = CBRS_ALIGN_LEFT;
        else if (point.x >= area.right - s)
            alignment = CBRS_ALIGN_RIGHT;
        else if (point.y < area.top + s)
            alignment = CBRS_ALIGN_TOP;
        else if (point.y >= area.bottom - s)
            alignment = CBRS_ALIGN_BOTTOM;
        else
            return false;
        return true;
    };
    CRect outer;
    frame->GetClientRect(&outer);
    frame->ClientToScreen(&outer);
    if (nearEdge(outer)) {
        outerEdge = TRUE;
        return TRUE;
    }
    CRect inner = clientRect;
    frame->ClientToScreen(&inner);
    if (nearEdge(inner)) {
        outerEdge = FALSE;
        return TRUE;
    }
    return FALSE;
}

CUIBaseControlBar* CUIFrameDockManager::LookupBarById(UINT id, BOOL includeFloating) const
{
    for (CUIBaseControlBar* pBar : bars) {
        if (pBar->GetSafeHwnd() != nullptr && (UINT)pBar->GetDlgCtrlID() == id)
            return pBar;
    }
    if (includeFloating)
        return CUIMiniFrameWnd::FindFloatingBar(id);
    return nullptr;
}

void CUIFrameDockManager::RecalcBarLayouts(BOOL)
{
    if (inRecalc)
        return;
    inRecalc = TRUE;
    std::vector<CUIBaseControlBar*> snapshot = bars;
    for (CUIBaseControlBar* pBar : snapshot) {
        if (pBar->GetSafeHwnd() != nullptr && (pBar->GetStyle() & WS_VISIBLE) != 0)
            pBar->AdjustLayout();
    }
    inRecalc = FALSE;
    AdjustDockingLayout(nullptr);
}

BOOL CUIFrameDockManager::RegisterControlBar(CUIBaseControlBar* pBar, BOOL addAtTail, BOOL autoHideList)
{
    std::vector<CUIBaseControlBar*>& list = autoHideList ? autoHideBars : bars;
    if (pBar == nullptr || std::find(list.begin(), list.end(), pBar) != list.end())
        return FALSE;
    if (!addAtTail) {
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i]->IsResizableInLayout()) {
                list.insert(list.begin() + (long)i, pBar);
                return TRUE;
            }
        }
    }
    list.push_back(pBar);
    return TRUE;
}

BOOL CUIFrameDockManager::RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pNeighbour,
                                                   BOOL after)
{
    if (pBar == nullptr || std::find(bars.begin(), bars.end(), pBar) != bars.end())
        return FALSE;
    auto it = std::find(bars.begin(), bars.end(), pNeighbour);
    if (it == bars.end())
        return FALSE;
    bars.insert(after ? it + 1 : it, pBar);
    return TRUE;
}



void CUIFrameDockManager::ShowAllBars(BOOL show)
{
    if (!show) {
        hiddenByShowAll.clear();
        for (CUIBaseControlBar* pBar : bars) {
            if (pBar->GetSafeHwnd() != nullptr && (pBar->GetStyle() & WS_VISIBLE) != 0) {
                hiddenByShowAll.push_back(pBar->m_hWnd);
                pBar->ShowBar(FALSE, TRUE, FALSE);
            }
        }
        allBarsHidden = TRUE;
    } else {
        for (HWND hBar : hiddenByShowAll) {
            if (CUIBaseControlBar* pBar = UI_PERMANENT_AS(CUIBaseControlBar, hBar))
                pBar->ShowBar(TRUE, TRUE, FALSE);
        }
        hiddenByShowAll.clear();
        allBarsHidden = FALSE;
    }
    AdjustDockingLayout(nullptr);
}

void CUIFrameDockManager::ShowFloatingFramesOnActivation(BOOL show)
{
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (pFrame->GetSafeHwnd() == nullptr)
            continue;
        CWnd* pBar = pFrame->GetBar();
        if (pBar == nullptr || (pBar->GetStyle() & WS_VISIBLE) == 0)
            continue;
        pFrame->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void CUIFrameDockManager::SwitchPreviewMode(BOOL on, void*)
{
    if (on == printPreview)
        return;
    if (on) {
        hiddenByPreview.clear();
        for (CUIBaseControlBar* pBar : bars) {
            if (pBar->GetSafeHwnd() != nullptr && (pBar->GetStyle() & WS_VISIBLE) != 0) {
                hiddenByPreview.push_back(pBar->m_hWnd);
                pBar->ShowWindow(SW_HIDE);
            }
        }
        for (CUIMiniFrameWnd* pFrame : miniFrames) {
            if (pFrame->GetSafeHwnd() != nullptr && pFrame->IsWindowVisible()) {
                hiddenByPreview.push_back(pFrame->m_hWnd);
                pFrame->ShowWindow(SW_HIDE);
            }
        }
    } else {
        for (HWND hWnd : hiddenByPreview) {
            if (::IsWindow(hWnd))
                ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        }
        hiddenByPreview.clear();
    }
    printPreview = on;
    AdjustDockingLayout(nullptr);
}

void CUIFrameDockManager::UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy, BOOL adjustLayout,
                                               BOOL autoHideList)
{
    EraseValue(autoHideList ? autoHideBars : bars, pBar);
    if (pBar == nullptr)
        return;
    if (destroy) {
        if (CUIDockBar* pDockBar = pBar->GetParentDockBar())
            pDockBar->RemoveBar(pBar);
        pBar->DestroyWindow();
    }
    if (adjustLayout)
        AdjustDockingLayout(nullptr);
}

void CUIFrameDockManager::AddMiniFrame(CUIMiniFrameWnd* pFrame)
{
    if (std::find(miniFrames.begin(), miniFrames.end(), pFrame) == miniFrames.end())
        miniFrames.push_back(pFrame);
}

void CUIFrameDockManager::RemoveMiniFrame(CUIMiniFrameWnd* pFrame)
{
    EraseValue(miniFrames, pFrame);
}
