/*
 * Connects check boxes to process-wide display settings that take effect as soon as a box is
 * clicked. The constructor copies the current settings into BOOL members, the data exchange shows
 * those in the boxes, and a box's click handler reads the boxes back with UpdateData before it
 * writes its own setting. Before the page is shown, OnInitDialog hides what the frame or the
 * sheet's option bits rule out. Nothing here waits for an OK or Apply step.
 */
#include "ui/customize/OptionsPage.h"

#include "framework/App.h"
#include "res/customize_keyboard_ids.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUIOptionsPage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CUIOptionsPage, CUIPropertyPage)
    ON_BN_CLICKED(IDC_UI_OPT_TOOLTIPS, OnShowTooltips)
    ON_BN_CLICKED(IDC_UI_OPT_SHORTCUT_KEYS, OnShowShortcutKeys)
    ON_BN_CLICKED(IDC_UI_OPT_RECENTLY_USED, OnRecentlyUsedFirst)
    ON_BN_CLICKED(IDC_UI_OPT_FULL_MENUS, OnFullMenusAfterDelay)
    ON_BN_CLICKED(IDC_UI_OPT_LARGE_ICONS, OnLargeIcons)
    ON_BN_CLICKED(IDC_UI_OPT_LOOK2000, OnLook2000)
    ON_BN_CLICKED(IDC_UI_OPT_RESET_USAGE, OnResetUsageData)
END_MESSAGE_MAP()

CUIOptionsPage::CUIOptionsPage(BOOL frameHasMenuBar)
    : CUIPropertyPage(IDD_UI_OPTIONS_PAGE), m_showTooltips(CUIToolBar::s_showTooltips),
      m_showShortcutKeys(CUIToolBar::s_showShortcutKeys), m_recentlyUsedFirst(CUIToolBar::s_recentlyUsedMenus),
      m_fullMenusAfterDelay(CUIToolBar::s_showAllMenusAfterDelay), m_largeIcons(CUIToolBar::IsLargeIcons()),
      m_look2000(GetVisualManager()->IsLook2000()), m_personalized(frameHasMenuBar)
{
}

CUIOptionsPage::~CUIOptionsPage() = default;

// The DDX_Control lines attach the button members to their windows, which the EnableWindow calls
// in OnInitDialog and the click handlers depend on. The DDX_Check lines then carry the BOOL
// members in either direction.
void CUIOptionsPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_OPT_VISUALIZATIONS, m_visualizationsButton);
    DDX_Control(pDX, IDC_UI_OPT_LOOK2000, m_look2000Check);
    DDX_Control(pDX, IDC_UI_OPT_LARGE_ICONS, m_largeIconsCheck);
    DDX_Control(pDX, IDC_UI_OPT_RECENTLY_USED, m_recentlyUsedCheck);
    DDX_Control(pDX, IDC_UI_OPT_RESET_USAGE, m_resetUsageButton);
    DDX_Control(pDX, IDC_UI_OPT_PERSONALIZED_LABEL, m_personalizedLabel);
    DDX_Control(pDX, IDC_UI_OPT_PERSONALIZED_LINE, m_personalizedLine);
    DDX_Control(pDX, IDC_UI_OPT_FULL_MENUS, m_fullMenusCheck);
    DDX_Control(pDX, IDC_UI_OPT_SHORTCUT_KEYS, m_shortcutKeysCheck);
    DDX_Check(pDX, IDC_UI_OPT_TOOLTIPS, m_showTooltips);
    DDX_Check(pDX, IDC_UI_OPT_SHORTCUT_KEYS, m_showShortcutKeys);
    DDX_Check(pDX, IDC_UI_OPT_RECENTLY_USED, m_recentlyUsedFirst);
    DDX_Check(pDX, IDC_UI_OPT_FULL_MENUS, m_fullMenusAfterDelay);
    DDX_Check(pDX, IDC_UI_OPT_LARGE_ICONS, m_largeIcons);
    DDX_Check(pDX, IDC_UI_OPT_LOOK2000, m_look2000);
}

UINT CUIOptionsPage::GetSheetOptions() const
{
    // The class check makes the cast valid. With another kind of parent the active sheet answers,
    // and without one the result 0 hides the 2000 look box and leaves large icons available.
    CWnd* parent = GetParent();
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIToolbarCustomize)))
        return static_cast<CUIToolbarCustomize*>(parent)->GetOptions();
    return ActiveCustomizeSheet != nullptr ? ActiveCustomizeSheet->GetOptions() : 0;
}

// Disabling matters as well as hiding, because a hidden but enabled control can still be reached
// by its mnemonic. An id without a control is ignored.
void CUIOptionsPage::HideControl(UINT id)
{
    if (CWnd* control = GetDlgItem((int)id)) {
        control->ShowWindow(SW_HIDE);
        control->EnableWindow(FALSE);
    }
}

BOOL CUIOptionsPage::OnInitDialog()
{
    // Has to come first, since the lines below use button members that the data exchange attaches.
    CUIPropertyPage::OnInitDialog();

    // Shortcut keys appear inside the tooltips, so this box is usable only while tooltips are on.
    // The full menus box depends on the recently used box in the same way.
    m_shortcutKeysCheck.EnableWindow(m_showTooltips);
    m_fullMenusCheck.EnableWindow(m_recentlyUsedFirst);

    if (!CUIToolBar::HasBasicCommands() || !m_personalized)
        for (UINT id : {IDC_UI_OPT_RECENTLY_USED, IDC_UI_OPT_RESET_USAGE, IDC_UI_OPT_PERSONALIZED_LABEL,
                        IDC_UI_OPT_PERSONALIZED_LINE, IDC_UI_OPT_FULL_MENUS})
            HideControl(id);

    const UINT options = GetSheetOptions();
    if ((options & UICUST_LOOK2000) == 0)
        HideControl(IDC_UI_OPT_LOOK2000);
    if (options & UICUST_NO_LARGE_ICONS) {
        HideControl(IDC_UI_OPT_LARGE_ICONS);
        // Only the page's copy and the hidden box are cleared; the toolbar setting itself is not
        // written here.
        m_largeIcons = FALSE;
        UpdateData(FALSE);
    }
    HideControl(IDC_UI_OPT_VISUALIZATIONS);
    return TRUE;
}

void CUIOptionsPage::OnShowTooltips()
{
    UpdateData();
    CUIToolBar::s_showTooltips = m_showTooltips;
    // Keeps the dependent box in step with the rule OnInitDialog set up.
    m_shortcutKeysCheck.EnableWindow(m_showTooltips);
}

void CUIOptionsPage::OnShowShortcutKeys()
{
    UpdateData();
    CUIToolBar::s_showShortcutKeys = m_showShortcutKeys;
}

void CUIOptionsPage::OnRecentlyUsedFirst()
{
    UpdateData();
    m_fullMenusCheck.EnableWindow(m_recentlyUsedFirst);
    CUIMenuBar::SetPersonalisedMenus(m_recentlyUsedFirst);
}

void CUIOptionsPage::OnFullMenusAfterDelay()
{
    UpdateData();
    CUIToolBar::s_showAllMenusAfterDelay = m_fullMenusAfterDelay;
}

void CUIOptionsPage::OnLargeIcons()
{
    UpdateData();
    CUIToolBar::SetLargeIcons(m_largeIcons);
}

void CUIOptionsPage::OnLook2000()
{
    UpdateData();
    GetVisualManager()->SetLook2000(m_look2000);
    // The look changes how existing windows are drawn, so the main window is invalidated with its
    // frame and all its children. Without RDW_UPDATENOW the painting follows with later paint
    // messages.
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetSafeHwnd() != nullptr)
            ::RedrawWindow(main->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CUIOptionsPage::OnResetUsageData()
{
    CString question;
    question.LoadString(IDS_UI_CONFIRM_RESET_USAGE);
    // Any answer but Yes leaves the record untouched.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
        CUIToolBar::GetUsageStats().Reset();
}
