/*
 * Runs a customize page that swaps the live menu bar between the application's menus and opens
 * context menus for editing. Picking a menu first archives the bar under the handle in m_shownMenu
 * and then rebuilds it from the new handle, so m_shownMenu has to name the menu the bar holds. A
 * reset loads the menu resource again and moves the template or frame, the page and the cache to
 * the new handle before destroying the old one. OnDestroy archives the last layout, returns the
 * bar to m_defaultMenu and publishes the animation and shadow choices.
 */
#include "ui/customize/MenuPage.h"

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/customize_menu_ids.h"
#include "res/frame_ids.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/TemplateMenus.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUIMenuPage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CUIMenuPage, CUIPropertyPage)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Where the page's context menu opens: the place the user left the last one.
CPoint g_contextMenuPosition(100, 100);

// The order is fixed: the row index in the combo box is itself the animation type that OnDestroy
// writes to s_animationType.
const char* const kAnimationNames[] = {"None", "Unfold", "Slide", "Fade"};

// A part of the template's document string (parts separated by '\n':
// window title, document name, file-new name, filter name, filter
// extension, file type id, file type name).
CString DocString(const CDocTemplate* docTemplate, int part)
{
    CString all;
    if (!all.LoadString(docTemplate->m_nIDResource))
        return CString();
    // For part 2 of "\nDoc\nFile\n" the start moves from 0 to 1 and then to 5; the next separator
    // is at 9, so the result is "File". A string with too few parts gives an empty result, and the
    // last part may lack a closing separator.
    int start = 0;
    for (int i = 0; i < part; i++) {
        start = all.Find('\n', start);
        if (start < 0)
            return CString();
        start++;
    }
    const int end = all.Find('\n', start);
    return end < 0 ? all.Mid(start) : all.Mid(start, end - start);
}

// RDW_UPDATENOW paints the window, its frame and its children before the call returns instead of
// waiting for the next WM_PAINT.
void RepaintNow(CWnd* wnd)
{
    if (wnd != nullptr && ::IsWindow(wnd->GetSafeHwnd()))
        wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace

CPoint CUIMenuPage::GetContextMenuPosition() { return g_contextMenuPosition; }
void CUIMenuPage::SetContextMenuPosition(CPoint point) { g_contextMenuPosition = point; }

CUIMenuPage::CUIMenuPage(CFrameWnd* frame, BOOL autoFromMenus)
    : CUIPropertyPage(IDD_UI_MENU_PAGE), m_animation(CUIPopupMenu::s_animationType),
      m_shadows(CUIToolBar::s_menuShadows), m_menuBar(nullptr), m_defaultMenu(nullptr), m_shownMenu(nullptr),
      m_contextPopup(nullptr), m_contextMenuId(0), m_defaultIsFrameMenu(FALSE), m_listTemplates(autoFromMenus),
      m_ownerFrame(frame), m_changingMenu(FALSE)
{
    // A type outside None to Fade would select no row of the animation combo, so it falls back to
    // None.
    if (m_animation < PopupAnimationNone || m_animation > PopupAnimationFade)
        m_animation = PopupAnimationNone;
}

CUIMenuPage::~CUIMenuPage()
{
    // The bar may meanwhile have been given another page, whose registration must survive this
    // one's destruction.
    if (m_menuBar != nullptr && m_menuBar->GetCustomizePage() == this)
        m_menuBar->SetCustomizePage(nullptr);
}

void CUIMenuPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_MENU_ANIMATION_LABEL, m_animationLabel);
    DDX_Control(pDX, IDC_UI_MENU_ANIMATIONS, m_animationCombo);
    DDX_Control(pDX, IDC_UI_MENU_SHADOWS, m_shadowsCheck);
    DDX_Control(pDX, IDC_UI_MENU_CONTEXT_GROUP, m_contextGroup);
    DDX_Control(pDX, IDC_UI_MENU_HINT, m_hintText);
    DDX_Control(pDX, IDC_UI_MENU_CONTEXT_RESET, m_contextResetButton);
    DDX_Control(pDX, IDC_UI_MENU_CONTEXT_LABEL, m_contextLabel);
    DDX_Control(pDX, IDC_UI_MENU_CONTEXT_MENUS, m_contextCombo);
    DDX_Control(pDX, IDC_UI_MENU_ICON, m_menuIcon);
    DDX_Control(pDX, IDC_UI_MENU_FRAME_MENUS, m_frameMenuCombo);
    DDX_Text(pDX, IDC_UI_MENU_DESCRIPTION, m_description);
    // The names are only read back: selecting by name would pick the first
    // row that starts with it.
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, IDC_UI_MENU_CONTEXT_MENUS, m_contextMenuName);
        DDX_CBString(pDX, IDC_UI_MENU_FRAME_MENUS, m_frameMenuName);
    }
    DDX_CBIndex(pDX, IDC_UI_MENU_ANIMATIONS, m_animation);
    DDX_Check(pDX, IDC_UI_MENU_SHADOWS, m_shadows);
}

// A sheet of any other type counts as having no options, and OnInitDialog then hides both the
// shadow and the animation controls.
UINT CUIMenuPage::GetSheetOptions() const
{
    const CUIToolbarCustomize* sheet = dynamic_cast<const CUIToolbarCustomize*>(m_pSheet);
    return sheet != nullptr ? sheet->GetOptions() : 0;
}

// Hiding alone is not enough: the dialog manager can still act on the mnemonic of a hidden
// control, so it is disabled as well.
void CUIMenuPage::HideControl(UINT id)
{
    if (CWnd* control = GetDlgItem((int)id)) {
        control->ShowWindow(SW_HIDE);
        control->EnableWindow(FALSE);
    }
}

BOOL CUIMenuPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    // The rows must exist before the UpdateData(FALSE) calls below, which select the row numbered
    // m_animation.
    for (const char* name : kAnimationNames)
        m_animationCombo.AddString(name);

    // A menu bar set beforehand is preferred, then the one of the owner frame's helper, and last
    // the first visible menu bar among all toolbars. If none has a window, the frame menu controls
    // are disabled and only the rest of the page works.
    if (m_menuBar == nullptr) {
        if (CFrameHelper* helper = FindFrameHelper(m_ownerFrame))
            m_menuBar = helper->menuBar;
    }
    if (m_menuBar == nullptr || !::IsWindow(m_menuBar->GetSafeHwnd())) {
        m_menuBar = nullptr;
        for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
            if (bar->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) && ::IsWindow(bar->GetSafeHwnd()) &&
                bar->IsWindowVisible()) {
                m_menuBar = static_cast<CUIMenuBar*>(bar);
                break;
            }
        }
    }

    if (m_menuBar != nullptr) {
        m_menuBar->SetCustomizePage(this);
        m_defaultMenu = m_menuBar->GetCurrentMenu();
        m_menuBar->SetSelectedButton(-1);
        // The layout is archived before the page rebuilds the bar for the first time; OnDestroy
        // later goes back to this same handle.
        if (m_defaultMenu != nullptr)
            g_menuBarFileCache.StoreMenuBar(m_defaultMenu, m_menuBar);
        int selected = -1;
        CWinApp* app = AfxGetApp();
        if (m_listTemplates && app != nullptr) {
            std::vector<UINT> listedIds;
            for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
                CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
                if (docTemplate == nullptr || !docTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
                    continue;
                CMultiDocTemplate* multi = static_cast<CMultiDocTemplate*>(docTemplate);
                if (multi->m_hMenuShared == nullptr)
                    continue;
                // Several templates may share one resource id, and so one menu resource; only the
                // first of them gets a row.
                BOOL listed = FALSE;
                for (UINT id : listedIds)
                    listed = listed || id == multi->m_nIDResource;
                if (listed)
                    continue;
                listedIds.push_back(multi->m_nIDResource);
                const int row = m_frameMenuCombo.AddString(DocString(multi, 2));
                if (row < 0)
                    continue;
                m_frameMenuCombo.SetItemData(row, (DWORD_PTR)multi);
                if (multi->m_hMenuShared == m_defaultMenu)
                    selected = row;
            }
        }
        CString defaultName;
        defaultName.LoadString(IDS_UI_DEFAULT_MENU);
        const int defaultRow = m_frameMenuCombo.AddString(defaultName);
        // Zero data marks the default menu's row. OnFrameMenuChanged and OnFrameMenuReset read it
        // back as a null template.
        m_frameMenuCombo.SetItemData(defaultRow, 0);
        // No listed template uses the bar's current menu, so it is taken to be the default one.
        // The flag makes a later reset of the default menu move m_defaultMenu along even if the
        // two handles differ.
        if (selected < 0) {
            selected = defaultRow;
            m_defaultIsFrameMenu = TRUE;
        }
        m_frameMenuCombo.SetCurSel(selected);
        // OnFrameMenuChanged begins by reading the controls and storing the bar under m_shownMenu.
        // Both must therefore be set first: without UpdateData(FALSE) the animation combo would
        // have no selection and m_animation would be read back as -1.
        m_shownMenu = m_defaultMenu;
        UpdateData(FALSE);
        OnFrameMenuChanged();
    } else {
        m_frameMenuCombo.EnableWindow(FALSE);
        if (CWnd* reset = GetDlgItem(IDC_UI_MENU_RESET))
            reset->EnableWindow(FALSE);
        m_description.LoadString(IDS_UI_CANT_CUSTOMIZE_MENUS);
        UpdateData(FALSE);
    }

    CString separator;
    separator.LoadString(IDS_UI_CONTEXT_MENU_SEPARATOR);
    // Row 0 is a placeholder that OnContextMenuChanged treats as no menu, which is why the combo
    // needs more than one row to be enabled.
    m_contextCombo.InsertString(0, separator);
    m_contextCombo.SetCurSel(0);
    if (g_contextMenuManager != nullptr) {
        CStringList names;
        g_contextMenuManager->GetMenuNames(names);
        for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
            m_contextCombo.AddString(names.GetNext(pos));
        const BOOL any = m_contextCombo.GetCount() > 1;
        m_contextLabel.EnableWindow(any);
        m_contextCombo.EnableWindow(any);
    } else {
        for (UINT id : {IDC_UI_MENU_HINT, IDC_UI_MENU_CONTEXT_GROUP, IDC_UI_MENU_CONTEXT_RESET,
                        IDC_UI_MENU_CONTEXT_LABEL, IDC_UI_MENU_CONTEXT_MENUS})
            HideControl(id);
    }

    // Hidden controls still take part in UpdateData, so OnDestroy writes their settings back
    // unchanged.
    const UINT options = GetSheetOptions();
    if (!(options & UICUST_MENU_SHADOWS))
        HideControl(IDC_UI_MENU_SHADOWS);
    if (!(options & UICUST_MENU_ANIMATIONS)) {
        HideControl(IDC_UI_MENU_ANIMATION_LABEL);
        HideControl(IDC_UI_MENU_ANIMATIONS);
    }
    return TRUE;
}

BOOL CUIMenuPage::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    // Only control notifications carry a window in lParam; menu and accelerator commands have zero
    // there and go straight to the base class.
    if (lParam != 0) {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (code == CBN_SELCHANGE && id == IDC_UI_MENU_FRAME_MENUS) {
            OnFrameMenuChanged();
            return TRUE;
        }
        if (code == CBN_SELCHANGE && id == IDC_UI_MENU_CONTEXT_MENUS) {
            OnContextMenuChanged();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDC_UI_MENU_RESET) {
            OnFrameMenuReset();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDC_UI_MENU_CONTEXT_RESET) {
            OnContextMenuReset();
            return TRUE;
        }
    }
    return CUIPropertyPage::RouteCommand(wParam, lParam);
}

// ---- Frame menus ----

void CUIMenuPage::StoreShownMenu()
{
    // A null m_shownMenu means that the bar's present content is not to be kept, which
    // SelectMenuOfTemplate uses to drop it.
    if (m_menuBar == nullptr || m_shownMenu == nullptr)
        return;
    m_menuBar->SetSelectedButton(-1);
    g_menuBarFileCache.StoreMenuBar(m_shownMenu, m_menuBar);
}

void CUIMenuPage::OnFrameMenuChanged()
{
    UpdateData(TRUE);
    if (m_menuBar == nullptr)
        return;
    // This has to happen while the bar still holds the previous menu. After CreateFromMenu the new
    // content would be filed under the old handle.
    StoreShownMenu();
    const int row = m_frameMenuCombo.GetCurSel();
    // With no row selected the bar is left as it is, but forgetting m_shownMenu keeps the next
    // change from archiving it.
    if (row < 0) {
        m_description.Empty();
        m_menuIcon.SetIcon(nullptr);
        m_shownMenu = nullptr;
        UpdateData(FALSE);
        return;
    }
    CMultiDocTemplate* docTemplate = reinterpret_cast<CMultiDocTemplate*>(m_frameMenuCombo.GetItemData(row));
    HMENU menu = nullptr;
    HICON icon = nullptr;
    if (docTemplate != nullptr) {
        m_description = DocString(docTemplate, 6);
        icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(docTemplate->m_nIDResource));
        if (icon == nullptr)
            icon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
        menu = docTemplate->m_hMenuShared;
    } else {
        m_description.LoadString(IDS_UI_DEFAULT_MENU_DESCRIPTION);
        CWnd* mainWnd = AfxGetMainWnd();
        if (mainWnd != nullptr && mainWnd->GetSafeHwnd() != nullptr)
            icon = (HICON)::GetClassLongPtrA(mainWnd->GetSafeHwnd(), GCLP_HICON);
        menu = m_menuBar->GetDefaultMenu();
    }
    // The flag is up exactly while CreateFromMenu runs, and each rebuild of the bar by this page
    // is bracketed in the same way.
    m_changingMenu = TRUE;
    m_menuBar->CreateFromMenu(menu, FALSE, FALSE);
    m_changingMenu = FALSE;
    m_menuIcon.SetIcon(icon);
    m_shownMenu = menu;
    UpdateData(FALSE);
}

BOOL CUIMenuPage::SelectMenuOfTemplate(CDocTemplate* docTemplate, BOOL keep)
{
    if (!::IsWindow(m_frameMenuCombo.GetSafeHwnd()))
        return FALSE;
    // A null docTemplate finds the default menu's row, because that row's data is 0.
    for (int row = 0; row < m_frameMenuCombo.GetCount(); row++) {
        if (reinterpret_cast<CDocTemplate*>(m_frameMenuCombo.GetItemData(row)) != docTemplate)
            continue;
        // With the handle cleared, StoreShownMenu returns early inside OnFrameMenuChanged, and the
        // bar's unsaved layout is discarded.
        if (!keep)
            m_shownMenu = nullptr;
        // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly.
        m_frameMenuCombo.SetCurSel(row);
        OnFrameMenuChanged();
        return TRUE;
    }
    return FALSE;
}

BOOL CUIMenuPage::ConfirmReset(LPCSTR menuName)
{
    CString question;
    question.Format(IDS_UI_CONFIRM_RESET_MENU, menuName);
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Tells the owner frame that a menu was reset and waits for its answer; a nonzero one makes the
// bar lay itself out again. The caller must already have checked m_menuBar, as OnFrameMenuReset
// does.
void CUIMenuPage::SendResetMenu(UINT menuResourceId)
{
    if (m_ownerFrame == nullptr || m_ownerFrame->GetSafeHwnd() == nullptr)
        return;
    if (m_ownerFrame->SendMessage(GetToolbarMessage(UITBM_RESETMENU), menuResourceId, 0) != 0)
        m_menuBar->AdjustLayout();
}

void CUIMenuPage::OnFrameMenuReset()
{
    UpdateData(TRUE);
    const int row = m_frameMenuCombo.GetCurSel();
    if (m_menuBar == nullptr || row < 0)
        return;
    if (!ConfirmReset(m_frameMenuName))
        return;

    CMultiDocTemplate* docTemplate = reinterpret_cast<CMultiDocTemplate*>(m_frameMenuCombo.GetItemData(row));
    HMENU oldMenu = nullptr;
    HMENU freshMenu = nullptr;
    if (docTemplate != nullptr) {
        // The new menu is loaded before anything is replaced, so a failure here leaves the
        // template, the bar and the cache with the old handle.
        freshMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(docTemplate->m_nIDResource));
        if (freshMenu == nullptr)
            return;
        oldMenu = docTemplate->m_hMenuShared;
        docTemplate->m_hMenuShared = freshMenu;
        m_changingMenu = TRUE;
        m_menuBar->CreateFromMenu(freshMenu, FALSE, TRUE);
        m_changingMenu = FALSE;
        ApplyTemplateMenus(docTemplate);
        SendResetMenu(docTemplate->m_nIDResource);
        // Stored only after SendResetMenu, so that whatever the owner frame did to the bar in its
        // handler is part of the saved layout.
        g_menuBarFileCache.StoreMenuBar(freshMenu, m_menuBar);
        if (oldMenu == m_defaultMenu)
            m_defaultMenu = freshMenu;
    } else {
        // A bar without a resource of its own has nothing to go back to:
        // its menu was never replaced, so it must not be destroyed either.
        const UINT resourceId = m_menuBar->GetDefaultMenuResourceId();
        if (resourceId == 0)
            return;
        freshMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
        if (freshMenu == nullptr)
            return;
        oldMenu = m_menuBar->GetDefaultMenu();
        m_menuBar->OnNewDefaultMenu(freshMenu);
        m_changingMenu = TRUE;
        m_menuBar->CreateFromMenu(freshMenu, TRUE, TRUE);
        m_changingMenu = FALSE;
        SendResetMenu(resourceId);
        // The bar, the frame and its helper each hold the default menu's handle. All three must
        // have the new one before the old menu is destroyed below.
        if (m_ownerFrame != nullptr)
            m_ownerFrame->m_hMenuDefault = freshMenu;
        if (CFrameHelper* helper = FindFrameHelper(m_ownerFrame))
            helper->defaultMenu = freshMenu;
        g_menuBarFileCache.StoreMenuBar(freshMenu, m_menuBar);
        if (m_defaultIsFrameMenu || oldMenu == m_defaultMenu)
            m_defaultMenu = freshMenu;
    }
    // Left at the old handle, the next StoreShownMenu would file the bar under a menu that no
    // longer exists.
    if (m_shownMenu == oldMenu)
        m_shownMenu = freshMenu;

    if (m_ownerFrame != nullptr && m_ownerFrame->GetSafeHwnd() != nullptr)
        m_ownerFrame->OnUpdateFrameMenu(m_defaultMenu);
    // The old menu goes last, once nothing set above refers to it. Its cache entry goes too:
    // Windows may reuse the handle value, and a different menu would then find this layout.
    if (oldMenu != nullptr && oldMenu != freshMenu) {
        g_menuBarFileCache.RemoveMenu(oldMenu);
        if (::IsMenu(oldMenu))
            ::DestroyMenu(oldMenu);
    }
    RepaintNow(m_menuBar);
}

// ---- Context menus ----

void CUIMenuPage::SaveContextMenuState()
{
    if (m_contextPopup == nullptr || !::IsWindow(m_contextPopup->GetSafeHwnd()))
        return;
    CRect area;
    m_contextPopup->GetWindowRect(&area);
    // The position outlives the page object, so the next popup opens here even when another page
    // shows it.
    g_contextMenuPosition = area.TopLeft();
    if (HMENU menu = m_contextPopup->GetMenuHandle())
        g_menuBarFileCache.StoreMenuBar(menu, m_contextPopup->GetItemsBar());
}

void CUIMenuPage::CloseContextMenu()
{
    CUIPopupMenu* popup = m_contextPopup;
    if (popup == nullptr)
        return;
    SaveContextMenuState();
    // Cleared before WM_CLOSE so that OnContextMenuClosed, if the closing popup calls it, returns
    // at once. Otherwise the state would be saved twice and the combo set back to row 0, losing
    // the name that OnContextMenuChanged is about to read.
    m_contextPopup = nullptr;
    if (::IsWindow(popup->GetSafeHwnd()))
        popup->SendMessage(WM_CLOSE);
}

void CUIMenuPage::OnContextMenuChanged()
{
    // The button stays disabled on every early return and is enabled again only once a popup is
    // showing.
    m_contextResetButton.EnableWindow(FALSE);
    if (g_contextMenuManager == nullptr)
        return;
    m_contextMenuId = 0;
    // Closing saves the old popup's position and layout, so the new popup opens where the old one
    // stood.
    CloseContextMenu();
    if (m_contextCombo.GetCurSel() <= 0)
        return;
    UpdateData(TRUE);
    HMENU menu = g_contextMenuManager->GetMenuByName(m_contextMenuName, &m_contextMenuId);
    if (menu == nullptr) {
        ::MessageBeep((UINT)-1);
        return;
    }
    // A context menu is the first sub-menu of its resource: one without
    // it has nothing to show.
    HMENU items = ::GetSubMenu(menu, 0);
    CFrameWnd* frame = m_ownerFrame != nullptr ? m_ownerFrame : GetTopLevelFrame();
    CUIPopupMenu* popup = items != nullptr ? new CUIPopupMenu(this, m_contextMenuName) : nullptr;
    if (popup != nullptr) {
        // The items are a sub-menu of the menu obtained from the manager, so the popup must not
        // destroy them when it goes.
        popup->SetOwnsMenuHandle(FALSE);
        // A failed creation deletes the popup itself.
        if (!popup->CreateAndShow(frame, g_contextMenuPosition.x, g_contextMenuPosition.y, items))
            popup = nullptr;
    }
    if (popup == nullptr) {
        AfxMessageBox("Can't create context menu!");
        return;
    }
    m_contextPopup = popup;
    m_contextResetButton.EnableWindow(TRUE);
}

// Covers a popup that closes by itself. When the page closes it, m_contextPopup is already null
// and there is nothing left to do.
void CUIMenuPage::OnContextMenuClosed()
{
    if (m_contextPopup == nullptr)
        return;
    SaveContextMenuState();
    m_contextPopup = nullptr;
    // The controls may already be gone when the popup closes. SetCurSel sends no CBN_SELCHANGE, so
    // going back to row 0 does not run OnContextMenuChanged.
    if (::IsWindow(m_contextCombo.GetSafeHwnd()))
        m_contextCombo.SetCurSel(0);
    if (::IsWindow(m_contextResetButton.GetSafeHwnd()))
        m_contextResetButton.EnableWindow(FALSE);
    m_contextMenuId = 0;
}

void CUIMenuPage::OnContextMenuReset()
{
    if (g_contextMenuManager == nullptr)
        return;
    UpdateData(TRUE);
    // A copy is kept because any UpdateData(TRUE) rewrites m_contextMenuName, and messages are
    // still handled while the question is on screen.
    const CString name = m_contextMenuName;
    if (!ConfirmReset(name))
        return;
    UINT menuId = 0;
    HMENU menu = g_contextMenuManager->GetMenuByName(name, &menuId);
    if (menu == nullptr) {
        ::MessageBeep((UINT)-1);
        return;
    }
    // The open popup's bar is rebuilt from the resource's first sub-menu, the same one
    // OnContextMenuChanged shows.
    if (m_contextPopup != nullptr && ::IsWindow(m_contextPopup->GetSafeHwnd()))
        m_contextPopup->GetItemsBar()->BuildFromMenu(::GetSubMenu(menu, 0), TRUE);
    if (m_ownerFrame != nullptr && m_ownerFrame->GetSafeHwnd() != nullptr)
        m_ownerFrame->SendMessage(GetToolbarMessage(UITBM_RESETCONTEXTMENU), menuId, (LPARAM)m_contextPopup);
    // This closes the popup, which archives the rebuilt bar over the customised layout, and then
    // opens it again for the same combo row.
    OnContextMenuChanged();
    // The popup may have failed to open again, in which case m_contextPopup is null.
    if (m_contextPopup != nullptr) {
        m_contextPopup->RecalcPlacement();
        RepaintNow(m_contextPopup);
    }
}

// ---- Leaving ----

void CUIMenuPage::OnDestroy()
{
    // The child windows still exist during WM_DESTROY, so this is the last point at which the
    // user's choices can be read.
    UpdateData(TRUE);
    CUIPopupMenu::s_animationType = m_animation;
    // The saved toolbar parameters carry the choice too.
    CUIToolBar::s_menuAnimation = m_animation;
    if (m_menuBar != nullptr)
        m_menuBar->SetCustomizePage(nullptr);
    if (m_menuBar != nullptr && ::IsWindow(m_menuBar->GetSafeHwnd())) {
        // The last edits are archived under the menu being shown before the bar is rebuilt from
        // m_defaultMenu. In the opposite order they would be lost.
        StoreShownMenu();
        if (m_defaultMenu != nullptr) {
            m_changingMenu = TRUE;
            m_menuBar->CreateFromMenu(m_defaultMenu, FALSE, FALSE);
            m_changingMenu = FALSE;
        }
    }
    // The popup is closed while the page's window still exists, and its layout and position are
    // saved on the way.
    CloseContextMenu();
    CUIToolBar::s_menuShadows = m_shadows;
    CUIPropertyPage::OnDestroy();
}
