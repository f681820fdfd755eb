// CUIToolbarMenuButton painted as a row of a popup menu: image column,
// check mark or radio bullet, label, right-aligned shortcut and sub-menu
// arrow.
#include "ui/frame/MenuButton.h"

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MnemonicText.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

namespace {

// Returns -1 for other ids because 0 is a real glyph index (ArrowDown); the caller tests for >= 0.
int SystemGlyph(UINT id)
{
    switch (id) {
    case SC_MINIMIZE: return CMenuGlyphs::Minimize;
    case SC_MAXIMIZE: return CMenuGlyphs::Maximize;
    case SC_CLOSE: return CMenuGlyphs::Close;
    case SC_RESTORE: return CMenuGlyphs::Restore;
    default: return -1;
    }
}

// Centres the 9x9 glyph: in a square 20 pixels wide it starts (20 - 9) / 2 = 5 pixels in, and the
// odd pixel falls on the right.
void DrawGlyphIn(CDC* dc, int glyph, const CRect& rect, BOOL disabled)
{
    const CSize size = CMenuGlyphs::GetSize();
    CMenuGlyphs::Draw(dc, glyph, CPoint(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2),
                      disabled ? CMenuGlyphs::Gray : CMenuGlyphs::Black);
}

// Text drawn twice when embossed: once offset in the highlight colour, then
// in its own colour.
void DrawMenuText(CDC* dc, const CString& text, CRect rect, UINT format, BOOL emboss, COLORREF color)
{
    // The highlight copy goes first so that the text proper covers it except for the edge one
    // pixel down and right.
    if (emboss) {
        CRect shifted = rect;
        shifted.OffsetRect(1, 1);
        dc->SetTextColor(GetGlobalData().colorButtonHighlight);
        DrawMnemonicText(dc->GetSafeHdc(), text, shifted, format);
    }
    dc->SetTextColor(color);
    DrawMnemonicText(dc->GetSafeHdc(), text, rect, format);
}

} // namespace

// Image sources are tried in turn: the user tool's icon or the strip, then the tab list's window
// icon, then the frame's host; a later one runs only while imageDrawn is FALSE. The highlight band
// is painted after the image and before the text, which lies on top of it.
void CUIToolbarMenuButton::PaintAsMenuItem(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL customizeMode,
                                           BOOL highlighted, BOOL grayDisabled)
{
    CUIVisualManager* look = GetVisualManager();
    CGlobalUIData& data = GetGlobalData();
    CUIPopupMenuBar* bar = GetPopupBar();
    const CSize menuImage = CUIToolBar::GetMenuImageSize();

    // Images of a locked toolbar the menu borrows, drawn at the menu size.
    ImageStripDrawState sourceState;
    BOOL sourceDrawing = FALSE;
    CUIToolBar* source = bar ? bar->GetImagesSource() : nullptr;
    if (source && source->IsLocked()) {
        CUIImageStrip* own = &source->GetOwnStrip(CUIToolBar::stripMenu);
        if (own->GetCount() == 0)
            own = &source->GetOwnStrip(CUIToolBar::stripMain);
        // A successful BeginDraw replaces the caller's strip for the rest of the row and is paired
        // with the EndDraw on the last line; on failure the strip passed in stays in use.
        if (own->GetBitmap() && own->BeginDraw(sourceState, menuImage.cx, menuImage.cy, look->m_fadeInactiveImages)) {
            strip = own;
            sourceDrawing = TRUE;
        }
    }

    BOOL noImage = GetCommandImageMap()->IsTextOnly(m_nID) || m_nID == kHistoryBackCommand ||
                   m_nID == kHistoryForwardCommand;
    // While customising, the grey look tells that the item cannot be customised, whatever the
    // state of its command.
    const BOOL disabled = customizeMode ? !CanBeCustomized() : (m_nStyle & UITB_DISABLED) != 0;
    // An item whose sub-menu is open stays lit even when the caller passes no highlight.
    if (m_popup && !m_closing)
        highlighted = TRUE;
    CFont* oldFont = nullptr;
    // Bold is selected before SplitMenuLabel measures the text, so a default item is cut by its
    // bold width. A default command of 0 means there is none.
    if (bar && bar->GetDefaultCommand() != 0 && bar->GetDefaultCommand() == m_nID)
        oldFont = dc->SelectObject(&data.fontBold);

    const int margin = look->GetMenuImageMargin();
    // With margin 2, a 16 pixel image and rect.left 0 the column is 2..20, widened to 1..21 by
    // InflateRect. The image then starts at 1 + (20 - 16) / 2 = 3, the highlight band beside it at
    // 21 + 2 + 1 = 24 and the text at 21 + 2 + 5 = 28.
    CRect image(rect.left + margin, rect.top, rect.left + 2 * margin + menuImage.cx, rect.bottom);
    image.InflateRect(1, -1);

    int imageIndex = -1;
    if (!noImage) {
        if (m_userImageFlag)
            imageIndex = m_userImage;
        else
            imageIndex = m_image;
        if (imageIndex < 0 && m_userImage >= 0 && m_userImageFlag)
            imageIndex = m_userImage;
    }
    CUIImageStrip* drawStrip = strip;
    if (m_userImageFlag && !sourceDrawing)
        drawStrip = CUIToolBar::GetUserImages();
    const BOOL checked = (m_nStyle & UITB_CHECKED) != 0;
    BOOL imageDrawn = FALSE;
    CUIUserTool* tool = noImage ? nullptr : GetUserTool();
    if (tool != nullptr && tool->GetIcon() != nullptr) {
        tool->PaintIcon(dc, image);
        imageDrawn = TRUE;
    } else if (imageIndex >= 0 && drawStrip && drawStrip->GetBitmap()) {
        // A strip other than the one the bar prepared is prepared here.
        ImageStripDrawState userState;
        BOOL own = FALSE;
        if (drawStrip != strip)
            own = drawStrip->BeginDraw(userState, menuImage.cx, menuImage.cy, look->m_fadeInactiveImages);
        if (drawStrip == strip || own) {
            CPoint at(image.left + (image.Width() - menuImage.cx) / 2, image.top + (image.Height() - menuImage.cy) / 2);
            if (checked && !look->m_raisedHotImages)
                at.Offset(1, 1);
            // A raised image is drawn twice, the second copy one pixel up and left, so that the
            // first can show past its lower right edge.
            if (highlighted && !checked && !disabled && look->m_raisedHotImages) {
                drawStrip->DrawImage(dc, at.x, at.y, imageIndex, FALSE, FALSE, FALSE, TRUE, FALSE);
                at.Offset(-1, -1);
            }
            // A failed draw leaves imageDrawn FALSE, which lets the window icon and the frame's
            // host try next.
            imageDrawn = drawStrip->DrawImage(dc, at.x, at.y, imageIndex, FALSE, disabled && grayDisabled, FALSE,
                                              FALSE, !highlighted && look->m_fadeInactiveImages);
            if (own)
                drawStrip->EndDraw(userState);
        }
    }
    if (!imageDrawn && !noImage) {
        // A row of a tab strip's open-tabs list shows its window's icon.
        if (HICON icon = FindTabListMenuIcon(m_nID)) {
            const CSize size(data.smallIconWidth, data.smallIconHeight);
            imageDrawn = ::DrawIconEx(dc->GetSafeHdc(), image.left + (image.Width() - size.cx) / 2,
                                      image.top + (image.Height() - size.cy) / 2, icon, size.cx, size.cy, 0, nullptr,
                                      DI_NORMAL);
        }
    }
    if (!imageDrawn && !noImage) {
        CWnd* frame = TopLevelFrameOverride;
        if (!frame && m_parentBar)
            frame = m_parentBar->GetTopLevelFrame();
        if (!frame)
            frame = AfxGetMainWnd();
        // GetPopupMenuHost is a dynamic_cast, so a null frame or one that is no host simply leaves
        // the image undrawn.
        if (CUIPopupMenuHost* host = GetPopupMenuHost(frame))
            imageDrawn = host->OnDrawMenuImage(dc, this, image);
    }

    BOOL leftDrawn = imageDrawn;
    if (checked) {
        // Without an image the mark gets a filled square of its own; with one, the pressed border
        // around the image alone shows the checked state.
        if (!imageDrawn) {
            CRect square(rect.left, image.top + 1, image.right + 1, image.bottom - 1);
            dc->FillSolidRect(&square, data.colorButtonFace);
            DrawGlyphIn(dc, m_radio ? CMenuGlyphs::Bullet : CMenuGlyphs::Check, square, disabled);
            look->PaintToolbarButtonBorder(dc, this, square, ButtonStatePressed);
            leftDrawn = TRUE;
        } else {
            look->PaintToolbarButtonBorder(dc, this, image, ButtonStatePressed);
        }
    } else if (imageDrawn && highlighted && !disabled) {
        look->PaintToolbarButtonBorder(dc, this, image, ButtonStateHighlighted);
    }
    const int systemGlyph = imageDrawn ? -1 : SystemGlyph(m_nID);
    if (systemGlyph >= 0) {
        CRect square = image;
        square.DeflateRect(margin, margin);
        DrawGlyphIn(dc, systemGlyph, square, disabled);
        if (highlighted)
            look->PaintToolbarButtonBorder(dc, this, square, ButtonStateHighlighted);
        leftDrawn = TRUE;
    }

    CRect text(image.right + margin + 5, rect.top, rect.right, rect.bottom);
    COLORREF color;
    if (highlighted) {
        color = disabled ? data.colorButtonFace : data.colorHighlightText;
        // Beside a drawn image the band starts to its right, so that the image and its border stay
        // uncovered; otherwise it spans the image column too.
        CRect band(leftDrawn ? image.right + margin + 1 : image.left, image.top, rect.right - 1, image.bottom);
        look->PaintHighlightedMenuItem(dc, this, band, color);
    } else {
        color = disabled ? data.colorGrayText : data.colorButtonText;
    }

    CString label, shortcut;
    SplitMenuLabel(dc, text.Width(), &label, &shortcut);
    const BOOL emboss = disabled && !highlighted && look->m_embossDisabledImages;
    dc->SetBkMode(TRANSPARENT);
    DrawMenuText(dc, label, text, DT_SINGLELINE | DT_VCENTER, emboss, color);
    if (!shortcut.IsEmpty()) {
        CRect right = text;
        // The shortcut ends 9 + 3 = 12 pixels before the row's right edge, which keeps it clear of
        // the arrow column.
        right.right -= CMenuGlyphs::GetSize().cx + 3;
        DrawMenuText(dc, shortcut, right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT, emboss, color);
    }

    if (m_nID == (UINT)-1 || m_arrow || m_menuOnly) {
        const BOOL rtl = bar && (bar->GetExStyle() & WS_EX_LAYOUTRTL);
        // Marlett shows these digits as arrows: 4 points right, 3 left and 6 down. The previous
        // font goes back at once because it may be the bold one, which is undone separately below.
        CFont* before = dc->SelectObject(&data.fontMarlett);
        CRect row = rect;
        dc->SetTextColor(color);
        dc->DrawText(CString(m_arrowDown ? "6" : (rtl ? "3" : "4")), &row, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        dc->SelectObject(before);
    }

    if (oldFont)
        dc->SelectObject(oldFont);
    if (sourceDrawing)
        strip->EndDraw(sourceState);
}

void CUIToolbarMenuButton::SplitMenuLabel(CDC* dc, int width, CString* label, CString* shortcut) const
{
    *label = m_strText;
    shortcut->Empty();
    const int tab = label->Find('\t');
    if (tab >= 0) {
        *shortcut = label->Mid(tab + 1);
        *label = label->Left(tab);
    }
    if (!m_wholeText) {
        // The dots are measured together with the label so that the result fits width; at worst
        // the label shrinks to the dots alone.
        while (!label->IsEmpty() && dc->GetTextExtent(*label + "...").cx > width)
            *label = label->Left(label->GetLength() - 1);
        *label += "...";
    }
}
