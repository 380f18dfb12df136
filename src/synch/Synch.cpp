#include "synch/Synch.h"

void Synch::Synchronise()
{
    // The upload and download rounds plug in here.
}
