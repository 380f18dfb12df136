/*
 * Drives PrintBooking through its print choice window and checks the letters and the summary file
 * it makes for one booking. SetUp builds a two-night booking over three rooms, with extras and a
 * payment. print() queues the window's answer from choose(), then any messages the caller expects,
 * then runs PrintBooking::initialise and returns the paths of the letters made. Letters are read
 * back with DocxTemplate and their bookmarks compared, while the fixture's opened and clipboard
 * record what the print opened and copied. Other tests point the template folder nowhere, ask for
 * a booking that does not exist, or store values that cannot be read, and check that a message
 * names the problem and that no letter is made or opened.
 */
#include "DocumentFixture.h"

#include "app/Config.h"
#include "documents/PrintBooking.h"
#include "documents/dlgPrintChoose.h"
#include "platform/DocxTemplate.h"
#include "support/NamedChild.h"
#include "platform/Guarded.h"
#include "support/DamagedValue.h"
#include "support/Screenshots.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Picks an option of the choice window and presses Print (or Cancel).
std::function<int(QDialog&)> choose(const char* option)
{
    // With a null option the window is cancelled and Rejected is returned without touching the
    // radio buttons. Otherwise registration must already be the preset choice before the named
    // option is ticked and Print pressed, and the dialog's own result is returned.
    return [option](QDialog& d) {
        if (!option) {
            namedChild<QPushButton>(d, "cmdCancel")->click();
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_TRUE(namedChild<QRadioButton>(d, "opRegistration")->isChecked());
        namedChild<QRadioButton>(d, option)->setChecked(true);
        namedChild<QPushButton>(d, "cmdPrint")->click();
        return d.result();
    };
}

class BookingLetters : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Rooms 1 to 3 are each named "Room n".
        for (int room = 1; room <= 3; ++room)
            addRoom(room, QStringLiteral("Room %1").arg(room), room);
        booker = addClient(QStringLiteral("Mr"), QStringLiteral("John"), QStringLiteral("Smith"), QString(),
                           QStringLiteral("0821234567"), QStringLiteral("john@example.com"));
        ann = addClient(QStringLiteral("Ms"), QStringLiteral("Ann"), QStringLiteral("Lee"), QString(), QString(),
                        QStringLiteral("ann@example.com"));
        // The booker's F row is what the confirmation prints as MadeByFax, and ann's N row is what
        // the registration letter prints as Nationality.
        insert(QStringLiteral("clientextra"), {"BBClientID", "FieldType", "FieldValue"}, {booker, "F", "021 555"});
        insert(QStringLiteral("clientextra"), {"BBClientID", "FieldType", "FieldValue"}, {ann, "N", "Irish"});
        account = addAccount(booker, 0, 45);
        const QDate from(2024, 3, 5);
        // Two nights from 5 March. Room 1 at 100+120 = 220 and room 2 at 200+200 = 400, with room
        // 3 at no rate, give 620 accommodation. The extras 2×30 + 1×15.5 + 0.5×10 add 80.50, for a
        // total of 700.50. After the 100 payment the balance is 600.50.
        bk = addBooking(booker, from, from.addDays(2), account, 0, QStringLiteral("Late arrival"));
        g1 = addGuest(bk, 1, ann, 2, 0, from, {100, 120}, QString(), 0, booker);
        const qint32 g2 = addGuest(bk, 2, booker, 1, 0, from, {200, 200}, QStringLiteral("R2"));
        addGuest(bk, 3, ann, 2, 1, from, {});
        addStock(1, QStringLiteral("Dinner"));
        addStock(2, QStringLiteral("Wine"));
        addExtra(g1, from, 2, 30, 1, account);
        addExtra(g2, from.addDays(1), 1, 15.5, 2, account);
        addExtra(g1, from.addDays(2), 0.5, 10, 1, account);
        addPayment(account, QDate(2024, 3, 1), 100, QStringLiteral("EFT"));
    }

    // Messages the print should show follow the choice window in the script.
    QStringList print(const char* option, const std::function<void()>& thenExpect = {})
    {
        // The window's answer is queued first because the choice window comes before any message
        // the print shows.
        ui.expectModal(QStringLiteral("dlgPrintChoose"), choose(option));
        if (thenExpect)
            thenExpect();
        PrintBooking printer;
        printer.initialise(main, bk, g1);
        return printer.letters();
    }

    qint32 booker = 0;
    qint32 ann = 0;
    qint32 account = 0;
    qint32 bk = 0;
    qint32 g1 = 0; // on room 1, the leg the editor shows
};

TEST_F(BookingLetters, ConfirmationListsAndSharedBookmarks)
{
    const QStringList letters = print("opConfirmation");
    ASSERT_EQ(letters.size(), 1);
    // The single letter is also the only file handed on to be opened, and the booker's email is
    // placed on the clipboard.
    EXPECT_EQ(opened, letters);
    EXPECT_EQ(QFileInfo(letters[0]).fileName(), QStringLiteral("Confirmation_%1.docx").arg(bk));
    EXPECT_EQ(clipboard, QStringLiteral("john@example.com"));

    DocxTemplate letter;
    ASSERT_TRUE(letter.open(letters[0]));
    // Room 1's rate shows as 110.00, the mean of 100 and 120, and room 3, having no rates, shows
    // 0.00. The total line is 220 + 400 + 0 = 620.
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("Rooms")),
              QStringLiteral("Manual rates x 2 Adults @ $110.00 per night\n"
                             "Manual rates x 1 Adult @ $200.00 per night\n"
                             "Manual rates x 2 Adults, 1 Child @ $0.00 per night\n"
                             "Total - $620.00"));
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("Extras")),
              QStringLiteral("2 x Dinner @ $30.00\n1 x Wine @ $15.50\n0.5 x Dinner @ $10.00\nTotal - $80.50"));
    // ann is the guest in two rooms but is named only once.
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("GuestNames")), QStringLiteral("Ms Ann Lee\nMr John Smith"));
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("References")), QStringLiteral("R2\n"));

    // TotGuests is 6: 2 adults in room 1, 1 in room 2, and 2 adults plus 1 child in room 3.
    // NoRooms counts the three guest rows.
    const std::pair<const char*, const char*> expected[] = {
        {"Today", "Monday, January 15, 2024"},
        {"QVID", ""}, // made at the desk: no online reference yet
        {"MadeBy", "Mr John Smith"},
        {"MadeByPhone", "0821234567"},
        {"MadeByFax", "021 555"},
        {"MadeByCell", ""},
        {"Arrival", "Tue 05 March 2024"},
        {"Leaving", "Thu 07 March 2024"},
        {"NoNights", "2"},
        {"NoRooms", "3"},
        {"TotGuests", "6"},
        {"Total", "700.50"},
        {"Deposit", "100.00"},
        {"TotalPayments", "100.00"},
        {"Balance", "600.50"},
        {"Notes", "Late arrival"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(letter.bookmarkText(QString::fromLatin1(name)), QString::fromUtf8(value)) << name;
    // BookingID is compared on its own because it is whatever id SetUp's booking received.
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("BookingID")), QString::number(bk));
    // Labels of empty values and the missing online reference are left out.
    const QString text = letter.plainText();
    EXPECT_FALSE(text.contains(QStringLiteral("online reference"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Cell"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Fax 021 555"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Dear Mr John Smith,"))) << qPrintable(text);

}

TEST_F(BookingLetters, RegistrationForEveryRoomOnRequest)
{
    const QStringList letters = print("opRegistration", [this] {
        // Answering Yes gives rooms 2 and 3 letters as well, making three in all and in room
        // order, so letters[2] is room 3.
        ui.expectMessage(QStringLiteral("Would you like to print a Registration letter for the other rooms?"),
                         MsgAnswer::Yes);
    });
    ASSERT_EQ(letters.size(), 3);
    // This time the clipboard holds the email of ann, the guest of the first letter's room.
    EXPECT_EQ(clipboard, QStringLiteral("ann@example.com"));

    DocxTemplate first;
    ASSERT_TRUE(first.open(letters[0]));
    const std::pair<const char*, const char*> expected[] = {
        {"RoomName", "Room 1"},
        {"RoomTotal", "220.00"},
        {"RoomRate", "110.00"},
        {"RateCode", "Manual rates"},
        {"GuestName", "Ms Ann Lee"},
        {"NoGuests", "2 Adults"},
        {"Nationality", "Irish"},
        {"GuestID", ""},
        {"Reference", ""},
        // Without the confirmation lists the total leaves the extras out.
        {"Total", "620.00"},
        {"Balance", "520.00"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(first.bookmarkText(QString::fromLatin1(name)), QString::fromUtf8(value)) << name;
    DocxTemplate third;
    ASSERT_TRUE(third.open(letters[2]));
    // Room 3 has no nightly rates, so its total is 0.00.
    EXPECT_EQ(third.bookmarkText(QStringLiteral("RoomTotal")), QStringLiteral("0.00"));
    EXPECT_EQ(third.bookmarkText(QStringLiteral("NoGuests")), QStringLiteral("2 Adults, 1 Child"));
}

TEST_F(BookingLetters, SpanishTemplatesUseSpanishBookmarkNames)
{
    // After the switch to Spanish, the templates' bookmarks carry Spanish names, while BookingID
    // keeps the same name in both languages.
    changeLanguage(3082, QString());
    const QStringList letters = print("opConfirmation");
    ASSERT_EQ(letters.size(), 1);
    DocxTemplate letter;
    ASSERT_TRUE(letter.open(letters[0]));
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("Realizadopor")), QStringLiteral("Mr John Smith"));
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("Saldo")), QStringLiteral("600.50"));
    EXPECT_EQ(letter.bookmarkText(QStringLiteral("BookingID")), QString::number(bk));
}

TEST_F(BookingLetters, MissingTemplateAndMissingBooking)
{
    // With a template folder that does not exist, the first room's message shows the path under
    // it. The question for the other rooms still comes, and rooms 2 and 3 each report the missing
    // template again.
    writeConfig(QStringLiteral("TemplateDir"), folder.file(QStringLiteral("nowhere")));
    EXPECT_TRUE(print("opRegistration", [this] {
                    ui.expectMessage(QStringLiteral("nowhere/Registration.docx"))
                        .expectMessage(QStringLiteral("for the other rooms?"), MsgAnswer::Yes)
                        .expectMessage(QStringLiteral("Registration.docx"))
                        .expectMessage(QStringLiteral("Registration.docx"));
                }).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    // The folder is set back so the steps that follow find the templates.
    writeConfig(QStringLiteral("TemplateDir"), folder.path());

    // 999 is an id with no booking row, so every choice below has nothing to print.
    bk = 999;
    EXPECT_TRUE(print("opConfirmation", [this] {
                    ui.expectMessage(QStringLiteral("Could not fetch booking data (999)"));
                }).isEmpty());
    // The summary choice reports its own message for the same id.
    print("opWordpad", [this] { ui.expectMessage(QStringLiteral("Could not open booking ID 999")); });
    // Cancelling the window makes no letters.
    EXPECT_TRUE(print(nullptr).isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// A booking whose booker another program damaged makes no letter addressed to
// no one: the message names the value that cannot be read, where a booker
// removed still reads as the booking's data not found.
TEST_F(BookingLetters, ALetterOverABookerThatCannotBeReadNamesIt)
{
    // Text, an empty string, bytes and 1e20 cannot be read as the booker's id, so the message must
    // name column MadeBy. The integer 9999 reads fine but matches no client, so it is reported as
    // booking data not found.
    struct Case {
        QVariant madeBy;
        const char* told;
    } const cases[] = {
        {QStringLiteral("abc"), "column MadeBy of table booking"},
        {QStringLiteral(""), "column MadeBy of table booking"},
        {QByteArray("\x01\x02"), "column MadeBy of table booking"},
        {1e20, "column MadeBy of table booking"},
        {9999, "Could not fetch booking data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.madeBy.toString().toStdString());
        // Each case overwrites MadeBy for the same booking, so the loop needs no reset between
        // cases.
        db().execute(QStringLiteral("update booking set madeby = ? where bbbookingid = ?"), {c.madeBy, bk});
        EXPECT_TRUE(print("opConfirmation", [&] { ui.expectMessage(QLatin1String(c.told)); }).isEmpty());
        // done() confirms that every scripted window and message was used.
        EXPECT_TRUE(ui.done());
        EXPECT_TRUE(opened.isEmpty());
    }
}

TEST_F(BookingLetters, SummaryFile)
{
    print("opWordpad");
    // The summary is written to QVWordPad.txt in the fixture's folder and is the only file opened.
    const QString path = PrintBooking::summaryPath();
    EXPECT_EQ(path, folder.file(QStringLiteral("QVWordPad.txt")));
    EXPECT_EQ(opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Guests' details, as in the diary: the desk group's, closed to everyone else.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    // The group must be able to both read and write the summary.
    EXPECT_TRUE(file.permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    const QString text = QString::fromUtf8(file.readAll());
    // Lines end in CRLF. Accomm 620.00 plus Extras 80.50, less Receipts 100.00, gives Balance O/S
    // 600.50. The arrival and leaving dates put the day number before the weekday.
    const QString expected = QStringLiteral("Booking ID: %1  QVID: 0\r\n"
                                            "\r\n"
                                            "Source: <Blank>\r\n"
                                            "\r\n"
                                            "Made By: Mr John Smith - 0821234567\r\n"
                                            "Invoice To: Mr John Smith - 0821234567\r\n"
                                            "Status: Confirmed\r\n"
                                            "Accomm: 620.00\r\n"
                                            "Extras: 80.50\r\n"
                                            "Receipts: 100.00, last payment: Fri 01 Mar 2024\r\n"
                                            "Balance O/S: 600.50\r\n"
                                            "Pro forma No.: 45\r\n"
                                            "Invoice No.: \r\n"
                                            "\r\n"
                                            "Arriving: 05 Tue Mar 2024\r\n"
                                            "Leaving: 07 Thu Mar 2024\r\n"
                                            "Staying: 2 nights\r\n"
                                            "\r\n"
                                            "Notes-----------------------------------\r\n"
                                            "Late arrival\r\n"
                                            "----------------------------------------\r\n"
                                            "2 Adults, 0 Children in Room 1\r\n"
                                            "  Ms Ann Lee\r\n"
                                            "1 Adult, 0 Children in Room 2\r\n"
                                            "  Mr John Smith - 0821234567\r\n"
                                            "2 Adults, 1 Child in Room 3\r\n"
                                            "  Ms Ann Lee\r\n"
                                            "----------------------------------------\r\n")
                                 .arg(bk);
    EXPECT_EQ(text, expected);
}

TEST_F(BookingLetters, SummaryOfABookingWithoutAccountInvoicedToGuests)
{
    // The booking loses its account, and its leaving date is made its arrival date.
    db().execute(QStringLiteral("update booking set BBAccountID = 0, ToDate = FromDate"));
    // The guest in room 2 is given account 7. The summary then reports the extras as invoiced to
    // the guest.
    db().execute(QStringLiteral("update guest set BBAccountID = 7 where BBRoomID = 2"));
    print("opWordpad");
    QFile file(PrintBooking::summaryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Extras: 80.50 (Invoiced to guest)\r\n")));
    // With no account there are no receipts, and no Pro forma line appears between Balance O/S and
    // Invoice No. The balance of 620.00 is the nightly rates alone, without the 80.50 extras.
    EXPECT_TRUE(text.contains(QStringLiteral("Receipts: 0.00\r\nBalance O/S: 620.00\r\nInvoice No.: \r\n")));
    // Zero nights is printed with the word "night".
    EXPECT_TRUE(text.contains(QStringLiteral("Staying: 0 night\r\n")));
}

TEST_F(BookingLetters, ChoiceWindowCaptionsInBothLanguages)
{
    dlgPrintChoose window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Print Options"));
    EXPECT_EQ(namedChild<QRadioButton>(window, "opWordpad")->text(), QStringLiteral("Print to WordPad"));
    changeLanguage(3082, QString());
    // The window was built in English; only setCaptions makes it take up the newly chosen
    // language.
    window.setCaptions();
    EXPECT_EQ(namedChild<QPushButton>(window, "cmdPrint")->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(namedChild<QGroupBox>(window, "frmPrintOption")->title(), QStringLiteral("¿Qué desea imprimir?"));
    // Pictures are saved only when a screenshot folder is set: the Spanish one first, then the
    // English one after switching back.
    if (!Screenshots::folder().isEmpty()) {
        window.adjustSize();
        Screenshots::save(window, QStringLiteral("dlgPrintChoose-es"));
        changeLanguage(1033, QString());
        window.setCaptions();
        Screenshots::save(window, QStringLiteral("dlgPrintChoose-en"));
    }
}

// A letter over a night's rate that cannot be read (a text, or an infinity
// SQLite keeps for "1e999") is told with the damaged-value message naming the
// booking's nights, and no letter is made.
TEST_F(BookingLetters, ALetterOverANightThatCannotBeReadTellsTheDamagedValue)
{
    // The expected text is string 66020 filled with the column, the table and its key column, then
    // the booking id.
    const QString nights = getString(66020, QString())
                               .arg(QStringLiteral("RoomRate"), QStringLiteral("dailyrate"), QStringLiteral("BBBookingID"))
                               .arg(bk);
    for (const char* damaged : {"'abc'", "'1e999'"}) {
        for (const char* letter : {"opConfirmation", "opRegistration"}) {
            SCOPED_TRACE(std::string(damaged) + " " + letter);
            // Room 1's rate is overwritten with the same statement on every pass, so earlier
            // passes leave nothing behind that matters.
            db().execute(QStringLiteral("update dailyrate set roomrate = %1 where bbroomid = 1").arg(QLatin1String(damaged)));
            ui.expectModal(QStringLiteral("dlgPrintChoose"), choose(letter));
            ui.expectMessage(nights);
            QStringList made;
            guarded([&] {
                PrintBooking printer;
                printer.initialise(main, bk, g1);
                made = printer.letters();
            })();
            EXPECT_TRUE(ui.done());
            // The text is checked against the damaged-value form only when some message was shown;
            // if none was, ui.done() has already failed.
            if (!ui.messages().empty())
                expectDamagedValueMessage(ui.messages().back().text, nights);
            EXPECT_TRUE(made.isEmpty());
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

// A room's count of people its field cannot hold (70000, -70000: 16 bits
// are kept) is as damaged as a word: the letter is refused with the
// damaged-value message naming it, never printed with a wrapped number.
TEST_F(BookingLetters, ALetterOverACountItsFieldCannotHoldTellsTheDamagedValue)
{
    for (const char* column : {"NoAdults", "Child1", "Child2"})
        for (const char* damaged : {"70000", "-70000", "'abc'"})
            for (const char* letter : {"opConfirmation", "opRegistration"}) {
                SCOPED_TRACE(std::string(column) + " " + damaged + " " + letter);
                // All guests are reset first so that only one column of one guest is damaged on
                // each pass.
                db().execute(QStringLiteral("update guest set noadults = 2, child1 = 0, child2 = 0"));
                db().execute(QStringLiteral("update guest set %1 = %2 where bbguestid = ?")
                                 .arg(QLatin1String(column), QLatin1String(damaged)),
                             {g1});
                // The message names the damaged column, the guest table, its key column and g1's
                // id.
                const QString place =
                    getString(66020, QString())
                        .arg(QLatin1String(column), QStringLiteral("guest"), QStringLiteral("BBGuestID"))
                        .arg(g1);
                ui.expectModal(QStringLiteral("dlgPrintChoose"), choose(letter));
                ui.expectMessage(place);
                QStringList made;
                guarded([&] {
                    PrintBooking printer;
                    printer.initialise(main, bk, g1);
                    made = printer.letters();
                })();
                EXPECT_TRUE(ui.done());
                if (!ui.messages().empty())
                    expectDamagedValueMessage(ui.messages().back().text, place);
                EXPECT_TRUE(made.isEmpty());
                EXPECT_TRUE(opened.isEmpty());
            }
}

} // namespace
