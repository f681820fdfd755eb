// COffscreenDC: the toolkit's double buffering for one paint.
#pragma once

#include <windows.h>
#include "framework/Gdi.h"
#include "framework/Geometry.h"

// Double buffering for one paint: Target() is a memory DC the size of the
// area when one could be made (and `enabled`), else the window's own DC.
// On destruction the window's clip box is copied back from the memory DC.
class COffscreenDC
{
public:
    COffscreenDC(CDC* windowDC, const CRect& area, BOOL enabled = TRUE);
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    CDC* Target() const { return m_target; }
    BOOL IsBuffered() const { return m_target != m_window; }

private:
    CDC* m_window;
    CDC* m_target;
    CDC m_memory;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};
