/*
 * Paints the face of the colour button in layers: background, border, then the swatch, an optional
 * label and the arrow strip. PaintBorder shrinks the rectangle it is given, and PaintContent
 * splits its own rectangle with ComputeColorButtonFaceRects. The themed drawing is tried first
 * where themed buttons are enabled, and plain GDI edges are the fallback. The strip width, glyph
 * plus 8, is computed both in ArrowStripWidth and in the face split, so the two must change
 * together or the focus frame no longer ends at the arrow.
 */
#include "ui/looks/ColorButton.h"

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"

namespace {

const COLORREF kNoColor = static_cast<COLORREF>(-1);
// DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS.
const UINT kLabelFlags = 0x8025;

}  // namespace

// With content 0,0,100,20 and a glyph 9 wide the strip is 17, so the arrow spans 83 to 100.
// Without a label the swatch is 0 to 83; with one it is 0 to 20 and the label gets 20 to 83.
ColorButtonFaceRects ComputeColorButtonFaceRects(const CRect& content, int glyphWidth, BOOL withLabel)
{
    ColorButtonFaceRects r;
    const int strip = glyphWidth + 8;
    r.arrow = CRect(content.right - strip, content.top, content.right, content.bottom);
    // In content narrower than the strip the arrow takes everything and the swatch comes out empty
    // rather than inverted.
    if (r.arrow.left < content.left)
        r.arrow.left = content.left;
    r.swatch = CRect(content.left, content.top, r.arrow.left, content.bottom);
    r.label = CRect(0, 0, 0, 0);
    if (withLabel)
    {
        const int side = content.Height();
        // When the square does not fit, the swatch keeps all the room left of the strip and the
        // label becomes empty.
        if (r.swatch.left + side < r.swatch.right)
            r.swatch.right = r.swatch.left + side;
        r.label = CRect(r.swatch.right, content.top, r.arrow.left, content.bottom);
    }
    return r;
}

int CUIColorButton::ArrowStripWidth()
{
    return CMenuGlyphs::GetSize().cx + 8;
}

BOOL CUIColorButton::LookUsesSystemTheme()
{
    CUIVisualManager* look = GetVisualManager();
    return look != nullptr && look->UsesWinXPTheme();
}

CSize CUIColorButton::MeasureContent(BOOL calculateOnly)
{
    // The base class is asked only to measure, so the window is resized at most once, with the
    // glyph's width included.
    CSize size = CUIButton::MeasureContent(TRUE);
    size.cx += CMenuGlyphs::GetSize().cx;
    if (!calculateOnly)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void CUIColorButton::PaintBackground(CDC* dc, CRect rect)
{
    if (AreThemedButtonsEnabled() && LookUsesSystemTheme())
        dc->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    else
        CUIButton::PaintBackground(dc, rect);
}

void CUIColorButton::PaintBorder(CDC* dc, CRect& rect, UINT itemState)
{
    const BOOL disabled = (itemState & ODS_DISABLED) != 0;
    // Read by the push button's hover tracking and focus frame.
    m_themeDrawn = AreThemedButtonsEnabled() &&
                   GetVisualManager()->PaintThemedDropBorder(dc, rect, disabled, FALSE, TRUE, FALSE, FALSE, this);
    if (m_themeDrawn)
    {
        // Both branches take 2 pixels off each side, so the content keeps its place whichever one
        // draws.
        rect.DeflateRect(2, 2);
        return;
    }
    const CGlobalUIData& d = GetGlobalData();
    dc->Draw3dRect(rect, d.colorButtonDarkShadow, d.colorButtonHighlight);
    rect.DeflateRect(1, 1);
    if (borderStyle == Border3D || hot)
        dc->Draw3dRect(rect, d.colorButtonShadow, d.colorButtonLight);
    // Deflated even when the inner edge is not drawn; otherwise the content would shift as the
    // mouse enters and leaves.
    rect.DeflateRect(1, 1);
}

void CUIColorButton::PaintFocusFrame(CDC* dc, CRect rect)
{
    rect.right -= ArrowStripWidth();
    CUIButton::PaintFocusFrame(dc, rect);
}

void CUIColorButton::PaintContent(CDC* dc, const CRect& rect, UINT itemState)
{
    const CGlobalUIData& d = GetGlobalData();
    if (m_palette.m_hObject == nullptr)
        RebuildPalette();
    CPalette* oldPalette = dc->SelectPalette(&m_palette, FALSE);
    dc->RealizePalette();

    const BOOL disabled = (itemState & ODS_DISABLED) != 0;
    // Both colours may be -1; the swatch then shows only its two edges.
    const COLORREF shown = m_color == kNoColor ? m_colorAutomatic : m_color;
    const BOOL withLabel = m_color == kNoColor && !m_strAutomatic.IsEmpty();
    ColorButtonFaceRects face = ComputeColorButtonFaceRects(rect, CMenuGlyphs::GetSize().cx, withLabel);

    if (withLabel)
    {
        const HFONT oldFont = ChooseFontForDC(dc);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(d.colorButtonText);
        dc->DrawText(m_strAutomatic, m_strAutomatic.GetLength(), &face.label, kLabelFlags);
        ::SelectObject(dc->GetSafeHdc(), oldFont);
    }

    CRect swatch = face.swatch;
    // The margin of 2 and the two edges leave the fill 4 pixels inside the face: a swatch 20 high
    // has a fill 12 high.
    swatch.DeflateRect(2, 2);
    dc->Draw3dRect(swatch, d.colorButtonHighlight, d.colorButtonHighlight);
    swatch.DeflateRect(1, 1);
    dc->Draw3dRect(swatch, d.colorButtonDarkShadow, d.colorButtonDarkShadow);
    swatch.DeflateRect(1, 1);
    if (shown != kNoColor && !disabled && !swatch.IsRectEmpty())
    {
        COLORREF fill = shown;
        // PALETTEINDEX refers to the palette selected in the device context, which is why
        // m_palette is selected before this.
        if (d.bitsPerPixel == 8)
            fill = PALETTEINDEX(::GetNearestPaletteIndex(static_cast<HPALETTE>(m_palette.m_hObject), shown));
        CBrush brush(fill);
        dc->FillRect(swatch, &brush);
    }

    CRect arrow = face.arrow;
    arrow.DeflateRect(2, 2);
    const BOOL open = m_pPopup != nullptr;
    BOOL themed = FALSE;
    // An open popup keeps the arrow looking pressed after the button itself has been released.
    if (AreThemedButtonsEnabled())
        themed = GetVisualManager()->PaintThemedDropButton(dc, arrow, disabled, open || pushed, hot, FALSE, FALSE,
                                                           this);
    if (!themed)
    {
        dc->FillSolidRect(arrow, d.colorButtonFace);
        const CSize glyph = CMenuGlyphs::GetSize();
        const CPoint at(arrow.left + (arrow.Width() - glyph.cx) / 2, arrow.top + (arrow.Height() - glyph.cy) / 2);
        CMenuGlyphs::Draw(dc, CMenuGlyphs::TriangleDownWide, at, disabled ? CMenuGlyphs::Gray : CMenuGlyphs::Black);
        dc->Draw3dRect(arrow, d.colorButtonLight, d.colorButtonDarkShadow);
        arrow.DeflateRect(1, 1);
        dc->Draw3dRect(arrow, d.colorButtonHighlight, d.colorButtonShadow);
    }

    if (oldPalette != nullptr)
        dc->SelectPalette(oldPalette, FALSE);
}
