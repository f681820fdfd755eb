// The thumbnail list's workers: the loader (visible items first, then the
// list order; files in a first pass, folders in a second), the regenerator
// after the box grew, and the folder thumbnail builder.
//
// A worker reaches items by list index through the list window (messages
// the user-interface thread answers), so it follows the current sort order.
// The record it gets may have been removed since, so every access to it is
// under the item lock after checking that it is still live, and the decode
// itself runs on a snapshot of the path and size taken under the lock.
#include "app/ThumbnailListCtrl.h"

#include <memory>

#include "app/BrowserWnd.h"
#include "app/EnvManager.h"
#include "app/PathAccess.h"
#include "app/ThumbnailGeometry.h"
#include "app/ViewerApp.h"
#include "framework/FileQuestion.h"

const PxRGBQuad kRegeneratedCanvas = {0, 0, 0, 0};
// Behind the folder pictures when the program has no folder picture.
const PxRGBQuad kFolderCanvas = {250, 250, 250, 0};

namespace {

struct ItemSnapshot
{
    ThumbnailItem* item = nullptr;
    CString path;
    uint8_t imageType = 0;
    int32_t width = 0;
    int32_t height = 0;
    BOOL isFolder = FALSE;
    BOOL ready = FALSE;
};

}  // namespace

// ---- Starting and stopping ----

void CThumbnailListCtrl::StartWorker(LPTHREAD_START_ROUTINE routine)
{
    if (::InterlockedCompareExchange(&m_loaderRunning, 1, 0) != 0)
        return;
    m_stopLoader = 0;
    DWORD id = 0;
    // Suspended, so that the handle and id are in place before the worker
    // can look at them.
    HANDLE thread = ::CreateThread(nullptr, 0, routine, this, CREATE_SUSPENDED, &id);
    if (!thread) {
        if (routine == &CThumbnailListCtrl::ThumbnailLoaderThread)
            m_loaderFinished = 1;
        m_loaderRunning = 0;
        return;
    }
    m_hLoaderThread = thread;
    m_loaderThreadId = id;
    ::ResumeThread(thread);
}

void CThumbnailListCtrl::StartLoader()
{
    if (!m_thumbnailMode || !m_thumbFolder.IsEmpty() || m_loaderRunning)
        return;
    m_thumbFolder = m_currentFolder;
    m_loaderFinished = 0;
    StartWorker(&CThumbnailListCtrl::ThumbnailLoaderThread);
}

void CThumbnailListCtrl::StopLoader()
{
    if (!m_loaderRunning)
        return;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        m_stopLoader = 1;
        if (m_decodingImage)
            m_decodingImage->m_abort = 1;
    }
    ++m_waitingForWorker;
    // The worker fetches items with sent messages: answer those, and only
    // those, until it has ended. Posted messages (redraws, user input) wait
    // in the queue, so nothing re-enters the list while it is half torn down.
    while (m_loaderRunning) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    --m_waitingForWorker;
    if (m_deferredShow && !m_waitingForWorker && m_hWnd)
        ::PostMessageA(m_hWnd, DeferredShowMessage(), 0, 0);
}

void CThumbnailListCtrl::SetDecodingImage(CPxImage* image)
{
    // Only the worker registers its decodes; the user-interface thread's own
    // decodes (AddFileItem, RefreshItem) must not replace it.
    if (::GetCurrentThreadId() != m_loaderThreadId || !m_loaderRunning)
        return;
    CSingleLock lock(&m_itemLock, TRUE);
    m_decodingImage = image;
    if (image && m_stopLoader)
        image->m_abort = 1;
}

void CThumbnailListCtrl::FinishWorker(HWND hList, bool loader)
{
    HANDLE own = nullptr;
    {
        CSingleLock lock(&m_itemLock, TRUE);
        if (loader)
            m_loaderFinished = 1;
        m_stopLoader = 0;
        m_decodingImage = nullptr;
        own = m_hLoaderThread;
        m_hLoaderThread = nullptr;
        m_loaderThreadId = 0;
    }
    if (own)
        ::CloseHandle(own);
    if (::IsWindow(hList))
        ::SendMessageA(hList, GetCompletePreparingMessage(), 0, 0);
    // Last: once this is 0 the list may be destroyed at any moment.
    ::InterlockedExchange(&m_loaderRunning, 0);
}

// ---- Decoding ----

CString ThumbnailFailure(LPCSTR path, BOOL folder, const CPxImage& image)
{
    if (folder || image.HasPixels())
        return CString();
    return PictureFailureReason(path, image.LastError());
}

void CThumbnailListCtrl::StoreThumbnail(ThumbnailItem* item, CAppImage& image, const CString& failure)
{
    item->thumbWidth = image.Width();
    item->thumbHeight = image.Height();
    if (image.HasPixels())
        item->thumbnail.TakeOver(image);
    else
        item->thumbnail.FreeAll();
    item->pictureFailure = failure;
}

BOOL CThumbnailListCtrl::ReadAsked(LPCSTR path, CAppImage& image, std::function<void(CAppImage&)> read)
{
    const std::shared_ptr<CAppImage> asked = std::make_shared<CAppImage>();
    SetDecodingImage(asked.get());
    // A file system that does not answer for one file does not for the
    // files beside it: the question is about the file's folder.
    const BOOL answered = AfxAskFileSystem(AskPath, ParentOfPath(path), [asked, read] { read(*asked); });
    SetDecodingImage(nullptr);
    image.FreeAll();
    if (!answered) {
        image.SetLastError(NotAnsweringReason());
        return FALSE;
    }
    image.TakeOver(*asked);
    image.m_abort = asked->m_abort.load();
    return TRUE;
}

BOOL CThumbnailListCtrl::DecodeThumbnail(LPCSTR path, uint32_t type, int32_t width, int32_t height,
                                         int32_t boxWidth, int32_t boxHeight, PxRGBQuad canvas, CAppImage& image)
{
    const int32_t scale = ThumbnailDecodeScale(width, height, boxWidth, boxHeight);
    const CString file = path;
    // One whose file system does not answer is done, without a picture.
    if (!ReadAsked(path, image, [file, type, scale](CAppImage& read) {
            read.SetEscapeCode(0);
            if (scale > 0)
                read.SetDecodeScale(static_cast<uint8_t>(scale));
            read.LoadFromFile(file, type);
        }))
        return TRUE;
    if (image.m_abort) {
        image.FreeAll();
        return FALSE;
    }
    int32_t fitWidth, fitHeight;
    if (image.HasPixels() &&
        FitThumbnailSize(image.Width(), image.Height(), boxWidth, boxHeight, &fitWidth, &fitHeight))
        image.MakeThumbnail(fitWidth, fitHeight, canvas);
    return TRUE;
}

BOOL CThumbnailListCtrl::BuildFolderThumbnail(LPCSTR folder, int32_t boxWidth, int32_t boxHeight,
                                              CAppImage& thumbnail)
{
    thumbnail.FreeAll();
    if (g_folderPicture.HasPixels()) {
        g_folderPicture.Resize(boxWidth, boxHeight, 2, &thumbnail);
    } else if (thumbnail.AllocateDib(static_cast<uint32_t>(boxWidth), boxHeight, 24, IMAGE_TYPE_PNG)) {
        for (int32_t y = 0; y < boxHeight; ++y) {
            for (int32_t x = 0; x < boxWidth; ++x)
                thumbnail.WritePixelColor(x, y, kFolderCanvas);
        }
    }

    // Slider positions that leave no room for a picture cell give the
    // folder picture alone.
    const FolderCell cell = FolderPictureCell(boxWidth, boxHeight);
    if (!AppSettings().m_folderThumbnails || !cell.usable || !thumbnail.HasPixels())
        return TRUE;

    CString base = folder;
    if (base.IsEmpty())
        return TRUE;
    if (base[base.GetLength() - 1] != '\\')
        base += '\\';
    // The names of the folder's pictures; a folder whose file system does
    // not answer shows the folder picture alone.
    std::vector<CString> names;
    if (!AfxFileSystemAnswer(
            AskEntries, folder,
            [base] {
                std::vector<CString> found;
                CFolderSearch search;
                if (search.Start(base)) {
                    do {
                        AfxFileSystemAnswered();
                        if ((search.Attributes() & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                            ImageTypeFromExtension(search.Name()) >= 0)
                            found.push_back(search.Name());
                    } while (search.Next());
                }
                return found;
            },
            names))
        return TRUE;

    BOOL complete = TRUE;
    int32_t placed = 0;
    for (size_t i = 0; i < names.size() && placed < 4; ++i) {
        if (m_stopLoader && ::GetCurrentThreadId() == m_loaderThreadId) {
            complete = FALSE;
            break;
        }
        const CString path = base + names[i];
        const int32_t type = ImageTypeFromExtension(names[i]);

        CAppImage header;
        if (!ReadAsked(path, header, [path, type](CAppImage& read) {
                read.SetEscapeCode(type == IMAGE_TYPE_TIF ? -1 : 1);
                read.LoadByExtension(path);
            }))
            break;
        if (header.Width() <= 0 || header.Height() <= 0)
            continue;

        CAppImage picture;
        const int32_t scale = ThumbnailDecodeScale(header.Width(), header.Height(), cell.width, cell.height);
        const std::shared_ptr<bool> loaded = std::make_shared<bool>(false);
        if (!ReadAsked(path, picture, [path, scale, loaded](CAppImage& decoded) {
                if (scale > 0)
                    decoded.SetDecodeScale(static_cast<uint8_t>(scale));
                *loaded = decoded.LoadByExtension(path);
            }))
            break;
        if (picture.m_abort) {
            complete = FALSE;
            break;
        }
        int32_t newWidth, newHeight;
        if (!*loaded || !picture.HasPixels() ||
            !FolderPictureSize(picture.Width(), picture.Height(), cell, &newWidth, &newHeight))
            continue;
        picture.Resize(newWidth, newHeight, 1);
        int32_t x, y;
        FolderPicturePlace(placed, cell, newWidth, newHeight, &x, &y);
        thumbnail.BlendImage(&picture, x, y, 255);
        ++placed;
    }
    return complete;
}

// ---- Workers ----

ThumbnailItem* CThumbnailListCtrl::FetchItem(HWND hList, int index) const
{
    LVITEMA row = {};
    row.mask = LVIF_PARAM;
    row.iItem = index;
    if (!::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&row)))
        return nullptr;
    return reinterpret_cast<ThumbnailItem*>(row.lParam);
}

ThumbnailItem* CThumbnailListCtrl::FetchBatched(HWND hList, int index, RowBatch& batch) const
{
    const LONG generation = m_orderGeneration;
    if (index < batch.first || index >= batch.first + batch.count || batch.generation != generation) {
        batch.first = index;
        batch.count = kBatchRows;
        batch.generation = generation;
        if (!::SendMessageA(hList, FetchRowsMessage(), static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&batch))) {
            batch.count = 0;
            return FetchItem(hList, index);
        }
    }
    return batch.records[index - batch.first];
}

LRESULT CThumbnailListCtrl::OnFetchRows(WPARAM first, LPARAM parameter)
{
    RowBatch* batch = reinterpret_cast<RowBatch*>(parameter);
    if (!batch)
        return FALSE;
    // A row that is not there (removed by a folder event) answers null.
    for (int i = 0; i < batch->count; ++i)
        batch->records[i] = ItemOfRow(static_cast<int>(first) + i);
    return TRUE;
}

namespace {

// The record's facts a decode needs, or false when it is gone.
bool TakeSnapshot(CCriticalSection& lock, const std::unordered_set<const ThumbnailItem*>& live,
                  ThumbnailItem* item, ItemSnapshot* snapshot)
{
    CSingleLock hold(&lock, TRUE);
    if (!item || live.count(item) == 0)
        return false;
    snapshot->item = item;
    snapshot->path = item->path;
    snapshot->imageType = item->imageType;
    snapshot->width = item->width;
    snapshot->height = item->height;
    snapshot->isFolder = item->isFolder != 0;
    snapshot->ready = item->thumbReady != 0;
    return true;
}

// The list's probe of its visible range gives, as its end, the item under
// the bottom left corner: the first of the bottom row. The rest of that row
// is on screen too; its items are found by their rectangles (a round trip
// to the user-interface thread each, only when the range moved).
LONG LastItemOnScreen(HWND hList, LONG last, int count)
{
    RECT client;
    if (last < 0 || !::GetClientRect(hList, &client))
        return last;
    // A row holds far fewer items than this; the bound keeps a broken answer
    // from walking the whole list.
    const int kMostPerRow = 64;
    for (int k = 0; k < kMostPerRow && last + 1 < count; ++k) {
        RECT item = {};
        item.left = LVIR_BOUNDS;
        if (!::SendMessageA(hList, LVM_GETITEMRECT, static_cast<WPARAM>(last + 1), reinterpret_cast<LPARAM>(&item)) ||
            item.top >= client.bottom)
            break;
        ++last;
    }
    return last;
}

}  // namespace

DWORD WINAPI CThumbnailListCtrl::ThumbnailLoaderThread(LPVOID parameter)
{
    CThumbnailListCtrl* list = static_cast<CThumbnailListCtrl*>(parameter);
    const HWND hList = list->m_hWnd;
    const int count = list->ItemCount();
    const int32_t boxWidth = g_thumbWidth;
    const int32_t boxHeight = g_thumbHeight;

    RowBatch rows;
    for (int pass = 0; pass < 2 && !list->m_stopLoader; ++pass) {
        // A visible range whose items were all treated is not fetched again
        // until it moves or the order of the list changes: each fetch is a
        // round trip to the user-interface thread.
        LONG sweptFirst = -1, sweptLast = -1, sweptGeneration = -1;
        for (int j = 0; j < count && !list->m_stopLoader; ++j) {
            // The two ends are read together and the sweep starts over when
            // either moves: while the scroll box is dragged the user-interface
            // thread moves them one after the other, and a start left behind
            // with a new end would sweep every row in between as visible.
            for (;;) {
                const LONG first = list->m_visibleFirst;
                const LONG last = list->m_visibleLast;
                const LONG generation = list->m_orderGeneration;
                if (first == sweptFirst && last == sweptLast && generation == sweptGeneration)
                    break;
                const LONG shownLast = LastItemOnScreen(hList, last, count);
                LONG i = first;
                bool moved = false;
                for (; i <= shownLast && last < count && !list->m_stopLoader; ++i) {
                    if (list->m_visibleFirst != first || list->m_visibleLast != last) {
                        moved = true;
                        break;
                    }
                    list->TreatItem(list->FetchItem(hList, static_cast<int>(i)), hList, static_cast<int>(i), pass,
                                    true, boxWidth, boxHeight);
                }
                if (list->m_stopLoader || !moved) {
                    if (!list->m_stopLoader) {
                        sweptFirst = first;
                        sweptLast = last;
                        sweptGeneration = generation;
                    }
                    break;
                }
            }
            if (list->m_stopLoader)
                break;
            list->TreatItem(list->FetchBatched(hList, j, rows), hList, j, pass, false, boxWidth, boxHeight);
        }
    }
    list->FinishWorker(hList, true);
    return 0;
}

bool CThumbnailListCtrl::TreatItem(ThumbnailItem* record, HWND hList, int index, int pass, bool visible,
                                   int32_t boxWidth, int32_t boxHeight)
{
    ItemSnapshot snapshot;
    if (!TakeSnapshot(m_itemLock, m_liveItems, record, &snapshot) || snapshot.ready)
        return true;
    if ((pass == 0) == (snapshot.isFolder != FALSE))
        return true;

    CAppImage image;
    BOOL done;
    if (snapshot.isFolder) {
        done = BuildFolderThumbnail(snapshot.path, boxWidth, boxHeight, image);
    } else {
        const uint32_t type = visible ? snapshot.imageType : ImageTypeFromExtension(snapshot.path);
        done = DecodeThumbnail(snapshot.path, type, snapshot.width, snapshot.height, boxWidth, boxHeight,
                               visible ? kVisibleCanvas : kListCanvas, image);
    }
    // An aborted decode leaves the item to be tried again by a later run.
    if (!done)
        return false;
    const CString failure = ThumbnailFailure(snapshot.path, snapshot.isFolder, image);
    {
        CSingleLock lock(&m_itemLock, TRUE);
        ThumbnailItem* item = snapshot.item;
        if (!IsLiveItem(item) || item->path.Compare(snapshot.path) != 0)
            return true;
        StoreThumbnail(item, image, failure);
        item->thumbReady = 1;
    }
    ::PostMessageA(hList, LVM_REDRAWITEMS, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
    return true;
}

DWORD WINAPI CThumbnailListCtrl::ThumbnailResizeThread(LPVOID parameter)
{
    CThumbnailListCtrl* list = static_cast<CThumbnailListCtrl*>(parameter);
    const HWND hList = list->m_hWnd;
    const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    const int32_t boxWidth = g_thumbWidth;
    const int32_t boxHeight = g_thumbHeight;

    RowBatch rows;
    for (int pass = 0; pass < 2 && !list->m_stopLoader; ++pass) {
        for (int j = 0; j < count && !list->m_stopLoader; ++j) {
            ItemSnapshot snapshot;
            if (!TakeSnapshot(list->m_itemLock, list->m_liveItems, list->FetchBatched(hList, j, rows), &snapshot))
                continue;
            if ((pass == 0) == (snapshot.isFolder != FALSE))
                continue;
            CAppImage image;
            BOOL done;
            if (snapshot.isFolder)
                done = list->BuildFolderThumbnail(snapshot.path, boxWidth, boxHeight, image);
            else
                done = list->DecodeThumbnail(snapshot.path, ImageTypeFromExtension(snapshot.path), snapshot.width,
                                             snapshot.height, boxWidth, boxHeight, kRegeneratedCanvas, image);
            if (!done)
                break;
            const CString failure = ThumbnailFailure(snapshot.path, snapshot.isFolder, image);
            {
                CSingleLock lock(&list->m_itemLock, TRUE);
                ThumbnailItem* item = snapshot.item;
                if (!list->IsLiveItem(item) || item->path.Compare(snapshot.path) != 0)
                    continue;
                StoreThumbnail(item, image, failure);
            }
            ::PostMessageA(hList, LVM_REDRAWITEMS, static_cast<WPARAM>(j), static_cast<LPARAM>(j));
        }
    }
    list->FinishWorker(hList, false);
    return 0;
}
