#include "ui/extras/PrintPreviewView.h"

#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/frame/StatusBar.h"

IMPLEMENT_DYNCREATE(CUIPrintPreviewToolBar, CUIToolBar)
IMPLEMENT_DYNCREATE(CUIPrintPreviewView, CPreviewView)

namespace {

// Child, visible, top-aligned, tooltips and fly-by prompts, fixed size.
const DWORD kToolBarStyle = 0x50402808;
// The frame's toolkit status bar.
const UINT kStatusBarId = 59393;

} // namespace

// ---- CUIPrintPreviewToolBar ------------------------------------------------

BEGIN_MESSAGE_MAP(CUIPrintPreviewToolBar, CUIToolBar)
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CUIPrintPreviewToolBar::OnDestroy()
{
    // The owner frame's dock manager must not lay out a bar that is going.
    CUIFrameDockManager* manager = CUIDockingHelper::FindDockManager(GetParentFrame());
    if (manager != nullptr)
        manager->UnregisterControlBar(this, FALSE, FALSE);
    CUIToolBar::OnDestroy();
}

// ---- CUIPrintPreviewView ---------------------------------------------------

BEGIN_MESSAGE_MAP(CUIPrintPreviewView, CPreviewView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdatePagesButton)
END_MESSAGE_MAP()

CUIPrintPreviewView::CUIPrintPreviewView()
    : m_onePageImage(-1), m_twoPagesImage(-1), m_pagesButton(-1), m_statusBar(nullptr), m_lastToolBarSize(-1, -1),
      m_relayouts(0)
{
}

int CUIPrintPreviewView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CPreviewView::OnCreate(lpcs) == -1)
        return -1;
    if (m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr)
        return 0;

    // Without the toolbar or its resource the framework's bar serves.
    if (!m_toolBar.CreateBar(m_pToolBar, kToolBarStyle, AFX_IDW_TOOLBAR))
        return 0;
    if (!m_toolBar.LoadFromResourceById(IDR_UI_PRINT_PREVIEW, 0, 0, TRUE)) {
        m_toolBar.DestroyWindow();
        return 0;
    }
    m_toolBar.SetOwner(this);
    // The toolbar covers the framework bar's own buttons: they must neither
    // paint over it nor take its clicks.
    for (HWND child = ::GetWindow(m_pToolBar->GetSafeHwnd(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child != m_toolBar.GetSafeHwnd())
            ::ShowWindow(child, SW_HIDE);
    }

    m_pagesButton = m_toolBar.FindCommandIndex(AFX_ID_PREVIEW_NUMPAGE);
    if (CUIToolbarButton* pages = m_toolBar.GetButton(m_pagesButton))
        m_onePageImage = pages->GetImage();
    const int carrier = m_toolBar.FindCommandIndex(ID_UI_PREVIEW_TWOPAGES_IMAGE);
    if (CUIToolbarButton* button = m_toolBar.GetButton(carrier)) {
        m_twoPagesImage = button->GetImage();
        m_toolBar.RemoveButton(carrier);
        // The pages button may sit after the carrier in another resource.
        m_pagesButton = m_toolBar.FindCommandIndex(AFX_ID_PREVIEW_NUMPAGE);
    }

    const UINT withText[] = {AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_CLOSE};
    for (UINT command : withText) {
        const int index = m_toolBar.FindCommandIndex(command);
        CUIToolbarButton* button = m_toolBar.GetButton(index);
        if (button != nullptr && m_toolBar.SetTextFromResource(button))
            m_toolBar.SetButtonTextMode(index, button->m_strText, TRUE, TRUE);
    }

    CUIFrameDockManager* manager = CUIDockingHelper::FindDockManager(GetParentFrame());
    if (manager != nullptr)
        manager->RegisterControlBar(&m_toolBar);

    LayoutToolBar();

    // A document window's preview writes into its main frame's status bar.
    CFrameWnd* frames[2] = {GetParentFrame(), GetTopLevelFrame()};
    for (CFrameWnd* frame : frames) {
        CWnd* status = frame != nullptr ? frame->GetDlgItem(kStatusBarId) : nullptr;
        if (status != nullptr && status->IsKindOf(RUNTIME_CLASS(CUIStatusBar))) {
            m_statusBar = static_cast<CUIStatusBar*>(status);
            m_statusBar->SetPaneText(kStretchPaneIndex, "", TRUE);
            break;
        }
    }
    return 0;
}

void CUIPrintPreviewView::OnDestroy()
{
    if (m_statusBar != nullptr && ::IsWindow(m_statusBar->GetSafeHwnd()))
        m_statusBar->SetPaneText(kStretchPaneIndex, "", TRUE);
    m_statusBar = nullptr;
    if (HasToolBar())
        m_toolBar.DestroyWindow();
    CPreviewView::OnDestroy();
}

void CUIPrintPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CPreviewView::OnSize(nType, cx, cy);
    if (HasToolBar())
        LayoutToolBar();
}

void CUIPrintPreviewView::LayoutToolBar()
{
    CFrameWnd* frame = GetParentFrame();
    if (!HasToolBar() || frame == nullptr || m_pToolBar == nullptr || m_pToolBar->GetSafeHwnd() == nullptr)
        return;
    const CSize size = m_toolBar.CalcLayoutSize(TRUE, TRUE);
    CRect client;
    frame->GetClientRect(&client);
    m_pToolBar->SetWindowPos(nullptr, 0, 0, client.Width(), size.cy,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_toolBar.SetWindowPos(nullptr, 0, 0, client.Width(), size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pToolBar->m_sizeDefault.cy = size.cy;
    if (size.cx != m_lastToolBarSize.cx || size.cy != m_lastToolBarSize.cy) {
        m_lastToolBarSize = size;
        ++m_relayouts;
        frame->RecalcLayout();
        frame->UpdateWindow();
    }
}

void CUIPrintPreviewView::OnUpdatePagesButton(CCmdUI* pCmdUI)
{
    OnUpdateNumPageChange(pCmdUI);
    if (!HasToolBar() || m_pagesButton < 0)
        return;
    CUIToolbarButton* button = m_toolBar.GetButton(m_pagesButton);
    if (button == nullptr)
        return;
    const int image = GetPagesShown() == 1 ? m_twoPagesImage : m_onePageImage;
    if (button->GetImage() != image) {
        button->SetImage(image);
        m_toolBar.InvalidateButton(m_pagesButton);
    }
}

void CUIPrintPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed)
{
    if (GetPrintInfo() == nullptr)
        return;
    CString text;
    if (!AfxFormatPageDescription(GetPrintInfo()->m_strPageDesc, nPage, nPagesDisplayed, text))
        return;
    if (m_statusBar != nullptr && ::IsWindow(m_statusBar->GetSafeHwnd())) {
        m_statusBar->SetPaneText(kStretchPaneIndex, text, TRUE);
        return;
    }
    CFrameWnd* frame = GetTopLevelFrame();
    if (frame != nullptr)
        frame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)(LPCSTR)text);
}

void CUIPrintPreviewView::OnWindowPosChanging(WINDOWPOS* pos)
{
    CPreviewView::OnWindowPosChanging(pos);
    // A toolkit frame gives this view the whole inner docking area: the
    // framework's bar (holding the toolbar, or serving alone without one)
    // takes its strip off the top of it.
    if (m_pToolBar == nullptr || !::IsWindow(m_pToolBar->GetSafeHwnd()) ||
        (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != 0)
        return;
    CWnd* parent = GetParent();
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    if (parent != nullptr)
        parent->ScreenToClient(&bar);
    const int height = m_pToolBar->m_sizeDefault.cy;
    if (pos->y >= bar.bottom && bar.Height() == height && bar.left == pos->x && bar.Width() == pos->cx)
        return;  // the framework's layout placed the bar above already
    m_pToolBar->SetWindowPos(nullptr, pos->x, pos->y, pos->cx, height,
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    pos->y += height;
    pos->cy = pos->cy > height ? pos->cy - height : 0;
}
