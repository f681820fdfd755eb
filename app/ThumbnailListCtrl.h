// CThumbnailListCtrl: the list base of the browser's thumbnail list and of
// the Image Basket. It owns one ThumbnailItem per list item (the item's
// application data), fills itself from a folder, keeps the process-wide
// thumbnail box size, runs the loader threads that make the thumbnails, and
// offers five hooks to the derived lists.
//
// Threading rule: the loader, regenerator and folder-thumbnail work runs on
// one worker thread per list. Every write to an item's thumbnail, display
// size or thumbReady, every append to or removal from m_items, and every
// painting of an item's thumbnail happens under the list's item lock
// (ItemLock()). The lock is never held across a SendMessage, so the
// user-interface thread can always answer a worker's item fetch. Workers
// decode into an image of their own and touch the item only under the lock,
// after checking that the record is still in the list.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/CustomDrawListCtrl.h"
#include "app/ThumbnailItem.h"
#include "framework/Controls.h"
#include "framework/String.h"
#include "framework/Thread.h"

class CEnvManager;

// Process-wide values shared by every thumbnail list.
extern int32_t g_thumbWidth;
extern int32_t g_thumbHeight;
extern int32_t g_thumbMargin;
extern int32_t g_thumbCaptionHeight;
// PNG resource 190, loaded when the first list sets up its image lists.
extern CAppImage g_folderPicture;

// Posted to the list's parent when ShowFolder could not list its folder.
#define WM_FOLDER_NOT_LISTED (WM_USER + 0x6FE)

// "WM_SELCHANGED" and "complete preparing data", registered once per process.
UINT GetSelChangedMessage();
UINT GetCompletePreparingMessage();

// The Type column's text of an entry: the shell's type name, or, where the
// shell has none for a file (an extension registered without a name, as in
// a fresh Wine prefix), what Explorer shows for an unregistered type: the
// extension in upper case and " File" ("BMP File"), "File" without one.
CString TypeNameOrFallback(LPCSTR shellTypeName, LPCSTR path, BOOL folder);

// Light grey behind thumbnails made for visible items, grey for the others.
const PxRGBQuad kVisibleCanvas = {230, 230, 230, 0};
const PxRGBQuad kListCanvas = {200, 200, 200, 0};

// What a listing reads of a folder's entries, on whatever thread: no hidden
// entries, no "." or "..", no files of no image type; sizes and times from
// the search, the image headers from the files. The shell's icons and type
// names are left to the list (the shell is asked on its own thread).
struct FolderEntries
{
    FolderEntries() = default;
    ~FolderEntries();
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;

    CString folder;
    // The search started; FALSE with the reason in error. A folder without
    // any entry is listed (empty), not an error.
    BOOL listed = FALSE;
    DWORD error = ERROR_SUCCESS;
    // Entries of the search, hidden and "." ones included.
    int examined = 0;
    // Owned until a list takes them.
    std::vector<ThumbnailItem*> items;
};

// Why a decode for a thumbnail gave no picture (PictureFailureReason of
// the image's error); empty for a folder and for a picture made.
CString ThumbnailFailure(LPCSTR path, BOOL folder, const CPxImage& image);

// Fills entries.items for entries.folder, as the body of an AskEntries
// file question (framework/FileQuestion.h); a non-zero *cancel met between
// entries ends the reading early (listed stays FALSE then).
void ReadFolderEntries(FolderEntries& entries, volatile LONG* cancel);

class CThumbnailListCtrl : public CCustomDrawListCtrl
{
    DECLARE_DYNAMIC(CThumbnailListCtrl)
public:
    CThumbnailListCtrl();
    ~CThumbnailListCtrl() override;

    // ---- Hooks for the derived lists, in slot order ----
    // After an item is inserted, to set its report columns.
    virtual void FillItemColumns(HWND hList, int index, ThumbnailItem* item);
    // Non-zero when there is a tip for the list index.
    virtual int GetTipText(int index, CString& text);
    // The search of a shown folder has started.
    virtual void OnFolderShown();
    // Once per directory entry during an enumeration (both arguments 0).
    virtual void OnFolderEntry(int a, int b);
    // Before and after a folder is filled.
    virtual void OnItemCountChanged();
    // Takes a copy of another list's item (thumbnail included); the list
    // index, or -1 when refused. Only the Image Basket's list takes copies.
    virtual int AddItem(const ThumbnailItem* source);

    // ---- Filling ----
    // Lists the folder's image files and sub-folders and starts the loader
    // in thumbnail mode. An empty text only empties the list. The parent is
    // told to watch the folder before the old items go, so that the events
    // delivered while it changes its watch reach the old items, never the
    // new listing. A folder that cannot be listed leaves the list empty with
    // the error in ListingError() and posts WM_FOLDER_NOT_LISTED to the
    // parent, which says why.
    void ShowFolder(LPCSTR folder);
    // Starts reading the folder's entries as a file question, while the
    // window may not exist yet (the frame is still being made): the next
    // ShowFolder of that very folder takes them instead of reading them,
    // waiting for the reading when it has not ended; a ShowFolder of any
    // other folder, or the list's end, stops the reading and drops them.
    // A reading whose file system does not answer is let go: the folder
    // is not listed, ListingError() saying why.
    void ListAhead(LPCSTR folder);
    // Whether entries read ahead wait for a ShowFolder (or are being read).
    BOOL HasListingAhead() const { return m_ahead != nullptr; }
    // Why the folder last shown could not be listed; ERROR_SUCCESS when it
    // was.
    DWORD ListingError() const { return m_listingError; }
    // ListingError() the first time it is asked after a listing, then
    // ERROR_SUCCESS: a failure is told once however often it was posted.
    DWORD TakeListingError();
    // Stops the loader and deletes every item and record.
    void RemoveAllItems();
    // Appends one item for a file or folder that appeared and makes its
    // thumbnail at once. -1 when the path's facts cannot be read, or for a
    // hidden entry or a file of no image type. A path already listed (any
    // case) keeps its one item, whose list index is returned.
    int AddFileItem(LPCSTR path);
    // Re-reads the item of that path (any case) and remakes its thumbnail.
    void RefreshItem(LPCSTR path);
    // Deletes one list item and its record (a file that vanished). FALSE
    // for an index out of range.
    BOOL RemoveFileItem(int index);
    // Gives the item at a list index another path and label (its file was
    // renamed). FALSE for an index out of range.
    BOOL RenameFileItem(int index, LPCSTR newPath, LPCSTR name);
    // The list index of the item of that path (any case), -1 when none.
    int FindItemByPath(LPCSTR path) const;
    // A path's key for a search: equal for the paths CompareNoCase finds
    // equal.
    static std::string PathKey(LPCSTR path);

    // ---- Thumbnail box ----
    void SetThumbnailSize(int width, int height, BOOL regenerate);
    // 0, or -1 when an image list cannot be created.
    int SetUpImageLists();

    // ---- Loader threads ----
    // In thumbnail mode and only for a folder whose thumbnails were never
    // started (m_thumbFolder empty); refused while a worker runs.
    void StartLoader();
    // Asks the running worker to stop and waits for it, answering the
    // worker's sent messages meanwhile (nothing else is dispatched, so no
    // user input re-enters the list during the wait).
    void StopLoader();
    BOOL IsLoaderRunning() const { return m_loaderRunning != 0; }
    BOOL IsLoaderFinished() const { return m_loaderFinished != 0; }

    // ---- Display ----
    void SuspendRedraw(BOOL resume);
    // Keeps the list from redrawing until the messages already queued for
    // this thread have been handled: items added or removed one message at
    // a time (a burst of folder events) are laid out and painted once. A
    // list view that redraws lays out and repaints itself on every insert.
    void HoldRedrawForQueuedMessages();
    // Invalidates the frame (border, scroll bars) and the whole client.
    void RedrawAll();
    BOOL IsInactiveSelected(int index) const;
    CCriticalSection& ItemLock() { return m_itemLock; }
    int ItemCount() const;
    // The record at an index of m_items (insertion order), null outside.
    ThumbnailItem* ItemAt(int index) const;
    // The record of a list index (through the item's data), null outside.
    ThumbnailItem* ItemOfRow(int row) const;

    // ---- Sorting (the comparison is the derived list's) ----
    void SortKeepingDirection(int column);
    int GetSortColumn();
    BOOL GetSortAscending();
    void SetSortDirection(BOOL ascending);
    void SortByColumn(int column, BOOL ascending, BOOL add = FALSE) override;

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    // Keys, scrolling and sorting bring another item under a pointer that
    // has not moved: the tip follows it (see FollowPointerWithTip).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Whether the list is handling a key (a press or its character): a
    // change of the selection now comes from the keyboard.
    BOOL IsTakingKey() const { return m_keyDepth > 0; }
    // The record whose tip the pointer would get now: null when the pointer
    // is off this list or over no item.
    const ThumbnailItem* TipSubjectUnderPointer() const;
    // Hides the tip showing and looks the pointer's item up again as a
    // pointer move would, so the next tip describes the item there.
    void FollowPointerWithTip();

    // ---- Worker bodies (run on the loader's thread) ----
    static DWORD WINAPI ThumbnailLoaderThread(LPVOID list);
    static DWORD WINAPI ThumbnailResizeThread(LPVOID list);
    // The visible range from two hit tests on the client area; run by the
    // scroll handlers on the user-interface thread.
    void ProbeVisibleRange();
    // A folder's thumbnail: the folder picture at W x H with up to four of
    // the folder's pictures on it (when the setting is on and the box
    // leaves room for them). Decodes register as the list's decoding image,
    // so StopLoader aborts them.
    BOOL BuildFolderThumbnail(LPCSTR folder, int32_t boxWidth, int32_t boxHeight, CAppImage& thumbnail);

public:
    std::vector<ThumbnailItem*> m_items;
    HANDLE m_hLoaderThread;
    DWORD m_loaderThreadId;
    volatile LONG m_loaderRunning;
    volatile LONG m_stopLoader;
    volatile LONG m_loaderFinished;
    volatile LONG m_visibleFirst;
    volatile LONG m_visibleLast;
    CArray<int, int> m_focusLostSelection;
    CImageList m_smallImages;
    CImageList m_thumbBoxes;
    HIMAGELIST m_systemLargeIcons;
    HIMAGELIST m_systemSmallIcons;
    uint8_t m_captionFits;
    int m_focusItem;
    int m_selChangeCount;
    int m_redrawLock;
    // WCHAR is 2 bytes, wchar_t 4 here.
    std::vector<WCHAR> m_tipTextWide;
    CString m_tipTextAnsi;
    int m_tipWidthSet;
    uint8_t m_thumbnailMode;
    CString m_thumbFolder;
    CString m_currentFolder;

protected:
    // Reads a file with `read` as a file question (about the file's
    // folder), into an image of the question's own that StopLoader aborts
    // meanwhile; `image` takes what was read. FALSE when the file system did
    // not answer: `image` is empty then, its error saying why.
    BOOL ReadAsked(LPCSTR path, CAppImage& image, std::function<void(CAppImage&)> read);
    // Image decoding as a worker does it: the decode scale from the recorded
    // size against the box, the load, the fit. FALSE when the decode was
    // aborted by StopLoader; a file whose file system does not answer is
    // done, without a picture.
    BOOL DecodeThumbnail(LPCSTR path, uint32_t type, int32_t width, int32_t height, int32_t boxWidth,
                         int32_t boxHeight, PxRGBQuad canvas, CAppImage& image);
    // Puts a decode's result into the record, the caller holding the item
    // lock: the picture (taken over), or none and why (ThumbnailFailure).
    static void StoreThumbnail(ThumbnailItem* item, CAppImage& image, const CString& failure);
    // The image a worker is decoding, so that StopLoader can abort it. Set
    // and cleared under the item lock; a stop already asked for aborts the
    // image at once.
    void SetDecodingImage(CPxImage* image);
    // Whether the record is still one of this list's (under the item lock).
    bool IsLiveItem(const ThumbnailItem* item) const;
    // Appends under the item lock and inserts the list item at the end.
    int AppendItem(ThumbnailItem* item);
    // The worker's item fetch: the record of a list index through
    // LVM_GETITEM, null when the answer fails (the item was removed).
    ThumbnailItem* FetchItem(HWND hList, int index) const;
    // Records of consecutive list indices, fetched from the user-interface
    // thread in one sent message instead of one per item (each is a round
    // trip through that thread's queue). Refetched when the list order
    // changed since.
    enum { kBatchRows = 64 };
    struct RowBatch
    {
        int first = 0;
        int count = 0;
        LONG generation = -1;
        ThumbnailItem* records[kBatchRows] = {};
    };
    ThumbnailItem* FetchBatched(HWND hList, int index, RowBatch& batch) const;
    afx_msg LRESULT OnFetchRows(WPARAM first, LPARAM batch);
    // The worker's way out: its other writes, the end message, then
    // m_loaderRunning = 0 last.
    void FinishWorker(HWND hList, bool loader);
    // One item of a loader pass (files in pass 0, folders in pass 1), in
    // visible style or list-order style. False when a stop aborted it.
    bool TreatItem(ThumbnailItem* record, HWND hList, int index, int pass, bool visible, int32_t boxWidth,
                   int32_t boxHeight);
    static UINT DeferredShowMessage();
    static UINT FetchRowsMessage();
    static UINT ReleaseRedrawMessage();
    void StartWorker(LPTHREAD_START_ROUTINE routine);
    // ShowFolder's work, never entered twice.
    void ListFolder(LPCSTR folder);
    // The entries read ahead for that folder, the thread ended; null (and
    // whatever was read ahead dropped) for any other folder.
    std::unique_ptr<FolderEntries> TakeListingAhead(const CString& folder);
    void DropListingAhead();
    // Seams around the reading ahead (nothing by default): called on its
    // thread before it reads (done FALSE) and once it has read or been
    // stopped (done TRUE), and on the list's thread each time the list is
    // about to wait for that thread's end.
    virtual void OnReadingAhead(BOOL done) { (void)done; }
    virtual void OnJoiningListingAhead() {}
    struct ListingAhead;
    // Hands over the record of the reading ahead, which the caller waits
    // for next (as long as the folder's file system answers).
    ListingAhead* JoinListingAhead();
    void InvalidateLabelArea(int index);
    // m_focusLostSelection := the selected rows, their label areas
    // invalidated.
    void RecordInactiveSelection();
    // Records the selection again while the list is without the focus, after
    // its rows were sorted or made anew.
    void FollowInactiveSelection();
    // The shell's icon index and type name of an entry: asked once per
    // extension within a listing (icons and cursors, which carry their own
    // pictures, and folders per entry).
    void QueryShellFacts(LPCSTR path, BOOL folder, int* iconIndex, CString* typeName);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    afx_msg LRESULT OnDeferredShow(WPARAM, LPARAM);
    afx_msg LRESULT OnReleaseRedraw(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnItemChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnCacheHint(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    mutable CCriticalSection m_itemLock;
    std::unordered_set<const ThumbnailItem*> m_liveItems;
    // The records of m_items by path, so that a folder event finds its item
    // without comparing every path; under the item lock.
    std::unordered_map<std::string, ThumbnailItem*> m_pathIndex;
    // HoldRedrawForQueuedMessages' release is queued.
    BOOL m_redrawHeld;
    // Key presses come faster than the list can draw each step: the list
    // moves its selection without drawing while further key presses wait
    // in the queue, and draws once when the last has been handled.
    enum { kKeyDrawingTimer = 0x4B44 };
    BOOL m_keyDrawingHeld = FALSE;
    const ThumbnailItem* m_tipSubjectBeforeKeys = nullptr;
    void HoldKeyDrawing();
    void ReleaseKeyDrawing();
    int m_keyDepth = 0;
    // WindowProc's work once the key depth is counted.
    LRESULT RouteMessage(UINT message, WPARAM wParam, LPARAM lParam);
    CPxImage* m_decodingImage;
    // Bumped whenever list indices may now name other records (sort,
    // removal), so the loader re-checks a visible range it had finished.
    volatile LONG m_orderGeneration;
    // Non-zero while StopLoader waits for the worker; a ShowFolder or
    // RemoveAllItems reached meanwhile is deferred (m_deferredShow, with
    // m_deferredFolder empty for a removal) and posted after the wait.
    int m_waitingForWorker;
    // Non-zero while ShowFolder runs: its parent's new watch may dispatch
    // messages, and a ShowFolder reached meanwhile is deferred the same way
    // and posted when the outer one is done.
    int m_showingFolder;
    BOOL m_deferredShow;
    CString m_deferredFolder;
    DWORD m_listingError = ERROR_SUCCESS;
    ListingAhead* m_ahead = nullptr;
    BOOL m_listingErrorTaken = FALSE;
    // The shell's answers of the current listing, by lower-case extension.
    struct ShellAnswer
    {
        int iconIndex;
        CString typeName;
    };
    std::map<std::string, ShellAnswer> m_shellCache;
};
