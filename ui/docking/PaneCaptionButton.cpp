/*
 * Maps caption hit codes to glyphs and draws the buttons through the current visual manager.
 * Painting runs in two steps: Paint hands the button over with glyph -1, and the look can come
 * back through GetGlyphIndex, which ends in CaptionButtonGlyph. The drop variant also tracks a
 * menu: it shows itself pressed, blocks until the menu closes, stores the command and shows itself
 * released.
 */
#include "ui/docking/PaneCaptionButton.h"

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

int CUIPaneCaptionButton::s_buttonMargin = 2;

// Orientation counts for the menu button alone, and state for the menu and pin buttons; the other
// codes have one fixed glyph. For example, UIHT_MENU with orientation 1 and state 0 gives
// ArrowRight, while UIHT_CAPTION falls through to -1.
int CaptionButtonGlyph(int hitCode, int orientation, int state)
{
    switch (hitCode) {
    case UIHT_MENU:
        if (orientation == 0)
            return state != 0 ? CMenuGlyphs::ArrowDown : CMenuGlyphs::ArrowUp;
        return state != 0 ? CMenuGlyphs::ArrowLeft : CMenuGlyphs::ArrowRight;
    case UIHT_PIN:
        return state != 0 ? CMenuGlyphs::PinHorizontal : CMenuGlyphs::PinVertical;
    case UIHT_CLOSE:
    case UIHT_CLOSE_FRAME:
        return CMenuGlyphs::Close;
    case UIHT_SCROLL_LEFT:
        return CMenuGlyphs::ArrowLargeLeft;
    case UIHT_SCROLL_RIGHT:
        return CMenuGlyphs::ArrowLargeRight;
    case UIHT_TOOLBAR_OPTIONS:
        return CMenuGlyphs::ArrowDown;
    default:
        return -1;
    }
}

// ---- CUIPaneCaptionButton ----

CUIPaneCaptionButton::CUIPaneCaptionButton() : CUIPaneCaptionButton(0, FALSE) {}

CUIPaneCaptionButton::CUIPaneCaptionButton(int hitCode, BOOL leftAligned)
    : pressed(FALSE), hot(FALSE), hidden(FALSE), enabled(TRUE), pushed(FALSE), color((COLORREF)-1),
      hitCode(hitCode), leftAligned(leftAligned), position(0, 0)
{
}

CUIPaneCaptionButton::~CUIPaneCaptionButton() = default;

void CUIPaneCaptionButton::Paint(CDC* dc, BOOL active, int, int state, BOOL forceDisabled)
{
    if (hidden)
        return;
    // The owner's orientation is dropped here and 0 passed instead. The button is drawn disabled
    // when either the caller or its own enabled flag asks for it.
    GetVisualManager()->PaintCaptionButton(dc, this, active, 0, state, forceDisabled || !enabled, -1);
}

int CUIPaneCaptionButton::GetGlyphIndex(int orientation, int state) const
{
    return CaptionButtonGlyph(hitCode, orientation, state);
}

CSize CUIPaneCaptionButton::GetSize() const
{
    // Zero size while hidden makes GetRect empty too, so layout and hit tests based on it skip the
    // button without a check of their own.
    return hidden ? CSize(0, 0) : GetCaptionButtonSize();
}

// ---- CUIPaneCaptionDropButton ----

CUIPaneCaptionDropButton::CUIPaneCaptionDropButton() : CUIPaneCaptionDropButton(0, FALSE) {}

CUIPaneCaptionDropButton::CUIPaneCaptionDropButton(int hitCode, BOOL leftAligned)
    : CUIPaneCaptionButton(hitCode, leftAligned), chosenCommand(0), plainMenu(TRUE), menuOpen(FALSE)
{
}

void CUIPaneCaptionDropButton::Paint(CDC* dc, BOOL active, int orientation, int state, BOOL forceDisabled)
{
    if (hidden)
        return;
    GetVisualManager()->PaintCaptionButton(dc, this, active, orientation, state, forceDisabled, -1);
}

void CUIPaneCaptionDropButton::ShowPressed(CWnd* pOwner, BOOL pressedNow)
{
    // Both flags are set before the window test, so the state stays right even when there is no
    // window to repaint.
    menuOpen = pressedNow;
    pressed = pressedNow;
    if (pOwner == nullptr || !::IsWindow(pOwner->GetSafeHwnd()))
        return;
    // The button lies in the non-client area: invalidating its rectangle
    // alone does not repaint it, the owner's non-client paint does.
    CRect rect = GetRect();
    pOwner->InvalidateRect(&rect, FALSE);
    pOwner->SendMessage(WM_NCPAINT, 0, 0);
}

void CUIPaneCaptionDropButton::TrackDropMenu(HMENU hMenu, CWnd* pOwner)
{
    // With no live owner window the origin stays 0,0 and position is then taken as a screen point.
    CRect window(0, 0, 0, 0);
    if (pOwner != nullptr && ::IsWindow(pOwner->GetSafeHwnd()))
        pOwner->GetWindowRect(&window);
    // Screen coordinates, as menu tracking needs. With the owner at 100,50, position 80,4 and a 16
    // x 15 button, the menu opens at 196,69.
    CRect rect(window.TopLeft() + position, GetCaptionButtonSize());

    ShowPressed(pOwner, TRUE);
    int command = 0;
    if (plainMenu || g_contextMenuManager == nullptr) {
        // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, and 0
        // when the menu is dismissed.
        command = (int)::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_NONOTIFY, rect.right, rect.bottom, 0,
                                        pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr, nullptr);
    } else {
        command = (int)g_contextMenuManager->TrackMenu(hMenu, rect.right, rect.bottom, pOwner, TRUE);
    }
    chosenCommand = command;
    ShowPressed(pOwner, FALSE);
}
