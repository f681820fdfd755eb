// The customise sheet's "Tools" page: the user tools as an edit list box,
// with the selected tool's command, arguments and initial directory below.
// It exists only when the application made a user-tools manager.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/customize/ListEditor.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/UIMenuButton.h"

class CUIToolbarCustomize;
class CUIUserTool;
class CUIUserToolsPage;

// The tools list: each row is a tool of the manager, the tool its item data.
class CUIUserToolsListEditor : public CUIListEditor
{
public:
    explicit CUIUserToolsListEditor(CUIUserToolsPage& page) : m_page(page) {}

    BOOL RemoveItem(int index) override;
    BOOL OnBeforeRemoveItem(int index) override;
    void OnAfterAddItem(int index) override;
    void OnAfterRenameItem(int index) override;
    void OnAfterMoveItemUp(int index) override;
    void OnAfterMoveItemDown(int index) override;
    void OnSelectionChanged() override;

    CUIUserTool* GetTool(int index) const { return reinterpret_cast<CUIUserTool*>(GetItemData(index)); }

private:
    CUIUserToolsPage& m_page;
};

class CUIUserToolsPage : public CUIPropertyPage
{
public:
    CUIUserToolsPage();
    ~CUIUserToolsPage() override;

    // A new tool from the manager, or null (with a message when the range
    // is full).
    CUIUserTool* CreateNewTool();
    // The edits' texts go into the selected tool (all three are emptied
    // without one).
    void StoreToolFields();
    void EnableToolFields();
    // The selected row's tool becomes the page's and its fields are shown.
    void OnToolSelected();
    // The tool the fields show; null when no row is selected.
    CUIUserTool* GetSelectedTool() const { return m_selectedTool; }
    void ForgetSelectedTool() { m_selectedTool = nullptr; }

    CUIUserToolsListEditor& GetToolsList() { return m_toolsList; }

    // Controls of the page.
    enum
    {
        IdToolsList = 16921,
        IdCommand = 16922,
        IdBrowse = 16923,
        IdArguments = 16924,
        IdArgumentsMacro = 16989,
        IdDirectory = 16925,
        IdDirectoryMacro = 16997,
    };

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL RouteCommand(WPARAM wParam, LPARAM lParam) override;

    void BrowseCommand();
    void InsertMacro(UINT buttonId);
    // Shows the macro button with the first sub-menu of the menu resource;
    // FALSE (button hidden) when the resource cannot be loaded.
    BOOL SetUpMacroButton(CUIMenuButton& button, UINT menuId, HMENU& loaded);
    void ShowFields();

    CUIMenuButton m_directoryMacro;
    CUIMenuButton m_argumentsMacro;
    CUIBrowseButtonEdit m_argumentsEdit;
    CEdit m_directoryEdit;
    CUIBrowseButtonEdit m_commandEdit;
    CButton m_browseButton;
    CUIUserToolsListEditor m_toolsList;
    CString m_command;
    CString m_arguments;
    CString m_directory;
    CUIUserTool* m_selectedTool;  // not owned
    CUIToolbarCustomize* m_sheet;
    HMENU m_argumentsMenu;        // owned
    HMENU m_directoryMenu;        // owned
    BOOL m_showingFields;         // the fields are being filled, not typed into
};
