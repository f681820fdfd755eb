// Layered "8BPS" documents: the merged picture is read, the layers are
// skipped. 8-bit files come out as 8-bit paletted images, 16-bit files as
// 24-bit ones. Read only.
#ifndef ORVANE_IMAGE_IMAGEPSD_H
#define ORVANE_IMAGE_IMAGEPSD_H

#include <cstdint>
#include <vector>

#include "image/Image.h"

class CPxStream;

class CPxImagePSD : public CPxImage {
public:
    CPxImagePSD();

    bool Decode(CPxStream* stream);

    // Bytes of the planes and the picture the last decode allocated: what
    // a damaged file cost, which must stay 0 for one refused at its header.
    uint64_t DecodeWorkBytes() const { return m_workBytes; }

private:
    // The file header's fields, big-endian in the file.
    struct Header {
        int32_t channels;
        int32_t rows;
        int32_t columns;
        int32_t depth;
        int32_t mode;
    };

    // What the image resources tell; -1 where the file has no such record.
    struct Resources {
        int32_t headerInfo[5];    // 1000: channels, rows, columns, depth, mode
        int32_t xResolution;      // 1005, 16.16 fixed point
        int32_t yResolution;
        int32_t displaySpace;     // 1007
        int32_t copyrightFlag;    // 1034
        int32_t globalAngle;      // 1037
        int32_t colourCount;      // 1046: entries used of an indexed table
        int32_t transparentIndex; // 1047
    };

    bool ReadHeader(CPxStream* stream);
    void ReadModeData(CPxStream* stream);
    bool ReadResources(CPxStream* stream);
    void ReadResourceData(int32_t id, const uint8_t* data, uint32_t size);
    bool SkipLayers(CPxStream* stream);
    // Fills planes with every channel, plane after plane, each sample
    // depth / 8 bytes; the message of a failure is left in *message.
    bool ReadImageData(CPxStream* stream, std::vector<uint8_t>* planes, const char** message);
    bool Convert(const std::vector<uint8_t>& planes, const char** message);

    Header m_file;
    Resources m_resources;
    uint64_t m_workBytes = 0;
    std::vector<uint8_t> m_modeData;
};

#endif
