/*
 * Copies the child age limits from the establishment setup and builds each band's caption, the
 * second band starting one year above the first band's top age.
 */
#include "app/ChildPolicy.h"

#include "records/BBSetup.h"

void ChildPolicy::fetchChildPolicy(Database& db)
{
    BBSetup setup;
    setup.fetch(db);
    LowerLimit = setup.ChildLowerLimit;
    ChildAge1 = setup.ChildAge1;
    ChildAge2 = setup.ChildAge2;
    if (ChildAge1 > 0)
        AgeCategory1 = QString::number(LowerLimit) + QLatin1Char('-') + QString::number(ChildAge1);
    if (ChildAge2 > 0)
        AgeCategory2 = QString::number(ChildAge1 + 1) + QLatin1Char('-') + QString::number(ChildAge2);
}
