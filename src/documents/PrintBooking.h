#pragma once

#include "app/LanguageSubscription.h"

#include <QString>
#include <QStringList>

class AppContext;
class Database;
class DocxTemplate;
class dlgPrintChoose;

// The booking editor's Print button: the choice window, then a registration
// letter (and, when asked, one per other room), a confirmation letter, or the
// plain-text summary. Letters are made from the .docx templates, saved in the
// letters folder and handed to the desktop's word processor.
class PrintBooking
{
public:
    PrintBooking();
    ~PrintBooking();

    // Shows the choice window and produces what is chosen; returns when done
    // or cancelled. Reads only. A registration letter is of the leg BBGuestID
    // (the one the booking editor shows), on the room it stands on when the
    // letter is read, and then, when asked, of each other leg.
    void initialise(AppContext& owner, qint32 BBBookingID, qint32 BBGuestID);

    // The letter files made by this object, in order.
    const QStringList& letters() const { return m_letters; }

    // The steps of the letters, run inside the letter's read, and of the
    // summary. False when the booking has no such leg with its guest.
    bool fillRegistrationRoom(DocxTemplate& document, AppContext& owner, Database& connection, qint32 BBBookingID,
                              qint32 BBGuestID);
    // The booking's extras total.
    double fillConfirmationLists(DocxTemplate& document, AppContext& owner, Database& connection, qint32 BBBookingID,
                                 double accommodationTotal);
    void printWordPad(AppContext& owner, Database& connection, qint32 BBBookingID);

    // The registration and confirmation templates of database dbNumber.
    static QString templatePath(const QString& letterKind, int dbNumber);
    // The summary file: QVWordPad.txt in the template folder.
    static QString summaryPath();

private:
    // What a letter's read came to.
    // UnreadBooker: the booking is there, but who made it cannot be read.
    enum class Filled { Whole, NoLeg, NoTemplate, NoBooking, UnreadBooker, NoGuest };

    void printLetter();
    // Reads the letter into document (opened, or its template unreadable),
    // in the caller's read transaction; shows nothing.
    Filled fillLetter(DocxTemplate& document, bool opened);
    void printOtherRooms();
    QString clientNameAndPhone(qint32 BBClientID);

    AppContext* m_owner = nullptr;
    Database* m_connection = nullptr;
    qint32 m_bookingID = 0;
    qint32 m_guestID = 0; // the leg of the registration letter being made
    qint32 m_roomID = 0;  // the room it stands on as read, which names the letter
    QString m_templatePath;
    QString m_letterKind;
    double m_accommodationTotal = 0;
    double m_extrasTotal = 0;
    QStringList m_letters;
    LanguageSubscription m_language;
};
