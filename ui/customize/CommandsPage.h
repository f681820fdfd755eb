// CUICustomizePage: the "Commands" page of the customise sheet. The left
// list holds the sheet's categories, the right list that category's commands
// drawn as toolbar buttons; a command dragged from the right list onto a
// toolbar, the menu bar or an open popup menu is copied there.
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"
#include "ui/customize/CommandDragList.h"

class CUIToolbarButton;

class CUICustomizePage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUICustomizePage)
public:
    CUICustomizePage();
    ~CUICustomizePage() override;

    // The sheet's name of the category that lists every command.
    void SetAllCommandsLabel(LPCSTR name);

    // The button of the selected command row, or null.
    CUIToolbarButton* GetSelectedButton() const { return m_selectedButton; }
    CListBox& GetCategoryList() { return m_categories; }
    CUICommandDragList& GetCommandList() { return m_commands; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnCategoryChanged();
    afx_msg void OnCommandSelected();
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_categories;
    CUICommandDragList m_commands;
    CString m_description;
    CUIToolbarButton* m_selectedButton;
    CString m_allCommandsName;
};
