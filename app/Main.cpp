// The program's one application object. Tests link the program's library
// without this file and bring their own.
#include "app/ViewerApp.h"

static CViewerApp theApp;
