/*
 * Decodes and encodes JPEG 2000 through OpenJPEG, and hands PGX, PNM and RAS to the pxfamily
 * readers and writers. All formats meet in a vector of Component planes with the top row first.
 * Decode picks a reader from the first bytes, and BuildImage turns the planes into a 24-bit bitmap
 * or into one grey frame; Encode fills planes from the bitmap and passes them to a writer. Helpers
 * return null or a message, which the two public methods throw, catch and store as the last error.
 */
#include "image/ImageJasPer.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image/ImagePnmCodecs.h"
#include "image/Stream.h"

using pxfamily::Component;

namespace {

const char kCannotOpenInput[] = "error: cannot open standard input";
const char kCannotLoad[] = "error: cannot load image data";
const char kTooManyComponents[] = "error: too much components";
const char kNoPlaneMemory[] = "error: cannot allocate memory";
const char kNoBitmap[] = "Can't allocate memory";
const char kCannotEncode[] = "error: cannot encode image\n";

// Applied to the header before decoding, to the decoded image and again in BuildImage, which also
// receives planes from the other readers.
const uint32_t kMaxComponents = 64;

// ---- OpenJPEG stream over CPxStream ----
// Offsets OpenJPEG sees are relative to where the file starts in the stream.
struct StreamBinding {
    CPxStream* stream;
    int64_t base;
};

OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* binding = static_cast<StreamBinding*>(user);
    const size_t got = binding->stream->ReadItems(buffer, 1, count);
    // OpenJPEG recognises the end of the data by an all-ones count, not by 0. A short but
    // non-empty read is passed on as it is.
    return got ? got : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* binding = static_cast<StreamBinding*>(user);
    // A short count is how OpenJPEG learns of a failed write.
    return binding->stream->WriteItems(buffer, 1, count);
}

bool MoveTo(StreamBinding* binding, int64_t target)
{
    // The target is an absolute stream position. Moves in front of the file's first byte or beyond
    // what SeekTo's 32-bit argument holds are refused before the stream is touched.
    if (target < binding->base || target > INT32_MAX)
        return false;
    return binding->stream->SeekTo(static_cast<int32_t>(target), 0);
}

OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* user)
{
    auto* binding = static_cast<StreamBinding*>(user);
    const int64_t position = binding->stream->Position();
    // Bounding the count first keeps the sum below from overflowing 64 bits.
    if (position < 0 || count > INT32_MAX || count < -int64_t(INT32_MAX))
        return -1;
    return MoveTo(binding, position + count) ? count : -1;
}

OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* user)
{
    auto* binding = static_cast<StreamBinding*>(user);
    // OpenJPEG's offset is relative; base is added only after the range check, and MoveTo then
    // checks the sum.
    if (offset < 0 || offset > INT32_MAX)
        return OPJ_FALSE;
    return MoveTo(binding, binding->base + offset) ? OPJ_TRUE : OPJ_FALSE;
}

// OpenJPEG's messages would reach stderr from worker threads.
void QuietMessage(const char*, void*) {}

void Quieten(opj_codec_t* codec)
{
    // Handlers belong to one codec, so this has to run after each codec is created and before it
    // is used. Failures are still noticed through the return values of the calls.
    opj_set_error_handler(codec, QuietMessage, nullptr);
    opj_set_warning_handler(codec, QuietMessage, nullptr);
    opj_set_info_handler(codec, QuietMessage, nullptr);
}

// Owners of OpenJPEG's objects for the length of one call.
struct OpenJpegCall {
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    // Runs on every return path of the callers, so they can leave at any step; members not yet
    // filled are null and skipped. The callers declare their StreamBinding before this object, so
    // the binding outlives the stream that points to it.
    ~OpenJpegCall()
    {
        if (image)
            opj_image_destroy(image);
        if (codec)
            opj_destroy_codec(codec);
        if (stream)
            opj_stream_destroy(stream);
    }
};

opj_stream_t* MakeStream(StreamBinding* binding, bool input)
{
    // The stream buffers reads and writes of the CPxStream, which buffers
    // itself; OpenJPEG's default chunk of 1 MiB only costs memory.
    const OPJ_SIZE_T kChunkBytes = 64 * 1024;
    opj_stream_t* stream = opj_stream_create(kChunkBytes, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return nullptr;
    // No free function is given, because the binding is a local of the caller and not OpenJPEG's
    // to release.
    opj_stream_set_user_data(stream, binding, nullptr);
    if (input) {
        const int64_t length = binding->stream->Length();
        // The length is counted from the file's start like the offsets: a stream of 1000 bytes
        // with base 200 reports 800. If the length is not above the base, 0 is reported.
        opj_stream_set_user_data_length(stream, length > binding->base ? OPJ_UINT64(length - binding->base) : 0);
        opj_stream_set_read_function(stream, ReadProc);
    } else {
        opj_stream_set_write_function(stream, WriteProc);
    }
    opj_stream_set_skip_function(stream, SkipProc);
    opj_stream_set_seek_function(stream, SeekProc);
    return stream;
}

uint32_t CeilDiv(uint32_t value, uint32_t divisor)
{
    // Rounds up, so 5 / 2 gives 3. The sum is taken in 64 bits because value + divisor - 1 can
    // pass 32, and a zero divisor yields 0 instead of a division fault.
    return divisor ? static_cast<uint32_t>((uint64_t(value) + divisor - 1) / divisor) : 0;
}

// A decoded OpenJPEG plane as samples 0..2^precision - 1 (signed samples
// moved up by half the range; precisions above 16 cut to their top 16 bits).
const char* TakePlane(const opj_image_comp_t& source, Component* plane)
{
    // These limits carry the arithmetic below: sides fit the int32_t fields, and a precision of 1
    // to 31 keeps the shifts in range.
    if (!source.data || source.w == 0 || source.h == 0 || source.w > INT32_MAX || source.h > INT32_MAX ||
        source.prec == 0 || source.prec > 31)
        return kCannotLoad;
    // A 20-bit plane gets shift 4 and precision 16, so its top value 1048575 becomes 65535.
    const uint32_t shift = source.prec > 16 ? source.prec - 16 : 0;
    const uint32_t precision = source.prec - shift;
    // For signed 8-bit samples the offset is 128, which maps -128 to 0 and 127 to 255.
    const int64_t offset = source.sgnd ? int64_t(1) << (source.prec - 1) : 0;
    const int64_t top = (int64_t(1) << source.prec) - 1;
    try {
        plane->width = static_cast<int32_t>(source.w);
        plane->height = static_cast<int32_t>(source.h);
        plane->maxValue = (1u << precision) - 1;
        plane->samples.resize(size_t(source.w) * source.h);
    } catch (const std::bad_alloc&) {
        return kNoPlaneMemory;
    }
    const size_t count = plane->samples.size();
    for (size_t i = 0; i < count; ++i) {
        int64_t v = int64_t(source.data[i]) + offset;
        // Clamped before the shift, so a sample outside its declared precision cannot wrap in the
        // 16-bit cast.
        v = v < 0 ? 0 : (v > top ? top : v);
        plane->samples[i] = static_cast<uint16_t>(v >> shift);
    }
    return nullptr;
}

// sYCC planes (chroma possibly subsampled) to red, green and blue planes of
// the luma plane's size.
void YccToRgb(std::vector<Component>* planes)
{
    // These references point into the vector being converted, so the results are collected in a
    // separate one and swapped in only after the last pixel.
    const Component& luma = (*planes)[0];
    const Component& cb = (*planes)[1];
    const Component& cr = (*planes)[2];
    const int32_t maxValue = static_cast<int32_t>(luma.maxValue);
    // Chroma is stored around the middle of the range: 128 for 8-bit planes.
    const int32_t half = (maxValue + 1) / 2;
    // Copying the luma plane gives each result plane its size and maxValue; the samples are all
    // overwritten below.
    std::vector<Component> rgb(3, luma);
    for (int32_t y = 0; y < luma.height; ++y) {
        // Picks the chroma row that covers this luma row, without interpolation. With 100 luma
        // rows and 50 chroma rows, row 99 reads row 49, so the index stays below the chroma
        // height.
        const int32_t cy = static_cast<int32_t>(int64_t(y) * cb.height / luma.height);
        const int32_t ry = static_cast<int32_t>(int64_t(y) * cr.height / luma.height);
        for (int32_t x = 0; x < luma.width; ++x) {
            const int32_t cx = static_cast<int32_t>(int64_t(x) * cb.width / luma.width);
            const int32_t rx = static_cast<int32_t>(int64_t(x) * cr.width / luma.width);
            const double l = luma.samples[size_t(y) * luma.width + x];
            const double b = double(cb.samples[size_t(cy) * cb.width + cx]) - half;
            const double r = double(cr.samples[size_t(ry) * cr.width + rx]) - half;
            // With 8-bit samples 100, 128 and 178, b is 0 and r is 50, which gives red 170.1,
            // green 64.3 and blue 100, rounded to 170, 64 and 100.
            const double values[3] = {l + 1.402 * r, l - 0.344136 * b - 0.714136 * r, l + 1.772 * b};
            for (int c = 0; c < 3; ++c) {
                const double v = std::floor(values[c] + 0.5);
                // The formula can leave the range for strong chroma, so values are clamped before
                // the cast.
                rgb[c].samples[size_t(y) * luma.width + x] =
                    static_cast<uint16_t>(v < 0 ? 0 : (v > maxValue ? maxValue : v));
            }
        }
    }
    planes->swap(rgb);
}

// Returns null on success, otherwise a message. `refused` is filled only together with kTooLarge,
// and the caller needs it to word that error.
const char* DecodeJpeg2000(CPxStream* stream, bool boxed, std::vector<Component>* planes,
                           pxfamily::PictureSize* refused)
{
    StreamBinding binding = {stream, stream->Position()};
    if (binding.base < 0)
        return kCannotOpenInput;
    OpenJpegCall call;
    call.stream = MakeStream(&binding, true);
    if (!call.stream)
        return kCannotOpenInput;
    // JP2 is the boxed container, J2K the bare codestream; OpenJPEG has a separate codec for each
    // and does not detect which one it is given.
    call.codec = opj_create_decompress(boxed ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!call.codec)
        return kCannotLoad;
    Quieten(call.codec);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(call.codec, &parameters) || !opj_read_header(call.stream, call.codec, &call.image) ||
        !call.image)
        return kCannotLoad;

    // Refuse what no picture of the library could hold before OpenJPEG
    // allocates its planes.
    const opj_image_t& header = *call.image;
    if (header.numcomps > kMaxComponents)
        return kTooManyComponents;
    // Rejecting an empty or reversed area here also keeps the unsigned subtractions below from
    // wrapping.
    if (header.numcomps == 0 || header.x1 <= header.x0 || header.y1 <= header.y0)
        return kCannotLoad;
    uint64_t planeBytes = 0;
    for (uint32_t i = 0; i < header.numcomps; ++i) {
        const opj_image_comp_t& c = header.comps[i];
        if (c.dx == 0 || c.dy == 0)
            return kCannotLoad;
        // Size of a subsampled component on the reference grid: from x0 = 0 to x1 = 101 with dx =
        // 2 it is 51 samples wide.
        const uint64_t w = CeilDiv(header.x1, c.dx) - CeilDiv(header.x0, c.dx);
        const uint64_t h = CeilDiv(header.y1, c.dy) - CeilDiv(header.y0, c.dy);
        // OpenJPEG holds each sample in 32 bits whatever its precision, so three full components
        // of 1000 x 1000 count as 12,000,000 bytes.
        planeBytes += w * h * sizeof(OPJ_INT32);
    }
    if (planeBytes > pxfamily::kMaxComponentBytes) {
        // The full image area is reported, not the size of a component.
        refused->width = header.x1 - header.x0;
        refused->height = header.y1 - header.y0;
        return pxfamily::kTooLarge;
    }

    if (!opj_decode(call.codec, call.stream, call.image) || !opj_end_decompress(call.codec, call.stream))
        return kCannotLoad;
    const opj_image_t& image = *call.image;
    // Checked again because decoding can change the number of components, as when OpenJPEG expands
    // the palette of a JP2 file.
    if (image.numcomps == 0 || image.numcomps > kMaxComponents)
        return image.numcomps ? kTooManyComponents : kCannotLoad;
    try {
        planes->assign(image.numcomps, Component());
    } catch (const std::bad_alloc&) {
        return kNoPlaneMemory;
    }
    for (uint32_t i = 0; i < image.numcomps; ++i)
        if (const char* failed = TakePlane(image.comps[i], &(*planes)[i]))
            return failed;
    // YccToRgb uses the luma range for all three planes, so planes of different ranges are left
    // unconverted. Chroma of a smaller size is fine, as the conversion scales its coordinates.
    if (image.color_space == OPJ_CLRSPC_SYCC && planes->size() >= 3 &&
        (*planes)[1].maxValue == (*planes)[0].maxValue && (*planes)[2].maxValue == (*planes)[0].maxValue) {
        try {
            // Components after the first three, such as opacity, are dropped, since BuildImage
            // makes a colour picture only from exactly three planes.
            planes->resize(3);
            YccToRgb(planes);
        } catch (const std::bad_alloc&) {
            return kNoPlaneMemory;
        }
    }
    return nullptr;
}

// Expects one or three planes of equal size with samples up to 255: the parameter array has room
// for three, and the size is taken from the first. Returns null or a message.
const char* EncodeJpeg2000(CPxStream* stream, bool boxed, const std::vector<Component>& planes, uint8_t quality)
{
    StreamBinding binding = {stream, stream->Position()};
    if (binding.base < 0)
        binding.base = 0;
    const uint32_t count = static_cast<uint32_t>(planes.size());
    const int32_t width = planes[0].width;
    const int32_t height = planes[0].height;

    OpenJpegCall call;
    opj_image_cmptparm_t parameters[3];
    memset(parameters, 0, sizeof(parameters));
    for (uint32_t i = 0; i < count; ++i) {
        parameters[i].dx = 1;
        parameters[i].dy = 1;
        parameters[i].w = static_cast<OPJ_UINT32>(width);
        parameters[i].h = static_cast<OPJ_UINT32>(height);
        parameters[i].prec = 8;
        parameters[i].sgnd = 0;
    }
    // This allocates the sample arrays too, which is why each data pointer is checked before it is
    // filled.
    call.image = opj_image_create(count, parameters, count == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!call.image)
        return "error : jas_image_create";
    // The image area is separate from the component sizes given above and has to be set as well;
    // with dx and dy of 1 the two agree.
    call.image->x0 = 0;
    call.image->y0 = 0;
    call.image->x1 = static_cast<OPJ_UINT32>(width);
    call.image->y1 = static_cast<OPJ_UINT32>(height);
    for (uint32_t i = 0; i < count; ++i) {
        OPJ_INT32* data = call.image->comps[i].data;
        if (!data)
            return "error : can't allocate memory";
        const std::vector<uint16_t>& samples = planes[i].samples;
        for (size_t k = 0; k < samples.size(); ++k)
            data[k] = samples[k];
    }

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    // Makes OpenJPEG allocate by the rate set below.
    settings.cp_disto_alloc = 1;
    // The rate is a fraction of the uncompressed size; OpenJPEG wants the
    // compression ratio. The reversible transform is kept, so a picture that
    // fits the rate is stored without loss and a rate of 1 or more always is.
    const double rate = std::max<int>(quality, 1) / 100.0;
    settings.irreversible = 0;
    // Quality 25 is a rate of 0.25 and so a ratio of 4; quality 0 is raised to 1, a ratio of 100.
    // From 100 up the ratio is 0, which tells OpenJPEG not to limit the size.
    settings.tcp_rates[0] = rate >= 1.0 ? 0.0f : static_cast<float>(1.0 / rate);
    // The transform across components needs three of them, so a grey picture goes without it.
    settings.tcp_mct = count == 3 ? 1 : 0;
    // Every resolution level needs at least one sample a side.
    int32_t levels = 1;
    // Halves the shorter side until one sample is left: 16 gives 5 levels, 3 gives 2 and 1 gives
    // 1. The result only lowers OpenJPEG's default, never raises it.
    for (int32_t side = std::min(width, height); side > 1; side /= 2)
        ++levels;
    settings.numresolution = std::min(settings.numresolution, levels);

    call.codec = opj_create_compress(boxed ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!call.codec)
        return kCannotEncode;
    Quieten(call.codec);
    call.stream = MakeStream(&binding, false);
    if (!call.stream)
        return "error: cannot open standard output";
    // The calls must run in this order, and the chain stops at the first that fails. Bytes already
    // handed to the stream are not taken back.
    if (!opj_setup_encoder(call.codec, &settings, call.image) ||
        !opj_start_compress(call.codec, call.image, call.stream) || !opj_encode(call.codec, call.stream) ||
        !opj_end_compress(call.codec, call.stream))
        return kCannotEncode;
    return nullptr;
}

uint8_t ToByte(uint32_t value, uint32_t maxValue)
{
    // Also answers for a maxValue of 0, which would otherwise be a divisor below.
    if (value >= maxValue)
        return 255;
    // Rounds to nearest: 512 of 1023 gives (130560 + 511) / 1023 = 128. With samples of at most 16
    // bits the product stays within 32 bits.
    return maxValue == 255 ? static_cast<uint8_t>(value) : static_cast<uint8_t>((value * 255 + maxValue / 2) / maxValue);
}

}  // namespace

CPxImageJasPer::CPxImageJasPer() : CPxImage(IMAGE_TYPE_UNKNOWN) {}

// Failures at any depth arrive here as a thrown message or bad_alloc and become the last error
// with a false result, so neither of the two leaves this method.
bool CPxImageJasPer::Decode(CPxStream* stream, uint32_t format)
{
    try {
        if (!stream)
            throw kCannotOpenInput;
        const int32_t start = stream->Position();
        uint8_t head[12];
        const size_t got = stream->ReadItems(head, 1, sizeof(head));
        // The bytes were read only to detect the format; the reader chosen below has to start at
        // the first of them again.
        stream->SeekTo(start < 0 ? 0 : start, 0);
        std::vector<Component> planes;
        pxfamily::PictureSize refused;
        // Stays in force when no format is recognised, so that case needs no message of its own.
        const char* failed = kCannotLoad;
        switch (pxfamily::DetectFormat(head, got)) {
        case pxfamily::kFormatJp2: failed = DecodeJpeg2000(stream, true, &planes, &refused); break;
        case pxfamily::kFormatJpc: failed = DecodeJpeg2000(stream, false, &planes, &refused); break;
        case pxfamily::kFormatPgx: failed = pxfamily::ReadPgx(stream, &planes, &refused); break;
        case pxfamily::kFormatPnm: failed = pxfamily::ReadPnm(stream, &planes, &refused); break;
        case pxfamily::kFormatRas: failed = pxfamily::ReadRas(stream, &planes, &refused); break;
        case pxfamily::kFormatNone: break;
        }
        // A comparison of pointers, not of text: kTooLarge acts as a marker and is replaced by an
        // error built from the refused size.
        if (failed == pxfamily::kTooLarge)
            throw SetTooLargeError(refused.width, refused.height);
        if (failed)
            throw failed;
        BuildImage(planes, format);
        return true;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError(kNoPlaneMemory);
    }
    return false;
}

// Reports failure by throwing a message, so it has to be called inside a try block like the one in
// Decode.
void CPxImageJasPer::BuildImage(const std::vector<Component>& planes, uint32_t format)
{
    const size_t count = planes.size();
    if (count == 0)
        throw kCannotLoad;
    if (count > kMaxComponents)
        throw kTooManyComponents;
    const Component& first = planes[0];
    // Three planes make one colour picture only if size and range agree; ToByte is given the first
    // plane's maxValue for all of them.
    const bool colour = count == 3 && planes[1].width == first.width && planes[2].width == first.width &&
                        planes[1].height == first.height && planes[2].height == first.height &&
                        planes[1].maxValue == first.maxValue && planes[2].maxValue == first.maxValue;
    if (colour) {
        // The text thrown is the last error as AllocateDib leaves it, so its reason is what the
        // caller sees.
        if (!AllocateDib(static_cast<uint32_t>(first.width), first.height, 24, format))
            throw LastError();
        for (int32_t y = 0; y < first.height; ++y) {
            // Row 0 of the file is the top of the picture.
            uint8_t* row = RowPointer(first.height - 1 - y);
            const size_t rowStart = size_t(y) * first.width;
            for (int32_t x = 0; x < first.width; ++x) {
                // Planes come as red, green, blue, while the bitmap stores blue first.
                row[x * 3 + 2] = ToByte(planes[0].samples[rowStart + x], first.maxValue);
                row[x * 3 + 1] = ToByte(planes[1].samples[rowStart + x], first.maxValue);
                row[x * 3] = ToByte(planes[2].samples[rowStart + x], first.maxValue);
            }
        }
        return;
    }

    // Any other layout: each plane is a frame of its own.
    m_info.frameCount = static_cast<int32_t>(count);
    // frameCount is already set at this point, so a caller with a wrong frame number can read the
    // valid range.
    if (m_info.frame < 0 || m_info.frame >= m_info.frameCount)
        throw "wrong frame!";
    const Component& plane = planes[size_t(m_info.frame)];
    // Bilevel and 16-level planes keep their samples as indices of the grey
    // ramp; any other range is spread over 256 levels.
    const uint32_t depth = plane.maxValue == 1 ? 1 : (plane.maxValue == 15 ? 4 : 8);
    if (!AllocateDib(static_cast<uint32_t>(plane.width), plane.height, depth, format))
        throw LastError();
    SetGreyPalette();
    for (int32_t y = 0; y < plane.height; ++y) {
        const int32_t imageRow = plane.height - 1 - y;
        uint8_t* row = RowPointer(imageRow);
        const uint16_t* samples = plane.samples.data() + size_t(y) * plane.width;
        if (depth == 8) {
            // A plane with maxValue 3 takes this path too: its samples 0 to 3 become 0, 85, 170
            // and 255.
            for (int32_t x = 0; x < plane.width; ++x)
                row[x] = ToByte(samples[x], plane.maxValue);
        } else {
            // Pixels share bytes at these depths and are written one at a time; clearing first
            // gives the unused bits at the row's end a fixed value.
            memset(row, 0, RowStride());
            for (int32_t x = 0; x < plane.width; ++x)
                WritePixelIndex(x, imageRow, static_cast<uint8_t>(samples[x]));
        }
    }
}

bool CPxImageJasPer::Encode(CPxStream* stream, uint32_t format)
{
    if (EncodeCheck(stream))
        return false;
    try {
        // Palette pictures go out as a single plane of indices, which is why a palette that is not
        // a grey ramp is refused.
        if (IsPaletted() && !HasGreyPalette())
            throw "JasPer can save only RGB or GrayScale images";
        const bool grey = IsPaletted();
        // A range test on the type constants. The switch below sends everything it does not name
        // to WriteRas, so a type added between these two ends would land there unless it gets its
        // own case.
        if (format < IMAGE_TYPE_JP2 || format > IMAGE_TYPE_RAS)
            throw kCannotEncode;
        if (format == IMAGE_TYPE_PGX && !grey)
            throw "PGX can save only GrayScale images";

        const int32_t width = Width();
        const int32_t height = Height();
        std::vector<Component> planes(grey ? 1 : 3);
        // The inner handler turns a failed allocation into a message, which the outer one stores.
        try {
            for (Component& plane : planes) {
                plane.width = width;
                plane.height = height;
                plane.maxValue = 255;
                plane.samples.resize(size_t(width) * size_t(height));
            }
        } catch (const std::bad_alloc&) {
            throw "error : can't allocate memory";
        }
        for (int32_t y = 0; y < height; ++y) {
            // Bitmap row y is file row height - 1 - y.
            const uint8_t* row = RowPointer(y);
            // In a picture 10 rows high, bitmap row 0 fills the plane's row 9.
            const size_t rowStart = size_t(height - 1 - y) * width;
            for (int32_t x = 0; x < width; ++x) {
                if (grey) {
                    planes[0].samples[rowStart + x] = BitsPerPixel() == 8 ? row[x] : PeekPixelIndex(x, y);
                } else {
                    const PxRGBQuad colour = PeekPixelColor(x, y);
                    planes[0].samples[rowStart + x] = colour.rgbRed;
                    planes[1].samples[rowStart + x] = colour.rgbGreen;
                    planes[2].samples[rowStart + x] = colour.rgbBlue;
                }
            }
        }

        const char* failed = nullptr;
        switch (format) {
        // The quality setting reaches only the two JPEG 2000 forms; the other writers do not
        // receive it.
        case IMAGE_TYPE_JP2: failed = EncodeJpeg2000(stream, true, planes, m_info.quality); break;
        case IMAGE_TYPE_JPC: failed = EncodeJpeg2000(stream, false, planes, m_info.quality); break;
        case IMAGE_TYPE_PGX: failed = pxfamily::WritePgx(stream, planes); break;
        case IMAGE_TYPE_PNM: failed = pxfamily::WritePnm(stream, planes); break;
        default: failed = pxfamily::WriteRas(stream, planes); break;
        }
        if (failed)
            throw failed;
        // Reached only after the writer succeeded; for JPEG 2000 the OpenJPEG stream has already
        // been ended and destroyed, so its last bytes have been passed on.
        stream->FlushBuffer();
        return true;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError("error : can't allocate memory");
    }
    return false;
}
