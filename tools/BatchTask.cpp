#include "tools/BatchTask.h"

#include "image/AppImage.h"
#include "image/PxFile.h"
#include "tools/core/BatchSize.h"
#include "tools/core/OutputName.h"

CBatchTask::CBatchTask()
    : m_image(nullptr),
      m_running(0),
      m_finished(0),
      m_files(10),
      m_workerProc(nullptr),
      m_onStart(nullptr),
      m_onFileProgress(nullptr),
      m_onFinish(nullptr),
      m_onRowProgress(nullptr),
      m_byWidth(1),
      m_byHeight(0),
      m_keepAspect(0),
      m_resize(0),
      m_resampleMode(2),
      m_outputType(3),
      m_nameMode(0),
      m_numberWidth(4),
      m_jpegQuality(70),
      m_formatOptions{0, 0, 0, 0},
      m_width(120),
      m_height(120),
      m_backColor(-1),
      m_cancelRequested(0),
      m_thread(nullptr),
      m_started(false)
{
}

CBatchTask::~CBatchTask()
{
    StopWorker();
    ClearFiles();
}

void CBatchTask::ClearFiles()
{
    m_files.RemoveAll();
}

void CBatchTask::NotifyStart()
{
    if (m_onStart)
        m_onStart(this);
}

int32_t CBatchTask::NotifyFileProgress(int32_t number, int32_t total, const char* path)
{
    return m_onFileProgress ? m_onFileProgress(number, total, path) : 0;
}

void CBatchTask::NotifyFinish()
{
    if (m_onFinish)
        m_onFinish(this);
    SetCurrentImage(nullptr);
}

void CBatchTask::AttachProgress(CAppImage* image)
{
    if (image)
        image->m_progressProc = m_onRowProgress;
}

CString CBatchTask::MakeOutputName(const char* inputPath, int32_t number) const
{
    OutputNameSettings settings;
    settings.folder = static_cast<LPCSTR>(m_outputFolder);
    settings.mode = m_nameMode;
    settings.prefix = static_cast<LPCSTR>(m_prefix);
    settings.numberWidth = m_numberWidth;
    settings.outputType = m_outputType;
    return CString(MakeOutputPath(settings, inputPath ? inputPath : "", number).c_str());
}

bool CBatchTask::ApplyOutputOptions(CAppImage* image)
{
    if (!image)
        return false;
    return ApplyOutputOptions(image, image->Width(), image->Height());
}

bool CBatchTask::ApplyOutputOptions(CAppImage* image, int32_t fullWidth, int32_t fullHeight)
{
    if (!image)
        return false;
    bool resized = true;
    if (m_resize && image->HasPixels()) {
        const bool decodedFull = image->Width() == fullWidth && image->Height() == fullHeight;
        if (m_backColor >= 0) {
            // A paletted picture would take the palette entry nearest to the
            // canvas colour (grey for a red canvas on a grey picture). GIF
            // output keeps its palette: its depth was prepared already.
            if (image->BitsPerPixel() < 24 && m_outputType != IMAGE_TYPE_GIF)
                image->RaiseDepth(24);
            if (decodedFull) {
                resized = image->FitInBox(m_width, m_height, static_cast<uint32_t>(m_backColor), m_resampleMode);
            } else {
                // A reduced decode: the picture inside the canvas is sized
                // from the full picture, as a full decode would have been.
                const BatchPixelSize inner = FitInBoxPictureSize(fullWidth, fullHeight, m_width, m_height);
                resized = image->Resize(inner.width, inner.height, m_resampleMode) &&
                          image->CentreOnCanvas(m_width, m_height,
                                                PxQuadFromColorRef(static_cast<uint32_t>(m_backColor)));
            }
        } else {
            const BatchPixelSize size = KeepAspectSize(fullWidth, fullHeight, m_byWidth != 0, m_width, m_height);
            resized = image->Resize(size.width, size.height, m_resampleMode);
        }
    }
    int32_t quality = m_jpegQuality;
    if (quality < 0)
        quality = 0;
    if (quality > 100)
        quality = 100;
    image->SetSaveQuality(static_cast<uint8_t>(quality));
    image->SetFormatOption(static_cast<uint32_t>(m_formatOptions[0]), IMAGE_TYPE_TIF);
    image->SetFormatOption(static_cast<uint32_t>(m_formatOptions[1]), IMAGE_TYPE_GIF);
    image->SetFormatOption(static_cast<uint32_t>(m_formatOptions[2]), IMAGE_TYPE_JPG);
    image->SetFormatOption(static_cast<uint32_t>(m_formatOptions[3]), IMAGE_TYPE_PNG);
    return resized;
}

// ---- Running the worker ----

DWORD WINAPI CBatchTask::ThreadMain(LPVOID parameter)
{
    CBatchTask* task = static_cast<CBatchTask*>(parameter);
    // The worker's EndRun is its last touch of the task: nothing after it.
    task->m_workerProc(task);
    return 0;
}

bool CBatchTask::StartWorker()
{
    if (m_started || !m_workerProc)
        return false;
    m_started = true;
    m_thread = ::CreateThread(nullptr, 0, &CBatchTask::ThreadMain, this, 0, nullptr);
    return m_thread != nullptr;
}

void CBatchTask::Cancel()
{
    CSingleLock lock(&m_imageLock, TRUE);
    m_cancelRequested = 1;
    m_running = 0;
    if (m_image)
        m_image->m_abort = 1;
}

void WaitForThreadServingMessages(HANDLE* thread)
{
    // No bound: what the thread reads must outlive it.
    if (*thread == nullptr)
        return;
    // A wait for the same thread inside a message served meanwhile closes
    // *thread: this one waits on a handle of its own.
    HANDLE own = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), *thread, ::GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0)) {
        AfxWaitServingMessages(own);
        ::CloseHandle(own);
    } else {
        AfxWaitServingMessages(*thread);
    }
    if (*thread != nullptr) {
        ::CloseHandle(*thread);
        *thread = nullptr;
    }
}

void CBatchTask::WaitForWorker()
{
    // Until the thread itself has ended, not merely reported its end: its
    // last steps may still wait (on a network folder, on the loader).
    WaitForThreadServingMessages(&m_thread);
}

void CBatchTask::StopWorker()
{
    if (!m_thread)
        return;
    Cancel();
    WaitForWorker();
}

void CBatchTask::BeginRun()
{
    // Each job looks once into every folder it saves into for temporaries
    // that saves killed earlier left there.
    PxForgetSweptFolders();
    m_finished = 0;
    m_running = 1;
    // Cancel sets the request before it clears m_running: either this sees
    // the request, or the cancel's clear comes after the store above.
    if (m_cancelRequested)
        m_running = 0;
    NotifyStart();
}

void CBatchTask::EndRun()
{
    NotifyFinish();
    m_running = 0;
    m_finished = 1;
}

void CBatchTask::SetCurrentImage(CAppImage* image)
{
    CSingleLock lock(&m_imageLock, TRUE);
    m_image = image;
    if (image && m_cancelRequested)
        image->m_abort = 1;
}

void CBatchTask::RecordFailure(const char* path, const char* output, const char* reason)
{
    BatchFailure failure;
    failure.path = path ? path : "";
    failure.output = output ? output : "";
    failure.reason = reason ? reason : "";
    m_failures.push_back(failure);
}
