// One line of text with its mnemonic marker ("&") drawn as an underline
// below the character it marks.
#pragma once

#include <windows.h>

// Draws text into rect as DrawText does with format (single-line formats:
// DT_LEFT, DT_CENTER or DT_RIGHT with DT_TOP, DT_VCENTER or DT_BOTTOM),
// in the DC's font and text colour. "&&" draws one ampersand. The
// underline is placed from the measured widths of the text before the
// marked character and of the character itself: Wine's DrawText puts it
// some pixels to the right of a marked last character.
void DrawMnemonicText(HDC dc, LPCSTR text, const RECT& rect, UINT format);
