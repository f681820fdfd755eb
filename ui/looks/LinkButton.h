// CUIURLLinkButton: a borderless hyperlink button. It draws its caption
// underlined over the parent's background, in the hot colour while the mouse
// is over it, shows the hand cursor, and opens prefix + URL (or prefix +
// caption when the URL is empty) through the shell when clicked or when
// Enter is released on it.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "ui/looks/Button.h"

class CUIURLLinkButton : public CUIButton
{
    DECLARE_DYNCREATE(CUIURLLinkButton)
public:
    // The shell's open call (ShellExecuteA's signature).
    typedef HINSTANCE(WINAPI* LinkOpener)(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                          LPCSTR directory, INT showCommand);

    CUIURLLinkButton();
    CUIURLLinkButton(const CUIURLLinkButton&) = delete;
    CUIURLLinkButton& operator=(const CUIURLLinkButton&) = delete;

    // Fits the window to its caption, 3 pixels around it (with an image: the
    // button's own measuring); with a centring flag the window keeps its
    // centre on that axis. The new size.
    virtual CSize SizeToContent(BOOL verticalCenter = FALSE, BOOL horizontalCenter = FALSE);

    // prefix + (URL, or the caption when the URL is empty).
    CString GetLink() const;
    // Opens the link, shown normally, under a wait cursor.
    void OpenLink();

    // Replaces how links are opened (null: the shell); the previous opener.
    static LinkOpener SetLinkOpener(LinkOpener opener);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PaintContent(CDC* dc, const CRect& rect, UINT itemState) override;
    void PaintFocusFrame(CDC* dc, CRect rect) override;
    HFONT ChooseFontForDC(CDC* dc) override;

    CString url;
    CString urlPrefix;

protected:
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

    static LinkOpener s_opener;
};
