// Folder events end to end: the poster's filter and the wildcard match as
// tables, the shared relay window's life, and real changes in a temporary
// folder reaching a small receiving window through the forwarder as the
// browser's messages (created, modified, renamed, deleted; a filtered .txt;
// 300 files at once; the watched folder itself deleted; watches ended while
// changes keep coming; a watch started by a receiver while another stops).
#include "tests/ui/InputSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/FolderEventForwarder.h"
#include "app/FolderEventPoster.h"
#include "app/FolderEventRelay.h"
#include "app/FolderEventSink.h"
#include "app/FolderMonitor.h"
#include "tests/app/AppTestSupport.h"

using uitest::Pump;
using uitest::PumpUntil;

namespace {

// Checks folder watching at three levels: single filter decisions on hand-made events, the
// lifetime of the shared relay window, and file operations on disk watched by a monitor. With the
// window relay, events wait in the test thread's message queue, so a test has to pump before it
// can see one; with the thread relay they arrive while the test sleeps. The forwarder turns events
// into window messages for a receiver that keeps its own picture of the folder, while recording
// sinks note the calls directly. Sinks and posters are reference counted, and several tests use a
// final Release returning 0 to prove that nobody else still holds the sink.
const DWORD kBrowserFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

std::string Lower(std::string text)
{
    // The cast keeps characters above 0x7F from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : text)
        c = (char)tolower((unsigned char)c);
    return text;
}

// Lower-case names of a folder's entries.
std::set<std::string> ListFolder(const std::string& folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    // A folder that is missing or cannot be read gives an empty set rather than an error.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // The search also returns the folder itself and its parent; no change event would ever
            // name those, so keeping them would spoil comparisons with a receiver's view.
            if (name != "." && name != "..")
                names.insert(Lower(name));
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    return names;
}

// A temporary folder, emptied and removed at the end.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix)
    {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        // Shared by every TempFolder in the process, so two folders with the same prefix differ:
        // the first "events" folder in process 1234 could be events-1234-1, the next one made,
        // whatever its prefix, ends in -2.
        static int serial = 0;
        char name[80];
        snprintf(name, sizeof(name), "%s-%lu-%d", prefix, (unsigned long)::GetCurrentProcessId(), ++serial);
        // GetTempPathA ends its result with a backslash, so the name is appended directly.
        path = std::string(temp) + name;
        ::CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempFolder() { apptest::RemoveTree(path); }

    std::string File(const std::string& name) const { return path + "\\" + name; }

    std::set<std::string> List() const { return ListFolder(path); }

    std::string path;
};

// Shares its name with the system call, which is why the body writes ::WriteFile. The default
// disposition creates the file or empties an existing one; OPEN_EXISTING appends to a file that
// has to be there already.
bool WriteFile(const std::string& path, const char* text, DWORD disposition = CREATE_ALWAYS)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // A fresh handle starts at offset 0. Without this seek, " two" would overwrite "one" instead
    // of making it "one two".
    if (disposition == OPEN_EXISTING)
        ::SetFilePointer(h, 0, nullptr, FILE_END);
    DWORD written = 0;
    ::WriteFile(h, text, (DWORD)strlen(text), &written, nullptr);
    ::CloseHandle(h);
    return true;
}

// Reduces a path to its last component in lower case, so C:\f\A.JPG becomes a.jpg. Text without a
// backslash is returned whole, and text the caller compares with the result must be lower case
// too.
std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

// In the browser's place: a window that keeps what the forwarder tells it,
// and lists the folder again when changes were lost.
struct Received
{
    UINT message;
    std::string first;
    std::string second;
};

class Receiver
{
public:
    explicit Receiver(const std::string& folder) : m_folder(folder)
    {
        // A window class is registered once per process; a second registration under the same name
        // would fail, and later receivers simply reuse the first.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = WndProc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.lpszClassName = "FolderEventReceiver";
            ::RegisterClassA(&wc);
            registered = true;
        }
        // The object travels as the creation parameter, so the window procedure can find it during
        // creation, before hWnd has been assigned.
        hWnd = ::CreateWindowExA(0, "FolderEventReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), this);
    }
    ~Receiver() { ::DestroyWindow(hWnd); }

    // Compares both paths in full, ignoring case. With the default second argument it matches only
    // messages that carried no second path, so a rename has to be asked for with both names.
    bool Has(UINT message, const std::string& first, const std::string& second = std::string()) const
    {
        for (const Received& r : log) {
            if (r.message == message && Lower(r.first) == Lower(first) && Lower(r.second) == Lower(second))
                return true;
        }
        return false;
    }
    // Looks at file names on either side of a rename. The name has to be given in lower case,
    // because NameOf lowers what it is compared with.
    bool Mentions(const std::string& name) const
    {
        for (const Received& r : log) {
            if (NameOf(r.first) == name || (!r.second.empty() && NameOf(r.second) == name))
                return true;
        }
        return false;
    }

    HWND hWnd = nullptr;
    // Grows for the receiver's whole life and is never cleared, so a search also finds messages
    // from earlier steps of a test.
    std::vector<Received> log;
    std::set<std::string> view; // the names the receiver shows, lower case
    int relists = 0;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Stores the object with the window as early as possible. Messages that arrive before this
        // one find a null pointer below and go to the default procedure.
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA,
                                (LONG_PTR)reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        Receiver* self = reinterpret_cast<Receiver*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // Relies on the folder messages having consecutive numbers, with the added message first
        // and the lost-changes message last.
        if (self != nullptr && message >= WM_FOLDER_FILE_ADDED && message <= WM_FOLDER_CHANGES_LOST) {
            // The text is copied here, so the log does not depend on how long the sender keeps its
            // strings. A null parameter is logged as an empty string.
            const std::string first = wParam != 0 ? (const char*)wParam : "";
            const std::string second = lParam != 0 ? (const char*)lParam : "";
            self->log.push_back({message, first, second});
            switch (message) {
            case WM_FOLDER_FILE_ADDED:
                // The view is a set, so hearing of a file twice leaves one entry, and erasing a
                // name it does not hold does nothing. Events that repeat what a fresh listing
                // already showed are therefore harmless. A modified message has no case here
                // because it changes no name.
                self->view.insert(NameOf(first));
                break;
            case WM_FOLDER_FILE_REMOVED:
                self->view.erase(NameOf(first));
                break;
            case WM_FOLDER_FILE_RENAMED:
                self->view.erase(NameOf(first));
                self->view.insert(NameOf(second));
                break;
            case WM_FOLDER_CHANGES_LOST:
                ++self->relists;
                // Replaces the whole view instead of adding to it, so names that vanished
                // unreported go too. Events delivered later are applied on top.
                self->view = ListFolder(self->m_folder);
                break;
            }
            return 0;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }

    std::string m_folder;
};

// A sink that records what reaches it and can refuse events or throw.
class RecordingSink : public CFolderEventSink
{
public:
    // The counter belongs to the test and outlives the sink, so the test can read it after the
    // last reference is gone. It is atomic because that last release need not happen on the test's
    // thread.
    explicit RecordingSink(std::atomic<int>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingSink() override
    {
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }
    void OnFileAdded(LPCSTR p) override { Note("added", p); }
    void OnFileRemoved(LPCSTR p) override { Note("removed", p); }
    void OnFileRenamed(LPCSTR p, LPCSTR) override { Note("renamed", p); }
    void OnFileModified(LPCSTR p) override { Note("modified", p); }
    void OnReadError(DWORD e, LPCSTR p) override
    {
        // Stored before Note is called, so the error code survives even when the sink is set to
        // throw.
        readError = e;
        Note("read error", p);
    }
    void OnWatchStarted(DWORD, LPCSTR p) override { Note("started", p); }
    void OnWatchStopped(LPCSTR p) override { Note("stopped", p); }
    BOOL FilterEvent(int, LPCSTR, LPCSTR) override
    {
        ++filterAsked;
        return filterAnswer;
    }

    void Note(const char* what, LPCSTR path)
    {
        // The event is recorded before the throw, which lets a test confirm that a call arrived
        // even though it ended in an exception.
        events.push_back(std::string(what) + " " + NameOf(path));
        if (throwing)
            throw 1;
    }
    bool Saw(const std::string& text) const { return std::find(events.begin(), events.end(), text) != events.end(); }

    std::vector<std::string> events;
    DWORD readError = 0;
    BOOL filterAnswer = TRUE;
    int filterAsked = 0;
    bool throwing = false;

private:
    std::atomic<int>* m_destroyed;
};

// ---- Filter and wildcard ------------------------------------------------------

TEST(FolderEventFilter, DeliversAsPatternsAndFlagsSay)
{
    struct Case
    {
        const char* what;
        const char* include;
        const char* exclude;
        // As the cases show, 8 matches the bare file name, 4 the path relative to the folder, and
        // neither of them the whole path; 0x10 asks the receiver before the patterns, 0x20 never
        // asks it, and 0x01 skips the patterns. They combine: 0x18 is 0x10 with 8, and 0x0C sets
        // both 8 and 4, where 8 wins.
        int flags;
        int kind;
        const char* name;
        const char* newName;
        // What the sink replies when asked. TRUE leaves the decision to the patterns; FALSE in the
        // read error, start, stop and lost-changes rows proves that the receiver cannot refuse
        // those kinds.
        BOOL filterAnswer;
        BOOL expected;
    } cases[] = {
        {"upper-case extension (the match is case-sensitive)", "*.jpg;*.png", "tmp*", 8, 1, "C:\\f\\a.JPG", nullptr, TRUE, FALSE},
        {"included file", "*.jpg;*.png", "tmp*", 8, 1, "C:\\f\\b.jpg", nullptr, TRUE, TRUE},
        {"second include pattern", "*.jpg;;*.png", "tmp*", 8, 3, "C:\\f\\b.png", nullptr, TRUE, TRUE},
        {"excluded file", "*.jpg;*.png", "tmp*", 8, 1, "C:\\f\\tmp1.jpg", nullptr, TRUE, FALSE},
        {"a .txt", "*.jpg;*.png", nullptr, 8, 1, "C:\\f\\notes.txt", nullptr, TRUE, FALSE},
        {"rename into a match", "*.jpg", nullptr, 8, 4, "C:\\f\\a.txt", "C:\\f\\a.jpg", TRUE, TRUE},
        {"rename out of a match", "*.jpg", nullptr, 8, 4, "C:\\f\\a.jpg", "C:\\f\\a.txt", TRUE, TRUE},
        {"rename between non-matches", "*.jpg", nullptr, 8, 4, "C:\\f\\a.txt", "C:\\f\\b.txt", TRUE, FALSE},
        {"read error ignores patterns", "*.jpg", nullptr, 8, 5, "C:\\f", nullptr, FALSE, TRUE},
        {"watch start ignores patterns", "*.jpg", nullptr, 8, 6, "C:\\f", nullptr, FALSE, TRUE},
        {"watch stop ignores patterns", "*.jpg", nullptr, 8, 7, "C:\\f", nullptr, FALSE, TRUE},
        {"lost changes ignore patterns", "*.jpg", nullptr, 8, 8, "C:\\f", nullptr, FALSE, TRUE},
        {"no patterns", nullptr, "", 8, 1, "C:\\f\\x.txt", nullptr, TRUE, TRUE},
        {"relative to the folder", "sub\\*.jpg", nullptr, 4, 1, "C:\\f\\sub\\a.jpg", nullptr, TRUE, TRUE},
        {"whole path without 4 or 8", "sub\\*.jpg", nullptr, 0, 1, "C:\\f\\sub\\a.jpg", nullptr, TRUE, FALSE},
        {"file name wins over relative", "sub\\*.jpg", nullptr, 0x0C, 1, "C:\\f\\sub\\a.jpg", nullptr, TRUE, FALSE},
        {"the receiver refuses last", nullptr, nullptr, 8, 1, "C:\\f\\a.jpg", nullptr, FALSE, FALSE},
        {"the receiver refuses first", nullptr, nullptr, 0x18, 1, "C:\\f\\a.jpg", nullptr, FALSE, FALSE},
        {"the receiver agrees, the pattern fails", "*.png", nullptr, 0x18, 1, "C:\\f\\a.jpg", nullptr, TRUE, FALSE},
        {"the receiver is never asked", nullptr, nullptr, 0x28, 1, "C:\\f\\a.jpg", nullptr, FALSE, TRUE},
        {"no pattern test, receiver asked", "*.png", nullptr, 0x01, 1, "C:\\f\\a.jpg", nullptr, FALSE, FALSE},
        {"nothing filters", "*.png", nullptr, 0x21, 1, "C:\\f\\a.jpg", nullptr, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        RecordingSink* sink = new RecordingSink;
        sink->filterAnswer = c.filterAnswer;
        // Each case gets its own sink and poster, so no answer or setting carries over to the next
        // row.
        CFolderEventPoster* poster = new CFolderEventPoster(sink, TRUE, c.include, c.exclude, c.flags);
        // No monitor set this poster up, so the prefix is given by hand. Skipping 5 characters of
        // C:\f\sub\a.jpg leaves sub\a.jpg, which is what the relative case matches against.
        poster->m_prefixLength = 5; // "C:\f\"
        FolderEvent event(nullptr, c.kind, c.name, c.newName, 0, poster->m_prefixLength);
        EXPECT_EQ(c.expected, poster->ShouldDeliver(&event)) << c.what;
        poster->Release();
        sink->Release();
    }
}

TEST(FolderEventFilter, WildcardMatch)
{
    // The rows include matches that need a second try: for *ab against aab, the star must first
    // give up on the leading a and take it in, so that ab fits the rest. For a*b*c against acb,
    // the only b is the last character, leaving nothing for c.
    struct Case
    {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*", "", true},          {"*", "abc", true},        {"", "", true},          {"", "a", false},
        {"a*c", "abbbc", true},   {"a*c", "abcd", false},    {"a?c", "abc", true},    {"a?c", "ac", false},
        {"?", "", false},         {"*.jpg", "x.JPG", false}, {"*.jpg", "x.jpg", true}, {"a**", "a", true},
        {"*a*b", "xxaxxb", true}, {"*ab", "aab", true},      {"tmp*", "atmp", false}, {"a*b*c", "abxbxc", true},
        {"a*b*c", "acb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, WildcardMatch(c.pattern, c.name)) << c.pattern << " / " << c.name;
}

// Refuses even names the built-in match accepts, so a changed answer for a.jpg can come only from
// this function being called.
bool NothingMatches(const char*, const char*)
{
    return false;
}

TEST(FolderEventFilter, WithoutInstalledMatcherTheWildcardMatchApplies)
{
    RecordingSink* sink = new RecordingSink;
    CFolderEventPoster* poster = new CFolderEventPoster(sink, TRUE, "*.jpg", nullptr, 8);
    FolderEvent jpg(nullptr, 1, "C:\\f\\a.jpg", nullptr, 0, 5);
    FolderEvent png(nullptr, 1, "C:\\f\\a.png", nullptr, 0, 5);
    EXPECT_TRUE(poster->ShouldDeliver(&jpg));
    EXPECT_FALSE(poster->ShouldDeliver(&png)) << "with no matcher every pattern matched";
    SetWildcardMatcher(NothingMatches);
    EXPECT_FALSE(poster->ShouldDeliver(&jpg)) << "the installed matcher was not used";
    // The matcher is set for the whole process, not for one poster. Left installed, it would make
    // every later test that uses patterns lose its events.
    SetWildcardMatcher(nullptr);
    EXPECT_TRUE(poster->ShouldDeliver(&jpg));
    poster->Release();
    sink->Release();
}

TEST(FolderEventRelay, HiddenWindowLivesWithItsRelays)
{
    // Looks the window up by class and title, from outside the relay class, so it also shows when
    // the window is really gone.
    auto relayWindow = [] { return ::FindWindowA("Delayed_Message_Sender", "DelayedWnd"); };
    // Holds only if whatever ran earlier in this process let go of its relays; a poster leaked by
    // another test would show up here.
    EXPECT_EQ(nullptr, relayWindow());
    CEventRelayWnd* first = new CEventRelayWnd;
    CEventRelayWnd* second = new CEventRelayWnd;
    const HWND hWnd = relayWindow();
    ASSERT_NE(nullptr, hWnd);
    EXPECT_EQ(hWnd, CEventRelayWnd::GetRelayWindow()) << "the relays share one window";
    // Messages posted to a window go to the queue of the thread that made it, so this is what lets
    // events be delivered by pumping on the test's thread.
    EXPECT_EQ(::GetCurrentThreadId(), ::GetWindowThreadProcessId(hWnd, nullptr));
    delete first;
    EXPECT_TRUE(::IsWindow(hWnd)) << "a relay still uses it";
    delete second;
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nullptr, relayWindow());
    // An automatic object, so the window made for it goes again when the test ends and later tests
    // find none.
    CEventRelayWnd third;
    EXPECT_NE(nullptr, relayWindow()) << "a new relay did not make the window again";
}

TEST(FolderEventRelay, QueuedEventKeepsItsPosterAlive)
{
    RecordingSink* sink = new RecordingSink;
    CFolderEventPoster* poster = new CFolderEventPoster(sink, TRUE, nullptr, nullptr, 8);
    // Called on the test's own thread, yet the event is queued rather than delivered at once;
    // nothing reaches the sink until the pump below.
    poster->OnFileAdded("C:\\f\\queued.jpg");
    poster->Release(); // the creator lets go while the event is still queued
    // The relay window serves as the witness: no other relay exists in this test, so the window is
    // there exactly as long as the poster is.
    ASSERT_NE(nullptr, CEventRelayWnd::GetRelayWindow()) << "the poster went with an event still queued";
    Pump(50);
    EXPECT_TRUE(sink->Saw("added queued.jpg"));
    EXPECT_EQ(nullptr, CEventRelayWnd::GetRelayWindow()) << "the delivered event did not let its poster go";
    // Zero shows that the poster gave back its reference on the sink when it went, leaving only
    // the test's own.
    EXPECT_EQ(0, sink->Release());
}

// ---- Real changes ---------------------------------------------------------------

class FolderEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forwarder = new CFolderEventForwarder;
        receiver.reset(new Receiver(folder.path));
        forwarder->SetTargetWnd(receiver->hWnd);
    }
    void TearDown() override
    {
        // The order matters: first the watches end, so that nothing new is produced, then the
        // forwarder loses its target, and only then is it released. The receiver's window still
        // exists throughout, since the fixture's members are destroyed after this.
        monitor.RemoveAll();
        forwarder->SetTargetWnd(nullptr);
        forwarder->Release();
    }

    // Declared before the monitor so that it is destroyed after it; the folder is removed from
    // disk once nothing watches it.
    TempFolder folder{"events"};
    // TRUE selects delivery through the relay window, so tests using this monitor have to pump.
    // The 8 makes patterns match against the file name alone.
    CFolderMonitor monitor{TRUE, 8};
    CFolderEventForwarder* forwarder = nullptr;
    std::unique_ptr<Receiver> receiver;
};

TEST_F(FolderEvents, ChangesReachTheReceiverAsTheirMessages)
{
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, forwarder, FALSE));
    const std::string a = folder.File("a.jpg");
    const std::string b = folder.File("b.jpg");

    ASSERT_TRUE(WriteFile(a, "one"));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_ADDED, a); }, 30000)) << "no added message";

    // Lets notices still under way from creating the file arrive before the append.
    Pump(100);
    ASSERT_TRUE(WriteFile(a, " two", OPEN_EXISTING));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_MODIFIED, a); }, 30000)) << "no modified message";

    ASSERT_TRUE(::MoveFileA(a.c_str(), b.c_str()));
    // A rename has to come as one message carrying both paths, not as a removal followed by an
    // addition.
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_RENAMED, a, b); }, 30000)) << "no renamed message";

    ASSERT_TRUE(::DeleteFileA(b.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_REMOVED, b); }, 30000)) << "no removed message";

    const std::string sub = folder.File("sub");
    ASSERT_TRUE(::CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_ADDED, sub); }, 30000)) << "no message for a folder";
    // The view went from a.jpg to b.jpg to nothing, and then gained the folder, so exactly one
    // name may be left.
    EXPECT_TRUE(receiver->view.count("sub") == 1 && receiver->view.size() == 1);
}

TEST_F(FolderEvents, PatternsKeepATextFileAway)
{
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, forwarder, FALSE, "*.jpg;*.png"));
    ASSERT_TRUE(WriteFile(folder.File("notes.txt"), "text"));
    // Written after the text file as a marker: once its event has arrived, the wait has covered
    // the time in which the text file's event was due. The absence of a message could not be
    // waited for directly.
    ASSERT_TRUE(WriteFile(folder.File("c.png"), "png"));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_ADDED, folder.File("c.png")); }, 30000));
    Pump(200);
    // Neither name matches a pattern, so the rename has to be dropped as well; one matching side
    // would be enough to let it through.
    ASSERT_TRUE(::MoveFileA(folder.File("notes.txt").c_str(), folder.File("notes2.txt").c_str()));
    ASSERT_TRUE(::DeleteFileA(folder.File("notes2.txt").c_str()));
    ASSERT_TRUE(::DeleteFileA(folder.File("c.png").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_REMOVED, folder.File("c.png")); }, 30000));
    EXPECT_FALSE(receiver->Mentions("notes.txt"));
    EXPECT_FALSE(receiver->Mentions("notes2.txt"));
}

TEST_F(FolderEvents, ManyFilesAtOnceEndWithTheReceiverShowingTheFolder)
{
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, forwarder, FALSE));
    // Without pumping: the changes pile up faster than one buffer holds.
    for (int i = 0; i < 300; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "photo-%03d.jpg", i);
        ASSERT_TRUE(WriteFile(folder.File(name), "data"));
    }
    // Renames every seventh file, from 0 to 294, which makes 43 renames.
    for (int i = 0; i < 300; i += 7) {
        char name[32], renamed[32];
        snprintf(name, sizeof(name), "photo-%03d.jpg", i);
        snprintf(renamed, sizeof(renamed), "renamed-%03d.jpg", i);
        ASSERT_TRUE(::MoveFileA(folder.File(name).c_str(), folder.File(renamed).c_str()));
    }
    // Picks the 30 numbers 1, 11, up to 291. Of these, 21, 91, 161 and 231 are multiples of 7 and
    // were renamed above, so their deletion finds nothing and the result is not asserted. That
    // leaves 300 - 26 = 274 files.
    for (int i = 1; i < 300; i += 10) {
        char name[32];
        snprintf(name, sizeof(name), "photo-%03d.jpg", i);
        ::DeleteFileA(folder.File(name).c_str());
    }
    // Read from the disk once the changes are finished, so the receiver is compared with what is
    // really there.
    const std::set<std::string> expected = folder.List();
    ASSERT_GT(expected.size(), 250u);
    // The views may come to agree through single events, through a fresh listing or through both;
    // only the final state counts, and the relist count is there for the failure message.
    EXPECT_TRUE(PumpUntil([&] { return receiver->view == expected; }, 20000))
        << "the receiver shows " << receiver->view.size() << " names, the folder holds " << expected.size()
        << " (lists again: " << receiver->relists << ")";
}

// Removed by another program of this system (a Linux file manager, rm):
// Wine completes no read for it, so the monitor has to notice by itself.
TEST_F(FolderEvents, DeletingTheWatchedFolderEndsItsWatch)
{
    char unixFolder[96];
    snprintf(unixFolder, sizeof(unixFolder), "/tmp/orvane-gone-%lu", (unsigned long)::GetCurrentProcessId());
    // Wine maps its Z: drive to the root of the Unix file system, so the same folder can be
    // removed by its Unix path and watched by its Windows one. The slashes are turned round below
    // for the Windows side.
    const std::string watched = std::string("Z:") + unixFolder;
    std::string winFolder = watched;
    std::replace(winFolder.begin(), winFolder.end(), '/', '\\');
    ASSERT_TRUE(::CreateDirectoryA(winFolder.c_str(), nullptr));

    RecordingSink* sink = new RecordingSink;
    ASSERT_EQ(0u, monitor.AddFolder(winFolder.c_str(), kBrowserFilter, sink, FALSE));
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, forwarder, FALSE));
    ASSERT_TRUE(WriteFile(winFolder + "\\x.jpg", "x"));
    EXPECT_TRUE(PumpUntil([&] { return sink->Saw("added x.jpg"); }, 30000));

    ASSERT_EQ(0, system((std::string("rm -rf ") + unixFolder).c_str()));
    EXPECT_TRUE(PumpUntil([&] { return sink->readError != 0; }, 30000)) << "no read error for a vanished folder";
    // Reporting the error is not enough: the monitor also has to drop the watch by itself, without
    // a call to RemoveFolder.
    EXPECT_TRUE(PumpUntil([&] { return !monitor.IsWatching(winFolder.c_str()); }, 30000))
        << "the failed watch was not removed";

    // The other folder goes on.
    ASSERT_TRUE(WriteFile(folder.File("still.jpg"), "y"));
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_FILE_ADDED, folder.File("still.jpg")); }, 30000));
    EXPECT_TRUE(monitor.RemoveAll());
    EXPECT_EQ(0, sink->Release()) << "the removed watch kept its reference on the sink";
}

// Removed through the system's own call, the folder is only marked for
// deletion while the watch holds it open; ending the watch lets it go.
TEST_F(FolderEvents, FolderDeletedByThisSystemGoesOnceItsWatchEnds)
{
    TempFolder watched("pending");
    ASSERT_EQ(0u, monitor.AddFolder(watched.path.c_str(), kBrowserFilter, forwarder, FALSE));
    ASSERT_TRUE(::RemoveDirectoryA(watched.path.c_str()));
    EXPECT_TRUE(monitor.RemoveFolder(watched.path.c_str()));
    // While a handle is open the name can linger after the deletion, so a failed attribute query
    // shows that the watch has closed its handle.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(watched.path.c_str()))
        << "the monitor still holds the deleted folder open";
}

struct LostArgs
{
    CFolderEventPoster* poster;
    std::string folder;
};

DWORD WINAPI ReportLostChanges(LPVOID pParam)
{
    LostArgs* args = static_cast<LostArgs*>(pParam);
    args->poster->OnChangesLost(args->folder.c_str());
    return 0;
}

// What the worker does for a read that completes with 0 bytes (the
// system's change buffer overflowed): the receiver lists the folder again.
// Wine splits large batches over several reads instead, so the report is
// made here from a thread standing in for the worker.
TEST_F(FolderEvents, LostChangesMakeTheReceiverListTheFolderAgain)
{
    ASSERT_TRUE(WriteFile(folder.File("unseen-1.jpg"), "x"));
    ASSERT_TRUE(WriteFile(folder.File("unseen-2.png"), "x"));
    // No watch exists in this test, so no single event could remove this false name or add the two
    // files. Only a complete new listing can make the view right.
    receiver->view.insert("gone-meanwhile.jpg");
    CFolderEventPoster* poster = new CFolderEventPoster(forwarder, TRUE, nullptr, nullptr, 8);
    LostArgs args{poster, folder.path};
    // The arguments live on this function's stack; the wait below keeps them in place while the
    // thread uses them.
    HANDLE worker = ::CreateThread(nullptr, 0, ReportLostChanges, &args, 0, nullptr);
    ASSERT_NE(nullptr, worker);
    ::WaitForSingleObject(worker, 5000);
    ::CloseHandle(worker);
    EXPECT_TRUE(PumpUntil([&] { return receiver->Has(WM_FOLDER_CHANGES_LOST, folder.path); }, 30000));
    EXPECT_EQ(folder.List(), receiver->view);
    poster->Release();
}

class ThreadSink : public CFolderEventSink
{
public:
    void OnFileAdded(LPCSTR pszPath) override
    {
        if (NameOf(pszPath) == "t.jpg")
            deliveredOn = ::GetCurrentThreadId();
    }
    // Written by the relay thread and polled by the test's thread, hence atomic. Zero means not
    // delivered yet.
    std::atomic<DWORD> deliveredOn{0};
};

TEST_F(FolderEvents, ThreadRelayDeliversOnItsOwnThread)
{
    ThreadSink* sink = new ThreadSink;
    {
        // FALSE selects the relay thread instead of the window. The inner block ends the monitor
        // before the test checks that the thread has left.
        CFolderMonitor threadMonitor(FALSE, 8);
        ASSERT_EQ(0u, threadMonitor.AddFolder(folder.path.c_str(), kBrowserFilter, sink, FALSE));
        const DWORD relayThread = CEventRelayThread::GetRelayThreadId();
        ASSERT_NE(0u, relayThread);
        ASSERT_TRUE(WriteFile(folder.File("t.jpg"), "x"));
        const DWORD end = ::GetTickCount() + 5000;
        // The difference is read as a signed number, so the wait stays right when the tick count
        // wraps to 0: five seconds before the end it is -5000 even if the end lies past the wrap.
        while (sink->deliveredOn == 0 && (int)(::GetTickCount() - end) < 0)
            ::Sleep(10); // no pumping: this thread's queue plays no part
        EXPECT_EQ(relayThread, sink->deliveredOn.load());
        EXPECT_TRUE(threadMonitor.RemoveAll());
    }
    // The relay thread leaves on its own once its last relay is gone; give it
    // the time a loaded machine needs to get there.
    const DWORD gone = ::GetTickCount() + 3000;
    while (CEventRelayThread::GetRelayThreadId() != 0 && (int)(::GetTickCount() - gone) < 0)
        ::Sleep(10);
    EXPECT_EQ(0u, CEventRelayThread::GetRelayThreadId()) << "the relay thread outlived its last relay";
    EXPECT_EQ(0, sink->Release());
}

// A read error is delivered on the relay thread, which then removes the
// failed watch under the monitor's lock; RemoveAll meanwhile stops the other
// watch, whose stop notice that same relay thread has to deliver.
class SlowErrorSink : public CFolderEventSink
{
public:
    void OnReadError(DWORD, LPCSTR) override
    {
        // Set before the sleep, so the test can start RemoveAll while this delivery is still
        // running. Setting it afterwards would lose the overlap the test is about.
        inReadError = true;
        ::Sleep(300);
    }
    std::atomic<bool> inReadError{false};
};

TEST_F(FolderEvents, RemoveAllWhileAReadErrorIsDelivered)
{
    char unixFolder[96];
    snprintf(unixFolder, sizeof(unixFolder), "/tmp/orvane-failing-%lu", (unsigned long)::GetCurrentProcessId());
    std::string failing = std::string("Z:") + unixFolder;
    std::replace(failing.begin(), failing.end(), '/', '\\');
    ASSERT_TRUE(::CreateDirectoryA(failing.c_str(), nullptr));

    SlowErrorSink* sink = new SlowErrorSink;
    CFolderMonitor threadMonitor(FALSE, 8);
    // The healthy watch first, so that RemoveAll stops it before it reaches
    // the failed one.
    ASSERT_EQ(0u, threadMonitor.AddFolder(folder.path.c_str(), kBrowserFilter, sink, FALSE));
    ASSERT_EQ(0u, threadMonitor.AddFolder(failing.c_str(), kBrowserFilter, sink, FALSE));
    ASSERT_EQ(0, system((std::string("rm -rf ") + unixFolder).c_str()));
    const DWORD end = ::GetTickCount() + 30000;
    while (!sink->inReadError && (int)(::GetTickCount() - end) < 0)
        ::Sleep(5);
    ASSERT_TRUE(sink->inReadError) << "no read error for the vanished folder";

    // The stop must not wait on the delivery it interrupts: a stall, not a
    // slow machine, would reach the bound.
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(threadMonitor.RemoveAll());
    EXPECT_LT(::GetTickCount() - start, 30000u) << "the stop stalled";
    EXPECT_FALSE(threadMonitor.IsWatching(failing.c_str()));
    EXPECT_FALSE(threadMonitor.IsWatching(folder.path.c_str()));
    // The relay thread may still be finishing the read error's delivery.
    const DWORD settle = ::GetTickCount() + 30000;
    // A cleared monitor pointer shows that the sink is no longer tied to its watches; the test
    // waits for that before giving up its reference.
    while (sink->GetMonitor() != nullptr && (int)(::GetTickCount() - settle) < 0)
        ::Sleep(5);
    EXPECT_EQ(nullptr, sink->GetMonitor());
    sink->Release();
}

TEST_F(FolderEvents, ReceiverThatThrowsDoesNotStopTheMonitor)
{
    RecordingSink* sink = new RecordingSink;
    // Set before the watch begins, so the start notice throws too, not just the file events.
    sink->throwing = true;
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, sink, FALSE));
    ASSERT_TRUE(WriteFile(folder.File("a.jpg"), "x"));
    ASSERT_TRUE(WriteFile(folder.File("b.jpg"), "x"));
    // The second file is the proof: its event can be recorded only if the exceptions before it did
    // not end delivery.
    EXPECT_TRUE(PumpUntil([&] { return sink->Saw("added b.jpg"); }, 30000));
    // The watch-stopped delivery throws too; the worker waiting for it must
    // still be let go.
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(monitor.RemoveFolder(folder.path.c_str()));
    EXPECT_LT(::GetTickCount() - start, 30000u) << "the stop stalled";
    EXPECT_TRUE(sink->Saw("stopped " + NameOf(folder.path)));
    EXPECT_EQ(0, sink->Release());
}

// Ends the process when a step has not come back after a long time: the
// step is stuck for good, with this very thread in it.
class StuckGuard
{
public:
    StuckGuard(DWORD timeoutMs, const char* what) : m_timeoutMs(timeoutMs), m_what(what)
    {
        m_done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // Started last, because the thread waits on the event made just above.
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    // Joins the thread before the object goes, since Run keeps reading its fields until the wait
    // returns.
    ~StuckGuard()
    {
        ::SetEvent(m_done);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_done);
    }

private:
    static DWORD WINAPI Run(LPVOID pParam)
    {
        StuckGuard* self = static_cast<StuckGuard*>(pParam);
        if (::WaitForSingleObject(self->m_done, self->m_timeoutMs) == WAIT_TIMEOUT) {
            fprintf(stderr, "stuck for good: %s\n", self->m_what);
            // TerminateProcess does not flush the C library's buffers, so the message is pushed
            // out first.
            fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), 3);
        }
        return 0;
    }
    DWORD m_timeoutMs;
    const char* m_what;
    HANDLE m_done;
    HANDLE m_thread;
};

// The kind of the first folder event waiting in this thread's queue, once
// one is there (0 when none came); nothing is dispatched meanwhile.
int WaitForQueuedEvent(DWORD timeoutMs)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    MSG msg;
    // Looks for this one message without removing it, so the event stays in the queue for the code
    // under test to deliver.
    while (!::PeekMessageA(&msg, CEventRelayWnd::GetRelayWindow(), WM_RELAY_FOLDER_EVENT, WM_RELAY_FOLDER_EVENT,
                           PM_NOREMOVE)) {
        if ((int)(::GetTickCount() - end) > 0)
            return 0;
        ::Sleep(5);
    }
    // The event is only read through the pointer; it still belongs to the queued message and must
    // not be freed here.
    return msg.lParam != 0 ? reinterpret_cast<const FolderEvent*>(msg.lParam)->kind : 0;
}

// Starts watching another folder when the first file event reaches it, as
// the browser does when an event makes it list its folder afresh.
class StartingSink : public RecordingSink
{
public:
    StartingSink(CFolderMonitor& monitor, const std::string& other, CFolderEventSink* otherSink)
        : m_monitor(monitor), m_other(other), m_otherSink(otherSink)
    {
    }
    void OnFileAdded(LPCSTR p) override
    {
        RecordingSink::OnFileAdded(p);
        // The starting value marks that no attempt was made yet, so later files do not start a
        // further watch. AddFolder runs here inside the delivery of an event, which is the nested
        // call the test wants.
        if (startResult == kNotStarted)
            startResult = m_monitor.AddFolder(m_other.c_str(), kBrowserFilter, m_otherSink, FALSE);
    }
    static const DWORD kNotStarted = 0xFFFFFFFF;
    DWORD startResult = kNotStarted;

private:
    CFolderMonitor& m_monitor;
    std::string m_other;
    CFolderEventSink* m_otherSink;
};

// The stop of a watch delivers the events still queued for it on this
// thread; one of them starts a watch of another folder, whose start the
// worker has to handle while the first watch's last event is still queued
// behind it.
TEST_F(FolderEvents, AWatchStartedWhileAnotherStopsIsServed)
{
    TempFolder other("other");
    RecordingSink* otherSink = new RecordingSink;
    StartingSink* sink = new StartingSink(monitor, other.path, otherSink);
    ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), kBrowserFilter, sink, FALSE));
    // The start notice is pumped away first; otherwise it could be the event found in the queue
    // below instead of the added file.
    ASSERT_TRUE(PumpUntil([&] { return sink->Saw("started " + NameOf(folder.path)); }, 30000));

    ASSERT_TRUE(WriteFile(folder.File("queued.jpg"), "x"));
    // From here until RemoveFolder nothing pumps, so the added event is certain to be still
    // waiting when the stop begins.
    ASSERT_EQ(FOLDER_EVENT_ADDED, WaitForQueuedEvent(5000)) << "the added file's event never came";
    {
        // A deadlock would hold this very thread, so no assertion after the call could report it;
        // the guard's own thread does. The block ends the guard as soon as the call returns.
        StuckGuard guard(60000, "a watch started while another one stops");
        EXPECT_TRUE(monitor.RemoveFolder(folder.path.c_str()));
    }
    // Nothing was pumped by the test since the event was queued, so RemoveFolder itself must have
    // delivered it.
    EXPECT_TRUE(sink->Saw("added queued.jpg"));
    EXPECT_TRUE(sink->Saw("stopped " + NameOf(folder.path))) << "the stop returned before its last event";
    // Zero means the nested start ran and succeeded; had it never been tried, the value would
    // still be 0xFFFFFFFF.
    EXPECT_EQ(0u, sink->startResult);
    ASSERT_TRUE(monitor.IsWatching(other.path.c_str()));

    ASSERT_TRUE(WriteFile(other.File("later.jpg"), "y"));
    EXPECT_TRUE(PumpUntil([&] { return otherSink->Saw("added later.jpg"); }, 30000)) << "the new watch reports nothing";
    EXPECT_TRUE(monitor.RemoveAll());
    EXPECT_EQ(0, sink->Release());
    EXPECT_EQ(0, otherSink->Release());
}

struct ChurnArgs
{
    std::string folder;
    std::atomic<bool>* stop;
};

// Creates, rewrites and deletes files until told to stop.
DWORD WINAPI ChurnThread(LPVOID pParam)
{
    ChurnArgs* args = static_cast<ChurnArgs*>(pParam);
    for (int i = 0; !args->stop->load(); ++i) {
        char name[32];
        // Cycles through 40 names, so files are both created and rewritten. Since 40 and 3 share
        // no factor, each name is deleted in its turn: churn-1.jpg at step 81, for example.
        snprintf(name, sizeof(name), "\\churn-%d.jpg", i % 40);
        const std::string file = args->folder + name;
        WriteFile(file, "churn");
        if (i % 3 == 0)
            ::DeleteFileA(file.c_str());
    }
    return 0;
}

TEST_F(FolderEvents, WatchesEndWhileChangesKeepComing)
{
    std::atomic<bool> stop(false);
    const std::string path = folder.path;
    ChurnArgs args{path, &stop};
    HANDLE writer = ::CreateThread(nullptr, 0, ChurnThread, &args, 0, nullptr);
    ASSERT_NE(nullptr, writer);

    std::atomic<int> destroyed(0);
    RecordingSink* sink = new RecordingSink(&destroyed);
    for (int round = 0; round < 15; ++round) {
        ASSERT_EQ(0u, monitor.AddFolder(path.c_str(), kBrowserFilter, sink, FALSE)) << round;
        ASSERT_EQ(0u, monitor.AddFolder(path.c_str(), kBrowserFilter, forwarder, FALSE)) << round;
        // Pumps for 0, 10 or 20 ms in turn, so watches are ended both right after their start and
        // with events already flowing.
        Pump(round % 3 * 10);
        // Even rounds end the watches through RemoveAll and odd ones by path, so both ways meet
        // the running changes.
        if (round % 2 == 0)
            EXPECT_TRUE(monitor.RemoveAll()) << round;
        else
            EXPECT_TRUE(monitor.RemoveFolder(path.c_str())) << round;
    }
    monitor.RemoveAll();
    // Events still queued when their watch ended reach nobody.
    const size_t seen = sink->events.size() + receiver->log.size();
    // The writer is still busy here, so an event that outlived its watch would have every chance
    // to show up in the count.
    Pump(300);
    EXPECT_EQ(seen, sink->events.size() + receiver->log.size()) << "events arrived after their watch ended";
    EXPECT_FALSE(sink->events.empty()) << "the churn never reached the sink";

    // The writer uses args and the flag on this stack, so it is told to stop and waited for before
    // the function returns.
    stop = true;
    ::WaitForSingleObject(writer, 10000);
    ::CloseHandle(writer);
    sink->Release();
    // Counted by the sink's destructor, so 1 means that the release above dropped the last
    // reference and the sink was destroyed once.
    EXPECT_EQ(1, destroyed.load()) << "a watch or a queued event kept the sink alive";
}

} // namespace
