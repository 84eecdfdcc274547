# What the build's scripts share that write a run folder's files holding passwords
# (keep_dm_password.cmake, keep_passwords.cmake, and fill_port.cmake for client.cfg). A
# script run with `cmake -P` includes it:
#
#   include(${CMAKE_CURRENT_LIST_DIR}/private_files.cmake)

# The value of the text's last line KEY=value (the one the programs read), "" when it has
# none.
function(last_setting text key out)
  set(${out} "" PARENT_SCOPE)
  string(FIND "\n${text}" "\n${key}=" at REVERSE)
  if(at EQUAL -1)
    return()
  endif()
  string(LENGTH "${key}=" key_length)
  math(EXPR from "${at} + ${key_length}")
  string(SUBSTRING "${text}" ${from} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes the text into the file through a new file beside it that is readable by its owner
# only before anything is written into it, and then takes the file's place whole: nobody
# else ever reads a password from it, and no program reads half of it.
function(write_private_file file text)
  set(temporary "${file}.new")
  file(WRITE "${temporary}" "")
  file(CHMOD "${temporary}" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(WRITE "${temporary}" "${text}")
  file(RENAME "${temporary}" "${file}")
endfunction()

# A line of etc/passwd.txt as the server reads it: fields separated by colons, of which the
# second is the account and the third its password (plain, or a hash beginning $6$ or $y$);
# a line with fewer than three fields, or no account, is none. Sets password_line_account
# ("" for a line that is none), password_line_password, and password_line_before and
# password_line_after, the line's text around the password. (file(READ) has taken the CR
# off a line written with CR LF, as the server does.)
function(read_password_line line)
  set(password_line_account "" PARENT_SCOPE)
  string(FIND "${line}" ":" first)
  if(first EQUAL -1)
    return()
  endif()
  math(EXPR account_from "${first} + 1")
  string(SUBSTRING "${line}" ${account_from} -1 rest)
  string(FIND "${rest}" ":" second)
  if(second LESS_EQUAL 0)
    return()
  endif()
  string(SUBSTRING "${rest}" 0 ${second} account)
  math(EXPR password_from "${account_from} + ${second} + 1")
  string(SUBSTRING "${line}" 0 ${password_from} before)
  string(SUBSTRING "${line}" ${password_from} -1 password)
  set(after "")
  string(FIND "${password}" ":" third)
  if(NOT third EQUAL -1)
    string(SUBSTRING "${password}" ${third} -1 after)
    string(SUBSTRING "${password}" 0 ${third} password)
  endif()
  set(password_line_account "${account}" PARENT_SCOPE)
  set(password_line_password "${password}" PARENT_SCOPE)
  set(password_line_before "${before}" PARENT_SCOPE)
  set(password_line_after "${after}" PARENT_SCOPE)
endfunction()

# Takes the first line off the text held in the variable named by `text_var` (what follows
# it is left there): the line into `line_var`, its end ("\n", or "" for a last line
# without one) into `end_var`. A text is read line by line so, not as a list: a line may
# hold a semicolon.
function(take_line text_var line_var end_var)
  string(FIND "${${text_var}}" "\n" end)
  if(end EQUAL -1)
    set(${line_var} "${${text_var}}" PARENT_SCOPE)
    set(${end_var} "" PARENT_SCOPE)
    set(${text_var} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${${text_var}}" 0 ${end} line)
  math(EXPR next "${end} + 1")
  string(SUBSTRING "${${text_var}}" ${next} -1 rest)
  set(${line_var} "${line}" PARENT_SCOPE)
  set(${end_var} "\n" PARENT_SCOPE)
  set(${text_var} "${rest}" PARENT_SCOPE)
endfunction()

# The password of the account's first line in the text of an etc/passwd.txt that holds it
# in the clear (neither empty nor a hash); "" when none does.
function(plain_password_of text account out)
  set(${out} "" PARENT_SCOPE)
  while(NOT text STREQUAL "")
    take_line(text line line_end)
    read_password_line("${line}")
    if(password_line_account STREQUAL account AND NOT password_line_password STREQUAL ""
       AND NOT password_line_password MATCHES "^\\$(6|y)\\$")
      set(${out} "${password_line_password}" PARENT_SCOPE)
      return()
    endif()
  endwhile()
endfunction()
