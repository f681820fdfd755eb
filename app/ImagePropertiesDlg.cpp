/*
 * Shows one file's facts in a modal dialog. ShowImageProperties builds a temporary item from the
 * path, refreshes it from disk and runs the dialog on it; OnInitDialog copies the item into the
 * text members and fills the details list. The texts reach their controls only through
 * UpdateData(FALSE), so they must be set before that call. The dialog keeps a bare pointer to the
 * item, which has to live until the dialog closes.
 */
#include "app/ImagePropertiesDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include "app/BrowserListCtrl.h"
#include "app/ImagePropertiesDlgRows.h"
#include "app/ThumbnailItem.h"
#include "res/slideprops_ids.h"

IMPLEMENT_DYNAMIC(CImagePropertiesDlg, CDialog)

CImagePropertiesDlg::CImagePropertiesDlg(ThumbnailItem* item, CWnd* pParent)
    : CDialog(IDD_IMAGE_PROPERTIES, pParent), m_item(item)
{
}

void CImagePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROP_ICON, m_icon);
    DDX_Control(pDX, IDC_PROP_DETAILS, m_details);
    DDX_Text(pDX, IDC_PROP_CREATED, m_createdText);
    DDX_Text(pDX, IDC_PROP_NAME, m_name);
    DDX_Text(pDX, IDC_PROP_TYPE, m_typeName);
    DDX_Text(pDX, IDC_PROP_LOCATION, m_path);
    DDX_Text(pDX, IDC_PROP_MODIFIED, m_modifiedText);
    DDX_Text(pDX, IDC_PROP_SIZE, m_sizeText);
}

BOOL CImagePropertiesDlg::OnInitDialog()
{
    // This must come first: the data exchange it runs attaches m_icon and m_details to their
    // controls, and the next lines already use the list.
    CDialog::OnInitDialog();
    m_details.SetExtendedStyle(m_details.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_details.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    m_details.InsertColumn(1, "Value", LVCFMT_LEFT, 200);
    if (!m_item) {
        UpdateData(FALSE);
        return TRUE;
    }
    HICON icon = nullptr;
    if (g_systemLargeImageList && m_item->iconIndex >= 0) {
        icon = ImageList_GetIcon(g_systemLargeImageList, m_item->iconIndex, ILD_NORMAL);
    } else {
        // No browser list has recorded the shell's list (the editor alone).
        SHFILEINFOA info = {};
        if (::SHGetFileInfoA(m_item->path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_LARGEICON))
            icon = info.hIcon;
    }
    if (icon) {
        // Both branches above give a new icon handle. The control hands back the icon it showed
        // before without freeing it, so that one is destroyed here.
        HICON old = m_icon.SetIcon(icon);
        if (old)
            ::DestroyIcon(old);
    }
    m_typeName = m_item->typeName;
    m_path = m_item->path;
    m_name = m_item->name;
    m_createdText = m_item->createdText;
    m_modifiedText = m_item->modifiedText;
    m_sizeText = FormatPropertySize(m_item->fileSize);
    std::vector<PropertyRow> rows = ItemPropertyRows(*m_item);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The value goes to the position the list answers, which need not be i if the list orders
        // its own rows.
        int index = m_details.InsertItem(static_cast<int>(i), rows[i].name);
        m_details.SetItemText(index, 1, rows[i].value);
    }
    UpdateData(FALSE);
    return TRUE;
}

INT_PTR ShowImageProperties(LPCSTR path, CWnd* pParent)
{
    ThumbnailItem item;
    item.path = path;
    // A file that cannot be read still shows what is known of it.
    RefreshItemFromFile(&item);
    CImagePropertiesDlg dialog(&item, pParent);
    return dialog.DoModal();
}
