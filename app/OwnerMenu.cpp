/*
 * Builds owner-drawn popup menus, measures their items and finds the item for a typed mnemonic.
 * Loading decodes a menu template into a flat list, then creates one menu object per popup and one
 * record per item. Windows keeps each record's address as item data and hands it back for
 * measuring, so a record must live as long as its item. A menu deletes its records and the popup
 * objects below it in DestroyItems. The system code, the theme answer and the list of popup
 * handles are shared by all menus of the process.
 */
#include "app/OwnerMenu.h"

#include <ctype.h>
#include <string.h>
#include <algorithm>

#include "framework/App.h"
#include "framework/Gdi.h"

namespace {

// Process-wide: every popup any COwnerMenu made.
std::vector<HMENU> g_allPopups;

// In both values -1 means not yet known. The first query that needs one computes and keeps it, so
// a later theme change shows only after a reset to -1.
int g_systemCode = -1;
int g_classicTheme = -1;

int ComputeSystemCode()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!::GetVersionExA(&info))
        return 1;
    return OwnerMenuSystemCode(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

int ReadClassicTheme()
{
    HKEY key = nullptr;
    // A missing key or value counts as not classic, which makes IsLuna answer TRUE on system code
    // 7.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    char value[261] = {};
    // One byte less than the buffer, so the terminator set below has room: a registry string may
    // be stored without one.
    DWORD size = 260;
    DWORD type = 0;
    const LONG result = ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return 0;
    value[std::min<DWORD>(size, 260)] = 0;
    return IsClassicThemePath(value) ? 1 : 0;
}

// The text's width in the menu font.
int MenuTextWidth(const std::u16string& text)
{
    CWnd* main = AfxGetMainWnd();
    // The desktop window supplies the device context while there is no live main window.
    HWND window = main && ::IsWindow(main->GetSafeHwnd()) ? main->GetSafeHwnd() : ::GetDesktopWindow();
    HDC dc = ::GetDC(window);
    HFONT font = COwnerMenu::CreateMenuFont();
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), (int)text.size(), &size);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    if (old)
        ::SelectObject(dc, old);
    if (font)
        ::DeleteObject(font);
    ::ReleaseDC(window, dc);
    return size.cx;
}

// Converts through a record so that padding is measured on the same UTF-16 form of the text that
// MeasureItem uses.
int AnsiTextWidth(const CString& text)
{
    OwnerMenuItem item;
    item.SetText(text);
    return MenuTextWidth(item.m_text);
}
} // namespace

// The menu font of the system, for measuring and drawing alike.
HFONT COwnerMenu::CreateMenuFont()
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = 340;
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0))
        return nullptr;
    return ::CreateFontIndirectA(&metrics.lfMenuFont);
}

// ---- Computations ----

int OwnerMenuSystemCode(DWORD platformId, DWORD major, DWORD minor)
{
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (major < 4)
            return 0;
        if (major == 4 && minor == 10)
            return 3;
        if (major == 4 && minor == 90)
            return 4;
        return 2;
    }
    // Version 5.1 gives 7, the one code for which IsLuna can be TRUE. Versions such as 5.2 or 6.0
    // reach the final 1 and get the classic look.
    if (platformId == VER_PLATFORM_WIN32_NT) {
        if (major == 4)
            return 5;
        if (major == 5 && minor == 0)
            return 6;
        if (major == 5 && minor == 1)
            return 7;
    }
    return 1;
}

// Compares just the end of the path, ignoring case, so the folder does not matter. The length test
// comes first to keep the pointer from starting before the text, and a null path counts as length
// 0.
BOOL IsClassicThemePath(LPCSTR path)
{
    static const char kClassic[] = "Windows Classic.theme";
    const size_t length = path ? strlen(path) : 0;
    const size_t tail = sizeof kClassic - 1;
    return length >= tail && lstrcmpiA(path + length - tail, kClassic) == 0;
}

COLORREF BlendTowardWhite(COLORREF color, double factor)
{
    // Written as a negated range so that a NaN factor also returns the colour unchanged. With
    // factor 0.5, a channel of 100 becomes 100 + 77.5, truncated to 177.
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    const auto blend = [factor](int c) { return (int)(c + factor * (255 - c)); };
    return RGB(blend(GetRValue(color)), blend(GetGValue(color)), blend(GetBValue(color)));
}

// Tracks nested levels with a stack instead of recursion. Entries collect in a local list and are
// swapped in at the end, so a failure halfway leaves the caller's list empty.
bool WalkMenuTemplate(const BYTE* data, size_t size, std::vector<MenuTemplateEntry>& entries)
{
    entries.clear();
    if (!data || size < 4)
        return false;
    const auto word = [data](size_t at) { return (UINT)(data[at] | (data[at + 1] << 8)); };
    // The second header word counts the further header bytes to skip before the first item.
    size_t at = 4 + (size_t)word(2);
    // For each open level: does its closing close the level around it too
    // (its popup was the last item there)? The top level's closing ends
    // the template.
    std::vector<bool> closesOuter = {true};
    std::vector<MenuTemplateEntry> walked;
    while (!closesOuter.empty()) {
        if (at + 2 > size)
            return false;
        MenuTemplateEntry entry;
        const UINT flags = word(at);
        at += 2;
        const BOOL popup = (flags & MF_POPUP) != 0;
        // A popup has no id word in the template; reading one would take the first character of
        // its text.
        if (!popup) {
            if (at + 2 > size)
                return false;
            entry.id = word(at);
            at += 2;
        }
        for (;;) {
            if (at + 2 > size)
                return false;
            const UINT c = word(at);
            at += 2;
            if (c == 0)
                break;
            entry.text.push_back((char16_t)c);
        }
        // MF_END has the same bit value as MF_HILITE, so it must not reach the calls that append
        // the item.
        entry.flags = flags & ~(UINT)MF_END;
        entry.depth = (int)closesOuter.size() - 1;
        const BOOL last = (flags & MF_END) != 0;
        walked.push_back(entry);
        if (popup) {
            // The popup's own items come next, so whether it was the last one of its level is
            // remembered until those items end.
            closesOuter.push_back(last != FALSE);
            continue;
        }
        if (!last)
            continue;
        MenuTemplateEntry& ended = walked.back();
        // Example: a last top-level popup holds a single item. The stack is {true, true} when that
        // item ends; both levels are popped and its closes becomes 2. Had the popup not been last,
        // the stack would be {true, false} and closes 1.
        for (;;) {
            const bool outer = closesOuter.back();
            closesOuter.pop_back();
            ++ended.closes;
            if (!outer || closesOuter.empty())
                break;
        }
    }
    entries.swap(walked);
    return true;
}

// With 16 by 15 images, a menu height of 20 and text 50 wide, the flat look gives 50 + 16 + 7 + 8
// = 81 by 22, the classic look 50 + 33 = 83 by 20. A flat separator is max(10, 11) = 11 high.
CSize OwnerMenuItemSize(BOOL separator, int textWidth, BOOL flatLook, int cyMenu, int imageWidth, int imageHeight)
{
    const int gap = flatLook ? COwnerMenu::FlatGap : COwnerMenu::ClassicGap;
    if (separator)
        return CSize(0, std::max(cyMenu / 2, (imageHeight + gap) / 2));
    const int width = textWidth + (flatLook ? imageWidth + gap + 8 : 2 * imageWidth + 1);
    return CSize(width, std::max(cyMenu, imageHeight + gap));
}

// With a measure of one unit per character, "Save as" and "Open" before their tabs give a widest
// of 8, so the first gains one blank and the second four. Texts without a tab stay as they are.
void AlignAcceleratorTexts(std::vector<CString>& texts, const std::function<int(const CString&)>& width)
{
    int widest = 0;
    for (const CString& text : texts) {
        const int tab = text.Find('\t');
        if (tab >= 0)
            widest = std::max(widest, width(text.Left(tab) + " "));
    }
    for (CString& text : texts) {
        const int tab = text.Find('\t');
        if (tab < 0)
            continue;
        CString before = text.Left(tab);
        const CString after = text.Mid(tab);
        // A blank adds at least one pixel in any real font; the bound keeps
        // a measure that never grows from looping.
        for (int guard = 0; width(before) < widest && guard < 256; ++guard)
            before += ' ';
        text = before + after;
    }
}

// Both sides are lowered before the search: for the key "A", the texts "&Open" and "Save &As" give
// position 1. When two items share a mnemonic, the first one wins.
int FindMnemonicPosition(const std::vector<CString>& texts, UINT key)
{
    const char wanted[3] = {'&', (char)tolower((int)(key & 0xFF)), 0};
    for (size_t i = 0; i < texts.size(); ++i) {
        CString lower = texts[i];
        lower.MakeLower();
        if (lower.Find(wanted) >= 0)
            return (int)i;
    }
    return -1;
}

IMPLEMENT_DYNCREATE(COwnerMenu, CMenu)

COwnerMenu::COwnerMenu()
    : m_maskColor(RGB(192, 192, 192)), m_useMaskColor(FALSE), m_disabledVariant(FALSE), m_checkImages(nullptr),
      m_sharedCheckImages(FALSE), m_iconSource(FALSE), m_loaded(FALSE)
{
    m_checkImageIds[0] = m_checkImageIds[1] = -1;
}

COwnerMenu::~COwnerMenu()
{
    // Called from a destructor, this reaches the version of this class even if a derived class
    // overrides it.
    DestroyItems();
}

int COwnerMenu::GetSystemCode()
{
    if (g_systemCode < 0)
        g_systemCode = ComputeSystemCode();
    return g_systemCode;
}

BOOL COwnerMenu::IsLuna()
{
    if (GetSystemCode() != 7)
        return FALSE;
    if (g_classicTheme < 0)
        g_classicTheme = ReadClassicTheme();
    return g_classicTheme == 0;
}

BOOL COwnerMenu::IsFlatLook()
{
    return IsLuna();
}

void COwnerMenu::OverrideSystemCode(int code)
{
    g_systemCode = code;
}

void COwnerMenu::OverrideClassicTheme(int classic)
{
    g_classicTheme = classic;
}

OwnerMenuItem* COwnerMenu::GetItem(int position) const
{
    return position >= 0 && position < (int)m_items.size() ? m_items[(size_t)position] : nullptr;
}
// Compares handle values only, which is why DestroyItems must drop a handle from the list before
// Windows can reuse its value for another menu.
BOOL COwnerMenu::IsOwnPopup(HMENU menu)
{
    return menu && std::find(g_allPopups.begin(), g_allPopups.end(), menu) != g_allPopups.end();
}

BOOL COwnerMenu::IsOwnPopup(CMenu* menu)
{
    return menu && IsOwnPopup(menu->GetSafeHmenu());
}

CMenu* COwnerMenu::SubMenu(int position)
{
    return CMenu::FromHandle(::GetSubMenu(m_hMenu, position));
}

// Adds a record and the Windows item that points to it. An id of 0 makes a separator whatever the
// other flags say, and for a popup the id is its menu handle. If Windows refuses the item, the
// record is taken out and deleted again.
BOOL COwnerMenu::AppendItem(LPCSTR text, UINT flags, UINT_PTR idOrPopup, int imageResource)
{
    if (!m_hMenu && !CreatePopupMenu())
        return FALSE;
    if (idOrPopup == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
    else
        flags |= MF_OWNERDRAW;
    if (flags & MF_POPUP) {
        g_allPopups.push_back((HMENU)idOrPopup);
        // From here on this menu owns the popup: DestroyItems deletes the COwnerMenu object
        // attached to the handle.
        m_subMenus.push_back((HMENU)idOrPopup);
    }
    OwnerMenuItem* item = new OwnerMenuItem;
    item->SetText(text);
    item->m_flags = flags;
    item->m_id = idOrPopup;
    // Without a toolbar resource the command can only reuse an image already in the shared list,
    // where the position of its id is also the image index.
    if (imageResource < 0) {
        const auto found = std::find(SharedImageIds().begin(), SharedImageIds().end(), (UINT)idOrPopup);
        item->m_sharedImage = found != SharedImageIds().end() ? (int)(found - SharedImageIds().begin()) : -1;
    } else if (!(flags & (MF_POPUP | MF_SEPARATOR))) {
        item->m_sharedImage = SharedImageFromToolBar(imageResource, (UINT)idOrPopup);
    }
    m_items.push_back(item);
    // With MF_OWNERDRAW the last argument is no string but a value that Windows stores and returns
    // as itemData.
    const BOOL appended = ::AppendMenuA(m_hMenu, flags, idOrPopup, reinterpret_cast<LPCSTR>(item));
    if (!appended) {
        m_items.pop_back();
        delete item;
    }
    return appended;
}

COwnerMenu* COwnerMenu::FindCommand(UINT id, int& position)
{
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        if (sub) {
            // Only an object permanently attached to the handle is returned, so popups without a
            // COwnerMenu are not searched.
            COwnerMenu* menu = dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(sub));
            if (menu) {
                if (COwnerMenu* found = menu->FindCommand(id, position))
                    return found;
            }
        } else if (::GetMenuItemID(m_hMenu, i) == id) {
            position = i;
            return this;
        }
    }
    position = -1;
    return nullptr;
}

// A position refers to this menu alone, while a command id is also looked for in nested popups.
// The text comes from the record, because an owner-drawn item's Windows data is an address.
BOOL COwnerMenu::GetItemText(UINT idOrPosition, CString& text, UINT flags)
{
    int position = -1;
    COwnerMenu* menu = this;
    if (flags & MF_BYPOSITION) {
        position = (int)idOrPosition;
    } else {
        menu = FindCommand(idOrPosition, position);
        if (!menu)
            return FALSE;
    }
    OwnerMenuItem* item = menu->GetItem(position);
    if (!item)
        return FALSE;
    text = item->GetText();
    return TRUE;
}

// Rebuilds the record list in the order of the Windows menu, for when items were added or removed
// without AppendItem. Records are matched by id and reused; an item without one gets a new record.
void COwnerMenu::SynchronizeItems()
{
    for (OwnerMenuItem* item : m_items)
        item->m_mark = FALSE;
    std::vector<OwnerMenuItem*> order;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        const UINT state = ::GetMenuState(m_hMenu, (UINT)i, MF_BYPOSITION);
        // The popup test must come first. For a popup, GetMenuState returns the item count in the
        // high byte, and a count of 8 there equals MF_SEPARATOR.
        const UINT_PTR id = sub ? (UINT_PTR)sub : (state & MF_SEPARATOR) ? 0 : ::GetMenuItemID(m_hMenu, i);
        OwnerMenuItem* record = nullptr;
        for (OwnerMenuItem* item : m_items) {
            // The mark stops one record from being claimed twice, which matters for separators, as
            // they all have id 0.
            if (!item->m_mark && item->m_id == id) {
                record = item;
                break;
            }
        }
        if (!record) {
            record = new OwnerMenuItem;
            record->m_id = id;
        }
        record->m_mark = TRUE;
        if (id != 0) {
            char text[512] = {};
            ::GetMenuStringA(m_hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
            record->SetText(text);
            record->m_flags = MF_OWNERDRAW | (sub ? MF_POPUP | MF_BYPOSITION : 0);
            ::ModifyMenuA(m_hMenu, (UINT)i, MF_BYPOSITION | record->m_flags, id, reinterpret_cast<LPCSTR>(record));
        } else {
            record->m_flags = MF_SEPARATOR | MF_OWNERDRAW;
        }
        order.push_back(record);
    }
    // Unmarked records belong to items no longer in the menu. The swap must follow this loop,
    // which still walks the old list.
    for (OwnerMenuItem* item : m_items)
        if (!item->m_mark)
            delete item;
    m_items.swap(order);
}

// Answers in the form WM_MENUCHAR expects: the low word is the item position, and MNC_EXECUTE in
// the high word tells Windows to choose it. A result of 0 leaves the key to the default handling.
LRESULT COwnerMenu::FindMenuChar(UINT key, UINT menuFlags, CMenu* menu)
{
    if (!(menuFlags & MF_POPUP) || !IsOwnPopup(menu))
        return 0;
    COwnerMenu* owner = dynamic_cast<COwnerMenu*>(CMenu::FromHandlePermanent(menu->GetSafeHmenu()));
    if (!owner)
        return 0;
    // The answer is a position in the Windows menu, so the records have to line up with it before
    // the search.
    if ((int)owner->m_items.size() != ::GetMenuItemCount(owner->m_hMenu))
        owner->SynchronizeItems();
    std::vector<CString> texts;
    for (OwnerMenuItem* item : owner->m_items)
        texts.push_back(item->GetText());
    const int position = FindMnemonicPosition(texts, key);
    return position < 0 ? 0 : MAKELRESULT(position, MNC_EXECUTE);
}

// Run this once, after a menu is filled: the blanks become part of the stored text, and since the
// widest text always gets one more, each further run would widen the items again.
void COwnerMenu::AlignAccelerators()
{
    std::vector<CString> texts;
    for (OwnerMenuItem* item : m_items)
        texts.push_back(item->GetText());
    AlignAcceleratorTexts(texts, AnsiTextWidth);
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->SetText(texts[i]);
}

BOOL COwnerMenu::LoadFromResource(UINT id)
{
    return LoadFromResource(MAKEINTRESOURCEA(id));
}

BOOL COwnerMenu::LoadFromResource(LPCSTR name)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = module ? ::FindResourceA(module, name, (LPCSTR)RT_MENU) : nullptr;
    if (!found) {
        // When the resource module does not hold the menu, the executable itself is tried.
        module = ::GetModuleHandleA(nullptr);
        found = ::FindResourceA(module, name, (LPCSTR)RT_MENU);
    }
    if (!found)
        return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    // A loaded resource stays valid until its module is unloaded, so there is nothing to free
    // after the template is read.
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data)
        return FALSE;
    return LoadTemplate(data, ::SizeofResource(module, found));
}

BOOL COwnerMenu::LoadTemplate(const BYTE* data, size_t size)
{
    std::vector<MenuTemplateEntry> entries;
    // Decoding comes before DestroyItems, so a malformed template leaves the present menu
    // untouched.
    if (!WalkMenuTemplate(data, size, entries))
        return FALSE;
    DestroyItems();
    if (!CreateMenu())
        return FALSE;
    std::vector<COwnerMenu*> levels = {this};
    for (const MenuTemplateEntry& entry : entries) {
        // A temporary record turns the template's UTF-16 text into the narrow string that
        // AppendItem takes.
        OwnerMenuItem narrow;
        narrow.m_text = entry.text;
        const CString text = narrow.GetText();
        COwnerMenu* current = levels.back();
        if (entry.flags & MF_POPUP) {
            COwnerMenu* popup = new COwnerMenu;
            popup->m_checkImages = current->m_checkImages;
            // The popup borrows its parent's check image list; this flag keeps the popup's
            // DestroyItems from destroying it.
            popup->m_sharedCheckImages = TRUE;
            popup->m_checkImageIds[0] = current->m_checkImageIds[0];
            popup->m_checkImageIds[1] = current->m_checkImageIds[1];
            popup->CreatePopupMenu();
            current->AppendItem(text, entry.flags, (UINT_PTR)popup->m_hMenu);
            levels.push_back(popup);
        } else {
            current->AppendItem(text, entry.flags, entry.id);
        }
        // The last item's closes also counts the top level, so the size test keeps this menu on
        // the stack. A popup is aligned only here, when all its items are known.
        for (int i = 0; i < entry.closes && levels.size() > 1; ++i) {
            levels.back()->AlignAccelerators();
            levels.pop_back();
        }
    }
    // The top level stays plain strings, so a bar made from it is the system's.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const OwnerMenuItem* item = m_items[i];
        const UINT popup = item->m_flags & MF_POPUP;
        ::ModifyMenuA(m_hMenu, (UINT)i, MF_BYPOSITION | MF_STRING | popup, item->m_id, item->GetText());
    }
    m_loaded = TRUE;
    return TRUE;
}

// Leaves the object empty and ready for another load. Handles leave the process-wide list first,
// then popup objects and records go, and the Windows menu is destroyed last.
void COwnerMenu::DestroyItems()
{
    const auto forget = [](HMENU menu) {
        g_allPopups.erase(std::remove(g_allPopups.begin(), g_allPopups.end(), menu), g_allPopups.end());
    };
    if (m_hMenu)
        forget(m_hMenu);
    for (HMENU sub : m_subMenus) {
        forget(sub);
        CMenu* object = CMenu::FromHandlePermanent(sub);
        if (COwnerMenu* owned = dynamic_cast<COwnerMenu*>(object)) {
            // The parent's DestroyMenu below destroys the handle with it.
            owned->Detach();
            // The popup's destructor does the same for its own records and nested popups; with its
            // handle detached, it has no Windows menu to destroy.
            delete owned;
        }
    }
    m_subMenus.clear();
    for (OwnerMenuItem* item : m_items)
        delete item;
    m_items.clear();
    if (m_checkImages && !m_sharedCheckImages)
        ImageList_Destroy(m_checkImages);
    m_checkImages = nullptr;
    if (m_hMenu)
        DestroyMenu();
    m_loaded = FALSE;
}

void COwnerMenu::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    // The address that AppendItem or SynchronizeItems stored with the item; an item with no data
    // keeps the size Windows proposed.
    const OwnerMenuItem* item = reinterpret_cast<const OwnerMenuItem*>(measure->itemData);
    if (!item)
        return;
    const BOOL separator = (item->m_flags & MF_SEPARATOR) != 0;
    // Measured in the menu font on every system: the items are drawn in it.
    const int textWidth = separator ? 0 : MenuTextWidth(item->m_text);
    const CSize size = OwnerMenuItemSize(separator, textWidth, IsFlatLook(), ::GetSystemMetrics(SM_CYMENU),
                                         ImageWidth, ImageHeight);
    measure->itemWidth = (UINT)size.cx;
    measure->itemHeight = (UINT)size.cy;
}
