/*
 * Edits four viewer settings, three of them held in members and the colour held by its button.
 * OnInitDialog loads the settings, lets the base class attach the controls, then configures them.
 * On the way back DoDataExchange parses and checks the interval itself, and OnOK writes the
 * settings only when that exchange succeeds.
 */
#include "app/OptionViewerPage.h"

#include <cerrno>
#include <cstdlib>

#include "app/EnvManager.h"
#include "app/OptionSettings.h"
#include "app/ViewerApp.h"
#include "res/options_ids.h"

IMPLEMENT_DYNCREATE(COptionViewerPage, CPropertyPage)

COptionViewerPage::COptionViewerPage()
    : CPropertyPage(IDD_OPTION_VIEWER), m_autoPlayDelay(0), m_showProgress(0), m_escapeCloses(0)
{
}

COptionViewerPage::~COptionViewerPage() {}

void COptionViewerPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_INTERVAL_SPIN, m_intervalSpin);
    DDX_Control(pDX, IDC_OPT_INTERVAL, m_intervalEdit);
    DDX_Control(pDX, IDC_OPT_BACK_COLOR, m_colorButton);
    DDX_Check(pDX, IDC_OPT_SHOW_PROGRESS, m_showProgress);
    DDX_Check(pDX, IDC_OPT_ESCAPE_CLOSES, m_escapeCloses);
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_OPT_INTERVAL, m_autoPlayDelay);
        return;
    }
    // One answer for every refused text, a number too large for any integer
    // as much as one past the range: what the field holds, and its unit.
    const HWND edit = pDX->PrepareEditCtrl(IDC_OPT_INTERVAL);
    char text[32] = "";
    ::GetWindowTextA(edit, text, sizeof text);
    char* end = nullptr;
    errno = 0;
    // strtoll stops at the first character that is no digit and sets errno when the number
    // overflows. "12 " passes once the blank is skipped, while "12s" leaves end on the "s" and is
    // refused.
    const long long seconds = strtoll(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    // The length test catches text cut off by the buffer: with 32 bytes, at most 30 characters are
    // accepted.
    const bool whole = end != text && end != nullptr && *end == '\0' && errno == 0 &&
                       ::GetWindowTextLengthA(edit) < (int)sizeof text - 1;
    if (!whole || seconds < kMinAutoPlayDelay || seconds > kMaxAutoPlayDelay) {
        CString prompt;
        prompt.Format("The auto-play interval is a whole number of seconds from %d to %d (0 shows the next picture "
                      "at once).",
                      kMinAutoPlayDelay, kMaxAutoPlayDelay);
        pDX->Refuse(prompt);
    }
    m_autoPlayDelay = (int)seconds;
}

BOOL COptionViewerPage::OnInitDialog()
{
    const ViewerOptions options = ReadViewerOptions(AppSettings());
    m_showProgress = options.showProgress != 0;
    m_escapeCloses = options.escapeCloses != 0;
    m_autoPlayDelay = options.autoPlayDelay;
    // The members must be set before this call and the controls used after it, because its data
    // exchange both shows the values and attaches the control objects.
    CPropertyPage::OnInitDialog();
    m_colorButton.ShowDefaultColorEntry("Default", kDefaultViewBackColor, FALSE);
    // "More..." opens the toolkit's Colors dialog.
    m_colorButton.ShowMoreColorsEntry("More...", TRUE, FALSE);
    m_colorButton.m_columns = 10;
    m_colorButton.ApplyColor(options.backColor);
    // The arrows stay inside what OK accepts.
    m_intervalSpin.SetRange(static_cast<short>(kMinAutoPlayDelay), static_cast<short>(kMaxAutoPlayDelay));
    UpdateData(FALSE);
    return TRUE;
}

void COptionViewerPage::OnOK()
{
    // If the exchange fails, none of the four settings is written, so a good change is not stored
    // beside a refused interval.
    if (::IsWindow(m_hWnd) && UpdateData(TRUE)) {
        ViewerOptions options;
        options.showProgress = m_showProgress;
        options.escapeCloses = m_escapeCloses;
        // The colour has no member of its own in the exchange, so it is read straight from the
        // button.
        options.backColor = m_colorButton.GetColor();
        options.autoPlayDelay = m_autoPlayDelay;
        WriteViewerOptions(options, AppSettings());
    }
    CPropertyPage::OnOK();
}
