// CFrameHelper: the work every toolkit frame kind shares, embedded in each.
// It knows the frame, its dock manager, its menu bar and its resource id,
// owns the frame's user-defined and torn-off bars, and routes the keyboard
// and mouse input that concerns popup menus, mnemonics and customisation
// before the framework translates accelerators. FrameHelper.cpp holds the
// input routing and the "Add or Remove Buttons" menu; FrameHelperState.cpp
// the placement, the load and save, and the bars kept across runs.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "ui/extras/FullScreen.h"
#include "ui/frame/SavedPlacement.h"

class CFrameWnd;
class CWnd;
class CUIFrameDockManager;
class CUIMenuBar;
class CUIPopupMenu;
class CUIToolBar;
class CDockState;

class CFrameHelper
{
public:
    explicit CFrameHelper(CFrameWnd* frame);
    // Deletes the user-defined and torn-off bars it owns.
    virtual ~CFrameHelper();
    CFrameHelper(const CFrameHelper&) = delete;
    CFrameHelper& operator=(const CFrameHelper&) = delete;

    // ---- State through the workspace ----
    // The frame's whole state, once its window exists.
    void LoadFrameState();
    // On close: leaves full-screen mode, saves the state and the placement.
    void SaveStateOnClose();
    // Before creation: the stored placement moves cs onto the nearest
    // monitor and chooses the application's start-up show command.
    void ApplySavedPlacement(CREATESTRUCTA& cs);
    // The frame's placement, stored in screen coordinates; minimised is
    // stored as normal.
    void SaveWindowPlacement();
    // The dock manager's layout under the frame's resource id.
    BOOL LoadDockState(LPCSTR profilePath);
    void SaveDockState(LPCSTR profilePath);
    // The toolkit's bars are not framework bars: the framework's record is
    // not passed on; the dock manager applies the layout it loaded.
    void SetDockState(const CDockState& state);

    // Records the menu bar and hands it the frame's menu as its default
    // menu; the frame shows no system menu bar afterwards.
    void AttachMenuBar(CUIMenuBar* bar);

    // ---- User-defined toolbars (ids firstUserToolbarId..lastUserToolbarId) ----
    void LoadUserToolbars();
    void SaveUserToolbars(BOOL frameBarsOnly);
    // A new floating toolbar with that name; null when none can be made
    // (when every id is taken the user is told so).
    CUIToolBar* CreateUserToolbar(LPCSTR name);
    // Removes the bar, its stored state and its window; FALSE when it is
    // not one of this frame's user-defined toolbars.
    BOOL DeleteUserToolbar(CUIToolBar* bar);
    BOOL IsUserToolbar(const CUIToolBar* bar) const;
    // The smallest id of first..last that no bar of the list uses; 0 when
    // there is no range or no free id.
    static UINT FindFreeUserToolbarId(int first, int last, const std::vector<CUIToolBar*>& bars);

    // ---- Torn-off menu bars: "ControlBars-TearOff-<n>" below the base ----
    void LoadTearOffBars();
    void SaveTearOffBars(BOOL frameBarsOnly);

    // A torn-off bar joins or leaves the frame's list (the helper owns the
    // bars in it).
    void AddTearOffBar(CUIToolBar* bar);
    void RemoveTearOffBar(CUIToolBar* bar);

    // A key pressed in the frame. TRUE: consumed (it went to the open popup,
    // or opened a menu by its mnemonic). *translate is cleared when a
    // control inside a toolbar has the focus: the frame must not translate
    // accelerators then.
    BOOL ProcessKeyDown(UINT virtualKey, BOOL* translate);
    // The same for a key's WM_KEYDOWN or WM_SYSKEYDOWN message.
    BOOL ProcessKeyDown(const MSG* msg, BOOL* translate);
    // Alt with a character: the menu bar first, then the frame's toolbars.
    BOOL ProcessMnemonicKey(UINT character);
    // A mouse press or release (screen point) on window. TRUE: consumed.
    BOOL ProcessMouseClick(UINT message, int x, int y, CWnd* window);
    // The menu bar has the focus: in keyboard mode, or with its menu open.
    BOOL MenuBarHoldsKeyboard() const;
    // The window is the menu bar or a control inside it.
    BOOL IsOnMenuBar(CWnd* window) const;
    // A popup about to show (null: none open any more). FALSE refuses it.
    BOOL SetActivePopupMenu(CUIPopupMenu* popup);
    // The frame lost the activation.
    void HandleDeactivate();
    // A first press of F1 with no Shift, Ctrl or Alt.
    static BOOL IsPlainHelpKey(const MSG* message);
    // The toolbar option "LargeIcons" of the workspace's base, read before
    // any bar is created; FALSE without a workspace.
    static BOOL LoadLargeIconsOption();

    // ---- "&Add or Remove Buttons" of a toolbar's options popup ----
    // Whether the popup is that sub-menu of an options popup.
    static BOOL IsAddRemoveSubmenu(CUIPopupMenu* popup);
    // One check item per button of the bar, the buttons of its original
    // list that are gone, then "&Reset Toolbar".
    void FillAddRemoveSubmenu(CUIPopupMenu* popup);
    // The buttons of the bar's reset-state list that are not on it. The
    // frames' hook passes the bar's resource id along; the bar is found from
    // the popup, so it is not needed here.
    void FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId = 0);

    int firstUserToolbarId;
    int lastUserToolbarId;
    std::vector<CUIToolBar*> userToolbars;   // owned
    std::vector<CUIToolBar*> tearOffBars;    // owned
    CString profilePath;
    CUIMenuBar* menuBar;
    HMENU defaultMenu;
    CFrameWnd* frame;
    CUIFrameDockManager* dockManager;
    UINT frameResourceId;
    CUIFullScreenMode* fullScreen;   // owned, never null
    BOOL loadDockingLayout;
    CRuntimeClass* userToolbarClass;

private:
    BOOL ProcessKeyDownWithAlt(UINT virtualKey, BOOL* translate, BOOL altHeld);

    // The toolbar whose "&Add or Remove Buttons" list is being filled and
    // the commands listed already.
    CUIToolBar* addRemoveBar;
    std::vector<UINT> addRemoveIds;
};

// A frame kind that embeds a frame helper says which.
class CUIFrameHelperOwner
{
public:
    virtual ~CUIFrameHelperOwner() {}
    virtual CFrameHelper* GetFrameHelper() = 0;
};

// The helper of a frame of any toolkit kind, null for other windows.
CFrameHelper* FindFrameHelper(CWnd* frame);
