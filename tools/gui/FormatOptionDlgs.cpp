/*
 * Binds each codec's radio buttons to its option word in g_codecOptions. The derived constructors
 * supply the template, the radio set, the word and the profile routine; CCodecOptionsDlg checks
 * the radio that InitialRadio names and, on OK, writes the word and stores it. Nothing is written
 * before OK, so Cancel leaves the options as they were. The JPEG dialog adds a quality slider on
 * top of this.
 */
#include "tools/gui/FormatOptionDlgs.h"

#include <stdio.h>

#include "res/batch_format_ids.h"

CCodecOptionsDlg::CCodecOptionsDlg(UINT templateId, CWnd* parent, CodecRadioSet radios, int* value,
                                   LoadOrStoreProc loadOrStore)
    : CDialog(templateId, parent), m_radios(radios), m_value(value), m_loadOrStore(loadOrStore)
{
}

CCodecOptionsDlg::~CCodecOptionsDlg() = default;

BOOL CCodecOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int checked = InitialRadio();
    // Each radio is set explicitly, because CheckDlgButton does not clear the others in a group.
    for (size_t i = 0; i < m_radios.count; i++)
        CheckDlgButton(m_radios.radios[i].id, m_radios.radios[i].id == checked ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

int CCodecOptionsDlg::CheckedRadio() const
{
    for (size_t i = 0; i < m_radios.count; i++)
        if (IsDlgButtonChecked(m_radios.radios[i].id) == BST_CHECKED)
            return m_radios.radios[i].id;
    return 0;
}

void CCodecOptionsDlg::OnOK()
{
    *m_value = ValueForRadio(m_radios, CheckedRadio(), *m_value);
    m_loadOrStore(true, nullptr);
    CDialog::OnOK();
}

CGifOptionsDlg::CGifOptionsDlg(CWnd* parent)
    : CCodecOptionsDlg(IDD_GIF_OPTIONS, parent, GifRadios(), &g_codecOptions.gif, GifOptionsLoadOrStore)
{
}

CPngOptionsDlg::CPngOptionsDlg(CWnd* parent)
    : CCodecOptionsDlg(IDD_PNG_OPTIONS, parent, PngRadios(), &g_codecOptions.png, PngOptionsLoadOrStore)
{
}

CTiffOptionsDlg::CTiffOptionsDlg(CWnd* parent)
    : CCodecOptionsDlg(IDD_TIFF_OPTIONS, parent, TiffRadios(), &g_codecOptions.tif, TiffOptionsLoadOrStore)
{
}

// CCodecOptionsDlg declares no message map, so the chain goes straight to CDialog.
BEGIN_MESSAGE_MAP(CJpegOptionsDlg, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CJpegOptionsDlg::CJpegOptionsDlg(CWnd* parent)
    : CCodecOptionsDlg(IDD_JPEG_OPTIONS, parent, JpegRadios(), &g_codecOptions.jpeg, JpegOptionsLoadOrStore)
{
}

CJpegOptionsDlg::~CJpegOptionsDlg() = default;

void CJpegOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    CCodecOptionsDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CODEC_QUALITY_SLIDER, m_qualitySlider);
    DDX_Control(pDX, IDC_CODEC_QUALITY_TEXT, m_qualityText);
}

BOOL CJpegOptionsDlg::OnInitDialog()
{
    CCodecOptionsDlg::OnInitDialog();
    m_qualitySlider.SetRange(0, 100, TRUE);
    m_qualitySlider.SetPos(g_codecOptions.jpegQuality);
    // Moving the slider from code sends no WM_HSCROLL, so the first number has to be shown here.
    ShowQuality();
    return TRUE;
}

void CJpegOptionsDlg::ShowQuality()
{
    char text[16];
    snprintf(text, sizeof(text), "%d", m_qualitySlider.GetPos());
    m_qualityText.SetWindowText(text);
}

void CJpegOptionsDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The position is read from the slider itself, since nPos carries it only for the thumb scroll
    // codes.
    if (pScrollBar != nullptr && pScrollBar->GetSafeHwnd() == m_qualitySlider.GetSafeHwnd())
        ShowQuality();
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CJpegOptionsDlg::OnOK()
{
    // Has to precede the shared OnOK, which stores the JPEG options and closes the dialog.
    g_codecOptions.jpegQuality = m_qualitySlider.GetPos();
    CCodecOptionsDlg::OnOK();
}
