/*
 * Holds what is needed to start one external program and keeps an icon that matches its command.
 * Changes made through SetCommand, including those from loading an archive, replace the icon;
 * RunTool passes the stored texts to the shell. The icon is either owned by the tool or the
 * default shared by all tools, and FreeToolIcon tells the two apart by comparing handles.
 */
#include "ui/customize/UserTool.h"

#include <algorithm>
#include <shellapi.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Gdi.h"
#include "res/customize_tools_ids.h"
#include "res/frame_ids.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"

IMPLEMENT_SERIAL(CUIUserTool, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

HICON s_defaultIcon = nullptr;

HWND ThreadMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

} // namespace

CUIUserTool::CUIUserTool() : m_commandId(0), m_icon(nullptr) {}

CUIUserTool::~CUIUserTool()
{
    // In a destructor this virtual call runs this class's version, so an override in a derived
    // class is not reached.
    FreeToolIcon();
}

void CUIUserTool::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_label << m_command << m_arguments << m_initialDirectory << m_commandId;
    } else {
        CString command;
        // The fields must be read in the order they were written. The command goes into a local
        // first: read straight into m_command, it would look unchanged to SetCommand and the icon
        // would not be derived.
        ar >> m_label >> command >> m_arguments >> m_initialDirectory >> m_commandId;
        SetCommand(command);
    }
}

BOOL CUIUserTool::RunTool()
{
    if (m_command.IsEmpty())
        return FALSE;
    HINSTANCE result = ::ShellExecuteA(ThreadMainWindow(), nullptr, m_command, m_arguments, m_initialDirectory,
                                       SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32; a result of 2, file not found, therefore
    // gives FALSE.
    return (INT_PTR)result > 32;
}

void CUIUserTool::SetCommand(LPCSTR command)
{
    if (command == nullptr)
        command = "";
    if (m_command == command)
        return;
    // The text is set first because LoadToolIcon reads m_command, and the old icon is freed before
    // its handle is overwritten.
    m_command = command;
    FreeToolIcon();
    m_icon = LoadToolIcon();
}

HICON CUIUserTool::LoadToolIcon()
{
    CString path = m_command;
    // A name such as "notepad.exe" has no separator and is searched for, while "C:\tools\a.exe" is
    // used as it stands. No default extension is passed, so a plain "notepad" does not find
    // notepad.exe.
    if (path.FindOneOf("\\/:") < 0) {
        char found[MAX_PATH] = {};
        if (::SearchPathA(nullptr, m_command, nullptr, MAX_PATH, found, nullptr) == 0)
            return DefaultToolIcon();
        path = found;
    }
    SHFILEINFOA info = {};
    if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE) == 0 ||
        info.hIcon == nullptr)
        return DefaultToolIcon();
    return info.hIcon;
}

HICON CUIUserTool::DefaultToolIcon()
{
    if (s_defaultIcon == nullptr) {
        const CSize size = CUIToolBar::GetMenuImageSize();
        // LR_SHARED leaves the icon to the system, so it must not be destroyed. A failed load
        // leaves null and is tried again next time.
        s_defaultIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_UI_USER_TOOL), IMAGE_ICON,
                                            size.cx, size.cy, LR_SHARED);
    }
    return s_defaultIcon;
}

void CUIUserTool::FreeToolIcon()
{
    if (m_icon != nullptr && m_icon != s_defaultIcon)
        ::DestroyIcon(m_icon);
    m_icon = nullptr;
}

void CUIUserTool::PaintIcon(CDC* dc, const CRect& rect)
{
    if (dc == nullptr || m_icon == nullptr)
        return;
    const CSize image = CUIToolBar::GetMenuImageSize();
    // A rectangle 22 wide with a 16 wide image gives an offset of 3; one 10 wide would give -3 and
    // is held at 0.
    const int x = rect.left + std::max(0, (rect.Width() - image.cx) / 2);
    const int y = rect.top + std::max(0, (rect.Height() - image.cy) / 2);
    ::DrawIconEx(dc->GetSafeHdc(), x, y, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL CUIUserTool::PutIconOnClipboard()
{
    try {
        const CSize size = CUIToolBar::GetMenuImageSize();
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
        HDC memory = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        BOOL ok = bitmap != nullptr && memory != nullptr;
        if (ok) {
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            RECT whole = {0, 0, size.cx, size.cy};
            ::FillRect(memory, &whole, (HBRUSH)GetGlobalData().brushButtonFace.GetSafeHandle());
            CDC wrapper;
            wrapper.Attach(memory);
            PaintIcon(&wrapper, CRect(whole));
            // Detaching keeps the wrapper's destructor from deleting the DC, which is still needed
            // to select the old bitmap back and is deleted below.
            wrapper.Detach();
            ::SelectObject(memory, old);
        }
        if (memory != nullptr)
            ::DeleteDC(memory);
        return HandBitmapToClipboard(bitmap, ok);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_UI_TOOLBAR_INTERNAL_ERROR);
        return FALSE;
    }
}
