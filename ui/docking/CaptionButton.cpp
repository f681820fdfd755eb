/*
 * Gives caption buttons a common margin and, by default, no glyph.
 */
#include "ui/docking/CaptionButton.h"

int CUICaptionButton::s_buttonMargin = 2;

int CUICaptionButton::GetIconID(BOOL, BOOL) const
{
    return -1;
}
