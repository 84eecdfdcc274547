# drel_library(NAME [DEPS ...] [EXCLUDE path ...]): one static library per source folder.
# Sources are every .cpp below the folder, so adding a file needs no edit here; EXCLUDE
# keeps out files that belong to a program (its main function) and folders that are a
# library of their own, relative to the folder.
function(drel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${DREL_LIBRARY_COMPILE_OPTIONS})
  # The standard headers most sources include, parsed once per library instead of once per
  # source: about a third of the test build's compile time. Only there, so that the other
  # builds still catch a source that forgets an include.
  if(CMAKE_BUILD_TYPE STREQUAL "Check")
    target_precompile_headers(${name} PRIVATE <algorithm> <cstdint> <cstdio> <deque> <functional> <map> <memory>
                              <set> <sstream> <string> <unordered_map> <vector>)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(DREL_BATCHES)
    drel_library_batches(${name} ${sources})
  endif()
endfunction()

# DREL_BATCHES compiles a library's sources in batches of DREL_LIBRARY_UNITY_BATCH (unity
# build): what the sources of a batch share (the headers, the containers' and the strings'
# code every source instantiates) is compiled once per batch instead of once per source,
# which halves what the libraries cost to build. tools/unity_batches.py puts them into
# batches: the sources that keep to themselves a name another source of the library
# mentions, or leak a macro or a using-directive, are compiled by themselves. What a source
# keeps to itself changes with its text, not with the list of sources: a check run before
# the library's sources are compiled puts them into batches again and, when the answer
# changed, stops the build and has the next one configure again.
set(DREL_LIBRARY_UNITY_BATCH 8 CACHE STRING "sources of a library compiled together (DREL_BATCHES)")
function(drel_library_batches name)
  set(sources ${ARGN})
  set(batcher ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py --batch ${DREL_LIBRARY_UNITY_BATCH})
  set(answer ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches.txt)
  execute_process(COMMAND ${batcher} ${sources} OUTPUT_VARIABLE groups RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/unity_batches.py failed on the sources of ${name}")
  endif()
  file(WRITE ${answer} "${groups}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${answer} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py)
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([^ ]+) (.+)$")
      if(CMAKE_MATCH_1 STREQUAL "alone")
        set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  add_custom_command(OUTPUT ${answer}.checked
                     COMMAND ${batcher} --expect ${answer} ${sources}
                     COMMAND ${CMAKE_COMMAND} -E touch ${answer}.checked
                     DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py
                     COMMENT "Putting the sources of ${name} into batches" VERBATIM)
  add_custom_target(${name}_batches DEPENDS ${answer}.checked)
  add_dependencies(${name} ${name}_batches)
endfunction()

# drel_test(NAME DIR [NO_UNITY] DEPS ... [EXCLUDE file ...]): one GoogleTest program from
# every .cpp of a tests/ folder but those EXCLUDE names (a library's sources). CTest runs
# it as DREL_SHARDS_<NAME> processes (1 when unset), each running its share of the tests
# (GoogleTest's sharding), so that the program's start-up is paid a
# few times instead of once per test while the cores still share the work; the shards
# start longest first (DREL_SHARD_SECONDS_<NAME>, the seconds one shard takes). tools/test.sh
# has each share run its tests in a shuffled order. The sources are compiled in batches
# (unity build) unless NO_UNITY is given.
function(drel_test name dir)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${ex})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${DREL_QUICK_COMPILE})
  # Every test source includes the test framework; parsing it once for all the programs
  # instead of once per source is most of what the test programs cost to compile
  # (drel_test_headers, tests/CMakeLists.txt).
  target_precompile_headers(${name} REUSE_FROM drel_test_headers)
  # The sources of a test program share their fixtures' headers and most of what they
  # instantiate (the framework's assertions, the containers, the fixtures' inline code);
  # compiled in batches of DREL_TEST_UNITY_BATCH, all that is parsed and compiled once per
  # batch instead of once per source. A name local to one source (anonymous namespace,
  # static) must then differ from those of the program's other sources; the sources named
  # in DREL_ALONE_<NAME> (file names in DIR) share such names with others and are compiled
  # by themselves.
  if(NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DREL_TEST_UNITY_BATCH})
    foreach(alone IN LISTS DREL_ALONE_${name})
      if(NOT EXISTS ${dir}/${alone})
        message(FATAL_ERROR "DREL_ALONE_${name} names ${alone}, which ${dir} does not hold")
      endif()
      set_source_files_properties(${dir}/${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  target_compile_definitions(${name} PRIVATE DREL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  drel_add_test_shards(${name})
endfunction()

# A test of a program that takes much longer than the rest runs as a CTest entry of its own,
# in parallel with the shards, which leave it out: DREL_OWN_SHARES_<NAME> lists
# "<share>=<gtest filter>" pairs, DREL_OWN_SHARE_SECONDS_<NAME>_<share> the seconds one takes.
function(drel_add_test_shards name)
  set(shards 1)
  if(DEFINED DREL_SHARDS_${name})
    set(shards ${DREL_SHARDS_${name}})
  endif()
  set(seconds 1)
  if(DEFINED DREL_SHARD_SECONDS_${name})
    set(seconds ${DREL_SHARD_SECONDS_${name}})
  endif()
  set(environment "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1")
  set(left_out "")
  foreach(share IN LISTS DREL_OWN_SHARES_${name})
    string(REPLACE "=" ";" parts "${share}")
    list(GET parts 0 share_name)
    list(GET parts 1 filter)
    set(share_seconds 1)
    if(DEFINED DREL_OWN_SHARE_SECONDS_${name}_${share_name})
      set(share_seconds ${DREL_OWN_SHARE_SECONDS_${name}_${share_name}})
    endif()
    add_test(NAME ${name}-${share_name} COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${name}-${share_name} PROPERTIES ENVIRONMENT "${environment}" COST ${share_seconds})
    string(APPEND left_out ":${filter}")
  endforeach()
  if(left_out)
    string(SUBSTRING "${left_out}" 1 -1 left_out)
    list(APPEND environment "GTEST_FILTER=-${left_out}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}-${number}of${shards})
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      COST ${seconds})
  endforeach()
endfunction()
