# Helpers of the tests that run the program headless as users run it unattended. The including
# script sets CARTOVERIS (the program) and WORK_DIR (a folder of its own, made afresh).

# Runs the program with the arguments and its own settings and data folders in WORK_DIR (from the
# folder BATCH_FOLDER when that is set); fails unless it exits with expected_code. Its standard
# error is left in stderr.
function(run_batch expected_code)
  if(NOT BATCH_FOLDER)
    set(BATCH_FOLDER ${WORK_DIR})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK_DIR}/config XDG_CONFIG_DIRS=${WORK_DIR}/config
            XDG_DATA_HOME=${WORK_DIR}/data QT_QPA_PLATFORM=offscreen ${CARTOVERIS} ${ARGN}
    WORKING_DIRECTORY ${BATCH_FOLDER}
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 60)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "cartoveris ${ARGN}: exit code ${code}, expected ${expected_code}\nstderr:\n${err}")
  endif()
  set(stderr "${err}" PARENT_SCOPE)
endfunction()

function(expect_line text)
  string(FIND "${stderr}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected on stderr: ${text}\nstderr was:\n${stderr}")
  endif()
endfunction()

function(expect_no_line text)
  string(FIND "${stderr}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "not expected on stderr: ${text}\nstderr was:\n${stderr}")
  endif()
endfunction()
