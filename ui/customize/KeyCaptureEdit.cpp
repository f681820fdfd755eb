/*
 * Turns raw key messages into one accelerator entry before the edit control sees them, and shows
 * that entry as text. Modifiers set and clear flag bits in m_accel, the first other key pressed
 * while armed completes the entry, and the next fresh press starts over. The formatter points at
 * m_accel, so ShowKeyText reflects the entry as it stands.
 */
#include "ui/customize/KeyCaptureEdit.h"

BEGIN_MESSAGE_MAP(CUIKeyCaptureEdit, CEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

const BYTE kModifierFlags = FSHIFT | FCONTROL | FALT;

// The flag a modifier key stands for; 0 for any other key.
BYTE ModifierFlag(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
        return FSHIFT;
    case VK_CONTROL:
        return FCONTROL;
    case VK_MENU:
        return FALT;
    default:
        return 0;
    }
}

} // namespace

CUIKeyCaptureEdit::CUIKeyCaptureEdit() : m_complete(FALSE), m_accel(), m_formatter(&m_accel), m_armed(FALSE)
{
    ResetKey();
}

CUIKeyCaptureEdit::~CUIKeyCaptureEdit() = default;

void CUIKeyCaptureEdit::ResetKey()
{
    m_accel.fVirt = 0;
    m_accel.key = 0;
    m_accel.cmd = 0;
    m_complete = FALSE;
    // The constructor calls this before there is a window to hold text.
    if (m_hWnd != nullptr)
        SetWindowText("");
}

void CUIKeyCaptureEdit::ShowKeyText()
{
    CString text;
    m_formatter.ToText(text);
    SetWindowText(text);
}

BOOL CUIKeyCaptureEdit::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // A click means the user wants the very next key.
        m_armed = TRUE;
        SetFocus();
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        break;
    default:
        return CEdit::PreTranslateMessage(pMsg);
    }

    const BOOL press = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
    const UINT key = (UINT)pMsg->wParam;
    // Bit 30 is set on auto-repeat, so holding down a finished Ctrl+S does not wipe it and start
    // again.
    const BOOL repeat = (pMsg->lParam & (1 << 30)) != 0;
    if (press && m_complete && !repeat)
        ResetKey();

    // A complete entry ignores releases: letting go of Ctrl after Ctrl+S leaves FCONTROL set.
    if (!m_complete) {
        if (const BYTE modifier = ModifierFlag(key)) {
            if (press)
                m_accel.fVirt |= modifier;
            else
                m_accel.fVirt &= (BYTE)~modifier;
        } else if (!m_armed) {
            // The key that brought the focus here (the release of Tab or of
            // a mnemonic) is not the user's choice yet.
            m_armed = TRUE;
            return TRUE;
        } else {
            m_accel.key = (WORD)key;
            if (press) {
                m_complete = TRUE;
                m_accel.fVirt |= FVIRTKEY;
            }
        }
    }

    // FVIRTKEY is set on completion, so this concerns finished keys without modifiers. Tab goes on
    // to the base class for dialog navigation, Escape is swallowed, and Ctrl+Tab is kept as a
    // shortcut.
    if ((m_accel.fVirt & FVIRTKEY) && (m_accel.fVirt & kModifierFlags) == 0) {
        if (key == VK_TAB) {
            ResetKey();
            return CEdit::PreTranslateMessage(pMsg);
        }
        if (key == VK_ESCAPE) {
            ResetKey();
            return TRUE;
        }
    }
    ShowKeyText();
    return TRUE;
}

void CUIKeyCaptureEdit::OnKillFocus(CWnd* pNewWnd)
{
    m_armed = FALSE;
    CEdit::OnKillFocus(pNewWnd);
}
