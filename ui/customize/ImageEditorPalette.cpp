/*
 * Builds a small toolbar of drawing tools inside a dialog and keeps its buttons in step with that
 * dialog's command handlers. A refresh walks the buttons and sends each command id to the target
 * through a CCmdUI adapter, which writes the handler's answer back as style bits. The adapter
 * finds its button by m_nIndex, so the index has to be set before each DoUpdate.
 */
#include "ui/customize/ImageEditorPalette.h"

#include "res/customize_image_ids.h"

IMPLEMENT_DYNAMIC(CUIImageEditorPalette, CUIToolBar)

namespace {

// Lets the dialog's update handlers press and enable the palette's buttons.
class CPaletteCmdUI : public CCmdUI
{
public:
    explicit CPaletteCmdUI(CUIToolBar* bar) : m_bar(bar) {}

    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        const UINT style = m_bar->GetButtonStyle((int)m_nIndex);
        // Changes just the disabled bit, so a pressed tool stays pressed while it is greyed.
        SetStyle(on ? (style & ~(UINT)UITB_DISABLED) : (style | UITB_DISABLED));
    }
    void SetCheck(int check) override
    {
        const UINT style = m_bar->GetButtonStyle((int)m_nIndex);
        SetStyle(check != 0 ? (style | UITB_CHECKED) : (style & ~(UINT)UITB_CHECKED));
    }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCSTR) override {}

private:
    void SetStyle(UINT style)
    {
        // Refreshes repeat whenever the dialog is idle, so an unchanged style is not written
        // again.
        if (style != m_bar->GetButtonStyle((int)m_nIndex))
            m_bar->SetButtonStyle((int)m_nIndex, style);
    }
    CUIToolBar* m_bar;
};

} // namespace

CUIImageEditorPalette::CUIImageEditorPalette() {}

CUIImageEditorPalette::~CUIImageEditorPalette() {}

BOOL CUIImageEditorPalette::CreatePalette(CWnd* dialog, const CRect& frame)
{
    if (!CreateBarEx(dialog, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                     CRect(10, 5, 10, 5),
                     0xE800))
        return FALSE;
    if (!LoadFromResourceById(IDR_UI_IMAGE_TOOLS, 0, 0, TRUE))
        return FALSE;
    SetBarStyle(GetBarStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
    SetOwner(dialog);
    SetCommandsToFrame(FALSE);
    // Three tools a row: the column width already counts large icons and
    // the look's extra button size.
    WrapButtons(GetButtonColumnWidth() * 3);
    CRect place = frame;
    place.DeflateRect(2, 2);
    MoveWindow(&place);
    RecalcSize();
    return TRUE;
}

void CUIImageEditorPalette::RefreshToolStates(CCmdTarget* target)
{
    CPaletteCmdUI state(this);
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetButtonCount();
    for (int i = 0; i < GetButtonCount(); i++)
    {
        CUIToolbarButton* item = GetButton(i);
        // Separators and items without a command have no handler to ask.
        if (item == nullptr || item->IsSeparator() || item->m_nID == 0)
            continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = item->m_nID;
        // FALSE: a button whose command has no handler keeps its state instead of being disabled.
        state.DoUpdate(target, FALSE);
    }
}
