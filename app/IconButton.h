// CIconButton: an owner-drawn flat push button showing an icon (and its
// window text, if any): no border until the mouse is over it, a raised frame
// while hovered, a sunken one while pressed. It can be a check button that
// stays pressed while checked, and carries an optional drop-down COwnerMenu.
#pragma once

#include <windows.h>

#include "app/OwnerMenu.h"
#include "framework/Controls.h"
#include "framework/Geometry.h"

// Idle-icon modes of LoadIcons and SetIcons.
#define ICONBUTTON_GREY_COPY (-2)
#define ICONBUTTON_DARK_COPY (-3)

// One pixel of the grey and darker copies; black stays black.
COLORREF IconGreyPixel(COLORREF color);
COLORREF IconDarkPixel(COLORREF color);
// A copy of an icon with every pixel passed through `convert`, same mask.
HICON CreateConvertedIcon(HICON icon, COLORREF (*convert)(COLORREF));
// Where the icon goes: centred without text, else at the left margin and
// vertically centred; moved by the pressed offset when asked.
CPoint IconButtonImageOrigin(const CRect& client, CSize icon, BOOL hasText, CSize margin, CSize pressedOffset,
                             BOOL movePressed);

class CIconButton : public CButton
{
    DECLARE_DYNAMIC(CIconButton)
public:
    CIconButton();
    ~CIconButton() override;

    DWORD LoadIcons(int hoverId, int width, int height, int idleIdOrMode, int idleWidth, int idleHeight);
    DWORD SetIconIds(int hoverId, int idleIdOrMode) { return LoadIcons(hoverId, 0, 0, idleIdOrMode, 0, 0); }
    // The button owns the icons given. Answers 1 when an icon's size cannot
    // be read (everything freed), else 0.
    DWORD SetIcons(HICON hover, HICON idleOrMode);
    void SetChecked(BOOL checked, BOOL redraw = TRUE);
    BOOL GetChecked() const { return m_checked; }

    BOOL IsHovering() const { return m_hovering; }
    BOOL IsCheckMode() const { return m_checkMode; }
    BOOL IsMenuOpen() const { return m_menuOpen; }
    HICON GetHoverIcon() const { return m_hoverIcon; }
    HICON GetIdleIcon() const { return m_idleIcon; }
    // The drop-down menu and the window its chosen command goes to.
    COwnerMenu& GetMenu() { return m_menu; }
    void SetMenuOwner(HWND owner) { m_menuOwner = owner; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    virtual void DrawBackground(CDC* dc, CRect& rect);
    virtual void DrawBorder(CDC* dc, CRect& rect);
    virtual void DrawIcon(CDC* dc, const CRect& client, CRect& textArea);
    virtual void DrawBitmap(CDC* dc, const CRect& client, CRect& textArea);
    virtual void DrawTitle(CDC* dc, CRect textArea);

protected:
    void PreSubclassWindow() override;
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL enable);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
    afx_msg LRESULT OnMenuChar(UINT key, UINT flags, CMenu* menu);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    void CancelHover();
    void FreeImages();
    void ResetColors();

    CSize m_margin;
    CSize m_pressedOffset;
    BOOL m_flat;
    BOOL m_hovering;
    BOOL m_pressed;
    BOOL m_focused;
    BOOL m_disabled;
    BOOL m_defaultButton;
    BOOL m_checkMode;
    BOOL m_drawBorder;
    BOOL m_focusRectWhenFlat;
    COLORREF m_activeBack, m_activeText;
    COLORREF m_idleBack, m_idleText;
    COLORREF m_focusBack, m_focusText;
    HWND m_menuOwner;
    BOOL m_menuOpen;
    COwnerMenu m_menu;
    HCURSOR m_cursor;
    HWND m_toolTip;
    BOOL m_alwaysTrack;
    BOOL m_checked;
    UINT m_templateType;
    DWORD m_toolTipStyle;
    char m_link[260];
    HICON m_hoverIcon;
    CSize m_hoverSize;
    HICON m_idleIcon;
    CSize m_idleSize;
    HBITMAP m_bitmap;
    HWND m_callbackWnd;
    UINT m_callbackMessage;
    LPARAM m_callbackValue;
};
