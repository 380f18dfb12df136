#include "synch/SetupDownload.h"

void SetupDownload::initialise()
{
    // The exchange with the online service is not part of this build yet:
    // the program starts offline on the rooms it has.
    Status = false;
}
