
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/foundation/bench/crc.cpp" "bench/CMakeFiles/bench_crc.dir/crc.cpp.o" "gcc" "bench/CMakeFiles/bench_crc.dir/crc.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/foundation/build-rel/common/CMakeFiles/drel_common.dir/DependInfo.cmake"
  "/work/wt/foundation/build-rel/platform/CMakeFiles/drel_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
