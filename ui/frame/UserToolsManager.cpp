/*
 * Keeps an ordered list of tool objects, which it owns, and gives each new tool a free command id
 * from a fixed range. Commands arrive through InvokeTool, which finds the tool by its id and runs
 * it, while LoadTools and SaveTools move the whole list from and to one registry value.
 * Constructing a manager also installs a process-wide command-use filter that passes on to the
 * earlier one, and the destructor takes it out again. A tool pointer handed out here stays valid
 * until RemoveTool, LoadTools or the destructor deletes the tool.
 */
#include "ui/frame/UserToolsManager.h"

#include <set>
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

const char kSection[] = "UIUserToolsManager";
const char kToolsValue[] = "Tools";

} // namespace

namespace {

// The filter that was installed before the manager's, asked in turn.
CommandUseFilter g_filterBeforeTools = nullptr;

// The tools menu command only stands for the tools: choosing a tool counts
// for the tool, never for the placeholder.
BOOL LeaveOutToolsMenuCommand(UINT commandId)
{
    // A placeholder of 0 means none is set, so command 0 is not matched here and goes on to the
    // earlier filter.
    if (g_userToolsManager != nullptr && g_userToolsManager->GetPlaceholderCommand() != 0 &&
        commandId == g_userToolsManager->GetPlaceholderCommand())
        return TRUE;
    return g_filterBeforeTools != nullptr && g_filterBeforeTools(commandId);
}

} // namespace

CUserToolsManager::CUserToolsManager(UINT firstCommand, UINT lastCommand, CRuntimeClass* toolClass)
    : m_firstCommand(firstCommand), m_lastCommand(lastCommand),
      m_toolClass(toolClass != nullptr ? toolClass : RUNTIME_CLASS(CUIUserTool))
{
    g_userToolsManager = this;
    const CommandUseFilter previous = SetCommandUseFilter(LeaveOutToolsMenuCommand);
    // When a second manager is made, this filter is already installed; storing it as its own
    // predecessor would make it call itself without end.
    if (previous != LeaveOutToolsMenuCommand)
        g_filterBeforeTools = previous;
}

CUserToolsManager::~CUserToolsManager()
{
    DeleteAllTools();
    // A manager that a later one has replaced as the global leaves the pointer and the filter
    // alone.
    if (g_userToolsManager == this) {
        g_userToolsManager = nullptr;
        // A filter installed after the manager's stays.
        const CommandUseFilter current = SetCommandUseFilter(g_filterBeforeTools);
        // The active filter is learned by swapping it out, so the swap is reversed here when the
        // filter returned was not the manager's.
        if (current != LeaveOutToolsMenuCommand)
            SetCommandUseFilter(current);
        g_filterBeforeTools = nullptr;
    }
}

CString CUserToolsManager::StatePath(LPCSTR profilePath)
{
    return BuildRegistryKeyPath(kSection, profilePath);
}

void CUserToolsManager::DeleteAllTools()
{
    while (!m_tools.IsEmpty())
        delete m_tools.RemoveHead();
}

POSITION CUserToolsManager::FindTool(CUIUserTool* tool) const
{
    return tool != nullptr ? m_tools.Find(tool) : nullptr;
}

BOOL CUserToolsManager::LoadTools(LPCSTR profilePath)
{
    // Emptying comes before the key is opened, so a failed load leaves no earlier tools behind.
    DeleteAllTools();
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    if (!registry->OpenKey(StatePath(profilePath)))
        return FALSE;
    BOOL read = registry->ReadObjectList(kToolsValue, m_tools);
    // The list is handed out as tools: anything else the value held makes
    // the whole value unreadable.
    for (POSITION pos = m_tools.GetHeadPosition(); read && pos != nullptr;) {
        CObject* object = m_tools.GetNext(pos);
        read = object != nullptr && object->IsKindOf(RUNTIME_CLASS(CUIUserTool));
    }
    if (!read) {
        // A failed read or check may leave some objects in the list; they are deleted too, so no
        // partial list remains.
        DeleteAllTools();
        return FALSE;
    }
    return TRUE;
}

BOOL CUserToolsManager::SaveTools(LPCSTR profilePath)
{
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    if (!registry->CreateKey(StatePath(profilePath)))
        return FALSE;
    return registry->WriteCollection(kToolsValue, m_tools);
}

CUIUserTool* CUserToolsManager::CreateNewTool()
{
    // With first 10 and last 5 the unsigned size below would wrap to a huge number, and id 10
    // would be given out.
    if (m_lastCommand < m_firstCommand)
        return nullptr;
    if ((UINT)m_tools.GetCount() >= m_lastCommand - m_firstCommand + 1)
        return nullptr;
    std::set<UINT> used;
    for (POSITION pos = m_tools.GetHeadPosition(); pos != nullptr;)
        used.insert(static_cast<CUIUserTool*>(m_tools.GetNext(pos))->GetCommandId());
    UINT id = m_firstCommand;
    // Searches upwards from the first id, so gaps are filled: in the range 100 to 102 with 100 and
    // 102 taken, the new tool gets 101.
    while (used.count(id) != 0) {
        if (id == m_lastCommand)
            return nullptr;
        id++;
    }
    CObject* object = m_toolClass->CreateObject();
    if (object == nullptr)
        return nullptr;
    // The constructor does not check the class it is given, so a wrong one shows up here.
    if (!object->IsKindOf(RUNTIME_CLASS(CUIUserTool))) {
        delete object;
        return nullptr;
    }
    CUIUserTool* tool = static_cast<CUIUserTool*>(object);
    tool->SetCommandId(id);
    m_tools.AddTail(tool);
    return tool;
}

BOOL CUserToolsManager::RemoveTool(CUIUserTool* tool)
{
    POSITION pos = FindTool(tool);
    if (pos == nullptr)
        return FALSE;
    // The id is read before the tool is deleted, because the toolbar search below still needs it.
    const UINT command = tool->GetCommandId();
    m_tools.RemoveAt(pos);
    delete tool;

    for (CUIToolBar* toolbar : CUIToolBar::GetAllToolbars()) {
        if (toolbar == nullptr)
            continue;
        BOOL removed = FALSE;
        // Each removal can shift the later buttons, so the search starts afresh; a refused removal
        // ends the loop, which would otherwise find the same button for ever.
        for (int index = toolbar->FindCommandIndex(command); index >= 0; index = toolbar->FindCommandIndex(command)) {
            if (!toolbar->RemoveButton(index))
                break;
            removed = TRUE;
        }
        if (removed && toolbar->GetSafeHwnd() != nullptr)
            toolbar->AdjustLayout();
    }
    return TRUE;
}

BOOL CUserToolsManager::MoveToolUp(CUIUserTool* tool)
{
    POSITION pos = FindTool(tool);
    if (pos == nullptr)
        return FALSE;
    // The neighbour's position is taken before the removal, which makes pos invalid. In A, B, C,
    // moving C up finds B and gives A, C, B; the head has no predecessor, so it stays and FALSE is
    // returned.
    POSITION previous = pos;
    m_tools.GetPrev(previous);
    if (previous == nullptr)
        return FALSE;
    m_tools.RemoveAt(pos);
    m_tools.InsertBefore(previous, tool);
    return TRUE;
}

BOOL CUserToolsManager::MoveToolDown(CUIUserTool* tool)
{
    POSITION pos = FindTool(tool);
    if (pos == nullptr)
        return FALSE;
    POSITION next = pos;
    m_tools.GetNext(next);
    if (next == nullptr)
        return FALSE;
    m_tools.RemoveAt(pos);
    m_tools.InsertAfter(next, tool);
    return TRUE;
}

BOOL CUserToolsManager::InvokeTool(UINT commandId)
{
    CUIUserTool* tool = FindToolByCommand(commandId);
    return tool != nullptr && tool->RunTool();
}

CUIUserTool* CUserToolsManager::FindToolByCommand(UINT commandId) const
{
    if (commandId < m_firstCommand || commandId > m_lastCommand)
        return nullptr;
    for (POSITION pos = m_tools.GetHeadPosition(); pos != nullptr;) {
        CUIUserTool* tool = static_cast<CUIUserTool*>(m_tools.GetNext(pos));
        if (tool->GetCommandId() == commandId)
            return tool;
    }
    return nullptr;
}
