#include "ui/extras/ToolBox.h"

IMPLEMENT_DYNCREATE(CUIToolBox, CUIDockingControlBar)
IMPLEMENT_DYNCREATE(CUIToolBoxEx, CUITasksPane)
IMPLEMENT_DYNAMIC(CUIToolBoxButton, CButton)

CUIToolBox::CUIToolBox() : m_activePage(0) {}

CUIToolBoxButton::CUIToolBoxButton() : m_hot(FALSE), m_imageIndex(-1) {}
