// Property sheets and pages: the pages are hooked into CDialog objects as
// the common controls create them, and answer the sheet's PSN_ notices.
#include "framework/PropertySheet.h"
#include "framework/App.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The page window was attached by the creation hook; the hook is not needed
// once the page's own dialog messages arrive.
INT_PTR CALLBACK PropPageDlgProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_INITDIALOG)
        AfxUnhookWindowCreate();
    return AfxDlgProc(hWnd, nMsg, wParam, lParam);
}

// Climbs out of child windows to the window that can own the sheet and be disabled as a whole;
// disabling only a child would leave the rest of its frame usable. Null stays null.
HWND TopLevelOf(HWND hWnd)
{
    while (hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

} // namespace

UINT CALLBACK AfxPropPageCallback(HWND, UINT message, LPPROPSHEETPAGEA pPropPage)
{
    // PSPCB_CREATE arrives just before the page's dialog is made, so the hook armed here binds the
    // next window to the page object. PropPageDlgProc disarms it at WM_INITDIALOG.
    if (message == PSPCB_CREATE)
    {
        CPropertyPage* pPage = reinterpret_cast<CPropertyPage*>(pPropPage->lParam);
        // Set again for each new window, so a page used in a second run also skips the refill on
        // its first activation.
        pPage->m_bFirstSetActive = TRUE;
        AfxHookWindowCreate(pPage);
    }
    // Zero in answer to PSPCB_CREATE would keep the page from being created.
    return 1;
}

// ---- CPropertyPage -----------------------------------------------------

CPropertyPage::CPropertyPage()
{
    CommonConstruct(0, 0);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    CommonConstruct(nIDTemplate, nIDCaption);
}

void CPropertyPage::CommonConstruct(UINT nIDTemplate, UINT nIDCaption)
{
    m_pSheet = nullptr;
    m_bFirstSetActive = TRUE;
    m_psp = PROPSHEETPAGEA();
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_USECALLBACK;
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    m_psp.pfnDlgProc = PropPageDlgProc;
    // The way back from the common controls to this object: AfxPropPageCallback casts it to
    // CPropertyPage. hInstance stays empty here and is filled in on the copies that AddPage and
    // CreateSheet hand over.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    m_psp.pfnCallback = AfxPropPageCallback;
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption))
    {
        // The descriptor points into m_strCaption, so the string must stay unchanged while the
        // descriptor is in use. With no id or a failed load, PSP_USETITLE stays off and the
        // template's caption is shown.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    // Before the page's window exists GetParent gives null, and nothing is sent.
    HWND hWndSheet = ::GetParent(m_hWnd);
    if (hWndSheet != nullptr)
        ::SendMessageA(hWndSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(::GetParent(m_hWnd), PSM_QUERYSIBLINGS, wParam, lParam);
}

BOOL CPropertyPage::OnApply()
{
    // The controls need no reading here: the current page has had PSN_KILLACTIVE, and so
    // UpdateData(TRUE), before the sheet sends PSN_APPLY.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // Only notices from the sheet itself are page notices; those of the page's own controls go the
    // usual way through CDialog.
    if (pNMHDR->hwndFrom != ::GetParent(m_hWnd))
        return CDialog::OnNotify(wParam, lParam, pResult);

    LRESULT lResult = 0;
    switch (pNMHDR->code)
    {
    case PSN_SETACTIVE:
        // -1 makes the sheet pass over this page to a neighbouring one.
        lResult = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sheet reads non-zero as a refusal, the reverse of the virtual's answer: a failed
        // UpdateData gives FALSE, which becomes 1, and the page stays current.
        lResult = !OnKillActive();
        break;
    case PSN_APPLY:
        lResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        lResult = !OnQueryCancel();
        break;
    case PSN_WIZBACK:
        lResult = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        lResult = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        // The last page's values are saved as a page change would, then
        // every page shown during the run applies its values.
        lResult = !OnKillActive() || !OnWizardFinish() || (m_pSheet != nullptr && !m_pSheet->ApplyShownPages());
        // DoModal returns this value instead of asking the sheet with PSM_GETRESULT.
        if (!lResult && m_pSheet != nullptr)
            m_pSheet->m_nResult = ID_WIZFINISH;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // A dialog procedure's result travels in DWLP_MSGRESULT; ours is also
    // the window procedure's return value.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, lResult);
    *pResult = lResult;
    return TRUE;
}

// ---- CPropertySheet ----------------------------------------------------

CPropertySheet::CPropertySheet()
{
    CommonConstruct(nullptr, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption;
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    m_psh = PROPSHEETHEADERA();
    m_psh.dwSize = sizeof(m_psh);
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
    // 0 stands for "no result set yet" and makes DoModal ask the sheet window.
    m_nResult = 0;
}

CPropertySheet::~CPropertySheet()
{
    // Every page still in the list must be alive here; one that is destroyed earlier has to be
    // taken out with RemovePage first. The links are cut before the window goes, so notices sent
    // during its destruction find no sheet.
    for (CPropertyPage* pPage : m_pages)
        pPage->m_pSheet = nullptr;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    // With the sheet already open, the page joins the end of the window's own list as well, so an
    // index means the same page in both.
    if (m_hWnd != nullptr)
    {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = AfxGetResourceHandle();
        psp.lParam = reinterpret_cast<LPARAM>(pPage);
        HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
        if (hPage != nullptr)
            ::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage));
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    // Sent before the erase, while nPage still names the same page in both lists. Later pages then
    // move down by one: after removing page 1 of three, the former page 2 is page 1.
    if (m_hWnd != nullptr)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, (WPARAM)nPage, 0);
    m_pages[nPage]->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return nullptr;
    return m_pages[nPage];
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == pPage)
            return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    if (m_hWnd == nullptr)
        return (int)m_psh.nStartPage;
    HWND hWndPage = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Pages not shown yet have a null window, so without the test for null a closed sheet, which
    // reports no current page, would match one of them.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->m_hWnd == hWndPage && hWndPage != nullptr)
            return i;
    return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    // This also catches the -1 that GetPageIndex gives the other overload for a page the sheet
    // does not hold.
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (m_hWnd == nullptr)
    {
        m_psh.nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)::SendMessageA(m_hWnd, PSM_SETCURSEL, (WPARAM)nPage, 0);
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    // Only the PSH_PROPTITLE bit is taken from nStyle, so a caller cannot change wizard mode or
    // other header flags through the title.
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    if (m_hWnd != nullptr)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(lpszText));
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    return static_cast<CTabCtrl*>(FromHandle(reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0))));
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

void CPropertySheet::SetWizardMode()
{
    // CreateSheet passes these flags on when it makes the window, so the mode has to be chosen
    // before that.
    m_psh.dwFlags |= PSH_WIZARD;
    m_psh.dwFlags &= ~PSH_HASHELP;
}

HWND CPropertySheet::CreateSheet(HWND hWndParent)
{
    if (m_pages.empty() || m_hWnd != nullptr)
        return nullptr;
    // Rebuilt from the pages on every run; m_psh.ppsp points into this array, so it must not grow
    // once its address has been taken below.
    m_pageArray.clear();
    for (CPropertyPage* pPage : m_pages)
    {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = AfxGetResourceHandle();
        psp.lParam = reinterpret_cast<LPARAM>(pPage);
        pPage->m_pSheet = this;
        m_pageArray.push_back(psp);
    }
    // A start page past the end falls back to the first: with three pages the valid values are 0
    // to 2, and 3 becomes 0.
    if (m_psh.nStartPage >= m_pages.size())
        m_psh.nStartPage = 0;
    m_psh.dwSize = sizeof(m_psh);
    // PSH_PROPSHEETPAGE says that ppsp, not an array of page handles, describes the pages.
    // PSH_MODELESS makes PropertySheetA return the window at once, leaving the message loop to
    // DoModal.
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
    m_psh.hwndParent = hWndParent;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = (UINT)m_pageArray.size();
    m_psh.ppsp = m_pageArray.data();

    ::InitCommonControls();
    // Cleared so that a sheet opened again does not report the result of its previous run.
    m_nResult = 0;
    HWND hWnd = reinterpret_cast<HWND>(::PropertySheetA(&m_psh));
    // A page that failed to appear may leave the creation hook armed.
    AfxUnhookWindowCreate();
    if (hWnd == nullptr || hWnd == reinterpret_cast<HWND>(-1))
        return nullptr;
    if (!SubclassWindow(hWnd))
    {
        ::DestroyWindow(hWnd);
        return nullptr;
    }
    OnInitDialog();
    return hWnd;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    (void)dwStyle;
    (void)dwExStyle;
    if (pParentWnd == nullptr)
        pParentWnd = m_pParentWnd;
    return CreateSheet(pParentWnd->GetSafeHwnd()) != nullptr;
}

INT_PTR CPropertySheet::DoModal()
{
    HWND hWndParent = TopLevelOf(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd()
                                                          : AfxGetMainWnd()->GetSafeHwnd());
    BOOL bEnableParent = FALSE;
    // The parent is disabled, and later enabled, only if it was enabled before; one that something
    // else had disabled stays that way.
    if (hWndParent != nullptr && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    INT_PTR nResult = -1;
    if (CreateSheet(hWndParent) != nullptr)
    {
        RunModalLoop(0);
        nResult = m_nResult;
        if (nResult == 0)
        {
            // OK, Cancel or the close button set no m_nResult, so the window is asked while it
            // still exists. A positive answer is returned as it is; 0 or less becomes IDCANCEL.
            LRESULT lResult = ::SendMessageA(m_hWnd, PSM_GETRESULT, 0, 0);
            nResult = lResult > 0 ? lResult : IDCANCEL;
        }
    }
    // Enabled before the sheet is destroyed; with its owner still disabled, Windows would activate
    // some other window instead.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (m_hWnd != nullptr)
    {
        if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndParent);
        DestroyWindow();
    }
    return nResult;
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal())
        return FALSE;
    // A modeless sheet has no current page once OK, Cancel or Finish closed it.
    return ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nResult = nEndID;
    // Under DoModal only the loop ends, because DoModal still needs the window and destroys it
    // itself. An nEndID of 0 counts there as no result.
    if (m_nFlags & WF_CONTINUEMODAL)
        EndModalLoop(nEndID);
    else if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Only keys go to the sheet, which handles Tab, Enter, Escape and the like for its pages. TRUE
    // means the message is used up and must not be dispatched again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr)
        return (BOOL)::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(pMsg));
    return FALSE;
}

BOOL CPropertySheet::ApplyShownPages()
{
    for (CPropertyPage* pPage : m_pages)
    {
        // A page that was never shown has no window and is skipped, since its controls were never
        // filled or changed.
        if (pPage->m_hWnd == nullptr || !::IsWindow(pPage->m_hWnd))
            continue;
        if (!pPage->OnApply())
        {
            // The refusing page is brought to the front so that the user can correct it. Pages
            // before it have already applied: if the third refuses, the first two keep their new
            // values.
            SetActivePage(pPage);
            return FALSE;
        }
    }
    return TRUE;
}
