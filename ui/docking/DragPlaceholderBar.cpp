/*
 * Supplies a docking pane that draws neither content nor background, so whatever is already on the
 * screen there stays as it is.
 */
#include "ui/docking/DragPlaceholderBar.h"

IMPLEMENT_DYNCREATE(CUIDragPlaceholderBar, CUIDockingControlBar)

BEGIN_MESSAGE_MAP(CUIDragPlaceholderBar, CUIDockingControlBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CUIDragPlaceholderBar::CUIDragPlaceholderBar() = default;

CUIDragPlaceholderBar::~CUIDragPlaceholderBar() = default;

BOOL CUIDragPlaceholderBar::CreatePlaceholder(CWnd* pParent)
{
    return CreatePane("", pParent, CRect(0, 0, 0, 0), FALSE, (UINT)-2, WS_CHILD, 32, 15);
}

void CUIDragPlaceholderBar::PaintContent(CDC*)
{
}

BOOL CUIDragPlaceholderBar::OnEraseBkgnd(CDC*)
{
    // FALSE tells Windows that the background was not erased.
    return FALSE;
}
