// GIF reading (own LZW decoder, frames composed on a screen-sized canvas)
// and writing (uncompressed, run-length or LZW; true colour as a mosaic of
// small paletted images). Decoder in ImageGIF.cpp, encoders in
// ImageGIFEncode.cpp.
#ifndef ORVANE_IMAGE_IMAGEGIF_H
#define ORVANE_IMAGE_IMAGEGIF_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

// The GIF format option word (slot IMAGE_TYPE_GIF) chooses the encoder:
// 1 uncompressed, 2 run-length, anything else LZW.
//
// Offsets: a decode leaves a canvas of the whole logical screen, so its
// offsets are 0 whatever the frames' positions were; an encode writes a
// logical screen of offset + size, so an image placed with SetOffset still
// lies inside the screen it is written with.
class CPxImageGIF : public CPxImage {
public:
    CPxImageGIF();
    ~CPxImageGIF() override;

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // What the last decode read from the extensions (empty / 0 when none).
    const char* CommentText() const { return m_comment; }
    int32_t LoopCount() const { return m_loopCount; }
    int32_t DisposalMethod() const { return m_disposal; }

private:
    CPxImageGIF(const CPxImageGIF&) = delete;
    CPxImageGIF& operator=(const CPxImageGIF&) = delete;

    struct Descriptor {
        int32_t left;
        int32_t top;
        int32_t width;
        int32_t height;
        uint8_t flags;
    };
    struct DecodeState;
    struct CodeBits;
    enum BlockResult { BLOCK_GO_ON, BLOCK_END_LOOP, BLOCK_SUCCEED, BLOCK_FAIL };

    // Decoder
    bool ReadExtension(CPxStream* stream);
    void SkipSubBlocks(CPxStream* stream);
    bool ReadDescriptor(CPxStream* stream, Descriptor* descriptor);
    bool FitsScreen(const Descriptor& descriptor, int32_t screenWidth, int32_t screenHeight) const;
    int32_t CountFrames(CPxStream* stream, int32_t screenWidth, int32_t screenHeight);
    BlockResult DecodeImageBlock(CPxStream* stream, DecodeState& state);
    void StartImageData(bool interlaced, int32_t height);
    void FinishImageData(CPxStream* stream, int32_t dataStart);
    int32_t ReadAheadByte(CPxStream* stream);
    bool GatherSubBlocks(CPxStream* stream);
    bool RefillCodeBits(CPxStream* stream);
    int32_t NextCode(CPxStream* stream, CodeBits& reader, int32_t codeSize);
    int32_t DecodeLzw(CPxStream* stream, CPxImage* target, int32_t lineWidth);
    int32_t SkipLzw(CPxStream* stream, int32_t lineWidth);
    int32_t OutputLine(CPxImage* target, const uint8_t* line, int32_t length);

    // Encoders
    bool EncodeTrueColour(CPxStream* stream);
    void WriteGraphicControl(CPxStream* stream);
    void WriteComment(CPxStream* stream);
    bool WriteImageData(CPxStream* stream, uint32_t option);
    // Flushes; false with "Write Error in GIF file" when the stream failed.
    bool CheckWritten(CPxStream* stream);

    // Graphic control block as in the file.
    uint8_t m_gcFlags;
    uint16_t m_gcDelay;
    uint8_t m_gcTransparent;

    char m_comment[256];
    int32_t m_loopCount;
    int32_t m_disposal;

    // Read-ahead over the stream for the image data.
    uint8_t m_readBuffer[16383];
    int32_t m_readPosition;
    int32_t m_readFill;

    // LZW decoder. The data bytes of whole sub-blocks are gathered into
    // m_data; codes are taken from m_bits, least significant bit first.
    int32_t m_codeSize;
    int32_t m_clearCode;
    int32_t m_endCode;
    int32_t m_firstFree;
    uint64_t m_bits;
    int32_t m_bitCount;
    uint8_t m_data[4096];
    int32_t m_dataPosition;
    int32_t m_dataFill;
    uint8_t m_stack[4096];
    uint8_t m_suffix[4096];
    uint16_t m_prefix[4096];
    // While the table is sound (no code out of order yet): each entry's
    // length, first pixel, last chunk of up to eight pixels and the entry
    // holding the chunks before it.
    uint16_t m_lengths[4096];
    uint8_t m_firstBytes[4096];
    uint64_t m_chunks[4096];
    uint16_t m_chunkPrefix[4096];
    int32_t m_badCodes;
    // The zero-length sub-block that closes the image data was read.
    bool m_dataTerminated;
    // The stream ended inside the image data (a sub-block cut short counts
    // as missing altogether).
    bool m_dataTruncated;

    // Interlace state; rows count from the top of the picture.
    int32_t m_interlaced;
    int32_t m_rowPosition;
    int32_t m_rowStep;
    int32_t m_imageHeight;
    int32_t m_pass;
};

#endif
