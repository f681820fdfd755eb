// CThemeApiWrapper: the themed looks' access to the system's visual styles
// without linking to them. "UxTheme.dll" is loaded at run time; on a system
// without it (or without the entry points) every theme handle stays null
// and every painting operation answers FALSE, so the look draws itself.
// The themed looks take it as their second base class.
#pragma once

#include <windows.h>
#include <uxtheme.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CUIButton;
class CUIStatusBar;

class CThemeApiWrapper
{
public:
    typedef HTHEME(WINAPI* OpenThemeDataProc)(HWND, LPCWSTR);
    typedef HRESULT(WINAPI* CloseThemeDataProc)(HTHEME);
    typedef HRESULT(WINAPI* DrawThemeBackgroundProc)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    typedef HRESULT(WINAPI* GetThemeColorProc)(HTHEME, int, int, int, COLORREF*);
    typedef COLORREF(WINAPI* GetThemeSysColorProc)(HTHEME, int);
    typedef HRESULT(WINAPI* GetCurrentThemeNameProc)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    typedef HTHEME(WINAPI* GetWindowThemeProc)(HWND);

    // The visual-style classes, in the order of the handles.
    enum ThemeClass
    {
        ThemeToolBar = 0,
        ThemeRebar,
        ThemeButton,
        ThemeStatus,
        ThemeWindow,
        ThemeComboBox,
        ThemeProgress,
        ThemeHeader,
        ThemeScrollBar,
        ThemeExplorerBar,
        ThemeTreeView,
        ThemeStartPanel,
        ThemeTaskBand,
        ThemeTaskBar,
        ThemeSpin,
        ThemeTab,
        ThemeCount,
    };

    CThemeApiWrapper();
    virtual ~CThemeApiWrapper();
    CThemeApiWrapper(const CThemeApiWrapper&) = delete;
    CThemeApiWrapper& operator=(const CThemeApiWrapper&) = delete;

    // ---- Virtual operations, in slot order after the destructor ----
    // FALSE (nothing drawn) without the theme each one needs.
    virtual BOOL PaintPushButton(CDC* dc, CRect rect, CUIButton* button);
    virtual BOOL PaintProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total, long current, COLORREF unused1,
                               COLORREF unused2, COLORREF unused3, BOOL showPercent);
    virtual BOOL PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot);
    virtual BOOL PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot);
    // 1 "normalcolor", 2 "homestead", 3 "metallic" of the "Luna" theme; 0
    // for any other theme; -1 when the current theme cannot be asked.
    virtual int GetLunaColorScheme();
    int GetCurrentScheme() { return GetLunaColorScheme(); }

    // Closes the handles and opens them again for the main window; the
    // looks call it when the system theme or colours change.
    void OpenThemes();
    void CloseThemes();

    HTHEME GetTheme(ThemeClass which) const { return m_themes[which]; }
    // One theme call each over the open handle of a class; FALSE when the
    // class is not open or the entry point is missing. ReadThemeColor writes
    // out only when the theme answers: a failing call promises nothing about
    // its destination.
    BOOL DrawThemePart(ThemeClass which, HDC dc, int part, int state, const RECT* rect,
                       const RECT* clip = nullptr);
    BOOL ReadThemeColor(ThemeClass which, int part, int state, int property, COLORREF* out);
    HMODULE GetLibrary() const { return m_library; }

    // ---- Test seam ----
    // Where the library and its entry points come from; null restores the
    // system's LoadLibraryA, GetProcAddress and FreeLibrary.
    struct Loader
    {
        HMODULE (*load)(LPCSTR name);
        FARPROC (*getProc)(HMODULE module, LPCSTR name);
        BOOL (*release)(HMODULE module);
    };
    static void SetLoader(const Loader* loader);

    // Pure rule of GetLunaColorScheme over the names the system reports:
    // the theme file (any folder and extension) and the colour name.
    static int SchemeFromNames(LPCSTR themeFile, LPCSTR colorName);

protected:
    void Release();

    HTHEME m_themes[ThemeCount];
    HMODULE m_library;
    OpenThemeDataProc m_openThemeData;
    CloseThemeDataProc m_closeThemeData;
    DrawThemeBackgroundProc m_drawThemeBackground;
    GetThemeColorProc m_getThemeColor;
    GetThemeSysColorProc m_getThemeSysColor;
    GetCurrentThemeNameProc m_getCurrentThemeName;
    GetWindowThemeProc m_getWindowTheme;
};
