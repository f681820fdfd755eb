// The program's end on an internal fault: a fault in its own code (an access
// violation, an illegal instruction, an abort) is reported and ends the
// process, instead of leaving a window that never answers again.
//
// Why a first-chance (vectored) handler and not a handler at the window
// procedure or the thread's start: Wine 8 runs the program's window
// procedures inside its own callback dispatchers, which swallow a fault, and
// its exception dispatch takes the DWARF personality routine of every C++
// frame with a destructor or a catch for an exception handler; called so, it
// answers nonsense, the dispatch faults in turn until the stack is gone, and
// the thread dies with its windows on the screen. Nothing that the program
// places on its own stack is ever reached. The vectored handler is asked
// before any frame is walked; it takes only faults that the platform does
// not handle itself (see Fault.cpp), so IsBadReadPtr and the like keep their
// answers.
//
// The report says what (the exception, the address read or written), where
// (the module and offset of the faulting instruction, the thread, the message
// and window class being handled), is written to standard error and appended
// to "<application data>\<application name>\fault.log" with the date and
// time, and is shown in a message box; when the box is closed the process
// ends with the exception's code as its exit code. The box is shown by a
// second process of the program (see Fault.cpp), which the process waits
// for; when the box cannot be started or does not show within a minute,
// the process ends without it. One report only: a fault in another
// thread meanwhile waits for the end, a fault while reporting ends the
// process at once. With ORVANE_NO_FAULT_BOX set in the environment (the
// tests and the run script without a display) there is no box: the process
// ends as soon as the report is written.
#pragma once

#include <windows.h>

// Installs the handlers (once per process) and names the log after the
// application; AfxWinInit calls it on the user-interface thread.
void AfxInstallFaultHandler(LPCSTR lpszAppName);

// Keeps stack in reserve on the calling thread for reporting its stack
// overflow; every thread the framework starts calls it first.
void AfxReserveStackForFaults();

// In the second process that a fault report starts, whose command line
// AfxShowFaultBox recognises: shows the report's box, returning when it is
// answered or the program it tells about is gone; TRUE. FALSE, doing
// nothing, for any other command line. The program's entry point asks it
// first.
BOOL AfxShowFaultBox(LPSTR lpszCmdLine);

// Ends the process as a fault does, for an exception of the C++ language
// that reached one of the framework's entry points (what: its own words, or
// null). Exit code 0xE06D7363, the code such an exception has on Windows.
[[noreturn]] void AfxEndByCppException(LPCSTR lpszWhat);

// TRUE once a fault is being reported: the framework's window procedure
// then leaves the program's handlers out, so that a thread that goes on
// pumping while the process ends (the user-interface thread, when a worker
// faulted) does not run the code that failed again.
BOOL AfxIsEndingByFault();

// Test seam, reached only when ORVANE_FAULT_SEAM was set in the environment
// at start: the registered message "OrvaneFaultSeam" makes the handler of the
// window it is sent to fault (wParam 0), or starts a worker thread that
// faults (wParam 1). Answers FALSE, doing nothing, for any other message.
BOOL AfxRunFaultSeam(UINT nMsg, WPARAM wParam);
