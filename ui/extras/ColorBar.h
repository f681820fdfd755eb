// CUIColorBar: a grid of colour cells with optional extra rows (an
// automatic entry on top, a document-colours section, a more-colours entry
// that opens a full colour dialog). It is the body of a colour popup, a
// toolbar of its own (torn off or created with Create) or a child control
// filling a dialog's rectangle (CreateControl). Its cells are CColorButton
// items that it lays out itself.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/extras/ColorBarLayout.h"
#include "ui/frame/PopupMenuBar.h"

class CArchive;
class CColorButton;
class CUIColorButton;
class CUIColorMenuButton;

class CUIColorBar : public CUIPopupMenuBar
{
    DECLARE_DYNCREATE(CUIColorBar)
public:
    // A standalone bar with no colours yet (Create fills them).
    CUIColorBar();
    // The body of a popup. Null labels are empty; an owner push button
    // decides which dialog the more-colours entry opens.
    CUIColorBar(const CArray<COLORREF, COLORREF>& colors, COLORREF selected, LPCSTR automaticLabel,
                LPCSTR moreColorsLabel, LPCSTR documentCaption, const CList<COLORREF, COLORREF>& documentColors,
                int columns, int rowsDockHorz, int columnsDockVert, COLORREF automaticColor, UINT commandId,
                CUIColorButton* ownerButton);
    // A torn-off copy of another bar: a standalone bar with its own command.
    CUIColorBar(const CUIColorBar& source, UINT commandId);
    ~CUIColorBar() override;

    // ---- Replaced operations ----
    void ArchiveState(CArchive& ar) override;
    BOOL PreprocessMessage(MSG* pMsg) override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    void PaintContent(CDC* pDC) override;
    CSize CalcButtonsSize(BOOL vertical) override;
    BOOL AllowsTextLabels() const override { return FALSE; }
    void LayoutButtons() override;
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    BOOL HandleMenuKey(UINT virtualKey) override;
    void ShowCommandPrompt(UINT commandId) override;

    // ---- New operations ----
    virtual BOOL Create(CWnd* parent, DWORD style, UINT id, CPalette* palette = nullptr, int columns = 0,
                        int rowsDockHorz = 0, int columnsDockVert = 0);
    virtual BOOL CreateControl(CWnd* parent, const CRect& rect, UINT id, int columns = -1, CPalette* palette = nullptr);
    // TRUE and the colour when the dialog ends with OK.
    virtual BOOL OpenColorDialog(COLORREF initial, COLORREF& chosen);
    // Removes every cell and makes them again; nothing without a window.
    virtual void Rebuild();

    // Entries of the palette (20 of the stock default palette without
    // one); 0 and an empty array for a palette without entries.
    static int FillColorsFromPalette(CPalette* palette, CArray<COLORREF, COLORREF>& colors);
    // Makes `palette` of the first hundred colours, for 8-bit displays.
    static void CreatePaletteOfColors(CPalette* palette, const CArray<COLORREF, COLORREF>& colors);
    void MarkSelectedColor(COLORREF color);
    void FitCellsToClient(BOOL square, BOOL centre);
    // Chooses a cell as a release over it or Enter does.
    BOOL ChooseCell(CColorButton* cell);

    // The cells as the layout sees them, in the bar's order.
    std::vector<ColorCellInfo> GetCellInfos() const;
    ColorBarMetrics GetMetrics() const;
    CSize GetColumnsAndRows(BOOL horizontal) const;
    BOOL AreDocumentsShown() const;
    CPalette* GetPalette();
    CUIColorButton* GetOwnerButton() const { return m_pOwnerButton; }
    CUIColorMenuButton* GetParentMenuButton() const;

    // Painted on the toolbar background (a bar of its own, or hosted on a
    // toolbar) rather than on the menu background inside a popup.
    BOOL m_useToolbarBackground;

    int m_nColumns;
    int m_nRowsDockHorz;
    int m_nColumnsDockVert;
    CArray<COLORREF, COLORREF> m_colors;
    CPalette m_palette;
    CSize m_cellSize;
    int m_nRowHeight;
    COLORREF m_colorSelected;
    COLORREF m_colorAutomatic;
    CString m_strAutomatic;
    CString m_strMoreColors;
    CString m_strDocColors;
    CList<COLORREF, COLORREF> m_docColors;
    UINT m_nCommandID;
    BOOL m_bStdColorDialog;
    BOOL m_bCommandEnabled;
    BOOL m_bStandalone;
    BOOL m_bDocColorsAlways;
    CUIColorButton* m_pOwnerButton;
    int m_nHorzOffset;
    int m_nVertOffset;
    BOOL m_bEnabledInCustomizeMode;
    int m_nVertMargin;
    int m_nHorzMargin;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    DECLARE_MESSAGE_MAP()

    CColorButton* CellAt(int index) const;
    void CopyDocColors(const CList<COLORREF, COLORREF>& source);
};

// Reads a stored colour array: a count (int) and that many DWORDs. A count
// below 0 or beyond what the archive holds raises the archive's exception
// and leaves `colors` as it was.
void LoadColorArray(CArchive& ar, CArray<COLORREF, COLORREF>& colors);
void StoreColorArray(CArchive& ar, const CArray<COLORREF, COLORREF>& colors);
