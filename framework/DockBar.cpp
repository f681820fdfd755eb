/*
 * Supplies the run-time class data that lets a dock bar be recognised.
 */
#include "framework/DockBar.h"

IMPLEMENT_DYNAMIC(CDockBar, CWnd)
