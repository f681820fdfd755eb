/*
 * Stores and restores the user interface layout of an application in the registry, and holds the
 * global pointers to the managers that share in that work. LoadState and SaveState drive it: both
 * turn registryBase into a base path, hand that to the toolbars, the command images and whichever
 * managers exist, and deal with bars, docking and window placement when given a frame helper. The
 * other registry methods build their paths from the same registryBase, so a section passed to a
 * load, save or delete also redirects later calls. The workspace deletes the managers it has
 * marked as its own when it is destroyed.
 */
#include "ui/frame/Workspace.h"

#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/Registry.h"
#include "ui/frame/SavedPlacement.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/MouseManager.h"
#include "ui/customize/RebarState.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UserToolsManager.h"
#include "framework/App.h"
#include "framework/DockState.h"
#include "framework/Frame.h"

// These manager pointers stay null until a manager is created. Loading and saving skip a null
// mouse, menu, keyboard or tools manager, so its settings in the registry are then neither read
// nor written here.
CContextMenuManager* g_contextMenuManager = nullptr;
CUIAccelManager* g_keyboardManager = nullptr;
CUIMouseManager* g_mouseManager = nullptr;
CUserToolsManager* g_userToolsManager = nullptr;
CUITearOffIdPool* g_tearOffIdPool = nullptr;
CShellHelper* g_shellHelper = nullptr;
CUIPopupMenu* ActivePopupMenu = nullptr;
CUIToolbarCustomize* ActiveCustomizeSheet = nullptr;
CFrameWnd* TopLevelFrameOverride = nullptr;
// TRUE while LoadState is reading the bars of a frame, so that other code can tell a restored
// change from one made by the user.
BOOL BarStateLoading = FALSE;
BOOL DockingColorsChanged = FALSE;

namespace {

CUIWorkspace* g_workspace = nullptr;

const char kVersionKey[] = "ORLibVersion";
const char kPlacementKey[] = "WindowPlacement";
// The framework keeps its own dock-state record in the profile section named
// after the registry base.
const char kDockStateSuffix[] = "\\ControlBars";

// Accepts null, so callers can test a pointer and its window handle in one step.
BOOL IsAttached(const CWnd* wnd) { return wnd != nullptr && wnd->GetSafeHwnd() != nullptr; }

// A bar takes part in a frame's load or save unless only the frame's own
// bars are wanted and it belongs to another frame.
BOOL BelongsToFrame(CUIToolBar* toolbar, CFrameWnd* frame, BOOL frameBarsOnly)
{
    return !frameBarsOnly || toolbar->GetTopLevelFrame() == frame;
}

// Takes the global by reference and clears it before the delete, so code reached from the
// destructor of the object finds null instead of a half-destroyed manager. An object the workspace
// does not own is left alone.
template <class T>
void DeleteOwned(BOOL owned, T*& global)
{
    if (owned && global != nullptr) {
        T* object = global;
        global = nullptr;
        delete object;
    }
}

} // namespace

CUIWorkspace* GetWorkspace()
{
    return g_workspace;
}

// The newest workspace becomes the one GetWorkspace returns. Both version parts start at -1, which
// stands for "no stored version read yet" and makes LoadState skip the docking layout.
CUIWorkspace::CUIWorkspace(BOOL resourceSmartUpdateOption)
    : loadUserToolbars(TRUE), registryBase("UIWorkspace"), ownsKeyboardManager(FALSE), ownsContextMenuManager(FALSE),
      ownsMouseManager(FALSE), ownsUserToolsManager(FALSE), ownsTearOffIdPool(FALSE), ownsShellHelper(FALSE),
      dataVersionMajor(-1), dataVersionMinor(-1), frameBarsOnly(FALSE), saveEnabled(TRUE),
      resourceSmartUpdate(resourceSmartUpdateOption), forceRelayoutAfterLoad(FALSE), restorePlacement(TRUE)
{
    g_workspace = this;
}

CUIWorkspace::~CUIWorkspace()
{
    // A later workspace may have taken over the global pointer; the test keeps the destruction of
    // an older one from clearing it.
    if (g_workspace == this)
        g_workspace = nullptr;
    DeleteOwned(ownsKeyboardManager, g_keyboardManager);
    DeleteOwned(ownsContextMenuManager, g_contextMenuManager);
    DeleteOwned(ownsMouseManager, g_mouseManager);
    DeleteOwned(ownsUserToolsManager, g_userToolsManager);
    DeleteOwned(ownsTearOffIdPool, g_tearOffIdPool);
    DeleteOwned(ownsShellHelper, g_shellHelper);
}

// Returns the new base, not the previous one. Null is stored as an empty string.
CString CUIWorkspace::SetRegistryBase(LPCSTR base)
{
    registryBase = base != nullptr ? base : "";
    return registryBase;
}

// The separator is added after subSection but not before it, so the base path has to end in one
// already. LoadState and SaveState rely on the same thing when they append key names directly to
// the result.
CString CUIWorkspace::GetSectionPath(LPCSTR subSection) const
{
    CString path = BuildRegistryKeyPath(registryBase, nullptr);
    if (subSection != nullptr && subSection[0] != '\0') {
        path += subSection;
        path += "\\";
    }
    return path;
}

int CUIWorkspace::ReadInt(LPCSTR name, int defaultValue)
{
    return ReadSectionInt("", name, defaultValue);
}

int CUIWorkspace::ReadSectionInt(LPCSTR section, LPCSTR name, int defaultValue)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    int value = defaultValue;
    // A failed read returns defaultValue itself, so whatever ReadDword may have left in value does
    // not matter.
    if (!reg->OpenKey(GetSectionPath(section)) || !reg->ReadDword(name, value))
        return defaultValue;
    return value;
}

BOOL CUIWorkspace::WriteInt(LPCSTR name, int value)
{
    return WriteSectionInt("", name, value);
}

BOOL CUIWorkspace::WriteSectionInt(LPCSTR section, LPCSTR name, int value)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    if (!reg->CreateKey(GetSectionPath(section)))
        return FALSE;
    return reg->WriteInt(name, value);
}

// Returns FALSE if a helper already exists, and leaves the ownership flag as it was. A helper
// created elsewhere is therefore not deleted by this workspace.
BOOL CUIWorkspace::CreateShellHelper()
{
    if (g_shellHelper != nullptr)
        return FALSE;
    new CShellHelper; // publishes itself in g_shellHelper
    ownsShellHelper = TRUE;
    return TRUE;
}

BOOL CUIWorkspace::CreateKeyboardManager()
{
    if (g_keyboardManager != nullptr)
        return FALSE;
    new CUIAccelManager; // publishes itself in g_keyboardManager
    ownsKeyboardManager = TRUE;
    return TRUE;
}

BOOL CUIWorkspace::CreateContextMenuManager()
{
    if (g_contextMenuManager != nullptr)
        return FALSE;
    // Here the pointer is assigned explicitly, while the shell helper and the keyboard manager set
    // their globals themselves.
    g_contextMenuManager = new CContextMenuManager;
    ownsContextMenuManager = TRUE;
    return TRUE;
}

// Creates the manager on first use, which also makes this workspace its owner. ShowPopupMenu does
// not do this and returns FALSE while there is no manager.
CContextMenuManager* CUIWorkspace::GetContextMenuManager()
{
    if (g_contextMenuManager == nullptr)
        CreateContextMenuManager();
    return g_contextMenuManager;
}

BOOL CUIWorkspace::ShowPopupMenu(UINT menuId, const CPoint& point, CWnd* owner)
{
    if (g_contextMenuManager == nullptr)
        return FALSE;
    return g_contextMenuManager->ShowMenuById(menuId, point.x, point.y, owner, FALSE, FALSE);
}

CShellHelper* CUIWorkspace::GetShellHelper()
{
    if (g_shellHelper == nullptr)
        CreateShellHelper();
    return g_shellHelper;
}

// Returns null when there is no tools manager; unlike the context menu and shell helper getters,
// it does not create one.
CUserToolsManager* CUIWorkspace::GetUserToolsManager() const
{
    return g_userToolsManager;
}

// Packs the version into one number that can be compared. A minor part of 10 or more is split into
// its decimal digits: 1 and 25 give 0x10000 + 0x200 + 0x50 = 0x10250, while 1 and 9 give 0x10900.
// If either part is -1 the result is -1, meaning unknown.
int CUIWorkspace::ComputeDataVersion(int major, int minor)
{
    if (major == -1 || minor == -1)
        return -1;
    if (minor >= 10)
        return (major << 16) + (minor / 10) * 0x100 + (minor % 10) * 0x10;
    return (major << 16) + minor * 0x100;
}

int CUIWorkspace::GetDataVersion() const
{
    return ComputeDataVersion(dataVersionMajor, dataVersionMinor);
}

// Null for section keeps the current registry base. Without a frame helper the bars, docking and
// placement are skipped, and just the shared settings and managers are loaded.
BOOL CUIWorkspace::LoadState(LPCSTR section, CFrameHelper* frameHelper)
{
    if (section != nullptr)
        registryBase = section;
    const CString basePath = GetSectionPath("");
    CFrameWnd* frame = frameHelper != nullptr ? frameHelper->frame : nullptr;

    // Runs with the new registry base in place, but before the version or any setting is read.
    PreLoadState();

    // Not reset first: a missing key keeps what an earlier load read. The
    // version is not checked either; it only tells the archive readers of
    // this load which fields to expect.
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
        if (reg->OpenKey(basePath + kVersionKey)) {
            reg->ReadDword("Major", dataVersionMajor);
            reg->ReadDword("Minor", dataVersionMinor);
        }
    }

    CUIToolBar::LoadParameters(basePath);
    GetCommandImageMap()->LoadState(basePath);

    // Items read back from the registry must keep the images they were
    // saved with until the load is over.
    if (resourceSmartUpdate)
        CUIToolbarButton::s_updateImageMap = FALSE;

    BOOL resourcesChanged = FALSE;
    if (frameHelper != nullptr) {
        CUIRebarLayoutStore::RestoreAll(basePath, frame);

        const BOOL wasLoading = BarStateLoading;
        // The earlier value is put back after the bars are loaded, not simply FALSE, so a load
        // that runs inside another one does not end the loading state of the outer one.
        BarStateLoading = TRUE;
        // A copy: loading may create or destroy bars.
        const std::vector<CUIToolBar*> toolbars = CUIToolBar::GetAllToolbars();
        for (CUIToolBar* toolbar : toolbars) {
            // Floating bars are passed over here although SaveState does write their items.
            if (!IsAttached(toolbar) || !BelongsToFrame(toolbar, frame, frameBarsOnly) || toolbar->IsFloating())
                continue;
            toolbar->LoadState(basePath, -1, (UINT)-1);
            // One modified bar is enough to request the image reset and layout pass further down.
            if (toolbar->IsStateModified())
                resourcesChanged = TRUE;
        }
        if (loadUserToolbars)
            frameHelper->LoadUserToolbars();
        frameHelper->LoadTearOffBars();
        BarStateLoading = wasLoading;

        CDockState dockState;
        dockState.LoadState(registryBase + kDockStateSuffix);
        // A first run has no layout worth reading.
        if (dataVersionMajor != -1 && dataVersionMinor != -1) {
            // The user and tear-off bars have been loaded by this point, so the docking layout can
            // refer to them. Moving this step ahead of them would apply a layout to bars that do
            // not exist yet.
            frameHelper->LoadDockState(basePath);
            frameHelper->SetDockState(dockState);
        }

        if (restorePlacement)
            RestoreWindowPlacement(frame);
    }

    if (g_mouseManager != nullptr)
        g_mouseManager->ReadFromRegistry(basePath);
    if (g_contextMenuManager != nullptr)
        g_contextMenuManager->LoadMenusState(basePath);
    if (g_keyboardManager != nullptr)
        g_keyboardManager->RestoreShortcuts(basePath, frame);
    if (g_userToolsManager != nullptr)
        g_userToolsManager->LoadTools(basePath);

    // Switched back on only after the managers have loaded, because they too may read back items
    // with saved images.
    if (resourceSmartUpdate)
        CUIToolbarButton::s_updateImageMap = TRUE;

    // With smart update on, one changed bar triggers this; with it off, only
    // forceRelayoutAfterLoad does. The reset covers all attached toolbars, including floating ones
    // and those of other frames, while the layout is recalculated for the given frame alone.
    if (forceRelayoutAfterLoad || (resourceSmartUpdate && resourcesChanged)) {
        for (CUIToolBar* toolbar : CUIToolBar::GetAllToolbars()) {
            if (IsAttached(toolbar))
                toolbar->ResetAllButtonImages();
        }
        if (IsAttached(frame))
            frame->RecalcLayout();
    }

    PostLoadState();

    // Set last, so PostLoadState and the readers before it still see the version the data was
    // stored with. From here on, archives are taken to be in the current format.
    dataVersionMajor = kVersionMajor;
    dataVersionMinor = kVersionMinor;
    return TRUE;
}

BOOL CUIWorkspace::SaveState(LPCSTR section, CFrameHelper* frameHelper)
{
    // Tested before section is looked at, so a disabled save leaves the registry base unchanged as
    // well.
    if (!saveEnabled)
        return FALSE;
    if (section != nullptr)
        registryBase = section;
    const CString basePath = GetSectionPath("");
    CFrameWnd* frame = frameHelper != nullptr ? frameHelper->frame : nullptr;

    PreSaveState();

    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        // A version key that cannot be created does not stop the save; the remaining parts are
        // still written.
        if (reg->CreateKey(basePath + kVersionKey)) {
            reg->WriteInt("Major", kVersionMajor);
            reg->WriteInt("Minor", kVersionMinor);
        }
    }

    CUIToolBar::SaveParameters(basePath);
    GetCommandImageMap()->SaveState(basePath);

    if (frameHelper != nullptr) {
        CDockState dockState;
        if (IsAttached(frame))
            frame->GetDockState(dockState);
        dockState.SaveState(registryBase + kDockStateSuffix);

        frameHelper->SaveDockState(basePath);

        // Floating bars are saved too: their place comes from the docking
        // layout, their items from here.
        for (CUIToolBar* toolbar : CUIToolBar::GetAllToolbars()) {
            // The same frame test as in LoadState, but without the check for floating bars.
            if (IsAttached(toolbar) && BelongsToFrame(toolbar, frame, frameBarsOnly))
                toolbar->SaveState(basePath, -1, (UINT)-1);
        }
        frameHelper->SaveUserToolbars(frameBarsOnly);
        frameHelper->SaveTearOffBars(frameBarsOnly);
        CUIRebarLayoutStore::SaveAll(basePath, frame);
        frameHelper->SaveWindowPlacement();
    }

    if (CUIToolBar::GetUserImages() != nullptr)
        CUIToolBar::GetUserImages()->Save();

    if (g_mouseManager != nullptr)
        g_mouseManager->WriteToRegistry(basePath);
    if (g_contextMenuManager != nullptr)
        g_contextMenuManager->SaveMenusState(basePath);
    if (g_keyboardManager != nullptr)
        g_keyboardManager->StoreShortcuts(basePath, frame);
    if (g_userToolsManager != nullptr)
        g_userToolsManager->SaveTools(basePath);

    PostSaveState();
    return TRUE;
}

BOOL CUIWorkspace::SaveStateDefault(CFrameHelper* frameHelper)
{
    return SaveState(nullptr, frameHelper);
}

// A null frame is allowed and loads the shared settings without any frame layout.
BOOL CUIWorkspace::LoadFrameState(CUIFrameWnd* frame, LPCSTR section)
{
    return LoadState(section, frame != nullptr ? frame->GetFrameHelper() : nullptr);
}

BOOL CUIWorkspace::SaveFrameState(CUIFrameWnd* frame, LPCSTR section)
{
    return SaveState(section, frame != nullptr ? frame->GetFrameHelper() : nullptr);
}

BOOL CUIWorkspace::LoadMDIFrameState(CUIMDIFrameWnd* frame, LPCSTR section)
{
    return LoadState(section, FindFrameHelper(frame));
}

// Looks up the command assigned to a double click in the given view and runs it. TRUE means a
// command was found, not that a window handled it: it is also returned when there is no attached
// target.
BOOL CUIWorkspace::RunViewDoubleClickCommand(CWnd* window, UINT viewId)
{
    if (g_mouseManager == nullptr)
        return FALSE;
    const UINT command = g_mouseManager->CommandForView(viewId);
    // Both 0 and 0xFFFFFFFF count as no command; the user hears a beep and nothing is sent.
    if (command == 0 || command == 0xFFFFFFFF) {
        ::MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    // User tools get the first chance, and a command they handle is not sent to the frame as well.
    if (g_userToolsManager != nullptr && g_userToolsManager->InvokeTool(command))
        return TRUE;

    CWnd* target = nullptr;
    // The override replaces the top-level frame only when a window was passed in. Without a window
    // the main window of the current thread is the target.
    if (window != nullptr)
        target = TopLevelFrameOverride != nullptr ? TopLevelFrameOverride : window->GetTopLevelFrame();
    else if (CWinThread* thread = AfxGetThread())
        target = thread->GetMainWnd();
    if (IsAttached(target))
        target->SendMessage(WM_COMMAND, command);
    return TRUE;
}

BOOL CUIWorkspace::ShowContextHelp(CWnd* window, DWORD context)
{
    CWinApp* app = AfxGetApp();
    LPCSTR helpFile = app != nullptr ? app->m_pszHelpFilePath : nullptr;
    return ::WinHelpA(window != nullptr ? window->GetSafeHwnd() : nullptr, helpFile, HELP_CONTEXTMENU,
                      (ULONG_PTR)context);
}

// Returns FALSE and leaves the frame untouched if the stored record is incomplete, the frame has
// no window, or its current placement cannot be read.
BOOL CUIWorkspace::RestoreWindowPlacement(CFrameWnd* frame)
{
    CRect stored;
    int flags = 0;
    int showCmd = SW_SHOWNORMAL;
    if (!LoadWindowPlacement(stored, flags, showCmd) || !IsAttached(frame))
        return FALSE;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    // The current placement is read first so that fields not replaced below keep their present
    // values. If the stored rectangle cannot be used, the frame keeps its normal position and only
    // the show command changes.
    if (!::GetWindowPlacement(frame->GetSafeHwnd(), &placement))
        return FALSE;
    // The normal position is taken from the stored one only where the user
    // can reach it; a maximised frame keeps it to go back to. The stored
    // rectangle is in screen coordinates, the normal position in work-area
    // coordinates.
    CRect placed;
    if (PlaceSavedWindowRect(stored, FALSE, placed)) {
        const CRect workArea = DesktopWorkArea();
        // With a 40 pixel taskbar along the top, the work area starts at (0, 40), so a stored top
        // left corner of (100, 140) becomes (100, 100). Without the shift the window would move
        // down by 40 pixels each time it was saved and restored.
        placed.OffsetRect(-workArea.left, -workArea.top);
        placement.rcNormalPosition = placed;
    }
    placement.showCmd = (UINT)StoredShowCommand(showCmd);
    ::SetWindowPlacement(frame->GetSafeHwnd(), &placement);
    return TRUE;
}

// Deletes the whole key tree below the base path, so everything stored there goes, not just what
// SaveState writes. A section given here also stays in force as the registry base.
BOOL CUIWorkspace::DeleteState(LPCSTR section)
{
    if (section != nullptr)
        registryBase = section;
    RegistryPtr holder;
    return holder.GetRegistry(FALSE, FALSE)->DeleteKeyTree(GetSectionPath(""), FALSE);
}

// Succeeds only if the rectangle, flags and show command can all be read. Reading stops at the
// first failure, so on FALSE some of the outputs may already have been overwritten and should not
// be used.
BOOL CUIWorkspace::LoadWindowPlacement(CRect& rect, int& flags, int& showCmd)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    return reg->OpenKey(GetSectionPath(kPlacementKey)) && reg->ReadRect("MainWindowRect", rect) &&
           reg->ReadDword("Flags", flags) && reg->ReadDword("ShowCmd", showCmd);
}

// Writing stops at the first failure and does not undo earlier values, so a FALSE result can leave
// a partly updated record.
BOOL CUIWorkspace::SaveWindowPlacement(const CRect& rect, int flags, int showCmd)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    return reg->CreateKey(GetSectionPath(kPlacementKey)) && reg->WriteRect("MainWindowRect", rect) &&
           reg->WriteInt("Flags", flags) && reg->WriteInt("ShowCmd", showCmd);
}
