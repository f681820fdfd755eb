// The saved arrangement of the multiple-document client area: the value
// "MDITabsState" (REG_BINARY) under "<workspace path>MDIClientArea-<state id>"
// holds one archive with the tab options, the modes, and either the
// document-tab strip, the tab groups, or the plain windows with their
// placements. Documents are stored by name only; the frame reopens them.
//
// Every integer is signed 32-bit little-endian; strings are the framework
// archive's strings. The records below are the archive, field by field, so
// that a value is read and checked completely before anything is applied.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>
#include "framework/String.h"
#include "ui/extras/MainClientAreaWnd.h"

class CArchive;

// One document tab.
struct MDITabRecord
{
    CString documentName;
    CString label;
    int32_t splitterMode = 0;  // the tab window's, repeated in every entry
    int32_t color = -1;        // the tab's own or automatic colour; -1 none
};

// One tab window: the document-tab strip or a group.
struct MDITabWindowRecord
{
    int32_t currentTab = -1;
    int32_t activeGroup = 0;
    std::vector<MDITabRecord> tabs;
    int32_t autoColors = 0;
    std::vector<int32_t> autoColorList;
    int32_t openFilesList = 0;
    int32_t tabsMovable = 1;
    int32_t borderSize = 0;
    RECT windowRect{0, 0, 0, 0};  // screen coordinates
};

// One plain MDI window. The placement is stored field by field in this
// order, never as the structure.
struct MDIWindowRecord
{
    CString documentName;
    int32_t flags = 0;
    int32_t length = (int32_t)sizeof(WINDOWPLACEMENT);
    POINT maxPosition{0, 0};
    POINT minPosition{0, 0};
    RECT normalRect{0, 0, 0, 0};
    int32_t showCommand = SW_SHOWNORMAL;
    int32_t active = 0;  // the system's active child
};

struct MDIClientAreaRecord
{
    UIMDITabOptions options;
    int32_t tabsMode = 0;
    int32_t groupsMode = 0;
    int32_t stripShown = 0;
    int32_t orientation = 0;
    int32_t minGroupInset = 40;
    int32_t dropZoneWidth = 40;
    // Exactly one of these is stored: the strip in tabs mode, else the
    // groups in groups mode, else the plain windows.
    MDITabWindowRecord strip;
    std::vector<MDITabWindowRecord> groups;
    std::vector<MDIWindowRecord> windows;
};

// The registry key of a frame's arrangement.
CString MDIClientAreaStateKey(LPCSTR profileName, int stateId);
extern const char kMDITabsStateValue[];

void StoreMDIClientAreaRecord(CArchive& ar, const MDIClientAreaRecord& record);
// Reads a whole record. Damage throws CArchiveException: a short value, a
// negative count or one larger than the bytes left could hold, an
// orientation other than 0-2, or an entry that says a state object follows
// (nothing can read one back).
void LoadMDIClientAreaRecord(CArchive& ar, MDIClientAreaRecord& record);
