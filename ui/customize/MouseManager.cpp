/*
 * Double-click commands are held in one map from view id to command id, beside two more maps that
 * give each view's id by name and its icon by id. The Mouse page reads the names and icons and
 * changes the commands. Serialize covers the command map alone, so the views must be registered
 * again at each start. The registry methods hand this object over as one value.
 */
#include "ui/customize/MouseManager.h"

#include <utility>
#include <vector>
#include "framework/Archive.h"
#include "ui/frame/Registry.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIMouseManager, CObject, 1)

namespace {
const char kSection[] = "UIMouseManager";
const char kValue[] = "Mouse";
} // namespace

CUIMouseManager::CUIMouseManager()
{
    g_mouseManager = this;
}

CUIMouseManager::~CUIMouseManager()
{
    // A manager constructed later has taken over the global pointer, so destroying an older one
    // must leave it alone.
    if (g_mouseManager == this)
        g_mouseManager = nullptr;
}

void CUIMouseManager::AddView(UINT viewId, LPCSTR viewName, UINT iconId)
{
    if (viewName == nullptr || *viewName == '\0')
        return;
    m_viewNames[viewName] = viewId;
    // Registering a view again with icon 0 drops the icon it had.
    if (iconId != 0)
        m_viewIcons[viewId] = iconId;
    else
        m_viewIcons.RemoveKey(viewId);
}

UINT CUIMouseManager::CommandForView(UINT viewId) const
{
    UINT command = 0;
    return m_commands.Lookup(viewId, command) ? command : 0;
}

void CUIMouseManager::SetCommandForView(UINT viewId, UINT commandId)
{
    // Entries with command 0 are removed, not stored, so clearing a view also lowers the count
    // that is saved.
    if (commandId == 0)
        m_commands.RemoveKey(viewId);
    else
        m_commands[viewId] = commandId;
}

void CUIMouseManager::GetViewNames(CStringList& names) const
{
    names.RemoveAll();
    for (POSITION pos = m_viewNames.GetStartPosition(); pos != nullptr;) {
        CString name;
        UINT id = 0;
        m_viewNames.GetNextAssoc(pos, name, id);
        names.AddTail(name);
    }
}

int CUIMouseManager::GetViewIdByName(LPCSTR name) const
{
    UINT id = 0;
    // 0 can be a registered id, so a miss needs -1.
    if (name == nullptr || !m_viewNames.Lookup(name, id))
        return -1;
    return (int)id;
}

UINT CUIMouseManager::GetViewIconId(UINT viewId) const
{
    UINT icon = 0;
    return m_viewIcons.Lookup(viewId, icon) ? icon : 0;
}

void CUIMouseManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Two assignments give five values: 2, view, command, view, command.
        ar << (UINT)m_commands.GetCount();
        for (POSITION pos = m_commands.GetStartPosition(); pos != nullptr;) {
            UINT view = 0, command = 0;
            m_commands.GetNextAssoc(pos, view, command);
            ar << view << command;
        }
        return;
    }
    m_commands.RemoveAll();
    UINT count = 0;
    ar >> count;
    ar.CheckCount(count);
    for (UINT i = 0; i < count; i++) {
        UINT view = 0, command = 0;
        ar >> view >> command;
        m_commands[view] = command;
    }
}

BOOL CUIMouseManager::ReadFromRegistry(LPCSTR sectionPath)
{
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    if (!registry->OpenKey(BuildRegistryKeyPath(kSection, sectionPath)))
        return FALSE;
    // A damaged value leaves the commands the program set up.
    std::vector<std::pair<UINT, UINT>> kept;
    // Loading empties the map before it reads, so the copy has to be made first.
    for (POSITION pos = m_commands.GetStartPosition(); pos != nullptr;) {
        UINT view = 0, command = 0;
        m_commands.GetNextAssoc(pos, view, command);
        kept.emplace_back(view, command);
    }
    if (registry->ReadSerializable(kValue, *this))
        return TRUE;
    // Drops pairs read before the failure, which would otherwise mix with the restored ones.
    m_commands.RemoveAll();
    for (const auto& entry : kept)
        m_commands[entry.first] = entry.second;
    return FALSE;
}

BOOL CUIMouseManager::WriteToRegistry(LPCSTR sectionPath)
{
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    if (!registry->CreateKey(BuildRegistryKeyPath(kSection, sectionPath)))
        return FALSE;
    return registry->WriteSerializable(kValue, *this);
}
