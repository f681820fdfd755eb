// CUICustomizeMenuButton: a check item of a toolbar's "&Add or Remove
// Buttons" menu. Each item is bound to one item of the toolbar whose options
// popup is open (by index); choosing it shows or hides that item, puts back
// an item the bar no longer has, or, for the "&Reset Toolbar" entry, asks the
// bar to reset. In a menu it draws a check column, then the item's image,
// its text and its shortcut.
#pragma once

#include <windows.h>
#include "ui/frame/MenuButton.h"

class CUIToolBar;

class CUICustomizeMenuButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CUICustomizeMenuButton)
public:
    // The index that marks the "&Reset Toolbar" entry.
    enum { kResetToolbarIndex = 17016 };
    // The options popup's entry that puts a bar and its sibling on one row
    // or on two.
    static const UINT kSiblingRowCommand = (UINT)-20;

    CUICustomizeMenuButton();
    CUICustomizeMenuButton(UINT commandId, HMENU menu, int image, LPCSTR text = nullptr, BOOL userImage = FALSE);
    ~CUICustomizeMenuButton() override;

    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    // A plain entry: no sub-menu arrow, even for the reset entry's id 0.
    void AttachToToolbar(CWnd* parent) override;
    // The item's own action. TRUE: done, the popup stays open; FALSE for the
    // reset entry, whose choice then closes the popup (its id 0 runs no
    // command).
    BOOL HandleMenuChoice() override;

    // Binds the entry to the target toolbar's item at index: onBar says
    // whether the item is on the bar now (else it comes from the bar's
    // reset-state list), addSeparator whether a separator goes with it when
    // it is put back. The check mark follows the item's visibility.
    void BindToToolbarButton(int index, BOOL onBar, BOOL addSeparator);

    // The toolbar whose options popup is open; the entries act on it.
    static void SetTargetToolbar(CUIToolBar* bar) { s_targetToolbar = bar; }
    static CUIToolBar* GetTargetToolbar() { return s_targetToolbar; }

    int GetBoundIndex() const { return m_index; }
    BOOL IsChecked() const { return m_checked; }
    BOOL IsOnBar() const { return m_onBar; }
    BOOL IsEnabledEntry() const { return m_enabled; }

    int m_index;          // -1: not bound
    BOOL m_checked;
    BOOL m_separatorItem;
    BOOL m_onBar;
    BOOL m_addSeparator;
    BOOL m_enabled;
    BOOL m_siblingRows;

    // The bound indexes after an item was put back into the bar at index:
    // the entries bound to items of the bar at or after it move up by one.
    static void ShiftBoundIndexes(CUIToolBar* entries, const CUICustomizeMenuButton* except, int index);

protected:
    // The row of a menu: check column, image column, text and shortcut.
    virtual void DrawMenuItem(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL highlighted);
    virtual void DrawCheckArea(CDC* dc, const CRect& area, BOOL highlighted);

private:
    void SetChecked(BOOL checked);
    // The item's label: its text to the first tab, else its command's menu
    // text; with the shortcut after a tab when the keyboard manager has one.
    CString MenuLabel() const;
    // The popup bar shows the change: hidden popups, re-laid-out bar,
    // repainted options button, shown popups again.
    void ShowChangeOnBar(CUIToolBar* bar);
    // The bar and its frame lay themselves out again after a change.
    static void RelayoutBar(CUIToolBar* bar);

    static CUIToolBar* s_targetToolbar;
};
