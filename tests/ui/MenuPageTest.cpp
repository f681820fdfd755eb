// The customise sheet's Menu page in the test application, driven with real
// input: a template's menu edited on the bar keeps its edits when the page
// switches to the default menu and back, and follows the bar when the
// active template changes; "&Reset" of a template's menu or of the default
// menu gives the resource's menu back (and the template's document windows
// the new handles), No changes nothing, and a bar without a menu resource
// keeps its menu; a context menu opens as a floating popup, keeps its
// edits, closes from its caption or the separator row, resets, and one
// without a sub-menu is refused with a message; the animation and shadow
// choices take effect when the page goes and are what the workspace
// saves; and a screenshot of the page.
#include "CustomizeTestApp.h"
#include "CustomizePageInput.h"
#include "MenuPageTestIds.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "res/customize_menu_ids.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/MenuPage.h"
#include "ui/frame/TemplateMenus.h"

using namespace uitest;

namespace {

// A document view of the template; the frame that holds it is a document
// window (a child frame).
class CPictureView : public CView
{
    DECLARE_DYNAMIC(CPictureView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNAMIC(CPictureView, CView)

// What the helper thread saw of a message box and answered.
struct BoxAnswer
{
    std::string title;
    WORD key = VK_RETURN;
    std::string text;
    bool seen = false;
};

BOOL CALLBACK ReadBoxText(HWND child, LPARAM param)
{
    char className[16] = {};
    char text[256] = {};
    ::GetClassNameA(child, className, sizeof(className));
    ::GetWindowTextA(child, text, sizeof(text));
    if (::lstrcmpiA(className, "Static") == 0 && text[0] != '\0')
        reinterpret_cast<BoxAnswer*>(param)->text = text;
    return TRUE;
}

// Waits for the message box with the application's title, reads its text
// and answers with a key.
DWORD WINAPI AnswerBox(LPVOID param)
{
    BoxAnswer* answer = static_cast<BoxAnswer*>(param);
    const HWND box = WaitUntilForeground([answer] { return ::FindWindowA("#32770", answer->title.c_str()); });
    if (box == nullptr)
        return 0;
    ::EnumChildWindows(box, ReadBoxText, (LPARAM)answer);
    answer->seen = true;
    PressKeysFor(box, {answer->key});
    return 0;
}

// Runs start() on this thread (it may block in a modal loop) while a
// helper thread runs proc; pumps until the helper is done.
template <class F> void WithHelperThread(LPTHREAD_START_ROUTINE proc, void* param, F start)
{
    HANDLE thread = ::CreateThread(nullptr, 0, proc, param, 0, nullptr);
    start();
    while (::WaitForSingleObject(thread, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(thread);
    PumpUntilInputHandled();
}

// The registered reset messages the frame received: (wParam, lParam).
std::vector<std::pair<WPARAM, LPARAM>> g_contextResets;
LRESULT CALLBACK RecordResets(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == GetToolbarMessage(UITBM_RESETCONTEXTMENU))
        g_contextResets.push_back(std::make_pair(call->wParam, call->lParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class MenuPageTest : public CustomizeTestApp
{
protected:
    MenuPageTest() : CustomizeTestApp("MenuPageTest") {}

    void SetUp() override
    {
        CustomizeTestApp::SetUp();
        docTemplate->m_pViewClass = RUNTIME_CLASS(CPictureView);
        ASSERT_NE(g_contextMenuManager, nullptr);
        ASSERT_TRUE(g_contextMenuManager->AddMenu("Thumbnail", IDR_MP_THUMB_MENU));
        ASSERT_TRUE(g_contextMenuManager->AddMenu("Flat", IDR_MP_FLAT_MENU));
        CUIMenuPage::SetContextMenuPosition(CPoint(100, 100));
        savedShadows = CUIToolBar::s_menuShadows;
        savedAnimation = CUIToolBar::s_menuAnimation;
        hook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordResets, nullptr, ::GetCurrentThreadId());
        g_contextResets.clear();
        Load();
        frame->SetWindowPos(nullptr, 20, 20, 600, 400, SWP_NOZORDER);
        Pump(50);
    }
    void TearDown() override
    {
        CustomizeTestApp::TearDown();
        ::UnhookWindowsHookEx(hook);
        g_menuBarFileCache.CloseAll();
        CUIToolBar::s_menuShadows = savedShadows;
        CUIToolBar::s_menuAnimation = savedAnimation;
        CUIPopupMenu::s_animationType = PopupAnimationNone;
    }

    CUIMenuBar& Bar() { return frame->menuBar; }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < Bar().GetButtonCount(); i++)
            titles.push_back((LPCSTR)Bar().GetButton(i)->m_strText);
        return titles;
    }
    HWND Control(UINT id) const { return ::GetDlgItem(page->GetSafeHwnd(), (int)id); }
    int ComboRow(UINT id) const { return (int)::SendMessageA(Control(id), CB_GETCURSEL, 0, 0); }

    // Opens Customize and clicks the "Menu" tab.
    void OpenMenuPage()
    {
        sheet = OpenCustomize();
        ASSERT_NE(sheet, nullptr);
        sheet->SetWindowPos(nullptr, 640, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump(50);
        ASSERT_TRUE(ClickSheetTab(sheet, "Menu")) << "the sheet has a Menu page";
        page = sheet->GetMenuPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(sheet->GetActivePage(), page);
    }

    // Picks a row of a drop-down list with the mouse: a click opens the
    // list, a click on the row picks it (arrow keys would pick each row on
    // the way).
    void PickRow(UINT comboId, int row)
    {
        HWND combo = Control(comboId);
        Click(ControlCentre(combo));
        Pump(100);
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
        ASSERT_TRUE(::IsWindowVisible(info.hwndList)) << "the list dropped down";
        ::SendMessageA(info.hwndList, LB_SETTOPINDEX, 0, 0);
        RECT rect;
        ::SendMessageA(info.hwndList, LB_GETITEMRECT, row, (LPARAM)&rect);
        CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::ClientToScreen(info.hwndList, &centre);
        Click(centre);
        Pump(100);
    }

    // Clicks a button whose handler asks a question, answered with a key.
    BoxAnswer ClickAndAnswer(HWND button, WORD key)
    {
        BoxAnswer answer;
        answer.title = m_title;
        answer.key = key;
        WithHelperThread(AnswerBox, &answer, [button] { Click(ControlCentre(button)); });
        return answer;
    }

    // A real drag of a bar's item to a point outside every bar; the drag
    // loop holds this thread, so a helper thread moves and releases.
    void DragOff(CUIToolBar& bar, int index, CPoint drop)
    {
        CRect rect;
        bar.GetButtonRect(index, &rect);
        const CPoint from = ScreenCentre(bar, rect);
        MoveTo(from);
        // The drag loop reads the button on mouse messages: a move after the
        // release ends a loop that started late.
        std::vector<INPUT> steps = {Pause(),
                                    MouseMoveInput(CPoint(from.x + 2, from.y + 12)),
                                    MouseMoveInput(CPoint(from.x + 8, from.y + 40)),
                                    MouseMoveInput(drop),
                                    MouseMoveInput(CPoint(drop.x + 1, drop.y)),
                                    Pause(),
                                    ButtonInput(FALSE),
                                    MouseMoveInput(CPoint(drop.x + 2, drop.y))};
        Send(ButtonInput(TRUE));
        PlayWhilePumping(steps);
        PumpUntilInputHandled();
    }
    // A click whose press starts a loop of its own (a caption button's
    // tracking): the release comes from a helper thread.
    void ClickIntoLoop(CPoint at)
    {
        MoveTo(at);
        Send(ButtonInput(TRUE));
        PlayWhilePumping({ButtonInput(FALSE), MouseMoveInput(CPoint(at.x + 1, at.y))});
        PumpUntilInputHandled();
    }
    // A point of the frame's view, away from the bars.
    CPoint InView() const
    {
        CRect view;
        frame->view.GetWindowRect(&view);
        return CPoint(view.left + 60, view.bottom - 40);
    }

    // A document window of the template: a child frame with its view.
    CFrameWnd* OpenDocumentWindow()
    {
        CFrameWnd* child = new CFrameWnd;
        if (!child->Create(nullptr, "Picture1", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_CLIPSIBLINGS,
                           CRect(10, 10, 200, 150), &frame->view))
            return nullptr;
        CPictureView* view = new CPictureView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), child, AFX_IDW_PANE_FIRST))
            return nullptr;
        return child;
    }

    CUIToolbarCustomize* sheet = nullptr;
    CUIMenuPage* page = nullptr;
    BOOL savedShadows = TRUE;
    int savedAnimation = 0;
    HHOOK hook = nullptr;
};

const std::vector<std::string> kDefaultTitles = {"&File", "&Edit", "&View", "&Help"};
const std::vector<std::string> kTemplateTitles = {"&File", "&Edit", "&View", "&Help", "E&xtra!"};
const std::vector<std::string> kTemplateEdited = {"&File", "&Edit", "&View", "&Help"};

TEST_F(MenuPageTest, TemplateMenuEditsSurviveSwitchingAndResetHandsTheWindowsTheResourcesMenu)
{
    CFrameWnd* document = OpenDocumentWindow();
    ASSERT_NE(document, nullptr);
    OpenMenuPage();
    HWND combo = Control(IDC_UI_MENU_FRAME_MENUS);
    ASSERT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 2) << "the template's row and Default Menu";
    EXPECT_EQ(ComboRow(IDC_UI_MENU_FRAME_MENUS), 1) << "the bar showed the default menu";
    char description[128] = {};
    ::GetWindowTextA(Control(IDC_UI_MENU_DESCRIPTION), description, sizeof(description));
    EXPECT_STREQ(description, "Default application menu. Appears when no documents are open.");

    PickRow(IDC_UI_MENU_FRAME_MENUS, 0);
    ASSERT_EQ(Titles(), kTemplateTitles) << "the bar shows the template's menu";
    ::GetWindowTextA(Control(IDC_UI_MENU_DESCRIPTION), description, sizeof(description));
    EXPECT_STREQ(description, "Picture Document");
    DragOff(Bar(), 4, InView());
    ASSERT_EQ(Titles(), kTemplateEdited) << "E&xtra! dragged off the bar";

    PickRow(IDC_UI_MENU_FRAME_MENUS, 1);
    EXPECT_EQ(Titles(), kDefaultTitles);
    PickRow(IDC_UI_MENU_FRAME_MENUS, 0);
    EXPECT_EQ(Titles(), kTemplateEdited) << "the template's menu comes back with its edit";

    // The active template changes under the page (a document window's
    // activation): the page follows the bar to the default menu and back.
    Bar().CreateFromMenu(Bar().GetDefaultMenu(), FALSE, FALSE);
    EXPECT_EQ(ComboRow(IDC_UI_MENU_FRAME_MENUS), 1);
    EXPECT_EQ(Titles(), kDefaultTitles);
    Bar().CreateFromMenu(docTemplate->m_hMenuShared, FALSE, FALSE);
    EXPECT_EQ(ComboRow(IDC_UI_MENU_FRAME_MENUS), 0);
    EXPECT_EQ(Titles(), kTemplateEdited);

    // No keeps the edit; Yes gives the resource's menu back.
    const HMENU oldMenu = docTemplate->m_hMenuShared;
    frame->resetMenuMessages.clear();
    BoxAnswer no = ClickAndAnswer(Control(IDC_UI_MENU_RESET), 'N');
    ASSERT_TRUE(no.seen);
    EXPECT_EQ(no.text, "All your changes will be lost! Do you really want to reset the menu 'Picture'?");
    EXPECT_EQ(Titles(), kTemplateEdited);
    EXPECT_EQ(docTemplate->m_hMenuShared, oldMenu);
    EXPECT_TRUE(frame->resetMenuMessages.empty());

    ASSERT_TRUE(ClickAndAnswer(Control(IDC_UI_MENU_RESET), VK_RETURN).seen);
    EXPECT_EQ(Titles(), kTemplateTitles);
    const HMENU fresh = docTemplate->m_hMenuShared;
    EXPECT_NE(fresh, oldMenu);
    EXPECT_TRUE(::IsMenu(fresh));
    EXPECT_FALSE(::IsMenu(oldMenu)) << "the old shared menu was destroyed";
    EXPECT_EQ(Bar().GetCurrentMenu(), fresh);
    EXPECT_EQ(frame->resetMenuMessages, std::vector<WPARAM>{IDR_MENU_TEST_CHANGED});
    EXPECT_EQ(document->m_hMenuDefault, fresh) << "the document window shows the new menu";
    EXPECT_EQ(document->m_hAccelTable, docTemplate->m_hAccelTable);
    EXPECT_NE(docTemplate->m_hAccelTable, nullptr);

    // Closing the sheet puts the menu the bar showed at the start back.
    ::SendMessageA(sheet->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    Pump(100);
    EXPECT_EQ(Titles(), kDefaultTitles);
    EXPECT_EQ(Bar().GetCustomizePage(), nullptr);
}

TEST_F(MenuPageTest, ApplyTemplateMenusReachesOnlyTheTemplatesDocumentWindows)
{
    CFrameWnd* document = OpenDocumentWindow();
    ASSERT_NE(document, nullptr);
    // A document window of another kind of view keeps its menu.
    CFrameWnd* other = new CFrameWnd;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_CHILD | WS_VISIBLE | WS_CAPTION, CRect(220, 10, 400, 150),
                              &frame->view));
    HMENU otherMenu = ::CreateMenu();
    other->m_hMenuDefault = otherMenu;
    EXPECT_EQ(ApplyTemplateMenus(docTemplate), 1);
    EXPECT_EQ(document->m_hMenuDefault, docTemplate->m_hMenuShared);
    EXPECT_EQ(document->m_hAccelTable, docTemplate->m_hAccelTable);
    EXPECT_EQ(other->m_hMenuDefault, otherMenu);
    EXPECT_NE(frame->m_hMenuDefault, docTemplate->m_hMenuShared) << "the main frame is no document window";
    ::DestroyMenu(otherMenu);
    other->m_hMenuDefault = nullptr;
}

TEST_F(MenuPageTest, DefaultMenuResetRestoresTheResourceOnlyWhenTheBarHasOne)
{
    struct Case
    {
        const char* what;
        UINT resourceId;
        WORD key;
        bool restored;
    } cases[] = {
        {"No keeps the edit", IDR_MENU_TEST_FRAME, 'N', false},
        {"Yes rebuilds from the resource", IDR_MENU_TEST_FRAME, VK_RETURN, true},
        {"without a resource Yes keeps the menu", 0, VK_RETURN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bar().SetDefaultMenuResourceId(c.resourceId);
        OpenMenuPage();
        ASSERT_EQ(ComboRow(IDC_UI_MENU_FRAME_MENUS), 1) << "Default Menu";
        DragOff(Bar(), 3, InView());
        ASSERT_EQ(Titles(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
        const HMENU oldMenu = Bar().GetDefaultMenu();
        const HMENU frameMenu = frame->m_hMenuDefault;
        frame->resetMenuMessages.clear();

        BoxAnswer answer = ClickAndAnswer(Control(IDC_UI_MENU_RESET), c.key);
        ASSERT_TRUE(answer.seen);
        EXPECT_EQ(answer.text,
                  "All your changes will be lost! Do you really want to reset the menu 'Default Menu'?");
        if (c.restored) {
            EXPECT_EQ(Titles(), kDefaultTitles);
            EXPECT_FALSE(::IsMenu(oldMenu)) << "the replaced menu was destroyed";
            EXPECT_NE(Bar().GetDefaultMenu(), oldMenu);
            EXPECT_EQ(frame->m_hMenuDefault, Bar().GetDefaultMenu());
            EXPECT_EQ(frame->Helper().defaultMenu, Bar().GetDefaultMenu());
            EXPECT_EQ(frame->resetMenuMessages, std::vector<WPARAM>{c.resourceId});
        } else {
            EXPECT_EQ(Titles(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
            EXPECT_TRUE(::IsMenu(oldMenu)) << "the menu in use was not destroyed";
            EXPECT_EQ(Bar().GetDefaultMenu(), oldMenu);
            EXPECT_EQ(Bar().GetCurrentMenu(), oldMenu);
            EXPECT_EQ(frame->m_hMenuDefault, frameMenu);
            EXPECT_TRUE(frame->resetMenuMessages.empty());
        }
        EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr) << "still no Windows menu";
        ::SendMessageA(sheet->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        Pump(100);
        // The bar still works after the sheet: File opens.
        DWORD lastClick = 0;
        CUIPopupMenu* file = OpenTitleByClick(Bar(), 0, lastClick);
        EXPECT_TRUE(Alive(file)) << "File opens";
        Key(VK_ESCAPE);
        Pump(50);
        // The next case starts from the resource's menu.
        Bar().ReloadFromResource();
        Bar().SetDefaultMenuResourceId(IDR_MENU_TEST_FRAME);
        Bar().ReloadFromResource();
    }
}

TEST_F(MenuPageTest, ContextMenuOpensAsAPopupKeepsItsEditsAndCloses)
{
    OpenMenuPage();
    HWND combo = Control(IDC_UI_MENU_CONTEXT_MENUS);
    HWND reset = Control(IDC_UI_MENU_CONTEXT_RESET);
    ASSERT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 3) << "separator, Flat, Thumbnail";
    EXPECT_EQ(ComboRow(IDC_UI_MENU_CONTEXT_MENUS), 0);
    EXPECT_FALSE(::IsWindowEnabled(reset));

    PickRow(IDC_UI_MENU_CONTEXT_MENUS, 2);
    CUIPopupMenu* popup = page->GetContextMenuPopup();
    ASSERT_TRUE(Alive(popup)) << "Thumbnail opened";
    EXPECT_TRUE(popup->IsWindowVisible());
    char caption[32] = {};
    popup->GetWindowText(caption, sizeof(caption));
    EXPECT_STREQ(caption, "Thumbnail");
    CRect area;
    popup->GetWindowRect(&area);
    EXPECT_EQ(area.TopLeft(), CPoint(100, 100));
    EXPECT_EQ(popup->GetItemCount(), 4);
    EXPECT_TRUE(::IsWindowEnabled(reset));

    // Copy dragged out of the popup; the separator row closes it.
    DragOff(*popup->GetItemsBar(), 1, InView());
    ASSERT_EQ(popup->GetItemCount(), 3);
    PickRow(IDC_UI_MENU_CONTEXT_MENUS, 0);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(page->GetContextMenuPopup(), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(reset));

    // Opened again, it keeps the edit; closed from its caption, the page
    // goes back to the separator row.
    PickRow(IDC_UI_MENU_CONTEXT_MENUS, 2);
    popup = page->GetContextMenuPopup();
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(popup->GetItemCount(), 3) << "the popup keeps its edit";
    EXPECT_LT(popup->GetItemsBar()->FindCommandIndex(ID_T_COPY), 0);
    popup->GetWindowRect(&area);
    const int captionHeight = ::GetSystemMetrics(SM_CYCAPTION);
    ClickIntoLoop(CPoint(area.right - captionHeight / 2 - 3, area.top + captionHeight / 2 + 2));
    EXPECT_FALSE(Alive(popup)) << "the caption's close button closed it";
    EXPECT_EQ(page->GetContextMenuPopup(), nullptr);
    EXPECT_EQ(ComboRow(IDC_UI_MENU_CONTEXT_MENUS), 0);
    EXPECT_FALSE(::IsWindowEnabled(reset));

    // Reset: the resource's items again, and the frame is told.
    PickRow(IDC_UI_MENU_CONTEXT_MENUS, 2);
    popup = page->GetContextMenuPopup();
    ASSERT_TRUE(Alive(popup));
    g_contextResets.clear();
    BoxAnswer answer = ClickAndAnswer(reset, VK_RETURN);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, "All your changes will be lost! Do you really want to reset the menu 'Thumbnail'?");
    popup = page->GetContextMenuPopup();
    ASSERT_TRUE(Alive(popup)) << "the reset menu shows again";
    EXPECT_EQ(popup->GetItemCount(), 4);
    EXPECT_GE(popup->GetItemsBar()->FindCommandIndex(ID_T_COPY), 0);
    ASSERT_EQ(g_contextResets.size(), 1u);
    EXPECT_EQ(g_contextResets[0].first, (WPARAM)IDR_MP_THUMB_MENU);

    // Closing the sheet closes the popup too.
    ::SendMessageA(sheet->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    Pump(100);
    EXPECT_FALSE(Alive(popup));
}

TEST_F(MenuPageTest, ContextMenuWithoutASubMenuIsRefusedWithAMessage)
{
    OpenMenuPage();
    BoxAnswer answer;
    answer.title = m_title;
    WithHelperThread(AnswerBox, &answer, [this] { PickRow(IDC_UI_MENU_CONTEXT_MENUS, 1); });
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, "Can't create context menu!");
    EXPECT_EQ(page->GetContextMenuPopup(), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_UI_MENU_CONTEXT_RESET)));
}

TEST_F(MenuPageTest, AnimationAndShadowsTakeEffectWhenThePageGoesAndAreSaved)
{
    CUIToolBar::s_menuShadows = TRUE;
    OpenMenuPage();
    HWND shadows = Control(IDC_UI_MENU_SHADOWS);
    ASSERT_TRUE(::IsWindowVisible(shadows));
    ASSERT_TRUE(::IsWindowVisible(Control(IDC_UI_MENU_ANIMATIONS)));
    PickRow(IDC_UI_MENU_ANIMATIONS, PopupAnimationSlide);
    Click(ControlCentre(shadows));
    Pump(50);
    EXPECT_EQ(::SendMessageA(shadows, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CUIPopupMenu::s_animationType, PopupAnimationNone) << "not before the page goes";
    EXPECT_TRUE(CUIToolBar::s_menuShadows);

    Click(ControlCentre(::GetDlgItem(sheet->GetSafeHwnd(), IDCANCEL)));
    Pump(100);
    ASSERT_EQ(ActiveCustomizeSheet, nullptr) << "Close ended the sheet";
    EXPECT_EQ(CUIPopupMenu::s_animationType, PopupAnimationSlide);
    EXPECT_FALSE(CUIToolBar::s_menuShadows);

    ASSERT_TRUE(workspace.SaveState(nullptr, &frame->Helper()));
    std::string key = (LPCSTR)workspace.GetSectionPath("");
    key += "ORToolbarParameters";
    const RawValue animation = ReadRaw(key, "MenuAnimation");
    const RawValue saved = ReadRaw(key, "MenuShadows");
    ASSERT_TRUE(animation.found && saved.found) << key;
    EXPECT_EQ(animation.bytes, (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(saved.bytes, (Bytes{0, 0, 0, 0}));

    // A restart reads them back, and the popups animate as chosen.
    CUIPopupMenu::s_animationType = PopupAnimationNone;
    CUIToolBar::s_menuShadows = TRUE;
    ASSERT_TRUE(CUIToolBar::LoadParameters(workspace.GetSectionPath("")));
    EXPECT_EQ(CUIPopupMenu::s_animationType, PopupAnimationSlide);
    EXPECT_FALSE(CUIToolBar::s_menuShadows);
}

TEST_F(MenuPageTest, ScreenshotOfThePage)
{
    CFrameWnd* document = OpenDocumentWindow();
    ASSERT_NE(document, nullptr);
    OpenMenuPage();
    PickRow(IDC_UI_MENU_FRAME_MENUS, 0);
    PickRow(IDC_UI_MENU_CONTEXT_MENUS, 2);
    ASSERT_TRUE(Alive(page->GetContextMenuPopup()));
    if (const char* path = getenv("ORVANE_SHOT"))
        SaveScreenArea(::GetDesktopWindow(), path);
}

} // namespace
