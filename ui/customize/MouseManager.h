// CUIMouseManager: the command that a double click in a registered view
// runs. Views are registered by the application at each start (name, id,
// icon); only the view-to-command assignments are saved, as the value
// "Mouse" below the workspace's section.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Collections.h"

class CUIMouseManager : public CObject
{
    DECLARE_SERIAL(CUIMouseManager)
public:
    // Becomes the process's mouse manager (g_mouseManager).
    CUIMouseManager();
    ~CUIMouseManager() override;
    CUIMouseManager(const CUIMouseManager&) = delete;
    CUIMouseManager& operator=(const CUIMouseManager&) = delete;

    // Registers a view for the Mouse page: its name, id and icon resource
    // (0 for none). A name registered again takes the new id.
    void AddView(UINT viewId, LPCSTR viewName, UINT iconId = 0);

    // 0 when the view has no double-click command.
    UINT CommandForView(UINT viewId) const;
    // Command 0 removes the view's entry.
    void SetCommandForView(UINT viewId, UINT commandId);
    void GetViewNames(CStringList& names) const;
    // -1 for a name that is not registered.
    int GetViewIdByName(LPCSTR name) const;
    UINT GetViewIconId(UINT viewId) const;
    int GetCommandCount() const { return (int)m_commands.GetCount(); }

    // An empty section path means the toolkit's own "UIMouseManager"
    // section below the application's key.
    BOOL ReadFromRegistry(LPCSTR sectionPath);
    BOOL WriteToRegistry(LPCSTR sectionPath);

    // The count of assignments, then view id and command id of each, all
    // 32-bit; loading replaces the assignments.
    void Serialize(CArchive& ar) override;

private:
    CMap<CString, LPCSTR, UINT, UINT> m_viewNames;
    CMap<UINT, UINT, UINT, UINT> m_commands;
    CMap<UINT, UINT, UINT, UINT> m_viewIcons;
};
