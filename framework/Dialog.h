// CDialog: a window made from a dialog template in the resources, run modal
// (its own loop, which still pre-translates every message) or modeless; and
// data exchange, which moves values between member variables and the
// dialog's controls and validates them on the way back.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Wnd.h"

// Prompts of the data-exchange checks, in the framework's string table.
#define AFX_IDP_PARSE_INT 0xF004          // "Please enter an integer."
#define AFX_IDP_PARSE_REAL 0xF005         // "Please enter a number."
#define AFX_IDP_PARSE_INT_RANGE 0xF006    // "Please enter an integer between %1 and %2."
#define AFX_IDP_PARSE_REAL_RANGE 0xF007   // "Please enter a number between %1 and %2."
#define AFX_IDP_PARSE_STRING_SIZE 0xF008  // "Please enter no more than %1 characters."
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF009 // "Please select a button."
#define AFX_IDP_PARSE_UINT 0xF00A         // "Please enter a positive integer."

// Thrown by a failed check after the user was told; the catcher says nothing more.
class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate, BOOL bQuiet = FALSE);

    BOOL m_bSaveAndValidate;  // TRUE: controls to variables, with checks
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;   // where Fail puts the focus back
    BOOL m_bEditLastControl;  // and selects the text, for an edit control
    // A read while the user is still typing: a failed check fails without
    // a message and leaves the focus and the selection alone.
    BOOL m_bQuiet;

    // The control nIDC of the dialog, remembered as the one a later check
    // refers to. A missing control is a programming error: not-supported.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Focus back on the last control (unless quiet), then CUserException.
    [[noreturn]] void Fail();
    // A failed check: the prompt in a message box (unless quiet), then Fail.
    [[noreturn]] void Refuse(UINT nIDPrompt);
    [[noreturn]] void Refuse(LPCSTR prompt, UINT nIDHelp = 0);
};

// The body of every UpdateData: runs exchange(pWnd, &dx) with the window's
// control notifications locked out; a failed check (CUserException) gives
// FALSE, another exception is reported to the user and gives FALSE too.
// bQuiet: the checks fail without telling the user (CDataExchange::m_bQuiet).
BOOL AfxRunDataExchange(CWnd* pWnd, BOOL bSaveAndValidate, void (*exchange)(CWnd*, CDataExchange*),
                        BOOL bQuiet = FALSE);

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Modal: the owner is disabled while the dialog runs; returns the value
    // given to EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // bSaveAndValidate TRUE: controls to members, with checks; FALSE the
    // other way. Notifications of the dialog's controls are ignored while it
    // runs. FALSE when a check failed (the user was told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->GetSafeHwnd(), 1); }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCSTR m_lpszTemplateName;  // a name, or MAKEINTRESOURCE of an id
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    // The resource's template, locked; null (and a trace) when it is missing.
    LPCDLGTEMPLATEA LoadTemplate() const;
    BOOL CreateFromTemplate(LPCDLGTEMPLATEA lpTemplate, HWND hWndParent);
    // The window a modal dialog disables: the given parent's top-level
    // window, else the main window.
    HWND PreModal();

    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of every CDialog: WM_INITDIALOG calls OnInitDialog,
// then centres a top-level dialog that did not move itself over its owner,
// whole on the owner's monitor (child dialogs and pages are left alone);
// everything else reaches the object through its message map first.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

// ---- Data exchange: one function per control kind and member type ----
// Edit text. Numbers that do not parse tell the user and fail.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Check box state: 0, 1, or 2 for indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group (it has WS_GROUP, the next group
// starts at the next WS_GROUP); value is the index of the checked one, -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// Subclasses the control into rControl the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Selected index of a combo box or list box, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);

// Checks, run only when saving, right after the DDX_ call of their control.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
