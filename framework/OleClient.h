// The container side of in-place editing. A COleDocument keeps its embedded
// items; a COleClientItem holds one object (its IOleObject) and is the
// object's client site and in-place site. While the object is active in
// place, the container's frame and document window are offered to it
// through COleFrameHook objects (IOleInPlaceFrame, IOleInPlaceUIWindow)
// that forward to the container's CFrameWnd.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <docobj.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Document.h"
#include "framework/Frame.h"

class CView;
class COleClientItem;
class COleServerDoc;

class COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();
    // Deletes the items that are left (closing their objects).
    ~COleDocument() override;

    // The document owns its items; an item joins when it is made.
    void AddItem(COleClientItem* pItem);
    void RemoveItem(COleClientItem* pItem);
    int GetItemCount() const { return (int)m_items.size(); }
    COleClientItem* GetItem(int nIndex) const;

    // The item active in place (or UI active) in pWnd: a view, or a frame
    // or window that contains the item's view. Null pWnd: in any window.
    virtual COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);

    // Closes every item's object before the document's views go.
    void OnCloseDocument() override;

protected:
    std::vector<COleClientItem*> m_items;
};

// A container window offered to an in-place object: the frame window
// (IOleInPlaceFrame, bFrame) or an MDI document window
// (IOleInPlaceUIWindow). The container's menu groups in the shared menu are
// its frame menu's first popup (File) and its "Window" popup, if any.
class COleFrameHook
{
public:
    COleFrameHook(CFrameWnd* pFrameWnd, BOOL bFrame);
    // Releases what the object left (active object, border space, menu).
    virtual ~COleFrameHook();
    COleFrameHook(const COleFrameHook&) = delete;
    COleFrameHook& operator=(const COleFrameHook&) = delete;

    // A new reference, for the object.
    LPOLEINPLACEUIWINDOW GetUIWindow();
    LPOLEINPLACEFRAME GetFrame(); // null unless bFrame

    CFrameWnd* m_pFrameWnd;
    BOOL m_bFrame;
    // What the active object did through the interface.
    LPOLEINPLACEACTIVEOBJECT m_lpActiveObject; // SetActiveObject (held)
    BOOL m_bBorderSet;                         // SetBorderSpace with widths
    CRect m_rectBorderSpace;                   // ... those widths
    HMENU m_hMenuShared;                       // SetMenu's shared menu, null when none
    std::vector<HMENU> m_containerPopups;      // what InsertMenus put in it
    CString m_strStatusText;                   // the last SetStatusText

    // Container-side actions of the interface; virtual for containers that
    // place their menu or border differently.
    virtual HRESULT InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths);
    virtual HRESULT SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject);
    virtual HRESULT RemoveMenus(HMENU hmenuShared);
    virtual HRESULT SetBorderSpace(LPCBORDERWIDTHS lpBorderWidths);
    // The container runs the accelerator's command (WM_COMMAND to its frame).
    virtual HRESULT TranslateAccelerator(LPMSG lpMsg, WORD wID);

protected:
    // Whether hPopup (or a cascade inside it) is one of the object's popups
    // in the shared menu.
    BOOL IsServerPopup(HMENU hPopup) const;

private:
    // While the shared menu is installed, the container frame does not
    // prepare the object's popups: OLE passes WM_INITMENUPOPUP to the
    // object, and the container's command update would disable every item
    // it has no handler for.
    static LRESULT CALLBACK MenuSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR uIdSubclass, DWORD_PTR dwRefData);
    void HookFrameMenu(BOOL bHook);
    BOOL m_bMenuHooked = FALSE;
    struct XFrame;
    HWND m_hWndFrame; // to notice a frame that went before the object let go
    XFrame* m_pInterface;
    friend struct XFrame;
};

class COleClientItem : public CCmdTarget
{
    DECLARE_DYNAMIC(COleClientItem)
public:
    enum ItemState
    {
        emptyState = 0,
        loadedState = 1,
        openState = 2,
        activeState = 3,
        activeUIState = 4
    };

    // The item joins pContainerDoc (which then owns it).
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    // Closes and releases the object; leaves the document.
    ~COleClientItem() override;

    // Makes the item hold the object of a server document made in this
    // process. bDocObjectSite: the item offers IOleDocumentSite, so the
    // object is shown as a document object through IOleDocumentView.
    BOOL CreateFromServerDoc(COleServerDoc* pServerDoc, BOOL bDocObjectSite = FALSE);
    // Any object in this process (its IOleObject is kept).
    BOOL CreateFromObject(LPOLEOBJECT lpObject, BOOL bDocObjectSite = FALSE);

    // Runs the object's verb in pView (OLEIVERB_SHOW, OLEIVERB_INPLACEACTIVATE,
    // OLEIVERB_UIACTIVATE, OLEIVERB_HIDE...). The object's result.
    HRESULT DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
    // Deactivates the object and closes it (it stays loaded).
    virtual void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    // Leaves in-place activation (and UI activation first).
    void Deactivate();
    // Leaves UI activation only; the object stays active in place.
    void DeactivateUI();
    // Closes the object and releases it: the item is empty.
    void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);

    ItemState GetItemState() const { return m_nItemState; }
    BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
    COleDocument* GetDocument() const { return m_pDocument; }
    CView* GetActiveView() const { return m_pView; }
    LPOLEOBJECT GetObject() const { return m_lpObject; }
    // The object's in-place window while active (its in-place frame).
    HWND GetInPlaceWindow() const;
    // The frame interfaces offered to the object while it is active.
    COleFrameHook* GetFrameHook() const { return m_pFrameHook; }
    COleFrameHook* GetDocFrameHook() const { return m_pDocFrameHook; }
    // The object's view while shown as a document object.
    LPOLEDOCUMENTVIEW GetDocumentView() const { return m_lpDocView; }

    // The item's place in its view (client coordinates).
    CRect m_rectPos;

    // ---- Site notifications (the object calls; overridable) ----
    virtual BOOL CanActivate();
    virtual void OnActivate();
    virtual void OnActivateUI();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual void OnDeactivate();
    virtual void OnShowWindow(BOOL bShow);
    // The object moved or resized itself (client coordinates of the view).
    virtual BOOL OnChangeItemPosition(const CRect& rectPos);
    virtual void OnGetItemPosition(CRect& rPosition);
    // The visible part of the view (client coordinates).
    virtual void OnGetClipRect(CRect& rClipRect);

protected:
    // Shows the document object in the view through its IOleDocumentView.
    virtual HRESULT ActivateDocObject(LPOLEDOCUMENTVIEW lpView);
    // IOleDocumentSite::ActivateMe: the given view, or a new one of the
    // object's IOleDocument.
    HRESULT ActivateMe(LPOLEDOCUMENTVIEW lpViewToActivate);
    HRESULT GetWindowContext(LPOLEINPLACEFRAME* ppFrame, LPOLEINPLACEUIWINDOW* ppDoc, LPRECT lprcPosRect,
                             LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo);
    void ReleaseFrameHooks();

    COleDocument* m_pDocument;
    LPOLEOBJECT m_lpObject;
    LPOLEDOCUMENTVIEW m_lpDocView;
    ItemState m_nItemState;
    CView* m_pView;
    BOOL m_bDocObjectSite;
    COleFrameHook* m_pFrameHook;
    COleFrameHook* m_pDocFrameHook;

private:
    struct XSite;
    XSite* m_pSite;
    friend struct XSite;
};
