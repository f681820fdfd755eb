// The status bar: panes, their texts, icons, animations and progress
// indicators, the size grip and the window's text messages.
#include "ui/frame/StatusBar.h"

#include <stdlib.h>
#include <string.h>
#include <algorithm>

#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUIStatusBar, CUIControlBar)

namespace {

// Stands for "no colour set". An RGB value has a zero high byte, so it cannot clash with this one.
const COLORREF kDefaultColor = (COLORREF)-1;

// The copy ends up in a pane's text or tooltip, which StoreText and ReleasePane hand to free, so
// it has to come from malloc. Null when memory runs out.
char* CopyText(LPCSTR text)
{
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy != nullptr)
        memcpy(copy, text, length + 1);
    return copy;
}

// Stores text in *slot like a pane text: equal texts change nothing, a null
// or empty text leaves none. FALSE only when the copy failed; changed tells
// whether anything was replaced.
BOOL StoreText(char*& slot, LPCSTR text, BOOL& changed)
{
    changed = FALSE;
    const BOOL empty = text == nullptr || *text == '\0';
    // Tests whether the slot already holds what is asked for: a filled slot needs the same text, a
    // null slot needs an empty one. With "Ready" stored, "Ready" returns here, while null goes on
    // and clears the slot.
    if (slot != nullptr ? (!empty && strcmp(slot, text) == 0) : empty)
        return TRUE;
    // The old copy goes before the new one is made, so text must not point into the middle of it,
    // and after a failed copy the slot is null rather than stale.
    free(slot);
    slot = nullptr;
    changed = TRUE;
    if (empty)
        return TRUE;
    slot = CopyText(text);
    return slot != nullptr;
}

// Overwrites the pane's pointers without freeing them, so it may only run on a pane that owns
// nothing; SetIndicators releases the old panes first. A progressMax of -1 means no progress
// indicator, since PaintPane draws one only above 0.
void InitPane(StatusBarPane& pane, UINT id)
{
    memset(&pane, 0, sizeof(pane));
    pane.id = id;
    pane.textColor = kDefaultColor;
    pane.backColor = kDefaultColor;
    pane.progressMax = -1;
    pane.progressBarColor = kDefaultColor;
    pane.progressGradientEnd = kDefaultColor;
    pane.progressTextColor = kDefaultColor;
}

// Maps a command-update pass onto a pane.
class CStatusPaneCmdUI : public CCmdUI
{
public:
    // Must be set before DoUpdate, as the overrides below use it unchecked.
    CUIStatusBar* bar = nullptr;

    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        // Only the one bit changes and the other style bits survive. SetPaneStyle ignores an
        // unchanged style, so repeated update passes cause no repainting.
        const UINT style = bar->GetPaneStyle((int)m_nIndex);
        bar->SetPaneStyle((int)m_nIndex, on ? (style & ~(UINT)UISBPS_DISABLED) : (style | UISBPS_DISABLED));
    }
    void SetCheck(int check) override
    {
        const UINT style = bar->GetPaneStyle((int)m_nIndex);
        bar->SetPaneStyle((int)m_nIndex, check ? (style | UISBPS_POPOUT) : (style & ~(UINT)UISBPS_POPOUT));
    }
    void SetText(LPCSTR text) override { bar->SetPaneText((int)m_nIndex, text, TRUE); }
};

}  // namespace

// ---- Pure layout ----

int CalcStatusGripWidth(BOOL gripStyle, BOOL ownerMaximised, int cxVScroll, int height)
{
    // A maximised frame cannot be dragged larger, so it gets no grip. Otherwise a scroll bar of 17
    // gives 18 on a bar 22 high, but 15 on a bar 15 high.
    if (!gripStyle || ownerMaximised)
        return 0;
    return std::min(cxVScroll + 1, height);
}

CRect LayoutStatusPanes(CRect client, int grip, int gap, int rightBorder, int topBorder, StatusBarPane* panes,
                        int count)
{
    // The grip's width is reserved before the panes are placed, so they cannot run under it.
    client.right -= grip;
    const int limit = client.right + (grip == 0 ? rightBorder + 1 : 0);

    // Finds the width left for the stretch pane. Starting with one gap extra makes up for the gap
    // counted after the last pane. Client width 300, gap 2 and text widths 100 and 50 without
    // icons give 302 - 106 - 56 = 140; if the first pane stretches it spans 0 to 244 and the
    // second 246 to 300, exactly the client's edge.
    int spare = gap + client.Width();
    for (int i = 0; i < count; i++) {
        const StatusBarPane& p = panes[i];
        spare -= p.textWidth + p.iconWidth + gap + 4;
        if (p.textWidth > 0 && p.iconWidth > 0)
            spare -= 4;
    }

    int x = client.left;
    int lastRight = client.left;
    BOOL stretched = FALSE;
    for (int i = 0; i < count; i++) {
        StatusBarPane& p = panes[i];
        // No room is left. The empty rectangle keeps the pane from being painted by PaintPane or
        // found by HitTestPane, and x stays put, so the panes after it end up here too.
        if (x >= limit) {
            ::SetRectEmpty(&p.rect);
            continue;
        }
        int width = p.iconWidth + p.textWidth;
        if (p.iconWidth > 0 && p.textWidth > 0)
            width += 4;
        // Only the first stretch pane gets the spare width. With spare at 0 or below nothing
        // stretches, and the panes are cut off at the limit instead.
        if ((p.style & UISBPS_STRETCH) != 0 && spare > 0 && !stretched) {
            width += spare;
            stretched = TRUE;
        }
        // The 4 added here is the same 4 that the spare calculation subtracted for each pane;
        // SetPaneWidth counts on it as well.
        const int right = std::min(x + width + 4, limit);
        ::SetRect(&p.rect, x, client.top, right, client.bottom);
        lastRight = right;
        x = right + gap;
    }

    if (grip == 0)
        return CRect(0, 0, 0, 0);
    // The grip starts where the last visible pane ends and is no wider than the bar's height with
    // its top border.
    return CRect(lastRight, client.top, lastRight + std::min(grip, topBorder + client.Height()), client.bottom);
}

// The upper bound is applied first, so a negative maximum still yields 0: for 50 and -1 the value
// becomes -1, then 0.
int ClampStatusProgress(int value, int maximum)
{
    if (value > maximum)
        value = maximum;
    return value < 0 ? 0 : value;
}

// ---- Construction ----

CUIStatusBar::CUIStatusBar() : font(nullptr), gripWidth(0), gripRect(0, 0, 0, 0)
{
    leftBorder = 4;
    topBorder = 2;
    rightBorder = 0;
    bottomBorder = 0;
}

CUIStatusBar::~CUIStatusBar()
{
    // After WM_DESTROY the panes are already released, and a second pass does no harm because
    // ReleasePane nulls what it frees. This call serves a bar that had panes but no window.
    ReleaseAllPanes();
}

BOOL CUIStatusBar::CreateBar(CWnd* pParent, DWORD style, UINT id)
{
    return CreateBarEx(pParent, 0, style, id);
}

BOOL CUIStatusBar::CreateBarEx(CWnd* pParent, DWORD exStyle, DWORD style, UINT id)
{
    // The whole bar part of the style (alignment, borders, 3-D border,
    // gripper, tooltips) is the bar's; the alignment alone would lose the
    // borders that PreCreateWindow looks at.
    SetBarStyle((barStyle & ~(DWORD)CBRS_ALIGN_ANY) | (style & CBRS_ALL));
    // The size-grip bit shares its value with a bar border bit, which the
    // bar creation would take for the bar style: PreCreateWindow adds it.
    const DWORD windowStyle = style & ~(DWORD)CBRS_ALL;
    if (!CUIControlBar::CreateBarEx(exStyle, nullptr, windowStyle, CRect(0, 0, 0, 0), pParent, id, 0))
        return FALSE;
    if (!inDialog)
        AddToParentFrame(this);
    return TRUE;
}

BOOL CUIStatusBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // A bottom bar with a top border draws its own edge through the look.
    if ((barStyle & 0xFF00) == 0x8200)
        barStyle &= ~(DWORD)0x0F80;
    // The parent decides about the grip: it is added only where a sizing border lets the user
    // resize the window.
    if (cs.hwndParent != nullptr && (::GetWindowLongA(cs.hwndParent, GWL_STYLE) & WS_THICKFRAME) != 0)
        cs.style |= UISBARS_SIZEGRIP;
    return CUIControlBar::PreCreateWindow(cs);
}

// ---- Panes ----

StatusBarPane* CUIStatusBar::GetPane(int index) const
{
    // The returned pointer leads into the element array, so it must not be kept across
    // SetIndicators, which allocates the array anew.
    StatusBarPane* panes = reinterpret_cast<StatusBarPane*>(elements);
    // With three panes of which the second stretches, index 255 gives the second; without a
    // stretch pane it gives null. From 256 panes on, 255 is an ordinary index.
    if (index == kStretchPaneIndex && elementCount < kStretchPaneIndex) {
        for (int i = 0; i < elementCount; i++) {
            if ((panes[i].style & UISBPS_STRETCH) != 0)
                return &panes[i];
        }
        return nullptr;
    }
    // The -1 that CommandToIndex gives for an unknown id ends here as null, so callers may pass
    // its result on and test only the pointer.
    if (index < 0 || index >= elementCount)
        return nullptr;
    return &panes[index];
}

// The pane must belong to this bar's array, as the index is plain pointer arithmetic. It yields
// the real index of a pane that was addressed through kStretchPaneIndex.
int CUIStatusBar::IndexOf(const StatusBarPane* pane) const
{
    return pane == nullptr ? -1 : (int)(pane - reinterpret_cast<StatusBarPane*>(elements));
}

// When ids repeat, the first pane wins. Id 0 therefore finds the leftmost pane without a command,
// which the window text messages use.
int CUIStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < elementCount; i++) {
        if (GetPane(i)->id == id)
            return i;
    }
    return -1;
}

UINT CUIStatusBar::GetPaneStyle(int index) const
{
    StatusBarPane* pane = GetPane(index);
    return pane != nullptr ? pane->style : 0;
}

// Hands out the pane's own buffer, not a copy: it is valid only until the text is replaced or the
// pane released. Null means no such pane or no text.
LPCSTR CUIStatusBar::GetPaneText(int index) const
{
    StatusBarPane* pane = GetPane(index);
    return pane != nullptr ? pane->text : nullptr;
}

// The timer runs under the pane's id, so this has to happen while the id and the window still
// exist. The images stay, and PaintPane then draws the first one.
void CUIStatusBar::StopAnimation(StatusBarPane& pane)
{
    if (pane.frameCount > 0 && m_hWnd != nullptr)
        ::KillTimer(m_hWnd, pane.id);
    pane.frameCount = 0;
    pane.currentFrame = 0;
}

// Nulling each pointer lets a pane be released twice. Sizes, colours and the rectangle are left as
// they were.
void CUIStatusBar::ReleasePane(StatusBarPane& pane)
{
    StopAnimation(pane);
    free(pane.text);
    pane.text = nullptr;
    free(pane.tooltip);
    pane.tooltip = nullptr;
    if (pane.images != nullptr)
        ImageList_Destroy(pane.images);
    pane.images = nullptr;
}

void CUIStatusBar::ReleaseAllPanes()
{
    for (int i = 0; i < elementCount; i++)
        ReleasePane(*GetPane(i));
}

BOOL CUIStatusBar::SetIndicators(const UINT* ids, int count)
{
    // The old panes go as on destruction: their tooltips and running
    // animations too, not only texts and icons.
    ReleaseAllPanes();
    // Comes after the release because elements and elementCount must still describe the old panes
    // while their timers and memory are given back.
    if (!AllocElements(count, sizeof(StatusBarPane)))
        return FALSE;

    BOOL result = TRUE;
    if (ids != nullptr) {
        // The screen's device context serves for measuring because the bar may not have a window
        // yet.
        HDC screen = ::GetDC(nullptr);
        HGDIOBJ oldFont = ::SelectObject(screen, GetFont());
        for (int i = 0; i < count; i++) {
            StatusBarPane& pane = *GetPane(i);
            InitPane(pane, ids[i]);
            if (ids[i] != 0) {
                CString text;
                if (!text.LoadString(ids[i])) {
                    result = FALSE;
                    memset(&pane, 0, sizeof(pane));
                    break;
                }
                SIZE extent = {0, 0};
                AfxGetTextExtentPoint(screen, text, text.GetLength(), &extent);
                // The indicator string fixes the pane's width. A later SetPaneText does not
                // measure again, so the resource string should be as long as the longest text
                // expected.
                pane.textWidth = extent.cx;
                if (!SetPaneText(i, text, FALSE)) {
                    result = FALSE;
                    break;
                }
            } else {
                // A pane without a command has no string to measure and gets a quarter of the
                // screen, 480 on a screen 1920 wide. Only the first pane stretches by default.
                pane.textWidth = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0)
                    pane.style = UISBPS_STRETCH | UISBPS_NOBORDERS;
            }
        }
        ::SelectObject(screen, oldFont);
        ::ReleaseDC(nullptr, screen);
    }
    RecordCurrentPosition();
    return result;
}

void CUIStatusBar::RepaintPane(StatusBarPane* pane)
{
    InvalidatePaneContent(IndexOf(pane));
}

void CUIStatusBar::SetPaneStyle(int index, UINT style)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr || pane->style == style)
        return;
    // The whole rectangle is repainted, as the style affects the border too. The panes are not
    // laid out again, so a change of UISBPS_STRETCH shows only after the next
    // RecordCurrentPosition.
    pane->style = style;
    if (m_hWnd != nullptr) {
        ::InvalidateRect(m_hWnd, &pane->rect, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void CUIStatusBar::SetPaneWidth(int index, int width)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    // The width covers icon, separator and text. For 100 with an icon of 16 the text gets 80, and
    // a width too small for the icon leaves 0.
    int textWidth = width - pane->iconWidth - (pane->iconWidth > 0 ? 4 : 0);
    pane->textWidth = textWidth > 0 ? textWidth : 0;
    // LayoutStatusPanes adds 4 to the content width, so a pane asked for 100 is 104 wide on
    // screen. When it is already that wide, layout and repaint are skipped.
    if (pane->rect.right - pane->rect.left == width + 4)
        return;
    RecordCurrentPosition();
    if (m_hWnd != nullptr) {
        Invalidate();
        UpdateWindow();
    }
}

// FALSE means no such pane or a failed copy. An unchanged text succeeds without a repaint, which
// keeps frequent updates from flickering.
BOOL CUIStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return FALSE;
    BOOL changed = FALSE;
    const BOOL stored = StoreText(pane->text, text, changed);
    if (changed && update)
        RepaintPane(pane);
    return stored;
}

void CUIStatusBar::SetTipText(int index, LPCSTR text)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    BOOL changed = FALSE;
    StoreText(pane->tooltip, text, changed);
    // A stored tip is of no use while the bar's tooltip style is off, so setting one switches it
    // on.
    SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS);
}

void CUIStatusBar::SetPaneIcon(int index, HICON icon, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    // The pane may have been animated; without this its timer would go on advancing frames over
    // the single icon.
    StopAnimation(*pane);
    if (icon != nullptr) {
        ICONINFO info = {};
        int cx = 0, cy = 0;
        // GetIconInfo creates both bitmaps for the caller, so they are deleted below once
        // measured. The icon itself remains the caller's.
        if (::GetIconInfo(icon, &info)) {
            BITMAP bm = {};
            HBITMAP source = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
            if (::GetObjectA(source, sizeof(bm), &bm)) {
                cx = bm.bmWidth;
                // An icon without a colour bitmap keeps two masks stacked in one bitmap, so a
                // height of 64 means an icon 32 high.
                cy = info.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2;
            }
            if (info.hbmColor != nullptr)
                ::DeleteObject(info.hbmColor);
            if (info.hbmMask != nullptr)
                ::DeleteObject(info.hbmMask);
        }
        // An existing list keeps its image size, so the new icon goes into slot 0 and the layout
        // stays as it is. Only the first icon sets the pane's icon size and needs a layout.
        if (pane->images != nullptr) {
            ImageList_ReplaceIcon(pane->images, 0, icon);
        } else {
            pane->iconWidth = cx;
            pane->iconHeight = cy;
            pane->images = ImageList_Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, 0);
            if (pane->images != nullptr)
                ImageList_AddIcon(pane->images, icon);
            RecordCurrentPosition();
        }
    } else if (pane->images != nullptr) {
        ImageList_Destroy(pane->images);
        pane->images = nullptr;
    }
    if (update)
        RepaintPane(pane);
}

void CUIStatusBar::SetPaneAnimation(int index, HIMAGELIST images, UINT interval, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    StopAnimation(*pane);
    if (pane->images != nullptr)
        ImageList_Destroy(pane->images);
    pane->images = nullptr;
    const int count = images != nullptr ? ImageList_GetImageCount(images) : 0;
    if (count <= 0)
        return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    // The pane gets its own copy of the frames and destroys it in ReleasePane; the caller's list
    // remains the caller's.
    pane->images = ImageList_Create(cx, cy, ILC_MASK | ILC_COLORDDB, count, 0);
    if (pane->images == nullptr)
        return;
    for (int i = 0; i < count; i++) {
        // Each call creates a new icon, which has to be destroyed once the list has taken its
        // image.
        HICON icon = ImageList_GetIcon(images, i, ILD_NORMAL);
        ImageList_AddIcon(pane->images, icon);
        ::DestroyIcon(icon);
    }
    pane->frameCount = count;
    pane->iconWidth = cx;
    pane->iconHeight = cy;
    // The layout must come before the repaint, which invalidates the pane's rectangle and would
    // otherwise use the old one.
    RecordCurrentPosition();
    if (update)
        RepaintPane(pane);
    // The pane's id serves as timer id, which is how WM_TIMER finds the pane again through
    // CommandToIndex.
    if (m_hWnd != nullptr)
        ::SetTimer(m_hWnd, pane->id, interval, nullptr);
}

void CUIStatusBar::EnablePaneProgress(int index, long maximum, BOOL showPercent, COLORREF barColor,
                                      COLORREF gradientEnd, COLORREF textColor)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    // A maximum of 0 or less turns the indicator off, and PaintPane shows the pane's text again.
    pane->progressMax = (int)maximum;
    pane->progressValue = 0;
    // A percentage over a gradient would be unreadable at one end.
    pane->showPercent = gradientEnd == kDefaultColor ? showPercent : FALSE;
    pane->progressBarColor = barColor;
    pane->progressGradientEnd = gradientEnd;
    pane->progressTextColor = textColor;
    RepaintPane(pane);
}

void CUIStatusBar::SetPaneProgress(int index, long value, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr)
        return;
    // With a maximum of 100, 150 becomes 100 and -5 becomes 0. A pane without an indicator has a
    // maximum of -1 and stays at 0, so the call changes nothing there.
    const long clamped = std::max(0L, std::min(value, (long)pane->progressMax));
    if (clamped == pane->progressValue)
        return;
    pane->progressValue = (int)clamped;
    if (update)
        RepaintPane(pane);
}

void CUIStatusBar::SetPaneTextColor(int index, COLORREF color, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr || pane->textColor == color)
        return;
    pane->textColor = color;
    if (update)
        RepaintPane(pane);
}

void CUIStatusBar::SetPaneBackgroundColor(int index, COLORREF color, BOOL update)
{
    StatusBarPane* pane = GetPane(index);
    // The default colour means no fill: PaintPane then leaves the bar's own background visible.
    if (pane == nullptr || pane->backColor == color)
        return;
    pane->backColor = color;
    if (update)
        RepaintPane(pane);
}

StatusBarPane* CUIStatusBar::HitTestPane(CPoint point) const
{
    // Panes that found no room have an empty rectangle, which contains no point. A point in the
    // gap between two panes gives null.
    for (int i = 0; i < elementCount; i++) {
        StatusBarPane* pane = GetPane(i);
        if (::PtInRect(&pane->rect, point))
            return pane;
    }
    return nullptr;
}

HFONT CUIStatusBar::GetFont() const
{
    // The font set through WM_SETFONT is borrowed, and the bar does not delete it. Until one is
    // set, the toolkit's regular font is used for both measuring and painting.
    if (font != nullptr)
        return font;
    return (HFONT)GetGlobalData().fontRegular.GetSafeHandle();
}

void CUIStatusBar::InvalidatePaneContent(int index)
{
    StatusBarPane* pane = GetPane(index);
    if (pane == nullptr || m_hWnd == nullptr)
        return;
    // Covers the content but not the frame, which a new text or icon leaves unchanged.
    // UpdateWindow then paints at once instead of waiting for the message queue.
    CRect rect(pane->rect);
    if ((pane->style & UISBPS_NOBORDERS) != 0)
        rect.top -= 1;
    else
        rect.DeflateRect(1, 1);
    ::InvalidateRect(m_hWnd, &rect, FALSE);
    ::UpdateWindow(m_hWnd);
}

// ---- Layout ----

void CUIStatusBar::RecordCurrentPosition()
{
    // Without a window there is no client area to divide. Nothing is lost, as WM_SIZE lays the
    // panes out later.
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    DeflateForBorders(client, TRUE);
    CFrameWnd* owner = GetOwnerFrame(this);
    const BOOL maximised = owner != nullptr && owner->GetSafeHwnd() != nullptr && ::IsZoomed(owner->m_hWnd);
    // The grip width comes first because the layout takes it off the panes' space. WM_NCHITTEST
    // uses gripWidth and painting uses gripRect, so both are renewed together here.
    gripWidth = CalcStatusGripWidth((GetStyle() & UISBARS_SIZEGRIP) != 0, maximised,
                                    ::GetSystemMetrics(SM_CXVSCROLL), client.Height());
    gripRect = LayoutStatusPanes(client, gripWidth, gap, rightBorder, topBorder,
                                 reinterpret_cast<StatusBarPane*>(elements), elementCount);
}

CSize CUIStatusBar::CalcLayoutSize(BOOL, BOOL)
{
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, GetFont());
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(screen, &tm);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    int height = tm.tmHeight;
    for (int i = 0; i < elementCount; i++)
        height = std::max(height, GetPane(i)->iconHeight);
    // Measures the borders by deflating a large rectangle and seeing how much height is lost. If
    // it shrinks to 32765 the borders take 2, and a text height of 13 gives 13 + 2 + 4 = 19.
    CRect probe(0, 0, 32767, 32767);
    DeflateForBorders(probe, TRUE);
    return CSize(32767, height + (32767 - probe.Height()) + 4);
}

// ---- Command user interface and tooltips ----

void CUIStatusBar::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    // Each pane's id is offered to the target as if it were a command. The handler's answer comes
    // back through the overrides of CStatusPaneCmdUI as a style bit or a text.
    CStatusPaneCmdUI state;
    state.bar = this;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)elementCount;
    for (int i = 0; i < elementCount; i++) {
        state.m_nIndex = (UINT)i;
        state.m_nID = GetPane(i)->id;
        state.DoUpdate(pTarget, disableIfNoHandler);
    }
}

INT_PTR CUIStatusBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // Child windows on the bar go first; a pane's tip is considered only where the base class
    // finds no tool.
    INT_PTR hit = CWnd::OnToolHitTest(point, pTI);
    if (hit == -1) {
        StatusBarPane* pane = HitTestPane(point);
        if (pane != nullptr && pane->tooltip != nullptr) {
            hit = (INT_PTR)pane->id;
            if (pTI != nullptr) {
                pTI->hwnd = m_hWnd;
                pTI->uId = pane->id;
                pTI->rect = pane->rect;
                // The tooltip control copies the text when the tool is
                // added, and the pane keeps its own for as long as that.
                pTI->lpszText = pane->tooltip;
            }
        }
    }
    // The tooltip window is shared by the thread and may not exist yet, so the font is sent on
    // every hit test rather than once at creation.
    HWND tip = AfxGetThreadState()->m_hToolTip;
    if (tip != nullptr)
        ::SendMessageA(tip, WM_SETFONT, (WPARAM)GetGlobalData().fontRegular.GetSafeHandle(), FALSE);
    return hit;
}

// ---- Painting ----

void CUIStatusBar::PaintContent(CDC* pDC)
{
    CRect clip;
    const int region = pDC->GetClipBox(&clip);
    CRect client;
    GetClientRect(&client);

    CDC memory;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    CDC* target = pDC;
    // Painting goes to a bitmap the size of the client area, so coordinates are the same as on the
    // window. If the device context or the bitmap cannot be created, target stays pDC and the bar
    // is painted directly.
    if (CUIToolBar::s_doubleBuffer && region != NULLREGION && memory.CreateCompatibleDC(pDC)) {
        bitmap = ::CreateCompatibleBitmap(pDC->GetSafeHdc(), client.Width(), client.Height());
        if (bitmap != nullptr) {
            oldBitmap = ::SelectObject(memory.GetSafeHdc(), bitmap);
            target = &memory;
        }
    }
    if (region == NULLREGION && target == pDC && CUIToolBar::s_doubleBuffer)
        return;

    CUIBaseControlBar::PaintContent(target);
    CGlobalUIData& d = GetGlobalData();
    HDC h = target->GetSafeHdc();
    HGDIOBJ oldFont = ::SelectObject(h, GetFont());
    const int oldMode = ::SetBkMode(h, TRANSPARENT);
    const COLORREF oldText = ::SetTextColor(h, d.colorButtonText);
    const COLORREF oldBack = ::SetBkColor(h, d.colorButtonFace);
    for (int i = 0; i < elementCount; i++)
        PaintPane(target, GetPane(i));
    ::SelectObject(h, oldFont);
    if (!gripRect.IsRectEmpty()) {
        if (CUIVisualManager* look = CUIVisualManager::GetCurrent())
            look->PaintStatusBarSizeGrip(target, this, gripRect);
    }
    ::SetBkColor(h, oldBack);
    ::SetTextColor(h, oldText);
    ::SetBkMode(h, oldMode);

    if (target != pDC) {
        // For a simple region its box is all that needs copying. Otherwise the whole client area
        // is copied and the clipping of pDC limits what arrives.
        const CRect& copy = region == SIMPLEREGION ? clip : client;
        ::BitBlt(pDC->GetSafeHdc(), copy.left, copy.top, copy.Width(), copy.Height(), h, copy.left, copy.top,
                 SRCCOPY);
        ::SelectObject(h, oldBitmap);
        ::DeleteObject(bitmap);
    }
}

void CUIStatusBar::PaintPane(CDC* pDC, StatusBarPane* pane)
{
    CRect rect(pane->rect);
    if (rect.IsRectEmpty() || !pDC->RectVisible(&rect))
        return;
    HDC h = pDC->GetSafeHdc();
    // The fill comes before the border, which would be painted over otherwise.
    if (pane->backColor != kDefaultColor) {
        HBRUSH brush = ::CreateSolidBrush(pane->backColor);
        HGDIOBJ old = ::SelectObject(h, brush);
        ::PatBlt(h, rect.left, rect.top, rect.Width(), rect.Height(), PATCOPY);
        ::SelectObject(h, old);
        ::DeleteObject(brush);
    }
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    if (look != nullptr)
        look->PaintStatusPaneBorder(pDC, this, rect, pane->id, pane->style);
    // WM_TIMER repeats this inset to find the icon's area, so the two must change together.
    if ((pane->style & UISBPS_NOBORDERS) == 0)
        rect.DeflateRect(2, 1);

    if (pane->images != nullptr && pane->iconWidth > 0) {
        // Centres the icon: one 16 high in a rectangle 20 high moves down by 2. A taller one
        // starts at the top edge.
        const int offset = std::max(0, (rect.Height() - pane->iconHeight) / 2);
        ImageList_DrawEx(pane->images, pane->frameCount > 0 ? pane->currentFrame : 0, h, rect.left,
                         rect.top + offset, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    }
    CRect textArea = rect;
    if (pane->iconWidth > 0)
        textArea.left += pane->iconWidth + (pane->images != nullptr ? 4 : 0);

    CGlobalUIData& d = GetGlobalData();
    // An indicator takes the place of the text, which stays stored but is not drawn.
    if (pane->progressMax > 0) {
        CRect bar = textArea;
        bar.DeflateRect(1, 1);
        if (look != nullptr)
            look->PaintStatusBarProgress(pDC, this, bar, pane->progressMax, pane->progressValue,
                                         pane->progressBarColor == kDefaultColor ? d.colorHighlight
                                                                                 : pane->progressBarColor,
                                         pane->progressGradientEnd, pane->progressTextColor, pane->showPercent);
        return;
    }
    if (pane->text == nullptr || pane->textWidth <= 0)
        return;
    COLORREF color = pane->textColor == kDefaultColor ? d.colorButtonText : pane->textColor;
    // The disabled colour overrides one chosen with SetPaneTextColor.
    if ((pane->style & UISBPS_DISABLED) != 0)
        color = d.colorGrayText;
    const COLORREF old = ::SetTextColor(h, color);
    // A text longer than its pane ends visibly shortened, not cut.
    AfxDrawText(h, pane->text, -1, &textArea, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(h, old);
}

// ---- Messages ----

LRESULT CUIStatusBar::HandleGetText(WPARAM size, LPSTR buffer)
{
    if (size == 0 || buffer == nullptr)
        return 0;
    const int index = CommandToIndex(0);
    LPCSTR text = index >= 0 ? GetPane(index)->text : nullptr;
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    // The size counts the terminator. "Ready" with a size of 4 gives "Rea" and the answer 3; the
    // subtraction cannot wrap because a size of 0 has returned above.
    const size_t copied = std::min(strlen(text), (size_t)size - 1);
    memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return (LRESULT)copied;
}

LRESULT CUIStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        LRESULT result = CUIControlBar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        // Needs the window, so it follows the base class's successful creation.
        EnableToolTips(TRUE);
        return result;
    }
    case WM_NCHITTEST:
        if (gripWidth > 0) {
            CRect client;
            GetClientRect(&client);
            DeflateForBorders(client, TRUE);
            // The hit area is measured from the right edge, not taken from gripRect, and is at
            // most as wide as the bar is high: a grip width of 18 on a height of 22 gives the last
            // 17 pixels.
            client.left = client.right - std::min(gripWidth - 1, client.Height());
            // The casts keep the sign, as screen coordinates are negative on a monitor left of or
            // above the main one.
            CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
            ScreenToClient(&point);
            // Claiming to be a window corner makes Windows show the sizing cursor and start
            // sizing. In a right-to-left layout the bar's right end lies at the left on screen.
            if (client.PtInRect(point))
                return (GetExStyle() & WS_EX_LAYOUTRTL) != 0 ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        }
        break;
    case WM_SYSCOMMAND:
        // Dragging the grip sends this command to the bar, but it is the frame that has to be
        // resized. The system uses the low four bits of wParam itself, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_SIZE && gripWidth > 0) {
            if (CFrameWnd* owner = GetOwnerFrame(this))
                return owner->SendMessage(message, wParam, lParam);
        }
        break;
    case WM_SIZE: {
        LRESULT result = CUIControlBar::WindowProc(message, wParam, lParam);
        RecordCurrentPosition();
        Invalidate(TRUE);
        UpdateWindow();
        return result;
    }
    case WM_SETFONT:
        // Only the handle is kept, so the sender must keep the font alive while the bar uses it.
        font = (HFONT)wParam;
        RecordCurrentPosition();
        if (lParam != 0) {
            Invalidate();
            UpdateWindow();
        }
        return 0;
    case WM_GETFONT:
        return (LRESULT)GetFont();
    case WM_SETTEXT: {
        // The bar's window text is the text of the first pane with id 0; without such a pane the
        // message fails.
        const int index = CommandToIndex(0);
        if (index < 0)
            return -1;
        return SetPaneText(index, reinterpret_cast<LPCSTR>(lParam), TRUE) ? 0 : -1;
    }
    case WM_GETTEXT:
        return HandleGetText(wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        const int index = CommandToIndex(0);
        LPCSTR text = index >= 0 ? GetPane(index)->text : nullptr;
        return text != nullptr ? (LRESULT)strlen(text) : 0;
    }
    case WM_SETTINGCHANGE:
        // The scroll bar width may have changed, and the grip width depends on it.
        RecordCurrentPosition();
        return 0;
    case WM_TIMER: {
        LRESULT result = CUIControlBar::WindowProc(message, wParam, lParam);
        const int index = CommandToIndex((UINT)wParam);
        StatusBarPane* pane = GetPane(index);
        // Timers that belong to no animated pane are left to the base class, which has already
        // seen the message.
        if (pane == nullptr || pane->frameCount <= 0)
            return result;
        // Wraps around: with 4 frames, 3 is followed by 0.
        pane->currentFrame = (pane->currentFrame + 1) % pane->frameCount;
        CRect area(pane->rect);
        if ((pane->style & UISBPS_NOBORDERS) == 0)
            area.DeflateRect(2, 1);
        area.right = area.left + pane->iconWidth;
        InvalidateRect(&area, FALSE);
        UpdateWindow();
        // The conversion waits until the area has been invalidated, which takes client
        // coordinates, while the popup menus' shadows are refreshed by screen position.
        ClientToScreen(&area);
        CUIPopupMenu::RefreshAllShadows(area);
        return result;
    }
    case WM_DESTROY:
        // Done while the window still exists, because StopAnimation needs its handle to end the
        // timers.
        ReleaseAllPanes();
        break;
    case WM_STYLECHANGED: {
        LRESULT result = CUIControlBar::WindowProc(message, wParam, lParam);
        const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
        if (wParam == (WPARAM)GWL_STYLE && change != nullptr && (change->styleOld & UISBARS_SIZEGRIP) == 0 &&
            (change->styleNew & UISBARS_SIZEGRIP) != 0)
            RecordCurrentPosition();
        return result;
    }
    default:
        break;
    }
    return CUIControlBar::WindowProc(message, wParam, lParam);
}
