# The compile that proves code free of widgets: every file under the given
# folders of a source tree, sub-folders included, and the named files, built
# against Qt Core alone. A header is built on its own as well, so one that no
# source of those folders includes is read too; a widget include anywhere
# there breaks the build. A file that is neither a source nor a header stops
# the configuration, since the check could not read it.
#
# deskvel_widgetfree_check(<target> SOURCE_DIR <dir> FOLDERS <folder>... [FILES <glob>...])
# The target is an object library; link what else the files need to it.
function(deskvel_widgetfree_check target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR" "FOLDERS;FILES")
  set(files "")
  foreach(folder ${arg_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${arg_SOURCE_DIR}/${folder}/*)
    list(APPEND files ${found})
  endforeach()
  foreach(pattern ${arg_FILES})
    file(GLOB found CONFIGURE_DEPENDS ${arg_SOURCE_DIR}/${pattern})
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(units "")
  foreach(f ${files})
    file(RELATIVE_PATH rel ${arg_SOURCE_DIR} ${f})
    if(rel MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND units ${f})
    elseif(rel MATCHES "\\.(h|hpp|hh|hxx|inl|ipp)$")
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}/${rel}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n")
      list(APPEND units ${unit})
    else()
      message(FATAL_ERROR "${rel}: neither a source nor a header, so the widget-free check cannot read it")
    endif()
  endforeach()
  add_library(${target} OBJECT ${units})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_include_directories(${target} PRIVATE ${arg_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE Qt6::Core)
endfunction()
