// A fake "UxTheme.dll" for the theme wrapper and the themed looks, injected
// through CThemeApiWrapper::SetLoader. It answers the current theme name
// with any file and colour, GetThemeColor and GetThemeSysColor from tables
// keyed by class name, and records every DrawThemeBackground with the class
// it was opened for.
//
//   themefake::Fake fake;               // Wine's light theme, every class open
//   fake.Luna("homestead");             // or any file / colour name
//   fake.SetColor("TOOLBAR", 1, 0, TMT_FILLCOLOR, RGB(1, 2, 3));
//   themefake::Scope scope(fake);       // wrappers made now use the fake
//   ... fake.draws[i].cls, .part, .state, .rect
#pragma once

#include <windows.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/frame/ThemeWrapper.h"

namespace themefake {

struct DrawCall
{
    std::string cls;  // the class list the handle was opened for, e.g. "TOOLBAR"
    HTHEME theme;
    HDC dc;
    int part, state;
    RECT rect;
    bool clipped;
    RECT clip;
};

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct Fake
{
    // ---- What the library offers ----
    bool libraryPresent = true;
    std::set<std::string> missingFunctions;  // entry points GetProcAddress does not find
    std::set<std::string> closedClasses;     // classes OpenThemeData answers with null
    std::string themeFile = "C:\\windows\\resources\\themes\\light\\light.msstyles";
    std::string colorName = "Blue";
    HRESULT nameResult = S_OK;
    // GetThemeColor answers from here and fails for anything else;
    // GetThemeSysColor from sysColors, else the system colour.
    std::map<std::tuple<std::string, int, int, int>, COLORREF> colors;
    std::map<std::pair<std::string, int>, COLORREF> sysColors;
    // A failing GetThemeColor writes this into its destination first (the
    // system promises nothing about the destination of a failed call);
    // -1 leaves it alone.
    COLORREF failureScribble = (COLORREF)-1;
    // When set, DrawThemeBackground also paints: the rectangle in paintFill
    // and its top row in paintTop, so that a mirrored copy can be told apart.
    bool paints = false;
    COLORREF paintFill = RGB(40, 80, 120);
    COLORREF paintTop = RGB(250, 10, 10);

    // ---- What happened ----
    std::vector<std::string> opened;  // class names, in order of opening
    std::vector<HWND> openedFor;
    std::map<HTHEME, std::string> handles;
    int closed = 0;
    int released = 0;
    std::vector<DrawCall> draws;
    int nextHandle = 1;

    void SetColor(const std::string& cls, int part, int state, int property, COLORREF color)
    {
        colors[std::make_tuple(cls, part, state, property)] = color;
    }
    void SetSysColor(const std::string& cls, int index, COLORREF color)
    {
        sysColors[std::make_pair(cls, index)] = color;
    }
    // The XP "Luna" theme in one of its colours ("normalcolor", "homestead",
    // "metallic"), with the button colour probe answering as on XP.
    void Luna(const std::string& color)
    {
        themeFile = "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
        colorName = color;
        SetColor("BUTTON", 1, 0, 3823, RGB(0, 60, 116));
    }
    // Visual styles switched off: no theme name, no class opens.
    void ThemesOff()
    {
        nameResult = E_FAIL;
        for (const char* c :
             {"TOOLBAR", "REBAR", "BUTTON", "STATUS", "WINDOW", "COMBOBOX", "PROGRESS", "HEADER", "SCROLLBAR",
              "EXPLORERBAR", "TREEVIEW", "STARTPANEL", "TASKBAND", "TASKBAR", "SPIN", "TAB"})
            closedClasses.insert(c);
    }
    std::vector<DrawCall> DrawsOf(const std::string& cls) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& d : draws)
            if (d.cls == cls)
                out.push_back(d);
        return out;
    }
};

inline Fake*& Current()
{
    static Fake* current = nullptr;
    return current;
}

inline HMODULE FakeModule()
{
    return (HMODULE)(UINT_PTR)0x4711;
}

inline std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; text++)
        out += (char)*text;
    return out;
}

inline void Widen(const std::string& text, LPWSTR out, int capacity)
{
    int i = 0;
    for (; i < (int)text.size() && i < capacity - 1; i++)
        out[i] = (WCHAR)(unsigned char)text[i];
    out[i] = 0;
}

inline std::string ClassOf(HTHEME theme)
{
    auto it = Current()->handles.find(theme);
    return it == Current()->handles.end() ? std::string() : it->second;
}

inline HTHEME WINAPI Open(HWND window, LPCWSTR classes)
{
    Fake* f = Current();
    const std::string name = Narrow(classes);
    f->opened.push_back(name);
    f->openedFor.push_back(window);
    if (f->closedClasses.count(name))
        return nullptr;
    HTHEME handle = (HTHEME)(UINT_PTR)(0x100 + f->nextHandle++);
    f->handles[handle] = name;
    return handle;
}

inline HRESULT WINAPI Close(HTHEME)
{
    Current()->closed++;
    return S_OK;
}

inline HRESULT WINAPI Draw(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    Fake* f = Current();
    DrawCall call{ClassOf(theme), theme, dc, part, state, *rect, clip != nullptr, clip ? *clip : RECT{0, 0, 0, 0}};
    f->draws.push_back(call);
    if (f->paints && rect->right > rect->left && rect->bottom > rect->top) {
        HBRUSH fill = ::CreateSolidBrush(f->paintFill);
        ::FillRect(dc, rect, fill);
        ::DeleteObject(fill);
        RECT top = {rect->left, rect->top, rect->right, rect->top + 1};
        HBRUSH edge = ::CreateSolidBrush(f->paintTop);
        ::FillRect(dc, &top, edge);
        ::DeleteObject(edge);
    }
    return S_OK;
}

inline HRESULT WINAPI Color(HTHEME theme, int part, int state, int property, COLORREF* out)
{
    auto it = Current()->colors.find(std::make_tuple(ClassOf(theme), part, state, property));
    if (it == Current()->colors.end()) {
        if (Current()->failureScribble != (COLORREF)-1)
            *out = Current()->failureScribble;
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);  // what the system answers for a missing property
    }
    *out = it->second;
    return S_OK;
}

inline COLORREF WINAPI SysColor(HTHEME theme, int index)
{
    auto it = Current()->sysColors.find(std::make_pair(ClassOf(theme), index));
    return it == Current()->sysColors.end() ? ::GetSysColor(index) : it->second;
}

inline HRESULT WINAPI Name(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size, int sizeChars)
{
    Fake* f = Current();
    if (f->nameResult != S_OK)
        return f->nameResult;
    Widen(f->themeFile, file, fileChars);
    Widen(f->colorName, color, colorChars);
    if (size && sizeChars > 0)
        Widen("NormalSize", size, sizeChars);
    return S_OK;
}

inline HTHEME WINAPI WindowTheme(HWND)
{
    return nullptr;
}

inline HMODULE Load(LPCSTR name)
{
    return Current()->libraryPresent && lstrcmpiA(name, "UxTheme.dll") == 0 ? FakeModule() : nullptr;
}

inline FARPROC GetProc(HMODULE module, LPCSTR name)
{
    if (module != FakeModule() || Current()->missingFunctions.count(name))
        return nullptr;
    const struct
    {
        const char* name;
        void* function;
    } table[] = {
        {"OpenThemeData", (void*)Open},         {"CloseThemeData", (void*)Close},
        {"DrawThemeBackground", (void*)Draw},   {"GetThemeColor", (void*)Color},
        {"GetThemeSysColor", (void*)SysColor},  {"GetCurrentThemeName", (void*)Name},
        {"GetWindowTheme", (void*)WindowTheme},
    };
    for (const auto& entry : table)
        if (lstrcmpA(entry.name, name) == 0)
            return (FARPROC)entry.function;
    return nullptr;
}

inline BOOL Release(HMODULE module)
{
    if (module == FakeModule())
        Current()->released++;
    return TRUE;
}

inline const CThemeApiWrapper::Loader* FakeLoader()
{
    static const CThemeApiWrapper::Loader loader = {Load, GetProc, Release};
    return &loader;
}

// While it lives, every theme wrapper constructed uses the fake. Destroy
// the wrappers (and the looks deriving from it) before the scope ends.
class Scope
{
public:
    explicit Scope(Fake& fake) : m_previous(Current())
    {
        Current() = &fake;
        CThemeApiWrapper::SetLoader(FakeLoader());
    }
    ~Scope()
    {
        Current() = m_previous;
        CThemeApiWrapper::SetLoader(m_previous ? FakeLoader() : nullptr);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Fake* m_previous;
};

}  // namespace themefake
