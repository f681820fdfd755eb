// The common dialogs: filling their structures and reading them back.
#include "framework/CommonDialogs.h"
#include "framework/App.h"
#include "framework/DiskName.h"
#include "framework/Gdi.h"
#include "framework/TypedPath.h"
#include "framework/Utf8Text.h"

#include <commctrl.h>
#include <dlgs.h>
#include <cstring>
#include <vector>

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
    // A preset typed by a user (a file field's text) may be a host path or
    // have forward slashes, which the dialog takes for a bare name.
    const CString preset = lpszFileName != nullptr && strchr(lpszFileName, '/') != nullptr
                               ? AfxTypedPath(lpszFileName)
                               : CString(lpszFileName != nullptr ? lpszFileName : "");
    Utf8CopyCut(m_szFileName, sizeof(m_szFileName), preset);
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
    // The hook only reaches the dialog to guard its OK; sizing stays on,
    // which a hook would otherwise turn off. A caller's own hook is kept.
    if ((m_ofn.Flags & OFN_ENABLEHOOK) == 0) {
        m_ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLESIZING;
        m_ofn.lpfnHook = &CFileDialog::HookProc;
        m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    }
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return bResult ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND child, UINT message, WPARAM, LPARAM lParam)
{
    // The hook's window is a child of the dialog, which handles OK.
    if (message == WM_INITDIALOG && lParam != 0) {
        const OPENFILENAMEA* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        ::SetWindowSubclass(::GetParent(child), &CFileDialog::GuardProc, 1, (DWORD_PTR)ofn->lCustData);
    }
    return 0;
}

LRESULT CALLBACK CFileDialog::GuardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self)
{
    // OK comes as a command whether the button was clicked, Enter pressed
    // or an item of the list opened.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && self != 0 &&
        !reinterpret_cast<CFileDialog*>(self)->TakeTypedName(dialog))
        return 0;
    if (message == WM_NCDESTROY)
        ::RemoveWindowSubclass(dialog, &CFileDialog::GuardProc, id);
    return ::DefSubclassProc(dialog, message, wParam, lParam);
}

namespace {

CString WindowText(HWND window)
{
    const int length = ::GetWindowTextLengthA(window);
    std::vector<char> text((size_t)(length > 0 ? length : 0) + 1, '\0');
    ::GetWindowTextA(window, text.data(), (int)text.size());
    return CString(text.data());
}

// The names of the field as the dialog reads them: each in a pair of
// quotes, blanks between the pairs, or the whole text when it has no
// quote. False for a quote elsewhere, which the dialog would take for the
// start of a name ("x"y.jpg" is "y.jpg" to it).
bool ReadTypedNames(const CString& text, std::vector<CString>* names)
{
    if (text.Find('"') < 0) {
        CString trimmed = text;
        trimmed.Trim(" ");
        if (!trimmed.IsEmpty())
            names->push_back(text);
        return true;
    }
    for (int at = 0; at < text.GetLength();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const int end = text[at] == '"' ? text.Find('"', at + 1) : -1;
        if (end < 0)
            return false;
        names->push_back(text.Mid(at + 1, end - at - 1));
        at = end + 1;
    }
    return true;
}

// The part of a typed path after its last separator.
CString LastTypedName(const CString& typed)
{
    int at = typed.GetLength();
    while (at > 0 && typed[at - 1] != '\\' && typed[at - 1] != '/')
        --at;
    return typed.Mid(at);
}

// The path the dialog itself makes of a name, before it resolves "." and
// "..": the name after the folder, or on the folder's drive when it starts
// with a separator, or alone when it names its drive.
CString JoinedAsTheDialogDoes(const CString& folder, const CString& name)
{
    if (name.GetLength() >= 2 && name[1] == ':')
        return name;
    if (!name.IsEmpty() && name[0] == '\\')
        return folder.Left(2) + name;
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '\\')
        return folder + name;
    return folder + "\\" + name;
}

// Whether the last name of the path has an extension, as the dialog tells
// (a blank ends a name there too).
bool HasExtension(LPCSTR path)
{
    bool dot = false;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == ' ')
            dot = false;
        else if (*p == '.')
            dot = true;
    }
    return dot;
}

} // namespace

CString CFileDialog::AddedExtension(HWND dialog, LPCSTR path) const
{
    // A folder is opened, not named.
    const DWORD attributes = ::GetFileAttributesA(path);
    if (m_ofn.lpstrDefExt == nullptr || HasExtension(path) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
        return CString();
    // The chosen filter's first pattern gives it when that is a plain
    // "*.ext"; the default extension otherwise.
    CString extension = m_ofn.lpstrDefExt;
    const LRESULT chosen = ::SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
    LPCSTR filter = m_ofn.lpstrFilter;
    for (LRESULT i = 0; filter != nullptr && *filter != '\0' && chosen >= 0; ++i) {
        LPCSTR pattern = filter + strlen(filter) + 1;
        if (i == chosen) {
            CString first(pattern);
            const int semicolon = first.Find(';');
            if (semicolon >= 0)
                first = first.Left(semicolon);
            const int dot = first.Find('.');
            const CString after = dot >= 0 ? first.Mid(dot + 1) : CString();
            if (dot >= 0 && after.FindOneOf("*?") < 0)
                extension = after;
            break;
        }
        filter = pattern + strlen(pattern) + 1;
    }
    return extension.IsEmpty() ? extension : "." + extension;
}

BOOL CFileDialog::TakeTypedName(HWND dialog)
{
    // The name box is an extended combo box (Wine), a combo box or an edit.
    HWND field = ::GetDlgItem(dialog, cmb13);
    if (field != nullptr) {
        HWND edit = reinterpret_cast<HWND>(::SendMessageA(field, CBEM_GETEDITCONTROL, 0, 0));
        if (edit == nullptr)
            edit = ::FindWindowExA(field, nullptr, "Edit", nullptr);
        if (edit != nullptr)
            field = edit;
    } else {
        field = ::GetDlgItem(dialog, edt1);
    }
    if (field == nullptr)
        return TRUE;
    std::vector<CString> names;
    if (!ReadTypedNames(WindowText(field), &names))
        return RefuseTypedName(dialog, field, "A name cannot contain a quote (\") but around the whole name.");
    // Several names are joined to the folder in a buffer of their own.
    if (names.size() > 1 && (m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0)
        return RefuseTypedName(dialog, field, "Only one file can be chosen here: type one name.");
    // A name with wildcards is a filter to the dialog.
    if (names.size() != 1 || LastTypedName(names[0]).FindOneOf("*?") >= 0)
        return TRUE;
    // Room for a folder of MAX_PATH characters, up to four bytes each.
    char folder[MAX_PATH * 4] = "";
    if (::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, (LPARAM)folder) <= 0)
        ::GetCurrentDirectoryA(sizeof folder, folder);

    // Wine 8's dialog joins the folder and the name in a buffer of MAX_PATH
    // characters without a check (a longer one ends the process), refuses
    // forward slashes and blanks around a name as characters a name cannot
    // have, and ends with nothing, quietly, when the path does not fit the
    // caller's buffer. It gets the full path whenever that differs from
    // what it would make itself.
    const CString full = AfxTypedPath(names[0], folder);
    if (full.IsEmpty())
        return TRUE;
    // Counted as the dialog counts, in UTF-16 code units, not in bytes.
    const CString extension = AddedExtension(dialog, full);
    const int length = (int)(Utf8Utf16Length(full, (size_t)full.GetLength()) +
                             Utf8Utf16Length(extension, (size_t)extension.GetLength()));
    if (length > LongestPath) {
        CString text;
        if (m_bOpenFileDialog)
            text.Format("This name is too long: the file's path has %d characters, and the longest the program can "
                        "open has %d.",
                        length, (int)LongestPath);
        else
            text.Format("This name is too long: the file's path would have %d characters, and the longest the "
                        "program can save under has %d.\n\nChoose a shorter name, or a folder with a shorter path.",
                        length, (int)LongestPath);
        return RefuseTypedName(dialog, field, text);
    }
    // A name the disk or the system would change: the file written or
    // opened would be another one, or none. The folders on the way are
    // there already, as the system reads them; each is measured all the
    // same, as Wine cuts any name.
    const CString withExtension = full + extension;
    CString name = withExtension.Mid(withExtension.ReverseFind('\\') + 1);
    std::string reason = name.IsEmpty() ? std::string() : WhyNameCannotBeMade(name);
    size_t at = 0, bytes = 0;
    if (FindNameTooLongForDisk(withExtension, &at, &bytes)) {
        name = withExtension.Mid((int)at, (int)bytes);
        reason = DiskNameTooLongText(bytes);
    }
    if (!reason.empty())
        return RefuseTypedName(dialog, field, "\"" + name + "\"\n\n" + reason.c_str());
    if (full != JoinedAsTheDialogDoes(folder, names[0]))
        ::SetWindowTextA(field, full);
    return TRUE;
}

BOOL CFileDialog::RefuseTypedName(HWND dialog, HWND field, LPCSTR reason)
{
    ::MessageBoxA(dialog, reason, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    ::SetFocus(field);
    ::SendMessageA(field, EM_SETSEL, 0, -1);
    return FALSE;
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
