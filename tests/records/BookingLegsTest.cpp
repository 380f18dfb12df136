#include "records/BookingLegs.h"

#include "platform/Database.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// The summary the main window shows of a booked room: the first leg on the
// room with its client, whose row may be gone, and the booking's own texts.
TEST(BookingLegs, SummaryOfTheFirstLegOnTheRoom)
{
    TestFolder folder;
    auto db = folder.createDatabase();
    db->execute(QStringLiteral("insert into client (bbclientid, title, firstname, surname, company, phoneno) values "
                               "(5, 'Ms', 'Ana', 'Ruiz', 'Acme', '555 1234')"));
    db->execute(QStringLiteral("insert into booking (bbbookingid, notes, source) values (1, 'Late arrival', 'WEB')"));
    db->execute(QStringLiteral("insert into guest (bbguestid, bbbookingid, bbroomid, bbclientid, noadults, child1, "
                               "child2) values (11, 1, 3, 5, 2, 1, 2), (12, 1, 3, 0, 1, 0, 0), "
                               "(13, 1, 4, 99, 1, 0, 0)"));

    const std::optional<LegSummary> first = legSummary(*db, 1, 3);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QStringList({first->title, first->firstName, first->surname, first->company, first->phone}),
              QStringList({"Ms", "Ana", "Ruiz", "Acme", "555 1234"}));
    EXPECT_EQ(first->adults, 2);
    EXPECT_EQ(first->children, 3);
    EXPECT_EQ(first->notes, QStringLiteral("Late arrival"));
    EXPECT_EQ(first->source, QStringLiteral("WEB"));

    // A leg whose client row has gone still tells its party.
    const std::optional<LegSummary> noClient = legSummary(*db, 1, 4);
    ASSERT_TRUE(noClient.has_value());
    EXPECT_TRUE(noClient->firstName.isEmpty() && noClient->surname.isEmpty() && noClient->phone.isEmpty());
    EXPECT_EQ(noClient->adults, 1);

    EXPECT_FALSE(legSummary(*db, 1, 7).has_value());
    EXPECT_FALSE(legSummary(*db, 2, 3).has_value());
}

} // namespace
