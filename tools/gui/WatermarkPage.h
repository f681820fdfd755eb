// The first page of the watermark wizard: edits the process-wide watermark
// (text with font, colour, optional box and shadow; an optional image; the
// corner and distances of each) with a live preview on a sample picture, in
// which text and image can be dragged. Next stores the watermark in the
// profile and copies it into the page's task.
#pragma once

#include <windows.h>

#include "app/ColorPickerButton.h"
#include "app/IconButton.h"
#include "framework/Controls.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "image/AppImage.h"
#include "ui/looks/PropertyPage.h"

class CWatermarkTask;

class CWatermarkPage : public CUIPropertyPage
{
public:
    // Creates the page's task and makes it current.
    CWatermarkPage();
    // Deletes the task and clears the current task.
    ~CWatermarkPage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    BOOL OnPageActivated() override;
    LRESULT OnWizardNext() override;

    // Writes the 27 profile values and copies the watermark into the task.
    void SaveSettings();
    // The preview frame in page client coordinates.
    CRect PreviewRect() const;
    // Where the text would be hit by a press, in page client coordinates;
    // empty when there is no text to drag.
    CRect TextHitRect();

    CWatermarkTask* GetTask() const { return m_task; }
    int GetDragMode() const { return m_dragMode; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnTextEdited();
    afx_msg void OnDistanceEdited(UINT id);
    afx_msg void OnTextOn();
    afx_msg void OnImageOn();
    afx_msg void OnShadowOn();
    afx_msg void OnBackgroundOn();
    afx_msg void OnTextColor();
    afx_msg void OnShadowColor();
    afx_msg void OnBackgroundColor();
    afx_msg void OnTextPosition(UINT id);
    afx_msg void OnImagePosition(UINT id);
    afx_msg void OnFont();
    afx_msg void OnBrowseImage();
    afx_msg void OnShowSample();
    DECLARE_MESSAGE_MAP()

    void OnPaintPreview(HDC dc);
    void EnableGroup(const int* ids, int count, BOOL enable);
    void EnableTextGroup();
    void EnableImageGroup();
    void ShowPositionButtons();
    void WriteDistances();
    void SetPercentLabel(int id, int percent);
    void InvalidatePreview();
    // The rectangle of the watermark image in page client coordinates,
    // empty when it cannot be loaded.
    CRect ImageHitRect();

    CPxImage m_sample;
    LOGFONTA m_dialogFont;
    int m_dragMode;  // 0 none, 1 text, 2 image
    int m_lastX;
    int m_lastY;

    CIconButton m_fontButton;
    CSwatchButton m_textColorButton;
    CSwatchButton m_backColorButton;
    CSwatchButton m_shadowColorButton;
    CIconButton m_browseButton;
    CSliderCtrl m_imageOpacity;
    CSliderCtrl m_backOpacity;

    CString m_imagePath;
    CString m_text;
    int m_shadowX;
    int m_shadowY;
    int m_textX;
    int m_textY;
    int m_imageX;
    int m_imageY;
    int m_showSample;

    CWatermarkTask* m_task;
    int m_initialised;
};
