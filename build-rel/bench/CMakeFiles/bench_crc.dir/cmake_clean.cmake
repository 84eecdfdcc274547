file(REMOVE_RECURSE
  "CMakeFiles/bench_crc.dir/crc.cpp.o"
  "CMakeFiles/bench_crc.dir/crc.cpp.o.d"
  "bench_crc"
  "bench_crc.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/bench_crc.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
