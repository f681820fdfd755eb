// CAddressBar: the strip at the top of the folder browser window. An
// editable combo box with the shell's small icons shows the current folder
// and keeps the ten most recently visited folders from one run to the next.
// Enter on a typed path, or a pick from the drop-down list, asks the path
// selector (the Browse pane) to select that path; whatever the Browse pane
// selects comes back through SetPath, which shows it and records it. What a
// typed path needs of the file system is asked as file questions: a folder
// whose file system does not answer is refused, saying so.
//
// Stored history: the raw-bytes profile value "Recent Visited Path" /
// "Visited Path", the archive form of a string list: the entry count as a
// 16-bit integer (0xFFFF and a 32-bit count from 0xFFFF on), then every
// entry newest first as an archive string (1-byte length below 255, else
// 0xFF and a 16-bit length, ...), little-endian throughout. Read when the
// bar is created, written when it is destroyed.
//
// User-interface thread only.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <vector>

#include "framework/Collections.h"
#include "framework/Controls.h"
#include "framework/String.h"
#include "framework/Wnd.h"

// The profile section and entry of the stored history.
extern const char kAddressHistorySection[]; // "Recent Visited Path"
extern const char kAddressHistoryEntry[];   // "Visited Path"

// ---- The history, free of any window ----

// The stored form of a history, head first.
std::vector<BYTE> StoreAddressHistory(const CStringList& history);
// Replaces the history by a stored form. A value that cannot be read (cut
// short, damaged) leaves the history empty and answers FALSE.
BOOL LoadAddressHistory(const BYTE* data, UINT size, CStringList& history);
// Drops the entries for which exists() is FALSE, keeping the order.
void DropVanishedAddresses(CStringList& history, BOOL (*exists)(LPCSTR path));
// Records a visit: nothing when the history holds the path already (letter
// case ignored); otherwise, when it is full (10 entries), its tail goes
// into *dropped (when given) and off the list, and the path becomes the
// head. TRUE when the path was added.
BOOL RecordAddress(CStringList& history, LPCSTR path, CString* dropped);

// Whether a file or folder of that path exists, whatever its length.
BOOL AddressPathExists(LPCSTR path);

// What the address bar drives: the Browse pane of the browser frame selects
// the path in its folder tree (record: the previous folder enters the Back
// history). Whoever hosts the Browse pane registers it with
// CAddressBar::SetPathSelector.
class CPathSelector
{
public:
    virtual ~CPathSelector() {}
    // TRUE when the path is selected now (or was already).
    virtual BOOL SelectPath(LPCSTR path, BOOL record) = 0;
    // A typed path was entered and selected: the keyboard goes to where
    // the folder is shown, so that the arrow keys walk its items. Nothing
    // by default.
    virtual void FocusSelectedPath() {}
    // A typed picture's folder was selected: the picture becomes the one
    // item selected where the folder is shown. Nothing by default.
    virtual void SelectShownFile(LPCSTR path) { (void)path; }
};

class CAddressBar : public CWnd
{
    DECLARE_DYNAMIC(CAddressBar)
public:
    enum { MaxHistory = 10 };
    // The combo box's child id; the browser window creates the bar as 125.
    enum { ComboId = 130, BrowserBarId = 125 };

    CAddressBar();
    ~CAddressBar() override;

    // Creation with the bar's window class (the browser window passes
    // WS_CHILD | WS_VISIBLE and id 125).
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Shows the path in the edit field and records it in the history.
    void SetPath(LPCSTR path);

    // The browser's address bar (the last one created and still alive), or
    // null.
    static CAddressBar* GetBrowserAddressBar();
    // The selector Enter and the drop-down list drive; null: none. The
    // caller keeps it alive while it is set.
    static void SetPathSelector(CPathSelector* selector);
    static CPathSelector* GetPathSelector();

    // The history, newest first.
    const CStringList& GetHistory() const { return m_history; }
    CComboBoxEx& GetCombo() { return m_combo; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    void PaintBackground(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnEndEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndEditW(NMHDR* header, LRESULT* result);
    afx_msg void OnSelChange();
    afx_msg void OnCloseUp();
    afx_msg LRESULT OnFocusEdit(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPathEntered(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRestorePath(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Record(LPCSTR path);
    // Inserts the path as the combo's first item with its small shell icon.
    void InsertComboItem(LPCSTR path);
    // The text of a combo item; empty when there is none at that index.
    CString ItemText(int index);
    // The typed text of an end-edit notification: the edit field's, whole,
    // when the notification's copy was cut at its fixed length.
    CString TypedText(LPCSTR notified);
    void EndEdit(int why, const CString& typed);
    // Says why a typed path cannot be opened, then gives the field back to
    // the folder shown.
    void RefusePath(const CString& reason, const CString& shown);
    // Makes the combo's current item the one of that text (exactly, or
    // with letter case ignored), which shows its icon; none when absent.
    void SelectItemOf(LPCSTR path, BOOL ignoreCase);
    void LoadHistory();
    void StoreHistory();

    CComboBoxEx m_combo;
    CStringList m_history;
    // The folder shown, as SetPath last gave it: relative typed paths start
    // there, and a refused one gives way to it.
    CString m_shownPath;
    // The typed path last entered and selected, until OnPathEntered; for
    // a typed picture, its folder and the picture.
    CString m_enteredPath;
    CString m_enteredFile;
};
