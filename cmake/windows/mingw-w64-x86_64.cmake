# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# the one with std::thread). NIGHTGLAZE_WINDOWS_PREFIX names the folder the
# libraries were installed into (scripts/build-windows.sh passes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(NIGHTGLAZE_WINDOWS_PREFIX "" CACHE PATH "Where the Windows libraries are installed")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NIGHTGLAZE_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${NIGHTGLAZE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the libraries built for Windows, and hands out their
# static link lines (cmake/windows/pkg-config.sh). Without the compiler's own
# include folder as a system one, its -I would come before the C++ headers
# and break their #include_next.
set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/pkg-config.sh CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} ${NIGHTGLAZE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSTEM_INCLUDE_PATH} /usr/${mingw_triplet}/include)
set(ENV{PKG_CONFIG_SYSTEM_LIBRARY_PATH} /usr/${mingw_triplet}/lib)

# Nothing a Windows player lacks is left to a DLL: the C++ runtime, libgcc
# and winpthreads go into the executables.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
