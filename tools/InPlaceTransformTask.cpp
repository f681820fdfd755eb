/*
 * Turns or mirrors each file of a batch and writes the result back to the same path. The worker
 * loads one image at a time, lets Transform map the operation code to an image call, then saves or
 * records a failure with the image's own error text where it has one. m_running is read before
 * each file and again after the slow steps, so a stop takes effect between them.
 */
#include "tools/InPlaceTransformTask.h"

#include <memory>
#include <vector>

#include "image/AppImage.h"
#include "image/ImageType.h"
#include "tools/BatchTaskFrame.h"

namespace {

bool Transform(CAppImage& image, int32_t operation)
{
    switch (operation) {
    case 90:
        return image.Rotate90Cw();
    case -90:
        return image.Rotate90Ccw();
    case 180:
        return image.Rotate180();
    case 1:
        return image.FlipHorizontally();
    case -1:
        return image.FlipVertically();
    default:
        return true;
    }
}

const char* ReasonOf(const CAppImage& image, const char* fallback)
{
    const char* text = image.LastError();
    // A null and an empty error text both give way to the fallback, so a recorded failure has a
    // reason to show.
    return text && *text ? text : fallback;
}

}  // namespace

CInPlaceTransformTask::CInPlaceTransformTask() : m_operation(0)
{
    m_workerProc = &InPlaceTransformWorker;
}

CInPlaceTransformTask::~CInPlaceTransformTask()
{
    // The worker reads m_operation, so it must end before this object's members go.
    StopWorker();
}

void InPlaceTransformWorker(CBatchTask* task)
{
    if (!task)
        return;
    CInPlaceTransformTask* transformTask = dynamic_cast<CInPlaceTransformTask*>(task);
    // A task of another class gets operation 0, which Transform treats as nothing to do.
    const int32_t operation = transformTask ? transformTask->m_operation : 0;
    task->BeginRun();
    const std::vector<CString> files = BatchFileSnapshot(*task);
    const int32_t total = static_cast<int32_t>(files.size());
    int32_t counter = 0;
    for (size_t i = 0; i < files.size() && task->m_running; ++i) {
        const CString& path = files[i];
        std::unique_ptr<CAppImage> image(new CAppImage);
        // The task gets a bare pointer. Both ways out of the loop body set it back to null before
        // the unique_ptr frees the image; otherwise it would dangle.
        task->SetCurrentImage(image.get());
        if (!image->LoadByExtension(path)) {
            if (task->m_running)
                task->RecordFailure(path, "", ReasonOf(*image, "The file could not be decoded"));
            task->SetCurrentImage(nullptr);
            continue;
        }
        task->AttachProgress(image.get());
        const bool transformed = Transform(*image, operation);
        // After a stop during the transform neither a save nor a failure record follows, and the
        // file on disk stays as it was.
        if (task->m_running) {
            const int32_t named = ImageTypeFromExtension(path);
            // The extension decides the format written; the loaded image's own type is used only
            // when the extension names none.
            const uint32_t type = named > 0 ? static_cast<uint32_t>(named) : image->Type();
            // The library's save writes a temporary file beside the input
            // and replaces the input only after a clean encode.
            if (!transformed)
                task->RecordFailure(path, path, ReasonOf(*image, "The image could not be transformed"));
            else if (!image->SaveToFile(path, type))
                task->RecordFailure(path, path, SaveFailureReason(*image, path));
        }
        ++counter;
        task->NotifyFileProgress(counter, total, path);
        task->SetCurrentImage(nullptr);
    }
    task->EndRun();
}
