#include "image/ImageGIF.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "image/Stream.h"

// The decoder walks the blocks byte by byte. A byte counts as a block
// introducer only right after a zero byte (or an earlier block), which lets
// the walk find its way back after data it could not follow.

namespace {

const int32_t kReadAheadStart = 16384;
const int32_t kLzwOutOfMemory = -10;
const int32_t kLzwBadCodeSize = -20;
const int32_t kStopped = -1;

int32_t Word(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

}  // namespace

struct CPxImageGIF::DecodeState {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // The working colour table: the global one, replaced by each local one.
    uint8_t table[256 * 3] = {};
    int32_t tableSize = 0;
    bool hasTable = false;
    // 2 or more: the frames are painted as colours on one 24-bit canvas.
    int32_t trueColourCounter = 0;
    int32_t firstTransparent = -1;
    int32_t previousDisposal = 0;
    int32_t imageNumber = 0;
    int32_t frameToDecode = 0;
    std::unique_ptr<CPxImage> trueColourCanvas;
};

CPxImageGIF::CPxImageGIF() : CPxImage(IMAGE_TYPE_GIF)
{
    m_gcFlags = 0;
    m_gcDelay = 0;
    m_gcTransparent = 0;
    memset(m_comment, 0, sizeof(m_comment));
    m_loopCount = 0;
    m_disposal = 0;
    memset(m_readBuffer, 0, sizeof(m_readBuffer));
    m_readPosition = kReadAheadStart;
    m_readFill = 0;
    m_codeSize = 0;
    m_clearCode = 0;
    m_endCode = 0;
    m_firstFree = 0;
    m_slot = 0;
    m_topSlot = 0;
    m_bitsLeft = 0;
    m_blockBytesLeft = 0;
    m_currentByte = 0;
    memset(m_block, 0, sizeof(m_block));
    m_blockPointer = m_block;
    memset(m_stack, 0, sizeof(m_stack));
    memset(m_suffix, 0, sizeof(m_suffix));
    memset(m_prefix, 0, sizeof(m_prefix));
    m_badCodes = 0;
    m_dataTerminated = false;
    m_dataTruncated = false;
    m_interlaced = 0;
    m_rowPosition = 0;
    m_rowStep = 8;
    m_imageHeight = 0;
    m_pass = 0;
}

CPxImageGIF::~CPxImageGIF() {}

bool CPxImageGIF::Decode(CPxStream* stream)
{
    if (!stream)
        return false;

    uint8_t header[13];
    if (stream->ReadItems(header, 1, sizeof(header)) != sizeof(header) || memcmp(header, "GIF8", 4) != 0)
        return false;

    DecodeState state;
    state.screenWidth = Word(header + 6);
    state.screenHeight = Word(header + 8);
    const uint8_t flags = header[10];
    state.tableSize = 1 << ((flags & 7) + 1);
    const bool globalTable = (flags & 0x80) != 0;
    if (globalTable) {
        const size_t bytes = static_cast<size_t>(state.tableSize) * 3;
        if (stream->ReadItems(state.table, 1, bytes) != bytes)
            return false;
        state.hasTable = true;
    }

    const int32_t count = CountFrames(stream, state.screenWidth, state.screenHeight);
    m_info.frameCount = count;
    if (m_info.frame < 0 || m_info.frame >= count)
        return false;

    if (m_info.escape == -1) {
        m_header.biWidth = state.screenWidth;
        m_header.biHeight = state.screenHeight;
        return true;
    }

    state.trueColourCounter = (globalTable || count == 1) ? 0 : 1;
    state.frameToDecode = m_info.frame;

    bool previousZero = true;
    bool endLoop = false;
    while (!endLoop && !IsAborted()) {
        const int32_t c = stream->GetByte();
        if (c < 0)
            break;
        if (previousZero && c == '!') {
            if (!ReadExtension(stream))
                endLoop = true;
        } else if (previousZero && c == ',') {
            switch (DecodeImageBlock(stream, state)) {
            case BLOCK_SUCCEED:
                return true;
            case BLOCK_FAIL:
                return false;
            case BLOCK_END_LOOP:
                endLoop = true;
                break;
            case BLOCK_GO_ON:
                break;
            }
        } else if (previousZero && c == ';') {
            break;
        } else {
            previousZero = (c == 0);
        }
    }
    if (IsAborted())
        return false;

    if (state.trueColourCanvas && state.trueColourCounter >= 2) {
        CPxImage& canvas = *state.trueColourCanvas;
        if (m_gcFlags & 1) {
            const int32_t index = m_info.backgroundIndex & 0xFF;
            canvas.m_info.backgroundColour.rgbRed = state.table[3 * index];
            canvas.m_info.backgroundColour.rgbGreen = state.table[3 * index + 1];
            canvas.m_info.backgroundColour.rgbBlue = state.table[3 * index + 2];
            canvas.m_info.backgroundColour.rgbReserved = 0;
            canvas.SetBackgroundIndex(0);
        }
        canvas.m_info.frameCount = m_info.frameCount;
        TakeOver(canvas);
    }

    if (!HasPixels()) {
        SetLastError("Decode: no image found in GIF file");
        return false;
    }
    // The canvas is the whole logical screen: it sits at the origin, not at
    // the position of the frame drawn last.
    SetOffset(0, 0);
    return true;
}

bool CPxImageGIF::ReadDescriptor(CPxStream* stream, Descriptor* descriptor)
{
    uint8_t bytes[9];
    if (stream->ReadItems(bytes, 1, sizeof(bytes)) != sizeof(bytes))
        return false;
    descriptor->left = Word(bytes);
    descriptor->top = Word(bytes + 2);
    descriptor->width = Word(bytes + 4);
    descriptor->height = Word(bytes + 6);
    descriptor->flags = bytes[8];
    return true;
}

bool CPxImageGIF::FitsScreen(const Descriptor& descriptor, int32_t screenWidth, int32_t screenHeight) const
{
    // An empty image has no rows to decode and nothing to draw.
    if (descriptor.width <= 0 || descriptor.height <= 0)
        return false;
    return descriptor.left + descriptor.width <= screenWidth && descriptor.top + descriptor.height <= screenHeight;
}

void CPxImageGIF::SkipSubBlocks(CPxStream* stream)
{
    for (;;) {
        const int32_t length = stream->GetByte();
        if (length <= 0)
            return;
        if (!stream->SeekTo(length, 1))
            return;
    }
}

bool CPxImageGIF::ReadExtension(CPxStream* stream)
{
    const int32_t label = stream->GetByte();
    if (label < 0)
        return false;

    bool goOn = true;
    // Set when the zero-length sub-block that ends the extension was read.
    bool ended = false;
    if (label == 0xF9) {
        const int32_t length = stream->GetByte();
        uint8_t block[4];
        const size_t got = stream->ReadItems(block, 1, sizeof(block));
        goOn = got == sizeof(block) && length == 4;
        if (goOn) {
            m_gcFlags = block[0];
            m_gcDelay = static_cast<uint16_t>(Word(block + 1));
            m_gcTransparent = block[3];
            if (m_gcFlags & 1)
                m_info.backgroundIndex = m_gcTransparent;
            m_info.frameDelay = m_gcDelay;
            m_disposal = (m_gcFlags >> 2) & 7;
        }
    } else if (label == 0xFE) {
        const int32_t length = stream->GetByte();
        if (length < 0) {
            goOn = false;
        } else {
            const size_t got = stream->ReadItems(m_comment, 1, static_cast<size_t>(length));
            m_comment[got] = 0;
            goOn = got == static_cast<size_t>(length);
            ended = length == 0;
        }
    } else if (label == 0xFF) {
        const int32_t length = stream->GetByte();
        uint8_t identifier[11];
        if (length != 11 || stream->ReadItems(identifier, 1, sizeof(identifier)) != sizeof(identifier)) {
            goOn = false;
        } else {
            const int32_t dataLength = stream->GetByte();
            uint8_t data[256];
            if (dataLength < 0 ||
                stream->ReadItems(data, 1, static_cast<size_t>(dataLength)) != static_cast<size_t>(dataLength)) {
                goOn = false;
            } else {
                if (dataLength > 2)
                    m_loopCount = Word(data + 1);
                ended = dataLength == 0;
            }
        }
    }

    if (goOn && !ended)
        SkipSubBlocks(stream);
    return goOn;
}

int32_t CPxImageGIF::CountFrames(CPxStream* stream, int32_t screenWidth, int32_t screenHeight)
{
    const int32_t start = stream->Position();
    // The extensions are read again by the decoding pass; what they set
    // here (transparency, delay, disposal) must not run ahead of it.
    const uint8_t gcFlags = m_gcFlags;
    const uint16_t gcDelay = m_gcDelay;
    const uint8_t gcTransparent = m_gcTransparent;
    const int32_t backgroundIndex = m_info.backgroundIndex;
    const uint32_t frameDelay = m_info.frameDelay;
    const int32_t disposal = m_disposal;

    int32_t count = 0;
    bool previousZero = true;
    while (!IsAborted()) {
        const int32_t c = stream->GetByte();
        if (c < 0)
            break;
        if (previousZero && c == '!') {
            ReadExtension(stream);
        } else if (previousZero && c == ',') {
            Descriptor descriptor;
            if (!ReadDescriptor(stream, &descriptor))
                break;
            if (!FitsScreen(descriptor, screenWidth, screenHeight))
                continue;
            ++count;
            if (descriptor.flags & 0x80) {
                uint8_t privateTable[256 * 3];
                const size_t bytes = static_cast<size_t>(3) << ((descriptor.flags & 7) + 1);
                if (stream->ReadItems(privateTable, 1, bytes) != bytes)
                    break;
            }
            StartImageData((descriptor.flags & 0x40) != 0, descriptor.height);
            const int32_t dataStart = stream->Position();
            DecodeLzw(stream, nullptr, descriptor.width);
            FinishImageData(stream, dataStart);
        } else if (previousZero && c == ';') {
            break;
        } else {
            previousZero = (c == 0);
        }
    }

    stream->SeekTo(start, 0);
    m_gcFlags = gcFlags;
    m_gcDelay = gcDelay;
    m_gcTransparent = gcTransparent;
    m_info.backgroundIndex = backgroundIndex;
    m_info.frameDelay = frameDelay;
    m_disposal = disposal;
    return count;
}

CPxImageGIF::BlockResult CPxImageGIF::DecodeImageBlock(CPxStream* stream, DecodeState& state)
{
    Descriptor descriptor;
    if (!ReadDescriptor(stream, &descriptor))
        return BLOCK_END_LOOP;
    if (!FitsScreen(descriptor, state.screenWidth, state.screenHeight))
        return BLOCK_GO_ON;

    if (state.imageNumber == 0 && descriptor.width != state.screenWidth && descriptor.height != state.screenHeight)
        ++state.trueColourCounter;

    if (descriptor.flags & 0x80) {
        state.tableSize = 1 << ((descriptor.flags & 7) + 1);
        const size_t bytes = static_cast<size_t>(state.tableSize) * 3;
        if (stream->ReadItems(state.table, 1, bytes) != bytes)
            return BLOCK_END_LOOP;
        state.hasTable = true;
    }

    const uint32_t depth = state.tableSize <= 2 ? 1 : (state.tableSize <= 16 ? 4 : 8);
    if (m_info.escape != 0) {
        m_header.biWidth = state.screenWidth;
        m_header.biHeight = state.screenHeight;
        m_header.biBitCount = static_cast<uint16_t>(depth);
        return BLOCK_SUCCEED;
    }

    const bool trueColour = state.trueColourCounter >= 2;
    std::unique_ptr<CPxImage> canvas;
    if (!trueColour) {
        canvas.reset(new CPxImage(IMAGE_TYPE_GIF));
        if (!HasPixels()) {
            canvas->CopyInfoFrom(*this);
            if (!canvas->AllocateDib(static_cast<uint32_t>(state.screenWidth), state.screenHeight, depth,
                                     IMAGE_TYPE_GIF)) {
                SetLastError(canvas->LastError());
                return BLOCK_FAIL;
            }
            canvas->FillBits(m_gcTransparent);
            state.firstTransparent = m_info.backgroundIndex;
        } else {
            canvas->CopyFrom(*this, true, true, true);
            if (!canvas->HasPixels()) {
                SetLastError(canvas->LastError());
                return BLOCK_FAIL;
            }
            if (state.previousDisposal == 2)
                canvas->FillBits(state.firstTransparent == -1 ? 255 : static_cast<uint8_t>(state.firstTransparent));
        }
    }

    CPxImage frame(IMAGE_TYPE_GIF);
    if (!frame.AllocateDib(static_cast<uint32_t>(descriptor.width), descriptor.height, depth, IMAGE_TYPE_GIF)) {
        SetLastError(frame.LastError());
        return BLOCK_FAIL;
    }
    const int32_t transparent = m_info.backgroundIndex;
    // Rows that the data does not reach show what lies beneath.
    frame.FillBits(transparent >= 0 ? static_cast<uint8_t>(transparent) : 0);
    if (state.hasTable) {
        const uint32_t entries = frame.PaletteEntryCount();
        for (uint32_t i = 0; i < entries; ++i) {
            if (static_cast<int32_t>(i) < state.tableSize)
                frame.SetPaletteColour(static_cast<uint8_t>(i), state.table[3 * i], state.table[3 * i + 1],
                                       state.table[3 * i + 2], 0);
            else if (transparent >= 0)
                frame.SetPaletteColour(static_cast<uint8_t>(i), 255, 255, 255, 0);
        }
    }

    StartImageData((descriptor.flags & 0x40) != 0, descriptor.height);
    const int32_t dataStart = stream->Position();
    const int32_t result = DecodeLzw(stream, &frame, descriptor.width);
    FinishImageData(stream, dataStart);
    if (m_info.escape != 0)
        return BLOCK_FAIL;

    const bool drawn = result != kLzwOutOfMemory && result != kLzwBadCodeSize;
    const int32_t frameHeight = descriptor.height;
    if (!trueColour) {
        if (drawn) {
            const int32_t canvasHeight = canvas->Height();
            for (int32_t y = 0; y < frameHeight; ++y) {
                const int32_t frameRow = frameHeight - 1 - y;
                const int32_t canvasRow = canvasHeight - 1 - (descriptor.top + y);
                for (int32_t x = 0; x < descriptor.width; ++x) {
                    const uint8_t index = frame.PeekPixelIndex(x, frameRow);
                    if (transparent >= 0 && index == transparent)
                        continue;
                    canvas->WritePixelIndex(descriptor.left + x, canvasRow, index);
                }
            }
        }
        canvas->SetBackgroundIndex(state.firstTransparent);
        canvas->SetPaletteEntries(frame.PaletteEntries(), frame.PaletteEntryCount());
        TakeOver(*canvas);
    } else {
        state.frameToDecode = INT32_MAX;
        if (!state.trueColourCanvas) {
            std::unique_ptr<CPxImage> colours(new CPxImage(IMAGE_TYPE_GIF));
            colours->CopyInfoFrom(*this);
            if (!colours->AllocateDib(static_cast<uint32_t>(state.screenWidth), state.screenHeight, 24,
                                      IMAGE_TYPE_GIF)) {
                SetLastError(colours->LastError());
                return BLOCK_FAIL;
            }
            colours->FillBits(0);
            state.trueColourCanvas = std::move(colours);
        }
        if (drawn) {
            CPxImage& target = *state.trueColourCanvas;
            const PxRGBQuad* palette = frame.PaletteEntries();
            for (int32_t y = 0; y < frameHeight; ++y) {
                const int32_t frameRow = frameHeight - 1 - y;
                uint8_t* out = target.PixelPointer(descriptor.left, target.Height() - 1 - (descriptor.top + y));
                for (int32_t x = 0; x < descriptor.width; ++x, out += 3) {
                    const PxRGBQuad colour = palette[frame.PeekPixelIndex(x, frameRow)];
                    out[0] = colour.rgbBlue;
                    out[1] = colour.rgbGreen;
                    out[2] = colour.rgbRed;
                }
            }
        }
    }

    state.previousDisposal = (m_gcFlags >> 2) & 7;
    if (state.imageNumber == state.frameToDecode)
        return BLOCK_END_LOOP;
    ++state.imageNumber;
    return BLOCK_GO_ON;
}

void CPxImageGIF::StartImageData(bool interlaced, int32_t height)
{
    m_interlaced = interlaced ? 1 : 0;
    m_rowPosition = 0;
    m_rowStep = 8;
    m_pass = 0;
    m_imageHeight = height;
    m_readPosition = kReadAheadStart;
    m_readFill = 0;
    m_badCodes = 0;
    m_dataTerminated = false;
    m_dataTruncated = false;
}

void CPxImageGIF::FinishImageData(CPxStream* stream, int32_t dataStart)
{
    if (m_badCodes > 0) {
        // After codes that make no sense the sub-block lengths may not be
        // trustworthy either: start again at the next ',' behind a 0.
        stream->SeekTo(dataStart, 0);
        int32_t previous = -1;
        for (;;) {
            const int32_t c = stream->GetByte();
            if (c < 0)
                return;
            if (c == ',' && previous == 0) {
                stream->SeekTo(-1, 1);
                return;
            }
            previous = c;
        }
    }

    // The end code may come before the end of its sub-block, and encoders
    // may add sub-blocks after it: read up to the closing zero length.
    if (!m_dataTerminated && !m_dataTruncated) {
        for (;;) {
            const int32_t length = ReadAheadByte(stream);
            if (length <= 0)
                break;
            bool ended = false;
            for (int32_t i = 0; i < length && !ended; ++i)
                ended = ReadAheadByte(stream) < 0;
            if (ended)
                break;
        }
    }

    // Give back what was read ahead and not used.
    const int32_t unused = m_readFill - m_readPosition;
    if (unused > 0)
        stream->SeekTo(-unused, 1);
}

int32_t CPxImageGIF::ReadAheadByte(CPxStream* stream)
{
    if (m_readPosition >= m_readFill) {
        const size_t got = stream->ReadItems(m_readBuffer, 1, sizeof(m_readBuffer));
        m_readFill = static_cast<int32_t>(got);
        m_readPosition = 0;
        if (got == 0)
            return -1;
    }
    return m_readBuffer[m_readPosition++];
}

int32_t CPxImageGIF::NextCode(CPxStream* stream)
{
    // Codes are packed least significant bit first across sub-blocks.
    auto nextByte = [this, stream](bool* endOfData) -> int32_t {
        if (m_blockBytesLeft <= 0) {
            const int32_t length = ReadAheadByte(stream);
            if (length < 0) {
                m_dataTruncated = true;
                return -1;
            }
            if (length == 0) {
                m_dataTerminated = true;
                *endOfData = true;
                return -1;
            }
            for (int32_t i = 0; i < length; ++i) {
                const int32_t b = ReadAheadByte(stream);
                if (b < 0) {
                    m_dataTruncated = true;
                    return -1;
                }
                m_block[i] = static_cast<uint8_t>(b);
            }
            m_blockPointer = m_block;
            m_blockBytesLeft = static_cast<int16_t>(length);
        }
        --m_blockBytesLeft;
        return *m_blockPointer++;
    };

    bool endOfData = false;
    if (m_bitsLeft == 0) {
        const int32_t b = nextByte(&endOfData);
        if (b < 0)
            return endOfData ? m_endCode : -1;
        m_currentByte = static_cast<uint8_t>(b);
        m_bitsLeft = 8;
    }
    int32_t code = m_currentByte >> (8 - m_bitsLeft);
    while (m_codeSize > m_bitsLeft) {
        const int32_t b = nextByte(&endOfData);
        if (b < 0)
            return endOfData ? m_endCode : -1;
        m_currentByte = static_cast<uint8_t>(b);
        code |= m_currentByte << m_bitsLeft;
        m_bitsLeft = static_cast<int16_t>(m_bitsLeft + 8);
    }
    m_bitsLeft = static_cast<int16_t>(m_bitsLeft - m_codeSize);
    return code & ((1 << m_codeSize) - 1);
}

int32_t CPxImageGIF::DecodeLzw(CPxStream* stream, CPxImage* target, int32_t lineWidth)
{
    const int32_t minimumSize = ReadAheadByte(stream);
    if (minimumSize < 0) {
        m_dataTruncated = true;
        return minimumSize;
    }
    if (minimumSize < 2 || minimumSize > 9)
        return kLzwBadCodeSize;

    m_clearCode = static_cast<int16_t>(1 << minimumSize);
    m_endCode = static_cast<int16_t>(m_clearCode + 1);
    m_firstFree = m_slot = static_cast<int16_t>(m_clearCode + 2);
    m_codeSize = static_cast<int16_t>(minimumSize + 1);
    m_topSlot = static_cast<int16_t>(1 << m_codeSize);
    m_bitsLeft = 0;
    m_blockBytesLeft = 0;
    memset(m_stack, 0, sizeof(m_stack));
    memset(m_suffix, 0, sizeof(m_suffix));
    memset(m_prefix, 0, sizeof(m_prefix));

    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[static_cast<size_t>(lineWidth) + 1]);
    if (!line)
        return kLzwOutOfMemory;

    uint8_t* const stackEnd = m_stack + sizeof(m_stack);
    uint8_t* sp = m_stack;
    uint8_t* out = line.get();
    int32_t room = lineWidth;
    int32_t oldCode = 0;
    int32_t firstChar = 0;
    int32_t result = 0;

    // Puts one decoded pixel in the line and writes the line out when full.
    auto emit = [&](uint8_t pixel) -> bool {
        *out++ = pixel;
        if (--room > 0)
            return true;
        const int32_t written = OutputLine(target, line.get(), lineWidth);
        out = line.get();
        room = lineWidth;
        if (written < 0) {
            result = written;
            return false;
        }
        return true;
    };

    int32_t c;
    while ((c = NextCode(stream)) != m_endCode) {
        if (c < 0)
            break;
        if (c == m_clearCode) {
            m_codeSize = static_cast<int16_t>(minimumSize + 1);
            m_slot = m_firstFree;
            m_topSlot = static_cast<int16_t>(1 << m_codeSize);
            while ((c = NextCode(stream)) == m_clearCode) {
            }
            if (c < 0 || c == m_endCode)
                break;
            if (c >= m_slot)
                c = 0;
            oldCode = firstChar = c;
            if (!emit(static_cast<uint8_t>(c)))
                return result;
            continue;
        }

        int32_t code = c;
        if (code >= m_slot) {
            if (code > m_slot)
                ++m_badCodes;
            code = oldCode;
            *sp++ = static_cast<uint8_t>(firstChar);
        }
        // A damaged table can chain in a loop; the stack bounds the walk.
        while (code >= m_firstFree) {
            if (sp >= stackEnd) {
                ++m_badCodes;
                return kStopped;
            }
            *sp++ = m_suffix[code];
            code = m_prefix[code];
        }
        if (sp >= stackEnd) {
            ++m_badCodes;
            return kStopped;
        }
        *sp++ = static_cast<uint8_t>(code);
        if (m_slot < m_topSlot) {
            firstChar = code;
            m_suffix[m_slot] = static_cast<uint8_t>(code);
            m_prefix[m_slot] = static_cast<uint16_t>(oldCode);
            ++m_slot;
            oldCode = c;
        }
        if (m_slot >= m_topSlot && m_codeSize < 12) {
            m_topSlot = static_cast<int16_t>(m_topSlot << 1);
            ++m_codeSize;
        }
        while (sp > m_stack) {
            if (!emit(*--sp))
                return result;
        }
    }

    if (room != lineWidth)
        OutputLine(target, line.get(), lineWidth - room);
    return result;
}

int32_t CPxImageGIF::OutputLine(CPxImage* target, const uint8_t* line, int32_t length)
{
    if (IsAborted())
        return kStopped;
    if (m_rowPosition < 0 || m_rowPosition >= m_imageHeight)
        return kStopped;

    // The counting pass decodes without a target, only to find the end.
    if (target && target->HasPixels() && m_rowPosition < target->Height()) {
        uint8_t* row = target->RowPointer(target->Height() - 1 - m_rowPosition);
        const uint16_t depth = target->BitsPerPixel();
        if (length > target->Width())
            length = target->Width();
        if (depth == 8) {
            memcpy(row, line, static_cast<size_t>(length));
        } else {
            const int32_t y = target->Height() - 1 - m_rowPosition;
            for (int32_t x = 0; x < length; ++x)
                target->WritePixelIndex(x, y, line[x]);
        }
    }

    if (!m_interlaced) {
        ++m_rowPosition;
        return 0;
    }
    // Passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2. ">=" matters:
    // a pass whose start row equals the height has no rows at all.
    m_rowPosition += m_rowStep;
    while (m_rowPosition >= m_imageHeight) {
        if (m_pass >= 3) {
            m_pass = 4;
            m_rowPosition = m_imageHeight;
            break;
        }
        ++m_pass;
        if (m_pass > 1)
            m_rowStep /= 2;
        m_rowPosition = m_rowStep / 2;
    }
    return 0;
}
