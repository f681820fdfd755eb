// CFrameHelper's state half: where the frame is created from its stored
// placement and what it stores at close, the frame's load and save through
// the workspace, the dock-state forwarders, and the user-defined and
// torn-off toolbars it keeps across runs.
#include "ui/frame/FrameHelper.h"

#include <algorithm>
#include "framework/App.h"
#include "framework/DockState.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/docking/DockManager.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/MiniFrameWnd.h"

namespace {

// The style every user-defined and torn-off bar is created with: child,
// visible, gripper, top alignment with a bottom border, hidden in place.
const DWORD kCreatedBarStyle = 0x50402808;
// Added after creation: dynamic size, tooltips, fly-by prompts.
const DWORD kAddedBarStyle = CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;

const char kTearOffSection[] = "ControlBars-TearOff";

CUIToolBar* NewBarOfClass(CRuntimeClass* barClass)
{
    if (barClass == nullptr || !barClass->IsDerivedFrom(RUNTIME_CLASS(CUIToolBar)))
        return nullptr;
    return static_cast<CUIToolBar*>(barClass->CreateObject());
}

CString TearOffBasePath()
{
    CUIWorkspace* workspace = GetWorkspace();
    CString path = workspace != nullptr ? workspace->GetSectionPath("") : CString();
    return path + kTearOffSection;
}

CString TearOffKey(const CString& basePath, int index)
{
    CString key;
    key.Format("%s-%d", (LPCSTR)basePath, index);
    return key;
}

// Takes a bar out of whatever holds it, before its window goes.
void DetachBar(CUIToolBar* bar)
{
    if (!IsLiveWindow(bar))
        return;
    if (CUIDockBar* dockBar = bar->GetParentDockBar())
        dockBar->RemoveBar(bar);
    else if (CUIMiniFrameWnd* miniFrame = bar->GetParentMiniFrame())
        miniFrame->RemoveDockedBar(bar);
}

// The menu bar is the way to every command, File > Exit and Customize
// among them: whatever a loaded layout put back (the bar floating, perhaps
// on a monitor that is gone, or hidden), it is docked on the frame, at the
// top unless it sits on another side, and shown.
void KeepMenuBarOnFrame(CUIMenuBar* menuBar, CUIFrameDockManager* dockManager)
{
    if (!IsLiveWindow(menuBar) || dockManager == nullptr)
        return;
    if (menuBar->IsFloating() || menuBar->GetParentDockBar() == nullptr)
        dockManager->DockBarToEdge(menuBar, UI_IDW_DOCKBAR_TOP);
    if (!menuBar->IsBarVisible())
        menuBar->ShowBar(TRUE, FALSE, FALSE);
}

} // namespace

void CFrameHelper::LoadFrameState()
{
    if (CUIWorkspace* workspace = GetWorkspace())
        workspace->LoadState(nullptr, this);
}

void CFrameHelper::SaveStateOnClose()
{
    // An open customise sheet goes first: its pages apply their last
    // choices as they go, and the state is not saved in customise mode.
    if (ActiveCustomizeSheet != nullptr && ActiveCustomizeSheet->GetFrame() == frame &&
        ActiveCustomizeSheet->GetSafeHwnd() != nullptr)
        ActiveCustomizeSheet->DestroyWindow();
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace == nullptr)
        return;
    if (fullScreen->IsActive() && IsLiveWindow(frame))
        fullScreen->Leave(frame);
    workspace->SaveStateDefault(this);
    SaveWindowPlacement();
}

void CFrameHelper::ApplySavedPlacement(CREATESTRUCTA& cs)
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace == nullptr || cs.hInstance == nullptr)
        return;
    CRect stored(CPoint(cs.x, cs.y), CSize(cs.cx, cs.cy));
    int flags = 0;
    int showCmd = SW_SHOWNORMAL;
    if (!workspace->LoadWindowPlacement(stored, flags, showCmd))
        return;
    showCmd = StoredShowCommand(showCmd);
    if (CWinApp* app = AfxGetApp())
        app->m_nCmdShow = ChooseStartupShowCommand(app->m_nCmdShow, showCmd);
    CRect placed;
    if (!PlaceSavedWindowRect(stored, showCmd == SW_SHOWMAXIMIZED, placed))
        return;
    cs.x = placed.left;
    cs.y = placed.top;
    cs.cx = placed.Width();
    cs.cy = placed.Height();
}

void CFrameHelper::SaveWindowPlacement()
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace == nullptr || !IsLiveWindow(frame))
        return;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(frame->GetSafeHwnd(), &placement))
        return;
    const int showCmd = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The normal position is in work-area coordinates; the stored one is
    // on the screen.
    CRect rect(placement.rcNormalPosition);
    const CRect workArea = DesktopWorkArea();
    rect.OffsetRect(workArea.left, workArea.top);
    workspace->SaveWindowPlacement(rect, (int)placement.flags, showCmd);
}

BOOL CFrameHelper::LoadDockState(LPCSTR profilePath)
{
    if (dockManager == nullptr || !loadDockingLayout)
        return FALSE;
    return dockManager->LoadLayoutFromRegistry(profilePath, frameResourceId);
}

void CFrameHelper::SaveDockState(LPCSTR profilePath)
{
    if (dockManager != nullptr)
        dockManager->SaveLayoutToRegistry(profilePath, frameResourceId);
}

void CFrameHelper::SetDockState(const CDockState&)
{
    if (dockManager == nullptr)
        return;
    // The dock manager restores every bar it holds from what the bar read;
    // a bar with nothing stored under this base (a status bar, a bar new in
    // this version, any bar of a frame opened for the first time) read
    // nothing and would be hidden. It keeps the visibility it was created
    // with.
    CUIWorkspace* workspace = GetWorkspace();
    const CString basePath = workspace != nullptr ? workspace->GetSectionPath("") : CString();
    // Kept by handle: applying the layout destroys the sliders it replaces.
    std::vector<HWND> keepShown;
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
        for (CUIBaseControlBar* bar : dockManager->GetBars()) {
            if (!IsLiveWindow(bar) || !bar->IsBarVisible())
                continue;
            if (!reg->KeyExists(BuildBarStateSection(basePath, "ORBaseControlBar", bar->GetDlgCtrlID(), -1)))
                keepShown.push_back(bar->m_hWnd);
        }
    }
    dockManager->ApplyLoadedLayout();
    for (HWND window : keepShown) {
        CUIBaseControlBar* bar = UI_PERMANENT_AS(CUIBaseControlBar, window);
        if (bar != nullptr && !bar->IsBarVisible())
            bar->ShowBar(TRUE, FALSE, FALSE);
    }
    KeepMenuBarOnFrame(menuBar, dockManager);
}

BOOL CFrameHelper::LoadLargeIconsOption()
{
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace == nullptr)
        return FALSE;
    return CUIToolBar::LoadLargeIconsSetting(workspace->GetSectionPath(""));
}

// ---- User-defined toolbars ----

UINT CFrameHelper::FindFreeUserToolbarId(int first, int last, const std::vector<CUIToolBar*>& bars)
{
    if (first == -1 || last == -1 || (long long)bars.size() >= (long long)last - first + 1)
        return 0;
    for (int id = first; id <= last; id++) {
        BOOL used = FALSE;
        for (CUIToolBar* bar : bars)
            if (IsLiveWindow(bar) && bar->GetDlgCtrlID() == id)
                used = TRUE;
        if (!used)
            return (UINT)id;
    }
    return 0;
}

BOOL CFrameHelper::IsUserToolbar(const CUIToolBar* bar) const
{
    if (!IsLiveWindow(bar))
        return FALSE;
    const int id = bar->GetDlgCtrlID();
    return id >= firstUserToolbarId && id <= lastUserToolbarId;
}

CUIToolBar* CFrameHelper::CreateUserToolbar(LPCSTR name)
{
    const UINT id = FindFreeUserToolbarId(firstUserToolbarId, lastUserToolbarId, userToolbars);
    if (id == 0) {
        CString text;
        text.Format(IDS_UI_TOO_MANY_USER_TOOLBARS, lastUserToolbarId - firstUserToolbarId + 1);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    CUIToolBar* bar = NewBarOfClass(userToolbarClass);
    if (bar == nullptr)
        return nullptr;
    if (!IsLiveWindow(frame) || !bar->CreateBar(frame, kCreatedBarStyle, id)) {
        delete bar;
        return nullptr;
    }
    bar->SetWindowText(name != nullptr ? name : "");
    bar->SetBarStyle(bar->GetBarStyle() | kAddedBarStyle);
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    CRect window;
    bar->GetWindowRect(&window);
    const CPoint corner(::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2);
    if (dockManager != nullptr)
        dockManager->RegisterControlBar(bar);
    bar->FloatBar(CRect(corner, window.Size()), UIDM_RECT);
    bar->SetMRUWidth(0x7FFF);
    frame->RecalcLayout();
    userToolbars.push_back(bar);
    return bar;
}

BOOL CFrameHelper::DeleteUserToolbar(CUIToolBar* bar)
{
    auto it = std::find(userToolbars.begin(), userToolbars.end(), bar);
    if (it == userToolbars.end())
        return FALSE;
    userToolbars.erase(it);
    bar->RemoveSavedState(profilePath, -1, (UINT)-1);
    DetachBar(bar);
    if (IsLiveWindow(bar))
        bar->DestroyWindow();
    delete bar;
    if (IsLiveWindow(frame))
        frame->RecalcLayout();
    return TRUE;
}

void CFrameHelper::LoadUserToolbars()
{
    if (firstUserToolbarId == -1 || lastUserToolbarId == -1 || lastUserToolbarId < firstUserToolbarId ||
        !IsLiveWindow(frame))
        return;
    for (int id = firstUserToolbarId; id <= lastUserToolbarId; id++) {
        CUIToolBar* bar = NewBarOfClass(userToolbarClass);
        if (bar == nullptr)
            return;
        BOOL kept = FALSE;
        if (bar->CreateBar(frame, kCreatedBarStyle, (UINT)id)) {
            if (bar->LoadState(profilePath, -1, (UINT)-1)) {
                bar->SetBarStyle(bar->GetBarStyle() | kAddedBarStyle);
                bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
                if (dockManager != nullptr)
                    dockManager->DockBarToEdge(bar);
                userToolbars.push_back(bar);
                kept = TRUE;
            } else {
                bar->DestroyWindow();
            }
        }
        if (!kept)
            delete bar;
    }
}

void CFrameHelper::SaveUserToolbars(BOOL frameBarsOnly)
{
    for (CUIToolBar* bar : userToolbars) {
        if (!IsLiveWindow(bar))
            continue;
        if (frameBarsOnly && bar->GetTopLevelFrame() != frame)
            continue;
        bar->SaveState(profilePath, -1, (UINT)-1);
    }
}

// ---- Torn-off menu bars ----

void CFrameHelper::SaveTearOffBars(BOOL frameBarsOnly)
{
    const CString basePath = TearOffBasePath();
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        for (int i = 0; reg->DeleteKeyTree(TearOffKey(basePath, i)); i++) {
        }
    }
    int index = 0;
    for (CUIToolBar* bar : tearOffBars) {
        if (!IsLiveWindow(bar) || !bar->IsWindowVisible())
            continue;
        if (frameBarsOnly && bar->GetTopLevelFrame() != frame)
            continue;
        {
            RegistryPtr holder;
            CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
            if (reg->CreateKey(TearOffKey(basePath, index))) {
                CString name;
                bar->GetWindowText(name);
                reg->WriteInt("ID", bar->GetDlgCtrlID());
                reg->WriteString("Name", name);
                reg->WriteObject("State", bar);
            }
        }
        bar->SaveState(basePath, index, (UINT)-1);
        index++;
    }
}

void CFrameHelper::LoadTearOffBars()
{
    for (CUIToolBar* bar : tearOffBars) {
        DetachBar(bar);
        if (IsLiveWindow(bar))
            bar->DestroyWindow();
        delete bar;
    }
    tearOffBars.clear();
    if (!IsLiveWindow(frame))
        return;

    const CString basePath = TearOffBasePath();
    for (int i = 0;; i++) {
        int id = 0;
        CString name;
        CObject* state = nullptr;
        {
            RegistryPtr holder;
            CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
            if (!reg->OpenKey(TearOffKey(basePath, i)) || !reg->ReadDword("ID", id) || !reg->ReadString("Name", name) ||
                !reg->ReadObject("State", state))
                return;
        }
        CUIToolBar* bar = dynamic_cast<CUIToolBar*>(state);
        if (bar == nullptr) {
            delete state;
            return;
        }
        if (!bar->CreateBar(frame, kCreatedBarStyle, (UINT)id)) {
            delete bar;
            return;
        }
        bar->SetWindowText(name);
        bar->SetBarStyle(bar->GetBarStyle() | kAddedBarStyle);
        bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        tearOffBars.push_back(bar);
        bar->LoadState(basePath, i, (UINT)-1);
        if (dockManager != nullptr)
            dockManager->DockBarToEdge(bar);
    }
}

void CFrameHelper::AddTearOffBar(CUIToolBar* bar)
{
    if (bar != nullptr)
        tearOffBars.push_back(bar);
}

void CFrameHelper::RemoveTearOffBar(CUIToolBar* bar)
{
    for (auto it = tearOffBars.begin(); it != tearOffBars.end(); ++it) {
        if (*it == bar) {
            tearOffBars.erase(it);
            return;
        }
    }
}
