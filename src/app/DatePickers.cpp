/*
 * Sets the program's locale on every date-time editor among the window's descendants.
 */
#include "app/DatePickers.h"

#include "app/MlStringModule.h"

#include <QDateTimeEdit>

void localiseDatePickers(QWidget* window)
{
    const QLocale locale = programLocale();
    for (QDateTimeEdit* picker : window->findChildren<QDateTimeEdit*>())
        picker->setLocale(locale);
}
