// GoogleTest for Winelib tests. The library is built as plain Unix code (see
// cmake/Orvane.cmake); its headers must see the same platform, so the
// Windows macros that the Winelib compiler defines are hidden while they are
// read.
#pragma push_macro("_WIN32")
#pragma push_macro("__WIN32")
#pragma push_macro("__WIN32__")
#pragma push_macro("WIN32")
#pragma push_macro("_WIN64")
#pragma push_macro("__WIN64")
#pragma push_macro("__WIN64__")
#pragma push_macro("WIN64")
#undef _WIN32
#undef __WIN32
#undef __WIN32__
#undef WIN32
#undef _WIN64
#undef __WIN64
#undef __WIN64__
#undef WIN64
#include_next <gtest/gtest.h>
#pragma pop_macro("WIN64")
#pragma pop_macro("__WIN64__")
#pragma pop_macro("__WIN64")
#pragma pop_macro("_WIN64")
#pragma pop_macro("WIN32")
#pragma pop_macro("__WIN32__")
#pragma pop_macro("__WIN32")
#pragma pop_macro("_WIN32")
