// What the frames use of the keyboard manager: whether a key is one of a
// frame's accelerators. The mnemonic keys (KeyYieldsCharacter,
// KeyToMnemonicChar) are the keyboard manager's statics in KeyboardManager.h.
#pragma once

#include <windows.h>

class CFrameWnd;

// Whether the frame's accelerator table holds exactly that key with exactly
// that flag byte (FVIRTKEY, FSHIFT, FCONTROL, FALT). defaultFrame picks the
// keyboard manager's cached copy: the default frame's, or the other one.
BOOL IsKeyInFrameTable(UINT virtualKey, BYTE flags, CFrameWnd* frame, BOOL defaultFrame);
