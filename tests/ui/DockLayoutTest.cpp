// The docking layout in the registry: the bytes of "DockingCBAndSliders"
// against an encoder written here from the stored format (not from the
// writer), values that are damaged or cut short (the load fails and the
// frame keeps exactly the windows and places it had), and a frame closed and
// opened again that gets back the places of its toolbars and panes.
#include "UiTestSupport.h"
#include "LayoutEncoder.h"
#include "InputSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/docking/AutoHideRecord.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

const UINT kFrameId = 128;
const UINT kTopBarId = 0xE800;
const UINT kSecondRowBarId = 0xE801;
const UINT kLeftBarId = 0xE802;
const UINT kFloatingBarId = 0xE803;
const UINT kBrowseId = 32803;
const UINT kPreviewId = 120;
const UINT kRightId = 121;
const UINT kHiddenId = 122;
const UINT kFloatingPaneId = 123;

// ---- The stored format, written independently of the code under test ----

// The floating frame's nine fields.
void EncodeFrameFields(Encoder& e, CUIMiniFrameWnd* frame)
{
    CRect rect;
    frame->GetWindowRect(&rect);
    CWnd* bar = frame->GetFirstBar();
    e.Int((int)frame->GetStyle()).Rect(rect).Int(frame->IsWindowVisible() ? 1 : 0);
    e.Int(bar != nullptr ? bar->GetDlgCtrlID() : 0).Int((int)frame->captionButtons).Int(frame->pinState);
}

// ---- The frame ----

// A toolkit frame as the application builds one: toolbars in two rows at
// the top and one at the left, "Browse" at the left with "Preview" below
// it, a pane at the right and one at the bottom.
class CLayoutFrame : public CUIFrameWnd
{
public:
    CUIToolBar topBar, secondRowBar, leftBar, floatingBar;
    CUIDockingControlBar browse, preview, right, hidden, floatingPane;
    // Which panes OnCreate makes.
    enum PaneSet { NoPanes, BrowseAndPreview, AllPanes };
    static PaneSet s_panes;

    CUIFrameDockManager& Manager() { return m_dockManager; }

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1 || !EnableDockingSides(CBRS_ALIGN_ANY))
            return -1;
        struct
        {
            CUIToolBar* bar;
            UINT id;
            const char* name;
        } toolbars[] = {{&topBar, kTopBarId, "Standard"},
                        {&secondRowBar, kSecondRowBarId, "Second"},
                        {&leftBar, kLeftBarId, "Left"},
                        {&floatingBar, kFloatingBarId, "Floating"}};
        for (auto& t : toolbars) {
            if (!t.bar->CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, t.id))
                return -1;
            t.bar->SetWindowText(t.name);
            for (UINT command = 0x8000; command < 0x8003; command++) {
                CUIToolbarButton* item = new CUIToolbarButton(command, -1, "Item");
                item->m_showText = TRUE;
                t.bar->InsertButton(item);
            }
            t.bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        }
        DockBar(&topBar);
        CRect below;
        topBar.GetWindowRect(&below);
        below.OffsetRect(0, below.Height() + 2);
        ScreenToClient(&below);
        DockBar(&secondRowBar, UI_IDW_DOCKBAR_TOP, &below);
        DockBar(&leftBar, UI_IDW_DOCKBAR_LEFT);
        DockBar(&floatingBar);
        if (s_panes == NoPanes)
            return 0;

        struct
        {
            CUIDockingControlBar* pane;
            UINT id;
            const char* caption;
            DWORD side;
        } panes[] = {{&browse, kBrowseId, "Browse", CBRS_LEFT},
                     {&preview, kPreviewId, "Preview", CBRS_BOTTOM},
                     {&right, kRightId, "Right", CBRS_RIGHT},
                     {&hidden, kHiddenId, "Hidden", CBRS_BOTTOM},
                     {&floatingPane, kFloatingPaneId, "Floating", CBRS_RIGHT}};
        for (auto& p : panes) {
            if (s_panes == BrowseAndPreview && p.pane != &browse && p.pane != &preview)
                continue;
            if (!p.pane->CreatePane(p.caption, this, CRect(0, 0, 160, 140), TRUE, p.id,
                                    WS_CHILD | WS_VISIBLE | CBRS_FLOAT_MULTI | p.side))
                return -1;
            p.pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
        }
        DockBar(&browse);
        preview.DockBesidePane(&browse, CBRS_ALIGN_BOTTOM, nullptr);
        if (s_panes == BrowseAndPreview)
            return 0;
        DockBar(&right);
        DockBar(&hidden);
        DockBar(&floatingPane);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
CLayoutFrame::PaneSet CLayoutFrame::s_panes = CLayoutFrame::AllPanes;

BEGIN_MESSAGE_MAP(CLayoutFrame, CUIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// What a window looks like to the user: where it is, in what, and whether
// it shows. Parents are named by class and control id, so that two runs of
// the frame compare.
struct WindowPlace
{
    CRect rect;
    std::string parent;
    BOOL visible;
    bool operator==(const WindowPlace& o) const
    {
        return rect == o.rect && parent == o.parent && visible == o.visible;
    }
};

std::string Describe(HWND hWnd)
{
    if (hWnd == nullptr)
        return "none";
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    std::string name = wnd != nullptr ? wnd->GetRuntimeClass()->m_lpszClassName : "window";
    if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd))) {
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        char text[64];
        snprintf(text, sizeof(text), "(%ld,%ld,%ld,%ld)", (long)rect.left, (long)rect.top, (long)rect.right,
                 (long)rect.bottom);
        return name + text;
    }
    if ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        name += "#" + std::to_string(::GetDlgCtrlID(hWnd));
    return name;
}

WindowPlace PlaceOf(CWnd* wnd)
{
    WindowPlace place;
    wnd->GetWindowRect(&place.rect);
    place.parent = Describe(::GetParent(wnd->m_hWnd));
    place.visible = ::IsWindowVisible(wnd->m_hWnd);
    return place;
}

std::string Text(const WindowPlace& place)
{
    char text[160];
    snprintf(text, sizeof(text), "(%ld,%ld,%ld,%ld) in %s%s", (long)place.rect.left, (long)place.rect.top,
             (long)place.rect.right, (long)place.rect.bottom, place.parent.c_str(), place.visible ? "" : " hidden");
    return text;
}

// Every window of this thread with its place.
BOOL CALLBACK AddWindow(HWND hWnd, LPARAM param)
{
    reinterpret_cast<std::set<HWND>*>(param)->insert(hWnd);
    return TRUE;
}

std::map<HWND, WindowPlace> ThreadWindowPlaces()
{
    std::set<HWND> tops;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddWindow, reinterpret_cast<LPARAM>(&tops));
    std::set<HWND> all = tops;
    for (HWND top : tops)
        ::EnumChildWindows(top, AddWindow, reinterpret_cast<LPARAM>(&all));
    std::map<HWND, WindowPlace> places;
    for (HWND hWnd : all) {
        WindowPlace place;
        ::GetWindowRect(hWnd, &place.rect);
        place.parent = std::to_string((unsigned long long)(UINT_PTR)::GetParent(hWnd));
        place.visible = ::IsWindowVisible(hWnd);
        places[hWnd] = place;
    }
    return places;
}

// The bars of the frame that a load may have marked as loaded.
std::vector<CUIBaseControlBar*> FrameBars(CLayoutFrame* frame)
{
    std::vector<CUIBaseControlBar*> bars;
    for (CUIBaseControlBar* bar :
         std::initializer_list<CUIBaseControlBar*>{&frame->topBar, &frame->secondRowBar, &frame->leftBar,
                                                   &frame->floatingBar, &frame->browse, &frame->preview,
                                                   &frame->right, &frame->hidden, &frame->floatingPane}) {
        if (::IsWindow(bar->GetSafeHwnd()))
            bars.push_back(bar);
    }
    return bars;
}

// The windows after a failed load are the windows before it, each where it
// was; a failure is reported with what differs.
void ExpectSameWindows(const std::map<HWND, WindowPlace>& before, const std::string& when)
{
    const std::map<HWND, WindowPlace> after = ThreadWindowPlaces();
    for (const auto& entry : after)
        EXPECT_NE(before.count(entry.first), 0u) << when << ": " << Describe(entry.first) << " was added";
    for (const auto& entry : before) {
        auto found = after.find(entry.first);
        if (found == after.end()) {
            ADD_FAILURE() << when << ": a window was destroyed";
            continue;
        }
        EXPECT_TRUE(found->second == entry.second) << when << ": " << Describe(entry.first) << " moved from "
                                                   << Text(entry.second) << " to " << Text(found->second);
    }
}

class DockLayoutTest : public RegistryFixture
{
protected:
    DockLayoutTest() : RegistryFixture("OrvaneDockLayoutTest"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        workspace.frameBarsOnly = TRUE;
        CLayoutFrame::s_panes = CLayoutFrame::AllPanes;
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    CLayoutFrame* Open()
    {
        workspace.SetRegistryBase("Layout");
        frame = new CLayoutFrame;
        if (!frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW)) {
            frame = nullptr;
            return nullptr;
        }
        frame->ShowWindow(SW_SHOW);
        frame->SetWindowPos(nullptr, 40, 30, 760, 560, SWP_NOZORDER);
        Pump(50);
        return frame;
    }
    void Close()
    {
        frame->SendMessage(WM_CLOSE);
        frame = nullptr;
        Pump(30);
    }
    // The profile path the manager is given directly, and its layout key.
    std::string Profile() const { return "Software\\" + m_title + "\\Direct\\"; }
    std::string LayoutKey() const { return Profile() + "ORDockManager-" + std::to_string(kFrameId); }
    std::string WorkspaceLayoutKey() const
    {
        return Base() + "\\Layout\\ORDockManager-" + std::to_string(kFrameId);
    }
    BOOL Save() { return frame->Manager().SaveLayoutToRegistry(Profile().c_str(), kFrameId); }
    BOOL Load() { return frame->Manager().LoadLayoutFromRegistry(Profile().c_str(), kFrameId); }
    Bytes Stored() { return ReadRaw(LayoutKey(), "DockingCBAndSliders").bytes; }

    CUIWorkspace workspace;
    CLayoutFrame* frame = nullptr;
};

// ---- The stored bytes ----

TEST(AutoHideRecordTest, RecordIsFortyFourBytesAndReadsItsSiblingsWithoutTheEmptyOnes)
{
    AutoHideRecord record;
    record.barId = 305;
    record.alignment = CBRS_ALIGN_RIGHT;
    record.visible = TRUE;
    record.rect = CRect(-5, 10, 200, 0x12345);
    record.groupFlags[0] = 0;
    record.groupFlags[2] = 7;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
    }
    Encoder expected;
    expected.Int(305).Int(0x4000).Int(1).Int(0).Rect(CRect(-5, 10, 200, 0x12345)).Int(0).Int(1).Int(7);
    EXPECT_EQ(expected.bytes.size(), 44u);
    EXPECT_EQ(WholeFile(file), expected.bytes) << Hex(WholeFile(file));

    Encoder stored;
    stored.Int(9).Int(0x1000).Int(0).Int(3).Int(-1).Int(44).Int(-1).Rect(CRect(1, 2, 3, 4)).Int(1).Int(0).Int(1);
    CMemFile in(stored.bytes.data(), (UINT)stored.bytes.size());
    AutoHideRecord read;
    {
        CArchive ar(&in, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.barId, 9);
    EXPECT_EQ(read.alignment, 0x1000);
    EXPECT_FALSE(read.visible);
    EXPECT_EQ(read.siblingIds, std::vector<INT32>{44}) << "sibling ids of -1 are dropped";
    EXPECT_EQ(read.rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(read.groupFlags[1], 0);

    read.bar = reinterpret_cast<CUIDockingControlBar*>(&read);
    AutoHideRecord copy(read);
    EXPECT_EQ(copy.siblingIds, read.siblingIds);
    EXPECT_EQ(copy.rect, read.rect);
    EXPECT_EQ(copy.bar, nullptr) << "the pane is never copied";

    // A negative count and a count past the end are both damage.
    for (int count : {-1, 0x7FFFFFFF}) {
        Encoder damaged;
        damaged.Int(9).Int(0x1000).Int(0).Int(count).Int(5);
        CMemFile bad(damaged.bytes.data(), (UINT)damaged.bytes.size());
        CArchive ar(&bad, CArchive::load);
        AutoHideRecord target;
        bool thrown = false;
        try {
            target.Serialize(ar);
        } catch (CArchiveException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << "sibling count " << count;
        EXPECT_EQ(target.barId, -1) << "a record that failed keeps its defaults";
    }
}

TEST_F(DockLayoutTest, EmptyLayoutIsFourZeroCounts)
{
    CLayoutFrame::s_panes = CLayoutFrame::NoPanes;
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Save());
    EXPECT_EQ(Stored(), Bytes(16, 0)) << Hex(Stored());
}

TEST_F(DockLayoutTest, SliderWithTwoPanesAndFloatingToolbarsMatchTheFormat)
{
    CLayoutFrame::s_panes = CLayoutFrame::BrowseAndPreview;
    ASSERT_NE(Open(), nullptr);
    frame->floatingBar.FloatBar(CRect(300, 200, 420, 240), UIDM_RECT, true);
    frame->leftBar.FloatBar(CRect(300, 400, 420, 440), UIDM_RECT, true);
    Pump(30);
    ASSERT_TRUE(Save());

    CUISlider* slider = frame->browse.GetHostSlider();
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(frame->preview.GetHostSlider(), slider) << "Preview shares Browse's group";
    const std::vector<CUIBaseControlBar*>& bars = frame->Manager().GetBars();
    auto position = [&](CUIBaseControlBar* bar) { return std::find(bars.begin(), bars.end(), bar) - bars.begin(); };
    // The pane nearer the end of the bars list is written first.
    CUIDockingControlBar* first = &frame->browse;
    CUIDockingControlBar* second = &frame->preview;
    if (position(second) > position(first))
        std::swap(first, second);
    const std::vector<CUIMiniFrameWnd*>& frames = frame->Manager().GetMiniFrames();
    ASSERT_EQ(frames.size(), 2u);

    Encoder e;
    e.Int(0);
    e.Int(3).Int(0);
    EncodeSlider(e, slider);
    e.Int(1).Int(first->GetDlgCtrlID()).Int(1).Int(second->GetDlgCtrlID());
    e.Int(2);
    // The second frame refers to the class record of the first: index 1 is
    // the class, 2 the first frame.
    e.NewClass("CUIMiniFrameWnd", 2);
    size_t before = e.bytes.size();
    EncodeFrameFields(e, frames[0]);
    EXPECT_EQ(e.bytes.size() - before, 36u);
    e.ClassRef(1);
    EncodeFrameFields(e, frames[1]);
    e.Int(0);
    EXPECT_EQ(Stored(), e.bytes) << "stored   " << Hex(Stored()) << "\nexpected " << Hex(e.bytes);
}

// A default slider at the left with its group: one node holding the pane,
// no inner slider, no children, one pane entry.
void EncodeLeftGroup(Encoder& e, int sliderId, UINT paneId)
{
    e.Int(CBRS_ALIGN_LEFT).Int(1).Int(sliderId).Int(-1).Rect(CRect(200, 0, 204, 300)).Int(1);
    e.Int(WS_VISIBLE | UISS_VERT).Int(4).Int(1).Int(0).Int(0);
    e.Int((int)paneId).Int(0).Int(0).Int(0).Int(0).Int(1).Int((int)paneId);
}

// A value written by hand: a section-1 record of a tabbed pane that no
// longer exists, a pane entry before any slider record, a slider whose
// group names Browse, and a floating toolbar. Each is read in step, so the
// toolbar ends up floating where the value says.
TEST_F(DockLayoutTest, RecordsOfMissingPanesAndEarlyEntriesKeepTheReadInStep)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Save());
    const CRect floatRect(330, 220, 480, 270);
    const int sliderId = 0x200;
    Encoder e;
    e.Int(1).Int(4711);
    e.Int(2);
    e.Tab("Gone", TRUE, 4712);
    e.Tab("Also gone", TRUE, 4713);
    e.Int(0).Int(0);
    e.Int(2).Int(1).Int((int)kBrowseId).Int(0);
    EncodeLeftGroup(e, sliderId, kBrowseId);
    // The second frame's bar is gone: that frame must not stay behind.
    const int frameStyle = (int)(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE);
    e.Int(2).NewClass("CUIMiniFrameWnd", 2);
    e.Int(frameStyle).Rect(floatRect).Int(1).Int((int)kLeftBarId).Int(0).Int(0);
    e.ClassRef(1).Int(frameStyle).Rect(CRect(600, 300, 700, 340)).Int(1).Int(4714).Int(0).Int(0);
    e.Int(0);
    ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, e.bytes));

    ASSERT_TRUE(Load()) << "the value was not read to its end";
    frame->Manager().ApplyLoadedLayout();
    Pump(30);
    CUIMiniFrameWnd* floating = frame->leftBar.GetParentMiniFrame();
    ASSERT_NE(floating, nullptr) << "the floating frame after the skipped record was not read";
    CRect rect;
    floating->GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), floatRect.TopLeft());
    CUISlider* slider = frame->browse.GetHostSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetSliderId(), sliderId) << "the entry before the slider waited for it";
    EXPECT_EQ(frame->browse.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_LEFT);
    for (CUIMiniFrameWnd* mini : frame->Manager().GetMiniFrames())
        EXPECT_NE(mini->loadedBarId, 4714) << "a frame whose bar is gone was kept";
}

// ---- Damaged values ----

TEST_F(DockLayoutTest, ValueCutAtEveryByteLeavesTheFrameAsItWas)
{
    ASSERT_NE(Open(), nullptr);
    frame->floatingBar.FloatBar(CRect(300, 200, 420, 240), UIDM_RECT, true);
    frame->floatingPane.FloatBar(CRect(500, 100, 660, 240), UIDM_RECT, true);
    Pump(30);
    ASSERT_TRUE(Save());
    Bytes value = Stored();
    // An auto-hidden pane's record at the end, for a pane that is gone.
    value.resize(value.size() - 4);
    Encoder tail;
    tail.Int(1).Int(999).Int(CBRS_ALIGN_LEFT).Int(1).Int(1).Int(5).Rect(CRect(0, 0, 50, 50)).Int(1).Int(1).Int(1);
    value.insert(value.end(), tail.bytes.begin(), tail.bytes.end());

    const std::map<HWND, WindowPlace> before = ThreadWindowPlaces();
    for (size_t cut = 0; cut < value.size(); cut++) {
        const std::string when = "cut at " + std::to_string(cut) + " of " + std::to_string(value.size());
        ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, Bytes(value.begin(), value.begin() + cut)));
        EXPECT_FALSE(Load()) << when;
        frame->Manager().ApplyLoadedLayout();
        Pump();
        ExpectSameWindows(before, when);
        for (CUIBaseControlBar* bar : FrameBars(frame))
            EXPECT_FALSE(bar->IsStateLoaded()) << when << ": bar " << bar->GetDlgCtrlID() << " is marked loaded";
        if (HasFailure())
            break;
    }
    ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, value));
    EXPECT_TRUE(Load()) << "the whole value reads";
    EXPECT_FALSE(frame->Manager().HasLoadFailed());
}

// The right pane is read into a group at the left, then the value ends:
// the pane keeps its own side and no loaded slider.
TEST_F(DockLayoutTest, FailedReadGivesAttachedPanesBackTheirSide)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Save());
    Encoder e;
    e.Int(0).Int(2).Int(0);
    EncodeLeftGroup(e, 0x300, kRightId);
    e.Int(1).Int((int)kRightId);
    ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, e.bytes));
    const std::map<HWND, WindowPlace> before = ThreadWindowPlaces();
    EXPECT_FALSE(Load());
    EXPECT_EQ(frame->right.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_RIGHT);
    EXPECT_EQ(frame->right.GetLoadedSlider(), nullptr);
    frame->Manager().ApplyLoadedLayout();
    Pump();
    ExpectSameWindows(before, "after the failed read");
}

TEST_F(DockLayoutTest, DamagedCountsAndIdsFailWithoutChangingTheFrame)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Save());
    const Bytes value = Stored();
    ASSERT_GE(value.size(), 28u);
    struct Case
    {
        const char* what;
        size_t offset;
        int stored;
    } cases[] = {
        {"tab-state count past the end", 0, 0x7FFFFFFF},
        {"negative tab-state count", 0, -2},
        {"entry count past the end", 4, 0x7FFFFFFF},
        {"entry marker that is neither slider nor pane", 8, 7},
        {"slider id near the largest int", 20, 0x7FFFFFFE},
    };
    ASSERT_EQ(Bytes(value.begin() + 8, value.begin() + 12), Bytes(4, 0)) << "the first entry is a slider";
    const std::map<HWND, WindowPlace> before = ThreadWindowPlaces();
    for (const Case& c : cases) {
        Bytes damaged = value;
        for (int i = 0; i < 4; i++)
            damaged[c.offset + i] = (BYTE)((unsigned)c.stored >> (8 * i));
        ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, damaged));
        EXPECT_FALSE(Load()) << c.what;
        EXPECT_TRUE(frame->Manager().HasLoadFailed()) << c.what;
        frame->Manager().ApplyLoadedLayout();
        Pump();
        ExpectSameWindows(before, c.what);
    }
    EXPECT_LT(CUIBarContainerManager::GetNextSliderId(), 0x7FFFFFFE) << "a rejected id must not move the next id";
}

// A whole layout followed by bytes no reader takes, or a value of another
// type, is as damaged as a cut one: nothing of it is applied.
TEST_F(DockLayoutTest, JunkAfterTheLayoutOrAnotherTypeFailsWithoutChangingTheFrame)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Save());
    const Bytes value = Stored();
    // The frame moves on from the stored layout: a layout read and applied
    // would dock the pane again.
    frame->floatingPane.FloatBar(CRect(500, 100, 660, 240), UIDM_RECT, true);
    Pump(30);
    Bytes withJunk = value;
    withJunk.insert(withJunk.end(), {0, 0, 0, 0, 0xA5});
    struct Case
    {
        const char* what;
        DWORD type;
        Bytes bytes;
    } cases[] = {
        {"junk after the layout", REG_BINARY, withJunk},
        {"the layout as a string", REG_SZ, value},
    };
    const std::map<HWND, WindowPlace> before = ThreadWindowPlaces();
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", c.type, c.bytes));
        EXPECT_FALSE(Load()) << c.what;
        frame->Manager().ApplyLoadedLayout();
        Pump();
        ExpectSameWindows(before, c.what);
    }
    ASSERT_TRUE(WriteRaw(LayoutKey(), "DockingCBAndSliders", REG_BINARY, value));
    EXPECT_TRUE(Load()) << "the whole value reads";
}

// ---- Closing and opening again ----

TEST_F(DockLayoutTest, FrameOpenedAgainGetsBackItsLayoutByteForByte)
{
    ASSERT_NE(Open(), nullptr);
    // The user changes the application's layout.
    CUISlider* browseGroup = frame->browse.GetHostSlider();
    ASSERT_NE(browseGroup, nullptr);
    const int browseWidth = PlaceOf(&frame->browse).rect.Width();
    browseGroup->MoveSlider(CSize(60, 0));
    ASSERT_EQ(PlaceOf(&frame->browse).rect.Width(), browseWidth + 60) << "the group did not widen";
    frame->hidden.ShowBar(FALSE, FALSE, FALSE);
    frame->floatingBar.FloatBar(CRect(300, 200, 420, 240), UIDM_RECT, true);
    frame->floatingPane.FloatBar(CRect(500, 120, 660, 260), UIDM_RECT, true);
    Pump(50);
    std::map<UINT, WindowPlace> saved;
    for (CUIBaseControlBar* bar : FrameBars(frame))
        saved[(UINT)bar->GetDlgCtrlID()] = PlaceOf(bar);
    Close();
    const RawValue first = ReadRaw(WorkspaceLayoutKey(), "DockingCBAndSliders");
    ASSERT_TRUE(first.found) << "closing the frame did not save its layout";

    ASSERT_NE(Open(), nullptr);
    for (CUIBaseControlBar* bar : FrameBars(frame)) {
        const UINT id = (UINT)bar->GetDlgCtrlID();
        EXPECT_EQ(Text(PlaceOf(bar)), Text(saved[id])) << "bar " << id;
    }
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(200);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/dock-layout-restored.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), shot)) << shot;
    Close();
    const RawValue second = ReadRaw(WorkspaceLayoutKey(), "DockingCBAndSliders");
    EXPECT_EQ(second.bytes, first.bytes) << "first  " << Hex(first.bytes) << "\nsecond " << Hex(second.bytes);
}

} // namespace
