// CUICustomizeMenuButton: a check item of a toolbar's "&Add or Remove
// Buttons" menu. Each item is bound to one item of the toolbar whose options
// popup is open (by index); choosing it shows or hides that item, puts back
// an item the bar no longer has, or, for the "&Reset Toolbar" entry, asks the
// bar to reset. It draws as a plain menu item with its check mark.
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

private:
    void SetChecked(BOOL checked);
    // The bar and its frame lay themselves out again after a change.
    static void RelayoutBar(CUIToolBar* bar);

    static CUIToolBar* s_targetToolbar;
};
