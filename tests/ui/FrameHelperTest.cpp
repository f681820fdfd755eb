// The frame helper's own state: where a frame is created from its stored
// placement, the torn-off bars and user-defined toolbars it keeps across a
// restart, the check items of a toolbar's "Add or Remove Buttons" menu, and
// the close that leaves full-screen mode before saving.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <climits>
#include <string>
#include <atomic>

#include "res/frame_ids.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

TEST(FramePlacement, StoredRectangleLandsOnTheNearestMonitor)
{
    // The first monitor's work area is 30 pixels shorter than the monitor, so the rows show that
    // the work area is returned and not the whole monitor.
    const std::vector<MonitorArea> monitors = {
        {CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 994)},
        {CRect(1280, 0, 2560, 1024), CRect(1280, 0, 2560, 1024)},
    };
    const CRect fallback(0, 0, 800, 600);
    struct Case
    {
        const char* what;
        // The corner alone picks the monitor. A rectangle's right edge is outside it, so x = 1280
        // belongs to the second monitor. For the damaged corner, the distance 0 - INT_MIN does not
        // fit into 32 bits, so a plain int subtraction would overflow.
        CPoint corner;
        CRect expected;
    } cases[] = {
        {"on the first", CPoint(10, 10), monitors[0].work},
        {"on the second", CPoint(1300, 500), monitors[1].work},
        {"left of both", CPoint(-400, 300), monitors[0].work},
        {"right of both", CPoint(3000, 2000), monitors[1].work},
        {"on the seam", CPoint(1280, 0), monitors[1].work},
        {"a damaged corner at the 32-bit extremes", CPoint(INT_MIN, INT_MAX), monitors[0].work},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestWorkArea(c.corner, monitors, fallback), c.expected) << c.what;
    EXPECT_EQ(NearestWorkArea(CPoint(5, 5), {}, fallback), fallback) << "no monitor information";
}

// A stored rectangle is damaged data as often as it is a place: the frame
// either takes it where its caption can be grabbed or keeps the place the
// system gives it.
TEST(FramePlacement, StoredRectangleIsTakenOnlyWhereTheCaptionCanBeReached)
{
    // The accepted rows fit these steps: cut the size to the work area, move the left and top
    // edges in to at least 0, then keep a strip 100 wide and 32 high on screen. So (1279, 993)
    // becomes (1280 - 100, 994 - 32) = (1180, 962), while a left edge of 900 stays although the
    // right edge is at 1700.
    const CRect work(0, 0, 1280, 994);
    // Stands for "not taken". No accepted row expects this rectangle, so it can serve both as the
    // starting value and as the mark of a refusal.
    const CRect kept(-1, -1, -1, -1);
    struct Case
    {
        const char* what;
        CRect stored;
        // A maximised frame gets the work area whatever its rectangle holds, even a damaged one.
        // For the others an empty, negative or non-overlapping rectangle is refused; one that
        // starts at x = 1280 merely touches the area and does not overlap it.
        BOOL maximized;
        CRect expected; // kept: not taken
    } cases[] = {
        {"inside", CRect(200, 150, 900, 650), FALSE, CRect(200, 150, 900, 650)},
        {"overlapping the left edge", CRect(-300, 100, 400, 600), FALSE, CRect(0, 100, 700, 600)},
        {"overlapping the top left corner", CRect(-50, -40, 550, 460), FALSE, CRect(0, 0, 600, 500)},
        {"past the right edge, caption reachable", CRect(900, 100, 1700, 700), FALSE, CRect(900, 100, 1700, 700)},
        {"one corner pixel on screen", CRect(1279, 993, 2279, 1793), FALSE, CRect(1180, 962, 2180, 1762)},
        {"only the bottom edge on screen", CRect(300, -590, 900, 10), FALSE, CRect(300, 0, 900, 600)},
        {"larger than the work area", CRect(-100, -50, 3000, 2000), FALSE, work},
        {"wider than the work area", CRect(200, 100, 2000, 600), FALSE, CRect(0, 100, 1280, 600)},
        {"far off: 32767, -32768", CRect(32767, -32768, 33727, -32000), FALSE, kept},
        {"far off, inside 16 bits", CRect(30000, -30000, 30800, -29400), FALSE, kept},
        {"minimised position", CRect(-32000, -32000, -31840, -31973), FALSE, kept},
        {"no overlap", CRect(2000, 1500, 2600, 1900), FALSE, kept},
        {"touching only", CRect(1280, 100, 1600, 300), FALSE, kept},
        {"zero size", CRect(300, 200, 300, 200), FALSE, kept},
        {"negative size", CRect(900, 700, 100, 100), FALSE, kept},
        {"zero size far off", CRect(32767, -32768, 32767, -32768), FALSE, kept},
        {"32-bit extremes", CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), FALSE, kept},
        {"maximised", CRect(200, 150, 900, 650), TRUE, work},
        {"maximised off screen", CRect(2000, 1500, 2600, 1900), TRUE, work},
        {"maximised with a damaged rectangle", CRect(32767, -32768, 0, 0), TRUE, work},
    };
    for (const Case& c : cases) {
        // Starting from the marker shows that a refused rectangle leaves the output as it was.
        CRect placed = kept;
        const BOOL taken = PlaceSavedFrameRect(c.stored, c.maximized, work, placed);
        // Whether the rectangle is taken follows from the expected one, so the table needs no
        // column for it.
        EXPECT_EQ(taken, c.expected != kept) << c.what;
        EXPECT_EQ(placed, c.expected) << c.what;
    }
}

// The frame closed on a second monitor that has gone since: the work area
// is the nearest present monitor's, and the rectangle is taken only where
// it reaches that monitor.
TEST(FramePlacement, SecondMonitorGoneSinceTheClose)
{
    const std::vector<MonitorArea> now = {{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 994)}};
    const CRect fallback(0, 0, 800, 600);
    struct Case
    {
        const char* what;
        CRect stored;
        BOOL maximized;
        // The result has a column of its own here, because the refused row's empty rectangle is
        // not compared.
        BOOL taken;
        CRect expected;
    } cases[] = {
        {"wholly on the old monitor", CRect(1400, 100, 2200, 700), FALSE, FALSE, CRect()},
        {"maximised on the old monitor", CRect(1400, 100, 2200, 700), TRUE, TRUE, now[0].work},
        {"across the seam", CRect(1250, 100, 2050, 700), FALSE, TRUE, CRect(1180, 100, 1980, 700)},
    };
    for (const Case& c : cases) {
        CRect placed;
        // The stored top-left corner picks the work area first, and the rectangle is then tested
        // against it. The corner (1400, 100) finds the one monitor left, but a rectangle from x =
        // 1400 does not reach an area ending at 1280 and is refused. The one from 1250 overlaps it
        // and moves to 1280 - 100 = 1180.
        EXPECT_EQ(PlaceSavedFrameRect(c.stored, c.maximized, NearestWorkArea(c.stored.TopLeft(), now, fallback),
                                      placed),
                  c.taken)
            << c.what;
        if (c.taken)
            EXPECT_EQ(placed, c.expected) << c.what;
    }
}

// What a floating frame does with the rectangle it is created at: it never
// falls back to another place, it comes onto the work area.
TEST(FramePlacement, FloatingRectangleIsBroughtOntoTheWorkArea)
{
    // The work area starts at y = 30, so a rectangle above it must land at 30 and not at 0: one
    // from -200 to 50 keeps its height of 250 and ends at 280.
    const CRect work(0, 30, 1280, 1024);
    struct Case
    {
        const char* what;
        // A rectangle that overlaps the area needs just the 100 x 32 strip inside, so a corner at
        // (1270, 1020) moves to (1180, 992). One wholly outside is brought in completely: 200 wide
        // from x = 3000, it lands at 1280 - 200 = 1080. Negative sizes become zero, and sizes
        // beyond the area are cut to it.
        CRect rect;
        CRect expected;
    } cases[] = {
        {"inside", CRect(100, 100, 300, 400), CRect(100, 100, 300, 400)},
        {"above the top", CRect(100, -200, 300, 50), CRect(100, 30, 300, 280)},
        {"left of the screen", CRect(-900, 100, -700, 400), CRect(0, 100, 200, 400)},
        {"wholly past the right edge", CRect(3000, 100, 3200, 400), CRect(1080, 100, 1280, 400)},
        {"wholly below", CRect(100, 5000, 300, 5300), CRect(100, 724, 300, 1024)},
        {"a corner on screen", CRect(1270, 1020, 1470, 1320), CRect(1180, 992, 1380, 1292)},
        {"narrower than the band, past the edge", CRect(1270, 100, 1310, 400), CRect(1180, 100, 1220, 400)},
        {"larger than the work area", CRect(-50, -50, 5000, 5000), work},
        {"zero size far off", CRect(32767, -32768, 32767, -32768), CRect(1180, 30, 1180, 30)},
        {"negative size", CRect(400, 300, 100, 100), CRect(400, 300, 400, 300)},
        {"32-bit extremes", CRect(INT_MIN, INT_MAX, INT_MAX, INT_MIN), CRect(0, 992, 1280, 992)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectOnWorkArea(c.rect, work), c.expected) << c.what;
}

// A request to start minimised or maximised wins over the stored state. Other requests, including
// SW_HIDE and the unknown 42, give way to a stored normal or maximised state, and a stored value
// that is neither gives a normal window.
TEST(FramePlacement, StartUpShowCommand)
{
    struct Case
    {
        int requested, stored, expected;
    } cases[] = {
        {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWDEFAULT, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {SW_HIDE, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWNOACTIVATE, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {SW_SHOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWNA, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {SW_RESTORE, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED},
        {SW_SHOWMAXIMIZED, SW_SHOWNORMAL, SW_SHOWMAXIMIZED},
        {SW_MINIMIZE, SW_SHOWNORMAL, SW_MINIMIZE},
        {SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE},
        {42, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        // A stored value no close writes: the frame starts as a normal window.
        {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWNORMAL},
        {SW_SHOWNORMAL, SW_HIDE, SW_SHOWNORMAL},
        {SW_SHOWNORMAL, SW_FORCEMINIMIZE, SW_SHOWNORMAL},
        {SW_SHOWNORMAL, -7, SW_SHOWNORMAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartupShowCommand(c.requested, c.stored), c.expected) << "asked " << c.requested;
}

// The texts of the information box the current thread shows next: a helper
// thread (a Win32 one: it calls the window functions) reads and closes it.
class MessageBoxReader
{
public:
    // The reader must be made before the call that shows the box, as that call blocks until the
    // box is closed. The thread starts in the constructor's body, when the process id, the text
    // and both flags it uses already have their values.
    MessageBoxReader() : m_process(::GetCurrentProcessId())
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    // Ends the thread before the object it points to goes away. After an earlier call of Text the
    // handle is null and this does nothing more.
    ~MessageBoxReader() { Text(); }
    std::string Text()
    {
        if (m_thread != nullptr) {
            // Setting the flag first ends the search within one polling step if no box appeared;
            // the text is then empty. The text is returned after the wait because the thread may
            // still be writing it until then.
            m_stop = true;
            ::WaitForSingleObject(m_thread, kHangMs);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_text;
    }

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM data)
    {
        char className[32] = {}, text[256] = {};
        ::GetClassNameA(child, className, sizeof(className));
        // Taking only Static children keeps the OK button's caption out of the message. Texts of
        // several such children are joined in the order they are found.
        if (lstrcmpiA(className, "Static") == 0 && ::GetWindowTextA(child, text, sizeof(text)) > 0)
            *reinterpret_cast<std::string*>(data) += text;
        // TRUE carries the enumeration on to the next child.
        return TRUE;
    }
    static BOOL CALLBACK FindBox(HWND wnd, LPARAM data)
    {
        MessageBoxReader* self = reinterpret_cast<MessageBoxReader*>(data);
        DWORD process = 0;
        ::GetWindowThreadProcessId(wnd, &process);
        char className[16] = {};
        ::GetClassNameA(wnd, className, sizeof(className));
        // "#32770" is the window class of Windows dialogs, message boxes included. The process
        // check leaves other programs' dialogs alone, and the visibility check skips a box that is
        // not shown yet, which a later poll will find.
        if (process != self->m_process || strcmp(className, "#32770") != 0 || !::IsWindowVisible(wnd))
            return TRUE;
        ::EnumChildWindows(wnd, CollectText, (LPARAM)&self->m_text);
        ::PostMessageA(wnd, WM_COMMAND, IDOK, 0);
        // Set after the text has been collected and OK posted, this ends the polling loop.
        self->m_found = true;
        // FALSE stops the enumeration at the first box, so the text of one box is read.
        return FALSE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        MessageBoxReader* self = static_cast<MessageBoxReader*>(param);
        // Looks for the box about every 20 ms until it is found, the owner asks to stop or kHangMs
        // has passed. The signed difference stays right when the tick count wraps round to zero:
        // with an end of 5 and a count of 0xFFFFFFF0 it is -21, still before the end.
        for (const DWORD end = ::GetTickCount() + kHangMs;
             !self->m_found && !self->m_stop && (int)(::GetTickCount() - end) < 0; ::Sleep(20))
            ::EnumWindows(FindBox, (LPARAM)self);
        return 0;
    }

    DWORD m_process;
    // A plain string, as it is read after the wait for the thread. The two flags are atomic
    // because both threads can use them while the search runs.
    std::string m_text;
    std::atomic<bool> m_found{false};
    std::atomic<bool> m_stop{false};
    HANDLE m_thread = nullptr;
};

class FrameHelperTest : public RegistryFixture
{
protected:
    FrameHelperTest() : RegistryFixture("OrvaneFrameHelperTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // Without an animation a popup does not need time to unfold before the tests click its
        // entries.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        // This name has to match the one RawBase appends, or the raw reads and writes would look
        // in a different key from the workspace.
        workspace.SetRegistryBase("Browser");
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the frame is closed before the base fixture cleans
        // up.
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }
    // The key for reading and writing values directly, so that the tests check what is stored
    // without going through the workspace.
    std::string RawBase() const { return Base() + "\\Browser"; }

    // A bar of the frame holding the commands, as a torn-off menu or a user
    // toolbar would be.
    static void AddItems(CUIToolBar* bar, std::initializer_list<UINT> ids)
    {
        for (UINT id : ids) {
            // An id of 0 stands for a separator. ItemIds gives 0 back for one, so a list passed in
            // here can be compared directly with the list read out.
            if (id == 0) {
                bar->InsertSeparator();
                continue;
            }
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, "Item");
            item->m_showText = TRUE;
            bar->InsertButton(item);
        }
    }
    static std::vector<UINT> ItemIds(CUIToolBar* bar)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < bar->GetButtonCount(); i++)
            ids.push_back(bar->GetButton(i)->IsSeparator() ? 0 : bar->GetButton(i)->m_nID);
        return ids;
    }
    static std::string TextOf(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        // Copied into a std::string, because the local CString is gone when the function returns.
        return (LPCSTR)text;
    }

    CUIWorkspace workspace;
    CMenuTestFrame* frame = nullptr;
};

TEST_F(FrameHelperTest, CreationFollowsTheStoredPlacement)
{
    CWinApp* app = AfxGetApp();
    struct Case
    {
        const char* what;
        bool store;
        CRect stored;
        int storedShow;
        int requested;
        // With a null instance the stored placement is expected to be ignored: both the rectangle
        // and the requested show command stay as they were.
        HINSTANCE instance;
        CRect expected;
        int expectedShow;
    } cases[] = {
        {"nothing stored", false, CRect(), 0, SW_SHOWNORMAL, ::GetModuleHandleA(nullptr), CRect(100, 100, 500, 400),
         SW_SHOWNORMAL},
        {"stored normal", true, CRect(300, 200, 900, 700), SW_SHOWNORMAL, SW_SHOWDEFAULT,
         ::GetModuleHandleA(nullptr), CRect(300, 200, 900, 700), SW_SHOWNORMAL},
        {"stored partly off screen", true, CRect(-200, -100, 400, 300), SW_SHOWNORMAL, SW_SHOWNORMAL,
         ::GetModuleHandleA(nullptr), CRect(0, 0, 600, 400), SW_SHOWNORMAL},
        {"stored minimised", true, CRect(300, 200, 900, 700), SW_SHOWMINIMIZED, SW_SHOWNORMAL,
         ::GetModuleHandleA(nullptr), CRect(300, 200, 900, 700), SW_SHOWNORMAL},
        {"stored far off every screen", true, CRect(32767, -32768, 33727, -32000), SW_SHOWNORMAL, SW_SHOWNORMAL,
         ::GetModuleHandleA(nullptr), CRect(100, 100, 500, 400), SW_SHOWNORMAL},
        {"stored maximised, asked minimised", true, CRect(300, 200, 900, 700), SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED,
         ::GetModuleHandleA(nullptr), CRect(), SW_SHOWMINIMIZED},
        {"no instance handle", true, CRect(300, 200, 900, 700), SW_SHOWMAXIMIZED, SW_SHOWNORMAL, nullptr,
         CRect(100, 100, 500, 400), SW_SHOWNORMAL},
    };
    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Row 5, the one asked to start minimised with a maximised state stored, expects the work area
    // of the machine running the test, which is known only now. The index must be changed if a row
    // is added before it.
    cases[5].expected = work;
    // The show command belongs to the application object that the tests share, so it is put back
    // at the end.
    const int savedShow = app->m_nCmdShow;
    for (const Case& c : cases) {
        // Clearing the key keeps one case's placement from reaching the next.
        DeleteTree(RawBase());
        if (c.store)
            ASSERT_TRUE(workspace.SaveWindowPlacement(c.stored, 0, c.storedShow));
        CREATESTRUCTA cs = {};
        cs.hInstance = c.instance;
        // The structure holds a position and a size, so these values mean the rectangle (100, 100,
        // 500, 400) that the rows without a usable placement expect.
        cs.x = 100;
        cs.y = 100;
        cs.cx = 400;
        cs.cy = 300;
        app->m_nCmdShow = c.requested;
        // Changes its argument in place and may change the application's show command too, so both
        // are checked. The stored (-200, -100, 400, 300), for example, must come back at (0, 0)
        // with its size of 600 x 400.
        frame->Helper().ApplySavedPlacement(cs);
        EXPECT_EQ(CRect(CPoint(cs.x, cs.y), CSize(cs.cx, cs.cy)), c.expected) << c.what;
        EXPECT_EQ(app->m_nCmdShow, c.expectedShow) << c.what << ": start-up show command";
    }
    app->m_nCmdShow = savedShow;
}

TEST_F(FrameHelperTest, TornOffBarsComeBackWithoutTheHiddenOne)
{
    CFrameHelper& helper = frame->Helper();
    struct Bar
    {
        UINT id;
        const char* name;
        bool visible;
        // The 0 in the Zoom bar is a separator, which has to survive the save and the reload as
        // well.
        std::initializer_list<UINT> items;
    } bars[] = {
        {0xF100, "File", true, {ID_T_NEW, ID_T_OPEN}},
        {0xF101, "Edit", false, {ID_T_UNDO}},
        {0xF102, "Zoom", true, {ID_T_ZOOM_IN, 0, ID_T_ZOOM_OUT}},
    };
    for (const Bar& b : bars) {
        CUIToolBar* bar = new CUIToolBar;
        ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, b.id));
        bar->SetWindowText(b.name);
        AddItems(bar, b.items);
        helper.AddTearOffBar(bar);
    }
    // An earlier save had all three; the one hidden since is dropped.
    helper.SaveTearOffBars(FALSE);
    // The third key must exist now, or finding it gone after the second save would prove nothing.
    ASSERT_TRUE(KeyExists(RawBase() + "\\ControlBars-TearOff-2"));
    for (size_t i = 0; i < 3; i++)
        if (!bars[i].visible)
            helper.tearOffBars[i]->ShowWindow(SW_HIDE);
    // With the hidden bar left out the keys are numbered without a gap, so Zoom moves from key 2
    // to key 1.
    helper.SaveTearOffBars(FALSE);

    struct Key
    {
        int number;
        DWORD id;
        const char* name;
    } keys[] = {{0, 0xF100, "File"}, {1, 0xF102, "Zoom"}};
    for (const Key& k : keys) {
        const std::string key = RawBase() + "\\ControlBars-TearOff-" + std::to_string(k.number);
        RawValue id = ReadRaw(key, "ID"), name = ReadRaw(key, "Name"), state = ReadRaw(key, "State");
        ASSERT_TRUE(id.found && name.found && state.found) << key;
        EXPECT_EQ(id.type, (DWORD)REG_DWORD);
        // The registry stores a DWORD with its lowest byte first: 0xF102 is kept as the bytes 02
        // F1 00 00.
        EXPECT_EQ(id.bytes, (Bytes{(BYTE)k.id, (BYTE)(k.id >> 8), 0, 0})) << key;
        EXPECT_EQ(name.type, (DWORD)REG_SZ);
        EXPECT_STREQ((const char*)name.bytes.data(), k.name) << key;
        EXPECT_EQ(state.type, (DWORD)REG_BINARY);
        // A bar's items are kept under a different key from its id and name, but with the same
        // number.
        EXPECT_TRUE(ReadRaw(RawBase() + "\\ControlBars-TearOffORToolBar-" + std::to_string(k.number), "Buttons").found)
            << "bar " << k.number << " did not save its own items";
    }
    EXPECT_FALSE(KeyExists(RawBase() + "\\ControlBars-TearOff-2")) << "the hidden bar's key or the earlier third one was kept";

    helper.LoadTearOffBars();
    // The test itself removed none of the three bars made above, so a count of two also shows that
    // they do not stay in the list beside the loaded ones.
    ASSERT_EQ(helper.tearOffBars.size(), 2u) << "restored bars";
    const std::vector<std::vector<UINT>> items = {{ID_T_NEW, ID_T_OPEN}, {ID_T_ZOOM_IN, 0, ID_T_ZOOM_OUT}};
    for (size_t i = 0; i < 2; i++) {
        CUIToolBar* bar = helper.tearOffBars[i];
        ASSERT_TRUE(::IsWindow(bar->GetSafeHwnd())) << "bar " << i << " has no window";
        EXPECT_EQ((DWORD)bar->GetDlgCtrlID(), keys[i].id) << "bar " << i;
        EXPECT_EQ(TextOf(bar), keys[i].name) << "bar " << i;
        EXPECT_EQ(ItemIds(bar), items[i]) << "bar " << i << " items";
        // A docked bar has a dock bar as its direct parent, so the check goes up to the top-level
        // frame.
        EXPECT_EQ(bar->GetParent()->GetTopLevelFrame(), frame) << "bar " << i << " is not in the frame";
    }
}

TEST_F(FrameHelperTest, UserToolbarsInTheirRange)
{
    CFrameHelper& helper = frame->Helper();
    // Both ends belong to the range, which leaves room for two toolbars and makes the third
    // request fail.
    helper.firstUserToolbarId = 0xE900;
    helper.lastUserToolbarId = 0xE901;
    CUIToolBar* first = helper.CreateUserToolbar("Mine");
    CUIToolBar* second = helper.CreateUserToolbar("Other");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case
    {
        CUIToolBar* bar;
        int id;
        const char* name;
    } cases[] = {{first, 0xE900, "Mine"}, {second, 0xE901, "Other"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.bar->GetDlgCtrlID(), c.id);
        EXPECT_EQ(TextOf(c.bar), c.name);
        EXPECT_TRUE(c.bar->IsFloating()) << c.name << " was not floated";
        EXPECT_TRUE(helper.IsUserToolbar(c.bar));
        const DWORD added = CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;
        // The style is masked and compared with the whole set, so one missing flag out of the
        // three is enough to fail.
        EXPECT_EQ(c.bar->GetBarStyle() & added, added) << c.name;
    }
    EXPECT_FALSE(helper.IsUserToolbar(&frame->toolBar));

    std::string message;
    {
        // CreateUserToolbar does not return until its message box is closed, so the thread that
        // closes it has to be running beforehand.
        MessageBoxReader reader;
        EXPECT_EQ(helper.CreateUserToolbar("Third"), nullptr) << "a third toolbar in a range of two";
        message = reader.Text();
    }
    CString expected;
    // The number in the message is the size of the range: 0xE901 - 0xE900 + 1 = 2.
    expected.Format(IDS_UI_TOO_MANY_USER_TOOLBARS, 2);
    EXPECT_EQ(message, (LPCSTR)expected);

    AddItems(first, {ID_T_CUT, 0, ID_T_COPY});
    AddItems(second, {ID_T_PASTE});
    // Both toolbars are saved before one is deleted. If the deletion left the saved data behind,
    // the second toolbar would come back at the load below.
    helper.SaveUserToolbars(FALSE);
    ASSERT_TRUE(helper.DeleteUserToolbar(second));
    EXPECT_FALSE(helper.DeleteUserToolbar(&frame->toolBar)) << "deleted a bar that is not a user toolbar";
    EXPECT_EQ(helper.userToolbars.size(), 1u);

    // A restart: the bars are made again from what was saved; the deleted
    // one is gone for good.
    for (CUIToolBar* bar : helper.userToolbars) {
        // Destroying the window does not free the toolbar object here, so it is deleted
        // separately.
        bar->DestroyWindow();
        delete bar;
    }
    // The list still holds pointers to the deleted bars and must be emptied before the load uses
    // it.
    helper.userToolbars.clear();
    helper.LoadUserToolbars();
    ASSERT_EQ(helper.userToolbars.size(), 1u) << "user toolbars after the restart";
    EXPECT_EQ(helper.userToolbars[0]->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(ItemIds(helper.userToolbars[0]), (std::vector<UINT>{ID_T_CUT, 0, ID_T_COPY}));
}

TEST(FreeUserToolbarId, SmallestUnusedIdOfTheRange)
{
    // No toolbar is in use, so a valid range gives its first id. That an id in use is skipped
    // shows in the test above, where the second toolbar gets 0xE901.
    std::vector<CUIToolBar*> none;
    struct Case
    {
        int first, last;
        // 0 means that no id is free. The table expects it when either end of the range is -1,
        // while a range of one id, 7 to 7, gives 7.
        UINT expected;
    } cases[] = {{-1, -1, 0}, {-1, 5, 0}, {100, -1, 0}, {100, 102, 100}, {7, 7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(CFrameHelper::FindFreeUserToolbarId(c.first, c.last, none), c.expected) << c.first << ".." << c.last;
}

TEST_F(FrameHelperTest, AddRemoveEntriesShowHideAndResetTheirBar)
{
    CUIToolBar& bar = frame->toolBar;
    bar.RemoveAllButtons();
    AddItems(&bar, {ID_T_NEW, ID_T_OPEN, 0, ID_T_SAVE});
    // The entries refer to a button by its index, so the bar they act on has to be set before an
    // entry is bound.
    CUICustomizeMenuButton::SetTargetToolbar(&bar);

    CUICustomizeMenuButton open(ID_T_OPEN, nullptr, -1, "Open");
    // Index 1 is Open: the bar holds New, Open, a separator and Save at 0 to 3.
    open.BindToToolbarButton(1, TRUE, FALSE);
    EXPECT_TRUE(open.IsChecked()) << "a shown item starts unchecked";
    struct Step
    {
        // The separator behind Open follows it: hidden together with the button, and shown again
        // with it.
        BOOL openVisible, separatorVisible;
    } steps[] = {{FALSE, FALSE}, {TRUE, TRUE}};
    for (const Step& s : steps) {
        // Choosing the entry toggles the button, so the same call hides it in the first step and
        // shows it in the second.
        EXPECT_TRUE(open.HandleMenuChoice());
        EXPECT_EQ(bar.GetButton(1)->IsVisible(), s.openVisible);
        EXPECT_EQ(bar.GetButton(2)->IsVisible(), s.separatorVisible) << "the group's separator did not follow";
        EXPECT_EQ(open.IsChecked(), s.openVisible);
        EXPECT_EQ((open.m_nStyle & UITB_CHECKED) != 0, s.openVisible != FALSE) << "check mark";
    }

    CUICustomizeMenuButton reset(0, nullptr, -1, "Reset");
    reset.BindToToolbarButton(CUICustomizeMenuButton::kResetToolbarIndex, FALSE, FALSE);
    EXPECT_FALSE(reset.IsChecked());
    EXPECT_TRUE(reset.IsEnabledEntry());
    reset.HandleMenuChoice();
    MSG msg;
    // The request is posted, not sent, so it is still in the bar's queue. The filter takes just
    // this message, and removing it keeps the prompt from opening during the clean-up.
    EXPECT_TRUE(::PeekMessageA(&msg, bar.GetSafeHwnd(), GetToolbarMessage(UITBM_RESETPROMPT),
                               GetToolbarMessage(UITBM_RESETPROMPT), PM_REMOVE))
        << "the reset entry did not ask the bar for its reset prompt";
}

// The item of an open popup whose text contains the string, or null.
CUIToolbarMenuButton* FindEntry(CUIPopupMenu* popup, UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    // A null popup skips the loop and gives null, so callers need to check just the result.
    for (int i = 0; popup != nullptr && i < popup->GetItemCount(); i++) {
        CUIToolbarMenuButton* entry = dynamic_cast<CUIToolbarMenuButton*>(popup->GetItem(i));
        // The text is searched for the string and not compared as a whole, so an entry with more
        // text around it is still found.
        if (entry != nullptr && entry->m_strText.Find(text) >= 0)
            return entry;
    }
    return nullptr;
}

TEST_F(FrameHelperTest, AddRemoveMenuListsTheBarsButtonsWhenItOpens)
{
    CUIToolBar& bar = frame->toolBar;
    // What the bar had when it was reset: Print has gone from it since.
    for (UINT id : {(UINT)ID_T_NEW, (UINT)ID_T_OPEN, (UINT)ID_T_SAVE, (UINT)ID_T_PRINT})
        bar.GetResetItems().AddTail(new CUIToolbarButton(id, -1, id == ID_T_PRINT ? "Print" : "Reset item"));

    // The user opens the options popup, its "Add or Remove Buttons" entry
    // and the entry of the bar.
    CUIPopupMenu* optionsPopup = OpenOptionsPopup(*frame);
    ASSERT_NE(optionsPopup, nullptr) << "the options popup did not open";
    CUIToolbarMenuButton* addRemove = FindEntry(optionsPopup, IDS_UI_ADD_REMOVE_BUTTONS);
    ASSERT_NE(addRemove, nullptr) << "no Add or Remove Buttons entry";
    ASSERT_TRUE(addRemove->OpenPopupMenu());
    // The popup gets time to handle its messages before its entries are read.
    Pump(50);
    CUIPopupMenu* barList = addRemove->GetPopup();
    ASSERT_NE(barList, nullptr);
    ASSERT_GE(barList->GetItemCount(), 1);
    CUIToolbarMenuButton* barEntry = dynamic_cast<CUIToolbarMenuButton*>(barList->GetItem(0));
    ASSERT_NE(barEntry, nullptr);
    EXPECT_STREQ(barEntry->m_strText, "Standard");
    EXPECT_FALSE(CFrameHelper::IsAddRemoveSubmenu(barList)) << "the list of bars is not a bar's menu";
    ASSERT_TRUE(barEntry->OpenPopupMenu());
    Pump(50);
    CUIPopupMenu* buttons = barEntry->GetPopup();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(CFrameHelper::IsAddRemoveSubmenu(buttons));

    CString reset;
    reset.LoadString(IDS_UI_RESET_TOOLBAR);
    struct Entry
    {
        UINT id;
        const char* text;
        bool checked;
        int index;   // bound item; -2 for the separator
    } expected[] = {
        {ID_T_NEW, "New", true, 0},     {ID_T_OPEN, "Open", true, 1}, {ID_T_SAVE, "Save", true, 2},
        {ID_T_PRINT, "Print", false, 3}, {0, "", false, -2},           {0, reset, false, 17016},
    };
    // The loop below reads six entries by index, so the test must stop here if the count differs.
    ASSERT_EQ(buttons->GetItemCount(), 6) << "entries of the bar's menu";
    for (int i = 0; i < 6; i++) {
        const Entry& e = expected[i];
        CUIToolbarButton* item = buttons->GetItem(i);
        if (e.index == -2) {
            EXPECT_TRUE(item->IsSeparator()) << "entry " << i;
            // A separator is no check item and would fail the cast below.
            continue;
        }
        CUICustomizeMenuButton* check = dynamic_cast<CUICustomizeMenuButton*>(item);
        ASSERT_NE(check, nullptr) << "entry " << i << " is not a check item";
        EXPECT_EQ(check->m_nID, e.id) << "entry " << i;
        EXPECT_STREQ(check->m_strText, e.text) << "entry " << i;
        // The double negation turns the BOOL into a bool, so that any non-zero value equals true.
        EXPECT_EQ(!!check->IsChecked(), e.checked) << "entry " << i;
        EXPECT_EQ(check->GetBoundIndex(), e.index) << "entry " << i;
    }

    // Clicking "Open" there takes it off the bar and leaves the menu open;
    // clicking "Print" puts it back at its place.
    CUICustomizeMenuButton* open = dynamic_cast<CUICustomizeMenuButton*>(buttons->GetItem(1));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->HasArrow()) << "a check entry shows a sub-menu arrow";
    EXPECT_FALSE(dynamic_cast<CUIToolbarMenuButton*>(buttons->GetItem(5))->HasArrow()) << "reset shows an arrow";
    Click(ScreenCentre(*buttons->GetItemsBar(), open->m_rect));
    Pump(100);
    EXPECT_FALSE(bar.GetButton(1)->IsVisible()) << "Open is still shown";
    // The entry carries the id of the button it stands for, so a click could also have run that
    // command. The frame records the commands it receives, and none may have arrived.
    EXPECT_TRUE(frame->commands.empty()) << "the entry ran its command";
    // The menu must still exist before its entries are used again; the pointers would dangle if it
    // had closed.
    ASSERT_TRUE(Alive(buttons)) << "the menu closed after a check entry was chosen";
    EXPECT_FALSE(open->IsChecked());
    CUICustomizeMenuButton* print = dynamic_cast<CUICustomizeMenuButton*>(buttons->GetItem(3));
    ASSERT_NE(print, nullptr);
    Click(ScreenCentre(*buttons->GetItemsBar(), print->m_rect));
    Pump(100);
    // Open was hidden and not removed, so it still takes up index 1. Print therefore comes back at
    // index 3, behind New, Open and Save.
    EXPECT_EQ(bar.GetItemId(3), (UINT)ID_T_PRINT) << "Print was not put back at its place";
    EXPECT_TRUE(frame->commands.empty()) << "the entry ran its command";
}

TEST_F(FrameHelperTest, CloseLeavesFullScreenThenSaves)
{
    CFrameHelper& helper = frame->Helper();
    CUIFullScreenMode& mode = *helper.fullScreen;
    const RECT saved = {70, 80, 570, 480};
    // The full-screen state is set by hand, without entering the mode, so that the size to return
    // to is known: 500 x 400.
    mode.savedWindowRect = saved;
    mode.fullScreenRect = {0, 0, 1280, 1024};
    mode.commandId = 32901;
    mode.active = TRUE;
    mode.stateName = "Browser";
    // The window really gets the full-screen size, so a save made before leaving the mode would
    // store 1280 x 1024.
    frame->SetWindowPos(nullptr, 0, 0, 1280, 1024, SWP_NOZORDER);
    Pump(30);

    helper.SaveStateOnClose();
    EXPECT_FALSE(mode.IsActive()) << "full-screen mode survived the close";
    RawValue rect = ReadRaw(RawBase() + "\\WindowPlacement", "MainWindowRect");
    ASSERT_TRUE(rect.found) << "the close saved no placement";
    CRect stored;
    // The size is checked first, as the copy below reads a whole RECT from the stored bytes.
    ASSERT_EQ(rect.bytes.size(), sizeof(RECT));
    memcpy(&stored, rect.bytes.data(), sizeof(RECT));
    // Only the size is compared, which is enough to tell 500 x 400 from 1280 x 1024; the position
    // is left open.
    EXPECT_EQ(stored.Size(), CRect(saved).Size()) << "the full-screen size was saved";
    EXPECT_TRUE(ReadRaw(RawBase() + "\\ORLibVersion", "Major").found) << "the close saved no state";
}

TEST_F(FrameHelperTest, LargeIconsOptionIsReadFromTheWorkspaceBase)
{
    EXPECT_FALSE(CFrameHelper::LoadLargeIconsOption()) << "no option stored";
    // The bytes are the DWORD 1, lowest byte first.
    ASSERT_TRUE(WriteRaw(RawBase() + "\\ORToolbarParameters", "LargeIcons", REG_DWORD, {1, 0, 0, 0}));
    EXPECT_TRUE(CFrameHelper::LoadLargeIconsOption());
    // Loading the option also applies it to the toolbars' common setting, besides returning it.
    EXPECT_TRUE(CUIToolBar::IsLargeIcons());
    // The setting is static and would otherwise carry large icons over into later tests.
    CUIToolBar::SetLargeIcons(FALSE);
}

} // namespace
