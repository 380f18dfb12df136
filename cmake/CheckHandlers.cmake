# Fails when the sources hand Qt a handler that does not run guarded
# (platform/Guarded): a connect, QTimer::singleShot, invokeMethod or
# callOnTimeout whose handler is neither guarded(...) nor one of Qt's own
# functions (&QDialog::reject). What a bare handler throws would unwind
# through Qt's signal and event code. connectGuarded is the connect to use.
# Run as a test: cmake -DSRC=<src folder> -P CheckHandlers.cmake
cmake_minimum_required(VERSION 3.21)

# The guard's own files are where the bare connect is made.
set(exempt platform/Guarded.h platform/Guarded.cpp)

set(call_pattern "(^|[^A-Za-z0-9_])(connect|singleShot|invokeMethod|callOnTimeout)[ \t]*\\(")
# The call's handler is its last argument: one of Qt's own functions passes,
# a member of a Q class, when no lambda stands in the call.
set(qt_function_end "&Q[A-Z][A-Za-z0-9_]*::[A-Za-z_][A-Za-z0-9_]*[ \t]*\\)[ \t]*$")

set(faults "")
# Every file, whatever its name ends in: a header is a header as .hpp or .inl too.
file(GLOB_RECURSE files ${SRC}/*)
foreach(f ${files})
  file(RELATIVE_PATH rel ${SRC} ${f})
  if(rel IN_LIST exempt)
    continue()
  endif()
  file(READ ${f} content)
  if(NOT content MATCHES "(connect|singleShot|invokeMethod|callOnTimeout)[ \t]*\\(")
    continue()
  endif()
  # One list item a line, without what CMake's lists give a meaning to, and
  # without comments, where a call is only talked about.
  string(REGEX REPLACE "[][;\\]" " " content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  # The semicolons of the source were blanked: the call is read line by
  # line until its parentheses balance, and the handler stands at its end.
  list(LENGTH lines count)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT code MATCHES "${call_pattern}")
      continue()
    endif()
    string(REGEX MATCH "${call_pattern}.*$" text "${code}")
    string(REGEX REPLACE "^[^A-Za-z]" "" text "${text}")
    set(at ${number})
    while(TRUE)
      string(REGEX REPLACE "[^(]" "" opened "${text}")
      string(REGEX REPLACE "[^)]" "" closed "${text}")
      string(LENGTH "${opened}" o)
      string(LENGTH "${closed}" c)
      if(c GREATER_EQUAL o OR at GREATER_EQUAL count)
        break()
      endif()
      list(GET lines ${at} next)
      string(REGEX REPLACE "//.*$" "" next "${next}")
      string(APPEND text " ${next}")
      math(EXPR at "${at} + 1")
    endwhile()
    string(STRIP "${text}" call)
    if(call MATCHES "(^|[^A-Za-z0-9_])guarded[ \t]*\\(")
      continue()
    endif()
    if(call MATCHES "${qt_function_end}" AND NOT call MATCHES "[{]")
      continue()
    endif()
    string(STRIP "${line}" shown)
    string(APPEND faults "  ${rel}:${number}: ${shown}\n")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Handlers given to Qt unguarded (use connectGuarded, guarded() or runGuarded from "
                      "platform/Guarded):\n${faults}")
endif()
