
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/foundation/common/config.cpp" "common/CMakeFiles/drel_common.dir/config.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/config.cpp.o.d"
  "/work/wt/foundation/common/encoding.cpp" "common/CMakeFiles/drel_common.dir/encoding.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/encoding.cpp.o.d"
  "/work/wt/foundation/common/log.cpp" "common/CMakeFiles/drel_common.dir/log.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/log.cpp.o.d"
  "/work/wt/foundation/common/program.cpp" "common/CMakeFiles/drel_common.dir/program.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/program.cpp.o.d"
  "/work/wt/foundation/common/strings.cpp" "common/CMakeFiles/drel_common.dir/strings.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/strings.cpp.o.d"
  "/work/wt/foundation/common/utils.cpp" "common/CMakeFiles/drel_common.dir/utils.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/utils.cpp.o.d"
  "/work/wt/foundation/common/version.cpp" "common/CMakeFiles/drel_common.dir/version.cpp.o" "gcc" "common/CMakeFiles/drel_common.dir/version.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/foundation/build-rel/platform/CMakeFiles/drel_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
