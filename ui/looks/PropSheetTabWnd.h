// CUIPropSheetTabWnd: the tab window of the property sheet's tab-window
// look, one tab per page in page order. Activating a tab turns the sheet to
// that page first; a page that refuses to be left keeps its tab.
#pragma once

#include "ui/looks/TabWnd.h"

class CUIPropertySheet;

class CUIPropSheetTabWnd : public CUITabWnd
{
public:
    CUIPropSheetTabWnd();
    ~CUIPropSheetTabWnd() override;

    void SetSheet(CUIPropertySheet* sheet) { m_sheet = sheet; }
    CUIPropertySheet* GetSheet() const { return m_sheet; }

    BOOL ActivateTab(int index) override;

private:
    CUIPropertySheet* m_sheet = nullptr;
};
