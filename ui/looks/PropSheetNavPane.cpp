/*
 * Passes a click on a pane button to the sheet as the button's index, or returns FALSE while no
 * sheet is set.
 */
#include "ui/looks/PropSheetNavPane.h"

#include "ui/looks/PropertySheet.h"

CUIPropSheetNavPane::~CUIPropSheetNavPane() = default;

BOOL CUIPropSheetNavPane::OnItemClicked(CUIToolbarButton* button)
{
    if (m_sheet == nullptr)
        return FALSE;
    return m_sheet->OnNavPaneButtonClicked(ButtonToIndex(button));
}
