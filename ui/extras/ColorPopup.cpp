/*
 * Shows a colour bar as the body of a popup menu. The constructor passes the colours, labels and
 * command on to the embedded bar, and creating the window then creates that bar and settles the
 * popup around it. Tearing off builds a separate bar from the embedded one.
 */
#include "ui/extras/ColorPopup.h"

#include "ui/extras/ColorMenuButton.h"
#include "ui/extras/DropDownBody.h"
#include "ui/frame/ToolBar.h"

IMPLEMENT_DYNAMIC(CColorPopup, CUIPopupMenu)

BEGIN_MESSAGE_MAP(CColorPopup, CUIPopupMenu)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CColorPopup::CColorPopup(const CArray<COLORREF, COLORREF>& colors, COLORREF selected, LPCSTR automaticLabel,
                         LPCSTR moreColorsLabel, LPCSTR documentCaption,
                         const CList<COLORREF, COLORREF>& documentColors, int columns, int rowsDockHorz,
                         int columnsDockVert, COLORREF automaticColor, UINT commandId, CUIColorButton* ownerButton)
    : m_bar(colors, selected, automaticLabel, moreColorsLabel, documentCaption, documentColors, columns, rowsDockHorz,
            columnsDockVert, automaticColor, commandId, ownerButton),
      m_bEnabledInCustomizeMode(FALSE)
{
}

CColorPopup::~CColorPopup() = default;

int CColorPopup::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes the window's creation fail, so in customize mode no popup appears unless
    // m_bEnabledInCustomizeMode was set beforehand.
    if (CUIToolBar::IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return -1;
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_bar.Create(this, PopupBodyBarStyle(m_animated), 1, nullptr, 0, 0, 0))
        return -1;
    return SettlePopupBody(this, &m_bar) ? 0 : -1;
}

CUIToolBar* CColorPopup::CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name)
{
    // The cast also gives null when there is no parent button.
    CUIColorMenuButton* button = dynamic_cast<CUIColorMenuButton*>(GetParentButton());
    if (button == nullptr || frame == nullptr)
        return nullptr;
    CUIColorBar* bar = new CUIColorBar(m_bar, button->m_nID);
    // A bar that could not be set up is deleted here; otherwise the caller receives it.
    if (!CreateTornOffBody(bar, frame, id, name))
    {
        delete bar;
        return nullptr;
    }
    return bar;
}
