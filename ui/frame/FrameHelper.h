// CFrameHelper: the work every toolkit frame kind shares, embedded in each.
// It knows the frame, its dock manager, its menu bar and its resource id,
// owns the frame's user-defined and torn-off bars, and routes the keyboard
// and mouse input that concerns popup menus, mnemonics and customisation
// before the framework translates accelerators.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"

class CFrameWnd;
class CWnd;
class CUIFrameDockManager;
class CUIMenuBar;
class CUIPopupMenu;
class CUIToolBar;

class CFrameHelper
{
public:
    explicit CFrameHelper(CFrameWnd* frame);
    // Deletes the user-defined and torn-off bars it owns.
    virtual ~CFrameHelper();
    CFrameHelper(const CFrameHelper&) = delete;
    CFrameHelper& operator=(const CFrameHelper&) = delete;

    // Records the menu bar and hands it the frame's menu as its default
    // menu; the frame shows no system menu bar afterwards.
    void AttachMenuBar(CUIMenuBar* bar);

    // A torn-off bar joins or leaves the frame's list (the helper owns the
    // bars in it).
    void AddTearOffBar(CUIToolBar* bar);
    void RemoveTearOffBar(CUIToolBar* bar);

    // A key pressed in the frame. TRUE: consumed (it went to the open popup,
    // or opened a menu by its mnemonic). *translate is cleared when a
    // control inside a toolbar has the focus: the frame must not translate
    // accelerators then.
    BOOL ProcessKeyDown(UINT virtualKey, BOOL* translate);
    // Alt with a character: the menu bar first, then the frame's toolbars.
    BOOL ProcessMnemonicKey(UINT character);
    // A mouse press or release (screen point) on window. TRUE: consumed.
    BOOL ProcessMouseClick(UINT message, int x, int y, CWnd* window);
    // A popup about to show (null: none open any more). FALSE refuses it.
    BOOL SetActivePopupMenu(CUIPopupMenu* popup);
    // The frame lost the activation.
    void HandleDeactivate();
    // A first press of F1 with no Shift, Ctrl or Alt.
    static BOOL IsPlainHelpKey(const MSG* message);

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
    BOOL loadDockingLayout;
    CRuntimeClass* userToolbarClass;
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
