# Writes the cases of a test program of the web side, one a line as ctest names them after
# "web.": Suite.Case, from the program's --gtest_list_tests run under Node.js.
# Usage: cmake -DEMULATOR=node -DSUITE=contract_web.js -DOUTPUT=contract_web.cases -P list_cases.cmake
# Debian 12's emscripten loads its WebAssembly with fetch wherever there is one, and Node.js
# has one that cannot read a file; without it the file is read from the disk.
execute_process(COMMAND ${EMULATOR} -e "globalThis.fetch = undefined; require(process.argv[1])" ${SUITE} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SUITE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
# GoogleTest lists "Suite." on a line of its own, then "  Case" under it, either followed
# by "  # " and the parameter.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line MATCHES "^  ([^ ]+)")
    string(APPEND cases "${suite}${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(cases STREQUAL "")
  message(FATAL_ERROR "${SUITE} lists no cases:\n${listing}")
endif()
file(WRITE ${OUTPUT} "${cases}")
