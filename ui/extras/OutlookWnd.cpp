#include "ui/extras/OutlookWnd.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/OutlookBarPane.h"
#include "ui/looks/OutlookButton.h"

IMPLEMENT_DYNCREATE(CUIOutlookWnd, CUIBaseTabWnd)

BEGIN_MESSAGE_MAP(CUIOutlookWnd, CUIBaseTabWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// Space left of a page button's image and between the image and the label.
const int kImageInset = 4;

int Max(int a, int b) { return a > b ? a : b; }

} // namespace

OutlookWndLayout LayoutOutlookWnd(const CRect& client, const std::vector<BOOL>& visible, int buttonHeight,
                                  BOOL hideSingleTab)
{
    OutlookWndLayout layout;
    layout.pageArea = client;
    layout.buttons.assign(visible.size(), CRect(0, 0, 0, 0));
    int shown = 0;
    for (BOOL v : visible)
        shown += v ? 1 : 0;
    if (shown == 0 || (hideSingleTab && shown < 2) || buttonHeight <= 0)
        return layout;
    int y = client.bottom - shown * buttonHeight;
    if (y < client.top)
        y = client.top;
    layout.pageArea.bottom = y;
    for (size_t i = 0; i < visible.size(); i++) {
        if (!visible[i])
            continue;
        layout.buttons[i] = CRect(client.left, y, client.right, y + buttonHeight);
        y += buttonHeight;
    }
    return layout;
}

CUIOutlookWnd::CUIOutlookWnd()
{
    // A page button acts when it is released; pages keep their order.
    activateOnRelease = TRUE;
    tabMovingAllowed = FALSE;
}

CUIOutlookWnd::~CUIOutlookWnd() {}

BOOL CUIOutlookWnd::Create(const CRect& rect, CWnd* pParent, UINT id)
{
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), nullptr, nullptr);
    if (!CWnd::Create(className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, id))
        return FALSE;
    RecalcButtonHeight();
    hotTracking = TRUE;
    return TRUE;
}

void CUIOutlookWnd::RecalcButtonHeight()
{
    const CSize image = GetImageSize();
    buttonHeight = Max(image.cy + 7, GetGlobalData().textHeight + 5);
}

CUIOutlookBar* CUIOutlookWnd::GetOutlookBar() const
{
    CWnd* parent = GetParent();
    return parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIOutlookBar)) ? static_cast<CUIOutlookBar*>(parent)
                                                                               : nullptr;
}

// ---- Geometry ----

void CUIOutlookWnd::LayoutTabs()
{
    if (m_hWnd == nullptr || buttonHeight == 0)
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(1, 1);
    std::vector<BOOL> visible;
    for (CUITabEntry* entry : tabs)
        visible.push_back(entry->visible);
    const OutlookWndLayout layout = LayoutOutlookWnd(client, visible, buttonHeight, hideSingleTab);
    pageArea = layout.pageArea;
    for (size_t i = 0; i < tabs.size(); i++)
        tabs[i]->rect = layout.buttons[i];

    for (CUITabEntry* entry : tabs) {
        HWND page = entry->window != nullptr ? entry->window->GetSafeHwnd() : nullptr;
        if (!entry->visible || page == nullptr)
            continue;
        if (CUIOutlookBarPane* pane = dynamic_cast<CUIOutlookBarPane*>(entry->window))
            pane->SetRelayoutOnSize(TRUE);
        ::SetWindowPos(page, nullptr, pageArea.left, pageArea.top, pageArea.Width(), pageArea.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (CUIOutlookBarPane* pane = dynamic_cast<CUIOutlookBarPane*>(entry->window))
            pane->SetRelayoutOnSize(FALSE);
    }
    if (VisibleTabCount() == 0) {
        ShowWindow(SW_HIDE);
        return;
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CUIOutlookWnd::GetTabAreaRects(CRect& top, CRect& bottom) const
{
    top.SetRectEmpty();
    bottom.SetRectEmpty();
    BOOL inSecond = FALSE;
    for (const CUITabEntry* entry : tabs) {
        const CRect& rect = entry->rect;
        if (rect.IsRectEmpty())
            continue;
        if (!inSecond) {
            if (top.IsRectEmpty()) {
                top = rect;
                continue;
            }
            if (rect.top == top.bottom) {
                top.UnionRect(&top, &rect);
                continue;
            }
            inSecond = TRUE;
        }
        if (bottom.IsRectEmpty())
            bottom = rect;
        else
            bottom.UnionRect(&bottom, &rect);
    }
    if (m_hWnd != nullptr) {
        if (!top.IsRectEmpty())
            ClientToScreen(&top);
        if (!bottom.IsRectEmpty())
            ClientToScreen(&bottom);
    }
}

BOOL CUIOutlookWnd::IsPtInTabArea(int x, int y) const
{
    CRect top, bottom;
    GetTabAreaRects(top, bottom);
    CPoint screen(x, y);
    if (m_hWnd != nullptr)
        ClientToScreen(&screen);
    return top.PtInRect(screen) || bottom.PtInRect(screen);
}

CWnd* CUIOutlookWnd::GetClickForwardTarget(CPoint point) const
{
    for (const CUITabEntry* entry : tabs)
        if (entry->visible && entry->rect.PtInRect(point))
            return nullptr;
    return GetParent();
}

int CUIOutlookWnd::ResolveTabIndex(int index) const
{
    return index == -1 ? pressedTab : index;
}

void CUIOutlookWnd::OnTabsChanged()
{
    largeButtonLimit = -1;
}

// ---- Page switching ----

BOOL CUIOutlookWnd::ActivateTab(int index)
{
    if (index < 0 || index >= TabCount())
        return FALSE;
    if (index == activeTab)
        return TRUE;
    const BOOL firstActivation = activeTab < 0;
    CWnd* oldWindow = GetTabWindow(activeTab);
    CWnd* newWindow = GetTabWindow(index);
    activeTab = index;
    if (newWindow == nullptr || newWindow->GetSafeHwnd() == nullptr)
        return FALSE;
    if (oldWindow != nullptr && oldWindow->GetSafeHwnd() != nullptr)
        oldWindow->ShowWindow(SW_HIDE);
    LayoutTabs();
    ::SetWindowPos(newWindow->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Sized one pixel wider first, so that the page lays itself out even
    // when its size did not change.
    newWindow->SetWindowPos(nullptr, pageArea.left, pageArea.top, pageArea.Width() + 1, pageArea.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
    newWindow->SetWindowPos(nullptr, pageArea.left, pageArea.top, pageArea.Width(), pageArea.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);

    if (CUIOutlookBar* bar = GetOutlookBar()) {
        if (bar->IsCaptionFollowingActiveTab()) {
            CString label;
            GetTabLabel(index, label);
            bar->SetWindowText(label);
            bar->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        }
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!firstActivation && ::IsWindowVisible(m_hWnd))
        newWindow->SetFocus();
    return TRUE;
}

// ---- Dragging data over the page buttons ----

DROPEFFECT CUIOutlookWnd::OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragOverData(data, keyState, point);
}

DROPEFFECT CUIOutlookWnd::OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (data == nullptr)
        return DROPEFFECT_NONE;
    CUIToolbarButton* dragged = CUIToolbarButton::CreateFromDataObject(*data);
    const BOOL outlookButton = dragged != nullptr && dragged->IsKindOf(RUNTIME_CLASS(CUIOutlookButton));
    delete dragged;
    if (!outlookButton)
        return DROPEFFECT_NONE;
    const int tab = TabFromPoint(point);
    if (tab >= 0 && tab != activeTab)
        ActivateTab(tab);
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// ---- Messages ----

void CUIOutlookWnd::OnSize(UINT nType, int cx, int cy)
{
    CUIBaseTabWnd::OnSize(nType, cx, cy);
    LayoutTabs();
}

BOOL CUIOutlookWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CUIOutlookWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (TabFromPoint(point) >= 0) {
        CGlobalUIData& data = GetGlobalData();
        if (data.cursorHand == nullptr)
            data.cursorHand = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(16919));
        if (data.cursorHand != nullptr) {
            ::SetCursor(data.cursorHand);
            return TRUE;
        }
    }
    return CUIBaseTabWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CUIOutlookWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CGlobalUIData& data = GetGlobalData();

    COffscreenDC buffer(&paint, client);
    CDC* dc = buffer.Target();

    dc->FillSolidRect(&client, data.colorBarFace);
    dc->Draw3dRect(&client, data.colorBarShadow, data.colorBarShadow);
    dc->FillSolidRect(pageArea.left - 1, pageArea.bottom, pageArea.Width() + 2, 1, data.colorBarShadow);

    CFont* font = &data.fontRegular;
    HFONT captionFont = nullptr;
    if (CUIOutlookBar* bar = GetOutlookBar())
        captionFont = bar->GetCaptionFont();
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), captionFont != nullptr ? (HGDIOBJ)captionFont
                                                                            : font->GetSafeHandle());
    dc->SetBkMode(TRANSPARENT);
    if (VisibleTabCount() > 1 || !hideSingleTab)
        for (int i = 0; i < TabCount(); i++)
            PaintPageButton(dc, i);
    ::SelectObject(dc->GetSafeHdc(), oldFont);

}

void CUIOutlookWnd::PaintPageButton(CDC* dc, int index)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || entry->rect.IsRectEmpty())
        return;
    CRect rect = entry->rect;
    const BOOL highlighted = index == hotTab;
    const BOOL pressed = index == pressedTab;
    CUIVisualManager* look = GetVisualManager();
    COLORREF textColor = GetGlobalData().colorBarText;
    look->PaintOutlookButtonFace(dc, rect, highlighted, pressed, textColor);
    look->PaintOutlookButtonBorder(dc, rect, highlighted, pressed);

    const CSize image = GetImageSize();
    int textLeft = rect.left + kImageInset;
    if (rect.Width() >= image.cx + kImageInset) {
        const int y = rect.top + (rect.Height() - image.cy) / 2;
        if (entry->icon != nullptr) {
            ::DrawIconEx(dc->GetSafeHdc(), rect.left + kImageInset, y, entry->icon, image.cx, image.cy, 0, nullptr,
                         DI_NORMAL);
            textLeft = rect.left + image.cx + 2 * kImageInset;
        } else if (CImageList* list = GetImageList()) {
            if (entry->image >= 0) {
                ImageList_Draw(list->GetSafeHandle(), entry->image, dc->GetSafeHdc(), rect.left + kImageInset, y,
                               ILD_TRANSPARENT);
                textLeft = rect.left + image.cx + 2 * kImageInset;
            }
        }
    }
    CRect label(textLeft, rect.top, rect.right - kImageInset, rect.bottom);
    dc->SetTextColor(textColor);
    dc->DrawText(entry->label, &label, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
