# Cross-compiling rookery for 64-bit Windows from Linux with the mingw-w64
# toolchain (Debian: g++-mingw-w64-x86-64-posix). Every library, the C++
# runtime included, is linked in, so the executables need only the DLLs that
# come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ROOKERY_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ROOKERY_MINGW_PREFIX}-g++-posix ${ROOKERY_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ROOKERY_MINGW_PREFIX}-gcc-posix ${ROOKERY_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ROOKERY_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROOKERY_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run on Linux through Wine.
find_program(ROOKERY_WINE NAMES wine wine64)
if(ROOKERY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ROOKERY_WINE})
endif()
