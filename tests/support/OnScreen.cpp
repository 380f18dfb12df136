/*
 * Drives windows the way the platform and a person do: making a window active, putting up a
 * message box and closing it with Enter, clicking a line edit at a character position, choosing a
 * context-menu item, and leaving the program and coming back. Each step processes pending events
 * before it returns, so the caller sees the effect at once.
 */
#include "support/OnScreen.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
        // The earlier window is activated again only when closing the box left it inactive; the
        // QPointer becomes null if that window was destroyed meanwhile.
        if (behind && !behind->isActiveWindow())
            activate(*behind);
    };
}

QPoint whereAClickPutsTheCursor(QLineEdit& box, int position)
{
    const int y = box.height() / 2;
    int x = 0;
    // Moves right one pixel at a time until the cursor position under x reaches position; a
    // position past the text stops x at the box's width.
    while (x < box.width() && box.cursorPositionAt(QPoint(x, y)) < position)
        ++x;
    return QPoint(x, y);
}

bool chooseFromContextMenu(QWidget& widget, const QPoint& at, const QString& item)
{
    // The click goes to the top-level window's handle at the widget's point mapped into window
    // coordinates, so the press reaches the widget as a system click would.
    QTest::mouseClick(widget.window()->windowHandle(), Qt::RightButton, {}, widget.mapTo(widget.window(), at));
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(item)) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            QApplication::processEvents();
            return true;
        }
    // A menu without the item is closed, so no popup stays open for later steps.
    menu->close();
    return false;
}

std::function<int(QDialog&)> whenActive(bool& active, std::function<int(QDialog&)> driver)
{
    return [&active, driver = std::move(driver)](QDialog& dialog) {
        active = activate(dialog);
        return active ? driver(dialog) : int(QDialog::Rejected);
    };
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
