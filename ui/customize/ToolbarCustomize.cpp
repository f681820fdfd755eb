/*
 * Runs the modeless customize sheet of a frame and owns the catalogue of commands its pages offer.
 * The constructor builds the pages and fills the catalogue, a map from category name to a list of
 * button copies, with one extra category that gathers commands from the others. Create then opens
 * the window and switches the frame into customize mode, which disables most of its child windows.
 * Destroying the window runs PostNcDestroy, which switches the mode off and deletes the sheet. The
 * pages find the open sheet through the shared ActiveCustomizeSheet pointer and read the catalogue
 * through the fill and lookup methods.
 */
#include "ui/customize/ToolbarCustomize.h"

#include <commctrl.h>
#include <algorithm>
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/customize/CommandsPage.h"
#include "ui/customize/EditButtonImageDialog.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/KeyboardPage.h"
#include "ui/customize/MenuPage.h"
#include "ui/customize/MousePage.h"
#include "ui/customize/OptionsPage.h"
#include "ui/customize/ToolbarsPage.h"
#include "ui/customize/UserTool.h"
#include "ui/customize/UserToolsPage.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CUIToolbarCustomize, CPropertySheet)

namespace {

// Pop-up help contexts of the sheet's controls start here.
const DWORD kControlHelpBase = 0x41000;

// The text as a command list shows it: "&" gone unless kept, cut at the tab.
CString CatalogueText(LPCSTR source, BOOL keepAmpersands)
{
    CString text = source != nullptr ? source : "";
    if (!keepAmpersands)
        text.Remove('&');
    // The tab starts the shortcut part: "&Open\tCtrl+O" becomes "Open", or "&Open" when ampersands
    // are kept.
    const int tab = text.Find('\t');
    if (tab >= 0)
        text = text.Left(tab);
    return text;
}

// A menu path as one word: "Edit" + "Select All" gives "EditSelectAll".
CString DescriptionFromPath(const CString& prefix, const CString& text)
{
    CString joined = prefix + text;
    const int tab = joined.Find('\t');
    if (tab >= 0)
        joined = joined.Left(tab);
    CString result;
    BOOL upper = FALSE;
    for (int i = 0; i < joined.GetLength(); i++) {
        const char c = joined[i];
        if (c == ' ') {
            upper = TRUE;
            continue;
        }
        // CharUpperA converts a single character when the pointer's high part is zero, and returns
        // it the same way. The BYTE cast keeps characters above 127 from being sign-extended into
        // something that looks like a real pointer. Only a letter after a space is raised: "File"
        // and "Save as" give "FileSaveAs".
        result += upper ? (char)(BYTE)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)c) : c;
        upper = FALSE;
    }
    return result;
}

// The tooltip part of a command's string resource.
CString CommandTooltip(UINT commandId)
{
    CString resource;
    if (commandId == 0 || commandId == (UINT)-1 || !resource.LoadString(commandId))
        return CString();
    // A resource without a newline has no tooltip part, so the result is empty rather than the
    // whole string.
    const int newline = resource.Find('\n');
    return newline >= 0 ? resource.Mid(newline + 1) : CString();
}

// A menu item's text, read with room for twice its length.
CString MenuItemText(HMENU menu, int index)
{
    const int length = ::GetMenuStringA(menu, (UINT)index, nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    CString text;
    ::GetMenuStringA(menu, (UINT)index, text.GetBuffer(length * 2 + 2), length * 2 + 2, MF_BYPOSITION);
    // Sets the length again from the terminator, since the buffer was asked for larger than the
    // text.
    text.ReleaseBuffer();
    return text;
}

// Windows of these kinds stay live while the frame is customised.
BOOL StaysEnabledWhileCustomising(HWND window)
{
    if (CWnd* object = CWnd::FromHandlePermanent(window)) {
        if (object->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
            return TRUE;
        // These classes are matched by name along the whole base chain, so a class derived from
        // one of them counts too.
        static const char* const kept[] = {"CUIReBar", "CReBar", "CUIOutlookBar", "CUIOutlookWnd",
                                           "CUIDockBar", "CDockBar"};
        for (const char* keptName : kept)
            for (CRuntimeClass* runtime = object->GetRuntimeClass(); runtime != nullptr;
                 runtime = runtime->m_pBaseClass)
                if (lstrcmpA(runtime->m_lpszClassName, keptName) == 0)
                    return TRUE;
    }
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof(className));
    // A rebar control without a permanent window object, or with one of another class, is still
    // recognised by its window class.
    return lstrcmpiA(className, REBARCLASSNAMEA) == 0;
}

} // namespace

CUIToolbarCustomize::CUIToolbarCustomize(CFrameWnd* frameWnd, BOOL autoMenus, UINT optionBits,
                                         const CRuntimeClass* const* extraPageClasses)
    : CPropertySheet("", frameWnd), commandsPage(nullptr), toolbarsPage(nullptr), keyboardPage(nullptr),
      menuPage(nullptr), mousePage(nullptr), optionsPage(nullptr), toolsPage(nullptr), frame(frameWnd),
      autoFromMenus(autoMenus), options(optionBits), keepAmpersands((optionBits & UICUST_KEEP_AMPERSANDS) != 0),
      modeOn(FALSE), inDestructor(FALSE), helpBitmap(nullptr)
{
    // The array ends with a null entry, and a null array means no extra pages. An object that is
    // not a property page is deleted at once; the pages kept belong to the sheet and are deleted
    // in its destructor.
    for (const CRuntimeClass* const* cls = extraPageClasses; cls != nullptr && *cls != nullptr; cls++) {
        CObject* object = const_cast<CRuntimeClass*>(*cls)->CreateObject();
        if (CPropertyPage* page = dynamic_cast<CPropertyPage*>(object))
            extraPages.push_back(page);
        else
            delete object;
    }

    if (!GetVisualManager()->AllowsLook2000Option())
        options &= ~UICUST_LOOK2000;
    options &= ~UICUST_RESERVED_40;

    CFrameHelper* helper = FindFrameHelper(frame);
    const BOOL hasMenuBar = helper != nullptr && helper->menuBar != nullptr;
    // Apart from the tools page, the pages are created even when they are not added below. That is
    // why the keyboard page can be given its label without a test, and why the destructor deletes
    // them itself instead of relying on the sheet's page list.
    commandsPage = new CUICustomizePage();
    toolbarsPage = new CUIToolbarsPage(frame);
    keyboardPage = new CUIKeyboardPage(frame, autoFromMenus);
    menuPage = new CUIMenuPage(frame, autoFromMenus);
    mousePage = new CUIMousePage();
    if ((options & UICUST_NO_TOOLS) == 0)
        toolsPage = new CUIUserToolsPage();
    optionsPage = new CUIOptionsPage(hasMenuBar);

    AddPage(commandsPage);
    AddPage(toolbarsPage);
    // The tools page may exist without being in the sheet, so other code has to test its page
    // index and not just the pointer.
    if (toolsPage != nullptr && g_userToolsManager != nullptr)
        AddPage(toolsPage);
    if (g_keyboardManager != nullptr && CUIAccelManager::FrameHasAccelerators(frame))
        AddPage(keyboardPage);
    if (g_contextMenuManager != nullptr || hasMenuBar)
        AddPage(menuPage);
    if (g_mouseManager != nullptr)
        AddPage(mousePage);
    for (CPropertyPage* page : extraPages)
        AddPage(page);
    AddPage(optionsPage);

    CString title;
    title.LoadString(IDS_UI_CUSTOMIZE);
    SetTitle(title);
    // Must be loaded before anything enters the catalogue: AddButton and FindOrAddCategory compare
    // category names with it to tell the collecting category from the ordinary ones.
    allCommandsName.LoadString(IDS_UI_ALL_COMMANDS);
    commandsPage->SetAllCommandsLabel(allCommandsName);
    keyboardPage->SetAllCommandsLabel(allCommandsName);

    if (autoFromMenus)
        SetupFromMenus();

    CString newMenu;
    newMenu.LoadString(IDS_UI_NEW_MENU);
    CUIToolbarMenuButton newMenuItem(0, nullptr, -1, newMenu);
    // This entry is added with command 0, a placeholder to HasRealCommands, so while the category
    // holds nothing else it is listed only when the caller asks for empty categories too.
    AddButton(newMenu, newMenuItem);
}

CUIToolbarCustomize::~CUIToolbarCustomize()
{
    if (ActiveCustomizeSheet == this)
        ActiveCustomizeSheet = nullptr;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        // Tells PostNcDestroy, which runs inside DestroyWindow, not to delete the object a second
        // time.
        inDestructor = TRUE;
        DestroyWindow();
    }
    DeleteCatalogue();
    // The pages' windows are gone with the sheet's; the framework sheet
    // only points at them.
    for (int i = GetPageCount() - 1; i >= 0; i--)
        RemovePage(i);
    delete commandsPage;
    delete toolbarsPage;
    delete keyboardPage;
    delete menuPage;
    delete mousePage;
    delete optionsPage;
    delete toolsPage;
    for (CPropertyPage* page : extraPages)
        delete page;
    // Freed only after the window is destroyed, because the help button shows this bitmap without
    // owning it.
    if (helpBitmap != nullptr)
        ::DeleteObject(helpBitmap);
}

// The catalogue owns both the lists and the buttons in them. Pointers handed out by the category
// fill methods, GetCategoryButtons and GetCommandName are dead after this.
void CUIToolbarCustomize::DeleteCatalogue()
{
    for (POSITION pos = categories.GetStartPosition(); pos != nullptr;) {
        CString name;
        void* value = nullptr;
        categories.GetNextAssoc(pos, name, value);
        CObList* list = static_cast<CObList*>(value);
        while (!list->IsEmpty())
            delete list->RemoveHead();
        delete list;
    }
    categories.RemoveAll();
    categoryOrder.RemoveAll();
}

// ---- The catalogue ------------------------------------------------------

CObList* CUIToolbarCustomize::FindCategory(LPCSTR name) const
{
    void* value = nullptr;
    return categories.Lookup(name, value) ? static_cast<CObList*>(value) : nullptr;
}

CObList* CUIToolbarCustomize::FindOrAddCategory(LPCSTR name)
{
    if (CObList* list = FindCategory(name))
        return list;
    CObList* list = new CObList;
    categories.SetAt(name, list);
    // The map has no useful order, so the names are also kept in the order they were first added.
    // The collecting category stays out of that list because the fill methods append it last
    // themselves.
    if (allCommandsName != name)
        categoryOrder.AddTail(name);
    return list;
}

const CObList* CUIToolbarCustomize::GetCategoryButtons(LPCSTR category) const
{
    return FindCategory(category);
}

// Puts a copy of the button into the category and then, by calling itself once, into the
// collecting category. The second call passes the collecting name, so it goes no deeper. The
// position applies to the named category alone; in the collecting one the button is appended.
void CUIToolbarCustomize::AddButton(LPCSTR category, const CUIToolbarButton& button, int insertAfter)
{
    CString text = CatalogueText(button.m_strText, keepAmpersands);
    BOOL userTool = FALSE;
    if (g_userToolsManager != nullptr && button.m_nID >= g_userToolsManager->GetFirstCommand() &&
        button.m_nID <= g_userToolsManager->GetLastCommand()) {
        CUIUserTool* tool = g_userToolsManager->FindToolByCommand(button.m_nID);
        // A command inside the user tool range that no tool holds is dropped. Otherwise the tool's
        // current label replaces the button's own text.
        if (tool == nullptr)
            return;
        text = tool->m_label;
        userTool = TRUE;
    }
    if (text.IsEmpty())
        text = CommandTooltip(button.m_nID);
    // A button with neither text nor tooltip is kept in its named category but never enters the
    // collecting one, where it would be a blank line.
    if (text.IsEmpty() && allCommandsName == category)
        return;

    AddToCategory(category, button, text, userTool, insertAfter);
    if (allCommandsName != category)
        AddButton(allCommandsName, button, -1);
}

void CUIToolbarCustomize::AddToCategory(LPCSTR category, const CUIToolbarButton& button, const CString& text,
                                        BOOL userTool, int insertAfter)
{
    CObList* list = FindOrAddCategory(category);
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        CUIToolbarButton* item = static_cast<CUIToolbarButton*>(list->GetNext(pos));
        // Buttons with a command are the same when the command matches, whatever their text; those
        // with -1 are compared by text. A command found in two menus therefore appears once in the
        // collecting category, and the first one added wins.
        const BOOL same = button.m_nID != (UINT)-1 ? item->m_nID == button.m_nID : item->m_strText == text;
        if (!same)
            continue;
        // A duplicate is not added, but it can still supply the name that the first entry lacked.
        if (item->m_strText.IsEmpty())
            item->m_strText = text;
        return;
    }

    // The copy is made through the runtime class so that a menu button stays a menu button in the
    // catalogue. If that class cannot create such an object, a plain button takes its place.
    CObject* object = button.GetRuntimeClass()->CreateObject();
    CUIToolbarButton* item = dynamic_cast<CUIToolbarButton*>(object);
    if (item == nullptr) {
        delete object;
        item = new CUIToolbarButton;
    }
    item->AssignFrom(button);
    // Set after AssignFrom, so that the prepared text is what the catalogue shows and not the
    // button's original.
    item->m_strText = text;
    if (userTool)
        item->SetImage(0);

    // The index counts from 0 and the copy goes behind that entry. A negative index, or one past
    // the end, gives no position and the copy is appended.
    POSITION after = insertAfter >= 0 ? list->FindIndex(insertAfter) : nullptr;
    if (after != nullptr)
        list->InsertAfter(after, item);
    else
        list->AddTail(item);
}

// Walks a menu and its sub-menus. When the catalogue is built from menus, a top-level popup names
// the category, and deeper popups stay in it while lengthening the prefix: "Open" under "File" and
// "Recent" lands in "File" with the description "FileRecentOpen". Otherwise the sub-menus are
// walked without category or prefix, so their commands go straight to the collecting category. A
// null menu adds nothing.
void CUIToolbarCustomize::AddMenuCommands(HMENU menu, BOOL addSubMenus, LPCSTR category, LPCSTR prefix)
{
    if (menu == nullptr)
        return;
    BOOL windowMenu = FALSE;
    // The visible text may keep its ampersands, but the description is always built without them.
    // At the top level there is no prefix and thus no description.
    auto addCommand = [&](UINT command, const CString& raw) {
        CUIToolbarButton item(command, -1, CatalogueText(raw, keepAmpersands));
        if (prefix != nullptr)
            item.m_auxText = DescriptionFromPath(prefix, CatalogueText(raw, FALSE));
        AddButton(category != nullptr ? category : (LPCSTR)allCommandsName, item);
    };
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        const CString raw = MenuItemText(menu, i);
        const CString text = CatalogueText(raw, keepAmpersands);
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CString subCategory = category != nullptr ? CString(category) : CatalogueText(raw, FALSE);
            if (!autoFromMenus) {
                AddMenuCommands(sub, addSubMenus, nullptr, nullptr);
                continue;
            }
            if (addSubMenus) {
                CString itemText = text;
                UINT tearOffId = 0;
                // The id is taken out of a separate copy of the text, which then becomes the label
                // of the menu button.
                if (CUITearOffIdSource* pool = GetTearOffIdSource())
                    tearOffId = pool->ExtractIdFromText(itemText);
                // A sub-menu has no command: its items are told apart by text.
                CUIToolbarMenuButton item((UINT)-1, sub, -1, itemText);
                if (tearOffId != 0)
                    item.SetTearOffId(tearOffId);
                AddButton(subCategory, item);
            }
            const CString subPrefix = CString(prefix != nullptr ? prefix : "") + CatalogueText(raw, FALSE);
            AddMenuCommands(sub, addSubMenus, subCategory, subPrefix);
            continue;
        }
        const UINT command = ::GetMenuItemID(menu, i);
        if (command == 0 || (::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) != 0)
            continue;
        // One command of this range is enough to treat this menu level as the window menu. The
        // flag is local to the call, so a sub-menu's commands do not mark its parent.
        if (command >= 0xE130 && command <= 0xE13F)
            windowMenu = TRUE;
        // The placeholder itself is never listed; the user tools defined at this moment take its
        // place in the same category.
        if (g_userToolsManager != nullptr && command == g_userToolsManager->GetPlaceholderCommand()) {
            AddUserTools(category != nullptr ? category : (LPCSTR)allCommandsName);
            continue;
        }
        addCommand(command, raw);
    }
    // A multi-document frame's windows command opens its Windows dialog
    // from the window menu's list, which the menu resource does not hold.
    const CUIMDIFrameWnd* mdiFrame = dynamic_cast<const CUIMDIFrameWnd*>(frame);
    if (!windowMenu || mdiFrame == nullptr || mdiFrame->GetWindowsCommand() == 0)
        return;
    addCommand(mdiFrame->GetWindowsCommand(), mdiFrame->GetWindowsText());
}

// Reads the shared menus of the document templates first and the frame's own menu last. Menus with
// the same popups merge, since AddToCategory drops repeated commands. Sub-menus are walked but not
// offered as buttons themselves.
void CUIToolbarCustomize::SetupFromMenus()
{
    if (CWinApp* app = AfxGetApp()) {
        for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
            CMultiDocTemplate* docTemplate = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
            if (docTemplate != nullptr && docTemplate->m_hMenuShared != nullptr)
                AddMenuCommands(docTemplate->m_hMenuShared, FALSE);
        }
    }
    // The frame's default menu is preferred, then the helper's, then the menu bar's. If all three
    // are missing, the null menu is ignored by AddMenuCommands.
    HMENU menu = frame != nullptr ? frame->m_hMenuDefault : nullptr;
    CFrameHelper* helper = FindFrameHelper(frame);
    if (menu == nullptr && helper != nullptr)
        menu = helper->defaultMenu;
    if (menu == nullptr && helper != nullptr && helper->menuBar != nullptr)
        menu = helper->menuBar->GetDefaultMenu();
    AddMenuCommands(menu, FALSE);
}

void CUIToolbarCustomize::AddUserTools(LPCSTR category)
{
    if (g_userToolsManager == nullptr)
        return;
    const CObList& tools = g_userToolsManager->GetTools();
    for (POSITION pos = tools.GetHeadPosition(); pos != nullptr;) {
        CUIUserTool* tool = dynamic_cast<CUIUserTool*>(tools.GetNext(pos));
        if (tool == nullptr)
            continue;
        CUIToolbarButton item(tool->GetCommandId(), 0, tool->m_label);
        // AddButton finds the tool again by its command and takes the label from there, so the
        // command must lie in the manager's range to be treated as a tool.
        AddButton(category, item);
    }
}

namespace {

// Whether a category offers anything but placeholders (command 0 or -1).
BOOL HasRealCommands(const CObList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CUIToolbarButton* item = static_cast<const CUIToolbarButton*>(list.GetNext(pos));
        if (item->m_nID != 0 && item->m_nID != (UINT)-1)
            return TRUE;
    }
    return FALSE;
}

} // namespace

// Lists the categories in the order they were added, then the collecting one, which is added even
// if it holds only placeholders. The item data is the catalogue's own list, not a copy, so it must
// not be used after the catalogue is deleted.
void CUIToolbarCustomize::FillCategoryComboBox(CComboBox& combo, BOOL includeEmpty) const
{
    auto add = [&combo](const CString& name, CObList* list) {
        // The index returned by AddString is used for the data because a sorted combo box may
        // place the name anywhere. It is negative when the string could not be added.
        const int index = combo.AddString(name);
        if (index >= 0)
            combo.SetItemData(index, reinterpret_cast<DWORD_PTR>(list));
    };
    for (POSITION pos = categoryOrder.GetHeadPosition(); pos != nullptr;) {
        const CString name = categoryOrder.GetNext(pos);
        CObList* list = FindCategory(name);
        if (list != nullptr && (includeEmpty || HasRealCommands(*list)))
            add(name, list);
    }
    if (CObList* all = FindCategory(allCommandsName))
        add(allCommandsName, all);
}

// Follows the same rules as FillCategoryComboBox, including the order and the borrowed list
// pointers in the item data.
void CUIToolbarCustomize::FillCategoryListBox(CListBox& list, BOOL includeEmpty) const
{
    auto add = [&list](const CString& name, CObList* buttons) {
        const int index = list.AddString(name);
        if (index >= 0)
            list.SetItemData(index, reinterpret_cast<DWORD_PTR>(buttons));
    };
    for (POSITION pos = categoryOrder.GetHeadPosition(); pos != nullptr;) {
        const CString name = categoryOrder.GetNext(pos);
        CObList* buttons = FindCategory(name);
        if (buttons != nullptr && (includeEmpty || HasRealCommands(*buttons)))
            add(name, buttons);
    }
    if (CObList* all = FindCategory(allCommandsName))
        add(allCommandsName, all);
}

void CUIToolbarCustomize::FillAllCommandsList(CListBox& list) const
{
    const CObList* all = FindCategory(allCommandsName);
    if (all == nullptr)
        return;
    for (POSITION pos = all->GetHeadPosition(); pos != nullptr;) {
        const CUIToolbarButton* item = static_cast<const CUIToolbarButton*>(all->GetNext(pos));
        // The path description is preferred, as it tells apart commands with equal names from
        // different menus: "FileClose" against "WindowClose". The item data is the command id, not
        // the button.
        const int index = list.AddString(item->m_auxText.IsEmpty() ? item->m_strText : item->m_auxText);
        if (index >= 0)
            list.SetItemData(index, item->m_nID);
    }
}

// The pointer refers to the text inside the catalogue entry, so callers must copy it if they keep
// it beyond the entry's life. Null means that the collecting category has no such command.
LPCSTR CUIToolbarCustomize::GetCommandName(UINT commandId) const
{
    const CObList* all = FindCategory(allCommandsName);
    if (all == nullptr)
        return nullptr;
    for (POSITION pos = all->GetHeadPosition(); pos != nullptr;) {
        const CUIToolbarButton* item = static_cast<const CUIToolbarButton*>(all->GetNext(pos));
        if (item->m_nID == commandId)
            return item->m_strText;
    }
    return nullptr;
}

int CUIToolbarCustomize::CountButtonsWithText(LPCSTR text, const CObList& buttons) const
{
    int count = 0;
    for (POSITION pos = buttons.GetHeadPosition(); pos != nullptr;) {
        const CUIToolbarButton* item = dynamic_cast<const CUIToolbarButton*>(buttons.GetNext(pos));
        if (item != nullptr && item->m_strText == text)
            count++;
    }
    return count;
}

// ---- The frame ------------------------------------------------------------

void CUIToolbarCustomize::EnableFrame(BOOL customise)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr) {
        CUIToolBar::SetCustomizeMode(customise);
        return;
    }
    CWaitCursor wait;
    HWND frameWindow = frame->GetSafeHwnd();
    // Only direct children are visited, which is enough because a disabled parent also keeps mouse
    // and keyboard input from the windows inside it.
    for (HWND child = ::GetWindow(frameWindow, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (!StaysEnabledWhileCustomising(child))
            ::EnableWindow(child, !customise);
    for (CUIMiniFrameWnd* miniFrame : CUIMiniFrameWnd::GetAllMiniFrames()) {
        HWND mini = miniFrame->GetSafeHwnd();
        // Floating windows are not children of the frame, so they need their own loop; those owned
        // by another frame are left alone. One that holds a toolbar stays enabled, like docked
        // toolbars do.
        if (mini == nullptr || ::GetWindow(mini, GW_OWNER) != frameWindow)
            continue;
        CWnd* bar = miniFrame->GetBar();
        if (bar == nullptr || !bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
            ::EnableWindow(mini, !customise);
    }

    const BOOL visible = ::IsWindowVisible(frameWindow);
    // A hidden frame must not get this message: turning redraw back on also marks the window
    // visible and would make it appear.
    if (visible)
        ::SendMessageA(frameWindow, WM_SETREDRAW, FALSE, 0);
    // The flag is set before the frame is told, so code that handles the message already sees the
    // new mode.
    CUIToolBar::SetCustomizeMode(customise);
    ::SendMessageA(frameWindow, GetToolbarMessage(UITBM_CUSTOMIZE), (WPARAM)customise, 0);
    if (visible) {
        ::SendMessageA(frameWindow, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(frameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
    }
    if (!customise) {
        // The focus message is posted, not sent, so that it is handled only after the current
        // message has finished, with the windows enabled again.
        CFrameWnd* active = frame->GetActiveFrame();
        if (active != nullptr && active->GetSafeHwnd() != nullptr)
            active->PostMessage(WM_SETFOCUS);
    }
}

// ---- The window -----------------------------------------------------------

BOOL CUIToolbarCustomize::Create()
{
    if ((options & UICUST_NO_HELP) == 0) {
        // The sheet keeps its help button enabled on every page.
        m_psh.dwFlags |= PSH_HASHELP;
        for (int i = 0; i < GetPageCount(); i++)
            GetPage(i)->m_psp.dwFlags |= PSP_HASHELP;
    }
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr &&
        (::GetWindowLongA(frame->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0)
        m_psh.dwFlags |= PSH_RTLREADING;
    // The pages look the sheet up while their windows are made.
    CUIToolbarCustomize* previous = ActiveCustomizeSheet;
    ActiveCustomizeSheet = this;
    if (!CPropertySheet::Create(frame)) {
        ActiveCustomizeSheet = previous;
        return FALSE;
    }
    ActiveCustomizeSheet = this;
    EnableFrame(TRUE);
    // Records that the frame was switched, so that PostNcDestroy undoes it exactly once.
    modeOn = TRUE;
    return TRUE;
}

BOOL CUIToolbarCustomize::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    if ((options & UICUST_CONTEXT_HELP) != 0)
        ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    // Needs the tab control, the buttons and the first page, so it comes after the base class has
    // set up the dialog.
    PlaceButtons();
    return TRUE;
}

// Turns Cancel into the one Close button, grows the sheet around the current page and then lays
// out the button row. The order matters: the row is placed from the tab control's rectangle, which
// is final only after the growth.
void CUIToolbarCustomize::PlaceButtons()
{
    HWND sheet = m_hWnd;
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    HWND closeButton = ::GetDlgItem(sheet, IDCANCEL);
    HWND okButton = ::GetDlgItem(sheet, IDOK);
    HWND helpButton = ::GetDlgItem(sheet, kHelpButtonId);
    if (closeButton == nullptr || tabs == nullptr)
        return;

    // OK loses its default style as well as being hidden, because Close becomes the default button
    // below; Enter then closes the sheet just as Escape does.
    if (okButton != nullptr) {
        ::SetWindowLongA(okButton, GWL_STYLE, ::GetWindowLongA(okButton, GWL_STYLE) & ~BS_DEFPUSHBUTTON);
        ::ShowWindow(okButton, SW_HIDE);
        ::EnableWindow(okButton, FALSE);
    }
    CString closeText;
    closeText.LoadString(IDS_UI_CLOSE);
    ::SetWindowTextA(closeButton, closeText);
    ::EnableWindow(closeButton, TRUE);
    ::ShowWindow(closeButton, SW_SHOW);
    ::SendMessageA(sheet, DM_SETDEFID, IDCANCEL, 0);
    ::SendMessageA(closeButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);

    // The pages' own font may make a page's controls reach further than the
    // room the sheet measured for it: the page, the tabs and the sheet grow
    // to hold them, with the page's own margin.
    if (HWND page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))) {
        RECT pageClient;
        ::GetClientRect(page, &pageClient);
        // The start values are reversed so that the first child replaces them all. A page without
        // children leaves right and bottom at 0, which means no growth.
        int left = pageClient.right, top = pageClient.bottom, right = 0, bottom = 0;
        for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
            left = (std::min)(left, (int)r.left);
            top = (std::min)(top, (int)r.top);
            right = (std::max)(right, (int)r.right);
            bottom = (std::max)(bottom, (int)r.bottom);
        }
        // The left margin is repeated on the right: controls from 10 to 320 on a page 300 wide
        // need 320 + 10 - 300 = 30 more. A page with room to spare gives 0 and is never shrunk.
        const int growX = right > 0 ? (std::max)(0, right + (std::max)(0, left) - (int)pageClient.right) : 0;
        const int growY = bottom > 0 ? (std::max)(0, bottom + (std::max)(0, top) - (int)pageClient.bottom) : 0;
        if (growX > 0 || growY > 0) {
            // Page, tabs and sheet grow by the same amount, which keeps the borders between them
            // unchanged.
            auto grow = [growX, growY](HWND window) {
                RECT r;
                ::GetWindowRect(window, &r);
                ::SetWindowPos(window, nullptr, 0, 0, r.right - r.left + growX, r.bottom - r.top + growY,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            };
            grow(page);
            grow(tabs);
            grow(sheet);
        }
    }

    RECT tabRect, buttonRect, client;
    ::GetWindowRect(tabs, &tabRect);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&tabRect), 2);
    ::GetWindowRect(closeButton, &buttonRect);
    const int width = buttonRect.right - buttonRect.left, height = buttonRect.bottom - buttonRect.top;
    const int gap = 7;
    const int top = tabRect.bottom + gap;

    // The sheet grows (or shrinks) to hold the row of buttons below the tabs.
    ::GetClientRect(sheet, &client);
    // With the tabs ending at 250 and a button 23 high, the row starts at 257 and the client area
    // should end at 287. If it ends at 300, the sheet becomes 13 shorter.
    const int wantedBottom = top + height + gap;
    // The difference between client heights is added to the height of the whole window, so caption
    // and borders need no separate calculation.
    if (wantedBottom != client.bottom) {
        RECT window;
        ::GetWindowRect(sheet, &window);
        ::SetWindowPos(sheet, nullptr, 0, 0, window.right - window.left,
                       window.bottom - window.top + (wantedBottom - client.bottom), SWP_NOMOVE | SWP_NOZORDER |
                                                                                         SWP_NOACTIVATE);
    }
    ::SetWindowPos(closeButton, nullptr, tabRect.right - width, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    if (helpButton != nullptr) {
        if ((options & UICUST_NO_HELP) != 0) {
            ::ShowWindow(helpButton, SW_HIDE);
            ::EnableWindow(helpButton, FALSE);
        } else {
            // Loaded once and kept in the member, since the button goes on using the handle until
            // the window is gone.
            if (helpBitmap == nullptr)
                helpBitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_UI_HELP),
                                                               IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
            if (helpBitmap != nullptr) {
                ::SetWindowLongA(helpButton, GWL_STYLE, ::GetWindowLongA(helpButton, GWL_STYLE) | BS_BITMAP);
                ::SendMessageA(helpButton, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(helpBitmap));
            }
            ::EnableWindow(helpButton, TRUE);
            ::ShowWindow(helpButton, SW_SHOW);
            ::SetWindowPos(helpButton, nullptr, tabRect.left, top, height, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

BOOL CUIToolbarCustomize::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDCANCEL:
        // Closing is refused while the user tools fail their check, and the tools page is brought
        // to the front. The check is skipped when the page is not part of the sheet, as the user
        // could not correct anything there.
        if (g_userToolsManager != nullptr && toolsPage != nullptr && GetPageIndex(toolsPage) >= 0 &&
            !CheckToolsValidity(g_userToolsManager->GetTools())) {
            if (GetActivePage() != toolsPage)
                SetActivePage(toolsPage);
            return TRUE;
        }
        // Outside the destructor this ends in PostNcDestroy deleting the sheet, so no member may
        // be touched afterwards.
        DestroyWindow();
        return TRUE;
    case kHelpButtonId:
        SendHelpToFrame();
        return TRUE;
    default:
        return CPropertySheet::OnCommand(wParam, lParam);
    }
}

// The frame gets the index of the active page and the sheet itself. The index depends on which
// pages were added, so the same page can have different numbers in different setups.
void CUIToolbarCustomize::SendHelpToFrame()
{
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
        frame->SendMessage(GetToolbarMessage(UITBM_CUSTOMIZEHELP), (WPARAM)GetActiveIndex(),
                           reinterpret_cast<LPARAM>(this));
}

void CUIToolbarCustomize::OnHelpRequest(HELPINFO* info)
{
    // With context help on, the control's id is added to the base: control 1001 asks for topic
    // 0x413E9. In the other cases the request goes to the frame as if the help button had been
    // pressed.
    if ((options & UICUST_CONTEXT_HELP) != 0 && info != nullptr && info->iContextType == HELPINFO_WINDOW) {
        const int control = ::GetDlgCtrlID(static_cast<HWND>(info->hItemHandle));
        WinHelp(kControlHelpBase + control, HELP_CONTEXTPOPUP);
        return;
    }
    SendHelpToFrame();
}

LRESULT CUIToolbarCustomize::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HELP:
        OnHelpRequest(reinterpret_cast<HELPINFO*>(lParam));
        return TRUE;
    case WM_CONTEXTMENU:
        // Without the context help option the message falls through to the base class.
        if ((options & UICUST_CONTEXT_HELP) != 0) {
            if (CUIWorkspace* workspace = GetWorkspace())
                workspace->ShowContextHelp(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The caption's close box is the Close button.
        OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // OnCommand may already have deleted the sheet here, so the function returns without
        // calling the base class or using a member.
        return 0;
    default:
        break;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

// Last step of the window's life. The shared pointer is cleared first, so nothing called from
// EnableFrame finds a sheet that is closing, and the base class runs before the object goes. A
// sheet whose window gets closed must have been allocated with new.
void CUIToolbarCustomize::PostNcDestroy()
{
    if (ActiveCustomizeSheet == this)
        ActiveCustomizeSheet = nullptr;
    if (modeOn) {
        modeOn = FALSE;
        EnableFrame(FALSE);
    }
    CPropertySheet::PostNcDestroy();
    if (!inDestructor)
        delete this;
}

void CUIToolbarCustomize::OnToolbarShown(CUIToolBar* bar, BOOL show)
{
    // A page's window is made when the page is first shown; until then there is no check mark to
    // update.
    if (toolbarsPage != nullptr && toolbarsPage->GetSafeHwnd() != nullptr)
        toolbarsPage->SetToolbarCheck(bar, show);
}

BOOL CUIToolbarCustomize::EditButtonImage(CWnd* parent, CUIToolbarButton*, HBITMAP bitmap)
{
    // The button itself plays no part; the bitmap is passed on with -1 in place of a colour depth.
    return EditButtonImage(parent, bitmap, -1);
}

BOOL CUIToolbarCustomize::EditButtonImage(CWnd* parent, HBITMAP bitmap, int bitsPerPixel)
{
    CEditButtonImageDialog dialog(bitmap, parent, bitsPerPixel);
    // TRUE only when the dialog was closed with OK; Cancel and a dialog that could not open both
    // give FALSE.
    return dialog.DoModal() == IDOK;
}
