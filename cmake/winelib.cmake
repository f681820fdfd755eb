# Toolchain for Winelib builds: Debian's wineg++/winegcc in Cygwin mode
# (x86_64). wineg++ output is a .exe.so loaded by /usr/lib/wine/wine64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER winegcc)
set(CMAKE_CXX_COMPILER wineg++)
set(CMAKE_C_FLAGS_INIT "-mcygwin")
# The framework answers member calls such as GetSafeHwnd() through a null
# window pointer, as its callers expect; the optimiser must not take such a
# call as proof that the pointer is set and delete later null tests.
set(CMAKE_CXX_FLAGS_INIT "-mcygwin -fno-delete-null-pointer-checks")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mcygwin")
set(CMAKE_RC_COMPILER wrc)
# The compiler ABI probe fails under winegcc: name what it would have found,
# or #include_next <stdlib.h> breaks.
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
set(CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES /usr/include/c++/12 /usr/include/x86_64-linux-gnu/c++/12
    /usr/include/c++/12/backward /usr/lib/gcc/x86_64-linux-gnu/12/include /usr/local/include
    /usr/include/x86_64-linux-gnu /usr/include)
set(CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES /usr/lib/gcc/x86_64-linux-gnu/12/include /usr/local/include
    /usr/include/x86_64-linux-gnu /usr/include)
set(CMAKE_EXECUTABLE_SUFFIX ".exe")
# Compiler options CMake's own rules would give otherwise; read after them.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/winelib-rules.cmake)
set(ORVANE_WINELIB ON CACHE BOOL "Winelib build" FORCE)
