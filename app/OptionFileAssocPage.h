// COptionFileAssocPage: the options sheet's "File Association" page (dialog
// 221): one row per format of the association table with a check box that
// says whether the shell opens the format's files with the program.
#pragma once

#include "framework/Controls.h"
#include "framework/PropertySheet.h"

class COptionFileAssocPage : public CPropertyPage
{
    DECLARE_DYNCREATE(COptionFileAssocPage)
public:
    COptionFileAssocPage();
    ~COptionFileAssocPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Whether the item of that table row shows a check box, and its state.
    BOOL RowHasCheckBox(int row) const;
    BOOL IsRowChecked(int row) const;
    void SetRowChecked(int row, BOOL checked);

    CListCtrl m_list;
    CImageList m_images;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    int ItemOfRow(int row) const;
    void CheckAll(BOOL checked);

    afx_msg void OnSelectAll();
    afx_msg void OnSelectNone();
    DECLARE_MESSAGE_MAP()
};
