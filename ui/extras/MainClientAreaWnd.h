// The client area of the toolkit's multiple-document frame. It subclasses the
// system MDI client and shows the document windows in one of three ways:
// plain MDI windows with captions; document tabs (one strip above or below
// the client, every document without caption filling the client); or tab
// groups (several strips side by side or stacked, each with a subset of the
// documents; tabs are dragged between groups or into a new group, and the
// border between two groups is dragged to resize them).
//
// Files: MainClientAreaWnd.cpp (modes, tabs, placement, menus),
// MainClientAreaGroups.cpp (tab groups and their drags),
// MainClientAreaLayout.cpp (the window-free arithmetic declared below),
// MainClientAreaState.cpp (the saved arrangement).
#pragma once

#include <windows.h>
#include <cstdint>
#include <map>
#include <vector>
#include "framework/Controls.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/looks/TabWnd.h"

class CArchive;
class CUIMDIChildWnd;
class CUIMDIFrameWnd;

// The options of the document tabs, stored in this order (fixed-width: they
// go into the saved arrangement field by field).
struct UIMDITabOptions
{
    int32_t location = 1;       // 1 tabs at the top, 0 at the bottom
    int32_t style = 3;          // a flat style of the tab window
    int32_t tabIcons = 0;       // each document's small icon on its tab
    int32_t closeButton = 1;    // the strip has its close button
    int32_t autoColors = 0;     // automatic tab colours
    int32_t openFilesList = 0;  // the right scroll button lists all documents
    int32_t tabsMovable = 1;    // tabs are reordered by dragging
    int32_t borderSize = -1;    // -1: the current look's MDI tab border size
};

// ---- Window-free arithmetic of the tab groups ----

// Orientation of the groups.
enum UIMDIGroupOrientation
{
    UIMDI_GROUPS_UNSPLIT = 0,
    UIMDI_GROUPS_SIDE_BY_SIDE = 1,  // vertical borders
    UIMDI_GROUPS_STACKED = 2,       // horizontal borders
};

// One group's place along the split direction after a layout.
struct UIGroupSpan
{
    int position;
    int size;
};

// Shares the free room (available - sum of the sizes) among the groups.
// Each group grows by the same step; a remainder that does not divide is
// carried in *carry from layout to layout until it reaches the number of
// groups, when every group takes one pixel more (or less) and the carry
// starts again from 0. The last group ends exactly at available.
std::vector<UIGroupSpan> ShareGroupSpace(const std::vector<int>& sizes, int available, int32_t* carry);

// Where a dragged tab would go, from the cursor over a group.
struct UITabDropZone
{
    BOOL inZone = FALSE;        // the cursor is in the new-group zone
    BOOL sideBySide = FALSE;    // the zone runs along the right edge
    CRect zone{0, 0, 0, 0};     // the zone (screen)
    CRect newGroup{0, 0, 0, 0}; // the half a new group would take (screen)
};

// The new-group zone of a group (window rectangle, screen) for a cursor
// (screen): along the right edge side by side, or with no orientation yet
// when the cursor is nearer the right edge than the bottom; else along the
// bottom.
UITabDropZone ChooseTabDropZone(const CRect& group, CPoint cursor, int orientation, int zoneWidth);

// What a drag over a group shows (screen rectangles).
struct UITabDropInput
{
    CRect group{0, 0, 0, 0};    // window rectangle of the group under the cursor
    CRect tabArea{0, 0, 0, 0};  // its tab area
    BOOL ownGroup = FALSE;      // it is the dragging group
    int ownTabCount = 0;        // tabs of the dragging group
    int orientation = 0;
    int zoneWidth = 40;
};

// The feedback rectangle (empty: none) of a cursor over a group and the
// direction of the new group it stands for.
CRect ChooseTabDropFeedback(const UITabDropInput& input, CPoint cursor, BOOL* newGroupVertical);

// The capabilities of the group holding the active document for the tab
// context menu: 1 a side-by-side group may be made, 2 a stacked one, 4 a
// previous group exists, 8 a next one. index -1: no such group.
int GroupCapabilities(int index, int groupCount, int tabCount, int orientation);

// The tab that WM_MDINEXT moves to over groups of these tab counts (one
// entry for the single strip). Steps back with previous; wraps into the
// previous or next group, and from the last group to the first.
void NextTabAcrossGroups(const std::vector<int>& tabCounts, int group, int tab, BOOL previous, int* newGroup,
                         int* newTab);

// The two rectangles after a group (target, screen) gives room to a new
// group (newRect, screen): side by side the target loses the new width on
// its right; stacked it loses the new height at its bottom.
void SplitGroupRects(const CRect& target, const CRect& newRect, BOOL sideBySide, CRect* targetOut, CRect* newOut);

// ---- The client area ----

class CUIMainClientAreaWnd : public CWnd
{
    DECLARE_DYNAMIC(CUIMainClientAreaWnd)
public:
    CUIMainClientAreaWnd();
    ~CUIMainClientAreaWnd() override;

    // ---- Modes ----
    void SetDocumentTabsMode(BOOL on, const UIMDITabOptions& options);
    void SetTabGroupsMode(BOOL on, const UIMDITabOptions& options);
    BOOL IsDocumentTabsMode() const { return tabsMode; }
    BOOL IsTabGroupsMode() const { return groupsMode; }
    BOOL IsStripShown() const { return stripShown; }
    // Print preview hides the strip and shows it again.
    void SetStripShown(BOOL shown) { stripShown = shown; }
    const UIMDITabOptions& GetTabOptions() const { return tabOptions; }

    // ---- Tabs in step with the children ----
    void UpdateDocumentTabs(BOOL ensureVisible);
    void UpdateTabGroups(BOOL ensureVisible);
    void SelectChildTab(HWND child);
    // WM_CLOSE to the documents of the group (from the last tab to the
    // first), or of the whole client with null.
    void CloseChildren(CUITabWnd* group);

    // ---- Groups ----
    int GetGroupCapabilities() const;
    BOOL IsTabGroup(const CWnd* window) const;
    // The strip (new when null) created and set up for document tabs; null
    // when it cannot be made (one made here is then deleted).
    virtual CUITabWnd* CreateTabStrip(CUITabWnd* strip);
    // A new group beside target taking rect (screen); null when target is
    // not a group.
    CUITabWnd* InsertGroupBeside(CUITabWnd* target, const CRect& rect, BOOL sideBySide);
    // Unlists and hides the group; its neighbour takes its room. The group
    // window itself stays.
    void RemoveTabGroup(CUITabWnd* group);
    // Unlists a group without moving the others, then destroys and deletes
    // it with its image list.
    void DestroyTabGroup(CUITabWnd* group);
    // An emptied group: removed, then destroyed and deleted unless its own
    // tab drag is still running (the tab window then deletes itself).
    void DiscardEmptyGroup(CUITabWnd* group);
    // Places the groups in rect (client area parent's coordinates).
    void LayoutTabGroups(const CRect& rect);
    // Moves a tab (-1: the current one) from one group to another.
    void MoveTabToGroup(CUITabWnd* source, CUITabWnd* target, int index);
    // Every document window of the group fills its document area.
    void PlaceGroupWindows(CUITabWnd* group);

    // ---- Queries ----
    CUITabWnd* GetDocumentStrip() { return &documentStrip; }
    const std::vector<CUITabWnd*>& GetTabGroups() const { return tabGroups; }
    int GetGroupIndex(const CUITabWnd* group) const;
    CUITabWnd* FindGroupOfActiveChild() const;
    CUITabWnd* GetActiveGroup() const { return activeGroup; }
    CUITabWnd* GetNextGroup(const CUITabWnd* group) const;
    CUITabWnd* GroupFromScreenPoint(CPoint point) const;
    HIMAGELIST GetGroupImageList(const CUITabWnd* group) const;
    HIMAGELIST GetStripImageList() const { return stripImages.GetSafeHandle(); }
    int GetOrientation() const { return orientation; }
    int32_t GetLayoutCarry() const { return layoutCarry; }
    const CRect& GetDropFeedback() const { return dropFeedback; }
    BOOL IsNewGroupVertical() const { return newGroupVertical; }
    BOOL IsLoading() const { return loading; }
    // The drag cursor last set over the client: 17047, 17048 or 0 (arrow).
    UINT GetDragCursorId() const { return dragCursorId; }

    // Places the strip, the groups and the documents in rect (the frame's
    // client coordinates), given by the frame's layout.
    virtual void CalcWindowRect(LPRECT rect, UINT adjustType = 0);

    // ---- The saved arrangement ----
    void Serialize(CArchive& ar) override;
    BOOL SaveState(LPCSTR profileName, int stateId);
    BOOL LoadState(LPCSTR profileName, int stateId);

    // The toolkit child of a window, or null.
    static CUIMDIChildWnd* ToolkitChild(HWND hWnd);

protected:
    DECLARE_MESSAGE_MAP()

    void PreSubclassWindow() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnStyleChanging(int styleType, LPSTYLESTRUCT style);
    afx_msg LRESULT OnMDISetMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDIRefreshMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDIDestroy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDINext(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshTabs(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetDragBounds(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragComplete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTabGroupMouseMove(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancelTabMove(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveTabComplete(WPARAM wParam, LPARAM lParam);

    // The options on a strip: the user's, then the fixed ones of document
    // tabs.
    void ApplyTabOptions(CUITabWnd* strip);
    // The strip's or a group's image for an icon (-1 without one).
    int ImageForIcon(HIMAGELIST images, std::map<HICON, int>& icons, HICON icon);
    // The toolkit MDI frame this client belongs to, or null.
    CUIMDIFrameWnd* GetMDIFrame() const;
    // Whether the system's active child has a caption (WS_SYSMENU).
    BOOL ActiveChildHasCaption() const;
    void SetClientEdge(BOOL on);
    // Draws the drag feedback at rect on the desktop, erasing the old one.
    void DrawDropFeedback(const CRect& rect);
    void SetDragCursor(UINT id);
    void RecalcFrameLayout();
    // Document-tab mode: the documents without a caption fill the client.
    void PlaceStripDocuments();

    // ---- Fields ----
    CUITabWnd documentStrip;
    int32_t stripShown = FALSE;
    int32_t tabsMode = FALSE;
    CImageList stripImages;
    std::map<HICON, int> stripIcons;
    UIMDITabOptions tabOptions;

    std::vector<CUITabWnd*> tabGroups;       // screen order; owned
    std::vector<HIMAGELIST> groupImages;     // i-th for the i-th group; owned
    std::vector<std::map<HICON, int>> groupIcons;
    int32_t groupsMode = FALSE;
    int32_t orientation = UIMDI_GROUPS_UNSPLIT;
    int32_t minGroupInset = 40;
    CRect dropFeedback{0, 0, 0, 0};
    int32_t newGroupVertical = FALSE;
    int32_t dropZoneWidth = 40;
    int32_t loading = FALSE;
    int32_t layoutCarry = 0;

    // The group holding the active document (the tab windows' active-group
    // flag: at most one group has it).
    CUITabWnd* activeGroup = nullptr;
    UINT dragCursorId = 0;
    // Set while the tabs are brought in step: activating a tab activates
    // its document, whose title update asks for the same refresh again.
    BOOL updatingTabs = FALSE;
};
