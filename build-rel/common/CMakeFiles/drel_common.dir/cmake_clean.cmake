file(REMOVE_RECURSE
  "CMakeFiles/drel_common.dir/config.cpp.o"
  "CMakeFiles/drel_common.dir/config.cpp.o.d"
  "CMakeFiles/drel_common.dir/encoding.cpp.o"
  "CMakeFiles/drel_common.dir/encoding.cpp.o.d"
  "CMakeFiles/drel_common.dir/log.cpp.o"
  "CMakeFiles/drel_common.dir/log.cpp.o.d"
  "CMakeFiles/drel_common.dir/program.cpp.o"
  "CMakeFiles/drel_common.dir/program.cpp.o.d"
  "CMakeFiles/drel_common.dir/strings.cpp.o"
  "CMakeFiles/drel_common.dir/strings.cpp.o.d"
  "CMakeFiles/drel_common.dir/utils.cpp.o"
  "CMakeFiles/drel_common.dir/utils.cpp.o.d"
  "CMakeFiles/drel_common.dir/version.cpp.o"
  "CMakeFiles/drel_common.dir/version.cpp.o.d"
  "libdrel_common.a"
  "libdrel_common.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/drel_common.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
