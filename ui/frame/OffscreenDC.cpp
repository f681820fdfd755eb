/*
 * Redirects one paint into a memory bitmap and copies the window's clip box back when the object
 * is destroyed; if the memory DC or bitmap cannot be made, painting goes straight to the window.
 * The window DC must outlive the object.
 */
#include "ui/frame/OffscreenDC.h"

COffscreenDC::COffscreenDC(CDC* windowDC, const CRect& area, BOOL enabled) : m_window(windowDC), m_target(windowDC)
{
    if (!enabled || area.Width() <= 0 || area.Height() <= 0 || windowDC == nullptr ||
        !m_memory.Attach(::CreateCompatibleDC(windowDC->GetSafeHdc())))
        return;
    // One spare pixel each way: some painters draw a frame on the far edge.
    m_bitmap = ::CreateCompatibleBitmap(windowDC->GetSafeHdc(), area.right + 1, area.bottom + 1);
    // m_target still names the window DC here, so the destructor skips the copy.
    if (m_bitmap == nullptr)
        return;
    m_oldBitmap = ::SelectObject(m_memory.GetSafeHdc(), m_bitmap);
    m_target = &m_memory;
}

COffscreenDC::~COffscreenDC()
{
    if (IsBuffered()) {
        CRect clip;
        m_window->GetClipBox(&clip);
        m_window->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &m_memory, clip.left, clip.top, SRCCOPY);
        ::SelectObject(m_memory.GetSafeHdc(), m_oldBitmap);
    }
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
    if (m_memory.GetSafeHdc() != nullptr)
        ::DeleteDC(m_memory.Detach());
}
