/*
 * Computes the rectangles, button positions and hit codes of a floating frame's border and caption
 * from plain values, with no window calls and no state kept between calls.
 * LayoutMiniFrameCaptionButtons returns one position per slot, and MiniFrameTitleRect reads them
 * back by the same index, so both need the same button list and button size. In a toolbar resize
 * ToolbarSizingLength turns the dragged rectangle into a length to lay out for, and
 * SnapToolbarSizingRect turns the resulting buttons size back into a frame rectangle.
 */
#include "ui/docking/MiniFrameWndGeometry.h"

#include <algorithm>

#include "res/frame_ids.h"

namespace {

// Caption-button hit codes and their tooltip strings.
const UINT kHitMenu = 8;
// OnLButtonUp compares the released button's code with 9 and 20 as literals, so these values must
// change together with it.
const UINT kHitPin = 9;
const UINT kHitClose = 20;
const UINT kHitOptions = 25;

} // namespace

// Each axis is raised to the frame's minimum separately. A 100 x 50 bar with borders of 4, a
// caption of 20 and 36 pixels of buttons needs 144 x 78; with a frame minimum of 120 x 90 the
// result is 144 x 90.
CSize CalcMiniFrameMinTrackSize(CSize barMinimum, const CRect& border, int captionHeight, int captionButtonsWidth,
                                CSize frameMinimum)
{
    const int width = barMinimum.cx + border.left + border.right + captionButtonsWidth;
    const int height = barMinimum.cy + captionHeight + border.top + border.bottom;
    // The casts give std::max two arguments of one type, as CSize holds LONG members.
    return CSize(std::max(width, (int)frameMinimum.cx), std::max(height, (int)frameMinimum.cy));
}

// Corner codes take the height branch too. A proposed height of 200 with a caption of 20 and
// borders of 4 gives a length of 172.
int ToolbarSizingLength(int side, const CRect& proposed, const CRect& border, int captionHeight, BOOL& vertical)
{
    if (side == WMSZ_LEFT || side == WMSZ_RIGHT)
    {
        vertical = FALSE;
        return proposed.Width() - border.left - border.right;
    }
    vertical = TRUE;
    return proposed.Height() - captionHeight - border.top - border.bottom;
}

// Applies the change in buttons size to the current window size, so borders and caption need not
// be passed in. With a window from 100 to 300 and buttons shrinking from 180 to 120, a drag of the
// right edge ends at 100 + 200 - 60 = 240.
CRect SnapToolbarSizingRect(int side, const CRect& proposed, const CRect& window, CSize oldButtons,
                            CSize newButtons, BOOL baseToolBar)
{
    CRect rect = proposed;
    const int dw = newButtons.cx - oldButtons.cx;
    const int dh = newButtons.cy - oldButtons.cy;
    if (dw == 0 && dh == 0 && baseToolBar)
        return window;

    // An unchanged width puts the dragged edge back, so the frame jumps only when the layout does.
    // WMSZ_RIGHT alone works on the right edge; the other sides work on the left one.
    if (dw == 0)
    {
        if (side == WMSZ_RIGHT)
            rect.right = window.right;
        else
            rect.left = window.left;
    }
    else if (side == WMSZ_RIGHT)
        rect.right = rect.left + window.Width() + dw;
    else
        rect.left = rect.right - window.Width() - dw;

    // A side drag that changes the row count grows or shrinks the frame at the bottom, which
    // leaves the caption in place.
    const bool movesBottom = side == WMSZ_LEFT || side == WMSZ_RIGHT || side == WMSZ_BOTTOM;
    if (dh == 0)
    {
        if (side == WMSZ_BOTTOM)
            rect.bottom = window.bottom;
        else
            rect.top = window.top;
    }
    else if (movesBottom)
        rect.bottom = rect.top + window.Height() + dh;
    else
        rect.top = rect.bottom - window.Height() - dh;
    return rect;
}

std::vector<CPoint> LayoutMiniFrameCaptionButtons(const std::vector<MiniFrameCaptionButtonSlot>& buttons,
                                                  const CRect& caption, CSize buttonSize)
{
    std::vector<CPoint> positions(buttons.size(), CPoint(0, 0));
    int leftCursor = caption.left;
    int rightCursor = caption.right;
    const int y = caption.top + (caption.bottom - buttonSize.cy - caption.top) / 2;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].hidden)
            continue;
        if (buttons[i].leftAligned)
        {
            positions[i] = CPoint(leftCursor, y);
            leftCursor += buttonSize.cx + kMiniFrameCaptionButtonGap;
            continue;
        }
        rightCursor -= buttonSize.cx;
        // With a caption from 0 to 50, 16-pixel buttons and a gap of 4, the right-aligned ones
        // land at 34, 14 and then 0, since -6 is clamped.
        if (caption.left >= rightCursor)
            rightCursor = caption.left;
        positions[i] = CPoint(rightCursor, y);
        rightCursor -= kMiniFrameCaptionButtonGap;
    }
    return positions;
}

// With a caption from 0 to 200, a 16-pixel left button at 0 and right ones at 184 and 164, the
// title runs from 16 + 2 + 2 = 20 to 164 - 2 = 162. An edge without visible buttons starts from
// the caption's own edge.
CRect MiniFrameTitleRect(const CRect& caption, const std::vector<MiniFrameCaptionButtonSlot>& buttons,
                         const std::vector<CPoint>& positions, CSize buttonSize)
{
    CRect title = caption;
    bool anyLeft = false;
    bool anyRight = false;
    int leftEdge = caption.left;
    int rightEdge = caption.right;
    for (size_t i = 0; i < buttons.size() && i < positions.size(); ++i)
    {
        if (buttons[i].hidden)
            continue;
        if (buttons[i].leftAligned)
        {
            leftEdge = anyLeft ? std::max(leftEdge, (int)(positions[i].x + buttonSize.cx))
                               : (int)(positions[i].x + buttonSize.cx);
            anyLeft = true;
        }
        else
        {
            rightEdge = anyRight ? std::min(rightEdge, (int)positions[i].x) : (int)positions[i].x;
            anyRight = true;
        }
    }
    if (anyLeft)
        title.left = leftEdge + 2;
    if (anyRight)
        title.right = rightEdge;
    title.DeflateRect(2, 0);
    return title;
}

int HitTestMiniFrameBorder(CPoint point, const CRect& window, const CRect& client, const CRect& caption,
                           const CRect& border, BOOL toolbar, CSize cornerSize, BOOL moveTest)
{
    if (!window.PtInRect(point))
        return HTNOWHERE;
    if (client.PtInRect(point))
        return HTCLIENT;
    if (caption.PtInRect(point))
        return moveTest ? HTCAPTION : HTCLIENT;

    const int x = point.x;
    const int y = point.y;
    const bool inTop = y < window.top + border.top;
    // Right and bottom bands are half-open like PtInRect: a window ending at 200 with a border of
    // 4 has its right band at 196 to 199.
    const bool inBottom = y >= window.bottom - border.bottom;
    const bool inLeft = x < window.left + border.left;
    const bool inRight = x >= window.right - border.right;
    if (toolbar)
    {
        // Where two bands cross, the order of these tests decides: top wins over left, and left
        // over bottom.
        if (inTop)
            return HTTOP;
        if (inLeft)
            return HTLEFT;
        if (inBottom)
            return HTBOTTOM;
        if (inRight)
            return HTRIGHT;
        return kMiniFrameHitDefault;
    }

    const int a = cornerSize.cx;
    const int c = cornerSize.cy;
    const bool nearLeft = x < window.left + a;
    const bool nearRight = x >= window.right - a;
    const bool nearTop = y < window.top + c;
    const bool nearBottom = y >= window.bottom - c;
    // With corners of 16 in a window at (0, 0), the point (10, 2) is the top left corner and (20,
    // 2) the top edge. The edge tests leave out the corner squares, so each point gets one answer.
    if (nearLeft && nearTop)
        return HTTOPLEFT;
    if (inTop && !nearLeft && !nearRight)
        return HTTOP;
    if (nearRight && nearTop)
        return HTTOPRIGHT;
    if (inRight && !nearTop && !nearBottom)
        return HTRIGHT;
    if (nearRight && nearBottom)
        return HTBOTTOMRIGHT;
    if (inBottom && !nearLeft && !nearRight)
        return HTBOTTOM;
    if (nearLeft && nearBottom)
        return HTBOTTOMLEFT;
    if (inLeft && !nearTop && !nearBottom)
        return HTLEFT;
    return kMiniFrameHitDefault;
}

// Reflects about the window's centre: in a window from 100 to 300, 110 becomes 290, and a second
// call gives 110 again.
int MirrorMiniFrameX(int x, const CRect& window)
{
    return window.right + window.left - x;
}

UINT MiniFrameCaptionTipStringId(UINT hitCode)
{
    switch (hitCode)
    {
    case kHitMenu:
    case kHitPin:
        return IDS_UI_AUTO_HIDE;
    case kHitClose:
        return IDS_UI_CLOSE;
    case kHitOptions:
        return IDS_UI_TOOLBAR_OPTIONS;
    default:
        return 0;
    }
}
