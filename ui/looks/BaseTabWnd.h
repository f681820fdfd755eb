// CUIBaseTabWnd: the toolkit's abstract tab window. A child window that owns
// an ordered list of tabs, each hosting one child window, of which only the
// active tab's window is shown. It keeps the tabs (labels, images, icons,
// colours), the active and hot tab, the automatic tab colours, the tooltips
// and the archived tab state that the docking layout embeds, and handles the
// mouse on tabs: activation, dragging tabs along the strip, tearing docking
// panes off into floating frames, and in-place renaming. Geometry and
// painting belong to the subclasses (the tab strip window CUITabWnd, the
// outlook window, the property sheet's tab window).
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Core.h"
#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/looks/LookServices.h"
#include "ui/looks/TabStateRecord.h"

class CArchive;

// Registered messages of the tab windows (names as registered). They are
// registered when the first tab window is constructed; message maps read the
// variables when a message arrives.
extern UINT UIM_ONCHANGE_ACTIVE_TAB;     // new active index or -1; the tab window
extern UINT UIM_ON_CHANGING_ACTIVE_TAB;  // index about to become active; the tab window
extern UINT UIM_ON_MOVE_TAB;             // tab index at drag start; active index now
extern UINT UIM_ON_RENAME_TAB;           // tab index; LPCSTR new label (non-zero answer refuses)
void RegisterTabMessages();

// One tab. The icon is a copy owned by the entry.
class CUITabEntry : public CObject
{
public:
    CUITabEntry(CWnd* window, LPCSTR label, int id, int image, BOOL detachable);
    ~CUITabEntry() override;
    CUITabEntry(const CUITabEntry&) = delete;
    CUITabEntry& operator=(const CUITabEntry&) = delete;

    // Keeps a copy of icon (or none); the old copy is destroyed.
    void SetIcon(HICON icon);

    CString label;
    int image = -1;
    HICON icon = nullptr;
    CRect rect{0, 0, 0, 0};  // client coordinates; empty while not shown
    BOOL visible = TRUE;
    CWnd* window = nullptr;
    BOOL listView = FALSE;  // the window's class is "SysListView32"
    int fullWidth = 0;
    int id = 0;
    COLORREF textColor = (COLORREF)-1;
    COLORREF backColor = (COLORREF)-1;
    BOOL iconOnly = FALSE;
    BOOL alwaysTooltip = FALSE;
    BOOL detachable = FALSE;
};

// Modes of TearOffTab.
enum UITabTearOffMode
{
    UITAB_TEAROFF_NOCHECK = 0,     // no drag-distance check
    UITAB_TEAROFF_MOUSE = 1,       // dragged out with the mouse: needs the drag distance
    UITAB_TEAROFF_DBLCLICK = 2,    // by double click
};

class CUIBaseTabWnd : public CWnd
{
    DECLARE_DYNAMIC(CUIBaseTabWnd)
public:
    CUIBaseTabWnd();
    ~CUIBaseTabWnd() override;

    // ---- Framework operations replaced ----
    void Serialize(CArchive& ar) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- Virtual operations, in slot order ----
    virtual BOOL IsPtInTabArea(int x, int y) const = 0;
    virtual void GetTabAreaRects(CRect& top, CRect& bottom) const = 0;
    // Takes the size from image 0; FALSE for a handle that cannot be wrapped.
    virtual BOOL AttachImageList(HIMAGELIST hImageList);
    // maskColor -1: not masked. FALSE when the bitmap cannot be loaded (the
    // image list is then unchanged).
    virtual BOOL LoadImageListFromBitmap(UINT bitmapId, int imageWidth, COLORREF maskColor);
    virtual void ClearImageList();
    virtual void RecalcTabsHeight();
    virtual int GetTabsHeight() const;
    virtual void GetTabsRect(CRect& rect) const;
    virtual void LayoutTabs() = 0;
    virtual int AddTabById(CWnd* window, UINT labelId, int image = -1, BOOL detachable = TRUE);
    // -1 for a window whose control id is -1.
    virtual int AppendTab(CWnd* window, LPCSTR label, int image = -1, BOOL detachable = TRUE);
    virtual int InsertTabById(CWnd* window, UINT labelId, int position, int image = -1, BOOL detachable = TRUE);
    virtual int InsertTabEntry(CWnd* window, LPCSTR label, int position, int image = -1, BOOL detachable = TRUE);
    // recalc: lay out and activate the next tab. The tab's window is
    // destroyed when auto destroy is set.
    virtual BOOL DeleteTab(int index, BOOL recalc = TRUE);
    virtual void DeleteAllTabs();
    // mode: UITAB_TEAROFF_*; index -1 = the active tab; flag goes to the
    // tabbed pane's detach.
    virtual BOOL TearOffTab(int mode, int index, BOOL flag);
    virtual int VisibleTabCount() const;
    virtual BOOL ShowTab(int index, BOOL show = TRUE, BOOL recalc = TRUE, BOOL activate = FALSE);
    virtual int TabCount() const;
    virtual CWnd* GetTabWindow(int index) const;
    // The wrapped window when the tab's window is a docking wrapper.
    virtual CWnd* GetTabWindowUnwrapped(int index) const;
    // FALSE and an empty rectangle for a hidden tab.
    virtual BOOL GetTabRect(int index, CRect& rect) const;
    virtual BOOL GetTabLabel(int index, CString& label) const;
    // Refuses an empty label.
    virtual BOOL SetTabLabel(int index, const CString& label);
    virtual int GetTabImage(int index) const;
    virtual BOOL SetTabImage(int index, int image);
    virtual BOOL IsTabIconOnly(int index) const;
    virtual BOOL SetTabIconOnly(int index, BOOL iconOnly = TRUE, BOOL alwaysTooltip = FALSE);
    virtual BOOL SetTabIcon(int index, HICON icon);
    virtual HICON GetTabIcon(int index) const;
    // -1 and automatic colours on: the automatic colour, fixed in the tab.
    virtual COLORREF GetTabBkColor(int index) const;
    virtual BOOL SetTabBkColor(int index, COLORREF color = (COLORREF)-1);
    virtual COLORREF GetTabTextColor(int index) const;
    virtual BOOL SetTabTextColor(int index, COLORREF color = (COLORREF)-1);
    virtual BOOL CanTearOffTab(int index) const;
    virtual BOOL EnableTabTearOff(int index, BOOL enable = TRUE);
    virtual BOOL StartRenameTab(int index);
    virtual BOOL CommitRenameTab();
    virtual BOOL ValidateTabLabel(int index, const CString& label);
    virtual void EnableInPlaceRename(BOOL enable = TRUE) = 0;
    virtual void AdjustRenameEditRect(CRect& rect) = 0;
    virtual int GetActiveTab() const;
    virtual CWnd* GetActiveWindow() const;
    virtual BOOL ActivateTab(int index) = 0;
    virtual int TabFromPoint(CPoint point) const;
    virtual int TabFromWindowHandle(HWND hWnd) const;
    virtual int TabFromId(int id) const;
    virtual BOOL EnsureTabVisible(int index);
    virtual void SetActiveTabColor(COLORREF color);
    virtual void SetActiveTabTextColor(COLORREF color);
    virtual COLORREF GetActiveTabColor() const;
    virtual COLORREF GetActiveTabTextColor() const;
    virtual CSize GetImageSize() const;
    virtual CImageList* GetImageList() const;
    virtual BOOL HasTabImage(int index) const;
    // -1 means 2.
    virtual void SetTabBorderSize(int size, BOOL redraw = TRUE);
    virtual int GetTabBorderSize() const;
    virtual CWnd* GetClickForwardTarget(CPoint point) const = 0;
    // reorder: put the tabs in the order of the loaded records.
    virtual void ApplyTabState(BOOL reorder);
    // The first visible tab at or after start, wrapping to 0; null and -1
    // when none.
    virtual CWnd* FindVisibleTabFrom(int start, int& index) const;
    virtual CWnd* FirstVisibleTab(int& index) const;
    virtual int LastVisibleTab() const;
    virtual void SwapTabs(int a, int b);
    virtual void MoveTab(int from, int to);
    virtual CSize GetMaxWindowSize() const;
    virtual void OnTabsChanged();
    virtual void NotifyTabActivated(int index);
    virtual BOOL NotifyTabActivating(int index);
    virtual void SetLocation(int location);
    virtual BOOL IsTabVisible(int index) const;
    virtual BOOL Is3DStyle() const;
    virtual BOOL IsFlatStyle4() const;
    virtual BOOL IsFlatStyle5() const;
    virtual BOOL IsFrameDrawn() const;
    virtual BOOL IsInPlaceRenameEnabled() const;
    virtual int GetFirstShownTab() const;
    virtual BOOL IsHideSingleTab() const;
    virtual void SetHideSingleTab(BOOL hide = TRUE);
    virtual BOOL IsColored() const;
    virtual DROPEFFECT OnDropData(COleDataObject* data, DROPEFFECT effect, CPoint point);
    virtual DROPEFFECT OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeaveData();
    virtual DROPEFFECT OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void ReleaseTabs();
    virtual int ResolveTabIndex(int index) const;
    // The window itself, or a docking wrapper made for it.
    virtual CWnd* WrapWindow(CWnd* window, LPCSTR label, BOOL detachable);
    virtual void BuildDefaultAutoColors();
    virtual BOOL IsActivateOnRelease() const;

    // ---- Plain operations ----
    int TabIdAt(int index) const;
    // The tab whose window has that control id, or -1; its entry in *entry.
    int FindTabByControlId(int controlId, CUITabEntry** entry = nullptr) const;
    // New position j holds old entry order[j]; FALSE when the length differs
    // from the count. No layout.
    BOOL ReorderTabs(const std::vector<int>& order);
    int GetLocation() const { return location; }
    void SetLiteralAmpersands(BOOL literal, BOOL redraw = TRUE);
    BOOL HasLiteralAmpersands() const { return literalAmpersands; }
    void SetAutoTabColors(BOOL on = TRUE);
    BOOL AreAutoTabColorsOn() const { return autoColorsOn; }
    // An empty list restores the default colours.
    void ReplaceAutoColorList(const std::vector<COLORREF>& colors);
    const std::vector<COLORREF>& GetAutoColors() const { return autoColors; }
    void DetachTabImages();
    void RepaintTab(int index);
    // Starts dragging the active tab: capture, start point, drag offset.
    void BeginTabDrag();

    // Settings.
    void SetAutoDestroy(BOOL on = TRUE) { autoDestroy = on; }
    BOOL IsAutoDestroy() const { return autoDestroy; }
    void EnableWrapWindows(BOOL on = TRUE) { wrapWindows = on; }
    BOOL IsWrapWindows() const { return wrapWindows; }
    // Class of the wrappers made by WrapWindow; null: the docking wrapper.
    void SetWrapperClass(CRuntimeClass* cls) { wrapperClass = cls; }
    void EnableActivateLastAfterDelete(BOOL on = TRUE) { activateLastAfterDelete = on; }
    void EnableRightClickActivate(BOOL on = TRUE) { rightClickActivates = on; }
    BOOL IsRightClickActivate() const { return rightClickActivates; }
    void EnableTabMoving(BOOL on = TRUE) { tabMovingAllowed = on; }
    BOOL IsTabMovingAllowed() const { return tabMovingAllowed; }
    void EnableHotTracking(BOOL on = TRUE) { hotTracking = on; }
    BOOL IsHotTracking() const { return hotTracking; }
    void EnableActivateOnRelease(BOOL on = TRUE) { activateOnRelease = on; }
    void EnableReturnToPrevious(BOOL on = TRUE) { returnToPrevious = on; }
    void SetHideInactiveWindows(BOOL hide = TRUE) { hideInactiveWindows = hide; }
    void SetDialogTabs(BOOL on = TRUE) { dialogTabs = on; }
    BOOL IsDialogTabs() const { return dialogTabs; }
    int GetPreviousActiveTab() const { return previousActiveTab; }
    int GetHotTab() const { return hotTab; }
    int GetPressedTab() const { return pressedTab; }
    int GetPaintingTab() const { return paintingTab; }
    BOOL IsRenaming() const { return renameEdit != nullptr; }
    CEdit* GetRenameEdit() const { return renameEdit; }
    BOOL IsDragging() const { return dragging; }
    HBRUSH GetActiveTabBrush() const { return (HBRUSH)activeTabBrush.GetSafeHandle(); }
    const std::vector<TabStateRecord>& GetLoadedStates() const { return loadedStates; }
    int GetLoadedActiveTab() const { return loadedActiveTab; }
    int GetLoadedLocation() const { return loadedLocation; }

    // Space between a tab's edge and its label, for every tab window.
    static int s_textMargin;

    // ---- Names the other parts of the toolkit call ----
    int GetTabCount() const { return TabCount(); }
    int GetVisibleTabCount() const { return VisibleTabCount(); }
    CWnd* GetTabWnd(int index) const { return GetTabWindow(index); }
    // A wrapper's tab also matches its wrapped window.
    int GetTabFromHwnd(HWND hWnd) const { return TabFromWindowHandle(hWnd); }
    CWnd* TabWindowAt(int index) const { return GetTabWindow(index); }
    BOOL TabLabelAt(int index, CString& label) const { return GetTabLabel(index, label); }
    BOOL SetTabLabelAt(int index, const CString& label) { return SetTabLabel(index, label); }
    BOOL SetTabIconAt(int index, HICON icon) { return SetTabIcon(index, icon); }
    HICON TabIconAt(int index) const { return GetTabIcon(index); }
    BOOL SetTabDetachable(int index, BOOL detachable) { return EnableTabTearOff(index, detachable); }
    int ActiveTabIndex() const { return GetActiveTab(); }
    CWnd* ActiveTabWindow() const { return GetActiveWindow(); }
    int TabIndexOfWindow(HWND hWnd) const { return TabFromWindowHandle(hWnd); }
    BOOL IsTabVisibleAt(int index) const { return IsTabVisible(index); }
    CWnd* FirstVisibleTab(int start, int& index) const { return FindVisibleTabFrom(start, index); }
    void ApplyRestoredTabState(BOOL reorder) { ApplyTabState(reorder); }
    void TabStripRect(CRect& rect) const { GetTabsRect(rect); }
    int TabLocation() const { return location; }
    int TabBorderSize() const { return GetTabBorderSize(); }
    int TabStripHeight() const { return GetTabsHeight(); }
    void LargestTabSize(CSize& size) const { size = GetMaxWindowSize(); }

protected:
    DECLARE_MESSAGE_MAP()

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCancelMode();

    CUITabEntry* EntryAt(int index) const;
    // Ends an open rename without applying it.
    void EndRename();
    // Activation by the mouse, with the notification rule of a click: TRUE
    // when the tab became active.
    BOOL ActivateByMouse(int index);
    void EndTabDrag();

    BOOL wrapWindows = FALSE;
    BOOL activateLastAfterDelete = FALSE;
    BOOL hotTracking = FALSE;
    BOOL rightClickActivates = FALSE;
    int location = 0;  // 0 tab area at the bottom, 1 at the top
    std::vector<CUITabEntry*> tabs;
    int tabCount = 0;
    int activeTab = -1;
    int dragStartTab = -1;
    CImageList imageList;
    CImageList outsideList;  // attached, not owned
    CSize imageSize{0, 0};
    CToolTipCtrl tooltip;  // created by the subclasses that show tips
    int paintingTab = -1;
    int nextTabId = 1;
    int borderSize = 2;
    int tabsHeight = 0;
    BOOL autoDestroy = FALSE;
    BOOL hideInactiveWindows = TRUE;
    int hotTab = -1;
    int pressedTab = -1;
    BOOL activateOnRelease = FALSE;
    BOOL tabMovingAllowed = TRUE;
    BOOL hideSingleTab = FALSE;
    COLORREF activeTabColor = (COLORREF)-1;
    COLORREF activeTabTextColor = (COLORREF)-1;
    CBrush activeTabBrush;
    CFont regularLabelFont;
    CFont boldLabelFont;
    BOOL literalAmpersands = FALSE;
    BOOL dialogTabs = FALSE;
    int renameTarget = -1;
    CEdit* renameEdit = nullptr;
    BOOL renameAllowed = FALSE;
    BOOL dragging = FALSE;
    CPoint dragStartPoint{0, 0};
    int dragOffset = 0;
    std::vector<TabStateRecord> loadedStates;
    int loadedActiveTab = -1;
    int loadedLocation = 0;
    CRuntimeClass* wrapperClass = nullptr;
    CUITabDropTarget dropTarget;
    std::vector<COLORREF> autoColors;
    BOOL autoColorsOn = FALSE;
    BOOL defaultColorsInUse = TRUE;
    int previousActiveTab = -1;
    BOOL returnToPrevious = FALSE;
    BOOL activationNotified = FALSE;
    BOOL mouseActivation = FALSE;
};
