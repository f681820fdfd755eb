/*
 * Reads a Photo CD pack into a 24-bit bitmap. Decode checks the header and signature, lets the
 * decode scale pick one of three stored sizes, then takes the rows in pairs: two of luma and one
 * of chroma that both share. YccToBgr turns them into pixels, and a final quarter turn follows the
 * orientation byte. Failures are thrown as text within Decode and end as the last error and a
 * false return.
 */
#include "image/ImagePCD.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "image/Stream.h"

namespace {

// The three uncompressed resolutions, at fixed offsets from the start of
// the pack.
struct PcdResolution {
    int32_t width;
    int32_t height;
    uint32_t offset;
};

const PcdResolution kBase16 = {192, 128, 0x2000};
const PcdResolution kBase4 = {384, 256, 0xB800};
const PcdResolution kBase = {768, 512, 0x30000};

const uint32_t kSignatureOffset = 2048;
const char kSignature[] = "PCD_IPI";
const uint32_t kOrientationOffset = 72;

// Luma of two rows plus one chroma block (C1 then C2, one pair for every
// two pixels) per row pair.
uint64_t DataBytes(const PcdResolution& resolution)
{
    return uint64_t(resolution.width) * uint64_t(resolution.height) * 3 / 2;
}

uint8_t RoundClamp(double v)
{
    // The test below is negated so that a NaN also ends at 0. The range is settled before the
    // cast, which is undefined for values a byte can't hold.
    const double rounded = floor(v + 0.5);
    if (!(rounded > 0)) return 0;
    if (rounded >= 255) return 255;
    return static_cast<uint8_t>(rounded);
}

// Photo YCC to a blue, green, red triple.
void YccToBgr(uint8_t luma, uint8_t c1, uint8_t c2, uint8_t* out)
{
    // Neutral chroma (156, 137) makes the three channels equal l: luma 100 gives 140.7, stored as
    // 141, and luma 181 or more gives 255.
    const double l = 1.407488 * luma;
    const double d1 = double(c1) - 156;
    const double d2 = double(c2) - 137;
    out[2] = RoundClamp(l + 0.0000256 * d1 + 1.3230336 * d2);
    out[1] = RoundClamp(l - 0.3954176 * d1 - 0.67392 * d2);
    out[0] = RoundClamp(l + 2.0360448 * d1 + 0.0000256 * d2);
}

}  // namespace

CPxImagePCD::CPxImagePCD() : CPxImage(IMAGE_TYPE_PCD) {}

bool CPxImagePCD::Decode(CPxStream* stream)
{
    try {
        if (!stream) throw "Not a Photo CD file";
        // Offsets count from here, so the pack need not begin at the stream's first byte.
        const int32_t start = stream->Position();
        const int32_t length = stream->Length();
        if (start < 0 || length < start) throw "Not a Photo CD file";
        const uint64_t available = uint64_t(length - start);

        uint8_t head[128];
        if (stream->ReadItems(head, 1, sizeof(head)) != sizeof(head)) throw "Not a Photo CD file";
        const bool turn = (head[kOrientationOffset] & 0x3F) != 8;

        // Without this check every file of an unknown format would end the
        // probe as a picture made of its bytes.
        char signature[sizeof(kSignature) - 1];
        if (!stream->SeekTo(start + int32_t(kSignatureOffset), 0) ||
            stream->ReadItems(signature, 1, sizeof(signature)) != sizeof(signature) ||
            memcmp(signature, kSignature, sizeof(signature)) != 0)
            throw "Not a Photo CD file";

        PcdResolution resolution = kBase;
        // A dimensions-only call skips the scale and reports the full base size.
        if (m_info.escape != 1 && m_info.decodeScale > 1) {
            int32_t w = 0;
            int32_t h = 0;
            ScaledDecodeSize(kBase.width, kBase.height, &w, &h);
            // Width and height must both fall within a size's range; a result that meets neither
            // test keeps kBase.
            if (w <= kBase16.width && h <= kBase16.height)
                resolution = kBase16;
            else if (w > kBase16.width && w <= kBase4.width && h > kBase16.height && h <= kBase4.height)
                resolution = kBase4;
        }
        if (uint64_t(resolution.offset) + DataBytes(resolution) > available) throw "Photo CD file cut short";

        if (!AllocateDib(uint32_t(resolution.width), resolution.height, 24, IMAGE_TYPE_PCD)) return false;
        if (m_info.escape == 1) {
            // Dimensions only: the bitmap is made but no pixel is read.
            FillBits(0);
            // Turned here too, so that the reported dimensions match those of a full decode.
            if (turn) Rotate90Ccw();
            return true;
        }

        const size_t width = size_t(resolution.width);
        std::vector<uint8_t> upper(width);
        std::vector<uint8_t> lower(width);
        std::vector<uint8_t> chroma(width);
        if (!stream->SeekTo(start + int32_t(resolution.offset), 0)) throw "Photo CD file cut short";

        const int32_t height = resolution.height;
        for (int32_t pair = 0; pair < height / 2; ++pair) {
            if (IsAborted()) throw "Cancelled";
            if (stream->ReadItems(upper.data(), 1, width) != width ||
                stream->ReadItems(lower.data(), 1, width) != width ||
                stream->ReadItems(chroma.data(), 1, width) != width)
                throw "Photo CD file cut short";
            // Rows are stored top first; the bitmap keeps them bottom-up.
            uint8_t* top = RowPointer(height - 1 - pair * 2);
            uint8_t* bottom = RowPointer(height - 2 - pair * 2);
            for (size_t x = 0; x < width; ++x) {
                const uint8_t c1 = chroma[x / 2];
                // C1 fills the first half of the line and C2 the second. At width 768, pixels 4
                // and 5 of both rows use bytes 2 and 386.
                const uint8_t c2 = chroma[width / 2 + x / 2];
                YccToBgr(upper[x], c1, c2, top + x * 3);
                YccToBgr(lower[x], c1, c2, bottom + x * 3);
            }
            ReportRowProgress(pair * 2 + 1, height);
        }
        // The turn must wait until the last pair is stored, because the row numbers above assume
        // the unturned height.
        if (turn) Rotate90Ccw();
        return true;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError("Can't allocate memory");
    }
    return false;
}
