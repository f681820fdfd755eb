// The editor frame on the display, driven with real keys and the wheel:
// stepping through the folder with the position pane and caption following,
// the guards at both ends, auto-play to the end, full screen and back (the
// picture fitted to the screen and to the window again), the bars and
// panes it is made of, the toolbar following a run's end and a picked zoom
// under the application's own message loop without input, an effect dialog
// placed over the editor, a file handed over while the editor holds
// unsaved changes, and Acquire offered only with a source manager.
#include "tests/app/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/HandOff.h"
#include "res/editor_ids.h"
#include "tests/app/UnopenableFiles.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolbarComboBox.h"

using namespace uitest;
using namespace edittest;

namespace {

void Wheel(int notches)
{
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = (DWORD)(notches * WHEEL_DELTA);
    Send(wheel);
    Pump(40);
}

// Whether the frame enables a command now, as its menus and toolbar ask.
bool Enabled(CEditFrameWnd& frame, UINT id)
{
    CTestCmdUI probe;
    probe.m_nID = id;
    probe.DoUpdate(&frame, FALSE);
    return probe.m_bEnabled != FALSE;
}

class EditFrameTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(200, 200, 40)};
        const char* names[] = {"a.bmp", "b.png", "c.bmp", "d.png"};
        for (int i = 0; i < 4; ++i) {
            const std::string name = names[i];
            const uint32_t type = name.substr(name.size() - 3) == "png" ? IMAGE_TYPE_PNG : IMAGE_TYPE_BMP;
            ASSERT_TRUE(WritePicture(File(names[i]), 160 + 40 * i, 120, colours[i], type));
            files.push_back(File(names[i]));
        }
    }

    // Index, position pane, caption and shown image agree.
    void ExpectShowing(int index, const char* context)
    {
        const char* names[] = {"a.bmp", "b.png", "c.bmp", "d.png"};
        EXPECT_EQ(index, frame->GetCurrentIndex()) << context;
        EXPECT_EQ(std::to_string(index + 1) + "/4", Pane(1)) << context;
        EXPECT_EQ(std::string("Orvane Editor - ") + names[index], WindowCaption(frame->GetSafeHwnd())) << context;
        EXPECT_EQ(160 + 40 * index, view->GetImage().Width()) << context;
    }

    // Drops the toolbar's zoom box down with a click and clicks a row.
    bool PickZoomBoxRow(int row)
    {
        std::vector<CUIToolbarButton*> buttons;
        CUIToolBar::FindCommandButtons(ID_ZOOM_RATIO, buttons);
        HWND combo = buttons.empty() ? nullptr : buttons[0]->GetControlWindow();
        if (combo == nullptr)
            return false;
        CRect box;
        ::GetWindowRect(combo, &box);
        Click(CPoint(box.right - 6, box.CenterPoint().y));
        COMBOBOXINFO info = {sizeof info};
        if (!PumpUntil([&] { return ::GetComboBoxInfo(combo, &info) && ::IsWindowVisible(info.hwndList); }, 30000))
            return false;
        const int height = (int)::SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
        CPoint at(20, row * height + height / 2);
        ::ClientToScreen(info.hwndList, &at);
        Click(at);
        return WaitForIdle();
    }

    // Runs the application's own message loop, idle work included (the
    // tests' pump leaves it out), on this thread while the script runs on a
    // Win32 thread of its own; the loop ends with the script. The script
    // touches the editor only through input, messages and the screen.
    void RunLoopWhile(std::function<void()> script)
    {
        struct Play
        {
            std::function<void()>* script;
            DWORD loop;
            static DWORD WINAPI Run(LPVOID param)
            {
                Play* play = static_cast<Play*>(param);
                (*play->script)();
                ::PostThreadMessageA(play->loop, WM_QUIT, 0, 0);
                return 0;
            }
        } play{&script, ::GetCurrentThreadId()};
        HANDLE player = ::CreateThread(nullptr, 0, Play::Run, &play, 0, nullptr);
        ASSERT_NE(nullptr, player);
        m_app.Run();
        ::WaitForSingleObject(player, INFINITE);
        ::CloseHandle(player);
    }

    // A toolbar item's place on the screen.
    CRect ToolbarItemOnScreen(UINT id)
    {
        CUIToolBar& bar = frame->GetToolBar();
        CUIToolbarButton* item = bar.GetButton(bar.FindCommandIndex(id));
        CRect r = item != nullptr ? item->GetRect() : CRect();
        bar.ClientToScreen(&r);
        return r;
    }

    std::vector<std::string> files;
};

// What the screen shows in a rectangle.
std::vector<DWORD> ScreenPixels(const CRect& r)
{
    return ReadPixels(nullptr, r.left, r.top, r.Width(), r.Height());
}

// Asked from another thread: the toolbar answers on its own thread without
// the loop leaving its wait, so asking changes nothing.
bool ToolbarItemEnabled(HWND bar, int index)
{
    TBBUTTON button = {};
    return ::SendMessageA(bar, TB_GETBUTTON, (WPARAM)index, (LPARAM)&button) != 0 && !(button.fsState & 0x04);
}

} // namespace

TEST_F(EditFrameTest, OpensFittedWithItsBarsPanesAndZoomBox)
{
    ASSERT_TRUE(OpenEditor(files, 1));
    ExpectShowing(1, "first open");
    EXPECT_EQ(kZoomModeFitImage, view->GetZoomMode()) << "the frame posts the zoom box's Fit Image";
    EXPECT_EQ("100.00%", Pane(6));
    EXPECT_EQ("200x120x24 png", Pane(3));
    EXPECT_EQ(CEditFrameWnd::ViewId, (UINT)view->GetDlgCtrlID());
    EXPECT_TRUE(frame->GetMenuBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetToolBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());

    // The toolbar's two special buttons replaced the plain ones.
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_AUTO_PLAY, buttons);
    ASSERT_FALSE(buttons.empty());
    EXPECT_TRUE(dynamic_cast<CUIToolbarMenuButton*>(buttons[0]) != nullptr) << "Auto Play drops a menu";
    buttons.clear();
    CUIToolBar::FindCommandButtons(ID_ZOOM_RATIO, buttons);
    ASSERT_FALSE(buttons.empty());
    CUIToolbarComboBoxButton* box = dynamic_cast<CUIToolbarComboBoxButton*>(buttons[0]);
    ASSERT_TRUE(box != nullptr);
    EXPECT_EQ(ZoomBoxRowOfMode(kZoomModeFitImage), box->GetCurSel());

    // The view fills what the bars leave.
    CRect viewRect, statusRect;
    view->GetWindowRect(&viewRect);
    frame->GetStatusBar().GetWindowRect(&statusRect);
    EXPECT_EQ(statusRect.top, viewRect.bottom);
    // Every pane shows in a window of this size: the zoom pane too.
    for (int pane = 1; pane < CEditFrameWnd::StatusPaneCount; ++pane) {
        const RECT r = frame->GetStatusBar().GetPane(pane)->rect;
        EXPECT_GT(r.right - r.left, 0) << "pane " << pane << " is cut off";
    }
    EditorScreenshot(frame->GetSafeHwnd(), "editor_frame_fitted.bmp");

    // View > Toolbar from the keyboard hides the toolbar, and again shows it;
    // the view takes the room.
    const CRect fitted = viewRect;
    for (bool shown : {false, true}) {
        Chord(VK_MENU, 'V');
        Key('T');
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(shown, frame->GetToolBar().IsWindowVisible() != FALSE);
        view->GetWindowRect(&viewRect);
        EXPECT_EQ(shown, viewRect.top == fitted.top) << "the view follows the toolbar";
    }
}

TEST_F(EditFrameTest, KeysAndTheWheelStepThroughTheFolderAndStopAtBothEnds)
{
    ASSERT_TRUE(OpenEditor(files, 0));
    MoveTo(ViewCentre());
    Pump(50);
    struct Step
    {
        const char* what;
        WORD key;       // 0: the wheel
        int notches;    // wheel: negative is backward (towards the user)
        int expected;
    };
    const Step steps[] = {
        {"Left on the first stays", VK_LEFT, 0, 0},
        {"Right", VK_RIGHT, 0, 1},
        {"wheel backward is next", 0, -1, 2},
        {"End", VK_END, 0, 3},
        {"Right on the last stays", VK_RIGHT, 0, 3},
        {"wheel backward on the last stays", 0, -1, 3},
        {"wheel forward is previous", 0, 1, 2},
        {"Home", VK_HOME, 0, 0},
        {"Left", VK_LEFT, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.key != 0)
            Key(s.key);
        else
            Wheel(s.notches);
        ASSERT_TRUE(WaitForIdle());
        ExpectShowing(s.expected, s.what);
    }
    // First on the first and Last on the last are disabled.
    EXPECT_FALSE(Enabled(*frame, ID_FIRST_IMAGE));
    EXPECT_FALSE(Enabled(*frame, ID_PREVIOUS_IMAGE));
    EXPECT_TRUE(Enabled(*frame, ID_LAST_IMAGE));
    EXPECT_TRUE(Enabled(*frame, ID_NEXT_IMAGE));
}

TEST_F(EditFrameTest, AFirstFileThatDoesNotOpenSaysWhyOnceShownAndShowsNoStaleFacts)
{
    // The editor made as the command line and the browser's double click
    // make it, on a file that does not open.
    ASSERT_TRUE(unopenable::WriteAll(folder));
    for (const unopenable::File& kind : unopenable::Kinds()) {
        SCOPED_TRACE(kind.what);
        MessageBoxAnswer ok(VK_RETURN);
        ASSERT_TRUE(OpenEditor({File(kind.name), files[0]}, 0));
        ASSERT_TRUE(PumpUntil([&] { return ok.Answered(); }, 30000)) << "no message";
        ASSERT_TRUE(WaitForIdle());
        EXPECT_NE(std::string::npos, ok.Text().find(kind.reason)) << ok.Text();
        EXPECT_NE(std::string::npos, ok.Text().find(File(kind.name))) << ok.Text();
        EXPECT_FALSE(view->GetImage().HasPixels());
        EXPECT_EQ("", Pane(CEditImageWnd::kPaneInfo)) << "no facts of an image that is not there";
        EXPECT_EQ("", Pane(CEditImageWnd::kPaneSize));
        EXPECT_EQ("", Pane(CEditImageWnd::kPaneZoom));
        EXPECT_EQ("1/2", Pane(CEditImageWnd::kPanePosition));
        EXPECT_EQ("Orvane Editor", WindowCaption(frame->GetSafeHwnd())) << "no file named as shown";
        if (&kind == &unopenable::Kinds()[0])
            EditorScreenshot(frame->GetSafeHwnd(), "editor_first_file_unopenable.bmp");
        // The view shows its background alone.
        CRect client;
        view->GetClientRect(&client);
        const std::vector<DWORD> pixels = ReadPixels(view->GetSafeHwnd(), 0, 0, client.Width(), client.Height());
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ((size_t)std::count(pixels.begin(), pixels.end(), pixels[0]), pixels.size());

        // Next from there shows the next file with its facts.
        Key(VK_RIGHT);
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(1, frame->GetCurrentIndex());
        EXPECT_EQ("160x120x24 bmp", Pane(CEditImageWnd::kPaneInfo));
    }
}

TEST_F(EditFrameTest, NextAndPreviousPassOverFilesThatDoNotOpenAndSayWhy)
{
    ASSERT_TRUE(unopenable::WriteAll(folder));
    const std::vector<unopenable::File>& kinds = unopenable::Kinds();
    // A list drawn as letters: G a picture that opens (a.bmp, b.png, ...
    // in turn), x a file that does not (the kinds in turn).
    struct Case
    {
        const char* what;
        const char* list;
        int start;
        WORD key;
        int expected;
        // The last file passed over, named in the message pane.
        int lastPassed;
        const char* message;
    };
    const Case cases[] = {
        {"Right over one in the middle", "GxG", 0, VK_RIGHT, 2, 1, "did not open: "},
        {"Left over one in the middle", "GxG", 2, VK_LEFT, 0, 1, "did not open: "},
        {"Right over two", "GxxG", 0, VK_RIGHT, 3, 2, "2 files did not open"},
        {"Left over two", "GxxG", 3, VK_LEFT, 0, 1, "2 files did not open"},
        {"Right to a bad last file stays", "GGx", 1, VK_RIGHT, 1, 2, "No later image opens"},
        {"Left to a bad first file stays", "xGG", 1, VK_LEFT, 1, 0, "No earlier image opens"},
        {"Home over a bad first file", "xGG", 2, VK_HOME, 1, 0, "did not open: "},
        {"End over a bad last file", "GGx", 0, VK_END, 1, 2, "did not open: "},
        {"Right with every other file bad", "xxGxx", 2, VK_RIGHT, 2, 4, "No later image opens"},
        {"Left with every other file bad", "xxGxx", 2, VK_LEFT, 2, 0, "No earlier image opens"},
        {"Home with every other file bad", "xxGxx", 2, VK_HOME, 2, 1, "2 files did not open"},
        {"End with every other file bad", "xxGxx", 2, VK_END, 2, 3, "2 files did not open"},
    };
    size_t nextKind = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> list;
        std::vector<std::string> names;
        int good = 0;
        for (const char* p = c.list; *p != '\0'; ++p) {
            const std::string path = *p == 'G' ? files[good++] : File(kinds[nextKind++ % kinds.size()].name);
            list.push_back(path);
            names.push_back(path.substr(path.rfind('\\') + 1));
        }
        ASSERT_TRUE(OpenEditor(list, c.start));
        ASSERT_EQ(c.start, frame->GetCurrentIndex());
        Key(c.key);
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(c.expected, frame->GetCurrentIndex());
        EXPECT_EQ(std::to_string(c.expected + 1) + "/" + std::to_string(list.size()), Pane(1));
        EXPECT_EQ(list[c.expected], (LPCSTR)view->GetPath()) << "the image shown is the current one";
        const std::string message = Pane(0);
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        // The last file passed over is named, with its reason.
        const std::string& last = names[c.lastPassed];
        EXPECT_NE(std::string::npos, message.find("\"" + last + "\"")) << message;
        for (const unopenable::File& kind : kinds)
            if (last == kind.name)
                EXPECT_NE(std::string::npos, message.find(kind.reason)) << message;
        // Pressing again never retries forever: it ends where it ended.
        if (c.expected == c.start) {
            Key(c.key);
            ASSERT_TRUE(WaitForIdle());
            EXPECT_EQ(c.expected, frame->GetCurrentIndex());
        }
    }

    // The toolbar's Next button clicked with the mouse passes over the same
    // way; the message is there while the pointer rests on the button.
    ASSERT_TRUE(OpenEditor({files[0], File("notes.bmp"), files[1]}, 0));
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_NEXT_IMAGE, buttons);
    ASSERT_FALSE(buttons.empty());
    CRect button = buttons[0]->m_rect;
    frame->GetToolBar().ClientToScreen(&button);
    Click(button.CenterPoint());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(2, frame->GetCurrentIndex());
    EXPECT_NE(std::string::npos, Pane(0).find("\"notes.bmp\" did not open")) << Pane(0);
    EditorScreenshot(frame->GetSafeHwnd(), "editor_passed_over.bmp");
}

TEST_F(EditFrameTest, AutoPlayWithoutDelayRunsToTheLastImageThenSwitchesItselfOff)
{
    AppSettings().m_autoPlayDelay = 1;
    ASSERT_TRUE(OpenEditor(files, 0));
    // The toolbar's Auto Play drops its menu; its first item starts.
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_AUTO_PLAY, buttons);
    ASSERT_FALSE(buttons.empty());
    CRect button = buttons[0]->m_rect;
    frame->GetToolBar().ClientToScreen(&button);
    Click(button.CenterPoint());
    Pump(200);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsAutoPlaying() != FALSE; }, 30000)) << "auto-play did not start";
    EXPECT_EQ(0, frame->GetCurrentIndex()) << "a delay of one second";
    for (UINT id : {ID_FIRST_IMAGE, ID_PREVIOUS_IMAGE, ID_NEXT_IMAGE, ID_LAST_IMAGE})
        EXPECT_FALSE(Enabled(*frame, id)) << "navigation " << id << " while auto-play runs";
    // Without a delay it steps on every timer tick.
    frame->SendMessage(WM_COMMAND, ID_AUTO_PLAY);
    AppSettings().m_autoPlayDelay = 0;
    frame->SendMessage(WM_COMMAND, ID_AUTO_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsAutoPlaying(); }, 30000));
    ExpectShowing(3, "auto-play ends on the last image");
    Pump(100);
    EXPECT_EQ(3, frame->GetCurrentIndex()) << "no wrap to the first";
    EXPECT_TRUE(Enabled(*frame, ID_FIRST_IMAGE));

    // Files that do not open are passed over; with none after the last
    // that opens, the play ends there.
    ASSERT_TRUE(unopenable::WriteAll(folder));
    ASSERT_TRUE(OpenEditor({files[0], File("empty.png"), files[1], File("cut.png")}, 0));
    frame->SendMessage(WM_COMMAND, ID_AUTO_PLAY);
    ASSERT_TRUE(PumpUntil([&] { return !frame->IsAutoPlaying(); }, 30000));
    EXPECT_EQ(2, frame->GetCurrentIndex());
    EXPECT_EQ(files[1], (LPCSTR)view->GetPath());
    EXPECT_NE(std::string::npos, Pane(0).find("No later image opens; \"cut.png\"")) << Pane(0);
}

TEST_F(EditFrameTest, CtrlFEntersFullScreenAndEscapeOrCtrlFRestoresThePlacement)
{
    ASSERT_TRUE(OpenEditor(files, 0));
    // "1600 %" picked from the zoom box with the mouse: the picture then
    // needs both scroll bars.
    ASSERT_TRUE(PickZoomBoxRow(ZoomBoxRowOfMode(1600)));
    ASSERT_EQ(1600, view->GetZoomMode());
    ASSERT_EQ((DWORD)(WS_HSCROLL | WS_VSCROLL), view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    WINDOWPLACEMENT before = {sizeof before};
    frame->GetWindowPlacement(&before);
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const CRect screen(desktop);
    // The editor's menu bar is a bar of its own, not a window menu.
    ::AdjustWindowRectEx(&desktop, frame->GetStyle(), FALSE, frame->GetExStyle());

    for (WORD leave : {(WORD)VK_ESCAPE, (WORD)'F'}) {
        view->SetFocus();
        Chord(VK_CONTROL, 'F');
        ASSERT_TRUE(WaitForIdle());
        ASSERT_TRUE(frame->IsFullScreen());
        WINDOWPLACEMENT full = {sizeof full};
        frame->GetWindowPlacement(&full);
        EXPECT_EQ(CRect(desktop), CRect(full.rcNormalPosition));
        EXPECT_FALSE(frame->GetMenuBar().IsWindowVisible());
        EXPECT_FALSE(frame->GetToolBar().IsWindowVisible());
        EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible());
        EXPECT_EQ(0, view->GetStyle() & (WS_HSCROLL | WS_VSCROLL)) << "no scroll bars in full screen";
        // The view fills the screen, no more.
        CRect viewRect;
        view->GetWindowRect(&viewRect);
        EXPECT_EQ(screen, viewRect);

        if (leave == VK_ESCAPE)
            Key(VK_ESCAPE);
        else
            Chord(VK_CONTROL, 'F');
        ASSERT_TRUE(WaitForIdle());
        EXPECT_FALSE(frame->IsFullScreen());
        WINDOWPLACEMENT after = {sizeof after};
        frame->GetWindowPlacement(&after);
        EXPECT_EQ(CRect(before.rcNormalPosition), CRect(after.rcNormalPosition)) << "leaving with " << leave;
        EXPECT_EQ(before.showCmd, after.showCmd);
        EXPECT_TRUE(frame->GetMenuBar().IsWindowVisible());
        EXPECT_TRUE(frame->GetToolBar().IsWindowVisible());
        EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
        EXPECT_EQ((DWORD)(WS_HSCROLL | WS_VSCROLL), view->GetStyle() & (WS_HSCROLL | WS_VSCROLL))
            << "the scroll bars come back";
        EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd())) << "Escape in full screen does not close the editor";
    }
}

// A fitted picture larger than the window: full screen fits it to the
// screen (its left and right edges reach the screen's edges, read from the
// screen), and leaving fits it to the window again.
TEST_F(EditFrameTest, FullScreenFitsThePictureToTheScreenAndLeavingFitsItToTheWindow)
{
    const COLORREF colour = RGB(30, 160, 90);
    ASSERT_TRUE(WritePicture(File("wide.bmp"), 1600, 1200, colour));
    ASSERT_TRUE(OpenEditor({File("wide.bmp")}, 0));
    ASSERT_EQ(kZoomModeFitImage, view->GetZoomMode());
    // The zoom the view's client area of now asks for, and the zoom shown.
    auto fitted = [&] {
        CRect client;
        view->GetClientRect(&client);
        const ZoomFraction want = ZoomForMode(kZoomModeFitImage, client.Width(), client.Height(), 1600, 1200);
        const ZoomFraction have = view->GetZoom();
        return (int64_t)want.num * have.den == (int64_t)have.num * want.den;
    };
    auto screenPixel = [](int x, int y) {
        const std::vector<DWORD> p = ReadPixels(nullptr, x, y, 1, 1);
        return RGB((p[0] >> 16) & 0xFF, (p[0] >> 8) & 0xFF, p[0] & 0xFF);
    };
    ASSERT_TRUE(fitted()) << "opened fitted";
    const ZoomFraction windowZoom = view->GetZoom();
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);

    view->SetFocus();
    Chord(VK_CONTROL, 'F');
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(fitted()) << "full screen fits the picture to the screen";
    EXPECT_GT((int64_t)view->GetZoom().num * windowZoom.den, (int64_t)windowZoom.num * view->GetZoom().den)
        << "the screen shows the picture larger than the window did";
    // The picture is as wide as the screen less the fit's margin of 10
    // and is centred: a column near each edge and the middle show it.
    for (const CPoint at : {CPoint(8, screenHeight / 2), CPoint(screenWidth / 2, screenHeight / 2),
                            CPoint(screenWidth - 9, screenHeight / 2)})
        EXPECT_EQ(colour, screenPixel(at.x, at.y)) << "screen pixel " << at.x << "," << at.y;
    EditorScreenshot(::GetDesktopWindow(), "editor_full_screen.bmp");

    Chord(VK_CONTROL, 'F');
    ASSERT_TRUE(WaitForIdle());
    ASSERT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(fitted()) << "back in the window the picture fits the window";
    const ZoomFraction back = view->GetZoom();
    EXPECT_EQ((int64_t)windowZoom.num * back.den, (int64_t)back.num * windowZoom.den);
    CRect client;
    view->GetClientRect(&client);
    ClientShot shot(*view);
    EXPECT_EQ(colour, shot.At(client.Width() / 2, client.Height() / 2));
}

// An effect run ends in a message its worker sends, which the loop serves
// while it waits for input: Open and Undo show their states as soon as
// the run ends, with no input after the command and the pointer resting
// on the picture.
TEST_F(EditFrameTest, TheToolbarShowsTheCommandsAgainWhenARunEndsWithoutInput)
{
    // Twelve megapixels: the run outlasts the loop's idle work after the
    // command, so the toolbar is greyed while it goes.
    ASSERT_TRUE(WritePicture(File("big.bmp"), 4000, 3000, RGB(90, 120, 200), IMAGE_TYPE_BMP, true));
    ASSERT_TRUE(OpenEditor({File("big.bmp")}, 0));
    MoveTo(ViewCentre());
    const HWND bar = frame->GetToolBar().GetSafeHwnd();
    const int openIndex = frame->GetToolBar().FindCommandIndex(ID_EDITOR_FILE_OPEN);
    const int undoIndex = frame->GetToolBar().FindCommandIndex(ID_EDITOR_UNDO);
    const CRect openRect = ToolbarItemOnScreen(ID_EDITOR_FILE_OPEN);
    const CRect undoRect = ToolbarItemOnScreen(ID_EDITOR_UNDO);
    ASSERT_FALSE(openRect.IsRectEmpty());
    ASSERT_FALSE(undoRect.IsRectEmpty());
    const HWND target = frameWindow;

    struct Seen {
        bool ready = false, greyed = false, back = false;
        std::vector<DWORD> openBefore, undoBefore, openAfter, undoAfter;
    } seen;
    RunLoopWhile([&] {
        auto painted = [&] { return !::GetUpdateRect(bar, nullptr, FALSE); };
        // The screen is read once it has stayed the same for a while: a
        // paint reaches it some time after the update region is emptied.
        seen.ready = apptest::WaitUntil([&] {
            if (!ToolbarItemEnabled(bar, openIndex) || ToolbarItemEnabled(bar, undoIndex) || !painted())
                return false;
            seen.openBefore = ScreenPixels(openRect);
            seen.undoBefore = ScreenPixels(undoRect);
            ::Sleep(200);
            return ScreenPixels(openRect) == seen.openBefore && ScreenPixels(undoRect) == seen.undoBefore;
        });
        if (!seen.ready)
            return;
        // What Modify > Transform Effects > Pinch sends.
        ::PostMessageA(target, WM_COMMAND, MAKEWPARAM(ID_EFFECT_PINCH, 0), 0);
        seen.greyed = apptest::WaitUntil([&] { return !ToolbarItemEnabled(bar, openIndex); }, 30000);
        // Then the buttons' states, their paint and the screen are waited
        // for alike.
        seen.back = apptest::WaitUntil([&] {
            if (!ToolbarItemEnabled(bar, openIndex) || !ToolbarItemEnabled(bar, undoIndex) || !painted())
                return false;
            seen.openAfter = ScreenPixels(openRect);
            seen.undoAfter = ScreenPixels(undoRect);
            return seen.openAfter == seen.openBefore && seen.undoAfter != seen.undoBefore;
        });
    });
    ASSERT_TRUE(seen.ready) << "the loop's idle work never enabled Open";
    EXPECT_TRUE(seen.greyed) << "the run did not grey the toolbar";
    EXPECT_TRUE(seen.back) << "Open and Undo stay disabled after the run until the mouse moves";
    EXPECT_TRUE(seen.openAfter == seen.openBefore) << "Open looks different from before the run";
    EXPECT_TRUE(seen.undoAfter != seen.undoBefore) << "Undo still looks disabled";
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(view->IsModified()) << "the pinch did not run";
}

// The zoom box shows the mode picked from the View menu with the keyboard,
// with the pointer resting on the picture.
TEST_F(EditFrameTest, TheZoomBoxShowsAModePickedFromTheViewMenuWithoutInput)
{
    ASSERT_TRUE(WritePicture(File("tall.bmp"), 600, 1800, RGB(200, 120, 40)));
    ASSERT_TRUE(OpenEditor({File("tall.bmp")}, 0));
    MoveTo(ViewCentre());
    const HWND bar = frame->GetToolBar().GetSafeHwnd();
    const CRect boxRect = ToolbarItemOnScreen(ID_ZOOM_RATIO);
    ASSERT_FALSE(boxRect.IsRectEmpty());
    ASSERT_EQ(kZoomModeFitImage, view->GetZoomMode());

    struct Seen {
        bool widthShown = false, imageShown = false;
    } seen;
    RunLoopWhile([&] {
        auto painted = [&] { return !::GetUpdateRect(bar, nullptr, FALSE); };
        const HWND editor = ::GetForegroundWindow();
        if (!InputTaken::Wait(editor) || !apptest::WaitUntil(painted))
            return;
        const std::vector<DWORD> fitImage = ScreenPixels(boxRect);
        Chord(VK_MENU, 'V');
        Key('W');
        seen.widthShown = apptest::WaitUntil([&] { return painted() && ScreenPixels(boxRect) != fitImage; }, 30000);
        Chord(VK_MENU, 'V');
        Key('I');
        seen.imageShown = apptest::WaitUntil([&] { return painted() && ScreenPixels(boxRect) == fitImage; }, 30000);
    });
    EXPECT_TRUE(seen.widthShown) << "the zoom box still shows Fit Image after View > Fit Width";
    EXPECT_TRUE(seen.imageShown) << "the zoom box does not show Fit Image again";
    EXPECT_EQ(kZoomModeFitImage, view->GetZoomMode());
}

// A visible dialog of the process other than the frame, or null.
HWND ShownDialog()
{
    struct Find
    {
        static BOOL CALLBACK Each(HWND window, LPARAM param)
        {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            char cls[32] = "";
            ::GetClassNameA(window, cls, sizeof cls);
            if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0) {
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            }
            return TRUE;
        }
    };
    HWND found = nullptr;
    ::EnumWindows(Find::Each, (LPARAM)&found);
    return found;
}

// An effect dialog opens centred over the editor; with the editor reaching
// past the screen's bottom-right corner it opens whole on the screen, as
// near the editor's centre as that allows.
TEST_F(EditFrameTest, AnEffectDialogOpensCentredOverTheEditorAndWholeOnItsScreen)
{
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        const char* what;
        CRect editor;
        bool overhangs;
    } cases[] = {
        {"editor inside the screen", CRect(200, 150, 1000, 750), false},
        {"editor past the bottom-right corner", CRect(work.right - 300, work.bottom - 200, work.right + 500,
                                                      work.bottom + 400), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenEditor(files, 0, c.editor)) << c.what;
        CRect editorRect;
        frame->GetWindowRect(&editorRect);
        struct Seen {
            CRect dialog;
            HWND owner = nullptr;
        } seen;
        std::function<void()> script = [&] {
            HWND dialog = nullptr;
            if (!apptest::WaitUntil([&] { return (dialog = ShownDialog()) != nullptr; }))
                return;
            ::GetWindowRect(dialog, &seen.dialog);
            seen.owner = ::GetWindow(dialog, GW_OWNER);
            if (!c.overhangs)
                EditorScreenshot(::GetDesktopWindow(), "editor_effect_dialog.bmp");
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        struct Play
        {
            static DWORD WINAPI Run(LPVOID param)
            {
                (*static_cast<std::function<void()>*>(param))();
                return 0;
            }
        };
        HANDLE player = ::CreateThread(nullptr, 0, Play::Run, &script, 0, nullptr);
        ASSERT_NE(nullptr, player);
        // What Modify > Gamma Correction... sends; it returns once the
        // dialog has gone.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EFFECT_GAMMA, 0), 0);
        ::WaitForSingleObject(player, INFINITE);
        ::CloseHandle(player);
        ASSERT_TRUE(WaitForIdle());
        ASSERT_FALSE(seen.dialog.IsRectEmpty()) << c.what << ": no dialog showed";
        EXPECT_EQ(frameWindow, seen.owner) << c.what;
        EXPECT_GE(seen.dialog.left, work.left) << c.what;
        EXPECT_GE(seen.dialog.top, work.top) << c.what;
        EXPECT_LE(seen.dialog.right, work.right) << c.what;
        EXPECT_LE(seen.dialog.bottom, work.bottom) << c.what;
        if (c.overhangs) {
            // Pushed in from the bottom-right edge only as far as needed.
            EXPECT_EQ(work.right, seen.dialog.right) << c.what;
            EXPECT_EQ(work.bottom, seen.dialog.bottom) << c.what;
        } else {
            EXPECT_LE(std::abs(seen.dialog.CenterPoint().x - editorRect.CenterPoint().x), 1) << c.what;
            EXPECT_LE(std::abs(seen.dialog.CenterPoint().y - editorRect.CenterPoint().y), 1) << c.what;
        }
    }
}

TEST_F(EditFrameTest, AHandedFileWaitsForTheSaveQuestionBeforeTheListChanges)
{
    const std::string other = apptest::MakeTempFolder("handed");
    ASSERT_TRUE(WritePicture(other + "\\x.bmp", 64, 48, RGB(9, 9, 9)));
    ASSERT_TRUE(WritePicture(other + "\\y.bmp", 72, 48, RGB(9, 9, 9)));
    ASSERT_TRUE(OpenEditor(files, 2));
    view->m_history.SetModified(true);

    COPYDATASTRUCT block;
    const std::string handed = other + "\\y.bmp";
    block.dwData = HandOffFormat();
    block.cbData = (DWORD)handed.size() + 1;
    block.lpData = const_cast<char*>(handed.c_str());
    {
        MessageBoxAnswer cancel(VK_ESCAPE);
        EXPECT_TRUE(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&block)) << "a valid hand-off is taken";
        Pump(50);
        ASSERT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(4u, frame->m_fileList.size()) << "Cancel keeps the old list";
    ExpectShowing(2, "Cancel keeps the old image");

    view->m_history.SetModified(false);
    EXPECT_TRUE(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&block));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(2u, frame->m_fileList.size());
    EXPECT_EQ(1, frame->GetCurrentIndex());
    EXPECT_EQ("2/2", Pane(1));
    EXPECT_EQ("Orvane Editor - y.bmp", WindowCaption(frame->GetSafeHwnd()));

    // A handed file that does not open says why and changes nothing.
    const std::string broken = other + "\\z.png";
    ASSERT_TRUE(unopenable::WriteFileBytes(broken, {'n', 'o', 'p', 'e'}));
    block.cbData = (DWORD)broken.size() + 1;
    block.lpData = const_cast<char*>(broken.c_str());
    {
        MessageBoxAnswer ok(VK_RETURN);
        EXPECT_TRUE(frame->SendMessage(WM_COPYDATA, 0, (LPARAM)&block));
        ASSERT_TRUE(PumpUntil([&] { return ok.Answered(); }, 30000));
        EXPECT_NE(std::string::npos, ok.Text().find("Unable to open \"" + broken + "\"")) << ok.Text();
    }
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(2u, frame->m_fileList.size());
    EXPECT_EQ("Orvane Editor - y.bmp", WindowCaption(frame->GetSafeHwnd()));
    CloseEditor();
    apptest::RemoveTree(other);
}

TEST(HandedFileListTest, TheListHoldsTheHandedFileWhateverTheFolderGives)
{
    struct FakeFolder : CFileProbe
    {
        bool listable = true;
        std::vector<Entry> entries;
        DWORD GetAttributes(LPCSTR) override { return FILE_ATTRIBUTE_NORMAL; }
        BOOL ListFolder(LPCSTR, std::vector<Entry>& out) override
        {
            out = entries;
            return listable;
        }
    };
    const DWORD file = FILE_ATTRIBUTE_NORMAL;
    struct Case
    {
        const char* what;
        bool listable;
        std::vector<CFileProbe::Entry> entries;
        const char* handed;
        std::vector<std::string> list;
        int current;
    };
    const Case cases[] = {
        {"among other images", true,
         {{".", FILE_ATTRIBUTE_DIRECTORY}, {"a.jpg", file}, {"notes.txt", file}, {"B.PNG", file}, {"c.bmp", file}},
         "C:\\p\\b.png", {"C:\\p\\a.jpg", "C:\\p\\B.PNG", "C:\\p\\c.bmp"}, 1},
        {"a folder without image files", true, {{"notes.txt", file}}, "C:\\p\\b.png", {"C:\\p\\b.png"}, 0},
        {"a listing without the file", true, {{"a.jpg", file}}, "C:\\p\\b.png", {"C:\\p\\b.png"}, 0},
        {"a folder that cannot be listed", false, {}, "C:\\p\\b.png", {"C:\\p\\b.png"}, 0},
        {"a file of no image type", true, {{"a.jpg", file}, {"b.xyz", file}}, "C:\\p\\b.xyz", {"C:\\p\\b.xyz"}, 0},
    };
    for (const Case& c : cases) {
        FakeFolder folder;
        folder.listable = c.listable;
        folder.entries = c.entries;
        int current = -1;
        const std::vector<CString> list = HandedFileList(c.handed, folder, &current);
        std::vector<std::string> got;
        for (const CString& p : list)
            got.push_back((LPCSTR)p);
        EXPECT_EQ(c.list, got) << c.what;
        EXPECT_EQ(c.current, current) << c.what;
    }
}

TEST_F(EditFrameTest, AcquireIsOfferedOnlyWhenTheSourceManagerLoads)
{
    struct Case
    {
        const char* module;
        bool enabled;
    };
    // Wine's own manager loads; a module that is not there does not.
    const Case cases[] = {{"no_such_twain_manager.dll", false}, {"TWAIN_32.DLL", true}};
    const std::string previous = CTwainClient::GetManagerModule();
    for (const Case& c : cases) {
        CTwainClient::SetManagerModule(c.module);
        ASSERT_TRUE(OpenEditor(files, 0));
        EXPECT_EQ(c.enabled, view->IsSourceManagerLoaded() != FALSE) << c.module;
        EXPECT_EQ(c.enabled, Enabled(*frame, ID_EDITOR_ACQUIRE)) << c.module;
        CloseEditor();
    }
    CTwainClient::SetManagerModule(previous.c_str());
}
