#pragma once

#include "app/MlStringModule.h"

#include <QString>
#include <gtest/gtest.h>

// The one message for a stored value that cannot be read, as the person reads
// it in the chosen language: the cause first, then place (where the value
// sits), and the engine's own words, if any, only after the technical detail
// heading, never a bare "Overflow".
inline void expectDamagedValueMessage(const QString& told, const QString& place)
{
    SCOPED_TRACE(told.toStdString());
    const QString cause = getString(65880, QString());
    ASSERT_FALSE(cause.isEmpty());
    EXPECT_TRUE(told.startsWith(cause));
    const qsizetype at = told.indexOf(place);
    EXPECT_GT(at, 0);
    const qsizetype detail = told.indexOf(getString(65809, QString()).trimmed());
    const QString before = detail < 0 ? told : told.left(detail);
    EXPECT_TRUE(detail < 0 || at < detail);
    for (const char* raw : {"does not hold", "Null value", "out of range", "no number", "Overflow"})
        EXPECT_FALSE(before.contains(QLatin1String(raw))) << raw;
    EXPECT_FALSE(told.contains(QLatin1String("Overflow")));
}
