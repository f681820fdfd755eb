// The first page of the rotate wizard: the task's files one at a time in a
// rotation preview, each with its own angle (quarter and half turn buttons,
// a typed angle, or the preview's rotation handle), background colour and
// keep-size flag, or one setting for all files.
#pragma once

#include <windows.h>

#include "app/ColorPickerButton.h"
#include "editor/ImagePreviewCtrl.h"
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"

class CRotateTask;
struct RotateItem;

class CBatchRotatePage : public CUIPropertyPage
{
public:
    // Creates the page's task and makes it current.
    CBatchRotatePage();
    // Deletes the task and clears the current task.
    ~CBatchRotatePage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    BOOL OnPageActivated() override;
    // Refused while the task has no file.
    LRESULT OnWizardNext() override;

    // Shows the current item (nothing for an index out of range).
    void ShowItem();

    CRotateTask* GetTask() const { return m_task; }
    int GetIndex() const { return m_index; }
    float GetAngle() const { return m_angle; }
    CImagePreviewCtrl& GetPreview() { return m_preview; }

protected:
    afx_msg void OnAngleButton(UINT id);
    afx_msg void OnAngleEdited();
    afx_msg void OnAngleSpin(NMHDR* header, LRESULT* result);
    afx_msg void OnColor();
    afx_msg LRESULT OnPreviewRotated(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNavigate(UINT id);
    afx_msg void OnUseForAll();
    afx_msg void OnKeepSize();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The item the page shows, null when there is none.
    RotateItem* CurrentItem() const;
    // The angle into the current item and the preview, then repaint.
    void TakeAngle(float angle, BOOL refreshControls);

    CSwatchButton m_colorButton;
    float m_angle;
    CString m_positionText;
    int m_keepSize;
    int m_useForAll;
    CImagePreviewCtrl m_preview;
    CString m_unused;
    CRotateTask* m_task;
    int m_index;
};
