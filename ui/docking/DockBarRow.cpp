#include "ui/docking/DockBarRow.h"

#include <algorithm>

#include "ui/docking/DockBar.h"
#include "ui/frame/ControlBar.h"
#include "ui/docking/DockManager.h"

namespace {

// The size a bar asks for in a row: its length along the row (cx) and its
// thickness across it (cy); the window's own size where it asks for none.
CSize BarExtent(CUIBaseControlBar* pBar, BOOL horizontal)
{
    CSize size = pBar->CalcLayoutSize(FALSE, horizontal);
    CRect window;
    pBar->GetWindowRect(&window);
    int length = horizontal ? size.cx : size.cy;
    int thickness = horizontal ? size.cy : size.cx;
    if (length <= 0)
        length = horizontal ? window.Width() : window.Height();
    if (thickness <= 0)
        thickness = horizontal ? window.Height() : window.Width();
    return CSize(length, thickness);
}

BOOL IsBarWindowVisible(const CUIBaseControlBar* pBar)
{
    return pBar->GetSafeHwnd() != nullptr && (pBar->GetStyle() & WS_VISIBLE) != 0;
}

CUIControlBar* AsControlBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pWnd)
                                                                           : nullptr;
}


} // namespace

CUIDockBarRow::CUIDockBarRow(CUIDockBar* pDockBar, int rowOffset, int rowHeight, BOOL isHorizontal)
    : dockBar(pDockBar), offset(rowOffset), height(rowHeight), horizontal(isHorizontal)
{
}

void CUIDockBarRow::AddBar(CUIBaseControlBar* pBar, int offsetAlongRow)
{
    if (HasBar(pBar))
        return;
    bars.push_back(pBar);
    barOffsets.push_back(offsetAlongRow > 0 ? offsetAlongRow : 0);
    pBar->SetDockRow(this);
}

void CUIDockBarRow::RemoveBar(CUIBaseControlBar* pBar)
{
    for (size_t i = 0; i < bars.size(); i++) {
        if (bars[i] == pBar) {
            bars.erase(bars.begin() + (long)i);
            barOffsets.erase(barOffsets.begin() + (long)i);
            if (pBar->GetDockRow() == this)
                pBar->SetDockRow(nullptr);
            return;
        }
    }
}

BOOL CUIDockBarRow::HasBar(const CUIBaseControlBar* pBar) const
{
    return std::find(bars.begin(), bars.end(), pBar) != bars.end();
}

BOOL CUIDockBarRow::IsVisible() const
{
    for (CUIBaseControlBar* pBar : bars) {
        if (IsBarWindowVisible(pBar))
            return TRUE;
    }
    return FALSE;
}

BOOL CUIDockBarRow::ShowBar(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL)
{
    if (!HasBar(pBar))
        return FALSE;
    pBar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (!delay) {
        if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(dockBar->GetDockSiteFrame()))
            pManager->AdjustDockingLayout(nullptr);
    }
    return TRUE;
}

int CUIDockBarRow::GetMinHeight() const
{
    int least = 0;
    for (CUIBaseControlBar* pBar : bars) {
        if (CUIControlBar* pControlBar = AsControlBar(pBar)) {
            CSize size;
            pControlBar->GetMinSize(size);
            int thickness = horizontal ? size.cy : size.cx;
            least = thickness > least ? thickness : least;
        }
    }
    return least;
}

int CUIDockBarRow::GetBarOffset(const CUIBaseControlBar* pBar) const
{
    for (size_t i = 0; i < bars.size(); i++) {
        if (bars[i] == pBar)
            return barOffsets[i];
    }
    return 0;
}

void CUIDockBarRow::GetRowClientRect(CRect& rect) const
{
    CRect client;
    dockBar->GetClientRect(&client);
    if (horizontal)
        rect = CRect(client.left, offset, client.right, offset + height);
    else
        rect = CRect(offset, client.top, offset + height, client.bottom);
}

void CUIDockBarRow::MoveBarAlongRow(CUIBaseControlBar* pBar, int along, BOOL)
{
    for (size_t i = 0; i < bars.size(); i++) {
        if (bars[i] != pBar)
            continue;
        barOffsets[i] = along > 0 ? along : 0;
        CRect window;
        pBar->GetWindowRect(&window);
        int x = horizontal ? barOffsets[i] : offset;
        int y = horizontal ? offset : barOffsets[i];
        pBar->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (CUIControlBar* pControlBar = AsControlBar(pBar))
            pControlBar->StoreLayoutRect();
        return;
    }
}

void CUIDockBarRow::RelayoutRowBars(CUIBaseControlBar* pExclude, HDWP hdwp)
{
    CRect row;
    GetRowClientRect(row);
    int rowLength = horizontal ? row.Width() : row.Height();
    for (size_t i = 0; i < bars.size(); i++) {
        CUIBaseControlBar* pBar = bars[i];
        if (pBar == pExclude || pBar->GetSafeHwnd() == nullptr || !IsBarWindowVisible(pBar))
            continue;
        int length = BarExtent(pBar, horizontal).cx;
        // A bar that stretches (the status bar asks for 32767) gets the row.
        if (rowLength > 0 && length > rowLength)
            length = rowLength;
        int along = barOffsets[i];
        if (rowLength > 0 && along + length > rowLength)
            along = rowLength - length > 0 ? rowLength - length : 0;
        CRect target = horizontal ? CRect(along, offset, along + length, offset + height)
                                  : CRect(offset, along, offset + height, along + length);
        hdwp = pBar->MoveBarWindow(target, TRUE, hdwp);
        if (CUIControlBar* pControlBar = AsControlBar(pBar))
            pControlBar->StoreLayoutRect();
    }
}

void CUIDockBarRow::FitBarInRow(CUIBaseControlBar* pBar)
{
    CRect row;
    GetRowClientRect(row);
    if (bars.empty() || row.IsRectEmpty())
        return;
    int rowLength = horizontal ? row.Width() : row.Height();
    if (bars.size() == 1 && pBar == bars[0]) {
        CRect window;
        pBar->GetWindowRect(&window);
        int length = horizontal ? window.Width() : window.Height();
        if (length > rowLength) {
            barOffsets[0] = 0;
            CRect target = horizontal ? CRect(0, offset, rowLength, offset + height)
                                      : CRect(offset, 0, offset + height, rowLength);
            pBar->MoveBarWindow(target, TRUE, nullptr);
            return;
        }
    }
    RelayoutRowBars(nullptr, nullptr);
}

void CUIDockBarRow::FitBarsToRow(CUIBaseControlBar*)
{
    RelayoutRowBars(nullptr, nullptr);
}

void CUIDockBarRow::ShrinkBarsToFit()
{
    CRect row;
    GetRowClientRect(row);
    int rowLength = horizontal ? row.Width() : row.Height();
    if (rowLength <= 0)
        return;
    int used = 0;
    for (size_t i = 0; i < bars.size(); i++) {
        if (!IsBarWindowVisible(bars[i]))
            continue;
        CRect window;
        bars[i]->GetWindowRect(&window);
        int end = barOffsets[i] + (horizontal ? window.Width() : window.Height());
        used = end > used ? end : used;
    }
    int excess = used - rowLength;
    for (size_t i = 0; i < bars.size() && excess > 0; i++) {
        CUIControlBar* pControlBar = AsControlBar(bars[i]);
        if (pControlBar == nullptr || !IsBarWindowVisible(pControlBar))
            continue;
        excess += pControlBar->ResizeByDelta(-excess);
    }
}
