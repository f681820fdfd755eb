// User tools: the "Tools" value of two tools pinned byte for byte both ways
// (a new class tag for the first tool, a back-reference for the second);
// a tool's icon taken from its command; and the Tools page of the customise
// sheet in the test application (three tool ids) driven by real input: New
// by Insert with a name typed in place, the fields typed into the tool, an
// in-place rename, Alt+Up and Alt+Down, Delete, the refusal of a fourth
// tool, and the tool run with its arguments in its initial directory.
#include "CustomizeTestApp.h"

#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "res/customize_tools_ids.h"
#include "ui/customize/ListEditor.h"
#include "ui/customize/UserToolsPage.h"

using namespace uitest;

namespace {

// ---- The stored list ----

class UserToolsArchiveTest : public RegistryFixture
{
protected:
    UserToolsArchiveTest() : RegistryFixture("UserToolsArchive") {}
    std::string Path() const { return Base() + "\\Tools\\"; }
    std::string Key() const { return Base() + "\\Tools"; }
};

// Two tools: a new class (tag FFFF, schema 1, name), then the back-reference
// 8001 to that class for the second; each tool's label, command, arguments
// and initial directory as counted strings and its 32-bit command id.
const Bytes kTwoTools = {
    0x02, 0x00,                                                             // two objects
    0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C', 'U', 'I', 'U', 's', 'e', 'r', 'T', 'o', 'o', 'l',
    0x05, 'N', 'o', 't', 'e', 's',                                          // label
    0x03, 'c', 'm', 'd',                                                    // command
    0x10, '/', 'c', ' ', 'e', 'c', 'h', 'o', ' ', 'h', 'i', '>', 'x', '.', 't', 'x', 't',  // arguments
    0x03, 'C', ':', '\\',                                                   // initial directory
    0x71, 0x7B, 0x00, 0x00,                                                 // 31601
    0x01, 0x80,                                                             // the same class again
    0x04, 'C', 'a', 'l', 'c', 0x00, 0x00, 0x00,                             // label, three empty texts
    0x73, 0x7B, 0x00, 0x00,                                                 // 31603
};

TEST_F(UserToolsArchiveTest, TwoToolsAreANewClassThenABackReference)
{
    {
        CUserToolsManager manager(31601, 31603);
        CUIUserTool* notes = manager.CreateNewTool();
        ASSERT_NE(notes, nullptr);
        notes->m_label = "Notes";
        notes->SetCommand("cmd");
        notes->m_arguments = "/c echo hi>x.txt";
        notes->m_initialDirectory = "C:\\";
        CUIUserTool* second = manager.CreateNewTool();  // 31602, removed again
        CUIUserTool* calc = manager.CreateNewTool();
        ASSERT_NE(calc, nullptr);
        calc->m_label = "Calc";
        ASSERT_TRUE(manager.RemoveTool(second));
        ASSERT_TRUE(manager.SaveTools(Path().c_str()));
    }
    const RawValue written = ReadRaw(Key(), "Tools");
    ASSERT_TRUE(written.found);
    EXPECT_EQ(Hex(written.bytes), Hex(kTwoTools)) << "written";

    // The same bytes read back give the same tools, in order.
    DeleteTree(Key());
    ASSERT_TRUE(WriteRaw(Key(), "Tools", REG_BINARY, kTwoTools));
    CUserToolsManager manager(31601, 31603);
    ASSERT_TRUE(manager.LoadTools(Path().c_str()));
    ASSERT_EQ(manager.GetTools().GetCount(), 2);
    CUIUserTool* first = static_cast<CUIUserTool*>(manager.GetTools().GetHead());
    CUIUserTool* last = static_cast<CUIUserTool*>(manager.GetTools().GetTail());
    EXPECT_STREQ((LPCSTR)first->m_label, "Notes");
    EXPECT_STREQ((LPCSTR)first->GetCommand(), "cmd");
    EXPECT_STREQ((LPCSTR)first->m_arguments, "/c echo hi>x.txt");
    EXPECT_STREQ((LPCSTR)first->m_initialDirectory, "C:\\");
    EXPECT_EQ(first->GetCommandId(), 31601u);
    EXPECT_NE(first->GetIcon(), nullptr) << "loading sets the command, which derives the icon";
    EXPECT_STREQ((LPCSTR)last->m_label, "Calc");
    EXPECT_EQ(last->GetCommandId(), 31603u);
    EXPECT_EQ(manager.CreateNewTool()->GetCommandId(), 31602u) << "the gap is free";
    manager.RemoveTool(manager.FindToolByCommand(31602));
    ASSERT_TRUE(manager.SaveTools(Path().c_str()));
    EXPECT_EQ(Hex(ReadRaw(Key(), "Tools").bytes), Hex(kTwoTools)) << "written again unchanged";
}

TEST(UserToolIcon, TheCommandChoosesTheIconAndAnUnchangedCommandKeepsIt)
{
    CUIUserTool probe;
    const HICON defaultIcon = probe.DefaultToolIcon();
    ASSERT_NE(defaultIcon, nullptr) << "icon 16931 at the menu image size";

    struct Case
    {
        const char* command;
        bool defaultIcon;
        const char* why;
    } cases[] = {
        {"cmd.exe", false, "a bare name found on the search path"},
        {"no-such-program-here", true, "a bare name not on the path"},
        {"Z:\\no\\such\\dir\\tool.exe", true, "a path the shell cannot read is not searched"},
        {"", true, "no command"},
    };
    for (const Case& c : cases) {
        CUIUserTool tool;
        tool.SetCommand("placeholder-that-is-not-found");
        tool.SetCommand(c.command);
        if (c.command[0] == '\0') {
            EXPECT_EQ(tool.GetIcon(), defaultIcon) << c.why;
            continue;
        }
        EXPECT_EQ(tool.GetIcon() == defaultIcon, c.defaultIcon) << c.why;
        const HICON before = tool.GetIcon();
        tool.SetCommand(c.command);
        EXPECT_EQ(tool.GetIcon(), before) << "the same text keeps the icon: " << c.why;
    }
    CUIUserTool empty;
    EXPECT_FALSE(empty.RunTool()) << "an empty command starts nothing";
    EXPECT_EQ(probe.DefaultToolIcon(), defaultIcon) << "loaded once";
}

TEST(UserToolIcon, PaintedCentredOnTheMenuImageAndCopiedAsABitmapOfItsSize)
{
    CUIUserTool tool;
    tool.SetCommand("no-such-program-here");  // the default icon
    const CSize image = CUIToolBar::GetMenuImageSize();

    // Painted into a larger box, the icon stays inside the centred image cell.
    const int box = image.cx + 24;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, box, box);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT whole = {0, 0, box, box};
    ::FillRect(memory, &whole, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    CDC dc;
    dc.Attach(memory);
    tool.PaintIcon(&dc, CRect(0, 0, box, box));
    dc.Detach();
    CRect inked(box, box, -1, -1);
    for (int y = 0; y < box; y++)
        for (int x = 0; x < box; x++)
            if ((::GetPixel(memory, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                inked.left = (std::min)((int)inked.left, x);
                inked.top = (std::min)((int)inked.top, y);
                inked.right = (std::max)((int)inked.right, x + 1);
                inked.bottom = (std::max)((int)inked.bottom, y + 1);
            }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    const CRect cell(12, 12, 12 + image.cx, 12 + image.cy);
    ASSERT_LT(inked.left, inked.right) << "the icon was drawn";
    EXPECT_TRUE(inked.left >= cell.left && inked.top >= cell.top && inked.right <= cell.right &&
                inked.bottom <= cell.bottom)
        << "drawn at " << inked.left << "," << inked.top << "-" << inked.right << "," << inked.bottom;

    ASSERT_TRUE(tool.PutIconOnClipboard());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HBITMAP copied = (HBITMAP)::GetClipboardData(CF_BITMAP);
    BITMAP info = {};
    const bool got = copied != nullptr && ::GetObjectA(copied, sizeof(info), &info) != 0;
    ::CloseClipboard();
    ASSERT_TRUE(got) << "a bitmap on the clipboard";
    EXPECT_EQ(info.bmWidth, image.cx);
    EXPECT_EQ(info.bmHeight, image.cy);
}

// ---- The Tools page ----

// Waits (on its own thread) for the tools-limit message box, keeps its text
// and answers it with Enter.
struct MessageBoxWatch
{
    std::string text;
    HANDLE thread = nullptr;

    static BOOL CALLBACK CollectText(HWND child, LPARAM param)
    {
        char text[200] = {};
        ::GetWindowTextA(child, text, sizeof(text));
        char cls[32] = {};
        ::GetClassNameA(child, cls, sizeof(cls));
        if (::lstrcmpiA(cls, "Static") == 0 && text[0] != '\0')
            reinterpret_cast<std::string*>(param)->append(text);
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        MessageBoxWatch* watch = static_cast<MessageBoxWatch*>(param);
        const HWND box = WaitUntilForeground([watch] {
            HWND found = ::FindWindowA("#32770", nullptr);
            if (found == nullptr || !::IsWindowVisible(found) || ::GetDlgItem(found, IDOK) == nullptr)
                return (HWND) nullptr;
            watch->text.clear();
            ::EnumChildWindows(found, CollectText, reinterpret_cast<LPARAM>(&watch->text));
            return watch->text.find("tools") != std::string::npos ? found : nullptr;
        });
        if (box == nullptr) {
            watch->text.clear();
            return 0;
        }
        PressKeysFor(box, {VK_RETURN});
        return 0;
    }
    void Start() { thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    void Finish()
    {
        if (thread != nullptr) {
            ::WaitForSingleObject(thread, kHangMs);
            ::CloseHandle(thread);
            thread = nullptr;
        }
    }
};

class UserToolsPageTest : public CustomizeTestApp
{
protected:
    UserToolsPageTest() : CustomizeTestApp("UserToolsPageTest") {}

    // Opens Customize and clicks the "Tools" tab.
    CUIUserToolsPage* OpenToolsPage()
    {
        CUIToolbarCustomize* sheet = OpenCustomize();
        if (sheet == nullptr || sheet->GetToolsPage() == nullptr)
            return nullptr;
        HWND tabs = reinterpret_cast<HWND>(sheet->SendMessage(PSM_GETTABCONTROL));
        const int index = sheet->GetPageIndex(sheet->GetToolsPage());
        RECT tab = {};
        TabCtrl_GetItemRect(tabs, index, &tab);
        CPoint centre((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        ::ClientToScreen(tabs, &centre);
        Click(centre);
        Pump(100);
        CUIUserToolsPage* page = sheet->GetToolsPage();
        return sheet->GetActivePage() == page ? page : nullptr;
    }
    CListCtrl& List(CUIUserToolsPage* page) { return *page->GetToolsList().GetListCtrl(); }
    std::string Rows(CUIUserToolsPage* page)
    {
        std::string rows;
        for (int i = 0; i < page->GetToolsList().GetCount(); i++)
            rows += (i ? "," : "") + std::string((LPCSTR)page->GetToolsList().GetItemText(i));
        return rows;
    }
    std::string Tools()
    {
        std::string names;
        for (POSITION pos = userTools->GetTools().GetHeadPosition(); pos != nullptr;) {
            const CUIUserTool* tool = static_cast<const CUIUserTool*>(userTools->GetTools().GetNext(pos));
            names += (names.empty() ? "" : ",") + std::string((LPCSTR)tool->m_label);
        }
        return names;
    }
    static std::string Text(CUIUserToolsPage* page, UINT id)
    {
        CString text;
        page->GetDlgItem(id)->GetWindowText(text);
        return (LPCSTR)text;
    }
    // Clicks into a field of the page and types the text.
    void TypeInto(CUIUserToolsPage* page, UINT id, const char* text)
    {
        CWnd* field = page->GetDlgItem(id);
        CRect r;
        field->GetClientRect(&r);
        Click(ScreenCentre(*field, r));
        TypeText(text);
        Pump(30);
    }
    void NewToolNamed(CUIUserToolsPage* page, const char* name)
    {
        List(page).SetFocus();
        Pump(20);
        Key(VK_INSERT);
        Pump(40);
        TypeText(name);
        Key(VK_RETURN);
        Pump(60);
    }
};

TEST_F(UserToolsPageTest, ToolsAreMadeRenamedMovedLimitedAndRun)
{
    Load();
    CUIUserToolsPage* page = OpenToolsPage();
    ASSERT_NE(page, nullptr) << "the Tools page shows when the tab is clicked";
    EXPECT_EQ(page->GetToolsList().GetButtonCount(), 4);
    EXPECT_FALSE(page->GetDlgItem(CUIUserToolsPage::IdCommand)->IsWindowEnabled()) << "no row, no fields";
    EXPECT_FALSE(page->GetDlgItem(CUIUserToolsPage::IdArgumentsMacro)->IsWindowVisible()) << "no macro menu";

    // Insert, a name typed in place, Enter: a tool of the first id.
    NewToolNamed(page, "Echo");
    ASSERT_EQ(Tools(), "Echo");
    CUIUserTool* echo = userTools->FindToolByCommand(ID_CT_TOOL_FIRST);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(page->GetSelectedTool(), echo);
    EXPECT_TRUE(page->GetDlgItem(CUIUserToolsPage::IdCommand)->IsWindowEnabled());

    // The fields typed go into the tool at once.
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string directory = std::string(temp) + UniqueTitle("tools");
    ::CreateDirectoryA(directory.c_str(), nullptr);
    const std::string marker = directory + "\\marker.txt";
    ::DeleteFileA(marker.c_str());
    TypeInto(page, CUIUserToolsPage::IdCommand, "cmd");
    TypeInto(page, CUIUserToolsPage::IdArguments, "/c echo ran>marker.txt");
    TypeInto(page, CUIUserToolsPage::IdDirectory, directory.c_str());
    EXPECT_STREQ((LPCSTR)echo->GetCommand(), "cmd");
    EXPECT_STREQ((LPCSTR)echo->m_arguments, "/c echo ran>marker.txt");
    EXPECT_STREQ((LPCSTR)echo->m_initialDirectory, directory.c_str());

    NewToolNamed(page, "Two");
    NewToolNamed(page, "Three");
    EXPECT_EQ(Tools(), "Echo,Two,Three");
    EXPECT_EQ(Rows(page), "Echo,Two,Three");

    // A fourth tool is refused with the message and its row goes.
    MessageBoxWatch watch;
    watch.Start();
    NewToolNamed(page, "Four");
    watch.Finish();
    Pump(100);
    CString limit;
    limit.Format("You may define up to %d tools.", 3);
    EXPECT_EQ(watch.text, std::string((LPCSTR)limit));
    EXPECT_EQ(Rows(page), "Echo,Two,Three");
    EXPECT_EQ(Tools(), "Echo,Two,Three");

    // Rename in place: select "Two", F2, a new name.
    page->GetToolsList().SelectItem(1);
    List(page).SetFocus();
    Pump(20);
    EXPECT_EQ(Text(page, CUIUserToolsPage::IdCommand), "")
        << "the selected tool's fields are shown";
    Key(VK_F2);
    Pump(40);
    TypeText("Deux");
    Key(VK_RETURN);
    Pump(60);
    EXPECT_EQ(Tools(), "Echo,Deux,Three");

    // Alt+Up and Alt+Down move the row and the tool.
    Chord(VK_MENU, VK_UP);
    Pump(40);
    EXPECT_EQ(Rows(page), "Deux,Echo,Three");
    EXPECT_EQ(Tools(), "Deux,Echo,Three");
    Chord(VK_MENU, VK_DOWN);
    Chord(VK_MENU, VK_DOWN);
    Pump(40);
    EXPECT_EQ(Rows(page), "Echo,Three,Deux");
    EXPECT_EQ(Tools(), "Echo,Three,Deux");

    // Delete on the last row takes its tool away and selects the new last row.
    Key(VK_DELETE);
    Pump(40);
    EXPECT_EQ(Tools(), "Echo,Three");
    EXPECT_EQ(page->GetSelectedTool(), userTools->FindToolByCommand(ID_CT_TOOL_FIRST + 2));

    page->GetToolsList().SelectItem(0);
    Pump(60);
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        const std::string path = std::string(dir) + "/tools-page.bmp";
        EXPECT_TRUE(SaveScreenArea(page->GetParent()->GetSafeHwnd(), path)) << path;
    }

    // Selecting, moving and deleting rows left the tool's fields alone.
    EXPECT_STREQ((LPCSTR)echo->GetCommand(), "cmd");
    EXPECT_STREQ((LPCSTR)echo->m_arguments, "/c echo ran>marker.txt");
    EXPECT_STREQ((LPCSTR)echo->m_initialDirectory, directory.c_str());
    EXPECT_EQ(Text(page, CUIUserToolsPage::IdDirectory), directory) << "the first row's fields are shown";

    // The tool runs cmd with its arguments in its initial directory.
    ASSERT_TRUE(echo->RunTool());
    EXPECT_TRUE(PumpUntil([&] { return ::GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the marker file in " << directory;
    ::DeleteFileA(marker.c_str());
    ::RemoveDirectoryA(directory.c_str());
}

TEST_F(UserToolsPageTest, FieldsWithoutASelectedRowStayEmptyAndDisabled)
{
    Load();  // loading the state empties the tool list
    AddTool("Alpha")->SetCommand("cmd");
    CUIUserToolsPage* page = OpenToolsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Rows(page), "Alpha");
    EXPECT_EQ(Text(page, CUIUserToolsPage::IdCommand), "cmd")
        << "the first row is selected with its tool";
    List(page).SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Pump(40);
    EXPECT_EQ(page->GetSelectedTool(), nullptr);
    EXPECT_EQ(Text(page, CUIUserToolsPage::IdCommand), "");
    for (UINT id : {CUIUserToolsPage::IdCommand, CUIUserToolsPage::IdBrowse, CUIUserToolsPage::IdArguments,
                    CUIUserToolsPage::IdDirectory})
        EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << "control " << id;
    // Text typed while nothing is selected is not kept.
    page->GetDlgItem(CUIUserToolsPage::IdCommand)->SetWindowText("stray");
    Pump(20);
    EXPECT_EQ(Text(page, CUIUserToolsPage::IdCommand), "");
    EXPECT_STREQ((LPCSTR)userTools->FindToolByCommand(ID_CT_TOOL_FIRST)->GetCommand(), "cmd");
}

} // namespace
