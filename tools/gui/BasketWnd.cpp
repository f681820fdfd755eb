/*
 * Hosts the basket list beside three buttons and starts tools over its images. List notifications
 * update the buttons, at once for an insertion and through a posted message for a deletion. A
 * tool's start or end comes in through a static callback, which finds the window by
 * s_toolRunBasket, so only the basket created last follows it. The button handlers test for a
 * running tool again before they act. Print hands on record pointers, Process copies of the paths.
 */
#include "tools/gui/BasketWnd.h"

#include "res/basket_ids.h"
#include "tools/gui/BatchWizard.h"
#include "tools/gui/EmailWizard.h"
#include "tools/gui/PrintCommand.h"
#include "tools/gui/ToolRunScope.h"

IMPLEMENT_DYNAMIC(CBasketWnd, CWnd)

BEGIN_MESSAGE_MAP(CBasketWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(CBasketWnd::kRemoveId, OnRemove)
    ON_BN_CLICKED(CBasketWnd::kPrintId, OnPrint)
    ON_BN_CLICKED(CBasketWnd::kProcessId, OnProcess)
    ON_NOTIFY(LVN_INSERTITEM, CBasketWnd::kListId, OnListItemInserted)
    ON_NOTIFY(LVN_DELETEITEM, CBasketWnd::kListId, OnListItemDeleted)
    ON_NOTIFY(LVN_DELETEALLITEMS, CBasketWnd::kListId, OnListAllDeleted)
    ON_MESSAGE(CBasketWnd::kRefreshButtonsMessage, OnRefreshButtons)
END_MESSAGE_MAP()

namespace {

const char kBasketClassName[] = "OrvaneImageBasket";

// The basket window whose buttons follow the tools' runs.
CBasketWnd* s_toolRunBasket = nullptr;

} // namespace

CBasketWnd::CBasketWnd() {}

CBasketWnd::~CBasketWnd()
{
    // Destroyed here, while the members still exist, so that OnDestroy can run on this object. The
    // class can be unregistered only once its windows are gone.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // Fails harmlessly while another basket window still uses the class.
    if (!m_className.IsEmpty())
        ::UnregisterClassA(m_className, AfxGetInstanceHandle());
}

BOOL CBasketWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASSA wc = {};
    // Registering a name twice fails, so a second basket window uses the class it finds.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), kBasketClassName, &wc)) {
        wc.style = 0;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kBasketClassName;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    // Set only once the class exists; the destructor takes an empty name to mean there is nothing
    // to unregister.
    m_className = kBasketClassName;
    return CWnd::Create(m_className, nullptr, style, rect, parent, id, nullptr);
}

int CBasketWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // Created with no size, like the buttons below: OnSize places them all.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_ICON | LVS_AUTOARRANGE, CRect(0, 0, 0, 0), this,
                       kListId))
        return -1;
    m_list.InsertColumn(0, "FileName", LVCFMT_LEFT, 50);

    struct ButtonSetup
    {
        CUIButton* button;
        const char* text;
        UINT id;
        UINT tip;
    };
    const ButtonSetup buttons[] = {
        {&m_remove, "&Remove", kRemoveId, IDS_BASKET_REMOVE_TIP},
        {&m_print, "&Print...", kPrintId, IDS_BASKET_PRINT_TIP},
        {&m_process, "&Process", kProcessId, IDS_BASKET_PROCESS_TIP},
    };
    for (const ButtonSetup& setup : buttons) {
        if (!setup.button->Create(setup.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 0, 0), this, setup.id))
            return -1;
        CString text;
        // The literal text is the fallback; a string resource under the button's command id
        // replaces it.
        if (text.LoadString(setup.id))
            setup.button->SetWindowText(text);
    }
    // The popup is destroyed together with the menu that contains it, so the loaded menu is kept
    // as a member.
    if (m_processMenu.LoadMenu(IDR_BASKET_PROCESS))
        m_process.menu = ::GetSubMenu(m_processMenu.GetSafeHmenu(), 0);
    for (const ButtonSetup& setup : buttons) {
        CString tip;
        if (tip.LoadString(setup.tip))
            setup.button->SetHintText(tip);
    }

    s_toolRunBasket = this;
    CToolRunScope::SetChangeProc(&CBasketWnd::OnToolRunChanged);
    EnableButtons(FALSE);
    return 0;
}

void CBasketWnd::OnDestroy()
{
    // When a newer basket has taken over the callback, destroying the older one must not cut it
    // off.
    if (s_toolRunBasket == this) {
        s_toolRunBasket = nullptr;
        CToolRunScope::SetChangeProc(nullptr);
    }
    CWnd::OnDestroy();
}

// Start and end are not told apart: EnableButtons asks CToolRunScope for the current state each
// time.
void CBasketWnd::OnToolRunChanged()
{
    CBasketWnd* basket = s_toolRunBasket;
    if (basket && ::IsWindow(basket->GetSafeHwnd()))
        basket->EnableButtons(basket->HasItems());
}

void CBasketWnd::EnableButtons(BOOL on)
{
    const BOOL enable = on && !CToolRunScope::IsActive();
    // The cast gives the braced list a single element type. Buttons without a window are passed
    // over.
    for (CUIButton* button : {&m_remove, &m_print, static_cast<CUIButton*>(&m_process)}) {
        if (::IsWindow(button->GetSafeHwnd()))
            button->EnableWindow(enable);
    }
}

void CBasketWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // WM_SIZE can arrive before the children exist, hence the checks. At 500 x 300 the list covers
    // x 1 to 381 and the buttons x 390 to 490.
    if (::IsWindow(m_list.GetSafeHwnd()))
        m_list.SetWindowPos(nullptr, 1, 1, cx - 120, cy - 1, SWP_NOZORDER | SWP_NOACTIVATE);
    const struct
    {
        CUIButton* button;
        int y;
    } places[] = {{&m_remove, 10}, {&m_print, 40}, {&m_process, 70}};
    for (const auto& place : places) {
        if (::IsWindow(place.button->GetSafeHwnd()))
            place.button->SetWindowPos(nullptr, cx - 110, place.y, 100, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CBasketWnd::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased: OnPaint fills the whole client area, and erasing first
    // would only flicker.
    return TRUE;
}

void CBasketWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

std::vector<CString> CBasketWnd::GetPaths()
{
    std::vector<CString> paths;
    CSingleLock lock(&m_list.ItemLock(), TRUE);
    for (const ThumbnailItem* item : m_list.m_items)
        paths.push_back(item->path);
    return paths;
}

void CBasketWnd::OnListItemInserted(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Unlike a deletion, an insertion is announced when the new item is already counted, so no
    // posted message is needed.
    EnableButtons(HasItems());
    // The first item takes the empty basket's text away.
    if (m_list.GetItemCount() == 1)
        m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CBasketWnd::OnListItemDeleted(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The deleted item is still counted while its deletion is announced
    // (and every item is while all are deleted): the buttons are set once
    // the deletion is complete.
    PostMessage(kRefreshButtonsMessage);
}

void CBasketWnd::OnListAllDeleted(NMHDR*, LRESULT* pResult)
{
    // Zero: the list announces each item's deletion as well.
    *pResult = 0;
    EnableButtons(FALSE);
    PostMessage(kRefreshButtonsMessage);
}

LRESULT CBasketWnd::OnRefreshButtons(WPARAM, LPARAM)
{
    // Counts when the message is delivered, so several messages posted by one bulk deletion just
    // repeat the same result.
    EnableButtons(HasItems());
    return 0;
}

void CBasketWnd::OnRemove()
{
    if (CToolRunScope::IsActive() || !::IsWindow(m_list.GetSafeHwnd()))
        return;
    // Without a selection the button offers to empty the whole basket instead, after a question.
    std::vector<int> selected;
    for (int index = m_list.GetNextItem(-1, LVNI_SELECTED); index >= 0;
         index = m_list.GetNextItem(index, LVNI_SELECTED))
        selected.push_back(index);
    if (!selected.empty()) {
        // The loader reads the records being freed: it stops first and
        // goes on with the remaining items afterwards.
        m_list.StopLoader();
        // Highest index first, since removal moves later rows up: with 1 and 3 selected, removing
        // 1 first would turn row 3 into row 2, and index 3 would hit the wrong item.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            m_list.RemoveFileItem(*it);
        m_list.StartLoader();
        m_list.Invalidate();
        EnableButtons(HasItems());
        return;
    }
    if (m_list.GetItemCount() == 0)
        return;
    CString question;
    question.LoadString(IDS_BASKET_REMOVE_ALL);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    m_list.RemoveAllItems();
    m_list.Invalidate();
    EnableButtons(HasItems());
}

void CBasketWnd::OnPrint()
{
    if (CToolRunScope::IsActive() || !HasItems())
        return;
    std::vector<ThumbnailItem*> items;
    {
        CSingleLock lock(&m_list.ItemLock(), TRUE);
        // Copies the pointers only; the records still belong to the list. The lock is released
        // before the print command runs.
        items = m_list.m_items;
    }
    RunPrintCommand(this, items);
}

void CBasketWnd::OnProcess()
{
    if (CToolRunScope::IsActive() || !HasItems())
        return;
    const UINT command = m_process.chosenCommand;
    const std::vector<CString> paths = GetPaths();
    // Every command other than e-mail is passed on unchecked for the batch wizard to interpret.
    if (command == ID_BASKET_EMAIL)
        RunEmailWizard(paths, this);
    else
        RunBatchWizard(command, paths, this);
}
