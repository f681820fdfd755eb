#include "framework/FileQuestion.h"

#include <objbase.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// A path as the rules compare it: backslashes, no trailing one ("Z:\" is
// "Z:").
CString PlainPath(LPCSTR path)
{
    CString plain(path != nullptr ? path : "");
    plain.Replace('/', '\\');
    while (!plain.IsEmpty() && plain[plain.GetLength() - 1] == '\\')
        plain = plain.Left(plain.GetLength() - 1);
    return plain;
}

BOOL SamePath(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

// The path is `folder` or lies below it.
BOOL AtOrBelow(const CString& path, const CString& folder)
{
    const int length = folder.GetLength();
    if (path.GetLength() == length)
        return SamePath(path, folder);
    return path.GetLength() > length && path[length] == '\\' && SamePath(path.Left(length), folder);
}

CString ParentOf(const CString& path)
{
    const int slash = path.ReverseFind('\\');
    return slash > 0 ? path.Left(slash) : CString();
}

} // namespace

BOOL AfxQuestionWaitsOnAll(FileQuestionReach reach, LPCSTR path, FileQuestionReach heldReach, LPCSTR heldPath)
{
    if (heldReach == AskVolumes || reach == AskVolumes)
        return heldReach == reach;
    // Any listing waits for the one that has not answered.
    if (heldReach == AskEntries)
        return reach == AskEntries;
    const CString asked = PlainPath(path), held = PlainPath(heldPath);
    if (asked.IsEmpty() || held.IsEmpty())
        return FALSE;
    // A path waits on the folders above it; a listing also on each entry.
    return AtOrBelow(asked, held) || (reach == AskEntries && SamePath(asked, ParentOf(held)));
}

FileQuestionReach AfxNamingReach(LPCSTR path)
{
    const bool root = path != nullptr && path[0] != '\0' && path[1] == ':' && path[2] == '\\' && path[3] == '\0';
    return root ? AskVolumes : AskPath;
}

struct CFileQuestion::State
{
    FileQuestionReach reach;
    CString path;
    // What it waits on now, under the registry's lock: the facts it asks
    // first, then what it was asked (see Answer).
    FileQuestionReach waitsOn;
    CString waitsOnPath;
    std::function<void()> question;
    HANDLE done = nullptr; // manual reset: the question has its answer
    volatile LONG refs = 1;
    volatile LONG answers = 0;    // how many answers the file system gave it
    volatile LONG unixThread = 0; // the kernel's id of its worker, once one took it
    // Under the registry's lock:
    BOOL finished = FALSE;
    BOOL unanswered = FALSE; // listed as given up on while its worker still asks
    BOOL refused = FALSE;    // never asked: an unanswered question shows the answer would not come

    void AddRef() { ::InterlockedIncrement(&refs); }
    void Release()
    {
        if (::InterlockedDecrement(&refs) == 0) {
            if (done != nullptr)
                ::CloseHandle(done);
            delete this;
        }
    }
};

namespace {

using State = CFileQuestion::State;

// A window to tell once a question would be answered again.
struct Listener
{
    FileQuestionReach reach;
    CString path;
    HWND window;
    UINT message;
};

// The questions given up on whose workers still ask, the windows waiting
// for them, and the idle workers.
struct Registry
{
    Registry() { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<State*> unanswered;
    std::vector<Listener> listeners;
    std::vector<struct Worker*> idle;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry; // never destroyed: workers may outlive every static
    return *registry;
}

// An unanswered question that `state` waits on everything of; under the
// registry's lock.
BOOL CoveredByUnanswered(const Registry& registry, FileQuestionReach reach, LPCSTR path)
{
    for (const State* held : registry.unanswered)
        if (AfxQuestionWaitsOnAll(reach, path, held->waitsOn, held->waitsOnPath))
            return TRUE;
    return FALSE;
}

// ---- The test seam ----

struct Seam
{
    std::vector<CString> stuck;
    HANDLE answers = nullptr;
};

const Seam& TheSeam()
{
    static const Seam* seam = [] {
        Seam* made = new Seam;
        char value[4096] = "";
        const DWORD length = ::GetEnvironmentVariableA("ORVANE_STUCK_SEAM", value, sizeof(value));
        if (length == 0 || length >= sizeof(value))
            return made;
        for (char* part = strtok(value, "|"); part != nullptr; part = strtok(nullptr, "|"))
            if (*part != '\0')
                made->stuck.emplace_back(part);
        made->answers = ::CreateEventA(nullptr, TRUE, FALSE, "OrvaneStuckSeamAnswers");
        return made;
    }();
    return *seam;
}

// Holds the worker while the seam's file system would not answer a
// question (reach, path): as a stuck mount at one of the seam's paths would.
void HoldAtSeam(FileQuestionReach reach, const CString& path)
{
    const Seam& seam = TheSeam();
    if (seam.answers == nullptr || ::WaitForSingleObject(seam.answers, 0) == WAIT_OBJECT_0)
        return;
    bool held = reach == AskVolumes && !seam.stuck.empty();
    for (size_t i = 0; !held && i < seam.stuck.size(); ++i)
        held = AfxQuestionWaitsOnAll(reach, path, AskPath, seam.stuck[i]) != FALSE;
    if (held)
        ::WaitForSingleObject(seam.answers, INFINITE);
}

// ---- What a question asks first ----
//
// Wine holds locks of the whole process while it touches a file system: it
// lists a folder (and reads each entry's facts) under one, and reads a
// folder's desktop.ini (for its icon, its name, the kind of folder the
// shell binds) under another. A question stuck under such a lock would hold
// up every later one that needs it, whatever its path. So a question first
// asks the plain facts of what it waits on, which Wine asks under no lock:
// its path, for a listing also each mount point inside the folder, for a
// volume every mount point Wine will look through. A file system that does
// not answer stops the question there, holding nothing of anyone's.

// The mount points of the machine in Unix form, with their file system
// kinds, as the kernel lists them (octal escapes undone).
struct MountPoint
{
    std::string point;
    std::string kind;
};

std::string Unescaped(const char* text)
{
    std::string plain;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' && p[3] <= '7') {
            plain += (char)(((p[1] - '0') << 6) | ((p[2] - '0') << 3) | (p[3] - '0'));
            p += 3;
        } else {
            plain += *p;
        }
    }
    return plain;
}

std::vector<MountPoint> MountPoints()
{
    std::vector<MountPoint> mounts;
    FILE* table = fopen("/proc/self/mounts", "r");
    if (table == nullptr)
        return mounts;
    char line[4096];
    while (fgets(line, sizeof(line), table) != nullptr) {
        char device[1024], point[2048], kind[256];
        if (sscanf(line, "%1023s %2047s %255s", device, point, kind) == 3)
            mounts.push_back({Unescaped(point), kind});
    }
    fclose(table);
    return mounts;
}

// Asks a Unix path's facts, waiting for its file system's answer.
void AskUnixFacts(const std::string& path)
{
    struct stat facts;
    stat(path.c_str(), &facts);
}

std::vector<WCHAR> Wide(const CString& text)
{
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? (size_t)length : 1, 0);
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// The folder's Unix path; empty when Wine gives none.
std::string UnixPathOf(const CString& folder)
{
    typedef char*(CDECL * ToUnixName)(LPCWSTR);
    static const ToUnixName toUnix =
        (ToUnixName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (toUnix == nullptr)
        return std::string();
    char* named = toUnix(Wide(folder).data());
    if (named == nullptr)
        return std::string();
    std::string path = named;
    ::HeapFree(::GetProcessHeap(), 0, named);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Kinds of file system whose mount points Wine leaves out when it looks
// for a volume's.
bool LeftOutOfVolumeSearch(const std::string& kind)
{
    return kind.compare(0, 3, "nfs") == 0 || kind == "cifs" || kind == "smbfs" || kind == "smb3" || kind == "ncpfs";
}

// Says what the question waits on from now on, and holds it at the seam
// while that does not answer there.
void WaitOn(State* state, FileQuestionReach reach, const CString& path);

void AskFirst(State* state)
{
    if (state->reach == AskVolumes) {
        WaitOn(state, AskVolumes, CString());
        for (const MountPoint& mount : MountPoints())
            if (!LeftOutOfVolumeSearch(mount.kind))
                AskUnixFacts(mount.point);
        return;
    }
    if (PlainPath(state->path).IsEmpty())
        return;
    WaitOn(state, AskPath, state->path);
    // A host path typed as such is looked up by Wine under its lock of
    // listings (for the names' letter case): its own facts come first.
    if (state->path[0] == '/')
        AskUnixFacts(std::string(state->path));
    else
        ::GetFileAttributesW(Wide(state->path).data());
    if (state->reach != AskEntries)
        return;
    const CString folder = PlainPath(state->path);
    for (const CString& stuck : TheSeam().stuck)
        if (SamePath(ParentOf(PlainPath(stuck)), folder))
            WaitOn(state, AskPath, stuck);
    const std::string unixFolder = UnixPathOf(folder);
    if (unixFolder.empty())
        return;
    for (const MountPoint& mount : MountPoints()) {
        const size_t slash = mount.point.rfind('/');
        if (slash == std::string::npos || mount.point.compare(0, slash, unixFolder) != 0 ||
            (slash == 0 && unixFolder != "/") || (slash > 0 && slash != unixFolder.size()))
            continue;
        WaitOn(state, AskPath, folder + "\\" + CString(mount.point.c_str() + slash + 1));
        AskUnixFacts(mount.point);
    }
}

// ---- Workers ----

// How often a waiting asker looks at what its worker is doing.
const DWORD kQuietSampleMs = 100;

// The time a thread of this process has run and waited for a processor,
// in milliseconds, as the kernel counts it; 0 for no thread or when the
// kernel keeps no count.
ULONGLONG ProcessorTimeMs(LONG unixThread)
{
    if (unixThread == 0)
        return 0;
    char name[64];
    snprintf(name, sizeof(name), "/proc/self/task/%ld/schedstat", (long)unixThread);
    FILE* counts = fopen(name, "r");
    if (counts == nullptr)
        return 0;
    unsigned long long ran = 0, waited = 0;
    const int read = fscanf(counts, "%llu %llu", &ran, &waited);
    fclose(counts);
    return read == 2 ? (ran + waited) / 1000000 : 0;
}

// Idle workers wait this long for another question before they end.
const DWORD kIdleWorkerMs = 30000;
// At most this many wait idle; others end when their question is answered.
const size_t kMostIdleWorkers = 4;

thread_local State* t_asking = nullptr;
thread_local BOOL t_isWorker = FALSE;

struct Worker
{
    HANDLE wake = nullptr; // auto reset: a question was handed over
    State* question = nullptr;
    LONG unixThread = 0;
};

void WaitOn(State* state, FileQuestionReach reach, const CString& path)
{
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    state->waitsOn = reach;
    state->waitsOnPath = path;
    ::LeaveCriticalSection(&registry.lock);
    HoldAtSeam(reach, path);
    ::InterlockedIncrement(&state->answers);
}

void Answer(State* state, LONG unixThread)
{
    ::InterlockedExchange(&state->unixThread, unixThread);
    t_asking = state;
    AskFirst(state);
    WaitOn(state, state->reach, state->path);
    state->question();
    // What the question holds is given back here, on the worker, while the
    // asker may long have gone on.
    state->question = nullptr;
    t_asking = nullptr;
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    state->finished = TRUE;
    std::vector<Listener> told;
    if (state->unanswered) {
        state->unanswered = FALSE;
        registry.unanswered.erase(std::remove(registry.unanswered.begin(), registry.unanswered.end(), state),
                                  registry.unanswered.end());
        state->Release(); // the registry's reference
        for (size_t i = 0; i < registry.listeners.size();) {
            const Listener& listener = registry.listeners[i];
            if (CoveredByUnanswered(registry, listener.reach, listener.path)) {
                ++i;
                continue;
            }
            told.push_back(listener);
            registry.listeners.erase(registry.listeners.begin() + (ptrdiff_t)i);
        }
    }
    ::LeaveCriticalSection(&registry.lock);
    for (const Listener& listener : told)
        ::PostMessageA(listener.window, listener.message, 0, 0);
    ::SetEvent(state->done);
    state->Release();
}

// Serves questions on a worker until none comes for a while. Never part of
// a function of the Windows calling convention: there the compiler keeps
// values in registers that its access to thread-local variables clobbers.
__attribute__((noinline)) void ServeQuestions(Worker* worker)
{
    t_isWorker = TRUE;
    worker->unixThread = (LONG)::gettid();
    // The shell's objects are asked here as on the thread that made them.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Registry& registry = TheRegistry();
    for (;;) {
        Answer(worker->question, worker->unixThread);
        worker->question = nullptr;
        ::EnterCriticalSection(&registry.lock);
        if (registry.idle.size() >= kMostIdleWorkers) {
            ::LeaveCriticalSection(&registry.lock);
            break;
        }
        registry.idle.push_back(worker);
        ::LeaveCriticalSection(&registry.lock);
        if (::WaitForSingleObject(worker->wake, kIdleWorkerMs) == WAIT_OBJECT_0)
            continue;
        ::EnterCriticalSection(&registry.lock);
        const auto at = std::find(registry.idle.begin(), registry.idle.end(), worker);
        const BOOL taken = at == registry.idle.end();
        if (!taken)
            registry.idle.erase(at);
        ::LeaveCriticalSection(&registry.lock);
        if (!taken)
            break;
        // Handed a question just as the wait ended: the wake is on its way.
        ::WaitForSingleObject(worker->wake, INFINITE);
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    ::CloseHandle(worker->wake);
    delete worker;
}

DWORD WINAPI WorkerProc(LPVOID parameter)
{
    ServeQuestions(static_cast<Worker*>(parameter));
    return 0;
}

// Hands the question to an idle worker or a new one; FALSE when no thread
// could start.
BOOL StartWorker(State* state)
{
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    if (!registry.idle.empty()) {
        Worker* worker = registry.idle.back();
        registry.idle.pop_back();
        worker->question = state;
        state->unixThread = worker->unixThread;
        ::LeaveCriticalSection(&registry.lock);
        ::SetEvent(worker->wake);
        return TRUE;
    }
    ::LeaveCriticalSection(&registry.lock);
    Worker* worker = new Worker;
    worker->wake = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    worker->question = state;
    HANDLE thread = worker->wake != nullptr ? ::CreateThread(nullptr, 0, WorkerProc, worker, 0, nullptr) : nullptr;
    if (thread == nullptr) {
        if (worker->wake != nullptr)
            ::CloseHandle(worker->wake);
        delete worker;
        return FALSE;
    }
    ::CloseHandle(thread);
    return TRUE;
}

} // namespace

CFileQuestion::CFileQuestion(FileQuestionReach reach, LPCSTR path, std::function<void()> question)
    : m_state(new State)
{
    m_state->reach = reach;
    m_state->path = path != nullptr ? path : "";
    m_state->waitsOn = reach;
    m_state->waitsOnPath = m_state->path;
    m_state->question = std::move(question);
    m_state->done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (t_isWorker || m_state->done == nullptr) {
        // Asked by a question itself, which its own asker bounds already.
        m_state->question();
        m_state->question = nullptr;
        m_state->finished = TRUE;
        return;
    }
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    m_state->refused = CoveredByUnanswered(registry, reach, m_state->path);
    ::LeaveCriticalSection(&registry.lock);
    if (m_state->refused) {
        m_state->question = nullptr;
        return;
    }
    m_state->AddRef(); // the worker's
    if (!StartWorker(m_state)) {
        m_state->Release();
        m_state->question = nullptr;
        m_state->refused = TRUE;
    }
}

CFileQuestion::~CFileQuestion()
{
    m_state->Release();
}

BOOL CFileQuestion::Answered() const
{
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    const BOOL finished = m_state->finished;
    ::LeaveCriticalSection(&registry.lock);
    return finished;
}

BOOL CFileQuestion::Wait(DWORD quietMs)
{
    if (m_state->refused)
        return FALSE;
    if (m_state->done == nullptr || Answered())
        return TRUE;
    // The file system is quiet while the worker neither gets an answer nor
    // runs nor waits for a processor to run on: on a machine too busy to
    // run it, a question is slow, not unanswered.
    DWORD quiet = 0, sampled = ::GetTickCount();
    LONG answers = m_state->answers;
    ULONGLONG had = ProcessorTimeMs(m_state->unixThread);
    while (quiet < quietMs) {
        const DWORD slice = std::min<DWORD>(quietMs - quiet, kQuietSampleMs);
        const DWORD result = ::MsgWaitForMultipleObjects(1, &m_state->done, FALSE, slice, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return TRUE;
        if (result == WAIT_OBJECT_0 + 1) {
            MSG sent;
            ::PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        } else if (result == WAIT_FAILED) {
            break;
        }
        const DWORD now = ::GetTickCount(), passed = now - sampled;
        const ULONGLONG has = ProcessorTimeMs(m_state->unixThread);
        const DWORD used = (DWORD)std::min<ULONGLONG>(has >= had ? has - had : 0, passed);
        sampled = now;
        had = has;
        if (m_state->answers != answers) {
            answers = m_state->answers;
            quiet = 0;
        } else {
            quiet += passed - used;
        }
    }
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    const BOOL finished = m_state->finished;
    if (!finished && !m_state->unanswered) {
        m_state->unanswered = TRUE;
        m_state->AddRef(); // the registry's, until the worker is answered
        registry.unanswered.push_back(m_state);
    }
    ::LeaveCriticalSection(&registry.lock);
    return finished;
}

BOOL AfxAskFileSystem(FileQuestionReach reach, LPCSTR path, std::function<void()> question, DWORD quietMs)
{
    CFileQuestion asked(reach, path, std::move(question));
    return asked.Wait(quietMs);
}

void AfxFileSystemAnswered()
{
    if (State* state = t_asking)
        ::InterlockedIncrement(&state->answers);
}

BOOL AfxIsNotAnswering(FileQuestionReach reach, LPCSTR path)
{
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    const BOOL covered = CoveredByUnanswered(registry, reach, path);
    ::LeaveCriticalSection(&registry.lock);
    return covered;
}

void AfxPostWhenAnswering(FileQuestionReach reach, LPCSTR path, HWND window, UINT message)
{
    Registry& registry = TheRegistry();
    ::EnterCriticalSection(&registry.lock);
    const BOOL covered = CoveredByUnanswered(registry, reach, path);
    if (covered) {
        const CString asked(path != nullptr ? path : "");
        const bool listed = std::any_of(registry.listeners.begin(), registry.listeners.end(), [&](const Listener& l) {
            return l.window == window && l.message == message && l.reach == reach && SamePath(l.path, asked);
        });
        if (!listed)
            registry.listeners.push_back({reach, asked, window, message});
    }
    ::LeaveCriticalSection(&registry.lock);
    if (!covered)
        ::PostMessageA(window, message, 0, 0);
}
