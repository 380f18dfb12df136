# The widget-free compile on small source trees made here, each with the
# verdict it must give: one planted project, a check target per tree, each
# built on its own.
# cmake -DMODULE=<WidgetFree.cmake> -DWORK=<scratch folder> -DQT_DIR=<Qt6_DIR>
#       -DGENERATOR=<generator> -DCXX=<compiler> -P WidgetFreeTest.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PlantFiles.cmake)

file(REMOVE_RECURSE ${WORK})
set(project "cmake_minimum_required(VERSION 3.21)\nproject(planted CXX)\n")
string(APPEND project "set(CMAKE_CXX_STANDARD 20)\nfind_package(Qt6 REQUIRED COMPONENTS Core)\ninclude(${MODULE})\n")
set(cases "")

# plant(<case> <PASS | file the build must fail on> <file> <content> [<file> <content>...]),
# with % standing for the semicolon (plant_files).
macro(plant name verdict)
  plant_files(${WORK}/trees/${name} ${ARGN})
  string(APPEND project "deskvel_widgetfree_check(${name} SOURCE_DIR \${CMAKE_SOURCE_DIR}/trees/${name} "
                        "FOLDERS fields records FILES synch/Json*)\n")
  list(APPEND cases ${name})
  set(verdict_${name} "${verdict}")
endmacro()

plant(sound PASS
  fields/Trim.h "#pragma once\n#include <QString>\nQString trimmed(const QString& s)%"
  fields/Trim.cpp "#include \"fields/Trim.h\"\nQString trimmed(const QString& s) { return s.trimmed()% }"
  fields/text/Case.hpp "#pragma once\n#include <QStringList>"
  records/rows/Row.cpp "#include \"fields/Trim.h\"\n#include \"fields/text/Case.hpp\""
  synch/JsonValue.h "#pragma once\n#include <QJsonValue>"
  synch/Window.cpp "#include <QWidget>")
plant(sub_folder_source records/rows/Row.cpp
  records/rows/Row.cpp "#include <QWidget>")
plant(header_nobody_includes records/Row.h
  records/Row.h "#pragma once\n#include <QPushButton>"
  records/Row.cpp "#include <QString>")
plant(hpp_in_a_sub_folder fields/text/Case.hpp
  fields/text/Case.hpp "#pragma once\n#include <QLabel>")
plant(named_file synch/JsonValue.h
  synch/JsonValue.h "#pragma once\n#include <QWidget>")

file(WRITE ${WORK}/CMakeLists.txt "${project}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK} -B ${WORK}/build -G ${GENERATOR} -DQt6_DIR=${QT_DIR}
                        -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the planted project does not configure:\n${out}")
endif()

set(failures "")
foreach(name ${cases})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target ${name}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(verdict "${verdict_${name}}")
  if(verdict STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      string(APPEND failures "${name}: expected to build, got:\n${out}\n")
    endif()
  else()
    string(FIND "${out}" "trees/${name}/${verdict}:" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      string(APPEND failures "${name}: expected the build to fail on ${verdict}, got (exit ${rc}):\n${out}\n")
    endif()
  endif()
endforeach()

# A file the compile cannot read stops the configuration.
file(WRITE ${WORK}/unreadable/trees/records/Notes.txt "rows\n")
file(WRITE ${WORK}/unreadable/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.21)\nproject(planted CXX)\nfind_package(Qt6 REQUIRED COMPONENTS Core)\n"
  "include(${MODULE})\ndeskvel_widgetfree_check(unreadable SOURCE_DIR \${CMAKE_SOURCE_DIR}/trees FOLDERS records)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/unreadable -B ${WORK}/unreadable/build -G ${GENERATOR}
                        -DQt6_DIR=${QT_DIR} -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "records/Notes.txt: neither a source nor a header" at)
if(rc EQUAL 0 OR at EQUAL -1)
  string(APPEND failures "unreadable: expected the configuration to stop on records/Notes.txt, got (exit ${rc}):\n${out}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
