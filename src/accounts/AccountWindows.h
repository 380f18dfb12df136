#pragma once

struct ClientHooks;

// Puts the account editor, the client statement and the rule that closes
// empty accounts into the client editor's hooks (its account list, its
// statement button, and what it does on opening).
void registerAccountWindows(ClientHooks& hooks);
