#include "ui/extras/OutlookBarDockingPane.h"

#include "ui/looks/OutlookBar.h"

IMPLEMENT_DYNCREATE(CUIOutlookBarDockingPane, CUIDockingCBWrapper)

BEGIN_MESSAGE_MAP(CUIOutlookBarDockingPane, CUIDockingCBWrapper)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CUIOutlookBarDockingPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDockingCBWrapper::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The creation chose the tabbed container from the tabbed style; this
    // wrapper's group is an outlook bar whatever the style said.
    SetTabbedContainerClass(RUNTIME_CLASS(CUIOutlookBar));
    return 0;
}
