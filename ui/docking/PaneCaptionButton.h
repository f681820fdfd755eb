// The small glyph buttons in the caption of a docking pane or a floating
// frame (close, auto-hide pin, menu, toolbar options, scroll arrows). They
// are not windows: the owner lays them out, hit-tests them, tracks hover and
// press, deletes them, and asks them to paint through the current look.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CWnd;

// What a caption button does, as the owners' hit tests answer it.
enum UICaptionHitCode
{
    UIHT_NOWHERE = -2,
    UIHT_CLIENT = 1,
    UIHT_CAPTION = 2,
    UIHT_MENU = 8,
    UIHT_PIN = 9,
    UIHT_CLOSE = 19,
    UIHT_CLOSE_FRAME = 20,
    UIHT_SCROLL_LEFT = 23,
    UIHT_SCROLL_RIGHT = 24,
    UIHT_TOOLBAR_OPTIONS = 25,
};

// The menu glyph a caption button of that hit code shows, -1 for none.
// orientation and state are what the owner passes to Paint: for the menu
// button a non-zero orientation turns the arrow sideways and the state
// picks its direction; for the pin the state is the pane's auto-hidden flag.
int CaptionButtonGlyph(int hitCode, int orientation, int state);

class CUIPaneCaptionButton : public CObject
{
public:
    CUIPaneCaptionButton();
    CUIPaneCaptionButton(int hitCode, BOOL leftAligned);
    ~CUIPaneCaptionButton() override;

    // A hidden button draws nothing; otherwise the look draws it with
    // orientation 0 and glyph -1 (the look asks GetGlyphIndex).
    virtual void Paint(CDC* dc, BOOL active, int orientation, int state, BOOL forceDisabled);
    virtual int GetGlyphIndex(int orientation, int state) const;

    int GetHitCode() const { return hitCode; }
    // The caption-button size of the current look, 0 x 0 while hidden.
    CSize GetSize() const;
    // The button's rectangle relative to the owner window's top-left corner.
    CRect GetRect() const { return CRect(position, GetSize()); }

    // Space kept around every caption button's glyph, on each side.
    static int s_buttonMargin;

    BOOL pressed;      // the left button went down on it and is still down
    BOOL hot;          // the cursor is over it
    BOOL hidden;       // counts as 0 x 0 in layout and hit testing
    BOOL enabled;
    BOOL pushed;       // shown pushed while its menu is open
    COLORREF color;    // glyph colour wanted by the owner; -1 lets the look choose
    int hitCode;
    BOOL leftAligned;  // laid out from the caption's left edge
    CPoint position;   // top-left, relative to the owner window's top-left
};

// A caption button that drops a menu down under itself.
class CUIPaneCaptionDropButton : public CUIPaneCaptionButton
{
public:
    CUIPaneCaptionDropButton();
    CUIPaneCaptionDropButton(int hitCode, BOOL leftAligned);

    // Passes the owner's orientation and state on to the look.
    void Paint(CDC* dc, BOOL active, int orientation, int state, BOOL forceDisabled) override;

    // Opens the menu at the button's bottom-right corner and waits for it to
    // close; the chosen command (0 when dismissed) is kept in chosenCommand.
    void TrackDropMenu(HMENU hMenu, CWnd* pOwner);

    int chosenCommand;
    BOOL plainMenu;  // track with the system popup menu, not the toolkit's
    BOOL menuOpen;

private:
    void ShowPressed(CWnd* pOwner, BOOL pressedNow);
};
