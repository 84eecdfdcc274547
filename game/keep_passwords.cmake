# Writes the run folder's etc/passwd.txt (OUT): the bundled one (IN) when the run folder
# has none yet, else the run folder's own, as its operator left it. Either way each account
# whose password is empty (the bundled demo and guest) or one the game once published
# (every run folder made from the repository knew those; PUBLISHED, the server's list of
# them, services/published_passwords.h) gets a password of its own, made at random from
# the kernel's source. So no password that stands in the repository opens a run folder's
# account, and the words a run folder was given outlive every build. A run folder's file
# that needs no new password is left as it is, byte for byte (one that does is written
# with plain line ends, which the server reads alike). The file is made readable by its
# owner only. Prints the accounts that got a password, never the password.
#
#   cmake -DIN=etc/passwd.txt -DOUT=run/etc/passwd.txt -DPUBLISHED=published_passwords.h \
#         -P keep_passwords.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/private_files.cmake)

# A password made: letters and digits only, as the client's forms take them, at most as many
# as they take (15), without those that look alike (0 and o, 1 and l). Each of the 32 signs
# stands for 5 random bits: 60 bits in all.
set(MADE_PASSWORD_SIGNS 12)
set(SIGNS "23456789abcdefghijkmnpqrstuvwxyz")

function(made_password out)
  file(READ /dev/urandom bytes LIMIT ${MADE_PASSWORD_SIGNS} HEX)
  string(LENGTH "${bytes}" length)
  math(EXPR wanted "${MADE_PASSWORD_SIGNS} * 2")
  if(NOT length EQUAL wanted)
    message(FATAL_ERROR "no random bytes could be read from /dev/urandom")
  endif()
  set(word "")
  math(EXPR last "${MADE_PASSWORD_SIGNS} - 1")
  foreach(at RANGE ${last})
    math(EXPR from "${at} * 2")
    string(SUBSTRING "${bytes}" ${from} 2 byte)
    math(EXPR sign "0x${byte} % 32")
    string(SUBSTRING "${SIGNS}" ${sign} 1 letter)
    string(APPEND word "${letter}")
  endforeach()
  set(${out} "${word}" PARENT_SCOPE)
endfunction()

# The passwords the game once published: the quoted words of the server's list.
file(READ "${PUBLISHED}" header)
string(REGEX MATCHALL "\"[^\"]*\"" quoted "${header}")
string(REPLACE "\"" "" published "${quoted}")
if(NOT published)
  message(FATAL_ERROR "${PUBLISHED}: names no password")
endif()

if(EXISTS "${OUT}")
  file(READ "${OUT}" rest)
else()
  file(READ "${IN}" rest)
endif()
set(text "")
set(given "")
while(NOT rest STREQUAL "")
  take_line(rest line line_end)
  read_password_line("${line}")
  if(NOT password_line_account STREQUAL ""
     AND (password_line_password STREQUAL "" OR password_line_password IN_LIST published))
    made_password(word)
    set(line "${password_line_before}${word}${password_line_after}")
    list(APPEND given "${password_line_account}")
  endif()
  string(APPEND text "${line}${line_end}")
endwhile()

if(EXISTS "${OUT}" AND NOT given)
  # Nothing to change: only the time of the file, which tells the build it is made.
  file(CHMOD "${OUT}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(TOUCH "${OUT}")
  return()
endif()
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
write_private_file("${OUT}" "${text}")
if(given)
  list(JOIN given ", " names)
  message(STATUS "Made passwords of their own for ${names} in ${OUT}")
endif()
