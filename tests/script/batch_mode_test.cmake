# Runs the program headless on small scripts and checks its exit codes and the dialogs it prints.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/config)

function(run_batch expected_code)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK_DIR}/config XDG_CONFIG_DIRS=${WORK_DIR}/config
            XDG_DATA_HOME=${WORK_DIR}/data QT_QPA_PLATFORM=offscreen ${CARTOVERIS} ${ARGN}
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

# The bundled example: the prompt takes its default, the sub-script's variable comes back.
run_batch(0 --batch ${SOURCE_DIR}/examples/hello.scr)
expect_line("INPUT: What is your name?\n")
expect_line("INFORMATION: Hello Explorer!\\rWelcome to Cartoveris.\\rThis line comes from a sub-script for Explorer.\\r50.00 plus a half rounds to 50")
string(FIND "${stderr}" "broken" broken)
if(NOT broken EQUAL -1)
  message(FATAL_ERROR "arithmetic check failed:\n${stderr}")
endif()

# Answers are taken in order from the answers file.
file(WRITE ${WORK_DIR}/answers.txt "Ada\n")
run_batch(0 --batch --answers ${WORK_DIR}/answers.txt ${SOURCE_DIR}/examples/hello.scr)
expect_line("INFORMATION: Hello Ada!")

# A cancelled prompt ends the script cancelled.
file(WRITE ${WORK_DIR}/cancel.txt "!cancel\n")
run_batch(1 --batch --answers ${WORK_DIR}/cancel.txt ${SOURCE_DIR}/examples/hello.scr)

# A confirmation answered No cancels; Yes/No boxes print as questions.
file(WRITE ${WORK_DIR}/confirm.scr "dialog confirmation,Really?\r\nmessage not shown\r\n")
file(WRITE ${WORK_DIR}/no.txt "no\n")
run_batch(1 --batch --answers ${WORK_DIR}/no.txt ${WORK_DIR}/confirm.scr)
expect_line("QUESTION: Really?")

# A file that cannot be read, then a good one: the run goes on and ends with 1.
run_batch(1 --batch ${WORK_DIR}/missing.scr ${WORK_DIR}/confirm.scr)
expect_line("ERROR: Unable to read the script file")

# An endless loop stops at the line limit with a clear message.
file(WRITE ${WORK_DIR}/loop.scr "set n,%n%,+,1\r\ngoto 0\r\n")
run_batch(1 --batch --max-lines 5000 ${WORK_DIR}/loop.scr)
expect_line("was stopped after 5000 executed lines")

# A script that runs itself stops at the depth limit instead of overflowing the stack.
file(WRITE ${WORK_DIR}/self.scr "script ${WORK_DIR}/self.scr\r\n")
run_batch(1 --batch ${WORK_DIR}/self.scr)
expect_line("levels deep")

# A wait of 2^31 attempts ends at the wait limit.
file(WRITE ${WORK_DIR}/wait.scr "wait_for_file ${WORK_DIR}/never.txt,0,2147483647,Gone,false\r\n")
run_batch(1 --batch --max-wait 1 ${WORK_DIR}/wait.scr)
expect_line("ERROR: Stopped waiting for ${WORK_DIR}/never.txt after 1 seconds")
expect_line("ERROR: Gone")

# Usage errors.
run_batch(2 --batch)
run_batch(2 --bogus ${WORK_DIR}/confirm.scr)
run_batch(2 --batch --view 12 ${WORK_DIR}/confirm.scr)
run_batch(2 --batch --max-wait soon ${WORK_DIR}/confirm.scr)
