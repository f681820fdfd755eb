// CToolbarDropTarget: the OLE drop target every toolbar registers on its
// window. It hands a drag to its toolbar only while customise mode is on and
// only when the data carries a toolbar item; the toolbar decides where the
// item goes and what the drop did.
#pragma once

#include <windows.h>
#include "framework/Ole.h"

class CUIToolBar;

class CToolbarDropTarget : public COleDropTarget
{
public:
    CToolbarDropTarget() : m_owner(nullptr) {}
    CToolbarDropTarget(const CToolbarDropTarget&) = delete;
    CToolbarDropTarget& operator=(const CToolbarDropTarget&) = delete;

    // Registers the owner's window with OLE (the thread must have called
    // AfxOleInit); FALSE when that fails.
    BOOL RegisterOwner(CUIToolBar* owner);
    CUIToolBar* GetOwner() const { return m_owner; }

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // Customise mode is on and the data offers the toolbar item format.
    static BOOL AcceptsData(COleDataObject* data);

private:
    CUIToolBar* m_owner;
};
