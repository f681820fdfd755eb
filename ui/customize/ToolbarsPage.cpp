/*
 * Lists the toolbars that belong to one frame and turns clicks on the page into calls on the
 * selected bar. Each row carries its CUIToolBar pointer as item data, and the handlers get back
 * from a row to its bar through it. OnToolbarSelected caches that pointer in m_selectedToolbar and
 * sets the buttons to suit the bar, so code that moves the selection itself must call it
 * afterwards. Creating and deleting bars is left to the frame, which is asked by message; the page
 * then brings its rows into line with the answer.
 */
#include "ui/customize/ToolbarsPage.h"

#include "framework/Frame.h"
#include "framework/String.h"
#include "res/customize_commands_ids.h"
#include "res/frame_ids.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/ToolbarTitleDlg.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

// GA_ROOTOWNER follows parents and owners alike, so a bar floating in a window owned by the frame
// ends at the same top window as a docked one.
HWND TopOwner(HWND window) { return window != nullptr ? ::GetAncestor(window, GA_ROOTOWNER) : nullptr; }

CString BarTitle(CUIToolBar* bar)
{
    CString title;
    bar->GetWindowText(title);
    // Rows and questions need some visible text, so a bar without a title gets the placeholder;
    // the bar itself stays untitled.
    if (title.IsEmpty())
        title.LoadString(IDS_UI_UNTITLED);
    return title;
}

BOOL AskYesNo(CWnd* owner, const CString& text)
{
    CString caption;
    ::GetWindowTextA(::GetAncestor(owner->GetSafeHwnd(), GA_ROOT), caption.GetBuffer(256), 256);
    caption.ReleaseBuffer();
    return ::MessageBoxA(owner->GetSafeHwnd(), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

IMPLEMENT_DYNCREATE(CUIToolbarsPage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CUIToolbarsPage, CUIPropertyPage)
    ON_LBN_SELCHANGE(IDC_UI_TOOLBAR_LIST, OnToolbarSelected)
    ON_LBN_DBLCLK(IDC_UI_TOOLBAR_LIST, OnToolbarDoubleClicked)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_UI_TOOLBAR_LIST, OnCheckChanged)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_RESET, OnReset)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_RESET_ALL, OnResetAll)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_NEW, OnNew)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_RENAME, OnRename)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_UI_TOOLBAR_TEXT_LABELS, OnTextLabels)
END_MESSAGE_MAP()

CUIToolbarsPage::CUIToolbarsPage() : CUIToolbarsPage(nullptr) {}

CUIToolbarsPage::CUIToolbarsPage(CFrameWnd* frame)
    : CUIPropertyPage(IDD_UI_CUSTOMIZE_TOOLBARS), m_textLabels(0), m_selectedToolbar(nullptr), m_userToolbars(FALSE),
      m_frame(frame)
{
    // User toolbars are offered exactly when the frame keeps ids for them.
    CFrameHelper* helper = frame != nullptr ? FindFrameHelper(frame) : nullptr;
    // Both ends of the id range count: 100 to 100 allows user toolbars, while a first id of 0 or a
    // last id below the first does not. Without a frame there is no helper, so the default
    // constructor leaves them off.
    m_userToolbars = helper != nullptr && helper->firstUserToolbarId > 0 &&
                     helper->lastUserToolbarId >= helper->firstUserToolbarId;
}

CUIToolbarsPage::~CUIToolbarsPage() {}

void CUIToolbarsPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_TOOLBAR_TEXT_LABELS, m_textLabelsCheck);
    DDX_Control(pDX, IDC_UI_TOOLBAR_RENAME, m_renameButton);
    DDX_Control(pDX, IDC_UI_TOOLBAR_NEW, m_newButton);
    DDX_Control(pDX, IDC_UI_TOOLBAR_DELETE, m_deleteButton);
    DDX_Control(pDX, IDC_UI_TOOLBAR_RESET, m_resetButton);
    DDX_Control(pDX, IDC_UI_TOOLBAR_LIST, m_toolbarList);
    int labels = m_textLabels;
    DDX_Check(pDX, IDC_UI_TOOLBAR_TEXT_LABELS, labels);
    m_textLabels = labels;
}

BOOL CUIToolbarsPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();

    if (!m_userToolbars) {
        m_newButton.EnableWindow(FALSE);
        m_newButton.ShowWindow(SW_HIDE);
        m_deleteButton.ShowWindow(SW_HIDE);
        m_renameButton.ShowWindow(SW_HIDE);
    }

    HWND frameTop = TopOwner(m_frame != nullptr ? m_frame->GetSafeHwnd() : nullptr);
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        // The list of toolbars can hold null entries and bars whose window is gone; these are
        // passed over, as are drop-down toolbars.
        if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd()) || bar->IsKindOf(RUNTIME_CLASS(CUIDropDownToolBar)))
            continue;
        // Bars under another top-level window are left out, so the page does not manage a
        // different frame's toolbars.
        if (TopOwner(bar->GetSafeHwnd()) != frameTop)
            continue;
        AddToolbarRow(bar, BarTitle(bar), bar->IsWindowVisible());
    }

    const UINT options = ActiveCustomizeSheet != nullptr ? ActiveCustomizeSheet->GetOptions() : 0;
    if (!(options & UICUST_TEXT_LABELS))
        m_textLabelsCheck.ShowWindow(SW_HIDE);

    if (m_toolbarList.GetCount() > 0) {
        // SetCurSel sends no LBN_SELCHANGE, so the handler is called by hand to fill
        // m_selectedToolbar and set the buttons.
        m_toolbarList.SetCurSel(0);
        OnToolbarSelected();
    }
    return TRUE;
}

// Adds a row and ties it to the bar; returns the row index, or a negative value when the list box
// refuses the string. The index returned by AddString is used for the later calls, because a
// sorted list may place the row anywhere.
int CUIToolbarsPage::AddToolbarRow(CUIToolBar* bar, LPCSTR name, BOOL check)
{
    const int row = m_toolbarList.AddString(name);
    if (row < 0)
        return row;
    m_toolbarList.SetItemData(row, (DWORD_PTR)bar);
    m_toolbarList.SetCheck(row, check ? 1 : 0);
    // The check box of a bar that cannot close is locked, as hiding that bar is not allowed.
    if (!bar->CanClose())
        m_toolbarList.EnableCheck(row, FALSE);
    return row;
}

void CUIToolbarsPage::SelectRowAtTop(int row)
{
    m_toolbarList.SetCurSel(row);
    m_toolbarList.SetTopIndex(row);
    OnToolbarSelected();
}

void CUIToolbarsPage::SetToolbarCheck(CUIToolBar* bar, BOOL check)
{
    // The sheet can report a change before this page has a window. Nothing is lost by returning,
    // because OnInitDialog reads each bar's visibility when it fills the list.
    if (m_toolbarList.GetSafeHwnd() == nullptr)
        return;
    for (int row = 0; row < m_toolbarList.GetCount(); ++row) {
        if ((CUIToolBar*)m_toolbarList.GetItemData(row) == bar) {
            m_toolbarList.SetCheck(row, check ? 1 : 0);
            return;
        }
    }
}

// Brings the cached bar and the buttons into line with the current row. Reset needs a bar with a
// resource to reload, while Rename and Delete need a user-defined one. With no row selected the
// cached pointer is cleared, which makes OnReset, OnRename and OnDelete return early.
void CUIToolbarsPage::OnToolbarSelected()
{
    const int row = m_toolbarList.GetCurSel();
    if (row < 0) {
        m_selectedToolbar = nullptr;
        m_resetButton.EnableWindow(FALSE);
        m_deleteButton.EnableWindow(FALSE);
        m_renameButton.EnableWindow(FALSE);
        m_textLabelsCheck.EnableWindow(FALSE);
        return;
    }
    m_selectedToolbar = (CUIToolBar*)m_toolbarList.GetItemData(row);
    m_resetButton.EnableWindow(m_selectedToolbar->HasResourceId());
    m_deleteButton.EnableWindow(m_selectedToolbar->IsUserDefined());
    m_renameButton.EnableWindow(m_selectedToolbar->IsUserDefined());
    m_textLabelsCheck.EnableWindow(m_selectedToolbar->AllowsTextLabels());
    m_textLabels = m_selectedToolbar->HasTextLabels() ? 1 : 0;
    // Moves m_textLabels, set just above, into the check box.
    UpdateData(FALSE);
}

void CUIToolbarsPage::OnCheckChanged()
{
    const int row = m_toolbarList.GetCurSel();
    if (row < 0)
        return;
    CUIToolBar* bar = (CUIToolBar*)m_toolbarList.GetItemData(row);
    const BOOL check = m_toolbarList.GetCheck(row) != 0;
    // The bar is shown or hidden to match the mark. For a bar that cannot close, a cleared mark is
    // put back with a beep, so the row does not claim that the bar was hidden.
    if (bar->CanClose()) {
        bar->ShowBar(check, FALSE, TRUE);
    } else if (!check) {
        m_toolbarList.SetCheck(row, 1);
        ::MessageBeep((UINT)-1);
    }
}

void CUIToolbarsPage::OnToolbarDoubleClicked()
{
    const int row = m_toolbarList.GetCurSel();
    if (row >= 0) {
        CUIToolBar* bar = (CUIToolBar*)m_toolbarList.GetItemData(row);
        if (bar->CanClose())
            m_toolbarList.SetCheck(row, m_toolbarList.GetCheck(row) ? 0 : 1);
        else
            ::MessageBeep((UINT)-1);
    }
    OnToolbarSelected();
}

void CUIToolbarsPage::OnReset()
{
    if (m_selectedToolbar == nullptr)
        return;
    CString question;
    question.Format(IDS_UI_CONFIRM_RESET_TOOLBAR, (LPCSTR)BarTitle(m_selectedToolbar));
    if (AskYesNo(this, question))
        m_selectedToolbar->ReloadFromResource();
}

void CUIToolbarsPage::OnResetAll()
{
    CString question;
    question.LoadString(IDS_UI_CONFIRM_RESET_ALL);
    if (!AskYesNo(this, question))
        return;
    // The command images are restored once for all bars, before the loop; bars without a resource
    // id have nothing to reload and are skipped.
    CUIToolBar::RestoreDefaultCommandImages();
    for (int row = 0; row < m_toolbarList.GetCount(); ++row) {
        CUIToolBar* bar = (CUIToolBar*)m_toolbarList.GetItemData(row);
        if (bar->HasResourceId())
            bar->ReloadFromResource();
    }
}

void CUIToolbarsPage::OnNew()
{
    CUIToolbarTitleDlg dialog("", this);
    if (dialog.DoModal() != IDOK)
        return;
    if (m_frame == nullptr) {
        ::MessageBeep((UINT)-1);
        return;
    }
    // The frame creates the bar and returns its pointer as the message result, zero meaning that
    // none was made. SendMessage waits for the answer, so the name inside the dialog stays valid
    // throughout the call.
    CUIToolBar* bar = (CUIToolBar*)m_frame->SendMessage(GetToolbarMessage(UITBM_CREATE), 0,
                                                        (LPARAM)(LPCSTR)dialog.GetName());
    if (bar == nullptr)
        return;
    const int row = AddToolbarRow(bar, dialog.GetName(), TRUE);
    if (row >= 0)
        SelectRowAtTop(row);
}

void CUIToolbarsPage::OnRename()
{
    CUIToolBar* bar = m_selectedToolbar;
    const int row = m_toolbarList.GetCurSel();
    if (bar == nullptr || row < 0)
        return;
    // The raw window text is used instead of BarTitle, so the placeholder for an untitled bar is
    // not offered as its real name.
    CString current;
    bar->GetWindowText(current);
    CUIToolbarTitleDlg dialog(current, this);
    if (dialog.DoModal() != IDOK)
        return;
    bar->SetWindowText(dialog.GetName());
    // A floating bar's title is also the caption of its mini frame, which is given the new text
    // and has its frame repainted at once.
    if (bar->IsFloating()) {
        CUIMiniFrameWnd* miniFrame = bar->GetParentMiniFrame();
        if (miniFrame != nullptr) {
            miniFrame->SetWindowText(dialog.GetName());
            ::RedrawWindow(miniFrame->GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    // A list box cannot change the text of a row in place. The row is deleted and added again,
    // possibly at another index, and then selected there so that m_selectedToolbar and the buttons
    // match it.
    m_toolbarList.DeleteString(row);
    const int newRow = AddToolbarRow(bar, dialog.GetName(), bar->IsWindowVisible());
    if (newRow >= 0)
        SelectRowAtTop(newRow);
}

void CUIToolbarsPage::OnDelete()
{
    CUIToolBar* bar = m_selectedToolbar;
    const int row = m_toolbarList.GetCurSel();
    if (bar == nullptr || row < 0)
        return;
    if (m_frame == nullptr) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    CString question;
    question.Format(IDS_UI_CONFIRM_DELETE_TOOLBAR, (LPCSTR)BarTitle(bar));
    if (!AskYesNo(this, question))
        return;
    // A zero answer means the frame did not delete the bar, so its row and the selection stay.
    if (m_frame->SendMessage(GetToolbarMessage(UITBM_DELETE), 0, (LPARAM)bar) == 0) {
        ::MessageBeep((UINT)-1);
        return;
    }
    // The pointer is dropped before the list is touched, since the bar it names has been deleted.
    m_selectedToolbar = nullptr;
    m_toolbarList.DeleteString(row);
    // If that was the last row, SetCurSel(0) fails and GetCurSel gives -1, so OnToolbarSelected
    // takes its no-selection path and disables the buttons.
    m_toolbarList.SetCurSel(0);
    OnToolbarSelected();
}

void CUIToolbarsPage::OnTextLabels()
{
    // Reads the new state of the check box into m_textLabels before it is passed to the bar.
    UpdateData(TRUE);
    if (m_selectedToolbar != nullptr)
        m_selectedToolbar->SetTextLabels(m_textLabels != 0);
}
