// The theme wrapper's entry points are taken one by one: any of them may be
// missing on an older system, and a missing one only switches off the
// operations that need it.
#include "ui/frame/ThemeWrapper.h"

#include <stdio.h>
#include <vssym32.h>

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/LookServices.h"

namespace {

HMODULE SystemLoad(LPCSTR name) { return ::LoadLibraryA(name); }
FARPROC SystemGetProc(HMODULE module, LPCSTR name) { return ::GetProcAddress(module, name); }
BOOL SystemRelease(HMODULE module) { return ::FreeLibrary(module); }

const CThemeApiWrapper::Loader kSystemLoader = {SystemLoad, SystemGetProc, SystemRelease};
// The loader in use is shared by all wrappers and is read both when the library is loaded and when
// it is released. A wrapper should therefore be built and destroyed under the same loader. Only
// the pointer is kept, so the Loader structure must outlive its use.
const CThemeApiWrapper::Loader* g_loader = &kSystemLoader;

// Class names by handle index.
const char* const kClassNames[CThemeApiWrapper::ThemeCount] = {
    "TOOLBAR", "REBAR", "BUTTON", "STATUS", "WINDOW", "COMBOBOX", "PROGRESS", "HEADER",
    "SCROLLBAR", "EXPLORERBAR", "TREEVIEW", "STARTPANEL", "TASKBAND", "TASKBAR", "SPIN", "TAB",
};

// The first five are opened first, in this order; the rest follow in
// handle order.
const int kOpenOrder[CThemeApiWrapper::ThemeCount] = {
    CThemeApiWrapper::ThemeToolBar, CThemeApiWrapper::ThemeButton,    CThemeApiWrapper::ThemeStatus,
    CThemeApiWrapper::ThemeWindow,  CThemeApiWrapper::ThemeRebar,     CThemeApiWrapper::ThemeComboBox,
    CThemeApiWrapper::ThemeProgress, CThemeApiWrapper::ThemeHeader,   CThemeApiWrapper::ThemeScrollBar,
    CThemeApiWrapper::ThemeExplorerBar, CThemeApiWrapper::ThemeTreeView, CThemeApiWrapper::ThemeStartPanel,
    CThemeApiWrapper::ThemeTaskBand, CThemeApiWrapper::ThemeTaskBar, CThemeApiWrapper::ThemeSpin,
    CThemeApiWrapper::ThemeTab,
};

// The theme functions take UTF-16 class lists; the names are plain ASCII.
void ToWide(LPCSTR text, WCHAR* out, int capacity)
{
    int i = 0;
    // At most capacity - 1 characters are copied, which leaves room for the terminator; a longer
    // name is cut. The cast through unsigned char keeps a byte above 127 from being sign-extended.
    for (; text[i] && i < capacity - 1; i++)
        out[i] = (WCHAR)(unsigned char)text[i];
    out[i] = 0;
}

void ToNarrow(const WCHAR* text, char* out, int capacity)
{
    // The buffer starts as an empty string in case the conversion writes nothing, and its last
    // byte is cleared afterwards because a conversion that runs out of room adds no terminator.
    out[0] = 0;
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, out, capacity, nullptr, nullptr);
    out[capacity - 1] = 0;
}

// Progress text and the theme operations use the same percentage form.
void FormatPercent(char* out, size_t capacity, long total, long current)
{
    // The product is formed in 64 bits, since a 32-bit long would overflow from a current value of
    // 21474837 on. The division cuts the fraction: 3 of 8 gives 300 / 8, shown as 37%. The total
    // must not be zero.
    snprintf(out, capacity, "%d%%", (int)((long long)current * 100 / total));
}

} // namespace

void CThemeApiWrapper::SetLoader(const Loader* loader)
{
    g_loader = loader ? loader : &kSystemLoader;
}

CThemeApiWrapper::CThemeApiWrapper()
    : m_library(nullptr), m_openThemeData(nullptr), m_closeThemeData(nullptr), m_drawThemeBackground(nullptr),
      m_getThemeColor(nullptr), m_getThemeSysColor(nullptr), m_getCurrentThemeName(nullptr),
      m_getWindowTheme(nullptr)
{
    // The handles are cleared before the load can fail, because the painting methods decide by
    // them alone whether a theme is there.
    for (int i = 0; i < ThemeCount; i++)
        m_themes[i] = nullptr;
    m_library = g_loader->load("UxTheme.dll");
    if (!m_library)
        return;
    const Loader* l = g_loader;
    m_openThemeData = (OpenThemeDataProc)(void*)l->getProc(m_library, "OpenThemeData");
    m_closeThemeData = (CloseThemeDataProc)(void*)l->getProc(m_library, "CloseThemeData");
    m_drawThemeBackground = (DrawThemeBackgroundProc)(void*)l->getProc(m_library, "DrawThemeBackground");
    m_getThemeColor = (GetThemeColorProc)(void*)l->getProc(m_library, "GetThemeColor");
    m_getThemeSysColor = (GetThemeSysColorProc)(void*)l->getProc(m_library, "GetThemeSysColor");
    m_getCurrentThemeName = (GetCurrentThemeNameProc)(void*)l->getProc(m_library, "GetCurrentThemeName");
    m_getWindowTheme = (GetWindowThemeProc)(void*)l->getProc(m_library, "GetWindowTheme");
    OpenThemes();
}

CThemeApiWrapper::~CThemeApiWrapper()
{
    Release();
}

// Closes the themes while the library that holds CloseThemeData is still loaded, then unloads it.
// Clearing m_library makes a second call return at once.
void CThemeApiWrapper::Release()
{
    if (!m_library)
        return;
    CloseThemes();
    g_loader->release(m_library);
    m_library = nullptr;
}

void CThemeApiWrapper::OpenThemes()
{
    if (!m_library)
        return;
    // Handles from an earlier call are given back first, so a repeated call after a theme change
    // does not leak them.
    CloseThemes();
    // Opening needs all three functions. This gives the rule the painting methods rely on: a
    // non-null handle means that m_drawThemeBackground is present too, so they test the handle
    // only.
    if (!m_openThemeData || !m_closeThemeData || !m_drawThemeBackground)
        return;
    CWnd* main = AfxGetMainWnd();
    // The main window may not exist yet; OpenThemeData accepts a null window.
    HWND window = main ? main->GetSafeHwnd() : nullptr;
    for (int i = 0; i < ThemeCount; i++) {
        const int which = kOpenOrder[i];
        WCHAR name[32];
        ToWide(kClassNames[which], name, 32);
        // A class that the current theme does not offer gives a null handle, which switches off
        // the operations for that class alone.
        m_themes[which] = m_openThemeData(window, name);
    }
}

void CThemeApiWrapper::CloseThemes()
{
    for (int i = 0; i < ThemeCount; i++) {
        if (m_themes[i] && m_closeThemeData)
            m_closeThemeData(m_themes[i]);
        m_themes[i] = nullptr;
    }
}

BOOL CThemeApiWrapper::DrawThemePart(ThemeClass which, HDC dc, int part, int state, const RECT* rect,
                                     const RECT* clip)
{
    HTHEME theme = m_themes[which];
    if (!theme || !m_drawThemeBackground)
        return FALSE;
    // TRUE tells that the draw call was made; its result code is not examined.
    m_drawThemeBackground(theme, dc, part, state, rect, clip);
    return TRUE;
}

BOOL CThemeApiWrapper::ReadThemeColor(ThemeClass which, int part, int state, int property, COLORREF* out)
{
    HTHEME theme = m_themes[which];
    if (!theme || !m_getThemeColor)
        return FALSE;
    COLORREF value = 0;
    if (FAILED(m_getThemeColor(theme, part, state, property, &value)))
        return FALSE;
    *out = value;
    return TRUE;
}

BOOL CThemeApiWrapper::PaintPushButton(CDC* dc, CRect rect, CUIButton* button)
{
    HTHEME theme = m_themes[ThemeButton];
    if (!theme || !button)
        return FALSE;
    HWND hwnd = button->GetSafeHwnd();
    int state;
    // The first matching test wins. A disabled button looks disabled even when checked, and a
    // button held down with the mouse moved off it (pushed but not hot) does not look pressed
    // unless it is checked. Focus shows only when nothing stronger applies.
    if (!::IsWindowEnabled(hwnd))
        state = PBS_DISABLED;
    else if ((button->pushed && button->hot) || ::SendMessageA(hwnd, BM_GETCHECK, 0, 0) != 0)
        state = PBS_PRESSED;
    else if (button->hot)
        state = PBS_HOT;
    else if (::GetFocus() == hwnd)
        state = PBS_DEFAULTED;
    else
        state = PBS_NORMAL;
    // The parent's background goes first, because the theme's button picture can leave its corners
    // transparent.
    GetGlobalData().PaintParentBackground(button, dc, &rect);
    m_drawThemeBackground(theme, dc->GetSafeHdc(), BP_PUSHBUTTON, state, &rect, nullptr);
    return TRUE;
}

BOOL CThemeApiWrapper::PaintProgress(CDC* dc, CUIStatusBar*, CRect rect, long total, long current, COLORREF,
                                     COLORREF, COLORREF, BOOL showPercent)
{
    HTHEME theme = m_themes[ThemeProgress];
    if (!theme)
        return FALSE;
    HDC hdc = dc->GetSafeHdc();
    m_drawThemeBackground(theme, hdc, PP_BAR, 0, &rect, nullptr);
    // With no total there is no proportion to show: the empty bar counts as painted, and both
    // divisions by total below are avoided.
    if (total == 0)
        return TRUE;
    CRect chunk = rect;
    chunk.DeflateRect(3, 3);
    // The chunk lies 3 pixels inside the bar and grows from the left. In a bar 106 pixels wide the
    // inside is 100, so 25 of 50 fills 50 pixels.
    chunk.right = chunk.left + (int)((long long)current * chunk.Width() / total);
    m_drawThemeBackground(theme, hdc, PP_CHUNK, 0, &chunk, nullptr);
    if (showPercent) {
        char text[32];
        FormatPercent(text, sizeof(text), total, current);
        const COLORREF oldText = ::SetTextColor(hdc, GetGlobalData().colorButtonText);
        AfxDrawText(hdc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(hdc, oldText);
    }
    return TRUE;
}

BOOL CThemeApiWrapper::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot)
{
    HTHEME theme = m_themes[ThemeComboBox];
    if (!theme)
        return FALSE;
    // Disabled outranks pressed, and pressed outranks hot, when several flags are set.
    const int state = disabled ? CBXS_DISABLED : pressed ? CBXS_PRESSED : hot ? CBXS_HOT : CBXS_NORMAL;
    m_drawThemeBackground(theme, dc->GetSafeHdc(), CP_DROPDOWNBUTTON, state, &rect, nullptr);
    return TRUE;
}

BOOL CThemeApiWrapper::PaintComboBorder(CDC* dc, CRect rect, BOOL, BOOL pressed, BOOL hot)
{
    // The window theme's handle only serves as the sign that themes are active; the border itself
    // is drawn with the highlight colour. An idle combo box gets TRUE with nothing drawn.
    if (!m_themes[ThemeWindow])
        return FALSE;
    if (pressed || hot) {
        rect.DeflateRect(1, 1);
        const COLORREF color = GetGlobalData().colorHighlight;
        dc->Draw3dRect(&rect, color, color);
    }
    return TRUE;
}

int CThemeApiWrapper::SchemeFromNames(LPCSTR themeFile, LPCSTR colorName)
{
    if (!themeFile || !colorName)
        return 0;
    // Takes the file's bare name: for "C:\Themes\Luna.msstyles" base ends up after the last
    // backslash, and cutting at the last dot leaves "Luna". The comparisons that follow ignore
    // case.
    LPCSTR base = themeFile;
    for (LPCSTR p = themeFile; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    char name[MAX_PATH];
    lstrcpynA(name, base, MAX_PATH);
    char* dot = strrchr(name, '.');
    if (dot)
        *dot = 0;
    if (lstrcmpiA(name, "Luna") != 0)
        return 0;
    if (lstrcmpiA(colorName, "normalcolor") == 0)
        return 1;
    if (lstrcmpiA(colorName, "homestead") == 0)
        return 2;
    if (lstrcmpiA(colorName, "metallic") == 0)
        return 3;
    return 0;
}

int CThemeApiWrapper::GetLunaColorScheme()
{
    if (!m_getCurrentThemeName)
        return -1;
    WCHAR file[256] = {0}, color[256] = {0};
    // The calls are told 255 characters, so the last element of each zeroed array stays a
    // terminator. The narrow buffers of 512 bytes hold 255 characters of two bytes each plus the
    // terminator.
    if (FAILED(m_getCurrentThemeName(file, 255, color, 255, nullptr, 0)))
        return -1;
    char fileName[512], colorName[512];
    ToNarrow(file, fileName, sizeof(fileName));
    ToNarrow(color, colorName, sizeof(colorName));
    const int scheme = SchemeFromNames(fileName, colorName);
    if (scheme == 0)
        return 0;
    // The scheme counts only when the button theme, when there is one,
    // answers the colour probe with something other than 1.
    if (m_getThemeColor && m_themes[ThemeButton]) {
        COLORREF probe = 0;
        if (FAILED(m_getThemeColor(m_themes[ThemeButton], 1, 0, 3823, &probe)) || probe == 1)
            return 0;
    }
    return scheme;
}
