// CUIControlBar: the dockable, floatable bar that toolbars, the menu bar, the
// status bar, the caption bar and the docking panes derive from. It creates
// its window with its own registered class, keeps its borders and layout
// rectangle, drags itself (moving its window or an outline), floats into a
// CUIMiniFrameWnd and docks back, offers a small context menu and stores its
// placement in the registry. CUIBaseToolBar sits between it and the toolbar.
//
// The pure geometry of moves and resizes is in free functions so that it can
// be checked without windows.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DragPreview.h"
#include "ui/docking/RecentPlacement.h"

// Dock method codes of the docking operations.
enum UIDockMethod
{
    UIDM_CONTEXT_MENU = 0,
    UIDM_MOUSE = 1,
    UIDM_RECENT = 2,  // double click, or back to the recent place
    UIDM_RECT = 4,
    UIDM_OUTLINE_END = 5,
};

// Commands of the bar's context menu.
enum UIBarMenuCommand
{
    UIBAR_CMD_FLOATING = -102,
    UIBAR_CMD_DOCKING = -103,
    UIBAR_CMD_AUTOHIDE = -104,
    UIBAR_CMD_HIDE = -105,
};

extern const char* const kControlBarSection;

// "<base>ORControlBar-<index>" or "<base>ORControlBar-<index><id hex>".
CString BuildControlBarSection(LPCSTR basePath, int index, int id);

// ---- Pure geometry of moves (screen coordinates) ----

// The float-or-dock decision for a docked bar: layoutRect is the bar's layout
// rectangle, dockRect its dock bar's window rectangle. 1 = leave, 0 = stay.
int DecideLeaveDockBar(const CRect& layoutRect, const CRect& dockRect, BOOL dockHorizontal, CPoint cursor,
                       int sensitivity);
// The same for a floating bar whose window rectangle is windowRect, near the
// dock bar rectangle dockRect (already accepted by CanDockAt). 1 = dock.
int DecideDockFloatingBar(const CRect& windowRect, const CRect& dockRect, CPoint cursor, int sensitivity);
// The allowance of that decision (the sensitivity scaled by the share of the
// floating window on the dock bar's side of the cursor), and the distance;
// FALSE when the cursor is inside dockRect.
BOOL CalcDockAllowance(const CRect& windowRect, const CRect& dockRect, CPoint cursor, int sensitivity,
                       double& distance, double& allowance);

// CalcResizedRect's clamping: an extent below the minimum is raised, keeping
// the edge that did not move. windowRect is the window before the resize.
CRect ClampResizedRect(const CRect& requested, const CRect& windowRect, CSize minSize);
// CalcMoveDelta: per axis the larger of the rectangle's extent and the
// minimum size, minus the window's extent.
CSize CalcMoveDeltaSize(const CRect& target, const CRect& windowRect, CSize minSize);
// ResizeByDelta's limits: growth up to fullSizeRoom (none when 0), shrinking
// down to shrinkable.
int LimitResizeDelta(int delta, int fullSizeRoom, int shrinkable);
// The room IsAtFullSize reports: 0 when windowExtent reaches layoutExtent.
int CalcFullSizeRoom(int windowExtent, int layoutExtent);
// DeflateForBorders on a rectangle, given the bar style, its borders
// (left, top, right, bottom), whether it floats or is tabbed, and whether its
// window has the right-to-left layout.
CRect DeflateRectForBorders(CRect rect, BOOL horizontal, DWORD barStyle, const CRect& borders,
                            BOOL floatingOrTabbed, BOOL rtlLayout);
// BindToDockBar's style change: the four border bits set, the floating bit
// and the other bits of 0xFF01 cleared, the alignment nibble kept.
DWORD BoundToDockBarStyle(DWORD barStyle);
// Where FloatBar puts a frame dragged by the mouse so that the hot point
// (screen) lies under the cursor: the offset to move the frame by.
CSize CalcFloatDragOffset(const CRect& frameRect, CPoint hotPoint, CPoint cursor, int captionHeight);

// State of the four context-menu items (MF_GRAYED / MF_CHECKED bits).
struct UIBarMenuState
{
    UINT floating;
    UINT docking;
    UINT autoHide;
    UINT hide;
};
UIBarMenuState CalcBarMenuState(BOOL canFloat, BOOL canAutoHide, BOOL floating, BOOL autoHidden,
                                BOOL anyDockSide);

class CUIControlBar : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUIControlBar)
public:
    CUIControlBar();
    ~CUIControlBar() override;

    // ---- Replaced operations of the base ----
    BOOL IsTabbed() const override;
    BOOL IsSizeablePane() const override;
    BOOL CanDockAt(CUIBaseControlBar* pDockBar) override;
    BOOL DockAt(CUIBaseControlBar* pDockBar, LPCRECT lpRect, int dockMethod) override;
    BOOL FloatBar(CRect rect, int dockMethod, bool show = true) override;
    void RecordCurrentPosition() override;
    CUIMiniFrameWnd* CreateMiniFrame(CRect rect) override;
    void DetachFromDockBar(CWnd* pNewParent, BOOL flag) override;
    void OnFloatStateChanged(CWnd* pOldParent) override;
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL Undock(BOOL delay = FALSE) override;

    // ---- Own virtual operations, in slot order ----
    virtual BOOL IsMoving() const;
    virtual void GetMinSize(CSize& size) const;
    virtual int GetResizeStep() const;
    virtual int ReservedQuery() const;
    virtual int IsAtFullSize() const;
    virtual int GetShrinkableSpace() const;
    virtual BOOL AllowsRowSharing() const;
    virtual void CopyStateFrom(const CUIControlBar& other);
    virtual void SetActiveInGroup(BOOL flag);
    virtual void SetFullRowFlag(BOOL flag);
    virtual BOOL GetFullRowFlag() const;
    virtual void BindToDockBar(CUIDockBar* pDockBar, int dockMethod);
    virtual BOOL DockAtDefault(CUIDockBar* pDockBar);
    virtual CSize CalcButtonsSize(BOOL horizontal);
    virtual CSize CalcResizedRect(CRect rect, BOOL noClamp = FALSE, HDWP hdwp = nullptr);
    virtual int ResizeByDelta(int delta);
    virtual CUIBaseControlBar* DropAtCursor(BOOL& handled);
    // The drop decision while the bar is dragged; pTarget receives the bar
    // under the cursor (a dock bar for control bars, a pane for panes).
    virtual int MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget);
    // The same for callers that only look for a dock bar.
    int MoveWithCursor(int sensitivity, CUIDockBar*& pDockBar);
    virtual void RestoreLoadedPlacement(CUIFrameDockManager* pDockManager);
    virtual void EndDrag();
    virtual BOOL ConfirmFloat(CRect rect, int dockMethod);
    virtual CUIMiniFrameWnd* PrepareToFloat();
    virtual BOOL CreateBar(LPCSTR className, DWORD style, const CRect& rect, CWnd* pParent, UINT id,
                           DWORD behaviourFlags = UIBAR_CAN_FLOAT, CCreateContext* pContext = nullptr);
    virtual BOOL CreateBarEx(DWORD exStyle, LPCSTR className, DWORD style, const CRect& rect, CWnd* pParent,
                             UINT id, DWORD behaviourFlags = UIBAR_CAN_FLOAT, CCreateContext* pContext = nullptr);
    virtual CSize CalcMoveDelta(CRect rect);
    virtual int FitToLayoutSize(BOOL relayout);
    virtual BOOL IsAutoHidden() const;
    virtual void FlipAutoHide();
    virtual void CloseParentMiniFrame();
    virtual BOOL ShowBarContextMenu(int x, int y);
    virtual void BeginDragInPlace();
    virtual void DrawDragOutline(CRect rect, CRect lastRect);
    virtual BOOL OnBeforeDock(CUIBaseControlBar*& pDockBar, LPCRECT lpRect, int dockMethod);
    virtual void OnAfterDock(CUIBaseControlBar* pDockBar, LPCRECT lpRect, int dockMethod);
    virtual void OnBeforeResize(CRect& newRect);
    virtual void OnAfterResize(int delta);
    virtual int RemoveFromMiniFrame(CWnd* pNewParent, int dockMethod);
    virtual void SetMoving(BOOL moving);
    virtual int DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod);
    virtual BOOL BeginDrag(BOOL recordCursor = TRUE);
    virtual void RecordDockPosition();

    // ---- Non-virtual operations ----
    void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
    void SetBorders(LPCRECT lpRect);
    CRect GetBorders() const { return CRect(leftBorder, topBorder, rightBorder, bottomBorder); }
    BOOL AllocElements(int count, int elementSize);
    void StoreLayoutRect();
    void SetLayoutSize(int cx, int cy);
    void OffsetLayoutRect(int dx, int dy);
    CRect GetLayoutRectScreen() const;
    void OffsetAlongAlignment(DWORD alignment, int delta);
    BOOL IsPointBefore(int x, int y, int, int, BOOL screenCoordinates) const;
    void DeflateForBorders(CRect& rect, BOOL horizontal) const;
    void RememberRectInDockSite();
    // Builds the four items of the context menu into an empty popup.
    void FillBarContextMenu(HMENU hMenu) const;
    // Carries out a command chosen from the context menu.
    void ExecuteBarMenuCommand(int command);

    // Read access for the dock manager and the tests.
    const CRect& GetLayoutRect() const { return layoutRect; }
    const CUIRecentPlacement& GetRecentPlacement() const { return recentPlacement; }
    CUIRecentPlacement& GetRecentPlacement() { return recentPlacement; }
    const CRect& GetCreationRect() const { return creationRect; }
    const CRect& GetLoadedDockedRect() const { return loadedDockedRect; }
    BOOL GetLoadedFloatingState() const { return loadedFloatingState; }
    int GetControlId() const { return controlId; }
    int GetMRUWidth() const { return mruWidth; }
    void SetMRUWidth(int width) { mruWidth = width; }
    int GetPinState() const { return pinState; }
    void SetPinState(int state) { pinState = state; }
    BOOL IsDragging() const { return dragging; }
    HWND GetLeftBehindFrame() const { return leftBehindFrame; }
    void SetLeftBehindFrame(HWND hFrame) { leftBehindFrame = hFrame; }
    void SetMinSize(CSize size) { minSize = size; }
    // The group flags a dock row reads (the auto-hide strips keep groups).
    BOOL IsFirstInGroup() const { return groupFlags[0]; }
    BOOL IsLastInGroup() const { return groupFlags[1]; }
    int GetElementCount() const { return elementCount; }
    void* GetElements() const { return elements; }
    CUIDragPreview& GetDragPreview() { return dragPreview; }
    void SetMiniFrameClass(CRuntimeClass* pClass) { miniFrameClass = pClass; }
    // The grab point of a drag, in the bar's client coordinates.
    void SetDragOffset(CPoint point) { hotPoint = point; }

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);

protected:
    DECLARE_MESSAGE_MAP()

    // WM_CANCELMODE and Esc during a drag.
    void CancelDrag();
    // The button-up handling of a drag; returns the answer for the message.
    LRESULT FinishDrag(UINT nFlags, CPoint point);
    // Destroys the frame left behind by a drag, if it is still a window.
    void DestroyLeftBehindFrame();

    int groupFlags[3];
    int elementCount;
    BYTE* elements;
    int leftBorder;
    int rightBorder;
    int topBorder;
    int bottomBorder;
    int gap;
    int mruWidth;
    CRect layoutRect;
    CRect dragStartRect;
    BYTE dragging;
    int controlId;
    CPoint hotPoint;
    BYTE swallowButtonUp;
    int moving;
    CRuntimeClass* miniFrameClass;
    CUIDragPreview dragPreview;
    HWND leftBehindFrame;
    int fullRowFlag;
    int pinState;
    CSize minSize;
    CUIRecentPlacement recentPlacement;
    CRect creationRect;
    CRect loadedDockedRect;
    int loadedFloatingState;
    int clickForwarded;
};

// The thin class under the toolbar: a fixed minimum size and a repaint after
// resizing.
class CUIBaseToolBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIBaseToolBar)
public:
    CUIBaseToolBar() = default;
    void GetMinSize(CSize& size) const override;
    void OnAfterResize(int delta) override;

protected:
    DECLARE_MESSAGE_MAP()
};
