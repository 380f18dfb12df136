#include "support/OnScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>

bool activate(QWidget& window)
{
    window.activateWindow();
    QApplication::processEvents();
    return window.isActiveWindow();
}

std::function<void()> boxOnScreen(const QString& text)
{
    return [text] {
        const QPointer<QWidget> behind = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        activate(box);
        // Enter goes where the focus is: the box's OK button.
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        QApplication::processEvents();
        if (behind && !behind->isActiveWindow())
            activate(*behind);
    };
}

QPoint whereAClickPutsTheCursor(QLineEdit& box, int position)
{
    const int y = box.height() / 2;
    int x = 0;
    while (x < box.width() && box.cursorPositionAt(QPoint(x, y)) < position)
        ++x;
    return QPoint(x, y);
}

void leaveForAnotherProgram()
{
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
}

void comeBackFromAnotherProgram(QWidget& window)
{
    // The platform still holds the window as its focus, so asking it for the
    // activation again would change nothing.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}
