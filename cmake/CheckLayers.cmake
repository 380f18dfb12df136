# Fails when a source file includes a folder that is not below its own (see
# docs/ARCHITECTURE.md, Layers). Run as a test: cmake -DSRC=<src folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.21)

# Every folder of src/, lowest first: a folder includes only itself and the
# folders before it. A new folder takes its place here.
set(layers platform fields records app rates documents clients accounts bookings synch calendar reports)
# The composition root includes them all; nothing but main.cpp includes it.
set(root startup)
# The only files at the top of src/: the program, which may include anything, and its build file.
set(top_files main.cpp CMakeLists.txt)

set(faults "")
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${SRC}/${entry})
    if(NOT entry STREQUAL root AND NOT entry IN_LIST layers)
      string(APPEND faults "  ${entry}/: a folder in no layer\n")
    endif()
  elseif(NOT entry IN_LIST top_files)
    # A header here would let any folder reach any other through it.
    string(APPEND faults "  ${entry}: a file in no layer (only main.cpp stands at the top of src/)\n")
  endif()
endforeach()

# Every #include line, whatever follows it; only the two literal forms, "x/y.h"
# and <x/y.h>, can be followed to a folder, so any other (a macro) is a fault.
set(directive_pattern "^[ \t]*#[ \t]*include")
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
set(below "")
foreach(folder ${layers} ${root})
  list(APPEND below ${folder})
  # Every file, whatever its name ends in: a header is a header as .hpp or .inl too.
  file(GLOB_RECURSE files ${SRC}/${folder}/*)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SRC} ${f})
    get_filename_component(dir ${f} DIRECTORY)
    file(STRINGS ${f} lines REGEX "${directive_pattern}")
    foreach(line ${lines})
      if(NOT line MATCHES "${include_pattern}")
        string(APPEND faults "  ${rel}: ${line} (an include the check cannot follow)\n")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      # Where the compiler finds it: a quoted name beside the including file
      # first, then (both forms) from the top of src/; a path that climbs
      # with ".." counts where it lands.
      set(landed "")
      if(line MATCHES "\"" AND EXISTS "${dir}/${header}")
        get_filename_component(landed "${dir}/${header}" ABSOLUTE)
      elseif(EXISTS "${SRC}/${header}")
        get_filename_component(landed "${SRC}/${header}" ABSOLUTE)
      elseif(line MATCHES "\"" AND header MATCHES "^\\.\\./")
        get_filename_component(landed "${dir}/${header}" ABSOLUTE)
      endif()
      if(landed)
        file(RELATIVE_PATH header ${SRC} "${landed}")
      endif()
      # Fields and records build against Qt Core alone; Qt's include folder is on
      # its path, so only this check sees a module named in the path.
      if((folder STREQUAL "records" OR folder STREQUAL "fields") AND header MATCHES "(^|/)Qt([A-Za-z0-9]+)/"
         AND NOT CMAKE_MATCH_2 STREQUAL "Core")
        string(APPEND faults "  ${rel}: ${line} (Qt Core alone here)\n")
        continue()
      endif()
      if(header MATCHES "^\\.\\./")
        string(APPEND faults "  ${rel}: ${line} (outside src/)\n")
        continue()
      endif()
      if(NOT header MATCHES "^([A-Za-z0-9_]+)/")
        if(landed)
          # A file found at the top of src/ (main.cpp included) belongs to no folder.
          string(APPEND faults "  ${rel}: ${line} (a file in no layer)\n")
        endif()
        continue()  # a header of the same folder, or of Qt, the system or a library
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
