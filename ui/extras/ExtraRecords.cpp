#include "ui/extras/ExtraRecords.h"

IMPLEMENT_DYNCREATE(CUIDropDownToolbarButton, CUIToolbarButton)
IMPLEMENT_DYNCREATE(CUIPrintPreviewToolBar, CUIToolBar)
IMPLEMENT_DYNCREATE(CUIDropDownToolBar, CUIToolBar)
IMPLEMENT_DYNAMIC(CUIPrintPreviewView, CView)
IMPLEMENT_DYNAMIC(CUIMainClientAreaWnd, CWnd)
