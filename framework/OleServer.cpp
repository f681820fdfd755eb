// The server document's COM object: one object with the embedding,
// in-place and document-object interfaces. It forwards to the document
// while the document lives and answers E_UNEXPECTED afterwards.
#include "framework/OleServer.h"
#include "framework/OleComObject.h"
#include "framework/View.h"

#include <vector>

// Carries a server document between being shown in its own windows, in-place active with a frame
// inside the container, and UI active with its menu and bars in the container's windows. Container
// calls arrive at XObject, which hands them to COleServerDoc. ActivateUI enters through
// ActivateInPlace, and DeactivateInPlace leaves through OnDeactivateUI, so the two levels are
// entered and left in nested order. Menu, border space and bars are reached through
// m_pInPlaceFrame, so they must be given back before that frame is destroyed.
IMPLEMENT_DYNAMIC(COleServerDoc, COleDocument)

namespace {

// Lists direct children only. ActivateInPlace calls it before the server makes its bars and
// TakeNewChildren calls it afterwards. A null parent gives an empty list, which is the normal case
// for a container without a document window.
std::vector<HWND> ChildWindows(HWND hWndParent)
{
    std::vector<HWND> children;
    if (hWndParent == nullptr)
        return children;
    for (HWND hWnd = ::GetWindow(hWndParent, GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        children.push_back(hWnd);
    return children;
}

// The windows that appeared in pContainer since `before` become its
// server bars.
void TakeNewChildren(COleCntrFrameWnd* pContainer, const std::vector<HWND>& before)
{
    if (pContainer == nullptr)
        return;
    for (HWND hWnd : ChildWindows(pContainer->m_hWnd))
    {
        // Windows are compared by handle. If the container had children 10 and 20 before and now
        // has 10, 20 and 30, only 30 becomes a server bar. The container's own children must stay
        // out of m_barWindows, because the windows listed there are hidden and destroyed as bars.
        bool bOld = false;
        for (HWND hOld : before)
            bOld = bOld || hOld == hWnd;
        if (!bOld)
            pContainer->m_barWindows.push_back(hWnd);
    }
}

// Gives null when the container has no such window or does not report its handle, so users of
// m_pMainFrame and m_pDocFrame test for null. The new object belongs to pFrame; the reference to
// lpUIWindow stays with the caller.
COleCntrFrameWnd* AttachContainerWindow(COleIPFrameWnd* pFrame, LPOLEINPLACEUIWINDOW lpUIWindow)
{
    HWND hWnd = nullptr;
    if (lpUIWindow == nullptr || FAILED(lpUIWindow->GetWindow(&hWnd)) || hWnd == nullptr)
        return nullptr;
    COleCntrFrameWnd* pContainer = new COleCntrFrameWnd(pFrame);
    pContainer->Attach(hWnd);
    return pContainer;
}

} // namespace

// Allocated apart from the document and reference counted, so a container that still holds an
// interface can keep it after the document is gone. Both in-place interfaces derive from
// IOleWindow, and the single GetWindow and ContextSensitiveHelp bodies serve them both.
struct COleServerDoc::XObject : public IOleObject,
                                public IOleInPlaceObject,
                                public IOleInPlaceActiveObject,
                                public IOleDocument,
                                public IOleDocumentView,
                                public COleRefCount
{
    // A plain back pointer, not a counted reference. ~COleServerDoc sets it to null, so a method
    // that needs the document has to test it first.
    COleServerDoc* m_pDoc;
    explicit XObject(COleServerDoc* pDoc) : m_pDoc(pDoc) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        // IUnknown has to give the same pointer on every query, because COM compares object
        // identity by it. IOleObject is the base chosen for that, and GetDocument returns the same
        // one.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject))
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else if (IsEqualIID(riid, IID_IOleDocument))
            *ppv = static_cast<IOleDocument*>(this);
        else if (IsEqualIID(riid, IID_IOleDocumentView))
            *ppv = static_cast<IOleDocumentView*>(this);
        if (*ppv == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    OLE_REFCOUNT_METHODS()

    // ---- IOleObject ----
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // The new site gets its reference before the old one loses its own, so setting the same
        // site again cannot drop the last reference in between.
        if (pClientSite != nullptr)
            pClientSite->AddRef();
        if (m_pDoc->m_lpClientSite != nullptr)
            m_pDoc->m_lpClientSite->Release();
        m_pDoc->m_lpClientSite = pClientSite;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override
    {
        if (ppClientSite == nullptr)
            return E_POINTER;
        *ppClientSite = m_pDoc != nullptr ? m_pDoc->m_lpClientSite : nullptr;
        if (*ppClientSite != nullptr)
            (*ppClientSite)->AddRef();
        return m_pDoc != nullptr ? S_OK : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->OnClose((OLECLOSE)dwSaveOption);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        if (ppmk != nullptr)
            *ppmk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** ppDataObject) override
    {
        if (ppDataObject != nullptr)
            *ppDataObject = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND,
                                     LPCRECT lprcPosRect) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        (void)lprcPosRect; // the site's GetWindowContext gives the place
        return m_pDoc->OnDoVerb(iVerb, pActiveSite);
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override
    {
        if (ppEnumOleVerb != nullptr)
            *ppEnumOleVerb = nullptr;
        return OLEOBJ_E_NOVERBS;
    }
    HRESULT STDMETHODCALLTYPE Update() override { return m_pDoc != nullptr ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return m_pDoc != nullptr ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override
    {
        if (pClsid == nullptr)
            return E_POINTER;
        *pClsid = CLSID_NULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* pszUserType) override
    {
        if (pszUserType != nullptr)
            *pszUserType = nullptr;
        // Tells the caller to take the type name from the registry, so no string is allocated
        // here.
        return OLE_S_USEREG;
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (psizel == nullptr || dwDrawAspect != DVASPECT_CONTENT)
            return E_INVALIDARG;
        // IOleObject extents are in HIMETRIC units of 0.01 mm, so the constructor's 5000 by 3000
        // means 50 by 30 mm. The value is only stored for GetExtent; the in-place frame is not
        // resized by it.
        m_pDoc->m_sizeExtent = *psizel;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (psizel == nullptr || dwDrawAspect != DVASPECT_CONTENT)
            return E_INVALIDARG;
        *psizel = m_pDoc->m_sizeExtent;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // The advise holder is made on the first Advise. Until then Unadvise reports no
        // connection, EnumAdvise succeeds with a null enumerator, and OnClose has nobody to
        // notify.
        if (m_pDoc->m_lpAdviseHolder == nullptr && FAILED(::CreateOleAdviseHolder(&m_pDoc->m_lpAdviseHolder)))
            return E_OUTOFMEMORY;
        return m_pDoc->m_lpAdviseHolder->Advise(pAdvSink, pdwConnection);
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override
    {
        if (m_pDoc == nullptr || m_pDoc->m_lpAdviseHolder == nullptr)
            return OLE_E_NOCONNECTION;
        return m_pDoc->m_lpAdviseHolder->Unadvise(dwConnection);
    }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override
    {
        if (ppenumAdvise == nullptr)
            return E_POINTER;
        *ppenumAdvise = nullptr;
        if (m_pDoc == nullptr || m_pDoc->m_lpAdviseHolder == nullptr)
            return S_OK;
        return m_pDoc->m_lpAdviseHolder->EnumAdvise(ppenumAdvise);
    }
    // The same flags are given for each aspect. They ask the container to keep the object in-place
    // active whenever it is visible, without its menus and bars, which is the state
    // ActivateInPlace produces without ActivateUI.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* pdwStatus) override
    {
        if (pdwStatus == nullptr)
            return E_POINTER;
        *pdwStatus = OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // ---- IOleWindow (both in-place interfaces) ----
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override
    {
        if (phwnd == nullptr)
            return E_POINTER;
        *phwnd = nullptr;
        // There is a window to report only between ActivateInPlace and DeactivateInPlace.
        if (m_pDoc == nullptr || m_pDoc->m_pInPlaceFrame == nullptr)
            return E_FAIL;
        *phwnd = m_pDoc->m_pInPlaceFrame->m_hWnd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    // ---- IOleInPlaceObject ----
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->DeactivateInPlace();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->OnDeactivateUI(FALSE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (lprcPosRect == nullptr)
            return E_INVALIDARG;
        m_pDoc->OnSetItemRects(lprcPosRect, lprcClipRect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // ---- IOleInPlaceActiveObject ----
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // S_FALSE tells the container that the message was not used and that it should go on
        // processing it. A null message gets the same answer.
        return lpmsg != nullptr && m_pDoc->OnTranslateAccelerator(lpmsg) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->OnFrameWindowActivate(fActivate);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->OnDocWindowActivate(fActivate);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                           BOOL fFrameWindow) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        m_pDoc->OnResizeBorder(prcBorder, pUIWindow, fFrameWindow);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

    // ---- IOleDocument ----
    HRESULT STDMETHODCALLTYPE CreateView(IOleInPlaceSite* pIPSite, IStream*, DWORD,
                                         IOleDocumentView** ppView) override
    {
        if (ppView == nullptr)
            return E_POINTER;
        *ppView = nullptr;
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // The document has one view.
        if (m_pDoc->m_bDocObjectView)
            return E_FAIL;
        // This flag makes ActivateInPlace use the document view site and makes CreateInPlaceFrame
        // choose COleDocIPFrameWnd by default. It stays set until CloseView, and a second
        // CreateView fails meanwhile.
        m_pDoc->m_bDocObjectView = TRUE;
        SetInPlaceSite(pIPSite);
        *ppView = static_cast<IOleDocumentView*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocMiscStatus(DWORD* pdwStatus) override
    {
        if (pdwStatus == nullptr)
            return E_POINTER;
        *pdwStatus = DOCMISC_NOFILESUPPORT;
        return S_OK;
    }
    // With a single view no enumerator is needed: ppEnum becomes null and the view itself is
    // returned with a reference the caller must release. Both out pointers are therefore required.
    HRESULT STDMETHODCALLTYPE EnumViews(IEnumOleDocumentViews** ppEnum, IOleDocumentView** ppView) override
    {
        if (ppEnum == nullptr || ppView == nullptr)
            return E_POINTER;
        *ppEnum = nullptr;
        *ppView = static_cast<IOleDocumentView*>(this);
        AddRef();
        return S_OK;
    }

    // ---- IOleDocumentView ----
    HRESULT STDMETHODCALLTYPE SetInPlaceSite(IOleInPlaceSite* pIPSite) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // Taking the site away ends in-place activity first, while the old site can still be told.
        // For a new site, AddRef comes before the old one's Release, so passing the same site
        // twice is harmless.
        if (pIPSite == nullptr)
            m_pDoc->DeactivateInPlace();
        else
            pIPSite->AddRef();
        if (m_pDoc->m_lpDocViewSite != nullptr)
            m_pDoc->m_lpDocViewSite->Release();
        m_pDoc->m_lpDocViewSite = pIPSite;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetInPlaceSite(IOleInPlaceSite** ppIPSite) override
    {
        if (ppIPSite == nullptr)
            return E_POINTER;
        *ppIPSite = m_pDoc != nullptr ? m_pDoc->m_lpDocViewSite : nullptr;
        if (*ppIPSite != nullptr)
            (*ppIPSite)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocument(IUnknown** ppunk) override
    {
        if (ppunk == nullptr)
            return E_POINTER;
        *ppunk = static_cast<IOleObject*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRect(LPRECT prcView) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (prcView == nullptr)
            return E_INVALIDARG;
        // Remembered even when no frame exists yet, so GetRect returns the last rectangle set. An
        // existing frame gets the same rectangle as position and clip, so nothing of the view is
        // cut off.
        m_pDoc->m_rectDocView = *prcView;
        if (m_pDoc->m_pInPlaceFrame != nullptr)
            m_pDoc->m_pInPlaceFrame->RepositionFrame(prcView, prcView);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRect(LPRECT prcView) override
    {
        if (prcView == nullptr)
            return E_POINTER;
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        ::CopyRect(prcView, &m_pDoc->m_rectDocView);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRectComplex(LPRECT, LPRECT, LPRECT, LPRECT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Show(BOOL fShow) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (fShow)
        {
            // A frame made by ActivateInPlace is still hidden, so success has to be followed by
            // showing it. SW_SHOWNOACTIVATE leaves the activation where it is; UIActivate is the
            // call that takes the focus.
            if (!m_pDoc->ActivateInPlace())
                return E_FAIL;
            m_pDoc->m_pInPlaceFrame->ShowWindow(SW_SHOWNOACTIVATE);
        }
        else if (m_pDoc->m_pInPlaceFrame != nullptr)
        {
            // Hiding gives back the menu and bars but keeps the frame, so the object remains
            // in-place active and a later Show(TRUE) reuses the same window.
            m_pDoc->OnDeactivateUI(FALSE);
            m_pDoc->m_pInPlaceFrame->ShowWindow(SW_HIDE);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIActivate(BOOL fUIActivate) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        if (!fUIActivate)
        {
            m_pDoc->OnDeactivateUI(FALSE);
            return S_OK;
        }
        return m_pDoc->ActivateUI() ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Open() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CloseView(DWORD) override
    {
        if (m_pDoc == nullptr)
            return E_UNEXPECTED;
        // Deactivation runs while the flag still marks a document view. Once the flag is cleared,
        // CreateView can succeed again and ActivateInPlace goes back to the client site's
        // IOleInPlaceSite.
        m_pDoc->DeactivateInPlace();
        m_pDoc->m_bDocObjectView = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SaveViewState(LPSTREAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ApplyViewState(LPSTREAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clone(IOleInPlaceSite*, IOleDocumentView** ppViewNew) override
    {
        if (ppViewNew != nullptr)
            *ppViewNew = nullptr;
        return E_NOTIMPL;
    }
};

// ---- COleServerDoc -----------------------------------------------------

COleServerDoc::COleServerDoc()
    : m_pInPlaceFrameClass(nullptr), m_nIDInPlaceResource(0), m_pInPlaceViewClass(nullptr),
      m_pInPlaceFrame(nullptr), m_bUIActive(FALSE), m_lpClientSite(nullptr), m_lpIPSite(nullptr),
      m_lpAdviseHolder(nullptr), m_hSharedMenu(nullptr), m_hOleMenu(nullptr), m_lpDocViewSite(nullptr),
      m_bDocObjectView(FALSE), m_bOpen(FALSE), m_sizeExtent{5000, 3000}, m_pInterface(new XObject(this))
{
}

// Deactivation comes first because it calls the container and needs the sites and XObject intact.
// Virtual calls made from here reach the versions of COleServerDoc, not those of a derived class
// that is already destroyed.
COleServerDoc::~COleServerDoc()
{
    DeactivateInPlace();
    // Must precede the releases below: from here on, XObject no longer reaches into the document
    // that is ending. The last Release drops only the document's own reference, and the container
    // may hold others.
    m_pInterface->m_pDoc = nullptr;
    if (m_lpDocViewSite != nullptr)
        m_lpDocViewSite->Release();
    if (m_lpClientSite != nullptr)
        m_lpClientSite->Release();
    if (m_lpAdviseHolder != nullptr)
        m_lpAdviseHolder->Release();
    m_pInterface->Release();
}

// With bAddRef the caller owns a reference and must release it. Without it the pointer is good
// only while the document or somebody else holds the object.
LPOLEOBJECT COleServerDoc::GetOleObject(BOOL bAddRef)
{
    if (bAddRef)
        m_pInterface->AddRef();
    return static_cast<IOleObject*>(m_pInterface);
}

LPOLEINPLACEACTIVEOBJECT COleServerDoc::GetInPlaceActiveObject(BOOL bAddRef)
{
    if (bAddRef)
        m_pInterface->AddRef();
    return static_cast<IOleInPlaceActiveObject*>(m_pInterface);
}

HRESULT COleServerDoc::OnDoVerb(LONG iVerb, LPOLECLIENTSITE pActiveSite)
{
    // The verb's site is adopted only if the container has not set one; it never replaces an
    // existing site.
    if (pActiveSite != nullptr && m_lpClientSite == nullptr)
        m_pInterface->SetClientSite(pActiveSite);
    switch (iVerb)
    {
    case OLEIVERB_HIDE:
        // While in-place, hiding concerns the in-place frame, which stays alive. Otherwise the
        // document's own windows are hidden.
        if (m_pInPlaceFrame != nullptr)
        {
            OnDeactivateUI(FALSE);
            m_pInPlaceFrame->ShowWindow(SW_HIDE);
        }
        else
        {
            OnShowDocument(FALSE);
        }
        return S_OK;
    case OLEIVERB_OPEN:
        // The document is not in-place and open at the same time through this verb, so the
        // in-place session ends before its own windows are shown.
        DeactivateInPlace();
        OnShowDocument(TRUE);
        return S_OK;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
    {
        // S_FALSE means that the container does not host document objects, and the plain in-place
        // path follows. Any other result, including a failure, is final.
        HRESULT hr = ActivateAsDocObject();
        if (hr != S_FALSE)
            return hr;
        if (!ActivateInPlace())
        {
            // The two verbs that ask explicitly for in-place activation fail. Primary and show
            // fall back to opening the document in its own windows, for example when the container
            // has no in-place site.
            if (iVerb == OLEIVERB_UIACTIVATE || iVerb == OLEIVERB_INPLACEACTIVATE)
                return E_FAIL;
            OnShowDocument(TRUE);
            return S_OK;
        }
        m_pInPlaceFrame->ShowWindow(SW_SHOWNOACTIVATE);
        // OLEIVERB_INPLACEACTIVATE stops at a visible frame, without menus, bars or focus.
        if (iVerb != OLEIVERB_INPLACEACTIVATE && !ActivateUI())
            return E_FAIL;
        return S_OK;
    }
    default:
        // Negative numbers are OLE's predefined verbs, so one not handled above is refused. Verb
        // 3, say, runs OLEIVERB_PRIMARY and answers OLEOBJ_S_INVALIDVERB, a success code telling
        // the container that its verb was replaced.
        if (iVerb < 0)
            return E_NOTIMPL;
        // An unknown verb of the object's own runs the primary one.
        return SUCCEEDED(OnDoVerb(OLEIVERB_PRIMARY, nullptr)) ? OLEOBJ_S_INVALIDVERB : E_FAIL;
    }
}

HRESULT COleServerDoc::ActivateAsDocObject()
{
    if (m_lpClientSite == nullptr)
        return S_FALSE;
    IOleDocumentSite* lpDocSite = nullptr;
    if (FAILED(m_lpClientSite->QueryInterface(IID_IOleDocumentSite, (void**)&lpDocSite)) || lpDocSite == nullptr)
        return S_FALSE;
    // The first time, the container is asked to activate the view, and it does so by calling back
    // into this object through IOleDocument and IOleDocumentView. When a view with a frame already
    // exists, only its user interface has to be activated.
    HRESULT hr = m_bDocObjectView && m_pInPlaceFrame != nullptr
                     ? (ActivateUI() ? S_OK : E_FAIL)
                     : lpDocSite->ActivateMe(nullptr);
    lpDocSite->Release();
    return hr;
}

// Builds the frame from its runtime class, loads its resource and creates the view inside it. It
// returns a frame the caller owns, or null with nothing left behind; DestroyInPlaceFrame is its
// counterpart.
COleIPFrameWnd* COleServerDoc::CreateInPlaceFrame(CWnd* pParentWnd)
{
    CRuntimeClass* pClass = m_pInPlaceFrameClass;
    if (pClass == nullptr)
        pClass = m_bDocObjectView ? RUNTIME_CLASS(COleDocIPFrameWnd) : RUNTIME_CLASS(COleIPFrameWnd);
    CObject* pObject = pClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    // m_pInPlaceFrameClass can name any dynamic class, so the object is checked before the cast.
    if (!pObject->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd)))
    {
        delete pObject;
        return nullptr;
    }
    COleIPFrameWnd* pFrame = static_cast<COleIPFrameWnd*>(pObject);
    // Set before LoadFrame, so that code running during window creation can already reach the
    // document.
    pFrame->m_pServerDoc = this;
    CCreateContext context;
    context.m_pNewViewClass = m_pInPlaceViewClass;
    context.m_pCurrentDoc = this;
    context.m_pCurrentFrame = pFrame;
    if (!pFrame->LoadFrame(m_nIDInPlaceResource, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, pParentWnd, &context))
    {
        delete pFrame;
        return nullptr;
    }
    // The view has the pane ID AFX_IDW_PANE_FIRST. It becomes the active view before
    // WM_INITIALUPDATE is sent, so its first update already finds it in that role.
    CWnd* pView = CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST));
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pView), FALSE);
    pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return pFrame;
}

void COleServerDoc::DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd)
{
    // The in-place frame does not delete itself when its window ends, so the object is deleted
    // here, after the window.
    if (pFrameWnd->m_hWnd != nullptr)
        pFrameWnd->DestroyWindow();
    delete pFrameWnd;
}

// Leaves the frame hidden and the bars not showing; callers show the frame, and ActivateUI shows
// the bars. Calling it again while a frame exists does nothing and succeeds.
BOOL COleServerDoc::ActivateInPlace()
{
    if (m_pInPlaceFrame != nullptr)
        return TRUE;
    LPOLEINPLACESITE lpSite = nullptr;
    if (m_bDocObjectView && m_lpDocViewSite != nullptr)
    {
        lpSite = m_lpDocViewSite;
        lpSite->AddRef();
    }
    else if (m_lpClientSite == nullptr ||
             FAILED(m_lpClientSite->QueryInterface(IID_IOleInPlaceSite, (void**)&lpSite)))
    {
        return FALSE;
    }
    // S_FALSE is a refusal too, although it is a success code, so the test is for S_OK exactly.
    if (lpSite->CanInPlaceActivate() != S_OK)
    {
        lpSite->Release();
        return FALSE;
    }
    // m_lpIPSite takes over the reference obtained above. The failure path below and
    // DeactivateInPlace each release it once, after OnInPlaceDeactivate, which pairs with the
    // OnInPlaceActivate sent here.
    m_lpIPSite = lpSite;
    lpSite->OnInPlaceActivate();

    HWND hWndParent = nullptr;
    LPOLEINPLACEFRAME lpFrame = nullptr;
    LPOLEINPLACEUIWINDOW lpDocFrame = nullptr;
    CRect rectPos, rectClip;
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof(frameInfo);
    COleIPFrameWnd* pFrame = nullptr;
    if (SUCCEEDED(lpSite->GetWindow(&hWndParent)) && hWndParent != nullptr &&
        SUCCEEDED(lpSite->GetWindowContext(&lpFrame, &lpDocFrame, &rectPos, &rectClip, &frameInfo)) &&
        lpFrame != nullptr)
        pFrame = CreateInPlaceFrame(CWnd::FromHandle(hWndParent));
    // Covers a missing parent window, a failed GetWindowContext and a frame that could not be
    // made. Interfaces already received are released here, because no frame exists to hold them.
    if (pFrame == nullptr)
    {
        if (lpFrame != nullptr)
            lpFrame->Release();
        if (lpDocFrame != nullptr)
            lpDocFrame->Release();
        m_lpIPSite = nullptr;
        lpSite->OnInPlaceDeactivate();
        lpSite->Release();
        return FALSE;
    }
    pFrame->m_pServerDoc = this;
    pFrame->m_lpFrame = lpFrame;
    pFrame->m_lpDocFrame = lpDocFrame;
    pFrame->m_frameInfo = frameInfo;
    pFrame->m_pMainFrame = AttachContainerWindow(pFrame, lpFrame);
    pFrame->m_pDocFrame = AttachContainerWindow(pFrame, lpDocFrame);
    // Has to be set before OnCreateControlBars: if that returns FALSE, DeactivateInPlace finds the
    // frame here and takes the activation back. With a null pointer it would return at once.
    m_pInPlaceFrame = pFrame;

    // Whatever the server makes in the container's windows now are its
    // bars; they show while the object is UI active.
    std::vector<HWND> mainBefore = ChildWindows(pFrame->m_pMainFrame->GetSafeHwnd());
    std::vector<HWND> docBefore = ChildWindows(pFrame->m_pDocFrame->GetSafeHwnd());
    if (!pFrame->OnCreateControlBars(pFrame->m_pMainFrame, pFrame->m_pDocFrame))
    {
        DeactivateInPlace();
        return FALSE;
    }
    // The pointers are read from the frame again, because OnCreateControlBars may have replaced
    // the container objects. The earlier lists stay usable since they hold window handles, not
    // objects.
    TakeNewChildren(pFrame->m_pMainFrame, mainBefore);
    TakeNewChildren(pFrame->m_pDocFrame, docBefore);
    for (COleCntrFrameWnd* pContainer : {pFrame->m_pMainFrame, pFrame->m_pDocFrame})
    {
        if (pContainer != nullptr)
            pContainer->ShowServerBars(FALSE);
    }
    pFrame->RepositionFrame(&rectPos, &rectClip);
    return TRUE;
}

// Adds the user interface to the in-place state. When it is already active, the container is not
// told again and the menu is not rebuilt; the frame is just shown and given the focus.
BOOL COleServerDoc::ActivateUI()
{
    if (!ActivateInPlace())
        return FALSE;
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    if (!m_bUIActive)
    {
        m_bUIActive = TRUE;
        m_lpIPSite->OnUIActivate();
        WCHAR strTitle[256] = L"";
        ::MultiByteToWideChar(CP_ACP, 0, GetTitle(), -1, strTitle, 256);
        // No reference is added for the call; by COM's rules a container that keeps the pointer
        // adds its own.
        LPOLEINPLACEACTIVEOBJECT lpActiveObject = GetInPlaceActiveObject(FALSE);
        pFrame->m_lpFrame->SetActiveObject(lpActiveObject, strTitle);
        if (pFrame->m_lpDocFrame != nullptr)
            pFrame->m_lpDocFrame->SetActiveObject(lpActiveObject, strTitle);
        BuildSharedMenu();
        if (pFrame->m_pMainFrame != nullptr)
        {
            // The bars must be visible before the border is negotiated, since by default only
            // visible bars are counted in the space asked for.
            pFrame->m_pMainFrame->ShowServerBars(TRUE);
            OnResizeBorder(nullptr, pFrame->m_lpFrame, TRUE);
        }
        if (pFrame->m_pDocFrame != nullptr && pFrame->m_lpDocFrame != nullptr)
        {
            pFrame->m_pDocFrame->ShowServerBars(TRUE);
            OnResizeBorder(nullptr, pFrame->m_lpDocFrame, FALSE);
        }
    }
    pFrame->ShowWindow(SW_SHOW);
    pFrame->SetFocus();
    return TRUE;
}

void COleServerDoc::OnDeactivateUI(BOOL bUndoable)
{
    if (!m_bUIActive || m_pInPlaceFrame == nullptr)
        return;
    // Cleared before the container is called, so a nested OnDeactivateUI returns at once.
    m_bUIActive = FALSE;
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    for (COleCntrFrameWnd* pContainer : {pFrame->m_pMainFrame, pFrame->m_pDocFrame})
    {
        if (pContainer != nullptr)
            pContainer->ShowServerBars(FALSE);
    }
    DestroySharedMenu();
    // A null border space and a null active object give the frame back to the container.
    // OnUIDeactivate comes last, when the server's bars and menu are already out of the way.
    pFrame->m_lpFrame->SetBorderSpace(nullptr);
    pFrame->m_lpFrame->SetActiveObject(nullptr, nullptr);
    if (pFrame->m_lpDocFrame != nullptr)
    {
        pFrame->m_lpDocFrame->SetBorderSpace(nullptr);
        pFrame->m_lpDocFrame->SetActiveObject(nullptr, nullptr);
    }
    if (m_lpIPSite != nullptr)
        m_lpIPSite->OnUIDeactivate(bUndoable);
}

// Harmless when nothing is active, so closing, opening and destruction call it without a test.
void COleServerDoc::DeactivateInPlace()
{
    if (m_pInPlaceFrame == nullptr)
        return;
    OnDeactivateUI(FALSE);
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    // Cleared before the window is destroyed, so calls arriving during the destruction already
    // find no in-place frame.
    m_pInPlaceFrame = nullptr;
    DestroyInPlaceFrame(pFrame);
    LPOLEINPLACESITE lpSite = m_lpIPSite;
    m_lpIPSite = nullptr;
    if (lpSite != nullptr)
    {
        // The site hears of the end only after the window is gone. The member is cleared first,
        // and the local pointer keeps the reference until this call returns.
        lpSite->OnInPlaceDeactivate();
        lpSite->Release();
    }
}

// Measures the bars, asks the container for that much space, and moves the bars only once it is
// granted. A null lpRectBorder, as passed by ActivateUI and OnDocWindowActivate, means that the
// container is asked for its border rectangle first.
void COleServerDoc::OnResizeBorder(LPCRECT lpRectBorder, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL bFrame)
{
    if (m_pInPlaceFrame == nullptr || lpUIWindow == nullptr)
        return;
    COleCntrFrameWnd* pContainer = bFrame ? m_pInPlaceFrame->m_pMainFrame : m_pInPlaceFrame->m_pDocFrame;
    if (pContainer == nullptr)
        return;
    CRect rectBorder;
    if (lpRectBorder != nullptr)
        rectBorder = *lpRectBorder;
    else if (lpUIWindow->GetBorder(&rectBorder) != S_OK)
    {
        pContainer->ShowServerBars(FALSE);
        lpUIWindow->SetBorderSpace(nullptr);
        return;
    }
    CRect rectInside;
    pContainer->RepositionServerBars(CFrameWnd::reposQuery, &rectInside, &rectBorder);
    // These are widths per side, not a rectangle. With a border of (0, 0, 800, 600) and bars 28
    // high at the top, the inside is (0, 28, 800, 600) and the widths are {0, 28, 0, 0}.
    BORDERWIDTHS widths = {rectInside.left - rectBorder.left, rectInside.top - rectBorder.top,
                           rectBorder.right - rectInside.right, rectBorder.bottom - rectInside.bottom};
    if (::IsRectEmpty(&widths) && widths.left == 0 && widths.top == 0)
    {
        // No bars showing: the object takes no space.
        lpUIWindow->SetBorderSpace(nullptr);
        return;
    }
    // Both calls have to answer S_OK. If either does not, the bars are hidden and no space is
    // taken, so they cannot cover the container's own contents.
    if (lpUIWindow->RequestBorderSpace(&widths) == S_OK && lpUIWindow->SetBorderSpace(&widths) == S_OK)
    {
        pContainer->RepositionServerBars(CFrameWnd::reposDefault, nullptr, &rectBorder);
        return;
    }
    pContainer->ShowServerBars(FALSE);
    lpUIWindow->SetBorderSpace(nullptr);
}

// Merges the container's and the server's menus into one and installs it in the container's frame.
// If a shared menu already exists it is kept and TRUE is returned.
BOOL COleServerDoc::BuildSharedMenu()
{
    if (m_hSharedMenu != nullptr || m_pInPlaceFrame == nullptr || m_pInPlaceFrame->m_lpFrame == nullptr)
        return m_hSharedMenu != nullptr;
    HMENU hMenu = ::CreateMenu();
    OLEMENUGROUPWIDTHS widths = {};
    // The container inserts its groups and writes their sizes to width[0], width[2] and width[4];
    // the odd entries belong to the server.
    if (FAILED(m_pInPlaceFrame->m_lpFrame->InsertMenus(hMenu, &widths)))
    {
        ::DestroyMenu(hMenu);
        return FALSE;
    }
    // The server's popups form the edit group, after the container's File
    // group.
    HMENU hMenuServer = m_pInPlaceFrame->m_hMenuInPlace;
    int nServer = hMenuServer != nullptr ? ::GetMenuItemCount(hMenuServer) : 0;
    for (int i = 0; i < nServer; ++i)
    {
        char szText[128] = "";
        ::GetMenuStringA(hMenuServer, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
        HMENU hPopup = ::GetSubMenu(hMenuServer, i);
        if (hPopup != nullptr)
            ::InsertMenuA(hMenu, (UINT)(widths.width[0] + widths.width[1]), MF_BYPOSITION | MF_POPUP | MF_STRING,
                          (UINT_PTR)hPopup, szText);
        else
            ::InsertMenuA(hMenu, (UINT)(widths.width[0] + widths.width[1]), MF_BYPOSITION | MF_STRING,
                          ::GetMenuItemID(hMenuServer, i), szText);
        // Counting each item also moves the next insertion point. With one container File popup
        // and three server items, the positions are 1, 2 and 3 and width[1] ends at 3, ahead of
        // the container's later groups.
        ++widths.width[1];
    }
    // The descriptor is made from the final widths, by which OLE tells whose group a command
    // belongs to. The in-place frame's window passed to SetMenu gets the messages of the server's
    // groups.
    m_hOleMenu = ::OleCreateMenuDescriptor(hMenu, &widths);
    m_hSharedMenu = hMenu;
    m_pInPlaceFrame->m_lpFrame->SetMenu(hMenu, m_hOleMenu, m_pInPlaceFrame->m_hWnd);
    return TRUE;
}

// Undoes BuildSharedMenu in a fixed order: uninstall, take out the server's popups, let the
// container remove its own, then destroy descriptor and menu. It needs the in-place frame for both
// the interface and the server's menu.
void COleServerDoc::DestroySharedMenu()
{
    if (m_hSharedMenu == nullptr)
        return;
    HMENU hMenu = m_hSharedMenu;
    m_hSharedMenu = nullptr;
    LPOLEINPLACEFRAME lpFrame = m_pInPlaceFrame != nullptr ? m_pInPlaceFrame->m_lpFrame : nullptr;
    if (lpFrame != nullptr)
        lpFrame->SetMenu(nullptr, nullptr, nullptr);
    // The server's popups belong to its in-place menu: take them out
    // before the shared menu is destroyed.
    HMENU hMenuServer = m_pInPlaceFrame != nullptr ? m_pInPlaceFrame->m_hMenuInPlace : nullptr;
    // Runs from the end because removing an item shifts those behind it. DestroyMenu also destroys
    // attached submenus, so a server popup left in would be lost to m_hMenuInPlace and missing at
    // the next activation. Plain items own no submenu and can stay.
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0 && hMenuServer != nullptr; --i)
    {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        for (int j = 0; hPopup != nullptr && j < ::GetMenuItemCount(hMenuServer); ++j)
        {
            if (::GetSubMenu(hMenuServer, j) == hPopup)
            {
                ::RemoveMenu(hMenu, (UINT)i, MF_BYPOSITION);
                break;
            }
        }
    }
    if (lpFrame != nullptr)
        lpFrame->RemoveMenus(hMenu);
    if (m_hOleMenu != nullptr)
        ::OleDestroyMenuDescriptor(m_hOleMenu);
    m_hOleMenu = nullptr;
    ::DestroyMenu(hMenu);
}

// Returns the focus to the object when the container's frame is activated; without its user
// interface active the object leaves the focus alone.
void COleServerDoc::OnFrameWindowActivate(BOOL bActivate)
{
    if (bActivate && m_bUIActive && m_pInPlaceFrame != nullptr)
        m_pInPlaceFrame->SetFocus();
}

void COleServerDoc::OnDocWindowActivate(BOOL bActivate)
{
    if (!m_bUIActive || m_pInPlaceFrame == nullptr)
        return;
    COleIPFrameWnd* pFrame = m_pInPlaceFrame;
    // Another document window of the container became active: the object's
    // menu and bars leave the frame until this one is active again.
    if (pFrame->m_pMainFrame != nullptr)
        pFrame->m_pMainFrame->ShowServerBars(bActivate);
    // m_bUIActive stays TRUE across the switch, so activation repeats only the frame's part of
    // ActivateUI. Bars in the document window are left alone, since they go with that window.
    if (bActivate)
    {
        pFrame->m_lpFrame->SetActiveObject(GetInPlaceActiveObject(FALSE), nullptr);
        BuildSharedMenu();
        OnResizeBorder(nullptr, pFrame->m_lpFrame, TRUE);
        pFrame->SetFocus();
    }
    else
    {
        DestroySharedMenu();
        pFrame->m_lpFrame->SetBorderSpace(nullptr);
        pFrame->m_lpFrame->SetActiveObject(nullptr, nullptr);
    }
}

void COleServerDoc::OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect)
{
    if (m_pInPlaceFrame != nullptr)
        m_pInPlaceFrame->RepositionFrame(lpPosRect, lpClipRect);
}

void COleServerDoc::OnShowDocument(BOOL bShow)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
    {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView != nullptr ? pView->GetParentFrame() : nullptr;
        // The in-place frame is skipped: its visibility follows the activation, not the open state
        // of the document's own windows.
        if (pFrame != nullptr && pFrame != m_pInPlaceFrame)
            pFrame->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }
    // The site is told only when the state changes, so showing an open document again sends no
    // second OnShowWindow.
    if (m_bOpen != bShow && m_lpClientSite != nullptr)
        m_lpClientSite->OnShowWindow(bShow);
    m_bOpen = bShow;
}

void COleServerDoc::OnClose(OLECLOSE dwCloseOption)
{
    // In-place activity ends before saving. Any option but OLECLOSE_NOSAVE then has the site save
    // a modified document, and the advise sinks hear of the close last.
    DeactivateInPlace();
    if (dwCloseOption != OLECLOSE_NOSAVE && IsModified() && m_lpClientSite != nullptr)
        m_lpClientSite->SaveObject();
    if (m_bOpen)
        OnShowDocument(FALSE);
    if (m_lpAdviseHolder != nullptr)
        m_lpAdviseHolder->SendOnClose();
}

// Tries only the in-place frame's own table, with that frame as the target of the command. FALSE,
// also when there is no frame or table, becomes S_FALSE in XObject.
BOOL COleServerDoc::OnTranslateAccelerator(LPMSG lpMsg)
{
    if (m_pInPlaceFrame == nullptr || m_pInPlaceFrame->m_hAccelTable == nullptr)
        return FALSE;
    return ::TranslateAcceleratorW(m_pInPlaceFrame->m_hWnd, m_pInPlaceFrame->m_hAccelTable, lpMsg) != 0;
}
