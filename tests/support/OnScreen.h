#pragma once

#include <QString>
#include <functional>

class QDialog;
class QLineEdit;
class QPoint;
class QWidget;

// Makes a window active as a click on it or the system does; false where the
// platform activates no window (a test then skips what needs it).
bool activate(QWidget& window);

// A modal dialog's driver for a script (ScriptedUi::expectModal) that first
// makes the dialog active; where the platform activates no window, active is
// false and the dialog is closed undriven.
std::function<int(QDialog&)> whenActive(bool& active, std::function<int(QDialog&)> driver);

// For a scripted box's meanwhile: the box stands on screen as a window of its
// own, active in front of the one that put it up, until Enter closes it; then
// the window behind is active again, as the system makes it. The focus leaves
// the window's box and comes back to it as it does on screen.
std::function<void()> boxOnScreen(const QString& text);

// The person goes to another program: no window of this one is active; and
// comes back to window, as the system gives it the activation again.
void leaveForAnotherProgram();
void comeBackFromAnotherProgram(QWidget& window);

// A point of box where a click puts the cursor at position (0 before the
// first character), half way down the box.
QPoint whereAClickPutsTheCursor(QLineEdit& box, int position);

// A right click at at in widget, through its window as the system gives it
// (the press that moves the focus, then the context menu it opens), and a
// click on the menu's item whose text begins with item ("&Paste", "&Pegar"
// in Spanish); false where no menu came or it has no such item.
bool chooseFromContextMenu(QWidget& widget, const QPoint& at, const QString& item);
