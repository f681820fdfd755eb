/*
 * Each OLE drag callback is checked anew before it reaches the toolbar, so when customise mode
 * ends in mid-drag the later calls answer no effect or FALSE. Until RegisterOwner has succeeded
 * there is no owner, and the callbacks hand nothing on.
 */
#include "ui/frame/ToolbarDropTarget.h"

#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

BOOL CToolbarDropTarget::RegisterOwner(CUIToolBar* owner)
{
    if (!owner || !Register(owner))
        return FALSE;
    // Stored only once OLE has accepted the window: a failed registration leaves the owner as it
    // was, null at first.
    m_owner = owner;
    return TRUE;
}

BOOL CToolbarDropTarget::AcceptsData(COleDataObject* data)
{
    return CUIToolBar::IsCustomizeMode() && data &&
           data->IsDataAvailable((CLIPFORMAT)CUIToolbarButton::GetClipboardFormat());
}

DROPEFFECT CToolbarDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_owner || !AcceptsData(pDataObject))
        return DROPEFFECT_NONE;
    return m_owner->AcceptDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CToolbarDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_owner || !AcceptsData(pDataObject))
        return DROPEFFECT_NONE;
    return m_owner->TrackDragOver(pDataObject, dwKeyState, point);
}

void CToolbarDropTarget::OnDragLeave(CWnd*)
{
    // Leaving needs no data check, so the toolbar hears of it even when customise mode has just
    // ended.
    if (m_owner)
        m_owner->HandleDragLeave();
}

BOOL CToolbarDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    if (!m_owner || !AcceptsData(pDataObject))
        return FALSE;
    return m_owner->HandleDrop(pDataObject, dropEffect, point);
}
