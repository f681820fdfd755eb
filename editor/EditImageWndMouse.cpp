// CEditImageWnd's mouse tools: pan, zoom in and out by click, rubber band
// and wheel, the rectangular selection with its marching ants, the crop
// rectangle, the view's keys, double click and context menu.
#include "editor/EditImageWnd.h"

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EffectParams.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Menu.h"
#include "framework/RectTracker.h"
#include "res/editor_ids.h"
#include "ui/frame/ContextMenuManager.h"

namespace {

// EndSelection starts this timer and a plain click with the selection tool kills it. OnTimer
// passes timers with another id to the base class.
const UINT_PTR kAntsTimer = 771;
// In milliseconds. The pattern has eight phases, so one full cycle of the ants takes 8 * 200 =
// 1600 ms.
const UINT kAntsPeriod = 200;

// Must match the tracker the painting draws, so that hits land on the
// handles the user sees.
const UINT kCropTrackerStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;

ViewRect ToViewRect(const CRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

CRect ToCRect(const ViewRect& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

// A drag may run up or to the left, so the corners are put in order first: (50, 40) and (10, 90)
// give left 10, top 40, right 50, bottom 90.
CRect NormalizedBand(CPoint a, CPoint b)
{
    return ToCRect(NormalizeRect({a.x, a.y, b.x, b.y}));
}

// The fraction as a factor, 3/2 being 1.5. A zero denominator yields 0.0 instead of a division by
// zero.
double ZoomOf(ZoomFraction z)
{
    return z.den != 0 ? double(z.num) / z.den : 0.0;
}

// Looks in the resource module first and then in the executable. Null means neither has the
// cursor: OnSetCursor then falls back to the base class, and OnLButtonDown leaves the cursor as it
// is.
HCURSOR LoadToolCursor(UINT id)
{
    HCURSOR cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (cursor == nullptr)
        cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    return cursor;
}

// The system cursor for a part of the crop tracker.
LPCSTR CropHitCursor(int hit)
{
    // Opposite corners share one diagonal arrow. The default also takes the middle of the
    // rectangle, and OnSetCursor filters out a miss before it calls this.
    switch (hit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight:
        return IDC_SIZENWSE;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft:
        return IDC_SIZENESW;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom:
        return IDC_SIZENS;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight:
        return IDC_SIZEWE;
    default:
        return IDC_SIZEALL;
    }
}

// The ants' walk along the outline: four white pixels, four black.
struct AntsWalk
{
    HDC dc;
    // The place in the eight-pixel pattern, 0 to 7 between two pixels. It is carried from one side
    // to the next, so the pattern does not restart at the corners.
    int32_t counter;
};

// LineDDA calls this for each pixel of a side before it returns, so data may point to a walk on
// the caller's stack.
void CALLBACK AntsPixel(int x, int y, LPARAM data)
{
    AntsWalk* walk = reinterpret_cast<AntsWalk*>(data);
    // Counting comes before the test: starting from 0, counts 1 to 4 are white and 5 to 8 black,
    // and then the count returns to 0.
    ++walk->counter;
    ::SetPixel(walk->dc, x, y, walk->counter <= 4 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    if (walk->counter >= 8)
        walk->counter = 0;
}

}  // namespace

// ---- Tool commands ----

void CEditImageWnd::OnToolPan() { m_toolMode = kToolPan; }
void CEditImageWnd::OnToolZoomIn() { m_toolMode = kToolZoomIn; }
void CEditImageWnd::OnToolZoomOut() { m_toolMode = kToolZoomOut; }
void CEditImageWnd::OnToolSelect() { m_toolMode = kToolSelect; }
void CEditImageWnd::OnToolCrop() { m_toolMode = kToolCrop; }

void CEditImageWnd::OnUpdateTool(CCmdUI* cmdUI)
{
    // An id outside these five keeps -1, so it does not borrow the check mark of some tool.
    int tool = -1;
    switch (cmdUI->m_nID) {
    case ID_TOOL_PAN: tool = kToolPan; break;
    case ID_TOOL_ZOOM_IN: tool = kToolZoomIn; break;
    case ID_TOOL_ZOOM_OUT: tool = kToolZoomOut; break;
    case ID_TOOL_SELECT: tool = kToolSelect; break;
    case ID_TOOL_CROP: tool = kToolCrop; break;
    }
    cmdUI->SetCheck(m_toolMode == tool);
}

// ---- Selection and crop rectangle ----

void CEditImageWnd::ClearSelection(bool redraw)
{
    // A selection lives in up to three places: the shown image, the working copy and the outline
    // the ants follow. They must be cleared together, or a later effect or timer tick would still
    // use the old one.
    m_image->ClearSelection();
    // A dialog's final run starts from the working copy, which still holds
    // the selection of the snapshot it was taken from.
    if (m_workCopy != nullptr && !IsBusy())
        m_workCopy->ClearSelection();
    // The ants' timer may run on: without points DrawMarchingAnts returns at once.
    m_selectionPoints.clear();
    // The ants are painted straight onto the window, so only a repaint removes them. A caller that
    // passes false invalidates the view itself, as OnLButtonUp does.
    if (redraw && m_hWnd != nullptr)
        Invalidate(TRUE);
}

// The crop rectangle is kept in image pixels and converted on each call, so it follows zoom and
// scrolling. An empty one stays empty, which callers test for before they use a tracker.
CRect CEditImageWnd::CropRectInView() const
{
    if (m_cropRect.IsRectEmpty())
        return CRect(0, 0, 0, 0);
    return ImageToView(m_cropRect);
}

// Either drops the crop rectangle or turns it into a crop run. Without a rectangle it does
// nothing, so it may be called for commands that have nothing to do with cropping.
void CEditImageWnd::EndCropTracker(bool cancel)
{
    if (m_cropRect.IsRectEmpty())
        return;
    if (cancel) {
        m_cropRect.SetRectEmpty();
        if (m_hWnd != nullptr)
            Invalidate(TRUE);
        return;
    }
    // Starting the crop would abort the running effect: the rectangle waits.
    if (IsBusy())
        return;
    // The effect gets its rectangle through these shared slots as left, top, right, bottom in
    // image pixels, so they must be filled before StartEffect. A float holds whole numbers exactly
    // up to 16,777,216, far beyond usual image sizes.
    g_effectParams.slot[0] = float(m_cropRect.left);
    g_effectParams.slot[1] = float(m_cropRect.top);
    g_effectParams.slot[2] = float(m_cropRect.right);
    g_effectParams.slot[3] = float(m_cropRect.bottom);
    // The run starts from the displayed image, not from a stale copy.
    m_workCopy->FreeAll();
    // Emptied once the slots hold the values and before the run starts, so a further call to
    // EndCropTracker during the start finds nothing to do.
    m_cropRect.SetRectEmpty();
    StartEffect(ID_TOOL_CROP, TRUE, TRUE);
    Invalidate(TRUE);
}

// A press on the existing rectangle or its handles moves or resizes it; a press elsewhere draws a
// new one. The tracker runs its own loop, so the result is ready when this returns.
void CEditImageWnd::TrackCropRectangle(CPoint point)
{
    CRectTracker tracker(CropRectInView(), kCropTrackerStyle);
    if (tracker.m_rect.IsRectEmpty() || tracker.HitTest(point) == CRectTracker::hitNothing)
        tracker.TrackRubberBand(this, point, TRUE);
    else
        tracker.Track(this, point, TRUE);
    // The tracker may be dragged inside out, for example to left 200 and right 120. Without this
    // the width would be -80 and the test below would discard a valid rectangle.
    tracker.m_rect.NormalizeRect();
    const CRect image = ViewToImage(tracker.m_rect);
    m_cropRect = ToCRect(ClampToImage(ToViewRect(image), m_image->Width(), m_image->Height()));
    // A band that lies off the image, or a click without a drag, leaves no
    // rectangle to crop to.
    if (m_cropRect.Width() <= 0 || m_cropRect.Height() <= 0)
        m_cropRect.SetRectEmpty();
}

// Turns the released band into image pixels and stores it twice: as an outline for the ants and as
// a box for the image. The old selection goes first, so a band that misses the image leaves none.
void CEditImageWnd::EndSelection(const CRect& band)
{
    const CRect image = ViewToImage(band);
    const ViewRect r = ClampToImage(ToViewRect(image), m_image->Width(), m_image->Height());
    m_image->ClearSelection();
    // A dialog's final run starts from the working copy, which still holds
    // the selection of the snapshot it was taken from.
    if (m_workCopy != nullptr && !IsBusy())
        m_workCopy->ClearSelection();
    m_selectionPoints.clear();
    if (r.right > r.left && r.bottom > r.top && m_image->HasPixels()) {
        // Five points give the four sides that DrawMarchingAnts draws between neighbours.
        ViewPoint points[5];
        SelectionPolygon(r, points);
        for (const ViewPoint& p : points)
            m_selectionPoints.push_back(CPoint(p.x, p.y));
        // The image counts selection rows from the bottom, the view from the top. With a height of
        // 100, rows 10 to 30 become top 90 and bottom 70, which OnCopyImage turns back into 10 and
        // 30.
        const ViewRect box = LibrarySelectionBox(r, m_image->Height());
        m_image->ExtendSelection(box.left, box.top, box.right, box.bottom);
        // Setting a window timer with an id already in use replaces it, so repeated selections do
        // not pile up timers.
        SetTimer(kAntsTimer, kAntsPeriod, nullptr);
    }
    Invalidate(TRUE);
}

// ---- Zoom ----

void CEditImageWnd::ZoomCenteredOn(ZoomFraction z, CPoint imagePoint)
{
    // Scroll-bar changes resize the client, which must not re-apply the
    // zoom mode meanwhile.
    const BOOL lock = m_zoomLock;
    m_zoomLock = TRUE;
    const ZoomFraction limited = ClampZoom(z);
    SetZoom(limited.num, limited.den);
    // Read after SetZoom, because scroll bars that come or go with the new zoom change the client
    // size used for centring.
    CRect client;
    GetClientRect(&client);
    SetScrollPos(SB_VERT, ZoomCenterScrollPosition(imagePoint.y, GetZoom(), client.Height()), TRUE);
    SetScrollPos(SB_HORZ, ZoomCenterScrollPosition(imagePoint.x, GetZoom(), client.Width()), TRUE);
    Invalidate(TRUE);
    UpdateZoomStatus();
    // Puts back the value found on entry, not FALSE, so a caller that already held the lock keeps
    // it.
    m_zoomLock = lock;
}

void CEditImageWnd::EndMouseZoom(const CRect& band)
{
    const bool zoomIn = m_toolMode == kToolZoomIn;
    // Converted before the zoom changes, since ViewToImage works with the zoom in force.
    const CPoint centre = ViewToImage(band.CenterPoint());
    ZoomFraction z;
    // A band small enough to count as a click moves one zoom step. A larger one sets the zoom from
    // its size in relation to the client area.
    if (IsClickRect(ToViewRect(band))) {
        z = zoomIn ? ZoomStepIn(GetZoom()) : ZoomStepOut(GetZoom());
    } else {
        CRect client;
        GetClientRect(&client);
        z = RubberBandZoom(GetZoom(), zoomIn, client.Width(), client.Height(), band.Width(), band.Height());
    }
    ZoomCenteredOn(z, centre);
}

// ---- Button and move ----

void CEditImageWnd::DrawRubberBand(CPoint from, CPoint to)
{
    // The band is drawn by XOR, so drawing it again with the same corners erases it. Each erase
    // must therefore use exactly the corners of the last drawing, which m_dragStart and
    // m_dragPoint keep.
    CClientDC dc(this);
    const int oldMode = dc.SetROP2(R2_XORPEN);
    const CRect band = NormalizedBand(from, to);
    dc.DrawFocusRect(&band);
    dc.SetROP2(oldMode);
}

void CEditImageWnd::OnLButtonDown(UINT flags, CPoint point)
{
    m_dragStart = m_dragPoint = point;
    m_dragging = TRUE;
    SetCapture();
    if (m_toolMode == kToolPan) {
        // Panning keeps a grab point worked out from pointer, scroll positions and zoom in place
        // of the bare pointer. PanScrollPositions takes this same kind of point during the move.
        const ViewPoint grab = PanGrabPoint({point.x, point.y}, GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT),
                                            ZoomOf(GetZoom()));
        m_dragStart = m_dragPoint = CPoint(grab.x, grab.y);
        if (HCURSOR cursor = LoadToolCursor(IDC_TOOL_PAN_DOWN))
            ::SetCursor(cursor);
    } else if (m_toolMode == kToolCrop) {
        // The tracker runs its own capture and loop.
        ::ReleaseCapture();
        if (m_image->HasPixels() && !IsBusy())
            TrackCropRectangle(point);
        // The tracking is over by now, so the flag must not carry a drag into OnMouseMove or
        // OnLButtonUp.
        m_dragging = FALSE;
        Invalidate(TRUE);
    }
    CWnd::OnLButtonDown(flags, point);
}

void CEditImageWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragging && !(flags & MK_LBUTTON)) {
        // The release went to another window (the capture was taken away):
        // the drag is over, or moving the bare pointer would pan.
        if (m_toolMode == kToolZoomIn || m_toolMode == kToolZoomOut || m_toolMode == kToolSelect)
            DrawRubberBand(m_dragStart, m_dragPoint);
        m_dragging = FALSE;
        m_zoomLock = FALSE;
    }
    if (m_dragging) {
        switch (m_toolMode) {
        case kToolPan: {
            const double zoom = ZoomOf(GetZoom());
            int32_t x = 0, y = 0;
            PanScrollPositions({m_dragPoint.x, m_dragPoint.y}, {point.x, point.y}, zoom, GetScrollPos(SB_HORZ),
                               GetScrollPos(SB_VERT), &x, &y);
            SetScrollPos(SB_VERT, y, TRUE);
            SetScrollPos(SB_HORZ, x, TRUE);
            // Windows keeps a scroll position within its range, so the positions read back can
            // differ from x and y. The new grab point starts from those really in force.
            const ViewPoint grab =
                PanGrabPoint({point.x, point.y}, GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT), zoom);
            m_dragPoint = CPoint(grab.x, grab.y);
            Invalidate(TRUE);
            break;
        }
        case kToolZoomIn:
        case kToolZoomOut:
        case kToolSelect:
            // The first call erases the old band and the second draws the new one. Unless
            // m_dragPoint then takes the new corner, the next erase would miss and leave a trail.
            DrawRubberBand(m_dragStart, m_dragPoint);
            DrawRubberBand(m_dragStart, point);
            m_dragPoint = point;
            break;
        default:
            break;
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CEditImageWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // After a crop, or a drag that OnMouseMove has already ended, the flag is off and the release
    // goes to the base class alone.
    if (m_dragging) {
        const CRect band = NormalizedBand(m_dragStart, point);
        // The last XOR band is not erased here: the zoom and selection branches all invalidate the
        // view, and the repaint removes it.
        switch (m_toolMode) {
        case kToolZoomIn:
        case kToolZoomOut:
            EndMouseZoom(band);
            break;
        case kToolSelect:
            if (IsClickRect(ToViewRect(band))) {
                // ClearSelection leaves the timer alone, so it is stopped here.
                ClearSelection(false);
                KillTimer(kAntsTimer);
                Invalidate(TRUE);
            } else {
                EndSelection(band);
            }
            break;
        default:
            break;
        }
        m_dragging = FALSE;
        m_zoomLock = FALSE;
        // Released only while this view still holds it, so that another window does not lose its
        // capture.
        if (CWnd::GetCapture() == this)
            ::ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
}

// SendMessage returns once the command has been handled, and by then the frame and this view may
// be gone. Callers must return without touching a member.
void CEditImageWnd::RunBrowse()
{
    if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDITOR_BROWSE, 0), 0);
}

void CEditImageWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_toolMode == kToolCrop) {
        // A double click in the middle of the rectangle crops as Enter does and hands over to the
        // pan tool. On a handle or outside it nothing is cropped.
        if (!m_cropRect.IsRectEmpty()) {
            CRectTracker tracker(CropRectInView(), kCropTrackerStyle);
            if (tracker.HitTest(point) == CRectTracker::hitMiddle) {
                EndCropTracker(false);
                m_toolMode = kToolPan;
            }
        }
        CWnd::OnLButtonDblClk(flags, point);
        return;
    }
    if (m_toolMode == kToolPan) {
        // The double click's first press started a pan.
        m_dragging = FALSE;
        if (CWnd::GetCapture() == this)
            ::ReleaseCapture();
        if (FrameIsFullScreen()) {
            if (CFrameWnd* frame = GetParentFrame())
                frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FULL_SCREEN, 0), 0);
        } else {
            RunBrowse();
        }
        // Skips the base class, because RunBrowse may have destroyed this view.
        return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

// ---- Wheel ----

BOOL CEditImageWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // With Ctrl the wheel zooms about the image point under the pointer: up zooms out, down zooms
    // in. Without Ctrl it steps through the images.
    if (flags & MK_CONTROL) {
        // Wheel messages give the pointer in screen coordinates, unlike the button messages, so it
        // is converted first.
        CPoint view = point;
        ScreenToClient(&view);
        const CPoint centre = ViewToImage(view);
        ZoomFraction z;
        if (delta > 0)
            z = ZoomStepOut(GetZoom());
        else if (delta < 0)
            z = ZoomStepIn(GetZoom());
        else
            z = ZoomFromValue(ZoomOf(GetZoom()));
        ZoomCenteredOn(z, centre);
    } else if (delta != 0) {
        // Only the sign counts: a delta of -120 and one of -240 both go one image forward.
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_COMMAND, MAKEWPARAM(delta < 0 ? ID_NEXT_IMAGE : ID_PREVIOUS_IMAGE, 0), 0);
    }
    return CWnd::OnMouseWheel(flags, delta, point);
}

// ---- Marching ants ----

void CEditImageWnd::DrawMarchingAnts()
{
    if (m_selectionPoints.size() < 2)
        return;
    CClientDC dc(this);
    // The starting phase shifts the pattern along the outline. Phase 0 begins with four white
    // pixels, phase 1 with three and then four black ones.
    AntsWalk walk = {dc.GetSafeHdc(), m_antsPhase};
    // The points are in image pixels and converted at each drawing, so the outline follows zoom
    // and scrolling. LineDDA leaves out a line's last point, so a corner is counted once, as the
    // start of the next side.
    for (size_t i = 0; i + 1 < m_selectionPoints.size(); ++i) {
        const CPoint a = ImageToView(m_selectionPoints[i]);
        const CPoint b = ImageToView(m_selectionPoints[i + 1]);
        ::LineDDA(a.x, a.y, b.x, b.y, AntsPixel, reinterpret_cast<LPARAM>(&walk));
    }
    m_antsCounter = walk.counter;
}

void CEditImageWnd::OnTimer(UINT_PTR id)
{
    if (id != kAntsTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // Drawing on the window while a band is dragged would spoil its XOR.
    if (::GetKeyState(VK_LBUTTON) < 0)
        return;
    // Runs from 0 to 7 and back to 0. Each tick paints over the same pixels in solid white or
    // black, so nothing has to be erased first.
    m_antsPhase = (m_antsPhase + 1) % 8;
    DrawMarchingAnts();
    CWnd::OnTimer(id);
}

// ---- Cursor ----

BOOL CEditImageWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Comes before the hit test, so the wait cursor also shows over the scroll bars and borders.
    if (IsBusy()) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    if (hitTest != HTCLIENT)
        return CWnd::OnSetCursor(wnd, hitTest, message);
    HCURSOR cursor = nullptr;
    switch (m_toolMode) {
    case kToolPan:
        cursor = LoadToolCursor(::GetKeyState(VK_LBUTTON) < 0 ? IDC_TOOL_PAN_DOWN : IDC_TOOL_PAN);
        break;
    case kToolZoomIn: cursor = LoadToolCursor(IDC_TOOL_ZOOM_IN); break;
    case kToolZoomOut: cursor = LoadToolCursor(IDC_TOOL_ZOOM_OUT); break;
    case kToolSelect: cursor = LoadToolCursor(IDC_TOOL_SELECT); break;
    case kToolCrop: {
        // The cursor message carries no pointer position, so it is asked for here.
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const CRect crop = CropRectInView();
        // An empty rectangle counts as a miss without a tracker, whose handles would otherwise sit
        // at the view's corner.
        const int hit = crop.IsRectEmpty() ? int(CRectTracker::hitNothing)
                                           : CRectTracker(crop, kCropTrackerStyle).HitTest(point);
        cursor = hit == CRectTracker::hitNothing ? LoadToolCursor(IDC_TOOL_CROP)
                                                 : ::LoadCursorA(nullptr, CropHitCursor(hit));
        break;
    }
    default:
        break;
    }
    if (cursor == nullptr)
        return CWnd::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(cursor);
    return TRUE;
}

// ---- Keys, commands and context menu ----

BOOL CEditImageWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // Enter and Escape belong to the crop rectangle while one is shown. Otherwise Escape
        // cancels a running effect, and only when none runs may it close the editor, if the
        // setting allows it and the frame is not full screen.
        const bool cropShown = m_toolMode == kToolCrop && !m_cropRect.IsRectEmpty();
        if (msg->wParam == VK_RETURN && cropShown) {
            EndCropTracker(false);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            if (cropShown) {
                EndCropTracker(true);
                return TRUE;
            }
            if (IsBusy()) {
                CancelEffect();
            } else if (AppSettings().m_escapeCloses != 0 && !FrameIsFullScreen()) {
                RunBrowse();
                return TRUE;
            }
        }
    }
    // A TWAIN source gets its events through the application's message loop, so while it is
    // enabled messages go to its filter instead of the base class.
    if (IsSourceEnabled())
        return FilterTwainMessage(msg);
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CEditImageWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A command nobody handled still ends the crop rectangle, as a routed
    // one does.
    if (message == WM_COMMAND && LOWORD(wParam) != ID_TOOL_CROP)
        EndCropTracker(true);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CEditImageWnd::OnContextMenu(CWnd*, CPoint point)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return;
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: at the view's left-top corner.
        point = CPoint(5, 5);
        ClientToScreen(&point);
    }
    if (CContextMenuManager* menus = g_contextMenuManager) {
        // The popup is registered with the manager on first use. If the manager cannot show it,
        // the platform menu below takes over.
        if (menus->GetMenuById(IDR_EDIT_POPUP) == nullptr)
            menus->AddMenu("Editor", IDR_EDIT_POPUP);
        if (menus->ShowMenuById(IDR_EDIT_POPUP, point.x, point.y, frame))
            return;
    }
    // Without the toolkit's manager the platform's menu posts the chosen
    // command to the frame all the same.
    CMenu menu;
    if (!menu.LoadMenu(IDR_EDIT_POPUP))
        return;
    // The resource is a menu bar and TrackPopupMenu needs a popup, hence its first submenu. The
    // call returns after the menu has closed, so the CMenu may destroy both afterwards.
    if (HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), 0))
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, frame->m_hWnd, nullptr);
}
