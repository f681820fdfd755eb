#include "app/AddressBar.h"

#include <shellapi.h>
#include <string.h>
#include <vector>

#include "app/PathAccess.h"
#include "app/core/AddressHistory.h"
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/FileQuestion.h"
#include "framework/Gdi.h"
#include "framework/TypedPath.h"
#include "framework/Utf8Text.h"
#include "image/ImageType.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

const char kAddressHistorySection[] = "Recent Visited Path";
const char kAddressHistoryEntry[] = "Visited Path";

namespace {

// The bar's window class. It stays registered for the process: the
// framework hands out one class per style and caches its name, and other
// controls share the same class, so unregistering it after the last bar
// would make the next creation fail and pull it from under those controls.
LPCSTR g_addressBarClass = nullptr;
CAddressBar* g_browserAddressBar = nullptr;
CPathSelector* g_pathSelector = nullptr;

// The shell's small icon of a path, asked as a file question (it reads a
// folder's desktop.ini, a drive's volume); 0 when there is none, or the
// file system did not answer.
int SmallIconIndex(LPCSTR path)
{
    const CString asked = path;
    int icon = 0;
    AfxFileSystemAnswer(
        AfxNamingReach(path), path,
        [asked] {
            SHFILEINFOA info = {};
            if (::SHGetFileInfoA(asked, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON) == 0)
                return 0;
            return info.iIcon;
        },
        icon);
    return icon;
}

} // namespace

// ---- History ----

namespace {

std::vector<std::string> HistoryEntries(const CStringList& history)
{
    std::vector<std::string> entries;
    entries.reserve((size_t)history.GetCount());
    for (POSITION pos = history.GetHeadPosition(); pos != nullptr;) {
        const CString& entry = history.GetNext(pos);
        entries.emplace_back((LPCSTR)entry, (size_t)entry.GetLength());
    }
    return entries;
}

void SetHistoryEntries(CStringList& history, const std::vector<std::string>& entries)
{
    history.RemoveAll();
    for (const std::string& entry : entries)
        history.AddTail(CString(entry.data(), (int)entry.size()));
}

// An entry stored in the wide form, in the process code page.
CString NarrowAddress(const std::u16string& units)
{
    std::vector<WCHAR> wide(units.begin(), units.end());
    wide.push_back(0);
    return CString(wide.data());
}

} // namespace

std::vector<BYTE> StoreAddressHistory(const CStringList& history)
{
    return appcore::StoreAddressHistory(HistoryEntries(history));
}

BOOL LoadAddressHistory(const BYTE* data, UINT size, CStringList& history)
{
    history.RemoveAll();
    std::vector<appcore::StoredAddress> loaded;
    if (!appcore::LoadAddressHistory(data, size, loaded))
        return FALSE;
    for (const appcore::StoredAddress& entry : loaded)
        history.AddTail(entry.wide ? NarrowAddress(entry.units)
                                   : AfxStoredText(entry.narrow.data(), (int)entry.narrow.size()));
    return TRUE;
}

void DropVanishedAddresses(CStringList& history, BOOL (*exists)(LPCSTR path))
{
    std::vector<std::string> entries = HistoryEntries(history);
    appcore::DropVanishedAddresses(entries,
                                   [exists](const std::string& path) { return exists(path.c_str()) != FALSE; });
    SetHistoryEntries(history, entries);
}

BOOL RecordAddress(CStringList& history, LPCSTR path, CString* dropped)
{
    std::vector<std::string> entries = HistoryEntries(history);
    const size_t before = entries.size();
    std::string tail;
    // Letter case as the system folds it for names.
    const auto same = [](const std::string& a, const std::string& b) {
        return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
    };
    if (!appcore::RecordAddress(entries, path != nullptr ? path : "", &tail, same))
        return FALSE;
    SetHistoryEntries(history, entries);
    if (dropped != nullptr && entries.size() <= before)
        *dropped = CString(tail.data(), (int)tail.size());
    return TRUE;
}

BOOL AddressPathExists(LPCSTR path)
{
    // A path whose file system does not answer is not known to be gone.
    WIN32_FILE_ATTRIBUTE_DATA facts;
    return path != nullptr && path[0] != '\0' &&
           (ReadFileFacts(path, &facts) || ::GetLastError() == kNotAnsweringError);
}

// ---- The window ----

IMPLEMENT_DYNAMIC(CAddressBar, CWnd)

namespace {

// Posted when the drop-down list closes: the focus check runs once the
// combo has finished its own focus handling.
const UINT kFocusEditMessage = WM_APP + 0x31;
// Posted when a typed path was entered and selected: the combo takes its
// current item away and the focus back into its field after it has told
// of the edit's end, so what follows the entry waits for that.
const UINT kPathEnteredMessage = WM_APP + 0x32;
// Posted when a typed path was refused: the folder shown goes back into the
// field once the combo has done with the edit's end (it drops the item and
// its icon there).
const UINT kRestorePathMessage = WM_APP + 0x33;

} // namespace

BEGIN_MESSAGE_MAP(CAddressBar, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_NOTIFY(CBEN_ENDEDITA, CAddressBar::ComboId, OnEndEdit)
    ON_NOTIFY(CBEN_ENDEDITW, CAddressBar::ComboId, OnEndEditW)
    ON_CBN_SELCHANGE(CAddressBar::ComboId, OnSelChange)
    ON_CBN_CLOSEUP(CAddressBar::ComboId, OnCloseUp)
    ON_MESSAGE(kFocusEditMessage, OnFocusEdit)
    ON_MESSAGE(kPathEnteredMessage, OnPathEntered)
    ON_MESSAGE(kRestorePathMessage, OnRestorePath)
END_MESSAGE_MAP()

CAddressBar::CAddressBar()
{
    if (g_addressBarClass == nullptr)
        g_addressBarClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
}

CAddressBar::~CAddressBar()
{
    // While the object is still whole, so that the closing messages (and
    // with them the storing of the history) find it.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (g_browserAddressBar == this)
        g_browserAddressBar = nullptr;
}

BOOL CAddressBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(g_addressBarClass, nullptr, style, rect, parent, id, nullptr);
}

CAddressBar* CAddressBar::GetBrowserAddressBar()
{
    return g_browserAddressBar;
}

void CAddressBar::SetPathSelector(CPathSelector* selector)
{
    g_pathSelector = selector;
}

CPathSelector* CAddressBar::GetPathSelector()
{
    return g_pathSelector;
}

int CAddressBar::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    if (!m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 100, 200), this, ComboId))
        return -1;

    // The shell's system list of small icons; shared, never destroyed here.
    // Asked for a kind of entry rather than a path: no file system is asked.
    SHFILEINFOA info = {};
    HIMAGELIST icons = (HIMAGELIST)::SHGetFileInfoA("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                                                    SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    if (icons != nullptr)
        m_combo.SetImageList(icons);

    LoadHistory();
    // The combo lists the history oldest first: every entry goes in on top.
    for (POSITION pos = m_history.GetHeadPosition(); pos != nullptr;)
        InsertComboItem(m_history.GetNext(pos));

    g_browserAddressBar = this;
    return 0;
}

void CAddressBar::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_combo.GetSafeHwnd() != nullptr)
        m_combo.MoveWindow(10, 5, cx - 20, 200);
}

void CAddressBar::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
}

BOOL CAddressBar::OnEraseBkgnd(CDC* pDC)
{
    // The class has no background brush: without this the strip stays
    // black (the frame clips its children) until the first WM_PAINT, which
    // a long start-up (the Browse tree filling) holds back for seconds.
    if (pDC != nullptr)
        PaintBackground(pDC);
    return TRUE;
}

void CAddressBar::PaintBackground(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    COLORREF first, second;
    GetBarGradientColors(GetVisualManager(), first, second);
    CDrawHelper(dc).FillGradient(client, first, second, TRUE, 25, 0);
}

void CAddressBar::OnDestroy()
{
    StoreHistory();
    m_history.RemoveAll();
    if (m_combo.GetSafeHwnd() != nullptr)
        m_combo.DestroyWindow();
    if (g_browserAddressBar == this)
        g_browserAddressBar = nullptr;
    CWnd::OnDestroy();
}

void CAddressBar::SetPath(LPCSTR path)
{
    if (path == nullptr)
        path = "";
    m_shownPath = path;
    if (m_combo.GetSafeHwnd() != nullptr)
        m_combo.SetWindowText(path);
    Record(path);
    // A folder the history holds already (as written) is shown as its list
    // item, with its icon: plain text in the edit shows none.
    if (m_combo.GetSafeHwnd() != nullptr && ItemText(m_combo.GetCurSel()) != path)
        SelectItemOf(path, FALSE);
}

void CAddressBar::SelectItemOf(LPCSTR path, BOOL ignoreCase)
{
    const int count = m_combo.GetCount();
    for (int i = 0; i < count; i++) {
        const CString text = ItemText(i);
        if (ignoreCase ? text.CompareNoCase(path) == 0 : text == path) {
            m_combo.SetCurSel(i);
            return;
        }
    }
}

void CAddressBar::Record(LPCSTR path)
{
    CString dropped;
    const INT_PTR before = m_history.GetCount();
    if (!RecordAddress(m_history, path, &dropped))
        return;
    if (m_combo.GetSafeHwnd() == nullptr)
        return;
    if (m_history.GetCount() == before) {
        // The tail left the history: its item leaves the list too.
        const int count = m_combo.GetCount();
        for (int i = 0; i < count; i++) {
            if (ItemText(i).CompareNoCase(dropped) == 0) {
                m_combo.DeleteItem(i);
                break;
            }
        }
    }
    InsertComboItem(path);
    m_combo.SetCurSel(0);
}

void CAddressBar::InsertComboItem(LPCSTR path)
{
    const int icon = SmallIconIndex(path);
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = 0;
    item.pszText = const_cast<LPSTR>(path);
    item.iImage = icon;
    item.iSelectedImage = icon;
    m_combo.InsertItem(&item);
}

void CAddressBar::OnEndEdit(NMHDR* header, LRESULT* result)
{
    const NMCBEENDEDITA* edit = reinterpret_cast<const NMCBEENDEDITA*>(header);
    char text[CBEMAXSTRLEN + 1];
    memcpy(text, edit->szText, CBEMAXSTRLEN);
    text[CBEMAXSTRLEN] = '\0';
    EndEdit(edit->iWhy, TypedText(text));
    *result = 0;
}

void CAddressBar::OnEndEditW(NMHDR* header, LRESULT* result)
{
    // The control notifies in UTF-16 when its parent asks for that; the
    // text is the same either way.
    const NMCBEENDEDITW* edit = reinterpret_cast<const NMCBEENDEDITW*>(header);
    WCHAR wide[CBEMAXSTRLEN + 1];
    memcpy(wide, edit->szText, sizeof(WCHAR) * CBEMAXSTRLEN);
    wide[CBEMAXSTRLEN] = 0;
    // Up to four bytes a character in UTF-8: a buffer too small for the
    // whole text gets none of it.
    char text[CBEMAXSTRLEN * 4 + 1];
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text, (int)sizeof(text), nullptr, nullptr);
    if (n <= 0)
        text[0] = '\0';
    EndEdit(edit->iWhy, TypedText(text));
    *result = 0;
}

CString CAddressBar::TypedText(LPCSTR notified)
{
    // The notification carries the first CBEMAXSTRLEN - 1 characters only,
    // and its ANSI form only the whole characters that fit CBEMAXSTRLEN
    // bytes (three bytes a Japanese letter in UTF-8), the rest of its buffer
    // unset: a longer path cut there would name another folder, or none.
    // Only then is the field read, and only while it still begins with the
    // whole characters that any such cut keeps.
    HWND edit = m_combo.GetSafeHwnd() != nullptr ? m_combo.GetEditCtrl() : nullptr;
    const size_t notifiedLength = strlen(notified);
    const size_t surelyKept = CBEMAXSTRLEN - 4; // the last character takes at most four bytes
    if (edit == nullptr || notifiedLength < surelyKept)
        return CString(notified);
    const int length = ::GetWindowTextLengthA(edit);
    std::vector<char> text((size_t)length + 1, '\0');
    ::GetWindowTextA(edit, text.data(), length + 1);
    const size_t fieldLength = strlen(text.data());
    const size_t kept = Utf8CutLength(text.data(), fieldLength, surelyKept);
    if (fieldLength < notifiedLength || strncmp(text.data(), notified, kept) != 0)
        return CString(notified);
    return CString(text.data());
}

void CAddressBar::EndEdit(int why, const CString& typed)
{
    if (why != CBENF_RETURN)
        return;
    // Any form the system takes names the folder: blanks around it, forward
    // slashes, a trailing separator, a host path; a relative one is taken
    // from the folder shown. The user is told of the path as typed. Wine
    // looks a host path up on the file system: asked as a file question.
    CString shown = typed;
    shown.Trim(" \t\r\n");
    const CString base = m_shownPath;
    CString text;
    if (!AfxFileSystemAnswer(
            AskPath, shown, [typed, base] { return AfxTypedPath(typed, base); }, text)) {
        RefusePath(NotAnsweringReason(), shown);
        return;
    }
    if (text.IsEmpty()) {
        // Nothing typed: the folder shown comes back, as after a refusal.
        PostMessage(kRestorePathMessage);
        return;
    }
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!ReadFileFacts(text, &facts)) {
        const DWORD error = ::GetLastError();
        if (IsMissingPathError(error)) {
            CString message;
            message.Format("Please enter a valid path. This one does not exist:\n\n%s", (LPCSTR)WrappedPath(shown));
            AfxMessageBox(message, MB_OK);
            PostMessage(kRestorePathMessage);
        } else {
            // There, but the system cannot reach it: say why rather than
            // call it invalid.
            RefusePath(FolderFailureReason(error), shown);
        }
        return;
    }
    if (ShellPathLength(text) > kLongestShellPath) {
        AfxMessageBox(PathTooLongText(text), MB_OK | MB_ICONEXCLAMATION);
        PostMessage(kRestorePathMessage);
        return;
    }
    // A picture's path opens its folder with the picture selected; any
    // other file is no place to go.
    CString folder = text, picture;
    if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        if (ImageTypeFromExtension(text) < 0) {
            CString message;
            message.Format("Please enter a folder or a picture. This file is not a picture:\n\n%s",
                           (LPCSTR)WrappedPath(shown));
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            PostMessage(kRestorePathMessage);
            return;
        }
        picture = text;
        folder = text.Left(text.ReverseFind('\\'));
        if (folder.GetLength() == 2 && folder[1] == ':')
            folder += '\\';
    }
    if (g_pathSelector != nullptr && !g_pathSelector->SelectPath(folder, TRUE)) {
        // A folder that is there but that the selector found no way to:
        // said, rather than an Enter that seems to do nothing.
        CString message;
        message.Format("This folder cannot be shown:\n%s", (LPCSTR)WrappedPath(picture.IsEmpty() ? shown : folder));
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        PostMessage(kRestorePathMessage);
        return;
    }
    Record(folder);
    m_enteredPath = folder;
    m_enteredFile = picture;
    PostMessage(kPathEnteredMessage);
}

void CAddressBar::RefusePath(const CString& reason, const CString& shown)
{
    CString message;
    message.Format("This path cannot be opened:\n%s\n\n%s", (LPCSTR)reason, (LPCSTR)WrappedPath(shown));
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    PostMessage(kRestorePathMessage);
}

LRESULT CAddressBar::OnPathEntered(WPARAM, LPARAM)
{
    const CString path = m_enteredPath, file = m_enteredFile;
    m_enteredPath.Empty();
    m_enteredFile.Empty();
    if (path.IsEmpty() || !::IsWindow(m_combo.GetSafeHwnd()))
        return 0;
    // The entered path shown as its list item, with its folder icon, which
    // the combo dropped at the end of the edit.
    if (m_combo.GetCurSel() < 0)
        SelectItemOf(path, TRUE);
    if (g_pathSelector != nullptr) {
        g_pathSelector->FocusSelectedPath();
        if (!file.IsEmpty())
            g_pathSelector->SelectShownFile(file);
    }
    return 0;
}

LRESULT CAddressBar::OnRestorePath(WPARAM, LPARAM)
{
    // As a file manager does after a path it cannot go to: the folder
    // shown is named again, with its icon, ready to be typed over.
    if (!::IsWindow(m_combo.GetSafeHwnd()))
        return 0;
    m_combo.SetWindowText(m_shownPath);
    SelectItemOf(m_shownPath, FALSE);
    HWND edit = m_combo.GetEditCtrl();
    if (edit != nullptr && ::GetFocus() == edit)
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    return 0;
}

CString CAddressBar::ItemText(int index)
{
    // Asked in UTF-16: the ANSI form converts into the buffer's bytes, and
    // a path of the longest the history keeps takes up to three times as
    // many bytes as characters in UTF-8.
    WCHAR text[CBEMAXSTRLEN + 1] = {};
    COMBOBOXEXITEMW item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = CBEMAXSTRLEN;
    if (!m_combo.SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return CString();
    return CString(text);
}

void CAddressBar::OnSelChange()
{
    const int index = m_combo.GetCurSel();
    if (index < 0)
        return;
    const CString text = ItemText(index);
    if (g_pathSelector != nullptr)
        g_pathSelector->SelectPath(text, TRUE);
    PostMessage(kFocusEditMessage);
}

void CAddressBar::OnCloseUp()
{
    PostMessage(kFocusEditMessage);
}

LRESULT CAddressBar::OnFocusEdit(WPARAM, LPARAM)
{
    // A pick from the drop-down list can leave the focus on the inner combo
    // box itself, whose window procedure swallows every system key (Alt+F4
    // did nothing until the user clicked elsewhere). Its edit passes them on.
    if (!::IsWindow(m_combo.GetSafeHwnd()))
        return 0;
    HWND inner = reinterpret_cast<HWND>(m_combo.SendMessage(CBEM_GETCOMBOCONTROL));
    HWND edit = reinterpret_cast<HWND>(m_combo.SendMessage(CBEM_GETEDITCONTROL));
    const HWND focus = ::GetFocus();
    if (edit != nullptr && (focus == inner || focus == m_combo.GetSafeHwnd()))
        ::SetFocus(edit);
    return 0;
}

void CAddressBar::LoadHistory()
{
    m_history.RemoveAll();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    BYTE* data = nullptr;
    UINT size = 0;
    if (!app->GetProfileBinary(kAddressHistorySection, kAddressHistoryEntry, &data, &size))
        return;
    LoadAddressHistory(data, size, m_history);
    delete[] data;
    DropVanishedAddresses(m_history, AddressPathExists);
    // A value written by hand or by another program may hold more than the
    // bar ever keeps; the newest ten stay.
    while (m_history.GetCount() > MaxHistory)
        m_history.RemoveTail();
}

void CAddressBar::StoreHistory()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    std::vector<BYTE> bytes = StoreAddressHistory(m_history);
    app->WriteProfileBinary(kAddressHistorySection, kAddressHistoryEntry, bytes.data(), (UINT)bytes.size());
}
