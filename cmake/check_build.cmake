# The test command builds the tree once (tools/test.sh): one clang build with the
# sanitizers whose libraries also carry the fuzzers' coverage, so the test programs and the
# fuzz targets link the same objects.
#
# Build type Check: the libraries and programs at -O1, so that the fuzzers and the real
# server the tests start run at a useful speed; line tables only, which is all the
# sanitizers' reports need and keeps objects and links small. The test and bench programs'
# own sources are compiled at -O0 and without line tables (DREL_QUICK_COMPILE): they are
# compiled once and run briefly, their many assertion macros cost most at -O1, and the line
# tables of their large batches were a fifth of what they cost to compile; an assertion
# names its own line, and a sanitizer's report still names the test's functions.
# (project() has already made the two entries, empty, when the build type is Check.)
foreach(lang CXX C)
  if(NOT CMAKE_${lang}_FLAGS_CHECK)
    set(CMAKE_${lang}_FLAGS_CHECK "-O1 -gline-tables-only" CACHE STRING "${lang} flags of the Check build" FORCE)
  endif()
endforeach()
set(DREL_QUICK_COMPILE $<$<CONFIG:Check>:-O0$<SEMICOLON>-g0>)

if(DREL_FUZZ)
  # Coverage feedback for the fuzzers reaches into every library (drel_library adds it).
  set(DREL_LIBRARY_COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
endif()

if(DREL_SANITIZE)
  # Position-independent programs carry a run-time relocation for every pointer the
  # sanitizers and the coverage tables add (some 700,000 in a test program), which every
  # start pays; the test run starts programs a thousand times.
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
  # The sanitized programs are large (some 60 MB each) and the build links about 150 of
  # them; lld links one in a third of GNU ld's time.
  # One thread a link: the build runs a link beside each core's compile, and lld's own
  # threads only added a third to each link's processor time.
  find_program(DREL_LLD ld.lld)
  if(DREL_LLD AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fuse-ld=lld -Wl,--threads=1")
  endif()
endif()

# The test build and the play build (Release) compile each library's sources in batches
# whose sources the tools/unity_batches.py scan picks (cmake/library.cmake): it halves what
# either costs to build, and the test command makes both.
if(CMAKE_BUILD_TYPE STREQUAL "Check" OR CMAKE_BUILD_TYPE STREQUAL "Release")
  set(batches_by_default ON)
else()
  set(batches_by_default OFF)
endif()
option(DREL_BATCHES "Compile each library's sources in batches (unity build)" ${batches_by_default})

# A batch of a library's sources is one object: a program that needs one function of it
# links all of it, with what its other functions call, some of which only the programs that
# use them define (the server's connections, the client's). Each function in a section of
# its own, and the linker keeping only what the program reaches, leave those out again.
if(DREL_BATCHES)
  add_compile_options(-ffunction-sections -fdata-sections)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--gc-sections")
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
endif()

# Sources of one test program per unity batch (cmake/library.cmake).
set(DREL_TEST_UNITY_BATCH 8 CACHE STRING "sources of a test program compiled together")
