#include "app/FlickerFreeDC.h"

CFlickerFreeDC::CFlickerFreeDC(CDC* target) : m_target(target)
{
    if (m_target->IsPrinting()) {
        BorrowTarget();
        return;
    }
    m_target->GetClipBox(&m_rect);
    if (m_rect.IsRectEmpty()) {
        // Nothing of the target can change, drawn directly or not.
        BorrowTarget();
        return;
    }
    if (!CreateCompatibleDC(m_target) || !m_bitmap.CreateCompatibleBitmap(m_target, m_rect.Width(), m_rect.Height())) {
        // Short of GDI memory (a large clip box): painting straight to the
        // screen flickers, but a buffer that cannot be shown would leave the
        // invalid area unpainted.
        if (m_hDC != nullptr)
            DeleteDC();
        BorrowTarget();
        return;
    }
    m_oldBitmap = SelectObject(&m_bitmap);
    BitBlt(0, 0, m_rect.Width(), m_rect.Height(), m_target, m_rect.left, m_rect.top, SRCCOPY);
    SetWindowOrg(m_rect.left, m_rect.top);
    m_buffering = TRUE;
}

void CFlickerFreeDC::BorrowTarget()
{
    // Not Attach: the handles belong to the target's wrapper in the DC map.
    m_hDC = m_target->m_hDC;
    m_hAttribDC = m_target->m_hAttribDC;
    m_bPrinting = m_target->m_bPrinting;
}

CFlickerFreeDC::~CFlickerFreeDC()
{
    if (m_buffering) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                         SRCCOPY);
        SelectObject(m_oldBitmap);
    } else if (m_hDC == m_target->m_hDC) {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
    m_bitmap.DeleteObject();
    // The base destructor deletes the memory DC.
}
