// The server's in-place frame with the toolkit's bars. While a server
// document is active in place, its frame carries a frame helper and a dock
// manager like every toolkit frame, becomes the toolkit's top-level frame
// (so the server's toolbars and popups route to it, although they sit in the
// container's window), and turns the container's frame object into a
// CUIOleCntrFrameWnd, whose dock manager lays the server's bars out there.
//
// CUIInPlaceFrameT holds what the object and the document-object frames
// share; its members are instantiated in OleIPFrameWnd.cpp for the two
// framework in-place frames.
#pragma once

#include <windows.h>
#include <type_traits>
#include "framework/Frame.h"
#include "framework/OleFrame.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/PopupMenu.h"

class CUIControlBar;
class CUIToolbarButton;
class CUIOleCntrFrameWnd;
struct CPrintPreviewState;

template <class TBase>
class CUIInPlaceFrameT : public TBase, public CUIPopupMenuHost, public CUIFrameHelperOwner, public CUIFrameKind
{
public:
    CUIInPlaceFrameT();
    ~CUIInPlaceFrameT() override;

    // ---- Forwarders to the dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    // Floating frames are searched too.
    CUIBaseControlBar* LookupBarById(UINT id);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass);
    void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate);

    // ---- New virtual operations, in slot order ----
    virtual void ShowAllBars(BOOL show);
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    // A floating frame moved: FALSE when it was docked (and is gone).
    virtual BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);
    // The hooks an application may answer; the defaults accept and leave
    // the drawing to the items.
    virtual BOOL OnShowPopupMenuHook(CUIPopupMenu* popup);
    virtual BOOL FillAddRemoveButtonsHook(CUIPopupMenu* popup, UINT toolbarId);
    virtual void OnClosePopupMenuHook(CUIPopupMenu* popup);
    virtual BOOL DrawMenuImageHook(CDC* dc, CUIToolbarButton* item, const CRect& rect);
    virtual BOOL MenuButtonHook(CUIToolbarButton* item, TOOLINFOA* info);
    virtual BOOL GetButtonTooltipHook(CUIToolbarButton* item, CString& text);
    virtual void DrawMenuLogoHook(CDC* dc, CUIPopupMenu* popup, const CRect& rect);
    virtual BOOL AllowTearOffHook(CUIPopupMenu* popup, UINT id);
    virtual BOOL MiniFrameHook(CUIMiniFrameWnd* miniFrame);
    virtual BOOL PaneCloseHook(CUIBaseControlBar* pane);

    // Called by a popup as it opens: the helper records it; FALSE refuses.
    BOOL PreparePopupMenu(CUIPopupMenu* popup);

    // ---- What bars, items and popups ask of every toolkit frame ----
    BOOL ShowPopupMenu(CUIPopupMenu* popup) override { return PreparePopupMenu(popup); }
    void OnClosePopupMenu(CUIPopupMenu* popup) override { OnClosePopupMenuHook(popup); }
    BOOL OnDrawMenuImage(CDC* dc, CUIToolbarButton* item, const CRect& rect) override
    {
        return DrawMenuImageHook(dc, item, rect);
    }
    void OnDrawMenuLogo(CDC* dc, CUIPopupMenu* popup, const CRect& rect) override
    {
        DrawMenuLogoHook(dc, popup, rect);
    }
    BOOL OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar) override;
    BOOL MenuButtonToolHitTest(CUIToolbarButton* item, TOOLINFOA* info) override { return MenuButtonHook(item, info); }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) override
    {
        return GetButtonTooltipHook(item, text);
    }
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) override
    {
        return FillAddRemoveButtonsHook(popup, resourceId);
    }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd* miniFrame) override { return MiniFrameHook(miniFrame); }
    BOOL OnCloseDockingBar(CUIBaseControlBar* bar) override { return PaneCloseHook(bar); }
    // The floating-frame close hook under the name the application uses.
    BOOL CanCloseMiniFrame(CUIMiniFrameWnd* miniFrame) { return MiniFrameHook(miniFrame); }
    CFrameHelper* GetFrameHelper() override { return &m_helper; }
    CUIFrameDockManager* GetDockManager() { return &m_dockManager; }

    // ---- Framework virtuals ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Records the resource id and the large-icons option first. No user
    // interface state is loaded for an in-place frame.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    // Makes the container's frame object a CUIOleCntrFrameWnd, whose dock
    // manager leaves the container's lowest strip free. A server that makes
    // its bars here calls this first and then uses m_pMainFrame: the object
    // pWndFrame pointed to may have been replaced (and deleted).
    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void RecalcLayout(BOOL notify = TRUE) override;
    void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    BOOL OnBarCheck(UINT id) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Help: a request with data 0 while context help runs starts the pick
    // again; otherwise the framework's help.
    virtual void ShowHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override { ShowHelp(data, command); }
    // Context help: the user picks the object to get help on.
    afx_msg void OnContextHelp();

    // The container frame object when it is the toolkit's, else null.
    CUIOleCntrFrameWnd* GetToolkitContainerFrame() const;
    // The frame that was the toolkit's top-level frame before this one
    // was activated (null when there was none).
    HWND GetPreviousTopLevelFrame() const { return m_previousTopLevel; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Whether the base is the document-object frame: it lays out without
    // arranging its own docking area and leaves its popups on deactivation
    // even while customising.
    static const bool isDocumentFrame = std::is_base_of<COleDocIPFrameWnd, TBase>::value;

    CFrameHelper m_helper;
    CUIFrameDockManager m_dockManager;
    BOOL m_contextHelp;
    HWND m_previousTopLevel;

private:
    void HandleActivate(UINT state);
    void HandleDestroy();
    // The toolkit's top-level frame goes back to the one saved at
    // activation, when this frame is still the current one.
    void RestoreTopLevelFrame();
};

extern template class CUIInPlaceFrameT<COleIPFrameWnd>;
extern template class CUIInPlaceFrameT<COleDocIPFrameWnd>;

class CUIOleIPFrameWnd : public CUIInPlaceFrameT<COleIPFrameWnd>
{
    DECLARE_DYNCREATE(CUIOleIPFrameWnd)
public:
    CUIOleIPFrameWnd();

protected:
    DECLARE_MESSAGE_MAP()
};
