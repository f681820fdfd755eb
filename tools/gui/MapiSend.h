// Hands a message with attached files to the system's mail program through
// Simple MAPI, which shows its compose window.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/String.h"

// Results of Simple MAPI that the caller tells apart.
const ULONG kMapiSuccess = 0;
const ULONG kMapiUserAbort = 1;     // the user cancelled
const ULONG kMapiFailure = 2;
const ULONG kMapiNotSupported = 26; // no mail program: the system said so in its own box

// MAPISendMail's result; MAPI_E_FAILURE (2) when MAPI32.DLL or its entry
// point is missing. owner: the window the mail program's windows belong to.
ULONG MapiSendFiles(HWND owner, const CString& recipients, const CString& subject, const CString& body,
                    const std::vector<CString>& files);
