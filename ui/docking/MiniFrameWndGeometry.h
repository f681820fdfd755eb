// The floating frame's own non-client geometry as free functions of their
// inputs: minimum tracking size, a floating toolbar's snapped sizing
// rectangle, caption-button positions, the caption and border hit test and
// the right-to-left mirror of a button hit.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

// Pixels between neighbouring caption buttons of a floating frame.
const int kMiniFrameCaptionButtonGap = 4;

// Minimum tracking size of a floating frame: the bar's minimum size plus
// the borders (and, across, the visible caption buttons' widths; down, the
// caption), never below the frame's own minimum.
CSize CalcMiniFrameMinTrackSize(CSize barMinimum, const CRect& border, int captionHeight, int captionButtonsWidth,
                                CSize frameMinimum);

// The length a floating toolbar is laid out for while its frame is sized
// from side (WMSZ_*): the proposed client width for the left and right
// edges, else the proposed client height (vertical set).
int ToolbarSizingLength(int side, const CRect& proposed, const CRect& border, int captionHeight, BOOL& vertical);

// The sizing rectangle of a floating toolbar's frame snapped to the
// toolbar's layout: oldButtons is the toolbar's current buttons size,
// newButtons its size for the proposed length. A CUIBaseToolBar whose size
// does not change keeps the current window rectangle.
CRect SnapToolbarSizingRect(int side, const CRect& proposed, const CRect& window, CSize oldButtons,
                            CSize newButtons, BOOL baseToolBar);

// One caption button as the layout sees it.
struct MiniFrameCaptionButtonSlot
{
    BOOL hidden;
    BOOL leftAligned;
};

// Positions (window coordinates) of the caption buttons in list order
// (newest first): left-aligned ones from the caption's left edge, the
// others from its right edge, 4 pixels apart, centred in the caption;
// right-aligned buttons that no longer fit pile up at the left edge. A
// hidden button gets (0, 0) and takes no room.
std::vector<CPoint> LayoutMiniFrameCaptionButtons(const std::vector<MiniFrameCaptionButtonSlot>& buttons,
                                                  const CRect& caption, CSize buttonSize);

// The title's rectangle: the caption between the innermost visible left-
// and right-aligned buttons, 2 pixels off the left buttons and narrowed by
// 2 pixels on each side.
CRect MiniFrameTitleRect(const CRect& caption, const std::vector<MiniFrameCaptionButtonSlot>& buttons,
                         const std::vector<CPoint>& positions, CSize buttonSize);

// Answer of the caption and border hit test when it falls back to the
// window's default handling.
const int kMiniFrameHitDefault = -1;

// Hit test of a floating frame's border and caption at point (screen):
// window, client and caption in screen coordinates; a toolbar frame has
// four edge bands and no corners, any other frame corners of cornerSize
// (half the cursor size). Over the caption: HTCAPTION with moveTest, else
// HTCLIENT (buttons are the caller's). kMiniFrameHitDefault outside both.
int HitTestMiniFrameBorder(CPoint point, const CRect& window, const CRect& client, const CRect& caption,
                           const CRect& border, BOOL toolbar, CSize cornerSize, BOOL moveTest);

// Screen x mirrored inside a right-to-left window, where buttons keep their
// left-to-right positions.
int MirrorMiniFrameX(int x, const CRect& window);

// String id of a caption button's tooltip, 0 for none.
UINT MiniFrameCaptionTipStringId(UINT hitCode);
