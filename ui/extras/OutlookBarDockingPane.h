// CUIOutlookBarDockingPane: the docking wrapper an outlook window puts
// around a page that is not a docking pane. It behaves as the toolkit's
// wrapper (which deletes itself when its window goes), except that panes
// dropped on it group into an outlook bar.
#pragma once

#include "framework/Core.h"
#include "ui/docking/TabbedPanes.h"

class CUIOutlookBarDockingPane : public CUIDockingCBWrapper
{
    DECLARE_DYNCREATE(CUIOutlookBarDockingPane)
public:
    CUIOutlookBarDockingPane();
};
