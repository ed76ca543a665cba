# Runs the program headless on small scripts and checks its exit codes and the dialogs it prints.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/config)

include(${SOURCE_DIR}/tests/support/batch_run.cmake)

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

# Saving with --save-map. The map made on Windows, with the data it names laid out as in
# tests/data, saved unchanged where it lies keeps its bytes; saved elsewhere (its placeholders then
# written out), read and saved again, it gives the same bytes twice.
set(windows ${WORK_DIR}/windows)
file(COPY ${SOURCE_DIR}/tests/data/maps DESTINATION ${windows})
file(GLOB vector_data ${SOURCE_DIR}/tests/data/vector/world.* ${SOURCE_DIR}/tests/data/vector/railroads.*
     ${SOURCE_DIR}/tests/data/vector/cycle_hire.*)
file(COPY ${vector_data} DESTINATION ${windows}/vector)
file(GLOB raster_data ${SOURCE_DIR}/tests/data/raster/l7_rgb.*)
file(COPY ${raster_data} DESTINATION ${windows}/raster)

function(expect_same_bytes a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${a} and ${b} differ")
  endif()
endfunction()

run_batch(0 --batch ${windows}/maps/WINDOWS.MAP --save-map ${windows}/maps/SAVED.MAP)
expect_same_bytes(${windows}/maps/WINDOWS.MAP ${windows}/maps/SAVED.MAP)
run_batch(0 --batch ${windows}/maps/WINDOWS.MAP --save-map ${windows}/elsewhere.map)
run_batch(0 --batch ${windows}/elsewhere.map --save-map ${windows}/again.map)
expect_same_bytes(${windows}/elsewhere.map ${windows}/again.map)
file(STRINGS ${windows}/again.map renderer_lines REGEX "^add_[a-z0-9_]*renderer ")
list(LENGTH renderer_lines renderer_count)
if(NOT renderer_count EQUAL 16)
  message(FATAL_ERROR "expected 16 renderer lines (every kind, a group of two), found ${renderer_count}")
endif()

# A map that forbids saving is not saved; a file that cannot be written is reported.
file(WRITE ${WORK_DIR}/locked.map "disable_save true\r\n")
run_batch(1 --batch ${WORK_DIR}/locked.map --save-map ${WORK_DIR}/locked-saved.map)
expect_line("ERROR: You cannot save this map!")
if(EXISTS ${WORK_DIR}/locked-saved.map)
  message(FATAL_ERROR "a map that forbids saving was saved")
endif()
run_batch(1 --batch ${WORK_DIR}/confirm.scr --save-map ${WORK_DIR}/no/such/folder/x.map)
expect_line("ERROR: Unable to save the map to ${WORK_DIR}/no/such/folder/x.map")

# A data file given on the command line opens as the one theme of a new map, as the window opens
# it, instead of being read as a script: the map then holds the theme and its picture shows it.
file(COPY ${SOURCE_DIR}/examples/data/ DESTINATION ${WORK_DIR}/themes)
run_batch(0 --batch --view 160x80 --picture ${WORK_DIR}/world.png --save-map ${WORK_DIR}/world-theme.map
          ${WORK_DIR}/themes/world.shp)
foreach(word ERROR "script file")
  string(FIND "${stderr}" "${word}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a shapefile on the command line was not opened as a theme:\n${stderr}")
  endif()
endforeach()
file(STRINGS ${WORK_DIR}/world-theme.map theme_lines REGEX "^add_layer .*world\\.shp,")
list(LENGTH theme_lines theme_count)
if(NOT theme_count EQUAL 1)
  message(FATAL_ERROR "the saved map should add world.shp once, it has ${theme_count} such lines")
endif()
# The world's countries fill much of the picture: its PNG is far larger than a blank one's.
file(SIZE ${WORK_DIR}/world.png picture_bytes)
if(picture_bytes LESS 2000)
  message(FATAL_ERROR "the picture of the theme is blank (${picture_bytes} bytes)")
endif()
# A data file that is not there fails the run with a message; a script after it still runs.
run_batch(1 --batch ${WORK_DIR}/themes/gone.shp ${WORK_DIR}/confirm.scr)
expect_line("ERROR: Unable to open the data file ${WORK_DIR}/themes/gone.shp")
expect_line("QUESTION: Really?")

# Queries and table changes end to end: a theme found by its field, the country at a point, a
# field added to a copy of its table, and a missing library that cancels the script.
file(COPY ${vector_data} DESTINATION ${WORK_DIR}/queries)
file(WRITE ${WORK_DIR}/queries.scr
  "add_layer ${WORK_DIR}/queries/world.shp,0,true,3,,false,World,,0,false\r\n"
  "find_layer attribute,name_long,theme,true\r\n"
  "attribute %theme%,2.35,48.85,0,name_long,country,false\r\n"
  "find_attribute %theme%,iso_a2,IT,true,0\r\n"
  "add_field ${WORK_DIR}/queries/world.shp,VISITED,boolean,0\r\n"
  "message %country% %feature_found%\r\n"
  "execute ${WORK_DIR}/queries/tools.so,visit,now\r\n"
  "message not shown\r\n")
run_batch(1 --batch ${WORK_DIR}/queries.scr)
expect_line("INFORMATION: France true\n")
expect_line("ERROR: Unable to locate library...\\r${WORK_DIR}/queries/tools.so")
string(FIND "${stderr}" "not shown" shown)
if(NOT shown EQUAL -1)
  message(FATAL_ERROR "a line after a cancelled library call ran:\n${stderr}")
endif()
file(READ ${WORK_DIR}/queries/world.dbf header LIMIT 2000 HEX)
string(FIND "${header}" "56495349544544" visited)  # the field name VISITED
if(visited EQUAL -1)
  message(FATAL_ERROR "add_field did not add VISITED to the copy of world.dbf")
endif()

# An extension library is loaded once, stays loaded for the whole run and hears of the map window
# closing and of the run's end.
set(ENV{CARTOVERIS_EXTENSION_LOG} ${WORK_DIR}/extension.log)
file(WRITE ${WORK_DIR}/extension.scr "execute ${EXTENSION},record,one\r\nrun ${EXTENSION},record,two\r\n")
# (The script lies outside the trusted folders: the run must trust it to load the library.)
run_batch(0 --batch --trust-programs ${WORK_DIR}/extension.scr)
file(READ ${WORK_DIR}/extension.log calls)
if(NOT calls STREQUAL "initproc 0\nrecord one\nrecord two\ncloseproc 0\nexitproc 0\n")
  message(FATAL_ERROR "extension library calls in a batch run:\n${calls}")
endif()
unset(ENV{CARTOVERIS_EXTENSION_LOG})
