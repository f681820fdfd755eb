/*
 * Reads a JPEG stream segment by segment up to the start of the scan and fills a record with
 * picture size, comment and camera data. ReadJpegSections decodes frame headers and comments on
 * the spot and hands an Exif segment to ParseExifBlock, which fixes the byte order and walks the
 * linked directories recursively. Byte order, visited offsets and thumbnail position are members
 * shared by that walk, so ParseExifBlock has to set them up first. Kept segments stay allocated
 * until the reader is destroyed.
 */
#include "image/Exif.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/Stream.h"

namespace {

// Bytes per item of TIFF field formats 0..12.
const uint8_t kFormatBytes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Directories nest (IFD0 -> Exif -> Interop) and chain (IFD0 -> IFD1) only a
// few levels deep in real files; anything deeper is corrupt.
const int kMaxDepth = 8;

enum : uint32_t {
    kTagMake = 0x010F,
    kTagModel = 0x0110,
    kTagOrientation = 0x0112,
    kTagXResolution = 0x011A,
    kTagYResolution = 0x011B,
    kTagResolutionUnit = 0x0128,
    kTagThumbnailOffset = 0x0201,
    kTagThumbnailLength = 0x0202,
    kTagExposureTime = 0x829A,
    kTagFNumber = 0x829D,
    kTagExifOffset = 0x8769,
    kTagExposureProgram = 0x8822,
    kTagIsoSpeed = 0x8827,
    kTagExifVersion = 0x9000,
    kTagDateTimeOriginal = 0x9003,
    kTagCompressedBpp = 0x9102,
    kTagShutterSpeed = 0x9201,
    kTagAperture = 0x9202,
    kTagBrightness = 0x9203,
    kTagExposureBias = 0x9204,
    kTagMaxAperture = 0x9205,
    kTagSubjectDistance = 0x9206,
    kTagMeteringMode = 0x9207,
    kTagLightSource = 0x9208,
    kTagFlash = 0x9209,
    kTagFocalLength = 0x920A,
    kTagUserComment = 0x9286,
    kTagExifImageWidth = 0xA002,
    kTagExifImageHeight = 0xA003,
    kTagInteropOffset = 0xA005,
    kTagFocalPlaneXRes = 0xA20E,
    kTagFocalPlaneYRes = 0xA20F,
    kTagFocalPlaneUnit = 0xA210,
};

// C4, C8 and CC lie in the same range but mark Huffman tables, a reserved extension and arithmetic
// conditioning. Taking one for a frame would store its bytes as the picture's size.
bool IsFrameHeader(int marker)
{
    switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF: return true;
        default: return false;
    }
}

// Values come from files: a float-to-int conversion outside the target
// range is undefined, so clamp first.
int32_t ToInt32(double v)
{
    // NaN is the one value unequal to itself; both range tests below are false for it and would
    // let it reach the cast.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

uint32_t ToUint32(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// Inches per unit of the resolution-unit tags; unknown codes keep the field.
void StoreUnitFactor(float* field, int32_t code)
{
    // Code 3 is the centimetre, 1 / 2.54 = 0.3937; codes 4 and 5 give 1 / 25.4 and 1 / 25400, the
    // millimetre and micrometre. Code 1 counts as inches, like 2.
    switch (code) {
        case 1:
        case 2: *field = 1.0f; break;
        case 3: *field = 0.3937008f; break;
        case 4: *field = 0.03937008f; break;
        case 5: *field = 0.00003937008f; break;
        default: break;
    }
}

// Copies at most limit characters of a text value of count bytes, stopping at
// a zero byte and zero-filling up to limit. No terminator is written beyond
// limit: the destination field is one byte longer and starts zeroed.
void CopyText(char* dst, uint32_t limit, const uint8_t* src, uint64_t count)
{
    uint32_t i = 0;
    // The count test must come before the read, since a value that fills its field has no zero
    // byte to stop at: "0220" with limit 4 is copied whole.
    for (; i < limit && i < count && src[i] != 0; ++i)
        dst[i] = static_cast<char>(src[i]);
    for (; i < limit; ++i)
        dst[i] = 0;
}

bool IsPrintable(uint8_t c)
{
    return c >= 0x20 && c < 0x7F;
}

}  // namespace

CPxExifReader::CPxExifReader(ExifRecord* record) :
    m_record(record),
    m_exifImageWidth(0),
    m_byteOrder(0),
    m_sectionCount(0),
    m_ownsRecord(0),
    m_visitedCount(0),
    m_thumbnailOffset(0),
    m_thumbnailSize(0)
{
    m_error[0] = 0;
    std::memset(m_sections, 0, sizeof(m_sections));
    std::memset(m_visited, 0, sizeof(m_visited));
    if (!m_record) {
        m_record = new (std::nothrow) ExifRecord();
        m_ownsRecord = m_record != nullptr;
    }
}

// Deletes the record only when the constructor made it. A thumbnail found by ReadJpegSections lies
// in a section freed here, so a caller who keeps the record must copy the thumbnail first.
CPxExifReader::~CPxExifReader()
{
    for (int i = 0; i < m_sectionCount; ++i)
        std::free(m_sections[i].data);
    if (m_ownsRecord)
        delete m_record;
}

const JpegSection* CPxExifReader::Section(int index) const
{
    if (index < 0 || index >= m_sectionCount)
        return nullptr;
    return &m_sections[index];
}

// Holds one message; a later one replaces it. A message does not prove failure: an orientation out
// of range sets one while parsing goes on.
void CPxExifReader::SetError(const char* text)
{
    std::snprintf(m_error, sizeof(m_error), "%s", text);
}

// The bytes 01 12 give 0x0112 when m_byteOrder is set and 0x1201 when it is clear. Neither this
// nor Get32 tests bounds; callers do that first.
uint32_t CPxExifReader::Get16(const uint8_t* p) const
{
    if (m_byteOrder)
        return (uint32_t(p[0]) << 8) | p[1];
    return (uint32_t(p[1]) << 8) | p[0];
}

uint32_t CPxExifReader::Get32(const uint8_t* p) const
{
    if (m_byteOrder)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Returns true only at the start-of-scan marker, with the stream just past that segment's header,
// where the compressed data begins. Sections are appended to those already held, and those kept
// before a failure remain until the destructor.
bool CPxExifReader::ReadJpegSections(CPxStream* stream, int flags)
{
    if (!stream || !m_record)
        return false;
    if (stream->GetByte() != 0xFF || stream->GetByte() != 0xD8)
        return false;

    bool haveComment = false;
    for (;;) {
        if (m_sectionCount >= kMaxSections) {
            SetError("Too many sections in jpg file");
            return false;
        }

        int marker = -1;
        // FF bytes may pad the space before a marker. Up to six are skipped; if the seventh byte
        // is FF too, the read fails.
        for (int i = 0; i < 7; ++i) {
            marker = stream->GetByte();
            if (marker != 0xFF)
                break;
            if (i == 6) {
                SetError("too many padding bytes");
                return false;
            }
        }
        const int high = marker < 0 ? -1 : stream->GetByte();
        const int low = high < 0 ? -1 : stream->GetByte();
        if (low < 0) {
            SetError("Premature end of file?");
            return false;
        }
        const uint32_t length = (uint32_t(high) << 8) | uint32_t(low);
        // The length counts its own two bytes, so 2 is an empty segment. Anything smaller would
        // wrap length - 2 to a huge number below.
        if (length < 2) {
            SetError("invalid marker");
            return false;
        }
        uint8_t* data = static_cast<uint8_t*>(std::malloc(length));
        if (!data) {
            SetError("Could not allocate memory");
            return false;
        }
        data[0] = static_cast<uint8_t>(high);
        data[1] = static_cast<uint8_t>(low);
        const size_t got = length > 2 ? stream->ReadItems(data + 2, 1, length - 2) : 0;
        if (got != length - 2) {
            std::free(data);
            SetError("Premature end of file?");
            return false;
        }

        bool keep = true;
        if (IsFrameHeader(marker)) {
            ReadFrameHeader(data, length, marker);
        } else if (marker == 0xE0) {
            keep = false;
        } else if (marker == 0xE1) {
            // Other data also travels in E1 segments, so the name is checked; 6 is the two length
            // bytes plus the four letters compared. A block that fails to parse leaves isExif at
            // 0, but its section is kept and reading goes on.
            keep = (flags & kParseExif) && length >= 6 && std::memcmp(data + 2, "Exif", 4) == 0;
            if (keep)
                m_record->isExif = ParseExifBlock(data + 2, length) ? 1 : 0;
        } else if (marker == 0xFE) {
            keep = (flags & kParseExif) && !haveComment;
            if (keep) {
                haveComment = true;
                ReadComment(data, length);
            }
        }
        if (!keep) {
            std::free(data);
            continue;
        }
        // From here the section table owns the buffer; the exits above had to free it themselves.
        JpegSection& section = m_sections[m_sectionCount++];
        section.data = data;
        section.marker = marker;
        section.size = length;

        if (marker == 0xD9) {
            SetError("No image in jpeg!");
            return false;
        }
        if (marker == 0xDA)
            return true;
    }
}

// For the bytes 00 11 08 04 38 07 80 03 the height is 0x0438 = 1080, the width 0x0780 = 1920, and
// three components mean colour. JPEG stores these high byte first, so Get16, which follows the
// Exif block's order, does not fit here.
void CPxExifReader::ReadFrameHeader(const uint8_t* section, uint32_t size, int marker)
{
    m_record->sofMarker = marker;
    if (size < 8)
        return;  // too short to hold the sample precision, size and components
    m_record->height = (section[3] << 8) | section[4];
    m_record->width = (section[5] << 8) | section[6];
    m_record->isColour = section[7] == 3;
}

void CPxExifReader::ReadComment(const uint8_t* section, uint32_t length)
{
    // Bounding the source index by the field size leaves room for the terminator: reading starts
    // at 2, so n stays at least two below the size.
    const uint32_t end = length < sizeof(m_record->comment) ? length : sizeof(m_record->comment);
    char* out = m_record->comment;
    uint32_t n = 0;
    for (uint32_t i = 2; i < end; ++i) {
        const uint8_t c = section[i];
        if (c == '\r' && i + 1 < end && section[i + 1] == '\n')
            continue;
        out[n++] = (IsPrintable(c) || c == '\n' || c == '\t') ? static_cast<char>(c) : '?';
    }
    out[n] = 0;
}

// Only the first item of a field is read, and the caller makes sure it is there. Text, undefined
// data and format 0 give 0.
double CPxExifReader::NumericValue(const uint8_t* bytes, int format) const
{
    switch (format) {
        case 1: return bytes[0];
        case 3: return Get16(bytes);
        case 4: return Get32(bytes);
        case 5:
        case 10: {
            const int32_t num = static_cast<int32_t>(Get32(bytes));
            const int32_t den = static_cast<int32_t>(Get32(bytes + 4));
            return den == 0 ? 0.0 : double(num) / double(den);
        }
        case 6: return static_cast<int8_t>(bytes[0]);
        case 8: return static_cast<int16_t>(Get16(bytes));
        case 9: return static_cast<int32_t>(Get32(bytes));
        case 11: {
            float f;
            std::memcpy(&f, bytes, sizeof(f));
            return f;
        }
        case 12: {
            double d;
            std::memcpy(&d, bytes, sizeof(d));
            return d;
        }
        default: return 0.0;
    }
}

// data points at the Exif name, but length is that of the whole section, so only length - 2 bytes
// can be read from data. Values stored before a failure stay in the record.
bool CPxExifReader::ParseExifBlock(const uint8_t* data, uint32_t length)
{
    ExifRecord* rec = m_record;
    if (!rec || !data)
        return false;
    // Just the flash flag, the comment and the reader's walk state start over for a new block.
    // Other fields keep what the record held, and a non-zero exposureTime or fNumber left there
    // would block the APEX fallbacks.
    rec->flashFired = 0;
    std::memset(rec->comment, 0, sizeof(rec->comment));
    m_exifImageWidth = 0;
    m_visitedCount = 0;
    m_thumbnailOffset = 0;
    m_thumbnailSize = 0;

    if (length < 8 || std::memcmp(data, "Exif\0\0", 6) != 0) {
        SetError("Incorrect Exif header");
        return false;
    }
    // Offsets inside the block count from the TIFF header, which follows the
    // six bytes "Exif\0\0"; the block runs to the end of the section.
    const uint8_t* base = data + 6;
    // Two length bytes and six name bytes come off: a section length of 5000 leaves a block of
    // 4992. The length test above prevents a wrap.
    const uint32_t blockLength = length - 8;
    if (blockLength >= 2 && base[0] == 'I' && base[1] == 'I') {
        m_byteOrder = 0;
    } else if (blockLength >= 2 && base[0] == 'M' && base[1] == 'M') {
        m_byteOrder = 1;
    } else {
        SetError("Invalid Exif alignment marker.");
        return false;
    }
    if (blockLength < 8 || Get16(base + 2) != 42) {
        SetError("Invalid Exif start (1)");
        return false;
    }
    const uint32_t firstOffset = Get32(base + 4);
    uint32_t lastByte = 0;
    if (!ParseDirectory(8, base, blockLength, rec, &lastByte))
        return false;
    // The walk at 8 covers a directory that directly follows the eight-byte header. Another first
    // offset is walked as well, unless the first walk already reached it and put it in m_visited.
    if (firstOffset > 8 && !ParseDirectory(firstOffset, base, blockLength, rec, &lastByte))
        return false;

    // Pixels over pixels per unit gives units, which focalPlaneUnit turns into inches: 3000 pixels
    // at 3000 per centimetre make 0.3937. Without a resolution there is no division and
    // sensorWidth keeps its value.
    if (rec->focalPlaneXRes != 0)
        rec->sensorWidth = float(m_exifImageWidth * double(rec->focalPlaneUnit) / rec->focalPlaneXRes);
    return true;
}

// Starts at depth 0 and unchained. It neither picks the byte order nor clears m_visited, so both
// must be ready beforehand, as ParseExifBlock leaves them.
bool CPxExifReader::ParseDirectory(
    uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* record, uint32_t* lastByte)
{
    return ParseDirectoryAt(offset, base, length, record, lastByte, 0, false);
}

// A link outside the block fails the whole parse, whereas a link to a directory already walked is
// ignored without error.
bool CPxExifReader::FollowLink(uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* record,
    uint32_t* lastByte, int depth, bool chained)
{
    if (offset >= length) {
        SetError("Illegal subdirectory link");
        return false;
    }
    return ParseDirectoryAt(offset, base, length, record, lastByte, depth, chained);
}

// Reads the entries, entering subdirectories as they turn up, then follows the link to the next
// directory. chained is true from the first such link on and is passed down to subdirectories, so
// their resolution tags are ignored too.
bool CPxExifReader::ParseDirectoryAt(
    uint32_t offset, const uint8_t* base, uint32_t length, ExifRecord* rec, uint32_t* lastByte, int depth, bool chained)
{
    // A directory reached twice (a link to itself or to an ancestor), one
    // nested too deep or beyond the directory budget is not walked again: the
    // values already read stand.
    if (depth > kMaxDepth)
        return true;
    for (int i = 0; i < m_visitedCount; ++i)
        if (m_visited[i] == offset)
            return true;
    if (m_visitedCount >= kMaxDirectories)
        return true;
    // Recorded before the entries are read, so that a link back to this offset from within them
    // finds it and the recursion ends.
    m_visited[m_visitedCount++] = offset;

    if (uint64_t(offset) + 2 > length) {
        SetError("Illegally sized directory");
        return false;
    }
    const uint8_t* dir = base + offset;
    const uint32_t entries = Get16(dir);
    // Two bytes of count, then 12 per entry: at offset 8, three entries end at 8 + 2 + 36 = 46.
    // The 64-bit sum keeps a huge offset from wrapping past the test.
    const uint64_t dirEnd = uint64_t(offset) + 2 + 12 * uint64_t(entries);
    if (dirEnd > length) {
        SetError("Illegally sized directory");
        return false;
    }

    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = dir + 2 + 12 * i;
        const uint32_t tag = Get16(entry);
        const uint32_t format = Get16(entry + 2);
        const uint32_t components = Get32(entry + 4);
        if (format > 12) {
            SetError("Illegal format code in EXIF dir");
            return false;
        }
        // In 32 bits, 0x20000000 items of 8 bytes would wrap to 0 and pass as a value stored
        // inside the entry.
        const uint64_t byteCount = uint64_t(components) * kFormatBytes[format];
        const uint8_t* value;
        if (byteCount <= 4) {
            value = entry + 8;
        } else {
            const uint32_t valueOffset = Get32(entry + 8);
            if (uint64_t(valueOffset) + byteCount > length) {
                SetError("Illegal pointer offset value in EXIF.");
                return false;
            }
            value = base + valueOffset;
            const uint32_t end = uint32_t(valueOffset + byteCount);
            if (end > *lastByte)
                *lastByte = end;
        }
        // A field with no items has no number; reading one would run past it.
        const bool hasNumber = format != 0 && byteCount >= kFormatBytes[format];
        const double number = hasNumber ? NumericValue(value, int(format)) : 0.0;

        switch (tag) {
            case kTagMake: CopyText(rec->cameraMake, 31, value, byteCount); break;
            case kTagModel: CopyText(rec->cameraModel, 39, value, byteCount); break;
            case kTagDateTimeOriginal: CopyText(rec->dateTime, 19, value, byteCount); break;
            case kTagExifVersion: CopyText(rec->version, 4, value, byteCount); break;
            case kTagOrientation: {
                const int32_t v = ToInt32(number);
                if (v >= 1 && v <= 8) {
                    rec->orientation = v;
                } else {
                    rec->orientation = 0;
                    SetError("Undefined rotation value");
                }
                break;
            }
            case kTagFlash: rec->flashFired = (ToInt32(number) & 7) != 0; break;
            case kTagFocalLength: rec->focalLength = float(number); break;
            case kTagExposureTime: rec->exposureTime = float(number); break;
            // kTagExposureTime overwrites unconditionally, so the direct value wins whichever of
            // the two comes first. A value of 5 gives 1 / 32 = 0.03125 seconds.
            case kTagShutterSpeed:
                // APEX time value: t = 2^-Tv seconds.
                if (rec->exposureTime == 0)
                    rec->exposureTime = float(1.0 / std::exp2(number));
                break;
            case kTagFNumber: rec->fNumber = float(number); break;
            case kTagAperture:
            case kTagMaxAperture:
                // APEX aperture value: N = 2^(Av/2).
                if (rec->fNumber == 0)
                    rec->fNumber = float(std::exp2(number / 2));
                break;
            case kTagSubjectDistance: rec->subjectDistance = float(number); break;
            case kTagExposureBias: rec->exposureBias = float(number); break;
            case kTagLightSource: rec->lightSource = ToInt32(number); break;
            case kTagMeteringMode: rec->meteringMode = ToInt32(number); break;
            case kTagExposureProgram: rec->exposureProgram = ToInt32(number); break;
            case kTagIsoSpeed: {
                // Some cameras store the speed divided by 200.
                int32_t v = ToInt32(number);
                // A stored 2 becomes 400, while 100 is taken as it is.
                if (v < 50)
                    v = ToInt32(double(v) * 200);
                rec->isoSpeed = v;
                break;
            }
            case kTagCompressedBpp: rec->compressedBitsPerPixel = ToInt32(number); break;
            case kTagFocalPlaneXRes: rec->focalPlaneXRes = float(number); break;
            case kTagFocalPlaneYRes: rec->focalPlaneYRes = float(number); break;
            case kTagFocalPlaneUnit: StoreUnitFactor(&rec->focalPlaneUnit, ToInt32(number)); break;
            // The thumbnail's directory carries its own resolution (usually 72):
            // it must not replace the picture's.
            case kTagXResolution:
                if (!chained)
                    rec->xResolution = float(number);
                break;
            case kTagYResolution:
                if (!chained)
                    rec->yResolution = float(number);
                break;
            case kTagResolutionUnit:
                if (!chained)
                    StoreUnitFactor(&rec->resolutionUnit, ToInt32(number));
                break;
            case kTagBrightness: rec->brightness = float(number); break;
            case kTagUserComment: {
                // Drop trailing blanks (some cameras pad the field), then skip the
                // 8-byte character-code prefix when it says ASCII.
                uint64_t size = byteCount;
                while (size > 0 && value[size - 1] == ' ')
                    --size;
                uint64_t start = 0;
                bool copy = true;
                // The text starts at the first byte from 5 to 9 that is neither zero nor blank;
                // after three zeros of padding that is 8. If there is none, nothing is copied and
                // the comment stays as it was.
                if (size >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
                    copy = false;
                    for (uint64_t a = 5; a < 10 && a < size; ++a) {
                        if (value[a] != 0 && value[a] != ' ') {
                            start = a;
                            copy = true;
                            break;
                        }
                    }
                }
                if (copy)
                    CopyText(rec->comment, 199, value + start, size - start);
                break;
            }
            case kTagExifImageWidth:
            case kTagExifImageHeight: {
                const int32_t v = ToInt32(number);
                // Keeps the larger of width and height in either order, so sensorWidth is worked
                // out from the long side.
                if (v > m_exifImageWidth)
                    m_exifImageWidth = v;
                break;
            }
            case kTagThumbnailOffset: m_thumbnailOffset = ToUint32(number); break;
            case kTagThumbnailLength: m_thumbnailSize = ToUint32(number); break;
            case kTagExifOffset:
            case kTagInteropOffset: {
                // Read from the raw bytes, whatever the entry's format says. Offsets below 9 are
                // skipped: they point into the header or at 8, where ParseExifBlock starts.
                const uint32_t sub = Get32(value);
                if (sub >= 9 && !FollowLink(sub, base, length, rec, lastByte, depth + 1, chained))
                    return false;
                break;
            }
            default: break;
        }
    }

    // The link to the next directory is a 32-bit offset after the entries; a
    // block that ends before it simply has no next directory.
    if (dirEnd + 4 <= length) {
        // Zero ends the chain. The next directory counts as one level deeper, so the depth limit
        // bounds chains as well as nesting.
        const uint32_t next = Get32(base + dirEnd);
        if (next != 0 && !FollowLink(next, base, length, rec, lastByte, depth + 1, true))
            return false;
    }

    // Offset and length arrive as separate entries, so the pair is tested once the directory is
    // done. The record gets a pointer into the block, not a copy.
    if (m_thumbnailSize != 0 && m_thumbnailOffset != 0 && uint64_t(m_thumbnailOffset) + m_thumbnailSize <= length) {
        rec->thumbnail = const_cast<uint8_t*>(base) + m_thumbnailOffset;
        rec->thumbnailSize = m_thumbnailSize;
    }
    return true;
}
