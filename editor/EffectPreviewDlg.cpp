/*
 * Runs the live preview behind the effect dialogs. Opening takes a snapshot of the view's picture;
 * typed values and dial moves then end up in m_params, and SendParams copies them to
 * g_effectParams and starts a run in the view. Drags go through a timer so that a run starts only
 * once the dial rests. Code that writes the shared block or restores the snapshot first waits for
 * the current run, and OK, Cancel and Reset also stop the timer before they touch the picture.
 */
#include "editor/EffectPreviewDlg.h"

#include <cstring>

#include "app/FlatSliderCtrl.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectParams.h"
#include "editor/EffectWorker.h"
#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CEffectPreviewDlg, CDialog)

namespace {

// Posted by OnBoxLeft: the box's check waits until the focus has reached
// the control that takes it.
const UINT WM_CHECK_LEFT_BOX = WM_APP + 0x120;

} // namespace

BEGIN_MESSAGE_MAP(CEffectPreviewDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_EFFECT_PREVIEW, OnPreviewClicked)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 0, 0xFFFF, OnBoxLeft)
    ON_MESSAGE(WM_EFFECT_DONE, OnEffectDoneMessage)
    ON_MESSAGE(WM_CHECK_LEFT_BOX, OnCheckLeftBox)
END_MESSAGE_MAP()

CEffectPreviewDlg::CEffectPreviewDlg(UINT templateId, CWnd* parentView)
    : CDialog(templateId, parentView), m_params{}, m_paramTable(nullptr), m_commandId(-1),
      m_previewEnabled(TRUE), m_refreshOnShow(0), m_lastSent{}, m_lastSentTable(nullptr)
{
}

CEffectPreviewDlg::~CEffectPreviewDlg() = default;

// Looks the view up afresh on each call, as its window may be gone while the dialog is open. The
// result can be null, and callers must test it.
CEditImageWnd* CEffectPreviewDlg::View() const
{
    const HWND view = GetEffectView();
    if (view == nullptr || !::IsWindow(view))
        return nullptr;
    return dynamic_cast<CEditImageWnd*>(CWnd::FromHandlePermanent(view));
}

void CEffectPreviewDlg::WaitForPreview()
{
    if (CEditImageWnd* view = View())
        view->WaitForEffect();
}

void CEffectPreviewDlg::RestoreSnapshot(BOOL alsoDisplayed)
{
    if (CEditImageWnd* view = View())
        view->RestoreSnapshot(alsoDisplayed);
}

// The wait comes first because a run still going would write its rows over the restored picture.
void CEffectPreviewDlg::ShowSnapshot()
{
    CEditImageWnd* view = View();
    if (view == nullptr)
        return;
    view->WaitForEffect();
    view->RestoreSnapshot(TRUE);
    view->Invalidate(TRUE);
}

float CEffectPreviewDlg::ChangeStamp()
{
    return static_cast<float>(::GetTickCount());
}

// Puts a dial where the template has a placeholder control. The placeholder gives up its id before
// the dial takes it, so two children never share one, and gets it back if creation fails. The dial
// is placed behind the placeholder before that is destroyed, which keeps its place in the tab
// order.
BOOL CEffectPreviewDlg::CreateDial(CFlatSliderCtrl& dial, int controlId)
{
    const HWND placeholder = ::GetDlgItem(m_hWnd, controlId);
    if (placeholder == nullptr)
        return FALSE;
    RECT rect;
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    const DWORD style = WS_CHILD | WS_VISIBLE | (::GetWindowLongA(placeholder, GWL_STYLE) & WS_TABSTOP);
    ::SetWindowLongPtrA(placeholder, GWLP_ID, 0);
    if (!dial.Create(style, rect, this, static_cast<UINT>(controlId)))
    {
        ::SetWindowLongPtrA(placeholder, GWLP_ID, controlId);
        return FALSE;
    }
    ::SetWindowPos(dial.GetSafeHwnd(), placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(placeholder);
    dial.SetLook(CFlatSliderCtrl::LookDial);
    dial.SetValue(0);
    return TRUE;
}

// Typed values are read first, or the UpdateData(FALSE) below would overwrite them with old
// members. A notice at an unchanged position never reaches DeferRefresh, so a refresh left pending
// by the drag still fires.
void CEffectPreviewDlg::OnDialScrolled(UINT code, CFlatSliderCtrl& dial, int& lastDial, float& angle)
{
    ReadTypedValues();
    const int position = dial.GetValue();
    const bool changed = position != lastDial;
    if (changed)
    {
        FillDialSlots(position);
        lastDial = position;
    }
    angle = DialDegrees(position);
    UpdateData(FALSE);
    if (changed && !DeferRefresh(static_cast<int>(code)))
        SendParams();
}

// Recording the position in lastDial keeps a later scroll notice at the same place from counting
// as a change.
void CEffectPreviewDlg::MoveDialToAngle(CFlatSliderCtrl& dial, int& lastDial, float angle)
{
    lastDial = DialPositionForDegrees(angle);
    dial.SetValue(lastDial);
    dial.Invalidate();
}

// Clears m_params, so a derived dialog must fill in its starting values after calling this.
BOOL CEffectPreviewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::memset(m_params, 0, sizeof(m_params));
    std::memset(m_lastSent, 0, sizeof(m_lastSent));
    m_lastSentTable = nullptr;
    if (CEditImageWnd* view = View())
        view->TakeSnapshot();
    PublishEffectDialog(m_hWnd);
    return TRUE;
}

void CEffectPreviewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EFFECT_PREVIEW, m_previewEnabled);
}

// Goes through the virtual DoDataExchange, so a derived dialog's own fields are read too.
BOOL CEffectPreviewDlg::ReadTypedValues()
{
    return AfxRunDataExchange(
        this, TRUE, [](CWnd* wnd, CDataExchange* pDX) { static_cast<CEffectPreviewDlg*>(wnd)->DoDataExchange(pDX); },
        TRUE);
}

void CEffectPreviewDlg::OnBoxLeft(UINT)
{
    PostMessage(WM_CHECK_LEFT_BOX);
}

// Validation can show a message and pull the focus back, so it is skipped when the focus has left
// the dialog or sits on Cancel or Reset; a bad value must not block those two.
LRESULT CEffectPreviewDlg::OnCheckLeftBox(WPARAM, LPARAM)
{
    const HWND focus = ::GetFocus();
    if (focus == nullptr || !::IsChild(m_hWnd, focus) || !IsWindowVisible())
        return 0;
    const int id = ::GetDlgCtrlID(focus);
    if (id == IDCANCEL || id == IDC_EFFECT_RESET)
        return 0;
    UpdateData(TRUE);
    return 0;
}

void CEffectPreviewDlg::SendParams()
{
    if (!ReadTypedValues())
        return;
    if (!m_previewEnabled)
        return;
    CEditImageWnd* view = View();
    if (view == nullptr)
        return;
    // The table is compared by address: one refilled in place is noticed only if a slot changes
    // too. Zeroed records also stand for nothing sent, so an all-zero block without a table starts
    // no run.
    if (std::memcmp(m_params, m_lastSent, sizeof(m_params)) == 0 && m_paramTable == m_lastSentTable)
        return;
    view->WaitForEffect();
    // The worker copied the block when the stopped run started; it is free
    // to change now.
    std::memcpy(g_effectParams.slot, m_params, sizeof(m_params));
    g_effectParams.levels = m_paramTable;
    std::memcpy(m_lastSent, m_params, sizeof(m_params));
    m_lastSentTable = m_paramTable;
    view->StartEffect(static_cast<UINT>(m_commandId), FALSE, TRUE);
}

// Returns true when the caller must not send now. Each tracking notice restarts the delay, so the
// refresh comes after the last one; any other code cancels what was pending.
bool CEffectPreviewDlg::DeferRefresh(int scrollCode)
{
    KillTimer(kRefreshTimer);
    PublishEffectRefreshDue(false);
    if (scrollCode != SB_THUMBTRACK)
        return false;
    SetTimer(kRefreshTimer, kRefreshDelay);
    PublishEffectRefreshDue(true);
    return true;
}

void CEffectPreviewDlg::OnEffectDone()
{
}

void CEffectPreviewDlg::OnReset()
{
}

void CEffectPreviewDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRefreshTimer)
    {
        KillTimer(kRefreshTimer);
        CountEffectRefresh();
        SendParams();
        // Cleared only after SendParams, so the refresh counts as due until its run has been
        // started.
        PublishEffectRefreshDue(false);
    }
    CDialog::OnTimer(nIDEvent);
}

void CEffectPreviewDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (m_refreshOnShow)
    {
        m_refreshOnShow = 0;
        // The tracking code is passed only to take the delayed path.
        DeferRefresh(SB_THUMBTRACK);
    }
}

void CEffectPreviewDlg::OnPreviewClicked()
{
    ReadTypedValues();
    if (m_previewEnabled)
    {
        // Switching the preview off put the snapshot back, so the last values must be forgotten or
        // SendParams would skip them as already sent.
        std::memset(m_lastSent, 0, sizeof(m_lastSent));
        m_lastSentTable = nullptr;
        SendParams();
        return;
    }
    ShowSnapshot();
}

BOOL CEffectPreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_EFFECT_RESET && HIWORD(wParam) == BN_CLICKED)
    {
        KillTimer(kRefreshTimer);
        // The snapshot is back before OnReset, so a run started from there begins with the
        // restored picture.
        ShowSnapshot();
        OnReset();
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CEffectPreviewDlg::OnEffectDoneMessage(WPARAM wParam, LPARAM)
{
    if (wParam == 100)
        OnEffectDone();
    return 0;
}

// Restores the working copy only after the wait, since a preview still running is using it.
void CEffectPreviewDlg::OnOK()
{
    KillTimer(kRefreshTimer);
    WaitForPreview();
    // The view keeps showing the last preview; the final run starts from
    // the snapshot again.
    RestoreSnapshot(FALSE);
    CDialog::OnOK();
}

void CEffectPreviewDlg::OnCancel()
{
    KillTimer(kRefreshTimer);
    CEditImageWnd* view = View();
    if (view != nullptr)
    {
        view->WaitForEffect();
        view->RestoreSnapshot(TRUE);
        // Ends the progress display as after a finished run and repaints.
        view->SendMessage(WM_EFFECT_PROGRESS, 100, 100);
    }
    EndDialog(IDCANCEL);
}

void CEffectPreviewDlg::OnDestroy()
{
    KillTimer(kRefreshTimer);
    PublishEffectRefreshDue(false);
    // Withdraws the published handle only if it is still this dialog's, leaving one published
    // since by another dialog.
    if (GetEffectDialog() == m_hWnd)
        PublishEffectDialog(nullptr);
    CDialog::OnDestroy();
}
