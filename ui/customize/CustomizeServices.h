// What the toolbar and its items use of the customisation subsystem: the
// keyboard manager's shortcut texts and mnemonic keys, and the menu sound
// request. Items dragged during customisation travel in the framework's OLE
// data source.
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "ui/customize/MenuSound.h"

// The keyboard manager (CUIAccelManager) and the key formatter live in
// KeyboardManager.h.
#include "ui/customize/KeyboardManager.h"
