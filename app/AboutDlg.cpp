/*
 * Fills the About box: it joins the credits and licence notices into one text, shows that in an
 * edit control and gives the link button its address. OnInitDialog sets the order: the base class
 * first, then the text is built and sent to the controls through DoDataExchange, and last the
 * keyboard focus is moved. The text is a plain CString with Windows line ends, so another notice
 * needs only one more separator and append.
 */
#include "app/AboutDlg.h"

#include "app/ShellIntegration.h"
#include "res/shell_ids.h"

namespace {

// The edit control breaks a line only at the pair \r\n. The compiler joins the pieces as they
// stand, so a piece that ends in mid-sentence needs its trailing space, or two words run together.
const char kTiffNotice[] =
    "LibTIFF\r\n"
    "Copyright (c) 1988-1997 Sam Leffler\r\n"
    "Copyright (c) 1991-1997 Silicon Graphics, Inc.\r\n"
    "\r\n"
    "Permission to use, copy, modify, distribute, and sell this software and its documentation for any "
    "purpose is hereby granted without fee, provided that (i) the above copyright notices and this permission "
    "notice appear in all copies of the software and related documentation, and (ii) the names of Sam Leffler "
    "and Silicon Graphics may not be used in any advertising or publicity relating to the software without the "
    "specific, prior written permission of Sam Leffler and Silicon Graphics.\r\n"
    "\r\n"
    "THE SOFTWARE IS PROVIDED \"AS-IS\" AND WITHOUT WARRANTY OF ANY KIND, EXPRESS, IMPLIED OR OTHERWISE, "
    "INCLUDING WITHOUT LIMITATION, ANY WARRANTY OF MERCHANTABILITY OR FITNESS FOR A PARTICULAR PURPOSE.\r\n"
    "\r\n"
    "IN NO EVENT SHALL SAM LEFFLER OR SILICON GRAPHICS BE LIABLE FOR ANY SPECIAL, INCIDENTAL, INDIRECT OR "
    "CONSEQUENTIAL DAMAGES OF ANY KIND, OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, "
    "WHETHER OR NOT ADVISED OF THE POSSIBILITY OF DAMAGE, AND ON ANY THEORY OF LIABILITY, ARISING OUT OF OR IN "
    "CONNECTION WITH THE USE OR PERFORMANCE OF THIS SOFTWARE.";

} // namespace

CAboutBoxDlg::CAboutBoxDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent)
{
}

CString CAboutBoxDlg::BuildCredits()
{
    CString credits;
    credits += "Programming:\r\nThe Orvane team";
    credits += "\r\n\r\n";
    credits += "Design:\r\nThe Orvane team";
    credits += "\r\n\r\n";
    credits += "Orvane reads and writes pictures with its own image library, built on libjpeg, libpng, "
               "zlib, LibTIFF and OpenJPEG, and draws smooth shapes with Anti-Grain Geometry.";
    credits += "\r\n\r\n";
    credits += "This software is based in part on the work of the Independent JPEG Group.";
    credits += "\r\n\r\n";
    credits += "OpenJPEG: Copyright (c) 2002-2011, Communications and Remote Sensing Laboratory, "
               "Universite catholique de Louvain (UCL), Belgium, and the OpenJPEG contributors. "
               "All rights reserved.";
    credits += "\r\n\r\n";
    credits += "Anti-Grain Geometry: Copyright (C) 2002-2005 Maxim Shemanarev (http://www.antigrain.com).";
    credits += "\r\n\r\n";
    credits += kTiffNotice;
    return credits;
}

BOOL CAboutBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must come before UpdateData(FALSE), which copies the member into the edit control; the other
    // way round, the box would show the still empty member.
    m_credits = BuildCredits();
    UpdateData(FALSE);
    m_link.url = ShellString(IDS_SHELL_SITE_URL, ORVANE_SITE_URL);
    // The link is the first tab stop; focused, Enter would open the web site
    // instead of closing the box.
    if (CWnd* ok = GetDlgItem(IDOK))
        SendMessage(WM_NEXTDLGCTL, (WPARAM)ok->GetSafeHwnd(), TRUE);
    // FALSE tells the dialog manager that the focus is already placed. TRUE would make it focus
    // the first tab stop, the link, and undo the step above.
    return FALSE;
}

void CAboutBoxDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1041, m_link);
    DDX_Text(pDX, IDC_ABOUT_CREDITS, m_credits);
}
