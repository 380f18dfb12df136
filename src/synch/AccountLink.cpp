#include "synch/AccountLink.h"

#include "app/AppContext.h"

bool linkAccount(AppContext&)
{
    // No account link dialog in this build yet: an unlinked database cannot start.
    return false;
}
