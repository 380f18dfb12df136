#include "accounts/DocumentNumbering.h"

#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"
#include "records/FieldRange.h"

#include <limits>
#include <optional>

namespace {

qint32 storedNumber(Database& db, const QString& tranType)
{
    const QVariant v = db.scalar(QStringLiteral("select lastnumber from trantype where trantype = ?"), {tranType});
    return checkedRange<qint32>(v.toLongLong(), QStringLiteral("trantype.lastnumber"));
}

// What nextTransactionNumber would give now, without writing anything.
qint32 peekNextNumber(Database& db, const QString& tranType)
{
    const QVariant v = db.scalar(QStringLiteral("select lastnumber from trantype where trantype = ?"), {tranType});
    const qint64 last = v.isValid() ? v.toLongLong() : getLastTransactionNumber(db, tranType);
    return checkedRange<qint32>(last + 1, QStringLiteral("next number"));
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
    ImmediateTransaction t(db);
    // Raise first, read after: the write takes the lock even inside a
    // transaction that began deferred, so nobody reads the old value in between.
    db.execute(QStringLiteral("update trantype set lastnumber = lastnumber + 1 where trantype = ?"), {tranType});
    if (db.changes() == 0)
        db.execute(QStringLiteral("insert into trantype (trantype, lastnumber) values(?, ?)"),
                   {tranType, qint64(getLastTransactionNumber(db, tranType)) + 1});
    const qint32 n = storedNumber(db, tranType);
    t.commit();
    return n;
}

qint32 getLastTransactionNumber(Database& db, const QString& tranType)
{
    const QVariant v = db.scalar(QStringLiteral("select max(tranno) from clienttran where trantype = ?"), {tranType});
    return checkedRange<qint32>(v.toLongLong(), QStringLiteral("clienttran.tranno"));
}

qint32 getDocumentNumber(Database& db, const QString& tranType,
                         const std::function<void(qint32 number)>& writeDocument)
{
    std::optional<qint32> start;
    for (;;) {
        // The question waits for the person with no lock held, so the other PCs go on working.
        if (!start && peekNextNumber(db, tranType) < 2) {
            start = askFirstNumber();
            if (!start) {
                nextTransactionNumber(db, tranType);
                return -1;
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
