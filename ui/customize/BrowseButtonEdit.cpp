#include "ui/customize/BrowseButtonEdit.h"

CUIBrowseButtonEdit::CUIBrowseButtonEdit()
    : m_buttonRect(0, 0, 0, 0), m_pressed(FALSE), m_hot(FALSE), m_tracking(FALSE), m_mode(BrowseNone),
      m_buttonWidth(20)
{
}
