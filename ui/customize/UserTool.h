// CUIUserTool: one user-defined external tool, bound to a command id of the
// user-tools range. Only what the tools manager and the bars need so far:
// the label, the command id, the archive and a run operation that the
// customisation subsystem fills in (starting the program).
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"

class CUIUserTool : public CObject
{
    DECLARE_SERIAL(CUIUserTool)
public:
    CUIUserTool();
    ~CUIUserTool() override;

    // Label, command, arguments, initial directory, command id (32-bit).
    void Serialize(CArchive& ar) override;
    // TRUE when the tool started.
    virtual BOOL RunTool();

    UINT GetCommandId() const { return m_commandId; }
    void SetCommandId(UINT id) { m_commandId = id; }

    CString m_label;
    CString m_arguments;
    CString m_initialDirectory;
    CString m_command;

private:
    UINT m_commandId;
};
