// The browser window following its folder: bursts of files appearing and
// vanishing at once (written by another thread, as an unpacked archive or a
// copied camera card does) while the window keeps answering and ends up
// listing exactly the folder; events still queued when the folder is
// listed afresh, and reports of lost changes; and the folder events in the
// orders they come in, sent straight to the window, giving one item per
// file.
#include "tests/app/BrowserWndTestSupport.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "app/FolderEventRelay.h"
#include "app/FolderEventSink.h"
#include "ui/frame/StatusBar.h"

using namespace uitest;
using namespace browsertest;

namespace {

const UINT kStatusBarId = 0xE801;

// A 2 x 2 24-bit BMP: small enough to write thousands quickly, valid so
// that the loader makes thumbnails of them.
std::vector<char> TinyBmp()
{
    std::vector<char> bytes(54 + 2 * 8, 0);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(&bytes[at], &v, 2); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, (uint32_t)bytes.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    put16(26, 1);
    put16(28, 24);
    put32(34, 16);
    for (size_t i = 54; i < bytes.size(); ++i)
        bytes[i] = (char)(i * 37);
    return bytes;
}

bool WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(file);
    return written == bytes.size();
}

std::string BurstName(int i)
{
    char name[32];
    snprintf(name, sizeof(name), "burst-%05d.bmp", i);
    return name;
}

// What the list shows a user would count: the names of the folder's
// pictures and sub-folders, sorted, duplicates kept.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name == "." || name == ".." || (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (isFolder || ImageTypeFromExtension(name.c_str()) >= 0)
            names.push_back(name);
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Makes or deletes files from a thread of its own, as another program would,
// while the test's thread goes on running the window.
class BurstWriter
{
public:
    enum Kind { Create, Delete };
    BurstWriter(const std::string& folder, int first, int count, Kind kind)
        : m_folder(folder), m_first(first), m_count(count), m_kind(kind), m_bytes(TinyBmp())
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~BurstWriter()
    {
        if (m_thread) {
            ::WaitForSingleObject(m_thread, INFINITE);
            ::CloseHandle(m_thread);
        }
    }
    bool Done() const { return m_done; }
    int Failures() const { return m_failures; }

private:
    static DWORD WINAPI Run(LPVOID self)
    {
        BurstWriter* w = static_cast<BurstWriter*>(self);
        for (int i = w->m_first; i < w->m_first + w->m_count; ++i) {
            const std::string path = w->m_folder + "\\" + BurstName(i);
            const bool ok = w->m_kind == Create ? WriteBytes(path, w->m_bytes) : ::DeleteFileA(path.c_str()) != FALSE;
            if (!ok)
                ++w->m_failures;
        }
        w->m_done = true;
        return 0;
    }

    std::string m_folder;
    int m_first, m_count;
    Kind m_kind;
    std::vector<char> m_bytes;
    HANDLE m_thread = nullptr;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_failures{0};
};

// Asks the window for an answer, over and over, from a thread of its own,
// while the events come: it answers between them however slowly the
// machine lets it (how fast is the benchmarks' matter), and a window that
// has not answered for a minute is stuck for good. The process is ended
// then, since the test's own thread is the one stuck.
class AnswerWatch
{
public:
    static const DWORD kStuckMs = 60000;

    explicit AnswerWatch(HWND window) : m_window(window)
    {
        m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~AnswerWatch()
    {
        ::SetEvent(m_stop);
        // The watch may be waiting for this thread's answer: it is served
        // here, where a plain wait kept both waiting out the whole bound.
        while (::MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG msg;
            ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        ::CloseHandle(m_thread);
        ::CloseHandle(m_stop);
    }
    int Unanswered() const { return m_unanswered; }
    int Answered() const { return m_answered; }

private:
    static DWORD WINAPI Run(LPVOID self)
    {
        AnswerWatch* w = static_cast<AnswerWatch*>(self);
        DWORD lastAnswer = ::GetTickCount();
        while (::WaitForSingleObject(w->m_stop, 20) == WAIT_TIMEOUT) {
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutA(w->m_window, WM_NULL, 0, 0, SMTO_NORMAL, kStuckMs, &result)) {
                ++w->m_answered;
                lastAnswer = ::GetTickCount();
                continue;
            }
            ++w->m_unanswered;
            if (::GetTickCount() - lastAnswer > kStuckMs) {
                fprintf(stderr, "the browser window has not answered for %lu ms: stuck for good\n",
                        (unsigned long)kStuckMs);
                fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
        }
        return 0;
    }

    HWND m_window;
    HANDLE m_stop;
    HANDLE m_thread;
    std::atomic<int> m_unanswered{0};
    std::atomic<int> m_answered{0};
};

class BrowserFolderEventsTest : public BrowserWndFixture
{
protected:
    BrowserFolderEventsTest() : BrowserWndFixture("BrowserFolderEventsTest") {}

    void SetUp() override
    {
        BrowserWndFixture::SetUp();
        // The item count goes to pane 1 of the main window's status bar.
        ASSERT_TRUE(status.CreateBar(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarId));
        const UINT panes[] = {0, 128};
        ASSERT_TRUE(status.SetIndicators(panes, 2));
    }

    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        CBrowserListCtrl& list = browser.GetList();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (const ThumbnailItem* item = list.ItemOfRow(row))
                names.push_back((LPCSTR)item->name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string StatusCount() { return status.GetPaneText(1) ? status.GetPaneText(1) : ""; }
    static std::string CountText(size_t n) { return std::to_string(n) + " item(s)"; }

    // The list shows the folder: its names once each, as many records as
    // rows, and the count in the status bar.
    bool ShowsFolder(const std::string& folder)
    {
        const std::vector<std::string> entries = FolderEntries(folder);
        CBrowserListCtrl& list = browser.GetList();
        return ListedNames() == entries && list.ItemCount() == (int)entries.size() &&
               StatusCount() == CountText(entries.size());
    }
    std::string Differences(const std::string& folder)
    {
        const std::vector<std::string> entries = FolderEntries(folder);
        const std::vector<std::string> listed = ListedNames();
        std::vector<std::string> extra, missing;
        std::set_difference(listed.begin(), listed.end(), entries.begin(), entries.end(), std::back_inserter(extra));
        std::set_difference(entries.begin(), entries.end(), listed.begin(), listed.end(),
                            std::back_inserter(missing));
        std::string text = std::to_string(listed.size()) + " rows, " + std::to_string(browser.GetList().ItemCount()) +
                           " records for " + std::to_string(entries.size()) + " entries; status \"" +
                           StatusCount() + "\"";
        if (!extra.empty())
            text += "; extra (or doubled) " + extra[0] + " and " + std::to_string(extra.size() - 1) + " more";
        if (!missing.empty())
            text += "; missing " + missing[0] + " and " + std::to_string(missing.size() - 1) + " more";
        return text;
    }

    // Real input after the burst: a click on a row selects that row alone.
    void ClickSelects(int row)
    {
        CBrowserListCtrl& list = browser.GetList();
        ASSERT_LT(row, list.GetItemCount());
        list.EnsureVisible(row, FALSE);
        Pump(50);
        Click(RowCentreOnScreen(row));
        EXPECT_TRUE(PumpUntil(
            [&] {
                return list.GetSelectedCount() == 1 && (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED);
            },
            5000))
            << "the click on row " << row << " did not select it";
    }

    void Burst(const std::string& folder, int first, int count, BurstWriter::Kind kind)
    {
        BurstWriter writer(folder, first, count, kind);
        EXPECT_TRUE(PumpUntil([&] { return writer.Done() && ShowsFolder(folder); }, 120000))
            << (kind == BurstWriter::Create ? "added " : "deleted ") << count << ": " << Differences(folder);
        EXPECT_EQ(0, writer.Failures());
    }

    CUIStatusBar status;
};

TEST_F(BrowserFolderEventsTest, BurstsOfAddedAndDeletedFilesEndWithTheListShowingTheFolder)
{
    const std::string folder = Folder("bursts");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    Folder("bursts\\sub");
    ASSERT_TRUE(ShowAndWait(folder));
    ASSERT_TRUE(ShowsFolder(folder)) << Differences(folder);

    AnswerWatch watch(host.GetSafeHwnd());
    int first = 0;
    for (int count : {10, 500, 5000}) {
        SCOPED_TRACE("burst of " + std::to_string(count));
        Burst(folder, first, count, BurstWriter::Create);
        if (count == 500) {
            host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Pump(100);
            SaveScreenArea(host.GetSafeHwnd(), ShotPath("browser-burst-500.bmp"));
        }
        ClickSelects(1);
        Burst(folder, first, count, BurstWriter::Delete);
        ClickSelects(2);
        first += count;
    }
    EXPECT_EQ(0, watch.Unanswered()) << "the window did not answer for " << AnswerWatch::kStuckMs << " ms";
    EXPECT_GT(watch.Answered(), 0);
}

TEST_F(BrowserFolderEventsTest, ABurstWhileTheLoaderRunsEndsWithEveryThumbnailMade)
{
    const std::string folder = Folder("loading");
    for (int i = 0; i < 150; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "photo-%03d.bmp", i);
        ASSERT_TRUE(MakeSolid(folder + "\\" + name, 640, 480, RGB(i, 100, 200 - i)));
    }
    CBrowserListCtrl& list = browser.GetList();
    AnswerWatch watch(host.GetSafeHwnd());
    list.ShowFolder(folder.c_str());
    ASSERT_TRUE(list.IsLoaderRunning());
    Burst(folder, 0, 1000, BurstWriter::Create);
    ASSERT_TRUE(PumpUntil([&] { return list.IsLoaderFinished() && !list.IsLoaderRunning(); }, 60000));
    // The loader that ran when the burst came may have been stopped by a
    // listing afresh; what the user sees at the end is every thumbnail.
    int unready = 0;
    for (int i = 0; i < list.ItemCount(); ++i)
        unready += list.ItemAt(i)->thumbReady ? 0 : 1;
    EXPECT_EQ(0, unready) << "items left without a thumbnail";
    ClickSelects(3);
    Burst(folder, 0, 1000, BurstWriter::Delete);
    EXPECT_EQ(0, watch.Unanswered()) << "the window did not answer for " << AnswerWatch::kStuckMs << " ms";
}

// The kind of the first folder event waiting in this thread's queue, once
// one is there (0 when none came); nothing is dispatched meanwhile.
int WaitForQueuedEvent(DWORD timeoutMs)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    MSG msg;
    while (!::PeekMessageA(&msg, CEventRelayWnd::GetRelayWindow(), WM_RELAY_FOLDER_EVENT, WM_RELAY_FOLDER_EVENT,
                           PM_NOREMOVE)) {
        if ((int)(::GetTickCount() - end) > 0)
            return 0;
        ::Sleep(5);
    }
    return msg.lParam != 0 ? reinterpret_cast<const FolderEvent*>(msg.lParam)->kind : 0;
}

// Listing afresh ends the folder's watch and starts another; the events
// still queued for the old watch are delivered meanwhile, and must not add
// what the new listing lists again.
TEST_F(BrowserFolderEventsTest, EventsQueuedWhenTheFolderIsListedAfreshAddNothingTwice)
{
    const std::string folder = Folder("afresh");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(ShowAndWait(folder));
    Pump(100);
    ASSERT_TRUE(MakeSolid(folder + "\\late.bmp", 40, 30, RGB(40, 40, 200)));
    ASSERT_EQ(FOLDER_EVENT_ADDED, WaitForQueuedEvent(5000)) << "the new file's event never came";

    browser.GetList().ShowFolder(folder.c_str());
    EXPECT_TRUE(ShowsFolder(folder)) << Differences(folder);
    Pump(200);
    EXPECT_TRUE(ShowsFolder(folder)) << Differences(folder);
}

// Counts the watch requests the list sends its parent: one per listing.
class ListingCounter
{
public:
    explicit ListingCounter(HWND browser)
    {
        s_browser = browser;
        s_count = 0;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~ListingCounter() { ::UnhookWindowsHookEx(m_hook); }
    int Count() const { return s_count; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->hwnd == s_browser && call->message == WM_WATCH_FOLDER)
            ++s_count;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
    static HWND s_browser;
    static int s_count;
};
HWND ListingCounter::s_browser = nullptr;
int ListingCounter::s_count = 0;

// Every report of lost changes that comes before the listing they call for
// is answered by that one listing; the events between them are covered by
// it.
TEST_F(BrowserFolderEventsTest, LostChangesListTheFolderAfreshOnce)
{
    const std::string folder = Folder("lost");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    ASSERT_TRUE(ShowAndWait(folder));
    browser.SendMessage(WM_WATCH_FOLDER, 0, 0);

    ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 40, 30, RGB(40, 200, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\d.bmp", 40, 30, RGB(90, 90, 90)));
    ASSERT_TRUE(::DeleteFileA((folder + "\\a.bmp").c_str()));
    ListingCounter listings(browser.GetSafeHwnd());
    const std::string c = folder + "\\c.bmp", a = folder + "\\a.bmp";
    browser.SendMessage(WM_FOLDER_CHANGES_LOST, (WPARAM)folder.c_str());
    browser.SendMessage(WM_FOLDER_FILE_ADDED, (WPARAM)c.c_str());
    browser.SendMessage(WM_FOLDER_CHANGES_LOST, (WPARAM)(folder + "\\").c_str());
    browser.SendMessage(WM_FOLDER_FILE_REMOVED, (WPARAM)a.c_str());
    EXPECT_TRUE(PumpUntil([&] { return listings.Count() > 0; }, 30000)) << "the folder was not listed afresh";
    Pump(100);
    EXPECT_EQ(1, listings.Count());
    EXPECT_TRUE(ShowsFolder(folder)) << Differences(folder);
}

// ---- Event orders ----------------------------------------------------------
//
// The events are sent to the window as the forwarder sends them, with the
// folder's watch ended first, so that each case sees exactly its own events
// after its changes on disk.

struct DiskChange
{
    char op; // 'p' a picture made, 't' a text file made, 'd' deleted, 'r' renamed (over any file of that name)
    const char* name;
    const char* newName;
};

struct SentEvent
{
    UINT message;
    const char* name; // in the case's folder; "<" names the folder shown before
    const char* newName;
};

struct EventCase
{
    const char* what;
    std::vector<const char*> listed; // pictures there when the folder is listed
    std::vector<DiskChange> changes;
    std::vector<SentEvent> events;
    std::vector<std::string> expected;
};

TEST_F(BrowserFolderEventsTest, EventsInAnyOrderLeaveOneItemPerFile)
{
    const UINT kAdded = WM_FOLDER_FILE_ADDED, kRemoved = WM_FOLDER_FILE_REMOVED, kRenamed = WM_FOLDER_FILE_RENAMED;
    const EventCase cases[] = {
        {"an add of a file the listing saw", {"a.bmp"}, {}, {{kAdded, "a.bmp"}}, {"a.bmp"}},
        {"two adds of one new file", {}, {{'p', "b.bmp"}}, {{kAdded, "b.bmp"}, {kAdded, "b.bmp"}}, {"b.bmp"}},
        {"a changed file reported as added", {"a.bmp"}, {{'p', "a.bmp"}}, {{kAdded, "a.bmp"}}, {"a.bmp"}},
        {"added, removed and added again",
         {},
         {{'p', "c.bmp"}},
         {{kAdded, "c.bmp"}, {kRemoved, "c.bmp"}, {kAdded, "c.bmp"}},
         {"c.bmp"}},
        {"made and deleted before its add came",
         {},
         {{'p', "d.bmp"}, {'d', "d.bmp"}},
         {{kAdded, "d.bmp"}, {kRemoved, "d.bmp"}},
         {}},
        {"deleted and made again", {"a.bmp"}, {{'d', "a.bmp"}, {'p', "a.bmp"}}, {{kRemoved, "a.bmp"}, {kAdded, "a.bmp"}},
         {"a.bmp"}},
        {"removed twice", {"a.bmp", "b.bmp"}, {{'d', "a.bmp"}}, {{kRemoved, "a.bmp"}, {kRemoved, "a.bmp"}}, {"b.bmp"}},
        {"a removal of a file never listed", {"a.bmp"}, {}, {{kRemoved, "q.bmp"}}, {"a.bmp"}},
        {"renamed over a listed file", {"a.bmp", "b.bmp"}, {{'r', "a.bmp", "b.bmp"}}, {{kRenamed, "a.bmp", "b.bmp"}},
         {"b.bmp"}},
        {"renamed over a listed file, reported as its removal and the rename",
         {"a.bmp", "b.bmp"},
         {{'r', "a.bmp", "b.bmp"}},
         {{kRemoved, "b.bmp"}, {kRenamed, "a.bmp", "b.bmp"}},
         {"b.bmp"}},
        {"a rename, then an add of the new name",
         {"a.bmp"},
         {{'r', "a.bmp", "e.bmp"}},
         {{kRenamed, "a.bmp", "e.bmp"}, {kAdded, "e.bmp"}},
         {"e.bmp"}},
        {"an add of the new name before the rename",
         {"a.bmp"},
         {{'r', "a.bmp", "e.bmp"}},
         {{kAdded, "e.bmp"}, {kRenamed, "a.bmp", "e.bmp"}},
         {"e.bmp"}},
        {"a temporary file saved over a listed picture",
         {"a.bmp"},
         {{'t', "a.tmp"}, {'r', "a.tmp", "a.bmp"}},
         {{kAdded, "a.tmp"}, {kRenamed, "a.tmp", "a.bmp"}},
         {"a.bmp"}},
        {"a temporary file renamed to a new picture's name",
         {},
         {{'t', "x.tmp"}, {'r', "x.tmp", "x.bmp"}},
         {{kAdded, "x.tmp"}, {kRenamed, "x.tmp", "x.bmp"}, {kAdded, "x.bmp"}},
         {"x.bmp"}},
        {"an add from the folder shown before", {"a.bmp"}, {}, {{kAdded, "<z.bmp"}}, {"a.bmp"}},
        {"a removal from the folder shown before", {"z.bmp"}, {}, {{kRemoved, "<z.bmp"}}, {"z.bmp"}},
    };

    const std::string before = Folder("before");
    ASSERT_TRUE(MakeSolid(before + "\\z.bmp", 20, 10, RGB(9, 9, 9)));
    int serial = 0;
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder(("case-" + std::to_string(++serial)).c_str());
        for (const char* name : c.listed)
            ASSERT_TRUE(MakeSolid(folder + "\\" + name, 40, 30, RGB(200, 40, 40)));
        ASSERT_TRUE(ShowAndWait(folder));
        browser.SendMessage(WM_WATCH_FOLDER, 0, 0);
        ASSERT_TRUE(browser.GetWatchedFolder().IsEmpty());

        for (const DiskChange& d : c.changes) {
            const std::string path = folder + "\\" + d.name;
            switch (d.op) {
            case 'p':
                ASSERT_TRUE(MakeSolid(path, 50, 30, RGB(40, 200, 40)));
                break;
            case 't':
                ASSERT_TRUE(WriteText(path, "not yet a picture"));
                break;
            case 'd':
                ASSERT_TRUE(::DeleteFileA(path.c_str()));
                break;
            case 'r':
                ASSERT_TRUE(::MoveFileExA(path.c_str(), (folder + "\\" + d.newName).c_str(), MOVEFILE_REPLACE_EXISTING));
                break;
            }
        }
        auto full = [&](const char* name) {
            return name[0] == '<' ? before + "\\" + (name + 1) : folder + "\\" + name;
        };
        for (const SentEvent& e : c.events) {
            const std::string name = full(e.name);
            const std::string newName = e.newName ? full(e.newName) : std::string();
            browser.SendMessage(e.message, (WPARAM)name.c_str(), e.newName ? (LPARAM)newName.c_str() : 0);
        }
        Pump(20);

        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(expected, FolderEntries(folder)) << "the case's changes on disk";
        EXPECT_EQ(expected, ListedNames());
        EXPECT_EQ((int)expected.size(), browser.GetList().ItemCount()) << "records";
        EXPECT_EQ(CountText(expected.size()), StatusCount());
    }
}

// A change event queues the file to be read again when the browser next
// gets the focus; only pictures have anything to read again. A folder (even
// one named like a picture) and a file of no picture type are left alone,
// whether the event says it changed or reports a listed entry appearing.
TEST_F(BrowserFolderEventsTest, OnlyChangedPicturesAreQueuedToBeReadAgain)
{
    const std::string folder = Folder("changed");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(WriteText(folder + "\\notes.txt", "not a picture"));
    ASSERT_TRUE(WriteText(folder + "\\noextension", "not a picture"));
    Folder("changed\\album");
    Folder("changed\\holiday.jpg");
    ASSERT_TRUE(ShowAndWait(folder));
    browser.SendMessage(WM_WATCH_FOLDER, 0, 0);
    ASSERT_GE(RowOf(folder + "\\album"), 0);
    ASSERT_GE(RowOf(folder + "\\holiday.jpg"), 0);

    struct Case
    {
        UINT message;
        const char* name;
        bool queued;
    };
    const Case cases[] = {
        {WM_FOLDER_FILE_ADDED, "album", false},          {WM_FOLDER_FILE_ADDED, "holiday.jpg", false},
        {WM_FOLDER_FILE_MODIFIED, "notes.txt", false},   {WM_FOLDER_FILE_MODIFIED, "noextension", false},
        {WM_FOLDER_FILE_MODIFIED, "album", false},       {WM_FOLDER_FILE_MODIFIED, "holiday.jpg", false},
        {WM_FOLDER_FILE_MODIFIED, "a.bmp", true},
    };
    browser.GetModifiedFiles().RemoveAll();
    for (const Case& c : cases) {
        const std::string path = folder + "\\" + c.name;
        const INT_PTR before = browser.GetModifiedFiles().GetCount();
        browser.SendMessage(c.message, (WPARAM)path.c_str(), 0);
        const bool queued = browser.GetModifiedFiles().GetCount() > before;
        EXPECT_EQ(c.queued, queued) << c.name << (c.message == WM_FOLDER_FILE_ADDED ? " added" : " changed");
    }
}

// Pictures deleted by another program while the browser shows their folder
// in thumbnails: the grid closes up, every remaining thumbnail moving into
// the cell of the one before it, as an auto-arranged grid does.
TEST_F(BrowserFolderEventsTest, PicturesDeletedOutsideLeaveNoHoleInTheGrid)
{
    const std::string folder = Folder("grid");
    const int count = 12;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(MakeSolid(folder + "\\" + BurstName(i), 40, 30, RGB(20 * i, 40, 200 - 10 * i)));
    ASSERT_TRUE(ShowAndWait(folder));
    CBrowserListCtrl& list = browser.GetList();
    ASSERT_EQ(count, list.GetItemCount());
    auto positions = [&] {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            POINT p = {};
            ListView_GetItemPosition(list.m_hWnd, row, &p);
            cells.push_back({p.x, p.y});
        }
        return cells;
    };
    const std::vector<std::pair<int, int>> before = positions();
    ASSERT_NE(before[0].second, before.back().second) << "the grid has more than one row";

    for (int i : {1, 4, 5})
        ASSERT_TRUE(::DeleteFileA((folder + "\\" + BurstName(i)).c_str()));
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == count - 3; }, 30000));
    const std::vector<std::pair<int, int>> closed(before.begin(), before.begin() + (count - 3));
    EXPECT_TRUE(PumpUntil([&] { return positions() == closed; }, 30000)) << "a hole stays where a picture was";
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR"))
        SaveScreenArea(list.m_hWnd, std::string(dir) + "/grid-after-deletes.bmp");
}

} // namespace
