/*
 * Reads and writes rows of the preference table, each keyed by a code, and runs the preferences
 * dialog. initialise fills the guest list, takes a RowAsRead snapshot of the two shown rows, then
 * loads the stored values into the controls. OK runs savePreferences inside storeOrRefuse, which
 * calls require on each snapshot before rewriting, all in one transaction; a refusal leaves the
 * window open.
 */
#include "app/Preferences.h"

#include "app/AppContext.h"
#include "app/MlStringModule.h"
#include "app/Refusal.h"
#include "app/RowAsRead.h"
#include "app/dlgPreferences.h"
#include "fields/qvLib.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/PasswordHash.h"
#include "platform/Transaction.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void deletePreference(Database& db, const QString& code)
{
    db.execute(QStringLiteral("delete from preference where prefcode = ?"), {code});
}

void insertPreference(Database& db, const QString& code, const QString& value)
{
    db.execute(QStringLiteral("insert into preference (prefcode, prefvalue) values (?, ?)"), {code, value});
}

// The two preferences the window shows and writes back, as stored when it opened.
QList<RowAsRead> readShownPreferences(Database& db)
{
    QList<RowAsRead> shown;
    // Taken before readPreferences fills the dialog, so the snapshot is what the window started
    // from.
    for (const QString& code : {PrefCode::DefaultGuests, PrefCode::PrintPayRef})
        shown << RowAsRead::read(db, QStringLiteral("preference"), QStringLiteral("prefcode"), code,
                                 {QStringLiteral("prefvalue")});
    return shown;
}

} // namespace

QString readPreference(Database& db, const QString& code)
{
    Recordset rs = db.query(QStringLiteral("select prefvalue from preference where prefcode = ?"), {code});
    if (rs.eof())
        return {};
    // No row and an empty value both give an empty string.
    if (fieldText(rs, QStringLiteral("prefvalue")).isEmpty())
        return {};
    return rs.getText(QStringLiteral("prefvalue"));
}

void writePreference(Database& db, const QString& code, const QString& value)
{
    // The delete and the insert are committed together, so a committed code ends with exactly one
    // row.
    ImmediateTransaction t(db);
    deletePreference(db, code);
    insertPreference(db, code, value);
    t.commit();
}

void Preferences::readPreferences(Database& db, dlgPreferences& dialog)
{
    for (Recordset rs = db.query(QStringLiteral("select prefcode, prefvalue from preference")); !rs.eof();
         rs.moveNext()) {
        const QString code = fieldText(rs, QStringLiteral("prefcode"));
        const QString value = fieldText(rs, QStringLiteral("prefvalue"));
        if (code == PrefCode::DefaultGuests) {
            // Stored values are 1-based: "2" selects index 1 (2 Guests). A non-numeric value gives
            // toInt 0 and index -1, so it leaves the default, as does any out-of-range value.
            const int index = value.toInt() - 1;
            if (index >= 0 && index < dialog.cboDefaultGuests->count())
                dialog.cboDefaultGuests->setCurrentIndex(index);
        } else if (code == PrefCode::PrintPayRef) {
            // Only the exact text "1" ticks the box.
            dialog.ckPrintPayRef->setChecked(value == QLatin1String("1"));
        }
    }
}

void Preferences::savePreferences(AppContext& main, dlgPreferences& dialog, const QList<RowAsRead>& shown)
{
    Database& db = main.DB();
    // Refused, the window stays open with what was chosen.
    const bool saved = storeOrRefuse(main, [&] {
        ImmediateTransaction t(db);
        for (const RowAsRead& preference : shown)
            preference.require(db);
        // Index plus one: the second entry is stored as "2".
        writePreference(db, PrefCode::DefaultGuests, QString::number(dialog.cboDefaultGuests->currentIndex() + 1));
        // PrintPayRef is either a "1" row or no row at all, so clearing the box deletes the row.
        deletePreference(db, PrefCode::PrintPayRef);
        if (dialog.ckPrintPayRef->isChecked())
            insertPreference(db, PrefCode::PrintPayRef, QStringLiteral("1"));
        // A blank code box leaves the stored ResendCode untouched; a typed code is stored only as
        // PasswordHash's hash of it.
        if (!dialog.txtResendCode->text().isEmpty())
            writePreference(db, PrefCode::ResendCode, PasswordHash::hashForStorage(dialog.txtResendCode->text()));
        t.commit();
    });
    // On refusal storeOrRefuse has already told the person; the dialog stays open with what was
    // chosen.
    if (!saved)
        return;
    // The context's preference cache is refreshed only after a successful store.
    main.loadPreferences();
    Ui::msgBox(getString(1683, QStringLiteral("This information was saved successfully.")), MsgButtons::OK,
               MsgIcon::Information, getString(1892, QStringLiteral("Save successful")));
    dialog.accept();
}

void Preferences::initialise(AppContext& main)
{
    // The dialog and the snapshot live on this stack frame, and the OK lambda holds references to
    // both, so they must outlive runModal.
    dlgPreferences dialog;
    dialog.cboDefaultGuests->addItem(getString(1889, QStringLiteral("1 Guest")));
    dialog.cboDefaultGuests->addItem(getString(1890, QStringLiteral("2 Guests")));
    // 2 Guests is the choice unless a stored value selects another.
    dialog.cboDefaultGuests->setCurrentIndex(1);
    const QList<RowAsRead> shown = readShownPreferences(main.DB());
    readPreferences(main.DB(), dialog);
    connectGuarded(dialog.cmdOK, &QPushButton::clicked, &dialog,
                   [&main, &dialog, &shown] { savePreferences(main, dialog, shown); });
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    Ui::runModal(dialog);
}
