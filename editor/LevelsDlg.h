// CLevelsDlg: "Adjust Levels". Five numbers (input black and white, gamma,
// output black and white) edited in boxes and on two marker sliders over
// the histogram of the image the view shows, for all channels or one; an
// automatic setting from the histogram; live preview through the effect
// dialog base. The preview applies the dialog's own LevelsTable, which
// travels beside the parameter slots: P1 the channel (0 RGB, 1 red,
// 2 green, 3 blue), P2 0 (the run does not own the table), P3 a change
// stamp. After IDOK the command handler builds its own table from the five
// shown values and m_channel.
#pragma once

#include <windows.h>
#include <cstdint>

#include "app/MarkerSlider.h"
#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"
#include "framework/Geometry.h"

struct LevelsTable;
class CDC;

// Red, green and blue counts per level and their sum per level.
struct LevelsHistogram
{
    int32_t red[256];
    int32_t green[256];
    int32_t blue[256];
    int32_t sum[256];
};

// ---- The histogram's drawing, free of the dialog ----

// The height in pixels of the column of one level: trunc(count x scale)
// plus the one pixel every non-zero level shows; 0 for a count of 0.
// scale = (inner height - 2) / the largest count, in single precision.
int LevelsColumnPixels(int32_t count, float scale);
float LevelsHistogramScale(const int32_t counts[256], int innerHeight);
// Draws the histogram into frame (the marked rectangle): a 3-D frame of
// 0x969696 and 0xC8C8C8, the inside in the button face colour, then one
// column per level standing on the frame's bottom edge, in the current pen.
// counts null draws the empty frame.
void PaintLevelsHistogram(CDC* dc, const CRect& frame, const int32_t* counts);

class CLevelsDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CLevelsDlg)
public:
    // Width the histogram frame takes: 256 levels and two edge pixels.
    enum { kHistogramWidth = 258 };
    // Marker ids, also their list order.
    enum { kMarkerBlack = 0, kMarkerMid = 1, kMarkerWhite = 2 };
    enum { kChannelRgb = 0, kChannelRed = 1, kChannelGreen = 2, kChannelBlue = 3 };

    explicit CLevelsDlg(CWnd* parentView);
    ~CLevelsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnEffectDone() override;
    void OnReset() override;

    // Builds the table from the five members (one value for all channels)
    // into the dialog's table, valid or not, sets the slots and previews
    // unless DeferRefresh(scrollCode) defers it.
    void UpdateLevels(int scrollCode);

    // The shown values, exchanged with the boxes 1086, 1087, 1091, 1092,
    // 1090; levels checked to 0..255, the gamma not.
    int m_inputBlack;
    int m_inputWhite;
    float m_gamma;
    int m_outputWhite;
    int m_outputBlack;
    // The chosen channel's pure colour: 0xFFFFFF RGB, 0x0000FF red,
    // 0x00FF00 green, 0xFF0000 blue.
    uint32_t m_channelMask;
    // The combo's selection as OK found it.
    int m_channel;

    const LevelsTable& GetTable() const { return *m_table; }
    const LevelsHistogram& GetBaseHistogram() const { return m_base; }
    const LevelsHistogram& GetShownHistogram() const { return m_shown; }
    // Where the histogram is painted, in the dialog's client coordinates.
    CRect GetHistogramRect() const;
    _CMySlider& GetInputSlider() { return m_inputSlider; }
    _CMySlider& GetOutputSlider() { return m_outputSlider; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnDestroy();
    afx_msg void OnChannelChanged();
    afx_msg void OnAuto();
    afx_msg void OnInputBlackChanged();
    afx_msg void OnInputWhiteChanged();
    afx_msg void OnGammaChanged();
    afx_msg void OnOutputWhiteChanged();
    afx_msg void OnOutputBlackChanged();
    DECLARE_MESSAGE_MAP()

private:
    // The counts of the view's displayed image into `into` (zero without a
    // view or pixels).
    void ComputeHistogram(LevelsHistogram& into, BOOL showProgress);
    void OnInputSliderMoved(int code);
    void OnOutputSliderMoved(int code);
    void SetStampedSlots();
    void SetSliderGradients(COLORREF second);
    void InvalidateHistogram();
    void SetOutputMarkers(int black, int mid, int white);
    // The shown array for the combo's choice; null without a selection.
    const int32_t* ShownCounts() const;

    LevelsTable* m_table;
    LevelsHistogram m_base;
    LevelsHistogram m_shown;
    _CMySlider m_outputSlider;
    _CMySlider m_inputSlider;
    CComboBox m_channelCombo;
    CRect m_histogramRect;
};
