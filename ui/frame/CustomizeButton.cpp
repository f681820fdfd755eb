/*
 * Sizes and paints the options item of a toolbar, builds its popup and runs what is picked there.
 * The bar's layout fills m_hiddenButtons; NewPopupMenu turns that list into popup entries and
 * notes in m_entrySources which hidden item each one stands for. InvokeHiddenCommand later looks
 * an entry up in those notes and runs the item behind it on the owner toolbar. AttachToToolbar has
 * to come first, since images, add/remove entries and command routing all depend on
 * m_ownerToolbar.
 */
#include "ui/frame/CustomizeButton.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "framework/Gdi.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/docking/DockBarRow.h"

IMPLEMENT_SERIAL(CCustomizeButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

namespace {

const UINT kMoreButtonsString = 16026;
const UINT kUntitledString = 16104;
const UINT kAddRemoveString = 17018;
const UINT kOneRowString = 17027;
const UINT kTwoRowsString = 17028;
const UINT kSiblingRowCommand = CUICustomizeMenuButton::kSiblingRowCommand;

CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// The part of a command's string between its first and second newline: the
// short name a menu shows.
CString CommandShortName(UINT commandId)
{
    CString full;
    // Ids 0 and (UINT)-1 stand for no command throughout this code, so they are refused before a
    // string is looked up.
    if (commandId == 0 || commandId == (UINT)-1 || !full.LoadString(commandId))
        return CString();
    const int first = full.Find('\n');
    if (first < 0)
        return CString();
    CString rest = full.Mid(first + 1);
    // With a single newline the rest of the string is the name: "Opens a file\nOpen" gives "Open".
    // Without a newline the answer is empty.
    const int second = rest.Find('\n');
    return second >= 0 ? rest.Left(second) : rest;
}

// Walks the runtime class chain and compares names, so an item derived from the combo box class
// also counts. A null item gives FALSE.
BOOL IsComboBoxItem(const CUIToolbarButton* item)
{
    for (CRuntimeClass* c = item ? item->GetRuntimeClass() : nullptr; c; c = c->m_pBaseClass)
        if (c->m_lpszClassName && strcmp(c->m_lpszClassName, "CUIToolbarComboBoxButton") == 0)
            return TRUE;
    return FALSE;
}

} // namespace

// One pass with a flag that says whether the last listed item is a separator. For separator, A,
// separator, separator, B, separator the answer is 1, 2, 4: index 0 finds nothing listed before
// it, 3 follows a listed separator, and 5 is added and then removed at the end.
std::vector<int> SelectHiddenItemsForPopup(const std::vector<HiddenItemInfo>& hidden)
{
    std::vector<int> chosen;
    BOOL pendingSeparator = FALSE;
    for (size_t i = 0; i < hidden.size(); i++) {
        if (hidden[i].separator) {
            // Only a separator between two listed items is kept.
            if (!chosen.empty() && !pendingSeparator) {
                chosen.push_back((int)i);
                pendingSeparator = TRUE;
            }
            continue;
        }
        chosen.push_back((int)i);
        pendingSeparator = FALSE;
    }
    // The flag is set only right after a separator was pushed, so the list cannot be empty here.
    if (pendingSeparator)
        chosen.pop_back();
    return chosen;
}

// A command of 0 means there is no customise entry: the popup then lists hidden items alone, and
// Paint draws no arrow.
CCustomizeButton::CCustomizeButton()
    : m_customizeCommand(0), m_ownerToolbar(nullptr), m_measureEmpty(FALSE), m_popupRightAligned(TRUE)
{
}

CCustomizeButton::CCustomizeButton(UINT customizeCommand, LPCSTR customizeText)
    : m_customizeCommand(customizeCommand), m_customizeText(customizeText ? customizeText : ""),
      m_ownerToolbar(nullptr), m_measureEmpty(FALSE), m_popupRightAligned(TRUE)
{
}

CCustomizeButton::~CCustomizeButton() = default;

// Copies the settings but not the owner toolbar, the hidden list or the popup notes, which belong
// to the bar the item sits on. A source of another class contributes its base part only.
void CCustomizeButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarMenuButton::AssignFrom(source);
    const CCustomizeButton* other = dynamic_cast<const CCustomizeButton*>(&source);
    if (!other)
        return;
    m_customizeCommand = other->m_customizeCommand;
    m_customizeText = other->m_customizeText;
    m_measureEmpty = other->m_measureEmpty;
    m_popupRightAligned = other->m_popupRightAligned;
}

void CCustomizeButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarMenuButton::AttachToToolbar(parent);
    // A parent of another class leaves the owner null. The code below allows for that: the popup
    // then shows no images, and InvokeHiddenCommand refuses every choice.
    m_ownerToolbar =
        parent && parent->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ? static_cast<CUIToolBar*>(parent) : nullptr;
    m_messageWindow = parent;
    m_showText = FALSE;
    m_measureEmpty = FALSE;
}

CSize CCustomizeButton::MeasureSize(CDC*, const CSize& defaultSize, BOOL horizontal)
{
    if (m_measureEmpty)
        return CSize(0, 0);
    // The text is loaded at the first measuring, before the test below that may answer an empty
    // size.
    if (m_strText.IsEmpty())
        m_strText = LoadText(kMoreButtonsString);
    // A bar floating alone offers its options in the floating frame's caption.
    if (m_ownerToolbar && m_ownerToolbar->GetSafeHwnd() && !m_ownerToolbar->IsOutsideMiniFrame())
        return CSize(0, 0);
    const int inset = GetVisualManager()->GetCustomizeButtonInset();
    const CSize glyph = CMenuGlyphs::GetSize();
    // Along the bar the item takes the glyph plus an inset on both sides, across it the bar's own
    // size: a glyph 8 wide with an inset of 2 gives a width of 12.
    if (horizontal)
        return CSize(glyph.cx + 2 * inset, defaultSize.cy);
    return CSize(defaultSize.cx, glyph.cy + 2 * inset);
}

void CCustomizeButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL horizontal, BOOL customizeMode,
                             BOOL highlighted, BOOL, BOOL)
{
    if (!dc || rect.IsRectEmpty())
        return;
    m_horizontal = horizontal;
    // Cleared before the face is filled, because the look may call SetFaceHasGlyphs during that
    // call. The answer is read straight afterwards and cleared again, so it cannot leak into the
    // next Paint.
    m_faceHasGlyphs = FALSE;
    FillButtonFace(dc, rect, highlighted || IsDroppedDown());
    const BOOL drawGlyphs = !m_faceHasGlyphs;
    m_faceHasGlyphs = FALSE;
    const int inset = GetVisualManager()->GetCustomizeButtonInset();
    const CSize glyph = CMenuGlyphs::GetSize();
    const int color = (m_nStyle & UITB_DISABLED) ? CMenuGlyphs::Gray : CMenuGlyphs::Black;
    auto drawCentred = [&](int index, const CRect& part) {
        CMenuGlyphs::Draw(dc, index,
                          CPoint(part.left + (part.Width() - glyph.cx) / 2, part.top + (part.Height() - glyph.cy) / 2),
                          color);
    };
    // The arrow sits at the bottom of a horizontal bar's item, or at the right of a vertical one.
    // The chevrons below take the opposite end, so both fit when the item has a customise command
    // and hidden items.
    if (drawGlyphs && m_customizeCommand != 0) {
        CRect part = rect;
        if (horizontal)
            part.top = part.bottom - (glyph.cy + 2 * inset);
        else
            part.left = part.right - (glyph.cx + 2 * inset);
        drawCentred(horizontal ? CMenuGlyphs::ArrowDown : CMenuGlyphs::ArrowLeft, part);
    }
    if (drawGlyphs && !m_hiddenButtons.empty()) {
        CRect part = rect;
        if (horizontal)
            part.bottom = part.top + glyph.cy + 2 * inset;
        else
            part.right = part.left + glyph.cx + 2 * inset;
        drawCentred(horizontal ? CMenuGlyphs::ChevronRightDouble : CMenuGlyphs::ChevronDownDouble, part);
    }
    if (customizeMode)
        return;
    CUIVisualManager* look = GetVisualManager();
    // A pressed, checked or dropped-down item gets the pressed border even under the mouse; the
    // highlight is considered only after that.
    if ((m_nStyle & (UITB_PRESSED | UITB_CHECKED)) || IsDroppedDown())
        look->PaintToolbarButtonBorder(dc, this, rect, ButtonStatePressed);
    else if (highlighted && !(m_nStyle & (UITB_DISABLED | UITB_CHECKED | UITB_INDETERMINATE)))
        look->PaintToolbarButtonBorder(dc, this, rect, ButtonStateHighlighted);
}

// Compares pointers only, so an entry is known just as long as the notes of the latest
// NewPopupMenu call stand.
CUIToolbarButton* CCustomizeButton::FindHiddenSource(const CUIToolbarButton* entry) const
{
    for (const EntrySource& source : m_entrySources)
        if (source.entry == entry)
            return source.hidden;
    return nullptr;
}

CUIPopupMenu* CCustomizeButton::NewPopupMenu()
{
    if (CUIToolBar::IsCustomizeMode())
        return nullptr;
    // An Alt-drag of a toolbar item is under way.
    if ((::GetKeyState(VK_MENU) & 0x8000) && (::GetKeyState(VK_LBUTTON) & 0x8000))
        return nullptr;
    // The notes of the previous popup point at its entries, so they go before new ones are made.
    m_entrySources.clear();

    CUIPopupMenu* popup = new CUIPopupMenu;
    const BOOL rightToLeft = m_ownerToolbar && m_ownerToolbar->GetSafeHwnd() &&
                             (m_ownerToolbar->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    // In a right-to-left window the alignment is turned off whatever the setting says.
    popup->SetRightAligned(m_popupRightAligned && !rightToLeft);
    // A locked toolbar's pictures are in its own strips, which the shared
    // ones do not hold: its items keep their indexes there and the popup's
    // bar draws from those strips.
    const BOOL ownImages = m_ownerToolbar && m_ownerToolbar->IsLocked();
    if (ownImages)
        popup->GetItemsBar()->SetImagesSource(m_ownerToolbar);
    const BOOL noImages = !m_ownerToolbar;

    std::vector<HiddenItemInfo> info;
    for (CUIToolbarButton* hidden : m_hiddenButtons) {
        HiddenItemInfo record;
        record.separator = hidden->IsSeparator();
        info.push_back(record);
    }
    const std::vector<int> chosen = SelectHiddenItemsForPopup(info);
    for (int index : chosen) {
        CUIToolbarButton* hidden = m_hiddenButtons[(size_t)index];
        int at = -1;
        // Separators and menu items go in as they are; a plain item is represented by a menu item
        // built from its id, image and text. A plain item with id 0 leaves at as -1 and gets no
        // entry.
        if (hidden->IsSeparator()) {
            at = popup->InsertSeparator();
        } else if (dynamic_cast<CUIToolbarMenuButton*>(hidden)) {
            at = popup->InsertItem(*hidden);
        } else if (hidden->m_nID != 0) {
            const int image = noImages ? -1 : hidden->GetImage();
            CUIToolbarMenuButton entry(hidden->m_nID, nullptr, image, hidden->m_strText, hidden->m_userImageFlag);
            at = popup->InsertItem(entry);
        }
        // The entry built above is a local, so the pointer to remember is the one the popup
        // reports for that position.
        CUIToolbarButton* inserted = at >= 0 ? popup->GetItem(at) : nullptr;
        if (!inserted || inserted->IsSeparator())
            continue;
        // A combo box item's own text is replaced by its command's short name, as is an empty
        // text.
        if (inserted->m_strText.IsEmpty() || IsComboBoxItem(hidden))
            inserted->m_strText = CommandShortName(hidden->m_nID);
        inserted->m_showText = TRUE;
        m_entrySources.push_back(EntrySource{inserted, hidden});
    }

    if (m_customizeCommand != 0) {
        // No separator when nothing is listed above, so the popup does not begin with one.
        if (!chosen.empty())
            popup->InsertSeparator();
        if (m_ownerToolbar && m_ownerToolbar->AllowsAddRemoveButtons())
            AppendAddRemoveEntries(popup);
        else
            popup->InsertItem(CUIToolbarMenuButton(m_customizeCommand, nullptr, -1, m_customizeText));
    }

    CWnd* messageWindow = nullptr;
    if (m_ownerToolbar) {
        messageWindow = m_ownerToolbar->GetOwner();
        if (!messageWindow)
            messageWindow = m_ownerToolbar->GetParent();
    }
    popup->SetMessageWindow(messageWindow);
    m_messageWindow = messageWindow;
    return popup;
}

// Needs a non-null m_ownerToolbar, which the caller has checked. The entries go in as customise,
// then the one-row or two-rows choice where the bar allows it, then the add/remove sub-menu.
void CCustomizeButton::AppendAddRemoveEntries(CUIPopupMenu* popup)
{
    // One entry per bar of the owner's dock row that offers the list; its
    // sub-menu holds a single placeholder whose text is the bar's id, which
    // the frame replaces with the bar's buttons when the sub-menu opens.
    std::vector<CUIToolBar*> bars;
    if (CUIDockBarRow* row = m_ownerToolbar->GetDockRow()) {
        for (CUIBaseControlBar* bar : row->GetBars()) {
            CUIToolBar* toolbar = bar && bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ? static_cast<CUIToolBar*>(bar)
                                                                                 : nullptr;
            if (toolbar && toolbar->GetSafeHwnd() && (toolbar->GetStyle() & WS_VISIBLE) &&
                toolbar->AllowsAddRemoveButtons())
                bars.push_back(toolbar);
        }
    } else {
        bars.push_back(m_ownerToolbar);
    }

    // The id (UINT)-1 marks an entry that opens a sub-menu and has no command of its own.
    CUIToolbarMenuButton addRemove((UINT)-1, nullptr, -1, LoadText(kAddRemoveString));
    for (CUIToolBar* bar : bars) {
        CString name;
        if (bar->GetSafeHwnd())
            bar->GetWindowText(name);
        name.Trim();
        if (name.IsEmpty())
            name = LoadText(kUntitledString);
        char id[16];
        snprintf(id, sizeof(id), "%d", bar->GetDlgCtrlID());
        CUIToolbarMenuButton* entry = new CUIToolbarMenuButton((UINT)-1, nullptr, -1, name);
        entry->GetSubItems().AddTail(new CUIToolbarMenuButton(1, nullptr, -1, id));
        addRemove.GetSubItems().AddTail(entry);
    }
    popup->InsertItem(CUIToolbarMenuButton(m_customizeCommand, nullptr, -1, m_customizeText));

    if (m_ownerToolbar->CanShowSiblingsOnOneRow()) {
        // The text names the layout the choice leads to: a bar already sharing its row is offered
        // two rows.
        const UINT text = m_ownerToolbar->IsInSiblingRow() ? kTwoRowsString : kOneRowString;
        CUICustomizeMenuButton entry(kSiblingRowCommand, nullptr, -1, LoadText(text));
        CUICustomizeMenuButton::SetTargetToolbar(m_ownerToolbar);
        popup->InsertItem(entry);
    }

    popup->InsertItem(addRemove);
    popup->SuspendRecentlyUsedMode();
}

// The answer turns on whether the entry stands for an item the bar still holds. From that point on
// it is TRUE, even when there is no command to run, so the popup bar does not handle the choice a
// second time.
BOOL CCustomizeButton::InvokeHiddenCommand(CUIPopupMenuBar* popupBar, CUIToolbarButton* item)
{
    if (!m_ownerToolbar || !popupBar || !item || popupBar->ButtonToIndex(item) < 0)
        return FALSE;
    CUIToolbarButton* hidden = FindHiddenSource(item);
    // The bar may have been laid out again while the popup was open: only an
    // item it still holds runs.
    if (!hidden || m_ownerToolbar->ButtonToIndex(hidden) < 0)
        return FALSE;
    CUIHeldItem hold(hidden);
    // The order decides who gets the click: the toolbar, then the item itself, then the user
    // tools, and last the owner window. Each one that takes it ends the call.
    if (m_ownerToolbar->OnItemClicked(hidden))
        return TRUE;
    const UINT command = hidden->m_nID;
    if (command == 0 || command == (UINT)-1)
        return TRUE;
    CUIToolBar::RecordCommandUse(command);
    if (hidden->HandleClickUp())
        return TRUE;
    if (g_userToolsManager && g_userToolsManager->InvokeTool(command))
        return TRUE;
    CWnd* target = m_ownerToolbar->GetOwner();
    if (!target)
        target = m_ownerToolbar->GetParent();
    // Posted rather than sent, so this call returns before the command is carried out.
    if (target && target->GetSafeHwnd())
        ::PostMessageA(target->GetSafeHwnd(), WM_COMMAND, command, 0);
    return TRUE;
}
