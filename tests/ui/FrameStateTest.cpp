// A frame's user-interface state across a restart: what closing a toolkit
// frame with a menu bar, two toolbars and a status bar writes to the
// registry, value by value, and what a frame opened again under the same
// base gets back (bars, hidden bar, shortcuts, placement, mouse commands),
// while another base and another frame's bars stay as they were.
#include "UiTestSupport.h"
#include "DamagedValues.h"
#include "MenuTestFrame.h"

#include <map>
#include <string>

#include "ui/customize/KeyboardManager.h"
#include "ui/customize/MouseManager.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// 0xE802 is 59394 in decimal, so this bar's state is looked up below under keys such as
// ORToolBar-59394 and ORControlBar-59394. A change here has to be carried into those names.
const UINT kSecondBarId = 0xE802;
const UINT kIndicators[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The menu test frame with a second toolbar and a status bar. A restart
// after a change of the program's menu resource is played by giving the
// menu bar the changed resource before the state is loaded.
class CStateFrame : public CMenuTestFrame
{
public:
    CUIToolBar secondBar;
    CUIStatusBar statusBar;
    // Static because Open creates the frame and loads it in one call, so a test has no frame to
    // set this on beforehand. Zero leaves the menu bar with the resource the base class gave it.
    static UINT s_menuResourceAtLoad;

    int OnCreate(LPCREATESTRUCT cs)
    {
        // The base handler runs first, and a failure here or in a later step returns -1, which
        // makes window creation fail. LoadFrame then reports failure and Open returns nullptr.
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        if (!secondBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kSecondBarId))
            return -1;
        // The closing test expects exactly this text back as the bar's Name value: four letters
        // and a terminating zero, five bytes.
        secondBar.SetWindowText("Edit");
        for (UINT id : {(UINT)ID_T_CUT, (UINT)ID_T_COPY, (UINT)ID_T_PASTE}) {
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, "Edit item");
            item->m_showText = TRUE;
            secondBar.InsertButton(item);
        }
        secondBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&secondBar);
        // The count 4 is the length of kIndicators written by hand, so the two must change
        // together.
        if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(kIndicators, 4))
            return -1;
        if (s_menuResourceAtLoad != 0)
            menuBar.SetDefaultMenuResourceId(s_menuResourceAtLoad);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
UINT CStateFrame::s_menuResourceAtLoad = 0;

// MFC finds OnCreate through this map, not through a virtual call. Without the entry the base
// class's handler would answer WM_CREATE alone, and the second toolbar and the status bar would
// not be created.
BEGIN_MESSAGE_MAP(CStateFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

std::vector<UINT> ItemIds(CUIToolBar& bar)
{
    std::vector<UINT> ids;
    // A separator is recorded as 0, so the list shows where separators stand as well as which
    // commands there are. Two bars compare equal only when items and separators have the same
    // order.
    for (int i = 0; i < bar.GetButtonCount(); i++)
        ids.push_back(bar.GetButton(i)->IsSeparator() ? 0 : bar.GetButton(i)->m_nID);
    return ids;
}

std::vector<ACCEL> Shortcuts(CFrameWnd* frame)
{
    std::vector<ACCEL> entries;
    // With a null buffer CopyAcceleratorTable only returns the number of entries, which sizes the
    // vector for the second call. A frame without a table gives an empty vector.
    const int count = frame->m_hAccelTable ? ::CopyAcceleratorTableA(frame->m_hAccelTable, nullptr, 0) : 0;
    entries.resize(count);
    if (count > 0)
        ::CopyAcceleratorTableA(frame->m_hAccelTable, entries.data(), count);
    return entries;
}

// Equal sizes make one pass enough: if both maps hold five names and each of the five in a is
// found in b, b has no room for an extra one. A value counts as the same only if its type matches
// as well as its bytes.
bool SameValues(const std::map<std::string, RawValue>& a, const std::map<std::string, RawValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& entry : a) {
        auto other = b.find(entry.first);
        if (other == b.end() || other->second.type != entry.second.type || other->second.bytes != entry.second.bytes)
            return false;
    }
    return true;
}

// Takes the command out of the menu bar's File menu, as a drag out of the
// open popup in customise mode does; FALSE when the menu has no such entry.
bool RemoveFromFileMenu(CStateFrame* frame, UINT command)
{
    // The File menu is taken by position, as the bar's first button. The cast gives null when that
    // button is missing or is not a menu button, and the caller then gets false.
    CUIToolbarMenuButton* file = dynamic_cast<CUIToolbarMenuButton*>(frame->menuBar.GetButton(0));
    if (file == nullptr)
        return false;
    CObList& entries = file->GetSubItems();
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on to the following entry, so the position of the current one has to
        // be kept for RemoveAt.
        POSITION at = pos;
        CUIToolbarButton* entry = static_cast<CUIToolbarButton*>(entries.GetNext(pos));
        if (entry->m_nID == command) {
            // A CObList holds bare pointers and RemoveAt only unlinks the node, so the entry
            // itself is deleted separately. The loop ends at the first match and does not use the
            // list positions again.
            entries.RemoveAt(at);
            delete entry;
            return true;
        }
    }
    return false;
}

// Looks without changing anything, unlike RemoveFromFileMenu. The damaged-table test needs that,
// because it closes the frame afterwards and compares what was written with a first run's bytes.
bool FileMenuHolds(CStateFrame* frame, UINT command)
{
    CUIToolbarMenuButton* file = dynamic_cast<CUIToolbarMenuButton*>(frame->menuBar.GetButton(0));
    if (file == nullptr)
        return false;
    CObList& entries = file->GetSubItems();
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;)
        if (static_cast<CUIToolbarButton*>(entries.GetNext(pos))->m_nID == command)
            return true;
    return false;
}

class FrameStateTest : public RegistryFixture
{
protected:
    FrameStateTest() : RegistryFixture("OrvaneFrameStateTest"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        // The static outlives a test, and an ASSERT that ends a test early skips its own reset, so
        // each test starts by clearing it.
        CStateFrame::s_menuResourceAtLoad = 0;
        // As the application sets itself up.
        workspace.frameBarsOnly = TRUE;
        workspace.CreateContextMenuManager();
        workspace.CreateKeyboardManager();
        mouse = new CUIMouseManager;
        workspace.ownsMouseManager = TRUE;
        // This stands for the program's own default. The damaged-table test relies on it being the
        // only command set here: it expects a count of exactly 1, with view 3 giving ID_T_OPEN.
        mouse->SetCommandForView(3, ID_T_OPEN);
    }
    void TearDown() override
    {
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Sets the base before the frame is made, because the frame reads its state while it is being
    // opened. The base stays in force after the return, so a frame closed later is saved under
    // whichever base was set last. Returns nullptr if the frame cannot be created, which callers
    // check before going on.
    CStateFrame* Open(LPCSTR base)
    {
        workspace.SetRegistryBase(base);
        CStateFrame* frame = new CStateFrame;
        if (!frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW))
            return nullptr;
        frame->ShowWindow(SW_SHOW);
        Pump(50);
        return frame;
    }
    // The user closes the frame.
    void Close(CStateFrame* frame)
    {
        // SendMessage returns only after the close has been handled. An MFC frame window normally
        // deletes itself once destroyed, so the pointer must not be used after this call; tests
        // copy item lists and ids out of the frame beforehand.
        frame->SendMessage(WM_CLOSE);
        Pump(30);
    }
    std::string Key(LPCSTR base) const { return Base() + "\\" + base; }

    CUIWorkspace workspace;
    CUIMouseManager* mouse = nullptr;
};

TEST_F(FrameStateTest, ClosingWritesEveryValueOfTheFrame)
{
    CStateFrame* frame = Open("Browser");
    ASSERT_NE(frame, nullptr);
    frame->SetWindowPos(nullptr, 60, 50, 700, 480, SWP_NOZORDER);
    Pump(30);
    // The menu bar's key is its control id with the digit 0 appended, so an id of 100 would give
    // ORToolBar-1000. It is built now because the id has to be read while the frame exists.
    const std::string menuKey = "ORToolBar-" + std::to_string(frame->menuBar.GetDlgCtrlID()) + "0";
    const size_t shortcuts = Shortcuts(frame).size();
    ASSERT_EQ(shortcuts, 3u) << "the frame's accelerator table";
    Close(frame);

    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A window at 60, 50 that is 700 wide and 480 high has its right edge at 760 and its bottom at
    // 530. With a work area that starts at 0, 0 the offset changes nothing.
    const CRect stored = CRect(60, 50, 760, 530) + work.TopLeft();
    Bytes rect(sizeof(RECT));
    memcpy(rect.data(), (const RECT*)&stored, sizeof(RECT));
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // Lays a number out as the registry returns a REG_DWORD on Windows, lowest byte first: 59394,
    // or 0xE802, becomes 02 E8 00 00.
    auto dword = [](DWORD v) { return Bytes{(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; };

    // -1 as a size: any non-empty value of the type.
    struct Case
    {
        // Empty for a value that lies directly under the frame's base key, as Mouse does.
        std::string key;
        const char* name;
        DWORD type;
        // Left empty where the content is not compared; the type and the size are still checked.
        Bytes bytes;
        long size;
    } cases[] = {
        {"ORLibVersion", "Major", REG_DWORD, dword(2), 4},
        {"ORLibVersion", "Minor", REG_DWORD, dword(20), 4},
        {"WindowPlacement", "MainWindowRect", REG_BINARY, rect, 16},
        {"WindowPlacement", "Flags", REG_DWORD, {}, 4},
        {"WindowPlacement", "ShowCmd", REG_DWORD, dword(SW_SHOWNORMAL), 4},
        {"ORToolbarParameters", "Tooltips", REG_DWORD, {}, 4},
        {"ORToolbarParameters", "LargeIcons", REG_DWORD, dword(0), 4},
        {"ORToolbarParameters", "CommandsUsage", REG_BINARY, {}, -1},
        {"ORCommandManager", "CommandsWithoutImages", REG_BINARY, {}, -1},
        {"ORToolBar-59392", "Name", REG_SZ, {}, -1},
        {"ORToolBar-59392", "Buttons", REG_BINARY, {}, -1},
        {"ORToolBar-59394", "Name", REG_SZ, {'E', 'd', 'i', 't', 0}, 5},
        {"ORToolBar-59394", "Buttons", REG_BINARY, {}, -1},
        {menuKey, "Buttons", REG_BINARY, {}, -1},
        {menuKey, "OriginalItems", REG_BINARY, {}, -1},
        {"ORControlBar-59392", "ID", REG_DWORD, dword(59392), 4},
        {"ORControlBar-59394", "ID", REG_DWORD, dword(59394), 4},
        {"ORControlBar-59394", "IsFloating", REG_DWORD, dword(0), 4},
        {"ORControlBar-59394", "RectRecentFloat", REG_BINARY, {}, 16},
        {"ORBaseControlBar-59392", "IsVisible", REG_DWORD, dword(1), 4},
        {"ORBaseControlBar-59394", "IsVisible", REG_DWORD, dword(1), 4},
        {"ORKeyboard-0", "Accelerators", REG_BINARY, {}, (long)(shortcuts * 6)},
        {"ControlBars-Summary", "Bars", REG_DWORD, dword(0), 4},
        {"ControlBars-Summary", "ScreenCX", REG_DWORD, dword(cx), 4},
        {"ControlBars-Summary", "ScreenCY", REG_DWORD, dword(cy), 4},
        {"", "Mouse", REG_BINARY, {}, -1},
    };
    for (const Case& c : cases) {
        const std::string key = c.key.empty() ? Key("Browser") : Key("Browser") + "\\" + c.key;
        RawValue raw = ReadRaw(key, c.name);
        // A missing value ends the test here, since there would be nothing to compare. Differences
        // in type, size or content are only recorded, so one run can report several of them.
        ASSERT_TRUE(raw.found) << c.key << " " << c.name << " was not written";
        EXPECT_EQ(raw.type, c.type) << c.key << " " << c.name;
        if (c.size >= 0)
            EXPECT_EQ((long)raw.bytes.size(), c.size) << c.key << " " << c.name << ": " << Hex(raw.bytes);
        else
            EXPECT_FALSE(raw.bytes.empty()) << c.key << " " << c.name;
        if (!c.bytes.empty())
            EXPECT_EQ(raw.bytes, c.bytes) << c.key << " " << c.name << ": " << Hex(raw.bytes);
    }
    EXPECT_FALSE(KeyExists(Key("Browser") + "\\ORToolBar-59393")) << "the status bar was saved as a toolbar";
}

TEST_F(FrameStateTest, RestartBringsBackBarsShortcutsAndMouseCommands)
{
    // The other frame's state, written first, must survive untouched.
    CStateFrame* editor = Open("Editor");
    ASSERT_NE(editor, nullptr);
    Close(editor);
    std::map<std::string, RawValue> editorBefore;
    // Taken after the editor has closed, so it holds the finished state that the last check of
    // this test compares with.
    Snapshot(HKEY_CURRENT_USER, Key("Editor"), "", editorBefore);
    ASSERT_FALSE(editorBefore.empty());

    // Opened for the first time after another frame's load: its bars read
    // nothing and stay as they were made.
    CStateFrame* frame = Open("Browser");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->toolBar.IsBarVisible() && frame->secondBar.IsBarVisible() && frame->statusBar.IsBarVisible())
        << "a frame opened for the first time lost its bars";
    // What a user changes before closing: an item moved to the other bar,
    // a command taken out of the File menu, a hidden bar, a shortcut.
    CUIToolbarButton* moved = frame->toolBar.GetButton(1);
    ASSERT_NE(moved, nullptr);
    // The copy has to be made before RemoveButton, because moved points at the item that still
    // sits in the first bar. Afterwards the pointer is not used again.
    ASSERT_GE(frame->secondBar.InsertButtonCopy(*moved, 0), 0);
    ASSERT_TRUE(frame->toolBar.RemoveButton(1));
    ASSERT_TRUE(RemoveFromFileMenu(frame, ID_T_OPEN));
    frame->secondBar.ShowBar(FALSE, FALSE, FALSE);
    // Two entries replace the three that come from the resource, so the size check after the
    // restart tells a loaded table from the default one. Ctrl+N stays and Open gets Ctrl+Shift+O.
    const ACCEL changed[] = {{FVIRTKEY | FCONTROL, 'N', ID_T_NEW}, {FVIRTKEY | FCONTROL | FSHIFT, 'O', ID_T_OPEN}};
    ASSERT_TRUE(g_keyboardManager->SetAccelerators(nullptr, changed, 2, frame));
    frame->SetWindowPos(nullptr, 80, 70, 600, 400, SWP_NOZORDER);
    Pump(30);
    // Both lists are read after the changes and before Close, while the bars still exist; they are
    // what the reopened frame must show.
    const std::vector<UINT> firstItems = ItemIds(frame->toolBar);
    const std::vector<UINT> secondItems = ItemIds(frame->secondBar);
    mouse->SetCommandForView(4, ID_T_SAVE);
    Close(frame);

    // A new run: the mouse manager starts empty and the frame is made again.
    mouse->SetCommandForView(3, 0);
    // The same mouse manager object serves both runs. Without clearing views 3 and 4 the later
    // checks would pass on leftover commands even if nothing had been loaded.
    mouse->SetCommandForView(4, 0);
    CStateFrame* again = Open("Browser");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ItemIds(again->toolBar), firstItems) << "first toolbar's items";
    EXPECT_EQ(ItemIds(again->secondBar), secondItems) << "second toolbar's items";
    EXPECT_FALSE(again->secondBar.IsBarVisible()) << "the hidden bar came back visible";
    EXPECT_TRUE(again->toolBar.IsBarVisible());
    EXPECT_TRUE(again->statusBar.IsBarVisible()) << "the status bar, which stores nothing, came back hidden";
    EXPECT_FALSE(RemoveFromFileMenu(again, ID_T_OPEN)) << "the command taken out of the File menu came back";
    // This really takes Save out of the reopened menu, and closing the frame then saves that menu.
    // It can stand here because nothing later in the test looks at the browser's menu.
    EXPECT_TRUE(RemoveFromFileMenu(again, ID_T_SAVE)) << "the rest of the File menu is there";
    const std::vector<ACCEL> shortcuts = Shortcuts(again);
    ASSERT_EQ(shortcuts.size(), 2u) << "shortcuts after the restart";
    for (size_t i = 0; i < 2; i++) {
        // Windows marks the last entry of an accelerator table resource with 0x80 in fVirt, so the
        // bit is masked out before comparing. Ctrl+Shift with a virtual key is 0x0D, and with the
        // mark it would read 0x8D.
        EXPECT_EQ(shortcuts[i].fVirt & ~0x80, changed[i].fVirt) << "shortcut " << i;
        EXPECT_EQ(shortcuts[i].key, changed[i].key) << "shortcut " << i;
        EXPECT_EQ(shortcuts[i].cmd, changed[i].cmd) << "shortcut " << i;
    }
    EXPECT_EQ(mouse->CommandForView(3), (UINT)ID_T_OPEN);
    EXPECT_EQ(mouse->CommandForView(4), (UINT)ID_T_SAVE);
    CRect rect;
    again->GetWindowRect(&rect);
    // The size set before closing was 600 by 400 at 80, 70, which gives 680 for the right edge and
    // 470 for the bottom.
    EXPECT_EQ(rect, CRect(80, 70, 680, 470)) << "placement after the restart";
    Close(again);

    std::map<std::string, RawValue> editorAfter;
    Snapshot(HKEY_CURRENT_USER, Key("Editor"), "", editorAfter);
    EXPECT_TRUE(SameValues(editorBefore, editorAfter)) << "saving the browser frame changed the editor's state";
}

TEST_F(FrameStateTest, OnlyTheSavedFramesBarsAreTouched)
{
    CStateFrame* browser = Open("Browser");
    // Opening the editor second leaves the workspace's base at Editor. The save and load below
    // name Browser explicitly, so they also show that the name passed in decides, not the base in
    // force.
    CStateFrame* editor = Open("Editor");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(editor, nullptr);
    // Both frames have bars with the same ids but different items.
    ASSERT_TRUE(editor->toolBar.RemoveButton(0));
    const std::vector<UINT> browserItems = ItemIds(browser->toolBar);
    const std::vector<UINT> editorItems = ItemIds(editor->toolBar);
    // If the two lists were equal, the checks below could not tell one frame's items from the
    // other's.
    ASSERT_NE(browserItems, editorItems);

    EXPECT_TRUE(workspace.SaveFrameState(browser, "Browser"));
    // The editor has not been closed yet in this test, so its bar key should not exist unless the
    // browser's save reached into the wrong frame.
    EXPECT_FALSE(KeyExists(Key("Editor") + "\\ORToolBar-59392")) << "saving the browser frame wrote the editor's bars";
    EXPECT_FALSE(KeyExists(Key("Editor") + "\\ORLibVersion")) << "saving the browser frame wrote the editor's base";

    // Loading the browser's state again leaves the editor's bars alone, and
    // the browser's saved bar holds the browser's items, not the editor's.
    ASSERT_TRUE(browser->toolBar.RemoveButton(0));
    // An item was removed just before, so the load has something to restore; otherwise the
    // comparison would hold even if nothing had been read.
    EXPECT_TRUE(workspace.LoadFrameState(browser, "Browser"));
    EXPECT_EQ(ItemIds(browser->toolBar), browserItems) << "the browser's bar after loading its state";
    EXPECT_EQ(ItemIds(editor->toolBar), editorItems) << "loading the browser frame reloaded the editor's bar";

    // There is one base for the whole workspace, so with two frames open it has to be set again
    // before each close, or one frame's state would go under the other's key.
    workspace.SetRegistryBase("Editor");
    editor->SendMessage(WM_CLOSE);
    workspace.SetRegistryBase("Browser");
    browser->SendMessage(WM_CLOSE);
    Pump(30);
}

TEST_F(FrameStateTest, ChangedMenuResourceAsksForAMenuReset)
{
    struct Case
    {
        const char* what;
        UINT resourceAtLoad;
        // The wParam values of the expected reset messages, in order. An empty list demands that
        // no message arrived, and one entry demands exactly one.
        std::vector<WPARAM> resets;
    } cases[] = {
        {"same menu", 0, {}},
        {"changed menu", IDR_MENU_TEST_CHANGED, {IDR_MENU_TEST_CHANGED}},
    };
    CStateFrame* first = Open("Browser");
    ASSERT_NE(first, nullptr);
    Close(first);
    for (const Case& c : cases) {
        // Set before Open because OnCreate reads it while the frame is being created.
        CStateFrame::s_menuResourceAtLoad = c.resourceAtLoad;
        CStateFrame* frame = Open("Browser");
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_EQ(frame->resetMenuMessages, c.resets) << c.what;
        CStateFrame::s_menuResourceAtLoad = 0;
        // DestroyWindow sends no WM_CLOSE, so the frame goes away without the step by which a
        // user's closing saves its state.
        frame->DestroyWindow();
        Pump(20);
    }
}

} // namespace

// Every table the frame keeps, in each damaged form: the frame opens with
// that table's defaults (the menu bar's menus, the bars' items, the
// resource's shortcuts, the program's mouse commands) and closing it writes
// the value as a first run writes it.
TEST_F(FrameStateTest, EachDamagedTableOpensAsAFirstRunAndIsWrittenAfresh)
{
    CStateFrame* first = Open("Browser");
    ASSERT_NE(first, nullptr);
    const std::string menuKey = "ORToolBar-" + std::to_string(first->menuBar.GetDlgCtrlID()) + "0";
    const std::vector<UINT> menuTitles = ItemIds(first->menuBar);
    const std::vector<UINT> firstItems = ItemIds(first->toolBar);
    const std::vector<UINT> secondItems = ItemIds(first->secondBar);
    ASSERT_FALSE(menuTitles.empty());
    Close(first);
    std::map<std::string, RawValue> clean;
    Snapshot(HKEY_CURRENT_USER, Key("Browser"), "", clean);

    // Zero is a real offset in this table, so the largest size_t marks the values that get no
    // absurd-count form.
    const size_t noCount = (size_t)-1;
    struct Table
    {
        std::string key;
        const char* name;
        size_t countAt; // where the table's count starts
        bool wideCount;
    } tables[] = {
        {menuKey, "Buttons", 8, false},         // after the base bar's two values
        {menuKey, "OriginalItems", 0, false},
        {"ORToolBar-59392", "Buttons", 8, false},
        {"ORToolBar-59394", "Buttons", 8, false},
        {"ORToolbarParameters", "CommandsUsage", 4, false}, // after the total
        {"ORCommandManager", "CommandsWithoutImages", 0, false},
        {"ORKeyboard-0", "Accelerators", noCount, false},
        {"", "Mouse", 0, true},
        {"ORControlBar-59394", "RectRecentFloat", noCount, false},
    };
    for (const Table& t : tables) {
        // Written the way Snapshot names its entries, as a path relative to the base:
        // ORKeyboard-0\Accelerators, or just Mouse for a value on the base key itself.
        const std::string entry = t.key.empty() ? std::string(t.name) : t.key + "\\" + t.name;
        const std::string key = t.key.empty() ? Key("Browser") : Key("Browser") + "\\" + t.key;
        // Checked before the lookup below because operator[] on a map adds an empty value for a
        // missing name, and the damaged forms would then be made from nothing.
        ASSERT_TRUE(clean.count(entry)) << entry << " is not written by a first run";
        const RawValue& good = clean[entry];
        std::vector<DamagedForm> forms = DamagedForms(good.bytes);
        if (t.countAt != noCount)
            forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(good.bytes, t.countAt, t.wideCount)});
        for (const DamagedForm& form : forms) {
            SCOPED_TRACE(entry + ", " + form.what);
            // The previous round's Close rewrote the state, so each round wipes the key and puts
            // the first run's values back. Only the one value under test then differs from a
            // normal start.
            DeleteTree(Key("Browser"));
            for (const auto& value : clean) {
                // Splits at the last backslash: ORToolBar-59394\Buttons becomes the subkey
                // \ORToolBar-59394 and the name Buttons, while Mouse has no backslash and goes on
                // the base key.
                const size_t slash = value.first.rfind('\\');
                const std::string sub = slash == std::string::npos ? "" : "\\" + value.first.substr(0, slash);
                const std::string name = slash == std::string::npos ? value.first : value.first.substr(slash + 1);
                ASSERT_TRUE(WriteRaw(Key("Browser") + sub, name.c_str(), value.second.type, value.second.bytes));
            }
            // Comes after the loop, which has just written the good form of this same value. A
            // form carries its own registry type, so the type can be wrong as well as the bytes.
            ASSERT_TRUE(WriteRaw(key, t.name, form.type, form.bytes));

            CStateFrame* frame = Open("Browser");
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(ItemIds(frame->menuBar), menuTitles) << "the menu bar's titles";
            EXPECT_TRUE(FileMenuHolds(frame, ID_T_SAVE)) << "the File menu's items";
            EXPECT_EQ(ItemIds(frame->toolBar), firstItems);
            EXPECT_EQ(ItemIds(frame->secondBar), secondItems);
            EXPECT_EQ(Shortcuts(frame).size(), 3u) << "the resource's shortcuts";
            // Exactly one command means that the damaged data neither added an entry nor removed
            // the program's own. The manager is shared by all rounds, so a stray command would
            // also show up in later ones.
            EXPECT_EQ(mouse->GetCommandCount(), 1);
            EXPECT_EQ(mouse->CommandForView(3), (UINT)ID_T_OPEN);
            Close(frame);

            // Read only after Close, which is what replaces the damaged value. The bytes are
            // compared as hex text so that a failure prints them readably.
            const RawValue written = ReadRaw(key, t.name);
            EXPECT_EQ(written.type, good.type);
            EXPECT_EQ(Hex(written.bytes), Hex(good.bytes)) << "not written as a first run writes it";
        }
    }
}
