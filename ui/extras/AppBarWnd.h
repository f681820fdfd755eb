// A desktop application bar (docked to a screen edge through the shell);
// the looks paint its border and caption.
#pragma once

#include "framework/Wnd.h"

class CUIAppBarWnd : public CWnd
{
    DECLARE_DYNCREATE(CUIAppBarWnd)
public:
    CUIAppBarWnd();

    // Screen edge the bar is docked to (ABE_LEFT .. ABE_BOTTOM), or -1 when
    // it floats.
    int m_dockedEdge;
};
