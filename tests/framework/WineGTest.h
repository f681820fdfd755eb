// GoogleTest for the Winelib tests. winegcc predefines _WIN32, which makes
// GoogleTest's headers configure themselves for a Windows compiler (and ask
// for <direct.h>), while the library they link with was built for Linux.
// Include this instead of <gtest/gtest.h>, before any Windows header.
#pragma once

#pragma push_macro("_WIN32")
#undef _WIN32
#include <gtest/gtest.h>
#pragma pop_macro("_WIN32")
