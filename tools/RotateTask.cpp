/*
 * Turns the images of a batch job, each by its own setting or by a common one. RotateWorker copies
 * the task's settings into a CRotateKind and hands it to RunBatchFrame; the kind's overrides
 * supply the item count, the paths and the turn itself. The task owns the RotateItem objects,
 * while the kind works on copies.
 */
#include "tools/RotateTask.h"

#include <cmath>
#include <vector>

#include "image/AppImage.h"
#include "image/Interpolation.h"
#include "tools/BatchTaskFrame.h"

namespace {

class CRotateKind : public CBatchFrameKind
{
public:
    explicit CRotateKind(const CRotateTask& task) : m_useCommon(task.m_useCommon != 0), m_common(task.m_common)
    {
        // A null entry becomes a default item, with no path and angle 0, so that the indexes still
        // match the task's list.
        for (INT_PTR i = 0; i < task.m_items.GetSize(); ++i)
            m_items.push_back(task.m_items.GetAt(i) ? *task.m_items.GetAt(i) : RotateItem());
    }
    int32_t ItemCount() override { return static_cast<int32_t>(m_items.size()); }
    CString ItemPath(int32_t index) override { return m_items[static_cast<size_t>(index)].path; }
    Numbering NumberingRule() const override { return kNumberLoadFailures; }
    bool BeforeOptions(CAppImage& image, int32_t index) override
    {
        // The common setting replaces only the turn; the path still comes from the file's own
        // item.
        return RotateBySetting(image, m_useCommon ? m_common : m_items[static_cast<size_t>(index)]);
    }

private:
    bool m_useCommon;
    RotateItem m_common;
    std::vector<RotateItem> m_items;
};

}  // namespace

CRotateTask::CRotateTask() : m_useCommon(0)
{
    m_name = "Rotating Images";
    m_workerProc = &RotateWorker;
}

CRotateTask::~CRotateTask()
{
    // Stopping comes first, because the worker reads m_items when it builds its kind.
    StopWorker();
    ClearItems();
}

void CRotateTask::ClearFiles()
{
    ClearItems();
}

void CRotateTask::ClearItems()
{
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete m_items.GetAt(i);
    m_items.RemoveAll();
}

bool RotateBySetting(CAppImage& image, const RotateItem& setting)
{
    double angle = setting.angle;
    // NaN or infinity has no defined conversion to an integer; it counts as nothing to turn, not
    // as a failure.
    if (!std::isfinite(angle))
        return true;
    // Whole turns are dropped first so that the thousandths fit 64 bits.
    if (std::fabs(angle) > 1.0e6)
        angle = std::fmod(angle, 360.0);
    // The cast truncates: 0.0009 gives 0 and 720 gives 720000, a multiple of 360000, so both
    // return without touching the image.
    const int64_t thousandths = static_cast<int64_t>(angle * 1000.0);
    if (thousandths % 360000 == 0)
        return true;
    // A COLORREF keeps red in the low byte: 0x112233 gives blue 0x11, green 0x22 and red 0x33.
    PxRGBQuad replacement;
    replacement.rgbBlue = static_cast<uint8_t>((setting.background >> 16) & 0xFF);
    replacement.rgbGreen = static_cast<uint8_t>((setting.background >> 8) & 0xFF);
    replacement.rgbRed = static_cast<uint8_t>(setting.background & 0xFF);
    replacement.rgbReserved = 0;
    // The page's angle and its preview turn clockwise for positive angles,
    // like the image library: "90 CW" must give a clockwise turn. The
    // uncovered corners take the chosen colour, not the picture's own
    // background colour.
    return image.RotateFreeAngle(static_cast<float>(angle), nullptr, SampleFilterBilinear, EdgeRuleColour,
                                 &replacement, 1, setting.keepSize);
}

void RotateWorker(CBatchTask* task)
{
    if (!task)
        return;
    CRotateTask* rotateTask = dynamic_cast<CRotateTask*>(task);
    // A task of another type has no rotate settings; its run is still begun and ended, with no
    // files handled.
    if (!rotateTask) {
        task->BeginRun();
        task->EndRun();
        return;
    }
    CRotateKind kind(*rotateTask);
    RunBatchFrame(task, kind);
}
