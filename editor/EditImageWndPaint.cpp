// CEditImageWnd's painting: the image part under the update region, the
// crop rectangle's tint, tracker and size label.
#include "editor/EditImageWnd.h"

#include <vector>

#include "app/AntiAliasSurface.h"
#include "app/EnvManager.h"
#include "app/FlickerFreeDC.h"
#include "app/OptionSettings.h"
#include "app/ViewerApp.h"
#include "framework/RectTracker.h"
#include "ui/frame/DrawHelper.h"

namespace {

// Dotted outline with the resize handles outside.
const UINT kCropTrackerStyle = CRectTracker::dottedLine | CRectTracker::resizeOutside;
// RGB(0, 255, 0) at alpha 100, in the surface's colour word.
const DWORD kCropTint = 0x00FF0064;

void AddRectangleToPath(CAntiAliasSurface& surface, const CRect& r)
{
    surface.MoveTo(r.left, r.top);
    surface.LineTo(r.right, r.top);
    surface.LineTo(r.right, r.bottom);
    surface.LineTo(r.left, r.bottom);
    surface.LineTo(r.left, r.top);
}

void WidenRow(const uint8_t* in, uint32_t* out, int32_t count)
{
    for (int32_t x = 0; x < count; ++x, in += 3)
        out[x] = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                 (static_cast<uint32_t>(in[2]) << 16);
}

// Grows only: growing a vector zeroes what it adds, and a paint after a
// smaller one would pay that for a whole picture.
uint32_t* RowsOf(std::vector<uint32_t>& buffer, int32_t width, int32_t height)
{
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

}  // namespace

// The picture's rows are stored from the bottom, and so are the buffer's.
bool StretchWidened(HDC dc, const CPxImage& image, const ViewRect& dst, const ViewRect& src,
                    std::vector<uint32_t>& buffer)
{
    const int32_t w = src.right - src.left;
    const int32_t h = src.bottom - src.top;
    if (image.BitsPerPixel() != 24 || w <= 0 || h <= 0)
        return false;
    uint32_t* bits = RowsOf(buffer, w, h);
    const int32_t firstStored = image.Height() - src.bottom;
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* in = image.RowPointer(firstStored + i);
        if (!in)
            return false;
        WidenRow(in + 3 * static_cast<size_t>(src.left), bits + static_cast<size_t>(i) * w, w);
    }
    BITMAPINFO info = CDrawHelper::Dib32Header(w, h);
    ::StretchDIBits(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, 0, 0, w, h, bits, &info,
                    DIB_RGB_COLORS, SRCCOPY);
    return true;
}

void CWidenedRows::Hold(const CPxImage* image)
{
    m_held = image;
    m_kept.clear();
}

void CWidenedRows::Release()
{
    m_held = nullptr;
    m_kept.clear();
}

std::vector<uint32_t>& CWidenedRows::Scratch()
{
    m_kept.clear();
    return m_bits;
}

bool CWidenedRows::Stretch(HDC dc, const ViewRect& dst, const ViewRect& src, int32_t finalRows)
{
    if (!m_held || m_held->BitsPerPixel() != 24 || src.right <= src.left || src.bottom <= src.top)
        return false;
    const CPxImage& image = *m_held;
    const int32_t w = image.Width(), h = image.Height();
    // Resizing and rotating runs give the picture its new size at their
    // start; a bitmap put in place of another at the same size (a copy made
    // over it) holds none of the rows kept either.
    const uint8_t* rowsOf = image.RowPointer(0);
    if (w != m_width || h != m_height || rowsOf != m_rowsOf || m_kept.size() != static_cast<size_t>(h)) {
        m_width = w;
        m_height = h;
        m_rowsOf = rowsOf;
        m_kept.assign(static_cast<size_t>(h), 0);
    }
    uint32_t* bits = RowsOf(m_bits, w, h);
    const int32_t firstStored = h - src.bottom, endStored = h - src.top;
    for (int32_t row = firstStored; row < endStored; ++row) {
        if (m_kept[row])
            continue;
        const uint8_t* in = image.RowPointer(row);
        if (!in)
            return false;
        WidenRow(in, bits + static_cast<size_t>(row) * w, w);
        m_kept[row] = row < finalRows;
    }
    BITMAPINFO info = CDrawHelper::Dib32Header(w, h);
    ::StretchDIBits(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, src.left, firstStored,
                    src.right - src.left, src.bottom - src.top, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    return true;
}

BOOL CEditImageWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CEditImageWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Effect progress repaints the finished rows many times a run: only the
    // part under the update region is stretched and buffered.
    CRect clip;
    if (!clip.IntersectRect(&client, &paint.m_ps.rcPaint))
        return;
    CFlickerFreeDC dc(&paint);
    dc.FillSolidRect(&clip, ViewBackColorToPaint(AppSettings().m_viewBackColor));
    dc.SetStretchBltMode(COLORONCOLOR);

    const CAppImage& shown = ShownPicture();
    if (shown.HasPixels()) {
        int32_t zw = 0, zh = 0;
        ZoomedGeometrySize(&zw, &zh);
        const ViewRect clipRect = {clip.left, clip.top, clip.right, clip.bottom};
        ViewRect src = {}, dst = {};
        if (VisibleImagePart(clipRect, ImageOrigin(), zw, zh, GetZoom(), shown.Width(), shown.Height(), &src,
                             &dst)) {
            // A run's rows are widened once; once it has let go of the
            // picture, all of them are final, and so are those of a run's
            // source, which the run only reads.
            const int32_t finalRows = m_worker.IsBusy() && !m_showRunSource ? m_rowsFinal : shown.Height();
            const bool held = m_paintRows.Holds(&shown) &&
                              m_paintRows.Stretch(dc.GetSafeHdc(), dst, src, finalRows);
            // The bitmap's rows count from the bottom.
            if (!held && !StretchWidened(dc.GetSafeHdc(), shown, dst, src, m_paintRows.Scratch()))
                shown.StretchPartToDc(dc.GetSafeHdc(), dst.left, dst.top, dst.right - dst.left,
                                      dst.bottom - dst.top, src.left, shown.Height() - src.bottom,
                                      src.right - src.left, src.bottom - src.top, SRCCOPY);
        }
    }

    if (m_cropRect.IsRectEmpty())
        return;
    const CRect imageInView = ImageRectInView();
    const CRect cropInView = ImageToView(m_cropRect);
    {
        CAntiAliasSurface surface;
        surface.Begin(&dc, client.left, client.top, client.Width(), client.Height(), 0, FALSE);
        surface.BeginPath();
        AddRectangleToPath(surface, imageInView);
        AddRectangleToPath(surface, cropInView);
        // Even-odd: the image outside the crop rectangle is tinted.
        surface.FillPath(kCropTint, TRUE);
        surface.EndPath();
        surface.End();
    }
    CRectTracker tracker(&cropInView, kCropTrackerStyle);
    tracker.Draw(&dc);

    CString label;
    label.Format("%d x %d", m_cropRect.Width(), m_cropRect.Height());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 200));
    const CSize extent = dc.GetTextExtent(label);
    dc.FillSolidRect(cropInView.left, cropInView.top, extent.cx, extent.cy, RGB(255, 255, 255));
    dc.TextOut(cropInView.left, cropInView.top, label);
}
