/*
 * The one hook set, built on its first call and shared.
 */
#include "calendar/MainWindowSeams.h"

MainWindowSeams& mainWindowSeams()
{
    static MainWindowSeams seams;
    return seams;
}
