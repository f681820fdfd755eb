#include "ui/extras/OutlookBarDockingPane.h"

#include "ui/looks/OutlookBar.h"

IMPLEMENT_DYNCREATE(CUIOutlookBarDockingPane, CUIDockingCBWrapper)

// The tab window that wraps a page keeps the container class a wrapper has
// before creation, so this wrapper's group is an outlook bar whatever tabbed
// style it is created with.
CUIOutlookBarDockingPane::CUIOutlookBarDockingPane()
{
    SetTabbedContainerClass(RUNTIME_CLASS(CUIOutlookBar));
}
