// The COM objects behind the drag-and-drop classes. Each wrapper owns one
// reference to its interface object; the interface object forwards to the
// wrapper while it lives and outlives it if OLE still holds references
// (the clipboard keeps a data object after the source is gone).
#include "framework/Ole.h"

#include <shlobj.h>
#include <cstring>

// Moves data between windows through OLE drag and drop and the clipboard. A data source caches
// global memory blocks, and its DoDragDrop first waits for the pointer to leave a start rectangle,
// then hands control to OLE's modal loop. That loop asks the drop source whether to go on, and
// calls the drop target registered for the window under the pointer, which passes the offered data
// to its virtual handlers as a COleDataObject. The base handlers refuse every drop, so a derived
// target has to override them. AfxOleInit must have succeeded on the thread before any of this is
// used.
IMPLEMENT_DYNAMIC(COleDropSource, CObject)
IMPLEMENT_DYNAMIC(COleDataSource, CObject)
IMPLEMENT_DYNAMIC(COleDropTarget, CObject)

BOOL AfxOleInit()
{
    // OleInitialize returns S_FALSE when the thread is already initialised, and that counts as
    // success here; a thread already in the multithreaded apartment gets a failure code and so
    // FALSE.
    return SUCCEEDED(::OleInitialize(nullptr));
}

namespace {

// The length comes from GlobalSize, which can be larger than the size first asked for, so a reader
// of the copy must not take the block size as the exact length of the data. The caller owns the
// block returned.
HGLOBAL CopyGlobal(HGLOBAL hSource)
{
    SIZE_T nSize = ::GlobalSize(hSource);
    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hCopy == nullptr)
        return nullptr;
    void* pDest = ::GlobalLock(hCopy);
    const void* pSource = ::GlobalLock(hSource);
    if (pDest != nullptr && pSource != nullptr && nSize != 0)
        memcpy(pDest, pSource, nSize);
    ::GlobalUnlock(hSource);
    ::GlobalUnlock(hCopy);
    return hCopy;
}

// The medium a format travels in: GDI handles, metafiles and enhanced
// metafiles have their own; everything else is global memory. Asking the
// OLE clipboard for CF_BITMAP in global memory finds nothing.
DWORD DefaultMedium(CLIPFORMAT cfFormat)
{
    switch (cfFormat)
    {
    case CF_BITMAP:
    case CF_PALETTE:
        return TYMED_GDI;
    case CF_METAFILEPICT:
        return TYMED_MFPICT;
    case CF_ENHMETAFILE:
        return TYMED_ENHMF;
    default:
        return TYMED_HGLOBAL;
    }
}

// A FORMATETC given by the caller is used whole, its own cfFormat included, and the cfFormat
// argument is then ignored. Otherwise the request is for the content aspect, all of the data
// (lindex -1), no target device and the default medium: CF_BITMAP gives TYMED_GDI, CF_TEXT gives
// TYMED_HGLOBAL.
FORMATETC MakeFormatEtc(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (lpFormatEtc != nullptr)
        return *lpFormatEtc;
    FORMATETC fe = {cfFormat, nullptr, DVASPECT_CONTENT, -1, DefaultMedium(cfFormat)};
    return fe;
}

// The IUnknown part of the interface objects: one interface each,
// deleted on the last Release.
template <class I, const IID* piid>
struct ComObject : public I
{
    // Starts at 1 for the wrapper that creates the object; the wrapper's destructor gives that
    // reference back with Release.
    LONG m_nRef = 1;
    virtual ~ComObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, *piid))
        {
            *ppv = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)::InterlockedIncrement(&m_nRef); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_nRef is gone once the object has deleted itself.
        LONG nRef = ::InterlockedDecrement(&m_nRef);
        if (nRef == 0)
            delete this;
        return (ULONG)nRef;
    }
};

} // namespace

// ---- COleDataObject ----------------------------------------------------

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    // The old object is let go under its own m_bAutoRelease, so this must come before the flag is
    // overwritten. No AddRef is done for the new one: with bAutoRelease the caller hands over a
    // reference it already holds.
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// The reference, if one was owned, passes to the caller; the later Release in the destructor finds
// null and does nothing.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT lpDataObject = m_lpDataObject;
    m_lpDataObject = nullptr;
    return lpDataObject;
}

// The pointer is cleared even when the reference is not owned, so a second call has no effect.
void COleDataObject::Release()
{
    if (m_lpDataObject != nullptr && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT lpDataObject = nullptr;
    // OleGetClipboard returns a pointer that already carries a reference for the caller, so it is
    // attached with TRUE and no AddRef. On failure whatever was attached before stays attached.
    if (FAILED(::OleGetClipboard(&lpDataObject)) || lpDataObject == nullptr)
        return FALSE;
    Attach(lpDataObject, TRUE);
    return TRUE;
}

// With bAddRef the caller must release the pointer; without it the pointer is borrowed and good
// only while something else keeps the object alive.
LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef)
{
    if (bAddRef && m_lpDataObject != nullptr)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == nullptr)
        return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    // Compared with S_OK and not tested with SUCCEEDED, since a success code such as S_FALSE does
    // not say the format is there.
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == nullptr)
        return FALSE;
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    return SUCCEEDED(m_lpDataObject->GetData(&fe, lpStgMedium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    // Overrides both the default medium and the one the caller named. Passing &fe on matters too:
    // with a null pointer GetData would build the default again and ask for CF_BITMAP as
    // TYMED_GDI.
    fe.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium = {};
    if (!GetData(cfFormat, &medium, &fe))
        return nullptr;
    // A source may answer in a medium that was not asked for; it is released here because the
    // caller can only free global memory.
    if (medium.tymed != TYMED_HGLOBAL)
    {
        ::ReleaseStgMedium(&medium);
        return nullptr;
    }
    // A medium someone else still owns is copied, so the caller may always free it.
    if (medium.pUnkForRelease != nullptr)
    {
        // The copy has to be made before the release, which may free the original block.
        HGLOBAL hCopy = CopyGlobal(medium.hGlobal);
        ::ReleaseStgMedium(&medium);
        return hCopy;
    }
    // A null pUnkForRelease means the receiver owns the handle, so it goes to the caller without a
    // copy.
    return medium.hGlobal;
}

// ---- COleDataSource ----------------------------------------------------

struct COleDataSource::XDataObject : public ComObject<IDataObject, &IID_IDataObject>
{
    // An entry owns its hGlobal. CacheGlobalData is where entries are added, and it sets fe.tymed
    // to TYMED_HGLOBAL, which is what GetData hands out.
    struct Entry
    {
        FORMATETC fe;
        HGLOBAL hGlobal;
    };
    std::vector<Entry> m_entries;

    ~XDataObject() override { Empty(); }
    // Runs on the last Release and from COleDataSource::Empty. In the second case a clipboard that
    // still holds this object finds no formats in it afterwards.
    void Empty()
    {
        for (Entry& e : m_entries)
            ::GlobalFree(e.hGlobal);
        m_entries.clear();
    }
    // The media are compared as bits, so a request for TYMED_HGLOBAL | TYMED_ISTREAM (1 | 4 = 5)
    // matches an entry with 1. The target device and lindex are not compared. The pointer returned
    // points into m_entries and is good until that vector changes.
    const Entry* Find(const FORMATETC* pfe) const
    {
        for (const Entry& e : m_entries)
            if (e.fe.cfFormat == pfe->cfFormat && (e.fe.tymed & pfe->tymed) && e.fe.dwAspect == pfe->dwAspect)
                return &e;
        return nullptr;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override
    {
        if (pformatetcIn == nullptr || pmedium == nullptr)
            return E_INVALIDARG;
        const Entry* pEntry = Find(pformatetcIn);
        if (pEntry == nullptr)
            return DV_E_FORMATETC;
        // Every caller gets its own copy to free.
        HGLOBAL hCopy = CopyGlobal(pEntry->hGlobal);
        if (hCopy == nullptr)
            return E_OUTOFMEMORY;
        pmedium->tymed = TYMED_HGLOBAL;
        pmedium->hGlobal = hCopy;
        // Null makes the receiver the owner: its ReleaseStgMedium frees the block, and
        // GetGlobalData can pass it on as it is.
        pmedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override
    {
        if (pformatetc == nullptr)
            return E_INVALIDARG;
        return Find(pformatetc) != nullptr ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut) override
    {
        if (pformatetcOut != nullptr)
            pformatetcOut->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenum) override
    {
        if (ppenum == nullptr)
            return E_POINTER;
        *ppenum = nullptr;
        // Only formats to read are listed; SetData accepts nothing, so there are none for the
        // other direction.
        if (dwDirection != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const Entry& e : m_entries)
            formats.push_back(e.fe);
        return ::SHCreateStdEnumFmtEtc((UINT)formats.size(), formats.data(), ppenum);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

COleDataSource::COleDataSource() : m_pInterface(new XDataObject)
{
}

COleDataSource::~COleDataSource()
{
    m_pInterface->Release();
}

// Keeps one entry for a pair of format and aspect: a second block for the same pair replaces the
// first, which is freed.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    FORMATETC fe = MakeFormatEtc(cfFormat, lpFormatEtc);
    // A CF_BITMAP cached without lpFormatEtc would otherwise carry TYMED_GDI. Stored as global
    // memory, it is found by Find when the request includes TYMED_HGLOBAL, not when it asks for
    // TYMED_GDI alone.
    fe.tymed = TYMED_HGLOBAL;
    for (XDataObject::Entry& e : m_pInterface->m_entries)
    {
        if (e.fe.cfFormat == fe.cfFormat && e.fe.dwAspect == fe.dwAspect)
        {
            ::GlobalFree(e.hGlobal);
            e.hGlobal = hGlobal;
            return;
        }
    }
    m_pInterface->m_entries.push_back({fe, hGlobal});
}

void COleDataSource::Empty()
{
    m_pInterface->Empty();
}

LPDATAOBJECT COleDataSource::GetInterface(BOOL bAddRef)
{
    if (bAddRef)
        m_pInterface->AddRef();
    return m_pInterface;
}

void COleDataSource::SetClipboard()
{
    ::OleSetClipboard(m_pInterface);
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    // Stands in when the caller gives no source. If OLE still holds its interface object after
    // this method returns, that object has lost its owner and answers with a cancel.
    COleDropSource dropSource;
    if (pDropSource == nullptr)
        pDropSource = &dropSource;
    if (lpRectStartDrag != nullptr)
        pDropSource->m_rectStartDrag = *lpRectStartDrag;
    else
        pDropSource->m_rectStartDrag.SetRectEmpty();
    // The right button drives the drag only when it is down and the left is not. With both down
    // the left one drops and the right one cancels, so QueryContinueDrag cancels as long as the
    // right stays down.
    pDropSource->m_dwButtonDrop = (::GetKeyState(VK_RBUTTON) < 0 && ::GetKeyState(VK_LBUTTON) >= 0) ? MK_RBUTTON
                                                                                                : MK_LBUTTON;
    pDropSource->m_dwButtonCancel = pDropSource->m_dwButtonDrop == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
    // The rectangle and buttons must be set before this call, since OnBeginDrag reads the
    // rectangle. A click that never leaves it ends here without entering OLE's loop.
    if (!pDropSource->OnBeginDrag(CWnd::GetFocus()))
        return DROPEFFECT_NONE;
    DWORD dwEffect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(m_pInterface, pDropSource->GetInterface(), dwEffects, &dwEffect);
    // Any other result, a cancel or an error, reports no effect even if dwEffect was written
    // during the drag.
    return hr == DRAGDROP_S_DROP ? dwEffect : DROPEFFECT_NONE;
}

// ---- COleDropSource ----------------------------------------------------

struct COleDropSource::XDropSource : public ComObject<IDropSource, &IID_IDropSource>
{
    COleDropSource* m_pOwner = nullptr;

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override
    {
        if (m_pOwner == nullptr)
            return DRAGDROP_S_CANCEL;
        return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override
    {
        if (m_pOwner == nullptr)
            return DRAGDROP_S_USEDEFAULTCURSORS;
        return m_pOwner->GiveFeedback(dwEffect);
    }
};

COleDropSource::COleDropSource()
    : m_rectStartDrag(0, 0, 0, 0), m_dwButtonDrop(MK_LBUTTON), m_dwButtonCancel(MK_RBUTTON),
      m_pInterface(new XDropSource)
{
    m_pInterface->m_pOwner = this;
}

COleDropSource::~COleDropSource()
{
    m_pInterface->m_pOwner = nullptr;
    m_pInterface->Release();
}

LPDROPSOURCE COleDropSource::GetInterface()
{
    return m_pInterface;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancelling is tested first, so it wins over a release seen at the same time. In a
    // left-button drag, MK_LBUTTON alone goes on, 0 drops, and MK_LBUTTON | MK_RBUTTON cancels.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

BOOL COleDropSource::OnBeginDrag(CWnd* pWnd)
{
    if (m_rectStartDrag.IsRectEmpty())
        return TRUE;
    // Without a focus window the active one takes the capture; with neither there is nothing to
    // wait on and the drag starts at once.
    HWND hWnd = pWnd != nullptr ? pWnd->m_hWnd : ::GetActiveWindow();
    if (hWnd == nullptr)
        return TRUE;
    ::SetCapture(hWnd);
    BOOL bStart = FALSE;
    for (;;)
    {
        MSG msg;
        // GetMessage returns 0 for WM_QUIT. It is posted again so that the outer message loop also
        // ends.
        if (!::GetMessageW(&msg, nullptr, 0, 0))
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // Another window has taken the capture, so the wait ends without a drag.
        if (::GetCapture() != hWnd)
            break;
        if (msg.message == WM_MOUSEMOVE)
        {
            // The casts to short keep the sign: with the mouse captured the pointer can be left of
            // or above the window, where 0xFFFF means -1 and not 65535. The point is then turned
            // into screen coordinates, those of m_rectStartDrag.
            POINT pt = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            ::ClientToScreen(msg.hwnd, &pt);
            if (!m_rectStartDrag.PtInRect(pt))
            {
                bStart = TRUE;
                break;
            }
            // Moves inside the rectangle are swallowed, so the window does not react to them while
            // the wait lasts.
            continue;
        }
        // Any press or release of these two buttons ends the wait, and the message is consumed
        // here without being dispatched.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_LBUTTONDOWN ||
            msg.message == WM_RBUTTONDOWN)
            break;
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            break;
        ::DispatchMessageW(&msg);
    }
    // Released only if still ours, so a capture taken by another window is left alone.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    return bStart;
}

// ---- COleDropTarget ----------------------------------------------------

struct COleDropTarget::XDropTarget : public ComObject<IDropTarget, &IID_IDropTarget>
{
    COleDropTarget* m_pOwner = nullptr;
    // Holds the offered data from DragEnter until DragLeave or Drop, because OLE does not pass the
    // data object to DragOver.
    COleDataObject m_dataObject;


    // Callers must have checked that m_pOwner and its m_hWnd are not null. OLE gives screen
    // coordinates; the handlers expect client ones.
    CWnd* Window(POINTL pt, CPoint* pPoint) const
    {
        *pPoint = CPoint(pt.x, pt.y);
        ::ScreenToClient(m_pOwner->m_hWnd, pPoint);
        return CWnd::FromHandle(m_pOwner->m_hWnd);
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                        DWORD* pdwEffect) override
    {
        if (pdwEffect == nullptr)
            return E_INVALIDARG;
        if (m_pOwner == nullptr || m_pOwner->m_hWnd == nullptr)
        {
            *pdwEffect = DROPEFFECT_NONE;
            return S_OK;
        }
        // OLE only lends the pointer, while Attach with TRUE takes over a reference, so one is
        // added first.
        if (pDataObj != nullptr)
            pDataObj->AddRef();
        m_dataObject.Attach(pDataObj, TRUE);
        // On entry *pdwEffect holds the effects the source allows, and the handler's answer is
        // masked with it: COPY | MOVE (3) and an answer of MOVE (2) give 2, an answer of LINK (4)
        // gives 0, no drop.
        CPoint point;
        CWnd* pWnd = Window(pt, &point);
        *pdwEffect &= m_pOwner->OnDragEnter(pWnd, &m_dataObject, grfKeyState, point);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (pdwEffect == nullptr)
            return E_INVALIDARG;
        if (m_pOwner == nullptr || m_pOwner->m_hWnd == nullptr)
        {
            *pdwEffect = DROPEFFECT_NONE;
            return S_OK;
        }
        CPoint point;
        CWnd* pWnd = Window(pt, &point);
        *pdwEffect &= m_pOwner->OnDragOver(pWnd, &m_dataObject, grfKeyState, point);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr)
            m_pOwner->OnDragLeave(CWnd::FromHandle(m_pOwner->m_hWnd));
        m_dataObject.Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        if (pdwEffect == nullptr)
            return E_INVALIDARG;
        // Saved before the value is overwritten with DROPEFFECT_NONE, which is then the answer on
        // each path that does not complete a drop.
        DWORD dwAllowed = *pdwEffect;
        *pdwEffect = DROPEFFECT_NONE;
        if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr)
        {
            if (pDataObj != nullptr)
                pDataObj->AddRef();
            // Replaces the reference kept since DragEnter. The AddRef above comes first because
            // this may be the same object, which Attach releases before storing it.
            m_dataObject.Attach(pDataObj, TRUE);
            CPoint point;
            CWnd* pWnd = Window(pt, &point);
            // The effect the target would show here, limited to what the source allows.
            DROPEFFECT dropEffect = m_pOwner->OnDragOver(pWnd, &m_dataObject, grfKeyState, point) & dwAllowed;
            // OnDrop is not called for an empty effect. If it returns FALSE the source is told
            // that nothing was dropped, so it does not go on to remove data as after a move.
            if (dropEffect != DROPEFFECT_NONE && m_pOwner->OnDrop(pWnd, &m_dataObject, dropEffect, point))
                *pdwEffect = dropEffect;
        }
        m_dataObject.Release();
        return S_OK;
    }
};

COleDropTarget::COleDropTarget() : m_hWnd(nullptr), m_pInterface(new XDropTarget)
{
    m_pInterface->m_pOwner = this;
}

COleDropTarget::~COleDropTarget()
{
    // Revoked while the owner is still set; the owner is cleared before the last step because OLE
    // may keep the interface object longer.
    Revoke();
    m_pInterface->m_pOwner = nullptr;
    m_pInterface->Release();
}

LPDROPTARGET COleDropTarget::GetInterface()
{
    return m_pInterface;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time: a second Register fails until Revoke has run.
    if (m_hWnd != nullptr || pWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, m_pInterface)))
        return FALSE;
    // Set only once the registration succeeded, since Revoke and the interface object take a
    // non-null handle to mean registered.
    m_hWnd = pWnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd == nullptr)
        return;
    ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // Entering is treated as a first move, so a derived class that overrides OnDragOver alone
    // gives the right answer in both cases.
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    // With this answer Drop finds no effect and never reaches OnDrop.
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*)
{
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}
