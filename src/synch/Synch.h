#pragma once

#include "synch/SynchTransport.h"

// One synchronisation run over the transport. The rounds themselves are the
// synchronisation engine's; until it is in place a run only exchanges nothing.
class Synch : public SynchTransport {
public:
    // The whole run; the progress dialog calls it when its button is pressed.
    virtual void Synchronise();
};
