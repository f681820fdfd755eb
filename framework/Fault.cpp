// The program's end on an internal fault (see Fault.h). Everything here may
// run with the program's state broken: the report is composed in static
// buffers, with no allocation of ours, and written with plain system calls.
//
// The faulting thread calls nothing of the platform's once it has the facts:
// it writes the report with the C library's calls, wakes the reporter, a
// thread started with the handlers that waits for nothing else, and stops.
// An abort (SIGABRT, which Wine raises as an exception on whichever thread
// the signal lands on) may land in the middle of a system call: the thread
// then holds whatever the platform holds there (the lock of the window
// system, of GDI while it paints, of the heap), which no thread of the
// process can take again, and its own next calls to the Wine server may
// read the answer meant for the call it was in (under Wine 8 its calls
// into the window system even jump through a null pointer, again and
// again). The reporter shows the box from a second process of the program,
// started with the C library's posix_spawn, which takes none of those
// locks, and ends the process when the box is answered, or at once when
// the box's process ends or has made no box within kBoxShowMs.
#include "framework/Fault.h"
#include "framework/Thread.h"
#include "framework/Wnd.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <shlobj.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// kernel32's, which Wine's headers leave out.
extern "C" BOOL WINAPI SetThreadStackGuarantee(PULONG StackSizeInBytes);

extern char** environ;

namespace {

// The code an exception of the C++ language has on Windows.
const DWORD kCppExceptionCode = 0xE06D7363;
// What Wine raises for abort() and a failed assertion (SIGABRT), and for a
// call to a platform function it does not implement (with the module's and
// the function's names, or the ordinal, as its parameters).
const DWORD kAbortCode = 0x80000101;
const DWORD kStubCode = 0x80000100;
// Stack kept below each thread's overflow for the handler, which runs on
// the stack that overflowed.
const ULONG kOverflowReserve = 64 * 1024;
// How long the box's process may take to make the box before the process
// ends without it: a bound only for a box that cannot come (a display that
// does not answer), generous for a machine under load.
const DWORD kBoxShowMs = 60000;
// The box's process is the program started with this switch, the
// program's process id, then the box's title and text in hexadecimal.
const char kBoxSwitch[] = "--fault-box";
const char kHexDigits[] = "0123456789abcdef";

// What the report tells, copied at the fault.
struct FaultFacts
{
    DWORD dwCode;
    const void* pAddress;  // the faulting instruction; null for a C++ exception
    BOOL bAccess;          // an access violation, with:
    ULONG_PTR nAccessKind; // 0 read, 1 write, 8 execute
    ULONG_PTR nAccessAddress;
    char szWhat[200];      // a C++ exception's own words; the function a stub stands for
    DWORD dwThread;
    HWND hWnd;             // the message being handled, if any
    UINT nMsg;
};

char s_szAppName[64] = "";
char s_szLogPath[MAX_PATH] = "";          // empty: no application data folder known
char s_szHostLogParent[2 * MAX_PATH] = ""; // the same on the host, with its folders
char s_szHostLogFolder[2 * MAX_PATH] = "";
char s_szHostLogPath[2 * MAX_PATH] = "";
char s_szHostProgram[2 * MAX_PATH] = "";   // the program's shared object
char s_szLoader[MAX_PATH] = "";            // Wine's loader, which starts it
BOOL s_bNoBox = FALSE;
DWORD s_dwUiThread = 0;
HMODULE s_hProgram = nullptr;
UINT s_nSeamMessage = 0;
DWORD s_nLookingSlot = TLS_OUT_OF_INDEXES; // set while this thread looks at an exception

int s_nWake[2] = {-1, -1}; // the faulting thread wakes the reporter through this pipe
HANDLE s_hReporter = nullptr;
DWORD s_dwReporter = 0;

volatile LONG s_nReportingThread = 0; // the faulting thread whose fault is reported
volatile LONG s_bEnding = FALSE;
BOOL s_bBoxWanted = FALSE;
FaultFacts s_facts;
char s_szReport[2048];
BOOL s_bLogged = FALSE;
char s_szBoxText[sizeof(s_szReport) + MAX_PATH + 64];
char s_szBoxProgram[16];
char s_szBoxTitle[2 * sizeof(s_szAppName) + 1];
char s_szBoxHexText[2 * sizeof(s_szBoxText) + 1];

// Stops the calling thread for good, with no call to the platform.
[[noreturn]] void Park()
{
    for (;;)
        pause();
}

[[noreturn]] void EndProcess(DWORD dwCode)
{
    ::TerminateProcess(::GetCurrentProcess(), dwCode);
    Park();
}

// On the faulting thread: the reporter ends the process, after the box when
// bBox. Only without a reporter does the faulting thread call the platform
// to end it.
[[noreturn]] void HandOverTheEnd(BOOL bBox)
{
    s_bBoxWanted = bBox && !s_bNoBox;
    if (s_hReporter != nullptr && write(s_nWake[1], "!", 1) == 1)
        Park();
    EndProcess(s_facts.dwCode);
}

// Returns only to the first thread that faults. Another thread that faults
// meanwhile waits for the end; the faulting thread faulting again ends the
// process without the box, the reporter faulting ends it at once.
void ClaimReport(DWORD dwCode)
{
    const LONG self = (LONG)::GetCurrentThreadId();
    const LONG owner = ::InterlockedCompareExchange(&s_nReportingThread, self, 0);
    if (owner == 0)
    {
        ::InterlockedExchange(&s_bEnding, TRUE);
        return;
    }
    if (s_facts.dwCode == 0)
        s_facts.dwCode = dwCode;
    if (owner == self)
        HandOverTheEnd(FALSE);
    if ((DWORD)self == s_dwReporter)
        EndProcess(s_facts.dwCode);
    Park();
}

// The faulting thread and the message it was handling, read where the
// fault happened.
void NoteThread()
{
    s_facts.dwThread = ::GetCurrentThreadId();
    if (AFX_THREAD_STATE* pState = AfxPeekThreadState())
    {
        s_facts.hWnd = pState->m_lastSentMsg.hwnd;
        s_facts.nMsg = pState->m_lastSentMsg.message;
    }
}

const char* BaseName(const char* pszPath)
{
    const char* pszName = pszPath;
    for (const char* p = pszPath; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            pszName = p + 1;
    return pszName;
}

// The module holding the address and the offset in it: a Windows module by
// its file name, the program's own code and the Unix libraries by their
// shared object (the offset that addr2line takes).
void DescribeAddress(const void* p, char* pszOut, size_t nOut)
{
    HMODULE hModule = nullptr;
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCSTR>(p), &hModule) &&
        hModule != s_hProgram)
    {
        char szModule[MAX_PATH] = "";
        ::GetModuleFileNameA(hModule, szModule, sizeof(szModule));
        snprintf(pszOut, nOut, "%s+0x%llx", BaseName(szModule),
                 (unsigned long long)((const char*)p - (const char*)hModule));
        return;
    }
    Dl_info info = {};
    if (dladdr(p, &info) != 0 && info.dli_fname != nullptr)
    {
        // No symbol: the nearest one exported may not be the function.
        snprintf(pszOut, nOut, "%s+0x%llx", BaseName(info.dli_fname),
                 (unsigned long long)((const char*)p - (const char*)info.dli_fbase));
        return;
    }
    snprintf(pszOut, nOut, "0x%llx", (unsigned long long)(ULONG_PTR)p);
}

void DescribeWhat(char* pszOut, size_t nOut)
{
    const DWORD dwCode = s_facts.dwCode;
    switch (dwCode)
    {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
        if (s_facts.bAccess)
        {
            const char* pszKind = s_facts.nAccessKind == 1 ? "writing" : s_facts.nAccessKind == 8 ? "executing" : "reading";
            snprintf(pszOut, nOut, "%s %s address 0x%llx",
                     dwCode == EXCEPTION_ACCESS_VIOLATION ? "Access violation" : "Page error", pszKind,
                     (unsigned long long)s_facts.nAccessAddress);
        }
        else
            snprintf(pszOut, nOut, "Access violation");
        break;
    case EXCEPTION_STACK_OVERFLOW: snprintf(pszOut, nOut, "Stack overflow"); break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: snprintf(pszOut, nOut, "Integer division by zero"); break;
    case EXCEPTION_INT_OVERFLOW: snprintf(pszOut, nOut, "Integer overflow"); break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: snprintf(pszOut, nOut, "Illegal instruction"); break;
    case EXCEPTION_PRIV_INSTRUCTION: snprintf(pszOut, nOut, "Privileged instruction"); break;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: snprintf(pszOut, nOut, "Array bounds exceeded"); break;
    case kAbortCode: snprintf(pszOut, nOut, "The program aborted (abort or a failed assertion)"); break;
    case kStubCode: snprintf(pszOut, nOut, "Call to %s, which the platform does not implement", s_facts.szWhat); break;
    case kCppExceptionCode:
        snprintf(pszOut, nOut, "An exception was thrown and not caught%s%s", s_facts.szWhat[0] != '\0' ? ": " : "",
                 s_facts.szWhat);
        break;
    default:
        if (dwCode >= EXCEPTION_FLT_DENORMAL_OPERAND && dwCode <= EXCEPTION_FLT_UNDERFLOW)
            snprintf(pszOut, nOut, "Floating-point fault");
        else
            snprintf(pszOut, nOut, "Exception");
        break;
    }
    const size_t nUsed = strlen(pszOut);
    snprintf(pszOut + nUsed, nOut - nUsed, " (exception 0x%08lX)", (unsigned long)dwCode);
}

void ComposeReport()
{
    char szWhat[320] = "";
    DescribeWhat(szWhat, sizeof(szWhat));
    char szWhere[MAX_PATH + 64] = "";
    if (s_facts.pAddress != nullptr)
    {
        char szAddress[MAX_PATH + 32] = "";
        DescribeAddress(s_facts.pAddress, szAddress, sizeof(szAddress));
        snprintf(szWhere, sizeof(szWhere), "\r\nat %s", szAddress);
    }
    char szThread[64] = "";
    if (s_facts.dwThread == s_dwUiThread)
        snprintf(szThread, sizeof(szThread), "in the user-interface thread");
    else
        snprintf(szThread, sizeof(szThread), "in a worker thread (%lu)", (unsigned long)s_facts.dwThread);
    char szMessage[200] = "";
    // After an abort the thread's calls into the window system are not
    // safe (see above): the window's class is left out.
    if (s_facts.hWnd != nullptr && s_facts.dwCode != kAbortCode)
    {
        char szClass[128] = "";
        ::GetClassNameA(s_facts.hWnd, szClass, sizeof(szClass));
        snprintf(szMessage, sizeof(szMessage), ", handling message 0x%04X for a window of class \"%s\"",
                 s_facts.nMsg, szClass);
    }
    else if (s_facts.hWnd != nullptr)
        snprintf(szMessage, sizeof(szMessage), ", handling message 0x%04X", s_facts.nMsg);
    snprintf(s_szReport, sizeof(s_szReport), "%s met an internal fault and must close.\r\n\r\n%s%s\r\n%s%s", s_szAppName,
             szWhat, szWhere, szThread, szMessage);
}

// Appends the report to the log through the host's file system.
BOOL AppendToLog()
{
    if (s_szHostLogPath[0] == '\0')
        return FALSE;
    // The application data folder may not exist yet in a new profile.
    mkdir(s_szHostLogParent, 0777);
    mkdir(s_szHostLogFolder, 0777);
    const int nFile = open(s_szHostLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (nFile < 0)
        return FALSE;
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char szEntry[sizeof(s_szReport) + 64];
    const int nLength = snprintf(szEntry, sizeof(szEntry), "%04d-%02d-%02d %02d:%02d:%02d\r\n%s\r\n\r\n",
                                 local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec, s_szReport);
    const size_t nBytes = nLength < (int)sizeof(szEntry) ? (size_t)nLength : sizeof(szEntry) - 1;
    const BOOL bWritten = write(nFile, szEntry, nBytes) == (ssize_t)nBytes;
    close(nFile);
    return bWritten;
}

// Appends the bytes of the text in hexadecimal: no quoting of the command
// line can spoil them.
char* AppendHex(char* pszOut, const char* pszEnd, const char* pszText)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p != '\0' && pszOut + 2 < pszEnd;
         ++p)
    {
        *pszOut++ = kHexDigits[*p >> 4];
        *pszOut++ = kHexDigits[*p & 15];
    }
    *pszOut = '\0';
    return pszOut;
}

int HexValue(char c)
{
    const char* p = c != '\0' ? strchr(kHexDigits, c) : nullptr;
    return p != nullptr ? (int)(p - kHexDigits) : -1;
}

// Decodes the hexadecimal word at pszIn in place; returns where the next
// word starts.
char* TakeHex(char* pszIn, char** ppszText)
{
    *ppszText = pszIn;
    char* pszOut = pszIn;
    while (HexValue(pszIn[0]) >= 0 && HexValue(pszIn[1]) >= 0)
    {
        *pszOut++ = (char)(HexValue(pszIn[0]) << 4 | HexValue(pszIn[1]));
        pszIn += 2;
    }
    char* pszNext = *pszIn == ' ' ? pszIn + 1 : pszIn;
    *pszOut = '\0';
    return pszNext;
}

// The name of the event the box's process sets once the box is up.
void ShownEventName(DWORD dwProgram, char* pszOut, size_t nOut)
{
    snprintf(pszOut, nOut, "Local\\OrvaneFaultBoxShown.%lu", (unsigned long)dwProgram);
}

// On the reporter: shows the box from a second process of the program and
// returns when it was answered, could not be started or did not show in
// time.
void ShowBox()
{
    if (s_szLoader[0] == '\0' || s_szHostProgram[0] == '\0')
        return;
    if (s_bLogged)
        snprintf(s_szBoxText, sizeof(s_szBoxText), "%s\r\n\r\nThis report was also written to %s.", s_szReport,
                 s_szLogPath);
    else
        snprintf(s_szBoxText, sizeof(s_szBoxText), "%s", s_szReport);
    snprintf(s_szBoxProgram, sizeof(s_szBoxProgram), "%lu", (unsigned long)::GetCurrentProcessId());
    AppendHex(s_szBoxTitle, s_szBoxTitle + sizeof(s_szBoxTitle), s_szAppName);
    AppendHex(s_szBoxHexText, s_szBoxHexText + sizeof(s_szBoxHexText), s_szBoxText);
    char szEvent[64];
    ShownEventName(::GetCurrentProcessId(), szEvent, sizeof(szEvent));
    HANDLE hShown = ::CreateEventA(nullptr, TRUE, FALSE, szEvent);
    char szSwitch[sizeof(kBoxSwitch)];
    memcpy(szSwitch, kBoxSwitch, sizeof(kBoxSwitch));
    char* const argv[] = {s_szLoader, s_szHostProgram, szSwitch, s_szBoxProgram, s_szBoxTitle, s_szBoxHexText, nullptr};
    pid_t box = 0;
    if (hShown == nullptr || posix_spawn(&box, s_szLoader, nullptr, nullptr, argv, environ) != 0)
        return;
    int nStatus = 0;
    // A box's process that ends before its box was made (it could not
    // start, or met a fault of its own) is not waited for.
    for (DWORD dwWaited = 0; ::WaitForSingleObject(hShown, 100) != WAIT_OBJECT_0; dwWaited += 100)
        if (dwWaited >= kBoxShowMs || waitpid(box, &nStatus, WNOHANG) != 0)
            return;
    while (waitpid(box, &nStatus, 0) < 0 && errno == EINTR)
        ;
}

DWORD WINAPI ReporterMain(LPVOID)
{
    char cWake = 0;
    while (read(s_nWake[0], &cWake, 1) < 0 && errno == EINTR)
        ;
    if (s_bBoxWanted)
        ShowBox();
    EndProcess(s_facts.dwCode);
}

// Straight to the descriptor: the C library's stream may be in the middle
// of a write that the fault interrupted.
BOOL WriteToErrorOutput()
{
    char szLine[sizeof(s_szReport) + 1];
    const int nLength = snprintf(szLine, sizeof(szLine), "%s\n", s_szReport);
    const size_t nBytes = nLength < (int)sizeof(szLine) ? (size_t)nLength : sizeof(szLine) - 1;
    return write(2, szLine, nBytes) == (ssize_t)nBytes;
}

// On the faulting thread, once the facts are noted.
[[noreturn]] void ReportAndEnd()
{
    ComposeReport();
    WriteToErrorOutput();
    s_bLogged = AppendToLog();
    HandOverTheEnd(TRUE);
}

[[noreturn]] void EndByFault(const EXCEPTION_RECORD* pRecord)
{
    ClaimReport(pRecord->ExceptionCode);
    s_facts.dwCode = pRecord->ExceptionCode;
    s_facts.pAddress = pRecord->ExceptionAddress;
    if ((pRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION || pRecord->ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        pRecord->NumberParameters >= 2)
    {
        s_facts.bAccess = TRUE;
        s_facts.nAccessKind = pRecord->ExceptionInformation[0];
        s_facts.nAccessAddress = pRecord->ExceptionInformation[1];
    }
    if (pRecord->ExceptionCode == kStubCode && pRecord->NumberParameters >= 2)
    {
        const ULONG_PTR nFunction = pRecord->ExceptionInformation[1];
        if (nFunction >> 16)
            snprintf(s_facts.szWhat, sizeof(s_facts.szWhat), "%s.%s",
                     reinterpret_cast<const char*>(pRecord->ExceptionInformation[0]),
                     reinterpret_cast<const char*>(nFunction));
        else
            snprintf(s_facts.szWhat, sizeof(s_facts.szWhat), "%s.%lu",
                     reinterpret_cast<const char*>(pRecord->ExceptionInformation[0]), (unsigned long)nFunction);
    }
    NoteThread();
    ReportAndEnd();
}

// Faults, not the informational and warning exceptions (debug strings,
// thread names, breakpoints) that whoever raised them continues.
BOOL IsFault(const EXCEPTION_RECORD* pRecord)
{
    return (pRecord->ExceptionCode & 0xC0000000) == 0xC0000000 ||
           (pRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0;
}

// The program's own code: its module, and the Unix libraries it calls (the
// C library, the image codecs), which are in no Windows module.
BOOL IsProgramCode(ULONG_PTR pc)
{
    HMODULE hModule = nullptr;
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCSTR>(pc), &hModule))
        return TRUE;
    return hModule == s_hProgram;
}

// For a fault in the platform's code: whether a handler of the platform
// stands between the faulting instruction and the program's nearest frame,
// so that the platform handles the fault inside its own call (IsBadReadPtr,
// a string function given a bad pointer). Walks the platform's frames by
// their unwind data up to the first return into the program's code. Wine's
// own handlers are records on the thread's frame list (the __TRY of
// wine/exception.h); a module built with compiler support for them has them
// in its unwind data. A walk that loses the stack, or finds no program frame
// at all, leaves the fault to the platform.
BOOL PlatformHandlerComesFirst(const CONTEXT* pFault)
{
    NT_TIB* pTib = reinterpret_cast<NT_TIB*>(::NtCurrentTeb());
    const ULONG_PTR nStackLow = reinterpret_cast<ULONG_PTR>(pTib->StackLimit);
    const ULONG_PTR nStackHigh = reinterpret_cast<ULONG_PTR>(pTib->StackBase);
    CONTEXT context = *pFault;
    for (int nFrame = 0; nFrame < 256; ++nFrame)
    {
        if (context.Rsp < nStackLow || context.Rsp + 8 > nStackHigh || (context.Rsp & 7) != 0)
            return TRUE;
        if (IsProgramCode(context.Rip))
        {
            // The list runs from the innermost record outwards.
            for (EXCEPTION_REGISTRATION_RECORD* pFrame = pTib->ExceptionList;
                 pFrame != nullptr && pFrame != reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(-1);
                 pFrame = pFrame->Prev)
            {
                const ULONG_PTR nAt = reinterpret_cast<ULONG_PTR>(pFrame);
                if (nAt >= context.Rsp)
                    break;
                if (nAt >= pFault->Rsp)
                    return TRUE;
            }
            return FALSE;
        }
        ULONG_PTR nImageBase = 0;
        PRUNTIME_FUNCTION pFunction = ::RtlLookupFunctionEntry(context.Rip, &nImageBase, nullptr);
        if (pFunction == nullptr)
        {
            // A leaf function: its return address is on top of the stack.
            context.Rip = *reinterpret_cast<const ULONG_PTR*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        PVOID pHandlerData = nullptr;
        ULONG_PTR nEstablisher = 0;
        if (::RtlVirtualUnwind(UNW_FLAG_EHANDLER, nImageBase, context.Rip, pFunction, &context, &pHandlerData,
                               &nEstablisher, nullptr) != nullptr)
            return TRUE;
    }
    return TRUE;
}

// What no handler of the platform may take, wherever it happens: a stack
// overflow (the handler would go on with the little stack that is left)
// and an abort (the program asked for its end).
BOOL IsAlwaysTheEnd(DWORD dwCode)
{
    return dwCode == EXCEPTION_STACK_OVERFLOW || dwCode == kAbortCode;
}

// Asked first about every exception of every thread. A fault of the program
// ends it here: no handler further on could take it (see Fault.h).
LONG CALLBACK FaultFirstLook(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (!IsFault(pRecord))
        return EXCEPTION_CONTINUE_SEARCH;
    if (IsAlwaysTheEnd(pRecord->ExceptionCode))
        EndByFault(pRecord);
    // A fault in the look itself: the program's state is past telling.
    if (::TlsGetValue(s_nLookingSlot) != nullptr)
        EndProcess(pRecord->ExceptionCode);
    ::TlsSetValue(s_nLookingSlot, reinterpret_cast<LPVOID>(1));
    const BOOL bPlatforms = !IsProgramCode(reinterpret_cast<ULONG_PTR>(pRecord->ExceptionAddress)) &&
                            PlatformHandlerComesFirst(pInfo->ContextRecord);
    ::TlsSetValue(s_nLookingSlot, nullptr);
    if (bPlatforms)
        return EXCEPTION_CONTINUE_SEARCH;
    EndByFault(pRecord);
}

// What the platform found no handler for, on a thread with none of the
// program's frames (the platform's own threads).
LONG WINAPI FaultLastChance(EXCEPTION_POINTERS* pInfo)
{
    EndByFault(pInfo->ExceptionRecord);
}

volatile int* volatile s_pNowhere = nullptr;

void WriteNowhere()
{
    *s_pNowhere = 1;
}

UINT FaultingWorker(LPVOID)
{
    WriteNowhere();
    return 0;
}

// The box's process ends with the program it tells about.
DWORD WINAPI WatchProgram(LPVOID pProcess)
{
    ::WaitForSingleObject(static_cast<HANDLE>(pProcess), INFINITE);
    ::ExitProcess(0);
}

HANDLE s_hBoxShown = nullptr;

// Tells the program once the box's window is made: from there the box
// comes, whether or not it is given the foreground.
LRESULT CALLBACK WatchBoxShows(int nCode, WPARAM wParam, LPARAM lParam)
{
    char szClass[16] = "";
    if (nCode == HCBT_CREATEWND && s_hBoxShown != nullptr &&
        ::GetClassNameA(reinterpret_cast<HWND>(wParam), szClass, sizeof(szClass)) > 0 && strcmp(szClass, "#32770") == 0)
        ::SetEvent(s_hBoxShown);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Where the program and its log are on the host, for the C library's calls
// that the faulting thread and the reporter make.
void NoteHostPaths(LPCSTR pszAppData)
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(&NoteHostPaths), &info) != 0 && info.dli_fname != nullptr)
        snprintf(s_szHostProgram, sizeof(s_szHostProgram), "%s", info.dli_fname);
    if (const char* pszLoader = getenv("WINELOADER"))
        snprintf(s_szLoader, sizeof(s_szLoader), "%s", pszLoader);
    if (pszAppData == nullptr)
        return;
    WCHAR szWide[MAX_PATH] = L"";
    if (::MultiByteToWideChar(CP_ACP, 0, pszAppData, -1, szWide, MAX_PATH) == 0)
        return;
    if (char* pszHost = wine_get_unix_file_name(szWide))
    {
        snprintf(s_szHostLogParent, sizeof(s_szHostLogParent), "%s", pszHost);
        snprintf(s_szHostLogFolder, sizeof(s_szHostLogFolder), "%s/%s", pszHost, s_szAppName);
        snprintf(s_szHostLogPath, sizeof(s_szHostLogPath), "%s/fault.log", s_szHostLogFolder);
        ::HeapFree(::GetProcessHeap(), 0, pszHost);
    }
    // Read once now: its first use reads the time zone's files.
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
}

} // namespace

void AfxInstallFaultHandler(LPCSTR lpszAppName)
{
    s_hProgram = ::GetModuleHandleA(nullptr);
    if (lpszAppName != nullptr && lpszAppName[0] != '\0')
        snprintf(s_szAppName, sizeof(s_szAppName), "%s", lpszAppName);
    else
    {
        // No application object: the module's name.
        char szModule[MAX_PATH] = "";
        ::GetModuleFileNameA(s_hProgram, szModule, sizeof(szModule));
        snprintf(s_szAppName, sizeof(s_szAppName), "%s", BaseName(szModule));
        if (char* pszDot = strchr(s_szAppName, '.'))
            *pszDot = '\0';
    }
    char szAppData[MAX_PATH] = "";
    const BOOL bAppData = SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, szAppData));
    if (bAppData)
        snprintf(s_szLogPath, sizeof(s_szLogPath), "%s\\%s\\fault.log", szAppData, s_szAppName);
    NoteHostPaths(bAppData ? szAppData : nullptr);
    char szSwitch[8] = "";
    s_bNoBox = ::GetEnvironmentVariableA("ORVANE_NO_FAULT_BOX", szSwitch, sizeof(szSwitch)) > 0;
    if (::GetEnvironmentVariableA("ORVANE_FAULT_SEAM", szSwitch, sizeof(szSwitch)) > 0)
        s_nSeamMessage = ::RegisterWindowMessageA("OrvaneFaultSeam");
    s_dwUiThread = ::GetCurrentThreadId();
    if (s_nLookingSlot == TLS_OUT_OF_INDEXES)
    {
        s_nLookingSlot = ::TlsAlloc();
        if (pipe2(s_nWake, O_CLOEXEC) == 0)
            s_hReporter = ::CreateThread(nullptr, 0, ReporterMain, nullptr, 0, &s_dwReporter);
        // Last: the platform's own handlers, if any, are asked before.
        ::AddVectoredExceptionHandler(0, FaultFirstLook);
        ::SetUnhandledExceptionFilter(FaultLastChance);
    }
    AfxReserveStackForFaults();
}

void AfxReserveStackForFaults()
{
    ULONG nReserve = kOverflowReserve;
    if (!::SetThreadStackGuarantee(&nReserve))
        return;
    // Wine 8 commits a thread's whole stack at its start, with one guard
    // page at the bottom; it looks at the guarantee only when a guard page
    // is touched, and there no room is left to raise the overflow on: the
    // thread ends without a word. A guard page at the top of the reserve
    // makes it raise the overflow there instead, with the reserve below.
    MEMORY_BASIC_INFORMATION stack = {};
    if (::VirtualQuery(&nReserve, &stack, sizeof(stack)) == 0)
        return;
    SYSTEM_INFO system = {};
    ::GetSystemInfo(&system);
    char* pTop = static_cast<char*>(stack.AllocationBase) + system.dwPageSize + kOverflowReserve;
    MEMORY_BASIC_INFORMATION page = {};
    DWORD dwOld = 0;
    // Only a committed page below what the thread uses now (on Windows the
    // system keeps the reserve itself, the page is not committed yet).
    if (::VirtualQuery(pTop, &page, sizeof(page)) != 0 && page.State == MEM_COMMIT && page.Protect == PAGE_READWRITE &&
        pTop < reinterpret_cast<char*>(&page))
        ::VirtualProtect(pTop, system.dwPageSize, PAGE_READWRITE | PAGE_GUARD, &dwOld);
}

void AfxEndByCppException(LPCSTR lpszWhat)
{
    ClaimReport(kCppExceptionCode);
    s_facts.dwCode = kCppExceptionCode;
    snprintf(s_facts.szWhat, sizeof(s_facts.szWhat), "%s", lpszWhat != nullptr ? lpszWhat : "");
    NoteThread();
    ReportAndEnd();
}

BOOL AfxIsEndingByFault()
{
    return s_bEnding;
}

BOOL AfxRunFaultSeam(UINT nMsg, WPARAM wParam)
{
    if (s_nSeamMessage == 0 || nMsg != s_nSeamMessage)
        return FALSE;
    if (wParam == 1)
        AfxBeginThread(FaultingWorker, nullptr);
    else
        WriteNowhere();
    return TRUE;
}

BOOL AfxShowFaultBox(LPSTR lpszCmdLine)
{
    const size_t nSwitch = strlen(kBoxSwitch);
    if (lpszCmdLine == nullptr || strncmp(lpszCmdLine, kBoxSwitch, nSwitch) != 0 || lpszCmdLine[nSwitch] != ' ')
        return FALSE;
    char* pszNext = nullptr;
    const DWORD dwProgram = strtoul(lpszCmdLine + nSwitch + 1, &pszNext, 10);
    char* pszTitle = nullptr;
    char* pszText = nullptr;
    pszNext = TakeHex(pszNext + (*pszNext == ' '), &pszTitle);
    TakeHex(pszNext, &pszText);
    HANDLE hProgram = ::OpenProcess(SYNCHRONIZE, FALSE, dwProgram);
    if (hProgram == nullptr)
        return TRUE; // the program is gone already
    ::CreateThread(nullptr, 0, WatchProgram, hProgram, 0, nullptr);
    char szEvent[64];
    ShownEventName(dwProgram, szEvent, sizeof(szEvent));
    s_hBoxShown = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, szEvent);
    ::SetWindowsHookExA(WH_CBT, WatchBoxShows, nullptr, ::GetCurrentThreadId());
    ::MessageBoxA(nullptr, pszText, pszTitle, MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
    return TRUE;
}
