// CUIPopupMenu: the window of a drop-down menu. A borderless mini frame
// that never takes the activation and holds one CUIPopupMenuBar with the
// items; around it the placement on the screen, the drop shadow, the
// opening animation, scroll buttons for long menus, a logo strip, a
// tear-off caption, the chain of open popups and the link to the frame.
//
// Timers of the popup window: 1 animation, 2 scrolling.
#pragma once

#include <windows.h>
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/frame/PopupMenuBar.h"

class CUIToolbarMenuButton;
class CUIControlBar;
class CUIToolBar;

// What a popup asks of the frame it belongs to. The toolkit's frames
// implement it (their frame helper records the active popup); for any
// other frame the popup records itself as the active popup and clears it
// when it closes.
class CUIPopupMenuHost
{
public:
    virtual ~CUIPopupMenuHost() {}
    // Before a popup shows, and with null when no popup is open any more;
    // FALSE refuses the popup.
    virtual BOOL ShowPopupMenu(CUIPopupMenu* popup) = 0;
    // A popup window is being destroyed.
    virtual void OnClosePopupMenu(CUIPopupMenu* popup) = 0;
    // Asked by menu rows before they paint their image; TRUE: drawn.
    virtual BOOL OnDrawMenuImage(CDC*, CUIToolbarButton*, const CRect&) { return FALSE; }
    virtual void OnDrawMenuLogo(CDC*, CUIPopupMenu*, const CRect&) {}
    // FALSE refuses a torn-off bar.
    virtual BOOL OnTearOffMenu(CUIPopupMenu*, CUIControlBar*) { return TRUE; }
};
// The host of a frame, null when it is none.
CUIPopupMenuHost* GetPopupMenuHost(CWnd* frame);

// What a popup uses of the menu-layout cache of the customisation services
// (a customised layout kept per menu handle); none installed: every popup
// is built from its menu.
class CUIMenuLayoutSource
{
public:
    virtual ~CUIMenuLayoutSource() {}
    virtual BOOL RestoreMenuBar(HMENU menu, CUIToolBar* bar) = 0;
};
CUIMenuLayoutSource* GetMenuLayoutSource();
CUIMenuLayoutSource* SetMenuLayoutSource(CUIMenuLayoutSource* source);

// Placement codes: where a popup lies relative to its anchor.
enum PopupPlacementCode
{
    PopupPlaceFree = 0,
    PopupPlaceBelow = 1,
    PopupPlaceAbove = 2,
    PopupPlaceRight = 3,
    PopupPlaceLeft = 4,
};

enum PopupAnimation
{
    PopupAnimationNone = 0,
    PopupAnimationUnfold = 1,
    PopupAnimationSlide = 2,
    PopupAnimationFade = 3,
};

// Everything the placement reads, in screen coordinates.
struct PopupPlacementInput
{
    CRect workArea;
    CPoint anchor;            // top-left, or top-right in right-to-left layout
    CSize size;               // menu size without shadow
    int code = 0;             // the opener's placement code
    BOOL rightToLeft = FALSE;
    BOOL rightAligned = FALSE;
    BOOL subMenu = FALSE;     // opened from an item of another popup
    CRect parentPopup;        // that popup's window rectangle
    BOOL barItem = FALSE;     // opened from an item of a bar that is not a popup
    BOOL verticalMenuBarItem = FALSE;
    BOOL horizontalMenuBarItem = FALSE;
    CRect item;               // the opening item's rectangle
    int rowHeight = 0;        // the bar's row height
    int border = 0;           // the look's popup border size
    int animation = PopupAnimationNone;
};

struct PopupPlacement
{
    CPoint anchor;
    int height = 0;
    int code = 0;
    BOOL scrollable = FALSE;
    BOOL unfoldRight = TRUE;
    BOOL unfoldDown = TRUE;
};

// The placement rules: flipping beside the parent popup or the item,
// pushing inside the work area, above the item, and cutting to a scrollable
// height.
PopupPlacement PlacePopup(const PopupPlacementInput& in);

// Milliseconds since some fixed point; the animation reads it through this
// so that tests can drive it.
typedef DWORD (*PopupClockProc)();
PopupClockProc SetPopupClock(PopupClockProc clock);
// The clock's current reading.
DWORD ReadPopupClock();

class CUIPopupMenu : public CMiniFrameWnd
{
    DECLARE_SERIAL(CUIPopupMenu)
public:
    CUIPopupMenu();
    CUIPopupMenu(CWnd* ownerPage, LPCSTR caption);
    ~CUIPopupMenu() override;

    // ---- Virtual operations, in slot order ----
    virtual CUIPopupMenuBar* GetItemsBar() { return &m_bar; }
    virtual BOOL IsCommandInProgress() const { return ItemsBar().IsCommandInProgress(); }
    virtual BOOL IsSettled() const { return m_animationFinished && m_scrollDirection == 0; }
    virtual BOOL InsertRecentFiles();
    virtual BOOL TearOff(CPoint point);
    virtual CUIToolBar* CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name);
    virtual BOOL CreateAndShow(CWnd* opener, int x, int y, HMENU menu, BOOL lockedBar = FALSE,
                               BOOL ownMessage = FALSE);

    // ---- Items ----
    int InsertItem(const CUIToolbarButton& item, int index = -1);
    int InsertSeparator(int index = -1);
    int GetItemCount() const { return ItemsBar().GetButtonCount(); }
    CUIToolbarButton* GetItem(int index) const { return ItemsBar().GetButton(index); }
    // The bar that holds the items: the popup's own, or a derived popup's
    // (a colour popup's colour bar).
    CUIPopupMenuBar& ItemsBar() const { return *const_cast<CUIPopupMenu*>(this)->GetItemsBar(); }
    BOOL RemoveItem(int index);
    void RemoveAllItems();

    // ---- Chain and frame ----
    void CloseMenu(BOOL restoreFocus = FALSE);
    static BOOL AnnounceToFrame(CFrameWnd* frame, CUIPopupMenu* popup);
    CUIPopupMenu* GetParentPopupMenu() const;
    BOOL HasParentButton() const { return m_parentButton != nullptr; }
    CUIToolbarMenuButton* GetParentButton() const { return m_parentButton; }
    void SetParentButton(CUIToolbarMenuButton* button) { m_parentButton = button; }
    // A press on the item that opened the popup. The popup closes only when
    // it has already been shown to a press there: one that opened under
    // the pointer passing over the bar (or for a key) an instant before
    // the press that meant to open it stays open, as the platform's menu
    // bar keeps it; the next press there closes it. Nothing closes while a
    // command of the popup runs.
    void OnOpenerPressed();
    // The popup opened for a press on its item.
    void NoteOpenedByPress() { m_openerPressed = TRUE; }
    CUIToolBar* GetOpeningToolBar() const;
    CUIToolbarMenuButton* GetHighlightedMenuItem();
    void WriteBackEditedItems();
    BOOL NotifyOwnerPage(BOOL open);
    BOOL PostCommandToMessageWindow(UINT commandId);
    // The frame the popup talks to: the override, else its top-level frame.
    CFrameWnd* GetPopupFrame() const;

    // 4 outside, 3 logo strip, 1 right shadow, 2 bottom shadow, 5 tear-off
    // caption, 0 the menu.
    int HitTestArea(CPoint screenPoint) const;
    void RefreshShadow(const CRect* screenRect = nullptr);
    static void RefreshAllShadows(const CRect& screenRect);
    void SuspendRecentlyUsedMode();
    BOOL IsRecentlyUsedSuspended() const { return m_suspendedRecentlyUsed; }
    // How the items are listed: 2 a normal menu, 1 a toolbar-options list,
    // 0 a toolbar's button list with a check column (the looks widen the
    // image gutter for it).
    int GetColumnMode() const { return m_columnMode; }
    void SetColumnMode(int mode) { m_columnMode = mode; }
    // A popup that casts no shadow, whatever the menu-shadow option says;
    // its bar button then casts none either.
    BOOL IsShadowSuppressed() const { return m_shadowSuppressed; }
    void SuppressShadow(BOOL on) { m_shadowSuppressed = on; }
    void ShowAllItems();
    void RecalcPlacement();
    BOOL UpdateScrollLayout(BOOL force = FALSE);

    // ---- Fields the opener and the frame set or read ----
    void SetPlacementCode(int code) { m_placementCode = code; }
    int GetPlacementCode() const { return m_placementCode; }
    void SetMessageWindow(CWnd* wnd) { m_messageWindow = wnd; }
    CWnd* GetMessageWindow() const { return m_messageWindow; }
    void SetCloseParent(BOOL on) { m_closeParent = on; }
    BOOL GetCloseParent() const { return m_closeParent; }
    void SetOwnsMenuHandle(BOOL on) { m_ownsMenu = on; }
    void SetTrackingMode(BOOL on) { m_trackingMode = on; }
    BOOL IsTrackingMode() const { return m_trackingMode; }
    void SetRightAligned(BOOL on) { m_rightAligned = on; }
    BOOL IsRightAligned() const { return m_rightAligned; }
    void SetLogo(int size, int side)
    {
        m_logoSize = size;
        m_logoSide = side;
    }
    HMENU GetMenuHandle() const { return m_menu; }
    BOOL IsScrollable() const { return m_scrollable; }
    int GetShadowDepth() const { return m_shadowDepth; }
    BOOL IsAnimationFinished() const { return m_animationFinished; }
    CSize GetMenuSize() const { return m_menuSize; }
    CRect GetScrollArea(BOOL up) const { return up ? m_upScroll : m_downScroll; }
    BOOL IsClosing() const { return m_closing; }

    // ---- Class-wide ----
    static int s_animationType;
    static int s_animationInterval;
    // Piece of shared state with the frames: shadows may reach beyond the
    // main window.
    static BOOL s_shadowsBeyondMainWindow;
    static BOOL s_focusOption;
    // The menu bar's switches the popups read (personalised menus, the
    // expanded state of a personalised menu).
    static BOOL s_showAllMode;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    void PaintFrame(CDC* dc);
    void PaintAnimated(CDC* dc);
    void RenderMenuPicture();
    void PaintScrollButton(CDC* dc, const CRect& rect, BOOL up, BOOL active);
    void CheckShadowFits(BOOL keepSize);
    void DeleteShadowPictures();
    void AdvanceAnimation();
    void StartScrolling(int direction);
    void ScrollHighlightedIntoView();
    CRect GetMenuRect() const;
    CUIPopupMenuHost* GetHost() const;
    // Keeps the screen under the window-to-be; the shadow and the unrevealed
    // part of an animation show it.
    void CaptureScreenBehind();
    // The user tools take the place of the tools manager's placeholder.
    void InsertUserTools();
    static DWORD CurrentTick();

    BOOL m_closeParent;
    CWnd* m_messageWindow;
    CUIToolbarMenuButton* m_parentButton;
    // A press on the opening item has reached the popup (see OnOpenerPressed).
    BOOL m_openerPressed;
    int m_placementCode;
    CUIPopupMenuBar m_bar;
    HMENU m_menu;
    CPoint m_anchor;
    CPoint m_requestedAnchor;
    CSize m_menuSize;
    int m_visibleBarHeight;
    BOOL m_ownsMenu;
    BOOL m_trackingMode;
    BOOL m_rightAligned;
    BOOL m_shadowPainted;
    BOOL m_closing;
    int m_itemWidthLimit;
    int m_logoSize;
    int m_logoSide;
    CWnd* m_ownerPage;
    CString m_caption;
    CSize m_animatedSize;
    BOOL m_unfoldRight;
    BOOL m_unfoldDown;
    BOOL m_animationFinished;
    BOOL m_animated;
    BOOL m_scrollable;
    CRect m_upScroll;
    CRect m_downScroll;
    int m_scrollDirection;
    int m_scrollButtonHeight;
    int m_fadeStep;
    int m_shadowDepth;
    CBitmap m_menuPicture;
    CBitmap m_screenPicture;
    CBitmap m_fadePicture;
    CBitmap m_shadowRight;
    CBitmap m_shadowBottom;
    BOOL m_tearOffDragPending;
    BOOL m_tearOffCaptionHot;
    CRect m_tearOffCaption;
    HWND m_toolTip;
    BOOL m_suspendedRecentlyUsed;
    BOOL m_savedRecentlyUsed;
    BOOL m_inRecalc;
    BOOL m_creating = FALSE;
    BOOL m_holdsToolTips = FALSE;  // this menu holds the thread's tooltips back
    BOOL* m_destroyedFlag;
    int m_animationType = PopupAnimationNone;
    int m_columnMode = 2;
    BOOL m_shadowSuppressed = FALSE;

    static DWORD s_lastAnimationTick;
};
