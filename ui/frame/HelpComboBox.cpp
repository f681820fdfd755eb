/*
 * Adds a prompt text to a toolbar combo item, carries it through storing and copying, and lets a
 * hidden item measure as nothing along the bar.
 */
#include "ui/frame/HelpComboBox.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(CHelpComboBoxButton, CUIToolbarComboBoxButton, VERSIONABLE_SCHEMA | 1)

CHelpComboBoxButton::CHelpComboBoxButton() : CUIToolbarComboBoxButton(0, -1, CBS_DROPDOWN, 0) {}

CHelpComboBoxButton::CHelpComboBoxButton(UINT commandId, int image, DWORD comboStyle, int width, LPCSTR prompt)
    : CUIToolbarComboBoxButton(commandId, image, comboStyle, width), m_prompt(prompt != nullptr ? prompt : "")
{
}

CHelpComboBoxButton::~CHelpComboBoxButton() {}

void CHelpComboBoxButton::ArchiveState(CArchive& ar)
{
    // The base part goes first in both directions, since loading must read in the order of
    // storing.
    CUIToolbarComboBoxButton::ArchiveState(ar);
    if (ar.IsLoading())
        ar >> m_prompt;
    else
        ar << m_prompt;
}

void CHelpComboBoxButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarComboBoxButton::AssignFrom(source);
    // A source of another type leaves the present prompt alone.
    if (const CHelpComboBoxButton* other = dynamic_cast<const CHelpComboBoxButton*>(&source))
        m_prompt = other->m_prompt;
}

CSize CHelpComboBoxButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    CSize size = CUIToolbarComboBoxButton::MeasureSize(dc, defaultSize, horizontal);
    // Only the length along the bar goes: 150 x 22 becomes 0 x 22 when horizontal.
    if (m_hidden)
        (horizontal ? size.cx : size.cy) = 0;
    return size;
}
