// A path as a user types or pastes it, turned into the form the file
// functions and the shell take.
//
// Users write a path in every form the system accepts: with forward
// slashes, with a trailing separator, with blanks around it, in the quotes
// a shell's "copy as path" adds, and under Wine as the host's own path
// ("/home/me/pictures", which Wine's file functions take but its shell
// does not: Wine 8's desktop folder faults parsing one). Nothing typed goes
// on to the shell or into a message in any of those forms.
#pragma once

#include <windows.h>
#include "framework/String.h"

// The full path that `typed` names: backslashes only, "." and ".." resolved
// against the current folder, and no trailing separator but a root's
// ("C:\"). A drive alone ("Z:") is its root. A path starting with "/" (or
// several) names a file of the host when the system maps host paths to
// drives (Wine), and the root of the current drive otherwise. The system's
// namespaces give the plain path ("\\?\C:\pics" is "C:\pics"), nothing for
// a device or a volume ("\\.\con"). A last name the system would read
// otherwise, a device's ("con.jpg") or one ending in a dot or a blank, is
// kept as typed for the caller to refuse (DiskName.h). Whether anything is
// there is not checked. Empty when the text is blank or names no path.
CString AfxTypedPath(LPCSTR typed);
// The same, a relative path ("pictures", "..\other", "\root") taken
// from the folder `base` (a full path) instead of from the current folder:
// what a user means in a window that shows a folder.
CString AfxTypedPath(LPCSTR typed, LPCSTR base);
