/*
 * Loads MAPI32.DLL at run time, looks up MAPISendMail and calls it once with a message built from
 * local variables, then unloads the library. The message and its descriptors hold only pointers,
 * so the string copies, the descriptor array and the recipient all have to stay alive and
 * unchanged until that call has returned.
 */
#include "tools/gui/MapiSend.h"

#include <mapi.h>

#ifndef MAPI_OLE_STATIC
#define MAPI_OLE_STATIC 0x00000002 // an attachment shown as a static picture
#endif

ULONG MapiSendFiles(HWND owner, const CString& recipients, const CString& subject, const CString& body,
                    const std::vector<CString>& files)
{
    HMODULE library = ::LoadLibraryA("MAPI32.DLL");
    if (library == nullptr)
        return MAPI_E_FAILURE;
    LPMAPISENDMAIL send = reinterpret_cast<LPMAPISENDMAIL>(::GetProcAddress(library, "MAPISendMail"));
    if (send == nullptr)
    {
        ::FreeLibrary(library);
        return MAPI_E_FAILURE;
    }

    // MAPI takes writable strings; the copies live until the call returns.
    std::vector<CString> paths(files);
    // One descriptor for each path, at the same index. Neither vector may be resized after this,
    // since each descriptor points into the text of its string and the message points at the
    // array.
    std::vector<MapiFileDesc> descs(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
    {
        MapiFileDesc& d = descs[i];
        d.ulReserved = 0;
        d.flFlags = MAPI_OLE_STATIC;
        d.nPosition = (ULONG)-1; // not placed in the text
        d.lpszPathName = const_cast<LPSTR>((LPCSTR)paths[i]);
        d.lpszFileName = nullptr;
        d.lpFileType = nullptr;
    }
    CString address = recipients;
    CString subjectCopy = subject;
    CString bodyCopy = body;

    MapiRecipDesc recipient = {};
    recipient.ulReserved = 0;
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = nullptr;
    recipient.lpszAddress = const_cast<LPSTR>((LPCSTR)address); // the whole text, as typed
    recipient.ulEIDSize = 0;
    recipient.lpEntryID = nullptr;

    MapiMessage message = {};
    message.ulReserved = 0;
    message.lpszSubject = const_cast<LPSTR>((LPCSTR)subjectCopy);
    message.lpszNoteText = const_cast<LPSTR>((LPCSTR)bodyCopy);
    message.lpszMessageType = nullptr;
    message.lpszDateReceived = nullptr;
    message.lpszConversationID = nullptr;
    message.flFlags = 0;
    message.lpOriginator = nullptr;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    message.nFileCount = (ULONG)descs.size();
    // Without files the message carries a count of 0 and a null pointer, as data() of an empty
    // vector need not be null.
    message.lpFiles = descs.empty() ? nullptr : descs.data();

    // The result is kept so that the library can be unloaded after the call and before the return.
    ULONG result = send(0, (ULONG_PTR)owner, &message, MAPI_DIALOG, 0);
    ::FreeLibrary(library);
    return result;
}
