// The look object's life: creation on first use, replacement at run time,
// release at exit; and the operations whose base answers are constants.
#include "ui/frame/VisualManager.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/MiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CUIVisualManager, CObject)

CUIVisualManager* CUIVisualManager::s_current = nullptr;
// Null stands for the base look. The class outlives the look object, so GetVisualManager can
// create another one after a deletion.
CRuntimeClass* CUIVisualManager::s_lookClass = nullptr;

namespace {

// RDW_UPDATENOW paints before RedrawWindow returns, so whatever the painting reads must be up to
// date before the call.
const UINT kRedrawBarFlags = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;

} // namespace

CUIVisualManager::CUIVisualManager(BOOL temporary)
    : m_look2000(FALSE), m_menuShadowDepth(6), m_flatMenus(FALSE), m_raisedHotImages(FALSE),
      m_embossDisabledImages(TRUE), m_fadeInactiveImages(FALSE), m_ditherCheckedEverywhere(TRUE),
      m_temporary(temporary), m_tasksPaneMetrics{12, 12, 15, 25, 13, 7, 12, 5, 4}, m_tasksPaneAfterMetrics(TRUE),
      m_overlapSubMenus(FALSE),
      m_popupMenuBorderSize(2), m_fillPlainTabs(FALSE), m_darkTabEdges(TRUE), m_autoCreated(FALSE)
{
    // A temporary look stops here: it neither becomes current nor touches the process-wide
    // settings below.
    if (m_temporary)
        return;
    // A look made while another is current does not displace it.
    if (!s_current)
        s_current = this;
    // These settings are shared by the whole process. The body of a derived look's constructor
    // runs after this one, so it can set its own values over them.
    DockingColorsChanged = TRUE;
    CUIFrameDockManager::autoHideButtonOption = 1;
    CUIFrameDockManager::paneCaptionMenuButton = 0;
    GetGlobalData().RefreshSystemColors();
}

CUIVisualManager::~CUIVisualManager()
{
    // Deleting a temporary look must leave the current one in place.
    if (!m_temporary)
        s_current = nullptr;
}

CUIVisualManager* GetVisualManager()
{
    if (CUIVisualManager::s_current)
        return CUIVisualManager::s_current;
    CUIVisualManager* look = nullptr;
    if (CUIVisualManager::s_lookClass) {
        CObject* created = CUIVisualManager::s_lookClass->CreateObject();
        look = created && created->IsKindOf(RUNTIME_CLASS(CUIVisualManager))
                   ? static_cast<CUIVisualManager*>(created)
                   : nullptr;
        // An object of a class that is not a look is discarded, and the base look is made instead;
        // when CreateObject returned null, the delete does nothing.
        if (!look)
            delete created;
    }
    if (!look)
        look = new CUIVisualManager(FALSE);
    CUIVisualManager::s_current = look;
    // Marks the look as one ReleaseAutoCreatedLook may delete; the constructor leaves the flag
    // FALSE, so a look made elsewhere is spared.
    look->m_autoCreated = TRUE;
    // Called here rather than in the base constructor, where a virtual call would not yet reach a
    // derived look's override.
    look->RefreshColors();
    return look;
}

void ReleaseAutoCreatedLook()
{
    CUIVisualManager* look = GetVisualManager();
    if (look->m_autoCreated)
        delete look;
}

CSize GetCaptionButtonSize()
{
    CSize glyph = CMenuGlyphs::GetSize();
    CSize extra = GetVisualManager()->GetCaptionButtonExtraSize();
    const int margin = CUIPaneCaptionButton::s_buttonMargin;
    // The margin counts on both sides: a 9 by 9 glyph with no extra size and a margin of 2 gives
    // 13 by 13.
    return CSize(glyph.cx + extra.cx + 2 * margin, glyph.cy + extra.cy + 2 * margin);
}

void CUIVisualManager::SelectLook(CRuntimeClass* lookClass)
{
    // Null passes this test and selects the base look.
    if (lookClass && !lookClass->IsDerivedFrom(RUNTIME_CLASS(CUIVisualManager)))
        return;
    // The class is stored before the old look goes, so that any GetVisualManager call from here on
    // creates the new kind.
    s_lookClass = lookClass;
    // The current look is deleted whoever made it, and even if its class is selected again, so
    // pointers to it must not be kept across this call.
    if (s_current) {
        delete s_current;
        s_current = nullptr;
    }
    GetGlobalData().RefreshSystemColors();
    CUIFrameDockManager::SetGlobalDockingMode(2);
    CUITabbedControlBar::ApplyTabLookToAll();
    const std::vector<CUIToolBar*>& toolbars = CUIToolBar::GetAllToolbars();
    for (size_t i = 0; i < toolbars.size(); i++) {
        CUIToolBar* bar = toolbars[i];
        // Sizes can depend on the look, so toolbars are fitted again before the redraw; those
        // without a window, locked or tabbed are passed over.
        if (bar && ::IsWindow(bar->GetSafeHwnd()) && !bar->IsLocked() && !bar->IsTabbed())
            bar->FitToLayoutSize(TRUE);
    }
    RedrawAllBars();
}

void CUIVisualManager::SetLook2000(BOOL look2000)
{
    // Set first, because the redraws below paint at once and would otherwise show the old setting.
    m_look2000 = look2000;
    CWnd* main = AfxGetMainWnd();
    if (main && ::IsWindow(main->GetSafeHwnd()))
        ::RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    RedrawAllBars();
}

void CUIVisualManager::RedrawAllBars()
{
    CWnd* main = AfxGetMainWnd();
    if (main && ::IsWindow(main->GetSafeHwnd()))
        ::RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr, kRedrawBarFlags);
    // The redraw above reaches the main window and its child windows; a toolbar outside that tree,
    // such as a floating one, has to be redrawn by itself.
    const std::vector<CUIToolBar*>& toolbars = CUIToolBar::GetAllToolbars();
    for (size_t i = 0; i < toolbars.size(); i++) {
        CUIToolBar* bar = toolbars[i];
        if (bar && ::IsWindow(bar->GetSafeHwnd()))
            ::RedrawWindow(bar->GetSafeHwnd(), nullptr, nullptr, kRedrawBarFlags);
    }
    CUIMiniFrameWnd::RedrawAllMiniFrames();
}

// ---- Constant answers of the base look ----

BOOL CUIVisualManager::UsesWinXPTheme() { return FALSE; }
// The base look has no colours of its own to refresh; its colour answers below read the global
// data at each call.
void CUIVisualManager::RefreshColors() {}
BOOL CUIVisualManager::KeepsTabHotTracking() { return FALSE; }
BOOL CUIVisualManager::ForcesTabHotTracking() { return FALSE; }
int CUIVisualManager::GetMdiTabBorderSize() { return -1; }
int CUIVisualManager::GetDockingTabBorderSize() { return -1; }
CSize CUIVisualManager::GetButtonExtraSize() { return CSize(0, 0); }
CSize CUIVisualManager::GetCaptionButtonExtraSize() { return CSize(0, 0); }
int CUIVisualManager::GetMenuImageMargin() { return 2; }
BOOL CUIVisualManager::AllowsLook2000Option() { return TRUE; }
int CUIVisualManager::GetCustomizeButtonInset() { return 2; }
BOOL CUIVisualManager::ShiftsPressedContent() { return TRUE; }
// This answer and the next come from members, so a derived look can change them by setting the
// member instead of overriding the method.
BOOL CUIVisualManager::OverlapsSubMenus() { return m_overlapSubMenus; }
int CUIVisualManager::GetPopupMenuBorderSize() { return m_popupMenuBorderSize; }

int CUIVisualManager::GetShowAllItemHeight(CDC*, CSize)
{
    // Both arguments are ignored: a glyph 9 high gives an item height of 15.
    return CMenuGlyphs::GetSize().cy + 6;
}

// The base look draws nothing in this group of operations and returns FALSE for each.
BOOL CUIVisualManager::PaintThemedPushButton(CDC*, CRect, CUIButton*, UINT, BOOL, BOOL, BOOL) { return FALSE; }
BOOL CUIVisualManager::PaintThemedDropButton(CDC*, CRect, BOOL, BOOL, BOOL, BOOL, BOOL, CWnd*) { return FALSE; }
BOOL CUIVisualManager::PaintThemedDropBorder(CDC*, CRect, BOOL, BOOL, BOOL, BOOL, BOOL, CWnd*) { return FALSE; }
BOOL CUIVisualManager::PaintToolBoxButton(CDC*, CRect, CUIToolBoxButton*, UINT, BOOL, BOOL) { return FALSE; }
BOOL CUIVisualManager::PaintToolBoxButtonContent(CDC*, CRect&, CUIToolBoxButton*, UINT) { return FALSE; }

void CUIVisualManager::GetSmartDockingColors(COLORREF& base, COLORREF& shadow)
{
    // Read from the global data at each call, so a refresh of the system colours shows in the next
    // answer.
    base = GetGlobalData().colorBarFace;
    shadow = GetGlobalData().colorBarShadow;
}

COLORREF CUIVisualManager::GetSmartDockingHighlightColor()
{
    return GetGlobalData().colorActiveCaption;
}
