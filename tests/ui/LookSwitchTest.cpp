// Switching looks at run time in a live frame: a look chosen from the
// frame's menu or posted as its command repaints the menu bar, toolbar,
// tabs, pane caption and status bar at once; the base look gives the bars
// the system's colours back; the chosen look is stored and a new process
// starts in it; the Windows XP look draws with the theme and falls back
// without a restart once theming is switched off. A last test writes one
// screenshot per look with a menu open.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"
#include "LookSwitchTestIds.h"

#include <stdlib.h>
#include <map>
#include <string>
#include <vector>

#include "framework/App.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/ApplyLook.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/WinXPVisualManager.h"

using namespace uitest;

namespace {

const UINT kFoldersPaneId = 0xE910;
const UINT kPreviewPaneId = 0xE911;

// The frame the user sees: menu bar, a toolbar whose items show every
// button state, its options button, a pane docked on the left holding two
// tabs, a status bar with panes and a size grip, and a view. It starts in
// the stored look.
class CLookTestFrame : public CUIFrameWnd
{
public:
    CUIMenuBar menuBar;
    CUIToolBar toolBar;
    CUIStatusBar statusBar;
    CUIDockingControlBar folders, preview;
    CUIDockingControlBar* tabbed = nullptr;
    CWnd previewField; // takes the focus: the caption shows active
    CWnd view;
    std::vector<UINT> commands;

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CUIFrameWnd::OnCreate(cs) == -1 || !EnableDockingSides(CBRS_ALIGN_ANY))
            return -1;
        if (!menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP))
            return -1;
        if (!toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800))
            return -1;
        struct Item
        {
            UINT id;
            const char* text;
        } items[] = {
            // The first items lie under an open File menu, the ones that
            // show the button states right of it.
            {ID_L_NEW, "New"},        {ID_L_OPEN, "Open"},     {ID_L_SAVE, "Save"},   {0, nullptr},
            {ID_L_CUT, "Cut"},        {ID_L_COPY, "Copy"},     {ID_L_PASTE, "Paste"}, {0, nullptr},
            {ID_L_ZOOM_IN, "Zoom In"}, {ID_L_ZOOM_OUT, "Zoom Out"}, {ID_L_GRID, "Grid"}, {ID_L_PRINT, "Print"},
        };
        for (const Item& item : items) {
            if (item.text == nullptr) {
                toolBar.InsertSeparator();
                continue;
            }
            CUIToolbarButton* button = new CUIToolbarButton(item.id, -1, item.text);
            button->m_showText = TRUE;
            toolBar.InsertButton(button);
        }
        toolBar.EnableCustomizeButton(TRUE, ID_L_CUSTOMIZE, "Customize...", FALSE);
        menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        toolBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&menuBar);
        DockBar(&toolBar);

        static const UINT indicators[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!statusBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | UISBARS_SIZEGRIP) ||
            !statusBar.SetIndicators(indicators, 4))
            return -1;
        statusBar.SetPaneText(0, "Ready");
        statusBar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
        DockBar(&statusBar);

        const DWORD paneStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT;
        if (!folders.CreatePane("Folders", this, CRect(0, 0, 200, 300), TRUE, kFoldersPaneId, paneStyle) ||
            !preview.CreatePane("Preview", this, CRect(0, 0, 200, 300), TRUE, kPreviewPaneId, paneStyle))
            return -1;
        folders.SetEnabledAlignment(CBRS_ALIGN_ANY);
        preview.SetEnabledAlignment(CBRS_ALIGN_ANY);
        if (!folders.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr))
            return -1;
        if (preview.AttachAsTab(&folders, UIDM_RECENT, TRUE, tabbed) == nullptr || tabbed == nullptr)
            return -1;
        if (!previewField.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(8, 8, 150, 30),
                                  &preview, 1))
            return -1;
        if (!view.CreateEx(WS_EX_CLIENTEDGE, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
                           AFX_IDW_PANE_FIRST))
            return -1;
        ApplyLook(this, ReadStoredLook());
        return 0;
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (RouteLookCommand(this, nID, nCode, pExtra)) {
            if (nCode == CN_COMMAND && pExtra == nullptr)
                commands.push_back(nID);
            return TRUE;
        }
        if (nID >= ID_L_NEW && nID <= ID_L_PASTE) {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
                CCmdUI* state = static_cast<CCmdUI*>(pExtra);
                state->Enable(nID != ID_L_PRINT);
                if (nID == ID_L_GRID)
                    state->SetCheck(1);
                return TRUE;
            }
            if (nCode == CN_COMMAND && pExtra == nullptr) {
                commands.push_back(nID);
                return TRUE;
            }
        }
        return CUIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLookTestFrame, CUIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The elements whose pixels a look change must repaint.
enum Region { MenuBarRegion, ToolBarRegion, TabsRegion, CaptionRegion, StatusBarRegion, RegionCount };
const char* const kRegionNames[RegionCount] = {"menu bar", "toolbar", "tabs", "pane caption", "status bar"};

struct Sample
{
    CRect rect; // screen
    std::vector<DWORD> pixels;
};
typedef std::vector<Sample> Samples;

int CountDifferent(const Sample& a, const Sample& b)
{
    if (a.pixels.size() != b.pixels.size())
        return (int)(std::max)(a.pixels.size(), b.pixels.size());
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i++)
        n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return n;
}

CRect ScreenRectOf(const CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}

struct LookRow
{
    const char* name;
    UINT command;
    const char* className;
};
const LookRow kLooks[] = {
    {"base", LookCommandBase, "CUIVisualManager"},
    {"Office XP", LookCommandOfficeXP, "CUIVisualManagerXP"},
    {"Office 2003", LookCommandOffice2003, "CUIVisualManager2003"},
    {"Windows XP", LookCommandWindowsXP, "CUIWinXPVisualManager"},
    {"VS 2005", LookCommandVS2005, "CUIVisualManagerVS2005"},
};

const char* ExpectedClass(UINT command)
{
    for (const LookRow& row : kLooks)
        if (row.command == command)
            return row.className;
    return "no look";
}

const char* CurrentLookClass() { return GetVisualManager()->GetRuntimeClass()->m_lpszClassName; }

// The value of a variable a parent set for this process, or "".
std::string ChildVariable(const char* name)
{
    char value[512] = "";
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

class LookSwitchTest : public RegistryFixture
{
protected:
    // A child process runs under its parent's title, so that both read and
    // write the same profile.
    LookSwitchTest() : RegistryFixture("LookSwitch")
    {
        const std::string parentTitle = ChildVariable("ORVANE_LOOK_TITLE");
        if (!parentTitle.empty()) {
            m_title = parentTitle;
            m_app.m_pszAppName = m_title.c_str();
            isChild = true;
        }
    }

    void SetUp() override
    {
        m_app.SetRegistryKey("");
        if (!isChild)
            DeleteTree(Base());
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIPopupMenu::s_animationType = PopupAnimationNone;
    }
    void TearDown() override
    {
        if (frame != nullptr)
            CloseAfterInput(frame);
        frame = nullptr;
        CUIVisualManager::SelectLook(nullptr);
        CUIFrameDockManager::SetGlobalDockingMode(2);
        AfxDeleteTempMaps();
        if (!isChild)
            DeleteTree(Base());
    }

    void OpenFrame()
    {
        frame = new CLookTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_LOOK_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        frame->SetWindowPos(nullptr, 40, 40, 820, 480, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        MoveTo(CPoint(1200, 1000));
        Pump(100);
        // The caption turns active while the focus is inside the pane.
        frame->previewField.SetFocus();
        Idle();
        Pump(100);
    }

    // What the application's idle time does: command states and the
    // panes' active captions.
    void Idle()
    {
        frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        Pump(30);
    }

    CRect RegionRect(Region region) const
    {
        switch (region) {
        case MenuBarRegion:
            return ScreenRectOf(frame->menuBar);
        case ToolBarRegion:
            return ScreenRectOf(frame->toolBar);
        case TabsRegion: {
            CUIBaseTabWnd* tabs = static_cast<CUIBaseTabbedBar*>(frame->tabbed)->GetUnderlyingWindow();
            CRect rect;
            tabs->GetTabsRect(rect);
            tabs->ClientToScreen(&rect);
            return rect;
        }
        case CaptionRegion: {
            CRect rect = ScreenRectOf(*frame->tabbed);
            rect.bottom = rect.top + frame->tabbed->GetCaptionHeight();
            return rect;
        }
        default:
            return ScreenRectOf(frame->statusBar);
        }
    }

    Samples Sample() const
    {
        Samples samples(RegionCount);
        for (int r = 0; r < RegionCount; r++) {
            samples[r].rect = RegionRect((Region)r);
            samples[r].pixels = ReadPixels(nullptr, samples[r].rect.left, samples[r].rect.top,
                                           samples[r].rect.Width(), samples[r].rect.Height());
        }
        return samples;
    }

    // Every window of the frame repainted from scratch, frames included:
    // what the screen must already show if the switch repainted all.
    void RepaintEverything()
    {
        struct Each
        {
            static BOOL CALLBACK Redraw(HWND hWnd, LPARAM)
            {
                ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
                return TRUE;
            }
        };
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        ::EnumChildWindows(frame->GetSafeHwnd(), Each::Redraw, 0);
        Pump(60);
    }

    // A look chosen as the user does: the Look title clicked on the menu
    // bar, then the item.
    void ChooseFromMenu(UINT command)
    {
        CUIPopupMenu* popup = OpenTitleByClick(frame->menuBar, 2, lastClick);
        ASSERT_TRUE(Alive(popup)) << "the Look menu did not open";
        CUIPopupMenuBar* items = popup->GetItemsBar();
        for (UINT look = LookCommandFirst; look <= LookCommandLast; look++) {
            CUIToolbarButton* item = items->GetButton(items->FindCommandIndex(look));
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->m_nStyle & UITB_DISABLED) << look << " is disabled";
            EXPECT_EQ((item->m_nStyle & UITB_CHECKED) != 0, look == GetAppliedLook())
                << look << ": the mark is not on the applied look's item";
        }
        const int index = items->FindCommandIndex(command);
        ASSERT_GE(index, 0);
        Click(ScreenCentre(*items, items->GetButton(index)->m_rect));
        lastClick = ::GetTickCount();
        Pump(100);
    }

    // The same with the keyboard: Alt+L opens the Look menu, the item's
    // mnemonic chooses it.
    void ChooseByKeys(char mnemonic)
    {
        Chord(VK_MENU, 'L');
        Pump(100);
        ASSERT_TRUE(Alive(ActivePopupMenu)) << "Alt+L did not open the Look menu";
        Key((WORD)mnemonic);
        Pump(100);
    }

    void PostCommand(UINT command)
    {
        frame->PostMessage(WM_COMMAND, command, 0);
        Pump(100);
    }

    // Runs one test in a second process that may switch visual styles off
    // (which Wine writes to the profile every program reads at start), then
    // puts the setting back; the child's exit code.
    int RunChildThatStopsTheming(const char* testName)
    {
        const std::string themeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
        const RawValue saved = ReadRaw(themeKey, "ThemeActive");
        const int code = RunThisProgramAgain(testName, {{"ORVANE_LOOK_TITLE", m_title}});
        if (saved.found)
            WriteRaw(themeKey, "ThemeActive", saved.type, saved.bytes);
        return code;
    }

    // Visual styles off in this process, as the user switching them off:
    // the system then tells the top-level windows.
    void StopTheming()
    {
        HMODULE uxtheme = ::LoadLibraryA("uxtheme.dll");
        ASSERT_NE(uxtheme, nullptr);
        typedef HRESULT(WINAPI * EnableThemingProc)(BOOL);
        EnableThemingProc enableTheming = (EnableThemingProc)::GetProcAddress(uxtheme, "EnableTheming");
        ASSERT_NE(enableTheming, nullptr);
        ASSERT_EQ(enableTheming(FALSE), S_OK);
        frame->PostMessage(WM_THEMECHANGED);
        frame->PostMessage(WM_SYSCOLORCHANGE);
        Pump(200);
    }

    CLookTestFrame* frame = nullptr;
    DWORD lastClick = 0;
    bool isChild = false;
};

TEST_F(LookSwitchTest, EachLookRepaintsEveryBarAtOnce)
{
    ASSERT_TRUE(ApplyLook(nullptr, LookCommandBase));
    OpenFrame();
    ASSERT_EQ(GetAppliedLook(), (UINT)LookCommandBase);
    std::map<UINT, Samples> seen;
    seen[LookCommandBase] = Sample();

    enum How { MenuClick, MenuKeys, Command };
    struct Step
    {
        const char* how;
        UINT look;
        How by;
        char mnemonic;
    } steps[] = {
        {"Office XP clicked in the menu", LookCommandOfficeXP, MenuClick, 0},
        {"Office 2003 by command", LookCommandOffice2003, Command, 0},
        {"Windows XP clicked in the menu", LookCommandWindowsXP, MenuClick, 0},
        {"VS 2005 by command", LookCommandVS2005, Command, 0},
        {"base from the menu by keys", LookCommandBase, MenuKeys, '2'},
        {"VS 2005 clicked in the menu", LookCommandVS2005, MenuClick, 0},
        {"Office XP by keys", LookCommandOfficeXP, MenuKeys, 'X'},
        {"Office 2003 by keys", LookCommandOffice2003, MenuKeys, '3'},
    };
    // The Windows XP look lets tab windows use the theme's tabs from its
    // first selection on, whatever look follows.
    bool themedTabs = CUIWinXPVisualManager::m_themedTabs != FALSE;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        const size_t before = frame->commands.size();
        if (step.by == MenuClick)
            ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(step.look));
        else if (step.by == MenuKeys)
            ASSERT_NO_FATAL_FAILURE(ChooseByKeys(step.mnemonic));
        else
            PostCommand(step.look);
        MoveTo(CPoint(1200, 1000));
        ASSERT_EQ(frame->commands.size(), before + 1) << "the command did not reach the frame once";
        EXPECT_EQ(frame->commands.back(), step.look);
        EXPECT_EQ(GetAppliedLook(), step.look);
        EXPECT_STREQ(CurrentLookClass(), ExpectedClass(step.look));
        EXPECT_EQ((CUIFrameDockManager::GetGlobalDockingMode() & 0x80) != 0, step.look == LookCommandVS2005)
            << "smart docking belongs to the VS 2005 look alone";
        themedTabs = themedTabs || step.look == LookCommandWindowsXP;
        EXPECT_EQ(CUIWinXPVisualManager::m_themedTabs != FALSE, themedTabs);

        const Samples after = Sample();
        RepaintEverything();
        const Samples fresh = Sample();
        for (int r = 0; r < RegionCount; r++)
            EXPECT_EQ(CountDifferent(after[r], fresh[r]), 0)
                << "the " << kRegionNames[r] << " still showed pixels of the look before";
        if (seen.count(step.look)) {
            for (int r = 0; r < RegionCount; r++)
                EXPECT_EQ(CountDifferent(after[r], seen[step.look][r]), 0)
                    << "the " << kRegionNames[r] << " differs from its first time in this look";
        }
        seen[step.look] = fresh;
    }

    // Every other look restyles the bars and the docked pane.
    for (const LookRow& row : kLooks) {
        if (row.command == LookCommandBase)
            continue;
        SCOPED_TRACE(row.name);
        for (Region r : {ToolBarRegion, TabsRegion, StatusBarRegion})
            EXPECT_GT(CountDifferent(seen[row.command][r], seen[LookCommandBase][r]), 0)
                << "the " << kRegionNames[r] << " looked as in the base look";
    }
}

// The looks that rewrite the global colours leave nothing of theirs behind
// when the user goes back to the base look: bars and buttons take the
// system's colours again, on screen too.
TEST_F(LookSwitchTest, BaseLookGivesTheBarsTheSystemColoursBack)
{
    ASSERT_TRUE(ApplyLook(nullptr, LookCommandBase));
    OpenFrame();
    struct Colour
    {
        const char* name;
        COLORREF CGlobalUIData::*member;
        int systemIndex;
    } colours[] = {
        {"bar face", &CGlobalUIData::colorBarFace, COLOR_BTNFACE},
        {"bar shadow", &CGlobalUIData::colorBarShadow, COLOR_BTNSHADOW},
        {"bar highlight", &CGlobalUIData::colorBarHighlight, COLOR_BTNHIGHLIGHT},
        {"bar dark shadow", &CGlobalUIData::colorBarDarkShadow, COLOR_3DDKSHADOW},
        {"bar light", &CGlobalUIData::colorBarLight, COLOR_3DLIGHT},
        {"bar text", &CGlobalUIData::colorBarText, COLOR_BTNTEXT},
        {"button face", &CGlobalUIData::colorButtonFace, COLOR_BTNFACE},
        {"button shadow", &CGlobalUIData::colorButtonShadow, COLOR_BTNSHADOW},
        {"button highlight", &CGlobalUIData::colorButtonHighlight, COLOR_BTNHIGHLIGHT},
        {"button dark shadow", &CGlobalUIData::colorButtonDarkShadow, COLOR_3DDKSHADOW},
        {"button light", &CGlobalUIData::colorButtonLight, COLOR_3DLIGHT},
        {"button text", &CGlobalUIData::colorButtonText, COLOR_BTNTEXT},
    };
    // A point of the menu bar's own background, right of its last title.
    CUIToolbarButton* last = frame->menuBar.GetButton(frame->menuBar.GetButtonCount() - 1);
    ASSERT_NE(last, nullptr);
    CPoint barPoint(last->m_rect.right + 40, last->m_rect.CenterPoint().y);
    frame->menuBar.ClientToScreen(&barPoint);
    ASSERT_LT(barPoint.x, ScreenRectOf(frame->menuBar).right - 40);

    struct Case
    {
        UINT look;
        // Known to change them while current: the Windows XP look takes
        // the toolbar colours of Wine's theme.
        bool rewritesBarColours;
    } cases[] = {
        {LookCommandOfficeXP, false},
        {LookCommandOffice2003, false},
        {LookCommandWindowsXP, true},
        {LookCommandVS2005, false},
    };
    for (const Case& c : cases) {
        const UINT look = c.look;
        SCOPED_TRACE(ExpectedClass(look));
        PostCommand(look);
        ASSERT_EQ(GetAppliedLook(), look);
        if (c.rewritesBarColours) {
            int rewritten = 0;
            for (const Colour& colour : colours)
                rewritten += GetGlobalData().*colour.member != ::GetSysColor(colour.systemIndex);
            EXPECT_GT(rewritten, 0) << "the look left the system's bar colours as they were";
        }
        PostCommand(LookCommandBase);
        ASSERT_STREQ(CurrentLookClass(), "CUIVisualManager");
        const CGlobalUIData& data = GetGlobalData();
        for (const Colour& c : colours)
            EXPECT_EQ(data.*c.member, ::GetSysColor(c.systemIndex)) << c.name << " kept the look's colour";
        LOGBRUSH face = {};
        ASSERT_TRUE(::GetObjectA((HBRUSH)data.brushBarFace.GetSafeHandle(), sizeof face, &face));
        EXPECT_EQ(face.lbColor, ::GetSysColor(COLOR_BTNFACE)) << "the bar-face brush kept the look's colour";
        const std::vector<DWORD> pixel = ReadPixels(nullptr, barPoint.x, barPoint.y, 1, 1);
        EXPECT_EQ(RGB((pixel[0] >> 16) & 0xFF, (pixel[0] >> 8) & 0xFF, pixel[0] & 0xFF), ::GetSysColor(COLOR_BTNFACE))
            << "the menu bar's background is not the system's face colour";
    }
}

// The look chosen is the one the next start shows; a value that is no look
// command (a damaged profile) starts in the default look.
TEST_F(LookSwitchTest, ANewProcessStartsInTheStoredLook)
{
    const char* const startedIn = "StartedIn";
    if (isChild) {
        OpenFrame();
        const std::string name = CurrentLookClass();
        ASSERT_TRUE(WriteRaw(Base(), startedIn, REG_SZ, Bytes(name.begin(), name.end() + 1)));
        return;
    }
    const std::string lookKey = Base() + "\\UIWorkspace";
    struct Case
    {
        const char* what;
        UINT chosen;      // a look chosen in the frame, or 0
        bool writeValue;  // else a raw value is written
        DWORD raw;
        const char* expected;
    } cases[] = {
        {"nothing stored", 0, false, 0, "CUIVisualManager2003"},
        {"base chosen", LookCommandBase, false, 0, "CUIVisualManager"},
        {"Office XP chosen", LookCommandOfficeXP, false, 0, "CUIVisualManagerXP"},
        {"Office 2003 chosen", LookCommandOffice2003, false, 0, "CUIVisualManager2003"},
        {"Windows XP chosen", LookCommandWindowsXP, false, 0, "CUIWinXPVisualManager"},
        {"VS 2005 chosen", LookCommandVS2005, false, 0, "CUIVisualManagerVS2005"},
        {"a foreign number", 0, true, 12345, "CUIVisualManager2003"},
        {"one below the first look", 0, true, LookCommandFirst - 1, "CUIVisualManager2003"},
        {"one past the last look", 0, true, LookCommandLast + 1, "CUIVisualManager2003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTree(Base());
        if (c.chosen != 0) {
            ASSERT_TRUE(ApplyLook(nullptr, c.chosen == LookCommandBase ? LookCommandOfficeXP : LookCommandBase));
            OpenFrame();
            PostCommand(c.chosen);
            ASSERT_EQ(GetAppliedLook(), c.chosen);
            CloseAfterInput(frame);
            frame = nullptr;
        } else if (c.writeValue) {
            const BYTE* raw = reinterpret_cast<const BYTE*>(&c.raw);
            ASSERT_TRUE(WriteRaw(lookKey, kApplicationLookEntry, REG_DWORD, Bytes(raw, raw + 4)));
        }
        const int code = RunThisProgramAgain("LookSwitchTest.ANewProcessStartsInTheStoredLook",
                                             {{"ORVANE_LOOK_TITLE", m_title}});
        ASSERT_EQ(code, 0) << "the second process failed";
        const RawValue reported = ReadRaw(Base(), startedIn);
        ASSERT_TRUE(reported.found) << "the second process made no frame";
        EXPECT_STREQ((const char*)reported.bytes.data(), c.expected);
    }
}

// Switching visual styles off in a running program: the system announces
// it with WM_THEMECHANGED and WM_SYSCOLORCHANGE, and the Windows XP look
// must then draw as Office XP, everywhere and at once. The switch is
// process-wide and written to the profile of every program, so it runs in
// a second process and the setting is put back afterwards.
TEST_F(LookSwitchTest, WindowsXPLookFallsBackWhenThemingStops)
{
    if (!isChild) {
        EXPECT_EQ(RunChildThatStopsTheming("LookSwitchTest.WindowsXPLookFallsBackWhenThemingStops"), 0)
            << "the Windows XP look did not fall back (the second process's output says why)";
        return;
    }
    ASSERT_TRUE(ApplyLook(nullptr, LookCommandOfficeXP));
    OpenFrame();
    const Samples officeXP = Sample();
    PostCommand(LookCommandWindowsXP);
    ASSERT_STREQ(CurrentLookClass(), "CUIWinXPVisualManager");
    ASSERT_TRUE(GetVisualManager()->UsesWinXPTheme()) << "no theme: the prefix should have Wine's own";
    const Samples themed = Sample();
    for (Region r : {MenuBarRegion, ToolBarRegion, StatusBarRegion})
        EXPECT_GT(CountDifferent(themed[r], officeXP[r]), 0) << "the theme did not draw the " << kRegionNames[r];

    ASSERT_NO_FATAL_FAILURE(StopTheming());
    EXPECT_STREQ(CurrentLookClass(), "CUIWinXPVisualManager") << "the look itself must stay";
    EXPECT_FALSE(GetVisualManager()->UsesWinXPTheme()) << "the look still holds the theme";
    const Samples unthemed = Sample();
    RepaintEverything();
    const Samples fresh = Sample();
    for (int r = 0; r < RegionCount; r++)
        EXPECT_EQ(CountDifferent(unthemed[r], fresh[r]), 0)
            << "the " << kRegionNames[r] << " still showed the theme after the change";
    for (int r = 0; r < RegionCount; r++)
        EXPECT_EQ(CountDifferent(fresh[r], officeXP[r]), 0) << "without a theme the " << kRegionNames[r]
                                                             << " is not drawn as in Office XP";
}

// The frame in every look with its File menu open, one item highlighted,
// and toolbar items hot, pressed, checked and disabled: each shot is
// written beside the build (looks-*.bmp) to be looked at side by side. A
// menu opened after a switch is drawn by the new look.
TEST_F(LookSwitchTest, EveryLookDrawsTheOpenMenuItsOwnWay)
{
    if (!isChild) {
        EXPECT_EQ(RunChildThatStopsTheming("LookSwitchTest.EveryLookDrawsTheOpenMenuItsOwnWay"), 0)
            << "see the second process's output";
        return;
    }
    const char* buildDir = getenv("ORVANE_BINARY_DIR");
    const std::string dir = buildDir != nullptr ? buildDir : "/tmp";
    ASSERT_TRUE(ApplyLook(nullptr, LookCommandBase));
    OpenFrame();
    struct Shot
    {
        const char* file;
        UINT look;
        bool unthemed;
        bool menuAsBase; // the look keeps the base look's menus
    } shots[] = {
        {"looks-1-base.bmp", LookCommandBase, false, true},
        {"looks-2-office-xp.bmp", LookCommandOfficeXP, false, false},
        {"looks-3-office-2003.bmp", LookCommandOffice2003, false, false},
        {"looks-4-vs-2005.bmp", LookCommandVS2005, false, false},
        {"looks-5-windows-xp.bmp", LookCommandWindowsXP, false, true},
        {"looks-6-windows-xp-unthemed.bmp", LookCommandWindowsXP, true, false},
    };
    const int hot = frame->toolBar.FindCommandIndex(ID_L_ZOOM_IN);
    const int pressed = frame->toolBar.FindCommandIndex(ID_L_ZOOM_OUT);
    ASSERT_GE(hot, 0);
    ASSERT_GE(pressed, 0);
    std::vector<DWORD> baseMenu;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        if (shot.unthemed)
            ASSERT_NO_FATAL_FAILURE(StopTheming());
        else
            PostCommand(shot.look);
        ASSERT_EQ(GetAppliedLook(), shot.look);
        frame->previewField.SetFocus();
        Idle();

        CUIPopupMenu* popup = OpenTitleByClick(frame->menuBar, 0, lastClick);
        ASSERT_TRUE(Alive(popup)) << "the File menu did not open";
        CUIPopupMenuBar* items = popup->GetItemsBar();
        MoveTo(ScreenCentre(*items, items->GetButton(items->FindCommandIndex(ID_L_OPEN))->m_rect));
        Pump(150);
        // Hot and pressed toolbar items cannot be had with the mouse in the
        // menu: the toolbar is told. The pressed item shows as while the
        // button is held and the pointer has left it (the toolbar draws a
        // hot item only while none is pressed under the pointer).
        frame->toolBar.SetHotIndex(hot);
        frame->toolBar.GetButton(pressed)->m_nStyle |= UITB_PRESSED;
        frame->toolBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(50);

        const CRect menuRect = ScreenRectOf(*popup);
        const std::vector<DWORD> menu =
            ReadPixels(nullptr, menuRect.left, menuRect.top, menuRect.Width(), menuRect.Height());
        if (shot.look == LookCommandBase)
            baseMenu = menu;
        else if (!shot.menuAsBase)
            EXPECT_NE(menu, baseMenu) << "the open menu is drawn as in the base look";
        const std::string path = dir + "/" + shot.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;

        frame->toolBar.GetButton(pressed)->m_nStyle &= ~UITB_PRESSED;
        frame->toolBar.SetHotIndex(-1);
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        MoveTo(CPoint(1200, 1000));
        Pump(100);
    }
}

} // namespace
