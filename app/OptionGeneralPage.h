// COptionGeneralPage: the options sheet's "General Options" page (dialog
// 218): the start folder, preview animation, the title's full path and the
// "Browse with" verbs on folders and drives.
#pragma once

#include "framework/Controls.h"
#include "framework/PropertySheet.h"

class COptionGeneralPage : public CPropertyPage
{
    DECLARE_DYNCREATE(COptionGeneralPage)
public:
    COptionGeneralPage();
    ~COptionGeneralPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnApply() override;

    CButton m_browseButton;
    int m_animatePreview;
    CString m_startFolder;
    // The start folder as stored when the page showed it: a different text
    // in the edit was typed, and is checked before it is stored.
    CString m_shownStartFolder;
    int m_showFullPath;
    int m_folderVerb;
    int m_driveVerb;
    int m_utilitiesMenu;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The folder edit and its "..." button follow the "Special folder:" radio.
    void EnableStartFolderControls();
    BOOL StartsInLastFolder() const;

    afx_msg void OnStartChoice();
    afx_msg void OnBrowseFolder();
    DECLARE_MESSAGE_MAP()
};
