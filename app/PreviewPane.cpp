/*
 * Hosts an image preview control in a docking bar, inset so that the pane can paint a border
 * around it. Creation publishes the pane in g_previewPane and the destructor withdraws it. Sizing,
 * teardown and loading test the control's window first, because they can run without one.
 */
#include "app/PreviewPane.h"

#include "app/PaneBorder.h"
#include "framework/Gdi.h"

IMPLEMENT_DYNAMIC(CPreviewPane, CUIDockingControlBar)

CPreviewPane* g_previewPane = nullptr;

BEGIN_MESSAGE_MAP(CPreviewPane, CUIDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPreviewPane::CPreviewPane() = default;

CPreviewPane::~CPreviewPane()
{
    if (g_previewPane == this)
        g_previewPane = nullptr;
}

int CPreviewPane::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIDockingControlBar::OnCreate(cs) == -1)
        return -1;
    if (!m_preview.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, PreviewId))
        return -1;
    g_previewPane = this;
    return 0;
}

void CPreviewPane::OnSize(UINT type, int cx, int cy)
{
    CUIDockingControlBar::OnSize(type, cx, cy);
    if (!::IsWindow(m_preview.GetSafeHwnd()))
        return;
    // One pixel stays free on each side for the border: a 200 by 100 pane gives a 198 by 98
    // control.
    m_preview.SetWindowPos(nullptr, 1, 1, cx - 2, cy - 2, SWP_NOACTIVATE | SWP_NOZORDER);
    m_preview.Invalidate(TRUE);
}

void CPreviewPane::OnPaint()
{
    CPaintDC dc(this);
    PaintChildBorder(*this, dc, m_preview);
}

void CPreviewPane::OnDestroy()
{
    if (::IsWindow(m_preview.GetSafeHwnd()))
        m_preview.StopAnimation();
    CUIDockingControlBar::OnDestroy();
}

void CPreviewPane::ShowImage(LPCSTR path)
{
    if (::IsWindow(m_preview.GetSafeHwnd()))
        m_preview.LoadImageFile(path);
}
