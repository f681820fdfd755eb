// The theme wrapper over injected entry points (a missing library, missing
// functions, recorded theme calls, reported theme names) and over the
// system's own visual styles, which a fresh Wine prefix has switched on.
#include <gtest/gtest.h>

#include <windows.h>
#include <set>
#include <string>
#include <vector>
#include <vssym32.h>

#include "LookTestSupport.h"
#include "framework/App.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ThemeWrapper.h"
#include "ui/looks/LookServices.h"

using looktest::Rgb;
using looktest::Surface;

namespace {

// ---- A fake "UxTheme.dll" ----

HMODULE const kFakeModule = (HMODULE)(UINT_PTR)0x4711;

// The rectangle is copied, because the pointer handed to FakeDraw need only be valid during the
// call. The handle tells which class was drawn.
struct DrawCall
{
    HTHEME theme;
    int part, state;
    RECT rect;
};

// Some fields set what the library answers, the others record what the wrapper did with it. Entry
// points are looked up when a wrapper is built, so set libraryPresent and missing before that; the
// results and names are read at each call.
struct FakeTheme
{
    bool libraryPresent = true;
    std::set<std::string> missing;
    std::vector<std::string> opened;  // class names, in order
    // Runs parallel to opened: the window at an index belongs to the class name at the same index.
    std::vector<HWND> openedFor;
    int closed = 0;
    int released = 0;
    std::vector<DrawCall> draws;
    std::string themeFile = "C:\\windows\\resources\\themes\\light\\light.msstyles";
    std::string colorName = "Blue";
    HRESULT nameResult = S_OK;
    // Returned after probeValue has been written, so a failing probe still leaves a plausible
    // colour behind.
    HRESULT probeResult = S_OK;
    COLORREF probeValue = RGB(10, 20, 30);
    // Added to 0x100, so the first class opened gets 0x101 and the sixteenth 0x110. A handle
    // therefore tells its place in the opening order.
    int nextHandle = 1;
};

// The entry points are plain functions with no context argument, so they reach their state through
// this pointer. It must stay valid until the last wrapper is destroyed, because the destructor
// closes themes and frees the library through it.
FakeTheme* g_fake = nullptr;

// Keeps only the low byte of each character, which is enough for ASCII class names. Null gives an
// empty string.
std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; text++)
        out += (char)*text;
    return out;
}

// Copies at most capacity - 1 characters and then terminates: "Blue" into a buffer of 4 becomes
// "Blu". The capacity must be at least 1, since the terminator is written in any case.
void Widen(const std::string& text, LPWSTR out, int capacity)
{
    int i = 0;
    for (; i < (int)text.size() && i < capacity - 1; i++)
        out[i] = (WCHAR)(unsigned char)text[i];
    out[i] = 0;
}

HTHEME WINAPI FakeOpen(HWND window, LPCWSTR classes)
{
    g_fake->opened.push_back(Narrow(classes));
    g_fake->openedFor.push_back(window);
    return (HTHEME)(UINT_PTR)(0x100 + g_fake->nextHandle++);
}

HRESULT WINAPI FakeClose(HTHEME)
{
    g_fake->closed++;
    return S_OK;
}

// Records the call and leaves the device context untouched. Any pixel that changes in these tests
// was therefore drawn by the wrapper itself, not by the theme.
HRESULT WINAPI FakeDraw(HTHEME theme, HDC, int part, int state, const RECT* rect, const RECT*)
{
    g_fake->draws.push_back(DrawCall{theme, part, state, *rect});
    return S_OK;
}

HRESULT WINAPI FakeColor(HTHEME, int part, int state, int property, COLORREF* out)
{
    // Only this one query is answered. Anything else fails and leaves the destination alone, so a
    // wrapper asking for a different property would not pass the probe.
    if (part != 1 || state != 0 || property != 3823)
        return E_INVALIDARG;
    *out = g_fake->probeValue;
    return g_fake->probeResult;
}

COLORREF WINAPI FakeSysColor(HTHEME, int index) { return ::GetSysColor(index); }

HRESULT WINAPI FakeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR, int)
{
    // Both buffers have to be announced as 255 characters; any other size counts as a failed call.
    if (fileChars != 255 || colorChars != 255)
        return E_INVALIDARG;
    Widen(g_fake->themeFile, file, fileChars);
    Widen(g_fake->colorName, color, colorChars);
    // The names are filled in even when the result is a failure, so a wrapper that ignored the
    // result would wrongly recognise Luna.
    return g_fake->nameResult;
}

HTHEME WINAPI FakeWindowTheme(HWND) { return nullptr; }

HMODULE FakeLoad(LPCSTR name)
{
    return g_fake->libraryPresent && lstrcmpiA(name, "UxTheme.dll") == 0 ? kFakeModule : nullptr;
}

FARPROC FakeGetProc(HMODULE module, LPCSTR name)
{
    // A foreign module handle finds nothing, which shows that the wrapper asks the module it was
    // given by FakeLoad.
    if (module != kFakeModule || g_fake->missing.count(name))
        return nullptr;
    // The casts to void* drop the signatures and the wrapper calls through the real ones, so each
    // fake must keep the parameters and the WINAPI convention of the function it stands for.
    const struct
    {
        const char* name;
        void* function;
    } table[] = {
        {"OpenThemeData", (void*)FakeOpen},      {"CloseThemeData", (void*)FakeClose},
        {"DrawThemeBackground", (void*)FakeDraw}, {"GetThemeColor", (void*)FakeColor},
        {"GetThemeSysColor", (void*)FakeSysColor}, {"GetCurrentThemeName", (void*)FakeName},
        {"GetWindowTheme", (void*)FakeWindowTheme},
    };
    for (const auto& entry : table)
        if (lstrcmpA(entry.name, name) == 0)
            return (FARPROC)entry.function;
    return nullptr;
}

BOOL FakeRelease(HMODULE module)
{
    // Only the fake module is counted, so a count of 1 means that the wrapper freed the library
    // exactly once.
    if (module == kFakeModule)
        g_fake->released++;
    return TRUE;
}

const CThemeApiWrapper::Loader kFakeLoader = {FakeLoad, FakeGetProc, FakeRelease};

class ThemeWrapperFake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both lines must run before a wrapper is built, because its constructor already loads the
        // library and opens the themes.
        g_fake = &fake;
        CThemeApiWrapper::SetLoader(&kFakeLoader);
    }
    void TearDown() override
    {
        // The wrappers are locals of the test bodies and are gone by now, so nothing calls into
        // the fake after the pointer is cleared. A null loader goes back to the system's library.
        CThemeApiWrapper::SetLoader(nullptr);
        g_fake = nullptr;
    }
    FakeTheme fake;
};

// A near-black that the drawing under test does not use, so an untouched pixel can be recognised.
const COLORREF kBackground = RGB(1, 2, 3);

// ---- Without the library or its functions ----

TEST_F(ThemeWrapperFake, WithoutTheLibraryNothingIsPaintedAndTheSchemeIsUnknown)
{
    // Has to be set before the next line, since the constructor loads the library.
    fake.libraryPresent = false;
    CThemeApiWrapper themes;
    EXPECT_EQ(nullptr, themes.GetLibrary());
    for (int i = 0; i < CThemeApiWrapper::ThemeCount; i++)
        EXPECT_EQ(nullptr, themes.GetTheme((CThemeApiWrapper::ThemeClass)i)) << "handle " << i;
    Surface s(40, 20, kBackground);
    CUIButton button;
    EXPECT_FALSE(themes.PaintPushButton(s.dc(), CRect(0, 0, 40, 20), &button));
    EXPECT_FALSE(themes.PaintProgress(s.dc(), nullptr, CRect(0, 0, 40, 20), 10, 5, 0, 0, 0, TRUE));
    EXPECT_FALSE(themes.PaintComboDropButton(s.dc(), CRect(0, 0, 20, 20), FALSE, FALSE, TRUE));
    EXPECT_FALSE(themes.PaintComboBorder(s.dc(), CRect(0, 0, 40, 20), FALSE, TRUE, TRUE));
    EXPECT_EQ(-1, themes.GetLunaColorScheme());
    EXPECT_EQ(-1, themes.GetCurrentScheme()) << "the other name answers the same";
    for (COLORREF c : s.All())
        ASSERT_EQ(Rgb(kBackground), Rgb(c)) << "nothing drawn";
    // Asking again without a library must do nothing, rather than call an entry point that was not
    // found.
    themes.OpenThemes();
    EXPECT_TRUE(fake.opened.empty());
}

TEST_F(ThemeWrapperFake, ThemesAreOpenedOnlyWhenOpenCloseAndDrawAllExist)
{
    struct Case
    {
        const char* missing;
        bool opens;
    } cases[] = {
        {"DrawThemeBackground", false},
        {"CloseThemeData", false},
        {"OpenThemeData", false},
        {"GetThemeColor", true},
        {"GetCurrentThemeName", true},
        {"", true},
    };
    for (const Case& c : cases) {
        // A fresh fake for each case starts the counters at zero.
        FakeTheme local;
        local.missing.insert(c.missing);
        g_fake = &local;
        {
            // The inner block destroys the wrapper while local is still alive, so the closing and
            // freeing can be counted right after it.
            CThemeApiWrapper themes;
            EXPECT_EQ(kFakeModule, themes.GetLibrary()) << c.missing;
            // Sixteen is the number of theme classes. Nothing is opened when one of the three
            // needed functions is absent, so there is nothing to close either, although the
            // library itself is still held and freed.
            EXPECT_EQ(c.opens ? 16u : 0u, local.opened.size()) << "missing " << c.missing;
            EXPECT_EQ(c.opens, themes.GetTheme(CThemeApiWrapper::ThemeButton) != nullptr) << c.missing;
        }
        EXPECT_EQ(1, local.released) << "the library is freed with the wrapper (" << c.missing << ")";
        EXPECT_EQ(c.opens ? 16 : 0, local.closed) << c.missing;
    }
    // The last local fake is gone, so the pointer goes back to the fixture's own.
    g_fake = &fake;
}

TEST_F(ThemeWrapperFake, ClassesOpenInTheirOrderForTheMainWindowAndReopenOnRequest)
{
    CThemeApiWrapper themes;
    // The order is part of what is tested: handles are numbered as they are opened, and the checks
    // below find each one through its index.
    const std::vector<std::string> order = {"TOOLBAR",  "BUTTON",      "STATUS",    "WINDOW",     "REBAR",
                                            "COMBOBOX", "PROGRESS",    "HEADER",    "SCROLLBAR",  "EXPLORERBAR",
                                            "TREEVIEW", "STARTPANEL",  "TASKBAND",  "TASKBAR",    "SPIN",
                                            "TAB"};
    EXPECT_EQ(order, fake.opened);
    for (HWND w : fake.openedFor)
        EXPECT_EQ(nullptr, w) << "no main window in this test";
    // The handle of each class sits at its own index.
    EXPECT_EQ((HTHEME)(UINT_PTR)0x101, themes.GetTheme(CThemeApiWrapper::ThemeToolBar));
    EXPECT_EQ((HTHEME)(UINT_PTR)0x102, themes.GetTheme(CThemeApiWrapper::ThemeButton));
    EXPECT_EQ((HTHEME)(UINT_PTR)0x105, themes.GetTheme(CThemeApiWrapper::ThemeRebar));
    // TAB is opened last, as number 16, hence 0x100 + 16 = 0x110.
    EXPECT_EQ((HTHEME)(UINT_PTR)0x110, themes.GetTheme(CThemeApiWrapper::ThemeTab));

    themes.OpenThemes();
    EXPECT_EQ(16, fake.closed) << "the old handles are closed first";
    // Sixteen from the constructor and sixteen from the second call.
    EXPECT_EQ(32u, fake.opened.size());
}

// ---- Painting ----

TEST_F(ThemeWrapperFake, ComboDropButtonStatesInOrderOfPrecedence)
{
    // Each row leaves lower-ranking flags set, so the result shows which one wins: disabled before
    // pressed, pressed before hot.
    struct Case
    {
        BOOL disabled, pressed, hot;
        int state;
    } cases[] = {
        {TRUE, TRUE, TRUE, CBXS_DISABLED},
        {FALSE, TRUE, TRUE, CBXS_PRESSED},
        {FALSE, FALSE, TRUE, CBXS_HOT},
        {FALSE, FALSE, FALSE, CBXS_NORMAL},
    };
    CThemeApiWrapper themes;
    Surface s(20, 20, kBackground);
    for (const Case& c : cases) {
        // Emptied so that element 0 belongs to this case.
        fake.draws.clear();
        EXPECT_TRUE(themes.PaintComboDropButton(s.dc(), CRect(2, 3, 18, 19), c.disabled, c.pressed, c.hot));
        ASSERT_EQ(1u, fake.draws.size());
        EXPECT_EQ(themes.GetTheme(CThemeApiWrapper::ThemeComboBox), fake.draws[0].theme);
        EXPECT_EQ(CP_DROPDOWNBUTTON, fake.draws[0].part);
        EXPECT_EQ(c.state, fake.draws[0].state);
        EXPECT_EQ(CRect(2, 3, 18, 19), CRect(fake.draws[0].rect));
    }
}

TEST_F(ThemeWrapperFake, ProgressDrawsTheBarThenTheDoneShareOfItsInside)
{
    CThemeApiWrapper themes;
    Surface s(106, 20, kBackground);
    ASSERT_TRUE(themes.PaintProgress(s.dc(), nullptr, CRect(0, 0, 106, 20), 200, 50, 0, 0, 0, FALSE));
    ASSERT_EQ(2u, fake.draws.size());
    EXPECT_EQ(PP_BAR, fake.draws[0].part);
    EXPECT_EQ(CRect(0, 0, 106, 20), CRect(fake.draws[0].rect));
    EXPECT_EQ(PP_CHUNK, fake.draws[1].part);
    // The inside is the bar less 3 pixels on each side, from x = 3 to 103. 50 of 200 done gives
    // 100 * 50 / 200 = 25 pixels, so the chunk ends at 3 + 25 = 28.
    EXPECT_EQ(CRect(3, 3, 28, 17), CRect(fake.draws[1].rect)) << "a quarter of the 100 pixels inside the bar";

    fake.draws.clear();
    // A total of 0 allows no share to be worked out, so the chunk and the text are left out even
    // though the text is asked for.
    ASSERT_TRUE(themes.PaintProgress(s.dc(), nullptr, CRect(0, 0, 106, 20), 0, 0, 0, 0, 0, TRUE));
    EXPECT_EQ(1u, fake.draws.size()) << "total 0: the bar only, no chunk and no text";
    for (COLORREF c : s.All())
        ASSERT_EQ(Rgb(kBackground), Rgb(c));

    ASSERT_TRUE(themes.PaintProgress(s.dc(), nullptr, CRect(0, 0, 106, 20), 4, 1, 0, 0, 0, TRUE));
    int text = 0;
    // Only pixels in exactly the button text colour count. The fake paints nothing, so they can
    // only come from the text; the low threshold leaves room for different fonts.
    for (COLORREF c : s.All())
        text += c == GetGlobalData().colorButtonText;
    EXPECT_GT(text, 5) << "\"25%\" in button text";
}

TEST_F(ThemeWrapperFake, ComboBorderIsAHighlightFrameOneInsideWhenHotOrPressed)
{
    struct Case
    {
        BOOL pressed, hot;
        bool framed;
    } cases[] = {{FALSE, FALSE, false}, {TRUE, FALSE, true}, {FALSE, TRUE, true}};
    CThemeApiWrapper themes;
    const COLORREF highlight = GetGlobalData().colorHighlight;
    for (const Case& c : cases) {
        // A new surface for each case, so a frame from the case before cannot be mistaken for this
        // one's.
        Surface s(30, 20, kBackground);
        EXPECT_TRUE(themes.PaintComboBorder(s.dc(), CRect(0, 0, 30, 20), FALSE, c.pressed, c.hot));
        EXPECT_EQ(Rgb(c.framed ? highlight : kBackground), Rgb(s.At(1, 10)));
        // The rectangle ends at x = 30, so its last pixel is 29 and the frame one inside lies at
        // 28. The check at x = 2 further down shows that the frame is one pixel thick.
        EXPECT_EQ(Rgb(c.framed ? highlight : kBackground), Rgb(s.At(28, 10)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 10))) << "the outer pixel stays";
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(2, 10)));
    }
    // This affects only the wrapper built next. The existing one has looked up its functions
    // already and keeps them.
    fake.missing.insert("OpenThemeData");
    CThemeApiWrapper unthemed;
    Surface s(30, 20, kBackground);
    EXPECT_FALSE(unthemed.PaintComboBorder(s.dc(), CRect(0, 0, 30, 20), FALSE, TRUE, TRUE));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(1, 10)));
}

// Push buttons read their window: enabled state, check state and focus.
class ThemeWrapperButtons : public ThemeWrapperFake
{
protected:
    // A member, so it exists before SetUp calls AfxWinInit and lasts until after TearDown.
    CWinApp app{"OrvaneThemeWrapper"};
    void SetUp() override
    {
        ThemeWrapperFake::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // A visible top-level window, so that the buttons on it can be given the keyboard focus.
        host = ::CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
    }
    void TearDown() override
    {
        ::DestroyWindow(host);
        ThemeWrapperFake::TearDown();
    }
    HWND MakeButton(DWORD style)
    {
        return ::CreateWindowExA(0, "BUTTON", "B", WS_CHILD | WS_VISIBLE | style, 10, 10, 60, 24, host, nullptr,
                                 nullptr, nullptr);
    }
    HWND host = nullptr;
};

TEST_F(ThemeWrapperButtons, PushButtonStateFromItsWindowAndFlags)
{
    struct Case
    {
        const char* what;
        bool enabled, checked, focused;
        BOOL pushed, hot;
        // Two rows are easy to get wrong: pushed counts only while the button is also hot, whereas
        // a checked button looks pressed wherever the mouse is.
        int state;
    } cases[] = {
        {"disabled wins", false, true, false, TRUE, TRUE, PBS_DISABLED},
        {"pushed while hot", true, false, false, TRUE, TRUE, PBS_PRESSED},
        {"checked with the mouse elsewhere", true, true, false, FALSE, FALSE, PBS_PRESSED},
        {"pushed but not hot", true, false, false, TRUE, FALSE, PBS_NORMAL},
        {"hot", true, false, false, FALSE, TRUE, PBS_HOT},
        {"focused", true, false, true, FALSE, FALSE, PBS_DEFAULTED},
        {"plain", true, false, false, FALSE, FALSE, PBS_NORMAL},
    };
    CThemeApiWrapper themes;
    for (const Case& c : cases) {
        // A check box that looks like a push button, because a plain push button keeps no check
        // state and BM_SETCHECK would have no effect. A new window for each case carries over
        // neither focus nor check.
        HWND hwnd = MakeButton(BS_AUTOCHECKBOX | BS_PUSHLIKE);
        ASSERT_NE(nullptr, hwnd);
        ::EnableWindow(hwnd, c.enabled);
        ::SendMessageA(hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        if (c.focused) {
            ::SetForegroundWindow(host);
            ::SetFocus(hwnd);
            // Checked first, so that a desktop which refuses the focus shows up here and not as a
            // wrong button state.
            ASSERT_EQ(hwnd, ::GetFocus()) << c.what;
        } else {
            ::SetFocus(host);
        }
        CUIButton button;
        button.Attach(hwnd);
        // The flags are set by hand, so the case does not depend on where the real mouse is.
        button.pushed = c.pushed;
        button.hot = c.hot;
        fake.draws.clear();
        Surface s(60, 24, kBackground);
        EXPECT_TRUE(themes.PaintPushButton(s.dc(), CRect(0, 0, 60, 24), &button)) << c.what;
        ASSERT_EQ(1u, fake.draws.size()) << c.what;
        EXPECT_EQ(BP_PUSHBUTTON, fake.draws[0].part) << c.what;
        EXPECT_EQ(c.state, fake.draws[0].state) << c.what;
        // The CUIButton only borrows the window. It lets go before the window is destroyed, so the
        // handle is not left in the object.
        button.Detach();
        ::DestroyWindow(hwnd);
    }
}

// ---- The colour scheme ----

TEST_F(ThemeWrapperFake, LunaSchemesByColourNameAndTheButtonColourProbe)
{
    struct Case
    {
        const char* file;
        const char* color;
        const char* missing;
        HRESULT nameResult, probeResult;
        COLORREF probe;
        // 1, 2 and 3 are the three Luna colours, 0 is a theme whose name was read but not
        // accepted, and -1 means that no name could be had.
        int want;
        const char* what;
    } cases[] = {
        {"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", "NormalColor", "", S_OK, S_OK, 5, 1, "normal"},
        {"luna.msstyles", "HomeStead", "", S_OK, S_OK, 5, 2, "homestead, any case"},
        {"C:\\x\\LUNA.MSSTYLES", "metallic", "", S_OK, S_OK, 5, 3, "metallic"},
        {"C:\\x\\Luna.msstyles", "Olive", "", S_OK, S_OK, 5, 0, "another colour name"},
        {"C:\\x\\Royale.msstyles", "NormalColor", "", S_OK, S_OK, 5, 0, "another theme file"},
        {"C:\\x\\light.msstyles", "Blue", "", S_OK, S_OK, 5, 0, "Wine's own theme"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "", S_OK, E_FAIL, 5, 0, "the probe fails"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "", S_OK, S_OK, 1, 0, "the probe answers 1"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "GetThemeColor", S_OK, E_FAIL, 1, 2, "no probe: it passes"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "DrawThemeBackground", S_OK, E_FAIL, 1, 2,
         "no button theme: it passes"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "GetCurrentThemeName", S_OK, S_OK, 5, -1, "no name function"},
        {"C:\\x\\Luna.msstyles", "HomeStead", "", E_FAIL, S_OK, 5, -1, "the name function fails"},
    };
    for (const Case& c : cases) {
        FakeTheme local;
        local.themeFile = c.file;
        local.colorName = c.color;
        local.missing.insert(c.missing);
        local.nameResult = c.nameResult;
        // The probe can only turn a match down. When it cannot be asked, because the function is
        // absent or no button theme is open, the colour name alone decides and HomeStead stays 2.
        local.probeResult = c.probeResult;
        local.probeValue = c.probe;
        g_fake = &local;
        // Declared after local, so it is destroyed first in each round, while g_fake still points
        // to a living fake.
        CThemeApiWrapper themes;
        EXPECT_EQ(c.want, themes.GetLunaColorScheme()) << c.what;
    }
    g_fake = &fake;
}

// ---- The system's own visual styles ----

TEST(ThemeWrapperSystem, WinesDefaultThemeOpensAndPaintsButIsNotLuna)
{
    // Set explicitly, because this test has no fixture to choose the loader.
    CThemeApiWrapper::SetLoader(nullptr);
    CThemeApiWrapper themes;
    ASSERT_NE(nullptr, themes.GetLibrary());
    ASSERT_NE(nullptr, themes.GetTheme(CThemeApiWrapper::ThemeButton)) << "visual styles are on in a fresh prefix";
    EXPECT_NE(nullptr, themes.GetTheme(CThemeApiWrapper::ThemeComboBox));
    // 0 and not -1: the theme's name could be read, it just is not Luna.
    EXPECT_EQ(0, themes.GetLunaColorScheme()) << "light.msstyles, \"Blue\"";
    Surface s(17, 20, kBackground);
    EXPECT_TRUE(themes.PaintComboDropButton(s.dc(), CRect(0, 0, 17, 20), FALSE, FALSE, FALSE));
    int changed = 0;
    for (COLORREF c : s.All())
        changed += c != kBackground;
    // More than half of the 17 * 20 = 340 pixels must differ, that is over 170. This does not
    // depend on the exact look of the theme.
    EXPECT_GT(changed, 17 * 20 / 2) << "the themed drop button covers its rectangle";
}

} // namespace
