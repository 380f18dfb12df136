#include "AccountFixture.h"

#include "accounts/DocumentNumbering.h"
#include "platform/Transaction.h"
#include "records/CreditNote.h"
#include "records/Invoice.h"
#include "support/ScriptedUi.h"

#include <atomic>
#include <optional>
#include <thread>

namespace {

const QString prompt = QStringLiteral("What number would you like to start your invoices from?");
const QString refused = QStringLiteral("This does not look like a valid number greater than 0");

class Numbering : public AccountTest {
protected:
    std::optional<qint32> counter(const QString& type)
    {
        const QVariant v = db->scalar(QStringLiteral("select lastnumber from trantype where trantype = ?"), {type});
        return v.isValid() ? std::optional<qint32>(v.toInt()) : std::nullopt;
    }
};

TEST_F(Numbering, TheFirstNumberQuestionAndItsAnswers)
{
    struct Case {
        const char* name;
        QList<std::optional<QString>> answers;  // nullopt: Cancel
        qint32 result;
        qint32 stored;
    } cases[] = {
        {"1000", {QStringLiteral("1000")}, 1000, 1000},
        {"Cancel", {std::nullopt}, -1, 1},
        {"empty", {QString()}, -1, 1},
        {"refused until usable", {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("0.4"),
                                  QStringLiteral("99999999999"), QStringLiteral("1000")}, 1000, 1000},
        {"refused then Cancel", {QStringLiteral("abc"), std::nullopt}, -1, 1},
        {"blanks around", {QStringLiteral(" 250 ")}, 250, 250},
        {"half to even down", {QStringLiteral("12.5")}, 12, 12},
        {"half to even up", {QStringLiteral("13.5")}, 14, 14},
        {"leading number", {QStringLiteral("7 nights")}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->execute(QStringLiteral("delete from trantype"));
        ScriptedUi ui;
        for (qsizetype i = 0; i < c.answers.size(); ++i) {
            ui.expectInput(prompt, c.answers[i]);
            if (i + 1 < c.answers.size())
                ui.expectMessage(refused);
        }
        EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("INV")), c.result);
        EXPECT_EQ(counter(QStringLiteral("INV")), c.stored);
        for (const auto& shown : ui.messages()) {
            EXPECT_EQ(shown.title, QStringLiteral("Invalid invoice number"));
            EXPECT_EQ(shown.icon, MsgIcon::Critical);
        }
        // The next request goes on from there without asking.
        EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("INV")), c.stored + 1);
    }
}

TEST_F(Numbering, AMissingCounterStartsFromTheLedger)
{
    ledger(1, 10, QStringLiteral("INV"), 57);
    ledger(1, 10, QStringLiteral("INV"), 12);
    ledger(1, -10, QStringLiteral("CRN"), 900);
    EXPECT_EQ(getLastTransactionNumber(*db, QStringLiteral("INV")), 57);
    EXPECT_EQ(getLastTransactionNumber(*db, QStringLiteral("PRO")), 0);
    EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("INV")), 58);  // no question
    EXPECT_EQ(counter(QStringLiteral("INV")), 58);

    // A counter row, once there, wins over the ledger; type codes compare as text.
    db->execute(QStringLiteral("update trantype set lastnumber = 41"));
    EXPECT_EQ(nextTransactionNumber(*db, QStringLiteral("inv")), 42);

    // Pro formas leave no ledger rows: their first number is always asked for.
    ScriptedUi ui;
    ui.expectInput(prompt, QStringLiteral("500"));
    EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("PRO")), 500);

    // Credit notes are numbered without the question, even from 1.
    db->execute(QStringLiteral("delete from clienttran where trantype = 'CRN'"));
    EXPECT_EQ(nextTransactionNumber(*db, QStringLiteral("CRN")), 1);
    EXPECT_EQ(nextTransactionNumber(*db, QStringLiteral("CRN")), 2);
}

// A counter another program damaged is never rewritten with a number made up
// from it (SQLite reads "abc" as 0 and a date as its year): the next number
// goes on from the highest one the type has given, in the ledger or on its
// documents, and while none has been given the person is asked before
// anything is written.
TEST_F(Numbering, ACounterThatCannotBeReadGoesOnFromTheHighestNumberGiven)
{
    const char* damaged[] = {"'abc'", "''", "X'00'", "'2026-01-01 00:00:00'", "1e20", "'1e999'"};
    const qint32 accountKey = account(1);
    db->execute(QStringLiteral("update account set proformano = 346, invoiceno = 61 where bbaccountid = ?"),
                {accountKey});
    // Beside them, values another program left that are no numbers given.
    db->execute(QStringLiteral("insert into account (invoiceto, proformano, invoiceno) values (1, 'x', 1e30)"));
    ledger(1, 10, QStringLiteral("INV"), 57);
    ledger(1, -10, QStringLiteral("CRN"), 12);
    db->execute(QStringLiteral("insert into creditnote (creditnoteno, invoiceno) values (30, 64)"));
    struct Case {
        const char* type;
        bool withQuestion;  // getDocumentNumber, else nextTransactionNumber
        qint32 next;
    } cases[] = {
        {"PRO", true, 347},  // the stored pro formas: the ledger holds none
        {"INV", true, 65},   // the ledger, the accounts and the credited invoices
        {"CRN", false, 31},  // the credit notes beyond the ledger
    };
    for (const char* value : damaged)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " " + value);
            const QString type = QString::fromLatin1(c.type);
            db->execute(QStringLiteral("delete from trantype"));
            db->execute(QStringLiteral("insert into trantype (trantype, lastnumber) values (?, %1)").arg(
                            QString::fromLatin1(value)),
                        {type});
            ScriptedUi ui;  // no question
            EXPECT_EQ(c.withQuestion ? getDocumentNumber(*db, type) : nextTransactionNumber(*db, type), c.next);
            EXPECT_EQ(counter(type), c.next);
            // Readable again, the counter goes on by itself.
            EXPECT_EQ(nextTransactionNumber(*db, type), c.next + 1);
        }
}

TEST_F(Numbering, ACounterThatCannotBeReadOfATypeNeverUsedAsksFirstAndCancelWritesNothing)
{
    const auto stored = [&] {
        return db->scalar(QStringLiteral("select quote(lastnumber) from trantype where trantype = 'PRO'")).toString();
    };
    db->execute(QStringLiteral("insert into trantype (trantype, lastnumber) values ('PRO', 'abc')"));
    {
        ScriptedUi ui;
        ui.expectInput(prompt, std::nullopt);
        EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("PRO")), -1);
    }
    EXPECT_EQ(stored(), QStringLiteral("'abc'"));
    {
        // Asked again, since nothing was written; the answer is the first number.
        ScriptedUi ui;
        ui.expectInput(prompt, QStringLiteral("500"));
        EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("PRO")), 500);
    }
    EXPECT_EQ(stored(), QStringLiteral("500"));
    ScriptedUi ui;
    EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("PRO")), 501);
}

// Two documents of a type never share a number. A counter set below 1
// (another program, a reset) puts the first-number question, which refuses a
// number a document of the type already holds, says why and asks again;
// Cancel leaves the counter as it is. A counter whose next number is held,
// and the credit notes, which are never asked for, go on past the highest
// number given.
TEST_F(Numbering, ANumberAlreadyGivenIsNeverGivenAgain)
{
    const qint32 other = account(1);
    db->execute(QStringLiteral("update account set proformano = 320 where bbaccountid = ?"), {other});
    ledger(1, 10, QStringLiteral("INV"), 57);
    ledger(1, -10, QStringLiteral("CRN"), 1);
    db->execute(QStringLiteral("insert into creditnote (creditnoteno, invoiceno) values (12, 57)"));
    const auto storedCounter = [&](const QString& type) {
        return db->scalar(QStringLiteral("select quote(lastnumber) from trantype where trantype = ?"), {type})
            .toString();
    };
    const auto setCounter = [&](const QString& type, qint32 value) {
        db->execute(QStringLiteral("delete from trantype"));
        db->execute(QStringLiteral("insert into trantype (trantype, lastnumber) values (?, ?)"), {type, value});
    };

    struct Asked {
        const char* type;
        const char* held;  // typed first, refused
        const char* reason;
        const char* free;
    } asked[] = {
        {"PRO", "320", "Pro forma 320 has already been given to another account.", "321"},
        {"INV", "57", "Invoice 57 has already been given.", "1000"},
    };
    for (const Asked& a : asked)
        for (const qint32 counter : {-1, 0}) {
            SCOPED_TRACE(std::string(a.type) + " " + std::to_string(counter));
            const QString type = QString::fromLatin1(a.type);
            setCounter(type, counter);
            {
                ScriptedUi ui;
                ui.expectInput(prompt, QString::fromLatin1(a.held));
                ui.expectMessage(QString::fromLatin1(a.reason));
                ui.expectInput(prompt, std::nullopt);
                EXPECT_EQ(getDocumentNumber(*db, type, [](qint32) { ADD_FAILURE() << "a document was written"; }),
                          -1);
                ASSERT_EQ(ui.messages().size(), 1u);
                EXPECT_EQ(ui.messages().front().title, QStringLiteral("Number already given"));
                EXPECT_EQ(ui.messages().front().icon, MsgIcon::Critical);
            }
            EXPECT_EQ(storedCounter(type), QString::number(counter));
            ScriptedUi ui;
            ui.expectInput(prompt, QString::fromLatin1(a.held));
            ui.expectMessage(QString::fromLatin1(a.reason));
            ui.expectInput(prompt, QString::fromLatin1(a.free));
            EXPECT_EQ(getDocumentNumber(*db, type), QString::fromLatin1(a.free).toInt());
            EXPECT_EQ(storedCounter(type), QLatin1String(a.free));
        }

    // Not asked: the number after the highest one given.
    struct Drawn {
        const char* type;
        qint32 counter;
        qint32 next;
    } drawn[] = {
        {"PRO", 319, 321}, {"INV", 56, 58},                  // the next number held
        {"CRN", -1, 13},   {"CRN", 0, 13},  {"CRN", 11, 13}, // below 1, held in the ledger, held by a credit note
        {"CRN", 12, 13},   {"INV", 999, 1000},              // the counter as it goes
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(std::string(d.type) + " " + std::to_string(d.counter));
        const QString type = QString::fromLatin1(d.type);
        setCounter(type, d.counter);
        ScriptedUi ui;
        EXPECT_EQ(type == QLatin1String("CRN") ? nextTransactionNumber(*db, type) : getDocumentNumber(*db, type),
                  d.next);
        EXPECT_EQ(storedCounter(type), QString::number(d.next));
    }

    // Taken on another PC while the question was open: looked at again under the lock.
    setCounter(QStringLiteral("PRO"), 0);
    auto pc2 = Database::open(db->path(), {});
    ScriptedUi ui;
    ui.expectInput(prompt, QStringLiteral("500"), [&] {
        pc2->execute(QStringLiteral("insert into account (invoiceto, proformano) values (2, 500)"));
    });
    ui.expectMessage(QStringLiteral("Pro forma 500 has already been given"));
    ui.expectInput(prompt, QStringLiteral("501"));
    EXPECT_EQ(getDocumentNumber(*db, QStringLiteral("PRO")), 501);
}

TEST_F(Numbering, ARolledBackInvoiceLeavesNoNumberNoRowAndNoJournal)
{
    ledger(3, 10, QStringLiteral("INV"), 57);
    db->execute(QStringLiteral("delete from dblog"));
    Invoice invoice;
    invoice.BBClientID = 3;
    invoice.CreateDate = Clock::now();
    InvoiceItem item;
    item.itemType = QStringLiteral("X");
    item.Qty = 1;
    item.Price = 20;
    invoice.addItem(item);

    EXPECT_THROW(getDocumentNumber(*db, QStringLiteral("INV"),
                                   [&](qint32 n) {
                                       invoice.InvoiceNo = n;
                                       invoice.update(*db, false, {});
                                       invoice.addClientTran(*db);
                                       throw DbError(QStringLiteral("the account could not be closed"));
                                   }),
                 DbError);
    EXPECT_EQ(counter(QStringLiteral("INV")), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("invoice")), 0);
    EXPECT_EQ(count(QStringLiteral("invoiceitem")), 0);
    EXPECT_EQ(count(QStringLiteral("clienttran")), 1);
    EXPECT_TRUE(journal().isEmpty());

    // The number comes back to the next invoice.
    Invoice next = invoice;
    const qint32 n = getDocumentNumber(*db, QStringLiteral("INV"), [&](qint32 number) {
        next.InvoiceNo = number;
        next.update(*db, false, {});
        next.addClientTran(*db);
    });
    EXPECT_EQ(n, 58);

    // Drawn inside a caller's own transaction that is then rolled back: given back too.
    {
        ImmediateTransaction outer(*db);
        EXPECT_EQ(nextTransactionNumber(*db, QStringLiteral("INV")), 59);
    }
    EXPECT_EQ(counter(QStringLiteral("INV")), 58);
    Invoice read;
    ASSERT_TRUE(read.fetch(*db, 58));
    EXPECT_EQ(read.getItemCount(), 1);
}

TEST_F(Numbering, ACreditNoteIsJournaledOnce)
{
    CreditNote note;
    note.CreditNoteNo = nextTransactionNumber(*db, QStringLiteral("CRN"));
    note.CreateDate = Clock::now();
    note.CreateUser = QStringLiteral("desk");
    note.InvoiceNo = 1000;
    note.update(*db);
    EXPECT_EQ(journal(), QStringList({QStringLiteral("U creditnote %1").arg(note.BBCreditNoteID)}));
    CreditNote read;
    ASSERT_TRUE(read.fetch(*db, note.CreditNoteNo));
    EXPECT_EQ(read, note);
    EXPECT_FALSE(read.fetch(*db, 77));
}

// Two PCs on one file: a second connection cannot draw while the first holds
// its number, and gets the next one once the first has written its document.
TEST_F(Numbering, ASecondPcWaitsForTheFirstAndGetsTheNextNumber)
{
    ledger(3, 10, QStringLiteral("INV"), 57);
    auto other = Database::open(db->path(), {});
    std::atomic<bool> drawn{false};
    qint32 otherNumber = 0;
    {
        ImmediateTransaction t(*db);
        EXPECT_EQ(nextTransactionNumber(*db, QStringLiteral("INV")), 58);
        std::thread pc2([&] {
            otherNumber = nextTransactionNumber(*other, QStringLiteral("INV"));
            drawn = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(drawn) << "the second PC read the counter while the first held it";
        Invoice invoice;
        invoice.InvoiceNo = 58;
        invoice.update(*db);
        t.commit();
        pc2.join();
    }
    EXPECT_EQ(otherNumber, 59);

    // Both drawing documents at full speed: every number once, none skipped.
    QList<qint32> numbers[2];
    Database* connections[2] = {db.get(), other.get()};
    std::thread pcs[2];
    for (int pc = 0; pc < 2; ++pc)
        pcs[pc] = std::thread([&, pc] {
            for (int i = 0; i < 40; ++i)
                numbers[pc] << getDocumentNumber(*connections[pc], QStringLiteral("INV"), [&](qint32 n) {
                    Invoice invoice;
                    invoice.InvoiceNo = n;
                    invoice.update(*connections[pc]);
                });
        });
    for (std::thread& pc : pcs)
        pc.join();
    QList<qint32> all = numbers[0] + numbers[1];
    std::sort(all.begin(), all.end());
    QList<qint32> expected;
    for (qint32 n = 60; n < 140; ++n)
        expected << n;
    EXPECT_EQ(all, expected);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(distinct invoiceno) from invoice")).toInt(), 81);
}

} // namespace
