/*
 * Builds the short texts the diary shows for clients, guests, payments and accounts, mostly from
 * the string table with English fallbacks, and finds or opens a client's open account.
 * getOpenAccount holds a write-locked transaction while it looks for an open account and, where
 * none fits, has openNewAccount insert one, so the insert happens under the same lock as the
 * lookup.
 */
#include "app/DiaryLib.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "records/Account.h"

#include <QComboBox>
#include <algorithm>

QString clientDisplayName(const QString& firstName, const QString& surname, const QString& company)
{
    if (!surname.isEmpty())
        return surname;
    if (!firstName.isEmpty())
        return firstName;
    if (!company.isEmpty())
        return company;
    return QStringLiteral("???");
}

QString shortClientName(const QString& firstName, const QString& surname, const QString& company)
{
    return clientDisplayName(firstName, surname, company).left(3);
}

QString formatPax(qint32 adults, qint32 children)
{
    QString text = QString::number(adults) + getString(2228, QStringLiteral(" Adult"));
    // With the English strings, 2 adults and 1 child read "2 Adults, 1 Child". One adult gets no
    // plural suffix, and with no children the second part is left out.
    if (adults != 1)
        text += getString(2229, QStringLiteral("s"));
    if (children > 0) {
        text += QStringLiteral(", ") + QString::number(children) + getString(1924, QStringLiteral(" Child"));
        if (children != 1)
            text += getString(2230, QStringLiteral("ren"));
    }
    return text;
}

QString paymentTypeName(const QString& code)
{
    // Codes must match exactly "0" to "4"; any other code, empty included, is an unknown type.
    if (code == QLatin1String("0"))
        return getString(2235, QStringLiteral("Bank"));
    if (code == QLatin1String("1"))
        return getString(2236, QStringLiteral("Cash"));
    if (code == QLatin1String("2"))
        return getString(2237, QStringLiteral("Credit Card"));
    if (code == QLatin1String("3"))
        return getString(2127, QStringLiteral("Other"));
    if (code == QLatin1String("4"))
        return getString(2161, QStringLiteral("Commission"));
    return getString(2238, QStringLiteral("Unknown Type"));
}

QString roomWording(const QString& roomName)
{
    const QString word = getString(1711, QStringLiteral("Room"));
    // Room names come from the service, in whatever language the establishment keeps.
    for (const QString& w : {word, QStringLiteral("Room")}) {
        // Slicing at the smaller length stops a name shorter than the word from slicing past its
        // end.
        const QStringView rest = QStringView(roomName).sliced(std::min(roomName.size(), w.size()));
        // A name that already starts with the word as a whole word, such as "Room 5", is kept.
        // "Roomy" or "Suite 2" get the word in front, for example "Room Suite 2".
        if (roomName.startsWith(w, Qt::CaseInsensitive) && (rest.isEmpty() || !rest.front().isLetter()))
            return roomName;
    }
    return word + QLatin1Char(' ') + roomName;
}

QString singleLine(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            result += QStringLiteral(" / ");
            ++i; // the line feed of a CR LF pair (or whatever follows the CR)
        } else if (c != QLatin1Char('\n')) {
            result += c;
        }
    }
    return result;
}

QString accountStatusName(const QString& status)
{
    // Only "O" counts as uninvoiced; any other code reads as closed.
    return status == QLatin1String("O") ? QStringLiteral("Uninvoiced") : QStringLiteral("Closed");
}

QString accountToggleCaption(const QString& status)
{
    return status == QLatin1String("O") ? QStringLiteral("Open") : QStringLiteral("Close");
}

QString accountStatusCodeAt(const QComboBox& list)
{
    // No selection (-1), or any row after the second, gives an empty code.
    switch (list.currentIndex()) {
    case 0:
        return QStringLiteral("O");
    case 1:
        return QStringLiteral("C");
    default:
        return QString();
    }
}

qint32 getOpenAccount(AppContext& main, qint32 clientKey)
{
    Database& db = main.DB();
    // Write-locked, so two PCs asking for the same client's account at once
    // find the one the first of them opened instead of opening two.
    ImmediateTransaction t(db);
    QList<qint32> open;
    for (Recordset rs = db.query(QStringLiteral("select bbaccountid from account where invoiceto = ? and status = 'O'"
                                                " order by bbaccountid limit 2"),
                                 {clientKey});
         !rs.eof(); rs.moveNext())
        open << static_cast<qint32>(rs.getInt(QStringLiteral("bbaccountid")));
    // Only one open account is reused. None, or two or more, lead to a new account.
    qint32 key = open.size() == 1 ? open.first() : 0;
    if (key == 0)
        key = openNewAccount(main, clientKey);
    t.commit();
    return key;
}

qint32 openNewAccount(AppContext& main, qint32 clientKey)
{
    Account account;
    account.InvoiceTo = clientKey;
    account.Status = QStringLiteral("O");
    account.VatCode = 1;
    account.update(main.DB());
    return account.BBAccountID;
}

QString getGuestRoomName(Database& db, qint32 guestKey)
{
    const QVariant name = db.scalar(QStringLiteral("select roomname from guest, room"
                                                   " where guest.bbroomid = room.bbroomid and guest.bbguestid = ?"),
                                    {guestKey});
    // An invalid result gives an error text rather than an empty name.
    return name.isValid() ? name.toString() : QStringLiteral("Error: No room name");
}
