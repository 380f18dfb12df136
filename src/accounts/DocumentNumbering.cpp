#include "accounts/DocumentNumbering.h"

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

// The number nextTransactionNumber gives over that counter. A missing counter
// starts from the ledger; one that cannot be read goes on from the highest
// number already given, never from a value made up for it.
qint64 followingNumber(Database& db, const QString& tranType, const Counter& c)
{
    if (!c.exists)
        return qint64(getLastTransactionNumber(db, tranType)) + 1;
    if (c.last)
        return qint64(*c.last) + 1;
    return highestGiven(db, tranType) + 1;
}

void setLastNumber(Database& db, const QString& tranType, qint32 number)
{
    db.execute(QStringLiteral("update trantype set lastnumber = ? where trantype = ?"), {number, tranType});
    if (db.changes() == 0)
        db.execute(QStringLiteral("insert into trantype (trantype, lastnumber) values(?, ?)"), {tranType, number});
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
    const qint32 n =
        checkedRange<qint32>(followingNumber(db, tranType, readCounter(db, tranType)), QStringLiteral("next number"));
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
    std::optional<qint32> start;
    for (;;) {
        // The question waits for the person with no lock held, so the other PCs go on working.
        if (!start) {
            const Counter c = readCounter(db, tranType);
            if (followingNumber(db, tranType, c) < 2) {
                start = askFirstNumber();
                if (!start) {
                    // A counter that cannot be read is left as it is: nothing is made up for it.
                    if (!c.exists || c.last)
                        nextTransactionNumber(db, tranType);
                    return -1;
                }
            }
        }
        ImmediateTransaction t(db);
        qint32 n = nextTransactionNumber(db, tranType);
        if (n < 2) {
            if (!start)
                continue;  // another PC reset the counter since the look: ask after all
            n = *start;
            setLastNumber(db, tranType, n);
        }
        // When another PC issued the type's first number while the question
        // was open, its start stands and this answer is not used.
        if (writeDocument)
            writeDocument(n);
        t.commit();
        return n;
    }
}
