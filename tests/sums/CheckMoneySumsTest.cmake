# The money-sum check on small source trees and schemas made here, each with
# the verdict it must give.
# cmake -DCHECK=<CheckMoneySums.cmake> -DWORK=<scratch folder> -P CheckMoneySumsTest.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../support/PlantFiles.cmake)

set(failures "")
set(schema "CREATE TABLE payment (\n    BBPaymentID     INTEGER PRIMARY KEY AUTOINCREMENT,\n    Amount          REAL NOT NULL DEFAULT 0\n)\nCREATE TABLE extra (\n    Qty             REAL NOT NULL DEFAULT 0,\n    Price           REAL NOT NULL DEFAULT 0,\n    NoAdults        INTEGER NOT NULL DEFAULT 0\n)")

# expect(<case> <PASS | fault text the check must name> <schema> <file> <content> [<file> <content>...])
function(expect name verdict schema_text)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/schema.sql "${schema_text}\n")
  plant_files(${tree}/src ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${tree}/src -DSCHEMA=${tree}/schema.sql -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  judge_check(${name} "${verdict}" "${rc}" "${out}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(sound PASS "${schema}"
  records/Payment.cpp "auto q = db.scalar(QStringLiteral(\"select exact_sum(amount) from payment\"))"
  reports/Sheet.cpp "sheet.setFormula(row, 5, QStringLiteral(\"=subtotal(9,e3:e9)\"), total.value())\ndouble t = r.total()"
  documents/Guests.cpp "db.query(QStringLiteral(\"select sum(noadults) as totguests, exact_avg(x.price) from extra x\"))"
  documents/Rooms.cpp "db.query(QStringLiteral(\"select sum(n) from (select noadults as n, price as p from extra)\"))"
  documents/Heads.cpp "db.query(QStringLiteral(\"with g(n) as (select noadults from extra) select total(n) from g\"))"
  documents/Split.cpp "db.scalar(QStringLiteral(\"select sum\" \"(noadults\"\n\"  + 1\"\n\"  ) from extra\"))")
expect(sum_of_an_amount "records/Payment.cpp:2: "
  "${schema}"
  records/Payment.cpp "// the payments\nauto q = db.scalar(QStringLiteral(\"select sum(amount) from payment\"))")
expect(average_in_capitals_in_a_sub_folder "reports/rows/Rates.cpp:1: "
  "${schema}"
  reports/rows/Rates.cpp "db.query(QStringLiteral(\"SELECT AVG (x.Price) FROM extra x\"))")
expect(total_of_a_product "accounts/Extras.cpp:1: "
  "${schema}"
  accounts/Extras.cpp "db.query(QStringLiteral(\"select total(qty * price) from extra\"))")
expect(statement_going_on_in_the_next_literal "documents/Receipts.cpp:1: "
  "${schema}"
  documents/Receipts.cpp "db.scalar(QStringLiteral(\"select ifnull(sum(\"\n\"amount), 0) from payment\"))")
expect(a_new_money_column_of_the_schema "bookings/Tips.cpp:1: "
  "${schema}\nCREATE TABLE tip (\n    Tip             REAL NOT NULL DEFAULT 0\n)"
  bookings/Tips.cpp "db.scalar(QStringLiteral(\"select sum(tip) from tip\"))")

expect(sum_of_an_alias "reports/Alias.cpp:2: "
  "${schema}"
  reports/Alias.cpp "// paid in\nauto q = db.scalar(QStringLiteral(\"select sum(a) from (select amount as a from payment)\"))")
expect(total_of_a_cte_column "reports/Cte.cpp:3: "
  "${schema}"
  reports/Cte.cpp "db.query(QStringLiteral(\"with p(paid, n) as (\"\n\"  select amount, bbpaymentid from payment)\"\n\" select total(paid) from p\"))")
expect(literals_split_before_the_bracket "accounts/Split.cpp:1: "
  "${schema}"
  accounts/Split.cpp "db.scalar(QStringLiteral(\"select sum\" \"(amount) from payment\"))")
expect(column_two_lines_after_the_bracket "accounts/Late.cpp:1: "
  "${schema}"
  accounts/Late.cpp "db.scalar(QStringLiteral(\"select ifnull(sum(\"\n\"  0 +\"\n\"  x.qty * x.price), 0) from extra x\"))")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
