#pragma once

struct ClientHooks;

// Puts the account editor and the client statement into the client editor's
// hooks (its account list and its statement button).
void registerAccountWindows(ClientHooks& hooks);
