// CUIRebarLayoutStore: band order and band sizes of a frame's rebars, kept
// per rebar under "<section path>UIRebar-<control id>" as two binary
// values: "RBI", one 80-byte band record per band (the 32-bit layout of
// REBARBANDINFO, whatever this build's native record is), and "IDs", the
// child window id of each band.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"

class CWnd;

class CUIRebarLayoutStore
{
public:
    enum { kStoredRecordSize = 80 };

    // Visit every descendant window of the frame; a rebar whose key cannot
    // be opened or created ends the walk.
    static void RestoreAll(LPCSTR sectionPath, CWnd* frame);
    static void SaveAll(LPCSTR sectionPath, CWnd* frame);

    // Walk callbacks: TRUE to go on.
    static BOOL SaveRebar(HWND hWnd, LPCSTR sectionPath);
    static BOOL RestoreRebar(HWND hWnd, LPCSTR sectionPath);

    // The stored record: 20 fields of 4 bytes, little-endian, cbSize at 0
    // to cxHeader at 76. Handles and pointers keep their low 32 bits only.
    static void PackBandInfo(const REBARBANDINFOA& info, BYTE* record);
    // A native record (cbSize of this build) from a stored one; pointers
    // and handles come back null, since stored ones mean nothing now.
    static void UnpackBandInfo(const BYTE* record, REBARBANDINFOA& info);

    // The kind of window that counts as one of the toolkit's rebars: the
    // permanent window object must be of this class (or derive from it);
    // CUIReBar unless set otherwise.
    static CRuntimeClass* GetRebarClass();
    static CRuntimeClass* SetRebarClass(CRuntimeClass* rebarClass);
};
