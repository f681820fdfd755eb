#include "image/ImagePnmCodecs.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "image/Image.h"
#include "image/Stream.h"

namespace pxfamily {

namespace {

const char kBadData[] = "error: cannot load image data";
const char kNoMemory[] = "error: cannot allocate memory";
}  // namespace

const char kTooLarge[] = "picture too large";

const char* CheckPlaneSize(uint32_t count, uint32_t maxValue, uint64_t width, uint64_t height, PictureSize* refused)
{
    // Widths and heights are below 2^32, so the product cannot overflow
    // before the count (at most a few dozen planes) multiplies it.
    const uint64_t samples = width * height;
    // The smallest bitmap the planes can become: colour, or one plane of
    // the depth its range fits (see the family codec's frames).
    const uint64_t depth = count >= 3 ? 24 : (maxValue == 1 ? 1 : (maxValue == 15 ? 4 : 8));
    const uint64_t bitmapBytes = (width * depth + 31) / 32 * 4 * height;
    if (samples <= kMaxComponentBytes / sizeof(uint16_t) / (count ? count : 1) && bitmapBytes <= kPxMaxImageBytes)
        return nullptr;
    if (refused) {
        refused->width = width;
        refused->height = height;
    }
    return kTooLarge;
}

namespace {
const char kCannotWrite[] = "error: cannot encode image\n";

const uint32_t kRasMagic = 0x59A66A95;
// Sun raster types and colour-map types.
const uint32_t kRasOld = 0, kRasStandard = 1, kRasByteEncoded = 2, kRasFormatRgb = 3;
const uint32_t kRasNoMap = 0, kRasEqualRgbMap = 1, kRasRawMap = 2;

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int64_t Remaining(CPxStream* stream)
{
    const int64_t length = stream->Length();
    const int64_t position = stream->Position();
    return length > position && position >= 0 ? length - position : 0;
}

// Makes `count` planes of width x height samples, refusing sizes that no
// picture of the library could hold.
const char* MakeComponents(std::vector<Component>* components, uint32_t count, uint32_t width, uint32_t height,
                           uint32_t maxValue)
{
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return kBadData;
    if (CheckPlaneSize(count, maxValue, width, height, nullptr))
        return kTooLarge;
    const uint64_t samples = uint64_t(width) * height;
    try {
        components->assign(count, Component());
        for (Component& c : *components) {
            c.width = static_cast<int32_t>(width);
            c.height = static_cast<int32_t>(height);
            c.maxValue = maxValue;
            c.samples.assign(size_t(samples), 0);
        }
    } catch (const std::bad_alloc&) {
        components->clear();
        return kNoMemory;
    }
    return nullptr;
}

// A decimal number of a text header: blanks and '#' comments before it are
// skipped, and the one blank after it is consumed.
bool ReadHeaderNumber(CPxStream* stream, uint32_t* value)
{
    int c = stream->GetByte();
    for (;;) {
        if (c == '#') {
            while (c >= 0 && c != '\n' && c != '\r')
                c = stream->GetByte();
        } else if (IsBlank(c)) {
            c = stream->GetByte();
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        return false;
    uint64_t v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + uint32_t(c - '0');
        if (v > UINT32_MAX)
            return false;
        c = stream->GetByte();
    }
    if (c >= 0 && !IsBlank(c))
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// One plain-PBM pixel: a '0' or '1', blanks and comments between them.
int ReadPlainBit(CPxStream* stream)
{
    for (;;) {
        const int c = stream->GetByte();
        if (c == '0' || c == '1')
            return c - '0';
        if (c == '#') {
            int d = c;
            while (d >= 0 && d != '\n' && d != '\r')
                d = stream->GetByte();
            if (d < 0)
                return -1;
        } else if (!IsBlank(c)) {
            return -1;
        }
    }
}

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Sun's run-length coding: 0x80 n v is n + 1 copies of v, 0x80 0 a single
// 0x80. Runs may cross row ends.
class RasRunReader {
public:
    explicit RasRunReader(CPxStream* stream) : m_stream(stream) {}

    bool Read(uint8_t* out, size_t count)
    {
        for (size_t i = 0; i < count;) {
            if (m_pending > 0) {
                out[i++] = m_value;
                --m_pending;
                continue;
            }
            const int c = m_stream->GetByte();
            if (c < 0)
                return false;
            if (c != 0x80) {
                out[i++] = static_cast<uint8_t>(c);
                continue;
            }
            const int n = m_stream->GetByte();
            if (n < 0)
                return false;
            if (n == 0) {
                out[i++] = 0x80;
                continue;
            }
            const int v = m_stream->GetByte();
            if (v < 0)
                return false;
            m_value = static_cast<uint8_t>(v);
            m_pending = uint32_t(n) + 1;
        }
        return true;
    }

private:
    CPxStream* m_stream;
    uint32_t m_pending = 0;
    uint8_t m_value = 0;
};

bool WriteAll(CPxStream* stream, const void* data, size_t size)
{
    return size == 0 || stream->WriteItems(data, 1, size) == size;
}

// The planes a writer accepts: one or three of 8-bit samples, equal sizes.
bool IsWritable(const std::vector<Component>& components)
{
    if (components.size() != 1 && components.size() != 3)
        return false;
    for (const Component& c : components) {
        if (c.width <= 0 || c.height <= 0 || c.width != components[0].width || c.height != components[0].height ||
            c.samples.size() != size_t(c.width) * size_t(c.height))
            return false;
    }
    return true;
}

}  // namespace

Format DetectFormat(const uint8_t* head, size_t size)
{
    static const uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    if (size >= 12 && memcmp(head, kJp2Signature, 12) == 0)
        return kFormatJp2;
    if (size >= 4 && head[0] == 0xFF && head[1] == 0x4F && head[2] == 0xFF && head[3] == 0x51)
        return kFormatJpc;
    if (size >= 4 && Be32(head) == kRasMagic)
        return kFormatRas;
    if (size >= 3 && head[0] == 'P' && head[1] == 'G' && IsBlank(head[2]))
        return kFormatPgx;
    if (size >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && (IsBlank(head[2]) || head[2] == '#'))
        return kFormatPnm;
    return kFormatNone;
}

const char* ReadPnm(CPxStream* stream, std::vector<Component>* components, PictureSize* refused)
{
    uint8_t magic[2];
    if (stream->ReadItems(magic, 1, 2) != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6')
        return kBadData;
    const int kind = magic[1] - '0';
    const bool bitmap = kind == 1 || kind == 4;
    const bool plain = kind <= 3;
    const uint32_t planes = (kind == 3 || kind == 6) ? 3 : 1;
    uint32_t width = 0, height = 0, maxValue = 1;
    if (!ReadHeaderNumber(stream, &width) || !ReadHeaderNumber(stream, &height))
        return kBadData;
    if (!bitmap && (!ReadHeaderNumber(stream, &maxValue) || maxValue == 0 || maxValue > 65535))
        return kBadData;
    if (width == 0 || height == 0)
        return kBadData;
    if (const char* failed = CheckPlaneSize(planes, bitmap ? 1 : maxValue, width, height, refused))
        return failed;

    // The data must be there before its planes are made: raw samples take
    // their bytes, plain ones at least one character each.
    const uint32_t sampleBytes = maxValue > 255 ? 2 : 1;
    const uint64_t rowBytes = bitmap ? (uint64_t(width) + 7) / 8 : uint64_t(width) * planes * sampleBytes;
    const uint64_t needed = plain ? uint64_t(width) * height * planes : rowBytes * height;
    if (needed > uint64_t(Remaining(stream)))
        return kBadData;
    if (const char* failed = MakeComponents(components, planes, width, height, maxValue))
        return failed;

    std::vector<uint8_t> row;
    if (!plain)
        row.resize(size_t(rowBytes));
    for (uint32_t y = 0; y < height; ++y) {
        const size_t rowStart = size_t(y) * width;
        if (!plain && stream->ReadItems(row.data(), 1, row.size()) != row.size())
            return kBadData;
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t p = 0; p < planes; ++p) {
                uint32_t value;
                if (bitmap) {
                    // A set bit is black; sample 0 is black in the planes.
                    const int bit = plain ? ReadPlainBit(stream) : (row[x / 8] >> (7 - x % 8)) & 1;
                    if (bit < 0)
                        return kBadData;
                    value = bit ? 0 : 1;
                } else if (plain) {
                    if (!ReadHeaderNumber(stream, &value))
                        return kBadData;
                } else if (sampleBytes == 2) {
                    const uint8_t* s = &row[(size_t(x) * planes + p) * 2];
                    value = uint32_t(s[0]) << 8 | s[1];
                } else {
                    value = row[size_t(x) * planes + p];
                }
                if (value > maxValue)
                    value = maxValue;
                (*components)[p].samples[rowStart + x] = static_cast<uint16_t>(value);
            }
        }
    }
    return nullptr;
}

const char* ReadPgx(CPxStream* stream, std::vector<Component>* components, PictureSize* refused)
{
    // "PG" <ML|LM> [+|-] <precision> <width> <height>, one blank, samples.
    char text[64];
    size_t length = 0;
    int newlines = 0;
    while (length + 1 < sizeof(text)) {
        const int c = stream->GetByte();
        if (c < 0)
            return kBadData;
        if (c == '\n') {
            ++newlines;
            break;
        }
        text[length++] = static_cast<char>(c);
    }
    text[length] = 0;
    if (!newlines)
        return kBadData;
    char order[3] = {};
    char rest[48] = {};
    if (sscanf(text, "PG %2s %47[^\n]", order, rest) != 2)
        return kBadData;
    const bool bigEndian = strcmp(order, "ML") == 0;
    if (!bigEndian && strcmp(order, "LM") != 0)
        return kBadData;
    const char* p = rest;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool isSigned = false;
    if (*p == '+' || *p == '-') {
        isSigned = *p == '-';
        ++p;
    }
    unsigned long precision = 0, width = 0, height = 0;
    char tail = 0;
    if (sscanf(p, "%lu %lu %lu %c", &precision, &width, &height, &tail) != 3)
        return kBadData;
    if (precision < 1 || precision > 16 || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return kBadData;
    const uint32_t maxValue = (1u << precision) - 1;
    if (const char* failed = CheckPlaneSize(1, maxValue, width, height, refused))
        return failed;
    const uint32_t sampleBytes = precision > 8 ? 2 : 1;
    const uint64_t rowBytes = uint64_t(width) * sampleBytes;
    if (rowBytes * height > uint64_t(Remaining(stream)))
        return kBadData;
    if (const char* failed = MakeComponents(components, 1, uint32_t(width), uint32_t(height), maxValue))
        return failed;

    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    uint16_t* out = (*components)[0].samples.data();
    const uint32_t signBit = 1u << (precision - 1);
    for (unsigned long y = 0; y < height; ++y) {
        if (stream->ReadItems(row.data(), 1, row.size()) != row.size())
            return kBadData;
        for (unsigned long x = 0; x < width; ++x) {
            uint32_t raw;
            if (sampleBytes == 2) {
                const uint8_t* s = &row[x * 2];
                raw = bigEndian ? (uint32_t(s[0]) << 8 | s[1]) : (uint32_t(s[1]) << 8 | s[0]);
            } else {
                raw = row[x];
            }
            raw &= maxValue;
            // Signed samples are moved up by half the range, so that the
            // most negative value is black.
            const uint32_t value = isSigned ? (raw ^ signBit) : raw;
            *out++ = static_cast<uint16_t>(value);
        }
    }
    return nullptr;
}

const char* ReadRas(CPxStream* stream, std::vector<Component>* components, PictureSize* refused)
{
    uint8_t header[32];
    if (stream->ReadItems(header, 1, sizeof(header)) != sizeof(header) || Be32(header) != kRasMagic)
        return kBadData;
    const uint32_t width = Be32(header + 4);
    const uint32_t height = Be32(header + 8);
    const uint32_t depth = Be32(header + 12);
    const uint32_t type = Be32(header + 20);
    const uint32_t mapType = Be32(header + 24);
    const uint32_t mapLength = Be32(header + 28);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return kBadData;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return kBadData;
    if (type != kRasOld && type != kRasStandard && type != kRasByteEncoded && type != kRasFormatRgb)
        return kBadData;
    if (mapType > kRasRawMap || mapLength > uint64_t(Remaining(stream)))
        return kBadData;

    // An equal-RGB map holds all reds, then all greens, then all blues.
    uint8_t map[3][256];
    memset(map, 0, sizeof(map));
    uint32_t mapEntries = 0;
    if (mapType == kRasEqualRgbMap && mapLength > 0) {
        if (mapLength % 3 != 0 || mapLength > 3 * 256)
            return kBadData;
        mapEntries = mapLength / 3;
        for (int channel = 0; channel < 3; ++channel)
            if (stream->ReadItems(map[channel], 1, mapEntries) != mapEntries)
                return kBadData;
    } else if (mapLength > 0 && !stream->SeekTo(static_cast<int32_t>(mapLength), 1)) {
        return kBadData;
    }
    const bool mapped = mapEntries > 0 && depth <= 8;

    const uint32_t planes = (depth >= 24 || mapped) ? 3 : 1;
    if (const char* failed = CheckPlaneSize(planes, depth == 1 && !mapped ? 1 : 255, width, height, refused))
        return failed;
    const uint64_t rowBytes = (uint64_t(width) * depth + 15) / 16 * 2;
    const bool runs = type == kRasByteEncoded;
    // A run of three bytes gives at most 256.
    const uint64_t available = uint64_t(Remaining(stream)) * (runs ? 86 : 1);
    if (rowBytes * height > available)
        return kBadData;
    if (const char* failed = MakeComponents(components, planes, width, height, depth == 1 && !mapped ? 1 : 255))
        return failed;

    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    RasRunReader runReader(stream);
    const bool rgbOrder = type == kRasFormatRgb;
    for (uint32_t y = 0; y < height; ++y) {
        const bool read = runs ? runReader.Read(row.data(), row.size())
                               : stream->ReadItems(row.data(), 1, row.size()) == row.size();
        if (!read)
            return kBadData;
        const size_t rowStart = size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = rowStart + x;
            if (depth <= 8) {
                const uint32_t index = depth == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
                if (mapped) {
                    for (int channel = 0; channel < 3; ++channel)
                        (*components)[channel].samples[at] = index < mapEntries ? map[channel][index] : 0;
                } else {
                    // Without a map a set bit is black.
                    (*components)[0].samples[at] = static_cast<uint16_t>(depth == 1 ? 1 - index : index);
                }
            } else {
                const uint8_t* pixel = &row[size_t(x) * (depth / 8) + (depth == 32 ? 1 : 0)];
                (*components)[0].samples[at] = rgbOrder ? pixel[0] : pixel[2];
                (*components)[1].samples[at] = pixel[1];
                (*components)[2].samples[at] = rgbOrder ? pixel[2] : pixel[0];
            }
        }
    }
    return nullptr;
}

const char* WritePnm(CPxStream* stream, const std::vector<Component>& components)
{
    if (!IsWritable(components))
        return kCannotWrite;
    const uint32_t planes = static_cast<uint32_t>(components.size());
    const int32_t width = components[0].width;
    const int32_t height = components[0].height;
    char header[64];
    const int length = snprintf(header, sizeof(header), "P%c\n%d %d\n255\n", planes == 3 ? '6' : '5', width, height);
    if (!WriteAll(stream, header, size_t(length)))
        return kCannotWrite;
    std::vector<uint8_t> row(size_t(width) * planes);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            for (uint32_t p = 0; p < planes; ++p)
                row[size_t(x) * planes + p] = static_cast<uint8_t>(components[p].samples[size_t(y) * width + x]);
        if (!WriteAll(stream, row.data(), row.size()))
            return kCannotWrite;
    }
    return nullptr;
}

const char* WritePgx(CPxStream* stream, const std::vector<Component>& components)
{
    if (!IsWritable(components) || components.size() != 1)
        return kCannotWrite;
    const Component& grey = components[0];
    char header[64];
    const int length = snprintf(header, sizeof(header), "PG ML + 8 %d %d\n", grey.width, grey.height);
    if (!WriteAll(stream, header, size_t(length)))
        return kCannotWrite;
    std::vector<uint8_t> row(static_cast<size_t>(grey.width));
    for (int32_t y = 0; y < grey.height; ++y) {
        for (int32_t x = 0; x < grey.width; ++x)
            row[size_t(x)] = static_cast<uint8_t>(grey.samples[size_t(y) * grey.width + x]);
        if (!WriteAll(stream, row.data(), row.size()))
            return kCannotWrite;
    }
    return nullptr;
}

const char* WriteRas(CPxStream* stream, const std::vector<Component>& components)
{
    if (!IsWritable(components))
        return kCannotWrite;
    const bool colour = components.size() == 3;
    const int32_t width = components[0].width;
    const int32_t height = components[0].height;
    const uint32_t depth = colour ? 24 : 8;
    const uint64_t rowBytes = (uint64_t(width) * depth + 15) / 16 * 2;
    const uint64_t dataBytes = rowBytes * uint64_t(height);
    if (dataBytes > UINT32_MAX)
        return kCannotWrite;
    uint8_t header[32];
    PutBe32(header, kRasMagic);
    PutBe32(header + 4, uint32_t(width));
    PutBe32(header + 8, uint32_t(height));
    PutBe32(header + 12, depth);
    PutBe32(header + 16, uint32_t(dataBytes));
    PutBe32(header + 20, kRasStandard);
    PutBe32(header + 24, kRasNoMap);
    PutBe32(header + 28, 0);
    if (!WriteAll(stream, header, sizeof(header)))
        return kCannotWrite;
    // Standard 24-bit rasters store blue, green, red; rows are padded to an
    // even number of bytes.
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    for (int32_t y = 0; y < height; ++y) {
        const size_t rowStart = size_t(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            if (colour) {
                row[size_t(x) * 3] = static_cast<uint8_t>(components[2].samples[rowStart + x]);
                row[size_t(x) * 3 + 1] = static_cast<uint8_t>(components[1].samples[rowStart + x]);
                row[size_t(x) * 3 + 2] = static_cast<uint8_t>(components[0].samples[rowStart + x]);
            } else {
                row[size_t(x)] = static_cast<uint8_t>(components[0].samples[rowStart + x]);
            }
        }
        if (!WriteAll(stream, row.data(), row.size()))
            return kCannotWrite;
    }
    return nullptr;
}

}  // namespace pxfamily
