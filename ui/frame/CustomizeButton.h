// CCustomizeButton: the options item at the end of a toolbar. It collects the
// toolbar's items that did not fit (the toolbar's layout fills its hidden
// list) and opens a popup listing them, followed by the customise entry and
// the "&Add or Remove Buttons" sub-menu.
//
// An entry of that popup that stands for a hidden item remembers which item
// it came from: the popup drops and merges separators, so positions in the
// popup do not match positions in the hidden list.
#pragma once

#include <windows.h>
#include <vector>
#include "ui/frame/MenuButton.h"

class CUIPopupMenu;
class CUIPopupMenuBar;
class CUIToolBar;

// One hidden item as the options popup sees it.
struct HiddenItemInfo
{
    BOOL separator = FALSE;
};

// Which hidden items the options popup lists, in order: leading separators
// skipped, runs of separators merged into one, a trailing separator dropped.
// The answer holds indexes into hidden.
std::vector<int> SelectHiddenItemsForPopup(const std::vector<HiddenItemInfo>& hidden);

class CCustomizeButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CCustomizeButton)
public:
    CCustomizeButton();
    CCustomizeButton(UINT customizeCommand, LPCSTR customizeText);
    ~CCustomizeButton() override;

    // ---- Replaced operations ----
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    void AttachToToolbar(CWnd* parent) override;
    CUIPopupMenu* NewPopupMenu() override;
    // The popup is built by NewPopupMenu, not from a menu handle.
    BOOL AllowsEmptyPopup() const override { return TRUE; }
    // Runtime state: the layout rebuilds it, an archive never holds it.
    BOOL CanBeStored() const override { return FALSE; }
    BOOL CanBeCustomized() const override { return FALSE; }

    // ---- Added after the menu item's operations ----
    // A choice made in the options popup: when item is an entry standing for
    // a hidden toolbar item, that item's command runs as a click on the bar
    // would run it, and the answer is TRUE. FALSE for any other entry (the
    // popup bar then handles the choice itself).
    virtual BOOL InvokeHiddenCommand(CUIPopupMenuBar* popupBar, CUIToolbarButton* item);

    // ---- The hidden list (filled by the toolbar's layout) ----
    void ClearHiddenButtons() { m_hiddenButtons.clear(); }
    void AddHiddenButton(CUIToolbarButton* item) { m_hiddenButtons.push_back(item); }
    const std::vector<CUIToolbarButton*>& GetHiddenButtons() const { return m_hiddenButtons; }
    // Whether the popup would list anything: hidden items or customise
    // entries. Without either the item takes no room on the bar.
    BOOL HasPopupEntries() const { return !m_hiddenButtons.empty() || m_customizeCommand != 0; }

    UINT GetCustomizeCommand() const { return m_customizeCommand; }
    const CString& GetCustomizeText() const { return m_customizeText; }
    void SetCustomizeCommand(UINT command, LPCSTR text)
    {
        m_customizeCommand = command;
        m_customizeText = text ? text : "";
    }
    CUIToolBar* GetOwnerToolbar() const { return m_ownerToolbar; }
    BOOL IsMeasureEmpty() const { return m_measureEmpty; }
    void SetMeasureEmpty(BOOL on) { m_measureEmpty = on; }
    BOOL IsPopupRightAligned() const { return m_popupRightAligned; }
    void SetPopupRightAligned(BOOL on) { m_popupRightAligned = on; }

    // The hidden item an entry of the open popup stands for, or null.
    CUIToolbarButton* FindHiddenSource(const CUIToolbarButton* entry) const;

    // A look that paints the whole options button, glyphs included, says so
    // while it fills the face; Paint then draws no second set of glyphs.
    void SetFaceHasGlyphs() { m_faceHasGlyphs = TRUE; }

    // Fields after those of the menu item, in order.
    UINT m_customizeCommand;
    CString m_customizeText;
    CUIToolBar* m_ownerToolbar;
    BOOL m_measureEmpty;
    BOOL m_popupRightAligned;
    std::vector<CUIToolbarButton*> m_hiddenButtons;   // not owned: items of the owner toolbar

private:
    // The "&Add or Remove Buttons" sub-popup of the bars of the owner's row.
    void AppendAddRemoveEntries(CUIPopupMenu* popup);

    struct EntrySource
    {
        const CUIToolbarButton* entry;   // item of the popup's bar
        CUIToolbarButton* hidden;        // item of the owner toolbar
    };
    std::vector<EntrySource> m_entrySources;
    BOOL m_faceHasGlyphs = FALSE;   // set during one Paint only
};
