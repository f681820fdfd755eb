/*
 * Edits a list of rotate items one at a time. m_index picks the item, ShowItem copies its
 * settings, or the common ones, into the controls and the preview, and the handlers write each
 * change back to the task at once. Angles from the buttons, the typed field, the arrows and the
 * preview's handle all meet in TakeAngle. The page owns the task and publishes it through
 * g_pCurrentTask, so items can be added between construction and the opening of the sheet.
 */
#include "tools/gui/BatchRotatePage.h"

#include "framework/App.h"
#include "res/batch_pages_ids.h"
#include "tools/CurrentTask.h"
#include "tools/RotateTask.h"
#include "tools/core/BatchPageValues.h"

BEGIN_MESSAGE_MAP(CBatchRotatePage, CUIPropertyPage)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ROT_90CW, IDC_ROT_180CCW, OnAngleButton)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_ROT_FIRST, IDC_ROT_LAST, OnNavigate)
    ON_EN_CHANGE(IDC_ROT_ANGLE, OnAngleEdited)
    ON_NOTIFY(UDN_DELTAPOS, IDC_ROT_ANGLE_SPIN, OnAngleSpin)
    ON_BN_CLICKED(IDC_ROT_BACK_COLOR, OnColor)
    ON_BN_CLICKED(IDC_ROT_ALL, OnUseForAll)
    ON_BN_CLICKED(IDC_ROT_KEEP_SIZE, OnKeepSize)
    ON_MESSAGE(WM_PREVIEW_ROTATED, OnPreviewRotated)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBatchRotatePage::CBatchRotatePage()
    : CUIPropertyPage(IDD_BATCH_ROTATE),
      m_angle(0.0f),
      m_keepSize(0),
      m_useForAll(0),
      m_task(new CRotateTask),
      m_index(0)
{
    g_pCurrentTask = m_task;
}

CBatchRotatePage::~CBatchRotatePage()
{
    // Another task may hold the slot by now, and that one is left alone. Clearing comes before the
    // delete so that the slot does not point at freed memory.
    if (g_pCurrentTask == m_task)
        g_pCurrentTask = nullptr;
    delete m_task;
}

void CBatchRotatePage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ROT_BACK_COLOR, m_colorButton);
    DDX_Text(pDX, IDC_ROT_ANGLE, m_angle);
    DDX_Text(pDX, IDC_ROT_POSITION, m_positionText);
    DDX_Check(pDX, IDC_ROT_KEEP_SIZE, m_keepSize);
    DDX_Check(pDX, IDC_ROT_ALL, m_useForAll);
}

// An empty list gives null too: m_index starts at 0, which is not below a size of 0. Callers
// therefore test the result before writing.
RotateItem* CBatchRotatePage::CurrentItem() const
{
    if (m_task == nullptr || m_index < 0 || m_index >= (int)m_task->m_items.GetSize())
        return nullptr;
    return m_task->m_items[m_index];
}

BOOL CBatchRotatePage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    CWnd* place = GetDlgItem(IDC_ROT_PLACE);
    if (place == nullptr)
        return FALSE;
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
    // The preview takes the place of a hidden placeholder, whose rectangle must first be turned
    // into client coordinates. Until this call succeeds the preview has no window, which the
    // handlers use as the sign that the page is not ready.
    if (!m_preview.Create(WS_CHILD | WS_VISIBLE, rect, this, IDC_ROT_PREVIEW))
        return FALSE;
    m_preview.SetRotationMode(CImagePreviewCtrl::ModeRotation);
    if (RotateItem* item = CurrentItem())
        m_preview.LoadImageFile(item->path);
    SendDlgItemMessage(IDC_ROT_ANGLE_SPIN, UDM_SETRANGE32, (WPARAM)-360, 360);
    m_colorButton.SetColor(0xFFFFFF);
    ShowItem();
    return TRUE;
}

void CBatchRotatePage::OnDestroy()
{
    if (m_preview.GetSafeHwnd() != nullptr)
        m_preview.StopAnimation();
    CUIPropertyPage::OnDestroy();
}

void CBatchRotatePage::ShowItem()
{
    const int count = m_task ? (int)m_task->m_items.GetSize() : 0;
    if (m_index < 0 || m_index >= count)
        return;
    for (int id : {IDC_ROT_FIRST, IDC_ROT_PREVIOUS})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(m_index > 0);
    for (int id : {IDC_ROT_NEXT, IDC_ROT_LAST})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(m_index < count - 1);
    m_positionText.Format("%d of %d", m_index + 1, count);
    // The common setting replaces the angle, colour and flag, but the picture and the position
    // still come from the item at m_index.
    const RotateItem& shown = m_useForAll ? m_task->m_common : *m_task->m_items[m_index];
    // The swatch posts its change: the shown colour reaches the shown item
    // once the page has finished showing it.
    m_colorButton.SetColor(shown.background);
    m_angle = shown.angle;
    m_keepSize = shown.keepSize;
    UpdateData(FALSE);
    m_preview.SetAngle(m_angle);
    m_preview.SetBackColor(shown.background);
    m_preview.LoadImageFile(m_task->m_items[m_index]->path);
    m_preview.Invalidate(TRUE);
}

BOOL CBatchRotatePage::OnPageActivated()
{
    // Posted, so the sheet handles it after this activation has returned. Back stays off because
    // this is the first page.
    if (CWnd* sheet = GetParent())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    return CUIPropertyPage::OnPageActivated();
}

LRESULT CBatchRotatePage::OnWizardNext()
{
    // Returning -1 keeps the wizard on this page.
    if (m_task == nullptr || m_task->m_items.GetSize() == 0)
        return -1;
    return CUIPropertyPage::OnWizardNext();
}

void CBatchRotatePage::TakeAngle(float angle, BOOL refreshControls)
{
    // The item's own angle changes even while the common setting is on, so it keeps this value
    // when that setting is switched off.
    if (RotateItem* item = CurrentItem())
        item->angle = angle;
    // With "Use this value for all images" on, the page shows the common
    // setting: what the user sets there is what every file gets.
    if (m_useForAll)
        m_task->m_common.angle = angle;
    if (m_preview.GetSafeHwnd() != nullptr) {
        m_preview.SetAngle(angle);
        m_preview.Invalidate(TRUE);
    }
    // UpdateData(FALSE) rewrites the check boxes as well as the angle, so m_useForAll and
    // m_keepSize must be current here; their click handlers see to that. Typed input passes FALSE,
    // as writing the field back would disturb a number still being typed.
    if (refreshControls) {
        m_angle = angle;
        UpdateData(FALSE);
    }
}

// The buttons set an angle rather than add to it: pressing the 90 clockwise button twice leaves
// 90, not 180. Clockwise is positive.
void CBatchRotatePage::OnAngleButton(UINT id)
{
    float angle = 0.0f;
    switch (id) {
    case IDC_ROT_90CW: angle = 90.0f; break;
    case IDC_ROT_180CW: angle = 180.0f; break;
    case IDC_ROT_90CCW: angle = -90.0f; break;
    case IDC_ROT_180CCW: angle = -180.0f; break;
    default: return;
    }
    TakeAngle(angle, TRUE);
}

void CBatchRotatePage::OnAngleEdited()
{
    // Filling the field during initialisation can raise this notification before the preview
    // exists; it must not count as user input.
    if (m_preview.GetSafeHwnd() == nullptr)
        return;
    // Only the angle, quietly: "-" or an empty field keeps the last good angle.
    CString text;
    if (CWnd* edit = GetDlgItem(IDC_ROT_ANGLE))
        edit->GetWindowText(text);
    float angle = 0.0f;
    if (!ReadDecimalNumber((const char*)text, &angle))
        return;
    // TakeAngle leaves m_angle alone when it does not refresh the controls, and the arrows step
    // from m_angle.
    m_angle = angle;
    TakeAngle(angle, FALSE);
}

void CBatchRotatePage::OnAngleSpin(NMHDR* header, LRESULT* result)
{
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    // The step starts from the last good angle, not the text: with 45 accepted and "-" now in the
    // field, it starts from 45.
    TakeAngle(SteppedAngle(m_angle, change->iDelta), TRUE);
    // The arrows move the angle, not the control's own position.
    *result = 1;
}

void CBatchRotatePage::OnColor()
{
    if (m_preview.GetSafeHwnd() == nullptr)
        return;
    const COLORREF color = m_colorButton.GetColor();
    m_preview.SetBackColor(color);
    if (RotateItem* item = CurrentItem())
        item->background = color;
    if (m_useForAll)
        m_task->m_common.background = color;
    m_preview.Invalidate(TRUE);
}

LRESULT CBatchRotatePage::OnPreviewRotated(WPARAM, LPARAM lParam)
{
    // The preview sends thousandths of a degree, so 45500 becomes 45.5. The cast to int comes
    // first to keep the sign: -90000 gives -90.
    TakeAngle((float)(int)lParam * 0.001f, TRUE);
    return 0;
}

void CBatchRotatePage::OnNavigate(UINT id)
{
    const int count = m_task ? (int)m_task->m_items.GetSize() : 0;
    switch (id) {
    case IDC_ROT_FIRST: m_index = 0; break;
    case IDC_ROT_PREVIOUS:
        if (m_index > 0)
            m_index--;
        break;
    case IDC_ROT_NEXT:
        if (m_index < count - 1)
            m_index++;
        break;
    // With no items this sets -1, which ShowItem and CurrentItem both treat as nothing to show.
    case IDC_ROT_LAST: m_index = count - 1; break;
    default: return;
    }
    ShowItem();
}

void CBatchRotatePage::OnUseForAll()
{
    // The boxes only: the angle field may be half typed.
    m_useForAll = IsDlgButtonChecked(IDC_ROT_ALL) ? 1 : 0;
    m_keepSize = IsDlgButtonChecked(IDC_ROT_KEEP_SIZE) ? 1 : 0;
    m_task->m_useCommon = (uint8_t)m_useForAll;
    // Switching on seeds the common setting from what the page holds now, using the last good
    // angle if the field is half typed. Switching off only clears the task's flag; the items keep
    // their own values.
    if (m_useForAll) {
        m_task->m_common.angle = m_angle;
        m_task->m_common.background = m_colorButton.GetColor();
        m_task->m_common.keepSize = m_keepSize == 1 ? 1 : 0;
    }
}

void CBatchRotatePage::OnKeepSize()
{
    // Read straight from the box, since a full UpdateData would also parse the angle field.
    m_keepSize = IsDlgButtonChecked(IDC_ROT_KEEP_SIZE) ? 1 : 0;
    if (RotateItem* item = CurrentItem())
        item->keepSize = (uint8_t)m_keepSize;
    if (m_useForAll)
        m_task->m_common.keepSize = (uint8_t)m_keepSize;
}
