// CColorsDialog: the full colour chooser (dialog 16961 "Colors") with a
// Standard page (hexagon palette, grey row) and a Custom page (hue/saturation
// field, luminance bar, six numbers) in an embedded sheet, the New/Current
// preview, and "&Select..." to pick a colour from anywhere on the screen.
// Below 8 bits per pixel it hands over to the system colour dialog.
#pragma once

#include <windows.h>
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "ui/extras/ColorPickerCtrl.h"
#include "ui/looks/Button.h"

class CPropertySheetCtrl;
class CColorPage1;
class CColorPage2;

class CColorsDialog : public CDialog
{
    DECLARE_DYNAMIC(CColorsDialog)
public:
    // hPalette: used, not owned; null: the dialog makes and owns one.
    explicit CColorsDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                           HPALETTE hPalette = nullptr);
    ~CColorsDialog() override;

    // Runs inside the toolkit's resource scope; IDOK: GetColor() is the choice.
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_colorNew; }
    void SetCurrentColor(COLORREF color) { m_colorCurrent = color; }

    void SetNewColor(COLORREF color);
    void SetPageColors(BYTE red, BYTE green, BYTE blue);
    void SetCustomColor(BYTE red, BYTE green, BYTE blue);
    CPalette* GetPalette() const { return m_pPalette; }
    BOOL IsPicking() const { return m_bPicking; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelect();
    afx_msg void OnDestroy();
    afx_msg void OnSysColorChange();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    // The system colour dialog in place of this one; its answer.
    INT_PTR RunSystemDialog();
    void MakePalette();
    // One pick: the private loop until Enter, Escape, a click or WM_QUIT.
    void PickLoop();
    void EndPicking();
    void CopyCurrentColor();

public:
    CUIButton m_btnSelect;
    CWnd m_wndPlaceholder;
    CColorPickerCtrl m_wndPreview;
    CPropertySheetCtrl* m_pSheet;
    CColorPage1* m_pPageStandard;
    CColorPage2* m_pPageCustom;
    COLORREF m_colorCurrent;
    COLORREF m_colorNew;
    CPalette* m_pPalette;
    BOOL m_bOwnPalette;
    BOOL m_bPicking;
    HCURSOR m_hPickCursor;

protected:
    HWND m_hCaptureWnd;
    COLORREF m_colorPickStart;
    BOOL m_bPickEnd;
};
