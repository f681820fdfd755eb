// CMainFrame: the browser's top-level frame, loaded from resource 128: menu
// bar, standard toolbar, status bar, the Browse, Preview and Image Basket
// docking panes and the folder browser window as client. Every command goes
// to the client first, so its handlers win for ids both know. The frame
// owns the look of the user interface ("ApplicationLook"), the Back /
// Forward / Up history and the "&Toolbars" submenu. Its toolkit state (bars,
// panes, docking layout) is loaded under the registry base "Browser" after
// creation and saved when it closes.
//
// User-interface thread only.
#pragma once

#include <windows.h>
#include "app/TwainClient.h"
#include "framework/Collections.h"
#include "framework/String.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "app/BasketPane.h"
#include "app/BrowserWnd.h"
#include "app/BrowsePane.h"
#include "app/PreviewPane.h"

// The folder history: previous selections (Back) and the ones left by Back
// (Forward), newest at the tail. They live for the process.
extern CStringList BackHistory;
extern CStringList ForwardHistory;

class CMainFrame : public CUIFrameWnd, public CTwainClient, public CBrowserHost
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Window ids of the frame's bars and client.
    enum {
        MenuBarId = 0xE806,
        StatusBarId = 0xE801,
        ToolBarId = 0xE800,
        ClientId = 0xE900,
    };
    // Status bar panes, in order of their indicators.
    enum { StatusPaneCount = 8 };

    CMainFrame();
    ~CMainFrame() override;

    // Called once by start-up. A folder given is selected; without one, or
    // when the Browse pane cannot select it, the frame starts in the last
    // visited folder or the configured start folder, falling back to My
    // Pictures (see the settings record).
    void SelectStartFolder(LPCSTR folder);
    // Called by start-up before the frame is loaded, with the folder it
    // then passes to SelectStartFolder: the folder that will be shown is
    // listed on a thread of its own while the frame is being made.
    void ListStartFolderAhead(LPCSTR folder);
    // Selects the folder in the Browse pane (record: the current folder
    // enters the Back history); TRUE when it is selected.
    BOOL SelectFolder(LPCSTR folder, BOOL record = FALSE);
    // The folder shown now; the title reads "Orvane - <folder>".
    const CString& GetSelectedFolder() const { return m_folder; }
    // The Browse pane tells the frame about each new selection.
    void OnFolderSelected(LPCSTR folder);

    // One of the looks 32833-32837; stored as "ApplicationLook".
    void ApplyLook(UINT lookId);
    UINT GetLookId() const { return m_lookId; }

    CUIMenuBar& GetMenuBar() { return m_menuBar; }
    CUIToolBar& GetToolBar() { return m_toolBar; }
    CUIStatusBar& GetStatusBar() { return m_statusBar; }
    CBrowsePane& GetBrowsePane() { return m_browsePane; }
    CPreviewPane& GetPreviewPane() { return m_previewPane; }
    CBasketPane& GetBasketPane() { return m_basketPane; }
    CBrowserWnd& GetBrowserWindow() { return m_browser; }

    // ---- What the browser window asks of its host ----
    BOOL ShowPreview(LPCSTR path) override;
    void SetStatusText(int pane, LPCSTR text) override;
    void SaveFrameState() override;
    void HideBrowserFrame() override;
    void CollapseBrowseSelection() override;
    void RelistBrowseFolder(LPCSTR folder) override;

    // ---- Replaced operations ----
    // The client's routing first, then the toolkit frame's.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // The TWAIN source sees every message first while it is enabled. F5,
    // wherever the focus is in the frame, reads the shown folder again.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The "&Toolbars" placeholder popup is rebuilt from menu 131.
    BOOL OnShowPopupMenu(CUIPopupMenu* popup) override;
    // An acquired image is saved under a name the user picks.
    void OnImageReceived(HANDLE hDib, const TW_IMAGEINFO& info) override;

protected:
    DECLARE_MESSAGE_MAP()
    // Adds WS_CLIPCHILDREN: bars, panes and the browser window cover the
    // whole client, and the frame's own painting must not wipe them.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnShowWindow(BOOL show, UINT status);

    // Folder history
    afx_msg void OnGoBack();
    afx_msg void OnGoForward();
    // Goes to the newest folder of one history list, recording the folder
    // left in the other.
    void StepThroughHistory(CStringList& from, CStringList& to);
    afx_msg void OnGoUp();
    afx_msg void OnUpdateGoBack(CCmdUI* cmdUI);
    afx_msg void OnUpdateGoForward(CCmdUI* cmdUI);
    afx_msg void OnUpdateGoUp(CCmdUI* cmdUI);
    // Scanning
    afx_msg void OnAcquire();
    afx_msg void OnUpdateAcquire(CCmdUI* cmdUI);
    afx_msg void OnNothing();
    afx_msg void OnOptions();
    afx_msg void OnFileAssociation();
    afx_msg void OnUpdateOptions(CCmdUI* cmdUI);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* cmdUI);
    // Commands whose service is not in the program yet.
    // Bars and panes
    afx_msg BOOL OnToggleBar(UINT id);
    afx_msg void OnUpdateToggleBar(CCmdUI* cmdUI);
    // Looks
    afx_msg void OnLook(UINT id);
    afx_msg void OnUpdateLook(CCmdUI* cmdUI);

    LRESULT OnToolbarPopupMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolbarReset(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateImageFile(WPARAM wParam, LPARAM lParam);

private:
    BOOL CreateBars();
    BOOL CreatePanes();
    CUIBaseControlBar* BarForCommand(UINT id);
    void UpdateTitle();
    // The start folder when none is given (see SelectStartFolder).
    CString ChosenStartFolder() const;

    CUIMenuBar m_menuBar;
    CUIStatusBar m_statusBar;
    CUIToolBar m_toolBar;
    CBrowsePane m_browsePane;
    CBasketPane m_basketPane;
    CBrowserWnd m_browser;
    CPreviewPane m_previewPane;
    CSize m_buttonSize;
    CSize m_imageSize;
    UINT m_lookId;
    CString m_folder;
    CImageList m_paneIcons;
};

// The frame's look ids.
enum { kLookFirst = 32833, kLookLast = 32837, kDefaultLook = 32835 };

// The folder start-up selects when the command line names none: the last
// visited one (when it still exists, else My Pictures) or, when the
// settings ask for a fixed start folder, that folder when it exists (else
// the last visited one).
CString ChooseStartFolder(BOOL startInLastFolder, const CString& startFolder, const CString& lastFolder,
                          const CString& pictures, BOOL (*isFolder)(LPCSTR));

// The part of the path a title shows: the whole path, or its last name.
CString FolderTitleText(const CString& folder, BOOL fullPath);
