// CColorButton: one cell of a colour bar: a colour swatch, or one of the
// wide rows (the automatic entry with its colour box, the more-colours
// entry, the document section's caption), or the cell beside the
// more-colours entry that shows a selected colour no other cell holds.
#pragma once

#include <windows.h>
#include "ui/frame/ToolbarButton.h"

class CUIColorBar;

class CColorButton : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CColorButton)
public:
    CColorButton();
    CColorButton(COLORREF color, BOOL automatic, BOOL moreColors, LPCSTR text, BOOL label = FALSE,
                 BOOL document = FALSE);

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    // The tooltip text: the wide rows' labels, "Hex={RR,GG,BB}" for colour
    // cells; FALSE for none (a disabled cell).
    virtual BOOL ProvideMenuTooltip(CString& text) const;

    BOOL IsWide() const { return m_bAutomatic || m_bMoreColors || m_bLabel; }

    COLORREF m_color;
    BOOL m_bSelected;
    BOOL m_bAutomatic;
    BOOL m_bMoreColors;
    BOOL m_bLabel;
    BOOL m_bDocument;
    BOOL m_bCustomColorCell;
    CUIColorBar* m_pParentBar;
};

// "Hex={%02X,%02X,%02X}" of a colour cell.
CString ColorCellTooltip(COLORREF color);
