// The caption bar: the placement of image, button and text (as tables, no
// window), and the bar docked in a frame with real mouse input: the button's
// hot and pressed frames, the command on the press, the highlight leaving
// with the cursor, the right-click request, fonts, images and both looks.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string>
#include <utility>
#include <vector>

#include "InputSupport.h"
#include "MenuTestFrame.h"
#include "UiTestSupport.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/extras/CaptionBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

// Short names keep the table rows below readable. Values outside these three, such as 0, 4 and 7,
// serve further down as unknown alignments.
const int L = UICAPTION_ALIGN_LEFT, R = UICAPTION_ALIGN_RIGHT, C = UICAPTION_ALIGN_CENTER;

// ---- Placement without a window ----

TEST(CaptionBarLayout, CuttingAnElementAroundAnother)
{
    // The other element is 100..120 wide; grown by the spacing 4 it covers
    // 96..124.
    const CRect other(100, 0, 120, 20);
    // An empty result does not stand at a fixed place. 98..122 cut on the right to 96 would turn
    // inside out, so it collapses at its own left, 98. 110..200 is first moved to start at 124
    // because its left end lies inside the other element, and then collapses there because it had
    // to stay on the left.
    struct Case
    {
        const char* what;
        CRect element;
        // TRUE when the element belongs to the left of the other one and keeps its left part,
        // FALSE when it belongs to the right. It also decides which part of a spanning element
        // survives: 10..200 becomes 10..96 or 124..200.
        BOOL keepLeft;
        int left, right;
    } cases[] = {
        {"apart on its own side: unchanged", CRect(10, 0, 60, 20), TRUE, 10, 60},
        {"right end inside: cut before the other", CRect(10, 0, 110, 20), TRUE, 10, 96},
        {"left end inside: starts after the other", CRect(110, 0, 200, 20), FALSE, 124, 200},
        {"spanning, keeping the left part", CRect(10, 0, 200, 20), TRUE, 10, 96},
        {"spanning, keeping the right part", CRect(10, 0, 200, 20), FALSE, 124, 200},
        {"wholly inside: empty", CRect(98, 0, 122, 20), TRUE, 98, 98},
        {"on the wrong side (right of it, must stay left): empty", CRect(150, 0, 200, 20), TRUE, 150, 150},
        {"on the wrong side (left of it, must stay right): empty", CRect(10, 0, 60, 20), FALSE, 10, 10},
        {"cut to its left end while it must stay left: empty", CRect(110, 0, 200, 20), TRUE, 124, 124},
    };
    for (const Case& c : cases) {
        // The function changes the rectangle in place, so it works on a copy and the table stays
        // constant.
        CRect element = c.element;
        CUICaptionBar::CutAroundElement(element, other, 4, c.keepLeft);
        EXPECT_EQ(c.left, element.left) << c.what;
        EXPECT_EQ(c.right, element.right) << c.what;
    }
    CRect element(150, 0, 200, 20);
    // Grown by the spacing, a zero-width element at 110 would cover 106..114, and an element at
    // 150 that must stay left of it would come out empty. An empty rectangle has to be skipped
    // before that happens.
    CUICaptionBar::CutAroundElement(element, CRect(110, 0, 110, 20), 4, TRUE);
    EXPECT_EQ(CRect(150, 0, 200, 20), element) << "a button cut to nothing takes nothing from the text";
}

TEST(CaptionBarLayout, HoldingAnElementInsideTheClient)
{
    const CRect bounds(4, 0, 96, 20);
    struct Case
    {
        const char* what;
        CRect element;
        // FALSE cuts the overhanging side, TRUE moves the element and keeps its width: 90..106
        // overhangs 96 by 10 and becomes 80..96. Nothing is moved back when the width may change,
        // so 120..140 collapses at 120.
        BOOL keepWidth;
        int left, right;
    } cases[] = {
        {"inside: unchanged", CRect(10, 0, 50, 20), FALSE, 10, 50},
        {"over the left edge: cut", CRect(-6, 0, 50, 20), FALSE, 4, 50},
        {"over the right edge: cut", CRect(60, 0, 110, 20), FALSE, 60, 96},
        {"over the left edge, same width: shifted", CRect(0, 0, 16, 20), TRUE, 4, 20},
        {"over the right edge, same width: shifted", CRect(90, 0, 106, 20), TRUE, 80, 96},
        {"wholly beyond the right edge: nothing left", CRect(120, 0, 140, 20), FALSE, 120, 120},
    };
    for (const Case& c : cases) {
        CRect element = c.element;
        CUICaptionBar::ClampToClient(element, bounds, c.keepWidth);
        EXPECT_EQ(c.left, element.left) << c.what;
        EXPECT_EQ(c.right, element.right) << c.what;
    }
}

TEST(CaptionBarLayout, HeightFromImageTextAndFixedHeight)
{
    // The expected heights follow border + 2 * margin + the larger of the image and the text plus
    // 2. With border 4, margin 4, image 32 and text 13 that is 4 + 8 + 32 = 44. A fixed height
    // replaces the sum, and -1 means that there is none, so 0 counts as a real height.
    struct Case
    {
        const char* what;
        int fixed, border, margin, image, text;
        int height;
    } cases[] = {
        {"nothing but the text line: border + margins + text + 2", -1, 4, 4, 0, 13, 4 + 8 + 13 + 2},
        {"an image taller than the line", -1, 4, 4, 32, 13, 4 + 8 + 32},
        {"an image one pixel taller than the text: the line still wins", -1, 4, 4, 14, 13, 4 + 8 + 15},
        {"other border and margin", -1, 2, 6, 16, 13, 2 + 12 + 16},
        {"a fixed height wins over everything", 30, 4, 4, 48, 13, 30},
        {"a fixed height of 0 is a height", 0, 4, 4, 16, 13, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.height, CalcCaptionBarHeight(c.fixed, c.border, c.margin, c.image, c.text)) << c.what;
}

// The layout cases share a 300 x 19 client (middle row 9), margin and
// spacing 4, a 16 x 16 image, a 50 x 13 text (rows 3..16) and a button label
// 40 wide (58 with the drop arrow).
CaptionBarLayoutInput BaseInput(int width = 300, int height = 19)
{
    CaptionBarLayoutInput in;
    in.client = CRect(0, 0, width, height);
    in.imageSize = CSize(16, 16);
    // The placed button is wider than its label. The tables expect 58 with the arrow, as in
    // 242..300, and 48 without it, as in 252..300.
    in.buttonLabelWidth = 40;
    in.buttonHasArrow = TRUE;
    in.textSize = CSize(50, 13);
    return in;
}

// Plain data, so that a table row can fill it in braces: three show flags, then three alignments,
// both in the order image, button, text. An element that is not shown still needs an alignment
// value in its row.
struct ElementSet
{
    BOOL image, button, text;
    int imageAlign, buttonAlign, textAlign;
};

// Takes the input by value and returns the changed copy. The cases can go on to alter sizes in the
// result without touching the shared base.
CaptionBarLayoutInput WithElements(CaptionBarLayoutInput in, const ElementSet& e)
{
    in.hasImage = e.image;
    in.hasButton = e.button;
    in.hasText = e.text;
    in.imageAlign = e.imageAlign;
    in.buttonAlign = e.buttonAlign;
    in.textAlign = e.textAlign;
    return in;
}

TEST(CaptionBarLayout, ElementsByAlignment)
{
    // An element that is not shown is expected to be an empty rectangle at 0,0.
    const CRect none(0, 0, 0, 0);
    struct Case
    {
        const char* what;
        ElementSet elements;
        // The third rectangle is the place of the whole text, the fourth the part that is drawn
        // after cutting. In this table nothing overlaps, so the two are equal. In the centred row
        // the widths 16 + 58 + 50 make 124, and the image starts at (300 - 124) / 2 = 88; the two
        // spacings then carry the text's end to 220.
        CRect image, button, text, textDraw;
    } cases[] = {
        {"nothing to show: every rectangle empty", {FALSE, FALSE, FALSE, L, L, L}, none, none, none, none},
        {"image and text from the left, the button at the client's right edge",
         {TRUE, TRUE, TRUE, L, R, L},
         CRect(4, 1, 20, 17), CRect(242, 0, 300, 19), CRect(24, 3, 74, 16), CRect(24, 3, 74, 16)},
        {"a right button after a right image keeps a spacing from it",
         {TRUE, TRUE, FALSE, R, R, L},
         CRect(280, 1, 296, 17), CRect(218, 0, 276, 19), none, none},
        {"a left button first at its side starts at the client's left edge",
         {FALSE, TRUE, TRUE, L, L, L},
         none, CRect(0, 0, 58, 19), CRect(62, 3, 112, 16), CRect(62, 3, 112, 16)},
        {"right text ends at the margin", {FALSE, FALSE, TRUE, L, L, R}, none, none, CRect(246, 3, 296, 16),
         CRect(246, 3, 296, 16)},
        {"centred text alone sits in the middle", {FALSE, FALSE, TRUE, L, L, C}, none, none,
         CRect(125, 3, 175, 16), CRect(125, 3, 175, 16)},
        {"centred image, button and text side by side",
         {TRUE, TRUE, TRUE, C, C, C},
         CRect(88, 1, 104, 17), CRect(108, 0, 166, 19), CRect(170, 3, 220, 16), CRect(170, 3, 220, 16)},
        {"left text clear of a centred button is left whole",
         {FALSE, TRUE, TRUE, L, C, L},
         none, CRect(121, 0, 179, 19), CRect(4, 3, 54, 16), CRect(4, 3, 54, 16)},
    };
    for (const Case& c : cases) {
        // A fresh result for each case. Rectangles left from the previous row would otherwise hide
        // an element that was not placed.
        CaptionBarLayout out;
        LayoutCaptionBar(WithElements(BaseInput(), c.elements), out);
        EXPECT_EQ(c.image, out.image) << c.what;
        EXPECT_EQ(c.button, out.button) << c.what;
        EXPECT_EQ(c.text, out.text) << c.what;
        EXPECT_EQ(c.textDraw, out.textDraw) << c.what;
    }
}

// Covers what happens when the elements do not fit. The full text rectangle is not compared here,
// only its drawn part, since that is what the cutting changes.
TEST(CaptionBarLayout, OverlapsNarrowClientsAndTallImages)
{
    struct Case
    {
        const char* what;
        CaptionBarLayoutInput in;
        CRect image, button, textDraw;
    };
    // A vector and not a plain table, because each case first builds its input and then changes a
    // size or flag in it.
    std::vector<Case> cases;
    {
        // Centred text wider than the room left of it: its drawn part
        // starts one spacing after the left image.
        CaptionBarLayoutInput in = WithElements(BaseInput(), {TRUE, FALSE, TRUE, L, L, C});
        // Centred in 300, a width of 280 runs 10..290. The image ends at 20, so with the spacing
        // the drawn part starts at 24, while the right end stays at 290.
        in.textSize = CSize(280, 13);
        cases.push_back({"wide centred text starts one spacing after a left image", in, CRect(4, 1, 20, 17),
                         CRect(0, 0, 0, 0), CRect(24, 3, 290, 16)});
    }
    {
        // The image takes 4..84 and a left text 88..118; the centred
        // button (76..134) is cut to start after the image, and the text,
        // wholly within its reach, is left with nothing.
        CaptionBarLayoutInput in = WithElements(BaseInput(210), {TRUE, TRUE, TRUE, L, C, L});
        in.imageSize = CSize(80, 16);
        // Grown by the spacing, the cut button covers 84..138, and the text at 88..118 lies wholly
        // inside. It collapses at its own left end, 88.
        in.textSize = CSize(30, 13);
        cases.push_back({"text inside a centred button's reach is not drawn", in, CRect(4, 1, 84, 17),
                         CRect(88, 0, 134, 19), CRect(88, 3, 88, 16)});
    }
    {
        // The image takes 4..114 and a left text 118..148; the centred
        // button (71..129) keeps 118..129, and the text, which must stay
        // left of it, is pushed past its right end: nothing of it is drawn.
        CaptionBarLayoutInput in = WithElements(BaseInput(200), {TRUE, TRUE, TRUE, L, C, L});
        in.imageSize = CSize(110, 16);
        // Grown by the spacing, the button's remaining part covers 114..133. The text starts
        // inside it and is moved to 133, which is the wrong side for a left text, so it collapses
        // there and not at 118.
        in.textSize = CSize(30, 13);
        cases.push_back({"text pushed to the wrong side of a centred button is not drawn", in,
                         CRect(4, 1, 114, 17), CRect(118, 0, 129, 19), CRect(133, 3, 133, 16)});
    }
    {
        // At the right edge of a 30 wide client the 58 wide button would run from -28. The image
        // ends at 20, so 24..30 is what the button keeps.
        CaptionBarLayoutInput in = WithElements(BaseInput(30), {TRUE, TRUE, TRUE, L, R, L});
        cases.push_back({"narrow client: the button keeps its part right of the image, the text goes", in,
                         CRect(4, 1, 20, 17), CRect(24, 0, 30, 19), CRect(24, 3, 24, 16)});
    }
    {
        CaptionBarLayoutInput in = WithElements(BaseInput(), {TRUE, FALSE, FALSE, L, L, L});
        // Centred on row 9, a height of 32 would start at -7. It starts at the margin instead and
        // runs on to 36, past the client's bottom at 19.
        in.imageSize = CSize(32, 32);
        cases.push_back({"an icon taller than the client starts at the top margin", in, CRect(4, 4, 36, 36),
                         CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)});
    }
    {
        CaptionBarLayoutInput in = WithElements(BaseInput(), {TRUE, FALSE, FALSE, L, L, L});
        // Stretching moves the bottom edge alone: 19 less the margin 4 gives 15, while the top
        // stays on row 1, where the unstretched image starts.
        in.stretchImage = TRUE;
        cases.push_back({"a stretched image reaches down to the bottom margin", in, CRect(4, 1, 20, 15),
                         CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)});
    }
    {
        CaptionBarLayoutInput in = WithElements(BaseInput(), {FALSE, TRUE, TRUE, L, R, L});
        in.buttonHasArrow = FALSE;
        cases.push_back({"a button without a command has no arrow strip", in, CRect(0, 0, 0, 0),
                         CRect(252, 0, 300, 19), CRect(4, 3, 54, 16)});
    }
    for (const Case& c : cases) {
        CaptionBarLayout out;
        LayoutCaptionBar(c.in, out);
        EXPECT_EQ(c.image, out.image) << c.what;
        EXPECT_EQ(c.button, out.button) << c.what;
        EXPECT_EQ(c.textDraw, out.textDraw) << c.what;
    }
}

TEST(CaptionBarLayout, UnknownAlignmentsAndAnEmptyClientLeaveLaterElementsAlone)
{
    // Marker values that no case below would produce by layout, so an equal rectangle afterwards
    // means that it was not written.
    const CRect oldButton(1, 2, 3, 4), oldText(5, 6, 7, 8), oldDraw(9, 10, 11, 12);
    struct Case
    {
        const char* what;
        CaptionBarLayoutInput in;
        // These tell whether the old rectangles must survive. Layout ends at the first element
        // whose alignment it does not know, so a bad button alignment also leaves the text alone,
        // while a bad text alignment comes after the button has been placed.
        BOOL buttonKept, textKept;
    } cases[] = {
        {"button alignment 0: button and text keep theirs", WithElements(BaseInput(), {FALSE, TRUE, TRUE, L, 0, L}),
         TRUE, TRUE},
        {"button alignment 4", WithElements(BaseInput(), {FALSE, TRUE, TRUE, L, 4, L}), TRUE, TRUE},
        {"text alignment 7: the button is placed, the text keeps its own",
         WithElements(BaseInput(), {FALSE, TRUE, TRUE, L, R, 7}), FALSE, TRUE},
        {"an empty client changes nothing", WithElements(BaseInput(0, 19), {FALSE, TRUE, TRUE, L, R, L}), TRUE,
         TRUE},
        {"known alignments replace both", WithElements(BaseInput(), {FALSE, TRUE, TRUE, L, R, L}), FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CaptionBarLayout out;
        out.button = oldButton;
        out.text = oldText;
        out.textDraw = oldDraw;
        LayoutCaptionBar(c.in, out);
        EXPECT_EQ(c.buttonKept, out.button == oldButton) << c.what;
        EXPECT_EQ(c.textKept, out.text == oldText && out.textDraw == oldDraw) << c.what;
    }
}

// ---- The bar in a frame ----

// The menu test frame with a caption bar under its toolbar and one at the
// bottom, recording the bars' menu requests.
class CCaptionTestFrame : public CMenuTestFrame
{
public:
    // Both bars are members and not heap objects, so they live as long as the frame they are
    // docked in.
    CUICaptionBar caption;
    CUICaptionBar bottom;
    // Counts the requests and keeps the parameters of the latest one, so a test can check both
    // that a single request came and what it carried.
    int menuRequests = 0;
    WPARAM menuWParam = 0;
    LPARAM menuLParam = 0;

    int OnCreate(LPCREATESTRUCT cs)
    {
        // The base creates its own bars first. The caption is docked after them, which puts it
        // under the toolbar.
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        // Returning -1 from here makes the creation of the frame window fail, and with it the
        // LoadFrame() assertion in SetUp.
        if (!caption.CreateBar(this) || !bottom.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, 0xE806))
            return -1;
        DockBar(&caption);
        DockBar(&bottom);
        return 0;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message number comes from a call at run time, so it is compared here and not listed
        // in the message map. Returning 0 ends the request without passing it to the base frame.
        if (message == GetToolbarMessage(UITBM_POPUPMENU)) {
            menuRequests++;
            menuWParam = wParam;
            menuLParam = lParam;
            return 0;
        }
        return CMenuTestFrame::WindowProc(message, wParam, lParam);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// OnCreate() is reached through this map. Without the entry the base frame's handler would run
// alone, and neither caption bar would be created.
BEGIN_MESSAGE_MAP(CCaptionTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// A solid-coloured 32-bit bitmap of width x height.
HBITMAP SolidBitmap(int width, int height, const std::vector<COLORREF>& columnsOf16)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row y begins at y * width in the loop below.
    // At 32 bits a pixel the rows need no padding.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return nullptr;
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Each colour fills a band 16 pixels wide, and the list starts over when it runs out.
            // A width of 32 with blue and green gives blue in 0..15 and green in 16..31. The list
            // must not be empty, since its size is the divisor.
            const COLORREF c = columnsOf16[(size_t)(x / 16) % columnsOf16.size()];
            // COLORREF keeps red in the lowest byte, while the bitmap's pixel has blue there, so
            // the channels are put together anew. RGB(200, 30, 30) becomes 0xFFC81E1E, with the
            // top byte as full opacity.
            pixels[y * width + x] = 0xFF000000u | (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    // The caller owns the bitmap and has to delete it.
    return bitmap;
}

HICON SolidIcon(COLORREF color)
{
    HBITMAP colour = SolidBitmap(16, 16, {color});
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The mask was created without initial bits, so its content is undefined until it is filled
    // through this device context.
    HGDIOBJ old = ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, 16, 16, BLACKNESS);  // an opaque icon
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    // The icon gets its own copies of both bitmaps, which is why they can be deleted straight
    // away. The caller has to destroy the icon.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

// Measures a font the way the height formula needs it, as the full line height on the screen
// device. Tests add this to the border and margins and so do not depend on the fonts installed.
int FontHeight(HFONT font)
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

// Gives a window's outer rectangle in the client coordinates of another window, so that positions
// can be compared with the frame's client area wherever the frame stands on the screen.
CRect WindowRectIn(CWnd* wnd, CWnd* reference)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    reference->ScreenToClient(&rect);
    return rect;
}

// Builds the caption frame on a registry set aside for the test and a workspace object, and takes
// them down in the opposite order. The tests read the bar's rectangles and state flags directly,
// and check its painting by reading pixels back.
class CaptionBarTest : public RegistryFixture
{
protected:
    CaptionBarTest() : RegistryFixture("CaptionBarTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        CUIVisualManager::SelectLook(nullptr);
        // Created before the frame and deleted after it has closed, so it is there for the frame's
        // whole life.
        workspace = new CUIWorkspace(TRUE);
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CCaptionTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
        frame->RecalcLayout();
        Pump(50);
    }
    void TearDown() override
    {
        // Customise mode is shared state that the right-click test leaves on. It ends here before
        // the frame closes.
        CUIToolBar::SetCustomizeMode(FALSE);
        CloseAfterInput(frame);
        CUIVisualManager::SelectLook(nullptr);
        AfxDeleteTempMaps();
        // The bar may paint with these icons until its window is gone, so they are destroyed after
        // the frame.
        for (HICON icon : icons)
            ::DestroyIcon(icon);
        delete workspace;
        RegistryFixture::TearDown();
    }

    CUICaptionBar& Bar() { return frame->caption; }
    // The message with an "Options" button at the right that runs ID_T_OPEN.
    void ShowMessageWithButton()
    {
        Bar().SetText("Some pictures were not shown.");
        Bar().SetButton("Options", ID_T_OPEN, TRUE, R);
        // Paints at once, so the pixels and the button's rectangle are up to date before a test
        // takes its first shot or moves the cursor.
        Bar().UpdateWindow();
        Pump(50);
    }
    HICON Icon(COLORREF color)
    {
        // Remembers the icon for TearDown, because the bar is given the handle while the fixture
        // stays its owner.
        icons.push_back(SolidIcon(color));
        return icons.back();
    }
    // Reads the rectangle at the time of the call. Call it again after the label, font or width
    // has changed, since the button moves with them.
    CPoint ButtonPoint() { return ScreenCentre(Bar(), Bar().m_buttonRect); }
    void Away() { MoveTo(CPoint(1000, 900)); }

    CUIWorkspace* workspace = nullptr;
    CCaptionTestFrame* frame = nullptr;
    std::vector<HICON> icons;
};

TEST_F(CaptionBarTest, DockedAcrossTheFrameAboveAndBelowTheView)
{
    CRect client;
    frame->GetClientRect(&client);
    const CRect top = WindowRectIn(&Bar(), frame);
    const CRect low = WindowRectIn(&frame->bottom, frame);
    const CRect toolbar = WindowRectIn(&frame->toolBar, frame);
    EXPECT_EQ(client.left, top.left);
    EXPECT_EQ(client.right, top.right) << "the caption runs the frame's whole width";
    EXPECT_GE(top.top, toolbar.bottom) << "under the toolbar";
    EXPECT_EQ(client.bottom, low.bottom) << "the bottom bar sits on the frame's bottom edge";
    EXPECT_EQ(client.Width(), low.Width());

    // Default members: one border strip, the margins and a line of the
    // regular font; the client loses a border strip above and below.
    const int expected = 4 + 2 * 4 + FontHeight((HFONT)GetGlobalData().fontRegular.GetSafeHandle()) + 2;
    EXPECT_EQ(expected, top.Height());
    EXPECT_EQ(expected, low.Height());
    CRect inner;
    Bar().GetClientRect(&inner);
    // The window's height counts one border strip, while the client loses two. With a font 13 high
    // the bar is 4 + 8 + 13 + 2 = 27 and its client 19, the height that the layout tables use.
    EXPECT_EQ(expected - 8, inner.Height());

    // A narrower frame: both bars follow its width, and the button stays on
    // the right edge of the caption.
    ShowMessageWithButton();
    // Only the size changes here. The bars are not touched directly, so their new width has to
    // come from the frame's layout.
    frame->SetWindowPos(nullptr, 0, 0, 420, 360, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    frame->GetClientRect(&client);
    EXPECT_EQ(client.right, WindowRectIn(&Bar(), frame).right);
    EXPECT_EQ(client.bottom, WindowRectIn(&frame->bottom, frame).bottom);
    Bar().GetClientRect(&inner);
    // The button reaches the client's edge without a margin, unlike a right-aligned text or image.
    EXPECT_EQ(inner.right, Bar().m_buttonRect.right) << "laid out again at the new width";
}

// A caption bar that no frame docks: its parent sizes it, it lays itself
// out, and its button reports to that parent.
TEST_F(CaptionBarTest, AnUndockedBarLaysItselfOutAndReportsToItsParent)
{
    // Static because the window procedure below is a plain function and cannot capture a local. It
    // is cleared first, since a static keeps its content if the test runs more than once in the
    // same process.
    static std::vector<UINT> received;
    received.clear();
    struct Host
    {
        static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        {
            // The low word of WM_COMMAND's wParam is the command id. The message still goes on to
            // the default procedure.
            if (message == WM_COMMAND)
                received.push_back(LOWORD(wParam));
            return ::DefWindowProcA(hWnd, message, wParam, lParam);
        }
    };
    HWND host = CreateTopmostParent("CaptionBarHost", &Host::Proc, 100, 500, 400, 80);
    ASSERT_NE(host, nullptr);
    CWnd* parent = CWnd::FromHandle(host);
    CUICaptionBar bar;
    ASSERT_TRUE(bar.CreateBar(parent));
    bar.SetText("Not docked");
    bar.SetButton("Go", ID_T_SAVE, TRUE, R);
    // No frame asks this bar for its size, so the test does: the height comes from the bar's own
    // calculation, and the width of 300 is less than the host's 400.
    bar.MoveWindow(0, 10, 300, bar.CalcLayoutSize(TRUE, TRUE).cy);
    Pump(50);
    CRect inner;
    bar.GetClientRect(&inner);
    EXPECT_EQ(CRect(inner.right - bar.m_buttonRect.Width(), 0, 300, inner.bottom), bar.m_buttonRect);
    EXPECT_EQ(4, bar.m_textRect.left);

    Click(ScreenCentre(bar, bar.m_buttonRect));
    PumpUntil([&] { return !received.empty(); });
    EXPECT_EQ(std::vector<UINT>{ID_T_SAVE}, received);
    // The command has to go to the bar's parent. The test frame is the application's main window
    // and must hear nothing of it.
    EXPECT_TRUE(frame->commands.empty());
    // The bar is destroyed before its parent, while the local object behind it still exists.
    bar.DestroyWindow();
    ::DestroyWindow(host);
}

TEST_F(CaptionBarTest, AnEmptyBarPaintsOnlyBackgroundAndBorders)
{
    frame->bottom.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump(50);
    const CGlobalUIData& d = GetGlobalData();
    const ClientShot shot(frame->bottom);
    // Compares the full pixel count, so a single pixel of text, frame or image in an empty bar
    // would fail.
    EXPECT_EQ(shot.width * shot.height, shot.Count(d.colorBarShadow)) << "the base look's background, nothing else";

    // The border strips, read from the screen: a raised frame wider than
    // the window, so only its top and bottom lines show.
    CRect window;
    frame->bottom.GetWindowRect(&window);
    // The strips lie outside the client area, so they are read from the screen at the window's
    // position. The bottom bar must not be covered by another window.
    const std::vector<DWORD> pixels = ReadPixels(nullptr, window.left, window.top, window.Width(), window.Height());
    auto at = [&](int x, int y) {
        // The pixels come with red in the third byte, while the palette colours are COLORREF
        // values with red in the first, so the channels are swapped before comparing.
        const DWORD p = pixels[(size_t)y * window.Width() + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // A column in the middle stays clear of the ends of the strips. For a bar 27 high, the bottom
    // strip takes rows 23 to 26.
    const int x = window.Width() / 2, h = window.Height();
    struct Row
    {
        const char* what;
        int y;
        COLORREF color;
    } rows[] = {
        {"top strip, first row: highlight", 0, d.colorBarHighlight},
        {"top strip, inside: bar face", 1, d.colorBarFace},
        {"top strip, last row: shadow", 3, d.colorBarShadow},
        {"bottom strip, first row: highlight", h - 4, d.colorBarHighlight},
        {"bottom strip, inside: bar face", h - 2, d.colorBarFace},
        {"bottom strip, last row: shadow", h - 1, d.colorBarShadow},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.color, at(x, r.y)) << r.what;
    EXPECT_EQ(d.colorBarHighlight, at(0, 0)) << "the frame's left line lies outside the window";
}

TEST_F(CaptionBarTest, TheButtonLightsUnderTheCursorRunsItsCommandOnThePressAndGoesOutWithTheCursor)
{
    ShowMessageWithButton();
    const CGlobalUIData& d = GetGlobalData();
    const CRect button = Bar().m_buttonRect;
    ASSERT_FALSE(button.IsRectEmpty());
    // Takes a new shot at each call and returns the button's top-left and bottom-right pixels.
    // Light then dark means raised, dark then light means sunken. The rectangle's right and bottom
    // are exclusive, hence the minus 1.
    auto corners = [&] {
        const ClientShot shot(Bar());
        return std::make_pair(shot.At(button.left, button.top), shot.At(button.right - 1, button.bottom - 1));
    };
    // Remembered so that the end of the test can show that the frame has gone and the same
    // background is back.
    const COLORREF restTopLeft = corners().first;
    EXPECT_NE(d.colorBarHighlight, restTopLeft) << "no frame before the cursor comes";

    MoveTo(ButtonPoint());
    ASSERT_TRUE(PumpUntil([&] { return Bar().m_buttonHot != FALSE; })) << "hovering lights the button";
    EXPECT_EQ(std::make_pair(d.colorBarHighlight, d.colorBarDarkShadow), corners()) << "raised while hot";

    Button(TRUE);
    PumpUntil([&] { return !frame->commands.empty(); });
    EXPECT_EQ(std::vector<UINT>{ID_T_OPEN}, frame->commands) << "the command runs on the press";
    // The command has already run, but the button stays pressed until the release below.
    EXPECT_TRUE(Bar().m_buttonPressed);
    EXPECT_EQ(std::make_pair(d.colorBarDarkShadow, d.colorBarHighlight), corners()) << "sunken while pressed";

    Button(FALSE);
    EXPECT_TRUE(PumpUntil([&] { return Bar().m_buttonPressed == FALSE; }));
    EXPECT_EQ(1u, frame->commands.size()) << "the release runs nothing more";
    EXPECT_EQ(std::make_pair(d.colorBarHighlight, d.colorBarDarkShadow), corners()) << "raised again";

    Away();
    ASSERT_TRUE(PumpUntil([&] { return Bar().m_buttonHot == FALSE; }))
        << "the emulated mouse-leave ends the highlight";
    // A leave request is used up when the leave arrives. The flag has to drop with it, or the next
    // hover would not ask again and the highlight would then stay on.
    EXPECT_FALSE(Bar().m_trackingLeave);
    // The flag changes before the repaint is done, so the pixels are read a little later.
    Pump(50);
    EXPECT_EQ(restTopLeft, corners().first) << "the frame is gone";

    // Hovering again starts a new leave request and lights it once more.
    MoveTo(ButtonPoint());
    EXPECT_TRUE(PumpUntil([&] { return Bar().m_buttonHot != FALSE; }));
    EXPECT_TRUE(Bar().m_trackingLeave);
}

TEST_F(CaptionBarTest, LeavingWhilePressedDropsBothStates)
{
    ShowMessageWithButton();
    MoveTo(ButtonPoint());
    Button(TRUE);
    ASSERT_TRUE(PumpUntil([&] { return Bar().m_buttonPressed != FALSE; }));
    // Moved off the bar with the button still down: the leave arrives.
    Away();
    // The leave has to clear both flags. The release comes afterwards, when the cursor is off the
    // bar, and could not be relied on to reset the button.
    EXPECT_TRUE(PumpUntil([&] { return !Bar().m_buttonHot && !Bar().m_buttonPressed; }));
    Button(FALSE);
    // This is the command from the press. Neither the leave nor the release outside adds one.
    EXPECT_EQ(1u, frame->commands.size());
}

TEST_F(CaptionBarTest, OnlyAnActiveButtonWithACommandReactsAndOnlyOverIt)
{
    // The first row shows that the set-up can react at all. Each of the others takes away one
    // condition: the cursor on the button, the command, or the active state.
    struct Case
    {
        const char* what;
        UINT command;
        BOOL active;
        BOOL onButton;
        BOOL runs;
    } cases[] = {
        {"an active button with a command", ID_T_OPEN, TRUE, TRUE, TRUE},
        {"a click on the text beside it", ID_T_OPEN, TRUE, FALSE, FALSE},
        {"a label without a command", 0, TRUE, TRUE, FALSE},
        {"an inactive button with a command", ID_T_OPEN, FALSE, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        frame->commands.clear();
        Away();
        // The bar is used again in each round, so the previous hover has to be over before the
        // button is replaced. Otherwise a highlight could carry into the next case.
        PumpUntil([&] { return Bar().m_trackingLeave == FALSE; });
        Bar().SetText("Some pictures were not shown.");
        Bar().SetButton("Options", c.command, c.active, R);
        Pump(30);
        // Worked out after SetButton(), because the button's width depends on whether it has a
        // command and so an arrow.
        const CPoint where =
            c.onButton ? ButtonPoint() : ScreenCentre(Bar(), Bar().m_textDrawRect);
        MoveTo(where);
        // A reaction can be waited for, but the absence of one gives no flag to watch. In that
        // case the wait is for the bar to have noticed the pointer, so that the check below does
        // not pass just because it came too early.
        if (c.runs)
            PumpUntil([&] { return Bar().m_buttonHot != FALSE; });
        else
            PumpUntilPointerNoticed(Bar().GetSafeHwnd());
        EXPECT_EQ(c.runs, Bar().m_buttonHot) << c.what << ": hot";
        Click(where);
        if (c.runs)
            PumpUntil([&] { return !frame->commands.empty(); });
        else
            PumpUntilInputHandled();
        EXPECT_EQ(c.runs ? 1u : 0u, frame->commands.size()) << c.what;
    }
}

TEST_F(CaptionBarTest, ARightClickAsksTheOwnerForTheBarsMenuExceptWhileCustomising)
{
    ShowMessageWithButton();
    // Points at the text and not the button, so the request is shown to come from the bar as a
    // whole.
    const CPoint where = ScreenCentre(Bar(), Bar().m_textDrawRect);
    Click(where, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    PumpUntil([&] { return frame->menuRequests > 0; });
    ASSERT_EQ(1, frame->menuRequests) << "one request, no docking menu of its own";
    EXPECT_EQ((WPARAM)Bar().GetSafeHwnd(), frame->menuWParam);
    // The casts to short keep negative screen coordinates right: on a monitor left of the main
    // one, -5 arrives as 0xFFFB and would otherwise read as 65531.
    EXPECT_EQ(where.x, (short)LOWORD(frame->menuLParam));
    EXPECT_EQ(where.y, (short)HIWORD(frame->menuLParam));

    CUIToolBar::SetCustomizeMode(TRUE);
    Click(where, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    // No request is expected, so the wait is for the click itself to be handled before the count
    // is checked again.
    PumpUntilInputHandled();
    EXPECT_EQ(1, frame->menuRequests) << "while customising the click asks nothing";
}

TEST_F(CaptionBarTest, ANewFontResizesTheBarAndTheFrameMakesRoom)
{
    ShowMessageWithButton();
    CFont big;
    // The size is given in tenths of a point, so this is 20 points, large enough to change the
    // height of the bar clearly.
    ASSERT_TRUE(big.CreatePointFont(200, "MS Shell Dlg"));
    const HFONT font = (HFONT)big.GetSafeHandle();
    Bar().SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    Pump(50);
    EXPECT_EQ((LRESULT)font, Bar().SendMessage(WM_GETFONT));
    const int expected = 4 + 8 + FontHeight(font) + 2;
    // The bar's own number is checked first and its real window next. The second can only match if
    // the frame has laid out its bars again after the message.
    EXPECT_EQ(expected, Bar().m_barHeight);
    EXPECT_EQ(expected, WindowRectIn(&Bar(), frame).Height()) << "the frame laid its bars out again";
    EXPECT_GT(Bar().m_textRect.Height(), 20) << "the text measured in the new font";
    EXPECT_EQ(Bar().m_buttonRect.Height(), expected - 8) << "the button spans the client";

    // A null font brings the toolkit's font back. This also has to happen before the local CFont
    // goes away, since the bar was handed that handle.
    Bar().SendMessage(WM_SETFONT, 0, TRUE);
    Pump(50);
    EXPECT_EQ(4 + 8 + FontHeight((HFONT)GetGlobalData().fontRegular.GetSafeHandle()) + 2,
              WindowRectIn(&Bar(), frame).Height())
        << "back to the toolkit's font";
}

TEST_F(CaptionBarTest, ImagesColoursAndStretchingAsPainted)
{
    // Five distinct colours, so that a pixel found in a shot can be put down to the icon, one of
    // the two strip images, the text or the background.
    const COLORREF red = RGB(200, 30, 30), blue = RGB(20, 90, 200), green = RGB(30, 160, 60);
    const COLORREF ink = RGB(0, 0, 128), back = RGB(230, 220, 120);
    Bar().SetText("Some pictures were not shown.");
    Bar().SetIcon(Icon(red));
    Bar().UpdateWindow();
    Pump(30);
    {
        const ClientShot shot(Bar());
        EXPECT_EQ(red, shot.At(Bar().m_imageRect.CenterPoint().x, Bar().m_imageRect.CenterPoint().y)) << "the icon";
        // Asks for a minimum and not an exact number, because the pixels that carry the pure text
        // colour depend on the font and its smoothing.
        EXPECT_GT(shot.Count(Bar().m_textDrawRect, GetVisualManager()->GetCaptionBarBackColor(&Bar())), 10)
            << "text in the look's caption colour";
    }

    // A strip of a blue and a green image shows its first image, not the
    // icon.
    HBITMAP strip = SolidBitmap(32, 16, {blue, green});
    // The caller's strip is deleted right after this call, yet the bar paints it below. The bar
    // must therefore not rely on the handle it was given.
    ASSERT_TRUE(Bar().SetBitmap(strip, CSize(16, 16)));
    ::DeleteObject(strip);
    Bar().SetColors(ink, back);
    Bar().UpdateWindow();
    Pump(30);
    {
        const ClientShot shot(Bar());
        EXPECT_EQ(blue, shot.At(Bar().m_imageRect.CenterPoint().x, Bar().m_imageRect.CenterPoint().y));
        EXPECT_EQ(0, shot.Count(green)) << "only the first image";
        EXPECT_EQ(0, shot.Count(red)) << "the strip wins over the icon";
        EXPECT_GT(shot.Count(Bar().m_textDrawRect, ink), 10) << "the own text colour";
        // Three pixels to the right of the drawn text and near the top, where neither text nor
        // image reaches, so the background alone is read.
        EXPECT_EQ(back, shot.At(Bar().m_textDrawRect.right + 3, 1)) << "the own background";
    }

    Bar().SetStretchImage(TRUE);
    Bar().UpdateWindow();
    Pump(30);
    CRect client;
    Bar().GetClientRect(&client);
    // The image now ends at the margin of 4 above the client's bottom, as the stretched case of
    // the layout table expects.
    EXPECT_EQ(client.bottom - 4, Bar().m_imageRect.bottom);
    const ClientShot shot(Bar());
    // The rectangle's bottom is exclusive, so the last painted row is one above it.
    EXPECT_EQ(blue, shot.At(Bar().m_imageRect.CenterPoint().x, Bar().m_imageRect.bottom - 1))
        << "the image stretched down to the margin";
}

TEST_F(CaptionBarTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    Bar().SetIcon(Icon(RGB(200, 30, 30)));
    ShowMessageWithButton();
    // The bottom bar shows centred text, so that each picture holds both a left-aligned and a
    // centred caption.
    frame->bottom.SetText("Centred note", C);
    struct Look
    {
        CRuntimeClass* look;
        const char* file;
    } looks[] = {{nullptr, "caption-bar-base.bmp"}, {RUNTIME_CLASS(CUIVisualManager2003), "caption-bar-office2003.bmp"}};
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        GetVisualManager();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        MoveTo(ButtonPoint());
        ASSERT_TRUE(PumpUntil([&] { return Bar().m_buttonHot != FALSE; }));
        Pump(150);
        const ClientShot shot(Bar());
        // The base look fills the caption with one flat colour, so an exact comparison works at a
        // single point. The other look paints a gradient and needs the two ends and some
        // tolerance.
        if (look.look == nullptr) {
            EXPECT_EQ(GetGlobalData().colorBarShadow, shot.At(Bar().m_textDrawRect.right + 3, 1));
        } else if (GetGlobalData().bitsPerPixel > 8) {
            // The cast holds because the table has just these two looks, and the null one was
            // handled above. The branch is entered above 8 bits per pixel, where the gradient's
            // colours can be compared.
            auto* office = static_cast<CUIVisualManager2003*>(GetVisualManager());
            const int x = Bar().m_textDrawRect.right + 3;
            const COLORREF top = shot.At(x, 0), low = shot.At(x, shot.height - 1);
            // Adds up the differences of the three channels and accepts less than 24, since the
            // first and last rows of a gradient need not hit its end colours exactly. Differences
            // of 8, 8 and 7 pass, 8 in each channel does not.
            auto similar = [](COLORREF a, COLORREF b) {
                return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) +
                           abs(GetBValue(a) - GetBValue(b)) <
                       24;
            };
            EXPECT_TRUE(similar(top, office->m_clrCaptionGradientLight)) << "light at the top";
            EXPECT_TRUE(similar(low, office->m_clrCaptionGradientDark)) << "dark at the bottom";
        }
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        Away();
        // Lets the highlight go out before the next look. Its wait for a hot button would
        // otherwise be met at once by the state left from this round.
        PumpUntil([&] { return Bar().m_buttonHot == FALSE; });
    }
}

} // namespace
