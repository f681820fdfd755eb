/*
 * Lets the user view and change the keyboard shortcuts of one accelerator table at a time. Picking
 * an owner copies its table into m_entries, picking a category fills the command list, and picking
 * a command lists the entries of m_entries bound to it. Assigning and removing edit that copy and
 * then hand all of it to the keyboard manager; a refusal reloads the copy from the installed
 * table. The handlers cascade from owner or category to command to current key, so a change higher
 * up must run the handler below it to keep the selection members valid.
 */
#include "ui/customize/KeyboardPage.h"

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/customize_keyboard_ids.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUIKeyboardPage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CUIKeyboardPage, CUIPropertyPage)
    ON_CBN_SELCHANGE(IDC_UI_KEY_OWNER, OnOwnerChanged)
    ON_CBN_SELCHANGE(IDC_UI_KEY_CATEGORY, OnCategoryChanged)
    ON_LBN_SELCHANGE(IDC_UI_KEY_COMMANDS, OnCommandChanged)
    ON_LBN_SELCHANGE(IDC_UI_KEY_CURRENT_KEYS, OnCurrentKeyChanged)
    ON_EN_CHANGE(IDC_UI_KEY_NEW_KEY, OnKeyCaptured)
    ON_BN_CLICKED(IDC_UI_KEY_ASSIGN, OnAssign)
    ON_BN_CLICKED(IDC_UI_KEY_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_UI_KEY_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

namespace {

// The flags that make two entries the same key (FNOINVERT does not).
const BYTE kKeyFlagsMask = FVIRTKEY | FSHIFT | FCONTROL | FALT;

// Line `index` of a "\n"-separated document string.
CString DocStringPart(UINT id, int index)
{
    // Each pass of the loop skips one line. For "A\nB\nC" and index 2, start goes 0, 2, 4 and the
    // result is "C"; with too few lines the result is empty.
    CString whole;
    whole.LoadString(id);
    int start = 0;
    for (int i = 0; i < index; i++) {
        const int next = whole.Find('\n', start);
        if (next < 0)
            return CString();
        start = next + 1;
    }
    const int end = whole.Find('\n', start);
    return end < 0 ? whole.Mid(start) : whole.Mid(start, end - start);
}

} // namespace

// The arguments are only stored here; the combo boxes get their rows in OnInitDialog, once the
// controls exist. The default arguments also let the dynamic creation macro build a page with
// none.
CUIKeyboardPage::CUIKeyboardPage(CFrameWnd* frame, BOOL autoFromMenus)
    : CUIPropertyPage(IDD_UI_KEYBOARD_PAGE), m_selectedOwner(nullptr), m_selectedCommand(nullptr),
      m_selectedEntry(-1), m_ownerFrame(frame), m_listTemplates(autoFromMenus)
{
}

CUIKeyboardPage::~CUIKeyboardPage() = default;

void CUIKeyboardPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_KEY_ASSIGNED_LABEL, m_assignedToLabel);
    DDX_Control(pDX, IDC_UI_KEY_NEW_KEY, m_keyField);
    DDX_Control(pDX, IDC_UI_KEY_OWNER, m_ownerCombo);
    DDX_Control(pDX, IDC_UI_KEY_OWNER_ICON, m_ownerIcon);
    DDX_Control(pDX, IDC_UI_KEY_REMOVE, m_removeButton);
    DDX_Control(pDX, IDC_UI_KEY_CURRENT_KEYS, m_currentKeysList);
    DDX_Control(pDX, IDC_UI_KEY_COMMANDS, m_commandsList);
    DDX_Control(pDX, IDC_UI_KEY_CATEGORY, m_categoryCombo);
    DDX_Control(pDX, IDC_UI_KEY_ASSIGN, m_assignButton);
    // The two text members reach the dialog only through UpdateData(FALSE), so handlers that
    // change them end with that call.
    DDX_Text(pDX, IDC_UI_KEY_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_UI_KEY_ASSIGNED_TO, m_assignedTo);
}

CUIToolbarCustomize* CUIKeyboardPage::GetCustomizeSheet() const
{
    // When the direct parent is not the customise sheet, the active sheet stands in for it. That
    // may be null as well, so callers test the result.
    CWnd* parent = GetParent();
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIToolbarCustomize)))
        return static_cast<CUIToolbarCustomize*>(parent);
    return ActiveCustomizeSheet;
}

BOOL CUIKeyboardPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();

    // Without a sheet the category box gets no rows from here, and OnCategoryChanged then copes
    // with having no selection.
    if (CUIToolbarCustomize* sheet = GetCustomizeSheet())
        sheet->FillCategoryComboBox(m_categoryCombo);
    m_categoryCombo.SetCurSel(0);
    OnCategoryChanged();

    if (m_listTemplates) {
        CWinApp* app = AfxGetApp();
        for (__POSITION* pos = app != nullptr ? app->GetFirstDocTemplatePosition() : nullptr; pos != nullptr;) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
            // Only multi-document templates with a table of their own get past this test.
            // GetOwnerTable relies on it when it casts the selected owner to CMultiDocTemplate.
            if (docTemplate == nullptr || !docTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)) ||
                static_cast<CMultiDocTemplate*>(docTemplate)->m_hAccelTable == nullptr)
                continue;
            // Templates that share a resource ID are listed once, under the first one met.
            BOOL listed = FALSE;
            for (int i = 0; i < m_ownerCombo.GetCount() && !listed; i++) {
                CDocTemplate* other = reinterpret_cast<CDocTemplate*>(m_ownerCombo.GetItemData(i));
                listed = other != nullptr && other->m_nIDResource == docTemplate->m_nIDResource;
            }
            if (listed)
                continue;
            // The data is set on the row that AddString returns, because a sorted combo box may
            // not put the new row last.
            const int row = m_ownerCombo.AddString(DocStringPart(docTemplate->m_nIDResource, 2));
            m_ownerCombo.SetItemData(row, reinterpret_cast<DWORD_PTR>(docTemplate));
        }
    }

    // The frame's own table is added with null data, which is how OnOwnerChanged recognises it. It
    // goes in after the templates and becomes the initial choice.
    if (CUIAccelManager::FrameHasAccelerators(m_ownerFrame)) {
        CString name;
        name.LoadString(IDS_UI_DEFAULT_ACCELERATORS);
        const int row = m_ownerCombo.AddString(name);
        m_ownerCombo.SetItemData(row, 0);
        m_ownerCombo.SetCurSel(row);
        OnOwnerChanged();
    }
    // With no frame table the first template is chosen. If the box is empty, SetCurSel fails and
    // OnOwnerChanged takes its path for no selection.
    if (m_ownerCombo.GetCurSel() == CB_ERR) {
        m_ownerCombo.SetCurSel(0);
        OnOwnerChanged();
    }
    return TRUE;
}

HACCEL CUIKeyboardPage::GetOwnerTable() const
{
    if (m_selectedOwner != nullptr)
        return static_cast<CMultiDocTemplate*>(m_selectedOwner)->m_hAccelTable;
    return m_ownerFrame != nullptr ? m_ownerFrame->m_hAccelTable : nullptr;
}

void CUIKeyboardPage::TakeWorkingCopy(HACCEL table)
{
    // Row data in the current-keys list indexes the old m_entries, so callers follow this with
    // OnCommandChanged to rebuild the rows.
    m_entries = CUIAccelManager::CopyEntries(table);
    m_selectedEntry = -1;
}

void CUIKeyboardPage::OnOwnerChanged()
{
    // Everything tied to the previous owner is dropped first, so the early return below leaves no
    // entries of the old table behind.
    m_entries.clear();
    m_selectedEntry = -1;
    m_selectedOwner = nullptr;

    const int row = m_ownerCombo.GetCurSel();
    if (row == CB_ERR) {
        m_ownerIcon.SetIcon(nullptr);
        return;
    }
    CDocTemplate* owner = reinterpret_cast<CDocTemplate*>(m_ownerCombo.GetItemData(row));
    HICON icon = nullptr;
    if (owner != nullptr) {
        icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(owner->m_nIDResource));
    } else if (m_ownerFrame != nullptr && m_ownerFrame->GetSafeHwnd() != nullptr) {
        // The frame has no template to load an icon by, so its window class supplies one.
        icon = reinterpret_cast<HICON>(::GetClassLongPtrA(m_ownerFrame->GetSafeHwnd(), GCLP_HICON));
    }
    if (icon == nullptr)
        icon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    m_ownerIcon.SetIcon(icon);

    m_selectedOwner = owner;
    // m_selectedOwner must be set before this call, since GetOwnerTable reads it to choose the
    // table.
    TakeWorkingCopy(GetOwnerTable());
    OnCommandChanged();
}

void CUIKeyboardPage::OnCategoryChanged()
{
    m_commandsList.ResetContent();
    m_currentKeysList.ResetContent();

    // A category row's data points to its list of buttons. With no category selected or no sheet,
    // the command list stays empty.
    CUIToolbarCustomize* sheet = GetCustomizeSheet();
    const int row = m_categoryCombo.GetCurSel();
    const CObList* buttons =
        row == CB_ERR ? nullptr : reinterpret_cast<const CObList*>(m_categoryCombo.GetItemData(row));
    if (buttons != nullptr && sheet != nullptr) {
        CString category;
        m_categoryCombo.GetLBText(row, category);
        const BOOL allCommands = category == m_allCommandsName;
        for (POSITION pos = buttons->GetHeadPosition(); pos != nullptr;) {
            CUIToolbarButton* button = static_cast<CUIToolbarButton*>(buttons->GetNext(pos));
            if (button == nullptr || button->m_nID == 0 || button->m_nID == (UINT)-1)
                continue;
            // Items that read alike in one list show their longer second text.
            CString text = button->m_strText;
            if (!button->m_auxText.IsEmpty() &&
                (allCommands || sheet->CountButtonsWithText(button->m_strText, *buttons) > 1))
                text = button->m_auxText;
            // The row keeps a pointer to the category's button, not a copy, so the button must
            // outlive the row.
            const int added = m_commandsList.AddString(text);
            m_commandsList.SetItemData(added, reinterpret_cast<DWORD_PTR>(button));
        }
    }
    m_keyField.EnableWindow(FALSE);
    // Selecting row 0 of an empty list leaves no selection. OnCommandChanged then clears the
    // command and keeps the key field disabled.
    m_commandsList.SetCurSel(0);
    OnCommandChanged();
}

void CUIKeyboardPage::OnCommandChanged()
{
    m_description.Empty();
    m_currentKeysList.ResetContent();
    // The list was just emptied, so this resets m_selectedEntry to -1 and disables the Remove
    // button.
    OnCurrentKeyChanged();

    const int row = m_commandsList.GetCurSel();
    if (row == LB_ERR) {
        m_selectedCommand = nullptr;
        m_keyField.EnableWindow(FALSE);
        UpdateData(FALSE);
        return;
    }
    m_selectedCommand = reinterpret_cast<CUIToolbarButton*>(m_commandsList.GetItemData(row));
    if (m_ownerFrame != nullptr)
        m_ownerFrame->GetMessageString(m_selectedCommand->m_nID, m_description);

    for (size_t i = 0; i < m_entries.size(); i++) {
        // ACCEL holds the command as a WORD, so the button's ID is cut to 16 bits before
        // comparing.
        if (m_entries[i].cmd != (WORD)m_selectedCommand->m_nID)
            continue;
        CString text;
        CUIAccelKeyFormatter(&m_entries[i]).ToText(text);
        const int added = m_currentKeysList.AddString(text);
        // The row number and the position in m_entries differ, because entries of other commands
        // are skipped. The row data carries the real index for OnRemove.
        m_currentKeysList.SetItemData(added, (DWORD_PTR)i);
    }
    m_keyField.EnableWindow(TRUE);
    UpdateData(FALSE);
}

void CUIKeyboardPage::OnCurrentKeyChanged()
{
    const int row = m_currentKeysList.GetCurSel();
    m_selectedEntry = row == LB_ERR ? -1 : (int)m_currentKeysList.GetItemData(row);
    m_removeButton.EnableWindow(m_selectedEntry >= 0);
}

int CUIKeyboardPage::FindBoundEntry() const
{
    const ACCEL& key = m_keyField.GetAccel();
    // The key code and the masked flags must both match. Ctrl+S does not match Ctrl+Shift+S, since
    // FSHIFT is inside the mask.
    for (size_t i = 0; i < m_entries.size(); i++)
        if (m_entries[i].key == key.key && (m_entries[i].fVirt & kKeyFlagsMask) == (key.fVirt & kKeyFlagsMask))
            return (int)i;
    return -1;
}

void CUIKeyboardPage::OnKeyCaptured()
{
    // Starts from the state for an incomplete key: no text, label hidden, Assign disabled. Assign
    // is enabled only for a complete combination that no entry of the working copy uses.
    m_assignedTo.Empty();
    m_assignedToLabel.ShowWindow(SW_HIDE);
    m_assignButton.EnableWindow(FALSE);

    if (m_keyField.IsKeyComplete()) {
        const int bound = FindBoundEntry();
        if (bound >= 0) {
            CUIToolbarCustomize* sheet = GetCustomizeSheet();
            LPCSTR name = sheet != nullptr ? sheet->GetCommandName(m_entries[(size_t)bound].cmd) : nullptr;
            // The placeholder shows that the key is taken even when no name can be found for its
            // command.
            m_assignedTo = name != nullptr ? name : "????";
        } else {
            m_assignedTo.LoadString(IDS_UI_UNASSIGNED);
            m_assignButton.EnableWindow(TRUE);
        }
        m_assignedToLabel.ShowWindow(SW_SHOW);
    }
    UpdateData(FALSE);
}

BOOL CUIKeyboardPage::InstallWorkingCopy()
{
    // The manager receives the whole table, not a single change. An empty copy is passed as a null
    // pointer with count 0, and a missing manager counts as a refusal.
    const BOOL installed =
        g_keyboardManager != nullptr &&
        g_keyboardManager->SetAccelerators(m_selectedOwner, m_entries.empty() ? nullptr : m_entries.data(),
                                           (int)m_entries.size(), m_ownerFrame);
    if (!installed) {
        // The lists must show what the keys do now, not what was asked for.
        TakeWorkingCopy(GetOwnerTable());
        OnCommandChanged();
        ::MessageBeep(MB_ICONEXCLAMATION);
    }
    return installed;
}

void CUIKeyboardPage::OnAssign()
{
    if (m_selectedCommand == nullptr || !m_keyField.IsKeyComplete())
        return;
    // This is a reference into the key field, so the command is written into the field's own entry
    // and the sheet sees a complete ACCEL. The sheet can veto the assignment before m_entries
    // changes.
    ACCEL& entry = m_keyField.GetAccel();
    entry.cmd = (WORD)m_selectedCommand->m_nID;
    CUIToolbarCustomize* sheet = GetCustomizeSheet();
    if (sheet != nullptr && !sheet->OnAssignKey(&entry))
        return;

    ACCEL added = {};
    added.fVirt = entry.fVirt;
    added.key = entry.key;
    added.cmd = entry.cmd;
    m_entries.push_back(added);
    if (!InstallWorkingCopy())
        return;

    // The new entry is last in m_entries and shifts no other index, so one row can be added
    // without rebuilding the list.
    CString text;
    CUIAccelKeyFormatter(&m_entries.back()).ToText(text);
    const int row = m_currentKeysList.AddString(text);
    m_currentKeysList.SetItemData(row, (DWORD_PTR)(m_entries.size() - 1));
    m_keyField.ResetKey();
    // Run by hand after the reset so that the assigned-to text, its label and the Assign button
    // match the emptied field.
    OnKeyCaptured();
    m_commandsList.SetFocus();
}

void CUIKeyboardPage::OnRemove()
{
    if (m_selectedEntry < 0 || m_selectedEntry >= (int)m_entries.size())
        return;
    // Erasing moves later entries down: after index 2 goes, the old entry 3 is entry 2. The rows'
    // stored indexes are then stale, so OnCommandChanged rebuilds them below.
    m_entries.erase(m_entries.begin() + m_selectedEntry);
    m_selectedEntry = -1;
    if (!InstallWorkingCopy())
        return;
    OnCommandChanged();
    m_commandsList.SetFocus();
}

void CUIKeyboardPage::OnResetAll()
{
    CString question;
    question.LoadString(IDS_UI_CONFIRM_RESET_KEYBOARD);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (g_keyboardManager != nullptr)
        g_keyboardManager->ResetAll(m_ownerFrame);
    if (m_ownerFrame != nullptr && m_ownerFrame->GetSafeHwnd() != nullptr)
        m_ownerFrame->SendMessage(GetToolbarMessage(UITBM_RESETKEYBOARD));
    // The tables may have changed, so the working copy is read again. OnOwnerChanged returns early
    // when no owner is selected, and the separate OnCommandChanged call refreshes the page in that
    // case too.
    OnOwnerChanged();
    OnCommandChanged();
}
