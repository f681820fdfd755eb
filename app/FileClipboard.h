// Files on the clipboard for the shell: CF_HDROP with a wide file list and
// the shell's registered "Preferred DropEffect" (1 copy, 2 move). Both the
// browser and the editor put files there this way.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "framework/String.h"

// The shell's drop-effect format name.
extern const char kPreferredDropEffect[];

// The CF_HDROP block for an ANSI name list (NUL separated, double-NUL
// ended, `length` bytes with both NULs): a 20-byte DROPFILES header (list
// at 20, wide flag 1) and the list in UTF-16.
std::vector<uint8_t> BuildDropFilesBlock(const char* names, UINT length);
// The paths of a CF_HDROP block, in this process's code page: a wide list,
// or an 8-bit one, in the system's code page as a program that names no
// code page of its own writes it; empty when damaged.
std::vector<CString> ReadDropFilesBlock(const uint8_t* block, size_t size);

// Places the two formats; the result of closing the clipboard, 0 when it
// cannot be opened. `copy` non-zero gives effect 1, zero gives 2.
BOOL PutFilesOnClipboard(const char* names, UINT length, BOOL copy);
