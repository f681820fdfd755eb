#include "tools/gui/OutputOptionPage.h"

#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/DiskName.h"
#include "framework/PropertySheet.h"
#include "framework/TypedPath.h"
#include "image/ImageType.h"
#include "res/batch_pages_ids.h"
#include "tools/BatchTask.h"
#include "tools/CurrentTask.h"
#include "tools/core/BatchPageValues.h"
#include "tools/core/OutputName.h"
#include "tools/gui/BatchProgressDlg.h"
#include "tools/gui/ExtractPage.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

const char kSection[] = "Conversion Options";
const char kDefaultFolder[] = "C:\\ConvImages";
const char kDefaultPrefix[] = "NewImage";

CString ControlText(CWnd* page, int id)
{
    CString text;
    if (CWnd* control = page->GetDlgItem(id))
        control->GetWindowText(text);
    return text;
}

// Whether the typed folder is a full path (a drive's, a share's or the
// host's) rather than one read against whatever the program's current
// folder and drive are ("pictures", "\pictures"). Forms of the system's
// own namespaces pass here for AfxTypedPath to read.
bool NamesItsOwnPlace(const CString& typed)
{
    const char* text = typed;
    while (*text == ' ' || *text == '\t' || *text == '"')
        ++text;
    if (*text == '/' || (text[0] == '\\' && text[1] == '\\'))
        return true;
    return ::IsCharAlphaA(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

}  // namespace

BEGIN_MESSAGE_MAP(COutputOptionPage, CUIPropertyPage)
    ON_BN_CLICKED(IDC_OUT_OVERWRITE, OnOverwrite)
    ON_BN_CLICKED(IDC_OUT_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_OUT_BY_TITLE, OnByTitle)
    ON_BN_CLICKED(IDC_OUT_BY_NAME, OnByName)
    ON_BN_CLICKED(IDC_OUT_BY_SEQUENCE, OnBySequence)
    ON_EN_CHANGE(IDC_OUT_PREFIX, OnNamingEdited)
    ON_EN_CHANGE(IDC_OUT_NUMBER, OnNamingEdited)
END_MESSAGE_MAP()

COutputOptionPage::COutputOptionPage()
    : CUIPropertyPage(IDD_OUTPUT_OPTIONS),
      m_prefix(kDefaultPrefix),
      m_numberWidth(4),
      m_folder(kDefaultFolder),
      m_overwrite(0),
      m_nameMode(0),
      m_initialised(0)
{
}

COutputOptionPage::~COutputOptionPage() = default;

void COutputOptionPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUT_EXAMPLE, m_exampleEdit);
    DDX_Control(pDX, IDC_OUT_PREFIX, m_prefixEdit);
    DDX_Control(pDX, IDC_OUT_NUMBER_SPIN, m_numberSpin);
    DDX_Control(pDX, IDC_OUT_NUMBER, m_numberEdit);
    DDX_Text(pDX, IDC_OUT_PREFIX, m_prefix);
    DDX_Text(pDX, IDC_OUT_NUMBER, m_numberWidth);
    DDV_MinMaxInt(pDX, m_numberWidth, kMinNumberWidth, kMaxNumberWidth);
    DDX_Text(pDX, IDC_OUT_FOLDER, m_folder);
    DDX_Check(pDX, IDC_OUT_OVERWRITE, m_overwrite);
}

void COutputOptionPage::LoadSettings()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    m_folder = app->GetProfileString(kSection, "Directory", m_folder);
    SelectNameMode((int)app->GetProfileInt(kSection, "File Name Option", 0));
    m_prefix = app->GetProfileString(kSection, "Prefix", kDefaultPrefix);
    m_numberWidth = (int)app->GetProfileInt(kSection, "Number", 4);
}

void COutputOptionPage::SaveSettings()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    app->WriteProfileString(kSection, "Directory", m_folder);
    app->WriteProfileInt(kSection, "File Name Option", m_nameMode);
    app->WriteProfileString(kSection, "Prefix", m_prefix);
    app->WriteProfileInt(kSection, "Number", m_numberWidth);
}

BOOL COutputOptionPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    if (CWnd* warning = GetDlgItem(IDC_OUT_WARNING))
        warning->ShowWindow(SW_HIDE);
    LoadSettings();
    m_numberSpin.SetRange32(kMinNumberWidth, kMaxNumberWidth);
    ShowExample();
    m_initialised = 1;
    // Every wizard starts on title naming, whatever was stored.
    SelectNameMode(0);
    UpdateData(FALSE);
    return TRUE;
}

void COutputOptionPage::SelectNameMode(int mode)
{
    if (mode != 0 && mode != 1)
        mode = 2;
    m_nameMode = mode;
    if (m_hWnd == nullptr)
        return;
    CheckDlgButton(IDC_OUT_BY_TITLE, mode == 0);
    CheckDlgButton(IDC_OUT_BY_NAME, mode == 1);
    CheckDlgButton(IDC_OUT_BY_SEQUENCE, mode == 2);
    EnableNamingControls();
}

void COutputOptionPage::EnableNamingControls()
{
    const BOOL sequence = m_nameMode == 2 && !m_overwrite;
    for (int id : {IDC_OUT_PREFIX, IDC_OUT_NUMBER, IDC_OUT_NUMBER_SPIN})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(sequence);
}

void COutputOptionPage::OnByTitle() { SelectNameMode(0); }
void COutputOptionPage::OnByName() { SelectNameMode(1); }
void COutputOptionPage::OnBySequence() { SelectNameMode(2); }

void COutputOptionPage::OnNamingEdited()
{
    if (m_initialised)
        UpdateExample();
}

void COutputOptionPage::UpdateExample()
{
    if (!m_initialised)
        return;
    m_prefix = ControlText(this, IDC_OUT_PREFIX);
    int32_t width = 0;
    if (ReadWholeNumber((const char*)ControlText(this, IDC_OUT_NUMBER), &width) && width >= kMinNumberWidth &&
        width <= kMaxNumberWidth)
        m_numberWidth = width;
    ShowExample();
}

void COutputOptionPage::ShowExample()
{
    // The format page fills the task before this page shows; the jobs
    // without one write JPEG, the task's own type.
    const int32_t type = g_pCurrentTask != nullptr ? g_pCurrentTask->m_outputType : (int32_t)IMAGE_TYPE_JPG;
    m_exampleEdit.SetWindowText(SequenceNameExample((const char*)m_prefix, m_numberWidth, type).c_str());
    // The other two modes name their example in their labels: its last
    // extension is the one written.
    for (int id : {IDC_OUT_BY_TITLE, IDC_OUT_BY_NAME}) {
        CWnd* label = GetDlgItem(id);
        if (label == nullptr)
            continue;
        CString text;
        label->GetWindowText(text);
        const int dot = text.ReverseFind('.');
        if (dot >= 0 && text.Find(' ', dot) < 0)
            label->SetWindowText(text.Left(dot) + OutputExtension(type));
    }
}

void COutputOptionPage::OnBrowse()
{
    // The picker opens on the folder as it is typed now, not as the page
    // last read it.
    const CString typed = ControlText(this, IDC_OUT_FOLDER);
    CString folder;
    BOOL chosen = FALSE;
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace != nullptr && workspace->GetShellHelper() != nullptr) {
        chosen = workspace->GetShellHelper()->BrowseForFolder(folder, this, typed, "Select a folder for output");
    } else {
        CShellHelper shell;
        chosen = shell.BrowseForFolder(folder, this, typed, "Select a folder for output");
    }
    if (!chosen)
        return;
    m_folder = folder;
    if (CWnd* edit = GetDlgItem(IDC_OUT_FOLDER))
        edit->SetWindowText(m_folder);
}

void COutputOptionPage::OnOverwrite()
{
    // Only the check box is read: the other fields may be half typed.
    m_overwrite = IsDlgButtonChecked(IDC_OUT_OVERWRITE) ? 1 : 0;
    const BOOL on = m_overwrite != 0;
    const bool frames = IsFrameWizard();
    for (int id : {IDC_OUT_FOLDER, IDC_OUT_BROWSE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(!on);
    for (int id : {IDC_OUT_BY_TITLE, IDC_OUT_BY_NAME, IDC_OUT_BY_SEQUENCE})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(!on && (!frames || id == IDC_OUT_BY_SEQUENCE));
    EnableNamingControls();
    if (CWnd* warning = GetDlgItem(IDC_OUT_WARNING))
        warning->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

bool COutputOptionPage::IsFrameWizard() const
{
    if (m_pSheet == nullptr || m_pSheet->GetPageCount() == 0)
        return false;
    return dynamic_cast<CExtractPage*>(m_pSheet->GetPage(0)) != nullptr;
}

BOOL COutputOptionPage::OnPageActivated()
{
    // The format may have changed since the page was last shown.
    if (m_initialised)
        UpdateExample();
    if (CWnd* sheet = GetParent())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
    if (IsFrameWizard()) {
        // Frames are always written as numbered files.
        CheckDlgButton(IDC_OUT_OVERWRITE, 0);
        m_overwrite = 0;
        if (CWnd* warning = GetDlgItem(IDC_OUT_WARNING))
            warning->ShowWindow(SW_HIDE);
        for (int id : {IDC_OUT_FOLDER, IDC_OUT_BROWSE})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(TRUE);
        SelectNameMode(2);
        for (int id : {IDC_OUT_BY_TITLE, IDC_OUT_BY_NAME, IDC_OUT_OVERWRITE})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
    }
    return CUIPropertyPage::OnPageActivated();
}

BOOL COutputOptionPage::FinishWizard()
{
    // A value out of range has been reported: the user stays here to mend it.
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_nameMode == 2 && !m_overwrite && ForbiddenPrefixChar((const char*)m_prefix) != 0) {
        AfxMessageBox("A file name can't contain any of the following characters:\n\\ / : * ? \" < > |",
                      MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_OUT_PREFIX))
            edit->SetFocus();
        return FALSE;
    }
    if (!m_overwrite && !AcceptOutputNames())
        return FALSE;
    // Made, checked, stored and written to in one form, whatever form was
    // typed: the file functions take a host path, or forward slashes that
    // the folder's levels would not be split at.
    const CString folder = AfxTypedPath(m_folder);
    if (!NamesItsOwnPlace(m_folder) || folder.IsEmpty())
        return RefuseFolder("The output folder must be a full path:\n" + m_folder +
                            "\n\nFor example: C:\\Pictures or /home/me/pictures");
    // Each level is made as a name of its own.
    size_t at = 0, bytes = 0;
    std::string why;
    if (FindNameThatCannotBeMade(folder, &at, &bytes, &why))
        return RefuseFolder("The output folder cannot be made:\n" + folder + "\n\n\"" +
                            folder.Mid((int)at, (int)bytes) + "\"\n" + why.c_str());
    m_folder = folder;
    if (CWnd* edit = GetDlgItem(IDC_OUT_FOLDER))
        edit->SetWindowText(m_folder);
    SaveSettings();
    // Checked before the job starts, so that it does not try every file
    // only to fail at each one for the same reason.
    CString reason;
    if (!CheckOutputFolder(m_folder, &reason))
        return RefuseFolder("The output folder cannot be written:\n" + m_folder + "\n\n" + reason);
    if (CBatchTask* task = g_pCurrentTask) {
        task->m_nameMode = m_overwrite ? 3 : m_nameMode;
        task->m_numberWidth = m_numberWidth;
        task->m_prefix = m_prefix;
        task->m_outputFolder = m_folder;
        CBatchProgressDlg progress(nullptr);
        progress.DoModal();
    }
    return TRUE;
}

BOOL COutputOptionPage::AcceptOutputNames()
{
    const CBatchTask* task = g_pCurrentTask;
    OutputNameSettings settings;
    settings.mode = m_nameMode;
    settings.prefix = (const char*)m_prefix;
    settings.numberWidth = m_numberWidth;
    settings.outputType = task != nullptr ? task->m_outputType : (int32_t)IMAGE_TYPE_JPG;
    // Numbered names are all as long as the last, the number of files.
    std::vector<std::string> inputs;
    if (m_nameMode == kNameBySequence)
        inputs.push_back(std::string());
    else if (task != nullptr)
        for (POSITION pos = task->m_files.GetHeadPosition(); pos != nullptr;)
            inputs.push_back((const char*)task->m_files.GetNext(pos));
    const int32_t last = task != nullptr && task->m_files.GetCount() > 1 ? (int32_t)task->m_files.GetCount() : 1;
    for (const std::string& input : inputs) {
        const std::string output = MakeOutputPath(settings, input, last);
        const std::string reason = WhyOutputCannotBeNamed(output);
        if (reason.empty())
            continue;
        const std::string name = output.substr(output.rfind('\\') + 1);
        if (m_nameMode == kNameBySequence) {
            AfxMessageBox(("The files would be named like this:\n" + name + "\n\n" + reason +
                           "\n\nChoose a shorter prefix.").c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            if (CWnd* edit = GetDlgItem(IDC_OUT_PREFIX))
                edit->SetFocus();
        } else {
            AfxMessageBox(("This file:\n" + input + "\nwould be written as:\n" + name + "\n\n" + reason +
                           "\n\nName the files another way, or give this file a shorter name.").c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL COutputOptionPage::RefuseFolder(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(IDC_OUT_FOLDER))
        edit->SetFocus();
    return FALSE;
}
