// The frames of in-place editing, server side. While a server document is
// active inside a container, its view lives in a COleIPFrameWnd, a child of
// the container's view window. The container's own windows (its frame and,
// in an MDI container, the document window) are represented to the server by
// COleCntrFrameWnd objects: the server's bars are made as their children, and
// the border space for those bars is negotiated through their
// IOleInPlaceUIWindow.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Frame.h"

class COleServerDoc;
class COleCntrFrameWnd;

class COleIPFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(COleIPFrameWnd)
public:
    COleIPFrameWnd();
    ~COleIPFrameWnd() override;

    // Creates the frame as a hidden child of pParentWnd (the container's
    // view). The resource's menu is not the window's: it is kept in
    // m_hMenuInPlace for the shared menu. Accelerators and title as a frame.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    // Called while in-place activation builds the server's user interface,
    // after m_pMainFrame (and m_pDocFrame in an MDI container) exist: the
    // server makes its bars here as children of pWndFrame / pWndDoc. An
    // override may replace m_pMainFrame or m_pDocFrame by its own
    // COleCntrFrameWnd (Detach the handle from the old object, delete it,
    // Attach the new one). FALSE stops the activation.
    virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);

    // Moves the frame to lpPosRect, clipped to lpClipRect (both in the
    // parent's client coordinates): the window covers the visible part and
    // the view inside keeps the object's origin.
    virtual void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);

    // The view fills the frame.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The frame's own accelerators, then the container's (OleTranslateAccelerator
    // with the frame information the container gave).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // An in-place frame is a child: it does not delete itself when its
    // window ends (the server document owns it).
    void PostNcDestroy() override;
    // The server document's view is the active one; the frame has no caption
    // of its own.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    COleServerDoc* GetServerDoc() const { return m_pServerDoc; }

    // The container's frame and document window (null outside an MDI
    // container), owned by this frame; replaceable in OnCreateControlBars.
    COleCntrFrameWnd* m_pMainFrame;
    COleCntrFrameWnd* m_pDocFrame;
    // The container's interfaces for them (references held while active).
    LPOLEINPLACEFRAME m_lpFrame;
    LPOLEINPLACEUIWINDOW m_lpDocFrame;
    // What the container told about its frame: its window, accelerators...
    OLEINPLACEFRAMEINFO m_frameInfo;
    // The object's position and the visible part, in the parent's client
    // coordinates, from the last RepositionFrame.
    CRect m_rectPos;
    CRect m_rectClip;
    // The server's menu groups for the shared menu (owned, may be null).
    HMENU m_hMenuInPlace;
    // Set by the document that made the frame.
    COleServerDoc* m_pServerDoc;

protected:
    DECLARE_MESSAGE_MAP()
};

// The in-place frame of a document object (activated through
// IOleDocumentView): it fills the container's document area.
class COleDocIPFrameWnd : public COleIPFrameWnd
{
    DECLARE_DYNCREATE(COleDocIPFrameWnd)
public:
    COleDocIPFrameWnd();
    ~COleDocIPFrameWnd() override;

protected:
    DECLARE_MESSAGE_MAP()
};

// A container window (frame or document window) seen from the server. The
// object does not create its window: it is attached to the container's
// handle for the time of the activation. When the handle has no framework
// object yet, this object becomes its permanent one; otherwise the
// container's object keeps the window and this one only listens: WM_SIZE,
// WM_SIZING and WM_IDLEUPDATECMDUI of the container window are passed to
// this object's message map after the container has handled them.
class COleCntrFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(COleCntrFrameWnd)
public:
    explicit COleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame);
    // Detaches from the container's window (never destroys it) after
    // destroying the bars the server made in it.
    ~COleCntrFrameWnd() override;

    // Replace CWnd's: the container's window stays its owner's.
    BOOL Attach(HWND hWndContainer);
    HWND Detach();

    // The interface of the container window this object stands for: the
    // in-place frame's m_lpDocFrame for its document window, else m_lpFrame.
    LPOLEINPLACEUIWINDOW GetUIWindow() const;

    // Through the container's IOleInPlaceUIWindow: borderGet fills the
    // space the container offers, borderRequest asks whether it can give
    // lpRectBorder (widths), borderSet takes it (null: none).
    BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) override;
    // Renegotiates the server's border space with the container (the server
    // document's resize-border step) instead of laying out the container.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // Lays out the server's bars inside rectBorder (client coordinates of
    // the container window). reposQuery only measures: lpRectParam gets the
    // part of rectBorder the bars leave. The default stacks the visible bars
    // (m_barWindows) at the top, each at its own height.
    virtual void RepositionServerBars(UINT nFlag, LPRECT lpRectParam, LPCRECT lpRectBorder);
    // Shows or hides the server's bars (UI activation and deactivation).
    virtual void ShowServerBars(BOOL bShow);

    // Never deletes itself: the in-place frame owns it.
    void PostNcDestroy() override;

    COleIPFrameWnd* m_pInPlaceFrame;
    // The windows the server made in the container window during
    // OnCreateControlBars, in creation order; destroyed with this object.
    std::vector<HWND> m_barWindows;

protected:
    // The container window's message arrives after the container handled
    // it; the default dispatches WM_SIZE, WM_SIZING and WM_IDLEUPDATECMDUI
    // through this object's message map.
    virtual void OnContainerMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK ContainerSubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                  UINT_PTR uIdSubclass, DWORD_PTR dwRefData);
    BOOL m_bPermanent;   // this object is the handle's permanent one
    BOOL m_bSubclassed;
};
