#include "ui/extras/ColorPopup.h"

#include "ui/extras/ColorMenuButton.h"
#include "ui/frame/ToolBar.h"

IMPLEMENT_DYNAMIC(CColorPopup, CUIPopupMenu)

BEGIN_MESSAGE_MAP(CColorPopup, CUIPopupMenu)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The toolkit's popup-bar style: child, visible, top-aligned, bottom
// border, gripper, hidden in place.
const DWORD kPopupBarStyle = WS_CHILD | WS_VISIBLE | 0x402838;

}  // namespace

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
    if (CUIToolBar::IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return -1;
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    DWORD style = kPopupBarStyle | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (m_animated && !CUIToolBar::IsCustomizeMode())
        style &= ~WS_VISIBLE;
    if (!m_bar.Create(this, style, 1, nullptr, 0, 0, 0))
        return -1;
    m_bar.SetOwner(GetParent());
    if (!AnnounceToFrame(GetPopupFrame(), this))
        return -1;
    RecalcPlacement();
    return 0;
}

CUIToolBar* CColorPopup::CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name)
{
    CUIColorMenuButton* button = dynamic_cast<CUIColorMenuButton*>(GetParentButton());
    if (button == nullptr || frame == nullptr)
        return nullptr;
    CUIColorBar* bar = new CUIColorBar(m_bar, button->m_nID);
    if (!bar->CUIToolBar::CreateBar(frame, kPopupBarStyle, id))
    {
        delete bar;
        return nullptr;
    }
    bar->SetWindowText(name != nullptr ? name : "");
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    return bar;
}
