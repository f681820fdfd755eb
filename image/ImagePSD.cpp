/*
 * Decodes the merged picture of a layered document into a bitmap. Decode runs the stages in file
 * order (header, mode data, resources, layers, image data), because a stage starts reading where
 * the one before it left the stream. ReadImageData expands the samples into one planar buffer, and
 * Convert turns that buffer into 24-bit rows and, for 8-bit files, on into a paletted picture. The
 * fields in m_file and the colour table in m_modeData carry what the later stages depend on.
 * Failures travel up as false results or text exceptions, which Decode catches and turns into the
 * image's last error.
 */
#include "image/ImagePSD.h"

#include <cmath>
#include <cstring>
#include <new>

#include "image/Quantizer.h"
#include "image/Stream.h"

namespace {

// Values of the header's mode word. A name here does not make a mode readable: Convert refuses
// kModeBitmap.
enum PsdMode {
    kModeBitmap = 0,
    kModeGrey = 1,
    kModeIndexed = 2,
    kModeRgb = 3,
    kModeCmyk = 4,
    kModeMultichannel = 7,
    kModeDuotone = 8,
    kModeLab = 9
};

const int32_t kMaxChannels = 56;
// Three runs of 256 bytes: reds, greens, blues. Convert insists on exactly this size for an
// indexed file, which keeps its table lookups in bounds.
const uint32_t kColourTableBytes = 768;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Be32(const uint8_t* p)
{
    // Widened before shifting: a first byte of 128 or more, shifted left by 24 as a plain int,
    // would run into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int64_t Remaining(CPxStream* stream)
{
    const int64_t length = stream->Length();
    const int64_t position = stream->Position();
    // Never negative, so callers can cast the result to an unsigned type and compare it with a
    // length taken from the file.
    return length > position ? length - position : 0;
}

// Moves forward by count bytes; false (and at the end) when the stream is
// shorter than that.
bool Skip(CPxStream* stream, uint64_t count)
{
    const int64_t remaining = Remaining(stream);
    if (count > uint64_t(remaining)) {
        stream->SeekTo(0, 2);
        return false;
    }
    return count == 0 || stream->SeekTo(int32_t(count), 1);
}

uint8_t ClampByte(double v)
{
    // Written as a negated test so that NaN also gives 0 instead of reaching the cast, which is
    // undefined for it.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// Ink fractions (0 = no ink) to a display colour, truncated.
void InksToRgb(double cyan, double magenta, double yellow, double black, uint8_t* rgb)
{
    // Black covers its share first and the coloured ink takes a share of what is left. Cyan 0.5
    // with black 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, so red is 0.25 * 255 = 63.75, stored as 63.
    rgb[0] = ClampByte((1 - (black + (1 - black) * cyan)) * 255);
    rgb[1] = ClampByte((1 - (black + (1 - black) * magenta)) * 255);
    rgb[2] = ClampByte((1 - (black + (1 - black) * yellow)) * 255);
}

// Inverse of the Lab transfer function: a cube, with a straight line near black. For lightness 0,
// f is 16 / 116, its cube 0.0026 falls under the threshold and the line gives 0, so black stays
// black.
double LabCurve(double f)
{
    const double cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) * 0.1284191601386927;
}

// Linear light to the sRGB curve, exponent 1 / 2.4. The straight branch also takes negative values
// from colours outside sRGB, for which pow would give NaN.
double SrgbCompand(double c)
{
    return c > 0.0031308 ? 1.055 * pow(c, 0.4166666666666667) - 0.055 : 12.92 * c;
}

// Samples of range `range` (256 or 65536) through XYZ (D65 white) to sRGB.
void LabToRgb(uint32_t s1, uint32_t s2, uint32_t s3, double range, uint8_t* rgb)
{
    // Dividing by the range brings both depths to the same scales, lightness 0 to 99 and a, b
    // centred on 0. Three 8-bit samples of 128 give lightness 50 with a and b 0, and end as grey
    // 119.
    const int32_t lightness = int32_t(s1 / (range * 0.01));
    const int32_t a = int32_t(s2 / (range / 256) - 128);
    const int32_t b = int32_t(s3 / (range / 256) - 128);
    const double fy = (lightness + 16) / 116.0;
    const double fx = fy + a * 0.002;
    const double fz = fy - b * 0.005;
    const double x = LabCurve(fx) * 95.047 / 100;
    const double y = LabCurve(fy) * 100 / 100;
    const double z = LabCurve(fz) * 108.883 / 100;
    const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    const double bl = 0.0557 * x - 0.2040 * y + 1.0570 * z;
    // Scaled by 256, not 255; ClampByte brings a full 1.0 back to 255.
    rgb[0] = ClampByte(SrgbCompand(r) * 256);
    rgb[1] = ClampByte(SrgbCompand(g) * 256);
    rgb[2] = ClampByte(SrgbCompand(bl) * 256);
}

}  // namespace

CPxImagePSD::CPxImagePSD() : CPxImage(IMAGE_TYPE_PSD)
{
    m_file.channels = -1;
    m_file.rows = -1;
    m_file.columns = -1;
    m_file.depth = -1;
    m_file.mode = -1;
    for (int32_t& value : m_resources.headerInfo) value = -1;
    m_resources.xResolution = -1;
    m_resources.yResolution = -1;
    m_resources.displaySpace = -1;
    m_resources.copyrightFlag = 0;
    m_resources.globalAngle = -1;
    m_resources.colourCount = 0;
    m_resources.transparentIndex = -1;
}

// Depth and mode are stored without being judged; ReadImageData and Convert do that later. A
// dimensions-only read therefore also works for a file whose pixels cannot be decoded.
bool CPxImagePSD::ReadHeader(CPxStream* stream)
{
    uint8_t header[26];
    if (stream->ReadItems(header, 1, sizeof(header)) != sizeof(header)) return false;
    if (memcmp(header, "8BPS", 4) != 0 || Be16(header + 4) != 1) return false;
    for (int i = 6; i < 12; ++i)
        if (header[i] != 0) return false;
    const uint32_t rows = Be32(header + 14);
    const uint32_t columns = Be32(header + 18);
    m_file.channels = Be16(header + 12);
    m_file.depth = Be16(header + 22);
    m_file.mode = Be16(header + 24);
    // Sizes that cannot make a picture are refused here, so that even a
    // dimensions-only read never reports them.
    if (m_file.channels < 1 || m_file.channels > kMaxChannels) return false;
    // The upper bound keeps both sizes positive once they are stored as int32_t.
    if (rows == 0 || columns == 0 || rows > 0x7FFFFFFFu || columns > 0x7FFFFFFFu) return false;
    m_file.rows = int32_t(rows);
    m_file.columns = int32_t(columns);
    return true;
}

// Keeps the section whatever the mode, though Convert looks at it just for indexed files, where it
// is the colour table.
void CPxImagePSD::ReadModeData(CPxStream* stream)
{
    uint8_t field[4];
    if (stream->ReadItems(field, 1, 4) != 4) return;
    const uint64_t length = Be32(field);
    // A length past the end of the file keeps what is there; the stages
    // after this one then find the file cut short.
    const uint64_t available = uint64_t(Remaining(stream));
    const uint64_t kept = length < available ? length : available;
    if (kept == 0) return;
    m_modeData.resize(size_t(kept));
    // Shrunk to the bytes that really arrived, because Convert judges the colour table by this
    // size.
    m_modeData.resize(stream->ReadItems(m_modeData.data(), 1, m_modeData.size()));
}

// size is the record's full length, while data holds at most its first 16 bytes. Each case tests
// size before it reads and stays within those 16; a case that needs more must also enlarge the
// buffer in ReadResources. A record that is too short is ignored.
void CPxImagePSD::ReadResourceData(int32_t id, const uint8_t* data, uint32_t size)
{
    switch (id) {
    case 1000:
        if (size >= 10)
            for (int i = 0; i < 5; ++i) m_resources.headerInfo[i] = Be16(data + i * 2);
        break;
    case 1005:
        if (size >= 16) {
            m_resources.xResolution = int32_t(Be32(data));
            m_resources.yResolution = int32_t(Be32(data + 8));
        }
        break;
    case 1007:
        if (size >= 14) m_resources.displaySpace = Be16(data);
        break;
    case 1034:
        if (size >= 2) m_resources.copyrightFlag = Be16(data);
        break;
    case 1037:
        if (size >= 4) m_resources.globalAngle = int32_t(Be32(data));
        break;
    case 1046:
        if (size >= 2) m_resources.colourCount = Be16(data);
        break;
    case 1047:
        if (size >= 2) m_resources.transparentIndex = Be16(data);
        break;
    default:
        break;
    }
}

// Records are "8BIM", a 16-bit id, a Pascal name padded to an even size and
// a data block padded to an even size. A record with another signature is
// only those 4 bytes. The section must be used up exactly.
bool CPxImagePSD::ReadResources(CPxStream* stream)
{
    uint8_t field[4];
    if (stream->ReadItems(field, 1, 4) != 4) return false;
    const uint64_t sectionLength = Be32(field);
    uint64_t consumed = 0;
    while (consumed < sectionLength && !stream->AtEnd()) {
        uint8_t signature[4];
        if (stream->ReadItems(signature, 1, 4) != 4) return false;
        consumed += 4;
        if (memcmp(signature, "8BIM", 4) != 0) continue;

        uint8_t id[2];
        if (stream->ReadItems(id, 1, 2) != 2) return false;
        const int32_t nameLength = stream->GetByte();
        if (nameLength < 0) return false;
        // The length byte and the name together take an even size, so this count is odd: an empty
        // name has 1 byte of padding, a name of 3 has none, a name of 4 takes 5.
        const uint32_t nameBytes = uint32_t(nameLength) + (nameLength % 2 == 0 ? 1 : 0);
        if (!Skip(stream, nameBytes)) return false;
        if (stream->ReadItems(field, 1, 4) != 4) return false;
        const uint32_t size = Be32(field);
        // Rounds 5 up to 6. The 64-bit sum lets a size of 0xFFFFFFFF become 0x100000000 instead of
        // wrapping to 0.
        const uint64_t stored = (uint64_t(size) + 1) & ~uint64_t(1);
        // The signature is already counted. An empty name with 16 data bytes adds 2 + 1 + 1 + 4 +
        // 16 = 24, which makes 28 for the record.
        consumed += 2 + 1 + nameBytes + 4 + stored;

        // Only the first few bytes of the records kept are ever used.
        uint8_t data[16];
        const uint32_t head = size < sizeof(data) ? size : uint32_t(sizeof(data));
        if (head && stream->ReadItems(data, 1, head) != head) return false;
        if (!Skip(stream, stored - head)) return false;
        ReadResourceData(Be16(id), data, size);
    }
    // Also fails when the file ended before the section did, or when the last record reached past
    // the section's end.
    return consumed == sectionLength;
}

bool CPxImagePSD::SkipLayers(CPxStream* stream)
{
    uint8_t field[4];
    if (stream->ReadItems(field, 1, 4) != 4) return false;
    // One length covers the whole section, so a single skip lands on the compression word that
    // ReadImageData starts with.
    return Skip(stream, Be32(field));
}

bool CPxImagePSD::ReadImageData(CPxStream* stream, std::vector<uint8_t>* planes, const char** message)
{
    *message = "corrupted PSD";
    uint8_t field[2];
    if (stream->ReadItems(field, 1, 2) != 2) return false;
    const uint16_t compression = Be16(field);
    if (compression > 1) {
        *message = "PSD compression not supported";
        return false;
    }
    // Leaves 1 or 2 bytes a sample, the two forms Convert's sample reader knows.
    if (m_file.depth != 8 && m_file.depth != 16) {
        *message = "PSD depth not supported";
        return false;
    }

    const uint64_t sampleBytes = uint64_t(m_file.depth) / 8;
    const uint64_t planeBytes = uint64_t(m_file.rows) * uint64_t(m_file.columns) * sampleBytes;
    const uint64_t total = planeBytes * uint64_t(m_file.channels);
    if (total > kPxMaxImageBytes) {
        *message = SetTooLargeError(uint32_t(m_file.columns), uint32_t(m_file.rows));
        return false;
    }
    // Checked against the bytes the file still holds before anything is
    // allocated: raw data needs every byte, and a run-length packet of two
    // bytes yields at most 128.
    const uint64_t remaining = uint64_t(Remaining(stream));
    const uint64_t rowCountTable = uint64_t(m_file.channels) * uint64_t(m_file.rows) * 2;
    // For 1000 sample bytes the least is (1000 + 127) / 128 = 8 packets, 16 bytes, on top of the
    // table of row lengths.
    const uint64_t needed = compression == 0 ? total : rowCountTable + (total + 127) / 128 * 2;
    if (needed > remaining) {
        *message = "PSD image data cut short";
        return false;
    }

    m_workBytes += total;
    planes->assign(size_t(total), 0);
    uint8_t* out = planes->data();
    if (compression == 0) {
        if (stream->ReadItems(out, 1, size_t(total)) != size_t(total)) {
            *message = "PSD image data cut short";
            return false;
        }
        return true;
    }

    // The row lengths are not needed: the loop below measures its progress by the bytes produced.
    if (!Skip(stream, rowCountTable)) return false;
    // Runs go on across row ends within a channel but never past its plane.
    for (int32_t c = 0; c < m_file.channels; ++c) {
        uint8_t* plane = out + size_t(planeBytes) * size_t(c);
        uint64_t produced = 0;
        while (produced < planeBytes) {
            const int32_t n = stream->GetByte();
            if (n < 0) {
                *message = "PSD image data cut short";
                return false;
            }
            if (n == 128) continue;
            // A control byte of 2 means 3 literal bytes follow, 254 means 257 - 254 = 3 copies of
            // the next byte; 128 does nothing.
            const uint64_t count = n < 128 ? uint64_t(n) + 1 : uint64_t(257 - n);
            const uint64_t room = planeBytes - produced;
            // A run is cut at the plane's end, but surplus literals are still skipped below, so
            // that the next channel starts at a control byte.
            const uint64_t used = count < room ? count : room;
            if (n < 128) {
                if (stream->ReadItems(plane + produced, 1, size_t(used)) != size_t(used) ||
                    (count > used && !Skip(stream, count - used))) {
                    *message = "PSD image data cut short";
                    return false;
                }
            } else {
                const int32_t value = stream->GetByte();
                if (value < 0) {
                    *message = "PSD image data cut short";
                    return false;
                }
                memset(plane + produced, value, size_t(used));
            }
            produced += used;
        }
    }
    return true;
}

bool CPxImagePSD::Convert(const std::vector<uint8_t>& planes, const char** message)
{
    const int32_t mode = m_file.mode;
    const int32_t channels = m_file.channels;
    // These tests double as bounds checks for the row loop: a channel it reads must exist in
    // planes.
    const bool supported = ((mode == kModeGrey || mode == kModeDuotone) && channels >= 1) ||
                           (mode == kModeIndexed && m_modeData.size() == kColourTableBytes) ||
                           ((mode == kModeRgb || mode == kModeLab || mode == kModeMultichannel) && channels >= 3) ||
                           (mode == kModeCmyk && channels >= 4);
    if (!supported) {
        *message = "PSD colour mode not supported";
        return false;
    }

    const int32_t width = m_file.columns;
    const int32_t height = m_file.rows;
    if (!AllocateDib(uint32_t(width), height, 24, IMAGE_TYPE_UNKNOWN)) {
        *message = nullptr;  // AllocateDib has said why
        return false;
    }
    m_workBytes += DibSize();

    const size_t sampleBytes = size_t(m_file.depth / 8);
    const size_t pixels = size_t(width) * size_t(height);
    const double range = m_file.depth == 16 ? 65536.0 : 256.0;
    const uint8_t* base = planes.data();
    // Sample k of channel c: big-endian, depth / 8 bytes.
    auto sample = [&](int32_t c, size_t k) -> uint32_t {
        const uint8_t* p = base + (size_t(c) * pixels + k) * sampleBytes;
        return sampleBytes == 2 ? (uint32_t(p[0]) << 8) | p[1] : p[0];
    };
    // The first byte is the more significant one, so a 16-bit sample is cut down, 0x80FF to 0x80.
    auto high = [&](int32_t c, size_t k) -> uint8_t { return base[(size_t(c) * pixels + k) * sampleBytes]; };
    // Inks are stored inverted, 0 being full ink. An 8-bit 255 still counts as 1/256 of ink, so a
    // CMYK pixel with 255 in its four channels comes out as 253.
    auto ink = [&](int32_t c, size_t k) -> double { return 1.0 - sample(c, k) / range; };

    // File row r goes to bitmap row r, so the picture is upside down until
    // the flip below; error diffusion runs over it in that order.
    for (int32_t y = 0; y < height; ++y) {
        if (IsAborted()) {
            *message = "Cancelled";
            return false;
        }
        uint8_t* row = RowPointer(y);
        size_t k = size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x, ++k) {
            uint8_t rgb[3];
            switch (mode) {
            case kModeGrey:
            case kModeDuotone:
                rgb[0] = rgb[1] = rgb[2] = high(0, k);
                break;
            case kModeIndexed: {
                const uint8_t i = high(0, k);
                rgb[0] = m_modeData[i];
                rgb[1] = m_modeData[256 + i];
                rgb[2] = m_modeData[512 + i];
                break;
            }
            case kModeRgb:
                rgb[0] = high(0, k);
                rgb[1] = high(1, k);
                rgb[2] = high(2, k);
                break;
            case kModeCmyk:
                InksToRgb(ink(0, k), ink(1, k), ink(2, k), ink(3, k), rgb);
                break;
            case kModeMultichannel:
                // The fourth channel is taken as black just when there are exactly four; otherwise
                // black is 0 and further channels are ignored.
                InksToRgb(ink(0, k), ink(1, k), ink(2, k), channels == 4 ? ink(3, k) : 0.0, rgb);
                break;
            default:  // Lab
                LabToRgb(sample(0, k), sample(1, k), sample(2, k), range, rgb);
                break;
            }
            // Bitmap rows hold blue, green, red.
            row[x * 3] = rgb[2];
            row[x * 3 + 1] = rgb[1];
            row[x * 3 + 2] = rgb[0];
        }
        ReportRowProgress(y, height);
    }

    // 8-bit files end as 8-bit paletted pictures with a palette of their
    // own colours; 16-bit ones keep 24 bits per pixel, which the depth
    // reduction has no paletteless form for.
    if (m_file.depth == 8) {
        CPxOctreeQuantizer quantizer(256, 7);
        quantizer.BuildFromDib(m_dib);
        PxRGBQuad palette[256];
        // Entries the quantizer does not write stay black.
        memset(palette, 0, sizeof(palette));
        quantizer.WritePalette(palette);
        if (!ReduceDepth(8, 1, palette, 0)) {
            *message = nullptr;
            return false;
        }
    }
    FlipVertically();
    return true;
}

bool CPxImagePSD::Decode(CPxStream* stream)
{
    const char* message = nullptr;
    m_workBytes = 0;
    try {
        if (!stream || !ReadHeader(stream)) throw "Not a PSD";
        m_header.biWidth = m_file.columns;
        m_header.biHeight = m_file.rows;
        m_header.biBitCount = uint16_t(m_file.depth);
        // An escape flag set before the call asks for the dimensions alone: success, with the
        // sizes in m_header and no pixels. From here on the same flag means cancel.
        if (m_info.escape) return true;

        ReadModeData(stream);
        if (m_info.escape) throw "Cancelled";
        if (!ReadResources(stream)) throw "corrupted PSD resources";
        if (m_info.escape) throw "Cancelled";
        if (!SkipLayers(stream)) throw "corrupted PSD layers";
        if (m_info.escape) throw "Cancelled";

        std::vector<uint8_t> planes;
        // message is null when AllocateDib or ReduceDepth failed. The null still has the type the
        // handler below catches, and the last error is then left as it stands.
        if (!ReadImageData(stream, &planes, &message) || !Convert(planes, &message)) throw message;
        return true;
    } catch (const char* text) {
        message = text;
    } catch (const std::bad_alloc&) {
        message = "Can't allocate memory";
    }
    if (message) SetLastError(message);
    return false;
}
