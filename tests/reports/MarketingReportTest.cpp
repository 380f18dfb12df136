/*
 * Tests the marketing report, which gathers the bookings arriving within From to To with their
 * source, maker, company, accommodation total and agent commission. It writes them as text or as a
 * sheet whose commission, nett and subtotal cells are formulas. The fixture puts two guest rows on
 * one room to show that nights are counted once per booked room. Its other bookings arrive on To,
 * have no source, name a missing client, or arrive before From. A further test checks that
 * commission and nett are exact decimal percentages of exactly added nights.
 */
#include "ReportFixture.h"

#include "platform/Sheet.h"
#include "reports/MarketingReport.h"
#include "reports/ReportText.h"

#include <algorithm>

namespace {

class MarketingReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 1);
        addRoom(2, QStringLiteral("Oak"), 2);
        const qint32 ann = addClient(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Acme"));
        const qint32 solo = addClient(QString(), QStringLiteral("Solo"));
        BookingSpec b = stay(QDate(2024, 3, 1), QDate(2024, 3, 3), ann);
        // The source is padded with spaces, and the text shows it trimmed to Web.
        b.source = QStringLiteral(" Web ");
        b.agentComm = 12.5;
        b.bookingDate = QDateTime(QDate(2024, 2, 1), QTime(18, 45));
        const qint32 two = addBooking(b);
        addGuest(two, 1, ann);
        addGuest(two, 1, solo);  // a second guest row on the same room
        addGuest(two, 2, ann);
        // Room 1's nights are 100 + 100 and room 2's are 150 + 50, together 400. At 12.5 % the
        // commission is 50 and the nett is 350.
        addRates(two, 1, QDate(2024, 3, 1), {100, 100});
        addRates(two, 2, QDate(2024, 3, 1), {150, 50});
        b.from = QDate(2024, 3, 31);
        b.to = QDate(2024, 4, 2);
        b.madeBy = solo;
        b.agentComm = 0;
        addBooking(b);  // on To, no rates
        b.source.clear();
        b.from = QDate(2024, 3, 5);
        addBooking(b);  // no source
        b.source = QStringLiteral("Phone");
        b.madeBy = 4711;
        addBooking(b);  // its client is gone
        b.madeBy = ann;
        b.from = QDate(2024, 2, 28);
        addBooking(b);  // arrived before From
    }
    const QDate from{2024, 3, 1};
    const QDate to{2024, 3, 31};
};

TEST_F(MarketingReportTest, EachNightOncePerBookedRoom)
{
    const auto rows = MarketingReport::gather(db(), from, to);
    // Only two rows remain. The bookings without a source, with a missing client, and arriving
    // before From are not listed, while the one arriving on To is.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].total, 400);  // not 600 from the room's two guest rows
    ReportText text;
    MarketingReport::writeText(text, from, to, rows);
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Marketing Report from 01/03/2024 to 31/03/2024"),
                    QStringLiteral("Source\tBooking ID\tArrive Date\tLast Night\tMade By\tCompany\tAccomm\t% Comm"
                                   "\tCommission\tNett"),
                    QStringLiteral("Web\t1\t01/03/2024\t02/03/2024\tAnn Lee\tAcme\t400\t12.5\t50\t350"),
                    QStringLiteral("Web\t2\t31/03/2024\t01/04/2024\t Solo\t\t0\t0\t0\t0")}));
}

TEST_F(MarketingReportTest, CommissionIsAnExactPercentageOfTheNights)
{
    // The nights too are added up exactly: three of 10.15 are 30.45, whose
    // 10 % lies on a half cent, where their binary sum 30.450000000000003 does not.
    struct Case {
        QList<double> nights;
        // Each case is one booking whose nights start on 20 March. The expected commission is the
        // exact decimal result, e.g. 15 % of 10.30 is 1.545, and nett is the total minus that,
        // 8.755.
        double percent, commission, nett;
    } const cases[] = {{{10.05}, 10, 1.005, 9.045},
                       {{10.30}, 15, 1.545, 8.755},
                       {{10.60}, 7.5, 0.795, 9.805},
                       {{10.15, 10.15, 10.15}, 10, 3.045, 27.405},
                       // Past one typed amount's limit the nights still add up.
                       {{6e14, 6e14}, 10, 1.2e14, 1.08e15}};
    QList<qint32> keys;
    for (const Case& c : cases) {
        BookingSpec b = stay(QDate(2024, 3, 20), QDate(2024, 3, 20).addDays(c.nights.size()), 1);
        b.source = QStringLiteral("Agent");
        b.agentComm = c.percent;
        keys << addBooking(b);
        addGuest(keys.last(), 1, 1);
        addRates(keys.last(), 1, QDate(2024, 3, 20), c.nights);
    }
    const auto rows = MarketingReport::gather(db(), from, to);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Rows are found by booking id, because the fixture's own bookings are in the same result.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.bbbookingid == keys[i]; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->commission, cases[i].commission) << cases[i].percent << "% of case " << i;
        EXPECT_EQ(row->nett, cases[i].nett) << cases[i].percent << "% of case " << i;
    }
}

TEST_F(MarketingReportTest, SheetFormulasAndSubtotals)
{
    Sheet s;
    MarketingReport::writeSheet(s, from, to, MarketingReport::gather(db(), from, to));
    // The sheet has the booking date in column 3, which the text leaves out, so its money columns
    // sit one further right.
    EXPECT_EQ(cellText(s, 4, 3), QStringLiteral("2024-02-01 00:00:00"));
    EXPECT_EQ(s.cell(4, 2)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 4, 10), QStringLiteral("=h4*(i4/100) -> 50"));
    EXPECT_EQ(cellText(s, 4, 11), QStringLiteral("=h4-j4 -> 350"));
    // The subtotals are two rows below the last data row (5) and cover h4:h5. The percent column
    // gets no subtotal.
    EXPECT_EQ(cellText(s, 7, 8), QStringLiteral("=subtotal(9,h4:h5) -> 400"));
    EXPECT_EQ(cellText(s, 7, 9), QString());
    EXPECT_EQ(cellText(s, 7, 11), QStringLiteral("=subtotal(9,k4:k5) -> 350"));
    EXPECT_EQ(s.effectiveStyle(3, 9).align, HAlign::Center);
    EXPECT_EQ(s.effectiveStyle(4, 9).numFormat, NumFormat::money);
    Sheet empty;
    MarketingReport::writeSheet(empty, from, from, {});
    // With no rows the range runs backwards, j4:j3, and the subtotal is 0.
    EXPECT_EQ(cellText(empty, 5, 10), QStringLiteral("=subtotal(9,j4:j3) -> 0"));
}

} // namespace
