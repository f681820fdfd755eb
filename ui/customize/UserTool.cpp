#include "ui/customize/UserTool.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(CUIUserTool, CObject, VERSIONABLE_SCHEMA | 1)

CUIUserTool::CUIUserTool() : m_commandId(0) {}

CUIUserTool::~CUIUserTool() {}

void CUIUserTool::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_label << m_command << m_arguments << m_initialDirectory << m_commandId;
    } else {
        ar >> m_label >> m_command >> m_arguments >> m_initialDirectory >> m_commandId;
    }
}

BOOL CUIUserTool::RunTool()
{
    // Starting the program comes with the customisation subsystem's tool;
    // until then no tool starts anything.
    return FALSE;
}
