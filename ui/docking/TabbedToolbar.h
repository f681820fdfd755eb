// CUITabbedToolbar: a toolbar whose pages are tabs of a tab strip. Only its
// class is known yet: a tab strip accepts customise drops of toolbar items
// while its parent is one.
#pragma once

#include "ui/frame/ToolBar.h"

class CUITabbedToolbar : public CUIToolBar
{
    DECLARE_DYNCREATE(CUITabbedToolbar)
};
