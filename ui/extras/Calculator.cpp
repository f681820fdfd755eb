#include "ui/extras/Calculator.h"

IMPLEMENT_DYNCREATE(CUICalculator, CUIPopupMenuBar)

CUICalculator::CUICalculator() : m_displayText("0") {}
