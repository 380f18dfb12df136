/*
 * Saves pictures of windows into the folder named by the environment variable and creates that
 * folder when it is missing. When the variable is unset, or a picture cannot be written, a
 * non-fatal test failure is recorded and the test goes on.
 */
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace Screenshots {

QString folder()
{
    const QString dir = qEnvironmentVariable(variable);
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

void save(QWidget& window, const QString& name)
{
    const QString dir = folder();
    if (dir.isEmpty()) {
        ADD_FAILURE() << "no picture of " << name.toStdString() << ": " << variable << " is not set";
        return;
    }
    window.show();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path))
        ADD_FAILURE() << "picture not written: " << path.toStdString();
}

} // namespace Screenshots
