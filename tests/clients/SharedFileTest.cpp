#include "ClientFixture.h"

#include "clients/ClientRetire.h"
#include "clients/ViewClient.h"
#include "clients/dlgClient.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");

// Two front-desk PCs on one file; Ann Lee, with her phone, e-mail, one extra
// field and a booking, is open in this PC's client editor. Bob Ray is the
// client her bookings go to when she is retired.
class SharedClient : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        bob = addPerson(QStringLiteral("Bob"), QStringLiteral("Ray"));
        addAnn();
    }
    void addAnn()
    {
        db().execute(QStringLiteral("delete from guest"));
        db().execute(QStringLiteral("delete from booking"));
        db().execute(QStringLiteral("delete from client where bbclientid = ?"), {ann});
        db().execute(QStringLiteral("delete from clientextra"));
        ann = addClient({.first = QStringLiteral("Ann"), .surname = QStringLiteral("Lee"),
                         .phone = QStringLiteral("021 555 0101"), .email = QStringLiteral("ann@lee.example")});
        addExtra(ann, QStringLiteral("N"), QStringLiteral("Spanish"));
        addGuest(addBooking(ann, QDate(2024, 3, 4), 2), 1, ann);
    }
    // Opens the editor on Ann, types a note, lets the other PC act and
    // presses OK; the box expected, if any. True when the editor saved.
    bool saveAfter(const std::function<void()>& otherActs, const QString& message = {},
                   const std::function<void(QDialog&)>& opened = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            if (opened)
                opened(d);
            auto* notes = namedChild<QPlainTextEdit>(d, "txtNotes");
            notes->setPlainText(QStringLiteral("VIP"));
            otherActs();
            ScriptedUi inner;
            if (!message.isEmpty())
                inner.expectMessage(message);
            namedChild<QPushButton>(d, "cmdOK")->click();
            EXPECT_TRUE(inner.done());
            if (!message.isEmpty()) {
                EXPECT_TRUE(d.isVisible()) << "the window stays open";
                EXPECT_EQ(notes->toPlainText(), QStringLiteral("VIP")) << "with what was typed";
                d.reject();
            }
            return d.result();
        });
        ViewClient editor;
        editor.initialise(main, ann);
        EXPECT_TRUE(ui.done());
        return editor.ChangesMade;
    }
    // The other PC's statements, with $ANN and $BOB standing for the clients' keys.
    QStringList withKeys(const QStringList& statements) const
    {
        QStringList sql;
        for (QString s : statements)
            sql << s.replace(QLatin1String("$ANN"), QString::number(ann))
                       .replace(QLatin1String("$BOB"), QString::number(bob));
        return sql;
    }

    qint32 ann = 0;
    qint32 bob = 0;
};

// The client editor saves while the other PC changes the file: a change to
// what it writes back, to a field it listed, or to whether Ann is still a
// client refuses the save (the file as the other PC left it, the typing
// kept); anything else is stored, the other PC's change with it.
TEST_F(SharedClient, TheEditorRefusesExactlyWhatItWouldOverwrite)
{
    struct Change {
        const char* name;
        QStringList otherPc; // statements, or empty for Ann retired
        bool stored;
        const char* kept = nullptr; // stored: a count that is 1 afterwards
    };
    const std::vector<Change> changes = {
        {"unrelated: another client's phone",
         {"update client set phoneno = '1' where bbclientid = $BOB"},
         true,
         "select count(*) from client where bbclientid = $BOB and phoneno = '1'"},
        {"unrelated: a payment on her account",
         {"insert into account (invoiceto, status) values ($ANN, 'O')",
          "insert into payment (bbaccountid, amount) select max(bbaccountid), 50 from account"},
         true,
         "select count(*) from payment where amount = 50"},
        {"unrelated: another extra field added to her",
         {"insert into clientextra (bbclientid, fieldtype, fieldvalue) values ($ANN, 'N', 'French')"},
         true,
         "select count(*) from clientextra where bbclientid = $ANN and fieldvalue = 'French'"},
        {"shown: phone and e-mail", {"update client set phoneno = '021 555 0199', email = 'ann@new.example'"}, false},
        {"shown: name", {"update client set surname = 'Lee-Smith' where bbclientid = $ANN"}, false},
        {"written: rate sheet", {"update client set bbratesheetid = 3 where bbclientid = $ANN"}, false},
        {"shown: an extra field changed", {"update clientextra set fieldvalue = 'English'"}, false},
        {"shown: an extra field deleted", {"delete from clientextra"}, false},
        {"shown: an extra field moved to another client", {"update clientextra set bbclientid = $BOB"}, false},
        {"retired: her bookings handed to Bob", {}, false},
        {"gone: the client deleted", {"delete from client where bbclientid = $ANN"}, false},
        {"stamped: online keys on her and her field",
         {"update client set clientid = 77 where bbclientid = $ANN", "update clientextra set clientextraid = 78"},
         true,
         "select count(*) from client join clientextra using (bbclientid) where clientid = 77 and clientextraid = 78 "
         "and fieldvalue = 'Spanish' and phoneno = '021 555 0101'"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        addAnn();
        OtherPc other(db());
        const auto otherActs = [&] {
            if (c.otherPc.isEmpty())
                retireClient(other.db(), QStringLiteral("zoe"), ann, bob);
            other.act(withKeys(c.otherPc));
        };
        EXPECT_EQ(saveAfter(otherActs, c.stored ? QString() : changedElsewhere), c.stored);
        ASSERT_FALSE(other.before().empty()) << "the other PC never acted";
        if (!c.stored) {
            EXPECT_EQ(fileContents(db()), other.before());
            continue;
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from client where bbclientid = ? and notes = 'VIP'"), {ann}),
                  1);
        EXPECT_EQ(count(withKeys({QLatin1String(c.kept)}).first()), 1);
    }
}

// Refused, the editor is closed and opened again: it shows Ann as the other
// PC left her, and the save made there is stored.
TEST_F(SharedClient, ReopenedAfterARefusalTheEditorSavesTheClientAsItIsNow)
{
    OtherPc other(db());
    EXPECT_FALSE(saveAfter(
        [&] {
            retireClient(other.db(), QStringLiteral("zoe"), ann, bob);
            other.act({QStringLiteral("update clientextra set clientextraid = 78")});
        },
        changedElsewhere));
    EXPECT_TRUE(saveAfter([] {}, {},
                          [](QDialog& d) {
                              EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" - Retired")));
                              EXPECT_EQ(namedChild<QTableWidget>(d, "gdExtra")->item(0, dlgClient::ExtraValue)->text(),
                                        QStringLiteral("Spanish"));
                              namedChild<QLineEdit>(d, "txtPhone")->setText(QStringLiteral("021 555 0102"));
                          }));
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from client where bbclientid = ? and active = 'N' and notes = 'VIP' "
                             "and phoneno = '021 555 0102'"),
              {ann}),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from booking where madeby = ?"), {bob}), 1);
}

} // namespace
