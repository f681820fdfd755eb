// The library's one shrinking kernel: an area average that takes the rows
// of a picture one at a time and writes a smaller picture. Resize's shrink
// of true-colour images, the thumbnails of paletted and grey pictures and
// the decoders' reduced reads all go through it, so a reduced decode gives
// the same pixels as a full decode shrunk afterwards, without ever holding
// the picture at full size.
#ifndef ORVANE_IMAGE_AREASHRINK_H
#define ORVANE_IMAGE_AREASHRINK_H

#include <cstdint>
#include <vector>

class CPxImage;

class CPxAreaShrink {
public:
    // target: an allocated 24-bit image of the reduced size, no larger than
    // the source along either axis. Rows come from the top of the picture
    // (fromTop, as files store them) or from the bottom (as the bitmap
    // stores them). withAlpha: the target has an alpha plane, which receives
    // the average of the rows' alpha. Never throws; Ready() is false when
    // the sizes are unusable or the tables could not be allocated.
    CPxAreaShrink(int32_t sourceWidth, int32_t sourceHeight, CPxImage& target, bool fromTop, bool withAlpha);
    CPxAreaShrink(const CPxAreaShrink&) = delete;
    CPxAreaShrink& operator=(const CPxAreaShrink&) = delete;

    bool Ready() const { return m_ready; }

    // The next source row: sourceWidth blue, green, red triples; alpha is
    // sourceWidth bytes, or null for an opaque row. Rows past the source
    // height are ignored.
    void AddRow(const uint8_t* bgr, const uint8_t* alpha = nullptr);
    // The same for a paletted or grey row: one palette index a byte
    // (widen 1-, 2- and 4-bit rows first); palette holds 256 entries as
    // blue, green, red, reserved. alphaOfIndex, when given, holds 256 alpha
    // values (0 for a transparent index).
    void AddIndexedRow(const uint8_t* indices, const uint8_t* palette, const uint8_t* alphaOfIndex = nullptr);
    // Writes the target rows still being summed. Rows of a source cut short
    // are averaged over the rows that arrived; target rows that no source
    // row reached are left as they were.
    void Finish();

    int32_t RowsAdded() const { return m_rowsAdded; }

private:
    struct Span {
        int32_t index;   // target column (or row) that receives `first`
        int64_t first;   // weight to index, of kUnit
        int64_t second;  // weight to index + 1
    };
    struct Slot {
        int32_t row = -1;  // target row, counted from the bottom; -1 = free
        int64_t weight = 0;
        std::vector<int64_t> sum;    // 3 per target column
        std::vector<int64_t> alpha;  // 1 per target column
    };

    static std::vector<Span> Spans(int32_t sourceCount, int32_t targetCount, float scale);
    Slot* SlotFor(int32_t row, int32_t keep);
    void Emit(Slot& slot);
    void AddReducedRow(int32_t sourceRow);

    CPxImage& m_target;
    int32_t m_sourceWidth;
    int32_t m_sourceHeight;
    int32_t m_targetWidth;
    int32_t m_targetHeight;
    bool m_fromTop;
    bool m_withAlpha;
    bool m_ready = false;
    int32_t m_rowsAdded = 0;
    std::vector<Span> m_columns;
    std::vector<Span> m_rows;
    std::vector<int64_t> m_columnWeight;
    std::vector<int32_t> m_columnStart;  // first source column of each target column
    std::vector<int64_t> m_columnSplit;  // weight its last column gives the next
    std::vector<int64_t> m_rowSum;    // the current row summed along x
    std::vector<int64_t> m_rowAlpha;
    std::vector<uint8_t> m_expanded;  // an indexed row as colours and alpha
    Slot m_slots[2];
};

#endif
