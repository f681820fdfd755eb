// The customise sheet without its window: the catalogue of commands it
// builds (each command once in its category and once in "All Commands",
// texts without "&" and shortcuts, tooltips for empty texts, menu paths as
// descriptions, category order, user tools, the windows command of a
// multi-document frame joining a window menu) and the set of pages it offers
// for each mix of managers, menu bar, accelerator table and options - a
// frame whose table the user emptied still has its resource's.
#include "CustomizeTestApp.h"

#include <memory>
#include <string>
#include <vector>
#include "framework/Controls.h"
#include "ui/customize/CommandsPage.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/KeyboardPage.h"
#include "ui/customize/MenuPage.h"
#include "ui/customize/MousePage.h"
#include "ui/customize/OptionsPage.h"
#include "ui/customize/ToolbarsPage.h"
#include "ui/customize/UserToolsPage.h"
#include "ui/extras/MDIFrameWnd.h"

using namespace uitest;

namespace {

// Builds sheets without calling Create and checks what they hold in memory. CustomizeSheetTest
// fills a sheet's catalogue through AddButton or AddMenuCommands, then reads the category lists
// back; Texts turns a list into strings so that one comparison covers content and order, and
// CountCommand looks for duplicates. CustomizePagesTest works with loaded frames: managers, frame
// and accelerator table come first, since the pages are read straight after the sheet's
// constructor, and PageKinds names them. The rows of the first test share one sheet and run in
// order; the other tests start a new sheet for each row.
const UINT kNoString = 31991;  // a command without a string resource

// The texts (and descriptions) of a category, in order.
std::vector<std::string> Texts(const CObList* list, BOOL descriptions = FALSE)
{
    std::vector<std::string> texts;
    // A null list gives an empty vector, so a category the sheet does not have compares equal to
    // an expected {}. GetNext moves pos on, which is why the loop has no step of its own.
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;) {
        const CUIToolbarButton* item = static_cast<const CUIToolbarButton*>(list->GetNext(pos));
        texts.push_back((LPCSTR)(descriptions ? item->m_auxText : item->m_strText));
    }
    return texts;
}

// Compares the command only, so two items with one command count as 2 even if their texts differ.
// A null list counts as 0, which fits the rows that expect nothing to be added.
int CountCommand(const CObList* list, UINT command)
{
    int count = 0;
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;)
        if (static_cast<const CUIToolbarButton*>(list->GetNext(pos))->m_nID == command)
            count++;
    return count;
}

// A hidden list box the fillers write into.
struct HiddenList
{
    CListBox list;
    // A popup needs no parent window, and without WS_VISIBLE it stays off the screen. LBS_SORT is
    // left out on purpose of the order checks: lines stay in the order the filler adds them.
    HiddenList()
    {
        list.Attach(::CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 200, 200, nullptr, nullptr,
                                      nullptr, nullptr));
    }
    // Detach comes first so that the CListBox no longer holds the handle when its own destructor
    // runs; the window is then destroyed once, here.
    ~HiddenList() { ::DestroyWindow(list.Detach()); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.GetCount(); i++) {
            CString text;
            list.GetText(i, text);
            lines.push_back((LPCSTR)text);
        }
        return lines;
    }
};

class CustomizeSheetTest : public CustomizeTestApp
{
protected:
    // The catalogue of the menus given here alone: no template's menu.
    CustomizeSheetTest() : CustomizeTestApp("CustomizeSheetTest") { withTemplate = FALSE; }
};

TEST_F(CustomizeSheetTest, EachCommandIsListedOnceInItsCategoryAndOnceInAllCommands)
{
    // Must come before the rows: it makes ID_CT_TOOL_FIRST an existing tool. As it is the only one
    // added here, ID_CT_TOOL_FIRST + 1 serves as the tool that does not exist.
    AddTool("Run Notepad");
    CUIToolbarCustomize sheet(nullptr, FALSE, 0);
    const CString all = sheet.GetAllCommandsName();
    // An ASSERT, because this name is the key for each later look-up of the full list.
    ASSERT_STREQ(all, "All Commands");

    struct Case
    {
        const char* name;
        const char* category;
        UINT command;
        const char* text;
        // The two expectations are separate because a command can be in its category and still be
        // missing from the full list, as kNoString is: it has neither a text nor a string to be
        // listed by.
        const char* inCategory;  // the category's text for it, null: not added
        const char* inAll;       // "All Commands"' text, null: not listed there
    } cases[] = {
        {"plain", "File", ID_T_NEW, "New", "New", "New"},
        {"again, another text", "File", ID_T_NEW, "Another", "New", "New"},
        {"'&' removed, shortcut cut", "File", ID_T_SAVE, "Sa&ve\tCtrl+S", "Save", "Save"},
        {"same command, other category", "Edit", ID_T_SAVE, "Save", "Save", "Save"},
        {"empty text: the tooltip", "Edit", ID_T_CUT, "", "Cut", "Cut"},
        {"empty text, no string", "Edit", kNoString, "", "", nullptr},
        {"a user tool: its name", "Tools", ID_CT_TOOL_FIRST, "ignored", "Run Notepad", "Run Notepad"},
        {"a user tool that does not exist", "Tools", ID_CT_TOOL_FIRST + 1, "Ghost", nullptr, nullptr},
    };
    // The order of the rows matters. "Another" meets the ID_T_NEW of the row before, so File still
    // holds one item and it still reads "New". ID_T_SAVE is added under File and then under Edit:
    // each category has one, and the full list has one in total.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.AddButton(c.category, CUIToolbarButton(c.command, 5, c.text));
        const CObList* category = sheet.GetCategoryButtons(c.category);
        const CObList* everything = sheet.GetCategoryButtons(all);
        EXPECT_EQ(CountCommand(category, c.command), c.inCategory != nullptr ? 1 : 0);
        EXPECT_EQ(CountCommand(everything, c.command), c.inAll != nullptr ? 1 : 0);
        if (c.inAll != nullptr)
            EXPECT_STREQ(sheet.GetCommandName(c.command), c.inAll);
        // The checks above are EXPECTs and do not stop the test, so a category that is missing by
        // mistake must be caught here before it is walked.
        if (c.inCategory == nullptr || category == nullptr)
            continue;
        for (POSITION pos = category->GetHeadPosition(); pos != nullptr;) {
            const CUIToolbarButton* item = static_cast<const CUIToolbarButton*>(category->GetNext(pos));
            if (item->m_nID == c.command)
                EXPECT_STREQ(item->m_strText, c.inCategory);
        }
    }
    // Null, not an empty string, although Edit does hold an item for this command with an empty
    // text.
    EXPECT_EQ(sheet.GetCommandName(kNoString), nullptr);

    const CObList* tools = sheet.GetCategoryButtons("Tools");
    ASSERT_NE(tools, nullptr);
    // The row added this tool with image 5, so 0 shows that the image passed in is not kept for a
    // user tool. The head is that tool, since the unknown one was refused.
    EXPECT_EQ(static_cast<CUIToolbarButton*>(tools->GetHead())->GetImage(), 0) << "a tool's item shows image 0";

    // Commands -1 are told apart by their text.
    sheet.AddButton("Misc", CUIToolbarButton((UINT)-1, -1, "Spacer"));
    // Same command and same text as the line before, so it adds nothing. "Gap" has the same
    // command too, but its own text makes it a second item.
    sheet.AddButton("Misc", CUIToolbarButton((UINT)-1, -1, "Spacer"));
    sheet.AddButton("Misc", CUIToolbarButton((UINT)-1, -1, "Gap"));
    EXPECT_EQ(Texts(sheet.GetCategoryButtons("Misc")), (std::vector<std::string>{"Spacer", "Gap"}));
    // Inserted after an index.
    sheet.AddButton("Misc", CUIToolbarButton(ID_T_COPY, -1, "Copy"), 0);
    // Index 0 is "Spacer", so the new item lands at position 1 and "Gap" moves from 1 to 2.
    EXPECT_EQ(Texts(sheet.GetCategoryButtons("Misc")), (std::vector<std::string>{"Spacer", "Copy", "Gap"}));
    EXPECT_EQ(sheet.CountButtonsWithText("Spacer", *sheet.GetCategoryButtons("Misc")), 1);
    // "Save" came in three times over the rows' two categories or texts at most, yet the full list
    // must show it once, with its "&" and shortcut already gone.
    EXPECT_EQ(sheet.CountButtonsWithText("Save", *sheet.GetCategoryButtons(all)), 1);
}

TEST_F(CustomizeSheetTest, MenusGiveCategoriesInOrderAndTheirPathsAsDescriptions)
{
    // Two tools, so that the ID_CT_TOOLS entry of the View menu has something to stand for: the
    // expected texts have both names in its place and no "Tools placeholder".
    AddTool("Tool One");
    AddTool("Tool Two");
    // Each popup belongs to the menu it is appended to, so destroying the top menu after the loop
    // frees them all. The rows share this one menu, so it must outlive the loop.
    HMENU menu = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuA(file, MF_STRING, ID_T_NEW, "&New\tCtrl+N");
    ::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(file, MF_STRING, ID_T_EXIT, "E&xit");
    HMENU edit = ::CreatePopupMenu();
    ::AppendMenuA(edit, MF_STRING, ID_T_COPY, "&Copy\tCtrl+C");
    ::AppendMenuA(edit, MF_STRING, ID_T_PASTE, "paste &special");
    HMENU view = ::CreatePopupMenu();
    HMENU zoom = ::CreatePopupMenu();
    ::AppendMenuA(zoom, MF_STRING, ID_T_ZOOM_IN, "Zoom &In");
    ::AppendMenuA(view, MF_POPUP, (UINT_PTR)zoom, "&Zoom");
    ::AppendMenuA(view, MF_STRING, ID_CT_TOOLS, "Tools placeholder");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)file, "&File");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)edit, "&Edit");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)view, "&View");

    struct Case
    {
        const char* name;
        BOOL autoFromMenus;
        // When TRUE, the popups themselves become items too: "Edit" heads its own category with an
        // empty description, and "Zoom" stands before "Zoom In".
        BOOL subMenuItems;
        UINT options;
        std::vector<std::string> order;
        std::vector<std::string> editTexts;
        // A description is the menu path run together, without "&" or blanks, and a letter after a
        // blank becomes a capital: "&Edit" and "paste &special" give "EditpasteSpecial". The row
        // that keeps "&" in the texts expects the same descriptions.
        std::vector<std::string> editDescriptions;
        std::vector<std::string> viewTexts;
    } cases[] = {
        {"from menus", TRUE, FALSE, 0,
         {"File", "Edit", "View", "New Menu"},
         {"Copy", "paste special"},
         {"EditCopy", "EditpasteSpecial"},
         {"Zoom In", "Tool One", "Tool Two"}},
        {"with sub-menu items", TRUE, TRUE, 0,
         {"File", "Edit", "View", "New Menu"},
         {"Edit", "Copy", "paste special"},
         {"", "EditCopy", "EditpasteSpecial"},
         {"View", "Zoom", "Zoom In", "Tool One", "Tool Two"}},
        {"keeping '&'", TRUE, FALSE, UICUST_KEEP_AMPERSANDS,
         {"File", "Edit", "View", "New Menu"},
         {"&Copy", "paste &special"},
         {"EditCopy", "EditpasteSpecial"},
         {"Zoom &In", "Tool One", "Tool Two"}},
        {"not from menus: all in All Commands", FALSE, FALSE, 0, {"New Menu"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether menus make categories, and the options, are fixed at construction, so each row
        // needs its own sheet.
        CUIToolbarCustomize sheet(nullptr, c.autoFromMenus, c.options);
        sheet.AddMenuCommands(menu, c.subMenuItems);
        std::vector<std::string> order;
        for (POSITION pos = sheet.GetCategoryOrder().GetHeadPosition(); pos != nullptr;)
            order.push_back((LPCSTR)sheet.GetCategoryOrder().GetNext(pos));
        // "New Menu" was added at construction, before the menu.
        if (!order.empty() && order.front() == "New Menu") {
            // Moves the entry to the back so that the rows can name the menu's categories first:
            // New Menu, File, Edit, View becomes File, Edit, View, New Menu. If it is the only
            // entry, the list ends up unchanged.
            order.erase(order.begin());
            order.push_back("New Menu");
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(Texts(sheet.GetCategoryButtons("Edit")), c.editTexts);
        EXPECT_EQ(Texts(sheet.GetCategoryButtons("Edit"), TRUE), c.editDescriptions);
        EXPECT_EQ(Texts(sheet.GetCategoryButtons("View")), c.viewTexts);
        // Also kept as a pointer for the item data check further down, not just for its contents.
        const CObList* all = sheet.GetCategoryButtons(sheet.GetAllCommandsName());
        for (UINT command : {(UINT)ID_T_NEW, (UINT)ID_T_EXIT, (UINT)ID_T_COPY, (UINT)ID_T_ZOOM_IN})
            EXPECT_EQ(CountCommand(all, command), 1) << command;
        EXPECT_EQ(CountCommand(all, 0), 1) << "items without a command fold into one (\"New Menu\")";

        // The fillers: categories in order, "All Commands" last; the empty
        // "New Menu" only when asked; every command by its description.
        HiddenList categories;
        sheet.FillCategoryListBox(categories.list, FALSE);
        std::vector<std::string> expected;
        // Turns the row's order into the lines of the list box. For the first row that is File,
        // Edit, View and then "All Commands", 4 lines; the second list below, which includes the
        // empty category, must have 5.
        for (const std::string& name : c.order)
            if (name != "New Menu")
                expected.push_back(name);
        expected.push_back("All Commands");
        EXPECT_EQ(categories.Lines(), expected);
        HiddenList withEmpty;
        sheet.FillCategoryListBox(withEmpty.list, TRUE);
        EXPECT_EQ(withEmpty.Lines().size(), expected.size() + 1);
        EXPECT_EQ(withEmpty.list.GetItemData(withEmpty.list.GetCount() - 1),
                  reinterpret_cast<DWORD_PTR>(all)) << "item data: the category's list";

        HiddenList commands;
        sheet.FillAllCommandsList(commands.list);
        // One line for each item of the full list. It is an ASSERT because the loop below means
        // little if the numbers differ.
        ASSERT_EQ(commands.list.GetCount(), all->GetCount());
        for (int i = 0; i < commands.list.GetCount(); i++) {
            CString line;
            commands.list.GetText(i, line);
            // Finds the line by its item data, the command, so its position does not matter. With
            // no categories made from menus there is no path to show, and the line falls back to
            // the plain text "Copy".
            if (commands.list.GetItemData(i) == ID_T_COPY)
                EXPECT_STREQ(line, c.autoFromMenus ? "EditCopy" : "Copy");
        }
    }
    ::DestroyMenu(menu);
}

TEST_F(CustomizeSheetTest, WindowMenuOfAMultiDocumentFrameListsItsWindowsCommand)
{
    // Not in any of the menus below, so if a sheet lists it, it can only have come from the frame.
    const UINT kWindowsCommand = 31790;
    HMENU menu = ::CreateMenu();
    HMENU file = ::CreatePopupMenu();
    ::AppendMenuA(file, MF_STRING, ID_T_NEW, "&New");
    HMENU window = ::CreatePopupMenu();
    ::AppendMenuA(window, MF_STRING, 0xE132, "&Cascade");
    ::AppendMenuA(window, MF_STRING, 0xE133, "&Tile");
    // The counterpart to the Window menu: it holds no window command, so it must stay as it is
    // even for the frame that has a windows command.
    HMENU plain = ::CreatePopupMenu();
    ::AppendMenuA(plain, MF_STRING, ID_T_ABOUT, "&About");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)file, "&File");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)window, "&Window");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)plain, "&Help");

    // The frames stay plain objects without a window; their class and the command set on them are
    // all that differs between the rows. The text passes through the same cleaning as a menu's and
    // ends up as "Windows...".
    CUIMDIFrameWnd withCommand;
    withCommand.SetWindowsCommand(kWindowsCommand, "&Windows...\tAlt+W");
    CUIMDIFrameWnd withoutCommand;
    CUIFrameWnd singleDocument;
    struct Case
    {
        const char* name;
        CFrameWnd* frame;
        std::vector<std::string> window;
        int inAll;
    } cases[] = {
        {"multi-document frame with a windows command", &withCommand, {"Cascade", "Tile", "Windows..."}, 1},
        {"multi-document frame without one", &withoutCommand, {"Cascade", "Tile"}, 0},
        {"single-document frame", &singleDocument, {"Cascade", "Tile"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIToolbarCustomize sheet(c.frame, TRUE, 0);
        sheet.AddMenuCommands(menu, FALSE);
        EXPECT_EQ(Texts(sheet.GetCategoryButtons("Window")), c.window);
        EXPECT_EQ(Texts(sheet.GetCategoryButtons("Help")), (std::vector<std::string>{"About"}))
            << "a menu without window commands gets no windows item";
        // The command reaches the full list as well as the Window category, and once only.
        EXPECT_EQ(CountCommand(sheet.GetCategoryButtons(sheet.GetAllCommandsName()), kWindowsCommand), c.inAll);
    }
    ::DestroyMenu(menu);
}

// ---- The pages ----

enum Table
{
    loaded,   // the frame's table as loaded
    emptied,  // the user removed the last shortcut; the resource remains
    none,     // no table and no resource
};

// A frame without a menu bar.
class CBareFrame : public CUIFrameWnd
{
public:
    CUIToolBar toolBar;
    // The docking sides must be enabled before the bar is docked. Returning -1 makes window
    // creation fail, so LoadFrame reports it and the test stops at its ASSERT.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1 || !EnableDockingSides(CBRS_ALIGN_ANY))
            return -1;
        if (!toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800))
            return -1;
        DockBar(&toolBar);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Needed for OnCreate to run at all: MFC finds it through this entry, not through a virtual call.
BEGIN_MESSAGE_MAP(CBareFrame, CUIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

std::vector<std::string> PageKinds(CUIToolbarCustomize& sheet)
{
    std::vector<std::string> kinds;
    for (int i = 0; i < sheet.GetPageCount(); i++) {
        CPropertyPage* page = sheet.GetPage(i);
        // Compares addresses with the sheet's own pages, so the result tells which role a page
        // has. A page that fits none goes by its runtime class name, which is how "CExtraPage"
        // gets into the expected list.
        kinds.push_back(page == sheet.GetCommandsPage()   ? "Commands"
                        : page == sheet.GetToolbarsPage() ? "Toolbars"
                        : page == sheet.GetToolsPage()    ? "Tools"
                        : page == sheet.GetKeyboardPage() ? "Keyboard"
                        : page == sheet.GetMenuPage()     ? "Menu"
                        : page == sheet.GetMousePage()    ? "Mouse"
                        : page == sheet.GetOptionsPage()  ? "Options"
                                                          : page->GetRuntimeClass()->m_lpszClassName);
    }
    return kinds;
}

// A caller's page class.
class CExtraPage : public CPropertyPage
{
    // The sheet is handed a runtime class and not an object, so the class must be one that can be
    // created from it.
    DECLARE_DYNCREATE(CExtraPage)
};
IMPLEMENT_DYNCREATE(CExtraPage, CPropertyPage)

class CustomizePagesTest : public RegistryFixture
{
protected:
    CustomizePagesTest() : RegistryFixture("CustomizePagesTest") {}
    void TearDown() override
    {
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }
};

TEST_F(CustomizePagesTest, PagesFollowManagersMenuBarAcceleratorsAndOptions)
{
    struct Case
    {
        const char* name;
        bool keyboard, userTools, mouse, contextMenus, menuBar;
        Table table;
        UINT options;
        bool extraPage;
        // The order is part of the check: a caller's pages come after the built-in ones but before
        // "Options", which stays last. "Menu" needs a menu bar or a context menu manager, and
        // either is enough.
        std::vector<std::string> pages;
    } cases[] = {
        {"nothing but the frame", false, false, false, false, false, loaded, 0, false,
         {"Commands", "Toolbars", "Options"}},
        {"keyboard manager and a table", true, false, false, false, false, loaded, 0, false,
         {"Commands", "Toolbars", "Keyboard", "Options"}},
        {"the emptied table still counts", true, false, false, false, false, emptied, 0, false,
         {"Commands", "Toolbars", "Keyboard", "Options"}},
        {"no table at all", true, false, false, false, false, none, 0, false, {"Commands", "Toolbars", "Options"}},
        {"a menu bar", false, false, false, false, true, loaded, 0, false, {"Commands", "Toolbars", "Menu", "Options"}},
        {"context menus without a menu bar", false, false, false, true, false, loaded, 0, false,
         {"Commands", "Toolbars", "Menu", "Options"}},
        {"everything", true, true, true, true, true, loaded, 0, true,
         {"Commands", "Toolbars", "Tools", "Keyboard", "Menu", "Mouse", "CExtraPage", "Options"}},
        {"everything, no tools by option", true, true, true, true, true, emptied, UICUST_NO_TOOLS, false,
         {"Commands", "Toolbars", "Keyboard", "Menu", "Mouse", "Options"}},
        {"a user-tools manager alone", false, true, false, false, false, none, 0, false,
         {"Commands", "Toolbars", "Tools", "Options"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet is not passed the managers; that they exist is what it goes by. They must
        // therefore be alive before it is constructed, and they go at the end of each round so
        // that none counts for the next row.
        std::unique_ptr<CUIAccelManager> keyboard(c.keyboard ? new CUIAccelManager : nullptr);
        std::unique_ptr<CUserToolsManager> tools(c.userTools ? new CUserToolsManager(ID_CT_TOOL_FIRST,
                                                                                     ID_CT_TOOL_LAST)
                                                             : nullptr);
        std::unique_ptr<CUIMouseManager> mouse(c.mouse ? new CUIMouseManager : nullptr);
        std::unique_ptr<CContextMenuManager> menus(c.contextMenus ? new CContextMenuManager : nullptr);

        // On the heap and without a smart pointer, because an MFC frame deletes itself when its
        // window is destroyed.
        CFrameWnd* frame = c.menuBar ? static_cast<CFrameWnd*>(new CMenuTestFrame)
                                     : static_cast<CFrameWnd*>(new CBareFrame);
        // LoadFrame takes the accelerator table from the resource with the same ID, so choosing
        // the ID also chooses whether there is a table.
        ASSERT_TRUE(frame->LoadFrame(c.table == none ? IDR_CT_PLAIN_FRAME : IDR_MENU_TEST_FRAME,
                                     WS_OVERLAPPEDWINDOW));
        if (c.table == emptied) {
            ::DestroyAcceleratorTable(frame->m_hAccelTable);
            // Cleared so that the frame does not go on using a destroyed handle. The resource is
            // still there, which is why the next check expects TRUE for this row as well.
            frame->m_hAccelTable = nullptr;
        }
        EXPECT_EQ(CUIAccelManager::FrameHasAccelerators(frame), c.table != none);

        // The sheet gets no count, so the null entry marks the end.
        const CRuntimeClass* extra[] = {RUNTIME_CLASS(CExtraPage), nullptr};
        {
            // The inner block ends the sheet while its frame still exists; the frame is destroyed
            // only after it.
            CUIToolbarCustomize sheet(frame, TRUE, c.options, c.extraPage ? extra : nullptr);
            EXPECT_EQ(PageKinds(sheet), c.pages);
            EXPECT_EQ(sheet.GetSafeHwnd(), nullptr) << "no window before Create";
            EXPECT_EQ(ActiveCustomizeSheet, nullptr);
            EXPECT_FALSE(CUIToolBar::IsCustomizeMode()) << "a constructed sheet leaves customise mode alone";
            EXPECT_EQ(sheet.GetOptions() & UICUST_RESERVED_40, 0u);
        }
        // This also deletes the frame object, so the pointer must not be used afterwards.
        frame->DestroyWindow();
        Pump(10);
    }
}

} // namespace
