// CUICalendarMenuButton: a toolbar or menu item bound to a command that
// carries a date. It drops a CCalendarPopup; a day chosen there becomes the
// date of every item of the command and of the calendar bars of that
// command, is kept in the calendar's command-to-date map and runs the
// command through the menu-command path. The popup tears off into a
// floating calendar bar of the same command.
//
// Stored form (ArchiveState): the menu button's data, then three layout
// values and a flag, 32-bit each. The date is not stored: a loaded item
// takes it from another item of the same command.
#pragma once

#include <windows.h>
#include "framework/DateTime.h"
#include "ui/extras/CalendarBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"

class CArchive;

class CUICalendarMenuButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CUICalendarMenuButton)
public:
    CUICalendarMenuButton();
    CUICalendarMenuButton(UINT commandId, LPCSTR text);
    ~CUICalendarMenuButton() override;

    // ---- Replaced operations ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void AttachToToolbar(CWnd* parent) override;
    CUIPopupMenu* NewPopupMenu() override;
    BOOL AllowsEmptyPopup() const override { return TRUE; }

    // ---- New operations ----
    // Stores, records in the command map and repaints; with notify, the
    // other items of the command and the calendar bars of the command
    // follow.
    virtual void SetDate(const COleDateTime& date, BOOL notify = TRUE);
    COleDateTime GetDate() const { return m_date; }

    COleDateTime m_date;
    // Kept, copied and stored with the item; nothing here reads them.
    int m_layout[3];
    BOOL m_layoutFlag;
};

// The popup of a calendar menu button, or of a date editor (owner set):
// its menu bar is a calendar.
class CCalendarPopup : public CUIPopupMenu
{
    DECLARE_DYNAMIC(CCalendarPopup)
public:
    CCalendarPopup(const COleDateTime& date, UINT commandId, CUICalendarOwner* owner = nullptr);
    ~CCalendarPopup() override;

    CUIPopupMenuBar* GetItemsBar() override { return &m_bar; }
    // A floating calendar bar of the opening item's command; null when the
    // popup was not opened by a calendar menu button.
    CUIToolBar* CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name) override;

    CUICalendarBar m_bar;
    BOOL m_bEnabledInCustomizeMode;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The calendar's keys come first; the rest are the menu's.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
