// A batch job: the input files, the worker procedure that one worker thread
// runs over them, the progress callbacks it reports through, the output
// settings the wizard pages fill in, and the flags through which the
// progress dialog stops the job and learns that it has ended.
//
// Threading: the worker thread runs m_workerProc and the four callbacks.
// The user-interface thread starts it with StartWorker, may call Cancel at
// any time, polls IsFinished (or the callbacks tell it), and must call
// WaitForWorker before it deletes the task; the destructor cancels and waits
// for a worker that is still running. Both waits follow
// AfxWaitServingMessages: the waiting thread's windows answer the worker's
// sends and repaint, so that a worker held up (a stuck network folder)
// cannot freeze them, while input and posted closes wait for the wait's
// end.
#pragma once

// The standard library's min and max, not windows.h's macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Collections.h"
#include "framework/String.h"
#include "framework/Thread.h"

class CAppImage;
class CBatchTask;

typedef void (*BatchStartProc)(CBatchTask* task);
typedef int32_t (*BatchFileProgressProc)(int32_t number, int32_t total, const char* path);
typedef void (*BatchFinishProc)(CBatchTask* task);
// Handed to every image as its ImageProgressProc.
typedef int32_t (*BatchRowProgressProc)(int32_t done, int32_t total);
typedef void (*BatchWorkerProc)(CBatchTask* task);

// A file the job could not load or save, or did not save because its output
// path was taken, with the reason (the image library's text where it gave
// one). The progress dialog lists them after the job.
struct BatchFailure {
    CString path;    // the input file
    CString output;  // the output path, empty when the load failed
    CString reason;
};

// Folder helpers of the output page (Win32 file system).
bool FolderExists(const char* path);
// Creates every missing level of path; true when the folder exists at the end.
bool CreateFolderPath(const char* path);
// Creates the folder as CreateFolderPath does and writes and removes a file
// in it: true when a job can write there; otherwise *reason has the
// system's words for what stopped it.
bool CheckOutputFolder(const char* path, CString* reason);
// Why no file can be written at path (a file's full path), as things are
// now: its folder missing or taking no files, or the name held by a folder
// or a file that may not be replaced; true with the system's words in
// *reason, false when nothing found refuses it. Makes nothing.
bool WhyFileCannotBeWritten(const char* path, CString* reason);

// Waits until *thread has ended, then closes it and clears *thread, serving
// the calling thread's messages meanwhile by AfxWaitServingMessages. Returns
// at once when *thread is null, and once a wait inside a message served
// meanwhile cleared it.
void WaitForThreadServingMessages(HANDLE* thread);

class CBatchTask
{
public:
    CBatchTask();
    virtual ~CBatchTask();
    // Removes all paths.
    virtual void ClearFiles();

    void NotifyStart();
    int32_t NotifyFileProgress(int32_t number, int32_t total, const char* path);
    void NotifyFinish();
    // The image reports its rows through m_onRowProgress.
    void AttachProgress(CAppImage* image);

    CString MakeOutputName(const char* inputPath, int32_t number) const;
    // Resize (from the image's own size) and save options, in place.
    bool ApplyOutputOptions(CAppImage* image);
    // The same, sizing from the picture's full size when it was decoded
    // reduced. False when the resize failed (the reason is in the image).
    bool ApplyOutputOptions(CAppImage* image, int32_t fullWidth, int32_t fullHeight);

    // ---- Running the worker ----
    // Starts m_workerProc(this) on a new thread whose handle the task keeps;
    // false when it could not start or the task ran already.
    bool StartWorker();
    // Asks the worker to stop: clears m_running and aborts the image it is
    // working on, under the task's lock so that the image cannot die
    // meanwhile. Safe from any thread, before, during and after the run.
    void Cancel();
    // Waits until the worker thread has ended and closes its handle,
    // through WaitForThreadServingMessages (the callbacks send to the
    // calling thread's windows).
    void WaitForWorker();
    // Cancel, then WaitForWorker: what a kind's destructor calls before its
    // own data (which the worker reads) goes away.
    void StopWorker();
    bool IsRunning() const { return m_running.load() != 0; }
    bool IsFinished() const { return m_finished.load() != 0; }

    // ---- Used by the worker procedures ----
    // The worker's first steps: finished 0, running 1 (unless a cancel came
    // first, which is never lost), NotifyStart.
    void BeginRun();
    // The worker's last steps: NotifyFinish, running 0, finished 1. The task
    // must not be touched afterwards: the starter may delete it.
    void EndRun();
    // Points m_image at image (null clears it) under the task's lock; the
    // worker clears it before the image is destroyed.
    void SetCurrentImage(CAppImage* image);
    // Records a file that failed or was left out. Worker thread only.
    void RecordFailure(const char* path, const char* output, const char* reason);
    // The records of the finished job; read after WaitForWorker.
    const std::vector<BatchFailure>& Failures() const { return m_failures; }

    // The image the worker is processing, null when none. Written only
    // through SetCurrentImage, read under the lock by Cancel.
    CAppImage* m_image;
    // 1 while the worker runs; Cancel clears it to ask the worker to stop.
    std::atomic<uint8_t> m_running;
    // Set to 1 by the worker as its very last touch of the task.
    std::atomic<uint8_t> m_finished;
    CStringList m_files;
    CString m_name;
    BatchWorkerProc m_workerProc;
    BatchStartProc m_onStart;
    BatchFileProgressProc m_onFileProgress;
    BatchFinishProc m_onFinish;
    BatchRowProgressProc m_onRowProgress;

    uint8_t m_byWidth;
    uint8_t m_byHeight;    // stored from the format page; the resize does not read it
    uint8_t m_keepAspect;  // stored from the format page; the resize does not read it
    uint8_t m_resize;
    int32_t m_resampleMode;
    int32_t m_outputType;
    int32_t m_nameMode;     // 0 title, 1 file name, 2 prefix and number, 3 overwrite
    int32_t m_numberWidth;  // 1..20
    int32_t m_jpegQuality;
    int32_t m_formatOptions[4];  // TIFF, GIF, JPEG, PNG
    int32_t m_width;
    int32_t m_height;
    int32_t m_backColor;  // negative keeps the aspect; else fit into the box on this colour
    CString m_outputFolder;
    CString m_prefix;

private:
    CBatchTask(const CBatchTask&) = delete;
    CBatchTask& operator=(const CBatchTask&) = delete;

    static DWORD WINAPI ThreadMain(LPVOID parameter);

    CCriticalSection m_imageLock;
    std::atomic<uint8_t> m_cancelRequested;
    HANDLE m_thread;
    bool m_started;
    std::vector<BatchFailure> m_failures;
};
