/*
 * Draws one cell of the colour bar and supplies its tooltip text. Attaching a cell to a toolbar
 * looks up the colour bar that holds it, and Paint takes that bar's palette on 8-bit displays.
 * Paint works from back to front: face, border, then a wide row's label or a swatch's fill, and
 * last the frame. The palette, font, text colour and background mode it selects into the device
 * context are put back before it returns.
 */
#include "ui/extras/ColorBarCell.h"

#include <stdio.h>
#include "framework/Gdi.h"
#include "ui/extras/ColorBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CColorButton, CUIToolbarButton)

namespace {

// Marks "no colour". Its top byte is set, so it cannot equal a value made by RGB(), white
// included.
const COLORREF kNoColor = static_cast<COLORREF>(-1);

// The disabled look of a frame: highlight top-left and shadow bottom-right,
// then the reverse one pixel down and right.
void EmbossFrame(CDC* dc, CRect r)
{
    const CGlobalUIData& g = GetGlobalData();
    dc->Draw3dRect(&r, g.colorButtonHighlight, g.colorButtonShadow);
    r.OffsetRect(1, 1);
    dc->Draw3dRect(&r, g.colorButtonShadow, g.colorButtonHighlight);
}

}  // namespace

CString ColorCellTooltip(COLORREF color)
{
    char text[32];
    // The three macros each yield one byte, so the text is 14 characters and fits the buffer:
    // RGB(255, 128, 0) gives "Hex={FF,80,00}".
    snprintf(text, sizeof(text), "Hex={%02X,%02X,%02X}", GetRValue(color), GetGValue(color), GetBValue(color));
    return CString(text);
}

CColorButton::CColorButton()
    : m_color(0), m_bSelected(FALSE), m_bAutomatic(FALSE), m_bMoreColors(FALSE), m_bLabel(FALSE),
      m_bDocument(FALSE), m_bCustomColorCell(FALSE), m_pParentBar(nullptr)
{
}

CColorButton::CColorButton(COLORREF color, BOOL automatic, BOOL moreColors, LPCSTR text, BOOL label,
                           BOOL document)
    : CColorButton()
{
    m_color = color;
    m_bAutomatic = automatic;
    m_bMoreColors = moreColors;
    m_bLabel = label;
    m_bDocument = document;
    m_strText = text != nullptr ? text : "";
    m_nID = 0;
}

void CColorButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    // A parent of another class leaves the pointer null, and Paint then skips the palette step.
    m_pParentBar = parent != nullptr ? DYNAMIC_DOWNCAST(CUIColorBar, parent) : nullptr;
}

BOOL CColorButton::ProvideMenuTooltip(CString& text) const
{
    if (m_nStyle & UITB_DISABLED)
        return FALSE;
    text = IsWide() ? m_strText : ColorCellTooltip(m_color);
    return TRUE;
}

void CColorButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL horizontal, BOOL customizeMode,
                         BOOL highlighted, BOOL drawBorder, BOOL)
{
    const CGlobalUIData& g = GetGlobalData();
    const BOOL disabled = (m_nStyle & UITB_DISABLED) != 0;
    CPalette* oldPalette = nullptr;
    if (g.bitsPerPixel == 8 && m_pParentBar != nullptr)
    {
        if (CPalette* palette = m_pParentBar->GetPalette())
        {
            oldPalette = dc->SelectPalette(palette, FALSE);
            dc->RealizePalette();
        }
    }
    // Selection is shown by borrowing the checked style while the face and border are drawn. The
    // saved style must go back afterwards, or the cell would stay checked once m_bSelected is
    // cleared.
    const UINT savedStyle = m_nStyle;
    if (m_bSelected)
        m_nStyle |= UITB_CHECKED;
    FillButtonFace(dc, rect, highlighted && !m_bDocument);

    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    if (!disabled && !m_bLabel && drawBorder && !customizeMode && look != nullptr)
    {
        // Checked or pressed wins over highlighted, so a selected cell keeps its pressed border
        // under the mouse.
        if (m_nStyle & (UITB_CHECKED | UITB_PRESSED))
            look->PaintToolbarButtonBorder(dc, this, rect, ButtonStatePressed);
        else if (highlighted && !(m_nStyle & UITB_INDETERMINATE))
            look->PaintToolbarButtonBorder(dc, this, rect, ButtonStateHighlighted);
    }
    m_nStyle = savedStyle;

    CRect inner = rect;
    inner.DeflateRect(2, 2);
    if (IsWide())
    {
        CRect text = rect;
        if (m_bAutomatic && m_color != kNoColor)
        {
            CRect box = inner;
            box.DeflateRect(3, 3);
            // The box is square, with its side taken from the row's height: a rect 22 pixels high
            // loses 2 + 2 for the inner area and 3 + 3 here, giving 12 x 12. The label is then
            // centred in what remains to its right.
            box.right = box.left + box.Height();
            if (disabled)
                EmbossFrame(dc, box);
            else
            {
                dc->FillSolidRect(&box, PALETTERGB(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
                dc->Draw3dRect(&box, g.colorBarShadow, g.colorBarShadow);
            }
            text.left = box.right + 2;
        }
        HGDIOBJ oldFont = nullptr;
        if (!horizontal)
            oldFont = ::SelectObject(dc->m_hDC, g.fontRegular.m_hObject);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        // A disabled caption keeps the normal text colour; other disabled wide rows turn grey.
        const COLORREF oldText =
            dc->SetTextColor(disabled && !m_bLabel ? g.colorGrayText : CUIToolBar::GetButtonTextColor());
        const UINT format =
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_bLabel ? DT_LEFT : DT_CENTER);
        dc->DrawText(m_strText, &text, format);
        dc->SetTextColor(oldText);
        dc->SetBkMode(oldMode);
        if (oldFont != nullptr)
            ::SelectObject(dc->m_hDC, oldFont);
    }
    else if (!disabled && m_color != kNoColor)
    {
        dc->FillSolidRect(&inner, PALETTERGB(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)));
    }

    // The frame goes round swatches and the automatic entry. A disabled swatch got no fill above,
    // so the embossed frame is all that marks it.
    if (!m_bMoreColors && !m_bLabel)
    {
        if (disabled)
            EmbossFrame(dc, inner);
        else
            dc->Draw3dRect(&inner, g.colorBarShadow, g.colorBarShadow);
    }
    if (oldPalette != nullptr)
        dc->SelectPalette(oldPalette, FALSE);
}
