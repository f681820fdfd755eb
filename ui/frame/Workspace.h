// CUIWorkspace: the toolkit's state holder and its process-wide pointers.
// The application object inherits it as a second base, so exactly one
// exists; GetWorkspace() reaches it. All toolkit state of a frame lives
// below "SOFTWARE\<title>\<registry base>\".
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"

class CWnd;
class CFrameWnd;
class CFrameHelper;
class CShellHelper;
class CContextMenuManager;
class CUIAccelManager;
class CUIMouseManager;
class CUserToolsManager;
class CUITearOffIdPool;
class CUIPopupMenu;
class CUIToolbarCustomize;
class CUIFrameWnd;
class CUIMDIFrameWnd;

// Global pointers of the toolkit, each null when absent.
extern CContextMenuManager* g_contextMenuManager;
extern CUIAccelManager* g_keyboardManager;
extern CUIMouseManager* g_mouseManager;
extern CUserToolsManager* g_userToolsManager;
extern CUITearOffIdPool* g_tearOffIdPool;
extern CShellHelper* g_shellHelper;
extern CUIPopupMenu* ActivePopupMenu;
extern CUIToolbarCustomize* ActiveCustomizeSheet;
// Set by in-place frames while active: replaces a window's top-level frame
// for command routing.
extern CFrameWnd* TopLevelFrameOverride;
// Raised while the workspace loads bars; the dock manager reads it.
extern BOOL BarStateLoading;
// Raised by the colour refresh of the global user-interface data so that
// the docking code rebuilds its colours.
extern BOOL DockingColorsChanged;

class CUIWorkspace
{
public:
    explicit CUIWorkspace(BOOL resourceSmartUpdate = FALSE);
    // Clears the global workspace pointer and deletes the managers this
    // workspace created.
    virtual ~CUIWorkspace();
    CUIWorkspace(const CUIWorkspace&) = delete;
    CUIWorkspace& operator=(const CUIWorkspace&) = delete;

    // Loads the whole user-interface state of a frame (or, without a helper,
    // only what needs no frame): version, toolbar options, image map, bars,
    // user-defined and torn-off toolbars, docking layout, placement,
    // managers. Always TRUE.
    virtual BOOL LoadState(LPCSTR section = nullptr, CFrameHelper* frameHelper = nullptr);
    virtual BOOL DeleteState(LPCSTR section = nullptr);
    // The same state, written; FALSE only while saving is disabled.
    virtual BOOL SaveState(LPCSTR section = nullptr, CFrameHelper* frameHelper = nullptr);
    // Sends the command the mouse manager assigns to a view's double click
    // to the window's frame; FALSE without a mouse manager or command.
    virtual BOOL RunViewDoubleClickCommand(CWnd* window, UINT viewId);
    // Shows the first sub-menu of a registered context menu at a screen
    // point for the window; FALSE without a context-menu manager.
    virtual BOOL ShowPopupMenu(UINT menuId, const CPoint& point, CWnd* owner);
    // Context-menu help from the application's help file.
    virtual BOOL ShowContextHelp(CWnd* window, DWORD context);
    virtual BOOL SaveStateDefault(CFrameHelper* frameHelper);
    virtual void PreLoadState() {}
    virtual void PostLoadState() {}
    virtual void PreSaveState() {}
    virtual void PostSaveState() {}
    // Key "WindowPlacement": "MainWindowRect" rect, "Flags" int, "ShowCmd" int.
    virtual BOOL LoadWindowPlacement(CRect& rect, int& flags, int& showCmd);
    virtual BOOL SaveWindowPlacement(const CRect& rect, int flags, int showCmd);
    // The stored rectangle and show command applied to an existing frame
    // (the stored flags are not).
    virtual BOOL RestoreWindowPlacement(CFrameWnd* frame);

    // LoadState / SaveState with the frame's own helper.
    BOOL LoadFrameState(CUIFrameWnd* frame, LPCSTR section = nullptr);
    BOOL SaveFrameState(CUIFrameWnd* frame, LPCSTR section = nullptr);
    BOOL LoadMDIFrameState(CUIMDIFrameWnd* frame, LPCSTR section = nullptr);

    CString SetRegistryBase(LPCSTR base);
    const CString& GetRegistryBase() const { return registryBase; }
    // The base key path (ending in a backslash), plus the sub-section and a
    // backslash when one is given.
    CString GetSectionPath(LPCSTR subSection = nullptr) const;

    int ReadInt(LPCSTR name, int defaultValue);
    int ReadSectionInt(LPCSTR section, LPCSTR name, int defaultValue);
    BOOL WriteInt(LPCSTR name, int value);
    BOOL WriteSectionInt(LPCSTR section, LPCSTR name, int value);

    // FALSE when a shell helper exists already.
    BOOL CreateShellHelper();
    // FALSE when a keyboard manager exists already.
    BOOL CreateKeyboardManager();
    // FALSE when a context-menu manager exists already.
    BOOL CreateContextMenuManager();
    CShellHelper* GetShellHelper();
    // Created first when there is none.
    CContextMenuManager* GetContextMenuManager();
    CUserToolsManager* GetUserToolsManager() const;

    // -1 while either part is unknown; 2.20 gives 0x20200, 2.21 0x20210,
    // 2.5 0x20500.
    int GetDataVersion() const;
    static int ComputeDataVersion(int major, int minor);

    BOOL loadUserToolbars;
    CString registryBase;
    // Set for each manager this workspace created. The application never
    // creates the mouse manager, the user-tools manager or the tear-off id
    // pool; whoever does and sets the flag hands the deletion over.
    BOOL ownsKeyboardManager;
    BOOL ownsContextMenuManager;
    BOOL ownsMouseManager;
    BOOL ownsUserToolsManager;
    BOOL ownsTearOffIdPool;
    BOOL ownsShellHelper;
    int dataVersionMajor;
    int dataVersionMinor;
    BOOL frameBarsOnly;
    BOOL saveEnabled;
    BOOL resourceSmartUpdate;
    BOOL forceRelayoutAfterLoad;
    BOOL restorePlacement;

    // The library data version every save writes.
    enum { kVersionMajor = 2, kVersionMinor = 20 };
};

// The process's workspace, or null.
CUIWorkspace* GetWorkspace();
