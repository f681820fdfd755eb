#include "ui/docking/DockManager.h"

#include "ui/frame/ControlBar.h"

namespace {

CUIControlBar* AsControlBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pWnd)
                                                                           : nullptr;
}

} // namespace

BOOL CUIFrameDockManager::SaveLayoutToRegistry(LPCSTR, UINT)
{
    return FALSE;
}

BOOL CUIFrameDockManager::LoadLayoutFromRegistry(LPCSTR, UINT)
{
    return FALSE;
}

void CUIFrameDockManager::ApplyLoadedLayout()
{
    restoringLayout = TRUE;
    std::vector<CUIBaseControlBar*> snapshot = bars;
    for (CUIBaseControlBar* pBar : snapshot) {
        CUIControlBar* pControlBar = AsControlBar(pBar);
        if (pControlBar == nullptr || pControlBar->GetSafeHwnd() == nullptr)
            continue;
        // This manager keeps no layout of its own: a bar saved floating is
        // floated again at its recent floating rectangle.
        if (pControlBar->GetLoadedFloatingState() && !pControlBar->IsFloating())
            pControlBar->FloatBar(pControlBar->GetRecentPlacement().recentFloatRect, UIDM_RECENT, false);
        pControlBar->RestoreLoadedPlacement(this);
    }
    restoringLayout = FALSE;
    AdjustDockingLayout(nullptr);
}
