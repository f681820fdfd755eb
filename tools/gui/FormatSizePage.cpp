/*
 * Lets the user pick output format, interpolation and resize, and passes the choices on when Next
 * is pressed. OnInitDialog loads codec options and page values from the profile, then brings the
 * controls into line with them. Click handlers re-read the check boxes through ReadChecks and
 * enable what the combination allows. OnWizardNext validates, saves to the profile and fills
 * g_pCurrentTask from the same values. Codec options take a separate path: their dialogs write
 * g_codecOptions directly, and the page only passes it along.
 */
#include "tools/gui/FormatSizePage.h"

#include "framework/PropertySheet.h"
#include "res/batch_format_ids.h"
#include "tools/BatchTask.h"
#include "tools/CurrentTask.h"
#include "tools/gui/FormatOptionDlgs.h"

IMPLEMENT_DYNCREATE(CFormatSizePage, CUIPropertyPage)

BEGIN_MESSAGE_MAP(CFormatSizePage, CUIPropertyPage)
    ON_CBN_SELCHANGE(IDC_FMT_FORMAT, OnFormatChanged)
    ON_BN_CLICKED(IDC_FMT_CONFIG, OnConfig)
    ON_BN_CLICKED(IDC_FMT_RESIZE, OnResize)
    ON_BN_CLICKED(IDC_FMT_USE_BACK_COLOR, OnUseBackground)
    ON_BN_CLICKED(IDC_FMT_BY_WIDTH, OnByWidth)
    ON_BN_CLICKED(IDC_FMT_BY_HEIGHT, OnByHeight)
END_MESSAGE_MAP()

CFormatSizePage::CFormatSizePage()
    : CUIPropertyPage(IDD_FORMAT_SIZE_PAGE), m_resampleMode(2), m_algorithm(2), m_keepAspect(0), m_height(120),
      m_width(120), m_resize(0), m_useBackColor(0), m_byHeight(0), m_byWidth(1), m_format(0), m_backColor(0)
{
}

CFormatSizePage::~CFormatSizePage() = default;

void CFormatSizePage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FMT_ALGORITHM, m_algorithmList);
    DDX_Control(pDX, IDC_FMT_RESIZE, m_resizeBox);
    DDX_Control(pDX, IDC_FMT_BY_WIDTH, m_byWidthBox);
    DDX_Control(pDX, IDC_FMT_BY_HEIGHT, m_byHeightBox);
    DDX_Control(pDX, IDC_FMT_USE_BACK_COLOR, m_useBackBox);
    DDX_Control(pDX, IDC_FMT_BACK_COLOR, m_colorButton);
    DDX_Control(pDX, IDC_FMT_FORMAT, m_formatList);
    DDX_Control(pDX, IDC_FMT_KEEP_ASPECT, m_keepAspectBox);
    DDX_Control(pDX, IDC_FMT_CONFIG, m_configButton);
    DDX_CBIndex(pDX, IDC_FMT_FORMAT, m_format);
    DDX_Check(pDX, IDC_FMT_RESIZE, m_resize);
    DDX_Check(pDX, IDC_FMT_USE_BACK_COLOR, m_useBackColor);
    DDX_Check(pDX, IDC_FMT_BY_WIDTH, m_byWidth);
    DDX_Check(pDX, IDC_FMT_BY_HEIGHT, m_byHeight);
    // The colour is exchanged in one direction only. LoadSettings gives the button its colour, so
    // a refresh of the controls leaves it alone.
    if (pDX->m_bSaveAndValidate)
        m_backColor = m_colorButton.GetColor();
    DDX_Text(pDX, IDC_FMT_WIDTH, m_width);
    // Each range check directly follows the exchange of its own edit, so it tests the number just
    // read.
    DDV_MinMaxInt(pDX, m_width, MinTargetSize, MaxTargetSize);
    DDX_Text(pDX, IDC_FMT_HEIGHT, m_height);
    DDV_MinMaxInt(pDX, m_height, MinTargetSize, MaxTargetSize);
    DDX_Check(pDX, IDC_FMT_KEEP_ASPECT, m_keepAspect);
}

BOOL CFormatSizePage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    // The codec options are loaded even if no options dialog is ever opened, because OnWizardNext
    // passes g_codecOptions to the task.
    GifOptionsLoadOrStore(false);
    TiffOptionsLoadOrStore(false);
    PngOptionsLoadOrStore(false);
    JpegOptionsLoadOrStore(false);
    m_configButton.EnableWindow(FALSE);

    m_formatList.ResetContent();
    // Rows have to stay in table order: m_format holds the row number and OnConfig switches on it.
    // The item data records whether the format has options, for UpdateConfigButton.
    for (int i = 0; i < kOutputFormatCount; i++) {
        const int item = m_formatList.AddString(kOutputFormatTable[i].listText);
        m_formatList.SetItemData(item, (DWORD_PTR)kOutputFormatTable[i].hasOptions);
    }
    m_formatList.SetCurSel(0);
    // This also runs ReadChecks, which overwrites the check values with whatever the boxes show,
    // so LoadSettings has to come afterwards.
    EnableSizeControls(FALSE);

    LoadSettings();

    // The list opens on the stored choice, and Next keeps what the user picks.
    m_algorithmList.ResetContent();
    for (int i = 0; i < InterpolationCount; i++)
        m_algorithmList.AddString(InterpolationNames[i]);
    m_algorithmList.SetCurSel(m_algorithm);

    // The boxes show the loaded values before the enabling reads them back.
    UpdateData(FALSE);
    EnableSizeControls(m_resize);
    // Selecting a row from code sends no CBN_SELCHANGE, so OnFormatChanged has not run for the
    // loaded format.
    UpdateConfigButton();
    return TRUE;
}

void CFormatSizePage::LoadSettings()
{
    const FormatSizeValues v = LoadFormatSizeValues();
    m_format = v.format;
    m_formatList.SetCurSel(m_format);
    m_resize = v.resize;
    m_width = v.width;
    m_height = v.height;
    m_backColor = v.backColor;
    m_colorButton.SetColor(v.backColor);
    m_useBackColor = v.useBackColor;
    m_byWidth = v.byWidth;
    m_byHeight = v.byHeight;
    m_byWidthBox.SetCheck(m_byWidth ? BST_CHECKED : BST_UNCHECKED);
    m_byHeightBox.SetCheck(m_byHeight ? BST_CHECKED : BST_UNCHECKED);
    m_algorithm = v.algorithm;
    m_resampleMode = ResampleModeForAlgorithm(m_algorithm);
}

FormatSizeValues CFormatSizePage::GetValues() const
{
    FormatSizeValues v;
    // m_format may come straight from the combo box, where no selection is -1, so it goes through
    // FormatRowFromStored before anyone uses it as a row.
    v.format = FormatRowFromStored(m_format);
    v.resize = m_resize;
    v.width = m_width;
    v.height = m_height;
    v.backColor = m_backColor;
    v.useBackColor = m_useBackColor;
    v.byWidth = m_byWidth;
    v.byHeight = m_byHeight;
    v.keepAspect = m_keepAspect;
    v.algorithm = m_algorithm;
    return v;
}

// Saves the members and not the controls, so UpdateData(TRUE) must have succeeded before, as in
// OnWizardNext.
void CFormatSizePage::SaveSettings() { SaveFormatSizeValues(GetValues()); }

BOOL CFormatSizePage::OnPageActivated()
{
    CWnd* parent = GetParent();
    if (parent != nullptr) {
        // The page can stand at different places in a wizard. At index 0, or under a parent that
        // is no CPropertySheet, only Next is offered; at index 1 or later, Back as well.
        BOOL first = TRUE;
        if (parent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
            first = static_cast<CPropertySheet*>(parent)->GetPageIndex(this) == 0;
        // Posted and not sent, so the sheet sets the buttons after this handler has returned.
        parent->PostMessage(PSM_SETWIZBUTTONS, 0, first ? PSWIZB_NEXT : (PSWIZB_BACK | PSWIZB_NEXT));
    }
    return CUIPropertyPage::OnPageActivated();
}

LRESULT CFormatSizePage::OnWizardNext()
{
    // A value out of range has been reported by the check; it must not
    // reach the profile or the task, so the user stays here to mend it.
    if (!UpdateData(TRUE))
        return -1;
    // The interpolation list is not part of DoDataExchange and is read here. With no selection
    // GetCurSel gives -1, and the loaded algorithm stays.
    const int chosen = m_algorithmList.GetCurSel();
    if (chosen >= 0 && chosen < InterpolationCount)
        m_algorithm = chosen;
    m_resampleMode = ResampleModeForAlgorithm(m_algorithm);
    SaveSettings();
    ApplyFormatSizeToTask(GetValues(), g_codecOptions, g_pCurrentTask);
    return CUIPropertyPage::OnWizardNext();
}

void CFormatSizePage::UpdateConfigButton()
{
    const int row = m_formatList.GetCurSel();
    // The row test matters: for row -1 GetItemData would return CB_ERR, which is not 0 and would
    // enable the button.
    m_configButton.EnableWindow(row >= 0 && m_formatList.GetItemData(row) != 0);
}

void CFormatSizePage::OnFormatChanged()
{
    m_format = m_formatList.GetCurSel();
    UpdateConfigButton();
}

void CFormatSizePage::OnConfig()
{
    // The case numbers are rows of kOutputFormatTable, so a change to the table's order has to be
    // made here too. OK in one of these dialogs stores its options at once, without waiting for
    // Next.
    switch (m_formatList.GetCurSel()) {
    case 1: {
        CJpegOptionsDlg dlg(this);
        dlg.DoModal();
        break;
    }
    case 2: {
        CGifOptionsDlg dlg(this);
        dlg.DoModal();
        break;
    }
    case 3: {
        CPngOptionsDlg dlg(this);
        dlg.DoModal();
        break;
    }
    case 4: {
        CTiffOptionsDlg dlg(this);
        dlg.DoModal();
        break;
    }
    default:
        break;
    }
}

void CFormatSizePage::ReadChecks()
{
    m_resize = IsDlgButtonChecked(IDC_FMT_RESIZE) == BST_CHECKED;
    m_useBackColor = IsDlgButtonChecked(IDC_FMT_USE_BACK_COLOR) == BST_CHECKED;
    m_byWidth = IsDlgButtonChecked(IDC_FMT_BY_WIDTH) == BST_CHECKED;
    m_byHeight = IsDlgButtonChecked(IDC_FMT_BY_HEIGHT) == BST_CHECKED;
    m_keepAspect = IsDlgButtonChecked(IDC_FMT_KEEP_ASPECT) == BST_CHECKED;
}

void CFormatSizePage::WriteAspectChecks()
{
    CheckDlgButton(IDC_FMT_BY_WIDTH, m_byWidth ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_FMT_BY_HEIGHT, m_byHeight ? BST_CHECKED : BST_UNCHECKED);
}

void CFormatSizePage::OnResize()
{
    // The members still hold the state before the click, so they are refreshed before m_resize is
    // used.
    ReadChecks();
    EnableSizeControls(m_resize);
}

void CFormatSizePage::EnableSizeControls(BOOL on)
{
    static const int kIds[] = {IDC_FMT_WIDTH_LABEL, IDC_FMT_HEIGHT_LABEL, IDC_FMT_WIDTH,
                               IDC_FMT_HEIGHT,      IDC_FMT_KEEP_ASPECT,  IDC_FMT_USE_BACK_COLOR};
    for (int id : kIds)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
    // The by-width, by-height and colour controls are not in kIds because they depend on the
    // background choice too; this call sets them from the boxes, not from the argument.
    OnUseBackground();
}

void CFormatSizePage::OnUseBackground()
{
    ReadChecks();
    // Keeping one dimension and fitting on a background exclude each other. With resize on and
    // background off, the two aspect boxes are enabled and the colour button is not; with both on
    // it is the reverse; with resize off all three are disabled.
    const BOOL aspect = m_resize && !m_useBackColor;
    if (CWnd* box = GetDlgItem(IDC_FMT_BY_WIDTH))
        box->EnableWindow(aspect);
    if (CWnd* box = GetDlgItem(IDC_FMT_BY_HEIGHT))
        box->EnableWindow(aspect);
    if (CWnd* button = GetDlgItem(IDC_FMT_BACK_COLOR))
        button->EnableWindow(m_resize && m_useBackColor);
}

void CFormatSizePage::OnByWidth()
{
    // The two boxes are kept exclusive by hand. Clicking the one already checked sets it again, so
    // a click cannot leave both clear.
    m_byWidth = 1;
    m_byHeight = 0;
    WriteAspectChecks();
}

void CFormatSizePage::OnByHeight()
{
    m_byHeight = 1;
    m_byWidth = 0;
    WriteAspectChecks();
}
