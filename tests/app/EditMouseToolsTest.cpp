// The editor's mouse tools driven with the real mouse and keyboard: panning
// keeps the grabbed point under the pointer, zoom clicks and rubber bands,
// the wheel with and without Ctrl, selections clamped to the image and
// honoured by effects, the marching ants, the crop rectangle applied by
// Enter or a double click (one undo step) or dropped by Escape and by other
// commands, the cursor and check mark of each tool, the wait cursor and
// Escape during a run, double click and Escape back to the browser, and the
// right button's menu.
#include "tests/app/EditorTestSupport.h"

#include <cstring>

#include "res/editor_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"

using namespace edittest;
using namespace uitest;

namespace {

class EditMouseToolsTest : public EditorFixture
{
protected:
    // A gradient picture (every pixel tells where it lies) opened in the
    // editor at full size.
    void OpenGradient(int32_t width, int32_t height)
    {
        ASSERT_TRUE(WritePicture(File("g.bmp"), width, height, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
        ASSERT_TRUE(OpenEditor({File("g.bmp")}, 0));
        ASSERT_TRUE(Command(ID_ZOOM_FULL_SIZE));
        ASSERT_EQ(width, view->GetImage().Width());
    }

    void ClickAt(CPoint client)
    {
        Click(ToScreen(client));
        Pump(30);
        ASSERT_TRUE(WaitForIdle());
    }

    void Wheel(int delta, bool control)
    {
        INPUT wheel = {};
        wheel.type = INPUT_MOUSE;
        wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
        wheel.mi.mouseData = (DWORD)delta;
        SendWithModifier(control ? VK_CONTROL : 0, {wheel});
        Pump(60);
        ASSERT_TRUE(WaitForIdle());
    }

    CRect Client() const
    {
        CRect client;
        view->GetClientRect(&client);
        return client;
    }

    double ZoomValue() const { return double(view->GetZoom().num) / view->GetZoom().den; }
};

TEST_F(EditMouseToolsTest, PanKeepsTheGrabbedImagePointUnderThePointer)
{
    OpenGradient(2400, 1800);
    ASSERT_TRUE(Command(ID_TOOL_PAN));
    const CRect client = Client();
    const int sx = view->GetScrollPos(SB_HORZ), sy = view->GetScrollPos(SB_VERT);
    struct Case
    {
        CPoint from, to;
    } cases[] = {
        {client.CenterPoint(), client.CenterPoint() + CPoint(-150, -100)},
        {client.CenterPoint() + CPoint(-150, -100), client.CenterPoint() + CPoint(120, 90)},
    };
    for (const Case& c : cases) {
        const CPoint grabbed = view->ViewToImage(c.from);
        Drag(c.from, c.to);
        const CPoint under = view->ViewToImage(c.to);
        EXPECT_NEAR(grabbed.x, under.x, 1) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_NEAR(grabbed.y, under.y, 1) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
    // The image moved with the pointer: the scroll positions took the net
    // drag the other way.
    EXPECT_NEAR(sx - 120, view->GetScrollPos(SB_HORZ), 1);
    EXPECT_NEAR(sy - 90, view->GetScrollPos(SB_VERT), 1);
    EXPECT_EQ(view->GetZoom().num, view->GetZoom().den) << "panning keeps the zoom";
    EXPECT_FALSE(view->IsModified());
}

TEST_F(EditMouseToolsTest, ZoomClicksStepThroughTheScaleAndStopAtTheLimits)
{
    OpenGradient(640, 480);
    const CRect client = Client();
    struct Case
    {
        UINT tool;
        std::vector<const char*> panes;
    } cases[] = {
        {ID_TOOL_ZOOM_IN,
         {"200.00%", "300.00%", "400.00%", "500.00%", "600.00%", "700.00%", "800.00%", "900.00%", "1000.00%",
          "1100.00%", "1200.00%", "1300.00%", "1400.00%", "1500.00%", "1600.00%", "1700.00%", "1800.00%",
          "1900.00%", "2000.00%", "2100.00%", "2200.00%", "2300.00%", "2400.00%", "2500.00%", "2600.00%",
          "2700.00%", "2800.00%", "2900.00%", "3000.00%", "3100.00%", "3200.00%", "3200.00%"}},
        {ID_TOOL_ZOOM_OUT, {"50.00%", "25.00%", "12.50%", "6.20%", "3.10%", "1.50%", "1.20%", "1.20%"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Command(ID_ZOOM_FULL_SIZE));
        ASSERT_TRUE(Command(c.tool));
        for (size_t i = 0; i < c.panes.size(); ++i) {
            // Every other click a little aside, so that two clicks never
            // make a double click.
            ClickAt(client.CenterPoint() + CPoint(i % 2 ? 12 : 0, 0));
            ASSERT_EQ(std::string(c.panes[i]), Pane(CEditImageWnd::kPaneZoom)) << c.tool << " click " << i + 1;
        }
        // The zoom box keeps its mode: a resize brings its zoom back.
        EXPECT_EQ(kZoomModeFullSize, view->GetZoomMode());
    }

    // A click off the centre brings the clicked image point to the centre.
    ASSERT_TRUE(Command(ID_ZOOM_FULL_SIZE));
    ASSERT_TRUE(Command(ID_TOOL_ZOOM_IN));
    // Far enough from the edges that the scroll range lets it be centred.
    const CPoint offCentre = client.CenterPoint() + CPoint(60, 50);
    const CPoint clicked = view->ViewToImage(offCentre);
    ClickAt(offCentre);
    ASSERT_EQ("200.00%", Pane(CEditImageWnd::kPaneZoom));
    const CPoint centred = view->ViewToImage(Client().CenterPoint());
    EXPECT_NEAR(clicked.x, centred.x, 1);
    EXPECT_NEAR(clicked.y, centred.y, 1);

    // Resizing the window brings back the zoom box's choice.
    CRect outer;
    frame->GetWindowRect(&outer);
    frame->SetWindowPos(nullptr, 0, 0, outer.Width() - 40, outer.Height() - 30, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ("100.00%", Pane(CEditImageWnd::kPaneZoom));
}

TEST_F(EditMouseToolsTest, ARubberBandOfHalfTheViewDoublesTheZoomAroundItsCentre)
{
    OpenGradient(1600, 1200);
    ASSERT_TRUE(Command(ID_ZOOM_FIT_IMAGE));
    const double before = ZoomValue();
    ASSERT_LT(before, 1.0);
    // A band of half the client's width and height, off its centre.
    auto halfBand = [this] {
        const CRect client = Client();
        return CRect(client.Width() / 4 + 20, client.Height() / 4 - 10, client.Width() / 4 + 20 + client.Width() / 2,
                     client.Height() / 4 - 10 + client.Height() / 2);
    };
    ASSERT_TRUE(Command(ID_TOOL_ZOOM_IN));
    CRect band = halfBand();
    const CPoint bandCentre = view->ViewToImage(band.CenterPoint());
    Drag(band.TopLeft(), band.BottomRight());
    // Odd client sides make the band a pixel short of half.
    const double doubled = ZoomValue();
    EXPECT_NEAR(2 * before, doubled, 2 * before * 0.005);
    const CPoint centred = view->ViewToImage(Client().CenterPoint());
    EXPECT_NEAR(bandCentre.x, centred.x, 2);
    EXPECT_NEAR(bandCentre.y, centred.y, 2);

    // The zoomed image has scroll bars now, which narrow the client: a band
    // of half the new client with the zoom-out tool halves the zoom.
    ASSERT_TRUE(Command(ID_TOOL_ZOOM_OUT));
    band = halfBand();
    Drag(band.TopLeft(), band.BottomRight());
    EXPECT_NEAR(doubled / 2, ZoomValue(), doubled * 0.005);
}

TEST_F(EditMouseToolsTest, CtrlWheelZoomsAndThePlainWheelStepsThroughTheFolder)
{
    std::vector<std::string> files;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
        ASSERT_TRUE(WritePicture(File(name), 300, 200, RGB(10, 200, 30)));
        files.push_back(File(name));
    }
    ASSERT_TRUE(OpenEditor(files, 0));
    ASSERT_TRUE(Command(ID_ZOOM_FULL_SIZE));
    MoveTo(ViewCentre());
    Pump(30);

    struct Case
    {
        int delta;
        bool control;
        const char* zoom;
        int index;
    } cases[] = {
        {-WHEEL_DELTA, true, "200.00%", 0},  // backward with Ctrl zooms in
        {WHEEL_DELTA, true, "100.00%", 0},   // forward with Ctrl zooms out
        {WHEEL_DELTA, true, "50.00%", 0},
        {-WHEEL_DELTA, false, "", 1},  // backward: next image
        {-WHEEL_DELTA, false, "", 2},
        {WHEEL_DELTA, false, "", 1},  // forward: previous image
    };
    for (const Case& c : cases) {
        Wheel(c.delta, c.control);
        if (c.control)
            EXPECT_EQ(std::string(c.zoom), Pane(CEditImageWnd::kPaneZoom)) << c.delta;
        EXPECT_EQ(c.index, frame->GetCurrentIndex()) << c.delta << (c.control ? " with Ctrl" : "");
    }
}

TEST_F(EditMouseToolsTest, SelectionsAreClampedToTheImageAndEffectsActInsideThemOnly)
{
    OpenGradient(400, 300);
    ASSERT_TRUE(Command(ID_TOOL_SELECT));
    const CRect image = view->ImageRectInView();
    ASSERT_GT(image.left, 40) << "the picture lies inside the view with background round it";
    ASSERT_GT(image.top, 40);

    struct Case
    {
        CPoint from, to;  // view points relative to the image's left-top
        CRect expected;   // image rectangle (right and bottom excluded)
    } cases[] = {
        {{100, 80}, {520, 400}, CRect(100, 80, 400, 300)},     // beyond the right and bottom
        {{250, 200}, {-30, -40}, CRect(0, 0, 250, 200)},       // dragged up-left beyond the edge
        {{20, 30}, {120, 90}, CRect(20, 30, 120, 90)},          // inside
    };
    for (const Case& c : cases) {
        Drag(image.TopLeft() + c.from, image.TopLeft() + c.to);
        ASSERT_EQ(5u, view->m_selectionPoints.size());
        const CPoint expectedPolygon[5] = {c.expected.TopLeft(),
                                           CPoint(c.expected.right, c.expected.top),
                                           c.expected.BottomRight(),
                                           CPoint(c.expected.left, c.expected.bottom),
                                           c.expected.TopLeft()};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(expectedPolygon[i], view->m_selectionPoints[i]) << "point " << i;
        // The library counts rows from the bottom.
        const CAppImage& img = view->GetImage();
        const int h = img.Height();
        EXPECT_TRUE(img.IsSelected(c.expected.left, h - 1 - c.expected.top));
        EXPECT_TRUE(img.IsSelected(c.expected.right - 1, h - c.expected.bottom));
        EXPECT_FALSE(img.IsSelected(c.expected.right, h - c.expected.bottom)) << "right excluded";
        EXPECT_FALSE(img.IsSelected(c.expected.left, h - c.expected.top)) << "the row above excluded";
        if (c.expected.left > 0)
            EXPECT_FALSE(img.IsSelected(c.expected.left - 1, h - 1 - c.expected.top));
    }

    // An effect changes the selected rectangle (20,30)-(120,90) only.
    CAppImage before;
    before.CopyFrom(view->GetImage(), true, false, false);
    ASSERT_TRUE(Command(ID_EFFECT_PINCH));
    const CAppImage& after = view->GetImage();
    int changedInside = 0, changedOutside = 0;
    for (int32_t y = 0; y < 300; ++y) {
        for (int32_t x = 0; x < 400; ++x) {
            const PxRGBQuad p = before.PeekPixelColor(x, 299 - y);
            const PxRGBQuad q = after.PeekPixelColor(x, 299 - y);
            const bool same = p.rgbRed == q.rgbRed && p.rgbGreen == q.rgbGreen && p.rgbBlue == q.rgbBlue;
            if (!same)
                ++(CRect(20, 30, 120, 90).PtInRect(CPoint(x, y)) ? changedInside : changedOutside);
        }
    }
    EXPECT_GT(changedInside, 100);
    EXPECT_EQ(0, changedOutside);

    // A click with the select tool removes the selection.
    ClickAt(image.TopLeft() + CPoint(60, 60));
    EXPECT_TRUE(view->m_selectionPoints.empty());
    EXPECT_FALSE(view->GetImage().HasSelection());
}

TEST_F(EditMouseToolsTest, CropDrawnWithTheMouseIsAppliedByEnterAndDroppedByEscape)
{
    OpenGradient(400, 300);
    CAppImage original;
    original.CopyFrom(view->GetImage(), true, false, false);
    ASSERT_TRUE(Command(ID_TOOL_CROP));
    const CRect image = view->ImageRectInView();

    // Escape drops the rectangle and leaves image and history alone.
    Drag(image.TopLeft() + CPoint(50, 40), image.TopLeft() + CPoint(150, 140));
    ASSERT_EQ(CRect(50, 40, 150, 140), view->m_cropRect);
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(view->m_cropRect.IsRectEmpty());
    EXPECT_EQ(400, view->GetImage().Width());
    EXPECT_FALSE(view->m_history.CanUndo());
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd())) << "Escape took the crop rectangle, not the editor";

    // A command the view does not handle ends the rectangle; the crop
    // tool's own command keeps it.
    struct Sent
    {
        UINT command;
        bool kept;
    } sent[] = {{ID_TOOL_CROP, true}, {0x7F01, false}};
    for (const Sent& c : sent) {
        Drag(image.TopLeft() + CPoint(50, 40), image.TopLeft() + CPoint(150, 140));
        ASSERT_FALSE(view->m_cropRect.IsRectEmpty());
        view->SendMessage(WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
        EXPECT_EQ(c.kept, !view->m_cropRect.IsRectEmpty()) << c.command;
    }
    EXPECT_EQ(CEditImageWnd::kToolCrop, view->GetToolMode());

    // A band dragged beyond the image's right and bottom edges is clamped.
    Drag(image.TopLeft() + CPoint(120, 60), image.TopLeft() + CPoint(460, 380));
    ASSERT_EQ(CRect(120, 60, 400, 300), view->m_cropRect);
    EditorScreenshot(frame->GetSafeHwnd(), "editor_crop.bmp");
    Key(VK_RETURN);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(view->m_cropRect.IsRectEmpty());

    CAppImage expected;
    ASSERT_TRUE(original.Crop(120, 60, 400, 300, &expected));
    const CAppImage& cropped = view->GetImage();
    ASSERT_EQ(280, cropped.Width());
    ASSERT_EQ(240, cropped.Height());
    for (int32_t row = 0; row < cropped.Height(); ++row)
        ASSERT_EQ(0, std::memcmp(expected.RowPointer(row), cropped.RowPointer(row), 280 * 3)) << "row " << row;
    EXPECT_TRUE(view->IsModified());

    // One undo step gives the whole picture back.
    ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    EXPECT_EQ(400, view->GetImage().Width());
    EXPECT_EQ(300, view->GetImage().Height());
    EXPECT_FALSE(view->m_history.CanUndo());
}

TEST_F(EditMouseToolsTest, ACropRectangleDoesNotOutliveItsImage)
{
    OpenGradient(400, 300);
    ASSERT_TRUE(WritePicture(File("small.bmp"), 120, 90, RGB(200, 40, 40)));
    ASSERT_TRUE(Command(ID_TOOL_CROP));
    const CRect image = view->ImageRectInView();
    Drag(image.TopLeft() + CPoint(200, 150), image.TopLeft() + CPoint(390, 290));
    ASSERT_FALSE(view->m_cropRect.IsRectEmpty());
    // Another process hands over a smaller picture: no command is routed.
    ASSERT_TRUE(frame->ShowHandedFile(CString(File("small.bmp").c_str())));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(120, view->GetImage().Width());
    EXPECT_TRUE(view->m_cropRect.IsRectEmpty());
    view->SetFocus();
    Key(VK_RETURN);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(120, view->GetImage().Width());
    EXPECT_EQ(90, view->GetImage().Height());
    EXPECT_FALSE(view->m_history.CanUndo());
}

TEST_F(EditMouseToolsTest, EachToolShowsItsCursorOverTheView)
{
    OpenGradient(400, 300);
    const CRect image = view->ImageRectInView();
    const CPoint over = image.TopLeft() + CPoint(200, 150);
    auto resource = [](UINT id) { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); };
    auto cursorAt = [&](CPoint client) {
        MoveTo(ToScreen(client + CPoint(1, 0)));
        Pump(30);
        MoveTo(ToScreen(client));
        Pump(60);
        return ::GetCursor();
    };
    struct Case
    {
        UINT command;
        UINT cursor;
    } cases[] = {
        {ID_TOOL_ZOOM_IN, IDC_TOOL_ZOOM_IN}, {ID_TOOL_ZOOM_OUT, IDC_TOOL_ZOOM_OUT}, {ID_TOOL_SELECT, IDC_TOOL_SELECT},
        {ID_TOOL_CROP, IDC_TOOL_CROP},       {ID_TOOL_PAN, IDC_TOOL_PAN},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Command(c.command));
        ASSERT_NE(nullptr, resource(c.cursor));
        EXPECT_EQ(resource(c.cursor), cursorAt(over)) << c.command;
        // The idle update checks the active tool's button alone.
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        for (const Case& other : cases) {
            std::vector<CUIToolbarButton*> buttons;
            CUIToolBar::FindCommandButtons(other.command, buttons);
            ASSERT_FALSE(buttons.empty()) << other.command;
            EXPECT_EQ(other.command == c.command, (buttons[0]->m_nStyle & UITB_CHECKED) != 0)
                << "button " << other.command << " with tool " << c.command;
        }
    }

    // The pan tool's closed hand while the button is down.
    MoveTo(ToScreen(over));
    Pump(30);
    Button(TRUE);
    Pump(30);
    MoveTo(ToScreen(over + CPoint(5, 5)));
    Pump(60);
    EXPECT_EQ(resource(IDC_TOOL_PAN_DOWN), ::GetCursor());
    Button(FALSE);
    Pump(30);

    // The crop tool over a crop rectangle: the tracker's part decides.
    ASSERT_TRUE(Command(ID_TOOL_CROP));
    Drag(image.TopLeft() + CPoint(100, 80), image.TopLeft() + CPoint(300, 220));
    const CRect crop(image.TopLeft() + CPoint(100, 80), image.TopLeft() + CPoint(300, 220));
    struct Part
    {
        CPoint at;
        LPCSTR cursor;
    } parts[] = {
        {crop.CenterPoint(), IDC_SIZEALL},
        {crop.TopLeft() + CPoint(-3, -3), IDC_SIZENWSE},
        {crop.BottomRight() + CPoint(2, 2), IDC_SIZENWSE},
        {CPoint(crop.right + 2, crop.top - 3), IDC_SIZENESW},
        {CPoint(crop.CenterPoint().x, crop.top - 3), IDC_SIZENS},
        {CPoint(crop.left - 3, crop.CenterPoint().y), IDC_SIZEWE},
    };
    for (const Part& p : parts)
        EXPECT_EQ(::LoadCursorA(nullptr, p.cursor), cursorAt(p.at)) << p.at.x << "," << p.at.y;
    EXPECT_EQ(resource(IDC_TOOL_CROP), cursorAt(crop.TopLeft() - CPoint(30, 30)));
}


TEST_F(EditMouseToolsTest, MarchingAntsRunRoundTheSelectionInFoursOfWhiteAndBlack)
{
    OpenGradient(400, 300);
    ASSERT_TRUE(Command(ID_TOOL_SELECT));
    const CRect image = view->ImageRectInView();
    Drag(image.TopLeft() + CPoint(20, 30), image.TopLeft() + CPoint(120, 90));
    // A few ticks of the 200 ms timer.
    Pump(700);
    const int y = image.top + 30;
    const std::vector<DWORD> edge = ReadPixels(view->GetSafeHwnd(), image.left + 20, y, 100, 1);
    std::vector<int> runs;
    DWORD last = 0xFFFFFFFF;
    for (DWORD p : edge) {
        const DWORD rgb = p & 0xFFFFFF;
        ASSERT_TRUE(rgb == 0xFFFFFF || rgb == 0) << std::hex << rgb;
        if (rgb == last)
            ++runs.back();
        else
            runs.push_back(1);
        last = rgb;
    }
    // The first and last runs are cut by the corners.
    ASSERT_GT(runs.size(), 10u);
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        EXPECT_EQ(4, runs[i]) << "run " << i;
    // The gradient just inside the outline is untouched.
    const std::vector<DWORD> inside = ReadPixels(view->GetSafeHwnd(), image.left + 60, y + 1, 1, 1);
    EXPECT_NE(0u, inside[0] & 0xFFFFFF);
    EXPECT_NE(0xFFFFFFu, inside[0] & 0xFFFFFF);
}

TEST_F(EditMouseToolsTest, DoubleClickAndEscapeReturnToTheBrowserOrLeaveFullScreen)
{
    struct Case
    {
        const char* what;
        bool fullScreen;
        int escapeCloses;
        bool doubleClick;  // else Escape
        bool closes;
        bool fullScreenAfter;
    } cases[] = {
        {"double click with the pan tool", false, 0, true, true, false},
        {"double click in full screen", true, 0, true, false, false},
        {"Escape with the setting", false, 1, false, true, false},
        {"Escape without the setting", false, 0, false, false, false},
        // Escape leaves full screen first; the editor stays.
        {"Escape with the setting in full screen", true, 1, false, false, false},
    };
    for (const Case& c : cases) {
        OpenGradient(300, 200);
        AppSettings().m_escapeCloses = c.escapeCloses;
        if (c.fullScreen) {
            ASSERT_TRUE(Command(ID_FULL_SCREEN));
            ASSERT_TRUE(frame->IsFullScreen()) << c.what;
        }
        view->SetFocus();
        Pump(30);
        if (c.doubleClick) {
            const CPoint at = ToScreen(view->ImageRectInView().CenterPoint());
            DoubleClick(at);
        } else {
            Key(VK_ESCAPE);
        }
        Pump(100);
        const bool alive = ::IsWindow(frame->GetSafeHwnd()) != FALSE;
        EXPECT_EQ(!c.closes, alive) << c.what;
        if (!alive) {
            // The frame deleted itself.
            frame = nullptr;
            view = nullptr;
            continue;
        }
        EXPECT_EQ(c.fullScreenAfter, frame->IsFullScreen() != FALSE) << c.what;
        CloseEditor();
    }
}

TEST_F(EditMouseToolsTest, DoubleClickInsideTheCropRectangleAppliesItAndTakesThePan)
{
    OpenGradient(400, 300);
    ASSERT_TRUE(Command(ID_TOOL_CROP));
    const CRect image = view->ImageRectInView();
    Drag(image.TopLeft() + CPoint(40, 30), image.TopLeft() + CPoint(240, 180));
    ASSERT_EQ(CRect(40, 30, 240, 180), view->m_cropRect);
    // The first press of the double click moves the rectangle by nothing.
    const CPoint inside = ToScreen(image.TopLeft() + CPoint(140, 100));
    std::vector<INPUT> steps = {MouseMoveInput(inside), ButtonInput(TRUE), ButtonInput(FALSE), ButtonInput(TRUE),
                                ButtonInput(FALSE), Pause()};
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
    ASSERT_NE(nullptr, player);
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(player, 0) == WAIT_OBJECT_0; }, 20000));
    ::WaitForSingleObject(player, INFINITE);
    ::CloseHandle(player);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(200, view->GetImage().Width());
    EXPECT_EQ(150, view->GetImage().Height());
    EXPECT_EQ(CEditImageWnd::kToolPan, view->GetToolMode());
}

TEST_F(EditMouseToolsTest, TheRightButtonOpensTheEditorMenuWhoseCommandsReachTheFrame)
{
    std::vector<std::string> files;
    for (const char* name : {"a.bmp", "b.bmp"}) {
        ASSERT_TRUE(WritePicture(File(name), 300, 200, RGB(10, 200, 30)));
        files.push_back(File(name));
    }
    CContextMenuManager* own = g_contextMenuManager ? nullptr : new CContextMenuManager;
    ASSERT_TRUE(OpenEditor(files, 0));
    Click(ViewCentre(), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(PumpUntil([] { return Alive(ActivePopupMenu) && ActivePopupMenu->IsWindowVisible(); }, 30000));
    CUIPopupMenuBar* items = ActivePopupMenu->GetItemsBar();
    std::string ids;
    for (int i = 0; i < items->GetButtonCount(); ++i)
        ids += (items->GetButton(i)->IsSeparator() ? std::string("|") : std::to_string(items->GetItemId(i))) + ",";
    EXPECT_EQ(0u, ids.find("32876,32858,32859,32877,|,")) << ids;
    EXPECT_NE(std::string::npos, ids.find("32888,57634,32889,|,32883,|,32913,32912,32914,32915,|,32848,")) << ids;

    const int index = items->FindCommandIndex(ID_NEXT_IMAGE);
    ASSERT_GE(index, 0);
    CPoint item = items->GetButton(index)->m_rect.CenterPoint();
    items->ClientToScreen(&item);
    Click(item);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetCurrentIndex() == 1; }, 30000));
    EXPECT_FALSE(Alive(ActivePopupMenu) && ActivePopupMenu->IsWindowVisible());
    CloseEditor();
    delete own;
}


TEST_F(EditMouseToolsTest, DuringARunTheCursorWaitsAndEscapeCancelsIt)
{
    ASSERT_TRUE(WritePicture(File("big.bmp"), 4000, 3000, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("big.bmp")}, 0));
    ASSERT_TRUE(Command(ID_ZOOM_FULL_SIZE));
    CAppImage before;
    before.CopyFrom(view->GetImage(), true, false, false);
    view->SetFocus();

    // Over the image and over the vertical scroll bar.
    CRect window;
    view->GetWindowRect(&window);
    const CPoint points[] = {ViewCentre(), CPoint(window.right - 6, window.CenterPoint().y)};
    frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_EFFECT_PINCH, 0), 0);
    ASSERT_TRUE(PumpUntil([this] { return view->IsBusy() != FALSE; }, 30000));
    const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    for (const CPoint& p : points) {
        MoveTo(p + CPoint(1, 1));
        Pump(20);
        MoveTo(p);
        Pump(40);
        ASSERT_TRUE(view->IsBusy()) << "the run ended before the cursor was read";
        EXPECT_EQ(wait, ::GetCursor()) << p.x << "," << p.y;
    }
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitForIdle());
    const CAppImage& after = view->GetImage();
    ASSERT_EQ(4000, after.Width());
    bool same = true;
    for (int32_t row = 0; row < 3000 && same; ++row)
        same = std::memcmp(before.RowPointer(row), after.RowPointer(row), 4000 * 3) == 0;
    EXPECT_TRUE(same) << "the picture from before the run is back";
    EXPECT_FALSE(view->m_history.CanUndo());
    EXPECT_FALSE(view->IsModified());
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
}


TEST_F(EditMouseToolsTest, APanWhoseReleaseWentElsewhereEndsAtTheNextMove)
{
    OpenGradient(2400, 1800);
    ASSERT_TRUE(Command(ID_TOOL_PAN));
    const CPoint centre = ViewCentre();
    MoveTo(centre);
    Pump(30);
    Button(TRUE);
    Pump(30);
    MoveTo(centre + CPoint(-40, -30));
    Pump(40);
    const int sx = view->GetScrollPos(SB_HORZ), sy = view->GetScrollPos(SB_VERT);
    // Another window of the thread takes the mouse, as a message box does,
    // and gets the release.
    ::SetCapture(frame->GetSafeHwnd());
    Button(FALSE);
    Pump(30);
    ::ReleaseCapture();
    for (int i = 1; i <= 4; ++i) {
        MoveTo(centre + CPoint(30 * i, 20 * i));
        Pump(30);
    }
    EXPECT_EQ(sx, view->GetScrollPos(SB_HORZ)) << "the bare pointer does not pan";
    EXPECT_EQ(sy, view->GetScrollPos(SB_VERT));
}


TEST_F(EditMouseToolsTest, ToolbarButtonsSwitchToolsAndEndTheOtherToolsShapes)
{
    OpenGradient(400, 300);
    const CRect image = view->ImageRectInView();
    auto clickButton = [this](UINT command) {
        CUIToolBar& bar = frame->GetToolBar();
        const int index = bar.FindCommandIndex(command);
        ASSERT_GE(index, 0) << command;
        CPoint p = bar.GetButton(index)->m_rect.CenterPoint();
        bar.ClientToScreen(&p);
        Click(p);
        Pump(30);
        ASSERT_TRUE(WaitForIdle());
    };

    // The crop tool's button takes the selection away.
    clickButton(ID_TOOL_SELECT);
    ASSERT_EQ(CEditImageWnd::kToolSelect, view->GetToolMode());
    Drag(image.TopLeft() + CPoint(20, 20), image.TopLeft() + CPoint(120, 100));
    ASSERT_FALSE(view->m_selectionPoints.empty());
    clickButton(ID_TOOL_CROP);
    EXPECT_EQ(CEditImageWnd::kToolCrop, view->GetToolMode());
    EXPECT_TRUE(view->m_selectionPoints.empty());
    EXPECT_FALSE(view->GetImage().HasSelection());

    // Any other button drops the crop rectangle unapplied.
    Drag(image.TopLeft() + CPoint(20, 20), image.TopLeft() + CPoint(120, 100));
    ASSERT_FALSE(view->m_cropRect.IsRectEmpty());
    clickButton(ID_TOOL_PAN);
    EXPECT_EQ(CEditImageWnd::kToolPan, view->GetToolMode());
    EXPECT_TRUE(view->m_cropRect.IsRectEmpty());
    EXPECT_EQ(400, view->GetImage().Width());
    EXPECT_FALSE(view->m_history.CanUndo());
}

}  // namespace
