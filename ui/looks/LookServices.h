// What the toolbar uses of the looks-and-controls subsystem. These are the
// smallest stand-ins that let the bars run; the subsystem grows them here.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Wnd.h"

// The icon listed under a command in the open-tabs menu; none here.
HICON FindTabListMenuIcon(UINT commandId);

// The toolkit's header control, as the looks see it.
class CUIHeaderCtrl : public CWnd
{
    DECLARE_DYNCREATE(CUIHeaderCtrl)
public:
    // Paint with the button colour set instead of the bar set.
    BOOL useButtonColors = FALSE;
};

// The toolkit's push button, as the looks see it: the rest of its state
// (enabled, checked, focus) is its window's.
class CUIButton : public CWnd
{
    DECLARE_DYNCREATE(CUIButton)
public:
    BOOL pushed = FALSE;
    BOOL hot = FALSE;
};
