// Pictures of the client windows for a person to look at; runs only when
// DESKVEL_SHOTS names a folder.
#include "ClientFixture.h"
#include "support/Screenshots.h"

#include "app/MlStringModule.h"
#include "clients/ClientDelete.h"
#include "clients/ClientHistory.h"
#include "clients/ClientSearch.h"
#include "clients/ViewClient.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

using ScreenshotTest = ClientTest;

TEST_F(ScreenshotTest, ClientWindows)
{
    // When this stops the test, none of the rows below are written and no pictures are saved.
    SKIP_WITHOUT_SHOTS();
    // Gives Ángela's rateSheet = 2 a ratesheet row to point at, with the code CORP.
    db().execute(QStringLiteral("insert into ratesheet (bbratesheetid, ratecode) values (2, 'CORP')"));
    // The first client fills nearly every field with accented text, and her key is reused for the
    // extras, account, booking and transactions below.
    const qint32 ana = addClient({.first = QStringLiteral("Ángela"), .surname = QStringLiteral("Núñez García"),
                                  .company = QStringLiteral("Viajes Ñandú"), .phone = QStringLiteral("+34 600 123 456"),
                                  .email = QStringLiteral("angela@nandu.es"), .add1 = QStringLiteral("Calle Mayor 12"),
                                  .add2 = QStringLiteral("28013 Madrid"), .vat = QStringLiteral("ES B12345678"),
                                  .rateSheet = 2});
    // A second surname starting with N gives the search grid a second row to select.
    addClient({.first = QStringLiteral("Andrés"), .surname = QStringLiteral("Navarro"),
               .phone = QStringLiteral("+34 611 222 333")});
    // A company-only client of type "C", with no first name or surname.
    addClient({.type = QStringLiteral("C"), .company = QStringLiteral("Anchor Travel Ltd"),
               .phone = QStringLiteral("020 7946 0000"), .email = QStringLiteral("desk@anchor.co.uk")});
    // Three extra fields of different types give the editor's extra tab rows to show.
    addExtra(ana, QStringLiteral("P"), QStringLiteral("91 555 12 12"));
    addExtra(ana, QStringLiteral("I"), QStringLiteral("X1234567L"));
    addExtra(ana, QStringLiteral("N"), QStringLiteral("Española"));
    // The account, a two-night booking at 95 a night and an invoice of 190 against a payment of
    // -100 give the accounts and transactions tabs content.
    const qint32 account = addAccount(ana, QStringLiteral("O"), QStringLiteral("Boda junio"));
    const qint32 booking = addBooking(ana, QDate(2024, 6, 14), 2, account);
    addGuest(booking, 1, ana);
    addNight(booking, 1, QDate(2024, 6, 14), 95);
    addNight(booking, 1, QDate(2024, 6, 15), 95);
    addTran(ana, QDate(2024, 6, 16), QStringLiteral("INV"), 1001, 190, QStringLiteral("Boda junio"));
    addTran(ana, QDate(2024, 6, 16), QStringLiteral("PMT"), 7, -100, QStringLiteral("Card"));

    // Each pass switches the interface to one numeric language id and tags every saved file with
    // the paired suffix, so one run yields an "en" set and an "es" set of the same pictures.
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        const QString lang = QLatin1String(suffix);
        ScriptedUi ui;
        // The handler is queued before initialise opens the dialog; it acts while the dialog is
        // modal and then closes it by returning Rejected.
        ui.expectModal(QStringLiteral("dlgClientSearch"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("n"));
            // Row 1 is the second match for "n", so the picture shows a highlighted row.
            namedChild<QTableWidget>(d, "gdClient")->selectRow(1);
            Screenshots::save(d, QStringLiteral("client-search-") + lang);
            return int(QDialog::Rejected);
        });
        ClientSearch search;
        search.initialise(main);

        // Two handlers are queued in order: the editor's, and then the company lookup, which opens
        // from inside the editor's handler when cmdCompanyLk is clicked.
        ui.expectModal(QStringLiteral("dlgClient"), [&](QDialog& d) {
            auto* tabs = namedChild<QTabWidget>(d, "tbClient");
            Screenshots::save(d, QStringLiteral("client-editor-") + lang);
            // Tabs 1 to 4 are shown in turn, and one picture is saved per tab.
            tabs->setCurrentIndex(1);
            Screenshots::save(d, QStringLiteral("client-editor-extra-") + lang);
            tabs->setCurrentIndex(2);
            Screenshots::save(d, QStringLiteral("client-editor-additional-") + lang);
            tabs->setCurrentIndex(3);
            Screenshots::save(d, QStringLiteral("client-editor-accounts-") + lang);
            tabs->setCurrentIndex(4);
            Screenshots::save(d, QStringLiteral("client-editor-transactions-") + lang);
            namedChild<QToolButton>(d, "cmdCompanyLk")->click();
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgCompanylk"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("company-lookup-") + lang);
            return int(QDialog::Rejected);
        });
        ViewClient view;
        view.initialise(main, ana);

        ui.expectModal(QStringLiteral("dlgClientHistory"), [&](QDialog& d) {
            namedChild<QLineEdit>(d, "txtSurname")->setText(QStringLiteral("nú"));
            auto* clients = namedChild<QTableWidget>(d, "gdClient");
            clients->selectRow(0);
            // selectRow alone does not emit cellClicked, so the signal is sent by hand to make the
            // window act on the chosen client.
            emit clients->cellClicked(0, 1);
            Screenshots::save(d, QStringLiteral("client-history-") + lang);
            return int(QDialog::Rejected);
        });
        ClientHistory history;
        history.initialise(main);

        ui.expectModal(QStringLiteral("dlgClientDelete"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("client-retire-") + lang);
            return int(QDialog::Rejected);
        });
        ClientDelete retire;
        retire.initialise(main);
    }
    // Leaves the interface in the first language of the loop for whatever runs next.
    changeLanguage(1033, QString());
}

} // namespace
