// CEditFrameWnd: the editor's top-level frame, loaded from resource 156.
// Its client is the image view (child 0xE900); around it the menu bar, the
// toolbar with the Auto Play drop-down and the zoom box, and the status bar
// whose panes the view fills. It keeps the image files of one folder with
// the position of the shown one, steps through them (by command, wheel or
// auto-play), has its own full-screen mode, and on closing either hands the
// main-window role back to the browser it came from or ends the process.
//
// While it exists its window handle is published in SharedInstanceData, so
// that a second start of the program on a file hands the file over
// (WM_COPYDATA, see app/HandOff.h) instead of opening another editor.
//
// Its toolkit state (bars, placement) is stored under the registry base
// "Editor"; the base is switched to "Browser" only after that state is
// written.
//
// User-interface thread only.
#pragma once

#include <windows.h>
#include <vector>
#include "app/CommandLine.h"
#include "app/ThumbnailItem.h"
#include "editor/EditImageWnd.h"
#include "framework/String.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"

class CEditFrameWnd : public CUIFrameWnd
{
    DECLARE_DYNCREATE(CEditFrameWnd)
public:
    // Window ids of the bars and the view.
    enum { MenuBarId = 116, ToolBarId = 115, StatusBarId = 0xE801, ViewId = 0xE900 };
    // Status bar panes, in order of the indicators.
    enum { StatusPaneCount = 10, ProgressPane = 5 };
    // The auto-play timer.
    enum { AutoPlayTimer = 101 };

    CEditFrameWnd();
    ~CEditFrameWnd() override;

    // ---- The file list ----
    // Replaces the list by items whose paths are given (the frame owns
    // them) and makes index current when it lies inside the list, else 0.
    // Opens nothing: the creators call it before the frame is loaded.
    void SetFileList(const std::vector<CString>& paths, int index);
    // Deletes every item and sets the index to 0.
    void ClearFileList();
    int GetCurrentIndex() const { return m_currentIndex; }
    // Makes index current and opens it in the view; when the open fails
    // (its reason in a message box) or the save question is cancelled the
    // previous index stays. Pane 1 follows. FALSE when the index lies
    // outside the list or the open failed.
    BOOL GoToImage(int index);
    // The path of the current item; empty without one.
    CString CurrentPath() const;
    // Pane 1 shows the current position in the list as it is now.
    void ShowPositionPane();

    // A file handed over by another process: the view opens it first (with
    // its save question); only when that succeeds does the list become the
    // image files of its folder (the file alone when the folder listing
    // lacks it) with the file current. A minimised frame is restored and
    // brought to the top either way. FALSE when nothing changed.
    BOOL ShowHandedFile(const CString& path);

    // ---- Status bar ----
    void SetStatusText(int pane, LPCSTR text);
    // Turns the pane into a progress bar (maximum 100) unless it shows one,
    // then sets its value.
    void SetStatusProgress(int pane, int percent);
    // Pane 5 becomes a progress bar of maximum 100 (show) or text again.
    void ShowProgressPane(BOOL show);
    BOOL IsProgressShown() const { return m_progressShown; }
    // The text a pane shows now ("" for a pane that does not exist).
    CString GetStatusText(int pane) const;

    // Selects a row of the zoom box on the toolbar, with notification.
    void SelectZoomBoxItem(int row);

    BOOL IsFullScreen() const { return m_fullScreen; }
    BOOL IsAutoPlaying() const { return m_autoPlay; }
    // The full-screen switch of the View menu (Ctrl+F); Escape leaves.
    void ToggleFullScreen();

    CEditImageWnd& GetView() { return m_view; }
    CUIMenuBar& GetMenuBar() { return m_menuBar; }
    CUIToolBar& GetToolBar() { return m_toolBar; }
    CUIStatusBar& GetStatusBar() { return m_statusBar; }

    // ---- Replaced operations ----
    // The view's routing first, then the toolkit frame's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Read and written by the view's file commands, start-up and the
    // browser's View/Edit.
    std::vector<ThumbnailItem*> m_fileList;
    int m_currentIndex;
    // On close, hand the main-window role back to m_previousMainWnd.
    BOOL m_returnToPrevious;
    CWnd* m_previousMainWnd;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
    afx_msg LRESULT OnShowOpenFailure(WPARAM, LPARAM);

    // Navigation through the list
    afx_msg void OnNextImage();
    afx_msg void OnPreviousImage();
    afx_msg void OnFirstImage();
    afx_msg void OnLastImage();
    afx_msg void OnUpdateNextImage(CCmdUI* cmdUI);
    afx_msg void OnUpdatePreviousImage(CCmdUI* cmdUI);
    afx_msg void OnUpdateFirstImage(CCmdUI* cmdUI);
    afx_msg void OnUpdateLastImage(CCmdUI* cmdUI);
    afx_msg void OnAutoPlay();
    afx_msg void OnUpdateAutoPlay(CCmdUI* cmdUI);
    afx_msg void OnFullScreen();
    afx_msg void OnUpdateFullScreen(CCmdUI* cmdUI);
    afx_msg void OnToggleToolbar();
    afx_msg void OnUpdateToggleToolbar(CCmdUI* cmdUI);
    // The options sheet, enabled while it has pages.
    afx_msg void OnOptions();
    afx_msg void OnFileAssociation();
    afx_msg void OnUpdateOptions(CCmdUI* cmdUI);
    // Property: the Properties dialog of the shown file, read afresh.
    afx_msg void OnProperty();
    afx_msg void OnUpdateProperty(CCmdUI* cmdUI);

    LRESULT OnToolbarReset(WPARAM wParam, LPARAM lParam);

private:
    BOOL CreateBars();
    // Opens the list item at index (no guard on the auto-play state),
    // telling nothing of a failure; the index moves only when it opened.
    CEditImageWnd::OpenOutcome TryListItem(int index);
    // TryListItem with a failure's reason in a message box.
    BOOL OpenListItem(int index);
    // Opens the first item from index `from` on, in the direction of step
    // (+1 or -1), that opens, passing over files that do not; the message
    // pane names what was passed over, or that nothing in that direction
    // opens (the shown image and index then stay). FALSE when nothing
    // opened or the save question was cancelled.
    BOOL StepToOpenableImage(int from, int step);
    void StartAutoPlayTimer();
    void LeaveFullScreen();
    // The three bars shown or hidden, for full screen.
    void ShowFrameBars(BOOL show);

    BOOL m_progressShown;
    BOOL m_autoPlay;
    BOOL m_fullScreen;
    WINDOWPLACEMENT m_savedPlacement;
    RECT m_fullScreenRect;
    CEditImageWnd m_view;
    CUIMenuBar m_menuBar;
    CUIToolBar m_toolBar;
    CUIStatusBar m_statusBar;
};

// The position text of pane 1: "i/n" with the 1-based index; "" for an
// empty list.
CString PositionPaneText(int index, int count);

// The message pane's texts of stepping: `passed` files that did not open
// were passed over before an image opened, or none in the direction opens;
// the last file passed over is named with the reason it did not open.
CString PassedOverText(int passed, LPCSTR lastName, LPCSTR reason);
CString NothingOpensText(BOOL forward, LPCSTR lastName, LPCSTR reason);

// The list an editor shows for a file handed to it: the image files of the
// file's folder (see ListImageFiles) with *current the file's position; the
// file alone (index 0) when the listing does not hold it.
std::vector<CString> HandedFileList(const CString& path, CFileProbe& files, int* current);
