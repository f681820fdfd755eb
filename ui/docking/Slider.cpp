/*
 * Runs the draggable strip beside a group of docked panes and forwards changes of that group to a
 * container manager. A drag starts in OnLButtonDown, moves an outline in OnMouseMove and ends in
 * StopTracking, where MoveSlider applies the offset to the panes, the host layout and the window
 * in turn. ownsManager decides whether the manager dies with the slider and whether the archive
 * record includes it. Once its window is created the object deletes itself when that window ends,
 * so it must not be touched after a call that may destroy it.
 */
#include "ui/docking/Slider.h"

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/RecentContainerSlot.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUISlider, CUIBaseControlBar)

BEGIN_MESSAGE_MAP(CUISlider, CUIBaseControlBar)
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CRuntimeClass* CUISlider::managerClass = RUNTIME_CLASS(CUIBarContainerManager);
int CUISlider::defaultThickness = 4;
// Shared by all sliders and loaded when the first one is created.
HCURSOR CUISlider::horzCursor = nullptr;
HCURSOR CUISlider::vertCursor = nullptr;

// Window style bits a stored slider style may carry; anything else in an
// archive is damage.
static const DWORD kStoredStyleBits = WS_VISIBLE | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | UISS_HORZ | UISS_VERT;
// A thickness beyond this in an archive is damage.
static const int kMaxStoredThickness = 256;

// ---- Pure geometry ----

CRect CalcSliderDragBounds(const CRect& window, int minOffset, int maxOffset, BOOL horizontal)
{
    // The offsets are signed distances from the present place. A horizontal slider at 100 to 104
    // with offsets -60 and 200 gets bounds from 40 to 304: 60 up and 200 down.
    CRect bounds = window;
    if (horizontal) {
        bounds.top = window.top + minOffset;
        bounds.bottom = window.bottom + maxOffset;
    } else {
        bounds.left = window.left + minOffset;
        bounds.right = window.right + maxOffset;
    }
    return bounds;
}

// Centres the slider on the cursor along its moving axis, then pushes it back inside the bounds;
// the other axis is copied from lastRect. With thickness 4 and bounds from 40 to 304, a horizontal
// slider with the cursor at y 150 spans 148 to 152, and with the cursor at y 20 it is held at 40
// to 44.
CRect CalcSliderDragRect(CPoint cursor, const CRect& bounds, const CRect& lastRect, int thickness, BOOL horizontal)
{
    const int half = thickness / 2;
    CRect rect = lastRect;
    if (horizontal) {
        rect.top = cursor.y - half;
        rect.bottom = rect.top + thickness;
        if (rect.top < bounds.top) {
            rect.top = bounds.top;
            rect.bottom = rect.top + thickness;
        }
        // Tested after the near edge, so the far edge wins when the bounds are too small for the
        // slider.
        if (rect.bottom > bounds.bottom) {
            rect.bottom = bounds.bottom;
            rect.top = rect.bottom - thickness;
        }
    } else {
        const int width = lastRect.Width();
        rect.left = cursor.x - half;
        rect.right = rect.left + thickness;
        if (rect.left < bounds.left) {
            rect.left = bounds.left;
            rect.right = rect.left + width;
        }
        if (rect.right > bounds.right) {
            rect.right = bounds.right;
            rect.left = rect.right - width;
        }
    }
    return rect;
}

// The slider takes the side that faces away from the docked edge, and the panes get the rest. A
// left-aligned strip from x 0 to 200 with thickness 4 gives the slider 196 to 200 and the panes 0
// to 196. With no single known alignment both results stay the whole rectangle.
void SplitSliderStrip(const CRect& rect, DWORD alignment, int thickness, CRect& sliderRect, CRect& restRect)
{
    sliderRect = rect;
    restRect = rect;
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT:
        sliderRect.left = rect.right - thickness;
        restRect.right = sliderRect.left;
        break;
    case CBRS_ALIGN_TOP:
        sliderRect.top = rect.bottom - thickness;
        restRect.bottom = sliderRect.top;
        break;
    case CBRS_ALIGN_RIGHT:
        sliderRect.right = rect.left + thickness;
        restRect.left = sliderRect.right;
        break;
    case CBRS_ALIGN_BOTTOM:
        sliderRect.bottom = rect.top + thickness;
        restRect.top = sliderRect.bottom;
        break;
    default:
        break;
    }
}

static CRect ScreenToClientOf(HWND hWnd, CRect rect)
{
    // Two points make up the rectangle. With no window it stays in screen coordinates.
    if (hWnd != nullptr)
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// ---- Construction ----

CUISlider::CUISlider(BOOL owns, CWnd* pParentForLoading)
    : sliderId(-1), sliderStyle(0), thickness(0), dragging(0), ownsManager(owns), autoHideMode(FALSE), minOffset(0),
      maxOffset(0), resizeStep(-1), lastDragRect(0, 0, 0, 0), dragBounds(0, 0, 0, 0), manager(nullptr),
      parentForLoading(pParentForLoading), selfDelete(FALSE)
{
}

CUISlider::~CUISlider()
{
    // Deleted with its window still there: the window goes while this
    // class's handlers run, and the object is not deleted a second time.
    selfDelete = FALSE;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Destroying the window has already deleted an owned manager in OnNcDestroy; this covers a
    // slider that has a manager but no window.
    if (ownsManager && manager != nullptr) {
        CUIBarContainerManager* pManager = manager;
        manager = nullptr;
        delete pManager;
    }
}

BOOL CUISlider::Create(DWORD style, const CRect& rect, CWnd* pParent, UINT id, CCreateContext* pContext)
{
    return CreateEx(0, style, rect, pParent, id, pContext);
}

BOOL CUISlider::CreateEx(DWORD exStyle, DWORD style, const CRect& rect, CWnd* pParent, UINT id,
                         CCreateContext* pContext)
{
    const CString className = RegisterBarWindowClass("UISlider");

    // Id, style and thickness are set before the window exists, so handlers that run during
    // creation can already read them.
    sliderId = (int)id;
    sliderStyle = style;
    // The thickness is the short side: the width of a vertical slider, the height of a horizontal
    // one. With neither style bit it keeps its former value.
    if ((style & UISS_VERT) != 0)
        thickness = rect.right - rect.left;
    else if ((style & UISS_HORZ) != 0)
        thickness = rect.bottom - rect.top;

    // The manager and the dock site want a frame, so a parent that is not one is replaced by the
    // frame that owns it.
    CWnd* pFrame = pParent;
    if (pParent != nullptr && !pParent->IsFrameWnd())
        pFrame = GetOwnerFrame(pParent);
    if (ownsManager && manager == nullptr) {
        // The class is made at run time through managerClass, so its result is checked before the
        // cast. A wrong or missing object fails the creation before any window exists.
        CObject* pObject = managerClass != nullptr ? managerClass->CreateObject() : nullptr;
        if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CUIBarContainerManager))) {
            delete pObject;
            return FALSE;
        }
        manager = static_cast<CUIBarContainerManager*>(pObject);
        manager->Create(pFrame, this, nullptr);
    }
    SetDockSiteFrame(pFrame);

    return CWnd::CreateEx(exStyle, (LPCSTR)className, nullptr,
                          style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, id, pContext);
}

// ---- Queries the base asks ----

DWORD CUISlider::GetSliderStyle() const
{
    // Loading sets the visible bit from the stored visibility; a slider shown
    // after its creation (the inner ones are) would otherwise read back with
    // another style than it was saved with.
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return sliderStyle;
    return (sliderStyle & ~(DWORD)WS_VISIBLE) | (::IsWindowVisible(m_hWnd) ? WS_VISIBLE : 0);
}

BOOL CUISlider::IsHorizontal() const
{
    // Refers to the strip itself: a horizontal slider lies across and is dragged up and down.
    return (sliderStyle & UISS_HORZ) != 0;
}

BOOL CUISlider::IsResizableInLayout() const
{
    return manager == nullptr || manager->IsResizableInLayout();
}

CSize CUISlider::CalcLayoutSize(BOOL, BOOL)
{
    CRect window(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetWindowRect(&window);
    CRect group(0, 0, 0, 0);
    if (manager != nullptr)
        manager->GetRootRect(group);
    return CSize(window.Width() + group.Width(), window.Height() + group.Height());
}

// ---- Forwarding to the manager ----

void CUISlider::AddBar(CUIDockingControlBar* pBar)
{
    if (manager == nullptr || pBar == nullptr)
        return;
    manager->AddBar(pBar);
    ShowIfNeeded();
}

CUIBaseControlBar* CUISlider::AddRecentBar(CUIDockingControlBar* pPane)
{
    if (manager == nullptr || pPane == nullptr)
        return nullptr;
    const CUIRecentPlacement& placement = pPane->GetRecentPlacement();
    // The docked place has priority, and the floating one is tried when the docked slot holds no
    // container. With neither, nothing is inserted and null is returned.
    CUIBarContainer* pNode = placement.GetRecentContainer(TRUE);
    if (pNode == nullptr)
        pNode = placement.GetRecentContainer(FALSE);
    if (pNode == nullptr)
        return nullptr;
    CUIBaseControlBar* pResult = manager->InsertBarIntoRecentSlot(pPane, pNode);
    ShowIfNeeded();
    return pResult;
}

BOOL CUISlider::InsertBar(CUIDockingControlBar* pNewBar, CUIDockingControlBar* pExistingBar, DWORD alignment,
                          const CUIRecentContainerSlot* pSlot)
{
    if (manager == nullptr)
        return FALSE;
    BOOL result;
    // Alignment 0 together with a remembered container means going back to the old place; any
    // other combination inserts beside the existing bar.
    if (alignment == 0 && pSlot != nullptr && pSlot->GetContainer() != nullptr)
        result = manager->InsertBarIntoRecentSlot(pNewBar, pSlot->GetContainer()) != nullptr;
    else
        result = manager->InsertBarBeside(pNewBar, pExistingBar, alignment);
    ShowIfNeeded();
    return result;
}

BOOL CUISlider::ReplaceBar(CUIDockingControlBar* pOldBar, CUIDockingControlBar* pNewBar)
{
    if (manager == nullptr)
        return FALSE;
    BOOL result = manager->ReplaceBar(pOldBar, pNewBar);
    ShowIfNeeded();
    return result;
}

void CUISlider::RemoveBar(CUIDockingControlBar* pBar)
{
    if (manager == nullptr)
        return;
    // The pane leaves the manager first, so that the emptiness test below sees the group without
    // it.
    manager->RemoveBar(pBar);
    RemoveFromParentFrame(pBar, FALSE, FALSE, FALSE);
    // A pane that remembers this slider may come back to it, so the slider is then kept and hidden
    // instead of destroyed.
    const BOOL ownSlider = pBar != nullptr && pBar->GetRecentPlacement().GetRecentSlider() == this;
    // References are counted too: a recent slot may still hold a container of an empty group.
    if (manager->IsEmpty() && manager->TotalReferences() == 0 && !ownSlider) {
        RemoveAndDestroy();
        // The object may have deleted itself by now, so no member may be used after the call.
        return;
    }
    // In auto-hide mode ShowIfNeeded returns FALSE without touching the window, so this line hides
    // it in that mode as well.
    if (!ShowIfNeeded())
        ShowWindow(SW_HIDE);
}

void CUISlider::CheckEmpty()
{
    // Unlike RemoveBar, there is no removed pane whose remembered slider could keep this one
    // alive. The object may be gone on return.
    if (manager != nullptr && manager->IsEmpty() && manager->TotalReferences() == 0)
        RemoveAndDestroy();
}

void CUISlider::RemoveAndDestroy()
{
    // Taken out of the frame's lists while the window is still valid. Destroying the window then
    // leads to PostNcDestroy, which deletes an object whose creation succeeded.
    RemoveFromParentFrame(this, FALSE, FALSE, FALSE);
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CUISlider::AddManagerBesideBar(CUIDockingControlBar* pBar, DWORD alignment, CUIBarContainerManager* pOther)
{
    if (manager == nullptr)
        return FALSE;
    BOOL result = manager->AddManagerBesideBar(pBar, alignment, pOther, TRUE);
    ShowIfNeeded();
    return result;
}

BOOL CUISlider::AddManager(CUIBarContainerManager* pOther, BOOL registerAtHead)
{
    if (manager == nullptr)
        return FALSE;
    BOOL result = manager->AddManager(pOther, registerAtHead);
    ShowIfNeeded();
    return result;
}

BOOL CUISlider::ShowIfNeeded()
{
    // In auto-hide mode the visibility is left to others, and FALSE does not mean that the window
    // was hidden.
    if (manager == nullptr || autoHideMode)
        return FALSE;
    BOOL visible = manager->HasVisibleBars();
    if (m_hWnd != nullptr)
        ShowWindow(visible ? SW_SHOW : SW_HIDE);
    // Tells whether the group has a visible bar, even when there is no window to show.
    return visible;
}

void CUISlider::OnBarShown(CUIDockingControlBar* pBar, BOOL shown)
{
    if (manager == nullptr || autoHideMode)
        return;
    // Inner sliders are brought up to date in both cases, before this slider's own visibility is
    // decided.
    manager->RefreshSliders();
    if (shown) {
        if (m_hWnd != nullptr)
            ShowWindow(SW_SHOW);
        return;
    }
    if (!manager->HasVisibleBars() && m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
    BOOL first = FALSE;
    // Runs just when a pane was hidden: its node lets the remaining panes use the space it left.
    if (CUIBarContainer* pNode = manager->FindContainerOfBar(pBar, first))
        pNode->FillFreedSpace(pBar, 0);
}

BOOL CUISlider::HasFloatableBars() const
{
    return manager != nullptr && manager->HasFloatableBars();
}

BOOL CUISlider::FindDropTarget(CWnd* pDragged, CPoint point, CRect& rect, BOOL& asTab,
                               CUIDockingControlBar*& pTarget)
{
    // The results are cleared first, so a caller never reads old values after a FALSE return.
    rect.SetRectEmpty();
    asTab = FALSE;
    pTarget = nullptr;
    if (manager == nullptr)
        return FALSE;
    CUIBaseControlBar* pBar = nullptr;
    CUIDockingHelper::CalcContainerDropRect(manager, pDragged, point, rect, asTab, pBar);
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        pTarget = static_cast<CUIDockingControlBar*>(pBar);
    // The rectangle alone decides success, so TRUE can come with a null pTarget when the bar found
    // is not a docking pane.
    return !rect.IsRectEmpty();
}

CUIDockingControlBar* CUISlider::FindBarById(int id) const
{
    return manager != nullptr ? manager->FindBarById(id) : nullptr;
}

CUIDockingControlBar* CUISlider::GetFirstBar() const
{
    return manager != nullptr ? manager->GetFirstBar() : nullptr;
}

void CUISlider::CollectBarsAndSliders(CObList& bars, CObList& sliders) const
{
    if (manager == nullptr)
        return;
    // Entries are appended, so whatever the caller's lists already hold stays. The lists receive
    // pointers without ownership.
    for (POSITION pos = manager->GetBarList().GetHeadPosition(); pos != nullptr;)
        bars.AddTail(manager->GetBarList().GetNext(pos));
    for (POSITION pos = manager->GetSliderList().GetHeadPosition(); pos != nullptr;)
        sliders.AddTail(manager->GetSliderList().GetNext(pos));
}

CUIBarContainer* CUISlider::FindContainerOfBar(const CUIBaseControlBar* pBar, BOOL& first) const
{
    first = FALSE;
    return manager != nullptr ? manager->FindContainerOfBar(pBar, first) : nullptr;
}

// ---- Moving ----

void CUISlider::MoveSlider(CSize offset, BOOL)
{
    if (m_hWnd == nullptr)
        return;
    HWND hParent = ::GetParent(m_hWnd);
    CRect rect;
    GetWindowRect(&rect);
    // Taken before the panes move and the layout runs; the final position is this old place plus
    // the offset, whatever those steps do to the window.
    rect = ScreenToClientOf(hParent, rect);

    int move;
    if ((sliderStyle & UISS_VERT) != 0) {
        move = offset.cx;
        // In a mirrored parent client x grows to the left, so a drag of 10 pixels to the right on
        // the screen becomes -10.
        if (hParent != nullptr && (::GetWindowLongA(hParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
            move = -move;
        rect.OffsetRect(move, 0);
    } else if ((sliderStyle & UISS_HORZ) != 0) {
        move = offset.cy;
        rect.OffsetRect(0, move);
    } else {
        return;
    }

    if (manager != nullptr) {
        // The pane moves are batched so that they appear together; 50 is a starting size that the
        // system can enlarge.
        HDWP hdwp = ::BeginDeferWindowPos(50);
        manager->OnSliderMoved(this, move, hdwp);
        if (hdwp != nullptr)
            ::EndDeferWindowPos(hdwp);
    }
    RecalcHostLayout();
    // Tested again, because the manager and the layout have run since the first check and may have
    // ended the window.
    if (::IsWindow(m_hWnd))
        SetBarWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

HDWP CUISlider::RepositionInRect(CRect rect, HDWP hdwp)
{
    CRect sliderRect;
    CRect restRect;
    // The split is done in screen coordinates, and both parts are then converted for the common
    // parent window.
    SplitSliderStrip(rect, GetCurrentAlignment(), thickness, sliderRect, restRect);
    HWND hParent = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
    sliderRect = ScreenToClientOf(hParent, sliderRect);
    restRect = ScreenToClientOf(hParent, restRect);
    if (m_hWnd != nullptr)
        hdwp = MoveBarWindow(sliderRect, TRUE, hdwp);
    if (manager != nullptr)
        hdwp = manager->ResizeBarContainers(restRect, hdwp);
    // The handle may change with each deferred move, so the caller must go on with the returned
    // one and end the batch itself.
    return hdwp;
}

// ---- The drag ----

void CUISlider::DrawOutline(const CRect& newRect, BOOL first)
{
    const int half = thickness / 2;
    // Drawn on the desktop's device context, so the outline can pass over the panes and is not
    // clipped to this window.
    CWindowDC dc(CWnd::GetDesktopWindow());
    const CSize size(half, half);
    // Erases the outline at lastDragRect and draws the new one, so callers must update
    // lastDragRect after this call. An empty newRect just erases, and first means there is nothing
    // to erase yet. With thickness 4 the border is 2 pixels wide.
    dc.DrawDragRect(newRect.IsRectEmpty() ? nullptr : &newRect, size, first ? nullptr : &lastDragRect, size);
}

void CUISlider::OnLButtonDown(UINT, CPoint)
{
    // A second press during a drag would draw an outline over one that is still on the screen.
    if (dragging)
        return;
    dragging = 1;
    SetCapture();
    CRect window;
    GetWindowRect(&window);
    lastDragRect = window;
    DrawOutline(window, TRUE);
    // Without a manager the bounds stay the window itself, so the outline cannot leave its place.
    dragBounds = window;
    if (manager != nullptr) {
        manager->GetSliderLimits(this, minOffset, maxOffset, resizeStep);
        dragBounds = CalcSliderDragBounds(window, minOffset, maxOffset, IsHorizontal());
        // Stays on for the whole drag; StopTracking switches it off after the move has been
        // applied.
        manager->SetResizeMode(TRUE);
    }
    Default();
}

void CUISlider::OnMouseMove(UINT, CPoint)
{
    if (!dragging)
        return;
    // Read in screen coordinates, like the bounds and the last rectangle, which both come from
    // GetWindowRect.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect next = CalcSliderDragRect(cursor, dragBounds, lastDragRect, thickness, IsHorizontal());
    // Stops needless redrawing when the cursor moves along the slider or is already beyond a
    // bound.
    if (next == lastDragRect)
        return;
    DrawOutline(next, FALSE);
    lastDragRect = next;
}

void CUISlider::OnLButtonUp(UINT, CPoint)
{
    StopTracking(TRUE);
}

void CUISlider::OnCancelMode()
{
    StopTracking(FALSE);
}

void CUISlider::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the drag ends as a cancel would end it.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)
        StopTracking(FALSE);
}

void CUISlider::StopTracking(BOOL apply)
{
    // Makes repeated calls harmless: button release, cancel, capture loss and window destruction
    // all end up here, and the first one finishes the drag.
    if (!dragging)
        return;
    CRect window;
    GetWindowRect(&window);
    // Computed while lastDragRect still holds the outline. With the window at x 200 and the
    // outline at x 260, cx is 60 and the panes move by that much.
    const CSize offset(lastDragRect.left - window.left, lastDragRect.top - window.top);
    // The outline is erased before any pane moves, because the erasing relies on the pixels
    // beneath being the ones it was drawn on.
    DrawOutline(CRect(0, 0, 0, 0), FALSE);
    lastDragRect.SetRectEmpty();
    // Cleared before the capture goes: releasing it sends WM_CAPTURECHANGED
    // back here.
    dragging = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (apply)
        MoveSlider(offset);
    if (manager != nullptr)
        manager->SetResizeMode(FALSE);
}

// ---- Messages ----

int CUISlider::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // From here on the end of the window deletes the object. It is set after the base has
    // succeeded, so when the base fails the object stays with its creator.
    selfDelete = TRUE;
    if (horzCursor == nullptr)
        horzCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_SLIDER_HORZ));
    if (vertCursor == nullptr)
        vertCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_SLIDER_VERT));
    // A module built without the toolkit's cursors still shows which way
    // the slider moves.
    if (horzCursor == nullptr)
        horzCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_SIZENS);
    if (vertCursor == nullptr)
        vertCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_SIZEWE);
    return 0;
}

BOOL CUISlider::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Just the client area gets the sizing cursor. TRUE ends the cursor handling, so no later
    // handler replaces it.
    if (nHitTest == HTCLIENT) {
        if ((sliderStyle & UISS_HORZ) != 0)
            ::SetCursor(horzCursor);
        else if ((sliderStyle & UISS_VERT) != 0)
            ::SetCursor(vertCursor);
        return TRUE;
    }
    return CUIBaseControlBar::OnSetCursor(pWnd, nHitTest, message);
}

void CUISlider::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (CUIVisualManager* pLook = CUIVisualManager::GetCurrent())
        pLook->PaintSlider(&dc, this, client, autoHideMode);
    else
        ::FillRect(dc.GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
}

BOOL CUISlider::OnEraseBkgnd(CDC* pDC)
{
    // Painted here as well: a slider shown while its thread is busy would
    // stay black (its frame clips its children) until its WM_PAINT.
    if (pDC != nullptr) {
        CRect client;
        GetClientRect(&client);
        if (CUIVisualManager* pLook = CUIVisualManager::GetCurrent())
            pLook->PaintSlider(pDC, this, client, autoHideMode);
        else
            ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    // Says that the background is done, so the system does not erase again before the paint.
    return TRUE;
}

void CUISlider::OnSize(UINT nType, int cx, int cy)
{
    // Calls CWnd directly and so passes over the intermediate bar class.
    CWnd::OnSize(nType, cx, cy);
}

void CUISlider::OnDestroy()
{
    // The window and the capture still exist here, so the outline can be erased and the mouse
    // released; the offset is thrown away.
    StopTracking(FALSE);
    CUIBaseControlBar::OnDestroy();
}

void CUISlider::OnNcDestroy()
{
    if (manager != nullptr) {
        CUIBarContainerManager* pManager = manager;
        if (ownsManager) {
            // Cleared before the delete, so calls that come back to this slider while the manager
            // is torn down see no manager.
            manager = nullptr;
            delete pManager;
        } else {
            // A shared manager lives on and must forget this slider before the object goes.
            pManager->RemoveSlider(this);
            manager = nullptr;
        }
    }
    // The dock manager keeps no pointer to a slider whose window has ended,
    // in either of its lists.
    if (CUIFrameDockManager* pDockManager = GetDockManager()) {
        pDockManager->UnregisterControlBar(this, FALSE, FALSE, FALSE);
        pDockManager->UnregisterControlBar(this, FALSE, FALSE, TRUE);
    }
    // Comes last, since the end of this handling may reach PostNcDestroy and delete the object.
    CUIBaseControlBar::OnNcDestroy();
}

void CUISlider::PostNcDestroy()
{
    // The flag is off when the destructor or a failed load destroys the window, which prevents a
    // second deletion.
    if (selfDelete)
        delete this;
}

// ---- The layout archive ----

void CUISlider::ArchiveState(CArchive& ar)
{
    CUIBaseControlBar::ArchiveState(ar);
    if (ar.IsStoring()) {
        CRect rect(0, 0, 0, 0);
        BOOL visible = FALSE;
        if (m_hWnd != nullptr) {
            GetWindowRect(&rect);
            // Stored relative to the parent, so that the rectangle can be passed straight to
            // CreateEx on loading. Without a window zeros are written.
            rect = ScreenToClientOf(::GetParent(m_hWnd), rect);
            visible = ::IsWindowVisible(m_hWnd);
        }
        // The order and types of these fields are the record format; the single read statement
        // below must stay in step with them.
        ar << sliderId << resizeStep;
        ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
        ar << (int)(visible ? 1 : 0) << (UINT)GetSliderStyle() << thickness << (int)(ownsManager ? 1 : 0);
        ar << minOffset << maxOffset;
        if (ownsManager && manager != nullptr)
            manager->Serialize(ar);
        return;
    }

    int id = 0;
    int step = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int visible = 0;
    UINT style = 0;
    int storedThickness = 0;
    int owns = 0;
    int storedMin = 0, storedMax = 0;
    // The whole record is read before anything is checked or changed, so damaged values do not
    // reach the members.
    ar >> id >> step >> left >> top >> right >> bottom >> visible >> style >> storedThickness >> owns >> storedMin >>
        storedMax;
    // A slider record always carries its own kind (a default slider's record
    // goes on with its manager's, an inner one's does not), so a kind other
    // than the reader's means the archive is out of step.
    if (!CUIBarContainerManager::IsValidSliderId(id) || (style & ~kStoredStyleBits) != 0 || storedThickness < 0 ||
        storedThickness > kMaxStoredThickness || (owns != 0) != (ownsManager != FALSE))
        AfxThrowArchiveException(CArchiveException::badIndex);
    CUIBarContainerManager::NoteSliderId(id);

    resizeStep = step;
    minOffset = storedMin;
    maxOffset = storedMax;
    // The separate visibility field overrides the visible bit in the stored style.
    if (visible != 0)
        style |= WS_VISIBLE;
    else
        style &= ~(UINT)WS_VISIBLE;
    // Creates the window and, for an owning slider, the manager that is read next. With no parent
    // given for loading the record cannot be restored, which is reported as an archive error.
    if (parentForLoading == nullptr ||
        !CreateEx(0, style, CRect(left, top, right, bottom), parentForLoading, (UINT)id, nullptr))
        AfxThrowArchiveException(CArchiveException::generic);
    // CreateEx has derived a thickness from the rectangle; the stored one replaces it, also when
    // the rectangle was saved empty.
    thickness = storedThickness;

    if (!ownsManager || manager == nullptr)
        return;
    try {
        manager->Serialize(ar);
    } catch (...) {
        // Everything this record made goes: the inner sliders and tabbed
        // panes of the manager's nodes and this window. The object stays for
        // the reader, which deletes it.
        manager->DestroyLoadedWindows();
        // Must precede DestroyWindow, which would otherwise delete the object through
        // PostNcDestroy. The manager's loaded windows go earlier still, because destroying this
        // window deletes the manager.
        selfDelete = FALSE;
        DestroyWindow();
        throw;
    }
}
