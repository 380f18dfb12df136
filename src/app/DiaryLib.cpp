#include "app/DiaryLib.h"

#include "app/MlStringModule.h"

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

QString formatPax(qint16 adults, qint16 children)
{
    QString text = QString::number(adults) + getString(2228, QStringLiteral(" Adult"));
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
