// What the program's command line asks for, as free functions of the line
// and of the file system they consult. The file system is reached through
// CFileProbe so that the decisions can be checked against a made-up one.
//
// The line is an optional switch (a slash up to the next blank) followed by
// a path. Every slash starts a switch, even one inside the path; a switch
// with no blank after it runs to the end of the line and leaves the
// argument as it was (the whole line when it is the first). A path that
// begins with a double quote loses its first and last characters, and a
// path whose attributes cannot be read counts as a folder.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/String.h"

class CFileProbe
{
public:
    struct Entry
    {
        CString name;
        DWORD attributes;
    };

    virtual ~CFileProbe() = default;
    // INVALID_FILE_ATTRIBUTES when the path cannot be examined.
    virtual DWORD GetAttributes(LPCSTR path) = 0;
    // Every entry a wildcard enumeration of the pattern returns, in its
    // order ("." and ".." included); FALSE when it cannot start.
    virtual BOOL ListFolder(LPCSTR pattern, std::vector<Entry>& entries) = 0;
};

// The real file system, through Win32.
class CWin32FileProbe : public CFileProbe
{
public:
    DWORD GetAttributes(LPCSTR path) override;
    BOOL ListFolder(LPCSTR pattern, std::vector<Entry>& entries) override;
};

struct CommandLineParts
{
    BOOL hasSwitch = FALSE;
    CString switchText;
    CString argument;
};

// Splits the raw command line (without the program name).
CommandLineParts ParseCommandLine(LPCSTR commandLine);

// The argument without its surrounding quotes: when it begins with '"' its
// last and then its first character go, whatever the last one is.
CString StripArgumentQuotes(const CString& argument);

// The argument up to, not including, its last backslash; all of it when it
// has none.
CString FolderPartOf(const CString& path);

enum StartupAction
{
    startBrowser,
    startEditor,              // on an existing file, or hand-off to a running editor
    startRemoveAssociations   // then the process ends
};

struct StartupDecision
{
    StartupAction action = startBrowser;
    // The unquoted argument (lower-cased when a switch came with an
    // existing file).
    CString argument;
    CString folderPart;
    BOOL argumentIsFolder = FALSE;
    // The folder the browser selects; empty: the start folder the settings
    // choose.
    CString browserFolder;
};

StartupDecision DecideStartup(LPCSTR commandLine, CFileProbe& files);

// The image files of a folder for the editor: every entry of folder\*.* that
// is not "." / ".." nor a folder and whose extension names an image type, in
// enumeration order; *current is the position of the one equal to file
// (case-insensitive), else 0. A folder that cannot be enumerated gives the
// file alone. The list may be empty when the folder holds no image.
std::vector<CString> ListImageFiles(const CString& folder, const CString& file, CFileProbe& files, int* current);
