// CUIBarContainerManager: the owner and public face of one group of docked
// panes (the group at one frame edge, owned by that edge's default slider,
// or the group inside a multi-pane floating frame). It holds the root of
// the group's CUIBarContainer tree, the list of the group's panes and the
// list of its inner sliders; it inserts, removes and replaces panes, merges
// the group of another manager, answers the sliders' drag limits, lays the
// group out, hit-tests it for docking and keeps the group's part of the
// layout archive.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Collections.h"
#include "framework/Geometry.h"

class CArchive;
class CWnd;
class CUISlider;
class CUIBarContainer;
class CUIBaseControlBar;
class CUIDockingControlBar;
class CUIFrameDockManager;

// ---- Pure geometry ----

// The drag limits of an inner slider (offsets from the slider's position):
// node, slider in screen coordinates, minLeft/minRight the two sides'
// minimum sizes.
void CalcInnerSliderLimits(const CRect& node, CSize minLeft, CSize minRight, const CRect& slider, BOOL horizontal,
                           int& minimum, int& maximum);
// The drag limits of a default slider: root the group's rectangle, rootMin
// its minimum size, innerArea the dock manager's inner docking area (all
// screen coordinates), viewMin the least room the frame's view asks for
// there, alignment the group's side.
void CalcDefaultSliderLimits(const CRect& root, CSize rootMin, const CRect& innerArea, CSize viewMin,
                             const CRect& slider, DWORD alignment, int& minimum, int& maximum);
// The group's rectangle after its default slider moved by offset: the edge
// that the alignment faces moves, the extent kept at least the minimum.
CRect MoveGroupEdge(const CRect& root, CSize minSize, DWORD alignment, int offset, BOOL rightToLeft);
// Where a pane that returns to the list goes: the index in currentList
// after which it is inserted, -1 for the head. remembered: the handles the
// list held when the pane left; self: the pane's own handle.
int FindReturnPosition(const std::vector<HWND>& remembered, HWND self, const std::vector<HWND>& currentList);

class CUIBarContainerManager : public CObject
{
    DECLARE_DYNCREATE(CUIBarContainerManager)
public:
    CUIBarContainerManager();
    ~CUIBarContainerManager() override;

    // The thickness of the inner sliders the manager creates, and the gap a
    // default slider keeps from the inner docking area.
    static const int kSliderThickness = 4;

    // ---- Virtual operations, in slot order ----
    // The manager's record: the root's record, the count and the pane
    // entries (window ids; -1 and the first tab's id for a tabbed pane
    // without an id of its own).
    void Serialize(CArchive& ar) override;
    virtual BOOL Create(CWnd* pFrame, CUISlider* pDefaultSlider, CRuntimeClass* pContainerClass = nullptr);
    virtual BOOL AddManagerBesideBar(CUIDockingControlBar* pBar, DWORD alignment, CUIBarContainerManager* pOther,
                                     BOOL copy);
    virtual BOOL AddManager(CUIBarContainerManager* pOther, BOOL registerAtHead);
    virtual BOOL AttachManagerAsTabs(CUIDockingControlBar* pTarget, CUIBarContainerManager* pOther);
    virtual void AddBar(CUIDockingControlBar* pBar);
    // The pane, or the tabbed pane that now holds it; null when it could
    // not be put back.
    virtual CUIBaseControlBar* InsertBarIntoRecentSlot(CUIDockingControlBar* pPane, CUIBarContainer* pNode);
    virtual BOOL InsertBarBeside(CUIDockingControlBar* pNewBar, CUIDockingControlBar* pExistingBar, DWORD alignment);
    virtual int OnSliderMoved(CUISlider* pSlider, int offset, HDWP& hdwp);
    virtual void GetRootRect(CRect& rect) const;
    virtual void GetUncoveredRect(CRect& rect) const;
    virtual BOOL RemoveBar(CUIBaseControlBar* pBar);
    virtual HDWP ResizeBarContainers(CRect rect, HDWP hdwp);
    // side: 1 and 2 move horizontally (left, right), others vertically.
    virtual int ResizeFromEdge(int side, BOOL grow, int amount, HDWP& hdwp);
    virtual BOOL ReplaceBar(CUIDockingControlBar* pOldBar, CUIDockingControlBar* pNewBar);
    virtual void GetSliderLimits(CUISlider* pSlider, int& minimum, int& maximum, int& step) const;
    virtual BOOL RefreshSliders();
    virtual BOOL HasVisibleBars() const;
    virtual void GetMinSize(CSize& size) const;
    virtual int CountVisibleBars() const;
    virtual void EnableCaptions(BOOL enable);
    virtual void HideAll();
    virtual BOOL HasFloatableBars() const;
    virtual BOOL IsResizableInLayout() const;
    virtual CUIDockingControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exactOnly, BOOL& tabArea,
                                                 BOOL& caption);
    virtual BOOL HitTestSingleBarCaption(CPoint point, CUIDockingControlBar*& pBar);
    virtual CUIDockingControlBar* GetFirstBar() const;
    virtual CWnd* GetDockSite() const;
    virtual CUIDockingControlBar* GetFirstVisibleBar() const;
    virtual BOOL AllBarsCanBeTabbed() const;
    virtual void SetResizeMode(BOOL on);
    virtual void RemoveSlider(CUISlider* pSlider);
    virtual BOOL ReservedQuery() const;
    virtual CUIBarContainer* FindContainerOfBar(const CUIBaseControlBar* pBar, BOOL& first) const;

    // ---- Other operations ----
    CUISlider* CreateSlider(CRect rect, DWORD style, int id = -1);
    BOOL InsertBesideContainer(CUIDockingControlBar* pBar, CUIBarContainer* pNode, DWORD alignment);
    // Splits the existing part (client coordinates) for a new part beside it
    // at the alignment: the new part gets min(half the existing extent, its
    // own extent), a slider of kSliderThickness follows, the existing part
    // keeps the rest. newRect comes in with the new part's size.
    static void CalcSplitRects(CRect& existingRect, CRect& newRect, CRect& sliderRect, DWORD& sliderStyle,
                               DWORD alignment, CSize newMinSize);
    CUIDockingControlBar* FindBarById(int id) const;
    BOOL IsEmpty() const;
    int CountNodes() const;
    int TotalReferences() const;
    void CollectVisible(CObList& panes, CObList& sliders) const;
    void RemoveVisible();
    void CheckDefaultSlider();
    // A group laid out past where its default slider may be dragged towards
    // the view (a layout restored from a larger screen, or damaged) is
    // brought back to that limit, as a drag there would leave it.
    void KeepViewRoom();
    void ForgetDeadBars();
    BOOL KnowsBar(CUIBaseControlBar* pBar);
    // A new node of the container class (or a plain CUIBarContainer) of
    // this manager.
    CUIBarContainer* NewContainer() const;
    // Appends a pane to the bar list (nothing when it is listed already).
    void AppendBar(CUIDockingControlBar* pBar);
    // A slider read with a node record joins the slider list.
    void AdoptLoadedSlider(CUISlider* pSlider);
    // A tabbed pane a node record created. Until the dock manager lists it,
    // it belongs to the load and goes with DestroyLoadedWindows or with
    // this manager.
    void NoteLoadedTabbedPane(CUIDockingControlBar* pPane);
    // Destroys the windows that have no use without the group: every inner
    // slider, and the tabbed panes a read made that no dock manager lists
    // yet (a failed read, or a layout never applied).
    void DestroyLoadedWindows();

    // ---- Slider ids (process-wide) ----
    // The largest id a slider may have; the archive rejects larger ones.
    static const int kMaxSliderId = 0x3FFFFFFF;
    static int GetNextSliderId() { return nextSliderId; }
    // Takes the next free id.
    static int TakeSliderId();
    // An id in use (created or loaded) keeps the next free id past it.
    static void NoteSliderId(int id);
    // Whether an archived slider id is acceptable: -1 or 0..kMaxSliderId.
    static BOOL IsValidSliderId(int id);

    // ---- Fields ----
    CUIBarContainer* GetRoot() const { return root; }
    CUISlider* GetDefaultSlider() const { return defaultSlider; }
    const CObList& GetBarList() const { return bars; }
    const CObList& GetSliderList() const { return sliders; }
    BOOL OwnsTree() const { return ownsTree; }
    void SetOwnsTree(BOOL owns) { ownsTree = owns; }
    CRuntimeClass* GetContainerClass() const { return containerClass; }
    BOOL IsResizing() const { return resizing; }
    // The group's default slider is in auto-hide mode: hidden parts count.
    BOOL IsAutoHideMode() const;
    // The group lives in a floating frame (its frame is a mini frame).
    BOOL IsInMiniFrame() const;
    BOOL IsRightToLeft() const;
    // The panes of the bar list, in order.
    std::vector<CUIDockingControlBar*> GetBars() const;

protected:
    void UpdateAfterMerge();
    CUIBarContainer* FindNodeOfSlider(CUISlider* pSlider) const;
    void InsertInBarList(CUIDockingControlBar* pBar, CUIDockingControlBar* pNeighbour, BOOL after);
    void ReadPaneEntries(CArchive& ar, CUIFrameDockManager* pDockManager);

    CObList bars;
    CObList sliders;
    CUIBarContainer* root;
    CRuntimeClass* containerClass;
    CUISlider* defaultSlider;
    BOOL ownsTree;
    CWnd* frame;
    BOOL resizing;
    std::vector<HWND> loadedTabbedPanes;

    static int nextSliderId;
};
