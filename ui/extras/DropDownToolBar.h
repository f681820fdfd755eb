// A toolbar button that stands for a whole small toolbar. It shows the
// command chosen last from that toolbar (its image with a small triangle in
// the corner) and runs it on a quick click; held down for half a second it
// drops the toolbar down in a borderless popup, where a choice runs the
// command and makes it the button's new default.
//
// The button keeps the drop-down toolbar's id, not a pointer: the bar may
// be created after the button was loaded, or destroyed while the button
// lives. Each use looks the live bar up; with none the button is a plain
// button that opens nothing.
//
// Stored form (ArchiveState): the base item's fields, then the drop-down
// toolbar's id (32 bits, 0 when none), the name (string) and the default
// image (32 bits).
#pragma once

#include <windows.h>
#include "framework/Frame.h"
#include "framework/String.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

class CUIDropDownFrame;
class CUIDropDownToolbarButton;

// The press timer's id on the parent toolbar. Never a small id: a menu bar
// kills timer 1 at every selection and a popup menu bar runs its pending
// sub-menu on it (the mouse-leave emulation uses 0x4D4C, the calendar 0x4D4E).
const UINT_PTR kDropDownPressTimerId = 0x4D44;
// How long the button must be held before the toolbar drops down, and how
// often the running press checks the toolkit clock.
const DWORD kDropDownPressDelay = 500;
const UINT kDropDownPressTick = 25;
// The toolbar id inside the popup.
const UINT kDropDownInnerBarId = 0xE827;

// The popup's place for a popup of `size` wanted at `wanted` (screen), kept
// inside `workArea`. `button` is the owning button's rectangle on the screen
// (empty without one); `parentBar` the parent toolbar's window rectangle,
// used when that bar is vertical.
struct DropDownPlacementInput
{
    CPoint wanted;
    CSize size;
    CRect workArea;
    CRect button;
    BOOL hasButton = FALSE;
    BOOL verticalParent = FALSE;
    CRect parentBar;
};
CPoint PlaceDropDown(const DropDownPlacementInput& in);

class CUIDropDownToolBar : public CUIToolBar
{
    DECLARE_SERIAL(CUIDropDownToolBar)
public:
    CUIDropDownToolBar();

    // Not customisable: images always load locked.
    BOOL LoadImagesById(UINT mainId, UINT coldId = 0, UINT menuId = 0, BOOL locked = FALSE, UINT disabledId = 0,
                        UINT disabledMenuId = 0) override;
    BOOL LoadFromResourceById(UINT resourceId, UINT coldId = 0, UINT menuId = 0, BOOL locked = FALSE,
                              UINT disabledId = 0, UINT disabledMenuId = 0, UINT mainId = 0) override;
    BOOL LoadImages(const ToolbarImageIds& ids, BOOL locked = FALSE) override;
    BOOL LoadFromResource(UINT resourceId, const ToolbarImageIds& ids, BOOL locked = FALSE) override;

    // The toolbar's button-activation hook: in the popup a choice becomes
    // the owning button's default and its command goes to the owner.
    // Disabled buttons and ids 0 and -1 are ignored.
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    // In the popup, the bar's own mouse input while it holds the capture
    // goes straight to it: the frames' filters for an open popup menu
    // would take it for the menu (the drop-down opened from a menu item).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Takes over the source's image strips, sizes, owner, command routing
    // and a copy of each of its buttons (the popup's toolbar).
    void CopyFromSource(CUIDropDownToolBar& source, CWnd* owner);
    // The popup this bar lies in, or null for a source toolbar.
    CUIDropDownFrame* GetDropDownFrame() const;
    CUIImageStrip* GetImageStripForPainting(BOOL userImage);
    CSize GetLockedImageSize() const { return m_ownImageSize; }
    BOOL IsTrackingMouseLeave() const { return m_trackingLeaveInPopup; }

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CPoint m_lastPopupPoint;
    BOOL m_trackingLeaveInPopup;
    BOOL m_chosen = FALSE;   // a release in the popup chose a button
};

class CUIDropDownFrame : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIDropDownFrame)
public:
    CUIDropDownFrame();
    ~CUIDropDownFrame() override;

    // TRUE when the popup exists; (-1, -1) places it just inside the
    // parent's client area.
    BOOL Create(CWnd* parent, int x, int y, CUIDropDownToolBar* source);

    CUIDropDownToolBar& GetToolBar() { return m_toolbar; }
    CUIDropDownToolbarButton* GetOwningButton() const { return m_owningButton; }
    void SetOwningButton(CUIDropDownToolbarButton* button) { m_owningButton = button; }
    CUIDropDownToolBar* GetSourceToolBar() const { return m_sourceToolbar; }
    CPoint GetPosition() const { return CPoint(m_x, m_y); }
    // The window class name, registered once per process.
    static LPCSTR GetWindowClassName();
    // Sizes the popup around its toolbar and keeps it inside the work area.
    void RecalcPlacement();

    // Fields, in order.
    CUIDropDownToolbarButton* m_owningButton;
    CUIDropDownToolBar m_toolbar;
    CUIDropDownToolBar* m_sourceToolbar;
    int m_x;
    int m_y;
    BOOL m_destroyToolbar;
    CString m_caption;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnDestroy();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    static CString s_className;
};

class CUIDropDownToolbarButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIDropDownToolbarButton)
public:
    CUIDropDownToolbarButton();
    // The button for the toolbar, shown under `name` in lists and menus.
    CUIDropDownToolbarButton(LPCSTR name, CUIDropDownToolBar* toolbar);
    ~CUIDropDownToolbarButton() override;

    // ---- Replaced operations of the item ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    BOOL HandleClick(CWnd* bar, BOOL delay = TRUE) override;
    // The release: the click runs the current command unless the popup
    // opened (or was open).
    BOOL HandleClickUp() override { return CloseDropDown(); }
    void AttachToToolbar(CWnd* parent) override;
    BOOL FillMenuItemText(CUIToolbarButton* menuItem) override { return ExportToMenuItem(menuItem); }
    void OnPopupDestroyed() override;
    BOOL HandleHelpHitTest(CWnd* bar) override { return HandleClick(bar, FALSE); }
    BOOL PrepareCustomizeMenu(CMenu* menu) override { return DisableCustomizeItems(menu); }
    int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected) override;
    BOOL IsDroppedDown() const override { return m_openFrame != nullptr; }
    BOOL GetOwnerFlag() const override;

    // ---- Own operations ----
    virtual BOOL CloseDropDown();
    virtual BOOL ExportToMenuItem(CUIToolbarButton* menuItem);
    virtual BOOL DisableCustomizeItems(CMenu* menu);
    // Makes a command of the drop-down toolbar the current one.
    void SetDefaultCommand(UINT commandId);
    // FALSE without a live drop-down toolbar or when the popup is open.
    BOOL OpenDropDown(CWnd* window = nullptr);

    // The live drop-down toolbar with the kept id, or null.
    CUIDropDownToolBar* GetDropDownToolBar() const;
    UINT GetDropDownToolBarId() const { return m_dropDownToolbarId; }
    const CString& GetName() const { return m_name; }
    CUIDropDownFrame* GetOpenFrame() const { return m_openFrame; }
    CWnd* GetParentToolBar() const { return m_parentToolbar; }
    int GetDefaultImage() const { return m_defaultImage; }
    BOOL IsPressTimerRunning() const { return m_timer != 0; }
    // Called by the popup while it goes away.
    void ForgetFrame() { m_openFrame = nullptr; }
    // Selects this button on a parent menu bar (or none).
    void SelectOnMenuBar(BOOL select);
    // The running press: its tick, and the button whose press runs (at most
    // one in the process).
    static void CALLBACK PressTimerProc(HWND hWnd, UINT message, UINT_PTR id, DWORD time);
    static CUIDropDownToolbarButton* GetPressedButton() { return s_pressed; }

    // Fields after the base item's, in order.
    UINT m_dropDownToolbarId;
    CString m_name;
    CUIDropDownFrame* m_openFrame;
    CWnd* m_parentToolbar;
    UINT_PTR m_timer;
    int m_defaultImage;
    BOOL m_painting;
    BOOL m_defaultIsUserImage;

protected:
    void StopPressTimer();
    BOOL IsOnMenuBar() const;
    BOOL IsInPopupMenu() const;
    void InvalidateOnParent();

    DWORD m_pressStart;
    static CUIDropDownToolbarButton* s_pressed;
};
