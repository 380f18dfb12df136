/*
 * Builds the about box: a bold program title and the version beside an image, a read-only email
 * field, a fixed support line, and an OK button that accepts. setCaptions sets the translatable
 * texts at construction and on each language change. It always ends by rebuilding the version line
 * from programVersion. showAsSplash reuses the same window as a modeless start-up splash, with OK
 * hidden.
 */
#include "app/frmAbout.h"

#include "app/MlStringModule.h"
#include "app/ProgramVersion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Quorvel"));
    lblTitle = new QLabel(QStringLiteral("Quorvel"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Version"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    lblEmail = new QLabel(QStringLiteral("Email :"), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    txtEmail = new QLineEdit(QStringLiteral("support@quorvel.example"), this);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    // Read-only, so the address can be selected and copied but not edited.
    txtEmail->setReadOnly(true);
    // The support line is part of the window, the same in every language.
    lblPhoneNumber = new QLabel(QStringLiteral("Support: see the Quorvel web site for the telephone numbers"), this);
    lblPhoneNumber->setObjectName(QStringLiteral("lblPhoneNumber"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // OK only closes the box; there is nothing to save.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->addWidget(lblEmail, 0, 0);
    grid->addWidget(txtEmail, 0, 1);
    grid->addWidget(lblPhoneNumber, 1, 0, 1, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setCaptions();
}

void frmAbout::setCaptions()
{
    // One string serves as both the window title and the bold title label.
    applyString(334, QStringLiteral("Quorvel - Online Booking Diary"), [this](const QString& t) {
        setWindowTitle(t);
        lblTitle->setText(t);
    });
    applyString(224, QStringLiteral("OK"), [this](const QString& t) { cmdOK->setText(t); });
    applyString(336, QStringLiteral("Email :"), [this](const QString& t) { lblEmail->setText(t); });
    applyString(32, QStringLiteral("Version"), [this](const QString& t) { lblVersion->setText(t); });
    applyString(335, QString(), [this](const QString& t) { txtEmail->setText(t); });
    // Set last, so the version line ends up as the label word followed by the number in every
    // language.
    lblVersion->setText(versionText(programVersion()));
}

QString frmAbout::versionText(const QVersionNumber& version)
{
    // For example, version 3.2.15 gives the string for id 1094 (in English "Version "), then a
    // space, then "3.2.15". Only the major, minor and micro parts are used; any further parts are
    // dropped.
    return getString(1094, QStringLiteral("Version ")) + QLatin1Char(' ') + QString::number(version.majorVersion())
        + QLatin1Char('.') + QString::number(version.minorVersion()) + QLatin1Char('.')
        + QString::number(version.microVersion());
}

void frmAbout::showAsSplash()
{
    // With OK hidden, the splash offers no button to dismiss it.
    cmdOK->hide();
    show();
    // repaint paints at once instead of waiting for the event loop, so the splash is visible while
    // start-up keeps running.
    repaint();
}
