// CUIColorButton: a push button that shows a colour and opens a colour
// popup when clicked: an optional automatic ("Default") entry, a palette of
// cells in a given number of columns, and an optional entry that opens the
// system's colour dialog. After the user picked, the button takes the
// colour (-1 for the automatic entry, whatever colour that entry was given)
// and tells its parent with WM_COMMAND BN_CLICKED and its id; a click that
// picks nothing tells nobody.
//
// This is the toolkit's colour button as far as the editor uses it: the
// popup is a menu of colour cells, not the toolkit's own palette window.
#pragma once

#include "framework/String.h"
#include "framework/Wnd.h"

class CUIColorButton : public CWnd
{
    DECLARE_DYNAMIC(CUIColorButton)
public:
    CUIColorButton();
    ~CUIColorButton() override;

    // label null with useLibraryLabel: the toolkit's own label ("Automatic").
    void ShowDefaultColorEntry(LPCSTR label, COLORREF colour, BOOL useLibraryLabel = TRUE);
    // label null with useLibraryLabel: "More Colors...".
    void ShowMoreColorsEntry(LPCSTR label, BOOL enable = TRUE, BOOL useLibraryLabel = TRUE);
    // Shows the colour (-1: none) and repaints at once.
    void ApplyColor(COLORREF colour);
    COLORREF GetColor() const { return m_color; }

    // Makes the popup and returns the picked colour's source: the command
    // of the entry chosen. Tests may replace the popup by overriding it.
    enum { PickNothing = 0, PickDefault = 1, PickMore = 2, PickFirstCell = 16 };
    virtual UINT TrackPopup();

    // The palette's cells, and how many go in a row (-1: automatic, 8).
    static int PaletteSize();
    static COLORREF PaletteColor(int index);
    int m_columns;

    // Labels and state of the popup's entries.
    CString m_defaultLabel;
    COLORREF m_defaultColor;
    BOOL m_showDefault;
    CString m_moreLabel;
    BOOL m_showMore;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

    // Applies a popup's result; TRUE when a colour was picked.
    BOOL ApplyPick(UINT pick);

private:
    COLORREF m_color;
    BOOL m_notifying;
};
