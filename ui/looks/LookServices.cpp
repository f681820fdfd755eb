#include "ui/looks/LookServices.h"

IMPLEMENT_DYNCREATE(CUIHeaderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CUIButton, CWnd)

BOOL CUITabDropTarget::RegisterOwner(CWnd* owner)
{
    m_owner = owner;
    return owner != nullptr;
}

void CUITabDropTarget::Revoke() { m_owner = nullptr; }

HICON FindTabListMenuIcon(UINT) { return nullptr; }
