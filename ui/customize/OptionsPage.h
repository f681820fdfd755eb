// CUIOptionsPage: the customise sheet's "Options" page. Its check boxes
// switch toolkit-wide display options at once: ScreenTips and the shortcut
// keys in them, large toolbar icons, the base look's 2000 variant, and the
// personalised menus (recently used commands first, full menus after a
// delay, forgetting the usage record). The workspace stores them with the
// toolbar parameters.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "ui/looks/PropertyPage.h"

class CUIOptionsPage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUIOptionsPage)
public:
    // frameHasMenuBar: the personalised-menu options apply (the customised
    // frame has a toolkit menu bar).
    explicit CUIOptionsPage(BOOL frameHasMenuBar = FALSE);
    ~CUIOptionsPage() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnShowTooltips();
    void OnShowShortcutKeys();
    void OnRecentlyUsedFirst();
    void OnFullMenusAfterDelay();
    void OnLargeIcons();
    void OnLook2000();
    void OnResetUsageData();
    DECLARE_MESSAGE_MAP()
    // The customise sheet's option bits (0 without a sheet).
    UINT GetSheetOptions() const;
    // Hides and disables one control.
    void HideControl(UINT id);

    CButton m_visualizationsButton;
    CButton m_look2000Check;
    CButton m_largeIconsCheck;
    CButton m_recentlyUsedCheck;
    CButton m_resetUsageButton;
    CStatic m_personalizedLabel;
    CStatic m_personalizedLine;
    CButton m_fullMenusCheck;
    CButton m_shortcutKeysCheck;

    BOOL m_showTooltips;
    BOOL m_showShortcutKeys;
    BOOL m_recentlyUsedFirst;
    BOOL m_fullMenusAfterDelay;
    BOOL m_largeIcons;
    BOOL m_look2000;
    BOOL m_personalized;
};
