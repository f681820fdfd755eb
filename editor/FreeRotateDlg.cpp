/*
 * Keeps one angle in step across a dial, a text box and slot 0 of m_params, beside slots for
 * interpolation, fill rule, size and colour. Dial moves enter through OnHScroll; typed text passes
 * through DoDataExchange into m_typedPosition, from which OnAngleChanged moves the dial.
 * m_lastDial holds the position last handled, so that a repeated one is dropped. OnOK takes its
 * angle from the dial and refills the slots before handing over to the base class.
 */
#include "editor/FreeRotateDlg.h"

#include <cmath>

#include "editor/core/EffectDialogMath.h"
#include "framework/String.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CFreeRotateDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CFreeRotateDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_ANGLE_EDIT, OnAngleChanged)
    ON_CBN_SELCHANGE(IDC_ROTATE_INTERPOLATION, OnInterpolationChanged)
    ON_CBN_SELCHANGE(IDC_ROTATE_NEW_PIXELS, OnNewPixelsChanged)
    ON_BN_CLICKED(IDC_ROTATE_KEEP_SIZE, OnKeepSizeClicked)
    ON_BN_CLICKED(IDC_ROTATE_COLOR, OnColorClicked)
END_MESSAGE_MAP()

namespace {

// The order matters: FreeRotateInterpolationSlot and FreeRotateFillSlot receive the selected
// index, and kGoodQuality and kUsingColor are indices into these lists.
const char* const kInterpolations[] = {"Fast", "Good Quality", "Best Quality"};
const char* const kNewPixels[] = {"Using Color", "Wrap Pixels", "Repeat Pixels", "Mirror Pixels"};
const int kGoodQuality = 1;
const int kUsingColor = 0;
// Strings of the colour popup's entries.
const UINT kDefaultEntryString = IDS_COLOR_DEFAULT;
const UINT kMoreEntryString = IDS_COLOR_MORE;

CString LoadText(UINT id, LPCSTR fallback)
{
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

} // namespace

CFreeRotateDlg::CFreeRotateDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_FREE_ROTATE, parentView), m_angle(0.0f), m_keepSize(FALSE), m_lastDial(0)
{
    m_commandId = ID_IMAGE_FREE_ROTATE;
}

void CFreeRotateDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROTATE_INTERPOLATION, m_interpolation);
    DDX_Control(pDX, IDC_ROTATE_NEW_PIXELS, m_newPixels);
    DDX_Control(pDX, IDC_ROTATE_COLOR, m_colorButton);
    if (pDX->m_bSaveAndValidate) {
        // Read as text: a float would round a long angle before its turns
        // are taken off, and refuse one beyond its range.
        CString text;
        DDX_Text(pDX, IDC_ANGLE_EDIT, text);
        if (!DialPositionForAngleText(text, &m_typedPosition))
            pDX->Refuse(AFX_IDP_PARSE_REAL);
    } else {
        // m_angle only goes out to the box here; a typed angle lands in m_typedPosition instead.
        DDX_Text(pDX, IDC_ANGLE_EDIT, m_angle);
    }
    DDX_Check(pDX, IDC_ROTATE_KEEP_SIZE, m_keepSize);
}

float CFreeRotateDlg::FillSlot() const
{
    return FreeRotateFillSlot(m_newPixels.GetCurSel());
}

float CFreeRotateDlg::InterpolationSlot() const
{
    return FreeRotateInterpolationSlot(m_interpolation.GetCurSel());
}

BOOL CFreeRotateDlg::OnInitDialog()
{
    // The base call comes first because the data exchange it runs attaches the controls used
    // below.
    CEffectPreviewDlg::OnInitDialog();
    const CString defaultLabel = LoadText(kDefaultEntryString, "Default");
    const CString moreLabel = LoadText(kMoreEntryString, "More...");
    m_colorButton.ShowDefaultColorEntry(defaultLabel, 0, FALSE);
    m_colorButton.ShowMoreColorsEntry(moreLabel, TRUE, FALSE);
    m_colorButton.ApplyColor(static_cast<COLORREF>(-1));
    m_colorButton.m_columns = 10;
    m_params[4] = 0.0f;
    m_lastDial = 0;
    CreateDial(m_dial, IDC_ROTATE_DIAL);
    for (const char* text : kInterpolations)
        m_interpolation.AddString(text);
    m_interpolation.SetCurSel(kGoodQuality);
    for (const char* text : kNewPixels)
        m_newPixels.AddString(text);
    m_newPixels.SetCurSel(kUsingColor);
    // FillSlot reads the combo, so its selection must already be set.
    m_params[2] = FillSlot();
    // Starts as fast although the combo shows Good Quality; OnAngleChanged and OnOK put the chosen
    // one in.
    m_params[1] = 0.0f;
    return TRUE;
}

void CFreeRotateDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr || bar->GetSafeHwnd() != m_dial.GetSafeHwnd())
        return;
    OnDialScrolled(code, m_dial, m_lastDial, m_angle);
}

void CFreeRotateDlg::FillDialSlots(int position)
{
    m_params[2] = FillSlot();
    // A drag previews with the fast interpolation; the chosen one is for
    // typed angles and the final run.
    m_params[1] = 0.0f;
    m_params[3] = m_keepSize ? 1.0f : 0.0f;
    m_params[0] = static_cast<float>(position);
}

// Text that cannot be read leaves the dial and slots as they were. Typing 405 drops one whole
// turn, so the dial goes to 4500, which is 45 degrees in hundredths.
void CFreeRotateDlg::OnAngleChanged()
{
    if (!ReadTypedValues())
        return;
    const int position = m_typedPosition;
    // An edit that keeps the position, such as "45" becoming "45.0", needs no new preview.
    if (position == m_lastDial)
        return;
    m_lastDial = position;
    m_dial.SetValue(position);
    m_params[2] = FillSlot();
    m_params[1] = InterpolationSlot();
    m_params[3] = m_keepSize ? 1.0f : 0.0f;
    m_params[0] = static_cast<float>(position);
    DeferRefresh(SB_THUMBTRACK);
}

// Asks for no refresh: the new choice is read from the combo at the next typed angle or at OK.
void CFreeRotateDlg::OnInterpolationChanged()
{
    m_params[1] = 0.0f;
}

void CFreeRotateDlg::OnNewPixelsChanged()
{
    const float before = m_params[2];
    m_params[2] = FillSlot();
    m_colorButton.EnableWindow(m_newPixels.GetCurSel() == kUsingColor);
    // A turn by 0 uncovers no new pixels, so a changed rule alters the preview only at another
    // angle.
    if (std::trunc(before) != std::trunc(m_params[2]) && m_params[0] != 0.0f)
        DeferRefresh(SB_THUMBTRACK);
}

void CFreeRotateDlg::OnKeepSizeClicked()
{
    // m_keepSize follows the check box only through the data exchange, so it must be read before
    // the slot is set.
    if (!ReadTypedValues())
        return;
    m_params[3] = m_keepSize ? 1.0f : 0.0f;
    DeferRefresh(SB_THUMBTRACK);
}

void CFreeRotateDlg::OnColorClicked()
{
    const float before = m_params[4];
    // A COLORREF fits a float exactly; "Default" (-1) stays -1.
    m_params[4] = static_cast<float>(static_cast<int32_t>(m_colorButton.GetColor()));
    if (std::trunc(before) != std::trunc(m_params[4]) && m_params[0] != 0.0f)
        DeferRefresh(SB_THUMBTRACK);
}

void CFreeRotateDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The exchange above checks the box, but the angle comes from the dial, which OnAngleChanged
    // has already moved to match typed text.
    const int position = m_dial.GetValue();
    m_lastDial = position;
    m_params[3] = m_keepSize ? 1.0f : 0.0f;
    m_params[0] = static_cast<float>(position);
    m_params[2] = FillSlot();
    m_params[1] = InterpolationSlot();
    if (position != 0)
        CEffectPreviewDlg::OnOK();
    else
        CEffectPreviewDlg::OnCancel();
}

void CFreeRotateDlg::OnReset()
{
    // Zeroed before the box is rewritten, so that a change notice from the box would find its
    // position already handled.
    m_lastDial = 0;
    m_angle = 0.0f;
    m_dial.SetValue(0);
    m_dial.Invalidate();
    UpdateData(FALSE);
    for (float& slot : m_params)
        slot = 0.0f;
}
