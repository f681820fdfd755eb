// The caption bar: placement of its elements, painting through the look,
// and the button's hot, pressed and command handling.
#include "ui/extras/CaptionBar.h"

#include <algorithm>

#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUICaptionBar, CUIControlBar)

BEGIN_MESSAGE_MAP(CUICaptionBar, CUIControlBar)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

namespace {

// Stands for "no colour set". It can't clash with a real RGB value, whose high byte is zero.
const COLORREF kDefaultColor = (COLORREF)-1;

// Which side of `other` an element cut around it keeps: its left when the
// other is right-aligned, or centred while this one is left-aligned.
BOOL KeepsLeftSide(int otherAlign, int ownAlign)
{
    // In the remaining cases the part to the right is kept. This follows the order image, button,
    // text: a centred text beside a centred image keeps its right part, since it stands after the
    // image.
    return otherAlign == UICAPTION_ALIGN_RIGHT ||
           (otherAlign == UICAPTION_ALIGN_CENTER && ownAlign == UICAPTION_ALIGN_LEFT);
}

BOOL IsKnownAlignment(int align)
{
    // LayoutCaptionBar() stops early on any other value for the button or the text.
    return align == UICAPTION_ALIGN_LEFT || align == UICAPTION_ALIGN_RIGHT || align == UICAPTION_ALIGN_CENTER;
}

// The size of the icon's colour bitmap (0 x 0 for a monochrome icon).
CSize IconSize(HICON icon)
{
    ICONINFO info = {};
    if (icon == nullptr || !::GetIconInfo(icon, &info))
        return CSize(0, 0);
    CSize size(0, 0);
    BITMAP bitmap = {};
    // GetIconInfo() hands out new bitmaps, so both must be deleted below, whether or not the size
    // could be read. This runs at each layout, and a leak would add up quickly.
    if (info.hbmColor != nullptr && ::GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap) != 0)
        size = CSize(bitmap.bmWidth, bitmap.bmHeight);
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    return size;
}

// A screen DC with a font selected, released on every path.
class ScreenFontDC
{
public:
    explicit ScreenFontDC(HFONT font) : m_dc(::GetDC(nullptr))
    {
        if (m_dc != nullptr)
            m_old = ::SelectObject(m_dc, font);
    }
    ~ScreenFontDC()
    {
        // The old font goes back before the DC is released, since a font still selected into a DC
        // can't be deleted by its owner.
        if (m_dc == nullptr)
            return;
        ::SelectObject(m_dc, m_old);
        ::ReleaseDC(nullptr, m_dc);
    }
    // A copy would release the same DC twice.
    ScreenFontDC(const ScreenFontDC&) = delete;
    ScreenFontDC& operator=(const ScreenFontDC&) = delete;

    HDC Get() const { return m_dc; }
    // One line as DrawText measures it (0 x 0 without a DC).
    CSize Measure(const CString& text) const
    {
        CRect rect(0, 0, 0, 0);
        // DT_CALCRECT only sizes the rectangle; nothing is drawn on the screen.
        if (m_dc != nullptr && !text.IsEmpty())
            AfxDrawText(m_dc, text, text.GetLength(), &rect, DT_SINGLELINE | DT_CALCRECT);
        return rect.Size();
    }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

// ---- Pure placement ----

void CUICaptionBar::CutAroundElement(CRect& element, CRect other, int spacing, BOOL keepLeft)
{
    // Nothing is cut from an empty element, and an element with nothing
    // left of it takes nothing from others.
    if (element.left >= element.right || other.left >= other.right)
        return;
    // The gap becomes part of the obstacle: 80 to 120 with spacing 4 blocks 76 to 124. An element
    // from 0 to 200 around it then keeps 0 to 76 on the left or 124 to 200 on the right. Vertical
    // positions play no part in the cut.
    other.InflateRect(spacing, spacing);
    const BOOL leftInside = element.left >= other.left && element.left <= other.right;
    const BOOL rightInside = element.right >= other.left && element.right <= other.right;
    // Wholly covered: the element becomes zero wide, which the painting methods take as nothing to
    // draw.
    if (leftInside && rightInside) {
        element.right = element.left;
        return;
    }
    if (leftInside)
        element.left = other.right;
    else if (rightInside)
        element.right = other.left;
    else if (element.left < other.left && element.right > other.right) {
        if (keepLeft)
            element.right = other.left;
        else
            element.left = other.right;
    }
    // An element left on the side it must not use is emptied. With keepLeft, 100 to 200 against
    // the blocked 76 to 124 is first cut to 124 to 200, which lies to the right, so nothing
    // remains. An element that never touched the obstacle is tested in the same way.
    const BOOL wrongSide = keepLeft ? element.left >= other.right : element.right <= other.left;
    if (wrongSide)
        element.right = element.left;
}

void CUICaptionBar::ClampToClient(CRect& element, const CRect& bounds, BOOL keepWidth)
{
    // With keepWidth the element is moved into the bounds; without it the part outside is cut off.
    if (element.left < bounds.left) {
        const int shift = bounds.left - element.left;
        element.left = bounds.left;
        if (keepWidth)
            element.right += shift;
    }
    // The right edge is handled last, so it wins when a kept width doesn't fit. For bounds 0 to
    // 50, an element from -10 to 70 moves to 0 to 80 and then to -30 to 50.
    if (element.right > bounds.right) {
        const int shift = element.right - bounds.right;
        element.right = bounds.right;
        if (keepWidth)
            element.left -= shift;
    }
    // An element wholly outside would end up reversed: 120 to 150 in bounds 0 to 100 gets the
    // right edge 100, which is put back to 120 to give zero width.
    if (element.right < element.left)
        element.right = element.left;
}

int CalcCaptionBarHeight(int fixedHeight, int borderSize, int margin, int imageHeight, int textHeight)
{
    // -1 asks for a calculated height; other values are used as they are, whatever the content
    // needs.
    if (fixedHeight != -1)
        return fixedHeight;
    // Text gets two pixels more than its font height. With border 4, margin 4, a 16-pixel image
    // and 16-pixel text the height is 4 + 8 + 18 = 30.
    return borderSize + 2 * margin + std::max(imageHeight, textHeight + 2);
}

void LayoutCaptionBar(const CaptionBarLayoutInput& in, CaptionBarLayout& out)
{
    const CRect& client = in.client;
    // An early return leaves the rectangles in out as the caller set them, so out must come in
    // with usable values. Here a bar without a client area keeps its last layout.
    if (client.IsRectEmpty())
        return;
    const int spacing = in.spacing;
    // The room inside the margins, for the text and the image.
    const CRect inner(client.left + in.margin, client.top, client.right - in.margin, client.bottom);
    const int middleY = (client.top + client.bottom) / 2;
    // left and right bound the room still free. Each side-aligned image or button takes its width
    // and a gap from its side, so the image, placed first, is outermost and the text comes last.
    int left = inner.left;
    int right = inner.right;
    BOOL leftTaken = FALSE;
    BOOL rightTaken = FALSE;

    if (in.hasImage) {
        // An image lower than the client is centred: in a client 30 high, a 16-pixel one starts at
        // 15 - 8 = 7. A taller one starts at the margin.
        const int top = in.imageSize.cy < client.Height() ? middleY - in.imageSize.cy / 2 : client.top + in.margin;
        out.image.top = top;
        out.image.bottom = in.stretchImage ? client.bottom - in.margin : top + in.imageSize.cy;
        if (in.imageAlign == UICAPTION_ALIGN_LEFT) {
            out.image.left = left;
            out.image.right = left + in.imageSize.cx;
            left = out.image.right + spacing;
            leftTaken = TRUE;
        } else if (in.imageAlign == UICAPTION_ALIGN_RIGHT) {
            out.image.right = right;
            out.image.left = right - in.imageSize.cx;
            right = out.image.left - spacing;
            rightTaken = TRUE;
        }
    } else {
        out.image.SetRectEmpty();
    }

    // The label has the spacing on both sides: a label of 50 with spacing 4 needs 58, plus the
    // arrow's width if there is one. PaintButton() takes off the same amounts.
    const int buttonWidth =
        in.buttonLabelWidth + 2 * spacing + (in.buttonHasArrow ? kCaptionButtonArrowWidth : 0);
    if (in.hasButton) {
        // Stops the whole layout: the button, the text and the later cutting keep or miss their
        // results, while the image has already been placed.
        if (!IsKnownAlignment(in.buttonAlign))
            return;
        out.button.top = client.top;
        out.button.bottom = client.bottom;
        if (in.buttonAlign == UICAPTION_ALIGN_LEFT) {
            // A button first at its side sits on the client's edge itself.
            out.button.left = leftTaken ? left : client.left;
            out.button.right = out.button.left + buttonWidth;
            left = out.button.right + spacing;
            leftTaken = TRUE;
        } else if (in.buttonAlign == UICAPTION_ALIGN_RIGHT) {
            // As on the left, a first button reaches the client's edge and ignores the margin;
            // after an image it follows the free room.
            out.button.right = rightTaken ? right : client.right;
            out.button.left = out.button.right - buttonWidth;
            right = out.button.left - spacing;
            rightTaken = TRUE;
        }
    } else {
        out.button.SetRectEmpty();
    }

    if (in.hasText) {
        if (!IsKnownAlignment(in.textAlign))
            return;
        out.text.top = middleY - in.textSize.cy / 2;
        out.text.bottom = out.text.top + in.textSize.cy;
        if (in.textAlign == UICAPTION_ALIGN_LEFT) {
            out.text.left = left;
            out.text.right = left + in.textSize.cx;
        } else if (in.textAlign == UICAPTION_ALIGN_RIGHT) {
            out.text.right = right;
            out.text.left = right - in.textSize.cx;
        }
        // Centred text has no horizontal position yet and is limited further down.
        if (in.textAlign != UICAPTION_ALIGN_CENTER)
            CUICaptionBar::ClampToClient(out.text, inner, FALSE);
        // text is the full position; textDraw is the copy that gets cut around the image and the
        // button and is then painted.
        out.textDraw = out.text;
    } else {
        out.text.SetRectEmpty();
        out.textDraw.SetRectEmpty();
    }

    // The centred elements side by side, image, button, text.
    const BOOL imageCentred = in.hasImage && in.imageAlign == UICAPTION_ALIGN_CENTER;
    const BOOL buttonCentred = in.hasButton && in.buttonAlign == UICAPTION_ALIGN_CENTER;
    const BOOL textCentred = in.hasText && in.textAlign == UICAPTION_ALIGN_CENTER;
    // Starts at the client's middle and goes back by half of each centred width; the gaps are not
    // counted. In a client 400 wide, an image of 32 and a text of 100 give x = 200 - 16 - 50 =
    // 134, so the image spans 134 to 166 and, with spacing 4, the text 170 to 270.
    int x = client.left + client.Width() / 2;
    if (imageCentred)
        x -= in.imageSize.cx / 2;
    if (buttonCentred)
        x -= buttonWidth / 2;
    if (textCentred)
        x -= in.textSize.cx / 2;
    if (imageCentred) {
        out.image.left = x;
        out.image.right = x + in.imageSize.cx;
        x = out.image.right + spacing;
    }
    if (buttonCentred) {
        out.button.left = x;
        out.button.right = x + buttonWidth;
        x = out.button.right + spacing;
    }
    if (textCentred) {
        out.text.left = x;
        out.text.right = x + in.textSize.cx;
        // A centred text too wide for the bar is shortened to the inner room before the cutting
        // below.
        CUICaptionBar::ClampToClient(out.text, inner, FALSE);
        out.textDraw = out.text;
    }

    // A stretched image may be cut, any other keeps its size.
    if (in.hasImage)
        CUICaptionBar::ClampToClient(out.image, inner, !in.stretchImage);

    // When room is short the image wins over the button and both win over the text. The cuts must
    // run in this order, since the text is cut around the button's final rectangle.
    if (in.hasButton) {
        if (in.hasImage)
            CUICaptionBar::CutAroundElement(out.button, out.image, spacing,
                                            KeepsLeftSide(in.imageAlign, in.buttonAlign));
        // The button is limited to the client and not to the inner room, because it may sit on the
        // very edge.
        CUICaptionBar::ClampToClient(out.button, client, FALSE);
    }
    if (in.hasText) {
        if (in.hasImage)
            CUICaptionBar::CutAroundElement(out.textDraw, out.image, spacing,
                                            KeepsLeftSide(in.imageAlign, in.textAlign));
        if (in.hasButton)
            CUICaptionBar::CutAroundElement(out.textDraw, out.button, spacing,
                                            KeepsLeftSide(in.buttonAlign, in.textAlign));
    }
}

// ---- Construction and setters ----

CUICaptionBar::CUICaptionBar()
    : m_clrCaptionText(kDefaultColor), m_clrCaptionBack(kDefaultColor), m_clrCaptionBorder(kDefaultColor),
      m_captionIcon(nullptr), m_stretchImage(FALSE), m_imageAlign(UICAPTION_ALIGN_LEFT), m_imageRect(0, 0, 0, 0),
      m_captionFont(nullptr), m_textAlign(UICAPTION_ALIGN_LEFT), m_textRect(0, 0, 0, 0),
      m_textDrawRect(0, 0, 0, 0), m_buttonCommand(0), m_buttonAlign(UICAPTION_ALIGN_LEFT),
      m_buttonRect(0, 0, 0, 0), m_buttonPressed(FALSE), m_buttonHot(FALSE), m_trackingLeave(FALSE),
      m_buttonActive(TRUE), m_captionBorderSize(4), m_captionMargin(4), m_captionSpacing(4), m_fixedHeight(-1),
      m_barHeight(0), m_flatBorder(FALSE)
{
}

CUICaptionBar::~CUICaptionBar() = default;

BOOL CUICaptionBar::CreateBar(CWnd* pParent, DWORD style, UINT id)
{
    // The style is split: the bar bits go to the bar, the alignment bits also say where it may
    // dock, and the rest becomes the window style. The rectangle is empty because the frame's
    // layout sizes the bar later.
    SetBarStyle(style & CBRS_ALL & ~(DWORD)CBRS_FLOATING);
    SetEnabledAlignment(style & CBRS_ALIGN_ANY);
    return CUIControlBar::CreateBarEx(0, nullptr, style & ~(DWORD)CBRS_ALL, CRect(0, 0, 0, 0), pParent, id, 0);
}

void CUICaptionBar::ContentChanged()
{
    // Setters may be called before the window exists. They then just store their values, and the
    // first layout picks them up.
    if (m_hWnd == nullptr)
        return;
    AdjustLayout();
    Invalidate();
}

void CUICaptionBar::SetText(LPCSTR text, int align)
{
    m_captionText = text != nullptr ? text : "";
    m_textAlign = align;
    ContentChanged();
}

void CUICaptionBar::SetTextAlignment(int align)
{
    m_textAlign = align;
    ContentChanged();
}

void CUICaptionBar::SetIcon(HICON icon, int align)
{
    // Just the handle is kept and the bar doesn't destroy it, so the icon must stay valid while
    // the bar uses it.
    m_captionIcon = icon;
    m_imageAlign = align;
    ContentChanged();
}

BOOL CUICaptionBar::SetBitmap(HBITMAP bitmap, CSize imageSize, int align)
{
    // The old images go first, so a null bitmap simply removes the image and returns TRUE. If
    // adding fails, the result is FALSE and the bar is laid out without a strip image.
    m_captionImage.Clear();
    m_imageAlign = align;
    BOOL added = TRUE;
    if (bitmap != nullptr) {
        m_captionImage.SetImageSize(imageSize);
        added = m_captionImage.AddBitmap(bitmap) >= 0;
    }
    ContentChanged();
    return added;
}

void CUICaptionBar::SetImageAlignment(int align)
{
    m_imageAlign = align;
    ContentChanged();
}

void CUICaptionBar::SetStretchImage(BOOL stretch)
{
    m_stretchImage = stretch;
    ContentChanged();
}

void CUICaptionBar::SetButton(LPCSTR label, UINT command, BOOL dropDown, int align)
{
    // An empty label means no button: the layout reserves no room for it and the painting skips
    // it.
    m_buttonText = label != nullptr ? label : "";
    m_buttonCommand = command;
    m_buttonActive = dropDown;
    m_buttonAlign = align;
    // Hot and pressed belonged to the previous button. The next mouse move sets the hot state
    // again if the pointer is over the new one.
    m_buttonHot = FALSE;
    m_buttonPressed = FALSE;
    ContentChanged();
}

void CUICaptionBar::SetButtonAlignment(int align)
{
    m_buttonAlign = align;
    ContentChanged();
}

void CUICaptionBar::SetColors(COLORREF text, COLORREF back, COLORREF border)
{
    m_clrCaptionText = text;
    m_clrCaptionBack = back;
    m_clrCaptionBorder = border;
    // Colours don't change sizes, so a repaint is enough. It must include the non-client area,
    // where the border is drawn.
    RepaintWithBorders();
}

void CUICaptionBar::SetFlatBorder(BOOL flat)
{
    m_flatBorder = flat;
    RepaintWithBorders();
}

void CUICaptionBar::SetFixedHeight(int height)
{
    m_fixedHeight = height;
    ContentChanged();
}

void CUICaptionBar::SetMetrics(int borderSize, int margin, int spacing)
{
    m_captionBorderSize = borderSize;
    m_captionMargin = margin;
    m_captionSpacing = spacing;
    // The border is taken out in OnNcCalcSize(), which Windows runs again for an unchanged size
    // only when SWP_FRAMECHANGED is given.
    if (m_hWnd != nullptr)  // a new non-client area
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ContentChanged();
}

// ---- Layout ----

BOOL CUICaptionBar::HasImage() const
{
    return m_captionIcon != nullptr || m_captionImage.GetCount() > 0;
}

HFONT CUICaptionBar::CaptionFont() const
{
    // Without a font from WM_SETFONT the shared regular font is used, both for measuring and for
    // painting, so the two agree.
    return m_captionFont != nullptr ? m_captionFont : (HFONT)GetGlobalData().fontRegular.GetSafeHandle();
}

void CUICaptionBar::AdjustLayout()
{
    if (m_hWnd == nullptr)
        return;
    CFrameWnd* owner = GetOwnerFrame(this);
    // A changed text or image can change the bar's height, which the owner frame must make room
    // for.
    if (owner != nullptr && owner->GetSafeHwnd() != nullptr)
        owner->RecalcLayout(TRUE);
    // Needed even after the frame's layout: if the bar keeps its size no WM_SIZE arrives, yet a
    // new text or alignment still moves the elements.
    RecordCurrentPosition();
}

void CUICaptionBar::RecordCurrentPosition()
{
    const ScreenFontDC screen(CaptionFont());
    // Zeroed, so that without a DC the text height counts as 0 and the image or a fixed height
    // decides.
    TEXTMETRICA metrics = {};
    if (screen.Get() != nullptr)
        ::GetTextMetricsA(screen.Get(), &metrics);
    // The strip is asked first and the icon second, the same preference as in PaintImage(). The
    // two must agree, or an image would be drawn at the other's size.
    const CSize imageSize = m_captionImage.GetCount() > 0 ? m_captionImage.GetImageSize() : IconSize(m_captionIcon);
    m_barHeight = CalcCaptionBarHeight(m_fixedHeight, m_captionBorderSize, m_captionMargin, imageSize.cy,
                                       metrics.tmHeight);
    // The height above can be worked out without a window; the rectangles below need its client
    // area.
    if (m_hWnd == nullptr)
        return;

    CaptionBarLayoutInput input;
    GetClientRect(&input.client);
    input.margin = m_captionMargin;
    input.spacing = m_captionSpacing;
    input.hasImage = HasImage();
    input.imageSize = imageSize;
    input.stretchImage = m_stretchImage;
    input.imageAlign = m_imageAlign;
    input.hasButton = !m_buttonText.IsEmpty();
    input.buttonLabelWidth = screen.Measure(m_buttonText).cx;
    input.buttonHasArrow = ButtonHasArrow();
    input.buttonAlign = m_buttonAlign;
    input.hasText = !m_captionText.IsEmpty();
    input.textSize = screen.Measure(m_captionText);
    input.textAlign = m_textAlign;

    // Filled with the present rectangles, because LayoutCaptionBar() may return before it has set
    // them all.
    CaptionBarLayout layout;
    layout.image = m_imageRect;
    layout.button = m_buttonRect;
    layout.text = m_textRect;
    layout.textDraw = m_textDrawRect;
    LayoutCaptionBar(input, layout);
    m_imageRect = layout.image;
    m_buttonRect = layout.button;
    m_textRect = layout.text;
    m_textDrawRect = layout.textDraw;
}

CSize CUICaptionBar::CalcLayoutSize(BOOL, BOOL)
{
    // The height is worked out afresh, so the frame gets a value that fits the current content.
    // The width asks for as much as the frame has.
    RecordCurrentPosition();
    return CSize(32767, m_barHeight);
}

BOOL CUICaptionBar::ShowBarContextMenu(int, int)
{
    return FALSE;
}

// ---- Painting ----

void CUICaptionBar::PaintContent(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // Drawing goes to an offscreen buffer when double buffering is on, so the steps below don't
    // flicker.
    COffscreenDC buffer(pDC, client, CUIToolBar::s_doubleBuffer);
    CDC* dc = buffer.Target();
    HDC h = dc->GetSafeHdc();

    PaintBackground(dc, client);
    const COLORREF textColor =
        m_clrCaptionText != kDefaultColor ? m_clrCaptionText : GetVisualManager()->GetCaptionBarBackColor(this);
    const int oldMode = ::SetBkMode(h, TRANSPARENT);
    // Set before PaintButton(), which reads the text colour back from the DC for its arrow.
    const COLORREF oldColor = ::SetTextColor(h, textColor);
    const HGDIOBJ oldFont = ::SelectObject(h, CaptionFont());

    PaintButton(dc, m_buttonRect, m_buttonText, m_buttonActive);
    PaintText(dc, m_textDrawRect, m_captionText);
    PaintImage(dc, m_imageRect);

    ::SelectObject(h, oldFont);
    ::SetTextColor(h, oldColor);
    ::SetBkMode(h, oldMode);
}

void CUICaptionBar::PaintBackground(CDC* pDC, CRect rect)
{
    GetVisualManager()->PaintBarBackground(pDC, this, rect, rect, FALSE);
}

void CUICaptionBar::PaintBorder(CDC* pDC, CRect rect)
{
    // Wider than the window: the look's frame shows only above and below.
    rect.InflateRect(2, 0);
    GetVisualManager()->PaintCaptionBarButton(pDC, this, rect, m_clrCaptionBorder, m_flatBorder);
}

void CUICaptionBar::PaintText(CDC* pDC, CRect rect, const CString& text)
{
    // The layout gives the text zero width when the image or the button covers its place.
    if (text.IsEmpty() || rect.left >= rect.right)
        return;
    pDC->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CUICaptionBar::PaintImage(CDC* pDC, CRect rect)
{
    if (rect.IsRectEmpty())
        return;
    // A strip that holds images wins over the icon, as in the layout.
    if (m_captionImage.GetCount() <= 0) {
        if (m_captionIcon != nullptr)
            ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top, m_captionIcon, rect.Width(), rect.Height(), 0,
                         nullptr, DI_NORMAL);
        return;
    }
    ImageStripDrawState state;
    // The rectangle's size is passed rather than the image's own, since the layout may have
    // stretched it. EndDraw() is due only after BeginDraw() has succeeded.
    if (!m_captionImage.BeginDraw(state, rect.Width(), rect.Height()))
        return;
    m_captionImage.DrawImage(pDC, rect.left, rect.top, 0);
    m_captionImage.EndDraw(state);
}

void CUICaptionBar::PaintButton(CDC* pDC, CRect rect, const CString& label, BOOL active)
{
    if (label.IsEmpty() || rect.left >= rect.right)
        return;
    HDC h = pDC->GetSafeHdc();
    CRect labelRect = rect;
    // The label keeps the spacing on both sides that the layout added to the button's width, then
    // gives up room for the arrow.
    labelRect.DeflateRect(m_captionSpacing, 0);
    const BOOL arrow = active && m_buttonCommand != 0;
    if (arrow)
        labelRect.right -= kCaptionButtonArrowWidth;
    if (labelRect.right > labelRect.left)
        pDC->DrawText(label, &labelRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

    if (arrow) {
        const int c = labelRect.right + kCaptionButtonArrowWidth / 2;
        const int bottom = rect.bottom - m_captionMargin;
        // A triangle 6 wide and 3 high with its point down, near the button's lower edge. For a
        // bottom of 30 and margin 4 the base is at 20 and the point at 23.
        const POINT corners[3] = {{c - 3, bottom - 6}, {c + 3, bottom - 6}, {c, bottom - 3}};
        HBRUSH brush = ::CreateSolidBrush(::GetTextColor(h));
        const HGDIOBJ oldBrush = ::SelectObject(h, brush);
        // The null pen leaves out the outline, which would make the small triangle larger.
        const HGDIOBJ oldPen = ::SelectObject(h, ::GetStockObject(NULL_PEN));
        ::Polygon(h, corners, 3);
        ::SelectObject(h, oldPen);
        ::SelectObject(h, oldBrush);
        ::DeleteObject(brush);
    }

    const CGlobalUIData& d = GetGlobalData();
    // Pressed wins over hot. The swapped colours make the edge look sunken when pressed and raised
    // when hot.
    if (m_buttonPressed)
        pDC->Draw3dRect(&rect, d.colorBarDarkShadow, d.colorBarHighlight);
    else if (m_buttonHot)
        pDC->Draw3dRect(&rect, d.colorBarHighlight, d.colorBarDarkShadow);
}

void CUICaptionBar::RepaintWithBorders()
{
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void CUICaptionBar::RepaintButton()
{
    if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, &m_buttonRect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// ---- Messages ----

BOOL CUICaptionBar::OnEraseBkgnd(CDC*)
{
    // PaintContent() covers the whole client with the background, so erasing first would only
    // cause flicker.
    return TRUE;
}

void CUICaptionBar::OnSize(UINT nType, int cx, int cy)
{
    CUIControlBar::OnSize(nType, cx, cy);
    // CalcLayoutSize() worked with the client area of that moment; the elements are placed again
    // for the new size.
    RecordCurrentPosition();
    Invalidate();
}

void CUICaptionBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CUIControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    // The first rectangle comes in as the window's and goes out as its client area. The border is
    // taken off above and below, not at the sides.
    RECT& client = lpncsp->rgrc[0];
    client.top += m_captionBorderSize;
    client.bottom -= m_captionBorderSize;
    // In a window 6 high with border 4 the edges would cross, 4 against 2; the client is then made
    // empty instead of reversed.
    if (client.bottom < client.top)
        client.bottom = client.top;
}

void CUICaptionBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A window DC has its origin at the window's corner, so the client rectangle is turned from
    // screen to window coordinates. Excluding it keeps the border drawing off the content.
    client.OffsetRect(-window.left, -window.top);
    dc.ExcludeClipRect(&client);
    window.OffsetRect(-window.left, -window.top);

    // The two strips have the height that OnNcCalcSize() reserved, so the frame exactly fills the
    // space left for it.
    PaintBorder(&dc, CRect(0, window.bottom - m_captionBorderSize, window.right, window.bottom));
    PaintBorder(&dc, CRect(0, 0, window.right, m_captionBorderSize));
}

CWnd* CUICaptionBar::CommandTarget() const
{
    return GetOwner();
}

void CUICaptionBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CUIControlBar::OnMouseMove(nFlags, point);
    if (!ButtonHasArrow())
        return;
    const BOOL hot = m_buttonRect.PtInRect(point);
    // Repaints only when the pointer crosses the button's edge, not at each move.
    if (hot != m_buttonHot) {
        m_buttonHot = hot;
        // Coming back onto the button with the left key held shows it pressed again, but sends no
        // command.
        m_buttonPressed = hot && (nFlags & MK_LBUTTON) != 0;
        RepaintButton();
    }
    if (!m_trackingLeave) {
        // Windows sends WM_MOUSELEAVE once for each request. The flag avoids asking at each move,
        // and OnMouseLeave() clears it so that the next entry asks again.
        m_trackingLeave = TRUE;
        RequestMouseLeave(m_hWnd);
    }
}

void CUICaptionBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CUIControlBar::OnLButtonDown(nFlags, point);
    if (!ButtonHasArrow() || !m_buttonRect.PtInRect(point))
        return;
    // State and repaint come before the command, because SendMessage() returns only when the owner
    // has handled it, which may take as long as a menu stays open.
    m_buttonPressed = TRUE;
    RepaintButton();
    // The command goes out on the press: the button opens something, as a
    // drop-down does, rather than confirming on release.
    if (CWnd* target = CommandTarget())
        target->SendMessage(WM_COMMAND, MAKEWPARAM(m_buttonCommand, 0), 0);
}

void CUICaptionBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Releasing just ends the pressed look; the command already went out in OnLButtonDown().
    if (m_buttonPressed) {
        m_buttonPressed = FALSE;
        RepaintButton();
    }
    CUIControlBar::OnLButtonUp(nFlags, point);
}

void CUICaptionBar::OnMouseLeave()
{
    m_trackingLeave = FALSE;
    // Without this a pointer that leaves the bar quickly, with no further move inside it, would
    // leave the button drawn hot or pressed.
    if (m_buttonPressed || m_buttonHot) {
        m_buttonPressed = FALSE;
        m_buttonHot = FALSE;
        RepaintButton();
    }
}

void CUICaptionBar::OnRButtonUp(UINT, CPoint point)
{
    if (CUIToolBar::IsCustomizeMode()) {
        Default();
        return;
    }
    CWnd* target = CommandTarget();
    if (target == nullptr)
        return;
    CPoint screen = point;
    // The receiver gets screen coordinates packed into 16 bits each. They can be negative on a
    // second monitor, so it must read them as signed values.
    ClientToScreen(&screen);
    target->SendMessage(GetToolbarMessage(UITBM_POPUPMENU), (WPARAM)m_hWnd, MAKELPARAM(screen.x, screen.y));
}

LRESULT CUICaptionBar::OnSetFont(WPARAM wParam, LPARAM)
{
    // The handle is kept without a copy, so the font must outlive its use here; null goes back to
    // the shared font. A new font changes the text size, hence the layout.
    m_captionFont = (HFONT)wParam;
    AdjustLayout();
    return 0;
}

LRESULT CUICaptionBar::OnGetFont(WPARAM, LPARAM)
{
    // Null when no font was set, even though the bar then draws with the shared one.
    return (LRESULT)m_captionFont;
}
