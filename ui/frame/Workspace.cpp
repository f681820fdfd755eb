#include "ui/frame/Workspace.h"

#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"
#include "ui/customize/CustomizeServices.h"

CContextMenuManager* g_contextMenuManager = nullptr;
CUIAccelManager* g_keyboardManager = nullptr;
CUIMouseManager* g_mouseManager = nullptr;
CUserToolsManager* g_userToolsManager = nullptr;
CUITearOffIdPool* g_tearOffIdPool = nullptr;
CShellHelper* g_shellHelper = nullptr;
CUIPopupMenu* ActivePopupMenu = nullptr;
CUIToolbarCustomize* ActiveCustomizeSheet = nullptr;
CFrameWnd* TopLevelFrameOverride = nullptr;
BOOL BarStateLoading = FALSE;
BOOL DockingColorsChanged = FALSE;

namespace {

CUIWorkspace* g_workspace = nullptr;

const char kVersionKey[] = "ORLibVersion";
const char kPlacementKey[] = "WindowPlacement";

} // namespace

CUIWorkspace* GetWorkspace()
{
    return g_workspace;
}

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
    if (g_workspace == this)
        g_workspace = nullptr;
    // The managers this workspace can create so far, in deletion order.
    if (ownsKeyboardManager && g_keyboardManager != nullptr) {
        delete g_keyboardManager;
        g_keyboardManager = nullptr;
    }
    if (ownsContextMenuManager && g_contextMenuManager != nullptr) {
        delete g_contextMenuManager;
        g_contextMenuManager = nullptr;
    }
    if (ownsShellHelper && g_shellHelper != nullptr) {
        delete g_shellHelper;
        g_shellHelper = nullptr;
    }
}

CString CUIWorkspace::SetRegistryBase(LPCSTR base)
{
    registryBase = base != nullptr ? base : "";
    return registryBase;
}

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
    g_contextMenuManager = new CContextMenuManager;
    ownsContextMenuManager = TRUE;
    return TRUE;
}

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

CUserToolsManager* CUIWorkspace::GetUserToolsManager() const
{
    return g_userToolsManager;
}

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

// The steps that need a frame (bars, user-defined and torn-off toolbars,
// docking layout, placement) and the managers other than the keyboard's come
// with the frame helper and those managers.
BOOL CUIWorkspace::LoadState(LPCSTR section, CFrameHelper* /*frameHelper*/)
{
    if (section != nullptr)
        registryBase = section;
    CString basePath = GetSectionPath("");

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

    if (forceRelayoutAfterLoad) {
        for (CUIToolBar* toolbar : CUIToolBar::GetAllToolbars()) {
            if (toolbar != nullptr && toolbar->GetSafeHwnd() != nullptr)
                toolbar->ResetAllButtonImages();
        }
    }

    PostLoadState();

    dataVersionMajor = kVersionMajor;
    dataVersionMinor = kVersionMinor;
    return TRUE;
}

BOOL CUIWorkspace::SaveState(LPCSTR section, CFrameHelper* /*frameHelper*/)
{
    if (!saveEnabled)
        return FALSE;
    if (section != nullptr)
        registryBase = section;
    CString basePath = GetSectionPath("");

    PreSaveState();

    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        if (reg->CreateKey(basePath + kVersionKey)) {
            reg->WriteInt("Major", kVersionMajor);
            reg->WriteInt("Minor", kVersionMinor);
        }
    }

    CUIToolBar::SaveParameters(basePath);
    GetCommandImageMap()->SaveState(basePath);

    if (CUIToolBar::GetUserImages() != nullptr)
        CUIToolBar::GetUserImages()->Save();

    PostSaveState();
    return TRUE;
}

BOOL CUIWorkspace::DeleteState(LPCSTR section)
{
    if (section != nullptr)
        registryBase = section;
    RegistryPtr holder;
    return holder.GetRegistry(FALSE, FALSE)->DeleteKeyTree(GetSectionPath(""), FALSE);
}

BOOL CUIWorkspace::LoadWindowPlacement(CRect& rect, int& flags, int& showCmd)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    return reg->OpenKey(GetSectionPath(kPlacementKey)) && reg->ReadRect("MainWindowRect", rect) &&
           reg->ReadDword("Flags", flags) && reg->ReadDword("ShowCmd", showCmd);
}

BOOL CUIWorkspace::SaveWindowPlacement(const CRect& rect, int flags, int showCmd)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    return reg->CreateKey(GetSectionPath(kPlacementKey)) && reg->WriteRect("MainWindowRect", rect) &&
           reg->WriteInt("Flags", flags) && reg->WriteInt("ShowCmd", showCmd);
}
