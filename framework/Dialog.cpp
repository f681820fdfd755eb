// Dialogs from templates, their modal loop, and data exchange.
#include "framework/Dialog.h"
#include "framework/App.h"
#include "framework/Fault.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

// Runs dialogs built from templates, modal or modeless, and moves values between their controls
// and variables. DoModal and Create both go through CreateFromTemplate, and AfxDlgProc then
// answers WM_INITDIALOG by calling OnInitDialog, which fills the controls. UpdateData hands a
// CDataExchange to DoDataExchange, where a DDX function copies a value in the direction
// m_bSaveAndValidate gives and a DDV function checks the value just copied. A refused value ends
// in a CUserException, which AfxRunDataExchange turns into FALSE, so OnOK leaves the dialog open.
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CDialog, CWnd)

void AfxThrowUserException()
{
    throw new CUserException;
}

// ---- CDialog -----------------------------------------------------------

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr)
{
}

// A numeric template id also serves as the help id; the string form below leaves the help id at 0.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// Only the pointer is kept, so the name must stay alive until LoadTemplate has used it.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd)
{
}

// The derived part is already gone here, so an override of a virtual function in a derived class
// no longer runs during this DestroyWindow.
CDialog::~CDialog()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

// A template's position is relative to the owner's client area (most give
// 0, 0), so a top-level dialog that did not place itself while it was set
// up would open in a corner: it is centred over its owner instead. Child
// dialogs (property pages, dialogs inside a pane) stay where their parent
// puts them, and a template that asks for screen coordinates or the mouse
// position keeps them.
static void CentreUnplacedDialog(CDialog* pDlg, const RECT& rcBefore)
{
    HWND hWnd = pDlg->m_hWnd;
    // OnInitDialog may have destroyed the window or already shown it; neither case is to be moved.
    if (hWnd == nullptr || !::IsWindow(hWnd) || ::IsWindowVisible(hWnd))
        return;
    if (::GetWindowLongA(hWnd, GWL_STYLE) & (WS_CHILD | DS_CONTROL | DS_ABSALIGN | DS_CENTERMOUSE))
        return;
    RECT rcNow;
    ::GetWindowRect(hWnd, &rcNow);
    // An unchanged rectangle means OnInitDialog neither moved nor resized the window. A resize
    // alone also counts as placing it.
    if (::EqualRect(&rcNow, &rcBefore))
        pDlg->CenterWindow();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM, LPARAM)
{
    // FALSE leaves the message to the dialog manager's default handling.
    if (nMsg != WM_INITDIALOG)
        return FALSE;
    // Creation passes 0 as its parameter, so the object is found through the handle map. It must
    // be attached before this message arrives.
    CDialog* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (pDlg == nullptr)
        return TRUE;
    // No exception may leave a dialog procedure: the dialog manager is C.
    try
    {
        // Taken before OnInitDialog so that CentreUnplacedDialog can tell whether the set-up moved
        // the window.
        RECT rcBefore;
        ::GetWindowRect(hWnd, &rcBefore);
        const BOOL bResult = pDlg->OnInitDialog();
        CentreUnplacedDialog(pDlg, rcBefore);
        // TRUE lets the dialog manager set the focus to the first control; FALSE says OnInitDialog
        // has set it itself.
        return bResult;
    }
    catch (CException* e)
    {
        // The text is copied to a local buffer because the exception is deleted before the message
        // box is shown.
        char szMessage[256] = "";
        if (!e->GetErrorMessage(szMessage, sizeof(szMessage)))
            snprintf(szMessage, sizeof(szMessage), "The dialog could not be set up.");
        e->Delete();
        AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
        // Clears the modal flag, so DoModal skips its loop and returns -1.
        pDlg->EndDialog(-1);
        return FALSE;
    }
    catch (const std::exception& e)
    {
        AfxEndByCppException(e.what());
    }
    catch (...)
    {
        AfxEndByCppException(nullptr);
    }
}

// Returns the template in the module's own resource memory, which the caller must not free, or
// null when it cannot be found or loaded.
LPCDLGTEMPLATEA CDialog::LoadTemplate() const
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
    if (hResource == nullptr)
    {
        TRACE("dialog template %p is missing from the resources\n", (const void*)m_lpszTemplateName);
        return nullptr;
    }
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    if (hTemplate == nullptr)
        return nullptr;
    return static_cast<LPCDLGTEMPLATEA>(::LockResource(hTemplate));
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATEA lpTemplate, HWND hWndParent)
{
    // One object holds one window at a time: a second creation fails until the first window is
    // gone.
    if (lpTemplate == nullptr || m_hWnd != nullptr)
        return FALSE;
    // The hook must be in place during the call, because WM_INITDIALOG is sent before
    // CreateDialogIndirectParamA returns and AfxDlgProc needs the object by then.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, hWndParent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
    {
        // The hook may have attached us before the creation failed.
        if (m_hWnd != nullptr)
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A help id that is already set is kept; a string name gives none.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(LoadTemplate(), pParentWnd->GetSafeHwnd());
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpDialogTemplate, pParentWnd->GetSafeHwnd());
}

// Climbs from a child window to the top-level window around it, since that is the one to own the
// dialog and be disabled. With a pane inside a frame as parent, the frame is returned.
HWND CDialog::PreModal()
{
    HWND hWnd = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : AfxGetMainWnd()->GetSafeHwnd();
    while (hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

// Returns the value given to EndDialog, or -1 when the template is missing or the window could not
// be created.
INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA lpTemplate = LoadTemplate();
    if (lpTemplate == nullptr)
        return -1;
    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // An owner that is already disabled, say by another modal dialog, is left alone, so this call
    // does not enable it too early at the end.
    if (hWndParent != nullptr && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // EndDialog inside OnInitDialog clears the flag before the loop starts.
    m_nModalResult = -1;
    // Must be set before creation, since OnInitDialog runs inside CreateFromTemplate and may
    // already end the dialog.
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateFromTemplate(lpTemplate, hWndParent) && (m_nFlags & WF_CONTINUEMODAL))
    {
        DWORD dwFlags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG)
            dwFlags |= MLF_NOIDLEMSG;
        RunModalLoop(dwFlags);
    }
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);

    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // Must come before DestroyWindow: were the owner still disabled then, Windows could activate a
    // window of another application instead.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    if (m_hWnd != nullptr)
        DestroyWindow();
    return m_nModalResult;
}

// Ends the modal loop with the result DoModal will return. DoModal still uses the window after the
// loop and destroys it itself.
void CDialog::EndDialog(int nResult)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    if (m_hWnd != nullptr)
        ::EndDialog(m_hWnd, nResult);
}

// Loads the variables into the controls. An override that skips this base call gets neither the
// values nor the controls attached by DDX_Control.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A refused value keeps the dialog open, so the user can correct it.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// No exchange takes place, so the variables keep the values they had.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    // Sends the close box down the same path as the Cancel button, so an override of OnCancel sees
    // both. Posting lets WM_CLOSE finish first.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keys move between controls and press the default button; the walk
    // only reaches us for messages of this dialog or its controls.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr)
        return ::IsDialogMessageW(m_hWnd, pMsg);
    return FALSE;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

// Runs one exchange and answers whether it went through to the end. Values copied before a failure
// stay copied; nothing is rolled back.
BOOL AfxRunDataExchange(CWnd* pWnd, BOOL bSaveAndValidate, void (*exchange)(CWnd*, CDataExchange*), BOOL bQuiet)
{
    CDataExchange dx(pWnd, bSaveAndValidate, bQuiet);
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The old window is put back afterwards rather than cleared, so an exchange nested in another
    // leaves the outer one's setting intact.
    HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
    pState->m_hLockoutNotifyWindow = pWnd->m_hWnd;
    BOOL bOK = FALSE;
    try
    {
        exchange(pWnd, &dx);
        bOK = TRUE;
    }
    catch (CUserException* e)
    {
        // No message here: Refuse has already shown one, unless the exchange is quiet.
        e->Delete();
    }
    catch (CException* e)
    {
        char szMessage[256] = "";
        if (!e->GetErrorMessage(szMessage, sizeof(szMessage)))
            snprintf(szMessage, sizeof(szMessage), "The values could not be exchanged.");
        e->Delete();
        AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
    }
    pState->m_hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // The lambda captures nothing, so it converts to the plain function pointer the parameter asks
    // for. The cast holds because the window passed is this dialog.
    return AfxRunDataExchange(this, bSaveAndValidate,
                              [](CWnd* pWnd, CDataExchange* pDX) { static_cast<CDialog*>(pWnd)->DoDataExchange(pDX); });
}

// ---- CDataExchange -----------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate, BOOL bQuiet)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE), m_bQuiet(bQuiet)
{
}

// Finds the control and remembers it as the one Fail will focus. An id that is not in the dialog
// throws, so callers need not test for null.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (hWndCtrl == nullptr)
    {
        TRACE("data exchange: control %d is not in the dialog\n", nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    // Cleared for each control, so Fail does not send an edit message to a check box;
    // PrepareEditCtrl sets it again after this call.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Always leaves by throwing CUserException. Callers rely on that and have no return after a
// refusal.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && !m_bQuiet && m_hWndLastControl != nullptr)
    {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void CDataExchange::Refuse(UINT nIDPrompt)
{
    // The message comes first, so the focus set by Fail is not lost to the message box.
    if (!m_bQuiet)
        AfxMessageBox(nIDPrompt, MB_ICONEXCLAMATION);
    Fail();
}

void CDataExchange::Refuse(LPCSTR prompt, UINT nIDHelp)
{
    if (!m_bQuiet)
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDHelp);
    Fail();
}

// ---- DDX ---------------------------------------------------------------

namespace {

CString ControlText(HWND hWndCtrl)
{
    CString str;
    // The reported length leaves out the terminator, hence the + 1. It may exceed the real length,
    // so ReleaseBuffer then takes the length from the text itself.
    int nLen = ::GetWindowTextLengthA(hWndCtrl);
    ::GetWindowTextA(hWndCtrl, str.GetBuffer(nLen + 1), nLen + 1);
    str.ReleaseBuffer();
    return str;
}

// Whole text, surrounding blanks allowed, nothing else after the number.
BOOL ParseSigned(LPCSTR psz, long long& value)
{
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    value = strtoll(psz, &pEnd, 10);
    // An unmoved pEnd means no digits were found, as with an empty box. "12 " passes as 12, while
    // "12x" fails at the last test.
    if (pEnd == psz || errno == ERANGE)
        return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t')
        ++pEnd;
    return *pEnd == '\0';
}

BOOL ParseReal(LPCSTR psz, double& value)
{
    char* pEnd = nullptr;
    errno = 0;
    value = strtod(psz, &pEnd);
    // strtod also accepts "inf" and "nan"; the finite test refuses both.
    if (pEnd == psz || errno == ERANGE || !std::isfinite(value))
        return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t')
        ++pEnd;
    return *pEnd == '\0';
}

CString Trimmed(HWND hWndCtrl)
{
    CString str = ControlText(hWndCtrl);
    str.TrimLeft();
    str.TrimRight();
    return str;
}

// Writing an edit box's own text back puts its caret at the start, so a
// handler of its change notification that writes every box would scramble
// what the user is typing: an unchanged text is left alone.
void SetTextIfChanged(HWND hWndCtrl, LPCSTR text)
{
    if (ControlText(hWndCtrl) != text)
        ::SetWindowTextA(hWndCtrl, text);
}

void SetReal(HWND hWndCtrl, double value, int nDigits)
{
    char sz[64];
    // Significant digits, not decimals: with 6 digits a float 0.1 shows as 0.1 rather than
    // 0.100000001.
    snprintf(sz, sizeof(sz), "%.*g", nDigits, value);
    SetTextIfChanged(hWndCtrl, sz);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "%d", value);
        SetTextIfChanged(hWndCtrl, sz);
        return;
    }
    long long parsed = 0;
    // Parsed in 64 bits so the range can be tested before narrowing: 3000000000 parses but is
    // refused. Refuse throws, so value changes only on success.
    if (!ParseSigned(Trimmed(hWndCtrl), parsed) || parsed < INT_MIN || parsed > INT_MAX)
        pDX->Refuse(AFX_IDP_PARSE_INT);
    value = (int)parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        char sz[32];
        snprintf(sz, sizeof(sz), "%u", value);
        SetTextIfChanged(hWndCtrl, sz);
        return;
    }
    CString str = Trimmed(hWndCtrl);
    long long parsed = 0;
    // strtoull would wrap "-1" round to a huge value.
    if (str.Find('-') >= 0 || !ParseSigned(str, parsed) || parsed < 0 || parsed > (long long)UINT_MAX)
        pDX->Refuse(AFX_IDP_PARSE_UINT);
    // The range test lets 4294967295 through and refuses 4294967296, so the cast loses nothing.
    value = (UINT)parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        SetReal(hWndCtrl, value, FLT_DIG);
        return;
    }
    double parsed = 0;
    // 1e39 is a finite double but beyond FLT_MAX, so it is refused before the narrowing cast.
    if (!ParseReal(Trimmed(hWndCtrl), parsed) || std::fabs(parsed) > FLT_MAX)
        pDX->Refuse(AFX_IDP_PARSE_REAL);
    value = (float)parsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        // Fifteen digits can drop the last bits: 0.1 + 0.2 shows as 0.3, and saving stores 0.3.
        SetReal(hWndCtrl, value, DBL_DIG);
        return;
    }
    double parsed = 0;
    if (!ParseReal(Trimmed(hWndCtrl), parsed))
        pDX->Refuse(AFX_IDP_PARSE_REAL);
    value = parsed;
}

// The text is taken as it stands, surrounding blanks included, unlike the numeric forms.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        SetTextIfChanged(hWndCtrl, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = (int)::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0);
        return;
    }
    // The states are 0 clear, 1 checked and 2 indeterminate. Any other value is reset in the
    // caller's variable too, not just on screen.
    if (value < 0 || value > 2)
    {
        TRACE("DDX_Check: %d is not a check state; cleared\n", value);
        value = 0;
    }
    ::SendMessageA(hWndCtrl, BM_SETCHECK, (WPARAM)value, 0);
}

// nIDC names the first button of a group, and value is the index of the checked one. With the
// third of three checked a save gives 2, with none checked -1; loading -1 clears them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    do
    {
        // Other controls inside the group are passed over without using up an index.
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        {
            if (pDX->m_bSaveAndValidate)
            {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = iButton;
            }
            else
            {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++iButton;
        }
        // Moves on before testing WS_GROUP, so the first button's own group style does not end the
        // walk; the next control that has it does.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != nullptr && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaches once: later exchanges in either direction find the handle set and do nothing.
    if (rControl.m_hWnd != nullptr)
        return;
    // Called for its check that the control exists, which throws if not.
    pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassDlgItem((UINT)nIDC, pDX->m_pDlgWnd))
        AfxThrowNotSupportedException();
}

// The trackbar clamps a position to its range, so the range must be set before the value is
// loaded.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(hWndCtrl, TBM_GETPOS, 0, 0);
    else
        ::SendMessageA(hWndCtrl, TBM_SETPOS, TRUE, value);
}

// An index of -1 means no selection in both directions: CB_GETCURSEL answers it when nothing is
// selected, and CB_SETCURSEL clears the selection on it.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, (WPARAM)index, 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // A drop-down list has no edit text: take the selected item.
        int nIndex = (int)::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0);
        // The combo box kind is a number in the low two bits, not separate flags: 1 simple, 2
        // drop-down, 3 drop-down list. The whole field has to be compared.
        if ((::GetWindowLongA(hWndCtrl, GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
        {
            value.Empty();
            if (nIndex != CB_ERR)
            {
                int nLen = (int)::SendMessageA(hWndCtrl, CB_GETLBTEXTLEN, (WPARAM)nIndex, 0);
                ::SendMessageA(hWndCtrl, CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)value.GetBuffer(nLen + 1));
                value.ReleaseBuffer();
            }
        }
        else
        {
            value = ControlText(hWndCtrl);
        }
        return;
    }
    // The -1 starts the search at the top of the list. A text that no item begins with is written
    // to the edit part instead.
    if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value) == CB_ERR)
        ::SetWindowTextA(hWndCtrl, value);
}

// As with combo boxes, -1 stands for no selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, (WPARAM)index, 0);
}

// ---- DDV ---------------------------------------------------------------

namespace {

// Overloaded by type so that the CheckRange template picks the right format for its limits.
CString FormatNumber(int n)
{
    CString str;
    str.Format("%d", n);
    return str;
}

CString FormatNumber(UINT n)
{
    CString str;
    str.Format("%u", n);
    return str;
}

// As many digits as the type holds, as the edit shows them.
CString FormatNumber(float f)
{
    CString str;
    str.Format("%.*g", FLT_DIG, (double)f);
    return str;
}

CString FormatNumber(double d)
{
    CString str;
    str.Format("%.*g", DBL_DIG, d);
    return str;
}

// Only when saving: out of range tells the user "between min and max" and fails.
template <typename T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, UINT nIDPrompt)
{
    // Both limits are allowed values. The check must directly follow the DDX call for the same
    // control, because a refusal focuses the control prepared last. That DDX call has already
    // stored the value, so the variable keeps it even when it is refused here.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString strPrompt;
    // With limits 1 and 10, a value of 11 puts "1" and "10" into the prompt.
    AfxFormatString2(strPrompt, nIDPrompt, FormatNumber(minVal), FormatNumber(maxVal));
    pDX->Refuse(strPrompt, nIDPrompt);
}

} // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_REAL_RANGE);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_REAL_RANGE);
}

// Works in both directions: loading limits what can be typed, saving checks the length. It must
// follow the DDX_Text of the same edit box, whose handle it uses.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // Lets the edit control refuse the extra characters as they are typed.
        if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl)
            ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
        return;
    }
    // Still needed after the limit above, which does not shorten text the program itself puts in
    // the box.
    if (value.GetLength() <= nChars)
        return;
    CString strPrompt;
    AfxFormatString1(strPrompt, AFX_IDP_PARSE_STRING_SIZE, FormatNumber(nChars));
    pDX->Refuse(strPrompt, AFX_IDP_PARSE_STRING_SIZE);
}
