// CUIMousePage: the customise sheet's "Mouse" page. It lists the views the
// application registered with the mouse manager and lets the user choose
// the command that a double click in each one runs, or none. Every choice
// goes into the manager at once; the workspace stores it with the rest of
// the user-interface state.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"

class CUIMousePage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUIMousePage)
public:
    CUIMousePage();
    ~CUIMousePage() override;

    // The view whose command the page shows, -1 when none.
    int GetSelectedView() const { return m_selectedView; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL RouteCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnViewSelected();
    void OnNoCommand();
    void OnAssociateCommand();
    void OnCommandPicked();
    // Enables or disables the commands list and the description; disabling
    // clears both.
    void EnableCommandList(BOOL enable);
    // The frame's prompt for the command, without its tooltip part.
    CString CommandDescription(UINT commandId) const;

    CImageList m_viewImages;
    CListCtrl m_viewList;
    CListBox m_commandsList;
    CStatic m_descriptionText;
    int m_selectedView;
    CString m_description;
};
