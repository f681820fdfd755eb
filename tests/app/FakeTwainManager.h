// A stand-in TWAIN source manager with one source, for the client's tests.
// The test fills the script before it loads the client and reads the
// record afterwards; both live in the manager module and are reached
// through its exports "FakeTwainScript" and "FakeTwainRecord";
// "FakeTwainReset" brings back the first script and an empty record.
#pragma once

#include "app/TwainProtocol.h"

namespace faketwain {

// Messages the source posts to the host window; the manager answers them
// through MSG_PROCESSEVENT with the event they carry in wParam.
const UINT kSourceEventMessage = WM_APP + 0x2A1;

struct Script
{
    BOOL hasDefault;           // MSG_GETDEFAULT succeeds with "Default Scanner"
    TW_UINT16 userSelect;      // MSG_USERSELECT's return code
    TW_UINT16 openSource;      // MSG_OPENDS's return code
    TW_UINT16 openCondition;   // and its condition code when it fails
    BOOL countCheckStatus;     // CAP_XFERCOUNT set as INT16 answers TWRC_CHECKSTATUS
    TW_UINT16 sourceCount;     // the count the source keeps then
    int pages;                 // images pending once the scan is pressed
    BOOL scanOnEnable;         // enabling posts "transfer ready" at once
    BOOL closeAfterScan;       // after the last transfer, posts a close request
    // MSG_USERSELECT shows a modal chooser ("Select Source", OK and Cancel)
    // with no owner, as Wine's manager does, and answers with the button
    // pressed instead of userSelect.
    BOOL showChooser;
};

// The chooser's title and its screen position, over the test's host window.
const char kChooserTitle[] = "Select Source";
const int kChooserLeft = 80;
const int kChooserTop = 70;

const int kMaxCalls = 256;

struct Call
{
    BOOL toSource;
    TW_UINT32 group;
    TW_UINT16 dat;
    TW_UINT16 msg;
};

struct Record
{
    TW_IDENTITY origin;         // the identity the client opened the manager with
    HWND parent;                // the window given with MSG_OPENDSM
    int callCount;
    Call calls[kMaxCalls];
    int capabilitySets;
    TW_UINT16 lastSetType;      // item type of the last CAP_XFERCOUNT set
    TW_UINT32 lastSetValue;
    BOOL managerOpen;
    BOOL sourceOpen;
    BOOL sourceEnabled;
    int imagesSent;
};

typedef Script*(__cdecl* ScriptProc)();
typedef Record*(__cdecl* RecordProc)();
typedef void(__cdecl* ResetProc)();

} // namespace faketwain
