// The last page of every batch wizard: the output folder, how the output
// files are named, and whether they replace the input files. Finish stores
// the choices, makes sure the folder exists and takes files, writes the
// naming into the current task and runs the job under the batch progress
// dialog.
#pragma once

#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"

class COutputOptionPage : public CUIPropertyPage
{
public:
    COutputOptionPage();
    ~COutputOptionPage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnPageActivated() override;
    BOOL OnWizardFinish() override { return FinishWizard(); }

    void LoadSettings();
    void SaveSettings();
    // The example of a sequence name after the prefix or the number was
    // edited. Each field is read quietly: a field that does not parse (an
    // empty number while the user retypes it) keeps its last good value.
    void UpdateExample();
    // The example from the fields, with the extension of the current
    // task's output type: the name the job writes first; the labels of the
    // other modes end in that extension too.
    void ShowExample();
    afx_msg void OnOverwrite();
    // Finish: FALSE keeps the wizard open on this page.
    BOOL FinishWizard();

    // The values as the page holds them (for its launcher and tests).
    const CString& GetPrefix() const { return m_prefix; }
    int GetNumberWidth() const { return m_numberWidth; }
    const CString& GetFolder() const { return m_folder; }
    int GetOverwrite() const { return m_overwrite; }
    int GetNameMode() const { return m_nameMode; }

protected:
    afx_msg void OnByTitle();
    afx_msg void OnByName();
    afx_msg void OnBySequence();
    afx_msg void OnBrowse();
    afx_msg void OnNamingEdited();
    DECLARE_MESSAGE_MAP()

    void SelectNameMode(int mode);
    void EnableNamingControls();
    // True when the wizard extracts frames (its first page is the extract page).
    bool IsFrameWizard() const;
    // Whether the job can write each output under the name it will give
    // (the inputs' titles or file names with the output's extension, or
    // the prefix and the number); if not, says why, naming the first, and
    // keeps the wizard here for another naming.
    BOOL AcceptOutputNames();
    // Says `text` and keeps the wizard here with the folder box focused.
    BOOL RefuseFolder(const CString& text);

    CEdit m_exampleEdit;
    CEdit m_prefixEdit;
    CSpinButtonCtrl m_numberSpin;
    CEdit m_numberEdit;

    CString m_prefix;
    int m_numberWidth;
    CString m_folder;
    int m_overwrite;
    int m_nameMode;
    BYTE m_initialised;
};
