// CColorPopup: the popup menu that a colour push button or a colour menu
// button drops down; its body is a colour bar. Torn off (colour menu
// buttons only) it leaves a standalone colour bar with the button's command.
#pragma once

#include <windows.h>
#include "ui/extras/ColorBar.h"
#include "ui/frame/PopupMenu.h"

class CColorPopup : public CUIPopupMenu
{
    DECLARE_DYNAMIC(CColorPopup)
public:
    CColorPopup(const CArray<COLORREF, COLORREF>& colors, COLORREF selected, LPCSTR automaticLabel,
                LPCSTR moreColorsLabel, LPCSTR documentCaption, const CList<COLORREF, COLORREF>& documentColors,
                int columns, int rowsDockHorz, int columnsDockVert, COLORREF automaticColor, UINT commandId,
                CUIColorButton* ownerButton);
    ~CColorPopup() override;

    CUIPopupMenuBar* GetItemsBar() override { return &m_bar; }
    // A standalone copy of the bar for a colour menu button's command;
    // null for any other opener.
    CUIToolBar* CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name) override;

    CUIColorBar m_bar;
    BOOL m_bEnabledInCustomizeMode;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
