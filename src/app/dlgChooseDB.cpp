/*
 * Builds the database chooser as a list above right-aligned OK and Cancel buttons. It captions
 * them in the current language at construction and again whenever the language subscription
 * reports a change.
 */
#include "app/dlgChooseDB.h"

#include "app/MlStringModule.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgChooseDB::dlgChooseDB(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgChooseDB"));
    lstDB = new QListWidget(this);
    lstDB->setObjectName(QStringLiteral("lstDB"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is pressed by Enter anywhere in the dialog, the list included.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setWindowTitle(QStringLiteral("Choose Database"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstDB);
    layout->addLayout(buttons);
    setCaptions();
}

void dlgChooseDB::setCaptions()
{
    applyString(222, QStringLiteral("Choose Database"), [this](const QString& t) { setWindowTitle(t); });
    applyString(224, QStringLiteral("OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(223, QStringLiteral("Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
}
