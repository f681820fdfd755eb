// Key presses that come faster than the browser window can follow them (an
// arrow key held down, keys typed ahead): the selection goes through every
// step, and the Preview pane and the status bar show only where it ends, not
// every file on the way. A single key or click is still shown at once.
#include "tests/app/BrowserWndTestSupport.h"

using namespace uitest;
using namespace browsertest;

namespace {

const int kFiles = 240;
const DWORD kDeadline = 30000;

class BrowserKeyRunTest : public BrowserWndFixture
{
protected:
    BrowserKeyRunTest() : BrowserWndFixture("BrowserKeyRunTest") {}

    void SetUp() override
    {
        BrowserWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        CBrowserWnd::SetHost(&recorder);
        folder = Folder("run");
        // Each picture one pixel wider than the one before, so that the
        // status bar's "WxHx24 bmp" names the file it describes.
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(MakeSolid(PathOf(i), i + 1, 4, RGB(40, 80, 120)));
        ASSERT_TRUE(ShowAndWait(folder));
        // One item a row: Down moves the selection by one file.
        browser.SendMessage(WM_COMMAND, 32923);
        ASSERT_EQ(CBrowserListCtrl::kModeDetails, List().GetViewMode());
        for (int i : {0, 5, 100})
            ASSERT_EQ(i, RowOf(PathOf(i))) << "the list is in name order";
    }

    CBrowserListCtrl& List() { return browser.GetList(); }
    std::string PathOf(int i)
    {
        char name[32];
        snprintf(name, sizeof name, "\\f%03d.bmp", i);
        return folder + name;
    }
    static std::string ImageText(int i) { return std::to_string(i + 1) + "x4x24 bmp"; }
    bool Shows(int i)
    {
        return !recorder.previews.empty() && recorder.previews.back() == PathOf(i) && recorder.status[3] == ImageText(i);
    }
    // Pumps until every key sent has been taken from the queue and handled.
    static bool KeysHandled()
    {
        return PumpUntil([] { return (HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) & (QS_KEY | QS_MOUSEBUTTON)) == 0; },
                         kDeadline);
    }
    // Clicks the first file and waits until the panes show it.
    void StartOnFirstFile()
    {
        List().EnsureVisible(0, FALSE);
        ASSERT_TRUE(PumpUntilPostedHandled(browser.m_hWnd));
        Click(RowCentreOnScreen(0));
        ASSERT_TRUE(PumpUntil([&] { return Shows(0); }, kDeadline)) << "the clicked file was never shown";
        ASSERT_EQ(0, List().GetNextItem(-1, LVNI_FOCUSED));
        ASSERT_EQ(List().m_hWnd, ::GetFocus());
    }
    int Focused() { return List().GetNextItem(-1, LVNI_FOCUSED); }

    CRecordingHost recorder;
    std::string folder;
};

// A run of key presses sent in one go, as a held key's repeats pile up in
// the queue while the window is busy: the selection ends where the keys
// take it, visible and with the keyboard focus, and the panes follow once.
TEST_F(BrowserKeyRunTest, AKeyRunMovesTheSelectionAllTheWayAndThePanesFollowOnce)
{
    const struct
    {
        const char* what;
        WORD modifier;
        int presses;
        int focus;     // where the focus ends
        int selected;  // how many items are selected then
        int shown;     // the file the panes show then
        size_t loads;  // at most so many previews asked on the way
    } cases[] = {
        {"100 Down presses", 0, 100, 100, 1, 100, 2},
        {"Shift with 5 Down presses extends the selection", VK_SHIFT, 5, 5, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartOnFirstFile();
        if (HasFatalFailure())
            return;
        const size_t before = recorder.previews.size();
        std::vector<INPUT> keys;
        for (int i = 0; i < c.presses; ++i) {
            keys.push_back(KeyInput(VK_DOWN, TRUE));
            keys.push_back(KeyInput(VK_DOWN, FALSE));
        }
        SendWithModifier(c.modifier, keys);
        ASSERT_TRUE(KeysHandled()) << "the keys were never handled";
        ASSERT_TRUE(PumpUntil([&] { return Shows(c.shown); }, kDeadline))
            << "the panes never showed file " << c.shown << ": " << recorder.status[3];
        // Whatever was still to follow the keys (a settling wait) has come.
        ASSERT_TRUE(PumpUntilTimersDue(1000));
        ASSERT_TRUE(PumpUntilPostedHandled(browser.m_hWnd));

        EXPECT_EQ(c.focus, Focused());
        EXPECT_EQ(c.selected, (int)List().GetSelectedCount());
        EXPECT_TRUE(List().GetItemState(c.focus, LVIS_SELECTED) & LVIS_SELECTED);
        EXPECT_EQ(List().m_hWnd, ::GetFocus()) << "the list lost the keyboard";
        EXPECT_TRUE(::IsWindowVisible(List().m_hWnd)) << "the list stayed out of sight";
        CRect client, row;
        List().GetClientRect(&client);
        ASSERT_TRUE(List().GetItemRect(c.focus, &row, LVIR_BOUNDS));
        EXPECT_TRUE(CRect().IntersectRect(&client, &row)) << "the focused row is scrolled out of view";

        EXPECT_TRUE(Shows(c.shown)) << recorder.previews.back() << " " << recorder.status[3];
        EXPECT_LE(recorder.previews.size() - before, c.loads)
            << "the preview was loaded for the files on the way";
    }
}

// One click is shown as soon as it is handled, no waiting timer first; one
// key press once no other key has followed it. Each loads the preview once.
TEST_F(BrowserKeyRunTest, OneClickOrOneKeyIsShownOnce)
{
    StartOnFirstFile();
    if (HasFatalFailure())
        return;
    const struct
    {
        const char* what;
        bool click;
        int shown;
    } cases[] = {
        {"a click on file 5", true, 5},
        {"one Down press", false, 6},
        {"a click back on file 5", true, 5},
        {"one Down press again", false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = recorder.previews.size();
        if (c.click) {
            Click(RowCentreOnScreen(c.shown));
            ASSERT_TRUE(KeysHandled());
            ASSERT_TRUE(PumpUntilPostedHandled(browser.m_hWnd));
            EXPECT_TRUE(Shows(c.shown)) << "not at once: " << recorder.previews.back() << " " << recorder.status[3];
        } else {
            INPUT keys[] = {KeyInput(VK_DOWN, TRUE), KeyInput(VK_DOWN, FALSE)};
            ::SendInput(2, keys, sizeof(INPUT));
            ASSERT_TRUE(KeysHandled());
            EXPECT_TRUE(PumpUntil([&] { return Shows(c.shown); }, kDeadline))
                << recorder.previews.back() << " " << recorder.status[3];
        }
        ASSERT_TRUE(PumpUntilTimersDue(1000));
        ASSERT_TRUE(PumpUntilPostedHandled(browser.m_hWnd));
        EXPECT_EQ(before + 1, recorder.previews.size());
        EXPECT_EQ(c.shown, Focused());
        EXPECT_EQ(1, (int)List().GetSelectedCount());
    }
}

} // namespace
