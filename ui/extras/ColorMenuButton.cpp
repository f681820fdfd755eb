/*
 * Gives a command button a current colour, painted as a strip under its image, and builds the
 * popup from which another colour is picked. m_color is the central state; while it is kNoColor,
 * m_colorAutomatic is painted instead. The Enable methods decide which sections the next popup
 * gets, and NewPopupMenu reads them after asking the frame for document colours. SetColor passes a
 * new colour on to the buttons and colour bars of the same command id. AssignFrom and ArchiveState
 * carry the settings to copies and archives, but only AssignFrom carries the colour itself.
 */
#include "ui/extras/ColorMenuButton.h"

#include "framework/Archive.h"
#include "framework/CommonDialogs.h"
#include "framework/Frame.h"
#include "ui/extras/ColorBar.h"
#include "ui/extras/ColorPopup.h"
#include "ui/extras/ColorsDialog.h"
#include "ui/extras/DropDownBody.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManagerXP.h"

IMPLEMENT_SERIAL(CUIColorMenuButton, CUIToolbarMenuButton, 1)

namespace {

// All bits set, which no RGB() value can equal because RGB() leaves the top byte zero.
const COLORREF kNoColor = static_cast<COLORREF>(-1);

}  // namespace

// The result depends on `in` alone. For a small-icon button (0, 0, 36, 22) with a 16x15 image, an
// arrow and a glyph width of 9 on a horizontal bar, the right edge drops by 13 to 23, the rows run
// from 14 to 19, and the deflation leaves (4, 14, 19, 19).
CRect ColorMenuButtonStrip(const ColorStripInput& in)
{
    const int h = in.largeIcons && !in.inMenu ? 10 : 5;
    CRect strip;
    if (in.inMenu)
    {
        // In a menu the strip lines up with the image and is measured up from the bottom of the
        // row: (0, 0, 100, 22) with a margin of 2 and a 16-pixel image gives (3, 15, 19, 20).
        strip.left = in.button.left + in.menuImageMargin + 1;
        strip.right = strip.left + in.imageSize.cx;
        strip.bottom = in.button.bottom - 2;
        strip.top = strip.bottom - h;
        return strip;
    }
    strip.left = in.button.left;
    strip.right = in.button.right;
    // Keeps the colour clear of the arrow. A glyph width of 9 takes 13 pixels, or 22 with large
    // icons; a vertical bar reserves nothing.
    if (in.dropDownArrow && in.horizontalBar)
        strip.right -= in.menuGlyphWidth * (in.largeIcons ? 2 : 1) + 4;
    strip.top = in.button.top + in.imageSize.cy - 1;
    strip.bottom = strip.top + h;
    strip.DeflateRect(4, 0);
    if (!in.horizontalBar)
        strip.OffsetRect(-1, 3);
    if (in.pushedInBaseLook)
        strip.OffsetRect(1, 1);
    return strip;
}

// The static registers the string once and later calls reuse the number. Windows gives the same
// number to whoever registers the same string in the session, so a frame can recognise the message
// by its name alone.
UINT CUIColorMenuButton::GetDocumentColorsMessage()
{
    static const UINT message = ::RegisterWindowMessageA("UITOOLBAR__GETDOCUMENTCOLORS");
    return message;
}

CUIColorMenuButton::CUIColorMenuButton()
    : m_color(kNoColor), m_colorAutomatic(0), m_nColumns(-1), m_nColumnsDockVert(-1), m_nRowsDockHorz(-1),
      m_bAutomaticButton(FALSE), m_bMoreColorsButton(FALSE), m_bDocColors(FALSE), m_bStdColorDialog(FALSE)
{
    GetDocumentColorsMessage();
}

CUIColorMenuButton::CUIColorMenuButton(UINT commandId, LPCSTR text, CPalette* palette) : CUIColorMenuButton()
{
    m_nID = commandId;
    m_strText = text != nullptr ? text : "";
    // Without a palette the colours stay empty: the popup's bar then takes
    // the default palette's twenty.
    if (palette != nullptr)
        CUIColorBar::FillColorsFromPalette(palette, m_colors);
}

CUIColorMenuButton::~CUIColorMenuButton() = default;

// The colour is stored even when the section is turned off, and it still matters then: Paint falls
// back to it while m_color is kNoColor.
void CUIColorMenuButton::EnableAutomaticButton(LPCSTR label, COLORREF automaticColor, BOOL enable)
{
    m_bAutomaticButton = enable;
    m_strAutomatic = label != nullptr ? label : "";
    m_colorAutomatic = automaticColor;
}

// A null label becomes an empty string. The flag, not the label, decides what the popup is given:
// NewPopupMenu passes null only when the flag is off.
void CUIColorMenuButton::EnableMoreColorsButton(LPCSTR label, BOOL enable)
{
    m_bMoreColorsButton = enable;
    m_strMoreColors = label != nullptr ? label : "";
}

void CUIColorMenuButton::EnableDocumentColors(LPCSTR caption, BOOL enable)
{
    m_bDocColors = enable;
    m_strDocColors = caption != nullptr ? caption : "";
}

// Without a parent window the colour is only stored; with one, the button is repainted before the
// call goes on.
void CUIColorMenuButton::SetColor(COLORREF color, BOOL notify)
{
    m_color = color;
    if (m_parentBar != nullptr && m_parentBar->GetSafeHwnd() != nullptr)
    {
        m_parentBar->InvalidateRect(&m_rect);
        m_parentBar->UpdateWindow();
    }
    // The calls made on twins below pass FALSE and stop here. With TRUE, twins would keep
    // notifying each other without end.
    if (!notify)
        return;
    for (CUIColorMenuButton* twin : CommandTwins<CUIColorMenuButton>(m_nID, this))
        twin->SetColor(color, FALSE);
    // Colour bars are toolbars themselves, so they are found by type and matched on their own
    // command id.
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars())
        if (CUIColorBar* colorBar = dynamic_cast<CUIColorBar*>(bar))
            if (colorBar->m_nCommandID == m_nID)
                colorBar->MarkSelectedColor(color);
}

// `chosen` is written only after IDOK, so the caller's value survives a cancel. m_color is not
// touched here; storing the result is left to the caller.
BOOL CUIColorMenuButton::OpenColorDialog(COLORREF initial, COLORREF& chosen)
{
    CWnd* parent = m_parentBar;
    if (m_bStdColorDialog)
    {
        CColorDialog dialog(initial, CC_FULLOPEN | CC_ANYCOLOR, parent);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        chosen = dialog.GetColor();
        return TRUE;
    }
    CColorsDialog dialog(initial, 0, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.GetColor();
    return TRUE;
}

// TRUE means that the question was sent, not that it was answered: `out` may still be empty.
BOOL CUIColorMenuButton::RequestDocumentColors(CList<COLORREF, COLORREF>& out) const
{
    if (!m_bDocColors || m_parentBar == nullptr || m_parentBar->GetSafeHwnd() == nullptr)
        return FALSE;
    if (dynamic_cast<CUIToolBar*>(m_parentBar) == nullptr)
        return FALSE;
    CWnd* frame = m_parentBar->GetTopLevelFrame();
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr)
        return FALSE;
    ::SendMessageA(frame->GetSafeHwnd(), GetDocumentColorsMessage(), m_nID, reinterpret_cast<LPARAM>(&out));
    // SendMessage returns only after the frame has handled the message, which is what allows the
    // address of a caller's local list to be passed.
    return TRUE;
}

// A new popup is built from the current settings on each call, so later changes to them show at
// the next drop-down. If no document colours are requested, the list is simply empty.
CUIPopupMenu* CUIColorMenuButton::NewPopupMenu()
{
    CList<COLORREF, COLORREF> documents(10);
    RequestDocumentColors(documents);
    CColorPopup* popup = new CColorPopup(m_colors, m_color, m_bAutomaticButton ? (LPCSTR)m_strAutomatic : nullptr,
                                         m_bMoreColorsButton ? (LPCSTR)m_strMoreColors : nullptr,
                                         m_bDocColors ? (LPCSTR)m_strDocColors : nullptr, documents, m_nColumns,
                                         m_nRowsDockHorz, m_nColumnsDockVert, m_colorAutomatic, m_nID, nullptr);
    popup->m_bar.m_bStdColorDialog = m_bStdColorDialog;
    popup->m_bEnabledInCustomizeMode = FALSE;
    return popup;
}

void CUIColorMenuButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarMenuButton::AttachToToolbar(parent);
    AttachDropDownItem(this, parent);
}

// The base class paints while the id is 0. The id has to be back before returning, because
// SetColor and ArchiveState find the twins by it.
int CUIColorMenuButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    const UINT id = m_nID;
    m_nID = 0;
    const int width = CUIToolbarMenuButton::PaintInCommandList(dc, rect, selected);
    m_nID = id;
    return width;
}

void CUIColorMenuButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                               BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    CUIToolbarMenuButton::Paint(dc, rect, strip, horizontal, customizeMode, highlighted, drawBorder, grayDisabled);
    if (!m_showImage || GetImage() < 0 || strip == nullptr)
        return;
    const CGlobalUIData& g = GetGlobalData();
    CPalette* oldPalette = nullptr;
    // An 8-bit display needs a logical palette for the button's colours; it is made once and kept
    // for later paints. On other depths it is deleted, so a return to 8 bits builds a new one from
    // m_colors.
    if (g.bitsPerPixel == 8)
    {
        if (m_palette.m_hObject == nullptr)
            CUIColorBar::CreatePaletteOfColors(&m_palette, m_colors);
        oldPalette = dc->SelectPalette(&m_palette, FALSE);
        dc->RealizePalette();
    }
    else
    {
        m_palette.DeleteObject();
    }
    CUIVisualManager* look = CUIVisualManager::GetCurrent();
    CUIToolBar* bar = dynamic_cast<CUIToolBar*>(m_parentBar);
    ColorStripInput in;
    in.button = rect;
    // The strip is placed in the rectangle without the look's extra size. An extra of 6 by 6 takes
    // 6 / 2 + 1 = 4 pixels off each side; a look without extra size changes nothing.
    if (look != nullptr && bar != nullptr && bar->UsesButtonExtraSize())
    {
        const CSize extra = look->GetButtonExtraSize();
        if (extra.cx != 0 || extra.cy != 0)
            in.button.DeflateRect(extra.cx / 2 + 1, extra.cy / 2 + 1);
    }
    in.imageSize = m_menuMode ? CUIToolBar::GetMenuImageSize() : CUIToolBar::GetImageSize();
    in.menuImageMargin = look != nullptr ? look->GetMenuImageMargin() : 0;
    in.menuGlyphWidth = CMenuGlyphs::GetSize().cx;
    in.inMenu = m_menuMode;
    in.largeIcons = CUIToolBar::IsLargeIcons();
    in.dropDownArrow = m_arrow;
    in.horizontalBar = horizontal;
    const BOOL xpFamily = look != nullptr && look->IsKindOf(RUNTIME_CLASS(CUIVisualManagerXP));
    const BOOL down = (m_nStyle & (UITB_CHECKED | UITB_PRESSED)) || (m_popup != nullptr && !m_clickedOnArrow);
    // Comparing the runtime class exactly leaves out derived looks, which IsKindOf would accept.
    in.pushedInBaseLook = down && look != nullptr && !xpFamily && look->GetRuntimeClass() == RUNTIME_CLASS(CUIVisualManager);
    CRect stripRect = ColorMenuButtonStrip(in);
    const BOOL disabled = (m_nStyle & UITB_DISABLED) != 0;
    // Under the XP looks a highlighted strip seems raised: the shadow stays in place and the strip
    // moves one pixel up and left.
    if (highlighted && !customizeMode && xpFamily && !down && !disabled)
    {
        dc->FillSolidRect(&stripRect, g.colorBarShadow);
        stripRect.OffsetRect(-1, -1);
    }
    // kNoColor has to be replaced before it is split into bytes, or it would paint as white.
    const COLORREF color = disabled ? g.colorBarShadow : (m_color == kNoColor ? m_colorAutomatic : m_color);
    dc->FillSolidRect(&stripRect, PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
    if (look != nullptr && !xpFamily && look->GetRuntimeClass() == RUNTIME_CLASS(CUIVisualManager))
        dc->Draw3dRect(&stripRect, g.colorButtonShadow, g.colorButtonLight);
    else if (xpFamily && color == g.colorBarFace)
        dc->Draw3dRect(&stripRect, g.colorButtonDarkShadow, g.colorButtonDarkShadow);
    // m_palette must not stay selected in the caller's DC, since a later paint may delete it.
    if (oldPalette != nullptr)
        dc->SelectPalette(oldPalette, FALSE);
}

// A source of another class supplies only what the base class copies. m_palette is left out, as
// Paint makes it when needed.
void CUIColorMenuButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarMenuButton::AssignFrom(source);
    const CUIColorMenuButton* other = dynamic_cast<const CUIColorMenuButton*>(&source);
    if (other == nullptr)
        return;
    m_color = other->m_color;
    m_colors.Copy(other->m_colors);
    m_bAutomaticButton = other->m_bAutomaticButton;
    m_colorAutomatic = other->m_colorAutomatic;
    m_bMoreColorsButton = other->m_bMoreColorsButton;
    m_bDocColors = other->m_bDocColors;
    m_strAutomatic = other->m_strAutomatic;
    m_strMoreColors = other->m_strMoreColors;
    m_strDocColors = other->m_strDocColors;
    m_nColumns = other->m_nColumns;
    m_nColumnsDockVert = other->m_nColumnsDockVert;
    m_nRowsDockHorz = other->m_nRowsDockHorz;
    m_bStdColorDialog = other->m_bStdColorDialog;
}

// The archive holds no field names, so both branches must list the fields in the same order and
// with matching types. A new field has to be added at the same place in each.
void CUIColorMenuButton::ArchiveState(CArchive& ar)
{
    CUIToolbarMenuButton::ArchiveState(ar);
    if (ar.IsLoading())
    {
        // Reading into locals means that this class's own fields change only after the last read
        // has returned.
        CArray<COLORREF, COLORREF> colors;
        LoadColorArray(ar, colors);
        int columns = 0, columnsVert = 0, rowsHorz = 0, automaticButton = 0, moreButton = 0, docColors = 0;
        int stdDialog = 0;
        UINT automatic = 0;
        CString automaticLabel, moreLabel, docLabel;
        ar >> columns >> columnsVert >> rowsHorz >> automaticButton >> moreButton >> docColors >> automaticLabel >>
            moreLabel >> docLabel >> automatic >> stdDialog;
        m_colors.Copy(colors);
        m_nColumns = columns;
        m_nColumnsDockVert = columnsVert;
        m_nRowsDockHorz = rowsHorz;
        m_bAutomaticButton = automaticButton;
        m_bMoreColorsButton = moreButton;
        m_bDocColors = docColors;
        m_strAutomatic = automaticLabel;
        m_strMoreColors = moreLabel;
        m_strDocColors = docLabel;
        m_colorAutomatic = automatic;
        m_bStdColorDialog = stdDialog;
        // The colour itself is not stored: a twin of the same command that
        // shows one lends it (the last found wins).
        for (CUIColorMenuButton* twin : CommandTwins<CUIColorMenuButton>(m_nID, this))
            if (twin->m_color != kNoColor)
                m_color = twin->m_color;
    }
    else
    {
        StoreColorArray(ar, m_colors);
        ar << m_nColumns << m_nColumnsDockVert << m_nRowsDockHorz << m_bAutomaticButton << m_bMoreColorsButton
           << m_bDocColors << m_strAutomatic << m_strMoreColors << m_strDocColors << static_cast<UINT>(m_colorAutomatic)
           << m_bStdColorDialog;
    }
}
