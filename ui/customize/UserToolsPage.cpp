/*
 * Edits the list of user tools held by g_userToolsManager. Each list row carries its CUIUserTool
 * pointer as item data, and the list editor's callbacks pass adding, removing and moving on to the
 * manager. Selecting a row copies the tool into the page's fields, and a change in an edit box is
 * written back to the tool at once through RouteCommand and StoreToolFields. Because filling the
 * edit boxes raises the same change notifications as typing, m_showingFields must be set while the
 * page does so.
 */
#include "ui/customize/UserToolsPage.h"

#include "framework/App.h"
#include "framework/CommonDialogs.h"
#include "res/customize_tools_ids.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

// ---- CUIUserToolsListEditor ----

BOOL CUIUserToolsListEditor::OnBeforeRemoveItem(int index)
{
    // The tool is looked up while the row still exists, as the pointer is stored there. The page
    // must then forget its selection, or the next OnToolSelected would hand the removed tool to
    // the sheet's OnBeforeChangeTool hook.
    if (g_userToolsManager != nullptr)
        g_userToolsManager->RemoveTool(GetTool(index));
    m_page.ForgetSelectedTool();
    return TRUE;
}

BOOL CUIUserToolsListEditor::RemoveItem(int index)
{
    const BOOL removed = CUIListEditor::RemoveItem(index);
    // The last row gone selects nothing, so no selection change tells the
    // page that its fields show a tool no longer there.
    if (removed && GetSelItem() < 0)
        m_page.OnToolSelected();
    return removed;
}

void CUIUserToolsListEditor::OnAfterAddItem(int index)
{
    // The row is already in the list when its tool is requested. With no manager, or with the
    // limit reached, there is no tool and the row is taken out again.
    CUIUserTool* tool = m_page.CreateNewTool();
    if (tool == nullptr) {
        RemoveItem(index);
        return;
    }
    tool->m_label = GetItemText(index);
    SetItemData(index, (DWORD_PTR)tool);
    // Only now does the row have its tool, so the page is told again and can show the tool's
    // fields.
    OnSelectionChanged();
}

void CUIUserToolsListEditor::OnAfterRenameItem(int index)
{
    CUIUserTool* tool = GetTool(index);
    if (tool != nullptr)
        tool->m_label = GetItemText(index);
}

void CUIUserToolsListEditor::OnAfterMoveItemUp(int index)
{
    // Keeps the manager's order the same as the rows; OnInitDialog fills the list in the manager's
    // order, so the arrangement is still there when the page is opened again.
    if (g_userToolsManager != nullptr)
        g_userToolsManager->MoveToolUp(GetTool(index));
}

void CUIUserToolsListEditor::OnAfterMoveItemDown(int index)
{
    if (g_userToolsManager != nullptr)
        g_userToolsManager->MoveToolDown(GetTool(index));
}

void CUIUserToolsListEditor::OnSelectionChanged()
{
    m_page.OnToolSelected();
}

// ---- CUIUserToolsPage ----

CUIUserToolsPage::CUIUserToolsPage()
    : CUIPropertyPage(IDD_UI_TOOLS_PAGE), m_toolsList(*this), m_selectedTool(nullptr), m_sheet(nullptr),
      m_argumentsMenu(nullptr), m_directoryMenu(nullptr), m_showingFields(FALSE)
{
}

CUIUserToolsPage::~CUIUserToolsPage()
{
    // The page owns the loaded menus. The buttons hold just a sub-menu of each, which is destroyed
    // along with its parent.
    if (m_argumentsMenu != nullptr)
        ::DestroyMenu(m_argumentsMenu);
    if (m_directoryMenu != nullptr)
        ::DestroyMenu(m_directoryMenu);
}

void CUIUserToolsPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IdDirectoryMacro, m_directoryMacro);
    DDX_Control(pDX, IdArgumentsMacro, m_argumentsMacro);
    DDX_Control(pDX, IdArguments, m_argumentsEdit);
    DDX_Control(pDX, IdDirectory, m_directoryEdit);
    DDX_Control(pDX, IdCommand, m_commandEdit);
    DDX_Control(pDX, IdBrowse, m_browseButton);
    DDX_Control(pDX, IdToolsList, m_toolsList);
    DDX_Text(pDX, IdCommand, m_command);
    DDX_Text(pDX, IdArguments, m_arguments);
    DDX_Text(pDX, IdDirectory, m_directory);
}

BOOL CUIUserToolsPage::OnInitDialog()
{
    // The base call fills the edit boxes for the first time. The flag keeps their change
    // notifications from being taken as typing.
    m_showingFields = TRUE;
    CUIPropertyPage::OnInitDialog();
    m_showingFields = FALSE;
    // Null when the parent is not a customise sheet; the hooks and the validity check are then
    // skipped.
    m_sheet = DYNAMIC_DOWNCAST(CUIToolbarCustomize, GetParent());
    m_toolsList.SetStandardButtons(CUIListEditorBase::ButtonNew | CUIListEditorBase::ButtonDelete |
                                   CUIListEditorBase::ButtonMoveUp | CUIListEditorBase::ButtonMoveDown);

    CUserToolsManager* manager = g_userToolsManager;
    if (manager != nullptr) {
        const CObList& tools = manager->GetTools();
        for (POSITION pos = tools.GetHeadPosition(); pos != nullptr;) {
            CUIUserTool* tool = static_cast<CUIUserTool*>(tools.GetNext(pos));
            m_toolsList.AddItem(tool->m_label, (DWORD_PTR)tool);
        }
        // A menu id of 0 means that the manager has no macro menu for this field, so the button is
        // not set up.
        if (manager->GetInitialDirectoryMenuId() != 0)
            SetUpMacroButton(m_directoryMacro, manager->GetInitialDirectoryMenuId(), m_directoryMenu);
        if (manager->GetArgumentsMenuId() != 0)
            SetUpMacroButton(m_argumentsMacro, manager->GetArgumentsMenuId(), m_argumentsMenu);
    }
    m_directoryMacro.menuOnRight = TRUE;
    m_argumentsMacro.menuOnRight = TRUE;
    EnableToolFields();
    return TRUE;
}

BOOL CUIUserToolsPage::SetUpMacroButton(CUIMenuButton& button, UINT menuId, HMENU& loaded)
{
    button.ShowWindow(SW_SHOW);
    loaded = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (loaded == nullptr)
        return FALSE;
    // A button drops down a popup, so the first sub-menu of the loaded menu is used. The whole
    // menu goes back through the reference, for the destructor to destroy.
    button.menu = ::GetSubMenu(loaded, 0);
    return TRUE;
}

CUIUserTool* CUIUserToolsPage::CreateNewTool()
{
    CUserToolsManager* manager = g_userToolsManager;
    if (manager == nullptr)
        return nullptr;
    // Both ends of the command range are usable: 100 to 109 gives a limit of 10, and an eleventh
    // tool is refused with a message.
    const int limit = (int)(manager->GetLastCommand() - manager->GetFirstCommand() + 1);
    if (manager->GetTools().GetCount() >= limit) {
        CString format;
        format.LoadString(IDS_UI_TOOLS_LIMIT);
        CString message;
        message.Format(format, limit);
        AfxMessageBox(message, MB_OK);
        return nullptr;
    }
    return manager->CreateNewTool();
}

// Switches the page to the tool of the selected row, or to empty fields when there is none.
// Nothing is saved for the tool being left, since each edit was stored as it was made. The order
// matters to the hooks: OnBeforeChangeTool gets the old tool, OnAfterChangeTool the new one with
// its fields already shown; either can be null.
void CUIUserToolsPage::OnToolSelected()
{
    const int row = m_toolsList.GetSelItem();
    CUIUserTool* tool = row >= 0 ? m_toolsList.GetTool(row) : nullptr;
    if (tool != nullptr) {
        m_command = tool->GetCommand();
        m_arguments = tool->m_arguments;
        m_directory = tool->m_initialDirectory;
    } else {
        m_command.Empty();
        m_arguments.Empty();
        m_directory.Empty();
    }
    if (m_sheet != nullptr)
        m_sheet->OnBeforeChangeTool(m_selectedTool);
    m_selectedTool = tool;
    ShowFields();
    EnableToolFields();
    if (m_sheet != nullptr)
        m_sheet->OnAfterChangeTool(m_selectedTool);
}

void CUIUserToolsPage::ShowFields()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Each field set reports a change: taken as typing, the fields not yet
    // shown would be read back into the tool empty.
    const BOOL wasShowing = m_showingFields;
    m_showingFields = TRUE;
    UpdateData(FALSE);
    // The earlier value is restored instead of FALSE, so a call made while the flag is already set
    // does not end that protection early.
    m_showingFields = wasShowing;
}

// Writes the edit boxes to the selected tool. It runs on each change, so typing "calc" into an
// empty command box derives the icon four times; changes to the other two fields leave the
// command, and so the icon, as they were.
void CUIUserToolsPage::StoreToolFields()
{
    if (GetSafeHwnd() == nullptr)
        return;
    UpdateData(TRUE);
    const int row = m_toolsList.GetSelItem();
    CUIUserTool* tool = row >= 0 ? m_toolsList.GetTool(row) : nullptr;
    if (tool != nullptr) {
        tool->SetCommand(m_command);
        tool->m_arguments = m_arguments;
        tool->m_initialDirectory = m_directory;
    } else {
        // With no tool to receive it, the text is cleared from the page again.
        m_command.Empty();
        m_arguments.Empty();
        m_directory.Empty();
        ShowFields();
    }
    EnableToolFields();
}

void CUIUserToolsPage::EnableToolFields()
{
    if (GetSafeHwnd() == nullptr)
        return;
    const BOOL enable = m_toolsList.GetSelItem() >= 0;
    CWnd* fields[] = {&m_commandEdit,   &m_browseButton,  &m_argumentsEdit,
                      &m_argumentsMacro, &m_directoryEdit, &m_directoryMacro};
    for (CWnd* field : fields) {
        // A field not yet bound to its control has no window and is passed over.
        if (field->GetSafeHwnd() != nullptr)
            field->EnableWindow(enable);
    }
}

void CUIUserToolsPage::BrowseCommand()
{
    CUserToolsManager* manager = g_userToolsManager;
    CString extension = manager != nullptr ? manager->GetDefaultExtension() : CString();
    CString filter = manager != nullptr ? manager->GetFilter() : CString();
    CFileDialog dialog(TRUE, extension.IsEmpty() ? nullptr : (LPCSTR)extension, nullptr,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.IsEmpty() ? nullptr : (LPCSTR)filter, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_command = dialog.GetPathName();
    m_commandEdit.SetWindowText(m_command);
    // The path is stored here without relying on the edit box's change notification. Storing the
    // same path twice does no harm, as SetCommand ignores an unchanged text.
    StoreToolFields();
}

void CUIUserToolsPage::InsertMacro(UINT buttonId)
{
    CUIMenuButton& button = buttonId == IdArgumentsMacro ? m_argumentsMacro : m_directoryMacro;
    CEdit& edit = buttonId == IdArgumentsMacro ? static_cast<CEdit&>(m_argumentsEdit) : m_directoryEdit;
    const UINT command = button.chosenCommand;
    if (command == 0)
        return;
    // The chosen menu command's id is also the id of a string resource, and that string is the
    // text to insert. An id without a string inserts nothing.
    CString text;
    if (!text.LoadString(command))
        return;
    // Sending the text as typed characters puts it at the caret, replaces any selected text and
    // raises the usual change notifications, which store it in the tool. The BYTE cast keeps a
    // character such as 0xE9 from being sign-extended into a different code.
    for (int i = 0; i < text.GetLength(); i++)
        edit.SendMessage(WM_CHAR, (WPARAM)(BYTE)text[i], 0);
}

BOOL CUIUserToolsPage::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A non-zero lParam marks a notification from a control; menu and accelerator commands go
    // straight to the base class.
    if (lParam != 0) {
        if (code == EN_CHANGE && (id == IdCommand || id == IdArguments || id == IdDirectory)) {
            if (!m_showingFields)
                StoreToolFields();
            // The change counts as handled even while the page fills the fields itself; just the
            // storing is left out.
            return TRUE;
        }
        if (code == BN_CLICKED && id == IdBrowse) {
            BrowseCommand();
            return TRUE;
        }
        if (code == BN_CLICKED && (id == IdArgumentsMacro || id == IdDirectoryMacro)) {
            InsertMacro(id);
            return TRUE;
        }
    }
    return CUIPropertyPage::RouteCommand(wParam, lParam);
}

BOOL CUIUserToolsPage::OnKillActive()
{
    if (!CUIPropertyPage::OnKillActive())
        return FALSE;
    // The base class decides first, then the sheet is asked about the manager's whole list; FALSE
    // keeps the page active. Without a sheet or manager there is nothing to ask and the page may
    // be left.
    if (m_sheet != nullptr && g_userToolsManager != nullptr)
        return m_sheet->CheckToolsValidity(g_userToolsManager->GetTools());
    return TRUE;
}

void CUIUserToolsPage::OnOK()
{
    // The fields are stored once more before the base class finishes, so the tool holds what the
    // edit boxes show.
    StoreToolFields();
    CUIPropertyPage::OnOK();
}
