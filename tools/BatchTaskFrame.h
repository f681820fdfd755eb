// The per-file frame that the saving kinds' worker procedures share: load,
// depth for the output type, the kind's steps around the resize and save
// options, save under the output name, progress, and the records of files
// that failed or were left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "framework/String.h"

class CAppImage;
class CBatchTask;

// What a kind adds to the frame. Lives on the worker's stack for one run.
class CBatchFrameKind
{
public:
    enum Numbering {
        kNumberSaved,         // advances only for a file about to be saved
        kNumberEveryItem,     // advances for every item, loaded or not
        kNumberLoadFailures,  // advances for a failed load and a file about to be saved
    };

    virtual ~CBatchFrameKind() = default;
    virtual int32_t ItemCount() = 0;
    virtual CString ItemPath(int32_t index) = 0;
    virtual Numbering NumberingRule() const { return kNumberSaved; }
    // Whether a colour JPEG may be decoded reduced when the resize makes
    // that invisible (convert, watermark, automatic levels).
    virtual bool AllowsReducedDecode() const { return false; }
    virtual void BeforeLoad(CAppImage& image, int32_t index) { (void)image, (void)index; }
    // Steps before the resize and save options (rotation); false records
    // the file as failed with the image's reason and leaves it unsaved.
    virtual bool BeforeOptions(CAppImage& image, int32_t index) { return (void)image, (void)index, true; }
    // Steps after them (watermark, automatic levels).
    virtual bool AfterOptions(CAppImage& image, int32_t index) { return (void)image, (void)index, true; }
};

// Runs the whole job: the frame's start, every item while the task runs,
// its end. A null task returns at once.
void RunBatchFrame(CBatchTask* task, CBatchFrameKind& kind);

// The type a file is saved in: the input's own type in overwrite mode (the
// type its extension names, else the type it was decoded as), else the
// task's output type.
int32_t BatchSaveType(const CBatchTask& task, const char* inputPath, const CAppImage& image);

// Depth preparation for the save type: JPEG gets 24 bits, GIF at most 256
// colours from an octree palette; other types are left alone.
bool PrepareDepthFor(CAppImage& image, int32_t saveType);

// The reduced decode (2, 4 or 8; 1 = full) a job may use for a file, read
// from the file's header: only a colour JPEG whose resize averages whole
// blocks of the reduction. With a reduction, the full size from the header
// goes to *fullWidth, *fullHeight, from which the resize is sized.
int32_t BatchDecodeScale(const CBatchTask& task, bool kindAllows, const char* path, int32_t saveType,
                         int32_t* fullWidth, int32_t* fullHeight);

// Why the save of `image` to `output` failed: the library's reason, else
// the system's words for what refuses the path now.
CString SaveFailureReason(const CAppImage& image, const char* output);

// The key under which two spellings of one path compare equal: the full
// path, folded to lower case by the ANSI code page.
std::string BatchPathKey(const std::string& path);

// The task's file list as it stands when the worker starts.
std::vector<CString> BatchFileSnapshot(const CBatchTask& task);
