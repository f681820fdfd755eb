#include "app/SharedInstanceData.h"

const char SharedInstanceData::kMappingName[] = "Orvane.SharedInstanceData";

volatile LONG* SharedInstanceData::Words()
{
    // Function-local static: made once, thread-safe, never unmapped (the
    // view ends with the process).
    static volatile LONG* words = []() -> volatile LONG* {
        HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * sizeof(LONG),
                                              kMappingName);
        if (mapping == nullptr)
            return nullptr;
        void* view = ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 2 * sizeof(LONG));
        if (view == nullptr) {
            ::CloseHandle(mapping);
            return nullptr;
        }
        // The mapping handle stays open with the view: the last process to
        // end frees the memory.
        return static_cast<volatile LONG*>(view);
    }();
    return words;
}

HWND SharedInstanceData::BrowserWindow()
{
    volatile LONG* words = Words();
    return words != nullptr ? (HWND)LongToHandle(words[0]) : nullptr;
}

void SharedInstanceData::SetBrowserWindow(HWND window)
{
    if (volatile LONG* words = Words())
        ::InterlockedExchange(&words[0], HandleToLong(window));
}

HWND SharedInstanceData::EditorWindow()
{
    volatile LONG* words = Words();
    return words != nullptr ? (HWND)LongToHandle(words[1]) : nullptr;
}

void SharedInstanceData::SetEditorWindow(HWND window)
{
    if (volatile LONG* words = Words())
        ::InterlockedExchange(&words[1], HandleToLong(window));
}
