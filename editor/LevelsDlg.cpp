// The Levels dialog: opening, the sliders, the boxes, Auto, Reset and the
// preview slots. Painting is in LevelsDlgPaint.cpp.
#include "editor/LevelsDlg.h"

#include <cstring>

#include "editor/EditFrameWnd.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectParams.h"
#include "image/Levels.h"
#include "res/editor_ids.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kMidGrey = RGB(0xB4, 0xB4, 0xB4);

// In the order of the kChannel values: the combo's index is used directly as the channel number in
// ShownCounts, in slot P1 and in m_channel.
const char* const kChannelNames[4] = {"RGB", "Red", "Green", "Blue"};
// In COLORREF order, with red in the low byte, so that a mask can also serve as the end colour of
// the slider gradients.
const uint32_t kChannelMasks[4] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};

// Both bounds are included.
int KeepWithin(int v, int low, int high)
{
    return v < low ? low : (v > high ? high : v);
}

} // namespace

IMPLEMENT_DYNAMIC(CLevelsDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CLevelsDlg, CEffectPreviewDlg)
    ON_WM_PAINT()
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_LEVELS_CHANNEL, OnChannelChanged)
    ON_BN_CLICKED(IDC_LEVELS_AUTO, OnAuto)
    ON_EN_CHANGE(IDC_LEVELS_INPUT_BLACK, OnInputBlackChanged)
    ON_EN_CHANGE(IDC_LEVELS_INPUT_WHITE, OnInputWhiteChanged)
    ON_EN_CHANGE(IDC_LEVELS_OUTPUT_BLACK, OnOutputBlackChanged)
    ON_EN_CHANGE(IDC_LEVELS_GAMMA, OnGammaChanged)
    ON_EN_CHANGE(IDC_LEVELS_OUTPUT_WHITE, OnOutputWhiteChanged)
END_MESSAGE_MAP()

CLevelsDlg::CLevelsDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_LEVELS, parentView), m_inputBlack(0), m_inputWhite(255), m_gamma(1.0f),
      m_outputWhite(255), m_outputBlack(0), m_channelMask(0xFFFFFF), m_channel(0), m_table(new LevelsTable)
{
    m_commandId = ID_EFFECT_LEVELS;
    // The starting table matches the five starting values: full input and output range, gamma 1.
    BuildUniformLevels(*m_table, 0, 255, 1.0f, 0, 255);
    // With all counts at zero, a paint before the first count draws no columns.
    std::memset(&m_base, 0, sizeof(m_base));
    std::memset(&m_shown, 0, sizeof(m_shown));
}

// Frees the table if the window was never created. After OnDestroy the pointer is null and the
// delete does nothing.
CLevelsDlg::~CLevelsDlg()
{
    delete m_table;
}

void CLevelsDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    // Each level's check directly follows its own exchange, so a refusal concerns the box just
    // read.
    DDX_Text(pDX, IDC_LEVELS_INPUT_BLACK, m_inputBlack);
    DDV_MinMaxInt(pDX, m_inputBlack, 0, 255);
    DDX_Text(pDX, IDC_LEVELS_INPUT_WHITE, m_inputWhite);
    DDV_MinMaxInt(pDX, m_inputWhite, 0, 255);
    DDX_Text(pDX, IDC_LEVELS_GAMMA, m_gamma);
    DDX_Text(pDX, IDC_LEVELS_OUTPUT_WHITE, m_outputWhite);
    DDV_MinMaxInt(pDX, m_outputWhite, 0, 255);
    DDX_Text(pDX, IDC_LEVELS_OUTPUT_BLACK, m_outputBlack);
    DDV_MinMaxInt(pDX, m_outputBlack, 0, 255);
}

// Clears the counts first, so a missing view or an image without pixels leaves an empty histogram
// rather than the previous one. The progress pane is used only on request, and only if the view's
// parent frame is a CEditFrameWnd.
void CLevelsDlg::ComputeHistogram(LevelsHistogram& into, BOOL showProgress)
{
    std::memset(&into, 0, sizeof(into));
    CEditImageWnd* view = View();
    if (view == nullptr || view->m_image == nullptr || !view->m_image->HasPixels())
        return;
    CEditFrameWnd* frame = showProgress ? dynamic_cast<CEditFrameWnd*>(view->GetParentFrame()) : nullptr;
    if (frame != nullptr)
        frame->ShowProgressPane(TRUE);
    view->m_image->ComputeHistogram(into.red, into.green, into.blue, nullptr, 0);
    // The sum adds up channel counts and is not a brightness histogram: a pure red pixel adds one
    // to sum[255] and two to sum[0].
    for (int i = 0; i < 256; ++i)
        into.sum[i] = into.red[i] + into.green[i] + into.blue[i];
    if (frame != nullptr)
        frame->ShowProgressPane(FALSE);
}

BOOL CLevelsDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();

    // Two copies are kept: m_base stays as the input for OnAuto, while m_shown is what gets
    // painted and is recounted after each effect run.
    ComputeHistogram(m_base, TRUE);
    m_shown = m_base;

    // The frame only marks where the histogram goes.
    CWnd* frame = GetDlgItem(IDC_LEVELS_HISTOGRAM);
    if (frame != nullptr) {
        frame->GetWindowRect(&m_histogramRect);
        ScreenToClient(&m_histogramRect);
        // The painted frame takes one pixel at either edge, which leaves 256 columns, one for each
        // level.
        m_histogramRect.right = m_histogramRect.left + kHistogramWidth;
        frame->MoveWindow(&m_histogramRect, FALSE);
        // OnPaint draws into this rectangle itself, so the placeholder isn't needed on screen.
        frame->ShowWindow(SW_HIDE);
    }

    // Until the combo is attached, ShownCounts returns null and only the empty frame is painted.
    m_channelCombo.SubclassDlgItem(IDC_LEVELS_CHANNEL, this);
    for (const char* name : kChannelNames)
        m_channelCombo.AddString(name);
    m_channelCombo.SetCurSel(kChannelRgb);
    m_channelMask = kChannelMasks[kChannelRgb];

    m_inputSlider.SubclassDlgItem(IDC_LEVELS_INPUT_SLIDER, this);
    CRect inputRect;
    m_inputSlider.GetWindowRect(&inputRect);
    ScreenToClient(&inputRect);
    inputRect.left = m_histogramRect.left - 6;
    inputRect.right = m_histogramRect.right + 6;
    m_inputSlider.MoveWindow(&inputRect, FALSE);
    m_inputSlider.SetLimits(0, 255);
    m_inputSlider.SetMarkerMode(_CMySlider::LookMarkers);
    m_inputSlider.SetGradient(kBlack, kWhite);
    m_inputSlider.AddMarker(kMarkerBlack, m_inputBlack, kBlack);
    // This slider has no middle marker, so white has id 1 here. kMarkerWhite, which is 2, applies
    // to the output slider only.
    m_inputSlider.AddMarker(1, m_inputWhite, kWhite);

    m_outputSlider.SubclassDlgItem(IDC_LEVELS_OUTPUT_SLIDER, this);
    m_outputSlider.SetLimits(0, 255);
    m_outputSlider.SetMarkerMode(_CMySlider::LookMarkers);
    // The markers are added in the order of their ids, because the ids are also list positions.
    m_outputSlider.AddMarker(kMarkerBlack, m_outputBlack, kBlack);
    m_outputSlider.AddMarker(kMarkerMid, LevelsMidPosition(m_gamma, m_outputBlack, m_outputWhite), kMidGrey);
    m_outputSlider.AddMarker(kMarkerWhite, m_outputWhite, kWhite);
    m_outputSlider.SetGradient(kBlack, kWhite);

    UpdateData(FALSE);
    return TRUE;
}

void CLevelsDlg::OnDestroy()
{
    // A preview left the dialog's table in the shared block; nothing may
    // find it there once it is gone.
    if (g_effectParams.levels == m_table)
        g_effectParams.levels = nullptr;
    // The comparisons need the old address, so they come before the delete. A pointer to some
    // other table is left alone.
    if (m_paramTable == m_table)
        m_paramTable = nullptr;
    if (m_lastSentTable == m_table)
        m_lastSentTable = nullptr;
    delete m_table;
    // The null pointer makes UpdateLevels and OnAuto return early and keeps the destructor from
    // freeing the table twice.
    m_table = nullptr;
    CEffectPreviewDlg::OnDestroy();
}

CRect CLevelsDlg::GetHistogramRect() const
{
    return m_histogramRect;
}

// Picks the array by the combo's current choice, so a change of channel needs a repaint but no new
// count. The pointer leads into m_shown and its contents change with the next count.
const int32_t* CLevelsDlg::ShownCounts() const
{
    if (m_channelCombo.GetSafeHwnd() == nullptr)
        return nullptr;
    switch (m_channelCombo.GetCurSel()) {
    case kChannelRgb: return m_shown.sum;
    case kChannelRed: return m_shown.red;
    case kChannelGreen: return m_shown.green;
    case kChannelBlue: return m_shown.blue;
    default: return nullptr;
    }
}

void CLevelsDlg::InvalidateHistogram()
{
    // No background erase is needed, since painting fills the whole rectangle.
    InvalidateRect(&m_histogramRect, FALSE);
}

// The table is rewritten in place, so its address and the channel can be the same from one run to
// the next; the stamp in P3 marks the change.
void CLevelsDlg::SetStampedSlots()
{
    // The table's address travels beside the slots; P0 stays 0.
    m_paramTable = m_table;
    // No selection counts as channel 0, RGB.
    m_params[1] = static_cast<float>(m_channelCombo.GetCurSel() < 0 ? 0 : m_channelCombo.GetCurSel());
    m_params[2] = 0.0f;
    m_params[3] = ChangeStamp();
}

// The table and the slots are brought up to date even when the refresh is deferred, so a later
// send carries the newest values.
void CLevelsDlg::UpdateLevels(int scrollCode)
{
    if (m_table == nullptr)
        return;
    LevelsTable table;
    BuildUniformLevels(table, m_inputBlack, m_inputWhite, m_gamma, m_outputBlack, m_outputWhite);
    *m_table = table;
    SetStampedSlots();
    if (!DeferRefresh(scrollCode))
        SendParams();
}

// The sliders report through WM_HSCROLL and are told apart by window handle. A message without a
// control is ignored.
void CLevelsDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    const HWND control = bar != nullptr ? bar->GetSafeHwnd() : nullptr;
    if (control == nullptr)
        return;
    if (control == m_inputSlider.GetSafeHwnd())
        OnInputSliderMoved(static_cast<int>(code));
    else if (control == m_outputSlider.GetSafeHwnd())
        OnOutputSliderMoved(static_cast<int>(code));
}

// Here the markers are the source: their positions go into the members, then into the boxes, then
// into the table.
void CLevelsDlg::OnInputSliderMoved(int code)
{
    m_inputBlack = m_inputSlider.GetMarkerPos(kMarkerBlack);
    m_inputWhite = m_inputSlider.GetMarkerPos(1);
    UpdateData(FALSE);
    UpdateLevels(code);
}

// Dragging an end marker keeps the gamma and moves the middle marker along; dragging the middle
// marker keeps both ends and derives a new gamma. Only the selected marker's value is taken over.
void CLevelsDlg::OnOutputSliderMoved(int code)
{
    // The gamma is needed to place the middle marker, so what was typed is read first.
    ReadTypedValues();
    const int a = m_outputSlider.GetMarkerPos(kMarkerBlack);
    const int b = m_outputSlider.GetMarkerPos(kMarkerWhite);
    // A calculated middle is kept off the ends of the slider: 0 becomes 1 and 255 becomes 254.
    int mid = KeepWithin(LevelsMidPosition(m_gamma, a, b), 1, 254);
    switch (m_outputSlider.GetSelectedMarker()) {
    case kMarkerBlack:
        m_outputBlack = a;
        break;
    case kMarkerMid:
        // A dragged middle marker stays where the user put it, in place of the calculated
        // position.
        mid = m_outputSlider.GetMarkerPos(kMarkerMid);
        m_gamma = LevelsGammaFromMid(mid, a, b);
        break;
    case kMarkerWhite:
        m_outputWhite = b;
        break;
    default:
        break;
    }
    m_outputSlider.SetMarkerPos(kMarkerMid, mid);
    m_outputSlider.Invalidate(FALSE);
    UpdateData(FALSE);
    UpdateLevels(code);
}

// Moves the markers without a repaint; the callers invalidate the slider themselves.
void CLevelsDlg::SetOutputMarkers(int black, int mid, int white)
{
    m_outputSlider.SetMarkerPos(kMarkerBlack, black);
    m_outputSlider.SetMarkerPos(kMarkerMid, mid);
    m_outputSlider.SetMarkerPos(kMarkerWhite, white);
}

// ---- Typing in the boxes ----
// The boxes are read first, quietly while the user types; a box without a
// valid value keeps what was read before it, and the handler goes on.

void CLevelsDlg::OnInputBlackChanged()
{
    ReadTypedValues();
    m_inputSlider.SetMarkerPos(kMarkerBlack, m_inputBlack);
    m_inputSlider.Invalidate(FALSE);
    // Typing has no scroll code, so the box handlers pass -1.
    UpdateLevels(-1);
}

void CLevelsDlg::OnInputWhiteChanged()
{
    ReadTypedValues();
    m_inputSlider.SetMarkerPos(1, m_inputWhite);
    m_inputSlider.Invalidate(FALSE);
    UpdateLevels(-1);
}

void CLevelsDlg::OnGammaChanged()
{
    ReadTypedValues();
    // The gamma shows only in the middle marker, so the two ends stay put.
    m_outputSlider.SetMarkerPos(kMarkerMid, LevelsMidPosition(m_gamma, m_outputBlack, m_outputWhite));
    m_outputSlider.Invalidate(FALSE);
    UpdateLevels(-1);
}

void CLevelsDlg::OnOutputWhiteChanged()
{
    ReadTypedValues();
    // The middle position depends on both ends as well as on the gamma, so it moves along with
    // either end.
    m_outputSlider.SetMarkerPos(kMarkerMid, LevelsMidPosition(m_gamma, m_outputBlack, m_outputWhite));
    m_outputSlider.SetMarkerPos(kMarkerWhite, m_outputWhite);
    m_outputSlider.Invalidate(FALSE);
    UpdateLevels(-1);
}

void CLevelsDlg::OnOutputBlackChanged()
{
    ReadTypedValues();
    m_outputSlider.SetMarkerPos(kMarkerMid, LevelsMidPosition(m_gamma, m_outputBlack, m_outputWhite));
    m_outputSlider.SetMarkerPos(kMarkerBlack, m_outputBlack);
    m_outputSlider.Invalidate(FALSE);
    UpdateLevels(-1);
}

// ---- Auto, channel, reset, end of a run, OK ----

void CLevelsDlg::OnAuto()
{
    if (m_table == nullptr)
        return;
    // Works from m_base, not from the counts of a preview, so pressing Auto again gives the same
    // points.
    const AutoLevelPoints points = FindAutoLevelPoints(m_base.red, m_base.green, m_base.blue);
    m_table->BuildAuto(points.low, points.mean, points.high);

    // The table holds separate values for each channel, but each box has room for one number, so
    // averages are shown.
    m_inputBlack = AverageNonZeroBytes(m_table->inputBlack);
    m_inputWhite = AverageNonZeroBytes(m_table->inputWhite);
    m_outputBlack = AverageNonZeroBytes(m_table->outputBlack);
    m_outputWhite = AverageNonZeroBytes(m_table->outputWhite);
    // The marker is placed with the full gamma; only the value for the box is cut to three
    // decimals, so 1.2345 becomes 1.234.
    const double gamma = AverageMaskedGamma(m_table->gamma, m_channelMask);
    m_gamma = TruncateToThousandths(gamma);

    SetOutputMarkers(m_outputBlack, LevelsMidPosition(gamma, m_outputBlack, m_outputWhite), m_outputWhite);
    m_inputSlider.SetMarkerPos(kMarkerBlack, m_inputBlack);
    m_inputSlider.SetMarkerPos(1, m_inputWhite);
    m_inputSlider.Invalidate(FALSE);
    m_outputSlider.Invalidate(FALSE);
    UpdateData(FALSE);

    // The preview uses the per-channel table just built.
    SetStampedSlots();
    // Sent directly, because UpdateLevels would replace the per-channel table with a uniform one.
    SendParams();
    InvalidateHistogram();
}

void CLevelsDlg::OnChannelChanged()
{
    // Changing the channel starts over from the original image, so settings made for one channel
    // aren't carried into the next. The reset comes first and doesn't touch the combo's selection.
    OnReset();
    const int selection = m_channelCombo.GetCurSel();
    // Without a selection the index is -1, which must not reach the array; the RGB mask is used
    // instead.
    m_channelMask = selection >= 0 && selection < 4 ? kChannelMasks[selection] : kChannelMasks[kChannelRgb];
    SetSliderGradients(static_cast<COLORREF>(m_channelMask));
    InvalidateHistogram();
}

void CLevelsDlg::SetSliderGradients(COLORREF second)
{
    m_inputSlider.SetGradient(kBlack, second);
    m_outputSlider.SetGradient(kBlack, second);
}

void CLevelsDlg::OnReset()
{
    // A drag's deferred preview would bring back what is being reset.
    KillTimer(kRefreshTimer);
    PublishEffectRefreshDue(false);
    // The running preview has to finish before the pixels are restored, or it could still write
    // over them.
    WaitForPreview();
    RestoreSnapshot(FALSE);
    // Counted after the restore, so that m_base describes the original image and not the last
    // preview.
    ComputeHistogram(m_base, FALSE);
    m_shown = m_base;

    m_inputBlack = 0;
    m_inputWhite = 255;
    m_gamma = 1.0f;
    m_outputBlack = 0;
    m_outputWhite = 255;
    m_inputSlider.SetMarkerPos(kMarkerBlack, 0);
    m_inputSlider.SetMarkerPos(1, 255);
    SetOutputMarkers(0, LevelsMidPosition(1.0, 0, 255), 255);
    m_inputSlider.Invalidate(FALSE);
    m_outputSlider.Invalidate(FALSE);
    UpdateData(FALSE);
    InvalidateHistogram();
    // Clears the slots and the table pointer, so that nothing of the previous setting remains in
    // them.
    std::memset(m_params, 0, sizeof(m_params));
    m_paramTable = nullptr;
}

void CLevelsDlg::OnEffectDone()
{
    CEditImageWnd* view = View();
    if (view == nullptr || view->m_image == nullptr)
        return;
    view->m_image->m_progressProc = nullptr;
    // Only the shown counts follow the preview; m_base is left alone for OnAuto.
    ComputeHistogram(m_shown, FALSE);
    InvalidateHistogram();
}

void CLevelsDlg::OnOK()
{
    // The result is not tested: a box without a valid value keeps the last good one.
    ReadTypedValues();
    const int selection = m_channelCombo.GetCurSel();
    // Saved now because the combo can't be asked once the window is gone; no selection is stored
    // as RGB.
    m_channel = selection < 0 ? 0 : selection;
    CEffectPreviewDlg::OnOK();
}
