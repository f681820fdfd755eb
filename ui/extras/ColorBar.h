// The colour bar (a palette of colour cells laid out like a popup menu's
// items), as the looks see it: it asks either for the toolbar background or
// for the menu background behind its cells.
#pragma once

#include "ui/frame/PopupMenuBar.h"

class CUIColorBar : public CUIPopupMenuBar
{
    DECLARE_DYNCREATE(CUIColorBar)
public:
    CUIColorBar();

    // TRUE: painted on the toolbar background (a bar of its own, or hosted
    // on a toolbar); FALSE: on the menu background (inside a colour popup).
    BOOL m_useToolbarBackground;
};
