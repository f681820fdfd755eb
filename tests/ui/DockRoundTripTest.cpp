// The whole docking layout saved, the frame closed, a new frame made as the
// program makes it at start and the layout read back: a floating pane, two
// panes sharing a floating frame, three panes tabbed together (reordered,
// another tab active), a floating toolbar and two panes auto-hidden on two
// sides all come back where they were, and saving again writes the same
// bytes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

#include "tests/ui/DockFrameFixture.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Not 0xE900: the test frame places the child with that id as its view.
const UINT kNotesId = 0xE920;
const UINT kFoldersId = 0xE921;
const UINT kFiltersId = 0xE922;
const UINT kBrowseId = 0xE923;
const UINT kPreviewId = 0xE924;
const UINT kBasketId = 0xE925;
const UINT kPropertiesId = 0xE926;
const UINT kOutputId = 0xE927;
const UINT kToolbarId = 0xE928;
const UINT kFrameIndex = 7;

const DWORD kAutoHideSides = CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM;

// The least room the view of the program's browser asks for.
const CSize kViewMin(300, 100);

// A frame's view that keeps a minimum size, as it tells the system.
class CMinimumView : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETMINMAXINFO) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{kViewMin.cx, kViewMin.cy};
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The panes and the toolbar the program makes at start, each docked where
// the program puts it. They outlive their windows: the frame destroys the
// windows, the test deletes the objects after it.
struct ProgramBars
{
    std::map<UINT, std::unique_ptr<CUIDockingControlBar>> panes;
    std::unique_ptr<CUIToolBar> toolbar;
    std::unique_ptr<CMinimumView> view;  // only where a test asks for one

    CUIDockingControlBar& Pane(UINT id) { return *panes.at(id); }
    std::vector<CUIBaseControlBar*> All()
    {
        std::vector<CUIBaseControlBar*> all;
        for (auto& entry : panes)
            all.push_back(entry.second.get());
        all.push_back(toolbar.get());
        return all;
    }
};

// Where a window is, what it sits in and whether it shows. Floating frames
// are named with their rectangle, other parents by class and control id, so
// that the windows of two frames compare.
std::string Describe(HWND hWnd)
{
    if (hWnd == nullptr)
        return "none";
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    std::string name = wnd != nullptr ? wnd->GetRuntimeClass()->m_lpszClassName : "window";
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd))) {
        char text[64];
        snprintf(text, sizeof(text), "(%ld,%ld,%ld,%ld)", (long)rect.left, (long)rect.top, (long)rect.right,
                 (long)rect.bottom);
        return name + text;
    }
    if ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        name += "#" + std::to_string(::GetDlgCtrlID(hWnd));
    return name;
}

CRect PlaceRect(CWnd* wnd)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect;
}

std::string PlaceOf(CWnd* wnd)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    char text[96];
    snprintf(text, sizeof(text), "(%ld,%ld,%ld,%ld) ", (long)rect.left, (long)rect.top, (long)rect.right,
             (long)rect.bottom);
    return text + Describe(::GetParent(wnd->m_hWnd)) + (wnd->IsWindowVisible() ? "" : " hidden");
}

// What the user sees of a tabbed pane: its labels in tab order, the active
// one marked.
std::string TabsOf(CUIBaseTabbedBar* tabbed)
{
    if (tabbed == nullptr)
        return "not tabbed";
    std::string all;
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    for (int i = 0; i < tabs->TabCount(); i++) {
        CString label;
        tabs->GetTabLabel(i, label);
        all += (i > 0 ? "|" : "") + std::string((LPCSTR)label) + (i == tabs->GetActiveTab() ? "*" : "");
    }
    return all;
}

// An auto-hidden pane: the side of its strip's dock bar and the strip's
// group flags (first, last, active).
std::string StripPlace(CUIDockingControlBar& pane)
{
    CUIAutoHideToolBar* strip = pane.GetAutoHideStrip();
    return strip != nullptr ? PlaceOf(strip) : "no strip";
}

std::string StripOf(CUIDockingControlBar& pane)
{
    if (!pane.IsAutoHidden() || pane.GetAutoHideStrip() == nullptr)
        return "not auto-hidden";
    CUIAutoHideToolBar* strip = pane.GetAutoHideStrip();
    CUIAutoHideDockBar* dockBar = strip->GetAutoHideDockBar();
    char text[96];
    snprintf(text, sizeof(text), "side %lx group %d%d%d button %d",
             dockBar != nullptr ? (unsigned long)(dockBar->GetCurrentAlignment() & CBRS_ALIGN_ANY) : 0ul,
             strip->IsFirstInGroup(), strip->IsLastInGroup(), strip->IsActiveInGroup(),
             strip->FindPaneButton(&pane) != nullptr);
    return text;
}

std::string FirstDifference(const Bytes& a, const Bytes& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    return "they differ from byte " + std::to_string(at) + " (sizes " + std::to_string(a.size()) + ", " +
           std::to_string(b.size()) + ")\nfirst  " + Hex(Bytes(a.begin() + (std::min)(at, a.size()), a.end())) +
           "\nsecond " + Hex(Bytes(b.begin() + (std::min)(at, b.size()), b.end()));
}

// Every value below a key, by its path below that key.
void CollectValues(HKEY key, const std::string& path, std::map<std::string, Bytes>& values)
{
    char name[256];
    BYTE data[8192];
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof(name), dataSize = sizeof(data), type = 0;
        if (::RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        values[path + name] = Bytes(data, data + dataSize);
    }
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof(name);
        if (::RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (::RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            CollectValues(sub, path + name + "\\", values);
            ::RegCloseKey(sub);
        }
    }
}

class DockRoundTripTest : public DockFrameFixture
{
protected:
    DockRoundTripTest()
        : DockFrameFixture("OrvaneDockRoundTrip", CRect(20, 20, 900, 700), kAutoHideSides),
          profile("Software\\" + UniqueTitle("OrvaneDockRoundTrip") + "\\Layout\\")
    {
    }
    void SetUp() override
    {
        DeleteTree(profile);
        DockFrameFixture::SetUp();
        CUIVisualManager::SelectLook(nullptr);
    }
    void TearDown() override
    {
        DockFrameFixture::TearDown();
        bars.reset();
        DeleteTree(profile);
    }

    // The program's start: every pane and the toolbar docked at its side.
    void MakeProgramBars()
    {
        bars.reset(new ProgramBars);
        if (withView) {
            bars->view.reset(new CMinimumView);
            ASSERT_TRUE(bars->view->Create(AfxRegisterWndClass(0), "view", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                     CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
        }
        struct
        {
            UINT id;
            const char* caption;
            DWORD style;
        } panes[] = {
            {kNotesId, "Notes", CBRS_RIGHT},
            {kFoldersId, "Folders", CBRS_LEFT | CBRS_FLOAT_MULTI},
            {kFiltersId, "Filters", CBRS_LEFT | CBRS_FLOAT_MULTI},
            {kBrowseId, "Browse", CBRS_LEFT},
            {kPreviewId, "Preview", CBRS_BOTTOM},
            {kBasketId, "Basket", CBRS_BOTTOM},
            {kPropertiesId, "Properties", CBRS_RIGHT},
            {kOutputId, "Output", CBRS_BOTTOM},
        };
        for (auto& p : panes) {
            CUIDockingControlBar* pane = new CUIDockingControlBar;
            bars->panes[p.id].reset(pane);
            ASSERT_TRUE(pane->CreatePane(p.caption, frame, CRect(0, 0, 180, 150), TRUE, p.id,
                                         WS_CHILD | WS_VISIBLE | p.style));
            pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
            ASSERT_TRUE(pane->DockToFrameEdge(p.style & CBRS_ALIGN_ANY, nullptr)) << p.caption;
        }
        bars->toolbar.reset(new CUIToolBar);
        CUIToolBar& toolbar = *bars->toolbar;
        ASSERT_TRUE(toolbar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolbarId));
        toolbar.SetWindowText("Tools");
        for (UINT command = 0x8000; command < 0x8003; command++) {
            CUIToolbarButton* item = new CUIToolbarButton(command, -1, "Item");
            item->m_showText = TRUE;
            toolbar.InsertButton(item);
        }
        toolbar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->DockBar(&toolbar);
        frame->RecalcLayout();
        PumpMessages();
    }

    // What the user makes of it before closing the program.
    void Rearrange()
    {
        ProgramBars& b = *bars;
        ASSERT_TRUE(b.Pane(kNotesId).FloatBar(CRect(600, 110, 800, 290), UIDM_RECT, true));

        ASSERT_TRUE(b.Pane(kFoldersId).FloatBar(CRect(330, 150, 560, 520), UIDM_RECT, true));
        CUIMultiMiniFrameWnd* shared = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, b.Pane(kFoldersId).GetParentMiniFrame());
        ASSERT_NE(shared, nullptr) << "a pane that may share its floating frame floats in a multi-pane frame";
        b.Pane(kFiltersId).Undock(FALSE);
        ASSERT_TRUE(shared->InsertBar(&b.Pane(kFiltersId), &b.Pane(kFoldersId), TRUE));
        PumpMessages();

        CUIDockingControlBar* made = nullptr;
        for (UINT id : {kPreviewId, kBasketId})
            ASSERT_NE(b.Pane(id).AttachAsTab(&b.Pane(kBrowseId), UIDM_OUTLINE_END, TRUE, made), nullptr);
        CUIBaseTabbedBar* tabbed = b.Pane(kBrowseId).GetParentTabbedBar();
        ASSERT_NE(tabbed, nullptr);
        tabbed->GetTabWnd()->MoveTab(2, 0);
        tabbed->GetTabWnd()->ActivateTab(1);

        ASSERT_TRUE(b.toolbar->FloatBar(CRect(250, 600, 400, 640), UIDM_RECT, true));

        ASSERT_NE(b.Pane(kPropertiesId).SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE), nullptr);
        ASSERT_NE(b.Pane(kOutputId).SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
        frame->RecalcLayout();
        Pump(30);
    }

    // Everything the user can see of the layout, one line per bar.
    std::map<UINT, std::string> Snapshot()
    {
        std::map<UINT, std::string> seen;
        for (CUIBaseControlBar* bar : bars->All()) {
            const UINT id = (UINT)bar->GetDlgCtrlID();
            std::string line = PlaceOf(bar);
            if (bar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))) {
                CUIDockingControlBar* pane = static_cast<CUIDockingControlBar*>(bar);
                if (CUIBaseTabbedBar* tabbed = pane->GetParentTabbedBar())
                    line += " tabs " + TabsOf(tabbed) + " in " + PlaceOf(tabbed);
                if (pane->IsAutoHidden())
                    line += " " + StripOf(*pane) + " strip " + StripPlace(*pane);
            }
            if (CUIMiniFrameWnd* mini = bar->GetParentMiniFrame())
                line += " sharing with " + std::to_string(mini->GetBarCount() - 1);
            seen[id] = line;
        }
        return seen;
    }

    // As the program's workspace does it: the toolbars keep their own state
    // (the docking layout leaves them out), then the docking layout.
    BOOL Save()
    {
        return bars->toolbar->SaveState(profile.c_str(), -1, (UINT)-1) &&
               frame->SaveLayout(profile.c_str(), kFrameIndex);
    }
    BOOL Load()
    {
        const BOOL wasLoading = BarStateLoading;
        BarStateLoading = TRUE;
        bars->toolbar->LoadState(profile.c_str(), -1, (UINT)-1);
        BarStateLoading = wasLoading;
        if (!frame->LoadLayout(profile.c_str(), kFrameIndex))
            return FALSE;
        frame->ApplyLayout();
        frame->RecalcLayout();
        return TRUE;
    }
    std::map<std::string, Bytes> Stored() const
    {
        std::map<std::string, Bytes> values;
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, profile.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            CollectValues(key, "", values);
            ::RegCloseKey(key);
        }
        return values;
    }

    // The program closes and starts again: the same bars where it puts
    // them, then the saved layout.
    void Restart()
    {
        const HWND hOld = frame->GetSafeHwnd();
        CloseFrame();
        ASSERT_FALSE(::IsWindow(hOld));
        bars.reset();
        ASSERT_NO_FATAL_FAILURE(OpenFrame(kAutoHideSides));
        ASSERT_NO_FATAL_FAILURE(MakeProgramBars());
        ASSERT_TRUE(Load());
        Pump(30);
    }
    // A second save writes every value the first one wrote, byte for byte.
    void ExpectSavedAgainTheSame(const std::map<std::string, Bytes>& first)
    {
        ASSERT_TRUE(Save());
        const std::map<std::string, Bytes> second = Stored();
        EXPECT_EQ(second.size(), first.size());
        for (const auto& entry : first) {
            auto found = second.find(entry.first);
            if (found == second.end()) {
                ADD_FAILURE() << entry.first << " was not saved again";
                continue;
            }
            EXPECT_TRUE(found->second == entry.second)
                << entry.first << ": " << FirstDifference(entry.second, found->second);
        }
    }

    // The stored rectangle of a bar, four 32-bit integers.
    void StoreRect(UINT id, const char* name, const CRect& rect)
    {
        const int32_t values[4] = {(int32_t)rect.left, (int32_t)rect.top, (int32_t)rect.right, (int32_t)rect.bottom};
        ASSERT_TRUE(WriteRaw(profile + "ORControlBar-" + std::to_string(id), name, REG_BINARY,
                             Bytes((const BYTE*)values, (const BYTE*)values + sizeof(values))));
    }
    CRect StoredRect(UINT id, const char* name) const
    {
        const RawValue raw = ReadRaw(profile + "ORControlBar-" + std::to_string(id), name);
        int32_t values[4] = {};
        if (raw.found && raw.bytes.size() == sizeof(values))
            memcpy(values, raw.bytes.data(), sizeof(values));
        return CRect(values[0], values[1], values[2], values[3]);
    }

    const std::string profile;
    std::unique_ptr<ProgramBars> bars;
    bool withView = false;  // the frames get a view that keeps kViewMin
};

TEST_F(DockRoundTripTest, FloatingTabbedAndAutoHiddenBarsComeBackAndSaveTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(MakeProgramBars());
    ASSERT_NO_FATAL_FAILURE(Rearrange());
    ProgramBars& b = *bars;  // the bars of this first frame only
    // The arrangement is what the test means it to be before it is saved.
    CUIMiniFrameWnd* shared = b.Pane(kFoldersId).GetParentMiniFrame();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(b.Pane(kFiltersId).GetParentMiniFrame(), shared);
    EXPECT_EQ(shared->GetBarCount(), 2);
    ASSERT_NE(b.Pane(kNotesId).GetParentMiniFrame(), nullptr);
    EXPECT_FALSE(b.Pane(kNotesId).GetParentMiniFrame()->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)));
    ASSERT_NE(b.toolbar->GetParentMiniFrame(), nullptr);
    EXPECT_EQ(TabsOf(b.Pane(kBrowseId).GetParentTabbedBar()), "Basket|Browse*|Preview");
    // Each strip is a group of its own.
    EXPECT_EQ(StripOf(b.Pane(kPropertiesId)), "side 4000 group 111 button 1");
    EXPECT_EQ(StripOf(b.Pane(kOutputId)), "side 8000 group 111 button 1");
    const std::map<UINT, std::string> before = Snapshot();

    ASSERT_TRUE(Save());
    const std::map<std::string, Bytes> first = Stored();
    ASSERT_NE(first.count("ORDockManager-7\\DockingCBAndSliders"), 0u);

    ASSERT_NO_FATAL_FAILURE(Restart());

    const std::map<UINT, std::string> after = Snapshot();
    for (const auto& entry : before) {
        auto found = after.find(entry.first);
        ASSERT_NE(found, after.end());
        EXPECT_EQ(found->second, entry.second) << "bar " << std::hex << entry.first;
    }
    EXPECT_EQ(bars->Pane(kFiltersId).GetParentMiniFrame(), bars->Pane(kFoldersId).GetParentMiniFrame());

    // The screen as it came back: two floating frames, the tabs at the
    // left, strips at the right and the bottom.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(100);
    // Wine keeps owned windows above their owner only while nothing
    // raises the owner; the picture wants the floating frames on top.
    for (CUIBaseControlBar* bar : {static_cast<CUIBaseControlBar*>(&bars->Pane(kNotesId)),
                                   static_cast<CUIBaseControlBar*>(&bars->Pane(kFoldersId)),
                                   static_cast<CUIBaseControlBar*>(bars->toolbar.get())}) {
        CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
        if (mini == nullptr)
            continue;
        ::SetWindowPos(mini->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        mini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    Pump(100);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir != nullptr ? dir : "/tmp") + "/dock-round-trip.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), shot)) << shot;

    ExpectSavedAgainTheSame(first);
}

// Three tabs auto-hidden together make one group of three strips, the
// active tab's strip active; the group comes back as it was.
TEST_F(DockRoundTripTest, AnAutoHiddenGroupOfTabsComesBackAsTheSameGroupOfStrips)
{
    ASSERT_NO_FATAL_FAILURE(MakeProgramBars());
    ProgramBars& b = *bars;  // the bars of this first frame only
    CUIDockingControlBar* made = nullptr;
    for (UINT id : {kPreviewId, kBasketId})
        ASSERT_NE(b.Pane(id).AttachAsTab(&b.Pane(kOutputId), UIDM_OUTLINE_END, TRUE, made), nullptr);
    CUIBaseTabbedBar* tabbed = b.Pane(kOutputId).GetParentTabbedBar();
    ASSERT_NE(tabbed, nullptr);
    tabbed->GetTabWnd()->ActivateTab(1);
    ASSERT_EQ(TabsOf(tabbed), "Output|Preview*|Basket");
    tabbed->SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE);
    frame->RecalcLayout();
    Pump(30);
    // First, middle and last strip of one group; the active tab's strip is
    // the active one.
    const struct
    {
        UINT id;
        const char* strip;
    } expected[] = {{kOutputId, "side 8000 group 100 button 1"},
                    {kPreviewId, "side 8000 group 001 button 1"},
                    {kBasketId, "side 8000 group 010 button 1"}};
    for (const auto& e : expected)
        ASSERT_EQ(StripOf(b.Pane(e.id)), e.strip) << "before saving, pane " << std::hex << e.id;
    const std::map<UINT, std::string> before = Snapshot();

    ASSERT_TRUE(Save());
    const std::map<std::string, Bytes> first = Stored();
    ASSERT_NO_FATAL_FAILURE(Restart());

    for (const auto& e : expected)
        EXPECT_EQ(StripOf(bars->Pane(e.id)), e.strip) << "pane " << std::hex << e.id;
    const std::map<UINT, std::string> after = Snapshot();
    for (const auto& entry : before)
        EXPECT_EQ(after.at(entry.first), entry.second) << "bar " << std::hex << entry.first;
    ExpectSavedAgainTheSame(first);
}

// A layout stored on a larger screen, or damaged: floating frames on a
// monitor that is gone, a docked pane far wider than the frame, another
// with no height. The floating frames come back where their caption can be
// grabbed, the wide pane gives the view the room it asks for, as a drag of
// its slider would, and the pane with no height keeps the one it was made
// with.
TEST_F(DockRoundTripTest, PlacesThatDoNotFitThisScreenComeBackWithinReach)
{
    withView = true;
    ASSERT_NO_FATAL_FAILURE(MakeProgramBars());
    ProgramBars& b = *bars;  // the bars of this first frame only
    ASSERT_TRUE(b.Pane(kNotesId).FloatBar(CRect(600, 110, 800, 290), UIDM_RECT, true));
    ASSERT_TRUE(b.Pane(kFoldersId).FloatBar(CRect(330, 150, 560, 520), UIDM_RECT, true));
    ASSERT_TRUE(b.toolbar->FloatBar(CRect(250, 600, 400, 640), UIDM_RECT, true));
    for (UINT id : {kFiltersId, kPropertiesId})
        ASSERT_NE(b.Pane(id).SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE), nullptr);
    ASSERT_NE(b.Pane(kOutputId).SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
    frame->RecalcLayout();
    Pump(30);
    const CRect preview = PlaceRect(&b.Pane(kPreviewId));

    // The floating frames as a monitor that has gone since had them.
    const struct
    {
        CWnd* bar;
        CPoint at;
    } away[] = {{&b.Pane(kNotesId), CPoint(32000, -32000)},
                {&b.Pane(kFoldersId), CPoint(-5000, 3000)},
                {b.toolbar.get(), CPoint(4000, 300)}};
    for (const auto& a : away) {
        CUIMiniFrameWnd* mini = static_cast<CUIBaseControlBar*>(a.bar)->GetParentMiniFrame();
        ASSERT_NE(mini, nullptr);
        mini->SetWindowPos(nullptr, a.at.x, a.at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ASSERT_TRUE(Save());
    // The Browse pane wider than any screen here, the Preview pane with no
    // height.
    CRect wide = StoredRect(kBrowseId, "RectRecentDocked");
    ASSERT_FALSE(wide.IsRectEmpty());
    wide.right = wide.left + 2000;
    StoreRect(kBrowseId, "RectRecentDocked", wide);
    CRect flat = StoredRect(kPreviewId, "RectRecentDocked");
    flat.bottom = flat.top;
    StoreRect(kPreviewId, "RectRecentDocked", flat);

    ASSERT_NO_FATAL_FAILURE(Restart());

    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    for (UINT id : {kNotesId, kFoldersId, kToolbarId}) {
        CUIBaseControlBar* bar = id == kToolbarId ? static_cast<CUIBaseControlBar*>(bars->toolbar.get())
                                                  : &bars->Pane(id);
        CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
        ASSERT_NE(mini, nullptr) << "bar " << std::hex << id << " no longer floats";
        const CPoint grab = FrameCaptionPoint(mini, 4);
        EXPECT_TRUE(work.PtInRect(grab)) << "bar " << std::hex << id << ": its caption is off the screen at "
                                         << PlaceOf(mini);
    }
    CRect client, viewRect;
    frame->GetClientRect(&client);
    bars->view->GetWindowRect(&viewRect);
    EXPECT_GE(viewRect.Width(), kViewMin.cx) << "the view is narrower than it asks";
    const CRect browse = PlaceRect(&bars->Pane(kBrowseId));
    EXPECT_GT(browse.Width(), 0);
    EXPECT_LE(browse.Width(), client.Width() - kViewMin.cx) << "the Browse pane leaves the view no room";
    EXPECT_EQ(PlaceRect(&bars->Pane(kPreviewId)).Height(), preview.Height())
        << "the Preview pane stored with no height is not the height it was made with";
}

} // namespace
