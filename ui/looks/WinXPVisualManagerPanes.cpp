// The Windows XP themed look: tab windows and the tasks pane.
#include "ui/looks/WinXPVisualManager.h"

#include <algorithm>
#include <vssym32.h>

#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/extras/TasksPane.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

using namespace lookdraw;

namespace {

// All bits set cannot be an RGB colour, whose high byte is zero, so this value can mark a task
// group's text colour as not set.
const COLORREF kNone = (COLORREF)-1;

// A memory DC with a bitmap compatible with another DC, released on every
// path.
class MemoryCanvas
{
public:
    // The bitmap is made from the reference DC because a fresh memory DC holds a monochrome bitmap
    // and would give a monochrome copy.
    MemoryCanvas(HDC reference, int cx, int cy)
        : m_hdc(::CreateCompatibleDC(reference)), m_bitmap(::CreateCompatibleBitmap(reference, cx, cy))
    {
        // Selection happens only when both handles exist, so m_old stays null after any failure
        // and Ok() reports it.
        if (m_hdc && m_bitmap) {
            m_old = ::SelectObject(m_hdc, m_bitmap);
            m_dc.Attach(m_hdc);
        }
    }
    // The order matters: the wrapper lets go of the handle first so that it is deleted once, and
    // the old bitmap goes back in because GDI does not delete a bitmap still selected into a DC.
    ~MemoryCanvas()
    {
        if (m_dc.GetSafeHdc())
            m_dc.Detach();
        if (m_old)
            ::SelectObject(m_hdc, m_old);
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
        if (m_hdc)
            ::DeleteDC(m_hdc);
    }
    // A copy would release the same DC and bitmap twice.
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    BOOL Ok() const { return m_old != nullptr; }
    HDC Handle() const { return m_hdc; }
    // Attached to the memory DC only when Ok() is true, so check that first.
    CDC* Dc() { return &m_dc; }

private:
    HDC m_hdc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old = nullptr;
    CDC m_dc;
};

} // namespace

// ---- Rules ----

int WinXPTabButtonState(UINT itemState, BOOL disabled, BOOL pushed, BOOL checked, BOOL hot)
{
    // The tests run in order of priority: disabled beats pressed, and pressed beats hot. A
    // disabled button that is also checked and hot is drawn as TS_DISABLED.
    if (disabled || (itemState & ODS_DISABLED))
        return TS_DISABLED;
    // A checked button uses the pressed state too, not a separate checked one.
    if (pushed || checked || (itemState & (ODS_SELECTED | ODS_CHECKED)))
        return TS_PRESSED;
    return hot ? TS_HOT : TS_NORMAL;
}

// An inactive tab (10, 0, 60, 20) at the top becomes (10, 0, 61, 19); when active, or at the
// bottom, it becomes (10, 0, 61, 20).
CRect WinXPTabRect(CRect tab, BOOL active, BOOL atTop)
{
    tab.right++;
    if (!active && atTop)
        tab.bottom--;
    return tab;
}

// ---- Tabs ----

BOOL CUIWinXPVisualManager::UsesThemedTabs(CUIBaseTabWnd* tabs) const
{
    // A null window yields FALSE, so callers may use the pointer freely once this returns TRUE.
    return m_themedTabs && GetTheme(ThemeTab) && tabs && !tabs->Is3DStyle() && !tabs->IsFlatStyle4() &&
           !tabs->IsFlatStyle5();
}

BOOL CUIWinXPVisualManager::ForcesTabHotTracking()
{
    // Only the theme handle is tested, not the flag or the tab style, so this can be TRUE for
    // windows that UsesThemedTabs refuses.
    return GetTheme(ThemeTab) != nullptr;
}

BOOL CUIWinXPVisualManager::FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    // With themed tabs nothing is filled here, and FALSE tells the caller so.
    if (UsesThemedTabs(tabs))
        return FALSE;
    return CUIVisualManagerXP::FillActiveTabArea(dc, rect, tabs);
}

// Callers must have checked UsesThemedTabs first: the tab window is dereferenced here without a
// test.
void CUIWinXPVisualManager::PaintThemedTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    HDC hdc = dc->GetSafeHdc();
    if (tabs->GetLocation() == 1) {
        rect.bottom += 2;
        DrawThemePart(ThemeTab, hdc, TABP_PANE, 0, &rect);
        return;
    }
    // The theme has tabs at the top only: a bottom strip is the top one
    // drawn upside down.
    rect.top--;
    // Without double buffering the strip is drawn and flipped directly on the target, so the
    // upright image is there for a moment.
    if (!CUIToolBar::s_doubleBuffer) {
        DrawThemePart(ThemeTab, hdc, TABP_PANE, 0, &rect);
        CDrawHelper(dc).MirrorRect(rect, FALSE);
        return;
    }
    CRect client(0, 0, 0, 0);
    if (::IsWindow(tabs->GetSafeHwnd()))
        ::GetClientRect(tabs->GetSafeHwnd(), &client);
    // The canvas uses the same coordinates as the target, with no offset, so it must reach the
    // right and bottom edges of the strip even where they pass the client area. The lower limit of
    // 1 avoids an empty bitmap.
    const int cx = std::max(client.right, rect.right), cy = std::max(client.bottom, rect.bottom);
    MemoryCanvas canvas(hdc, std::max(cx, 1), std::max(cy, 1));
    // Pixels at negative coordinates would fall outside the canvas. A strip passed with top 0 has
    // top -1 by now, so it takes this direct path as well.
    if (!canvas.Ok() || rect.left < 0 || rect.top < 0) {
        DrawThemePart(ThemeTab, hdc, TABP_PANE, 0, &rect);
        CDrawHelper(dc).MirrorRect(rect, FALSE);
        return;
    }
    DrawThemePart(ThemeTab, canvas.Handle(), TABP_PANE, 0, &rect);
    CDrawHelper(canvas.Dc()).MirrorRect(rect, FALSE);
    CRect clip;
    // If the clip box cannot be read the whole strip is copied; an empty clip box leaves no
    // intersection and nothing is copied.
    if (::GetClipBox(hdc, &clip) == ERROR)
        clip = rect;
    CRect copy;
    if (copy.IntersectRect(&clip, &rect))
        ::BitBlt(hdc, copy.left, copy.top, copy.Width(), copy.Height(), canvas.Handle(), copy.left, copy.top,
                 SRCCOPY);
}

void CUIWinXPVisualManager::PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    if (UsesThemedTabs(tabs))
        PaintThemedTabArea(dc, rect, tabs);
    else
        CUIVisualManagerXP::PaintTabAreaBackground(dc, rect, tabs);
}

void CUIWinXPVisualManager::PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs)
{
    if (!UsesThemedTabs(tabs)) {
        CUIVisualManagerXP::PaintTab(dc, tab, index, active, tabs);
        return;
    }
    // Selection wins over hovering: an active tab under the mouse is still drawn as selected.
    const int state = active ? TIS_SELECTED : tabs->GetHotTab() == index ? TIS_HOT : TIS_NORMAL;
    const BOOL atTop = tabs->GetLocation() == 1;
    const CRect drawn = WinXPTabRect(tab, active, atTop);
    DrawThemePart(ThemeTab, dc->GetSafeHdc(), TABP_TABITEM, state, &drawn);
    // The flip must come before the label is painted, or the text would be turned upside down with
    // the tab.
    if (!atTop)
        CDrawHelper(dc).MirrorRect(drawn, FALSE);
    // The window text colour is the default, kept unless the theme lookup replaces it.
    COLORREF text = GetGlobalData().colorWindowText;
    ReadThemeColor(ThemeTab, TABP_TABITEM, state, TMT_TEXTCOLOR, &text);
    // The label is laid out in the original tab rectangle, not the adjusted one the theme part was
    // drawn over.
    PaintTabLabel(dc, tab, index, active, tabs, text);
}

void CUIWinXPVisualManager::PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button,
                                                     CUITabWnd* tabs)
{
    if (!UsesThemedTabs(tabs) || !button || !::IsWindow(tabs->GetSafeHwnd()) ||
        !::IsWindow(button->GetSafeHwnd())) {
        CUIVisualManagerXP::PaintTabButtonBackground(dc, rect, button, tabs);
        return;
    }
    // The button shows the piece of the strip's background behind it.
    CRect client;
    ::GetClientRect(tabs->GetSafeHwnd(), &client);
    const CRect area = tabs->GetTabArea();
    // The full strip is rebuilt in the tab window's client coordinates, then mapped to the
    // button's, so the theme image lines up with the strip around the button.
    CRect strip = tabs->GetLocation() == 1 ? CRect(client.left, client.top, client.right, area.bottom)
                                           : CRect(client.left, area.top, client.right, client.bottom + 2);
    ::MapWindowPoints(tabs->GetSafeHwnd(), button->GetSafeHwnd(), reinterpret_cast<POINT*>(&strip), 2);
    HDC hdc = dc->GetSafeHdc();
    // The strip is much larger than the button, so drawing is clipped to the button's rectangle;
    // restoring the DC removes that clip.
    const int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
    PaintTabAreaBackground(dc, strip, tabs);
    ::RestoreDC(hdc, saved);
}

void CUIWinXPVisualManager::PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits,
                                                 BOOL unused)
{
    // This depends on the toolbar theme alone, so buttons get themed borders even on tab windows
    // whose tabs are not themed.
    if (!GetTheme(ThemeToolBar) || !button) {
        CUIVisualManagerXP::PaintTabButtonBorder(dc, rect, button, stateBits, unused);
        return;
    }
    const HWND hwnd = button->GetSafeHwnd();
    const BOOL disabled = ::IsWindow(hwnd) && !::IsWindowEnabled(hwnd);
    const BOOL checked = ::IsWindow(hwnd) && ::SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A push counts only while the button is also highlighted; a check counts regardless.
    const int state = WinXPTabButtonState(stateBits, disabled, button->IsPushed() && button->IsHighlighted(),
                                          checked, button->IsHighlighted());
    // The parent's background goes down first, since theme parts may be partly transparent.
    if (::IsWindow(hwnd))
        GetGlobalData().PaintParentBackground(button, dc, &rect);
    DrawThemePart(ThemeToolBar, dc->GetSafeHdc(), TP_BUTTON, state, &rect);
}

// ---- Tasks pane ----

void CUIWinXPVisualManager::PaintTasksPaneBackground(CDC* dc, CRect rect)
{
    // The fallback is the base look, skipping the Office XP version.
    if (!DrawThemePart(ThemeExplorerBar, dc->GetSafeHdc(), EBP_HEADERBACKGROUND, 0, &rect))
        CUIVisualManager::PaintTasksPaneBackground(dc, rect);
}

void CUIWinXPVisualManager::PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                                       BOOL collapsible)
{
    // Panes of the toolbox class keep the Office XP caption even when the theme is open.
    if (!GetTheme(ThemeExplorerBar) || !group || IsKindOfName(group->m_pPane, "CUIToolBoxEx")) {
        CUIVisualManagerXP::PaintTasksPaneGroupCaption(dc, group, hot, unused, collapsible);
        return;
    }
    // An unnamed group gets no caption at all, not even the collapse button.
    if (group->m_strName.IsEmpty())
        return;
    HDC hdc = dc->GetSafeHdc();
    const CRect caption = group->m_rectCaption;
    DrawThemePart(ThemeExplorerBar, hdc, group->m_bSpecial ? EBP_SPECIALGROUPHEAD : EBP_NORMALGROUPHEAD, 0,
                  &caption);

    const int textStart = caption.left;
    const CSize icon = group->m_sizeIcon;
    const int indent = TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionTextIndent);
    CRect text = caption;
    // The icon must leave room for the square button at the right. In a caption 200 wide and 25
    // high, only icons narrower than 175 are drawn; a 32-pixel icon then puts the text 37 pixels
    // from the left. Wider icons are dropped and the plain indent applies.
    if (group->m_hIcon && icon.cx < (caption.right - textStart) - caption.Height()) {
        ::DrawIconEx(hdc, textStart + 1, caption.bottom - icon.cy, group->m_hIcon, icon.cx, icon.cy, 0, nullptr,
                     DI_NORMAL);
        text.left = textStart + icon.cx + 5;
    } else {
        text.left = textStart + indent;
    }
    text.top = caption.top + TasksPaneMetric(group->m_pPane, CUITasksPane::CaptionVertOffset);
    // The text stops short of the button when there is one. The lower bound keeps a very narrow
    // caption from giving a negative width.
    text.right = std::max(text.left, collapsible ? caption.right - caption.Height() : caption.right - indent);

    CGlobalUIData& d = GetGlobalData();
    COLORREF color = hot && collapsible ? group->m_clrTextHot : group->m_clrText;
    // A colour set on the group wins; these defaults apply only where it has none.
    if (color == kNone)
        color = group->m_bSpecial ? d.colorBarWindow : ::GetSysColor(COLOR_HIGHLIGHT);
    const int saved = ::SaveDC(hdc);
    ::SelectObject(hdc, d.fontBold.GetSafeHandle());
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, color);
    // DT_NOPREFIX shows an ampersand in the name literally instead of underlining the next letter.
    AfxDrawText(hdc, group->m_strName, -1, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::RestoreDC(hdc, saved);

    if (!collapsible)
        return;
    const int side = caption.Height();
    const CRect box(caption.right - side, caption.top, caption.right, caption.bottom);
    int part;
    // The button shows the action it offers, so a collapsed group gets the expand part.
    if (group->m_bSpecial)
        part = group->m_bCollapsed ? EBP_SPECIALGROUPEXPAND : EBP_SPECIALGROUPCOLLAPSE;
    else
        part = group->m_bCollapsed ? EBP_NORMALGROUPEXPAND : EBP_NORMALGROUPCOLLAPSE;
    DrawThemePart(ThemeExplorerBar, hdc, part, hot ? 2 : 1, &box);
}

void CUIWinXPVisualManager::PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b,
                                                    BOOL c)
{
    // A missing group is treated as a normal one.
    const int part = group && group->m_bSpecial ? EBP_SPECIALGROUPBACKGROUND : EBP_NORMALGROUPBACKGROUND;
    if (!DrawThemePart(ThemeExplorerBar, dc->GetSafeHdc(), part, 0, &rect))
        CUIVisualManagerXP::PaintTasksPaneGroupArea(dc, group, rect, a, b, c);
}

void CUIWinXPVisualManager::PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom,
                                                     BOOL highlighted, BOOL closedTop)
{
    // The highlighted frame is the special group's.
    const CRect frame(left, top, right, bottom);
    const int part = highlighted ? EBP_SPECIALGROUPHEAD : EBP_NORMALGROUPHEAD;
    if (!DrawThemePart(ThemeExplorerBar, dc->GetSafeHdc(), part, 0, &frame))
        CUIVisualManagerXP::PaintTasksPaneGroupFrame(dc, left, top, right, bottom, highlighted, closedTop);
}

void CUIWinXPVisualManager::PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused)
{
    if (!GetTheme(ThemeExplorerBar) || !task) {
        CUIVisualManagerXP::PaintTask(dc, task, images, hot, unused);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    const CRect rect = task->m_rect;
    if (task->m_bSeparator) {
        // The separator is the normal group head squeezed into one pixel row at mid-height: a task
        // from 40 to 49 gets its line at 44.
        const int y = rect.top + rect.Height() / 2;
        const CRect line(rect.left, y, rect.right, y + 1);
        DrawThemePart(ThemeExplorerBar, hdc, EBP_NORMALGROUPHEAD, 0, &line);
        return;
    }
    // Tasks with a command fall back to the highlight colour, hot or not; the
    // single-line label is not shortened with an ellipsis.
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    PaintTaskLabel(dc, task, images, hot, highlight, highlight, FALSE);
}

void CUIWinXPVisualManager::PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph,
                                                       BOOL raised)
{
    // The theme handle only chooses between two inherited versions; no theme part is drawn here.
    if (GetTheme(ThemeExplorerBar))
        CUIVisualManager::PaintTasksPaneScrollButton(dc, rect, upwardExtension, glyph, raised);
    else
        CUIVisualManagerXP::PaintTasksPaneScrollButton(dc, rect, upwardExtension, glyph, raised);
}
