// What the program writes into the Windows shell: the file associations of
// its fifteen formats, the "Browse with" verb on folders and drives, and the
// Help, Technical Support and Website commands with the routine that opens a
// web page or a local HTML file. The desktop wallpaper is DesktopWallpaper.h.
//
// Every routine reaches HKEY_CLASSES_ROOT and HKEY_CURRENT_USER through
// ShellClassesRoot() and ShellUserRoot(), which a test may point at keys of
// its own with SetShellRegistryRoots.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/String.h"

// One row of the association table.
struct AssociationRow {
    int shellIconIndex;       // position among the executable's icon groups
    UINT iconId;              // icon-group resource id
    const char* format;       // "BMP", "JPEG" ...
    const char* description;  // the class's default value
    const char* extensions;   // comma-separated, without dots
};

const int kAssociationRowCount = 15;

// The table, in its fixed order; the shell icon indexes are filled by
// ComputeShellIconIndexes.
AssociationRow* AssociationTable();

// The roots the routines use (null, null: the real HKEY_CLASSES_ROOT and
// HKEY_CURRENT_USER).
void SetShellRegistryRoots(HKEY classes, HKEY user);
HKEY ShellClassesRoot();
HKEY ShellUserRoot();

// "Orvane 2.0" followed by the extension with its dot.
CString AssociationClassName(LPCSTR extension);

// The full path of the running executable, or the path a test set with
// SetShellProgramPath (null: the executable again).
CString ProgramPath();
void SetShellProgramPath(LPCSTR path);
// Shell command texts: the path in double quotes (a path with blanks would
// otherwise let the shell run its first word), then the arguments.
CString OpenCommandText(LPCSTR programPath);
CString EditCommandText(LPCSTR programPath);

// The row's extensions, trimmed, lower-cased and with a leading dot, keeping
// only those the program can open (an extension the image library does not
// map would show another picture of the folder).
std::vector<CString> RowExtensions(int row);
// A row without such an extension offers no check box.
BOOL RowHasMappedExtension(int row);

// With a value name: the text as a string value, terminator counted; TRUE
// when the write and the close succeed. Without: the key's default value.
BOOL SetRegValue(HKEY root, LPCSTR keyPath, LPCSTR text, LPCSTR valueName);

BOOL RegisterAssociation(LPCSTR extension, LPCSTR description, int shellIconIndex);
// Touches only an extension whose default value is the program's class.
BOOL UnregisterAssociation(LPCSTR extension, LPCSTR description, BOOL deleteClass);
BOOL IsAssociated(LPCSTR extension);
void ApplyAssociationRow(int row, BOOL registerRow);
// FALSE for a row without mapped extensions.
BOOL IsRowAssociated(int row);
void RemoveAllAssociations();

void RegisterFolderVerb(BOOL directory, BOOL enable);
BOOL IsFolderVerbRegistered(BOOL directory);

// Gives each row the position of its icon group among the groups listed in
// resource order (ids; a group named by a string is given as 0).
void AssignShellIconIndexes(const std::vector<UINT>& groupIdsInOrder, AssociationRow* rows);
// The same over the icon groups of a module (null: the executable).
void ComputeShellIconIndexes(HMODULE module);

// Opens or creates the key and writes a string value; failures go to the
// toolkit's ReportRegistryError (ui/frame/Registry.h).
void SetRegString(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPCSTR text);
// A string value of an open key (null name: the default value), of any
// length; FALSE when it is absent or not a string.
BOOL ReadRegistryString(HKEY key, LPCSTR name, CString& text);
// 0 or an error code.
LONG ReadRegistryDefault(HKEY root, LPCSTR keyPath, CString& text);

// The part of a handler's command line before "\"%1\"" (or "%1"); the whole
// line when it holds neither.
CString CutCommandAtPlaceholder(const CString& commandLine);
// Opens the target with the shell's "open" verb; when that fails, with the
// .htm handler's command line. The result of the call that ran (>32 success).
HINSTANCE OpenUrl(LPCSTR target, int showCommand);

// The quoted local help page beside the executable: its folder (the last
// backslash kept), the page, doubled backslashes made single.
CString HelpPageTarget(LPCSTR programPath, LPCSTR page);

// String table text, or the literal when the string does not load.
CString ShellString(UINT id, LPCSTR literal);

// The system's words for why a ShellExecute or WinExec call answered 32 or
// less (the shell's own codes named by the system error they stand for).
CString ShellFailureReason(HINSTANCE result);

// The application commands behind Help, Technical Support and Website.
HINSTANCE OpenHelpPage();
// Help as the user asks for it: the page, or a message box over the owner
// giving the shell's reason why it did not open. TRUE when the page opened.
BOOL ShowHelpPage(HWND owner);
HINSTANCE OpenSupportPage();
HINSTANCE OpenWebsite();
HINSTANCE OpenDonationPage();
