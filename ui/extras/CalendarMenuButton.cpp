/*
 * Keeps a date on a command's toolbar or menu item and drops a small calendar to choose it from. A
 * date set with notify is written to the command's stored date, then passed to the command's other
 * items and to the calendar bars with the same command id. The popup is created from the item's
 * date, hosts a calendar bar as its body and offers keys to that bar before the menu. Tearing it
 * off creates a separate calendar bar that starts at the date the popup shows.
 */
#include "ui/extras/CalendarMenuButton.h"

#include "framework/Archive.h"
#include "framework/Frame.h"
#include "ui/extras/DropDownBody.h"
#include "ui/frame/ToolBar.h"

IMPLEMENT_SERIAL(CUICalendarMenuButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CCalendarPopup, CUIPopupMenu)

BEGIN_MESSAGE_MAP(CCalendarPopup, CUIPopupMenu)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// ---- The item ----

CUICalendarMenuButton::CUICalendarMenuButton() : m_date(CalendarToday()), m_layoutFlag(FALSE)
{
    m_layout[0] = m_layout[1] = m_layout[2] = -1;
}

CUICalendarMenuButton::CUICalendarMenuButton(UINT commandId, LPCSTR text) : CUICalendarMenuButton()
{
    m_nID = commandId;
    m_strText = text != nullptr ? text : "";
}

CUICalendarMenuButton::~CUICalendarMenuButton() = default;

void CUICalendarMenuButton::SetDate(const COleDateTime& date, BOOL notify)
{
    m_date = date;
    // Recorded under the command id before any repainting or passing on, so m_nID must already be
    // set.
    CUICalendarBar::StoreCommandDate(m_nID, date);
    if (m_parentBar != nullptr && m_parentBar->GetSafeHwnd() != nullptr)
    {
        m_parentBar->InvalidateRect(&m_rect);
        // Repaints at once instead of waiting for the next paint message.
        m_parentBar->UpdateWindow();
    }
    // The other items are called with notify FALSE and stop here; otherwise two items of one
    // command would go on calling each other.
    if (!notify)
        return;
    for (CUICalendarMenuButton* twin : CommandTwins<CUICalendarMenuButton>(m_nID, this))
        twin->SetDate(date, FALSE);
    // Calendar bars are found among the application's toolbars by command id, not through a link
    // held by this item.
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars())
        if (CUICalendarBar* calendar = dynamic_cast<CUICalendarBar*>(bar))
            if (calendar->GetCommandId() == m_nID)
            {
                calendar->SetDate(date);
                // A single-choice calendar shows the date as its choice.
                if (!calendar->IsMultiSelect())
                    calendar->SelectDate(date, FALSE, FALSE);
            }
}

void CUICalendarMenuButton::AssignFrom(const CUIToolbarButton& source)
{
    // The base copy comes first, and the date is then recorded under the command id this item has
    // after it.
    CUIToolbarMenuButton::AssignFrom(source);
    const CUICalendarMenuButton* other = dynamic_cast<const CUICalendarMenuButton*>(&source);
    // A source of another kind gives its menu button data, and the item keeps its own date and
    // layout values.
    if (other == nullptr)
        return;
    m_date = other->m_date;
    CUICalendarBar::StoreCommandDate(m_nID, m_date);
    for (int i = 0; i < 3; ++i)
        m_layout[i] = other->m_layout[i];
    m_layoutFlag = other->m_layoutFlag;
}

void CUICalendarMenuButton::ArchiveState(CArchive& ar)
{
    CUIToolbarMenuButton::ArchiveState(ar);
    if (ar.IsLoading())
    {
        int layout[3] = {};
        int flag = 0;
        // The order and the int width must match the writing branch below, or the data that
        // follows in the archive is misread.
        ar >> layout[0] >> layout[1] >> layout[2] >> flag;
        for (int i = 0; i < 3; ++i)
            m_layout[i] = layout[i];
        m_layoutFlag = flag;
        // The twins are looked up by m_nID, so this comes after the base class has read its data.
        // With no twin the item keeps the date it had, which is today for a new one.
        const std::vector<CUICalendarMenuButton*> twins = CommandTwins<CUICalendarMenuButton>(m_nID, this);
        if (!twins.empty())
            m_date = twins.front()->m_date;
    }
    else
    {
        ar << m_layout[0] << m_layout[1] << m_layout[2] << static_cast<int>(m_layoutFlag);
    }
}

void CUICalendarMenuButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarMenuButton::AttachToToolbar(parent);
    AttachDropDownItem(this, parent);
}

CUIPopupMenu* CUICalendarMenuButton::NewPopupMenu()
{
    // The popup takes a copy of the date as it stands now. The null owner marks it as opened by a
    // menu item rather than a date editor.
    return new CCalendarPopup(m_date, m_nID, nullptr);
}

// ---- The popup ----

CCalendarPopup::CCalendarPopup(const COleDateTime& date, UINT commandId, CUICalendarOwner* owner)
    : m_bar(date, commandId, owner), m_bEnabledInCustomizeMode(FALSE)
{
}

CCalendarPopup::~CCalendarPopup() = default;

int CCalendarPopup::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window's creation fail, so no popup appears while toolbars are being
    // customized unless the flag allows it.
    if (CUIToolBar::IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return -1;
    // The mini frame's handler is called directly, because the popup's body is the calendar
    // created below.
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Navigation row, single choice, no week numbers or week-day choice.
    m_bar.SetCalendarStyle(CUICalendarBar::calendarTitleButtons | CUICalendarBar::calendarReserved);
    // The qualified call runs the toolbar's own creation even if the calendar bar overrides it.
    if (!m_bar.CUIToolBar::CreateBar(this, PopupBodyBarStyle(m_animated), 1))
        return -1;
    m_bar.SetBarStyle(m_bar.GetBarStyle() | CBRS_TOOLTIPS);
    return SettlePopupBody(this, &m_bar) ? 0 : -1;
}

void CCalendarPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A key the calendar uses ends here; the menu gets the others, and gets them all in customize
    // mode.
    if (!CUIToolBar::IsCustomizeMode() && m_bar.GetSafeHwnd() != nullptr && m_bar.ProcessKey(nChar))
        return;
    CUIPopupMenu::OnKeyDown(nChar, nRepCnt, nFlags);
}

CUIToolBar* CCalendarPopup::CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name)
{
    // The command id comes from the opening item, so a popup without such an item can't be torn
    // off.
    CUICalendarMenuButton* button = dynamic_cast<CUICalendarMenuButton*>(GetParentButton());
    if (button == nullptr || frame == nullptr)
        return nullptr;
    CUICalendarBar* bar = new CUICalendarBar(m_bar.GetDate(), button->m_nID, FALSE);
    if (!CreateTornOffBody(bar, frame, id, name))
    {
        // Until the bar is attached to the frame this method owns it and must free it; on success
        // the caller receives it.
        delete bar;
        return nullptr;
    }
    return bar;
}
