// A stand-in Simple MAPI mail program for the e-mail wizard's tests, loaded
// by mapi32 as the provider that HKLM\Software\Clients\Mail names. Each call
// of MAPISendMail appends what it was given, one fact a line, to the file
// that FAKE_MAPI_LOG names, and returns the number in FAKE_MAPI_RESULT (0
// when unset).
#include <windows.h>
#include <mapi.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

std::string Env(const char* name)
{
    char value[1024] = "";
    DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
    // On success the call returns the length without the ending null; when the buffer is too small
    // it returns the size needed. A value of up to 1023 characters therefore comes back whole, and
    // a longer one reads as empty, just like an unset variable.
    return n > 0 && n < sizeof(value) ? std::string(value, n) : std::string();
}

// Line breaks written as \r and \n so that every fact keeps one line.
std::string Text(LPCSTR s)
{
    // A null pointer is logged as a word of its own, so a test can tell it from an empty string,
    // which leaves the value blank.
    if (s == nullptr)
        return "(null)";
    std::string out;
    for (; *s; ++s)
        out += *s == '\r' ? std::string("\\r") : *s == '\n' ? std::string("\\n") : std::string(1, *s);
    return out;
}

void Line(std::string& log, const char* key, const std::string& value)
{
    log += key;
    log += '\t';
    log += value;
    log += '\n';
}

} // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved)
{
    std::string log;
    char number[64];
    Line(log, "call", "MAPISendMail");
    snprintf(number, sizeof(number), "%llu", (unsigned long long)session);
    Line(log, "session", number);
    snprintf(number, sizeof(number), "%llx", (unsigned long long)uiParam);
    Line(log, "window", number);
    snprintf(number, sizeof(number), "%lu", (unsigned long)flags);
    Line(log, "flags", number);
    snprintf(number, sizeof(number), "%lu", (unsigned long)reserved);
    Line(log, "reserved", number);
    // A null message still leaves a record: the five lines from "call" to "reserved" and nothing
    // after them.
    if (message != nullptr)
    {
        Line(log, "subject", Text(message->lpszSubject));
        Line(log, "body", Text(message->lpszNoteText));
        snprintf(number, sizeof(number), "%lu", (unsigned long)message->flFlags);
        Line(log, "message-flags", number);
        Line(log, "originator", message->lpOriginator == nullptr ? "(null)" : "set");
        snprintf(number, sizeof(number), "%lu", (unsigned long)message->nRecipCount);
        Line(log, "recipients", number);
        for (ULONG i = 0; i < message->nRecipCount; ++i)
        {
            const MapiRecipDesc& r = message->lpRecips[i];
            snprintf(number, sizeof(number), "%lu|%lu|", (unsigned long)r.ulRecipClass, (unsigned long)r.ulEIDSize);
            // The number buffer already ends in a bar, so class 1 with no entry ID gives
            // "1|0|name|address".
            Line(log, "recipient", number + Text(r.lpszName) + "|" + Text(r.lpszAddress));
        }
        snprintf(number, sizeof(number), "%lu", (unsigned long)message->nFileCount);
        Line(log, "files", number);
        for (ULONG i = 0; i < message->nFileCount; ++i)
        {
            const MapiFileDesc& f = message->lpFiles[i];
            // The position is unsigned in the MAPI struct; read as signed, 0xFFFFFFFF is logged as
            // -1.
            snprintf(number, sizeof(number), "%lu|%ld|", (unsigned long)f.flFlags, (long)(LONG)f.nPosition);
            Line(log, "file", number + Text(f.lpszPathName) + "|" + Text(f.lpszFileName) + "|" +
                                  (f.lpFileType == nullptr ? "(null)" : "set"));
        }
    }
    std::string path = Env("FAKE_MAPI_LOG");
    if (!path.empty())
    {
        // Append access puts the record after those of earlier calls, and OPEN_ALWAYS creates the
        // file on the first one. If it can't be opened the record is dropped, but the caller still
        // gets the configured result.
        HANDLE h = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            DWORD written = 0;
            ::WriteFile(h, log.data(), (DWORD)log.size(), &written, nullptr);
            ::CloseHandle(h);
        }
    }
    std::string result = Env("FAKE_MAPI_RESULT");
    // Text that is not a number also gives 0, which Simple MAPI defines as success.
    return result.empty() ? 0 : (ULONG)strtoul(result.c_str(), nullptr, 10);
}
