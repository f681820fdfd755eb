// The global user-interface data: colours that follow the system, the
// halftone brush at both colour depths, the fonts derived from the menu
// font, painting a parent's background behind a control, layered windows,
// the frame a window belongs to, and the clean-up at exit.
#include "UiTestSupport.h"
#include "LookTestSupport.h"

#include <string.h>

#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

using looktest::Rgb;
using looktest::Surface;

// Each expected channel is the face value plus half the signed difference to the highlight, in
// integer arithmetic: 192 + 63 / 2 = 223, and 255 + (-255) / 2 = 255 - 127 = 128. Averaging the
// two values instead would give 127 for that second red, so the middle row pins the order of the
// arithmetic.
TEST(GlobalUIDataRules, HalftoneIsHalfwayFromFaceToHighlight)
{
    struct Case
    {
        COLORREF face, highlight, expected;
    } cases[] = {
        {RGB(192, 192, 192), RGB(255, 255, 255), RGB(223, 223, 223)},
        // A darker highlight: the halved difference truncates toward zero.
        {RGB(255, 0, 10), RGB(0, 255, 11), RGB(128, 127, 10)},
        {RGB(7, 7, 7), RGB(7, 7, 7), RGB(7, 7, 7)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGlobalUIData::HalftoneColor(c.face, c.highlight), c.expected)
            << Rgb(c.face) << " / " << Rgb(c.highlight) << " gave " << Rgb(CGlobalUIData::HalftoneColor(c.face, c.highlight));
}

// The second argument is the menu font's own face, and the flag tells whether Tahoma may be used.
// In these rows the ANSI, default and symbol sets ignore the menu face, and the flag picks between
// the two Western faces; the Japanese and Russian sets keep the menu face whatever the flag says.
TEST(GlobalUIDataRules, MenuFontCharacterSetDecidesTheFace)
{
    struct Case
    {
        BYTE charSet;
        BOOL tahoma;
        const char* expected;
    } cases[] = {
        {ANSI_CHARSET, TRUE, "Tahoma"},
        {DEFAULT_CHARSET, TRUE, "Tahoma"},
        {SYMBOL_CHARSET, FALSE, "MS Sans Serif"},
        {ANSI_CHARSET, FALSE, "MS Sans Serif"},
        {SHIFTJIS_CHARSET, TRUE, "MS UI Gothic"},
        {RUSSIAN_CHARSET, FALSE, "MS UI Gothic"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CGlobalUIData::ChooseFaceName(c.charSet, "MS UI Gothic", c.tahoma), c.expected)
            << "character set " << (int)c.charSet;
}

// The application object is a member declared before the data reference, so it exists by the time
// the global data is asked for.
class GlobalUIDataTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneGlobalUIDataTest"};
    // This refers to an object shared by the whole process, not a copy. A colour, font or override
    // changed in one test is still there in the next, which is why the tests set back what they
    // alter.
    CGlobalUIData& data = GetGlobalData();
};

TEST_F(GlobalUIDataTest, HalftoneBrushIsACheckerboardAtEightBitsAndSolidAbove)
{
    // With equal colours the checkerboard and the solid brush would paint the same pixels, and the
    // comparison below could not tell them apart.
    ASSERT_NE(data.colorButtonFace, ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "face and highlight must differ here";
    struct Case
    {
        int bits;
    } cases[] = {{8}, {4}, {16}, {32}};
    for (const Case& c : cases) {
        // The override has to come before the refresh, because the refresh takes over the depth
        // and builds the brush for it.
        CGlobalUIData::OverrideBitsPerPixel(c.bits);
        data.RefreshSystemColors();
        EXPECT_EQ(data.bitsPerPixel, c.bits);
        // The surface starts in a colour that neither brush is expected to paint, so a fill that
        // does nothing shows up as a wrong pixel.
        Surface pixels(8, 8, RGB(1, 2, 3));
        RECT all = {0, 0, 8, 8};
        ::FillRect(pixels.dc()->GetSafeHdc(), &all, (HBRUSH)data.brushHalftone.GetSafeHandle());
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                // Up to 8 bits the pattern alternates with the parity of x + y: (0,0) is face,
                // (1,0) and (0,1) are highlight, (1,1) is face again. Above 8 bits every pixel has
                // the one halftone colour.
                COLORREF expected = c.bits > 8 ? CGlobalUIData::HalftoneColor(data.colorButtonFace,
                                                                              data.colorButtonHighlight)
                                    : ((x + y) % 2 == 1) ? ::GetSysColor(COLOR_BTNHIGHLIGHT)
                                                         : data.colorButtonFace;
                ASSERT_EQ(pixels.At(x, y), expected)
                    << c.bits << " bits per pixel: pixel (" << x << "," << y << ") is " << Rgb(pixels.At(x, y));
            }
        }
    }
    // The last case leaves a forced depth of 32 behind. Replacing the override is not enough on
    // its own: the refresh must follow so that the shared depth and brush are built anew.
    CGlobalUIData::OverrideBitsPerPixel(0);
    data.RefreshSystemColors();
}

// SetSysColors changes the colours of the whole desktop session, not just of this process, so the
// old values are read first and written back at the end.
TEST_F(GlobalUIDataTest, ColoursFollowASystemColourChange)
{
    // This array, saved and changed run in parallel: changed[0] is the button face, changed[1] the
    // window and changed[2] the highlight. The expectations below use the same positions.
    const int indexes[] = {COLOR_BTNFACE, COLOR_WINDOW, COLOR_HIGHLIGHT};
    COLORREF saved[3];
    for (int i = 0; i < 3; i++)
        saved[i] = ::GetSysColor(indexes[i]);
    const COLORREF changed[] = {RGB(10, 20, 30), RGB(1, 2, 3), RGB(200, 100, 50)};
    ASSERT_TRUE(::SetSysColors(3, indexes, changed));

    // A look had tinted the bars; a refresh goes back to the system's colours.
    data.colorBarFace = RGB(9, 9, 9);
    data.colorHotText = RGB(9, 9, 9);
    // The flag is cleared after the system colours were changed and just before the refresh, so a
    // TRUE found later comes from the refresh itself.
    DockingColorsChanged = FALSE;
    data.RefreshSystemColors();

    // The rows copy the colour values when the array is built, so it must stand after the refresh.
    // Several fields share one source: bar face follows button face, and both window fields follow
    // COLOR_WINDOW.
    struct Case
    {
        const char* what;
        COLORREF actual, expected;
    } cases[] = {
        {"colorButtonFace", data.colorButtonFace, changed[0]},
        {"colorBarFace", data.colorBarFace, changed[0]},
        {"colorBarWindow", data.colorBarWindow, changed[1]},
        {"colorWindowAlt", data.colorWindowAlt, changed[1]},
        {"colorHighlight", data.colorHighlight, changed[2]},
        {"colorHotText", data.colorHotText, RGB(0, 0, 255)},
        {"GetColor(COLOR_BTNFACE)", data.GetColor(COLOR_BTNFACE), changed[0]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what << " is " << Rgb(c.actual);
    EXPECT_TRUE(DockingColorsChanged) << "the docking code was not told of the change";

    // The brushes are held by reference and checked by painting with them. A refresh that updated
    // the colour fields but kept the old GDI brushes would pass the table above and fail here.
    struct BrushCase
    {
        const char* what;
        const CBrush& brush;
        COLORREF expected;
    } brushes[] = {
        {"brushButtonFace", data.brushButtonFace, changed[0]},
        {"brushBarFace", data.brushBarFace, changed[0]},
        {"brushWindow", data.brushWindow, changed[1]},
        {"brushHighlight", data.brushHighlight, changed[2]},
    };
    for (const BrushCase& b : brushes) {
        Surface pixels(2, 2, RGB(0, 0, 0));
        RECT all = {0, 0, 2, 2};
        ::FillRect(pixels.dc()->GetSafeHdc(), &all, (HBRUSH)b.brush.GetSafeHandle());
        EXPECT_EQ(pixels.At(1, 1), b.expected) << b.what << " paints " << Rgb(pixels.At(1, 1));
    }

    // The system colours go back first and the refresh comes second; the other way round the
    // shared data would keep the test's colours.
    ASSERT_TRUE(::SetSysColors(3, indexes, saved));
    data.RefreshSystemColors();
}

TEST_F(GlobalUIDataTest, GetColorAnswersCachedColoursAndAsksTheSystemForOthers)
{
    const COLORREF barWindow = data.colorBarWindow;
    // The cached field gets a value of its own, so the answer shows which source was read: had
    // GetColor asked the system for COLOR_WINDOW, this colour would not come back.
    data.colorBarWindow = RGB(3, 4, 5);
    EXPECT_EQ(data.GetColor(COLOR_WINDOW), RGB(3, 4, 5)) << "COLOR_WINDOW must answer the bar window colour";
    EXPECT_EQ(data.GetColor(COLOR_DESKTOP), ::GetSysColor(COLOR_DESKTOP));
    EXPECT_EQ(data.GetColor(COLOR_INFOBK), ::GetSysColor(COLOR_INFOBK));
    data.colorBarWindow = barWindow;
}

TEST_F(GlobalUIDataTest, FontsDeriveFromTheMenuFont)
{
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof(metrics));
    // The query fails when cbSize is a size the running system does not know, so a larger
    // structure is declared as 340 bytes. The menu font read below lies within them.
    metrics.cbSize = sizeof(metrics) < 340 ? sizeof(metrics) : 340;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    const LOGFONTA& menu = metrics.lfMenuFont;

    for (BOOL tahoma : {FALSE, TRUE}) {
        // The permission is set before the fonts are rebuilt, since it decides the face that
        // UpdateFonts gives them. Both settings are tried on the same shared object.
        CGlobalUIData::AllowTahoma(tahoma);
        data.UpdateFonts();
        CString face = CGlobalUIData::ChooseFaceName(menu.lfCharSet, menu.lfFaceName, tahoma);
        // A null face or a negative weight marks a property that is not checked for that font.
        // Escapement counts tenths of a degree counter-clockwise, so 2700 makes text run downwards
        // and 900 makes it run upwards. The face pointers point into the CString above, which must
        // outlive this array.
        struct Case
        {
            const char* what;
            const CFont& font;
            const char* face;
            LONG weight;
            BYTE underline;
            LONG escapement;
        } cases[] = {
            {"fontRegular", data.fontRegular, face, menu.lfWeight, FALSE, 0},
            {"fontUnderline", data.fontUnderline, face, menu.lfWeight, TRUE, 0},
            {"fontBold", data.fontBold, face, FW_BOLD, FALSE, 0},
            {"fontVertical", data.fontVertical, "Arial", menu.lfWeight, FALSE, 2700},
            {"fontVerticalCaption", data.fontVerticalCaption, "Arial", menu.lfWeight, FALSE, 900},
            {"fontMarlett", data.fontMarlett, "Marlett", 0, FALSE, 0},
            {"fontGuiBold", data.fontGuiBold, nullptr, FW_BOLD, FALSE, 0},
            {"fontGuiUnderline", data.fontGuiUnderline, nullptr, -1, TRUE, 0},
        };
        for (const Case& c : cases) {
            // GetObject returns the description the font was created from, not the font the system
            // picked for it, so the face check also holds on a machine without that face.
            LOGFONTA lf;
            ASSERT_NE(c.font.GetSafeHandle(), nullptr) << c.what << " was not built";
            ASSERT_NE(::GetObjectA(c.font.GetSafeHandle(), sizeof(lf), &lf), 0) << c.what;
            if (c.face != nullptr) {
                EXPECT_STREQ(lf.lfFaceName, c.face) << c.what << (tahoma ? " with" : " without") << " Tahoma";
            }
            if (c.weight >= 0) {
                EXPECT_EQ(lf.lfWeight, c.weight) << c.what;
            }
            EXPECT_EQ(lf.lfUnderline, c.underline) << c.what;
            EXPECT_EQ(lf.lfEscapement, c.escapement) << c.what;
        }
        LOGFONTA marlett;
        ::GetObjectA(data.fontMarlett.GetSafeHandle(), sizeof(marlett), &marlett);
        EXPECT_EQ(marlett.lfCharSet, SYMBOL_CHARSET);
        // A positive height asks for the cell height rather than the character height. With a menu
        // check mark 15 pixels high the expected value is 14.
        EXPECT_EQ(marlett.lfHeight, ::GetSystemMetrics(SM_CYMENUCHECK) - 1);

        HDC screen = ::GetDC(nullptr);
        // Text metrics describe the font selected in the DC, so the regular font is selected for
        // the query and the former one put back before the DC is released.
        HGDIOBJ old = ::SelectObject(screen, data.fontRegular.GetSafeHandle());
        TEXTMETRICA tm;
        ::GetTextMetricsA(screen, &tm);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        // The height follows the font of this pass: a tmHeight of 13 must give 15. Checking inside
        // the loop shows that it is computed again when the face changes.
        EXPECT_EQ(data.textHeight, tm.tmHeight + 2);
    }
    CGlobalUIData::AllowTahoma(TRUE);
}

// A parent whose erase paints red left of x = 50 and blue from there on.
LRESULT CALLBACK TwoColourParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The colours sit at fixed client coordinates of the parent, so what lands in a control's DC
    // shows whether the origin was shifted properly. FillRect leaves out the right edge, which
    // makes x = 50 the first blue column. Returning 1 reports the background as erased.
    if (msg == WM_ERASEBKGND) {
        HDC hdc = (HDC)wParam;
        RECT left = {0, 0, 50, 100}, right = {50, 0, 100, 100};
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
        ::FillRect(hdc, &left, red);
        ::FillRect(hdc, &right, blue);
        ::DeleteObject(red);
        ::DeleteObject(blue);
        return 1;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(GlobalUIDataTest, ParentBackgroundIsPaintedBehindTheControl)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = TwoColourParentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "OrvaneTwoColourParent";
    ::RegisterClassA(&wc);
    HWND parent = ::CreateWindowA("OrvaneTwoColourParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent, nullptr);
    // The control covers the parent's x from 40 to 59, so the colour border falls at its own x =
    // 10 and both colours must appear in it.
    HWND child = ::CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 40, 20, 20, 10, parent, nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(child, nullptr);
    CWnd control;
    control.Attach(child);

    // The cases cover painting without a theme library, the same with a clip rectangle, and
    // painting with the theme library named.
    struct Case
    {
        const char* library;
        bool clip;
    } cases[] = {{nullptr, false}, {nullptr, true}, {"UxTheme.dll", false}};
    for (const Case& c : cases) {
        // The handle held from an earlier case is dropped and cleared first, so that the library
        // name set next can take effect.
        if (data.themeLibrary != nullptr) {
            ::FreeLibrary(data.themeLibrary);
            data.themeLibrary = nullptr;
        }
        CGlobalUIData::OverrideThemeLibraryName(c.library);
        Surface pixels(20, 10, RGB(0, 255, 0));
        // The rectangle ends before x = 8: the probe at 5 lies inside it and is painted, while the
        // one at 15 lies outside and keeps the surface's green.
        RECT clip = {0, 0, 8, 10};
        BOOL ok = data.PaintParentBackground(&control, pixels.dc(), c.clip ? &clip : nullptr);
        std::string what = std::string(c.library ? c.library : "no theme library") + (c.clip ? ", clipped" : "");
        EXPECT_TRUE(ok) << what;
        // The control sits at x = 40: its x = 5 is the parent's 45 (red), 15 is 55 (blue).
        EXPECT_EQ(pixels.At(5, 5), RGB(255, 0, 0)) << what << ": " << Rgb(pixels.At(5, 5));
        EXPECT_EQ(pixels.At(15, 5), c.clip ? RGB(0, 255, 0) : RGB(0, 0, 255)) << what << ": " << Rgb(pixels.At(15, 5));
        // GetClipRgn needs an existing region to copy into and returns 0 when the DC has no clip
        // region, so 0 is the result wanted even after the clipped case.
        HRGN probe = ::CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(::GetClipRgn(pixels.dc()->GetSafeHdc(), probe), 0) << what << ": the clip region was left selected";
        ::DeleteObject(probe);
        // Lining the parent's picture up with the control takes a shift of 40 pixels; an origin
        // left shifted would displace whatever is drawn in this DC next.
        POINT origin;
        ::GetWindowOrgEx(pixels.dc()->GetSafeHdc(), &origin);
        EXPECT_EQ(origin.x, 0) << what << ": the window origin was not restored";
    }
    CGlobalUIData::OverrideThemeLibraryName("UxTheme.dll");
    // The window was created outside the object, so it is detached before it is destroyed.
    // Destroying the parent takes the child window with it.
    control.Detach();
    ::DestroyWindow(parent);
}

TEST_F(GlobalUIDataTest, LayeredAttributesNeedTheEntryPoint)
{
    // The extended style is required: the system call refuses a window that is not layered, and
    // the success case below would fail.
    HWND hwnd = ::CreateWindowExA(WS_EX_LAYERED, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The pointer is kept and put back because it belongs to the shared data; the check in between
    // simulates a system that lacks the function.
    SetLayeredWindowAttributesProc entry = data.setLayeredWindowAttributes;
    data.setLayeredWindowAttributes = nullptr;
    EXPECT_FALSE(data.SetLayeredAttributes(hwnd, 0, 128, LWA_ALPHA)) << "succeeded without an entry point";
    data.setLayeredWindowAttributes = entry;
    if (entry != nullptr) {
        EXPECT_TRUE(data.SetLayeredAttributes(hwnd, 0, 128, LWA_ALPHA));
        // Alpha starts at a value other than 128, so the comparison proves that the attribute was
        // read back from the window.
        BYTE alpha = 0;
        DWORD flags = 0;
        ::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags);
        EXPECT_EQ(alpha, 128);
    }
    ::DestroyWindow(hwnd);
}

class OwnerFrameTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneOwnerFrameTest"};
    void SetUp() override { ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE)); }
};

TEST_F(OwnerFrameTest, FloatingFramesLeadToTheFrameThatOwnsThem)
{
    // The frames come from new and are closed with DestroyWindow alone, since MFC-style frames
    // delete themselves once their window is gone. The child windows are plain local objects.
    CFrameWnd* main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CWnd child, grandChild, floatingChild, unattached;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), main, 1));
    ASSERT_TRUE(grandChild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &child, 2));
    // Made without an owner window: only the owner it records leads back.
    CUIMiniFrameWnd* floating = new CUIMiniFrameWnd;
    ASSERT_TRUE(floating->CreateEx(WS_EX_TOOLWINDOW, nullptr, "Float", WS_POPUP | WS_CAPTION, CRect(50, 50, 200, 150),
                                   nullptr));
    floating->ownerFrame = main->GetSafeHwnd();
    ASSERT_TRUE(floatingChild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), floating, 3));
    // This mini frame has the main frame as its real owner, yet the expected answer is the mini
    // frame itself: the search passes through floating bar frames, not through every owned frame.
    CMiniFrameWnd* plainMini = new CMiniFrameWnd;
    ASSERT_TRUE(plainMini->CreateEx(0, nullptr, "Plain", WS_POPUP, CRect(0, 0, 50, 50), main));

    struct Case
    {
        const char* what;
        CWnd* window;
        CFrameWnd* expected;
    } cases[] = {
        {"null", nullptr, nullptr},
        {"a window object without a window", &unattached, nullptr},
        {"the frame itself", main, main},
        {"a child", &child, main},
        {"a grandchild", &grandChild, main},
        {"a bar inside a floating frame", &floatingChild, main},
        {"the floating frame", floating, main},
        {"a mini frame that is not a floating bar frame", plainMini, plainMini},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetOwnerFrame(c.window), c.expected) << c.what;

    // Windows go from the innermost outwards, with the main frame last. Destroying it first would
    // also destroy the plain mini frame it owns, and the pointer used for that one would then be
    // stale.
    floatingChild.DestroyWindow();
    grandChild.DestroyWindow();
    child.DestroyWindow();
    floating->DestroyWindow();
    plainMini->DestroyWindow();
    main->DestroyWindow();
    AfxDeleteTempMaps();
}

// Runs last: the shut-down is the exit path and leaves the object without fonts.
TEST_F(GlobalUIDataTest, ZShutdownReleasesFontsLibrariesAndCommandTables)
{
    ASSERT_TRUE(IsGlobalDataCreated());
    // One entry goes into each kind of table, so that the lookups after the shut-down can tell
    // emptied tables from ones that never held anything.
    GetCommandImageMap()->SetCommandImage(500, 1, FALSE);
    GetCommandImageMap()->SetTextOnly(501);
    // At exit the look exists; the shut-down deletes the one the toolkit made.
    ASSERT_TRUE(GetVisualManager()->IsAutoCreated());
    ShutdownUILibrary();
    EXPECT_EQ(CUIVisualManager::GetCurrent(), nullptr) << "the toolkit's own look was not deleted";
    EXPECT_EQ(CommandToImage(500, FALSE), -1) << "the command image map kept its tables";
    EXPECT_FALSE(GetCommandImageMap()->IsTextOnly(501)) << "the command image map kept its tables";
    // The handles are read after the shut-down, so each row shows the state it left behind.
    struct Case
    {
        const char* what;
        HGDIOBJ handle;
    } cases[] = {
        {"brushHalftone", data.brushHalftone.GetSafeHandle()},
        {"fontRegular", data.fontRegular.GetSafeHandle()},
        {"fontStatusStyle", data.fontStatusStyle.GetSafeHandle()},
        {"fontBold", data.fontBold.GetSafeHandle()},
        {"fontUnderline", data.fontUnderline.GetSafeHandle()},
        {"fontVertical", data.fontVertical.GetSafeHandle()},
        {"fontVerticalCaption", data.fontVerticalCaption.GetSafeHandle()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handle, nullptr) << c.what << " survived the clean-up";
    EXPECT_EQ(data.themeLibrary, nullptr);
    EXPECT_EQ(data.user32Library, nullptr);
    EXPECT_FALSE(data.SetLayeredAttributes(nullptr, 0, 0, 0));
    EXPECT_NE(data.brushButtonFace.GetSafeHandle(), nullptr) << "the clean-up released more than it should";
}

TEST_F(GlobalUIDataTest, ZShutdownReleasesTheImageStripsSharedDCsUntilTheNextDraw)
{
    CUIImageStrip strip;
    strip.SetImageSize(CSize(4, 4));
    HBITMAP bitmap = ::CreateBitmap(8, 4, 1, 32, nullptr);
    // The source bitmap is deleted right after this, so later drawing depends on what the strip
    // holds. Its pixels were never set, which is why the test checks that drawing succeeds and not
    // what it paints.
    ASSERT_EQ(strip.AddBitmap(bitmap), 1);
    ::DeleteObject(bitmap);
    ImageStripDrawState state;
    // A begin and end pair is enough to create the shared DCs, and they stay after EndDraw.
    // Without this step the check after the shut-down would prove nothing.
    ASSERT_TRUE(strip.BeginDraw(state));
    strip.EndDraw(state);
    ASSERT_TRUE(CUIImageStrip::HasSharedResources());

    ShutdownUILibrary();
    EXPECT_FALSE(CUIImageStrip::HasSharedResources()) << "the shut-down kept the image strips' shared DCs";

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one made to match it would be monochrome too.
    HBITMAP target = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    // The former bitmap is kept so that it can be selected again before the target is deleted; a
    // bitmap still selected in a DC cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, target);
    EXPECT_TRUE(strip.BeginDraw(state)) << "drawing after the shut-down could not re-create the shared DCs";
    EXPECT_TRUE(strip.DrawImage(CDC::FromHandle(dc), 0, 0, 0));
    strip.EndDraw(state);
    EXPECT_TRUE(CUIImageStrip::HasSharedResources());
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
    // The shared DCs belong to the class and outlive this strip, so the ones created by the second
    // draw are released here.
    CUIImageStrip::ReleaseSharedResources();
}

} // namespace
