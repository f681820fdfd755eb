// The rebar host bar in a frame: three bands (a toolbar, an edit box and a
// label), their order and sizes kept in the registry through the workspace
// ("UIRebar-<id>", value by value) and brought back in a new frame, a band
// shown and hidden with its window, the bar's place and height in the
// frame's layout, and the layout again when the control grows.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <stdlib.h>
#include <string>
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/RebarState.h"
#include "ui/frame/UIReBar.h"

using namespace uitest;

namespace {

const UINT kToolbarId = 0xE830;
const UINT kEditId = 0x3102;
const UINT kLabelId = 0x3103;
// The ids stand in the order OnCreate adds the bands, which is also each band's index until a test
// moves it.
const UINT kBandIds[3] = {kToolbarId, kEditId, kLabelId};
const UINT kBandStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE;
const UINT kEditHeight = 22;
const UINT kLabelHeight = 20;

// Reads four little-endian bytes, so 61 0B 00 00 gives 0xB61. The top byte is made unsigned before
// its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int. There is no
// bounds check: callers assert the size of the bytes first.
UINT Le32(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((UINT)b[at + 3] << 24); }

// The menu test frame with a rebar below its bars.
class CRebarTestFrame : public CMenuTestFrame
{
public:
    // Declared before the windows it holds, so it is destroyed after them.
    CUIReBar rebar;
    CUIToolBar bandBar;
    CWnd edit;
    CWnd label;

    // The order matters: the base builds its own bars, the rebar needs the frame as its parent,
    // the three band windows need the rebar as theirs, and only then can they be added as bands.
    // Returning -1 from WM_CREATE makes the window's creation fail, which OpenFrame sees as a
    // failed LoadFrame.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        if (!rebar.Create(this))
            return -1;
        if (!bandBar.CreateBar(&rebar, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kToolbarId))
            return -1;
        for (UINT id : {(UINT)ID_T_CUT, (UINT)ID_T_COPY, (UINT)ID_T_PASTE}) {
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, id == ID_T_CUT ? "Cut" : id == ID_T_COPY ? "Copy" : "Paste");
            item->m_showText = TRUE;
            bandBar.InsertButton(item);
        }
        if (!edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, kEditHeight),
                           &rebar, kEditId) ||
            !label.CreateEx(0, "STATIC", "Zoom", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, kLabelHeight), &rebar,
                            kLabelId))
            return -1;
        // These calls fix the first band order: toolbar 0, edit box 1, label 2. The tests address
        // bands by these indexes.
        if (!rebar.AddBar(&bandBar, nullptr, kBandStyle) || !rebar.AddBar(&edit, "Find", kBandStyle) ||
            !rebar.AddBar(&label, nullptr, kBandStyle))
            return -1;
        DockBar(&rebar);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Without this entry WM_CREATE would go to the base's handler and the frame would come up with no
// bands.
BEGIN_MESSAGE_MAP(CRebarTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class UIReBarTest : public RegistryFixture
{
protected:
    UIReBarTest() : RegistryFixture("UIReBarTest") {}

    // The base clears the registry tree before the first frame opens, so that frame finds no band
    // state left by an earlier run.
    void SetUp() override
    {
        RegistryFixture::SetUp();
        workspace = new CUIWorkspace(TRUE);
        OpenFrame();
    }
    // The frame closes while the workspace still exists, and the registry tree is deleted last so
    // that anything stored during closing goes with it.
    void TearDown() override
    {
        CloseAfterInput(frame);
        g_menuBarFileCache.CloseAll();
        AfxDeleteTempMaps();
        delete workspace;
        RegistryFixture::TearDown();
    }

    // Also used in mid-test to stand for a restart. It overwrites the frame pointer, so the
    // previous frame must be closed first.
    void OpenFrame()
    {
        frame = new CRebarTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
    }

    CUIReBar& Rebar() { return frame->rebar; }
    // Drops as many leading characters from the section path as "Software\<title>\" has, then puts
    // that prefix in front, so the key lies in the tree the fixture deletes. With a title of 10
    // characters, 20 are dropped. A path shorter than the prefix makes substr throw.
    std::string RebarKey() const
    {
        return "Software\\" + m_title + "\\" + std::string((LPCSTR)workspace->GetSectionPath("")).substr(
                                                     std::string("Software\\" + m_title + "\\").size()) +
               "UIRebar-" + std::to_string((int)CUIReBar::kDefaultBarId);
    }
    // Only the fields the mask names are filled; the others stay zero. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    REBARBANDINFOA Band(UINT index, UINT mask)
    {
        REBARBANDINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = mask;
        EXPECT_TRUE(Rebar().GetBandInfo(index, &info));
        return info;
    }
    // Asks the live control position by position, so the result follows every move of a band.
    std::vector<UINT> ChildOrder()
    {
        std::vector<UINT> ids;
        for (UINT i = 0; i < Rebar().GetBandCount(); i++)
            ids.push_back((UINT)::GetDlgCtrlID(Band(i, RBBIM_CHILD).hwndChild));
        return ids;
    }

    CUIWorkspace* workspace = nullptr;
    CRebarTestFrame* frame = nullptr;
};

TEST_F(UIReBarTest, BandOrderAndSizesAreStoredValueByValueAndComeBackInANewFrame)
{
    ASSERT_EQ(Rebar().GetBandCount(), 3u);
    ASSERT_EQ(ChildOrder(), (std::vector<UINT>{kToolbarId, kEditId, kLabelId}));
    // What a user's drags leave: the label first, the edit box wider.
    ASSERT_TRUE(Rebar().MoveBand(2, 0));
    // Moving band 2 to 0 pushed the toolbar to 1 and the edit box to 2, so index 2 is now the edit
    // box. With RBBIM_SIZE alone in the mask, the other zero fields are ignored.
    REBARBANDINFOA wider = {};
    wider.cbSize = sizeof(wider);
    wider.fMask = RBBIM_SIZE;
    wider.cx = 260;
    ASSERT_TRUE(Rebar().SetBandInfo(2, &wider));
    const std::vector<UINT> order = {kLabelId, kToolbarId, kEditId};
    ASSERT_EQ(ChildOrder(), order);
    // Taken in the moved order, with the mask expected in the stored records: 0x1 + 0x20 + 0x40 +
    // 0x100 + 0x200 + 0x800 = 0xB61. These are plain values, so they stay usable after the frame
    // is closed.
    std::vector<REBARBANDINFOA> before;
    for (UINT i = 0; i < 3; i++)
        before.push_back(Band(i, RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE |
                                     RBBIM_HEADERSIZE));

    ASSERT_TRUE(workspace->SaveFrameState(frame));
    const std::string key = RebarKey();
    ASSERT_TRUE(KeyExists(key)) << key;
    EXPECT_EQ(CountValues(key), 2u) << "RBI and IDs only";
    const RawValue ids = ReadRaw(key, "IDs");
    ASSERT_TRUE(ids.found);
    EXPECT_EQ(ids.type, (DWORD)REG_BINARY);
    ASSERT_EQ(ids.bytes.size(), 12u);
    const RawValue rbi = ReadRaw(key, "RBI");
    ASSERT_TRUE(rbi.found);
    EXPECT_EQ(rbi.type, (DWORD)REG_BINARY);
    ASSERT_EQ(rbi.bytes.size(), 240u) << "three 80-byte records";
    for (UINT i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Records follow each other without gaps, so record 2 starts at byte 160. The offsets
        // below are those of REBARBANDINFOA with 4-byte pointers and handles.
        const size_t r = 80 * i;
        EXPECT_EQ(Le32(ids.bytes, 4 * i), order[i]);
        EXPECT_EQ(Le32(rbi.bytes, r + 0), 80u) << "cbSize";
        EXPECT_EQ(Le32(rbi.bytes, r + 4), 0xB61u) << "style, sizes, id, ideal size and header, no child";
        EXPECT_EQ(Le32(rbi.bytes, r + 8), before[i].fStyle);
        EXPECT_NE(Le32(rbi.bytes, r + 8) & kBandStyle, 0u);
        // Colours, text pointer and length, image, child window, background bitmap and lParam are
        // outside the mask. A pointer or window handle would mean nothing to a later run.
        for (size_t at : {12u, 16u, 20u, 24u, 28u, 32u, 48u, 72u})
            EXPECT_EQ(Le32(rbi.bytes, r + at), 0u) << "field at " << at;
        EXPECT_EQ(Le32(rbi.bytes, r + 36), before[i].cxMinChild);
        EXPECT_EQ(Le32(rbi.bytes, r + 40), before[i].cyMinChild);
        EXPECT_EQ(Le32(rbi.bytes, r + 44), before[i].cx);
        EXPECT_EQ(Le32(rbi.bytes, r + 52), order[i]) << "band id: the child's id";
        EXPECT_EQ(Le32(rbi.bytes, r + 68), before[i].cxIdeal);
        EXPECT_EQ(Le32(rbi.bytes, r + 76), before[i].cxHeader);
    }
    // Checks against the heights the windows were created with: the label is now record 0 and the
    // edit box record 2.
    EXPECT_EQ(Le32(rbi.bytes, 40), kLabelHeight);
    EXPECT_EQ(Le32(rbi.bytes, 160 + 40), kEditHeight);

    // A restart: the new frame builds its bands in the first order, and
    // its own state load puts them back.
    CloseAfterInput(frame);
    // The workspace object is kept, but Rebar() now means the new frame's control.
    OpenFrame();
    EXPECT_EQ(ChildOrder(), order);
    for (UINT i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const REBARBANDINFOA band = Band(i, RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_IDEALSIZE);
        EXPECT_EQ(band.fStyle, before[i].fStyle);
        EXPECT_EQ(band.cyMinChild, before[i].cyMinChild);
        EXPECT_EQ(band.wID, before[i].wID);
        EXPECT_EQ(band.cxIdeal, before[i].cxIdeal);
    }
    EXPECT_EQ(rbi.bytes, ReadRaw(key, "RBI").bytes) << "loading leaves the stored bytes alone";
}

TEST_F(UIReBarTest, ShowingAndHidingABandShowsAndHidesItsWindow)
{
    // Band 1 comes back while band 0 is still hidden, so one band's state must not disturb
    // another's. The steps end with all three visible.
    struct Step
    {
        UINT band;
        BOOL show;
    } steps[] = {{0, FALSE}, {1, FALSE}, {1, TRUE}, {0, TRUE}, {2, FALSE}, {2, TRUE}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.band) + (step.show ? " shown" : " hidden"));
        ASSERT_TRUE(Rebar().ShowBand(step.band, step.show));
        Pump(20);
        const REBARBANDINFOA band = Band(step.band, RBBIM_STYLE | RBBIM_CHILD);
        EXPECT_EQ((band.fStyle & RBBS_HIDDEN) == 0, step.show);
        // IsWindowVisible also requires visible parents, so this relies on the frame being on
        // screen.
        EXPECT_EQ(::IsWindowVisible(band.hwndChild) != FALSE, step.show);
        if (band.hwndChild == frame->bandBar.GetSafeHwnd())
            EXPECT_EQ(frame->bandBar.IsBarVisible() != FALSE, step.show) << "the toolbar as a bar";
    }
    EXPECT_FALSE(Rebar().ShowBand(7, FALSE)) << "no such band";
}

TEST_F(UIReBarTest, TheFramesRebarCommandHidesAndShowsTheBar)
{
    // The values are the states expected after each command, not arguments to it: the same command
    // first hides the bar, then shows it.
    for (BOOL visible : {FALSE, TRUE}) {
        frame->SendMessage(WM_COMMAND, ID_VIEW_REBAR);
        Pump(20);
        EXPECT_EQ(Rebar().IsWindowVisible() != FALSE, visible != FALSE);
    }
}

TEST_F(UIReBarTest, TheFrameGivesTheRebarItsWidthAndTheControlsHeight)
{
    CRect client;
    frame->GetClientRect(&client);
    CRect rebar;
    Rebar().GetWindowRect(&rebar);
    frame->ScreenToClient(&rebar);
    EXPECT_EQ(rebar.Width(), client.Width());
    // A bar that can neither float nor resize is laid out by the frame
    // itself, in no dock bar: no border lines around the control.
    CRect inner;
    Rebar().GetClientRect(&inner);
    EXPECT_EQ(inner.Height(), (int)Rebar().GetBarHeight());
    EXPECT_EQ(Rebar().GetParentDockBar(), nullptr);
    EXPECT_EQ(inner.Height(), rebar.Height());
    CRect toolbar;
    frame->toolBar.GetWindowRect(&toolbar);
    frame->ScreenToClient(&toolbar);
    EXPECT_GE(rebar.top, toolbar.bottom) << "below the other bars";
    // Each band's window lies inside the rebar.
    CRect inside;
    Rebar().GetClientRect(&inside);
    for (UINT id : kBandIds) {
        SCOPED_TRACE(id);
        CWnd* child = Rebar().FindChildById(id);
        ASSERT_NE(child, nullptr);
        CRect r;
        child->GetWindowRect(&r);
        Rebar().ScreenToClient(&r);
        // PtInRect leaves out the bottom edge, but a child's bottom is already one past its last
        // row, so there equality is allowed.
        EXPECT_TRUE(inside.PtInRect(r.TopLeft()) && r.bottom <= inside.bottom) << r.left << "," << r.top;
    }

    // A taller band: the control tells its parent, and the frame lays
    // itself out again around the taller bar.
    const UINT oldHeight = Rebar().GetBarHeight();
    // No band was moved in this test, so index 2 is the label. Its minimum height of 60 exceeds
    // both created heights, 20 and 22, which forces the row to grow. The test calls no layout
    // itself; it only pumps messages.
    REBARBANDINFOA taller = {};
    taller.cbSize = sizeof(taller);
    taller.fMask = RBBIM_CHILDSIZE;
    taller.cxMinChild = 80;
    taller.cyMinChild = 60;
    ASSERT_TRUE(Rebar().SetBandInfo(2, &taller));
    Pump(50);
    ASSERT_GT(Rebar().GetBarHeight(), oldHeight);
    Rebar().GetClientRect(&inner);
    EXPECT_EQ(inner.Height(), (int)Rebar().GetBarHeight());
    // A screenshot is taken from outside (import -window root) while the
    // test waits ORVANE_SHOT_WAIT milliseconds.
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
}

} // namespace
