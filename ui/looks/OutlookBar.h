// CUIOutlookBar: a tabbed docking pane whose tab window is an outlook window
// (CUIOutlookWnd): each page is a bar, usually an outlook pane, chosen by its
// page button. The bar decides what may be dropped into it and keeps the
// pages it made from stored state ("custom" pages), which it stores next to
// the tabbed pane's own state.
//
// Stored form: under BuildRegistryKeyPath("UIOutlookBars", profile) +
// "UIOutlookBar-<index>" (or, with an id, the path + "sUIOutlookBar-<index>
// <id hex>": the doubled "s" is part of the stored name), the REG_BINARY
// value "UIOutlookCustomPages" holds, as 32-bit little-endian integers and
// archive strings: the number of custom pages; per page its control id and
// name; then the outlook window's number of large page buttons (-1 without
// a window).
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "ui/docking/TabbedPanes.h"

class CUIOutlookBarPane;
class CUIOutlookWnd;

extern const char* const kOutlookBarsSection;        // "UIOutlookBars"
extern const char* const kOutlookCustomPagesValue;   // "UIOutlookCustomPages"

// The registry key of a bar's custom pages below basePath (the path that
// BuildRegistryKeyPath formed): "<base>UIOutlookBar-<index>", or with an id
// other than -1 "<base>sUIOutlookBar-<index><id in hex>".
CString OutlookBarStateKey(LPCSTR basePath, int index, UINT id);

// One custom page as it is stored.
struct OutlookCustomPage
{
    int id = 0;
    CString name;
};
// The value's bytes.
std::vector<BYTE> EncodeOutlookCustomPages(const std::vector<OutlookCustomPage>& pages, int largeButtons);
// Reads the value as far as it goes: the pages read before the data ended or
// broke stay in pages. The trailing count is read only when withLargeButtons
// (see StoresOutlookLargeButtonCount) and goes to largeButtons (unchanged
// when absent). TRUE when everything expected was read.
BOOL DecodeOutlookCustomPages(const BYTE* data, UINT size, BOOL withLargeButtons,
                              std::vector<OutlookCustomPage>& pages, int& largeButtons);
// Whether data of that library version (CUIWorkspace::GetDataVersion form)
// ends with the large page button count: above 0x6070F, except 0x70000.
BOOL StoresOutlookLargeButtonCount(int dataVersion);

// The drop rule of an outlook bar for a point: 3 (as a page) when no page is
// visible, the point is on the caption, or it lies in the first page-button
// area extended downwards or the second extended upwards by the
// sensitivity; otherwise the docking pane's answer, where a bar that cannot
// float turns "beside" (2) into 0.
int ClassifyOutlookDropPoint(CPoint point, int visiblePages, BOOL onCaption, const CRect& area1,
                             const CRect& area2, int sensitivity, int paneAnswer, BOOL canFloat);

class CUIOutlookBar : public CUIBaseTabbedBar
{
    DECLARE_SERIAL(CUIOutlookBar)
public:
    CUIOutlookBar();
    ~CUIOutlookBar() override;

    // ---- Replaced operations of the docking pane ----
    // Whether the bar takes pBar as a page.
    BOOL AcceptsBar(const CUIBaseControlBar* pBar) const override;
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    void GetTabDropAreas(CRect& area1, CRect& area2) override;
    int ClassifyDropPoint(CPoint point, int sensitivity) override;
    // An outlook bar that may float goes with its last page; one that
    // cannot is only hidden.
    BOOL DestroysWhenEmpty() const { return CanFloat(); }
    // The bar's text becomes the active page's label (always in the
    // navigation-pane layout).
    BOOL IsCaptionFollowingActiveTab() const { return navigationPaneMode || IsCaptionFromTab(); }

    // ---- New operations, in slot order ----
    // An arrow of the outlook window was pressed; nothing here.
    virtual void OnScrollPage(BOOL down);
    // The bar as a docking pane with no gripper whose tab window is an
    // outlook window. With UIBAR_CAN_FLOAT in behaviour it docks at any side
    // of its owner frame; otherwise the frame's dock manager only lists it.
    virtual BOOL CreateOutlookBar(LPCSTR caption, CWnd* pParent, const CRect& rect, UINT id,
                                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT,
                                  DWORD behaviour = UIBAR_CAN_RESIZE, DWORD extra = 0);
    virtual BOOL CanAnimatePage(int index);
    virtual void OnPageAnimated(int index);

    // The name the other parts call.
    BOOL CanAcceptBar(const CUIBaseControlBar* pBar) const { return AcceptsBar(pBar); }

    // ---- Pages ----
    // A bar (usually an outlook pane) becomes the last page, labelled with
    // its window text.
    BOOL AddPage(CUIBaseControlBar* pBar, BOOL visible = TRUE, BOOL activate = TRUE, BOOL detachable = TRUE);
    CUIOutlookWnd* GetOutlookWnd() const;
    const std::vector<CUIOutlookBarPane*>& GetCustomPages() const { return customPages; }

    void SetNavigationPaneMode(BOOL on) { navigationPaneMode = on; }
    BOOL IsNavigationPaneMode() const { return navigationPaneMode; }
    // Font of the page labels; null: the toolkit's regular font. Not owned.
    void SetCaptionFont(HFONT font) { captionFont = font; }
    HFONT GetCaptionFont() const { return captionFont; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The key of the bar's value for a profile.
    CString StateKey(LPCSTR profileName, int index, UINT id) const;
    // Makes a custom page from a stored record; null when it cannot.
    CUIOutlookBarPane* CreateCustomPage(const OutlookCustomPage& record, LPCSTR profileName);

    // Fields after the tabbed pane's, in order.
    std::vector<CUIOutlookBarPane*> customPages;   // owned
    BOOL navigationPaneMode;
    HFONT captionFont;
};
