// The Levels dialog's histogram: its column arithmetic and its painting.
#include "editor/LevelsDlg.h"

#include "app/FlickerFreeDC.h"
#include "framework/Gdi.h"

float LevelsHistogramScale(const int32_t counts[256], int innerHeight)
{
    int32_t largest = 0;
    for (int i = 0; i < 256; ++i) {
        if (counts[i] > largest)
            largest = counts[i];
    }
    if (largest == 0)
        return 0.0f;
    return static_cast<float>(innerHeight - 2) / static_cast<float>(largest);
}

int LevelsColumnPixels(int32_t count, float scale)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(count) * scale) + 1;
}

void PaintLevelsHistogram(CDC* dc, const CRect& frame, const int32_t* counts)
{
    dc->Draw3dRect(&frame, RGB(0x96, 0x96, 0x96), RGB(0xC8, 0xC8, 0xC8));
    CRect inner = frame;
    inner.DeflateRect(1, 1);
    dc->FillSolidRect(&inner, ::GetSysColor(COLOR_BTNFACE));
    if (counts == nullptr)
        return;
    const float scale = LevelsHistogramScale(counts, inner.Height());
    // Each column starts on the frame's bottom edge, so a level with a
    // handful of pixels still shows one dot there.
    for (int i = 0; i < 256; ++i) {
        const int pixels = LevelsColumnPixels(counts[i], scale);
        dc->MoveTo(inner.left + i, inner.bottom);
        dc->LineTo(inner.left + i, inner.bottom - pixels);
    }
}

void CLevelsDlg::OnPaint()
{
    CPaintDC paint(this);
    CFlickerFreeDC dc(&paint);
    PaintLevelsHistogram(&dc, m_histogramRect, ShownCounts());
}
