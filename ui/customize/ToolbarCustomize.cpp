#include "ui/customize/ToolbarCustomize.h"

#include "framework/App.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CUIToolbarCustomize, CWnd)

namespace {

// The item's text when the menu or one of its sub-menus holds the command.
BOOL FindCommandText(HMENU menu, UINT commandId, CString& text, int depth = 0)
{
    if (menu == nullptr || depth > 16)
        return FALSE;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (FindCommandText(sub, commandId, text, depth + 1))
                return TRUE;
            continue;
        }
        if (::GetMenuItemID(menu, i) != commandId)
            continue;
        char buffer[512] = {};
        ::GetMenuStringA(menu, (UINT)i, buffer, sizeof(buffer), MF_BYPOSITION);
        text = buffer;
        return TRUE;
    }
    return FALSE;
}

} // namespace

CUIToolbarCustomize::CUIToolbarCustomize(CFrameWnd* frameWnd, BOOL autoMenus, UINT optionBits,
                                         const CRuntimeClass* const*)
    : frame(frameWnd), autoFromMenus(autoMenus), options(optionBits), modeOn(FALSE)
{
}

CUIToolbarCustomize::~CUIToolbarCustomize()
{
    if (ActiveCustomizeSheet == this)
        ActiveCustomizeSheet = nullptr;
}

BOOL CUIToolbarCustomize::Create()
{
    CString title;
    title.LoadString(IDS_UI_CUSTOMIZE);
    CString closeText;
    closeText.LoadString(IDS_UI_CLOSE);

    LPCSTR windowClass = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT place = {0, 0, 240, 110};
    HWND owner = frame != nullptr ? frame->GetSafeHwnd() : nullptr;
    if (owner != nullptr) {
        RECT frameRect;
        ::GetWindowRect(owner, &frameRect);
        ::OffsetRect(&place, frameRect.left + 60, frameRect.top + 80);
    }
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, windowClass, title,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, place.left, place.top,
                  place.right - place.left, place.bottom - place.top, owner, nullptr))
        return FALSE;

    RECT client;
    GetClientRect(&client);
    const int width = 80, height = 24;
    HWND button = ::CreateWindowExA(0, "BUTTON", closeText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                    client.right - width - 10, client.bottom - height - 10, width, height, m_hWnd,
                                    (HMENU)(UINT_PTR)kCloseButtonId, AfxGetInstanceHandle(), nullptr);
    ::SendMessageA(button, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);

    ActiveCustomizeSheet = this;
    CUIToolBar::SetCustomizeMode(TRUE);
    modeOn = TRUE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

LPCSTR CUIToolbarCustomize::GetCommandName(UINT commandId)
{
    if (frame == nullptr)
        return nullptr;
    // The menu bar took the frame's menu: the helper keeps it.
    HMENU menu = nullptr;
    if (CFrameHelper* helper = FindFrameHelper(frame))
        menu = helper->defaultMenu;
    if (menu == nullptr)
        menu = frame->m_hMenuDefault;
    if (menu == nullptr && frame->GetSafeHwnd() != nullptr)
        menu = ::GetMenu(frame->GetSafeHwnd());
    CString text;
    if (!FindCommandText(menu, commandId, text))
        return nullptr;
    const int tab = text.Find('\t');
    if (tab >= 0)
        text = text.Left(tab);
    if ((options & 0x100) == 0)
        text.Remove('&');
    commandName = text;
    return commandName;
}

BOOL CUIToolbarCustomize::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCloseButtonId) {
        DestroyWindow();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CUIToolbarCustomize::PostNcDestroy()
{
    if (ActiveCustomizeSheet == this)
        ActiveCustomizeSheet = nullptr;
    if (modeOn) {
        modeOn = FALSE;
        CUIToolBar::SetCustomizeMode(FALSE);
    }
    delete this;
}
