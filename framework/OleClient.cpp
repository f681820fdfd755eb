// The container's COM objects: the item's site (IOleClientSite,
// IOleInPlaceSite, IOleDocumentSite) and the frame's IOleInPlaceFrame. Each
// forwards to its C++ owner while the owner lives; the owner drops its
// reference when it goes and the object then answers E_UNEXPECTED to the
// references the server still holds.
#include "framework/OleClient.h"
#include "framework/OleComObject.h"
#include "framework/Mdi.h"
#include "framework/OleServer.h"
#include "framework/View.h"

#include <algorithm>
#include <commctrl.h>

// Hosts OLE objects in a container document, either in place inside a view or as document objects
// that fill it. A COleClientItem gives the object its site and starts it with DoVerb; from then on
// the server drives, calling back through the site to report activation and to ask for its window
// context. That request creates the frame hooks, through which the server merges menus, takes
// border space and shows status text. Deactivation runs the other way: the callbacks move
// m_nItemState back, and the hooks return the frame's menu and space when they are deleted. The
// document keeps the list of items and deletes those still in it.
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleClientItem, CCmdTarget)

namespace {

// The frame's accelerators as OLE wants them described.
void FillFrameInfo(CFrameWnd* pFrame, BOOL bMDIApp, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    // The structure is optional, so GetWindowContext passes its argument on without a check.
    if (lpFrameInfo == nullptr)
        return;
    lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
    lpFrameInfo->fMDIApp = bMDIApp;
    lpFrameInfo->hwndFrame = pFrame->m_hWnd;
    lpFrameInfo->haccel = pFrame->m_hAccelTable;
    // With a null destination CopyAcceleratorTable copies nothing and returns the number of
    // entries. A frame without a table reports null and 0.
    lpFrameInfo->cAccelEntries =
        pFrame->m_hAccelTable != nullptr ? (UINT)::CopyAcceleratorTableA(pFrame->m_hAccelTable, nullptr, 0) : 0;
}

// A menu item's text without the mnemonic marks.
CString PlainMenuText(HMENU hMenu, int nPos)
{
    // Starts empty so that an item without text, or a failed call, gives an empty string, which
    // InsertMenus uses to skip it. Longer texts are cut at 127 characters.
    char szText[128] = "";
    ::GetMenuStringA(hMenu, (UINT)nPos, szText, sizeof(szText), MF_BYPOSITION);
    CString strText;
    // "&File" becomes "File". A doubled mark, which a menu shows as one ampersand, is dropped as
    // well.
    for (const char* p = szText; *p != '\0'; ++p)
    {
        if (*p != '&')
            strText += *p;
    }
    return strText;
}

} // namespace

// ---- COleDocument ------------------------------------------------------

COleDocument::COleDocument() = default;

COleDocument::~COleDocument()
{
    // Works on a copy because the destructor of an item calls RemoveItem, which would change
    // m_items in the middle of the loop.
    std::vector<COleClientItem*> items = m_items;
    for (COleClientItem* pItem : items)
        delete pItem;
}

void COleDocument::AddItem(COleClientItem* pItem)
{
    // Null and an item already listed are ignored, so the destructor cannot delete an item twice.
    if (pItem != nullptr && std::find(m_items.begin(), m_items.end(), pItem) == m_items.end())
        m_items.push_back(pItem);
}

void COleDocument::RemoveItem(COleClientItem* pItem)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), pItem), m_items.end());
}

COleClientItem* COleDocument::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < (int)m_items.size() ? m_items[nIndex] : nullptr;
}

// Returns the first item active in place whose view is pWnd or lies inside it, so a frame window
// finds the item in any view below it. A null pWnd accepts any active item.
COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pWnd)
{
    for (COleClientItem* pItem : m_items)
    {
        if (!pItem->IsInPlaceActive())
            continue;
        CView* pView = pItem->GetActiveView();
        if (pWnd == nullptr || pWnd == pView)
            return pItem;
        if (pView != nullptr && pWnd->m_hWnd != nullptr && ::IsChild(pWnd->m_hWnd, pView->m_hWnd))
            return pItem;
    }
    return nullptr;
}

void COleDocument::OnCloseDocument()
{
    // A copy again: closing calls into the server, whose callbacks may lead to changes in m_items.
    std::vector<COleClientItem*> items = m_items;
    for (COleClientItem* pItem : items)
        pItem->Close(OLECLOSE_NOSAVE);
    CDocument::OnCloseDocument();
}

// ---- COleFrameHook -----------------------------------------------------

struct COleFrameHook::XFrame : public IOleInPlaceFrame, public COleRefCount
{
    // Set to null when the hook is destroyed; the server may hold this object longer.
    COleFrameHook* m_pHook;
    explicit XFrame(COleFrameHook* pHook) : m_pHook(pHook) {}

    // Looks the stored handle up in the map of permanent windows and compares the result with the
    // stored pointer, so m_pFrameWnd is not dereferenced before it is known to be alive. A handle
    // that now belongs to another window fails the comparison too.
    CFrameWnd* Frame() const
    {
        // The frame may have gone before the object let go.
        if (m_pHook == nullptr || CWnd::FromHandlePermanent(m_pHook->m_hWndFrame) != m_pHook->m_pFrameWnd)
            return nullptr;
        return m_pHook->m_pFrameWnd;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        // One pointer serves all four, as IOleInPlaceFrame derives from IOleInPlaceUIWindow and
        // that from IOleWindow. The hook of a document frame (m_bFrame FALSE) does not admit to
        // IOleInPlaceFrame, because menus and the status text belong to the top-level frame.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleWindow) ||
            IsEqualIID(riid, IID_IOleInPlaceUIWindow) ||
            (IsEqualIID(riid, IID_IOleInPlaceFrame) && m_pHook != nullptr && m_pHook->m_bFrame))
        {
            *ppv = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    OLE_REFCOUNT_METHODS()

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override
    {
        if (phwnd == nullptr)
            return E_POINTER;
        CFrameWnd* pFrame = Frame();
        *phwnd = pFrame != nullptr ? pFrame->m_hWnd : nullptr;
        return pFrame != nullptr ? S_OK : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT lprectBorder) override
    {
        CFrameWnd* pFrame = Frame();
        if (pFrame == nullptr)
            return E_UNEXPECTED;
        if (lprectBorder == nullptr)
            return E_POINTER;
        return pFrame->NegotiateBorderSpace(CFrameWnd::borderGet, lprectBorder) ? S_OK : INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override
    {
        CFrameWnd* pFrame = Frame();
        if (pFrame == nullptr)
            return E_UNEXPECTED;
        if (pborderwidths == nullptr)
            return E_INVALIDARG;
        // BORDERWIDTHS is a RECT. The copy is needed because NegotiateBorderSpace takes a pointer
        // it may write through, while the server's widths are const.
        CRect rect(*pborderwidths);
        return pFrame->NegotiateBorderSpace(CFrameWnd::borderRequest, &rect) ? S_OK : INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override
    {
        return Frame() != nullptr ? m_pHook->SetBorderSpace(pborderwidths) : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) override
    {
        // Only the hook is needed here, not the frame, so a server can still clear its active
        // object after the frame window is gone.
        if (m_pHook == nullptr)
            return E_UNEXPECTED;
        // The new object gets its reference before the old one loses its own: if both are the
        // same, the other order could destroy it. Null just clears the pointer.
        if (pActiveObject != nullptr)
            pActiveObject->AddRef();
        if (m_pHook->m_lpActiveObject != nullptr)
            m_pHook->m_lpActiveObject->Release();
        m_pHook->m_lpActiveObject = pActiveObject;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override
    {
        return Frame() != nullptr ? m_pHook->InsertMenus(hmenuShared, lpMenuWidths) : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override
    {
        return Frame() != nullptr ? m_pHook->SetMenu(hmenuShared, holemenu, hwndActiveObject) : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU hmenuShared) override
    {
        return Frame() != nullptr ? m_pHook->RemoveMenus(hmenuShared) : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR pszStatusText) override
    {
        CFrameWnd* pFrame = Frame();
        if (pFrame == nullptr)
            return E_UNEXPECTED;
        // A null text clears the message. The hook keeps a copy of what the server asked to show.
        m_pHook->m_strStatusText = pszStatusText != nullptr ? CString(pszStatusText) : CString();
        pFrame->SetMessageText(m_pHook->m_strStatusText);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return Frame() != nullptr ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg, WORD wID) override
    {
        return Frame() != nullptr ? m_pHook->TranslateAccelerator(lpmsg, wID) : E_UNEXPECTED;
    }
};

COleFrameHook::COleFrameHook(CFrameWnd* pFrameWnd, BOOL bFrame)
    : m_pFrameWnd(pFrameWnd), m_bFrame(bFrame), m_lpActiveObject(nullptr), m_bBorderSet(FALSE),
      m_hMenuShared(nullptr), m_hWndFrame(pFrameWnd->m_hWnd), m_pInterface(new XFrame(this))
{
}

COleFrameHook::~COleFrameHook()
{
    // The menu and the border space can go back only while the frame exists. m_hMenuShared and
    // m_bBorderSet tell what the server has not yet returned.
    if (m_pInterface->Frame() != nullptr)
    {
        // Whatever the object did not give back returns to the container.
        if (m_hMenuShared != nullptr)
            SetMenu(nullptr, nullptr, nullptr);
        if (m_bBorderSet)
            SetBorderSpace(nullptr);
    }
    // Done outside the check above, since HookFrameMenu looks at the window itself. The subclass
    // carries a pointer to this hook and must not outlive it.
    HookFrameMenu(FALSE);
    if (m_lpActiveObject != nullptr)
        m_lpActiveObject->Release();
    // Cleared before the release, so that references the server still holds find no hook instead
    // of a deleted one.
    m_pInterface->m_pHook = nullptr;
    m_pInterface->Release();
}

LPOLEINPLACEUIWINDOW COleFrameHook::GetUIWindow()
{
    // The reference is for the caller: GetWindowContext passes the pointer to the server, which
    // releases it.
    m_pInterface->AddRef();
    return m_pInterface;
}

LPOLEINPLACEFRAME COleFrameHook::GetFrame()
{
    // A document frame's hook has no IOleInPlaceFrame to give.
    if (!m_bFrame)
        return nullptr;
    m_pInterface->AddRef();
    return m_pInterface;
}

// Fills the container's share of the merged menu. OLE divides it into six groups: the container
// sets widths 0, 2 and 4, the server 1, 3 and 5. Here group 0 holds File, group 4 Window, and
// group 2 stays empty.
HRESULT COleFrameHook::InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths)
{
    if (hmenuShared == nullptr || lpMenuWidths == nullptr)
        return E_INVALIDARG;
    HMENU hMenuFrame = ::GetMenu(m_pFrameWnd->m_hWnd);
    // The frame can be without a menu at this moment; its default menu then supplies the popups.
    if (hMenuFrame == nullptr)
        hMenuFrame = m_pFrameWnd->m_hMenuDefault;
    // Zeroed before the early return, so a frame with no menu at all reports empty groups.
    lpMenuWidths->width[0] = lpMenuWidths->width[2] = lpMenuWidths->width[4] = 0;
    if (hMenuFrame == nullptr)
        return S_OK;

    // The File group is the first popup with a caption (a maximised MDI
    // child puts its system-menu icon before it); the Window group the
    // popup called "Window".
    int nFile = -1, nWindow = -1;
    int nCount = ::GetMenuItemCount(hMenuFrame);
    for (int i = 0; i < nCount; ++i)
    {
        if (::GetSubMenu(hMenuFrame, i) == nullptr || PlainMenuText(hMenuFrame, i).IsEmpty())
            continue;
        // The first captioned popup becomes File whatever its text, and is not tested as Window.
        // For "&File", "&Edit", "&Window", "&Help" this gives nFile 0 and nWindow 2; they go to
        // positions 0 and 1 of the shared menu, with widths 1, 0 and 1.
        if (nFile < 0)
            nFile = i;
        else if (PlainMenuText(hMenuFrame, i).CompareNoCase("Window") == 0)
            nWindow = i;
    }
    auto insert = [&](int nFrom, int nTo) {
        char szText[128] = "";
        ::GetMenuStringA(hMenuFrame, (UINT)nFrom, szText, sizeof(szText), MF_BYPOSITION);
        // The popup is shared with the frame's own menu, not copied. Recording its handle lets
        // RemoveMenus take it out again before the shared menu is destroyed, which would destroy
        // the popups in it too.
        HMENU hPopup = ::GetSubMenu(hMenuFrame, nFrom);
        ::InsertMenuA(hmenuShared, (UINT)nTo, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hPopup, szText);
        m_containerPopups.push_back(hPopup);
    };
    if (nFile >= 0)
    {
        insert(nFile, 0);
        lpMenuWidths->width[0] = 1;
    }
    if (nWindow >= 0)
    {
        // The width of the File group is also the next free position: 1 after File, 0 when there
        // is none.
        insert(nWindow, (int)lpMenuWidths->width[0]);
        lpMenuWidths->width[4] = 1;
    }
    return S_OK;
}

// A shared menu puts the merged menu in the frame; null brings the container's menu back. The
// destructor and OnDeactivateUI use the null form when the server did not call it.
HRESULT COleFrameHook::SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject)
{
    HWND hWnd = m_pFrameWnd->m_hWnd;
    if (hmenuShared != nullptr)
    {
        // Recorded before the frame is subclassed, because the subclass looks popups up in this
        // menu. It also marks the menu as still to be returned.
        m_hMenuShared = hmenuShared;
        HookFrameMenu(TRUE);
        // An MDI frame would put its active child's menu back: the shared
        // menu goes to the client directly.
        if (m_pFrameWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            static_cast<CMDIFrameWnd*>(m_pFrameWnd)->MDISetMenu(hmenuShared, nullptr);
        else
            m_pFrameWnd->OnUpdateFrameMenu(hmenuShared);
        // The descriptor lets OLE send the messages of the server's menu groups to the object's
        // window and the rest to the frame. It is removed first when the menu goes back.
        HRESULT hr = ::OleSetMenuDescriptor(holemenu, hWnd, hwndActiveObject, m_pInterface, m_lpActiveObject);
        ::DrawMenuBar(hWnd);
        return hr;
    }
    // The container's own menu again.
    ::OleSetMenuDescriptor(nullptr, hWnd, nullptr, nullptr, nullptr);
    m_hMenuShared = nullptr;
    HookFrameMenu(FALSE);
    m_pFrameWnd->OnUpdateFrameMenu(nullptr);
    ::DrawMenuBar(hWnd);
    return S_OK;
}

namespace {

// Searches nested popups to any depth. For an invalid handle GetMenuItemCount returns -1, so the
// loop does not run.
BOOL MenuContains(HMENU hMenu, HMENU hPopup)
{
    if (hMenu == hPopup)
        return TRUE;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != nullptr && MenuContains(hSub, hPopup))
            return TRUE;
    }
    return FALSE;
}

} // namespace

// A popup is the server's when it lies at or below a top-level popup of the shared menu that is
// not in m_containerPopups. With File, Edit and Window merged, where Edit came from the server, a
// submenu of Edit gives TRUE and one of File gives FALSE.
BOOL COleFrameHook::IsServerPopup(HMENU hPopup) const
{
    if (m_hMenuShared == nullptr || hPopup == nullptr)
        return FALSE;
    for (int i = 0; i < ::GetMenuItemCount(m_hMenuShared); ++i)
    {
        HMENU hSub = ::GetSubMenu(m_hMenuShared, i);
        if (hSub == nullptr ||
            std::find(m_containerPopups.begin(), m_containerPopups.end(), hSub) != m_containerPopups.end())
            continue;
        if (MenuContains(hSub, hPopup))
            return TRUE;
    }
    return FALSE;
}

void COleFrameHook::HookFrameMenu(BOOL bHook)
{
    // Asking for the present state does nothing, so repeated SetMenu calls are harmless, as is a
    // frame window already destroyed.
    if (bHook == m_bMenuHooked || !::IsWindow(m_hWndFrame))
        return;
    // The flag takes the result of the call, so after a failure it stays FALSE and the next
    // SetMenu tries again. The address of the hook serves as the subclass id, which keeps the
    // hooks apart.
    if (bHook)
        m_bMenuHooked = ::SetWindowSubclass(m_hWndFrame, MenuSubclassProc, reinterpret_cast<UINT_PTR>(this),
                                            reinterpret_cast<DWORD_PTR>(this));
    else
    {
        ::RemoveWindowSubclass(m_hWndFrame, MenuSubclassProc, reinterpret_cast<UINT_PTR>(this));
        m_bMenuHooked = FALSE;
    }
}

LRESULT CALLBACK COleFrameHook::MenuSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR dwRefData)
{
    COleFrameHook* pThis = reinterpret_cast<COleFrameHook*>(dwRefData);
    // The frame does not get to see the opening of a server popup, so it cannot update items whose
    // commands are not its own. A nonzero high word of lParam marks the window menu, which passes
    // through like the container's popups.
    if (message == WM_INITMENUPOPUP && !HIWORD(lParam) && pThis->IsServerPopup(reinterpret_cast<HMENU>(wParam)))
        return 0;
    if (message == WM_NCDESTROY)
    {
        // The window is going: the rest of the chain handles the message first, then the subclass
        // is taken off. Clearing the flag keeps the hook's destructor from trying to remove it
        // again.
        LRESULT lResult = ::DefSubclassProc(hWnd, message, wParam, lParam);
        ::RemoveWindowSubclass(hWnd, MenuSubclassProc, reinterpret_cast<UINT_PTR>(pThis));
        pThis->m_bMenuHooked = FALSE;
        return lResult;
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

HRESULT COleFrameHook::RemoveMenus(HMENU hmenuShared)
{
    if (hmenuShared == nullptr)
        return E_INVALIDARG;
    // Runs backwards so that removing an item does not shift the ones still to be looked at.
    for (int i = ::GetMenuItemCount(hmenuShared) - 1; i >= 0; --i)
    {
        HMENU hPopup = ::GetSubMenu(hmenuShared, i);
        // Only popups that InsertMenus added are removed. RemoveMenu detaches a popup without
        // destroying it, which matters because the frame's own menu still uses it.
        if (hPopup != nullptr &&
            std::find(m_containerPopups.begin(), m_containerPopups.end(), hPopup) != m_containerPopups.end())
            ::RemoveMenu(hmenuShared, (UINT)i, MF_BYPOSITION);
    }
    m_containerPopups.clear();
    return S_OK;
}

HRESULT COleFrameHook::SetBorderSpace(LPCBORDERWIDTHS lpBorderWidths)
{
    // Null gives the space back: the frame is laid out again if the negotiation returns TRUE.
    if (lpBorderWidths == nullptr)
    {
        m_bBorderSet = FALSE;
        m_rectBorderSpace.SetRectEmpty();
        if (m_pFrameWnd->NegotiateBorderSpace(CFrameWnd::borderSet, nullptr))
            m_pFrameWnd->RecalcLayout();
        return S_OK;
    }
    CRect rect(*lpBorderWidths);
    // The space is requested before it is set, so after a refusal the earlier widths and
    // m_bBorderSet stand.
    if (!m_pFrameWnd->NegotiateBorderSpace(CFrameWnd::borderRequest, &rect))
        return INPLACE_E_NOTOOLSPACE;
    m_bBorderSet = TRUE;
    // Kept as the request left it, and the same values are then set.
    m_rectBorderSpace = rect;
    if (m_pFrameWnd->NegotiateBorderSpace(CFrameWnd::borderSet, &rect))
        m_pFrameWnd->RecalcLayout();
    return S_OK;
}

HRESULT COleFrameHook::TranslateAccelerator(LPMSG, WORD wID)
{
    // The 1 in the high word marks the command as coming from an accelerator, as a key translated
    // by the frame itself would. SendMessage returns once the command has been handled, and S_OK
    // tells the server that the key is used up.
    m_pFrameWnd->SendMessage(WM_COMMAND, MAKEWPARAM(wID, 1), 0);
    return S_OK;
}

// ---- COleClientItem's site ---------------------------------------------

struct COleClientItem::XSite : public IOleClientSite,
                               public IOleInPlaceSite,
                               public IOleDocumentSite,
                               public COleRefCount
{
    // Set to null by the item's destructor; the callbacks test it because the server may keep the
    // site longer.
    COleClientItem* m_pItem;
    explicit XSite(COleClientItem* pItem) : m_pItem(pItem) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        // IUnknown is answered with the same base each time, as COM compares these pointers to
        // tell objects apart and the three interfaces here have different addresses.
        // IOleDocumentSite is offered only for m_bDocObjectSite, and its presence tells a server
        // that it may open as a document object.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *ppv = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite))
            *ppv = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(riid, IID_IOleDocumentSite) && m_pItem != nullptr && m_pItem->m_bDocObjectSite)
            *ppv = static_cast<IOleDocumentSite*>(this);
        if (*ppv == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    OLE_REFCOUNT_METHODS()

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return m_pItem != nullptr ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        if (ppmk != nullptr)
            *ppmk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override
    {
        if (ppContainer != nullptr)
            *ppContainer = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return m_pItem != nullptr ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->OnShowWindow(fShow);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override
    {
        if (phwnd == nullptr)
            return E_POINTER;
        *phwnd = nullptr;
        // There is no window to give until DoVerb has been passed a view.
        if (m_pItem == nullptr || m_pItem->m_pView == nullptr)
            return E_FAIL;
        *phwnd = m_pItem->m_pView->m_hWnd;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override
    {
        // S_FALSE tells the server not to activate in place.
        return m_pItem != nullptr && m_pItem->CanActivate() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->OnActivate();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->OnActivateUI();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT lprcPosRect, LPRECT lprcClipRect,
                                               LPOLEINPLACEFRAMEINFO lpFrameInfo) override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        return m_pItem->GetWindowContext(ppFrame, ppDoc, lprcPosRect, lprcClipRect, lpFrameInfo);
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->OnDeactivateUI(fUndoable);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->OnDeactivate();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        m_pItem->Deactivate();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        if (lprcPosRect == nullptr)
            return E_INVALIDARG;
        // The server only proposes a rectangle; it takes effect when the container calls
        // SetObjectRects, which OnChangeItemPosition does.
        return m_pItem->OnChangeItemPosition(CRect(*lprcPosRect)) ? S_OK : E_FAIL;
    }

    // IOleDocumentSite
    HRESULT STDMETHODCALLTYPE ActivateMe(IOleDocumentView* pViewToActivate) override
    {
        if (m_pItem == nullptr)
            return E_UNEXPECTED;
        return m_pItem->ActivateMe(pViewToActivate);
    }
};

// ---- COleClientItem ----------------------------------------------------

COleClientItem::COleClientItem(COleDocument* pContainerDoc)
    : m_rectPos(10, 10, 210, 160), m_pDocument(pContainerDoc), m_lpObject(nullptr), m_lpDocView(nullptr),
      m_nItemState(emptyState), m_pView(nullptr), m_bDocObjectSite(FALSE), m_pFrameHook(nullptr),
      m_pDocFrameHook(nullptr), m_pSite(new XSite(this))
{
    // A document given here owns the item from now on and deletes it in its destructor. Without
    // one the item belongs to its creator.
    if (m_pDocument != nullptr)
        m_pDocument->AddItem(this);
}

COleClientItem::~COleClientItem()
{
    // Released while the site still points to this item, so that the callbacks made during closing
    // arrive. The hooks go next, then the site is cut off, and the document forgets the item last.
    Release(OLECLOSE_NOSAVE);
    ReleaseFrameHooks();
    m_pSite->m_pItem = nullptr;
    m_pSite->Release();
    if (m_pDocument != nullptr)
        m_pDocument->RemoveItem(this);
}

BOOL COleClientItem::CreateFromServerDoc(COleServerDoc* pServerDoc, BOOL bDocObjectSite)
{
    if (pServerDoc == nullptr)
        return FALSE;
    return CreateFromObject(pServerDoc->GetOleObject(FALSE), bDocObjectSite);
}

BOOL COleClientItem::CreateFromObject(LPOLEOBJECT lpObject, BOOL bDocObjectSite)
{
    // An item holds one object: another is refused until Release has emptied it.
    if (lpObject == nullptr || m_lpObject != nullptr)
        return FALSE;
    // Set before SetClientSite, because a server may ask the site for IOleDocumentSite during that
    // call.
    m_bDocObjectSite = bDocObjectSite;
    if (FAILED(lpObject->SetClientSite(static_cast<IOleClientSite*>(m_pSite))))
        return FALSE;
    // The reference is added only after the site was accepted, so a failure leaves nothing to
    // release.
    lpObject->AddRef();
    m_lpObject = lpObject;
    m_nItemState = loadedState;
    return TRUE;
}

HRESULT COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg)
{
    if (m_lpObject == nullptr)
        return E_UNEXPECTED;
    // The view is remembered for the callbacks, which may come while the verb runs or long after.
    // A null pView keeps the earlier one.
    if (pView != nullptr)
        m_pView = pView;
    CRect rect;
    OnGetItemPosition(rect);
    HWND hWndParent = m_pView != nullptr ? m_pView->m_hWnd : nullptr;
    return m_lpObject->DoVerb(nVerb, lpMsg, static_cast<IOleClientSite*>(m_pSite), 0, hWndParent, &rect);
}

void COleClientItem::DeactivateUI()
{
    // A document object is told through its view, other objects through IOleInPlaceObject. In the
    // second case the state is not changed here; it follows when the server reports back through
    // OnUIDeactivate.
    if (m_lpDocView != nullptr)
    {
        m_lpDocView->UIActivate(FALSE);
        return;
    }
    if (m_nItemState != activeUIState || m_lpObject == nullptr)
        return;
    IOleInPlaceObject* lpInPlaceObject = nullptr;
    if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpInPlaceObject)))
    {
        lpInPlaceObject->UIDeactivate();
        lpInPlaceObject->Release();
    }
}

void COleClientItem::Deactivate()
{
    if (m_lpDocView != nullptr)
    {
        LPOLEDOCUMENTVIEW lpView = m_lpDocView;
        // Cleared before the calls below: they reach the server, which may call back into this
        // item, and a nested Deactivate must not close and release the same view again.
        m_lpDocView = nullptr;
        // The view gives up its menus and tools first, is then hidden and closed, and loses its
        // site after that, so the site is there for whatever it reports while closing.
        lpView->UIActivate(FALSE);
        lpView->Show(FALSE);
        lpView->CloseView(0);
        lpView->SetInPlaceSite(nullptr);
        lpView->Release();
    }
    else if (IsInPlaceActive() && m_lpObject != nullptr)
    {
        IOleInPlaceObject* lpInPlaceObject = nullptr;
        if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpInPlaceObject)))
        {
            lpInPlaceObject->InPlaceDeactivate();
            lpInPlaceObject->Release();
        }
    }
    // An object that did not report its deactivation still leaves the
    // container as it found it.
    if (IsInPlaceActive())
        OnDeactivate();
}

void COleClientItem::Close(OLECLOSE dwCloseOption)
{
    if (m_lpObject == nullptr)
        return;
    // Deactivated first, so that menu and border space come back while the object is still
    // running.
    Deactivate();
    m_lpObject->Close(dwCloseOption);
    // The object itself is kept, so DoVerb can start it again; only Release lets go of it.
    m_nItemState = loadedState;
}

void COleClientItem::Release(OLECLOSE dwCloseOption)
{
    if (m_lpObject == nullptr)
        return;
    Close(dwCloseOption);
    // The member is cleared before the last calls, so a callback made during them finds an item
    // without an object and returns early.
    LPOLEOBJECT lpObject = m_lpObject;
    m_lpObject = nullptr;
    // Makes the server drop its pointer to the site before the item gives up the object.
    lpObject->SetClientSite(nullptr);
    lpObject->Release();
    m_nItemState = emptyState;
}

// The window the server created inside the view; null when the item is not active in place or the
// object does not support it. The interface is fetched and released on each call, not kept.
HWND COleClientItem::GetInPlaceWindow() const
{
    if (!IsInPlaceActive() || m_lpObject == nullptr)
        return nullptr;
    HWND hWnd = nullptr;
    IOleInPlaceObject* lpInPlaceObject = nullptr;
    if (SUCCEEDED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpInPlaceObject)))
    {
        lpInPlaceObject->GetWindow(&hWnd);
        lpInPlaceObject->Release();
    }
    return hWnd;
}

BOOL COleClientItem::CanActivate()
{
    // Without a live view window the site would have no parent window to give the server.
    return m_pView != nullptr && ::IsWindow(m_pView->m_hWnd);
}

void COleClientItem::OnActivate()
{
    m_nItemState = activeState;
}

void COleClientItem::OnActivateUI()
{
    m_nItemState = activeUIState;
}

void COleClientItem::OnDeactivateUI(BOOL)
{
    // The object stays active in place and only loses its menus and tools. The hooks are therefore
    // kept, ready for the next UI activation, and go in OnDeactivate.
    m_nItemState = activeState;
    // The object gives its space and menu back; a hook it forgot still does.
    for (COleFrameHook* pHook : {m_pFrameHook, m_pDocFrameHook})
    {
        if (pHook == nullptr)
            continue;
        // Null if the server has already restored the menu, so nothing is done twice; the flag
        // below does the same for the border space.
        if (pHook->m_hMenuShared != nullptr)
            pHook->SetMenu(nullptr, nullptr, nullptr);
        if (pHook->m_bBorderSet)
            pHook->SetBorderSpace(nullptr);
    }
}

void COleClientItem::OnDeactivate()
{
    // The state changes first, so that calls made while the hooks are deleted find the item
    // inactive. This method is reached from the server's report and, failing that, from
    // Deactivate.
    m_nItemState = loadedState;
    ReleaseFrameHooks();
}

void COleClientItem::OnShowWindow(BOOL bShow)
{
    // Concerns an object open in a window of its own. While the item is active in place the report
    // is ignored, so it cannot overwrite that state.
    if (!IsInPlaceActive())
        m_nItemState = bShow ? openState : loadedState;
}

BOOL COleClientItem::OnChangeItemPosition(const CRect& rectPos)
{
    // Stored even when the object is not active; the next DoVerb then uses it through
    // OnGetItemPosition.
    m_rectPos = rectPos;
    if (!IsInPlaceActive() || m_lpObject == nullptr)
        return TRUE;
    IOleInPlaceObject* lpInPlaceObject = nullptr;
    if (FAILED(m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&lpInPlaceObject)))
        return FALSE;
    // The object is clipped to the view's client area, so a position partly outside the view does
    // not draw over its surroundings.
    CRect rectClip;
    OnGetClipRect(rectClip);
    HRESULT hr = lpInPlaceObject->SetObjectRects(&m_rectPos, &rectClip);
    lpInPlaceObject->Release();
    return SUCCEEDED(hr);
}

void COleClientItem::OnGetItemPosition(CRect& rPosition)
{
    // A document object fills the whole client area of the view. Any other item keeps its own
    // rectangle, at first (10, 10, 210, 160), which is 200 wide and 150 high.
    if (m_bDocObjectSite && m_pView != nullptr)
        m_pView->GetClientRect(&rPosition);
    else
        rPosition = m_rectPos;
}

void COleClientItem::OnGetClipRect(CRect& rClipRect)
{
    // An item without a view gets an empty clip rectangle.
    if (m_pView != nullptr)
        m_pView->GetClientRect(&rClipRect);
    else
        rClipRect.SetRectEmpty();
}

// Answers the server's question where it may draw and which frames it negotiates with. lpFrameInfo
// may be null; the other four pointers are required, and both interface results are null on a
// later failure.
HRESULT COleClientItem::GetWindowContext(LPOLEINPLACEFRAME* ppFrame, LPOLEINPLACEUIWINDOW* ppDoc, LPRECT lprcPosRect,
                                         LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame == nullptr || ppDoc == nullptr || lprcPosRect == nullptr || lprcClipRect == nullptr)
        return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    CFrameWnd* pTopFrame = m_pView != nullptr ? m_pView->GetTopLevelFrame() : nullptr;
    CFrameWnd* pDocFrame = m_pView != nullptr ? m_pView->GetParentFrame() : nullptr;
    if (pTopFrame == nullptr || pDocFrame == nullptr)
        return E_FAIL;
    // Made on first use and reused by later calls until OnDeactivate deletes them, so menu and
    // border state stay in one place during an activation.
    if (m_pFrameHook == nullptr)
        m_pFrameHook = new COleFrameHook(pTopFrame, TRUE);
    // In an MDI program the view's frame is a child of the top-level one and gets a second hook.
    // Where both are the same frame *ppDoc stays null, by which OLE means that document and frame
    // window are one.
    if (pDocFrame != pTopFrame && m_pDocFrameHook == nullptr)
        m_pDocFrameHook = new COleFrameHook(pDocFrame, FALSE);
    *ppFrame = m_pFrameHook->GetFrame();
    if (m_pDocFrameHook != nullptr)
        *ppDoc = m_pDocFrameHook->GetUIWindow();

    CRect rectPos, rectClip;
    OnGetItemPosition(rectPos);
    OnGetClipRect(rectClip);
    ::CopyRect(lprcPosRect, &rectPos);
    ::CopyRect(lprcClipRect, &rectClip);
    FillFrameInfo(pTopFrame, pDocFrame != pTopFrame, lpFrameInfo);
    return S_OK;
}

// Opens the object as a document view. The server may bring the view; with null the item has the
// object create one.
HRESULT COleClientItem::ActivateMe(LPOLEDOCUMENTVIEW lpViewToActivate)
{
    if (m_lpObject == nullptr)
        return E_UNEXPECTED;
    LPOLEDOCUMENTVIEW lpView = lpViewToActivate;
    if (lpView != nullptr)
    {
        // The item keeps a view it was merely lent, so it adds a reference. One from CreateView
        // already carries its own, and has been given the site in that call.
        lpView->AddRef();
        lpView->SetInPlaceSite(static_cast<IOleInPlaceSite*>(m_pSite));
    }
    else
    {
        IOleDocument* lpDocument = nullptr;
        if (FAILED(m_lpObject->QueryInterface(IID_IOleDocument, (void**)&lpDocument)))
            return E_NOINTERFACE;
        HRESULT hr = lpDocument->CreateView(static_cast<IOleInPlaceSite*>(m_pSite), nullptr, 0, &lpView);
        lpDocument->Release();
        // A server may report success and still return no view; that counts as a failure.
        if (FAILED(hr) || lpView == nullptr)
            return FAILED(hr) ? hr : E_FAIL;
    }
    // The old view is released only after the new one holds its reference, so being handed the
    // same view again does not destroy it.
    if (m_lpDocView != nullptr)
        m_lpDocView->Release();
    m_lpDocView = lpView;
    return ActivateDocObject(lpView);
}

HRESULT COleClientItem::ActivateDocObject(LPOLEDOCUMENTVIEW lpView)
{
    // On failure the view stays in m_lpDocView, and a later Deactivate or Close still closes and
    // releases it.
    HRESULT hr = lpView->UIActivate(TRUE);
    if (FAILED(hr))
        return hr;
    // The view gets its size before it is shown, so it does not first appear at a wrong one.
    CRect rect;
    OnGetClipRect(rect);
    lpView->SetRect(&rect);
    return lpView->Show(TRUE);
}

void COleClientItem::ReleaseFrameHooks()
{
    // The members are cleared before the deletes because the destructors restore the menu and lay
    // the frame out again, and code run by that must not find a hook half destroyed. Deleting null
    // does nothing, so a second call is harmless.
    COleFrameHook* pDocHook = m_pDocFrameHook;
    COleFrameHook* pHook = m_pFrameHook;
    m_pDocFrameHook = nullptr;
    m_pFrameHook = nullptr;
    delete pDocHook;
    delete pHook;
}
