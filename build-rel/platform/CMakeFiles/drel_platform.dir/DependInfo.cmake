
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/foundation/platform/atomic_file.cpp" "platform/CMakeFiles/drel_platform.dir/atomic_file.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/atomic_file.cpp.o.d"
  "/work/wt/foundation/platform/clock.cpp" "platform/CMakeFiles/drel_platform.dir/clock.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/clock.cpp.o.d"
  "/work/wt/foundation/platform/directory.cpp" "platform/CMakeFiles/drel_platform.dir/directory.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/directory.cpp.o.d"
  "/work/wt/foundation/platform/program_folder.cpp" "platform/CMakeFiles/drel_platform.dir/program_folder.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/program_folder.cpp.o.d"
  "/work/wt/foundation/platform/random.cpp" "platform/CMakeFiles/drel_platform.dir/random.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/random.cpp.o.d"
  "/work/wt/foundation/platform/textfile.cpp" "platform/CMakeFiles/drel_platform.dir/textfile.cpp.o" "gcc" "platform/CMakeFiles/drel_platform.dir/textfile.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
