// The month calendar, a bar of popup-menu items on a grid; the looks paint
// its background, header and title by class.
#pragma once

#include "ui/frame/PopupMenuBar.h"

class CUICalendarBar : public CUIPopupMenuBar
{
    DECLARE_SERIAL(CUICalendarBar)
public:
    CUICalendarBar();

    // Height of the month title row; the looks draw the line under it.
    int m_titleHeight;
};
