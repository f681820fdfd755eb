/*
 * Writes an image as a GIF89a stream: one image block for a paletted image, a mosaic of small
 * paletted images for deeper ones. Encode checks the image and sends headers, palette and
 * extensions; WriteImageData then picks one of three encoders, which pull indices from PixelSource
 * and push codes through CodePacker to the stream. Each encoder keeps count of the table that the
 * decoder builds, because code width and clear codes follow from that count; if the two drift
 * apart, everything after that point decodes wrongly. Results of single writes are not looked at;
 * CheckWritten collects them after the image data and at the end.
 */
#include <cstring>
#include <memory>

#include "image/ImageGIF.h"
#include "image/Stream.h"

// All three encoders emit codes that an ordinary LZW decoder follows: the
// uncompressed one sends every pixel as a literal while counting table slots
// the way a decoder fills them, the run-length one additionally reuses the
// strings that a decoder builds from runs of one value.

namespace {

// Codes have at most 12 bits, so 4096 entries is the ceiling for any decoder's table.
const int32_t kMaxCodes = 4096;
// A prime above kMaxCodes: a probe sequence with a fixed step can reach each slot, and there is
// always a free slot to stop at.
const int32_t kHashSize = 5003;
const int32_t kMaxCodeWidth = 12;

// Low byte first, as GIF stores its 16-bit numbers: 320 goes out as 0x40 0x01. Higher bits are
// dropped, so callers check the range beforehand.
void PutWord(CPxStream* stream, uint32_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    stream->WriteItems(bytes, 1, 2);
}

// Pixels of a paletted image as indices, top row first, left to right.
class PixelSource {
public:
    // The image is held by reference and must outlive this object. The pixel count is 64-bit
    // because 65535 x 65535 does not fit in int32_t.
    explicit PixelSource(const CPxImage& image)
        : m_image(image), m_width(image.Width()), m_height(image.Height()), m_x(0), m_y(0),
          m_left(static_cast<int64_t>(image.Width()) * image.Height())
    {
    }

    // -1 once every pixel was sent.
    int32_t Next()
    {
        if (m_left <= 0)
            return -1;
        --m_left;
        // Image rows count from the bottom while GIF data starts at the top: with a height of 10,
        // the first row read is 9.
        const int32_t index = m_image.PeekPixelIndex(m_x, m_height - 1 - m_y);
        if (++m_x == m_width) {
            m_x = 0;
            ++m_y;
        }
        return index;
    }

private:
    const CPxImage& m_image;
    int32_t m_width;
    int32_t m_height;
    int32_t m_x;
    int32_t m_y;
    int64_t m_left;
};

// Codes packed least significant bit first into length-prefixed packets.
class CodePacker {
public:
    // packetLimit may not exceed 255, since the length is sent as one byte ahead of the data.
    CodePacker(CPxStream* stream, int32_t packetLimit)
        : m_stream(stream), m_packetLimit(packetLimit), m_accumulator(0), m_bits(0), m_count(0)
    {
    }

    // At most 7 bits stay behind between calls, so a 12-bit code fits easily in the accumulator.
    // Codes 4, 1 and 6 at width 3 add up to 4 + 8 + 384 = 0x18C: byte 0x8C goes out and one bit
    // stays.
    void Put(int32_t code, int32_t width)
    {
        m_accumulator |= static_cast<uint32_t>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            Byte(static_cast<uint8_t>(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bits -= 8;
        }
    }

    // The last bits and the last packet.
    void Finish()
    {
        // Fewer than 8 bits are left here, so one byte takes them, filled up with zero bits.
        while (m_bits > 0) {
            Byte(static_cast<uint8_t>(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bits = m_bits > 8 ? m_bits - 8 : 0;
        }
        m_accumulator = 0;
        Flush();
    }

private:
    void Byte(uint8_t value)
    {
        m_packet[m_count++] = value;
        if (m_count >= m_packetLimit)
            Flush();
    }

    void Flush()
    {
        // An empty packet must not be written: its zero length byte would read as the end of the
        // image data.
        if (m_count == 0)
            return;
        m_stream->PutByte(static_cast<uint8_t>(m_count));
        m_stream->WriteItems(m_packet, 1, static_cast<size_t>(m_count));
        m_count = 0;
    }

    CPxStream* m_stream;
    int32_t m_packetLimit;
    uint32_t m_accumulator;
    int32_t m_bits;
    uint8_t m_packet[256];
    int32_t m_count;
};

// Code output of the LZW and uncompressed encoders: the code width follows
// the table of the decoder, which adds one entry per code after the first.
class LzwCodeWriter {
public:
    // initialWidth is the minimum code size plus one. For 9 the literals are 0 to 255, the clear
    // code 256, the end code 257 and the first free entry 258.
    LzwCodeWriter(CPxStream* stream, int32_t initialWidth)
        : m_packer(stream, 254), m_initialWidth(initialWidth), m_width(initialWidth),
          m_maxCode((1 << initialWidth) - 1), m_clearCode(1 << (initialWidth - 1)), m_endCode(m_clearCode + 1),
          m_nextFree(m_clearCode + 2), m_clearFlag(false)
    {
    }

    int32_t ClearCode() const { return m_clearCode; }
    int32_t EndCode() const { return m_endCode; }
    int32_t NextFree() const { return m_nextFree; }

    // A literal sent by the uncompressed encoder still fills a slot of the
    // decoder's table; when the table is full both start over.
    void CountLiteral()
    {
        // The slot is counted after the literal went out. Counter and flag are set before the
        // clear code is sent, because Output reads both to choose the width that follows.
        if (++m_nextFree >= kMaxCodes) {
            m_nextFree = m_clearCode + 2;
            m_clearFlag = true;
            Output(m_clearCode);
        }
    }

    // Counts a table entry; at the limit the table starts over with a clear.
    void AddEntry()
    {
        // Unlike CountLiteral, this lets the count rest at 4096 for one more code and clears on
        // the call after that, in step with CompressLzw, which empties its hash table at the same
        // moment.
        if (m_nextFree < kMaxCodes) {
            ++m_nextFree;
        } else {
            m_nextFree = m_clearCode + 2;
            m_clearFlag = true;
            Output(m_clearCode);
        }
    }

    // The code goes out at the current width and only then is the width adjusted, so a clear code
    // still has the old width. With an initial width of 3 the free entry passes 7 after two pixel
    // codes; the third is still sent with 3 bits and the next one with 4.
    void Output(int32_t code)
    {
        m_packer.Put(code, m_width);
        if (m_nextFree > m_maxCode || m_clearFlag) {
            if (m_clearFlag) {
                m_width = m_initialWidth;
                m_maxCode = (1 << m_width) - 1;
                m_clearFlag = false;
            } else {
                ++m_width;
                // At 12 bits the limit becomes 4096 instead of 4095. The free entry never exceeds
                // that, so the width cannot reach 13.
                m_maxCode = m_width == kMaxCodeWidth ? kMaxCodes : (1 << m_width) - 1;
            }
        }
        // The end code also flushes the packer, so it has to be the last code sent.
        if (code == m_endCode)
            m_packer.Finish();
    }

private:
    CodePacker m_packer;
    int32_t m_initialWidth;
    int32_t m_width;
    int32_t m_maxCode;
    int32_t m_clearCode;
    int32_t m_endCode;
    int32_t m_nextFree;
    bool m_clearFlag;
};

// Greedy LZW: prefix is the code of the longest known string so far, and the hash table maps
// (prefix, next pixel) to the code of the longer string. Four pixels of value 1 at initial width 3
// give clear 4, then 1, 6 (the pair just learnt), 1 and end 5.
void CompressLzw(CPxStream* stream, const CPxImage& image, int32_t initialWidth)
{
    LzwCodeWriter writer(stream, initialWidth);
    PixelSource pixels(image);
    std::unique_ptr<int32_t[]> keys(new int32_t[kHashSize]);
    std::unique_ptr<uint16_t[]> codes(new uint16_t[kHashSize]);
    for (int32_t i = 0; i < kHashSize; ++i)
        keys[i] = -1;
    memset(codes.get(), 0, sizeof(uint16_t) * kHashSize);

    // 5003 doubled four times passes 65536, hence a shift of 8 - 4.
    const int32_t hashShift = 4;
    writer.Output(writer.ClearCode());

    int32_t prefix = pixels.Next();
    if (prefix < 0) {
        writer.Output(writer.EndCode());
        return;
    }
    for (int32_t c = pixels.Next(); c >= 0; c = pixels.Next()) {
        // The prefix is below 4096, so pixel and prefix occupy separate bits and the key is
        // unique. Keys are never negative, which leaves -1 free to mark an empty slot.
        const int32_t key = (c << kMaxCodeWidth) + prefix;
        // The pixel is at most 255 and the prefix at most 4095, so the index stays within 4095 and
        // inside the table.
        int32_t i = (c << hashShift) ^ prefix;
        bool found = false;
        if (keys[i] == key) {
            found = true;
        } else if (keys[i] >= 0) {
            // The step depends on the first slot, so colliding keys spread out. Slot 0 needs its
            // own step, as kHashSize would lead straight back to it.
            const int32_t step = i == 0 ? 1 : kHashSize - i;
            for (;;) {
                i -= step;
                if (i < 0)
                    i += kHashSize;
                if (keys[i] == key) {
                    found = true;
                    break;
                }
                if (keys[i] <= 0)
                    break;
            }
        }
        if (found) {
            prefix = codes[i];
            continue;
        }
        // The string cannot grow by this pixel: its code is sent, the longer string becomes a new
        // entry, and the pixel starts the next string.
        writer.Output(prefix);
        if (writer.NextFree() < kMaxCodes) {
            codes[i] = static_cast<uint16_t>(writer.NextFree());
            keys[i] = key;
            writer.AddEntry();
        } else {
            // With the table full, keys and the decoder's table must be dropped together; AddEntry
            // sends the clear code. A key left over would yield a code the decoder no longer
            // knows.
            for (int32_t j = 0; j < kHashSize; ++j)
                keys[j] = -1;
            writer.AddEntry();
        }
        prefix = c;
    }
    // The last string is still pending when the pixels run out.
    writer.Output(prefix);
    writer.Output(writer.EndCode());
}

// No strings are looked up, so each pixel costs one code of the current width. CountLiteral keeps
// that width in step with the entries the decoder adds regardless.
void CompressUncompressed(CPxStream* stream, const CPxImage& image, int32_t initialWidth)
{
    LzwCodeWriter writer(stream, initialWidth);
    PixelSource pixels(image);
    writer.Output(writer.ClearCode());
    for (int32_t c = pixels.Next(); c >= 0; c = pixels.Next()) {
        writer.Output(c);
        writer.CountLiteral();
    }
    writer.Output(writer.EndCode());
}

// Smallest number of codes that cover `count` pixels with strings of
// lengths 1, 2, 3, ... that a decoder builds, restarting every `maxCodes`.
uint32_t TriangleCount(uint32_t count, uint32_t maxCodes)
{
    // Pixels covered by one full table: 1 + 2 + ... + maxCodes.
    const uint32_t perRestart = maxCodes * (maxCodes + 1) / 2;
    uint32_t cost = 0;
    while (count >= perRestart) {
        cost += maxCodes;
        count -= perRestart;
    }
    if (count > 0) {
        // Finds the smallest n with n(n+1)/2 >= count, starting from the integer square root. For
        // 8 pixels the root is 2, which covers 3; 3 covers 6 and 4 covers 10, so the result is 4.
        uint32_t n = 0;
        while ((n + 1) * (n + 1) <= count)
            ++n;
        while (n > 0 && n * (n + 1) >= 2 * count)
            --n;
        while (n * (n + 1) < 2 * count)
            ++n;
        cost += n;
    }
    return cost;
}

// Gathers runs of equal pixels and sends each in the cheapest of three ways: as literals, with
// strings already in the decoder's table, or after a clear that lets the strings 1, 2, 3, ... grow
// afresh. m_tableMax is the longest string of m_tablePixel available since the last clear; string
// length n has code m_baseCode + n - 2.
class RunLengthEncoder {
public:
    // m_bumpStart is the number of codes after which the decoder's table outgrows the first width:
    // 255 for width 9, as entries 258 to 511 are then filled. m_clearStart lies just below it for
    // widths above 3, so that plain pixels never need wider codes. m_maxCodes ends the table
    // shortly before entry 4096.
    RunLengthEncoder(CPxStream* stream, int32_t initialWidth)
        : m_packer(stream, 255), m_initialWidth(initialWidth), m_clearCode(1 << (initialWidth - 1)),
          m_endCode(m_clearCode + 1), m_baseCode(m_clearCode + 2), m_bumpStart(m_clearCode - 1),
          m_clearStart(initialWidth <= 3 ? 9 : m_clearCode - 2), m_maxCodes(4093 - m_clearCode), m_width(0),
          m_bump(0), m_clearAt(0), m_count(0), m_tableMax(0), m_tablePixel(0), m_justCleared(false), m_pixel(-1),
          m_run(0)
    {
    }

    void Encode(const CPxImage& image)
    {
        PixelSource pixels(image);
        // Sets the width, which is 0 until then, so it must come before the first code.
        DidClear();
        Output(m_clearCode);
        for (;;) {
            const int32_t c = pixels.Next();
            // The end marker -1 differs from any pixel, so it flushes the last run too. Runs may
            // continue across row ends. An image without pixels gives just the clear and end
            // codes.
            if (m_run > 0 && c != m_pixel)
                Flush();
            if (c < 0)
                break;
            if (c == m_pixel) {
                ++m_run;
            } else {
                m_pixel = c;
                m_run = 1;
            }
        }
        Output(m_endCode);
        m_packer.Finish();
    }

private:
    void Output(int32_t code) { m_packer.Put(code, m_width); }

    // Only resets the encoder's own counts. The caller sends the clear code as well, at the old
    // width and therefore before this call, except at the start of Encode.
    void DidClear()
    {
        m_width = m_initialWidth;
        m_bump = m_bumpStart;
        m_clearAt = m_clearStart;
        m_count = 0;
        m_tableMax = 0;
        m_justCleared = true;
    }

    void OutputPlain(int32_t code)
    {
        m_justCleared = false;
        Output(code);
        ++m_count;
        // Each width holds twice as many entries as the one before: from width 9 the bumps come
        // after 255 codes, then 255 + 512 = 767, and so on.
        if (m_count >= m_bump) {
            ++m_width;
            m_bump += 1 << (m_width - 1);
        }
        // The clear can happen inside any run, so callers that go on sending must look at m_count
        // or m_justCleared before they use a table string.
        if (m_count >= m_clearAt) {
            Output(m_clearCode);
            DidClear();
        }
    }

    // Goes back to the early clear point after a run was allowed to fill the table, and clears at
    // once if that point has already been passed.
    void ResetClearPoint()
    {
        m_clearAt = m_clearStart;
        if (m_count >= m_clearAt) {
            Output(m_clearCode);
            DidClear();
        }
    }

    // Must start on an empty table. Each code is one pixel longer than the last, and the decoder
    // builds that string as it receives the code. A run of 8 goes out as lengths 1, 2, 3 and then
    // 2 for the rest.
    void FlushFromClear(int32_t count)
    {
        m_clearAt = m_maxCodes;
        m_tablePixel = m_pixel;
        int32_t n = 1;
        while (count > 0) {
            if (n == 1) {
                m_tableMax = 1;
                OutputPlain(m_pixel);
                --count;
            } else if (count >= n) {
                m_tableMax = n;
                OutputPlain(m_baseCode + n - 2);
                count -= n;
            } else if (count == 1) {
                // The closing code is shorter, yet the decoder still adds the previous string plus
                // one pixel, so the longest string grows by one: after 1, 2, 3, 2 it is 4.
                ++m_tableMax;
                OutputPlain(m_pixel);
                count = 0;
            } else {
                ++m_tableMax;
                OutputPlain(m_baseCode + count - 2);
                count = 0;
            }
            // A count of 0 means that OutputPlain has just cleared, so the strings start again at
            // length 1.
            n = m_count == 0 ? 1 : n + 1;
        }
        ResetClearPoint();
    }

    void FlushClearOrRepeat(int32_t count)
    {
        // The extra 1 is the clear code. A run of 5 costs 1 + 3 codes against 5 literals and is
        // cleared; a run of 4 costs 4 either way and stays literal.
        const uint32_t withClear = 1 + TriangleCount(static_cast<uint32_t>(count), static_cast<uint32_t>(m_maxCodes));
        if (withClear < static_cast<uint32_t>(count)) {
            Output(m_clearCode);
            DidClear();
            FlushFromClear(count);
        } else {
            for (; count > 0; --count)
                OutputPlain(m_pixel);
        }
    }

    // With strings up to 4 pixels, a run of 10 takes two codes of length 4 and one of length 2.
    // That is 3 codes against 1 + 4 after a clear, so the table is used.
    void FlushWithTable(int32_t count)
    {
        int32_t repeats = count / m_tableMax;
        int32_t leftover = count % m_tableMax;
        int32_t leftoverCodes = leftover ? 1 : 0;
        // The table would fill up on the way. Only the repeats that still fit are kept; the rest
        // is priced as a clear code plus a fresh build-up.
        if (m_count + repeats + leftoverCodes > m_maxCodes) {
            repeats = m_maxCodes - m_count;
            leftover = count - repeats * m_tableMax;
            leftoverCodes =
                1 + static_cast<int32_t>(TriangleCount(static_cast<uint32_t>(leftover), static_cast<uint32_t>(m_maxCodes)));
        }
        if (1 + static_cast<int32_t>(TriangleCount(static_cast<uint32_t>(count), static_cast<uint32_t>(m_maxCodes))) <
            repeats + leftoverCodes) {
            Output(m_clearCode);
            DidClear();
            FlushFromClear(count);
            return;
        }
        m_clearAt = m_maxCodes;
        for (; repeats > 0; --repeats)
            OutputPlain(m_baseCode + m_tableMax - 2);
        if (leftover) {
            // The repeats may have reached m_clearAt and emptied the table, and then the leftover
            // cannot use its strings.
            if (m_justCleared)
                FlushFromClear(leftover);
            else if (leftover == 1)
                OutputPlain(m_pixel);
            else
                OutputPlain(m_baseCode + leftover - 2);
        }
        ResetClearPoint();
    }

    // Table strings help only if they consist of this very pixel and are at least 2 long;
    // otherwise the choice is between a clear and literals.
    void Flush()
    {
        if (m_run == 1) {
            OutputPlain(m_pixel);
        } else if (m_justCleared) {
            FlushFromClear(m_run);
        } else if (m_tableMax < 2 || m_tablePixel != m_pixel) {
            FlushClearOrRepeat(m_run);
        } else {
            FlushWithTable(m_run);
        }
        m_run = 0;
    }

    CodePacker m_packer;
    int32_t m_initialWidth;
    int32_t m_clearCode;
    int32_t m_endCode;
    int32_t m_baseCode;
    int32_t m_bumpStart;
    int32_t m_clearStart;
    int32_t m_maxCodes;
    int32_t m_width;
    int32_t m_bump;
    int32_t m_clearAt;
    int32_t m_count;
    int32_t m_tableMax;
    int32_t m_tablePixel;
    bool m_justCleared;
    int32_t m_pixel;
    int32_t m_run;
};

}  // namespace

bool CPxImageGIF::Encode(CPxStream* stream)
{
    // EncodeCheck returns true when the image or stream cannot be used.
    if (EncodeCheck(stream))
        return false;
    if (BitsPerPixel() > 8)
        return EncodeTrueColour(stream);

    // Negative offsets cannot be written; the screen grows to hold the image
    // at its offset (see the header).
    const int64_t left = m_info.offsetX > 0 ? m_info.offsetX : 0;
    const int64_t top = m_info.offsetY > 0 ? m_info.offsetY : 0;
    const int64_t screenWidth = left + Width();
    const int64_t screenHeight = top + Height();
    // The sum is tested, not just the size, since the screen fields have 16 bits: a width of 65000
    // at offset 600 is refused.
    if (screenWidth > 0xFFFF || screenHeight > 0xFFFF) {
        SetLastError("Image too large for a GIF file");
        return false;
    }

    const uint32_t bits = BitsPerPixel();
    stream->WriteItems("GIF89a", 1, 6);
    PutWord(stream, static_cast<uint32_t>(screenWidth));
    PutWord(stream, static_cast<uint32_t>(screenHeight));
    const uint32_t entries = PaletteEntryCount();
    // The top bit announces a global colour table and the low three bits its size: 4 bits per
    // pixel give 3, for which a reader expects 2 << 3 = 16 entries.
    const uint8_t flags = entries ? static_cast<uint8_t>(0x80 | ((bits - 1) << 5) | (bits - 1)) : 0x11;
    const uint8_t screenTail[3] = {flags, 0, 0};
    stream->WriteItems(screenTail, 1, 3);
    const PxRGBQuad* palette = PaletteEntries();
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t rgb[3] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};
        stream->WriteItems(rgb, 1, 3);
    }

    WriteGraphicControl(stream);
    WriteComment(stream);

    stream->PutByte(',');
    PutWord(stream, static_cast<uint32_t>(left));
    PutWord(stream, static_cast<uint32_t>(top));
    PutWord(stream, static_cast<uint32_t>(Width()));
    PutWord(stream, static_cast<uint32_t>(Height()));
    // No local colour table and no interlacing: rows follow each other from the top, as
    // PixelSource delivers them.
    stream->PutByte(0);
    if (!WriteImageData(stream, FormatOption(IMAGE_TYPE_GIF)))
        return false;

    stream->PutByte(';');
    return CheckWritten(stream);
}

void CPxImageGIF::WriteGraphicControl(CPxStream* stream)
{
    const bool transparent = HasBackgroundIndex();
    // The delay field has 16 bits, so longer delays are capped instead of wrapping round to short
    // ones.
    const uint32_t delay = m_info.frameDelay > 0xFFFF ? 0xFFFF : m_info.frameDelay;
    const uint8_t block[8] = {0x21,
                              0xF9,
                              4,
                              static_cast<uint8_t>(((m_disposal << 2) & 0x1C) | (transparent ? 1 : 0)),
                              static_cast<uint8_t>(delay & 0xFF),
                              static_cast<uint8_t>(delay >> 8),
                              static_cast<uint8_t>(transparent ? m_info.backgroundIndex : 255),
                              0};
    stream->WriteItems(block, 1, sizeof(block));
}

void CPxImageGIF::WriteComment(CPxStream* stream)
{
    // 255 bytes is the most one sub-block can hold, so the text never needs a second one.
    const size_t length = strnlen(m_comment, 255);
    if (length == 0)
        return;
    const uint8_t head[3] = {0x21, 0xFE, static_cast<uint8_t>(length)};
    stream->WriteItems(head, 1, 3);
    stream->WriteItems(m_comment, 1, length);
    stream->PutByte(0);
}

// Minimum code size byte, the compressed sub-blocks and the terminator.
bool CPxImageGIF::WriteImageData(CPxStream* stream, uint32_t option)
{
    // GIF does not allow a minimum code size below 2, so two-colour images use 2 as well. The
    // initial width is one more, to make room for the clear and end codes.
    const int32_t minimumSize = BitsPerPixel() < 2 ? 2 : BitsPerPixel();
    stream->PutByte(static_cast<uint8_t>(minimumSize));
    const int32_t initialWidth = minimumSize + 1;
    if (option == 1) {
        CompressUncompressed(stream, *this, initialWidth);
    } else if (option == 2) {
        RunLengthEncoder encoder(stream, initialWidth);
        encoder.Encode(*this);
    } else {
        CompressLzw(stream, *this, initialWidth);
    }
    stream->PutByte(0);
    return CheckWritten(stream);
}

// Flushing comes first because buffered data may fail only when it is really written. For true
// colour this runs after each cell, so a failed stream ends the mosaic early.
bool CPxImageGIF::CheckWritten(CPxStream* stream)
{
    if (!stream->FlushBuffer() || stream->HasError()) {
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}

// True colour as cells of 17 x 15 pixels, each a small image with a local
// table of 256 entries: one per pixel of the cell plus entry 0, which is the
// transparent colour when the image has one.
bool CPxImageGIF::EncodeTrueColour(CPxStream* stream)
{
    const int32_t width = Width();
    const int32_t height = Height();
    if (width > 0xFFFF || height > 0xFFFF) {
        SetLastError("Image too large for a GIF file");
        return false;
    }

    stream->WriteItems("GIF89a", 1, 6);
    PutWord(stream, static_cast<uint32_t>(width));
    PutWord(stream, static_cast<uint32_t>(height));
    const uint8_t screenTail[3] = {0x11, 0, 0};
    stream->WriteItems(screenTail, 1, 3);
    WriteComment(stream);

    // 17 x 15 = 255 pixels, which with entry 0 fills the 256 entries exactly.
    const int32_t cellWidth = 17;
    const int32_t cellHeight = 15;
    const bool transparent = HasBackgroundIndex();
    const PxRGBQuad key = m_info.backgroundColour;
    std::unique_ptr<CPxImageGIF> cell;
    for (int32_t top = 0; top < height; top += cellHeight) {
        const int32_t h = height - top < cellHeight ? height - top : cellHeight;
        for (int32_t left = 0; left < width; left += cellWidth) {
            const int32_t w = width - left < cellWidth ? width - left : cellWidth;
            // The cell object is reused while the size stays the same. At the right and bottom
            // edges cells shrink: a width of 40 is split into 17, 17 and 6.
            if (!cell || cell->Width() != w || cell->Height() != h) {
                cell.reset(new CPxImageGIF());
                if (!cell->AllocateDib(static_cast<uint32_t>(w), h, 8, IMAGE_TYPE_GIF)) {
                    SetLastError(cell->LastError());
                    return false;
                }
            }
            if (transparent) {
                cell->SetBackgroundIndex(0);
                cell->SetPaletteColour(0, key.rgbRed, key.rgbGreen, key.rgbBlue, 0);
            }
            // Cell row y counts from the bottom of the cell; its entries are
            // filled in increasing order, so the nearest-entry search meets
            // an equal colour among this cell's entries before any other.
            for (int32_t y = 0; y < h; ++y) {
                // Converts the cell's top position to rows counted from the bottom: with height
                // 40, top 30 and h 10, the source rows are 0 to 9.
                const int32_t sourceRow = height - top - h + y;
                for (int32_t x = 0; x < w; ++x) {
                    const uint8_t* pixel = PixelPointer(left + x, sourceRow);
                    // Always multiplies by the full cell width, so narrow cells leave gaps in the
                    // table. The largest entry is 14 * 17 + 16 + 1 = 255.
                    const uint8_t entry = static_cast<uint8_t>(y * cellWidth + x + 1);
                    cell->SetPaletteColour(entry, pixel[2], pixel[1], pixel[0], 0);
                    PxRGBQuad colour;
                    colour.rgbBlue = pixel[0];
                    colour.rgbGreen = pixel[1];
                    colour.rgbRed = pixel[2];
                    colour.rgbReserved = 0;
                    // The index comes from the search, not from entry, so equal colours can share
                    // one index and form runs that compress better.
                    cell->WritePixelIndex(x, y, cell->NearestPaletteIndex(colour));
                }
            }

            cell->WriteGraphicControl(stream);
            stream->PutByte(',');
            PutWord(stream, static_cast<uint32_t>(left));
            PutWord(stream, static_cast<uint32_t>(top));
            PutWord(stream, static_cast<uint32_t>(w));
            PutWord(stream, static_cast<uint32_t>(h));
            stream->PutByte(0x80 | (8 - 1));
            const PxRGBQuad* palette = cell->PaletteEntries();
            uint8_t table[256 * 3];
            for (int32_t i = 0; i < 256; ++i) {
                table[3 * i] = palette[i].rgbRed;
                table[3 * i + 1] = palette[i].rgbGreen;
                table[3 * i + 2] = palette[i].rgbBlue;
            }
            stream->WriteItems(table, 1, sizeof(table));
            if (!cell->WriteImageData(stream, cell->FormatOption(IMAGE_TYPE_GIF))) {
                // The failure was recorded on the cell, which goes away on return, so its message
                // is handed to this object.
                SetLastError(cell->LastError());
                return false;
            }
        }
    }

    stream->PutByte(';');
    return CheckWritten(stream);
}
