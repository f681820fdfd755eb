/*
 * Fills a check-box list with the rows of the association table and, on OK, hands the state of the
 * boxes back to be applied. OnInitDialog asks the services behind OptionShell() for each row's
 * texts, icon and current association. From then on the list itself holds the state: the two
 * select buttons change it through CheckAll, and OnOK reads it through IsRowChecked while
 * ApplyAssociationChecks walks the table. Rows are matched to list items by item data, not by
 * position.
 */
#include "app/OptionFileAssocPage.h"

#include "app/OptionSettings.h"
#include "res/options_ids.h"

IMPLEMENT_DYNCREATE(COptionFileAssocPage, CPropertyPage)

BEGIN_MESSAGE_MAP(COptionFileAssocPage, CPropertyPage)
    ON_BN_CLICKED(IDC_OPT_SELECT_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_OPT_SELECT_NONE, OnSelectNone)
END_MESSAGE_MAP()

namespace {

// List-view state images: 0 no box, 1 clear, 2 checked.
const UINT kNoBox = INDEXTOSTATEIMAGEMASK(0);
// The macro shifts the index left by 12 bits: index 1 gives 0x1000 and index 2 gives 0x2000.
const UINT kClearBox = INDEXTOSTATEIMAGEMASK(1);
const UINT kCheckedBox = INDEXTOSTATEIMAGEMASK(2);

}  // namespace

COptionFileAssocPage::COptionFileAssocPage() : CPropertyPage(IDD_OPTION_FILE_ASSOC) {}

COptionFileAssocPage::~COptionFileAssocPage() {}

void COptionFileAssocPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OPT_ASSOC_LIST, m_list);
}

BOOL COptionFileAssocPage::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_list, which the calls below
    // use.
    CPropertyPage::OnInitDialog();
    const OptionShellServices& shell = OptionShell();
    if (shell.computeShellIconIndexes)
        shell.computeShellIconIndexes();
    const int rows = shell.rowCount ? shell.rowCount() : 0;

    m_images.Create(16, 16, ILC_COLOR24, 16, 1);
    m_images.SetBkColor(RGB(255, 255, 255));
    for (int row = 0; row < rows; row++) {
        const OptionAssocRow entry = shell.row(row);
        HICON icon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(entry.iconId),
                                                     IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        // A missing icon still takes its place, so that image i stays row i.
        if (icon == nullptr || m_images.Add(icon) < 0)
            m_images.SetImageCount(row + 1);
        // Loaded without LR_SHARED, so the icon has to be destroyed here, whether it was added or
        // not.
        if (icon != nullptr)
            ::DestroyIcon(icon);
    }
    m_list.SetImageList(m_images.GetSafeHandle(), LVSIL_SMALL);

    m_list.InsertColumn(0, "Format", LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, "Description", LVCFMT_LEFT, 200);
    m_list.InsertColumn(2, "Extensions", LVCFMT_LEFT, 100);
    // Switched on before the rows go in: this style makes the list create the clear and checked
    // state images that the loop below selects.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);

    for (int row = 0; row < rows; row++) {
        const OptionAssocRow entry = shell.row(row);
        const int item = m_list.InsertItem(row, entry.format, row);
        m_list.SetItemText(item, 1, entry.description);
        m_list.SetItemText(item, 2, entry.extensions);
        // Must precede SetRowChecked, which finds its item by this value.
        m_list.SetItemData(item, static_cast<DWORD_PTR>(row));
        if (shell.rowHasCheckBox && !shell.rowHasCheckBox(row))
            m_list.SetItemState(item, kNoBox, LVIS_STATEIMAGEMASK);
        else
            SetRowChecked(row, shell.isRowAssociated ? shell.isRowAssociated(row) : FALSE);
    }
    return TRUE;
}

// Searches by item data, so a row is found wherever its item stands; -1 when no item carries it.
int COptionFileAssocPage::ItemOfRow(int row) const
{
    const int items = m_list.GetItemCount();
    for (int item = 0; item < items; item++)
        if (m_list.GetItemData(item) == static_cast<DWORD_PTR>(row))
            return item;
    return -1;
}

BOOL COptionFileAssocPage::RowHasCheckBox(int row) const
{
    const int item = ItemOfRow(row);
    return item >= 0 && (m_list.GetItemState(item, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) != kNoBox;
}

BOOL COptionFileAssocPage::IsRowChecked(int row) const
{
    const int item = ItemOfRow(row);
    return item >= 0 && (m_list.GetItemState(item, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) == kCheckedBox;
}

void COptionFileAssocPage::SetRowChecked(int row, BOOL checked)
{
    const int item = ItemOfRow(row);
    if (item >= 0)
        m_list.SetItemState(item, checked ? kCheckedBox : kClearBox, LVIS_STATEIMAGEMASK);
}

void COptionFileAssocPage::CheckAll(BOOL checked)
{
    const int items = m_list.GetItemCount();
    for (int item = 0; item < items; item++) {
        const int row = static_cast<int>(m_list.GetItemData(item));
        // SetRowChecked replaces the state image, so calling it for a row without a box would give
        // that row one.
        if (RowHasCheckBox(row))
            SetRowChecked(row, checked);
    }
}

void COptionFileAssocPage::OnSelectAll() { CheckAll(TRUE); }

void COptionFileAssocPage::OnSelectNone() { CheckAll(FALSE); }

void COptionFileAssocPage::OnOK()
{
    // Without a list window there are no boxes to read, so nothing is applied.
    if (::IsWindow(m_list.GetSafeHwnd()))
        ApplyAssociationChecks(OptionShell(), [this](int row) { return IsRowChecked(row); });
    CPropertyPage::OnOK();
}
