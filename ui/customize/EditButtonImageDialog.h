// CEditButtonImageDialog: a small pixel editor for one toolbar button image.
// The user paints the bitmap cell by cell (pencil, fill, line, rectangle,
// ellipse, colour picker), copies it to or pastes it from the clipboard, or
// clears it, with a 1:1 preview. The bitmap is edited in place: a caller
// that wants to keep the old image on Cancel passes a copy. It must not be
// selected into a device context while the dialog runs (the dialog selects
// it into its own).
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "ui/customize/ImageEditorPalette.h"
#include "ui/customize/PixelEditArea.h"
#include "ui/extras/ColorBar.h"
#include "ui/looks/UIDialog.h"

class CEditButtonImageDialog : public CUIDialog
{
    DECLARE_DYNAMIC(CEditButtonImageDialog)
public:
    // bitsPerPixel -1: the bitmap's own depth, which chooses the colour bar's
    // palette (16 colours at 8 bits or fewer).
    CEditButtonImageDialog(HBITMAP bitmap, CWnd* parent, int bitsPerPixel = -1);
    ~CEditButtonImageDialog() override;

    // DoModal: IDOK when the user confirmed (the bitmap holds the edit),
    // IDCANCEL otherwise (the bitmap may hold a partial edit), -1 when the
    // dialog could not be made. The toolkit's resources are the program's
    // own, so RunModal is DoModal.
    INT_PTR RunModal() { return DoModal(); }

    HBITMAP GetBitmap() const { return m_bitmap; }
    CSize GetImageSize() const { return CSize(m_imageWidth, m_imageHeight); }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    CUIPixelEditArea& GetPixelArea() { return m_pixelArea; }
    CUIImageEditorPalette& GetPalette() { return m_palette; }
    CUIColorBar& GetColorBar() { return m_colorBar; }
    // Dialog client coordinates.
    CRect GetPreviewImageRect() const { return m_previewImageRect; }

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTool(UINT id);
    afx_msg void OnUpdateTool(CCmdUI* pCmdUI);
    afx_msg void OnColorChosen();
    afx_msg void OnClear();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    // A child's rectangle in the dialog's client coordinates.
    CRect ChildRect(CWnd& child) const;
    void CreatePalette();
    void CreateColorBar();
    void PlacePreview();

    CStatic m_colorBarFrame;
    CStatic m_toolsFrame;
    CStatic m_previewFrame;
    CUIPixelEditArea m_pixelArea;
    HBITMAP m_bitmap;
    int m_imageWidth;
    int m_imageHeight;
    int m_bitsPerPixel;
    CUIImageEditorPalette m_palette;
    CUIColorBar m_colorBar;
    CRect m_previewFrameRect;
    CRect m_previewImageRect;
};
