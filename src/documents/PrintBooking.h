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
    // or cancelled. Reads only.
    void initialise(AppContext& owner, qint32 BBBookingID, qint32 BBRoomID);

    // The letter files made by this object, in order.
    const QStringList& letters() const { return m_letters; }

    // The steps of the letters and of the summary.
    void fillRegistrationRoom(DocxTemplate& document, AppContext& owner, Database& connection, qint32 BBBookingID,
                              qint32 BBRoomID);
    // The booking's extras total.
    double fillConfirmationLists(DocxTemplate& document, AppContext& owner, Database& connection, qint32 BBBookingID,
                                 double accommodationTotal);
    void printWordPad(AppContext& owner, Database& connection, qint32 BBBookingID);

    // The registration and confirmation templates of database dbNumber.
    static QString templatePath(const QString& letterKind, int dbNumber);
    // The summary file: QVWordPad.txt in the template folder.
    static QString summaryPath();

private:
    void printLetter();
    void printOtherRooms();
    QString clientNameAndPhone(qint32 BBClientID);

    AppContext* m_owner = nullptr;
    Database* m_connection = nullptr;
    qint32 m_bookingID = 0;
    qint32 m_roomID = 0;
    QString m_templatePath;
    QString m_letterKind;
    double m_accommodationTotal = 0;
    double m_extrasTotal = 0;
    QStringList m_letters;
    LanguageSubscription m_language;
};
