/*
 * Tests the client report. SetUp builds four clients of different types, one of them inactive,
 * with extra fields, rate sheets and bookings reached in three different ways. The criteria-table
 * test drives gather directly. Other tests check the text export column by column and drive the
 * search dialog into a workbook. The remaining tests cover Cancel and the dialog's labels in
 * English and Spanish, including a language change while the dialog is open.
 */
#include "ReportFixture.h"

#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "platform/Sheet.h"
#include "reports/ClientReport.h"
#include "reports/ReportText.h"
#include "reports/XLReport.h"
#include "reports/dlgClientRSearch.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

class ClientReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        addRoom(1, QStringLiteral("Rose"), 1);
        // Rate sheet 3 exists, so Zed shows "Trade". Ann's 0 shows as "Default", and Bob's 7,
        // which has no row, shows as "Unknown (7)".
        db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (3, 'Trade')"));
        ann = client(QStringLiteral("I"), QStringLiteral("Ann"), QStringLiteral("Lee"), QString(), 0);
        zed = client(QStringLiteral("C"), QString(), QString(), QStringLiteral("Zed Ltd"), 3);
        bob = client(QStringLiteral("I"), QStringLiteral("Bob"), QStringLiteral("Hay"), QString(), 7);
        gone = client(QStringLiteral("T"), QStringLiteral("Old"), QStringLiteral("Agent"), QString(), 0);
        // Only the inactive agent has type T, so a search on T finds nobody.
        db().execute(QStringLiteral("update client set active = 'N' where bbclientid = ?"), {gone});
        // The blanks around the address are trimmed in the output, which shows "Main St".
        db().execute(QStringLiteral("update client set phoneno = '0123 456', add1 = '  Main St ', vatno = 'V1'"
                                    " where bbclientid = ?"),
                     {ann});
        // From the text test, the extra types map to columns: F to Fax No, N to Nationality, C to
        // Cell No. The S value holds % and _ to check that they are matched literally.
        extra(ann, QStringLiteral("F"), QStringLiteral("0123 999"));
        extra(ann, QStringLiteral("N"), QStringLiteral("Irish"));
        extra(ann, QStringLiteral("N"), QStringLiteral("Irish"));  // listed twice when searched on
        extra(bob, QStringLiteral("N"), QStringLiteral("Dutch"));
        extra(bob, QStringLiteral("C"), QStringLiteral("06 1"));
        extra(zed, QStringLiteral("S"), QStringLiteral("100%_x"));
        // Ann made one booking; Bob is only a second guest of a later one and
        // Zed only the invoice-to client of a third.
        addGuest(addBooking(stay(QDate(2024, 1, 3), QDate(2024, 1, 5), ann)), 1, ann);
        // Ann is the booker here, and Bob is attached below as the second client of the guest row.
        // Both therefore show 03/05/2024 as their last booking.
        const qint32 later = addBooking(stay(QDate(2024, 5, 3), QDate(2024, 5, 5), ann));
        const qint32 g = addGuest(later, 1, ann);
        db().execute(QStringLiteral("update guest set bbclient2id = ? where bbguestid = ?"), {bob, g});
        // This booking is made by client 4711, which does not exist, and is invoiced through Zed's
        // account. That is enough to give Zed a last booking of 01/07/2024.
        BookingSpec b = stay(QDate(2024, 7, 1), QDate(2024, 7, 2), 4711);
        b.account = addAccount(zed);
        addBooking(b);
    }

    qint32 client(const QString& type, const QString& first, const QString& surname, const QString& company,
                  qint32 rateSheet)
    {
        // Sets the type and rate sheet after the client is added, so a single helper covers
        // individuals, companies and agents.
        const qint32 id = addClient(first, surname, company);
        db().execute(QStringLiteral("update client set clienttype = ?, bbratesheetid = ? where bbclientid = ?"),
                     {type, rateSheet, id});
        return id;
    }
    void extra(qint32 client, const QString& type, const QString& value)
    {
        db().execute(QStringLiteral("insert into clientextra (bbclientid, fieldtype, fieldvalue) values (?, ?, ?)"),
                     {client, type, value});
    }
    // Returns the matching client ids in report order, joined by blanks, so each expected order
    // reads as one string.
    QString names(const ClientReport::Criteria& c)
    {
        QStringList found;
        for (const auto& r : ClientReport::gather(db(), c))
            found << QString::number(r.bbclientid);
        return found.join(QLatin1Char(' '));
    }

    qint32 ann = 0, zed = 0, bob = 0, gone = 0;
};

// Criteria table: client type, extra-field type and value, an empty value.
TEST_F(ClientReportTest, CriteriaTable)
{
    const struct {
        ClientReport::Criteria criteria;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("%1 %2 %3").arg(bob, 0).arg(ann).arg(zed)},  // company, surname, first name
        {{QStringLiteral("I"), {}, {}}, QStringLiteral("%1 %2").arg(bob).arg(ann)},
        {{QStringLiteral("C"), {}, {}}, QString::number(zed)},
        {{QStringLiteral("T"), {}, {}}, QString()},  // the agent is not active
        {{{}, QStringLiteral("N"), QStringLiteral("irish")}, QStringLiteral("%1 %1").arg(ann)},
        {{QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("Irish")}, QString()},
        {{{}, QStringLiteral("S"), QStringLiteral("100%_x")}, QString::number(zed)},
        {{{}, QStringLiteral("S"), QStringLiteral("100%")}, QString()},  // a value is compared whole
        {{{}, QStringLiteral("T"), QString()}, QString()},               // no value: asks for an empty one
    };
    // The failure message prints the three criteria so that a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(names(c.criteria), c.expected) << c.criteria.clientType.toStdString() << "/"
                                                 << c.criteria.fieldType.toStdString() << "/"
                                                 << c.criteria.value.toStdString();
}

TEST_F(ClientReportTest, TextByteForByte)
{
    ReportText text;
    ClientReport::writeText(text, ClientReport::gather(db(), {}));
    // Bob is listed before Ann by surname. An extra type with no column, like S, adds nothing. The
    // Nationality column is empty for Zed, who has no N row.
    EXPECT_EQ(text.used(),
              crlf({QStringLiteral("Client Report"),
                    QStringLiteral("Type\tCompany\tTitle\tFirst Name\tSurname\tPhone No\tEmail\tAdd1\tAdd2\tFax No"
                                   "\tCell No\tVAT No\tLast Booking\tRate Sheet\tClient ID\tNationality"),
                    QStringLiteral("Individual\t\t\tBob\tHay\t\t\t\t\t\t06 1\t\t03/05/2024\tUnknown (7)\t%1\tDutch")
                        .arg(bob),
                    QStringLiteral("Individual\t\t\tAnn\tLee\t0123 456\t\tMain St\t\t0123 999\t\tV1\t03/05/2024"
                                   "\tDefault\t%1\tIrish")
                        .arg(ann),
                    QStringLiteral("Company\tZed Ltd\t\t\t\t\t\t\t\t\t\t\t01/07/2024\tTrade\t%1\t").arg(zed)}));
}

TEST_F(ClientReportTest, DialogRunsTheReportIntoAWorkbook)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientRSearch"), [&](QDialog& d) {
        auto* types = namedChild<QComboBox>(d, "cboClientType");
        auto* fields = namedChild<QComboBox>(d, "cboFieldType");
        auto* values = namedChild<QComboBox>(d, "cboValue");
        // The field combo starts with no selection. Choosing index 1 lists the nationality values
        // with duplicates removed and selects the first one.
        EXPECT_EQ(types->count(), 5);
        EXPECT_EQ(types->currentText(), QStringLiteral("All"));
        EXPECT_EQ(fields->currentIndex(), -1);
        fields->setCurrentIndex(1);
        emit fields->activated(1);
        EXPECT_EQ(values->count(), 2);  // Dutch, Irish: each once
        EXPECT_EQ(values->currentText(), QStringLiteral("Dutch"));
        fields->setCurrentIndex(0);
        emit fields->activated(0);
        // Index 0 is a field type with no stored values, so the value list empties.
        EXPECT_EQ(values->count(), 0);
        // Index 0 of the type combo is Individual, so the workbook holds only Bob in row 4 and Ann
        // in row 5.
        types->setCurrentIndex(0);  // Individual
        namedChild<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    showClientReport(main);
    const Sheet s = readWorkbook();
    EXPECT_EQ(cellText(s, 1, 1), QStringLiteral("Client Report"));
    EXPECT_EQ(cellText(s, 3, 15), QStringLiteral("Client ID"));
    EXPECT_EQ(cellText(s, 5, 6), QStringLiteral("0123 456"));
    // Phone numbers are written as text, while the client id is a number and the last booking is a
    // date.
    EXPECT_EQ(s.cell(5, 6)->kind, CellKind::Text);
    EXPECT_EQ(cellText(s, 5, 13), QStringLiteral("2024-05-03 00:00:00"));
    EXPECT_EQ(s.cell(5, 15)->kind, CellKind::Number);
    EXPECT_EQ(s.cell(6, 1), nullptr);  // only the two individuals
    // The first column is about 10 wide, and the sheet gets no auto filter.
    EXPECT_NEAR(*s.columnWidth(1), 10, 1);
    EXPECT_FALSE(s.autoFilter().has_value());
}

TEST_F(ClientReportTest, CancelRunsNothing)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientRSearch"), [&](QDialog& d) {
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    showClientReport(main);
    // Cancel leaves no workbook and no clipboard write.
    EXPECT_TRUE(workbooks().isEmpty());
    EXPECT_EQ(clipboardWrites, 0);
}

// Pictures for a person to look at, written only when DESKVEL_SHOTS names a
// folder; the open window follows a change of language.
TEST_F(ClientReportTest, CriteriaWindowInBothLanguages)
{
    const bool shots = !Screenshots::folder().isEmpty();
    // 1033 and 3082 are the English and Spanish language ids. The Spanish label is compared with
    // string 1608 of the loaded strings.
    for (int language : {1033, 3082}) {
        changeLanguage(language, QString());
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClientRSearch"), [&](QDialog& d) {
            auto* fields = namedChild<QComboBox>(d, "cboFieldType");
            fields->setCurrentIndex(1);
            emit fields->activated(1);
            d.adjustSize();
            if (shots)
                Screenshots::save(d, QStringLiteral("dlgClientRSearch-%1").arg(language == 1033 ? "en" : "es"));
            EXPECT_EQ(namedChild<QLabel>(d, "lblValue")->text(),
                      language == 1033 ? QStringLiteral("Value:") : getString(1608, QString()));
            namedChild<QPushButton>(d, "cmdCancel")->click();
            return d.result();
        });
        showClientReport(main);
    }
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgClientRSearch"), [&](QDialog& d) {
        // Changing the language while the dialog is open relabels its buttons at once.
        LanguageNotifier::instance().notify(1033, QStringLiteral("English"));
        EXPECT_EQ(namedChild<QPushButton>(d, "cmdOK")->text(), QStringLiteral("&OK"));
        namedChild<QPushButton>(d, "cmdCancel")->click();
        return d.result();
    });
    showClientReport(main);
    // Restores English so that later tests see the default language.
    changeLanguage(1033, QString());
}

} // namespace
