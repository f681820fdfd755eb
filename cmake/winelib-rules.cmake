# Loaded by cmake/winelib.cmake after CMake's own GNU rules.
# winegcc links every program as a shared object (.exe.so, with -shared
# -Bsymbolic), not as an executable. Code compiled with -fPIE, which CMake
# gives executables, reaches its own data directly (R_X86_64_PC32). That
# links under -Bsymbolic for plain globals, but not for the "unique"
# symbols GCC gives a function-local static of an inline function or a
# template's static member, which the dynamic linker must keep one of in
# the process: ld stops with "recompile with -fPIC". So a program's code
# is compiled as a shared object's is.
set(CMAKE_C_COMPILE_OPTIONS_PIE ${CMAKE_C_COMPILE_OPTIONS_PIC})
set(CMAKE_CXX_COMPILE_OPTIONS_PIE ${CMAKE_CXX_COMPILE_OPTIONS_PIC})

# Line tables only: enough for Wine's backtraces and a debugger's source
# lines. Full debug information makes the objects four times as big and the
# build of every test program half as long again.
set(CMAKE_C_FLAGS_RELWITHDEBINFO_INIT "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-O2 -g1 -DNDEBUG")
