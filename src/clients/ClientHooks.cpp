/*
 * Holds the program's single ClientHooks set in a function-local static, built on the first call
 * and returned by every later call.
 */
#include "clients/ClientHooks.h"

ClientHooks& clientHooks()
{
    static ClientHooks hooks;
    return hooks;
}
