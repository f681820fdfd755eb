// The docking wrapper: a pane around one window that is not a docking pane.
// What it takes over from the window, and its caption in the registry.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Controls.h"
#include "tests/ui/DockTestFrame.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/docking/DockingCBWrapper.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/OutlookBarDockingPane.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/Registry.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/TabWnd.h"

using uitest::CTestDockFrame;
using uitest::PumpMessages;

namespace {

TEST(DockingWrapperKey, TheIdInDecimalThenTheIndexInHexDirectlyAfterIt)
{
    // The index is written in lower-case hex, so 26 gives 1a and 255 gives ff. An index of -1 adds
    // nothing, while 0 is a real index and adds a digit.
    struct Case
    {
        int id;
        int index;
        const char* expected;
    } cases[] = {
        {1001, 3, "P\\UIDockingCBWrapper-10013"},
        {1001, -1, "P\\UIDockingCBWrapper-1001"},
        {1001, 0, "P\\UIDockingCBWrapper-10010"},
        {7, 26, "P\\UIDockingCBWrapper-71a"},
        {59664, 255, "P\\UIDockingCBWrapper-59664ff"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BuildWrapperKeyName("P\\", c.id, c.index), c.expected) << c.id << " " << c.index;
}

class DockingWrapperTest : public uitest::RegistryFixture
{
protected:
    DockingWrapperTest() : RegistryFixture("OrvaneWrapper") {}

    void SetUp() override
    {
        // The registry fixture is set up before the frame and torn down after it, so the windows
        // live entirely within its lifetime.
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Wrappers delete themselves with their window, so they are made with new.
    CUIDockingCBWrapper* MakeWrapper(LPCSTR caption, UINT id)
    {
        CUIDockingCBWrapper* wrapper = new CUIDockingCBWrapper;
        if (!wrapper->CreatePane(caption, frame, wrapper->GetDefaultRect(), TRUE, id,
                                 WS_CHILD | WS_VISIBLE | CBRS_LEFT)) {
            // Without a window the wrapper never gets to delete itself, so a failed creation has
            // to free it here.
            delete wrapper;
            return nullptr;
        }
        return wrapper;
    }
    // The application's key, the wrappers' section, then the wrapper's key.
    std::string KeyFor(const char* name) const { return Base() + "\\UIControlBars\\" + name; }

    CTestDockFrame* frame = nullptr;
};

TEST_F(DockingWrapperTest, APlainWindowGivesAnySideAndABarHandsOverItsOwnSettings)
{
    CUIDockingCBWrapper* wrapper = MakeWrapper("Notes", 1001);
    ASSERT_NE(wrapper, nullptr);
    // Narrowed to one side first, so that the full set found after wrapping can only have come
    // from SetWrappedWnd.
    wrapper->SetEnabledAlignment(CBRS_ALIGN_LEFT);
    CEdit* edit = new CEdit;
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 1002));
    ASSERT_TRUE(wrapper->SetWrappedWnd(edit));
    EXPECT_EQ(wrapper->GetEnabledAlignment(), (DWORD)0xF000);
    // The edit control was created as a child of the frame, so wrapping has to give it a new
    // parent.
    EXPECT_EQ(edit->GetParent(), wrapper);
    EXPECT_EQ(wrapper->GetWrappedWnd(), edit);
    CRect client, inner;
    wrapper->GetClientRect(&client);
    edit->GetWindowRect(&inner);
    EXPECT_EQ(inner.Size(), client.Size()) << "the window fills the wrapper";

    // A new size reaches the window at (0, 0).
    wrapper->SetWindowPos(nullptr, 0, 0, 220, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    wrapper->GetClientRect(&client);
    edit->GetWindowRect(&inner);
    // Brought into the wrapper's client coordinates, the rectangle shows the position as well as
    // the size. It equals the client rectangle only if the window sits at (0, 0).
    wrapper->ScreenToClient(&inner);
    EXPECT_EQ(inner, client);

    // A control bar keeps its own sides and state values.
    CUIDockingCBWrapper* barWrapper = MakeWrapper("Bar", 1003);
    ASSERT_NE(barWrapper, nullptr);
    CUIControlBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 120, 24), frame, 1004));
    // Two sides and the state value 5 differ from what a plain window gives, so the checks below
    // can tell values taken from the bar from defaults.
    bar.SetEnabledAlignment(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    bar.SetAuxState(5);
    ASSERT_TRUE(barWrapper->SetWrappedWnd(&bar));
    EXPECT_EQ(barWrapper->GetEnabledAlignment(), (DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(barWrapper->GetAuxState(), 5);
    EXPECT_EQ(barWrapper->GetLoadedDockedRect(), bar.GetLoadedDockedRect());
    // The bar is a local object, so its window is destroyed first, apart from its wrapper. The
    // wrappers delete themselves, and neither pointer may be used after its DestroyWindow.
    bar.DestroyWindow();
    barWrapper->DestroyWindow();
    wrapper->DestroyWindow();
    PumpMessages();
}

TEST_F(DockingWrapperTest, TheCaptionIsSavedAsBarNameAndAnEmptyOneLoadsNothing)
{
    CUIDockingCBWrapper* wrapper = MakeWrapper("Notes", 1001);
    ASSERT_NE(wrapper, nullptr);
    // With no profile name the state goes below the application's own key, where KeyFor looks for
    // it. Id 1001 and index 3 make the key name end in 10013.
    ASSERT_TRUE(wrapper->SaveState(nullptr, 1001, 3));
    const uitest::RawValue saved = uitest::ReadRaw(KeyFor("UIDockingCBWrapper-10013"), "BarName");
    ASSERT_TRUE(saved.found) << KeyFor("UIDockingCBWrapper-10013");
    EXPECT_EQ(saved.type, (DWORD)REG_SZ);
    EXPECT_EQ(saved.bytes, (uitest::Bytes{'N', 'o', 't', 'e', 's', 0})) << "the text with its NUL";
    // The control id -1 stands for the wrapper's own.
    EXPECT_STREQ(wrapper->GetStateKeyName("P\\", -1, 3), "P\\UIDockingCBWrapper-10013");

    // Loading brings the saved caption back over a changed one.
    wrapper->SetWindowText("Changed");
    EXPECT_TRUE(wrapper->LoadState(nullptr, 1001, 3));
    CString caption;
    wrapper->GetWindowText(caption);
    EXPECT_STREQ(caption, "Notes");

    // An empty caption is saved empty; loading it keeps the current one.
    wrapper->SetWindowText("");
    ASSERT_TRUE(wrapper->SaveState(nullptr, 1001, 3));
    const uitest::RawValue empty = uitest::ReadRaw(KeyFor("UIDockingCBWrapper-10013"), "BarName");
    ASSERT_TRUE(empty.found);
    // An empty caption is still written, as a single NUL byte, so the value exists and differs
    // from one that was never saved.
    EXPECT_EQ(empty.bytes, (uitest::Bytes{0}));
    wrapper->SetWindowText("Kept");
    // Loading succeeds because the key is there, but the empty text does not replace the current
    // caption.
    EXPECT_TRUE(wrapper->LoadState(nullptr, 1001, 3));
    wrapper->GetWindowText(caption);
    EXPECT_STREQ(caption, "Kept");

    // Without its key a wrapper loads nothing.
    wrapper->SetWindowText("Alone");
    // Nothing was saved under index 4, so its key does not exist. The load reports failure and
    // must leave the caption alone.
    EXPECT_FALSE(wrapper->LoadState(nullptr, 1001, 4));
    wrapper->GetWindowText(caption);
    EXPECT_STREQ(caption, "Alone");
    wrapper->DestroyWindow();
    PumpMessages();
}

// A tab window that wraps a plain page keeps the tabbed container the
// wrapper class chose before creation; creation alone would reset it from
// the tabbed style.
TEST_F(DockingWrapperTest, AWrappedTabKeepsTheContainerClassOfItsWrapperClass)
{
    // A null wrapper class selects the default wrapper, whose container is the ordinary tabbed
    // bar. The Outlook wrapper has to keep its own container through the same steps.
    struct Case
    {
        CRuntimeClass* wrapperClass;
        CRuntimeClass* expectedWrapper;
        CRuntimeClass* expectedContainer;
    } cases[] = {
        {nullptr, RUNTIME_CLASS(CUIDockingCBWrapper), RUNTIME_CLASS(CUITabbedControlBar)},
        {RUNTIME_CLASS(CUIOutlookBarDockingPane), RUNTIME_CLASS(CUIOutlookBarDockingPane),
         RUNTIME_CLASS(CUIOutlookBar)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedWrapper->m_lpszClassName);
        CUITabWnd tabs;
        ASSERT_TRUE(tabs.CreateTabWindow(0, CRect(0, 0, 300, 200), frame, 101));
        // Wrapping and the wrapper class are both set before AppendTab, because the wrapper is
        // made while the page is being added.
        tabs.EnableWrapWindows(TRUE);
        tabs.SetWrapperClass(c.wrapperClass);
        CEdit* page = new CEdit;
        ASSERT_TRUE(page->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 1010));
        ASSERT_EQ(tabs.AppendTab(page, "Page", -1, TRUE), 0);
        CWnd* hosted = tabs.GetTabWnd(0);
        ASSERT_NE(hosted, nullptr);
        // The comparison is for the exact class, and being an ASSERT it stops the test on a
        // mismatch, so the unchecked cast below is reached only with a wrapper.
        ASSERT_EQ(hosted->GetRuntimeClass(), c.expectedWrapper);
        CUIDockingCBWrapper* wrapper = static_cast<CUIDockingCBWrapper*>(hosted);
        EXPECT_EQ(wrapper->GetWrappedWnd(), page);
        EXPECT_EQ(wrapper->GetTabbedContainerClass(), c.expectedContainer);
        // A wrapper made by the tab window has never floated, so its recent floating rectangle
        // must already hold the default one.
        EXPECT_EQ(wrapper->GetRecentPlacement().recentFloatRect, wrapper->GetDefaultRect());
        // The wrapper's window is a child of the tab window and goes with it, so wrapper must not
        // be used after this call.
        tabs.DestroyWindow();
        PumpMessages();
    }
}

} // namespace
