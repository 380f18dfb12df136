#pragma once

#include "app/MlStringModule.h"

#include <QLocale>
#include <QString>

// The two notations a typed figure meets: the program's language (1033 or
// 3082) and the system's locale ("de_DE", "en_US"), set apart so a test sees
// which one a box follows. A fixture that uses it puts both back in TearDown.
namespace Notation {

inline void use(int language, const char* systemLocale)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(systemLocale)));
    changeLanguage(language, QString());
}

inline void putBack()
{
    QLocale::setDefault(QLocale::system());
    changeLanguage(1033, QString());
}

} // namespace Notation
