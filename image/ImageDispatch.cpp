// Decoding and encoding by format: builds the codec object of a format for
// one call, decodes into it and moves its buffers into the caller's image, or
// encodes from a codec that borrows the caller's buffers.
#include "image/Image.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "image/ImagePnmCodecs.h"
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

// The first bytes of a file, for the signature checks. Photo CD keeps its
// mark 2 KB into the file.
struct FileHead {
    enum { kBytes = 2048 + 8 };
    uint8_t bytes[kBytes];
    size_t size;
};

// Reads the head at the stream's position and goes back there.
void ReadHead(CPxStream* stream, FileHead* head)
{
    const int32_t start = stream->Position();
    head->size = stream->ReadItems(head->bytes, 1, FileHead::kBytes);
    stream->SeekTo(start < 0 ? 0 : start, 0);
}

// The JPEG 2000 family member the head belongs to, 0 for none.
uint32_t FamilyTypeOf(const FileHead& head)
{
    switch (pxfamily::DetectFormat(head.bytes, head.size)) {
    case pxfamily::kFormatJp2: return IMAGE_TYPE_JP2;
    case pxfamily::kFormatJpc: return IMAGE_TYPE_JPC;
    case pxfamily::kFormatPgx: return IMAGE_TYPE_PGX;
    case pxfamily::kFormatPnm: return IMAGE_TYPE_PNM;
    case pxfamily::kFormatRas: return IMAGE_TYPE_RAS;
    case pxfamily::kFormatNone: break;
    }
    return IMAGE_TYPE_UNKNOWN;
}

enum class Signature { kMatches, kDiffers, kNone };

// Whether the head carries the signature of `type` (0: any member of the
// JPEG 2000 family). TGA, PCX and WBMP have nothing that tells them from
// noise, so they have no signature.
Signature SignatureOf(uint32_t type, const FileHead& head)
{
    const uint8_t* b = head.bytes;
    const size_t n = head.size;
    auto startsWith = [&](const char* text, size_t length) { return n >= length && memcmp(b, text, length) == 0; };
    auto le16 = [&](size_t at) { return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8); };
    auto le32 = [&](size_t at) { return le16(at) | (le16(at + 2) << 16); };
    bool matches = false;
    switch (type) {
    case IMAGE_TYPE_BMP: matches = startsWith("BM", 2); break;
    case IMAGE_TYPE_GIF: matches = startsWith("GIF8", 4); break;
    case IMAGE_TYPE_JPG: matches = startsWith("\xFF\xD8", 2); break;
    case IMAGE_TYPE_PNG: matches = startsWith("\x89PNG\r\n\x1A\n", 8); break;
    case IMAGE_TYPE_TIF: matches = startsWith("II*\0", 4) || startsWith("MM\0*", 4); break;
    case IMAGE_TYPE_PSD: matches = startsWith("8BPS", 4); break;
    case IMAGE_TYPE_PCD: matches = n >= 2048 + 7 && memcmp(b + 2048, "PCD_IPI", 7) == 0; break;
    case IMAGE_TYPE_ICO:
        // Reserved word, icon (1) or cursor (2), at least one picture.
        matches = n >= 6 && le16(0) == 0 && (le16(2) == 1 || le16(2) == 2) && le16(4) != 0;
        break;
    case IMAGE_TYPE_WMF:
        // Placeable metafile key; enhanced metafile header record with its
        // " EMF" mark; plain metafile header (memory or disk, 9 words,
        // version 1 or 3).
        matches = (n >= 4 && le32(0) == 0x9AC6CDD7u) || (n >= 44 && le32(0) == 1 && le32(40) == 0x464D4520u) ||
                  (n >= 6 && (le16(0) == 1 || le16(0) == 2) && le16(2) == 9 && (le16(4) == 0x100 || le16(4) == 0x300));
        break;
    case IMAGE_TYPE_UNKNOWN: matches = FamilyTypeOf(head) != IMAGE_TYPE_UNKNOWN; break;
    case IMAGE_TYPE_JP2:
    case IMAGE_TYPE_JPC:
    case IMAGE_TYPE_PGX:
    case IMAGE_TYPE_PNM:
    case IMAGE_TYPE_RAS: matches = FamilyTypeOf(head) == type; break;
    default: return Signature::kNone;
    }
    return matches ? Signature::kMatches : Signature::kDiffers;
}

// One decode with the codec of `type` (0: the JPEG 2000 family, reading the
// member `familyMember` that a probe found in the file's head). The caller's
// settings go in with the info block; on success the codec's buffers and
// block replace the caller's.
Attempt DecodeAs(uint32_t type, uint32_t familyMember, CPxImage& target, CPxStream* stream,
                 std::unique_ptr<CPxImage>* failed)
{
    return WithCodecOf(type, [&](auto tag) {
        typedef typename decltype(tag)::Type Codec;
        return RunCodec<Codec>(target, failed, [&](Codec& codec) {
            codec.CopyInfoFrom(target);
            codec.m_abortSource = &target.m_abort;
            // Only the codec's own reason may come back: a codec that fails
            // without one must not hand on the caller's old message.
            codec.SetLastError("");
            bool decoded;
            if constexpr (TakesFormat<Codec>::value) {
                // The family codec reads whichever member the file is and
                // records the number it is given; a probe gives it the
                // member the file's head names, a typed load the caller's.
                const uint32_t format = type == IMAGE_TYPE_UNKNOWN ? familyMember : type;
                decoded = codec.Decode(stream, format);
            } else {
                decoded = codec.Decode(stream);
            }
            return decoded && target.TakeOver(codec);
        });
    });
}

const char* FormatName(uint32_t type)
{
    switch (type) {
    case IMAGE_TYPE_BMP: return "BMP";
    case IMAGE_TYPE_GIF: return "GIF";
    case IMAGE_TYPE_JPG: return "JPEG";
    case IMAGE_TYPE_PNG: return "PNG";
    case IMAGE_TYPE_ICO: return "icon";
    case IMAGE_TYPE_TIF: return "TIFF";
    case IMAGE_TYPE_TGA: return "TGA";
    case IMAGE_TYPE_PCX: return "PCX";
    case IMAGE_TYPE_WBMP: return "WBMP";
    case IMAGE_TYPE_WMF: return "metafile";
    case IMAGE_TYPE_JP2: return "JP2";
    case IMAGE_TYPE_JPC: return "JPEG 2000";
    case IMAGE_TYPE_PGX: return "PGX";
    case IMAGE_TYPE_PNM: return "PNM";
    case IMAGE_TYPE_RAS: return "Sun raster";
    case IMAGE_TYPE_PSD: return "PSD";
    case IMAGE_TYPE_PCD: return "Photo CD";
    default: return "image";
    }
}

// A failed decode leaves the codec's reason with the caller, or, from a
// codec that gave none, at least the format that failed. The number of
// frames or pages is kept too, as it is known even when the decode stopped
// early.
void KeepFailure(CPxImage& target, uint32_t type, const CPxImage& failed)
{
    if (failed.LastError()[0]) {
        target.SetLastError(failed.LastError());
    } else {
        const std::string reason = std::string("Decode: damaged or unsupported ") + FormatName(type) + " file";
        target.SetLastError(reason.c_str());
    }
    if (type == IMAGE_TYPE_GIF || type == IMAGE_TYPE_ICO || type == IMAGE_TYPE_TIF)
        target.m_info.frameCount = failed.m_info.frameCount;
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

// Whether the only signatures the head matches are ones that files of other
// formats can carry by chance.
bool WeakSignature(const FileHead& head)
{
    for (uint32_t type = IMAGE_TYPE_BMP; type < IMAGE_TYPE_COUNT; ++type)
        if (type != IMAGE_TYPE_ICO && type != IMAGE_TYPE_WMF && SignatureOf(type, head) == Signature::kMatches)
            return false;
    const uint8_t* b = head.bytes;
    const bool placeableOrEnhanced =
        head.size >= 4 && ((b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) ||
                           (head.size >= 44 && b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0 &&
                            memcmp(b + 40, " EMF", 4) == 0));
    return !placeableOrEnhanced;
}

// Tries the decoders on a stream of unknown format. A file whose signature
// names a format goes to that format's decoder only: the decoders that take
// any bytes would make a picture of noise from a damaged file, and the user
// learns what is wrong with it from its own decoder. recognised tells
// whether such a decoder failed; its reason is then the last error.
bool Probe(CPxImage& image, CPxStream* stream, const FileHead& head, bool* recognised)
{
    *recognised = false;
    const int32_t start = stream->Position();
    const uint32_t familyMember = FamilyTypeOf(head);
    // The second round, every decoder in turn, runs when no decoder of this
    // build knows the file's signature.
    for (const bool bySignature : {true, false}) {
        bool tried = false;
        for (uint32_t candidate : kProbeOrder) {
            if (bySignature && SignatureOf(candidate, head) != Signature::kMatches)
                continue;
            std::unique_ptr<CPxImage> failed;
            const Attempt attempt = DecodeAs(candidate, familyMember, image, stream, &failed);
            if (attempt == Attempt::kSucceeded)
                return true;
            if (attempt == Attempt::kNoCodec)
                continue;
            tried = true;
            stream->SeekTo(start < 0 ? 0 : start, 0);
            if (bySignature && failed && !*recognised) {
                KeepFailure(image, candidate == IMAGE_TYPE_UNKNOWN ? familyMember : candidate, *failed);
                *recognised = true;
            }
        }
        // An icon directory and a plain metafile header are a few small
        // numbers that other files (a colour-mapped TGA, say) can begin
        // with too: after their decoder failed the others still get a try.
        if (tried && bySignature && !WeakSignature(head))
            return false;
    }
    if (!*recognised)
        image.SetLastError(kUnknownDecode);
    return false;
}

}  // namespace

bool CPxImage::ReadStream(CPxStream* stream, uint32_t type)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    if (type == IMAGE_TYPE_UNKNOWN) {
        // Only a probe needs the head: a typed decode reads nothing twice.
        FileHead head;
        ReadHead(stream, &head);
        bool recognised;
        return Probe(*this, stream, head, &recognised);
    }
    if (type >= IMAGE_TYPE_COUNT) {
        SetLastError(kUnknownDecode);
        return false;
    }

    std::unique_ptr<CPxImage> failed;
    const Attempt attempt = DecodeAs(type, IMAGE_TYPE_UNKNOWN, *this, stream, &failed);
    if (attempt == Attempt::kSucceeded)
        return true;
    if (attempt == Attempt::kNoCodec) {
        SetLastError(kUnknownDecode);
        return false;
    }
    if (failed)
        KeepFailure(*this, type, *failed);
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
    FILE* file = PxOpenFile(path, "rb");
    if (!file)
        return false;
    CPxStdioStream stream(file);
    const bool decoded = LoadFromStream(&stream, type);
    fclose(file);
    return decoded;
}

bool CPxImage::LoadFromStream(CPxStream* stream, uint32_t type)
{
    if (!stream) {
        SetLastError("null file handler");
        return false;
    }
    const int32_t start = stream->Position();
    const bool typed = type > IMAGE_TYPE_UNKNOWN && type < IMAGE_TYPE_COUNT;
    std::string typedMessage;
    if (typed) {
        if (ReadStream(stream, type))
            return true;
        typedMessage = m_info.lastError;
        // A stopped decode is not started over by every other decoder.
        if (IsAborted())
            return false;
        stream->SeekTo(start < 0 ? 0 : start, 0);
    }

    FileHead head;
    ReadHead(stream, &head);
    bool recognised;
    const bool decoded = Probe(*this, stream, head, &recognised);
    if (decoded || !typed)
        return decoded;
    // The reason of the decoder the file was meant for, when the file looks
    // like that format, or when that format cannot be told by its look and
    // no other decoder recognised the file. A file of no known format stays
    // "unknown".
    const Signature signature = SignatureOf(type, head);
    if (signature == Signature::kMatches || (signature == Signature::kNone && !recognised))
        SetLastError(typedMessage.c_str());
    return false;
}

void CPxImage::SetWriteFailure(int error)
{
    // The system's words for what stopped the write (a full disk, a folder
    // in the way of the name): the same file can fail for either.
    std::string text = "Can't write file";
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    SetLastError(text.c_str());
}

bool CPxImage::SaveToFile(const char* path, uint32_t type)
{
    // Refused before anything is created, so the target is never touched.
    if (!IsWritableType(type)) {
        SetLastError(kUnknownEncode);
        return false;
    }
    // A target that cannot be opened fails without a message: the caller
    // knows best how to name what is wrong with its path.
    std::string target;
    if (!PxNativePath(path, &target) || !PxResolveLinks(&target))
        return false;

    PxRemoveDeadTempFilesOnce(target);
    // The target is replaced only once the whole new file is on disk; a
    // failed encode or write leaves the previous file as it was.
    std::string temporary;
    FILE* file = PxCreateTempFileNear(target, &temporary);
    if (!file)
        return false;
    errno = 0;
    bool saved;
    int writeError;
    {
        CPxStdioStream stream(file);
        saved = WriteStream(&stream, type);
        writeError = stream.WriteErrno() != 0 ? stream.WriteErrno() : errno;
    }
    const bool writeFailed = ferror(file) != 0;
    const bool closeFailed = fclose(file) != 0;
    const int closeError = errno;
    // A write the system refused is the system's to explain: the encoder
    // saw only that its bytes did not all go ("Error writing BMP"), or
    // said nothing.
    if (writeFailed || closeFailed) {
        SetWriteFailure(writeFailed ? writeError : closeError);
        saved = false;
    }
    if (saved && !PxReplaceFile(temporary, target)) {
        SetWriteFailure(errno);
        saved = false;
    }
    if (!saved)
        PxRemoveFile(temporary);
    return saved;
}
