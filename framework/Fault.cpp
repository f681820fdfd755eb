// The program's end on an internal fault (see Fault.h). Everything here may
// run with the program's state broken: the report is composed in static
// buffers, with no allocation of ours, and written with plain system calls.
#include "framework/Fault.h"
#include "framework/Thread.h"
#include "framework/Wnd.h"

#include <dlfcn.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

namespace {

// The code an exception of the C++ language has on Windows.
const DWORD kCppExceptionCode = 0xE06D7363;
// What Wine raises for abort() and a failed assertion (SIGABRT), and for a
// call to a platform function it does not implement (with the module's and
// the function's names, or the ordinal, as its parameters).
const DWORD kAbortCode = 0x80000101;
const DWORD kStubCode = 0x80000100;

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
char s_szLogFolder[MAX_PATH] = ""; // empty: no application data folder known
char s_szLogPath[MAX_PATH] = "";
BOOL s_bNoBox = FALSE;
DWORD s_dwUiThread = 0;
HMODULE s_hProgram = nullptr;
UINT s_nSeamMessage = 0;
DWORD s_nLookingSlot = TLS_OUT_OF_INDEXES; // set while this thread looks at an exception

volatile LONG s_nReportingThread = 0; // the one thread making the report
volatile LONG s_bEnding = FALSE;
FaultFacts s_facts;
char s_szReport[2048];

[[noreturn]] void EndProcess(DWORD dwCode)
{
    ::TerminateProcess(::GetCurrentProcess(), dwCode);
    for (;;)
        ::Sleep(INFINITE);
}

// Returns only to the thread that makes the report. Another thread that
// faults meanwhile waits for the end; the reporting thread itself, faulting
// again while it reports, ends the process at once.
void ClaimReport(DWORD dwCode)
{
    const LONG self = (LONG)::GetCurrentThreadId();
    const LONG owner = ::InterlockedCompareExchange(&s_nReportingThread, self, 0);
    if (owner == self)
        EndProcess(s_facts.dwCode != 0 ? s_facts.dwCode : dwCode);
    if (owner != 0)
        for (;;)
            ::Sleep(INFINITE);
    ::InterlockedExchange(&s_bEnding, TRUE);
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
    if (s_facts.hWnd != nullptr)
    {
        char szClass[128] = "";
        ::GetClassNameA(s_facts.hWnd, szClass, sizeof(szClass));
        snprintf(szMessage, sizeof(szMessage), ", handling message 0x%04X for a window of class \"%s\"",
                 s_facts.nMsg, szClass);
    }
    snprintf(s_szReport, sizeof(s_szReport), "%s met an internal fault and must close.\r\n\r\n%s%s\r\n%s%s", s_szAppName,
             szWhat, szWhere, szThread, szMessage);
}

BOOL AppendToLog()
{
    if (s_szLogFolder[0] == '\0')
        return FALSE;
    // The application data folder may not exist yet in a new profile.
    char szParent[MAX_PATH];
    snprintf(szParent, sizeof(szParent), "%s", s_szLogFolder);
    if (char* pszSlash = strrchr(szParent, '\\'))
    {
        *pszSlash = '\0';
        ::CreateDirectoryA(szParent, nullptr);
    }
    ::CreateDirectoryA(s_szLogFolder, nullptr);
    HANDLE hFile = ::CreateFileA(s_szLogPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char szEntry[sizeof(s_szReport) + 64];
    const int nLength = snprintf(szEntry, sizeof(szEntry), "%04u-%02u-%02u %02u:%02u:%02u\r\n%s\r\n\r\n", now.wYear,
                                 now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, s_szReport);
    DWORD dwWritten = 0;
    const DWORD dwLength = nLength < (int)sizeof(szEntry) ? (DWORD)nLength : (DWORD)sizeof(szEntry) - 1;
    const BOOL bWritten = ::WriteFile(hFile, szEntry, dwLength, &dwWritten, nullptr);
    ::CloseHandle(hFile);
    return bWritten;
}

[[noreturn]] void ReportAndEnd()
{
    // A fault in the middle of a drag would leave the mouse to the dead
    // window, out of the box's reach.
    ::ReleaseCapture();
    ComposeReport();
    fprintf(stderr, "%s\n", s_szReport);
    const BOOL bLogged = AppendToLog();
    if (!s_bNoBox)
    {
        char szText[sizeof(s_szReport) + MAX_PATH + 64];
        if (bLogged)
            snprintf(szText, sizeof(szText), "%s\r\n\r\nThis report was also written to %s.", s_szReport, s_szLogPath);
        else
            snprintf(szText, sizeof(szText), "%s", s_szReport);
        // No owner: on a worker thread the box runs its own loop, whatever
        // the user-interface thread does. Task-modal: the faulting thread's
        // windows take no input meanwhile.
        ::MessageBoxA(nullptr, szText, s_szAppName, MB_OK | MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST);
    }
    EndProcess(s_facts.dwCode);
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

// Asked first about every exception of every thread. A fault of the program
// ends it here: no handler further on could take it (see Fault.h).
LONG CALLBACK FaultFirstLook(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    if (!IsFault(pRecord))
        return EXCEPTION_CONTINUE_SEARCH;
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
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, szAppData)))
    {
        snprintf(s_szLogFolder, sizeof(s_szLogFolder), "%s\\%s", szAppData, s_szAppName);
        snprintf(s_szLogPath, sizeof(s_szLogPath), "%s\\fault.log", s_szLogFolder);
    }
    char szSwitch[8] = "";
    s_bNoBox = ::GetEnvironmentVariableA("ORVANE_NO_FAULT_BOX", szSwitch, sizeof(szSwitch)) > 0;
    if (::GetEnvironmentVariableA("ORVANE_FAULT_SEAM", szSwitch, sizeof(szSwitch)) > 0)
        s_nSeamMessage = ::RegisterWindowMessageA("OrvaneFaultSeam");
    s_dwUiThread = ::GetCurrentThreadId();
    if (s_nLookingSlot == TLS_OUT_OF_INDEXES)
    {
        s_nLookingSlot = ::TlsAlloc();
        // Last: the platform's own handlers, if any, are asked before.
        ::AddVectoredExceptionHandler(0, FaultFirstLook);
        ::SetUnhandledExceptionFilter(FaultLastChance);
    }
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
