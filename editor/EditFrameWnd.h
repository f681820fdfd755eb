// CEditFrameWnd: the editor's top-level frame, loaded from resource 156. It
// keeps the image files of one folder with the position of the current one
// and shows the current file's path in its title. While it exists its
// window handle is published in SharedInstanceData, so that a second start
// of the program on a file hands the file over (WM_COPYDATA, see
// app/HandOff.h) instead of opening another editor. The image view, tools
// and commands of the editor are not part of it yet.
#pragma once

#include <windows.h>
#include <vector>
#include "app/ThumbnailItem.h"
#include "framework/String.h"
#include "ui/frame/FrameWnd.h"

class CEditFrameWnd : public CUIFrameWnd
{
    DECLARE_DYNCREATE(CEditFrameWnd)
public:
    CEditFrameWnd();
    ~CEditFrameWnd() override;

    // Replaces the list by items whose paths are given (the frame owns
    // them) and makes index current when it lies inside the list, else 0.
    void SetFileList(const std::vector<CString>& paths, int index);
    // Deletes every item and sets the index to 0.
    void ClearFileList();
    int GetCurrentIndex() const { return m_currentIndex; }
    // Makes index current when it lies in the list; the title follows.
    void GoToImage(int index);
    // The path of the current item; empty without one.
    CString CurrentPath() const;

    // A file handed over by another process: the list becomes the image
    // files of its folder with the file current, and the frame comes to
    // the front.
    void ShowHandedFile(const CString& path);

    std::vector<ThumbnailItem*> m_fileList;
    int m_currentIndex;
    // On close, hand the main-window role back to m_previousMainWnd.
    BOOL m_returnToPrevious;
    CWnd* m_previousMainWnd;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
    afx_msg void OnFileClose();

private:
    void UpdateTitle();
};
