/*
 * Lets the user set up a text and an image watermark on a wizard page, with a preview in which
 * both can be dragged. The global g_watermarkSettings holds the working values: OnInitDialog fills
 * the controls from it, the handlers for text, distances, colours and drags write their changes
 * there and invalidate the preview, and painting reads it back. Members such as m_textX mirror the
 * edit fields for UpdateData and must be kept equal to the settings. OnWizardNext saves the
 * settings to the profile and hands them to the task, which the page owns.
 */
#include "tools/gui/WatermarkPage.h"

#include <algorithm>
#include <cstring>

#include "editor/FileDialogFilters.h"
#include "framework/App.h"
#include "framework/CommonDialogs.h"
#include "image/ImageType.h"
#include "res/batch_pages_ids.h"
#include "tools/CurrentTask.h"
#include "tools/Watermark.h"
#include "tools/WatermarkProfile.h"
#include "tools/WatermarkTask.h"
#include "tools/core/BatchPageValues.h"

namespace {

// The calls to EnableGroup pass these arrays' lengths as literals (9, 6, 4 and 6), so an id added
// here needs the count changed at each call.
const int kTextGroup[] = {IDC_WM_TEXT_TOP, IDC_WM_TEXT_BOTTOM, IDC_WM_TEXT_LEFT, IDC_WM_TEXT_RIGHT, IDC_WM_FONT,
                          IDC_WM_TEXT_COLOR, IDC_WM_TEXT, IDC_WM_SHADOW_ON, IDC_WM_BACK_ON};
const int kShadowGroup[] = {IDC_WM_SHADOW_X_LABEL, IDC_WM_SHADOW_Y_LABEL, IDC_WM_SHADOW_X,
                            IDC_WM_SHADOW_Y, IDC_WM_SHADOW_COLOR_LABEL, IDC_WM_SHADOW_COLOR};
const int kBackgroundGroup[] = {IDC_WM_BACK_COLOR, IDC_WM_BACK_PERCENT, IDC_WM_BACK_OPACITY, IDC_WM_BACK_LABEL};
const int kImageGroup[] = {IDC_WM_IMAGE_OPACITY_LABEL, IDC_WM_IMAGE_PERCENT, IDC_WM_IMAGE_PATH,
                           IDC_WM_IMAGE_BROWSE, IDC_WM_IMAGE_OPACITY, IDC_WM_IMAGE_LABEL};

CString ControlText(CWnd* page, int id)
{
    CString text;
    if (CWnd* control = page->GetDlgItem(id))
        control->GetWindowText(text);
    return text;
}

// The text's size in the watermark's font, measured on dc.
CSize MeasureWatermarkText(HDC dc, const WatermarkSettings& s)
{
    HFONT font = ::CreateFontIndirectA(&s.font);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT only sizes the rectangle and draws nothing. DT_NOPREFIX makes an ampersand count
    // as a character, as in "A & B", instead of an underline mark.
    AfxDrawText(dc, s.text, s.text.GetLength(), &r, DT_CALCRECT | DT_NOPREFIX);
    if (old)
        ::SelectObject(dc, old);
    if (font)
        ::DeleteObject(font);
    return CSize(r.right - r.left, r.bottom - r.top);
}

}  // namespace

// The EN_CHANGE entries for distances are ranges of a single id because the range form passes the
// id on, which lets one handler serve six fields. The button ranges rely on the numeric order of
// the resource ids; the handlers ignore an id in a range that isn't one of their four.
BEGIN_MESSAGE_MAP(CWatermarkPage, CUIPropertyPage)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_WM_TEXT, OnTextEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_SHADOW_X, IDC_WM_SHADOW_X, OnDistanceEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_SHADOW_Y, IDC_WM_SHADOW_Y, OnDistanceEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_TEXT_X, IDC_WM_TEXT_X, OnDistanceEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_TEXT_Y, IDC_WM_TEXT_Y, OnDistanceEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_IMAGE_X, IDC_WM_IMAGE_X, OnDistanceEdited)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_WM_IMAGE_Y, IDC_WM_IMAGE_Y, OnDistanceEdited)
    ON_BN_CLICKED(IDC_WM_TEXT_ON, OnTextOn)
    ON_BN_CLICKED(IDC_WM_IMAGE_ON, OnImageOn)
    ON_BN_CLICKED(IDC_WM_SHADOW_ON, OnShadowOn)
    ON_BN_CLICKED(IDC_WM_BACK_ON, OnBackgroundOn)
    ON_BN_CLICKED(IDC_WM_TEXT_COLOR, OnTextColor)
    ON_BN_CLICKED(IDC_WM_SHADOW_COLOR, OnShadowColor)
    ON_BN_CLICKED(IDC_WM_BACK_COLOR, OnBackgroundColor)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WM_TEXT_TOP, IDC_WM_TEXT_RIGHT, OnTextPosition)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WM_IMAGE_TOP, IDC_WM_IMAGE_LEFT, OnImagePosition)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_WM_IMAGE_RIGHT, IDC_WM_IMAGE_RIGHT, OnImagePosition)
    ON_BN_CLICKED(IDC_WM_FONT, OnFont)
    ON_BN_CLICKED(IDC_WM_IMAGE_BROWSE, OnBrowseImage)
    ON_BN_CLICKED(IDC_WM_SHOW_SAMPLE, OnShowSample)
END_MESSAGE_MAP()

CWatermarkPage::CWatermarkPage()
    : CUIPropertyPage(IDD_WATERMARK),
      m_dragMode(0),
      m_lastX(0),
      m_lastY(0),
      m_shadowX(0),
      m_shadowY(0),
      m_textX(0),
      m_textY(0),
      m_imageX(0),
      m_imageY(0),
      m_showSample(1),
      m_task(new CWatermarkTask),
      m_initialised(0)
{
    std::memset(&m_dialogFont, 0, sizeof m_dialogFont);
    g_pCurrentTask = m_task;
}

CWatermarkPage::~CWatermarkPage()
{
    // Another page may have published its own task since, and that pointer must survive. Clearing
    // comes before the delete so that the global is not left pointing at freed memory.
    if (g_pCurrentTask == m_task)
        g_pCurrentTask = nullptr;
    delete m_task;
}

// UpdateData(FALSE) writes all the fields listed here at once, not just the one that changed. So a
// handler that takes a value from a control also stores it in the member, or the next call would
// put the old value back. The on/off boxes, position buttons and slider positions aren't exchanged
// and are handled directly.
void CWatermarkPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WM_FONT, m_fontButton);
    DDX_Control(pDX, IDC_WM_TEXT_COLOR, m_textColorButton);
    DDX_Control(pDX, IDC_WM_BACK_COLOR, m_backColorButton);
    DDX_Control(pDX, IDC_WM_SHADOW_COLOR, m_shadowColorButton);
    DDX_Control(pDX, IDC_WM_IMAGE_BROWSE, m_browseButton);
    DDX_Control(pDX, IDC_WM_IMAGE_OPACITY, m_imageOpacity);
    DDX_Control(pDX, IDC_WM_BACK_OPACITY, m_backOpacity);
    DDX_Text(pDX, IDC_WM_IMAGE_PATH, m_imagePath);
    DDX_Text(pDX, IDC_WM_TEXT, m_text);
    DDX_Text(pDX, IDC_WM_SHADOW_X, m_shadowX);
    DDX_Text(pDX, IDC_WM_SHADOW_Y, m_shadowY);
    DDX_Text(pDX, IDC_WM_TEXT_X, m_textX);
    DDX_Text(pDX, IDC_WM_TEXT_Y, m_textY);
    DDX_Text(pDX, IDC_WM_IMAGE_X, m_imageX);
    DDX_Text(pDX, IDC_WM_IMAGE_Y, m_imageY);
    DDX_Check(pDX, IDC_WM_SHOW_SAMPLE, m_showSample);
}

BOOL CWatermarkPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    WatermarkSettings& s = g_watermarkSettings;

    if (HFONT font = (HFONT)SendMessage(WM_GETFONT))
        ::GetObjectA(font, sizeof m_dialogFont, &m_dialogFont);
    // An empty face name marks settings that nothing has filled yet. When the page is opened again
    // in the same run, the name is normally set and the user's values are kept instead of being
    // reloaded from the profile.
    if (s.font.lfFaceName[0] == '\0')
        LoadWatermarkProfile(AfxGetApp(), s);
    // Still empty: the profile supplied no font. A positive lfHeight asks for a cell height of 22
    // rather than a character height.
    if (s.font.lfFaceName[0] == '\0') {
        s.font = m_dialogFont;
        s.font.lfHeight = 22;
    }

    HINSTANCE module = AfxGetResourceHandle();
    // If the resource is missing or can't be decoded, m_sample has no pixels and the preview falls
    // back to a white canvas.
    if (HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(IDR_SAMPLE_LANDSCAPE), "PNG"))
        m_sample.LoadFromResource(resource, IMAGE_TYPE_PNG, module);

    m_imageOpacity.SetRange(0, 100);
    m_imageOpacity.SetTicFreq(5);
    m_backOpacity.SetRange(0, 100);
    m_backOpacity.SetTicFreq(5);
    for (int id : {IDC_WM_TEXT_X_SPIN, IDC_WM_TEXT_Y_SPIN, IDC_WM_IMAGE_X_SPIN, IDC_WM_IMAGE_Y_SPIN})
        SendDlgItemMessage(id, UDM_SETRANGE32, (WPARAM)-31073, 31073);
    for (int id : {IDC_WM_SHADOW_X_SPIN, IDC_WM_SHADOW_Y_SPIN})
        SendDlgItemMessage(id, UDM_SETRANGE32, (WPARAM)-200, 200);

    CheckDlgButton(IDC_WM_TEXT_ON, s.textOn ? 1 : 0);
    CheckDlgButton(IDC_WM_IMAGE_ON, s.imageOn ? 1 : 0);
    CheckDlgButton(IDC_WM_SHADOW_ON, s.shadowOn ? 1 : 0);
    CheckDlgButton(IDC_WM_BACK_ON, s.backgroundOn ? 1 : 0);
    // Run after the boxes are checked, since both calls read the boxes' state.
    EnableTextGroup();
    EnableImageGroup();
    // As the boxes say, whatever the text box: the groups start by their own flags.
    EnableGroup(kShadowGroup, 6, s.shadowOn);
    EnableGroup(kBackgroundGroup, 4, s.backgroundOn);

    m_showSample = 1;
    // Until now the edit handlers returned at once, so text-change messages from filling the
    // controls with the constructor's zeros couldn't overwrite the stored settings.
    m_initialised = 1;
    m_shadowX = s.shadowOffsetX;
    m_shadowY = s.shadowOffsetY;
    m_textX = s.textX;
    m_textY = s.textY;
    m_imageX = s.imageX;
    m_imageY = s.imageY;
    m_text = s.text;
    m_textColorButton.SetColor(s.textColor);
    m_shadowColorButton.SetColor(s.shadowColor);
    m_backColorButton.SetColor(s.backgroundColor);
    m_imageOpacity.SetPos(s.imagePercent);
    m_backOpacity.SetPos(s.backgroundPercent);
    m_fontButton.LoadIcons(IDI_LETTER_A, 16, 16, 0, 0, 0);
    const struct
    {
        int button, icon;
    } icons[] = {{IDC_WM_TEXT_TOP, IDI_EDGE_TOP},     {IDC_WM_TEXT_BOTTOM, IDI_EDGE_BOTTOM},
                 {IDC_WM_TEXT_LEFT, IDI_EDGE_LEFT},   {IDC_WM_TEXT_RIGHT, IDI_EDGE_RIGHT},
                 {IDC_WM_IMAGE_TOP, IDI_EDGE_TOP},    {IDC_WM_IMAGE_BOTTOM, IDI_EDGE_BOTTOM},
                 {IDC_WM_IMAGE_LEFT, IDI_EDGE_LEFT},  {IDC_WM_IMAGE_RIGHT, IDI_EDGE_RIGHT}};
    for (const auto& i : icons) {
        HICON icon = (HICON)::LoadImageA(module, MAKEINTRESOURCEA(i.icon), IMAGE_ICON, 16, 16, LR_SHARED);
        SendDlgItemMessage(i.button, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
    }
    m_imagePath = s.imagePath;
    SetPercentLabel(IDC_WM_IMAGE_PERCENT, s.imagePercent);
    SetPercentLabel(IDC_WM_BACK_PERCENT, s.backgroundPercent);
    ShowPositionButtons();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CWatermarkPage::OnPageActivated()
{
    // Posted, not sent, so that the sheet handles it after the activation in progress. Naming only
    // Next leaves Back disabled.
    if (CWnd* sheet = GetParent())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    return CUIPropertyPage::OnPageActivated();
}

LRESULT CWatermarkPage::OnWizardNext()
{
    SaveSettings();
    return 0;
}

void CWatermarkPage::SaveSettings()
{
    SaveWatermarkProfile(AfxGetApp(), g_watermarkSettings);
    // The task gets its own copy, so changes made on the page after this reach it only through
    // another call.
    if (m_task != nullptr)
        m_task->m_settings = g_watermarkSettings;
}

void CWatermarkPage::EnableGroup(const int* ids, int count, BOOL enable)
{
    for (int i = 0; i < count; i++)
        if (CWnd* control = GetDlgItem(ids[i]))
            control->EnableWindow(enable);
}

// Shadow and background controls need two boxes checked: with the text box on and the shadow box
// off, the shadow box itself is enabled but its fields stay grey. Switching the text back on
// restores the earlier state, as the boxes keep their checks while disabled.
void CWatermarkPage::EnableTextGroup()
{
    const BOOL on = IsDlgButtonChecked(IDC_WM_TEXT_ON) != 0;
    EnableGroup(kTextGroup, 9, on);
    for (int id : {IDC_WM_TEXT_X, IDC_WM_TEXT_Y, IDC_WM_TEXT_X_SPIN, IDC_WM_TEXT_Y_SPIN})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
    EnableGroup(kShadowGroup, 6, on && IsDlgButtonChecked(IDC_WM_SHADOW_ON));
    EnableGroup(kBackgroundGroup, 4, on && IsDlgButtonChecked(IDC_WM_BACK_ON));
}

void CWatermarkPage::EnableImageGroup()
{
    const BOOL on = IsDlgButtonChecked(IDC_WM_IMAGE_ON) != 0;
    EnableGroup(kImageGroup, 6, on);
    for (int id : {IDC_WM_IMAGE_X, IDC_WM_IMAGE_Y, IDC_WM_IMAGE_X_SPIN, IDC_WM_IMAGE_Y_SPIN, IDC_WM_IMAGE_TOP,
                   IDC_WM_IMAGE_BOTTOM, IDC_WM_IMAGE_LEFT, IDC_WM_IMAGE_RIGHT})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

void CWatermarkPage::ShowPositionButtons()
{
    // Comparing with 1 makes any other stored value count as top or left, just as the hit tests
    // treat it.
    const WatermarkSettings& s = g_watermarkSettings;
    CheckDlgButton(IDC_WM_TEXT_TOP, s.textFromBottom != 1);
    CheckDlgButton(IDC_WM_TEXT_BOTTOM, s.textFromBottom == 1);
    CheckDlgButton(IDC_WM_TEXT_LEFT, s.textFromRight != 1);
    CheckDlgButton(IDC_WM_TEXT_RIGHT, s.textFromRight == 1);
    CheckDlgButton(IDC_WM_IMAGE_TOP, s.imageFromBottom != 1);
    CheckDlgButton(IDC_WM_IMAGE_BOTTOM, s.imageFromBottom == 1);
    CheckDlgButton(IDC_WM_IMAGE_LEFT, s.imageFromRight != 1);
    CheckDlgButton(IDC_WM_IMAGE_RIGHT, s.imageFromRight == 1);
}

void CWatermarkPage::SetPercentLabel(int id, int percent)
{
    CString text;
    text.Format("%d%%", percent);
    SetDlgItemText(id, text);
}

CRect CWatermarkPage::PreviewRect() const
{
    // GetWindowRect gives screen coordinates, while mouse points and painting use client ones.
    // Without the frame control the rectangle is empty, so no press lands in it and no canvas is
    // drawn.
    CRect rect(0, 0, 0, 0);
    if (CWnd* frame = GetDlgItem(IDC_WM_PREVIEW)) {
        frame->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

void CWatermarkPage::InvalidatePreview()
{
    CRect rect = PreviewRect();
    // One pixel more on each side takes in the border that OnPaintPreview draws around the
    // preview. FALSE skips erasing, as painting covers the background itself.
    rect.InflateRect(1, 1);
    InvalidateRect(&rect, FALSE);
}

void CWatermarkPage::OnTextEdited()
{
    if (!m_initialised)
        return;
    m_text = ControlText(this, IDC_WM_TEXT);
    g_watermarkSettings.text = m_text;
    InvalidatePreview();
}

void CWatermarkPage::OnDistanceEdited(UINT id)
{
    if (!m_initialised)
        return;
    // Only this field, quietly: a lone "-" or an empty field keeps the last
    // good value until the user has finished typing.
    int32_t value = 0;
    if (!ReadWholeNumber((const char*)ControlText(this, (int)id), &value))
        return;
    WatermarkSettings& s = g_watermarkSettings;
    switch (id) {
    case IDC_WM_TEXT_X: m_textX = s.textX = value; break;
    case IDC_WM_TEXT_Y: m_textY = s.textY = value; break;
    case IDC_WM_SHADOW_X: m_shadowX = s.shadowOffsetX = value; break;
    case IDC_WM_SHADOW_Y: m_shadowY = s.shadowOffsetY = value; break;
    case IDC_WM_IMAGE_X: m_imageX = s.imageX = value; break;
    case IDC_WM_IMAGE_Y: m_imageY = s.imageY = value; break;
    default: return;
    }
    InvalidatePreview();
}

void CWatermarkPage::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    // Both sliders report here, and the window handle tells them apart. Their range of 0 to 100
    // fits the uint8_t that the position is cast to.
    const HWND control = bar ? bar->GetSafeHwnd() : nullptr;
    if (control == m_imageOpacity.GetSafeHwnd()) {
        g_watermarkSettings.imagePercent = (uint8_t)m_imageOpacity.GetPos();
        SetPercentLabel(IDC_WM_IMAGE_PERCENT, g_watermarkSettings.imagePercent);
    } else if (control == m_backOpacity.GetSafeHwnd()) {
        g_watermarkSettings.backgroundPercent = (uint8_t)m_backOpacity.GetPos();
        SetPercentLabel(IDC_WM_BACK_PERCENT, g_watermarkSettings.backgroundPercent);
    }
    InvalidatePreview();
}

void CWatermarkPage::OnTextOn()
{
    g_watermarkSettings.textOn = IsDlgButtonChecked(IDC_WM_TEXT_ON) ? 1 : 0;
    EnableTextGroup();
    if (g_watermarkSettings.textOn) {
        m_text = ControlText(this, IDC_WM_TEXT);
        g_watermarkSettings.text = m_text;
    }
    InvalidatePreview();
}

void CWatermarkPage::OnImageOn()
{
    g_watermarkSettings.imageOn = IsDlgButtonChecked(IDC_WM_IMAGE_ON) ? 1 : 0;
    EnableImageGroup();
    if (g_watermarkSettings.imageOn)
        m_imagePath = ControlText(this, IDC_WM_IMAGE_PATH);
    InvalidatePreview();
}

void CWatermarkPage::OnShadowOn()
{
    g_watermarkSettings.shadowOn = IsDlgButtonChecked(IDC_WM_SHADOW_ON) ? 1 : 0;
    EnableGroup(kShadowGroup, 6, g_watermarkSettings.shadowOn);
    InvalidatePreview();
}

void CWatermarkPage::OnBackgroundOn()
{
    g_watermarkSettings.backgroundOn = IsDlgButtonChecked(IDC_WM_BACK_ON) ? 1 : 0;
    EnableGroup(kBackgroundGroup, 4, g_watermarkSettings.backgroundOn);
    InvalidatePreview();
}

void CWatermarkPage::OnTextColor()
{
    g_watermarkSettings.textColor = m_textColorButton.GetColor();
    InvalidatePreview();
}

void CWatermarkPage::OnShadowColor()
{
    g_watermarkSettings.shadowColor = m_shadowColorButton.GetColor();
    InvalidatePreview();
}

void CWatermarkPage::OnBackgroundColor()
{
    g_watermarkSettings.backgroundColor = m_backColorButton.GetColor();
    InvalidatePreview();
}

void CWatermarkPage::OnTextPosition(UINT id)
{
    // An edge change keeps the distance: 10 from the left becomes 10 from the right, and the text
    // jumps across. Top/bottom and left/right are independent settings, so after Bottom and then
    // Right the text sits at the lower right although only Right shows checked.
    WatermarkSettings& s = g_watermarkSettings;
    switch (id) {
    case IDC_WM_TEXT_TOP: s.textFromBottom = 0; break;
    case IDC_WM_TEXT_BOTTOM: s.textFromBottom = 1; break;
    case IDC_WM_TEXT_LEFT: s.textFromRight = 0; break;
    case IDC_WM_TEXT_RIGHT: s.textFromRight = 1; break;
    default: return;
    }
    // The pressed button alone shows checked.
    for (int b : {IDC_WM_TEXT_TOP, IDC_WM_TEXT_BOTTOM, IDC_WM_TEXT_LEFT, IDC_WM_TEXT_RIGHT})
        CheckDlgButton(b, (UINT)b == id);
    InvalidatePreview();
}

void CWatermarkPage::OnImagePosition(UINT id)
{
    WatermarkSettings& s = g_watermarkSettings;
    switch (id) {
    case IDC_WM_IMAGE_TOP: s.imageFromBottom = 0; break;
    case IDC_WM_IMAGE_BOTTOM: s.imageFromBottom = 1; break;
    case IDC_WM_IMAGE_LEFT: s.imageFromRight = 0; break;
    case IDC_WM_IMAGE_RIGHT: s.imageFromRight = 1; break;
    default: return;
    }
    for (int b : {IDC_WM_IMAGE_TOP, IDC_WM_IMAGE_BOTTOM, IDC_WM_IMAGE_LEFT, IDC_WM_IMAGE_RIGHT})
        CheckDlgButton(b, (UINT)b == id);
    InvalidatePreview();
}

void CWatermarkPage::OnFont()
{
    CFontDialog dialog(&g_watermarkSettings.font, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    if (dialog.DoModal() == IDOK) {
        g_watermarkSettings.font = dialog.m_lf;
        InvalidatePreview();
    }
}

void CWatermarkPage::OnBrowseImage()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kEditorOpenFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    WatermarkSettings& s = g_watermarkSettings;
    s.imagePath = dialog.GetPathName();
    // The old distances belonged to another picture, so the new one starts with none. The members
    // are cleared too, because UpdateData writes those and not the settings.
    s.imageX = s.imageY = 0;
    m_imagePath = s.imagePath;
    m_imageX = m_imageY = 0;
    UpdateData(FALSE);
    InvalidatePreview();
}

void CWatermarkPage::OnShowSample()
{
    m_showSample = IsDlgButtonChecked(IDC_WM_SHOW_SAMPLE) ? 1 : 0;
    InvalidatePreview();
}

void CWatermarkPage::WriteDistances()
{
    const WatermarkSettings& s = g_watermarkSettings;
    m_textX = s.textX;
    m_textY = s.textY;
    m_imageX = s.imageX;
    m_imageY = s.imageY;
    UpdateData(FALSE);
}

BOOL CWatermarkPage::OnEraseBkgnd(CDC*)
{
    // The whole client area is painted off-screen in OnPaint.
    return TRUE;
}

void CWatermarkPage::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    OnPaintPreview(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CWatermarkPage::OnPaintPreview(HDC dc)
{
    CRect client;
    GetClientRect(&client);
    const CRect preview = PreviewRect();
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP surface = ::CreateCompatibleBitmap(dc, client.Width(), client.Height());
    // The old bitmap is kept because a bitmap can't be deleted while it is selected into a DC; it
    // goes back before the clean-up.
    HGDIOBJ oldBitmap = ::SelectObject(memory, surface);

    ::SetBkColor(memory, ::GetSysColor(COLOR_BTNFACE));
    ::ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    ::SendMessageA(m_hWnd, WM_PRINTCLIENT, (WPARAM)memory, PRF_CLIENT);
    CRect frame = preview;
    // The border lies just outside the preview: for a preview from x 10 to 110 the frame spans 9
    // to 111, and its right line falls on 110, the first pixel beyond. Dark top and left with
    // light bottom and right make it look sunken.
    frame.InflateRect(1, 1);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // An opaque ExtTextOut without text fills the rectangle with the background colour, so no
    // brush has to be made or freed.
    auto line = [&](int x, int y, int w, int h, COLORREF c) {
        RECT r = {x, y, x + w, y + h};
        ::SetBkColor(memory, c);
        ::ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    line(frame.left, frame.top, frame.Width(), 1, shadow);
    line(frame.left, frame.top, 1, frame.Height(), shadow);
    line(frame.left, frame.bottom - 1, frame.Width(), 1, light);
    line(frame.right - 1, frame.top, 1, frame.Height(), light);

    if (preview.Width() > 0 && preview.Height() > 0) {
        // The canvas is the preview's own size, so that what is drawn and
        // where a press lands agree pixel for pixel.
        CAppImage canvas;
        if (m_showSample && m_sample.HasPixels()) {
            canvas.CopyFrom(m_sample, true, false, false);
            canvas.Resize(preview.Width(), preview.Height(), 0);
        } else {
            canvas.AllocateDib(preview.Width(), preview.Height(), 24, IMAGE_TYPE_BMP);
            for (int y = 0; y < canvas.Height(); y++)
                for (int x = 0; x < canvas.Width(); x++)
                    canvas.WritePixelColor(x, y, 0xFFFFFF);
        }
        // Right and bottom distances are measured from the canvas's edge
        // itself (the job's drawing counts from its last pixel).
        WatermarkSettings s = g_watermarkSettings;
        // The change is made to a local copy: a right distance of 10 is passed as 9, making up for
        // the one pixel, while the stored value and the field stay at 10.
        if (s.textFromRight == 1)
            s.textX -= 1;
        if (s.textFromBottom == 1)
            s.textY -= 1;
        if (s.imageFromRight == 1)
            s.imageX -= 1;
        if (s.imageFromBottom == 1)
            s.imageY -= 1;
        ApplyWatermark(s, &canvas, memory);
        canvas.DrawAt(memory, preview.left, preview.top, preview.Width(), preview.Height());
    }
    ::BitBlt(dc, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(surface);
    ::DeleteDC(memory);
}

CRect CWatermarkPage::TextHitRect()
{
    const WatermarkSettings& s = g_watermarkSettings;
    // An empty rectangle contains no point, so a text that isn't shown can't be picked up.
    if (s.text.IsEmpty() || !s.textOn)
        return CRect(0, 0, 0, 0);
    HDC dc = ::GetDC(m_hWnd);
    const CSize size = MeasureWatermarkText(dc, s);
    ::ReleaseDC(m_hWnd, dc);
    const CRect p = PreviewRect();
    // The result is in the page's client coordinates. For a preview from x 10 to 310, a text 80
    // wide and a distance of 20, the left side is 30 when counted from the left edge and 210 (310
    // - 80 - 20) when counted from the right.
    const int left = PlaceFromEdge(p.left, p.right, size.cx, s.textX, s.textFromRight == 1);
    const int top = PlaceFromEdge(p.top, p.bottom, size.cy, s.textY, s.textFromBottom == 1);
    return CRect(left, top, left + size.cx, top + size.cy);
}

CRect CWatermarkPage::ImageHitRect()
{
    const WatermarkSettings& s = g_watermarkSettings;
    if (s.imagePath.IsEmpty() || !s.imageOn)
        return CRect(0, 0, 0, 0);
    // The picture's size comes from the file itself, which is loaded anew for each test; if that
    // fails, the image can't be dragged. No scaling is applied, as the canvas is as large as the
    // preview.
    CAppImage mark;
    if (!mark.LoadFromFile(s.imagePath, (uint32_t)ImageTypeFromExtension(s.imagePath)) || !mark.HasPixels())
        return CRect(0, 0, 0, 0);
    const CRect p = PreviewRect();
    const int w = mark.Width(), h = mark.Height();
    const int left = PlaceFromEdge(p.left, p.right, w, s.imageX, s.imageFromRight == 1);
    const int top = PlaceFromEdge(p.top, p.bottom, h, s.imageY, s.imageFromBottom == 1);
    return CRect(left, top, left + w, top + h);
}

void CWatermarkPage::OnLButtonDown(UINT flags, CPoint point)
{
    if (PreviewRect().PtInRect(point)) {
        // The text is tried first, so it wins where the two overlap, and the image file is then
        // not loaded. Mode 1 drags the text, 2 the image, and 0 means no drag.
        if (TextHitRect().PtInRect(point))
            m_dragMode = 1;
        else if (ImageHitRect().PtInRect(point))
            m_dragMode = 2;
        if (m_dragMode != 0) {
            m_lastX = point.x;
            m_lastY = point.y;
            // With the capture the page still gets the button release when it happens outside the
            // window; without it the drag would go on.
            SetCapture();
        }
    }
    CUIPropertyPage::OnLButtonDown(flags, point);
}

void CWatermarkPage::OnMouseMove(UINT flags, CPoint point)
{
    // Moves outside the preview are ignored and don't update m_lastX and m_lastY. When the pointer
    // comes back, the step covers the whole gap: last seen at 100 and returning at 130 gives dx =
    // 30.
    if (m_dragMode != 0 && PreviewRect().PtInRect(point)) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEALL));
        const int dx = point.x - m_lastX, dy = point.y - m_lastY;
        WatermarkSettings& s = g_watermarkSettings;
        if (m_dragMode == 1) {
            // The flag is needed because the same movement has opposite effects: for a mark to
            // follow the pointer to the right, a distance from the left must grow and one from the
            // right must shrink.
            s.textX = DraggedDistance(s.textX, dx, s.textFromRight == 1);
            s.textY = DraggedDistance(s.textY, dy, s.textFromBottom == 1);
        } else {
            s.imageX = DraggedDistance(s.imageX, dx, s.imageFromRight == 1);
            s.imageY = DraggedDistance(s.imageY, dy, s.imageFromBottom == 1);
        }
        WriteDistances();
        m_lastX = point.x;
        m_lastY = point.y;
        InvalidatePreview();
    }
    CUIPropertyPage::OnMouseMove(flags, point);
}

void CWatermarkPage::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragMode != 0) {
        // Cleared before the release, so that messages caused by ReleaseCapture find no drag in
        // progress.
        m_dragMode = 0;
        ::ReleaseCapture();
    }
    CUIPropertyPage::OnLButtonUp(flags, point);
}
