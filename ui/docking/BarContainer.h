// CUIBarContainer: one node of the binary tree in which the docked panes of
// a group share their space. A node splits its rectangle into a left (or
// top) and a right (or bottom) side around its inner slider; each side holds
// one pane or a child node. The node remembers how its sides shared its
// extent, so that resizing the group and re-docking a pane keep sensible
// proportions. The group's CUIBarContainerManager owns the root.
//
// Remembered placements of panes that left a node hold references to it; a
// node that is collapsed away is kept (not deleted) until the process ends,
// because such a placement may still point at it.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CArchive;
class CWnd;
class CUISlider;
class CUIBarContainerManager;
class CUIBaseControlBar;
class CUIDockingControlBar;
class CUIBaseTabbedBar;

// ---- Pure geometry of the node's layout ----

// The layout along the node's split axis (heights for a horizontal slider,
// widths for a vertical one). total, first, second: the extents of the
// node's current rectangle and of its two sides' current rectangles
// (firstEmpty/secondEmpty: that side's rectangle is empty); firstShare,
// secondShare: the sides' remembered shares; newTotal: the extent the node
// is given.
struct UIContainerResize
{
    int firstExtent;  // the first side's new extent
    int share;        // the first side's share in percent (the second has 100 - share)
    int split;        // the remembered split used, -1 none
};
UIContainerResize CalcContainerResize(int total, int first, BOOL firstEmpty, int second, BOOL secondEmpty,
                                      int firstShare, int secondShare, int newTotal);
// A share of 0 or 100 (or outside) counts as none: 50.
int NormalizeShare(int share);
// ClampOffset's rule: the edge (far side: right or bottom, else left or top)
// of rect moves by (dx, dy); a move that would take an extent below the
// minimum is cut to the room left, keeping its sign.
CSize ClampEdgeOffset(const CRect& rect, CSize minSize, int dx, int dy, BOOL farSide);

class CUIBarContainer : public CObject
{
    DECLARE_DYNCREATE(CUIBarContainer)
public:
    CUIBarContainer();
    CUIBarContainer(CUIBarContainerManager* pManager, CUIDockingControlBar* pFirst, CUIDockingControlBar* pSecond,
                    CUISlider* pSlider);
    ~CUIBarContainer() override;

    // Which side of a node.
    enum Side { LeftSide = 0, RightSide = 1 };
    // What FindNode looks for.
    enum FindKind { FindFirstBar = 0, FindSecondBar = 1, FindSlider = 2, FindNodeItself = 3 };

    // ---- Virtual operations, in slot order ----
    // The node's record in the layout archive (ids, tabbed-pane records,
    // slider record, children).
    void Serialize(CArchive& ar) override;
    virtual void GetWindowRect(CRect& rect, BOOL includeHidden = FALSE) const;
    virtual void GetMinSize(CSize& size) const;
    virtual void GetMinSizeLeft(CSize& size) const;
    virtual void GetMinSizeRight(CSize& size) const;
    virtual int GetResizeStep() const;
    virtual int FillFreedSpace(CUIBaseControlBar* pBar, int done);
    virtual void RemoveBar(CUIBaseControlBar* pBar);
    virtual void RemoveBarFromNode(CUIBaseControlBar* pBar, Side side);
    virtual BOOL IsBarKnownToDockManager(CUIBaseControlBar* pBar) const;
    virtual void MoveTo(int x, int y);

    // ---- Layout ----
    HDWP ResizeContainer(CRect rect, HDWP hdwp, BOOL repaint = FALSE);
    void CalcShare();
    int MoveSliderInNode(int offset, HDWP& hdwp);
    int MoveSplitter(int offset, BOOL xMove, BOOL farSide, BOOL moveSlider, HDWP& hdwp);
    int CalcSideRoom(int offset, CUIDockingControlBar* pBar, CUIBarContainer* pChild, BOOL farSide) const;
    void MoveSideEdge(int offset, CUIDockingControlBar* pBar, CUIBarContainer* pChild, BOOL xMove, BOOL farSide,
                      HDWP& hdwp);
    CSize ClampOffset(int dx, int dy, BOOL farSide) const;
    HDWP ResizeSide(int delta, BOOL leftSide, HDWP hdwp);
    CUIBaseControlBar* RestorePaneIntoSlot(CUIDockingControlBar* pPane);

    // ---- Structure ----
    CUIBarContainer* FindNode(const CObject* pObject, FindKind kind);
    void SetBar(CUIDockingControlBar* pBar, BOOL leftSide);
    void SetChild(CUIBarContainer* pNode, BOOL leftSide);
    BOOL AttachAsSibling(CUIBarContainer* pNode, Side side);
    void SetSlider(CUISlider* pSlider);
    void SetManager(CUIBarContainerManager* pManager, BOOL recursive);
    // Collapses the node when the count falls to 0 or below.
    int AddRef();
    int Release();
    // checkGroup: a node at the top of the group lets the default slider
    // see whether the group is now empty (which may end the group and this
    // node with it).
    void CollapseIfSingle(BOOL checkGroup = TRUE);
    void CollapseEmpty();
    CUIBarContainer* Copy(CUIBarContainer* pNewParent);
    // Clears every bar of the subtree that the manager no longer knows.
    void ForgetDeadBars();
    // Deletes the subtree; a node that a remembered placement still refers
    // to is emptied and kept with the released nodes instead.
    static void DestroyTree(CUIBarContainer* pNode);

    // ---- Queries ----
    BOOL IsEmpty() const;
    BOOL HasVisibleBars() const;
    BOOL IsLeftEmpty(BOOL includeHidden = FALSE) const;
    BOOL IsRightEmpty(BOOL includeHidden = FALSE) const;
    void UpdateSliderVisibility();
    BOOL IsHorizontal() const;
    int CountNodes() const;
    int TotalReferences() const;
    // Does a bar (or, for a child, any bar below it) take part in the layout.
    BOOL BarCounts(const CUIBaseControlBar* pBar) const;
    BOOL ChildCounts(const CUIBarContainer* pChild) const;
    // The rectangle of one side: its bar's window or its child's rectangle.
    CRect GetSideRect(BOOL leftSide, BOOL includeHidden = FALSE) const;

    // ---- After loading ----
    BOOL AssignLoadedBar(int id, CUIDockingControlBar* pBar);
    CUIDockingControlBar* FindBarByTabId(int id) const;
    const std::vector<int>* GetTabIds(const CUIBaseControlBar* pBar) const;

    // ---- Fields ----
    CUIDockingControlBar* GetFirstBar() const { return firstBar; }
    CUIDockingControlBar* GetSecondBar() const { return secondBar; }
    CUIDockingControlBar* GetBar(BOOL leftSide) const { return leftSide ? firstBar : secondBar; }
    CUIBarContainer* GetLeftChild() const { return leftChild; }
    CUIBarContainer* GetRightChild() const { return rightChild; }
    CUIBarContainer* GetChild(BOOL leftSide) const { return leftSide ? leftChild : rightChild; }
    CUIBarContainer* GetParentNode() const { return parent; }
    CUISlider* GetSlider() const { return slider; }
    CUIBarContainerManager* GetManager() const { return manager; }
    int GetShare() const { return share; }
    void SetShare(int percent) { share = percent; }
    void SetHorizontal(BOOL horizontal) { horizontalFlag = horizontal; }
    int GetRefCount() const { return refCount; }
    BOOL IsReleased() const { return released; }
    BOOL IsBeingDeleted() const { return beingDeleted; }
    DWORD GetSavedSliderStyle() const { return savedSliderStyle; }
    const CRect& GetSavedSliderRect() const { return savedSliderRect; }
    int GetLoadedBarId(BOOL leftSide) const { return leftSide ? loadedFirstId : loadedSecondId; }
    int GetLoadedSliderId() const { return loadedSliderId; }
    // The nodes collapsed away so far in this process.
    static int CountReleasedNodes();

protected:
    // A part that counts for the layout: bar or child on one side.
    BOOL SideCounts(BOOL leftSide, BOOL includeHidden) const;
    BOOL IsAutoHideMode() const;
    BOOL IsRightToLeft() const;
    CWnd* GetFrame() const;
    CSize PartMinSize(BOOL leftSide, BOOL onlyCounting) const;
    int GetSideShare(BOOL leftSide) const;
    void SetSideShare(BOOL leftSide, int percent);
    void MoveSide(BOOL leftSide, const CRect& rect, HDWP& hdwp, BOOL repaint);
    // MoveSplitter with the offset already in screen direction.
    int MoveSplitterInScreenDirection(int offset, BOOL xMove, BOOL farSide, BOOL moveSlider, HDWP& hdwp);
    void SerializeSide(CArchive& ar, BOOL leftSide);
    void WriteTabbedPaneRecord(CArchive& ar, CUIBaseTabbedBar* pTabbed);
    CUIDockingControlBar* ReadTabbedPaneRecord(CArchive& ar, std::vector<int>& tabIds);
    void ReleaseNode();

    CUIDockingControlBar* firstBar;
    CUIDockingControlBar* secondBar;
    CUISlider* slider;
    CUIBarContainer* leftChild;
    CUIBarContainer* rightChild;
    CUIBarContainer* parent;
    CUIBarContainerManager* manager;
    int share;
    BOOL horizontalFlag;
    int refCount;
    DWORD savedSliderStyle;
    CRect savedSliderRect;
    int loadedFirstId;
    int loadedSecondId;
    int loadedSliderId;
    std::vector<int> firstTabIds;
    std::vector<int> secondTabIds;
    CRect unusedRect;
    BOOL unusedFlag;
    BOOL released;
    BOOL beingDeleted;
};
