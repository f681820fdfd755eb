#include "ui/docking/DockManager.h"

#include <algorithm>

#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/GlobalUIData.h"

// The framework's control ids of the four edge dock bars.
#define UI_IDW_DOCKBAR_TOP 0xE81B
#define UI_IDW_DOCKBAR_LEFT 0xE81C
#define UI_IDW_DOCKBAR_RIGHT 0xE81D
#define UI_IDW_DOCKBAR_BOTTOM 0xE81E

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

// ---- CUIRecentPlacement ----

const CRect CUIRecentPlacement::kDefaultFloatRect(100, 100, 300, 150);

CUIRecentPlacement::CUIRecentPlacement()
    : recentFloatRect(kDefaultFloatRect), recentAlignment(CBRS_ALIGN_TOP), recentRowIndex(0),
      recentDockBar(nullptr), recentRow(nullptr), recentDockedRect(0, 0, 0, 0)
{
}

void CUIRecentPlacement::Assign(const CUIRecentPlacement& other)
{
    recentFloatRect = other.recentFloatRect;
    recentAlignment = other.recentAlignment;
    recentRowIndex = other.recentRowIndex;
    recentDockBar = other.recentDockBar;
    recentRow = other.recentRow;
    recentDockedRect = other.recentDockedRect;
}

// ---- CUIDragPreview ----

CUIDragPreview::CUIDragPreview()
    : dragRect(0, 0, 0, 0), targetBar(nullptr), placeholderIndex(-1), lastCursor(0, 0), movingWindow(nullptr),
      tracking(FALSE), startRect(0, 0, 0, 0), startCursor(0, 0)
{
}

void CUIDragPreview::AttachMovingWindow(CWnd* pWnd)
{
    movingWindow = pWnd;
}

void CUIDragPreview::TrackMove(BOOL)
{
    if (movingWindow == nullptr || movingWindow->GetSafeHwnd() == nullptr)
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (!tracking) {
        tracking = TRUE;
        movingWindow->GetWindowRect(&startRect);
        startCursor = lastCursor;
    }
    dragRect = startRect;
    dragRect.OffsetRect(cursor.x - startCursor.x, cursor.y - startCursor.y);
    targetBar = dragRect != startRect ? movingWindow : nullptr;
    lastCursor = cursor;
}

void CUIDragPreview::EndTracking(BOOL)
{
    tracking = FALSE;
    targetBar = nullptr;
    placeholderIndex = -1;
}

// ---- CUISmartDockingController ----

void CUISmartDockingController::CancelDrag()
{
    if (active && dragged != nullptr && dragged->GetSafeHwnd() != nullptr)
        dragged->SendMessage(WM_CANCELMODE);
}

void CUISmartDockingController::HideMarkers()
{
    markersShown = FALSE;
}

// ---- CUIDockingHelper ----

BOOL CUIDockingHelper::barInDialog = FALSE;

CUIFrameDockManager* CUIDockingHelper::FindDockManager(CWnd* pWnd)
{
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(pWnd))
        return pManager;
    return CUIFrameDockManager::FromFrame(GetOwnerFrame(pWnd));
}

CRect CUIDockingHelper::FitRectToArea(CRect rect, const CRect& workArea, int marginLeft, int marginTop,
                                      int marginRight, int marginBottom)
{
    if (rect.right > workArea.right - marginRight)
        rect.OffsetRect(workArea.right - marginRight - rect.right, 0);
    if (rect.left < workArea.left + marginLeft)
        rect.OffsetRect(workArea.left + marginLeft - rect.left, 0);
    if (rect.bottom > workArea.bottom - marginBottom)
        rect.OffsetRect(0, workArea.bottom - marginBottom - rect.bottom);
    if (rect.top < workArea.top + marginTop)
        rect.OffsetRect(0, workArea.top + marginTop - rect.top);
    return rect;
}

void CUIDockingHelper::FitRectToWorkArea(CRect& rect, int marginLeft, int marginTop, int marginRight,
                                         int marginBottom)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR hMonitor = ::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    CRect work;
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &info))
        work = info.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    rect = FitRectToArea(rect, work, marginLeft, marginTop, marginRight, marginBottom);
}

// ---- CUIDockBarRow ----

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

// ---- CUIDockBar ----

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

BOOL CUIDockBar::CanAcceptBar(const CUIBaseControlBar* pBar) const
{
    return pBar != nullptr && !pBar->DocksInPaneArea();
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
    if (pTarget != nullptr && pTarget != this && pControlBar->CanDockAt(pTarget) && pTarget->CanAcceptBar(pBar)) {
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

void CUIFrameDockManager::ApplyLoadedLayout()
{
    restoringLayout = TRUE;
    std::vector<CUIBaseControlBar*> snapshot = bars;
    for (CUIBaseControlBar* pBar : snapshot) {
        CUIControlBar* pControlBar = AsControlBar(pBar);
        if (pControlBar == nullptr || pControlBar->GetSafeHwnd() == nullptr)
            continue;
        // This manager keeps no layout of its own: a bar saved floating is
        // floated again at its recent floating rectangle.
        if (pControlBar->GetLoadedFloatingState() && !pControlBar->IsFloating())
            pControlBar->FloatBar(pControlBar->GetRecentPlacement().recentFloatRect, UIDM_RECENT, false);
        pControlBar->RestoreLoadedPlacement(this);
    }
    restoringLayout = FALSE;
    AdjustDockingLayout(nullptr);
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
            if (dockBars[i]->CanAcceptBar(pBar) && pBar->CanDockAt(dockBars[i]))
                pTarget = dockBars[i];
        }
    }
    if (pTarget == nullptr || !pTarget->CanAcceptBar(pBar))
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

BOOL CUIFrameDockManager::SaveLayoutToRegistry(LPCSTR, UINT)
{
    return FALSE;
}

BOOL CUIFrameDockManager::LoadLayoutFromRegistry(LPCSTR, UINT)
{
    return FALSE;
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

// ---- CUIMiniFrameWnd ----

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

// ---- CUIMultiMiniFrameWnd ----

IMPLEMENT_DYNCREATE(CUIMultiMiniFrameWnd, CUIMiniFrameWnd)

BEGIN_MESSAGE_MAP(CUIMultiMiniFrameWnd, CUIMiniFrameWnd)
END_MESSAGE_MAP()

int CUIMultiMiniFrameWnd::GetBarCount() const
{
    int count = 0;
    for (HWND hBar : barWindows) {
        if (::IsWindow(hBar))
            count++;
    }
    return count;
}

CWnd* CUIMultiMiniFrameWnd::GetBar() const
{
    for (HWND hBar : barWindows) {
        if (::IsWindow(hBar))
            return CWnd::FromHandlePermanent(hBar);
    }
    return nullptr;
}

void CUIMultiMiniFrameWnd::RemoveDockedBar(CUIBaseControlBar* pBar, BOOL, BOOL delay)
{
    if (pBar == nullptr || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) == barWindows.end())
        return;
    EraseValue(barWindows, pBar->m_hWnd);
    UpdateFloatingBarIndex(pBar, FALSE);
    if (!delay)
        PostMessage(GetCheckEmptyMiniFrameMessage());
}

void CUIMultiMiniFrameWnd::SetDockedBar(CUIBaseControlBar* pBar)
{
    if (pBar == nullptr || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) != barWindows.end())
        return;
    barWindows.push_back(pBar->m_hWnd);
    UpdateFloatingBarIndex(pBar, TRUE);
    RecalcLayout();
}

bool CUIMultiMiniFrameWnd::InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after)
{
    if (pBar == nullptr || pTarget == nullptr)
        return false;
    auto it = std::find(barWindows.begin(), barWindows.end(), pTarget->m_hWnd);
    if (it == barWindows.end() || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) != barWindows.end())
        return false;
    barWindows.insert(after ? it + 1 : it, pBar->m_hWnd);
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    UpdateFloatingBarIndex(pBar, TRUE);
    RecalcLayout();
    return true;
}

void CUIMultiMiniFrameWnd::RecalcLayout(BOOL)
{
    CRect client;
    GetClientRect(&client);
    int y = 0;
    for (HWND hBar : barWindows) {
        if (!::IsWindow(hBar))
            continue;
        CRect window;
        ::GetWindowRect(hBar, &window);
        ::SetWindowPos(hBar, nullptr, 0, y, client.Width(), window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        y += window.Height();
    }
}
