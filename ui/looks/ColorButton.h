// CUIColorButton: a toolkit push button that shows a colour swatch with a
// drop arrow and opens the toolkit's colour popup (CColorPopup) under itself
// to change it. The popup offers an optional automatic entry ("Default"),
// the palette cells, optional document colours and an optional
// more-colours entry that opens the toolkit's Colors dialog (or the
// system's colour dialog).
//
// A colour picked in the popup reaches the button through UpdateColor,
// which tells the parent with WM_COMMAND (button id, notification 0); the
// automatic entry picks -1, the button then showing the automatic colour.
// The button opens the popup on the left-button press (the popup takes the
// mouse, so a release over a cell picks it), on Space and on Down; a press
// on the button while its popup is open closes the popup.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/looks/Button.h"

class CColorPopup;

// The swatch and the arrow strip of a colour button's content rectangle.
// The strip is as wide as the glyph plus 8 at the right; with a label the
// swatch is a square as wide as the content is high and the label gets the
// room between it and the strip.
struct ColorButtonFaceRects
{
    CRect swatch;
    CRect label;  // empty without a label
    CRect arrow;
};
ColorButtonFaceRects ComputeColorButtonFaceRects(const CRect& content, int glyphWidth, BOOL withLabel);

class CUIColorButton : public CUIButton
{
    DECLARE_DYNCREATE(CUIColorButton)
public:
    CUIColorButton();
    ~CUIColorButton() override;

    // Stores the colour (-1: automatic) and repaints at once.
    void ApplyColor(COLORREF colour);
    COLORREF GetColor() const { return m_color; }
    // ApplyColor, then WM_COMMAND (id, 0) to the parent: what the colour
    // popup calls when the user picks.
    virtual void UpdateColor(COLORREF colour);
    // Opens the popup under the button, or closes it when it is open.
    virtual void OpenColorPopup();

    // The automatic entry: its label (null: none) and the colour it stands
    // for. The last argument is kept for callers written against the
    // toolkit's labels; a null label always means no entry.
    void ShowDefaultColorEntry(LPCSTR label, COLORREF colour, BOOL useDefaultLabel = TRUE);
    // The more-colours entry (null label: none). colorsDialog TRUE: it opens
    // the toolkit's Colors dialog, else the system colour dialog.
    void ShowMoreColorsEntry(LPCSTR label, BOOL colorsDialog = TRUE, BOOL useDefaultLabel = TRUE);
    // The document-colours section: caption (null: none) and colours.
    void SetDocumentColors(LPCSTR caption, const CList<COLORREF, COLORREF>& colors);
    // The palette cells; an empty array: the colour bar's default palette.
    void SetPaletteColors(const CArray<COLORREF, COLORREF>& colors);
    void SetColumnsNumber(int columns) { m_columns = columns; }

    COLORREF GetAutomaticColor() const { return m_colorAutomatic; }
    // The open popup, null when none is.
    CColorPopup* GetPopup() const { return m_pPopup; }
    // The popup's window is going away: forget it and take the focus back.
    void OnColorPopupDestroyed();
    // The logical palette used at 8 bits per pixel; null before the first
    // paint.
    CPalette* GetPalette() { return m_palette.m_hObject != nullptr ? &m_palette : nullptr; }

    // Handed to the popup as its customise-mode flag; its colour bar is
    // then marked as working in customise mode too.
    BOOL m_bEnabledInCustomizeMode;
    // The popup's colour bar takes the keyboard focus when it opens.
    BOOL m_bAutoSetFocus;
    // Columns of the popup's grid (-1: the popup's default).
    int m_columns;
    // "More..." opens the toolkit's Colors dialog when set, else the
    // system colour dialog; the colour bar reads it from its owner button.
    BOOL m_bColorsDialogOption;
    // Cleared by a colour bar that takes the mouse capture from the button.
    BOOL m_bPressedCapture;

    // ---- Painting (the push button's slots) ----
    CSize MeasureContent(BOOL calculateOnly = FALSE) override;
    void PaintBackground(CDC* dc, CRect rect) override;
    void PaintBorder(CDC* dc, CRect& rect, UINT itemState) override;
    void PaintFocusFrame(CDC* dc, CRect rect) override;
    void PaintContent(CDC* dc, const CRect& rect, UINT itemState) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // Closes an open popup through its window, whatever state the button
    // is in.
    void ClosePopup();
    // The palette from the system's 256 entries.
    void RebuildPalette();
    // Whether the current look draws through the system theme.
    static BOOL LookUsesSystemTheme();
    // The arrow strip's width: the menu glyph plus 8.
    static int ArrowStripWidth();

    COLORREF m_color;
    COLORREF m_colorAutomatic;
    CArray<COLORREF, COLORREF> m_colors;
    CList<COLORREF, COLORREF> m_docColors;
    CColorPopup* m_pPopup;
    HWND m_popupWindow;
    CString m_strMoreColors;
    CString m_strDocColors;
    CString m_strAutomatic;
    CPalette m_palette;
    BOOL m_destroying;
};
