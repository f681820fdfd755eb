// One line of text with its mnemonic marker ("&") drawn as an underline
// below the character it marks.
#pragma once

#include <windows.h>

// Draws text into rect as DrawText does with format (single-line formats:
// DT_LEFT, DT_CENTER or DT_RIGHT with DT_TOP, DT_VCENTER or DT_BOTTOM),
// in the DC's font and text colour. "&&" draws one ampersand. Each
// character is set at the place the font's widths give it, and the
// underline below those places; DrawText sets the characters closer than
// the widths under Wine but places its underline from them, some pixels
// right of a character far along the line.
void DrawMnemonicText(HDC dc, LPCSTR text, const RECT& rect, UINT format);
