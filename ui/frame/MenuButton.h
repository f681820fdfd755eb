// CUIToolbarMenuButton: the item that owns a sub-menu. It is a top-level
// entry of the menu bar, a row of a popup menu (command or sub-menu entry)
// and a drop-down button on a toolbar. Its sub-items turn into a Windows
// menu handle and back without loss of ids, texts, separators, default
// item, column breaks and tear-off marks; a click opens a CUIPopupMenu.
//
// Stored form (ArchiveState): the base item's fields, the tear-off id
// (32 bits), for stored versions from 0x60520 (not 0x70000 when reading)
// the palette flag and row count (32 bits each), then the sub-items as a
// framework object list.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/String.h"
#include "ui/frame/ToolbarButton.h"

class CUIPopupMenu;
class CUIPopupMenuBar;

// Style bit of an item that starts a new menu column.
const UINT UITB_COLUMN_BREAK = 0x20000000;
// Stored version from which the archive holds the palette fields.
const int kMenuButtonPaletteFieldVersion = 0x60520;
// "Back" and "Forward": never shown with an image in a menu.
const UINT kHistoryBackCommand = 17020;
const UINT kHistoryForwardCommand = 17021;

inline BOOL IsSystemCommandId(UINT id) { return id >= 0xF000 && id <= 0xF1EF; }

// What the menus use of the tear-off id pool. The pool itself belongs to
// the customisation services; while none is installed every tear-off step
// is skipped.
class CUITearOffIdSource
{
public:
    virtual ~CUITearOffIdSource() {}
    // Adds or removes one use of an id of the pool's range.
    virtual void AdjustIdUse(UINT id, BOOL add) = 0;
    // The text becomes "\1<id>\1" followed by the old text.
    virtual void EmbedIdInText(UINT id, CString& text) = 0;
    // A text starting with "\1": the embedded id, the prefix removed;
    // otherwise 0 and the text unchanged.
    virtual UINT ExtractIdFromText(CString& text) = 0;
};
CUITearOffIdSource* GetTearOffIdSource();
// Returns the previous source.
CUITearOffIdSource* SetTearOffIdSource(CUITearOffIdSource* source);

// Whether a menu entry with these state flags (GetMenuState) begins a new
// column of its popup.
BOOL StartsMenuColumn(UINT menuState, BOOL subMenuEntry);

class CUIToolbarMenuButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIToolbarMenuButton)
public:
    CUIToolbarMenuButton();
    CUIToolbarMenuButton(UINT commandId, HMENU menu, int image, LPCSTR text = nullptr, BOOL userImage = FALSE);
    ~CUIToolbarMenuButton() override;

    // ---- Replaced operations of the base item ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    BOOL HandleClick(CWnd* bar, BOOL delay = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    void OnPopupDestroyed() override;
    BOOL HandleHelpHitTest(CWnd* bar) override;
    int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected) override;
    BOOL IsDroppedDown() const override { return m_popup != nullptr; }
    BOOL ClosePopup() override;
    void CloseParentPopups() override;
    void ResetImage() override;
    BOOL IsSameButton(const CUIToolbarButton& other) const override;
    void MarkForRedraw() override;

    // ---- New virtual operations, in slot order ----
    virtual BOOL OpenPopupMenu(CWnd* window = nullptr);
    virtual void CreateFromMenu(HMENU menu);
    // A new menu the caller destroys; null for a plain command item or when
    // an append fails.
    virtual HMENU BuildMenuHandle() const;
    virtual CUIPopupMenu* NewPopupMenu();
    virtual BOOL AllowsEmptyPopup() const { return FALSE; }
    virtual BOOL ReservedMenuHookA() const { return TRUE; }
    virtual BOOL HandleMenuChoice() { return FALSE; }
    virtual BOOL ReservedMenuHookB() const { return FALSE; }
    virtual BOOL IsTearOff() const { return m_tearOffId != 0; }
    virtual void SetTearOffId(UINT id);

    // ---- Helpers ----
    void GetImageArea(CRect& area) const;
    static void GetMenuColumnMetrics(int& halfWidth, int& arrowWidth);
    static void PaintIconCentred(CDC* dc, const CRect& rect, HICON icon);
    static POSITION FindPtrListNode(const CObList& list, const CObject* key, POSITION start = nullptr);

    const CObList& GetSubItems() const { return m_subItems; }
    CObList& GetSubItems() { return m_subItems; }
    void RemoveAllSubItems();
    CUIPopupMenu* GetPopup() const { return m_popup; }
    // Called by the popup when it goes away.
    void ClearPopupLink() { m_popup = nullptr; }
    CWnd* GetParentBar() const { return m_parentBar; }
    BOOL IsMenuMode() const { return m_menuMode; }
    BOOL HasArrow() const { return m_arrow; }
    UINT GetTearOffId() const { return m_tearOffId; }
    // Whether the item opens a sub-menu when chosen.
    BOOL OpensSubMenu() const { return m_nID == (UINT)-1 || !m_subItems.IsEmpty() || m_menuOnly || m_arrow; }

    // Fields after those of the base item, in order.
    CObList m_subItems;   // owned CUIToolbarButton objects
    BOOL m_arrow;
    BOOL m_menuMode;
    CUIPopupMenu* m_popup;
    CWnd* m_parentBar;
    BOOL m_defaultItem;
    BOOL m_clickedOnArrow;
    BOOL m_lastHorizontal;
    BOOL m_closing;
    BOOL m_menuOnly;
    UINT m_tearOffId;
    BOOL m_radio;
    CWnd* m_messageWindow;
    BOOL m_paletteMode;
    int m_paletteRows;
    BOOL m_arrowDown;
    BOOL m_openAtRight;

protected:
    void PaintAsMenuItem(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL customizeMode, BOOL highlighted,
                         BOOL grayDisabled);
    CUIPopupMenuBar* GetPopupBar() const;
    // The item's text split at its tab into the label and the shortcut; the
    // label is cut to fit width with "..." unless the whole text must show.
    void SplitMenuLabel(CDC* dc, int width, CString* label, CString* shortcut) const;
    // Glyph scale of the bar's arrows: 2 with large icons.
    static int GlyphScale();
};
