# Fails when a source file includes a folder that is not below its own (see
# docs/ARCHITECTURE.md, Layers). Run as a test: cmake -DSRC=<src folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.21)

# Every folder of src/, lowest first: a folder includes only itself and the
# folders before it. A new folder takes its place here.
set(layers platform fields records app rates documents clients accounts bookings synch calendar reports)
# The composition root includes them all; nothing but main.cpp includes it.
set(root startup)

set(faults "")
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SRC}/${entry} AND NOT entry STREQUAL root AND NOT entry IN_LIST layers)
    string(APPEND faults "  ${entry}/: a folder in no layer\n")
  endif()
endforeach()

# Both forms, "x/y.h" and <x/y.h>; a path that climbs with ".." counts where it lands.
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
set(below "")
foreach(folder ${layers})
  list(APPEND below ${folder})
  file(GLOB_RECURSE files ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SRC} ${f})
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} lines REGEX "${include_pattern}")
    foreach(line ${lines})
      string(REGEX MATCH "${include_pattern}" match "${line}")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "\\.\\.")
        # Where the compiler looks first: beside the including file.
        get_filename_component(landed "${dir}/${header}" ABSOLUTE)
        if(NOT EXISTS "${landed}" AND EXISTS "${SRC}/${header}")
          get_filename_component(landed "${SRC}/${header}" ABSOLUTE)
        endif()
        file(RELATIVE_PATH header ${SRC} "${landed}")
      endif()
      if(NOT header MATCHES "^([A-Za-z0-9_]+)/")
        continue()  # a header of the same folder
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST layers AND NOT target STREQUAL root)
        continue()  # Qt, the system and the libraries
      endif()
      if(NOT target IN_LIST below)
        string(APPEND faults "  ${rel}: ${line}\n")
      endif()
      # Records are saved without asking anybody: no boxes or dialogs below the subsystems.
      if((folder STREQUAL "records" OR folder STREQUAL "fields") AND header STREQUAL "platform/Ui.h")
        string(APPEND faults "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Layering faults (docs/ARCHITECTURE.md, Layers):\n${faults}")
endif()
