// The first page of the frame-extraction wizard: one 160 x 160 thumbnail
// per frame of the source file, each with a check box, made by a thread of
// its own; the checked frames become the frame list of the page's
// CExtractFramesTask, which the page creates and makes current.
#pragma once

// The standard library's min and max, not windows.h's macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"

class CAppImage;
class CExtractFramesTask;

// Sent by the thumbnail thread to the page: wParam the frame's 0-based
// number, lParam the frame's thumbnail bitmap (null when the frame could
// not be decoded). The page takes the bitmap over.
#define WM_EXTRACT_FRAME_READY (WM_APP + 0x2E1)

class CExtractPage : public CUIPropertyPage
{
public:
    static const int kThumbSize = 160;
    static const UINT_PTR kStartTimer = 801;

    CExtractPage();
    ~CExtractPage() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnPageActivated() override;
    LRESULT OnWizardNext() override;

    // Next: the checked frames into the task; -1 keeps the page.
    LRESULT CollectFrames();
    // Stops the thumbnail thread and waits for it, dispatching messages.
    void StopThumbnails();
    bool ThumbnailsFinished() const { return m_finished.load() != 0; }

    CProgressCtrl m_progress;
    CListCtrl m_list;
    CString m_framesText;
    CString m_rangeText;
    // The multi-frame file; the launcher sets it before the wizard runs.
    CString m_sourcePath;
    CImageList m_images;
    std::atomic<uint8_t> m_running;
    std::atomic<uint8_t> m_finished;
    HWND m_sheetWnd;
    // Test seam, empty in the program: the thumbnail thread calls it as
    // frame `number` begins, once a stop can reach `image` and before that
    // image is decoded, so that a test can hold the thread there.
    std::function<void(int32_t number, const CAppImage& image)> m_beforeThumbnail;

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnAllFrames();
    afx_msg void OnListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnListDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnFrameReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI ThumbnailThread(LPVOID parameter);
    void RunThumbnails();
    void SetCheck(int item, bool checked);
    bool GetCheck(int item) const;

    CExtractFramesTask* m_task;
    HANDLE m_thread;
    // The image the thread is decoding, so that a stop can abort it.
    CRITICAL_SECTION m_imageLock;
    CAppImage* m_image;
};
