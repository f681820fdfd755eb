/*
 * Serves several effect commands with one trackbar whose position goes to slot 0 times ten. The
 * constructor stores the command id and title first, because OnInitDialog picks the start position
 * and caption from them. After that OnHScroll ignores a position equal to the last one and sends
 * or defers the rest.
 */
#include "editor/SimpleEffectDlg.h"

#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CSimpleEffectDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CSimpleEffectDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CSimpleEffectDlg::CSimpleEffectDlg(CWnd* parentView)
    : CSimpleEffectDlg(nullptr, ID_EFFECT_NOISE, parentView)
{
}

CSimpleEffectDlg::CSimpleEffectDlg(LPCSTR title, int32_t commandId, CWnd* parentView)
    : CEffectPreviewDlg(IDD_SIMPLE_EFFECT, parentView), m_lastValue(0), m_title(title != nullptr ? title : "")
{
    m_commandId = commandId;
}

void CSimpleEffectDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EFFECT_VALUE, m_slider);
}

BOOL CSimpleEffectDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    // An empty title, which is also what a null one becomes, leaves the template's caption.
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    m_slider.SetRange(0, 100, TRUE);
    if (m_commandId == ID_EFFECT_THRESHOLD || m_commandId == ID_EFFECT_SWIRL)
    {
        m_refreshOnShow = 1;
        m_slider.SetPos(50);
        // The dialog reacts to the next position that differs from the one
        // shown, so a move back to 0 is not lost.
        m_lastValue = 50;
        m_params[0] = 500.0f;
    }
    return TRUE;
}

void CSimpleEffectDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr || bar->GetSafeHwnd() != m_slider.GetSafeHwnd())
        return;
    // Read from the control, since the position argument of the message is filled in only for
    // thumb codes.
    const int position = m_slider.GetPos();
    if (position == m_lastValue)
        return;
    m_lastValue = position;
    m_params[0] = static_cast<float>(position) * 10.0f;
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CSimpleEffectDlg::OnReset()
{
    m_params[0] = 0.0f;
    m_lastValue = 0;
    m_slider.SetPos(0);
}
