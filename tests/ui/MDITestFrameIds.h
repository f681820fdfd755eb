// Resource and command ids of the shared MDI test frame (MDITestFrame.h and
// MDITestFrame.rc).
#pragma once

// The frame: its menu (no document open), accelerators and title.
#define IDR_MDI_TEST_FRAME 16700
// The document template: the shared menu and accelerators of a document
// window and the document string.
#define IDR_MDI_TEST_DOC 16701
// A command tests may set as the frame's windows command.
#define ID_MDI_TEST_WINDOWS 16702
// A command with a prompt and a tooltip, for a test's own toolbar button.
#define ID_MDI_TEST_ROTATE 16703

#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#endif
#ifndef ID_FILE_PRINT
#define ID_FILE_PRINT 0xE107          // 57607
#endif
#ifndef ID_FILE_PRINT_PREVIEW
#define ID_FILE_PRINT_PREVIEW 0xE109  // 57609
#endif
#ifndef ID_WINDOW_NEW
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#endif
