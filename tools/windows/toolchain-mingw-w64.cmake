# Cross-compiles the Windows programs on Debian with MinGW-w64 (x86_64, posix
# threads). Use:
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=tools/windows/toolchain-mingw-w64.cmake \
#     -DOVQ_WINDOWS_DEPS="<prefix>[;<prefix>...]"
# OVQ_WINDOWS_DEPS names the folders tools/windows-deps installed the static
# libraries into (wxWidgets for MSW, libpng, GoogleTest, CLI11); it may also
# come from the environment variable of the same name. Libraries, headers and
# CMake packages are looked up only there and in the MinGW-w64 system folder;
# programs (wx-config, code generators) are host programs. Tests run through
# wine, so ctest and gtest_discover_tests work as on Linux once a wine prefix
# is set up (tools/windows-test).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OVQ_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OVQ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OVQ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OVQ_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${OVQ_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${OVQ_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

if(NOT OVQ_WINDOWS_DEPS AND DEFINED ENV{OVQ_WINDOWS_DEPS})
  set(OVQ_WINDOWS_DEPS "$ENV{OVQ_WINDOWS_DEPS}")
endif()
set(OVQ_WINDOWS_DEPS "${OVQ_WINDOWS_DEPS}" CACHE STRING
    "Folders holding the static Windows libraries (tools/windows-deps)")
# try_compile projects read this file again: hand them the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OVQ_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${OVQ_MINGW_TRIPLET} ${OVQ_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for Windows libraries only, never with the host's.
set(ovq_pkg_config_dirs "")
foreach(prefix /usr/${OVQ_MINGW_TRIPLET} ${OVQ_WINDOWS_DEPS})
  string(APPEND ovq_pkg_config_dirs "${prefix}/lib/pkgconfig:")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${ovq_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# wx-config is a host script, so the host's own (GTK) one would be found first:
# take the one installed with the MSW build.
foreach(prefix ${OVQ_WINDOWS_DEPS})
  if(EXISTS ${prefix}/bin/wx-config AND NOT wxWidgets_CONFIG_EXECUTABLE)
    set(wxWidgets_CONFIG_EXECUTABLE ${prefix}/bin/wx-config CACHE FILEPATH "wx-config of the MSW build")
  endif()
endforeach()

# Programs and tests carry their C and C++ runtimes and winpthread inside, so
# they need only Windows' own DLLs (and run under wine without a DLL path).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
