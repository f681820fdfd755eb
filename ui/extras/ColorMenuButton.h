// CUIColorMenuButton: a toolbar or menu item that shows a strip of its
// colour under its image and drops down a colour popup. A choice sets the
// colour, spreads it to the buttons and colour bars of the same command and
// runs the command. Frames add document colours to the popup by answering
// "UITOOLBAR__GETDOCUMENTCOLORS" (wParam: the command, lParam: the address
// of a CList<COLORREF, COLORREF> to append to).
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/frame/MenuButton.h"

class CArchive;

class CUIColorMenuButton : public CUIToolbarMenuButton
{
    DECLARE_SERIAL(CUIColorMenuButton)
public:
    CUIColorMenuButton();
    CUIColorMenuButton(UINT commandId, LPCSTR text, CPalette* palette = nullptr);
    ~CUIColorMenuButton() override;

    // ---- Replaced operations ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected) override;
    CUIPopupMenu* NewPopupMenu() override;
    BOOL AllowsEmptyPopup() const override { return TRUE; }

    // ---- New operations ----
    // Stores and repaints; with notify, the twins of the same command on
    // every toolbar and the colour bars of that command follow.
    virtual void SetColor(COLORREF color, BOOL notify = TRUE);
    // TRUE and the colour when the dialog ends with OK.
    virtual BOOL OpenColorDialog(COLORREF initial, COLORREF& chosen);

    COLORREF GetColor() const { return m_color; }
    void EnableAutomaticButton(LPCSTR label, COLORREF automaticColor, BOOL enable = TRUE);
    void EnableMoreColorsButton(LPCSTR label = nullptr, BOOL enable = TRUE);
    void EnableDocumentColors(LPCSTR caption, BOOL enable = TRUE);
    void SetColumnsNumber(int columns) { m_nColumns = columns; }

    // Registered on first use.
    static UINT GetDocumentColorsMessage();
    // Fills `out` with the document colours the button's frame answers; FALSE
    // (nothing sent) without a toolbar parent or with the section off.
    BOOL RequestDocumentColors(CList<COLORREF, COLORREF>& out) const;

    COLORREF m_color;
    COLORREF m_colorAutomatic;
    CArray<COLORREF, COLORREF> m_colors;
    CPalette m_palette;
    int m_nColumns;
    int m_nColumnsDockVert;
    int m_nRowsDockHorz;
    BOOL m_bAutomaticButton;
    BOOL m_bMoreColorsButton;
    BOOL m_bDocColors;
    CString m_strAutomatic;
    CString m_strMoreColors;
    CString m_strDocColors;
    BOOL m_bStdColorDialog;
};

// The strip under the image on a toolbar: the rules of placement for a
// button rectangle `r` (already reduced by the look's extra size) and an
// image of `imageSize`.
struct ColorStripInput
{
    CRect button;
    CSize imageSize;
    int menuImageMargin = 0;
    int menuGlyphWidth = 0;
    BOOL inMenu = FALSE;
    BOOL largeIcons = FALSE;
    BOOL dropDownArrow = FALSE;
    BOOL horizontalBar = TRUE;
    BOOL pushedInBaseLook = FALSE;
};
CRect ColorMenuButtonStrip(const ColorStripInput& in);
