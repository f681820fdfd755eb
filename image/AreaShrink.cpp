#include "image/AreaShrink.h"

#include <algorithm>
#include <new>

#include "image/Image.h"

namespace {

// One source pixel along an axis; weights are whole numbers of it.
const int64_t kUnit = 1000;

}  // namespace

// Boundaries step by the scale from scale - 1, as thumbnails have always been
// cut: a source column (or row) before the boundary goes wholly to the
// current target, the one that straddles it is split between the current
// target and the next by how far it lies past the boundary.
std::vector<CPxAreaShrink::Span> CPxAreaShrink::Spans(int32_t sourceCount, int32_t targetCount, float scale)
{
    std::vector<Span> spans(static_cast<size_t>(sourceCount));
    float end = scale - 1.0f;
    int32_t index = 0;
    for (int32_t i = 0; i < sourceCount; ++i) {
        Span& span = spans[i];
        span.index = index < targetCount ? index : targetCount - 1;
        if (static_cast<float>(i) < end || index >= targetCount - 1) {
            span.first = kUnit;
            span.second = 0;
        } else {
            int64_t w = static_cast<int64_t>((static_cast<float>(i) - end) * kUnit);
            w = w < 0 ? 0 : (w > kUnit ? kUnit : w);
            span.first = kUnit - w;
            span.second = w;
        }
        if (static_cast<float>(i) >= end) {
            end += scale;
            ++index;
        }
    }
    return spans;
}

CPxAreaShrink::CPxAreaShrink(int32_t sourceWidth, int32_t sourceHeight, CPxImage& target, bool fromTop,
                             bool withAlpha)
    : m_target(target), m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_targetWidth(target.Width()),
      m_targetHeight(target.Height()), m_fromTop(fromTop), m_withAlpha(withAlpha && target.HasAlpha())
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || m_targetWidth <= 0 || m_targetHeight <= 0 ||
        m_targetWidth > sourceWidth || m_targetHeight > sourceHeight || target.BitsPerPixel() != 24)
        return;
    try {
        const float xScale = static_cast<float>(sourceWidth) / static_cast<float>(m_targetWidth);
        const float yScale = static_cast<float>(sourceHeight) / static_cast<float>(m_targetHeight);
        m_columns = Spans(sourceWidth, m_targetWidth, xScale);
        m_rows = Spans(sourceHeight, m_targetHeight, yScale);
        m_columnWeight.assign(static_cast<size_t>(m_targetWidth) + 1, 0);
        m_columnStart.assign(static_cast<size_t>(m_targetWidth) + 1, sourceWidth);
        m_columnSplit.assign(static_cast<size_t>(m_targetWidth), 0);
        for (int32_t x = sourceWidth - 1; x >= 0; --x) {
            const Span& span = m_columns[x];
            m_columnWeight[span.index] += span.first;
            m_columnWeight[span.index + 1] += span.second;
            m_columnStart[span.index] = x;
        }
        // Only the last source column of a target column can straddle.
        for (int32_t u = 0; u < m_targetWidth; ++u)
            m_columnSplit[u] = m_columns[m_columnStart[u + 1] - 1].second;
        const size_t entries = static_cast<size_t>(m_targetWidth) + 1;
        m_rowSum.assign(3 * entries, 0);
        for (Slot& slot : m_slots)
            slot.sum.assign(3 * entries, 0);
        if (m_withAlpha) {
            m_rowAlpha.assign(entries, 0);
            for (Slot& slot : m_slots)
                slot.alpha.assign(entries, 0);
        }
        m_ready = true;
    } catch (const std::bad_alloc&) {
        m_ready = false;
    }
}

// The slot summing target row `row`. When both are taken by other rows, the
// one that is not `keep` (the other row this source row feeds) is complete:
// rows arrive in order, so no later source row reaches it.
CPxAreaShrink::Slot* CPxAreaShrink::SlotFor(int32_t row, int32_t keep)
{
    for (Slot& slot : m_slots)
        if (slot.row == row)
            return &slot;
    for (Slot& slot : m_slots)
        if (slot.row < 0) {
            slot.row = row;
            return &slot;
        }
    Slot& done = m_slots[0].row != keep ? m_slots[0] : m_slots[1];
    Emit(done);
    done.row = row;
    return &done;
}

void CPxAreaShrink::Emit(Slot& slot)
{
    if (slot.row >= 0 && slot.weight > 0) {
        uint8_t* out = m_target.RowPointer(slot.row);
        uint8_t* alphaOut = m_withAlpha ? m_target.AlphaPointer(0, slot.row) : nullptr;
        if (out) {
            for (int32_t u = 0; u < m_targetWidth; ++u) {
                const int64_t weight = m_columnWeight[u] * slot.weight;
                const int64_t* s = &slot.sum[3 * static_cast<size_t>(u)];
                for (int j = 0; j < 3; ++j) {
                    const int64_t q = weight > 0 ? s[j] / weight : 0;
                    *out++ = static_cast<uint8_t>(q > 255 ? 255 : q);
                }
                if (alphaOut) {
                    const int64_t q = weight > 0 ? slot.alpha[u] / weight : 0;
                    alphaOut[u] = static_cast<uint8_t>(q > 255 ? 255 : q);
                }
            }
        }
    }
    std::fill(slot.sum.begin(), slot.sum.end(), 0);
    std::fill(slot.alpha.begin(), slot.alpha.end(), 0);
    slot.weight = 0;
    slot.row = -1;
}

void CPxAreaShrink::AddRow(const uint8_t* bgr, const uint8_t* alpha)
{
    if (!m_ready || m_rowsAdded >= m_sourceHeight || !bgr)
        return;
    // Along x first, so the row weights multiply target columns only. A
    // target column takes its own source columns whole, less the part of its
    // last column that spills into the next, plus what the previous column's
    // last one spilled into it; first + second is always one unit, so the
    // inner loop only adds bytes.
    int64_t* sum = m_rowSum.data();
    int64_t spill0 = 0, spill1 = 0, spill2 = 0;
    for (int32_t u = 0; u < m_targetWidth; ++u) {
        const int32_t start = m_columnStart[u];
        const int32_t end = m_columnStart[u + 1];
        const uint8_t* p = bgr + 3 * static_cast<size_t>(start);
        int64_t b = 0, g = 0, r = 0;
        for (int32_t x = start; x < end; ++x, p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        const uint8_t* last = p - 3;
        const int64_t split = m_columnSplit[u];
        int64_t* a = sum + 3 * static_cast<size_t>(u);
        a[0] = kUnit * b - split * last[0] + spill0;
        a[1] = kUnit * g - split * last[1] + spill1;
        a[2] = kUnit * r - split * last[2] + spill2;
        spill0 = split * last[0];
        spill1 = split * last[1];
        spill2 = split * last[2];
    }
    if (m_withAlpha) {
        int64_t spill = 0;
        for (int32_t u = 0; u < m_targetWidth; ++u) {
            const int32_t start = m_columnStart[u];
            const int32_t end = m_columnStart[u + 1];
            int64_t total = 0;
            for (int32_t x = start; x < end; ++x)
                total += alpha ? alpha[x] : 255;
            const int64_t last = alpha ? alpha[end - 1] : 255;
            m_rowAlpha[u] = kUnit * total - m_columnSplit[u] * last + spill;
            spill = m_columnSplit[u] * last;
        }
    }
    AddReducedRow(m_fromTop ? m_sourceHeight - 1 - m_rowsAdded : m_rowsAdded);
    ++m_rowsAdded;
}

void CPxAreaShrink::AddReducedRow(int32_t sourceRow)
{
    const Span& span = m_rows[sourceRow];
    const int32_t first = span.index;
    const int32_t second = span.second ? span.index + 1 : -1;
    const size_t columns = static_cast<size_t>(m_targetWidth);
    struct Share {
        int32_t row;
        int32_t other;
        int64_t weight;
    } shares[2] = {{first, second, span.first}, {second, first, span.second}};
    for (const Share& share : shares) {
        if (share.row < 0 || share.weight == 0)
            continue;
        Slot* slot = SlotFor(share.row, share.other);
        int64_t* s = slot->sum.data();
        const int64_t* r = m_rowSum.data();
        for (size_t i = 0; i < 3 * columns; ++i)
            s[i] += share.weight * r[i];
        if (m_withAlpha)
            for (size_t i = 0; i < columns; ++i)
                slot->alpha[i] += share.weight * m_rowAlpha[i];
        slot->weight += share.weight;
    }
}

void CPxAreaShrink::AddIndexedRow(const uint8_t* indices, const uint8_t* palette, const uint8_t* alphaOfIndex)
{
    if (!m_ready || m_rowsAdded >= m_sourceHeight || !indices || !palette)
        return;
    try {
        m_expanded.resize(static_cast<size_t>(m_sourceWidth) * 4);
    } catch (const std::bad_alloc&) {
        m_ready = false;
        return;
    }
    uint8_t* colours = m_expanded.data();
    uint8_t* alpha = colours + 3 * static_cast<size_t>(m_sourceWidth);
    for (int32_t x = 0; x < m_sourceWidth; ++x) {
        const uint8_t* entry = palette + 4 * static_cast<size_t>(indices[x]);
        colours[3 * x] = entry[0];
        colours[3 * x + 1] = entry[1];
        colours[3 * x + 2] = entry[2];
    }
    if (alphaOfIndex)
        for (int32_t x = 0; x < m_sourceWidth; ++x)
            alpha[x] = alphaOfIndex[indices[x]];
    AddRow(colours, alphaOfIndex ? alpha : nullptr);
}

void CPxAreaShrink::Finish()
{
    if (!m_ready)
        return;
    Emit(m_slots[0]);
    Emit(m_slots[1]);
}
