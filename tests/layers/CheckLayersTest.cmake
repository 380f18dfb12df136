# The layer check on small source trees made here, each with the verdict it must give.
# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PlantFiles.cmake)

set(failures "")

expect_tree(sound PASS
  main.cpp "#include \"startup/StartUp.h\""
  CMakeLists.txt "add_library(planted STATIC main.cpp)"
  platform/Database.cpp "#include <sqlcipher/sqlite3.h>\n#include <sys/stat.h>"
  records/rows/Row.cpp "#include \"platform/Database.h\"\n#include \"../Booking.h\"\n#include \"Row.hpp\""
  records/rows/Row.hpp "#include \"fields/Trim.h\""
  records/Booking.h "#include <QtCore/QString>"
  calendar/View.cpp "#include \"synch/SynchTimer.h\"\n#include <app/AppContext.h>\n#include <QtWidgets/QWidget>"
  startup/Wiring.cpp "#include \"reports/XLReport.h\"")
expect_tree(angle_form_above "records/Planted.cpp: #include <calendar/frmMain.h>"
  records/Planted.cpp "#include <calendar/frmMain.h>")
expect_tree(sub_folder_against_order "clients/lists/ClientList.h: #include \"accounts/AccountForm.h\""
  clients/lists/ClientList.h "#include \"accounts/AccountForm.h\"")
expect_tree(climbing_path "records/rows/Row.cpp: #include \"../../calendar/frmMain.h\""
  records/rows/Row.cpp "#include \"../../calendar/frmMain.h\"")
expect_tree(boxes_below_the_subsystems "fields/text/Trim.cpp: #include <platform/Ui.h>"
  fields/text/Trim.cpp "#include <platform/Ui.h>")
expect_tree(composition_root_included "reports/Menu.cpp: #include \"startup/Wiring.h\""
  reports/Menu.cpp "#include \"startup/Wiring.h\"")
# A header at the top of src/ would bridge any two folders: records/ reaching
# the calendar through it. Refused standing there, and where it is included.
expect_tree(header_at_the_top "Bridge.h: a file in no layer"
  Bridge.h "#include \"calendar/frmMain.h\"")
expect_tree(bridge_through_the_top "records/Guest.cpp: #include \"Bridge.h\" (a file in no layer)"
  records/Guest.cpp "#include \"Bridge.h\""
  Bridge.h "#include \"calendar/frmMain.h\"")
expect_tree(hpp_header "records/rows/Row.hpp: #include \"calendar/frmMain.h\""
  records/rows/Row.hpp "#include \"calendar/frmMain.h\"")
expect_tree(any_file_name "fields/Trim.inl: #include <accounts/AccountForm.h>"
  fields/Trim.inl "#include <accounts/AccountForm.h>")
expect_tree(include_named_by_a_macro "records/Guest.cpp: #include WINDOW (an include the check cannot follow)"
  records/Guest.cpp "#define WINDOW \"calendar/frmMain.h\"\n#include WINDOW")
expect_tree(include_outside_src "clients/Client.cpp: #include \"../../tests/support/NamedChild.h\" (outside src/)"
  clients/Client.cpp "#include \"../../tests/support/NamedChild.h\"")
# Qt's include folder is on Qt Core's path, so the widget-free compile takes
# a module named in the path: only the layer check sees it.
expect_tree(widgets_by_module_path "records/Guest.cpp: #include <QtWidgets/QWidget> (Qt Core alone here)"
  records/Guest.cpp "#include <QtWidgets/QWidget>")
expect_tree(gui_by_module_path "fields/text/Colour.h: #include <qt6/QtGui/QColor> (Qt Core alone here)"
  fields/text/Colour.h "#include <qt6/QtGui/QColor>")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
