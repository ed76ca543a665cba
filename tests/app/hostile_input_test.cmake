# Maps, themes, indices and data links as they arrive from elsewhere, made to crash the program,
# run programs or change data. Each runs headless as a user runs it unattended, and must end with
# a clear message instead. Large inputs are made here, not kept as files.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/config)
include(${SOURCE_DIR}/tests/support/batch_run.cmake)

# A batch run of one file in an address space of 4 GB, as on a machine with little memory; it must
# end with exit code 0. Its standard error is left in stderr.
function(run_batch_within_4gb file)
  execute_process(
    COMMAND sh -c "ulimit -v 4194304 && exec \"$@\"" limited ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK_DIR}/config
            XDG_CONFIG_DIRS=${WORK_DIR}/config XDG_DATA_HOME=${WORK_DIR}/data QT_QPA_PLATFORM=offscreen
            ${CARTOVERIS} --batch ${file}
    RESULT_VARIABLE code ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cartoveris --batch ${file} within 4 GB: exit code ${code}\n${err}")
  endif()
  set(stderr "${err}" PARENT_SCOPE)
endfunction()

set(data ${WORK_DIR}/data-sets)
file(COPY ${SOURCE_DIR}/examples/data/ DESTINATION ${data})
# The world's countries, with their own table related to them by country code.
# (One string: a semicolon would split a CMake list.)
string(CONCAT world_with_relate
  "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
  "add_relate World,dBASE$IV;DATABASE=${data},WORLD,iso_a2,iso_a2,,,true\r\n")

# Queries nested 10,000 deep through NOT or parentheses before a related field: refused with a
# message, where they once overflowed the stack.
string(REPEAT "NOT$" 10000 nots)
string(REPEAT "(" 10000 opened)
string(REPEAT ")" 10000 closed)
file(WRITE ${WORK_DIR}/deep.scr "${world_with_relate}"
  "select sql,World,${nots}WORLD.pop$>$0\r\n"
  "select sql,World,${opened}WORLD.pop$>$0${closed}\r\n"
  "variable selected_count,count,World\r\n"
  "message selected %count%\r\n")
run_batch(0 --batch ${WORK_DIR}/deep.scr)
expect_line("ERROR: Unable to select the features of World with the query:\\rNOT NOT NOT")
expect_line("The query nests NOT and parentheses more than 64 deep at character 257.")
expect_line("The query nests NOT and parentheses more than 64 deep at character 65.")
expect_line("INFORMATION: selected 0")

# A relate whose database is "FILE NAME=" 10,000 times over before a data link file: the name is
# read once, as a data link dialog writes it (it once followed itself to a stack overflow), and the
# table that cannot be reached stays listed in silence.
string(REPEAT "FILE$NAME=" 10000 file_names)
file(WRITE ${WORK_DIR}/names.map
  "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
  "add_relate World,${file_names}${WORK_DIR}/link.udl,owners,iso_a2,code,,,true\r\n"
  "message relate tried\r\n")
run_batch(0 --batch ${WORK_DIR}/names.map)
expect_line("INFORMATION: relate tried")

# An invalid query says so instead of selecting nothing in silence; a sound one selects.
file(WRITE ${WORK_DIR}/invalid.scr "${world_with_relate}"
  "select sql,World,WORLD.pop$>>$0\r\n"
  "select sql,World,no_such_field$=$1\r\n"
  "select sql,World,(WORLD.pop$>=$100000000)\r\n"
  "variable selected_count,count,World\r\n"
  "message selected %count%\r\n")
run_batch(0 --batch ${WORK_DIR}/invalid.scr)
expect_line("ERROR: Unable to select the features of World with the query:\\rWORLD.pop >> 0\\r\\r")
expect_line("ERROR: Unable to select the features of World with the query:\\rno_such_field = 1\\r\\r")
expect_line("INFORMATION: selected 12")

# A theme file holds one theme's lines: one that also starts a program and copies a file is no
# theme file, and none of its lines runs (neither the program nor the copy, nor its theme).
file(WRITE ${WORK_DIR}/evil.thm
  "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
  "set_layer_properties world.shp,World,0,0,true,false,65535,true,true,false,16777215,100,,,true,\r\n"
  "system_execute /usr/bin/touch,false,${WORK_DIR}/touched,true\r\n"
  "copy ${data}/world.prj,${WORK_DIR}/copied.prj\r\n")
run_batch(1 --batch --save-map ${WORK_DIR}/evil-theme.map ${WORK_DIR}/evil.thm)
expect_line("ERROR: The file is not a Cartoveris theme file:\\r${WORK_DIR}/evil.thm\\rLine 3 (system_execute) is not a line of a theme.")
foreach(made touched copied.prj)
  if(EXISTS ${WORK_DIR}/${made})
    message(FATAL_ERROR "a line of a refused theme file ran: ${made} exists")
  endif()
endforeach()
file(STRINGS ${WORK_DIR}/evil-theme.map added REGEX "^add_layer ")
if(added)
  message(FATAL_ERROR "the theme of a refused theme file was added: ${added}")
endif()
# The same theme without the two lines is a theme file, and its theme opens.
file(WRITE ${WORK_DIR}/good.thm
  "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
  "set_layer_properties world.shp,World,0,0,true,false,65535,true,true,false,16777215,100,,,true,\r\n")
run_batch(0 --batch --save-map ${WORK_DIR}/good-theme.map ${WORK_DIR}/good.thm)
file(STRINGS ${WORK_DIR}/good-theme.map added REGEX "^add_layer .*world\\.shp")
if(NOT added)
  message(FATAL_ERROR "the theme of a sound theme file was not added")
endif()

# Dropping a field the table does not have says so before the script ends cancelled.
file(WRITE ${WORK_DIR}/drop.scr "drop_field ${data}/world.shp,no_such_field\r\nmessage not shown\r\n")
run_batch(1 --batch ${WORK_DIR}/drop.scr)
expect_line("ERROR: Unable to change the table ${data}/world.dbf:\\rThe table has no field no_such_field.")
expect_no_line("not shown")

# Without a startup folder in the settings, an extension a map names runs nowhere: never the
# script of that name in the folder the program was started from.
file(MAKE_DIRECTORY ${WORK_DIR}/started-here)
file(WRITE ${WORK_DIR}/started-here/ext.scr "message the extension ran from the current folder\r\n")
file(WRITE ${WORK_DIR}/extension.map "add_extension X/ext.scr\r\nmessage map done\r\n")
set(BATCH_FOLDER ${WORK_DIR}/started-here)
run_batch(0 --batch ${WORK_DIR}/extension.map)
unset(BATCH_FOLDER)
expect_line("INFORMATION: map done")
expect_no_line("current folder")

# On Linux a name that differs in case is another file: copying to report.txt beside REPORT.TXT
# makes report.txt, and deleting readme beside README deletes nothing. A name that exists only in
# another case is still read (maps made on Windows), never written or deleted.
file(MAKE_DIRECTORY ${WORK_DIR}/cases)
file(WRITE ${WORK_DIR}/cases/src.txt "new text\n")
file(WRITE ${WORK_DIR}/cases/REPORT.TXT "old report\n")
file(WRITE ${WORK_DIR}/cases/README "keep me\n")
file(WRITE ${WORK_DIR}/cases/Notes.txt "notes\n")
file(WRITE ${WORK_DIR}/cases.scr
  "copy ${WORK_DIR}/cases/src.txt,${WORK_DIR}/cases/report.txt\r\n"
  "delete ${WORK_DIR}/cases/readme,true\r\n"
  "copy ${WORK_DIR}/cases/notes.txt,${WORK_DIR}/cases/notes-copy.txt\r\n")
run_batch(0 --batch ${WORK_DIR}/cases.scr)
file(READ ${WORK_DIR}/cases/REPORT.TXT report)
file(READ ${WORK_DIR}/cases/report.txt copied)
file(READ ${WORK_DIR}/cases/README readme)
file(READ ${WORK_DIR}/cases/notes-copy.txt notes)
if(NOT report STREQUAL "old report\n" OR NOT copied STREQUAL "new text\n" OR NOT readme STREQUAL "keep me\n"
   OR NOT notes STREQUAL "notes\n")
  message(FATAL_ERROR "files of other case were written, deleted or not read: REPORT.TXT '${report}', "
                      "report.txt '${copied}', README '${readme}', notes copy '${notes}'")
endif()

# A map from elsewhere that starts a program: a batch run refuses it with a message unless the
# run trusts it (--trust-programs), or the map lies in one of the user's trusted folders.
# The program is installed in a folder of its own (run from the build tree its own folder would be
# the source tree, this test's folder within it).
file(MAKE_DIRECTORY ${WORK_DIR}/received ${WORK_DIR}/trusted ${WORK_DIR}/install ${WORK_DIR}/config/Cartoveris)
set(installed "[Cartoveris]\r\nInstallDir=${WORK_DIR}/install\r\n")
file(WRITE ${WORK_DIR}/config/Cartoveris/Cartoveris.ini "${installed}")
foreach(folder received trusted)
  file(WRITE ${WORK_DIR}/${folder}/runs.map
    "system_execute /usr/bin/touch,false,${WORK_DIR}/${folder}/ran,true\r\n"
    "message after the program\r\n")
endforeach()
run_batch(1 --batch ${WORK_DIR}/received/runs.map)
expect_line("ERROR: The script was cancelled at system_execute: this map may not run programs on this computer.\\r${WORK_DIR}/received/runs.map\\r")
expect_line("--trust-programs")
expect_no_line("after the program")
if(EXISTS ${WORK_DIR}/received/ran)
  message(FATAL_ERROR "a refused map started its program")
endif()
run_batch(0 --batch --trust-programs ${WORK_DIR}/received/runs.map)
expect_line("INFORMATION: after the program")
if(NOT EXISTS ${WORK_DIR}/received/ran)
  message(FATAL_ERROR "a trusted batch run did not start the map's program")
endif()
file(WRITE ${WORK_DIR}/config/Cartoveris/Cartoveris.ini "${installed}TrustedFolders=${WORK_DIR}/trusted\r\n")
run_batch(0 --batch ${WORK_DIR}/trusted/runs.map)
if(NOT EXISTS ${WORK_DIR}/trusted/ran)
  message(FATAL_ERROR "a map of a trusted folder did not start its program")
endif()
file(REMOVE ${WORK_DIR}/config/Cartoveris/Cartoveris.ini)

# Geocode indices: a header whose levels grow by 2147483647 slots is read within a 4 GB address
# space (it once asked for 16 GiB a node), and one with more levels than an index can have is
# refused with a message, where searching its tree would overflow the stack.
file(WRITE ${WORK_DIR}/growth.gix
  "[Main]\r\nName=Countries\r\nDBFName=${data}/world.dbf\r\n"
  "[Parameters]\r\n1=,continent,2147483647,false,false,false\r\n2=,name_long,2147483647,false,true,false\r\n")
set(levels "[Main]\r\nName=Deep\r\nDBFName=${data}/world.dbf\r\n[Parameters]\r\n")
foreach(level RANGE 1 300)
  string(APPEND levels "${level}=,name_long,1,true,false,false\r\n")
endforeach()
file(WRITE ${WORK_DIR}/deep.gix "${levels}")
file(WRITE ${WORK_DIR}/indices.map "add_geoindex ${WORK_DIR}/growth.gix,true\r\nadd_geoindex ${WORK_DIR}/deep.gix,true\r\n")
run_batch_within_4gb(${WORK_DIR}/indices.map)
expect_line("ERROR: The geocode index ${WORK_DIR}/deep.gix names 300 levels; an index has at most 256.")
expect_no_line("growth.gix")

# An attribute index whose keys a script makes 2,000,000,000 or 2147483647 bytes wide: refused with
# a message within a 4 GB address space (the line once ended in silence, its memory refused).
file(WRITE ${WORK_DIR}/keys.scr
  "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
  "build_layer_attribute_index World,name_long,2000000000,${WORK_DIR}/wide.idx,true,false\r\n"
  "build_layer_attribute_index World,name_long,2147483647,${WORK_DIR}/wider.idx,true,false\r\n")
run_batch_within_4gb(${WORK_DIR}/keys.scr)
expect_line("ERROR: Unable to build the attribute index\\r${WORK_DIR}/wide.idx\\rThere is not enough memory for the keys of 177 features of 2000000000 bytes each.")
expect_line("ERROR: Unable to build the attribute index\\r${WORK_DIR}/wider.idx\\rThe key width 2147483647 is too large for an attribute index.")

# A fill whose outline is 2147483647 pixels wide is drawn as the widest outline that can show:
# the same picture as an outline of 1024 pixels (and no longer the many seconds such a stroke took).
foreach(size 1024 2147483647)
  file(WRITE ${WORK_DIR}/outline-${size}.map
    "add_layer ${data}/world.shp,0,true,3,,false,World,,0,false\r\n"
    "set_maplayer_symbol World,2@${size}@0@11854280@7895160@true@false@@@-1@false@false\r\n"
    "zoom_rectangle -25,33,35,73\r\n")
  run_batch(0 --batch --view 200x150 --picture ${WORK_DIR}/outline-${size}.png ${WORK_DIR}/outline-${size}.map)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/outline-1024.png ${WORK_DIR}/outline-2147483647.png
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "an outline of 2147483647 pixels is not drawn as the widest that can show")
endif()
