// What the toolbar and the menus use of the looks-and-controls subsystem:
// the drop target every tab window registers on itself, the icons of the
// open-tabs menu, and (through the includes at the end) the button and
// header controls the looks paint.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Ole.h"
#include "framework/Wnd.h"

class CUIBaseTabWnd;

// The icon of the window listed under that command in the open-tabs menu of
// a tab strip, or null. The map holds icons only while that menu is open.
HICON FindTabListMenuIcon(UINT commandId);
// The tab strip fills and empties the map around its open-tabs menu.
void AddTabListMenuIcon(UINT commandId, HICON icon);
void ClearTabListMenuIcons();

// The OLE drop target of a tab window. A customise drag of a toolbar item
// goes to the tab window's own drag handlers; any other data is refused but
// activates the tab it is held over, so that the user can reach a page by
// dragging onto its tab.
class CUITabDropTarget : public COleDropTarget
{
public:
    CUITabDropTarget() = default;
    CUITabDropTarget(const CUITabDropTarget&) = delete;
    CUITabDropTarget& operator=(const CUITabDropTarget&) = delete;

    // Registers this object on the owner's window (the thread must have
    // initialised OLE); FALSE when that fails, the owner then unset.
    BOOL RegisterOwner(CUIBaseTabWnd* owner);
    CUIBaseTabWnd* GetOwner() const { return m_owner; }

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // Customise mode is on and the data offers the toolbar item format.
    static BOOL CarriesToolbarItem(COleDataObject* data);

private:
    // Other data held over a tab activates it.
    void ActivateTabAt(CPoint point);

    CUIBaseTabWnd* m_owner = nullptr;
};

// The header and push button the looks paint have their own files.
#include "ui/looks/Button.h"
#include "ui/looks/HeaderCtrl.h"
