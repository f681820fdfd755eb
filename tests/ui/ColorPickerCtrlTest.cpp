// The colour picker control's faces on screen and under real mouse and
// keys: cells chosen by a click, clicks beside every cell ignored, the
// field and strip following the mouse and arrows, faces too small to hold
// a cell or a row drawing nothing and ignoring input.
#include <gtest/gtest.h>

#include <windows.h>
#include <utility>
#include <vector>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "ui/extras/ColorPickerCtrl.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"

using namespace uitest;

namespace {

// The ids go to Create and come back in the low word of WM_COMMAND, which ties a note to one
// control.
enum
{
    kHex = 101,
    kField = 102,
    kLum = 103,
    kGrey = 104,
    kTinyGrey = 105,
    kTinyLum = 106,
    kPreview = 107,
};

class CPickerHost : public CWnd
{
public:
    std::vector<std::pair<int, int>> notes;  // (id, code)

protected:
    // The note is taken before the base class handles the command, so it is kept whatever the base
    // returns.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        notes.push_back(std::make_pair((int)LOWORD(wParam), (int)HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// As text, a failed comparison prints three channels instead of one packed number. The longest
// result, "(255, 255, 255)", has 15 characters and fits the buffer.
std::string Rgb(COLORREF c)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

class ColorPickerCtrlTest : public RegistryFixture
{
protected:
    ColorPickerCtrlTest() : RegistryFixture("ColorPickerCtrlTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, cls, "Pickers", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 420, 260,
                                  nullptr, nullptr));
        // The sizes match those worked in the geometry tests: hex is 130 x 130, field 120 x 80 and
        // grey 200 x 40, so cell centres such as (76, 65) can be written as numbers. lum is 90
        // high with rows 5 to 85; tinyLum, 10 high, has no rows.
        struct Child
        {
            CColorPickerCtrl* ctrl;
            int id, face;
            CRect rect;
        } children[] = {
            {&hex, kHex, colorpicker::FaceHexagon, CRect(10, 10, 140, 140)},
            {&field, kField, colorpicker::FaceField, CRect(160, 10, 280, 90)},
            {&lum, kLum, colorpicker::FaceLuminance, CRect(300, 10, 320, 100)},
            {&grey, kGrey, colorpicker::FaceGrey, CRect(10, 160, 210, 200)},
            {&tinyGrey, kTinyGrey, colorpicker::FaceGrey, CRect(230, 160, 260, 165)},
            {&tinyLum, kTinyLum, colorpicker::FaceLuminance, CRect(280, 160, 300, 170)},
            {&preview, kPreview, colorpicker::FacePreview, CRect(330, 10, 390, 50)},
        };
        for (const Child& c : children) {
            // The face is chosen before the window exists, so creation and the first paint find it
            // in place. BS_DEFPUSHBUTTON is passed to Create and must not survive: the first test
            // expects BS_OWNERDRAW instead.
            c.ctrl->SetType(c.face);
            ASSERT_TRUE(c.ctrl->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, c.rect, &host, c.id));
        }
        ::SetForegroundWindow(host.GetSafeHwnd());
        Pump(150);
        // Drops whatever creation and activation have sent, so a test counts from zero.
        host.notes.clear();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp can leave the host without a window, and TearDown still runs
        // then. Destroying the host takes its child windows with it.
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        Pump(20);
        RegistryFixture::TearDown();
    }

    CPoint ScreenOf(CWnd& ctrl, int x, int y)
    {
        CPoint p(x, y);
        ctrl.ClientToScreen(&p);
        return p;
    }
    int Count(int id, int code) const
    {
        int n = 0;
        for (const auto& note : host.notes)
            n += note.first == id && note.second == code;
        return n;
    }

    CPickerHost host;
    CColorPickerCtrl hex, field, lum, grey, tinyGrey, tinyLum, preview;
};

TEST_F(ColorPickerCtrlTest, CreatedOwnerDrawnWithoutTheDefaultBit)
{
    // The button type is one value in the low bits, not a set of flags, so it is masked out and
    // compared whole.
    for (CColorPickerCtrl* c : {&hex, &field, &preview})
        EXPECT_EQ((DWORD)BS_OWNERDRAW, c->GetStyle() & BS_TYPEMASK);
}

TEST_F(ColorPickerCtrlTest, AClickOnACellChoosesItAndBesideEveryCellNothing)
{
    // The grey point is cell k = 4 of the zigzag row: x = 44 + 4 * 8 = 76 in the upper row, y =
    // 14. want is not read where chooses is false.
    struct Case
    {
        CColorPickerCtrl* ctrl;
        int id, x, y;
        bool chooses;
        COLORREF want;
        const char* what;
    } cases[] = {
        {&hex, kHex, 65, 65, true, RGB(255, 255, 255), "centre cell"},
        {&hex, kHex, 76, 65, true, RGB(255, 233, 233), "first ring, hue 0"},
        {&hex, kHex, 1, 1, false, 0, "corner of the hexagon face"},
        {&grey, kGrey, 44 + 4 * 8, 14, true, RGB(180, 180, 180), "grey 180"},
        {&grey, kGrey, 187, 20, true, RGB(0, 0, 0), "black"},
        {&tinyGrey, kTinyGrey, 15, 2, false, 0, "a grey face too small for cells"},
    };
    for (const Case& c : cases) {
        // No case wants (1, 2, 3), so a choice shows as a change and an ignored click leaves it
        // standing. Clearing the notes after SetColor leaves just those the click causes.
        c.ctrl->SetColor(RGB(1, 2, 3));
        host.notes.clear();
        Click(ScreenOf(*c.ctrl, c.x, c.y));
        Pump(30);
        if (c.chooses) {
            EXPECT_EQ(Rgb(c.want), Rgb(c.ctrl->GetColor())) << c.what;
            EXPECT_GE(Count(c.id, BN_CLICKED), 1) << c.what;
        } else {
            EXPECT_EQ(Rgb(RGB(1, 2, 3)), Rgb(c.ctrl->GetColor())) << c.what;
            EXPECT_EQ(0u, host.notes.size()) << c.what;
        }
    }
}

TEST_F(ColorPickerCtrlTest, TheChosenCellIsFramedAndNoOtherColourFramesOne)
{
    // No cell of the palette is pure black: black pixels can only be the frame.
    hex.SetColor(RGB(255, 233, 233));
    // UpdateWindow paints only an invalid region, so this relies on SetColor to invalidate the
    // control.
    hex.UpdateWindow();
    Pump(30);
    ClientShot framed(hex);
    EXPECT_GT(framed.Count(CRect(60, 55, 95, 75), RGB(0, 0, 0)), 10);
    EXPECT_EQ(Rgb(RGB(255, 233, 233)), Rgb(framed.At(76, 65)));

    // One step of green away from the cell's colour: the match has to be exact, so no cell is
    // framed.
    hex.SetColor(RGB(255, 234, 233));
    hex.UpdateWindow();
    Pump(30);
    ClientShot plain(hex);
    EXPECT_EQ(0, plain.Count(RGB(0, 0, 0)));
}

TEST_F(ColorPickerCtrlTest, FieldAndStripFollowTheMouse)
{
    // On the 120 x 80 field, x = 30 gives hue 30 / 120 = 0.25 and y = 20 gives saturation 1 - 20 /
    // 80 = 0.75. The test has set no luminance and expects 0.5.
    Click(ScreenOf(field, 30, 20));
    Pump(30);
    double h, l, s;
    field.GetHLS(&h, &l, &s);
    EXPECT_DOUBLE_EQ(0.25, h);
    EXPECT_DOUBLE_EQ(0.75, s);
    EXPECT_EQ(Rgb(CDrawHelper::HlsToRgb(0.25, 0.5, 0.75)), Rgb(field.GetColor()));
    EXPECT_EQ(1, Count(kField, BN_CLICKED));

    // Dragging the strip's marker past its ends clamps to 1 and 0.
    MoveTo(ScreenOf(lum, 10, 40));
    Button(TRUE);
    // y = -30 and later y = 200 lie outside the 90 pixel strip. Moves out there reach the control
    // only while it holds the mouse capture, which it must take on the press.
    MoveTo(ScreenOf(lum, 10, -30));
    lum.GetHLS(nullptr, &l, nullptr);
    EXPECT_DOUBLE_EQ(1.0, l);
    MoveTo(ScreenOf(lum, 10, 200));
    Button(FALSE);
    lum.GetHLS(nullptr, &l, nullptr);
    EXPECT_DOUBLE_EQ(0.0, l);
    EXPECT_GE(Count(kLum, BN_CLICKED), 3);

    host.notes.clear();
    Click(ScreenOf(tinyLum, 5, 5));
    EXPECT_EQ(0u, host.notes.size()) << "a strip without rows ignores the mouse";
}

TEST_F(ColorPickerCtrlTest, ArrowsStepTheValueAndStopAtTheEnds)
{
    // The columns run hue, luminance, saturation, the order of SetHLS and GetHLS. One arrow moves
    // a value by 0.05; a value already at its end stays, and then the parent must get no note.
    struct Case
    {
        CColorPickerCtrl* ctrl;
        int id;
        double hue, lum, sat;
        WORD key;
        int notes;
        double wantHue, wantLum, wantSat;
        const char* what;
    } cases[] = {
        {&field, kField, 1.0, 0.5, 0.5, VK_RIGHT, 0, 1.0, 0.5, 0.5, "Right at hue 1"},
        {&field, kField, 1.0, 0.5, 0.5, VK_LEFT, 1, 0.95, 0.5, 0.5, "Left"},
        {&field, kField, 0.5, 0.5, 0.0, VK_DOWN, 0, 0.5, 0.5, 0.0, "Down at saturation 0"},
        {&field, kField, 0.5, 0.5, 0.5, VK_UP, 1, 0.5, 0.5, 0.55, "Up"},
        {&lum, kLum, 0.5, 0.5, 0.5, VK_UP, 1, 0.5, 0.55, 0.5, "strip Up"},
        {&lum, kLum, 0.5, 0.0, 0.5, VK_DOWN, 0, 0.5, 0.0, 0.5, "strip Down at 0"},
    };
    for (const Case& c : cases) {
        // Injected keys go to the focused window. Notes from the focus change and from SetHLS are
        // cleared before the key is sent.
        c.ctrl->SetFocus();
        c.ctrl->SetHLS(c.hue, c.lum, c.sat, TRUE);
        Pump(20);
        host.notes.clear();
        Key(c.key);
        Pump(20);
        double h, l, s;
        c.ctrl->GetHLS(&h, &l, &s);
        EXPECT_NEAR(c.wantHue, h, 1e-9) << c.what;
        EXPECT_NEAR(c.wantLum, l, 1e-9) << c.what;
        EXPECT_NEAR(c.wantSat, s, 1e-9) << c.what;
        EXPECT_EQ(c.notes, Count(c.id, BN_CLICKED)) << c.what;
    }
}

TEST_F(ColorPickerCtrlTest, DoubleClickOnACellTellsTheParent)
{
    // The system makes a double click of two presses only when they are close in time and place,
    // so the cursor moves once and no Pump stands between the presses.
    const CPoint p = ScreenOf(hex, 65, 65);
    MoveTo(p);
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    Pump(30);
    EXPECT_EQ(1, Count(kHex, BN_DOUBLECLICKED));
}

TEST_F(ColorPickerCtrlTest, FacesAtChosenPixels)
{
    // The preview is 60 x 40: (30, 5) lies in the upper part with the first colour, (30, 35) in
    // the lower part with the second, and (0, 0) on the frame.
    preview.SetColor(RGB(200, 10, 10));
    preview.SetSecondColor(RGB(10, 10, 200));
    lum.SetHLS(0.0, 0.5, 1.0, FALSE);
    lum.SetColor(RGB(255, 0, 0));
    for (CWnd* w : {(CWnd*)&preview, (CWnd*)&lum, (CWnd*)&field}) {
        w->Invalidate();
        w->UpdateWindow();
    }
    Pump(30);
    ClientShot p(preview);
    EXPECT_EQ(Rgb(RGB(200, 10, 10)), Rgb(p.At(30, 5)));
    EXPECT_EQ(Rgb(RGB(10, 10, 200)), Rgb(p.At(30, 35)));
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_3DDKSHADOW)), Rgb(p.At(0, 0)));

    ClientShot s(lum);
    EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(s.At(3, 5))) << "top row: luminance 1";
    EXPECT_EQ(Rgb(RGB(0, 0, 0)), Rgb(s.At(3, 85))) << "bottom row: luminance 0";

    // Field: saturation 0 at the bottom is grey 127, hue 0 at the top-left red.
    ClientShot f(field);
    // Painted row y carries saturation (79 - y) / 80: row 78 gives 1 / 80 and row 19 gives 60 /
    // 80. The mouse mapping uses (80 - y) / 80, where y = 20 gives that same 0.75, so the two must
    // not be mixed up.
    EXPECT_EQ(Rgb(CDrawHelper::HlsToRgb(60.0 / 120, 0.5, 1.0 / 80)), Rgb(f.At(60, 78)));
    EXPECT_EQ(Rgb(CDrawHelper::HlsToRgb(100.0 / 120, 0.5, 60.0 / 80)), Rgb(f.At(100, 19)));
}

TEST_F(ColorPickerCtrlTest, FieldIsDrawnInBlocksAtEightBits)
{
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    CColorPickerCtrl low;
    low.SetType(colorpicker::FaceField);
    ASSERT_TRUE(low.Create("", WS_CHILD | WS_VISIBLE, CRect(160, 110, 280, 190), &host, 120));
    low.SetHLS(0.0, 0.5, 0.0, FALSE);
    low.UpdateWindow();
    Pump(30);
    ClientShot shot(low);
    // The override is global, so it is taken back right after the shot and before the
    // expectations.
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();
    // Compares the other 15 pixels of a 4 x 4 block with its top-left one; k = 6, for example, is
    // offset (2, 1). The loops cover 13 rows of 23 blocks.
    int differing = 0;
    // Away from the frame and the marker (at the bottom-left).
    for (int by = 8; by < 60; by += 4)
        for (int bx = 20; bx < 112; bx += 4)
            for (int k = 1; k < 16; k++)
                differing += shot.At(bx + k % 4, by + k / 4) != shot.At(bx, by);
    EXPECT_EQ(0, differing);
    // A field filled with one colour would pass the block check, so two distant blocks must
    // differ.
    EXPECT_NE(shot.At(20, 40), shot.At(100, 40)) << "hue still runs left to right";
}

} // namespace
