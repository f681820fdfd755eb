#include "app/OptionSheet.h"

IMPLEMENT_DYNAMIC(COptionSheet, CUIPropertySheet)

COptionSheet::COptionSheet(LPCSTR caption, CWnd* parent, UINT startPage)
    : CUIPropertySheet(caption, parent, startPage)
{
    SetLook(SheetLookTabs);
}

COptionSheet::~COptionSheet() {}

BOOL COptionSheet::HasPages() const
{
    return GetPageCount() == kOptionPageCount;
}
