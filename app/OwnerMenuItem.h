// OwnerMenuItem: the record behind one owner-drawn item of a COwnerMenu. The
// text is kept as UTF-16 and converted with the ANSI code page both ways.
#pragma once

#include <windows.h>
#include <string>

#include "framework/String.h"

class OwnerMenuItem
{
public:
    OwnerMenuItem() = default;

    void SetText(LPCSTR text);
    CString GetText() const;
    const std::u16string& GetWideText() const { return m_text; }

    std::u16string m_text;
    int m_sharedImage = -1;
    UINT m_flags = 0;
    UINT_PTR m_id = 0;
    BOOL m_mark = FALSE;
};
