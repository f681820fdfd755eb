#include "ui/docking/DockBar.h"

#include <algorithm>

#include "ui/docking/DockBarRow.h"
#include "ui/frame/ControlBar.h"
#include "ui/docking/DockManager.h"

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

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

IMPLEMENT_DYNCREATE(CUIDockBar, CUIBaseControlBar)

BEGIN_MESSAGE_MAP(CUIDockBar, CUIBaseControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUIDockBar::CUIDockBar() = default;

CUIDockBar::~CUIDockBar()
{
    for (CUIDockBarRow* pRow : rows) {
        for (CUIBaseControlBar* pBar : pRow->GetBars()) {
            if (pBar->GetDockRow() == pRow)
                pBar->SetDockRow(nullptr);
        }
        delete pRow;
    }
    rows.clear();
}

BOOL CUIDockBar::Create(DWORD alignment, CWnd* pFrame, UINT id)
{
    SetBarStyle(alignment & CBRS_ALIGN_ANY);
    SetEnabledAlignment(alignment & CBRS_ALIGN_ANY);
    LPCSTR className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1));
    if (!CreateEx(0, className, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                  pFrame, id))
        return FALSE;
    SetDockSiteFrame(pFrame);
    return TRUE;
}

BOOL CUIDockBar::AcceptsBar(const CUIBaseControlBar* pBar) const
{
    return pBar != nullptr && !pBar->IsSizeablePane();
}

int CUIDockBar::ChangeRowHeight(CUIDockBarRow* pRow, int newHeight, BOOL relayout)
{
    if (pRow == nullptr || std::find(rows.begin(), rows.end(), pRow) == rows.end())
        return 0;
    if (newHeight < pRow->GetMinHeight())
        return 0;
    int change = newHeight - pRow->GetHeight();
    pRow->SetHeight(newHeight);
    StackRows();
    if (relayout) {
        if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(GetDockSiteFrame()))
            pManager->AdjustDockingLayout(nullptr);
    }
    return change;
}

void CUIDockBar::DockBarAt(CUIBaseControlBar* pBar, int, LPCRECT lpRect)
{
    if (pBar == nullptr)
        return;
    BOOL horizontal = IsHorizontal();
    CUIDockBarRow* pBefore = nullptr;
    int along = 0;
    if (lpRect != nullptr) {
        int across = horizontal ? lpRect->top : lpRect->left;
        along = horizontal ? lpRect->left : lpRect->top;
        for (CUIDockBarRow* pRow : rows) {
            if (across < pRow->GetOffset() + pRow->GetHeight() / 2) {
                pBefore = pRow;
                break;
            }
        }
    }
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    pBar->SetParentDockBar(this);
    CUIDockBarRow* pRow = InsertRow(pBefore, BarExtent(pBar, horizontal).cy);
    if (pRow == nullptr)
        return;
    pRow->AddBar(pBar, along);

    int length = BarExtent(pBar, horizontal).cx;
    int thickness = pRow->GetHeight();
    CRect target = horizontal ? CRect(along, pRow->GetOffset(), along + length, pRow->GetOffset() + thickness)
                              : CRect(pRow->GetOffset(), along, pRow->GetOffset() + thickness, along + length);
    pBar->MoveBarWindow(target, TRUE, nullptr);
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(GetDockSiteFrame())) {
        pManager->RegisterControlBar(pBar, TRUE, FALSE);
        pManager->AdjustDockingLayout(nullptr);
    }
}

int CUIDockBar::IndexOfRow(const CUIDockBarRow* pRow) const
{
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i] == pRow)
            return (int)i;
    }
    return 0;
}

CUIDockBarRow* CUIDockBar::InsertRow(CUIDockBarRow* pBefore, int rowHeight)
{
    size_t position = rows.size();
    if (pBefore != nullptr) {
        auto it = std::find(rows.begin(), rows.end(), pBefore);
        if (it != rows.end())
            position = (size_t)(it - rows.begin());
    }
    int rowOffset = 0;
    for (size_t i = 0; i < position; i++) {
        if (rows[i]->IsVisible())
            rowOffset += rows[i]->GetHeight();
    }
    CUIDockBarRow* pRow = new CUIDockBarRow(this, rowOffset, rowHeight, IsHorizontal());
    rows.insert(rows.begin() + (long)position, pRow);
    StackRows();
    return pRow;
}

void CUIDockBar::MoveBarBy(CUIBaseControlBar* pBar, UINT, int dx, int dy)
{
    CUIControlBar* pControlBar = AsControlBar(pBar);
    CUIDockBarRow* pRow = FindRow(pBar);
    if (pControlBar == nullptr || pRow == nullptr)
        return;
    CUIDockBar* pTarget = nullptr;
    if (pControlBar->MoveWithCursor(CUIFrameDockManager::GetDockSensitivity(), pTarget) == 0) {
        pRow->MoveBarAlongRow(pBar, pRow->GetBarOffset(pBar) + (IsHorizontal() ? dx : dy));
        return;
    }
    if (pTarget != nullptr && pTarget != this && pControlBar->CanDockAt(pTarget) && pTarget->AcceptsBar(pBar)) {
        RemoveBar(pBar);
        pControlBar->DockAt(pTarget, nullptr, UIDM_MOUSE);
        return;
    }
    if (pControlBar->CanFloat()) {
        CRect window;
        pBar->GetWindowRect(&window);
        pControlBar->FloatBar(window, UIDM_MOUSE, true);
    }
}

void CUIDockBar::RemoveBar(CUIBaseControlBar* pBar, BOOL)
{
    CUIDockBarRow* pRow = FindRow(pBar);
    if (pRow == nullptr)
        return;
    pRow->RemoveBar(pBar);
    if (pRow->IsEmpty())
        DeleteRow(pRow);
    StackRows();
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(GetDockSiteFrame()))
        pManager->AdjustDockingLayout(nullptr);
}

BOOL CUIDockBar::ShowBarInRow(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate)
{
    CUIDockBarRow* pRow = FindRow(pBar);
    if (pRow == nullptr)
        return FALSE;
    BOOL result = pRow->ShowBar(pBar, show, delay, activate);
    StackRows();
    return result;
}

int CUIDockBar::CalcThickness() const
{
    int thickness = 0;
    for (CUIDockBarRow* pRow : rows) {
        if (pRow->IsVisible())
            thickness += pRow->GetHeight();
    }
    return thickness;
}

void CUIDockBar::StackRows()
{
    int rowOffset = 0;
    for (CUIDockBarRow* pRow : rows) {
        pRow->SetOffset(rowOffset);
        if (pRow->IsVisible())
            rowOffset += pRow->GetHeight();
    }
}

CUIDockBarRow* CUIDockBar::FindRow(const CUIBaseControlBar* pBar) const
{
    for (CUIDockBarRow* pRow : rows) {
        if (pRow->HasBar(pBar))
            return pRow;
    }
    return nullptr;
}

BOOL CUIDockBar::HasBars() const
{
    return !rows.empty();
}

void CUIDockBar::DeleteRow(CUIDockBarRow* pRow)
{
    EraseValue(rows, pRow);
    delete pRow;
}

void CUIDockBar::OnSize(UINT nType, int cx, int cy)
{
    CUIBaseControlBar::OnSize(nType, cx, cy);
    for (CUIDockBarRow* pRow : rows)
        pRow->RelayoutRowBars(nullptr, nullptr);
}
