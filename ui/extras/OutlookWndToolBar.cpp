/*
 * Fills and runs the strip of small icons that stands for the visible pages without a large
 * button, together with the options button and the arrow buttons' look. Rebuild reads the pages
 * from the outlook window, makes one button and one image for each, and records in pageOfButton
 * which page a button means; clicks, check marks and lookups go through that map. LayoutButtons
 * then places the buttons from the right end and hands those that do not fit to the options
 * button's menu. Since Rebuild picks pages by their empty rectangles, the outlook window has to
 * place its large buttons first.
 */
#include "ui/extras/OutlookWndToolBar.h"

#include "framework/App.h"
#include "res/extras_ids.h"
#include "res/frame_ids.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"

IMPLEMENT_DYNCREATE(COutlookCustomizeButton, CCustomizeButton)

namespace {

int Max(int a, int b) { return a > b ? a : b; }

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Works out the cells from the right end leftwards, the first shown page next to the options
// button. For a client 200 wide, 16 x 16 images and a glyph 9 wide, the options cell is 26 wide
// and the step 24, so (200 - 26 + 2) / 24 = 7 pages fit. Of 10 pages the first 3 are hidden and
// keep empty rectangles.
OutlookToolbarCells LayoutOutlookToolbarCells(const CRect& client, CSize image, int menuGlyphWidth, int pageButtons)
{
    if (image.cx == 0 || image.cy == 0)
        image = CSize(16, 16);
    const int cellHeight = image.cy + 14;
    const int pageWidth = image.cx + 10;
    const int optionsWidth = Max(image.cx + 10, menuGlyphWidth + 10);
    const int step = image.cx + 8;

    OutlookToolbarCells cells;
    cells.pages.assign((size_t)(pageButtons > 0 ? pageButtons : 0), CRect(0, 0, 0, 0));
    int fitting = (client.Width() - optionsWidth + 2) / step;
    // A client narrower than the options button can give a negative count, which would make more
    // pages hidden than there are.
    if (fitting < 0)
        fitting = 0;
    cells.hidden = pageButtons > fitting ? pageButtons - fitting : 0;

    // In the example the options cell runs from 176 to 202, two pixels past the client's edge, and
    // the next page cell from 152 to 178. Neighbouring cells overlap by two pixels because the
    // step is two less than the cell width.
    int x = client.right - optionsWidth + 2;
    cells.options = CRect(x, -1, x + optionsWidth, cellHeight);
    x -= step;
    for (int i = cells.hidden; i < pageButtons; i++) {
        cells.pages[(size_t)i] = CRect(x, -1, x + pageWidth, cellHeight);
        x -= step;
    }
    return cells;
}

// FALSE means that the cursor was left as it was, so the caller can fall back to the default
// handling.
BOOL SetOutlookHandCursor()
{
    HCURSOR hand = GetGlobalData().GetHandCursor();
    if (hand == nullptr)
        return FALSE;
    ::SetCursor(hand);
    return TRUE;
}

// ---- The options button ----

void COutlookCustomizeButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL horizontal, BOOL,
                                    BOOL highlighted, BOOL, BOOL)
{
    if (dc == nullptr || rect.IsRectEmpty())
        return;
    m_horizontal = horizontal;
    // The button keeps its highlighted face while its menu is open, even after the mouse has left
    // it.
    FillButtonFace(dc, rect, highlighted || IsDroppedDown());
    // A double chevron over a down arrow, centred.
    const CSize glyph = CMenuGlyphs::GetSize();
    const int x = rect.left + (rect.Width() - glyph.cx) / 2;
    // The two glyphs are centred as one block: with glyphs 9 high in a cell 30 high, they start 6
    // pixels down.
    const int y = rect.top + (rect.Height() - 2 * glyph.cy) / 2;
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ChevronRightDouble, CPoint(x, y), CMenuGlyphs::Black);
    CMenuGlyphs::Draw(dc, CMenuGlyphs::ArrowDown, CPoint(x, y + glyph.cy), CMenuGlyphs::Black);
}

// Takes the base class's menu, removes its customize entry and appends the three commands of the
// navigation pane. Returns null when the base class makes no menu.
CUIPopupMenu* COutlookCustomizeButton::NewPopupMenu()
{
    CUIPopupMenu* popup = CCustomizeButton::NewPopupMenu();
    if (popup == nullptr)
        return nullptr;
    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (int i = popup->GetItemCount() - 1; i >= 0; i--) {
        CUIToolbarButton* item = popup->GetItem(i);
        if (item != nullptr && !item->IsSeparator() && item->m_nID == m_customizeCommand)
            popup->RemoveItem(i);
    }
    // The separator that stood before the removed entry goes with it.
    const int count = popup->GetItemCount();
    if (count > 0 && popup->GetItem(count - 1) != nullptr && popup->GetItem(count - 1)->IsSeparator())
        popup->RemoveItem(count - 1);
    // The new separator is added only when entries remain above it; otherwise the menu would open
    // with a separator.
    if (popup->GetItemCount() > 0)
        popup->InsertSeparator();
    popup->InsertItem(CUIToolbarMenuButton(ID_UI_OUTLOOK_MORE_BUTTONS, nullptr, -1, LoadText(IDS_UI_SHOW_MORE_BUTTONS)));
    popup->InsertItem(
        CUIToolbarMenuButton(ID_UI_OUTLOOK_FEWER_BUTTONS, nullptr, -1, LoadText(IDS_UI_SHOW_FEWER_BUTTONS)));
    popup->InsertItem(CUIToolbarMenuButton(ID_UI_OUTLOOK_OPTIONS, nullptr, -1, LoadText(IDS_UI_NAVIGATION_OPTIONS)));
    return popup;
}

// ---- The arrows ----

CUIOutlookScrollButton::CUIOutlookScrollButton()
{
    borderStyle = BorderSemiFlat;
    drawFocus = FALSE;
}

// The arrows share the page buttons' face, with hot and pushed as the highlighted and pressed
// states. The text colour argument is required by the look but of no use here, as no text is
// drawn.
void CUIOutlookScrollButton::PaintBackground(CDC* dc, CRect rect)
{
    COLORREF unused = 0;
    GetVisualManager()->PaintOutlookButtonFace(dc, rect, hot, pushed, unused);
}

void CUIOutlookScrollButton::PaintBorder(CDC* dc, CRect& rect, UINT)
{
    GetVisualManager()->PaintOutlookButtonBorder(dc, rect, hot, pushed);
}

// ---- The page toolbar ----

CUIOutlookWndToolBar::CUIOutlookWndToolBar()
{
    m_locked = TRUE;
}

// Returns -1 for an index that stands for no page, such as that of the options button.
// OnItemClicked relies on this to leave such clicks alone.
int CUIOutlookWndToolBar::PageOfButton(int buttonIndex) const
{
    auto it = pageOfButton.find(buttonIndex);
    return it != pageOfButton.end() ? it->second : -1;
}

// The map is keyed by button, so this searches its values. The result is -1 for a page without a
// button here, for instance one shown large.
int CUIOutlookWndToolBar::ButtonOfPage(int page) const
{
    for (const auto& entry : pageOfButton)
        if (entry.second == page)
            return entry.first;
    return -1;
}

// Throws away all buttons and images and makes them anew, so button pointers and indexes from
// before the call are no longer valid. Needed whenever the set of pages without a large button
// changes; for a mere change of size AdjustLayout is enough.
void CUIOutlookWndToolBar::Rebuild()
{
    if (outlookWnd == nullptr)
        return;
    RemoveAllButtons();
    // The map holds positions in m_items, which mean nothing once the buttons are gone.
    pageOfButton.clear();
    EnableCustomizeButton(TRUE, ID_UI_OUTLOOK_OPTIONS, "", FALSE);

    // The image size comes from the small images, then from the window's own images, and is 16 x
    // 16 when neither has one.
    CSize image = outlookWnd->GetSmallImageSize();
    if (image.cx == 0 || image.cy == 0)
        image = outlookWnd->GetImageSize();
    if (image.cx == 0 || image.cy == 0)
        image = CSize(16, 16);
    SetLockedSizes(CSize(image.cx + 6, image.cy + 14), image);
    CUIImageStrip& strip = m_ownStrips[stripMain];
    strip.Clear();
    strip.SetImageSize(image);

    // The options button leads the list, so that the layout places it first
    // at the right end.
    if (m_optionsButton != nullptr) {
        // The standard options button is swapped for the chevron kind. Its state is copied before
        // it is deleted, and it leaves m_items first so that the list never holds a deleted
        // button. The swap must come before the page loop, because inserting at the front shifts
        // the positions that pageOfButton records.
        COutlookCustomizeButton* chevron = new COutlookCustomizeButton;
        chevron->AssignFrom(*m_optionsButton);
        for (size_t i = 0; i < m_items.size(); i++)
            if (m_items[i] == m_optionsButton) {
                m_items.erase(m_items.begin() + (long)i);
                break;
            }
        DeleteItem(m_optionsButton);
        m_items.insert(m_items.begin(), chevron);
        chevron->AttachToToolbar(this);
        m_optionsButton = chevron;
    }

    CImageList& smallList = outlookWnd->GetSmallImages();
    CImageList* pageImages = outlookWnd->GetImageList();
    // Counts the page buttons, and serves as both command offset and image index. If pages 0 and 1
    // are large and page 2 is not, page 2 gets n = 0 but position 1 in m_items, behind the options
    // button.
    int n = 0;
    for (int page = 0; page < outlookWnd->TabCount(); page++) {
        CRect rect;
        outlookWnd->GetTabRect(page, rect);
        // Keeps only visible pages with an empty rectangle, which are those the window does not
        // show as large buttons.
        if (!outlookWnd->IsTabVisible(page) || !rect.IsRectEmpty())
            continue;
        CString label;
        outlookWnd->GetTabLabel(page, label);
        CUIToolbarButton* button = new CUIToolbarButton(ID_UI_OUTLOOK_PAGE_FIRST + (UINT)n, n, label, FALSE, TRUE);
        m_items.push_back(button);
        button->AttachToToolbar(this);
        pageOfButton[(int)m_items.size() - 1] = page;

        // The icon comes from the small images, then from the page itself, then from the window's
        // image list. ImageList_GetIcon creates a new icon that has to be destroyed here; the
        // page's own icon must not be, which ownIcon keeps apart.
        const int imageIndex = outlookWnd->GetTabImage(page);
        HICON icon = nullptr;
        BOOL ownIcon = FALSE;
        if (smallList.GetSafeHandle() != nullptr && imageIndex >= 0) {
            icon = ImageList_GetIcon(smallList.GetSafeHandle(), imageIndex, ILD_NORMAL);
            ownIcon = TRUE;
        } else if (HICON tabIcon = outlookWnd->GetTabIcon(page)) {
            icon = tabIcon;
        } else if (pageImages != nullptr && pageImages->GetSafeHandle() != nullptr && imageIndex >= 0) {
            icon = ImageList_GetIcon(pageImages->GetSafeHandle(), imageIndex, ILD_NORMAL);
            ownIcon = TRUE;
        }
        if (icon != nullptr) {
            // The strip draws an icon at its own size: a page icon of the
            // large kind would show only its top-left corner.
            HICON fitted = (HICON)::CopyImage(icon, IMAGE_ICON, image.cx, image.cy, 0);
            // If the scaled copy cannot be made, the icon goes in at its own size, so the button
            // still has its image.
            strip.AddIcon(fitted != nullptr ? fitted : icon);
            if (fitted != nullptr)
                ::DestroyIcon(fitted);
            if (ownIcon)
                ::DestroyIcon(icon);
        } else {
            // An empty cell keeps the images in step with the buttons.
            HDC screen = ::GetDC(nullptr);
            HBITMAP blank = ::CreateCompatibleBitmap(screen, image.cx, image.cy);
            ::ReleaseDC(nullptr, screen);
            strip.AddBitmap(blank);
            ::DeleteObject(blank);
        }
        n++;
    }
    UpdateCheckStates();
    LayoutButtons();
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Without a window there is no client area to measure, so nothing is placed. Rebuild may therefore
// run before the window exists, but the cells then have to be laid out later.
void CUIOutlookWndToolBar::LayoutButtons()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CSize image = GetCurrentImageSize();
    if (image.cx == 0 || image.cy == 0)
        image = CSize(16, 16);
    // This count sizes cells.pages, and the loop below skips the same options button, so its index
    // stays in range.
    int pages = 0;
    for (CUIToolbarButton* item : m_items)
        if (item != (CUIToolbarButton*)m_optionsButton)
            pages++;
    const OutlookToolbarCells cells = LayoutOutlookToolbarCells(client, image, CMenuGlyphs::GetSize().cx, pages);
    // The menu's list is collected afresh on each layout; otherwise buttons hidden by an earlier
    // one would stay in it.
    if (m_optionsButton != nullptr)
        m_optionsButton->ClearHiddenButtons();
    int page = 0;
    for (CUIToolbarButton* item : m_items) {
        if (item == (CUIToolbarButton*)m_optionsButton) {
            item->SetRect(cells.options);
            continue;
        }
        const CRect& cell = cells.pages[(size_t)page];
        item->SetRect(cell);
        item->m_hidden = cell.IsRectEmpty();
        // Each hidden button goes to the head of the menu's list.
        if (cell.IsRectEmpty() && m_optionsButton != nullptr) {
            // The list is copied, cleared and refilled to get the new button to the front. If the
            // first three page buttons are hidden, the menu's list ends up as third, second,
            // first.
            std::vector<CUIToolbarButton*> hidden = m_optionsButton->GetHiddenButtons();
            hidden.insert(hidden.begin(), item);
            m_optionsButton->ClearHiddenButtons();
            for (CUIToolbarButton* h : hidden)
                m_optionsButton->AddHiddenButton(h);
        }
        page++;
    }
    RebuildTooltips();
}

// Places the existing buttons anew and repaints at once, without reading the pages again.
void CUIOutlookWndToolBar::AdjustLayout()
{
    if (m_hWnd == nullptr)
        return;
    LayoutButtons();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUIOutlookWndToolBar::UpdateCheckStates()
{
    // Without an outlook window the active page is -1, which matches no entry, so no button is
    // checked. The options button is not in the map and keeps its style.
    const int active = outlookWnd != nullptr ? outlookWnd->GetActiveTab() : -1;
    for (const auto& entry : pageOfButton) {
        CUIToolbarButton* item = GetButton(entry.first);
        if (item == nullptr)
            continue;
        item->m_nStyle &= ~0x00110000u;
        item->m_nStyle |= UITB_CHECKBOX;
        if (entry.second == active)
            item->m_nStyle |= UITB_CHECKED;
    }
}

void CUIOutlookWndToolBar::RefreshCommandUI(CFrameWnd*, BOOL)
{
    // The styles are noted before the update so that only buttons whose state changed are
    // repainted. When the active page moves from one toolbar page to another, that is two buttons.
    const std::vector<UINT> before = [this] {
        std::vector<UINT> styles;
        for (CUIToolbarButton* item : m_items)
            styles.push_back(item->m_nStyle);
        return styles;
    }();
    UpdateCheckStates();
    for (size_t i = 0; i < m_items.size() && i < before.size(); i++)
        if (m_items[i]->m_nStyle != before[i])
            InvalidateButton((int)i);
}

// The tooltip is the button's own text, which Rebuild set to the page's label; no frame is asked.
BOOL CUIOutlookWndToolBar::AskFrameForTooltip(CUIToolbarButton* item, CString& text) const
{
    if (item == nullptr)
        return FALSE;
    text = item->m_strText;
    return TRUE;
}

// FALSE leaves the click unhandled, as for the options button. For a page button the result is
// TRUE even when the page could not be activated.
BOOL CUIOutlookWndToolBar::OnItemClicked(CUIToolbarButton* item)
{
    const int page = PageOfButton(ButtonToIndex(item));
    if (page < 0 || outlookWnd == nullptr)
        return FALSE;
    // The parent frame is told only after a successful switch, and SendMessage waits for it to
    // finish. The page number was fetched beforehand, so the clicked item is not needed again.
    if (outlookWnd->ActivateTab(page)) {
        if (CFrameWnd* frame = outlookWnd->GetParentFrame())
            frame->SendMessage(UIM_ONCHANGE_ACTIVE_TAB, (WPARAM)page, 0);
    }
    // Runs after a refused switch too, so that the check mark shows the page that is really
    // active.
    RefreshCommandUI(nullptr, FALSE);
    return TRUE;
}

// Commands go to the outlook window, which handles the options menu's entries, as long as it has a
// window handle.
CWnd* CUIOutlookWndToolBar::GetCommandTarget() const
{
    if (outlookWnd != nullptr && outlookWnd->GetSafeHwnd() != nullptr)
        return outlookWnd;
    return CUIToolBar::GetCommandTarget();
}

void CUIOutlookWndToolBar::ApplyCustomizeMode(BOOL on)
{
    CUIToolBar::ApplyCustomizeMode(on);
    // While customizing is on, the toolbar window is disabled and gets no mouse input.
    if (m_hWnd != nullptr)
        EnableWindow(!on);
}

LRESULT CUIOutlookWndToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Returning 0 without changing the proposed rectangle makes the whole window client area, so
    // there is no frame to paint. LayoutButtons thus measures the full width.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_SETCURSOR: {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // TRUE ends the cursor handling, which would otherwise set another cursor. Off the
        // buttons, or without a hand cursor, the base class decides.
        if (HitTestButton(point) >= 0 && SetOutlookHandCursor())
            return TRUE;
        break;
    }
    default:
        break;
    }
    return CUIToolBar::WindowProc(message, wParam, lParam);
}
