// CUIFrameDockManager: the docking core of one frame window. It owns no
// windows; it keeps ordered lists of the windows that take part in docking
// (edge dock bars, bars laid out by the frame, docking panes and sliders, the
// sliders of auto-hidden panes, floating frames) and decides where they go.
// Every layout pass lets each visible registered bar cut a strip off the
// frame's client area in list order; what is left is the outer docking area
// (inside the last edge dock bar) and the inner docking area (the view's).
//
// The hit tests and drop-target decisions made while bars and floating
// frames are dragged live in DockManagerHitTest.cpp; saving and restoring the
// layout in DockManagerLayout.cpp.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Frame.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/docking/AutoHideRecord.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/frame/BaseControlBar.h"

class CArchive;
class CUIControlBar;
class CUIDockBar;
class CUIMiniFrameWnd;
class CUISlider;
class CUIAutoHideToolBar;
class CUIAutoHideDockBar;
class CUIDockingControlBar;

// The control ids of the four edge dock bars.
enum UIDockBarId
{
    UI_IDW_DOCKBAR_TOP = 59419,
    UI_IDW_DOCKBAR_LEFT = 59420,
    UI_IDW_DOCKBAR_RIGHT = 59421,
    UI_IDW_DOCKBAR_BOTTOM = 59422,
};

// Drop kinds of the drop-target search.
enum UIDropKind
{
    UIDROP_NONE = 0,
    UIDROP_DOCK_BAR = 1,  // into a dock bar (toolbars)
    UIDROP_BESIDE = 2,    // beside the target pane, or at a frame edge without one
    UIDROP_TAB = 3,       // as a tab of the target
};

// A millisecond tick source; the hover-to-dock wait reads it.
typedef DWORD (*UIDockClock)();

// One entry of a layout pass, as the strip cutting sees it: the bar's window
// rectangle and layout size, its side, and whether it is cut to the rest.
struct UIDockStrip
{
    CRect window;        // screen
    CSize layoutSize;    // CalcLayoutSize (not stretched, its orientation)
    DWORD alignment;     // 0xF000 bits
    BOOL horizontal;
    BOOL clip;           // docking panes are cut to the rest, toolbars never
    BOOL skip;           // hidden or placed by its slider: takes no strip
    BOOL isDockBar;      // marks where the outer docking area is taken
    CRect placed;        // out: the strip given to the bar (screen)
};

// The areas a layout pass leaves (screen coordinates).
struct UIDockAreas
{
    CRect outer;
    CRect inner;
};

// The hover wait of a floating frame over a docking target.
struct UIDockHover
{
    CWnd* target = nullptr;              // the drop target of the last move step
    CUIMiniFrameWnd* frameTarget = nullptr;  // a multi-pane frame hovered over
    DWORD start = 0;                     // tick when the current target was first seen
    int dropKind = UIDROP_NONE;
};

class CUIFrameDockManager : public CObject
{
public:
    CUIFrameDockManager();
    ~CUIFrameDockManager() override;
    CUIFrameDockManager(const CUIFrameDockManager&) = delete;
    CUIFrameDockManager& operator=(const CUIFrameDockManager&) = delete;

    // ---- Virtual operations, in slot order ----
    // The layout archive; DockManagerLayout.cpp.
    void Serialize(CArchive& ar) override { SerializeLayout(ar); }
    virtual CUIBaseControlBar* FindDockTargetAtPoint(CPoint point, int sensitivity, DWORD& side,
                                                     CRuntimeClass* pClass = nullptr,
                                                     const CUIBaseControlBar* pExclude = nullptr);
    virtual CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact,
                                              CRuntimeClass* pClass = nullptr, BOOL visibleOnly = FALSE,
                                              const CUIBaseControlBar* pExclude = nullptr);
    virtual CUIMiniFrameWnd* FindMiniFrameAtPoint(CPoint point, const CWnd* pExclude = nullptr,
                                                  BOOL multiPaneOnly = FALSE);
    // 0 none, 2 beside the target (or at a frame edge without one), 3 as a tab.
    virtual int DetermineDropTarget(CPoint point, int sensitivity, DWORD allowedAlignments,
                                    CUIBaseControlBar*& pTarget, const CWnd* pDragged,
                                    const CUIBaseControlBar* pExclude);
    virtual BOOL RegisterMiniFrame(CUIMiniFrameWnd* pFrame);
    virtual BOOL UnregisterMiniFrame(CUIMiniFrameWnd* pFrame);
    virtual CUIBaseControlBar* LookupBarById(UINT id, BOOL includeFloating = FALSE) const;
    virtual CUIDockBar* FindEdgeDockBar(DWORD alignment, BOOL fromFront = FALSE) const;
    virtual CUIDockBar* FindDockBarOfBar(const CUIBaseControlBar* pBar) const;
    virtual void RelayoutAllDockBars();
    virtual void RecalcBarLayouts(BOOL notify = TRUE);
    virtual void ArrangeDockingLayout(HDWP hdwp = nullptr);
    // FALSE when the frame was docked and no longer exists, else the answer
    // of the drop (non-zero).
    virtual BOOL ClampFloatingFrame(CUIMiniFrameWnd* pFrame);
    virtual void RefreshAllFrames();
    virtual BOOL SaveLayoutToRegistry(LPCSTR profilePath, UINT frameIndex);
    virtual BOOL LoadLayoutFromRegistry(LPCSTR profilePath, UINT frameIndex);
    virtual void ApplyLoadedLayout();
    virtual BOOL ShowAllBars(BOOL show);
    virtual void ShowFloatingFramesOnActivation(BOOL show);
    // rect: frame client coordinates; TRUE when it was cut.
    virtual BOOL LimitBarToFramePercent(CRect& rect, DWORD alignment) const;

    // ---- Non-virtual operations ----
    BOOL AttachToFrame(CFrameWnd* pFrame);
    BOOL CreateEdgeDockBars(DWORD edges);
    BOOL CreateEdgeDockBar(DWORD alignment, CRuntimeClass* pClass, CUIDockBar*& pDockBar);
    BOOL RegisterControlBar(CUIBaseControlBar* pBar, BOOL atTail = TRUE, BOOL autoHide = FALSE,
                            BOOL beforeFirstFloatable = FALSE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pListed, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy, BOOL relayout, BOOL autoHide = FALSE);
    BOOL HitTestDockEdge(CPoint point, DWORD& side, BOOL& outer) const;
    BOOL DockBarToEdge(CUIBaseControlBar* pBar, UINT dockBarId = 0, LPCRECT lpRect = nullptr);
    // The drop rectangle shown while a window is dragged (screen); empty
    // when it would not dock. A multi-pane frame or a pane group under the
    // point names the pane the window would join (pTarget) and whether it
    // would become its tab.
    void CalcDockPreviewRect(CWnd* pDragged, CPoint point, CRect& rect, CUIBaseControlBar*& pTarget, BOOL& tab);
    void BringBarsToTop(DWORD alignment = 0, BOOL skipLeadingControlBars = FALSE);
    static void PlaceBarInRest(const CRect& rest, CRect& bar, DWORD alignment, BOOL horizontal, BOOL clip);
    void SwitchPreviewMode(BOOL entering, void* previewState = nullptr);
    void HideBarsOf(const std::vector<CUIBaseControlBar*>& list);
    BOOL BroadcastToMiniFrames(UINT message, WPARAM wParam, LPARAM lParam);
    void LockUpdate(BOOL lock);
    void SortMiniFramesByZOrder();
    static void SetGlobalDockingMode(DWORD mode);
    // ---- Auto-hide; DockManagerAutoHide.cpp ----
    // Puts the pane's button on a strip (pStrip, or a new one docked on the
    // auto-hide dock bar of the pane's side); null without such a dock bar.
    CUIAutoHideToolBar* AutoHideBar(CUIDockingControlBar* pPane, CUIAutoHideToolBar* pStrip);
    // Every visible auto-hidden pane but pExcept slides out.
    void SlideAutoHidePanes(CUIDockingControlBar* pExcept, BOOL noAnimation);
    // Places an auto-hidden pane's slider (and the pane) against the outer
    // docking area.
    void AlignAutoHideBar(CUISlider* pSlider, BOOL useLayoutSize);
    // Sets the corner offsets of pDockBar against the other auto-hide dock bars.
    void AlignAutoHideDockBar(CUIAutoHideDockBar* pDockBar);
    // Offers auto-hide on the sides (0x1000 left, 0x2000 top, 0x4000 right,
    // 0x8000 bottom): one CUIAutoHideDockBar per side not yet offered.
    BOOL EnableAutoHideSides(DWORD sides);
    DWORD GetAutoHideSides() const { return autoHideSides; }
    // The auto-hide steps at the end of a layout pass.
    void ArrangeAutoHideAfterLayout(const CRect& previousOuter);
    // The smart-docking controller, rebuilt after the look's colours changed.
    CUISmartDockingController* GetSmartDockingController();
    // The markers count as active while the controller is created and shown.
    BOOL IsSmartDockingActive() const;

    // The frame's own docking re-layout, whichever frame kind it is (a plain
    // frame re-lays out through the framework).
    void AdjustDockingLayout(HDWP hdwp = nullptr);

    // ---- Pure steps of the layout pass and the hit tests ----
    // The list position after which the outer docking area is taken: right
    // after the last dock bar other than the first entry; the end without one.
    static size_t FindOuterAreaMarker(const std::vector<UIDockStrip>& strips);
    // Cuts the strips off the client rectangle (screen) in order and fills
    // their placed rectangles; returns the areas left. allBarsHidden: the
    // outer area is the inner one.
    static UIDockAreas CutDockingStrips(const CRect& client, std::vector<UIDockStrip>& strips,
                                        BOOL allBarsHidden);
    // The edge preview: area with the dragged window's extent on the side.
    static CRect CalcEdgePreviewRect(const CRect& area, DWORD side, CSize window, BOOL rightToLeft);
    // The share limit against an inner docking area of that size.
    static BOOL LimitRectToShare(CRect& rect, DWORD alignment, CSize inner, int percent, BOOL rightToLeft);
    // One step of the hover wait: TRUE when the delay has passed for this
    // target and kind; a new target or kind restarts the wait (restarted).
    static BOOL StepHoverWait(UIDockHover& hover, CWnd* target, int dropKind, DWORD delay, DWORD now,
                              BOOL& restarted);

    // ---- Library-wide docking statics ----
    static DWORD GetGlobalDockingMode() { return dockingMode; }
    static int GetDockSensitivity() { return dockSensitivity; }
    static void SetDockSensitivity(int pixels) { dockSensitivity = pixels; }
    // Set while a loaded layout is applied.
    static BOOL IsRestoringLayout() { return restoringLayout; }
    static int GetDefaultSlideStyle() { return defaultSlideStyle; }
    static LPCSTR GetDockManagersSection() { return dockManagersSection; }
    static const DWORD kHoverDelayDockBar = 200;
    static const DWORD kHoverDelayPane = 220;
    // The tick the hover wait reads (GetTickCount unless replaced; null
    // restores it).
    static void SetHoverClock(UIDockClock clock);
    static DWORD HoverNow();
    static int autoHideButtonOption;
    static int paneCaptionMenuButton;

    // ---- Lookups ----
    // The manager attached to that frame object, or null.
    static CUIFrameDockManager* FromFrame(const CWnd* pFrame);
    CFrameWnd* GetDockSite() const { return frame; }
    const std::vector<CUIBaseControlBar*>& GetBars() const { return bars; }
    const std::vector<CUIBaseControlBar*>& GetAutoHideSliders() const { return autoHideSliders; }
    const std::vector<CUIMiniFrameWnd*>& GetMiniFrames() const { return miniFrames; }
    const CRect& GetInnerDockingArea() const { return clientRect; }
    const CRect& GetOuterDockingArea() const { return outerDockingArea; }
    DWORD GetEnabledEdges() const { return enabledEdges; }
    const UIDockHover& GetHoverState() const { return hover; }
    BOOL IsEnabled() const { return enabled; }
    void SetEnabled(BOOL value) { enabled = value; }
    BOOL IsUpdateLocked() const { return updateLocked; }
    BOOL HasLoadFailed() const { return loadFailed; }

    // ---- Fields the frames read ----
    BOOL printPreview;   // the frame is in print preview
    BOOL allBarsHidden;  // ShowAllBars (hide) is in force
    BOOL arranging;      // a layout pass runs
    BOOL inSize;         // the frame handles WM_SIZE; no recalculation meanwhile
    // Set on the container's frame while an object is active in place in it:
    // the docking area leaves the lowest containerMargin pixels free.
    BOOL inPlaceContainer = FALSE;
    static const int containerMargin = 20;
    CRect clientRect;    // the inner docking area (frame client coordinates): the view's place

private:
    // Writes or reads the docking layout; DockManagerLayout.cpp. A read with
    // wholeArchive set takes bytes left after the layout as damage too.
    void SerializeLayout(CArchive& ar, BOOL wholeArchive = FALSE);

    static DWORD dockingMode;
    static int dockSensitivity;
    static BOOL restoringLayout;
    static int defaultSlideStyle;
    static const char* const dockManagersSection;
    static UIDockClock hoverClock;

    BOOL enabled;
    BOOL updateLocked;
    std::vector<CUIBaseControlBar*> bars;             // layout order, not owned
    std::vector<CUIBaseControlBar*> autoHideSliders;  // not owned
    std::vector<CUIBaseControlBar*> loadedBars;       // panes and sliders read by the layout reader
    std::vector<CUIBaseControlBar*> loadedTabbedBars;
    std::vector<CUIMiniFrameWnd*> loadedMiniFrames;
    std::vector<AutoHideRecord> autoHideRecords;
    std::vector<CUIMiniFrameWnd*> miniFrames;         // not owned
    CFrameWnd* frame;
    CRect outerDockingArea;                           // frame client coordinates
    DWORD enabledEdges;
    UIDockHover hover;
    std::vector<HWND> hiddenBars;                     // shown again by ShowAllBars / preview
    BOOL inRecalc;
    BOOL loadFailed;
    std::vector<HWND> hiddenFloatingFrames;
    CUISmartDockingController* smartDocking;          // owned
    DWORD autoHideSides = 0;                          // sides offering auto-hide
};
