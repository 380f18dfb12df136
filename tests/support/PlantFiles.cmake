# plant_files(<folder> <file> <content> [<file> <content>...]): writes each file
# under folder, its content and a line end, for the checks' tests to plant the
# trees they run on. In a content, % stands for the semicolon, which would
# split the list the pairs come in.
function(plant_files folder)
  set(files ${ARGN})
  list(LENGTH files count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} content)
    string(REPLACE "%" ";" content "${content}")
    file(WRITE ${folder}/${path} "${content}\n")
  endforeach()
endfunction()

# judge_check(<case> <verdict> <exit code> <output>): adds to the caller's
# `failures` what a check's run on a planted tree got wrong: PASS wants a clean
# run, any other verdict a failed run whose output names it.
function(judge_check name verdict rc out)
  if(verdict STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      set(failures "${failures}${name}: expected no fault, got:\n${out}\n" PARENT_SCOPE)
    endif()
  else()
    string(FIND "${out}" "${verdict}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(failures "${failures}${name}: expected a fault naming '${verdict}', got (exit ${rc}):\n${out}\n" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# expect_tree(<case> <PASS | fault text the check must name> <file> <content> [<file> <content>...]):
# plants the files in a tree of their own under WORK, runs the check CHECK on
# it as its source folder and adds to the caller's `failures` what it got wrong.
function(expect_tree name verdict)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  plant_files(${tree} ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  judge_check(${name} "${verdict}" "${rc}" "${out}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
