/*
 * Decides from the command line what the program starts with, and collects the image files of a
 * folder. DecideStartup has the line split into switch and argument, unquotes the argument and
 * asks the CFileProbe what it is, then picks the editor, the browser or the removal of
 * associations. It returns the decision and starts nothing itself.
 */
#include "app/CommandLine.h"

#include <string.h>
#include "app/PathAccess.h"
#include "image/ImageType.h"

// The wide calls: the ANSI ones refuse paths longer than MAX_PATH, which
// the wide ones accept (app/PathAccess.h).
DWORD CWin32FileProbe::GetAttributes(LPCSTR path)
{
    if (path == nullptr || path[0] == '\0')
        return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(WidePath(path).data());
}

BOOL CWin32FileProbe::ListFolder(LPCSTR pattern, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(WidePath(pattern).data(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    // FindFirstFileW has already delivered the first entry, so it is stored before asking for the
    // next.
    do
        entries.push_back(Entry{NarrowName(data.cFileName), data.dwFileAttributes});
    while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return TRUE;
}

CommandLineParts ParseCommandLine(LPCSTR commandLine)
{
    CommandLineParts parts;
    const CString line(commandLine != nullptr ? commandLine : "");
    parts.argument = line;
    int pos = 0;
    for (;;) {
        // A further switch replaces the one before, and the argument is what follows its blank:
        // "/ed C:\a.jpg" gives "ed" and "C:\a.jpg". A final switch without a blank leaves the
        // argument as it was, so for "/u" alone it is the whole "/u".
        const int slash = line.Find('/', pos);
        if (slash < 0)
            break;
        parts.hasSwitch = TRUE;
        const int blank = line.Find(' ', slash + 1);
        if (blank < 0) {
            parts.switchText = line.Mid(slash + 1);
            break;
        }
        parts.switchText = line.Mid(slash + 1, blank - slash - 1);
        parts.argument = line.Mid(blank + 1);
        pos = blank + 1;
    }
    return parts;
}

CString StripArgumentQuotes(const CString& argument)
{
    if (argument.IsEmpty() || argument[0] != '"')
        return argument;
    CString result = argument.Left(argument.GetLength() - 1);
    return result.IsEmpty() ? result : result.Mid(1);
}

CString FolderPartOf(const CString& path)
{
    const int backslash = path.ReverseFind('\\');
    return backslash < 0 ? path : path.Left(backslash);
}

StartupDecision DecideStartup(LPCSTR commandLine, CFileProbe& files)
{
    const CommandLineParts parts = ParseCommandLine(commandLine);
    StartupDecision decision;
    decision.argument = StripArgumentQuotes(parts.argument);
    // A path that cannot be examined (a missing one) reads as all bits set.
    const DWORD attributes = files.GetAttributes(decision.argument);
    decision.argumentIsFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    decision.folderPart = FolderPartOf(decision.argument);
    // A path that cannot be examined therefore counts as a folder, so the editor is not started
    // for a missing file.
    const BOOL existingFile = !decision.argument.IsEmpty() && !decision.argumentIsFolder;
    const CString folderToShow =
        decision.argumentIsFolder && !decision.argument.IsEmpty() ? decision.argument : CString();

    if (!parts.hasSwitch) {
        decision.action = existingFile ? startEditor : startBrowser;
        if (!existingFile)
            decision.browserFolder = folderToShow;
        return decision;
    }
    if (existingFile) {
        // Case is ignored for this switch, so "/ED" works too, whereas "u" below must be lower
        // case.
        CString switchText = parts.switchText;
        switchText.MakeLower();
        decision.argument.MakeLower();
        decision.folderPart = FolderPartOf(decision.argument);
        decision.action = switchText == "ed" ? startEditor : startBrowser;
        return decision;
    }
    if (parts.switchText == "u") {
        decision.action = startRemoveAssociations;
        return decision;
    }
    decision.action = startBrowser;
    decision.browserFolder = folderToShow;
    return decision;
}

std::vector<CString> ListImageFiles(const CString& folder, const CString& file, CFileProbe& files, int* current)
{
    std::vector<CString> list;
    *current = 0;
    // A root such as "C:\" already ends in a backslash, which must not be doubled in the joined
    // paths.
    const BOOL endsInBackslash = !folder.IsEmpty() && folder[folder.GetLength() - 1] == '\\';
    const CString prefix = endsInBackslash ? folder : folder + "\\";
    std::vector<CFileProbe::Entry> entries;
    if (!files.ListFolder(prefix + "*.*", entries)) {
        // An unreadable folder still yields a list with the file in it, so *current = 0 is a valid
        // index.
        list.push_back(file);
        return list;
    }
    for (const CFileProbe::Entry& entry : entries) {
        if (entry.name == "." || entry.name == ".." || (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const CString path = prefix + entry.name;
        if (ImageTypeFromExtension(path) == -1)
            continue;
        // The size before the push is the index this path is about to get; without a match 0
        // stays.
        if (path.CompareNoCase(file) == 0)
            *current = (int)list.size();
        list.push_back(path);
    }
    return list;
}
