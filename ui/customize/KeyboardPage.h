// CUIKeyboardPage: the customise sheet's "Keyboard" page. The user picks a
// command by category and an accelerator table (a multi-document template's
// or the frame's own, "Default"), sees the command's shortcuts, records a new
// key combination in the key-capture field and assigns or removes it. Every
// change is installed at once through the keyboard manager; the workspace
// stores the tables when it saves the user-interface state.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/customize/KeyCaptureEdit.h"
#include "ui/looks/PropertyPage.h"

class CDocTemplate;
class CFrameWnd;
class CUIToolbarButton;
class CUIToolbarCustomize;

class CUIKeyboardPage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUIKeyboardPage)
public:
    // frame: the frame whose "Default" table the page edits (and which
    // installs it). autoFromMenus: also list the multi-document templates
    // that have a table of their own.
    explicit CUIKeyboardPage(CFrameWnd* frame = nullptr, BOOL autoFromMenus = FALSE);
    ~CUIKeyboardPage() override;

    // The name of the sheet's category of every command ("All Commands").
    void SetAllCommandsLabel(LPCSTR name) { m_allCommandsName = name; }

    // The working copy of the selected owner's table.
    const std::vector<ACCEL>& GetWorkingEntries() const { return m_entries; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnOwnerChanged();
    void OnCategoryChanged();
    void OnCommandChanged();
    void OnCurrentKeyChanged();
    void OnKeyCaptured();
    void OnAssign();
    void OnRemove();
    void OnResetAll();
    DECLARE_MESSAGE_MAP()

    // The working copy becomes the table's entries.
    void TakeWorkingCopy(HACCEL table);
    // Installs the working copy in the selected owner. When the manager
    // refuses, the installed table comes back into the working copy, the
    // lists show it and the page beeps; FALSE then.
    BOOL InstallWorkingCopy();
    // The table the selected owner has installed now.
    HACCEL GetOwnerTable() const;
    // The customise sheet the page is in, or null.
    CUIToolbarCustomize* GetCustomizeSheet() const;
    // The entry already bound to the key field's combination (FNOINVERT
    // ignored), or -1.
    int FindBoundEntry() const;

    CStatic m_assignedToLabel;
    CUIKeyCaptureEdit m_keyField;
    CComboBox m_ownerCombo;
    CStatic m_ownerIcon;
    CButton m_removeButton;
    CListBox m_currentKeysList;
    CListBox m_commandsList;
    CComboBox m_categoryCombo;
    CButton m_assignButton;
    CString m_description;
    CString m_assignedTo;

    // The working copy; the current-keys rows hold indexes into it.
    std::vector<ACCEL> m_entries;
    CDocTemplate* m_selectedOwner; // null: the frame's "Default" table
    CUIToolbarButton* m_selectedCommand;
    int m_selectedEntry; // index into m_entries, or -1
    CFrameWnd* m_ownerFrame;
    BOOL m_listTemplates;
    CString m_allCommandsName;
};
