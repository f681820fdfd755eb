// The browser list's thumbnail cells (Thumbnails and Detail + Thumbnails
// modes): background, frame, picture with shadow and borders, caption line
// and label.
#include "app/BrowserListCtrl.h"

#include <algorithm>
#include <memory>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"

namespace {

// Selects a GDI object for the life of the scope.
class ScopedSelect
{
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~ScopedSelect() { ::SelectObject(m_dc, m_old); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Selects a font for the life of the scope unless the DC already holds it.
// The cells are painted with the font the custom draw selected for the
// item; selecting it again is not free on Wine: every font selected into a
// window's DC asks the X server's resource database for its smoothing.
class ScopedFont
{
public:
    ScopedFont(HDC dc, HGDIOBJ font)
        : m_dc(dc), m_old(::GetCurrentObject(dc, OBJ_FONT) == font ? nullptr : ::SelectObject(dc, font))
    {
    }
    ~ScopedFont()
    {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Deleters for unique_ptr: the Win32 functions' own pointers would lose
// their calling convention as template arguments.
struct DeleteDcFunctor
{
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct DeleteObjectFunctor
{
    void operator()(HBITMAP bitmap) const { ::DeleteObject(bitmap); }
};

void Outline(HDC dc, const CRect& rect)
{
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace

void CBrowserListCtrl::DrawCutOverlay(CDC* pDC, ThumbnailItem* record, const CRect& picture)
{
    // The dithered look of DrawState's union effect needs a bitmap of the
    // picture at its shown size.
    HDC screen = pDC->GetSafeHdc();
    std::unique_ptr<HDC__, DeleteDcFunctor> memory(::CreateCompatibleDC(screen));
    std::unique_ptr<HBITMAP__, DeleteObjectFunctor> bitmap(
        ::CreateCompatibleBitmap(screen, picture.Width(), picture.Height()));
    if (!memory || !bitmap)
        return;
    {
        ScopedSelect select(memory.get(), bitmap.get());
        record->thumbnail.DrawAt(memory.get(), 0, 0, picture.Width(), picture.Height());
    }
    ::DrawStateA(screen, static_cast<HBRUSH>(m_whiteBrush.GetSafeHandle()), nullptr,
                 reinterpret_cast<LPARAM>(bitmap.get()), 0, picture.left, picture.top, picture.Width(),
                 picture.Height(), DST_BITMAP | DSS_UNION);
}

void CBrowserListCtrl::DrawLabel(CDC* pDC, int item, ThumbnailItem* record, const CRect& cell,
                                 const CRect& labelRect, bool selected, bool inactive)
{
    HDC dc = pDC->GetSafeHdc();
    ScopedFont font(dc, m_labelFont.GetSafeHandle());
    const bool detail = m_detailThumbView != 0;
    const CString name = record->name;

    CString text = name;
    UINT format = DT_CENTER | DT_NOPREFIX;
    CRect area;
    if (detail) {
        // The list view starts the label where its image ends; the cell,
        // the picture's borders and its shadow reach further right.
        const LONG clear = cell.right + g_thumbMargin;
        area = CRect(std::max(labelRect.left, clear), cell.top, labelRect.right, cell.bottom);
        format |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    } else {
        area = CRect(cell.left, cell.bottom, cell.right, labelRect.bottom);
        format |= DT_WORDBREAK;
    }
    const int room = detail ? area.Width() : cell.Width();
    const auto measure = [pDC](const CString& t) { return (int)pDC->GetTextExtent(t).cx; };
    if (measure(name) > room) {
        if ((selected || inactive) && !detail) {
            // Lines measured in the label's font: a count of average
            // characters overruns the cell wherever the letters are wider.
            text = WrapLabel(name, room, measure);
            format = DT_CENTER | DT_NOPREFIX;
            CRect need(area.left, area.top, area.right, area.top);
            pDC->DrawText(text, &need, format | DT_CALCRECT);
            area.bottom = std::max<LONG>(area.bottom, area.top + need.Height());
        } else {
            text = ShortenLabel(name, room, measure);
            if (!detail) {
                TEXTMETRICA metrics = {};
                ::GetTextMetricsA(dc, &metrics);
                area.bottom = area.top + metrics.tmHeight;
                // What is still too wide after the shortening ends in an
                // ellipsis instead of wrapping.
                format = DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;
            }
        }
    }

    COLORREF color = RGB(0, 0, 0);
    if (selected) {
        if (!detail)
            pDC->FillSolidRect(CRect(cell.left, cell.bottom, cell.right, area.bottom), ::GetSysColor(COLOR_HIGHLIGHT));
        color = RGB(255, 255, 0);
    } else if (inactive) {
        if (!detail)
            pDC->FillSolidRect(CRect(cell.left, cell.bottom, cell.right, area.bottom),
                               ::GetSysColor(COLOR_INACTIVECAPTION));
    }
    const COLORREF oldColor = pDC->SetTextColor(color);
    pDC->DrawText(text, &area, format);

    if (detail) {
        const int columns = GetHeaderCtrl().GetItemCount();
        for (int column = 1; column < columns; ++column) {
            CRect sub(LVIR_LABEL, column, 0, 0);
            if (!::SendMessageA(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&sub)))
                continue;
            sub.top = cell.top;
            sub.bottom = cell.bottom;
            CString cellText = GetItemText(item, column);
            cellText.TrimRight("\n");
            pDC->DrawText(cellText, &sub, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    }
    pDC->SetTextColor(oldColor);
}

BOOL CBrowserListCtrl::PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam)
{
    // The pass that lets the control draw the focused item alone.
    if (m_focusPass >= 0)
        return TRUE;
    ThumbnailItem* record = reinterpret_cast<ThumbnailItem*>(lParam);
    if (!record)
        record = ItemOfRow(item);
    if (!record)
        return TRUE;
    HDC dc = pDC->GetSafeHdc();
    const bool detail = m_detailThumbView != 0;

    // Every list-view question first: the item lock is never held across a
    // message.
    CRect icon, label, bounds;
    GetItemRect(item, &icon, LVIR_ICON);
    GetItemRect(item, &label, LVIR_LABEL);
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    const bool nothingSelected = GetSelectedCount() == 0;
    const bool selected = (state & CDIS_SELECTED) != 0;
    const bool inactive = !selected && IsInactiveSelected(item);
    const CEnvManager& settings = AppSettings();

    CRect cell = icon;
    const int cellWidth = g_thumbWidth + 2 * g_thumbMargin;
    cell.left = icon.left + (icon.Width() - cellWidth) / 2;
    cell.right = cell.left + cellWidth;
    CRect highlight = cell;
    if (detail) {
        highlight.left = cell.left - 2;
        highlight.right = bounds.right;
    }

    if (selected)
        pDC->FillSolidRect(&highlight, ::GetSysColor(COLOR_HIGHLIGHT));
    else if (inactive)
        pDC->FillSolidRect(&highlight, ::GetSysColor(COLOR_INACTIVECAPTION));

    pDC->SetBkMode(TRANSPARENT);
    ScopedSelect brush(dc, m_hollowBrush.GetSafeHandle());
    ScopedSelect pen(dc, m_borderPen.GetSafeHandle());
    if (item == m_focusItem && nothingSelected) {
        ScopedSelect focus(dc, m_focusPen.GetSafeHandle());
        Outline(dc, cell);
    } else if (settings.m_thumbBorder) {
        Outline(dc, cell);
    }

    const int caption = detail ? 0 : g_thumbCaptionHeight;
    const int usable = cell.Height() - caption;
    {
        CSingleLock lock(&ItemLock(), TRUE);
        const bool valid = record->thumbReady && record->thumbnail.HasPixels();
        if (valid) {
            int width = record->thumbWidth, height = record->thumbHeight;
            if (width == 0 && height == 0) {
                width = record->thumbnail.Width();
                height = record->thumbnail.Height();
            }
            const CRect picture = PlaceThumbnail(cell, caption, g_thumbMargin, width, height);
            if (!picture.IsRectEmpty()) {
                record->thumbnail.DrawAt(dc, picture.left, picture.top, picture.Width(), picture.Height());
                if (record->cutMark)
                    DrawCutOverlay(pDC, record, picture);
                const bool roomBelow = cell.bottom - picture.bottom > 6;
                if (roomBelow && settings.m_thumbShadow) {
                    CDrawHelper helper(pDC);
                    helper.DrawShadow(picture, 8, 100, 70, nullptr, nullptr, (COLORREF)-1, TRUE);
                }
                if (!record->isFolder && settings.m_thumbImageBorder) {
                    CRect inner = picture, outer = picture;
                    inner.InflateRect(roomBelow ? 2 : 1, roomBelow ? 2 : 1);
                    outer.InflateRect(roomBelow ? 3 : 2, roomBelow ? 3 : 2);
                    {
                        ScopedSelect white(dc, m_whitePen.GetSafeHandle());
                        Outline(dc, inner);
                    }
                    Outline(dc, outer);
                }
            }
        } else if (m_systemLargeIcons) {
            const int x = cell.left + (cell.Width() - 32) / 2;
            const int y = cell.top + caption + (usable - 32) / 2;
            ImageList_Draw(m_systemLargeIcons, record->iconIndex, dc, x, y, ILD_TRANSPARENT);
        }
    }

    ScopedFont font(dc, m_labelFont.GetSafeHandle());
    // A file whose header gave no size (an empty file, a text file under a
    // picture's name) has no dimensions to show: "0 x 0" would only cover
    // its icon.
    if (!detail && !record->isFolder && record->width > 0 && record->height > 0) {
        CString line;
        line.Format("%d x %d x %d b", record->width, record->height, record->bitsPerPixel);
        if (pDC->GetTextExtent(line).cx < cell.Width()) {
            CRect area(cell.left, cell.bottom - g_thumbCaptionHeight, cell.right, cell.bottom);
            const COLORREF old = pDC->SetTextColor(RGB(0, 0, 0));
            pDC->DrawText(line, &area, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            pDC->SetTextColor(old);
        }
    }
    DrawLabel(pDC, item, record, cell, label, selected, inactive);
    return TRUE;
}
