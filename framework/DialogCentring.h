// Where the dialogs that the framework does not create itself open.
#pragma once

// From now on every dialog-class window the calling thread opens that does
// not place itself - property sheets, the common dialogs, message boxes -
// opens centred over its owner (or over the thread's main window when it
// has none) rather than where the system puts it: the screen's corner or
// its middle. Once per thread; a CDialog decides for itself at
// WM_INITDIALOG.
void AfxCentreDialogsOverOwners();
