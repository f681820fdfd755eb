/*
 * Asks for one toolbar name and keeps OK disabled while the edit box is empty; callers read the
 * result with GetName after DoModal returns IDOK.
 */
#include "ui/customize/ToolbarTitleDlg.h"

#include "framework/App.h"
#include "framework/Controls.h"
#include "res/customize_commands_ids.h"

IMPLEMENT_DYNAMIC(CUIToolbarTitleDlg, CUIDialog)

BEGIN_MESSAGE_MAP(CUIToolbarTitleDlg, CUIDialog)
    ON_EN_CHANGE(IDC_UI_TOOLBAR_NAME, OnNameChanged)
END_MESSAGE_MAP()

CUIToolbarTitleDlg::CUIToolbarTitleDlg(LPCSTR name, CWnd* parent)
    : CUIDialog(IDD_UI_TOOLBAR_TITLE, parent), m_name(name != nullptr ? name : "")
{
}

void CUIToolbarTitleDlg::DoDataExchange(CDataExchange* pDX)
{
    CUIDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_okButton);
    DDX_Text(pDX, IDC_UI_TOOLBAR_NAME, m_name);
}

BOOL CUIToolbarTitleDlg::OnInitDialog()
{
    // The base call comes first because its data exchange binds m_okButton, which UpdateOkButton
    // needs.
    CUIDialog::OnInitDialog();
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd() != nullptr &&
        (::GetWindowLongA(main->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    UpdateOkButton();
    return TRUE;
}

void CUIToolbarTitleDlg::OnNameChanged() { UpdateOkButton(); }

void CUIToolbarTitleDlg::UpdateOkButton()
{
    // The length comes from the control, since m_name is not updated while typing; a single space
    // counts as a name.
    const BOOL hasName = ::GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_UI_TOOLBAR_NAME)) > 0;
    m_okButton.EnableWindow(hasName);
}
