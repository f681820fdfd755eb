/*
 * Shows the general settings and the shell's verb registrations in a dialog and stores them back
 * on Apply or OK. The check boxes and the folder edit pass through members in DoDataExchange,
 * while the two radio buttons are set and read directly. A folder picked with the browse button
 * goes into the settings record at once. Loading, browsing and storing each leave m_startFolder
 * and m_shownStartFolder equal, so a difference seen by DoDataExchange means that the text was
 * edited.
 */
#include "app/OptionGeneralPage.h"

#include "app/EnvManager.h"
#include "app/OptionSettings.h"
#include "app/ViewerApp.h"
#include "res/options_ids.h"

IMPLEMENT_DYNCREATE(COptionGeneralPage, CPropertyPage)

BEGIN_MESSAGE_MAP(COptionGeneralPage, CPropertyPage)
    ON_BN_CLICKED(IDC_OPT_LAST_FOLDER, OnStartChoice)
    ON_BN_CLICKED(IDC_OPT_SPECIAL_FOLDER, OnStartChoice)
    ON_BN_CLICKED(IDC_OPT_BROWSE_FOLDER, OnBrowseFolder)
END_MESSAGE_MAP()

COptionGeneralPage::COptionGeneralPage()
    : CPropertyPage(IDD_OPTION_GENERAL),
      m_animatePreview(0),
      m_showFullPath(0),
      m_folderVerb(0),
      m_driveVerb(0),
      m_utilitiesMenu(0)
{
}

COptionGeneralPage::~COptionGeneralPage() {}

// Runs in both directions; only the saving one checks the folder. Text equal to m_shownStartFolder
// skips the check, so a stored folder that has since disappeared does not keep the other options
// from being saved.
void COptionGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_BROWSE_FOLDER, m_browseButton);
    DDX_Check(pDX, IDC_OPT_ANIMATION, m_animatePreview);
    DDX_Text(pDX, IDC_OPT_START_FOLDER, m_startFolder);
    // A folder typed over the one shown is taken only when it can be one;
    // refused, the user is told why, with the edit to mend it.
    if (pDX->m_bSaveAndValidate && m_startFolder != m_shownStartFolder) {
        CString folder, reason;
        if (!CheckStartFolder(m_startFolder, &folder, &reason))
            pDX->Refuse("This folder cannot be where the browser starts:\n" + m_startFolder + "\n\n" + reason);
        m_startFolder = folder;
    }
    DDX_Check(pDX, IDC_OPT_FULL_PATH, m_showFullPath);
    DDX_Check(pDX, IDC_OPT_FOLDER_VERB, m_folderVerb);
    DDX_Check(pDX, IDC_OPT_DRIVE_VERB, m_driveVerb);
    DDX_Check(pDX, IDC_OPT_UTILITIES_MENU, m_utilitiesMenu);
}

BOOL COptionGeneralPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const OptionShellServices& shell = OptionShell();
    // The argument picks the verb: TRUE asks about folders, FALSE about drives.
    const BOOL folderVerb = shell.isFolderVerbRegistered ? shell.isFolderVerbRegistered(TRUE) : FALSE;
    const BOOL driveVerb = shell.isFolderVerbRegistered ? shell.isFolderVerbRegistered(FALSE) : FALSE;
    const GeneralOptions options = ReadGeneralOptions(AppSettings(), folderVerb, driveVerb);
    ::CheckRadioButton(m_hWnd, IDC_OPT_LAST_FOLDER, IDC_OPT_SPECIAL_FOLDER,
                     options.startInLastFolder ? IDC_OPT_LAST_FOLDER : IDC_OPT_SPECIAL_FOLDER);
    // Reads the radio buttons, so it has to follow CheckRadioButton.
    EnableStartFolderControls();
    m_startFolder = options.startFolder;
    m_shownStartFolder = options.startFolder;
    m_animatePreview = options.animatePreview;
    m_showFullPath = options.showFullPath;
    m_folderVerb = options.folderVerb;
    m_driveVerb = options.driveVerb;
    // The exchange made by the base class ran before the members were loaded; this one puts the
    // loaded values on screen.
    UpdateData(FALSE);
    return TRUE;
}

BOOL COptionGeneralPage::StartsInLastFolder() const
{
    return ::IsDlgButtonChecked(m_hWnd, IDC_OPT_LAST_FOLDER) == BST_CHECKED;
}

void COptionGeneralPage::EnableStartFolderControls()
{
    const BOOL special = !StartsInLastFolder();
    if (CWnd* edit = GetDlgItem(IDC_OPT_START_FOLDER))
        edit->EnableWindow(special);
    if (CWnd* button = GetDlgItem(IDC_OPT_BROWSE_FOLDER))
        button->EnableWindow(special);
}

void COptionGeneralPage::OnStartChoice()
{
    // Both radio buttons lead here, so the choice is read back from the buttons themselves.
    EnableStartFolderControls();
}

void COptionGeneralPage::OnBrowseFolder()
{
    const OptionShellServices& shell = OptionShell();
    if (!shell.browseForFolder)
        return;
    // What was typed into the edit is the folder browser's start; a folder
    // chosen here is stored at once, so that Cancel keeps it.
    CString folder;
    GetDlgItemText(IDC_OPT_START_FOLDER, folder);
    if (!shell.browseForFolder(this, folder))
        return;
    m_startFolder = folder;
    m_shownStartFolder = folder;
    AppSettings().m_startFolder = folder;
    // Only the edit is written. UpdateData(FALSE) would also set the check boxes back to the
    // members' older values and lose ticks not yet saved.
    SetDlgItemText(IDC_OPT_START_FOLDER, folder);
}

void COptionGeneralPage::OnOK()
{
    // When the exchange is refused, neither the record nor the verbs are touched.
    if (::IsWindow(m_hWnd) && UpdateData(TRUE)) {
        GeneralOptions options;
        options.startInLastFolder = StartsInLastFolder();
        options.animatePreview = m_animatePreview;
        options.showFullPath = m_showFullPath;
        // Stored even while the last-folder choice is on, so the folder is still there when the
        // user switches back.
        options.startFolder = m_startFolder;
        WriteGeneralOptions(options, AppSettings());
        m_shownStartFolder = m_startFolder;
        const OptionShellServices& shell = OptionShell();
        if (shell.registerFolderVerb) {
            shell.registerFolderVerb(TRUE, m_folderVerb);
            shell.registerFolderVerb(FALSE, m_driveVerb);
        }
    }
    CPropertyPage::OnOK();
}

BOOL COptionGeneralPage::OnApply()
{
    // Stores only the animation and the start choice; the folder, the full path and the verbs are
    // left to OnOK.
    if (UpdateData(TRUE)) {
        GeneralOptions options;
        options.startInLastFolder = StartsInLastFolder();
        options.animatePreview = m_animatePreview;
        WriteGeneralApplyOptions(options, AppSettings());
    }
    return CPropertyPage::OnApply();
}
