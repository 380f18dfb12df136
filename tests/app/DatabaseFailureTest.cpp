/*
 * Drives five kinds of database-file failure against a fresh database in each of two languages,
 * catches the DbError each one throws, and checks how reportError and errorText word it. Each
 * case's lambda gets the database under test and a second connection opened on the same file, so
 * the lock case has an outside holder. reportError runs under a ScriptedUi that records the
 * message it shows, and the checks compare that message's start, middle, end and title with the
 * cause, the undone-action sentence and the engine detail. Language 1033 is put back at the end.
 */
#include "app/DeskApplication.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "platform/Database.h"
#include "platform/DbError.h"
#include "support/ScriptedUi.h"
#include "support/TestFolder.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// A failure of the database file reaches the person as one sentence naming
// its cause in the chosen language, then what was not done, then the
// engine's words and the statement as the technical detail, never the
// statement alone.
TEST(DatabaseFailure, TheOneErrorHandlerNamesTheCauseInTheChosenLanguage)
{
    // Each case pairs a way to make one statement fail with the opening of the cause expected in
    // each language; for the link case only the start of the sentence is fixed, and the journal
    // path is checked separately further down.
    struct Case {
        const char* name;
        // Receives the connection that must fail and a second connection on the same file; only
        // the lock case uses the second.
        std::function<void(Database&, Database& otherPc)> fail;
        const char* english;
        const char* spanish;
    } const cases[] = {
        {"disk full",
         [](Database& db, Database&) {
             // Caps the file at the pages it already has, so the 100000-character insert that
             // follows needs a page the cap forbids and fails as a full disk would.
             db.execute(QStringLiteral("PRAGMA max_page_count = ") +
                        db.scalar(QStringLiteral("PRAGMA page_count")).toString());
             db.execute(QStringLiteral("insert into dblog (TableName) values (?)"),
                        {QString(100000, QLatin1Char('x'))});
         },
         "The disk that holds the database is full.", "El disco que contiene la base de datos está lleno."},
        {"read-only",
         [](Database& db, Database&) {
             // query_only makes this connection refuse writes, so the insert fails as it would on
             // a read-only file.
             db.execute(QStringLiteral("PRAGMA query_only = 1"));
             db.execute(QStringLiteral("insert into dblog (TableName) values ('booking')"));
         },
         "The database file is read-only, or this user may not write to it.",
         "El archivo de la base de datos es de solo lectura, o este usuario no puede escribir en él."},
        {"removed while open",
         [](Database& db, Database&) {
             // Deletes the file under the open connection; the test requires the insert after it
             // to fail.
             ASSERT_TRUE(QFile::remove(db.path()));
             db.execute(QStringLiteral("insert into dblog (TableName) values ('booking')"));
         },
         "The database file was moved or removed while the program had it open.",
         "El archivo de la base de datos se movió o se eliminó mientras el programa lo tenía abierto."},
        {"another PC holds it",
         [](Database& db, Database& otherPc) {
             // The second connection takes the write lock and keeps it, so with a 50 ms busy
             // timeout the first connection's insert gives up as busy instead of waiting on.
             otherPc.execute(QStringLiteral("BEGIN IMMEDIATE"));
             db.execute(QStringLiteral("PRAGMA busy_timeout = 50"));
             db.execute(QStringLiteral("insert into dblog (TableName) values ('booking')"));
         },
         "Another PC has held the database locked for too long; try again in a moment.",
         "Otro PC ha tenido bloqueada la base de datos demasiado tiempo; vuelva a intentarlo en un momento."},
        {"a link in place of its journal",
         [](Database& db, Database&) {
             // An empty file, and a link to it placed at the database's journal name, put a link
             // where the engine writes its working file during the insert.
             QFile theirs(db.path() + QStringLiteral(".theirs"));
             ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
             theirs.close();
             ASSERT_TRUE(QFile::link(theirs.fileName(), db.path() + QStringLiteral("-journal")));
             db.execute(QStringLiteral("insert into dblog (TableName) values ('booking')"));
         },
         "A link stands beside the database where its working file ",
         "Junto a la base de datos hay un enlace donde debe estar su archivo de trabajo "},
    };
    // Each case runs in both languages, each time in a new folder with a new database, so a cap, a
    // removed file or a held lock never reaches the next run.
    for (const Case& c : cases) {
        for (const int language : {1033, 3082}) {
            SCOPED_TRACE(std::string(c.name) + (language == 1033 ? ", English" : ", Spanish"));
            TestFolder folder;
            auto db = folder.createDatabase();
            auto otherPc = Database::open(db->path(), {});
            // The language is switched before the failure, so both the cause and the labels come
            // out in it.
            changeLanguage(language, QString());
            std::optional<DbError> caught;
            try {
                c.fail(*db, *otherPc);
            } catch (const DbError& e) {
                caught = e;
            }
            // If the statement did not throw, this assertion ends the whole test here.
            ASSERT_TRUE(caught) << "the statement did not fail";
            // Releases the lock the busy case leaves open on the second connection before the
            // folder is torn down at the end of the iteration.
            if (otherPc->inTransaction())
                otherPc->execute(QStringLiteral("ROLLBACK"));
            const QString cause = QString::fromUtf8(language == 1033 ? c.english : c.spanish);
            {
                ScriptedUi ui;
                ui.expectMessage(cause);
                // reportError must show exactly one message, and that message carries the cause,
                // the undone-action sentence and the detail together.
                reportError(*caught);
                ASSERT_EQ(ui.messages().size(), 1u);
                const QString text = ui.messages()[0].text;
                EXPECT_TRUE(text.startsWith(cause)) << text.toStdString();
                EXPECT_TRUE(text.contains(language == 1033
                                              ? QStringLiteral("The action was stopped, and whatever it had begun "
                                                               "to change was undone.")
                                              : QStringLiteral("La acción se detuvo, y se deshizo todo lo que había "
                                                               "empezado a cambiar.")));
                // The engine's words and the statement come last, for support.
                const QString detail =
                    (language == 1033 ? QStringLiteral("Technical detail: ") : QStringLiteral("Detalle técnico: ")) +
                    caught->message();
                // The message ends with the localized detail label followed by the DbError's whole
                // message.
                EXPECT_TRUE(text.endsWith(detail)) << text.toStdString();
                // The DbError's message holds the statement that failed, so the detail shows what
                // was run.
                EXPECT_TRUE(caught->message().contains(QStringLiteral("insert into dblog")));
                EXPECT_EQ(ui.messages()[0].title, language == 1033 ? QStringLiteral("Database error")
                                                                   : QStringLiteral("Error de la base de datos"));
            }
            // Only the link cause must also name the journal path in its text.
            if (caught->cause() == DbError::Cause::SideFileLink) {
                EXPECT_TRUE(errorText(*caught).contains(db->path() + QStringLiteral("-journal")));
            }
            // A window that puts its own words first reads the same cause and detail.
            EXPECT_TRUE(errorText(*caught).startsWith(cause));
            EXPECT_TRUE(errorText(*caught).endsWith(caught->message()));
        }
    }
    // changeLanguage is global, so English is restored for later tests.
    changeLanguage(1033, QString());
}

} // namespace
