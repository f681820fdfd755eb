// CFreeRotateDlg: "Rotate" by a free angle. An angle dial with its box, "Keep
// Original Size", the interpolation and new-pixels combos and a colour
// button for the new pixels; P0 the angle in hundredths of a degree, P1 the
// interpolation, P2 the new-pixels rule, P3 keep size (1 or 0), P4 the fill
// colour (-1 for the popup's "Default" entry). Previews from the dial use
// the fast interpolation. OK with the dial at 0 acts as Cancel: a turn by
// nothing is never applied. A typed angle of any length is taken less its
// whole turns, exactly (DialPositionForAngleText), so the dial, the
// previews and the final run all turn by that same angle.
#pragma once

#include "app/FlatSliderCtrl.h"
#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"
#include "ui/looks/ColorButton.h"

class CFreeRotateDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CFreeRotateDlg)
public:
    explicit CFreeRotateDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnReset() override;

    CFlatSliderCtrl m_dial;
    CComboBox m_interpolation;
    CComboBox m_newPixels;
    CUIColorButton m_colorButton;
    // The angle the box shows after the dial moved.
    float m_angle;
    BOOL m_keepSize;
    int m_lastDial;
    // The dial position of the angle last read from the box.
    int32_t m_typedPosition = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillDialSlots(int position) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnAngleChanged();
    afx_msg void OnInterpolationChanged();
    afx_msg void OnNewPixelsChanged();
    afx_msg void OnKeepSizeClicked();
    afx_msg void OnColorClicked();
    DECLARE_MESSAGE_MAP()

private:
    float FillSlot() const;
    float InterpolationSlot() const;
};
