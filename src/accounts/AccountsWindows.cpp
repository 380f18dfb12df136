/*
 * Opens the extras window and the two search windows, each a local object started by its
 * initialise, and gives their lists a LIKE prefix pattern and a date text.
 */
#include "accounts/AccountsWindows.h"

#include "accounts/AccountSearch.h"
#include "accounts/ClientTranSearch.h"
#include "accounts/Extras.h"
#include "app/MlStringModule.h"

#include <QDate>

void showExtras(AppContext& main, qint32 guestID)
{
    Extras extras;
    extras.initialise(main, guestID);
}

void showAccountSearch(AppContext& main)
{
    AccountSearch search;
    search.initialise(main);
}

void showTransactionSearch(AppContext& main)
{
    ClientTranSearch search;
    search.initialise(main);
}

// Each backslash, percent or underscore gets a backslash before it, and one "%" goes on the end:
// "10%_a" becomes "10\%\_a%".
QString likePrefixPattern(const QString& typed)
{
    QString pattern;
    pattern.reserve(typed.size() + 2);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern + QLatin1Char('%');
}

QString listDate(const QDate& day)
{
    return shortDateText(day);
}
