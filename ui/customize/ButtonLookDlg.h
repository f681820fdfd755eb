// CUIButtonLookDlg: the Button Appearance dialog, where the user picks an
// item's image and text. Until the customisation pages exist it shows
// nothing and answers IDCANCEL; the bars rely only on its answer and on the
// image and text flags it leaves on the item.
#pragma once

#include <windows.h>

class CWnd;
class CUIToolbarButton;
class CUIImageStrip;

class CUIButtonLookDlg
{
public:
    // item: the item edited in place; userImages: the user-image collection
    // (may be null); parent: the bar asking; startImage: the image first
    // selected; menuStyle: the item belongs to a menu-images bar.
    CUIButtonLookDlg(CUIToolbarButton* item, CUIImageStrip* userImages, CWnd* parent, int startImage = 0,
                     BOOL menuStyle = FALSE);
    virtual ~CUIButtonLookDlg() = default;
    CUIButtonLookDlg(const CUIButtonLookDlg&) = delete;
    CUIButtonLookDlg& operator=(const CUIButtonLookDlg&) = delete;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();

    CUIToolbarButton* GetItem() const { return m_item; }
    CUIImageStrip* GetUserImages() const { return m_userImages; }
    CWnd* GetParentWnd() const { return m_parent; }
    int GetStartImage() const { return m_startImage; }
    BOOL IsMenuStyle() const { return m_menuStyle; }

    // Answers DoModal in place of the dialog while set (tests stand in for
    // the user here, and may edit the item as the dialog would).
    typedef INT_PTR (*Responder)(CUIButtonLookDlg& dialog);
    static Responder s_responder;

private:
    CUIToolbarButton* m_item;
    CUIImageStrip* m_userImages;
    CWnd* m_parent;
    int m_startImage;
    BOOL m_menuStyle;
};
