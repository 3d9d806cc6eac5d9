# Every window text has a finished entry in every catalogue: lupdate (as update_translations runs
# it) refreshes copies of the catalogues from the window's sources, and a text it had to add, or
# one left unfinished or empty, fails the test with its source text.
# Usage: cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P catalogues_test.cmake
file(GLOB sources ${SOURCE_DIR}/src/mainwindow/*.cpp ${SOURCE_DIR}/src/mainwindow/*.h
     ${SOURCE_DIR}/src/controls/*.cpp ${SOURCE_DIR}/src/controls/*.h ${SOURCE_DIR}/src/app/*.cpp
     ${SOURCE_DIR}/src/app/*.h)
file(GLOB catalogues ${SOURCE_DIR}/translations/brindlex_*.ts)
list(LENGTH catalogues count)
if(count LESS 2)
  message(FATAL_ERROR "expected the Polish and the English catalogue, found: ${catalogues}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${catalogues} DESTINATION ${WORK_DIR})
file(GLOB copies ${WORK_DIR}/brindlex_*.ts)
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none -I ${SOURCE_DIR}/src ${sources} -ts ${copies}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
endif()

set(failures "")
foreach(copy ${copies})
  get_filename_component(name ${copy} NAME)
  file(READ ${copy} text)
  # One message per match: its source text, then an unfinished or empty translation.
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation( type=\"unfinished\")?>[^<]*</translation>" messages "${text}")
  foreach(message IN LISTS messages)
    if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<translation></translation>")
      string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" source "${message}")
      string(APPEND failures "${name}: \"${source}\" is not translated\n")
    endif()
  endforeach()
  # Texts with plural forms: every form filled in.
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation( type=\"unfinished\")?>([ \n]*<numerusform>[^<]*</numerusform>)+[ \n]*</translation>" plurals "${text}")
  foreach(message IN LISTS plurals)
    if(message MATCHES "type=\"unfinished\"" OR message MATCHES "<numerusform></numerusform>")
      string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" source "${message}")
      string(APPEND failures "${name}: \"${source}\" is not translated in every plural form\n")
    endif()
  endforeach()
  list(LENGTH messages found)
  if(found EQUAL 0)
    string(APPEND failures "${name}: no messages\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}Run `cmake --build build --target update_translations` and translate these texts in "
                      "translations/*.ts (Polish: the designed text, else a proper Polish text).")
endif()
message(STATUS "every window text is translated in ${count} catalogues")
