#include "ui/extras/ExtraRecords.h"

IMPLEMENT_DYNCREATE(CUIDropDownToolbarButton, CUIToolbarButton)
IMPLEMENT_DYNCREATE(CUIDropDownToolBar, CUIToolBar)
