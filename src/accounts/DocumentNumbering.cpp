#include "accounts/DocumentNumbering.h"

#include "app/MlStringModule.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/FieldRange.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The type's counter row: none, a last number read, or a value that cannot
// be read as one (another program's text, bytes, a number out of range).
struct Counter {
    bool exists = false;
    std::optional<qint32> last;
};

Counter readCounter(Database& db, const QString& tranType)
{
    Recordset rs = db.query(QStringLiteral("select lastnumber from trantype where trantype = ?"), {tranType});
    Counter c;
    if (rs.eof())
        return c;
    c.exists = true;
    const std::optional<qint64> n = rs.whole(0);
    if (n && *n >= std::numeric_limits<qint32>::min() && *n <= std::numeric_limits<qint32>::max())
        c.last = qint32(*n);
    return c;
}

// The highest readable number of a column, over the rows where also holds.
// A value another program damaged is no number given.
qint64 highestIn(Database& db, const QString& table, const QString& column, const QString& also = {},
                 const QVariant& value = {})
{
    const QString where = also.isEmpty() ? QString() : QStringLiteral(" and ") + also;
    const QVariant v = db.scalar(QStringLiteral("select max(%1) from %2 where typeof(%1) = 'integer' and %1 between 1 "
                                                "and 2147483647%3")
                                     .arg(column, table, where),
                                 also.isEmpty() ? Database::Params{} : Database::Params{value});
    return v.isNull() ? 0 : v.toLongLong();
}

// The highest number already given to the type: in the ledger, and on the
// documents that keep theirs (invoices, pro formas, credit notes).
qint64 highestGiven(Database& db, const QString& tranType)
{
    qint64 highest = getLastTransactionNumber(db, tranType);
    const QString type = tranType.toUpper();
    if (type == QLatin1String("INV")) {
        highest = std::max({highest, highestIn(db, QStringLiteral("invoice"), QStringLiteral("invoiceno")),
                            highestIn(db, QStringLiteral("account"), QStringLiteral("invoiceno")),
                            highestIn(db, QStringLiteral("creditnote"), QStringLiteral("invoiceno"))});
    } else if (type == QLatin1String("PRO")) {
        highest = std::max(highest, highestIn(db, QStringLiteral("account"), QStringLiteral("proformano")));
    } else if (type == QLatin1String("CRN")) {
        highest = std::max(highest, highestIn(db, QStringLiteral("creditnote"), QStringLiteral("creditnoteno")));
    }
    return highest;
}

// The number the counter leads to. A missing counter starts from the ledger;
// one that cannot be read goes on from the highest number already given,
// never from a value made up for it.
qint64 followingNumber(Database& db, const QString& tranType, const Counter& c)
{
    if (!c.exists)
        return qint64(getLastTransactionNumber(db, tranType)) + 1;
    if (c.last)
        return qint64(*c.last) + 1;
    return highestGiven(db, tranType) + 1;
}

bool holds(Database& db, const QString& table, const QString& column, qint64 number)
{
    return db.scalar(QStringLiteral("select exists (select 1 from %1 where %2 = ?)").arg(table, column), {number})
        .toBool();
}

// Whether a document of the type already holds the number: a ledger row, or
// the invoices, pro formas and credit notes that keep their numbers.
bool isGiven(Database& db, const QString& tranType, qint64 number)
{
    if (db.scalar(QStringLiteral("select exists (select 1 from clienttran where trantype = ? and tranno = ?)"),
                  {tranType, number})
            .toBool())
        return true;
    const QString type = tranType.toUpper();
    if (type == QLatin1String("INV"))
        return holds(db, QStringLiteral("invoice"), QStringLiteral("invoiceno"), number) ||
               holds(db, QStringLiteral("account"), QStringLiteral("invoiceno"), number) ||
               holds(db, QStringLiteral("creditnote"), QStringLiteral("invoiceno"), number);
    if (type == QLatin1String("PRO"))
        return holds(db, QStringLiteral("account"), QStringLiteral("proformano"), number);
    if (type == QLatin1String("CRN"))
        return holds(db, QStringLiteral("creditnote"), QStringLiteral("creditnoteno"), number);
    return false;
}

// The number to give: the one the counter leads to, unless that is no
// document number (a counter another program set below 0) or is already
// held (a counter set back over numbers given); then the one after the
// highest number given, so no two documents of a type share a number.
qint64 numberToGive(Database& db, const QString& tranType, qint64 following)
{
    if (following >= 1 && !isGiven(db, tranType, following))
        return following;
    return highestGiven(db, tranType) + 1;
}

void setLastNumber(Database& db, const QString& tranType, qint32 number)
{
    db.execute(QStringLiteral("update trantype set lastnumber = ? where trantype = ?"), {number, tranType});
    if (db.changes() == 0)
        db.execute(QStringLiteral("insert into trantype (trantype, lastnumber) values(?, ?)"), {tranType, number});
}

// Why a first number typed is not taken: a document of the type holds it.
QString givenNumberText(const QString& tranType, qint32 number)
{
    const QString text = tranType.toUpper() == QLatin1String("PRO")
                             ? getString(66130, QStringLiteral("Pro forma %1 has already been given to another "
                                                               "account. Please type a number no pro forma has."))
                             : getString(66131, QStringLiteral("Invoice %1 has already been given. Please type a "
                                                               "number no invoice has."));
    return text.arg(number);
}

// The first-number question, asked until a usable answer or a cancel.
std::optional<qint32> askFirstNumber()
{
    for (;;) {
        const QString answer = trimBlanks(Ui::inputBox(
            QStringLiteral("What number would you like to start your invoices from?"),
            QStringLiteral("First invoice number?")));
        if (answer.isEmpty())
            return std::nullopt;
        const double value = leadingNumber(answer);
        // 0.4 would round to 0, "not invoiced"; a number beyond the column cannot be stored.
        if (value >= 0.5 && value < std::numeric_limits<qint32>::max()) {
            const qint32 n = toInteger32(value);
            if (n >= 1)
                return n;
        }
        Ui::msgBox(QStringLiteral("This does not look like a valid number greater than 0"), MsgButtons::OK,
                   MsgIcon::Critical, QStringLiteral("Invalid invoice number"));
    }
}

} // namespace

qint32 nextTransactionNumber(Database& db, const QString& tranType)
{
    // Read and written under the write lock, so nobody reads the old value in between.
    ImmediateTransaction t(db);
    const qint32 n = checkedRange<qint32>(
        numberToGive(db, tranType, followingNumber(db, tranType, readCounter(db, tranType))),
        QStringLiteral("next number"));
    setLastNumber(db, tranType, n);
    t.commit();
    return n;
}

qint32 getLastTransactionNumber(Database& db, const QString& tranType)
{
    return qint32(highestIn(db, QStringLiteral("clienttran"), QStringLiteral("tranno"), QStringLiteral("trantype = ?"),
                            tranType));
}

qint32 getDocumentNumber(Database& db, const QString& tranType,
                         const std::function<void(qint32 number)>& writeDocument)
{
    qint32 start = 0;  // the first number answered; 0 while none
    for (;;) {
        // The question waits for the person with no lock held, so the other PCs go on working.
        if (start == 0) {
            const Counter c = readCounter(db, tranType);
            const qint64 following = followingNumber(db, tranType, c);
            if (following < 2) {
                start = askFirstNumber().value_or(0);
                if (start == 0) {
                    // Only a type never numbered is started, so the question is not put
                    // again; a counter that is there, or a number already held, is left
                    // as it is: nothing is made up for it.
                    if (!c.exists && !isGiven(db, tranType, following))
                        nextTransactionNumber(db, tranType);
                    return -1;
                }
            }
        }
        qint32 held = 0;  // the first number typed, already given
        {
            ImmediateTransaction t(db);
            const qint64 following = followingNumber(db, tranType, readCounter(db, tranType));
            qint32 n = 0;
            if (following >= 2) {
                // When another PC issued the type's first number while the question
                // was open, its numbering stands and this answer is not used.
                n = nextTransactionNumber(db, tranType);
            } else if (start == 0) {
                continue;  // another PC reset the counter since the look: ask after all
            } else if (isGiven(db, tranType, start)) {
                held = start;
            } else {
                n = start;
                setLastNumber(db, tranType, n);
            }
            if (held == 0) {
                if (writeDocument)
                    writeDocument(n);
                t.commit();
                return n;
            }
        }
        // Told once the lock is given back; the question is asked again.
        Ui::msgBox(givenNumberText(tranType, held), MsgButtons::OK, MsgIcon::Critical,
                   getString(66132, QStringLiteral("Number already given")));
        start = 0;
    }
}
