// The program's entry point: it runs the one global application object.
// Kept in its own file so that only programs that need an entry point (not
// the test executables, which have their own main) pull it in.
#include "framework/App.h"
#include "framework/Fault.h"

// The C library's own: runs the exit functions (static destructors, atexit)
// registered by one shared object, each once.
extern "C" void __cxa_finalize(void* pDso);
extern "C" void* __dso_handle;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    if (AfxShowFaultBox(lpCmdLine))
        return 0;
    const int nCode = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    // The program's static destructors and exit functions run now, while
    // the process is whole, as a Windows C runtime runs them before ending
    // the process. Left to the end, Wine runs them from inside its process
    // exit, once the exit code is given, the other threads are gone and the
    // system libraries are detached: a fault there ended the program
    // without a report and with the code of a clean end.
    __cxa_finalize(&__dso_handle);
    return nCode;
}
