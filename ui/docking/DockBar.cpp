/*
 * Keeps a stack of rows along one edge of a frame and resizes its own window as the rows change. A
 * bar enters through DockBarAt or InsertBarBefore, which give it to a row first and list it in
 * bars afterwards; RemoveBar takes it off the list before the row lets it go. InsertRow,
 * RemoveRowAt and ChangeRowHeight shift the rows behind the change and pass the difference to
 * ResizeDockBar. The order of the rows vector is what positions and offsets are worked out from.
 * AdjustFrameLayout then hands over to the dock manager, until OnDestroy sets destroying and so
 * stops docking, resizing and layout.
 */
#include "ui/docking/DockBar.h"

#include <algorithm>
#include <stdlib.h>

#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "framework/PropertySheet.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UIReBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

namespace {

UINT DockBarIdOf(DWORD alignment)
{
    // A value without exactly one of the three named sides, so also none at all, counts as top.
    // The switch in CreateDockBarWithStyles falls back the same way, which keeps the id and the
    // place in agreement.
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT:
        return UI_IDW_DOCKBAR_LEFT;
    case CBRS_ALIGN_RIGHT:
        return UI_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_BOTTOM:
        return UI_IDW_DOCKBAR_BOTTOM;
    default:
        return UI_IDW_DOCKBAR_TOP;
    }
}

} // namespace

IMPLEMENT_DYNCREATE(CUIDockBar, CUIBaseControlBar)

BEGIN_MESSAGE_MAP(CUIDockBar, CUIBaseControlBar)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIDockBar::CUIDockBar() : dockBarId(0), destroying(FALSE), created(FALSE) {}

// Rows are deleted, bars only let go. The parent check leaves alone a bar that has meanwhile been
// given to another dock bar.
CUIDockBar::~CUIDockBar()
{
    for (CUIDockBarRow* pRow : rows)
        delete pRow;
    rows.clear();
    for (CUIControlBar* pBar : bars) {
        if (pBar->GetParentDockBar() == this)
            pBar->SetParentDockBar(nullptr);
    }
    bars.clear();
}

// ---- Creation ----

CString CUIDockBar::RegisterDockBarClass()
{
    return RegisterBarWindowClass("UIDockBar");
}

BOOL CUIDockBar::CreateDockBar(DWORD style, const CRect& rect, CWnd* pParent, DWORD behaviourFlags,
                               CCreateContext* pContext)
{
    return CreateDockBarWithStyles(0, style, rect, pParent, behaviourFlags, pContext);
}

// The rectangle passed in is ignored: the place comes from the parent's client area, so the parent
// needs a window already. In an 800 by 600 client area a left dock bar starts 0 wide and 600 high,
// and gains width as InsertRow adds rows.
BOOL CUIDockBar::CreateDockBarWithStyles(DWORD exStyle, DWORD style, const CRect&, CWnd* pParent,
                                         DWORD flags, CCreateContext* pContext)
{
    if (pParent == nullptr || pParent->GetSafeHwnd() == nullptr)
        return FALSE;
    const DWORD side = style & CBRS_ALIGN_ANY;
    SetEnabledAlignment(GetEnabledAlignment() | side);
    SetAlignment(side);
    const CString className = RegisterDockBarClass();

    // An empty strip on its side of the parent's client area.
    CRect place;
    pParent->GetClientRect(&place);
    dockBarId = DockBarIdOf(side);
    switch (side) {
    case CBRS_ALIGN_LEFT:
        place.right = place.left;
        break;
    case CBRS_ALIGN_RIGHT:
        place.left = place.right;
        break;
    case CBRS_ALIGN_BOTTOM:
        place.top = place.bottom;
        break;
    default:
        place.bottom = place.top;
        break;
    }
    // Set before CreateEx, because the window already receives messages while it is being created.
    behaviourFlags = flags;
    SetDockSiteFrame(pParent);
    // created is still FALSE while CreateEx runs, so a window torn down by a failed creation does
    // not delete the object in PostNcDestroy.
    created = CreateEx(exStyle, (LPCSTR)className, nullptr, style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       place, pParent, dockBarId, pContext);
    return created;
}

// ---- Replaced operations ----

BOOL CUIDockBar::AcceptsBar(const CUIBaseControlBar* pBar) const
{
    return pBar != nullptr && !pBar->IsSizeablePane();
}

void CUIDockBar::AdjustLayout()
{
    // Walks a copy, so a bar that joins or leaves the list during its own AdjustLayout does not
    // invalidate the loop.
    const std::vector<CUIControlBar*> snapshot = bars;
    for (CUIControlBar* pBar : snapshot)
        pBar->AdjustLayout();
}

CSize CUIDockBar::CalcLayoutSize(BOOL stretch, BOOL horizontal)
{
    const BOOL ownHorizontal = IsHorizontal();
    // A loaded layout makes rows up to each bar's saved row before the bars
    // that fill them arrive; once it is in place, rows no bar came into go.
    if (!CUIFrameDockManager::IsRestoringLayout() && !BarStateLoading) {
        // Runs backwards so that erasing a row leaves the indices still to be visited unchanged.
        // No layout is requested, as this is itself a step of measuring.
        for (int i = (int)rows.size() - 1; i >= 0; i--) {
            if (rows[(size_t)i]->IsEmpty())
                RemoveRowAt(i, FALSE);
        }
    }
    for (CUIDockBarRow* pRow : rows) {
        if (!pRow->IsVisible())
            continue;
        const CSize size = pRow->CalcSize(stretch, horizontal);
        const int across = ownHorizontal ? size.cy : size.cx;
        // A row whose bars report no thickness keeps its height. ChangeRowHeight may also refuse,
        // so the total is read from the rows afterwards instead of being summed here.
        if (across > 0 && across != pRow->GetHeight())
            ChangeRowHeight(pRow, across, FALSE);
    }
    CRect window(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetWindowRect(&window);
    // The thickness is the rows'; the window follows them through
    // ResizeDockBar, so the two agree but for a pass still under way.
    const int thickness = CalcThickness();
    // The length is the window's, or 0 without a window; only the thickness is computed. Visible
    // rows of 26 and 30 in a horizontal window 800 wide give 800 by 56.
    return ownHorizontal ? CSize(window.Width(), thickness) : CSize(thickness, window.Height());
}

// ---- Own operations ----

BOOL CUIDockBar::IsAnyBarMoving() const
{
    for (CUIControlBar* pBar : bars) {
        if (pBar->IsMoving())
            return TRUE;
    }
    return FALSE;
}

// Returns null when the row cannot be created. The row is freed then and has not entered the list,
// so callers have nothing to undo.
CUIDockBarRow* CUIDockBar::MakeRow(CUIDockBar* pDockBar, int offset, int height)
{
    CUIDockBarRow* pRow = new CUIDockBarRow(pDockBar, offset, height);
    if (!pRow->Create()) {
        delete pRow;
        return nullptr;
    }
    return pRow;
}

int CUIDockBar::ThicknessOf(CUIBaseControlBar* pBar) const
{
    const BOOL horizontal = IsHorizontal();
    const CSize size = pBar->CalcLayoutSize(FALSE, horizontal);
    return horizontal ? size.cy : size.cx;
}

// Works in three steps: choose a row, choose a rectangle in screen coordinates, then open a
// separate row if the chosen one cannot be shared. A bar already in the list is left where it is.
void CUIDockBar::DockBarAt(CUIBaseControlBar* pBase, int dockMethod, LPCRECT lpRect)
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pBase);
    if (pBar == nullptr || m_hWnd == nullptr || destroying)
        return;
    if (std::find(bars.begin(), bars.end(), pBar) != bars.end())
        return;

    // Taken before docking, because a row opened for the bar needs a height before the bar is in
    // it.
    const int thickness = ThicknessOf(pBar);
    const CUIRecentPlacement& recent = pBar->GetRecentPlacement();
    CRect dockRect(0, 0, 0, 0);
    CUIDockBarRow* pRow = nullptr;
    BOOL before = FALSE;

    if (dockMethod == UIDM_MOUSE) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        pRow = FindRowAt(cursor, before);
        if (lpRect != nullptr) {
            dockRect = *lpRect;
            ClientToScreen(&dockRect);
        }
    } else {
        // PositionOf only compares pointers, so a remembered row that has since been deleted is
        // not dereferenced here; it simply is not found, and the saved index is tried next.
        if (dockMethod == UIDM_RECENT && recent.recentRow != nullptr && PositionOf(recent.recentRow) >= 0)
            pRow = recent.recentRow;
        if (pRow == nullptr) {
            const int r = recent.recentRowIndex;
            if (CUIFrameDockManager::IsRestoringLayout()) {
                // A loaded layout puts the bar in its saved row, which the
                // bars before it may not have made yet.
                while (r >= 0 && (int)rows.size() <= r) {
                    if (InsertRow(nullptr, thickness) == nullptr)
                        break;
                }
                if (r >= 0 && r < (int)rows.size())
                    pRow = rows[(size_t)r];
            } else if (dockMethod == UIDM_RECENT && r >= 0 && r < (int)rows.size()) {
                pRow = rows[(size_t)r];
            } else if (dockMethod == UIDM_RECENT) {
                if (!recent.recentDockedRect.IsRectEmpty())
                    pRow = RowFromClientPoint(recent.recentDockedRect.TopLeft(), before);
            } else if (lpRect != nullptr) {
                pRow = RowFromClientPoint(CPoint(lpRect->left, lpRect->top), before);
            }
            if (pRow == nullptr)
                pRow = InsertRow(nullptr, thickness);
        }
        // The place: the one asked for, else where the bar last was in
        // this dock bar. A recent rectangle of another dock bar (or the
        // screen rectangle a bar is created with) says nothing here.
        if (lpRect != nullptr && !::IsRectEmpty(lpRect))
            dockRect = *lpRect;
        else if (recent.recentDockBar == this)
            dockRect = recent.recentDockedRect;
        // AddBar is given screen coordinates. An empty rectangle stays unconverted, so that it is
        // still recognised as empty below and passed on as null.
        if (!dockRect.IsRectEmpty())
            ClientToScreen(&dockRect);
    }

    // A row with a fixed bar takes no second bar, and a bar that does not share needs an empty
    // row. The new row goes behind the chosen one: if row 1 of rows 0 to 2 is taken, pBefore is
    // row 2 and the new row becomes index 2. Behind the last row pBefore is null, which appends.
    if (pRow != nullptr && (pRow->HasFixedBar() || (!pBar->AllowsRowSharing() && !pRow->IsEmpty()))) {
        CUIDockBarRow* pBefore = pRow;
        if (!before) {
            const int position = PositionOf(pRow);
            pBefore = position + 1 < (int)rows.size() ? rows[(size_t)position + 1] : nullptr;
        }
        pRow = InsertRow(pBefore, thickness);
    } else if (pRow == nullptr) {
        // No row holds the cursor: before the strip a new first row is opened, elsewhere a new
        // last one.
        pRow = InsertRow(before && !rows.empty() ? rows.front() : nullptr, thickness);
    }
    if (pRow == nullptr)
        return;

    pRow->AddBar(pBar, dockMethod, dockRect.IsRectEmpty() ? nullptr : (LPCRECT)&dockRect, FALSE);
    if (pBar->GetDockRow() != pRow)
        return;  // the row could not take it (no window)
    // Measured again in case the bar asks for a different thickness once it sits in the row.
    // ChangeRowHeight refuses a height too small for the other bars there.
    const int newThickness = ThicknessOf(pBar);
    if (newThickness != thickness && newThickness > 0)
        ChangeRowHeight(pRow, newThickness, TRUE);
    bars.push_back(pBar);
    AdjustFrameLayout();
    ShowWindow(SW_SHOW);
}

// Fails unless the second bar sits in a row of this dock bar. The new bar is aimed at a spot 10
// pixels ahead of it: with the docked bar's left edge at 100 and a width of 50, the place runs
// from 40 to 90.
BOOL CUIDockBar::InsertBarBefore(CUIBaseControlBar* pBase, CUIBaseControlBar* pDockedBase)
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pBase);
    CUIControlBar* pDocked = DYNAMIC_DOWNCAST(CUIControlBar, pDockedBase);
    CUIDockBarRow* pRow = pDocked != nullptr ? FindRowOfBar(pDocked) : nullptr;
    if (pBar == nullptr || pRow == nullptr)
        return FALSE;
    CRect docked;
    pDocked->GetWindowRect(&docked);
    ScreenToClient(&docked);
    const CSize size = pBar->CalcLayoutSize(FALSE, IsHorizontal());
    CRect place = docked;
    if (IsHorizontal()) {
        place.right = docked.left - 10;
        place.left = place.right - size.cx;
    } else {
        place.bottom = docked.top - 10;
        place.top = place.bottom - size.cy;
    }
    pBar->BindToDockBar(this, UIDM_RECT);
    ClientToScreen(&place);
    // Stays on through the layout and StoreAllBarRects, and must be turned off again before
    // returning.
    pRow->SetIncludeHidden(TRUE);
    pRow->AddBar(pBar, UIDM_RECT, &place, FALSE);
    auto it = std::find(bars.begin(), bars.end(), pDocked);
    bars.insert(it, pBar);
    AdjustFrameLayout();
    StoreAllBarRects();
    pRow->SetIncludeHidden(FALSE);
    return TRUE;
}

// A bar that is not listed, or is null, is ignored. The row may delete itself when its last bar
// goes, so pRow must not be used after the final call.
void CUIDockBar::RemoveBar(CUIBaseControlBar* pBase, BOOL)
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pBase);
    auto it = std::find(bars.begin(), bars.end(), pBar);
    if (bars.empty() || it == bars.end())
        return;
    bars.erase(it);
    CUIDockBarRow* pRow = FindRowOfBar(pBar);
    if (pRow == nullptr)
        return;
    if (destroying) {
        // The frame is going: nothing is laid out any more.
        if (pBar->GetDockRow() == pRow)
            pBar->SetDockRow(nullptr);
        return;
    }
    pRow->RemoveBar(pBar);
}

// The checks run from the largest move to the smallest: float, leave a shared row, go to another
// row or swap with it, and last slide along the row.
BOOL CUIDockBar::MoveBarBy(CUIBaseControlBar* pBase, UINT, int dx, int dy)
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pBase);
    CUIDockBarRow* pRow = pBar != nullptr ? FindRowOfBar(pBar) : nullptr;
    if (pRow == nullptr)
        return FALSE;
    const BOOL horizontal = IsHorizontal();

    // The bar has already moved its layout rectangle with the cursor.
    const CRect moved = pBar->GetLayoutRectScreen();
    CUIDockBar* pUnder = nullptr;
    if (pBar->MoveWithCursor(CUIFrameDockManager::GetDockSensitivity(), pUnder) != 0 && pBar->CanFloat()) {
        pBar->FloatBar(moved, UIDM_MOUSE, true);
        return TRUE;
    }

    const CRect rowRect = pRow->GetRowScreenRect();
    BOOL before = FALSE;
    CUIDockBarRow* pTarget = FindRowAt(moved.CenterPoint(), before);
    // Measures how far the bar has left its row: negative means down or right, positive up or
    // left. With a row from 100 to 126 and a 26 high bar dragged to 120 to 146, both differences
    // are -20. The threshold is 2 * 26 / 3 = 17, so the bar leaves the row.
    const int across = horizontal ? std::min(rowRect.bottom - moved.bottom, rowRect.top - moved.top)
                                  : std::min(rowRect.right - moved.right, rowRect.left - moved.left);
    const int threshold = 2 * ThicknessOf(pBar) / 3;
    const int rowHeight = horizontal ? rowRect.Height() : rowRect.Width();

    if (abs(across) > threshold) {
        if (pRow->GetBars().size() > 1 && abs(across) < rowHeight) {
            // Out of a shared row by less than a row: a row of its own,
            // before this one (dragged up or left) or after it.
            CUIDockBarRow* pBefore = pRow;
            if (across < 0) {
                int position = PositionOf(pRow);
                // Null when no visible row follows, and InsertRow then appends at the end.
                pBefore = NextVisibleRow(position, TRUE);
            }
            pRow->RemoveBar(pBar);
            CUIDockBarRow* pNew = InsertRow(pBefore, ThicknessOf(pBar));
            if (pNew != nullptr)
                pNew->PlaceBar(pBar, UIDM_MOUSE);
            AdjustFrameLayout();
            return FALSE;
        }
        if (pTarget != nullptr && pTarget != pRow) {
            // Rows with a fixed bar cannot be merged, so the two rows trade places whole.
            if (pRow->HasFixedBar() || pTarget->HasFixedBar()) {
                SwapRows(pRow, pTarget);
            } else {
                pRow->RemoveBar(pBar);  // may delete pRow
                pTarget->PlaceBar(pBar, UIDM_MOUSE);
            }
            AdjustFrameLayout();
        }
        return FALSE;
    }
    if (abs(across) < rowHeight)
        pRow->MoveBarBy(pBar, dx, dy, TRUE);
    return FALSE;
}

// The row at position must already be in the list, since its height is the distance. Returns what
// the last shifted row reported, or 0 if none follows.
int CUIDockBar::ShiftFollowingRows(int position)
{
    if (position < 0 || position >= (int)rows.size())
        return 0;
    const int delta = rows[(size_t)position]->GetHeight();
    int result = 0;
    for (size_t i = (size_t)position + 1; i < rows.size(); i++)
        result = rows[i]->Offset(delta);
    return result;
}

// A hidden row normally takes up no space, so nothing moves for it unless force is set.
int CUIDockBar::ShiftFollowingRowsBack(int position, BOOL force)
{
    if (position < 0 || position >= (int)rows.size())
        return 0;
    CUIDockBarRow* pRow = rows[(size_t)position];
    int result = 0;
    if (pRow->IsVisible() || force) {
        for (size_t i = (size_t)position + 1; i < rows.size(); i++)
            result = rows[i]->Offset(-pRow->GetHeight());
    }
    return result;
}

int CUIDockBar::ResizeRow(CUIDockBarRow* pRow, int delta)
{
    const int position = PositionOf(pRow);
    if (position < 0)
        return 0;
    // The row may apply a different change from the one asked for. Following rows move by the
    // applied amount, and ChangeRowHeight resizes the window by the returned one, so the two stay
    // equal. A hidden row is resized too, but reports 0 as it adds no thickness.
    const int applied = pRow->Resize(delta);
    if (!pRow->IsVisible())
        return 0;
    for (size_t i = (size_t)position + 1; i < rows.size(); i++)
        rows[i]->Offset(applied);
    return applied;
}

// Hiding is forced, so the rows close up even if the row already reports itself invisible.
void CUIDockBar::ShowRowAt(int position, BOOL show)
{
    if (show)
        ShiftFollowingRows(position);
    else
        ShiftFollowingRowsBack(position, TRUE);
}

void CUIDockBar::ReservedDockHook(int, int, int, int) {}

// Must run while the window still has its old size, because the change is measured against the
// current client area. Going from 800 by 26 to 900 by 26 moves only the right edge, outwards by
// 100. With equal sizes the bars are just expanded.
void CUIDockBar::OnDockBarResized(const CRect& newRect)
{
    CRect client;
    GetClientRect(&client);
    const std::vector<CUIDockBarRow*> snapshot = rows;
    if (newRect.Size() == client.Size()) {
        for (CUIDockBarRow* pRow : snapshot)
            pRow->ExpandBars();
        return;
    }
    const int dw = newRect.Width() - client.Width();
    const int dh = newRect.Height() - client.Height();
    for (CUIDockBarRow* pRow : snapshot) {
        if (dw != 0)
            pRow->OnDockBarResized(newRect, UIROW_EDGE_RIGHT, dw > 0, abs(dw));
        if (dh != 0)
            pRow->OnDockBarResized(newRect, UIROW_EDGE_BOTTOM, dh > 0, abs(dh));
    }
}

void CUIDockBar::StoreAllBarRects()
{
    for (CUIDockBarRow* pRow : rows)
        pRow->RelayoutRowBars(FALSE);
}

BOOL CUIDockBar::ShowBarInRow(CUIBaseControlBar* pBase, BOOL show, BOOL delay, BOOL)
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pBase);
    CUIDockBarRow* pRow = pBar != nullptr ? FindRowOfBar(pBar) : nullptr;
    return pRow != nullptr && pRow->ShowBarInRow(pBar, show, delay);
}

CUIControlBar* CUIDockBar::BarFromPoint(CPoint screen) const
{
    for (CUIControlBar* pBar : bars) {
        CRect window;
        pBar->GetWindowRect(&window);
        if (window.PtInRect(screen))
            return pBar;
    }
    return nullptr;
}

void CUIDockBar::AdjustFrameLayout()
{
    if (destroying || m_hWnd == nullptr)
        return;
    CWnd* pParent = GetParent();
    if (pParent != nullptr && (pParent->IsKindOf(RUNTIME_CLASS(CDialog)) ||
                               pParent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))) {
        // A dialog or property sheet is not laid out by the dock manager; only this shared flag is
        // raised.
        CUIDockingHelper::barInDialog = TRUE;
        return;
    }
    if (CUIFrameDockManager* pManager = GetDockManager())
        pManager->AdjustDockingLayout(nullptr);
}

UINT CUIDockBar::GetDockBarId() const
{
    return dockBarId;
}

void CUIDockBar::MoveDockBar(const CWnd* pInsertAfter, const CRect& rect, UINT flags)
{
    // SWP_NOACTIVATE is added to the caller's flags so that moving the strip does not take
    // activation from the window in use.
    SetBarWindowPos(pInsertAfter, rect.left, rect.top, rect.Width(), rect.Height(), flags | SWP_NOACTIVATE, nullptr);
}

// ---- Rows ----

int CUIDockBar::PositionOf(const CUIDockBarRow* pRow) const
{
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i] == pRow)
            return (int)i;
    }
    return -1;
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

// With visible rows of 26 and 30, a 24 high row put before the second gets offset 26, the window
// grows by 24 and the second row moves from 26 to 50. A pBefore that is not in this dock bar
// counts as null.
CUIDockBarRow* CUIDockBar::InsertRow(CUIDockBarRow* pBefore, int height)
{
    int position = pBefore != nullptr ? PositionOf(pBefore) : -1;
    if (position < 0)
        position = (int)rows.size();
    int offset = 0;
    for (int i = 0; i < position; i++) {
        if (rows[(size_t)i]->IsVisible())
            offset += rows[(size_t)i]->GetHeight();
    }
    // Made before anything else changes, so a failure leaves window and list as they were.
    CUIDockBarRow* pRow = MakeRow(this, offset, height);
    if (pRow == nullptr)
        return nullptr;
    ResizeDockBar(height, FALSE);
    rows.insert(rows.begin() + position, pRow);
    if (position + 1 < (int)rows.size())
        ShiftFollowingRows(position);
    return pRow;
}

void CUIDockBar::RemoveRow(CUIDockBarRow* pRow)
{
    const int position = PositionOf(pRow);
    if (position >= 0)
        RemoveRowAt(position, TRUE);
}

// The position is not checked, so it must be valid. The window shrinks and the later rows move up
// while the row is still listed, because both steps read its height.
void CUIDockBar::RemoveRowAt(int position, BOOL recalc)
{
    CUIDockBarRow* pRow = rows[(size_t)position];
    const BOOL visible = pRow->IsVisible();
    if (visible)
        ResizeDockBar(-pRow->GetHeight(), FALSE);
    ShiftFollowingRowsBack(position, TRUE);
    rows.erase(rows.begin() + position);
    delete pRow;
    // The frame is laid out once the row has gone: a layout pass measures
    // the dock bar by its rows.
    if (visible && recalc)
        AdjustFrameLayout();
}

int CUIDockBar::ChangeRowHeight(CUIDockBarRow* pRow, int newHeight, BOOL recalc)
{
    if (pRow == nullptr || PositionOf(pRow) < 0)
        return 0;
    // Only shrinking a row that holds bars is checked. If its bars need 26, going from 30 to 28 is
    // allowed, while 20 is refused with 0 and changes nothing.
    if (newHeight < pRow->GetHeight() && !pRow->IsEmpty()) {
        const CSize least = pRow->CalcSize(TRUE, IsHorizontal());
        if (newHeight < (IsHorizontal() ? least.cy : least.cx))
            return 0;
    }
    const int applied = ResizeRow(pRow, newHeight - pRow->GetHeight());
    // An applied change of 0 moves no window, but the frame is still laid out if recalc is set.
    ResizeDockBar(applied, recalc);
    return applied;
}

// Moves the later rows and the window edge by the row's full height. The row's own visible state
// is not changed here, and a second call for the same change would shift everything twice.
void CUIDockBar::ShowRow(CUIDockBarRow* pRow, BOOL show, BOOL recalc)
{
    const int position = PositionOf(pRow);
    if (position < 0)
        return;
    ShowRowAt(position, show);
    ResizeDockBar(show ? pRow->GetHeight() : -pRow->GetHeight(), recalc);
}

void CUIDockBar::SwapRows(CUIDockBarRow* pFirst, CUIDockBarRow* pSecond)
{
    const int a = PositionOf(pFirst);
    const int b = PositionOf(pSecond);
    if (a < 0 || b < 0 || a == b)
        return;
    // NextVisibleRow overwrites its argument, so each direction searches from its own copy. Rows
    // with another visible row between them are not swapped.
    int next = a;
    int previous = a;
    const BOOL after = NextVisibleRow(next, TRUE) == pSecond;
    const BOOL beforeIt = !after && NextVisibleRow(previous, FALSE) == pSecond;
    if (!after && !beforeIt)
        return;
    std::swap(rows[(size_t)a], rows[(size_t)b]);
    if (after) {
        // Each row moves by the other's height. A 26 high row at offset 0 and a 30 high one at 26
        // end with the second at 0 and the first at 30. The sum is the same, so the window keeps
        // its size.
        pSecond->Offset(-pFirst->GetHeight());
        pFirst->Offset(pSecond->GetHeight());
    } else {
        pSecond->Offset(pFirst->GetHeight());
        pFirst->Offset(-pSecond->GetHeight());
    }
    StoreAllBarRects();
}

// position is written only when a row is found, so after a null result it still holds the starting
// value.
CUIDockBarRow* CUIDockBar::NextVisibleRow(int& position, BOOL forward) const
{
    const int count = (int)rows.size();
    int i = position < 0 ? (forward ? 0 : count - 1) : position + (forward ? 1 : -1);
    for (; i >= 0 && i < count; i += forward ? 1 : -1) {
        if (rows[(size_t)i]->IsVisible()) {
            position = i;
            return rows[(size_t)i];
        }
    }
    return nullptr;
}

CUIDockBarRow* CUIDockBar::FindRowAt(CPoint screen, BOOL& before) const
{
    before = FALSE;
    for (CUIDockBarRow* pRow : rows) {
        if (pRow->IsVisible() && pRow->GetRowScreenRect().PtInRect(screen))
            return pRow;
    }
    if (m_hWnd != nullptr) {
        CRect window;
        GetWindowRect(&window);
        // A point beside the strip or beyond its inner edge leaves before FALSE, unless it also
        // lies above or left of it.
        before = IsHorizontal() ? screen.y < window.top : screen.x < window.left;
    }
    return nullptr;
}

CUIDockBarRow* CUIDockBar::RowFromClientPoint(CPoint client, BOOL& before) const
{
    ClientToScreen(&client);
    return FindRowAt(client, before);
}

CUIDockBarRow* CUIDockBar::FindRowOfBar(const CUIBaseControlBar* pBar) const
{
    for (CUIDockBarRow* pRow : rows) {
        if (pRow->HasBar(pBar))
            return pRow;
    }
    return nullptr;
}

// The edge on the frame side stays put and the opposite one moves. A right dock bar from 770 to
// 800 with delta 24 becomes 746 to 800; a negative delta shrinks it.
void CUIDockBar::ResizeDockBar(int delta, BOOL recalc)
{
    if (m_hWnd == nullptr || destroying)
        return;
    if (delta != 0) {
        CRect rect;
        GetWindowRect(&rect);
        // A child window is positioned in its parent's client coordinates, while GetWindowRect
        // gives screen ones.
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rect);
        switch (GetCurrentAlignment()) {
        case CBRS_ALIGN_LEFT:
            rect.right += delta;
            break;
        case CBRS_ALIGN_RIGHT:
            rect.left -= delta;
            break;
        case CBRS_ALIGN_BOTTOM:
            rect.top -= delta;
            break;
        default:
            rect.bottom += delta;
            break;
        }
        MoveBarWindow(rect, TRUE, nullptr);
    }
    if (recalc)
        AdjustFrameLayout();
}

// The result 0 also stands for the first row, so code that must tell a missing row apart uses
// PositionOf.
int CUIDockBar::IndexOfRow(const CUIDockBarRow* pRow) const
{
    const int position = PositionOf(pRow);
    return position < 0 ? 0 : position;
}

CUIBaseControlBar* CUIDockBar::FindBarById(UINT id) const
{
    for (CUIControlBar* pBar : bars) {
        if (pBar->GetSafeHwnd() == nullptr)
            continue;
        if ((UINT)pBar->GetDlgCtrlID() == id)
            return pBar;
        // GetDlgItem sees direct children only, so a rebar is searched one level deep.
        if (pBar->IsKindOf(RUNTIME_CLASS(CUIReBar))) {
            HWND hChild = ::GetDlgItem(pBar->m_hWnd, (int)id);
            if (CUIControlBar* pChild = UI_PERMANENT_AS(CUIControlBar, hChild))
                return pChild;
        }
    }
    return nullptr;
}

// Changes the list alone: no row, height or layout is touched, and a bar already listed is not
// added twice.
void CUIDockBar::AdoptBar(CUIControlBar* pBar)
{
    if (pBar != nullptr && std::find(bars.begin(), bars.end(), pBar) == bars.end())
        bars.push_back(pBar);
}

// ---- Messages ----

void CUIDockBar::OnPaint()
{
    // The look paints the whole bar when its background is erased, which
    // beginning the paint asks for; nothing more is drawn.
    CPaintDC dc(this);
}

BOOL CUIDockBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (CUIVisualManager* pLook = CUIVisualManager::GetCurrent())
        pLook->PaintBarBackground(pDC, this, client, client, FALSE);
    else
        ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // Tells Windows the background is done, so it erases nothing itself.
    return TRUE;
}

void CUIDockBar::OnContextMenu(CWnd*, CPoint point)
{
    // No menu while toolbars are being customised, another popup is open or a bar is being
    // dragged.
    if (CUIToolBar::IsCustomizeMode() || ActivePopupMenu != nullptr || IsAnyBarMoving())
        return;
    CWnd* pTarget = TopLevelFrameOverride;
    if (pTarget == nullptr)
        pTarget = GetTopLevelFrame();
    // The registered name yields the same message number wherever it is registered. Each
    // coordinate is packed into 16 bits, so the receiver has to read them as signed to handle
    // screens left of or above the primary one.
    if (pTarget != nullptr)
        pTarget->SendMessage(::RegisterWindowMessageA("UITOOLBAR_POPUPMENU"), 0, MAKELPARAM(point.x, point.y));
}

void CUIDockBar::OnDestroy()
{
    // Set before anything is detached, so that RemoveBar only cuts the link to the row and no
    // layout starts on a window that is going away.
    destroying = TRUE;
    RemoveFromParentFrame(this, FALSE, FALSE, FALSE);
    CWnd::OnDestroy();
}

// Nothing may touch the object after this, and one with a window must have been allocated with
// new.
void CUIDockBar::PostNcDestroy()
{
    if (created)
        delete this;
}
