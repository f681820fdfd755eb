/*
 * Implements the behaviour shared by dockable bars: docking, floating, dragging, resizing, the
 * bar's context menu and saving its placement. The free functions at the top hold the geometry and
 * menu rules without touching a window; the CUIControlBar methods feed them live rectangles and
 * act on the answers. A mouse drag runs from OnLButtonDown through BeginDrag and OnMouseMove to
 * FinishDrag, and on the way FloatBar and DockToDockBar may move the window between a dock bar and
 * a mini frame. The members dockBar, dockRow, layoutRect and recentPlacement carry the state
 * between those steps, so they must be recorded before a change of parent and refreshed after it.
 * LoadState only fills members; RestoreLoadedPlacement later applies them to the window.
 */
#include "ui/frame/ControlBar.h"

#include <new>
#include <string.h>

#include "framework/Menu.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/Registry.h"
#include "ui/frame/SavedPlacement.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"

const char* const kControlBarSection = "ORControlBars";

CString BuildControlBarSection(LPCSTR basePath, int index, int id)
{
    return BuildBarStateSection(basePath, "ORControlBar", index, id);
}

// ---- Pure geometry ----

int DecideLeaveDockBar(const CRect& layoutRect, const CRect& dockRect, BOOL dockHorizontal, CPoint cursor,
                       int sensitivity)
{
    // IntersectRect also fails for an empty rectangle, so a bar with an empty layout is told to
    // leave just like one that no longer overlaps the dock bar.
    CRect common;
    if (!common.IntersectRect(&layoutRect, &dockRect))
        return 1;
    // How far the layout sticks out past each end of the dock bar, measured along its length; a
    // negative value means that end lies inside.
    int before = dockHorizontal ? dockRect.left - layoutRect.left : dockRect.top - layoutRect.top;
    int after = dockHorizontal ? layoutRect.right - dockRect.right : layoutRect.bottom - dockRect.bottom;
    // Sticking out is not enough while the cursor is still over the dock bar. With sensitivity 10
    // and a horizontal dock bar from 0 to 800, a layout starting at -25 gives before = 25, more
    // than 20, so the bar leaves only if the cursor is outside.
    if (before > 2 * sensitivity || after > 2 * sensitivity)
        return dockRect.PtInRect(cursor) ? 0 : 1;
    return 0;
}

// Returns FALSE, with both results unwritten, when the cursor is inside the dock bar. Otherwise it
// gives the cursor's distance and the largest distance that still docks. With sensitivity 30, a
// dock bar starting at x = 100, the cursor at 90 and a window from 50 to 130, the distance is 10
// and the share 40 / 80, so the allowance is 15 and the bar docks.
BOOL CalcDockAllowance(const CRect& windowRect, const CRect& dockRect, CPoint cursor, int sensitivity,
                       double& distance, double& allowance)
{
    if (dockRect.PtInRect(cursor))
        return FALSE;
    // The share of the floating window that lies on the dock bar's side of
    // the cursor, as a fraction; an empty window has none.
    auto share = [](int part, int whole) { return whole > 0 ? part * 100.0 / whole * 0.01 : 0.0; };
    // The horizontal cases are tested first, so for a cursor diagonally off a corner only the
    // horizontal distance counts.
    if (cursor.x < dockRect.left) {
        distance = dockRect.left - cursor.x;
        allowance = sensitivity * share(windowRect.right - cursor.x, windowRect.Width());
    } else if (cursor.x > dockRect.right) {
        distance = cursor.x - dockRect.right;
        allowance = sensitivity * share(cursor.x - windowRect.left, windowRect.Width());
    } else if (cursor.y < dockRect.top) {
        distance = dockRect.top - cursor.y;
        allowance = sensitivity * share(windowRect.bottom - cursor.y, windowRect.Height());
    } else if (cursor.y > dockRect.bottom) {
        distance = cursor.y - dockRect.bottom;
        allowance = sensitivity * share(cursor.y - windowRect.top, windowRect.Height());
    } else {
        // On the dock bar's right or bottom edge: touching it.
        distance = 0;
        allowance = sensitivity;
    }
    return TRUE;
}

// 1 means dock. A cursor inside the dock bar docks at once; outside, the more of the window
// already reaches past the cursor towards the dock bar, the further away it may be.
int DecideDockFloatingBar(const CRect& windowRect, const CRect& dockRect, CPoint cursor, int sensitivity)
{
    double distance = 0;
    double allowance = 0;
    if (!CalcDockAllowance(windowRect, dockRect, cursor, sensitivity, distance, allowance))
        return 1;
    return distance <= allowance ? 1 : 0;
}

// Enforces the minimum by moving the edge being dragged, which is found by comparing with the
// current window. For a window from 100 to 300 and a minimum of 50, a request of 280 to 300 kept
// its right edge, so left becomes 250; a request of 100 to 120 kept its left edge, so right
// becomes 150.
CRect ClampResizedRect(const CRect& requested, const CRect& windowRect, CSize minSize)
{
    CRect rect = requested;
    if (rect.Width() < minSize.cx) {
        if (rect.left == windowRect.left || rect.right != windowRect.right)
            rect.right = windowRect.left + minSize.cx;
        else
            rect.left = windowRect.right - minSize.cx;
    }
    if (rect.Height() < minSize.cy) {
        if (rect.top == windowRect.top || rect.bottom != windowRect.bottom)
            rect.bottom = windowRect.top + minSize.cy;
        else
            rect.top = windowRect.bottom - minSize.cy;
    }
    return rect;
}

// The change in size only; the target's position plays no part. A target 30 wide with a minimum of
// 40 and a window 100 wide gives 40 - 100 = -60.
CSize CalcMoveDeltaSize(const CRect& target, const CRect& windowRect, CSize minSize)
{
    int cx = target.Width() > minSize.cx ? target.Width() : minSize.cx;
    int cy = target.Height() > minSize.cy ? target.Height() : minSize.cy;
    return CSize(cx - windowRect.Width(), cy - windowRect.Height());
}

// Cuts a requested change to what the bar can take, keeping its sign. A delta of 50 with room for
// 20 gives 20, and -50 with 30 to spare gives -30. Room or spare space of zero or less gives 0, so
// callers may pass a negative value.
int LimitResizeDelta(int delta, int fullSizeRoom, int shrinkable)
{
    if (delta > 0)
        return fullSizeRoom <= 0 ? 0 : (delta < fullSizeRoom ? delta : fullSizeRoom);
    if (delta < 0) {
        if (shrinkable <= 0)
            return 0;
        return -delta < shrinkable ? delta : -shrinkable;
    }
    return 0;
}

// The pixels still missing to the full layout size, 0 once the window has reached or passed it: a
// window of 120 with a layout of 200 has room for 80.
int CalcFullSizeRoom(int windowExtent, int layoutExtent)
{
    return windowExtent >= layoutExtent ? 0 : layoutExtent - windowExtent;
}

// Turns a bar's outer rectangle into the area left for its content. A docked horizontal bar of 200
// by 30 with borders (6, 2, 6, 2), a gripper and no border styles ends as left 13, top 2, right
// 194, bottom 28.
CRect DeflateRectForBorders(CRect rect, BOOL horizontal, DWORD barStyle, const CRect& borders,
                            BOOL floatingOrTabbed, BOOL rtlLayout)
{
    // Each border style takes one pixel on its side, but a floating or tabbed bar gives up none
    // for them.
    if (!floatingOrTabbed) {
        if (barStyle & CBRS_BORDER_LEFT)
            rect.left += 1;
        if (barStyle & CBRS_BORDER_TOP)
            rect.top += 1;
        if (barStyle & CBRS_BORDER_RIGHT)
            rect.right -= 1;
        if (barStyle & CBRS_BORDER_BOTTOM)
            rect.bottom -= 1;
    }
    // borders holds the widths as (left, top, right, bottom); a vertical bar
    // turns them by a quarter.
    if (horizontal) {
        rect.left += borders.left;
        rect.top += borders.top;
        rect.right -= borders.right;
        rect.bottom -= borders.bottom;
    } else {
        // Quarter turn: the widths meant for the top and bottom now apply to the left and right
        // sides, and those for left and right to the top and bottom.
        rect.left += borders.top;
        rect.top += borders.left;
        rect.right -= borders.bottom;
        rect.bottom -= borders.right;
    }
    // The gripper sits at the bar's leading end: the top of a vertical bar, the left of a
    // horizontal one, or the right in a right-to-left layout. A floating bar reserves nothing for
    // it.
    if ((barStyle & CBRS_GRIPPER) != 0 && (barStyle & CBRS_FLOATING) == 0) {
        const int gripper = 7;
        if (!horizontal)
            rect.top += gripper;
        else if (rtlLayout)
            rect.right -= gripper;
        else
            rect.left += gripper;
    }
    return rect;
}

// Prepares the style for life in a dock bar: the mask clears CBRS_FLOATING and the border bits but
// spares the alignment bits, then all four borders are set. For example 0x2101 becomes 0x2F00.
// FloatBar sets CBRS_FLOATING again.
DWORD BoundToDockBarStyle(DWORD barStyle)
{
    return (barStyle & ~(DWORD)(0xFF01 & ~CBRS_ALIGN_ANY)) | CBRS_BORDER_ANY;
}

// The shift that brings the grabbed point of a new mini frame under the cursor. A coordinate
// outside the frame is replaced, x by the middle and y by half the caption. For a frame from (100,
// 100) to (300, 200), hot point (500, 110) and cursor (520, 115), x becomes 200, y stays, and the
// shift is (320, 5).
CSize CalcFloatDragOffset(const CRect& frameRect, CPoint hotPoint, CPoint cursor, int captionHeight)
{
    if (hotPoint.x < frameRect.left || hotPoint.x > frameRect.right)
        hotPoint.x = frameRect.left + frameRect.Width() / 2;
    if (hotPoint.y < frameRect.top || hotPoint.y > frameRect.bottom)
        hotPoint.y = frameRect.top + captionHeight / 2;
    return CSize(cursor.x - hotPoint.x, cursor.y - hotPoint.y);
}

// Works out the flags of the four bar commands. The state of the bar decides which one is checked,
// and what it cannot do is greyed.
UIBarMenuState CalcBarMenuState(BOOL canFloat, BOOL canAutoHide, BOOL floating, BOOL autoHidden, BOOL anyDockSide)
{
    UIBarMenuState state = {MF_ENABLED, MF_ENABLED, MF_ENABLED, MF_ENABLED};
    if (!canFloat)
        state.floating |= MF_GRAYED;
    // A floating bar cannot hide at a frame edge, so the command is greyed even where auto-hide is
    // allowed.
    if (!canAutoHide || floating)
        state.autoHide |= MF_GRAYED;
    if (!anyDockSide)
        state.docking |= MF_GRAYED;
    if (autoHidden) {
        state.floating |= MF_GRAYED;
        state.docking |= MF_GRAYED;
        state.hide |= MF_GRAYED;
        // Assigned rather than combined: this drops any grey flag set above, so a hidden bar can
        // still be brought out by the one command left enabled.
        state.autoHide = MF_CHECKED;
    } else if (floating) {
        state.floating |= MF_CHECKED;
    } else {
        state.docking |= MF_CHECKED;
    }
    return state;
}

namespace {


// The window rectangle of hWnd in the client coordinates of hTo (screen for null).
CRect WindowRectIn(HWND hWnd, HWND hTo)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    // Passing exactly two points makes MapWindowPoints treat them as a rectangle, so left and
    // right stay in order when the target window is mirrored.
    if (hTo != nullptr)
        ::MapWindowPoints(nullptr, hTo, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// GetParent returns the owner for a popup window, whose client area is not what the popup is
// positioned in. The style check therefore yields null, meaning screen coordinates, for anything
// but a real child.
HWND ChildParent(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(hWnd) : nullptr;
}

// Registered on first use and then kept. Every window that registers the same string gets the same
// number, which is how the receiving frame recognises the message.
UINT PopupMenuMessage()
{
    static UINT message = ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU");
    return message;
}

CString MenuText(UINT id, LPCSTR fallback)
{
    CString text;
    if (!text.LoadString(id))
        text = fallback;
    return text;
}

// True for exactly one side; zero or a combination of sides is refused.
BOOL IsSide(DWORD alignment)
{
    return alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_TOP || alignment == CBRS_ALIGN_RIGHT ||
           alignment == CBRS_ALIGN_BOTTOM;
}

BOOL IsFlag(int value)
{
    return value == 0 || value == 1;
}

// A bar's placement as SaveState writes it under "ORControlBar-...".
struct StoredBarPlacement
{
    int id = 0;
    CRect floatRect;
    CRect dockedRect;
    DWORD alignment = 0;
    int rowIndex = 0;
    int floating = 0;
    int mruWidth = 0;
    int pinState = 0;
};

// Reads the placement from the open key: FALSE when a value is missing, of
// another type or size, or out of what a saved bar has.
BOOL ReadStoredBarPlacement(CUIRegistry& registry, StoredBarPlacement& stored)
{
    // The reads stop at the first failure, so after FALSE the structure may be partly filled and
    // must be thrown away. The alignment is read through an int and converted once all the reads
    // have succeeded.
    int alignment = 0;
    if (!registry.ReadDword("ID", stored.id) || !registry.ReadRect("RectRecentFloat", stored.floatRect) ||
        !registry.ReadRect("RectRecentDocked", stored.dockedRect) ||
        !registry.ReadDword("RecentFrameAlignment", alignment) ||
        !registry.ReadDword("RecentRowIndex", stored.rowIndex) || !registry.ReadDword("IsFloating", stored.floating) ||
        !registry.ReadDword("MRUWidth", stored.mruWidth) || !registry.ReadDword("PinState", stored.pinState))
        return FALSE;
    stored.alignment = (DWORD)alignment;
    // What a saved bar has: one side of the frame, a row of a dock bar (no
    // frame has as many bars as a stored table entries), a length in the
    // window system's range, and flags. The rectangles are only read whole
    // here: a floating place from another screen or none is brought on this
    // one where the bar floats, and the caller leaves a docked rectangle no
    // window can have.
    return IsSide(stored.alignment) && stored.rowIndex >= 0 &&
           stored.rowIndex < (int)CUIRegistry::maxStoredEntries && IsFlag(stored.floating) &&
           stored.mruWidth >= 0 && stored.mruWidth <= 0x7FFF && IsFlag(stored.pinState);
}

} // namespace

// ---- CUIControlBar ----

IMPLEMENT_DYNCREATE(CUIControlBar, CUIBaseControlBar)

BEGIN_MESSAGE_MAP(CUIControlBar, CUIBaseControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_STYLECHANGED()
END_MESSAGE_MAP()

CUIControlBar::CUIControlBar()
    : groupFlags{1, 1, 1}, elementCount(0), elements(nullptr), leftBorder(6), rightBorder(6), topBorder(2),
      bottomBorder(2), gap(2), mruWidth(32767), layoutRect(0, 0, 0, 0), dragStartRect(0, 0, 0, 0), dragging(0),
      controlId(0), hotPoint(0, 0), swallowButtonUp(0), moving(0), miniFrameClass(RUNTIME_CLASS(CUIMiniFrameWnd)),
      leftBehindFrame(nullptr), fullRowFlag(0), pinState(0), minSize(1, 1), recentPlacement(this),
      creationRect(0, 0, 0, 0),
      loadedDockedRect(0, 0, 0, 0), loadedFloatingState(0), clickForwarded(0)
{
}

CUIControlBar::~CUIControlBar()
{
    // Destroyed here, while the handlers of this class still run.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete[] elements;
}

// Recognises two window chains: the bar directly in a tab window that belongs to a tabbed bar, or
// the bar in a docking wrapper that sits in a tab window. Without a window the answer is FALSE.
BOOL CUIControlBar::IsTabbed() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hParent = ::GetParent(m_hWnd);
    if (UI_PERMANENT_AS(CUIBaseTabWnd, hParent) != nullptr)
        return UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(hParent)) != nullptr;
    if (UI_PERMANENT_AS(CUIDockingCBWrapper, hParent) != nullptr)
        return UI_PERMANENT_AS(CUIBaseTabWnd, ::GetParent(hParent)) != nullptr;
    return FALSE;
}

BOOL CUIControlBar::IsSizeablePane() const
{
    return FALSE;
}

// Docking is possible when the dock bar's side is among those enabled for this bar; one shared bit
// is enough.
BOOL CUIControlBar::CanDockAt(CUIBaseControlBar* pDockBar)
{
    return pDockBar != nullptr && (pDockBar->GetCurrentAlignment() & GetEnabledAlignment()) != 0;
}

// OnBeforeDock receives the target by reference and may replace it or refuse. The later steps use
// the replaced target, and OnAfterDock runs only after a successful dock.
BOOL CUIControlBar::DockAt(CUIBaseControlBar* pDockBar, LPCRECT lpRect, int dockMethod)
{
    CUIBaseControlBar* pTarget = pDockBar;
    if (!OnBeforeDock(pTarget, lpRect, dockMethod))
        return FALSE;
    if (!DockToDockBar(pTarget, lpRect, dockMethod))
        return FALSE;
    OnAfterDock(pTarget, lpRect, dockMethod);
    return TRUE;
}

// Moves the bar into a new mini frame. TRUE does not prove that it moved: a bar already floating,
// one that may not float and a refusal by ConfirmFloat also answer TRUE. FALSE means no frame
// could be made.
BOOL CUIControlBar::FloatBar(CRect rect, int dockMethod, bool show)
{
    BOOL tabbed = IsTabbed();
    // A tab inside a floating pane counts as floating too, yet it can still be torn off into a
    // frame of its own, hence the extra test.
    if ((IsFloating() && !tabbed) || !CanFloat())
        return TRUE;

    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Converted while the bar still has its old parent; once it has been moved, the same client
    // point would map to another place on the screen.
    CPoint hotScreen = hotPoint;
    ClientToScreen(&hotScreen);
    if (!ConfirmFloat(rect, dockMethod))
        return TRUE;

    CUIDockingHelper::FitRectToWorkArea(rect, 16, 16, 16, 16);
    CUIMiniFrameWnd* pFrame = CreateMiniFrame(rect);
    if (pFrame == nullptr)
        return FALSE;

    // Must come before the detach, while dockBar and dockRow still describe the docked place. A
    // mouse drag recorded it when the button went down, and during a layout restore the loaded
    // place must not be overwritten.
    if (dockMethod != UIDM_MOUSE && !CUIFrameDockManager::IsRestoringLayout())
        RecordDockPosition();
    recentPlacement.recentFloatRect = pFrame->rememberedRect;
    DetachFromDockBar(pFrame, FALSE);

    if (dockMethod == UIDM_MOUSE) {
        // Ends the running drag through OnLButtonUp. The value 0xFFFF tells FinishDrag to keep the
        // left-behind frame, which an ordinary button-up destroys.
        SendMessage(WM_LBUTTONUP, 0xFFFF, 0);
        if (tabbed) {
            if (CUIBaseTabWnd* pTabWnd = GetParentTabWindow())
                pTabWnd->SendMessage(WM_LBUTTONUP, 0, 0);
        }
    }

    CWnd* pOldParent = dockBar != nullptr ? static_cast<CWnd*>(dockBar) : GetParent();
    SetParent(pFrame);
    // Called after SetParent because it looks at the new parent to decide whether the dock bar and
    // row pointers still hold.
    OnFloatStateChanged(pOldParent);
    dockBar = nullptr;
    pFrame->SetDockedBar(this);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // With immediate docking the drag goes on without a pause: the new frame takes over the
    // movement that the bar has just ended.
    if (dockMethod == UIDM_MOUSE && (GetDockingMode() & UIDOCK_MODE_IMMEDIATE) != 0) {
        pFrame->BeginMove();
        pFrame->beingMoved = TRUE;
    }

    // Needs the bar to be inside the frame already, since it finds the frame through the bar's
    // parents and hands the pin state to it.
    PrepareToFloat();
    barStyle |= CBRS_FLOATING;
    RecordCurrentPosition();

    if (show)
        pFrame->RecordBarPosition();

    // Puts the frame under the cursor as if it had been grabbed at the same spot, and makes the
    // current cursor the origin for its further movement.
    if (dockMethod == UIDM_MOUSE) {
        CRect frameRect;
        pFrame->GetWindowRect(&frameRect);
        CSize offset = CalcFloatDragOffset(frameRect, hotScreen, cursor, pFrame->captionHeight);
        frameRect.OffsetRect(offset);
        pFrame->SetWindowPos(nullptr, frameRect.left, frameRect.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->dragOrigin = cursor;
    }

    // The bar already lives in the frame here; a caller that passes false gets it unshown, with no
    // repaint and no change of focus.
    if (!show)
        return TRUE;
    pFrame->ShowWindow(SW_SHOWNA);
    // Repaints the frame at once, children included, so that the space the bar has left does not
    // show stale pixels during a drag.
    if (CWnd* pSite = GetDockSiteFrame()) {
        pSite->RedrawWindow(nullptr, nullptr,
                            RDW_INVALIDATE | RDW_NOINTERNALPAINT | RDW_NOERASE | RDW_ALLCHILDREN | RDW_UPDATENOW |
                                RDW_FRAME);
        if (pSite->IsKindOf(RUNTIME_CLASS(CUIOleCntrFrameWnd)))
            static_cast<CFrameWnd*>(pSite)->RecalcLayout();
    }
    if (CanFocus())
        pFrame->SetFocus();
    return TRUE;
}

// In a dock row the layout rectangle is refreshed. Otherwise the mini frame lays itself out,
// unless that frame is itself a page of a tab window.
void CUIControlBar::RecordCurrentPosition()
{
    if (dockRow != nullptr) {
        StoreLayoutRect();
        return;
    }
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    if (pFrame != nullptr && UI_PERMANENT_AS(CUITabWnd, ::GetParent(pFrame->m_hWnd)) == nullptr)
        pFrame->RecalcFrameLayout();
}

// Makes the frame from miniFrameClass, which must be CUIMiniFrameWnd or derived from it because
// the result is cast without a further check. Null when the class does not fit or the object or
// its window cannot be made.
CUIMiniFrameWnd* CUIControlBar::CreateMiniFrame(CRect rect)
{
    if (miniFrameClass == nullptr || !miniFrameClass->IsDerivedFrom(RUNTIME_CLASS(CUIMiniFrameWnd)))
        return nullptr;
    CUIMiniFrameWnd* pFrame = static_cast<CUIMiniFrameWnd*>(miniFrameClass->CreateObject());
    if (pFrame == nullptr)
        return nullptr;
    CWnd* pOwner = GetDockSiteFrame();
    if (pOwner == nullptr)
        pOwner = GetOwnerFrame(this);
    if (!pFrame->CreateFloating(rect, pOwner)) {
        // A frame whose window never existed does not delete itself.
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CUIControlBar::DetachFromDockBar(CWnd*, BOOL)
{
    if (dockBar != nullptr)
        dockBar->RemoveBar(this);
}

// Brings the members in line with the window's present parent, so it belongs after a change of
// parent. Unless the parent is a dock bar, both docking pointers are cleared.
void CUIControlBar::OnFloatStateChanged(CWnd*)
{
    StoreLayoutRect();
    if (m_hWnd == nullptr || UI_PERMANENT_AS(CUIDockBar, ::GetParent(m_hWnd)) == nullptr) {
        dockBar = nullptr;
        dockRow = nullptr;
    }
}

// Reads the saved placement into the members without moving the window; RestoreLoadedPlacement
// does that later. The registry holder ends with the inner block, before the base class loads its
// own part.
BOOL CUIControlBar::LoadState(LPCSTR profileName, int index, UINT id)
{
    CString section = StateSection(kControlBarSection, "ORControlBar", profileName, index, id);
    StoredBarPlacement stored;
    {
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, TRUE);
        if (pRegistry == nullptr || !pRegistry->OpenKey(section))
            return FALSE;
        // Taken whole or not at all: a bar put back from part of its state
        // (floating at no side, in a row past every row, hidden by a stray
        // number) can leave the frame without its menus. A damaged state
        // leaves the bar as it was built, as if nothing were stored.
        if (!ReadStoredBarPlacement(*pRegistry, stored)) {
            stateLoaded = FALSE;
            return FALSE;
        }
    }
    // The placement is copied only after the base class has loaded too, so a failure there leaves
    // these members as they were.
    if (!CUIBaseControlBar::LoadState(profileName, index, id))
        return FALSE;
    controlId = stored.id;
    recentPlacement.recentFloatRect = stored.floatRect;
    // A docked rectangle no window can have (damaged data, or none of a
    // bar never shown) is not taken: the bar keeps the one it was created
    // with.
    if (IsUsableStoredRect(stored.dockedRect)) {
        loadedDockedRect = stored.dockedRect;
        recentPlacement.recentDockedRect = stored.dockedRect;
    }
    recentPlacement.recentAlignment = stored.alignment;
    recentPlacement.recentRowIndex = stored.rowIndex;
    loadedFloatingState = stored.floating;
    mruWidth = stored.mruWidth;
    pinState = stored.pinState;
    return TRUE;
}

BOOL CUIControlBar::SaveState(LPCSTR profileName, int index, UINT id)
{
    CString section = StateSection(kControlBarSection, "ORControlBar", profileName, index, id);
    {
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, FALSE);
        if (pRegistry != nullptr && pRegistry->CreateKey(section)) {
            BOOL floating = IsFloating();
            // Only the place the bar is in now is refreshed. The other one is written with its
            // remembered value, so a floating bar still knows where to dock after a restart, and a
            // docked bar where it last floated.
            if (floating) {
                if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
                    pFrame->GetWindowRect(&recentPlacement.recentFloatRect);
            } else {
                RememberRectInDockSite();
                if (dockBar != nullptr) {
                    recentPlacement.recentAlignment = dockBar->GetCurrentAlignment();
                    recentPlacement.recentRowIndex = dockBar->IndexOfRow(dockRow);
                }
            }
            pRegistry->WriteInt("ID", controlId);
            pRegistry->WriteRect("RectRecentFloat", recentPlacement.recentFloatRect);
            pRegistry->WriteRect("RectRecentDocked", recentPlacement.recentDockedRect);
            pRegistry->WriteInt("RecentFrameAlignment", (int)recentPlacement.recentAlignment);
            pRegistry->WriteInt("RecentRowIndex", recentPlacement.recentRowIndex);
            pRegistry->WriteInt("IsFloating", floating ? 1 : 0);
            pRegistry->WriteInt("MRUWidth", mruWidth);
            pRegistry->WriteInt("PinState", pinState);
        }
    }
    return CUIBaseControlBar::SaveState(profileName, index, id);
}

// With delay set, the new layout of the host is left to the caller, which suits several changes in
// a row.
BOOL CUIControlBar::Undock(BOOL delay)
{
    if (dockBar != nullptr)
        dockBar->RemoveBar(this);
    if (!delay)
        RecalcHostLayout(nullptr);
    return TRUE;
}

// ---- Own operations ----

BOOL CUIControlBar::IsMoving() const
{
    return moving != 0;
}

void CUIControlBar::GetMinSize(CSize& size) const
{
    size = minSize;
}

int CUIControlBar::GetResizeStep() const
{
    return 10;
}

int CUIControlBar::ReservedQuery() const
{
    return -1;
}

// Despite the name this is a distance, not a flag: the pixels the bar can still grow along its
// length, 0 when it shows its whole layout.
int CUIControlBar::IsAtFullSize() const
{
    CRect window;
    GetWindowRect(&window);
    return IsHorizontal() ? CalcFullSizeRoom(window.Width(), layoutRect.Width())
                          : CalcFullSizeRoom(window.Height(), layoutRect.Height());
}

// Goes negative when the window is already below its minimum; LimitResizeDelta treats that as
// nothing to give.
int CUIControlBar::GetShrinkableSpace() const
{
    CRect window;
    GetWindowRect(&window);
    CSize least;
    GetMinSize(least);
    return IsHorizontal() ? window.Width() - least.cx : window.Height() - least.cy;
}

BOOL CUIControlBar::AllowsRowSharing() const
{
    return fullRowFlag == 0;
}

void CUIControlBar::CopyStateFrom(const CUIControlBar& other)
{
    CopySettingsFrom(other);
    groupFlags[0] = other.groupFlags[0];
    groupFlags[1] = other.groupFlags[1];
    groupFlags[2] = other.groupFlags[2];
    // Asks the method instead of copying the member, so the answer of a derived class that
    // overrides GetMinSize is what gets stored here.
    other.GetMinSize(minSize);
    recentPlacement.Assign(other.recentPlacement);
    loadedDockedRect = other.loadedDockedRect;
    loadedFloatingState = other.loadedFloatingState;
}

void CUIControlBar::SetActiveInGroup(BOOL flag)
{
    groupFlags[2] = flag;
}

void CUIControlBar::SetFullRowFlag(BOOL flag)
{
    fullRowFlag = flag;
}

BOOL CUIControlBar::GetFullRowFlag() const
{
    return fullRowFlag;
}

// Makes the bar a child of the dock bar and gives it docked style and alignment, but does not
// place it in a row; DockToDockBar does that next with DockBarAt.
void CUIControlBar::BindToDockBar(CUIDockBar* pDockBar, int dockMethod)
{
    if (pDockBar == nullptr)
        return;
    dockBar = pDockBar;
    // By the time this reaches OnFloatStateChanged the parent is a CUIDockBar, so the pointer set
    // above is not cleared there.
    RemoveFromMiniFrame(pDockBar, dockMethod);
    barStyle = BoundToDockBarStyle(barStyle);
    SetAlignment(pDockBar->GetCurrentAlignment());
}

BOOL CUIControlBar::DockAtDefault(CUIDockBar* pDockBar)
{
    return DockAt(pDockBar, nullptr, UIDM_MOUSE);
}

CSize CUIControlBar::CalcButtonsSize(BOOL)
{
    return CSize(0, 0);
}

// Besides calculating, this moves the window. The rectangle comes in screen coordinates, and the
// result is the change in width and height, 0 in both when only the position changed.
CSize CUIControlBar::CalcResizedRect(CRect rect, BOOL noClamp, HDWP)
{
    CRect window;
    GetWindowRect(&window);
    if (!noClamp) {
        CSize least;
        GetMinSize(least);
        rect = ClampResizedRect(rect, window, least);
    }
    CRect target = rect;
    // MoveWindow expects a child's position in its parent's client coordinates. The conversion
    // works on a copy, because the sizes are compared in screen coordinates below.
    if (HWND hParent = ChildParent(m_hWnd))
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&target), 2);
    MoveWindow(target, TRUE);
    return CSize(rect.Width() - window.Width(), rect.Height() - window.Height());
}

// Grows or shrinks the bar at its right or bottom end and returns what was really applied, so a
// caller can pass the rest on to other bars. A delta of 100 for a bar of 120 with a layout of 200
// applies 80.
int CUIControlBar::ResizeByDelta(int delta)
{
    int applied = LimitResizeDelta(delta, IsAtFullSize(), GetShrinkableSpace());
    CRect rect = WindowRectIn(m_hWnd, ChildParent(m_hWnd));
    if (IsHorizontal())
        rect.right += applied;
    else
        rect.bottom += applied;
    // Called even when nothing can be applied, and by reference, so an override can adjust the
    // rectangle before it is used.
    OnBeforeResize(rect);
    if (applied != 0) {
        MoveBarWindow(rect, TRUE, nullptr);
        OnAfterResize(applied);
    }
    return applied;
}

// The default knows no drop place. Returning the bar itself with handled FALSE makes FinishDrag
// leave the bar where it is instead of floating it.
CUIBaseControlBar* CUIControlBar::DropAtCursor(BOOL& handled)
{
    handled = FALSE;
    return this;
}

int CUIControlBar::MoveWithCursor(int sensitivity, CUIDockBar*& pDockBar)
{
    CUIBaseControlBar* pTarget = nullptr;
    int answer = MoveWithCursor(sensitivity, pTarget);
    pDockBar = pTarget != nullptr && pTarget->IsKindOf(RUNTIME_CLASS(CUIDockBar)) ? static_cast<CUIDockBar*>(pTarget)
                                                                                : nullptr;
    return answer;
}

// The answer depends on the bar's state: for a docked bar 1 means leave the dock bar, for a
// floating one 1 means dock at pTarget. In both cases 0 means no change. The target is filled in
// even when the answer is 0.
int CUIControlBar::MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    CRect layout = GetLayoutRectScreen();

    CUIBaseControlBar* pFound =
        FindBarInParentFrame(cursor.x, cursor.y, sensitivity, FALSE, RUNTIME_CLASS(CUIDockBar));
    CUIDockBar* pDockBar = pFound != nullptr && pFound->IsKindOf(RUNTIME_CLASS(CUIDockBar))
                               ? static_cast<CUIDockBar*>(pFound)
                               : nullptr;
    pTarget = pDockBar;
    if (dockBar != nullptr) {
        CRect dockRect;
        dockBar->GetWindowRect(&dockRect);
        return DecideLeaveDockBar(layout, dockRect, dockBar->IsHorizontal(), cursor, sensitivity);
    }
    // Nothing near the cursor, or a side this bar is not enabled for: keep floating.
    if (pDockBar == nullptr || !CanDockAt(pDockBar))
        return 0;
    CRect dockRect;
    pDockBar->GetWindowRect(&dockRect);
    return DecideDockFloatingBar(window, dockRect, cursor, sensitivity);
}

// Second half of LoadState, for when the dock bars exist. A bar saved as floating is only shown; a
// docked one goes back to the edge with the saved alignment.
void CUIControlBar::RestoreLoadedPlacement(CUIFrameDockManager* pDockManager)
{
    if (loadedFloatingState) {
        ShowBar(GetRecentVisibleState(), TRUE, FALSE);
        return;
    }
    if (pDockManager == nullptr)
        return;
    // When no dock bar has that alignment the bar is not docked here, though one that already has
    // a dock bar is still shown below.
    if (CUIDockBar* pEdge = pDockManager->FindEdgeDockBar(recentPlacement.recentAlignment))
        pDockManager->DockBarToEdge(this, pEdge->GetDockBarId(), &recentPlacement.recentDockedRect);
    if (dockBar != nullptr) {
        dockBar->ShowBarInRow(this, GetRecentVisibleState(), TRUE, FALSE);
        // Bars restored into one row may together be longer than it, so the row fits them once
        // this one is in place.
        if (dockRow != nullptr)
            dockRow->ShrinkBarsToFit();
    }
}

// Ends a drag without a drop. The flag makes OnLButtonUp keep the next button-up from the mini
// frame; in a double click that release still follows.
void CUIControlBar::EndDrag()
{
    swallowButtonUp = 1;
    RecordDockPosition();
    if (dragging) {
        ::ReleaseCapture();
        dragging = 0;
        SetMoving(FALSE);
        DestroyLeftBehindFrame();
    }
}

BOOL CUIControlBar::ConfirmFloat(CRect, int)
{
    return TRUE;
}

// The pin state travels with the bar: it is handed to the mini frame here, and OnBeforeDock takes
// it back when the bar docks again.
CUIMiniFrameWnd* CUIControlBar::PrepareToFloat()
{
    SetAlignment(CBRS_ALIGN_TOP);
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    if (pFrame != nullptr)
        pFrame->pinState = pinState;
    return pFrame;
}

BOOL CUIControlBar::CreateBar(LPCSTR className, DWORD style, const CRect& rect, CWnd* pParent, UINT id,
                              DWORD flags, CCreateContext* pContext)
{
    return CreateBarEx(0, className, style, rect, pParent, id, flags, pContext);
}

// Creates the window and seeds the remembered places. The rectangle is in the parent's client
// coordinates; a null class name registers and uses the default bar class.
BOOL CUIControlBar::CreateBarEx(DWORD exStyle, LPCSTR className, DWORD style, const CRect& rect, CWnd* pParent,
                                UINT id, DWORD flags, CCreateContext* pContext)
{
    CString ownClass;
    if (className == nullptr) {
        ownClass = RegisterBarWindowClass("UIControlBar");
        className = (LPCSTR)ownClass;
    }

    controlId = (int)id;
    if (!CreateBarWindow(exStyle, className, nullptr, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, id,
                         flags, pContext))
        return FALSE;

    // The remembered places are kept in screen coordinates here, so the rectangle is converted
    // first.
    CRect screen = rect;
    if (pParent != nullptr)
        pParent->ClientToScreen(&screen);
    // The creation and docked rectangles are filled in only while empty, so values set earlier
    // survive. The floating one is replaced by any rectangle that has an area.
    if (creationRect.IsRectEmpty())
        creationRect = screen;
    if (recentPlacement.recentDockedRect.IsRectEmpty())
        recentPlacement.recentDockedRect = screen;
    if (!screen.IsRectEmpty())
        recentPlacement.recentFloatRect = screen;

    SetOwner(pParent);
    StoreLayoutRect();
    if ((CanFloat() & flags) != 0)
        dragPreview.AttachMovingWindow(this);
    return TRUE;
}

CSize CUIControlBar::CalcMoveDelta(CRect rect)
{
    CRect window;
    GetWindowRect(&window);
    CSize least;
    GetMinSize(least);
    return CalcMoveDeltaSize(rect, window, least);
}

// Gives the window its natural size and returns whether that changed it. With relayout, a docked
// bar then has its row fitted before the frame lays out again, so the frame sees the row's new
// state.
int CUIControlBar::FitToLayoutSize(BOOL relayout)
{
    CSize size = CalcLayoutSize(FALSE, IsHorizontal());
    CRect window;
    GetWindowRect(&window);
    BOOL changed = window.Size() != size;
    if (changed)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (dockBar != nullptr) {
        StoreLayoutRect();
        if (relayout) {
            if (dockRow != nullptr)
                dockRow->FitBars(this);
            if (CFrameWnd* pFrame = GetOwnerFrame(this))
                pFrame->RecalcLayout();
        }
    }
    return changed;
}

BOOL CUIControlBar::IsAutoHidden() const
{
    return FALSE;
}

void CUIControlBar::FlipAutoHide() {}

void CUIControlBar::CloseParentMiniFrame()
{
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    if (pFrame != nullptr && pFrame->CanCloseFrame())
        pFrame->CloseFrame();
}

void CUIControlBar::FillBarContextMenu(HMENU hMenu) const
{
    // CBRS_ALIGN_LEFT is the lowest of the four side bits, so an enabled alignment below it
    // contains no side at all, and docking is greyed.
    UIBarMenuState state = CalcBarMenuState(CanFloat(), CanAutoHide(), IsFloating(), IsAutoHidden(),
                                            GetEnabledAlignment() >= CBRS_ALIGN_LEFT);
    struct Item
    {
        UINT textId;
        LPCSTR fallback;
        int command;
        UINT flags;
    } const items[] = {
        {17039, "&Floating", UIBAR_CMD_FLOATING, state.floating},
        {17040, "&Docking", UIBAR_CMD_DOCKING, state.docking},
        {17041, "&Auto Hide", UIBAR_CMD_AUTOHIDE, state.autoHide},
        {17042, "&Hide", UIBAR_CMD_HIDE, state.hide},
    };
    for (const Item& item : items)
        ::AppendMenuA(hMenu, MF_STRING | item.flags, (UINT_PTR)(UINT)item.command,
                      MenuText(item.textId, item.fallback));
}

// Carries out the choice from the bar menu. A menu closed without a choice gives 0 and falls
// through to the default, where nothing happens.
void CUIControlBar::ExecuteBarMenuCommand(int command)
{
    switch (command) {
    case UIBAR_CMD_HIDE:
        CloseParentMiniFrame();
        break;
    case UIBAR_CMD_AUTOHIDE:
        FlipAutoHide();
        break;
    case UIBAR_CMD_DOCKING:
        // Docking applies only to a floating bar; for one already docked the checked entry does
        // nothing.
        if (IsFloating()) {
            if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
                pFrame->DockBarBack();
        }
        break;
    case UIBAR_CMD_FLOATING: {
        // A tabbed pane, or a bar inside one, tears off the active tab instead of floating the
        // pane itself.
        CUIBaseTabbedBar* pPane = IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)) ? static_cast<CUIBaseTabbedBar*>(this)
                                                                            : GetParentTabbedBar();
        if (pPane != nullptr) {
            CUIBaseTabWnd* pTabWnd = pPane->GetUnderlyingWindow();
            int active = pTabWnd != nullptr ? pTabWnd->GetActiveTab() : -1;
            if (active >= 0 && pTabWnd->CanTearOffTab(active))
                pPane->DetachTab(pTabWnd->GetTabWnd(active), active, 0, FALSE);
            // Once the last visible tab has gone, the empty pane is hidden.
            if (pTabWnd != nullptr && pTabWnd->GetVisibleTabCount() == 0)
                pPane->ShowBar(FALSE, FALSE, FALSE);
        } else {
            FloatBar(recentPlacement.recentFloatRect, UIDM_CONTEXT_MENU, true);
        }
        break;
    }
    default:
        break;
    }
}

// FALSE means no menu was shown, and OnContextMenu then passes the request on to a frame. TRUE
// covers a menu closed without a choice as well.
BOOL CUIControlBar::ShowBarContextMenu(int x, int y)
{
    if (g_contextMenuManager == nullptr)
        return FALSE;
    if (GetEnabledAlignment() < CBRS_ALIGN_LEFT && !CanFloat())
        return FALSE;
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == nullptr)
        return FALSE;
    FillBarContextMenu(hMenu);
    // Tracked, so the chosen command comes back here instead of reaching
    // the frame; the popup leaves the menu to us.
    int command = (int)g_contextMenuManager->TrackMenu(hMenu, x, y, this);
    ::DestroyMenu(hMenu);
    // The command can close the mini frame that holds this bar, so nothing after it touches a
    // member.
    ExecuteBarMenuCommand(command);
    return TRUE;
}

// Carries on a drag after docking without recording the cursor, so the point first grabbed stays
// the hot point.
void CUIControlBar::BeginDragInPlace()
{
    BeginDrag(FALSE);
}

void CUIControlBar::DrawDragOutline(CRect, CRect) {}

BOOL CUIControlBar::OnBeforeDock(CUIBaseControlBar*&, LPCRECT, int)
{
    if (IsFloating()) {
        if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
            pinState = pFrame->pinState;
    }
    return TRUE;
}

void CUIControlBar::OnAfterDock(CUIBaseControlBar*, LPCRECT, int) {}
void CUIControlBar::OnBeforeResize(CRect&) {}
void CUIControlBar::OnAfterResize(int) {}

// Takes the bar out of its dock bar and mini frame and gives it the new parent. With a null parent
// it stays a child of the old one.
int CUIControlBar::RemoveFromMiniFrame(CWnd* pNewParent, int dockMethod)
{
    // Fetched before SetParent, since afterwards the bar's parents no longer lead to the old
    // frame.
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    CWnd* pOldParent = GetParent();
    DetachFromDockBar(pNewParent, FALSE);
    // The bar moves to its new parent before the frame lets it go, so that a
    // frame that closes never takes the bar's window with it.
    if (pNewParent != nullptr)
        SetParent(pNewParent);
    if (pFrame != nullptr) {
        // The first mini frame left during a mouse drag is not closed at once. Its handle is kept,
        // and DestroyLeftBehindFrame removes it when the drag ends.
        BOOL delay = dockMethod == UIDM_MOUSE && leftBehindFrame == nullptr;
        pFrame->RemoveDockedBar(this, FALSE, delay);
        if (dockMethod == UIDM_MOUSE) {
            if (leftBehindFrame == nullptr)
                leftBehindFrame = pFrame->m_hWnd;
            // Tells the frame that the button is up, which ends a move it was making itself.
            pFrame->SendMessage(WM_LBUTTONUP, 0, 0);
        }
    }
    OnFloatStateChanged(pOldParent);
    return TRUE;
}

void CUIControlBar::SetMoving(BOOL flag)
{
    moving = flag;
}

// Binds the bar to a dock bar and places it. Only UIDM_RECENT may come with a null target, because
// it uses the remembered dock bar whatever was passed.
int CUIControlBar::DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod)
{
    CUIDockBar* pDockBar = pTarget != nullptr && pTarget->IsKindOf(RUNTIME_CLASS(CUIDockBar))
                               ? static_cast<CUIDockBar*>(pTarget)
                               : nullptr;
    if (pTarget != nullptr && pDockBar == nullptr)
        return FALSE;
    CRect recentRect;
    if (dockMethod == UIDM_RECENT) {
        pDockBar = recentPlacement.recentDockBar;
        // With the remembered dock bar gone, the dock manager chooses instead, and TRUE is
        // returned whatever comes of that.
        if (pDockBar == nullptr || !::IsWindow(pDockBar->GetSafeHwnd())) {
            if (CUIFrameDockManager* pManager = GetDockManager())
                pManager->DockBarToEdge(this, 0, nullptr);
            return TRUE;
        }
        // A rectangle from the caller wins over the remembered one. The copy lives in this
        // function, so the pointer stays good until DockBarAt.
        if (lpRect == nullptr) {
            recentRect = recentPlacement.recentDockedRect;
            lpRect = &recentRect;
        }
    }
    if (pDockBar == nullptr || !CanDockAt(pDockBar) || !pDockBar->AcceptsBar(this))
        return FALSE;

    // Position and frame are read before BindToDockBar, which gives the bar a new parent and may
    // close the frame.
    CRect window;
    GetWindowRect(&window);
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    // A bar outside any mini frame counts as moved by the mouse too; in both cases the drag goes
    // on inside the dock bar.
    BOOL movedByMouse = pFrame == nullptr || pFrame->beingMoved;
    BindToDockBar(pDockBar, dockMethod);

    switch (dockMethod) {
    case UIDM_MOUSE: {
        pDockBar->ScreenToClient(&window);
        pDockBar->DockBarAt(this, dockMethod, &window);
        if (movedByMouse)
            BeginDragInPlace();
        return 1;
    }
    case UIDM_RECENT:
    case UIDM_RECT:
        pDockBar->DockBarAt(this, dockMethod, lpRect);
        return TRUE;
    // Other methods only bind the bar to the dock bar and leave its position to the caller.
    default:
        return TRUE;
    }
}

// Starts a drag, or just refreshes the layout rectangle and hot point when one is running. FALSE
// when IsOutsideMiniFrame says no; the hot point may have been recorded by then.
BOOL CUIControlBar::BeginDrag(BOOL recordCursor)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    StoreLayoutRect();
    if (recordCursor) {
        hotPoint = cursor;
        ScreenToClient(&hotPoint);
    }
    if (dragging)
        return TRUE;
    if (!IsOutsideMiniFrame())
        return FALSE;
    // Capture keeps mouse messages coming to this bar when the cursor leaves it, which it soon
    // does in a drag.
    SetCapture();
    dragPreview.Reset();
    dragPreview.lastCursor = cursor;
    dragging = 1;
    SetMoving(TRUE);
    GetWindowRect(&dragStartRect);
    return TRUE;
}

void CUIControlBar::RecordDockPosition()
{
    // A bar outside any dock bar has no dock position: the recent place it
    // was docked at stays, so that docking back returns there.
    if (dockBar == nullptr)
        return;
    recentPlacement.recentDockBar = dockBar;
    recentPlacement.recentRow = dockRow;
    recentPlacement.recentRowIndex = dockBar->IndexOfRow(dockRow);
    RememberRectInDockSite();
}

// ---- Non-virtual operations ----

void CUIControlBar::SetBorders(int left, int top, int right, int bottom)
{
    leftBorder = left;
    topBorder = top;
    rightBorder = right;
    bottomBorder = bottom;
}

void CUIControlBar::SetBorders(LPCRECT lpRect)
{
    SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Replaces the element block with zeroed memory: 3 elements of 8 bytes give 24 zero bytes. The old
// contents are not carried over. On failure the old block and count stay, and a count of 0 frees
// the block.
BOOL CUIControlBar::AllocElements(int count, int elementSize)
{
    if (count < 0 || elementSize < 0)
        return FALSE;
    BYTE* block = nullptr;
    if (count > 0) {
        size_t bytes = (size_t)count * (size_t)elementSize;
        block = new (std::nothrow) BYTE[bytes > 0 ? bytes : 1];
        if (block == nullptr)
            return FALSE;
        memset(block, 0, bytes > 0 ? bytes : 1);
    }
    delete[] elements;
    elements = block;
    elementCount = count;
    return TRUE;
}

// Joins the window's current corner, in parent coordinates, with the size the layout would like.
// The result can be larger than the window, and IsAtFullSize measures that very difference.
void CUIControlBar::StoreLayoutRect()
{
    if (m_hWnd == nullptr)
        return;
    CRect window = WindowRectIn(m_hWnd, ChildParent(m_hWnd));
    CSize size = CalcLayoutSize(FALSE, IsHorizontal());
    layoutRect = CRect(window.TopLeft(), size);
}

void CUIControlBar::SetLayoutSize(int cx, int cy)
{
    CRect window = WindowRectIn(m_hWnd, ChildParent(m_hWnd));
    layoutRect = CRect(window.TopLeft(), CSize(cx, cy));
}

// The offsets come from screen movement. In a mirrored parent x grows to the left, so 5 pixels to
// the right on the screen are -5 there.
void CUIControlBar::OffsetLayoutRect(int dx, int dy)
{
    HWND hParent = ChildParent(m_hWnd);
    if (IsHorizontal() && hParent != nullptr && (::GetWindowLongA(hParent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
        dx = -dx;
    layoutRect.OffsetRect(dx, dy);
}

CRect CUIControlBar::GetLayoutRectScreen() const
{
    CRect rect = layoutRect;
    if (HWND hParent = ChildParent(m_hWnd))
        ::MapWindowPoints(hParent, nullptr, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// Moves the bar across its length: sideways for the left and right alignments, up or down for top
// and bottom. The layout rectangle moves with it, so the two keep the same corner.
void CUIControlBar::OffsetAlongAlignment(DWORD alignment, int delta)
{
    CRect window = WindowRectIn(m_hWnd, ChildParent(m_hWnd));
    int dx = 0;
    int dy = 0;
    if (alignment & CBRS_ORIENT_VERT)
        dx = delta;
    else if (alignment & CBRS_ORIENT_HORZ)
        dy = delta;
    window.OffsetRect(dx, dy);
    SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    layoutRect.OffsetRect(dx, dy);
}

// Tests along the dock bar's length against the bar's left or top edge, not its middle. A bar
// outside any dock bar answers TRUE.
BOOL CUIControlBar::IsPointBefore(int x, int y, int, int, BOOL screenCoordinates) const
{
    if (dockBar == nullptr)
        return TRUE;
    CRect window = WindowRectIn(m_hWnd, dockBar->m_hWnd);
    CPoint point(x, y);
    if (screenCoordinates)
        dockBar->ScreenToClient(&point);
    return dockBar->IsHorizontal() ? point.x < window.left : point.y < window.top;
}

void CUIControlBar::DeflateForBorders(CRect& rect, BOOL horizontal) const
{
    BOOL rtl = m_hWnd != nullptr && (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    rect = DeflateRectForBorders(rect, horizontal, barStyle, GetBorders(), IsFloating() || IsTabbed(), rtl);
}

// The coordinates are those of the dock bar when docked, otherwise of the dock site frame, and of
// the screen when there is neither.
void CUIControlBar::RememberRectInDockSite()
{
    HWND hTo = dockBar != nullptr ? dockBar->m_hWnd : (dockSiteFrame != nullptr ? dockSiteFrame->m_hWnd : nullptr);
    recentPlacement.recentDockedRect = WindowRectIn(m_hWnd, hTo);
}

// ---- Dragging ----

void CUIControlBar::DestroyLeftBehindFrame()
{
    // Held as a handle rather than an object pointer, so a frame that has closed by itself in the
    // meantime can be noticed here.
    if (leftBehindFrame != nullptr && ::IsWindow(leftBehindFrame))
        ::DestroyWindow(leftBehindFrame);
    leftBehindFrame = nullptr;
}

// Gives up a drag without dropping the bar. The preview is ended only in outline mode without
// immediate docking, since OnMouseMove does not use it otherwise.
void CUIControlBar::CancelDrag()
{
    if (!dragging)
        return;
    if ((GetDockingMode() & UIDOCK_MODE_OUTLINE) != 0 && (GetDockingMode() & UIDOCK_MODE_IMMEDIATE) == 0)
        dragPreview.EndTracking(TRUE);
    ::ReleaseCapture();
    dragging = 0;
    SetMoving(FALSE);
    DestroyLeftBehindFrame();
}

void CUIControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (dragging || !CanFloat()) {
        Default();
        return;
    }
    DWORD mode = GetDockingMode();
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    if ((mode & UIDOCK_MODE_IMMEDIATE) != 0 || pFrame != nullptr) {
        // FloatBar skips this step for the mouse, so the docked place has to be recorded before
        // the drag can pull the bar out.
        RecordDockPosition();
        // A frame with a single bar is moved as a whole, so the click goes to it in its own client
        // coordinates. With several bars only this one is dragged.
        if (pFrame != nullptr && pFrame->GetBarCount() == 1) {
            CPoint inFrame = point;
            ClientToScreen(&inFrame);
            pFrame->ScreenToClient(&inFrame);
            pFrame->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(inFrame.x, inFrame.y));
            clickForwarded = 1;
            return;
        }
        BeginDrag(TRUE);
        clickForwarded = 0;
        if (pFrame == nullptr)
            Default();
        return;
    }
    if ((mode & UIDOCK_MODE_OUTLINE) != 0) {
        BeginDrag(TRUE);
        Default();
        return;
    }
    Default();
}

void CUIControlBar::OnMouseMove(UINT nFlags, CPoint)
{
    if (!dragging) {
        Default();
        return;
    }
    DWORD mode = GetDockingMode();
    // The cursor is read in screen coordinates because the bar moves under it; the message's
    // client point would shift along with the window.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if ((mode & UIDOCK_MODE_IMMEDIATE) != 0) {
        int dx = cursor.x - dragPreview.lastCursor.x;
        int dy = cursor.y - dragPreview.lastCursor.y;
        // Stored at once so that the next message measures from here and each movement counts a
        // single time.
        dragPreview.lastCursor = cursor;
        dragStartRect.OffsetRect(dx, dy);
        OffsetLayoutRect(dx, dy);
        if (dockBar != nullptr)
            dockBar->MoveBarBy(this, nFlags, dx, dy);
    } else if ((mode & UIDOCK_MODE_OUTLINE) != 0) {
        dragPreview.TrackMove(FALSE);
    }
}

// Ends the drag and, in outline mode, carries out the drop. In immediate mode the bar has already
// followed the cursor, so only the clean-up is left.
LRESULT CUIControlBar::FinishDrag(UINT nFlags, CPoint)
{
    ::ReleaseCapture();
    dragging = 0;
    if (nFlags != 0xFFFF)
        DestroyLeftBehindFrame();
    SetMoving(FALSE);
    if (CUIFrameDockManager* pManager = GetDockManager())
        pManager->GetSmartDockingController()->HideMarkers();

    DWORD mode = GetDockingMode();
    if ((mode & UIDOCK_MODE_IMMEDIATE) == 0 && (mode & UIDOCK_MODE_OUTLINE) != 0) {
        if (dragPreview.targetBar != nullptr) {
            // Copied before the tracking ends, so the drop does not depend on what the preview
            // keeps afterwards.
            CRect dropRect = dragPreview.dragRect;
            // A placeholder tab must leave the tabbed pane before the drop.
            dragPreview.EndTracking(TRUE);
            RecordDockPosition();
            BOOL handled = FALSE;
            CUIBaseControlBar* pResult = DropAtCursor(handled);
            if (handled)
                return 0;
            // Not handled, and the result is something other than this bar: it floats at the place
            // the outline showed.
            if (!dropRect.IsRectEmpty() && pResult != this)
                FloatBar(dropRect, UIDM_OUTLINE_END, true);
        } else if (dragPreview.IsTracking()) {
            dragPreview.EndTracking(TRUE);
        }
    }
    return 0;
}

void CUIControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (dragging) {
        FinishDrag(nFlags, point);
        return;
    }
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    // The counterpart of the click forwarded in OnLButtonDown: the mini frame also needs the
    // release to end its own move.
    if (pFrame != nullptr && pFrame->IsWindowVisible() && !swallowButtonUp) {
        CPoint inFrame = point;
        ClientToScreen(&inFrame);
        pFrame->ScreenToClient(&inFrame);
        pFrame->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(inFrame.x, inFrame.y));
        return;
    }
    // The flag holds for one release only; the next one reaches the mini frame again.
    swallowButtonUp = 0;
    if (dockRow != nullptr)
        dockRow->RelayoutRowBars();
    Default();
}

void CUIControlBar::OnLButtonDblClk(UINT, CPoint)
{
    // Comes first so that the docked place is recorded before the bar floats and the second
    // release does not reach the new frame.
    EndDrag();
    if (CanFloat())
        FloatBar(recentPlacement.recentFloatRect, UIDM_RECENT, true);
    Default();
}

void CUIControlBar::OnCancelMode()
{
    Default();
    CancelDrag();
}

void CUIControlBar::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == VK_ESCAPE)
        CancelDrag();
    Default();
}

void CUIControlBar::OnContextMenu(CWnd*, CPoint point)
{
    // No second menu while a popup is open, and none during toolbar customising, where the bar's
    // own menu must stay out of the way.
    if (ActivePopupMenu != nullptr || CUIToolBar::IsCustomizeMode())
        return;
    if (ShowBarContextMenu(point.x, point.y))
        return;
    // The frame is looked up from the nearest to the most general: the dock site, the override,
    // then the top-level frame.
    CWnd* pTarget = GetDockSiteFrame();
    if (pTarget == nullptr)
        pTarget = TopLevelFrameOverride;
    if (pTarget == nullptr)
        pTarget = GetTopLevelFrame();
    // Sends the bar's handle and the screen point. Each coordinate is packed into 16 bits, so the
    // receiver must read them as signed values for a monitor left of or above the main one.
    if (pTarget != nullptr)
        pTarget->SendMessage(PopupMenuMessage(), (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
}

void CUIControlBar::OnDestroy()
{
    if (CUIBaseTabbedBar* pPane = GetParentTabbedBar()) {
        pPane->RemoveControlBar(this);
        // Taking the bar out of its pane can end with the window already gone, and then the base
        // handler has nothing left to do.
        if (!::IsWindow(m_hWnd))
            return;
    }
    CWnd::OnDestroy();
}

// Clears the references other objects hold to this bar while its handle and parents can still be
// followed.
void CUIControlBar::OnNcDestroy()
{
    CUIMiniFrameWnd::UpdateFloatingBarIndex(this, FALSE);
    if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
        pFrame->RemoveDockedBar(this, FALSE, FALSE);
    // The dock manager and the dock bar keep no pointer to a bar whose
    // window has ended.
    if (dockBar != nullptr && ::IsWindow(dockBar->GetSafeHwnd()))
        dockBar->RemoveBar(this);
    dockBar = nullptr;
    dockRow = nullptr;
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(dockSiteFrame))
        pManager->UnregisterControlBar(this, FALSE, FALSE);
    // Left to the end because the calls above still need the window handle.
    CWnd::OnNcDestroy();
}

void CUIControlBar::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}

void CUIControlBar::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    Default();
    // The exclusive-or picks out a change of the right-to-left bit. A docked horizontal bar is
    // then set to its layout rectangle again, since the same coordinates now mean another place.
    if (nStyleType == GWL_EXSTYLE && ((lpStyleStruct->styleOld ^ lpStyleStruct->styleNew) & WS_EX_LAYOUTRTL) != 0 &&
        IsHorizontal() && dockBar != nullptr)
        SetWindowPos(nullptr, layoutRect.left, layoutRect.top, layoutRect.Width(), layoutRect.Height(),
                     SWP_NOZORDER);
}

// ---- CUIBaseToolBar ----

IMPLEMENT_DYNCREATE(CUIBaseToolBar, CUIControlBar)

BEGIN_MESSAGE_MAP(CUIBaseToolBar, CUIControlBar)
END_MESSAGE_MAP()

void CUIBaseToolBar::GetMinSize(CSize& size) const
{
    // At least 40 along the bar and 16 across, turned with its orientation. GetShrinkableSpace and
    // the resize limits of the base class use this answer.
    size = IsHorizontal() ? CSize(40, 16) : CSize(16, 40);
}

void CUIBaseToolBar::OnAfterResize(int)
{
    CRect client;
    GetClientRect(&client);
    // When the client width is not the one the layout was made for, the whole bar is repainted at
    // once so that it keeps up with the resize.
    if (client.Width() != layoutRect.Width()) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}
