// Filling, item records, focus and selection handling, tooltips and sorting
// of the thumbnail list base. The worker threads are in
// ThumbnailListCtrlLoader.cpp.
#include "app/ThumbnailListCtrl.h"

#include <shellapi.h>
#include <shlobj.h>
#include <algorithm>
#include <cctype>

#include "app/EnvManager.h"
#include "app/FolderEventSink.h"
#include "app/PathAccess.h"
#include "app/ThumbnailGeometry.h"
#include "framework/FileQuestion.h"
#include "framework/Utf8Text.h"

int32_t g_thumbWidth = 120;
int32_t g_thumbHeight = 90;
int32_t g_thumbMargin = 6;
int32_t g_thumbCaptionHeight = 12;
CAppImage g_folderPicture;

static const UINT kFolderPictureResource = 190;

UINT GetSelChangedMessage()
{
    static const UINT message = ::RegisterWindowMessageA("WM_SELCHANGED");
    return message;
}

UINT GetCompletePreparingMessage()
{
    static const UINT message = ::RegisterWindowMessageA("complete preparing data");
    return message;
}

// A ShowFolder or RemoveAllItems asked for while the list waits for its
// worker is carried out after the wait, from the queue.
static const UINT s_deferredShowMessage = ::RegisterWindowMessageA("OrvaneThumbnailListDeferredShow");

// Sent by the workers to fetch a batch of records (wParam the first list
// index, lParam a RowBatch).
static const UINT s_fetchRowsMessage = ::RegisterWindowMessageA("OrvaneThumbnailListFetchRows");

// Posted by HoldRedrawForQueuedMessages: the messages queued before it have
// been handled.
static const UINT s_releaseRedrawMessage = ::RegisterWindowMessageA("OrvaneThumbnailListReleaseRedraw");

UINT CThumbnailListCtrl::ReleaseRedrawMessage()
{
    return s_releaseRedrawMessage;
}

UINT CThumbnailListCtrl::FetchRowsMessage()
{
    return s_fetchRowsMessage;
}

UINT CThumbnailListCtrl::DeferredShowMessage()
{
    return s_deferredShowMessage;
}

IMPLEMENT_DYNAMIC(CThumbnailListCtrl, CCustomDrawListCtrl)

BEGIN_MESSAGE_MAP(CThumbnailListCtrl, CCustomDrawListCtrl)
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGING, OnItemChanging)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT_EX(LVN_GETDISPINFOA, OnGetDispInfo)
    ON_NOTIFY_REFLECT_EX(LVN_ODCACHEHINT, OnCacheHint)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_REGISTERED_MESSAGE(s_deferredShowMessage, OnDeferredShow)
    ON_REGISTERED_MESSAGE(s_fetchRowsMessage, OnFetchRows)
    ON_REGISTERED_MESSAGE(s_releaseRedrawMessage, OnReleaseRedraw)
END_MESSAGE_MAP()

CThumbnailListCtrl::CThumbnailListCtrl()
    : m_hLoaderThread(nullptr), m_loaderThreadId(0), m_loaderRunning(0), m_stopLoader(0), m_loaderFinished(0),
      m_visibleFirst(0), m_visibleLast(0), m_systemLargeIcons(nullptr), m_systemSmallIcons(nullptr),
      m_captionFits(1), m_focusItem(-1), m_selChangeCount(0), m_redrawLock(0), m_tipWidthSet(0),
      m_thumbnailMode(1), m_redrawHeld(FALSE), m_decodingImage(nullptr), m_orderGeneration(0),
      m_waitingForWorker(0), m_showingFolder(0), m_deferredShow(FALSE)
{
    GetSelChangedMessage();
    GetCompletePreparingMessage();
}

CThumbnailListCtrl::~CThumbnailListCtrl()
{
    // A list destroyed without its window's destruction still must not leave
    // a worker reading freed records.
    StopLoader();
    DropListingAhead();
    for (ThumbnailItem* item : m_items)
        delete item;
}

// ---- Hooks ----

void CThumbnailListCtrl::FillItemColumns(HWND, int, ThumbnailItem*) {}
int CThumbnailListCtrl::GetTipText(int, CString&) { return 0; }
void CThumbnailListCtrl::OnFolderShown() {}
void CThumbnailListCtrl::OnFolderEntry(int, int) {}
void CThumbnailListCtrl::OnItemCountChanged() {}
int CThumbnailListCtrl::AddItem(const ThumbnailItem*) { return -1; }

// ---- Records ----

int CThumbnailListCtrl::ItemCount() const
{
    CSingleLock lock(&m_itemLock, TRUE);
    return static_cast<int>(m_items.size());
}

ThumbnailItem* CThumbnailListCtrl::ItemAt(int index) const
{
    CSingleLock lock(&m_itemLock, TRUE);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

ThumbnailItem* CThumbnailListCtrl::ItemOfRow(int row) const
{
    if (!m_hWnd || row < 0)
        return nullptr;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<ThumbnailItem*>(item.lParam);
}

bool CThumbnailListCtrl::IsLiveItem(const ThumbnailItem* item) const
{
    return item && m_liveItems.count(item) != 0;
}

std::string CThumbnailListCtrl::PathKey(LPCSTR path)
{
    // Whole letters folded as the system folds them.
    CString key(path ? path : "");
    key.MakeLower();
    return std::string(static_cast<LPCSTR>(key), static_cast<size_t>(key.GetLength()));
}

int CThumbnailListCtrl::AppendItem(ThumbnailItem* item)
{
    {
        CSingleLock lock(&m_itemLock, TRUE);
        m_items.push_back(item);
        m_liveItems.insert(item);
        m_pathIndex[PathKey(item->path)] = item;
    }
    LVITEMA row = {};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    row.iItem = GetItemCount();
    // The label is asked for when shown, so a rename of the record shows
    // without touching the list.
    row.pszText = LPSTR_TEXTCALLBACKA;
    row.iImage = item->iconIndex;
    row.lParam = reinterpret_cast<LPARAM>(item);
    return InsertItem(&row);
}

int CThumbnailListCtrl::FindItemByPath(LPCSTR path) const
{
    if (!path || !m_hWnd)
        return -1;
    const ThumbnailItem* match = nullptr;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        const auto found = m_pathIndex.find(PathKey(path));
        if (found != m_pathIndex.end())
            match = found->second;
    }
    if (!match)
        return -1;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(match);
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(&find)));
}

BOOL CThumbnailListCtrl::RemoveFileItem(int index)
{
    ThumbnailItem* item = ItemOfRow(index);
    if (!item)
        return FALSE;
    HoldRedrawForQueuedMessages();
    DeleteItem(index);
    OnItemCountChanged();
    {
        CSingleLock lock(&m_itemLock, TRUE);
        if (!IsLiveItem(item))
            return TRUE;
        m_liveItems.erase(item);
        m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
        const auto indexed = m_pathIndex.find(PathKey(item->path));
        if (indexed != m_pathIndex.end() && indexed->second == item)
            m_pathIndex.erase(indexed);
    }
    ::InterlockedIncrement(&m_orderGeneration);
    // No worker can reach the record any more: it is neither in the list
    // view nor among the live records the workers check under the lock.
    delete item;
    return TRUE;
}

BOOL CThumbnailListCtrl::RenameFileItem(int index, LPCSTR newPath, LPCSTR name)
{
    ThumbnailItem* item = ItemOfRow(index);
    if (!item || !newPath)
        return FALSE;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        const auto indexed = m_pathIndex.find(PathKey(item->path));
        if (indexed != m_pathIndex.end() && indexed->second == item)
            m_pathIndex.erase(indexed);
        item->path = newPath;
        item->name = name ? name : "";
        m_pathIndex[PathKey(item->path)] = item;
    }
    SetItemText(index, 0, name ? name : "");
    RedrawItems(index, index);
    return TRUE;
}

// ---- Shell facts ----

CString TypeNameOrFallback(LPCSTR shellTypeName, LPCSTR path, BOOL folder)
{
    if (folder || (shellTypeName != nullptr && *shellTypeName != 0))
        return CString(shellTypeName != nullptr ? shellTypeName : "");
    const char* name = path != nullptr ? path : "";
    for (const char* p = name; *p != 0; p++)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    const char* dot = strrchr(name, '.');
    if (dot == nullptr || dot[1] == 0)
        return CString("File");
    CString extension(dot + 1);
    extension.MakeUpper();
    return extension + " File";
}

void CThumbnailListCtrl::QueryShellFacts(LPCSTR path, BOOL folder, int* iconIndex, CString* typeName)
{
    // Wine's shell takes milliseconds per call; files of one extension get
    // the same answer, except icons and cursors, whose own picture is the
    // icon, and folders.
    std::string key;
    const int32_t type = folder ? -1 : ImageTypeFromExtension(path);
    if (!folder && type != IMAGE_TYPE_ICO) {
        CString extension = GetFileExtension(path);
        key = "." + std::string(static_cast<LPCSTR>(extension));
        for (char& c : key)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        auto found = m_shellCache.find(key);
        if (found != m_shellCache.end()) {
            *iconIndex = found->second.iconIndex;
            *typeName = found->second.typeName;
            return;
        }
    }
    // The shell reads a folder's desktop.ini for its icon: a folder whose
    // file system does not answer gets the icon and type its kind has.
    const UINT asked = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME;
    const CString entry = path;
    ShellAnswer answer = {0, CString()};
    if (!AfxFileSystemAnswer(
            AskPath, path,
            [entry, asked] {
                SHFILEINFOA info = {};
                ::SHGetFileInfoA(entry, 0, &info, sizeof(info), asked);
                return ShellAnswer{info.iIcon, CString(info.szTypeName)};
            },
            answer)) {
        SHFILEINFOA info = {};
        ::SHGetFileInfoA(path, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                         asked | SHGFI_USEFILEATTRIBUTES);
        answer = ShellAnswer{info.iIcon, CString(info.szTypeName)};
    }
    *iconIndex = answer.iconIndex;
    *typeName = TypeNameOrFallback(answer.typeName, path, folder);
    if (!key.empty())
        m_shellCache[key] = ShellAnswer{answer.iconIndex, *typeName};
}

// ---- Filling ----

void CThumbnailListCtrl::ShowFolder(LPCSTR folder)
{
    if (m_waitingForWorker || m_showingFolder) {
        m_deferredFolder = folder ? folder : "";
        m_deferredShow = TRUE;
        return;
    }
    ++m_showingFolder;
    ListFolder(folder);
    --m_showingFolder;
    if (m_deferredShow && !m_showingFolder && !m_waitingForWorker && m_hWnd)
        ::PostMessageA(m_hWnd, DeferredShowMessage(), 0, 0);
}

FolderEntries::~FolderEntries()
{
    for (ThumbnailItem* item : items)
        delete item;
}

void ReadFolderEntries(FolderEntries& entries, volatile LONG* cancel)
{
    const CString& folder = entries.folder;
    CString base = folder;
    if (base.IsEmpty() || base[base.GetLength() - 1] != '\\')
        base += '\\';
    // Listed through the search of any length: the entries of a folder near
    // the ANSI limit have longer paths than the folder's own.
    CFolderSearch search;
    if (!search.Start(folder)) {
        entries.error = search.Error();
        // A root with no entry at all is empty, not unreadable.
        if (entries.error == ERROR_FILE_NOT_FOUND || entries.error == ERROR_NO_MORE_FILES) {
            entries.error = ERROR_SUCCESS;
            entries.listed = TRUE;
        }
        return;
    }
    do {
        if (cancel != nullptr && *cancel)
            return;
        AfxFileSystemAnswered();
        ++entries.examined;
        if (search.Attributes() & FILE_ATTRIBUTE_HIDDEN)
            continue;
        const CString& name = search.Name();
        const BOOL folderEntry = (search.Attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folderEntry && (name == "." || name == ".."))
            continue;
        const int32_t type = folderEntry ? kFolderImageType : ImageTypeFromExtension(name);
        if (type < 0)
            continue;

        ThumbnailItem* item = new ThumbnailItem;
        item->isFolder = folderEntry;
        item->imageType = static_cast<uint8_t>(type);
        item->name = name;
        item->path = base + name;
        // Size and times come with the search; only the image header is read.
        const uint64_t size = search.Size();
        SetItemFileTimes(item, search.Created(), search.Written(),
                         folderEntry ? 0 : (size > UINT32_MAX ? UINT32_MAX : (uint32_t)size));
        if (!folderEntry)
            ReadImageHeader(item->path, item);
        entries.items.push_back(item);
    } while (search.Next());
    entries.listed = TRUE;
}

// A folder's entries read as a file question. The question owns the record
// it reads into: the list takes the entries once the question is answered,
// or lets the record go with it. The list's seams are called while the list
// has not let the reading go.
struct CThumbnailListCtrl::ListingAhead
{
    struct Reading
    {
        CCriticalSection lock;         // list
        CThumbnailListCtrl* list = nullptr;
        volatile LONG cancel = 0;
        FolderEntries entries;

        void Tell(BOOL done)
        {
            CSingleLock hold(&lock, TRUE);
            if (list != nullptr)
                list->OnReadingAhead(done);
        }
    };

    // Starts reading the folder; with a list, its seams are called.
    ListingAhead(LPCSTR folder, CThumbnailListCtrl* seams) : reading(std::make_shared<Reading>())
    {
        reading->list = seams;
        // A buffer of its own: the question reads it while this thread goes on.
        reading->entries.folder = CString(folder, static_cast<int>(strlen(folder)));
        const std::shared_ptr<Reading> read = reading;
        question.reset(new CFileQuestion(AskEntries, folder, [read] {
            read->Tell(FALSE);
            ReadFolderEntries(read->entries, &read->cancel);
            read->Tell(TRUE);
        }));
    }
    // Waits for the reading (CFileQuestion::Wait); the entries read, or
    // none and why: the folder's file system did not answer. A reading
    // given up on is cancelled and runs on alone.
    std::unique_ptr<FolderEntries> Take()
    {
        std::unique_ptr<FolderEntries> taken(new FolderEntries);
        taken->folder = reading->entries.folder;
        if (!question->Wait()) {
            LetGo();
            taken->error = kNotAnsweringError;
            return taken;
        }
        FolderEntries& read = reading->entries;
        taken->listed = read.listed;
        taken->error = read.error;
        taken->examined = read.examined;
        taken->items.swap(read.items);
        return taken;
    }
    void LetGo()
    {
        ::InterlockedExchange(&reading->cancel, 1);
        CSingleLock hold(&reading->lock, TRUE);
        reading->list = nullptr;
    }

    std::shared_ptr<Reading> reading;
    std::unique_ptr<CFileQuestion> question;
};

void CThumbnailListCtrl::ListAhead(LPCSTR folder)
{
    DropListingAhead();
    if (folder == nullptr || *folder == 0)
        return;
    m_ahead = new ListingAhead(folder, this);
}

void CThumbnailListCtrl::DropListingAhead()
{
    ListingAhead* ahead = m_ahead;
    if (ahead == nullptr)
        return;
    ::InterlockedExchange(&ahead->reading->cancel, 1);
    JoinListingAhead();
    ahead->Take();
    delete ahead;
}

CThumbnailListCtrl::ListingAhead* CThumbnailListCtrl::JoinListingAhead()
{
    ListingAhead* ahead = m_ahead;
    m_ahead = nullptr;
    OnJoiningListingAhead();
    return ahead;
}

std::unique_ptr<FolderEntries> CThumbnailListCtrl::TakeListingAhead(const CString& folder)
{
    ListingAhead* ahead = m_ahead;
    if (ahead == nullptr)
        return nullptr;
    if (ahead->reading->entries.folder != folder) {
        DropListingAhead();
        return nullptr;
    }
    JoinListingAhead();
    std::unique_ptr<FolderEntries> entries = ahead->Take();
    delete ahead;
    return entries;
}

void CThumbnailListCtrl::ListFolder(LPCSTR folder)
{
    const CString shown = folder ? folder : "";
    m_listingError = ERROR_SUCCESS;
    m_listingErrorTaken = FALSE;
    // Entries read ahead are for this folder only; any other showing (an
    // empty one included) makes them stale.
    std::unique_ptr<FolderEntries> entries = TakeListingAhead(shown);
    HWND parent = ::GetParent(m_hWnd);
    if (!shown.IsEmpty()) {
        m_currentFolder = shown;
        if (parent)
            ::SendMessageA(parent, WM_WATCH_FOLDER, 0,
                           reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_currentFolder)));
    }
    RemoveAllItems();
    OnItemCountChanged();
    UpdateWindow();
    if (shown.IsEmpty())
        return;

    if (!entries)
        entries = ListingAhead(shown, nullptr).Take();
    if (!entries->listed) {
        m_listingError = entries->error;
        // The empty list says why instead of calling the folder empty.
        Invalidate();
        // Said by the owner once this listing is over, never inside it.
        if (parent)
            ::PostMessageA(parent, WM_FOLDER_NOT_LISTED, 0, 0);
        return;
    }
    // A root with no entry at all: nothing to show.
    if (entries->examined == 0)
        return;

    SuspendRedraw(FALSE);
    OnFolderShown();
    for (int i = 0; i < entries->examined; ++i)
        OnFolderEntry(0, 0);
    m_shellCache.clear();
    for (ThumbnailItem*& record : entries->items) {
        ThumbnailItem* item = record;
        record = nullptr;
        QueryShellFacts(item->path, item->isFolder, &item->iconIndex, &item->typeName);
        const int index = AppendItem(item);
        FillItemColumns(m_hWnd, index, item);
    }
    entries->items.clear();
    m_shellCache.clear();

    SortKeepingDirection(2);
    SuspendRedraw(TRUE);
    OnItemCountChanged();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Focused as well as selected: the list's arrow keys move from the
    // focused item, and with none the first key would only give it focus.
    SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_focusItem = 0;

    if (m_thumbnailMode) {
        m_thumbFolder = shown;
        m_loaderFinished = 0;
        StartWorker(&CThumbnailListCtrl::ThumbnailLoaderThread);
    } else {
        m_thumbFolder.Empty();
    }
}

DWORD CThumbnailListCtrl::TakeListingError()
{
    if (m_listingErrorTaken)
        return ERROR_SUCCESS;
    m_listingErrorTaken = TRUE;
    return m_listingError;
}

LRESULT CThumbnailListCtrl::OnDeferredShow(WPARAM, LPARAM)
{
    if (!m_deferredShow || m_waitingForWorker || m_showingFolder)
        return 0;
    m_deferredShow = FALSE;
    const CString folder = m_deferredFolder;
    m_deferredFolder.Empty();
    ShowFolder(folder);
    return 0;
}

void CThumbnailListCtrl::RemoveAllItems()
{
    if (m_waitingForWorker) {
        m_deferredFolder.Empty();
        m_deferredShow = TRUE;
        return;
    }
    StopLoader();
    if (m_hWnd)
        DeleteAllItems();
    m_visibleFirst = 0;
    m_visibleLast = 0;
    std::vector<ThumbnailItem*> records;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        records.swap(m_items);
        m_liveItems.clear();
        m_pathIndex.clear();
    }
    ::InterlockedIncrement(&m_orderGeneration);
    for (ThumbnailItem* item : records)
        delete item;
}

int CThumbnailListCtrl::AddFileItem(LPCSTR path)
{
    const int listed = FindItemByPath(path);
    if (listed >= 0)
        return listed;
    WIN32_FIND_DATAA entry;
    HANDLE search = path ? ::FindFirstFileA(path, &entry) : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    ::FindClose(search);
    // Listed as ShowFolder lists: no hidden entries, no files of no image type.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
        return -1;
    const BOOL folderEntry = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const int32_t type = folderEntry ? kFolderImageType : ImageTypeFromExtension(path);
    if (type < 0)
        return -1;

    ThumbnailItem* item = new ThumbnailItem;
    item->isFolder = folderEntry;
    item->imageType = static_cast<uint8_t>(type);
    item->path = path;
    // The entry's own name, as ShowFolder labels it (the shell's display
    // name may drop the extension).
    item->name = entry.cFileName;
    QueryShellFacts(path, folderEntry, &item->iconIndex, &item->typeName);
    SetItemFileTimes(item, entry.ftCreationTime, entry.ftLastWriteTime,
                     folderEntry ? 0 : (entry.nFileSizeHigh ? UINT32_MAX : entry.nFileSizeLow));
    if (!folderEntry)
        ReadImageHeader(path, item);

    CAppImage image;
    if (folderEntry)
        BuildFolderThumbnail(path, g_thumbWidth, g_thumbHeight, image);
    else
        DecodeThumbnail(path, type, item->width, item->height, g_thumbWidth, g_thumbHeight, kListCanvas, image);
    StoreThumbnail(item, image, ThumbnailFailure(path, folderEntry, image));

    HoldRedrawForQueuedMessages();
    const int index = AppendItem(item);
    FillItemColumns(m_hWnd, index, item);
    {
        CSingleLock lock(&m_itemLock, TRUE);
        item->thumbReady = 1;
    }
    OnItemCountChanged();
    return index;
}

void CThumbnailListCtrl::RefreshItem(LPCSTR path)
{
    const int row = FindItemByPath(path);
    ThumbnailItem* item = ItemOfRow(row);
    if (!item)
        return;
    CAppImage image;
    CString failure;
    if (item->isFolder) {
        BuildFolderThumbnail(item->path, g_thumbWidth, g_thumbHeight, image);
    } else {
        // Read into a scratch record: a worker may be reading this one's
        // recorded size under the lock.
        ThumbnailItem facts;
        facts.imageType = item->imageType;
        const int read = ReadImageFileInfo(item->path, &facts);
        // A file gone is the removal's to take away.
        if (!read && IsMissingPathError(::GetLastError()))
            return;
        DecodeThumbnail(item->path, item->imageType, facts.width, facts.height, g_thumbWidth, g_thumbHeight,
                        kListCanvas, image);
        // A file that no longer holds a picture shows none, and why, rather
        // than the picture it held.
        failure = ThumbnailFailure(item->path, FALSE, image);
        CSingleLock lock(&m_itemLock, TRUE);
        item->width = facts.width;
        item->height = facts.height;
        item->bitsPerPixel = facts.bitsPerPixel;
        item->frameCount = facts.frameCount;
        if (read) {
            item->fileSize = facts.fileSize;
            item->creationTime = facts.creationTime;
            item->createdText = facts.createdText;
            item->modifiedText = facts.modifiedText;
        }
    }
    {
        CSingleLock lock(&m_itemLock, TRUE);
        StoreThumbnail(item, image, failure);
    }
    FillItemColumns(m_hWnd, row, item);
    {
        CSingleLock lock(&m_itemLock, TRUE);
        item->thumbReady = 1;
    }
    RedrawItems(row, row);
}

// ---- Thumbnail box ----

int CThumbnailListCtrl::SetUpImageLists()
{
    // The list view would destroy the shell's system image lists (and the
    // thumbnail boxes a second time) when it goes, unless it shares them.
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    const int cell = ThumbnailCellHeight(g_thumbWidth, g_thumbHeight, g_thumbMargin, g_thumbCaptionHeight,
                                         &m_captionFits);
    m_thumbBoxes.DeleteImageList();
    if (!m_thumbBoxes.Create(g_thumbWidth, cell, ILC_COLOR16, 1, 1))
        return -1;
    m_smallImages.DeleteImageList();
    if (!m_smallImages.Create(16, 16, ILC_COLOR16, 1, 1))
        return -1;
    SetImageList(m_thumbBoxes, LVSIL_NORMAL);
    SetImageList(m_smallImages, LVSIL_SMALL);

    char windows[MAX_PATH] = "";
    ::GetWindowsDirectoryA(windows, sizeof(windows));
    SHFILEINFOA info = {};
    m_systemLargeIcons = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA(windows, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
    m_systemSmallIcons = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA(windows, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));

    // Loaded once per process: workers of every list read it.
    if (!g_folderPicture.HasPixels()) {
        HINSTANCE module = AfxGetResourceHandle();
        HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(kFolderPictureResource), "PNG");
        if (resource)
            g_folderPicture.LoadFromResource(resource, IMAGE_TYPE_PNG, module);
    }
    return 0;
}

void CThumbnailListCtrl::SetThumbnailSize(int width, int height, BOOL regenerate)
{
    if (!m_loaderFinished || width < 1 || height < 1)
        return;
    uint8_t captionFits = 1;
    const int cell = ThumbnailCellHeight(width, height, g_thumbMargin, g_thumbCaptionHeight, &captionFits);
    m_captionFits = captionFits;

    StopLoader();
    // The rows are made again; the user's selection and focus stay with
    // their records.
    std::vector<ThumbnailItem*> selected;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        selected.push_back(ItemOfRow(i));
    const int focusedRow = GetNextItem(-1, LVNI_FOCUSED);
    ThumbnailItem* focused = focusedRow >= 0 ? ItemOfRow(focusedRow) : nullptr;
    DeleteAllItems();
    SuspendRedraw(FALSE);
    m_thumbBoxes.DeleteImageList();
    m_thumbBoxes.Create(width, cell, ILC_COLOR16, 1, 1);
    SetImageList(m_thumbBoxes, LVSIL_NORMAL);
    SetImageList(m_thumbBoxes, LVSIL_SMALL);

    std::vector<ThumbnailItem*> records;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        records = m_items;
    }
    for (ThumbnailItem* item : records) {
        {
            CSingleLock lock(&m_itemLock, TRUE);
            if (item->thumbReady && item->isFolder) {
                item->thumbWidth = width;
                item->thumbHeight = height;
            } else if (item->thumbReady) {
                int32_t fitWidth, fitHeight;
                if (FitThumbnailSize(item->width, item->height, width, cell, &fitWidth, &fitHeight)) {
                    item->thumbWidth = fitWidth;
                    item->thumbHeight = fitHeight;
                }
            }
        }
        LVITEMA row = {};
        row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        row.iItem = GetItemCount();
        row.pszText = LPSTR_TEXTCALLBACKA;
        row.iImage = item->iconIndex;
        row.lParam = reinterpret_cast<LPARAM>(item);
        const int index = InsertItem(&row);
        FillItemColumns(m_hWnd, index, item);
    }
    // The rows come back in the order the user chose, by type only where
    // no column is marked.
    const int sorted = GetSortColumn();
    SortKeepingDirection(sorted >= 0 ? sorted : 2);
    for (int i = 0; i < GetItemCount(); ++i) {
        ThumbnailItem* item = ItemOfRow(i);
        UINT state = 0;
        if (item && std::find(selected.begin(), selected.end(), item) != selected.end())
            state |= LVIS_SELECTED;
        if (item && item == focused)
            state |= LVIS_FOCUSED;
        if (state)
            SetItemState(i, state, state);
    }
    FollowInactiveSelection();
    SuspendRedraw(TRUE);

    const int32_t oldWidth = g_thumbWidth;
    const int32_t oldHeight = g_thumbHeight;
    g_thumbWidth = width;
    g_thumbHeight = height;
    if (width > oldWidth && height > oldHeight && regenerate)
        StartWorker(&CThumbnailListCtrl::ThumbnailResizeThread);
}

// ---- Display ----

void CThumbnailListCtrl::SuspendRedraw(BOOL resume)
{
    if (!resume) {
        if (m_redrawLock++ <= 0)
            SetRedraw(FALSE);
        return;
    }
    if (--m_redrawLock <= 0) {
        SetRedraw(TRUE);
        m_redrawLock = 0;
        RedrawAll();
    }
}

void CThumbnailListCtrl::HoldRedrawForQueuedMessages()
{
    if (m_redrawHeld || !m_hWnd)
        return;
    // Posted messages are handled in the order they were queued, so the
    // release comes after every folder event already waiting.
    if (!::PostMessageA(m_hWnd, ReleaseRedrawMessage(), 0, 0))
        return;
    m_redrawHeld = TRUE;
    SuspendRedraw(FALSE);
}

LRESULT CThumbnailListCtrl::OnReleaseRedraw(WPARAM, LPARAM)
{
    if (m_redrawHeld) {
        m_redrawHeld = FALSE;
        SuspendRedraw(TRUE);
    }
    return 0;
}

void CThumbnailListCtrl::RedrawAll()
{
    // Turning redrawing back on repaints only what the control invalidates
    // itself: a scroll bar added while redrawing was off needs the frame.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL CThumbnailListCtrl::IsInactiveSelected(int index) const
{
    for (INT_PTR i = 0; i < m_focusLostSelection.GetSize(); ++i) {
        if (m_focusLostSelection[i] == index)
            return TRUE;
    }
    return FALSE;
}

void CThumbnailListCtrl::InvalidateLabelArea(int index)
{
    CRect bounds;
    if (!GetItemRect(index, &bounds, LVIR_BOUNDS))
        return;
    ThumbnailItem* item = ItemOfRow(index);
    CString text = item ? item->name : CString();

    // Measured in a memory DC: the window's own would cost a round trip to
    // the Wine server for its visible region, and the font selected into it
    // a look-up in the X server's resource database, for every item whose
    // state a key changes. The label's lines measure the same in either.
    CDC dc;
    CRect measure(0, 0, 1, 0);
    if (dc.CreateCompatibleDC(nullptr)) {
        CFont* font = GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        TEXTMETRICA metrics = {};
        dc.GetTextMetrics(&metrics);
        int perLine = metrics.tmAveCharWidth > 0 ? (bounds.Width() - 30) / metrics.tmAveCharWidth : 1;
        if (perLine < 1)
            perLine = 1;
        // Broken every perLine letters, never inside one.
        CString broken;
        const size_t length = static_cast<size_t>(text.GetLength());
        int letters = 0;
        for (size_t at = 0; at < length; ++letters) {
            const size_t next = Utf8NextChar(text, length, at);
            if (letters > 0 && letters % perLine == 0)
                broken += '\n';
            broken += CString(static_cast<LPCSTR>(text) + at, static_cast<int>(next - at));
            at = next;
        }
        dc.DrawText(broken, &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
        if (old)
            dc.SelectObject(old);
    }
    bounds.bottom += measure.Height();
    InvalidateRect(&bounds, TRUE);
}

// ---- Sorting ----

void CThumbnailListCtrl::SortByColumn(int column, BOOL ascending, BOOL add)
{
    ::InterlockedIncrement(&m_orderGeneration);
    CCustomDrawListCtrl::SortByColumn(column, ascending, add);
    FollowInactiveSelection();
}

void CThumbnailListCtrl::SortKeepingDirection(int column)
{
    SortByColumn(column, GetSortAscending());
}

int CThumbnailListCtrl::GetSortColumn()
{
    return GetHeaderCtrl().SortedColumn();
}

BOOL CThumbnailListCtrl::GetSortAscending()
{
    return GetHeaderCtrl().IsSortAscending() ? TRUE : FALSE;
}

void CThumbnailListCtrl::SetSortDirection(BOOL ascending)
{
    const int column = GetSortColumn();
    if (column >= 0)
        SortByColumn(column, ascending);
}

// ---- Messages ----

BOOL CThumbnailListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= LVS_SHAREIMAGELISTS;
    return CCustomDrawListCtrl::PreCreateWindow(cs);
}

void CThumbnailListCtrl::PreSubclassWindow()
{
    CCustomDrawListCtrl::PreSubclassWindow();
    EnableToolTips(TRUE);
}

void CThumbnailListCtrl::OnDestroy()
{
    m_deferredShow = FALSE;
    m_keyDepth = 0;
    if (m_keyDrawingHeld) {
        m_keyDrawingHeld = FALSE;
        KillTimer(kKeyDrawingTimer);
        if (m_redrawLock > 0)
            --m_redrawLock;
    }
    // The queued release finds no window.
    if (m_redrawHeld) {
        m_redrawHeld = FALSE;
        if (m_redrawLock > 0)
            --m_redrawLock;
    }
    RemoveAllItems();
    DropListingAhead();
    CCustomDrawListCtrl::OnDestroy();
    m_thumbBoxes.DeleteImageList();
    m_smallImages.DeleteImageList();
    m_systemLargeIcons = nullptr;
    m_systemSmallIcons = nullptr;
}

void CThumbnailListCtrl::RecordInactiveSelection()
{
    m_focusLostSelection.RemoveAll();
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED)) {
        m_focusLostSelection.Add(index);
        InvalidateLabelArea(index);
    }
}

void CThumbnailListCtrl::FollowInactiveSelection()
{
    // The record holds list indices: once the rows moved they name other
    // items, and the painter would show the selection on those.
    if (m_hWnd && ::GetFocus() != m_hWnd && m_focusLostSelection.GetSize() > 0)
        RecordInactiveSelection();
}

void CThumbnailListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    ReleaseKeyDrawing();
    CCustomDrawListCtrl::OnKillFocus(pNewWnd);
    RecordInactiveSelection();
}

void CThumbnailListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CCustomDrawListCtrl::OnSetFocus(pOldWnd);
    for (INT_PTR i = 0; i < m_focusLostSelection.GetSize(); ++i)
        InvalidateLabelArea(m_focusLostSelection[i]);
    m_focusLostSelection.RemoveAll();
}

void CThumbnailListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000) && GetItemCount() > 0)
        SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    CCustomDrawListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CThumbnailListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CCustomDrawListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
    if (m_loaderRunning)
        ProbeVisibleRange();
}

BOOL CThumbnailListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    const BOOL handled = CCustomDrawListCtrl::OnMouseWheel(nFlags, zDelta, pt);
    if (m_loaderRunning)
        ProbeVisibleRange();
    return handled;
}

// The item under (x, y) or, when that point falls between two rows, under
// the nearest point further down (step > 0) or up (step < 0) that still
// lies in the client's lines top..bottom - 1; -1 when the search meets no
// item. An item answers a hit test only over its picture and label, not
// over the spacing that separates its row from the next, so a scroll
// position can put a probe line on no item at all. The step may be a few
// pixels: a picture or a label is always taller than that.
static int ItemOnRowFrom(const CListCtrl& list, int x, int y, int step, int top, int bottom)
{
    int index = list.HitTest(CPoint(x, y));
    for (y += step; index < 0 && y >= top && y < bottom; y += step)
        index = list.HitTest(CPoint(x, y));
    return index;
}

void CThumbnailListCtrl::ProbeVisibleRange()
{
    // Each hit test walks the list's items; a scroll box drag probes often.
    const int kStep = 4;
    CRect client;
    GetClientRect(&client);
    const int first = ItemOnRowFrom(*this, 50, 0, kStep, client.top, client.bottom);
    if (first >= 0)
        m_visibleFirst = first;
    const int last = ItemOnRowFrom(*this, 50, client.bottom - 10, -kStep, client.top, client.bottom);
    if (last >= 0)
        m_visibleLast = last;
}

BOOL CThumbnailListCtrl::OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if ((change->uOldState | change->uNewState) & LVIS_FOCUSED)
        InvalidateLabelArea(change->iItem);
    *pResult = 0;
    return FALSE;
}

BOOL CThumbnailListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0)
        return FALSE;
    if ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED)) {
        InvalidateLabelArea(change->iItem);
        if (m_focusItem == -1)
            m_focusItem = change->iItem;
        m_selChangeCount = 0;
    }
    // On Wine an arrow key can hand the new item its focus before its
    // selection: the notification sent for the focus then reads the old
    // selection, so the selection gained notifies as well, or the parent
    // keeps showing the previous item's facts.
    const BOOL gainsSelection = !(change->uOldState & LVIS_SELECTED) && (change->uNewState & LVIS_SELECTED);
    if ((change->uNewState & LVIS_FOCUSED) || gainsSelection) {
        CRect bounds;
        if (m_focusItem >= 0 && GetItemRect(m_focusItem, &bounds, LVIR_BOUNDS))
            InvalidateRect(&bounds, TRUE);
        if (m_selChangeCount == 0)
            m_focusItem = change->iItem;
        ++m_selChangeCount;
        HWND parent = ::GetParent(m_hWnd);
        if (parent)
            ::SendMessageA(parent, GetSelChangedMessage(), 0, 0);
    }
    return FALSE;
}

BOOL CThumbnailListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(pNMHDR);
    *pResult = 0;
    if (!(info->item.mask & LVIF_TEXT) || info->item.iSubItem != 0 || !info->item.pszText ||
        info->item.cchTextMax <= 0)
        return FALSE;
    // The record comes with the item's data; an index into m_items could
    // name another record after a sort or a removal.
    const ThumbnailItem* item = reinterpret_cast<const ThumbnailItem*>(info->item.lParam);
    if (!item)
        item = ItemOfRow(info->item.iItem);
    if (!item)
        return FALSE;
    // Whole characters only: a name's letter takes up to four bytes.
    Utf8CopyCut(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), item->name);
    return TRUE;
}

BOOL CThumbnailListCtrl::OnCacheHint(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVCACHEHINT* hint = reinterpret_cast<const NMLVCACHEHINT*>(pNMHDR);
    m_visibleFirst = hint->iFrom;
    m_visibleLast = hint->iTo;
    *pResult = 0;
    return FALSE;
}

INT_PTR CThumbnailListCtrl::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    if (!client.PtInRect(point))
        return -1;
    LVHITTESTINFO hit = {};
    hit.pt = point;
    const int index = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (index < 0 || !(hit.flags & LVHT_ONITEM))
        return -1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = static_cast<UINT_PTR>(index) + 1;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        RECT bounds = {};
        bounds.left = LVIR_BOUNDS;
        ::SendMessageA(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
        pTI->rect = bounds;
    }
    return index + 1;
}

// Messages after which another item may lie under the pointer without it
// moving: the list scrolled by keys or bars, or re-sorted. Removals are left
// out: the list empties itself while its window is destroyed, and the tip
// is no business of a teardown.
static BOOL MayMoveItemsUnderPointer(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
    case LVM_SCROLL:
    case LVM_ENSUREVISIBLE:
        return TRUE;
    default:
        return FALSE;
    }
}

// Whether a key press waits in this thread's queue, and no mouse button:
// a click is routed to the window under it when it is taken from the queue,
// and a list held out of sight then would not get it.
static bool OnlyKeyPressesQueued()
{
    MSG next;
    return ::PeekMessageW(&next, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE | PM_NOYIELD) &&
           !(HIWORD(::GetQueueStatus(QS_MOUSEBUTTON)) & QS_MOUSEBUTTON);
}

void CThumbnailListCtrl::HoldKeyDrawing()
{
    if (m_keyDrawingHeld || !m_hWnd || !::IsWindowVisible(m_hWnd))
        return;
    m_tipSubjectBeforeKeys = (m_nFlags & WF_TOOLTIPS) ? TipSubjectUnderPointer() : nullptr;
    m_keyDrawingHeld = TRUE;
    SuspendRedraw(FALSE);
    // Wine's list view scrolls its window and paints the new row at once
    // (ScrollWindowEx and UpdateWindow) whenever the focus moves out of
    // sight, redrawing off or not; a window out of sight is neither
    // scrolled nor painted. The system's own WM_SETREDRAW takes the list out
    // of sight without hiding it: the screen keeps its pixels meanwhile.
    ::DefWindowProcA(m_hWnd, WM_SETREDRAW, FALSE, 0);
    // In case the keys went to another window: a timer comes only once
    // nothing else is queued.
    SetTimer(kKeyDrawingTimer, 50, nullptr);
}

void CThumbnailListCtrl::ReleaseKeyDrawing()
{
    if (!m_keyDrawingHeld)
        return;
    m_keyDrawingHeld = FALSE;
    KillTimer(kKeyDrawingTimer);
    ::DefWindowProcA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    SuspendRedraw(TRUE);
    if ((m_nFlags & WF_TOOLTIPS) && TipSubjectUnderPointer() != m_tipSubjectBeforeKeys)
        FollowPointerWithTip();
}

LRESULT CThumbnailListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KEYDOWN && message != WM_CHAR)
        return RouteMessage(message, wParam, lParam);
    const HWND self = m_hWnd;
    ++m_keyDepth;
    const LRESULT result = RouteMessage(message, wParam, lParam);
    // A key may have run a command that closed the window.
    if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this && m_keyDepth > 0)
        --m_keyDepth;
    return result;
}

LRESULT CThumbnailListCtrl::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kKeyDrawingTimer) {
        ReleaseKeyDrawing();
        return 0;
    }
    // More key presses wait: this one moves the selection unseen, and the
    // list is drawn once, after the last (the tip too follows the pointer's
    // item then).
    if (message == WM_KEYDOWN && !m_keyDrawingHeld && OnlyKeyPressesQueued())
        HoldKeyDrawing();
    if (message == WM_KEYDOWN && m_keyDrawingHeld) {
        const HWND self = m_hWnd;
        const LRESULT result = CCustomDrawListCtrl::WindowProc(message, wParam, lParam);
        if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this && !OnlyKeyPressesQueued())
            ReleaseKeyDrawing();
        return result;
    }
    if (!MayMoveItemsUnderPointer(message) || !(m_nFlags & WF_TOOLTIPS))
        return CCustomDrawListCtrl::WindowProc(message, wParam, lParam);
    const HWND self = m_hWnd;
    const ThumbnailItem* before = TipSubjectUnderPointer();
    const LRESULT result = CCustomDrawListCtrl::WindowProc(message, wParam, lParam);
    // A key may have run a command that closed the window.
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != this)
        return result;
    if (TipSubjectUnderPointer() != before)
        FollowPointerWithTip();
    return result;
}

const ThumbnailItem* CThumbnailListCtrl::TipSubjectUnderPointer() const
{
    CPoint cursor;
    if (!m_hWnd || !::IsWindowVisible(m_hWnd) || !::GetCursorPos(&cursor) || ::WindowFromPoint(cursor) != m_hWnd)
        return nullptr;
    ::ScreenToClient(m_hWnd, &cursor);
    const INT_PTR hit = OnToolHitTest(cursor, nullptr);
    return hit > 0 ? ItemOfRow(static_cast<int>(hit - 1)) : nullptr;
}

void CThumbnailListCtrl::FollowPointerWithTip()
{
    // Only the thread's own tip, made when the list was created: nothing
    // here creates one.
    AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_hToolTip == nullptr || !::IsWindow(state->m_hToolTip))
        return;
    if (state->m_hWndLastHit == m_hWnd) {
        ::SendMessageA(state->m_hToolTip, TTM_POP, 0, 0);
        CancelToolTips();
    }
    CPoint cursor;
    if (!::GetCursorPos(&cursor) || ::WindowFromPoint(cursor) != m_hWnd)
        return;
    MSG move = {};
    move.hwnd = m_hWnd;
    move.message = WM_MOUSEMOVE;
    move.time = ::GetMessageTime();
    move.pt = cursor;
    ::ScreenToClient(m_hWnd, &cursor);
    move.lParam = MAKELPARAM(cursor.x, cursor.y);
    FilterToolTipMessage(&move);
}

BOOL CThumbnailListCtrl::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const UINT_PTR id = pNMHDR->idFrom;
    if (id == 0)
        return FALSE;
    if (!m_tipWidthSet) {
        // Multi-line tips wrap at this width.
        ::SendMessageA(pNMHDR->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 600);
        m_tipWidthSet = 1;
    }
    CString text;
    if (!GetTipText(static_cast<int>(id - 1), text))
        text.Empty();
    m_tipTextAnsi = text;
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        info->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_tipTextAnsi));
    } else {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        const int length = ::MultiByteToWideChar(CP_ACP, 0, m_tipTextAnsi, -1, nullptr, 0);
        m_tipTextWide.assign(static_cast<size_t>(length > 0 ? length : 1), 0);
        if (length > 0)
            ::MultiByteToWideChar(CP_ACP, 0, m_tipTextAnsi, -1, m_tipTextWide.data(), length);
        info->lpszText = m_tipTextWide.data();
    }
    return TRUE;
}
