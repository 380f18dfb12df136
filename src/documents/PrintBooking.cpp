/*
 * Runs the booking editor's print choice and produces a registration or confirmation letter from a
 * .docx template, or passes the booking to printWordPad. initialise shows dlgPrintChoose and
 * records the choice, then calls printLetter. printLetter checks the template, fills it through
 * fillLetter inside one read transaction, reports each Filled outcome, and saves and shows the
 * letter. For a registration letter, printOtherRooms may then call printLetter again for each
 * other leg, changing m_guestID between calls. fillLetter sets m_roomID, which names the saved
 * file, and each saved path is added to m_letters.
 */
#include "documents/PrintBooking.h"

#include "app/AppContext.h"
#include "app/FailureText.h"
#include "app/FileNames.h"
#include "app/MlStringModule.h"
#include "app/SharedLookups.h"
#include "documents/DocumentFiles.h"
#include "documents/dlgPrintChoose.h"
#include "fields/ExactMoney.h"
#include "fields/qvLib.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "platform/DocxTemplate.h"
#include "platform/Guarded.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/AccommodationTotal.h"
#include "records/FieldRange.h"
#include "records/ListCells.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Breaks the lines of the message boxes below.
const QString crlf = QStringLiteral("\r\n");
// Where the establishment learns about letter templates.
const QString templateHelpAddress = QStringLiteral("https://www.quorvel.com/templates");

// None stays when the window is cancelled or closed without Print, and initialise then does
// nothing.
enum class Choice { None, Registration, Confirmation, Summary };

// "Dear ..." of a letter: the parts of the booker's name that are there, one
// blank between them; the company when there is no name.
QString salutation(const QString& title, const QString& firstName, const QString& surname, const QString& company)
{
    // Example: title "Mr", a blank first name and surname "Smith " give "Mr Smith". When all three
    // are blank the trimmed company is used, which may itself be empty.
    QStringList parts;
    for (const QString& part : {title, firstName, surname})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.isEmpty() ? company.trimmed() : parts.join(QLatin1Char(' '));
}

} // namespace

// The subscription calls changeLanguage with the new language's id and name each time the language
// changes.
PrintBooking::PrintBooking() : m_language([](int id, const QString& name) { changeLanguage(id, name); }) {}

PrintBooking::~PrintBooking() = default;

// Every kind except "R" gets the confirmation template. dbNumber makes the path specific to the
// database in use.
QString PrintBooking::templatePath(const QString& letterKind, int dbNumber)
{
    const QString base =
        letterKind == QLatin1String("R") ? FileNames::registrationTemplate : FileNames::confirmationTemplate;
    return DocumentFiles::templatePath(base, dbNumber, FileNames::letterExtension);
}

void PrintBooking::initialise(AppContext& owner, qint32 BBBookingID, qint32 BBGuestID)
{
    m_owner = &owner;
    m_connection = &owner.DB();
    m_bookingID = BBBookingID;
    m_guestID = BBGuestID;
    // m_roomID is set again only by fillLetter, and only for a registration letter.
    m_roomID = 0;

    Choice choice = Choice::None;
    {
        // The window lives in this block, so it is destroyed before any letter work starts.
        dlgPrintChoose window;
        // The radio buttons are checked in order, and Summary is the answer when neither of the
        // first two is checked.
        connectGuarded(window.cmdPrint, &QPushButton::clicked, &window, [&] {
            choice = window.opRegistration->isChecked()   ? Choice::Registration
                     : window.opConfirmation->isChecked() ? Choice::Confirmation
                                                          : Choice::Summary;
            window.accept();
        });
        // Cancel rejects the window and leaves choice at None.
        QObject::connect(window.cmdCancel, &QPushButton::clicked, &window, &QDialog::reject);
        Ui::runModal(window);
    }
    // The window has gone before a letter starts.
    QCoreApplication::processEvents();

    // A registration letter is made for the shown leg first and then offered for the other legs. A
    // confirmation letter is made once. The summary reuses the same connection.
    switch (choice) {
    case Choice::Registration:
        m_letterKind = QStringLiteral("R");
        m_templatePath = templatePath(m_letterKind, owner.DBNumber);
        printLetter();
        printOtherRooms();
        break;
    case Choice::Confirmation:
        m_letterKind = QStringLiteral("C");
        m_templatePath = templatePath(m_letterKind, owner.DBNumber);
        printLetter();
        break;
    case Choice::Summary:
        printWordPad(owner, *m_connection, m_bookingID);
        break;
    case Choice::None:
        break;
    }
}

void PrintBooking::printLetter()
{
    const QString base =
        m_letterKind == QLatin1String("R") ? FileNames::registrationTemplate : FileNames::confirmationTemplate;
    const QString cannotCreate = getString(1851, QStringLiteral("Could not create "));
    WriteFailure failure;
    // A failure that carries a path means the template could not be written where it belongs.
    // Without a path, no template was found, and the person is pointed to where to learn about
    // letter templates.
    if (!DocumentFiles::ensureTemplate(m_templatePath, base, FileNames::letterExtension, &failure)) {
        if (!failure.path.isEmpty()) {
            Ui::msgBox(writeFailureText(failure), MsgButtons::OK, MsgIcon::Critical,
                       cannotCreate + QFileInfo(m_templatePath).fileName());
            return;
        }
        Ui::msgBox(getString(1929, QStringLiteral("Could not print because the following document was not found: ")) +
                       crlf + crlf + QLatin1Char('\t') + m_templatePath + crlf + crlf +
                       getString(1930, QStringLiteral("Visit the following site to learn more about "
                                                      "Registration/Confirmation letters.")) +
                       crlf + crlf + QLatin1Char('\t') + templateHelpAddress,
                   MsgButtons::OK, MsgIcon::Critical, getString(1931, QStringLiteral("Template not found.")));
        return;
    }
    // Every path below turns the hourglass off before its message box or before saving.
    Ui::setHourglass(true);
    DocxTemplate document;
    // Whether the template opened is passed on instead of being reported here, so fillLetter can
    // report a leg that has left the booking ahead of an unreadable template.
    const bool opened = document.open(m_templatePath);
    Filled filled = Filled::Whole;
    {
        // The letter is read as one state of the file: another PC swapping
        // the booking's legs between two of its reads would give it one
        // leg's guest on another leg's room. Its messages wait until the read
        // is over, so the file is not held while they show.
        Transaction read(*m_connection);
        filled = fillLetter(document, opened);
        read.commit();
    }
    // The letter's name: it is named in what goes wrong from here.
    const QString base2 =
        base + QLatin1Char('_') + QString::number(m_bookingID) +
        (m_letterKind == QLatin1String("R") ? QLatin1Char('_') + QString::number(m_roomID) : QString());
    // Example name: a registration letter for booking 1234 whose leg stands on room 7 is the
    // registration template's base followed by "_1234_7". A confirmation letter has no room part.
    switch (filled) {
    case Filled::Whole:
        break;
    case Filled::NoTemplate:
        Ui::setHourglass(false);
        Ui::msgBox(cannotCreate + base2 + QLatin1Char('.') + crlf + crlf +
                       templateFailureText(m_templatePath, TemplateKind::WordDocument, document.linkRefused(),
                                           document.readDenied(), document.errorText()),
                   MsgButtons::OK, MsgIcon::Critical, cannotCreate + base2);
        return;
    case Filled::NoBooking:
        Ui::setHourglass(false);
        Ui::msgBox(getString(2294, QStringLiteral("Could not fetch booking data (")) + QString::number(m_bookingID) +
                       QLatin1Char(')'),
                   MsgButtons::OK, MsgIcon::Critical, getString(1934, QStringLiteral("Booking not found.")));
        return;
    case Filled::UnreadBooker: {
        Ui::setHourglass(false);
        // The DbError names the booking's MadeBy column and key, so dbFailureText can say which
        // value could not be read.
        const DbError unread = DbError::unreadable(
            QStringLiteral("The MadeBy of booking %1 cannot be read").arg(m_bookingID),
            {QStringLiteral("booking"), QStringLiteral("MadeBy"), QStringLiteral("BBBookingID"), m_bookingID});
        Ui::msgBox(dbFailureText(unread, getString(66077, QStringLiteral("The letter was not made: it is addressed "
                                                                         "to whoever made the booking."))),
                   MsgButtons::OK, MsgIcon::Critical, getString(2085, QStringLiteral("Data Error")));
        return;
    }
    case Filled::NoLeg:
    case Filled::NoGuest:
        Ui::setHourglass(false);
        Ui::msgBox(getString(1964, QStringLiteral("Could not fetch guest data (")) + QString::number(m_bookingID) +
                       QLatin1Char(')'),
                   MsgButtons::OK, MsgIcon::Critical, getString(1965, QStringLiteral("Guest information not found.")));
        // A leg no longer of the booking has no room to register; one whose
        // guest cannot be read still has its room and the booking's details.
        if (filled == Filled::NoLeg)
            return;
        // NoGuest leaves the switch, and the letter is saved with whatever was filled.
        break;
    }

    // An empty path means no letter path could be given, and failure then says why. A failed save
    // is reported from the document's own write failure.
    const QString letter = DocumentFiles::newLetterPath(base2, FileNames::letterExtension, &failure);
    Ui::setHourglass(false);
    if (letter.isEmpty() || !document.save(letter)) {
        Ui::msgBox(writeFailureText(letter.isEmpty() ? failure : document.writeFailure()), MsgButtons::OK,
                   MsgIcon::Critical, cannotCreate + base2);
        return;
    }
    // Only saved letters are added, in the order they were made.
    m_letters << letter;
    DocumentFiles::showDocument(letter);
}

PrintBooking::Filled PrintBooking::fillLetter(DocxTemplate& document, bool opened)
{
    Database& db = *m_connection;
    // The room is looked up before the template is checked, so NoLeg is returned even when the
    // template did not open.
    if (m_letterKind == QLatin1String("R")) {
        // The room the leg stands on names the letter; a leg cancelled or
        // split off since it was listed has none in this booking.
        const QVariant room =
            db.scalar(QStringLiteral("select bbroomid from guest where bbguestid = ? and bbbookingid = ?"),
                      {m_guestID, m_bookingID});
        if (room.isNull())
            return Filled::NoLeg;
        m_roomID = room.toInt();
    }
    if (!opened)
        return Filled::NoTemplate;
    // The join needs a client row for the booking's madeby. No row means either no such booking or
    // a booker that matches no client.
    Recordset booking = db.query(
        QStringLiteral("select booking.bbbookingid, booking.bookingid, booking.fromdate, booking.todate,"
                       " booking.deposit, booking.notes as bookingnotes, booking.bbaccountid, client.bbclientid,"
                       " client.title, client.firstname, client.surname, client.phoneno, client.email,"
                       " client.company, client.vatno, client.add1, client.add2"
                       " from booking, client where booking.madeby = client.bbclientid and booking.bbbookingid = ?"),
        {m_bookingID});
    if (booking.eof()) {
        // A booking there whose booker another program damaged is told as
        // that value, not as a booking not found.
        const Recordset made =
            db.query(QStringLiteral("select madeby from booking where bbbookingid = ?"), {m_bookingID});
        // Separates a madeby value that cannot be read (UnreadBooker) from a missing booking or
        // client (NoBooking).
        if (!made.eof() && !ListCells(made).whole(QStringLiteral("madeby")))
            return Filled::UnreadBooker;
        return Filled::NoBooking;
    }
    m_accommodationTotal = getBookingRoomTotal(db, m_bookingID);
    // Each room's counts read as the letter's lists read them: one that cannot be read refuses the letter.
    qint64 rooms = 0;
    qint64 guests = 0;
    // Each leg adds one room, and its adults and both child counts are added to guests. Example:
    // legs with counts 2,1,0 and 1,0,0 give 2 rooms and 4 guests.
    for (Recordset counts = db.query(QStringLiteral("select bbguestid, noadults, child1, child2 from guest "
                                                    "where bbbookingid = ?"),
                                     {m_bookingID});
         !counts.eof(); counts.moveNext()) {
        ++rooms;
        for (const char* column : {"noadults", "child1", "child2"})
            guests += toInt16(counts, QString::fromLatin1(column));
    }
    const double receipts =
        db.scalar(QStringLiteral("select exact_sum(amount) as receipts from payment where bbaccountid = ?"),
                  {booking.value(QStringLiteral("bbaccountid"))})
            .toDouble();

    // The booker's key is used to look up the fax and cell extras below.
    const qint32 bookerID = static_cast<qint32>(booking.getInt(QStringLiteral("bbclientid")));
    bool guestFound = true;
    // A registration letter fills its leg's room. A confirmation letter fills its lists and stores
    // the extras total, which goes into Total.
    if (m_letterKind == QLatin1String("R")) {
        guestFound = fillRegistrationRoom(document, *m_owner, db, m_bookingID, m_guestID);
    } else {
        m_extrasTotal = fillConfirmationLists(document, *m_owner, db, m_bookingID, m_accommodationTotal);
    }

    auto text = [&](const char* column) { return booking.value(QString::fromLatin1(column)).toString(); };
    const QDate from = booking.getDate(QStringLiteral("fromdate")).date();
    const QDate to = booking.getDate(QStringLiteral("todate")).date();
    // Example: accommodation 1500 and extras 200 give a Total of 1700. With receipts of 500,
    // Balance is 1200.
    const double total = ExactMoney::add(m_accommodationTotal, m_extrasTotal);
    // A booking made at the desk has no online reference until synchronised.
    const QString onlineID = text("bookingid") == QLatin1String("0") ? QString() : text("bookingid");
    const DocumentFiles::Letterhead head = DocumentFiles::letterhead(m_owner->getBBSetup());
    // Each pair is a bookmark name and its text. Many names come from the string table and so
    // follow its wording. NoNights counts the days from arrival to leaving, for example the 10th
    // to the 13th gives 3.
    const std::pair<QString, QString> shared[] = {
        {QStringLiteral("BBName"), head.name},
        {QStringLiteral("BBAddress"), head.address},
        {QStringLiteral("BBContact"), head.contact},
        {QStringLiteral("BBVatNo"), head.vatNo},
        {QStringLiteral("Salutation"), salutation(text("title"), text("firstname"), text("surname"), text("company"))},
        {getString(1935, QStringLiteral("Today")), programLocale().toString(Clock::today(), QLocale::LongFormat)},
        {QStringLiteral("BookingID"), text("bbbookingid")},
        {getString(1936, QStringLiteral("QVID")), onlineID},
        {getString(1937, QStringLiteral("MadeBy")),
         formatClientName(text("title"), text("firstname"), text("surname"), QString())},
        {getString(1938, QStringLiteral("MadeByPhone")), text("phoneno")},
        {getString(1940, QStringLiteral("MadeByEmail")), text("email")},
        {getString(1942, QStringLiteral("MadeByFax")), getClientExtra(db, bookerID, QStringLiteral("F"))},
        {getString(1943, QStringLiteral("MadeByCell")), getClientExtra(db, bookerID, QStringLiteral("C"))},
        {getString(1944, QStringLiteral("MadeByTitle")), text("title")},
        {getString(1948, QStringLiteral("MadeByFirstName")), text("firstname")},
        {getString(1950, QStringLiteral("MadeBySurname")), text("surname")},
        {getString(1952, QStringLiteral("MadeByCompany")), text("company")},
        {getString(1955, QStringLiteral("MadeByVATNo")), text("vatno")},
        {getString(1954, QStringLiteral("MadeByAdd1")), text("add1")},
        {getString(1956, QStringLiteral("MadeByAdd2")), text("add2")},
        {getString(1689, QStringLiteral("Arrival")),
         DocumentFiles::formatDate(from, QStringLiteral("ddd dd MMMM yyyy"))},
        {getString(1690, QStringLiteral("Leaving")), DocumentFiles::formatDate(to, QStringLiteral("ddd dd MMMM yyyy"))},
        {getString(1957, QStringLiteral("NoNights")), QString::number(static_cast<qint16>(from.daysTo(to)))},
        {getString(1958, QStringLiteral("NoRooms")), QString::number(rooms)},
        {getString(1959, QStringLiteral("TotGuests")), QString::number(guests)},
        {getString(1750, QStringLiteral("Total")), formatAmount(total)},
        {getString(1960, QStringLiteral("Deposit")), formatAmount(booking.getDouble(QStringLiteral("deposit")))},
        {getString(1961, QStringLiteral("TotalPayments")), formatAmount(receipts)},
        {getString(1962, QStringLiteral("Balance")), formatAmount(total - receipts)},
        {getString(1963, QStringLiteral("Notes")), text("bookingnotes")},
    };
    // A bookmark's name carries no blank, whatever the string table writes.
    for (const auto& [name, value] : shared)
        document.setBookmark(QString(name).remove(QLatin1Char(' ')), value);
    // This runs after every bookmark is set, so it sees which ones were left empty.
    DocumentFiles::leaveOutEmptyPieces(document);

    // Only when the letter kind equals the string table's "C" is the booker's email put on the
    // clipboard.
    if (m_letterKind == getString(1946, QStringLiteral("C")))
        Clipboard::setText(text("email"));
    // NoGuest comes only from the registration room fill. A confirmation read that gets this far
    // returns Whole.
    return guestFound ? Filled::Whole : Filled::NoGuest;
}

void PrintBooking::printOtherRooms()
{
    // The booking's other legs, each made into a letter by its key: another
    // PC may move them between rooms before the person answers.
    QList<qint32> others;
    {
        // Only the keys are listed, ordered by key, and the recordset is closed before the
        // question is shown.
        Recordset rs = m_connection->query(
            QStringLiteral("select bbguestid from guest where bbbookingid = ? and bbguestid <> ? order by bbguestid"),
            {m_bookingID, m_guestID});
        for (; !rs.eof(); rs.moveNext())
            others << static_cast<qint32>(rs.getInt(QStringLiteral("bbguestid")));
    }
    // A booking with no other legs gets no question.
    if (others.isEmpty())
        return;
    if (Ui::msgBox(
            getString(1927, QStringLiteral("Would you like to print a Registration letter for the other rooms?")),
            MsgButtons::YesNo, MsgIcon::None,
            getString(1928, QStringLiteral("Print additional rooms?"))) != MsgAnswer::Yes)
        return;
    // Each letter reads its own leg afresh. Afterwards m_guestID is left holding the last leg.
    for (qint32 leg : others) {
        m_guestID = leg;
        printLetter();
    }
}
