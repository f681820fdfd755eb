// CUIPopupMenuBar: the toolbar inside every popup menu window. Its items
// are CUIToolbarMenuButton rows built from a menu handle, laid out as
// full-width rows in one or more columns; they open their sub-menus after
// the system's menu show delay and close them after the same delay, and
// run their commands through the popup's message window or the bar's
// owner. Personalised menus leave rarely used commands out; a palette
// popup lays its items out as a grid of image buttons.
//
// Timers of the bar window: 1 opens the pending sub-menu, 2 closes the
// pending one. The mouse-leave emulation uses an id of its own.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Collections.h"
#include "ui/frame/ToolBar.h"

class CUIPopupMenu;
class CUIToolbarMenuButton;

// "MenuShowDelay" as the menus use it: a decimal number capped at 5000
// (unsigned, so a negative value also gives 5000); a missing value gives
// 500. Digits are read as far as they go.
int ParseMenuShowDelay(LPCSTR value);

class CUIPopupMenuBar : public CUIToolBar
{
    DECLARE_SERIAL(CUIPopupMenuBar)
public:
    CUIPopupMenuBar();
    ~CUIPopupMenuBar() override;

    enum TimerId
    {
        timerOpenSubmenu = 1,
        timerCloseSubmenu = 2,
    };

    BOOL BuildFromMenu(HMENU menu, BOOL showAll);
    HMENU CreateMenuFromItems() const;
    // The status line's idle text, where the menu's prompts went.
    void ShowMenuIdlePrompt();
    void InvokeMenuCommand(UINT commandId, CUIToolbarButton* item);
    void ScheduleSubmenuOpen(CUIToolbarMenuButton* item, int delayFactor = 1);
    void CloseSubmenuNow();
    void CancelPendingClose();
    void SetCommandInProgress(BOOL on);
    // The first bar of the chain (parent popups, then the bar that opened
    // the outermost popup) whose client area holds the screen point.
    CUIToolBar* FindBarAtPoint(CPoint screenPoint) const;
    virtual CSize GetItemImageSize() const;

    // ---- Replaced operations of the toolbar ----
    void AdjustLayout() override;
    CSize CalcButtonsSize(BOOL vertical) override;
    void SetButtonStyle(int index, UINT style) override;
    void FillBackgroundHook(CDC* dc) override;
    void SetSelectedButton(int index) override;
    CWnd* GetCommandTarget() const override;
    void LayoutButtons() override;
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    BOOL HighlightsDisabledItems() const override { return FALSE; }
    void PaintSeparator(CDC* dc, const CRect& rect, BOOL horizontal) override;
    BOOL HandleMenuKey(UINT virtualKey) override;
    void GetButtonFullRect(const CUIToolbarButton* item, CRect& rect, BOOL horizontal) const override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    BOOL SetTextFromResource(CUIToolbarButton* item) override;
    INT_PTR HitTestForTooltip(CPoint point, TOOLINFOA* ti) const override;
    // Customise mode: the popup is a drop target and an editable list.
    void PaintInsertionMark(CDC* dc) override;
    DROPEFFECT TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int FindInsertionPoint(CPoint point, CRect& markRect) override;
    CUIToolbarButton* CreateDroppedButton(COleDataObject* data) override;
    BOOL PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu) override;

    // ---- State ----
    CUIPopupMenu* GetPopup() const;
    // The popup whose items opened this popup, or null.
    CUIPopupMenu* GetParentPopup() const;
    UINT GetDefaultCommand() const { return m_defaultCommand; }
    BOOL AreAllItemsShown() const { return m_allItemsShown; }
    const std::vector<int>& GetColumnEdges() const { return m_columnEdges; }
    int GetFirstVisibleRow() const { return m_firstVisibleRow; }
    void SetFirstVisibleRow(int row) { m_firstVisibleRow = row; }
    BOOL IsCommandInProgress() const { return m_commandInProgress; }
    BOOL IsTrackingMode() const { return m_trackingMode; }
    void SetTrackingMode(BOOL on) { m_trackingMode = on; }
    void SetPaletteMode(BOOL on, int rows)
    {
        m_paletteMode = on;
        m_paletteRows = rows < 1 ? 1 : rows;
    }
    BOOL IsPaletteMode() const { return m_paletteMode; }
    void SetItemWidthLimit(int limit) { m_itemWidthLimit = limit; }
    int GetItemWidthLimit() const { return m_itemWidthLimit; }
    void SetImagesSource(CUIToolBar* bar) { m_imagesSource = bar; }
    CUIToolBar* GetImagesSource() const { return m_imagesSource; }
    CUIToolbarMenuButton* GetPendingOpen() const { return m_pendingOpen; }
    CUIToolbarMenuButton* GetPendingClose() const { return m_pendingClose; }
    // The command of a left-out item with that upper-case mnemonic, 0 none.
    UINT FindHiddenMnemonic(char upperChar) const;
    BOOL CanScrollUp() const { return m_firstVisibleRow > 0; }
    BOOL CanScrollDown(int visibleHeight) const;
    void SetLocked(BOOL locked) { m_locked = locked; }
    // The looks leave the image gutter out of a bar that asks so.
    void SetNoImageGutter(BOOL on) { m_noImageGutter = on; }
    BOOL HasNoImageGutter() const { return m_noImageGutter; }

    // ---- Class-wide ----
    // The delay in milliseconds, read from the registry by the first bar.
    static int GetMenuShowDelay();
    // Makes the next bar read the registry again (tests).
    static void ResetMenuShowDelay() { s_menuShowDelay = -1; }
    static int GetLastChosenIndex() { return s_lastChosenIndex; }
    // The command chosen from a tracking popup, kept for the context-menu
    // manager that tracks it.
    static UINT GetTrackedCommand() { return s_trackedCommand; }
    static void ResetTrackedCommand() { s_trackedCommand = 0; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    // "&Text" and "Image &and Text" of the button menu: the command joins or
    // leaves the commands shown without image.
    afx_msg void OnTextOnly();
    afx_msg void OnImageAndText();

protected:
    DECLARE_MESSAGE_MAP()
    void ChangeHot(int index);
    // Forwards a mouse message to the bar of the chain under the point.
    BOOL ForwardToBarAt(UINT message, UINT flags, CPoint clientPoint);
    CUIToolbarMenuButton* MenuItemAt(int index) const;
    CUIToolBar* GetOpeningBar() const;
    BOOL OfferToOptionsButton(CUIPopupMenu* popup, CUIToolbarButton* item);
    void FollowPointer(UINT nFlags, CPoint point);

    CUIToolBar* m_imagesSource;
    UINT m_defaultCommand;
    CUIToolbarMenuButton* m_pendingOpen;
    CUIToolbarMenuButton* m_pendingClose;
    BOOL m_awaitingButtonDown;
    BOOL m_ignoreNextMove;
    CPoint m_cursorAtCreate;
    int m_firstVisibleRow;
    int m_separatorIndents[2];
    BOOL m_allItemsShown;
    int m_itemWidthLimit;
    std::vector<int> m_columnEdges;
    CMap<UINT, UINT, UINT, UINT> m_hiddenMnemonics;
    BOOL m_commandInProgress;
    BOOL m_trackingMode;
    BOOL m_acceptButtonUp;
    BOOL m_paletteMode;
    int m_paletteRows;
    BOOL m_indentsComputed;
    BOOL m_noImageGutter = FALSE;

    static int s_menuShowDelay;
    static int s_lastChosenIndex;
    static UINT s_trackedCommand;
};
