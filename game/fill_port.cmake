# Writes OUT from IN with @PORT@ replaced by the `port` of SERVER_CFG, so that the port the
# server listens on is written in one place (game/server.cfg) and the files the client
# reads it from follow it.
#
#   cmake -DSERVER_CFG=server.cfg -DIN=template -DOUT=file -P fill_port.cmake
file(STRINGS "${SERVER_CFG}" port_lines REGEX "^port=[0-9]+$")
list(LENGTH port_lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${SERVER_CFG}: needs exactly one line port=<number>")
endif()
string(REGEX REPLACE "^port=" "" PORT "${port_lines}")
if(PORT LESS 1 OR PORT GREATER 65535)
  message(FATAL_ERROR "${SERVER_CFG}: port ${PORT} is not a port number")
endif()
configure_file("${IN}" "${OUT}" @ONLY NEWLINE_STYLE UNIX)
