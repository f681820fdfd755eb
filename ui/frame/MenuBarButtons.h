// The menu bar's items for a maximised document window: its system-menu
// icon at the start of the bar (a menu item that drops the window's system
// menu) and its minimise, restore and close buttons at the end.
#pragma once

#include <windows.h>
#include "ui/frame/MenuButton.h"

class CUIToolbarSystemMenuButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CUIToolbarSystemMenuButton)
public:
    CUIToolbarSystemMenuButton();
    // A menu item without command built from the window's system menu.
    CUIToolbarSystemMenuButton(HMENU systemMenu, HICON icon);

    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    // Closes the window, unless its system menu has Close disabled.
    void HandleDoubleClick(CWnd* bar) override;
    void OnPopupDestroyed() override;
    // Keeps the handle only: the items were built from it at construction,
    // and their states are read from it afresh each time the menu opens.
    void CreateFromMenu(HMENU menu) override;
    HMENU BuildMenuHandle() const override;

    HICON GetIcon() const { return m_icon; }
    HMENU GetSystemMenu() const { return m_systemMenu; }

protected:
    HICON m_icon;
    HMENU m_systemMenu;
};

class CUIToolbarMenuButtonsButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIToolbarMenuButtonsButton)
public:
    CUIToolbarMenuButtonsButton();
    // SC_MINIMIZE, SC_RESTORE or SC_CLOSE.
    explicit CUIToolbarMenuButtonsButton(UINT systemCommand);

    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;

    UINT GetSystemCommand() const { return m_systemCommand; }

protected:
    UINT m_systemCommand;
};

// Whether a window's Close is unavailable: its system menu has SC_CLOSE
// greyed or disabled, or the state cannot be read.
BOOL IsSystemCloseDisabled(HMENU systemMenu);
