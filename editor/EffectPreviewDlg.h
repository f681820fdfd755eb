// CEffectPreviewDlg: the base of the editor's modal effect and adjustment
// dialogs. It holds up to six parameter slots for one editor command and
// previews the command live in the editor view itself: when the slots
// change it copies them into the process-wide EffectParams and has the view
// run the command again on its effect worker, always from the snapshot the
// view took when the dialog opened. A change reported while a thumb or a
// dial is dragged (or while a box is typed in) waits for timer 800, so a
// drag previews once, 500 ms after its last movement.
//
// Cancel shows the snapshot again; OK leaves the view showing the last
// preview with its working copy back at the snapshot, and the command
// handler that opened the dialog starts the final run with m_params.
//
// The view is found through its published handle (GetEffectView); with no
// view the dialog still opens and closes but previews nothing. While the
// dialog is open its handle is published (PublishEffectDialog) so that the
// view can send it WM_EFFECT_DONE; it is withdrawn when the window goes.
#pragma once

#include "framework/Dialog.h"

class CEditImageWnd;
class CFlatSliderCtrl;
struct LevelsTable;

class CEffectPreviewDlg : public CDialog
{
    DECLARE_DYNAMIC(CEffectPreviewDlg)
public:
    // The deferred preview.
    enum { kRefreshTimer = 800, kRefreshDelay = 500 };

    CEffectPreviewDlg(UINT templateId, CWnd* parentView);
    ~CEffectPreviewDlg() override;

    // Previews the current slots when they differ (bit for bit) from the
    // last ones sent: reads the controls first (ReadTypedValues; a box that
    // does not hold a value stops it),
    // does nothing with Preview clear or without a view, else stops a
    // running preview and starts the new one.
    void SendParams();

    // Kills timer 800; for SB_THUMBTRACK sets it again (500 ms) and
    // answers true: the change is previewed later. Otherwise false.
    virtual bool DeferRefresh(int scrollCode);
    // A run of the view has ended (WM_EFFECT_DONE with 100).
    virtual void OnEffectDone();
    // Puts the subclass's controls and slots back to their defaults.
    virtual void OnReset();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The slots P0 to P5 (single-precision floats unless the subclass says
    // otherwise), copied into EffectParams by a preview and, after IDOK, by
    // the command handler.
    float m_params[6];
    // A levels table travels beside the slots (a float cannot carry an
    // address); null for every other command.
    LevelsTable* m_paramTable;
    // The command previewed and applied; -1 in the base.
    int32_t m_commandId;
    // Check box 1136.
    BOOL m_previewEnabled;
    // Set by subclasses that preview their starting values 500 ms after
    // the dialog is first shown.
    uint8_t m_refreshOnShow;
    // The slots of the last preview started.
    float m_lastSent[6];
    LevelsTable* m_lastSentTable;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Reads the controls as UpdateData(TRUE) does, for the handlers that
    // follow the typing: a box that does not hold a value yet (emptied, a
    // lone "-") fails the read without a message and without taking the
    // focus, for the user is still typing. The check that tells the user
    // runs when the box is left (OnBoxLeft) and at OK.
    BOOL ReadTypedValues();

    // The live editor view, or null.
    CEditImageWnd* View() const;
    // Stops a running preview and waits for the worker; nothing without a
    // view.
    void WaitForPreview();
    // Puts the snapshot back into the view's working copy, and into what it
    // shows when alsoDisplayed; nothing without a view.
    void RestoreSnapshot(BOOL alsoDisplayed);
    // Shows the snapshot again and repaints the whole view.
    void ShowSnapshot();
    // GetTickCount as a float: written into a slot the command does not
    // read, it forces the next preview.
    static float ChangeStamp();
    // Puts an angle dial where the template has its placeholder (a static
    // control of that id), with the same id, rectangle and tab place, at
    // position 0. FALSE when the placeholder is missing.
    BOOL CreateDial(CFlatSliderCtrl& dial, int controlId);
    // WM_HSCROLL from an angle dial: reads the controls; when the dial
    // stands elsewhere than lastDial, FillDialSlots(position) sets the slots
    // and lastDial follows. The angle box shows the dial's degrees, and a
    // change is previewed now or, while the dial is dragged, later.
    void OnDialScrolled(UINT code, CFlatSliderCtrl& dial, int& lastDial, float& angle);
    // The slots for a new dial position; dialogs with a dial override it.
    virtual void FillDialSlots(int) {}
    // A typed angle moves the dial. The last position follows it, so that
    // dragging the dial back to where it stood before the typing counts as
    // a change.
    void MoveDialToAngle(CFlatSliderCtrl& dial, int& lastDial, float angle);

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnPreviewClicked();
    // An edit box lost the focus: once the focus has settled, the boxes are
    // checked with the framework's messages, unless the focus went out of
    // the dialog or to Cancel or Reset, which need no valid value.
    afx_msg void OnBoxLeft(UINT id);
    afx_msg LRESULT OnCheckLeftBox(WPARAM, LPARAM);
    afx_msg LRESULT OnEffectDoneMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
