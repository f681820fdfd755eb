// COwnerMenu: a popup menu that draws its own items (command images at the
// left, check marks and radio dots, embossed disabled images, the text with
// its mnemonic underline and a right-aligned accelerator) in a classic
// three-dimensional look or a flat look chosen from the running system. It
// loads from a menu resource, keeps one image list shared by every such menu,
// and answers its keyboard mnemonics itself (WM_MENUCHAR).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

#include "app/OwnerMenuItem.h"
#include "framework/Gdi.h"
#include "framework/Geometry.h"
#include "framework/Menu.h"
#include "framework/String.h"

// ---- Computations free of any window ----

// The system code from the platform and version: 0-4 the Windows 95 family,
// 1 and 5-7 the NT family (1 for everything after 5.1 as well).
int OwnerMenuSystemCode(DWORD platformId, DWORD major, DWORD minor);
// True when a theme path names the classic theme.
BOOL IsClassicThemePath(LPCSTR path);
// Each channel c + f (255 - c), truncated; f outside (0, 1] changes nothing.
COLORREF BlendTowardWhite(COLORREF color, double factor);

// One item of a menu template, in the order of the template.
struct MenuTemplateEntry
{
    UINT flags = 0;      // MF_END removed
    UINT id = 0;         // 0 for popups
    std::u16string text;
    int depth = 0;       // 0 for the top level
    int closes = 0;      // levels that end after this item
};
// Walks a standard menu template; false (and nothing) when it is truncated
// or malformed.
bool WalkMenuTemplate(const BYTE* data, size_t size, std::vector<MenuTemplateEntry>& entries);

// An item's measure: separators 0 wide; gap 7 in the flat look, else 4.
CSize OwnerMenuItemSize(BOOL separator, int textWidth, BOOL flatLook, int cyMenu, int imageWidth,
                        int imageHeight);
// Pads the text before the tab of every item with an accelerator with blanks
// until it is as wide as the widest such text followed by one blank.
void AlignAcceleratorTexts(std::vector<CString>& texts, const std::function<int(const CString&)>& width);
// The position of the first text holding "&" + key (case ignored), or -1.
int FindMnemonicPosition(const std::vector<CString>& texts, UINT key);
// The image index of a command in a toolbar resource's data (separators
// hold none), or -1.
int ToolBarImageIndex(const BYTE* data, size_t size, UINT commandId);

class COwnerMenu : public CMenu
{
    DECLARE_DYNCREATE(COwnerMenu)
public:
    COwnerMenu();
    ~COwnerMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
    virtual BOOL LoadFromResource(UINT id);
    virtual BOOL LoadFromResource(LPCSTR name);
    virtual void DestroyItems();

    BOOL AppendItem(LPCSTR text, UINT flags, UINT_PTR idOrPopup, int imageResource = -1);
    // The menu (this or a nested popup) holding the command and its position;
    // null and -1 when none does.
    COwnerMenu* FindCommand(UINT id, int& position);
    BOOL GetItemText(UINT idOrPosition, CString& text, UINT flags);
    LRESULT FindMenuChar(UINT key, UINT menuFlags, CMenu* menu);
    static BOOL IsOwnPopup(CMenu* menu);
    static BOOL IsOwnPopup(HMENU menu);
    CMenu* SubMenu(int position);

    // The look in use, as the drawing code decides it.
    static int GetSystemCode();
    static BOOL IsLuna();
    static BOOL IsFlatLook();
    static BOOL IsNewShell() { return GetSystemCode() >= 2; }
    // Test seams: the system code and the classic-theme answer, computed
    // from the system otherwise. -1 restores the system's.
    static void OverrideSystemCode(int code);
    static void OverrideClassicTheme(int classic);

    int GetItemCount() const { return (int)m_items.size(); }
    OwnerMenuItem* GetItem(int position) const;

    // The shared image list (null until the first image) and its ids.
    static HIMAGELIST GetSharedImages();
    // Process exit: the shared list and its command ids. Menus loaded later
    // start a new list.
    static void ReleaseSharedImages();
    static int AddToSharedImages(HIMAGELIST list, int index, UINT commandId);
    // The shared index of a command's image in a toolbar resource (its
    // bitmap has the same id), or -1.
    static int SharedImageFromToolBar(int toolBarId, UINT commandId);
    // The flat look's faded copy of an image, or (shadowCopy) its shadow.
    static HICON CreateRaisedVariant(HICON icon, BOOL shadowCopy);

    static const int ImageWidth = 16;
    static const int ImageHeight = 15;
    // Space around an image: the flat look's, the classic look's.
    static const int FlatGap = 7;
    static const int ClassicGap = 4;
    // The system's menu font (the caller deletes it), null when unknown.
    static HFONT CreateMenuFont();

protected:
    // The command of each shared image, by index.
    static const std::vector<UINT>& SharedImageIds();
    void SynchronizeItems();
    void AlignAccelerators();
    BOOL LoadTemplate(const BYTE* data, size_t size);
    void DrawClassic(CDC* dc, const DRAWITEMSTRUCT* drawItem, OwnerMenuItem* item);
    void DrawFlat(CDC* dc, const DRAWITEMSTRUCT* drawItem, OwnerMenuItem* item);
    static void DrawItemText(CDC* dc, const OwnerMenuItem* item, CRect rect);
    static void DrawMark(CDC* dc, CPoint origin, BOOL radio, COLORREF color);

    std::vector<OwnerMenuItem*> m_items;
    std::vector<HMENU> m_subMenus;
    COLORREF m_maskColor;
    BOOL m_useMaskColor;
    BOOL m_disabledVariant;
    HIMAGELIST m_checkImages;
    BOOL m_sharedCheckImages;
    int m_checkImageIds[2];
    BOOL m_iconSource;
    BOOL m_loaded;
};
