// TIFF files through libtiff: one page read (colour through libtiff's RGBA
// interface, bilevel, grey, palette and CIELab from the raw strips or tiles),
// one page written.
#ifndef ORVANE_IMAGE_IMAGETIF_H
#define ORVANE_IMAGE_IMAGETIF_H

#include <cstddef>
#include <cstdint>

#include "image/Image.h"

class CPxStream;
struct tiff;  // libtiff's TIFF

class CPxImageTIF : public CPxImage {
public:
    CPxImageTIF();
    ~CPxImageTIF() override;

    // Reads page `frame`; with escape -1 only the size and the page count.
    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // Writes the tags and rows of this image as the handle's current
    // directory; false when a row cannot be written.
    bool WritePage(struct tiff* handle);

    // libtiff's client data: the stream and where the TIFF starts in it, so
    // that a file embedded at any position of a stream reads and writes.
    struct StreamBinding {
        CPxStream* stream;
        int64_t base;
        bool mapWhole;  // map procedure hands libtiff a copy of the file
    };

private:
    struct RawLayout;

    struct tiff* TiffOpenStream(CPxStream* stream, const char* mode);
    void CloseHandle();
    // Both throw their message as a const char*.
    void DecodePage(CPxStream* stream);
    void DecodeThroughRgba(uint32_t width, uint32_t height, uint16_t extraAlpha);
    void DecodeRaw(const RawLayout& layout, uint32_t width, uint32_t height);
    void ConvertRawRow(const RawLayout& layout, const uint8_t* source, int32_t imageRow);
    void ApplyOrientation(uint16_t orientation);

    struct tiff* m_tiff;
    StreamBinding m_binding;
    uint8_t m_multiPage;
    int32_t m_pageCount;
};

// Copies `rows` rows of a tile into a strip buffer; the gaps are the bytes
// skipped after each row on either side.
void CopyTileToStrip(uint8_t* strip, const uint8_t* tile, uint32_t rows, size_t bytesPerRow,
                     size_t destinationGap, size_t sourceGap);

#endif
