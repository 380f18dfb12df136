/*
 * Builds the version from the three build-defined DESKVEL_VERSION numbers.
 */
#include "app/ProgramVersion.h"

QVersionNumber programVersion()
{
    return QVersionNumber(DESKVEL_VERSION_MAJOR, DESKVEL_VERSION_MINOR, DESKVEL_VERSION_PATCH);
}
