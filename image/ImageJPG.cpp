#include "image/ImageJPG.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/Exif.h"
#include "image/Stream.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors by calling error_exit, which must not return: ours
// longjmps back into Decode/Encode. Between the setjmp and any jump only
// plain data lives in those functions (no destructors to skip), and nothing
// called from a libjpeg frame throws.

namespace {

const size_t kStreamBufferSize = 4096;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char* text;  // the codec's lastError, 256 bytes
    size_t textSize;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    JpegErrorManager* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    snprintf(err->text, err->textSize, "%s", message);
    longjmp(err->jump, 1);
}

// Warnings (a truncated file, extraneous bytes) do not stop a decode and are
// shown nowhere, so libjpeg's printing to stderr is switched off.
void JpegOutputMessage(j_common_ptr) {}

struct JpegStreamAdapter {
    jpeg_destination_mgr dest;
    jpeg_source_mgr src;
    CPxStream* stream;
    JOCTET* buffer;
    boolean startOfFile;
};

JpegStreamAdapter* AdapterOfSource(j_decompress_ptr cinfo)
{
    return reinterpret_cast<JpegStreamAdapter*>(reinterpret_cast<char*>(cinfo->src) - offsetof(JpegStreamAdapter, src));
}

JpegStreamAdapter* AdapterOfDestination(j_compress_ptr cinfo)
{
    return reinterpret_cast<JpegStreamAdapter*>(
        reinterpret_cast<char*>(cinfo->dest) - offsetof(JpegStreamAdapter, dest));
}

void InitSource(j_decompress_ptr cinfo)
{
    AdapterOfSource(cinfo)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegStreamAdapter* a = AdapterOfSource(cinfo);
    size_t n = a->stream->ReadItems(a->buffer, 1, kStreamBufferSize);
    if (n == 0) {
        if (a->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A truncated file: hand libjpeg an end-of-image marker so that it
        // finishes with what it has (the missing rows stay grey).
        WARNMS(cinfo, JWRN_JPEG_EOF);
        a->buffer[0] = 0xFF;
        a->buffer[1] = JPEG_EOI;
        n = 2;
    }
    a->src.next_input_byte = a->buffer;
    a->src.bytes_in_buffer = n;
    a->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    JpegStreamAdapter* a = AdapterOfSource(cinfo);
    size_t n = static_cast<size_t>(count);
    while (n > a->src.bytes_in_buffer) {
        n -= a->src.bytes_in_buffer;
        FillInputBuffer(cinfo);
    }
    a->src.next_input_byte += n;
    a->src.bytes_in_buffer -= n;
}

void TermSource(j_decompress_ptr) {}

void InitDestination(j_compress_ptr cinfo)
{
    JpegStreamAdapter* a = AdapterOfDestination(cinfo);
    a->dest.next_output_byte = a->buffer;
    a->dest.free_in_buffer = kStreamBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegStreamAdapter* a = AdapterOfDestination(cinfo);
    if (a->stream->WriteItems(a->buffer, 1, kStreamBufferSize) != kStreamBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    a->dest.next_output_byte = a->buffer;
    a->dest.free_in_buffer = kStreamBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    JpegStreamAdapter* a = AdapterOfDestination(cinfo);
    const size_t used = kStreamBufferSize - a->dest.free_in_buffer;
    if (used > 0 && a->stream->WriteItems(a->buffer, 1, used) != used)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    a->stream->FlushBuffer();
    if (a->stream->HasError())
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void InitAdapter(JpegStreamAdapter* a, CPxStream* stream, JOCTET* buffer)
{
    memset(a, 0, sizeof(*a));
    a->stream = stream;
    a->buffer = buffer;
    a->src.init_source = InitSource;
    a->src.fill_input_buffer = FillInputBuffer;
    a->src.skip_input_data = SkipInputData;
    a->src.resync_to_restart = jpeg_resync_to_restart;
    a->src.term_source = TermSource;
    a->dest.init_destination = InitDestination;
    a->dest.empty_output_buffer = EmptyOutputBuffer;
    a->dest.term_destination = TermDestination;
}

void InitErrorManager(JpegErrorManager* err, char* text, size_t textSize)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.output_message = JpegOutputMessage;
    err->text = text;
    err->textSize = textSize;
}

// The plain-data state of one decode or encode; it lives in the frame that
// calls setjmp.
struct JpegCall {
    JpegErrorManager err;
    JpegStreamAdapter adapter;
};

// Takes the stream buffer and wires the error manager to the codec's
// message text; false (with the message) when there is no memory.
bool BeginCall(JpegCall* call, CPxStream* stream, char* text, size_t textSize)
{
    JOCTET* buffer = static_cast<JOCTET*>(malloc(kStreamBufferSize));
    if (!buffer) {
        snprintf(text, textSize, "%s", "Can't allocate memory");
        return false;
    }
    InitAdapter(&call->adapter, stream, buffer);
    InitErrorManager(&call->err, text, textSize);
    return true;
}

uint16_t Density16(int32_t dpi)
{
    if (dpi < 1)
        return 1;
    if (dpi > 65535)
        return 65535;
    return static_cast<uint16_t>(dpi);
}

int32_t DpiFromExif(float resolution, float inchesPerUnit)
{
    const double v = double(resolution) / inchesPerUnit + 0.5;
    return v >= 1 && v < 2147483647.0 ? int32_t(v) : 96;
}

}  // namespace

CPxImageJPG::CPxImageJPG() : CPxImage(IMAGE_TYPE_JPG), m_smoothing(0), m_ditherMode(JDITHER_FS) {}

CPxImageJPG::~CPxImageJPG() {}

uint32_t CPxImageJPG::ScaleDenominator(uint8_t decodeScale)
{
    // libjpeg-turbo scales by M/8 for any denominator (1/3 would give 3/8);
    // the program asks for 1/n and means the power-of-two reductions.
    if (decodeScale >= 8)
        return 8;
    if (decodeScale >= 4)
        return 4;
    if (decodeScale >= 2)
        return 2;
    return 1;
}

bool CPxImageJPG::ReadExifBlock(CPxStream* stream)
{
    delete m_exifReader;
    memset(&m_exif, 0, sizeof(m_exif));
    m_exifReader = new CPxExifReader(&m_exif);
    const int32_t position = stream->Position();
    m_exifReader->ReadJpegSections(stream, CPxExifReader::kParseExif);
    stream->SeekTo(position, 0);
    return m_exif.isExif != 0;
}

void CPxImageJPG::ApplyResolution(bool hasExif, int32_t jfifUnit, int32_t xDensity, int32_t yDensity)
{
    // Without a usable resolution the image gets the default, not whatever
    // the caller's settings carried in.
    int32_t x = 96;
    int32_t y = 96;
    if (hasExif) {
        // Rounded, not truncated: the centimetre factor is a 7-digit float,
        // so 100 dots per centimetre would otherwise come out as 253 DPI.
        if (m_exif.xResolution != 0 && m_exif.resolutionUnit != 0)
            x = DpiFromExif(m_exif.xResolution, m_exif.resolutionUnit);
        if (m_exif.yResolution != 0 && m_exif.resolutionUnit != 0)
            y = DpiFromExif(m_exif.yResolution, m_exif.resolutionUnit);
    } else if (jfifUnit == 2) {
        // dots per centimetre
        x = int32_t(xDensity * 2.54 + 0.5);
        y = int32_t(yDensity * 2.54 + 0.5);
    } else if (jfifUnit == 1) {
        x = xDensity;
        y = yDensity;
    }
    // Unit 0 gives only the pixel aspect ratio, which says nothing of the
    // resolution: keep the default.
    SetHorizontalDpi(x);
    SetVerticalDpi(y);
}

bool CPxImageJPG::Decode(CPxStream* stream)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    const bool hasExif = ReadExifBlock(stream);

    JpegCall call;
    if (!BeginCall(&call, stream, m_info.lastError, sizeof(m_info.lastError)))
        return false;
    JOCTET* const streamBuffer = call.adapter.buffer;
    jpeg_decompress_struct cinfo;
    memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = &call.err.pub;
    if (setjmp(call.err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        free(streamBuffer);
        return false;
    }

    jpeg_create_decompress(&cinfo);
    cinfo.src = &call.adapter.src;
    jpeg_read_header(&cinfo, TRUE);

    const uint32_t options = m_info.formatOptions[IMAGE_TYPE_JPG];
    if (options & JPEG_OPTION_GREY_OUTPUT)
        cinfo.out_color_space = JCS_GRAYSCALE;
    if (options & JPEG_OPTION_QUANTIZE) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = m_info.quality;
    }
    if (options & JPEG_OPTION_DITHER)
        cinfo.dither_mode = static_cast<J_DITHER_MODE>(m_ditherMode);
    if (options & JPEG_OPTION_ONE_PASS)
        cinfo.two_pass_quantize = FALSE;
    if (options & JPEG_OPTION_NO_FANCY_UPSAMPLING)
        cinfo.do_fancy_upsampling = FALSE;
    // libjpeg-turbo writes the bitmap's blue-green-red order itself, so the
    // rows are decoded straight into the bitmap.
    if (cinfo.out_color_space == JCS_RGB && !cinfo.quantize_colors)
        cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.scale_num = 1;
    cinfo.scale_denom = ScaleDenominator(m_info.decodeScale);

    jpeg_calc_output_dimensions(&cinfo);
    if (m_info.escape) {
        // Dimensions only: no bitmap.
        m_header.biWidth = static_cast<int32_t>(cinfo.output_width);
        m_header.biHeight = static_cast<int32_t>(cinfo.output_height);
        m_header.biBitCount = static_cast<uint16_t>(8 * cinfo.output_components);
        jpeg_destroy_decompress(&cinfo);
        free(streamBuffer);
        return true;
    }
    const int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4)
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);

    // libjpeg's scaled decode makes a small bitmap of a picture the full
    // decode refuses: refused at every scale.
    if (!FitsSizeCap(cinfo.image_width, cinfo.image_height, 8 * components)) {
        jpeg_destroy_decompress(&cinfo);
        free(streamBuffer);
        return false;
    }
    ApplyResolution(hasExif, cinfo.saw_JFIF_marker ? cinfo.density_unit : 0, cinfo.X_density, cinfo.Y_density);

    // AllocateDib frees the Exif reader along with the old buffers, but the
    // record's thumbnail points into the sections the reader keeps.
    CPxExifReader* reader = m_exifReader;
    m_exifReader = nullptr;
    uint8_t* dib =
        AllocateDib(cinfo.output_width, static_cast<int32_t>(cinfo.output_height), 8 * components, IMAGE_TYPE_JPG);
    m_exifReader = reader;
    if (!dib) {
        jpeg_destroy_decompress(&cinfo);
        free(streamBuffer);
        return false;
    }

    jpeg_start_decompress(&cinfo);

    if (cinfo.quantize_colors) {
        const bool colour = cinfo.out_color_components >= 3;
        SetPaletteFromChannels(static_cast<uint32_t>(cinfo.actual_number_of_colors), cinfo.colormap[0],
            colour ? cinfo.colormap[1] : nullptr, colour ? cinfo.colormap[2] : nullptr);
    } else if (cinfo.out_color_space == JCS_GRAYSCALE) {
        SetGreyPalette();
    }

    const bool cmyk = components == 4 && !cinfo.quantize_colors;
    const uint32_t width = cinfo.output_width;
    // Only CMYK needs a row of its own to convert from; every other row
    // (BGR, grey, palette indices) is the bitmap row as it stands.
    JSAMPARRAY cmykLine = nullptr;
    if (cmyk)
        cmykLine = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 4, 1);
    // Asking for as many rows as the upsampler makes at once spares it a
    // copy through its own row.
    const int32_t batch = cinfo.rec_outbuf_height < 1 ? 1 : (cinfo.rec_outbuf_height > 16 ? 16 : cinfo.rec_outbuf_height);

    // The first scanline is the top of the picture: the last bitmap row.
    int32_t row = Height() - 1;
    while (cinfo.output_scanline < cinfo.output_height) {
        if (IsAborted())
            break;
        if (m_info.escape) {
            jpeg_destroy_decompress(&cinfo);
            free(streamBuffer);
            return false;
        }
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykLine, 1);
            uint8_t* dst = RowPointer(row);
            const uint8_t* src = cmykLine[0];
            // Adobe writes CMYK inverted: each byte is 255 - ink.
            for (uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
                const uint32_t k = src[3];
                dst[0] = static_cast<uint8_t>(src[2] * k / 255);
                dst[1] = static_cast<uint8_t>(src[1] * k / 255);
                dst[2] = static_cast<uint8_t>(src[0] * k / 255);
            }
            --row;
            continue;
        }
        JSAMPROW rows[16];
        const int32_t wanted = batch < row + 1 ? batch : row + 1;
        for (int32_t i = 0; i < wanted; ++i)
            rows[i] = RowPointer(row - i);
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(wanted));
        if (got == 0)
            break;
        row -= static_cast<int32_t>(got);
    }

    // After an abort libjpeg refuses to finish ("too few scanlines") and the
    // decode fails through the error exit.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    free(streamBuffer);
    return true;
}

bool CPxImageJPG::Encode(CPxStream* stream)
{
    if (EncodeCheck(stream))
        return false;
    // Only an 8-bit grey ramp can go out as one-component samples; packed 1-
    // and 4-bit rows are not samples libjpeg could read.
    const bool grey = BitsPerPixel() == 8 && IsPaletted() && HasGreyPalette();
    if (IsPaletted() ? !grey : BitsPerPixel() != 24) {
        SetLastError("JPEG can save only RGB or GreyScale images");
        return false;
    }

    JpegCall call;
    if (!BeginCall(&call, stream, m_info.lastError, sizeof(m_info.lastError)))
        return false;
    JOCTET* const streamBuffer = call.adapter.buffer;
    jpeg_compress_struct cinfo;
    memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = &call.err.pub;
    if (setjmp(call.err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(streamBuffer);
        return false;
    }

    jpeg_create_compress(&cinfo);
    cinfo.dest = &call.adapter.dest;
    cinfo.image_width = static_cast<JDIMENSION>(Width());
    cinfo.image_height = static_cast<JDIMENSION>(Height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);

    const uint32_t options = m_info.formatOptions[IMAGE_TYPE_JPG];
    if (options & JPEG_OPTION_ARITHMETIC)
        cinfo.arith_code = TRUE;
    if (options & JPEG_OPTION_OPTIMIZE)
        cinfo.optimize_coding = TRUE;
    if (options & JPEG_OPTION_GREYSCALE)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (options & JPEG_OPTION_SMOOTHING)
        cinfo.smoothing_factor = m_smoothing;
    jpeg_set_quality(&cinfo, m_info.quality, (options & JPEG_OPTION_BASELINE) ? TRUE : FALSE);
    if (options & JPEG_OPTION_PROGRESSIVE)
        jpeg_simple_progression(&cinfo);

    cinfo.density_unit = 1;
    cinfo.X_density = Density16(m_info.xDpi);
    cinfo.Y_density = Density16(m_info.yDpi);

    jpeg_start_compress(&cinfo, TRUE);
    const uint32_t stride = m_info.rowStride;
    JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride + 8, 1);
    const uint32_t width = static_cast<uint32_t>(Width());
    for (int32_t y = Height() - 1; y >= 0; --y) {
        memcpy(line[0], RowPointer(y), stride);
        if (!grey) {
            uint8_t* p = line[0];
            for (uint32_t x = 0; x < width; ++x, p += 3) {
                const uint8_t t = p[0];
                p[0] = p[2];
                p[2] = t;
            }
        }
        jpeg_write_scanlines(&cinfo, line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(streamBuffer);
    return true;
}
