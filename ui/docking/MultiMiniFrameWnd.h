// CUIMultiMiniFrameWnd: the floating frame that holds several docking panes,
// laid out by sliders exactly as on a frame edge. Its client area belongs
// to an embedded container manager, which owns the frame's pane list and
// container tree. Panes join it by a drop beside a pane in it, whole frames
// merge into it by hovering over it, and its content docks back to the main
// frame in one go. Caption, hit testing and moving are the base frame's.
//
// MultiMiniFrameWnd.cpp: the panes the frame holds, layout, focus and the
// archive record. MultiMiniFrameWndDocking.cpp: docking into and out of the
// frame (a pane at the cursor, a merged frame, the frame dropped elsewhere,
// the way back to a recent place) and taking the panes back after a load.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/MiniFrameWnd.h"

class CUIDockingControlBar;

class CUIMultiMiniFrameWnd : public CUIMiniFrameWnd
{
    DECLARE_SERIAL(CUIMultiMiniFrameWnd)
public:
    CUIMultiMiniFrameWnd();
    ~CUIMultiMiniFrameWnd() override;

    // The floating frame's record, then the container manager's record.
    void Serialize(CArchive& ar) override;

    // ---- Replaced operations of the floating frame ----
    // TRUE when some pane of the frame and the target take each other.
    BOOL IsDockableTo(CUIBaseControlBar* pTarget) const override;
    BOOL CanBarsBeTabbed() const override;
    // Only the first bar of an empty frame enters the tree; the rest come
    // through AddBarAtCursor, InsertBar or a merge.
    void SetDockedBar(CUIBaseControlBar* pBar) override;
    // A frame left without panes posts itself the check-empty message;
    // hideWhenEmpty keeps the window for a drag that goes on.
    void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL destroyWhenEmpty = FALSE,
                         BOOL hideWhenEmpty = FALSE) override;
    void ReplaceDockedBar(CUIBaseControlBar* pOld, CUIBaseControlBar* pNew) override;
    // One visible pane: its own caption goes, the frame's names it.
    void UpdatePaneCaptions() override;
    // 0 docked, 1 refused (the frame keeps floating).
    int DockWhileMoving(int kind, CUIBaseControlBar* pTarget, int dockMethod) override;
    void DockToRecentPosition() override;
    int GetBarCount() const override;
    int GetVisibleBarCount() const override;
    CWnd* GetFirstBar() const override;
    CWnd* GetFirstVisibleBar() const override;
    CString GetCaptionText() const override;
    void FindDropPlaceInFrame(CUIBaseControlBar* pBar, CPoint point, CRect& rect, int& tab,
                              CUIBaseControlBar*& pTarget) override;
    CUIBaseControlBar* FindBarAtPoint(int x, int y, int sensitivity, BOOL visibleOnly) override;
    // The tree over the client rectangle, in one deferred batch.
    void AdjustLayout() override;
    void OnBarLayoutChanged() override;
    BOOL SaveBarsState(LPCSTR profileName, int index) override;
    BOOL LoadBarsState(LPCSTR profileName, int index) override;
    void ReattachBarsAfterLoad(CUIFrameDockManager* pDockManager) override;
    void RecordPanePlacement(CUIBaseControlBar* pPane) override;
    void RecordPanePlacementBeside(CUIBaseControlBar* pPane, CUIBaseControlBar* pOther) override;
    void ShowPane(CUIBaseControlBar* pPane, BOOL show) override;
    // The roll-up flag of any pane keeps or starts the roll-up timer.
    void StartRollUpIfAllowed() override;
    void StopRollUpIfNotAllowed() override;
    void ValidateDockedBar() override;
    void RepositionPanes() override;
    void StoreRecentFloatingRect() override;
    void CloseFrame() override;
    // The drop of this frame at the end of an outline or smart drag; docked
    // tells whether it docked. Always null.
    CUIBaseControlBar* DockBarAtCursor(BOOL& docked) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The frame keeps its own size: the tree fills it.
    void RecalcFrameLayout() override;

    // ---- The frame's own operations ----
    // Merges another multi-pane frame into this one at the cursor (method
    // 1 after a hover, 5 at the end of a drag); 0 done, 1 refused.
    virtual int DockFrame(CUIMiniFrameWnd* pOther, int dockMethod);
    // A single pane joins the frame beside the pane under the cursor; 0
    // done, 1 refused.
    virtual int AddBarAtCursor(CUIBaseControlBar* pBar);
    // Back into the slot the pane's floating placement remembers.
    virtual BOOL RestorePaneToRecentPlace(CUIBaseControlBar* pBar);
    virtual void RedockBar(CUIBaseControlBar* pBar);
    virtual BOOL IndexBar(CUIBaseControlBar* pBar);

    // A pane joins beside pTarget, below it (after) or above it: the drop
    // of a pane beside a pane of this frame.
    bool InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after);

    CUIBarContainerManager& GetContainerManager() { return containerManager; }
    const CUIBarContainerManager& GetContainerManager() const { return containerManager; }
    // Set by a pane of this frame when it takes the focus.
    void SetLastFocusedPane(HWND hPane) { lastFocusedPane = hPane; }
    HWND GetLastFocusedPane() const { return lastFocusedPane; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The tree's minimum size, then the frame's own minimum track size.
    void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT CheckEmpty();
    // Ends a move the way WM_CANCELMODE does.
    void CancelMove();
    // The held pane, or null.
    CUIBaseControlBar* HeldBar() const;
    // Whether any pane's behaviour flags ask for roll-up.
    BOOL AnyPaneRollsUp() const;
    // The frame's title and icons follow its only pane.
    void TakeTitleFromPane(CWnd* pPane);

    CUIBarContainerManager containerManager;
    HWND lastFocusedPane;
};
