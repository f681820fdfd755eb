/*
 * Loads, adjusts and saves the files of a batch job on the worker thread, with a kind object
 * supplying the items and extra steps. RunBatchFrame asks BatchDecodeScale for a reduction, loads,
 * prepares the depth for the type BatchSaveType picks, applies the output options between the
 * kind's two hooks, then names, claims and saves. A failed step skips the later ones, and the file
 * is recorded instead of saved. A cancel clears m_running, which ends the loop, yet EndRun is
 * still reached.
 */
#include "tools/BatchTaskFrame.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/ImageType.h"
#include "image/Quantizer.h"
#include "tools/BatchTask.h"
#include "tools/core/BatchSize.h"
#include "tools/core/OutputName.h"
#include "tools/core/OutputNameClaims.h"

namespace {

const char kNoReason[] = "The file could not be decoded";
const char kSaveNoReason[] = "The file could not be written";
const char kOutputTaken[] = "The output name is taken by an input or an earlier output of this job";

const char* ReasonOf(const CAppImage& image, const char* fallback)
{
    const char* text = image.LastError();
    return text && *text ? text : fallback;
}

}  // namespace

CString SaveFailureReason(const CAppImage& image, const char* output)
{
    const char* text = image.LastError();
    if (text && *text)
        return text;
    // The library says nothing of a target it could not open: what refuses
    // it now (the folder gone or taking no files since the job started, the
    // name held) is what refused the save.
    CString reason = kSaveNoReason;
    CString why;
    if (WhyFileCannotBeWritten(output, &why)) {
        reason += ": ";
        reason += why;
    }
    return reason;
}

int32_t BatchDecodeScale(const CBatchTask& task, bool kindAllows, const char* path, int32_t saveType,
                         int32_t* fullWidth, int32_t* fullHeight)
{
    if (!kindAllows || !task.m_resize || saveType == IMAGE_TYPE_GIF)
        return 1;
    if (task.m_resampleMode == 1 || task.m_resampleMode == 2)
        return 1;
    if (ImageTypeFromExtension(path) != IMAGE_TYPE_JPG)
        return 1;
    // This load must yield a header without pixels. If it fails or pixels arrive, the answer is a
    // full decode, and the frame's own load then reports what is wrong with the file.
    CAppImage header;
    header.SetEscapeCode(1);
    if (!header.LoadFromFile(path, IMAGE_TYPE_JPG) || header.HasPixels())
        return 1;
    ScaledDecodeQuery query;
    query.resize = true;
    query.colourJpeg = header.BitsPerPixel() == 24;
    query.resampleMode = task.m_resampleMode;
    query.outputGif = false;
    query.kindAllows = true;
    query.sourceWidth = header.Width();
    query.sourceHeight = header.Height();
    const BatchPixelSize target = task.m_backColor >= 0
        ? FitInBoxPictureSize(query.sourceWidth, query.sourceHeight, task.m_width, task.m_height)
        : KeepAspectSize(query.sourceWidth, query.sourceHeight, task.m_byWidth != 0, task.m_width, task.m_height);
    query.targetWidth = target.width;
    query.targetHeight = target.height;
    const int32_t scale = ChooseDecodeScale(query);
    if (scale > 1) {
        *fullWidth = query.sourceWidth;
        *fullHeight = query.sourceHeight;
    }
    return scale;
}

std::string BatchPathKey(const std::string& path)
{
    // Sized by asking: a path of MAX_PATH characters takes up to three
    // times as many bytes in UTF-8.
    const DWORD need = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    // The sizing call counts the terminating null and the second call does not, so success means
    // length < need: C:\a.jpg gives need 9, length 8. On failure the path is keyed as it was
    // given.
    std::vector<char> full(need > 0 ? need : 1, '\0');
    const DWORD length = need > 0 ? ::GetFullPathNameA(path.c_str(), need, full.data(), nullptr) : 0;
    CString key = (length > 0 && length < need) ? CString(full.data(), static_cast<int>(length)) : CString(path.c_str());
    // Whole letters folded as the system folds them.
    key.MakeLower();
    return std::string(static_cast<LPCSTR>(key), static_cast<size_t>(key.GetLength()));
}

int32_t BatchSaveType(const CBatchTask& task, const char* inputPath, const CAppImage& image)
{
    if (task.m_nameMode != kNameOverwrite)
        return task.m_outputType;
    const int32_t named = ImageTypeFromExtension(inputPath);
    return named > 0 ? named : static_cast<int32_t>(image.Type());
}

bool PrepareDepthFor(CAppImage& image, int32_t saveType)
{
    if (saveType == IMAGE_TYPE_JPG) {
        if (image.BitsPerPixel() < 24)
            return image.RaiseDepth(24);
        return true;
    }
    if (saveType == IMAGE_TYPE_GIF && image.BitsPerPixel() > 8) {
        CPxOctreeQuantizer quantizer(256, 7);
        quantizer.BuildFromDib(image.PackedDib());
        // ReduceDepth is told of 256 entries, so any that WritePalette leaves unfilled must hold
        // zeros rather than stack contents.
        PxRGBQuad palette[256] = {};
        quantizer.WritePalette(palette);
        return image.ReduceDepth(8, 0, palette, 256);
    }
    return true;
}

void RunBatchFrame(CBatchTask* task, CBatchFrameKind& kind)
{
    if (!task)
        return;
    task->BeginRun();

    const int32_t total = kind.ItemCount();
    COutputNameClaims claims(&BatchPathKey);
    // All inputs are entered before the first save, so that an output cannot land on a file still
    // waiting to be read.
    for (int32_t i = 0; i < total; ++i)
        claims.AddInput(static_cast<LPCSTR>(kind.ItemPath(i)));

    int32_t number = 0;
    for (int32_t i = 0; i < total && task->m_running; ++i) {
        const CString path = kind.ItemPath(i);
        std::unique_ptr<CAppImage> image(new CAppImage);
        // Both ways out of the loop body clear this pointer while the image still lives. A new
        // early exit must do so too, or Cancel could reach a destroyed image.
        task->SetCurrentImage(image.get());
        kind.BeforeLoad(*image, i);

        int32_t fullWidth = 0, fullHeight = 0;
        // In overwrite mode the save type may depend on the loaded image, so -1 stands for not
        // known yet.
        const int32_t preType = task->m_nameMode == kNameOverwrite ? -1 : task->m_outputType;
        const int32_t scale =
            BatchDecodeScale(*task, kind.AllowsReducedDecode(), path, preType, &fullWidth, &fullHeight);
        if (scale > 1)
            image->SetDecodeScale(static_cast<uint8_t>(scale));

        if (!image->LoadByExtension(path)) {
            // A load stopped by a cancel is no failure of the file.
            if (task->m_running)
                task->RecordFailure(path, "", ReasonOf(*image, kNoReason));
            // With three files of which the second fails to load, kNumberSaved numbers the others
            // 1 and 2, while the other two rules give 1 and 3.
            if (kind.NumberingRule() != CBatchFrameKind::kNumberSaved)
                ++number;
            task->SetCurrentImage(nullptr);
            continue;
        }
        task->AttachProgress(image.get());

        const int32_t saveType = BatchSaveType(*task, path, *image);
        // From here ok short-circuits: after the first failure no later step touches the image, so
        // its reason stays the one that is recorded.
        bool ok = PrepareDepthFor(*image, saveType);
        ok = ok && kind.BeforeOptions(*image, i);
        if (scale <= 1) {
            // A rotation may have changed the size: the resize starts from it.
            fullWidth = image->Width();
            fullHeight = image->Height();
        }
        ok = ok && task->ApplyOutputOptions(image.get(), fullWidth, fullHeight);
        ok = ok && kind.AfterOptions(*image, i);

        if (kind.NumberingRule() == CBatchFrameKind::kNumberEveryItem)
            ++number;
        // A cancel during the steps above may have made them fail, so the file is then neither
        // saved nor recorded.
        if (task->m_running) {
            if (kind.NumberingRule() != CBatchFrameKind::kNumberEveryItem)
                ++number;
            const CString output = task->MakeOutputName(path, number);
            // Wine would cut a name too long and write the file without its
            // extension.
            const std::string refusal = task->m_nameMode != kNameOverwrite
                                            ? WhyOutputCannotBeNamed(static_cast<LPCSTR>(output))
                                            : std::string();
            // The order matters: Claim comes last before the save, so a file that has already
            // failed does not take a name from a later one. If two inputs yield the same output
            // path, the first claims it and the second is recorded with kOutputTaken. Overwrite
            // mode skips the claim because its outputs are the inputs entered above.
            if (!ok) {
                task->RecordFailure(path, output, ReasonOf(*image, kSaveNoReason));
            } else if (!refusal.empty()) {
                task->RecordFailure(path, output, refusal.c_str());
            } else if (task->m_nameMode != kNameOverwrite && !claims.Claim(static_cast<LPCSTR>(output))) {
                task->RecordFailure(path, output, kOutputTaken);
            } else if (!image->SaveToFile(output, static_cast<uint32_t>(saveType))) {
                task->RecordFailure(path, output, SaveFailureReason(*image, output));
            }
        }
        task->NotifyFileProgress(number, total, path);
        task->SetCurrentImage(nullptr);
    }
    task->EndRun();
}

std::vector<CString> BatchFileSnapshot(const CBatchTask& task)
{
    // No lock is taken, so the list must hold still during this walk; later changes to it do not
    // shift the frame's indexes.
    std::vector<CString> files;
    for (POSITION pos = task.m_files.GetHeadPosition(); pos != nullptr;)
        files.push_back(task.m_files.GetNext(pos));
    return files;
}
