// The calculator keypad, built as a bar of popup-menu items; the looks tell
// it apart by class (its keys and display have painting of their own).
#pragma once

#include "ui/frame/PopupMenuBar.h"

class CUICalculator : public CUIPopupMenuBar
{
    DECLARE_DYNCREATE(CUICalculator)
public:
    CUICalculator();

    // The number shown in the display, as typed.
    CString m_displayText;
};
