#include "ui/extras/CalendarBar.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(CUICalendarBar, CUIPopupMenuBar, 1)

CUICalendarBar::CUICalendarBar() : m_titleHeight(0) {}
