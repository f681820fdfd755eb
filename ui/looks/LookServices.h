// What the toolbar uses of the looks-and-controls subsystem. These are the
// smallest stand-ins that let the bars run; the subsystem grows them here.
#pragma once

#include <windows.h>

class CWnd;

// The drop target a toolbar registers for customisation drags. Without OLE in
// this build, registering only records the owner (no OLE drop target exists,
// so nothing is ever dropped through it).
class CUITabDropTarget
{
public:
    CUITabDropTarget() = default;
    BOOL RegisterOwner(CWnd* owner);
    void Revoke();
    CWnd* GetOwner() const { return m_owner; }

private:
    CWnd* m_owner = nullptr;
};

// The icon listed under a command in the open-tabs menu; none here.
HICON FindTabListMenuIcon(UINT commandId);
