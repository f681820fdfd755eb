// CUIToolbarCustomize: the modeless "Customize" property sheet. It builds the
// catalogue of commands (categories of button items, plus "All Commands")
// from the frame's menus, creates the pages that the managers, the menu bar
// and the frame's accelerator table call for, and while it is open keeps
// every toolbar in customise mode with the rest of the frame disabled. It is
// ActiveCustomizeSheet while its window exists; its "Close" button ends both
// and the window deletes itself.
//
// A sheet that is only constructed (never Created) makes no window and
// leaves customise mode alone: the frame helper uses such a temporary sheet
// to look command names up.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Collections.h"
#include "framework/Core.h"
#include "framework/PropertySheet.h"
#include "framework/String.h"

class CFrameWnd;
class CListBox;
class CComboBox;
class CUIToolBar;
class CUIToolbarButton;
class CUIUserTool;
class CUICustomizePage;
class CUIToolbarsPage;
class CUIKeyboardPage;
class CUIMenuPage;
class CUIMousePage;
class CUIOptionsPage;
class CUIUserToolsPage;

// Option bits of the sheet (the pages read the others: 0x01 menu shadows,
// 0x02 text labels, 0x08 menu animations, 0x200 no large icons).
enum UICustomizeOption : UINT
{
    UICUST_MENU_SHADOWS = 0x01,
    UICUST_TEXT_LABELS = 0x02,
    UICUST_LOOK2000 = 0x04,
    UICUST_MENU_ANIMATIONS = 0x08,
    UICUST_NO_HELP = 0x10,
    UICUST_CONTEXT_HELP = 0x20,
    UICUST_RESERVED_40 = 0x40,
    UICUST_NO_TOOLS = 0x80,
    UICUST_KEEP_AMPERSANDS = 0x100,
    UICUST_NO_LARGE_ICONS = 0x200,
};

class CUIToolbarCustomize : public CPropertySheet
{
    DECLARE_DYNAMIC(CUIToolbarCustomize)
public:
    // extraPageClasses: null, or a null-terminated array of page classes
    // (CPropertyPage-derived, dynamically creatable) shown before Options.
    CUIToolbarCustomize(CFrameWnd* frame, BOOL autoFromMenus = TRUE, UINT options = 0,
                        const CRuntimeClass* const* extraPageClasses = nullptr);
    ~CUIToolbarCustomize() override;

    // ---- The catalogue ----
    // Adds a copy of the button to the category (and to "All Commands"),
    // after the item at insertAfter (-1: at the end). Nothing when the
    // category holds that command already.
    void AddButton(LPCSTR category, const CUIToolbarButton& button, int insertAfter = -1);
    // Every item of the menu; sub-menus recursively (their text is the
    // category and, with a prefix, the description path).
    void AddMenuCommands(HMENU menu, BOOL addSubMenus, LPCSTR category = nullptr, LPCSTR prefix = nullptr);
    // The shared menus of the multi-document templates, then the frame's.
    void SetupFromMenus();
    // One item per user tool.
    void AddUserTools(LPCSTR category);

    // Category names (item data: the category's CObList of buttons); a
    // category with only command 0 / -1 items is skipped unless
    // includeEmpty; "All Commands" comes last.
    void FillCategoryComboBox(CComboBox& combo, BOOL includeEmpty = TRUE) const;
    void FillCategoryListBox(CListBox& list, BOOL includeEmpty = TRUE) const;
    // Every item of "All Commands" by its description or text; item data
    // the command id.
    virtual void FillAllCommandsList(CListBox& list) const;
    // The text of the command's item in "All Commands"; null when none.
    LPCSTR GetCommandName(UINT commandId) const;
    // How many buttons of the list (CUIToolbarButton objects) have the text.
    int CountButtonsWithText(LPCSTR text, const CObList& buttons) const;

    // The items of a category, or null.
    const CObList* GetCategoryButtons(LPCSTR category) const;
    const CStringList& GetCategoryOrder() const { return categoryOrder; }
    const CString& GetAllCommandsName() const { return allCommandsName; }

    // ---- Hooks (the sheet's own do nothing / agree) ----
    virtual void OnInitToolsPage() {}
    virtual void OnBeforeChangeTool(CUIUserTool* tool) {}
    virtual void OnAfterChangeTool(CUIUserTool* tool) {}
    // Asked with the user-tools manager's list when the tools page or the
    // sheet is left; FALSE keeps them.
    virtual BOOL CheckToolsValidity(const CObList& tools) { return TRUE; }
    // Asked with the entry the keyboard page is about to assign; FALSE stops.
    virtual BOOL OnAssignKey(ACCEL* entry) { return TRUE; }

    // Shows the sheet modeless, owned by the frame, and enters customise
    // mode. FALSE when the window cannot be made (the object stays the
    // caller's then).
    virtual BOOL Create();
    // Runs the Edit Button Image dialog on the bitmap; TRUE when the user
    // confirmed (the bitmap then holds the new image).
    virtual BOOL EditButtonImage(CWnd* parent, CUIToolbarButton* button, HBITMAP bitmap);
    BOOL EditButtonImage(CWnd* parent, HBITMAP bitmap, int bitsPerPixel);

    // Disables (customise) or enables again everything of the frame but its
    // toolbars, rebars, outlook and dock bars, and switches customise mode.
    void EnableFrame(BOOL customise);

    // A toolbar was shown or hidden while the sheet is open: the toolbars
    // page follows.
    void OnToolbarShown(CUIToolBar* bar, BOOL show);

    // ---- Queries ----
    CFrameWnd* GetFrame() const { return frame; }
    UINT GetOptions() const { return options; }
    BOOL IsAutoFromMenus() const { return autoFromMenus; }
    CUICustomizePage* GetCommandsPage() const { return commandsPage; }
    CUIToolbarsPage* GetToolbarsPage() const { return toolbarsPage; }
    CUIKeyboardPage* GetKeyboardPage() const { return keyboardPage; }
    CUIMenuPage* GetMenuPage() const { return menuPage; }
    CUIMousePage* GetMousePage() const { return mousePage; }
    CUIOptionsPage* GetOptionsPage() const { return optionsPage; }
    CUIUserToolsPage* GetToolsPage() const { return toolsPage; }

    // Control ids of the sheet's own buttons.
    enum { kCloseButtonId = IDCANCEL, kHelpButtonId = 9 };

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnHelpRequest(HELPINFO* info);
    void SendHelpToFrame();
    void PlaceButtons();

private:
    CObList* FindCategory(LPCSTR name) const;
    CObList* FindOrAddCategory(LPCSTR name);
    void AddToCategory(LPCSTR category, const CUIToolbarButton& button, const CString& text, BOOL userTool,
                       int insertAfter);
    void DeleteCatalogue();

    CMapStringToPtr categories;
    CStringList categoryOrder;
    CUICustomizePage* commandsPage;
    CUIToolbarsPage* toolbarsPage;
    CUIKeyboardPage* keyboardPage;
    CUIMenuPage* menuPage;
    CUIMousePage* mousePage;
    CUIOptionsPage* optionsPage;
    CUIUserToolsPage* toolsPage;
    std::vector<CPropertyPage*> extraPages;
    CString allCommandsName;
    CFrameWnd* frame;
    BOOL autoFromMenus;
    UINT options;
    BOOL keepAmpersands;
    BOOL modeOn;
    BOOL inDestructor;   // the window goes with the object: no self-deletion
    HBITMAP helpBitmap;
};
