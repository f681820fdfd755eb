// CFlickerFreeDC: the program's off-screen buffer for one paint. A paint
// handler builds one over its paint DC, draws into it with ordinary CDC calls
// in the target's own logical coordinates, and lets it go out of scope: the
// destructor copies the finished picture to the target in one BitBlt.
//
// Only the target's clip box is buffered, and the buffer starts as a copy of
// what the screen shows there, so a painter may leave parts untouched. A
// printing target is drawn on directly. The buffer is sized in the target's
// logical units, which are pixels for the MM_TEXT painters it serves.
//
// Not the toolkit's COffscreenDC (ui/frame/OffscreenDC.h): that one is a
// helper holding a separate memory DC; this one IS the device context.
#pragma once

#include <windows.h>
#include "framework/Gdi.h"
#include "framework/Geometry.h"

class CFlickerFreeDC : public CDC
{
public:
    explicit CFlickerFreeDC(CDC* target);
    ~CFlickerFreeDC() override;
    CFlickerFreeDC(const CFlickerFreeDC&) = delete;
    CFlickerFreeDC& operator=(const CFlickerFreeDC&) = delete;

    // FALSE when drawing goes straight to the target: a printing target, an
    // empty clip box, or a buffer that could not be made.
    BOOL IsBuffering() const { return m_buffering; }
    // The buffered area: the target's clip box at construction, in its
    // logical coordinates.
    const CRect& BufferRect() const { return m_rect; }

private:
    // Draws on the target's own handles without owning them.
    void BorrowTarget();

    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
    BOOL m_buffering = FALSE;
};
