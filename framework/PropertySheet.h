// CPropertySheet and CPropertyPage over the common controls' property
// sheet: tabbed sheets and wizards whose pages are CDialog objects made
// from their own templates. The sheet runs modeless under our own modal
// loop, so PreTranslateMessage keeps working while it is open.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Dialog.h"

class CPropertySheet;

// Ids of the sheet's own buttons.
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025
#define ID_APPLY_NOW 0x3021

class CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    // nIDCaption: a string for the tab; 0 keeps the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    PROPSHEETPAGEA m_psp;

    // Enables Apply (or not) for this page's changes.
    void SetModified(BOOL bChanged = TRUE);
    // Sends the sheet's PSM_QUERYSIBLINGS to every page; the first non-zero answer.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    // OK/Apply (and Finish of a wizard) call OnApply of the pages that were
    // shown during the run, never of the others. FALSE keeps the sheet open.
    virtual BOOL OnApply();
    virtual void OnReset();
    // What OnApply and OnReset do by default; unlike a dialog's, they do
    // not end anything.
    void OnOK() override;
    void OnCancel() override;
    // Becoming the current page: FALSE refuses. Fills the controls again
    // (except the first time, which OnInitDialog did).
    virtual BOOL OnSetActive();
    // Leaving it: saves and checks the controls; FALSE keeps the page.
    virtual BOOL OnKillActive();
    virtual BOOL OnQueryCancel();
    // 0 for the neighbouring page, -1 to stay, or a page's template id.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // FALSE stops the wizard from finishing.
    virtual BOOL OnWizardFinish();

    // The sheet answers keys for its pages.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CPropertySheet* m_pSheet;  // set while the page belongs to a sheet

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void CommonConstruct(UINT nIDTemplate, UINT nIDCaption);

    CString m_strCaption;
    BOOL m_bFirstSetActive;

    friend class CPropertySheet;
    friend UINT CALLBACK AfxPropPageCallback(HWND, UINT, LPPROPSHEETPAGEA);
};

UINT CALLBACK AfxPropPageCallback(HWND hWnd, UINT message, LPPROPSHEETPAGEA pPropPage);

class CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADERA m_psh;

    // Pages are the caller's; the sheet only points at them.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return (int)m_pages.size(); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);
    // The sheet's row of page tabs; null before the window exists.
    CTabCtrl* GetTabControl() const;

    void SetWizardMode();
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
    void SetWizardButtons(DWORD dwFlags) { ::SendMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, (LPARAM)dwFlags); }
    void SetFinishText(LPCSTR lpszText) { ::SendMessageA(m_hWnd, PSM_SETFINISHTEXTA, 0, (LPARAM)lpszText); }
    // PSBTN_BACK, PSBTN_NEXT, PSBTN_FINISH, PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL.
    void PressButton(int nButton) { ::PostMessageA(m_hWnd, PSM_PRESSBUTTON, (WPARAM)nButton, 0); }

    // IDOK or IDCANCEL; ID_WIZFINISH when a wizard finished; -1 on failure.
    virtual INT_PTR DoModal();
    // Modeless; the caller destroys it.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    void EndDialog(int nEndID);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL ContinueModal() override;

    // Called once the sheet window and its first page exist and the window
    // is bound to this object, before the sheet runs; the sheet window
    // already shows. Its answer is not used.
    virtual BOOL OnInitDialog();

protected:
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    // Builds the header and page array and makes the sheet window.
    HWND CreateSheet(HWND hWndParent);
    // Finish of a wizard: every page shown during the run applies, in order.
    BOOL ApplyShownPages();

    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEA> m_pageArray;
    CString m_strCaption;
    CWnd* m_pParentWnd;
    int m_nResult;

    friend class CPropertyPage;
};
