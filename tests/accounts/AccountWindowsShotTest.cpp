// Pictures of the extras, account list and ledger list windows for a person
// to look at; runs only when DESKVEL_SHOTS names a folder.
#include "DeskFixture.h"
#include "support/Screenshots.h"

#include "accounts/AccountsWindows.h"
#include "accounts/ExtraForm.h"
#include "accounts/Extras.h"
#include "app/MlStringModule.h"

#include <QApplication>
#include <QTableWidget>

namespace {

using AccountWindowsShotTest = DeskTest;

TEST_F(AccountWindowsShotTest, ExtrasAndLists)
{
    SKIP_WITHOUT_SHOTS();
    db().execute(QStringLiteral("insert into room (bbroomid, roomname, orderby) values (1, 'Sea View 12', 1)"));
    const qint32 ana = addClient(QStringLiteral("Núñez García"), QStringLiteral("Ángela"), QStringLiteral("Viajes Ñandú"));
    const qint32 bob = addClient(QStringLiteral("Smith"), QStringLiteral("Robert"));
    const qint32 account = addAccount(ana, QStringLiteral("O"), QStringLiteral("Boda junio"));
    const qint32 booking = addBooking(ana, account, QDate(2024, 1, 10));
    const qint32 room = addGuest(booking, ana);
    const qint32 dinner = addStock(QStringLiteral("Dinner for two"), 45);
    const qint32 wine = addStock(QStringLiteral("Bottle of Rioja"), 22.5);
    addExtra(room, account, dinner, 2, 45, QDate(2024, 1, 10));
    addExtra(room, account, wine, 1, 22.5, QDate(2024, 1, 11));
    addExtra(room, account, dinner, 1.5, 12, QDate(2024, 1, 11));
    const qint32 closed = addAccount(bob, QStringLiteral("C"), QStringLiteral("Conference"));
    addBooking(bob, closed, QDate(2024, 1, 3));
    addBooking(bob, addAccount(bob), QDate(2024, 1, 14));
    addTran(ana, QDate(2023, 12, 12), QStringLiteral("INV"), 1001, 212.5, QStringLiteral("Boda junio"));
    addTran(ana, QDate(2023, 12, 13), QStringLiteral("PMT"), 7, -100, QStringLiteral("Card 4411"));
    addTran(bob, QDate(2023, 12, 20), QStringLiteral("CRN"), 3, -40, QStringLiteral("Late check-out"));
    addTran(bob, QDate(2023, 12, 28), QStringLiteral("JNL"), 2, 15);

    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        const QString lang = QLatin1String(suffix);
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgExtras"), [&](QDialog& d) {
            child<QTableWidget>(d, "gdExtras")->selectRow(1);
            Screenshots::save(d, QStringLiteral("dlgExtras_") + lang);
            return int(QDialog::Accepted);
        });
        showExtras(main, room);
        ui.expectModal(QStringLiteral("dlgExtra"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgExtra_") + lang);
            return int(QDialog::Rejected);
        });
        ExtraForm().initialise(main, room, db().scalar(QStringLiteral("select min(bbextraid) from extra")).toInt());
        ui.expectModal(QStringLiteral("dlgAccountSearch"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgAccountSearch_") + lang);
            child<QComboBox>(d, "cboStatus")->setCurrentIndex(0);
            type(d, "txtSurname", QString());
            click(d, "cmdSearch");
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgAccountsList"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgAccountsList_") + lang);
            return int(QDialog::Rejected);
        });
        showAccountSearch(main);
        ui.expectModal(QStringLiteral("dlgClientTranSearch"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgClientTranSearch_") + lang);
            click(d, "cmdSearch");
            return int(QDialog::Rejected);
        });
        ui.expectModal(QStringLiteral("dlgClientTranList"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgClientTranList_") + lang);
            return int(QDialog::Rejected);
        });
        showTransactionSearch(main);
    }
    changeLanguage(1033, QString());
}

} // namespace
