// Pictures of the account windows for a person to look at; runs only when
// DESKVEL_SHOTS names a folder.
#include "EditorFixture.h"
#include "support/Screenshots.h"

#include "accounts/ClientStatement.h"
#include "accounts/PaymentForm.h"
#include "accounts/Payments.h"

#include <QApplication>

namespace
{

using AccountScreenshots = EditorTest;

TEST_F(AccountScreenshots, AccountWindows)
{
    SKIP_WITHOUT_SHOTS();
    db().execute(
        QStringLiteral("insert into room (bbroomid, bbrtid, roomname, orderby) values(1, 1, 'Suite Jardín', 1)"));
    const qint32 ana = addClient(QStringLiteral("Núñez García"), QStringLiteral("Viajes Ñandú"));
    const qint32 acct = addAccount(ana, QStringLiteral("O"), 0, 41);
    const qint32 b = addBooking(acct, ana, 14, 17);
    const qint32 g = addGuest(b, 1, ana);
    for (int d = 14; d < 17; ++d)
        addNight(b, 1, d, 95);
    const qint32 b2 = addBooking(acct, ana, 20, 21);
    addGuest(b2, 1, ana);
    addNight(b2, 1, 20, 110);
    addExtra(g, acct, addStock(QStringLiteral("Cena degustación")), 15, 2, 35);
    addExtra(g, acct, addStock(QStringLiteral("Parking")), 16, 1.5, 12);
    const qint32 p = addPayment(acct, 10, 150, QStringLiteral("2"), QStringLiteral("VISA 4411"));
    addPayment(acct, 14, 100, QStringLiteral("1"), QStringLiteral("Recepción"));
    Account a = fetched(acct);
    a.Reference = QStringLiteral("Boda junio");
    a.update(db());

    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        const QString lang = QLatin1String(suffix);
        withEditor(acct, [&](AccountForm&, QDialog& w) { Screenshots::save(w, QStringLiteral("dlgAccount_") + lang); });
        ui.expectModal(QStringLiteral("dlgPayments"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgPayments_") + lang);
            return int(QDialog::Rejected);
        });
        Payments list;
        list.initialise(main, fetched(acct));
        ui.expectModal(QStringLiteral("dlgPayment"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgPayment_") + lang);
            return int(QDialog::Rejected);
        });
        PaymentForm form;
        form.initialise(main, fetched(acct), p);
        ui.expectModal(QStringLiteral("dlgPayment"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgPayment_new_") + lang);
            return int(QDialog::Rejected);
        });
        PaymentForm fresh;
        fresh.initialise(main, fetched(acct), 0);
    }
    changeLanguage(1033, QString());

    // The statement workbook, for a look in a spreadsheet program.
    addTran(ana, 14, QStringLiteral("PMT"), p, -150, QStringLiteral("VISA 4411"));
    addTran(ana, 12, QStringLiteral("JNL"), 0, 35.5, QStringLiteral("Late checkout"));
    ClientStatement statement;
    statement.folder = Screenshots::folder();
    statement.initialise(db(), ana);
}

// An account whose payment another program damaged: its payments total and
// balance are empty, and the payment opens without its amount, Save off.
TEST_F(AccountScreenshots, AccountWindowsOverADamagedPayment)
{
    SKIP_WITHOUT_SHOTS();
    const qint32 ana = addClient(QStringLiteral("Núñez García"));
    const qint32 acct = addAccount(ana);
    const qint32 b = addBooking(acct, ana, 14, 16);
    addGuest(b, 1, ana);
    addNight(b, 1, 14, 95);
    addNight(b, 1, 15, 95);
    addPayment(acct, 10, 100, QStringLiteral("1"), QStringLiteral("Recepción"));
    const qint32 p = addPayment(acct, 12, 150, QStringLiteral("2"), QStringLiteral("VISA 4411"));
    db().execute(QStringLiteral("update payment set amount = '' where bbpaymentid = ?"), {p});
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        const QString lang = QLatin1String(suffix);
        ui.expectMessage(QStringLiteral("VISA 4411"));
        withEditor(acct, [&](AccountForm&, QDialog& w) {
            Screenshots::save(w, QStringLiteral("dlgAccount_damaged_") + lang);
        });
        ui.expectMessage(id == 1033 ? QStringLiteral("\n\nAmount") : QStringLiteral("\n\nImporte"));
        ui.expectModal(QStringLiteral("dlgPayment"), [&](QDialog& d) {
            Screenshots::save(d, QStringLiteral("dlgPayment_damaged_") + lang);
            return int(QDialog::Rejected);
        });
        PaymentForm form;
        form.initialise(main, fetched(acct), p);
    }
    changeLanguage(1033, QString());
}

} // namespace
