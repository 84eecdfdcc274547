# System libraries, all from Debian packages (tools/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
find_library(TOLUA_LIBRARY NAMES tolua++5.1 PATHS /usr/lib REQUIRED)
find_program(TOLUA_GENERATOR tolua++5.1 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
