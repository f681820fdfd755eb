// Decoding and encoding by format: builds the codec object of a format for
// one call, decodes into it and moves its buffers into the caller's image, or
// encodes from a codec that borrows the caller's buffers.
#include "image/Image.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "image/PxFile.h"
#include "image/Stream.h"

// Codecs join as their headers appear in the tree.
#if __has_include("image/ImageBMP.h")
#include "image/ImageBMP.h"
#define PX_HAVE_BMP 1
#endif
#if __has_include("image/ImageGIF.h")
#include "image/ImageGIF.h"
#define PX_HAVE_GIF 1
#endif
#if __has_include("image/ImageJPG.h")
#include "image/ImageJPG.h"
#define PX_HAVE_JPG 1
#endif
#if __has_include("image/ImagePNG.h")
#include "image/ImagePNG.h"
#define PX_HAVE_PNG 1
#endif
#if __has_include("image/ImageICO.h")
#include "image/ImageICO.h"
#define PX_HAVE_ICO 1
#endif
#if __has_include("image/ImageTIF.h")
#include "image/ImageTIF.h"
#define PX_HAVE_TIF 1
#endif
#if __has_include("image/ImageTGA.h")
#include "image/ImageTGA.h"
#define PX_HAVE_TGA 1
#endif
#if __has_include("image/ImagePCX.h")
#include "image/ImagePCX.h"
#define PX_HAVE_PCX 1
#endif
#if __has_include("image/ImageWBMP.h")
#include "image/ImageWBMP.h"
#define PX_HAVE_WBMP 1
#endif
#if __has_include("image/ImageWMF.h") && defined(PX_WIN32)
#include "image/ImageWMF.h"
#define PX_HAVE_WMF 1
#endif
#if __has_include("image/ImageJasPer.h")
#include "image/ImageJasPer.h"
#define PX_HAVE_JASPER 1
#endif
#if __has_include("image/ImagePSD.h")
#include "image/ImagePSD.h"
#define PX_HAVE_PSD 1
#endif
#if __has_include("image/ImagePCD.h")
#include "image/ImagePCD.h"
#define PX_HAVE_PCD 1
#endif

namespace {

const char kUnknownDecode[] = "Decode: Unknown or wrong format";
const char kUnknownEncode[] = "Encode: Unknown format";

enum class Attempt { kSucceeded, kFailed, kNoCodec };

template <class Codec>
struct CodecTag {
    typedef Codec Type;
};

// Calls run(CodecTag<codec class>()) with the codec class of `type`;
// kNoCodec when this build has none for it.
template <class Run>
Attempt WithCodecOf(uint32_t type, Run run)
{
    switch (type) {
#ifdef PX_HAVE_BMP
    case IMAGE_TYPE_BMP: return run(CodecTag<CPxImageBMP>());
#endif
#ifdef PX_HAVE_GIF
    case IMAGE_TYPE_GIF: return run(CodecTag<CPxImageGIF>());
#endif
#ifdef PX_HAVE_JPG
    case IMAGE_TYPE_JPG: return run(CodecTag<CPxImageJPG>());
#endif
#ifdef PX_HAVE_PNG
    case IMAGE_TYPE_PNG: return run(CodecTag<CPxImagePNG>());
#endif
#ifdef PX_HAVE_ICO
    case IMAGE_TYPE_ICO: return run(CodecTag<CPxImageICO>());
#endif
#ifdef PX_HAVE_TIF
    case IMAGE_TYPE_TIF: return run(CodecTag<CPxImageTIF>());
#endif
#ifdef PX_HAVE_TGA
    case IMAGE_TYPE_TGA: return run(CodecTag<CPxImageTGA>());
#endif
#ifdef PX_HAVE_PCX
    case IMAGE_TYPE_PCX: return run(CodecTag<CPxImagePCX>());
#endif
#ifdef PX_HAVE_WBMP
    case IMAGE_TYPE_WBMP: return run(CodecTag<CPxImageWBMP>());
#endif
#ifdef PX_HAVE_WMF
    case IMAGE_TYPE_WMF: return run(CodecTag<CPxImageWMF>());
#endif
#ifdef PX_HAVE_JASPER
    case IMAGE_TYPE_UNKNOWN:  // probing: the family codec finds its own format
    case IMAGE_TYPE_JP2:
    case IMAGE_TYPE_JPC:
    case IMAGE_TYPE_PGX:
    case IMAGE_TYPE_PNM:
    case IMAGE_TYPE_RAS: return run(CodecTag<CPxImageJasPer>());
#endif
#ifdef PX_HAVE_PSD
    case IMAGE_TYPE_PSD: return run(CodecTag<CPxImagePSD>());
#endif
#ifdef PX_HAVE_PCD
    case IMAGE_TYPE_PCD: return run(CodecTag<CPxImagePCD>());
#endif
    default: return Attempt::kNoCodec;
    }
}

// The JPEG 2000 family codec takes its format as an argument; the others
// know theirs. Read-only codecs have no encoder at all.
template <class C, class = void>
struct TakesFormat : std::false_type {};
template <class C>
struct TakesFormat<C, std::void_t<decltype(std::declval<C&>().Decode(std::declval<CPxStream*>(), uint32_t()))>>
    : std::true_type {};

template <class C, class = void>
struct HasEncoder : std::false_type {};
template <class C>
struct HasEncoder<C, std::void_t<decltype(std::declval<C&>().Encode(std::declval<CPxStream*>()))>> : std::true_type {};
template <class C>
struct HasEncoder<C, std::enable_if_t<TakesFormat<C>::value>> : std::true_type {};

// Builds a codec object for one call and runs `operation` on it. A codec
// that failed is handed back so the caller can take its message.
template <class Codec, class Operation>
Attempt RunCodec(CPxImage& image, std::unique_ptr<CPxImage>* failed, Operation operation)
{
    std::unique_ptr<Codec> codec(new (std::nothrow) Codec());
    if (!codec) {
        image.SetLastError("Can't allocate memory");
        return Attempt::kFailed;
    }
    if (operation(*codec))
        return Attempt::kSucceeded;
    failed->reset(codec.release());
    return Attempt::kFailed;
}

// One decode with the codec of `type` (0: the JPEG 2000 family probing its
// formats). The caller's settings go in with the info block; on success the
// codec's buffers and block replace the caller's.
Attempt DecodeAs(uint32_t type, CPxImage& target, CPxStream* stream, std::unique_ptr<CPxImage>* failed)
{
    return WithCodecOf(type, [&](auto tag) {
        typedef typename decltype(tag)::Type Codec;
        return RunCodec<Codec>(target, failed, [&](Codec& codec) {
            codec.CopyInfoFrom(target);
            bool decoded;
            if constexpr (TakesFormat<Codec>::value)
                decoded = codec.Decode(stream, type);
            else
                decoded = codec.Decode(stream);
            return decoded && target.TakeOver(codec);
        });
    });
}

// The encoder reads the caller's pixels through a ghost, which frees nothing
// when it goes.
Attempt EncodeAs(uint32_t type, CPxImage& source, CPxStream* stream, std::unique_ptr<CPxImage>* failed)
{
    return WithCodecOf(type, [&](auto tag) {
        typedef typename decltype(tag)::Type Codec;
        if constexpr (!HasEncoder<Codec>::value) {
            return Attempt::kNoCodec;
        } else {
            return RunCodec<Codec>(source, failed, [&](Codec& codec) {
                codec.ShareFrom(&source);
                if constexpr (TakesFormat<Codec>::value)
                    return codec.Encode(stream, type);
                else
                    return codec.Encode(stream);
            });
        }
    });
}

// The order in which a stream of unknown format is tried.
const uint32_t kProbeOrder[] = {
    IMAGE_TYPE_BMP, IMAGE_TYPE_JPG, IMAGE_TYPE_ICO, IMAGE_TYPE_GIF, IMAGE_TYPE_PNG,  IMAGE_TYPE_TIF, IMAGE_TYPE_TGA,
    IMAGE_TYPE_PCX, IMAGE_TYPE_WBMP, IMAGE_TYPE_WMF, IMAGE_TYPE_UNKNOWN /* JPEG 2000 family */, IMAGE_TYPE_PSD,
    IMAGE_TYPE_PCD,
};

bool IsWritableType(uint32_t type)
{
    return type >= IMAGE_TYPE_BMP && type <= IMAGE_TYPE_RAS;
}

}  // namespace

bool CPxImage::ReadStream(CPxStream* stream, uint32_t type)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    if (type == IMAGE_TYPE_UNKNOWN) {
        const int32_t start = stream->Position();
        for (uint32_t candidate : kProbeOrder) {
            std::unique_ptr<CPxImage> failed;
            const Attempt attempt = DecodeAs(candidate, *this, stream, &failed);
            if (attempt == Attempt::kSucceeded)
                return true;
            if (attempt == Attempt::kFailed)
                stream->SeekTo(start < 0 ? 0 : start, 0);
        }
        SetLastError(kUnknownDecode);
        return false;
    }
    if (type >= IMAGE_TYPE_COUNT) {
        SetLastError(kUnknownDecode);
        return false;
    }

    std::unique_ptr<CPxImage> failed;
    const Attempt attempt = DecodeAs(type, *this, stream, &failed);
    if (attempt == Attempt::kSucceeded)
        return true;
    if (attempt == Attempt::kNoCodec) {
        SetLastError(kUnknownDecode);
        return false;
    }
    if (failed) {
        SetLastError(failed->LastError());
        // The caller learns the number of frames or pages even when the
        // decode stopped early.
        if (type == IMAGE_TYPE_GIF || type == IMAGE_TYPE_ICO || type == IMAGE_TYPE_TIF)
            m_info.frameCount = failed->m_info.frameCount;
    }
    return false;
}

bool CPxImage::WriteStream(CPxStream* stream, uint32_t type)
{
    if (!IsWritableType(type)) {
        SetLastError(kUnknownEncode);
        return false;
    }
    std::unique_ptr<CPxImage> failed;
    const Attempt attempt = EncodeAs(type, *this, stream, &failed);
    if (attempt == Attempt::kSucceeded)
        return true;
    if (attempt == Attempt::kNoCodec)
        SetLastError(kUnknownEncode);
    else if (failed)
        SetLastError(failed->LastError());
    return false;
}

bool CPxImage::ReadStdioFile(FILE* file, uint32_t type)
{
    if (!file) {
        SetLastError("null file handler");
        return false;
    }
    CPxStdioStream stream(file);
    return ReadStream(&stream, type);
}

bool CPxImage::WriteStdioFile(FILE* file, uint32_t type)
{
    if (!file)
        return WriteStream(nullptr, type);
    CPxStdioStream stream(file);
    return WriteStream(&stream, type);
}

bool CPxImage::EncodeCheck(CPxStream* stream)
{
    if (!stream) {
        SetLastError("null file handler");
        return true;
    }
    if (!m_dib) {
        SetLastError("null image!!!");
        return true;
    }
    return false;
}

bool CPxImage::LoadFromFile(const char* path, uint32_t type)
{
    const bool typed = type > IMAGE_TYPE_UNKNOWN && type < IMAGE_TYPE_COUNT;
    if (typed) {
        FILE* file = PxOpenFile(path, "rb");
        if (file) {
            const bool decoded = ReadStdioFile(file, type);
            fclose(file);
            if (decoded)
                return true;
        }
    }

    const std::string typedMessage = m_info.lastError;
    FILE* file = PxOpenFile(path, "rb");
    if (!file)
        return false;
    const bool decoded = ReadStdioFile(file, IMAGE_TYPE_UNKNOWN);
    fclose(file);
    if (decoded)
        return true;
    // The typed decoder's reason says more than "unknown format". A load
    // that never tried a type keeps the probe's message.
    if (typed)
        SetLastError(typedMessage.c_str());
    return false;
}

bool CPxImage::SaveToFile(const char* path, uint32_t type)
{
    // Refused before anything is created, so the target is never touched.
    if (!IsWritableType(type)) {
        SetLastError(kUnknownEncode);
        return false;
    }
    std::string target;
    if (!PxNativePath(path, &target) || !PxResolveLinks(&target))
        return false;

    // The target is replaced only once the whole new file is on disk; a
    // failed encode or write leaves the previous file as it was.
    std::string temporary;
    FILE* file = PxCreateTempFileNear(target, &temporary);
    if (!file)
        return false;
    bool saved = WriteStdioFile(file, type);
    const bool writeFailed = ferror(file) != 0;
    const bool closeFailed = fclose(file) != 0;
    if (saved && (writeFailed || closeFailed)) {
        SetLastError("Can't write file");
        saved = false;
    }
    if (saved && !PxReplaceFile(temporary, target)) {
        SetLastError("Can't write file");
        saved = false;
    }
    if (!saved)
        PxRemoveFile(temporary);
    return saved;
}
