/*
 * Lists the configured databases and records which one the person picks, and tells whether a
 * database has its setup row yet. The list stops at the first number with no path, so row k shows
 * database k+1.
 */
#include "app/ChooseDB.h"

#include "app/Config.h"
#include "app/MlStringModule.h"
#include "app/dlgChooseDB.h"
#include "platform/Database.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QListWidget>
#include <QPushButton>

void ChooseDB::initialise(int currentDBNumber)
{
    dlgChooseDB dialog;
    DBNumber = currentDBNumber;
    // The numbers have no upper bound, and the first number without a path ends the list, so no
    // database after a gap is listed.
    for (int n = 1;; ++n) {
        if (getDatabasePath(n).isEmpty())
            break;
        dialog.lstDB->addItem(getDatabaseName(n));
        if (n == DBNumber)
            dialog.lstDB->setCurrentRow(n - 1);
    }
    if (dialog.lstDB->count() == 0) {
        Ui::msgBox(getString(462, QStringLiteral("Could not find correct database entries.")), MsgButtons::OK,
                   MsgIcon::Critical, getString(463, QStringLiteral("Incorrect qvconfig entries.")));
        return;
    }
    // OK and a double-click share this handler. With no row selected, DBNumber keeps the number
    // passed in.
    auto chooseSelected = [this, &dialog] {
        for (int k = 0; k < dialog.lstDB->count(); ++k) {
            if (dialog.lstDB->item(k)->isSelected()) {
                DBNumber = k + 1;
                break;
            }
        }
        dialog.accept();
    };
    connectGuarded(dialog.cmdOK, &QPushButton::clicked, &dialog, chooseSelected);
    connectGuarded(dialog.lstDB, &QListWidget::itemDoubleClicked, &dialog, chooseSelected);
    QObject::connect(dialog.cmdCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    Ui::runModal(dialog);
}

bool setupMissing(Database& db)
{
    return db.query(QStringLiteral("select 1 from bbsetup limit 1")).eof();
}
