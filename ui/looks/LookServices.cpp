/*
 * Keeps a process-wide map from menu commands to icons, and routes OLE drags over a tab window.
 * The drop target splits drags in two on each enter and move: toolbar items dragged in customise
 * mode go to the owner's handlers and get their effect from there, while other data is answered
 * with no effect and merely switches tabs. Without a registered owner, the drag handlers do
 * nothing.
 */
#include "ui/looks/LookServices.h"

#include <map>
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/looks/BaseTabWnd.h"

namespace {

// Icons are the tab windows' own (WM_GETICON or the class icon): the map
// never owns them.
std::map<UINT, HICON>& TabListIcons()
{
    static std::map<UINT, HICON> icons;
    return icons;
}

} // namespace

HICON FindTabListMenuIcon(UINT commandId)
{
    const std::map<UINT, HICON>& icons = TabListIcons();
    // Uses find rather than operator[], so that a lookup does not insert an empty entry.
    const auto found = icons.find(commandId);
    return found != icons.end() ? found->second : nullptr;
}

void AddTabListMenuIcon(UINT commandId, HICON icon)
{
    // Null icons are not stored, and adding a command again replaces its icon.
    if (icon != nullptr)
        TabListIcons()[commandId] = icon;
}

void ClearTabListMenuIcons()
{
    TabListIcons().clear();
}

// ---- CUITabDropTarget ----

BOOL CUITabDropTarget::RegisterOwner(CUIBaseTabWnd* owner)
{
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr || !Register(owner))
        return FALSE;
    // The owner is stored only after registration has succeeded.
    m_owner = owner;
    return TRUE;
}

BOOL CUITabDropTarget::CarriesToolbarItem(COleDataObject* data)
{
    return CUIToolBar::IsCustomizeMode() && data != nullptr &&
           data->IsDataAvailable((CLIPFORMAT)CUIToolbarButton::GetClipboardFormat());
}

void CUITabDropTarget::ActivateTabAt(CPoint point)
{
    if (m_owner == nullptr || m_owner->GetSafeHwnd() == nullptr)
        return;
    const int tab = m_owner->TabFromPoint(point);
    // Drag-over repeats while the mouse stays on a tab, so a tab that is already active is left
    // alone.
    if (tab >= 0 && tab != m_owner->GetActiveTab())
        m_owner->ActivateTab(tab);
}

DROPEFFECT CUITabDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (m_owner == nullptr)
        return DROPEFFECT_NONE;
    if (CarriesToolbarItem(pDataObject))
        return m_owner->OnDragEnterData(pDataObject, dwKeyState, point);
    ActivateTabAt(point);
    return DROPEFFECT_NONE;
}

DROPEFFECT CUITabDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (m_owner == nullptr)
        return DROPEFFECT_NONE;
    if (CarriesToolbarItem(pDataObject))
        return m_owner->OnDragOverData(pDataObject, dwKeyState, point);
    ActivateTabAt(point);
    return DROPEFFECT_NONE;
}

void CUITabDropTarget::OnDragLeave(CWnd*)
{
    // No data object comes with this call, so the owner also hears of the end of drags it was
    // never offered.
    if (m_owner != nullptr)
        m_owner->OnDragLeaveData();
}

BOOL CUITabDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    if (m_owner == nullptr || !CarriesToolbarItem(pDataObject))
        return FALSE;
    return m_owner->OnDropData(pDataObject, dropEffect, point) != DROPEFFECT_NONE;
}
