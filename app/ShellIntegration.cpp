/*
 * Writes and removes the registry entries that let the shell start the program for image files,
 * folders and drives, and opens web and help pages through the shell. Registering an extension
 * saves the non-empty default it displaces beside the new one, and unregistering puts it back only
 * while the default still names the program's class. Row operations expand a table row into its
 * usable extensions and repeat the single-extension calls. The table's icon indexes start at 0, so
 * ComputeShellIconIndexes has to run before rows are registered. The table, the roots and the
 * program path are shared globals without a lock.
 */
#include "app/ShellIntegration.h"

#include <shellapi.h>
#include <string.h>
#include <vector>
#include "framework/App.h"
#include "image/ImageType.h"
#include "res/shell_ids.h"
#include "ui/frame/Registry.h"

namespace {

// The extension is appended with its dot, so ".bmp" gives "Orvane 2.0.bmp". Ownership tests
// compare against this name, so changing the prefix would make existing registrations look like
// another program's.
const char kClassPrefix[] = "Orvane 2.0";
const char kFileExtsPath[] = "Software\\Microsoft\\windows\\CurrentVersion\\Explorer\\FileExts";
// Used in both the extension's class key and its FileExts key; the prev_progid name below is used
// in FileExts alone.
const char kPreviousClass[] = "Previous Class";
const char kPreviousProgid[] = "prev_progid";
const char kProgid[] = "Progid";
const char kVerbKey[] = "\\shell\\OrvaneBrowse";
// The old-style queries read into buffers of this size.
const DWORD kValueBufferSize = 520;

// Row order matters: AssignShellIconIndexes walks the rows and the module's icon groups in step,
// so the ids must follow the order in which the groups are listed.
AssociationRow g_rows[kAssociationRowCount] = {
    {0, 240, "BMP", "Windows Bitmap", "bmp"},
    {0, 241, "GIF", "GIF Image", "gif"},
    {0, 242, "ICO", "Icon", "ico"},
    {0, 243, "J2K", "JPEG 2000", "jp2,j2k"},
    {0, 244, "JBG", "JBG", "jbg"},
    {0, 245, "JPEG", "JPEG", "jpg,jpeg,jpe,jif,jfif"},
    {0, 246, "MNG", "MNG", "mng"},
    {0, 247, "PCD", "Photo CD Image", "pcd"},
    {0, 248, "PCX", "PCX", "pcx,dcx"},
    {0, 249, "PNG", "Portable Nework Graphics", "png"},
    {0, 250, "PSD", "PSD Image", "psd"},
    {0, 251, "TGA", "TGA Image", "tga"},
    {0, 252, "TIF", "Tag Image File Format", "tif,tiff"},
    {0, 253, "WBMP", "WBMP", "wbmp"},
    {0, 254, "WMF", "WMF", "wmf,emf"},
};

// Null stands for the real root. The accessors resolve it on each call, so an override takes
// effect from the next registry operation.
HKEY g_classesRoot = nullptr;
HKEY g_userRoot = nullptr;
CString g_programPath;

} // namespace

// Asks for the size first, then for the data, so no length limit applies. The caller's text
// changes only on success. A REG_EXPAND_SZ value comes back with its variables unexpanded, and a
// value that grows between the two queries makes the second one fail.
BOOL ReadRegistryString(HKEY key, LPCSTR name, CString& text)
{
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return FALSE;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return FALSE;
    // Room for a terminator the stored value may lack.
    std::vector<char> buffer(size + 1, '\0');
    DWORD got = size;
    if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) != ERROR_SUCCESS)
        return FALSE;
    // The buffer has size + 1 bytes, so index size is still valid: 4 stored bytes without a
    // terminator get one at index 4.
    buffer[got < size ? got : size] = '\0';
    text = buffer.data();
    return TRUE;
}

namespace {

void WriteValue(HKEY key, LPCSTR name, LPCSTR text)
{
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)strlen(text) + 1);
}

// A key that removal has emptied was made by registration: it goes too, so
// that what the shell saw before is back.
void DeleteKeyIfEmpty(HKEY root, LPCSTR path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD subkeys = 0;
    DWORD values = 0;
    const LONG result = ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                                           nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(key);
    // A default value that is set counts among the values, so a key whose earlier default was just
    // restored survives. The value test is needed because RegDeleteKey refuses only keys with
    // subkeys.
    if (result == ERROR_SUCCESS && subkeys == 0 && values == 0)
        ::RegDeleteKeyA(root, path);
}

CString FileExtsKey(LPCSTR extension)
{
    CString key = kFileExtsPath;
    key += "\\";
    key += extension;
    return key;
}

// Puts the saved previous default back (or removes the default when there
// was none) and forgets the saved value.
void RestorePreviousDefault(HKEY key)
{
    CString previous;
    // An empty saved text counts as none: the default is deleted, not set to an empty string.
    if (ReadRegistryString(key, kPreviousClass, previous) && !previous.IsEmpty())
        WriteValue(key, nullptr, previous);
    else
        ::RegDeleteValueA(key, nullptr);
    ::RegDeleteValueA(key, kPreviousClass);
}

CString VerbKey(BOOL directory)
{
    CString key = directory ? "Directory" : "Drive";
    key += kVerbKey;
    return key;
}

// The name is either a small integer id or a pointer to text. A text name is recorded as 0 and not
// skipped, because the positions of later groups must still count it. Returning TRUE continues the
// enumeration.
BOOL CALLBACK CollectIconGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* ids = reinterpret_cast<std::vector<UINT>*>(param);
    ids->push_back(IS_INTRESOURCE(name) ? (UINT)(UINT_PTR)name : 0u);
    return TRUE;
}

} // namespace

AssociationRow* AssociationTable()
{
    return g_rows;
}

// The handles are stored as given and never closed here, so the caller must keep them open for as
// long as they are set.
void SetShellRegistryRoots(HKEY classes, HKEY user)
{
    g_classesRoot = classes;
    g_userRoot = user;
}

HKEY ShellClassesRoot()
{
    return g_classesRoot != nullptr ? g_classesRoot : HKEY_CLASSES_ROOT;
}

HKEY ShellUserRoot()
{
    return g_userRoot != nullptr ? g_userRoot : HKEY_CURRENT_USER;
}

CString AssociationClassName(LPCSTR extension)
{
    CString name = kClassPrefix;
    name += extension;
    return name;
}

void SetShellProgramPath(LPCSTR path)
{
    g_programPath = path != nullptr ? path : "";
}

CString ProgramPath()
{
    if (!g_programPath.IsEmpty())
        return g_programPath;
    // MAX_PATH letters, each up to three bytes in this process's UTF-8.
    char path[MAX_PATH * 3 + 1] = "";
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH * 3);
    // A failed call returns 0 and leaves an empty path; a truncated one returns the size passed,
    // which indexes the extra last byte of the buffer.
    path[length <= MAX_PATH * 3 ? length : MAX_PATH * 3] = '\0';
    // Started by another Wine process through its Winelib object, the
    // program is named by that object ("Orvane.exe.so"), which the shell can
    // run but reads no icons from: the commands and icons name the
    // executable beside it, which carries the resources.
    CString name = path;
    const int nameLength = name.GetLength();
    // "Orvane.exe.so" becomes "Orvane.exe" only if that is an existing file and not a directory.
    // Otherwise the name is returned with its suffix.
    if (nameLength > 3 && name.Right(3).CompareNoCase(".so") == 0) {
        const CString executable = name.Left(nameLength - 3);
        const DWORD attributes = ::GetFileAttributesA(executable);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return executable;
    }
    return name;
}

// The doubled percent sign is Format's escape: the registry receives a literal "%1", which the
// shell replaces with the file's path.
CString OpenCommandText(LPCSTR programPath)
{
    CString text;
    text.Format("\"%s\" \"%%1\"", programPath);
    return text;
}

CString EditCommandText(LPCSTR programPath)
{
    CString text;
    text.Format("\"%s\" /ed \"%%1\"", programPath);
    return text;
}

// An out-of-range row gives an empty list, which callers rely on before they index the table
// themselves.
std::vector<CString> RowExtensions(int row)
{
    std::vector<CString> result;
    if (row < 0 || row >= kAssociationRowCount)
        return result;
    CString list = g_rows[row].extensions;
    int start = 0;
    // For "jp2,j2k" the first comma is at 3, giving "jp2" and a new start of 4; the next search
    // finds none, so the end, 7, closes "j2k" and start becomes 8, past the length. An empty list
    // or a trailing comma yields an empty piece, which is skipped.
    while (start <= list.GetLength()) {
        int comma = list.Find(',', start);
        if (comma < 0)
            comma = list.GetLength();
        CString piece = list.Mid(start, comma - start);
        piece.Trim();
        piece.MakeLower();
        start = comma + 1;
        if (piece.IsEmpty())
            continue;
        CString extension = ".";
        extension += piece;
        if (ImageTypeFromExtension(extension) > 0)
            result.push_back(extension);
    }
    return result;
}

BOOL RowHasMappedExtension(int row)
{
    return !RowExtensions(row).empty();
}

// Both branches create the key when it is missing. RegSetValue can write only a key's default
// value, so a named value needs an opened key.
BOOL SetRegValue(HKEY root, LPCSTR keyPath, LPCSTR text, LPCSTR valueName)
{
    if (valueName == nullptr)
        return ::RegSetValueA(root, keyPath, REG_SZ, text, (DWORD)strlen(text)) == ERROR_SUCCESS;
    HKEY key = nullptr;
    if (::RegCreateKeyExA(root, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG written =
        ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)strlen(text) + 1);
    const LONG closed = ::RegCloseKey(key);
    return written == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

// Works in three steps: the extension's default, the user's FileExts entry, then the class with
// its icon and commands. It returns TRUE whatever the single writes answer; IsAssociated tells
// whether the extension now points to the class.
BOOL RegisterAssociation(LPCSTR extension, LPCSTR description, int shellIconIndex)
{
    HKEY classes = ShellClassesRoot();
    HKEY user = ShellUserRoot();
    const CString className = AssociationClassName(extension);
    const CString path = ProgramPath();
    CString icon;
    // The number after the comma is the zero-based icon position, as in "C:\App\Orvane.exe,5".
    icon.Format("%s,%d", (LPCSTR)path, shellIconIndex);

    char current[kValueBufferSize] = "";
    LONG size = sizeof(current);
    if (::RegQueryValueA(classes, extension, current, &size) != ERROR_SUCCESS)
        current[0] = '\0';
    current[sizeof(current) - 1] = '\0';
    // Skipped when the class is already in place; a repeated registration would otherwise save the
    // program's own name as the previous class, and unregistering could no longer bring back the
    // earlier one.
    if (className.CompareNoCase(current) != 0) {
        if (current[0] != '\0')
            SetRegValue(classes, extension, current, kPreviousClass);
        SetRegValue(classes, extension, className, nullptr);
    }

    const CString extsKey = FileExtsKey(extension);
    HKEY key = nullptr;
    if (::RegCreateKeyExA(user, extsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        CString old;
        if (!ReadRegistryString(key, nullptr, old)) {
            WriteValue(key, nullptr, className);
        } else {
            const BOOL taken = className.CompareNoCase(old) != 0;
            if (taken) {
                // An empty default is not saved; on removal the missing value makes
                // RestorePreviousDefault delete the default.
                if (!old.IsEmpty())
                    WriteValue(key, kPreviousClass, old);
                WriteValue(key, nullptr, className);
            }
            // Only a present "Progid" moves: a second registration would
            // otherwise replace the saved one with nothing.
            CString progid;
            CString saved;
            if (ReadRegistryString(key, kProgid, progid)) {
                WriteValue(key, kPreviousProgid, progid);
                ::RegDeleteValueA(key, kProgid);
            } else if (taken && !ReadRegistryString(key, kPreviousProgid, saved)) {
                // The empty text records that there was no Progid when the entry was taken over. A
                // value saved earlier is kept.
                WriteValue(key, kPreviousProgid, "");
            }
        }
        ::RegCloseKey(key);
    }

    SetRegValue(classes, className, description, nullptr);
    SetRegValue(classes, className + "\\DefaultIcon", icon, nullptr);
    // Two verbs are offered: this one passes /ed ahead of the file, while "open" passes the file
    // alone.
    SetRegValue(classes, className + "\\shell\\OrvaneOpen", ShellString(IDS_SHELL_EDIT_WITH, "Edit With Orvane"),
                nullptr);
    SetRegValue(classes, className + "\\shell\\OrvaneOpen\\command", EditCommandText(path), nullptr);
    SetRegValue(classes, className + "\\shell\\open", ShellString(IDS_SHELL_OPEN_WITH, "Open With Orvane"), nullptr);
    SetRegValue(classes, className + "\\shell\\open\\command", OpenCommandText(path), nullptr);
    return TRUE;
}

// The class key and the FileExts key are tested for ownership separately, so one can be given back
// while the other, since taken by another program, stays untouched.
BOOL UnregisterAssociation(LPCSTR extension, LPCSTR, BOOL deleteClass)
{
    HKEY classes = ShellClassesRoot();
    HKEY user = ShellUserRoot();
    const CString className = AssociationClassName(extension);

    // An extension another program owns (or nobody) is left as it is: only
    // one whose default names the program's class is given back.
    HKEY key = nullptr;
    if (::RegOpenKeyExA(classes, extension, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        CString current;
        const BOOL ours = ReadRegistryString(key, nullptr, current) && className.CompareNoCase(current) == 0;
        if (ours)
            RestorePreviousDefault(key);
        ::RegCloseKey(key);
        // Done after the handle is closed, since the helper opens and deletes the key by its path.
        // Subkeys or values from other programs keep the key alive.
        if (ours)
            DeleteKeyIfEmpty(classes, extension);
    }

    // The class carries the program's own name, so it is deleted with its subkeys whoever owns the
    // extension now.
    if (deleteClass)
        ::RegDeleteTreeA(classes, className);

    const CString extsKey = FileExtsKey(extension);
    if (::RegOpenKeyExA(user, extsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return TRUE;
    CString current;
    const BOOL ours = ReadRegistryString(key, nullptr, current) && className.CompareNoCase(current) == 0;
    if (ours) {
        CString progid;
        // The empty marker left by registration means there was no Progid, so none is written
        // back.
        if (ReadRegistryString(key, kPreviousProgid, progid) && !progid.IsEmpty())
            WriteValue(key, kProgid, progid);
        ::RegDeleteValueA(key, kPreviousProgid);
        RestorePreviousDefault(key);
    }
    ::RegCloseKey(key);
    if (ours)
        DeleteKeyIfEmpty(user, extsKey);
    return TRUE;
}

// Looks only at the extension's default under the classes root; the user's FileExts entry is not
// consulted.
BOOL IsAssociated(LPCSTR extension)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(ShellClassesRoot(), extension, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return FALSE;
    CString current;
    const BOOL associated = ReadRegistryString(key, nullptr, current) && AssociationClassName(extension).CompareNoCase(current) == 0;
    ::RegCloseKey(key);
    return associated;
}

// A bad row number is harmless: the extension list is then empty and g_rows is not indexed.
// Removal passes FALSE for deleteClass, so the class keys remain.
void ApplyAssociationRow(int row, BOOL registerRow)
{
    for (const CString& extension : RowExtensions(row)) {
        if (registerRow)
            RegisterAssociation(extension, g_rows[row].description, g_rows[row].shellIconIndex);
        else
            UnregisterAssociation(extension, g_rows[row].description, FALSE);
    }
}

// One usable extension held by another program is enough to make the whole row count as not
// associated.
BOOL IsRowAssociated(int row)
{
    const std::vector<CString> extensions = RowExtensions(row);
    if (extensions.empty())
        return FALSE;
    for (const CString& extension : extensions) {
        if (!IsAssociated(extension))
            return FALSE;
    }
    return TRUE;
}

void RemoveAllAssociations()
{
    for (int row = 0; row < kAssociationRowCount; row++)
        ApplyAssociationRow(row, FALSE);
}

// The verb key's default is the menu caption, and its "command" subkey holds the command line.
// Deletion results are ignored, so disabling a verb that was never registered does nothing.
void RegisterFolderVerb(BOOL directory, BOOL enable)
{
    HKEY classes = ShellClassesRoot();
    const CString keyPath = VerbKey(directory);
    if (!enable) {
        ::RegDeleteTreeA(classes, keyPath);
        ::RegDeleteKeyA(classes, keyPath);
        return;
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExA(classes, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    WriteValue(key, nullptr, ShellString(IDS_SHELL_BROWSE_WITH, "Browse with Orvane"));
    HKEY command = nullptr;
    if (::RegCreateKeyExA(key, "command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &command, nullptr) ==
        ERROR_SUCCESS) {
        WriteValue(command, nullptr, OpenCommandText(ProgramPath()));
        ::RegCloseKey(command);
    }
    ::RegCloseKey(key);
}

// The key's presence is the whole test; the command stored under it is not read.
BOOL IsFolderVerbRegistered(BOOL directory)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(ShellClassesRoot(), VerbKey(directory), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(key);
    return TRUE;
}

// One pass over both lists. With groups 128, 240, 0, 241, row 0 (240) gets index 1 and row 1 (241)
// gets index 3. A row whose group is absent stops the matching, so it and all rows after it keep
// their old indexes.
void AssignShellIconIndexes(const std::vector<UINT>& groupIdsInOrder, AssociationRow* rows)
{
    int row = 0;
    for (size_t position = 0; position < groupIdsInOrder.size() && row < kAssociationRowCount; position++) {
        if (groupIdsInOrder[position] == rows[row].iconId) {
            rows[row].shellIconIndex = (int)position;
            row++;
        }
    }
}

void ComputeShellIconIndexes(HMODULE module)
{
    std::vector<UINT> ids;
    ::EnumResourceNamesA(module != nullptr ? module : ::GetModuleHandleA(nullptr), RT_GROUP_ICON, CollectIconGroup,
                         reinterpret_cast<LONG_PTR>(&ids));
    // If the enumeration yields nothing, the list is empty and the table stays as it was.
    AssignShellIconIndexes(ids, g_rows);
}

void SetRegString(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPCSTR text)
{
    HKEY key = nullptr;
    // An existing key is opened with the right to set values alone; creation, which asks for more
    // rights, is tried only when that fails.
    LONG result = ::RegOpenKeyExA(root, keyPath, 0, KEY_SET_VALUE, &key);
    if (result != ERROR_SUCCESS)
        result = ::RegCreateKeyExA(root, keyPath, 0, const_cast<LPSTR>(""), 0,
                                   KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result == ERROR_SUCCESS) {
        result = ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  (DWORD)strlen(text) + 1);
        ::RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS) {
        // Registry calls answer their code instead of setting the thread's.
        ::SetLastError((DWORD)result);
        ReportRegistryError("SetRegString");
    }
}

// The caller's text is left alone on failure. A key that opens but has no string default answers
// ERROR_FILE_NOT_FOUND, the same code as a missing key.
LONG ReadRegistryDefault(HKEY root, LPCSTR keyPath, CString& text)
{
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExA(root, keyPath, 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return result;
    CString value;
    const BOOL read = ReadRegistryString(key, nullptr, value);
    ::RegCloseKey(key);
    if (!read)
        return ERROR_FILE_NOT_FOUND;
    text = value;
    return ERROR_SUCCESS;
}

CString CutCommandAtPlaceholder(const CString& commandLine)
{
    // The quoted form is searched first, because cutting at the bare %1 would leave its opening
    // quote behind. Whatever follows the placeholder is dropped too.
    int cut = commandLine.Find("\"%1\"");
    if (cut < 0)
        cut = commandLine.Find("%1");
    return cut < 0 ? commandLine : commandLine.Left(cut);
}

// The fallback goes from the default of .htm to a class name, and from that class to its open
// command. If either lookup fails, the shell's original failure code is returned, so the caller
// can still explain it.
HINSTANCE OpenUrl(LPCSTR target, int showCommand)
{
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, showCommand);
    if ((INT_PTR)result > 32)
        return result;
    CString htmlClass;
    if (ReadRegistryDefault(ShellClassesRoot(), ".htm", htmlClass) != ERROR_SUCCESS)
        return result;
    CString commandLine;
    if (ReadRegistryDefault(ShellClassesRoot(), htmlClass + "\\shell\\open\\command", commandLine) != ERROR_SUCCESS)
        return result;
    CString line = CutCommandAtPlaceholder(commandLine);
    line.TrimRight();
    // The target is appended as given, so one with blanks must arrive already quoted, as
    // HelpPageTarget does. A handler line of "C:\b.exe" "%1" becomes "C:\b.exe" followed by a
    // blank and the target.
    line += " ";
    line += target;
    return (HINSTANCE)(INT_PTR)::WinExec(line, showCommand);
}

CString HelpPageTarget(LPCSTR programPath, LPCSTR page)
{
    CString path = programPath;
    const int slash = path.ReverseFind('\\');
    // Without a backslash, slash is -1 and the folder part becomes empty, leaving the page name
    // alone.
    path = path.Left(slash + 1);
    path += page;
    // Repeated because one pass only halves a run: four backslashes become two, then one.
    while (path.Replace("\\\\", "\\") > 0) {
    }
    CString quoted = "\"";
    quoted += path;
    quoted += "\"";
    return quoted;
}

CString ShellString(UINT id, LPCSTR literal)
{
    char text[512];
    // A return of 0 covers both a missing string and an empty one, so either gives the literal.
    // Longer text is cut to fit the buffer.
    if (::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof(text)) > 0)
        return text;
    return literal;
}

HINSTANCE OpenHelpPage()
{
    char page[MAX_PATH];
    // Without a page name in the string table, help opens at the built-in address instead of a
    // local file.
    if (::LoadStringA(::GetModuleHandleA(nullptr), IDS_SHELL_HELP_PAGE, page, sizeof(page)) <= 0)
        return OpenUrl(ORVANE_HELP_URL, SW_SHOWNORMAL);
    return OpenUrl(HelpPageTarget(ProgramPath(), page), SW_SHOWNORMAL);
}

CString ShellFailureReason(HINSTANCE result)
{
    // Codes that already equal system errors, such as 2 for a file not found, pass through
    // unchanged. The others need translating: SE_ERR_NOASSOC is 31, which as a system error would
    // describe a failing device, and 0 would read as success.
    DWORD error = (DWORD)(INT_PTR)result;
    switch ((INT_PTR)result) {
    case 0:
        error = ERROR_NOT_ENOUGH_MEMORY;
        break;
    case SE_ERR_SHARE:
        error = ERROR_SHARING_VIOLATION;
        break;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
        error = ERROR_NO_ASSOCIATION;
        break;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
        error = ERROR_DDE_FAIL;
        break;
    case SE_ERR_DLLNOTFOUND:
        error = ERROR_DLL_NOT_FOUND;
        break;
    default:
        break;
    }
    char text[512] = "";
    // Inserts are ignored because no arguments are supplied for placeholders in the system's
    // message.
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
    CString reason = length > 0 ? CString(text) : CString();
    reason.TrimRight();
    // Also reached when the system has no text for the code.
    if (reason.IsEmpty())
        reason.Format("Error %lu.", (unsigned long)error);
    return reason;
}

BOOL ShowHelpPage(HWND owner)
{
    const HINSTANCE result = OpenHelpPage();
    if ((INT_PTR)result > 32)
        return TRUE;
    // The reason comes from the returned code and not from GetLastError, so loading this string
    // first cannot disturb it.
    CString text = ShellString(IDS_SHELL_HELP_FAILED, "The help could not be opened.");
    text += "\n\n";
    text += ShellFailureReason(result);
    ::MessageBoxA(owner, text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// This command and the two below take their address from the string table, so a resource can
// replace it; the built-in one serves when the string does not load.
HINSTANCE OpenSupportPage()
{
    return OpenUrl(ShellString(IDS_SHELL_SUPPORT_URL, ORVANE_SUPPORT_URL), SW_SHOWNORMAL);
}

HINSTANCE OpenWebsite()
{
    return OpenUrl(ShellString(IDS_SHELL_SITE_URL, ORVANE_SITE_URL), SW_SHOWNORMAL);
}

HINSTANCE OpenDonationPage()
{
    return OpenUrl(ShellString(IDS_SHELL_DONATE_URL, ORVANE_DONATE_URL), SW_SHOWNORMAL);
}
