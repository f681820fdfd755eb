// The server side of in-place editing: a document that is itself the
// embedded object (IOleObject, IOleInPlaceObject, IOleInPlaceActiveObject,
// and IOleDocument/IOleDocumentView for document-object containers). In
// place, its view lives in an in-place frame made from m_pInPlaceFrameClass
// inside the container's window; its menu groups join the container's in a
// shared menu and its bars take border space the container gives.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <docobj.h>
#include "framework/Core.h"
#include "framework/OleClient.h"
#include "framework/OleFrame.h"

class COleServerDoc : public COleDocument
{
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc();
    // Deactivates and drops the container's references to the document's
    // interfaces (they answer E_UNEXPECTED afterwards).
    ~COleServerDoc() override;

    // The interfaces (no new reference unless bAddRef).
    LPOLEOBJECT GetOleObject(BOOL bAddRef = FALSE);
    LPOLEINPLACEACTIVEOBJECT GetInPlaceActiveObject(BOOL bAddRef = FALSE);

    BOOL IsInPlaceActive() const { return m_pInPlaceFrame != nullptr; }
    BOOL IsUIActive() const { return m_bUIActive; }
    COleIPFrameWnd* GetInPlaceFrame() const { return m_pInPlaceFrame; }
    LPOLECLIENTSITE GetClientSite() const { return m_lpClientSite; }

    // ---- In-place activation ----
    // Makes the in-place frame inside the container's window and its bars;
    // FALSE when the site refuses or the frame cannot be made.
    virtual BOOL ActivateInPlace();
    // UI activation: active object, shared menu, border space, bars, focus.
    virtual BOOL ActivateUI();
    // Leaves UI activation: menu, active object and border space go back to
    // the container; the bars hide.
    virtual void OnDeactivateUI(BOOL bUndoable);
    // Leaves in-place activation (UI first): the frame and bars go.
    virtual void DeactivateInPlace();
    // The in-place frame for this document inside pParentWnd; the default
    // makes m_pInPlaceFrameClass and loads it from m_nIDInPlaceResource
    // with m_pInPlaceViewClass as its view. Null on failure.
    virtual COleIPFrameWnd* CreateInPlaceFrame(CWnd* pParentWnd);
    virtual void DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd);

    // The resize-border step: measures what the bars of the container
    // window lpUIWindow stands for (the in-place frame's m_pMainFrame when
    // bFrame, else m_pDocFrame) need inside lpRectBorder (null: the
    // container's GetBorder), asks for it with RequestBorderSpace and takes
    // it with SetBorderSpace, then places the bars. Refused: the bars hide
    // and no space is taken.
    virtual void OnResizeBorder(LPCRECT lpRectBorder, LPOLEINPLACEUIWINDOW lpUIWindow, BOOL bFrame);

    // The container's frame or document window was (de)activated.
    virtual void OnFrameWindowActivate(BOOL bActivate);
    virtual void OnDocWindowActivate(BOOL bActivate);
    // The object's place changed (client coordinates of the container's
    // window).
    virtual void OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect);
    // Shown in its own frames (open) or hidden, outside in-place activation.
    virtual void OnShowDocument(BOOL bShow);
    // The object's Close: deactivates, saves when asked and modified, and
    // tells the advise sinks.
    virtual void OnClose(OLECLOSE dwCloseOption);
    // The server's accelerators (the in-place frame's table); TRUE when a
    // command ran.
    virtual BOOL OnTranslateAccelerator(LPMSG lpMsg);

    // The in-place frame's class (null: COleIPFrameWnd, or COleDocIPFrameWnd
    // for a document-object view), resource (menu groups, accelerators) and view.
    CRuntimeClass* m_pInPlaceFrameClass;
    UINT m_nIDInPlaceResource;
    CRuntimeClass* m_pInPlaceViewClass;

protected:
    // IOleObject::DoVerb: show, primary and UI activation activate in place
    // with the user interface (a document site gets a document view;
    // without in-place activation show and primary open the document),
    // in-place activation without it, hide hides, open opens.
    virtual HRESULT OnDoVerb(LONG iVerb, LPOLECLIENTSITE pActiveSite);
    // Builds the shared menu from the container's groups and the in-place
    // frame's m_hMenuInPlace (all the server's popups go in the edit group)
    // and installs it in the container's frame.
    BOOL BuildSharedMenu();
    void DestroySharedMenu();
    // Document-object activation through IOleDocumentSite; S_FALSE when
    // the site is not a document site.
    HRESULT ActivateAsDocObject();

    COleIPFrameWnd* m_pInPlaceFrame;
    BOOL m_bUIActive;
    LPOLECLIENTSITE m_lpClientSite;
    LPOLEINPLACESITE m_lpIPSite;
    LPOLEADVISEHOLDER m_lpAdviseHolder;
    HMENU m_hSharedMenu;
    HOLEMENU m_hOleMenu;
    // The site given through IOleDocumentView::SetInPlaceSite.
    LPOLEINPLACESITE m_lpDocViewSite;
    BOOL m_bDocObjectView;
    CRect m_rectDocView;   // IOleDocumentView::SetRect
    BOOL m_bOpen;          // shown in its own frames (OnShowDocument)
    SIZEL m_sizeExtent;    // IOleObject::SetExtent, HIMETRIC

private:
    struct XObject;
    XObject* m_pInterface;
    friend struct XObject;
};
