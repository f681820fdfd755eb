// CUIPropSheetNavPane: the outlook pane of the property sheet's outlook
// look, one large button per page; a click on a button turns the sheet to
// the page of the same index.
#pragma once

#include "ui/looks/OutlookBarPane.h"

class CUIPropertySheet;

class CUIPropSheetNavPane : public CUIOutlookBarPane
{
public:
    CUIPropSheetNavPane() = default;
    ~CUIPropSheetNavPane() override;

    void SetSheet(CUIPropertySheet* sheet) { m_sheet = sheet; }
    CUIPropertySheet* GetSheet() const { return m_sheet; }

    BOOL OnItemClicked(CUIToolbarButton* button) override;

private:
    CUIPropertySheet* m_sheet = nullptr;
};
