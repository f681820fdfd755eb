// Resource identifiers shared by the program's code and its .rc files.
#pragma once

#define IDR_MAINFRAME 128
