// The tab strip's geometry as plain functions of their inputs: where the tab
// area, the strip buttons, the resize handle and the window area lie, where
// each tab goes along the area, how far the strip may scroll, and which tab
// a point over the sloped styles' overlapping corners belongs to. The tab
// strip window measures its labels and feeds these; tests call them without
// a window.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

// The six strip styles.
enum UITabStripStyle
{
    UITAB_STYLE_PLAIN = 0,      // no buttons; tabs share the width when too many
    UITAB_STYLE_3D = 1,         // slanted tabs, buttons at the left
    UITAB_STYLE_3D_SCROLL = 2,  // as 1, with a horizontal scroll bar for the active window
    UITAB_STYLE_FLAT = 3,
    UITAB_STYLE_FLAT_HOT = 4,   // overlapping tabs, scrolled tab by tab, hot tracking
    UITAB_STYLE_FLAT_WIDE = 5,  // overlapping tabs, scrolled tab by tab
};

inline BOOL IsTabStyle3D(int style) { return style == UITAB_STYLE_3D || style == UITAB_STYLE_3D_SCROLL; }
inline BOOL IsTabStyleOverlapping(int style) { return style == UITAB_STYLE_FLAT_HOT || style == UITAB_STYLE_FLAT_WIDE; }

// Strip buttons in creation order. Styles 1-2 create all five; styles 3-5
// create scroll left, scroll right and close.
enum UITabStripButtonKind
{
    UITAB_BUTTON_FIRST,
    UITAB_BUTTON_LEFT,
    UITAB_BUTTON_RIGHT,  // the open-tabs list button in list mode
    UITAB_BUTTON_LAST,
    UITAB_BUTTON_CLOSE,
};

// The button kinds a style creates, in creation order.
std::vector<int> TabStripButtonKinds(int style);

struct TabStripFrameInput
{
    int style = UITAB_STYLE_PLAIN;
    CRect client{0, 0, 0, 0};
    int location = 0;        // 0 bottom, 1 top
    int border = 2;
    int tabsHeight = 0;
    BOOL areaHidden = FALSE; // hide single tab / hide when empty decided it
    int resizeMode = 0;      // 0 none, 1 right edge, 2 bottom edge
    int glyphWidth = 9;      // menu glyph width
    int lookExtraWidth = 0;  // the look's extra button width
    BOOL closeShown = FALSE;
    BOOL listMode = FALSE;
};

struct TabStripFrame
{
    CRect tabArea{0, 0, 0, 0};
    CRect windowArea{0, 0, 0, 0};
    CRect resizeHandle{0, 0, 0, 0};
    int buttonSize = 0;
    // One rectangle per created button (TabStripButtonKinds order); empty
    // for a button that is not shown.
    std::vector<CRect> buttons;
};

// Where the tab area, buttons, resize handle and window area lie.
TabStripFrame LayoutTabStripFrame(const TabStripFrameInput& in);

// One tab as the tab rectangles need it.
struct TabStripTabInput
{
    BOOL visible = TRUE;
    int labelWidth = 0;       // measured in the font the tab is drawn with
    BOOL hasText = TRUE;      // the label is not empty
    BOOL iconOnly = FALSE;
    BOOL hasImage = FALSE;    // an icon or an image index
    BOOL alwaysTooltip = FALSE;
};

struct TabStripTabsInput
{
    int style = UITAB_STYLE_PLAIN;
    CRect area{0, 0, 0, 0};   // the tab area
    int location = 0;
    int border = 2;
    int tabsHeight = 0;
    int scrollOffset = 0;
    int imageWidth = 0;       // of the tab window's images
    int maxTabWidth = 0;      // 0: none
    int textMargin = 4;
    int activeTab = -1;
    BOOL listMode = FALSE;
    BOOL hideSingleTab = FALSE;
    std::vector<TabStripTabInput> tabs;
};

struct TabStripTabs
{
    BOOL computed = FALSE;    // FALSE: nothing visible or no height; inputs kept
    std::vector<CRect> rects; // empty for a tab that is not shown
    std::vector<int> fullWidths;
    std::vector<CRect> tipRects;  // empty: no tip for that tab
    int totalWidth = 0;
};

// The tab rectangles along the area.
TabStripTabs ComputeTabStripTabs(const TabStripTabsInput& in);

// Horizontal overlap of neighbouring tabs: area height - 5 in styles 4-5.
int TabStripOverlap(int style, int areaHeight);

// The largest scroll offset: how far the tabs reach past the area.
int MaxTabStripScroll(const CRect& area, int totalWidth);

// Styles 4-5: inside the active tab, a point in the quarter circle of radius
// height / sqrt(2) at the corner where its slanted edge starts lies outside
// the drawn tab and belongs to the tab before it. The slant starts at the
// top-left for tabs at the top and, mirrored, at the bottom-left for tabs at
// the bottom.
BOOL IsInSlopedTabCorner(const CRect& activeTab, CPoint point, int location);
