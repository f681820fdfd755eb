// CUISlider: the thin bar between docked panes that the user drags to share
// space between them. A default slider lies on the inner side of the panes
// docked at one frame edge and owns their CUIBarContainerManager; dragging
// it resizes the whole group. An inner slider separates the two sides of one
// CUIBarContainer node. The slider owns its window, the mouse drag and its
// record in the layout archive; everything it does with panes it asks the
// manager to do. The looks read its current alignment to draw the edge
// facing the frame's middle.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/frame/BaseControlBar.h"

class CArchive;
class CDC;
class CObList;
class CUIBarContainer;
class CUIBarContainerManager;
class CUIDockingControlBar;
class CUIRecentContainerSlot;

// Orientation bits of the slider style, kept together with the window style
// bits the slider was created with.
enum UISliderStyle
{
    UISS_HORZ = 0x1,  // lies between an upper and a lower part, dragged up and down
    UISS_VERT = 0x2,  // lies between a left and a right part, dragged sideways
};

// ---- Pure geometry of the drag (screen coordinates) ----

// The area the outline may occupy: the window rectangle widened by the
// limits across the slider.
CRect CalcSliderDragBounds(const CRect& window, int minOffset, int maxOffset, BOOL horizontal);
// The outline for the cursor: centred on it across the slider, kept inside
// the bounds (keeping the last outline's extent for a vertical slider).
CRect CalcSliderDragRect(CPoint cursor, const CRect& bounds, const CRect& lastRect, int thickness, BOOL horizontal);
// RepositionInRect's split: the slider's strip on the inner edge of rect
// for the alignment, and the rest for the group.
void SplitSliderStrip(const CRect& rect, DWORD alignment, int thickness, CRect& sliderRect, CRect& restRect);

class CUISlider : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUISlider)
public:
    // ownsManager: a default slider, which creates and owns its group's
    // manager. pParentForLoading: the frame the window is created in when
    // the slider is read from the layout archive.
    explicit CUISlider(BOOL ownsManager = FALSE, CWnd* pParentForLoading = nullptr);
    ~CUISlider() override;

    // The class default sliders instantiate for their manager.
    static CRuntimeClass* managerClass;
    // The thickness panes and managers create sliders with.
    static int GetDefaultThickness() { return defaultThickness; }

    // ---- Operations of the base the slider replaces ----
    // Two base values, then the slider's own fields and, for a default
    // slider, its manager's record; see the writer.
    void ArchiveState(CArchive& ar) override;
    BOOL IsHorizontal() const override;
    BOOL IsResizableInLayout() const override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;

    // ---- The slider's own virtual operations, in slot order ----
    virtual void MoveSlider(CSize offset, BOOL ignored = FALSE);
    virtual void AddBar(CUIDockingControlBar* pBar);
    // The pane, or the tabbed pane that now holds it; null when the pane
    // remembers no slot.
    virtual CUIBaseControlBar* AddRecentBar(CUIDockingControlBar* pPane);
    // Next to the existing bar at the alignment, or, with alignment 0 and a
    // slot that names a container, back into that container.
    virtual BOOL InsertBar(CUIDockingControlBar* pNewBar, CUIDockingControlBar* pExistingBar, DWORD alignment,
                           const CUIRecentContainerSlot* pSlot = nullptr);
    virtual BOOL ReplaceBar(CUIDockingControlBar* pOldBar, CUIDockingControlBar* pNewBar);
    virtual void RemoveBar(CUIDockingControlBar* pBar);
    // rect in screen coordinates.
    virtual HDWP RepositionInRect(CRect rect, HDWP hdwp);
    virtual BOOL AddManagerBesideBar(CUIDockingControlBar* pBar, DWORD alignment, CUIBarContainerManager* pOther);
    virtual BOOL AddManager(CUIBarContainerManager* pOther, BOOL registerAtHead);
    virtual BOOL ShowIfNeeded();
    virtual void OnBarShown(CUIDockingControlBar* pBar, BOOL shown);
    virtual BOOL HasFloatableBars() const;
    virtual BOOL FindDropTarget(CWnd* pDragged, CPoint point, CRect& rect, BOOL& asTab,
                                CUIDockingControlBar*& pTarget);
    virtual void CheckEmpty();
    virtual BOOL Create(DWORD style, const CRect& rect, CWnd* pParent, UINT id, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const CRect& rect, CWnd* pParent, UINT id,
                          CCreateContext* pContext = nullptr);
    virtual void StopTracking(BOOL apply);

    // ---- Forwarders to the manager ----
    CUIDockingControlBar* FindBarById(int id) const;
    CUIDockingControlBar* GetFirstBar() const;
    void CollectBarsAndSliders(CObList& bars, CObList& sliders) const;
    // The node holding the bar (first: as its first bar); null when none.
    CUIBarContainer* FindContainerOfBar(const CUIBaseControlBar* pBar, BOOL& first) const;

    // ---- Fields ----
    CUIBarContainerManager* GetContainerManager() const { return manager; }
    void SetContainerManager(CUIBarContainerManager* pManager) { manager = pManager; }
    int GetSliderId() const { return sliderId; }
    // The style it was created with; its visible bit follows the window, as
    // the layout archive stores it.
    DWORD GetSliderStyle() const;
    int GetThickness() const { return thickness; }
    BOOL OwnsManager() const { return ownsManager; }
    BOOL IsAutoHideMode() const { return autoHideMode; }
    void SetAutoHideMode(BOOL on) { autoHideMode = on; }
    BOOL IsDragging() const { return dragging != 0; }
    int GetMinOffset() const { return minOffset; }
    int GetMaxOffset() const { return maxOffset; }
    int GetResizeStep() const { return resizeStep; }
    const CRect& GetDragBounds() const { return dragBounds; }
    const CRect& GetLastDragRect() const { return lastDragRect; }
    CWnd* GetParentForLoading() const { return parentForLoading; }
    void SetParentForLoading(CWnd* pParent) { parentForLoading = pParent; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();

protected:
    DECLARE_MESSAGE_MAP()
    void PostNcDestroy() override;
    // Leaves the frame's dock manager and destroys the window.
    void RemoveAndDestroy();
    // The outline on the screen: last drawn rectangle to the new one (an
    // empty new one erases).
    void DrawOutline(const CRect& newRect, BOOL first);

    int sliderId;
    DWORD sliderStyle;
    int thickness;
    BYTE dragging;
    BOOL ownsManager;
    BOOL autoHideMode;
    int minOffset;
    int maxOffset;
    int resizeStep;
    CRect lastDragRect;
    CRect dragBounds;
    CUIBarContainerManager* manager;
    CWnd* parentForLoading;
    // The object goes with its window; not before the window exists, and not
    // when a failed read destroys the window (the reader deletes it).
    BOOL selfDelete;

    static int defaultThickness;
    static HCURSOR horzCursor;
    static HCURSOR vertCursor;
};
