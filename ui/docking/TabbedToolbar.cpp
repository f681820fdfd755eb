#include "ui/docking/TabbedToolbar.h"

IMPLEMENT_DYNCREATE(CUITabbedToolbar, CUIToolBar)
