// CUIMiniFrameWnd: the floating frame of a bar, a small-caption popup owned
// by the frame the bar docks in, holding one bar. It writes itself into the
// docking layout archive and, after a layout was read, takes its bar back.
// It paints its own caption, border and caption buttons through the look and
// answers WM_NCHITTEST itself; the caption reports HTCLIENT so that the
// frame runs its own move. Roll-up and the drop-while-moving decisions are
// not built yet: the frame docks its bar through the bar's own drag code.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

class CArchive;
class CUIFrameDockManager;
class CUIPaneCaptionButton;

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

    void BeginMove(BOOL flag = TRUE);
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
    void RecalcFrameLayout();
    void RecordBarPosition();
    static void RedrawAllMiniFrames();
    virtual void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE);
    virtual void SetDockedBar(CUIBaseControlBar* pBar);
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
    // Only records the flags until the frame draws caption buttons.
    virtual void RebuildCaptionButtons(DWORD flags);
    // Tear-off placement accepts the frame where it was created.
    BOOL TrackTearOffPlacement(CWnd* pSourcePopup);
    static void UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add);
    static CUIBaseControlBar* FindFloatingBar(UINT id);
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
};
