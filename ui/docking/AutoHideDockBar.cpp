/*
 * Keeps the auto-hide strips of one frame side in a single row and brings their panes back group
 * by group. Docking a strip creates the row if needed, adds the strip, lets the frame lay itself
 * out again and then arranges the row from the start offset. Groups are not stored: they are read
 * from the first and last marks of neighbouring strips in the row. Restoring can destroy strips,
 * so that path holds window handles and looks each strip up again before using it.
 */
#include "ui/docking/AutoHideDockBar.h"

#include <algorithm>

#include "framework/Gdi.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUIAutoHideDockBar, CUIDockBar)

BEGIN_MESSAGE_MAP(CUIAutoHideDockBar, CUIDockBar)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CUIAutoHideDockBar::CUIAutoHideDockBar() : startOffset(0), endOffset(0) {}

CUIAutoHideDockBar::~CUIAutoHideDockBar() = default;

BOOL CUIAutoHideDockBar::AcceptsBar(const CUIBaseControlBar* pBar) const
{
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIAutoHideToolBar));
}

BOOL CUIAutoHideDockBar::IsAutoHideDockBarWindow(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar));
}

void CUIAutoHideDockBar::DockBarAt(CUIBaseControlBar* pBase, int dockMethod, LPCRECT lpRect)
{
    CUIAutoHideToolBar* pStrip = DYNAMIC_DOWNCAST(CUIAutoHideToolBar, pBase);
    // Other kinds of bar, a dock bar without a window and one being destroyed are ignored, and so
    // is a strip that is already docked here.
    if (pStrip == nullptr || m_hWnd == nullptr || destroying)
        return;
    if (std::find(bars.begin(), bars.end(), pStrip) != bars.end())
        return;
    const BOOL horizontal = IsHorizontal();
    const CSize size = pStrip->CalcLayoutSize(FALSE, horizontal);
    // A horizontal strip 22 pixels high asks for a row of 22 + 2 = 24. Only the strip that creates
    // the row uses this value; later ones join the existing row.
    const int thickness = (horizontal ? size.cy : size.cx) + kMargin;
    CUIDockBarRow* pRow = nullptr;
    if (rows.empty()) {
        pRow = InsertRow(nullptr, thickness);
        if (pRow == nullptr)
            return;
        // The strips keep the margin from the frame edge on the right and
        // bottom sides, where the row's far edge is the frame's.
        const DWORD side = GetCurrentAlignment() & CBRS_ALIGN_ANY;
        pRow->SetMargin(kMargin, (side & (CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) != 0 ? 1 : 0);
    } else {
        pRow = rows.front();
    }
    pRow->AddBar(pStrip, dockMethod, lpRect, TRUE);
    ShowWindow(SW_SHOW);
    bars.push_back(pStrip);
    AdjustFrameLayout();
    CRect client;
    GetClientRect(&client);
    OnDockBarResized(client);
}

// The row is placed from startOffset with kGroupGap between groups; the new rectangle plays no
// part.
void CUIAutoHideDockBar::OnDockBarResized(const CRect&)
{
    if (rows.empty())
        return;
    rows.front()->ArrangeBarsSequential(startOffset, kGroupGap);
}

std::vector<CUIAutoHideToolBar*> CUIAutoHideDockBar::CollectGroup(CUIAutoHideToolBar* pStrip) const
{
    std::vector<CUIAutoHideToolBar*> group;
    CUIDockBarRow* pRow = FindRowOfBar(pStrip);
    if (pRow == nullptr)
        return group;
    const std::vector<CUIControlBar*>& rowBars = pRow->GetBars();
    auto at = std::find(rowBars.begin(), rowBars.end(), pStrip);
    if (at == rowBars.end())
        return group;
    // Back to the nearest strip that opens a group, then on to the one that
    // closes it.
    size_t first = (size_t)(at - rowBars.begin());
    // Index 0 ends the walk even if that strip is not marked as first. In a row A (first), B, C
    // (last), D (first), asking for B steps back to A and then collects A, B and C.
    while (first > 0 && !rowBars[first]->IsFirstInGroup())
        first--;
    for (size_t i = first; i < rowBars.size(); i++) {
        if (CUIAutoHideToolBar* pMember = DYNAMIC_DOWNCAST(CUIAutoHideToolBar, rowBars[i]))
            group.push_back(pMember);
        if (rowBars[i]->IsLastInGroup())
            break;
    }
    return group;
}

void CUIAutoHideDockBar::RestoreGroup(CUIAutoHideToolBar* pStrip)
{
    if (pStrip == nullptr) {
        // Restoring destroys strips: collect the group openers first.
        std::vector<HWND> openers;
        for (CUIControlBar* pBar : bars) {
            if (pBar->IsFirstInGroup() && DYNAMIC_DOWNCAST(CUIAutoHideToolBar, pBar) != nullptr)
                openers.push_back(pBar->GetSafeHwnd());
        }
        for (HWND hStrip : openers) {
            // Restoring an earlier group may have destroyed this window. The cast is sound because
            // only auto-hide strips were put in the list.
            CWnd* pWnd = CWnd::FromHandlePermanent(hStrip);
            if (::IsWindow(hStrip) && pWnd != nullptr)
                RestoreGroup(static_cast<CUIAutoHideToolBar*>(pWnd));
        }
        return;
    }
    const std::vector<CUIAutoHideToolBar*> group = CollectGroup(pStrip);
    // An empty group, from a strip that is in no row, is handled like a group of one.
    if (group.size() <= 1) {
        pStrip->RestoreAllPanes(nullptr);
        return;
    }
    std::vector<HWND> handles;
    for (CUIAutoHideToolBar* pMember : group)
        handles.push_back(pMember->GetSafeHwnd());
    // The first pane and all the handles must be taken before the first strip is restored, since
    // that strip may not survive the call.
    CUIDockingControlBar* pFirstPane = group.front()->GetFirstPane();
    group.front()->RestoreAllPanes(nullptr);
    for (size_t i = 1; i < handles.size(); i++) {
        CWnd* pWnd = ::IsWindow(handles[i]) ? CWnd::FromHandlePermanent(handles[i]) : nullptr;
        // Liveness is tested again for each strip, as restoring the previous one may have closed
        // the first pane. Null is then passed, as for a strip restored alone.
        if (pWnd != nullptr)
            static_cast<CUIAutoHideToolBar*>(pWnd)->RestoreAllPanes(IsLiveWindow(pFirstPane) ? pFirstPane : nullptr);
    }
}

void CUIAutoHideDockBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    COffscreenDC buffer(&dc, client);
    CDC* pTarget = buffer.Target();
    // Without a current look the bar is filled with the system's button face colour.
    if (CUIVisualManager* pLook = CUIVisualManager::GetCurrent())
        pLook->PaintBarBackground(pTarget, this, client, client, FALSE);
    else
        ::FillRect(pTarget->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
}
