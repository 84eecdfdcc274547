# Writes the run folder's server.cfg (OUT) from the bundled one (IN), keeping the dungeon
# masters' password the run folder's own server.cfg names: the password its operator set,
# or the one its server made at its first start, outlives a change of the bundled settings.
# A file that keeps one is readable by its owner only, as the server keeps it.
#
#   cmake -DIN=server.cfg -DOUT=run/server.cfg -P keep_dm_password.cmake
cmake_minimum_required(VERSION 3.25)
set(key "dm_passwd=")
string(LENGTH "${key}" key_length)

# The value of the last line of the key in the text (the one the server reads), "" when none.
function(last_value text out)
  set(${out} "" PARENT_SCOPE)
  string(FIND "\n${text}" "\n${key}" at REVERSE)
  if(at EQUAL -1)
    return()
  endif()
  math(EXPR from "${at} + ${key_length}")
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(kept "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  last_value("${old}" kept)
endif()
if(kept STREQUAL "")
  file(COPY_FILE "${IN}" "${OUT}")
  return()
endif()

# The bundled text with its line of the key (the first) holding the kept password.
file(READ "${IN}" text)
string(FIND "\n${text}" "\n${key}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN}: needs a line ${key}")
endif()
string(SUBSTRING "${text}" 0 ${at} before)
string(SUBSTRING "${text}" ${at} -1 rest)
string(FIND "${rest}" "\n" end)
if(end EQUAL -1)
  set(after "")
else()
  string(SUBSTRING "${rest}" ${end} -1 after)
endif()
set(temporary "${OUT}.new")
file(WRITE "${temporary}" "${before}${key}${kept}${after}")
file(CHMOD "${temporary}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(RENAME "${temporary}" "${OUT}")
