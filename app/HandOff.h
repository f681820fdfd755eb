// Handing a file to the editor of another process. The path travels in a
// WM_COPYDATA block whose dwData is the registered number of the hand-off
// format "ORV_F4CC52DC-93B1-4ec0-9F85-FB3445D8E85B" and whose bytes are the
// ANSI path with its terminating NUL; the user's clipboard is not touched
// and the path has no length limit.
#pragma once

#include <windows.h>
#include "framework/String.h"

// The registered number of the hand-off format; 0 when it cannot be
// registered.
UINT HandOffFormat();

// How long the sender waits for the editor to take the path.
const UINT kHandOffTimeoutMs = 15000;

// Sends the path to the editor window and waits until the editor has
// handled it (or the wait ends). TRUE when the editor accepted the path;
// on failure the system message of the error is shown.
BOOL HandOffPathToEditor(LPCSTR path, HWND editor);

// The receiving side: TRUE and the path when the block is a hand-off (its
// dwData is the format number, its bytes hold a NUL-terminated string).
BOOL ReadHandOffPath(CString& path, const COPYDATASTRUCT* data);
