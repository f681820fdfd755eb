/*
 * Defines the run-time class record that CSplitterWnd declares with DECLARE_DYNAMIC.
 */
#include "framework/Splitter.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
