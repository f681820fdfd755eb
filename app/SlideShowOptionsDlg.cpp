#include "app/SlideShowOptionsDlg.h"

#include "app/EnvManager.h"
#include "app/ShellIntegration.h"
#include "app/SlideShowTransitions.h"
#include "app/ViewerApp.h"
#include "res/slideprops_ids.h"

IMPLEMENT_DYNAMIC(CSlideShowOptionsDlg, CDialog)

BEGIN_MESSAGE_MAP(CSlideShowOptionsDlg, CDialog)
    ON_BN_CLICKED(IDC_SLIDE_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_SLIDE_HELP, OnHelp)
END_MESSAGE_MAP()

CSlideShowOptionsDlg::CSlideShowOptionsDlg(CWnd* pParent)
    : CDialog(IDD_SLIDE_SHOW_OPTIONS, pParent), m_delay(0), m_transitions(0), m_repeat(0)
{
}

void CSlideShowOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLIDE_DELAY, m_delayEdit);
    DDX_Control(pDX, IDC_SLIDE_DELAY_SPIN, m_delaySpin);
    DDX_Control(pDX, IDC_SLIDE_BACK_COLOR, m_colorButton);
    DDX_Check(pDX, IDC_SLIDE_TRANSITIONS, m_transitions);
    DDX_Check(pDX, IDC_SLIDE_REPEAT, m_repeat);
    DDX_Text(pDX, IDC_SLIDE_DELAY, m_delay);
    DDV_MinMaxInt(pDX, m_delay, 0, kMaxDelay);
}

BOOL CSlideShowOptionsDlg::OnInitDialog()
{
    const CEnvManager& settings = AppSettings();
    m_transitions = settings.m_slideTransitions ? 1 : 0;
    m_repeat = settings.m_slideRepeat ? 1 : 0;
    m_delay = settings.m_slideDelay;
    CDialog::OnInitDialog();
    m_colorButton.ShowDefaultColorEntry("Default", RGB(0, 0, 0), FALSE);
    // TRUE: "More..." opens the Colors dialog.
    m_colorButton.ShowMoreColorsEntry("More...", TRUE, FALSE);
    m_colorButton.m_columns = 10;
    m_colorButton.ApplyColor(SlideBackColor(settings.m_slideBackColor));
    m_delaySpin.SetRange32(0, kMaxDelay);
    return TRUE;
}

BOOL CSlideShowOptionsDlg::StoreSettings()
{
    if (!UpdateData(TRUE))
        return FALSE;
    CEnvManager& settings = AppSettings();
    settings.m_slideTransitions = m_transitions;
    settings.m_slideRepeat = m_repeat;
    // The button holds -1 after its "Default" entry: keep the entry's colour.
    settings.m_slideBackColor = SlideBackColor(m_colorButton.GetColor());
    settings.m_slideDelay = m_delay;
    return TRUE;
}

void CSlideShowOptionsDlg::OnOK()
{
    if (StoreSettings())
        EndDialog(IDOK);
}

void CSlideShowOptionsDlg::OnPlay()
{
    if (StoreSettings())
        EndDialog(kPlayResult);
}

void CSlideShowOptionsDlg::OnHelp()
{
    ShowHelpPage(m_hWnd);
}
