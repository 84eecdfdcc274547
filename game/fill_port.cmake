# Writes OUT from IN with @PORT@ replaced by the `port` of SERVER_CFG, so that the port the
# server listens on is written in one place (game/server.cfg) and the files the client
# reads it from follow it. With PASSWORDS, the run folder's etc/passwd.txt, @DEMO_PASSWORD@
# is the demo account's password there (when it stands in the clear), and OUT, which then
# holds it, is readable by its owner only.
#
#   cmake -DSERVER_CFG=server.cfg -DIN=template -DOUT=file [-DPASSWORDS=passwd.txt] -P fill_port.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${SERVER_CFG}" port_lines REGEX "^port=[0-9]+$")
list(LENGTH port_lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${SERVER_CFG}: needs exactly one line port=<number>")
endif()
string(REGEX REPLACE "^port=" "" PORT "${port_lines}")
if(PORT LESS 1 OR PORT GREATER 65535)
  message(FATAL_ERROR "${SERVER_CFG}: port ${PORT} is not a port number")
endif()
if(NOT DEFINED PASSWORDS)
  configure_file("${IN}" "${OUT}" @ONLY NEWLINE_STYLE UNIX)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/private_files.cmake)
file(READ "${PASSWORDS}" passwords)
plain_password_of("${passwords}" demo DEMO_PASSWORD)
file(READ "${IN}" template)
string(CONFIGURE "${template}" text @ONLY)
write_private_file("${OUT}" "${text}")
