// The text of a message box, fitted to the screen. Wine's message box
// breaks lines at blanks only, and grows to its widest word and to all its
// lines: a path of a few hundred letters makes it wider than the screen,
// one of thousands also taller, with its buttons beyond the screen's edge.
// Every box the program shows goes through AfxShowMessageBox (App.h),
// which shows its text fitted here, whoever composed it.
#pragma once

#include "framework/String.h"

// The longest line, in letters, that a run of text without a blank is
// broken into, and the most lines one paragraph of a message keeps.
const int kMessageLineLetters = 72;
const int kWrappedPathLines = 9;

// The path broken into lines after its separators (backslashes or
// slashes), none longer than `width` letters (a longer name is broken
// inside, between two of its letters), and at most kWrappedPathLines
// lines: a longer path keeps its first and last lines with a line "..."
// between them.
CString WrappedPath(LPCSTR path, int width = kMessageLineLetters);

// The message as a box shows it: a paragraph (a line of the text) with a
// run of more than kMessageLineLetters letters and no blank in it, or with
// more letters than kWrappedPathLines lines of them hold, is wrapped as
// WrappedPath wraps a path; every other paragraph stays as it is.
CString FittedMessageText(LPCSTR text);
