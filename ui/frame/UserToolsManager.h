// CUserToolsManager: the list of user-defined external tools, each bound to
// a command id of a reserved range. One global instance
// (g_userToolsManager) when the application makes one; every caller skips
// it otherwise. The list is kept in the registry value "Tools" as the
// archive of an object list of tools.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Collections.h"
#include "framework/String.h"

class CUIUserTool;

class CUserToolsManager : public CObject
{
public:
    // Becomes the global user-tools manager. New tools are made from
    // toolClass, which must derive from CUIUserTool.
    CUserToolsManager(UINT firstCommand, UINT lastCommand, CRuntimeClass* toolClass = nullptr);
    // Deletes the tools and clears the global pointer.
    ~CUserToolsManager() override;
    CUserToolsManager(const CUserToolsManager&) = delete;
    CUserToolsManager& operator=(const CUserToolsManager&) = delete;

    // The list is emptied first; FALSE (and an empty list) when the key or
    // the value cannot be read.
    BOOL LoadTools(LPCSTR profilePath);
    BOOL SaveTools(LPCSTR profilePath);
    // The new tool with the smallest free id of the range, appended; null
    // when the range is full.
    CUIUserTool* CreateNewTool();
    // Deletes the tool and takes every button of its command off every
    // toolbar.
    BOOL RemoveTool(CUIUserTool* tool);
    BOOL MoveToolUp(CUIUserTool* tool);
    BOOL MoveToolDown(CUIUserTool* tool);
    // Runs the tool of that command; FALSE when none.
    BOOL InvokeTool(UINT commandId);
    // Null outside the range or when no tool has the id.
    CUIUserTool* FindToolByCommand(UINT commandId) const;
    // Whether the id lies in the tools' range, a tool having it or not.
    BOOL IsToolCommand(UINT commandId) const { return commandId >= m_firstCommand && commandId <= m_lastCommand; }

    // The menu entry that stands for the tools in a menu (0: none). Popups
    // put the tools in its place and drop the entry when tools exist, or
    // always when asked to.
    void SetPlaceholderCommand(UINT commandId, BOOL alwaysRemove = FALSE)
    {
        m_placeholderCommand = commandId;
        m_alwaysRemovePlaceholder = alwaysRemove;
    }
    UINT GetPlaceholderCommand() const { return m_placeholderCommand; }
    BOOL AlwaysRemovesPlaceholder() const { return m_alwaysRemovePlaceholder; }

    // What the Tools page offers: the open-file dialog's filter ("|"
    // separated) and default extension for a tool's command, and the menu
    // resources of the arguments and initial-directory macro buttons (0:
    // no button). A macro item's command id names the string it types.
    void SetFileDialogOptions(LPCSTR filter, LPCSTR defaultExtension)
    {
        m_filter = filter;
        m_defaultExtension = defaultExtension;
    }
    void SetMacroMenus(UINT argumentsMenuId, UINT initialDirectoryMenuId)
    {
        m_argumentsMenuId = argumentsMenuId;
        m_initialDirectoryMenuId = initialDirectoryMenuId;
    }
    const CString& GetFilter() const { return m_filter; }
    const CString& GetDefaultExtension() const { return m_defaultExtension; }
    UINT GetArgumentsMenuId() const { return m_argumentsMenuId; }
    UINT GetInitialDirectoryMenuId() const { return m_initialDirectoryMenuId; }

    const CObList& GetTools() const { return m_tools; }
    UINT GetFirstCommand() const { return m_firstCommand; }
    UINT GetLastCommand() const { return m_lastCommand; }

    // The key its state lives under: the profile path itself when given.
    static CString StatePath(LPCSTR profilePath);

protected:
    void DeleteAllTools();
    POSITION FindTool(CUIUserTool* tool) const;

    CObList m_tools;
    UINT m_firstCommand;
    UINT m_lastCommand;
    CRuntimeClass* m_toolClass;
    UINT m_placeholderCommand = 0;
    CString m_filter;
    CString m_defaultExtension;
    UINT m_argumentsMenuId = 0;
    UINT m_initialDirectoryMenuId = 0;
    BOOL m_alwaysRemovePlaceholder = FALSE;
};
