#include "ui/customize/ButtonLookDlg.h"

CUIButtonLookDlg::Responder CUIButtonLookDlg::s_responder = nullptr;

CUIButtonLookDlg::CUIButtonLookDlg(CUIToolbarButton* item, CUIImageStrip* userImages, CWnd* parent, int startImage,
                                   BOOL menuStyle)
    : m_item(item), m_userImages(userImages), m_parent(parent), m_startImage(startImage), m_menuStyle(menuStyle)
{
}

INT_PTR CUIButtonLookDlg::DoModal()
{
    if (s_responder)
        return s_responder(*this);
    return IDCANCEL;
}
