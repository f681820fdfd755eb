#include "ui/looks/ColorButton.h"

#include <vector>
#include "ui/extras/ColorBar.h"
#include "ui/extras/ColorPopup.h"

IMPLEMENT_DYNCREATE(CUIColorButton, CUIButton)

BEGIN_MESSAGE_MAP(CUIColorButton, CUIButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const COLORREF kNoColor = static_cast<COLORREF>(-1);

}  // namespace

CUIColorButton::CUIColorButton()
    : m_bEnabledInCustomizeMode(FALSE), m_bAutoSetFocus(TRUE), m_columns(-1), m_bColorsDialogOption(TRUE),
      m_bPressedCapture(FALSE), m_color(0), m_colorAutomatic(kNoColor), m_docColors(10), m_pPopup(nullptr),
      m_popupWindow(nullptr), m_destroying(FALSE)
{
}

CUIColorButton::~CUIColorButton()
{
    // The popup and its bar point back here: they must not outlive the
    // object even when its window is destroyed after it.
    m_destroying = TRUE;
    ClosePopup();
}

// ---- Entries ----

void CUIColorButton::ShowDefaultColorEntry(LPCSTR label, COLORREF colour, BOOL)
{
    m_strAutomatic = label != nullptr ? label : "";
    m_colorAutomatic = colour;
}

void CUIColorButton::ShowMoreColorsEntry(LPCSTR label, BOOL colorsDialog, BOOL)
{
    m_strMoreColors = label != nullptr ? label : "";
    m_bColorsDialogOption = colorsDialog;
}

void CUIColorButton::SetDocumentColors(LPCSTR caption, const CList<COLORREF, COLORREF>& colors)
{
    m_strDocColors = caption != nullptr ? caption : "";
    m_docColors.RemoveAll();
    for (POSITION pos = colors.GetHeadPosition(); pos != nullptr;)
        m_docColors.AddTail(colors.GetNext(pos));
}

void CUIColorButton::SetPaletteColors(const CArray<COLORREF, COLORREF>& colors)
{
    m_colors.Copy(colors);
}

// ---- Colour ----

void CUIColorButton::ApplyColor(COLORREF colour)
{
    m_color = colour;
    if (GetSafeHwnd() != nullptr)
    {
        Invalidate();
        UpdateWindow();
    }
}

void CUIColorButton::UpdateColor(COLORREF colour)
{
    ApplyColor(colour);
    if (GetSafeHwnd() == nullptr)
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Popup ----

void CUIColorButton::OpenColorPopup()
{
    if (m_pPopup != nullptr)
    {
        ClosePopup();
        return;
    }
    if (GetSafeHwnd() == nullptr)
        return;
    if (m_colors.GetSize() == 0)
        CUIColorBar::FillColorsFromPalette(nullptr, m_colors);

    CColorPopup* popup = new CColorPopup(
        m_colors, m_color, m_strAutomatic.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strAutomatic),
        m_strMoreColors.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strMoreColors),
        m_strDocColors.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDocColors), m_docColors, m_columns, -1, -1,
        m_colorAutomatic, static_cast<UINT>(-1), this);
    popup->m_bEnabledInCustomizeMode = m_bEnabledInCustomizeMode;
    m_pPopup = popup;

    CRect window;
    GetWindowRect(&window);
    // A popup that fails to come up has deleted itself.
    if (!popup->CreateAndShow(this, window.left, window.bottom, nullptr, FALSE, FALSE))
    {
        m_pPopup = nullptr;
        m_popupWindow = nullptr;
    }
    else
    {
        m_popupWindow = popup->GetSafeHwnd();
        if (m_bEnabledInCustomizeMode)
            popup->m_bar.m_bEnabledInCustomizeMode = TRUE;
        if (m_bAutoSetFocus && popup->m_bar.GetSafeHwnd() != nullptr)
            popup->m_bar.SetFocus();
    }
    // The bar took the mouse when it was made; a capture still held here is
    // the button's own from the press.
    if (m_bPressedCapture && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bPressedCapture = FALSE;
    Invalidate();
}

void CUIColorButton::ClosePopup()
{
    const HWND window = m_popupWindow;
    m_pPopup = nullptr;
    m_popupWindow = nullptr;
    if (window != nullptr && ::IsWindow(window))
        ::SendMessageA(window, WM_CLOSE, 0, 0);
}

void CUIColorButton::OnColorPopupDestroyed()
{
    m_pPopup = nullptr;
    m_popupWindow = nullptr;
    if (m_destroying || GetSafeHwnd() == nullptr)
        return;
    Invalidate();
    ::SetFocus(m_hWnd);
}

// ---- Input ----

void CUIColorButton::OnLButtonDown(UINT, CPoint)
{
    // The press opens (or closes) the popup; the system button never sees
    // it, so no click of its own follows the release.
    SetFocus();
    m_bPressedCapture = ::GetCapture() == m_hWnd;
    OpenColorPopup();
}

void CUIColorButton::OnLButtonUp(UINT, CPoint)
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CUIColorButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a double click is a press like the first.
    OnLButtonDown(nFlags, point);
}

void CUIColorButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE || nChar == VK_DOWN)
    {
        OpenColorPopup();
        return;
    }
    CUIButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CUIColorButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The system button clicks on Space's release.
    if (nChar == VK_SPACE)
        return;
    CUIButton::OnKeyUp(nChar, nRepCnt, nFlags);
}

UINT CUIColorButton::OnGetDlgCode()
{
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS;
}

void CUIColorButton::OnSysColorChange()
{
    CUIButton::OnSysColorChange();
    RebuildPalette();
    Invalidate();
}

void CUIColorButton::OnDestroy()
{
    m_destroying = TRUE;
    ClosePopup();
    CUIButton::OnDestroy();
}

void CUIColorButton::RebuildPalette()
{
    m_palette.DeleteObject();
    const int count = 256;
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
    log->palVersion = 0x300;
    HDC screen = ::GetDC(nullptr);
    UINT got = ::GetSystemPaletteEntries(screen, 0, count, log->palPalEntry);
    ::ReleaseDC(nullptr, screen);
    // Above 8 bits the system keeps no palette and answers no entries; the
    // stock palette's twenty stand in, so that the nearest entry is still a
    // colour and not black.
    if (got == 0)
        got = ::GetPaletteEntries(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), 0, count,
                                  log->palPalEntry);
    log->palNumEntries = static_cast<WORD>(got > 0 ? got : 1);
    m_palette.CreatePalette(log);
}
