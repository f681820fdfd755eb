// Resource ids of the customise sheet's browse parts.
#pragma once

// The browse edit's button images, 16 pixels wide: default, file,
// calculator; magenta is transparent.
#define IDB_UI_BROWSE_BUTTONS 17032
