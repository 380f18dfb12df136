# The guarded-handler check on small source trees made here, each with the
# verdict it must give.
# cmake -DCHECK=<CheckHandlers.cmake> -DWORK=<scratch folder> -P CheckHandlersTest.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PlantFiles.cmake)

set(failures "")

expect_tree(sound PASS
  platform/Guarded.h "return QObject::connect(sender, signal, receiver, handler)%"
  accounts/Form.cpp "connectGuarded(w.cmdSave, &QPushButton::clicked, &w, [this] { save()% })%
QObject::connect(w.cmdExit, &QPushButton::clicked, &w, &QDialog::reject)%
connectGuarded(w.gdItems, &QTableWidget::cellDoubleClicked, &w,
               [this](int row, int) { open(row)% })%
connectGuarded(m_timer, &QTimer::timeout, this, &SynchTimer::tick)%
opener->disconnect()%
QObject::disconnect(m_connection)%
// connect(w.cmdSave, &QPushButton::clicked, &w, [this] { save()% })% in a comment"
  calendar/Main.cpp "QTimer::singleShot(0, this, guarded([this] { endNicely()% }))%
QTimer::singleShot(0, box, &QLineEdit::selectAll)%
QMetaObject::invokeMethod(
    edit,
    guarded([edit] { edit->end(false)% }),
    Qt::QueuedConnection)%")
expect_tree(lambda_slot "accounts/Form.cpp:2: QObject::connect(w.cmdSave"
  accounts/Form.cpp "// Save\nQObject::connect(w.cmdSave, &QPushButton::clicked, &w, [this] { save()% })%")
expect_tree(member_slot_of_the_program "synch/Timer.cpp:1: connect(m_timer"
  synch/Timer.cpp "connect(m_timer, &QTimer::timeout, this, &SynchTimer::tick)%")
expect_tree(lambda_over_lines_in_a_sub_folder "bookings/lists/Rooms.cpp:1: QObject::connect(&grid"
  bookings/lists/Rooms.cpp "QObject::connect(&grid, &QTableWidget::cellDoubleClicked, &window,
                 [this](int row) {
                     pick(row, &QDialog::accept)%
                 })%")
# A Qt function named inside the lambda is not the handler.
expect_tree(qt_function_inside_a_lambda "app/Box.cpp:1: connect(box"
  app/Box.cpp "connect(box, &QLineEdit::editingFinished, this, [box] { call(&QLineEdit::selectAll)% })%")
expect_tree(timer_lambda "calendar/Main.h:1: QTimer::singleShot(0, this"
  calendar/Main.h "QTimer::singleShot(0, this, [this] { close()% })%")
expect_tree(timer_member_of_the_program "platform/Http.cpp:1: QTimer::singleShot(10, this"
  platform/Http.cpp "QTimer::singleShot(10, this, &HttpClient::retry)%")
expect_tree(queued_call "calendar/Note.cpp:1: QMetaObject::invokeMethod(edit"
  calendar/Note.cpp "QMetaObject::invokeMethod(edit, [edit] { edit->end(false)% }, Qt::QueuedConnection)%")
expect_tree(slot_by_name "clients/Old.cpp:1: connect(button"
  clients/Old.cpp "connect(button, SIGNAL(clicked()), this, SLOT(save()))%")
expect_tree(timer_call_on_timeout "synch/Poll.hpp:1: m_timer->callOnTimeout"
  synch/Poll.hpp "m_timer->callOnTimeout(this, [this] { poll()% })%")
# Only the guard's own files are exempt, not another file of the same name.
expect_tree(guard_name_elsewhere "app/Guarded.h:1: QObject::connect(sender"
  app/Guarded.h "QObject::connect(sender, signal, receiver, handler)%")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
