// Painting of the owner-drawn items in the classic and the flat look.
#include "app/OwnerMenu.h"

#include <commctrl.h>
#include <algorithm>

#include "framework/Gdi.h"

namespace {

// Opaque text output with no characters fills the rectangle with the background colour, so no
// brush has to be made or deleted. The device context gets its old background colour back.
void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

// Draws four one-pixel strips just inside the rectangle. Right and bottom are exclusive in a RECT,
// hence the - 1 on those two sides.
void FrameColor(HDC dc, const RECT& rect, COLORREF color)
{
    FillColor(dc, CRect(rect.left, rect.top, rect.right, rect.top + 1), color);
    FillColor(dc, CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), color);
    FillColor(dc, CRect(rect.left, rect.top, rect.left + 1, rect.bottom), color);
    FillColor(dc, CRect(rect.right - 1, rect.top, rect.right, rect.bottom), color);
}

// The top and left strips stop one pixel short, so the top right and bottom left corner pixels
// belong to the bottomRight colour.
void Frame3d(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    FillColor(dc, CRect(rect.left, rect.top, rect.right - 1, rect.top + 1), topLeft);
    FillColor(dc, CRect(rect.left, rect.top, rect.left + 1, rect.bottom - 1), topLeft);
    FillColor(dc, CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), bottomRight);
    FillColor(dc, CRect(rect.right - 1, rect.top, rect.right, rect.bottom), bottomRight);
}

// A disabled image: every pixel of the image, drawn on the button face, that
// is neither face nor highlight is drawn in the highlight colour one pixel
// right and down, then in the shadow colour in place.
void DrawEmbossedImage(HDC dc, HIMAGELIST images, int index, int x, int y, int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so pixel row * width + column is the
    // same place in the bits, in the mask and on the screen.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP image = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(dc);
    // Either object may have failed alone, so the one that was made is freed before the item goes
    // without its image.
    if (!image || !memory) {
        if (image)
            ::DeleteObject(image);
        if (memory)
            ::DeleteDC(memory);
        return;
    }
    HGDIOBJ old = ::SelectObject(memory, image);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // The face colour goes under the image first: where the image is transparent the pixel still
    // equals face and stays out of the mask.
    FillColor(memory, CRect(0, 0, width, height), face);
    // GDI may batch its drawing, so the flush that follows must come before the bits are read
    // directly.
    ImageList_Draw(images, index, memory, 0, 0, ILD_TRANSPARENT);
    ::GdiFlush();
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    std::vector<bool> mask((size_t)width * height);
    for (int i = 0; i < width * height; ++i) {
        const DWORD p = pixels[i];
        // A 32-bit DIB pixel holds red in bits 16 to 23, a COLORREF holds it in bits 0 to 7. The
        // pixel 0x00FF8000 becomes RGB(255, 128, 0), which can then be compared with the system
        // colours.
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        mask[(size_t)i] = c != face && c != light;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(image);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The highlight pass must come first, because the shadow pass then paints over it where the
    // two copies overlap.
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass == 0 ? 1 : 0;
        const COLORREF color = pass == 0 ? light : shadow;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (mask[(size_t)row * width + column])
                    FillColor(dc, CRect(x + column + shift, y + row + shift, x + column + shift + 1,
                                        y + row + shift + 1),
                              color);
    }
}

// A checked-state bitmap set on the item is what counts as a radio mark; with none, or when the
// item is not found, the answer is FALSE and a tick is drawn. The item is looked up by command,
// not by position.
BOOL HasRadioMark(HMENU menu, UINT id)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    return ::GetMenuItemInfoA(menu, id, FALSE, &info) && info.hbmpChecked != nullptr;
}

} // namespace

void COwnerMenu::DrawMark(CDC* dc, CPoint origin, BOOL radio, COLORREF color)
{
    HDC hdc = dc->GetSafeHdc();
    if (radio) {
        HBRUSH brush = ::CreateSolidBrush(color);
        HPEN pen = ::CreatePen(PS_SOLID, 1, color);
        // The old brush and pen are kept so that they can be selected back before the new ones are
        // deleted; an object still selected in a device context must not be deleted.
        HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
        HGDIOBJ oldPen = ::SelectObject(hdc, pen);
        ::Ellipse(hdc, origin.x, origin.y, origin.x + 6, origin.y + 6);
        ::SelectObject(hdc, oldBrush);
        ::SelectObject(hdc, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
        return;
    }
    // Each entry is the top of a three-pixel-high column of the tick. The stroke falls from row 2
    // to row 4 at x = 2, then climbs to row 0 at x = 6, so the mark covers 7 by 7 pixels.
    static const int kTops[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int x = 0; x < 7; ++x)
        FillColor(hdc, CRect(origin.x + x, origin.y + kTops[x], origin.x + x + 1, origin.y + kTops[x] + 3), color);
}

// Draws in the text colour the caller has set, over the background already painted. The part
// before the first tab goes left and the part after the last tab goes right; for "Open\tCtrl+O"
// these are 4 characters from 0 and 6 characters from 5. Anything between two different tabs is
// not drawn.
void COwnerMenu::DrawItemText(CDC* dc, const OwnerMenuItem* item, CRect rect)
{
    HDC hdc = dc->GetSafeHdc();
    const std::u16string& text = item->m_text;
    const size_t firstTab = text.find(u'\t');
    const size_t lastTab = text.rfind(u'\t');
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const int leftLength = (int)(firstTab == std::u16string::npos ? text.size() : firstTab);
    ::DrawTextW(hdc, reinterpret_cast<LPCWSTR>(text.c_str()), leftLength, &rect,
                DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (lastTab != std::u16string::npos) {
        CRect right = rect;
        // Keeps the shortcut text one image width away from the right edge.
        right.right -= ImageWidth;
        ::DrawTextW(hdc, reinterpret_cast<LPCWSTR>(text.c_str() + lastTab + 1), (int)(text.size() - lastTab - 1),
                    &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    ::SetBkMode(hdc, oldMode);
}

// The item data holds the OwnerMenuItem pointer, and an item without one is not painted. The menu
// font is made for this one call and must be selected out again before it is deleted; if it cannot
// be made, the text uses the font already in the device context.
void COwnerMenu::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    OwnerMenuItem* item = reinterpret_cast<OwnerMenuItem*>(drawItem->itemData);
    if (!item)
        return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const BOOL palette = (::GetDeviceCaps(drawItem->hDC, RASTERCAPS) & RC_PALETTE) != 0;
    HFONT font = CreateMenuFont();
    HGDIOBJ oldFont = font ? ::SelectObject(drawItem->hDC, font) : nullptr;
    // A palette device gets the classic look even when the flat look is on.
    if (palette || !IsFlatLook())
        DrawClassic(dc, drawItem, item);
    else
        DrawFlat(dc, drawItem, item);
    if (oldFont)
        ::SelectObject(drawItem->hDC, oldFont);
    if (font)
        ::DeleteObject(font);
}

// Paints from back to front: background and highlight, then the image or the check mark, then the
// text. Each step draws over the one before, so the order matters.
void COwnerMenu::DrawClassic(CDC* dc, const DRAWITEMSTRUCT* drawItem, OwnerMenuItem* item)
{
    HDC hdc = drawItem->hDC;
    const CRect rect = drawItem->rcItem;
    const COLORREF bg = ::GetSysColor(IsLuna() ? COLOR_BTNFACE : COLOR_MENU);
    if (item->m_flags & MF_SEPARATOR) {
        FillColor(hdc, rect, bg);
        CRect edge = rect;
        // Only the top edge of this rectangle is drawn, so moving its top to half the height puts
        // the line in the middle: 4 pixels down in an item 8 high.
        edge.top += rect.Height() / 2;
        ::DrawEdge(hdc, &edge, EDGE_ETCHED, BF_TOP);
        return;
    }
    const BOOL selected = (drawItem->itemState & ODS_SELECTED) != 0;
    const BOOL grayed = (drawItem->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    const BOOL checked = (drawItem->itemState & ODS_CHECKED) != 0;
    const BOOL hasImage = item->m_sharedImage >= 0 && COwnerMenu::GetSharedImages();
    // Centres the image with a margin of 2 pixels on each side. A row 6 pixels higher than the
    // image gives dy = (6 - 4) / 2 = 1; a row too low for the margins gives 0 instead of a
    // negative offset.
    const int dy = std::max(0, (rect.Height() - ImageHeight - 4) / 2);
    const CRect box(rect.left, rect.top + dy, rect.left + ImageWidth + 4, rect.top + dy + ImageHeight + 4);

    COLORREF textColor = ::GetSysColor(COLOR_MENUTEXT);
    if (selected) {
        CRect highlight = rect;
        // With an image or a check mark the highlight starts one pixel right of the box, which is
        // ImageWidth + 4 wide, so the box keeps the menu background. Other items are highlighted
        // over their full width.
        if (hasImage || checked)
            highlight.left += ImageWidth + 5;
        FillColor(hdc, rect, bg);
        FillColor(hdc, highlight, ::GetSysColor(COLOR_HIGHLIGHT));
        textColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        FillColor(hdc, rect, bg);
    }

    if (hasImage) {
        // With the new shell, a selected image looks raised, or sunken if it is also checked; a
        // checked image that is not selected is sunken on a blended fill. Otherwise the image gets
        // no frame.
        if (IsNewShell()) {
            if (selected)
                Frame3d(hdc, box, ::GetSysColor(checked ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                        ::GetSysColor(checked ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
            else if (checked) {
                FillColor(hdc, box, BlendTowardWhite(bg, 0.6));
                Frame3d(hdc, box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            }
        }
        if (grayed)
            DrawEmbossedImage(hdc, COwnerMenu::GetSharedImages(), item->m_sharedImage, rect.left + 2, rect.top + dy + 2,
                              ImageWidth, ImageHeight);
        else
            ImageList_Draw(COwnerMenu::GetSharedImages(), item->m_sharedImage, hdc, rect.left + 2, rect.top + dy + 2,
                           ILD_TRANSPARENT);
    } else if (checked) {
        CRect check(rect.left + 1, rect.top + dy + 2, rect.left + ImageWidth + 1, rect.top + dy + ImageHeight + 2);
        FillColor(hdc, check, selected ? bg : BlendTowardWhite(bg, 0.6));
        if (IsNewShell())
            ::DrawEdge(hdc, &check, BDR_SUNKENOUTER, BF_RECT);
        const BOOL radio = HasRadioMark(GetSafeHmenu(), (UINT)item->m_id);
        DrawMark(dc, radio ? CPoint(check.left + 5, check.top + 4) : CPoint(check.left + 4, check.top + 4), radio,
                 ::GetSysColor(COLOR_MENUTEXT));
    }

    // The text starts at the same place with or without an image, so the texts of all items line
    // up.
    CRect textRect(rect.left + ImageWidth + 9, rect.top - 1, rect.right, rect.bottom - 1);
    // A selected grey item is written once in the menu background colour, without the embossing
    // used below.
    if (grayed && selected) {
        ::SetTextColor(hdc, bg);
        DrawItemText(dc, item, textRect);
    } else if (grayed) {
        // The highlight copy, one pixel right and down, goes first so that the grey text lies on
        // top of it and looks etched.
        CRect shifted = textRect;
        shifted.OffsetRect(1, 1);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawItemText(dc, item, shifted);
        ::SetTextColor(hdc, ::GetSysColor(COLOR_GRAYTEXT));
        DrawItemText(dc, item, textRect);
    } else {
        ::SetTextColor(hdc, textColor);
        DrawItemText(dc, item, textRect);
    }
}

// Paints an image column of ImageWidth + FlatGap pixels at the left and the window colour beside
// it; a selected item covers both with one framed highlight. As in DrawClassic, later steps draw
// over earlier ones.
void COwnerMenu::DrawFlat(CDC* dc, const DRAWITEMSTRUCT* drawItem, OwnerMenuItem* item)
{
    HDC hdc = drawItem->hDC;
    const CRect rect = drawItem->rcItem;
    const BOOL luna = IsLuna();
    const int gap = FlatGap;
    const int columnWidth = ImageWidth + gap;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF column = luna ? ::GetSysColor(COLOR_BTNFACE) : BlendTowardWhite(::GetSysColor(COLOR_BTNFACE), 0.25);
    const COLORREF highlightFrame = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlight = BlendTowardWhite(highlightFrame, luna ? 0.7 : 0.85);
    const CRect columnRect(rect.left, rect.top, rect.left + columnWidth, rect.bottom);

    if (item->m_flags & MF_SEPARATOR) {
        FillColor(hdc, rect, window);
        FillColor(hdc, columnRect, column);
        // The line starts one gap to the right of the image column, so the column runs unbroken
        // past the separator.
        CRect edge(rect.left + columnWidth + gap, rect.top + rect.Height() / 2, rect.right, rect.bottom);
        ::DrawEdge(hdc, &edge, EDGE_ETCHED, BF_TOP);
        return;
    }
    const BOOL grayed = (drawItem->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // Unlike in the classic look, a grey item shows no highlight when it is selected.
    const BOOL selected = !grayed && (drawItem->itemState & ODS_SELECTED) != 0;
    const BOOL checked = (drawItem->itemState & ODS_CHECKED) != 0;
    const BOOL hasImage = item->m_sharedImage >= 0 && COwnerMenu::GetSharedImages();

    if (selected) {
        FillColor(hdc, rect, highlight);
        FrameColor(hdc, rect, highlightFrame);
    } else {
        FillColor(hdc, rect, window);
        FillColor(hdc, columnRect, column);
    }
    // The + 1 puts an odd spare pixel on the left, and likewise above for y: 5 spare pixels give
    // an offset of 3.
    const int x = rect.left + std::max(0, (columnWidth - ImageWidth + 1) / 2);
    const int y = rect.top + std::max(0, (rect.Height() - ImageHeight + 1) / 2);
    // One pixel inside the column, so filling the box leaves the frame of a selected item intact.
    const CRect box(rect.left + 1, rect.top + 1, rect.left + columnWidth - 1, rect.bottom - 1);
    if (hasImage) {
        int shift = 0;
        if (checked) {
            FillColor(hdc, box, selected ? highlight : BlendTowardWhite(highlightFrame, 0.85));
            FrameColor(hdc, box, highlightFrame);
            shift = -1;
        }
        const int image = item->m_sharedImage;
        // Three equal ids in a row mean that AddToSharedImages stored the faded and shadow copies
        // after the image. With ids {7, 7, 7, 9}, image 0 has copies; image 3 has none, and the
        // size test stops it before anything past the end is read.
        const BOOL variants = (size_t)(image + 2) < SharedImageIds().size() && SharedImageIds()[(size_t)image + 1] ==
                                                                              SharedImageIds()[(size_t)image] &&
                              SharedImageIds()[(size_t)image + 2] == SharedImageIds()[(size_t)image];
        if (grayed) {
            DrawEmbossedImage(hdc, COwnerMenu::GetSharedImages(), image, x, y, ImageWidth, ImageHeight);
        } else if (selected && !checked && variants) {
            // The shadow copy goes one pixel right and down and the image one pixel left and up,
            // over it, so the image seems to lift off the menu.
            FillColor(hdc, box, highlight);
            ImageList_Draw(COwnerMenu::GetSharedImages(), image + 2, hdc, x + 1, y + 1, ILD_TRANSPARENT);
            ImageList_Draw(COwnerMenu::GetSharedImages(), image, hdc, x - 1, y - 1, ILD_TRANSPARENT);
        } else if (!selected && !checked && variants) {
            ImageList_Draw(COwnerMenu::GetSharedImages(), image + 1, hdc, x, y, ILD_TRANSPARENT);
        } else {
            // Reached by checked images, moved one pixel left and up, and by images stored without
            // copies, drawn in place.
            ImageList_Draw(COwnerMenu::GetSharedImages(), image, hdc, x + shift, y + shift, ILD_TRANSPARENT);
        }
    } else if (checked) {
        const int cx = rect.left + std::max(0, (columnWidth - 16 + 1) / 2);
        const int cy = rect.top + std::max(0, (rect.Height() - 16 + 1) / 2);
        const CRect check(cx, cy, cx + 16, cy + 16);
        FillColor(hdc, check, BlendTowardWhite(highlightFrame, 0.85));
        FrameColor(hdc, check, highlightFrame);
        // At offset (5, 4) the 7 by 7 tick fills columns 5 to 11 and rows 4 to 10 of the 16-pixel
        // square.
        DrawMark(dc, CPoint(check.left + 5, check.top + 4), HasRadioMark(GetSafeHmenu(), (UINT)item->m_id),
                 ::GetSysColor(COLOR_MENUTEXT));
    }
    const CRect textRect(rect.left + columnWidth + 8, rect.top - 1, rect.right, rect.bottom - 1);
    COLORREF textColor = ::GetSysColor(COLOR_MENUTEXT);
    if (grayed)
        textColor = luna ? ::GetSysColor(COLOR_GRAYTEXT) : BlendTowardWhite(::GetSysColor(COLOR_GRAYTEXT), 0.4);
    ::SetTextColor(hdc, textColor);
    DrawItemText(dc, item, textRect);
}
