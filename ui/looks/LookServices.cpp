#include "ui/looks/LookServices.h"

IMPLEMENT_DYNCREATE(CUIHeaderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CUIButton, CWnd)

HICON FindTabListMenuIcon(UINT) { return nullptr; }
