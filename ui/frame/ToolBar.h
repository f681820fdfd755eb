// CUIToolBar: the toolkit's toolbar window, an ordered list of
// CUIToolbarButton items laid out in rows or a column inside a control bar
// and painted through the current look from shared or per-bar image strips.
// ToolBar.cpp holds the record, items and commands; ToolBarLayout.cpp sizes,
// layout, painting and tooltips; ToolBarImages.cpp images, resources, the
// saved state and the registered messages; ToolBarInput.cpp the mouse, the
// keyboard, the customise press and drag, and context-help mode.
//
// Stored forms: the bar's archive (ArchiveState), the registry values
// "Name", "Buttons", "OriginalItems", "OrigResetItems" under
// "<path>ORToolBar-<id>[<sub-id hex>]" and the options under
// "<path>ORToolbarParameters" (32-bit values and the usage counter's archive).
// LoadState answers FALSE for a missing state and for a damaged one; a
// damaged state is dropped whole (the bar stays as built and its key goes).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "framework/Collections.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/ToolbarDropTarget.h"
#include "ui/frame/ToolbarNonClient.h"
#include "ui/looks/LookServices.h"

class CUIRegistry;
class CCustomizeButton;
class CCommandUsageStats;
class COleDataObject;
class CToolbarDragSource;
class CMenu;

// Bitmap resource ids of a bar's images, 0 meaning none.
struct ToolbarImageIds
{
    UINT cold = 0;
    UINT main = 0;
    UINT disabled = 0;
    UINT largeCold = 0;
    UINT largeMain = 0;
    UINT largeDisabled = 0;
    UINT menu = 0;
    UINT disabledMenu = 0;
};

// The toolbar resource (RT_TOOLBAR): version, image width and height, count,
// then the command ids (0 a separator), all 16-bit little-endian.
struct ToolbarResourceData
{
    int version = 0;
    CSize imageSize;
    std::vector<UINT> ids;
};
// FALSE when the block is shorter than its header or its count says.
BOOL ParseToolbarResource(const BYTE* data, size_t size, ToolbarResourceData& out);

// Registered message ids, in registration order.
enum UIToolbarMessage
{
    UITBM_POPUPMENU,
    UITBM_CUSTOMIZE,
    UITBM_CREATE,
    UITBM_DELETE,
    UITBM_CUSTOMIZEHELP,
    UITBM_RESETTOOLBAR,
    UITBM_RESETMENU,
    UITBM_SHOWREGULARMENU,
    UITBM_RESETCONTEXTMENU,
    UITBM_RESETKEYBOARD,
    UITBM_RESETPROMPT,
    UITBM_COUNT
};
// The id of a registered toolbar message (registered on first use).
UINT GetToolbarMessage(UIToolbarMessage which);
// The registered names, in the same order.
LPCSTR GetToolbarMessageName(UIToolbarMessage which);

// WM_SETMESSAGESTRING's id for a command's prompt.
UINT PromptIdForCommand(UINT commandId);

// ---- Pure layout geometry (no window, no DC) ----

// What the layout needs of one item: its measured size and kind.
struct ToolbarLayoutItem
{
    CSize size;
    BOOL separator = FALSE;
    BOOL visible = TRUE;
    BOOL wrapped = FALSE;   // written by WrapToolbarItems
};
// Rows gap between wrapped rows.
const int kToolbarRowGap = 5;
// WrapButtons' rule over measured items: returns the number of rows and marks
// the items after which a row ends.
int WrapToolbarItems(std::vector<ToolbarLayoutItem>& items, int width, int heightLimit);
// CalcButtonsSize's rule: extent of the laid-out items from the grid (column
// width, row height) and the wrapped flags.
CSize CalcToolbarItemsSize(const std::vector<ToolbarLayoutItem>& items, CSize grid, BOOL vertical);
// SizeToLength's search for a width: the smallest width in 0..length giving
// the same number of rows as length itself.
int FindNarrowestWidthForRows(std::vector<ToolbarLayoutItem>& items, int length);

// Keeps an item alive while the bar hands it a press, a release, a double
// click or a key: its handler may take it out of its own bar (the show-all
// row rebuilds its popup, a window button's command takes the window's
// items away) or close the bar. The bar drops the item at once; the item
// itself goes when the last hold on it ends, so that the handler and the
// bar after it never meet freed memory, and a removed item's address is not
// reused while it is held (comparing it with the bar's items tells whether
// it is still there). Items live on the UI thread only.
class CUIHeldItem
{
public:
    explicit CUIHeldItem(CUIToolbarButton* item);
    ~CUIHeldItem();
    CUIHeldItem(const CUIHeldItem&) = delete;
    CUIHeldItem& operator=(const CUIHeldItem&) = delete;

private:
    CUIToolbarButton* m_item;
};

class CUIToolBar : public CUIBaseToolBar
{
    DECLARE_SERIAL(CUIToolBar)
public:
    CUIToolBar();
    ~CUIToolBar() override;

    // ---- Replaced operations of the control bar ----
    void ArchiveState(CArchive& ar) override;
    // Fills ti with the item's rectangle, id and a malloc'ed text (the caller
    // frees it); the command id (-1 as 0), or -1 without a tooltip.
    virtual INT_PTR HitTestForTooltip(CPoint point, TOOLINFOA* ti) const;
    // Commands of child controls inside items (WM_COMMAND to the bar).
    virtual BOOL RouteCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return RouteCommand(wParam, lParam); }
    // Escape in keyboard mode, the reset prompt, and the tooltip relay.
    BOOL PreprocessMessage(MSG* pMsg) override;
    // The tool under a point is the item's tooltip (HitTestForTooltip); the
    // text it allocates is freed here.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    // A toolbar never takes the keyboard focus: its floating frame leaves
    // it where it was.
    BOOL CanFocus() const override { return FALSE; }
    void SetEnabledAlignment(DWORD alignment) override;
    CSize CalcSizeForLength(int length, DWORD mode) override;
    void AdjustLayout() override;
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    void PaintContent(CDC* pDC) override;
    CSize CalcButtonsSize(BOOL vertical) override;
    CUIMiniFrameWnd* PrepareToFloat() override;
    BOOL CanClose() const override { return !m_cannotClose; }
    using CUIControlBar::CreateBar;
    using CUIControlBar::CreateBarEx;

    // ---- New virtual operations, in slot order ----
    virtual BOOL CreateBar(CWnd* pParent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800);
    virtual BOOL CreateBarEx(CWnd* pParent, DWORD controlStyle, DWORD style, CRect borders, UINT id);
    virtual void ResetAllButtonImages();
    virtual BOOL LoadImagesById(UINT mainId, UINT coldId = 0, UINT menuId = 0, BOOL locked = FALSE,
                                UINT disabledId = 0, UINT disabledMenuId = 0);
    virtual BOOL LoadFromResourceById(UINT resourceId, UINT coldId = 0, UINT menuId = 0, BOOL locked = FALSE,
                                      UINT disabledId = 0, UINT disabledMenuId = 0, UINT mainId = 0);
    virtual BOOL LoadImages(const ToolbarImageIds& ids, BOOL locked = FALSE);
    virtual BOOL LoadFromResource(UINT resourceId, const ToolbarImageIds& ids, BOOL locked = FALSE);
    virtual int InsertButton(CUIToolbarButton* item, int index = -1);
    virtual int InsertButtonCopy(const CUIToolbarButton& item, int index = -1);
    virtual BOOL RemoveButton(int index);
    virtual void RemoveAllButtons();
    virtual int GetButtonRowHeight() const;
    virtual int GetButtonColumnWidth() const;
    virtual BOOL UsesButtonExtraSize() const { return TRUE; }
    virtual void LeaveKeyboardMode();
    virtual void RestoreSavedFocus();
    virtual BOOL IsStateModified() const { return m_modified; }
    virtual void GetButtonRect(int index, LPRECT rect) const;
    virtual void GetButtonInvalidRect(int index, LPRECT rect) const;
    virtual void SetButtonStyle(int index, UINT style);
    virtual BOOL AllowsTextLabels() const { return TRUE; }
    virtual BOOL AllowRemoveAfterDrag(CUIToolbarButton* item, DWORD dropEffect);
    virtual BOOL RemoveSavedState(LPCSTR profileName, int index = -1, UINT id = (UINT)-1);
    virtual BOOL HasResourceId() const { return m_resourceId != 0; }
    virtual BOOL ReloadFromResource();
    virtual void ResetHook() {}
    virtual int HitTestButton(CPoint point) const;
    virtual BOOL ProcessMnemonic(UINT virtualKey);
    virtual BOOL DropPreviousMenu();
    virtual BOOL DropNextMenu();
    virtual BOOL SetTextFromResource(CUIToolbarButton* item);
    virtual void FillBackgroundHook(CDC*) {}
    virtual void RefreshButtonFonts();
    virtual BOOL AskFrameForTooltip(CUIToolbarButton* item, CString& text) const;
    virtual void SetSelectedButton(int index);
    virtual CSize CalcSizeForMode(DWORD mode, int length);
    virtual BOOL PaintButton(CDC* dc, CUIToolbarButton* item, CUIImageStrip* strip, BOOL highlighted,
                             BOOL fromDisabledStrip);
    virtual void PaintInsertionMark(CDC* dc);
    virtual CWnd* GetCommandTarget() const;
    virtual BOOL InvokeButton(CUIToolbarButton* item, BOOL byKeyboard, UINT notifyCode, WPARAM wParam,
                              LPARAM lParam);
    virtual int FindInsertionPoint(CPoint point, CRect& markRect);
    virtual void LayoutButtons();
    virtual BOOL OnItemClicked(CUIToolbarButton*) { return FALSE; }
    virtual BOOL HighlightsDisabledItems() const { return FALSE; }
    virtual BOOL ReservedQueryA() const { return TRUE; }
    virtual void PaintSeparator(CDC* dc, const CRect& rect, BOOL horizontal);
    virtual CUIToolbarButton* CreateDroppedButton(COleDataObject* data);
    virtual BOOL HandleMenuKey(UINT) { return FALSE; }
    virtual void ApplyCustomizeMode(BOOL on);
    virtual BOOL PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu);
    virtual BOOL IsMenuStyle(CUIToolbarButton*) const { return m_menuImages; }
    virtual void GetButtonFullRect(const CUIToolbarButton* item, CRect& rect, BOOL horizontal) const;
    virtual void UpdateGroupSeparator(CUIToolbarButton* item, CPoint start, CPoint end);
    virtual void ShowCommandPrompt(UINT commandId);
    virtual int CalcTextLabelHeight();
    virtual BOOL ReservedQueryB() const { return TRUE; }
    virtual BOOL SaveOriginalItems(CUIRegistry& registry);
    virtual BOOL LoadOriginalItems(CUIRegistry& registry);
    virtual BOOL MergeOriginalItems(CObList& savedItems);

    // ---- Non-virtual operations ----
    CUIToolbarButton* GetButton(int index) const;
    int GetButtonCount() const { return (int)m_items.size(); }
    int ButtonToIndex(const CUIToolbarButton* item) const;
    int FindCommandIndex(UINT commandId, int start = 0) const;
    UINT GetItemId(int index) const;
    UINT GetButtonStyle(int index) const;
    CString GetButtonText(int index) const;
    BOOL SetButtonText(int index, LPCSTR text);
    void SetButtonTextMode(int index, LPCSTR text, BOOL showText = TRUE, BOOL showImage = TRUE);
    CUIToolbarButton* InvalidateButton(int index);
    int InsertSeparator(int index = -1);
    int ReplaceCommandButtons(UINT commandId, const CUIToolbarButton& item, BOOL all = FALSE);
    void SetTextLabels(BOOL on = TRUE);
    BOOL HasTextLabels() const { return m_textLabels; }
    void AllowLargeIcons(BOOL allow = TRUE) { m_allowLargeIcons = allow; }
    void RebuildMnemonics();
    CUIToolbarButton* FindMnemonic(char upperChar) const;
    void UpdateButtonCmdUI(int index);
    void RebuildTooltips();
    void EnsureToolTip();
    void ChooseImageStrip(CUIImageStrip*& main, CUIImageStrip*& cold, CUIImageStrip*& disabled);
    static BOOL KeepInStepWithMain(CUIImageStrip& strip, UINT mainId, UINT id, HINSTANCE module);
    void SizeToLength(int length, BOOL lengthIsHeight);
    int WrapButtons(int width, int heightLimit = 0x7FFF, CDC* dc = nullptr, int columnWidth = -1,
                    int rowHeight = -1);
    void RecalcSize();
    BOOL IsButtonHighlighted(int index) const;
    BOOL IsUserDefined() const;
    BOOL IsLocked() const { return m_locked; }
    int GetResourceId() const { return m_resourceId; }
    int GetImagesOffset() const { return m_imagesOffset; }
    int GetHotIndex() const { return m_hotIndex; }
    int GetPressedIndex() const { return m_pressedIndex; }
    void SetHotIndex(int index) { m_hotIndex = index; }
    void SetPressedIndex(int index) { m_pressedIndex = index; }
    CSize GetCurrentButtonSize() const;
    CSize GetCurrentImageSize() const;
    void SetLockedSizes(CSize buttonSize, CSize imageSize);
    void SetButtons(const UINT* ids, int count, BOOL remapImages = TRUE);
    BOOL SaveResetItems(CUIRegistry& registry);
    BOOL LoadResetItems(CUIRegistry& registry);
    void HandleSysColorChange();
    void SetMenuImages(BOOL on) { m_menuImages = on; }
    void SetCommandsToFrame(BOOL on) { m_commandsToFrame = on; }
    void SetMaxStretchLength(int length) { m_maxStretchLength = length; }
    // The bar's tooltip window, made now if the mouse has not come over the
    // bar yet (see EnsureToolTip).
    HWND GetToolTipWindow()
    {
        EnsureToolTip();
        return m_toolTip;
    }
    // Keeps the bar's tooltip hidden while a menu it opened is on screen.
    void SuspendTooltip(BOOL suspend);
    int GetToolCount() const { return m_toolCount; }
    CObList& GetOriginalItems() { return m_originalItems; }
    CObList& GetResetItems() { return m_resetItems; }
    CUIImageStrip& GetOwnStrip(int which) { return m_ownStrips[which]; }
    // Shows the reset question and reloads on OK (the reset-prompt message).
    LRESULT OnResetPrompt(WPARAM, LPARAM);

    // ---- Keyboard selection and mnemonics ----
    // Makes the item the keyboard selection (null clears it); FALSE when
    // the item is not on this bar.
    BOOL SelectButton(CUIToolbarButton* item);
    // The first menu item whose popup is open, its index in *index (-1
    // when none); null when none.
    CUIToolbarButton* GetDroppedMenuButton(int* index = nullptr) const;
    CUIToolbarButton* GetHotButton() const { return GetButton(m_hotIndex); }
    // A mnemonic's two halves: open the item's popup, or post its command.
    BOOL OpenMenuButton(CUIToolbarButton* item);
    BOOL PostButtonCommand(CUIToolbarButton* item);
    int GetSelectedIndex() const { return m_selectedIndex; }
    int GetKeyboardIndex() const { return m_keyboardIndex; }
    HWND GetSavedFocus() const { return m_savedFocus; }
    // The window the focus goes back to when a menu the bar opened ends:
    // kept unless the bar already holds one or the window is a bar's.
    void SaveFocusForMenu(HWND focus);
    BOOL IsTrackingLeave() const { return m_trackingLeave; }
    BOOL IsResizing() const { return m_resizing; }

    // ---- Class-wide ----
    static const std::vector<CUIToolBar*>& GetAllToolbars();
    // Every item of every live toolbar with that command; the count.
    static int FindCommandButtons(UINT commandId, std::vector<CUIToolbarButton*>& out);
    static COLORREF GetButtonTextColor();
    static BOOL IsCustomizeMode() { return s_customizeMode; }
    static void SetDefaultSizes(CSize buttonSize, CSize imageSize);
    static void SetMenuSizes(CSize buttonSize, CSize imageSize);
    static CSize GetButtonSize() { return s_buttonSize; }
    static CSize GetImageSize() { return s_imageSize; }
    static CSize GetLargeButtonSize() { return s_largeButtonSize; }
    static CSize GetLargeImageSize() { return s_largeImageSize; }
    static CSize GetMenuImageSize();
    static CSize GetMenuButtonSize();
    static void SetLargeIcons(BOOL on = TRUE);
    static BOOL IsLargeIcons() { return s_largeIcons; }
    static BOOL RegisterResourceImages(UINT resourceId, UINT mainId = 0, UINT coldId = 0, UINT menuId = 0,
                                       UINT disabledId = 0, UINT disabledMenuId = 0);
    static void CleanUpImages();
    static BOOL SaveParameters(LPCSTR profileName = nullptr);
    static BOOL LoadParameters(LPCSTR profileName = nullptr);
    static BOOL LoadLargeIconsSetting(LPCSTR profileName = nullptr);
    static void AddBasicCommand(UINT commandId);
    static BOOL IsBasicCommand(UINT commandId);
    // Whether any basic command exists (personalised menus need them).
    static BOOL HasBasicCommands();
    static void RecordCommandUse(UINT commandId);
    static BOOL IsCommandHiddenRarelyUsed(UINT commandId);
    static void AddNonCustomizableCommand(UINT commandId);
    static BOOL IsNonCustomizableCommand(UINT commandId);
    static int GetDefaultImage(UINT commandId);
    static void SetDefaultImage(UINT commandId, int image);
    // Empties the command image map and gives every command of the default
    // table its default image again ("Reset All" of the customise sheet).
    static void RestoreDefaultCommandImages();
    static CUIImageStrip& GetSharedStrip(int which);
    static CUIImageStrip* GetUserImages() { return s_userImages; }
    static void SetUserImages(CUIImageStrip* images) { s_userImages = images; }
    static CCommandUsageStats& GetUsageStats();
    // Context-help mode: a thread mouse hook that hot-tracks the toolbar
    // under the cursor while the frame waits for a help click.
    static void SetHelpModeHook(BOOL on);
    static BOOL IsHelpModeHookInstalled() { return s_helpHook != nullptr; }
    // The one drag source of every customise drag of an item.
    static CToolbarDragSource& GetDragSource();
    static CUIToolBar* GetSelectedToolbar() { return s_selectedToolbar; }
    static BOOL s_showTooltips;
    static BOOL s_showShortcutKeys;
    static int s_menuAnimation;
    static BOOL s_recentlyUsedMenus;
    static BOOL s_menuShadows;
    static BOOL s_showAllMenusAfterDelay;
    static BOOL s_doubleBuffer;
    static int s_maxTipWidth;
    static double s_largeIconFactor;
    // "<path>ORToolBar-<id>" or, with a sub-id other than -1,
    // "<path>ORToolBar-<id><sub-id hex>".
    static CString StateKeyPath(LPCSTR profileName, int id, UINT subId);
    // "<path>ORToolbarParameters".
    static CString ParametersKeyPath(LPCSTR profileName);

    // Strip indexes of the shared and own strips.
    enum StripIndex
    {
        stripMain,
        stripCold,
        stripDisabled,
        stripLargeMain,
        stripLargeCold,
        stripLargeDisabled,
        stripMenu,
        stripDisabledMenu,
        stripCount
    };

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg LRESULT OnButtonCount(WPARAM, LPARAM);
    afx_msg LRESULT OnGetItemRect(WPARAM, LPARAM);
    afx_msg LRESULT OnGetButton(WPARAM, LPARAM);
    afx_msg LRESULT OnGetButtonText(WPARAM, LPARAM);
    afx_msg void HandleLButtonDown(UINT nFlags, CPoint point);
    afx_msg void HandleMouseMove(UINT nFlags, CPoint point);
    afx_msg void HandleLButtonUp(UINT nFlags, CPoint point);
    afx_msg void HandleLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT HandleMouseLeave(WPARAM, LPARAM);
    afx_msg void HandleCancelMode();
    afx_msg BOOL HandleSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void HandleSetFocus(CWnd* pOldWnd);
    afx_msg void HandleKillFocus(CWnd* pNewWnd);
    afx_msg HBRUSH HandleCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT HandleHelpHitTest(WPARAM wParam, LPARAM lParam);

    // ---- Customise mode: the switch, dropping and the button menu ----
    // (ToolBarCustomize.cpp)
    // FALSE when the mode already has that value.
    static BOOL SetCustomizeMode(BOOL on);
    // The receiving side of a customise drag, called by the bar's drop
    // target; points are in client coordinates.
    virtual DROPEFFECT AcceptDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void HandleDragLeave();
    virtual BOOL HandleDrop(COleDataObject* data, DROPEFFECT effect, CPoint point);
    int GetInsertionIndex() const { return m_insertionIndex; }
    CRect GetInsertionMark() const { return m_insertionMark; }
    BOOL IsDropTargetRegistered() const { return m_dropTargetRegistered; }
    void SetSelectedIndex(int index) { m_selectedIndex = index; }
    CUIToolbarButton* GetDraggedItem() const { return m_draggedItem; }
    afx_msg void HandleContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void HandleShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void HandleResetToDefault();
    afx_msg void HandleCopyButtonImage();
    afx_msg void HandleDeleteButton();
    afx_msg void HandleButtonAppearance();
    afx_msg void HandleImageMode();
    afx_msg void HandleTextMode();
    afx_msg void HandleImageAndTextMode();
    afx_msg void HandleStartGroup();
    afx_msg void HandleNewButton();

protected:
    // Registers (once) the window class every toolbar is made with and
    // answers its name; throws the resource error when it cannot.
    static CString RegisterBarWindowClass();
    BOOL DropNeighbourMenu(int step);
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // TB_GETBUTTONTEXTA: the text of the first item with the command into
    // buffer (null: only the length); the length.
    LRESULT GetButtonTextInto(UINT commandId, LPSTR buffer) const;
    // TTN_NEEDTEXTA / TTN_NEEDTEXTW from the bar's tooltip control.
    BOOL HandleToolTipNeedText(NMHDR* hdr);
    // Measures every item with the bar's font into layout records.
    void MeasureItems(CDC* dc, std::vector<ToolbarLayoutItem>& out, CSize defaultSize, BOOL horizontal,
                      size_t count);
    size_t ItemsBeforeOptions() const;
    void SelectBarFont(CDC& dc, CFont*& oldFont);
    void DeleteObjectList(CObList& list);
    // Deletes an item taken out of m_items; a held one goes when its hold ends.
    static void DeleteItem(CUIToolbarButton* item);
    void CopyItemsTo(CObList& list) const;
    // Input helpers (ToolBarInput.cpp).
    void PressInCustomizeMode(int index, UINT nFlags, CPoint point);
    void DragItem(CUIToolbarButton* item, int index);
    void BeginResize(CUIToolbarButton* item);
    void TrackResize(CPoint point);
    void EndResize(CPoint point);
    void CancelResize();
    void ShowIdlePrompt();
    void ReleaseCaptureToPrevious();
    void TrackHot(UINT nFlags, CPoint point);
    // Whether the open menu item (if any) keeps the selection: its own
    // HandleMenuChoice answers TRUE.
    BOOL OpenMenuKeepsChoice() const;
    BOOL HasFocusForLeave() const;
    // Whether the pointer is over an item of another bar that has taken it
    // for its own prompt.
    BOOL PointerShowsAnotherBarsPrompt() const;

    CUIImageStrip m_ownStrips[stripCount];
    BOOL m_locked;
    BOOL m_allowLargeIcons;
    BOOL m_cannotClose;
    BOOL m_textLabels;
    BOOL m_labelsInEffect;
    int m_labelRowHeight;
    CSize m_ownButtonSize;
    CSize m_ownImageSize;
    CSize m_ownLargeButtonSize;
    CSize m_ownLargeImageSize;
    int m_pressedIndex;
    int m_hotIndex;
    int m_selectedIndex;
    int m_keyboardIndex;
    std::vector<CUIToolbarButton*> m_items;   // owned
    CObList m_originalItems;                  // owned
    CObList m_resetItems;                     // owned
    BOOL m_modified;
    BOOL m_keyboardNavigation;
    CToolbarDropTarget m_dropTarget;
    BOOL m_dropTargetRegistered;
    HWND m_toolTip;
    int m_toolCount;
    BOOL m_tooltipSuspended;   // a menu opened from the bar is on screen
    int m_insertionIndex;
    CRect m_insertionMark;
    HPEN m_markPen;
    CUIToolbarButton* m_draggedItem;
    CPoint m_dragStart;
    BOOL m_copyDrag;
    BOOL m_resizing;
    CRect m_resizeRect;
    BOOL m_resizeOutline;   // the resize outline is on the screen
    int m_imagesOffset;
    int m_resourceId;
    BOOL m_trackingLeave;
    CPoint m_lastMousePoint;
    int m_disabledPromptIndex;   // the disabled item under the pointer whose prompt shows
    BOOL m_menuImages;
    HWND m_captureWindow;   // had the capture before a press
    HWND m_savedFocus;
    BOOL m_disableControlsWithoutHandler;
    BOOL m_commandsToFrame;
    CSize m_lastSize;
    CMap<UINT, UINT, CUIToolbarButton*, CUIToolbarButton*> m_mnemonics;
    BOOL m_showHotBorder;
    BOOL m_grayDisabledItems;
    BOOL m_ignoreCmdUIText;
    int m_maxStretchLength;
    CCustomizeButton* m_optionsButton;
    BOOL m_optionsAddRemove;
    int m_siblingMode;
    BOOL m_firstOfPair;
    CUIToolBar* m_siblingBar;

    static CSize s_buttonSize;
    static CSize s_imageSize;
    static CSize s_largeButtonSize;
    static CSize s_largeImageSize;
    static CSize s_menuButtonSize;
    static CSize s_menuImageSize;
    static BOOL s_largeIcons;
    static BOOL s_customizeMode;
    static CUIToolBar* s_selectedToolbar;
    static CUIImageStrip* s_userImages;
    static HHOOK s_helpHook;
    static CUIToolBar* s_helpHookLastBar;
    static LRESULT CALLBACK HelpModeMouseProc(int code, WPARAM wParam, LPARAM lParam);

public:
    // ---- Non-client area, options button and sibling pair ----
    // (ToolBar.cpp, ToolBarLayout.cpp; the helpers in ToolbarNonClient.cpp
    // and CustomizeButton.cpp)
    // Enabling appends the options item (or updates its customise command
    // and text); disabling removes it. addRemove: the popup offers "&Add or
    // Remove Buttons".
    void EnableCustomizeButton(BOOL enable, UINT customizeCommand, LPCSTR customizeText, BOOL addRemove = TRUE);
    CCustomizeButton* GetOptionsButton() const { return m_optionsButton; }
    BOOL AllowsAddRemoveButtons() const { return m_optionsAddRemove; }
    CToolbarNonClientArea& GetNonClientArea() { return m_nonClient; }
    // A second bar that may share this bar's dock row; sibling mode on.
    void SetSiblingBar(CUIToolBar* sibling, BOOL firstOfPair);
    CUIToolBar* GetSiblingBar() const { return m_siblingBar; }
    BOOL IsInSiblingRow() const;
    void ShowSiblingsOnOneRow();
    void ShowSiblingsOnTwoRows();
    BOOL CanShowSiblingsOnOneRow() const;
    afx_msg LRESULT HandleNcCalcSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT HandleNcPaint(WPARAM wParam, LPARAM lParam);
    afx_msg void HandleWindowPosChanging(WINDOWPOS* lpwndpos);
    // The band of a bar lying in a rebar host takes the bar's size as its
    // minimum child size; FALSE when the bar is in no rebar.
    BOOL FitRebarBand();
    // Thickness of the non-client strips for that orientation.
    CRect GetNonClientExtents(BOOL horizontal) const;

protected:
    // Moves this bar or its sibling into the other's row (one row) or into
    // a new row after it (two rows).
    void MoveIntoSiblingRow(BOOL oneRow);
    // A rebuild of the item list keeps the options item aside: a copy (null
    // without one) that RestoreOptionsButton appends again and takes over.
    CCustomizeButton* TakeOptionsButtonCopy() const;
    void RestoreOptionsButton(CCustomizeButton* kept);
    CToolbarNonClientArea m_nonClient;
    BOOL m_fittingBand = FALSE;   // the band's resize comes back as a move
};
