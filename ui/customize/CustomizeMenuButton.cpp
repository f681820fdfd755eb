/*
 * Ties menu entries to items of a toolbar and carries out a chosen entry on that toolbar. The
 * toolbar is one static pointer shared by the entries, so it has to be set before an entry is
 * bound and still be set when one is chosen. Binding works out the check mark and the enabled
 * state. A choice then shows, hides or re-inserts the bound item, corrects the indexes held by the
 * other entries and lays the bar out again. Measuring writes the finished label into the item's
 * text, which drawing later splits into label and shortcut.
 */
#include "ui/customize/CustomizeMenuButton.h"

#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/VisualManagerXP.h"

// The class overrides no Serialize for the fields it adds, so an entry read from an archive starts
// with the unbound state of the default constructor.
IMPLEMENT_SERIAL(CUICustomizeMenuButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CUIToolBar* CUICustomizeMenuButton::s_targetToolbar = nullptr;

// An unbound entry does nothing when chosen, because HandleMenuChoice stops at a negative index;
// the sibling row command is tested before that and needs no binding.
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
    // A source of another class has no binding to give, so the entry then keeps its own.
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
    // Set after the base call, so that the sub-items alone decide about the arrow.
    m_arrow = !m_subItems.IsEmpty();
}

// Keeps the mark in two places that have to agree: m_checked, which the drawing here reads, and
// the UITB_CHECKED bit of the button style.
void CUICustomizeMenuButton::SetChecked(BOOL checked)
{
    m_checked = checked;
    if (checked)
        m_nStyle |= UITB_CHECKED;
    else
        m_nStyle &= ~UITB_CHECKED;
}

// Derives the entry's state from the item on the target toolbar. The reset entry and an entry
// whose item is not on the bar find no item and stay unchecked. A separator gets no check mark
// either, and HandleMenuChoice refuses it.
void CUICustomizeMenuButton::BindToToolbarButton(int index, BOOL onBar, BOOL addSeparator)
{
    m_index = index;
    m_onBar = onBar;
    m_addSeparator = addSeparator;
    CUIToolBar* bar = s_targetToolbar;
    CUIToolbarButton* item = onBar && bar != nullptr && index != kResetToolbarIndex ? bar->GetButton(index) : nullptr;
    m_separatorItem = item != nullptr && item->IsSeparator();
    SetChecked(item != nullptr && !m_separatorItem && item->IsVisible());
    // The reset entry of a user-defined bar is disabled twice: m_enabled makes HandleMenuChoice
    // refuse it, and the style bit makes it draw grey.
    if (index == kResetToolbarIndex && bar != nullptr && bar->IsUserDefined()) {
        m_enabled = FALSE;
        m_nStyle |= UITB_DISABLED;
    }
}

void CUICustomizeMenuButton::RelayoutBar(CUIToolBar* bar)
{
    // The bar settles its own layout before the frame arranges its bars again; the redraw comes
    // last so that it paints the final positions.
    bar->AdjustLayout();
    if (CFrameWnd* frame = bar->GetTopLevelFrame())
        frame->RecalcLayout();
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

// Example: after an item was put back at index 3, entries bound to 2, 3 and 5 are bound to 2, 4
// and 6. The chosen entry is the exception, since its caller gives it the new index itself. The
// reset index is a marker and not a position, so it must not move.
void CUICustomizeMenuButton::ShiftBoundIndexes(CUIToolBar* entries, const CUICustomizeMenuButton* except, int index)
{
    // Entries not on the bar are bound to the bar's reset-state list, which
    // did not change.
    for (int i = 0; entries != nullptr && i < entries->GetButtonCount(); i++) {
        CUICustomizeMenuButton* other = dynamic_cast<CUICustomizeMenuButton*>(entries->GetButton(i));
        if (other != nullptr && other != except && other->m_onBar && other->m_index >= index &&
            other->m_index != kResetToolbarIndex)
            other->m_index++;
    }
}

void CUICustomizeMenuButton::ShowChangeOnBar(CUIToolBar* bar)
{
    // The popups are taken away while the bar changes under them, so that
    // their shadows are taken again from what the bar now shows.
    CUIPopupMenu* outermost = nullptr;
    // Climbs from the popup holding this entry through its parents; the last one reached is the
    // outermost. Without a popup bar the pointer stays null and nothing is hidden.
    if (CUIPopupMenuBar* entries = GetPopupBar())
        for (CUIPopupMenu* popup = dynamic_cast<CUIPopupMenu*>(entries->GetParent()); popup != nullptr;
             popup = popup->GetParentPopupMenu())
            outermost = popup;
    const BOOL hide = outermost != nullptr && outermost->IsWindowVisible();
    if (hide)
        outermost->ShowWindow(SW_HIDE);

    RelayoutBar(bar);
    if (CCustomizeButton* options = bar->GetOptionsButton()) {
        CRect area = options->m_rect;
        area.InflateRect(10, 10);
        bar->RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    // Paints the bar now instead of at the next WM_PAINT, because the popups shown again below
    // take their shadows from what is on the screen.
    bar->UpdateWindow();
    if (CWnd* entries = GetParentBar())
        if (::IsWindow(entries->GetSafeHwnd()))
            entries->Invalidate();

    // The window is tested again because layout and painting ran in between. SW_SHOWNOACTIVATE
    // brings the popup back without taking the activation.
    if (hide && ::IsWindow(outermost->GetSafeHwnd())) {
        outermost->ShowWindow(SW_SHOWNOACTIVATE);
        CRect screen;
        outermost->GetWindowRect(&screen);
        CUIPopupMenu::RefreshAllShadows(screen);
    }
}

// The order of the tests matters: the reset marker has to be caught before m_index is used as a
// position, and the sibling row command before the test for a negative index. A failed lookup or
// insertion returns FALSE before the check mark or m_onBar changes.
BOOL CUICustomizeMenuButton::HandleMenuChoice()
{
    CUIToolBar* bar = s_targetToolbar;
    if (m_separatorItem || !m_enabled || bar == nullptr || !::IsWindow(bar->GetSafeHwnd()))
        return FALSE;

    if (CUIPopupMenuBar* entries = GetPopupBar()) {
        for (int i = 0; i < entries->GetButtonCount(); i++)
            if (entries->GetButton(i) == this) {
                entries->SetHotIndex(i);
                entries->InvalidateRect(&m_rect);
                entries->UpdateWindow();
            }
    }

    if (m_index == kResetToolbarIndex) {
        // Posted rather than sent, so the bar handles the message after this method has returned
        // FALSE.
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
        // Example: with a visible button at 4 and its separator at 5, the first choice hides both
        // and the next shows both. The separator takes the button's new state instead of being
        // toggled, so the two cannot drift apart.
        const BOOL show = !item->IsVisible();
        item->SetVisible(show);
        // A group's separator goes and comes with the item before it.
        if (CUIToolbarButton* next = bar->GetButton(m_index + 1))
            if (next->IsSeparator())
                next->SetVisible(show);
        SetChecked(show);
    } else {
        // While m_onBar is false, m_index counts in the reset-state list; the same number is then
        // tried as the place on the bar.
        CObList& resetItems = bar->GetResetItems();
        POSITION pos = resetItems.FindIndex(m_index);
        CUIToolbarButton* source = pos != nullptr ? dynamic_cast<CUIToolbarButton*>(resetItems.GetAt(pos)) : nullptr;
        if (source == nullptr)
            return FALSE;
        int inserted = bar->InsertButtonCopy(*source, m_index);
        // A negative result means that nothing was inserted. The second try passes -1 as the place
        // and shifts no indexes. After a first try that worked they have to move, or the other
        // entries would act on the neighbours of their items.
        if (inserted < 0)
            inserted = bar->InsertButtonCopy(*source, -1);
        else
            ShiftBoundIndexes(dynamic_cast<CUIToolBar*>(GetParentBar()), this, inserted);
        if (inserted < 0)
            return FALSE;
        if (m_addSeparator) {
            CUIToolbarButton* next = bar->GetButton(inserted + 1);
            if (next == nullptr || !next->IsSeparator())
                bar->InsertSeparator(-1);
        }
        // m_index turns from a list position into a bar position, so m_onBar must change with it.
        // The next choice then hides the item instead of inserting a second copy.
        m_index = inserted;
        m_onBar = TRUE;
        SetChecked(TRUE);
    }
    ShowChangeOnBar(bar);
    return TRUE;
}

// ---- Measuring and drawing in a menu ----

CString CUICustomizeMenuButton::MenuLabel() const
{
    // MeasureSize stores the result of this method back in m_strText, so the cut also drops the
    // shortcut added last time. Measuring twice therefore does not append it twice.
    CString label = m_strText;
    const int tab = label.Find('\t');
    if (tab >= 0)
        label = label.Left(tab);
    if (label.IsEmpty() && m_nID != 0 && m_nID != (UINT)-1) {
        CString resource;
        if (resource.LoadString(m_nID))
            label = CommandStringAfterNewline(resource);
    }
    if (g_keyboardManager == nullptr || IsSystemCommandId(m_nID))
        return label;
    CFrameWnd* frame = TopLevelFrameOverride;
    if (frame == nullptr && s_targetToolbar != nullptr)
        frame = s_targetToolbar->GetTopLevelFrame();
    CString shortcut;
    // The top-level frame is asked first, then its active frame, which can be an MDI child.
    // Without a frame the label gets no shortcut.
    BOOL found = frame != nullptr && g_keyboardManager->FindShortcutText(m_nID, shortcut, frame, TRUE);
    if (!found && frame != nullptr)
        if (CFrameWnd* active = frame->GetActiveFrame())
            found = g_keyboardManager->FindShortcutText(m_nID, shortcut, active, FALSE);
    if (found)
        label += "\t" + shortcut;
    return label;
}

CSize CUICustomizeMenuButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    if (m_separatorItem)
        return CSize(0, 4);
    if (!m_menuMode || m_siblingRows || m_nID == kSiblingRowCommand)
        return CUIToolbarMenuButton::MeasureSize(dc, defaultSize, horizontal);
    m_strText = MenuLabel();
    const CSize image = CUIToolBar::GetMenuImageSize();
    const int margin = GetVisualManager()->GetMenuImageMargin();
    TEXTMETRICA metrics = {};
    dc->GetTextMetrics(&metrics);
    // An estimate from the average character width. Example: 10 characters of 6 pixels, images 16
    // wide and a margin of 2 give 60 + 32 + 6 + 50 = 148. The two image widths are the check
    // column and the image column.
    const int width = m_strText.GetLength() * metrics.tmAveCharWidth + 2 * image.cx + 3 * margin + 50;
    const int height = image.cy + (g_keyboardManager != nullptr ? 0 : margin);
    return CSize(width, height);
}

void CUICustomizeMenuButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                                   BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    if (!m_menuMode || m_nID == kSiblingRowCommand) {
        CUIToolbarMenuButton::Paint(dc, rect, strip, horizontal, customizeMode, highlighted, drawBorder,
                                    grayDisabled);
        return;
    }
    DrawMenuItem(dc, rect, strip, highlighted);
}

void CUICustomizeMenuButton::DrawCheckArea(CDC* dc, const CRect& area, BOOL highlighted)
{
    if (!m_checked || (m_nStyle & UITB_DISABLED))
        return;
    CUIVisualManager* look = GetVisualManager();
    dc->FillSolidRect(&area, GetGlobalData().colorButtonFace);
    look->PaintToolbarButtonBorder(dc, this, area, highlighted ? ButtonStateHighlighted : ButtonStatePressed);
    const CSize glyph = CMenuGlyphs::GetSize();
    CMenuGlyphs::Draw(dc, CMenuGlyphs::Check,
                      CPoint(area.left + (area.Width() - glyph.cx) / 2, area.top + (area.Height() - glyph.cy) / 2));
}

void CUICustomizeMenuButton::DrawMenuItem(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL highlighted)
{
    CUIVisualManager* look = GetVisualManager();
    CGlobalUIData& data = GetGlobalData();
    const CSize imageSize = CUIToolBar::GetMenuImageSize();
    const int margin = look->GetMenuImageMargin();
    const BOOL disabled = (m_nStyle & UITB_DISABLED) != 0;
    const BOOL checked = m_checked && !disabled;

    // Check column, then image column, each an image wide.
    CRect checkArea(rect.left + margin, rect.top + 1, rect.left + margin + imageSize.cx + 2, rect.bottom - 1);
    // With rect.left 0, a margin of 2 and images 16 wide, the check column runs from 2 to 20 and
    // the image column from 22 to 40, and the text starts at 47.
    CRect imageArea(checkArea.right + margin, checkArea.top, checkArea.right + margin + imageSize.cx + 2,
                    checkArea.bottom);
    CRect textArea(imageArea.right + margin + 5, rect.top, rect.right, rect.bottom);

    COLORREF color = disabled ? data.colorGrayText : data.colorButtonText;
    if (highlighted) {
        CRect band(rect.left, rect.top, rect.right - 1, rect.bottom);
        look->PaintHighlightedMenuItem(dc, this, band, color);
        // The XP look keeps the normal text colour on its highlight and other looks use the
        // highlight text colour; the grey of a disabled entry wins over both.
        color = dynamic_cast<CUIVisualManagerXP*>(look) != nullptr ? data.colorButtonText : data.colorHighlightText;
        if (disabled)
            color = data.colorGrayText;
    }
    DrawCheckArea(dc, checkArea, highlighted);

    CUIUserTool* tool = GetUserTool();
    const BOOL noImage = m_index == kResetToolbarIndex || GetCommandImageMap()->IsTextOnly(m_nID);
    if (tool != nullptr) {
        tool->PaintIcon(dc, imageArea);
    } else if (!noImage) {
        if (m_image >= 0)
            FillButtonFace(dc, imageArea, highlighted);
        // The user image first when the item uses one, else the standard.
        struct Choice
        {
            CUIImageStrip* strip;
            int index;
        } choices[] = {{m_userImageFlag ? CUIToolBar::GetUserImages() : strip, m_userImageFlag ? m_userImage : m_image},
                       {CUIToolBar::GetUserImages(), m_userImage},
                       {strip, m_image}};
        const CPoint at(imageArea.left + (imageArea.Width() - imageSize.cx) / 2,
                        imageArea.top + (imageArea.Height() - imageSize.cy) / 2);
        const BOOL faded = !highlighted && look->m_fadeInactiveImages;
        // Goes on until one candidate is drawn. Example: with the user flag clear, m_image -1 and
        // m_userImage 3, the standard image is skipped and user image 3 is tried next.
        for (const Choice& c : choices) {
            if (c.strip == nullptr || c.index < 0 || c.index >= c.strip->GetCount() || c.strip->GetBitmap() == nullptr)
                continue;
            ImageStripDrawState state;
            const BOOL own = c.strip != strip;
            // The strip passed in is used as the caller left it. Any other strip has to be opened
            // here at the menu's image size and closed again by EndDraw; when BeginDraw fails, the
            // next candidate follows.
            if (own && !c.strip->BeginDraw(state, imageSize.cx, imageSize.cy, look->m_fadeInactiveImages))
                continue;
            BOOL drawn;
            if (highlighted && !checked && !disabled && look->m_raisedHotImages) {
                c.strip->DrawImage(dc, at.x, at.y, c.index, FALSE, FALSE, FALSE, TRUE, FALSE);
                drawn = c.strip->DrawImage(dc, at.x - 1, at.y - 1, c.index, FALSE, FALSE, FALSE, FALSE, FALSE);
            } else {
                drawn = c.strip->DrawImage(dc, at.x, at.y, c.index, FALSE, disabled, FALSE, FALSE, faded);
            }
            if (own)
                c.strip->EndDraw(state);
            if (drawn)
                break;
        }
    }

    CString label, shortcut;
    SplitMenuLabel(dc, textArea.Width(), &label, &shortcut);
    dc->SetBkMode(TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_VCENTER;
    CRect shortcutArea = textArea;
    // Leaves room at the right edge, where the sub-menu arrow is drawn below.
    shortcutArea.right -= CMenuGlyphs::GetSize().cx + 3;
    if (disabled && !highlighted) {
        // The grey text stands on its own 3-D highlight.
        CRect shifted = textArea;
        shifted.OffsetRect(1, 1);
        CRect shiftedShortcut = shortcutArea;
        shiftedShortcut.OffsetRect(1, 1);
        dc->SetTextColor(data.colorButtonHighlight);
        dc->DrawText(label, &shifted, format);
        if (!shortcut.IsEmpty())
            dc->DrawText(shortcut, &shiftedShortcut, format | DT_RIGHT);
    }
    dc->SetTextColor(color);
    dc->DrawText(label, &textArea, format);
    if (!shortcut.IsEmpty())
        dc->DrawText(shortcut, &shortcutArea, format | DT_RIGHT);

    if (m_arrow) {
        // In the Marlett font the character 6 is a triangle pointing down and 4 one pointing
        // right. The caller's font is selected again afterwards.
        CFont* before = dc->SelectObject(&data.fontMarlett);
        CRect row = rect;
        dc->DrawText(CString(m_arrowDown ? "6" : "4"), &row, format | DT_RIGHT);
        dc->SelectObject(before);
    }
}
