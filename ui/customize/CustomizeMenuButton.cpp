#include "ui/customize/CustomizeMenuButton.h"

#include "framework/Frame.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

IMPLEMENT_SERIAL(CUICustomizeMenuButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CUIToolBar* CUICustomizeMenuButton::s_targetToolbar = nullptr;

CUICustomizeMenuButton::CUICustomizeMenuButton()
    : m_index(-1), m_checked(FALSE), m_separatorItem(FALSE), m_onBar(FALSE), m_addSeparator(FALSE), m_enabled(TRUE),
      m_siblingRows(FALSE)
{
}

CUICustomizeMenuButton::CUICustomizeMenuButton(UINT commandId, HMENU menu, int image, LPCSTR text, BOOL userImage)
    : CUIToolbarMenuButton(commandId, menu, image, text, userImage), m_index(-1), m_checked(FALSE),
      m_separatorItem(FALSE), m_onBar(FALSE), m_addSeparator(FALSE), m_enabled(TRUE), m_siblingRows(FALSE)
{
}

CUICustomizeMenuButton::~CUICustomizeMenuButton() {}

void CUICustomizeMenuButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarMenuButton::AssignFrom(source);
    const CUICustomizeMenuButton* entry = dynamic_cast<const CUICustomizeMenuButton*>(&source);
    if (entry == nullptr)
        return;
    m_index = entry->m_index;
    m_checked = entry->m_checked;
    m_separatorItem = entry->m_separatorItem;
    m_onBar = entry->m_onBar;
    m_addSeparator = entry->m_addSeparator;
    m_enabled = entry->m_enabled;
    m_siblingRows = entry->m_siblingRows;
}

void CUICustomizeMenuButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarMenuButton::AttachToToolbar(parent);
    m_arrow = !m_subItems.IsEmpty();
}

void CUICustomizeMenuButton::SetChecked(BOOL checked)
{
    m_checked = checked;
    if (checked)
        m_nStyle |= UITB_CHECKED;
    else
        m_nStyle &= ~UITB_CHECKED;
}

void CUICustomizeMenuButton::BindToToolbarButton(int index, BOOL onBar, BOOL addSeparator)
{
    m_index = index;
    m_onBar = onBar;
    m_addSeparator = addSeparator;
    CUIToolBar* bar = s_targetToolbar;
    CUIToolbarButton* item = onBar && bar != nullptr && index != kResetToolbarIndex ? bar->GetButton(index) : nullptr;
    m_separatorItem = item != nullptr && item->IsSeparator();
    SetChecked(item != nullptr && !m_separatorItem && item->IsVisible());
    if (index == kResetToolbarIndex && bar != nullptr && bar->IsUserDefined()) {
        m_enabled = FALSE;
        m_nStyle |= UITB_DISABLED;
    }
}

void CUICustomizeMenuButton::RelayoutBar(CUIToolBar* bar)
{
    bar->AdjustLayout();
    if (CFrameWnd* frame = bar->GetTopLevelFrame())
        frame->RecalcLayout();
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

BOOL CUICustomizeMenuButton::HandleMenuChoice()
{
    CUIToolBar* bar = s_targetToolbar;
    if (m_separatorItem || !m_enabled || bar == nullptr || !::IsWindow(bar->GetSafeHwnd()))
        return FALSE;

    if (m_index == kResetToolbarIndex) {
        bar->PostMessage(GetToolbarMessage(UITBM_RESETPROMPT), 0, 0);
        return FALSE;
    }
    // The options popup's row entry moves the bar and its sibling onto one
    // row, or apart onto two.
    if (m_nID == kSiblingRowCommand) {
        if (bar->IsInSiblingRow())
            bar->ShowSiblingsOnTwoRows();
        else
            bar->ShowSiblingsOnOneRow();
        return TRUE;
    }
    if (m_index < 0)
        return FALSE;

    if (m_onBar) {
        CUIToolbarButton* item = bar->GetButton(m_index);
        if (item == nullptr)
            return FALSE;
        const BOOL show = !item->IsVisible();
        item->SetVisible(show);
        // A group's separator goes and comes with the item before it.
        if (CUIToolbarButton* next = bar->GetButton(m_index + 1))
            if (next->IsSeparator())
                next->SetVisible(show);
        SetChecked(show);
    } else {
        CObList& resetItems = bar->GetResetItems();
        POSITION pos = resetItems.FindIndex(m_index);
        CUIToolbarButton* source = pos != nullptr ? dynamic_cast<CUIToolbarButton*>(resetItems.GetAt(pos)) : nullptr;
        if (source == nullptr)
            return FALSE;
        int inserted = bar->InsertButtonCopy(*source, m_index);
        if (inserted < 0)
            inserted = bar->InsertButtonCopy(*source, -1);
        else if (CUIToolBar* entries = dynamic_cast<CUIToolBar*>(GetParentBar())) {
            // The items after the new one moved up by one.
            for (int i = 0; i < entries->GetButtonCount(); i++) {
                CUICustomizeMenuButton* other = dynamic_cast<CUICustomizeMenuButton*>(entries->GetButton(i));
                if (other != nullptr && other != this && other->m_onBar && other->m_index >= inserted &&
                    other->m_index != kResetToolbarIndex)
                    other->m_index++;
            }
        }
        if (inserted < 0)
            return FALSE;
        if (m_addSeparator) {
            CUIToolbarButton* next = bar->GetButton(inserted + 1);
            if (next == nullptr || !next->IsSeparator())
                bar->InsertSeparator(-1);
        }
        m_index = inserted;
        m_onBar = TRUE;
        SetChecked(TRUE);
    }
    RelayoutBar(bar);
    if (CWnd* entries = GetParentBar())
        if (::IsWindow(entries->GetSafeHwnd()))
            entries->Invalidate();
    return TRUE;
}
