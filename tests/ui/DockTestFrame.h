// A frame for the bar and docking tests: it embeds the dock manager, offers
// the docking forwarders the toolkit's frames offer (each going to its
// manager), lays out the four edge dock bars and records the toolbar-menu
// requests bars send it. Saving, loading and applying the docking layout are
// called directly on the manager (SaveLayout, LoadLayout, ApplyLayout).
#pragma once

#include <windows.h>

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/FrameKind.h"

namespace uitest {

// A point on a floating frame's own caption, inset pixels from its left end
// (screen coordinates).
inline CPoint FrameCaptionPoint(CUIMiniFrameWnd* mini, int inset)
{
    CRect window, caption;
    mini->GetWindowRect(&window);
    mini->GetCaptionRect(caption);
    caption.OffsetRect(window.TopLeft());
    return CPoint(caption.left + inset, caption.CenterPoint().y);
}

class CTestDockFrame : public CFrameWnd, public CUIFrameKind
{
public:
    CUIFrameDockManager dockManager;
    UINT popupMessages = 0;
    WPARAM popupWParam = 0;
    LPARAM popupLParam = 0;
    // What the close hooks answer, and how often panes and floating frames
    // asked.
    BOOL allowClose = TRUE;
    int closeRequests = 0;

    CTestDockFrame() { dockManager.AttachToFrame(this); }

    BOOL Make(const CRect& rect)
    {
        if (!Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect))
            return FALSE;
        if (!dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY))
            return FALSE;
        RecalcLayout();
        return TRUE;
    }
    void RecalcLayout(BOOL = TRUE) override { AdjustDockingLayout(nullptr); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU")) {
            popupMessages++;
            popupWParam = wParam;
            popupLParam = lParam;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    // ---- The frames' docking forwarders ----
    BOOL EnableDockingSides(DWORD alignment) { return dockManager.CreateEdgeDockBars(alignment); }
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE)
    {
        return dockManager.RegisterControlBar(bar, addAtTail, FALSE);
    }
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after)
    {
        return dockManager.RegisterControlBarBeside(bar, neighbour, after);
    }
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE)
    {
        dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
    }
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr)
    {
        return dockManager.DockBarToEdge(bar, dockBarId, rect);
    }
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass,
                                      const CUIBaseControlBar* exclude = nullptr)
    {
        return dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, exclude);
    }
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
    {
        return dockManager.HitTestDockEdge(point, alignment, outerEdge);
    }
    CUIBaseControlBar* LookupBar(UINT id) { return dockManager.LookupBarById(id, TRUE); }
    // The docking layout, then the view (if any) in the inner docking area.
    void AdjustDockingLayout(HDWP hdwp = nullptr)
    {
        if (dockManager.arranging)
            return;
        dockManager.ArrangeDockingLayout(hdwp);
        PlaceViewInDockingArea(this, dockManager.clientRect);
    }
    void RelayoutFrame()
    {
        dockManager.RecalcBarLayouts(TRUE);
        PlaceViewInDockingArea(this, dockManager.clientRect);
    }
    BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame) { return dockManager.ClampFloatingFrame(miniFrame); }
    void ShowAllBars(BOOL show)
    {
        dockManager.ShowAllBars(show);
        AdjustDockingLayout(nullptr);
    }
    void SetPreviewMode(BOOL on)
    {
        dockManager.SwitchPreviewMode(on, nullptr);
        AdjustDockingLayout(nullptr);
    }
    BOOL CanCloseMiniFrame(CUIMiniFrameWnd* miniFrame) { return OnCloseMiniFrame(miniFrame); }
    BOOL SaveLayout(LPCSTR profilePath, UINT frameIndex)
    {
        return dockManager.SaveLayoutToRegistry(profilePath, frameIndex);
    }
    BOOL LoadLayout(LPCSTR profilePath, UINT frameIndex)
    {
        return dockManager.LoadLayoutFromRegistry(profilePath, frameIndex);
    }
    void ApplyLayout() { dockManager.ApplyLoadedLayout(); }

    // ---- The questions bars ask of their frame ----
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override { return FALSE; }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton*, CString&) override { return FALSE; }
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu*, UINT) override { return TRUE; }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd*) override
    {
        closeRequests++;
        return allowClose;
    }
    BOOL OnCloseDockingBar(CUIBaseControlBar*) override
    {
        closeRequests++;
        return allowClose;
    }
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace uitest
