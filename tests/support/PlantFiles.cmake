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
