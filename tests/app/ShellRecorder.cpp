// A stand-in for a web browser and a second process for the shell tests.
// Made the handler of .htm, .html, http and https in a test prefix, it
// appends one line to the file named by the environment variable
// ORVANE_RECORD_FILE: the command line it was started with, exactly as
// GetCommandLine gives it. Started with the single argument "/wallpaper" it
// records instead the wallpaper SPI_GETDESKWALLPAPER reports to it.
// It shows no window and ends at once, so a test only waits for the line.
//
// Use (tests/app/ShellRecorderSupport.h does all of this):
//   set ORVANE_RECORD_FILE to a file of the test's own, register
//   "<binary dir>\tests\app\shell_recorder.exe.so" "%1" as the open command
//   of the handler classes, do what should reach a browser, then read the
//   file's lines.
#include <windows.h>
#include <string.h>

namespace {

void AppendLine(const char* file, const char* text)
{
    HANDLE handle = ::CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(handle, text, (DWORD)strlen(text), &written, nullptr);
    ::WriteFile(handle, "\r\n", 2, &written, nullptr);
    ::CloseHandle(handle);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int)
{
    char file[MAX_PATH + 1] = "";
    const DWORD length = ::GetEnvironmentVariableA("ORVANE_RECORD_FILE", file, sizeof(file));
    if (length == 0 || length >= sizeof(file))
        return 1;
    if (arguments != nullptr && strcmp(arguments, "/wallpaper") == 0) {
        char wallpaper[MAX_PATH + 1] = "";
        if (!::SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper, 0))
            lstrcpynA(wallpaper, "<failed>", sizeof(wallpaper));
        AppendLine(file, wallpaper);
        return 0;
    }
    AppendLine(file, ::GetCommandLineA());
    return 0;
}
