// Menu sounds: a chosen command plays the system's "MenuCommand" event, an
// opening popup "MenuPopup". One background thread plays them so that the
// user-interface thread never waits for a sound: a request is one store into
// a shared request word, which the thread polls every 5 ms.
#pragma once

#include <windows.h>

enum UIMenuSound
{
    UIMENUSOUND_STOP = -1,
    UIMENUSOUND_COMMAND = 1,
    UIMENUSOUND_POPUP = 2,
};

// On unless the application turns menu sounds off.
extern BOOL g_menuSoundsEnabled;

// Hands a sound (1 command, 2 popup) to the sound thread, starting the
// thread on the first request; a newer request replaces one not yet played.
// -1 stops the thread for good: later requests play nothing.
void RequestMenuSound(int sound);

// Library clean-up: requests -1, waits up to waitMs for the thread to purge
// its sound and end, and closes its handle.
void StopMenuSoundThread(DWORD waitMs);

// The thread procedure.
DWORD WINAPI RunMenuSoundThread(LPVOID);

// What plays a sound, with PlaySound's arguments; PlaySoundA by default
// (null restores it). Returns the player it replaces.
typedef BOOL (*MenuSoundPlayer)(LPCSTR sound, HMODULE module, DWORD flags);
MenuSoundPlayer SetMenuSoundPlayer(MenuSoundPlayer player);

// The request word: -2 before the thread starts, 0 idle, else a request.
int GetMenuSoundRequest();

// TRUE from the start of the thread until it has purged and is ending.
BOOL IsMenuSoundThreadRunning();

// Tests only: stops the thread, waits for it and forgets it was started.
void ResetMenuSoundForTesting();
