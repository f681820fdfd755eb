// CUIMenuButton: a toolkit push button that drops a popup menu and reports
// the command picked from it. The parent receives WM_COMMAND with the
// button's id (BN_CLICKED) only when a command was chosen, and reads it from
// chosenCommand. The menu stays the caller's.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "ui/looks/Button.h"

class CUIMenuButton : public CUIButton
{
    DECLARE_DYNCREATE(CUIMenuButton)
public:
    CUIMenuButton();
    CUIMenuButton(const CUIMenuButton&) = delete;
    CUIMenuButton& operator=(const CUIMenuButton&) = delete;

    // Shows the menu below the button (right of it with menuOnRight) and
    // waits for the choice; nothing without a menu or while it is open.
    virtual void DropMenu();

    // The base size and room for the arrow.
    CSize MeasureContent(BOOL calculateOnly = FALSE) override;
    // Enter drops the menu too: a command sent without a drop would carry
    // the previous drop's choice.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PaintContent(CDC* dc, const CRect& rect, UINT itemState) override;

    BOOL menuOnRight;
    // A popup menu; owned by the caller.
    HMENU menu;
    // The command picked in the last drop, 0 when none.
    UINT chosenCommand;
    // The button stays drawn pressed while its menu is open.
    BOOL stayPressed;
    // TRUE: the system's popup-menu tracking; FALSE: the toolkit's
    // context-menu manager shows the menu, when there is one.
    BOOL plainTracking;
    BOOL menuOpen;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

    // Pressed-look drop in progress: the release and focus loss only reset
    // the click.
    BOOL HoldsPressedLook() const { return stayPressed && menuOpen && pushed; }

private:
    // Inside the menu's tracking.
    BOOL m_tracking;
};
