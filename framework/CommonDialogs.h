// The system's common dialogs (open/save, colour, font, print) with the
// framework's interface: fill the m_ofn/m_cc/m_cf/m_pd structure or pass
// the constructor's arguments, call DoModal, read the results.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <string>
#include "framework/String.h"
#include "framework/Collections.h"
#include "framework/Dialog.h"

class CDC;

class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: pairs of description and pattern separated by '|' and
    // ended by "||", as "Images (*.png)|*.png|All files (*.*)|*.*||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    OPENFILENAMEA m_ofn;

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Walks the chosen files of a multiple selection (also of a single one).
    POSITION GetStartPosition() const { return (POSITION)m_ofn.lpstrFile; }
    CString GetNextPathName(POSITION& pos) const;

    // The '|' form of a filter as the dialog wants it: '\0' separators and
    // a double '\0' at the end.
    static std::string MakeFilter(LPCSTR lpszFilter);

    // The longest full path a name typed into the dialog may give: the
    // dialog's own buffers and the program's file functions take no more.
    enum { LongestPath = MAX_PATH - 1 };

protected:
    // What OK does with the name typed into the open dialog `dialog`
    // before the dialog sees it: a path in any form the system takes
    // (AfxTypedPath, relative ones from the dialog's folder) becomes the
    // full path; a name whose path would be longer than LongestPath, one
    // the disk or the system would change (FindNameThatCannotBeMade), a
    // stray quote and several names where one is chosen are refused with
    // the reason, the dialog staying open. FALSE when refused.
    BOOL TakeTypedName(HWND dialog);
    // The reason in a message over the dialog, the typed text selected in
    // the field for mending; FALSE.
    static BOOL RefuseTypedName(HWND dialog, HWND field, LPCSTR reason);
    // The extension the dialog adds to a name that has none (the chosen
    // filter's, or the default), with its dot; empty when it adds none.
    CString AddedExtension(HWND dialog, LPCSTR path) const;
    static UINT_PTR CALLBACK HookProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GuardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);

    BOOL m_bOpenFileDialog;
    std::string m_strFilter;
    CString m_strDefExt;
    // Room for a path of MAX_PATH characters in UTF-8, up to three bytes
    // each: the system counts a path's characters in UTF-16 code units, and
    // Wine's dialog, having checked those against nMaxFile, converts the
    // chosen path into this buffer and leaves it cut and unterminated when
    // the bytes do not fit.
    char m_szFileName[MAX_PATH * 3 + 1];
    char m_szFileTitle[MAX_PATH * 3 + 1];
};

class CColorDialog : public CDialog
{
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLORA m_cc;

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The sixteen custom colours, shared by every colour dialog of the process.
    static COLORREF* GetSavedCustomColors();
};

class CFontDialog : public CDialog
{
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    CHOOSEFONTA m_cf;
    LOGFONTA m_lf;

    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONTA lplf) const { *lplf = m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
};

class CPrintDialog : public CDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    // Frees the device mode and names the dialog returned.
    ~CPrintDialog() override;

    PRINTDLGA m_pd;

    INT_PTR DoModal() override;
    // The default printer's settings without showing anything; FALSE when
    // there is no printer.
    BOOL GetDefaults();
    // A DC for the chosen printer (the caller deletes it); null without one.
    HDC CreatePrinterDC();
    LPDEVMODEA GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

protected:
    CString DevNamesPart(int nPart) const;
};
