# Writes the run folder's server.cfg (OUT) from the bundled one (IN), keeping the dungeon
# masters' password the run folder's own server.cfg names: the password its operator set,
# or the one its server made at its first start, outlives a change of the bundled settings.
# A file that keeps one is readable by its owner only, as the server keeps it.
#
#   cmake -DIN=server.cfg -DOUT=run/server.cfg -P keep_dm_password.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/private_files.cmake)
set(key "dm_passwd")

set(kept "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  last_setting("${old}" ${key} kept)
endif()
if(kept STREQUAL "")
  file(COPY_FILE "${IN}" "${OUT}")
  return()
endif()

# The bundled text with its line of the key (the first) holding the kept password.
file(READ "${IN}" text)
string(FIND "\n${text}" "\n${key}=" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN}: needs a line ${key}=")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
string(SUBSTRING "${text}" ${at} -1 rest)
string(FIND "${rest}" "\n" end)
if(end EQUAL -1)
  set(after "")
else()
  string(SUBSTRING "${rest}" ${end} -1 after)
endif()
write_private_file("${OUT}" "${before}${key}=${kept}${after}")
