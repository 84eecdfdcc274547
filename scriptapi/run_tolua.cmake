# Runs the tolua++ generator. It reports parse errors on its output streams but still exits 0,
# so its output is checked here and a failed run leaves no generated file behind.
execute_process(
  COMMAND ${TOLUA} -n ${NAME} -o ${OUT_CPP}.tmp ${PKG}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(FIND "${out}${err}" "error" failed)
if(NOT rc EQUAL 0 OR NOT failed EQUAL -1 OR NOT EXISTS ${OUT_CPP}.tmp)
  file(REMOVE ${OUT_CPP}.tmp)
  message(FATAL_ERROR "tolua++ failed on ${PKG}:\n${out}${err}")
endif()
# Numbers reach int parameters, fields and array indexes through drel_tolua_toint and
# drel_tolua_toindex (script_bindings.h): the generated C cast of a double outside the int
# range is undefined.
file(READ ${OUT_CPP}.tmp code)
string(REPLACE "((int)  tolua_tonumber(" "(drel_tolua_toint(" code "${code}")
string(REPLACE "tolua_index = (int)tolua_tonumber(tolua_S,2,0);" "tolua_index = drel_tolua_toindex(tolua_S,2);"
       code "${code}")
file(WRITE ${OUT_CPP}.tmp "${code}")
file(RENAME ${OUT_CPP}.tmp ${OUT_CPP})
