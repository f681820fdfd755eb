#include "ui/extras/ColorBar.h"

IMPLEMENT_DYNCREATE(CUIColorBar, CUIPopupMenuBar)

CUIColorBar::CUIColorBar() : m_useToolbarBackground(FALSE) {}
