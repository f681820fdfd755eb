// CUIButtonLookDlg: the Button Appearance dialog for one toolbar item or
// menu item: image only, text only or both; the command's default image or
// one of the user images (drawn new or edited in the button-image editor);
// and the item's text. It edits the item in place when it ends with OK; on
// any other answer the item is as it was.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/customize/ButtonImageGrid.h"
#include "ui/looks/UIDialog.h"

class CWnd;
class CUIToolbarButton;
class CUIImageStrip;
class CUIUserTool;

class CUIButtonLookDlg : public CUIDialog
{
    DECLARE_DYNAMIC(CUIButtonLookDlg)
public:
    // item: the item edited in place; userImages: the user-image strip (may
    // be null); parent: the bar asking; firstImage: the first strip image
    // offered; menuStyle: the item is a menu item, whose image is switched
    // per command in the command image map.
    CUIButtonLookDlg(CUIToolbarButton* item, CUIImageStrip* userImages, CWnd* parent, int firstImage = 0,
                     BOOL menuStyle = FALSE);
    ~CUIButtonLookDlg() override;
    CUIButtonLookDlg(const CUIButtonLookDlg&) = delete;
    CUIButtonLookDlg& operator=(const CUIButtonLookDlg&) = delete;

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;

    CUIToolbarButton* GetItem() const { return m_item; }
    CUIImageStrip* GetUserImages() const { return m_userImages; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }
    int GetStartImage() const { return m_firstImage; }
    BOOL IsMenuStyle() const { return m_menuMode; }
    CUIButtonImageGrid& GetGrid() { return m_grid; }

    // Answers DoModal in place of the dialog while set (tests stand in for
    // the user here, and may edit the item as the dialog would).
    typedef INT_PTR (*Responder)(CUIButtonLookDlg& dialog);
    static Responder s_responder;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The grid offers the strip's images from the first offered one on.
    void RebuildGrid();
    void DeleteGridButtons();
    // Enables the controls for the current choices.
    void UpdateEnabling();
    // The command's image in the bars' table of default images, or -1.
    int DefaultImage() const;
    BOOL IsItemLocked() const;
    BOOL MustShowText() const;
    // Runs the button-image editor on a bitmap of one image; TRUE on OK.
    BOOL EditImage(HBITMAP bitmap);
    void PaintPreview(CDC* dc);

    afx_msg void OnImageOnly();
    afx_msg void OnTextOnly();
    afx_msg void OnImageAndText();
    afx_msg void OnDefaultImage();
    afx_msg void OnUserImage();
    afx_msg void OnGridSelect();
    afx_msg void OnNewImage();
    afx_msg void OnEditImage();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    // Fields, in order.
    CButton m_defaultRadio;
    CButton m_userRadio;
    CStatic m_preview;
    CEdit m_textEdit;
    CButton m_newButton;
    CUIButtonImageGrid m_grid;
    CButton m_editButton;
    CString m_text;
    CString m_description;
    CUIToolbarButton* m_item;
    CUIImageStrip* m_userImages;
    int m_firstImage;
    CObList m_gridButtons;  // owned CUIToolbarButton objects
    int m_image;
    BOOL m_showImage;
    BOOL m_showText;
    BOOL m_menuMode;
    BOOL m_useUserImage;
    CRect m_previewRect;
    CString m_suffix;
    CUIUserTool* m_userTool;
};
