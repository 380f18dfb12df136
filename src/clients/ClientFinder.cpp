/*
 * Searches clients for the search list. likePrefix turns typed text into a starts-with LIKE
 * pattern. findClients adds one bound condition per non-empty text to the active filter. Each row
 * is then made into a list text by clientListName and a calendar label by shortClientName.
 */
#include "clients/ClientFinder.h"

#include "app/DiaryLib.h"
#include "fields/qvLib.h"
#include "platform/Database.h"

#include <QStringList>

namespace {

QString text(const Recordset& rs, const char* column)
{
    // A null column reads as an empty string, so the name builders only ever test isEmpty.
    const QVariant v = rs.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString likePrefix(const QString& typed)
{
    QString escaped;
    escaped.reserve(typed.size() + 1);
    // Example: "50%_a" becomes "50\%\_a%", and "a\b" becomes "a\\b%".
    for (const QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

QString clientListName(const QString& clientType, const QString& firstName, const QString& surname,
                       const QString& company, const QString& phone, const QString& email)
{
    QString name;
    // Example: type "I", "Ann", "Lee", phone "123", no company, e-mail "a@x" gives "Ann Lee - 123
    // / a@x". trimmed drops the space when the first name is empty.
    if (clientType == QLatin1String("I")) {
        name = (firstName + QLatin1Char(' ') + surname).trimmed();
        if (!phone.isEmpty())
            name += QStringLiteral(" - ") + phone;
        if (!company.isEmpty())
            name += QStringLiteral(" / ") + company;
        else if (!email.isEmpty())
            name += QStringLiteral(" / ") + email;
        return name;
    }
    name = company;
    if (!phone.isEmpty())
        name += QStringLiteral(" - ") + phone;
    if (!email.isEmpty())
        name += QStringLiteral(" / ") + email;
    return name;
}

QList<FoundClient> findClients(Database& db, const QString& firstName, const QString& surname,
                               const QString& company, const QString& keyText)
{
    QList<FoundClient> found;
    // With all four texts empty, no query is run.
    if (firstName.isEmpty() && surname.isEmpty() && company.isEmpty() && keyText.isEmpty())
        return found;
    QStringList where{QStringLiteral("active = 'Y'")};
    Database::Params params;
    // Each condition and its parameter are appended together, so the placeholders and the bound
    // values stay in the same order.
    const auto prefix = [&](const QString& typed, const char* condition) {
        if (typed.isEmpty())
            return;
        where << QLatin1String(condition);
        params << likePrefix(typed);
    };
    prefix(firstName, "firstname like ? escape '\\'");
    prefix(surname, "surname like ? escape '\\'");
    prefix(company, "company like ? escape '\\'");
    // "12a" is not a whole number, so the result is empty even when other texts are set. The key
    // is matched exactly, not as a prefix.
    if (!keyText.isEmpty()) {
        bool whole = false;
        const qint32 key = keyText.toInt(&whole);
        if (!whole)
            return found;
        where << QStringLiteral("bbclientid = ?");
        params << key;
    }
    // Only fixed condition text is joined into the statement. Every typed value is bound through
    // params.
    Recordset rs = db.query(QStringLiteral("select bbclientid, clienttype, firstname, surname, company, phoneno, "
                                           "email from client where ")
                                + where.join(QStringLiteral(" and ")) + QStringLiteral(" order by bbclientid desc"),
                            params);
    for (; !rs.eof(); rs.moveNext()) {
        FoundClient c;
        c.BBClientID = qint32(rs.getInt(QStringLiteral("BBClientID")));
        const QString first = text(rs, "FirstName");
        const QString sur = text(rs, "Surname");
        const QString comp = text(rs, "Company");
        c.name = clientListName(text(rs, "ClientType"), first, sur, comp, text(rs, "PhoneNo"), text(rs, "Email"));
        c.shortName = shortClientName(first, sur, comp);
        found.append(c);
    }
    return found;
}
