/*
 * Draws and runs push buttons, check boxes and radio buttons as owner-drawn windows, so the check
 * state is kept here and not by the system. Taking the style records the kind of button and
 * replaces its type. Mouse messages then drive the pushed, clickedInside, hot and captured flags,
 * and painting reads these together with the check state to choose border, colours and image.
 * Layout is plain arithmetic on rectangles, shared in its margins by measuring and painting.
 * Clicks reach the parent as BN_CLICKED, sent either by the standard processing or directly.
 */
#include "ui/looks/Button.h"

#include <algorithm>
#include <vector>
#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/DialogMenuSupport.h"

IMPLEMENT_DYNCREATE(CUIButton, CButton)

BOOL CUIButton::s_themedButtons = FALSE;
// Tells a deliberate EnableThemedButtons call from the initial value: the first button to take its
// style turns themes on only if nobody has decided yet.
BOOL CUIButton::s_themedButtonsSet = FALSE;

namespace {

// Marks a colour as not set. No RGB() result can equal it, because RGB() leaves the top byte zero.
const COLORREF kNone = (COLORREF)-1;

// Single line, vertically centred, end ellipsis; plus the alignment.
const UINT kTextLeft = 0x8024;
const UINT kTextRight = 0x8026;
const UINT kTextCenter = 0x8025;

// Gives 0 by 0 when the icon cannot be read. For a monochrome icon a mask of 32 by 64 yields 32 by
// 32.
CSize IconSize(HICON icon)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return CSize(0, 0);
    BITMAP bm = {};
    CSize size(0, 0);
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof(bm), &bm)) {
        size = CSize(bm.bmWidth, bm.bmHeight);
    } else if (info.hbmMask && ::GetObjectA(info.hbmMask, sizeof(bm), &bm)) {
        // A monochrome icon's mask holds the AND and the XOR halves.
        size = CSize(bm.bmWidth, bm.bmHeight / 2);
    }
    // GetIconInfo creates both bitmaps for the caller, so they must be deleted here or each call
    // would leak GDI objects.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return size;
}

CSize BitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!::GetObjectA(bitmap, sizeof(bm), &bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

// The siblings of hWnd's dialog group, in z-order: from the WS_GROUP window
// at or before it up to the next WS_GROUP.
std::vector<HWND> DialogGroupOf(HWND hWnd)
{
    std::vector<HWND> group;
    HWND first = hWnd;
    // Walks back to the start of the group, or to the first sibling when no window before it has
    // WS_GROUP. With A (group), B, C, D (group), asking for C walks back to A and the loop below
    // collects A, B, C.
    while (!(::GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND previous = ::GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        first = previous;
    }
    for (HWND w = first; w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself and must not end its own group.
        if (w != first && (::GetWindowLongA(w, GWL_STYLE) & WS_GROUP))
            break;
        group.push_back(w);
    }
    return group;
}

// Gives null for anything but a radio button of this class with a permanent window object, so
// plain system buttons in the same group are passed over. The class check is what makes the cast
// valid.
CUIButton* RadioButtonOf(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr || !wnd->IsKindOf(RUNTIME_CLASS(CUIButton)))
        return nullptr;
    CUIButton* button = static_cast<CUIButton*>(wnd);
    return button->radioButton ? button : nullptr;
}

void DrawFirstImage(CDC* dc, CUIImageStrip& strip, CPoint at, BOOL grayed)
{
    ImageStripDrawState state;
    if (!strip.BeginDraw(state))
        return;
    strip.DrawImage(dc, at.x, at.y, 0, FALSE, grayed);
    strip.EndDraw(state);
}

} // namespace

// ---- Pure layout ----

ButtonContentRects ComputeButtonContentRects(const CRect& content, CSize image, BOOL hasCaption, BOOL imageOnTop,
                                             BOOL imageOnRight, int horzMargin, int vertMargin)
{
    // Both parts start as the whole area, so a caption alone or an image alone gets all of it.
    ButtonContentRects r;
    r.image = content;
    r.text = content;
    if (image.cx == 0) {
        r.image.SetRectEmpty();
        return r;
    }
    if (hasCaption) {
        if (imageOnTop) {
            // With content from 0 to 60, an image 16 high and a margin of 5, the image part ends
            // at 21 and the text runs from 21 to 55.
            r.image.bottom = r.text.top = content.top + image.cy + vertMargin;
            r.text.bottom -= vertMargin;
        } else if (imageOnRight) {
            r.text.right = r.image.left = content.right - image.cx - horzMargin / 2;
            r.image.right -= horzMargin / 2;
        } else {
            // With content from 0 to 100, an image 16 wide and a margin of 10, the image part is 5
            // to 21 and the text starts at 21. On the right side the same numbers give 79 to 95
            // for the image and a text that ends at 79.
            r.text.left = content.left + image.cx + horzMargin / 2;
            r.image.left += horzMargin / 2;
            r.image.right = r.text.left;
        }
    }
    // Centres the image across its part. The difference may be negative: an image of 16 in a part
    // of 10 gives -3, which widens the part by 3 on either side. Vertically only a positive
    // difference counts, so an image that is too tall starts at the top of its part.
    const int spareX = (r.image.Width() - image.cx) / 2;
    r.image.left += spareX;
    r.image.right -= spareX;
    const int spareY = (r.image.Height() - image.cy) / 2;
    if (spareY > 0) {
        r.image.top += spareY;
        r.image.bottom -= spareY;
    }
    return r;
}

// Trims half a margin off the side the text leans on, changing the caller's rectangle, and returns
// the matching drawing flags. Centred text keeps the full width.
UINT AlignButtonText(CRect& text, int alignment, int horzMargin)
{
    switch (alignment) {
    case CUIButton::AlignLeft:
        text.left += horzMargin / 2;
        return kTextLeft;
    case CUIButton::AlignRight:
        text.right -= horzMargin / 2;
        return kTextRight;
    default:
        return kTextCenter;
    }
}

// The size that fits text and image with their margins. Text 40 by 13, image 16 by 16 and margins
// 10 and 5 give 10+16+40+10 = 76 by 16+10 = 26 side by side, and 40+20 = 60 by 5+16+13+10 = 44
// with the image on top. An empty text also drops its own margins along the stacking direction.
CSize ComputeButtonContentSize(CSize text, CSize image, BOOL imageOnTop, int horzMargin, int vertMargin)
{
    CSize size;
    if (imageOnTop) {
        size.cx = std::max(image.cx, text.cx) + 2 * horzMargin;
        size.cy = vertMargin + image.cy + text.cy;
        if (text.cy > 0)
            size.cy += 2 * vertMargin;
    } else {
        size.cx = horzMargin + image.cx + text.cx;
        if (text.cx > 0)
            size.cx += horzMargin;
        size.cy = std::max(image.cy, text.cy) + 2 * vertMargin;
    }
    return size;
}

// ---- CUIButton ----

BEGIN_MESSAGE_MAP(CUIButton, CButton)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_WM_CANCELMODE()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETIMAGE, OnGetImage)
    ON_MESSAGE(BM_SETIMAGE, OnSetImage)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CUIButton::CUIButton()
    : borderStyle(Border3D), textAlignment(AlignCenter), imageOnRight(FALSE), imageOnTop(FALSE),
      transparent(FALSE), drawFocus(TRUE), highlightChecked(TRUE), grayDisabled(TRUE), respondOnButtonDown(FALSE),
      noTheme(FALSE), pushed(FALSE), clickedInside(FALSE), hot(FALSE), captured(FALSE), hover(FALSE),
      checked(FALSE), checkBox(FALSE), radioButton(FALSE), autoCheck(FALSE), imageSize(0, 0), autoTooltip(FALSE),
      autoTooltipPending(FALSE), standardGlyph(-1), disabledStandardGlyph(-1), glyphColorState(0),
      cursor(nullptr), pressedOffset(2, 2), textColor(kNone), hotTextColor(kNone), faceColor(kNone),
      font(nullptr), repeatDelay(0), m_themeDrawn(FALSE)
{
}

CUIButton::~CUIButton()
{
    ReleaseImages();
    if (tooltip.GetSafeHwnd() != nullptr)
        tooltip.DestroyWindow();
}

// Applies to all buttons of the class from their next painting on; open ones are not repainted
// here.
void CUIButton::EnableThemedButtons(BOOL enable)
{
    s_themedButtons = enable;
    s_themedButtonsSet = TRUE;
}

// ---- Style ----

DWORD CUIButton::TakeStyle(DWORD style)
{
    if (!s_themedButtonsSet)
        EnableThemedButtons(TRUE);
    // The type is a number within the masked bits and not a set of flags, so it has to be compared
    // as a whole.
    const DWORD type = style & BS_TYPEMASK;
    switch (type) {
    case BS_AUTOCHECKBOX:
        autoCheck = TRUE;
        checkBox = TRUE;
        break;
    case BS_CHECKBOX:
        checkBox = TRUE;
        break;
    case BS_AUTORADIOBUTTON:
        autoCheck = TRUE;
        radioButton = TRUE;
        break;
    case BS_RADIOBUTTON:
        radioButton = TRUE;
        break;
    default:
        break;
    }
    // Only check and radio buttons take their alignment from the style. BS_CENTER is BS_LEFT and
    // BS_RIGHT combined, which lets it serve both as the mask and as a case.
    if (checkBox || radioButton) {
        switch (style & BS_CENTER) {
        case BS_LEFT:
            textAlignment = AlignLeft;
            break;
        case BS_RIGHT:
            textAlignment = AlignRight;
            break;
        case BS_CENTER:
            textAlignment = AlignCenter;
            break;
        default:
            break;
        }
    }
    // BS_OWNERDRAW occupies the same bits as the old type, so from here on checkBox, radioButton
    // and autoCheck are what remembers it.
    return (style & ~(DWORD)BS_TYPEMASK) | BS_OWNERDRAW;
}

BOOL CUIButton::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = TakeStyle((DWORD)cs.style);
    return CButton::PreCreateWindow(cs);
}

void CUIButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    const DWORD style = GetStyle();
    // Created through PreCreateWindow: the style was taken there.
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW)
        return;
    const DWORD type = style & BS_TYPEMASK;
    // An owner-drawn button keeps no check state: take the control's before
    // its type changes (the window is not routed through us yet).
    BOOL wasChecked = FALSE;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
        wasChecked = ::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)TakeStyle(style));
    checked = wasChecked;
    // An existing control being subclassed has already had its WM_CREATE, so OnCreate will not run
    // for it and the hint is applied here.
    ApplyPendingHint();
}

int CUIButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    ApplyPendingHint();
    return 0;
}

// A hint given before the window existed had no window for its tooltip.
void CUIButton::ApplyPendingHint()
{
    if (!m_hintText.IsEmpty() && tooltip.GetSafeHwnd() == nullptr) {
        // SetHintText assigns its argument to m_hintText, so it is given a copy and not the
        // member's own buffer.
        const CString text = m_hintText;
        SetHintText(text);
    }
}

// ---- Images ----

void CUIButton::StripsOf(BOOL checkedSet, CUIImageStrip* strips[3])
{
    // The order normal, hot, disabled must match the handle arrays in the two setters, which use
    // one index for both.
    strips[0] = checkedSet ? &imageChecked : &imageNormal;
    strips[1] = checkedSet ? &imageCheckedHot : &imageHot;
    strips[2] = checkedSet ? &imageCheckedDisabled : &imageDisabled;
}

// Replaces one set of three images, plain or checked, and leaves the other set alone. A null
// normal icon just clears the set; the other icons are then neither used nor destroyed.
void CUIButton::SetImageFromIcons(HICON normal, BOOL autoDestroy, HICON hotIcon, BOOL checkedSet, HICON disabled,
                                  BOOL alpha)
{
    CUIImageStrip* strips[3];
    StripsOf(checkedSet, strips);
    for (CUIImageStrip* strip : strips)
        strip->Clear();
    if (normal != nullptr) {
        // A missing hot icon does not drop the disabled one.
        const HICON icons[3] = {normal, hotIcon, disabled};
        for (int i = 0; i < 3; i++) {
            if (icons[i] == nullptr)
                continue;
            const CSize size = IconSize(icons[i]);
            // One size serves both sets, so the last icon given decides it. Layout fits every
            // state only if all images of a button are equally large.
            imageSize = size;
            strips[i]->SetImageSize(size);
            if (!alpha)
                strips[i]->SetTransparentColor(GetGlobalData().colorButtonFace);
            strips[i]->AddIcon(icons[i], alpha);
        }
        // Auto-destroy covers the normal and the hot icon; the disabled one stays the caller's to
        // destroy.
        if (autoDestroy) {
            ::DestroyIcon(normal);
            if (hotIcon != nullptr)
                ::DestroyIcon(hotIcon);
        }
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// Works like SetImageFromIcons, including what a null normal image does and which handles
// auto-destroy covers. The transparent colour is either the fixed light gray or the current button
// face.
void CUIButton::SetImageFromBitmaps(HBITMAP normal, BOOL autoDestroy, HBITMAP hotBitmap, BOOL grayTransparent,
                                    BOOL checkedSet, HBITMAP disabled)
{
    CUIImageStrip* strips[3];
    StripsOf(checkedSet, strips);
    for (CUIImageStrip* strip : strips)
        strip->Clear();
    if (normal != nullptr) {
        const COLORREF transparentColor = grayTransparent ? RGB(192, 192, 192) : GetGlobalData().colorButtonFace;
        const HBITMAP bitmaps[3] = {normal, hotBitmap, disabled};
        for (int i = 0; i < 3; i++) {
            if (bitmaps[i] == nullptr)
                continue;
            const CSize size = BitmapSize(bitmaps[i]);
            imageSize = size;
            strips[i]->SetImageSize(size);
            strips[i]->SetTransparentColor(transparentColor);
            strips[i]->AddBitmap(bitmaps[i]);
        }
        if (autoDestroy) {
            ::DeleteObject(normal);
            if (hotBitmap != nullptr)
                ::DeleteObject(hotBitmap);
        }
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CUIButton::SetImageFromResources(UINT normalId, UINT hotId, UINT disabledId, BOOL checkedSet)
{
    // Id 0 means no image. LR_LOADMAP3DCOLORS turns the standard light gray into the system's
    // button face colour, so the call below passes FALSE for gray transparency and has the face
    // colour masked out.
    auto load = [](UINT id) -> HBITMAP {
        if (id == 0)
            return nullptr;
        return (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                     LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    };
    HBITMAP normal = load(normalId);
    HBITMAP hotBitmap = load(hotId);
    HBITMAP disabled = load(disabledId);
    SetImageFromBitmaps(normal, TRUE, hotBitmap, FALSE, checkedSet, disabled);
    // Auto-destroy leaves the disabled bitmap to the caller, and here that
    // is us.
    if (disabled != nullptr)
        ::DeleteObject(disabled);
}

void CUIButton::UseStandardGlyph(int glyph, int colorState, int disabledGlyph)
{
    // Has to come first, because it resets the glyph numbers and the image size that are set next.
    ReleaseImages();
    imageSize = CMenuGlyphs::GetSize();
    standardGlyph = glyph;
    glyphColorState = colorState;
    disabledStandardGlyph = disabledGlyph;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CUIButton::ReleaseImages()
{
    for (CUIImageStrip* strip :
         {&imageNormal, &imageHot, &imageDisabled, &imageChecked, &imageCheckedHot, &imageCheckedDisabled})
        strip->Clear();
    standardGlyph = -1;
    disabledStandardGlyph = -1;
    // A width of zero makes the layout leave out the image, so painting stops after the text.
    imageSize = CSize(0, 0);
}

// ---- Options ----

void CUIButton::SetHintText(LPCSTR text)
{
    // Null switches the tooltip off but keeps its window, which a later text can use again.
    if (text == nullptr) {
        m_hintText.Empty();
        if (tooltip.GetSafeHwnd() != nullptr)
            tooltip.Activate(FALSE);
        return;
    }
    // Stored even without a window; ApplyPendingHint hands it to the tooltip once the button has
    // one.
    m_hintText = text;
    if (GetSafeHwnd() == nullptr)
        return;
    if (tooltip.GetSafeHwnd() == nullptr) {
        if (!tooltip.Create(this, TTS_ALWAYSTIP))
            return;
        // Setting a maximum width also lets a tooltip break long text into several lines; -1
        // leaves it on one line.
        const int maxWidth = GetGlobalData().maxTooltipWidth;
        if (maxWidth != -1)
            tooltip.SetMaxTipWidth(maxWidth);
        tooltip.AddRelayedTool(this, m_hintText);
    } else {
        tooltip.UpdateTipText(m_hintText, this);
    }
    tooltip.Activate(TRUE);
}

void CUIButton::SetFaceColor(COLORREF color, BOOL redraw)
{
    faceColor = color;
    if (redraw && GetSafeHwnd() != nullptr)
        Invalidate();
}

void CUIButton::SetHandCursor()
{
    // A module without the toolkit's cursors still gets a hand.
    cursor = GetGlobalData().GetHandCursor();
    if (cursor == nullptr)
        cursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
}

// SendMessage returns only after the parent's handler has run, and that handler may destroy this
// button. Callers here therefore return right after it and touch no member; new callers must do
// the same.
void CUIButton::NotifyParent()
{
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}

// ---- Measuring and painting ----

CSize CUIButton::MeasureContent(BOOL calculateOnly)
{
    CString caption;
    GetWindowText(caption);
    CSize text(0, 0);
    if (!caption.IsEmpty()) {
        CClientDC dc(this);
        // Without the button's own font the text would be measured in the DC's default one and the
        // size would not fit what PaintContent draws.
        const HFONT old = ChooseFontForDC(&dc);
        text = dc.GetTextExtent(caption);
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    const CSize size = ComputeButtonContentSize(text, imageSize, imageOnTop, HorzMargin(), VertMargin());
    // Resizes the window as well unless only the numbers are wanted; position, z-order and
    // activation stay as they are.
    if (!calculateOnly)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

// The order matters: the background covers the whole item, then PaintBorder draws the frame and
// shrinks rect through its reference, so that content and focus frame stay inside the border and
// follow the pressed shift.
void CUIButton::DrawOwnerItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rect = dis->rcItem;
    PaintBackground(dc, rect);
    PaintBorder(dc, rect, dis->itemState);
    PaintContent(dc, rect, dis->itemState);
    if ((dis->itemState & ODS_FOCUS) && drawFocus)
        PaintFocusFrame(dc, rect);
}

void CUIButton::PaintBackground(CDC* dc, CRect rect)
{
    if (transparent)
        GetGlobalData().PaintParentBackground(this, dc);
    else if (faceColor == kNone)
        dc->FillRect(rect, &GetGlobalData().brushButtonFace);
    else
        dc->FillSolidRect(rect, faceColor);
    if (checked && highlightChecked && !(pushed && hot)) {
        CDrawHelper helper(dc);
        helper.HighlightRect(rect);
    }
}

void CUIButton::PaintBorder(CDC* dc, CRect& rect, UINT itemState)
{
    // Reset at each painting, since the border may be absent, themes may be off or the visual
    // manager may decline.
    m_themeDrawn = FALSE;
    if (borderStyle == BorderNone) {
        // The other paths also take off 2 pixels a side, so the content stays in place whichever
        // border style is used.
        rect.DeflateRect(2, 2);
        return;
    }
    if (s_themedButtons && !noTheme)
        m_themeDrawn = GetVisualManager()->PaintThemedPushButton(dc, rect, this, itemState, FALSE, FALSE, FALSE);
    const CGlobalUIData& d = GetGlobalData();
    // Three things make the button look pressed: our own mouse flags, the system's selected state,
    // and being checked.
    const BOOL down = (pushed && hot) || (itemState & ODS_SELECTED) || checked;
    if (down) {
        if (m_themeDrawn) {
            rect.DeflateRect(2, 2);
        } else {
            dc->Draw3dRect(rect, d.colorButtonDarkShadow, d.colorButtonHighlight);
            rect.DeflateRect(1, 1);
            if (borderStyle != BorderFlat)
                dc->Draw3dRect(rect, d.colorButtonShadow, d.colorButtonLight);
            rect.DeflateRect(1, 1);
            // Only the left and top edges move. With the default offset of 2, an inside of 2 to 98
            // becomes 4 to 98, so left-aligned text shifts by 2 pixels and centred text by 1, from
            // 50 to 51.
            rect.left += pressedOffset.cx;
            rect.top += pressedOffset.cy;
        }
        return;
    }
    // A flat button shows no frame until the pointer is over it, but still gives up the frame's
    // space.
    if (m_themeDrawn || (borderStyle == BorderFlat && !hot)) {
        rect.DeflateRect(2, 2);
        return;
    }
    dc->Draw3dRect(rect, d.colorButtonHighlight, d.colorButtonDarkShadow);
    rect.DeflateRect(1, 1);
    // The inner line makes the edge two pixels deep; a semi-flat button gets it only while hot.
    if (borderStyle == Border3D || (borderStyle == BorderSemiFlat && hot))
        dc->Draw3dRect(rect, d.colorButtonLight, d.colorButtonShadow);
    rect.DeflateRect(1, 1);
}

void CUIButton::PaintFocusFrame(CDC* dc, CRect rect)
{
    rect.DeflateRect(1, 1);
    // DrawFocusRect inverts what lies beneath it, so without a theme a plain frame in the face
    // colour is laid down first to give the dots an even ground.
    if (!ThemeInUse()) {
        rect.DeflateRect(1, 1);
        if (faceColor == kNone) {
            dc->FrameRect(rect, &GetGlobalData().brushButtonFace);
        } else {
            CBrush face(faceColor);
            dc->FrameRect(rect, &face);
        }
    }
    dc->DrawFocusRect(rect);
}

// Returns the font that was selected before. The caller has to select it back before it lets go of
// the DC, because the chosen font is not owned here and must not be left selected.
HFONT CUIButton::ChooseFontForDC(CDC* dc)
{
    HFONT chosen = font != nullptr ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    return (HFONT)::SelectObject(dc->GetSafeHdc(), chosen);
}

void CUIButton::PaintText(CDC* dc, const CString& text, CRect& rect, UINT drawFlags)
{
    AfxDrawText(dc->GetSafeHdc(), text, text.GetLength(), rect, drawFlags);
}

void CUIButton::PaintContent(CDC* dc, const CRect& rect, UINT itemState)
{
    CString caption;
    GetWindowText(caption);
    ButtonContentRects parts = ComputeButtonContentRects(rect, imageSize, !caption.IsEmpty(), imageOnTop,
                                                         imageOnRight, HorzMargin(), VertMargin());
    const CGlobalUIData& d = GetGlobalData();
    const HFONT oldFont = ChooseFontForDC(dc);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF color = textColor == kNone ? d.colorButtonText : textColor;
    if (hot && hotTextColor != kNone)
        color = hotTextColor;
    const UINT flags = AlignButtonText(parts.text, textAlignment, HorzMargin());
    const BOOL disabledLook = (itemState & ODS_DISABLED) && grayDisabled;
    // The engraved look: a copy in the highlight colour one pixel down and to the right, then the
    // gray text drawn over it.
    if (disabledLook) {
        CRect raised = parts.text;
        raised.OffsetRect(1, 1);
        dc->SetTextColor(d.colorButtonHighlight);
        PaintText(dc, caption, raised, flags);
        color = d.colorGrayText;
    }
    dc->SetTextColor(color);
    // The check waits for painting because only here are the font and the text's width both at
    // hand. A caption of 120 pixels in a text part of 90 becomes the hint; one that fits passes
    // null, which clears whatever hint was set.
    if (autoTooltipPending) {
        const CSize extent = dc->GetTextExtent(caption);
        SetHintText(extent.cx > parts.text.Width() ? (LPCSTR)caption : nullptr);
        autoTooltipPending = FALSE;
    }
    PaintText(dc, caption, parts.text, flags);
    dc->SetBkMode(oldMode);
    ::SelectObject(dc->GetSafeHdc(), oldFont);

    // The rectangle is empty when there is no image, and then the text was all there was to draw.
    if (parts.image.IsRectEmpty())
        return;
    const CPoint at = parts.image.TopLeft();
    if (standardGlyph != -1) {
        // Both -1 and 0 leave the disabled look to the normal glyph.
        const int glyph = (disabledLook && disabledStandardGlyph > 0) ? disabledStandardGlyph : standardGlyph;
        CMenuGlyphs::Draw(dc, glyph, at, glyphColorState);
        return;
    }
    // Disabled comes before hot, and each falls back to the plain image of its set when it has no
    // image of its own.
    CUIImageStrip* checkedCandidate = (disabledLook && imageCheckedDisabled.GetCount() > 0) ? &imageCheckedDisabled
                                      : (hot && imageCheckedHot.GetCount() > 0)              ? &imageCheckedHot
                                                                                             : &imageChecked;
    CUIImageStrip* normalCandidate = (disabledLook && imageDisabled.GetCount() > 0) ? &imageDisabled
                                     : (hot && imageHot.GetCount() > 0)             ? &imageHot
                                                                                    : &imageNormal;
    // A checked button without any usable checked image shows the normal set. Graying is asked for
    // only when the set has no disabled image, as that one already has the right look.
    if (checked && checkedCandidate->GetCount() > 0)
        DrawFirstImage(dc, *checkedCandidate, at, disabledLook && imageCheckedDisabled.GetCount() == 0);
    else if (normalCandidate->GetCount() > 0)
        DrawFirstImage(dc, *normalCandidate, at, disabledLook && imageDisabled.GetCount() == 0);
}

// ---- Check state and radio groups ----

void CUIButton::CheckRadio()
{
    // Checks this button and clears the others of its dialog group directly, without notifying the
    // parent. The others are invalidated here, but repainting this button is left to the caller.
    // Without a window there is no group to search, so only the own flag changes.
    checked = TRUE;
    if (GetSafeHwnd() == nullptr)
        return;
    for (HWND w : DialogGroupOf(m_hWnd)) {
        CUIButton* other = RadioButtonOf(w);
        if (other == nullptr || other == this || !other->checked)
            continue;
        other->checked = FALSE;
        other->Invalidate();
    }
}

// Finds the next visible and enabled radio button, going round at either end: in a group of 4, one
// step back from index 0 is (0 - 1 + 4) % 4 = 3. The result is never null; when no other button
// qualifies it is this one, so callers compare it with themselves.
CUIButton* CUIButton::NextRadioInGroup(BOOL forward) const
{
    const std::vector<HWND> group = DialogGroupOf(m_hWnd);
    const int count = (int)group.size();
    int self = -1;
    for (int i = 0; i < count; i++) {
        if (group[i] == m_hWnd)
            self = i;
    }
    if (self < 0)
        return const_cast<CUIButton*>(this);
    for (int step = 1; step < count; step++) {
        const int i = forward ? (self + step) % count : (self - step + count) % count;
        CUIButton* candidate = RadioButtonOf(group[i]);
        if (candidate != nullptr && ::IsWindowVisible(group[i]) && ::IsWindowEnabled(group[i]))
            return candidate;
    }
    return const_cast<CUIButton*>(this);
}

LRESULT CUIButton::OnGetCheck(WPARAM, LPARAM)
{
    return (checkBox || radioButton) && checked ? BST_CHECKED : BST_UNCHECKED;
}

LRESULT CUIButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (!checkBox && !radioButton)
        return 0;
    // Any value but BST_UNCHECKED counts as checked, the indeterminate state included.
    const BOOL want = wParam != BST_UNCHECKED;
    if (want == checked)
        return 0;
    // Checking a radio button must clear its group, whereas unchecking one changes nothing else
    // and may leave the group with none checked.
    if (radioButton && want)
        CheckRadio();
    else
        checked = want;
    Invalidate();
    return 0;
}

// ---- Messages ----

LRESULT CUIButton::OnGetImage(WPARAM wParam, LPARAM)
{
    if (wParam == IMAGE_BITMAP)
        return (LRESULT)imageNormal.GetBitmap();
    if (wParam == IMAGE_ICON)
        return (LRESULT)(imageNormal.GetCount() > 0 ? imageNormal.ExtractIcon(0) : nullptr);
    return 0;
}

LRESULT CUIButton::OnSetImage(WPARAM wParam, LPARAM lParam)
{
    // Auto-destroy is off because the handle in BM_SETIMAGE stays the sender's.
    if (wParam == IMAGE_BITMAP)
        SetImageFromBitmaps((HBITMAP)lParam, FALSE, nullptr, TRUE);
    else if (wParam == IMAGE_ICON)
        SetImageFromIcons((HICON)lParam, FALSE);
    return 0;
}

LRESULT CUIButton::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is kept. As usual with WM_SETFONT, the sender owns the font and must keep it
    // alive while the button uses it.
    font = (HFONT)wParam;
    if (lParam)
        Invalidate();
    return 0;
}

LRESULT CUIButton::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)font;
}

BOOL CUIButton::OnEraseBkgnd(CDC*)
{
    // PaintBackground covers the whole item anyway, so claiming the background as erased avoids
    // flicker.
    return TRUE;
}

BOOL CUIButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // WM_SETCURSOR carries no position, so it is asked for here. Outside the client area, or
    // without a cursor of our own, the standard handling decides.
    if (cursor != nullptr) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CUIButton::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    // A new size can make the caption fit or stop fitting; the next painting finds out.
    autoTooltipPending = autoTooltip;
}

void CUIButton::OnMouseMove(UINT nFlags, CPoint point)
{
    hover = FALSE;
    const BOOL leftDown = (nFlags & MK_LBUTTON) != 0;
    // An unthemed 3D border has no hover form, so for such a button moves are tracked only while
    // the left button is held.
    if (leftDown || borderStyle != Border3D || ThemeInUse()) {
        CRect client;
        GetClientRect(&client);
        BOOL changed = FALSE;
        if (client.PtInRect(point)) {
            hover = TRUE;
            if (!hot) {
                hot = TRUE;
                changed = TRUE;
            }
            // Only a press that began on this button counts. Dragging back in presses it again,
            // while entering with the button held from elsewhere does not.
            if (leftDown && clickedInside && !pushed) {
                pushed = TRUE;
                changed = TRUE;
            }
            // Someone else may have taken the capture since.
            if (captured && ::GetCapture() != m_hWnd)
                captured = FALSE;
            if (!captured) {
                // Capture is held even for mere hovering: without it no move would arrive once the
                // pointer has left, and hot would stay set.
                if (::GetCapture() != m_hWnd)
                    SetCapture();
                captured = TRUE;
                changed = TRUE;
            }
        } else {
            // Dragging out with the left button held lifts the button but keeps clickedInside, so
            // coming back presses it again. Hot ends only on a move without the left button.
            if (leftDown) {
                if (pushed) {
                    pushed = FALSE;
                    changed = TRUE;
                }
            } else if (hot) {
                hot = FALSE;
                changed = TRUE;
            }
            // Capture is kept as long as one of the three mouse buttons is down.
            if (captured && !(nFlags & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON))) {
                if (::GetCapture() == m_hWnd)
                    ::ReleaseCapture();
                captured = FALSE;
            }
        }
        if (changed)
            RedrawWindow();
    }
    CButton::OnMouseMove(nFlags, point);
}

void CUIButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // In this mode the press itself is the click. The standard handling is skipped, so it neither
    // takes the capture nor sends a second BN_CLICKED on release.
    if (respondOnButtonDown) {
        NotifyParent();
        return;
    }
    pushed = clickedInside = hot = TRUE;
    SetCapture();
    RedrawWindow();
    // While the button is held, OnTimer sends a further click every repeatDelay milliseconds; 0
    // means no repeat.
    if (repeatDelay > 0)
        SetTimer(kRepeatTimerId, (UINT)repeatDelay);
    CButton::OnLButtonDown(nFlags, point);
}

// The second press of a fast pair arrives as this message and not as a button-down. Setting the
// same flags lets its release count as a click too, so two quick clicks toggle a check box twice.
void CUIButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    pushed = clickedInside = hot = TRUE;
    CButton::OnLButtonDblClk(nFlags, point);
}

void CUIButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Taken before the flags are cleared on the next line, since they decide whether this release
    // is a click.
    const BOOL click = pushed && clickedInside && hot;
    pushed = clickedInside = hot = FALSE;
    // The state changes before the standard processing runs, so a parent that asks for the check
    // state while handling BN_CLICKED gets the new one.
    if (click && autoCheck) {
        if (checkBox)
            checked = !checked;
        else if (radioButton && !checked)
            CheckRadio();
    }
    // The standard processing notifies the parent, which may destroy us.
    const HWND hWnd = m_hWnd;
    CButton::OnLButtonUp(nFlags, point);
    // Uses only the saved handle and the value of this, because the object may be gone. The second
    // test covers a handle that now belongs to a different object.
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    captured = FALSE;
    if (repeatDelay > 0)
        KillTimer(kRepeatTimerId);
    if (tooltip.GetSafeHwnd() != nullptr) {
        tooltip.Pop();
        tooltip.UpdateTipText(m_hintText, this);
    }
    Invalidate();
}

void CUIButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepeatTimerId) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // Dragging off clears pushed, which pauses the repeated clicks without stopping the timer;
    // they go on when the pointer returns.
    if (pushed && hot)
        NotifyParent();
}

// Forgets the press and gives up the capture, but only if it is ours, so another window's capture
// is left alone. It does not repaint; callers do that afterwards.
void CUIButton::ResetClickState()
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    captured = FALSE;
    pushed = clickedInside = hot = hover = FALSE;
}

void CUIButton::OnCancelMode()
{
    CButton::OnCancelMode();
    ResetClickState();
    // Killing a timer that was never set merely fails, so no test of repeatDelay is needed.
    KillTimer(kRepeatTimerId);
    RedrawWindow();
}

void CUIButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    ResetClickState();
    RedrawWindow();
}

void CUIButton::OnEnable(BOOL bEnable)
{
    // A button disabled in mid-press must let go of the mouse, or it would keep the capture from
    // the other windows.
    if (!bEnable) {
        pushed = clickedInside = hot = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        captured = FALSE;
    }
    CButton::OnEnable(bEnable);
}

BOOL CUIButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees no mouse messages of its own accord, so the ones it needs are passed on
    // from here.
    if (tooltip.GetSafeHwnd() != nullptr && !CWnd::AreToolTipsHeld() &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
        tooltip.RelayEvent(pMsg);
    if (pMsg->message != WM_KEYDOWN || pMsg->hwnd != m_hWnd)
        return CButton::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
    case VK_RETURN:
        // Return clicks the button that has the focus before the dialog can take the key for its
        // default button. While a popup menu is open the key is left to the usual handling.
        if (ActivePopupMenu == nullptr && CUIDialogMenuSupport::GetOpenPopup() == nullptr) {
            NotifyParent();
            return TRUE;
        }
        break;
    case VK_SPACE:
        // The state is flipped before the parent hears of it, and TRUE swallows the key so that
        // the standard handling does not click a second time.
        if (autoCheck && checkBox && GetParent() != nullptr) {
            checked = !checked;
            RedrawWindow();
            NotifyParent();
            return TRUE;
        }
        // The system would click an owner-drawn radio button without
        // checking it.
        if (autoCheck && radioButton && !checked && GetParent() != nullptr) {
            CheckRadio();
            RedrawWindow();
            NotifyParent();
            return TRUE;
        }
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Arrows move both check and focus to the neighbour. If there is none, or it is checked
        // already, the key goes on to the standard handling.
        if (autoCheck && radioButton && GetParent() != nullptr) {
            const BOOL forward = pMsg->wParam == VK_RIGHT || pMsg->wParam == VK_DOWN;
            CUIButton* next = NextRadioInGroup(forward);
            if (next != this && !next->checked) {
                // BM_SETCHECK leads to OnSetCheck, which clears the rest of the group, this button
                // included. Only then does the neighbour notify the parent, under its own id, so
                // the parent finds the group already settled.
                next->SendMessage(BM_SETCHECK, BST_CHECKED);
                next->SetFocus();
                next->NotifyParent();
                return TRUE;
            }
        }
        break;
    default:
        break;
    }
    return CButton::PreTranslateMessage(pMsg);
}
