#include "framework/PropertySheetCtrl.h"

IMPLEMENT_DYNAMIC(CPropertySheetCtrl, CPropertySheet)

BEGIN_MESSAGE_MAP(CPropertySheetCtrl, CPropertySheet)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The common controls build the sheet from a popup template of their own;
// before the window exists we turn it into a child control. The template may
// be the extended form (signature 0xFFFF in its second word).
int CALLBACK ChildSheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message != PSCB_PRECREATE || lParam == 0)
        return 0;
    const DWORD removeStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CONTEXTHELP |
                              WS_VISIBLE | WS_DISABLED;
    const DWORD addStyle = WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS;
    WORD* words = reinterpret_cast<WORD*>(lParam);
    DWORD* style;
    DWORD* exStyle;
    if (words[1] == 0xFFFF) {
        exStyle = reinterpret_cast<DWORD*>(words + 4);
        style = reinterpret_cast<DWORD*>(words + 6);
    } else {
        style = reinterpret_cast<DWORD*>(words);
        exStyle = reinterpret_cast<DWORD*>(words + 2);
    }
    *style = (*style & ~removeStyle) | addStyle;
    *exStyle = (*exStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTEXTHELP)) | WS_EX_CONTROLPARENT;
    return 0;
}

} // namespace

CPropertySheetCtrl::CPropertySheetCtrl() : m_bAutoDelete(FALSE), m_hAccel(nullptr) {}

CPropertySheetCtrl::CPropertySheetCtrl(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), m_bAutoDelete(FALSE), m_hAccel(nullptr)
{
}

CPropertySheetCtrl::CPropertySheetCtrl(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_bAutoDelete(FALSE), m_hAccel(nullptr)
{
}

CPropertySheetCtrl::~CPropertySheetCtrl() {}

BOOL CPropertySheetCtrl::CreateCtrl(CWnd* pParentWnd, const RECT& rect, DWORD dwStyle)
{
    m_psh.dwFlags |= PSH_USECALLBACK | PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.pfnCallback = ChildSheetCallback;
    if (CreateSheet(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr) == nullptr)
        return FALSE;
    // The sheet's own buttons belong to a stand-alone sheet; the host dialog
    // has its own OK and Cancel. They must go, not just hide: the dialog
    // manager looks for the default button's id depth-first through every
    // child, and would find the sheet's disabled OK before the dialog's.
    static const int kButtons[] = {IDOK, IDCANCEL, IDHELP, ID_APPLY_NOW};
    for (int id : kButtons) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (button)
            ::DestroyWindow(button);
    }
    ModifyStyle(WS_POPUP | WS_CAPTION, dwStyle & ~WS_VISIBLE);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CPropertySheetCtrl::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    RecalcLayout();
    return TRUE;
}

void CPropertySheetCtrl::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    CTabCtrl* pTab = GetTabControl();
    if (pTab == nullptr || pTab->GetSafeHwnd() == nullptr)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::SetWindowPos(pTab->GetSafeHwnd(), nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    for (CPropertyPage* pPage : m_pages) {
        HWND page = pPage ? pPage->GetSafeHwnd() : nullptr;
        if (page == nullptr)
            continue;
        RECT rc;
        ::GetWindowRect(page, &rc);
        POINT topLeft = {rc.left, rc.top};
        // The tab control now sits at the sheet's origin: its coordinates
        // and the sheet's are the same.
        ::ScreenToClient(pTab->GetSafeHwnd(), &topLeft);
        int cx = client.right - 3 * cxEdge;
        int cy = client.bottom - topLeft.y - cyEdge;
        if (cx < 0)
            cx = 0;
        if (cy < 0)
            cy = 0;
        ::SetWindowPos(page, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

void CPropertySheetCtrl::OnSize(UINT nType, int cx, int cy)
{
    CPropertySheet::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CPropertySheetCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == TCN_SELCHANGE) {
        // Let the sheet show the new page first, then fit it.
        *pResult = Default();
        RecalcLayout();
        return TRUE;
    }
    return CPropertySheet::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheetCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (m_hAccel && ::TranslateAcceleratorW(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    // Keys are the host dialog's: it walks into the sheet through
    // WS_EX_CONTROLPARENT.
    return FALSE;
}

void CPropertySheetCtrl::PostNcDestroy()
{
    CPropertySheet::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}
