/*
 * Lists command categories and, for the chosen one, its commands as draggable rows with a
 * description. The open customize sheet fills the category list, where each entry carries a list
 * of buttons as item data. Choosing a category rebuilds the command rows from that list, and
 * choosing a row looks up its description. The buttons are shared with the category lists and not
 * copied.
 */
#include "ui/customize/CommandsPage.h"

#include <string.h>
#include "framework/Collections.h"
#include "framework/Frame.h"
#include "res/customize_commands_ids.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUICustomizePage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CUICustomizePage, CUIPropertyPage)
    ON_LBN_SELCHANGE(IDC_UI_COMMAND_CATEGORIES, OnCategoryChanged)
    ON_LBN_SELCHANGE(IDC_UI_COMMAND_LIST, OnCommandSelected)
END_MESSAGE_MAP()

CUICustomizePage::CUICustomizePage() : CUIPropertyPage(IDD_UI_CUSTOMIZE_COMMANDS), m_selectedButton(nullptr) {}

CUICustomizePage::~CUICustomizePage() {}

void CUICustomizePage::SetAllCommandsLabel(LPCSTR name) { m_allCommandsName = name != nullptr ? name : ""; }

void CUICustomizePage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_COMMAND_CATEGORIES, m_categories);
    DDX_Control(pDX, IDC_UI_COMMAND_LIST, m_commands);
    DDX_Text(pDX, IDC_UI_COMMAND_DESCRIPTION, m_description);
}

BOOL CUICustomizePage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    if (ActiveCustomizeSheet != nullptr)
        ActiveCustomizeSheet->FillCategoryListBox(m_categories, FALSE);
    m_categories.SetCurSel(0);
    // SetCurSel sends no LBN_SELCHANGE, so the first category's commands are loaded by a direct
    // call.
    OnCategoryChanged();
    return TRUE;
}

void CUICustomizePage::OnCategoryChanged()
{
    UpdateData(TRUE);
    const int category = m_categories.GetCurSel();
    if (category < 0)
        return;
    BeginWaitCursor();
    m_commands.SetRedraw(FALSE);
    m_commands.ResetContent();

    CString name;
    m_categories.GetText(category, name);
    const BOOL allCommands = name == m_allCommandsName;
    m_description.Empty();
    // The old rows are gone, so the selection and description that belonged to them are cleared
    // too.
    m_selectedButton = nullptr;

    const CObList* buttons = (const CObList*)m_categories.GetItemData(category);
    // Item data may be null or LB_ERR; the command list then stays empty.
    if (buttons != nullptr && buttons != (const CObList*)(DWORD_PTR)LB_ERR) {
        for (POSITION pos = buttons->GetHeadPosition(); pos != nullptr;) {
            CUIToolbarButton* button = (CUIToolbarButton*)buttons->GetNext(pos);
            // A command without an image in the map is marked as using a user image. This changes
            // the category's own button; the id -1 is left out.
            if (button->m_nID != (UINT)-1 && GetCommandImageMap()->GetCommandImage(button->m_nID, FALSE) < 0)
                button->m_userImageFlag = TRUE;

            CString text = button->m_strText;
            // The second text, if there is one, replaces the first in the all-commands list, or
            // when several buttons of the category share the first. Two buttons both named "Open"
            // can thus be told apart.
            if (!button->m_auxText.IsEmpty() &&
                (allCommands || (ActiveCustomizeSheet != nullptr &&
                                 ActiveCustomizeSheet->CountButtonsWithText(text, *buttons) > 1)))
                text = button->m_auxText;

            int row = -1;
            if (allCommands) {
                // Byte order: before the first row whose text is greater.
                for (int i = 0; i < m_commands.GetCount(); ++i) {
                    CString existing;
                    m_commands.GetText(i, existing);
                    // With rows "Copy" and "Paste", the text "Cut" goes in at 1, before "Paste".
                    // Equal texts don't count as greater, so a duplicate lands after the existing
                    // row.
                    if (strcmp(existing, text) > 0) {
                        row = m_commands.InsertString(i, text);
                        break;
                    }
                }
            }
            // Reached for a normal category, for an empty list, or when no row is greater.
            // AddString's answer is used because a sorted list may place the row elsewhere than
            // last.
            if (row < 0)
                row = m_commands.AddString(text);
            m_commands.SetItemData(row, (DWORD_PTR)button);
        }
    }

    m_commands.SetRedraw(TRUE);
    m_commands.Invalidate();
    EndWaitCursor();
    UpdateData(FALSE);
}

void CUICustomizePage::OnCommandSelected()
{
    // With no row selected GetCurSel gives -1, GetButton returns null and the description is left
    // empty.
    m_selectedButton = m_commands.GetButton(m_commands.GetCurSel());
    m_description.Empty();
    if (m_selectedButton != nullptr) {
        // Id 0 names no command to look a message up for, so the button's text serves as the
        // description.
        if (m_selectedButton->m_nID == 0) {
            m_description = m_selectedButton->m_strText;
        } else {
            // The customize sheet's frame, when it has one, takes precedence over the page's
            // parent frame.
            CFrameWnd* frame = GetParentFrame();
            if (ActiveCustomizeSheet != nullptr && ActiveCustomizeSheet->GetFrame() != nullptr)
                frame = ActiveCustomizeSheet->GetFrame();
            if (frame != nullptr)
                frame->GetMessageString(m_selectedButton->m_nID, m_description);
        }
    }
    UpdateData(FALSE);
}
