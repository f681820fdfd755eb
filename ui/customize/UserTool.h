// CUIUserTool: one user-defined external tool, bound to a command id of the
// user-tools range: a label (its menu text), a command (a program or a
// document), arguments and an initial directory, and the small icon the
// shell gives the command. The tools manager owns the tools and archives
// them in its "Tools" value.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"

class CDC;

class CUIUserTool : public CObject
{
    DECLARE_SERIAL(CUIUserTool)
public:
    CUIUserTool();
    // Frees the icon.
    ~CUIUserTool() override;
    CUIUserTool(const CUIUserTool&) = delete;
    CUIUserTool& operator=(const CUIUserTool&) = delete;

    // Label, command, arguments, initial directory, command id (32-bit).
    // Loading sets the command through SetCommand, so the icon follows it.
    void Serialize(CArchive& ar) override;
    // Opens the command with the arguments in the initial directory; TRUE
    // when it started. An empty command starts nothing.
    virtual BOOL RunTool();
    // The shell's small icon of the command (a bare program name is looked
    // up on the search path first), or the default tool icon.
    virtual HICON LoadToolIcon();
    // The process-wide default tool icon (icon resource 16931 at the menu
    // image size), loaded once and never destroyed.
    virtual HICON DefaultToolIcon();
    // Destroys the tool's icon unless it is the shared default.
    virtual void FreeToolIcon();

    // A new text replaces the command and derives the icon again; the same
    // text keeps the icon.
    void SetCommand(LPCSTR command);
    const CString& GetCommand() const { return m_command; }
    HICON GetIcon() const { return m_icon; }

    // Draws the icon centred on a menu-image-sized box at the rectangle's
    // top-left corner (never left of or above it).
    void PaintIcon(CDC* dc, const CRect& rect);
    // Puts the icon, on the button face, on the clipboard as a bitmap of
    // the menu image size; a failure is shown to the user. TRUE on success.
    BOOL PutIconOnClipboard();

    UINT GetCommandId() const { return m_commandId; }
    void SetCommandId(UINT id) { m_commandId = id; }

    CString m_label;
    CString m_arguments;
    CString m_initialDirectory;
    // Written directly, the icon stays as it was: SetCommand follows it.
    CString m_command;

protected:
    UINT m_commandId;
    HICON m_icon;
};
