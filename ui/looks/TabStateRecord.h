// The archived state of a tab window's tabs. The docking layout embeds the
// block inside its own archive, and the block carries no length of its own,
// so its bytes are fixed: a 32-bit tab count, then for each tab the label in
// the archive's counted-string form, the visible flag, the control id of the
// tab's window, the detachable flag, the text colour and the background
// colour (each 32-bit); then the active tab index and the location (0 bottom,
// 1 top), 32-bit. All integers little-endian, signed; colours -1 = default.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/String.h"

class CArchive;

struct TabStateRecord
{
    CString label;
    BOOL visible = TRUE;
    int controlId = 0;  // the key by which the tab is found again
    BOOL detachable = FALSE;
    COLORREF textColor = (COLORREF)-1;
    COLORREF backColor = (COLORREF)-1;
};

struct TabStateBlock
{
    std::vector<TabStateRecord> records;
    int activeTab = -1;
    int location = 0;
};

void WriteTabStateBlock(CArchive& ar, const TabStateBlock& block);
// Reads a whole block into a local first: a short or damaged block throws the
// archive's exception and leaves block untouched.
void ReadTabStateBlock(CArchive& ar, TabStateBlock& block);
