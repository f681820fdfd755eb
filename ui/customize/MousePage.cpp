/*
 * Shows the registered views in a sorted list beside the list of all commands, and edits the mouse
 * manager directly, with no separate apply step. Each view row carries its view id as item data.
 * OnViewSelected turns the selected row into m_selectedView and sets the radio buttons, command
 * list and description from the manager. The button and list handlers then write to the manager
 * for m_selectedView, so it must be current before they run.
 */
#include "ui/customize/MousePage.h"

#include <string.h>
#include "framework/App.h"
#include "framework/Frame.h"
#include "res/customize_menu_ids.h"
#include "ui/customize/MouseManager.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNCREATE(CUIMousePage, CUIPropertyPage)

CUIMousePage::CUIMousePage() : CUIPropertyPage(IDD_UI_MOUSE_PAGE), m_selectedView(-1) {}

CUIMousePage::~CUIMousePage() = default;

void CUIMousePage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_MOUSE_VIEWS, m_viewList);
    DDX_Control(pDX, IDC_UI_MOUSE_COMMANDS, m_commandsList);
    DDX_Control(pDX, IDC_UI_MOUSE_DESCRIPTION, m_descriptionText);
    DDX_Text(pDX, IDC_UI_MOUSE_DESCRIPTION, m_description);
}

BOOL CUIMousePage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    CStringList names;
    // Without a manager the names stay empty, so the loop below, which uses the pointer untested,
    // does not run.
    if (g_mouseManager != nullptr)
        g_mouseManager->GetViewNames(names);

    const CSize imageSize = CUIToolBar::GetMenuImageSize();
    m_viewImages.Create(imageSize.cx, imageSize.cy, ILC_COLOR32 | ILC_MASK, (int)names.GetCount(), 1);
    m_viewList.SetImageList(m_viewImages, LVSIL_SMALL);

    CRect client;
    m_viewList.GetClientRect(&client);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = client.Width() - 1;
    m_viewList.SendMessage(LVM_INSERTCOLUMNA, 0, (LPARAM)&column);

    int widest = 0;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString name = names.GetNext(pos);
        const int viewId = g_mouseManager->GetViewIdByName(name);
        int image = -1;
        if (const UINT iconId = g_mouseManager->GetViewIconId((UINT)viewId)) {
            HICON icon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                             imageSize.cx, imageSize.cy, 0);
            if (icon != nullptr) {
                // The image list keeps its own copy of the icon, so the handle can be destroyed at
                // once. If loading fails, image stays -1 and the row goes in without a picture.
                image = m_viewImages.Add(icon);
                ::DestroyIcon(icon);
            }
        }
        // Rows stay in byte order of their names, whatever order the views
        // were registered in.
        int row = 0;
        const int count = m_viewList.GetItemCount();
        // Finds the first row whose name sorts after the new one: with "Edit" and "Text" present,
        // "Form" goes in at row 1. Upper case sorts before lower case, so "Zoom" precedes "apple".
        while (row < count && strcmp(m_viewList.GetItemText(row, 0), name) <= 0)
            row++;
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>((LPCSTR)name);
        // A plain -1 would mean I_IMAGECALLBACK, which makes the control ask its parent for the
        // image.
        item.iImage = image >= 0 ? image : I_IMAGENONE;
        item.lParam = (LPARAM)viewId;
        m_viewList.InsertItem(&item);
        const int width = (int)m_viewList.SendMessage(LVM_GETSTRINGWIDTHA, 0, (LPARAM)(LPCSTR)name);
        if (width > widest)
            widest = width;
    }
    int imageWidth = 0;
    IMAGEINFO info = {};
    if (m_viewImages.GetImageCount() > 0 && m_viewImages.GetImageInfo(0, &info))
        imageWidth = info.rcImage.right - info.rcImage.left;
    // The width fits the longest name plus one icon and a margin: 80 pixels of text and a 16-pixel
    // icon give 106.
    m_viewList.SendMessage(LVM_SETCOLUMNWIDTH, 0, widest + imageWidth + 10);

    // The command list must be filled before the first view is selected, because OnViewSelected
    // searches it for the view's command.
    if (const CUIToolbarCustomize* sheet = dynamic_cast<const CUIToolbarCustomize*>(m_pSheet))
        sheet->FillAllCommandsList(m_commandsList);

    if (m_viewList.GetItemCount() > 0) {
        m_viewList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_viewList.EnsureVisible(0, FALSE);
    }
    // With no rows there is no selection change to report, so this call is what puts the controls
    // into their "no command" state.
    OnViewSelected();
    return TRUE;
}

BOOL CUIMousePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Moving the selection reports the row that loses it as well as the one that gains it.
    // OnViewSelected ignores the reported row and asks the list again, so the last notification
    // leaves the right view.
    if (header != nullptr && header->idFrom == IDC_UI_MOUSE_VIEWS && header->code == LVN_ITEMCHANGED &&
        (reinterpret_cast<const NMLISTVIEW*>(lParam)->uChanged & LVIF_STATE)) {
        OnViewSelected();
        return TRUE;
    }
    return CUIPropertyPage::OnNotify(wParam, lParam, pResult);
}

BOOL CUIMousePage::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    // Menu and accelerator commands have a zero lParam. Their high words, 0 and 1, equal
    // BN_CLICKED and LBN_SELCHANGE, so without this test they could pass for control
    // notifications.
    if (lParam != 0) {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (code == BN_CLICKED && id == IDC_UI_MOUSE_NO_COMMAND) {
            OnNoCommand();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDC_UI_MOUSE_ASSOCIATE) {
            OnAssociateCommand();
            return TRUE;
        }
        if (code == LBN_SELCHANGE && id == IDC_UI_MOUSE_COMMANDS) {
            OnCommandPicked();
            return TRUE;
        }
    }
    return CUIPropertyPage::RouteCommand(wParam, lParam);
}

CString CUIMousePage::CommandDescription(UINT commandId) const
{
    // Stays empty when the page has no parent frame.
    CString text;
    if (CFrameWnd* frame = GetParentFrame())
        frame->GetMessageString(commandId, text);
    return text;
}

void CUIMousePage::EnableCommandList(BOOL enable)
{
    m_commandsList.EnableWindow(enable);
    m_descriptionText.EnableWindow(enable);
    // Clearing the selection from code sends no LBN_SELCHANGE, so OnCommandPicked does not run.
    // Enabling leaves the selection and the description for the caller to set.
    if (!enable) {
        m_commandsList.SetCurSel(-1);
        m_description.Empty();
        UpdateData(FALSE);
    }
}

void CUIMousePage::OnViewSelected()
{
    const int row = m_viewList.GetNextItem(-1, LVNI_SELECTED);
    m_selectedView = row >= 0 ? (int)m_viewList.GetItemData(row) : -1;
    const UINT command =
        m_selectedView >= 0 && g_mouseManager != nullptr ? g_mouseManager->CommandForView((UINT)m_selectedView) : 0;
    // Checking a radio button from code sends no BN_CLICKED, so showing a view never changes its
    // assignment.
    if (command == 0) {
        ::CheckRadioButton(m_hWnd, IDC_UI_MOUSE_NO_COMMAND, IDC_UI_MOUSE_ASSOCIATE, IDC_UI_MOUSE_NO_COMMAND);
        EnableCommandList(FALSE);
        return;
    }
    ::CheckRadioButton(m_hWnd, IDC_UI_MOUSE_NO_COMMAND, IDC_UI_MOUSE_ASSOCIATE, IDC_UI_MOUSE_ASSOCIATE);
    EnableCommandList(TRUE);
    m_description = CommandDescription(command);
    // Selects the first row that carries the command and scrolls it to the top of the list.
    for (int i = 0; i < m_commandsList.GetCount(); i++) {
        if ((UINT)m_commandsList.GetItemData(i) == command) {
            m_commandsList.SetCurSel(i);
            m_commandsList.SetTopIndex(i);
            break;
        }
    }
    UpdateData(FALSE);
}

// Removes the view's entry from the manager. Without a selected view it still disables and clears
// the command list.
void CUIMousePage::OnNoCommand()
{
    if (g_mouseManager != nullptr && m_selectedView >= 0)
        g_mouseManager->SetCommandForView((UINT)m_selectedView, 0);
    EnableCommandList(FALSE);
}

// Opens the command list for a choice but assigns nothing itself: the view's entry is removed,
// even if it had a command, and OnCommandPicked stores the new one.
void CUIMousePage::OnAssociateCommand()
{
    EnableCommandList(TRUE);
    if (m_selectedView < 0 || g_mouseManager == nullptr) {
        ::MessageBeep((UINT)-1);
        return;
    }
    // No command until one is picked.
    g_mouseManager->SetCommandForView((UINT)m_selectedView, 0);
}

void CUIMousePage::OnCommandPicked()
{
    if (m_selectedView < 0 || g_mouseManager == nullptr) {
        ::MessageBeep((UINT)-1);
        return;
    }
    const int row = m_commandsList.GetCurSel();
    if (row < 0)
        return;
    const UINT command = (UINT)m_commandsList.GetItemData(row);
    m_description = CommandDescription(command);
    // Takes effect at once, so selecting another view and coming back shows this command again.
    g_mouseManager->SetCommandForView((UINT)m_selectedView, command);
    UpdateData(FALSE);
}
