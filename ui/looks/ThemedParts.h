// The themed small parts that the Windows XP look and the Office 2003 look
// both draw the same way: the status bar's size grip, a header item's
// frame, a tree's expand box and a push button. Each answers FALSE when the
// theme class it needs is not open (visual styles off, or a theme without
// that class), and the caller then paints its own fallback.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CThemeApiWrapper;
class CUIButton;

namespace themedparts {

// SCROLLBAR size box, right-aligned.
BOOL PaintSizeGrip(CThemeApiWrapper& themes, CDC* dc, CRect grip);
// HEADER item: pressed before hot.
BOOL PaintHeaderItemBorder(CThemeApiWrapper& themes, CDC* dc, CRect rect, BOOL pressed, BOOL highlighted);
// TREEVIEW glyph: opened or closed.
BOOL PaintExpandBox(CThemeApiWrapper& themes, CDC* dc, CRect rect, BOOL open);
// The parent's background behind the button first, then the BUTTON push
// button in the state its window and flags give.
BOOL PaintPushButton(CThemeApiWrapper& themes, CDC* dc, CRect rect, CUIButton* button);

// The state rules, apart from any window.
int HeaderItemState(BOOL pressed, BOOL highlighted);
int ExpandBoxState(BOOL open);

} // namespace themedparts
