// SharedInstanceData: two window handles that every running process of the
// program sees: the browser frame (written by the browser, read by nobody)
// and the editor frame (written when the editor frame is created, cleared to
// 0 when it is destroyed, read at start-up to find a running editor).
//
// A Winelib module has no shared data section, so the two values live in a
// named file mapping, each an aligned 32-bit word (a window handle stored
// with HandleToLong; window handles fit 32 bits on every Windows and Wine).
// No lock: each value is one word.
#pragma once

#include <windows.h>

class SharedInstanceData
{
public:
    // The mapping every process of the program opens.
    static const char kMappingName[];

    // Null (and a write does nothing) when the mapping cannot be made.
    static HWND BrowserWindow();
    static void SetBrowserWindow(HWND window);
    static HWND EditorWindow();
    static void SetEditorWindow(HWND window);

private:
    // The two words, mapped on first use and kept for the process's life.
    static volatile LONG* Words();
};
