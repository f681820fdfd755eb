// The container's window as the server sees it while one of its objects is
// active in place, with a dock manager of its own: the server's toolbars dock
// in the container's window through it, leaving the container's lowest strip
// free, and the border space the server takes from the container is the
// space its docked bars need. Made by the toolkit's in-place frames when in-
// place activation builds the server's bars; never by the program.
#pragma once

#include <windows.h>
#include "framework/Frame.h"
#include "framework/OleFrame.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameKind.h"

class CUIOleCntrFrameWnd : public COleCntrFrameWnd, public CUIFrameKind
{
    DECLARE_DYNAMIC(CUIOleCntrFrameWnd)
public:
    explicit CUIOleCntrFrameWnd(COleIPFrameWnd* inPlaceFrame);
    // Takes the server's bars and floating frames still in the container's
    // window with it.
    ~CUIOleCntrFrameWnd() override;

    // ---- Forwarders to the dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    // Renegotiates the border space afterwards.
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    // Renegotiates the border space afterwards.
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    CUIBaseControlBar* LookupBarById(UINT id) { return m_dockManager.LookupBarById(id, TRUE); }

    // ---- New virtual operations, in slot order ----
    virtual void ShowAllBars(BOOL show);
    // The server document takes its border space from the container again
    // (the resize-border step for the container's frame).
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);

    // ---- What bars ask of every toolkit frame: the defaults ----
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override { return FALSE; }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton*, CString&) override { return FALSE; }
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu*, UINT) override { return TRUE; }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd*) override { return TRUE; }
    BOOL OnCloseDockingBar(CUIBaseControlBar*) override { return TRUE; }

    // ---- Framework virtuals ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The border space, then the docking area, then the in-place frame.
    void RecalcLayout(BOOL notify = TRUE) override;
    // The dock manager places the server's bars inside the border
    // rectangle the container offers (its whole client area until it
    // offers one). A query answers that rectangle less what the docked bars
    // take from each side.
    void RepositionServerBars(UINT flag, LPRECT rectParam, LPCRECT rectBorder) override;
    // Where the docking area lies (client coordinates): the offered
    // rectangle, above the lowest strip of the container's window, which
    // stays free.
    CRect GetServerBarArea() const;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    // The server's bars show while its object is UI active in this window:
    // the in-place frame is activated with them, and deactivated when they
    // hide, so that it is the toolkit's top-level frame meanwhile.
    void ShowServerBars(BOOL show) override;

    CUIFrameDockManager* GetDockManager() { return &m_dockManager; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSizing(UINT side, LPRECT rect);

protected:
    DECLARE_MESSAGE_MAP()

    CUIFrameDockManager m_dockManager;

private:
    BOOL m_adjusting;
    CRect m_offeredArea;  // empty until the container offers one
};
