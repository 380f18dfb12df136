#include "calendar/frmMain.h"

#include <QAction>
#include <QMenuBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvel"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("m1File"));
    m2ChooseDB = file->addAction(QStringLiteral("Choose &Database"));
    m2ChooseDB->setObjectName(QStringLiteral("m2ChooseDB"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("m2Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(1024, 700);
}

void frmMain::initialise()
{
}

void frmMain::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    repaint();
}
