// CUIMiniFrameWnd: the floating frame of a bar, a small-caption popup owned
// by the frame the bar docks in, holding one bar. It writes itself into the
// docking layout archive and, after a layout was read, takes its bar back.
// It paints its own caption, border and caption buttons through the look and
// answers WM_NCHITTEST itself; the caption reports HTCLIENT so that the
// frame runs its own move.
//
// MiniFrameWnd.cpp: the held bar, the layout record, sizing and roll-up.
// MiniFrameWndCaption.cpp: the non-client area and the caption buttons.
// MiniFrameWndMenu.cpp: the toolbar options menu and the caption's context
// menu. MiniFrameWndMove.cpp: moving, and docking on the way or on the drop.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/docking/DragPreview.h"

class CArchive;
class CUIFrameDockManager;
class CUIPaneCaptionButton;
class CUIToolBar;
class CUISmartDockingController;
class CUIDockingControlBar;

// Posted to a floating frame after its only bar was shown or hidden; the
// frame closes itself when it holds no visible bar.
UINT GetCheckEmptyMiniFrameMessage();

class CUIControlBar;

// A bar that is a tab of a tabbed pane leaves it for pNewParent: the tabbed
// pane drops its tab, the bar gets its own caption back and is shown.
void TakeBarOutOfTabbedPane(CUIControlBar* pBar, CWnd* pNewParent);

// Caption-button flags of a floating frame.
enum UIMiniFrameButtons
{
    UIMF_BUTTON_PIN = 0x01,
    UIMF_BUTTON_CLOSE = 0x02,
    UIMF_BUTTON_MENU = 0x04,
    UIMF_BUTTON_OPTIONS = 0x10,
};

class CUIMiniFrameWnd : public CMiniFrameWnd
{
    DECLARE_SERIAL(CUIMiniFrameWnd)
public:
    CUIMiniFrameWnd();
    ~CUIMiniFrameWnd() override;

    // The frame's layout record (see MiniFrameWnd.cpp). Loading creates the
    // window, hidden, with the frame being loaded as owner; a window that
    // cannot be created throws the archive's generic error.
    void Serialize(CArchive& ar) override;

    // The frame whose docking layout is being read: the owner of every
    // floating frame a layout record creates.
    static CFrameWnd* GetFrameBeingLoaded();
    static void SetFrameBeingLoaded(CFrameWnd* pFrame);

    // rect: the frame's window rectangle (screen); pOwnerFrame its owner.
    virtual BOOL CreateFloating(const CRect& rect, CWnd* pOwnerFrame);
    // WS_POPUP is added to the style. With a parent, the parent must be a
    // frame with a dock manager, which the frame registers with. FALSE
    // leaves no window, and the object to the caller.
    virtual BOOL CreateFrame(LPCSTR title, DWORD style, const CRect& rect, CWnd* pParent);
    virtual BOOL CreateFrameWithStyles(DWORD exStyle, LPCSTR title, DWORD style, const CRect& rect, CWnd* pParent);

    // Starts a move under the mouse capture; windowToDestroy (a frame left
    // behind by a tear-off) is destroyed when the move ends.
    void BeginMove(HWND windowToDestroy = nullptr);
    // Tells the held bar; at the end destroys the windows left behind.
    void SetMovingState(BOOL moving);
    virtual void StoreRecentFloatingRect();
    // The end of an outline or smart drag (or of an immediate dock while
    // moving); handled is set when the frame may be gone. The bar that
    // docked, or null.
    virtual CUIBaseControlBar* DropFrame(BOOL& handled);
    virtual CUIBaseControlBar* DockBarAtCursor(BOOL& docked);
    virtual BOOL IsDockTargetUnderCursor();
    // FALSE: the frame must not move further (it may be gone).
    virtual BOOL NotifyOwnerFrameOfMove();
    // One forced outline step (a tab dragged out of its strip).
    void RefreshDragPreview();
    CUIDragPreview& GetDragPreview() { return dragPreview; }
    BOOL IsDragStarted() const { return dragStarted; }
    // The pressed button loses its pushed look (and the capture), the hot
    // one its hot look; both are repainted.
    void ResetCaptionButtonStates();
    virtual BOOL CanCloseFrame();
    virtual void CloseFrame();
    void DockBarBack();
    CUIPaneCaptionButton* FindCaptionButton(UINT hitTest) const;
    // The existing button with that hit code, or a new right-aligned one at
    // the head of the list (25 makes the options drop button).
    virtual CUIPaneCaptionButton* AddCaptionButton(UINT hitCode);
    // Deletes every caption button and clears the flags.
    void RemoveCaptionButtons();
    void LayoutCaptionButtons();
    void RebuildCaptionButtonTips();
    void RepositionCaptionButtonTips();
    // The button under a screen point (mirrored in a right-to-left frame).
    CUIPaneCaptionButton* HitTestCaptionButton(CPoint screen) const;
    virtual int TrackCaptionButtonHover(int x, int y);
    void RedrawCaptionButton(CUIPaneCaptionButton* pButton);
    int GetCaptionButtonsWidth() const;
    // Toolbar customisation blocks every frame but a toolbar's.
    BOOL IsBlockedByCustomizeMode() const;
    // Widths of the left, top, right and bottom borders: 3 around a
    // toolbar, the system sizing frame around anything else.
    virtual void GetBorderSize(CRect& border) const;
    // Window coordinates.
    virtual void GetCaptionRect(CRect& caption) const;
    virtual CString GetCaptionText() const;
    virtual void CalcMinTrackSize(CSize barMinimum, MINMAXINFO* pInfo) const;
    virtual void RecalcCaptionHeight();
    virtual void PaintFrameBorder(CDC* pDC);
    virtual void PaintCaptionButtons(CDC* pDC);
    virtual void DockToRecentPosition();
    virtual BOOL IsCursorOverFrame() const;
    virtual BOOL ShouldRollUp() const;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    HWND GetCaptionToolTip() const { return tooltip; }
    BOOL IsCaptionActive() const { return captionActive; }
    const std::vector<CUIPaneCaptionButton*>& GetCaptionButtons() const { return captionButtonList; }
    virtual int GetBarCount() const;
    // The held bar, null when it is gone.
    virtual CWnd* GetFirstBar() const;
    CWnd* GetBar() const { return GetFirstBar(); }
    // The frame fits the held bar's layout size (SizeToContent), places the
    // bar over its client area and remembers its window rectangle.
    virtual void RecalcFrameLayout();
    void RecordBarPosition();
    static void RedrawAllMiniFrames();
    // Lets the bar go. A frame left empty destroys itself at once with
    // destroyWhenEmpty, else it posts itself the check-empty message, which
    // hides it (hideWhenEmpty: a drag that goes on still needs the window)
    // or destroys it.
    virtual void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL destroyWhenEmpty = FALSE,
                                 BOOL hideWhenEmpty = FALSE);
    // Takes the bar in: title, icons, floating-bar index, caption buttons
    // and the roll-up timer when the bar asks for it.
    virtual void SetDockedBar(CUIBaseControlBar* pBar);
    // pOld's place goes to pNew (null: no bar); the index follows.
    virtual void ReplaceDockedBar(CUIBaseControlBar* pOld, CUIBaseControlBar* pNew);
    // The held bar's AcceptsBar, asked about this frame's bar.
    virtual BOOL IsDockableTo(CUIBaseControlBar* pTarget) const;
    // Nothing in a single-bar frame; a multi-pane frame shows or hides its
    // panes' own captions.
    virtual void UpdatePaneCaptions();
    virtual void RecordPanePlacement(CUIBaseControlBar* pPane);
    virtual void RecordPanePlacementBeside(CUIBaseControlBar* pPane, CUIBaseControlBar* pOther);
    virtual void ShowPane(CUIBaseControlBar* pPane, BOOL show);
    // Moves the window by (dx, dy), repainting.
    virtual void MoveBy(int dx, int dy);
    // The held bar's docking mode; without a bar the library-wide one.
    virtual DWORD GetDockingMode() const;
    // The client area takes the held bar's horizontal, unstretched layout
    // size; the frame keeps its position.
    virtual void SizeToContent();
    // The held bar over the whole client area, redrawn at once.
    virtual void AdjustLayout();
    // Roll-up, for bars whose behaviour flags ask for it (0x10): timer 5
    // checks every 250 ms whether the cursor left the frame (the frame
    // shrinks to its caption) or came back (it unrolls); the pin button
    // keeps it open.
    virtual void StartRollUpIfAllowed();
    virtual void StopRollUpIfNotAllowed();
    virtual void CheckRollUp();
    BOOL IsRolledUp() const { return rolledUp; }
    BOOL IsPinned() const { return pinState != 0; }
    // The options menu of a floating toolbar (hit code 25): "Add or Remove
    // Buttons" for the toolbar and its customise command.
    virtual void ShowToolbarOptionsMenu(int hitCode);
    // The floating toolbar whose options menu pPopup is, or null.
    static CUIToolBar* GetOptionsMenuToolbar(CWnd* pPopup);
    // Forgets the held bar unless it is a live window with a control id
    // other than -1 (a tabbed pane without an id counts while it has tabs).
    virtual void ValidateDockedBar();
    // The held bar's own registry state, with (profile, index, -1); TRUE
    // without a bar.
    virtual BOOL SaveBarsState(LPCSTR profileName, int index);
    virtual BOOL LoadBarsState(LPCSTR profileName, int index);
    // After a layout was read: takes the bar of the loaded id back (floating
    // it first when it is docked) and shows the frame as it was saved; a
    // frame whose bar cannot be found or cannot float destroys itself.
    virtual void ReattachBarsAfterLoad(CUIFrameDockManager* pDockManager);
    // Builds the caption buttons the flags ask for (UIMF_BUTTON_*; close
    // only for a bar that can close), their tooltips and their layout.
    virtual void RebuildCaptionButtons(DWORD flags);
    // Tear-off placement accepts the frame where it was created.
    BOOL TrackTearOffPlacement(CWnd* pSourcePopup);
    static void UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add);
    static CUIBaseControlBar* FindFloatingBar(UINT id);
    static CUIBaseControlBar* FindFloatingBarById(UINT id) { return FindFloatingBar(id); }
    static const std::vector<CUIMiniFrameWnd*>& GetAllMiniFrames();

    // What the dock manager's hit tests and hover-to-dock ask of a floating
    // frame. A frame holding one bar answers them from that bar.
    // The held bar when the screen point lies in its window (and it is
    // visible, or visibleOnly is 0).
    virtual CUIBaseControlBar* FindBarAtPoint(int x, int y, int ignored, BOOL visibleOnly);
    // Caption hit test (HTCAPTION over the caption, HTCLIENT inside).
    virtual int HitTestCaption(int x, int y, BOOL moveTest);
    // 1 when the held bar's window is visible.
    virtual int GetVisibleBarCount() const;
    virtual CWnd* GetFirstVisibleBar() const;
    // Where a dragged bar would go among the frame's panes; empty for a
    // single-bar frame.
    virtual void FindDropPlaceInFrame(CUIBaseControlBar* pBar, CPoint point, CRect& rect, int& tab,
                                      CUIBaseControlBar*& pTarget);
    // The held bar's tab answer; FALSE without a bar.
    virtual BOOL CanBarsBeTabbed() const;
    // Docks the held pane at the cursor while the frame moves:
    // kind 1 beside the target (or at an edge), 2 as its tab; 0 docked, 1
    // refused.
    virtual int DockWhileMoving(int kind, CUIBaseControlBar* pTarget, int dockMethod);
    // The bar records its position, then the frame fits it.
    virtual void OnBarLayoutChanged();
    // Nothing to arrange in a single-bar frame.
    virtual void RepositionPanes();
    int GetCaptionHeight() const { return captionHeight; }
    // Timer 4 re-enters the owner's hover-to-dock check while the
    // frame is moved; starting kills a running one first.
    void StartDockCheckTimer(UINT period);
    void StopDockCheckTimer();

    void RecalcLayout(BOOL bNotify = TRUE) override;
    void PostNcDestroy() override;

    HWND ownerFrame;
    int dockingHighlight;  // 0 none, 1, 2
    int pinState;
    CRect rememberedRect;  // screen
    BOOL beingMoved;
    CPoint dragOrigin;     // cursor, screen
    BOOL dragStarted = FALSE;  // the cursor left the move start point
    int immediateDockMethod = 0;  // 0 none, 1 beside, 2 as a tab
    CUIBaseControlBar* immediateTarget = nullptr;
    HWND windowToDestroy = nullptr;  // destroyed when the move ends
    CUIDragPreview dragPreview;
    int captionHeight;
    HWND barWindow;
    DWORD captionButtons;  // UIMF_BUTTON_* requested
    int loadedBarId;       // the bar id of the layout record, 0 none
    DWORD loadedStyle;     // the style of the layout record (with WS_VISIBLE as saved)

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCheckEmptyMiniFrame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSizing(UINT side, LPRECT pRect);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

protected:
    DECLARE_MESSAGE_MAP()
    void EndMove();
    CUIFrameDockManager* GetOwnerDockManager() const;
    // Destroys the window without deleting the object.
    void DestroyHalfLoadedWindow();
    // The record's nine fields without the window (the multi-pane frame
    // writes its own data after them).
    void SerializeFrameFields(CArchive& ar);
    CPoint lastMoveCursor;
    BOOL deleteOnNcDestroy;

    // Newest first: the order of layout, hit testing and tooltip ids.
    std::vector<CUIPaneCaptionButton*> captionButtonList;
    int pressedButton;     // hit code, 0 none
    int hotButton;         // hit code, 0 none
    CRect buttonRepaintRect; // window coordinates; WM_NCPAINT clips to it while set
    BOOL captionActive;
    BOOL skipNextMouseMove;
    HWND tooltip;
    int minTrackWidth;
    int minTrackHeight;
    UINT_PTR rollUpTimer;  // 0 while not running
    BOOL rolledUp;
    int unrolledHeight;    // the window height before the frame rolled up
    BOOL hideWhenEmpty;    // the last hideWhenEmpty given to RemoveDockedBar
    HWND focusToRestore;   // had the focus before a floating toolbar's frame took it
    // The options menu last opened by a floating frame, and that frame.
    static HWND s_optionsMenuPopup;
    static HWND s_optionsMenuFrame;

    void OnNcCalcSizeMessage(NCCALCSIZE_PARAMS* pParams);
    void OnNcPaintMessage();
    LRESULT OnNcHitTestMessage(CPoint point);
    BOOL OnSetCursorMessage(UINT hitCode);
    BOOL OnCaptionTipText(NMHDR* pHeader, LRESULT* pResult);
    void CreateCaptionTooltip();
    // Active while the focus is in the frame.
    void UpdateCaptionActive();
    // The NC and caption-button messages; FALSE leaves the message to the
    // frame's usual handling.
    BOOL HandleCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Every message but the check-empty one and WM_LBUTTONUP.
    LRESULT DispatchFrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The button and move handling of the release, then a caption button's
    // menu when the click was on one.
    LRESULT OnLButtonUpMessage(WPARAM wParam, LPARAM lParam);
    // WM_CHAR (Esc) and WM_MOVING of a move; MiniFrameWndMove.cpp.
    BOOL HandleMoveMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Esc in outline mode and WM_CANCELMODE: the move ends and the frame
    // stays floating where it was before the move.
    void AbortMove();
    // One move step after the drag started (MiniFrameWndMove.cpp).
    void MoveStep(DWORD mode, CPoint cursor, CUIFrameDockManager* pManager);
    // Smart docking: the pane a drop here would join as a tab, or null (the
    // markers and the central group are then set for the cursor).
    CUIBaseControlBar* FindSmartTabTarget(CPoint cursor, CUIFrameDockManager* pManager,
                                          CUISmartDockingController* pController);
    void PlaceCentralGroupFor(CPoint cursor, CUIDockingControlBar* pTarget, CUIBaseControlBar* pDragged,
                              CUIFrameDockManager* pManager, CUISmartDockingController* pController);
};
