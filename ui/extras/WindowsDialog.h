// CUIWindowsDialog: the modal "Windows" dialog (template 16927) of the
// multiple-document frame. It lists the frame's document windows
// (CUIMDIChildWnd children of the MDI client, in Z order, each drawn with its
// class small icon) and acts on a multiple selection: activate, save, close,
// cascade, tile, minimise, and help, which goes to the main window as the
// registered message "WINDOW_HELP".
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Dialog.h"

// "WINDOW_HELP", registered at start-up: wParam 0, lParam the dialog object.
extern const UINT UIM_WINDOW_HELP;

// What the button states depend on, for one selected window.
struct WindowsDialogSelection
{
    BOOL canClose;          // not in the cannot-close list
    BOOL excludedFromSave;  // the child asked to be left out of saving
};

struct WindowsDialogButtons
{
    BOOL activate;
    BOOL save;
    BOOL close;
    BOOL cascade;  // and both tile buttons
    BOOL minimize;
};

// The button states for the selected windows in list order. Save looks at
// the whole selection; Close goes off at the first window that cannot close.
// allMinimizable: every listed window has a system menu.
WindowsDialogButtons ComputeWindowsDialogButtons(const std::vector<WindowsDialogSelection>& selected,
                                                 BOOL allMinimizable);

class CUIWindowsDialog : public CDialog
{
    DECLARE_DYNAMIC(CUIWindowsDialog)
public:
    // mdiClient: the MDI client window of the frame whose documents are listed.
    explicit CUIWindowsDialog(HWND mdiClient, CWnd* pParentWnd = nullptr);
    ~CUIWindowsDialog() override;

    // Runs with the toolkit's module as the resource handle (the template
    // lives there).
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // The listed windows' handles in list order, and the selected ones.
    std::vector<HWND> GetListedWindows() const;
    std::vector<HWND> GetSelectedWindows() const;
    BOOL AllMinimizable() const { return m_allMinimizable; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg LRESULT OnHelpMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Fills the list from the MDI client's document children.
    void FillWindowList();
    // Selects only the MDI client's active child.
    void SelectActiveWindow();
    void UpdateButtons();
    // Refill, reselect, update: after every action that keeps the dialog open.
    void Refresh();

    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    // WM_MDICASCADE, or WM_MDITILE with MDITILE_HORIZONTAL or MDITILE_VERTICAL.
    void ArrangeWindows(UINT message, WPARAM how);
    void OnMinimize();
    void OnHelp();

    BOOL CannotClose(HWND wnd) const;
    BOOL ExcludedFromSave(HWND wnd) const;

    CListBox m_wndList;
    HWND m_hWndMDIClient;
    BOOL m_allMinimizable;
    std::vector<HWND> m_cannotClose;
    std::vector<HWND> m_excludedFromSave;
};
