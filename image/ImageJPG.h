// JPEG codec over libjpeg (interface version 62): baseline and progressive,
// reduced-size decoding, CMYK files, resolution from Exif or JFIF.
#ifndef ORVANE_IMAGE_IMAGEJPG_H
#define ORVANE_IMAGE_IMAGEJPG_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

// Bits of the JPEG option word (formatOptions[IMAGE_TYPE_JPG]).
enum JpegOption : uint32_t {
    JPEG_OPTION_BASELINE = 0x1,  // encode: force baseline quantisation tables
    JPEG_OPTION_ARITHMETIC = 0x2,  // encode: arithmetic coding
    JPEG_OPTION_GREYSCALE = 0x4,  // encode: write a one-component file
    JPEG_OPTION_OPTIMIZE = 0x8,  // encode: optimised Huffman tables
    JPEG_OPTION_PROGRESSIVE = 0x10,  // encode: progressive file
    JPEG_OPTION_SMOOTHING = 0x40,  // encode: smoothing factor of the codec
    JPEG_OPTION_GREY_OUTPUT = 0x80,  // decode: greyscale output
    JPEG_OPTION_QUANTIZE = 0x100,  // decode: quantise to `quality` colours
    JPEG_OPTION_DITHER = 0x200,  // decode: dither mode of the codec
    JPEG_OPTION_ONE_PASS = 0x400,  // decode: one-pass quantisation
    JPEG_OPTION_NO_FANCY_UPSAMPLING = 0x800,  // decode
};

class CPxImageJPG : public CPxImage {
public:
    CPxImageJPG();
    ~CPxImageJPG() override;

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // Reads the marker sections ahead of the scan into m_exif (the stream is
    // put back where it was); true when the file carries a valid Exif block.
    bool ReadExifBlock(CPxStream* stream);

    // libjpeg's smoothing factor (0..100) and dither mode (0 none, 1 ordered,
    // 2 Floyd-Steinberg), read only under JPEG_OPTION_SMOOTHING and
    // JPEG_OPTION_DITHER.
    int32_t m_smoothing;
    int32_t m_ditherMode;

    // The libjpeg scale denominator used for a requested decode scale:
    // the largest power of two not above it, 1 to 8.
    static uint32_t ScaleDenominator(uint8_t decodeScale);

private:
    void ApplyResolution(bool hasExif, int32_t jfifUnit, int32_t xDensity, int32_t yDensity);
};

#endif
