/*
 * Sets up a tabbed sheet and adds its four member pages; the calls must keep the order of
 * OptionPageIndex, which numbers them.
 */
#include "app/OptionSheet.h"

IMPLEMENT_DYNAMIC(COptionSheet, CUIPropertySheet)

COptionSheet::COptionSheet(LPCSTR caption, CWnd* parent, UINT startPage)
    : CUIPropertySheet(caption, parent, startPage)
{
    SetLook(SheetLookTabs);
    AddSheetPage(&m_generalPage);
    AddSheetPage(&m_thumbnailPage);
    AddSheetPage(&m_viewerPage);
    AddSheetPage(&m_fileAssocPage);
}

COptionSheet::~COptionSheet() {}

BOOL COptionSheet::HasPages() const
{
    return GetPageCount() == kOptionPageCount;
}
