// CUIDockingControlBar: the resizable docking pane. It draws its own caption
// with caption buttons (close, auto-hide pin, menu), sits docked at a frame
// edge inside the container of a slider, floats in a mini frame, becomes a
// tab of a tabbed pane, and writes its record in the docking layout archive.
//
// The pane refers to its host slider by window handle, never by pointer: a
// slider destroyed behind the pane's back is then seen as gone.
//
// DockingControlBar.cpp: creation, queries, the host slider, show/hide and
// the archive record. DockingControlBarDocking.cpp: docking, the drop
// decision of a drag, remembered positions and tabbing.
// DockingControlBarCaption.cpp: the non-client area (caption buttons, their
// layout, painting, hit testing, tooltips) and focus tracking.
// DockingControlBarInput.cpp: mouse and keyboard.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/frame/ControlBar.h"
#include "ui/docking/PaneCaptionButton.h"

class CUISlider;
class CUIBarContainer;
class CUIBarContainerManager;
class CUIRecentContainerSlot;
class CUIBaseTabbedBar;
class CUIAutoHideToolBar;
class CUIAutoHideButton;
class CUIMiniFrameWnd;

// Drop classification of a point over a pane.
enum UIPaneDropKind
{
    UIPANE_DROP_NONE = 0,
    UIPANE_DROP_BESIDE = 2,
    UIPANE_DROP_TAB = 3,
};

// Pane style bits given with the window style at creation.
enum UIPaneStyle
{
    UIPANE_TABBED_OUTLOOK = 0x40,  // tabbed style: the tabbed container is an outlook bar
    UIPANE_TABBED_TABS = 0x20,     // tabbed style: the tabbed container is a tabbed pane
};

// Behaviour flags of a pane that may do everything: float, auto-hide,
// resize, close.
const DWORD kPaneAllBehaviour = UIBAR_CAN_FLOAT | UIBAR_CAN_AUTOHIDE | UIBAR_CAN_RESIZE | UIBAR_CAN_CLOSE;

// ---- Pure rules, testable without windows ----

// Lays the caption buttons out in window coordinates (the window's top-left
// is (0, 0) and its width windowWidth): right-aligned buttons from the right
// edge leftwards in array order, left-aligned ones from the left edge; the
// pin is hidden unless canAutoHide, close unless canClose, the menu unless
// menuShown. Every button loses its pressed and hot state. A caption height
// of 0 or less hides all buttons.
void LayoutPaneCaptionButtons(const std::vector<CUIPaneCaptionButton*>& buttons, int windowWidth,
                              int captionHeight, CSize buttonSize, BOOL canAutoHide, BOOL canClose,
                              BOOL menuShown);

// Where a pane would take a dragged pane dropped at point (screen): as a tab
// when onCaption (the point is on the caption, or the smart-docking centre
// marker is highlighted) or the point lies in a tab drop area; otherwise by
// the pane's window less its caption and tab areas: with sensitivity -1
// (smart docking) inside means beside; with a sensitivity s, a point deeper
// than s inside means nothing and any other point beside.
int ClassifyPaneDropPoint(CPoint point, const CRect& window, int captionHeight, const CRect& upperTabs,
                          const CRect& lowerTabs, BOOL onCaption, int sensitivity);

// The container share a pane takes when it is shown again: 50 or more
// becomes 50, anything smaller grows by one.
int AdjustShownShare(int share);

// The caption height a pane with a caption takes for a UI text height.
int PaneCaptionHeight(int textHeight);

class CUIDockingControlBar : public CUIControlBar
{
    DECLARE_SERIAL(CUIDockingControlBar)
public:
    CUIDockingControlBar();
    ~CUIDockingControlBar() override;

    // ---- Replaced operations of the control bars, in slot order ----
    void ArchiveState(CArchive& ar) override;
    BOOL PreprocessMessage(MSG* pMsg) override;
    BOOL IsSizeablePane() const override;
    BOOL IsBarVisible() const override;
    BOOL AcceptsBar(const CUIBaseControlBar* pBar) const override;
    BOOL AllowsTabbing() const override;
    int GetCaptionHeight() const override;
    BOOL IsInMultiPaneFrame() const override;
    BOOL CanAutoHide() const override;
    void EnableCaption(BOOL enable) override;
    BOOL DockToFrameEdge(DWORD alignment, LPCRECT lpRect, DWORD flags = 1, CUIBaseControlBar* pRelativeBar = nullptr,
                         int relativeIndex = -1, BOOL outer = FALSE) override;
    void DetachFromDockBar(CWnd* pNewParent, BOOL delay) override;
    void OnFloatStateChanged(CWnd* pOldParent) override;
    void ShowBar(BOOL show, BOOL delay, BOOL activate) override;
    BOOL Undock(BOOL delay = FALSE) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    CUIBaseControlBar* DropAtCursor(BOOL& handled) override;
    using CUIControlBar::MoveWithCursor;
    int MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget) override;
    BOOL ConfirmFloat(CRect rect, int dockMethod) override;
    BOOL IsAutoHidden() const override;
    void FlipAutoHide() override;
    void CloseParentMiniFrame() override;
    void BeginDragInPlace() override;
    void DrawDragOutline(CRect rect, CRect lastRect) override;
    void OnAfterDock(CUIBaseControlBar* pDockBar, LPCRECT lpRect, int dockMethod) override;
    int DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod) override;
    BOOL BeginDrag(BOOL recordCursor = TRUE) override;
    void RecordDockPosition() override;

    // ---- The pane's own virtual operations, in slot order ----
    virtual BOOL CreatePaneWithSize(LPCSTR caption, CWnd* pParent, int width, int height, BOOL hasCaption, UINT id,
                                    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT,
                                    DWORD tabbedStyle = UIPANE_TABBED_TABS, DWORD behaviour = kPaneAllBehaviour);
    virtual BOOL CreatePane(LPCSTR caption, CWnd* pParent, const CRect& rect, BOOL hasCaption, UINT id,
                            DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT, DWORD tabbedStyle = UIPANE_TABBED_TABS,
                            DWORD behaviour = kPaneAllBehaviour, CCreateContext* pContext = nullptr);
    virtual BOOL CreatePaneWithStyles(DWORD exStyle, LPCSTR caption, CWnd* pParent, const CRect& rect,
                                      BOOL hasCaption, UINT id, DWORD style, DWORD tabbedStyle, DWORD behaviour,
                                      CCreateContext* pContext = nullptr);
    // Screen rectangles where a drop makes a tab: the upper and lower tab
    // strip; both empty for a plain pane.
    virtual void GetTabDropAreas(CRect& upper, CRect& lower);
    virtual BOOL TabsAtBottom();
    // Hit code of a screen point: 0 outside the window, a caption button's
    // code, 1 client, 2 caption (1 unless wantCaption), -2 elsewhere.
    virtual int HitTestPane(CPoint point, BOOL wantCaption);
    virtual BOOL AcceptsFloatingFrame(CUIMiniFrameWnd* pFrame);
    virtual BOOL IsSinglePane() const;
    virtual BOOL IsAutoHideAllEnabled() const;
    // 0 no docking here, 2 beside this pane, 3 as a tab; sensitivity -1 is
    // smart docking.
    virtual int ClassifyDropPoint(CPoint point, int sensitivity);
    // Makes this pane a tab of pTarget (or of the tabbed pane holding it);
    // pTabbed receives the tabbed pane. Null when nothing was attached.
    virtual CUIDockingControlBar* AttachAsTab(CUIDockingControlBar* pTarget, int dockMethod, BOOL activate,
                                              CUIDockingControlBar*& pTabbed);
    virtual CUIBaseTabbedBar* CreateTabbedPane();
    virtual BOOL DockBesidePane(CUIDockingControlBar* pTarget, DWORD alignment, CUIRecentContainerSlot* pSlot);
    // Takes the panes of another group (a floating frame's) beside this
    // pane at the alignment.
    virtual BOOL AdoptContainerBars(CUIBarContainerManager* pManager, DWORD alignment, int dockMethod);
    virtual void NotifyAfterDock();
    // On: the pane goes onto a strip of its side (pStrip, or a new one) and
    // the strip is returned; null without an auto-hide dock bar there. Off:
    // the strip's group comes back. AutoHidePane.cpp.
    virtual CUIAutoHideToolBar* SwitchAutoHide(BOOL mode, DWORD alignment, CUIAutoHideToolBar* pStrip,
                                               BOOL animate);
    virtual BOOL IsButtonHiddenWithPane() const;
    virtual BOOL IsSlideOutIdle() const;
    virtual int GetSlideStyle() const;
    virtual void CopyPaneState(const CUIDockingControlBar& source);
    virtual void RecordTabbedPosition();
    virtual void OnCaptionButtonClick(int hitCode);
    virtual void PaintCaption(CDC* pDC, CRect caption);
    virtual void TrackCaptionButtonHover(CPoint point);
    virtual void ResetCaptionButtonStates();
    virtual void CreateCaptionButtons();
    // Auto-hide slides; AutoHidePane.cpp.
    virtual BOOL SlideOutIfMouseLeft();
    virtual BOOL IsSlideFinished(BOOL show);
    virtual void SlideOneStep(BOOL show);
    virtual BOOL RestoreFromAutoHide(CUIDockingControlBar* pFirstPane);
    virtual void Slide(BOOL show, BOOL animate);
    virtual void AttachAutoHideButton(CUIAutoHideToolBar* pStrip, CUIAutoHideButton* pButton);
    virtual void SetHoldOpen(BOOL flag) { holdOpen = flag; }
    // The slide (1, 2) and check (3) timers; TRUE when the timer needs no
    // default handling.
    BOOL HandleAutoHideTimer(UINT_PTR id);
    // A pane whose window ends while auto-hidden takes its button off the
    // strip and its slider out of the auto-hide list.
    void DropAutoHideButton();

    // ---- Non-virtual operations ----
    CUISlider* GetHostSlider() const;
    HWND GetHostSliderHandle() const { return hostSlider; }
    void SetHostSlider(HWND hSlider);
    void LeaveHostSlider();
    // A slider for a pane docked at that side of the frame, holding the
    // pane's group; null when it cannot be made.
    static CUISlider* CreateHostSlider(DWORD alignment, CWnd* pFrame, CRuntimeClass* pSliderClass = nullptr);
    BOOL ReplaceWithBar(CUIDockingControlBar* pBar, int dockMethod, BOOL registerBar);
    CUIPaneCaptionButton* FindCaptionButton(int hitCode) const;
    CUIPaneCaptionButton* EnableCaptionButton(int hitCode, BOOL enabled);
    CUIPaneCaptionButton* FindCaptionButtonAt(CPoint point) const;
    void RedrawCaptionButton(CUIPaneCaptionButton* pButton);
    void RepositionCaptionButtonTips();
    void EnsureCaptionToolTip();
    void RemoveCaptionButtons();
    const std::vector<CUIPaneCaptionButton*>& GetCaptionButtons() const { return captionButtons; }

    // ---- Fields read by the neighbouring docking classes ----
    BOOL HasCaption() const { return hasCaption; }
    BOOL IsCaptionActive() const { return activeCaption; }
    int GetContainerShare() const { return containerShare; }
    void SetContainerShare(int share) { containerShare = share; }
    void EnableAutoHideAll(BOOL enable) { autoHideAllEnabled = enable; }
    const CRect& GetFullRect() const { return fullRect; }
    CRuntimeClass* GetTabbedContainerClass() const { return tabbedContainerClass; }
    void SetTabbedContainerClass(CRuntimeClass* pClass) { tabbedContainerClass = pClass; }
    // The slider the layout reader attached the pane to; only the reader
    // sets and reads it.
    HWND GetLoadedSlider() const { return loadedSlider; }
    void SetLoadedSlider(HWND hSlider) { loadedSlider = hSlider; }
    BOOL IsDragArmed() const { return dragArmed; }
    int GetHotButton() const { return hotButton; }
    int GetPressedButton() const { return pressedButton; }
    // The caption buttons' tooltip, made now if the mouse has not come over
    // the pane yet (see EnsureCaptionToolTip).
    CToolTipCtrl& GetCaptionToolTip()
    {
        EnsureCaptionToolTip();
        return toolTip;
    }
    CUIAutoHideButton* GetAutoHideButton() const { return autoHideButton; }
    CUIAutoHideToolBar* GetAutoHideStrip() const { return autoHideStrip; }

    // The system drag distance a caption drag must pass before the pane
    // tears off (SM_CXDRAG, SM_CYDRAG), read when the first pane is made.
    static CSize GetDragDistance();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    // Any of the caption and borders (the window less its client area) in
    // the area, given in screen coordinates.
    BOOL NonClientPartIn(HRGN screenArea) const;
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    // Answers the caption buttons' tooltip requests, ANSI and wide.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    DECLARE_MESSAGE_MAP()

    // The dock manager of the frame the pane belongs to (the owner of its
    // mini frame when floating), or null.
    CUIFrameDockManager* FindFrameDockManager() const;
    // The menu button's context menu, opened under the button.
    void ShowCaptionMenu(CUIPaneCaptionButton* pButton);
    // The pin button with Ctrl held: the whole group goes into auto-hide.
    void AutoHideGroup();
    // The close button: asks the top-level frame, then closes.
    void CloseFromCaption();
    BOOL AnswerCaptionTip(NMHDR* pHeader, LRESULT* pResult);

    // Members, in declaration order of the class.
    BYTE dragArmed;
    BYTE movedIn;
    int captionHeight;
    BOOL hasCaption;
    BOOL activeCaption;
    CRect repaintRect;
    int containerShare;
    BOOL autoHideAllEnabled;
    BOOL autoHidden;
    UINT checkTimer;
    UINT slideTimer;
    int slideStep;
    CRect fullRect;
    BOOL sliding;
    BOOL holdOpen;
    BOOL hiding;
    int slideStyle;
    CUIAutoHideButton* autoHideButton;  // not owned
    CUIAutoHideToolBar* autoHideStrip;  // not owned
    std::vector<CUIPaneCaptionButton*> captionButtons;  // owned
    CRuntimeClass* tabbedContainerClass;
    HWND hostSlider;
    HWND loadedSlider;
    int hotButton;
    int pressedButton;
    BOOL captionCapture;
    CToolTipCtrl toolTip;

    static CSize s_dragDistance;
};
