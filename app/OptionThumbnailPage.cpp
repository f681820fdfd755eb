/*
 * Carries six check box values between the stored settings and the dialog. OnInitDialog fills the
 * members from the settings before the base class call, whose data exchange puts them into the
 * boxes. OnOK runs the exchange the other way and writes all six values back as one record.
 */
#include "app/OptionThumbnailPage.h"

#include "app/EnvManager.h"
#include "app/OptionSettings.h"
#include "app/ViewerApp.h"
#include "res/options_ids.h"

IMPLEMENT_DYNCREATE(COptionThumbnailPage, CPropertyPage)

COptionThumbnailPage::COptionThumbnailPage()
    : CPropertyPage(IDD_OPTION_THUMBNAIL),
      m_thumbShadow(0),
      m_thumbImageBorder(0),
      m_folderThumbnails(0),
      m_shellContextMenu(0),
      m_infoTips(0),
      m_thumbBorder(0)
{
}

COptionThumbnailPage::~COptionThumbnailPage() {}

void COptionThumbnailPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OPT_THUMB_SHADOW, m_thumbShadow);
    DDX_Check(pDX, IDC_OPT_THUMB_IMAGE_BORDER, m_thumbImageBorder);
    DDX_Check(pDX, IDC_OPT_FOLDER_THUMBS, m_folderThumbnails);
    DDX_Check(pDX, IDC_OPT_SHELL_MENU, m_shellContextMenu);
    DDX_Check(pDX, IDC_OPT_INFO_TIPS, m_infoTips);
    DDX_Check(pDX, IDC_OPT_THUMB_BORDER, m_thumbBorder);
}

BOOL COptionThumbnailPage::OnInitDialog()
{
    const ThumbnailOptions options = ReadThumbnailOptions(AppSettings());
    // Comparing with 0 reduces each stored value to 0 or 1, the two states a plain check box
    // shows: a stored 5 appears as checked and is written back as 1.
    m_thumbShadow = options.thumbShadow != 0;
    m_thumbImageBorder = options.thumbImageBorder != 0;
    m_folderThumbnails = options.folderThumbnails != 0;
    m_shellContextMenu = options.shellContextMenu != 0;
    m_infoTips = options.infoTips != 0;
    m_thumbBorder = options.thumbBorder != 0;
    CPropertyPage::OnInitDialog();
    // The list offers no shell context menu: the box stays out of sight,
    // and OK stores the setting as it was read.
    if (CWnd* shellMenu = GetDlgItem(IDC_OPT_SHELL_MENU)) {
        shellMenu->EnableWindow(FALSE);
        shellMenu->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void COptionThumbnailPage::OnOK()
{
    // Without a window the members still hold the constructor's zeros, and writing those would
    // switch off every stored option.
    if (::IsWindow(m_hWnd) && UpdateData(TRUE)) {
        ThumbnailOptions options;
        options.thumbShadow = m_thumbShadow;
        options.thumbImageBorder = m_thumbImageBorder;
        options.folderThumbnails = m_folderThumbnails;
        options.shellContextMenu = m_shellContextMenu;
        options.infoTips = m_infoTips;
        options.thumbBorder = m_thumbBorder;
        WriteThumbnailOptions(options, AppSettings());
    }
    CPropertyPage::OnOK();
}
