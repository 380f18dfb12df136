#include "calendar/frmMain.h"

#include "app/MlStringModule.h"
#include "app/OfficeProcs.h"
#include "app/Password.h"
#include "app/Preferences.h"
#include "app/StatusLists.h"
#include "app/frmAbout.h"
#include "app/frmLanguageSelect.h"
#include "calendar/ChooseDatabase.h"
#include "platform/Ui.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvel"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("m1File"));
    m2ChooseDB = file->addAction(QStringLiteral("&Choose Database"));
    m2ChooseDB->setObjectName(QStringLiteral("m2ChooseDB"));
    m2Language = file->addAction(QStringLiteral("Choose &Language"));
    m2Language->setObjectName(QStringLiteral("m2Language"));
    applyString(2254, QStringLiteral("Choose &Language"), [this](const QString& t) { m2Language->setText(t); });
    connect(m2Language, &QAction::triggered, this, &frmMain::chooseLanguage);
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("m2Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addContextActions(file);
    resize(1024, 700);
}

void frmMain::initialise()
{
    loadStatuses(DB());
    loadRoomList();
    loadRoomTypes();
    loadPreferences();
    loadVATCodes();
}

void frmMain::chooseLanguage()
{
    frmLanguageSelect languageSelect(this);
    languageSelect.ShowDialog(true);
    // Status names are read once per load, so they follow the new language only now.
    loadStatuses(DB());
}

void frmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    repaint();
}

void frmMain::addContextActions(QMenu* file)
{
    m2Config = new QAction(QStringLiteral("&View Config file"), this);
    m2Config->setObjectName(QStringLiteral("m2Config"));
    file->insertAction(m2Language, m2Config);
    applyString(1336, QStringLiteral("&Choose Database"), [this](const QString& t) { m2ChooseDB->setText(t); });
    applyString(1337, QStringLiteral("&View Config file"), [this](const QString& t) { m2Config->setText(t); });
    connect(m2ChooseDB, &QAction::triggered, this, [this] { chooseDatabase(*this); });
    connect(m2Config, &QAction::triggered, this, [] { viewConfigFile(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("m1Tools"));
    m2Options = tools->addAction(QStringLiteral("Options"));
    m2Options->setObjectName(QStringLiteral("m2Options"));
    applyString(1354, QStringLiteral("Tools"), [tools](const QString& t) { tools->setTitle(t); });
    applyString(1360, QStringLiteral("Options"), [this](const QString& t) { m2Options->setText(t); });
    connect(m2Options, &QAction::triggered, this, [this] {
        if (!permissionDenied(*this, 0))
            Preferences().initialise(*this);
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("m1Help"));
    m2About = help->addAction(QStringLiteral("&About"));
    m2About->setObjectName(QStringLiteral("m2About"));
    m2About->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    applyString(1365, QStringLiteral("&Help"), [help](const QString& t) { help->setTitle(t); });
    applyString(1366, QStringLiteral("&About"), [this](const QString& t) { m2About->setText(t); });
    connect(m2About, &QAction::triggered, this, [this] {
        frmAbout about(this);
        Ui::runModal(about);
    });

    QToolBar* bar = addToolBar(QStringLiteral("User"));
    bar->setMovable(false);
    cmdChangeUser = new QPushButton(bar);
    cmdChangeUser->setObjectName(QStringLiteral("cmdChangeUser"));
    cmdChangeUser->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    cmdChangeUser->setToolTip(QStringLiteral("Change User"));
    bar->addWidget(cmdChangeUser);
    lblUserName = new QLabel(bar);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    bar->addWidget(lblUserName);
    connect(cmdChangeUser, &QPushButton::clicked, this, [this] { enterPassword(); });
}

void frmMain::showUserName(const QString& name)
{
    lblUserName->setText(name);
}

void frmMain::setChangeUserVisible(bool visible)
{
    cmdChangeUser->setVisible(visible);
}
