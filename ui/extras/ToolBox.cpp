/*
 * Provides a tool box whose pages hold rows of push-like tools, in two forms: CUIToolBox shows the
 * pages as tabs of an outlook bar, CUIToolBoxEx as groups of a tasks pane. A click on a tool
 * arrives in CUIToolBoxPage::OnCommand, which moves the check mark and tells the host; the host
 * posts WM_COMMAND to its owner. Each page places its own rows from its first visible tool, and
 * that place and the count of tools below drive the outlook bar's scroll arrows. A page needs its
 * host pointer set before a click can be passed on, and it deletes itself when its window goes.
 */
#include "ui/extras/ToolBox.h"

#include "framework/App.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

// The two hosts and the outlook bar can be created dynamically by class; buttons and pages only
// carry type information.
IMPLEMENT_DYNAMIC(CUIToolBoxButton, CUIButton)
IMPLEMENT_DYNAMIC(CUIToolBoxPage, CUIControlBar)
IMPLEMENT_DYNCREATE(CUIToolBoxBar, CUIOutlookBar)
IMPLEMENT_DYNCREATE(CUIToolBox, CUIDockingControlBar)
IMPLEMENT_DYNCREATE(CUIToolBoxEx, CUITasksPane)

namespace {

// Space above the first row.
const int kTopMargin = 4;
const UINT kOutlookBarId = 1;
// A visible child bar aligned left, as the tool box's outlook bar is made.
const DWORD kOutlookBarStyle = 0x50001000;
// CBRS_ALIGN_LEFT | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC.
const DWORD kOutlookBarBarStyle = 0x1034;

int Max(int a, int b) { return a > b ? a : b; }

} // namespace

// The taller of the two heights plus 4 pixels. A minimum of 18 with text 16 high gives 22.
int ToolBoxRowHeight(int minimumRowHeight, int textHeight)
{
    return Max(minimumRowHeight, textHeight) + 4;
}

// A pure calculation without windows. For a client 100 high, rows of 22 and five tools from the
// first, the bottoms fall at 26, 48, 70, 92 and 114: four rows are placed and below is 1.
ToolBoxPageLayout LayoutToolBoxPage(const CRect& client, int toolCount, int firstVisible, int rowHeight)
{
    ToolBoxPageLayout layout;
    // Tools before firstVisible or past the bottom keep this empty rectangle, so every tool still
    // has an entry at its own index. A negative count is taken as 0.
    layout.tools.assign((size_t)Max(toolCount, 0), CRect(0, 0, 0, 0));
    int y = client.top + kTopMargin;
    for (int i = firstVisible < 0 ? 0 : firstVisible; i < toolCount; i++) {
        const int bottom = y + rowHeight;
        // A row that ends exactly on the bottom edge is placed and also counted in below.
        if (bottom >= client.bottom)
            layout.below++;
        if (bottom <= client.bottom)
            layout.tools[(size_t)i] = CRect(client.left, y, client.right, bottom);
        y = bottom;
    }
    return layout;
}

int ToolBoxFirstVisibleForOffset(int offset, int rowHeight)
{
    // Nothing is scrolled for an offset of 0 or less, and a row height of 0 must not reach the
    // division.
    if (offset <= 0 || rowHeight <= 0)
        return 0;
    // Rounds up, so a partly scrolled row counts as passed. With rows of 22, an offset of 22 gives
    // 1 and an offset of 30 gives 2.
    return (offset + rowHeight - 1) / rowHeight;
}

void PostToolBoxNotification(CWnd* toolBox)
{
    if (toolBox == nullptr || toolBox->GetSafeHwnd() == nullptr)
        return;
    // The owner is preferred and the parent is the fallback; with neither, no message is sent.
    CWnd* target = toolBox->GetOwner();
    if (target == nullptr)
        target = toolBox->GetParent();
    if (target == nullptr)
        return;
    // Posted, not sent, so the receiver runs after the click handling has finished. The message
    // carries only the tool box's id and window, so the receiver has to ask the tool box which
    // tool was chosen.
    target->PostMessage(WM_COMMAND, (WPARAM)(toolBox->GetDlgCtrlID() & 0xFFFF), (LPARAM)toolBox->GetSafeHwnd());
}

// ---- A tool ----

CUIToolBoxButton::CUIToolBoxButton() : m_hot(hot)
{
    drawFocus = FALSE;
}

void CUIToolBoxButton::PaintBackground(CDC* dc, CRect rect)
{
    // The visual manager draws first; the plain button look is used only when it reports that it
    // did not.
    if (!GetVisualManager()->PaintToolBoxButton(dc, rect, this, 0, FALSE, FALSE))
        CUIButton::PaintBackground(dc, rect);
}

void CUIToolBoxButton::PaintBorder(CDC* dc, CRect& rect, UINT itemState)
{
    if (!GetVisualManager()->PaintToolBoxButtonContent(dc, rect, this, itemState))
        CUIButton::PaintBorder(dc, rect, itemState);
}

// ---- A page ----

BEGIN_MESSAGE_MAP(CUIToolBoxPage, CUIControlBar)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_NCDESTROY()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CUIToolBoxPage::CUIToolBoxPage() {}

CUIToolBoxPage::~CUIToolBoxPage()
{
    // The page owns its tools. When this runs from OnNcDestroy their windows are already gone,
    // because Windows destroys child windows before the parent gets WM_NCDESTROY.
    for (CUIToolBoxButton* tool : tools)
        delete tool;
}

BOOL CUIToolBoxPage::CreatePage(LPCSTR name, CWnd* parent, UINT id)
{
    // The class has no background brush because OnEraseBkgnd paints the whole client area itself.
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), nullptr, nullptr);
    if (!CreateBar(className, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | CBRS_ALIGN_LEFT,
                   CRect(0, 0, 100, 100), parent, id, 0))
        return FALSE;
    SetWindowText(name != nullptr ? name : "");
    return TRUE;
}

int CUIToolBoxPage::AddTool(LPCSTR label, UINT id)
{
    // Tools are child windows, so the page's own window has to exist first.
    if (m_hWnd == nullptr)
        return -1;
    CUIToolBoxButton* tool = new CUIToolBoxButton;
    // An id of 0 asks for a number by position: the third tool gets 3.
    const UINT controlId = id != 0 ? id : (UINT)(tools.size() + 1);
    // BS_CHECKBOX, unlike BS_AUTOCHECKBOX, leaves the check mark to the parent; OnCommand and
    // SelectTool set it. The empty rectangle is replaced by Layout below.
    if (!tool->Create(label != nullptr ? label : "", WS_CHILD | WS_VISIBLE | BS_CHECKBOX | BS_PUSHLIKE,
                      CRect(0, 0, 0, 0), this, controlId)) {
        // The tool is not in the list yet, so nothing else would free it.
        delete tool;
        return -1;
    }
    tool->textAlignment = CUIButton::AlignLeft;
    tools.push_back(tool);
    Layout();
    return (int)tools.size() - 1;
}

CUIToolBoxButton* CUIToolBoxPage::GetTool(int index) const
{
    // An index out of range gives null, which lets callers pass a selection of -1 without a test
    // of their own.
    return index >= 0 && index < (int)tools.size() ? tools[(size_t)index] : nullptr;
}

int CUIToolBoxPage::GetRowHeight() const
{
    return ToolBoxRowHeight(minimumRowHeight, GetGlobalData().textHeight);
}

// Changes the check marks only. The host is not told, so no notification goes out; that happens
// for clicks in OnCommand. Passing -1 clears the page's selection.
BOOL CUIToolBoxPage::SelectTool(int index)
{
    if (index == selected)
        return TRUE;
    // The old mark is removed first so that at most one tool of the page looks pressed.
    if (CUIToolBoxButton* previous = GetTool(selected))
        previous->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    if (index == -1) {
        for (CUIToolBoxButton* tool : tools)
            tool->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    } else if (CUIToolBoxButton* tool = GetTool(index)) {
        tool->SendMessage(BM_SETCHECK, BST_CHECKED);
    }
    selected = index;
    return TRUE;
}

void CUIToolBoxPage::ScrollTo(int offset)
{
    // The host's offset is in pixels, while the page scrolls by whole rows.
    firstVisible = ToolBoxFirstVisibleForOffset(offset, GetRowHeight());
    Layout();
}

// Must run after a change to the tools, the first visible tool or the page's size. It also
// refreshes toolsBelow, which UpdateScrollArrows reads.
void CUIToolBoxPage::Layout()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const ToolBoxPageLayout layout = LayoutToolBoxPage(client, (int)tools.size(), firstVisible, GetRowHeight());
    toolsBelow = layout.below;
    for (size_t i = 0; i < tools.size(); i++) {
        const CRect& rect = layout.tools[i];
        // Tools that are scrolled away or do not fit are not hidden but shrunk to zero size by
        // their empty rectangle.
        tools[i]->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        tools[i]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

void CUIToolBoxPage::Repaint()
{
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// A page has one host, either kind, and the index is that host's own: a tab for CUIToolBox, a
// group for CUIToolBoxEx. Without a host the result is -1.
int CUIToolBoxPage::IndexInHost() const
{
    if (ownerToolBox != nullptr)
        return ownerToolBox->IndexOfPage(this);
    if (ownerToolBoxEx != nullptr)
        return ownerToolBoxEx->IndexOfPage(this);
    return -1;
}

BOOL CUIToolBoxPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND sender = (HWND)lParam;
    for (size_t i = 0; i < tools.size(); i++) {
        // The sender is matched by window, not by id, since callers may give any id to a tool.
        // Commands from menus and accelerators have a null sender and go on to the base.
        if (tools[i]->GetSafeHwnd() != sender || sender == nullptr)
            continue;
        // Other notifications from a tool are taken as handled and change nothing.
        if (HIWORD(wParam) != BN_CLICKED)
            return TRUE;
        // Clicking the selected tool again removes its mark and sets it anew, so it stays checked
        // and the host is still told.
        if (CUIToolBoxButton* previous = GetTool(selected))
            previous->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        selected = (int)i;
        tools[i]->SendMessage(BM_SETCHECK, BST_CHECKED);
        // The selection is stored before the host hears of it, so a host that asks the page at
        // this point gets the new tool.
        if (ownerToolBox != nullptr)
            ownerToolBox->OnToolSelected(IndexInHost(), (int)i);
        else if (ownerToolBoxEx != nullptr)
            ownerToolBoxEx->OnToolSelected(IndexInHost(), (int)i);
        return TRUE;
    }
    return CUIControlBar::OnCommand(wParam, lParam);
}

void CUIToolBoxPage::OnSize(UINT nType, int cx, int cy)
{
    CUIControlBar::OnSize(nType, cx, cy);
    // A new height changes how many rows fit, so the layout runs before the arrows are updated
    // from toolsBelow.
    Layout();
    // The arrows describe the active page only; a resized page in the background must not change
    // them.
    if (ownerToolBox != nullptr && ownerToolBox->GetActivePage() == this)
        ownerToolBox->UpdateScrollArrows();
    Repaint();
}

BOOL CUIToolBoxPage::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    GetVisualManager()->PaintBarBackground(pDC, this, client, client, FALSE);
    // TRUE tells Windows that the background is done.
    return TRUE;
}

void CUIToolBoxPage::OnNcDestroy()
{
    CUIControlBar::OnNcDestroy();
    // Pages must be made with new, and once the window exists they go through DestroyWindow, not
    // delete. The base runs first because no member may be touched after this line.
    delete this;
}

// The double click ends here and does not reach the base's handling.
void CUIToolBoxPage::OnLButtonDblClk(UINT, CPoint) {}

// ---- The tool box's outlook bar ----

void CUIToolBoxBar::OnActiveTabChanged(int index)
{
    // Each page has its own first visible tool, so the arrows have to be worked out again for the
    // page now in front.
    CUIOutlookBar::OnActiveTabChanged(index);
    if (CUIToolBox* box = dynamic_cast<CUIToolBox*>(GetParent()))
        box->UpdateScrollArrows();
}

void CUIToolBoxBar::OnScrollPage(BOOL down)
{
    // The outlook bar does not scroll by itself; its parent tool box moves the active page by one
    // tool.
    if (CUIToolBox* box = dynamic_cast<CUIToolBox*>(GetParent()))
        box->ScrollActivePage(down);
}

// ---- The tool box ----

BEGIN_MESSAGE_MAP(CUIToolBox, CUIDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUIToolBox::CUIToolBox() {}

int CUIToolBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDockingControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The outlook bar is a direct child of the tool box, which is how CUIToolBoxBar finds it
    // through GetParent. Returning -1 makes the creation of the tool box's window fail.
    if (!outlookBar.CreatePaneWithStyles(0, "", this, client, FALSE, kOutlookBarId, kOutlookBarStyle,
                                         UIPANE_TABBED_OUTLOOK, 0))
        return -1;
    outlookBar.SetBarStyle(kOutlookBarBarStyle);
    outlookBar.SetCaptionFromTab(FALSE);
    return 0;
}

void CUIToolBox::OnSize(UINT nType, int cx, int cy)
{
    CUIDockingControlBar::OnSize(nType, cx, cy);
    // A size message may find the outlook bar without a window; then there is nothing to fit.
    if (outlookBar.GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        outlookBar.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateScrollArrows();
}

int CUIToolBox::AddPage(LPCSTR name)
{
    CUIOutlookWnd* outlook = outlookBar.GetOutlookWnd();
    if (outlook == nullptr)
        return -1;
    CUIToolBoxPage* page = new CUIToolBoxPage;
    // Without a window the page will not get WM_NCDESTROY, so it is deleted by hand here. After a
    // failed outlookBar.AddPage, DestroyWindow is enough, since OnNcDestroy frees the page.
    if (!page->CreatePage(name, outlook, (UINT)(0x100 + outlook->TabCount()))) {
        delete page;
        return -1;
    }
    // Set before the page joins the bar, so that size changes caused by adding it can already
    // update the arrows.
    page->ownerToolBox = this;
    if (!outlookBar.AddPage(page, TRUE, outlook->TabCount() == 0, FALSE)) {
        page->DestroyWindow();
        return -1;
    }
    return IndexOfPage(page);
}

int CUIToolBox::AddTool(int page, LPCSTR label, UINT id)
{
    CUIToolBoxPage* target = GetPage(page);
    if (target == nullptr)
        return -1;
    const int index = target->AddTool(label, id);
    // A tool added to a page in the background cannot change the arrows; they are refreshed when
    // that page comes to the front.
    if (target == GetActivePage())
        UpdateScrollArrows();
    return index;
}

int CUIToolBox::GetPageCount() const
{
    CUIOutlookWnd* outlook = const_cast<CUIToolBoxBar&>(outlookBar).GetOutlookWnd();
    return outlook != nullptr ? outlook->TabCount() : 0;
}

CUIToolBoxPage* CUIToolBox::GetPage(int index) const
{
    CUIOutlookWnd* outlook = const_cast<CUIToolBoxBar&>(outlookBar).GetOutlookWnd();
    if (outlook == nullptr)
        return nullptr;
    // A tab whose window is not a tool box page, or that has no window, gives null.
    return dynamic_cast<CUIToolBoxPage*>(outlook->GetTabWindow(index));
}

int CUIToolBox::IndexOfPage(const CUIToolBoxPage* page) const
{
    CUIOutlookWnd* outlook = const_cast<CUIToolBoxBar&>(outlookBar).GetOutlookWnd();
    for (int i = 0; outlook != nullptr && i < outlook->TabCount(); i++)
        if (outlook->GetTabWindow(i) == page)
            return i;
    return -1;
}

CUIToolBoxPage* CUIToolBox::GetActivePage() const
{
    CUIOutlookWnd* outlook = const_cast<CUIToolBoxBar&>(outlookBar).GetOutlookWnd();
    return outlook != nullptr ? dynamic_cast<CUIToolBoxPage*>(outlook->GetActiveWindow()) : nullptr;
}

// The page and tool numbers are not passed on. Selections on other pages stay, unlike in
// CUIToolBoxEx.
void CUIToolBox::OnToolSelected(int, int)
{
    PostToolBoxNotification(this);
}

void CUIToolBox::UpdateScrollArrows()
{
    CUIToolBoxPage* page = GetActivePage();
    CUIOutlookWnd* outlook = outlookBar.GetOutlookWnd();
    if (page == nullptr || outlook == nullptr)
        return;
    // Up is enabled when tools lie above the first visible one, down when the last layout counted
    // tools below.
    outlook->EnableArrowButtons(TRUE, page->GetFirstVisible() > 0, page->GetToolsBelow() > 0);
}

void CUIToolBox::ScrollActivePage(BOOL down)
{
    CUIToolBoxPage* page = GetActivePage();
    if (page == nullptr)
        return;
    page->SetFirstVisible(page->GetFirstVisible() + (down ? 1 : -1));
    // The layout has to come before the arrows, because it recounts the tools below from the new
    // first row.
    page->Layout();
    UpdateScrollArrows();
}

// ---- The tool box on a tasks pane ----

BEGIN_MESSAGE_MAP(CUIToolBoxEx, CUITasksPane)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUIToolBoxEx::CUIToolBoxEx()
{
    // With all margins at zero, the pages take up the groups without gaps around or between them.
    m_metrics[VertMargin] = 0;
    m_metrics[HorzMargin] = 0;
    m_metrics[GroupSpacing] = 0;
    m_metrics[CaptionTextIndent] = 0;
    m_metrics[CaptionVertOffset] = 0;
    m_bUseTaskOffsets = FALSE;
    m_bAnimation = TRUE;
}

int CUIToolBoxEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUITasksPane::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_bScrollButtons = FALSE;
    return 0;
}

void CUIToolBoxEx::OnSize(UINT nType, int cx, int cy)
{
    CUITasksPane::OnSize(nType, cx, cy);
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CUIToolBoxEx::DrawBackground(CDC* dc, CRect rect)
{
    // The same bar background as the pages paint, so pane and pages look like one surface.
    GetVisualManager()->PaintBarBackground(dc, this, rect, rect, FALSE);
}

void CUIToolBoxEx::OnRepositionChild(HWND child, int offset)
{
    // FromHandlePermanent returns only objects that already belong to a window, never a temporary
    // wrapper, so the cast can tell pages from other children.
    if (CUIToolBoxPage* page = dynamic_cast<CUIToolBoxPage*>(CWnd::FromHandlePermanent(child)))
        page->ScrollTo(offset);
}

int CUIToolBoxEx::AddPage(LPCSTR name)
{
    if (m_hWnd == nullptr)
        return -1;
    // All groups live on a single tasks pane page, made on first use. What this class calls a page
    // is a group on it.
    if (GetPageCount() == 0)
        CUITasksPane::AddPage("");
    CUIToolBoxPage* page = new CUIToolBoxPage;
    if (!page->CreatePage(name, this, (UINT)(0x100 + GetGroupCount()))) {
        delete page;
        return -1;
    }
    page->ownerToolBoxEx = this;
    const int group = AddGroup(0, name);
    // The group's single task holds the page's window. It starts one row high plus 8 pixels and
    // grows in AddTool.
    if (group < 0 || AddWindow(group, page->GetSafeHwnd(), page->GetRowHeight() + 8, TRUE) < 0) {
        page->DestroyWindow();
        return -1;
    }
    return group;
}

int CUIToolBoxEx::AddTool(int page, LPCSTR label, UINT id)
{
    CUIToolBoxPage* target = GetPage(page);
    if (target == nullptr)
        return -1;
    // The task's height is then worked out from the row count: three rows of 22 give 4 + 66 + 4 =
    // 74. The last row ends at 70, above the bottom edge, so every tool fits.
    const int index = target->AddTool(label, id);
    // The group grows with its page.
    if (CUITask* task = GetTask(page, 0))
        task->m_nChildHeight = 4 + target->GetToolCount() * target->GetRowHeight() + 4;
    // The new height takes effect only through a fresh layout of the pane.
    RecalcLayoutAndRedraw(TRUE);
    return index;
}

CUIToolBoxPage* CUIToolBoxEx::GetPage(int index) const
{
    // The index is a group index, and task 0 of the group is the one that AddPage made for the
    // page's window.
    CUITask* task = GetTask(index, 0);
    if (task == nullptr || task->m_hwndChild == nullptr)
        return nullptr;
    return dynamic_cast<CUIToolBoxPage*>(CWnd::FromHandlePermanent(task->m_hwndChild));
}

int CUIToolBoxEx::IndexOfPage(const CUIToolBoxPage* page) const
{
    // Compares window handles, the reverse of GetPage. A null page skips the loop and gives -1.
    for (int group = 0; page != nullptr && group < GetGroupCount(); group++) {
        CUITask* task = GetTask(group, 0);
        if (task != nullptr && task->m_hwndChild == page->GetSafeHwnd())
            return group;
    }
    return -1;
}

int CUIToolBoxEx::OnToolSelected(int page, int)
{
    // The message is only posted, so its receiver sees the state after the loop has cleared the
    // other pages.
    PostToolBoxNotification(this);
    const int groups = GetGroupCount();
    for (int group = 0; group < groups; group++) {
        if (group == page)
            continue;
        // Keeps one selected tool across all groups. SelectTool does not call back into the host,
        // so this cannot start a further round.
        if (CUIToolBoxPage* other = GetPage(group))
            other->SelectTool(-1);
    }
    return groups;
}
