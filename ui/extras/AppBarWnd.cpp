#include "ui/extras/AppBarWnd.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CUIAppBarWnd, CWnd)

CUIAppBarWnd::CUIAppBarWnd() : m_dockedEdge(-1) {}
