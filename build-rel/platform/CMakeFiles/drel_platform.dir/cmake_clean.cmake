file(REMOVE_RECURSE
  "CMakeFiles/drel_platform.dir/atomic_file.cpp.o"
  "CMakeFiles/drel_platform.dir/atomic_file.cpp.o.d"
  "CMakeFiles/drel_platform.dir/clock.cpp.o"
  "CMakeFiles/drel_platform.dir/clock.cpp.o.d"
  "CMakeFiles/drel_platform.dir/directory.cpp.o"
  "CMakeFiles/drel_platform.dir/directory.cpp.o.d"
  "CMakeFiles/drel_platform.dir/program_folder.cpp.o"
  "CMakeFiles/drel_platform.dir/program_folder.cpp.o.d"
  "CMakeFiles/drel_platform.dir/random.cpp.o"
  "CMakeFiles/drel_platform.dir/random.cpp.o.d"
  "CMakeFiles/drel_platform.dir/textfile.cpp.o"
  "CMakeFiles/drel_platform.dir/textfile.cpp.o.d"
  "libdrel_platform.a"
  "libdrel_platform.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/drel_platform.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
