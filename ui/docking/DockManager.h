// This dock manager docks bars to the frame's edges with one row per bar,
// computes the client rectangle left for the view, floats bars in mini frames
// and docks them back. Rows are not shared, there are no sliders, auto-hide
// strips or docking panes, and the smart-docking controller never activates.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

#include "ui/docking/SmartDockingController.h"

class CUIBaseControlBar;
class CUIControlBar;
class CUIDockBar;
class CUIDockBarRow;
class CUIMiniFrameWnd;
class CUIFrameDockManager;
class CUICaptionButton;

// The dock manager that every toolkit frame embeds.
class CUIFrameDockManager
{
public:
    CUIFrameDockManager();
    ~CUIFrameDockManager();
    CUIFrameDockManager(const CUIFrameDockManager&) = delete;
    CUIFrameDockManager& operator=(const CUIFrameDockManager&) = delete;

    // Done by the frame before its window is created.
    BOOL Create(CFrameWnd* pFrame);
    CFrameWnd* GetDockSite() const { return frame; }
    // The manager bound to that frame object, or null.
    static CUIFrameDockManager* FromFrame(const CWnd* pFrame);

    // ---- Library-wide docking statics ----
    static void SetGlobalDockingMode(DWORD mode);
    static DWORD GetGlobalDockingMode() { return dockingMode; }
    static int GetDockSensitivity() { return dockSensitivity; }
    static void SetDockSensitivity(int pixels) { dockSensitivity = pixels; }
    static BOOL IsRestoringLayout() { return restoringLayout; }
    static int autoHideButtonOption;
    static int paneCaptionMenuButton;

    void ApplyLoadedLayout();
    void ArrangeDockingLayout(HDWP hdwp = nullptr);
    void BroadcastToMiniFrames(UINT message, WPARAM wParam, LPARAM lParam);
    void ClampFloatingFrame(CUIMiniFrameWnd* pFrame);
    BOOL CreateEdgeDockBars(DWORD alignment);
    BOOL DockBarToEdge(CUIBaseControlBar* pBar, UINT dockBarId = 0, LPCRECT lpRect = nullptr);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* pClass,
                                      const CUIBaseControlBar* pExclude = nullptr);
    CUIDockBar* FindEdgeDockBar(DWORD alignment, BOOL flag = FALSE) const;
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge) const;
    CUIBaseControlBar* LookupBarById(UINT id, BOOL includeFloating = FALSE) const;
    void RecalcBarLayouts(BOOL notify);
    BOOL RegisterControlBar(CUIBaseControlBar* pBar, BOOL addAtTail = TRUE, BOOL autoHideList = FALSE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pNeighbour, BOOL after);
    // The layout of docked panes and sliders is not kept by this manager:
    // saving stores nothing and loading finds nothing usable (FALSE).
    BOOL SaveLayoutToRegistry(LPCSTR profilePath, UINT frameId);
    BOOL LoadLayoutFromRegistry(LPCSTR profilePath, UINT frameId);
    void ShowAllBars(BOOL show);
    void ShowFloatingFramesOnActivation(BOOL show);
    void SwitchPreviewMode(BOOL on, void* previewState = nullptr);
    void UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy, BOOL adjustLayout, BOOL autoHideList = FALSE);

    // The frame's docking layout is adjusted: the frame lays itself out again
    // (its layout calls ArrangeDockingLayout). Nothing while arranging.
    void AdjustDockingLayout(HDWP hdwp = nullptr);
    // Floating frames of this manager, kept by the frames themselves.
    void AddMiniFrame(CUIMiniFrameWnd* pFrame);
    void RemoveMiniFrame(CUIMiniFrameWnd* pFrame);
    const std::vector<CUIMiniFrameWnd*>& GetMiniFrames() const { return miniFrames; }
    const std::vector<CUIBaseControlBar*>& GetBars() const { return bars; }
    CUISmartDockingController* GetSmartDockingController() { return &smartDocking; }

    // Fields the frame base reads.
    BOOL printPreview;
    BOOL allBarsHidden;
    BOOL arranging;
    BOOL inSize;
    CRect clientRect;  // the frame's client area left after the dock bars

private:
    static DWORD dockingMode;
    static int dockSensitivity;
    static BOOL restoringLayout;

    CFrameWnd* frame;
    std::vector<CUIDockBar*> dockBars;  // owned, top, bottom, left, right order of creation
    std::vector<CUIBaseControlBar*> bars;
    std::vector<CUIBaseControlBar*> autoHideBars;
    std::vector<CUIMiniFrameWnd*> miniFrames;
    std::vector<HWND> hiddenByShowAll;
    std::vector<HWND> hiddenByPreview;
    CUISmartDockingController smartDocking;
    BOOL inRecalc;
};
