// OLE drag and drop and the OLE clipboard: the subset that dragging
// toolbar buttons and tabs needs. COleDataSource offers data (cached global
// memory blocks), COleDropSource decides when a drag ends, COleDropTarget
// receives drags over a window, COleDataObject reads what was offered.
// The thread must have called AfxOleInit.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/Wnd.h"

typedef DWORD DROPEFFECT;

// OleInitialize for the calling thread; FALSE when OLE could not start.
BOOL AfxOleInit();

class COleDataObject
{
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // bAutoRelease: Release (and the destructor) releases the interface.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    // Without lpFormatEtc a format is asked for in its own medium:
    // TYMED_GDI for CF_BITMAP and CF_PALETTE, the metafile media for the
    // metafiles, global memory otherwise.
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // A copy of the data in global memory, which the caller frees; null
    // when the format is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // The caller releases the medium (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);

protected:
    LPDATAOBJECT m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;
};

class COleDropSource : public CObject
{
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;

    // Escape cancels; releasing the button that started the drag drops.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits, with the mouse captured, until the pointer leaves the start
    // rectangle (TRUE: start dragging) or the button is released (FALSE).
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    CRect m_rectStartDrag;  // empty: the drag starts at once
    DWORD m_dwButtonDrop;   // the button whose release drops
    DWORD m_dwButtonCancel; // a button whose press cancels

    LPDROPSOURCE GetInterface();

protected:
    struct XDropSource;
    XDropSource* m_pInterface;
};

class COleDataSource : public CObject
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // The data source takes over hGlobal.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    void Empty();
    // Runs the drag; the effect the target chose, DROPEFFECT_NONE when
    // cancelled or never started.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    // Puts the data on the clipboard, which keeps it after this object is gone.
    void SetClipboard();

    LPDATAOBJECT GetInterface(BOOL bAddRef = FALSE);

protected:
    struct XDataObject;
    XDataObject* m_pInterface;
};

class COleDropTarget : public CObject
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    // Revokes the registration.
    ~COleDropTarget() override;

    BOOL Register(CWnd* pWnd);
    void Revoke();

    // Points are in pWnd's client coordinates.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    LPDROPTARGET GetInterface();

    HWND m_hWnd;  // the registered window, null when not registered

protected:
    struct XDropTarget;
    XDropTarget* m_pInterface;
};
