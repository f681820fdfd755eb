/*
 * Passes a file path to an editor window in another process and unpacks it on the receiving side.
 * Sender and receiver recognise each other by one registered format number, which travels as the
 * block's dwData. The sender blocks until the receiver answers or the wait ends.
 */
#include "app/HandOff.h"

#include <string.h>
#include "app/ViewerApp.h"

UINT HandOffFormat()
{
    // Registering the same name yields the same number in other processes too, which lets the
    // receiver compare it with dwData.
    static const UINT format = ::RegisterClipboardFormatA("ORV_F4CC52DC-93B1-4ec0-9F85-FB3445D8E85B");
    return format;
}

BOOL HandOffPathToEditor(LPCSTR path, HWND editor)
{
    const UINT format = HandOffFormat();
    if (format == 0 || path == nullptr) {
        ShowLastErrorBox();
        return FALSE;
    }
    // The editor's process may then bring its window to the front.
    DWORD editorProcess = 0;
    if (::GetWindowThreadProcessId(editor, &editorProcess) != 0)
        ::AllowSetForegroundWindow(editorProcess);

    COPYDATASTRUCT block;
    block.dwData = format;
    // The terminating NUL is counted, because ReadHandOffPath refuses a block without one.
    block.cbData = (DWORD)strlen(path) + 1;
    block.lpData = const_cast<char*>(path);
    DWORD_PTR answer = 0;
    ::SetLastError(ERROR_SUCCESS);
    if (::SendMessageTimeoutA(editor, WM_COPYDATA, 0, (LPARAM)&block, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                              kHandOffTimeoutMs, &answer) == 0) {
        // A zero result with the error still clear is reported as a timeout, so the message box
        // has a cause to show.
        if (::GetLastError() == ERROR_SUCCESS)
            ::SetLastError(ERROR_TIMEOUT);
        ShowLastErrorBox();
        return FALSE;
    }
    return answer != 0;
}

BOOL ReadHandOffPath(CString& path, const COPYDATASTRUCT* data)
{
    if (data == nullptr || data->dwData != HandOffFormat() || HandOffFormat() == 0 || data->lpData == nullptr ||
        data->cbData == 0)
        return FALSE;
    const char* text = static_cast<const char*>(data->lpData);
    // The search stops at cbData, so text without a NUL is refused rather than read past the
    // block.
    const void* end = memchr(text, '\0', data->cbData);
    if (end == nullptr)
        return FALSE;
    path = CString(text, (int)(static_cast<const char*>(end) - text));
    return !path.IsEmpty();
}
