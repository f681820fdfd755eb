// The small companions of the outlook window: the toolbar of small page
// icons with its options (chevron) button that the navigation-pane layout
// shows under the large page buttons, and the arrow buttons of the classic
// layout.
#pragma once

#include <windows.h>
#include <map>
#include <vector>
#include "framework/Geometry.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/Button.h"

class CUIOutlookWnd;

// Commands of the small page buttons: the first button's, then one more per
// button.
const UINT ID_UI_OUTLOOK_PAGE_FIRST = 0xF203;
const UINT ID_UI_OUTLOOK_PAGE_LAST = 0xF2FF;

// The toolbar's cells. The options button sits at the right end; the page
// buttons go leftwards from it, each cell overlapping its neighbour by 2
// pixels; the first pages that do not fit go to the options button's menu
// (an empty rectangle here).
struct OutlookToolbarCells
{
    CRect options{0, 0, 0, 0};
    std::vector<CRect> pages;   // in page-button order
    int hidden = 0;
};
OutlookToolbarCells LayoutOutlookToolbarCells(const CRect& client, CSize image, int menuGlyphWidth, int pageButtons);

// Sets the toolkit's hand cursor (loaded once, shared with the other
// controls) over a page button; FALSE when it cannot be loaded.
BOOL SetOutlookHandCursor();

// The chevron button at the right end of the page toolbar.
class COutlookCustomizeButton : public CCustomizeButton
{
    DECLARE_DYNCREATE(COutlookCustomizeButton)
public:
    COutlookCustomizeButton() = default;

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
               BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
               BOOL grayDisabled = TRUE) override;
    // The hidden pages, then "Show More Buttons", "Show Fewer Buttons" and
    // "Navigation Pane Options...".
    CUIPopupMenu* NewPopupMenu() override;
    BOOL CanBeCustomized() const override { return FALSE; }
};

// An arrow of the classic layout: painted as a page button.
class CUIOutlookScrollButton : public CUIButton
{
public:
    CUIOutlookScrollButton();

    void PaintBackground(CDC* dc, CRect rect) override;
    void PaintBorder(CDC* dc, CRect& rect, UINT itemState) override;
};

class CUIOutlookWndToolBar : public CUIToolBar
{
public:
    CUIOutlookWndToolBar();

    void SetOutlookWnd(CUIOutlookWnd* wnd) { outlookWnd = wnd; }
    CUIOutlookWnd* GetOutlookWnd() const { return outlookWnd; }

    // Removes every button and adds one for each visible page that has no
    // large button, behind the options button.
    void Rebuild();
    // The page a button stands for, or -1.
    int PageOfButton(int buttonIndex) const;
    // The button that stands for a page, or -1.
    int ButtonOfPage(int page) const;

    // ---- Replaced operations of the toolbar ----
    // No registry state.
    BOOL LoadState(LPCSTR = nullptr, int = -1, UINT = (UINT)-1) override { return TRUE; }
    BOOL SaveState(LPCSTR = nullptr, int = -1, UINT = (UINT)-1) override { return TRUE; }
    BOOL IsTabbed() const override { return FALSE; }
    // The page buttons are check buttons, down for the active page.
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    BOOL AskFrameForTooltip(CUIToolbarButton* item, CString& text) const override;
    void LayoutButtons() override;
    // The outlook window gives the toolbar its band: the toolbar's own size
    // rule (one row of toolbar-sized buttons) would cut the page icons.
    void AdjustLayout() override;
    // A page button activates its page at once.
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    void ApplyCustomizeMode(BOOL on) override;
    // The outlook window handles the toolbar's commands and their states.
    CWnd* GetCommandTarget() const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateCheckStates();

    std::map<int, int> pageOfButton;   // button index -> page index
    CUIOutlookWnd* outlookWnd = nullptr;
};
