#include "ClientFixture.h"

#include "clients/ViewClient.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/SharedFile.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString changedElsewhere = QStringLiteral("was changed or removed on another PC");

// Two front-desk PCs on one file; Ann Lee, with her phone, e-mail and one
// extra field, is open in this PC's client editor.
class SharedClient : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        addAnn();
    }
    void addAnn()
    {
        db().execute(QStringLiteral("delete from client where bbclientid = ?"), {ann});
        db().execute(QStringLiteral("delete from clientextra where bbclientid = ?"), {ann});
        ann = addClient({.first = QStringLiteral("Ann"), .surname = QStringLiteral("Lee"),
                         .phone = QStringLiteral("021 555 0101"), .email = QStringLiteral("ann@lee.example")});
        addExtra(ann, QStringLiteral("N"), QStringLiteral("Spanish"));
    }
    // Types a note in the editor, lets the other PC act and presses OK; the
    // box expected, if any. True when the editor saved.
    bool saveAfter(const std::function<void()>& otherActs, const QString& message = {})
    {
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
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

    qint32 ann = 0;
};

// The other PC changed what the editor writes back while it was open: the
// save is refused and writes nothing.
TEST_F(SharedClient, AStaleWindowIsRefusedAndWritesNothing)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"phone and e-mail", "update client set phoneno = '021 555 0199', email = 'ann@new.example'"},
        {"name", "update client set surname = 'Lee-Smith'"},
        {"rate sheet", "update client set bbratesheetid = 3"},
        {"an extra field changed", "update clientextra set fieldvalue = 'English'"},
        {"an extra field added", "insert into clientextra (bbclientid, fieldtype, fieldvalue) "
                                 "select bbclientid, 'N', 'French' from clientextra"},
        {"the client deleted", "delete from client where firstname = 'Ann'"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        OtherPc other(db());
        EXPECT_FALSE(saveAfter([&] { other.act({QLatin1String(sql)}); }, changedElsewhere));
        ASSERT_FALSE(other.before().empty()) << "the other PC never acted";
        EXPECT_EQ(fileContents(db()), other.before());
        addAnn();
    }
}

// What the editor does not write back (retired, the online key) may change
// elsewhere: the save is stored and leaves that change as it is.
TEST_F(SharedClient, ASaveWithNoChangeElsewhereIsStored)
{
    OtherPc other(db());
    EXPECT_TRUE(saveAfter([&] { other.act({QStringLiteral("update client set active = 'N', clientid = 77")}); }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from client where notes = 'VIP' and active = 'N' and clientid = 77 "
                                   "and phoneno = '021 555 0101'")),
              1);
}

} // namespace
