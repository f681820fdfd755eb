// The common dialogs: filling their structures and reading them back.
#include "framework/CommonDialogs.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Utf8Text.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

HWND OwnerFor(CWnd* pParentWnd)
{
    HWND hWnd = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : AfxGetMainWnd()->GetSafeHwnd();
    while (hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

} // namespace

// ---- CFileDialog -------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog((UINT)0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    m_szFileName[0] = '\0';
    m_szFileTitle[0] = '\0';
    m_ofn = OPENFILENAMEA();
    m_ofn.lStructSize = sizeof(m_ofn);
    // The last byte stays a terminator whatever the dialog writes.
    m_szFileName[sizeof(m_szFileName) - 1] = '\0';
    m_szFileTitle[sizeof(m_szFileTitle) - 1] = '\0';
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof(m_szFileName) - 1;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle) - 1;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt != nullptr)
    {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    Utf8CopyCut(m_szFileName, sizeof(m_szFileName), lpszFileName);
    if (lpszFilter != nullptr)
    {
        m_strFilter = MakeFilter(lpszFilter);
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

std::string CFileDialog::MakeFilter(LPCSTR lpszFilter)
{
    // "a|b|c|d||" -> "a\0b\0c\0d\0\0". A filter without the closing "||"
    // is closed here.
    std::string str(lpszFilter);
    while (!str.empty() && str.back() == '|')
        str.pop_back();
    for (char& ch : str)
        if (ch == '|')
            ch = '\0';
    str.push_back('\0');
    str.push_back('\0');
    return str;
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = OwnerFor(m_pParentWnd);
    m_ofn.hInstance = AfxGetResourceHandle();
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return bResult ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT)
    {
        POSITION pos = GetStartPosition();
        return GetNextPathName(pos);
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    CString strPath = GetPathName();
    int nSlash = strPath.ReverseFind('\\');
    int nSlash2 = strPath.ReverseFind('/');
    if (nSlash2 > nSlash)
        nSlash = nSlash2;
    return strPath.Mid(nSlash + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    // A multiple selection comes as "folder\0name\0name\0\0"; a single file
    // as its full path alone.
    LPCSTR pszStart = m_ofn.lpstrFile;
    LPCSTR pszCur = reinterpret_cast<LPCSTR>(pos);
    if (pszCur == nullptr || *pszCur == '\0')
    {
        pos = nullptr;
        return CString();
    }
    BOOL bMulti = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && pszStart[strlen(pszStart) + 1] != '\0';
    if (!bMulti)
    {
        pos = nullptr;
        return CString(pszStart);
    }
    if (pszCur == pszStart)
        pszCur += strlen(pszStart) + 1;
    CString strPath(pszStart);
    if (strPath.GetLength() > 0 && strPath[strPath.GetLength() - 1] != '\\')
        strPath += '\\';
    strPath += pszCur;
    LPCSTR pszNext = pszCur + strlen(pszCur) + 1;
    pos = *pszNext != '\0' ? (POSITION)pszNext : nullptr;
    return strPath;
}

// ---- CColorDialog ------------------------------------------------------

COLORREF* CColorDialog::GetSavedCustomColors()
{
    static COLORREF s_colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                    RGB(255, 255, 255)};
    return s_colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd)
{
    m_cc = CHOOSECOLORA();
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    m_cc.rgbResult = clrInit;
    if (clrInit != 0)
        m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    m_cc.hwndOwner = OwnerFor(m_pParentWnd);
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}

// ---- CFontDialog -------------------------------------------------------

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CDialog((UINT)0, pParentWnd)
{
    m_lf = LOGFONTA();
    m_cf = CHOOSEFONTA();
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial != nullptr)
    {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter != nullptr)
    {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = OwnerFor(m_pParentWnd);
    m_cf.lpLogFont = &m_lf;
    return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}

// ---- CPrintDialog ------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd)
{
    m_pd = PRINTDLGA();
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.nCopies = 1;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog()
{
    if (m_pd.hDevMode != nullptr)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr)
        ::GlobalFree(m_pd.hDevNames);
    if (m_pd.hDC != nullptr)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = OwnerFor(m_pParentWnd);
    return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    DWORD dwFlagsSave = m_pd.Flags;
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.Flags &= ~PD_RETURNDC;
    // PD_RETURNDEFAULT refuses structures that already hold device data.
    if (m_pd.hDevMode != nullptr)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr)
        ::GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    BOOL bResult = ::PrintDlgA(&m_pd);
    m_pd.Flags = dwFlagsSave;
    return bResult;
}

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDevNames == nullptr)
        return nullptr;
    CString strDriver = GetDriverName(), strDevice = GetDeviceName(), strPort = GetPortName();
    LPDEVMODEA pDevMode = GetDevMode();
    HDC hDC = ::CreateDCA(strDriver, strDevice, strPort, pDevMode);
    if (pDevMode != nullptr)
        ::GlobalUnlock(m_pd.hDevMode);
    return hDC;
}

LPDEVMODEA CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode != nullptr ? static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

CString CPrintDialog::DevNamesPart(int nPart) const
{
    if (m_pd.hDevNames == nullptr)
        return CString();
    LPDEVNAMES pNames = static_cast<LPDEVNAMES>(::GlobalLock(m_pd.hDevNames));
    if (pNames == nullptr)
        return CString();
    WORD wOffset = nPart == 0 ? pNames->wDriverOffset : nPart == 1 ? pNames->wDeviceOffset : pNames->wOutputOffset;
    CString str(reinterpret_cast<LPCSTR>(pNames) + wOffset);
    ::GlobalUnlock(m_pd.hDevNames);
    return str;
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesPart(0);
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesPart(1);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesPart(2);
}

int CPrintDialog::GetCopies() const
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES)
    {
        LPDEVMODEA pDevMode = GetDevMode();
        if (pDevMode != nullptr)
        {
            int nCopies = pDevMode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return nCopies;
        }
    }
    return m_pd.nCopies;
}
