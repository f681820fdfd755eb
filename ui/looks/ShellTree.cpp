#include "ui/looks/ShellTree.h"

#include <string.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/FileQuestion.h"
#include "framework/Utf8Text.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ShellList.h"

// What a child's attributes are asked for: has sub-folders, folder, the
// display-attribute bits (ghosted, link, share, read-only) and can-rename.
static const ULONG kChildAttributeQuery = SFGAO_HASSUBFOLDER | SFGAO_FOLDER | 0x000F0000UL | SFGAO_CANRENAME;
// Shell context-menu command ids run from 1; the verb offset is id - 1.
static const UINT kFirstShellCommand = 1;
static const UINT kLastShellCommand = 0x7FFF;
static const UINT kScrollTimeMs = 100;

IContextMenu2* CUIShellTree::s_openMenu = nullptr;
BOOL CUIShellTree::s_menuTracking = FALSE;

// ---- Item data ---------------------------------------------------------

ShellItemData* AllocShellItemData()
{
    return static_cast<ShellItemData*>(::GlobalAlloc(GPTR, sizeof(ShellItemData)));
}

void FreeShellItemIdList(LPITEMIDLIST list)
{
    if (list == nullptr)
        return;
    // The helper's allocator is the shell's task allocator; without the
    // helper the same memory is freed through COM directly.
    if (g_shellHelper != nullptr)
        g_shellHelper->FreeItemIdList(list);
    else
        ::CoTaskMemFree(list);
}

void FreeShellItemData(ShellItemData* data)
{
    if (data == nullptr)
        return;
    FreeShellItemIdList(data->absoluteList);
    FreeShellItemIdList(data->relativeList);
    if (data->parentFolder != nullptr)
        data->parentFolder->Release();
    ::GlobalFree(data);
}

ShellItemData* NewChildItemData(IShellFolder* folder, LPITEMIDLIST child, LPCITEMIDLIST parentAbsoluteList)
{
    ShellItemData* data = AllocShellItemData();
    if (data == nullptr) {
        FreeShellItemIdList(child);
        return nullptr;
    }
    folder->AddRef();
    data->parentFolder = folder;
    data->relativeList = child;
    data->absoluteList = g_shellHelper->ConcatItemIdLists(parentAbsoluteList, child);
    if (data->absoluteList == nullptr) {
        FreeShellItemData(data);
        return nullptr;
    }
    return data;
}

// The folder of a child of `parent`, or the desktop folder for none.
static HRESULT BindChildFolder(IShellFolder* parent, LPCITEMIDLIST relative, IShellFolder** folder)
{
    *folder = nullptr;
    if (parent == nullptr)
        return ::SHGetDesktopFolder(folder);
    HRESULT hr = parent->BindToObject(relative, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder));
    if (SUCCEEDED(hr) && *folder == nullptr)
        hr = E_FAIL;
    return hr;
}

HRESULT BindShellItemFolder(const ShellItemData* data, IShellFolder** folder)
{
    *folder = nullptr;
    if (data == nullptr)
        return E_INVALIDARG;
    return BindChildFolder(data->parentFolder, data->relativeList, folder);
}

BOOL GetShellDisplayName(LPCITEMIDLIST absoluteList, CString& name)
{
    // Asked in UTF-16: the ANSI form converts into MAX_PATH bytes, which a
    // name of far fewer characters fills in UTF-8 (three bytes a Japanese
    // letter), and then comes back cut or empty.
    SHFILEINFOW info = {};
    if (absoluteList == nullptr ||
        ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absoluteList), 0, &info, sizeof(info),
                         SHGFI_PIDL | SHGFI_DISPLAYNAME) == 0) {
        name.Empty();
        return FALSE;
    }
    name = info.szDisplayName;
    return TRUE;
}

// The name a folder gives its child in the form asked (SHGDN_*); FALSE when
// it gives none.
static BOOL FolderChildName(IShellFolder* folder, LPCITEMIDLIST child, DWORD form, CString& name)
{
    STRRET answer = {};
    if (FAILED(folder->GetDisplayNameOf(child, form, &answer)))
        return FALSE;
    switch (answer.uType) {
    case STRRET_WSTR: {
        const int length = ::WideCharToMultiByte(CP_ACP, 0, answer.pOleStr, -1, nullptr, 0, nullptr, nullptr);
        std::vector<char> text(length > 0 ? (size_t)length : 1, '\0');
        if (length > 0)
            ::WideCharToMultiByte(CP_ACP, 0, answer.pOleStr, -1, text.data(), length, nullptr, nullptr);
        ::CoTaskMemFree(answer.pOleStr);
        name = text.data();
        break;
    }
    case STRRET_OFFSET:
        name = reinterpret_cast<const char*>(child) + answer.uOffset;
        break;
    case STRRET_CSTR:
        name = answer.cStr;
        break;
    default:
        return FALSE;
    }
    return !name.IsEmpty();
}

// ---- Questions to the file system ----------------------------------------
//
// Naming, binding, listing and drawing an item asks the file system that
// holds it (Wine's shell reads a folder's desktop.ini for its icon and for
// the kind of folder it binds, and looks inside it for sub-folders), and
// naming a drive or drawing its icon asks its volume: each is asked as a
// file question (framework/FileQuestion.h), so that a folder whose file
// system stops answering costs the tree a bounded wait, after which the
// item goes on without what was asked.

namespace {

// A reference of the caller's own for a question, which may outlive the
// tree's item.
std::shared_ptr<IShellFolder> HoldFolder(IShellFolder* folder)
{
    if (folder != nullptr)
        folder->AddRef();
    return std::shared_ptr<IShellFolder>(folder, [](IShellFolder* held) {
        if (held != nullptr)
            held->Release();
    });
}

// A folder the question bound, released by whichever side holds it last.
std::shared_ptr<IShellFolder> AdoptFolder(IShellFolder* folder)
{
    std::shared_ptr<IShellFolder> held = HoldFolder(folder);
    if (folder != nullptr)
        folder->Release();
    return held;
}

std::shared_ptr<ITEMIDLIST> CopyList(LPCITEMIDLIST list)
{
    return std::shared_ptr<ITEMIDLIST>(list != nullptr ? ::ILClone(list) : nullptr, [](LPITEMIDLIST copy) {
        if (copy != nullptr)
            ::ILFree(copy);
    });
}

// The path a question about a child of `parent` waits on: the parsing name
// its folder, bound already, gives it, which asks no file system (the
// shell's path of a whole list binds every folder on the way and reads
// their desktop.ini files); empty for the shell's own folders (the desktop
// itself, the computer), which no file system holds.
CString QuestionPath(IShellFolder* parent, LPCITEMIDLIST relative)
{
    CString path;
    if (parent == nullptr || relative == nullptr || !FolderChildName(parent, relative, SHGDN_FORPARSING, path))
        return CString();
    const bool onDrive = path.GetLength() >= 3 && path[1] == ':' && path[2] == '\\';
    const bool onShare = path.GetLength() >= 3 && path[0] == '\\' && path[1] == '\\';
    return onDrive || onShare ? path : CString();
}

CString QuestionPath(const ShellItemData* data)
{
    return data != nullptr ? QuestionPath(data->parentFolder, data->relativeList) : CString();
}

// The children a folder enumerates, owned until the tree takes them.
struct ChildLists
{
    ChildLists() = default;
    ChildLists(const ChildLists&) = delete;
    ChildLists& operator=(const ChildLists&) = delete;
    ChildLists(ChildLists&& other) noexcept { *this = std::move(other); }
    ChildLists& operator=(ChildLists&& other) noexcept
    {
        std::swap(hr, other.hr);
        std::swap(lists, other.lists);
        return *this;
    }
    ~ChildLists()
    {
        for (LPITEMIDLIST list : lists)
            ::ILFree(list);
    }

    HRESULT hr = E_FAIL;
    std::vector<LPITEMIDLIST> lists;
};

// A child's name in its folder and the attributes asked of it.
struct ChildFacts
{
    CString name;
    BOOL named = FALSE;
    ULONG attributes = 0;
    BOOL attributed = FALSE;
};

// Asks a child's name (its folder's in-folder name, or for the desktop
// itself its display name) and, unless `query` is 0, its attributes; the
// shell looks for sub-folders by listing the child. FALSE when its file
// system did not answer either: the name is then the one the child's list
// holds (a drive's root, without its label), which the shell gives without
// asking, and the attributes not known.
BOOL AskChildFacts(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute, ULONG query,
                   ChildFacts& facts)
{
    facts = ChildFacts();
    const std::shared_ptr<IShellFolder> heldParent = HoldFolder(parent);
    const std::shared_ptr<ITEMIDLIST> heldRelative = CopyList(relative), heldAbsolute = CopyList(absolute);
    const CString path = QuestionPath(parent, relative);
    struct Name
    {
        CString text;
        BOOL given = FALSE;
    };
    Name name;
    const BOOL named = AfxFileSystemAnswer(
        AfxNamingReach(path), path,
        [heldParent, heldRelative, heldAbsolute] {
            Name asked;
            asked.given = heldParent != nullptr
                              ? FolderChildName(heldParent.get(), heldRelative.get(), SHGDN_INFOLDER, asked.text)
                              : GetShellDisplayName(heldAbsolute.get(), asked.text);
            return asked;
        },
        name);
    if (named) {
        facts.named = name.given;
        facts.name = name.text;
    } else if (parent != nullptr) {
        facts.named = FolderChildName(parent, relative, SHGDN_INFOLDER | SHGDN_FORPARSING, facts.name);
    }
    if (query == 0 || parent == nullptr)
        return named;
    struct Attributes
    {
        ULONG bits = 0;
        BOOL given = FALSE;
    };
    Attributes attributes;
    const BOOL attributed = AfxFileSystemAnswer(
        AskEntries, path,
        [heldParent, heldRelative, query] {
            Attributes asked;
            LPCITEMIDLIST child = heldRelative.get();
            asked.bits = query;
            asked.given = SUCCEEDED(heldParent->GetAttributesOf(1, &child, &asked.bits));
            return asked;
        },
        attributes);
    facts.attributed = attributed && attributes.given;
    facts.attributes = facts.attributed ? attributes.bits : 0;
    return named && attributed;
}

// The folder of an item, bound as a file question; FALSE when its file
// system did not answer (`answered` FALSE) or the shell could not bind it.
BOOL AskItemFolder(const ShellItemData* data, std::shared_ptr<IShellFolder>& folder, BOOL* answered = nullptr)
{
    folder.reset();
    if (answered != nullptr)
        *answered = TRUE;
    if (data == nullptr)
        return FALSE;
    const std::shared_ptr<IShellFolder> parent = HoldFolder(data->parentFolder);
    const std::shared_ptr<ITEMIDLIST> relative = CopyList(data->relativeList);
    const BOOL asked = AfxFileSystemAnswer(
        AskPath, QuestionPath(data),
        [parent, relative] {
            IShellFolder* bound = nullptr;
            BindChildFolder(parent.get(), relative.get(), &bound);
            return AdoptFolder(bound);
        },
        folder);
    if (answered != nullptr)
        *answered = asked;
    return asked && folder != nullptr;
}

// The children a folder enumerates, as a file question about the folder.
ChildLists ListChildren(const std::shared_ptr<IShellFolder>& folder, DWORD flags)
{
    ChildLists listed;
    IEnumIDList* enumerator = nullptr;
    listed.hr = folder->EnumObjects(nullptr, flags, &enumerator);
    // S_FALSE without an enumerator: nothing to list (or access refused).
    if (FAILED(listed.hr) || enumerator == nullptr)
        return listed;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (enumerator->Next(1, &child, &fetched) == S_OK && fetched == 1 && child != nullptr) {
        listed.lists.push_back(child);
        AfxFileSystemAnswered();
    }
    enumerator->Release();
    listed.hr = S_OK;
    return listed;
}

// A plain folder's icon, which needs no file: it stands for an icon that
// the file system did not give.
int PlainFolderIcon(BOOL open)
{
    SHFILEINFOA info = {};
    const UINT flags = SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0);
    return ::SHGetFileInfoA("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info), flags) != 0 ? info.iIcon : 0;
}

} // namespace

// The error a listing or binding ends with when its file system did not
// answer.
static const HRESULT kNotAnswering = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// ---- The tree ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CUIShellTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CUIShellTree, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIShellTree::CUIShellTree()
    : m_contextMenuEnabled(TRUE), m_hRelatedList(nullptr), m_inSelect(FALSE), m_enumFlags(SHCONTF_FOLDERS), m_redrawHeld(0),
      m_expansionUnanswered(FALSE)
{
}

CUIShellTree::~CUIShellTree()
{
}

BOOL CUIShellTree::IsShellMenuOpen()
{
    return s_menuTracking;
}

ShellItemData* CUIShellTree::GetShellItemData(HTREEITEM item) const
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<ShellItemData*>(GetItemData(item));
}

void CUIShellTree::SetRelatedList(CUIShellList* list)
{
    m_hRelatedList = list != nullptr ? list->GetSafeHwnd() : nullptr;
    if (list != nullptr)
        list->SetRelatedTree(this);
}

// ---- Creation ----------------------------------------------------------

void CUIShellTree::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    // While the framework creates the window it is attached before its first
    // message; WM_CREATE fills it then. A window that exists already (a
    // dialog's control) is filled now.
    AFX_THREAD_STATE* state = AfxGetThreadState();
    BOOL inCreation = FALSE;
    if (state->m_lpszInitClass != nullptr && !IS_INTRESOURCE(state->m_lpszInitClass)) {
        char className[64] = "";
        ::GetClassNameA(m_hWnd, className, sizeof(className));
        inCreation = lstrcmpiA(className, state->m_lpszInitClass) == 0;
    }
    if (!inCreation && g_shellHelper != nullptr)
        InitTree();
}

int CUIShellTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (g_shellHelper == nullptr)
        return -1;
    InitTree();
    return 0;
}

void CUIShellTree::InitTree()
{
    HIMAGELIST images = CUIShellList::SystemImageList(FALSE);
    if (images != nullptr)
        SetImageList(images, TVSIL_NORMAL);
    PopulateTree();
}

void CUIShellTree::PopulateTree()
{
    DeleteAllItems();

    LPITEMIDLIST desktopList = nullptr;
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktopList)) && desktopList != nullptr &&
        SUCCEEDED(::SHGetDesktopFolder(&desktop))) {
        ShellItemData* data = AllocShellItemData();
        LPITEMIDLIST copy = g_shellHelper != nullptr ? g_shellHelper->CopyItemIdList(desktopList) : nullptr;
        if (data != nullptr && copy != nullptr) {
            data->absoluteList = copy;
            data->relativeList = desktopList;
            desktopList = nullptr;
            CString text = GetItemText(data);
            TVINSERTSTRUCTA insert = {};
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
            insert.item.pszText = const_cast<LPSTR>((LPCSTR)text);
            insert.item.iImage = GetItemIcon(data, FALSE);
            insert.item.iSelectedImage = GetItemIcon(data, TRUE);
            insert.item.cChildren = 1;
            insert.item.lParam = reinterpret_cast<LPARAM>(data);
            HTREEITEM root = InsertItem(&insert);
            if (root != nullptr)
                Expand(root, TVE_EXPAND);
            else
                FreeShellItemData(data);
        } else {
            FreeShellItemIdList(copy);
            if (data != nullptr)
                ::GlobalFree(data);
        }
    }
    FreeShellItemIdList(desktopList);
    if (desktop != nullptr)
        desktop->Release();

    SendMessage(TVM_SETSCROLLTIME, kScrollTimeMs);
}

// ---- Text, icons and children ------------------------------------------

CString CUIShellTree::GetItemText(const ShellItemData* data)
{
    // The same name the shell's file information gives (the parent folder's
    // in-folder name), asked of the folder already at hand: the shell would
    // bind every folder from the desktop down to reach it.
    ChildFacts facts;
    if (data != nullptr)
        AskChildFacts(data->parentFolder, data->relativeList, data->absoluteList, 0, facts);
    return facts.named ? facts.name : CString("???");
}

// The icon as the shell gives it; a question's worker asks it.
static int ShellItemIcon(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute, BOOL selected)
{
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    if (selected) {
        flags |= SHGFI_OPENICON;
    } else if (parent != nullptr) {
        // Only links are asked for the link overlay: Wine lays it over any
        // item's icon asked with it and loses the icon underneath.
        ULONG attributes = SFGAO_LINK;
        if (SUCCEEDED(parent->GetAttributesOf(1, &relative, &attributes)) && (attributes & SFGAO_LINK) != 0)
            flags |= SHGFI_LINKOVERLAY;
    }
    SHFILEINFOA info = {};
    if (::SHGetFileInfoA(reinterpret_cast<LPCSTR>(absolute), 0, &info, sizeof(info), flags) == 0)
        return -1;
    return info.iIcon;
}

int CUIShellTree::GetItemIcon(const ShellItemData* data, BOOL selected)
{
    if (data == nullptr || data->absoluteList == nullptr)
        return -1;
    const std::shared_ptr<IShellFolder> parent = HoldFolder(data->parentFolder);
    const std::shared_ptr<ITEMIDLIST> relative = CopyList(data->relativeList), absolute = CopyList(data->absoluteList);
    const CString path = QuestionPath(data);
    int icon = -1;
    AfxFileSystemAnswer(
        AfxNamingReach(path), path,
        [parent, relative, absolute, selected] {
            return ShellItemIcon(parent.get(), relative.get(), absolute.get(), selected);
        },
        icon);
    return icon;
}

// The shell takes milliseconds an item: a thread waiting on a message it
// sent to this one (a list's worker fetching its items) is answered between
// the items of an enumeration and the levels of a walk, not after them.
static void AnswerSentMessages()
{
    MSG sent;
    ::PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

HRESULT CUIShellTree::EnumObjects(HTREEITEM parentItem, IShellFolder* folder, LPCITEMIDLIST parentAbsoluteList)
{
    if (g_shellHelper == nullptr)
        return E_FAIL;
    const std::shared_ptr<IShellFolder> held = HoldFolder(folder);
    const DWORD flags = m_enumFlags;
    ChildLists listed;
    const CString path = QuestionPath(GetShellItemData(parentItem));
    if (!AfxFileSystemAnswer(
            AskEntries, path, [held, flags] { return ListChildren(held, flags); }, listed))
        return kNotAnswering;
    if (FAILED(listed.hr) || listed.hr == S_FALSE)
        return listed.hr;

    for (LPITEMIDLIST& child : listed.lists) {
        AnswerSentMessages();
        InsertFolderChild(parentItem, folder, child, parentAbsoluteList);
        child = nullptr; // the item's now
    }
    return S_OK;
}

HTREEITEM CUIShellTree::InsertFolderChild(HTREEITEM parentItem, IShellFolder* folder, LPITEMIDLIST child,
                                          LPCITEMIDLIST parentAbsoluteList)
{
    ShellItemData* data = NewChildItemData(folder, child, parentAbsoluteList);
    if (data == nullptr)
        return nullptr;
    ChildFacts facts;
    AskChildFacts(folder, data->relativeList, data->absoluteList, kChildAttributeQuery, facts);
    const CString text = facts.named ? facts.name : CString("???");
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parentItem;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPSTR>((LPCSTR)text);
    // Icons are asked when the item is first drawn: most siblings on the
    // way to a deep folder never are.
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    // One whose file system did not answer keeps its button: it may hold
    // folders, and is listed when it opens.
    insert.item.cChildren = !facts.attributed || (facts.attributes & SFGAO_HASSUBFOLDER) != 0 ? 1 : 0;
    if ((facts.attributes & SFGAO_SHARE) != 0) {
        insert.item.mask |= TVIF_STATE;
        insert.item.state = INDEXTOOVERLAYMASK(1);
        insert.item.stateMask = TVIS_OVERLAYMASK;
    }
    const HTREEITEM inserted = InsertItem(&insert);
    if (inserted == nullptr)
        FreeShellItemData(data);
    return inserted;
}

// The folder's own order (column 0); the low 16 bits of CompareIDs' result
// are the signed answer.
static int CALLBACK CompareShellItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    IShellFolder* folder = reinterpret_cast<IShellFolder*>(lParamSort);
    const ShellItemData* a = reinterpret_cast<const ShellItemData*>(lParam1);
    const ShellItemData* b = reinterpret_cast<const ShellItemData*>(lParam2);
    if (folder == nullptr || a == nullptr || b == nullptr)
        return 0;
    HRESULT hr = folder->CompareIDs(0, a->relativeList, b->relativeList);
    if (FAILED(hr))
        return 0;
    return (short)HRESULT_CODE(hr);
}

// Puts the children of `item` in the order the shell gives them in `folder`.
static void SortShellChildren(CTreeCtrl& tree, HTREEITEM item, IShellFolder* folder)
{
    TVSORTCB sort = {};
    sort.hParent = item;
    sort.lpfnCompare = &CompareShellItems;
    sort.lParam = reinterpret_cast<LPARAM>(folder);
    tree.SortChildrenCB(&sort);
}

BOOL CUIShellTree::ExpandFolderItem(HTREEITEM item)
{
    CWaitCursor wait;
    HoldRedraw();
    m_expansionUnanswered = FALSE;
    const ShellItemData* data = GetShellItemData(item);
    std::shared_ptr<IShellFolder> folder;
    BOOL answered = TRUE;
    if (!AskItemFolder(data, folder, &answered)) {
        m_expansionUnanswered = !answered;
        ReleaseRedraw();
        return FALSE;
    }
    m_expansionUnanswered = EnumObjects(item, folder.get(), data->absoluteList) == kNotAnswering;

    SortShellChildren(*this, item, folder.get());

    ReleaseRedraw();
    return TRUE;
}

void CUIShellTree::RelistFolderItem(HTREEITEM item)
{
    if (GetChildItem(item) == nullptr) {
        // Listed with no sub-folder (and its button taken away): expanded
        // afresh, as if it had never been.
        TVITEMA tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN | TVIF_STATE;
        tvi.hItem = item;
        tvi.cChildren = 1;
        tvi.state = 0;
        tvi.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        SetItem(&tvi);
        Expand(item, TVE_EXPAND);
        return;
    }
    // The children still there stay as they are, with their own children
    // and whatever is selected below them; the folder's children it lacks
    // are added, and those gone from the folder are dropped.
    std::vector<HTREEITEM> held;
    std::set<std::string> heldNames;
    for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child)) {
        held.push_back(child);
        heldNames.insert((LPCSTR)GetItemText(child));
    }
    const ShellItemData* data = GetShellItemData(item);
    std::shared_ptr<IShellFolder> folder;
    if (!AskItemFolder(data, folder))
        return;
    HoldRedraw();
    const std::set<HTREEITEM> heldSet(held.begin(), held.end());
    std::set<std::string> listedNames;
    const HRESULT listed = EnumObjects(item, folder.get(), data->absoluteList);
    for (HTREEITEM child = GetChildItem(item); child != nullptr;) {
        const HTREEITEM next = GetNextSiblingItem(child);
        if (heldSet.count(child) == 0) {
            const CString name = GetItemText(child);
            listedNames.insert((LPCSTR)name);
            if (heldNames.count((LPCSTR)name) != 0)
                DeleteItem(child);
        }
        child = next;
    }
    // A folder that could not be listed says nothing of its children. One
    // holding the selection stays: dropped, it would move the selection
    // (and the folder shown) from under the user.
    const HTREEITEM selected = GetSelectedItem();
    if (listed == S_OK) {
        for (HTREEITEM child : held)
            if (listedNames.count((LPCSTR)GetItemText(child)) == 0 && child != selected &&
                (selected == nullptr || !IsBelow(selected, child)))
                DeleteItem(child);
    } else if (listed == kNotAnswering) {
        ListWhenAnswered(item);
    }
    DropButtonIfChildless(item);
    SortShellChildren(*this, item, folder.get());
    ReleaseRedraw();
}

// ---- Notifications -----------------------------------------------------

BOOL CUIShellTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // The tree-view part of NMTREEVIEWA and NMTREEVIEWW is laid out alike;
        // only the text pointers differ, and they are not read here.
        const NMTREEVIEWA* info = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        LRESULT ignored = 0;
        LRESULT* result = pResult != nullptr ? pResult : &ignored;
        switch (header->code) {
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW:
            OnItemExpanding(info, result);
            return TRUE;
        case TVN_DELETEITEMA:
        case TVN_DELETEITEMW:
            OnDeleteItem(info);
            *result = 0;
            return TRUE;
        case TVN_GETDISPINFOA:
        case TVN_GETDISPINFOW:
            // The ANSI and wide records agree up to the image fields.
            OnGetDispInfo(reinterpret_cast<NMTVDISPINFOA*>(lParam)->item);
            *result = 0;
            return TRUE;
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW:
            if (OnSelectionChanged(info)) {
                *result = 0;
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CUIShellTree::OnItemExpanding(const NMTREEVIEWA* info, LRESULT* pResult)
{
    *pResult = 0;
    HTREEITEM item = info->itemNew.hItem;
    if (item == nullptr)
        return;
    switch (info->action & (TVE_COLLAPSE | TVE_EXPAND)) {
    case TVE_COLLAPSE:
        m_listWhenAnswered.erase(item);
        CollapseAndForget(item);
        break;
    case TVE_EXPAND:
        if (IsPathTooLong(item)) {
            // The shell lists no folder of such a path: expanded, it would
            // show no folders whatever it holds. It keeps its button, and
            // the parent says why.
            *pResult = TRUE;
            if (CWnd* parent = GetParent())
                parent->SendMessage(GetPathTooLongMessage(), (WPARAM)GetDlgCtrlID(), (LPARAM)item);
            break;
        }
        ExpandFolderItem(item);
        // A folder whose file system did not answer keeps its button, and
        // is listed once it answers (or when it is opened again).
        if (m_expansionUnanswered)
            ListWhenAnswered(item);
        else
            DropButtonIfChildless(item);
        break;
    default:
        break;
    }
}

// A collapsed folder forgets its children, so that the next expansion
// enumerates afresh; a selection inside it moves up to the folder first.
void CUIShellTree::CollapseAndForget(HTREEITEM item)
{
    HTREEITEM selected = GetSelectedItem();
    if (selected != nullptr && IsBelow(selected, item))
        SelectItem(item);
    Expand(item, TVE_COLLAPSE | TVE_COLLAPSERESET);
}

UINT CUIShellTree::GetAnsweringMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneShellTreeAnswering");
    return message;
}

void CUIShellTree::ListWhenAnswered(HTREEITEM item)
{
    const ShellItemData* data = GetShellItemData(item);
    if (data == nullptr)
        return;
    m_listWhenAnswered.insert(item);
    AfxPostWhenAnswering(AskEntries, QuestionPath(data), m_hWnd, GetAnsweringMessage());
}

void CUIShellTree::OnAnswering()
{
    const std::set<HTREEITEM> waiting = std::move(m_listWhenAnswered);
    m_listWhenAnswered.clear();
    for (HTREEITEM item : waiting) {
        const ShellItemData* data = GetShellItemData(item);
        if (data == nullptr)
            continue;
        if (AfxIsNotAnswering(AskEntries, QuestionPath(data)))
            ListWhenAnswered(item);
        else
            RelistFolderItem(item);
    }
}

void CUIShellTree::DropButtonIfChildless(HTREEITEM item)
{
    if (GetChildItem(item) != nullptr)
        return;
    TVITEMA tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tvi.hItem = item;
    tvi.cChildren = 0;
    SetItem(&tvi);
}

BOOL CUIShellTree::IsBelow(HTREEITEM item, HTREEITEM ancestor) const
{
    for (HTREEITEM parent = GetParentItem(item); parent != nullptr; parent = GetParentItem(parent))
        if (parent == ancestor)
            return TRUE;
    return FALSE;
}

void CUIShellTree::OnGetDispInfo(TVITEMA& item)
{
    if ((item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) == 0)
        return;
    const ShellItemData* data = reinterpret_cast<const ShellItemData*>(item.lParam);
    if (data == nullptr)
        data = GetShellItemData(item.hItem);
    // Both icons at once, kept by the control: an item is asked once. One
    // that its file system did not give is asked again when the item is
    // drawn next, a plain folder's standing in meanwhile.
    item.iImage = GetItemIcon(data, FALSE);
    item.iSelectedImage = GetItemIcon(data, TRUE);
    item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (item.iImage >= 0 && item.iSelectedImage >= 0) {
        item.mask |= TVIF_DI_SETITEM;
        return;
    }
    if (item.iImage < 0)
        item.iImage = PlainFolderIcon(FALSE);
    if (item.iSelectedImage < 0)
        item.iSelectedImage = PlainFolderIcon(TRUE);
}

void CUIShellTree::OnDeleteItem(const NMTREEVIEWA* info)
{
    m_listWhenAnswered.erase(info->itemOld.hItem);
    FreeShellItemData(reinterpret_cast<ShellItemData*>(info->itemOld.lParam));
}

BOOL CUIShellTree::OnSelectionChanged(const NMTREEVIEWA* info)
{
    if (m_hRelatedList == nullptr || m_inSelect)
        return FALSE;
    CUIShellList* list = DYNAMIC_DOWNCAST(CUIShellList, CWnd::FromHandlePermanent(m_hRelatedList));
    if (list == nullptr)
        return FALSE;
    list->SetFromTree(TRUE);
    list->DisplayFolder(reinterpret_cast<const ShellItemData*>(info->itemNew.lParam));
    list->SetFromTree(FALSE);
    return TRUE;
}

// ---- Selecting by path -------------------------------------------------

void CUIShellTree::HoldRedraw()
{
    if (m_redrawHeld++ > 0)
        return;
    SetRedraw(FALSE);
    // The control keeps its own redraw flag and leaves the window visible:
    // each expansion would still measure its items on the screen's device
    // context and place its scroll bar there. Off as the default handling
    // of WM_SETREDRAW takes it, the window is no longer visible to them.
    ::DefWindowProcA(m_hWnd, WM_SETREDRAW, FALSE, 0);
}

void CUIShellTree::ReleaseRedraw()
{
    if (m_redrawHeld <= 0 || --m_redrawHeld > 0)
        return;
    ::DefWindowProcA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

BOOL CUIShellTree::SelectFolderByPath(LPCSTR path)
{
    if (g_shellHelper == nullptr || path == nullptr)
        return FALSE;
    // The shell looks at every folder on the path as it parses it.
    const CString parsed = path;
    std::shared_ptr<ITEMIDLIST> list;
    if (!AfxFileSystemAnswer(
            AskPath, path,
            [parsed] {
                LPITEMIDLIST made = nullptr;
                if (FAILED(CShellHelper::ParsePath(parsed, &made)))
                    made = nullptr;
                return std::shared_ptr<ITEMIDLIST>(made, [](LPITEMIDLIST freed) {
                    if (freed != nullptr)
                        ::ILFree(freed);
                });
            },
            list) ||
        list == nullptr)
        return FALSE;
    return SelectFolderByIdList(list.get());
}

// The name the walk looks for among a level's children (one of them given):
// the one the parent folder, which the children hold, gives the level's
// last item, as their own names were asked. An absolute list's name would
// make the shell bind every folder from the desktop down, for each level.
static void LevelName(const ShellItemData* sibling, LPCITEMIDLIST level, CString& name)
{
    ChildFacts facts;
    if (sibling != nullptr && sibling->parentFolder != nullptr)
        AskChildFacts(sibling->parentFolder, ::ILFindLastID(level), level, 0, facts);
    if (!facts.named)
        AskChildFacts(nullptr, nullptr, level, 0, facts);
    name = facts.named ? facts.name : CString();
}

HTREEITEM CUIShellTree::FindChildNamed(HTREEITEM parent, LPCSTR name)
{
    for (HTREEITEM child = GetChildItem(parent); child != nullptr; child = GetNextSiblingItem(child))
        if (lstrcmpA(GetItemText(child), name) == 0)
            return child;
    return nullptr;
}

BOOL CUIShellTree::SelectFolderByIdList(LPCITEMIDLIST list)
{
    if (g_shellHelper == nullptr || list == nullptr)
        return FALSE;
    HoldRedraw();

    // The chain from the shortest ancestor (one item) to the list itself.
    std::vector<LPITEMIDLIST> chain;
    if (g_shellHelper->CountItemIds(list) > 0) {
        LPITEMIDLIST copy = g_shellHelper->CopyItemIdList(list);
        if (copy != nullptr)
            chain.push_back(copy);
        while (!chain.empty()) {
            LPITEMIDLIST parent = nullptr;
            int count = g_shellHelper->GetParentItemIdList(chain.front(), &parent);
            if (count <= 0) {
                if (count == 0)
                    FreeShellItemIdList(parent);  // the desktop's own list
                break;
            }
            chain.insert(chain.begin(), parent);
        }
    }

    HTREEITEM current = GetRootItem();
    for (LPITEMIDLIST level : chain) {
        AnswerSentMessages();
        if (current != nullptr) {
            if (GetChildItem(current) == nullptr)
                Expand(current, TVE_EXPAND);
            // The names the level was listed with: the shell is not asked
            // again for each sibling.
            CString wanted;
            LevelName(GetShellItemData(GetChildItem(current)), level, wanted);
            HTREEITEM match = FindChildNamed(current, wanted);
            if (match == nullptr) {
                // The level was listed before the folder was made there:
                // listed again, once.
                RelistFolderItem(current);
                LevelName(GetShellItemData(GetChildItem(current)), level, wanted);
                match = FindChildNamed(current, wanted);
            }
            if (match == nullptr)
                match = InsertUnlistedLevel(current, level);
            current = match;
        }
        FreeShellItemIdList(level);
    }

    BOOL found = FALSE;
    if (current != nullptr) {
        m_inSelect = TRUE;
        SelectItem(current);
        if (GetChildItem(current) == nullptr)
            Expand(current, TVE_EXPAND);
        EnsureVisible(current);
        m_inSelect = FALSE;
        found = TRUE;
    }
    ReleaseRedraw();
    return found;
}

HTREEITEM CUIShellTree::InsertUnlistedLevel(HTREEITEM folderItem, LPCITEMIDLIST level)
{
    const ShellItemData* data = GetShellItemData(folderItem);
    if (data == nullptr || !AfxIsNotAnswering(AskEntries, QuestionPath(data)))
        return nullptr;
    std::shared_ptr<IShellFolder> folder;
    if (!AskItemFolder(data, folder))
        return nullptr;
    LPITEMIDLIST child = ::ILClone(::ILFindLastID(level));
    return child != nullptr ? InsertFolderChild(folderItem, folder.get(), child, data->absoluteList) : nullptr;
}

// A path's length as the shell counts it: UTF-16 code units, not bytes.
static int PathLength(const CString& path)
{
    return (int)Utf8Utf16Length(path, (size_t)path.GetLength());
}

// Whether the path parses to the item of that list.
static BOOL PathLeadsTo(LPCSTR path, LPCITEMIDLIST absoluteList)
{
    LPITEMIDLIST parsed = nullptr;
    if (FAILED(CShellHelper::ParsePath(path, &parsed)) || parsed == nullptr)
        return FALSE;
    IShellFolder* desktop = nullptr;
    BOOL same = FALSE;
    if (SUCCEEDED(::SHGetDesktopFolder(&desktop))) {
        const HRESULT order = desktop->CompareIDs(0, parsed, absoluteList);
        same = SUCCEEDED(order) && HRESULT_CODE(order) == 0;
        desktop->Release();
    }
    ::ILFree(parsed);
    return same;
}

CUIShellTree::PathAnswer CUIShellTree::AskItemPath(HTREEITEM item, CString& path)
{
    path.Empty();
    const ShellItemData* data = GetShellItemData(item);
    if (data == nullptr || data->absoluteList == nullptr || data->relativeList == nullptr)
        return NoPath;
    // Asked of the shell, which binds the item and every folder above it:
    // whether it is a file-system folder and its path. Wine 8 gives no path
    // longer than MAX_PATH - 1 characters: it fails for one whose last name
    // would begin past them, and cuts a shorter one there still answering
    // TRUE. A path of that length is taken only when it leads back to this
    // very item, never to the folder its cut-off text names.
    struct Facts
    {
        BOOL fileSystem = FALSE;
        BOOL pathGiven = FALSE;
        CString given;
    };
    Facts facts;
    const CString named = QuestionPath(data);
    const std::shared_ptr<IShellFolder> parent = HoldFolder(data->parentFolder);
    const std::shared_ptr<ITEMIDLIST> relative = CopyList(data->relativeList), absolute = CopyList(data->absoluteList);
    if (!AfxFileSystemAnswer(
            AskPath, named,
            [parent, relative, absolute] {
                Facts asked;
                IShellFolder* folder = nullptr;
                if (FAILED(BindChildFolder(parent.get(), relative.get(), &folder)))
                    return asked;
                folder->Release();
                ULONG attributes = SFGAO_FILESYSTEM;
                LPCITEMIDLIST child = relative.get();
                if (parent != nullptr && FAILED(parent->GetAttributesOf(1, &child, &attributes)))
                    attributes = 0;
                asked.fileSystem = (attributes & SFGAO_FILESYSTEM) != 0;
                if (asked.fileSystem && CShellHelper::PathFromItemIdList(absolute.get(), asked.given))
                    asked.pathGiven =
                        PathLength(asked.given) < MAX_PATH - 1 || PathLeadsTo(asked.given, absolute.get());
                return asked;
            },
            facts)) {
        // Its file system does not answer: the path its folder names it by
        // stands, when the shell could give one of that length.
        if (named.IsEmpty() || PathLength(named) >= MAX_PATH - 1)
            return NoPath;
        path = named;
        return PathGiven;
    }
    if (!facts.fileSystem)
        return NoPath;
    if (facts.pathGiven) {
        path = facts.given;
        return PathGiven;
    }
    // Else the whole path is the folder's above (given or too long itself)
    // and its name; too long when it has more characters than the shell
    // gives.
    const HTREEITEM above = GetParentItem(item);
    CString name;
    if (above == nullptr || data->parentFolder == nullptr || AskItemPath(above, path) == NoPath ||
        !FolderChildName(data->parentFolder, data->relativeList, SHGDN_INFOLDER | SHGDN_FORPARSING, name)) {
        path.Empty();
        return NoPath;
    }
    if (path[path.GetLength() - 1] != '\\')
        path += '\\';
    path += name;
    if (PathLength(path) <= MAX_PATH - 1) {
        path.Empty();
        return NoPath;
    }
    return PathTooLong;
}

BOOL CUIShellTree::ItemFileSystemPath(CString& path, HTREEITEM item)
{
    if (AskItemPath(item != nullptr ? item : GetSelectedItem(), path) == PathGiven)
        return TRUE;
    path.Empty();
    return FALSE;
}

BOOL CUIShellTree::IsFolderGone(HTREEITEM item, CString* path)
{
    if (path != nullptr)
        path->Empty();
    const ShellItemData* data = item != nullptr ? GetShellItemData(item) : nullptr;
    if (data == nullptr || data->absoluteList == nullptr)
        return FALSE;
    // The item's list names the folder by itself: the path comes without
    // the folder being there. A folder whose file system does not answer
    // is not known to be gone.
    struct Gone
    {
        CString given;
        DWORD error = ERROR_SUCCESS;
    };
    Gone gone;
    const std::shared_ptr<ITEMIDLIST> absolute = CopyList(data->absoluteList);
    if (!AfxFileSystemAnswer(
            AskPath, QuestionPath(data),
            [absolute] {
                Gone asked;
                if (CShellHelper::PathFromItemIdList(absolute.get(), asked.given) && !asked.given.IsEmpty() &&
                    ::GetFileAttributesA(asked.given) == INVALID_FILE_ATTRIBUTES)
                    asked.error = ::GetLastError();
                return asked;
            },
            gone) ||
        (gone.error != ERROR_FILE_NOT_FOUND && gone.error != ERROR_PATH_NOT_FOUND))
        return FALSE;
    const CString given = gone.given;
    if (path != nullptr)
        *path = given;
    return TRUE;
}

BOOL CUIShellTree::IsPathTooLong(HTREEITEM item, CString* path)
{
    CString whole;
    const BOOL tooLong = item != nullptr && AskItemPath(item, whole) == PathTooLong;
    if (path != nullptr)
        *path = tooLong ? whole : CString();
    return tooLong;
}

UINT CUIShellTree::GetPathTooLongMessage()
{
    static const UINT message = ::RegisterWindowMessageA("Orvane.ShellTree.PathTooLong");
    return message;
}

// ---- Mouse and context menu ------------------------------------------

void CUIShellTree::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    SetFocus();
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    SelectItem((flags & TVHT_ONITEM) != 0 ? item : nullptr);
}

void CUIShellTree::OnContextMenu(CWnd* /*pWnd*/, CPoint point)
{
    if (!m_contextMenuEnabled) {
        Default();
        return;
    }
    if (s_menuTracking)
        return;

    HTREEITEM item = nullptr;
    CPoint at = point;
    if (point.x == -1 && point.y == -1) {
        item = GetSelectedItem();
        // From the keyboard: under the item's label rather than at the
        // screen's corner.
        CRect label;
        if (item != nullptr && GetItemRect(item, &label, TRUE)) {
            at = CPoint(label.left, label.bottom);
            ClientToScreen(&at);
        }
    } else {
        CPoint client = point;
        ScreenToClient(&client);
        UINT flags = 0;
        item = HitTest(client, &flags);
        if ((flags & TVHT_ONITEM) == 0)
            item = nullptr;
    }
    if (item != nullptr)
        TrackShellMenu(item, at);
}

void CUIShellTree::TrackShellMenu(HTREEITEM item, CPoint screen)
{
    const ShellItemData* data = GetShellItemData(item);
    if (data == nullptr || data->relativeList == nullptr)
        return;
    IShellFolder* folder = data->parentFolder;
    if (folder != nullptr)
        folder->AddRef();
    else if (FAILED(::SHGetDesktopFolder(&folder)))
        return;

    const HWND self = m_hWnd;
    const HWND parent = ::GetParent(self);
    IContextMenu* menu = nullptr;
    LPCITEMIDLIST relative = data->relativeList;
    HRESULT hr = folder->GetUIObjectOf(parent, 1, &relative, IID_IContextMenu, nullptr,
                                       reinterpret_cast<void**>(&menu));
    folder->Release();
    if (FAILED(hr) || menu == nullptr)
        return;

    HMENU popup = ::CreatePopupMenu();
    if (popup != nullptr &&
        SUCCEEDED(menu->QueryContextMenu(popup, 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE))) {
        IContextMenu2* menu2 = nullptr;
        if (FAILED(menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&menu2))))
            menu2 = nullptr;
        s_openMenu = menu2;
        s_menuTracking = TRUE;
        const UINT command =
            (UINT)::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, self, nullptr);
        // The shared menu is given up whatever happened to this tree while
        // the menu was open; only the steps below need the tree.
        s_openMenu = nullptr;
        s_menuTracking = FALSE;
        if (menu2 != nullptr)
            menu2->Release();

        if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this) {
            if (command != 0) {
                CWaitCursor wait;
                CMINVOKECOMMANDINFO invoke = {};
                invoke.cbSize = sizeof(invoke);
                invoke.hwnd = parent;
                invoke.lpVerb = MAKEINTRESOURCEA(command - kFirstShellCommand);
                invoke.nShow = SW_SHOWNORMAL;
                if (SUCCEEDED(menu->InvokeCommand(&invoke)))
                    ::SendMessageA(parent, CShellHelper::GetAfterShellCommandMessage(), command, 0);
            }
            SetFocus();
        }
    }
    if (popup != nullptr)
        ::DestroyMenu(popup);
    menu->Release();
}

LRESULT CUIShellTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetAnsweringMessage() && message != 0) {
        OnAnswering();
        return 0;
    }
    if (s_openMenu != nullptr &&
        (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_INITMENUPOPUP)) {
        s_openMenu->HandleMenuMsg(message, wParam, lParam);
        return 0;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// ---- Destruction -------------------------------------------------------

// Frees every item's data before the control deletes its items, so that
// nothing leaks when the parent does not reflect the deletions.
void CUIShellTree::FreeAllItemData(HTREEITEM first)
{
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
        FreeAllItemData(GetChildItem(item));
        ShellItemData* data = GetShellItemData(item);
        if (data != nullptr) {
            SetItemData(item, 0);
            FreeShellItemData(data);
        }
    }
}

void CUIShellTree::OnDestroy()
{
    if (m_hRelatedList != nullptr) {
        CUIShellList* list = DYNAMIC_DOWNCAST(CUIShellList, CWnd::FromHandlePermanent(m_hRelatedList));
        if (list != nullptr)
            list->ForgetRelatedTree();
        m_hRelatedList = nullptr;
    }
    FreeAllItemData(GetRootItem());
    CTreeCtrl::OnDestroy();
}
