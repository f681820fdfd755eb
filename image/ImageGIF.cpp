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
    m_bits = 0;
    m_bitCount = 0;
    memset(m_data, 0, sizeof(m_data));
    m_dataPosition = 0;
    m_dataFill = 0;
    memset(m_stack, 0, sizeof(m_stack));
    memset(m_suffix, 0, sizeof(m_suffix));
    memset(m_prefix, 0, sizeof(m_prefix));
    memset(m_lengths, 0, sizeof(m_lengths));
    memset(m_chunks, 0, sizeof(m_chunks));
    memset(m_chunkPrefix, 0, sizeof(m_chunkPrefix));
    memset(m_firstBytes, 0, sizeof(m_firstBytes));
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
    const int32_t transparent = m_info.backgroundIndex;
    // A first frame that covers the screen is decoded straight into the
    // canvas when drawing it would change nothing: nothing transparent, or an
    // 8-bit transparent index equal to the index the canvas is filled with.
    const bool direct = !trueColour && !HasPixels() && descriptor.left == 0 && descriptor.top == 0 &&
                        descriptor.width == state.screenWidth && descriptor.height == state.screenHeight &&
                        (transparent < 0 || transparent > 255 || (depth == 8 && transparent == m_gcTransparent));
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
            if (!direct)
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

    CPxImage frameImage(IMAGE_TYPE_GIF);
    CPxImage& frame = direct ? *canvas : frameImage;
    if (!direct &&
        !frame.AllocateDib(static_cast<uint32_t>(descriptor.width), descriptor.height, depth, IMAGE_TYPE_GIF)) {
        SetLastError(frame.LastError());
        return BLOCK_FAIL;
    }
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
    if (direct) {
        // Those failures come before any row is written; the canvas is left
        // as an undrawn frame would leave it.
        if (!drawn)
            canvas->FillBits(m_gcTransparent);
        canvas->SetBackgroundIndex(state.firstTransparent);
        TakeOver(*canvas);
    } else if (!trueColour) {
        if (drawn) {
            const int32_t canvasHeight = canvas->Height();
            const bool bytes = frame.BitsPerPixel() == 8 && canvas->BitsPerPixel() == 8;
            for (int32_t y = 0; y < frameHeight; ++y) {
                const int32_t frameRow = frameHeight - 1 - y;
                const int32_t canvasRow = canvasHeight - 1 - (descriptor.top + y);
                if (bytes) {
                    const uint8_t* in = frame.RowPointer(frameRow);
                    uint8_t* out = canvas->RowPointer(canvasRow) + descriptor.left;
                    if (transparent < 0 || transparent > 255) {
                        memcpy(out, in, static_cast<size_t>(descriptor.width));
                    } else {
                        for (int32_t x = 0; x < descriptor.width; ++x) {
                            if (in[x] != transparent)
                                out[x] = in[x];
                        }
                    }
                    continue;
                }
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
            const bool bytes = frame.BitsPerPixel() == 8;
            for (int32_t y = 0; y < frameHeight; ++y) {
                const int32_t frameRow = frameHeight - 1 - y;
                const uint8_t* in = frame.RowPointer(frameRow);
                uint8_t* out = target.PixelPointer(descriptor.left, target.Height() - 1 - (descriptor.top + y));
                for (int32_t x = 0; x < descriptor.width; ++x, out += 3) {
                    const PxRGBQuad colour = palette[bytes ? in[x] : frame.PeekPixelIndex(x, frameRow)];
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

bool CPxImageGIF::GatherSubBlocks(CPxStream* stream)
{
    // Only whole sub-blocks are taken: the bytes of one that the stream cuts
    // short are not used, as if the stream had ended before its length.
    m_dataPosition = 0;
    m_dataFill = 0;
    while (!m_dataTerminated && !m_dataTruncated &&
           m_dataFill <= static_cast<int32_t>(sizeof(m_data)) - 255) {
        const int32_t length = ReadAheadByte(stream);
        if (length < 0) {
            m_dataTruncated = true;
            break;
        }
        if (length == 0) {
            m_dataTerminated = true;
            break;
        }
        int32_t copied = 0;
        while (copied < length) {
            if (m_readPosition >= m_readFill) {
                const size_t got = stream->ReadItems(m_readBuffer, 1, sizeof(m_readBuffer));
                m_readFill = static_cast<int32_t>(got);
                m_readPosition = 0;
                if (got == 0)
                    break;
            }
            const int32_t available = m_readFill - m_readPosition;
            const int32_t n = length - copied < available ? length - copied : available;
            memcpy(m_data + m_dataFill + copied, m_readBuffer + m_readPosition, static_cast<size_t>(n));
            m_readPosition += n;
            copied += n;
        }
        if (copied < length) {
            m_dataTruncated = true;
            break;
        }
        m_dataFill += length;
    }
    return m_dataFill > 0;
}

bool CPxImageGIF::RefillCodeBits(CPxStream* stream)
{
    while (m_bitCount < m_codeSize) {
        if (m_dataPosition >= m_dataFill && !GatherSubBlocks(stream))
            return false;
        m_bits |= static_cast<uint64_t>(m_data[m_dataPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
    return true;
}

// The code reader's state, kept in a local while a decoding loop runs: the
// table and output stores are bytes, which may alias any member, so members
// would be reloaded after every pixel.
struct CPxImageGIF::CodeBits {
    uint64_t bits;
    int32_t count;
    int32_t position;
    int32_t fill;
};

namespace {

inline uint64_t LoadLittleEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int32_t i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline void StoreLittleEndian64(uint8_t* p, uint64_t v)
{
    for (int32_t i = 0; i < 8; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

}  // namespace

// Codes are packed least significant bit first across sub-blocks. Bytes
// loaded beyond the whole ones counted in `count` are the data that follows,
// so loading them again later ORs in the same bits.
inline int32_t CPxImageGIF::NextCode(CPxStream* stream, CodeBits& r, int32_t codeSize)
{
    // Topping up before every code costs less than the mispredicted branch
    // of topping up only when the bits run short.
    if (r.position + 8 <= r.fill) {
        r.bits |= LoadLittleEndian64(m_data + r.position) << r.count;
        r.position += (63 - r.count) >> 3;
        r.count |= 56;
    } else if (r.count < codeSize) {
        m_bits = r.bits;
        m_bitCount = r.count;
        m_dataPosition = r.position;
        m_codeSize = codeSize;
        const bool enough = RefillCodeBits(stream);
        r = {m_bits, m_bitCount, m_dataPosition, m_dataFill};
        // The closing zero-length sub-block leaves too few bits for a code:
        // that is the end code; a stream that ends first is -1.
        if (!enough)
            return m_dataTruncated ? -1 : m_endCode;
    }
    const int32_t code = static_cast<int32_t>(r.bits & ((1u << codeSize) - 1));
    r.bits >>= codeSize;
    r.count -= codeSize;
    return code;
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

    m_clearCode = 1 << minimumSize;
    m_endCode = m_clearCode + 1;
    m_firstFree = m_clearCode + 2;
    m_codeSize = minimumSize + 1;
    m_bits = 0;
    m_bitCount = 0;
    m_dataPosition = 0;
    m_dataFill = 0;
    // The counting pass wants only where the data ends and whether it holds
    // codes that make no sense.
    if (!target)
        return SkipLzw(stream, lineWidth);

    memset(m_stack, 0, sizeof(m_stack));
    memset(m_suffix, 0, sizeof(m_suffix));
    memset(m_prefix, 0, sizeof(m_prefix));
    memset(m_lengths, 0, sizeof(m_lengths));
    memset(m_chunks, 0, sizeof(m_chunks));
    memset(m_chunkPrefix, 0, sizeof(m_chunkPrefix));
    memset(m_firstBytes, 0, sizeof(m_firstBytes));

    // Eight bytes of slack take what a string's last chunk writes beyond it.
    std::unique_ptr<uint8_t[]> lineBuffer(new (std::nothrow) uint8_t[static_cast<size_t>(lineWidth) + 8]);
    if (!lineBuffer)
        return kLzwOutOfMemory;
    uint8_t* const line = lineBuffer.get();

    const int32_t clearCode = m_clearCode;
    const int32_t endCode = m_endCode;
    const int32_t firstFree = m_firstFree;
    int32_t codeSize = m_codeSize;
    int32_t slot = firstFree;
    int32_t topSlot = 1 << codeSize;
    uint8_t* const stack = m_stack;
    uint8_t* const stackEnd = m_stack + sizeof(m_stack);
    uint8_t* const suffix = m_suffix;
    uint16_t* const prefix = m_prefix;
    uint16_t* const lengths = m_lengths;
    uint64_t* const chunks = m_chunks;
    uint16_t* const chunkPrefix = m_chunkPrefix;
    uint8_t* const firstBytes = m_firstBytes;
    CodeBits r = {0, 0, 0, 0};
    // A string is held as chunks of eight pixels from its start: an entry
    // keeps its last (partial) chunk and the entry whose string is all the
    // chunks before it.
    const auto AddChunk = [&](int32_t entry, int32_t older, uint8_t pixel) {
        const int32_t length = lengths[older] + 1;
        lengths[entry] = static_cast<uint16_t>(length);
        firstBytes[entry] = firstBytes[older];
        const int32_t at = (length - 1) & 7;
        if (at != 0) {
            chunkPrefix[entry] = chunkPrefix[older];
            chunks[entry] = chunks[older] | (static_cast<uint64_t>(pixel) << (8 * at));
        } else {
            chunkPrefix[entry] = static_cast<uint16_t>(older);
            chunks[entry] = pixel;
        }
    };
    for (int32_t code = 0; code < firstFree; ++code) {
        lengths[code] = 1;
        firstBytes[code] = static_cast<uint8_t>(code);
        chunks[code] = static_cast<uint8_t>(code);
        chunkPrefix[code] = 0;
    }
    bool sound = true;

    uint8_t* sp = stack;
    uint8_t* out = line;
    int32_t room = lineWidth;
    int32_t oldCode = 0;
    int32_t firstChar = 0;

    for (;;) {
        int32_t c = NextCode(stream, r, codeSize);
        if (c == endCode || c < 0)
            break;
        if (c == clearCode) {
            codeSize = minimumSize + 1;
            slot = firstFree;
            topSlot = 1 << codeSize;
            do {
                c = NextCode(stream, r, codeSize);
            } while (c == clearCode);
            if (c < 0 || c == endCode)
                break;
            if (c >= slot)
                c = 0;
            oldCode = firstChar = c;
            *out++ = static_cast<uint8_t>(c);
            if (--room == 0) {
                const int32_t written = OutputLine(target, line, lineWidth);
                if (written < 0)
                    return written;
                out = line;
                room = lineWidth;
            }
            continue;
        }

        // While no code has been out of order the table is sound: every
        // entry is an older entry plus one pixel, and a string that fits on
        // the line is written from its chunks of eight (see AddChunk).
        if (sound && c <= slot) {
            const int32_t lengthOfC = c == slot ? lengths[oldCode] + 1 : lengths[c];
            if (lengthOfC <= room) {
                if (slot < topSlot) {
                    const uint8_t first = firstBytes[c == slot ? oldCode : c];
                    firstChar = first;
                    suffix[slot] = first;
                    prefix[slot] = static_cast<uint16_t>(oldCode);
                    AddChunk(slot, oldCode, first);
                    ++slot;
                    oldCode = c;
                }
                if (slot >= topSlot && codeSize < 12) {
                    topSlot <<= 1;
                    ++codeSize;
                }
                // The last chunk goes first and may write up to seven bytes
                // of zeros beyond the string, which the strings after it (or
                // the line's slack) take.
                const int32_t lastChunk = (lengthOfC - 1) & ~7;
                uint8_t* p = out + lastChunk;
                int32_t code = c;
                StoreLittleEndian64(p, chunks[code]);
                while (p != out) {
                    p -= 8;
                    code = chunkPrefix[code];
                    StoreLittleEndian64(p, chunks[code]);
                }
                out += lengthOfC;
                room -= lengthOfC;
                if (room == 0) {
                    const int32_t written = OutputLine(target, line, lineWidth);
                    if (written < 0)
                        return written;
                    out = line;
                    room = lineWidth;
                }
                continue;
            }
        }

        int32_t code = c;
        if (code >= slot) {
            if (code > slot) {
                ++m_badCodes;
                sound = false;
            }
            code = oldCode;
            *sp++ = static_cast<uint8_t>(firstChar);
        }
        // A damaged table can chain in a loop; the stack bounds the walk.
        while (code >= firstFree) {
            if (sp >= stackEnd) {
                ++m_badCodes;
                return kStopped;
            }
            *sp++ = suffix[code];
            code = prefix[code];
        }
        if (sp >= stackEnd) {
            ++m_badCodes;
            return kStopped;
        }
        *sp++ = static_cast<uint8_t>(code);
        if (slot < topSlot) {
            firstChar = code;
            suffix[slot] = static_cast<uint8_t>(code);
            prefix[slot] = static_cast<uint16_t>(oldCode);
            if (sound)
                AddChunk(slot, oldCode, static_cast<uint8_t>(code));
            ++slot;
            oldCode = c;
        }
        if (slot >= topSlot && codeSize < 12) {
            topSlot <<= 1;
            ++codeSize;
        }

        // The stack holds the string last pixel first.
        while (sp > stack) {
            const int32_t pending = static_cast<int32_t>(sp - stack);
            const int32_t take = pending < room ? pending : room;
            for (int32_t i = 0; i < take; ++i)
                *out++ = *--sp;
            room -= take;
            if (room == 0) {
                const int32_t written = OutputLine(target, line, lineWidth);
                if (written < 0)
                    return written;
                out = line;
                room = lineWidth;
            }
        }
    }

    if (room != lineWidth)
        OutputLine(target, line, lineWidth - room);
    return 0;
}

int32_t CPxImageGIF::SkipLzw(CPxStream* stream, int32_t lineWidth)
{
    // The decoding loop's bookkeeping without its pixels: string lengths
    // stand in for the strings. Until a code makes no sense the table is
    // sound (every entry's prefix is an older entry), so the lengths are
    // exact, and the first such code settles the outcome: the data is
    // searched through again from its start.
    const int32_t clearCode = m_clearCode;
    const int32_t endCode = m_endCode;
    const int32_t firstFree = m_firstFree;
    const int32_t minimumSize = m_codeSize - 1;
    int32_t codeSize = m_codeSize;
    int32_t slot = firstFree;
    int32_t topSlot = 1 << codeSize;
    uint16_t* const lengths = m_lengths;
    CodeBits r = {0, 0, 0, 0};

    // Decoding stops when a line beyond the last row is complete.
    const int64_t limit = (static_cast<int64_t>(m_imageHeight) + 1) * lineWidth;
    int64_t pixels = 0;
    int32_t oldCode = 0;
    for (int32_t code = 0; code < firstFree; ++code)
        lengths[code] = 1;

    for (;;) {
        int32_t c = NextCode(stream, r, codeSize);
        if (c == endCode || c < 0)
            break;
        if (c == clearCode) {
            codeSize = minimumSize + 1;
            slot = firstFree;
            topSlot = 1 << codeSize;
            do {
                c = NextCode(stream, r, codeSize);
            } while (c == clearCode);
            if (c < 0 || c == endCode)
                break;
            oldCode = c >= slot ? 0 : c;
            if (++pixels >= limit)
                return kStopped;
            continue;
        }
        if (c > slot) {
            ++m_badCodes;
            return kStopped;
        }
        const int32_t length = c == slot ? lengths[oldCode] + 1 : lengths[c];
        if (slot < topSlot) {
            lengths[slot] = static_cast<uint16_t>(lengths[oldCode] + 1);
            ++slot;
            oldCode = c;
        }
        if (slot >= topSlot && codeSize < 12) {
            topSlot <<= 1;
            ++codeSize;
        }
        pixels += length;
        if (pixels >= limit)
            return kStopped;
    }
    return 0;
}

int32_t CPxImageGIF::OutputLine(CPxImage* target, const uint8_t* line, int32_t length)
{
    if (IsAborted())
        return kStopped;
    if (m_rowPosition < 0 || m_rowPosition >= m_imageHeight)
        return kStopped;

    if (target && target->HasPixels() && m_rowPosition < target->Height()) {
        uint8_t* row = target->RowPointer(target->Height() - 1 - m_rowPosition);
        if (length > target->Width())
            length = target->Width();
        switch (target->BitsPerPixel()) {
        case 8:
            memcpy(row, line, static_cast<size_t>(length));
            break;
        case 4:
            for (int32_t x = 0; x < length; ++x) {
                uint8_t& byte = row[x >> 1];
                const uint8_t index = line[x] & 0x0F;
                byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | index)
                               : static_cast<uint8_t>((byte & 0x0F) | (index << 4));
            }
            break;
        case 1:
            for (int32_t x = 0; x < length; ++x) {
                const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
                uint8_t& byte = row[x >> 3];
                byte = (line[x] & 1) ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
            }
            break;
        default:
            break;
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
