#include "ui/looks/ApplyLook.h"

#include "framework/CmdTarget.h"
#include "framework/Core.h"
#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/VisualManagerVS2005.h"
#include "ui/looks/VisualManagerXP.h"
#include "ui/looks/WinXPVisualManager.h"

const char kApplicationLookEntry[] = "ApplicationLook";

namespace {

// Smart docking: the docking markers appear while a pane is dragged.
const DWORD kSmartDockingMode = 0x80;

// The registry base a workspace starts with: without a workspace the entry
// sits where a default one would keep it.
const char kDefaultWorkspaceBase[] = "UIWorkspace";

// 0 until the first ApplyLook of the process.
UINT s_appliedLook = 0;

// Non-client areas are measured only on WM_NCCALCSIZE, which a re-layout
// that keeps a window's size never sends: the caption height and caption
// buttons of the new look would wait for the next resize.
void RecalcFrames(HWND root)
{
    struct Each
    {
        static BOOL CALLBACK Recalc(HWND hWnd, LPARAM)
        {
            ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
    };
    Each::Recalc(root, 0);
    ::EnumChildWindows(root, Each::Recalc, 0);
}

} // namespace

BOOL IsLookCommand(UINT command)
{
    return command >= LookCommandFirst && command <= LookCommandLast;
}

CRuntimeClass* GetLookClassForCommand(UINT command)
{
    switch (command) {
    case LookCommandOfficeXP:
        return RUNTIME_CLASS(CUIVisualManagerXP);
    case LookCommandOffice2003:
        return RUNTIME_CLASS(CUIVisualManager2003);
    case LookCommandWindowsXP:
        return RUNTIME_CLASS(CUIWinXPVisualManager);
    case LookCommandVS2005:
        return RUNTIME_CLASS(CUIVisualManagerVS2005);
    default:
        return nullptr;
    }
}

UINT ValidLookCommand(int stored)
{
    return stored >= 0 && IsLookCommand((UINT)stored) ? (UINT)stored : (UINT)LookCommandDefault;
}

UINT ReadStoredLook()
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace != nullptr)
        return ValidLookCommand(workspace->ReadInt(kApplicationLookEntry, LookCommandDefault));
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    int stored = LookCommandDefault;
    if (!reg->OpenKey(BuildRegistryKeyPath(kDefaultWorkspaceBase, nullptr)) ||
        !reg->ReadDword(kApplicationLookEntry, stored))
        return LookCommandDefault;
    return ValidLookCommand(stored);
}

BOOL StoreLook(UINT command)
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace != nullptr)
        return workspace->WriteInt(kApplicationLookEntry, (int)command);
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    return reg->CreateKey(BuildRegistryKeyPath(kDefaultWorkspaceBase, nullptr)) &&
           reg->WriteInt(kApplicationLookEntry, (int)command);
}

BOOL ApplyLook(CFrameWnd* frame, UINT command)
{
    if (!IsLookCommand(command))
        return FALSE;
    CUIFrameDockManager::SetGlobalDockingMode(kSmartDockingMode);
    if (command == LookCommandWindowsXP)
        CUIWinXPVisualManager::m_themedTabs = TRUE;
    CUIVisualManager::SelectLook(GetLookClassForCommand(command));
    // The new look is made now rather than at the next paint: its
    // constructor writes the library's pane-caption and auto-hide flags,
    // which the layout below reads.
    GetVisualManager();
    // The selection dropped smart docking; the Visual Studio 2005 look keeps it.
    if (command == LookCommandVS2005)
        CUIFrameDockManager::SetGlobalDockingMode(kSmartDockingMode);
    s_appliedLook = command;

    RelayoutForLook(frame);
    StoreLook(command);
    return TRUE;
}

void RelayoutForLook(CFrameWnd* frame)
{
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars())
        if (bar != nullptr && ::IsWindow(bar->GetSafeHwnd()) && !bar->IsLocked() && !bar->IsTabbed())
            bar->FitToLayoutSize(TRUE);
    if (frame == nullptr || !::IsWindow(frame->GetSafeHwnd()))
        return;
    RecalcFrames(frame->GetSafeHwnd());
    CUIFrameDockManager* dockManager = CUIFrameDockManager::FromFrame(frame);
    if (dockManager != nullptr) {
        for (CUIMiniFrameWnd* miniFrame : dockManager->GetMiniFrames())
            if (miniFrame != nullptr && ::IsWindow(miniFrame->GetSafeHwnd()))
                RecalcFrames(miniFrame->GetSafeHwnd());
        dockManager->RecalcBarLayouts(TRUE);
    }
    frame->RecalcLayout();
    ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

UINT GetAppliedLook()
{
    return s_appliedLook != 0 ? s_appliedLook : ReadStoredLook();
}

void UpdateLookCommandUI(CCmdUI* cmdUI)
{
    if (cmdUI != nullptr)
        cmdUI->SetRadio(cmdUI->m_nID == GetAppliedLook());
}

BOOL RouteLookCommand(CFrameWnd* frame, UINT id, int code, void* extra)
{
    if (!IsLookCommand(id))
        return FALSE;
    if (code == (int)CN_UPDATE_COMMAND_UI) {
        if (extra == nullptr)
            return FALSE;
        CCmdUI* cmdUI = static_cast<CCmdUI*>(extra);
        cmdUI->Enable(TRUE);
        UpdateLookCommandUI(cmdUI);
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    // With a command-UI object the caller only asks whether a handler
    // exists (and enables the item when one does).
    if (extra != nullptr)
        return TRUE;
    return ApplyLook(frame, id);
}
