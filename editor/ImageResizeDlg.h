// CImageResizeDlg: "Image Resize" for the Image Size command. Width and
// height in pixels (they follow each other through the image's aspect), or
// a scale in percent, and a resampling method; P0 width, P1 height, P2 the
// resize mode (ResampleModeSlot). It previews nothing: its Preview box is
// hidden and disabled.
//
// OK refuses, with the framework's range message after the box's name, a
// width or height of 0, a size the image library cannot hold (the limit
// named is the one of the box typed into, the other following it), and in percentage mode a scale of 0
// or below; the range checks run at OK only, so that typing passes through
// values such as "0" without a message on every keystroke. A box that holds
// no number (emptied to type another) is told of when it is left or at OK;
// while it is typed in, the other boxes wait for a number.
#pragma once


#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CImageResizeDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CImageResizeDlg)
public:
    explicit CImageResizeDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CComboBox m_resample;
    CSpinButtonCtrl m_widthSpin;
    CSpinButtonCtrl m_heightSpin;
    BOOL m_keepAspect;
    // Preset by the command handler to the displayed image's size.
    UINT m_height;
    float m_scale;
    UINT m_width;
    // Set until the base part of OnInitDialog is done: the boxes' change
    // handlers do nothing meanwhile.
    uint8_t m_initialising;
    float m_aspect;
    UINT m_imageWidth;
    UINT m_imageHeight;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnKeepAspectClicked();
    afx_msg void OnPixelClicked();
    afx_msg void OnPercentageClicked();
    afx_msg void OnHeightChanged();
    afx_msg void OnWidthChanged();
    afx_msg void OnScaleChanged();
    DECLARE_MESSAGE_MAP()

private:
    void SetPixelMode(BOOL pixels);
    void ShowChain(BOOL show);
    BOOL IsPercentageMode() const;
    // Writes the width and height boxes, and the scale box when asked.
    // The scale box is not written from its own handler: "33." would come
    // back as "33" and a decimal point could never be typed.
    void WriteBoxes(BOOL scaleToo);
    BOOL m_writeScale = TRUE;
    // The range checks of OK, in the data exchange so that a refused box
    // gets the focus back.
    BOOL m_checkRanges;
    // Whether the height is the box last typed into (else the width): the
    // one whose limit a refusal names.
    BOOL m_heightTyped = FALSE;
    BOOL HasFocus(int box, int spin) const;
    // Refuses value outside 1..maxValue with the range message, named after
    // the box's label, and the focus back in the box.
    void CheckSide(CDataExchange* pDX, int box, UINT value, UINT maxValue);
};
