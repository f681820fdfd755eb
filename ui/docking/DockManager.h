// The docking services the bars use, as small working classes: the dock
// manager every toolkit frame embeds, the edge dock bars and their rows, the
// floating mini frames, the drag preview, the recent placement record, the
// docking helper and the smart-docking controller.
//
// This dock manager docks bars to the frame's edges with one row per bar,
// computes the client rectangle left for the view, floats bars in mini frames
// and docks them back. Rows are not shared, there are no sliders, auto-hide
// strips or docking panes, and the smart-docking controller never activates.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

class CUIControlBar;
class CUIDockBar;
class CUIDockBarRow;
class CUIMiniFrameWnd;
class CUIFrameDockManager;
class CUICaptionButton;

// Posted to a floating frame after its only bar was shown or hidden; the
// frame closes itself when it holds no visible bar.
UINT GetCheckEmptyMiniFrameMessage();

// Where a control bar was last docked and floated.
class CUIRecentPlacement
{
public:
    CUIRecentPlacement();
    void Assign(const CUIRecentPlacement& other);

    // The default floating rectangle (screen) until the bar floats or is
    // created with a rectangle.
    static const CRect kDefaultFloatRect;

    CRect recentFloatRect;     // screen
    DWORD recentAlignment;
    int recentRowIndex;
    CUIDockBar* recentDockBar;  // not owned
    CUIDockBarRow* recentRow;   // not owned
    CRect recentDockedRect;    // client coordinates of the dock bar
};

// The outline that moves instead of the bar in outline docking mode.
class CUIDragPreview
{
public:
    CUIDragPreview();
    void AttachMovingWindow(CWnd* pWnd);
    // One step: the outline follows the cursor from where tracking began.
    void TrackMove(BOOL forced);
    void EndTracking(BOOL keep);
    BOOL IsTracking() const { return tracking; }

    CRect dragRect;        // screen
    CWnd* targetBar;       // the bar the outline was dragged for, null before it moved
    int placeholderIndex;  // -1 when none
    CPoint lastCursor;

private:
    CWnd* movingWindow;
    BOOL tracking;
    CRect startRect;
    CPoint startCursor;
};

// The smart-docking markers; in this toolkit they are never shown.
class CUISmartDockingController
{
public:
    CUISmartDockingController() : active(FALSE), dragged(nullptr), markersShown(FALSE) {}
    void CancelDrag();
    void HideMarkers();
    BOOL IsActive() const { return active; }
    BOOL AreMarkersShown() const { return markersShown; }

    BOOL active;
    CWnd* dragged;
    BOOL markersShown;
};

class CUIDockingHelper
{
public:
    // The dock manager of the frame that owns a window (or null).
    static CUIFrameDockManager* FindDockManager(CWnd* pWnd);
    // Moves the rectangle into the work area of the monitor nearest to the
    // cursor, keeping the margins.
    static void FitRectToWorkArea(CRect& rect, int marginLeft, int marginTop, int marginRight, int marginBottom);
    // The geometry of that move against a given work area.
    static CRect FitRectToArea(CRect rect, const CRect& workArea, int marginLeft, int marginTop, int marginRight,
                               int marginBottom);
    // Raised when a bar's parent is a dialog or an application-bar window
    // and there is no frame.
    static BOOL barInDialog;
};

// A row of an edge dock bar. Here every bar has a row of its own.
class CUIDockBarRow : public CObject
{
public:
    CUIDockBarRow(CUIDockBar* pDockBar, int offset, int height, BOOL horizontal);
    ~CUIDockBarRow() override = default;

    void AddBar(CUIBaseControlBar* pBar, int offsetAlongRow);
    void RemoveBar(CUIBaseControlBar* pBar);
    BOOL HasBar(const CUIBaseControlBar* pBar) const;
    BOOL IsEmpty() const { return bars.empty(); }
    const std::vector<CUIBaseControlBar*>& GetBars() const { return bars; }
    BOOL IsVisible() const;
    BOOL ShowBar(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate);

    void FitBarInRow(CUIBaseControlBar* pBar);
    void FitBarsToRow(CUIBaseControlBar* pBar);
    void GetRowClientRect(CRect& rect) const;
    void MoveBarAlongRow(CUIBaseControlBar* pBar, int offset, BOOL unused = FALSE);
    void RelayoutRowBars(CUIBaseControlBar* pExclude = nullptr, HDWP hdwp = nullptr);
    void ShrinkBarsToFit();
    // The row's bar-resized notification.
    void OnBarResized(CUIBaseControlBar* pBar) {}

    int GetOffset() const { return offset; }
    void SetOffset(int value) { offset = value; }
    int GetHeight() const { return height; }
    void SetHeight(int value) { height = value; }
    BOOL IsHorizontal() const { return horizontal; }
    CUIDockBar* GetDockBar() const { return dockBar; }
    // The smallest thickness its bars allow.
    int GetMinHeight() const;
    // Offsets of the bars along the row.
    int GetBarOffset(const CUIBaseControlBar* pBar) const;

private:
    CUIDockBar* dockBar;  // not owned
    int offset;           // from the dock bar's client top (horizontal) or left
    int height;
    BOOL horizontal;
    std::vector<CUIBaseControlBar*> bars;
    std::vector<int> barOffsets;
};

// An edge dock bar: a child of the frame along one side that holds rows.
class CUIDockBar : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUIDockBar)
public:
    CUIDockBar();
    ~CUIDockBar() override;

    BOOL Create(DWORD alignment, CWnd* pFrame, UINT id);

    BOOL CanAcceptBar(const CUIBaseControlBar* pBar) const override;
    BOOL DocksInPaneArea() const override { return FALSE; }
    BOOL IsOutsideMiniFrame() const override { return TRUE; }
    BOOL CanFloat() const override { return FALSE; }

    int ChangeRowHeight(CUIDockBarRow* pRow, int newHeight, BOOL relayout);
    void DockBarAt(CUIBaseControlBar* pBar, int dockMethod, LPCRECT lpRect);
    UINT GetDockBarId() const { return (UINT)GetDlgCtrlID(); }
    int IndexOfRow(const CUIDockBarRow* pRow) const;
    CUIDockBarRow* InsertRow(CUIDockBarRow* pBefore, int rowHeight);
    void MoveBarBy(CUIBaseControlBar* pBar, UINT keyFlags, int dx, int dy);
    void RemoveBar(CUIBaseControlBar* pBar, BOOL flag = FALSE);
    BOOL ShowBarInRow(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate);

    // The sum of the visible rows' heights.
    int CalcThickness() const;
    // Row offsets follow the rows in order; the dock manager calls it before
    // it positions the dock bar.
    void StackRows();
    CUIDockBarRow* FindRow(const CUIBaseControlBar* pBar) const;
    const std::vector<CUIDockBarRow*>& GetRows() const { return rows; }
    BOOL HasBars() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
    void DeleteRow(CUIDockBarRow* pRow);

    std::vector<CUIDockBarRow*> rows;  // owned
};

// The dock manager that every toolkit frame embeds.
class CUIFrameDockManager
{
public:
    CUIFrameDockManager();
    ~CUIFrameDockManager();
    CUIFrameDockManager(const CUIFrameDockManager&) = delete;
    CUIFrameDockManager& operator=(const CUIFrameDockManager&) = delete;

    // Done by the frame before its window is created.
    BOOL Create(CFrameWnd* pFrame);
    CFrameWnd* GetDockSite() const { return frame; }
    // The manager bound to that frame object, or null.
    static CUIFrameDockManager* FromFrame(const CWnd* pFrame);

    // ---- Library-wide docking statics ----
    static void SetGlobalDockingMode(DWORD mode);
    static DWORD GetGlobalDockingMode() { return dockingMode; }
    static int GetDockSensitivity() { return dockSensitivity; }
    static void SetDockSensitivity(int pixels) { dockSensitivity = pixels; }
    static BOOL IsRestoringLayout() { return restoringLayout; }
    static int autoHideButtonOption;
    static int paneCaptionMenuButton;

    void ApplyLoadedLayout();
    void ArrangeDockingLayout(HDWP hdwp = nullptr);
    void BroadcastToMiniFrames(UINT message, WPARAM wParam, LPARAM lParam);
    void ClampFloatingFrame(CUIMiniFrameWnd* pFrame);
    BOOL CreateEdgeDockBars(DWORD alignment);
    BOOL DockBarToEdge(CUIBaseControlBar* pBar, UINT dockBarId = 0, LPCRECT lpRect = nullptr);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* pClass,
                                      const CUIBaseControlBar* pExclude = nullptr);
    CUIDockBar* FindEdgeDockBar(DWORD alignment, BOOL flag = FALSE) const;
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge) const;
    CUIBaseControlBar* LookupBarById(UINT id, BOOL includeFloating = FALSE) const;
    void RecalcBarLayouts(BOOL notify);
    BOOL RegisterControlBar(CUIBaseControlBar* pBar, BOOL addAtTail = TRUE, BOOL autoHideList = FALSE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pNeighbour, BOOL after);
    // The layout of docked panes and sliders is not kept by this manager:
    // saving stores nothing and loading finds nothing usable (FALSE).
    BOOL SaveLayoutToRegistry(LPCSTR profilePath, UINT frameId);
    BOOL LoadLayoutFromRegistry(LPCSTR profilePath, UINT frameId);
    void ShowAllBars(BOOL show);
    void ShowFloatingFramesOnActivation(BOOL show);
    void SwitchPreviewMode(BOOL on, void* previewState = nullptr);
    void UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy, BOOL adjustLayout, BOOL autoHideList = FALSE);

    // The frame's docking layout is adjusted: the frame lays itself out again
    // (its layout calls ArrangeDockingLayout). Nothing while arranging.
    void AdjustDockingLayout(HDWP hdwp = nullptr);
    // Floating frames of this manager, kept by the frames themselves.
    void AddMiniFrame(CUIMiniFrameWnd* pFrame);
    void RemoveMiniFrame(CUIMiniFrameWnd* pFrame);
    const std::vector<CUIMiniFrameWnd*>& GetMiniFrames() const { return miniFrames; }
    const std::vector<CUIBaseControlBar*>& GetBars() const { return bars; }
    CUISmartDockingController* GetSmartDockingController() { return &smartDocking; }

    // Fields the frame base reads.
    BOOL printPreview;
    BOOL allBarsHidden;
    BOOL arranging;
    BOOL inSize;
    CRect clientRect;  // the frame's client area left after the dock bars

private:
    static DWORD dockingMode;
    static int dockSensitivity;
    static BOOL restoringLayout;

    CFrameWnd* frame;
    std::vector<CUIDockBar*> dockBars;  // owned, top, bottom, left, right order of creation
    std::vector<CUIBaseControlBar*> bars;
    std::vector<CUIBaseControlBar*> autoHideBars;
    std::vector<CUIMiniFrameWnd*> miniFrames;
    std::vector<HWND> hiddenByShowAll;
    std::vector<HWND> hiddenByPreview;
    CUISmartDockingController smartDocking;
    BOOL inRecalc;
};

// The floating frame of a bar: a small-caption frame owned by the frame the
// bar docks in, holding one bar.
class CUIMiniFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIMiniFrameWnd)
public:
    CUIMiniFrameWnd();
    ~CUIMiniFrameWnd() override;

    // rect: the frame's window rectangle (screen); pOwnerFrame its owner.
    virtual BOOL CreateFloating(const CRect& rect, CWnd* pOwnerFrame);

    void BeginMove(BOOL flag = TRUE);
    virtual BOOL CanCloseFrame();
    virtual void CloseFrame();
    void DockBarBack();
    CUICaptionButton* FindCaptionButton(UINT hitTest) const { return nullptr; }
    virtual int GetBarCount() const;
    virtual CWnd* GetBar() const;
    void RecalcFrameLayout();
    void RecordBarPosition();
    static void RedrawAllMiniFrames();
    virtual void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE);
    virtual void SetDockedBar(CUIBaseControlBar* pBar);
    // Tear-off placement accepts the frame where it was created.
    BOOL TrackTearOffPlacement(CWnd* pSourcePopup);
    static void UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add);
    static CUIBaseControlBar* FindFloatingBar(UINT id);
    static const std::vector<CUIMiniFrameWnd*>& GetAllMiniFrames();

    void RecalcLayout(BOOL bNotify = TRUE) override;

    HWND ownerFrame;
    int dockingHighlight;  // 0 none, 1, 2
    int pinState;
    CRect rememberedRect;  // screen
    BOOL beingMoved;
    CPoint dragOrigin;     // cursor, screen
    int captionHeight;
    HWND barWindow;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCheckEmptyMiniFrame(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    void EndMove();
    CUIFrameDockManager* GetOwnerDockManager() const;
    CPoint lastMoveCursor;
};

// A floating frame that holds several bars, one above the other.
class CUIMultiMiniFrameWnd : public CUIMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIMultiMiniFrameWnd)
public:
    CUIMultiMiniFrameWnd() = default;
    int GetBarCount() const override;
    CWnd* GetBar() const override;
    void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE) override;
    void SetDockedBar(CUIBaseControlBar* pBar) override;
    bool InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after);
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    DECLARE_MESSAGE_MAP()
    std::vector<HWND> barWindows;
};
