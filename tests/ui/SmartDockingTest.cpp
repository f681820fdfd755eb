// The docking markers: where side markers and the central group land (also
// on monitors at negative coordinates), which marker a point hits, the
// marker bitmaps and the shapes cut from them, and the marker, group and
// highlight windows on layered and on 8-bit/non-layered displays.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DockTestFrame.h"
#include "UiTestSupport.h"
#include "framework/App.h"
#include "res/frame_ids.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/SmartDockingCentralGroup.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/docking/SmartDockingGeometry.h"
#include "ui/docking/SmartDockingMarker.h"
#include "ui/docking/SmartDockingParams.h"
#include "ui/frame/GlobalUIData.h"

using uitest::CTestDockFrame;

namespace {

// ---- Placement arithmetic ----

TEST(SmartMarkerPlacement, SideMarkersSit16PixelsInAndHalveByArithmeticShift)
{
    // An area on a monitor left of and above the primary: odd negative sums
    // round down (-301 >> 1 == -151, where division would give -150).
    const CRect away(-1601, -301, -2, 0);
    // This area shows that the two halves are rounded separately: side 0 gets y = (100 >> 1) - (43
    // >> 1) = 50 - 21 = 29, while (100 - 43) >> 1 would give 28.
    const CRect home(0, 0, 100, 100);
    // Sides run left, right, top, bottom. The far sides subtract the marker's own size as well as
    // the margin: the right marker in the negative area starts at -2 - 16 - 30 = -48, and the
    // bottom one in the other area at 100 - 16 - 30 = 54.
    struct Case
    {
        int side;
        CRect area;
        int width, height;
        CPoint want;
    } cases[] = {
        {0, away, 30, 43, CPoint(-1585, -172)}, {1, away, 30, 43, CPoint(-48, -172)},
        {2, away, 43, 30, CPoint(-823, -285)},  {3, away, 43, 30, CPoint(-823, -46)},
        {0, home, 30, 43, CPoint(16, 29)},      {3, home, 43, 30, CPoint(29, 54)},
    };
    for (const Case& c : cases) {
        const CPoint got = SmartSideMarkerOrigin(c.side, c.area, c.width, c.height);
        EXPECT_EQ(c.want.x, got.x) << "side " << c.side << " area left " << c.area.left;
        EXPECT_EQ(c.want.y, got.y) << "side " << c.side << " area left " << c.area.left;
    }
}

TEST(SmartMarkerPlacement, CentralGroupCentresOnThePaneRoundingDown)
{
    // Unlike the side markers, the size is subtracted before halving: the second case gives (0 +
    // 200 - 93) >> 1 = 53, where separate halves would give 100 - 46 = 54. The empty rectangle
    // gives (10 + 10 - 93) >> 1 = -73 >> 1 = -37.
    struct Case
    {
        CRect rect;
        CPoint want;
    } cases[] = {
        {CRect(-100, -50, 0, 0), CPoint(-97, -72)},  // -193 >> 1, -143 >> 1
        {CRect(0, 0, 200, 100), CPoint(53, 3)},
        {CRect(10, 10, 10, 10), CPoint(-37, -37)},  // empty pane: still centred on its point
    };
    for (const Case& c : cases) {
        const CPoint got = SmartCentredOrigin(c.rect, 93, 93);
        EXPECT_EQ(c.want.x, got.x) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(c.want.y, got.y) << c.rect.left << "," << c.rect.top;
    }
}

TEST(SmartMarkerPlacement, CentralMarkersTakeTheirOffsetsFromGroupSizeLessImageSize)
{
    // b = 93 - image width, d = 93 - image height.
    struct Case
    {
        // Kinds 4 to 7 are left, right, top and bottom, and 8 is the centre. A marker touches its
        // own edge and is centred along the other axis: kind 5 has x = 93 - 30 = 63 and y = (93 -
        // 43) / 2 = 25. The centre halves both differences, (93 - 33) / 2 = 30.
        int kind, width, height;
        CPoint want;
    } cases[] = {
        {4, 30, 43, CPoint(0, 25)},  {5, 30, 43, CPoint(63, 25)}, {6, 43, 30, CPoint(25, 0)},
        {7, 43, 30, CPoint(25, 63)}, {8, 33, 33, CPoint(30, 30)},
    };
    for (const Case& c : cases) {
        const CPoint got = SmartCentralMarkerOffset(c.kind, 93, 93, c.width, c.height);
        EXPECT_EQ(c.want.x, got.x) << "kind " << c.kind;
        EXPECT_EQ(c.want.y, got.y) << "kind " << c.kind;
    }
}

// Hit test driven by a bit mask in place of real regions: context points to an unsigned whose bit
// i says whether marker i contains the point. A mask of 0x110 hits markers 4 and 8.
BOOL HitFromMask(int marker, void* context)
{
    return (*static_cast<unsigned*>(context) >> marker) & 1;
}

TEST(SmartMarkerHitOrder, TheHighestHitMarkerWinsAndTheHiddenCentreIsSkipped)
{
    // With markers 4 and 8 both hit, 8 wins while the centre is shown and 4 when it is hidden. If
    // the hidden centre is the sole hit, the result is -1, the same as for no hit at all.
    struct Case
    {
        unsigned hits;  // bit i: marker i contains the point
        BOOL centreShown;
        int want;
    } cases[] = {
        {(1u << 8) | (1u << 4), TRUE, 8},
        {(1u << 8) | (1u << 4), FALSE, 4},
        {1u << 8, FALSE, -1},
        {(1u << 7) | 1u, TRUE, 7},
        {1u, FALSE, 0},
        {0u, TRUE, -1},
    };
    // The case is copied because its mask is passed as a non-const void pointer, which the address
    // of a const member would not convert to.
    for (Case c : cases)
        EXPECT_EQ(c.want, SmartFindHitMarker(c.centreShown, &HitFromMask, &c.hits))
            << "hits " << std::hex << c.hits << " centre " << c.centreShown;
}

// ---- Bitmaps and the shapes cut from them ----

void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

TEST(SmartMarkerBitmaps, EachMarkerHasItsSizeAndTheRegionIsItsNonMagentaPixels)
{
    const COLORREF magenta = RGB(255, 0, 255);
    struct Case
    {
        int marker;
        UINT id;
        int width, height;
    } cases[] = {
        {0, IDB_UI_DOCK_MARKER_LEFT, 30, 43},  {1, IDB_UI_DOCK_MARKER_RIGHT, 30, 43},
        {2, IDB_UI_DOCK_MARKER_TOP, 43, 30},   {3, IDB_UI_DOCK_MARKER_BOTTOM, 43, 30},
        {4, IDB_UI_DOCK_MARKER_LEFT, 30, 43},  {7, IDB_UI_DOCK_MARKER_BOTTOM, 43, 30},
        {8, IDB_UI_DOCK_MARKER_CENTRE, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("marker " + std::to_string(c.marker));
        // Side and central markers share images: markers 0 and 4 both lead to the left bitmap, 3
        // and 7 to the bottom one. A wrong id stops the test here, before another bitmap is
        // measured against these sizes.
        ASSERT_EQ(c.id, SmartMarkerBitmapId(SmartMarkerImageIndex(c.marker)));
        // LR_CREATEDIBSECTION keeps the resource's own pixel format. Without it the bitmap would
        // be converted for the display, and the check for 24 bits per pixel would depend on the
        // machine.
        HBITMAP bitmap = (HBITMAP)::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id), IMAGE_BITMAP, 0,
                                               0, LR_CREATEDIBSECTION);
        ASSERT_NE(nullptr, bitmap);
        DIBSECTION dib = {};
        ASSERT_NE(0, ::GetObjectA(bitmap, sizeof(dib), &dib));
        EXPECT_EQ(24, dib.dsBm.bmBitsPixel);
        EXPECT_EQ(c.width, dib.dsBm.bmWidth);
        EXPECT_EQ(c.height, dib.dsBm.bmHeight);

        HRGN shape = CUIImageStrip::CreateRegionFromBitmap(bitmap, magenta);
        ASSERT_NE(nullptr, shape);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        int mismatches = 0, blue = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const COLORREF pixel = ::GetPixel(dc, x, y);
                // Counts disagreement in both directions: a magenta pixel inside the region and an
                // opaque pixel left out of it.
                mismatches += (pixel != magenta) != (::PtInRegion(shape, x, y) != FALSE);
                blue += pixel == UISD_REFERENCE_COLOR;
            }
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        EXPECT_EQ(0, mismatches) << "region and opaque pixels differ";
        // The recolouring test further down also counts more than 20 pixels of this blue, so the
        // built-in bitmaps must contain that many to begin with.
        EXPECT_GT(blue, 20) << "the recolourable blue is missing";
        // Rounded plate: the corners are cut away, the edges in the middle stay.
        CRect box;
        ::GetRgnBox(shape, &box);
        // A box as large as the bitmap means that no outer row or column has been cut away
        // entirely, although the corners are.
        EXPECT_EQ(CRect(0, 0, c.width, c.height), box);
        EXPECT_FALSE(::PtInRegion(shape, 0, 0));
        EXPECT_FALSE(::PtInRegion(shape, c.width - 1, c.height - 1));
        EXPECT_TRUE(::PtInRegion(shape, c.width / 2, 0));
        ::DeleteObject(shape);
        ::DeleteObject(bitmap);
    }
}

// ---- Windows ----

class SmartDockingTest : public ::testing::Test
{
protected:
    // The CWinApp constructor registers the object as the application, which AfxWinInit in SetUp
    // needs. As a member it exists before SetUp runs and lasts until after TearDown.
    CWinApp app{"OrvaneSmartDocking"};
    CTestDockFrame* frame = nullptr;
    BOOL savedLayered = FALSE;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The layered flag lives in data shared by the whole process, and the tests overwrite it,
        // so the machine's own value is kept for TearDown.
        savedLayered = GetGlobalData().hasLayeredWindows;
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(60, 60, 760, 560)));
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump();
        // Puts back the globals that Build changes, in the same order: override, refresh, then the
        // layered flag, so that the saved value is the last one written.
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
        GetGlobalData().hasLayeredWindows = savedLayered;
        AfxDeleteTempMaps();
    }
    // Handles what is queued at the moment and returns once the queue is empty; it does not wait
    // for messages that come later.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    // A controller of its own, built under the display settings in force.
    void Build(CUISmartDockingController& controller, BOOL layered, int bitsPerPixel)
    {
        // The settings must be in place before Create, because the windows get their extended
        // styles and shapes from them there. Changing them afterwards would not test the other
        // kind of display.
        CGlobalUIData::OverrideBitsPerPixel(bitsPerPixel);
        GetGlobalData().RefreshSystemColors();
        GetGlobalData().hasLayeredWindows = layered;
        controller.Create(frame);
    }
    // Screen centre of a marker's shape.
    static CPoint SideMarkerCentre(CUISmartDockingMarker* marker)
    {
        // A hidden window still has its rectangle, so this also gives the place of a marker that
        // is not shown; the Ctrl and forbidden-side checks depend on that.
        CRect r;
        marker->GetWindow().GetWindowRect(&r);
        return r.CenterPoint();
    }
    // Central markers are areas of the one group window. The region is in that window's client
    // coordinates, so the middle of its box has to be mapped to the screen before it can be
    // tracked.
    static CPoint CentralMarkerCentre(CUISDCentralGroup* group, int index)
    {
        CRect box;
        ::GetRgnBox(group->GetMarker(index)->GetRegion(), &box);
        POINT p = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ::ClientToScreen(group->GetWindow().GetSafeHwnd(), &p);
        return p;
    }
};

TEST_F(SmartDockingTest, LayeredDisplaysUseColourKeysAndAConstantAlphaHighlight)
{
    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    ASSERT_TRUE(controller.IsCreated());
    for (int i = 0; i < 4; ++i) {
        HWND hwnd = controller.GetMarker(i)->GetWindow().GetSafeHwnd();
        ASSERT_NE(nullptr, hwnd) << "marker " << i;
        const LONG ex = ::GetWindowLongA(hwnd, GWL_EXSTYLE);
        EXPECT_TRUE(ex & WS_EX_LAYERED) << "marker " << i;
        EXPECT_TRUE(ex & WS_EX_TOPMOST) << "marker " << i;
        // An owned window stays above its owner and is destroyed along with it.
        EXPECT_EQ((HWND)frame->GetSafeHwnd(), ::GetWindow(hwnd, GW_OWNER));
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags));
        // The key is the magenta that surrounds the marker shapes in the bitmaps; a different key
        // would leave that background visible.
        EXPECT_EQ(RGB(255, 0, 255), key);
        EXPECT_TRUE(flags & LWA_COLORKEY);
    }
    HWND group = controller.GetCentralGroup()->GetWindow().GetSafeHwnd();
    ASSERT_NE(nullptr, group);
    EXPECT_TRUE(::GetWindowLongA(group, GWL_EXSTYLE) & WS_EX_LAYERED);
    RECT groupRect;
    ::GetWindowRect(group, &groupRect);
    // The placement tests above assume the same 93 by 93 group.
    EXPECT_EQ(93, groupRect.right - groupRect.left);
    EXPECT_EQ(93, groupRect.bottom - groupRect.top);

    HWND highlight = controller.GetHighlightWindow().GetSafeHwnd();
    ASSERT_NE(nullptr, highlight);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(highlight, &key, &alpha, &flags));
    // An alpha of 100 out of 255 lets the frame show through at roughly 60 percent.
    EXPECT_EQ(100, alpha);
    EXPECT_TRUE(flags & LWA_ALPHA);

    char className[64] = {};
    ::GetClassNameA(highlight, className, sizeof(className));
    char groupClass[64] = {};
    ::GetClassNameA(group, groupClass, sizeof(groupClass));
    EXPECT_STREQ(className, groupClass) << "one window class for all marker windows";
    // The whole class style is compared, so an additional style bit fails the check just as a
    // missing one does.
    EXPECT_EQ((ULONG_PTR)(CS_OWNDC | CS_SAVEBITS), ::GetClassLongPtrA(highlight, GCL_STYLE));
}

TEST_F(SmartDockingTest, WithoutLayeredWindowsMarkersAreShapedByRegionsAndTheHighlightInverts)
{
    // Both cases must turn the layered highlight off, but for different reasons: in the first,
    // layered windows are unavailable; in the second they are available and the colour depth rules
    // them out. The region checks after the continue apply to the first case.
    struct Case
    {
        BOOL layered;
        int bits;
    } cases[] = {{FALSE, 32}, {TRUE, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("layered " + std::to_string(c.layered) + " bits " + std::to_string(c.bits));
        CUISmartDockingController controller;
        Build(controller, c.layered, c.bits);
        EXPECT_FALSE(controller.GetHighlightWindow().IsLayered());
        EXPECT_FALSE(::GetWindowLongA(controller.GetHighlightWindow().GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
        if (c.layered)
            continue;  // 8 bits alone keeps colour-keyed markers
        CUISmartDockingMarker* marker = controller.GetMarker(UISD_OUTER_TOP);
        HWND hwnd = marker->GetWindow().GetSafeHwnd();
        EXPECT_FALSE(::GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
        // GetWindowRgn copies into an existing region, so an empty one is made first. It returns
        // ERROR when the window has no region, which here would mean an uncut rectangular marker.
        HRGN windowShape = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, ::GetWindowRgn(hwnd, windowShape));
        EXPECT_TRUE(::EqualRgn(windowShape, marker->GetRegion())) << "the window is cut to the marker's shape";
        ::DeleteObject(windowShape);

        HWND group = controller.GetCentralGroup()->GetWindow().GetSafeHwnd();
        HRGN groupShape = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, ::GetWindowRgn(group, groupShape));
        // The diamond joins the markers: its middle belongs, its corners do not.
        EXPECT_TRUE(::PtInRegion(groupShape, 46, 46));
        // This point lies in the left marker, which covers x 0 to 29 and y 25 to 67 of the group.
        // The corner points tested below belong to neither the markers nor the diamond.
        EXPECT_TRUE(::PtInRegion(groupShape, 20, 46));
        EXPECT_FALSE(::PtInRegion(groupShape, 2, 2));
        EXPECT_FALSE(::PtInRegion(groupShape, 90, 90));
        ::DeleteObject(groupShape);
    }
}

TEST_F(SmartDockingTest, TheDockManagerBuildsItsControllerOnceAndOnlyShownMarkersCountAsActive)
{
    CUISmartDockingController* controller = frame->dockManager.GetSmartDockingController();
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->IsCreated());
    EXPECT_EQ(controller, frame->dockManager.GetSmartDockingController());
    // Building the controller must not count as activity by itself; that begins with ShowFor and
    // ends with HideMarkers.
    EXPECT_FALSE(frame->dockManager.IsSmartDockingActive());
    controller->ShowFor(frame);
    EXPECT_TRUE(frame->dockManager.IsSmartDockingActive());
    controller->HideMarkers();
    EXPECT_FALSE(frame->dockManager.IsSmartDockingActive());
}

// Runs one controller through the stages of a drag: show, place the group, track points, move to
// another pane, forbid a side, hide with Ctrl and finish. Later stages rely on the state left by
// earlier ones, so the blocks cannot be reordered freely.
TEST_F(SmartDockingTest, TrackingHighlightsTheMarkerUnderThePointAndCtrlHidesThemAll)
{
    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    CRect client;
    frame->GetClientRect(&client);
    // The dock area is given in the frame's client coordinates, while the markers appear at screen
    // coordinates; the check of the left marker below covers that conversion.
    controller.SetDockArea(client);
    controller.ShowFor(frame);
    ASSERT_TRUE(controller.IsActive());
    // A plain frame has no docking limits of its own, so all four sides are allowed: 0xF000 is
    // CBRS_ALIGN_ANY.
    EXPECT_EQ(0xF000u, controller.GetAllowedSides());

    CRect screen = client;
    frame->ClientToScreen(&screen);
    CRect leftMarker;
    controller.GetMarker(UISD_OUTER_LEFT)->GetWindow().GetWindowRect(&leftMarker);
    EXPECT_EQ(screen.left + 16, leftMarker.left);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(::IsWindowVisible(controller.GetMarker(i)->GetWindow().GetSafeHwnd())) << "marker " << i;

    const CRect pane(screen.left + 200, screen.top + 100, screen.left + 500, screen.top + 400);
    controller.PlaceCentralGroup(pane, FALSE, 0xF000);
    controller.ShowCentralGroup(TRUE, 0xF000);
    CUISDCentralGroup* group = controller.GetCentralGroup();
    ASSERT_TRUE(::IsWindowVisible(group->GetWindow().GetSafeHwnd()));
    CRect groupRect;
    group->GetWindow().GetWindowRect(&groupRect);
    EXPECT_EQ(CPoint(pane.left + 103, pane.top + 103), groupRect.TopLeft()) << "(300 - 93) / 2 each way";

    // The points are computed once, before the loop, which works because tracking changes
    // highlights but not window positions. The step for the hidden centre aims at where it would
    // be drawn.
    struct Step
    {
        const char* what;
        CPoint point;
        int want;
    } steps[] = {
        {"left side marker", SideMarkerCentre(controller.GetMarker(UISD_OUTER_LEFT)), UISD_OUTER_LEFT},
        {"bottom side marker", SideMarkerCentre(controller.GetMarker(UISD_OUTER_BOTTOM)), UISD_OUTER_BOTTOM},
        {"central top", CentralMarkerCentre(group, UISD_INNER_TOP), UISD_INNER_TOP},
        {"centre while hidden", CentralMarkerCentre(group, UISD_CENTER), UISD_NONE},
        {"nowhere", CPoint(screen.left + 120, screen.top + 60), UISD_NONE},
    };
    for (const Step& s : steps) {
        controller.TrackMarkers(s.point.x, s.point.y);
        EXPECT_EQ(s.want, controller.GetActiveMarker()) << s.what;
        // Looking at all nine markers also proves that the one highlighted in the previous step
        // has been switched off.
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(i == s.want, controller.GetMarker(i)->IsHighlighted() != FALSE) << s.what << ", marker " << i;
    }

    // Moving the group to another pane with the centre shown clears the
    // active marker; the centre then wins over the markers below it.
    controller.TrackMarkers(CentralMarkerCentre(group, UISD_INNER_TOP).x, CentralMarkerCentre(group, UISD_INNER_TOP).y);
    // A marker has to be active at this point, or the cleared state after the move would prove
    // nothing.
    ASSERT_EQ(UISD_INNER_TOP, controller.GetActiveMarker());
    controller.PlaceCentralGroup(CRect(pane.left + 40, pane.top, pane.right + 40, pane.bottom), TRUE, 0xF000);
    EXPECT_EQ(UISD_NONE, controller.GetActiveMarker());
    // Read after the move, because the group has shifted 40 pixels to the right with its pane.
    const CPoint centre = CentralMarkerCentre(group, UISD_CENTER);
    controller.TrackMarkers(centre.x, centre.y);
    EXPECT_EQ(UISD_CENTER, controller.GetActiveMarker());

    // A side the pane may not dock to disables its central marker.
    controller.ShowCentralGroup(FALSE, 0);
    // 0x2000 is CBRS_ALIGN_TOP, so the mask becomes 0xD000: left, right and bottom stay allowed.
    // The group is hidden first so that it is shown anew with this mask.
    controller.ShowCentralGroup(TRUE, 0xF000 & ~0x2000u);
    const CPoint top = CentralMarkerCentre(group, UISD_INNER_TOP);
    controller.TrackMarkers(top.x, top.y);
    EXPECT_EQ(UISD_NONE, controller.GetActiveMarker());

    // Ctrl: everything hides, and comes back when released.
    controller.EnableMarkers(FALSE);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(::IsWindowVisible(controller.GetMarker(i)->GetWindow().GetSafeHwnd())) << "marker " << i;
    EXPECT_FALSE(::IsWindowVisible(group->GetWindow().GetSafeHwnd()));
    // The same point is tracked while hidden and again once the markers are back, so the first
    // miss comes from the hidden state and not from a wrong position.
    const CPoint left = SideMarkerCentre(controller.GetMarker(UISD_OUTER_LEFT));
    controller.TrackMarkers(left.x, left.y);
    EXPECT_EQ(UISD_NONE, controller.GetActiveMarker()) << "hidden markers are not hit";
    controller.EnableMarkers(TRUE);
    EXPECT_TRUE(::IsWindowVisible(group->GetWindow().GetSafeHwnd()));
    controller.TrackMarkers(left.x, left.y);
    EXPECT_EQ(UISD_OUTER_LEFT, controller.GetActiveMarker());

    controller.HideMarkers();
    EXPECT_FALSE(controller.IsActive());
    EXPECT_FALSE(::IsWindowVisible(group->GetWindow().GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(controller.GetMarker(UISD_OUTER_LEFT)->GetWindow().GetSafeHwnd()));
}

// Pixels of a bitmap within tolerance of a colour in every channel (the
// hue shift goes through floating point and may move a channel by one).
int CountColour(HBITMAP bitmap, COLORREF colour, int tolerance = 0)
{
    // Each channel is compared by itself, so with a tolerance of 2 a pixel may be off by 2 in red,
    // green and blue at once and still count.
    auto within = [&](COLORREF p) {
        return abs(GetRValue(p) - GetRValue(colour)) <= tolerance && abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
               abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
    };
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof(info), &info);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    int count = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            count += within(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return count;
}

TEST_F(SmartDockingTest, BuiltInMarkersAreRecolouredFromTheirBlueToTheHighlightColour)
{
    CUISmartDockingParams& params = CUISmartDockingParams::Get();
    // The parameters are one shared object, so the colour is saved here and written back after the
    // loop for the tests that follow.
    const COLORREF saved = params.highlightColor;
    struct Case
    {
        const char* what;
        COLORREF highlight;
        bool blueStays;
    } cases[] = {
        {"red highlight", RGB(220, 30, 30), false},
        {"the reference colour itself", UISD_REFERENCE_COLOR, true},
    };
    for (const Case& c : cases) {
        // Set before Build, since the markers are recoloured as they are created.
        params.highlightColor = c.highlight;
        CUISmartDockingController controller;
        Build(controller, TRUE, 32);
        // One marker of each image shape: 0 is 30 by 43, 3 is 43 by 30 and 8 is 33 by 33.
        for (int i : {0, 3, 8}) {
            HBITMAP main = controller.GetMarker(i)->GetImages().GetBitmap();
            ASSERT_NE(nullptr, main) << c.what << ", marker " << i;
            // The second case recolours the blue to itself. It still has to find the blue, which
            // shows that the first case misses it because of the new colour and not because of the
            // way it is counted.
            EXPECT_EQ(c.blueStays, CountColour(main, UISD_REFERENCE_COLOR, 2) > 20) << c.what << ", marker " << i;
            // Magenta is counted without tolerance because a colour key matches exactly; a shift
            // of one in a channel would make the background visible.
            EXPECT_GT(CountColour(main, RGB(255, 0, 255)), 0) << c.what << ": the transparent colour must survive";
        }
    }
    params.highlightColor = saved;
}

TEST_F(SmartDockingTest, CustomBitmapsReplaceTheirSlotAndMarkersBeyondTheCentreLoadNothing)
{
    CUISmartDockingParams& params = CUISmartDockingParams::Get();
    struct Case
    {
        const char* what;
        int marker;
        // Slots 0 to 3 belong to the four sides and slot 4 to the centre, which is marker 8. The
        // third case fills slot 3 and expects marker 0 to keep its built-in 30 by 43 image.
        int slot;        // custom id slot set for the case, -1 none
        UINT customId;
        CSize want;      // 0 x 0: no image
    } cases[] = {
        {"centre with the top bitmap", 8, 4, IDB_UI_DOCK_MARKER_TOP, CSize(43, 30)},
        {"right with the centre bitmap", 1, 1, IDB_UI_DOCK_MARKER_CENTRE, CSize(33, 33)},
        {"another slot leaves the left alone", 0, 3, IDB_UI_DOCK_MARKER_CENTRE, CSize(30, 43)},
        {"beyond the centre", 9, -1, 0, CSize(0, 0)},
    };
    for (const Case& c : cases) {
        if (c.slot >= 0)
            params.bitmapIds[c.slot] = c.customId;
        CUISmartDockingMarker marker;
        marker.Create(c.marker, frame);
        // The ids are read during Create, so they can be cleared right after it. Zero selects the
        // built-in bitmap, and clearing all slots keeps one case from leaking into the next.
        for (UINT& id : params.bitmapIds)
            id = 0;
        HBITMAP bitmap = marker.GetImages().GetBitmap();
        // Marker 9 has neither an image nor a window, so there is nothing further to measure.
        if (c.want.cx == 0) {
            EXPECT_EQ(nullptr, bitmap) << c.what;
            EXPECT_EQ(nullptr, marker.GetWindow().GetSafeHwnd()) << c.what;
            continue;
        }
        ASSERT_NE(nullptr, bitmap) << c.what;
        EXPECT_EQ(c.want.cx, marker.GetWidth()) << c.what;
        EXPECT_EQ(c.want.cy, marker.GetHeight()) << c.what;
        CRect window;
        marker.GetWindow().GetWindowRect(&window);
        // The window must follow the custom image's size; otherwise the replacement would be
        // clipped or leave a bare margin.
        EXPECT_EQ(c.want.cx, window.Width()) << c.what;
    }
}

// Counts the cancel requests a dragged frame gets.
class CCancelCounter : public CWnd
{
public:
    int cancels = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before the base class handles it; the message is still passed on, so the window
        // behaves as it would without the counter.
        if (message == WM_CANCELMODE)
            ++cancels;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SmartDockingTest, CancelReachesTheDraggedFrameOnlyWhileShownAndMarkerWindowsIgnoreClose)
{
    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    CCancelCounter dragged;
    ASSERT_TRUE(dragged.CreateEx(0, AfxRegisterWndClass(0), "dragged", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    controller.CancelDrag();
    EXPECT_EQ(0, dragged.cancels) << "not shown";
    controller.ShowFor(&dragged);
    // No messages are pumped before the count is read, so the cancel must reach the window within
    // this call and not through the queue.
    controller.CancelDrag();
    EXPECT_EQ(1, dragged.cancels);
    controller.HideMarkers();
    controller.CancelDrag();
    EXPECT_EQ(1, dragged.cancels) << "hidden again";

    HWND windows[] = {controller.GetMarker(UISD_OUTER_TOP)->GetWindow().GetSafeHwnd(),
                      controller.GetCentralGroup()->GetWindow().GetSafeHwnd(),
                      controller.GetHighlightWindow().GetSafeHwnd()};
    // Default handling of WM_CLOSE destroys a window. These three kinds of window must outlive it,
    // because the controller goes on using them for later drags.
    for (HWND hwnd : windows) {
        ::SendMessageA(hwnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(::IsWindow(hwnd));
    }
    dragged.DestroyWindow();
}

TEST_F(SmartDockingTest, AFloatingPaneShowsOnlyTheSideMarkersItMayDockTo)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(pane.CreatePane("Browse", frame, CRect(0, 0, 200, 150), TRUE, 0xE901,
                                WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    // Left is 0x1000 and bottom 0x8000, so the controller should later report 0x9000 as the
    // allowed sides.
    pane.SetEnabledAlignment(CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM);
    ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    // The pane is docked first and then torn off, which gives it the mini frame that ShowFor is
    // handed below.
    ASSERT_TRUE(pane.FloatBar(CRect(300, 300, 500, 450), UIDM_CONTEXT_MENU, true));
    Pump();
    CUIMiniFrameWnd* floating = pane.GetParentMiniFrame();
    ASSERT_NE(nullptr, floating);

    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    CRect client;
    frame->GetClientRect(&client);
    controller.SetDockArea(client);
    // The controller is given the mini frame, not the pane, and has to find the allowed sides
    // through it.
    controller.ShowFor(floating);
    EXPECT_EQ((DWORD)(CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM), controller.GetAllowedSides());
    const BOOL visibleWant[4] = {TRUE, FALSE, FALSE, TRUE};  // left, right, top, bottom
    auto check = [&](const char* when) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(visibleWant[i], ::IsWindowVisible(controller.GetMarker(i)->GetWindow().GetSafeHwnd()) != FALSE)
                << when << ", marker " << i;
    };
    check("shown for the pane");
    // Releasing Ctrl brings back only the allowed ones.
    controller.EnableMarkers(FALSE);
    controller.EnableMarkers(TRUE);
    check("after Ctrl");
    // A forbidden side's marker cannot be hit where it would stand.
    CRect right;
    controller.GetMarker(UISD_OUTER_RIGHT)->GetWindow().GetWindowRect(&right);
    controller.TrackMarkers(right.CenterPoint().x, right.CenterPoint().y);
    EXPECT_EQ(UISD_NONE, controller.GetActiveMarker());
    controller.HideMarkers();
    // The pane is a local object, so its window is destroyed and the resulting messages are
    // handled before it goes out of scope.
    pane.DestroyWindow();
    Pump();
}

TEST_F(SmartDockingTest, TheHighlightShowsOnlyForAnActiveMarkerAndTakesTheTabShape)
{
    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    CRect client;
    frame->GetClientRect(&client);
    controller.SetDockArea(client);
    controller.ShowFor(frame);
    CUISmartDockingHighlightWnd& highlight = controller.GetHighlightWindow();
    HWND hwnd = highlight.GetSafeHwnd();

    const CRect target(100, 120, 300, 420);
    // The target is in screen coordinates. With no active marker the call must leave the window
    // hidden, since there is no place to dock to.
    controller.ShowHighlight(target);
    EXPECT_FALSE(::IsWindowVisible(hwnd)) << "no marker is active";

    const CPoint left = SideMarkerCentre(controller.GetMarker(UISD_OUTER_LEFT));
    controller.TrackMarkers(left.x, left.y);
    ASSERT_EQ(UISD_OUTER_LEFT, controller.GetActiveMarker());
    controller.ShowHighlight(target);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    CRect shown;
    ::GetWindowRect(hwnd, &shown);
    EXPECT_EQ(target, shown);

    const CRect body(100, 120, 300, 380);
    controller.ShowTabHighlight(body, 10, 60, 20);
    EXPECT_TRUE(highlight.IsShaped());
    ::GetWindowRect(hwnd, &shown);
    // The tab strip adds its 20 pixels below the body, so the window's bottom moves from 380 to
    // 400 while the other edges stay.
    EXPECT_EQ(CRect(100, 120, 300, 400), shown);
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(hwnd, shape));
    // Region points count from the window's corner. The body is 380 - 120 = 260 high, so y = 100
    // is inside it and y = 265 falls in the tab strip. The tab begins 10 pixels in, which puts x =
    // 15 inside and x = 5 outside.
    EXPECT_TRUE(::PtInRegion(shape, 5, 100)) << "body";
    EXPECT_TRUE(::PtInRegion(shape, 15, 265)) << "tab";
    EXPECT_FALSE(::PtInRegion(shape, 5, 265)) << "left of the tab";
    EXPECT_FALSE(::PtInRegion(shape, 100, 265)) << "right of the tab";
    ::DeleteObject(shape);

    // A tab shape survives Ctrl; a plain highlight does not.
    controller.EnableMarkers(FALSE);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    controller.EnableMarkers(TRUE);
    controller.ShowHighlight(target);
    EXPECT_FALSE(highlight.IsShaped());
    HRGN none = ::CreateRectRgn(0, 0, 0, 0);
    // ERROR now is the wanted result: the window has no region. A leftover tab shape would cut
    // pieces out of the plain rectangle.
    EXPECT_EQ(ERROR, ::GetWindowRgn(hwnd, none)) << "the tab region is dropped";
    ::DeleteObject(none);
    controller.EnableMarkers(FALSE);
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    // The stored rectangle is cleared along with the window, so hiding leaves no old target
    // behind.
    EXPECT_TRUE(highlight.GetRect().IsRectEmpty());
}

TEST_F(SmartDockingTest, ScreenshotOfMarkersAndHighlightOverTheFrame)
{
    CUISmartDockingController controller;
    Build(controller, TRUE, 32);
    CRect client;
    frame->GetClientRect(&client);
    controller.SetDockArea(client);
    controller.ShowFor(frame);
    CRect screen = client;
    frame->ClientToScreen(&screen);
    const CRect pane(screen.left + 150, screen.top + 80, screen.left + 550, screen.top + 420);
    controller.PlaceCentralGroup(pane, TRUE, 0xF000);
    controller.ShowCentralGroup(TRUE, 0xF000);
    const CPoint left = CentralMarkerCentre(controller.GetCentralGroup(), UISD_INNER_LEFT);
    controller.TrackMarkers(left.x, left.y);
    ASSERT_EQ(UISD_INNER_LEFT, controller.GetActiveMarker());
    // The highlight covers the left half of the pane, matching the active inner left marker.
    controller.ShowHighlight(CRect(pane.left, pane.top, pane.CenterPoint().x, pane.bottom));
    ::RedrawWindow(controller.GetCentralGroup()->GetWindow().GetSafeHwnd(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW);
    // UpdateWindow paints the markers at once, so that the picture copied from the screen does not
    // show them unpainted.
    for (int i = 0; i < 4; ++i)
        ::UpdateWindow(controller.GetMarker(i)->GetWindow().GetSafeHwnd());
    Pump();
    // Without the variable the picture goes to the current directory, and a failure to write it
    // fails the test.
    const char* dir = ::getenv("ORVANE_SCREENSHOT_DIR");
    const std::string path = std::string(dir != nullptr ? dir : ".") + "/smart_docking_markers.bmp";
    EXPECT_TRUE(uitest::SaveScreenArea(frame->GetSafeHwnd(), path));
    EXPECT_TRUE(controller.GetCentralGroup()->GetMarker(UISD_INNER_LEFT)->IsHighlighted());
}

}  // namespace
