/*
 * Runs the resize dialog: an edit of the width, height or scale recalculates the fields that
 * depend on it, and OK turns the result into parameter slots. The size preset in m_width and
 * m_height becomes the reference (m_imageWidth, m_imageHeight, m_aspect) in OnInitDialog, and the
 * change handlers calculate from it. Each of them reads the boxes first, gives up if they can't be
 * read, then updates the members and writes them back. DoDataExchange serves both this traffic and
 * OK, and checks ranges only while OnOK has m_checkRanges set.
 */
#include "editor/ImageResizeDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "framework/App.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CImageResizeDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CImageResizeDlg, CEffectPreviewDlg)
    ON_BN_CLICKED(IDC_RESIZE_KEEP_ASPECT, OnKeepAspectClicked)
    ON_BN_CLICKED(IDC_RESIZE_PIXEL, OnPixelClicked)
    ON_BN_CLICKED(IDC_RESIZE_PERCENTAGE, OnPercentageClicked)
    ON_EN_CHANGE(IDC_RESIZE_HEIGHT, OnHeightChanged)
    ON_EN_CHANGE(IDC_RESIZE_WIDTH, OnWidthChanged)
    ON_EN_CHANGE(IDC_RESIZE_SCALE, OnScaleChanged)
END_MESSAGE_MAP()

namespace {

const char* const kResampleNames[] = {"Nearest Pixel", "Bicubic", "Bilinear"};
// An index into kResampleNames. The combo's index also goes to ResampleModeSlot at OK, so the
// names can't be reordered on their own.
const int kBicubic = 1;
const int kChainIds[] = {IDC_RESIZE_CHAIN, IDC_RESIZE_CHAIN_TOP, IDC_RESIZE_CHAIN_SIDE, IDC_RESIZE_CHAIN_BOTTOM};

} // namespace

CImageResizeDlg::CImageResizeDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_IMAGE_RESIZE, parentView), m_keepAspect(TRUE), m_height(0), m_scale(100.0f), m_width(0),
      m_initialising(1), m_aspect(0.0f), m_imageWidth(0), m_imageHeight(0), m_checkRanges(FALSE)
{
    m_commandId = ID_IMAGE_SIZE;
}

void CImageResizeDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESIZE_RESAMPLE, m_resample);
    DDX_Control(pDX, IDC_RESIZE_WIDTH_SPIN, m_widthSpin);
    DDX_Control(pDX, IDC_RESIZE_HEIGHT_SPIN, m_heightSpin);
    DDX_Check(pDX, IDC_RESIZE_KEEP_ASPECT, m_keepAspect);
    DDX_Text(pDX, IDC_RESIZE_HEIGHT, m_height);
    DDX_Text(pDX, IDC_RESIZE_SCALE, m_scale);
    // In pixel mode the scale is only a by-product, so its range must not stop OK. The check
    // directly follows the scale's own exchange, so that a refusal concerns that box.
    if (m_checkRanges && IsPercentageMode())
        DDV_MinMaxFloat(pDX, m_scale, kMinResizeScale, MaxResizeScale(m_imageWidth, m_imageHeight));
    DDX_Text(pDX, IDC_RESIZE_WIDTH, m_width);
    if (m_checkRanges)
    {
        // The boxes follow each other, so a side typed too large makes the
        // other one too large as well: the box the user typed into is
        // checked first, against the limit the aspect gives that side.
        if (!IsPercentageMode())
        {
            if (m_heightTyped)
                CheckSide(pDX, IDC_RESIZE_HEIGHT, m_height, MaxResizeHeightForAspect(m_aspect));
            else
                CheckSide(pDX, IDC_RESIZE_WIDTH, m_width, MaxResizeWidthForAspect(m_aspect));
        }
        // Then the sides as they are: rounding, or a scale beyond what the
        // library holds.
        CheckSide(pDX, IDC_RESIZE_WIDTH, m_width, kMaxResizeSide);
        // This limit depends on the width, which is why the width is checked first.
        CheckSide(pDX, IDC_RESIZE_HEIGHT, m_height, MaxResizeHeight(m_width));
    }
}

void CImageResizeDlg::CheckSide(CDataExchange* pDX, int box, UINT value, UINT maxValue)
{
    // Makes this box the one a refusal refers to, rather than the box exchanged last.
    HWND edit = pDX->PrepareEditCtrl(box);
    // No limit from an image without an aspect: the side's own one applies.
    if (maxValue == 0)
        maxValue = kMaxResizeSide;
    // With a maxValue of 1000, 1 and 1000 pass while 0 and 1001 are refused.
    if (value >= 1 && value <= maxValue)
        return;
    // The framework's range message, after the box's label ("Width") so
    // that it says which box it is about: the label is the static just
    // before the box, as for its mnemonic.
    CString label;
    // GW_HWNDPREV goes by z-order, which in a dialog follows the template, so each label has to
    // stay directly before its box in the resource.
    HWND labelWnd = ::GetWindow(edit, GW_HWNDPREV);
    char text[64] = "";
    if (labelWnd != nullptr)
        ::GetWindowTextA(labelWnd, text, sizeof text);
    // Drops the mnemonic mark and the colon: "&Width:" becomes "Width".
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != '&' && *c != ':')
            label += *c;
    CString lowest, highest, prompt;
    lowest.Format("%u", 1u);
    highest.Format("%u", maxValue);
    AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, lowest, highest);
    if (!label.IsEmpty())
        prompt = label + ": " + prompt;
    pDX->Refuse(prompt, AFX_IDP_PARSE_INT_RANGE);
}

// Asks the radio button itself, as no member mirrors the mode; this also makes it usable in the
// middle of a data exchange.
BOOL CImageResizeDlg::IsPercentageMode() const
{
    return IsDlgButtonChecked(IDC_RESIZE_PERCENTAGE) == BST_CHECKED;
}

BOOL CImageResizeDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    // From here on a change in a box counts as an edit.
    m_initialising = 0;
    // The preset size has to be saved before a handler can overwrite m_width and m_height.
    m_imageWidth = m_width;
    m_imageHeight = m_height;
    // An image of 640 x 480 gives 1.333; a height of 0 gives 0 instead of a division by zero.
    m_aspect = m_height != 0 ? static_cast<float>(m_width) / static_cast<float>(m_height) : 0.0f;
    for (const char* name : kResampleNames)
        m_resample.AddString(name);
    m_resample.SetCurSel(kBicubic);
    // The common control's own range (100 down to 0) would turn a click on
    // an arrow beside 640 into 99.
    m_widthSpin.SetRange32(1, static_cast<int>(kMaxResizeSide));
    m_heightSpin.SetRange32(1, static_cast<int>(kMaxResizeSide));
    ::CheckRadioButton(m_hWnd, IDC_RESIZE_PIXEL, IDC_RESIZE_PERCENTAGE, IDC_RESIZE_PIXEL);
    SetPixelMode(TRUE);
    return TRUE;
}

// The side that is switched off keeps showing its values but can't be edited, so only one kind of
// input is open at a time.
void CImageResizeDlg::SetPixelMode(BOOL pixels)
{
    const int pixelControls[] = {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT, IDC_RESIZE_WIDTH_SPIN, IDC_RESIZE_HEIGHT_SPIN,
                                 IDC_RESIZE_KEEP_ASPECT};
    for (int id : pixelControls)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), pixels);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_RESIZE_SCALE), !pixels);
}

void CImageResizeDlg::ShowChain(BOOL show)
{
    for (int id : kChainIds)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), show ? SW_SHOW : SW_HIDE);
}

void CImageResizeDlg::OnPixelClicked()
{
    SetPixelMode(TRUE);
}

void CImageResizeDlg::OnPercentageClicked()
{
    SetPixelMode(FALSE);
}

// Reading the boxes also brings m_keepAspect up to date. Switching the option on drops the typed
// size and goes back to the image's own size at 100 percent; switching it off leaves the numbers
// alone.
void CImageResizeDlg::OnKeepAspectClicked()
{
    if (!ReadTypedValues())
        return;
    if (!m_keepAspect)
    {
        ShowChain(FALSE);
        return;
    }
    ShowChain(TRUE);
    m_width = m_imageWidth;
    m_height = m_imageHeight;
    m_scale = 100.0f;
    UpdateData(FALSE);
}

// The arrows count as their box, so a size changed with the spin control is treated as typed.
BOOL CImageResizeDlg::HasFocus(int box, int spin) const
{
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == ::GetDlgItem(m_hWnd, box) || focus == ::GetDlgItem(m_hWnd, spin));
}

void CImageResizeDlg::OnHeightChanged()
{
    if (m_initialising)
        return;
    // A box written by the other one's handler changes without the focus.
    if (HasFocus(IDC_RESIZE_HEIGHT, IDC_RESIZE_HEIGHT_SPIN))
        m_heightTyped = TRUE;
    if (!ReadTypedValues())
        return;
    // The scale follows only while the aspect is kept; otherwise it stays at its last value.
    m_width = ResizeWidthForHeight(m_height, m_aspect);
    if (m_keepAspect)
        m_scale = ResizeScaleForWidth(m_width, m_imageWidth);
    UpdateData(FALSE);
}

void CImageResizeDlg::OnWidthChanged()
{
    if (m_initialising)
        return;
    if (HasFocus(IDC_RESIZE_WIDTH, IDC_RESIZE_WIDTH_SPIN))
        m_heightTyped = FALSE;
    if (!ReadTypedValues())
        return;
    m_height = ResizeHeightForWidth(m_width, m_aspect);
    if (m_keepAspect)
        m_scale = ResizeScaleForWidth(m_width, m_imageWidth);
    UpdateData(FALSE);
}

void CImageResizeDlg::OnScaleChanged()
{
    if (m_initialising || !ReadTypedValues())
        return;
    // Both sides come from the image's size, not from the boxes, so scales don't compound: 50
    // followed by 100 leads back to the full size.
    m_width = ResizeSideForScale(m_imageWidth, m_scale);
    m_height = ResizeSideForScale(m_imageHeight, m_scale);
    WriteBoxes(FALSE);
}

void CImageResizeDlg::WriteBoxes(BOOL scaleToo)
{
    // The function passed below captures nothing, so the flag travels in a member and the dialog
    // arrives as wnd.
    m_writeScale = scaleToo;
    AfxRunDataExchange(this, FALSE, [](CWnd* wnd, CDataExchange* pDX) {
        CImageResizeDlg* dialog = static_cast<CImageResizeDlg*>(wnd);
        DDX_Text(pDX, IDC_RESIZE_HEIGHT, dialog->m_height);
        if (dialog->m_writeScale)
            DDX_Text(pDX, IDC_RESIZE_SCALE, dialog->m_scale);
        DDX_Text(pDX, IDC_RESIZE_WIDTH, dialog->m_width);
    });
    m_writeScale = TRUE;
}

void CImageResizeDlg::OnOK()
{
    // The flag is cleared before the result is looked at, so a refused OK doesn't leave the checks
    // on for later typing.
    m_checkRanges = TRUE;
    const BOOL valid = UpdateData(TRUE);
    m_checkRanges = FALSE;
    if (!valid)
        return;
    // The slots must be filled before the base's OnOK runs.
    m_params[0] = static_cast<float>(m_width);
    m_params[1] = static_cast<float>(m_height);
    m_params[2] = ResampleModeSlot(m_resample.GetCurSel());
    CEffectPreviewDlg::OnOK();
}
